/*
 * Keeps a bar at an edge of its frame and gives it room, borders and a drag handle. On
 * WM_SIZEPARENT, OnSizeParent settles a pending show or hide, asks the virtual layout methods for
 * a size, cuts that strip from the shared free rectangle and moves the window there.
 * CalcInsideRect sets the margins that OnNcCalcSize takes off the client, and EraseNonClient
 * paints into them, so the two have to agree. OnCreate enters the bar in its frame's list and
 * OnDestroy takes it out. The style word m_dwStyle steers layout and painting alike.
 */
#include "framework/win/ControlBar.h"

#include "framework/gdi/SysColor.h"
#include "framework/win/ComboBox.h"
#include "framework/win/DockBar.h"
#include "framework/win/DockContext.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/Keys.h"
#include "framework/win/PaintDc.h"
#include "framework/win/WndPrivate.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::CControlBar() = default;

CControlBar::~CControlBar()
{
    // The window goes first, since OnDestroy still uses m_pDockContext to end a drag.
    if (m_hWnd != nullptr)
        DestroyWindow();
    delete m_pDockContext;
    m_pDockContext = nullptr;
}

CFrameWnd* CControlBar::FrameOf(CWnd* pParentWnd)
{
    if (pParentWnd != nullptr && pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        return static_cast<CFrameWnd*>(pParentWnd);
    return nullptr;
}

void CControlBar::SetBarStyle(DWORD dwStyle)
{
    // An unchanged style returns early, so the hook and the frame recalculation run for real
    // changes only. The new style is stored before the hook runs, and the hook gets the old one as
    // an argument.
    if (m_dwStyle == dwStyle)
        return;
    const DWORD dwOld = m_dwStyle;
    m_dwStyle = dwStyle;
    OnBarStyleChange(dwOld, dwStyle);
    RecalcNonClient();
}

void CControlBar::RecalcNonClient()
{
    // Position, size and order stay as they are; SWP_FRAMECHANGED alone makes the platform ask for
    // the client area again, which leads to OnNcCalcSize. Before the window exists there is
    // nothing to ask for.
    if (m_hWnd != nullptr)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CControlBar::OnBarStyleChange(DWORD, DWORD) {}

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom)
{
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
    RecalcNonClient();
}

CFrameWnd* CControlBar::GetDockingFrame() const
{
    // The parent chain is tried first, as it changes when the bar moves to another frame;
    // m_pDockSite is the fallback when no frame is found there.
    CFrameWnd* pFrame = GetParentFrame();
    return pFrame != nullptr ? pFrame : m_pDockSite;
}

BOOL CControlBar::IsFloating() const
{
    // A dock bar carries the floating flag itself; another bar floats when the dock bar holding it
    // does, and a bar without a dock bar never counts as floating.
    if (IsDockBar())
        return static_cast<const CDockBar*>(this)->m_bFloating;
    return m_pDockBar != nullptr && m_pDockBar->m_bFloating;
}

BOOL CControlBar::IsHorz() const
{
    return (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
}

BOOL CControlBar::IsVisible() const
{
    // Pending requests outrank the window's present state: a bar still on screen with delayHide
    // set already answers FALSE.
    if (m_nStateFlags & delayHide)
        return FALSE;
    if ((m_nStateFlags & delayShow) || (GetStyle() & WS_VISIBLE))
        return TRUE;
    return FALSE;
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // A bare bar is only as long as it is asked to be.
    return CSize(bStretch && bHorz ? 32767 : 0, bStretch && !bHorz ? 32767 : 0);
}

CSize CControlBar::CalcDynamicLayout(int, DWORD dwMode)
{
    // The length is ignored and only two flags count here; bars that wrap their contents override
    // this.
    return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    // With the default margins, no border bits and a gripper, a horizontal 200 by 30 bar keeps
    // left 6 + 2 + 3 + 2 = 13, top 2, right 194 and bottom 28. Standing up as 30 by 200 it keeps
    // left 2, top 13, right 28 and bottom 194. The border bits name real edges and do not turn
    // with the bar.
    const DWORD dwStyle = m_dwStyle;
    if (dwStyle & CBRS_BORDER_LEFT)
        rect.left += 2 * AFX_CX_BORDER;
    if (dwStyle & CBRS_BORDER_TOP)
        rect.top += 2 * AFX_CY_BORDER;
    if (dwStyle & CBRS_BORDER_RIGHT)
        rect.right -= 2 * AFX_CX_BORDER;
    if (dwStyle & CBRS_BORDER_BOTTOM)
        rect.bottom -= 2 * AFX_CY_BORDER;
    // Both bits are masked but only CBRS_GRIPPER may remain, so a floating bar reserves no gripper
    // room. DrawGripper makes the same test and has to stay in step.
    const bool bGripper = (dwStyle & (CBRS_GRIPPER | CBRS_FLOATING)) == CBRS_GRIPPER;
    if (bHorz)
    {
        rect.left += m_cxLeftBorder;
        rect.top += m_cyTopBorder;
        rect.right -= m_cxRightBorder;
        rect.bottom -= m_cyBottomBorder;
        if (bGripper)
            rect.left += AFX_CX_BORDER_GRIPPER + AFX_CX_GRIPPER + AFX_CX_BORDER_GRIPPER;
    }
    else
    {
        // A vertical bar turns its margins with it.
        rect.left += m_cyTopBorder;
        rect.top += m_cxLeftBorder;
        rect.right -= m_cyBottomBorder;
        rect.bottom -= m_cxRightBorder;
        if (bGripper)
            rect.top += AFX_CY_BORDER_GRIPPER + AFX_CY_GRIPPER + AFX_CY_BORDER_GRIPPER;
    }
}

void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle;
    // Without a context the mouse handlers fall through to CWnd, which is how zero ends dragging.
    if (dwDockStyle == 0)
    {
        delete m_pDockContext;
        m_pDockContext = nullptr;
        return;
    }
    if (m_pDockContext == nullptr)
        m_pDockContext = new CDockContext(this);
    // A frame already found by OnCreate is kept; this looks it up for a bar that has none yet.
    if (m_pDockSite == nullptr)
        m_pDockSite = FrameOf(GetParent());
}

void CControlBar::DelayShow(BOOL bShow)
{
    // The latest request replaces an earlier one. Asking for the state the window already has sets
    // no flag, so hide followed by show on a visible bar leaves nothing to do.
    m_nStateFlags &= ~(delayHide | delayShow);
    const bool bVisible = (GetStyle() & WS_VISIBLE) != 0;
    if (bShow && !bVisible)
        m_nStateFlags |= delayShow;
    else if (!bShow && bVisible)
        m_nStateFlags |= delayHide;
}

DWORD CControlBar::RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout)
{
    // Bar style and window visibility travel in one word. This works because the CBRS_ bits do not
    // overlap WS_VISIBLE.
    DWORD dwStyle = (m_dwStyle & ~WS_VISIBLE) | (GetStyle() & WS_VISIBLE);
    if (m_nStateFlags & (delayHide | delayShow))
    {
        const bool bShow = (m_nStateFlags & delayShow) != 0;
        // A query only looks at what the layout would be.
        if (lpLayout == nullptr || lpLayout->hDWP != nullptr)
        {
            // The flags are cleared before ShowWindow, so handlers it sets off find no request
            // pending. SW_SHOWNA shows the bar without activating it.
            m_nStateFlags &= ~(delayHide | delayShow);
            ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
        }
        // A query gets the answer as if the change were made, while the flags stay set for the
        // real layout.
        dwStyle = bShow ? (dwStyle | WS_VISIBLE) : (dwStyle & ~WS_VISIBLE);
    }
    return dwStyle;
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    const DWORD dwStyle = RecalcDelayShow(lpLayout);
    // A hidden or unaligned bar leaves the free rectangle as it was. This test has to follow
    // RecalcDelayShow, or a bar waiting to be shown would get no room.
    if (!(dwStyle & WS_VISIBLE) || (dwStyle & CBRS_ALIGN_ANY) == 0)
        return 0;
    CRect rect(lpLayout->rect);
    const CSize sizeAvail = rect.Size();
    DWORD dwMode = lpLayout->bStretch ? LM_STRETCH : 0;
    if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && (m_dwStyle & CBRS_FLOATING))
        dwMode |= LM_HORZ | LM_MRUWIDTH;
    else if (dwStyle & CBRS_ORIENT_HORZ)
        dwMode |= LM_HORZ | LM_HORZDOCK;
    else
        dwMode |= LM_VERTDOCK;
    // The length -1 means none is given. The base layout answers 32767 for a stretched side, so
    // the clamps below cut the size to the room still free.
    CSize size = CalcDynamicLayout(-1, dwMode);
    size.cx = std::min(size.cx, sizeAvail.cx);
    size.cy = std::min(size.cy, sizeAvail.cy);
    if (dwStyle & CBRS_ORIENT_HORZ)
    {
        // Horizontal bars stack, so heights add up while the width is that of the widest. With 800
        // by 600 free, a top bar 26 high gets 0 to 26 and leaves top at 26; a bottom bar gets 574
        // to 600 and leaves bottom at 574.
        lpLayout->sizeTotal.cy += size.cy;
        lpLayout->sizeTotal.cx = std::max(lpLayout->sizeTotal.cx, size.cx);
        if (dwStyle & CBRS_ALIGN_TOP)
        {
            lpLayout->rect.top += size.cy;
        }
        else
        {
            // The bar's own rectangle starts at the far edge less its height; the lines after the
            // branches then set right and bottom from the size.
            rect.top = rect.bottom - size.cy;
            lpLayout->rect.bottom -= size.cy;
        }
    }
    else
    {
        // The same with the axes exchanged: widths add up and the tallest bar sets the height.
        lpLayout->sizeTotal.cx += size.cx;
        lpLayout->sizeTotal.cy = std::max(lpLayout->sizeTotal.cy, size.cy);
        if (dwStyle & CBRS_ALIGN_LEFT)
        {
            lpLayout->rect.left += size.cx;
        }
        else
        {
            rect.left = rect.right - size.cx;
            lpLayout->rect.right -= size.cx;
        }
    }
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    AfxRepositionWindow(lpLayout, this, &rect);
    return 0;
}

void CControlBar::OnIdleUpdateCmdUI(BOOL bDisableIfNoHndler)
{
    // A bar waiting to be shown is updated too, so it appears right.
    if (!(GetStyle() & WS_VISIBLE) && !(m_nStateFlags & delayShow))
        return;
    CWnd* pOwner = GetOwner();
    // An owner that is a frame is the target; for any other owner the bar's parent frame stands
    // in.
    CFrameWnd* pTarget = pOwner != nullptr && pOwner->IsKindOf(RUNTIME_CLASS(CFrameWnd))
                             ? static_cast<CFrameWnd*>(pOwner)
                             : GetParentFrame();
    if (pTarget != nullptr)
        OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
}

BOOL CControlBar::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN)
    {
        // The box is the bar's own child the key came to, or its parent.
        for (CWnd* pWnd = pMsg->hwnd; pWnd != nullptr && pWnd != this; pWnd = pWnd->GetParent())
        {
            // Climbs from the window with the key to the bar's direct child, so Enter in an edit
            // field inside a combo box reaches the box.
            if (pWnd->GetParent() != this)
                continue;
            if (auto* pCombo = dynamic_cast<CComboBox*>(pWnd))
            {
                pCombo->SendMessage(CB_GETDROPPEDSTATE);
                // The key is used up here; a direct child that is no combo box leaves it to the
                // base class.
                return TRUE;
            }
            break;
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    // These two messages are handled ahead of the message map, so subclasses change them through
    // the virtual handlers.
    case WM_SIZEPARENT:
        return OnSizeParent(wParam, lParam);
    case WM_IDLEUPDATECMDUI:
        OnIdleUpdateCmdUI(static_cast<BOOL>(wParam));
        return 0;
    default:
        break;
    }
    LRESULT lResult = 0;
    if (OnWndMsg(message, wParam, lParam, &lResult))
        return lResult;
    // What the bar's own controls tell it goes on to the bar's owner.
    if (message == WM_COMMAND || message == WM_NOTIFY)
    {
        CWnd* pOwner = GetOwner();
        // An owner equal to the bar itself is passed over, as sending to it would come straight
        // back here without end.
        if (pOwner != nullptr && pOwner != this && AfxIsLiveWindow(pOwner))
            return pOwner->SendMessage(message, wParam, lParam);
    }
    return DefWindowProc(message, wParam, lParam);
}

int CControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (CFrameWnd* pFrame = FrameOf(GetParent()))
    {
        m_pDockSite = pFrame;
        pFrame->AddControlBar(this);
        // Commands and updates go to the frame also while the bar floats.
        if (GetOwner() == GetParent())
            SetOwner(pFrame);
    }
    return 0;
}

void CControlBar::OnDestroy()
{
    // The drag ends first, while the bar is still known to its frame and dock bar. Each of those
    // is called only if still live, as it may be destroyed before the bar.
    if (m_pDockContext != nullptr)
        m_pDockContext->EndDrag(FALSE);
    if (m_pDockSite != nullptr && AfxIsLiveWindow(m_pDockSite))
        m_pDockSite->RemoveControlBar(this);
    if (m_pDockBar != nullptr && AfxIsLiveWindow(m_pDockBar))
        m_pDockBar->RemoveControlBar(this, -1, FALSE);
    m_pDockBar = nullptr;
    CWnd::OnDestroy();
}

void CControlBar::PostNcDestroy()
{
    // Deletion waits for this last message, because the object is still in use until then; nothing
    // may touch members afterwards.
    if (m_bAutoDelete)
        delete this;
}

void CControlBar::OnPaint()
{
    CPaintDC dc(this);
    DoPaint(&dc);
}

BOOL CControlBar::OnEraseBkgnd(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

void CControlBar::DoPaint(CDC*) {}

void CControlBar::DrawBorders(CDC* pDC, CRect& rect)
{
    // Only the local copy loses its border bits, so a floating bar returns below with the
    // rectangle unchanged.
    DWORD dwStyle = m_dwStyle;
    if (dwStyle & CBRS_FLOATING)
        dwStyle &= ~CBRS_BORDER_ANY;
    if (!(dwStyle & CBRS_BORDER_ANY))
        return;
    const COLORREF clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF clrHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const int cx = rect.Width();
    const int cy = rect.Height();
    // An etched line: shadow outside, highlight inside.
    if (dwStyle & CBRS_BORDER_TOP)
    {
        pDC->FillSolidRect(rect.left, rect.top, cx, 1, clrShadow);
        pDC->FillSolidRect(rect.left, rect.top + 1, cx, 1, clrHilite);
    }
    if (dwStyle & CBRS_BORDER_BOTTOM)
    {
        pDC->FillSolidRect(rect.left, rect.bottom - 2, cx, 1, clrShadow);
        pDC->FillSolidRect(rect.left, rect.bottom - 1, cx, 1, clrHilite);
    }
    if (dwStyle & CBRS_BORDER_LEFT)
    {
        pDC->FillSolidRect(rect.left, rect.top, 1, cy, clrShadow);
        pDC->FillSolidRect(rect.left + 1, rect.top, 1, cy, clrHilite);
    }
    if (dwStyle & CBRS_BORDER_RIGHT)
    {
        pDC->FillSolidRect(rect.right - 2, rect.top, 1, cy, clrShadow);
        pDC->FillSolidRect(rect.right - 1, rect.top, 1, cy, clrHilite);
    }
    // The caller's rectangle shrinks by the two pixels of each line drawn, so that DrawGripper
    // places itself inside the borders.
    if (dwStyle & CBRS_BORDER_LEFT)
        rect.left += 2 * AFX_CX_BORDER;
    if (dwStyle & CBRS_BORDER_TOP)
        rect.top += 2 * AFX_CY_BORDER;
    if (dwStyle & CBRS_BORDER_RIGHT)
        rect.right -= 2 * AFX_CX_BORDER;
    if (dwStyle & CBRS_BORDER_BOTTOM)
        rect.bottom -= 2 * AFX_CY_BORDER;
}

void CControlBar::DrawGripper(CDC* pDC, const CRect& rect)
{
    if ((m_dwStyle & (CBRS_GRIPPER | CBRS_FLOATING)) != CBRS_GRIPPER)
        return;
    const COLORREF clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF clrHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    // The gripper starts 2 pixels in and is 3 thick, filling the 7 pixels CalcInsideRect reserves
    // with 2 left over. When the bar is vertical, the top and bottom margins apply at its left and
    // right.
    if (m_dwStyle & CBRS_ORIENT_HORZ)
        pDC->Draw3dRect(rect.left + AFX_CX_BORDER_GRIPPER, rect.top + m_cyTopBorder, AFX_CX_GRIPPER,
                        rect.Height() - m_cyTopBorder - m_cyBottomBorder, clrHilite, clrShadow);
    else
        pDC->Draw3dRect(rect.left + m_cyTopBorder, rect.top + AFX_CY_BORDER_GRIPPER,
                        rect.Width() - m_cyTopBorder - m_cyBottomBorder, AFX_CY_GRIPPER, clrHilite, clrShadow);
}

CRect CControlBar::FillNonClient(CDC* pDC)
{
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    // Where the client area starts within the window.
    CPoint origin(0, 0);
    ClientToScreen(&origin);
    // Must come before rectWindow is moved to zero, as it needs the screen position. A window at
    // (100, 50) whose client starts at (113, 52) gives the origin (13, 2).
    origin.Offset(-rectWindow.left, -rectWindow.top);
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    CRect rectClient;
    GetClientRect(&rectClient);
    rectClient.OffsetRect(origin);
    // The client is clipped out of the DC, which keeps the fill, and the borders and gripper drawn
    // after it, off the bar's contents.
    pDC->ExcludeClipRect(&rectClient);
    pDC->FillSolidRect(&rectWindow, ::GetSysColor(COLOR_BTNFACE));
    return rectWindow;
}

void CControlBar::EraseNonClient()
{
    CWindowDC dc(this);
    CRect rectWindow = FillNonClient(&dc);
    DrawBorders(&dc, rectWindow);
    DrawGripper(&dc, rectWindow);
}

void CControlBar::CalcClientRect(CRect& rect) const
{
    CalcInsideRect(rect, IsHorz());
}

void CControlBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    CRect rect(lpncsp->rgrc[0]);
    CalcClientRect(rect);
    // A window smaller than its margins would turn the rectangle inside out. At 10 wide with side
    // margins of 6, left is 6 and right 4, so right is raised to 6 and the width is zero.
    rect.right = std::max(rect.left, rect.right);
    rect.bottom = std::max(rect.top, rect.bottom);
    lpncsp->rgrc[0] = rect;
}

void CControlBar::OnNcPaint()
{
    EraseNonClient();
}

LRESULT CControlBar::OnNcHitTest(CPoint)
{
    return HTCLIENT;
}

void CControlBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_pDockContext != nullptr)
    {
        // StartDrag gets screen coordinates, and the base class does not see the press.
        ClientToScreen(&point);
        m_pDockContext->StartDrag(point);
        return;
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CControlBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_pDockContext != nullptr)
    {
        m_pDockContext->ToggleDocking();
        return;
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}

void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, CWnd* pWnd, LPCRECT lpRect)
{
    // A null hDWP marks a query, so nothing moves. The handle serves only as this mark; the move
    // below is made at once.
    if (lpLayout == nullptr || lpLayout->hDWP == nullptr || pWnd == nullptr || lpRect == nullptr)
        return;
    CRect rectOld;
    pWnd->GetWindowRect(&rectOld);
    // The old position is brought into the parent's client coordinates to compare with lpRect; an
    // equal rectangle skips the move.
    if (CWnd* pParent = pWnd->GetParent())
        pParent->ScreenToClient(&rectOld);
    if (rectOld == CRect(*lpRect))
        return;
    pWnd->SetWindowPos(nullptr, lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                       SWP_NOACTIVATE | SWP_NOZORDER);
}
