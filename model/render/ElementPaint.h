// How a kind's painter plugs into COlvoObject::Draw: the entry does what all
// kinds share (cache, transparency, the style rewritten for the mode, the
// scaled style) and then calls the painter registered for the element's
// kind with one ElementPaint. A kind without a painter draws nothing.
//
// Painters are registered once at start-up (RegisterKindPainters of each
// painter file, called by the program and by tests); the table is read by
// every drawing thread, so its slots are atomic.
#pragma once

#include "foundation/draw/StyleShape.h"
#include "framework/core/Geometry.h"

class CDC;
class COlvoObject;
struct PageBackgroundData;

// The page's background handed to Draw for transparent pictures: the
// background record and where the page's top-left lies in the DC.
struct PageBackdrop
{
    const PageBackgroundData* pForm = nullptr;
    POINT ptOffset{0, 0};
};

struct ElementPaint
{
    COlvoObject& element;
    CDC* pDC; // may be null
    int nZoom;
    DWORD dwFlags;
    bool bContents;
    const PageBackdrop* pBackdrop;
    CDC* pBackDC;
    // The element's style scaled for this drawing (pen width in pixels,
    // colours of the mode).
    const StyleShapeData& scaled;
};

using ElementPainter = void (*)(const ElementPaint& paint);

// Kinds 1 to 39 (ElementKind). Figures (5-14, 17-20, 24-26, 35, 36) draw
// their shape; the entry adds the figure text after them. Brackets (31-34)
// read their direction from the kind. For work cards and man-hours labels
// (28, 29) the entry draws the frame and the painter only the text, and
// only with contents. Seal frames and page views (23, 39) are drawn by the
// entry itself, the macro button (22) never.
void SetKindPainter(int nKind, ElementPainter painter);
ElementPainter GetKindPainter(int nKind);

// Fills the table with every painter file's kinds (each file's
// Register...Painters below); the program and the tests call it once.
void RegisterKindPainters();
void RegisterRelationSymbolPainters(); // 5, 6, 7, 35, 36
void RegisterFigurePainters();         // 8, 9, 10, 12, 26
void RegisterLinePainters();           // 11, 13, 14, 20, 24, 25
void RegisterArcPainters();            // 17, 18, 19
void RegisterBracketPainters();        // 31, 32, 33, 34
void RegisterTablePainters();          // 27 and the table guides step
void RegisterGridPainters();           // 37
void RegisterQRCodePainter();          // 38
void RegisterTextFramePainters();      // 15
void RegisterPicturePainters();        // 16, 21
void RegisterCardPainters();           // 2
void RegisterThemeFramePainters();     // 1
void RegisterIslandPainters();         // 3
void RegisterNotePainters();           // 4
void RegisterWorkCardPainters();       // 28, 29

// Steps that belong to other painters but are called by the entry.
enum class PaintStep
{
    FigureText, // a figure's text, after its shape, with contents
    TableGuides // a table's cell guides after it was served from its cache in mode 3
};
void SetPaintStep(PaintStep step, ElementPainter painter);
ElementPainter GetPaintStep(PaintStep step);
// Puts COlvoObject::DrawFigureText (FigureText.cpp) into the FigureText step.
void RegisterFigureText();

// What the entry asks of the program around it. Each may be null: then no
// print job is ever aborted, no key is held, no element waits for an
// animation, and there is no wait cursor.
struct DrawEnvironment
{
    // The print job's abort flag (the Cancel button of the progress dialog).
    bool (*IsPrintAborted)() = nullptr;
    // Lets the progress dialog's Cancel button be pressed during a long blend.
    void (*PumpMessages)() = nullptr;
    // An arrow key is held down (elements moved by keyboard).
    bool (*IsArrowKeyDown)() = nullptr;
    // The child waits hidden for its appearance animation in a presentation.
    bool (*IsHiddenUntilAnimated)(const COlvoObject& child) = nullptr;
    void (*BeginWaitCursor)() = nullptr;
    void (*EndWaitCursor)() = nullptr;
};
// The caller keeps the object alive; null removes it.
void SetDrawEnvironment(const DrawEnvironment* pEnvironment);
const DrawEnvironment& GetDrawEnvironment();
// The environment's abort flag; false without one.
bool IsPrintJobAborted();

// The program's wait cursor for as long as a scope (none without one).
class CDrawWaitCursor
{
public:
    CDrawWaitCursor()
    {
        if (GetDrawEnvironment().BeginWaitCursor)
            GetDrawEnvironment().BeginWaitCursor();
    }
    ~CDrawWaitCursor()
    {
        if (GetDrawEnvironment().EndWaitCursor)
            GetDrawEnvironment().EndWaitCursor();
    }
    CDrawWaitCursor(const CDrawWaitCursor&) = delete;
    CDrawWaitCursor& operator=(const CDrawWaitCursor&) = delete;
};
