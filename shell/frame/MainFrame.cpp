#include "shell/frame/MainFrame.h"

#include "framework/win/Progress.h"
#include "resources/Program/CommandIds.h"
#include "ui/bars/StatusBarEx.h"
#include "ui/controls/UndoTextList.h"
#include "ui/parts/PartsPalette.h"
#include "ui/properties/PatternDropList.h"
#include "views/navigator/PageNavigator.h"

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

// clang-format off
BEGIN_COMMAND_MAP(CMainFrame, CMDIFrameWnd)
    // ---- creation, layouts, toolbars (MainFrame.cpp)
    // ---- commands, menus, tool groups (MainFrameCommands.cpp)
    // ---- status bar, combos, tool boxes (MainFrameStatus.cpp)
    // ---- window behaviour, online commands (MainFrameWindow.cpp)
    ON_COMMAND(ID_VIEW_FULL_SCREEN, &CMainFrame::OnViewFullScreen),
    ON_COMMAND(ID_FULL_SCREEN_END, &CMainFrame::OnViewFullScreen),
    ON_UPDATE_COMMAND_UI(ID_VIEW_FULL_SCREEN, &CMainFrame::OnUpdateViewFullScreen),
    ON_UPDATE_COMMAND_UI(ID_FULL_SCREEN_END, &CMainFrame::OnUpdateFullScreenEnd),
    ON_COMMAND(ID_HELP_WEB_SITE, &CMainFrame::OnHelpWebSite),
    ON_COMMAND(ID_CHECK_VERSION, &CMainFrame::OnCheckVersion),
    ON_COMMAND(ID_HELP_THEORY, &CMainFrame::OnHelpTheory),
    ON_COMMAND(33597, &CMainFrame::OnHelpContact), // the contact page
    ON_MESSAGE(WM_ACTIVATEAPP, &CMainFrame::OnActivateApp),
    ON_MESSAGE(WM_SYSCOLORCHANGE, &CMainFrame::OnSysColorChange),
    ON_MESSAGE(0x0219, &CMainFrame::OnDeviceChange), // WM_DEVICECHANGE
    ON_MESSAGE(WM_DROPFILES, &CMainFrame::OnDropFiles),
END_COMMAND_MAP()
    // clang-format on

    CMainFrame::CMainFrame()
{
    static const char* const kNames[kLayoutCount] = {"Main", "Folder", "Diagram", "Document"};
    for (int i = 0; i < kLayoutCount; ++i)
        m_layouts[static_cast<size_t>(i)].pszName = kNames[i];
}

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    return CMDIFrameWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return CMDIFrameWnd::OnCreate(lpCreateStruct);
}

void CMainFrame::OnClose()
{
    CMDIFrameWnd::OnClose();
}

void CMainFrame::OnDestroy()
{
    CMDIFrameWnd::OnDestroy();
}

void CMainFrame::RecalcLayout(BOOL bNotify)
{
    CMDIFrameWnd::RecalcLayout(bNotify);
}

COlvoDoc* CMainFrame::GetActiveOlvoDoc()
{
    return nullptr;
}

void CMainFrame::SwitchBarLayout(CBarLayout* pLayout)
{
    m_pCurrentLayout = pLayout;
}

COlvoView* CMainFrame::FindDocumentView(LPCSTR)
{
    return nullptr;
}

void CMainFrame::CollectViews(std::vector<COlvoView*>&) {}

void CMainFrame::SetActiveOlvoView(COlvoView*) {}

std::vector<CToolBarEntry>& CMainFrame::GetSystemToolBars()
{
    return m_allToolBars;
}

std::vector<CToolBarEntry>* CMainFrame::GetUserToolBars()
{
    return nullptr;
}

COlvoToolBar* CMainFrame::ShowToolBarByTitle(LPCSTR)
{
    return nullptr;
}

void CMainFrame::ResetToolBar(int) {}

COlvoToolBar* CMainFrame::CreateUserToolBar(LPCSTR, BOOL)
{
    return nullptr;
}

int CMainFrame::GetNextUserToolBarNumber() const
{
    return m_nNextDiagramUserNumber;
}

void CMainFrame::SetNextUserToolBarNumber(int n)
{
    m_nNextDiagramUserNumber = n;
}

BOOL CMainFrame::InsertToolBarItem(COlvoToolBar*, int, UINT, int)
{
    return FALSE;
}

CString CMainFrame::FormatToolBarString(COlvoToolBar*)
{
    return CString();
}

COlvoToolBar* CMainFrame::GetEasyConnectBar()
{
    return &m_wndEasyConnectBar;
}

CToolBox* CMainFrame::GetOverviewBar()
{
    return &m_wndOverviewBox;
}

CToolBox* CMainFrame::GetPartsToolBox()
{
    return &m_wndPartsBox;
}

bool CMainFrame::IsPartsTabForDrop() const
{
    return false;
}

bool CMainFrame::IsPointInPartsPalette(int, int) const
{
    return false;
}

BOOL CMainFrame::CreateSystemToolBar(UINT, std::vector<CToolBarEntry>*, BOOL, BOOL)
{
    return FALSE;
}

void CMainFrame::LoadDefaultToolBar(COlvoToolBar*, UINT) {}

void CMainFrame::LoadUserToolBars(LPCSTR, std::vector<CToolBarEntry>&, int&) {}

void CMainFrame::SaveToolBars() {}

void CMainFrame::BuildDriveList() {}

// ---- IMainFrameServices served here

bool CMainFrame::IsEmbedding() const
{
    return false;
}

bool CMainFrame::HasDefaultPrinter() const
{
    return false;
}

bool CMainFrame::IsMonochromePrinter() const
{
    return true;
}

COlvoView* CMainFrame::GetActiveOlvoView() const
{
    return nullptr;
}

void CMainFrame::SetFormatBarView(COlvoView* pView)
{
    SetActiveOlvoView(pView);
}

void CMainFrame::OnViewDeactivated() {}

std::vector<CControlBar*> CMainFrame::GetToolBarArray()
{
    return {};
}

std::vector<CControlBar*> CMainFrame::GetDiagramToolBarArray()
{
    return {};
}

void CMainFrame::ShowDiagramToolBars(bool) {}

void CMainFrame::HideToolWindow() {}

void CMainFrame::RecalcFrameLayout(bool bDelay)
{
    if (bDelay)
        DelayRecalcLayout();
    else
        RecalcLayout();
}

void CMainFrame::SetRedraw(bool bRedraw)
{
    m_nRedraw = bRedraw ? 1 : 0;
}

CWnd* CMainFrame::GetOverviewWnd()
{
    return nullptr;
}

bool CMainFrame::IsPartsPaletteShown() const
{
    return false;
}

bool CMainFrame::IsOverPartsPalette(POINT) const
{
    return false;
}

CWnd* CMainFrame::GetPartsPalette()
{
    return nullptr;
}
