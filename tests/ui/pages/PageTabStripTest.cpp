// The page tab strip driven as a user drives it: the tab operations and
// their effect on the current tab, unique copy names (a long name cut at a
// whole character), clicks, drags that move or, with Ctrl, copy a tab, the
// right and double clicks, and a screenshot of a drag over twenty tabs.
#include "PageTabTestSupport.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/Cursor.h"
#include "framework/win/Keys.h"
#include "resources/Tamble/Tamble.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"

#include <QTest>

#include <algorithm>

// This file's own names, apart from those of the files built with it.
namespace page_tab_strip_test
{

namespace
{

// Adds nothing to the shared fixture but gives these tests a suite name of their own.
class PageTabStrip : public PageTabTest
{
};

// "ページ1" ... in code page 932.
std::vector<std::string> PageNames(int nCount)
{
    // Numbers run from 1 while tab indices run from 0, so tab 15 is named with 16.
    std::vector<std::string> names;
    for (int i = 1; i <= nCount; ++i)
        names.push_back(std::string(J("ページ").GetString()) + std::to_string(i));
    return names;
}

using Ops = void (*)(CPageTabStrip&);

// One operation with the tabs and current index before and after it. The lambdas in the table
// capture nothing, which is what lets them be stored as plain function pointers.
struct OperationCase
{
    const char* pszName;
    std::vector<std::string> tabs;
    int nCurrent;
    Ops ops;
    std::vector<std::string> expectTabs;
    int nExpectCurrent;
};

TEST_F(PageTabStrip, OperationsKeepTheCurrentTab)
{
    const std::vector<std::string> abc{"A", "B", "C"};
    const std::vector<std::string> abcd{"A", "B", "C", "D"};
    // A place is the gap before the tab with that index, counted while the moved tab is still
    // there. Moving A from 0 to place 3 of A B C D puts it before D, where it ends at index 2;
    // place 4 is the end. The current index follows its tab through swaps and moves, while a copy
    // becomes current itself. Deleting the current last tab selects the one before it.
    const OperationCase cases[] = {
        {"swap 0,1 with 1 current", abc, 1, [](CPageTabStrip& s) { s.SwapTabs(0, 1); }, {"B", "A", "C"}, 0},
        {"swap 1,2 with 1 current", abc, 1, [](CPageTabStrip& s) { s.SwapTabs(1, 2); }, {"A", "C", "B"}, 2},
        {"swap 1,2 with 0 current", abc, 0, [](CPageTabStrip& s) { s.SwapTabs(1, 2); }, {"A", "C", "B"}, 0},
        {"move 0 to place 3", abcd, 0, [](CPageTabStrip& s) { s.MoveTab(0, 3); }, {"B", "C", "A", "D"}, 2},
        {"move 0 to place 4", abcd, 0, [](CPageTabStrip& s) { s.MoveTab(0, 4); }, {"B", "C", "D", "A"}, 3},
        {"move 3 to place 0", abcd, 3, [](CPageTabStrip& s) { s.MoveTab(3, 0); }, {"D", "A", "B", "C"}, 0},
        {"move another tab past the current",
         abcd,
         1,
         [](CPageTabStrip& s) { s.MoveTab(0, 4); },
         {"B", "C", "D", "A"},
         0},
        {"copy beside a (1)", {"T", "T(1)"}, 0, [](CPageTabStrip& s) { s.CopyTab(0, 2); }, {"T", "T(1)", "T(2)"}, 2},
        {"delete the current last", abc, 2, [](CPageTabStrip& s) { s.DeleteTab(2); }, {"A", "B"}, 1},
        {"delete before the current", abc, 2, [](CPageTabStrip& s) { s.DeleteTab(0); }, {"B", "C"}, 1},
        {"delete all", abc, 2, [](CPageTabStrip& s) { s.DeleteAllTabs(); }, {}, 0},
    };
    for (const OperationCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CPageTabControl& control = Make(CSize(400, 20), c.tabs);
        // Selected before the operation, as the point is where this selection ends up.
        control.SetCurSel(c.nCurrent, TRUE);
        c.ops(control.GetStrip());
        // Painted first, so that what is read below is the strip's settled state.
        Paint();
        EXPECT_EQ(Texts(), c.expectTabs);
        EXPECT_EQ(control.GetCurSel(), c.nExpectCurrent);
        // Ends this row's control so that the next Make starts clean; the framework calls TearDown
        // once more after the last row.
        TearDown();
    }
}

// A copy's name that would pass a page name's 255 bytes is cut before its
// "(n)" at a whole double-byte character, and is still unique.
TEST_F(PageTabStrip, LongCopyNamesAreCutAtAWholeCharacter)
{
    // One single byte in front puts the double-byte characters at odd offsets, so that the cut can
    // fall in the middle of one.
    std::string name = "a";
    for (int i = 0; i < 126; ++i)
        name += "\x82\xA0"; // "あ"
    // 1 + 126 x 2 = 253 bytes, which leaves 2 below the limit where "(1)" needs 3.
    ASSERT_EQ(name.size(), 253U);
    CPageTabControl& control = Make(CSize(400, 20), {name});
    const std::string first = control.MakeUniqueTabText(name.c_str()).GetString();
    EXPECT_LE(first.size(), 255U);
    // 255 less 3 leaves 252 bytes, but 252 would split a character: 1 + 125 x 2 = 251 is the last
    // whole one. The result has 254 bytes.
    EXPECT_EQ(first, name.substr(0, 251) + "(1)");
    // Asking for a name adds no tab. Only once the copy has taken "(1)" does the next request give
    // "(2)".
    control.GetStrip().CopyTab(0, 1);
    const std::string second = control.MakeUniqueTabText(name.c_str()).GetString();
    EXPECT_EQ(second, name.substr(0, 251) + "(2)");
    // A name already at the limit in single bytes loses as many as "(n)" needs.
    const std::string full(255, 'x');
    // 252 + 3 gives exactly 255. No tab has this name, yet "(1)" is added: the function makes a
    // copy's name whether or not the original is there.
    EXPECT_EQ(std::string(control.MakeUniqueTabText(full.c_str()).GetString()), full.substr(0, 252) + "(1)");
}

TEST_F(PageTabStrip, ClicksSelectOnlyAnotherTab)
{
    CPageTabControl& control = Make(CSize(400, 20), {"A", "B", "C"});
    // The first tab is current from the start, so clicking it changes nothing and the host isn't
    // told.
    QTest::mouseClick(Strip(), Qt::LeftButton, Qt::NoModifier, CentreOf(0));
    EXPECT_TRUE(m_host.notes.empty()) << "the current tab";
    QTest::mousePress(Strip(), Qt::LeftButton, Qt::NoModifier, CentreOf(1));
    QTest::mouseRelease(Strip(), Qt::LeftButton, Qt::NoModifier, CentreOf(2));
    EXPECT_TRUE(m_host.notes.empty()) << "pressed on one, let go on another";
    EXPECT_EQ(control.GetCurSel(), 0);
    QTest::mouseClick(Strip(), Qt::LeftButton, Qt::NoModifier, CentreOf(2));
    // One note for the whole click, with the tab's index in the middle.
    EXPECT_EQ(m_host.notes, (std::vector<TabNote>{{static_cast<int>(PTN_CLICK), 2, 0}}));
    EXPECT_EQ(m_host.nFromID, kControlID);
    EXPECT_EQ(control.GetCurSel(), 2);
    // The hit test leaves the 4 pixels at each side to the neighbours.
    const CRect rc = control.GetTabRect(1);
    // 3 pixels inside tab 1 still counts as tab 0, and the 4th is the first that belongs to tab 1.
    EXPECT_EQ(control.GetStrip().HitTest(CPoint(rc.left + 3, rc.CenterPoint().y)), 0);
    EXPECT_EQ(control.GetStrip().HitTest(CPoint(rc.left + 4, rc.CenterPoint().y)), 1);
}

TEST_F(PageTabStrip, RightAndDoubleClicksTellTheTabAndScreenPoint)
{
    Make(CSize(400, 20), {"A", "B"});
    const QPoint at = CentreOf(1);
    QTest::mousePress(Strip(), Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(Strip(), Qt::RightButton, Qt::NoModifier, at);
    EXPECT_EQ(m_host.notes,
              (std::vector<TabNote>{{static_cast<int>(PTN_RDOWN), 1, 0}, {static_cast<int>(PTN_RUP), 1, 0}}));
    const QPoint global = Strip()->mapToGlobal(at);
    EXPECT_EQ(m_host.points[0], CPoint(global.x(), global.y()));
    // Looks for the note anywhere in the list, because a double click also sends its presses and
    // releases and their notes are there too.
    auto told = [&](UINT nCode, int nTab) {
        return std::find(m_host.notes.begin(), m_host.notes.end(), TabNote{static_cast<int>(nCode), nTab, 0}) !=
               m_host.notes.end();
    };
    // x 395 is far past the two short tabs, so the note carries -1.
    QTest::mouseDClick(Strip(), Qt::RightButton, Qt::NoModifier, QPoint(395, 10));
    EXPECT_TRUE(told(PTN_RDBLCLK, -1));
    QTest::mouseDClick(Strip(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(told(PTN_DBLCLK, 1));
}

// A drag past the system distance shows the mark where the tab would go;
// letting go moves the tab there, or copies it with Ctrl held.
TEST_F(PageTabStrip, DragsMoveOrCopyATab)
{
    // Both runs make the same drag and differ in whether Ctrl is held at the release.
    for (const bool bCopy : {false, true})
    {
        SCOPED_TRACE(bCopy ? "copy" : "move");
        CPageTabControl& control = Make(CSize(400, 20), {"A", "B", "C", "D", "E"});
        // Without this a press and move is not taken as a drag, as the next test shows.
        control.EnableTabDrag(TRUE);
        QTest::mousePress(Strip(), Qt::LeftButton, Qt::NoModifier, CentreOf(0));
        QTest::mouseMove(Strip(), CentreOf(0) + QPoint(3, 0));
        EXPECT_FALSE(CPageTabStrip::IsDragging()) << "within the drag distance";
        // This move passes the drag distance and starts the drag; the one after it chooses the
        // place.
        QTest::mouseMove(Strip(), CentreOf(1));
        EXPECT_TRUE(CPageTabStrip::IsDragging());
        QTest::mouseMove(Strip(), CentreOf(3));
        // The drop index is a place between tabs: 3 is the gap before D.
        EXPECT_EQ(CPageTabStrip::GetDropIndex(), 3);
        CWnd* pMark = control.GetStrip().GetDropMark();
        ASSERT_NE(pMark, nullptr);
        CRect rcMark;
        pMark->GetWindowRect(&rcMark);
        // The mark is a window of its own, so its rectangle is brought into the strip's
        // coordinates first.
        control.GetStrip().ScreenToClient(&rcMark);
        const CRect rcTab = control.GetTabRect(3);
        // The mark is 3 pixels wide, from left + 3 to left + 6, and as high as the tab it stands
        // on.
        EXPECT_TRUE(rcMark == CRect(rcTab.left + 3, rcTab.top, rcTab.left + 6, rcTab.bottom));
        const HCURSOR hMove = TambleResources().LoadCursor(MAKEINTRESOURCE(486));
        const HCURSOR hCopy = TambleResources().LoadCursor(MAKEINTRESOURCE(2001));
        EXPECT_EQ(GetCursor(), hMove);
        // Ctrl held and let go switches between copying and moving.
        QTest::keyPress(Strip(), Qt::Key_Control, Qt::ControlModifier);
        EXPECT_EQ(GetCursor(), hCopy);
        // Letting go of Ctrl must switch back at once, without the mouse moving.
        QTest::keyRelease(Strip(), Qt::Key_Control, Qt::NoModifier);
        EXPECT_EQ(GetCursor(), hMove);
        if (bCopy)
        {
            // The drag is back to moving after the key release above, so Ctrl is pressed again
            // before the button is let go.
            SendKey(Strip(), Qt::Key_Control, Qt::ControlModifier);
            QTest::mouseRelease(Strip(), Qt::LeftButton, Qt::ControlModifier, CentreOf(3));
        }
        else
            QTest::mouseRelease(Strip(), Qt::LeftButton, Qt::NoModifier, CentreOf(3));
        EXPECT_FALSE(CPageTabStrip::IsDragging());
        // Read through the strip each time, because pMark is not valid once the drag has ended.
        EXPECT_EQ(control.GetStrip().GetDropMark(), nullptr);
        if (bCopy)
        {
            EXPECT_EQ(m_host.notes, (std::vector<TabNote>{{static_cast<int>(PTN_COPY), 0, 3}}));
            // The original stays at 0 and the copy goes in before D, so the place and the new
            // index are both 3.
            EXPECT_EQ(Texts(), (std::vector<std::string>{"A", "B", "C", "A(1)", "D", "E"}));
            EXPECT_EQ(control.GetCurSel(), 3);
        }
        else
        {
            // The note tells the place 3, counted with A still in front. Once A is taken out, its
            // new index is 2.
            EXPECT_EQ(m_host.notes, (std::vector<TabNote>{{static_cast<int>(PTN_MOVE), 0, 3}}));
            EXPECT_EQ(Texts(), (std::vector<std::string>{"B", "C", "A", "D", "E"}));
            EXPECT_EQ(control.GetCurSel(), 2);
        }
        EXPECT_EQ(control.GetStrip().GetTabColor(0), GetSysColor(COLOR_BTNTEXT));
        TearDown();
    }
}

TEST_F(PageTabStrip, DragsEndAfterTheLastTabOrNowhere)
{
    CPageTabControl& control = Make(CSize(400, 20), {"A", "B", "C"});
    control.EnableTabDrag(TRUE);
    // Kept to find the end of the tabs, as a drop is still taken a little way past it.
    const CRect last = control.GetTabRect(2);
    QTest::mousePress(Strip(), Qt::LeftButton, Qt::NoModifier, CentreOf(0));
    QTest::mouseMove(Strip(), CentreOf(1));
    QTest::mouseMove(Strip(), QPoint(last.right + 2, 10));
    // 2 pixels past the last tab give 3, the number of tabs, which means the end.
    EXPECT_EQ(CPageTabStrip::GetDropIndex(), 3) << "just after the last tab";
    QTest::mouseMove(Strip(), QPoint(390, 10));
    // Too far from the last tab, so there is no place to drop, and the cursor says so.
    EXPECT_EQ(CPageTabStrip::GetDropIndex(), -1);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_NO));
    QTest::mouseRelease(Strip(), Qt::LeftButton, Qt::NoModifier, QPoint(390, 10));
    // Letting go without a place tells the host nothing and leaves the order as it was.
    EXPECT_TRUE(m_host.notes.empty());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"A", "B", "C"}));
    // Without dragging enabled a press and move is no drag.
    control.EnableTabDrag(FALSE);
    QTest::mousePress(Strip(), Qt::LeftButton, Qt::NoModifier, CentreOf(0));
    QTest::mouseMove(Strip(), CentreOf(2));
    EXPECT_FALSE(CPageTabStrip::IsDragging());
    QTest::mouseRelease(Strip(), Qt::LeftButton, Qt::NoModifier, CentreOf(2));
    // The press and the release are on different tabs, so this isn't a click either.
    EXPECT_TRUE(m_host.notes.empty());
}

TEST_F(PageTabStrip, ScrollingAndLastFirst)
{
    CPageTabControl& fits = Make(CSize(400, 20), {"A", "B", "C"});
    EXPECT_EQ(fits.GetStrip().GetLastFirst(), -1);
    // The first control goes before Make builds a second one in the same test.
    TearDown();

    const std::vector<std::string> many = PageNames(20);
    CPageTabControl& control = Make(CSize(300, 20), many);
    CPageTabStrip& strip = control.GetStrip();
    // How many tabs fit depends on the width of their text, so the value is only bounded and then
    // used as the measure for the scrolls.
    const int nLastFirst = strip.GetLastFirst();
    EXPECT_GT(nLastFirst, 0);
    EXPECT_LT(nLastFirst, 20);
    strip.ScrollToEnd();
    EXPECT_EQ(strip.GetFirstVisible(), nLastFirst);
    strip.ScrollLeft();
    EXPECT_EQ(strip.GetFirstVisible(), nLastFirst - 1);
    strip.ScrollRight();
    // From one short of the end, ScrollRight goes back to the end before this jump to the start.
    strip.ScrollToFirst();
    EXPECT_EQ(strip.GetFirstVisible(), 0);
    // Scrolls made by calling the strip are told just as those from the buttons are, in the order
    // of the calls.
    EXPECT_EQ(m_host.notes, (std::vector<TabNote>{{static_cast<int>(PTN_SCROLLEND), -1, 0},
                                                  {static_cast<int>(PTN_SCROLLLEFT), -1, 0},
                                                  {static_cast<int>(PTN_SCROLLRIGHT), -1, 0},
                                                  {static_cast<int>(PTN_SCROLLFIRST), -1, 0}}));
    // Selecting a tab out of view brings it in at the next paint.
    control.SetCurSel(15, TRUE);
    // The scroll is left to the painting, so the position can't be read before it.
    Paint();
    EXPECT_GT(strip.GetFirstVisible(), 0);
    CRect rcClient;
    strip.GetClientRect(&rcClient);
    // The right edge of the tab must be inside too; a tab cut off at the side would not do.
    EXPECT_LE(strip.GetTabRect(15).right, rcClient.right);
}

TEST_F(PageTabStrip, ScreenshotOfADragOverTwentyTabs)
{
    const std::vector<std::string> many = PageNames(20);
    CPageTabControl& control = Make(CSize(640, 22), many, kButtons);
    control.EnableTabDrag(TRUE);
    // Another tab than the dragged one is made current, so the picture shows both.
    control.SetCurSel(2, TRUE);
    Paint();
    QTest::mousePress(Strip(), Qt::LeftButton, Qt::NoModifier, CentreOf(1));
    // Two moves again: the first starts the drag, the second takes the mark to tab 4.
    QTest::mouseMove(Strip(), CentreOf(2));
    QTest::mouseMove(Strip(), CentreOf(4));
    ASSERT_NE(control.GetStrip().GetDropMark(), nullptr);
    // Saved with the button still down, since the mark goes away on release.
    Save("ui-pages-tab-strip-drag.png");
    // The dragging state is static and shared by the strips, so the drag must be ended before
    // another test begins.
    QTest::mouseRelease(Strip(), Qt::LeftButton, Qt::NoModifier, CentreOf(4));
}

} // namespace

} // namespace page_tab_strip_test
