/*
 * Keeps the tables through which the drawing entry reaches its painters: one slot for each element
 * kind, one for each extra paint step, and a pointer to the program's drawing callbacks.
 * RegisterKindPainters has to run before the first drawing, since an empty slot answers null and
 * the entry then draws nothing for it. Slots are atomic, and setting one again replaces its
 * painter.
 */
#include "model/render/ElementPaint.h"

#include <array>
#include <atomic>

namespace
{

constexpr int kKinds = 40;
// Slot 0 stays unused: kinds 1 to 39 are accepted, others ignored or answered with null.
std::array<std::atomic<ElementPainter>, kKinds> g_kindPainters{};
std::array<std::atomic<ElementPainter>, 2> g_steps{};
// Not owned, so the environment set here must outlive its use.
std::atomic<const DrawEnvironment*> g_environment{nullptr};
const DrawEnvironment kNoEnvironment;

} // namespace

void SetKindPainter(int nKind, ElementPainter painter)
{
    if (nKind > 0 && nKind < kKinds)
        g_kindPainters[nKind].store(painter);
}

ElementPainter GetKindPainter(int nKind)
{
    return nKind > 0 && nKind < kKinds ? g_kindPainters[nKind].load() : nullptr;
}

void RegisterRichTextPainter(); // 30 (RichTextPainter.cpp)

void RegisterKindPainters()
{
    RegisterRichTextPainter();
    RegisterRelationSymbolPainters();
    RegisterFigurePainters();
    RegisterLinePainters();
    RegisterArcPainters();
    RegisterBracketPainters();
    RegisterTablePainters();
    RegisterGridPainters();
    RegisterQRCodePainter();
    RegisterTextFramePainters();
    RegisterPicturePainters();
    RegisterCardPainters();
    RegisterThemeFramePainters();
    RegisterIslandPainters();
    RegisterNotePainters();
    RegisterWorkCardPainters();
    RegisterFigureText();
}

void SetPaintStep(PaintStep step, ElementPainter painter)
{
    g_steps[static_cast<size_t>(step)].store(painter);
}

ElementPainter GetPaintStep(PaintStep step)
{
    return g_steps[static_cast<size_t>(step)].load();
}

void SetDrawEnvironment(const DrawEnvironment* pEnvironment)
{
    g_environment.store(pEnvironment);
}

const DrawEnvironment& GetDrawEnvironment()
{
    const DrawEnvironment* p = g_environment.load();
    return p != nullptr ? *p : kNoEnvironment;
}

bool IsPrintJobAborted()
{
    const DrawEnvironment& env = GetDrawEnvironment();
    return env.IsPrintAborted != nullptr && env.IsPrintAborted();
}
