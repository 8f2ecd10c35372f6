/*
 * Keeps the one set of drawing buffers that the diagram views share and resets what is recorded
 * about their contents whenever they are replaced or freed. A view calls EnsureBuffers before
 * drawing and Release once no view is left.
 */
#include "views/diagram/DiagramDrawState.h"

#include "foundation/image/BitmapDC.h"

#include <algorithm>

CDiagramDrawState& CDiagramDrawState::Get()
{
    static CDiagramDrawState state;
    return state;
}

void CDiagramDrawState::EnsureBuffers(CDC* pRefDC, CSize size)
{
    const CSize have = pComposition != nullptr ? pComposition->GetSize() : CSize(0, 0);
    // Each side grows on its own: 800 by 600 asked to hold 1000 by 500 becomes 1000 by 600.
    const CSize want(std::clamp<int>(std::max<int>(have.cx, size.cx), 1, kMaxBufferSide),
                     std::clamp<int>(std::max<int>(have.cy, size.cy), 1, kMaxBufferSide));
    if (pBackground != nullptr && pComposition != nullptr && pWork != nullptr && have.cx >= want.cx &&
        have.cy >= want.cy)
        return;
    auto make = [&]() {
        auto p = std::make_unique<CBitmapDC>();
        if (!p->Create(pRefDC, want.cx, want.cy))
            p.reset();
        else
            p->SetShownOnScreen(true); // the view's window shows what is composed here
        return p;
    };
    auto background = make();
    auto composition = make();
    auto work = make();
    // All three are made before any is replaced, so a failed creation leaves the old set and its
    // records in use.
    if (background == nullptr || composition == nullptr || work == nullptr)
        return;
    pBackground = std::move(background);
    pComposition = std::move(composition);
    pWork = std::move(work);
    // The new bitmaps hold none of the old picture, so every record of what was drawn must go too.
    // The qualifier is needed because a local variable has the same name.
    this->background = BackgroundKey{};
    pComposedFor = nullptr;
    pWorkFrameFor = nullptr;
    damage.clear();
    bRecompose = true;
}

void CDiagramDrawState::Release()
{
    pBackground.reset();
    pComposition.reset();
    pWork.reset();
    background = BackgroundKey{};
    pComposedFor = nullptr;
    pWorkFrameFor = nullptr;
    damage.clear();
    bRecompose = true;
}
