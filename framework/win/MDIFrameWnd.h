// The multiple-document frames: CMDIFrameWnd over a QMainWindow whose
// central widget is a QMdiArea (the MDI client window), and CMDIChildWnd over
// a QMdiSubWindow holding one view. Commands reach the active child (its
// view, its document, the child itself) before the main frame and the
// application; the main frame's title names the active document; a child
// with a menu of its own (its template's) shows it in the main frame while it
// is active.
#pragma once

#include "framework/win/FrameWnd.h"

#include <vector>

class CMDIChildWnd;
class QMdiArea;

class CMDIFrameWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDICascade();
    void MDITile(int nType = 0); // MDITILE_VERTICAL (0) side by side, MDITILE_HORIZONTAL (1) one above another
    // The children of the MDI client, the top of the Z order first (what a
    // walk from GW_CHILD with GW_HWNDNEXT gives on the platform).
    std::vector<CMDIChildWnd*> MDIGetChildren() const;
    void MDINext();
    void MDIPrev();
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    QMdiArea* GetMdiArea() const;
    CWnd* GetMDIClient() { return &m_wndMDIClient; }

    CFrameWnd* GetActiveFrame() override;
    CDocument* GetActiveDocument() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    void OnUpdateFrameMenu(HMENU hMenuAlt) override;
    void OnIdleUpdateCmdUI() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

    // The Window menu's commands.
    BOOL OnMDIWindowCmd(UINT nID);
    void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);

protected:
    friend class CMDIChildWnd;
    void PlaceClientView(QWidget* pView) override;
    // Tells the children of an activation (from Qt or from MDIActivate).
    void OnChildActivated(CMDIChildWnd* pNew);

    CWnd m_wndMDIClient;
    CMDIChildWnd* m_pActiveChild = nullptr;

    DECLARE_COMMAND_MAP()
};

// The first MDI child's id; the others follow.
constexpr UINT AFX_IDM_FIRST_MDICHILD = 0xFF00;
constexpr int MDITILE_VERTICAL = 0;
constexpr int MDITILE_HORIZONTAL = 1;
// With either: disabled children keep their places.
constexpr int MDITILE_SKIPDISABLED = 2;

class CMDIChildWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    // The window's own Create stays callable beside this one.
    using CWnd::Create;
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL LoadFrame(UINT nIDResource,
                   DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;

    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIDestroy();
    void MDIMaximize();
    void MDIRestore();

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    void ActivateFrame(int nCmdShow = -1) override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // WM_NCHITTEST answers from the frame Qt draws round the child (caption,
    // its buttons, the eight sizing borders); SC_NEXTWINDOW activates the
    // next child.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);

    // The menu shown in the main frame while this child is active.
    HMENU m_hMenuShared = nullptr;

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;
    QWidget* GetClientWidget() const override;
    void PlaceClientView(QWidget* pView) override;
    CMDIFrameWnd* m_pMDIFrame = nullptr;
};
