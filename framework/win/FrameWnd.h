// CFrameWnd: a top-level window over a QMainWindow holding a menu bar, tool
// bars, a status bar and the client view. It routes commands as the
// framework does (the active view first, then the frame itself, then the
// application), updates menu items as their popups open and tool bar actions
// and status-bar panes at idle through CCmdUI, turns keys into commands
// through its accelerator table, shows the command's prompt in the status
// bar while a menu item is highlighted, and keeps its title as
// "title - document" (or "document - title" with FWS_PREFIXTITLE).
#pragma once

#include "framework/core/List.h"
#include "framework/win/CommandIds.h"
#include "framework/win/ControlBar.h"
#include "framework/win/Wnd.h"

#include <vector>

class CDockBar;
class CDocTemplate;
class CDocument;
class CMiniDockFrameWnd;
class CStatusBar;
class CView;
class QMainWindow;
class QMenuBar;
class QToolBar;

struct CCreateContext
{
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd
{
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const CRect rectDefault;

    // The window's own Create stays callable beside this one.
    using CWnd::Create;
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    // Creates the frame with the menu, accelerator table and title (the first
    // part of the string) of the resource id.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);

    // ---- views and documents
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    // The frame whose view is active: an MDI frame's active child.
    virtual CFrameWnd* GetActiveFrame() { return this; }
    virtual CDocument* GetActiveDocument();
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);

    // ---- title, menu, status
    const CString& GetTitle() const { return m_strTitle; }
    void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle; }
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void UpdateFrameTitleForDocument(LPCSTR lpszDocName);
    virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
    void SetMessageText(LPCSTR lpszText);
    void SetMessageText(UINT nID);
    // The status-bar prompt of a command: its string up to the line feed.
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    CStatusBar* GetMessageBar() const { return m_pStatusBar; }
    virtual void RecalcLayout(BOOL bNotify = TRUE);

    // A tool bar of command buttons (ID_SEPARATOR for a gap); each button
    // sends its command to the frame and is updated at idle.
    QToolBar* AddCommandToolBar(const UINT* pIDs, int nCount, LPCSTR lpszTitle = nullptr);
    QMainWindow* GetMainWindow() const;

    // ---- control bars and docking (FrameDocking.cpp)
    // Dock bars on the edges named (CBRS_ALIGN_xxx): top, bottom, left,
    // right, in that order.
    void EnableDocking(DWORD dwDockStyle);
    // Docks at the dock bar of the id (0: one of the bar's edges), at a
    // screen rectangle or on a new row.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = nullptr);
    // Floats a bar in a floating frame of its own at a screen point.
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    CControlBar* GetControlBar(UINT nID);
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    // The edge (CBRS_ALIGN_xxx) whose dock bar a screen rectangle touches,
    // among those allowed; 0 for none.
    DWORD CanDock(CRect rect, DWORD dwDockStyle, CDockBar** ppDockBar = nullptr);
    // Lays the bars out at the next idle time.
    void DelayRecalcLayout(BOOL bNotify = TRUE);
    // The layout DelayRecalcLayout asked for, now.
    void RunDelayedLayout();
    virtual CMiniDockFrameWnd* CreateFloatingFrame(DWORD dwStyle);
    // The widget the bars and the view share, made when the first bar is.
    QWidget* EnsureBarHost();

    CPtrList m_listControlBars;
    const CRuntimeClass* m_pFloatingFrameClass = nullptr;
    // Room kept free round the bars (reposExtra).
    CRect m_rectBorder;
    enum IdleFlags
    {
        idleMenu = 1,
        idleTitle = 2,
        idleNotify = 4,
        idleLayout = 8
    };
    UINT m_nIdleFlags = 0;
    BOOL m_bInRecalcLayout = FALSE;

    // ---- the framework's idle and command work
    virtual void OnIdleUpdateCmdUI();
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL SetMenu(CMenu* pMenu) override;
    void DrawMenuBar() override;

    // ---- handlers
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnClose() override;
    void OnDestroy() override;
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;
    void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) override;
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void PostNcDestroy() override;

    BOOL m_bAutoMenuEnable = TRUE;
    HMENU m_hMenuDefault = nullptr;
    HACCEL m_hAccelTable = nullptr;
    UINT m_nIDHelp = 0;
    // The frame's number among the frames of its document (":2"), 0 alone.
    int m_nWindow = 0;

protected:
    friend class CStatusBar;
    QWidget* CreateWidget(QWidget* pParentWidget) override;
    QWidget* GetClientWidget() const override;
    // The window the client view fills (a QMainWindow's central widget).
    virtual void PlaceClientView(QWidget* pView);
    // Updates the frame's command bars (tool bars and status bar).
    void UpdateCommandBars(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
    void OnUpdateKeyIndicator(class CCmdUI* pCmdUI);

    CString m_strTitle;
    CView* m_pViewActive = nullptr;
    CStatusBar* m_pStatusBar = nullptr;
    std::vector<QToolBar*> m_commandBars;
    QWidget* m_pBarHost = nullptr;

    DECLARE_COMMAND_MAP()
};
