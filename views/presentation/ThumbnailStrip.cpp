/*
 * Shows a document's pages as a grid of captioned thumbnails in a child window. In list mode the
 * column count is fixed and pages can be selected and dragged to a new position; in presentation
 * mode the row count is fixed, hovering highlights a page and a click picks it. Layout derives the
 * cell sizes from the client area, and painting, hit testing and the drag mark take their
 * rectangles from those sizes plus the top row and scroll offset, so Layout must run before
 * thumbnails are rendered. Item numbers are relative to the first page shown. The strip leaves the
 * document unchanged and reports selections, clicks and drops to its parent by messages.
 */
#include "views/presentation/ThumbnailStrip.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/SysColor.h"
#include "framework/os/TickCount.h"
#include "framework/win/Cursor.h"
#include "framework/win/PaintDc.h"
#include "framework/win/SystemMetrics.h"
#include "model/render/DrawFlags.h"
#include "resources/Program/ProgramResources.h"
#include "views/PageDrawing.h"

#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{

constexpr int s = CThumbnailStrip::kSpacing;

// Shared by every strip and read by ScrollTo for pacing. SetClock keeps it non-null, so it is
// called without a check.
CThumbnailStrip::Clock g_pfnClock = &GetTickCount;

// The insertion mark of a drag: a bar over the strip in the inverse of the
// window colour, which is what inverting the gap it stands in would show.
class CInsertMark : public CWnd
{
public:
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        // With a white window colour, 0xFFFFFF ^ 0xFFFFFF gives 0, a black bar.
        dc.FillSolidRect(&rc, GetSysColor(COLOR_WINDOW) ^ 0x00FFFFFF);
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

} // namespace

// Returns the previous clock so that a caller can put it back later; null selects GetTickCount.
CThumbnailStrip::Clock CThumbnailStrip::SetClock(Clock pfnClock)
{
    return std::exchange(g_pfnClock, pfnClock != nullptr ? pfnClock : &GetTickCount);
}

// Both requested counts are raised to at least 1, because Layout divides by them.
CThumbnailStrip::CThumbnailStrip(COlvoDoc* pDoc, int nColumns, int nRows, bool bPresentation)
    : m_pDoc(pDoc), m_bPresentation(bPresentation), m_nAskColumns(std::max(1, nColumns)), m_nAskRows(std::max(1, nRows))
{
    // Pixels per redraw in ScrollTo: a row 100 pixels high takes 34 redraws with step 3 and 100
    // with step 1.
    m_nPixelStep = bPresentation ? 3 : 1;
    if (m_pDoc != nullptr)
    {
        if (bPresentation)
            m_pDoc->GetPresentationData().GetRange(m_pDoc->GetPageCount(), m_nFirst, m_nCount);
        else
            m_nCount = m_pDoc->GetPageCount();
    }
    // -1 means that no item is highlighted, which is how presentation mode starts until the mouse
    // moves over a page.
    m_nHighlight = bPresentation || m_pDoc == nullptr ? -1 : m_pDoc->GetCurrentPageIndex();
}

CThumbnailStrip::~CThumbnailStrip()
{
    // The window has to go while this object is still a complete CThumbnailStrip, so that
    // OnDestroy can stop the timers and release the capture.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CThumbnailStrip::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Created without WS_VISIBLE, so the strip stays hidden until it is shown; OnShowWindow then
    // starts the cursor timer.
    return CreateEx(0, nullptr, nullptr, WS_CHILD, rect, pParentWnd, nID);
}

bool CThumbnailStrip::IsScrollBarShown() const
{
    return m_scroll.GetSafeHwnd() != nullptr && m_scroll.IsWindowVisible();
}

int CThumbnailStrip::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    LOGFONT lf{};
    if (auto* pFont = static_cast<CFont*>(CGdiObject::FromHandle(GetStockObject(DEFAULT_GUI_FONT))))
        pFont->GetLogFont(&lf);
    // A LOGFONT height may be negative, so -11 becomes a label height of 11. Without a font the
    // structure stays zeroed and the height becomes 1.
    m_nLabel = std::max(1, static_cast<int>(std::abs(lf.lfHeight)));
    m_hArrow = LoadCursor(nullptr, IDC_ARROW);
    m_hNo = LoadCursor(nullptr, IDC_NO);
    m_hPage = ProgramResources().LoadCursor(MAKEINTRESOURCE(229));
    m_hDrag = ProgramResources().LoadCursor(MAKEINTRESOURCE(296));
    m_hCursor = m_hArrow;
    // The bar and the mark start empty and hidden. They must exist before BuildThumbnails, because
    // Layout places the bar and sets its range.
    if (!m_scroll.Create(WS_CHILD | SBS_VERT, CRect(0, 0, 0, 0), this, 0))
        return -1;
    m_pMark = std::make_unique<CInsertMark>();
    if (!m_pMark->CreateEx(0, nullptr, nullptr, WS_CHILD, CRect(0, 0, 0, 0), this, 0))
        return -1;
    BuildThumbnails();
    // Scrolls just far enough to make the highlighted row the last visible one. With 3 columns and
    // 2 rows, item 7 is in row 7 / 3 + 1 = 3, so the top row becomes 1.
    const int nRow = m_nHighlight / m_nColumns + 1;
    if (m_nHighlight >= 0 && nRow > m_nRows)
        SetTopRow(nRow - m_nRows);
    return 0;
}

void CThumbnailStrip::OnDestroy()
{
    KillTimer(kTimerScrollDown);
    KillTimer(kTimerScrollUp);
    KillTimer(kTimerCursor);
    if (m_bDragging && GetCapture() == this)
        ReleaseCapture();
    m_bDragging = false;
    CWnd::OnDestroy();
}

void CThumbnailStrip::BuildThumbnails()
{
    HCURSOR hOld = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    m_thumbs.clear();
    // Sets the thumbnail size that MakeThumbnail renders at. Later layouts do not render again;
    // DrawItem stretches the stored bitmaps to the new size.
    Layout();
    for (int i = 0; i < m_nCount; ++i)
        m_thumbs.emplace_back(MakeThumbnail(m_nFirst + i));
    SetCursor(hOld);
}

// Renders one page, given by its document index, into a new bitmap that the caller owns. When
// there is no page or nothing can be scaled, the result is an undrawn bitmap, not null.
CBitmap* CThumbnailStrip::MakeThumbnail(int nPage) const
{
    auto pBitmap = std::make_unique<CBitmap>();
    pBitmap->CreateCompatibleBitmap(nullptr, m_cxThumb, m_cyThumb, RGB(255, 255, 255));
    COlvoPage* pPage = m_pDoc != nullptr ? m_pDoc->GetPage(nPage) : nullptr;
    if (pPage == nullptr)
        return pBitmap.release();
    const PagePixels paper = CPageDrawing::MeasurePage(*pPage, 100);
    // A paper without a size has nothing to scale: the thumbnail stays blank.
    if (paper.nPaperWidth <= 0 || paper.nPaperHeight <= 0)
        return pBitmap.release();
    // The smaller ratio makes the whole paper fit. Paper of 800 x 1100 pixels in a 141 x 100
    // thumbnail gives min(18, 9), so 9 percent.
    const int nZoom = std::min(MulDiv(m_cxThumb, 100, paper.nPaperWidth), MulDiv(m_cyThumb, 100, paper.nPaperHeight));
    if (nZoom <= 0)
        return pBitmap.release();
    // Measured again at the final zoom, because the centring below needs the paper's offsets and
    // size in thumbnail pixels.
    const PagePixels px = CPageDrawing::MeasurePage(*pPage, nZoom);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(pBitmap.get());
    // The paper centred in the thumbnail.
    dc.SetWindowOrg(-px.nLeft - (m_cxThumb - px.nPaperWidth) / 2, -px.nTop - (m_cyThumb - px.nPaperHeight) / 2);
    CPageDrawing(m_pDoc).DrawPaper(&dc, *pPage, nullptr, nZoom, DrawModeThumbnail, true);
    // The bitmap must be deselected before it is handed out: GDI lets a bitmap be selected into
    // one DC at a time, and DrawItem selects it again.
    dc.SelectObject(pOld);
    return pBitmap.release();
}

int CThumbnailStrip::NeededRows() const
{
    // Rounds up: 7 items in 3 columns need (7 + 2) / 3 = 3 rows, and no items need 0.
    return (m_nCount + m_nColumns - 1) / m_nColumns;
}

int CThumbnailStrip::MaxTopRow() const
{
    return std::max(0, NeededRows() - m_nRows);
}

void CThumbnailStrip::Layout()
{
    CRect rc;
    GetClientRect(&rc);
    const int W = rc.Width();
    const int H = rc.Height();
    const int l = m_nLabel;
    const int nBar = GetSystemMetrics(SM_CXVSCROLL);
    // A strip too small for one thumbnail still has one of a pixel, so no
    // count below divides by nothing.
    auto fit = [&](int nWidth) {
        if (m_bPresentation)
        {
            // Rows are fixed here: the height left after labels and gaps is shared among them, the
            // width follows in the ratio 297:210, and the columns are whatever fits.
            m_nRows = m_nAskRows;
            m_cyThumb = std::max(1, (H - (l + s) * (m_nRows + 1)) / m_nRows);
            m_cxThumb = std::max(1, MulDiv(m_cyThumb, 297, 210));
            m_nColumns = std::max(1, (nWidth - s) / (m_cxThumb + s));
        }
        else
        {
            // Columns are fixed here, so the width decides the thumbnail size. If the spacing were
            // 10 and the label 12, a 330 x 400 area with 3 columns would give thumbnails of 96 x
            // 68 and 390 / 90 = 4 rows.
            m_nColumns = m_nAskColumns;
            m_cxThumb = std::max(1, (nWidth - (m_nColumns + 1) * s) / m_nColumns);
            m_cyThumb = std::max(1, MulDiv(m_cxThumb, 210, 297));
            m_nRows = std::max(1, (H - s) / (m_cyThumb + s + l));
        }
        return m_nColumns * m_nRows >= m_nCount;
    };
    bool bBar = false;
    if (!fit(W))
    {
        if (m_scroll.GetSafeHwnd() != nullptr)
            m_scroll.MoveWindow(W - nBar, 0, nBar, H);
        // The second try leaves room for the bar. In list mode the narrower thumbnails are also
        // lower, so more rows may fit and the items may need no bar after all; the narrower layout
        // is then kept.
        bBar = !fit(W - nBar);
    }
    if (m_scroll.GetSafeHwnd() == nullptr)
        return;
    if (bBar)
    {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        // The range is inclusive and a page is m_nRows long, so the furthest position the bar
        // reaches is NeededRows() - m_nRows, the same as MaxTopRow().
        si.nMax = NeededRows() - 1;
        si.nPage = static_cast<UINT>(m_nRows);
        // Removed items or a larger window can leave the old top row beyond the new limit.
        m_nTopRow = std::min(m_nTopRow, MaxTopRow());
        si.nPos = m_nTopRow;
        m_scroll.SetScrollInfo(&si);
        m_scroll.ShowWindow(SW_SHOWNA);
    }
    else
    {
        m_scroll.ShowWindow(SW_HIDE);
        m_nTopRow = 0;
    }
}

// Gives client coordinates for any item, also for those scrolled out above, and includes the
// offset of a running scroll.
CRect CThumbnailStrip::GetThumbnailRect(int nItem) const
{
    const int nIndex = nItem - m_nTopRow * m_nColumns;
    // The remainder is made non-negative for items above the top row. With 3 columns and top row
    // 2, item 4 has index -2, which gives column 1 and row (-2 - 1) / 3 = -1.
    const int nColumn = ((nIndex % m_nColumns) + m_nColumns) % m_nColumns;
    const int nRow = (nIndex - nColumn) / m_nColumns;
    const int x = s + nColumn * (m_cxThumb + s);
    const int y = s + nRow * RowHeight() - m_nOffset;
    return CRect(x, y, x + m_cxThumb, y + m_cyThumb);
}

CRect CThumbnailStrip::LabelRect(int nItem) const
{
    const CRect rc = GetThumbnailRect(nItem);
    return CRect(rc.left, rc.bottom + 1, rc.right, rc.bottom + 1 + m_nLabel);
}

CRect CThumbnailStrip::GetMarkRect(int nPosition) const
{
    // The empty rectangle makes ShowMark hide the mark.
    if (nPosition < 0 || m_nCount <= 0)
        return CRect();
    // In the gap left of the item; after the last item, right of it.
    const bool bAfterLast = nPosition >= m_nCount;
    const CRect rc = GetThumbnailRect(bAfterLast ? m_nCount - 1 : nPosition);
    const int x = bAfterLast ? rc.right : rc.left - s;
    return CRect(x, rc.top, x + s, rc.bottom);
}

int CThumbnailStrip::ItemAt(CPoint point) const
{
    const int nFirst = m_nTopRow * m_nColumns;
    // One row beyond the full ones is searched too, since it can be partly visible at the bottom
    // or during a scroll.
    const int nLast = std::min(m_nCount, nFirst + (m_nRows + 1) * m_nColumns);
    for (int i = nFirst; i < nLast; ++i)
    {
        CRect rc = GetThumbnailRect(i);
        rc.bottom = LabelRect(i).bottom;
        if (rc.PtInRect(point))
            return i;
    }
    return -1;
}

// Returns the insertion position for a point, from 0 to m_nCount, or -1 when no item is near.
// pItem, if given, receives the item under the point, which differs from the position on an item's
// right half.
int CThumbnailStrip::DropPositionAt(CPoint point, int* pItem) const
{
    if (pItem != nullptr)
        *pItem = -1;
    const int nFirst = m_nTopRow * m_nColumns;
    const int nLast = std::min(m_nCount, nFirst + (m_nRows + 1) * m_nColumns);
    for (int i = nFirst; i < nLast; ++i)
    {
        CRect rc = GetThumbnailRect(i);
        rc.bottom = LabelRect(i).bottom;
        // Growing the cell by half the gap on each side lets a point between two neighbours still
        // find an item.
        rc.InflateRect(s / 2, s / 2);
        if (!rc.PtInRect(point))
            continue;
        if (pItem != nullptr)
            *pItem = i;
        // For item 4 with its centre at x = 150, a point at 150 gives position 4 and one at 151
        // gives 5.
        return point.x > rc.CenterPoint().x ? i + 1 : i;
    }
    return -1;
}

BOOL CThumbnailStrip::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole client area, so erasing first would only add flicker.
    return TRUE;
}

// Relies on the caller having selected the font and a transparent background, as OnPaint and
// MoveHighlight do.
void CThumbnailStrip::DrawLabel(CDC* pDC, int nItem, const CRect& rc, COLORREF crText)
{
    const char* pszName = m_pDoc != nullptr ? m_pDoc->GetPageName(m_nFirst + nItem) : nullptr;
    if (pszName == nullptr)
        return;
    const CString name(pszName);
    pDC->SetTextColor(crText);
    CRect rcText = rc;
    // Centred when it fits, else from the left and cut at the edge.
    const bool bFits = pDC->GetTextExtent(name).cx <= rc.Width();
    pDC->DrawText(name, &rcText, (bFits ? DT_CENTER : DT_LEFT) | DT_SINGLELINE | DT_NOPREFIX | DT_TOP);
}

void CThumbnailStrip::DrawItem(CDC* pDC, int nItem)
{
    CRect rc = GetThumbnailRect(nItem);
    CRect rcLabel = LabelRect(nItem);
    // The current item looks raised: the shadow moves down and right by a quarter of the spacing,
    // and the picture ends up about as far up and left. The label moves down to make room.
    if (nItem == m_nCurrent)
    {
        CRect rcShadow = rc;
        rcShadow.OffsetRect(s / 4, s / 4);
        pDC->FillSolidRect(&rcShadow, RGB(128, 128, 128));
        rc = rcShadow;
        rc.OffsetRect(-s / 2, -s / 2);
        rcLabel.OffsetRect(0, s / 2);
        rcLabel.right += s / 2;
    }
    if (const CBitmap* pThumb = m_thumbs[static_cast<size_t>(nItem)].get())
    {
        CDC mem;
        mem.CreateCompatibleDC(pDC);
        // The real bitmap size is read because it can differ from the cell, after a resize or when
        // InsertPage was given a bitmap.
        BITMAP bm{};
        const_cast<CBitmap*>(pThumb)->GetBitmap(&bm);
        CBitmap* pOld = mem.SelectObject(const_cast<CBitmap*>(pThumb));
        pDC->StretchBlt(rc.left, rc.top, rc.Width(), rc.Height(), &mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
        mem.SelectObject(pOld);
    }
    CBrush black(RGB(0, 0, 0));
    CRect rcFrame = rc;
    pDC->FrameRect(&rcFrame, &black);
    DrawLabel(pDC, nItem, rcLabel, GetSysColor(COLOR_WINDOWTEXT));
}

// Paints the band around a thumbnail and its label in the highlight colour, or in the window
// colour to remove the highlight. The picture is left untouched, so no bitmap has to be drawn
// again.
void CThumbnailStrip::DrawItemHighlight(CDC* pDC, int nItem, bool bOn)
{
    const int nFirst = m_nTopRow * m_nColumns;
    if (nItem < nFirst || nItem >= std::min(m_nCount, nFirst + (m_nRows + 1) * m_nColumns))
        return;
    CRect rcThumb = GetThumbnailRect(nItem);
    CRect rcLabel = LabelRect(nItem);
    if (nItem == m_nCurrent)
    {
        // Widened to cover both the shifted picture and its shadow from DrawItem, so that neither
        // is painted over.
        rcThumb.InflateRect(s / 4, s / 4);
        rcLabel.OffsetRect(0, s / 2);
        rcLabel.right += s / 2;
    }
    CRect rcArea = GetThumbnailRect(nItem);
    rcArea.InflateRect(s / 2, s / 2);
    rcArea.bottom = std::max(rcArea.bottom, rcLabel.bottom);
    const int nSaved = pDC->SaveDC();
    pDC->ExcludeClipRect(&rcThumb);
    pDC->FillSolidRect(&rcArea, GetSysColor(bOn ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // Lifts the clipping before the label is drawn; the fill above has already wiped the old text.
    pDC->RestoreDC(nSaved);
    DrawLabel(pDC, nItem, rcLabel, GetSysColor(bOn ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
}

void CThumbnailStrip::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_WINDOW));
    const int nSaved = dc.SaveDC();
    dc.SelectStockObject(DEFAULT_GUI_FONT);
    dc.SetBkMode(TRANSPARENT);
    const int nFirst = m_nTopRow * m_nColumns;
    // One row more shows while the picture moves.
    const int nLast = std::min(m_nCount, nFirst + (m_nRows + 1) * m_nColumns);
    // The second bound matters because m_nCount can be ahead of m_thumbs while BuildThumbnails is
    // still filling it, and DrawItem indexes without a check.
    for (int i = nFirst; i < nLast && i < static_cast<int>(m_thumbs.size()); ++i)
        DrawItem(&dc, i);
    if (m_nHighlight >= 0 && m_nHighlight < m_nCount)
        DrawItemHighlight(&dc, m_nHighlight, true);
    dc.RestoreDC(nSaved);
}

void CThumbnailStrip::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A size message can come before OnCreate has made the bar; OnCreate runs Layout itself later.
    if (m_scroll.GetSafeHwnd() == nullptr)
        return;
    Layout();
    if (m_bDragging && m_nDrop >= 0)
        ShowMark(m_nDrop);
    Invalidate();
}

// Jumps without animation and does not repaint; a caller whose window is already showing must
// invalidate it.
void CThumbnailStrip::SetTopRow(int nTopRow)
{
    m_nTopRow = std::clamp(nTopRow, 0, MaxTopRow());
    m_nOffset = 0;
    if (IsScrollBarShown())
        m_scroll.SetScrollPos(m_nTopRow);
}

// Moves to the row with an animation and returns when it is finished. The target is clamped, so
// callers may pass a row just outside the range.
void CThumbnailStrip::ScrollTo(int nTopRow)
{
    nTopRow = std::clamp(nTopRow, 0, MaxTopRow());
    if (nTopRow == m_nTopRow)
        return;
    m_scroll.SetScrollPos(nTopRow);
    const int nRowHeight = RowHeight();
    // Row by row, the picture moves in steps of the pixel step; list mode
    // paces two steps to a millisecond at least.
    while (m_nTopRow != nTopRow)
    {
        const bool bDown = nTopRow > m_nTopRow;
        // Going up, the top row changes first and the offset runs from nearly a full row down to
        // 0. Going down, the offset grows to a full row before the top row changes. Either way the
        // picture never jumps.
        if (!bDown)
            --m_nTopRow;
        const DWORD dwStart = g_pfnClock();
        int nSteps = 0;
        for (int nMoved = 0; nMoved < nRowHeight;)
        {
            nMoved = std::min(nRowHeight, nMoved + m_nPixelStep);
            m_nOffset = bDown ? nMoved : nRowHeight - nMoved;
            Invalidate();
            // Forces a paint for this step; otherwise the invalidations would merge and the motion
            // would be lost.
            UpdateWindow();
            ++nSteps;
            // After 100 steps at least 50 ticks must have passed since the row began. The unsigned
            // subtraction stays right when the tick counter wraps around.
            if (!m_bPresentation && nSteps % 2 == 0)
                while (g_pfnClock() - dwStart < static_cast<DWORD>(nSteps / 2))
                    QThread::yieldCurrentThread();
        }
        if (bDown)
            ++m_nTopRow;
        m_nOffset = 0;
    }
    Invalidate();
    UpdateWindow();
}

void CThumbnailStrip::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar != nullptr && pScrollBar != &m_scroll)
    {
        CWnd::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    int nTop = m_nTopRow;
    switch (nSBCode)
    {
    case SB_LINEUP:
        --nTop;
        break;
    case SB_LINEDOWN:
        ++nTop;
        break;
    case SB_PAGEUP:
        // A page keeps one row of the previous view in sight, but moves by at least one row.
        nTop -= std::max(1, m_nRows - 1);
        break;
    case SB_PAGEDOWN:
        nTop += std::max(1, m_nRows - 1);
        break;
    case SB_THUMBTRACK:
        nTop = static_cast<int>(nPos);
        break;
    default:
        return;
    }
    ScrollTo(nTop);
}

BOOL CThumbnailStrip::OnMouseWheel(UINT, short zDelta, CPoint)
{
    if (!IsScrollBarShown())
        return FALSE;
    // One row per wheel message, whatever the size of the delta.
    ScrollTo(m_nTopRow + (zDelta < 0 ? 1 : -1));
    return TRUE;
}

// Makes the item current and scrolls as little as possible: a row above becomes the first visible
// one, a row below the last. With 3 visible rows, row 6 gives top row 4.
void CThumbnailStrip::ScrollToPage(int nItem)
{
    if (nItem < 0 || nItem >= m_nCount)
        return;
    m_nCurrent = nItem;
    const int nRow = nItem / m_nColumns;
    if (nRow < m_nTopRow)
        SetTopRow(nRow);
    else if (nRow >= m_nTopRow + m_nRows)
        SetTopRow(nRow - m_nRows + 1);
    Invalidate();
    UpdateWindow();
    if (m_bPresentation)
    {
        // Taken after scrolling, because the rectangle depends on the top row.
        CPoint centre = GetThumbnailRect(nItem).CenterPoint();
        ClientToScreen(&centre);
        SetCursorPos(centre.x, centre.y);
    }
}

// Any index out of range clears the highlight. Unlike a mouse click, this sends the parent no
// message.
void CThumbnailStrip::SetCurSel(int nItem)
{
    if (nItem < -1 || nItem >= m_nCount)
        nItem = -1;
    if (nItem == m_nHighlight)
        return;
    MoveHighlight(nItem);
}

void CThumbnailStrip::MoveHighlight(int nItem)
{
    const int nOld = m_nHighlight;
    m_nHighlight = nItem;
    // Before the window exists only the index is kept; OnPaint draws the highlight later.
    if (GetSafeHwnd() == nullptr)
        return;
    CClientDC dc(this);
    dc.SelectStockObject(DEFAULT_GUI_FONT);
    dc.SetBkMode(TRANSPARENT);
    if (nOld >= 0 && nOld < m_nCount)
        DrawItemHighlight(&dc, nOld, false);
    if (nItem >= 0)
        DrawItemHighlight(&dc, nItem, true);
}

// Takes ownership of pBitmap. With null the thumbnail is rendered from the document, which must
// then already hold the page at that index.
void CThumbnailStrip::InsertPage(int nItem, CBitmap* pBitmap)
{
    nItem = std::clamp(nItem, 0, m_nCount);
    std::unique_ptr<CBitmap> pThumb(pBitmap != nullptr ? pBitmap : MakeThumbnail(m_nFirst + nItem));
    m_thumbs.insert(m_thumbs.begin() + nItem, std::move(pThumb));
    ++m_nCount;
    if (GetSafeHwnd() != nullptr)
    {
        Layout();
        Invalidate();
    }
}

CBitmap* CThumbnailStrip::RemovePage(int nItem)
{
    if (nItem < 0 || nItem >= m_nCount)
        return nullptr;
    // Ownership passes to the caller, who can hand the bitmap to InsertPage when moving a page. It
    // is released before the erase, which would otherwise delete it.
    CBitmap* pBitmap = m_thumbs[static_cast<size_t>(nItem)].release();
    m_thumbs.erase(m_thumbs.begin() + nItem);
    --m_nCount;
    // Removing the last remaining item leaves -1, no highlight.
    if (m_nHighlight >= m_nCount)
        m_nHighlight = m_nCount - 1;
    if (m_nCurrent >= m_nCount)
        m_nCurrent = m_nCount - 1;
    if (GetSafeHwnd() != nullptr)
    {
        Layout();
        Invalidate();
    }
    return pBitmap;
}

void CThumbnailStrip::NotifyCommand(WORD nCode)
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), nCode),
                             reinterpret_cast<LPARAM>(this));
}

// The code is the clicked item in presentation mode and 0 for a drop in list mode, so the parent
// has to know the mode. The header lives on the stack and is valid only during the call.
void CThumbnailStrip::NotifyCode(UINT nCode)
{
    NMHDR hdr{};
    hdr.hwndFrom = this;
    hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    hdr.code = nCode;
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

void CThumbnailStrip::SetStripCursor(HCURSOR hCursor)
{
    // Remembered so that OnSetCursor can set the same cursor again whenever the system asks.
    m_hCursor = hCursor;
    SetCursor(hCursor);
}

BOOL CThumbnailStrip::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest != HTCLIENT)
        return CWnd::OnSetCursor(pWnd, nHitTest, message);
    SetCursor(m_hCursor);
    return TRUE;
}

void CThumbnailStrip::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CWnd::OnShowWindow(bShow, nStatus);
    if (bShow)
        SetTimer(kTimerCursor, kCursorDelay);
}

void CThumbnailStrip::ShowMark(int nPosition)
{
    if (m_pMark == nullptr)
        return;
    const CRect rc = GetMarkRect(nPosition);
    if (rc.IsRectEmpty())
    {
        HideMark();
        return;
    }
    m_pMark->MoveWindow(&rc);
    m_pMark->ShowWindow(SW_SHOWNA);
}

void CThumbnailStrip::HideMark()
{
    if (m_pMark != nullptr && m_pMark->GetSafeHwnd() != nullptr)
        m_pMark->ShowWindow(SW_HIDE);
}

void CThumbnailStrip::OnMouseMove(UINT nFlags, CPoint point)
{
    m_ptLast = point;
    if (m_bPresentation)
    {
        const int nItem = ItemAt(point);
        if (nItem != m_nHighlight)
            MoveHighlight(nItem);
        SetStripCursor(nItem >= 0 && m_hPage != nullptr ? m_hPage : m_hArrow);
        return;
    }
    if (!m_bDragging)
    {
        // The press must have begun on an item and the button must still be down, as it may have
        // been released outside the window.
        if (!m_bPressed || (nFlags & MK_LBUTTON) == 0)
            return;
        const bool bFar = std::abs(point.x - m_ptDown.x) > GetSystemMetrics(SM_CXDRAG) ||
                          std::abs(point.y - m_ptDown.y) > GetSystemMetrics(SM_CYDRAG);
        if (!bFar)
            return;
        const int nPosition = DropPositionAt(point, nullptr);
        if (nPosition < 0)
            return;
        m_bDragging = true;
        m_nDrop = nPosition;
        // With the capture, moves and the release still arrive when the pointer leaves the strip.
        SetCapture();
        ShowMark(m_nDrop);
        SetStripCursor(m_hDrag);
        return;
    }
    CRect rcClient;
    GetClientRect(&rcClient);
    if (!rcClient.PtInRect(point))
    {
        HideMark();
        // A release out here must not count as a drop.
        m_nDrop = -1;
        SetStripCursor(m_hNo);
        return;
    }
    int nItem = -1;
    const int nPosition = DropPositionAt(point, &nItem);
    const int nFirstVisible = m_nTopRow * m_nColumns;
    // First item of the row after the full ones, which shows only in part if height is left over.
    const int nAfterVisible = (m_nTopRow + m_nRows) * m_nColumns;
    const bool bHiddenAbove = m_nTopRow > 0;
    const bool bHiddenBelow = m_nTopRow < MaxTopRow();
    const int nBottom = s + m_nRows * RowHeight();
    if (nItem < 0 && point.y < s && bHiddenAbove)
    {
        KillTimer(kTimerScrollDown);
        // Setting a running timer starts its delay anew, so scrolling begins once the pointer has
        // rested at the edge.
        SetTimer(kTimerScrollUp, kEdgeDelay);
    }
    else if (nItem == nFirstVisible && bHiddenAbove)
    {
        // Over the first visible item a drop is still possible, so the mark is updated while the
        // scroll timer runs.
        m_nDrop = nPosition;
        ShowMark(m_nDrop);
        SetStripCursor(m_hDrag);
        SetTimer(kTimerScrollUp, kEdgeDelay);
    }
    else if (((nItem < 0 && point.y >= nBottom) || (nItem >= 0 && nItem == nAfterVisible)) && bHiddenBelow)
    {
        KillTimer(kTimerScrollUp);
        SetTimer(kTimerScrollDown, kEdgeDelay);
    }
    else
    {
        KillTimer(kTimerScrollDown);
        KillTimer(kTimerScrollUp);
        if (nPosition != m_nDrop)
        {
            m_nDrop = nPosition;
            if (m_nDrop >= 0)
            {
                ShowMark(m_nDrop);
                SetStripCursor(m_hDrag);
            }
            else
            {
                HideMark();
                SetStripCursor(m_hNo);
            }
        }
    }
}

void CThumbnailStrip::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTimerCursor)
    {
        // The cursor timer fires once for each showing of the strip.
        KillTimer(kTimerCursor);
        POINT pt{};
        GetCursorPos(&pt);
        ScreenToClient(&pt);
        const bool bOverPage = m_bPresentation && ItemAt(pt) >= 0 && m_hPage != nullptr;
        SetStripCursor(bOverPage ? m_hPage : m_hArrow);
        return;
    }
    if (nIDEvent != kTimerScrollDown && nIDEvent != kTimerScrollUp)
    {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // The mouse move posted below sets the timer again while the pointer
    // stays at the edge.
    KillTimer(nIDEvent);
    if (!m_bDragging)
        return;
    const bool bDown = nIDEvent == kTimerScrollDown;
    const int nTop = m_nTopRow;
    ScrollTo(m_nTopRow + (bDown ? 1 : -1));
    // At the end of the range nothing moved, so no mouse move is posted and the repetition stops.
    if (m_nTopRow == nTop)
        return;
    // Shifts the drop by one row of items, so the mark stays at the same place on screen: with 3
    // columns, position 4 becomes 7 when scrolling down.
    if (m_nDrop >= 0)
        m_nDrop = std::clamp(m_nDrop + (bDown ? m_nColumns : -m_nColumns), 0, m_nCount);
    Invalidate();
    UpdateWindow();
    ShowMark(m_nDrop);
    PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(m_ptLast.x, m_ptLast.y));
}

void CThumbnailStrip::OnLButtonDown(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonDown(nFlags, point);
    if (m_bPresentation)
        return;
    const int nItem = ItemAt(point);
    if (nItem < 0)
        return;
    m_bPressed = true;
    m_ptDown = point;
    if (nItem != m_nHighlight)
    {
        MoveHighlight(nItem);
        NotifyCommand(1);
    }
}

void CThumbnailStrip::EndDrag(bool bNotify)
{
    KillTimer(kTimerScrollDown);
    KillTimer(kTimerScrollUp);
    // Cleared before the capture is released, so that OnCaptureChanged does not take the release
    // for a lost capture and reset m_nDrop, which is needed below.
    m_bDragging = false;
    if (GetCapture() == this)
        ReleaseCapture();
    SetStripCursor(m_hArrow);
    HideMark();
    if (bNotify && m_nDrop >= 0)
        NotifyCode(0);
}

void CThumbnailStrip::OnLButtonUp(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonUp(nFlags, point);
    m_bPressed = false;
    if (m_bPresentation)
    {
        // A click counts only if the button is released over the highlighted item.
        if (m_nHighlight >= 0 && ItemAt(point) == m_nHighlight)
            NotifyCode(static_cast<UINT>(m_nHighlight));
        return;
    }
    if (m_bDragging)
        EndDrag(true);
}

void CThumbnailStrip::OnCaptureChanged(CWnd* pWnd)
{
    // Capture taken away mid-drag: the drag ends without a drop.
    if (m_bDragging && pWnd != this)
    {
        // Clearing both first means that releasing the capture in EndDrag cannot come back in
        // here, and that no drop position is left behind.
        m_bDragging = false;
        m_nDrop = -1;
        EndDrag(false);
    }
    CWnd::OnCaptureChanged(pWnd);
}

void CThumbnailStrip::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonDblClk(nFlags, point);
    if (!m_bPresentation && ItemAt(point) >= 0)
        NotifyCommand(2);
}

void CThumbnailStrip::OnRButtonUp(UINT nFlags, CPoint point)
{
    CWnd::OnRButtonUp(nFlags, point);
    // A right click dismisses the strip but keeps the window and its thumbnails for the next
    // showing.
    if (m_bPresentation)
        ShowWindow(SW_HIDE);
}
