/*
 * Runs a resizable wizard sheet with a size grip and an optional toolbar and status bar around its
 * pages. OnCreate makes the frame and the bars; OnInitDialog then makes room for them, records the
 * client size and the page's margins, and starts the timers. From then on RecalcLayout places the
 * children from those records, on sizing, on Back and Next and on the layout timer. The buttons
 * move by the difference between the new and the recorded client size, so OnSize lays out first
 * and records afterwards. Toolbar commands go to the active page, and a repeating timer does the
 * idle work.
 */
#include "ui/wizard/WizardSheet.h"
#include "ui/bars/SizeGripWnd.h"

#include "foundation/text/JapaneseText.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/CommandIds.h"
#include "framework/win/ControlBar.h"
#include "framework/win/Messages.h"
#include "framework/win/StatusBar.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/ToolBarCtrl.h"
#include "framework/win/ToolTipCtrl.h"
#include "framework/win/WinApp.h"
#include "ui/bars/DialogFrame.h"
#include "ui/bars/DialogToolBar.h"

#include <QWidget>

#include <algorithm>
#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CWizardSheet, CPropertySheet)

namespace
{

// Visible, at the top with a bottom border, fly-by prompts, hidden while an
// item is active in place.
constexpr DWORD kToolBarStyle = WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_FLYBY | CBRS_HIDE_INPLACE;
// Child, visible, at the bottom with a top border.
constexpr DWORD kStatusBarStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_EXT, ID_INDICATOR_KANA, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
constexpr UINT kFirstToolCommand = 0x7FFF;
// The tool tip's text buffer holds 79 bytes and the end.
constexpr int kMaxTipBytes = 79;

// The layout picks its rule for a child by this name. The buffer starts zeroed, so a failed call
// gives an empty string, which matches none of the names compared.
CString ClassOf(const CWnd* pWnd)
{
    char szClass[64] = {};
    GetClassName(pWnd->GetSafeHwnd(), szClass, sizeof szClass);
    return szClass;
}

// The sheet's child windows in window order. The toolbar's tool tip, a
// pop-up window, sits among them and would end a walk by GW_HWNDNEXT.
std::vector<CWnd*> ChildWindowsOf(const CWnd* pParent)
{
    // A list taken beforehand, so moving the children during a walk cannot disturb the walk.
    std::vector<CWnd*> children;
    for (QWidget* w : pParent->GetWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    {
        CWnd* pChild = CWnd::FromWidget(w);
        if (pChild != nullptr && pChild != pParent && pChild->GetWidget() == w && !w->isWindow() &&
            (pChild->GetStyle() & WS_CHILD))
            children.push_back(pChild);
    }
    return children;
}

CRect RectInParent(const CWnd* pWnd, const CWnd* pParent)
{
    CRect rc;
    pWnd->GetWindowRect(&rc);
    pParent->ScreenToClient(&rc);
    return rc;
}

} // namespace

CWizardSheet::CWizardSheet()
{
    SetWizardMode();
}

CWizardSheet::CWizardSheet(UINT nIDCaption, CWnd* pParentWnd, int nFlags, UINT iSelectPage, UINT nToolBarId,
                           BOOL bLargeButtons, BOOL bStatusBar)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage)
{
    SetWizardMode();
    SetWizardOptions(nFlags, nToolBarId, bLargeButtons, bStatusBar);
}

CWizardSheet::~CWizardSheet()
{
    // The bars before the frame they stand in, the frame before the sheet.
    if (m_pToolBar != nullptr && m_pToolBar->GetSafeHwnd() != nullptr)
        m_pToolBar->DestroyWindow();
    if (m_pStatusBar != nullptr && m_pStatusBar->GetSafeHwnd() != nullptr)
        m_pStatusBar->DestroyWindow();
    if (m_pGrip != nullptr && m_pGrip->GetSafeHwnd() != nullptr)
        m_pGrip->DestroyWindow();
    m_pToolBar.reset();
    m_pStatusBar.reset();
    m_pDialogFrame.reset();
    // Called here while the object is still a CWizardSheet, so its own OnDestroy can run and stop
    // the idle timer; by the time the base destructor runs, that override is gone.
    DestroyWindow();
}

void CWizardSheet::SetWizardOptions(int nFlags, UINT nToolBarId, BOOL bLargeButtons, BOOL bStatusBar)
{
    m_nFlags = nFlags;
    m_nToolBarId = static_cast<WORD>(nToolBarId);
    m_bLargeButtons = bLargeButtons ? TRUE : FALSE;
    // The object's existence is the switch: OnCreate makes the bar's window, and the layout
    // reserves its height, only when the pointer is set. The options therefore have to be set
    // before the sheet's window is created.
    if (bStatusBar && m_pStatusBar == nullptr)
        m_pStatusBar = std::make_unique<CStatusBar>();
    else if (!bStatusBar)
        m_pStatusBar.reset();
    // Empty means that no page has been placed yet; OnCtlColor and RecalcLayout test for it before
    // using the rectangle.
    m_rcPane.SetRectEmpty();
}

BOOL CWizardSheet::PreCreateWindow(CREATESTRUCT& cs)
{
    // Before the window is made, so it can be sized and maximised.
    cs.style |= static_cast<LONG>(WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX);
    return CPropertySheet::PreCreateWindow(cs);
}

int CWizardSheet::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CPropertySheet::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Both bars are created as children of this frame, so it has to exist before them.
    m_pDialogFrame = std::make_unique<CDialogFrame>();
    if (!m_pDialogFrame->Create(WS_VISIBLE, CRect(0, 0, 0, 0), this))
    {
        m_pDialogFrame.reset();
        DestroyWindow();
        return -1;
    }
    m_pDialogFrame->ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    if (m_nToolBarId != 0)
    {
        m_pToolBar = std::make_unique<CDialogToolBar>();
        if (!m_pToolBar->CreateEx(m_pDialogFrame.get(), kToolBarStyle, TBSTYLE_FLAT) ||
            !m_pToolBar->LoadToolBar(m_nToolBarId))
        {
            DestroyWindow();
            return -1;
        }
        m_pToolBar->SetLargeButtons(m_bLargeButtons);
    }
    if (m_pStatusBar != nullptr)
    {
        if (!m_pStatusBar->Create(m_pDialogFrame.get(), kStatusBarStyle, AFX_IDW_STATUS_BAR) ||
            !m_pStatusBar->SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
            return -1;
        // The bar's font; a bar without one of its own shows the system's status font.
        LOGFONT lf{};
        bool bFont = false;
        if (CFont* pBarFont = m_pStatusBar->GetFont(); pBarFont != nullptr)
            bFont = pBarFont->GetLogFont(&lf) != 0;
        if (!bFont)
        {
            NONCLIENTMETRICS ncm{};
            ncm.cbSize = sizeof ncm;
            bFont = SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0) != FALSE;
            lf = ncm.lfStatusFont;
        }
        if (bFont)
        {
            // With the usual negative lfHeight, a character height, this makes the font one pixel
            // larger: -12 becomes -13.
            lf.lfHeight -= 1;
            lf.lfWeight = FW_NORMAL;
            // Kept in a member because the control uses the font without owning it; it has to live
            // as long as the bar shows it.
            m_pStatusFont = std::make_unique<CFont>();
            if (m_pStatusFont->CreateFontIndirect(&lf))
                m_pStatusBar->SetFont(m_pStatusFont.get());
        }
        UINT nID = 0, nStyle = 0;
        int cxWidth = 0;
        // The pane's id and width are read first and handed back unchanged, so only the style
        // differs: pane 0 loses any stretch style, and pane 1 is drawn raised.
        m_pStatusBar->GetPaneInfo(0, nID, nStyle, cxWidth);
        m_pStatusBar->SetPaneInfo(0, nID, 0, cxWidth);
        m_pStatusBar->GetPaneInfo(1, nID, nStyle, cxWidth);
        m_pStatusBar->SetPaneInfo(1, nID, SBPS_POPOUT, cxWidth);
        m_pStatusBar->SetPaneText(1, "");
    }
    m_pGrip = std::make_unique<CSizeGripWnd>();
    // Made empty and hidden; PlaceGrip gives it its size and shows it. It is a child of the sheet,
    // not of the frame, so it can be raised above the page and the buttons.
    m_pGrip->CreateEx(0, "WizardSizeGrip", nullptr, WS_CHILD, CRect(0, 0, 0, 0), this, 0);
    return 0;
}

BOOL CWizardSheet::OnInitDialog()
{
    const BOOL bResult = CPropertySheet::OnInitDialog();
    CRect rcClient;
    GetClientRect(&rcClient);
    m_cxClient = rcClient.Width();
    m_cyClient = rcClient.Height();
    for (UINT nID : {ID_WIZBACK, ID_WIZNEXT})
    {
        const int nFlag = nID == ID_WIZBACK ? kShowBack : kShowNext;
        if (CWnd* pButton = GetDlgItem(static_cast<int>(nID)))
            pButton->ShowWindow((m_nFlags & nFlag) ? SW_SHOW : SW_HIDE);
    }
    const int nReserve = m_pStatusBar != nullptr ? kStatusReserve : 0;
    // m_cyClient is the height above the status bar's reserve, the same measure as cyLeft in
    // RecalcLayout; the two must stay alike for dy to be right.
    m_cyClient -= nReserve;
    // The bars take their heights in the frame first.
    int cyToolBar = 0;
    if (m_pDialogFrame != nullptr)
    {
        m_pDialogFrame->MoveWindow(&rcClient);
        m_pDialogFrame->RecalcLayout();
        // Beneath the page and the buttons, which it must not cover.
        m_pDialogFrame->GetWidget()->lower();
    }
    if (m_pToolBar != nullptr)
        cyToolBar = RectInParent(m_pToolBar.get(), m_pDialogFrame.get()).Height();
    for (CWnd* pChild : ChildWindowsOf(this))
    {
        if (pChild == m_pDialogFrame.get() || pChild == m_pGrip.get())
            continue;
        const CString strClass = ClassOf(pChild);
        CRect rc = RectInParent(pChild, this);
        if (strClass == "#32770")
        {
            if (pChild != GetActivePage())
                continue;
            m_nPageLeft = rc.left;
            // The page starts one pixel inside the toolbar's height: a page at 7 under a toolbar
            // 28 high moves to 34.
            m_nPageTop = rc.top + (cyToolBar > 0 ? cyToolBar - 1 : 0);
            rc = CRect(rc.left, m_nPageTop, rc.right, rc.bottom - nReserve);
            // The margins let RecalcLayout derive the page's edges from any client size: a right
            // edge of 490 in a client 500 wide gives a margin of 10, and at a width of 600 the
            // edge goes to 590.
            m_nRightMargin = m_cxClient - rc.right;
            m_nBottomMargin = m_cyClient - rc.bottom;
            for (int i = 0; i < GetPageCount(); ++i)
            {
                // A page whose window is not made yet is skipped; OnCtlColor moves it to m_rcPane
                // once it is the active one.
                if (GetPage(i)->GetSafeHwnd() != nullptr)
                    GetPage(i)->MoveWindow(&rc);
            }
            m_rcPane = rc;
            // Without the flag the walk ends at the active page, so children after it in window
            // order stay where the base put them.
            if (!(m_nFlags & kMoveButtons))
                break;
        }
        else if (strClass == "Button")
        {
            const int nID = pChild->GetDlgCtrlID();
            if (nID == IDCANCEL || nID == static_cast<int>(ID_WIZFINISH))
            {
                // Cancel and Finish only move up, while Back and Next also go left by their own
                // width: a Back button 75 wide at 200 goes to 125. Next and Finish share one place
                // in a standard wizard, so this lets both be seen.
                rc.OffsetRect(0, -nReserve - 4);
                pChild->ShowWindow(SW_SHOW);
            }
            else if (nID == static_cast<int>(ID_WIZBACK) || nID == static_cast<int>(ID_WIZNEXT))
                rc.OffsetRect(-rc.Width(), -nReserve - 4);
            else
                continue;
            pChild->MoveWindow(&rc);
        }
        else if (strClass == "Static")
        {
            rc.OffsetRect(0, -nReserve);
            pChild->MoveWindow(&rc);
        }
    }
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    if (m_pDialogFrame != nullptr)
        m_pDialogFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    SetTimer(kIdleTimer, 100);
    SetTimer(kLayoutTimer, 10);
    ApplyMinTrackSize();
    // Set only when the client size, the margins and the pane are recorded; before that OnSize and
    // OnCommand do no layout.
    m_bInitialized = TRUE;
    RecalcLayout();
    return bResult;
}

CSize CWizardSheet::GetMinTrackSize() const
{
    CWnd* pCancel = GetDlgItem(IDCANCEL);
    if (pCancel == nullptr)
        return CSize(0, 0);
    CRect rc;
    pCancel->GetWindowRect(&rc);
    const int w = rc.Width();
    const int h = rc.Height();
    // Derived from the Cancel button, so the minimum follows the dialog's font: a button of 75 x
    // 23 gives (150 + 23) * 2 = 346 by 75 * 7 / 2 = 262.
    return CSize((2 * w + h) * 2, w * 7 / 2);
}

void CWizardSheet::ApplyMinTrackSize()
{
    const CSize size = GetMinTrackSize();
    if (GetWidget() == nullptr || size.cx <= 0)
        return;
    // The size is the window's, the window manager's frame included.
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // Qt's minimum size leaves the window's frame out, so the frame is subtracted: a minimum width
    // of 346 with 16 pixels of borders becomes 330.
    const int cxFrame = std::max(0, rcWindow.Width() - GetWidget()->width());
    const int cyFrame = std::max(0, rcWindow.Height() - GetWidget()->height());
    GetWidget()->setMinimumSize(std::max(0, size.cx - cxFrame), std::max(0, size.cy - cyFrame));
}

void CWizardSheet::SetToolBarIndent(int nIndent)
{
    if (m_pToolBar != nullptr && m_pToolBar->GetSafeHwnd() != nullptr)
        m_pToolBar->SendMessage(TB_SETINDENT, static_cast<WPARAM>(nIndent), 0);
}

void CWizardSheet::PlaceGrip()
{
    if (m_pGrip == nullptr || m_pGrip->GetSafeHwnd() == nullptr)
        return;
    // A window that is maximised or has no sizing border cannot be dragged by its corner, so it
    // shows no grip.
    if (IsZoomed() || !(GetStyle() & WS_THICKFRAME))
    {
        m_pGrip->ShowWindow(SW_HIDE);
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    const int cx = GetSystemMetrics(SM_CXVSCROLL);
    const int cy = GetSystemMetrics(SM_CYHSCROLL);
    m_pGrip->MoveWindow(rc.right - cx, rc.bottom - cy, cx, cy);
    m_pGrip->ShowWindow(SW_SHOW);
    m_pGrip->GetWidget()->raise();
    m_pGrip->Invalidate();
}

void CWizardSheet::RecalcLayout()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    if (m_pDialogFrame != nullptr)
    {
        m_pDialogFrame->MoveWindow(&rcClient);
        m_pDialogFrame->GetWidget()->lower();
    }
    int cyLeft = rcClient.Height();
    if (m_pStatusBar != nullptr && m_pStatusBar->GetSafeHwnd() != nullptr)
    {
        // These are the frame's coordinates. They agree with the sheet's because the frame was
        // just moved over the whole client area, starting at its origin.
        m_pStatusBar->MoveWindow(0, rcClient.bottom - kStatusHeight, rcClient.Width() - kGripRoom, kStatusHeight);
        cyLeft -= kStatusReserve;
    }
    // Measured from the size recorded last: 500 to 600 gives a dx of 100. With the size unchanged
    // both are 0, so a repeated call leaves the buttons in place.
    const int dx = rcClient.Width() - m_cxClient;
    const int dy = cyLeft - m_cyClient;
    for (CWnd* pChild : ChildWindowsOf(this))
    {
        if (pChild == m_pDialogFrame.get() || pChild == m_pGrip.get())
            continue;
        const CString strClass = ClassOf(pChild);
        CRect rc = RectInParent(pChild, this);
        if (strClass == "#32770")
        {
            SetToolBarIndent(m_nPageLeft);
            // Computed from the recorded margins and not from the page's present place, so a page
            // that the sheet has moved comes back to the right spot.
            m_rcPane = CRect(m_nPageLeft, m_nPageTop, rcClient.Width() - m_nRightMargin, cyLeft - m_nBottomMargin);
            pChild->MoveWindow(&m_rcPane);
        }
        else if (strClass == "Button")
        {
            rc.OffsetRect(dx, dy);
            pChild->MoveWindow(&rc);
        }
        else if (strClass == "Static")
        {
            // The line follows the buttons down, but its width is set anew so that it ends at the
            // page's right edge.
            rc.OffsetRect(0, dy);
            rc.right = rcClient.Width() - m_nRightMargin;
            pChild->MoveWindow(&rc);
        }
        else if (!m_rcPane.IsRectEmpty())
        {
            // Children of other classes keep their place and height; only their right edge follows
            // the page.
            rc.right = m_rcPane.right;
            pChild->MoveWindow(&rc);
        }
    }
    if (m_pToolBar != nullptr && m_pToolBar->GetSafeHwnd() != nullptr)
    {
        m_pToolBar->UpdateWindow();
        if (CWnd* pFirst = m_pToolBar->GetWindow(GW_CHILD))
            pFirst->Invalidate();
    }
    PlaceGrip();
}

void CWizardSheet::OnSize(UINT nType, int cx, int cy)
{
    CPropertySheet::OnSize(nType, cx, cy);
    if (!m_bInitialized)
        return;
    RecalcLayout();
    // The window manager's frame is known once the window is up.
    ApplyMinTrackSize();
    // Recorded after the layout: done earlier, dx and dy would be 0 and the buttons would stay
    // behind.
    m_cxClient = cx;
    m_cyClient = cy - (m_pStatusBar != nullptr ? kStatusReserve : 0);
    Invalidate();
}

HBRUSH CWizardSheet::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    const HBRUSH hBrush = CPropertySheet::OnCtlColor(pDC, pWnd, nCtlColor);
    // The sheet puts a page it shows back at its own place: it goes where
    // the layout put it.
    CPropertyPage* pPage = GetActivePage();
    // The comparison ends the cycle: moving the page causes more painting, but once it stands at
    // m_rcPane no further move is made.
    if (!m_rcPane.IsRectEmpty() && pPage != nullptr && pPage->GetSafeHwnd() != nullptr &&
        RectInParent(pPage, this) != m_rcPane)
        pPage->MoveWindow(&m_rcPane);
    return hBrush;
}

void CWizardSheet::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kIdleTimer)
    {
        // A count of 0 starts a round of idle work, and the command states are refreshed once per
        // round. While OnIdle returns nonzero, the next ticks pass 1, 2 and so on; when it returns
        // 0 the count starts over.
        if (m_lIdleCount == 0 && m_pDialogFrame != nullptr)
            m_pDialogFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
        CWinApp* pApp = AfxGetApp();
        if (pApp == nullptr || !pApp->OnIdle(m_lIdleCount++))
            m_lIdleCount = 0;
        return;
    }
    if (nIDEvent == kLayoutTimer)
    {
        // Used once: it is stopped on its first tick, then the frame and the sheet are laid out
        // again.
        KillTimer(kLayoutTimer);
        if (m_pDialogFrame != nullptr)
            m_pDialogFrame->RecalcLayout(TRUE);
        RecalcLayout();
        return;
    }
    CPropertySheet::OnTimer(nIDEvent);
}

void CWizardSheet::OnDestroy()
{
    KillTimer(kIdleTimer);
    CPropertySheet::OnDestroy();
}

LRESULT CWizardSheet::OnNcHitTest(CPoint point)
{
    // The corner has the size of the grip and acts as a sizing border, so dragging there resizes
    // the sheet. The point and the rectangle are both in screen coordinates.
    if (!IsZoomed())
    {
        CRect rc;
        GetWindowRect(&rc);
        const CRect rcCorner(rc.right - GetSystemMetrics(SM_CXVSCROLL), rc.bottom - GetSystemMetrics(SM_CYHSCROLL),
                             rc.right, rc.bottom);
        if (rcCorner.PtInRect(point))
            return HTBOTTOMRIGHT;
    }
    return CPropertySheet::OnNcHitTest(point);
}

void CWizardSheet::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CPropertySheet::OnShowWindow(bShow, nStatus);
    if (!bShow || m_pDialogFrame == nullptr)
        return;
    if (m_bInitialized)
        ApplyMinTrackSize();
    CRect rcClient;
    GetClientRect(&rcClient);
    m_pDialogFrame->MoveWindow(&rcClient);
    // The indent lines the first toolbar button up with the page's left edge.
    if (CPropertyPage* pPage = GetActivePage(); pPage != nullptr && pPage->GetSafeHwnd() != nullptr)
        SetToolBarIndent(RectInParent(pPage, this).left);
    if (m_pStatusBar != nullptr && m_pStatusBar->GetSafeHwnd() != nullptr)
    {
        CRect rc = RectInParent(m_pStatusBar.get(), m_pDialogFrame.get());
        rc.right = rcClient.right - kGripRoom;
        m_pStatusBar->MoveWindow(&rc);
    }
}

BOOL CWizardSheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    // Ids from this limit up end here even when there is no active page; the base and the Back and
    // Next handling below see only lower ids.
    if (nID >= kFirstToolCommand)
    {
        // Toolbar commands are the page's.
        CPropertyPage* pPage = GetActivePage();
        if (pPage != nullptr && pPage->GetSafeHwnd() != nullptr)
            pPage->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    BOOL bHandled = CPropertySheet::OnCommand(wParam, lParam);
    if (!bHandled && (nID == ID_WIZBACK || nID == ID_WIZNEXT))
    {
        // The sheet's own step, now, so the new page is laid out after it.
        DefWindowProc(WM_COMMAND, wParam, lParam);
        bHandled = TRUE;
    }
    // The window is tested again because the command may have destroyed it.
    if ((nID == ID_WIZBACK || nID == ID_WIZNEXT) && m_bInitialized && GetSafeHwnd() != nullptr)
        RecalcLayout();
    return bHandled;
}

BOOL CWizardSheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    if (pNMHDR != nullptr && pNMHDR->code == TTN_NEEDTEXT && m_pToolBar != nullptr && OnNeedToolTipText(pNMHDR))
    {
        if (pResult != nullptr)
            *pResult = 0;
        return TRUE;
    }
    return CPropertySheet::OnNotify(wParam, lParam, pResult);
}

bool CWizardSheet::OnNeedToolTipText(NMHDR* pNMHDR)
{
    auto* pInfo = reinterpret_cast<NMTTDISPINFO*>(pNMHDR);
    UINT_PTR nID = pNMHDR->idFrom;
    // The notification may name the bar and not a button; the button then has to be found from the
    // pointer's position.
    if ((pInfo->uFlags & TTF_IDISHWND) != 0 || nID == reinterpret_cast<UINT_PTR>(m_pToolBar.get()))
    {
        // The tool is the bar itself: the button under the message's point.
        const MSG* pMsg = GetCurrentMessage();
        POINT pt{};
        if (pMsg != nullptr)
            pt = pMsg->pt;
        m_pToolBar->ScreenToClient(&pt);
        const auto nIndex = static_cast<int>(m_pToolBar->SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&pt)));
        // The hit test gives a negative value when the point is on no button, and then there is no
        // text to show.
        if (nIndex < 0 || nIndex >= static_cast<int>(m_pToolBar->SendMessage(TB_BUTTONCOUNT)))
            return false;
        nID = m_pToolBar->GetItemID(nIndex);
    }
    CString strText;
    if (nID == 0 || !strText.LoadString(static_cast<UINT>(nID)))
        return false;
    // The string resource holds the prompt, a line feed and the tip: "Opens a file\nOpen" gives
    // "Open". Without a line feed the whole string is the tip.
    const int nl = strText.Find('\n');
    if (nl >= 0)
        strText = strText.Mid(nl + 1);
    // Cut at a whole character, never inside a double-byte one.
    CopyStringTruncated(pInfo->szText, strText, kMaxTipBytes);
    // Points into the notification's own buffer, which outlives strText.
    pInfo->lpszText = pInfo->szText;
    return true;
}
