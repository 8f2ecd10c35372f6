// CPageDrawing: a page drawn without a window. The diagram view paints its
// background buffer and composition through it, and the export, printing and
// the presentation use the same drawing, so that a page looks alike wherever
// it goes.
//
// Page coordinates are pixels at the zoom with the origin at the top-left of
// the printable area (the paper's top-left lies at minus the margins). A
// length of the form in tenths of a millimetre is l * 86 / 254 pixels at
// 100 %, then * zoom / 100 (truncating); partition gaps are one rounded
// multiply-divide.
//
// Page-view elements draw their target page inside their body. A page that
// is already being drawn further up, or a nesting deeper than
// MaxPageViewDepth, draws a placeholder frame instead, so that a page view of
// its own page (directly or through other pages) never recurses.
#pragma once

#include "foundation/draw/PageBackground.h"
#include "framework/core/Geometry.h"
#include "framework/core/Types.h"
#include "framework/gdi/EmfPlayer.h"

#include <vector>

class CBitmapDC;
class CDC;
class COlvoDoc;
class COlvoObject;
class COlvoPage;

// The form of a page at one zoom, in pixels.
struct PagePixels
{
    int nPaperWidth = 0;
    int nPaperHeight = 0;
    int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
    int nHeader = 0, nFooter = 0;
    int nHorzCount = 0, nHorzGap = 0; // partitions across (gaps) and gap width
    int nVertCount = 0, nVertGap = 0;
    bool bRepeat = false; // the page is repeated in every partition cell

    // The paper in page coordinates.
    CRect PaperRect() const { return CRect(-nLeft, -nTop, nPaperWidth - nLeft, nPaperHeight - nTop); }
};

// A printed page's backdrop: the page background as the sheet shows it,
// drawn into rcBackground (device pixels) at nPercent, where the page's
// own coordinates start at (x, y) of that rectangle's. Translucent and
// shadowed elements are laid over it.
struct BackdropContext
{
    int x = 0;
    int y = 0;
    const PageBackgroundData* pForm = nullptr;
    RECT rcBackground{};
    int nPercent = 0;
};

// What the view that draws a pass is doing: elements it is dragging, moving
// by keyboard or editing in place are drawn by their own feedback instead.
struct PassViewState
{
    bool bCapturing = false; // the view holds the mouse capture
    bool bArrowKeys = false; // an arrow key is held
    COlvoObject* pEdited = nullptr;
    // The clip is a region of separate parts: an element that misses every
    // part is left out, not only one that misses their bounding box.
    bool bCullByRegion = false;
};

// What a drawing of the presentation asks of the walk over a page's
// elements: to stop early, and to put some elements from pictures made
// beforehand.
class CPageDrawingHooks
{
public:
    virtual ~CPageDrawingHooks() = default;
    // Asked before each element is drawn; true ends the walk there.
    virtual bool IsCancelled() = 0;
    // An element that answers for itself (neither combined nor inside a
    // filled island): true when it was drawn, or left out, here instead.
    virtual bool DrawInstead(CDC* pDC, COlvoObject& element, int nZoom) = 0;
    // A visible element the drawing leaves out altogether (it waits for its
    // animation): neither drawn nor laid beneath another.
    virtual bool LeaveOut(COlvoObject& /*element*/) { return false; }
};

class CPageDrawing
{
public:
    // Page views deeper than this draw a placeholder frame.
    static constexpr int MaxPageViewDepth = 4;
    // Elements walked on one page at most: a damaged chain that loops ends.
    static constexpr int MaxElementWalk = 1 << 20;

    // pDoc finds the pages that page views show; may be null (page views
    // then draw their frame only).
    explicit CPageDrawing(COlvoDoc* pDoc) : m_pDoc(pDoc) {}
    CPageDrawing(COlvoDoc* pDoc, const PassViewState& view) : m_pDoc(pDoc), m_view(view) {}

    static PagePixels MeasurePage(const COlvoPage& page, int nZoom);
    static int FormToPixels(LONG nTenths, int nZoom);
    static int GapToPixels(LONG nTenths, int nZoom);
    // The page's background record (lengths in tenths of a millimetre), its
    // picture bytes pointing into the page.
    static PageBackgroundData BackgroundOf(const COlvoPage& page);

    // The whole page on its paper: the paper filled white and its background
    // painted, then the elements (repeated in every partition cell when the
    // page asks for it). pPaper is the paper's rectangle relative to its own
    // top-left (null: the form's size at the zoom); the DC's window origin
    // puts page coordinates in place. Answers the background's colour.
    COLORREF DrawPaper(CDC* pDC, COlvoPage& page, const RECT* pPaper, int nZoom, DWORD dwFlags, bool bContents);

    // The background of a visible area: white desk, the page background on
    // the paper, and the grid. area is in page coordinates. Answers the
    // background's colour.
    COLORREF RenderPage(CDC* pDC, COlvoPage& page, const RECT& area, int nZoom, DWORD dwFlags);
    void DrawGrid(CDC* pDC, const COlvoPage& page, const RECT& area, int nZoom);
    // Paper outline, margin lines and partition gaps over the drawing.
    void DrawFormOverlay(CDC* pDC, const COlvoPage& page, int nZoom);

    void DrawPageElements(CDC* pDC, COlvoPage& page, const RECT* pClip, int nZoom, DWORD dwFlags, bool bContents,
                          const PageBackgroundData* pBackground);
    void DrawElementPass(CDC* pDC, COlvoPage& page, const RECT* pClip, int nZoom, DWORD dwFlags, bool bContents,
                         const PageBackgroundData* pBackground);
    void DrawElementInPage(CDC* pDC, COlvoObject& element, int nZoom, DWORD dwFlags, bool bContents,
                           const PageBackgroundData* pBackground, CDC* pBackDC);

    // The backdrop printing hands over (null: the page's background at the
    // drawing's zoom); it must outlive the drawing.
    void SetBackdrop(const BackdropContext* pBackdrop) { m_pBackdrop = pBackdrop; }
    // Not owned; must outlive the drawing.
    void SetHooks(CPageDrawingHooks* pHooks) { m_pHooks = pHooks; }

    // The page the page-view element shows (null when none exists).
    COlvoPage* FindViewedPage(const COlvoObject& view) const;

private:
    void DrawPageView(CDC* pDC, COlvoObject& view, int nZoom, DWORD dwFlags, bool bContents,
                      const PageBackgroundData* pBackground);
    static void DrawPlaceholder(CDC* pDC, const RECT& rc);
    // What lies beneath a transparent or shadowed element: the page
    // background and every earlier element that meets it, drawn into pBack.
    bool MakeBackdrop(CBitmapDC& back, CDC* pDC, COlvoPage& page, COlvoObject& element, int nZoom, DWORD dwFlags,
                      bool bContents, const PageBackgroundData* pBackground);

    COlvoDoc* m_pDoc;
    PassViewState m_view;
    // Pages being drawn, outermost first.
    std::vector<const COlvoPage*> m_drawing;
    const BackdropContext* m_pBackdrop = nullptr;
    CPageDrawingHooks* m_pHooks = nullptr;

    bool IsStopped(CDC* pDC);
};

// The page of the document as an enhanced metafile at the display's export
// zoom (null when it cannot be recorded); the caller deletes it.
HENHMETAFILE RenderPageToEnhMetafile(COlvoDoc& doc, int nPage);
// The same at a given zoom. The picture frame is the paper drawn, so a
// reader that fits the picture somewhere shows the whole page.
HENHMETAFILE RenderPageToEnhMetafile(COlvoDoc& doc, int nPage, int nZoom);
// The zoom RenderPageToEnhMetafile records at: the display's size against
// 1024 x 768 at 112 %.
int GetEnhMetafileZoom();
