// The menu loop as the owner window hears it, owner-drawn items, WM_MENUCHAR,
// WM_CANCELMODE, system menus and the item-information functions.
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/Menu.h"
#include "framework/win/OwnerDraw.h"
#include "framework/win/Wnd.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/QtApp.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace menu_loop_test
{

namespace
{

// One message as it was received. The defaulted comparison covers all three fields, so a test that
// compares whole entries also checks both parameters.
struct Heard
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Heard&) const = default;
};

// An owner that notes the menu messages it gets and answers the
// owner-drawing ones: each item is 40 x 18 and painted red, or green while
// selected.
class CMenuOwnerWnd : public CWnd
{
public:
    std::vector<Heard> heard;
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
    // While this is empty, WM_MENUCHAR is answered with 0, which reads as MNC_IGNORE in the high
    // word.
    std::function<LRESULT(WPARAM, LPARAM)> onMenuChar;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message)
        {
        case WM_ENTERMENULOOP:
        case WM_EXITMENULOOP:
        case WM_INITMENU:
        case WM_INITMENUPOPUP:
        case WM_UNINITMENUPOPUP:
        case WM_MENUSELECT:
        case WM_COMMAND:
        case WM_SYSCOMMAND:
            heard.push_back({message, wParam, lParam});
            // Commands stop here with 0 and never reach the base class, so nothing it might do on
            // SC_CLOSE can happen before the test has read its record.
            if (message == WM_COMMAND || message == WM_SYSCOMMAND)
                return 0;
            break;
        case WM_MENUCHAR:
            heard.push_back({message, wParam, lParam});
            return onMenuChar ? onMenuChar(wParam, lParam) : 0;
        case WM_MEASUREITEM: {
            auto* pMeasure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // Copied before the size is filled in, so the record shows what the framework passed
            // in and not the 40 x 18 of the answer.
            measured.push_back(*pMeasure);
            pMeasure->itemWidth = 40;
            pMeasure->itemHeight = 18;
            return TRUE;
        }
        case WM_DRAWITEM: {
            const auto* pDraw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            drawn.push_back(*pDraw);
            // The state decides the colour, so a screenshot shows which item was selected.
            // COLORREF keeps red in its low byte, while QImage::pixel has red above green and
            // blue; the red painted here is therefore compared as 0xFF0000 in the tests.
            pDraw->hDC->FillSolidRect(&pDraw->rcItem,
                                      (pDraw->itemState & ODS_SELECTED) ? RGB(0, 255, 0) : RGB(255, 0, 0));
            return TRUE;
        }
        default:
            break;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

    // The message order with each run of neighbouring WM_MENUSELECTs folded into one, since their
    // number depends on how often the highlight moved. Select, select, uninit, select comes out as
    // select, uninit, select. Repeats of other messages are kept, so a doubled WM_INITMENU would
    // show up.
    std::vector<UINT> Messages() const
    {
        std::vector<UINT> out;
        for (const Heard& h : heard)
        {
            if (out.empty() || out.back() != h.message || h.message != WM_MENUSELECT)
                out.push_back(h.message);
        }
        return out;
    }
    // Looks through everything noted since the list was last cleared, not just the newest message.
    bool Got(UINT message) const
    {
        return std::any_of(heard.begin(), heard.end(), [message](const Heard& h) { return h.message == message; });
    }
};

class MenuLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application has to exist before the window is created, as widgets need a
        // QApplication.
        EnsureQtApp();
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
        // The popup starts empty; each test appends its own items before it tracks the menu.
        popup.CreatePopupMenu();
    }
    void TearDown() override
    {
        popup.DestroyMenu();
        owner.DestroyWindow();
        // Pending events are run while the owner and popup members still exist, and before the
        // next test starts.
        PumpPending();
    }

    CMenuOwnerWnd owner;
    CMenu popup;
};

TEST_F(MenuLoopTest, TheOwnerHearsTheLoopInThePlatformsOrderAndTheCommandLast)
{
    popup.AppendMenu(MF_STRING, 11, "&One");
    popup.AppendMenu(MF_STRING, 12, "&Two");
    // The keys are arranged first because TrackPopupMenu returns only after the menu has closed,
    // so they must be pressed from inside its loop. Nothing is highlighted at the start: the first
    // Down reaches item 11, the second item 12, and Return chooses it.
    WhenPopupShown([](QMenu* pMenu) {
        QTest::keyClick(pMenu, Qt::Key_Down);
        QTest::keyClick(pMenu, Qt::Key_Down);
        QTest::keyClick(pMenu, Qt::Key_Return);
    });
    EXPECT_TRUE(popup.TrackPopupMenu(TPM_LEFTALIGN, 10, 10, &owner));
    // Without TPM_RETURNCMD the return value only tells success. The command comes as a message of
    // its own, so events are run until it arrives.
    ASSERT_TRUE(PumpUntil([&] { return owner.Got(WM_COMMAND); }));
    // The first WM_MENUSELECT stands for all the highlights together. The second is the closing
    // one; WM_UNINITMENUPOPUP lies between them, so Messages() keeps them apart.
    const std::vector<UINT> expected = {WM_ENTERMENULOOP,   WM_INITMENU,   WM_INITMENUPOPUP, WM_MENUSELECT,
                                        WM_UNINITMENUPOPUP, WM_MENUSELECT, WM_EXITMENULOOP,  WM_COMMAND};
    EXPECT_EQ(owner.Messages(), expected);
    const HMENU hMenu = popup.m_hMenu;
    // TRUE marks a loop started by TrackPopupMenu; a menu bar's loop passes FALSE.
    EXPECT_EQ(owner.heard.front(), (Heard{WM_ENTERMENULOOP, TRUE, 0}));
    EXPECT_EQ(owner.heard[1], (Heard{WM_INITMENU, reinterpret_cast<WPARAM>(hMenu), 0}));
    EXPECT_EQ(owner.heard[2], (Heard{WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), 0}));
    // Highlighting the second item names it and its menu.
    const auto hilite = std::find_if(owner.heard.begin(), owner.heard.end(), [](const Heard& h) {
        // The low word holds the command ID for a plain item. An item that opens a popup has its
        // position there instead.
        return h.message == WM_MENUSELECT && LOWORD(h.wParam) == 12;
    });
    ASSERT_NE(hilite, owner.heard.end());
    EXPECT_TRUE(HIWORD(hilite->wParam) & MF_HILITE);
    EXPECT_EQ(hilite->lParam, reinterpret_cast<LPARAM>(hMenu));
    // The tail is counted from the end because the number of highlights before it is not fixed.
    // Flags of 0xFFFF with a null menu are how WM_MENUSELECT reports that the menu has closed.
    const size_t n = owner.heard.size();
    EXPECT_EQ(owner.heard[n - 3], (Heard{WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0}));
    EXPECT_EQ(owner.heard[n - 2], (Heard{WM_EXITMENULOOP, TRUE, 0}));
    // The high word and lParam are both 0, which tells a menu command from an accelerator or a
    // control's notification.
    EXPECT_EQ(owner.heard[n - 1], (Heard{WM_COMMAND, 12, 0}));
    EXPECT_FALSE(AfxInMenuLoop());
}

TEST_F(MenuLoopTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwnerWithTheirData)
{
    // With MF_OWNERDRAW the last argument is the item's data and not text, so a bare number can be
    // passed. It must come back unchanged as itemData.
    popup.AppendMenu(MF_OWNERDRAW, 21, reinterpret_cast<LPCSTR>(0x1234));
    popup.AppendMenu(MF_OWNERDRAW | MF_CHECKED, 22, reinterpret_cast<LPCSTR>(0x5678));
    popup.AppendMenu(MF_STRING, 23, "Plain");
    QImage shot;
    QRect second;
    WhenPopupShown([&](QMenu* pMenu) {
        QTest::keyClick(pMenu, Qt::Key_Down);
        QTest::keyClick(pMenu, Qt::Key_Down);
        PumpPending();
        // The picture and the geometry are taken while the menu is still open with its second item
        // highlighted; the Return that follows closes it.
        shot = pMenu->grab().toImage();
        second = pMenu->actionGeometry(pMenu->actions()[1]);
        QTest::keyClick(pMenu, Qt::Key_Return);
    });
    EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 22);

    // The text item is not the owner's to measure, so three items give only two requests.
    ASSERT_EQ(owner.measured.size(), 2u);
    EXPECT_EQ(owner.measured[0].CtlType, ODT_MENU);
    EXPECT_EQ(owner.measured[0].CtlID, 0u);
    EXPECT_EQ(owner.measured[0].itemID, 21u);
    EXPECT_EQ(owner.measured[0].itemData, 0x1234u);
    EXPECT_EQ(owner.measured[1].itemData, 0x5678u);
    ASSERT_FALSE(owner.drawn.empty());
    // Searched from the end because an item can be drawn several times. Item 22 may first be
    // painted unselected; its last drawing is the one that must carry ODS_SELECTED.
    const auto last22 =
        std::find_if(owner.drawn.rbegin(), owner.drawn.rend(), [](const DRAWITEMSTRUCT& d) { return d.itemID == 22; });
    ASSERT_NE(last22, owner.drawn.rend());
    EXPECT_EQ(last22->CtlType, ODT_MENU);
    // For a menu item this field holds the menu's handle in the guise of a window handle.
    EXPECT_EQ(last22->hwndItem, reinterpret_cast<HWND>(popup.m_hMenu));
    EXPECT_EQ(last22->itemData, 0x5678u);
    EXPECT_TRUE(last22->itemState & ODS_CHECKED);
    EXPECT_TRUE(last22->itemState & ODS_SELECTED);
    // The rectangle must have the height that the owner gave in its WM_MEASUREITEM answer.
    EXPECT_EQ(last22->rcItem.bottom - last22->rcItem.top, 18);

    // What the owner painted is what shows: the selected second item green.
    ASSERT_FALSE(shot.isNull());
    ASSERT_EQ(second.height(), 18);
    // Item geometry is in logical units and the image in device pixels, so points are scaled
    // before they are read. At a ratio of 2, the point (20, 30) is read at (40, 60).
    const qreal dpr = shot.devicePixelRatio();
    // The mask drops the alpha byte: an opaque green of 0xFF00FF00 compares as 0x00FF00.
    EXPECT_EQ(shot.pixel(QPoint(second.center().x(), second.center().y()) * dpr) & 0xFFFFFF, 0x00FF00u);
    // Nine is half of an item's 18, so this point lies in the middle of the item above. If the
    // second item starts at y = 20, the first covers 2 to 19 and is read at 11.
    const QPoint first(second.center().x(), second.top() - 9);
    EXPECT_EQ(shot.pixel(first * dpr) & 0xFFFFFF, 0xFF0000u);
}

// Items that fill their whole rectangles still leave the popup its frame, so
// it stands out from the bars under it.
TEST_F(MenuLoopTest, APopupOfOwnerDrawnItemsKeepsAFrameAroundThem)
{
    popup.AppendMenu(MF_OWNERDRAW, 21, reinterpret_cast<LPCSTR>(1));
    popup.AppendMenu(MF_OWNERDRAW, 22, reinterpret_cast<LPCSTR>(2));
    QImage shot;
    QRect first;
    QRect last;
    WhenPopupShown([&](QMenu* pMenu) {
        PumpPending();
        shot = pMenu->grab().toImage();
        first = pMenu->actionGeometry(pMenu->actions().front());
        last = pMenu->actionGeometry(pMenu->actions().back());
        // Closed without a choice, so the tracking call below has to return 0.
        pMenu->close();
    });
    EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 0);
    ASSERT_FALSE(shot.isNull());
    const qreal dpr = shot.devicePixelRatio();
    // Brought back to logical units, so that it can be compared with the item rectangles.
    const QSize size = shot.size() / dpr;
    EXPECT_GE(first.left(), 1);
    EXPECT_GE(first.top(), 1);
    // QRect::right() is the last column inside the rectangle. In a popup 42 wide the columns run
    // from 0 to 41, so a right edge of at most 40 leaves one or more for the frame. The bottom
    // edge works the same way.
    EXPECT_LE(first.right(), size.width() - 2);
    EXPECT_LE(last.bottom(), size.height() - 2);
    // The edges are the frame's, not the red the owner painted.
    for (const QPoint edge :
         {QPoint(0, first.center().y()), QPoint(first.center().x(), 0), QPoint(size.width() - 1, last.center().y()),
          QPoint(last.center().x(), size.height() - 1)})
        EXPECT_NE(shot.pixel(edge * dpr) & 0xFFFFFF, 0xFF0000u) << edge.x() << "," << edge.y();
}

// What the owner's WM_MENUCHAR answer does with the key it was asked about.
TEST_F(MenuLoopTest, AKeyThatIsNoMnemonicAsksTheOwnerAndItsAnswerIsCarriedOut)
{
    popup.AppendMenu(MF_OWNERDRAW, 31, reinterpret_cast<LPCSTR>(1));
    popup.AppendMenu(MF_OWNERDRAW, 32, reinterpret_cast<LPCSTR>(2));
    popup.AppendMenu(MF_STRING, 33, "&Text");
    struct Case
    {
        // The low word is the position of an item and the high word the MNC_ action to take.
        UINT answer;
        UINT expected; // the command returned
        const char* what;
    };
    // Position 1 is the second item, command 32, so both answers that name an item must end in 32.
    // The other two name none and must give 0.
    const Case cases[] = {
        {MAKELONG(1, MNC_EXECUTE), 32, "execute chooses the item"},
        {MAKELONG(1, MNC_SELECT), 32, "select highlights it; Enter chooses it"},
        {MAKELONG(0, MNC_CLOSE), 0, "close ends the menu"},
        {MAKELONG(0, MNC_IGNORE), 0, "ignore leaves the menu open; Escape ends it"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared for each case, since the search below takes the first WM_MENUCHAR and would
        // otherwise find the one of the case before.
        owner.heard.clear();
        owner.onMenuChar = [&c](WPARAM, LPARAM) { return static_cast<LRESULT>(c.answer); };
        WhenPopupShown([&c](QMenu* pMenu) {
            QTest::keyClick(pMenu, Qt::Key_Q);
            // After execute or close the menu is already gone and needs no further key. After
            // select or ignore it is still open, and without the key sent below the tracking call
            // would not return.
            if (!pMenu->isVisible())
                return;
            if (HIWORD(c.answer) == MNC_SELECT)
                QTest::keyClick(pMenu, Qt::Key_Return);
            else
                QTest::keyClick(pMenu, Qt::Key_Escape);
        });
        EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), static_cast<BOOL>(c.expected));
        const auto asked = std::find_if(owner.heard.begin(), owner.heard.end(),
                                        [](const Heard& h) { return h.message == WM_MENUCHAR; });
        ASSERT_NE(asked, owner.heard.end());
        // The key is clicked without Shift, so the owner is asked about the lower-case character.
        // MF_POPUP in the high word says that the active menu is a popup and not the system menu.
        EXPECT_EQ(LOWORD(asked->wParam), 'q');
        EXPECT_EQ(HIWORD(asked->wParam), MF_POPUP);
        EXPECT_EQ(asked->lParam, reinterpret_cast<LPARAM>(popup.m_hMenu));
    }

    // A text item's own mnemonic needs no asking.
    owner.heard.clear();
    // T is the mnemonic of "&Text" and chooses item 33 at once. The list was just cleared, so a
    // WM_MENUCHAR found afterwards could only come from this key.
    WhenPopupShown([](QMenu* pMenu) { QTest::keyClick(pMenu, Qt::Key_T); });
    EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 33);
    EXPECT_FALSE(owner.Got(WM_MENUCHAR));
}

TEST_F(MenuLoopTest, CancelModeToTheOwnerEndsTheMenuWithoutACommand)
{
    popup.AppendMenu(MF_STRING, 41, "One");
    WhenPopupShown([this](QMenu* pMenu) {
        QTest::keyClick(pMenu, Qt::Key_Down);
        // Sent from inside the loop while an item is highlighted, to show that a highlight alone
        // is not taken for a choice.
        owner.SendMessage(WM_CANCELMODE);
    });
    EXPECT_FALSE(popup.TrackPopupMenu(TPM_LEFTALIGN, 10, 10, &owner));
    // Events are run before the check, so that a command posted by mistake would have arrived by
    // now.
    PumpPending();
    EXPECT_FALSE(owner.Got(WM_COMMAND));
    EXPECT_EQ(owner.Messages().back(), WM_EXITMENULOOP);
    EXPECT_FALSE(AfxInMenuLoop());

    // Another window's WM_CANCELMODE leaves the menu open.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_OVERLAPPED, CRect(0, 0, 50, 50), nullptr, 0));
    // Starts as false, so the test also fails if the popup is never shown and the lambda does not
    // run.
    bool bStillOpen = false;
    WhenPopupShown([&](QMenu* pMenu) {
        other.SendMessage(WM_CANCELMODE);
        bStillOpen = pMenu->isVisible();
        // The menu is expected to be open still, so it has to be ended here for TrackPopupMenu to
        // return.
        QTest::keyClick(pMenu, Qt::Key_Escape);
    });
    EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 0);
    EXPECT_TRUE(bStillOpen);
    other.DestroyWindow();
}

TEST_F(MenuLoopTest, AChildsSystemMenuFollowsItsStateAndSendsSystemCommands)
{
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 300), nullptr, 0));
    CMenuOwnerWnd child;
    // WS_OVERLAPPEDWINDOW includes the system menu and the minimise and maximise boxes, which a
    // child window does not have by default.
    ASSERT_TRUE(child.CreateEx(0, nullptr, "child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100),
                               &frame, 1));
    CMenu* pSys = child.GetSystemMenu(FALSE);
    ASSERT_NE(pSys, nullptr);
    EXPECT_EQ(pSys, child.GetSystemMenu(FALSE));
    // The zeros are the separators, whose item ID reads as 0.
    const std::vector<UINT> ids = {SC_RESTORE, SC_MOVE,  SC_SIZE, SC_MINIMIZE,  SC_MAXIMIZE,
                                   0,          SC_CLOSE, 0,       SC_NEXTWINDOW};
    ASSERT_EQ(pSys->GetMenuItemCount(), static_cast<int>(ids.size()));
    for (int i = 0; i < pSys->GetMenuItemCount(); ++i)
        EXPECT_EQ(pSys->GetMenuItemID(i), ids[static_cast<size_t>(i)]);
    CString close;
    pSys->GetMenuString(SC_CLOSE, close, MF_BYCOMMAND);
    // Only the key text after the tab is looked for, as Ctrl+F4 is what closes a child window.
    // Find gives -1 when the text is not there.
    EXPECT_NE(close.Find("\tCtrl+F4"), -1);
    // Restored: nothing to restore; maximised: restore, but no move or size.
    EXPECT_TRUE(pSys->GetMenuState(SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(pSys->GetMenuState(SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED);
    child.ShowWindow(SW_MAXIMIZE);
    // Fetched again after the change of state and before the items are read, so the test does not
    // rely on the earlier pointer showing the change.
    pSys = child.GetSystemMenu(FALSE);
    EXPECT_FALSE(pSys->GetMenuState(SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(pSys->GetMenuState(SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(pSys->GetMenuState(SC_MOVE, MF_BYCOMMAND) & MF_GRAYED);

    // Tracked for the child, it says it is a system menu and sends WM_SYSCOMMAND.
    WhenPopupShown([](QMenu* pMenu) { QTest::keyClick(pMenu, Qt::Key_C); });
    // The C key picks the Close item by its mnemonic. As with any popup tracked without
    // TPM_RETURNCMD, the choice arrives later as a message.
    EXPECT_TRUE(pSys->TrackPopupMenu(TPM_LEFTALIGN, 5, 5, &child));
    ASSERT_TRUE(PumpUntil([&] { return child.Got(WM_SYSCOMMAND); }));
    const auto init = std::find_if(child.heard.begin(), child.heard.end(),
                                   [](const Heard& h) { return h.message == WM_INITMENUPOPUP; });
    ASSERT_NE(init, child.heard.end());
    // The high word of lParam is the system-menu flag; the low word would be the popup's position.
    EXPECT_EQ(HIWORD(init->lParam), 1);
    EXPECT_FALSE(child.Got(WM_COMMAND));
    EXPECT_EQ(child.heard.back().wParam, SC_CLOSE);
    // Destroying a parent window destroys its children too, so the child's window needs no call of
    // its own.
    frame.DestroyWindow();
}

// A frame that notes the menu-loop messages of its menu bar.
class CLoopFrame : public CFrameWnd
{
public:
    // Points to a list that belongs to the test. While it is null nothing is noted, which keeps
    // the messages of creation and teardown out of the record.
    std::vector<Heard>* pHeard = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (pHeard != nullptr &&
            (message == WM_ENTERMENULOOP || message == WM_EXITMENULOOP || message == WM_INITMENU ||
             message == WM_INITMENUPOPUP || message == WM_UNINITMENUPOPUP || message == WM_MENUSELECT))
            pHeard->push_back({message, wParam, lParam});
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(MenuLoopTest, TheMenuBarsLoopSpansItsTitlesAndEndsWithTheLastPopup)
{
    std::vector<Heard> heard;
    // Made with new because a CFrameWnd deletes itself once its window is destroyed; the test must
    // not delete it.
    auto* pFrame = new CLoopFrame;
    ASSERT_TRUE(pFrame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
    pFrame->pHeard = &heard;
    CMenu bar;
    bar.CreateMenu();
    CMenu file;
    file.CreatePopupMenu();
    file.AppendMenu(MF_STRING, 1, "&New");
    CMenu edit;
    edit.CreatePopupMenu();
    edit.AppendMenu(MF_STRING, 2, "&Copy");
    // The handles are read before Detach, which leaves the CMenu without one.
    const HMENU hFile = file.m_hMenu;
    const HMENU hEdit = edit.m_hMenu;
    // Detach gives the popup up to the bar, which destroys it along with itself. Otherwise the bar
    // and the local CMenu would both try to destroy the same menu.
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), "&File");
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(edit.Detach()), "&Edit");
    pFrame->SetMenu(&bar);
    QMenuBar* pBar = pFrame->GetMainWindow()->menuBar();
    ASSERT_EQ(pBar->actions().size(), 2);

    pBar->setActiveAction(pBar->actions()[0]);
    // The first popup has to be up before the other title is activated, or there would be no
    // running loop to carry over.
    ASSERT_TRUE(PumpUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    pBar->setActiveAction(pBar->actions()[1]);
    PumpPending();
    EXPECT_TRUE(AfxInMenuLoop());
    if (QWidget* pPopup = QApplication::activePopupWidget())
        pPopup->close();
    ASSERT_TRUE(PumpUntil([] { return !AfxInMenuLoop(); }));

    std::vector<UINT> order;
    for (const Heard& h : heard)
        order.push_back(h.message);
    // Two popups were opened, yet the loop may be entered and left only once, since moving between
    // titles stays within it.
    EXPECT_EQ(std::count(order.begin(), order.end(), WM_ENTERMENULOOP), 1);
    EXPECT_EQ(std::count(order.begin(), order.end(), WM_EXITMENULOOP), 1);
    // Fatal on purpose, because the fixed positions below are read without further checks.
    ASSERT_GE(heard.size(), 4u);
    EXPECT_EQ(heard[0], (Heard{WM_ENTERMENULOOP, FALSE, 0}));
    EXPECT_EQ(heard[1], (Heard{WM_INITMENU, reinterpret_cast<WPARAM>(bar.m_hMenu), 0}));
    // The low word is 0 because the highlighted title opens a popup and is named by its position.
    // Highlighting comes before WM_INITMENUPOPUP for the same title.
    EXPECT_EQ(heard[2],
              (Heard{WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP | MF_HILITE), reinterpret_cast<LPARAM>(bar.m_hMenu)}));
    EXPECT_EQ(heard[3], (Heard{WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hFile), 0}));
    // The low word of lParam is the title's position in the bar, here 1 for Edit; the high word 0
    // says that it is no system menu.
    const auto editOpened = std::find(heard.begin(), heard.end(),
                                      Heard{WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hEdit), MAKELPARAM(1, 0)});
    EXPECT_NE(editOpened, heard.end());
    const size_t n = heard.size();
    EXPECT_EQ(heard[n - 2], (Heard{WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0}));
    EXPECT_EQ(heard[n - 1], (Heard{WM_EXITMENULOOP, FALSE, 0}));
    pFrame->pHeard = nullptr;
    // The menu is taken off the frame first, since destroying a window also destroys the menu set
    // on it, and this one still belongs to the local CMenu.
    pFrame->SetMenu(nullptr);
    pFrame->DestroyWindow();
}

// Every title of a frame's menu is on its menu bar, whatever the size of its
// popup (a popup's state word carries its item count where a separator's
// bit lies, from eight items up); only real separators are left out.
TEST_F(MenuLoopTest, TheMenuBarShowsEveryTitleWhateverItsPopupsSize)
{
    auto* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 200)));
    CMenu bar;
    bar.CreateMenu();
    // The sizes lie on both sides of the limits. Seven items give 0x0700 and sixteen 0x1000, both
    // without the separator's 0x0800; eight give 0x0800 and fifteen 0x0F00, both with it.
    const struct
    {
        const char* title;
        int nItems;
    } popups[] = {{"&One", 1}, {"&Seven", 7}, {"&Eight", 8}, {"&Fifteen", 15}, {"&Sixteen", 16}};
    // Counts on across all popups: 47 items take 100 to 146, so no ID repeats or meets the 1 of
    // the plain command.
    UINT nID = 100;
    for (const auto& p : popups)
    {
        CMenu popup;
        popup.CreatePopupMenu();
        for (int i = 0; i < p.nItems; ++i)
            popup.AppendMenu(MF_STRING, nID++, "item");
        bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), p.title);
    }
    bar.AppendMenu(MF_SEPARATOR);
    bar.AppendMenu(MF_STRING, 1, "&Command");
    pFrame->SetMenu(&bar);
    QMenuBar* pBar = pFrame->GetMainWindow()->menuBar();
    std::vector<std::string> titles;
    for (QAction* pAction : pBar->actions())
        titles.push_back(pAction->text().toStdString());
    // Seven entries went in and six come out, in the same order; the ampersands stay in the
    // action's text.
    EXPECT_EQ(titles, (std::vector<std::string>{"&One", "&Seven", "&Eight", "&Fifteen", "&Sixteen", "&Command"}));
    pFrame->SetMenu(nullptr);
    pFrame->DestroyWindow();
}

TEST(MenuItemInfoTest, TheTypeComesWithItsDataAndOwnerDrawingKeepsNeither)
{
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 1, "&Open\tCtrl+O");
    CBitmap bitmap;
    bitmap.CreateBitmap(8, 8, 1, 32, nullptr);
    const auto hBitmap = static_cast<HBITMAP>(bitmap.m_hObject);

    MENUITEMINFO set{};
    set.cbSize = sizeof(set);
    set.fMask = MIIM_TYPE;
    set.fType = MFT_BITMAP;
    // For MFT_BITMAP this field carries the bitmap's handle in place of a text pointer.
    set.dwTypeData = reinterpret_cast<LPSTR>(hBitmap);
    ASSERT_TRUE(menu.SetMenuItemInfo(0, &set, TRUE));
    MENUITEMINFO got{};
    got.cbSize = sizeof(got);
    got.fMask = MIIM_TYPE;
    ASSERT_TRUE(menu.GetMenuItemInfo(0, &got, TRUE));
    EXPECT_EQ(got.fType, MFT_BITMAP);
    EXPECT_EQ(reinterpret_cast<HBITMAP>(got.dwTypeData), hBitmap);

    // MIIM_DATA must be in the mask for dwItemData to be taken over along with the new type.
    set.fMask = MIIM_TYPE | MIIM_DATA;
    set.fType = MFT_OWNERDRAW;
    set.dwTypeData = nullptr;
    set.dwItemData = 77;
    ASSERT_TRUE(menu.SetMenuItemInfo(0, &set, TRUE));
    // Emptied before it is used again, so that values of the first query cannot pass for answers
    // to the second.
    got = {};
    got.cbSize = sizeof(got);
    got.fMask = MIIM_TYPE | MIIM_DATA | MIIM_BITMAP;
    ASSERT_TRUE(menu.GetMenuItemInfo(0, &got, TRUE));
    EXPECT_EQ(got.fType, MFT_OWNERDRAW);
    EXPECT_EQ(got.dwItemData, 77u);
    EXPECT_EQ(got.hbmpItem, nullptr);
    EXPECT_EQ(got.cch, 0u);

    // MIIM_FTYPE changes the type alone; MIIM_STRING the text alone.
    set = {};
    set.cbSize = sizeof(set);
    set.fMask = MIIM_FTYPE | MIIM_STRING;
    set.fType = MFT_STRING | MFT_RADIOCHECK;
    set.dwTypeData = const_cast<LPSTR>("&Back");
    ASSERT_TRUE(menu.SetMenuItemInfo(0, &set, TRUE));
    CString text;
    menu.GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(text, CString("&Back"));
    // Both bits have to be gone: the item was a bitmap and then owner-drawn before it became text
    // again.
    EXPECT_EQ(menu.GetMenuState(0, MF_BYPOSITION) & (MF_OWNERDRAW | MF_BITMAP), 0u);
}

} // namespace

} // namespace menu_loop_test
