/*
 * Turns the view's current page and scroll positions into a small picture with a frame, and turns
 * mouse drags on that frame back into scroll positions. RenderMiniature fills the bitmap and sets
 * the scale and margin; ReadScrollInfo and UpdateVisibleFrame then place the frame from them, and
 * Paint puts bitmap and frame together. OnSize makes the bitmap, so until a size has arrived there
 * is nothing to show. The frame is kept relative to the miniature, and GetFrameRect shifts it into
 * the client area. During a drag the copied scroll positions alone change, and FinishDrag hands
 * them to the view.
 */
#include "views/navigator/PageNavigator.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/device/ColorUtil.h"
#include "foundation/image/BitmapDC.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/Cursor.h"
#include "framework/win/PaintDc.h"
#include "framework/win/SystemMetrics.h"
#include "resources/Program/ProgramResources.h"
#include "views/PageDrawing.h"
#include "views/base/OlvoView.h"
#include "views/diagram/DiagramDrawState.h"
#include "views/diagram/DiagramView.h"

#include <algorithm>
#include <utility>

IMPLEMENT_DYNAMIC(CPageNavigator, CWnd)

namespace
{

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Half way from the colour to white, channel by channel.
COLORREF Tint(COLORREF c)
{
    // Integer halves round down: 192 gives 192 + 63 / 2 = 223, 0 gives 127, and 255 stays 255.
    auto half = [](int v) { return v + (255 - v) / 2; };
    return RGB(half(GetRValue(c)), half(GetGValue(c)), half(GetBValue(c)));
}

HCURSOR ProgramCursor(UINT nID)
{
    return ProgramResources().LoadCursor(MAKEINTRESOURCE(nID));
}

} // namespace

CPageNavigator::CPageNavigator() : m_hCursor(::LoadCursor(nullptr, IDC_ARROW)) {}

// The window is destroyed here, while the members that its message handlers use still exist.
CPageNavigator::~CPageNavigator()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CPageNavigator::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, nullptr, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

void CPageNavigator::SetView(COlvoView* pView)
{
    // Setting the same view again draws nothing, so a changed page needs RenderPage.
    if (pView == m_pView)
        return;
    m_pView = pView;
    RenderPage();
}

void CPageNavigator::RenderPage()
{
    if (GetSafeHwnd() == nullptr)
        return;
    RenderMiniature();
    Invalidate(FALSE);
}

// These values switch the other methods off: an empty size makes GetMiniatureRect empty, so Paint
// returns at once, and scale 0 empties the frame and stops OnMouseMove before it divides by the
// scale. The bitmap itself is kept for the next page.
void CPageNavigator::Blank()
{
    m_bShownWhole = false;
    m_sizeMiniature = CSize(0, 0);
    m_ptMargin = CPoint(0, 0);
    m_rcFrame.SetRectEmpty();
    m_nScale = 0;
    m_nZoom = 0;
}

void CPageNavigator::RenderMiniature()
{
    if (GetSafeHwnd() == nullptr)
        return;
    // The bitmap is about to change, so the next OnPaint must draw it whole and not just the two
    // frame areas.
    m_bShownWhole = false;
    COlvoDoc* pDoc = m_pView != nullptr ? m_pView->GetDocument() : nullptr;
    COlvoPage* pPage = pDoc != nullptr ? pDoc->GetCurrentPage() : nullptr;
    CRect client;
    GetClientRect(&client);
    // Leaves room for the sunken edge that Paint draws outside the miniature, and two more pixels
    // on each side. With an edge of 2, a client width of 200 leaves 200 - 8 = 192.
    const CRect area(0, 0, client.Width() - (2 * GetSystemMetrics(SM_CXEDGE) + 4),
                     client.Height() - (2 * GetSystemMetrics(SM_CYEDGE) + 4));
    // A miniature that cannot be drawn leaves the window blank rather than
    // showing the last page at a size that no longer fits.
    if (pPage == nullptr || pPage->GetForm() == nullptr || m_pImage == nullptr || area.Width() <= 0 ||
        area.Height() <= 0)
    {
        Blank();
        return;
    }
    // The two directions give a zoom each, and the smaller one lets the whole page fit both ways.
    const CSize fit = m_pView->CalcFitZooms(area, false);
    const int nZoom = std::min(fit.cx, fit.cy);
    // The scale relates miniature pixels to view pixels at the view's own zoom. Miniature zoom 10
    // with the view at 200 % gives 50, so 400 view pixels become 20 here. A scale of 0 is refused
    // below because drags divide by it.
    const int nScale = MulDiv(nZoom, 1000, pDoc->GetPercentage());
    if (nZoom <= 0 || nScale <= 0)
    {
        Blank();
        return;
    }
    m_nZoom = nZoom;
    m_nScale = nScale;
    const PagePixels px = CPageDrawing::MeasurePage(*pPage, nZoom);
    const int form[8] = {px.nPaperWidth, px.nPaperHeight, px.nLeft,   px.nTop,
                         px.nRight,      px.nBottom,      px.nHeader, px.nFooter};
    std::copy(std::begin(form), std::end(form), std::begin(m_form));
    // The desk around the paper shrinks with the page. A desk of 40 at zoom 10 adds 4 pixels on
    // each side, so paper 80 wide makes a miniature 88 wide, and a left margin of 8 puts the
    // page's origin at 12.
    const CSize desk = m_pView->GetDeskSpace();
    const int gapX = desk.cx * nZoom / 100;
    const int gapY = desk.cy * nZoom / 100;
    m_sizeMiniature = CSize(px.nPaperWidth + 2 * gapX, px.nPaperHeight + 2 * gapY);
    m_ptMargin = CPoint(gapX + px.nLeft, gapY + px.nTop);

    CDC& dc = *m_pImage;
    // The ground must be white because Paint combines the bitmap with SRCAND, where white lets the
    // colour beneath through. It is filled before the window origin moves, so it starts at the
    // bitmap's own corner.
    dc.FillSolidRect(0, 0, m_sizeMiniature.cx, m_sizeMiniature.cy, kWhite);
    const int nSaved = dc.SaveDC();
    dc.SetWindowOrg(-m_ptMargin.x, -m_ptMargin.y);
    try
    {
        m_pView->DrawPage(&dc, nZoom, kDrawFlags);
    }
    catch (...)
    {
        // What was drawn stays; the form goes over it.
    }
    // Going back to the saved level also undoes whatever an interrupted drawing left selected. The
    // window origin is lost with it and is set again for the form lines.
    dc.RestoreDC(nSaved);
    const int nSavedForm = dc.SaveDC();
    dc.SetWindowOrg(-m_ptMargin.x, -m_ptMargin.y);
    const CRect paper = px.PaperRect();
    CPen pen(PS_SOLID, 1, GetLightGrayColor());
    CPen* pOldPen = dc.SelectObject(&pen);
    // Positions count from the margin corner, not from the paper's edge: paper 120 high with
    // margins of 10 has its margin lines at 0 and 100.
    const int yBottom = px.nPaperHeight - px.nTop - px.nBottom;
    const int xRight = px.nPaperWidth - px.nLeft - px.nRight;
    for (int y : {0, yBottom})
    {
        dc.MoveTo(paper.left, y);
        dc.LineTo(paper.right, y);
    }
    for (int x : {0, xRight})
    {
        dc.MoveTo(x, paper.top);
        dc.LineTo(x, paper.bottom);
    }
    // The pen must leave the context before it is destroyed at the end of the method.
    dc.SelectObject(pOldPen);
    CBrush black(kBlack);
    dc.FrameRect(&paper, &black);
    dc.RestoreDC(nSavedForm);

    // The frame is computed last, since it needs the drawing rectangle, the scroll positions, the
    // scale and the margin.
    m_pView->GetDrawingRect(&m_rcDrawing);
    m_nStep = m_pView->GetCurrentScrollLineStep();
    ReadScrollInfo();
    UpdateVisibleFrame();
}

void CPageNavigator::ReadScrollInfo()
{
    if (m_pView == nullptr)
        return;
    for (auto [bVertical, pInfo] : {std::pair{false, &m_siHorz}, std::pair{true, &m_siVert}})
    {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        m_pView->GetScrollBarInfo(bVertical, &si);
        // The stored maximum is the bar's maximum less one page, which is the limit a drag is held
        // to: 1000 with a page of 300 becomes 700. The structure is read afresh on each call, so
        // the page is not taken off twice.
        si.nMax -= static_cast<int>(si.nPage);
        *pInfo = si;
    }
}

void CPageNavigator::UpdateVisibleFrame()
{
    if (m_nScale <= 0)
    {
        m_rcFrame.SetRectEmpty();
        return;
    }
    // The drawing rectangle moved by the scroll positions is the visible part of the page. With a
    // width of 600, position 400 and scale 50, the edges 400 and 1000 become 20 and 50, and a
    // margin of 12 moves them to 32 and 62.
    CRect rc = m_rcDrawing;
    rc.OffsetRect(m_siHorz.nPos, m_siVert.nPos);
    m_rcFrame = CRect(MulDiv(rc.left, m_nScale, 1000), MulDiv(rc.top, m_nScale, 1000), MulDiv(rc.right, m_nScale, 1000),
                      MulDiv(rc.bottom, m_nScale, 1000));
    m_rcFrame.OffsetRect(m_ptMargin);
}

void CPageNavigator::Redraw()
{
    if (m_pView == nullptr || GetSafeHwnd() == nullptr)
        return;
    ReadScrollInfo();
    UpdateVisibleFrame();
    // Paints at once without invalidating. Paint fills the whole miniature again, so the frame's
    // old place is covered too.
    CClientDC dc(this);
    Paint(&dc);
}

void CPageNavigator::SetScrollPosition(int nHorz, int nVert)
{
    // A drag that has not yet reached the next scroll step ends here without a repaint. The view
    // is not moved by this method; it is told in FinishDrag.
    if (nHorz == m_siHorz.nPos && nVert == m_siVert.nPos)
        return;
    m_siHorz.nPos = nHorz;
    m_siVert.nPos = nVert;
    UpdateVisibleFrame();
    if (GetSafeHwnd() == nullptr)
        return;
    CClientDC dc(this);
    Paint(&dc);
}

CPoint CPageNavigator::MiniatureOrigin() const
{
    CRect client;
    GetClientRect(&client);
    return CPoint((client.Width() - m_sizeMiniature.cx) / 2, (client.Height() - m_sizeMiniature.cy) / 2);
}

CRect CPageNavigator::GetMiniatureRect() const
{
    if (m_sizeMiniature.cx <= 0 || m_sizeMiniature.cy <= 0)
        return CRect(0, 0, 0, 0);
    return CRect(MiniatureOrigin(), m_sizeMiniature);
}

CRect CPageNavigator::GetFrameRect() const
{
    CRect rc = m_rcFrame;
    if (!rc.IsRectEmpty())
        rc.OffsetRect(MiniatureOrigin());
    return rc;
}

void CPageNavigator::Paint(CDC* pDC)
{
    const CRect mini = GetMiniatureRect();
    if (mini.IsRectEmpty() || m_pImage == nullptr)
        return;
    const COLORREF tint = Tint(GetLightGrayColor());
    // Uses the colour the device can show in place of the tint, or the tint itself when the device
    // gives no answer.
    const COLORREF nearest = pDC->GetNearestColor(tint);
    pDC->FillSolidRect(&mini, nearest != CLR_INVALID ? nearest : tint);
    const int nSaved = pDC->SaveDC();
    // The frame may reach past the paper and desk, so it is clipped to the miniature. The clip is
    // lifted again before the edge is drawn, because the edge lies outside.
    pDC->IntersectClipRect(&mini);
    const CRect frame = GetFrameRect();
    pDC->FillSolidRect(&frame, kWhite);
    pDC->RestoreDC(nSaved);
    // The page's white shows the tint or the frame beneath; its drawing
    // shows everywhere.
    pDC->BitBlt(mini.left, mini.top, mini.Width(), mini.Height(), m_pImage.get(), 0, 0, SRCAND);
    CRect edge = mini;
    edge.InflateRect(GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
    pDC->DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
    // Direct paints from Redraw and SetScrollPosition are recorded here as well, so OnPaint knows
    // where the frame really stands on the screen.
    m_rcShownMiniature = mini;
    m_rcShownFrame = frame;
}

bool CPageNavigator::HitTestFrame(CPoint point) const
{
    if (m_pView == nullptr || !GetFrameRect().PtInRect(point))
        return false;
    return m_pView->HasScrollRange(false) || m_pView->HasScrollRange(true);
}

// ---- messages

void CPageNavigator::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (m_pView == nullptr)
    {
        dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
        m_bShownWhole = false;
        return;
    }
    ReadScrollInfo();
    UpdateVisibleFrame();
    // A scroll moves only the frame: outside where it was and where it is,
    // the window already shows what a whole paint would draw.
    const CRect mini = GetMiniatureRect();
    // The short way needs an earlier whole paint, a miniature in the same place and an update of
    // the entire client area. In other cases everything is filled and drawn below.
    if (m_bShownWhole && mini == m_rcShownMiniature && !mini.IsRectEmpty() && CRect(dc.m_ps.rcPaint) == client)
    {
        // Copied first because Paint overwrites m_rcShownFrame during the first pass.
        const CRect was = m_rcShownFrame;
        for (CRect area : {was, GetFrameRect()})
        {
            if (!area.IntersectRect(&area, &mini))
                continue;
            const int nSaved = dc.SaveDC();
            dc.IntersectClipRect(&area);
            Paint(&dc);
            dc.RestoreDC(nSaved);
        }
        return;
    }
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    Paint(&dc);
    m_bShownWhole = !GetMiniatureRect().IsRectEmpty() && m_pImage != nullptr;
}

BOOL CPageNavigator::OnEraseBkgnd(CDC*)
{
    // The views invalidate with erasing when the page changed.
    RenderMiniature();
    // TRUE reports the background as done; OnPaint fills the grey around the miniature itself.
    return TRUE;
}

void CPageNavigator::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    m_bShownWhole = false;
    // The old bitmap has the wrong size. If no new one can be made, the pointer stays null and
    // RenderMiniature blanks the window.
    m_pImage.reset();
    if (cx > 0 && cy > 0)
    {
        CClientDC dc(this);
        auto pImage = std::make_unique<CBitmapDC>();
        if (pImage->Create(&dc, cx, cy))
            m_pImage = std::move(pImage);
    }
    RenderPage();
}

void CPageNavigator::ShowCursor(UINT nID)
{
    m_hCursor = nID != 0 ? ProgramCursor(nID) : ::LoadCursor(nullptr, IDC_ARROW);
    ::SetCursor(m_hCursor);
}

LRESULT CPageNavigator::HitTestPoint(CPoint point)
{
    // Besides answering the test, this chooses m_hCursor for later, but leaves it to the callers
    // to put it on the screen.
    const bool bInside = GetMiniatureRect().PtInRect(point) != FALSE;
    m_hCursor = bInside && HitTestFrame(point) ? ProgramCursor(IDC_NAVIGATOR_HAND) : ::LoadCursor(nullptr, IDC_ARROW);
    return bInside ? HTCLIENT : HTTRANSPARENT;
}

LRESULT CPageNavigator::OnNcHitTest(CPoint point)
{
    ScreenToClient(&point);
    return HitTestPoint(point);
}

BOOL CPageNavigator::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(m_hCursor);
    return TRUE;
}

bool CPageNavigator::PassToParent(UINT message, UINT nFlags, CPoint point)
{
    // The window layer tells only framed windows of their hit test, so the
    // navigator asks its own for every mouse message.
    if (GetCapture() == this || HitTestPoint(point) != HTTRANSPARENT)
        return false;
    // True tells the caller that the message is dealt with, even when there is no parent to
    // receive it.
    CWnd* pParent = GetParent();
    if (pParent == nullptr)
        return true;
    ::SetCursor(m_hCursor);
    MapWindowPoints(pParent, &point, 1);
    // Each coordinate is packed into 16 bits, so -3 travels as 65533 and becomes -3 again when
    // read as a signed short.
    pParent->SendMessage(message, nFlags, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
    return true;
}

void CPageNavigator::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (GetCapture() == this || PassToParent(WM_LBUTTONDOWN, nFlags, point))
        return;
    if (m_pView == nullptr)
        return;
    // The drag starts from where the view is now.
    ReadScrollInfo();
    UpdateVisibleFrame();
    if (!HitTestFrame(point))
    {
        ::SetCursor(m_hCursor);
        return;
    }
    // With the capture, moves and the release arrive even when the pointer leaves the window. The
    // start point and start positions stay fixed for the whole drag, so rounding does not add up
    // from move to move.
    SetCapture();
    m_ptDragStart = point;
    m_nDragStartHorz = m_siHorz.nPos;
    m_nDragStartVert = m_siVert.nPos;
    ShowCursor(IDC_NAVIGATOR_GRAB);
}

void CPageNavigator::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The window takes no double clicks: the second press is a press; the
    // window beneath may take them.
    if (GetCapture() != this && PassToParent(WM_LBUTTONDBLCLK, nFlags, point))
        return;
    OnLButtonDown(nFlags, point);
}

void CPageNavigator::OnMouseMove(UINT nFlags, CPoint point)
{
    if (GetCapture() != this)
    {
        if (!PassToParent(WM_MOUSEMOVE, nFlags, point))
            ::SetCursor(m_hCursor);
        return;
    }
    if (m_nScale <= 0)
        return;
    // A step of 0 would divide by zero below.
    const int nStep = std::max(m_nStep, 1);
    auto position = [nStep](int nStart, int nDelta, const SCROLLINFO& si) {
        // Cuts the position to a whole step: start 32 plus 25 is 57, which with step 16 becomes
        // 48. The minimum is applied last, so it wins when the page is larger than the range.
        const int nPos = nStep * ((nStart + nDelta) / nStep);
        return std::max(std::min(nPos, si.nMax), si.nMin);
    };
    // Turns miniature pixels back into view pixels: 10 pixels at scale 50 are 200 in the view.
    const int dx = MulDiv(point.x - m_ptDragStart.x, 1000, m_nScale);
    const int dy = MulDiv(point.y - m_ptDragStart.y, 1000, m_nScale);
    SetScrollPosition(position(m_nDragStartHorz, dx, m_siHorz), position(m_nDragStartVert, dy, m_siVert));
}

void CPageNavigator::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (GetCapture() != this)
    {
        PassToParent(WM_LBUTTONUP, nFlags, point);
        return;
    }
    // The capture is given up first, so messages sent while the drag finishes no longer count as
    // dragging.
    ReleaseCapture();
    FinishDrag();
    if (::IsWindow(this))
    {
        HitTestPoint(point);
        ::SetCursor(m_hCursor);
    }
}

void CPageNavigator::FinishDrag()
{
    if (m_bCloseAfterDrag)
    {
        // Cleared before the close is sent, so it holds for one drag. The close may destroy this
        // window, hence the test before going on.
        m_bCloseAfterDrag = false;
        if (CWnd* pBox = GetParent())
            pBox->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        if (!::IsWindow(this))
            return;
    }
    COlvoView* pView = m_pView;
    if (pView == nullptr || pView->GetSafeHwnd() == nullptr)
        return;
    BeginWaitCursor();
    // A direction without a scroll range is left alone. The document then receives the position
    // the view reports, not the navigator's own copy.
    if (pView->HasScrollRange(false))
        pView->SetScrollPosition(false, m_siHorz.nPos, true);
    if (pView->HasScrollRange(true))
        pView->SetScrollPosition(true, m_siVert.nPos, true);
    if (COlvoDoc* pDoc = pView->GetDocument())
        pDoc->SetScrollPos(pView->GetScrollPosition());
    if (auto* pDiagram = dynamic_cast<CDiagramView*>(pView))
    {
        // The diagram view's shared background buffer is drawn anew before the view is asked to
        // paint.
        if (CBitmapDC* pBuffer = CDiagramDrawState::Get().pBackground.get())
            pDiagram->RenderPage(pBuffer, nullptr);
    }
    pView->Invalidate(FALSE);
    EndWaitCursor();
}
