/*
 * Draws a page's paper, background, grid, form lines and elements on a device context, and records
 * a page as an enhanced metafile. Positions are pixels at a zoom, with the origin where the left
 * and top margins meet, so the paper's corner lies at minus the margins. Elements pass from
 * DrawPageElements, which repeats them for a partitioned page, through DrawElementPass, which
 * picks them in list order, to DrawElementInPage. An element that shows another page goes through
 * DrawPageView back into DrawElementPass, while m_drawing holds the pages under way. Backgrounds
 * must be painted before elements, as DrawPaper does; RenderPage paints background and grid alone.
 */
#include "views/PageDrawing.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/device/ColorUtil.h"
#include "foundation/device/DeviceKind.h"
#include "foundation/image/BitmapDC.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/MetaFileDC.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/DrawnExtent.h"
#include "model/render/ElementPaint.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

constexpr COLORREF kWhite = RGB(255, 255, 255);
// ANDed over a drawn copy in DrawPageElements: 240 is 0xF0, so white 0xFF becomes 0xF0 while black
// stays 0.
constexpr COLORREF kCellDim = RGB(240, 240, 240);
// A grid finer than this many lines across an area is not drawn: no screen
// shows it, and a damaged zoom must not make the walk endless.
constexpr long long kMaxGridSteps = 1 << 22;

// Keeps the pages being drawn for the page-view guard.
class CDrawingPage
{
public:
    // Keeps a reference to the stack, so the stack must outlive this object. Push and pop follow
    // the scope, which makes the last entry this object's own on every return path of
    // DrawElementPass.
    CDrawingPage(std::vector<const COlvoPage*>& stack, const COlvoPage* pPage) : m_stack(stack)
    {
        m_stack.push_back(pPage);
    }
    ~CDrawingPage() { m_stack.pop_back(); }
    // A copy would pop a second time and remove the entry of an outer page.
    CDrawingPage(const CDrawingPage&) = delete;
    CDrawingPage& operator=(const CDrawingPage&) = delete;

private:
    std::vector<const COlvoPage*>& m_stack;
};

// Gives the distance between grid lines in pixels at 100 %. Unit 0 takes it from a table in which
// step 2 and steps above 4 give 16. The other units scale nStep + 1 and cut off the fraction: unit
// 1 with step 9 gives 10 * 860 / 254 = 33.
int GridPitch(int nUnit, int nStep)
{
    if (nUnit == 0)
    {
        switch (nStep)
        {
        case 0:
            return 4;
        case 1:
            return 8;
        case 3:
            return 32;
        case 4:
            return 64;
        default:
            return 16;
        }
    }
    const int d = nStep + 1;
    switch (nUnit)
    {
    case 1:
        return d * 860 / 254;
    case 2:
        return d * 86 / 10;
    default:
        return d * 86 / 72;
    }
}

// A 100 % coordinate moved onto the grid line nearest to it.
int SnapToGrid(int k, int nUnit, int nStep, int p)
{
    // The half step is added away from zero because % keeps the sign of its left side. That makes
    // the grid symmetric: with a pitch of 16, 10 becomes 18 and then 16, and -10 becomes -18 and
    // then -16.
    const int sgn = k < 0 ? -1 : 1;
    const int d = nStep + 1;
    switch (nUnit)
    {
    case 0: {
        const int k2 = k + sgn * (p / 2);
        return p > 0 ? k2 - k2 % p : k2;
    }
    case 1: {
        // Works in the unit itself and converts to pixels last, so the lost fraction does not add
        // up from line to line. With d = 10, k = 20 gives m = 6, one step and 33; the second line
        // lies at 20 * 860 / 254 = 67, not at 66.
        const int m = MulDiv(std::abs(k), 254, 860);
        return ((m + d / 2) / d) * sgn * d * 860 / 254;
    }
    case 2: {
        const int e = d * 86;
        // e / 20 is half of the pitch e / 10. With d = 1 the pitch is 8 and the half 4, so k = 3
        // goes to 0 and k = 4 to 8.
        const int k2 = k + sgn * (e / 20);
        return e / 10 > 0 ? k2 - k2 % (e / 10) : k2;
    }
    default: {
        const int e = d * 86;
        const int k2 = k + sgn * (e / 144);
        return e / 72 > 0 ? k2 - k2 % (e / 72) : k2;
    }
    }
}

// Multiplies in 64 bits so that a large coordinate does not overflow. nZoom must not be 0;
// DrawGrid has checked it before the call.
int To100(LONG v, int nZoom)
{
    return static_cast<int>(static_cast<long long>(v) * 100 / nZoom);
}

// The grid's positions at the zoom for the 100 % coordinates from a to b.
std::vector<int> GridPositions(int a, int b, int nUnit, int nStep, int p, int nZoom)
{
    std::vector<int> out;
    // Limits the coordinates walked, not the lines found, and subtracts in 64 bits because the
    // difference of two ints may not fit one. Above the limit the result is empty and no line is
    // drawn in that direction.
    if (static_cast<long long>(b) - a > kMaxGridSteps)
        return out;
    for (int k = a; k <= b; ++k)
    {
        // Snaps at 100 % first and scales afterwards, so the same grid lines are met at each zoom.
        const int pos = MulDiv(SnapToGrid(k, nUnit, nStep, p), nZoom, 100);
        if (out.empty() || out.back() != pos)
            out.push_back(pos);
    }
    return out;
}

// A print run the user cancelled stops every walk over the elements.
bool IsPrintCancelled(CDC* pDC)
{
    // The abort state belongs to a print job, so it is not asked for any other output.
    if (!pDC->IsPrinting())
        return false;
    return IsPrintJobAborted();
}

// The 8 x 8 checkerboard of 4 x 4 squares the partition gaps are filled with.
bool MakeGapBrush(CBrush& brush)
{
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CDC mem;
    CBitmap bmp;
    if (!mem.CreateCompatibleDC(&screen) || !bmp.CreateCompatibleBitmap(&screen, 8, 8))
        return false;
    CBitmap* pOld = mem.SelectObject(&bmp);
    mem.FillSolidRect(0, 0, 8, 8, kWhite);
    mem.FillSolidRect(0, 0, 4, 4, RGB(192, 192, 192));
    mem.FillSolidRect(4, 4, 4, 4, RGB(192, 192, 192));
    // The bitmap must leave the memory DC before it is made into a brush, and before it is
    // destroyed, which happens ahead of mem at the end of the scope.
    mem.SelectObject(pOld);
    return brush.CreatePatternBrush(&bmp) != FALSE;
}

} // namespace

// At 100 %, 254 tenths are 86 pixels. The fraction is cut off twice, before and after the zoom:
// 2100 tenths give 711 at 100 % and 355 at 50 %. Page sizes and margins must all go through here
// to agree to the pixel.
int CPageDrawing::FormToPixels(LONG nTenths, int nZoom)
{
    return static_cast<int>(static_cast<long long>(nTenths) * 86 / 254 * nZoom / 100);
}

// Rounds once at the end, unlike FormToPixels: 50 tenths at 100 % give 17 here and 16 there. Do
// not swap one for the other, or the gaps move against the cells.
int CPageDrawing::GapToPixels(LONG nTenths, int nZoom)
{
    return MulDiv(static_cast<int>(nTenths) * 86, nZoom, 25400);
}

// Turns the page's form into pixels at nZoom. A page without a form gets the PagePixels as
// constructed, so callers have to cope with an empty paper.
PagePixels CPageDrawing::MeasurePage(const COlvoPage& page, int nZoom)
{
    PagePixels px;
    const PageModeData* pForm = page.GetForm();
    if (pForm == nullptr)
        return px;
    const FormData& f = pForm->Form;
    px.nPaperWidth = FormToPixels(f.Width, nZoom);
    px.nPaperHeight = FormToPixels(f.Height, nZoom);
    px.nLeft = FormToPixels(f.Margin.left, nZoom);
    px.nTop = FormToPixels(f.Margin.top, nZoom);
    px.nRight = FormToPixels(f.Margin.right, nZoom);
    px.nBottom = FormToPixels(f.Margin.bottom, nZoom);
    px.nHeader = FormToPixels(f.HedaerPos, nZoom);
    px.nFooter = FormToPixels(f.FooterPos, nZoom);
    // A stored count is a short: a negative one means none, and no paper
    // holds more gaps than it has pixels.
    px.nHorzCount = std::clamp(page.GetHorzPartition(), 0, 0x7FFF);
    px.nVertCount = std::clamp(page.GetVertPartition(), 0, 0x7FFF);
    // A width counts only when there is a gap to apply it to, and a negative one becomes 0, so the
    // cell arithmetic never subtracts a negative gap.
    px.nHorzGap = px.nHorzCount > 0 ? std::max(0, GapToPixels(page.GetHorzPartitionWidth(), nZoom)) : 0;
    px.nVertGap = px.nVertCount > 0 ? std::max(0, GapToPixels(page.GetVertPartitionWidth(), nZoom)) : 0;
    // Gaps alone do not repeat the elements: the page must also be marked as partitioned. Without
    // the mark, DrawFormOverlay still shows the gaps but DrawPageElements makes a single pass.
    px.bRepeat = page.IsPartitioned() && (px.nHorzCount > 0 || px.nVertCount > 0);
    return px;
}

// Collects what DrawPageBackground needs. Without a form the record stays as constructed.
PageBackgroundData CPageDrawing::BackgroundOf(const COlvoPage& page)
{
    PageBackgroundData bg;
    const PageModeData* pForm = page.GetForm();
    if (pForm == nullptr)
        return bg;
    const FormData& f = pForm->Form;
    bg.Width = f.Width;
    bg.Height = f.Height;
    bg.Margin = f.Margin;
    // The kind lives in the upper half of the painter's word.
    bg.Background = static_cast<LONG>(static_cast<DWORD>(static_cast<WORD>(f.Background)) << 16);
    bg.BackgroundProperty = f.BackgroundProperty;
    const int nMode = page.GetViewMode();
    // View modes 1 and 2 have images of their own; any other mode uses image 0.
    const int nImage = nMode == 1 ? 1 : nMode == 2 ? 2 : 0;
    const std::vector<BYTE>& bytes = page.GetBackgroundImage(nImage);
    bg.BackgroundSize = static_cast<DWORD>(bytes.size());
    // The record points at the page's image bytes and does not copy them, so it must be used up
    // before the page or its image changes.
    bg.pBackgroundData = bytes.empty() ? nullptr : bytes.data();
    // The clamp comes before the cast, so a count above 0x7FFF cannot turn negative in a SHORT.
    bg.HorzPartition = static_cast<SHORT>(std::clamp(page.GetHorzPartition(), 0, 0x7FFF));
    bg.HorzPartitionWidth = static_cast<SHORT>(page.GetHorzPartitionWidth());
    bg.VertPartition = static_cast<SHORT>(std::clamp(page.GetVertPartition(), 0, 0x7FFF));
    bg.VertPartitionWidth = static_cast<SHORT>(page.GetVertPartitionWidth());
    bg.Partitioned = page.IsPartitioned() ? 1 : 0;
    return bg;
}

// Paints a whole page: white, then the background, then the elements over both. Returns the colour
// DrawPageBackground reports, or white when there is no DC or the zoom is not positive.
COLORREF CPageDrawing::DrawPaper(CDC* pDC, COlvoPage& page, const RECT* pPaper, int nZoom, DWORD dwFlags,
                                 bool bContents)
{
    if (pDC == nullptr || nZoom <= 0)
        return kWhite;
    const PagePixels px = MeasurePage(page, nZoom);
    CRect paper = px.PaperRect();
    if (pPaper != nullptr)
    {
        paper = *pPaper;
        // The caller's rectangle counts from the paper's corner, the drawing from the margins'
        // corner. With margins of 67, a paper of 0, 0, 711, 1005 becomes -67, -67, 644, 938.
        paper.OffsetRect(-px.nLeft, -px.nTop);
    }
    pDC->FillSolidRect(&paper, kWhite);
    const PageBackgroundData bg = BackgroundOf(page);
    const COLORREF color = DrawPageBackground(pDC, paper, bg, nZoom, dwFlags);
    DrawPageElements(pDC, page, nullptr, nZoom, dwFlags, bContents, nullptr);
    return color;
}

// Prepares an area for the elements, which the caller draws with a separate call. The white fill
// covers the area outside the paper too.
COLORREF CPageDrawing::RenderPage(CDC* pDC, COlvoPage& page, const RECT& area, int nZoom, DWORD dwFlags)
{
    if (pDC == nullptr || nZoom <= 0)
        return kWhite;
    pDC->FillSolidRect(&area, kWhite);
    const PagePixels px = MeasurePage(page, nZoom);
    COLORREF color;
    {
        // The clip keeps a background larger than the area inside it. The scope ends before
        // DrawGrid, so the grid is drawn with the caller's own clipping.
        CSavedDC saved(pDC);
        pDC->IntersectClipRect(&area);
        color = DrawPageBackground(pDC, px.PaperRect(), BackgroundOf(page), nZoom, dwFlags);
    }
    DrawGrid(pDC, page, area, nZoom);
    return color;
}

void CPageDrawing::DrawGrid(CDC* pDC, const COlvoPage& page, const RECT& area, int nZoom)
{
    int nUnit = 0, nType = 0, nStep = 0;
    COLORREF color = 0;
    // The zoom is tested here because To100 divides by it.
    if (nZoom <= 0 || page.GetGrid(&nUnit, &nType, &nStep, &color) == 0 || nType == PageModeData::GridHidden)
        return;
    // The bound on nStep also keeps the products in GridPitch, such as d * 860, well within an
    // int.
    if (nUnit < 0 || nUnit > 3 || nStep < 0 || nStep > 0x7FFF)
        return;
    const int p = GridPitch(nUnit, nStep);
    if (p <= 0)
        return;
    // The pitch in pixels at the zoom. It chooses the size of the marks; their places come from
    // GridPositions.
    int G = p * nZoom / 100;
    if (G < 2)
        G *= 2;
    color = pDC->GetNearestColor(color);
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, color);
    // Declared after the pen, so it is destroyed first: the DC gives the pen back before the pen
    // is deleted.
    CSavedDC saved(pDC);
    pDC->SelectObject(&pen);

    const std::vector<int> rows =
        GridPositions(To100(area.top, nZoom), To100(area.bottom, nZoom), nUnit, nStep, p, nZoom);
    const std::vector<int> cols =
        GridPositions(To100(area.left, nZoom), To100(area.right, nZoom), nUnit, nStep, p, nZoom);
    if (nType == PageModeData::GridLines)
    {
        for (int x : cols)
        {
            pDC->MoveTo(x, area.top);
            // LineTo leaves out its end point, so the line stops one pixel before area.bottom, as
            // a RECT's open edge wants.
            pDC->LineTo(x, area.bottom);
        }
        for (int y : rows)
        {
            pDC->MoveTo(area.left, y);
            pDC->LineTo(area.right, y);
        }
        return;
    }
    // Each list may be long on its own; marks cost rows times columns, so the product is limited
    // as well.
    if (rows.size() * cols.size() > static_cast<size_t>(kMaxGridSteps))
        return;
    // Crosses closer than 4 pixels would run together, so they fall through to the dots below.
    const bool bCrosses = nType == PageModeData::GridCrosses && G >= 4;
    // With a pitch of 16 pixels the arm is 3, with 8 it is 2.
    const int a = std::min(G / 4, 3);
    for (int y : rows)
        for (int x : cols)
        {
            if (bCrosses)
            {
                pDC->MoveTo(x - a, y);
                // One past the arm, because LineTo leaves out the end: an arm of 3 draws the 7
                // pixels from x - 3 to x + 3.
                pDC->LineTo(x + a + 1, y);
                pDC->MoveTo(x, y - a);
                pDC->LineTo(x, y + a + 1);
                continue;
            }
            pDC->SetPixel(x, y, color);
            // With more than 15 pixels between them, single dots get four neighbours and become
            // small plus signs.
            if (G > 15)
            {
                pDC->SetPixel(x - 1, y, color);
                pDC->SetPixel(x + 1, y, color);
                pDC->SetPixel(x, y - 1, color);
                pDC->SetPixel(x, y + 1, color);
            }
        }
}

// Draws the paper's outline, the margin lines and the partition gaps. It works in the same
// coordinates as the elements, so the left margin line is x = 0 and the top one y = 0.
void CPageDrawing::DrawFormOverlay(CDC* pDC, const COlvoPage& page, int nZoom)
{
    if (pDC == nullptr || nZoom <= 0)
        return;
    const PagePixels px = MeasurePage(page, nZoom);
    const int Pw = px.nPaperWidth, Ph = px.nPaperHeight, Ml = px.nLeft, Mt = px.nTop, Mr = px.nRight, Mb = px.nBottom;
    CSavedDC saved(pDC);

    // R2_NOT inverts what is there, so the outline shows on any background whatever the pen's
    // colour. Drawing it a second time over itself would erase it. The null brush keeps the inside
    // untouched.
    pDC->SetROP2(R2_NOT);
    pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(-Ml, -Mt, Pw - Ml, Ph - Mt);
    pDC->SetROP2(R2_COPYPEN);

    CPen pen;
    pen.CreatePen(PS_SOLID, 1, GetLightGrayColor());
    pDC->SelectObject(&pen);
    if (Ml != 0)
    {
        // Starts and ends one pixel inside the outline, since LineTo does not set its last point.
        // The other three margin lines keep the same distance.
        pDC->MoveTo(0, Ph - Mt - 2);
        pDC->LineTo(0, -Mt);
    }
    if (Mt != 0)
    {
        pDC->MoveTo(1 - Ml, 0);
        pDC->LineTo(Pw - Ml - 1, 0);
    }
    if (Mr != 0)
    {
        pDC->MoveTo(Pw - Ml - Mr, 1 - Mt);
        pDC->LineTo(Pw - Ml - Mr, Ph - Mt - 1);
    }
    if (Mb != 0)
    {
        pDC->MoveTo(Pw - Ml - 2, Ph - Mt - Mb);
        pDC->LineTo(-Ml, Ph - Mt - Mb);
    }

    if (px.nHorzCount <= 0 && px.nVertCount <= 0)
        return;
    CBrush gap;
    if (!MakeGapBrush(gap))
        return;
    // The width left for the cells, without margins and gaps.
    const int A = Pw - Ml - Mr - px.nHorzCount * px.nHorzGap;
    for (int i = 1; i <= px.nHorzCount; ++i)
    {
        // Gap i follows i cells and i - 1 gaps. With 577 pixels between the margins and two gaps
        // of 17, A is 543, and the gaps start at 181 and at 362 + 17 = 379. Scaling i inside
        // MulDiv keeps rounding errors from adding up.
        const int x = MulDiv(A, i, px.nHorzCount + 1) + (i - 1) * px.nHorzGap;
        // FillRect leaves out the right edge; the extra pixel makes a gap of width 0 still visible
        // as a thin line.
        const RECT rc{x, 1 - Mt, x + px.nHorzGap + 1, Ph - Mt - 1};
        pDC->FillRect(&rc, &gap);
    }
    const int B = Ph - Mt - Mb - px.nVertCount * px.nVertGap;
    for (int i = 1; i <= px.nVertCount; ++i)
    {
        const int y = MulDiv(B, i, px.nVertCount + 1) + (i - 1) * px.nVertGap;
        const RECT rc{1 - Ml, y, Pw - Ml - 1, y + px.nVertGap + 1};
        pDC->FillRect(&rc, &gap);
    }
}

// Draws the elements once, or once for each cell of a repeating page by moving the window origin.
// pClip serves the single pass; the cells are drawn without it, because it is given in the page's
// coordinates and not in a cell's.
void CPageDrawing::DrawPageElements(CDC* pDC, COlvoPage& page, const RECT* pClip, int nZoom, DWORD dwFlags,
                                    bool bContents, const PageBackgroundData* pBackground)
{
    const PagePixels px = MeasurePage(page, nZoom);
    if (!px.bRepeat)
    {
        DrawElementPass(pDC, page, pClip, nZoom, dwFlags, bContents, pBackground);
        return;
    }
    const int nCols = px.nHorzCount + 1, nRows = px.nVertCount + 1;
    const int Aw = px.nPaperWidth - px.nLeft - px.nHorzCount * px.nHorzGap - px.nRight;
    const int Ah = px.nPaperHeight - (px.nTop + px.nVertGap * px.nVertCount + px.nBottom);
    const int cw = Aw / nCols, ch = Ah / nRows;

    // Copies on the screen are dimmed; printed and exported ones are not.
    const bool bDim = !pDC->IsPrinting() && (dwFlags & DrawFlag::ClipboardBitmap) == 0 && cw > 0 && ch > 0;
    CDC grey;
    CBitmap greyBits;
    CBitmap* pOldGrey = nullptr;
    bool bGrey = false;
    if (bDim)
    {
        CDC screen;
        screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        if (grey.CreateCompatibleDC(&screen) && greyBits.CreateCompatibleBitmap(&screen, cw, ch))
        {
            // When the DC or the bitmap cannot be made, bGrey stays false and the copies are drawn
            // without dimming.
            pOldGrey = grey.SelectObject(&greyBits);
            grey.FillSolidRect(0, 0, cw, ch, kCellDim);
            bGrey = true;
        }
    }

    const CPoint org = pDC->GetWindowOrg();
    for (int r = 0; r < nRows && !IsStopped(pDC); ++r)
        for (int c = 0; c < nCols && !IsStopped(pDC); ++c)
        {
            // The same arithmetic as the gaps in DrawFormOverlay: with Aw = 543, three columns and
            // gaps of 17, column 1 starts at 181 + 17 = 198, where the first gap ends.
            const int xc = MulDiv(Aw, c, nCols) + c * px.nHorzGap;
            const int yr = MulDiv(Ah, r, nRows) + r * px.nVertGap;
            // Taking xc from the origin moves the output right by xc. Each cell starts from the
            // saved org, so the shifts do not add up.
            pDC->SetWindowOrg(org.x - xc, org.y - yr);
            DrawElementPass(pDC, page, nullptr, nZoom, dwFlags, bContents, pBackground);
            // The cell at row 0, column 0 is the original and stays undimmed. The others are
            // darkened after their elements are drawn, so that the mask covers them.
            if (bGrey && (r != 0 || c != 0))
                pDC->BitBlt(0, 0, cw, ch, &grey, 0, 0, SRCAND);
        }
    // A stop ends the loops by their conditions and not by a return, so the origin is restored and
    // the bitmap deselected in that case too.
    pDC->SetWindowOrg(org);
    if (bGrey)
        grey.SelectObject(pOldGrey);
}

// Walks the page's elements in list order, so later ones cover earlier ones. Each is left out,
// drawn in a special way for the view's state, or handed to DrawElementInPage, followed by the
// page it shows if it is a page view.
void CPageDrawing::DrawElementPass(CDC* pDC, COlvoPage& page, const RECT* pClip, int nZoom, DWORD dwFlags,
                                   bool bContents, const PageBackgroundData* pBackground)
{
    if (pDC == nullptr || nZoom <= 0)
        return;
    // Must stand before the walk: DrawPageView looks in m_drawing to see whether a page is already
    // being drawn.
    CDrawingPage drawing(m_drawing, &page);
    // Marking costs more than drawing on crowded pages, and a bitmap for the
    // clipboard or an export is always drawn whole.
    const bool bClip = pClip != nullptr && page.GetObjectCount() <= 100 && (dwFlags & DrawFlag::ClipboardBitmap) == 0;
    const bool bThumbnail = (dwFlags & DrawFlag::ModeMask) == DrawModeThumbnail;
    // On the screen an element whose picture cannot reach the clip box is
    // left out: setting it up costs more than the clipping saves. A scaled
    // mapping rounds the box; it is not trusted.
    CRect rcBox;
    // GetClipBox comes last, so rcBox is filled whenever bCull is true and must not be read
    // otherwise.
    const bool bCull = (dwFlags & DrawFlag::ClipboardBitmap) == 0 && IsDisplayDC(pDC) && !pDC->IsPrinting() &&
                       pDC->GetMapMode() == MM_TEXT && pDC->GetClipBox(&rcBox) != ERROR;
    int n = 0;
    // The count ends the walk even if the element links form a loop.
    for (COlvoObject* p = page.GetFirstObject(); p != nullptr && n < MaxElementWalk; p = p->GetNext(), ++n)
    {
        if (IsStopped(pDC))
            return;
        if (!p->IsVisible() || (m_pHooks != nullptr && m_pHooks->LeaveOut(*p)))
            continue;
        if (bClip)
        {
            CRect meet;
            if (!meet.IntersectRect(GetDrawnExtent(*p, nZoom), pClip))
                continue;
        }
        // The drag feedback draws what the capture moves.
        if (m_view.bCapturing && p->IsSelected())
            continue;
        if (m_view.bArrowKeys && p->IsSelected() && p->IsPictureBox())
        {
            // Picture boxes moved with the arrow keys are drawn in drag-mask mode and without
            // contents; the other mode bits are cleared first, since the mode is one value and not
            // a set of flags.
            DrawElementInPage(pDC, *p, nZoom, (dwFlags & ~DrawFlag::ModeMask) | DrawModeDragMask, false, pBackground,
                              nullptr);
            continue;
        }
        if (!bThumbnail && p == m_view.pEdited)
        {
            // The edit overlay draws the element being edited; an island
            // keeps its frame, a line stays where it is.
            if (p->IsIsland())
                p->DrawIslandFrame(pDC, nZoom, dwFlags);
            if (!p->IsLine() || p->IsRippleSymbol())
                continue;
        }
        if (bCull)
        {
            const CRect extent = GetDrawnExtent(*p, nZoom);
            CRect meet;
            // The box test is the cheap one. With bCullByRegion, RectVisible also drops elements
            // that lie in the clip box but outside the clip region itself.
            if (!meet.IntersectRect(extent, &rcBox) || (m_view.bCullByRegion && !pDC->RectVisible(&extent)))
            {
                // A skipped element is still reported, and a page view still goes to DrawPageView,
                // which works from the body rectangle and not from the drawn extent.
                NoteSkippedPageMember(*p, pDC, dwFlags);
                if (p->IsPageView(true))
                    DrawPageView(pDC, *p, nZoom, dwFlags, bContents, pBackground);
                continue;
            }
        }
        // On a printer, or when the element contains a table, a transparent or shadowed element
        // gets a bitmap of what lies under it to blend with. If MakeBackdrop fails, the element is
        // drawn below without one.
        if ((p->HasTransparency() || p->HasShadow()) && (IsPrinterDC(pDC) || p->ContainsTable()))
        {
            CBitmapDC back;
            if (MakeBackdrop(back, pDC, page, *p, nZoom, dwFlags, bContents, pBackground))
            {
                DrawElementInPage(pDC, *p, nZoom, dwFlags, bContents, pBackground, &back);
                if (p->IsPageView(true))
                    DrawPageView(pDC, *p, nZoom, dwFlags, bContents, pBackground);
                continue;
            }
        }
        DrawElementInPage(pDC, *p, nZoom, dwFlags, bContents, pBackground, nullptr);
        if (p->IsPageView(true))
            DrawPageView(pDC, *p, nZoom, dwFlags, bContents, pBackground);
    }
}

// Builds a picture of what lies beneath the element: white, one background, then the elements
// ahead of it in the list. True means that back can be used; false that the rectangle was empty or
// the bitmap could not be made.
bool CPageDrawing::MakeBackdrop(CBitmapDC& back, CDC* pDC, COlvoPage& page, COlvoObject& element, int nZoom,
                                DWORD dwFlags, bool bContents, const PageBackgroundData* pBackground)
{
    CRect rc = element.GetUpdateRect(nZoom);
    // A margin at the right and bottom that grows with the zoom: 2 pixels at 100 %, 4 at 200 %,
    // never less than 2.
    const int nGrow = std::max(nZoom / 50, 2);
    rc.right += nGrow;
    rc.bottom += nGrow;
    if (rc.IsRectEmpty() || !back.CreateForRect(pDC, rc, kWhite))
        return false;
    const int nMode = static_cast<int>(dwFlags & DrawFlag::ModeMask);
    const BackdropContext* pContext = m_pBackdrop;
    // The sheet's context takes precedence. Once it applies, the page's own background is not
    // tried, even if the sheet has none, and the bitmap stays white.
    if (pContext != nullptr && pContext->pForm != nullptr && pContext->nPercent > 0)
    {
        // The sheet's background, where and as large as the sheet has it.
        if (pContext->pForm->GetKind() != PageBackgroundNone && nMode != DrawModeMonochrome)
        {
            CRect rcBack(pContext->rcBackground);
            rcBack.OffsetRect(-pContext->x, -pContext->y);
            CSavedDC saved(&back);
            back.IntersectClipRect(&rc);
            DrawPageBackground(&back, rcBack, *pContext->pForm, pContext->nPercent, dwFlags);
        }
    }
    else if (pBackground != nullptr && pBackground->GetKind() != PageBackgroundNone && nMode != DrawModeMonochrome)
    {
        // The clip must be gone before the elements are drawn, so it lives in this block with the
        // background.
        CSavedDC saved(&back);
        back.IntersectClipRect(&rc);
        DrawPageBackground(&back, MeasurePage(page, nZoom).PaperRect(), *pBackground, nZoom, dwFlags);
    }
    else if (!IsPrinterDC(pDC))
    {
        const PageBackgroundData bg = BackgroundOf(page);
        if (bg.GetKind() != PageBackgroundNone)
        {
            CSavedDC saved(&back);
            back.IntersectClipRect(&rc);
            DrawPageBackground(&back, MeasurePage(page, nZoom).PaperRect(), bg, nZoom, dwFlags);
        }
    }
    int n = 0;
    // Stops at the element itself, because whatever follows it in the list lies above it.
    for (COlvoObject* q = page.GetFirstObject(); q != nullptr && q != &element && n < MaxElementWalk;
         q = q->GetNext(), ++n)
    {
        // Asks the target DC, not the bitmap's, since the print state belongs to the target. After
        // a stop the backdrop is incomplete, but the caller's walk ends at its next element.
        if (IsStopped(pDC))
            break;
        if (!q->IsVisible() || (m_pHooks != nullptr && m_pHooks->LeaveOut(*q)))
            continue;
        CRect meet;
        // No backdrop is passed on, so a transparent element in here does not build a bitmap of
        // its own.
        if (meet.IntersectRect(q->GetUpdateRect(nZoom), &rc))
            DrawElementInPage(&back, *q, nZoom, dwFlags, bContents, pBackground, nullptr);
    }
    return true;
}

void CPageDrawing::DrawElementInPage(CDC* pDC, COlvoObject& element, int nZoom, DWORD dwFlags, bool bContents,
                                     const PageBackgroundData* pBackground, CDC* pBackDC)
{
    // Its head draws a combination's members.
    if (element.GetCombineHead(true) != nullptr)
        return;
    // The hooks may replace a free-standing element. Combined ones and those in a filled island
    // are not offered to them and take the normal path.
    if (m_pHooks != nullptr && !element.IsCombined() && element.FindFilledIsland(nullptr) == nullptr &&
        m_pHooks->DrawInstead(pDC, element, nZoom))
        return;
    PageBackdrop backdrop;
    backdrop.pForm = pBackground;
    // backdrop is a local that holds just the background pointer; without a background, null is
    // passed and not an empty record.
    const PageBackdrop* pBackdrop = pBackground != nullptr ? &backdrop : nullptr;
    element.DrawAsPageMember(pDC, nZoom, dwFlags, bContents, pBackdrop, pBackDC);
}

// Asked before each element and each cell, so a cancel takes effect at the next one and not within
// an element.
bool CPageDrawing::IsStopped(CDC* pDC)
{
    return IsPrintCancelled(pDC) || (m_pHooks != nullptr && m_pHooks->IsCancelled());
}

// A page view keeps the id of its page in the first bytes of its property data. Null when the
// drawing has no document or the document no page with that id.
COlvoPage* CPageDrawing::FindViewedPage(const COlvoObject& view) const
{
    if (m_pDoc == nullptr)
        return nullptr;
    LONG nId = 0;
    // Copied byte by byte, because the byte array need not be aligned for a LONG.
    std::memcpy(&nId, view.m_ObjectData.Property.Bytes, sizeof nId);
    const int nIndex = m_pDoc->FindPageIndexById(nId);
    return nIndex >= 0 ? m_pDoc->GetPage(nIndex) : nullptr;
}

// Draws the background and elements of another page inside the view's body. Nothing is drawn when
// the page is not found or the body is empty.
void CPageDrawing::DrawPageView(CDC* pDC, COlvoObject& view, int nZoom, DWORD dwFlags, bool bContents,
                                const PageBackgroundData* pBackground)
{
    COlvoPage* pTarget = FindViewedPage(view);
    if (pTarget == nullptr)
        return;
    const CRect body = view.GetBodyRect(nZoom, true);
    if (body.Width() <= 0 || body.Height() <= 0)
        return;
    // A page already on the way down, or a nesting too deep, would recurse
    // without end: a placeholder stands for it.
    if (std::find(m_drawing.begin(), m_drawing.end(), pTarget) != m_drawing.end() ||
        static_cast<int>(m_drawing.size()) > MaxPageViewDepth)
    {
        DrawPlaceholder(pDC, body);
        return;
    }
    const PagePixels at100 = MeasurePage(*pTarget, 100);
    const int nWide = at100.nPaperWidth - at100.nRight, nHigh = at100.nPaperHeight - at100.nBottom;
    // Both values are divisors below; a page without a form or with margins as large as its paper
    // gets the placeholder.
    if (nWide <= 0 || nHigh <= 0)
    {
        DrawPlaceholder(pDC, body);
        return;
    }
    const int s = std::min(MulDiv(body.Width(), nZoom, nWide), MulDiv(body.Height(), nZoom, nHigh));
    if (s <= 0)
        return;
    const PagePixels px = MeasurePage(*pTarget, s);
    // Centres the paper in the body. The difference may be negative; the paper then reaches over
    // both edges and the clip cuts it off.
    const int left = body.left + (body.Width() - px.nPaperWidth) / 2;
    const int top = body.top + (body.Height() - px.nPaperHeight) / 2;

    CSavedDC saved(pDC);
    pDC->IntersectClipRect(&body);
    const PageBackgroundData bg = BackgroundOf(*pTarget);
    DrawPageBackground(pDC, CRect(left, top, left + px.nPaperWidth, top + px.nPaperHeight), bg, s, dwFlags);
    // Puts the origin on the shown page's margin corner. This follows the background, whose
    // rectangle is in the outer coordinates; CSavedDC undoes origin and clip together.
    pDC->OffsetWindowOrg(-(left + px.nLeft), -(top + px.nTop));
    // One plain pass, so the cells of a partitioned page are not repeated inside a view. Page
    // views on that page come back to DrawPageView one level deeper.
    DrawElementPass(pDC, *pTarget, nullptr, s, dwFlags, bContents, pBackground);
}

void CPageDrawing::DrawPlaceholder(CDC* pDC, const RECT& rc)
{
    CSavedDC saved(pDC);
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, GetLightGrayColor());
    pDC->SelectObject(&pen);
    pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(&rc);
    pDC->MoveTo(rc.left, rc.top);
    pDC->LineTo(rc.right, rc.bottom);
    // Starts at right - 1 and aims at left - 1 because LineTo leaves out the end; this mirrors the
    // first diagonal.
    pDC->MoveTo(rc.right - 1, rc.top);
    pDC->LineTo(rc.left - 1, rc.bottom);
}

// The zoom grows with the screen from 112 at 1024 x 768, and the smaller ratio wins: 1920 x 1080
// gives 210 and 158, so 158. At least 1, since the drawing refuses a zoom of 0.
int GetEnhMetafileZoom()
{
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    const int z =
        std::min(MulDiv(screen.GetDeviceCaps(HORZRES), 112, 1024), MulDiv(screen.GetDeviceCaps(VERTRES), 112, 768));
    return std::max(z, 1);
}

HENHMETAFILE RenderPageToEnhMetafile(COlvoDoc& doc, int nPage)
{
    return RenderPageToEnhMetafile(doc, nPage, GetEnhMetafileZoom());
}

// Records the page with its paper's corner at 0, 0. Null when the page or its form is missing, the
// zoom is not positive or the metafile cannot be made; otherwise the caller owns the handle and
// has to delete it.
HENHMETAFILE RenderPageToEnhMetafile(COlvoDoc& doc, int nPage, int nZoom)
{
    COlvoPage* pPage = doc.GetPage(nPage);
    if (pPage == nullptr || pPage->GetForm() == nullptr || nZoom <= 0)
        return nullptr;
    const PagePixels px = CPageDrawing::MeasurePage(*pPage, nZoom);
    const RECT frame = ScreenPixelFrame(px.nPaperWidth, px.nPaperHeight);
    std::string description = AfxGetAppName() != nullptr ? AfxGetAppName() : "";
    description += ' ';
    description += pPage->GetTheme();

    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CMetaFileDC mf;
    if (!mf.CreateEnhanced(&screen, nullptr, &frame, description.c_str()))
        return nullptr;
    // Cancels the shift by the margins that DrawPaper applies to the rectangle below, so paper and
    // elements land together.
    mf.SetWindowOrg(-px.nLeft, -px.nTop);
    const RECT paper{0, 0, px.nPaperWidth, px.nPaperHeight};
    // The document lets page views find their pages. ClipboardBitmap turns off the dimming of
    // copies and the skipping by clip box, so the metafile holds the whole page.
    CPageDrawing(&doc).DrawPaper(&mf, *pPage, &paper, nZoom, DrawFlag::ClipboardBitmap, true);
    return mf.CloseEnhanced();
}
