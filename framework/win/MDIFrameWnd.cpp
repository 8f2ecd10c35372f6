/*
 * Runs a multiple-document main window on top of Qt: a QMdiArea is the frame's client and the
 * child frames are QMdiSubWindows in it. Activation, whether Qt reports it or code asks for it,
 * meets in OnChildActivated, which stores the child in m_pActiveChild, sends WM_MDIACTIVATE to the
 * old and the new child and then refreshes the frame's menu and title. Commands and accelerator
 * keys are offered to the active child before the frame. A child has to know its frame before its
 * widget is made, because the widget goes into that frame's area.
 */
#include "framework/win/MDIFrameWnd.h"

#include "framework/core/CodePage.h"
#include "framework/win/Accelerators.h"
#include "framework/win/CmdUI.h"
#include "framework/win/DocTemplate.h"
#include "framework/win/Document.h"
#include "framework/win/Menu.h"
#include "framework/win/View.h"
#include "framework/win/WinApp.h"
#include "framework/win/WndPrivate.h"

#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <algorithm>
#include <set>

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_COMMAND_MAP(CMDIFrameWnd, CFrameWnd)
ON_COMMAND_EX(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnMDIWindowCmd),
    ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnMDIWindowCmd),
    ON_COMMAND_EX(ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnMDIWindowCmd),
    ON_COMMAND_EX(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnMDIWindowCmd),
    ON_UPDATE_COMMAND_UI_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnUpdateMDIWindowCmd),
    END_COMMAND_MAP()

    // ---------------------------------------------------------------------------
    // CMDIFrameWnd

    CMDIFrameWnd::CMDIFrameWnd() = default;

CMDIFrameWnd::~CMDIFrameWnd() = default;

// Gives null when the client's widget is missing or is not a QMdiArea, so callers test the result
// before use.
QMdiArea* CMDIFrameWnd::GetMdiArea() const
{
    return qobject_cast<QMdiArea*>(m_wndMDIClient.GetWidget());
}

void CMDIFrameWnd::PlaceClientView(QWidget* pView)
{
    CFrameWnd::PlaceClientView(pView);
}

namespace
{

// The MDI client's own procedure: the frame's menu changes through it, so
// a hook on the client sees WM_MDISETMENU first.
LRESULT MdiClientProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Both messages answer with the menu the frame had before. For WM_MDISETMENU a null handle, or
    // the one already in place, changes nothing.
    if (message == WM_MDISETMENU || message == WM_MDIREFRESHMENU)
    {
        CWnd* pFrame = hWnd->GetParent();
        if (pFrame == nullptr)
            return 0;
        // Read before SetMenu, since afterwards the frame would report the new menu as the old
        // one.
        CMenu* pOld = pFrame->GetMenu();
        HMENU hOld = pOld != nullptr ? pOld->m_hMenu : nullptr;
        auto hMenu = reinterpret_cast<HMENU>(wParam);
        if (message == WM_MDISETMENU && hMenu != nullptr && hMenu != hOld)
            pFrame->SetMenu(CMenu::FromHandle(hMenu));
        else if (message == WM_MDIREFRESHMENU)
            pFrame->DrawMenuBar();
        return reinterpret_cast<LRESULT>(hOld);
    }
    // Other messages go on to the framework's common window procedure; dropping them here would
    // cut the client off from its handlers.
    return ::CallWindowProc(AfxWndProc, hWnd, message, wParam, lParam);
}

} // namespace

// Makes the area the main window's central widget, wraps it in m_wndMDIClient and then installs
// MdiClientProc, which needs the attached window. Without a main window, or when the attach fails,
// it answers FALSE.
BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext*)
{
    QMainWindow* pWindow = GetMainWindow();
    if (pWindow == nullptr)
        return FALSE;
    auto* pArea = new QMdiArea(pWindow);
    pArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pWindow->setCentralWidget(pArea);
    if (!m_wndMDIClient.AttachWidget(pArea, this, AFX_IDW_PANE_FIRST, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN))
        return FALSE;
    m_wndMDIClient.SetWindowLongPtr(GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MdiClientProc));
    // The area is both sender and context object, so the connection ends with the area.
    QObject::connect(pArea, &QMdiArea::subWindowActivated, pArea, [this](QMdiSubWindow* pSub) {
        // A subwindow that belongs to no CMDIChildWnd counts as no child: pSub is set but pChild
        // is null, so the early return below is passed and the frame ends up without an active
        // child.
        CWnd* pWnd = pSub != nullptr ? CWnd::FromWidget(pSub) : nullptr;
        auto* pChild =
            pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) ? static_cast<CMDIChildWnd*>(pWnd) : nullptr;
        // Qt reports no window when the application loses the focus; the
        // platform's active child stays.
        if (pChild == nullptr && pSub == nullptr && GetMdiArea() != nullptr &&
            GetMdiArea()->currentSubWindow() != nullptr)
            return;
        OnChildActivated(pChild);
    });
    return TRUE;
}

// Moves the active state from one child to another. The new child is stored before any message
// goes out, so a handler that calls MDIGetActive during WM_MDIACTIVATE already sees it. The old
// child is told first, then the new one, both with the old child in wParam and the new one in
// lParam.
void CMDIFrameWnd::OnChildActivated(CMDIChildWnd* pNew)
{
    // The stored pointer may outlast its window, so it is tested before use; a dead child counts
    // as no old child. A new child that is dead or being destroyed is likewise taken as none.
    CMDIChildWnd* pOld = AfxIsLiveWindow(m_pActiveChild) ? m_pActiveChild : nullptr;
    if (pNew != nullptr && (!AfxIsLiveWindow(pNew) || AfxGetWndPrivate(pNew)->bDestroying))
        pNew = nullptr;
    if (pNew == pOld)
        return;
    m_pActiveChild = pNew;
    if (pOld != nullptr && !AfxGetWndPrivate(pOld)->bDestroying)
        ::SendMessage(pOld, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pOld), reinterpret_cast<LPARAM>(pNew));
    if (pNew != nullptr)
        ::SendMessage(pNew, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pOld), reinterpret_cast<LPARAM>(pNew));
    // Without a frame window there is no menu or title to refresh.
    if (m_hWnd == nullptr)
        return;
    // The null argument makes OnUpdateFrameMenu look up the active child's menu, so m_pActiveChild
    // has to be set by now.
    OnUpdateFrameMenu(nullptr);
    OnUpdateFrameTitle(TRUE);
}

// A child that is being destroyed is reported as none, even while m_pActiveChild still points at
// it. pbMaximized may be null; otherwise it is written in either case, and is FALSE without a
// child.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    CMDIChildWnd* pChild = AfxIsLiveWindow(m_pActiveChild) ? m_pActiveChild : nullptr;
    if (pChild != nullptr && AfxGetWndPrivate(pChild)->bDestroying)
        pChild = nullptr;
    if (pbMaximized != nullptr)
        *pbMaximized = pChild != nullptr && pChild->GetWidget() != nullptr && pChild->GetWidget()->isMaximized();
    return pChild;
}

// Ignores null and windows that are not MDI children. Setting Qt's active subwindow may already
// have run OnChildActivated through the signal; the direct call at the end then finds the old and
// new child equal and returns, so the messages are not sent twice.
void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    QMdiArea* pArea = GetMdiArea();
    if (pArea == nullptr || pWndActivate == nullptr || !pWndActivate->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)))
        return;
    auto* pSub = qobject_cast<QMdiSubWindow*>(pWndActivate->GetWidget());
    if (pSub != nullptr)
        pArea->setActiveSubWindow(pSub);
    // Qt tells only while the frame is the active window.
    OnChildActivated(static_cast<CMDIChildWnd*>(pWndActivate));
}

void CMDIFrameWnd::MDICascade()
{
    if (QMdiArea* pArea = GetMdiArea())
        pArea->cascadeSubWindows();
}

void CMDIFrameWnd::MDITile(int nType)
{
    QMdiArea* pArea = GetMdiArea();
    if (pArea == nullptr)
        return;
    QList<QMdiSubWindow*> windows;
    // Creation order keeps a child's strip the same from one tiling to the next, whichever child
    // is active.
    for (QMdiSubWindow* pSub : pArea->subWindowList(QMdiArea::CreationOrder))
    {
        // Hidden and minimised children keep their place. Disabled ones are left out when
        // MDITILE_SKIPDISABLED is set.
        if (pSub->isVisible() && !pSub->isMinimized() && ((nType & MDITILE_SKIPDISABLED) == 0 || pSub->isEnabled()))
            windows.append(pSub);
    }
    // Besides saving work, this keeps the divisions by n below from dividing by zero.
    if (windows.isEmpty())
        return;
    const QRect area = pArea->viewport()->rect();
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i)
    {
        QMdiSubWindow* pSub = windows[i];
        // The child leaves the maximised state first, so that the strip becomes the geometry of a
        // normal window.
        if (pSub->isMaximized())
            pSub->showNormal();
        // The horizontal bit gives strips one above the other; a type without it gives columns
        // side by side.
        if (nType & MDITILE_HORIZONTAL)
        {
            // The last strip takes what the division leaves over. Three children in a height of
            // 500 get h = 166 and start at 0, 166 and 332; the last is 500 - 332 = 168 high.
            const int h = area.height() / n;
            pSub->setGeometry(0, i * h, area.width(), i == n - 1 ? area.height() - i * h : h);
        }
        else
        {
            const int w = area.width() / n;
            pSub->setGeometry(i * w, 0, i == n - 1 ? area.width() - i * w : w, area.height());
        }
    }
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::MDIGetChildren() const
{
    std::vector<CMDIChildWnd*> children;
    QMdiArea* pArea = GetMdiArea();
    if (pArea == nullptr)
        return children;
    // Qt lists the stack from bottom to top, so walking it backwards puts the topmost child first
    // in the result.
    const QList<QMdiSubWindow*> stacked = pArea->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stacked.rbegin(); it != stacked.rend(); ++it)
    {
        CWnd* pWnd = CWnd::FromWidget(*it);
        if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) && !AfxGetWndPrivate(pWnd)->bDestroying)
            children.push_back(static_cast<CMDIChildWnd*>(pWnd));
    }
    return children;
}

// Lets Qt choose the neighbour, then passes Qt's current subwindow to MDIActivate, so that
// m_pActiveChild and the messages follow even when no signal came.
void CMDIFrameWnd::MDINext()
{
    if (QMdiArea* pArea = GetMdiArea())
        pArea->activateNextSubWindow();
    if (QMdiArea* pArea = GetMdiArea(); pArea != nullptr && pArea->currentSubWindow() != nullptr)
        MDIActivate(CWnd::FromWidget(pArea->currentSubWindow()));
}

void CMDIFrameWnd::MDIPrev()
{
    if (QMdiArea* pArea = GetMdiArea())
        pArea->activatePreviousSubWindow();
    // As in MDINext, FromWidget may find no window; MDIActivate ignores a null.
    if (QMdiArea* pArea = GetMdiArea(); pArea != nullptr && pArea->currentSubWindow() != nullptr)
        MDIActivate(CWnd::FromWidget(pArea->currentSubWindow()));
}

// For a child made by CMDIChildWnd::CreateWidget the state change also runs FitMaximizedCaption,
// through the signal connected there.
void CMDIFrameWnd::MDIMaximize(CWnd* pWnd)
{
    if (pWnd != nullptr && pWnd->GetWidget() != nullptr)
        pWnd->GetWidget()->showMaximized();
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd)
{
    if (pWnd != nullptr && pWnd->GetWidget() != nullptr)
        pWnd->GetWidget()->showNormal();
}

// The frame stands in for a missing child, so the result is not null.
CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* pChild = MDIGetActive();
    return pChild != nullptr ? static_cast<CFrameWnd*>(pChild) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument()
{
    CMDIChildWnd* pChild = MDIGetActive();
    return pChild != nullptr ? pChild->GetActiveDocument() : nullptr;
}

// Offers the command to the active child, then looks for a child with that id, then takes the
// frame's own route. The first taker ends the search with TRUE.
BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    CMDIChildWnd* pChild = MDIGetActive();
    if (pChild != nullptr && pChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // A child's id as a command activates that child (the Window menu's list).
    if (nCode == CN_COMMAND && pExtra == nullptr && nID >= AFX_IDM_FIRST_MDICHILD && GetMdiArea() != nullptr)
    {
        // An id that matches no child falls through to the base class, so other commands in this
        // high range still get handled. Queries for the state of a command skip this search, as
        // their code is not CN_COMMAND.
        for (QMdiSubWindow* pSub : GetMdiArea()->subWindowList())
        {
            CWnd* pWnd = CWnd::FromWidget(pSub);
            if (pWnd != nullptr && static_cast<UINT>(pWnd->GetDlgCtrlID()) == nID)
            {
                MDIActivate(pWnd);
                return TRUE;
            }
        }
    }
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Leaves the title alone unless the frame has FWS_ADDTOTITLE. With FALSE, or with no active
// document, the title is made for no document.
void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    CDocument* pDoc = bAddToTitle ? GetActiveDocument() : nullptr;
    if (pDoc == nullptr)
    {
        UpdateFrameTitleForDocument(nullptr);
        return;
    }
    // The main frame names the document without the child's number.
    const int nWindow = m_nWindow;
    CMDIChildWnd* pChild = MDIGetActive();
    m_nWindow = pChild != nullptr ? pChild->m_nWindow : 0;
    UpdateFrameTitleForDocument(pDoc->GetTitle());
    m_nWindow = nWindow;
}

// Picks the first menu that is set: the argument, the active child's m_hMenuShared, then
// m_hMenuDefault. It is not set here but sent to the client, whose MdiClientProc puts it on the
// frame. The base class steps in when there is no menu to send or no client window.
void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    if (hMenuAlt == nullptr)
    {
        CMDIChildWnd* pChild = MDIGetActive();
        if (pChild != nullptr)
            hMenuAlt = pChild->m_hMenuShared;
    }
    HMENU hMenu = hMenuAlt != nullptr ? hMenuAlt : m_hMenuDefault;
    if (hMenu != nullptr && m_wndMDIClient.m_hWnd != nullptr)
    {
        m_wndMDIClient.SendMessage(WM_MDISETMENU, reinterpret_cast<WPARAM>(hMenu), 0);
        return;
    }
    CFrameWnd::OnUpdateFrameMenu(hMenuAlt);
}

void CMDIFrameWnd::OnIdleUpdateCmdUI()
{
    RunDelayedLayout();
    UpdateCommandBars(this, TRUE);
    // Both captions are refreshed on idle, so a changed document title shows up without the
    // document having to tell the frames.
    OnUpdateFrameTitle(TRUE);
    if (CMDIChildWnd* pChild = MDIGetActive())
        pChild->OnUpdateFrameTitle(TRUE);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
    {
        // The active document's keys first, then the frame's own.
        CMDIChildWnd* pChild = MDIGetActive();
        // Both tables are translated against the frame's window, so the command of a child's key
        // arrives at the frame and gets back to the child through OnCmdMsg. A key found in the
        // child's table is not looked up in the frame's.
        if (pChild != nullptr && pChild->m_hAccelTable != nullptr &&
            ::TranslateAccelerator(m_hWnd, pChild->m_hAccelTable, pMsg))
            return TRUE;
        if (m_hAccelTable != nullptr && ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg))
            return TRUE;
    }
    return FALSE;
}

// One handler serves the four Window commands and tells them apart by id. TRUE ends the routing;
// FALSE lets it go on to other handlers.
BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID)
{
    switch (nID)
    {
    case ID_WINDOW_CASCADE:
        MDICascade();
        return TRUE;
    case ID_WINDOW_TILE_HORZ:
        MDITile(MDITILE_HORIZONTAL);
        return TRUE;
    case ID_WINDOW_TILE_VERT:
        MDITile(MDITILE_VERTICAL);
        return TRUE;
    case ID_WINDOW_ARRANGE:
        return TRUE;
    default:
        return FALSE;
    }
}

// Serves the range from ID_WINDOW_ARRANGE to ID_WINDOW_TILE_VERT, so the commands go grey together
// when no child is active.
void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(MDIGetActive() != nullptr);
}

// ---------------------------------------------------------------------------
// CMDIChildWnd

CMDIChildWnd::CMDIChildWnd() = default;

// Runs before the base destructor, so CFrameWnd's no longer finds the shared handle in
// m_hMenuDefault.
CMDIChildWnd::~CMDIChildWnd()
{
    // The shared menu belongs to the template.
    if (m_hMenuDefault == m_hMenuShared)
        m_hMenuDefault = nullptr;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    return m_pMDIFrame;
}

namespace
{

// Maximised, a child's caption and buttons belong to the frame's menu: Qt
// moves them into the main window's menu bar, but draws them on the child
// when that bar is hidden, as it is for a frame that shows its menu in a
// bar of its own. The child then draws no caption at all.
void FitMaximizedCaption(QMdiSubWindow* pSub)
{
    const auto* pMain = qobject_cast<const QMainWindow*>(pSub->window());
    const QWidget* pMenu = pMain != nullptr ? pMain->menuWidget() : nullptr;
    const bool bNoCaption = pSub->isMaximized() && (pMenu == nullptr || pMenu->isHidden());
    // The flag is written when it differs from the wanted state and left alone otherwise. Once the
    // child is no longer maximised bNoCaption is false, and the same call gives the caption back.
    if (pSub->windowFlags().testFlag(Qt::FramelessWindowHint) != bNoCaption)
        pSub->setWindowFlag(Qt::FramelessWindowHint, bNoCaption);
}

} // namespace

// Needs m_pMDIFrame and its area; without them there is no place for the child and the result is
// null.
QWidget* CMDIChildWnd::CreateWidget(QWidget*)
{
    QMdiArea* pArea = m_pMDIFrame != nullptr ? m_pMDIFrame->GetMdiArea() : nullptr;
    if (pArea == nullptr)
        return nullptr;
    auto* pSub = new QMdiSubWindow;
    // Qt then does not delete the subwindow when it is closed, so the widget stays valid for the
    // window object that still uses it.
    pSub->setAttribute(Qt::WA_DeleteOnClose, false);
    // The toolkit's own keys of the window menu (Ctrl+W, Ctrl+F4 close)
    // would act before the frame's key table: the table alone decides.
    if (QMenu* pMenu = pSub->systemMenu())
    {
        for (QAction* pAction : pMenu->actions())
            pAction->setShortcut(QKeySequence());
    }
    // The area takes the subwindow over as its child, which is why it was made without a parent.
    pArea->addSubWindow(pSub);
    QObject::connect(pSub, &QMdiSubWindow::windowStateChanged, pSub, [pSub] { FitMaximizedCaption(pSub); });
    return pSub;
}

QWidget* CMDIChildWnd::GetClientWidget() const
{
    return GetWidget();
}

// The view becomes the subwindow's inner widget, and Qt's layout keeps it filling the space inside
// caption and border.
void CMDIChildWnd::PlaceClientView(QWidget* pView)
{
    if (auto* pSub = qobject_cast<QMdiSubWindow*>(GetWidget()))
        pSub->setWidget(pView);
}

// Without a parent the application's main window is used, if it is an MDI frame; otherwise the
// result is FALSE and no member has been changed.
BOOL CMDIChildWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    if (pParentWnd == nullptr)
    {
        CWnd* pMain = AfxGetMainWnd();
        if (pMain == nullptr || !pMain->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
            return FALSE;
        pParentWnd = static_cast<CMDIFrameWnd*>(pMain);
    }
    // Set before CreateEx, because CreateWidget finds the area through this member.
    m_pMDIFrame = pParentWnd;
    if (lpszWindowName != nullptr)
        m_strTitle = lpszWindowName;
    // Children are numbered from AFX_IDM_FIRST_MDICHILD, the lowest free
    // number first; the Window menu's list commands are these ids.
    UINT nID = AFX_IDM_FIRST_MDICHILD;
    CRect rc(rect);
    if (QMdiArea* pArea = pParentWnd->GetMdiArea())
    {
        std::set<UINT> used;
        for (QMdiSubWindow* pSub : pArea->subWindowList())
        {
            if (CWnd* pWnd = CWnd::FromWidget(pSub))
                used.insert(static_cast<UINT>(pWnd->GetDlgCtrlID()));
        }
        // Takes the first gap: with the first and third numbers in use, the new child gets the
        // second.
        while (used.count(nID) != 0)
            ++nID;
        // The left edge alone decides: with CW_USEDEFAULT there, the other three values of the
        // rectangle are replaced too.
        if (rc.left == CW_USEDEFAULT)
        {
            // The default place: three quarters of the client area, each new
            // child a caption's height below and right of the one before.
            if (QLayout* pLayout = pParentWnd->GetWidget()->layout())
                pLayout->activate();
            // The layout is activated first, because a frame that has not been laid out yet would
            // give an outdated size here.
            const QSize client = pArea->contentsRect().size();
            // The classic caption (18) and sizing frame (4).
            constexpr int nStep = 22;
            // The offset follows the number of ids in use: three children give 3 * 22 = 66, and
            // with eight the places start again at 0.
            const int nOffset = nStep * static_cast<int>(used.size() % 8);
            // A client of 800 by 600 gives a child of 600 by 450. The floors of 100 and 60 keep a
            // child visible when the area is still tiny or empty.
            rc = CRect(nOffset, nOffset, nOffset + std::max(client.width() * 3 / 4, 100),
                       nOffset + std::max(client.height() * 3 / 4, 60));
        }
    }
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rc, pParentWnd, nID, pContext);
}

// Sets the menu and key table from the document template before Create, so they are in place while
// the window is being made. A parent that is not an MDI frame is passed on as null, which makes
// Create fall back to the main window.
BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CMDIFrameWnd* pFrame = nullptr;
    if (pParentWnd != nullptr && pParentWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
        pFrame = static_cast<CMDIFrameWnd*>(pParentWnd);
    if (pContext != nullptr && pContext->m_pNewDocTemplate != nullptr)
    {
        m_hMenuShared = pContext->m_pNewDocTemplate->m_hMenuShared;
        m_hAccelTable = pContext->m_pNewDocTemplate->m_hAccelTable;
    }
    if (!Create(nullptr, nullptr, dwDefaultStyle, rectDefault, pFrame, pContext))
        return FALSE;
    return TRUE;
}

void CMDIChildWnd::MDIActivate()
{
    // The child keeps a plain pointer to its frame, so the frame is checked to be alive before the
    // call.
    if (m_pMDIFrame != nullptr && AfxIsLiveWindow(m_pMDIFrame))
        m_pMDIFrame->MDIActivate(this);
}

void CMDIChildWnd::MDIDestroy()
{
    DestroyWindow();
}

void CMDIChildWnd::MDIMaximize()
{
    if (m_pMDIFrame != nullptr)
        m_pMDIFrame->MDIMaximize(this);
}

void CMDIChildWnd::MDIRestore()
{
    if (m_pMDIFrame != nullptr)
        m_pMDIFrame->MDIRestore(this);
}

// Shows the child first and then makes it the active one; SW_HIDE hides it and skips the
// activation. Codes other than the maximise and hide ones, -1 included, count as a plain show.
void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    QWidget* pWidget = GetWidget();
    if (pWidget == nullptr)
        return;
    if (nCmdShow == SW_SHOWMAXIMIZED || nCmdShow == SW_MAXIMIZE)
        pWidget->showMaximized();
    else if (nCmdShow == SW_HIDE)
        pWidget->hide();
    else
        pWidget->show();
    if (nCmdShow != SW_HIDE)
        MDIActivate();
}

BOOL CMDIChildWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The view (and through it the document), then the child itself; the
    // main frame and the application follow from the MDI frame.
    CView* pView = GetActiveView();
    if (pView != nullptr && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // This is CWnd's version, not CFrameWnd's: the route ends at the child, and on FALSE
    // CMDIFrameWnd::OnCmdMsg takes it further.
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* pDoc = GetActiveDocument();
    if (bAddToTitle && pDoc != nullptr)
    {
        // For a document titled Report, window number 2 gives Report:2; a number of zero or less
        // adds nothing.
        CString title = pDoc->GetTitle();
        if (m_nWindow > 0)
            title.AppendFormat(":%d", m_nWindow);
        // Comparing first avoids setting the same caption again on each idle pass.
        CString current;
        GetWindowText(current);
        if (current != title)
            SetWindowText(title);
    }
    // The main title follows the active document, so an inactive child leaves it alone.
    if (m_pMDIFrame != nullptr && AfxIsLiveWindow(m_pMDIFrame) && m_pMDIFrame->MDIGetActive() == this)
        m_pMDIFrame->OnUpdateFrameTitle(TRUE);
}

LRESULT CMDIChildWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MDIACTIVATE)
    {
        // Both children get the same pair and find their role by comparing lParam with themselves.
        // When A gives way to B, A sees B in lParam and is deactivated, while B sees itself and is
        // activated.
        auto* pDeactivate = reinterpret_cast<CWnd*>(wParam);
        auto* pActivate = reinterpret_cast<CWnd*>(lParam);
        OnMDIActivate(pActivate == this, pActivate, pDeactivate);
        return 0;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

namespace
{

// Works from the inside out: client area, sizing border, the rest of the frame, then the caption
// and its buttons. The order matters, since each test relies on the earlier ones having taken
// their points.
int SubWindowHitTest(QMdiSubWindow* pSub, QPoint ptScreen)
{
    const QPoint pt = pSub->mapFromGlobal(ptScreen);
    if (!pSub->rect().contains(pt))
        return HTNOWHERE;
    if (pSub->contentsRect().contains(pt))
        return HTCLIENT;
    const QMargins frame = pSub->contentsMargins();
    const int cx = pSub->width();
    const int cy = pSub->height();
    // A maximised or minimised child cannot be sized by its edges, so its border is not tested for
    // sizing.
    if (!pSub->isMaximized() && !pSub->isMinimized())
    {
        // The thinnest of the side and bottom margins is used; the top one holds the caption and
        // would be far too thick. Margins of 4, 4 and 5 give 4, and the floor of 1 holds when a
        // margin is zero.
        const int border = std::max(1, std::min({frame.left(), frame.right(), frame.bottom()}));
        if (const int nHit = AfxSizingBorderHitTest(pt, QSize(cx, cy), border); nHit != HTNOWHERE)
            return nHit;
    }
    // The point is in the margins by now, so anything below the top margin is plain frame.
    if (pt.y() >= frame.top())
        return HTBORDER;
    // The style works out the button places from this option, so its rectangle, flags and state
    // have to match the child's real caption.
    QStyleOptionTitleBar option;
    option.initFrom(pSub);
    option.rect = QRect(0, 0, cx, frame.top());
    option.titleBarFlags = pSub->windowFlags();
    option.titleBarState = static_cast<int>(pSub->windowState());
    option.subControls = QStyle::SC_All;
    switch (pSub->style()->hitTestComplexControl(QStyle::CC_TitleBar, &option, pt, pSub))
    {
    case QStyle::SC_TitleBarCloseButton:
        return HTCLOSE;
    case QStyle::SC_TitleBarMinButton:
        return HTMINBUTTON;
    // Maximise and restore are two faces of one button, so both give HTMAXBUTTON.
    case QStyle::SC_TitleBarMaxButton:
    case QStyle::SC_TitleBarNormalButton:
        return HTMAXBUTTON;
    case QStyle::SC_TitleBarSysMenu:
        return HTSYSMENU;
    default:
        return HTCAPTION;
    }
}

} // namespace

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCHITTEST)
    {
        // The macros keep the sign of the coordinates, which are negative on a screen left of or
        // above the main one.
        if (auto* pSub = qobject_cast<QMdiSubWindow*>(GetWidget()))
            return SubWindowHitTest(pSub, QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    }
    else if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_NEXTWINDOW)
    {
        // The command counts as handled even when the frame is gone. Its low four bits were masked
        // off above, as the system uses them for itself.
        if (m_pMDIFrame != nullptr && AfxIsLiveWindow(m_pMDIFrame))
            m_pMDIFrame->MDINext();
        return 0;
    }
    return CFrameWnd::DefWindowProc(message, wParam, lParam);
}

// The same view is passed as the activated and the deactivated one, so bActivate alone tells it
// which way the change goes.
void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd*, CWnd*)
{
    CView* pView = GetActiveView();
    if (pView != nullptr && AfxIsLiveWindow(pView))
        pView->OnActivateView(bActivate, pView, pView);
}

void CMDIChildWnd::OnDestroy()
{
    CFrameWnd::OnDestroy();
    // The main frame lets another child become active.
    if (m_pMDIFrame != nullptr && AfxIsLiveWindow(m_pMDIFrame) && m_pMDIFrame->m_pActiveChild == this)
    {
        // Cleared before another child is activated, so OnChildActivated finds no old child and
        // sends nothing to this one.
        m_pMDIFrame->m_pActiveChild = nullptr;
        QMdiArea* pArea = m_pMDIFrame->GetMdiArea();
        CMDIChildWnd* pNext = nullptr;
        if (pArea != nullptr)
        {
            // The loop runs to the end so that the last match wins: Qt lists the most recently
            // activated subwindow last, and the child used just before this one is therefore next.
            for (QMdiSubWindow* pSub : pArea->subWindowList(QMdiArea::ActivationHistoryOrder))
            {
                CWnd* pWnd = CWnd::FromWidget(pSub);
                if (pWnd != this && pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) &&
                    !AfxGetWndPrivate(pWnd)->bDestroying)
                    pNext = static_cast<CMDIChildWnd*>(pWnd);
            }
        }
        if (pNext != nullptr)
            m_pMDIFrame->MDIActivate(pNext);
        else
            m_pMDIFrame->OnChildActivated(nullptr);
    }
}
