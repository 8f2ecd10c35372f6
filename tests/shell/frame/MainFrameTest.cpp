// The main frame on an offscreen display: its bars per layout, the toolbar
// strings it stores and restores, and what closing leaves in the profile.
#include "shell/frame/MainFrame.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/UndoStore.h"
#include "framework/os/Profile.h"
#include "framework/win/DockBar.h"
#include "framework/win/DockState.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/Japanese.h"
#include "tests/support/ProgramDocumentTest.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestVolumeTable.h"
#include "ui/bars/StatusBarEx.h"
#include "ui/bars/ToolBarSets.h"
#include "views/base/OlvoView.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace main_frame_test
{

// A document's view at its plainest.
class CFrameTestView : public COlvoView
{
    DECLARE_DYNCREATE(CFrameTestView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CFrameTestView, COlvoView)

namespace
{

CString Key(UINT n)
{
    CString str;
    str.Format("%u", n);
    return str;
}

class MainFrameTest : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        RegisterProgramResources();
    }
    void TearDown() override
    {
        DestroyFrame();
        PumpPending();
        m_docs.clear();
        CUndoStore::WaitForWriters();
        CProgramDocumentTest::TearDown();
    }

    // Stored bars count as this release's.
    static void MarkProfileCurrent() { WriteToolBarButtonCount(CountCustomizableCommands()); }

    // A document (with a path unless empty) in a child frame of its own.
    COlvoDoc* OpenDocument(const char* pszPath)
    {
        auto pDoc = std::make_unique<COlvoDoc>();
        pDoc->m_bAutoDelete = FALSE;
        if (pszPath != nullptr && *pszPath != '\0')
            pDoc->SetPathName(pszPath, FALSE);
        CCreateContext context;
        context.m_pCurrentDoc = pDoc.get();
        context.m_pNewViewClass = RUNTIME_CLASS(CFrameTestView);
        auto* pChild = new CMDIChildWnd;
        EXPECT_TRUE(pChild->Create(nullptr, "doc", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300),
                                   m_pFrame, &context));
        auto* pView = dynamic_cast<CFrameTestView*>(pChild->GetDlgItem(AFX_IDW_PANE_FIRST));
        EXPECT_NE(pView, nullptr);
        pChild->SetActiveView(pView);
        m_pFrame->MDIActivate(pChild);
        m_docs.push_back(std::move(pDoc));
        return m_docs.back().get();
    }

    CMainFrame* MakeFrame()
    {
        m_pFrame = new CMainFrame;
        if (!m_pFrame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE))
        {
            m_pFrame = nullptr;
            return nullptr;
        }
        m_pFrame->ShowWindow(SW_SHOW);
        m_pFrame->SetWindowPos(nullptr, 0, 0, 1000, 700, SWP_NOZORDER);
        m_pFrame->RecalcLayout();
        return m_pFrame;
    }
    void DestroyFrame()
    {
        if (m_pFrame != nullptr)
            m_pFrame->DestroyWindow();
        m_pFrame = nullptr;
    }
    // Closes as the user does (WM_CLOSE), which also destroys the frame.
    void CloseFrame()
    {
        if (m_pFrame != nullptr)
            m_pFrame->SendMessage(WM_CLOSE);
        m_pFrame = nullptr;
    }

    // The system toolbar ids in the frame's bar list.
    std::set<UINT> ToolBarsInList(bool bVisibleOnly)
    {
        std::set<UINT> ids;
        for (CToolBarEntry& entry : m_pFrame->GetAllSystemToolBars())
        {
            if (m_pFrame->m_listControlBars.Find(entry.pBar) != nullptr && (!bVisibleOnly || entry.pBar->IsVisible()))
                ids.insert(entry.nID);
        }
        return ids;
    }
    int MenuBarLayout()
    {
        for (int i = 0; i < CMainFrame::kLayoutCount; ++i)
        {
            if (m_pFrame->GetCurrentMenuBar() == m_pFrame->GetMenuBar(i))
                return i;
        }
        return -1;
    }
    COlvoToolBar* SystemToolBar(UINT nID)
    {
        for (CToolBarEntry& entry : m_pFrame->GetAllSystemToolBars())
        {
            if (entry.nID == nID)
                return entry.pBar;
        }
        return nullptr;
    }
    void Screenshot(const char* pszName)
    {
        QWidget* pWidget = m_pFrame->GetWidget();
        ASSERT_NE(pWidget, nullptr);
        pWidget->grab().save(QString::fromUtf8(TIVANE_BINARY_DIR) + "/" + pszName);
    }

    CMainFrame* m_pFrame = nullptr;
    std::vector<std::unique_ptr<COlvoDoc>> m_docs;
};

// Each layout's bars: which menu bar, which system toolbars the frame lays
// out and which of them show by default.
TEST_F(MainFrameTest, EachLayoutHasItsOwnBars)
{
    ASSERT_NE(MakeFrame(), nullptr);
    struct Case
    {
        int nLayout;
        const char* pszShot;
        std::set<UINT> inList;
        std::set<UINT> visible;
    };
    const std::set<UINT> diagram = {605, 193, 532, 269, 607, 531, 194, 472, 499,
                                    586, 788, 790, 792, 794, 798, 800, 796, 802};
    const Case cases[] = {
        {CMainFrame::kLayoutStart, "main-frame-Main.png", {128}, {128}},
        {CMainFrame::kLayoutFolder, "main-frame-Folder.png", {394}, {394}},
        {CMainFrame::kLayoutDiagram, "main-frame-Diagram.png", diagram, {605, 531, 194}},
        {CMainFrame::kLayoutDocument, "main-frame-Document.png", {606, 528, 379}, {606, 528, 379}},
    };
    // The menu bars stand for the frame's own menu.
    EXPECT_FALSE(m_pFrame->GetMainWindow()->menuBar()->isVisible());
    // Creation ends in the start layout.
    EXPECT_EQ(m_pFrame->GetCurrentLayout(), m_pFrame->GetLayout(CMainFrame::kLayoutStart));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszShot);
        m_pFrame->SwitchBarLayout(c.nLayout);
        m_pFrame->RecalcLayout();
        EXPECT_EQ(m_pFrame->GetCurrentLayout(), m_pFrame->GetLayout(c.nLayout));
        EXPECT_EQ(MenuBarLayout(), c.nLayout);
        EXPECT_TRUE(m_pFrame->GetCurrentMenuBar()->IsWindowEnabled());
        EXPECT_EQ(ToolBarsInList(false), c.inList);
        EXPECT_EQ(ToolBarsInList(true), c.visible);
        // Only this layout's dock bars show.
        for (int i = 0; i < CMainFrame::kLayoutCount; ++i)
        {
            for (CDockBar* pDock : m_pFrame->GetLayout(i)->dockBars)
            {
                ASSERT_NE(pDock, nullptr);
                EXPECT_EQ(pDock->IsWindowVisible() != FALSE, i == c.nLayout);
                EXPECT_EQ(m_pFrame->m_listControlBars.Find(pDock) != nullptr, i == c.nLayout);
            }
            if (i != c.nLayout)
            {
                EXPECT_FALSE(m_pFrame->GetMenuBar(i)->IsWindowEnabled());
            }
        }
        EXPECT_TRUE(m_pFrame->GetStatusBar()->IsWindowVisible());
        // The tool boxes and the palette belong to the diagram layout alone.
        const bool bDiagram = c.nLayout == CMainFrame::kLayoutDiagram;
        EXPECT_EQ(m_pFrame->m_listControlBars.Find(m_pFrame->GetPartsToolBox()) != nullptr, bDiagram);
        EXPECT_EQ(m_pFrame->m_listControlBars.Find(m_pFrame->GetOverviewBar()) != nullptr, bDiagram);
        EXPECT_EQ(m_pFrame->m_listControlBars.Find(m_pFrame->GetEasyConnectBar()) != nullptr, bDiagram);
        // Floating, they show with their layout only.
        EXPECT_TRUE(m_pFrame->GetPartsToolBox()->IsFloating());
        EXPECT_EQ(m_pFrame->GetPartsToolBox()->IsVisible() != FALSE, bDiagram);
        EXPECT_EQ(m_pFrame->GetOverviewBar()->IsVisible() != FALSE, bDiagram);
        EXPECT_EQ(m_pFrame->GetEasyConnectBar()->IsVisible() != FALSE, bDiagram);
        Screenshot(c.pszShot);
    }
}

// The active window chooses the layout: a diagram page's window, a page in
// document mode, and none left.
TEST_F(MainFrameTest, ActiveWindowChoosesTheLayout)
{
    ASSERT_NE(MakeFrame(), nullptr);
    COlvoDoc* pDoc = OpenDocument("/tmp/a.tvx");
    ASSERT_NE(pDoc->GetCurrentPage(), nullptr);
    pDoc->GetCurrentPage()->SetViewMode(0);
    m_pFrame->OnIdleUpdateCmdUI();
    EXPECT_EQ(m_pFrame->GetCurrentLayout(), m_pFrame->GetLayout(CMainFrame::kLayoutDiagram));
    EXPECT_EQ(m_pFrame->GetActiveOlvoDoc(), pDoc);
    EXPECT_EQ(&m_pFrame->GetSystemToolBars(), &m_pFrame->GetDiagramToolBars());

    pDoc->GetCurrentPage()->SetViewMode(1);
    m_pFrame->OnIdleUpdateCmdUI();
    EXPECT_EQ(m_pFrame->GetCurrentLayout(), m_pFrame->GetLayout(CMainFrame::kLayoutDocument));
    EXPECT_EQ(MenuBarLayout(), CMainFrame::kLayoutDocument);
    EXPECT_EQ(&m_pFrame->GetSystemToolBars(), &m_pFrame->GetDocumentToolBars());
    EXPECT_EQ(m_pFrame->GetUserToolBars(), &m_pFrame->GetDocumentUserToolBars());

    for (CMDIChildWnd* pChild : m_pFrame->MDIGetChildren())
        pChild->DestroyWindow();
    PumpPending();
    m_pFrame->OnIdleUpdateCmdUI();
    EXPECT_EQ(m_pFrame->GetCurrentLayout(), m_pFrame->GetLayout(CMainFrame::kLayoutStart));
    EXPECT_EQ(&m_pFrame->GetSystemToolBars(), &m_pFrame->GetAllSystemToolBars());
    EXPECT_EQ(m_pFrame->GetUserToolBars(), nullptr);
}

// Stored toolbar strings: what each restores, read back in the stored form.
TEST_F(MainFrameTest, StoredToolBarStringsRestoreTheirItems)
{
    struct Case
    {
        UINT nID;
        const char* pszStored; // UTF-8
        const char* pszRead;
    };
    const Case cases[] = {
        {531, "書式, 32995(128), 32978(128), 0, 57600", "書式, 32995(128), 32978(128), 0, 57600"},
        // Widths are held to 10..256; a width of 0 is the control's default.
        {605, "標準, 57600, 0, 32997(300)", "標準, 57600, 0, 32997(256)"},
        {606, "標準, 32997(5), 32979(0)", "標準, 32997(10), 32979(48)"},
        // Items that are no command, and commands without an image, go.
        {528, "x, 57600, abc, 99999, , 70000, 57601", "文書の操作, 57600, 57601"},
        // The stored title is not the bar's: it keeps its own.
        {193, "anything, 32821", "配置, 32821"},
    };
    MarkProfileCurrent();
    for (const Case& c : cases)
        WriteProfileString("SystemDefinedToolBar", Key(c.nID), J(c.pszStored));
    ASSERT_NE(MakeFrame(), nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszStored);
        COlvoToolBar* pBar = SystemToolBar(c.nID);
        ASSERT_NE(pBar, nullptr);
        EXPECT_EQ(U(CMainFrame::FormatToolBarString(pBar)), c.pszRead);
    }
    m_pFrame->SwitchBarLayout(CMainFrame::kLayoutDiagram);
    m_pFrame->RecalcLayout();
    Screenshot("main-frame-restored-toolbars.png");
    // Resetting a bar brings its default contents back.
    auto& all = m_pFrame->GetSystemToolBars();
    const auto it605 = std::find_if(all.begin(), all.end(), [](const CToolBarEntry& e) { return e.nID == 605; });
    ASSERT_NE(it605, all.end());
    m_pFrame->ResetToolBar(static_cast<int>(it605 - all.begin()));
    const std::string reset = U(CMainFrame::FormatToolBarString(SystemToolBar(605)));
    EXPECT_EQ(reset.rfind("標準, 57600, 57601, 57603, 0, 57607", 0), 0u) << reset;
    EXPECT_NE(reset.find(", 32997(56), 0, 57666"), std::string::npos) << reset;
    m_pFrame->ResetToolBar(static_cast<int>(all.size())); // out of range: nothing
    // Closing writes them back as they stand.
    CloseFrame();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszStored);
        if (c.nID != 605)
        {
            EXPECT_EQ(U(GetProfileString("SystemDefinedToolBar", Key(c.nID))), c.pszRead);
        }
    }
    EXPECT_EQ(U(GetProfileString("SystemDefinedToolBar", "605")), reset);
    // The start and folder toolbars are not written.
    EXPECT_FALSE(ProfileKeyExists("SystemDefinedToolBar", "128"));
    EXPECT_FALSE(ProfileKeyExists("SystemDefinedToolBar", "394"));
}

// The default contents: the combos of the format and standard bars, the
// drop-down arrows, and the buttons hidden by rule.
TEST_F(MainFrameTest, DefaultToolBarsGetTheirCombosAndHiddenButtons)
{
    ASSERT_NE(MakeFrame(), nullptr);
    const std::string format = U(CMainFrame::FormatToolBarString(SystemToolBar(531)));
    EXPECT_EQ(format.rfind("書式, 32995(128), 32978(128), 32979(50), 0, 32987", 0), 0u) << format;
    for (UINT nID : {605u, 606u})
    {
        COlvoToolBar* pBar = SystemToolBar(nID);
        const int nZoom = pBar->CommandToIndex(ID_TOOLBAR_ZOOM);
        ASSERT_GT(nZoom, 0);
        // Before the last button (help), with a separator after it.
        EXPECT_EQ(pBar->GetItemID(nZoom + 1), 0u);
        EXPECT_EQ(pBar->GetItemID(nZoom + 2), 57666u);
        EXPECT_EQ(nZoom + 3, pBar->GetCount());
    }
    COlvoToolBar* pStandard = SystemToolBar(605);
    EXPECT_TRUE(pStandard->IsDropDownButton(pStandard->CommandToIndex(57643)));
    EXPECT_FALSE(pStandard->IsDropDownButton(pStandard->CommandToIndex(57600)));
    // No wizard modules here: their buttons hide, but the pick-up one stays.
    COlvoToolBar* pWizard = SystemToolBar(586);
    EXPECT_TRUE(pWizard->GetButtonStyle(pWizard->CommandToIndex(32998)) & TBBS_HIDDEN);
    EXPECT_FALSE(pWizard->GetButtonStyle(pWizard->CommandToIndex(33483)) & TBBS_HIDDEN);
    // 33162 only with Ctrl held at start, which a test never is.
    COlvoToolBar* pIsland = SystemToolBar(269);
    EXPECT_TRUE(pIsland->GetButtonStyle(pIsland->CommandToIndex(33162)) & TBBS_HIDDEN);
    EXPECT_EQ(U(CMainFrame::FormatToolBarString(m_pFrame->GetEasyConnectBar())).rfind("ﾗｸﾗｸ接続, 33101", 0), 0u);
}

// A profile of another release: no toolbar strings, tool-box rectangles or
// bar states are taken, and the old bar states go.
TEST_F(MainFrameTest, ChangedButtonCountDiscardsStoredBars)
{
    WriteToolBarButtonCount(CountCustomizableCommands() - 1);
    WriteProfileString("SystemDefinedToolBar", "605", "x, 57600");
    WriteProfileInt("DiagramUserDefinedToolBar", "Bars", 1);
    WriteProfileString("DiagramUserDefinedToolBar", "0", "mine, 57600");
    WriteProfileInt(J("PartsPalette"), "Left", 500);
    WriteProfileInt("ToolBar-Summary", "Bars", 1);
    WriteProfileString("ToolBar-Bar0", "BarID", "59520");
    WriteProfileInt("OleToolBar-Summary", "Bars", 0);
    WriteProfileInt("ToolBar\\Diagram\\-Summary", "Bars", 1);
    WriteProfileString("ToolBar\\Diagram\\-Bar0", "State", "59520,0,0,59419,0,0,0,0,100,24");
    ASSERT_NE(MakeFrame(), nullptr);
    EXPECT_GT(SystemToolBar(605)->GetCount(), 10);
    EXPECT_TRUE(m_pFrame->GetDiagramUserToolBars().empty());
    CRect rcFloat;
    m_pFrame->GetPartsToolBox()->GetParent()->GetParent()->GetWindowRect(&rcFloat);
    EXPECT_NE(rcFloat.left, 500);
    for (const char* pszSection :
         {"ToolBar-Summary", "ToolBar-Bar0", "OleToolBar-Summary", "ToolBar\\Diagram\\-Summary"})
    {
        SCOPED_TRACE(pszSection);
        EXPECT_FALSE(ProfileKeyExists(pszSection, "Bars") || ProfileKeyExists(pszSection, "BarID"));
    }
    // Closing writes this release's count, so the next start takes them.
    CloseFrame();
    EXPECT_TRUE(CMainFrame::IsToolBarCountCurrent());
}

// User toolbars come back with their items; new ones join the situation's
// list and are written in order.
TEST_F(MainFrameTest, UserToolBarsRoundTrip)
{
    MarkProfileCurrent();
    WriteProfileInt("DiagramUserDefinedToolBar", "Bars", 3);
    WriteProfileString("DiagramUserDefinedToolBar", "0", J("私の道具, 57600, 0, 32997(300)"));
    WriteProfileString("DiagramUserDefinedToolBar", "1", "");
    WriteProfileString("DiagramUserDefinedToolBar", "2", "two, 57601");
    // A title beyond 255 bytes is cut, never inside a double-byte character.
    std::string longTitle = "ab";
    for (int i = 0; i < 200; ++i)
        longTitle += "字";
    WriteProfileString("DocumentUserDefinedToolBar", "Bars", "1");
    WriteProfileString("DocumentUserDefinedToolBar", "0", J((longTitle + ", 57600").c_str()));
    ASSERT_NE(MakeFrame(), nullptr);
    ASSERT_EQ(m_pFrame->GetDiagramUserToolBars().size(), 2u);
    EXPECT_EQ(U(CMainFrame::FormatToolBarString(m_pFrame->GetDiagramUserToolBars()[0].pBar)),
              "私の道具, 57600, 0, 32997(256)");
    EXPECT_EQ(m_pFrame->GetNextUserToolBarNumber(), 3);
    ASSERT_EQ(m_pFrame->GetDocumentUserToolBars().size(), 1u);
    CString strTitle;
    m_pFrame->GetDocumentUserToolBars()[0].pBar->GetWindowText(strTitle);
    EXPECT_EQ(strTitle.GetLength(), 254);
    EXPECT_EQ(U(strTitle), longTitle.substr(0, 2 + 126 * 3));
    // Without an active document new toolbars are the diagram's.
    COlvoToolBar* pNew = m_pFrame->CreateUserToolBar("new", FALSE);
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(U(CMainFrame::FormatToolBarString(pNew)), "new, 32836");
    CloseFrame();
    EXPECT_EQ(GetProfileInt("DiagramUserDefinedToolBar", "Bars", 0), 3u);
    EXPECT_EQ(U(GetProfileString("DiagramUserDefinedToolBar", "1")), "two, 57601");
    EXPECT_EQ(U(GetProfileString("DiagramUserDefinedToolBar", "2")), "new, 32836");
    EXPECT_EQ(GetProfileInt("DocumentUserDefinedToolBar", "Bars", -1), 1u);
}

// A per-page toolbar shown on a page is never stored visible, while the
// other bars keep their state through a restart.
TEST_F(MainFrameTest, PerPageToolBarsAreNeverStoredVisible)
{
    MarkProfileCurrent();
    ASSERT_NE(MakeFrame(), nullptr);
    m_pFrame->SwitchBarLayout(CMainFrame::kLayoutDiagram);
    COlvoToolBar* p790 = m_pFrame->ShowToolBarByTitle(J("連関図(R)"));
    ASSERT_EQ(p790, SystemToolBar(790));
    EXPECT_TRUE(p790->IsVisible());
    const UINT n790 = static_cast<UINT>(p790->GetDlgCtrlID());
    // The page remembers the bar: hidden, the page shows it again.
    COlvoDoc* pDoc = OpenDocument("/tmp/page.tvx");
    m_pFrame->SwitchBarLayout(CMainFrame::kLayoutDiagram);
    ASSERT_EQ(m_pFrame->ShowToolBarByTitle(J("連関図")), p790);
    m_pFrame->ShowControlBar(p790, FALSE, FALSE);
    ASSERT_FALSE(p790->IsVisible());
    pDoc->GetCurrentPage()->ShowPageBars(m_pFrame->GetDiagramToolBarArray(), true);
    m_pFrame->RecalcLayout();
    EXPECT_TRUE(p790->IsVisible());
    COlvoToolBar* p193 = SystemToolBar(193);
    m_pFrame->ShowControlBar(p193, TRUE, FALSE);
    const UINT n193 = static_cast<UINT>(p193->GetDlgCtrlID());
    CloseFrame();

    CDockState state;
    state.LoadState("ToolBar\\Diagram\\");
    ASSERT_NE(state.Find(n790), nullptr);
    EXPECT_FALSE(state.Find(n790)->bVisible);
    ASSERT_NE(state.Find(n193), nullptr);
    EXPECT_TRUE(state.Find(n193)->bVisible);

    ASSERT_NE(MakeFrame(), nullptr);
    m_pFrame->SwitchBarLayout(CMainFrame::kLayoutDiagram);
    EXPECT_TRUE(SystemToolBar(193)->IsVisible());
    EXPECT_FALSE(SystemToolBar(790)->IsVisible());
}

// Two documents open, the second untitled: one file to reopen.
TEST_F(MainFrameTest, ClosingRemembersTheOpenFilesWithAPath)
{
    WriteProfileInt("EditingFile", "Files", 3);
    for (const char* pszKey : {"0", "1", "2"})
        WriteProfileString("EditingFile", pszKey, "/old");
    ASSERT_NE(MakeFrame(), nullptr);
    OpenDocument("/tmp/first.tvx");
    OpenDocument("");
    CloseFrame();
    EXPECT_EQ(GetProfileInt("EditingFile", "Files", -1), 1u);
    EXPECT_EQ(U(GetProfileString("EditingFile", "0")), "/tmp/first.tvx");
    EXPECT_FALSE(ProfileKeyExists("EditingFile", "1"));
    EXPECT_FALSE(ProfileKeyExists("EditingFile", "2"));
}

// The drive list comes from the mounted volumes on a worker, each with the
// folder tree's kind of drive; 33007 is enabled on every system toolbar once
// it is ready.
TEST_F(MainFrameTest, DriveListEnablesTheFolderButton)
{
    CTestVolumeTable table(scratch.Root());
    std::filesystem::create_directories(scratch.Root() / "cd");
    std::filesystem::create_directories(scratch.Root() / "net");
    table.Add("/", "ext4", "/dev/sda1");
    table.Add("/media/stick", "vfat", "/dev/sdb1");
    table.Add((scratch.Root() / "cd").string(), "iso9660", "/dev/sr0");
    table.Add((scratch.Root() / "net").string(), "cifs", "//server/share");
    table.Add("/proc", "proc", "proc");
    GetProgramSettings().SystemConfig.InitialScreen = 1;
    ASSERT_NE(MakeFrame(), nullptr);
    ASSERT_TRUE(PumpUntil([this] { return m_pFrame->IsDriveListReady(); }, 10000));
    std::vector<int> kinds;
    for (const CDriveNode& node : m_pFrame->GetDriveList())
    {
        kinds.push_back(node.nImage);
        EXPECT_EQ(node.nImage, node.nSelectedImage);
    }
    EXPECT_EQ(kinds, (std::vector<int>{7, 13, 9, 15}));
    COlvoToolBar* pStart = SystemToolBar(128);
    EXPECT_TRUE(pStart->SendMessage(TB_ISBUTTONENABLED, ID_VIEW_FOLDER));
}

// A frame destroyed while the worker still runs waits for it.
TEST_F(MainFrameTest, DestroyingStopsAndJoinsTheDriveListWorker)
{
    GetProgramSettings().SystemConfig.InitialScreen = 1;
    ASSERT_NE(MakeFrame(), nullptr);
    DestroyFrame();
    PumpPending();
    SUCCEED();
}

// The palette stands in three rows of three, the full-screen bar waits
// hidden with its text, and the parts palette answers where it lies.
TEST_F(MainFrameTest, PaletteFullScreenBarAndPartsPaletteStandApart)
{
    ASSERT_NE(MakeFrame(), nullptr);
    m_pFrame->SwitchBarLayout(CMainFrame::kLayoutDiagram);
    PumpPending();
    COlvoToolBar* pPalette = m_pFrame->GetEasyConnectBar();
    EXPECT_TRUE(pPalette->IsFloating());
    EXPECT_EQ(pPalette->GetCount(), 9);
    CRect rcFirst, rcFourth, rcSeventh, rcThird;
    pPalette->GetItemRect(0, &rcFirst);
    pPalette->GetItemRect(2, &rcThird);
    pPalette->GetItemRect(3, &rcFourth);
    pPalette->GetItemRect(6, &rcSeventh);
    EXPECT_EQ(rcThird.top, rcFirst.top);
    EXPECT_EQ(rcFourth.left, rcFirst.left);
    EXPECT_GT(rcFourth.top, rcFirst.top);
    EXPECT_GT(rcSeventh.top, rcFourth.top);

    COlvoToolBar* pFull = m_pFrame->GetFullScreenBar();
    EXPECT_TRUE(pFull->IsFloating());
    EXPECT_FALSE(pFull->IsVisible());
    ASSERT_EQ(pFull->GetCount(), 1);
    EXPECT_EQ(U(pFull->GetButtonText(0)), "通常画面に戻す");

    CRect rcPalette;
    m_pFrame->GetPartsPalette()->GetWindowRect(&rcPalette);
    ASSERT_FALSE(rcPalette.IsRectEmpty());
    EXPECT_TRUE(m_pFrame->IsPartsPaletteShown());
    EXPECT_TRUE(m_pFrame->IsPointInPartsPalette(rcPalette.CenterPoint().x, rcPalette.CenterPoint().y));
    EXPECT_FALSE(m_pFrame->IsPointInPartsPalette(rcPalette.left - 5, rcPalette.top - 5));

    // Every per-page bar at once, and back.
    m_pFrame->ShowDiagramToolBars(true);
    EXPECT_TRUE(SystemToolBar(788)->IsVisible() && SystemToolBar(802)->IsVisible());
    m_pFrame->ShowDiagramToolBars(false);
    EXPECT_FALSE(SystemToolBar(788)->IsVisible() || SystemToolBar(802)->IsVisible());
    EXPECT_TRUE(SystemToolBar(605)->IsVisible());

    // A floating user toolbar goes below the bars at the client's top.
    COlvoToolBar* pUser = m_pFrame->CreateUserToolBar("float", TRUE);
    ASSERT_NE(pUser, nullptr);
    EXPECT_TRUE(pUser->IsFloating());
    EXPECT_EQ(m_pFrame->GetDiagramUserToolBars().back().pBar, pUser);
}

// The diagram layout's top dock bar passes its layout message on to the
// frame (which closes the step list then).
TEST_F(MainFrameTest, DiagramTopDockBarPassesItsLayoutMessageOn)
{
    class CCountingFrame : public CMainFrame
    {
    public:
        int nFromDockBar = 0;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_SIZEPARENT && lParam != 0)
                ++nFromDockBar;
            return CMainFrame::WindowProc(message, wParam, lParam);
        }
    };
    auto* pFrame = new CCountingFrame;
    m_pFrame = pFrame;
    ASSERT_TRUE(pFrame->LoadFrame(128));
    pFrame->ShowWindow(SW_SHOW);
    pFrame->SwitchBarLayout(CMainFrame::kLayoutDiagram);
    pFrame->nFromDockBar = 0;
    pFrame->RecalcLayout();
    EXPECT_GT(pFrame->nFromDockBar, 0);
}

// Closing during print preview leaves it to the exit command once; the
// close that command brings back then goes through.
TEST_F(MainFrameTest, ClosingInPreviewPostsTheExitCommandOnce)
{
    ASSERT_NE(MakeFrame(), nullptr);
    OpenDocument("/tmp/preview.tvx");
    auto* pView = static_cast<COlvoView*>(m_pFrame->MDIGetActive()->GetActiveView());
    m_pFrame->BeginPrintPreview(pView);
    CMainFrame* pFrame = m_pFrame;
    pFrame->SendMessage(WM_CLOSE);
    ASSERT_NE(pFrame->GetSafeHwnd(), nullptr);
    EXPECT_FALSE(ProfileKeyExists("EditingFile", "Files"));
    MSG msg{};
    ASSERT_TRUE(::PeekMessage(&msg, pFrame, WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
    EXPECT_EQ(LOWORD(msg.wParam), ID_APP_EXIT);
    CloseFrame();
    EXPECT_EQ(U(GetProfileString("EditingFile", "0")), "/tmp/preview.tvx");
}

} // namespace

} // namespace main_frame_test
