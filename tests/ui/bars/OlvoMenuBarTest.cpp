// The menu bar in a real MDI frame: Alt taps and the Kanji key, arrows
// round the titles and a maximised child's system menu, mnemonics, a press
// dragged into a popup, the pointer moving across the titles while a popup
// is open, the Window list, the caption buttons, WM_MDISETMENU, the docking
// rule and a floating bar kept on the screen; commands are checked where
// they arrive, at the main frame. Screenshots of the bar with a maximised
// child and of an open popup.
#include "ui/bars/OlvoMenuBar.h"
#include "framework/win/CmdUI.h"
#include "framework/win/DockBar.h"
#include "framework/win/Keys.h"
#include "framework/win/MDIFrameWnd.h"
#include "framework/win/ToolBar.h"
#include "tests/support/MouseInput.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/QtApp.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace olvo_menu_bar_test
{

namespace
{

// Id 0 is left free because Popup turns it into a separator. ID_CASCADE is absent from the list in
// CMainFrame::OnCmdMsg, so the base class handles it; the other ids are answered there.
constexpr UINT ID_NEW = 100, ID_OPEN = 101, ID_UNDO = 200, ID_TOOL = 300, ID_TABLE = 400, ID_CASCADE = 0xE130,
               ID_ABOUT = 500, ID_CHILD_ONLY = 600;

// The main frame: notes the commands that reach it.
class CMainFrame : public CMDIFrameWnd
{
public:
    // Filled by WindowProc in order of arrival. Tests that run several cases on one frame clear it
    // before each case, and others pump until it is no longer empty.
    std::vector<UINT> commands;
    int nEnterLoop = 0;
    int nExitLoop = 0;

    // The test's commands have handlers here, so their items are enabled.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        // A command added for a new test has to join this list too, or it falls through to the
        // base class and its item may not be enabled.
        const bool bOurs = nID == ID_NEW || nID == ID_OPEN || nID == ID_UNDO || nID == ID_TOOL || nID == ID_TABLE ||
                           nID == ID_ABOUT || nID == ID_CHILD_ONLY;
        // For this code pExtra carries the CCmdUI of the item being updated, so the cast below
        // holds for no other notification.
        if (bOurs && nCode == CN_UPDATE_COMMAND_UI && pExtra != nullptr)
        {
            static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
            return TRUE;
        }
        // The command is claimed here but not noted: WindowProc has already recorded it from
        // WM_COMMAND, and a second note would break the tests that compare the whole list.
        if (bOurs && nCode == CN_COMMAND)
            return TRUE;
        return CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

    // The frame's own menu, as a frame loaded from a resource has it.
    void SetDefaultMenu(HMENU hMenu)
    {
        // Kept apart from the current menu so that the frame has one to go back to when a child
        // without a menu of its own is activated after one that has its own.
        m_hMenuDefault = hMenu;
        SetMenu(CMenu::FromHandle(hMenu));
    }

    // Watches the messages and passes each one on unchanged, so the recording does not alter what
    // the frame does.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A menu or accelerator command has a zero lParam, while a control's notification carries
        // the control's handle there and is not counted. The low word of wParam is the id.
        if (message == WM_COMMAND && lParam == 0)
            commands.push_back(LOWORD(wParam));
        if (message == WM_ENTERMENULOOP)
            ++nEnterLoop;
        if (message == WM_EXITMENULOOP)
            ++nExitLoop;
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// Builds a popup from id and text pairs. The caller owns the handle until it is appended to a menu
// with MF_POPUP; from then on it is destroyed with that menu.
HMENU Popup(std::initializer_list<std::pair<UINT, const char*>> items)
{
    HMENU h = ::CreatePopupMenu();
    // An id of 0 makes a separator whatever the text, so {0, nullptr} is a valid entry.
    for (const auto& [id, text] : items)
        ::AppendMenu(h, id == 0 ? MF_SEPARATOR : MF_STRING, id, text);
    return h;
}

// File, Edit, Tools, Table (two T mnemonics), Window, Help.
HMENU MainMenu()
{
    // The order of the add calls fixes the title indices the tests use: File 0, Edit 1, Tools 2,
    // Table 3, Window 4, Help 5. A title put in between shifts the expected numbers in the tests.
    HMENU h = ::CreateMenu();
    const auto add = [h](HMENU hPopup, const char* title) {
        ::AppendMenu(h, MF_POPUP, reinterpret_cast<UINT_PTR>(hPopup), title);
    };
    add(Popup({{ID_NEW, "&New\tCtrl+N"}, {ID_OPEN, "&Open..."}}), "&File");
    add(Popup({{ID_UNDO, "&Undo"}}), "&Edit");
    add(Popup({{ID_TOOL, "&Options"}}), "&Tools");
    add(Popup({{ID_TABLE, "&Insert"}}), "&Table");
    // Ends in a separator: with the children's entries below it, the Window list test expects
    // exactly one line between Cascade and the first child.
    add(Popup({{ID_CASCADE, "&Cascade"}, {0, nullptr}}), "&Window");
    add(Popup({{ID_ABOUT, "&About"}}), "&Help");
    return h;
}

// Builds a frame with a docked menu bar anew for each test, and gives the tests keys, points and
// children to work with. Input goes in as Qt events; results are read from the bar's state and
// from the frame's list of commands.
class OlvoMenuBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is made, so this precedes the
        // frame.
        EnsureQtApp();
        ::SetCursorPos(3000, 3000);
        frame = new CMainFrame;
        ASSERT_TRUE(frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 400)));
        // Set before the bar exists; once SetUp is through, the bar shows these titles and the
        // frame itself reports no menu.
        frame->SetDefaultMenu(MainMenu());
        frame->EnableDocking(CBRS_ALIGN_ANY);
        ASSERT_TRUE(bar.CreateEx(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC));
        // Docking has to be enabled on both sides, the frame and the bar, before DockControlBar.
        bar.EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(&bar);
        frame->RecalcLayout();
        QWidget* w = frame->GetWidget();
        w->activateWindow();
        // Target sends keys to the focused widget, which is settled once the window is active;
        // without the wait the first keys could go elsewhere.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        PumpPending();
    }
    // Undoes SetUp from the inside out. A selection is ended first, while the frame is still there
    // to take the Escape keys: one for an open popup, one for the highlighted title.
    void TearDown() override
    {
        // Nothing may stay highlighted or hooked for the next test.
        if (bar.IsMenuMode() || bar.GetHotTitle() >= 0)
            Key(Qt::Key_Escape), Key(Qt::Key_Escape);
        for (CMDIChildWnd* p : children)
            if (::IsWindow(p))
                p->DestroyWindow();
        bar.DestroyWindow();
        frame->DestroyWindow();
        PumpPending();
    }

    // Makes a child, activates it and notes it for TearDown. The child added last is therefore the
    // active one, and a test that wants another must activate that itself.
    CMDIChildWnd* AddChild(const char* title)
    {
        auto* p = new CMDIChildWnd;
        // EXPECT rather than ASSERT: the fatal form returns without a value, which does not
        // compile in a function that returns a pointer.
        EXPECT_TRUE(
            p->Create(nullptr, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 150), frame));
        p->MDIActivate();
        children.push_back(p);
        PumpPending();
        return p;
    }

    // Keys as the user types them: to the focused window.
    QWidget* Target() const
    {
        // Looked up afresh for each event, so a release can go to another widget than its press
        // when the focus moved in between.
        QWidget* w = QApplication::focusWidget();
        return w != nullptr ? w : frame->GetWidget();
    }
    // One event each (QTest's own helpers add presses and releases of the
    // modifiers).
    void Send(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers mods)
    {
        // The event carries a key code and no text. sendEvent delivers it at once, so Press
        // returns after the handling is finished, including any popup loop run inside it.
        QKeyEvent event(type, key, mods);
        QApplication::sendEvent(Target(), &event);
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { Send(QEvent::KeyPress, key, mods); }
    void Release(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { Send(QEvent::KeyRelease, key, mods); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Press(key, mods);
        Release(key, mods);
    }
    // Works as a toggle: from no selection a tap highlights title 0, and a further tap ends the
    // selection.
    void AltTap()
    {
        Press(Qt::Key_Alt, Qt::AltModifier);
        Release(Qt::Key_Alt, Qt::AltModifier);
    }
    // Alt held while the key is typed; the popup it opens gets the
    // releases (the keys are let go while it is open) and then act.
    void AltKey(Qt::Key key, std::function<void(QMenu*)> act)
    {
        // Shared: a popup that opens after the presses return is acted on
        // when this function has returned.
        auto bShown = std::make_shared<bool>(false);
        // Armed before the presses, because the popup may open and run its own loop inside
        // Press(key), where nothing after that call would be reached. The key and act are captured
        // by value, as the callback can outlive this call.
        WhenPopupShown([this, key, act, bShown](QMenu* pMenu) {
            if (!*bShown)
            {
                *bShown = true;
                // Let go in the order of a real shortcut, the letter first and then Alt, before
                // act starts choosing in the popup.
                Release(key, Qt::AltModifier);
                Release(Qt::Key_Alt, Qt::AltModifier);
            }
            act(pMenu);
        });
        Press(Qt::Key_Alt, Qt::AltModifier);
        Press(key, Qt::AltModifier);
        // Still false when no popup was shown during the presses. The releases are sent from here
        // then, and the flag keeps a popup that opens later from sending them a second time.
        if (!*bShown)
        {
            *bShown = true;
            Release(key, Qt::AltModifier);
            Release(Qt::Key_Alt, Qt::AltModifier);
        }
    }

    // Where a point of the bar's client area lies in its widget, which
    // holds the borders and gripper too.
    QPoint InWidget(CPoint pt) const
    {
        // Goes by way of screen coordinates: with the client origin at (110, 52) and the window at
        // (100, 50), client point (5, 5) becomes screen (115, 57) and widget point (15, 7).
        bar.ClientToScreen(&pt);
        CRect rcWindow;
        bar.GetWindowRect(&rcWindow);
        return QPoint(pt.x - rcWindow.left, pt.y - rcWindow.top);
    }
    QPoint TitleCentre(int nTitle) const
    {
        // GetItemRect answers in client coordinates, whereas QTest wants widget coordinates, hence
        // the conversion.
        CRect rc;
        bar.GetItemRect(nTitle, &rc);
        return InWidget(rc.CenterPoint());
    }
    // The popup item with the command's position in the open menu.
    static QPoint ItemCentre(QMenu* pMenu, UINT nID)
    {
        // Each action holds its command id as data. The validity check matters because data that
        // was never set converts to 0 and could pass for an id. Without a match the result is (-1,
        // -1), a point outside the menu.
        for (QAction* a : pMenu->actions())
            if (a->data().isValid() && a->data().toUInt() == nID)
                return pMenu->actionGeometry(a).center();
        return QPoint(-1, -1);
    }

    // Not deleted by the tests: the frame object goes with its window, which TearDown destroys.
    CMainFrame* frame = nullptr;
    COlvoMenuBar bar;
    // Children still open at the end are destroyed through this list, so a child made without
    // AddChild has to be pushed here as well.
    std::vector<CMDIChildWnd*> children;
};

TEST_F(OlvoMenuBarTest, TitlesAreTheMenusAndTheFrameKeepsNoMenu)
{
    EXPECT_EQ(frame->GetMenu(), nullptr);
    EXPECT_EQ(bar.GetTitleCount(), 6);
    EXPECT_EQ(bar.GetDlgCtrlID() >= 0xE880, true);
    // Left to right, one row in a wide frame, each as wide as its text.
    CRect prev(0, 0, 0, 0);
    // Each title must begin where the one before it ends and share its top, which rules out gaps,
    // overlaps and a second row. The first title has no neighbour to compare with.
    for (int i = 0; i < 6; ++i)
    {
        CRect rc;
        bar.GetItemRect(i, &rc);
        EXPECT_GT(rc.Width(), 12) << i;
        if (i > 0)
        {
            EXPECT_EQ(rc.left, prev.right) << i;
            EXPECT_EQ(rc.top, prev.top) << i;
        }
        prev = rc;
    }
    CRect rcBar, rcFrame;
    bar.GetWindowRect(&rcBar);
    frame->GetClientRect(&rcFrame);
    EXPECT_EQ(rcBar.Width(), rcFrame.Width()); // a docked menu bar spans the frame
}

TEST_F(OlvoMenuBarTest, AltAndTheKanjiKey)
{
    // One input of a sequence. A Click takes no key, so those steps carry Key_unknown.
    struct Step
    {
        enum
        {
            Down,
            Up,
            Click
        } what;
        Qt::Key key;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        int nHot;
    };
    // An expected index of -1 means that no title is highlighted.
    const Case cases[] = {
        {"a tap highlights the first title", {{Step::Down, Qt::Key_Alt}, {Step::Up, Qt::Key_Alt}}, 0},
        {"a second tap ends the selection",
         {{Step::Down, Qt::Key_Alt}, {Step::Up, Qt::Key_Alt}, {Step::Down, Qt::Key_Alt}, {Step::Up, Qt::Key_Alt}},
         -1},
        {"Alt with a click highlights nothing",
         {{Step::Down, Qt::Key_Alt}, {Step::Click, Qt::Key_unknown}, {Step::Up, Qt::Key_Alt}},
         -1},
        {"Alt with an arrow highlights nothing",
         {{Step::Down, Qt::Key_Alt}, {Step::Down, Qt::Key_Left}, {Step::Up, Qt::Key_Left}, {Step::Up, Qt::Key_Alt}},
         -1},
        {"Alt right after the Kanji key starts nothing",
         {{Step::Down, Qt::Key_Zenkaku_Hankaku},
          {Step::Up, Qt::Key_Zenkaku_Hankaku},
          {Step::Down, Qt::Key_Alt},
          {Step::Up, Qt::Key_Alt}},
         -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Tells whether Alt is held at the current step, so that keys typed in between carry the
        // modifier as well.
        bool bAlt = false;
        for (const Step& s : c.steps)
        {
            if (s.key == Qt::Key_Alt)
                bAlt = s.what == Step::Down;
            // Alt's own release still carries the modifier although bAlt is false by then. In the
            // arrow case all four events have it; in the Kanji case the first two do not and the
            // last two do.
            const Qt::KeyboardModifiers mods = bAlt || s.key == Qt::Key_Alt ? Qt::AltModifier : Qt::NoModifier;
            if (s.what == Step::Down)
                Press(s.key, mods);
            else if (s.what == Step::Up)
                Release(s.key, mods);
            else
            {
                // The rectangle is in screen coordinates, so just its size is used: half of each
                // side gives the middle of the client area as a widget point, away from the bar.
                CRect rc;
                frame->GetMDIClient()->GetWindowRect(&rc);
                QWidget* w = frame->GetMDIClient()->GetWidget();
                MouseClick(w, QPoint(rc.Width() / 2, rc.Height() / 2));
            }
        }
        EXPECT_EQ(bar.GetHotTitle(), c.nHot);
        EXPECT_FALSE(bar.IsMenuMode());
        // The cases share one bar, so a highlight left by the first would turn the next case's tap
        // into the one that ends the selection.
        if (bar.GetHotTitle() >= 0)
            AltTap(); // back to no selection
        ASSERT_EQ(bar.GetHotTitle(), -1);
    }
}

TEST_F(OlvoMenuBarTest, ArrowsWrapRoundTheTitlesAndAMaximisedChildsSystemMenu)
{
    struct Case
    {
        const char* name;
        bool bMaximised;
        std::vector<Qt::Key> keys;
        int nHot;
    };
    // The icon's index is the title count, 6. Without a maximised child the round has six stops,
    // so Left from 0 gives 5; with one it has seven, so Left gives 6 and Right from there gives 0.
    const Case cases[] = {
        {"left from the first title goes to the last", false, {Qt::Key_Left}, 5},
        {"right from the last comes back to the first", false, {Qt::Key_Left, Qt::Key_Right}, 0},
        {"right steps on", false, {Qt::Key_Right, Qt::Key_Right}, 2},
        {"left from the first title goes to the child's icon", true, {Qt::Key_Left}, 6},
        {"right from the icon wraps to the first title", true, {Qt::Key_Left, Qt::Key_Right}, 0},
    };
    CMDIChildWnd* pChild = AddChild("Doc1");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.bMaximised)
            pChild->MDIMaximize();
        else
            pChild->MDIRestore();
        PumpPending();
        // A fatal check, since the indices expected below depend on whether the icon is part of
        // the round.
        ASSERT_EQ(bar.IsChildMaximized() != FALSE, c.bMaximised);
        AltTap();
        ASSERT_EQ(bar.GetHotTitle(), 0);
        for (Qt::Key key : c.keys)
            Key(key);
        EXPECT_EQ(bar.GetHotTitle(), c.nHot);
        Key(Qt::Key_Escape);
        EXPECT_EQ(bar.GetHotTitle(), -1);
    }
}

TEST_F(OlvoMenuBarTest, MnemonicsOpenTheHotMatchElseTheFirstAndChooseCommands)
{
    struct Case
    {
        const char* name;
        std::vector<Qt::Key> before; // after an Alt tap, with the title hot
        bool bAltTap;
        Qt::Key key;
        int nOpened;
    };
    // Tools (2) and Table (3) share the mnemonic T. A tap makes title 0 hot and three Rights make
    // it 3, so T opens Table; with no title hot the search finds Tools first.
    const Case cases[] = {
        {"Alt+T opens the first of the two", {}, false, Qt::Key_T, 2},
        {"T with the second hot opens the second", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}, true, Qt::Key_T, 3},
        {"T with the first of them hot opens it", {Qt::Key_Right, Qt::Key_Right}, true, Qt::Key_T, 2},
        {"Alt+H opens Help", {}, false, Qt::Key_H, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.bAltTap)
            AltTap();
        for (Qt::Key k : c.before)
            Key(k);
        // Differs from the -1 that GetOpenTitle gives when nothing is open, so a popup that never
        // appeared can be told from one whose title is not known.
        int nOpened = -2;
        const auto record = [&](QMenu* pMenu) {
            nOpened = bar.GetOpenTitle();
            pMenu->close();
        };
        // After a tap the menu has the keyboard and the plain letter is enough; otherwise Alt has
        // to be held with it, which AltKey does.
        if (c.bAltTap)
        {
            WhenPopupShown(record);
            Key(c.key);
        }
        else
            AltKey(c.key, record);
        // A popup that opens late gets its turn here, while nOpened and record, which the callback
        // uses, still exist.
        PumpPending();
        EXPECT_EQ(nOpened, c.nOpened);
        EXPECT_EQ(bar.GetHotTitle(), -1);
        EXPECT_FALSE(bar.IsMenuMode());
    }
    // A key no title has beeps and is kept from the window; nothing opens.
    AltTap();
    Key(Qt::Key_Z);
    // The failed key leaves the selection as it was, so the Escape below is needed before the
    // Alt+F part can start from nothing.
    EXPECT_EQ(bar.GetHotTitle(), 0);
    EXPECT_EQ(bar.GetOpenTitle(), -1);
    Key(Qt::Key_Escape);

    // Alt+F, Down, Down, Enter: the command reaches the main frame.
    AltKey(Qt::Key_F, [](QMenu* pMenu) {
        // The popup opens with no item highlighted: the first Down goes to New, the second to
        // Open, and Return chooses ID_OPEN.
        QTest::keyClick(pMenu, Qt::Key_Down);
        QTest::keyClick(pMenu, Qt::Key_Down);
        QTest::keyClick(pMenu, Qt::Key_Return);
    });
    ASSERT_TRUE(PumpUntil([&] { return !frame->commands.empty(); }));
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_OPEN});
    // A lower bound, because the popups of the cases above were counted on the same frame.
    EXPECT_GE(frame->nEnterLoop, 1);
}

TEST_F(OlvoMenuBarTest, PressOnATitleDraggedIntoItsPopupChoosesTheItemReleasedOn)
{
    struct Case
    {
        const char* name;
        UINT nReleaseOn; // 0: back on the bar
        std::vector<UINT> commands;
    };
    const Case cases[] = {
        {"released on an item", ID_OPEN, {ID_OPEN}},
        {"released on the other item", ID_NEW, {ID_NEW}},
        {"released back on the bar", 0, {}},
    };
    QWidget* w = bar.GetWidget();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        frame->commands.clear();
        // Stands for the second half of the drag. It is armed before the press because the popup
        // opens from the press itself, and the button is released from in here.
        WhenPopupShown([&](QMenu* pMenu) {
            if (c.nReleaseOn == 0)
            {
                const QPoint at = TitleCentre(0);
                QTest::mouseMove(w, at);
                QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at);
                // A release on the title may leave the popup open; closing it here lets the case
                // end without a command.
                if (pMenu->isVisible())
                    pMenu->close();
                return;
            }
            const QPoint at = ItemCentre(pMenu, c.nReleaseOn);
            QTest::mouseMove(pMenu, at);
            QTest::mouseRelease(pMenu, Qt::LeftButton, Qt::NoModifier, at);
        });
        MousePress(w, TitleCentre(0));
        // The result is not checked: the case released on the bar expects no command and can end
        // just by running out of time. The comparison below decides.
        PumpUntil([&] { return !frame->commands.empty(); }, 300);
        EXPECT_EQ(frame->commands, c.commands);
        EXPECT_FALSE(bar.IsMenuMode());
        EXPECT_EQ(bar.GetHotTitle(), -1);
    }
}

TEST_F(OlvoMenuBarTest, ThePointerMovingOverAnotherTitleOpensItsPopup)
{
    QWidget* w = bar.GetWidget();
    std::vector<int> opened;
    // The second hook is set inside the first callback, before the pointer moves, so that it
    // catches Edit's popup and not File's. The titles noted are 0 and then 1.
    WhenPopupShown([&](QMenu*) {
        opened.push_back(bar.GetOpenTitle());
        WhenPopupShown([&](QMenu* pSecond) {
            opened.push_back(bar.GetOpenTitle());
            const QPoint at = ItemCentre(pSecond, ID_UNDO);
            QTest::mouseClick(pSecond, Qt::LeftButton, Qt::NoModifier, at);
        });
        // Sent to the bar's widget while File's popup is still open; the bar has to follow the
        // pointer during its own menu loop.
        MouseMove(w, TitleCentre(1));
    });
    MouseClick(w, TitleCentre(0));
    ASSERT_TRUE(PumpUntil([&] { return !frame->commands.empty(); }));
    EXPECT_EQ(opened, (std::vector<int>{0, 1}));
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_UNDO});
    EXPECT_FALSE(bar.IsMenuMode());
}

TEST_F(OlvoMenuBarTest, WindowMenuListsTheVisibleChildrenAndChoosingOneActivatesIt)
{
    CMDIChildWnd* pOne = AddChild("Doc1");
    CMDIChildWnd* pTwo = AddChild("Doc2");
    CMDIChildWnd* pHidden = AddChild("Hidden");
    pHidden->ShowWindow(SW_HIDE);
    // AddChild left the hidden child active, so Doc2 is activated again to have a visible child
    // that carries the check mark.
    pTwo->MDIActivate();
    PumpPending();
    std::vector<std::string> texts;
    AltKey(Qt::Key_W, [&](QMenu* pMenu) {
        // Index 4 is Window. The menu is read while its popup is open, when the children have been
        // added to it.
        const HMENU hWindow = ::GetSubMenu(bar.GetMenu()->m_hMenu, 4);
        for (int i = 0; i < ::GetMenuItemCount(hWindow); ++i)
        {
            CString text;
            ::GetMenuString(hWindow, static_cast<UINT>(i), text.GetBuffer(64), 64, MF_BYPOSITION);
            // The text was written straight into the buffer, so the string has to find its length
            // again before it is used.
            text.ReleaseBuffer();
            const UINT state = ::GetMenuState(hWindow, static_cast<UINT>(i), MF_BYPOSITION);
            // Turns each item into one comparable string: a separator becomes "-", and a checked
            // item gets " *", so the active second child reads "&2 Doc2 *".
            texts.push_back((state & MF_SEPARATOR) ? "-" : std::string(text) + ((state & MF_CHECKED) ? " *" : ""));
        }
        // A child's entry has the child's own control id as its command, which is how the item is
        // found here and what the frame is expected to receive.
        const QPoint at = ItemCentre(pMenu, static_cast<UINT>(pOne->GetDlgCtrlID()));
        QTest::mouseClick(pMenu, Qt::LeftButton, Qt::NoModifier, at);
    });
    ASSERT_TRUE(PumpUntil([&] { return !frame->commands.empty(); }));
    EXPECT_EQ(texts, (std::vector<std::string>{"&Cascade", "-", "&1 Doc1", "&2 Doc2 *"}));
    EXPECT_EQ(frame->commands, std::vector<UINT>{static_cast<UINT>(pOne->GetDlgCtrlID())});
    EXPECT_EQ(frame->MDIGetActive(), pOne);
}

TEST_F(OlvoMenuBarTest, CaptionButtonsOfAMaximisedChildSendItsSystemCommands)
{
    struct Case
    {
        const char* name;
        int nButton;
        // Tells whether the button's effect has come about. Minimise and restore need the child's
        // window to be alive, close needs it to be gone.
        std::function<bool(CMDIChildWnd*)> done;
    };
    const Case cases[] = {
        {"minimise", 0, [](CMDIChildWnd* p) { return ::IsWindow(p) && p->IsIconic(); }},
        {"restore", 1, [](CMDIChildWnd* p) { return ::IsWindow(p) && !p->IsZoomed() && !p->IsIconic(); }},
        {"close", 2, [](CMDIChildWnd* p) { return !::IsWindow(p); }},
    };
    QWidget* w = bar.GetWidget();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMDIChildWnd* pChild = AddChild("Doc");
        pChild->MDIMaximize();
        PumpPending();
        bar.UpdateWindow();
        ASSERT_TRUE(bar.IsChildMaximized());
        const CRect rc = bar.GetCaptionButtonRect(c.nButton);
        ASSERT_FALSE(rc.IsRectEmpty());
        const QPoint at = InWidget(rc.CenterPoint());
        // Pressed, moved off (nothing happens at release), pressed again.
        MousePress(w, at);
        // 40 pixels below the point pressed lies off the button. The left button is passed as held
        // so that the move counts as part of the press.
        MouseMove(w, QPoint(at.x(), at.y() + 40), Qt::LeftButton);
        MouseRelease(w, QPoint(at.x(), at.y() + 40));
        EXPECT_TRUE(::IsWindow(pChild) && pChild->IsZoomed());
        MousePress(w, at);
        MouseRelease(w, at);
        // Pumped rather than checked at once, as the system command may be carried out after the
        // release has returned.
        EXPECT_TRUE(PumpUntil([&] { return c.done(pChild); }));
        // Minimise and restore leave the child alive. It is removed so that the next case starts
        // with a new child alone in the frame.
        if (::IsWindow(pChild))
            pChild->DestroyWindow();
        PumpPending();
    }
}

TEST_F(OlvoMenuBarTest, AChildsOwnMenuReachesTheBarThroughTheMdiClient)
{
    CMenu childMenu;
    childMenu.CreateMenu();
    childMenu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(Popup({{ID_CHILD_ONLY, "&Only"}})), "&Doc");
    childMenu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(Popup({{ID_CASCADE, "&Cascade"}})), "&Window");
    CMDIChildWnd* pPlain = AddChild("Plain");
    auto* pChild = new CMDIChildWnd;
    // Has to be set between construction and Create, so AddChild cannot be used for this child.
    pChild->m_hMenuShared = childMenu.m_hMenu;
    ASSERT_TRUE(
        pChild->Create(nullptr, "Doc", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 150), frame));
    children.push_back(pChild);
    pChild->MDIActivate();
    PumpPending();
    EXPECT_EQ(bar.GetTitleCount(), 2);
    // The same handle, not a copy: the bar shows the child's menu itself, so that menu must stay
    // alive while it is shown.
    EXPECT_EQ(bar.GetMenu()->m_hMenu, childMenu.m_hMenu);
    EXPECT_EQ(frame->GetMenu(), nullptr);
    // A child without a menu of its own brings the frame's back.
    pPlain->MDIActivate();
    PumpPending();
    EXPECT_EQ(bar.GetTitleCount(), 6);
    // The child goes before its menu is destroyed, so that no window is left showing a dead
    // handle.
    pChild->DestroyWindow();
    PumpPending();
    childMenu.DestroyMenu();
}

// Dropped beside a toolbar, the menu bar keeps the row and the toolbar
// moves below it.
TEST_F(OlvoMenuBarTest, DockedBesideAToolbarTheMenuBarTakesARowOfItsOwn)
{
    CToolBar tools;
    ASSERT_TRUE(tools.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER));
    const UINT ids[] = {ID_NEW, ID_OPEN};
    tools.SetButtons(ids, 2);
    tools.EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(&tools);
    frame->RecalcLayout();
    // The menu bar dropped on the toolbar's row, right of it: the row is
    // read once the menu bar has left it, since the toolbar moves up then.
    frame->FloatControlBar(&bar, CPoint(200, 200));
    frame->RecalcLayout();
    PumpPending();
    CRect rcTools;
    tools.GetWindowRect(&rcTools);
    // A drop rectangle as high as the toolbar and 290 wide, starting 10 to its right: a toolbar
    // ending at 60 gives 70 to 360. Sharing its top and bottom is what aims the drop at the
    // toolbar's row.
    CRect rcDrop(rcTools.right + 10, rcTools.top, rcTools.right + 300, rcTools.bottom);
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP, &rcDrop);
    frame->RecalcLayout();
    PumpPending();
    CRect rcBar;
    bar.GetWindowRect(&rcBar);
    // Read again, since docking the menu bar is expected to have moved the toolbar.
    tools.GetWindowRect(&rcTools);
    // The rows may overlap by up to 2 pixels and still count as one below the other.
    EXPECT_GE(rcTools.top, rcBar.bottom - 2)
        << "toolbar " << rcTools.top << " menu bar " << rcBar.top << "-" << rcBar.bottom;
    // Destroyed while the frame still stands, because the toolbar is a local object and ends
    // before TearDown runs.
    tools.DestroyWindow();
}

TEST_F(OlvoMenuBarTest, AFloatingMenuBarMovedOffTheScreenComesBackWithin8Pixels)
{
    frame->FloatControlBar(&bar, CPoint(300, 300));
    frame->RecalcLayout();
    PumpPending();
    CFrameWnd* pFloat = bar.GetDockingFrame();
    // While floating, the bar sits in a small frame of its own; without this check the moves below
    // could shift the main window instead.
    ASSERT_NE(pFloat, frame);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget* w = pFloat->GetWidget();
    const QSize size = w->size();
    struct Case
    {
        const char* name;
        QPoint to;
        std::function<bool(const QRect&)> back;
    };
    // QRect's right() and bottom() are the last pixels inside, hence the +1 and the -7. With an
    // area from 0 to 1919, a window off the left must end so that right() + 1 is 8, and one off
    // the right must begin at 1912, leaving pixels 1912 to 1919 in view.
    const Case cases[] = {
        {"off the left", QPoint(area.left() - size.width() - 500, 300),
         [&](const QRect& r) { return r.right() + 1 == area.left() + 8; }},
        {"off the top", QPoint(300, area.top() - size.height() - 500),
         [&](const QRect& r) { return r.bottom() + 1 == area.top() + 8; }},
        {"off the right", QPoint(area.right() + 500, 300),
         [&](const QRect& r) { return r.left() == area.right() - 7; }},
        {"off the bottom", QPoint(300, area.bottom() + 500),
         [&](const QRect& r) { return r.top() == area.bottom() - 7; }},
        {"on the screen stays", QPoint(200, 200), [&](const QRect& r) { return r.topLeft() == QPoint(200, 200); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        w->move(c.to); // the user's drag
        // The bar's frame corrects its position in answer to the move, so the events are let
        // through before the geometry is read.
        PumpPending();
        EXPECT_TRUE(c.back(w->frameGeometry())) << w->frameGeometry().x() << "," << w->frameGeometry().y();
    }
}

// Renders the widget and its children into an image directly, so windows lying over it on the
// screen do not show.
QImage Shot(CWnd& wnd)
{
    return wnd.GetWidget()->grab().toImage();
}

TEST_F(OlvoMenuBarTest, ScreenshotsOfTheBarWithAMaximisedChildAndOfAnOpenPopup)
{
    CMDIChildWnd* pChild = AddChild("Doc1");
    pChild->MDIMaximize();
    PumpPending();
    ASSERT_TRUE(bar.IsChildMaximized());
    bar.RedrawWindow();
    const QImage barShot = Shot(bar);
    ASSERT_TRUE(barShot.save(QStringLiteral(TIVANE_BINARY_DIR "/ui-bars-menubar-maximised-child.png")));
    // The close button's cross is black, the icon is drawn left of the first title.
    const CRect rcClose = bar.GetCaptionButtonRect(2);
    // The mask drops the alpha byte, so opaque black, 0xFF000000, counts as 0.
    int nBlack = 0;
    for (int y = rcClose.top; y < rcClose.bottom; ++y)
        for (int x = rcClose.left; x < rcClose.right; ++x)
            nBlack += (barShot.pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_GE(nBlack, 30);

    // Stays null until the callback has composed it, so the check after the click also proves that
    // the popup opened.
    QImage popupShot;
    WhenPopupShown([&](QMenu* pMenu) {
        QTest::keyClick(pMenu, Qt::Key_Down);
        PumpPending();
        const QImage bar2 = Shot(bar);
        const QImage menu2 = pMenu->grab().toImage();
        // Both positions are on the screen, so their difference is the popup's place relative to
        // the bar's top left corner.
        const QPoint at = pMenu->pos() - bar.GetWidget()->mapToGlobal(QPoint(0, 0));
        // Large enough for both: a bar 640 wide and a popup of 120 by 50 at (2, 22) give max(640,
        // 122) by 72, which is 640 by 72.
        popupShot =
            QImage(std::max(bar2.width(), at.x() + menu2.width()), at.y() + menu2.height(), QImage::Format_RGB32);
        popupShot.fill(Qt::white);
        QPainter p(&popupShot);
        p.drawImage(0, 0, bar2);
        p.drawImage(at, menu2);
        p.end();
        // Closed once it has been drawn, so that the bar leaves its menu loop and the click below
        // can finish.
        pMenu->close();
    });
    MouseClick(bar.GetWidget(), TitleCentre(0));
    PumpPending();
    ASSERT_FALSE(popupShot.isNull());
    EXPECT_TRUE(popupShot.save(QStringLiteral(TIVANE_BINARY_DIR "/ui-bars-menubar-popup.png")));
}

} // namespace

} // namespace olvo_menu_bar_test
