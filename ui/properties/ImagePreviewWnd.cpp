/*
 * Shows a child window larger than itself by shifting it. Both scroll handlers end in Scroll,
 * which turns the scroll code into a position, limits it and moves the first child to its
 * negative. Create only shows the bars; their ranges and pages have to be set by the user of the
 * class.
 */
#include "ui/properties/ImagePreviewWnd.h"

#include "framework/win/ControlDefs.h"
#include "framework/win/WinDefs.h"

#include <algorithm>

CImagePreviewWnd::CImagePreviewWnd() = default;

CImagePreviewWnd::~CImagePreviewWnd()
{
    DestroyWindow();
}

BOOL CImagePreviewWnd::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CreateEx(WS_EX_CLIENTEDGE, nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, rect, pParentWnd,
                  nID))
        return FALSE;
    ShowScrollBar(SB_BOTH, TRUE);
    return TRUE;
}

void CImagePreviewWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    Scroll(SB_HORZ, nSBCode, nPos);
}

void CImagePreviewWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    Scroll(SB_VERT, nSBCode, nPos);
}

void CImagePreviewWnd::Scroll(int nBar, UINT nSBCode, UINT nPos)
{
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    if (!GetScrollInfo(nBar, &si, SIF_ALL))
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    // A click beside the thumb moves by half the visible size.
    const int nHalf = (nBar == SB_HORZ ? rcClient.Width() : rcClient.Height()) / 2;
    int p = si.nPos;
    switch (nSBCode)
    {
    case SB_LINEUP:
        p -= kLineStep;
        break;
    case SB_LINEDOWN:
        p += kLineStep;
        break;
    case SB_PAGEUP:
        p -= nHalf;
        break;
    case SB_PAGEDOWN:
        p += nHalf;
        break;
    case SB_THUMBTRACK:
        p = static_cast<int>(nPos);
        break;
    default:
        return;
    }
    // With nMax 500 and nPage 200 the position stays within 0 to 300; a page larger than nMax
    // gives 0.
    p = std::max(0, std::min(p, si.nMax - static_cast<int>(si.nPage)));
    SetScrollPos(nBar, p, TRUE);
    CWnd* pChild = GetWindow(GW_CHILD);
    if (pChild == nullptr)
        return;
    CRect rc;
    // The child's place in client coordinates supplies the other axis, so a horizontal scroll
    // keeps the vertical offset.
    pChild->GetWindowRect(&rc);
    ScreenToClient(&rc);
    if (nBar == SB_HORZ)
        pChild->SetWindowPos(nullptr, -p, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
        pChild->SetWindowPos(nullptr, rc.left, -p, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CImagePreviewWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    CWnd* pChild = GetWindow(GW_CHILD);
    CWnd* pParent = GetParent();
    if (pChild != nullptr && pParent != nullptr && LOWORD(wParam) == pChild->GetDlgCtrlID())
    {
        // The parameters pass unchanged, so the parent sees the child's command as from its own
        // control.
        pParent->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}
