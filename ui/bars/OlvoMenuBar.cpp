/*
 * Shows a frame's menu as a row of flat toolbar titles and runs the popups itself. SetMenu turns
 * the top-level items into buttons, m_keys decides from keys and clicks which title is hot or
 * open, and OpenPopup sends or posts the bar a WM_COMMAND with id 0, which makes OnCommand track
 * the popup. The popup's messages come to WindowProc, and OnMenuClosed settles what happens when
 * it closes. Two thread hooks, shared by the bars, bring input to the active bar. With a maximised
 * MDI child the bar also carries the child's icon and caption buttons.
 */
#include "ui/bars/OlvoMenuBar.h"

#include "foundation/window/BaseFrame.h"
#include "foundation/window/WindowUtil.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/Cursor.h"
#include "framework/win/DockBar.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/Hooks.h"
#include "framework/win/Keys.h"
#include "framework/win/MDIFrameWnd.h"
#include "framework/win/OwnerDraw.h"
#include "framework/win/PaintDc.h"
#include "framework/win/SystemMetrics.h"
#include "ui/bars/MenuBarWindowList.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cctype>

IMPLEMENT_DYNAMIC(COlvoMenuBar, CBarCore)

std::vector<COlvoMenuBar*> g_menuBars;

namespace
{

// Room left and right of a title's text.
constexpr int kTitlePad = 12;
// The system command a frame hears when a title is clicked.
constexpr UINT kMouseMenuCommand = 0xF095;
// Tracking a popup is asked again this often before it is given up.
constexpr int kMaxTrackFailures = 10;
// A floating bar's frame stays this far inside the available area.
constexpr int kScreenMargin = 8;

// One pair of hooks serves the bars together. g_nHookUsers counts the shares, so the first
// InstallHooks sets the pair and the RemoveHooks that brings the count to 0 takes it away.
HHOOK g_hKeyboardHook = nullptr;
HHOOK g_hMouseHook = nullptr;
int g_nHookUsers = 0;
// Where the last drag-release into a popup was carried out.
QPoint g_ptLastRelease(-1, -1);
// The window the last left-button press went to (null: none, or a popup).
QPointer<QWidget> g_pPressedWidget;
// Tells a press that went to no known window (null widget, flag set) from no press at all, so a
// release whose press the hook did not see is not replayed into a popup.
bool g_bPressSeen = false;
// Alt as the keyboard hook last saw it.
bool g_bAltDown = false;

// The popup menu window at a screen point, the top one first.
QMenu* PopupMenuAt(QPoint ptScreen)
{
    // Qt's active popup is the one opened last. Asking it first matters where a submenu overlaps
    // its parent, since the scan below takes whichever menu it meets first.
    if (auto* pTop = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
    {
        if (pTop->isVisible() && pTop->frameGeometry().contains(ptScreen))
            return pTop;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
    {
        auto* pMenu = qobject_cast<QMenu*>(w);
        if (pMenu != nullptr && pMenu->isVisible() && pMenu->frameGeometry().contains(ptScreen))
            return pMenu;
    }
    return nullptr;
}

// Counts the menus on the screen; SendKeyToPopup takes more than one as a sign that a submenu is
// open.
int VisiblePopupCount()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
    {
        if (qobject_cast<QMenu*>(w) != nullptr && w->isVisible())
            ++n;
    }
    return n;
}

// The title's text as the control measures it: without mnemonic marks.
CString PlainTitle(const CString& title)
{
    // A mark drops out and the character after it is kept, whatever it is: "&File" gives "File"
    // and "A&&B" gives "A&B". A lone & at the very end marks nothing and stays in the text.
    CString plain;
    for (int i = 0; i < title.GetLength(); ++i)
    {
        if (title[i] == '&' && i + 1 < title.GetLength())
            ++i;
        plain += title[i];
    }
    return plain;
}

// The child's icon: a small page of our own.
void DrawChildIcon(CDC* pDC, int x, int y)
{
    pDC->FillSolidRect(x, y, 16, 16, GetSysColor(COLOR_BTNFACE));
    pDC->FillSolidRect(x + 3, y + 1, 10, 14, RGB(0, 0, 0));
    pDC->FillSolidRect(x + 4, y + 2, 8, 12, RGB(255, 255, 255));
    for (int row = 0; row < 4; ++row)
        pDC->FillSolidRect(x + 5, y + 4 + 2 * row, 6, 1, RGB(0, 0, 128));
}

} // namespace

// ---------------------------------------------------------------- hooks

LRESULT MenuBarKeyboardHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    // Alt is followed before the bar is looked up, so g_bAltDown stays right while no bar is
    // active or the frame shows its own menu.
    if (nCode == HC_ACTION && wParam == static_cast<WPARAM>(VK_MENU))
        g_bAltDown = (HIWORD(static_cast<DWORD>(lParam)) & CMenuBarKeys::kUp) == 0;
    COlvoMenuBar* pBar = COlvoMenuBar::GetActiveMenuBar();
    if (nCode == HC_ACTION && pBar != nullptr && !pBar->FrameShowsMenu())
    {
        const UINT nFlags = HIWORD(static_cast<DWORD>(lParam));
        const UINT nRepeat = LOWORD(static_cast<DWORD>(lParam));
        // Returning 1 without calling the next hook swallows the key, so the focused window does
        // not get it. Keys that OnHookKey turns down go on as usual.
        if (pBar->m_keys.OnHookKey(static_cast<UINT>(wParam), nRepeat, nFlags))
            return 1;
    }
    return CallNextHookEx(g_hKeyboardHook, nCode, wParam, lParam);
}

// Sees the mouse messages of the thread's other windows, popups included, which the bar would not
// get itself. It remembers where a press landed, replays a drag-release into the popup under it
// and hands the bar the moves above it. It swallows nothing: each path ends in the next hook.
LRESULT MenuBarMouseHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    COlvoMenuBar* pBar = COlvoMenuBar::GetActiveMenuBar();
    const auto* pInfo = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    if (nCode != HC_ACTION || pBar == nullptr || pInfo == nullptr || pBar->FrameShowsMenu())
        return CallNextHookEx(g_hMouseHook, nCode, wParam, lParam);
    const QPoint pt(pInfo->pt.x, pInfo->pt.y);
    QMenu* pPopup = PopupMenuAt(pt);
    switch (wParam)
    {
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
        // A popup under the pointer goes before the window named in the hook data. A press inside
        // a popup is thus recorded as the popup's, and its release, an ordinary click, is not
        // replayed below.
        g_pPressedWidget = pPopup != nullptr        ? static_cast<QWidget*>(pPopup)
                           : pInfo->hwnd != nullptr ? pInfo->hwnd->GetWidget()
                                                    : nullptr;
        g_bPressSeen = true;
        if (g_bAltDown || GetKeyState(VK_MENU) < 0)
            pBar->m_keys.OnClickWithAlt();
        break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        // The release is replayed when its press was seen and went somewhere other than the popup
        // now under the pointer. A release at the very point of the last one replayed is left out,
        // so one release reported twice does not choose an item twice.
        if (g_bPressSeen && pPopup != nullptr && g_pPressedWidget != pPopup && pt != g_ptLastRelease)
        {
            // A press on a title dragged into its popup: the popup takes the
            // release as a click of its own.
            g_ptLastRelease = pt;
            QPointer<QMenu> pTarget(pPopup);
            // The replay waits for the event loop, so this hook call returns first. The popup can
            // close or be deleted before the timer runs or by the press itself, hence the guarded
            // pointer is asked again before each event.
            QTimer::singleShot(0, pPopup, [pTarget, pt]() {
                if (!pTarget || !pTarget->isVisible())
                    return;
                const QPoint local = pTarget->mapFromGlobal(pt);
                QMouseEvent press(QEvent::MouseButtonPress, local, pt, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(pTarget, &press);
                if (!pTarget)
                    return;
                QMouseEvent release(QEvent::MouseButtonRelease, local, pt, Qt::LeftButton, Qt::NoButton,
                                    Qt::NoModifier);
                QApplication::sendEvent(pTarget, &release);
            });
        }
        g_pPressedWidget = nullptr;
        g_bPressSeen = false;
        break;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        // An open popup can keep the moves from the bar, so in menu mode they are handed over in
        // client coordinates and OnMouseMove can switch titles. A popup lying over the bar keeps
        // its moves; otherwise crossing it would open the title beneath.
        if (pBar->IsMenuMode() && pPopup == nullptr)
        {
            CRect rcBar;
            pBar->GetWindowRect(&rcBar);
            if (rcBar.PtInRect(CPoint(pt.x(), pt.y())))
            {
                CPoint client(pt.x(), pt.y());
                pBar->ScreenToClient(&client);
                pBar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
            }
        }
        break;
    default:
        break;
    }
    return CallNextHookEx(g_hMouseHook, nCode, wParam, lParam);
}

// Lets the bar see the messages of three windows that are not its own: the frame, the MDI client
// and the mini frame it floats in. Where the base WindowProc is called first, the bar then reads
// the window's state after the change, not before it.
LRESULT CMenuBarHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (m_kind)
    {
    case Frame:
        // While a dialog is the active window the frame's messages go on untouched, so they
        // neither lay the bar out nor change its menu mode.
        if (IsDialogWindow(::GetActiveWindow()))
            break;
        switch (message)
        {
        case WM_SYSCOLORCHANGE:
            if (m_pBar->m_bMdiFrame)
                CreateCaptionButtonBitmaps(m_pBar->m_captionButtons);
            break;
        case WM_WININICHANGE:
        case WM_WINDOWPOSCHANGED: {
            const LRESULT r = CSubclassWnd::WindowProc(message, wParam, lParam);
            m_pBar->FollowDockingFrame();
            return r;
        }
        case WM_INITMENU:
            m_pBar->m_keys.OnFrameInitMenu();
            break;
        case WM_EXITMENULOOP:
            m_pBar->m_keys.OnFrameExitMenuLoop(GetKeyState(VK_MENU) < 0);
            break;
        default:
            break;
        }
        break;
    case MdiClient:
        // The request to change the frame's menu ends here: without the base call the client does
        // not act on it, and the menu goes into the bar. A null wParam leaves the shown menu
        // alone. With no bar window, or a disabled bar, the message goes on to the client.
        if (message == WM_MDISETMENU && m_pBar->m_hWnd != nullptr && m_pBar->IsWindowEnabled())
        {
            const auto hMenu = reinterpret_cast<HMENU>(wParam);
            if (hMenu != nullptr)
                m_pBar->SetMenu(hMenu);
            return 1;
        }
        if (message == WM_MDIREFRESHMENU)
            return 1;
        break;
    case Float: {
        const LRESULT r = CSubclassWnd::WindowProc(message, wParam, lParam);
        if (message == WM_MOVE || message == WM_SIZE)
            m_pBar->KeepFloatingFrameOnScreen();
        return r;
    }
    }
    return CSubclassWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- creation

COlvoMenuBar::COlvoMenuBar() : m_keys(*this), m_pOwnerThread(QThread::currentThread()) {}

// The thread hooks and the three window hooks go first because they lead back to this object.
// Leaving g_menuBars then keeps GetActiveMenuBar from returning a bar that is gone.
COlvoMenuBar::~COlvoMenuBar()
{
    RemoveHooks();
    m_hookFrame.HookWindow(static_cast<HWND>(nullptr));
    m_hookMdiClient.HookWindow(static_cast<HWND>(nullptr));
    m_hookFloat.HookWindow(static_cast<HWND>(nullptr));
    g_menuBars.erase(std::remove(g_menuBars.begin(), g_menuBars.end(), this), g_menuBars.end());
    // Only a menu given to LoadMenu is the bar's, shown or not (a child
    // window's menu may show in its place); the frame's stay theirs.
    if (m_hOwnMenu != nullptr && ::IsMenu(m_hOwnMenu))
        ::DestroyMenu(m_hOwnMenu);
}

// The pair is set for the thread that makes the first bar, so input to windows of another thread
// does not come through it.
void COlvoMenuBar::InstallHooks()
{
    if (g_nHookUsers++ == 0)
    {
        g_hKeyboardHook = SetWindowsHookEx(WH_KEYBOARD, &MenuBarKeyboardHook, nullptr, GetCurrentThreadId());
        g_hMouseHook = SetWindowsHookEx(WH_MOUSE, &MenuBarMouseHook, nullptr, GetCurrentThreadId());
    }
}

void COlvoMenuBar::RemoveHooks()
{
    if (m_pFrame == nullptr || g_nHookUsers <= 0)
        return;
    if (--g_nHookUsers == 0)
    {
        UnhookWindowsHookEx(g_hKeyboardHook);
        UnhookWindowsHookEx(g_hMouseHook);
        g_hKeyboardHook = nullptr;
        g_hMouseHook = nullptr;
    }
}

// Builds the bar in a frame and takes over the frame's menu; an object that already has a window
// is refused. The menu's handle is read before the frame is told to drop it, and SetMenu(nullptr)
// at the end shows that very handle.
BOOL COlvoMenuBar::CreateBar(CWnd* pFrame, DWORD dwStyle)
{
    if (pFrame == nullptr || m_hWnd != nullptr)
        return FALSE;
    m_pFrame = pFrame;
    m_hWndFrame = pFrame;
    g_menuBars.push_back(this);
    CMenu* pFrameMenu = pFrame->GetMenu();
    m_hMenuOriginal = pFrameMenu != nullptr ? pFrameMenu->m_hMenu : nullptr;
    if (m_hMenuOriginal != nullptr)
        pFrame->SetMenu(nullptr); // the bar shows it now
    m_hookFrame.HookWindow(pFrame);
    if (!CBarCore::CreateEx(pFrame, TBSTYLE_FLAT | TBSTYLE_LIST, dwStyle | CBRS_GRIPPER, CRect(0, 0, 0, 0),
                            GetNextBarId()))
        return FALSE;
    m_bVisible = (dwStyle & WS_VISIBLE) != 0;
    // SetMenu below reads m_captionButtons.size for the placeholder's width, so the bitmaps are
    // made ahead of it.
    if (m_bMdiFrame)
        CreateCaptionButtonBitmaps(m_captionButtons);
    InstallHooks();
    SetMenu(static_cast<HMENU>(nullptr));
    return TRUE;
}

// Both flags must be set before CreateBar: its call to SetMenu asks IsChildMaximized, which
// answers FALSE without m_bChildButtons, and its bitmaps are made for m_bMdiFrame. The MDI client
// is hooked last, so a WM_MDISETMENU meets a finished bar.
BOOL COlvoMenuBar::CreateEx(CMDIFrameWnd* pFrame, DWORD dwStyle)
{
    m_bMdiFrame = true;
    m_bChildButtons = true;
    if (!CreateBar(pFrame, dwStyle))
        return FALSE;
    m_bVisible = (dwStyle & WS_VISIBLE) != 0;
    if (CWnd* pClient = pFrame->GetMDIClient(); pClient != nullptr && pClient->m_hWnd != nullptr)
        m_hookMdiClient.HookWindow(pClient);
    return TRUE;
}

void COlvoMenuBar::OnDestroy()
{
    m_hookFloat.HookWindow(static_cast<HWND>(nullptr));
    CBarCore::OnDestroy();
}

// ---------------------------------------------------------------- the menu

HMENU COlvoMenuBar::SetMenu(HMENU hMenu)
{
    // A document frame's activation changes the menu once it is done.
    if (m_hWnd == nullptr || IsMDIActivationInProgress())
        return nullptr;
    // Null stands for the menu the frame had when the bar was made. The buttons are rebuilt even
    // when the handle is the one already shown, so setting the same menu again reads its changed
    // items afresh.
    if (hMenu == nullptr)
        hMenu = m_hMenuOriginal;
    while (SendMessage(TB_BUTTONCOUNT) > 0)
        SendMessage(TB_DELETEBUTTON, 0);
    // A shown menu destroyed meanwhile is forgotten here, so its dead handle is not returned as
    // the old menu for a caller to destroy.
    if (m_hShownMenu != nullptr && !::IsMenu(m_hShownMenu))
        m_hShownMenu = nullptr;
    HMENU hOld = nullptr;
    if (hMenu != m_hShownMenu)
    {
        hOld = m_hShownMenu;
        m_hShownMenu = hMenu;
    }
    // The original menu stays the bar's; a caller never gets it to destroy.
    if (hOld == m_hMenuOriginal)
        hOld = nullptr;
    // GetMenuItemCount answers -1 on failure, which the clamp turns into a bar without titles.
    m_nTitles = m_hShownMenu != nullptr ? std::max(0, ::GetMenuItemCount(m_hShownMenu)) : 0;

    NONCLIENTMETRICS ncm{};
    ncm.cbSize = sizeof(ncm);
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
    auto pFont = std::make_unique<CFont>();
    if (pFont->CreateFontIndirect(&ncm.lfMenuFont))
    {
        // The bar gets the new font before the move below frees the one it was using. If the font
        // cannot be made, the earlier one stays.
        SetFont(pFont.get(), FALSE);
        m_pMenuFont = std::move(pFont);
    }
    int cyFont = 12;
    {
        CClientDC dc(this);
        CFont* pOld = m_pMenuFont ? dc.SelectObject(m_pMenuFont.get()) : nullptr;
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        cyFont = tm.tmHeight;
        if (pOld != nullptr)
            dc.SelectObject(pOld);
    }
    // A title is 6 pixels higher than the font: a font of 15 gives titles of 21.
    m_cyTitle = cyFont + 6;
    SetSizes(CSize(kTitlePad, m_cyTitle), CSize(0, cyFont));

    m_titles.clear();
    for (int i = 0; i < m_nTitles; ++i)
    {
        CString title;
        CMenu::FromHandle(m_hShownMenu)->GetMenuString(static_cast<UINT>(i), title, MF_BYPOSITION);
        m_titles.push_back(title);
        TBBUTTON b{};
        b.iBitmap = -1;
        // Commands are the index plus 1, because 0 is OnCommand's sign to track a popup; the
        // placeholder follows with m_nTitles + 1. The messages that press or hide a button, or ask
        // whether it is hidden, name it by this number and not by its index.
        b.idCommand = i + 1;
        b.fsState = TBSTATE_ENABLED;
        b.fsStyle = BTNS_AUTOSIZE;
        b.iString = -1;
        SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
        SetButtonText(i, PlainTitle(title));
        const int cx = kTitlePad + GetButtonTextWidth(i);
        TBBUTTON measured{};
        // The record is read back so that writing it changes dwData alone. The low word is the
        // title's width and the high word its height: a text 30 wide gives 42, which
        // GetWrapMetrics hands to the row layout.
        GetButtonRecord(this, i, &measured);
        measured.dwData = MAKELONG(cx, m_cyTitle);
        SetButtonRecord(this, i, &measured);
    }
    // The caption buttons' room: a placeholder of their width.
    TBBUTTON place{};
    // Three buttons and 3 pixels more: buttons 16 wide reserve 51. The placeholder starts hidden,
    // and SetChildIcon shows it while a child is maximised.
    place.iBitmap = 3 * m_captionButtons.size.cx + 3;
    place.idCommand = m_nTitles + 1;
    place.fsState = TBSTATE_HIDDEN;
    place.fsStyle = BTNS_SEP;
    place.iString = -1;
    SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(m_nTitles), reinterpret_cast<LPARAM>(&place));
    // No real width is -1, so SetChildIcon cannot take its early return and leave the rebuilt
    // buttons without indent and placeholder state.
    m_cxChildIcon = -1; // shown again below
    SetChildIcon(IsChildMaximized());

    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, TRUE);
    const DWORD dwOld = m_dwStyle;
    // Measures the titles in a width of 32767 as if the bar floated. Without LM_COMMIT the buttons
    // keep their rows, and the borrowed style bit is put back right after.
    m_dwStyle |= CBRS_FLOATING;
    m_cxSingleRow = CalcLayout(LM_HORZ | LM_MRUWIDTH, 32767).cx - inside.Width();
    m_dwStyle = dwOld;
    Relayout();
    RecalcFrameLayout();
    if (IsFloating())
        Invalidate();
    return hOld;
}

BOOL COlvoMenuBar::LoadMenu(HMENU hMenu)
{
    const HMENU hOwnBefore = m_hOwnMenu;
    m_hOwnMenu = hMenu;
    if (HMENU hOld = SetMenu(hMenu))
        ::DestroyMenu(hOld);
    else if (hOwnBefore != nullptr && hOwnBefore != hMenu && ::IsMenu(hOwnBefore))
        ::DestroyMenu(hOwnBefore);
    return TRUE;
}

BOOL COlvoMenuBar::LoadMenu(UINT nIDResource)
{
    CMenu menu;
    if (!menu.LoadMenu(nIDResource))
        return FALSE;
    // Detach takes the handle out of the local CMenu, whose destructor would otherwise destroy the
    // menu the bar is about to show.
    HMENU hMenu = menu.Detach();
    LoadMenu(hMenu);
    return TRUE;
}

CMenu* COlvoMenuBar::GetMenu() const
{
    // IsMenu is asked at each call because the shown menu need not be the bar's own, and its owner
    // can destroy it while it shows.
    return m_hShownMenu != nullptr && ::IsMenu(m_hShownMenu) ? CMenu::FromHandle(m_hShownMenu) : nullptr;
}

// Changes which window hears the bar's commands and menu messages (m_hWndFrame), not the one it
// was created in (m_pFrame), so the two can differ. It does not touch m_bChildButtons, so it does
// not turn the child's icon and buttons on.
void COlvoMenuBar::AttachFrame(CWnd* pWnd)
{
    m_hWndFrame = pWnd;
    m_bMdiFrame = pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd));
}

// Swaps the bar for the frame's own menu and back. While m_bFrameMenu is set, both hooks leave
// input to the frame's menu. The layout at the end is needed because the bar's room comes or goes.
void COlvoMenuBar::ShowFrameMenu(BOOL bFrameMenu)
{
    if (m_pFrame == nullptr)
        return;
    m_bFrameMenu = bFrameMenu != FALSE;
    if (bFrameMenu)
    {
        ShowBar(FALSE);
        m_pFrame->SetMenu(CMenu::FromHandle(m_hShownMenu));
    }
    else
    {
        m_pFrame->SetMenu(nullptr);
        ShowBar(TRUE);
    }
    RecalcFrameLayout();
}

bool COlvoMenuBar::FrameShowsMenu() const
{
    return m_bFrameMenu;
}

void COlvoMenuBar::ShowBar(BOOL bShow)
{
    m_bVisible = bShow != FALSE;
    if (m_hWnd == nullptr)
        return;
    CFrameWnd* pDock = GetDockingFrame();
    // A floating bar lies inside a mini frame, so both windows are shown or hidden together;
    // showing does nothing when the frame is already up. SW_SHOWNOACTIVATE leaves the activation
    // where it is.
    if (IsFloating() && pDock != nullptr)
    {
        if (bShow)
        {
            if (pDock->IsWindowVisible())
                return;
            ShowWindow(SW_SHOWNOACTIVATE);
            pDock->RecalcLayout();
            pDock->ShowWindow(SW_SHOWNOACTIVATE);
        }
        else
        {
            pDock->ShowWindow(SW_HIDE);
            ShowWindow(SW_HIDE);
        }
        return;
    }
    if (bShow && !IsWindowVisible())
        ShowWindow(SW_SHOWNOACTIVATE);
    else if (!bShow)
        ShowWindow(SW_HIDE);
}

// Before there is a window this gives the wish that ShowBar recorded; afterwards the base class
// answers.
BOOL COlvoMenuBar::IsVisible() const
{
    if (m_hWnd == nullptr)
        return m_bVisible;
    return CBarCore::IsVisible();
}

void COlvoMenuBar::EnableBar(BOOL bEnable)
{
    Invalidate();
    EnableWindow(bEnable);
}

void COlvoMenuBar::SetMovable(BOOL bMovable)
{
    if (static_cast<bool>(bMovable) == m_bMovable)
        return;
    m_bMovable = bMovable != FALSE;
    // The gripper is what a docked bar is dragged by. Its style bit also shifts the titles,
    // through GetButtonOrigin, so the layout is done again.
    SetBarStyle(m_bMovable ? (GetBarStyle() | CBRS_GRIPPER) : (GetBarStyle() & ~CBRS_GRIPPER));
    Relayout();
    RecalcFrameLayout();
}

// Picks the bar the hooks serve: the first one created that is on the screen and whose frame is
// enabled. A modal dialog disables its owner, so that owner's bar is passed over meanwhile, and
// with null the hooks pass input on.
COlvoMenuBar* COlvoMenuBar::GetActiveMenuBar()
{
    for (COlvoMenuBar* pBar : g_menuBars)
    {
        if (pBar->m_hWnd != nullptr && pBar->IsWindowVisible() && pBar->m_pFrame != nullptr &&
            pBar->m_pFrame->IsWindowEnabled())
            return pBar;
    }
    return nullptr;
}

// ---------------------------------------------------------------- the child window

CMDIChildWnd* COlvoMenuBar::ActiveChild() const
{
    // The frame given to AttachFrame goes first, then the one the bar was created in. The answer
    // is null when neither is an MDI frame or no child is active.
    auto* pMdi = dynamic_cast<CMDIFrameWnd*>(m_hWndFrame);
    if (pMdi == nullptr)
        pMdi = dynamic_cast<CMDIFrameWnd*>(m_pFrame);
    return pMdi != nullptr ? pMdi->MDIGetActive() : nullptr;
}

bool COlvoMenuBar::ChildMaximized() const
{
    return m_cxChildIcon > 0;
}

// More than a question: before it answers TRUE it has already put the icon and buttons up. FALSE
// changes nothing, which is why callers pass the answer on to SetChildIcon to take them down.
BOOL COlvoMenuBar::IsChildMaximized()
{
    if (!m_bChildButtons)
        return FALSE;
    CMDIChildWnd* pChild = ActiveChild();
    if (pChild == nullptr || !pChild->IsWindowVisible() || !pChild->IsZoomed())
        return FALSE;
    SetChildIcon(TRUE);
    return TRUE;
}

// Shows or hides the icon's indent and the placeholder together; a small icon of 16 indents the
// titles by 18. The new width is stored before the layouts run, because CalcFixedLayout comes back
// here through FollowDockingFrame, and the early return on an equal width ends that circle.
void COlvoMenuBar::SetChildIcon(BOOL bShow)
{
    const int cx = bShow ? GetSystemMetrics(SM_CXSMICON) + 2 : 0;
    if (cx == m_cxChildIcon || m_hWnd == nullptr)
        return;
    m_cxChildIcon = cx;
    SendMessage(TB_SETINDENT, static_cast<WPARAM>(cx));
    SendMessage(TB_HIDEBUTTON, static_cast<WPARAM>(m_nTitles + 1), MAKELONG(!bShow, 0));
    Relayout();
    RecalcFrameLayout();
}

// Brings the bar in step with its docking frame and the active child. A mini frame it has come to
// float in loses its system menu and is hooked; the main frame needs no such hook. Calls from a
// thread other than the one that made the bar are dropped.
void COlvoMenuBar::FollowDockingFrame()
{
    if (QThread::currentThread() != m_pOwnerThread || m_hWnd == nullptr)
        return;
    CFrameWnd* pDock = GetDockingFrame();
    if (pDock != m_hookFloat.GetHwnd())
    {
        m_hookFloat.HookWindow(static_cast<HWND>(nullptr));
        if (pDock != nullptr && pDock != m_pFrame)
        {
            pDock->ModifyStyle(WS_SYSMENU, 0);
            m_hookFloat.HookWindow(pDock);
        }
    }
    SetChildIcon(IsChildMaximized());
}

// Moves the mini frame when it lies wholly outside the area, until the edges meet. With an area
// from 8 to 1912, a frame starting at 1950 moves 38 left to 1912, and one ending at -20 moves 28
// right to end at 8. A frame partly inside stays, so the WM_MOVE caused here leads to no further
// move.
void COlvoMenuBar::KeepFloatingFrameOnScreen()
{
    CWnd* pFloat = m_hookFloat.GetHwnd();
    if (pFloat == nullptr || pFloat->GetWidget() == nullptr)
        return;
    QScreen* pScreen = pFloat->GetWidget()->screen();
    if (pScreen == nullptr)
        pScreen = QGuiApplication::primaryScreen();
    if (pScreen == nullptr)
        return;
    const QRect avail = pScreen->availableGeometry();
    const CRect area(avail.left() + kScreenMargin, avail.top() + kScreenMargin,
                     avail.left() + avail.width() - kScreenMargin, avail.top() + avail.height() - kScreenMargin);
    CRect rc;
    pFloat->GetWindowRect(&rc);
    CPoint to = rc.TopLeft();
    if (rc.right < area.left)
        to.x += area.left - rc.right;
    else if (rc.left >= area.right)
        to.x -= rc.left - area.right;
    if (rc.bottom < area.top)
        to.y += area.top - rc.bottom;
    else if (rc.top >= area.bottom)
        to.y -= rc.top - area.bottom;
    if (to != rc.TopLeft())
        pFloat->SetWindowPos(nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------- layout

CToolBarMetrics COlvoMenuBar::GetWrapMetrics() const
{
    // Gives the row layout the widths SetMenu stored. The lambdas hold this, so the metrics must
    // not outlive the bar. controlWidth answers for the placeholder and gives -1 for other
    // commands.
    CToolBarMetrics metrics;
    metrics.sizeButton = CSize(0, m_cyTitle);
    // The titles' measured widths, and the caption buttons' room.
    metrics.textWidth = [this](int nIndex) {
        TBBUTTON b{};
        GetButtonRecord(const_cast<COlvoMenuBar*>(this), nIndex, &b);
        return static_cast<int>(LOWORD(static_cast<DWORD>(b.dwData)));
    };
    metrics.controlWidth = [this](UINT nID) {
        return static_cast<int>(nID) == m_nTitles + 1 ? 3 * m_captionButtons.size.cx + 3 : -1;
    };
    return metrics;
}

CPoint COlvoMenuBar::GetButtonOrigin() const
{
    CPoint pt = CBarCore::GetButtonOrigin();
    if (IsFloating() || !(m_dwStyle & CBRS_GRIPPER))
        return pt;
    // The gripper's extra room is found once, by measuring the borders with and without the style
    // bit, and then kept; a negative value means not yet measured. Lefts of 13 and 2 give 13 - 2 -
    // 3 = 8. The bit is put back at once.
    if (m_cxGripperExtra < 0)
    {
        CRect with(0, 0, 0, 0), without(0, 0, 0, 0);
        CalcInsideRect(with, TRUE);
        auto* self = const_cast<COlvoMenuBar*>(this);
        self->m_dwStyle &= ~CBRS_GRIPPER;
        CalcInsideRect(without, TRUE);
        self->m_dwStyle |= CBRS_GRIPPER;
        m_cxGripperExtra = std::max(0, with.left - without.left - 3);
    }
    if (IsHorz())
        pt.x += m_cxGripperExtra;
    else
        pt.y += m_cxGripperExtra;
    return pt;
}

// Finds the bar's size by arranging a copy of the button records. LM_COMMIT writes the arranged
// records back; without it the buttons stay as they were, so sizes can be tried out. The modes are
// tested in order, so a given nLength wins over LM_MRUWIDTH.
CSize COlvoMenuBar::CalcLayout(DWORD dwMode, int nLength)
{
    std::vector<TBBUTTON> buttons = ReadButtons();
    const int nCount = static_cast<int>(buttons.size());
    // The placeholder counts only while the child is maximised.
    if (nCount > m_nTitles)
    {
        TBBUTTON& place = buttons[static_cast<size_t>(m_nTitles)];
        if (m_cxChildIcon > 0)
            place.fsState &= ~TBSTATE_HIDDEN;
        else
            place.fsState |= TBSTATE_HIDDEN;
    }
    const CToolBarMetrics metrics = GetWrapMetrics();
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, (dwMode & LM_HORZ) != 0);
    if (dwMode & LM_HORZDOCK)
    {
        CRect rcFrame(0, 0, 0, 0);
        if (m_pFrame != nullptr)
            m_pFrame->GetClientRect(&rcFrame);
        // The titles get the frame's width less the borders and the icon's indent: 800 with an
        // inside width of -6 and an indent of 18 leaves 776. The indent is added back to the size
        // found below.
        const int nWidth = rcFrame.Width() + inside.Width() - m_cxChildIcon;
        if (dwMode & LM_COMMIT)
            ::WrapToolBar(buttons.data(), nCount, nWidth, metrics);
        else
            ::SizeToolBar(buttons.data(), nCount, nWidth, FALSE, metrics);
    }
    else if (dwMode & LM_VERTDOCK)
        ::SizeToolBar(buttons.data(), nCount, 0, FALSE, metrics);
    else if (nLength != -1)
    {
        const BOOL bVert = (dwMode & LM_LENGTHY) != 0;
        const int n = nLength + (bVert ? inside.Height() : inside.Width()) - (bVert ? 0 : m_cxChildIcon);
        ::SizeToolBar(buttons.data(), nCount, n, bVert, metrics);
    }
    else if (dwMode & LM_MRUWIDTH)
        ::SizeToolBar(buttons.data(), nCount, static_cast<int>(m_nMRUWidth), FALSE, metrics);
    else
        ::SizeToolBar(buttons.data(), nCount, (dwMode & LM_HORZ) ? 32767 : 0, FALSE, metrics);
    CSize size = CalcToolBarSize(buttons.data(), nCount, metrics);
    size.cx += m_cxChildIcon;
    if (dwMode & LM_COMMIT)
    {
        // LM_MRUWIDTH returns to this width later, so a docked layout must not overwrite it.
        if ((m_dwStyle & CBRS_FLOATING) && (m_dwStyle & CBRS_SIZE_DYNAMIC))
            m_nMRUWidth = static_cast<UINT>(std::max(0, size.cx));
        for (int i = 0; i < nCount; ++i)
            SetButtonRecord(this, i, &buttons[static_cast<size_t>(i)]);
    }
    // The inside rectangle started empty, so borders make its width negative: at -6, subtracting
    // it adds 6. The base class's size is the least the bar gets.
    size.cx -= inside.Width();
    size.cy -= inside.Height();
    const CSize sizeBase = CControlBar::CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
    size.cx = std::max(size.cx, sizeBase.cx);
    size.cy = std::max(size.cy, sizeBase.cy);
    return size;
}

CSize COlvoMenuBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // The child may have been maximised, or the bar moved to another frame, since the last layout.
    // This settles the icon's indent before the rows are measured.
    FollowDockingFrame();
    CRect rcFrame(0, 0, 0, 0);
    if (m_pFrame != nullptr)
        m_pFrame->GetClientRect(&rcFrame);
    int nLength = rcFrame.Width();
    if (!bHorz)
    {
        nLength = rcFrame.Height();
        if (CMDIChildWnd* pChild = ActiveChild())
        {
            CRect rcChild;
            pChild->GetClientRect(&rcChild);
            nLength = rcChild.Height();
        }
    }
    DWORD dwMode = bHorz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK;
    if (bStretch)
        dwMode |= LM_STRETCH;
    const CSize size = CalcLayout(dwMode | LM_COMMIT, nLength);
    // A docked menu bar spans the frame.
    return bHorz ? CSize(rcFrame.Width(), size.cy) : CSize(size.cx, rcFrame.Height());
}

CSize COlvoMenuBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    // The dock bar commits its placement through here: a docked menu bar
    // still spans the frame, and its fixed layout commits too.
    if (nLength == -1 && !(dwMode & LM_MRUWIDTH) && (dwMode & (LM_HORZDOCK | LM_VERTDOCK)))
        return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZDOCK) != 0);
    return CalcLayout(dwMode, nLength);
}

// Arranges the titles for the window's present height and stores their rows. The window keeps its
// size; fitting the bar into the frame is left to RecalcFrameLayout.
void COlvoMenuBar::Relayout()
{
    if (m_hWnd == nullptr)
        return;
    CRect rc;
    GetClientRect(&rc);
    int cy = rc.Height();
    const int nCount = static_cast<int>(SendMessage(TB_BUTTONCOUNT));
    // The placeholder last in its row needs its own height.
    if (m_cxChildIcon > 0 && nCount > m_nTitles)
        cy += m_captionButtons.size.cy + 2;
    CalcLayout(LM_COMMIT | LM_LENGTHY | LM_HORZ, cy);
    Invalidate();
}

void COlvoMenuBar::RecalcFrameLayout()
{
    if (CFrameWnd* pDock = GetDockingFrame())
        pDock->RecalcLayout();
}

// Answers true when the bar, docked horizontally, stands behind another bar on its row, and queues
// the move. The dock bar's list holds the bars row by row with a null between rows, so walking
// back to a null finds the row's start. m_bMovingOthers keeps further position changes from
// queueing the move again.
bool COlvoMenuBar::TakeRowOfItsOwn()
{
    if (m_bMovingOthers || IsFloating() || !IsHorz() || m_pDockBar == nullptr)
        return false;
    const CPtrArray& bars = m_pDockBar->m_arrBars;
    int nPos = -1;
    for (int i = 0; i < static_cast<int>(bars.GetSize()); ++i)
    {
        if (bars[i] == this)
            nPos = i;
    }
    if (nPos < 0)
        return false;
    int nStart = nPos;
    while (nStart > 0 && bars[nStart - 1] != nullptr)
        --nStart;
    if (nStart == nPos)
        return false; // first on its row
    // The rest is done once the dock bar's layout that moved the bar is over.
    m_bMovingOthers = true;
    QPointer<QWidget> pAlive(GetWidget());
    QTimer::singleShot(0, GetWidget(), [this, pAlive]() {
        m_bMovingOthers = false;
        if (!pAlive || m_pDockBar == nullptr || IsFloating())
            return;
        // The menu bar takes its row where it was dropped; the bars that
        // shared it and the rows below move down one menu-bar height.
        CPtrArray& arr = m_pDockBar->m_arrBars;
        // The place is looked up again, as the list may have changed before the timer ran.
        int nAt = -1;
        for (int i = 0; i < static_cast<int>(arr.GetSize()); ++i)
        {
            if (arr[i] == this)
                nAt = i;
        }
        if (nAt <= 0)
            return;
        int nRow = nAt;
        while (nRow > 0 && arr[nRow - 1] != nullptr)
            --nRow;
        if (nRow == nAt)
            return;
        // With M the menu bar, the list null, A, M, B, null becomes null, M, null, A, B, null: M
        // comes first on a row of its own, and A and B follow on the next.
        arr.RemoveAt(nAt);
        arr.InsertAt(nRow, static_cast<void*>(nullptr));
        arr.InsertAt(nRow, static_cast<void*>(this));
        if (CFrameWnd* pDock = GetDockingFrame())
            pDock->RecalcLayout();
    });
    return true;
}

void COlvoMenuBar::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    // The base handling is skipped while the move is being queued; the RecalcLayout that ends the
    // move places the bars anew.
    if (TakeRowOfItsOwn())
        return;
    CBarCore::OnWindowPosChanged(lpwndpos);
    FollowDockingFrame();
}

// ---------------------------------------------------------------- painting

CRect COlvoMenuBar::TitleRect(int nTitle) const
{
    // The index m_nTitles means the child's icon, which has no button: its rectangle is the strip
    // just left of the first title, as wide as the indent. Other indexes out of range give an
    // empty rectangle.
    CRect rc(0, 0, 0, 0);
    if (nTitle >= 0 && nTitle < m_nTitles)
        GetItemRect(nTitle, &rc);
    else if (nTitle == m_nTitles && m_nTitles > 0)
    {
        GetItemRect(0, &rc);
        rc.right = rc.left;
        rc.left -= GetSystemMetrics(SM_CXSMICON) + 2;
    }
    return rc;
}

int COlvoMenuBar::TitleAt(CPoint point) const
{
    for (int i = 0; i < m_nTitles; ++i)
    {
        if (TitleRect(i).PtInRect(point))
            return i;
    }
    if (m_cxChildIcon > 0 && m_nTitles > 0)
    {
        CRect rcFirst = TitleRect(0);
        CRect rcClient;
        GetClientRect(&rcClient);
        // The whole indent counts as the icon, from the button origin to the first title and over
        // the client's full height, so a press beside the small picture still finds it.
        if (point.x < rcFirst.left && point.x >= GetButtonOrigin().x && rcClient.PtInRect(point))
            return m_nTitles;
    }
    return -1;
}

int COlvoMenuBar::CaptionButtonAt(CPoint point) const
{
    for (int i = 0; i < 3; ++i)
    {
        if (GetCaptionButtonRect(i).PtInRect(point))
            return i;
    }
    return -1;
}

CRect COlvoMenuBar::GetCaptionButtonRect(int nButton) const
{
    if (nButton < 0 || nButton >= 3 || m_cxChildIcon <= 0 || m_nTitles <= 0)
        return CRect();
    // Right-aligned in the bar's last row: close, restore 2 pixels left of
    // it, minimise left of that.
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rcPlace(0, 0, 0, 0);
    GetItemRect(m_nTitles, &rcPlace);
    const CSize size = m_captionButtons.size;
    // A hidden placeholder has an empty rectangle, and the last title's row then stands in. In a
    // row of 21, a button 14 high starts 3 pixels below the top.
    const int nRowTop = rcPlace.IsRectEmpty() ? TitleRect(m_nTitles - 1).top : rcPlace.top;
    const int nRowHeight = std::max(m_cyTitle, static_cast<int>(size.cy) + 2);
    const int y = nRowTop + (nRowHeight - size.cy) / 2;
    CRect rcInside = rcClient;
    CalcInsideRect(rcInside, TRUE);
    // With the inside ending at 800 and buttons 16 wide, close starts at 784, restore at 766 and
    // minimise at 750; the gap of 2 lies between close and restore.
    const int xClose = rcInside.right - size.cx;
    const int x = nButton == CCaptionButtonBitmaps::Close     ? xClose
                  : nButton == CCaptionButtonBitmaps::Restore ? xClose - 2 - size.cx
                                                              : xClose - 2 - 2 * size.cx;
    return CRect(x, y, x + size.cx, y + size.cy);
}

void COlvoMenuBar::PaintBarFrame(CDC* pDC)
{
    if (IsFloating() || !(m_dwStyle & CBRS_GRIPPER))
    {
        CBarCore::PaintBarFrame(pDC);
        return;
    }
    // The window's own rectangle: the grip bars lie in the non-client area.
    CRect rc;
    GetWindowRect(&rc);
    rc.OffsetRect(-rc.left, -rc.top);
    DrawDoubleGripper(pDC, rc, 11);
}

void COlvoMenuBar::PaintTitles(CDC* pDC)
{
    const COLORREF crHilite = GetSysColor(COLOR_BTNHIGHLIGHT), crShadow = GetSysColor(COLOR_BTNSHADOW);
    CGdiObject* pOld = m_pMenuFont ? static_cast<CGdiObject*>(pDC->SelectObject(m_pMenuFont.get())) : nullptr;
    pDC->SetBkMode(TRANSPARENT);
    const int nHot = m_keys.Hot();
    for (int i = 0; i < m_nTitles; ++i)
    {
        if (SendMessage(TB_ISBUTTONHIDDEN, static_cast<WPARAM>(i + 1)))
            continue;
        CRect rc = TitleRect(i);
        // A hot title looks sunken while its popup is open or menu mode is on, and raised when it
        // is merely hot. Draw3dRect takes the top-left colour first, so the shadow given first
        // makes it sunken, and the text moves 1 pixel along.
        const bool bDown = i == nHot && (m_nOpen == i || m_keys.InMenuMode());
        const bool bUp = i == nHot && !bDown;
        if (bDown)
            pDC->Draw3dRect(&rc, crShadow, crHilite);
        else if (bUp)
            pDC->Draw3dRect(&rc, crHilite, crShadow);
        CRect rcText = rc;
        if (bDown)
            rcText.OffsetRect(1, 1);
        pDC->SetTextColor(IsWindowEnabled() ? GetSysColor(COLOR_BTNTEXT) : crShadow);
        // This text still has its & marks, so DrawText underlines the mnemonic; the width was
        // measured without them.
        pDC->DrawText(m_titles[static_cast<size_t>(i)], &rcText, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    if (pOld != nullptr)
        pDC->SelectObject(pOld);
}

void COlvoMenuBar::PaintChildIconAndButtons(CDC* pDC)
{
    if (m_cxChildIcon <= 0 || m_nTitles <= 0)
        return;
    const CRect rcIcon = TitleRect(m_nTitles);
    DrawChildIcon(pDC, rcIcon.left + 1, rcIcon.top + std::max(0, (rcIcon.Height() - 16) / 2));
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    for (int nButton = 0; nButton < 3; ++nButton)
    {
        const CRect rc = GetCaptionButtonRect(nButton);
        CBitmap& bmp =
            m_nCaptionShown == nButton ? m_captionButtons.pressed[nButton] : m_captionButtons.normal[nButton];
        CBitmap* pOldBmp = mem.SelectObject(&bmp);
        pDC->BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
        // The bitmap must leave the memory DC before the DC is destroyed and before the bitmap can
        // be selected elsewhere.
        mem.SelectObject(pOldBmp);
    }
}

void COlvoMenuBar::OnPaint()
{
    {
        // The block ends the paint DC before the window DC below is opened, so a docked bar's
        // gripper is drawn over the filled face.
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
        if (IsFloating() || !(m_dwStyle & CBRS_GRIPPER))
            PaintBarFrame(&dc);
        PaintTitles(&dc);
        PaintChildIconAndButtons(&dc);
    }
    // The second grip bar reaches into the client's first column.
    if (!IsFloating() && (m_dwStyle & CBRS_GRIPPER))
    {
        CWindowDC dc(this);
        PaintBarFrame(&dc);
    }
}

// ---------------------------------------------------------------- keys' bar

int COlvoMenuBar::TitleMnemonic(int nTitle) const
{
    if (nTitle < 0 || nTitle >= static_cast<int>(m_titles.size()))
        return 0;
    const CString& title = m_titles[static_cast<size_t>(nTitle)];
    // Finds the first single & and gives the character after it in upper case: "Save && &Open"
    // passes over the doubled mark and gives 'O'. The result 0 means no mnemonic. The cast keeps
    // toupper defined for characters above 127.
    for (int i = 0; i + 1 < title.GetLength(); ++i)
    {
        if (title[i] != '&')
            continue;
        if (title[i + 1] == '&')
        {
            ++i;
            continue;
        }
        return std::toupper(static_cast<unsigned char>(title[i + 1]));
    }
    return 0;
}

bool COlvoMenuBar::HasCapture() const
{
    return CWnd::GetCapture() == this;
}

bool COlvoMenuBar::OtherHasCapture() const
{
    CWnd* pCapture = CWnd::GetCapture();
    return pCapture != nullptr && pCapture != this;
}

void COlvoMenuBar::TakeCapture()
{
    // An open popup holds the mouse meanwhile.
    if (QApplication::activePopupWidget() == nullptr)
        SetCapture();
}

bool COlvoMenuBar::FocusInBarsWindow() const
{
    // The popup the bar opened has the keys meanwhile.
    if (m_nOpen >= 0 && qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr)
        return true;
    QWidget* pBarWidget = GetWidget();
    if (pBarWidget == nullptr)
        return false;
    // With no focused widget the active window stands in. Comparing top-level windows lets the
    // focus lie in a child of the bar's window too.
    QWidget* pFocus = QApplication::focusWidget();
    if (pFocus == nullptr)
        pFocus = QApplication::activeWindow();
    return pFocus != nullptr && pFocus->window() == pBarWidget->window();
}

bool COlvoMenuBar::CtrlHeld() const
{
    return GetKeyState(VK_CONTROL) < 0;
}

bool COlvoMenuBar::PopupVisible() const
{
    return m_hPopupMenu != nullptr && qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr;
}

// Offers an arrow key to the open popup. It is sent when a submenu is open, or when Right meets an
// item that has one; false tells the caller the popup has no use for it. Whatever is not VK_LEFT
// is treated as Right, so pass just these two keys.
bool COlvoMenuBar::SendKeyToPopup(UINT vk)
{
    auto* pPopup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (pPopup == nullptr)
        return false;
    const Qt::Key key = vk == static_cast<UINT>(VK_LEFT) ? Qt::Key_Left : Qt::Key_Right;
    // A submenu takes the key; so does an item that opens one.
    const QAction* pActive = pPopup->activeAction();
    const bool bSubmenuOpen = VisiblePopupCount() > 1;
    const bool bOpensSubmenu = key == Qt::Key_Right && pActive != nullptr && pActive->menu() != nullptr;
    if (!bSubmenuOpen && !bOpensSubmenu)
        return false;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(pPopup, &press);
    return true;
}

// Moves the pressed look from one title to another and tells the frame of the new one. An index of
// -1 means none; the icon has no button to press and is reported as item 0. UpdateWindow paints at
// once, ahead of a popup that may open next.
void COlvoMenuBar::SetHot(int nOld, int nNew)
{
    if (nOld >= 0 && nOld < m_nTitles)
        SendMessage(TB_PRESSBUTTON, static_cast<WPARAM>(nOld + 1), FALSE);
    if (nNew >= 0)
    {
        if (nNew < m_nTitles)
            SendMessage(TB_PRESSBUTTON, static_cast<WPARAM>(nNew + 1), TRUE);
        NotifyMenuSelect(nNew < m_nTitles ? static_cast<UINT>(nNew + 1) : 0, 0x8090, m_hShownMenu);
    }
    Invalidate();
    UpdateWindow();
}

// Tells the frame that menu mode begins, in the order of a real menu: WM_ENTERMENULOOP, then
// WM_INITMENU with the whole menu. EndMenuMode sends the matching WM_EXITMENULOOP.
void COlvoMenuBar::EnterMenuLoop()
{
    if (m_hWndFrame == nullptr)
        return;
    // The frame's WM_INITMENU is the bar's, not the system's menu loop.
    m_keys.SetOpening(true);
    ::SendMessage(m_hWndFrame, WM_ENTERMENULOOP, FALSE, 0);
    ::SendMessage(m_hWndFrame, WM_INITMENU, reinterpret_cast<WPARAM>(m_hShownMenu), 0);
    m_keys.SetOpening(false);
}

HMENU COlvoMenuBar::PopupOf(int nTitle) const
{
    if (nTitle >= 0 && nTitle < m_nTitles)
        return ::GetSubMenu(m_hShownMenu, nTitle);
    if (nTitle == m_nTitles)
    {
        if (CMDIChildWnd* pChild = ActiveChild())
        {
            CMenu* pSys = pChild->GetSystemMenu(FALSE);
            return pSys != nullptr ? pSys->m_hMenu : nullptr;
        }
    }
    return nullptr;
}

// Closes the popup that is open, prepares the new one and asks OnCommand to track it at the screen
// point in lParam. m_nOpen and m_hPopupMenu are set before that request, as OnCommand drops one
// without them. Asking for the title already open does nothing.
void COlvoMenuBar::OpenPopup(int nTitle, bool bByKey)
{
    (void)bByKey;
    if (nTitle == m_nOpen && m_nOpen >= 0)
        return;
    const bool bWasOpen = m_hPopupMenu != nullptr;
    if (bWasOpen)
        CancelPopup();
    if (IsFloating())
    {
        Invalidate();
        UpdateWindow();
    }
    HMENU hPopup = PopupOf(nTitle);
    if (hPopup == nullptr)
    {
        // A title without a popup leaves menu mode on: the bar takes the mouse, and the next press
        // ends the mode in OnLButtonDown.
        m_keys.SetOpening(false);
        SetCapture();
        return;
    }
    // The window list goes into the second title from the right, index 6 of 8. It is filled before
    // WM_INITMENUPOPUP is sent, so the frame prepares the finished popup.
    if (m_bMdiFrame && ActiveChild() != nullptr && nTitle == m_nTitles - 2)
    {
        auto* pMdi = dynamic_cast<CMDIFrameWnd*>(m_hWndFrame);
        const std::vector<CWindowListEntry> children = CollectWindowListEntries(pMdi);
        FillWindowList(hPopup, children);
    }
    const CRect rc = TitleRect(nTitle);
    CPoint pt(rc.left, rc.bottom);
    ClientToScreen(&pt);
    m_keys.SetOpening(true);
    m_nOpen = nTitle;
    m_hPopupMenu = hPopup;
    const bool bSys = nTitle == m_nTitles;
    if (m_hWndFrame != nullptr)
        ::SendMessage(m_hWndFrame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hPopup),
                      MAKELPARAM(bSys ? 0 : nTitle + 1, bSys ? 1 : 0));
    m_keys.SetOpening(false);
    Invalidate();
    // After a popup was closed for this one, its loop ends first.
    if (bWasOpen)
        PostMessage(WM_COMMAND, 0, MAKELPARAM(pt.x, pt.y));
    else
        SendMessage(WM_COMMAND, 0, MAKELPARAM(pt.x, pt.y));
}

void COlvoMenuBar::CancelPopup()
{
    if (m_hPopupMenu == nullptr)
        return;
    // Both fields are cleared before WM_CANCELMODE. When the old popup then reports its end,
    // OnMenuClosed finds m_hTracking unlike m_hPopupMenu and returns, which leaves menu mode on
    // for the next title.
    m_nOpen = -1;
    m_hPopupMenu = nullptr;
    SendMessage(WM_CANCELMODE);
    if (CFrameWnd* pDock = GetDockingFrame())
        pDock->UpdateWindow();
}

void COlvoMenuBar::EndMenuMode()
{
    m_nOpen = -1;
    if (HasCapture())
        ReleaseCapture();
    if (m_hWndFrame != nullptr)
    {
        // Flags of 0xFFFF with a null menu are the standard WM_MENUSELECT notice that the menu has
        // closed.
        NotifyMenuSelect(0, 0xFFFF, nullptr);
        ::SendMessage(m_hWndFrame, WM_EXITMENULOOP, FALSE, 0);
    }
    Invalidate();
}

void COlvoMenuBar::Beep()
{
    MessageBeep(MB_OK);
}

void COlvoMenuBar::NotifyMenuSelect(UINT nItem, UINT nFlags, HMENU hMenu)
{
    if (m_hWndFrame != nullptr)
        ::SendMessage(m_hWndFrame, WM_MENUSELECT, MAKEWPARAM(nItem, nFlags), reinterpret_cast<LPARAM>(hMenu));
}

void COlvoMenuBar::OnMenuClosed()
{
    if (m_keys.Escaped())
    {
        m_keys.OnPopupClosed();
        return;
    }
    // The popup closed for another one that opens next.
    if (m_hTracking != m_hPopupMenu)
        return;
    const bool bWasOpen = m_nOpen >= 0;
    m_hPopupMenu = nullptr;
    // A press on the bar closed it: the press itself decides.
    if (QGuiApplication::mouseButtons() & Qt::LeftButton)
    {
        CPoint pt;
        ::GetCursorPos(&pt);
        CRect rcBar;
        GetWindowRect(&rcBar);
        if (rcBar.PtInRect(pt))
        {
            // Menu mode stays on, so OnLButtonDown ends it when the press arrives. Ending it here
            // would let the same press open the title again.
            m_nOpen = -1;
            return;
        }
    }
    if (bWasOpen)
    {
        m_nOpen = -1;
        m_keys.EndMenuMode();
    }
}

// ---------------------------------------------------------------- commands and messages

BOOL COlvoMenuBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(static_cast<DWORD>(wParam));
    // A real command is posted, not sent, so the popup's loop can unwind before the frame acts on
    // it.
    if (nID != 0)
    {
        if (m_hWndFrame != nullptr)
            ::PostMessage(m_hWndFrame, WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    HMENU hPopup = m_hPopupMenu;
    // The popup may have been cancelled while the request waited in the queue.
    if (hPopup == nullptr || m_nOpen < 0)
        return TRUE;
    const int x = std::max(0, static_cast<int>(GET_X_LPARAM(lParam)));
    const int y = GET_Y_LPARAM(lParam);
    // TrackPopupMenu returns once the popup has closed. WindowProc sets this flag at
    // WM_ENTERMENULOOP, so finding it still false afterwards means the popup did not come up.
    // m_hTracking is set before the call because OnMenuClosed compares it while the call runs.
    m_bTrackRan = false;
    m_hTracking = hPopup;
    ::TrackPopupMenu(hPopup, TPM_RIGHTBUTTON, x, y, 0, this, nullptr);
    if (m_hTracking == hPopup)
        m_hTracking = nullptr;
    // A retry makes sense while this popup is still the wanted one. With the limit at 10, nine
    // failures post the request again, and the tenth resets the count and gives up.
    if (!m_bTrackRan && m_hPopupMenu == hPopup)
    {
        // Another menu was still closing: ask again a few times.
        if (++m_nTrackFailures < kMaxTrackFailures)
            PostMessage(WM_COMMAND, 0, lParam);
        else
            m_nTrackFailures = 0;
        return TRUE;
    }
    m_nTrackFailures = 0;
    return TRUE;
}

// The popup is tracked with the bar as its owner, so its messages arrive here. Measuring, drawing
// and mnemonic keys are sent on and the frame's result is returned. The loop and init notices stop
// here, as the bar sends the frame its own from EnterMenuLoop, OpenPopup and EndMenuMode.
LRESULT COlvoMenuBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_ENTERMENULOOP:
        m_bTrackRan = true;
        return 0;
    case WM_EXITMENULOOP:
    case WM_INITMENU:
    case WM_UNINITMENUPOPUP:
        return 0;
    case WM_INITMENUPOPUP:
        return 0;
    case WM_MENUSELECT:
        if (HIWORD(wParam) == 0xFFFF && lParam == 0)
        {
            NotifyMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
            OnMenuClosed();
            return 0;
        }
        NotifyMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
        return 0;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
    case WM_ENTERIDLE:
        return m_hWndFrame != nullptr ? ::SendMessage(m_hWndFrame, message, wParam, lParam) : 0;
    case WM_MENUCHAR:
        return m_hWndFrame != nullptr ? ::SendMessage(m_hWndFrame, message, wParam, lParam) : 0;
    case WM_SYSCOMMAND:
        // The child's system menu chose this.
        if (CMDIChildWnd* pChild = ActiveChild())
            return pChild->SendMessage(message, wParam, lParam);
        return 0;
    case WM_SHOWWINDOW:
    case WM_STYLECHANGED:
        return CWnd::DefWindowProc(message, wParam, lParam);
    default:
        return CBarCore::WindowProc(message, wParam, lParam);
    }
}

// ---------------------------------------------------------------- mouse

void COlvoMenuBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A press during menu mode ends it and opens nothing, whether the bar holds the mouse or a
    // popup had it.
    if (HasCapture())
    {
        ReleaseCapture();
        m_keys.EndMenuMode();
        return;
    }
    if (m_keys.InMenuMode())
    {
        m_keys.EndMenuMode();
        return;
    }
    if (m_cxChildIcon > 0)
    {
        const int nButton = CaptionButtonAt(point);
        if (nButton >= 0)
        {
            m_nCaptionPressed = nButton;
            m_nCaptionShown = nButton;
            Invalidate();
            UpdateWindow();
            // With the capture the bar still hears moves and the release outside the button; the
            // command waits for the release.
            SetCapture();
            return;
        }
    }
    const int nTitle = TitleAt(point);
    if (nTitle < 0)
    {
        const CPoint origin = GetButtonOrigin();
        // Left of the first button, or above it when vertical, lies the gripper, where the base
        // class starts the drag.
        if (m_bMovable && !IsFloating() && (IsHorz() ? point.x < origin.x : point.y < origin.y))
        {
            CControlBar::OnLButtonDown(nFlags, point);
            return;
        }
        if (IsFloating())
        {
            // The floating bar is dragged by its frame.
            if (CFrameWnd* pDock = GetDockingFrame())
            {
                CPoint pt = point;
                ClientToScreen(&pt);
                pDock->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y));
            }
        }
        return;
    }
    if (m_hWndFrame != nullptr)
    {
        CPoint pt = point;
        ClientToScreen(&pt);
        ::SendMessage(m_hWndFrame, WM_SYSCOMMAND, kMouseMenuCommand, MAKELPARAM(pt.x, pt.y));
    }
    m_keys.OpenByMouse(nTitle);
}

void COlvoMenuBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The first of the two clicks may have started menu mode, so it is ended before the double
    // click is judged.
    if (m_keys.InMenuMode())
        m_keys.EndMenuMode();
    if (TitleAt(point) == m_nTitles && m_cxChildIcon > 0)
    {
        // Posted, so this handler is over before the child closes and the bar's layout changes.
        if (CMDIChildWnd* pChild = ActiveChild())
            pChild->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    }
    const CPoint origin = GetButtonOrigin();
    if (m_bMovable && !IsFloating() && TitleAt(point) < 0 && (IsHorz() ? point.x < origin.x : point.y < origin.y))
    {
        CControlBar::OnLButtonDblClk(nFlags, point);
        return;
    }
    OnLButtonDown(nFlags, point);
}

void COlvoMenuBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_nCaptionPressed < 0)
    {
        CBarCore::OnLButtonUp(nFlags, point);
        return;
    }
    // The pressed state is cleared and repainted before the command is sent, because the command
    // can close the child and take the caption buttons away. Letting go off the button cancels it.
    const int nPressed = m_nCaptionPressed;
    m_nCaptionPressed = -1;
    m_nCaptionShown = -1;
    if (HasCapture())
        ReleaseCapture();
    Invalidate();
    UpdateWindow();
    if (CaptionButtonAt(point) != nPressed)
        return;
    static constexpr UINT kCommands[3] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
    if (CMDIChildWnd* pChild = ActiveChild())
        pChild->SendMessage(WM_SYSCOMMAND, kCommands[nPressed], 0);
    // The child may now be restored or gone, so the icon and buttons are brought up to date.
    FollowDockingFrame();
}

void COlvoMenuBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_nCaptionPressed >= 0)
    {
        const int nShown = CaptionButtonAt(point) == m_nCaptionPressed ? m_nCaptionPressed : -1;
        if (nShown != m_nCaptionShown)
        {
            m_nCaptionShown = nShown;
            Invalidate();
            UpdateWindow();
        }
        return;
    }
    if (m_keys.InMenuMode())
    {
        // In menu mode, moving onto another title opens it without a press. Leaving the titles
        // keeps the popup open, and staying on the hot title does not open it again.
        const int nTitle = TitleAt(point);
        if (nTitle >= 0 && nTitle != m_keys.Hot())
            m_keys.OpenByMouse(nTitle);
        return;
    }
    CBarCore::OnMouseMove(nFlags, point);
}
