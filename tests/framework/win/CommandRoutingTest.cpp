// Commands through an MDI application: two documents, each in its own child
// frame with its own view, under one main frame and one application object.
#include "framework/core/ResourceStrings.h"
#include "framework/gdi/Dc.h"
#include "framework/win/Accelerators.h"
#include "framework/win/CmdUI.h"
#include "framework/win/CommandActions.h"
#include "framework/win/DocTemplate.h"
#include "framework/win/Document.h"
#include "framework/win/Keys.h"
#include "framework/win/MDIFrameWnd.h"
#include "framework/win/Menu.h"
#include "framework/win/MenuResource.h"
#include "framework/win/MessageBox.h"
#include "framework/win/StatusBar.h"
#include "framework/win/View.h"
#include "framework/win/WinApp.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"

#include <QAction>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace command_routing_test
{

namespace
{

// Trace shared by the handlers of the application, document, view, child frame and main frame
// classes. Each appends a tag such as "view:Demo1" when it runs. The tests compare the whole
// vector, so a handler that runs in addition to the expected one fails a test just as a missing
// one does. It is global because the framework, not the test, creates the documents, views and
// child frames.
std::vector<std::string> g_log;

// The title string, the menu and the accelerator table are all registered under this one id, and
// LoadFrame gets nothing else to find them by. Changing the id in one table alone would leave the
// frame without that resource.
constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDR_DEMOTYPE = 129;
// Commands and who handles them (the first in the chain must win):
constexpr UINT ID_ALL = 33001;      // view, document, child, main, application
constexpr UINT ID_DOC_UP = 33002;   // document, child, main, application
constexpr UINT ID_CHILD_UP = 33003; // child, main, application
constexpr UINT ID_MAIN_UP = 33004;  // main, application
constexpr UINT ID_APP_ONLY = 33005; // application
constexpr UINT ID_NOBODY = 33006;   // no handler
constexpr UINT ID_PASS_ON = 33007;  // the view's handler passes it on; the document takes it
constexpr UINT ID_DISABLED = 33008; // the view handles it but its update disables it
constexpr UINT ID_CHECKED = 33009;  // update: check
constexpr UINT ID_RADIO = 33010;    // update: radio
constexpr UINT ID_RENAMED = 33011;  // update: new text
constexpr UINT ID_PARTLY = 33012;   // update: indeterminate

// A null document gives "?", so a handler that runs in a view or frame without a document still
// leaves a tag that can be compared.
std::string Title(CDocument* pDoc)
{
    return pDoc != nullptr ? U(pDoc->GetTitle()) : std::string("?");
}

// Last link of the chain. Its map repeats the ids that nearer classes handle as well, so if an
// earlier link failed to take its command, "app" would turn up in the log in place of the expected
// tag.
class CTestApp : public CWinApp
{
    DECLARE_COMMAND_MAP()
public:
    CTestApp() : CWinApp("Tivane Demo") {}
    void OnAll() { g_log.push_back("app"); }
    void OnNobodyElse() { g_log.push_back("app"); }
};
BEGIN_COMMAND_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_ALL, &CTestApp::OnAll), ON_COMMAND(ID_DOC_UP, &CTestApp::OnAll),
    ON_COMMAND(ID_CHILD_UP, &CTestApp::OnAll), ON_COMMAND(ID_MAIN_UP, &CTestApp::OnAll),
    ON_COMMAND(ID_APP_ONLY, &CTestApp::OnNobodyElse),
    END_COMMAND_MAP()

        class CTestDoc : public CDocument
{
    // The document template receives this class only as RUNTIME_CLASS and creates the objects
    // itself, which needs the dynamic creation support declared here. The view and child frame
    // classes need it for the same reason.
    DECLARE_DYNCREATE(CTestDoc)
    DECLARE_COMMAND_MAP()
public:
    // The title in the tag tells which of the two documents got the command, which a plain "doc"
    // could not.
    void OnCmd() { g_log.push_back("doc:" + U(GetTitle())); }
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_COMMAND_MAP(CTestDoc, CDocument)
ON_COMMAND(ID_ALL, &CTestDoc::OnCmd), ON_COMMAND(ID_DOC_UP, &CTestDoc::OnCmd), ON_COMMAND(ID_PASS_ON, &CTestDoc::OnCmd),
    END_COMMAND_MAP()

        class CTestView : public CView
{
    DECLARE_DYNCREATE(CTestView)
    DECLARE_COMMAND_MAP()
public:
    void OnDraw(CDC* pDC) override
    {
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(&rc, 0xFFFFFF);
    }
    void OnCmd() { g_log.push_back("view:" + Title(GetDocument())); }
    // Bound with ON_COMMAND_EX, where the returned BOOL says whether the command is used up. FALSE
    // sends it further along the chain, so ID_PASS_ON with Demo1 active logs "view-passes:Demo1"
    // and then "doc:Demo1".
    BOOL OnPassOn(UINT)
    {
        g_log.push_back("view-passes:" + Title(GetDocument()));
        return FALSE;
    }
    // The view has a command handler for ID_DISABLED too, so the greyed state the tests find comes
    // from this call and not from a missing handler.
    void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    void OnUpdateChecked(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    void OnUpdateRadio(CCmdUI* pCmdUI) { pCmdUI->SetRadio(TRUE); }
    void OnUpdateRenamed(CCmdUI* pCmdUI) { pCmdUI->SetText(J("名前変更")); }
    // The value 2 is the indeterminate state. A menu item shows it as checked; a toolbar action
    // shows it as checked with an "indeterminate" property set.
    void OnUpdatePartly(CCmdUI* pCmdUI) { pCmdUI->SetCheck(2); }
};
// Each command with an update handler here also has a command handler. Without one, the frame's
// automatic greying of unhandled commands would mix with the state the update handler sets.
IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_COMMAND_MAP(CTestView, CView)
ON_COMMAND(ID_ALL, &CTestView::OnCmd), ON_COMMAND_EX(ID_PASS_ON, &CTestView::OnPassOn),
    ON_COMMAND(ID_DISABLED, &CTestView::OnCmd), ON_UPDATE_COMMAND_UI(ID_DISABLED, &CTestView::OnUpdateDisabled),
    ON_COMMAND(ID_CHECKED, &CTestView::OnCmd), ON_UPDATE_COMMAND_UI(ID_CHECKED, &CTestView::OnUpdateChecked),
    ON_COMMAND(ID_RADIO, &CTestView::OnCmd), ON_UPDATE_COMMAND_UI(ID_RADIO, &CTestView::OnUpdateRadio),
    ON_COMMAND(ID_RENAMED, &CTestView::OnCmd), ON_UPDATE_COMMAND_UI(ID_RENAMED, &CTestView::OnUpdateRenamed),
    ON_COMMAND(ID_PARTLY, &CTestView::OnCmd), ON_UPDATE_COMMAND_UI(ID_PARTLY, &CTestView::OnUpdatePartly),
    END_COMMAND_MAP()

        class CTestChild : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CTestChild)
    DECLARE_COMMAND_MAP()
public:
    void OnCmd() { g_log.push_back("child:" + Title(GetActiveDocument())); }
};
IMPLEMENT_DYNCREATE(CTestChild, CMDIChildWnd)
BEGIN_COMMAND_MAP(CTestChild, CMDIChildWnd)
ON_COMMAND(ID_ALL, &CTestChild::OnCmd), ON_COMMAND(ID_DOC_UP, &CTestChild::OnCmd),
    ON_COMMAND(ID_CHILD_UP, &CTestChild::OnCmd),
    END_COMMAND_MAP()

        class CTestMain : public CMDIFrameWnd
{
    DECLARE_DYNCREATE(CTestMain)
    DECLARE_COMMAND_MAP()
public:
    void OnCmd() { g_log.push_back("main"); }
};
IMPLEMENT_DYNCREATE(CTestMain, CMDIFrameWnd)
BEGIN_COMMAND_MAP(CTestMain, CMDIFrameWnd)
ON_COMMAND(ID_ALL, &CTestMain::OnCmd), ON_COMMAND(ID_DOC_UP, &CTestMain::OnCmd),
    ON_COMMAND(ID_CHILD_UP, &CTestMain::OnCmd), ON_COMMAND(ID_MAIN_UP, &CTestMain::OnCmd),
    END_COMMAND_MAP()

    // Resources: the strings of the frames and the document type, the main menu.
    const CStringTableEntry kStrings[] = {
        {IDR_MAINFRAME, "Tivane Demo"},
        {IDR_DEMOTYPE, "\nDemo\nDemo\n\n\n"},
        {ID_ALL, "Everyone handles it\nAll"},
        {ID_CHECKED, "Checked command\nChecked"},
};
// Passed by address when it is registered, so the table must outlive every test that uses it. In
// the command strings the text before the line break is the status bar prompt and the text after
// it is the tooltip. The "Demo" of the document type string is what new documents are named after:
// Demo1, Demo2.
const CStringTable g_strings(kStrings);

// A flat list holding a nested menu: MF_POPUP opens a submenu and MF_END marks the last item of
// its level. "App &only" therefore closes Edit, "&Window" is the last item of the bar, and
// "&Cascade" closes Window. An item added at the end of a level has to take over the MF_END.
const MENUTEMPLATEITEM kMainMenu[] = {
    {MF_POPUP, 0, "&Edit"},
    {0, ID_ALL, "&All"},
    {0, ID_DISABLED, "&Disabled"},
    {0, ID_CHECKED, "&Checked"},
    {0, ID_RADIO, "&Radio"},
    {0, ID_RENAMED, "&Old name"},
    {0, ID_PARTLY, "&Partly"},
    {MF_SEPARATOR, 0, nullptr},
    {0, ID_NOBODY, "&Nobody"},
    {MF_END, ID_APP_ONLY, "App &only"},
    {MF_POPUP | MF_END, 0, "&Window"},
    {MF_END, ID_WINDOW_CASCADE, "&Cascade"},
};
const CMenuResource kMenus[] = {{IDR_MAINFRAME, nullptr, kMainMenu, std::size(kMainMenu)}};
const CMenuResourceTable g_menus(kMenus);

// F5 leads to a command whose handler exists but is disabled, F6 to one that the application alone
// handles. FVIRTKEY makes the second field a virtual key code and not a character.
const ACCEL kKeys[] = {{FVIRTKEY, VK_F5, ID_DISABLED}, {FVIRTKEY, VK_F6, ID_APP_ONLY}};
const CAcceleratorResource kAccelerators[] = {{IDR_MAINFRAME, kKeys, std::size(kKeys)}};

class CommandRoutingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // The three tables are registered before the template and the main frame are made, since
        // both look up their resources by id.
        AfxAddResourceTable(&g_strings);
        AfxAddMenuResourceTable(&g_menus);
        AfxAddAcceleratorResources(kAccelerators, std::size(kAccelerators));
        g_log.clear();
        m_app = std::make_unique<CTestApp>();
        // The fixture never deletes the template; it is handed to the application in the next
        // statement.
        m_pTemplate = new CMultiDocTemplate(IDR_DEMOTYPE, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChild),
                                            RUNTIME_CLASS(CTestView));
        m_app->AddDocTemplate(m_pTemplate);
        m_pMain = new CTestMain;
        ASSERT_TRUE(m_pMain->LoadFrame(IDR_MAINFRAME));
        m_app->m_pMainWnd = m_pMain;
        m_pMain->MoveWindow(0, 0, 640, 480);
        m_pMain->ShowWindow(SW_SHOW);
        // A null path makes a new, untitled document. The order counts: the first becomes Demo1,
        // the second Demo2, and the one opened last has the active child frame when a test begins.
        m_pDoc1 = m_pTemplate->OpenDocumentFile(nullptr);
        m_pDoc2 = m_pTemplate->OpenDocumentFile(nullptr);
        ASSERT_NE(m_pDoc1, nullptr);
        ASSERT_NE(m_pDoc2, nullptr);
        // Questions are answered No without showing a box, so closing a modified document cannot
        // wait for a person. The former hook is kept for TearDown.
        m_hPrevHook = SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDNO; });
    }
    void TearDown() override
    {
        // Taken out first, because a hook set by a test body may refer to locals of that body,
        // which no longer exist here.
        SetMessageBoxHook(m_hPrevHook);
        // One test destroys the main frame itself. The application's pointer is null after that
        // while m_pMain still holds the old address, so the application's pointer is the one to
        // test.
        if (m_app->m_pMainWnd != nullptr)
            m_app->m_pMainWnd->DestroyWindow();
        m_app.reset();
        // Events still queued by the closing windows are handled here, before the resource tables
        // go and before the next test starts.
        PumpPending();
        AfxRemoveAcceleratorResources(kAccelerators);
        AfxRemoveMenuResourceTable(&g_menus);
        AfxRemoveResourceTable(&g_strings);
    }

    // Goes from the document to its first view and from there to the frame, so it finds the frame
    // of an inactive document as well. The document must still be open and have a view.
    CMDIChildWnd* FrameOf(CDocument* pDoc)
    {
        POSITION pos = pDoc->GetFirstViewPosition();
        CView* pView = pDoc->GetNextView(pos);
        return static_cast<CMDIChildWnd*>(pView->GetParentFrame());
    }
    CView* ViewOf(CDocument* pDoc)
    {
        POSITION pos = pDoc->GetFirstViewPosition();
        return pDoc->GetNextView(pos);
    }
    // Sends the command as a menu would: notification code 0 in the high word of wParam and no
    // control in lParam. SendMessage returns after the handlers have run, so the log is complete
    // by then. The result is a copy, which a later Run does not change.
    std::vector<std::string> Run(UINT nID)
    {
        g_log.clear();
        m_pMain->SendMessage(WM_COMMAND, nID, 0);
        return g_log;
    }

    std::unique_ptr<CTestApp> m_app;
    // The raw pointers below only observe objects that the framework manages. A document pointer
    // must not be used once its frame has closed, nor m_pMain once its window is destroyed.
    CMultiDocTemplate* m_pTemplate = nullptr;
    CTestMain* m_pMain = nullptr;
    CDocument* m_pDoc1 = nullptr;
    CDocument* m_pDoc2 = nullptr;
    MessageBoxHook m_hPrevHook;
};

TEST_F(CommandRoutingTest, EachDocumentGetsItsOwnViewAndFrame)
{
    EXPECT_EQ(Title(m_pDoc1), "Demo1");
    EXPECT_EQ(Title(m_pDoc2), "Demo2");
    EXPECT_NE(FrameOf(m_pDoc1), FrameOf(m_pDoc2));
    EXPECT_EQ(ViewOf(m_pDoc1)->GetDocument(), m_pDoc1);
    EXPECT_EQ(FrameOf(m_pDoc1)->GetMDIFrame(), m_pMain);
    EXPECT_EQ(m_pMain->MDIGetActive(), FrameOf(m_pDoc2)); // the newest is active
    EXPECT_EQ(m_app->GetOpenDocumentCount(), 2);
}

TEST_F(CommandRoutingTest, TheFirstHandlerInViewDocumentFrameApplicationOrderWins)
{
    // Demo2 is active after SetUp, so activating Demo1 first shows that the tags follow the
    // activation and not the order of opening.
    FrameOf(m_pDoc1)->MDIActivate();
    EXPECT_EQ(Run(ID_ALL), std::vector<std::string>{"view:Demo1"});
    EXPECT_EQ(Run(ID_DOC_UP), std::vector<std::string>{"doc:Demo1"});
    EXPECT_EQ(Run(ID_CHILD_UP), std::vector<std::string>{"child:Demo1"});
    EXPECT_EQ(Run(ID_MAIN_UP), std::vector<std::string>{"main"});
    EXPECT_EQ(Run(ID_APP_ONLY), std::vector<std::string>{"app"});
    EXPECT_TRUE(Run(ID_NOBODY).empty());
    // A handler that declines lets the command go on.
    EXPECT_EQ(Run(ID_PASS_ON), (std::vector<std::string>{"view-passes:Demo1", "doc:Demo1"}));
}

TEST_F(CommandRoutingTest, TheActiveChildDecidesWhichViewAndDocumentGetACommand)
{
    FrameOf(m_pDoc2)->MDIActivate();
    EXPECT_EQ(Run(ID_ALL), std::vector<std::string>{"view:Demo2"});
    EXPECT_EQ(Run(ID_DOC_UP), std::vector<std::string>{"doc:Demo2"});
    FrameOf(m_pDoc1)->MDIActivate();
    EXPECT_EQ(Run(ID_ALL), std::vector<std::string>{"view:Demo1"});
    EXPECT_EQ(Run(ID_CHILD_UP), std::vector<std::string>{"child:Demo1"});
    CString title;
    // The main frame's title joins its own string with the title of the active document, so it has
    // to follow the last activation.
    m_pMain->GetWindowText(title);
    EXPECT_EQ(U(title), "Tivane Demo - Demo1");
}

TEST_F(CommandRoutingTest, MenuUpdatesEnableCheckRadioAndRename)
{
    CMenu* pEdit = m_pMain->GetMenu()->GetSubMenu(0);
    ASSERT_NE(pEdit, nullptr);
    // This is the message a menu sends before it opens, and the frame runs the update handlers on
    // it. Until then the items have the plain state of the template.
    m_pMain->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pEdit->m_hMenu), 0);
    EXPECT_EQ(pEdit->GetMenuState(ID_ALL, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_NE(pEdit->GetMenuState(ID_DISABLED, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_NE(pEdit->GetMenuState(ID_CHECKED, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_NE(pEdit->GetMenuState(ID_PARTLY, MF_BYCOMMAND) & MF_CHECKED, 0u);
    MENUITEMINFO info{};
    info.cbSize = sizeof(info);
    // The radio mark is a type bit and the check a state bit, so both have to be asked for in the
    // mask. cbSize is filled in beforehand, as the structure's contract demands.
    info.fMask = MIIM_FTYPE | MIIM_STATE;
    pEdit->GetMenuItemInfo(ID_RADIO, &info);
    EXPECT_NE(info.fType & MFT_RADIOCHECK, 0u);
    EXPECT_NE(info.fState & MFS_CHECKED, 0u);
    CString text;
    pEdit->GetMenuString(ID_RENAMED, text, MF_BYCOMMAND);
    EXPECT_EQ(U(text), "名前変更");
    // No handler anywhere: greyed, as the frame enables menus automatically.
    EXPECT_NE(pEdit->GetMenuState(ID_NOBODY, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(pEdit->GetMenuState(ID_APP_ONLY, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST_F(CommandRoutingTest, ToolbarActionsAreUpdatedAtIdleAndSendTheirCommand)
{
    const UINT ids[] = {ID_ALL, ID_SEPARATOR, ID_DISABLED, ID_CHECKED, ID_RADIO, ID_RENAMED, ID_PARTLY, ID_NOBODY};
    QToolBar* pBar = m_pMain->AddCommandToolBar(ids, static_cast<int>(std::size(ids)));
    ASSERT_NE(pBar, nullptr);
    // Toolbar actions get their state in the idle pass, not when the bar is created. Running the
    // pass by hand makes the result available without waiting for an event loop.
    m_app->RunIdle();
    // Finds the action by the command it carries, not by its position, so the separator among the
    // ids does not shift anything. The result is null if no action has the id.
    auto action = [pBar](UINT nID) -> QAction* {
        for (QAction* a : pBar->actions())
        {
            if (AfxGetActionCommand(a) == nID)
                return a;
        }
        return nullptr;
    };
    ASSERT_NE(action(ID_ALL), nullptr);
    EXPECT_TRUE(action(ID_ALL)->isEnabled());
    EXPECT_EQ(action(ID_ALL)->toolTip(), QStringLiteral("All"));
    EXPECT_EQ(action(ID_ALL)->statusTip(), QStringLiteral("Everyone handles it"));
    EXPECT_FALSE(action(ID_DISABLED)->isEnabled());
    EXPECT_TRUE(action(ID_CHECKED)->isChecked());
    EXPECT_TRUE(action(ID_RADIO)->isChecked());
    EXPECT_EQ(action(ID_RENAMED)->text(), QString::fromUtf8("名前変更"));
    EXPECT_TRUE(action(ID_PARTLY)->isChecked());
    // QAction knows only checked and unchecked, so the third state travels in a dynamic property
    // beside the check.
    EXPECT_TRUE(action(ID_PARTLY)->property("indeterminate").toBool());
    EXPECT_FALSE(action(ID_NOBODY)->isEnabled());

    FrameOf(m_pDoc1)->MDIActivate();
    g_log.clear();
    // The target is chosen at the time of the click: the bar was built while Demo2 was active, yet
    // the command goes to Demo1's view.
    action(ID_ALL)->trigger();
    EXPECT_EQ(g_log, std::vector<std::string>{"view:Demo1"});
}

TEST_F(CommandRoutingTest, KeysOfTheAcceleratorTableRunEnabledCommandsOnly)
{
    FrameOf(m_pDoc1)->MDIActivate();
    QWidget* pView = ViewOf(m_pDoc1)->GetWidget();
    g_log.clear();
    QKeyEvent f6(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
    // The key goes to the view's widget, where the focus would be, and still has to reach the main
    // frame's accelerators. sendEvent is synchronous, so the log can be read straight away.
    QCoreApplication::sendEvent(pView, &f6);
    EXPECT_EQ(g_log, std::vector<std::string>{"app"});
    // The view handles ID_DISABLED, but its update handler disables it.
    g_log.clear();
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(pView, &f5);
    EXPECT_TRUE(g_log.empty());
    // A WM_COMMAND without a control is tested the same way, as from a menu.
    EXPECT_TRUE(Run(ID_DISABLED).empty());
    // Routed straight to the frame, the handler is there.
    g_log.clear();
    m_pMain->OnCmdMsg(ID_DISABLED, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(g_log, std::vector<std::string>{"view:Demo1"});
}

TEST_F(CommandRoutingTest, ClosingAModifiedDocumentAsksAndTheOtherBecomesActive)
{
    m_pDoc2->SetModifiedFlag(TRUE);
    std::vector<CString> asked;
    // Answering No lets the close go on without saving. The hook refers to a local vector, so it
    // may not stay in place beyond this test.
    SetMessageBoxHook([&asked](const CString& text, const CString&, UINT) {
        asked.push_back(text);
        return IDNO;
    });
    FrameOf(m_pDoc2)->SendMessage(WM_CLOSE);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(U(asked[0]).find("Demo2"), std::string::npos);
    EXPECT_EQ(m_app->GetOpenDocumentCount(), 1);
    EXPECT_EQ(m_pMain->MDIGetActive(), FrameOf(m_pDoc1));
    EXPECT_EQ(Run(ID_ALL), std::vector<std::string>{"view:Demo1"});

    // Cancel keeps the document.
    m_pDoc1->SetModifiedFlag(TRUE);
    SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDCANCEL; });
    FrameOf(m_pDoc1)->SendMessage(WM_CLOSE);
    EXPECT_EQ(m_app->GetOpenDocumentCount(), 1);
    // With the flag down there is nothing left to ask about when TearDown closes the main frame.
    m_pDoc1->SetModifiedFlag(FALSE);
}

// The main frame can go before the application's loop starts (a start that
// fails, say): the quit it posts must then end the run, not be lost to it.
TEST_F(CommandRoutingTest, AMainFrameClosedBeforeTheLoopEndsTheRun)
{
    m_pMain->DestroyWindow();
    EXPECT_EQ(m_app->m_pMainWnd, nullptr);
    // A modal loop before the run (a box telling why the start failed, say)
    // hands the quit out.
    QEventLoop modal;
    // The 50 ms give the posted quit time to arrive while this loop is running, which is the case
    // under test: the modal loop receives it and Run must still learn of it.
    QTimer::singleShot(50, &modal, [&modal] { modal.exit(); });
    modal.exec();

    // A run that would wait for ever is ended from outside, and fails.
    bool bStuck = false;
    // Declared after bStuck and so destroyed before it. The timer below has this object as its
    // context and dies with it, so it cannot fire in a later test and write to a local that is
    // gone.
    QObject scope;
    QTimer::singleShot(3000, &scope, [&bStuck] {
        bStuck = true;
        QCoreApplication::exit(1);
    });
    m_app->Run();
    EXPECT_FALSE(bStuck);

    // Nothing of that quit is left to end a modal loop after the run.
    QEventLoop loop;
    // The code 7 tells this exit from any other: a quit left over from before would end the loop
    // with a different result.
    QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
    EXPECT_EQ(loop.exec(), 7);
}

// The frame's menu changes through the MDI client, so whatever hooks the
// client hears of it first and may keep it from the frame.
std::vector<WPARAM> g_setMenus;
// When set, the recording procedure answers WM_MDISETMENU itself, so neither the client nor the
// frame learns of the new menu.
bool g_swallowSetMenu = false;
WNDPROC g_clientProc = nullptr;
// Notes the menu handle of each WM_MDISETMENU, then passes the message to the former procedure
// unless it is to be swallowed. All other messages go through unchanged.
LRESULT RecordingClientProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MDISETMENU)
    {
        g_setMenus.push_back(wParam);
        if (g_swallowSetMenu)
            return 1;
    }
    return ::CallWindowProc(g_clientProc, hWnd, message, wParam, lParam);
}

TEST_F(CommandRoutingTest, TheFramesMenuChangesThroughTheMdiClient)
{
    CWnd* pClient = m_pMain->GetMDIClient();
    g_setMenus.clear();
    g_swallowSetMenu = false;
    // SetWindowLongPtr returns the procedure it replaces; it is kept both for forwarding messages
    // and for putting things back at the end.
    g_clientProc = reinterpret_cast<WNDPROC>(
        pClient->SetWindowLongPtr(GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingClientProc)));
    CMenu other;
    other.CreateMenu();
    other.AppendMenu(MF_STRING, ID_ALL, "&All");
    const HMENU hDefault = m_pMain->GetMenu()->m_hMenu;

    m_pMain->OnUpdateFrameMenu(other.m_hMenu);
    EXPECT_EQ(g_setMenus, std::vector<WPARAM>{reinterpret_cast<WPARAM>(other.m_hMenu)});
    EXPECT_EQ(m_pMain->GetMenu()->m_hMenu, other.m_hMenu);
    // The client answers with the menu the frame had.
    EXPECT_EQ(pClient->SendMessage(WM_MDISETMENU, reinterpret_cast<WPARAM>(hDefault), 0),
              reinterpret_cast<LRESULT>(other.m_hMenu));
    EXPECT_EQ(m_pMain->GetMenu()->m_hMenu, hDefault);

    g_swallowSetMenu = true;
    m_pMain->OnUpdateFrameMenu(other.m_hMenu);
    // Three messages so far: the first OnUpdateFrameMenu, the one sent directly to the client, and
    // the one just swallowed. The last was recorded but left the frame's menu as it was.
    EXPECT_EQ(g_setMenus.size(), 3u);
    EXPECT_EQ(m_pMain->GetMenu()->m_hMenu, hDefault);
    pClient->SetWindowLongPtr(GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_clientProc));
    // The menu named other ends with this scope, so the frame is given its own menu back even if
    // one of the checks above failed.
    m_pMain->SetMenu(CMenu::FromHandle(hDefault));
}

// Within a table the first entry that takes a command wins, whether it names
// the id alone or a range; a derived class's table comes before its base's.
class CRangeBase : public CCmdTarget
{
    DECLARE_COMMAND_MAP()
public:
    // Base and derived handlers write to the same member, so one vector shows which class took the
    // command.
    std::vector<std::string> log;
    void OnBaseRange(UINT nID) { log.push_back("base range " + std::to_string(nID)); }
    void OnBaseOne() { log.push_back("base one"); }
};

// The last range includes 40120, which has its own entry before it. 40120 therefore logs "base
// one", while 40118 falls through to the range.
BEGIN_COMMAND_MAP(CRangeBase, CCmdTarget)
ON_COMMAND_RANGE(40100, 40110, &CRangeBase::OnBaseRange), ON_COMMAND(40120, &CRangeBase::OnBaseOne),
    ON_COMMAND_RANGE(40115, 40125, &CRangeBase::OnBaseRange),
    END_COMMAND_MAP()

        class CRangeDerived : public CRangeBase
{
    DECLARE_COMMAND_MAP()
public:
    void OnOne() { log.push_back("one"); }
    void OnRange(UINT nID) { log.push_back("range " + std::to_string(nID)); }
    void OnUpdate(CCmdUI*) { log.push_back("update"); }
};

// Two overlaps in opposite order: 40105 stands before its range and wins, 40135 stands after its
// range and is never reached as a command. 40137 is in the command range and also has an update
// entry, which a command must not touch.
BEGIN_COMMAND_MAP(CRangeDerived, CRangeBase)
ON_COMMAND(40105, &CRangeDerived::OnOne), ON_COMMAND_RANGE(40104, 40106, &CRangeDerived::OnRange),
    ON_COMMAND_RANGE(40130, 40140, &CRangeDerived::OnRange), ON_COMMAND(40135, &CRangeDerived::OnOne),
    ON_UPDATE_COMMAND_UI(40137, &CRangeDerived::OnUpdate),
    END_COMMAND_MAP()

        TEST_F(CommandRoutingTest, TheFirstEntryInTableOrderTakesACommand)
{
    struct Case
    {
        UINT nID;
        const char* handled; // null: no handler
    };
    const Case cases[] = {
        {40105, "one"},              // the id before a range that holds it
        {40104, "range 40104"},      // the derived range before the base's
        {40106, "range 40106"},      //
        {40101, "base range 40101"}, // left to the base
        {40120, "base one"},         // the id before a later range
        {40118, "base range 40118"}, //
        {40135, "range 40135"},      // a range before a later id
        {40137, "range 40137"},      //
        {40126, nullptr},            //
    };
    CRangeDerived target;
    for (int nPass = 0; nPass < 2; ++nPass) // the second from what the first learned
    {
        for (const Case& c : cases)
        {
            target.log.clear();
            const BOOL bHandled = target.OnCmdMsg(c.nID, CN_COMMAND, nullptr, nullptr);
            // BOOL is compared with FALSE because any non-zero value counts as handled.
            EXPECT_EQ(bHandled != FALSE, c.handled != nullptr) << c.nID;
            EXPECT_EQ(target.log,
                      c.handled != nullptr ? std::vector<std::string>{c.handled} : std::vector<std::string>{})
                << c.nID;
        }
    }
    CCmdUI state;
    state.m_nID = 40137;
    target.log.clear();
    // The same id as in the table of cases, but with the update code: the entry has to match the
    // code as well as the id, so the range handler stays silent.
    EXPECT_TRUE(target.OnCmdMsg(40137, CN_UPDATE_COMMAND_UI, &state, nullptr));
    EXPECT_EQ(target.log, std::vector<std::string>{"update"});
    // With a handler info the call asks whether a handler exists. 40138 lies in a command range
    // but has no update entry, so the answer is no.
    AFX_CMDHANDLERINFO info{nullptr};
    EXPECT_FALSE(target.OnCmdMsg(40138, CN_UPDATE_COMMAND_UI, &state, &info));
}

} // namespace

} // namespace command_routing_test
