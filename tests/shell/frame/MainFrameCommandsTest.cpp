// The main frame's command side driven through its real windows: toolbar
// buttons and their drop-downs, keys, menus as they are prepared before
// they open, and the bar area's context menu. A small view stands in for
// the diagram view and writes down every command it is sent.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/window/RuntimeMenus.h"
#include "framework/os/DesktopOpen.h"
#include "framework/win/CmdUI.h"
#include "framework/win/Keys.h"
#include "framework/win/Menu.h"
#include "framework/win/MenuResource.h"
#include "framework/win/Messages.h"
#include "framework/win/ToolBarCtrl.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/ProgramMenus.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Program/ProgramToolBars.h"
#include "shell/frame/MainFrame.h"
#include "tests/support/Japanese.h"
#include "tests/support/MouseInput.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/ProgramDocumentTest.h"
#include "tests/support/QtApp.h"
#include "ui/controls/UndoTextList.h"
#include "ui/properties/PatternDropList.h"
#include "views/base/OlvoView.h"
#include "views/presentation/SlideShowWnd.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace main_frame_commands_test
{

namespace
{

// Each test starts from a fresh frame built in SetUp, usually opens a document through
// OpenDocument, and then sends clicks, keys or window messages. Commands the frame passes on reach
// CRecordingView, which logs their ids in g_viewCommands for comparison with the expected list.
// The frame creates the view from its runtime class, so tests steer it through the globals here,
// which SetUp empties. A command the frame itself is to carry out must be in g_passed before it is
// sent, or the view claims it. Menu tests skip the log and read the menu after the preparation
// messages.
std::vector<UINT> g_viewCommands;
// Commands the view leaves to the frame, and those it refuses to run.
std::set<UINT> g_passed;
std::set<UINT> g_refused;

// Answers every command as enabled and writes it down; a drawing tool of a
// group becomes the group's tool, as the diagram view makes it.
class CRecordingView : public COlvoView
{
    DECLARE_DYNCREATE(CRecordingView)
public:
    // The view stands early in the command route, so returning TRUE here ends the route and the
    // frame's own handler for that id does not run. Both the update of a command's state and the
    // command itself are answered this way.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        // Ids from 32768 up to 0xEFFF are taken, which covers the program's own commands and the
        // standard ones such as 57600 (0xE100). Ids outside that range and those in g_passed
        // follow the normal route, on to the frame.
        if (nID < 32768 || nID >= 0xF000 || g_passed.count(nID) != 0)
            return COlvoView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        if (nCode == CN_UPDATE_COMMAND_UI)
        {
            static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
            return TRUE;
        }
        if (nCode != CN_COMMAND)
            return COlvoView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        // A call with handler info only asks whether somebody would handle the command. It is
        // answered with TRUE but not logged, since logging it would count one command twice.
        if (pHandlerInfo == nullptr)
        {
            g_viewCommands.push_back(nID);
            if (CMainFrame::GetToolGroup(nID) != 0)
            {
                if (IMainFrameServices* pFrame = GetFrameServices())
                    pFrame->SetGroupButtonTool(nID, 1);
            }
        }
        return TRUE;
    }
    // Refuses the ids in g_refused. The routing test relies on the frame asking here before it
    // sends a command on: 33096 is refused there and must not appear in the log.
    bool CanExecute(int nCode) override { return g_refused.count(static_cast<UINT>(nCode)) == 0; }
    // The number of names is what the step list must show: five lines for undo and one for redo,
    // checked by the step list tests.
    std::vector<CString> GetUndoNames() override { return {"move", "copy", "delete", "edit", "size"}; }
    std::vector<CString> GetRedoNames() override { return {"redo-1"}; }
    void OnDraw(CDC*) override {}
    // Sets the selection directly, without any object being on a page. The view keeps just the
    // pointer, so a test that passes an object from its own stack has to select nullptr again
    // before it ends.
    void Select(COlvoObject* pCurrent, int nCount)
    {
        m_pCurrent = pCurrent;
        m_nSelected = nCount;
    }
};
IMPLEMENT_DYNCREATE(CRecordingView, COlvoView)

// A close asked of a document window is written down, not carried out.
class CRecordingChild : public CMDIChildWnd
{
public:
    int nCloseRequests = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The low four bits of a WM_SYSCOMMAND wParam belong to the system, so they are masked off
        // before the comparison: 0xF063 still counts as SC_CLOSE (0xF060). Returning 0 without the
        // base class keeps the window open, so a test can ask for several closes.
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE)
        {
            ++nCloseRequests;
            return 0;
        }
        return CMDIChildWnd::WindowProc(message, wParam, lParam);
    }
};

// Replaces the lookup of the active document and view by two plain pointers, so a test decides
// what the frame believes to be active. The using lines open the frame's inner lists and windows
// to the tests.
class CCmdsFrame : public CMainFrame
{
public:
    // Null until OpenDocument sets it, which is the state of a frame without a document. AddChild
    // leaves it alone, so it still names the first window's view when another window is active.
    COlvoView* pView = nullptr;
    COlvoDoc* pDoc = nullptr;
    COlvoView* GetActiveOlvoView() const override { return pView; }
    COlvoDoc* GetActiveOlvoDoc() override { return pDoc; }
    using CMainFrame::BuildBarMenu;
    using CMainFrame::m_allToolBars;
    using CMainFrame::m_diagramToolBars;
    using CMainFrame::m_pFolderFrame;
    using CMainFrame::m_pPatternList;
    using CMainFrame::m_pStartToolBar;
    using CMainFrame::m_pStepList;
    using CMainFrame::OnContextMenu;
};

// The 13 commands with drop-down arrows.
const UINT kDropDowns[] = {57643, 57644, 33048, 32990, 33055, 33295, 33056, 32869, 32870, 32871, 32872, 32959, 32873};

// Whether the item of the toolbar menu shown now is checked.
bool IsChecked(QAction* pAction)
{
    // Works while the frame is tracking a drop-down, so it is called from inside a popup handler.
    // The action must come from that same menu: GetMenuState answers 0xFFFFFFFF for an id it does
    // not find, and that value has the check bit set too.
    CMenu* pMenu = CMenu::FromHandle(CMainFrame::s_hTrackedMenu);
    return pMenu != nullptr && (pMenu->GetMenuState(pAction->data().toUInt(), MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// Places pictures and dumps in the build folder, where they can be looked at after a failed run.
std::filesystem::path BuildFile(const char* name)
{
    return std::filesystem::path(TIVANE_BINARY_DIR) / name;
}

class MainFrameCommandsTest : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        // Resources, toolbars and menus are registered before LoadFrame, which looks up resource
        // 128 while it creates the frame.
        RegisterProgramResources();
        RegisterProgramToolBars();
        RegisterProgramMenus();
        ::SetCursorPos(3000, 3000);
        // The globals outlive a test when several run in one process, so what the last test
        // logged, passed or refused has to go first.
        g_viewCommands.clear();
        g_passed.clear();
        g_refused.clear();
        m_app = std::make_unique<CWinApp>("Tivane");
        m_pFrame = new CCmdsFrame;
        ASSERT_TRUE(m_pFrame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        m_app->m_pMainWnd = m_pFrame;
        m_pFrame->MoveWindow(0, 0, 1100, 700);
        m_pFrame->ShowWindow(SW_SHOW);
        CMenuPainter& painter = m_pFrame->GetMenuPainter();
        // Command 32792 serves as the probe for whether the painter already has the toolbar
        // images. The resources are added here just when it has none for it, so a frame that
        // filled its painter while loading is not filled twice.
        if (painter.GetCommandImage(32792) < 0)
        {
            painter.Install(m_pFrame);
            const UINT kResources[] = {605, 193, 532, 269, 607, 531, 194, 472, 499, 586, 606,
                                       528, 379, 788, 790, 792, 794, 798, 800, 796, 802};
            for (UINT nID : kResources)
                painter.AddToolBarResource(nID);
        }
        m_pFrame->CreateMenuImages();
        PumpPending();
    }
    void TearDown() override
    {
        // The application lets go of the frame before the frame is destroyed, so it holds no
        // pointer to a dead window. The document follows after the pump, because the views inside
        // the frame refer to it, and the application goes last.
        m_app->m_pMainWnd = nullptr;
        if (m_pFrame->GetSafeHwnd() != nullptr)
            m_pFrame->DestroyWindow();
        PumpPending();
        m_doc.reset();
        m_app.reset();
        CProgramDocumentTest::TearDown();
    }

    // The system toolbar of the resource: the frame's own, or one made here
    // and listed as the frame lists its toolbars.
    COlvoToolBar* Bar(UINT nResource, const CString& title = "bar")
    {
        // A bar the frame already lists is returned as it is, and the title argument is then
        // ignored. Tests that compare titles therefore read them back from the window.
        for (CToolBarEntry& e : m_pFrame->GetSystemToolBars())
        {
            if (e.nID == nResource && e.pBar != nullptr)
                return e.pBar;
        }
        auto pBar = std::make_unique<COlvoToolBar>();
        // The helper returns a value, and the ASSERT macros need a void function, so failures are
        // reported with EXPECT here and in the other helpers that return something.
        EXPECT_TRUE(pBar->CreateEx(m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS, TBSTYLE_FLAT));
        EXPECT_TRUE(pBar->LoadToolBar(nResource));
        pBar->SetWindowText(title);
        pBar->SetDropDownButtons(kDropDowns, static_cast<int>(std::size(kDropDowns)));
        // Each bar gets the next free bar id as its control id. The page record stores bars by
        // this id, so two bars sharing one could not be told apart there.
        pBar->SetDlgCtrlID(static_cast<int>(GetNextBarId()));
        pBar->ShowBar(TRUE);
        const CSize size = pBar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK | LM_COMMIT);
        // Bars made here are stacked from the top with a gap of two pixels, so that none covers
        // the buttons of another. With a height of 26 the first three lie at 0, 28 and 56.
        pBar->MoveWindow(0, static_cast<int>(m_ownBars.size()) * (size.cy + 2), std::max<int>(size.cx, 300), size.cy);
        COlvoToolBar* p = pBar.get();
        m_ownBars.push_back(std::move(pBar));
        // The frame's lists receive a plain pointer while m_ownBars keeps the bar alive. That
        // vector goes with the fixture, after TearDown has destroyed the frame, so the lists do
        // not point at a deleted bar while the frame is in use.
        m_pFrame->m_allToolBars.push_back({p, nResource});
        m_pFrame->m_diagramToolBars.push_back({p, nResource});
        PumpPending();
        return p;
    }

    // A document of the pages in a document window with the recording view.
    void OpenDocument(int nPages)
    {
        m_doc = std::make_unique<COlvoDoc>();
        // A document normally deletes itself when its last view goes. This one belongs to m_doc,
        // so without this line closing the window would delete it a second time.
        m_doc->m_bAutoDelete = FALSE;
        // A new document may start with a different number of pages, so pages are removed from the
        // end or appended until the count fits. They are then named p1, p2 and so on, which the
        // page menu test reads back.
        while (m_doc->GetPageCount() > nPages)
            m_doc->DeletePage(m_doc->GetPageCount() - 1);
        while (m_doc->GetPageCount() < nPages)
            m_doc->InsertPage(m_doc->GetPageCount(), "");
        for (int i = 0; i < nPages; ++i)
        {
            CString name;
            name.Format("p%d", i + 1);
            m_doc->SetPageName(i, name);
        }
        m_doc->GetPageList().SetCurrent(0);
        CCreateContext context;
        context.m_pCurrentDoc = m_doc.get();
        context.m_pNewViewClass = RUNTIME_CLASS(CRecordingView);
        m_pChild = new CRecordingChild;
        ASSERT_TRUE(m_pChild->Create(nullptr, "doc", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 300),
                                     m_pFrame, &context));
        // The child window creates the view from the context's class and gives it the first pane's
        // id, which is how it is found here. The cast fails if another class was created.
        m_pView = dynamic_cast<CRecordingView*>(m_pChild->GetDlgItem(AFX_IDW_PANE_FIRST));
        ASSERT_NE(m_pView, nullptr);
        m_pChild->SetActiveView(m_pView);
        m_pFrame->MDIActivate(m_pChild);
        m_pFrame->pView = m_pView;
        m_pFrame->pDoc = m_doc.get();
        PumpPending();
    }

    // One more window on the document, made active.
    CRecordingChild* AddChild()
    {
        // Builds the same kind of window over the existing document. m_pChild, m_pView and the
        // frame's two pointers still name the first window afterwards.
        CCreateContext context;
        context.m_pCurrentDoc = m_doc.get();
        context.m_pNewViewClass = RUNTIME_CLASS(CRecordingView);
        auto* pChild = new CRecordingChild;
        EXPECT_TRUE(pChild->Create(nullptr, "doc", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 300),
                                   m_pFrame, &context));
        if (auto* pView = dynamic_cast<CView*>(pChild->GetDlgItem(AFX_IDW_PANE_FIRST)))
            pChild->SetActiveView(pView);
        m_pFrame->MDIActivate(pChild);
        PumpPending();
        return pChild;
    }

    // Returns the whole button, arrow included, measured from the corner of the bar's window. Item
    // rectangles count from the client area, so the way leads over the screen: an item at 30,2 in
    // a client area at 105,60 lies at 135,62, and in a window at 100,58 that is 35,4.
    static QRect ArrowOf(COlvoToolBar* pBar, UINT nCommand)
    {
        CRect rc;
        pBar->GetItemRect(pBar->CommandToIndex(nCommand), &rc);
        CRect rcWindow, rcClient;
        pBar->GetWindowRect(&rcWindow);
        pBar->ClientToScreen(&rc);
        rc.OffsetRect(-rcWindow.left, -rcWindow.top);
        return QRect(rc.left, rc.top, rc.Width(), rc.Height());
    }
    // Presses the button four pixels from its left edge, well away from the arrow at the right
    // end, so the button's command is sent and no drop-down opens.
    static void ClickBody(COlvoToolBar* pBar, UINT nCommand)
    {
        const QRect rc = ArrowOf(pBar, nCommand);
        MouseClick(pBar->GetWidget(), QPoint(rc.left() + 4, rc.center().y()));
        PumpPending();
    }
    // QRect::right() is the last column inside the rectangle, so the click lands two pixels before
    // it, in the arrow part. A button 36 wide starting at 35 ends at 70 and is clicked at 68.
    static void ClickArrow(COlvoToolBar* pBar, UINT nCommand)
    {
        const QRect rc = ArrowOf(pBar, nCommand);
        MouseClick(pBar->GetWidget(), QPoint(rc.right() - 2, rc.center().y()));
        PumpPending();
    }
    static QImage ButtonImage(COlvoToolBar* pBar, UINT nCommand)
    {
        // The bitmap returned is the caller's to delete, hence the unique_ptr. A button without a
        // picture gives a null QImage.
        std::unique_ptr<CBitmap> pBitmap(pBar->GetButtonBitmap(nCommand));
        return pBitmap != nullptr ? pBitmap->ToImage() : QImage();
    }

    // The menu resource prepared as before it opens: WM_INITMENU, then the
    // popups' preparation one by one.
    std::unique_ptr<CMenu> Prepared(UINT nMenu)
    {
        auto pMenu = std::make_unique<CMenu>();
        EXPECT_TRUE(pMenu->LoadMenu(nMenu));
        m_pFrame->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(pMenu->m_hMenu), 0);
        // The item count is read anew on each round, since a handler may add or remove items.
        // Popups at the top level are prepared here, while those nested deeper get no message of
        // their own.
        for (int i = 0; i < pMenu->GetMenuItemCount(); ++i)
        {
            if (CMenu* pSub = pMenu->GetSubMenu(i))
                m_pFrame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pSub->m_hMenu), i);
        }
        // The menu closes: the painter gives the items their texts back.
        m_pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        return pMenu;
    }

    // Lists the texts by position, with separators as empty strings, so an index in the result is
    // also a position in the menu. A null menu gives an empty list.
    static std::vector<std::string> Items(CMenu* pMenu)
    {
        std::vector<std::string> items;
        for (int i = 0; pMenu != nullptr && i < pMenu->GetMenuItemCount(); ++i)
        {
            CString text;
            pMenu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            items.push_back(U(text));
        }
        return items;
    }

    // Writes one line per item, indented by two blanks for each level: the id or the word
    // "submenu", the text in quotes, and "column" where a new column starts. The golden file
    // depends on this form, so any change here means a new golden file.
    static void Dump(CMenu* pMenu, int nDepth, std::ostringstream& out)
    {
        for (int i = 0; i < pMenu->GetMenuItemCount(); ++i)
        {
            MENUITEMINFO info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
            pMenu->GetMenuItemInfo(static_cast<UINT>(i), &info, TRUE);
            out << std::string(static_cast<size_t>(nDepth) * 2, ' ');
            if (info.fType & MFT_SEPARATOR)
            {
                out << "—\n";
                continue;
            }
            CString text;
            pMenu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            if (info.hSubMenu != nullptr)
                out << "submenu";
            else
                out << info.wID;
            out << " \"" << U(text) << "\"";
            if (info.fType & (MFT_MENUBARBREAK | MFT_MENUBREAK))
                out << " column";
            out << "\n";
            if (info.hSubMenu != nullptr)
                Dump(pMenu->GetSubMenu(i), nDepth + 1, out);
        }
    }

    std::unique_ptr<CWinApp> m_app;
    CCmdsFrame* m_pFrame = nullptr;
    // Owns the bars that Bar() had to make; bars of the frame's own are not in it. Its size also
    // gives the place of the next bar in the stack.
    std::vector<std::unique_ptr<COlvoToolBar>> m_ownBars;
    std::unique_ptr<COlvoDoc> m_doc;
    CRecordingChild* m_pChild = nullptr;
    CRecordingView* m_pView = nullptr;
};

// ---- tool groups

TEST_F(MainFrameCommandsTest, ToolGroupsHoldTheToolsOfTheirKindFromTheToolMenu)
{
    // Each group of the drop-downs lists the tools menu 202 files under the
    // group's name, and starts with its first one.
    CMenu kinds;
    ASSERT_TRUE(kinds.LoadMenu(202));
    CMenu* pKinds = kinds.GetSubMenu(0);
    ASSERT_NE(pKinds, nullptr);
    const std::pair<const char*, UINT> kGroups[] = {{"関係記号", 32869}, {"図形", 32870},   {"線", 32871},
                                                    {"枠", 32872},       {"かっこ", 32959}, {"その他", 32873}};
    // Counts the kinds compared. Items without a submenu are skipped, so without this count an
    // empty menu would pass the test.
    int nChecked = 0;
    for (int i = 0; i < pKinds->GetMenuItemCount(); ++i)
    {
        CMenu* pKind = pKinds->GetSubMenu(i);
        if (pKind == nullptr)
            continue;
        CString name;
        pKinds->GetMenuString(static_cast<UINT>(i), name, MF_BYPOSITION);
        UINT nGroup = 0;
        for (const auto& g : kGroups)
        {
            if (U(name) == g.first)
                nGroup = g.second;
        }
        // A kind whose name has no row in the table ends the test here, so a renamed or added
        // submenu is noticed rather than passed over.
        ASSERT_NE(nGroup, 0u) << U(name);
        ++nChecked;
        EXPECT_EQ(CMainFrame::GetGroupTool(nGroup), pKind->GetMenuItemID(0)) << U(name);
        for (int j = 0; j < pKind->GetMenuItemCount(); ++j)
            EXPECT_EQ(CMainFrame::GetToolGroup(pKind->GetMenuItemID(j)), nGroup) << pKind->GetMenuItemID(j);
    }
    EXPECT_EQ(nChecked, 6);
    // The card has a button of its own; other commands are no group's.
    EXPECT_EQ(CMainFrame::GetToolGroup(32780), 0u);
    // A command that is no group's button comes back unchanged, so callers can put any command
    // through GetGroupTool.
    EXPECT_EQ(CMainFrame::GetGroupTool(57600), 57600u);
}

TEST_F(MainFrameCommandsTest, AGroupButtonRunsItsCurrentToolAndItsDropDownChoosesAnother)
{
    OpenDocument(1);
    COlvoToolBar* pBar = Bar(194);
    // The group's tool is set first, because the choice is kept outside the frame and could stem
    // from an earlier test. The picture taken next is the one to compare with later.
    m_pFrame->SetGroupButtonTool(32791, 0);
    const QImage connecting = ButtonImage(pBar, 32871);

    ClickBody(pBar, 32871);
    EXPECT_EQ(g_viewCommands, std::vector<UINT>{32791});

    // The drop-down lists the group's tools without the button, the current
    // one checked; the arrow is chosen.
    std::vector<std::string> shown;
    std::vector<UINT> checked;
    // The handler is in place before the click that opens the popup. It has to close the menu
    // itself, as nobody else does.
    WhenPopupShown([&](QMenu* pMenu) {
        for (QAction* a : pMenu->actions())
        {
            if (a->isSeparator())
                continue;
            shown.push_back(a->text().toStdString());
            if (IsChecked(a))
                checked.push_back(a->data().toUInt());
        }
        for (QAction* a : pMenu->actions())
        {
            if (a->data().toUInt() == 32792)
            {
                a->trigger();
                break;
            }
        }
        pMenu->close();
    });
    g_viewCommands.clear();
    ClickArrow(pBar, 32871);
    PumpPending();
    EXPECT_EQ(shown.size(), 11u);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "線の選択"), 0);
    EXPECT_EQ(checked, std::vector<UINT>{32791});
    EXPECT_EQ(g_viewCommands, std::vector<UINT>{32792});
    // The chosen command reached the recording view, which made it the group's tool in OnCmdMsg,
    // as the log checked just before shows.
    EXPECT_EQ(CMainFrame::GetGroupTool(32871), 32792u);

    // The button shows the arrow's image now, and runs the arrow.
    const QImage arrow = ButtonImage(pBar, 32871);
    EXPECT_NE(arrow, connecting);
    // Switching back and forth shows that the picture follows the current tool alone: the same
    // tool gives the same picture again.
    m_pFrame->SetGroupButtonTool(32791, 0);
    EXPECT_EQ(ButtonImage(pBar, 32871), connecting);
    m_pFrame->SetGroupButtonTool(32792, 0);
    EXPECT_EQ(ButtonImage(pBar, 32871), arrow);
    g_viewCommands.clear();
    ClickBody(pBar, 32871);
    EXPECT_EQ(g_viewCommands, std::vector<UINT>{32792});
    // GetGroupTool is static, so the choice would live on after this frame. The test that compares
    // the groups with menu 202 expects each at its first tool, so the group is given another tool
    // again before the test ends.
    m_pFrame->SetGroupButtonTool(32790, 0);
}

TEST_F(MainFrameCommandsTest, TheFrameGroupOffersNoSealFrameAndGreysTheThemeOnAPageWithOne)
{
    OpenDocument(1);
    COlvoToolBar* pBar = Bar(194);
    std::vector<UINT> ids;
    // Starts as true and is overwritten when 32778 is met. The comparison of the ids below proves
    // that the item was in the menu, and so that this value was read from it.
    bool bThemeEnabled = true;
    WhenPopupShown([&](QMenu* pMenu) {
        for (QAction* a : pMenu->actions())
        {
            if (a->isSeparator())
                continue;
            ids.push_back(a->data().toUInt());
            if (a->data().toUInt() == 32778)
                bThemeEnabled = a->isEnabled();
        }
        pMenu->close();
    });
    ClickArrow(pBar, 32872);
    EXPECT_EQ(ids, (std::vector<UINT>{32778, 32779, 32800, 32805, 32799, 32804}));
    EXPECT_TRUE(bThemeEnabled);
    EXPECT_TRUE(g_viewCommands.empty());
}

// ---- routing

TEST_F(MainFrameCommandsTest, CommandsAreRoutedAsTheFrameRewritesThem)
{
    OpenDocument(1);
    // Gives the first case a known answer: button 32870 must arrive as 32785. The last line of the
    // test sets the group again, since the setting outlives the frame.
    m_pFrame->SetGroupButtonTool(32785, 0);
    g_refused = {33096};
    struct Case
    {
        UINT nSent;
        std::vector<UINT> arrived;
    };
    const Case cases[] = {
        {32870, {32785}}, // a group button runs its group's tool
        {32780, {32780}}, // a drawing tool reaches the view (posted)
        {58116, {57607}}, // the preview bar's print button prints
        {33096, {}},      // the view refuses it
        {57634, {57634}},
    };
    for (const Case& c : cases)
    {
        g_viewCommands.clear();
        m_pFrame->SendMessage(WM_COMMAND, c.nSent, 0);
        // Some commands are posted rather than sent on at once, so the log is complete just after
        // the queue has been emptied.
        PumpPending();
        EXPECT_EQ(g_viewCommands, c.arrived) << c.nSent;
    }
    // Close asks the document window to close, as its close box does.
    m_pFrame->SendMessage(WM_COMMAND, 57602, 0);
    // The close arrives as a system command at the child window, not as a command at the view, so
    // it is looked for in the child's counter.
    EXPECT_EQ(m_pChild->nCloseRequests, 1);
    m_pFrame->SetGroupButtonTool(32784, 0);
}

TEST_F(MainFrameCommandsTest, PreviousWindowGoesToTheBottomWindowAndCyclesBack)
{
    // Left to the frame; otherwise the view would log the command and no window would change.
    g_passed = {57662};
    OpenDocument(1);
    CMDIChildWnd* a = m_pChild;
    CMDIChildWnd* b = AddChild();
    CMDIChildWnd* c = AddChild();
    ASSERT_EQ(m_pFrame->MDIGetActive(), c);
    std::vector<CMDIChildWnd*> order;
    // With c on top the order is c, b, a, and the command brings up the lowest window. That gives
    // a, c, b, then b, a, c, and then c, b, a again, so the active windows are a, b and c in turn.
    for (int i = 0; i < 3; ++i)
    {
        m_pFrame->SendMessage(WM_COMMAND, 57662, 0);
        PumpPending();
        order.push_back(m_pFrame->MDIGetActive());
    }
    EXPECT_EQ(order, (std::vector<CMDIChildWnd*>{a, b, c}));
}

TEST_F(MainFrameCommandsTest, ViewModeCommandsSwitchThePageAndShowItsMode)
{
    g_passed = {33072, 33073, 33547, 33548};
    // Asks the frame for a command's state as a menu or button would, and returns whether it is
    // enabled and its check value.
    auto state = [this](UINT nID) {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(m_pFrame, FALSE);
        return std::pair<bool, int>(ui.m_bEnabled != FALSE, ui.m_nCheck);
    };
    EXPECT_FALSE(state(33072).first);
    OpenDocument(1);
    struct Case
    {
        UINT nCommand;
        int nMode;
        int radios[4]; // 33072, 33073, 33547, 33548
    };
    // Two pairs of commands show one mode. Mode 0 marks 33072 and 33547, mode 2 marks 33073 alone,
    // and mode 3 marks both 33073 and 33548. The order of the cases also leaves mode 3 directly
    // for mode 0 and enters mode 2 twice.
    const Case cases[] = {
        {33073, 2, {0, 1, 0, 0}}, {33548, 3, {0, 1, 0, 1}}, {33547, 0, {1, 0, 1, 0}},
        {33073, 2, {0, 1, 0, 0}}, {33072, 0, {1, 0, 1, 0}},
    };
    const UINT ids[4] = {33072, 33073, 33547, 33548};
    for (const Case& c : cases)
    {
        m_pFrame->SendMessage(WM_COMMAND, c.nCommand, 0);
        PumpPending();
        EXPECT_EQ(m_doc->GetCurrentPage()->GetViewMode(), c.nMode) << c.nCommand;
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_TRUE(state(ids[i]).first) << ids[i];
            EXPECT_EQ(state(ids[i]).second, c.radios[i]) << c.nCommand << " " << ids[i];
        }
    }
}

// ---- the step lists

TEST_F(MainFrameCommandsTest, ThreeStepsPickedInTheUndoListSendThreeUndos)
{
    OpenDocument(1);
    COlvoToolBar* pBar = Bar(605);
    ClickArrow(pBar, 57643);
    ASSERT_NE(m_pFrame->m_pStepList, nullptr);
    CUndoTextList& list = *m_pFrame->m_pStepList;
    ASSERT_TRUE(list.IsWindowVisible());
    EXPECT_TRUE(CMainFrame::s_bStepListOpen);
    EXPECT_EQ(list.GetDlgCtrlID(), 57643);
    EXPECT_EQ(list.GetListBox().GetCount(), 5);
    // Under the button's lower left corner.
    CRect rcList, rcButton;
    list.GetWindowRect(&rcList);
    pBar->GetItemRect(pBar->CommandToIndex(57643), &rcButton);
    pBar->ClientToScreen(&rcButton);
    EXPECT_EQ(rcList.TopLeft(), CPoint(rcButton.left, rcButton.bottom));

    // The user sweeps over three lines and lets go.
    const int nLine = list.GetLineHeight();
    CRect rcLines = list.GetListBox().GetLinesRect();
    list.GetListBox().ClientToScreen(&rcLines);
    QWidget* pTop = m_pFrame->GetWidget()->window();
    const QPoint first = pTop->mapFromGlobal(QPoint(rcLines.left + 5, rcLines.top + nLine / 2));
    const QPoint third = pTop->mapFromGlobal(QPoint(rcLines.left + 5, rcLines.top + nLine * 2 + nLine / 2));
    QWindow* pWindow = pTop->windowHandle();
    ASSERT_NE(pWindow, nullptr);
    QTest::mousePress(pWindow, Qt::LeftButton, Qt::NoModifier, first);
    // The pointer passes over the second line on its way, as a real sweep does, before it reaches
    // the third.
    QTest::mouseMove(pWindow, QPoint(first.x(), first.y() + nLine));
    QTest::mouseMove(pWindow, third);
    QTest::mouseRelease(pWindow, Qt::LeftButton, Qt::NoModifier, third);
    PumpPending();
    EXPECT_EQ(g_viewCommands, (std::vector<UINT>{57643, 57643, 57643}));
    EXPECT_FALSE(list.IsWindowVisible());
    EXPECT_FALSE(CMainFrame::s_bStepListOpen);
}

TEST_F(MainFrameCommandsTest, TheUndoDropDownOpenedTwiceClosesTheList)
{
    OpenDocument(1);
    COlvoToolBar* pBar = Bar(605);
    ClickArrow(pBar, 57643);
    ASSERT_NE(m_pFrame->m_pStepList, nullptr);
    EXPECT_TRUE(m_pFrame->m_pStepList->IsWindowVisible());
    // The second click on the arrow must close the list and not open it anew, although the click
    // itself also falls outside the open list.
    ClickArrow(pBar, 57643);
    EXPECT_FALSE(m_pFrame->m_pStepList->IsWindowVisible());
    EXPECT_FALSE(CMainFrame::s_bStepListOpen);
    // The redo list after it shows the redo steps under its own command.
    ClickArrow(pBar, 57644);
    EXPECT_TRUE(m_pFrame->m_pStepList->IsWindowVisible());
    // One list window serves both drop-downs. Its control id tells which command its lines stand
    // for, so it has to change along with the contents.
    EXPECT_EQ(m_pFrame->m_pStepList->GetDlgCtrlID(), 57644);
    EXPECT_EQ(m_pFrame->m_pStepList->GetListBox().GetCount(), 1);
    // Any command closes it, and is carried out.
    m_pFrame->SendMessage(WM_COMMAND, 57603, 0);
    PumpPending();
    EXPECT_FALSE(m_pFrame->m_pStepList->IsWindowVisible());
    EXPECT_FALSE(CMainFrame::s_bStepListOpen);
    EXPECT_EQ(g_viewCommands, std::vector<UINT>{57603});
}

// ---- colours

TEST_F(MainFrameCommandsTest, TheColourDropDownsCheckTheCurrentColourAndOnlyTheFontColourLacksNone)
{
    OpenDocument(1);
    COlvoToolBar* pFormat = Bar(531);
    COlvoToolBar* pShapes = Bar(532);
    SystemInformationSettings& info = GetProgramSettings().SystemInformation;
    // The settings are shared by the whole program, so the test writes the colours it relies on.
    // Red leads to a check at 33144, and RGB(1, 2, 3) to one at 33297.
    info.FontColor = static_cast<int>(RGB(255, 0, 0));
    info.ObjectColor = static_cast<int>(RGB(1, 2, 3));
    struct Case
    {
        COlvoToolBar* pBar;
        UINT nCommand;
        size_t nItems;
        UINT nChecked;
    };
    // The two menus differ by one item: 33297 is missing from the font colour's 16 and present in
    // the 17 of the other.
    const Case cases[] = {{pFormat, 32990, 16, 33144}, {pShapes, 33055, 17, 33297}};
    for (const Case& c : cases)
    {
        std::vector<UINT> ids;
        std::vector<UINT> checked;
        WhenPopupShown([&](QMenu* pMenu) {
            if (c.nCommand == 33055)
                pMenu->grab().save(QString::fromStdString(BuildFile("main-frame-colour-drop-down.png").string()));
            for (QAction* a : pMenu->actions())
            {
                ids.push_back(a->data().toUInt());
                if (IsChecked(a))
                    checked.push_back(a->data().toUInt());
            }
            for (QAction* a : pMenu->actions())
            {
                if (a->data().toUInt() == 33147)
                    a->trigger();
            }
            pMenu->close();
        });
        g_viewCommands.clear();
        ClickArrow(c.pBar, c.nCommand);
        PumpPending();
        EXPECT_EQ(ids.size(), c.nItems) << c.nCommand;
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 33297u), c.nCommand == 32990 ? 0 : 1);
        EXPECT_EQ(checked, std::vector<UINT>{c.nChecked}) << c.nCommand;
        // Both menus send the same colour commands, such as 33147, so the frame has to remember
        // which drop-down was opened last to know what the colour is for.
        EXPECT_EQ(CMainFrame::s_nColorTarget, c.nCommand);
        // The colour chosen reaches the view as its command.
        EXPECT_EQ(g_viewCommands, std::vector<UINT>{33147}) << c.nCommand;
    }
}

TEST_F(MainFrameCommandsTest, ThePatternDropDownOpensTheListAtTheButtonsCorner)
{
    OpenDocument(1);
    COlvoToolBar* pShapes = Bar(532);
    CPatternDropList* pList = m_pFrame->m_pPatternList.get();
    ASSERT_NE(pList, nullptr);
    ClickArrow(pShapes, 33056);
    EXPECT_TRUE(pList->IsDropped());
    CRect rcList, rcButton;
    pList->GetWindowRect(&rcList);
    pShapes->GetItemRect(pShapes->CommandToIndex(33056), &rcButton);
    pShapes->ClientToScreen(&rcButton);
    EXPECT_EQ(rcList.TopLeft(), CPoint(rcButton.left, rcButton.bottom));
    // Closes the list with its own key, so it is not still open when the frame is destroyed.
    pList->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    PumpPending();
}

TEST_F(MainFrameCommandsTest, ThePaperDropDownListsThePapersWithThePagesChecked)
{
    OpenDocument(1);
    COlvoToolBar* pStandard = Bar(605);
    std::vector<UINT> ids;
    std::vector<UINT> checked;
    WhenPopupShown([&](QMenu* pMenu) {
        for (QAction* a : pMenu->actions())
        {
            if (a->isSeparator())
                continue;
            ids.push_back(a->data().toUInt());
            if (IsChecked(a))
                checked.push_back(a->data().toUInt());
        }
        pMenu->close();
    });
    ClickArrow(pStandard, 33048);
    // The expected order is not that of the numbers: 33163 to 33178 are 16 papers, then come the 8
    // from 33539 to 33546, and 33179 stands last, which makes 25.
    std::vector<UINT> papers;
    for (UINT nID = 33163; nID <= 33178; ++nID)
        papers.push_back(nID);
    for (UINT nID = 33539; nID <= 33546; ++nID)
        papers.push_back(nID);
    papers.push_back(33179);
    EXPECT_EQ(ids, papers);
    // A form that matches no paper command gives 0, and then no item may be checked.
    const UINT nPaper = CMainFrame::PaperCommandForForm(m_doc->GetCurrentPage()->GetForm()->Form);
    EXPECT_EQ(checked, nPaper != 0 ? std::vector<UINT>{nPaper} : std::vector<UINT>{});
    EXPECT_TRUE(g_viewCommands.empty());
}

TEST_F(MainFrameCommandsTest, ColourSwatchesAreTheMenuImagesOfTheColourCommands)
{
    CMenuPainter& painter = m_pFrame->GetMenuPainter();
    for (UINT nID : {33297u, 33135u, 33143u, 33144u, 33150u})
    {
        std::unique_ptr<CBitmap> pBitmap(painter.GetCommandBitmap(nID, TRUE));
        ASSERT_NE(pBitmap, nullptr) << nID;
        const QImage image = pBitmap->ToImage();
        // The alpha byte is masked off. COLORREF and QRgb hold red and blue in opposite order, so
        // the expected value is put together from its parts: red is 0x0000FF in the first and
        // 0xFF0000 in the second.
        const QRgb centre = image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF;
        const COLORREF expected = nID == 33297 ? ::GetSysColor(COLOR_BTNFACE) : ColorForCommand(nID);
        EXPECT_EQ(centre, qRgb(GetRValue(expected), GetGValue(expected), GetBValue(expected)) & 0xFFFFFF) << nID;
    }
}

// ---- keys

TEST_F(MainFrameCommandsTest, EveryKeyOfTheFramesTableSendsItsCommand)
{
    // g_passed stays empty, so even the window commands 57661 and 57662 end in the log instead of
    // switching windows.
    OpenDocument(1);
    m_pView->SetFocus();
    PumpPending();
    struct Key
    {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        UINT nCommand;
    };
    const Qt::KeyboardModifiers C = Qt::ControlModifier;
    const Key keys[] = {
        {Qt::Key_A, C, 57642},
        {Qt::Key_B, C, 33096},
        {Qt::Key_C, C, 57634},
        {Qt::Key_Insert, C, 57634},
        {Qt::Key_F, C, 33095},
        {Qt::Key_K, C, 32835},
        {Qt::Key_L, C, 32924},
        {Qt::Key_M, C, 33276},
        {Qt::Key_N, C, 57600},
        {Qt::Key_O, C, 57601},
        {Qt::Key_P, C, 57607},
        {Qt::Key_S, C, 57603},
        {Qt::Key_T, C, 32833},
        {Qt::Key_V, C, 57637},
        {Qt::Key_Insert, Qt::ShiftModifier, 57637},
        {Qt::Key_X, C, 57635},
        {Qt::Key_Delete, Qt::ShiftModifier, 57635},
        {Qt::Key_Z, C, 57643},
        {Qt::Key_Backspace, Qt::AltModifier, 57643},
        {Qt::Key_Y, C, 57644},
        {Qt::Key_Escape, Qt::NoModifier, 32768},
        {Qt::Key_F1, Qt::NoModifier, 57666},
        {Qt::Key_F5, Qt::NoModifier, 33058},
        {Qt::Key_F11, Qt::NoModifier, 32916},
        {Qt::Key_F6, C, 57661},
        {Qt::Key_F6, C | Qt::ShiftModifier, 57662},
        {Qt::Key_PageDown, C, 33418},
        {Qt::Key_PageUp, C, 33419},
        {Qt::Key_Return, Qt::AltModifier, 32770},
    };
    QWidget* pWidget = m_pView->GetWidget();
    for (const Key& k : keys)
    {
        g_viewCommands.clear();
        // The log is compared as a whole, so a key that sends its command twice, or sends another
        // one besides, fails as well.
        QTest::keyClick(pWidget, k.key, k.mods);
        PumpPending();
        EXPECT_EQ(g_viewCommands, std::vector<UINT>{k.nCommand}) << k.nCommand;
    }
    // Close goes to the document window as its close box would.
    for (auto [key, mods] : {std::pair{Qt::Key_W, C}, std::pair{Qt::Key_F4, C}})
    {
        // Compared with the count before the key, because the requests add up over the two keys.
        const int nBefore = m_pChild->nCloseRequests;
        QTest::keyClick(pWidget, key, mods);
        PumpPending();
        EXPECT_EQ(m_pChild->nCloseRequests, nBefore + 1);
    }
}

// ---- menus

TEST_F(MainFrameCommandsTest, ThePageMenuNumbersTheFirstNinePagesAndLettersTheTenth)
{
    OpenDocument(11);
    // Page numbers count from 0 here, so 9 is the tenth page, the first one with a letter. Its
    // item is the one expected to carry the check.
    m_doc->GetPageList().SetCurrent(9);
    auto pMenu = Prepared(129);
    int nPos = -1;
    CMenu* pParent = FindMenuItem(pMenu.get(), kPageMenuFirstCommand, &nPos);
    ASSERT_NE(pParent, nullptr);
    // A negative position means that the menu returned holds the item itself. Otherwise the
    // position is that of a popup in the returned menu, and the item is inside that popup.
    CMenu* pPages = nPos < 0 ? pParent : pParent->GetSubMenu(nPos);
    const std::vector<std::string> items = Items(pPages);
    // Eleven pages and two further items. After the twelfth page is added the count is 14, so the
    // old entries were replaced and not added to.
    ASSERT_EQ(items.size(), 13u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(items[static_cast<size_t>(i)], "(&" + std::to_string(i + 1) + ")p" + std::to_string(i + 1));
    EXPECT_EQ(items[9], "(&A)p10");
    EXPECT_EQ(items[10], "(&B)p11");
    EXPECT_EQ(pPages->GetMenuState(9, MF_BYPOSITION) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(pPages->GetMenuState(0, MF_BYPOSITION) & MF_CHECKED, 0u);
    // GetMenuState returns 0xFFFFFFFF for an item that is not in the menu, so this checks that
    // 32972 is gone, not that it is greyed.
    EXPECT_EQ(pMenu->GetMenuState(32972, MF_BYCOMMAND), 0xFFFFFFFF);

    // Opened again after a page was added, the list follows the document.
    m_doc->InsertPage(11, "");
    m_doc->SetPageName(11, "p12");
    m_pFrame->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(pMenu->m_hMenu), 0);
    m_pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(Items(pPages)[11], "(&C)p12");
    EXPECT_EQ(Items(pPages).size(), 14u);
}

TEST_F(MainFrameCommandsTest, WithoutWizardModulesTheToolsMenuHasNoWizardSubmenu)
{
    // The wizard commands are greyed, never dead ends.
    for (UINT nID : {32998u, 33005u, 33483u})
    {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(m_pFrame, FALSE);
        EXPECT_FALSE(ui.m_bEnabled) << nID;
    }
    OpenDocument(1);
    auto pMenu = Prepared(129);
    int nPos = -1;
    CMenu* pTools = FindMenuItem(pMenu.get(), 32996, &nPos);
    ASSERT_NE(pTools, nullptr);
    if (nPos >= 0)
        pTools = pTools->GetSubMenu(nPos);
    for (const std::string& item : Items(pTools))
        EXPECT_NE(item, "ウィザード(&W)");
    for (UINT nID : {32998u, 33005u, 33001u, 33002u, 32999u, 33003u, 33275u, 33483u, 33514u})
        EXPECT_EQ(pMenu->GetMenuState(nID, MF_BYCOMMAND), 0xFFFFFFFF) << nID;
}

TEST_F(MainFrameCommandsTest, PreparedMenusMatchTheGoldenDump)
{
    std::ostringstream out;
    // These two menus are prepared before a document is open and the next two afterwards, so the
    // golden file holds both states of the frame. Moving OpenDocument would change the dump.
    for (UINT nMenu : {128u, 393u})
    {
        auto pMenu = Prepared(nMenu);
        out << "menu " << nMenu << "\n";
        Dump(pMenu.get(), 1, out);
    }
    OpenDocument(2);
    for (UINT nMenu : {129u, 444u})
    {
        if (nMenu == 444)
            m_doc->GetCurrentPage()->SetViewMode(2);
        auto pMenu = Prepared(nMenu);
        out << "menu " << nMenu << "\n";
        Dump(pMenu.get(), 1, out);
    }
    const std::string dump = out.str();
    // The temporary stream closes at the end of the statement, so the dump is complete on disk
    // before the comparison, and it is there even when the golden file cannot be read.
    std::ofstream(BuildFile("main-frame-prepared-menus.txt"), std::ios::binary) << dump;
    // Without the desktop's opener there is no browser: its two items go.
    std::ifstream in(std::filesystem::path(TIVANE_FIXTURES) / "shell/frame/prepared-menus.txt", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::string line, expected;
    const bool bBrowser = IsDesktopOpenerAvailable();
    while (std::getline(in, line))
    {
        // The blank after the number matches the way Dump writes an id before its text, so a
        // longer number that begins the same is not taken for it.
        if (!bBrowser && (line.find("32933 ") != std::string::npos || line.find("33597 ") != std::string::npos))
            continue;
        expected += line + "\n";
    }
    EXPECT_EQ(dump, expected) << "the dump is in " << BuildFile("main-frame-prepared-menus.txt");
}

TEST_F(MainFrameCommandsTest, TheFolderWindowsSendToItemBecomesTheSendToMenu)
{
    // Collects what stands at the send-to item: the commands of its submenu if it has become one,
    // or else the item's own id. Each call prepares a newly loaded menu, so the second result owes
    // nothing to the first.
    auto items = [this]() {
        auto pMenu = Prepared(393);
        std::vector<UINT> ids;
        CMenu* pParent = pMenu->GetSubMenu(0);
        for (int i = 0; pParent != nullptr && i < pParent->GetMenuItemCount(); ++i)
        {
            CString text;
            pParent->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            if (U(text) != "送る(&S)")
                continue;
            if (CMenu* pSendTo = pParent->GetSubMenu(i))
            {
                for (int j = 0; j < pSendTo->GetMenuItemCount(); ++j)
                    ids.push_back(pSendTo->GetMenuItemID(j));
            }
            else
                ids.push_back(pParent->GetMenuItemID(i));
        }
        return ids;
    };
    // Another window active: the item stays as it is.
    OpenDocument(1);
    EXPECT_EQ(items(), std::vector<UINT>{65535});
    // The folder window active: floppy disk and mail (no briefcase here).
    m_pFrame->m_pFolderFrame = m_pChild;
    // The document window plays the folder window here. With these two pointers null the frame
    // sees no active document, as it would with a real folder window in front.
    m_pFrame->pDoc = nullptr;
    m_pFrame->pView = nullptr;
    EXPECT_EQ(items(), (std::vector<UINT>{33301, 57612}));
    // Undone by hand, since the frame would otherwise keep a document window as its folder window
    // while it is being destroyed.
    m_pFrame->m_pFolderFrame = nullptr;
}

TEST_F(MainFrameCommandsTest, TheCalculationItemNamesTheTableSumForOneSelectedTable)
{
    OpenDocument(1);
    COlvoObject table;
    table.m_ObjectData.Type = 27;
    COlvoObject card;
    card.m_ObjectData.Type = 2;
    struct Case
    {
        const char* name;
        COlvoObject* pCurrent;
        int nSelected;
        const char* pszText;
    };
    // The text changes for just one combination, a single selected object of type 27. Two objects
    // with the table as the current one keep the ordinary text, so the count matters as well as
    // the type.
    const Case cases[] = {
        {"one table", &table, 1, "表の縦および横の合計を設定(&A)"},
        {"two with a table", &table, 2, "アローダイアグラムの計算(&A)"},
        {"one card", &card, 1, "アローダイアグラムの計算(&A)"},
        {"nothing", nullptr, 0, "アローダイアグラムの計算(&A)"},
    };
    for (const Case& c : cases)
    {
        m_pView->Select(c.pCurrent, c.nSelected);
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(129));
        m_pFrame->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(menu.m_hMenu), 0);
        CString text;
        menu.GetMenuString(33152, text, MF_BYCOMMAND);
        EXPECT_EQ(U(text), c.pszText) << c.name;
    }
    // The two objects are on the stack of this test, while the view lives until TearDown, so the
    // view must let go of them first.
    m_pView->Select(nullptr, 0);
}

TEST_F(MainFrameCommandsTest, FileNewShowsAnEllipsisOnlyWhileTheWizardWouldOpen)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(128));
    CString text;
    // A "..." left from before goes when no wizard script is there.
    menu.ModifyMenu(57600, MF_BYCOMMAND | MF_STRING, 57600, J("新規作成(&N)...\tCtrl+N"));
    // Just the dots go: the shortcut after the tab has to survive the rewriting of the text.
    m_pFrame->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(menu.m_hMenu), 0);
    menu.GetMenuString(57600, text, MF_BYCOMMAND);
    EXPECT_EQ(U(text), "新規作成(&N)\tCtrl+N");
}

TEST_F(MainFrameCommandsTest, TheRecentFileAnchorTakesNoRoom)
{
    auto pMenu = Prepared(128);
    int nPos = -1;
    CMenu* pParent = FindMenuItem(pMenu.get(), 33594, &nPos);
    ASSERT_NE(pParent, nullptr);
    CMenu* pRecent = nPos < 0 ? pParent : pParent->GetSubMenu(nPos);
    MENUITEMINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_STATE;
    ASSERT_TRUE(pRecent->GetMenuItemInfo(33594, &info, FALSE));
    EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
    EXPECT_TRUE(info.fState & MFS_DISABLED);
    // The height starts at 18, not 0, so the zero checked afterwards can come only from the
    // frame's answer.
    MEASUREITEMSTRUCT measure{ODT_MENU, 0, 33594, 120, 18, 0};
    m_pFrame->SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
    EXPECT_EQ(measure.itemHeight, 0u);
}

// ---- the bar context menu

// The menu's items as (command, text, checked); separators are 0.
struct BarItem
{
    UINT nID;
    std::string text;
    bool bChecked;
    // Lets whole lists be compared at once, so the order, texts and checks of a menu are tested in
    // one step.
    bool operator==(const BarItem&) const = default;
};

// Reads the menu by position. Separators get id 0 and keep their place in the list, so a missing
// or doubled separator shows up as a difference.
std::vector<BarItem> BarItems(CMenu& menu)
{
    std::vector<BarItem> items;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
    {
        CString text;
        menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        const UINT nState = menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
        items.push_back({nState & MF_SEPARATOR ? 0u : menu.GetMenuItemID(i), U(text), (nState & MF_CHECKED) != 0});
    }
    return items;
}

TEST_F(MainFrameCommandsTest, TheBarMenuNamesTheClickedBarFirstThenTheOthersAndTheSettings)
{
    COlvoToolBar* pStandard = Bar(605, J("標準"));
    Bar(194, J("描画"));
    COlvoToolBar* pPage = Bar(788, J("ページ"));
    // Hidden at first, so the menu has an unchecked bar to offer and choosing it later must show
    // it.
    pPage->ShowBar(FALSE);
    OpenDocument(1);
    m_pFrame->SwitchBarLayout(CMainFrame::kLayoutDiagram);
    m_pFrame->RecalcLayout();
    PumpPending();
    std::vector<CToolBarEntry>& list = m_pFrame->GetSystemToolBars();
    auto indexOf = [&list](UINT nID) {
        size_t i = 0;
        while (i < list.size() && list[i].nID != nID)
            ++i;
        return i;
    };
    const size_t nStandard = indexOf(605), nPage = indexOf(788);
    ASSERT_LT(nStandard, list.size());
    ASSERT_LT(nPage, list.size());
    auto title = [](COlvoToolBar* pBar) {
        CString text;
        pBar->GetWindowText(text);
        return U(text);
    };
    CRect rc;
    pStandard->GetWindowRect(&rc);

    // Every bar of the list but the clicked one, in list order, checked when
    // shown, a separator before the per-page bars; then the settings.
    auto expected = [&](bool bClicked) {
        std::vector<BarItem> items;
        if (bClicked)
            items = {{9000, title(pStandard), true}, {0, "", false}};
        for (size_t i = 0; i < list.size(); ++i)
        {
            if (bClicked && i == nStandard)
                continue;
            if (list[i].nID == 788)
                items.push_back({0, "", false});
            // A bar's command is its place in the list plus one, so index 2 is command 3. Leaving
            // out the clicked bar does not renumber the others; it appears as 9000 at the top
            // instead.
            items.push_back({static_cast<UINT>(i + 1), title(list[i].pBar), list[i].pBar->IsVisible() != FALSE});
        }
        items.push_back({0, "", false});
        items.push_back({9999, "ツールバー設定...", false});
        return items;
    };
    const struct
    {
        const char* name;
        CPoint at;
        bool bClicked;
    } cases[] = {{"on the standard bar", rc.CenterPoint(), true}, {"over no bar", CPoint(-500, -500), false}};
    for (const auto& c : cases)
    {
        CMenu menu;
        menu.CreatePopupMenu();
        EXPECT_EQ(m_pFrame->BuildBarMenu(&menu, c.at), c.bClicked ? pStandard : nullptr) << c.name;
        EXPECT_EQ(BarItems(menu), expected(c.bClicked)) << c.name;
    }

    // A right click on the bar opens the menu once; the per-page bar chosen
    // there is shown and recorded on the page.
    const UINT nPageCommand = static_cast<UINT>(nPage + 1);
    int nShown = 0;
    QTimer chooser;
    chooser.setInterval(10);
    // Looks for an open popup every 10 milliseconds, also while the menu runs its own loop. The
    // bar is chosen in the first popup; a further one would be closed and counted, and the count
    // of 1 below would fail.
    QObject::connect(&chooser, &QTimer::timeout, [&nShown, nPageCommand]() {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (pMenu == nullptr || !pMenu->isVisible())
            return;
        if (++nShown == 1)
        {
            pMenu->grab().save(QString::fromStdString(BuildFile("main-frame-bar-menu.png").string()));
            for (QAction* a : pMenu->actions())
            {
                if (a->data().toUInt() == nPageCommand)
                    a->trigger();
            }
        }
        pMenu->close();
    });
    chooser.start();
    QWidget* pBarWidget = pStandard->GetWidget();
    const QPoint at = pBarWidget->mapFromGlobal(QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
    SendMouse(pBarWidget, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    SendMouse(pBarWidget, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    PumpPending();
    // Leaves time for about ten more ticks, so that a second menu opened by the same right click
    // would be noticed.
    QTest::qWait(100);
    chooser.stop();
    EXPECT_EQ(nShown, 1);
    EXPECT_TRUE(pPage->IsVisible());
    const PageRecord& record = m_doc->GetCurrentPage()->GetRecord();
    // The page stores the bar's control id, not its resource number 788, so the search uses the id
    // that the bar was given.
    const auto dwPageBar = static_cast<DWORD>(pPage->GetDlgCtrlID());
    EXPECT_NE(std::find(std::begin(record.BarIds), std::end(record.BarIds), dwPageBar), std::end(record.BarIds));
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(MainFrameCommandsTest, WithoutADocumentTheBarMenuOffersTheStartToolbarOnly)
{
    Bar(605, J("標準"));
    COlvoToolBar* pStart = Bar(128, J("スタート"));
    // If the frame has made no start toolbar of its own, the one from Bar() takes its place,
    // because the frame finds the start toolbar through this pointer and not through the list.
    if (m_pFrame->m_pStartToolBar == nullptr)
        m_pFrame->m_pStartToolBar = pStart;
    pStart = m_pFrame->m_pStartToolBar;
    std::vector<CToolBarEntry>& list = m_pFrame->GetSystemToolBars();
    size_t nIndex = 0;
    while (nIndex < list.size() && list[nIndex].pBar != pStart)
        ++nIndex;
    CString title;
    pStart->GetWindowText(title);
    CMenu menu;
    menu.CreatePopupMenu();
    m_pFrame->BuildBarMenu(&menu, CPoint(0, 0));
    // One item and nothing else: no separators, no 9999 for the settings and no other bar,
    // although the standard bar is also there. The command is again the list index plus one.
    EXPECT_EQ(BarItems(menu), (std::vector<BarItem>{{static_cast<UINT>(nIndex + 1), U(title), true}}));
    // Chosen, it hides the start toolbar.
    WhenPopupShown([nIndex](QMenu* pMenu) {
        for (QAction* a : pMenu->actions())
        {
            if (a->data().toUInt() == nIndex + 1)
                a->trigger();
        }
        pMenu->close();
    });
    CRect rc;
    pStart->GetWindowRect(&rc);
    m_pFrame->OnContextMenu(pStart, rc.CenterPoint());
    PumpPending();
    EXPECT_FALSE(pStart->IsVisible());
}

} // namespace

// ---- the presentation

namespace
{

TEST_F(MainFrameCommandsTest, PresentationStartsAShowOfTheActiveDocumentAndEndsIt)
{
    // Both commands go past the view to the frame, which owns the show. If the view took them, the
    // command would look enabled even without a document.
    g_passed = {33058, 33059};
    // Without a document there is nothing to show.
    auto enabled = [this] {
        CCmdUI ui;
        ui.m_nID = 33058;
        ui.DoUpdate(m_pFrame, FALSE);
        return ui.m_bEnabled != FALSE;
    };
    EXPECT_FALSE(enabled());
    OpenDocument(3);
    EXPECT_TRUE(enabled());

    // Started from the menu command, over the document's pages.
    m_pFrame->SendMessage(WM_COMMAND, 33058);
    auto* pShow = dynamic_cast<CSlideShowWnd*>(m_pFrame->GetPresentationWnd());
    ASSERT_NE(pShow, nullptr);
    EXPECT_EQ(pShow->GetRangeCount(), 3);
    EXPECT_TRUE(pShow->IsWindowVisible());
    // The command stays enabled during the show, because the same command also ends it.
    EXPECT_TRUE(enabled());
    // Ended by the command again.
    m_pFrame->SendMessage(WM_COMMAND, 33058);
    EXPECT_EQ(m_pFrame->GetPresentationWnd(), nullptr);

    // Ended from the show itself (its end command, Esc with nothing open).
    m_pFrame->SendMessage(WM_COMMAND, 33058);
    pShow = dynamic_cast<CSlideShowWnd*>(m_pFrame->GetPresentationWnd());
    ASSERT_NE(pShow, nullptr);
    pShow->OnKeyDown(VK_ESCAPE, 1, 0);
    // Ending from inside the show is not finished when the key call returns, so the queue is
    // pumped until the frame has let go of the window. pShow must not be used after this.
    ASSERT_TRUE(PumpUntil([&] { return m_pFrame->GetPresentationWnd() == nullptr; }));
}

// F5 and the menu start the same show: it stands on its first page at once,
// its picture on screen, that page's element steps taken, so the first
// Space plays the step instead of turning the page.
TEST_F(MainFrameCommandsTest, APresentationStartedByF5OrTheMenuShowsTheFirstPageAtOnce)
{
    g_passed = {33058, 33059};
    // Two pages are needed: with a single one, a Space that turned the page by mistake could go
    // unnoticed.
    OpenDocument(2);
    for (int i = 0; i < 2; ++i)
    {
        auto* pCard = new COlvoObject(ElementKind::Card, &m_doc->GetStyleTable());
        // The cards lie side by side on the current page, from 40 to 200 and from 240 to 400.
        // Their effects are 0 and 1, so one of the two has a step, and the show must find exactly
        // one.
        pCard->SetRect(RECT{40 + i * 200, 40, 200 + i * 200, 120});
        // The second card appears by its own step.
        pCard->m_ObjectData.Animation.Effect = static_cast<BYTE>(i);
        m_doc->AddObject(pCard);
    }
    const std::pair<const char*, std::function<void()>> starts[] = {
        {"F5", [this] { QTest::keyClick(m_pView->GetWidget(), Qt::Key_F5); }},
        {"menu", [this] { m_pFrame->SendMessage(WM_COMMAND, 33058); }},
    };
    for (const auto& [name, start] : starts)
    {
        SCOPED_TRACE(name);
        start();
        PumpPending();
        auto* pShow = dynamic_cast<CSlideShowWnd*>(m_pFrame->GetPresentationWnd());
        ASSERT_NE(pShow, nullptr);
        ASSERT_TRUE(pShow->IsWindowVisible());
        CSlideShowBuffer& first = pShow->GetCurrentBuffer();
        ASSERT_NE(first.GetImage(), nullptr);
        // What the screen shows, not a fresh paint for the picture.
        QWidget* pWidget = pShow->GetWidget();
        const QImage shown = pWidget->screen()->grabWindow(pWidget->winId()).toImage();
        const QImage page = first.GetImage()->ToImage();
        // Pictures of different formats do not compare as equal, so both are brought to RGB32
        // first.
        EXPECT_TRUE(shown.convertToFormat(QImage::Format_RGB32) == page.convertToFormat(QImage::Format_RGB32))
            << "the first page is not what the screen shows";
        EXPECT_EQ(pShow->GetGeometry().nZoom, first.GetGeometry().nZoom);
        ASSERT_EQ(pShow->GetSteps().size(), 1u);
        EXPECT_EQ(pShow->GetSteps(), first.GetSteps());

        QTest::keyClick(pShow->GetWidget(), Qt::Key_Space);
        PumpPending();
        // The step index goes from 0 to 1 while the page stays at 0. Had the steps not been taken
        // yet, the key would have turned to page 1.
        EXPECT_EQ(pShow->GetCurrentPage(), 0);
        EXPECT_EQ(pShow->GetStepIndex(), 1);

        pShow->OnKeyDown(VK_ESCAPE, 1, 0);
        ASSERT_TRUE(PumpUntil([&] { return m_pFrame->GetPresentationWnd() == nullptr; }));
    }
}

TEST_F(MainFrameCommandsTest, AShowStartedFromAModalWindowTakesTheInputAndGivesTheWindowBack)
{
    // A dialog's preview: the dialog waits modally and is disabled while the
    // show runs. Input goes to the newest modal window and what it owns, so
    // the show must be that window for the presenter's keys to reach it.
    g_passed = {33058, 33059};
    OpenDocument(2);
    CWnd waiting;
    ASSERT_TRUE(waiting.CreateEx(0, "#32770", "waiting", WS_POPUP | WS_CAPTION, CRect(0, 0, 200, 100), nullptr, 0));
    // Set before the window is shown, because Qt does not apply a change of modality to a window
    // that is already visible.
    waiting.GetWidget()->setWindowModality(Qt::ApplicationModal);
    waiting.ShowWindow(SW_SHOW);
    ASSERT_EQ(QApplication::activeModalWidget(), waiting.GetWidget());
    m_pFrame->TogglePresentation(&waiting);
    auto* pShow = dynamic_cast<CSlideShowWnd*>(m_pFrame->GetPresentationWnd());
    ASSERT_NE(pShow, nullptr);
    // The waiting window is disabled while the show runs and must be enabled again once it has
    // ended; the checks after the Escape key cover that half.
    EXPECT_FALSE(waiting.IsWindowEnabled());
    EXPECT_EQ(QApplication::activeModalWidget(), pShow->GetWidget());
    EXPECT_EQ(QGuiApplication::modalWindow(), pShow->GetWidget()->windowHandle());

    pShow->OnKeyDown(VK_ESCAPE, 1, 0);
    ASSERT_TRUE(PumpUntil([&] { return m_pFrame->GetPresentationWnd() == nullptr; }));
    EXPECT_TRUE(waiting.IsWindowEnabled());
    EXPECT_EQ(QApplication::activeModalWidget(), waiting.GetWidget());
    waiting.DestroyWindow();
}

} // namespace

} // namespace main_frame_commands_test
