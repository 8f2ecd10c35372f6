#include "foundation/window/BaseFrame.h"

#include "framework/win/Cursor.h"
#include "framework/win/Keys.h"
#include "framework/win/SystemMetrics.h"

#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <vector>

IMPLEMENT_DYNCREATE(CBaseFrame, CMDIChildWnd)

namespace
{

bool g_bMDIActivating = false;

// One drag at a time, shared by every base frame.
struct CFrameDrag
{
    int nHitTest = 0;   // what the press hit; 0 when no drag runs
    CPoint ptPress;     // screen point of the press, then of the release
    CRect rcStart;      // the window at the press, in the MDI client
    CRect rcRightPress; // the window before an activation by the right button
};

CFrameDrag g_drag;

LPARAM PackScreenPoint(POINT pt)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(pt.x)), static_cast<WORD>(static_cast<SHORT>(pt.y)));
}

} // namespace

bool IsMDIActivationInProgress()
{
    return g_bMDIActivating;
}

CBaseFrame::CBaseFrame() = default;

CBaseFrame::~CBaseFrame() = default;

IBaseFrameHost* CBaseFrame::GetFrameHost() const
{
    return dynamic_cast<IBaseFrameHost*>(GetMDIFrame());
}

void CBaseFrame::EnableSiblings(BOOL bEnable, BOOL bInvertMinimized)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame == nullptr)
        return;
    for (CMDIChildWnd* pChild : pFrame->MDIGetChildren())
    {
        if (pChild == this)
            continue;
        const BOOL bState = bInvertMinimized && pChild->IsIconic() ? !bEnable : bEnable;
        pChild->EnableWindow(bState);
    }
}

void CBaseFrame::ActivateChild()
{
    EnableWindow(TRUE);
    MDIActivate();
    if (::IsWindow(this))
        EnableSiblings(FALSE, FALSE);
}

BOOL CBaseFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CMDIChildWnd::PreCreateWindow(cs))
        return FALSE;
    BOOL bMaximized = FALSE;
    CMDIFrameWnd* pFrame = GetMDIFrame();
    const CMDIChildWnd* pActive = pFrame != nullptr ? pFrame->MDIGetActive(&bMaximized) : nullptr;
    if (pActive == nullptr || bMaximized)
        cs.style |= WS_MAXIMIZE;
    cs.style |= WS_VISIBLE;
    return TRUE;
}

void CBaseFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
{
    const bool bWas = g_bMDIActivating;
    g_bMDIActivating = true;
    CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    g_bMDIActivating = bWas;
    if (!::IsWindow(this))
        return;
    m_bActive = bActivate != FALSE;
    // However it was activated (the Window menu, a new document), the
    // active frame is the enabled one.
    EnableWindow(bActivate);
}

void CBaseFrame::OnDestroy()
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (m_bActive && pFrame != nullptr && ::IsWindow(pFrame))
    {
        // The frame the window layer activates next, if any; the children
        // listed are those not going.
        const std::vector<CMDIChildWnd*> others = pFrame->MDIGetChildren();
        CWnd* pNext = others.empty() ? nullptr : others.front();
        SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(pNext));
    }
    m_bActive = false;
    CMDIChildWnd::OnDestroy();
}

// ---- system commands

void CBaseFrame::OnSysCommand(UINT nID, LPARAM lParam)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    const bool bWasActive = pFrame != nullptr && pFrame->MDIGetActive() == this;
    switch (nID)
    {
    case SC_MINIMIZE:
    case SC_MAXIMIZE:
    case SC_CLOSE:
    case SC_RESTORE:
        EnableSiblings(TRUE, FALSE);
        EnableWindow(TRUE);
        break;
    case SC_NEXTWINDOW:
        EnableSiblings(TRUE, FALSE);
        break;
    default:
        break;
    }
    CMDIChildWnd::OnSysCommand(nID, lParam);
    if (!::IsWindow(this) || pFrame == nullptr || !::IsWindow(pFrame))
        return;
    if (nID == SC_MINIMIZE && bWasActive)
    {
        pFrame->MDINext();
        BOOL bMaximized = FALSE;
        CMDIChildWnd* pNext = pFrame->MDIGetActive(&bMaximized);
        if (pNext != nullptr && pNext != this)
        {
            if (bMaximized)
                pFrame->MDIRestore(pNext);
            // The next frame becomes the one enabled frame.
            if (pNext->IsKindOf(RUNTIME_CLASS(CBaseFrame)))
                static_cast<CBaseFrame*>(pNext)->ActivateChild();
        }
    }
    else if (nID == SC_MAXIMIZE || nID == SC_RESTORE)
        RedrawAfterSizeCommand();
}

void CBaseFrame::RedrawAfterSizeCommand()
{
    IBaseFrameHost* pHost = GetFrameHost();
    if (pHost != nullptr)
        pHost->SetRedraw(false);
    ActivateChild();
    if (pHost != nullptr)
        pHost->SetRedraw(true);
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame == nullptr || !::IsWindow(pFrame))
        return;
    pFrame->Invalidate();
    if (pHost != nullptr)
    {
        pHost->RepaintMenuBar();
        pHost->RepaintToolBars();
    }
    for (CMDIChildWnd* pChild : pFrame->MDIGetChildren())
        pChild->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// ---- activation and the disabled state

int CBaseFrame::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    if (!IsWindowEnabled() && GetCapture() != this)
    {
        // The press never reaches the view: the frame hears it as one on its
        // frame (the right button activates through the hit test).
        if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)
        {
            POINT pt{};
            ::GetCursorPos(&pt);
            const LPARAM lScreen = PackScreenPoint(pt);
            const LRESULT hit = SendMessage(WM_NCHITTEST, 0, lScreen);
            if (message == WM_LBUTTONDOWN && ::IsWindow(this))
                SendMessage(WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), lScreen);
        }
        return MA_NOACTIVATEANDEAT;
    }
    if (IsWindowEnabled() && !IsZoomed())
        EnableSiblings(FALSE, FALSE);
    return CMDIChildWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

BOOL CBaseFrame::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (!IsWindowEnabled() && GetCapture() == nullptr)
    {
        POINT pt{};
        ::GetCursorPos(&pt);
        const auto hit = static_cast<int>(SendMessage(WM_NCHITTEST, 0, PackScreenPoint(pt)));
        ::SetCursor(::LoadCursor(nullptr, AfxHitTestCursor(hit)));
        return TRUE;
    }
    return CMDIChildWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CBaseFrame::OnSize(UINT nType, int cx, int cy)
{
    CMDIChildWnd::OnSize(nType, cx, cy);
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame == nullptr || !::IsWindow(this))
        return;
    // The main frame's bars show a maximised child's icon and buttons, by
    // whatever means it was maximised or restored (its own caption buttons
    // included). Its layout follows at idle: a frame being shown is not
    // visible yet while it hears of its size.
    if (const bool bZoomed = nType == SIZE_MAXIMIZED; bZoomed != m_bZoomed)
    {
        m_bZoomed = bZoomed;
        pFrame->DelayRecalcLayout();
    }
    if (nType == SIZE_RESTORED)
    {
        BOOL bMaximized = FALSE;
        CMDIChildWnd* pActive = pFrame->MDIGetActive(&bMaximized);
        if (!bMaximized)
        {
            // Every other frame but the active one: an inactive frame sized
            // by its border leaves the active frame working.
            for (CMDIChildWnd* pChild : pFrame->MDIGetChildren())
            {
                if (pChild != this && pChild != pActive)
                    pChild->EnableWindow(FALSE);
            }
        }
    }
    else if (nType == SIZE_MINIMIZED)
    {
        EnableSiblings(TRUE, TRUE);
        EnableWindow(FALSE);
    }
    KeepMinimizedInside();
}

void CBaseFrame::KeepMinimizedInside()
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    CWnd* pClient = pFrame != nullptr ? pFrame->GetMDIClient() : nullptr;
    if (pClient == nullptr || pClient->m_hWnd == nullptr)
        return;
    CRect rcClient;
    pClient->GetClientRect(&rcClient);
    for (CMDIChildWnd* pChild : pFrame->MDIGetChildren())
    {
        if (!pChild->IsIconic())
            continue;
        CRect rc;
        pChild->GetWindowRect(&rc);
        pClient->ScreenToClient(&rc);
        if (rc.bottom > rcClient.bottom)
            pChild->SetWindowPos(nullptr, rc.left, rcClient.bottom - rc.Height(), 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// ---- moving and sizing a disabled frame

CRect CBaseFrame::GetRectInClient() const
{
    CRect rc;
    GetWindowRect(&rc);
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->GetMDIClient()->ScreenToClient(&rc);
    return rc;
}

void CBaseFrame::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    if (IsWindowEnabled())
    {
        CMDIChildWnd::OnNcLButtonDown(nHitTest, point);
        return;
    }
    const auto hit = static_cast<int>(nHitTest);
    switch (hit)
    {
    case HTCLIENT:
        ActivateChild();
        break;
    case HTCAPTION:
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOM:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
        g_drag.nHitTest = hit;
        g_drag.ptPress = point;
        g_drag.rcStart = GetRectInClient();
        g_drag.rcRightPress.SetRectEmpty();
        SetCapture();
        break;
    // The frame's buttons work as on an enabled frame; with no button loop
    // here the press itself is the click.
    case HTMINBUTTON:
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, PackScreenPoint(point));
        break;
    case HTMAXBUTTON:
        SendMessage(WM_SYSCOMMAND, IsZoomed() || IsIconic() ? SC_RESTORE : SC_MAXIMIZE, PackScreenPoint(point));
        break;
    case HTCLOSE:
        SendMessage(WM_SYSCOMMAND, SC_CLOSE, PackScreenPoint(point));
        break;
    default:
        break;
    }
}

void CBaseFrame::OnMouseMove(UINT nFlags, CPoint point)
{
    if (GetCapture() != this)
    {
        CMDIChildWnd::OnMouseMove(nFlags, point);
        return;
    }
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    if (!g_drag.rcRightPress.IsRectEmpty())
    {
        // Activation moved the frame (a maximised arrangement): the pointer
        // keeps its place on the caption.
        CRect rc;
        GetWindowRect(&rc);
        if (rc != g_drag.rcRightPress)
        {
            POINT pt{};
            ::GetCursorPos(&pt);
            ::SetCursorPos(pt.x + rc.left - g_drag.rcRightPress.left, pt.y + rc.top - g_drag.rcRightPress.top);
            g_drag.rcRightPress.SetRectEmpty();
            ReleaseCapture();
        }
        return;
    }
    if ((nFlags & MK_LBUTTON) == 0 || g_drag.nHitTest == 0)
        return;
    const CSize offset = ptScreen - g_drag.ptPress;
    const CRect& start = g_drag.rcStart;
    CRect rc = start;
    QWidget* pWidget = GetWidget();
    const int cxMin = std::max(GetSystemMetrics(SM_CXMIN), pWidget != nullptr ? pWidget->minimumWidth() : 0);
    const int cyMin = std::max(GetSystemMetrics(SM_CYMIN), pWidget != nullptr ? pWidget->minimumHeight() : 0);
    const int hit = g_drag.nHitTest;
    const bool bLeft = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
    const bool bRight = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
    const bool bTop = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
    const bool bBottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
    if (hit == HTCAPTION)
        rc.OffsetRect(offset);
    else if (bLeft || bRight || bTop || bBottom)
    {
        // A moved edge stops where the frame would become smaller than the
        // smallest window, measured from the opposite edge.
        if (bLeft)
            rc.left = std::min(start.left + offset.cx, start.right - cxMin);
        if (bRight)
            rc.right = std::max(start.right + offset.cx, start.left + cxMin);
        if (bTop)
            rc.top = std::min(start.top + offset.cy, start.bottom - cyMin);
        if (bBottom)
            rc.bottom = std::max(start.bottom + offset.cy, start.top + cyMin);
    }
    SetWindowPos(HWND_TOP, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOACTIVATE);
    UpdateWindow();
}

void CBaseFrame::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (GetCapture() != this || g_drag.nHitTest == 0)
    {
        CMDIChildWnd::OnLButtonUp(nFlags, point);
        return;
    }
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    g_drag.ptPress = ptScreen;
    ReleaseCapture();
    SetTimer(kDoubleClickTimer, ::GetDoubleClickTime());
    if (!IsIconic())
        ActivateChild();
    if (::IsWindow(this))
        SetCapture();
}

void CBaseFrame::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (GetCapture() != this)
    {
        CMDIChildWnd::OnLButtonDown(nFlags, point);
        return;
    }
    ReleaseCapture();
    KillTimer(kDoubleClickTimer);
    g_drag.nHitTest = 0;
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    // The platform's double-click rectangle, centred on the first click.
    const int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
    const int cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (std::abs(ptScreen.x - g_drag.ptPress.x) <= cx && std::abs(ptScreen.y - g_drag.ptPress.y) <= cy)
    {
        EnableWindow(TRUE);
        ActivateChild();
        if (::IsWindow(this))
            ShowWindow(SW_RESTORE);
    }
}

void CBaseFrame::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kDoubleClickTimer)
    {
        CMDIChildWnd::OnTimer(nIDEvent);
        return;
    }
    KillTimer(kDoubleClickTimer);
    g_drag.nHitTest = 0;
    if (GetCapture() == this)
        ReleaseCapture();
}

// ---- activation by the right button

LRESULT CBaseFrame::OnNcHitTest(CPoint point)
{
    const LRESULT hit = CMDIChildWnd::OnNcHitTest(point);
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (hit != HTCAPTION || GetKeyState(VK_RBUTTON) >= 0 || IsIconic() || pFrame == nullptr ||
        pFrame->MDIGetActive() == this)
        return hit;
    CRect rcBefore;
    GetWindowRect(&rcBefore);
    g_drag.rcRightPress = rcBefore;
    ActivateChild();
    if (!::IsWindow(this))
        return hit;
    CRect rcAfter;
    GetWindowRect(&rcAfter);
    if (rcAfter == rcBefore)
        SetCapture();
    else
    {
        POINT pt{};
        ::GetCursorPos(&pt);
        ::SetCursorPos(pt.x + rcAfter.left - rcBefore.left, pt.y + rcAfter.top - rcBefore.top);
        g_drag.rcRightPress.SetRectEmpty();
    }
    return hit;
}

void CBaseFrame::OnRButtonUp(UINT nFlags, CPoint point)
{
    // The capture taken for an activation by the right button ends with it.
    if (GetCapture() == this && !g_drag.rcRightPress.IsRectEmpty())
    {
        g_drag.rcRightPress.SetRectEmpty();
        ReleaseCapture();
        return;
    }
    CMDIChildWnd::OnRButtonUp(nFlags, point);
}

void CBaseFrame::OnNcRButtonUp(UINT nHitTest, CPoint point)
{
    if (!IsIconic())
        ActivateChild();
    if (::IsWindow(this))
        CMDIChildWnd::OnNcRButtonUp(nHitTest, point);
}
