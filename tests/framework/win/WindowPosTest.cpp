// What a window hears when it is moved, sized, shown, hidden or re-ordered:
// WM_WINDOWPOSCHANGING (whose answer is applied), one WM_WINDOWPOSCHANGED
// with flags saying what changed, and WM_SIZE / WM_MOVE from its default
// handling, once each; whether SetWindowPos, ShowWindow or Qt itself did it.
#include "framework/win/Wnd.h"
#include "tests/support/QtApp.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace window_pos_test
{

namespace
{

// Names are added in the order of the table below, not by bit value. A flag missing from the
// table, such as SWP_NOACTIVATE, leaves no trace, so the "re-ordered" case passes it and still
// expects "nomove nosize".
std::string FlagText(UINT nFlags)
{
    std::string s;
    const std::pair<UINT, const char*> names[] = {{SWP_NOMOVE, "nomove"},     {SWP_NOSIZE, "nosize"},
                                                  {SWP_NOZORDER, "nozorder"}, {SWP_SHOWWINDOW, "show"},
                                                  {SWP_HIDEWINDOW, "hide"},   {SWP_FRAMECHANGED, "frame"}};
    // The separator goes before a name once the text is no longer empty: SWP_NOMOVE |
    // SWP_HIDEWINDOW gives "nomove hide", and flags without a name here give an empty string.
    for (const auto& [bit, name] : names)
        if (nFlags & bit)
            s += std::string(s.empty() ? "" : " ") + name;
    return s;
}

// Writes one log entry per handler call, in the order the calls arrive, so a test can compare the
// whole sequence. The two hooks let a test alter the proposed change or cut off the default
// handling.
class CPosWnd : public CWnd
{
public:
    std::vector<std::string> log;
    // Changes what is about to be applied.
    std::function<void(WINDOWPOS*)> onChanging;
    bool bSkipDefault = false; // a WM_WINDOWPOSCHANGED handler that does not call the base

    void OnWindowPosChanging(WINDOWPOS* pPos) override
    {
        // Logged before onChanging runs, so the entry shows the flags as they arrived and not the
        // test's answer.
        log.push_back("changing(" + FlagText(pPos->flags) + ")");
        if (onChanging)
            onChanging(pPos);
        // The base gets the structure after onChanging has edited it, so both work on the same
        // values.
        CWnd::OnWindowPosChanging(pPos);
    }
    void OnWindowPosChanged(WINDOWPOS* pPos) override
    {
        // Position and size are logged even when the flags say they did not change. The hide case,
        // for example, still reads "5,6 60x40".
        log.push_back("changed(" + FlagText(pPos->flags) + ") " + std::to_string(pPos->x) + "," +
                      std::to_string(pPos->y) + " " + std::to_string(pPos->cx) + "x" + std::to_string(pPos->cy));
        // The base handler is what leads to OnSize and OnMove. Logging first keeps "changed" ahead
        // of the "size" and "move" entries that follow from it.
        if (!bSkipDefault)
            CWnd::OnWindowPosChanged(pPos);
    }
    void OnSize(UINT, int cx, int cy) override
    {
        log.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    void OnMove(int x, int y) override { log.push_back("move " + std::to_string(x) + "," + std::to_string(y)); }
};

// Each test starts with a visible child at 5,6 sized 60x40 inside a visible top-level window, and
// with an empty child log.
class WindowPosTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE, CRect(10, 10, 310, 210), nullptr, 0));
        // The rectangle is left, top, right, bottom, so 5,6,65,46 is the 60x40 that the expected
        // entries name.
        ASSERT_TRUE(child.CreateEx(0, nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(5, 6, 65, 46), &top, 1));
        // A sibling of the child, needed as the window to be placed after in the re-ordering case.
        ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &top, 2));
        // Drops whatever creation logged. The logs of top and other are not cleared here, so a
        // test that reads one must clear it first.
        child.log.clear();
    }
    // Destroys the windows while the three objects still exist; the members themselves are
    // destroyed later, in reverse order of declaration.
    void TearDown() override { top.DestroyWindow(); }

    CPosWnd top;
    CPosWnd child;
    CPosWnd other;
};

TEST_F(WindowPosTest, EachChangeIsToldOnceWithFlagsSayingWhatChanged)
{
    // One row per way of changing the window. The whole log is compared, so an extra or repeated
    // message fails as surely as a missing one.
    struct Case
    {
        const char* name;
        // Hides the child before act runs, for the rows that show it or work on it while hidden.
        bool bHiddenFirst;
        // Called with the child first and its sibling second.
        std::function<void(CWnd&, CWnd&)> act;
        // An empty list means that not even WM_WINDOWPOSCHANGING may be heard.
        std::vector<std::string> expected;
    };
    // The flags expected come from the real difference, not just from what the caller passed.
    // MoveWindow(9, 6, 60, 40) names a size, but the child is already 60x40, so "nosize" appears
    // and no "size" entry follows. When both change, "size" comes before "move".
    const Case cases[] = {
        {"move only",
         false,
         [](CWnd& w, CWnd&) { w.SetWindowPos(nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
         {"changing(nosize nozorder)", "changed(nosize nozorder) 30,40 60x40", "move 30,40"}},
        {"size only",
         false,
         [](CWnd& w, CWnd&) { w.SetWindowPos(nullptr, 0, 0, 80, 50, SWP_NOMOVE | SWP_NOZORDER); },
         {"changing(nomove nozorder)", "changed(nomove nozorder) 5,6 80x50", "size 80x50"}},
        {"moved and sized",
         false,
         [](CWnd& w, CWnd&) { w.MoveWindow(1, 2, 30, 20); },
         {"changing(nozorder)", "changed(nozorder) 1,2 30x20", "size 30x20", "move 1,2"}},
        {"a size asked that is the size it has",
         false,
         [](CWnd& w, CWnd&) { w.MoveWindow(9, 6, 60, 40); },
         {"changing(nosize nozorder)", "changed(nosize nozorder) 9,6 60x40", "move 9,6"}},
        {"hidden",
         false,
         [](CWnd& w, CWnd&) { w.ShowWindow(SW_HIDE); },
         {"changing(nomove nosize nozorder hide)", "changed(nomove nosize nozorder hide) 5,6 60x40"}},
        {"shown",
         true,
         [](CWnd& w, CWnd&) { w.ShowWindow(SW_SHOWNA); },
         {"changing(nomove nosize nozorder show)", "changed(nomove nosize nozorder show) 5,6 60x40"}},
        {"shown and moved in one call",
         true,
         [](CWnd& w, CWnd&) { w.SetWindowPos(nullptr, 7, 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW); },
         {"changing(nosize nozorder show)", "changed(nosize nozorder show) 7,8 60x40", "move 7,8"}},
        {"moved while hidden",
         true,
         [](CWnd& w, CWnd&) { w.MoveWindow(3, 4, 20, 10); },
         {"changing(nozorder)", "changed(nozorder) 3,4 20x10", "size 20x10", "move 3,4"}},
        {"re-ordered",
         false,
         [](CWnd& w, CWnd& o) { w.SetWindowPos(&o, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); },
         {"changing(nomove nosize)", "changed(nomove nosize) 5,6 60x40"}},
        {"frame changed",
         false,
         [](CWnd& w, CWnd&) {
             // SWP_FRAMECHANGED is enough to make the call heard although place, size and order
             // all stay as they are.
             w.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
         },
         {"changing(nomove nosize nozorder frame)", "changed(nomove nosize nozorder frame) 5,6 60x40"}},
        {"nothing changed: the same place", false, [](CWnd& w, CWnd&) { w.MoveWindow(5, 6, 60, 40); }, {}},
        {"nothing changed: shown when visible", false, [](CWnd& w, CWnd&) { w.ShowWindow(SW_SHOWNA); }, {}},
        {"nothing changed: hidden when hidden", true, [](CWnd& w, CWnd&) { w.ShowWindow(SW_HIDE); }, {}},
        {"nothing changed: shown by SetWindowPos when visible",
         false,
         [](CWnd& w, CWnd&) {
             // The child is already visible, so SWP_SHOWWINDOW asks for nothing new and the call
             // stays silent.
             w.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
         },
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Puts back the starting place and visibility, since each row leaves the child changed.
        // The log is cleared afterwards because this reset can itself be heard.
        child.MoveWindow(5, 6, 60, 40);
        child.ShowWindow(c.bHiddenFirst ? SW_HIDE : SW_SHOWNA);
        child.log.clear();
        c.act(child, other);
        EXPECT_EQ(child.log, c.expected);
    }
}

TEST_F(WindowPosTest, ChangingAnswerIsWhatIsApplied)
{
    // The handler edits the structure in place; nothing is returned.
    child.onChanging = [](WINDOWPOS* p) {
        p->cx = std::min(p->cx, 50); // never wider than 50
        p->x = std::max(p->x, 0);    // never left of the parent
    };
    // Asked for -20,3 and 90x30. The handler turns x into max(-20, 0) = 0 and cx into min(90, 50)
    // = 50, while y and cy pass through, giving 0,3 50x30.
    child.MoveWindow(-20, 3, 90, 30);
    CRect rc;
    child.GetWindowRect(&rc);
    // GetWindowRect answers in screen coordinates, so they are brought back to the parent's client
    // area, in which the child was placed.
    top.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(0, 3, 50, 33));
    EXPECT_EQ(child.log, (std::vector<std::string>{"changing(nozorder)", "changed(nozorder) 0,3 50x30", "size 50x30",
                                                   "move 0,3"}));
}

TEST_F(WindowPosTest, HandlerThatSkipsTheDefaultHearsNoSizeOrMove)
{
    child.bSkipDefault = true;
    // Both place and size change here, which would bring "size" and "move" if the base handler
    // ran.
    child.MoveWindow(1, 1, 20, 20);
    EXPECT_EQ(child.log, (std::vector<std::string>{"changing(nozorder)", "changed(nozorder) 1,1 20x20"}));
}

TEST_F(WindowPosTest, QtMovingOrSizingAWindowIsToldTheSameWay)
{
    QWidget* w = top.GetWidget();
    top.log.clear();
    // Moves through Qt alone, without SetWindowPos, relative to wherever the window now stands.
    w->move(w->pos() + QPoint(15, 0));
    // Stops the test if the count is wrong, as the next lines index the log.
    ASSERT_EQ(top.log.size(), 3u);
    EXPECT_EQ(top.log[0], "changing(nosize nozorder)");
    // rfind with position 0 tests for a prefix. The coordinates after it are left unchecked and
    // are printed if the test fails.
    EXPECT_EQ(top.log[1].rfind("changed(nosize nozorder) ", 0), 0u) << top.log[1];
    EXPECT_EQ(top.log[2].rfind("move ", 0), 0u) << top.log[2];

    top.log.clear();
    w->resize(320, 220);
    EXPECT_EQ(top.log.size(), 3u);
    EXPECT_EQ(top.log[0], "changing(nomove nozorder)");
    EXPECT_EQ(top.log.back(), "size 320x220");

    // A window that keeps itself from being sized by Qt is put back.
    top.onChanging = [](WINDOWPOS* p) { p->cy = 100; };
    // The answer fixes just the height: Qt asks for 330x240, the width 330 is kept and the widget
    // itself ends at 330x100.
    top.log.clear();
    w->resize(330, 240);
    EXPECT_EQ(w->size(), QSize(330, 100));
    EXPECT_EQ(top.log.back(), "size 330x100");
}

} // namespace

} // namespace window_pos_test
