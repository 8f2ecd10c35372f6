/*
 * Builds the main window's bars and switches them between four layouts (start, folder, diagram,
 * document), each with its own menu bar and dock bars. OnCreate checks the stored state and
 * CreateBars makes the bars; from then on SwitchBarLayout saves the outgoing arrangement, refills
 * m_listControlBars with the next layout's bars and restores their places. Toolbars go to the
 * profile as strings, written by FormatToolBarString and read by ParseToolBarItems. Bars are
 * created in a fixed order because stored dock states name them by id. OnClose writes toolbars and
 * tool boxes while their windows live, and OnDestroy writes the dock states.
 */
#include "shell/frame/MainFrame.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/UndoStore.h"
#include "foundation/draw/StyleData.h"
#include "framework/core/CodePage.h"
#include "framework/os/Profile.h"
#include "framework/win/DockBar.h"
#include "framework/win/Keys.h"
#include "framework/win/MessageBox.h"
#include "framework/win/MiniDockFrameWnd.h"
#include "framework/win/Progress.h"
#include "framework/win/SystemMetrics.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "model/settings/StyleSettings.h"
#include "resources/Program/CommandIds.h"
#include "resources/Program/ProgramResources.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "shell/OlvoCommandLineInfo.h"
#include "shell/app/OlvoApp.h"
#include "shell/app/ShellUtil.h"
#include "ui/bars/MenuStripFrame.h"
#include "ui/bars/StatusBarEx.h"
#include "ui/bars/ToolBarSets.h"
#include "ui/controls/UndoTextList.h"
#include "ui/parts/PartsList.h"
#include "ui/parts/PartsPalette.h"
#include "ui/parts/PartsPaletteSite.h"
#include "ui/properties/OlvoPropertySheet.h"
#include "ui/properties/PatternDropList.h"
#include "views/base/OlvoView.h"
#include "views/navigator/PageNavigator.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

// clang-format off
BEGIN_COMMAND_MAP(CMainFrame, CMDIFrameWnd)
    // ---- creation, layouts, toolbars (MainFrame.cpp)
    ON_MESSAGE(kDriveListReadyMessage, &CMainFrame::OnDriveListReady),
    // ---- commands, menus, tool groups (MainFrameCommands.cpp)
    ON_MESSAGE(WM_INITMENU, &CMainFrame::OnInitMenu),
    ON_MESSAGE(WM_MEASUREITEM, &CMainFrame::OnMeasureItem),
    ON_COMMAND(57661, &CMainFrame::OnWindowNext),
    ON_COMMAND(57662, &CMainFrame::OnWindowPrev),
    ON_COMMAND(57663, &CMainFrame::OnWindowList),
    ON_COMMAND(59392, &CMainFrame::OnViewToolBar),
    ON_UPDATE_COMMAND_UI(59392, &CMainFrame::OnUpdateViewToolBar),
    ON_COMMAND(32877, &CMainFrame::OnNothing),
    ON_UPDATE_COMMAND_UI(32877, &CMainFrame::OnUpdateAlwaysEnabled),
    ON_COMMAND(32932, &CMainFrame::OnOnePoint),
    ON_UPDATE_COMMAND_UI(32932, &CMainFrame::OnUpdateAlwaysEnabled),
    ON_COMMAND_RANGE(32998, 32999, &CMainFrame::OnWizard),
    ON_UPDATE_COMMAND_UI_RANGE(32998, 32999, &CMainFrame::OnUpdateWizard),
    ON_COMMAND_RANGE(33001, 33003, &CMainFrame::OnWizard),
    ON_UPDATE_COMMAND_UI_RANGE(33001, 33003, &CMainFrame::OnUpdateWizard),
    ON_COMMAND_RANGE(33005, 33005, &CMainFrame::OnWizard),
    ON_UPDATE_COMMAND_UI_RANGE(33005, 33005, &CMainFrame::OnUpdateWizard),
    ON_COMMAND_RANGE(33275, 33275, &CMainFrame::OnWizard),
    ON_UPDATE_COMMAND_UI_RANGE(33275, 33275, &CMainFrame::OnUpdateWizard),
    ON_COMMAND_RANGE(33483, 33483, &CMainFrame::OnWizard),
    ON_UPDATE_COMMAND_UI_RANGE(33483, 33483, &CMainFrame::OnUpdateWizard),
    ON_UPDATE_COMMAND_UI(33007, &CMainFrame::OnUpdateViewFolder),
    ON_UPDATE_COMMAND_UI(33048, &CMainFrame::OnUpdatePaper),
    ON_UPDATE_COMMAND_UI_RANGE(ID_GROUP_RELATION, ID_GROUP_OTHER, &CMainFrame::OnUpdateToolGroup),
    ON_UPDATE_COMMAND_UI(ID_GROUP_BRACKET, &CMainFrame::OnUpdateToolGroup),
    ON_COMMAND(ID_STYLE_SETTINGS, &CMainFrame::OnStyleTable),
    ON_COMMAND(ID_PARTS_PALETTE_SETTINGS, &CMainFrame::OnPartsPaletteSettings),
    ON_COMMAND(33004, &CMainFrame::OnToolBarConfig),
    ON_COMMAND(33058, &CMainFrame::OnPresentation),
    ON_COMMAND(33059, &CMainFrame::OnEndPresentation),
    ON_UPDATE_COMMAND_UI(33058, &CMainFrame::OnUpdatePresentation),
    ON_COMMAND_RANGE(33072, 33073, &CMainFrame::OnViewMode),
    ON_UPDATE_COMMAND_UI_RANGE(33072, 33073, &CMainFrame::OnUpdateViewMode),
    ON_COMMAND_RANGE(33547, 33548, &CMainFrame::OnViewMode),
    ON_UPDATE_COMMAND_UI_RANGE(33547, 33548, &CMainFrame::OnUpdateViewMode),
    ON_COMMAND(33516, &CMainFrame::OnPageTemplate),
    // ---- status bar, combos, tool boxes (MainFrameStatus.cpp)
    ON_CONTROL(CBN_SELCHANGE, ID_TOOLBAR_STYLE, &CMainFrame::OnStyleComboChange),
    ON_CONTROL(CBN_SELCHANGE, ID_TOOLBAR_FONTNAME, &CMainFrame::OnFontNameComboChange),
    ON_CONTROL(CBN_SELCHANGE, ID_TOOLBAR_FONTSIZE, &CMainFrame::OnFontSizeComboChange),
    ON_CONTROL(CBN_SELCHANGE, ID_TOOLBAR_ZOOM, &CMainFrame::OnZoomComboChange),
    ON_COMMAND_RANGE(kFirstColorCommand, kLastColorCommand, &CMainFrame::OnColorCommand),
    ON_COMMAND_RANGE(kNoColorCommand, kNoColorCommand, &CMainFrame::OnColorCommand),
    ON_CONTROL(CBN_SELCHANGE, kPatternListID, &CMainFrame::OnPatternListChange),
    ON_COMMAND(ID_EASY_CONNECT, &CMainFrame::OnEasyConnectBar),
    ON_UPDATE_COMMAND_UI(ID_EASY_CONNECT, &CMainFrame::OnUpdateEasyConnectBar),
    ON_COMMAND(ID_VIEW_PARTS_PALETTE, &CMainFrame::OnPartsToolBox),
    ON_UPDATE_COMMAND_UI(ID_VIEW_PARTS_PALETTE, &CMainFrame::OnUpdatePartsToolBox),
    ON_COMMAND(ID_VIEW_OVERVIEW, &CMainFrame::OnOverviewBar),
    ON_UPDATE_COMMAND_UI(ID_VIEW_OVERVIEW, &CMainFrame::OnUpdateOverviewBar),
    ON_COMMAND(ID_VIEW_STATUS_BAR, &CMainFrame::OnViewStatusBar),
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, &CMainFrame::OnUpdateViewStatusBar),
    // ---- window behaviour, online commands (MainFrameWindow.cpp)
    ON_COMMAND(ID_VIEW_FULL_SCREEN, &CMainFrame::OnViewFullScreen),
    ON_COMMAND(ID_FULL_SCREEN_END, &CMainFrame::OnViewFullScreen),
    ON_UPDATE_COMMAND_UI(ID_VIEW_FULL_SCREEN, &CMainFrame::OnUpdateViewFullScreen),
    ON_UPDATE_COMMAND_UI(ID_FULL_SCREEN_END, &CMainFrame::OnUpdateFullScreenEnd),
    ON_COMMAND(ID_HELP_WEB_SITE, &CMainFrame::OnHelpWebSite),
    ON_COMMAND(ID_CHECK_VERSION, &CMainFrame::OnCheckVersion),
    ON_COMMAND(ID_HELP_THEORY, &CMainFrame::OnHelpTheory),
    ON_COMMAND(33597, &CMainFrame::OnHelpContact), // the contact page
    ON_COMMAND_RANGE(32930, 32931, &CMainFrame::OnPreviewMenuHelp),
    ON_UPDATE_COMMAND_UI_RANGE(32930, 32931, &CMainFrame::OnUpdatePreviewMenuHelp),
    ON_MESSAGE(WM_ACTIVATEAPP, &CMainFrame::OnActivateApp),
    ON_MESSAGE(WM_SYSCOLORCHANGE, &CMainFrame::OnSysColorChange),
    ON_MESSAGE(0x0219, &CMainFrame::OnDeviceChange), // WM_DEVICECHANGE
    ON_MESSAGE(WM_DROPFILES, &CMainFrame::OnDropFiles),
// The semicolon ends the table for the formatter; the language allows it.
END_COMMAND_MAP();
// clang-format on

namespace
{

// System toolbars of the diagram layout in their order, then the document's.
constexpr UINT kDiagramToolBars[] = {605, 193, 532, 269, 607, 531, 194, 472, 499,
                                     586, 788, 790, 792, 794, 798, 800, 796, 802};
// Diagram toolbars missing from this list are created without WS_VISIBLE; a stored dock state can
// still show them.
constexpr UINT kDiagramShownAtFirst[] = {605, 531, 194};
constexpr UINT kDocumentToolBars[] = {606, 528, 379};
constexpr UINT kStartToolBar = 128;
constexpr UINT kFolderToolBar = 394;
constexpr UINT kEasyConnectBar = 462;
constexpr UINT kFullScreenBar = 286;

// The menus of the four layouts.
constexpr UINT kLayoutMenus[CMainFrame::kLayoutCount] = {128, 393, 129, 444};

// The toolbar resources whose images the menus show, first one winning.
constexpr UINT kMenuImageResources[] = {605, 193, 532, 269, 607, 531, 194, 472, 499, 586, 606, 528, 379, 788, 790,
                                        792, 794, 798, 800, 796, 802, 205, 276, 415, 455, 500, 543, 146, 586};

// The buttons of the wizard modules, in the order of their module numbers.
constexpr UINT kWizardButtons[] = {32998, 33005, 33001, 33002, 32999, 33003, 33275, 33483};
// A default toolbar keeps the last one, which its update rule disables.
constexpr int kWizardButtonsHiddenInDefaults = 7;

// CreateSystemToolBar hides this button, whether the bar was filled from the profile or from its
// resource.
constexpr UINT kHiddenButton = 32973;
constexpr UINT kHeadingAssistButton = 33162;
// CreateUserToolBar puts this one button on a new bar, so the bar does not start empty.
constexpr UINT kUserToolBarButton = 32836;
constexpr UINT kUserToolBarBitmap = 777;

// Style and font combos stand at the head of the format bars.
constexpr UINT kFormatToolBars[] = {531, 379};
// The zoom combo stands before the last button of the standard bars.
constexpr UINT kStandardToolBars[] = {605, 606};
constexpr int kZoomComboWidth = 56;
constexpr int kStyleComboWidth = 128;
constexpr int kFontNameComboWidth = 128;
constexpr int kFontSizeComboWidth = 50;
// Taken when an inserted item names no width. A default toolbar is built with kFontSizeComboWidth
// instead, so the same combo is 50 wide there and 48 here.
constexpr int kFontSizeComboDefault = 48;

// The diagram list holds the even numbers from 788 to 802. These toolbars belong to the page
// shown, so SaveDockStates stores them as hidden.
constexpr UINT kPerPageFirst = 788;
constexpr UINT kPerPageLast = 802;

constexpr UINT kMenuBarTitle = 40064;
constexpr UINT kStartToolBarTitle = 40065;
constexpr UINT kFullScreenButtonText = 40096;
constexpr UINT kPartsBoxTitle = 40011;
constexpr UINT kPartsBoxSection = 40014;
constexpr UINT kOverviewBoxTitle = 40010;
constexpr UINT kOverviewBoxSection = 40009;
constexpr UINT kStepListCaption = 40248;
constexpr UINT kPatternListID = 1091;
constexpr UINT kProgressID = 1;

constexpr DWORD kSystemToolBarStyle =
    WS_CHILD | CBRS_GRIPPER | CBRS_TOP | CBRS_SIZE_DYNAMIC | CBRS_HIDE_INPLACE | CBRS_TOOLTIPS | CBRS_FLYBY;
constexpr DWORD kMenuBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC;

// Profile sections of the bars.
constexpr const char kSystemToolBarSection[] = "SystemDefinedToolBar";
// Diagram first, document second: CreateBars and SaveToolBars pair these sections with the user
// toolbar lists by index.
constexpr const char* const kUserToolBarSections[] = {"DiagramUserDefinedToolBar", "DocumentUserDefinedToolBar"};

// Profile values are outside input: what a toolbar string may hold.
constexpr int kMaxToolBarItems = 256;
constexpr int kMaxTitleBytes = 256;
// Bounds the stored "Bars" count both when bars are loaded and when old keys are deleted: a count
// of 1000 is read as 64, a negative one as 0.
constexpr int kMaxUserToolBars = 64;

bool IsLive(const CWnd* pWnd)
{
    return pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr;
}

bool IsPerPageToolBar(UINT nID)
{
    return nID >= kPerPageFirst && nID <= kPerPageLast;
}

template <size_t N> bool Contains(const UINT (&ids)[N], UINT nID)
{
    return std::find(std::begin(ids), std::end(ids), nID) != std::end(ids);
}

// The program's window under a screen point, null for none.
CWnd* WindowAtScreenPoint(CPoint pt)
{
    // The toolkit names the innermost widget, which may have no CWnd of its own, so the search
    // climbs to the first parent that has one.
    for (QWidget* pWidget = QApplication::widgetAt(pt.x, pt.y); pWidget != nullptr; pWidget = pWidget->parentWidget())
    {
        if (CWnd* pWnd = CWnd::FromWidget(pWidget))
            return pWnd;
    }
    return nullptr;
}

COlvoApp* App()
{
    return GetOlvoApp();
}

bool IsWizardModulePresent(int n)
{
    // With no app object each module counts as absent, and its button is hidden.
    COlvoApp* pApp = App();
    return pApp != nullptr && pApp->IsWizardPresent(n);
}

void HideCommandButton(COlvoToolBar* pBar, UINT nCommand)
{
    // The button keeps its place in the bar, so FormatToolBarString still writes it and it can
    // show again at a later start when its module is present. A command that is not on the bar
    // gives a negative index and nothing happens.
    const int nIndex = pBar->CommandToIndex(nCommand);
    if (nIndex >= 0)
        pBar->SetButtonStyle(nIndex, pBar->GetButtonStyle(nIndex) | TBBS_HIDDEN);
}

// True when every button is a separator or hidden.
bool HasNoVisibleButton(COlvoToolBar* pBar)
{
    for (int i = 0; i < pBar->GetCount(); ++i)
    {
        const UINT nStyle = pBar->GetButtonStyle(i);
        if (!(nStyle & TBBS_HIDDEN) && !(nStyle & TBBS_SEPARATOR))
            return false;
        // A combo stands on the bar as a separator item whose id is its command, while a plain
        // separator has id 0. A bar with nothing but a combo therefore still has something to
        // show. A bar with no items at all falls through to true.
        if ((nStyle & TBBS_SEPARATOR) && pBar->GetItemID(i) != 0 && !(nStyle & TBBS_HIDDEN))
            return false; // a combo box
    }
    return true;
}

// The items of a stored toolbar string after its title: {command, width}.
std::vector<std::pair<UINT, int>> ParseToolBarItems(const CString& strValue, CString* pTitle)
{
    // The string "My bar, 32836, 0, 33004(70)" gives the title "My bar" and the items {32836, 0},
    // {0, 0} and {33004, 70}. Command 0 is a separator and width 0 means none was given. A string
    // without a comma is all title and has no items.
    std::vector<std::pair<UINT, int>> items;
    const char* p = strValue;
    const char* pComma = std::strchr(p, ',');
    if (pTitle != nullptr)
    {
        // A title longer than any bar shows is cut at a whole character.
        const CString strTitle = pComma != nullptr ? CString(p, static_cast<int>(pComma - p)) : CString(p);
        char field[kMaxTitleBytes];
        CopyFixedString(field, kMaxTitleBytes, strTitle);
        *pTitle = field;
    }
    // The limit counts accepted items. Tokens passed over below do not use it up, and the loop
    // still ends with the last comma.
    while (pComma != nullptr && static_cast<int>(items.size()) < kMaxToolBarItems)
    {
        p = pComma + 1;
        pComma = std::strchr(p, ',');
        const CString strToken = pComma != nullptr ? CString(p, static_cast<int>(pComma - p)) : CString(p);
        const char* t = strToken;
        while (*t == ' ')
            ++t;
        char* pEnd = nullptr;
        const long nCommand = std::strtol(t, &pEnd, 10);
        // An empty token, as after a trailing comma, leaves pEnd at t. A number too large for long
        // comes back as LONG_MAX and fails the upper bound, since a command id must fit in 16
        // bits.
        if (pEnd == t || nCommand < 0 || nCommand > 0xFFFF)
            continue; // not a command: passed over
        int nWidth = 0;
        if (const char* pParen = std::strchr(pEnd, '('))
        {
            // Clamped while still a long, so the cast to int cannot lose anything.
            // InsertToolBarItem later narrows a positive width to between 10 and 256.
            const long n = std::strtol(pParen + 1, nullptr, 10);
            nWidth = static_cast<int>(std::clamp<long>(n, 0, 100000));
        }
        items.emplace_back(static_cast<UINT>(nCommand), nWidth);
    }
    return items;
}

} // namespace

LRESULT CDockBarLayoutHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The dock bar answers first. The main window then gets the same message with the same
    // parameters, so it works on the space the dock bar has left.
    const LRESULT lResult = CSubclassWnd::WindowProc(message, wParam, lParam);
    if (message == WM_SIZEPARENT && m_pMainWnd != nullptr && m_pMainWnd->GetSafeHwnd() != nullptr)
        m_pMainWnd->SendMessage(WM_SIZEPARENT, wParam, lParam);
    return lResult;
}

CMainFrame::CMainFrame()
{
    // In the order of the kLayout constants. The names are part of the profile path built by
    // DockStateName, so renaming one loses the dock state stored under it.
    static const char* const kNames[kLayoutCount] = {"Main", "Folder", "Diagram", "Document"};
    for (int i = 0; i < kLayoutCount; ++i)
    {
        m_layouts[static_cast<size_t>(i)].pszName = kNames[i];
        m_layouts[static_cast<size_t>(i)].pState = std::make_unique<CDockState>();
    }
}

CMainFrame::~CMainFrame()
{
    // The worker must have ended before the list it fills, a member of this frame, is destroyed.
    m_driveList.Join(true);
    // The program-wide pointer is cleared only if it still names this frame's list; a list set by
    // someone else stays.
    if (CDriveList::GetProgramList() == &m_driveList)
        CDriveList::SetProgramList(nullptr);
    for (CToolBarEntry& entry : m_diagramUserToolBars)
        delete entry.pBar;
    for (CToolBarEntry& entry : m_documentUserToolBars)
        delete entry.pBar;
    // This list owns the system toolbars. m_diagramToolBars and m_documentToolBars hold the same
    // pointers, so deleting through them as well would free a bar twice. User toolbars are in
    // their own lists only.
    for (CToolBarEntry& entry : m_allToolBars)
        delete entry.pBar;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_HSCROLL | WS_VSCROLL;
    return CMDIFrameWnd::PreCreateWindow(cs);
}

BOOL CMainFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    if (!CMDIFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;
    // Creating the window runs OnCreate, so a layout's menu bar may already be current here. It
    // shows the menu itself, and the frame's own menu would then be a second one. Without bars the
    // frame's menu stays.
    if (m_pCurrentMenuBar != nullptr)
        SetMenu(nullptr);
    return TRUE;
}

bool CMainFrame::HasBars() const
{
    // A missing app object counts as an ordinary start with bars. Only an embedded or automated
    // start goes without.
    COlvoApp* pApp = App();
    return pApp == nullptr || !pApp->IsEmbeddedOrAutomated();
}

CString CMainFrame::DockStateName(int nLayout) const
{
    CString str;
    // The diagram layout gives "ToolBar\Diagram\". CreateBars loads from this path and
    // SaveDockStates writes to it, so both must take it from here.
    str.Format("ToolBar\\%s\\", m_layouts[static_cast<size_t>(nLayout)].pszName);
    return str;
}

bool CMainFrame::IsToolBarCountCurrent()
{
    // Stored bars are used only if the number of customizable commands written at the last close
    // equals the present one. With 180 stored and 181 now, the stored bars are dropped.
    return GetToolBarButtonCount() == CountCustomizableCommands();
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // 1
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // 2: the tool boxes' rectangles when nothing is stored.
    const int cxScreen = GetSystemMetrics(SM_CXSCREEN);
    const int cyScreen = GetSystemMetrics(SM_CYSCREEN);
    const int cyCaption = GetSystemMetrics(SM_CYCAPTION);
    // The last two values are the right and bottom edges, not a size. On a 1920 by 1080 screen
    // with captions of 20 pixels the parts box gets (0, 80) to (480, 270) and the overview box (0,
    // 160) to (256, 350).
    CRect rcParts(0, cyCaption * 4, cxScreen / 4, cyScreen / 4);
    CRect rcOverview(0, cyCaption * 8, 256, cyCaption * 8 + 190);
    // 3
    m_bStoredBarsValid = IsToolBarCountCurrent();
    // The flag is set before any bar is made, because CreateBars, CreateSystemToolBar and
    // LoadUserToolBars choose between stored and default bars by it. When it is false the old
    // state is deleted, so dock states with outdated ids cannot be applied; an embedded start
    // leaves the stored values alone.
    if (m_bStoredBarsValid)
    {
        ReadWindowPlacement(kPartsBoxSection, rcParts);
        ReadWindowPlacement(kOverviewBoxSection, rcOverview);
    }
    else if (HasBars())
    {
        DeleteBarState("ToolBar");
        DeleteBarState("OleToolBar");
        DeleteAppRegistryTree("ToolBar");
    }
    // 4
    m_menuPainter.Install(this);
    // Must be done before CreateBars, as InsertToolBarItem takes the images of stored buttons from
    // the menu painter and drops a command that has none.
    for (UINT nID : kMenuImageResources)
        m_menuPainter.AddToolBarResource(nID);
    // 6: an embedded start has no bars (and never happens here).
    if (HasBars())
    {
        if (!CreateBars(rcParts, rcOverview))
            return -1;
    }
    // 22: the menu images; timer 1 and the drop target, with the desktop's
    // notices.
    CreateMenuImages();
    StartWindowServices();
    return 0;
}

// The steps depend on their order: dock bars must exist before anything docks, and user toolbars
// before the stored dock states are applied, since a state refers to bars by id. A FALSE from here
// makes OnCreate return -1, which stops the window's creation; toolbars already in the lists are
// freed by the destructor.
BOOL CMainFrame::CreateBars(const CRect& rcParts, const CRect& rcOverview)
{
    const ProgramSettings& settings = GetProgramSettings();
    const int cxScreen = GetSystemMetrics(SM_CXSCREEN);
    const int cyScreen = GetSystemMetrics(SM_CYSCREEN);
    // Bar ids count from the first one at every start, so a stored dock
    // state names the same bars next time.
    ::SetNextBarId(kFirstBarId);
    // 7
    const CString strMenuTitle = LoadProgramString(kMenuBarTitle);
    for (int i = 0; i < kLayoutCount; ++i)
    {
        COlvoMenuBar& bar = m_menuBars[static_cast<size_t>(i)];
        if (!bar.CreateEx(this, kMenuBarStyle) || !bar.LoadMenu(kLayoutMenus[i]))
            return FALSE;
        bar.SetWindowText(strMenuTitle);
        // The menu bars all start disabled; SwitchBarLayout enables the one whose layout becomes
        // current.
        bar.EnableBar(FALSE);
    }
    // 8
    if (!CreateSystemToolBar(kStartToolBar, nullptr, TRUE, TRUE))
        return FALSE;
    // CreateSystemToolBar returns no pointer, but it adds the new bar at the end of m_allToolBars.
    // This must therefore be read before the next bar is created.
    m_pStartToolBar = m_allToolBars.back().pBar;
    m_pStartToolBar->SetWindowText(LoadProgramString(kStartToolBarTitle));
    const DWORD dwSize = static_cast<DWORD>(m_pStartToolBar->SendMessage(TB_GETBUTTONSIZE));
    // The message packs the width in the low word and the height in the high word: 0x00160017 is
    // 23 wide and 22 high.
    m_sizeStartButtons = CSize(LOWORD(dwSize), HIWORD(dwSize));
    // 9
    for (UINT nID : kDiagramToolBars)
    {
        if (!CreateSystemToolBar(nID, &m_diagramToolBars, TRUE, Contains(kDiagramShownAtFirst, nID)))
            return FALSE;
    }
    for (UINT nID : kDocumentToolBars)
    {
        if (!CreateSystemToolBar(nID, &m_documentToolBars, TRUE, TRUE))
            return FALSE;
    }
    if (!CreateSystemToolBar(kFolderToolBar, nullptr, TRUE, TRUE))
        return FALSE;
    m_pFolderToolBar = m_allToolBars.back().pBar;
    // 10
    ShowCurrentColors();
    // 11
    if (!m_wndFullScreenBar.CreateEx(this, WS_CHILD | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                                     TBSTYLE_FLAT | TBSTYLE_LIST) ||
        !m_wndFullScreenBar.LoadToolBar(kFullScreenBar))
        return FALSE;
    m_wndFullScreenBar.SetWindowText(LoadProgramString(kFullScreenBar));
    if (const int nIndex = m_wndFullScreenBar.CommandToIndex(ID_FULL_SCREEN_END); nIndex >= 0)
    {
        m_wndFullScreenBar.SetButtonText(nIndex, LoadProgramString(kFullScreenButtonText));
        CRect rcItem;
        m_wndFullScreenBar.GetItemRect(nIndex, &rcItem);
        // The text makes the button wider than its image, so the size measured with the text
        // becomes the bar's button size. An empty rectangle is not used.
        if (!rcItem.IsRectEmpty())
            m_wndFullScreenBar.SetSizes(rcItem.Size(), m_wndFullScreenBar.m_sizeImage);
    }
    auto pStrip = std::make_unique<CMenuStripFrame>();
    // On an ordinary screen only the lowest 2 pixels of this rectangle reach below the top edge.
    // If the strip cannot be created the unique_ptr frees it, the member stays unset and start-up
    // goes on; RecalcLayout and OnDestroy both test for that.
    if (pStrip->Create(this, CRect(-12, -26, cxScreen + 16, 2)))
        m_pMenuStrip = pStrip.release();
    // 12
    const int sizesParts[4] = {256, 128, 256, 128};
    // The four numbers are two sizes, first the one for horizontal docking, then the one for
    // vertical docking. WriteToolBoxSection stores them in the same order.
    CSize horz(256, 128), vert(256, 128);
    int sizes[4] = {256, 128, 256, 128};
    const CString strPartsSection = LoadProgramString(kPartsBoxSection);
    const CString strOverviewSection = LoadProgramString(kOverviewBoxSection);
    if (m_bStoredBarsValid)
    {
        ReadDockSizes(strPartsSection, horz, vert);
        sizes[0] = horz.cx, sizes[1] = horz.cy, sizes[2] = vert.cx, sizes[3] = vert.cy;
    }
    if (!m_wndPartsBox.Create(LoadProgramString(kPartsBoxTitle), WS_CHILD | WS_VISIBLE | CBRS_LEFT, rcParts,
                              m_bStoredBarsValid ? sizes : sizesParts, this))
        return FALSE;
    m_pPartsPalette = std::make_unique<CPartsPalette>();
    if (!m_pPartsPalette->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &m_wndPartsBox, 1))
        return FALSE;
    if (m_bStoredBarsValid)
    {
        // Back to the defaults before the second read, so the parts box's sizes cannot pass on to
        // the overview box.
        horz = CSize(256, 128), vert = CSize(256, 128);
        ReadDockSizes(strOverviewSection, horz, vert);
        sizes[0] = horz.cx, sizes[1] = horz.cy, sizes[2] = vert.cx, sizes[3] = vert.cy;
    }
    if (!m_wndOverviewBox.Create(LoadProgramString(kOverviewBoxTitle), WS_CHILD | WS_VISIBLE | CBRS_LEFT, rcOverview,
                                 m_bStoredBarsValid ? sizes : sizesParts, this))
        return FALSE;
    m_pOverview = std::make_unique<CPageNavigator>();
    if (!m_pOverview->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &m_wndOverviewBox, 1))
        return FALSE;
    // 13
    // Of fixed size, so its rows stay as the wrapped buttons make them.
    if (!m_wndEasyConnectBar.CreateEx(this, WS_CHILD | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED,
                                      TBSTYLE_FLAT) ||
        !m_wndEasyConnectBar.LoadToolBar(kEasyConnectBar))
        return FALSE;
    m_wndEasyConnectBar.SetWindowText(LoadProgramString(kEasyConnectBar));
    // Buttons 2 and 5 end their rows, which makes rows of three: 0 to 2, 3 to 5, and the rest.
    for (int nIndex : {2, 5})
    {
        if (nIndex < m_wndEasyConnectBar.GetCount())
            m_wndEasyConnectBar.SetButtonStyle(nIndex, m_wndEasyConnectBar.GetButtonStyle(nIndex) | TBBS_WRAPPED);
    }
    // 14
    m_pStatusBar = std::make_unique<CStatusBarEx>();
    static const UINT kIndicators[] = {ID_SEPARATOR,      ID_INDICATOR_EXT, ID_INDICATOR_KANA,
                                       ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    if (!m_pStatusBar->Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_pStatusBar->SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
        return FALSE;
    if (CFont* pFont = m_pStatusBar->GetFont())
    {
        LOGFONT lf{};
        if (pFont->GetLogFont(&lf))
        {
            lf.lfWeight = FW_NORMAL;
            // Makes the text one unit smaller for either sign of the height: -12 becomes -11 and
            // 16 becomes 15.
            lf.lfHeight += lf.lfHeight < 0 ? 1 : -1;
            // The font is a member because a window does not own the font set on it; a local one
            // would be gone while the status bar still draws with it.
            m_statusFont.DeleteObject();
            if (m_statusFont.CreateFontIndirect(&lf))
                m_pStatusBar->SetFont(&m_statusFont);
        }
    }
    m_pProgress = std::make_unique<CProgressCtrl>();
    if (!m_pProgress->Create(WS_CHILD, CRect(0, 0, 0, 0), m_pStatusBar.get(), kProgressID))
        return FALSE;
    // 15: every layout gets dock bars of its own.
    for (CBarLayout& layout : m_layouts)
    {
        // EnableDocking makes a dock bar for a side that has none in the frame's bar list. The
        // loop below takes the four out of that list again, so the next round makes a new set with
        // the same ids instead of finding these.
        EnableDocking(CBRS_ALIGN_ANY);
        // SwitchBarLayout relies on the top dock bar being at index 0.
        static const UINT kDockIds[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT,
                                         AFX_IDW_DOCKBAR_BOTTOM};
        for (size_t i = 0; i < 4; ++i)
        {
            CControlBar* pDock = GetControlBar(kDockIds[i]);
            if (pDock == nullptr || !pDock->IsDockBar())
                return FALSE;
            RemoveControlBar(pDock);
            pDock->ShowWindow(SW_HIDE);
            layout.dockBars[i] = static_cast<CDockBar*>(pDock);
        }
    }
    // 16
    for (int i = 0; i < kLayoutCount; ++i)
    {
        // DockControlBar looks for dock bars in the frame's bar list, so a layout has to be
        // current while its bars are docked. Otherwise they would land in another layout's dock
        // bars.
        SwitchBarLayout(i);
        COlvoMenuBar& menuBar = m_menuBars[static_cast<size_t>(i)];
        menuBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
        menuBar.SetMovable(settings.SystemConfig.DockingMenu);
        DockControlBar(&menuBar);
        // Shared by the three branches below. Docking is enabled on the bar before it is docked,
        // as DockControlBar goes by the sides the bar allows.
        auto dock = [this](COlvoToolBar* pBar) {
            pBar->EnableDocking(CBRS_ALIGN_ANY);
            DockControlBar(pBar);
        };
        if (i == kLayoutStart)
            dock(m_pStartToolBar);
        else if (i == kLayoutFolder)
            dock(m_pFolderToolBar);
        else
        {
            for (CToolBarEntry& entry : i == kLayoutDiagram ? m_diagramToolBars : m_documentToolBars)
                dock(entry.pBar);
        }
    }
    // 17
    SwitchBarLayout(kLayoutDiagram);
    // Of the four layouts only the diagram's lists the two tool boxes, so it must be current while
    // they are docked and floated.
    m_wndPartsBox.EnableDocking(CBRS_ALIGN_ANY);
    m_wndOverviewBox.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    DockControlBar(&m_wndPartsBox);
    DockControlBar(&m_wndOverviewBox);
    m_wndPartsBox.Float();
    m_wndOverviewBox.Float();
    m_wndFullScreenBar.EnableDocking(0);
    // On a 1920 by 1080 screen the bar floats at (1770, 978), near the lower right corner.
    FloatControlBar(&m_wndFullScreenBar, CPoint(cxScreen - 150, cyScreen - 102), CBRS_ALIGN_TOP);
    // The ids of the fixed bars end here, and the user toolbars created below continue the count.
    // A new fixed bar added above this line shifts the ids that stored dock states use.
    m_nNextBarId = static_cast<int>(::GetNextBarId());
    ::SetNextBarId(static_cast<UINT>(m_nNextBarId));
    // LoadUserToolBars docks each bar it makes, so the matching layout has to be current: the
    // diagram's here, the document's for the second section.
    LoadUserToolBars(kUserToolBarSections[0], m_diagramUserToolBars, m_nNextDiagramUserNumber);
    SwitchBarLayout(kLayoutDocument);
    LoadUserToolBars(kUserToolBarSections[1], m_documentUserToolBars, m_nNextDocumentUserNumber);
    m_wndEasyConnectBar.EnableDocking(0);
    SwitchBarLayout(kLayoutDiagram);
    FloatControlBar(&m_wndEasyConnectBar, CPoint(cxScreen, 0), CBRS_ALIGN_TOP);
    m_wndEasyConnectBar.ShowBar(settings.SmartLink);
    // 18
    if (m_bStoredBarsValid)
    {
        for (int i = 0; i < kLayoutCount; ++i)
        {
            SwitchBarLayout(i);
            // The stored state is applied to the windows and then read back, so pState holds what
            // the frame really made of it. A layout with nothing stored keeps the default docking
            // from above. User toolbars must exist by now, as the state may name them.
            CDockState& state = *m_layouts[static_cast<size_t>(i)].pState;
            state.LoadState(DockStateName(i));
            if (!state.IsEmpty())
            {
                state.SetDockState(this);
                state.GetDockState(this);
            }
        }
    }
    // 19
    PlaceEasyConnectBar();
    // 20
    m_pPatternList = std::make_unique<CPatternDropList>();
    if (!m_pPatternList->Create(CRect(0, 0, 0, 0), this, kPatternListID, 0))
        return FALSE;
    m_pPatternList->SetCurSel(0);
    m_pStepList = std::make_unique<CUndoTextList>();
    if (!m_pStepList->Create(LoadProgramString(kStepListCaption), this, 0, kStepListLines))
        return FALSE;
    m_fontStepList.CreateStockObject(DEFAULT_GUI_FONT);
    m_pStepList->FitToItems(&m_fontStepList);
    FillStyleCombos(GetAppStyleTable());
    SetTitle(LoadProgramString(128));
    SwitchBarLayout(kLayoutStart);
    // 21
    COlvoApp* pApp = App();
    // A command-line export skips the drive list altogether, both the worker and the build in
    // place.
    if (pApp == nullptr || !pApp->GetCommandLineInfo().m_bExport)
    {
        CDriveList::SetProgramList(&m_driveList);
        // With another initial screen the list is filled by a worker, and kDriveListReadyMessage
        // reports its end later. For screen 0 it is built before this function returns, and the
        // handler is called directly in place of the message.
        if (settings.SystemConfig.InitialScreen != 0)
            m_driveList.Start(this, kDriveListReadyMessage);
        else
        {
            m_driveList.Build();
            OnDriveListReady(0, 0);
        }
    }
    return TRUE;
}

// One exit can pass through here twice. With a preview open, the first pass sets
// m_bExitPostedInPreview, posts the exit command and returns; the close that follows finds the
// flag set and does the work. From there the order matters: the preview closes before the bars are
// stored, and the base class comes last because it may destroy the frame.
void CMainFrame::OnClose()
{
    // 1: background undo writers stop early.
    CUndoStore::StopWriters();
    // 2
    // The exit command comes back here as a close; a preview still open
    // then closes with the frame rather than posting the command again.
    if (m_pPreviewView != nullptr && !m_bExitPostedInPreview)
    {
        m_bExitPostedInPreview = true;
        PostMessage(WM_COMMAND, ID_APP_EXIT);
        return;
    }
    m_bExitPostedInPreview = false;
    // The bars are kept as the user left them, not as the preview hides them.
    if (m_pPreviewView != nullptr)
    {
        // The qualified call stops painting only. The frame's own SetRedraw also clears m_nRedraw,
        // and RecalcLayout would then skip the base layout while the preview closes.
        CWnd::SetRedraw(FALSE);
        ClosePrintPreview();
        CWnd::SetRedraw(TRUE);
    }
    // 3: no PDF export runs in the background here (exports run to the end
    // in the foreground), so there is nothing to ask about.
    // 5
    if (COlvoView* pView = GetActiveOlvoView())
        pView->EndInPlaceEdit(true);
    // 6
    WriteEditingFiles();
    // 7
    GetProgramSettings().SmartLink = m_wndEasyConnectBar.m_hWnd != nullptr && m_wndEasyConnectBar.IsVisible();
    // 8
    if (HasBars())
    {
        // Written now because FormatToolBarString and WriteToolBoxSection read the live windows.
        // The button count goes with it: IsToolBarCountCurrent compares it at the next start to
        // decide whether these strings may be used.
        CProfileWriteBatch batch;
        WriteToolBoxSection(m_wndPartsBox, kPartsBoxSection);
        WriteToolBoxSection(m_wndOverviewBox, kOverviewBoxSection);
        SaveToolBars();
        // What was written is this release's.
        WriteToolBarButtonCount(CountCustomizableCommands());
    }
    // 9
    if (m_pCurrentLayout != nullptr)
    {
        // Refreshes the layout's copy for SaveDockStates, which runs later from OnDestroy. An
        // empty state is not taken over, so the last useful one stays.
        CDockState state;
        state.GetDockState(this);
        if (!state.IsEmpty())
            *m_pCurrentLayout->pState = std::move(state);
    }
    SetActiveView(nullptr, FALSE);
    CWinApp* pWinApp = AfxGetApp();
    const bool bMain = pWinApp != nullptr && pWinApp->m_pMainWnd == this;
    CMDIFrameWnd::OnClose();
    // A main frame that is still the main window was kept open at the save
    // question: the session goes on, and its edits need their undo steps.
    // Only the pointer is compared, as a closed frame is gone by now.
    if (bMain && pWinApp->m_pMainWnd == this)
        CUndoStore::ResumeWriters();
}

void CMainFrame::OnDestroy()
{
    // A preview still open gives the menu bar its own menu back, so the
    // preview menu is freed with it.
    EndPrintPreview();
    // The hook lets go of the top dock bar before the base class destroys the window under it.
    m_dockBarHook.HookWindow(nullptr);
    // What is written are the copies in m_layouts, the current one refreshed by OnClose. The frame
    // is not asked again where its bars stand.
    if (HasBars())
        SaveDockStates();
    m_driveList.Join(true);
    KillTimer(1);
    // The strip is a window of its own, owned but not a child.
    if (IsLive(m_pMenuStrip))
        m_pMenuStrip->DestroyWindow();
    m_pMenuStrip = nullptr;
    COlvoPropertySheet::FreeSheetPageMemory();
    CMDIFrameWnd::OnDestroy();
}

void CMainFrame::RecalcLayout(BOOL bNotify)
{
    // A hidden or minimised frame is not laid out at all, status panes included; a later call has
    // to do it.
    if (m_hWnd == nullptr || !IsWindowVisible() || IsIconic())
        return;
    RefreshToolGroupButtons();
    // With redraw off only the base layout is left out. The menu strip and the status panes are
    // still brought up to date.
    if (m_nRedraw)
        CMDIFrameWnd::RecalcLayout(bNotify);
    if (m_pPreviewView == nullptr && m_pMenuStrip != nullptr && IsLive(m_pMenuStrip))
        static_cast<CMenuStripFrame*>(m_pMenuStrip)->SetMenuSource(m_pCurrentMenuBar);
    LayoutStatusPanes();
}

COlvoDoc* CMainFrame::GetActiveOlvoDoc()
{
    CMDIChildWnd* pChild = MDIGetActive();
    // Null is the answer for no child, for the folder frame and for a document of another class.
    // GetSystemToolBars and GetUserToolBars read it as no diagram document being active.
    if (pChild == nullptr || static_cast<CWnd*>(pChild) == this || static_cast<CWnd*>(pChild) == m_pFolderFrame)
        return nullptr;
    CDocument* pDoc = pChild->GetActiveDocument();
    return pDoc != nullptr && pDoc->IsKindOf(RUNTIME_CLASS(COlvoDoc)) ? static_cast<COlvoDoc*>(pDoc) : nullptr;
}

// Moves the frame from one set of bars to another. The dock state calls work on the bars in
// m_listControlBars, so the outgoing state is read before the list is emptied and the new one
// applied after it is refilled. A null pLayout leaves the frame without bars or a current layout;
// an embedded start returns at once.
void CMainFrame::SwitchBarLayout(CBarLayout* pLayout)
{
    // 1
    if (!HasBars())
        return;
    // 2
    if (m_pCurrentLayout != nullptr)
    {
        CDockState state;
        state.GetDockState(this);
        // An empty state would wipe the saved arrangement, so the layout then keeps the one it
        // has.
        if (!state.IsEmpty())
            *m_pCurrentLayout->pState = std::move(state);
    }
    // 3
    POSITION pos = m_listControlBars.GetHeadPosition();
    while (pos != nullptr)
    {
        // A floating bar has a frame window of its own, which would stay on the screen when the
        // dock bars are hidden below. Docked bars disappear with their dock bar. This comes after
        // the save, so the saved state still has these bars as visible.
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (!IsLive(pBar) || !pBar->IsFloating())
            continue;
        if (pBar->IsKindOf(RUNTIME_CLASS(COlvoToolBar)))
            static_cast<COlvoToolBar*>(pBar)->ShowBar(FALSE);
        else if (pBar->IsKindOf(RUNTIME_CLASS(CToolBox)))
            static_cast<CToolBox*>(pBar)->ShowBar(FALSE);
        else if (pBar->IsKindOf(RUNTIME_CLASS(COlvoMenuBar)))
            static_cast<COlvoMenuBar*>(pBar)->ShowBar(FALSE);
    }
    // 4
    for (CBarLayout& layout : m_layouts)
    {
        for (CDockBar* pDock : layout.dockBars)
        {
            if (IsLive(pDock))
                pDock->ShowWindow(SW_HIDE);
        }
    }
    if (m_pCurrentMenuBar != nullptr)
        m_pCurrentMenuBar->EnableBar(FALSE);
    // Only the list is emptied. The bars and their windows live on in their owners and are added
    // back when their layout returns.
    m_listControlBars.RemoveAll();
    // 5
    COlvoMenuBar* pMenuBar = nullptr;
    auto addAll = [this](std::vector<CToolBarEntry>& list) {
        for (CToolBarEntry& entry : list)
            AddControlBar(entry.pBar);
    };
    if (pLayout == GetLayout(kLayoutStart))
    {
        pMenuBar = GetMenuBar(kLayoutStart);
        AddControlBar(m_pStartToolBar);
    }
    else if (pLayout == GetLayout(kLayoutFolder))
    {
        pMenuBar = GetMenuBar(kLayoutFolder);
        AddControlBar(m_pFolderToolBar);
    }
    else if (pLayout == GetLayout(kLayoutDiagram))
    {
        pMenuBar = GetMenuBar(kLayoutDiagram);
        CDockBar* pTop = pLayout->dockBars[0];
        // The hook moves only if it is not on this dock bar yet, so returning to the diagram
        // layout does not hook it twice. It lets go of its old window before it takes the new one.
        if (IsLive(pTop) && m_dockBarHook.GetHwnd() != pTop)
        {
            m_dockBarHook.HookWindow(nullptr);
            m_dockBarHook.m_pMainWnd = this;
            m_dockBarHook.HookWindow(pTop);
        }
        addAll(m_diagramToolBars);
        addAll(m_diagramUserToolBars);
        AddControlBar(&m_wndEasyConnectBar);
        AddControlBar(&m_wndOverviewBox);
        AddControlBar(&m_wndPartsBox);
    }
    else if (pLayout == GetLayout(kLayoutDocument))
    {
        pMenuBar = GetMenuBar(kLayoutDocument);
        addAll(m_documentToolBars);
        addAll(m_documentUserToolBars);
    }
    // 6
    m_pCurrentMenuBar = pMenuBar;
    if (pMenuBar != nullptr && pMenuBar->m_hWnd != nullptr)
    {
        pMenuBar->EnableBar(TRUE);
        AddControlBar(pMenuBar);
    }
    if (pLayout != nullptr)
    {
        for (CDockBar* pDock : pLayout->dockBars)
        {
            if (!IsLive(pDock))
                continue;
            // In full screen the dock bars stay hidden but still join the bar list, so the dock
            // state below can be applied and saved as usual.
            if (!m_bFullScreen)
                pDock->ShowWindow(SW_SHOWNA);
            AddControlBar(pDock);
        }
    }
    // The status bar is the frame's own window, outside the bar list.
    // 7
    if (pLayout != nullptr && pLayout->pState != nullptr && !pLayout->pState->IsEmpty())
        pLayout->pState->SetDockState(this);
    // Floating bars were hidden through ShowBar above, so those the restored state marks as
    // visible are shown again the same way. Bars the state has as hidden are passed over.
    pos = m_listControlBars.GetHeadPosition();
    while (pos != nullptr)
    {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (!IsLive(pBar) || !pBar->IsVisible())
            continue;
        const bool bFloating = pBar->IsFloating() != FALSE;
        if (pBar->IsKindOf(RUNTIME_CLASS(COlvoToolBar)))
        {
            if (bFloating)
            {
                static_cast<COlvoToolBar*>(pBar)->ShowBar(TRUE);
                pBar->Invalidate();
            }
            else
            {
                // The buttons are laid out with the frame's next layout.
                DelayRecalcLayout();
            }
        }
        else if (bFloating && pBar->IsKindOf(RUNTIME_CLASS(CToolBox)))
        {
            static_cast<CToolBox*>(pBar)->ShowBar(TRUE);
        }
        else if (bFloating && pBar->IsKindOf(RUNTIME_CLASS(COlvoMenuBar)))
        {
            auto* pMenu = static_cast<COlvoMenuBar*>(pBar);
            pMenu->ShowBar(TRUE);
            // Gives the floating menu bar its horizontal size at once, before it is painted.
            pMenu->CalcDynamicLayout(0, LM_HORZ | LM_COMMIT);
            pMenu->UpdateWindow();
        }
    }
    // 8
    m_pCurrentLayout = pLayout;
    if (pLayout == GetLayout(kLayoutDiagram))
        PlaceEasyConnectBar();
    RecalcLayout();
    // The docked bars take their final size in the delayed layout, so the
    // palette is placed after it.
    if (pLayout == GetLayout(kLayoutDiagram) && !m_bPartsBoxKept)
        m_bPartsBoxPending = true;
}

int CMainFrame::LayoutForView(COlvoView* pView)
{
    // A missing view or document counts as mode 0 and gives the diagram layout.
    COlvoDoc* pDoc = pView != nullptr ? pView->GetDocument() : nullptr;
    const int nMode = pDoc != nullptr ? pDoc->GetViewMode() : 0;
    // Modes 1 and 2 show the document view, 0 and 3 the diagram view.
    return nMode == 1 || nMode == 2 ? kLayoutDocument : kLayoutDiagram;
}

// Brings the layout back in line with the active child at idle time. A COlvoView gets the layout
// of its view mode, and with no child left the diagram and document layouts give way to the start
// layout. The folder frame, or a child with some other view, changes nothing. The layout is
// switched only if it differs, so an idle pass normally costs a few comparisons.
void CMainFrame::SyncBarLayout()
{
    if (!HasBars() || m_pCurrentLayout == nullptr)
        return;
    CMDIChildWnd* pChild = MDIGetActive();
    if (pChild != nullptr && static_cast<CWnd*>(pChild) == m_pFolderFrame)
        return;
    CView* pView = pChild != nullptr ? pChild->GetActiveView() : nullptr;
    if (pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(COlvoView)))
    {
        const int nLayout = LayoutForView(static_cast<COlvoView*>(pView));
        if (m_pCurrentLayout != GetLayout(nLayout))
            SwitchBarLayout(nLayout);
        return;
    }
    if (pChild == nullptr &&
        (m_pCurrentLayout == GetLayout(kLayoutDiagram) || m_pCurrentLayout == GetLayout(kLayoutDocument)))
        SwitchBarLayout(kLayoutStart);
}

void CMainFrame::OnIdleUpdateCmdUI()
{
    // Done before the base class updates the commands, so the buttons updated are those of the
    // layout now shown.
    SyncBarLayout();
    CMDIFrameWnd::OnIdleUpdateCmdUI();
    // SwitchBarLayout sets the flag. It is looked at only here, after the base class's idle work,
    // because the docked bars must have their final size first.
    if (m_bPartsBoxPending)
        KeepPartsBoxInFrame();
}

COlvoView* CMainFrame::FindDocumentView(LPCSTR lpszPath)
{
    if (lpszPath == nullptr)
        return nullptr;
    // The first child whose document has this path wins, so a document with several frames gives
    // the view of just one of them.
    for (CMDIChildWnd* pChild : MDIGetChildren())
    {
        if (static_cast<CWnd*>(pChild) == m_pFolderFrame)
            continue;
        CView* pView = pChild->GetActiveView();
        if (pView == nullptr || !pView->IsKindOf(RUNTIME_CLASS(COlvoView)))
            continue;
        CDocument* pDoc = pView->GetDocument();
        if (pDoc != nullptr && pDoc->GetPathName().CompareNoCase(lpszPath) == 0)
            return static_cast<COlvoView*>(pView);
    }
    return nullptr;
}

// Adds to views without clearing it. Each child frame gives at most one view, its active one, so
// other views in the same frame are not listed.
void CMainFrame::CollectViews(std::vector<COlvoView*>& views)
{
    for (CMDIChildWnd* pChild : MDIGetChildren())
    {
        if (static_cast<CWnd*>(pChild) == m_pFolderFrame)
            continue;
        CView* pView = pChild->GetActiveView();
        if (pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(COlvoView)))
            views.push_back(static_cast<COlvoView*>(pView));
    }
}

void CMainFrame::SetActiveOlvoView(COlvoView* pView)
{
    // The palette knows a view only as a CPartsPaletteSite. A null view, or one without that
    // interface, passes null and leaves the palette without a target.
    if (m_pPartsPalette != nullptr && m_pPartsPalette->m_hWnd != nullptr)
        m_pPartsPalette->SetActiveView(dynamic_cast<CPartsPaletteSite*>(pView));
    if (m_pOverview != nullptr && m_pOverview->m_hWnd != nullptr)
        m_pOverview->SetView(pView);
    SetActiveView(pView, FALSE);
}

bool CMainFrame::IsDiagramSituation()
{
    COlvoDoc* pDoc = GetActiveOlvoDoc();
    // With no document open the answer is true, so a user toolbar made then, and its number, go to
    // the diagram's side.
    return pDoc == nullptr || pDoc->GetViewMode() == 0;
}

std::vector<CToolBarEntry>& CMainFrame::GetSystemToolBars()
{
    // The list depends on what is active at the moment, and so does an index into it. With no
    // document it holds the system toolbars of all layouts.
    if (GetActiveOlvoDoc() == nullptr)
        return m_allToolBars;
    return IsDiagramSituation() ? m_diagramToolBars : m_documentToolBars;
}

std::vector<CToolBarEntry>* CMainFrame::GetUserToolBars()
{
    if (GetActiveOlvoDoc() == nullptr)
        return nullptr;
    return IsDiagramSituation() ? &m_diagramUserToolBars : &m_documentUserToolBars;
}

COlvoToolBar* CMainFrame::ShowToolBarByTitle(LPCSTR lpszTitle)
{
    if (lpszTitle == nullptr)
        return nullptr;
    CString strTitle(lpszTitle);
    // Only the part before a parenthesis is compared: "Basic(2)" looks for a bar titled "Basic".
    if (const int n = strTitle.Find('('); n >= 0)
        strTitle = strTitle.Left(n);
    for (CToolBarEntry& entry : GetSystemToolBars())
    {
        CString strBar;
        entry.pBar->GetWindowText(strBar);
        if (strBar != strTitle)
            continue;
        if (COlvoDoc* pDoc = GetActiveOlvoDoc())
        {
            if (COlvoPage* pPage = pDoc->GetCurrentPage())
                pPage->AddBarId(static_cast<DWORD>(entry.pBar->GetDlgCtrlID()));
        }
        entry.pBar->ShowBar(TRUE);
        ShowControlBar(entry.pBar, TRUE, FALSE);
        RecalcLayout();
        return entry.pBar;
    }
    return nullptr;
}

void CMainFrame::ResetToolBar(int nIndex)
{
    // nIndex counts in the list that is current now, so it must come from the same situation. An
    // index out of range is ignored.
    std::vector<CToolBarEntry>& list = GetSystemToolBars();
    if (nIndex < 0 || nIndex >= static_cast<int>(list.size()))
        return;
    CToolBarEntry& entry = list[static_cast<size_t>(nIndex)];
    COlvoToolBar* pBar = entry.pBar;
    pBar->SetRedraw(FALSE);
    while (pBar->GetCount() > 0)
        pBar->DeleteButton(0);
    // Deleting the items leaves the combos' child windows behind, and LoadDefaultToolBar would
    // then add a second set with the same ids. The next sibling is fetched first, because a
    // destroyed window can no longer name it.
    for (CWnd* pChild = pBar->GetWindow(GW_CHILD); pChild != nullptr;)
    {
        CWnd* pNext = pChild->GetWindow(GW_HWNDNEXT);
        pChild->DestroyWindow();
        pChild = pNext;
    }
    LoadDefaultToolBar(pBar, entry.nID);
    pBar->SetRedraw(TRUE);
    // The items are laid out for the place the bar has: a floating bar keeps its last used width
    // through LM_MRUWIDTH, and a docked one follows the direction of its side.
    DWORD dwMode = LM_HORZ | LM_COMMIT;
    if (pBar->IsFloating())
        dwMode = LM_HORZ | LM_MRUWIDTH | LM_COMMIT;
    else if (pBar->m_dwStyle & CBRS_ORIENT_VERT)
        dwMode = LM_VERTDOCK | LM_COMMIT;
    else
        dwMode = LM_HORZDOCK | LM_HORZ | LM_COMMIT;
    pBar->CalcDynamicLayout(0, dwMode);
    if (CFrameWnd* pFrame = pBar->GetDockingFrame())
        pFrame->RecalcLayout();
}

// The caller owns the bar until it puts it in one of the user toolbar lists, which the destructor
// frees. The bar is neither docked nor filled yet.
COlvoToolBar* CMainFrame::NewUserToolBar(LPCSTR lpszTitle)
{
    auto pBar = std::make_unique<COlvoToolBar>();
    if (!pBar->CreateEx(this,
                        WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY |
                            CBRS_HIDE_INPLACE | CBRS_SIZE_DYNAMIC,
                        TBSTYLE_FLAT))
        return nullptr;
    pBar->SetWindowText(lpszTitle);
    return pBar.release();
}

COlvoToolBar* CMainFrame::CreateUserToolBar(LPCSTR lpszTitle, BOOL bFloat)
{
    COlvoToolBar* pBar = NewUserToolBar(lpszTitle);
    if (pBar == nullptr)
        return nullptr;
    std::unique_ptr<CBitmap> pBitmap(new CBitmap);
    // If the program's bitmap cannot be loaded, the menu painter's image for the button's command
    // takes its place.
    if (!pBitmap->Attach(ProgramResources().LoadBitmap(MAKEINTRESOURCE(kUserToolBarBitmap))))
        pBitmap.reset(m_menuPainter.GetCommandBitmap(kUserToolBarButton, FALSE));
    pBar->InsertButton(0, kUserToolBarButton, pBitmap.get());
    pBar->SetLargeButtons(GetProgramSettings().SystemConfig.ExpandToolButton);
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(pBar);
    if (bFloat)
    {
        CPoint pt(0, 0);
        ClientToScreen(&pt);
        // Below whatever stands at the client's top left, down to the frame.
        for (int nGuard = 0; nGuard < 64; ++nGuard)
        {
            // Each window found moves the point down by its height: bars of 24 and 28 pixels
            // stacked there put the new bar 52 pixels lower. The search ends at the frame itself
            // or where none of the program's windows stands. The zero-height test and the limit of
            // 64 steps keep it from running on.
            CWnd* pWnd = WindowAtScreenPoint(pt);
            if (pWnd == nullptr || pWnd == this)
                break;
            CRect rc;
            pWnd->GetWindowRect(&rc);
            if (rc.Height() <= 0)
                break;
            pt.y += rc.Height();
        }
        FloatControlBar(pBar, pt, CBRS_ALIGN_TOP);
    }
    // From here the list owns the bar: SwitchBarLayout, SaveToolBars and the destructor reach it
    // only through that. Its nID is the control id, while a system toolbar's entry holds the
    // resource number.
    const bool bDiagram = IsDiagramSituation();
    (bDiagram ? m_diagramUserToolBars : m_documentUserToolBars)
        .push_back({pBar, static_cast<UINT>(pBar->GetDlgCtrlID())});
    return pBar;
}

int CMainFrame::GetNextUserToolBarNumber() const
{
    // IsDiagramSituation is not const, hence the cast; this call changes nothing in the frame.
    return const_cast<CMainFrame*>(this)->IsDiagramSituation() ? m_nNextDiagramUserNumber : m_nNextDocumentUserNumber;
}

void CMainFrame::SetNextUserToolBarNumber(int n)
{
    (IsDiagramSituation() ? m_nNextDiagramUserNumber : m_nNextDocumentUserNumber) = n;
}

int CMainFrame::ClampToolBarItemWidth(int nWidth)
{
    // Zero stands for no width given, and InsertToolBarItem then takes the combo's default. Other
    // widths are kept usable: 5 becomes 10, 120 stays and 300 becomes 256.
    if (nWidth <= 0)
        return 0;
    return std::clamp(nWidth, 10, 256);
}

// Command 0 becomes a separator, the four combo commands become combos, and any other command
// becomes a button with the menu painter's image. Only combos use nWidth. On FALSE the callers do
// not advance their index, so a dropped command leaves no gap on the bar.
BOOL CMainFrame::InsertToolBarItem(COlvoToolBar* pBar, int nIndex, UINT nCommand, int nWidth)
{
    if (pBar == nullptr)
        return FALSE;
    nWidth = ClampToolBarItemWidth(nWidth);
    auto width = [nWidth](int nDefault) { return nWidth != 0 ? nWidth : nDefault; };
    switch (nCommand)
    {
    case 0:
        return pBar->InsertSeparator(nIndex) != 0;
    case ID_TOOLBAR_FONTNAME:
        return CreateFontNameCombo(pBar, nIndex, width(kFontNameComboWidth)) != nullptr;
    case ID_TOOLBAR_FONTSIZE:
        return CreateFontSizeCombo(pBar, nIndex, width(kFontSizeComboDefault)) != nullptr;
    case ID_TOOLBAR_STYLE:
        return CreateStyleCombo(pBar, nIndex, width(kStyleComboWidth)) != nullptr;
    case ID_TOOLBAR_ZOOM:
        return CreateZoomCombo(pBar, nIndex, width(kZoomComboWidth)) != nullptr;
    default:
        break;
    }
    const std::unique_ptr<CBitmap> pBitmap(m_menuPainter.GetCommandBitmap(nCommand, TRUE));
    if (pBitmap == nullptr)
        return FALSE; // a command without an image has no button
    if (!pBar->InsertButton(nIndex, nCommand, pBitmap.get()))
        return FALSE;
    if (std::find(std::begin(kDropDownButtons), std::end(kDropDownButtons), nCommand) != std::end(kDropDownButtons))
        pBar->SetDropDownButton(nCommand);
    return TRUE;
}

CString CMainFrame::FormatToolBarString(COlvoToolBar* pBar)
{
    // The reverse of ParseToolBarItems. A bar titled "My bar" with one button, a separator and a
    // zoom combo of 56 pixels gives "My bar, 33004, 0, " and then the combo's id followed by (56).
    // A null or destroyed bar gives an empty string.
    CString str;
    if (pBar == nullptr || pBar->m_hWnd == nullptr)
        return str;
    pBar->GetWindowText(str);
    for (int i = 0; i < pBar->GetCount(); ++i)
    {
        const UINT nID = pBar->GetItemID(i);
        const UINT nStyle = pBar->GetButtonStyle(i);
        CString strItem;
        if (nStyle & TBBS_SEPARATOR)
        {
            // A separator whose id has no control behind it is written as a plain 0.
            CWnd* pControl = nID != 0 ? pBar->GetDlgItem(static_cast<int>(nID)) : nullptr;
            if (pControl != nullptr)
            {
                CRect rc;
                pControl->GetWindowRect(&rc);
                int cx = rc.Width();
                // The stored width is the one for small buttons: 256 pixels on a large bar are
                // written as 128. Loading inserts the items first and sets large buttons
                // afterwards, so storing the full width would enlarge the combo at each start.
                if (pBar->IsLargeButtons())
                    cx /= 2;
                strItem.Format(", %u(%d)", nID, cx);
            }
            else
            {
                strItem = ", 0";
            }
        }
        else
        {
            strItem.Format(", %u", nID);
        }
        str += strItem;
    }
    return str;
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
    if (m_wndPartsBox.m_hWnd == nullptr || !m_wndPartsBox.IsVisible() || m_pPartsPalette == nullptr ||
        m_pPartsPalette->m_hWnd == nullptr)
        return false;
    CPageTabControl& tabs = m_pPartsPalette->GetTabControl();
    // The last tab is no place for a drop: with five tabs, selections 0 to 3 give true and 4 gives
    // false.
    return tabs.GetCurSel() != tabs.GetTabCount() - 1;
}

bool CMainFrame::IsPointInPartsPalette(int x, int y) const
{
    if (m_pPartsPalette == nullptr || m_pPartsPalette->m_hWnd == nullptr)
        return false;
    // The first category's list, where the palette has tabs.
    CWnd* pArea = m_pPartsPalette.get();
    if (m_pPartsPalette->GetTabControl().GetTabCount() > 0 && m_pPartsPalette->GetCategoryCount() > 0)
    {
        if (CWnd* pFirst = m_pPartsPalette->GetCategory(0); IsLive(pFirst))
            pArea = pFirst;
    }
    // The window's rectangle and the point are both in screen coordinates. PtInRect leaves out the
    // right and bottom edges.
    CRect rc;
    pArea->GetWindowRect(&rc);
    return rc.PtInRect(CPoint(x, y)) != FALSE;
}

// Fills the bar from its stored string if stored bars are valid and the string is not empty, and
// from its resource otherwise. The unique_ptr owns the bar up to the release; after that
// m_allToolBars does, and pList, where given, only shares the pointer. The return value tells
// whether the bar was made, so callers stop at FALSE.
BOOL CMainFrame::CreateSystemToolBar(UINT nID, std::vector<CToolBarEntry>* pList, BOOL bToolTips, BOOL bShow)
{
    // 1
    DWORD dwStyle = kSystemToolBarStyle;
    if (!bToolTips)
        dwStyle &= ~(CBRS_TOOLTIPS | CBRS_FLYBY);
    if (bShow)
        dwStyle |= WS_VISIBLE;
    auto pBar = std::make_unique<COlvoToolBar>();
    if (!pBar->CreateEx(this, dwStyle, TBSTYLE_FLAT))
        return FALSE;
    // 2
    bool bLoaded = false;
    if (m_bStoredBarsValid)
    {
        CString strKey;
        strKey.Format("%u", nID);
        // The key is the toolbar's resource number as text, such as "531", the same one
        // SaveToolBars writes.
        const CString strValue = GetProfileString(kSystemToolBarSection, strKey);
        if (!strValue.IsEmpty())
        {
            bLoaded = true;
            int nIndex = 0;
            for (const auto& [nCommand, nWidth] : ParseToolBarItems(strValue, nullptr))
            {
                if (InsertToolBarItem(pBar.get(), nIndex, nCommand, nWidth))
                    ++nIndex;
            }
            // A stored bar has all eight wizard buttons checked, the last one included; only a
            // default bar leaves that one to its update rule.
            for (int i = 0; i < static_cast<int>(std::size(kWizardButtons)); ++i)
            {
                if (!IsWizardModulePresent(i))
                    HideCommandButton(pBar.get(), kWizardButtons[i]);
            }
            if (HasNoVisibleButton(pBar.get()))
                pBar->ShowBar(FALSE);
        }
    }
    // 3
    if (!bLoaded && !LoadDefaultToolBar(pBar.get(), nID))
    {
        pBar->DestroyWindow();
        return FALSE;
    }
    // 4
    HideCommandButton(pBar.get(), kHiddenButton);
    pBar->SetWindowText(LoadProgramString(nID));
    COlvoApp* pApp = App();
    if (pApp == nullptr || !pApp->HeadingAssistantEnabled())
        HideCommandButton(pBar.get(), kHeadingAssistButton);
    if (GetProgramSettings().SystemConfig.ExpandToolButton)
        pBar->SetLargeButtons(TRUE);
    COlvoToolBar* pPlaced = pBar.release();
    m_allToolBars.push_back({pPlaced, nID});
    if (pList != nullptr)
        pList->push_back({pPlaced, nID});
    return TRUE;
}

BOOL CMainFrame::LoadDefaultToolBar(COlvoToolBar* pBar, UINT nID)
{
    if (!pBar->LoadToolBar(nID))
        return FALSE;
    if (Contains(kFormatToolBars, nID))
    {
        // The combos and their separator take places 0 to 3, so the buttons from the resource
        // begin at 4. The calls must stay in this order, as each index counts on the item before
        // it.
        CreateStyleCombo(pBar, 0, kStyleComboWidth);
        CreateFontNameCombo(pBar, 1, kFontNameComboWidth);
        CreateFontSizeCombo(pBar, 2, kFontSizeComboWidth);
        pBar->InsertSeparator(3);
    }
    if (Contains(kStandardToolBars, nID) && pBar->GetCount() > 0)
    {
        // With 20 items, the combo goes in at 19 and the separator at 20, which pushes the former
        // last button to 21.
        const int nLast = pBar->GetCount() - 1;
        CreateZoomCombo(pBar, nLast, kZoomComboWidth);
        pBar->InsertSeparator(nLast + 1);
    }
    for (int i = 0; i < kWizardButtonsHiddenInDefaults; ++i)
    {
        if (!IsWizardModulePresent(i))
            HideCommandButton(pBar, kWizardButtons[i]);
    }
    if (HasNoVisibleButton(pBar))
        pBar->ShowBar(FALSE);
    pBar->SetDropDownButtons(kDropDownButtons, static_cast<int>(std::size(kDropDownButtons)));
    return TRUE;
}

void CMainFrame::LoadUserToolBars(LPCSTR lpszSection, std::vector<CToolBarEntry>& list, int& nNextNumber)
{
    // The count is profile input and is held between 0 and 64. When stored bars are not valid the
    // loop does not run, the list stays as it is and numbering starts after it.
    const int nBars = std::clamp(static_cast<int>(GetProfileInt(lpszSection, "Bars", 0)), 0, kMaxUserToolBars);
    for (int i = 0; i < nBars && m_bStoredBarsValid; ++i)
    {
        CString strKey;
        strKey.Format("%d", i);
        const CString strValue = GetProfileString(lpszSection, strKey);
        // A missing entry is passed over, as is a bar that cannot be created. The list may then be
        // shorter than the stored count; SaveToolBars numbers the bars again from 0.
        if (strValue.IsEmpty())
            continue;
        CString strTitle;
        const auto items = ParseToolBarItems(strValue, &strTitle);
        COlvoToolBar* pBar = NewUserToolBar(strTitle);
        if (pBar == nullptr)
            continue;
        int nIndex = 0;
        for (const auto& [nCommand, nWidth] : items)
        {
            if (InsertToolBarItem(pBar, nIndex, nCommand, nWidth))
                ++nIndex;
        }
        pBar->SetLargeButtons(GetProgramSettings().SystemConfig.ExpandToolButton);
        pBar->EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(pBar);
        list.push_back({pBar, static_cast<UINT>(pBar->GetDlgCtrlID())});
    }
    // With three bars loaded the next new one gets number 4; with none it gets 1.
    nNextNumber = static_cast<int>(list.size()) + 1;
}

// ---- the drive list

LRESULT CMainFrame::OnDriveListReady(WPARAM, LPARAM)
{
    // The worker has ended or is ending: it is joined, not left running.
    m_driveList.Join(false);
    for (CToolBarEntry& entry : m_allToolBars)
    {
        // Sent to each system toolbar, since the button may stand on more than one of them. A bar
        // without it is not changed.
        if (entry.pBar != nullptr && entry.pBar->m_hWnd != nullptr)
            entry.pBar->SendMessage(TB_ENABLEBUTTON, ID_VIEW_FOLDER, TRUE);
    }
    return 0;
}

// ---- IMainFrameServices served here

bool CMainFrame::IsEmbedding() const
{
    return !HasBars();
}

bool CMainFrame::HasDefaultPrinter() const
{
    COlvoApp* pApp = App();
    return pApp != nullptr && pApp->HasDefaultPrinter();
}

bool CMainFrame::IsMonochromePrinter() const
{
    // Without a default printer the answer is true, and the printer itself is not asked.
    return !HasDefaultPrinter() || IsPrinterMonochrome();
}

COlvoView* CMainFrame::GetActiveOlvoView() const
{
    // This may be asked while the MDI client window does not exist, and MDIGetActive needs that
    // window.
    if (m_wndMDIClient.m_hWnd == nullptr)
        return nullptr;
    CMDIChildWnd* pChild = MDIGetActive();
    if (pChild == nullptr)
        return nullptr;
    CView* pView = pChild->GetActiveView();
    return pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(COlvoView)) ? static_cast<COlvoView*>(pView) : nullptr;
}

void CMainFrame::SetFormatBarView(COlvoView* pView)
{
    SetActiveOlvoView(pView);
    // A null view is still passed on above, which clears the palette and the overview, but it
    // leaves the bar layout alone.
    if (pView != nullptr)
    {
        const int nLayout = LayoutForView(pView);
        if (m_pCurrentLayout != GetLayout(nLayout))
            SwitchBarLayout(nLayout);
    }
}

void CMainFrame::OnViewDeactivated() {}

std::vector<CControlBar*> CMainFrame::GetToolBarArray()
{
    std::vector<CControlBar*> bars;
    for (CToolBarEntry& entry : GetSystemToolBars())
        bars.push_back(entry.pBar);
    return bars;
}

std::vector<CControlBar*> CMainFrame::GetDiagramToolBarArray()
{
    std::vector<CControlBar*> bars;
    for (CToolBarEntry& entry : m_diagramToolBars)
        bars.push_back(entry.pBar);
    return bars;
}

void CMainFrame::ShowDiagramToolBars(bool bShow)
{
    CFrameWnd* pFrame = nullptr;
    for (CToolBarEntry& entry : m_diagramToolBars)
    {
        if (!IsPerPageToolBar(entry.nID))
            continue;
        entry.pBar->ShowBar(bShow);
        pFrame = entry.pBar->GetDockingFrame();
    }
    // One layout after the loop serves the bars changed above, instead of one for each bar. If no
    // bar was in the range there is nothing to lay out.
    if (pFrame != nullptr)
        pFrame->RecalcLayout();
}

// The tool window meant is an in-place frame's, which never exists here.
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
    // A switch and not a counter: after two calls with false, a single true turns drawing back on.
    // Nested use has to allow for that.
    m_nRedraw = bRedraw ? 1 : 0;
    SendMessage(WM_SETREDRAW, bRedraw ? TRUE : FALSE);
}

CWnd* CMainFrame::GetOverviewWnd()
{
    return m_pOverview.get();
}

bool CMainFrame::IsPartsPaletteShown() const
{
    return m_wndPartsBox.m_hWnd != nullptr && m_wndPartsBox.IsVisible();
}

bool CMainFrame::IsOverPartsPalette(POINT ptScreen) const
{
    return IsPointInPartsPalette(ptScreen.x, ptScreen.y);
}

CWnd* CMainFrame::GetPartsPalette()
{
    return m_pPartsPalette.get();
}

void CMainFrame::ShowCurrentColors()
{
    const SystemInformationSettings& info = GetProgramSettings().SystemInformation;
    SetFontColor(static_cast<COLORREF>(info.FontColor));
    SetFillColor(static_cast<COLORREF>(info.ObjectColor));
    SetLineColor(static_cast<COLORREF>(info.FrameColor));
    SetFillPattern(info.HatchPattern);
}

void CMainFrame::WriteEditingFiles()
{
    std::vector<CString> files;
    for (CMDIChildWnd* pChild : MDIGetChildren())
    {
        // The folder frame needs no test of its own here; a child whose active view is not a
        // COlvoView is passed over.
        CView* pView = pChild->GetActiveView();
        if (pView == nullptr || !pView->IsKindOf(RUNTIME_CLASS(COlvoView)))
            continue;
        CDocument* pDoc = pView->GetDocument();
        if (pDoc == nullptr || pDoc->GetPathName().IsEmpty())
            continue; // an untitled document has nothing to reopen
        files.push_back(pDoc->GetPathName());
    }
    ::WriteEditingFiles(files);
}

void CMainFrame::WriteToolBoxSection(CToolBox& box, UINT nSectionID)
{
    if (box.m_hWnd == nullptr)
        return;
    CRect rect;
    // A floating box sits in a dock bar inside a small frame, and that frame's corner is the place
    // to store. For a docked box the box's own corner is taken.
    CWnd* pFloat = box.m_pDockBar != nullptr && box.m_pDockBar->m_bFloating ? box.m_pDockBar->GetParent() : nullptr;
    if (pFloat != nullptr)
        pFloat->GetWindowRect(&rect);
    else
        box.GetWindowRect(&rect);
    // The corner is where the box stands now, but the size is the one it has when floating. A
    // docked box at (0, 80) with a floating size of 256 by 190 is stored as (0, 80) to (256, 270),
    // so its docked shape is not stored as the floating one.
    rect = CRect(rect.TopLeft(), box.GetFloatSize());
    WriteWindowPlacement(nSectionID, rect, FALSE);
    int sizes[4] = {};
    box.GetSaveSizes(sizes);
    WriteDockSizes(LoadProgramString(nSectionID), CSize(sizes[0], sizes[1]), CSize(sizes[2], sizes[3]));
}

void CMainFrame::SaveToolBars()
{
    CProfileWriteBatch batch;
    for (auto* pList : {&m_diagramToolBars, &m_documentToolBars})
    {
        for (CToolBarEntry& entry : *pList)
        {
            // A toolbar without items is not written, so a value already stored under its number
            // stays.
            if (entry.pBar->GetCount() == 0)
                continue;
            CString strKey;
            strKey.Format("%u", entry.nID);
            WriteProfileString(kSystemToolBarSection, strKey, FormatToolBarString(entry.pBar));
        }
    }
    std::vector<CToolBarEntry>* userLists[] = {&m_diagramUserToolBars, &m_documentUserToolBars};
    for (size_t n = 0; n < 2; ++n)
    {
        const char* pszSection = kUserToolBarSections[n];
        // The old keys go before the new ones are written, as a null value deletes a key. With
        // five bars stored and three now, keys 0 to 4 are deleted and 0 to 2 written, so 3 and 4
        // do not stay behind.
        const int nOld = std::clamp(static_cast<int>(GetProfileInt(pszSection, "Bars", 0)), 0, kMaxUserToolBars);
        for (int i = 0; i < nOld; ++i)
        {
            CString strKey;
            strKey.Format("%d", i);
            WriteProfileString(pszSection, strKey, nullptr);
        }
        const std::vector<CToolBarEntry>& list = *userLists[n];
        WriteProfileInt(pszSection, "Bars", static_cast<int>(list.size()));
        for (size_t i = 0; i < list.size(); ++i)
        {
            CString strKey;
            strKey.Format("%d", static_cast<int>(i));
            WriteProfileString(pszSection, strKey, FormatToolBarString(list[i].pBar));
        }
    }
}

void CMainFrame::SaveDockStates()
{
    // The per-page toolbars follow the page shown, never the stored state.
    std::vector<UINT> perPage;
    // Collects control ids, because a dock state knows its bars by those and not by the resource
    // numbers in the entries.
    for (CToolBarEntry& entry : m_diagramToolBars)
    {
        if (IsPerPageToolBar(entry.nID) && entry.pBar->m_hWnd != nullptr)
            perPage.push_back(static_cast<UINT>(entry.pBar->GetDlgCtrlID()));
    }
    CProfileWriteBatch batch;
    for (int i = 0; i < kLayoutCount; ++i)
    {
        const CString strName = DockStateName(i);
        CDockState& state = *m_layouts[static_cast<size_t>(i)].pState;
        for (UINT nID : perPage)
        {
            // This changes the kept state itself and not a copy, so the function belongs at
            // shutdown, where OnDestroy calls it. Run earlier, it would make the next switch to
            // the layout hide these toolbars. An id the state does not hold is passed over.
            if (CControlBarInfo* pInfo = state.Find(nID))
                pInfo->bVisible = false;
        }
        state.SaveState(strName);
    }
}
