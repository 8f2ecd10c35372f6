/*
 * Puts frame behaviour on top of a QMainWindow: menus, accelerators, tool bars, status text, title
 * and an active view. Create or LoadFrame makes the window, OnCreate builds the first view from
 * the creation context, and InitialUpdateFrame then activates it and can show the frame. Menu
 * choices are posted as WM_COMMAND, and OnCmdMsg offers each command to the active view, the frame
 * and the application in turn. Bars, delayed layout and title are refreshed at idle. Routing,
 * focus, title and closing all depend on m_pViewActive.
 */
#include "framework/win/FrameWnd.h"

#include "framework/core/CodePage.h"
#include "framework/win/Accelerators.h"
#include "framework/win/CmdUI.h"
#include "framework/win/CommandActions.h"
#include "framework/win/CommandIds.h"
#include "framework/win/Document.h"
#include "framework/win/FrameworkStrings.h"
#include "framework/win/Keys.h"
#include "framework/win/Menu.h"
#include "framework/win/MenuResource.h"
#include "framework/win/StatusBar.h"
#include "framework/win/View.h"
#include "framework/win/WinApp.h"
#include "framework/win/WndPrivate.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_COMMAND_MAP(CFrameWnd, CWnd)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, &CFrameWnd::OnUpdateKeyIndicator),
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, &CFrameWnd::OnUpdateKeyIndicator),
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, &CFrameWnd::OnUpdateKeyIndicator),
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_KANA, &CFrameWnd::OnUpdateKeyIndicator),
    END_COMMAND_MAP()

        CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
    // The frame's own menu; a child frame's shared menu is its template's.
    if (m_hMenuDefault != nullptr)
        ::DestroyMenu(m_hMenuDefault);
}

// Both connections use pWindow as their context object, so they end when the window does. Menu
// actions carry their command id in data(), where DrawMenuBar puts it for items directly on the
// bar.
QWidget* CFrameWnd::CreateWidget(QWidget* pParentWidget)
{
    auto* pWindow = new QMainWindow(pParentWidget);
    QObject::connect(pWindow->menuBar(), &QMenuBar::triggered, pWindow, [this](QAction* pAction) {
        // Actions that open a popup, and actions without data, give 0 and post nothing.
        const UINT nID = pAction->menu() == nullptr && pAction->data().isValid() ? pAction->data().toUInt() : 0;
        // The command is posted, not sent, so its handler runs after Qt's signal has returned; a
        // handler that destroys the window does not pull the menu bar from under its own signal.
        if (nID != 0 && m_hWnd != nullptr)
            PostMessage(WM_COMMAND, nID, 0);
    });
    QObject::connect(pWindow->menuBar(), &QMenuBar::hovered, pWindow, [this](QAction* pAction) {
        // Leaving the menus shows the idle prompt again (an open popup's
        // loop says so itself when it ends).
        if (pAction == nullptr && m_hWnd != nullptr && !AfxInMenuLoop())
            SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    });
    return pWindow;
}

// Null when the widget does not exist or is not a QMainWindow; callers have to test for it.
QMainWindow* CFrameWnd::GetMainWindow() const
{
    return qobject_cast<QMainWindow*>(GetWidget());
}

QWidget* CFrameWnd::GetClientWidget() const
{
    if (m_pBarHost != nullptr)
        return m_pBarHost;
    return GetWidget();
}

// Without a bar host the view becomes the central widget, which hands it to QMainWindow and
// deletes the one it replaces. With a host the view must be shown again after setParent, which
// hides it, and RecalcLayout gives it its place.
void CFrameWnd::PlaceClientView(QWidget* pView)
{
    // With bars the view shares the client area with them.
    if (m_pBarHost != nullptr && pView != nullptr)
    {
        pView->setParent(m_pBarHost);
        pView->show();
        RecalcLayout();
        return;
    }
    if (QMainWindow* pWindow = GetMainWindow())
        pWindow->setCentralWidget(pView);
}

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    if (lpszWindowName != nullptr)
        m_strTitle = lpszWindowName;
    // The menu is loaded before the window but attached only once the window exists. Until it is
    // stored in m_hMenuDefault nothing else would free it, so the failure path destroys it. That
    // path uses only the local handle, since a frame whose window fails may already have deleted
    // itself in PostNcDestroy.
    HMENU hMenu = lpszMenuName != nullptr ? AfxLoadMenu(lpszMenuName) : nullptr;
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, 0, pContext))
    {
        if (hMenu != nullptr)
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    if (hMenu != nullptr)
    {
        m_hMenuDefault = hMenu;
        SetMenu(CMenu::FromHandle(hMenu));
    }
    return TRUE;
}

// One resource id names the title string, the menu and the accelerator table, and is kept as the
// help id.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString strFull;
    strFull.LoadString(nIDResource);
    // Only the part before the first newline is the title: "Editor\nText" gives "Editor". A string
    // without a newline is used whole.
    const int nl = strFull.Find('\n');
    m_strTitle = nl >= 0 ? strFull.Left(nl) : strFull;
    HMENU hMenu = AfxLoadMenu(nIDResource);
    if (!CreateEx(0, nullptr, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd, 0, pContext))
    {
        if (hMenu != nullptr)
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    if (hMenu != nullptr)
    {
        m_hMenuDefault = hMenu;
        SetMenu(CMenu::FromHandle(hMenu));
    }
    // A table set before the call is kept.
    if (m_hAccelTable == nullptr)
        m_hAccelTable = AfxLoadAccelerators(nIDResource);
    // With a creation context the title is left alone here; InitialUpdateFrame sets it once the
    // document's view is in place.
    if (pContext == nullptr)
        OnUpdateFrameTitle(TRUE);
    return TRUE;
}

// Returning -1 makes the window's creation fail, so a client that cannot be built means no frame.
// lpCreateParams is the context given to CreateEx and may be null.
int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    auto* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (!OnCreateClient(lpCreateStruct, pContext))
        return -1;
    return 0;
}

// Having no view class to create counts as success: the frame simply starts without a view.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext != nullptr && pContext->m_pNewViewClass != nullptr)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (pContext == nullptr || pContext->m_pNewViewClass == nullptr)
        return nullptr;
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    // The class must derive from CWnd for the cast below to hold; anything else is deleted and
    // null returned.
    if (pObject == nullptr || !pObject->IsKindOf(RUNTIME_CLASS(CWnd)))
    {
        delete pObject;
        return nullptr;
    }
    auto* pView = static_cast<CWnd*>(pObject);
    // A view that fails to be made deletes itself (PostNcDestroy).
    if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr;
    // Only the first pane fills the client area. A view made with another id has to be placed by
    // the caller.
    if (nID == AFX_IDW_PANE_FIRST)
        PlaceClientView(pView->GetWidget());
    return pView;
}

// Setting the view that is already active does nothing and notifies nobody. Otherwise the old view
// is told first, while GetActiveView gives null, and the new one after it has become the active
// view, so its handler already finds itself there. The old view is told only if its window is
// live.
void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    // No view is active while the views are told.
    m_pViewActive = nullptr;
    if (bNotify && pViewOld != nullptr && AfxIsLiveWindow(pViewOld))
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    m_pViewActive = pViewNew;
    if (bNotify && pViewNew != nullptr)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* pView = GetActiveView();
    return pView != nullptr ? pView->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CView* pView = GetActiveView();
    if (pView == nullptr)
    {
        // The first pane may lie inside splitters, which carry the same id.
        CWnd* pWnd = GetDlgItem(AFX_IDW_PANE_FIRST);
        // Goes down one level at a time through windows with the same id until it meets a CView or
        // runs out. For a splitter nested in a splitter that is two steps before the view.
        while (pWnd != nullptr && !pWnd->IsKindOf(RUNTIME_CLASS(CView)))
            pWnd = pWnd->GetDlgItem(AFX_IDW_PANE_FIRST);
        if (pWnd != nullptr)
        {
            pView = static_cast<CView*>(pWnd);
            // The view is not notified yet; its OnActivateView comes below, after WM_INITIALUPDATE
            // has reached the views and the frame is shown.
            SetActiveView(pView, FALSE);
        }
    }
    if (bMakeVisible)
    {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
        if (m_hWnd == nullptr)
            return;
        ActivateFrame();
        if (pView != nullptr && AfxIsLiveWindow(pView))
            pView->OnActivateView(TRUE, pView, pView);
    }
    if (pDoc != nullptr)
        pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // -1 leaves the choice to the frame: a minimized one is restored, any other is shown as it is.
    // Other values go to ShowWindow unchanged.
    if (nCmdShow == -1)
        nCmdShow = IsIconic() ? SW_RESTORE : SW_SHOW;
    ShowWindow(nCmdShow);
    if (m_hWnd != nullptr)
        BringWindowToTop();
}

// A frame without FWS_ADDTOTITLE keeps whatever title it has. With bAddToTitle FALSE, or no active
// document, the title is m_strTitle alone.
void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    CDocument* pDoc = bAddToTitle ? GetActiveDocument() : nullptr;
    // The document's title is only sure to last until this call returns, so
    // UpdateFrameTitleForDocument must copy it, as it does.
    UpdateFrameTitleForDocument(pDoc != nullptr ? pDoc->GetTitle().GetString() : nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCSTR lpszDocName)
{
    CString title;
    if (lpszDocName != nullptr && *lpszDocName != '\0')
    {
        CString doc(lpszDocName);
        // The window number is added only when above 0. For "a.txt", window 2 and the title
        // "Editor", the result is "a.txt:2 - Editor" with FWS_PREFIXTITLE and "Editor - a.txt:2"
        // without it.
        if (m_nWindow > 0)
            doc.AppendFormat(":%d", m_nWindow);
        if (GetStyle() & FWS_PREFIXTITLE)
            title = m_strTitle.IsEmpty() ? doc : doc + " - " + m_strTitle;
        else
            title = m_strTitle.IsEmpty() ? doc : m_strTitle + " - " + doc;
    }
    else
    {
        title = m_strTitle;
    }
    CString current;
    GetWindowText(current);
    // This runs on every idle update, so the text is set only when it has changed.
    if (current != title)
        SetWindowText(title);
}

// A null hMenuAlt brings back the frame's default menu. The menu is set again only if it differs
// from the current one.
void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    HMENU hMenu = hMenuAlt != nullptr ? hMenuAlt : m_hMenuDefault;
    CMenu* pMenu = hMenu != nullptr ? CMenu::FromHandle(hMenu) : nullptr;
    if (GetMenu() != pMenu)
        SetMenu(pMenu);
}

void CFrameWnd::SetMessageText(LPCSTR lpszText)
{
    if (m_pStatusBar != nullptr && AfxIsLiveWindow(m_pStatusBar))
        m_pStatusBar->SetPaneText(0, lpszText);
}

void CFrameWnd::SetMessageText(UINT nID)
{
    CString message;
    GetMessageString(nID, message);
    SetMessageText(message);
}

// Takes the text before the first newline: "Open a file\nOpen" gives "Open a file". Id 0 or a
// string that does not load leaves rMessage empty, so SetMessageText then clears the pane.
void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    rMessage.Empty();
    CString full;
    if (nID != 0 && full.LoadString(nID))
    {
        const int nl = full.Find('\n');
        rMessage = nl >= 0 ? full.Left(nl) : full;
    }
}

QToolBar* CFrameWnd::AddCommandToolBar(const UINT* pIDs, int nCount, LPCSTR lpszTitle)
{
    QMainWindow* pWindow = GetMainWindow();
    if (pWindow == nullptr)
        return nullptr;
    auto* pBar = new QToolBar(lpszTitle != nullptr ? Cp932ToQString(lpszTitle) : QString(), pWindow);
    for (int i = 0; i < nCount; ++i)
    {
        if (pIDs[i] == ID_SEPARATOR)
            pBar->addSeparator();
        else
            pBar->addAction(AfxCreateCommandAction(pIDs[i], this, pBar));
    }
    pWindow->addToolBar(pBar);
    // UpdateCommandBars walks this list without testing the pointers, so a tool bar must not be
    // deleted while it is listed here.
    m_commandBars.push_back(pBar);
    return pBar;
}

void CFrameWnd::UpdateCommandBars(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    for (QToolBar* pBar : m_commandBars)
        AfxUpdateCommandActions(pBar, pTarget, bDisableIfNoHndler);
    if (m_pStatusBar != nullptr && AfxIsLiveWindow(m_pStatusBar))
        m_pStatusBar->OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
}

void CFrameWnd::OnIdleUpdateCmdUI()
{
    // The pending layout runs first, then the command state, then the title.
    RunDelayedLayout();
    UpdateCommandBars(this, TRUE);
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    int vk = 0;
    switch (pCmdUI->m_nID)
    {
    case ID_INDICATOR_CAPS:
        vk = VK_CAPITAL;
        break;
    case ID_INDICATOR_NUM:
        vk = VK_NUMLOCK;
        break;
    case ID_INDICATOR_SCRL:
        vk = VK_SCROLL;
        break;
    case ID_INDICATOR_KANA:
        vk = VK_KANA;
        break;
    default:
        // An id this handler does not know is passed on, so that another handler can still take
        // it.
        pCmdUI->ContinueRouting();
        return;
    }
    // The low bit of GetKeyState is the toggle state and the high bit says the key is held down. A
    // lock that is on gives 1 and enables the indicator; a key merely held gives 0 here.
    pCmdUI->Enable((GetKeyState(vk) & 1) != 0);
}

// The first target that handles the command ends the search, so a view's handler takes precedence
// over the frame's, and the frame's over the application's.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    CView* pView = GetActiveView();
    if (pView != nullptr && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // Only keyboard messages are tried against the accelerator table. A nonzero result tells the
    // caller that the message has been used up.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable != nullptr)
        return ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg);
    return FALSE;
}

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_IDLEUPDATECMDUI:
        OnIdleUpdateCmdUI();
        return 0;
    case WM_SETMESSAGESTRING:
        // A text pointer in lParam wins over the string id in wParam. The pointer is read while
        // the message is handled, so the text must still exist at that time.
        if (lParam != 0)
            SetMessageText(reinterpret_cast<LPCSTR>(lParam));
        else
            SetMessageText(static_cast<UINT>(wParam));
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

BOOL CFrameWnd::SetMenu(CMenu* pMenu)
{
    return CWnd::SetMenu(pMenu);
}

// Rebuilds the whole Qt menu bar from the HMENU, so changes to top-level items show only after
// this has run. A missing or invalid menu leaves the bar empty and hidden.
void CFrameWnd::DrawMenuBar()
{
    QMainWindow* pWindow = GetMainWindow();
    if (pWindow == nullptr)
        return;
    QMenuBar* pBar = pWindow->menuBar();
    pBar->clear();
    // clear() removes the actions but not the QMenu children built earlier, which would pile up
    // with each rebuild. deleteLater leaves the child list unchanged during the loop and lets a
    // menu that is still handling an event finish.
    for (QObject* pChild : pBar->children())
    {
        if (qobject_cast<QMenu*>(pChild) != nullptr)
            pChild->deleteLater();
    }
    CMenu* pMenu = GetMenu();
    HMENU hMenu = pMenu != nullptr ? pMenu->m_hMenu : nullptr;
    if (!IsMenu(hMenu))
    {
        pBar->hide();
        return;
    }
    AfxMenuHooks hooks;
    hooks.pNotify = this;
    hooks.bTopLevel = true;
    hooks.hMenuBar = hMenu;
    const int n = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < n; ++i)
    {
        CString text;
        pMenu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        const UINT state = ::GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
        // Separators are left out of the Qt bar, but i goes on counting them, so it stays the
        // item's position in the HMENU.
        if (IsMenuSeparatorState(state))
            continue;
        QAction* pAction = nullptr;
        if (HMENU hSub = ::GetSubMenu(hMenu, i))
        {
            QMenu* pQMenu = AfxBuildQMenu(hSub, static_cast<UINT>(i), hooks, pBar);
            pQMenu->setTitle(ToQString(text));
            pAction = pBar->addMenu(pQMenu);
        }
        else
        {
            pAction = pBar->addAction(ToQString(text));
            // The id stored here is what the handler connected in CreateWidget posts as
            // WM_COMMAND.
            pAction->setData(QVariant::fromValue(::GetMenuItemID(hMenu, i)));
        }
        pAction->setEnabled(!(state & MF_GRAYED));
    }
    pBar->show();
}

// Brings each item's state up to date just before the popup opens, by sending it through the
// frame's command routing. The system menu is left alone.
void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu)
{
    if (bSysMenu || pPopupMenu == nullptr)
        return;
    CCmdUI state;
    state.m_pMenu = pPopupMenu;
    state.m_nIndexMax = static_cast<UINT>(pPopupMenu->GetMenuItemCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex)
    {
        state.m_nID = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0)
            continue; // a separator
        // GetMenuItemID gives -1 for an item that opens a popup.
        if (state.m_nID == static_cast<UINT>(-1))
        {
            // A popup item stands for the first command of its popup.
            state.m_pSubMenu = pPopupMenu->GetSubMenu(static_cast<int>(state.m_nIndex));
            if (state.m_pSubMenu == nullptr)
                continue;
            state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
            // A popup that begins with a separator or another popup has no first command to stand
            // for it, so its state is not touched.
            if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1))
                continue;
            // FALSE keeps a popup from being greyed merely because its first command has no
            // handler.
            state.DoUpdate(this, FALSE);
        }
        else
        {
            // Clears the submenu left from an earlier popup item, so the handler sees a plain
            // command.
            state.m_pSubMenu = nullptr;
            // The verbs' place reads as no object with verbs (greyed) until
            // a handler offers one; its placeholder text never shows.
            if (state.m_nID == ID_OLE_VERB_FIRST)
            {
                CString strObject;
                AfxLoadFrameworkString(AFX_IDS_OBJECT_MENUITEM, strObject);
                pPopupMenu->ModifyMenu(state.m_nIndex, MF_BYPOSITION | MF_STRING | MF_GRAYED, ID_OLE_VERB_FIRST,
                                       strObject);
            }
            // System commands keep their own state.
            state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        }
        // The handler may have added or removed items.
        const UINT nCount = static_cast<UINT>(pPopupMenu->GetMenuItemCount());
        if (nCount < state.m_nIndexMax)
        {
            // Steps back by the number of items removed so that none is skipped. If the handler at
            // index 4 of 10 removes its own item, the count is 9 and the index 3, and the loop's
            // step leads to 4, the item that followed. Items still carrying the id just handled
            // are passed over.
            state.m_nIndex -= (state.m_nIndexMax - nCount);
            while (state.m_nIndex < nCount &&
                   pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
                ++state.m_nIndex;
        }
        // The new count also brings items the handler added after this position into the loop.
        state.m_nIndexMax = nCount;
    }
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    if (nFlags == 0xFFFF && hSysMenu == nullptr)
    {
        // The menus closed.
        SetMessageText(AFX_IDS_IDLEMESSAGE);
        return;
    }
    // Id 0, separators and popups have no prompt of their own and show the idle message.
    if (nItemID != 0 && !(nFlags & (MF_SEPARATOR | MF_POPUP)))
        SetMessageText(nItemID);
    else
        SetMessageText(AFX_IDS_IDLEMESSAGE);
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    CView* pView = GetActiveView();
    // The view is told only when the frame becomes active and is not minimized; deactivation is
    // not passed on.
    if (pView != nullptr && nState != WA_INACTIVE && !bMinimized)
        pView->OnActivateFrame(nState, this);
}

// Focus given to the frame goes on to the active view, so typing reaches it; without a live view
// the base class deals with it.
void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    if (m_pViewActive != nullptr && AfxIsLiveWindow(m_pViewActive))
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnClose()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd == this)
    {
        // The main window closes the documents, then itself.
        if (!pApp->SaveAllModified())
            return;
        pApp->CloseAllDocuments(FALSE);
        if (m_hWnd != nullptr)
            DestroyWindow();
        return;
    }
    CDocument* pDocument = GetActiveDocument();
    if (pDocument != nullptr && !pDocument->CanCloseFrame(this))
        return;
    if (pDocument != nullptr && pDocument->m_bAutoDelete)
    {
        // The document goes with its last frame.
        bool bOtherFrame = false;
        // One view in another frame is enough to keep the document open.
        POSITION pos = pDocument->GetFirstViewPosition();
        while (pos != nullptr)
        {
            CView* pView = pDocument->GetNextView(pos);
            if (pView->GetParentFrame() != this)
            {
                bOtherFrame = true;
                break;
            }
        }
        if (!bOtherFrame)
        {
            // Closing the document takes its frames along, this one included, so nothing of the
            // frame may be used after the call.
            pDocument->OnCloseDocument();
            return;
        }
        // Reached only when the document lives on in another frame; it is told before this one
        // goes.
        pDocument->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    // Cleared before the base class runs, so that commands and focus are no longer passed to a
    // view that is being destroyed with the frame.
    m_pViewActive = nullptr;
    CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd == this)
    {
        // The application must not keep a pointer to the deleted frame. Losing the main window
        // also ends the message loop, through the quit message.
        pApp->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    // Frames live on the heap and go with their window.
    delete this;
}
