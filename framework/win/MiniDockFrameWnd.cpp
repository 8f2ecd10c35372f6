/*
 * Implements the small tool window that holds floating control bars and draws its own border,
 * caption and close box. Create makes the window with an inner dock bar, and RecalcLayout fits the
 * frame around whatever that dock bar holds. OnNcHitTest sorts the pointer into caption, close box
 * or edge, and the button handlers act on that code: the caption drags or docks the bar, while an
 * edge starts a sizing loop run by the mouse handlers. Sizing works through the bar, which is laid
 * out for a new length before the frame follows. Closing hides the bars and keeps the frame while
 * it still holds some.
 */
#include "framework/win/MiniDockFrameWnd.h"

#include "framework/gdi/SysColor.h"
#include "framework/win/DockContext.h"
#include "framework/win/PaintDc.h"
#include "framework/win/WndPrivate.h"

IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CFrameWnd)

namespace
{
// Pixel sizes shared by layout, painting, hit testing and sizing. OnNcCalcSize removes the same
// amounts that RecalcLayout adds, so both must use these constants or the bars no longer fit the
// client area.
constexpr int kCaption = 16;
constexpr int kBorder = 3;
} // namespace

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}

CMiniDockFrameWnd::~CMiniDockFrameWnd() = default;

int CMiniDockFrameWnd::CaptionHeight()
{
    return kCaption;
}

int CMiniDockFrameWnd::BorderWidth()
{
    return kBorder;
}

QWidget* CMiniDockFrameWnd::CreateWidget(QWidget* pParentWidget)
{
    // A plain window we paint ourselves, caption included.
    return CWnd::CreateWidget(pParentWidget);
}

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    m_bAutoMenuEnable = FALSE;
    const DWORD dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | MFS_MOVEFRAME | MFS_4THICKFRAME |
                          MFS_SYNCACTIVE | MFS_BLOCKSYSMENU | FWS_SNAPTOBARS;
    // The empty rectangle is enough here, since RecalcLayout sets the size once there are bars.
    if (!CWnd::CreateEx(WS_EX_TOOLWINDOW, "AfxMiniDockFrame", nullptr, dwStyle, CRect(0, 0, 0, 0), pParent, 0))
        return FALSE;
    // Without the frameless flag the system would add its own caption around the painted one. Qt
    // hides a widget when its flags change, so this has to come before the frame is shown.
    if (QWidget* pWidget = GetWidget())
        pWidget->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    if (!m_wndDockBar.Create(this, WS_CHILD | WS_VISIBLE | dwBarStyle, AFX_IDW_DOCKBAR_FLOAT))
        return FALSE;
    m_wndDockBar.m_bFloating = TRUE;
    // What the floating bars send goes on to the frame they belong to.
    if (pParent != nullptr)
        m_wndDockBar.SetOwner(pParent);
    // The cast is valid just for a frame window, hence the class check; with another parent the
    // dock site is left as it was.
    if (pParent != nullptr && pParent->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        m_wndDockBar.m_pDockSite = static_cast<CFrameWnd*>(pParent);
    return TRUE;
}

CControlBar* CMiniDockFrameWnd::GetDraggedBar() const
{
    // The caption drags the bar when the frame holds just one that docks.
    if (m_wndDockBar.GetDockedVisibleCount() != 1)
        return nullptr;
    // The array can hold empty slots and hidden bars, so the one visible bar has to be searched
    // for.
    for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
    {
        CControlBar* pBar = m_wndDockBar.GetDockedControlBar(i);
        // A bar without a dock context cannot be dragged, and null makes the caption act as an
        // ordinary one.
        if (pBar != nullptr && pBar->IsVisible())
            return pBar->m_pDockContext != nullptr ? pBar : nullptr;
    }
    return nullptr;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL)
{
    // The flag stops a nested call, for instance from a size change that SetWindowPos causes
    // below.
    if (m_bInRecalcLayout || m_hWnd == nullptr)
        return;
    m_bInRecalcLayout = TRUE;
    // The caption shows the title of the bar it holds.
    for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
    {
        CControlBar* pBar = m_wndDockBar.GetDockedControlBar(i);
        if (pBar == nullptr || !pBar->IsVisible())
            continue;
        CString title;
        CString current;
        pBar->GetWindowText(title);
        GetWindowText(current);
        // Setting the title just on a change avoids repainting the caption at each layout.
        // RDW_FRAME is needed because the title is drawn in the non-client area.
        if (title != current)
        {
            SetWindowText(title);
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
        }
        // The first visible bar gives the title; later ones are not looked at.
        break;
    }
    // The frame takes the size of its bars.
    CRect rect(0, 0, 32767, 32767);
    // The query pass moves nothing and brings back in rect the space the bars want. A bar of 100
    // by 26 makes a frame of 106 by 48: 3 on each side, and 16 more in height for the caption.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &rect, &rect, FALSE);
    const int cx = rect.Width() + 2 * kBorder;
    const int cy = rect.Height() + 2 * kBorder + kCaption;
    SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client;
    GetClientRect(&client);
    // The second pass places the bars, and needs the client area as it is after the resize.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposDefault, nullptr, &client, FALSE);
    m_bInRecalcLayout = FALSE;
}

// The result is relative to the window's top left corner, as painting and hit testing expect. For
// a window 106 wide, right is 103 and the box is (89, 5, 101, 17), 12 pixels square.
CRect CMiniDockFrameWnd::GetCloseRect() const
{
    CRect rect;
    GetWindowRect(&rect);
    const int right = rect.Width() - kBorder;
    return CRect(right - kCaption + 2, kBorder + 2, right - 2, kBorder + kCaption - 2);
}

void CMiniDockFrameWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    // On entry this is the window's rectangle and on return the client area's: 106 by 48 becomes
    // 100 by 26.
    RECT& r = lpncsp->rgrc[0];
    r.left += kBorder;
    r.right -= kBorder;
    r.top += kBorder + kCaption;
    r.bottom -= kBorder;
}

void CMiniDockFrameWnd::OnNcPaint()
{
    CWindowDC dc(this);
    CRect rect;
    GetWindowRect(&rect);
    // A window DC has its origin at the window's corner, so the screen rectangle is moved to zero.
    rect.OffsetRect(-rect.left, -rect.top);
    CRect inner(kBorder, kBorder + kCaption, rect.right - kBorder, rect.bottom - kBorder);
    // Keeps the fill that follows off the client area, where the bars are.
    dc.ExcludeClipRect(&inner);
    dc.FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    dc.Draw3dRect(&rect, ::GetSysColor(COLOR_3DLIGHT), ::GetSysColor(COLOR_3DDKSHADOW));
    CRect edge(rect);
    edge.DeflateRect(1, 1);
    dc.Draw3dRect(&edge, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    // The caption strip: the title and the close box.
    CRect caption(kBorder, kBorder, rect.right - kBorder, kBorder + kCaption - 1);
    dc.FillSolidRect(&caption, ::GetSysColor(COLOR_HIGHLIGHT));
    CString title;
    GetWindowText(title);
    CFont* pOldFont = static_cast<CFont*>(dc.SelectStockObject(DEFAULT_GUI_FONT));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
    CRect text(caption);
    text.left += 3;
    // The title ends two pixels before the close box, and a longer one is cut with an ellipsis.
    text.right = GetCloseRect().left - 2;
    dc.DrawText(title, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (pOldFont != nullptr)
        dc.SelectObject(pOldFont);
    CRect box = GetCloseRect();
    dc.FillSolidRect(&box, ::GetSysColor(COLOR_BTNFACE));
    if (m_bClosePressed)
        dc.Draw3dRect(&box, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    else
        dc.Draw3dRect(&box, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_3DDKSHADOW));
    // The cross of the close box.
    const COLORREF clrCross = ::GetSysColor(COLOR_BTNTEXT);
    // The cross moves one pixel down and right while the box is pressed in.
    const int off = m_bClosePressed ? 1 : 0;
    const int n = std::min(box.Width(), box.Height()) - 6;
    // Draws both strokes row by row, one running right and the other left. A box of 12 gives n = 6
    // rows, with dashes starting at offsets 3 and 8 in the first row and 8 and 3 in the last.
    for (int i = 0; i < n; ++i)
    {
        dc.FillSolidRect(box.left + 3 + off + i, box.top + 3 + off + i, 2, 1, clrCross);
        dc.FillSolidRect(box.left + 3 + off + n - 1 - i, box.top + 3 + off + i, 2, 1, clrCross);
    }
}

LRESULT CMiniDockFrameWnd::OnNcHitTest(CPoint point)
{
    const auto hit = static_cast<int>(CFrameWnd::OnNcHitTest(point));
    CRect rect;
    GetWindowRect(&rect);
    // The hit-test point is in screen coordinates, while GetCloseRect counts from the window's
    // corner.
    const CPoint pt(point.x - rect.left, point.y - rect.top);
    if (hit == HTCAPTION && GetCloseRect().PtInRect(pt))
        return HTCLOSE;
    if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)
    {
        // Only a bar that changes shape with its width can be sized.
        CControlBar* pBar = nullptr;
        for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize() && pBar == nullptr; ++i)
            pBar = m_wndDockBar.GetDockedControlBar(i);
        // HTBORDER is outside the range that OnNcLButtonDown takes for sizing, so such a frame
        // keeps its size.
        if (pBar == nullptr || !(pBar->m_dwStyle & CBRS_SIZE_DYNAMIC))
            return HTBORDER;
        // Four sides only: a corner sizes along the side it lies on.
        switch (hit)
        {
        // At the top left, x = 1 lies on the side border and gives HTLEFT, while x = 10 gives
        // HTTOP. StartSizing therefore gets no corner codes from this test.
        case HTTOPLEFT:
        case HTBOTTOMLEFT:
            return pt.x < kBorder ? HTLEFT : (hit == HTTOPLEFT ? HTTOP : HTBOTTOM);
        case HTTOPRIGHT:
        case HTBOTTOMRIGHT:
            return pt.x >= rect.Width() - kBorder ? HTRIGHT : (hit == HTTOPRIGHT ? HTTOP : HTBOTTOM);
        default:
            return hit;
        }
    }
    return hit;
}

void CMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    if (nHitTest == HTCAPTION)
    {
        // Dragging the caption is dragging the bar, so it can dock again.
        if (CControlBar* pBar = GetDraggedBar())
        {
            pBar->m_pDockContext->StartDrag(point);
            // Returning here keeps the base class from also handling the press as a move of the
            // frame.
            return;
        }
    }
    else if (nHitTest == HTCLOSE)
    {
        m_bClosePressed = TRUE;
        // RDW_UPDATENOW shows the pressed look at once, before the base class handles the click.
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    }
    else if (nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT)
    {
        StartSizing(static_cast<int>(nHitTest), point);
        return;
    }
    CFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void CMiniDockFrameWnd::OnNcLButtonUp(UINT nHitTest, CPoint point)
{
    // A release on any non-client part lifts the close box, not just one over the box itself.
    if (m_bClosePressed)
    {
        m_bClosePressed = FALSE;
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    }
    CFrameWnd::OnNcLButtonUp(nHitTest, point);
}

void CMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    if (nHitTest == HTCAPTION)
    {
        if (CControlBar* pBar = GetDraggedBar())
        {
            pBar->m_pDockContext->ToggleDocking();
            return;
        }
    }
    CFrameWnd::OnNcLButtonDblClk(nHitTest, point);
}

// Records the pointer and the frame as they are at the press. OnMouseMove measures from these
// fixed values and does not update m_ptSizeLast, so rounding by the bar does not add up from move
// to move.
void CMiniDockFrameWnd::StartSizing(int nHitTest, CPoint point)
{
    m_nSizeHit = nHitTest;
    m_ptSizeLast = point;
    GetWindowRect(&m_rectSizeStart);
    m_bSizing = TRUE;
    SetCapture();
}

void CMiniDockFrameWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bSizing)
    {
        CFrameWnd::OnMouseMove(nFlags, point);
        return;
    }
    // The start point came from a non-client message in screen coordinates, so this one is
    // converted to match.
    ClientToScreen(&point);
    CControlBar* pBar = nullptr;
    for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize() && pBar == nullptr; ++i)
        pBar = m_wndDockBar.GetDockedControlBar(i);
    if (pBar == nullptr)
        return;
    // The bar is laid out again for the length the pointer asks for; the
    // frame then takes the bar's size.
    const int dx = point.x - m_ptSizeLast.x;
    const int dy = point.y - m_ptSizeLast.y;
    const bool bHorzEdge = m_nSizeHit == HTLEFT || m_nSizeHit == HTRIGHT;
    int nLength = 0;
    DWORD dwMode = LM_HORZ | LM_COMMIT;
    const int cxFrame = 2 * kBorder;
    const int cyFrame = 2 * kBorder + kCaption;
    if (bHorzEdge)
    {
        // Moving the left edge outward gives a negative dx, which is turned round to widen the
        // bar: a frame 206 wide with dx = -20 asks for 206 - 6 + 20 = 220.
        nLength = m_rectSizeStart.Width() - cxFrame + (m_nSizeHit == HTLEFT ? -dx : dx);
    }
    else
    {
        nLength = m_rectSizeStart.Height() - cyFrame + (m_nSizeHit == HTTOP ? -dy : dy);
        // Tells the bar that the length is a height, not a width.
        dwMode |= LM_LENGTHY;
    }
    // The bar may settle on another size than the one asked for, so the frame is read again after
    // the layout.
    pBar->CalcDynamicLayout(std::max(0, nLength), dwMode);
    RecalcLayout();
    // The edge held by the pointer stays under it.
    CRect rect;
    GetWindowRect(&rect);
    int x = m_rectSizeStart.left;
    int y = m_rectSizeStart.top;
    // Keeps the right edge fixed: with a starting right of 300 and a new width of 120, x becomes
    // 180.
    if (m_nSizeHit == HTLEFT)
        x = m_rectSizeStart.right - rect.Width();
    if (m_nSizeHit == HTTOP)
        y = m_rectSizeStart.bottom - rect.Height();
    if (x != rect.left || y != rect.top)
        SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMiniDockFrameWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bSizing)
    {
        // Cleared before the capture is released, so a capture message that follows finds sizing
        // already over.
        m_bSizing = FALSE;
        ReleaseCapture();
        return;
    }
    CFrameWnd::OnLButtonUp(nFlags, point);
}

void CMiniDockFrameWnd::OnCaptureChanged(CWnd* pWnd)
{
    // Losing the capture in another way, such as to another window, must end sizing too, or later
    // moves would go on resizing.
    m_bSizing = FALSE;
    CFrameWnd::OnCaptureChanged(pWnd);
}

void CMiniDockFrameWnd::OnClose()
{
    // Closing hides the bars; the frame stays for them.
    for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
    {
        if (CControlBar* pBar = m_wndDockBar.GetDockedControlBar(i))
        {
            // The dock site can be gone before its bar; the bar is then hidden directly.
            if (pBar->m_pDockSite != nullptr && AfxIsLiveWindow(pBar->m_pDockSite))
                pBar->m_pDockSite->ShowControlBar(pBar, FALSE, FALSE);
            else
                pBar->ShowWindow(SW_HIDE);
        }
    }
    if (m_wndDockBar.GetDockedCount() == 0)
        DestroyWindow();
    else
        ShowWindow(SW_HIDE);
}

void CMiniDockFrameWnd::PostNcDestroy()
{
    // The object frees itself with its window, so it must be created with new and not be used
    // after DestroyWindow.
    delete this;
}
