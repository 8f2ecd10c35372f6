// The viewer module's application (CGlimraApp) with its two single-document
// templates, its frames, its commands and the class factory behind
// DllGetClassObject and DllCanUnloadNow.
#pragma once

#include "framework/win/FrameWnd.h"
#include "framework/win/ModuleState.h"
#include "framework/win/StatusBar.h"
#include "framework/win/ToolBar.h"
#include "viewer/FileViewer.h"

#include <memory>

class COleDropTarget;

constexpr UINT IDR_GLIMRA_OLVO = 2;
constexpr UINT IDR_GLIMRA_DORV = 3;
constexpr UINT IDD_GLIMRA_ABOUT = 100;
constexpr UINT ID_GLIMRA_OPEN_WITH_APP = 57601; // ID_FILE_OPEN's number
constexpr UINT ID_GLIMRA_PIN = 32779;
constexpr UINT ID_GLIMRA_HELP = 57666;  // ID_HELP_INDEX's number
constexpr UINT ID_GLIMRA_ABOUT = 57664; // ID_APP_ABOUT's number
constexpr UINT ID_GLIMRA_EXIT = 57665;  // ID_APP_EXIT's number
constexpr UINT IDS_GLIMRA_NAME_TOO_LONG = 101;
constexpr UINT IDS_GLIMRA_NAME_UNREPRESENTABLE = 102;

// The guide the help command opens with the desktop's browser, beside the
// program.
constexpr const char* kGlimraGuideFile = "Tivane.html";

// The module's tables and application, put first for each entry's call.
CModuleState GlimraModuleState(CWinApp* pApp);

class CGlimraApp : public CFileViewerApp
{
public:
    CGlimraApp();
    ~CGlimraApp() override;

    BOOL InitInstance() override;
    CModuleState GetModuleState() override;
    // InitInstance once, as the library's load would.
    BOOL EnsureInitialized();

    void OnOpenWithApplication();
    void OnTogglePinned();
    void OnUpdateTogglePinned(CCmdUI* pCmdUI);
    void OnHelpSearch();
    void OnAppAbout();

private:
    bool m_bInitialized = false;
    BOOL m_bInitResult = FALSE;

    DECLARE_COMMAND_MAP()
};

class CFVFrameWnd : public CFrameWnd
{
    DECLARE_DYNAMIC(CFVFrameWnd)
public:
    CFVFrameWnd();
    ~CFVFrameWnd() override;

    void OnClose() override;
    void OnDestroy() override;
    // The first of the dropped files goes to the application's open; a
    // name the drop had to cut or could not hold is refused with a message.
    LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam);
    BOOL OnBarCheck(UINT nID);
    void OnUpdateBarCheck(CCmdUI* pCmdUI);

protected:
    CFileViewerApp* m_pApp;

    DECLARE_COMMAND_MAP()
};

// The viewer's main frame: a tool bar, a one-pane status bar and drops.
// (The program has a main frame class of this name too; the two never
// meet in one process.)
class CMainFrame : public CFVFrameWnd
{
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;

    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;

private:
    std::unique_ptr<COleDropTarget> m_pDropTarget;
};

// The class factory of CLSID_OlvoFileViewer.
fv::HRESULT GlimraGetClassObject(CFileViewerApp* pApp, const fv::GUID& rclsid, const fv::GUID& riid, void** ppv);
fv::HRESULT GlimraCanUnloadNow();
// A file handed to the viewer's main window as a drop (the host's pinned
// window receiving another file).
int GlimraPostDropFile(CFileViewerApp* pApp, fv::HANDLE hwnd, const char* pszUtf8Path);
