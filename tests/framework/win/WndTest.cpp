/*
 * Checks how CWnd windows running on Qt deliver messages, die, keep time, paint and take keyboard
 * and mouse input. A recording subclass notes what reaches its window procedure and handlers; the
 * tests provoke it through window calls or hand-made Qt events and compare the notes. Sent
 * messages, UpdateWindow and sent Qt events are checked straight away, while posted messages,
 * timers and ordinary paints need the event loop pumped first. Creating and showing a window
 * leaves notes of its own, so records are often cleared before the step under test. Capture,
 * cursor clipping and key state belong to no single window, so tests that use them release or
 * reset them.
 */
#include "framework/win/Wnd.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Cursor.h"
#include "framework/win/Keys.h"
#include "framework/win/PaintDc.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace wnd_test
{

namespace
{

// Records what reaches its handlers and its window procedure.
class CRecordingWnd : public CWnd
{
public:
    // Points at a list owned by the test, so that several windows can write to one log and their
    // relative order shows. Null turns this logging off.
    std::vector<std::string>* pLog = nullptr;
    std::string name;
    // Each message that enters WindowProc, including those answered there without the base.
    std::vector<UINT> messages;
    std::vector<UINT_PTR> timers;
    // One entry per OnChar call, cut to a byte, so a double-byte character fills two entries.
    std::vector<BYTE> chars;
    std::vector<UINT> keys;
    // The area each WM_PAINT was asked to cover, in client coordinates.
    std::vector<CRect> paints;
    std::vector<CPoint> clicks;
    UINT nSwallow = 0; // a message the window keeps from its default handling

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        messages.push_back(message);
        // The first hundred messages from WM_USER are the tests' own. They are logged by their
        // offset and answered with twice wParam, without reaching the base: WM_USER + 1 with
        // wParam 21 logs "a:1" and returns 42.
        if (message >= WM_USER && message < WM_USER + 100)
        {
            if (pLog != nullptr)
                pLog->push_back(name + ":" + std::to_string(message - WM_USER));
            return static_cast<LRESULT>(wParam * 2);
        }
        // The base sorts the remaining messages out to the handlers below.
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void OnTimer(UINT_PTR nIDEvent) override { timers.push_back(nIDEvent); }
    void OnChar(UINT nChar, UINT, UINT) override { chars.push_back(static_cast<BYTE>(nChar)); }
    void OnKeyDown(UINT nChar, UINT, UINT) override { keys.push_back(nChar); }
    void OnLButtonDown(UINT, CPoint point) override { clicks.push_back(point); }
    void OnPaint() override
    {
        // Constructing the CPaintDC begins the paint and fills m_ps.rcPaint, which is why the area
        // is read from it afterwards.
        CPaintDC dc(this);
        paints.push_back(CRect(dc.m_ps.rcPaint));
        CBrush brush;
        // Colours are laid out as 0x00BBGGRR, so this is red. The painting test reads it back as a
        // pixel.
        brush.CreateSolidBrush(0x0000FF);
        dc.FillRect(&dc.m_ps.rcPaint, &brush);
    }
    void OnDestroy() override
    {
        // Logged before the base runs, so the entry marks when this window was told, ahead of
        // anything the base does.
        if (pLog != nullptr)
            pLog->push_back("destroy:" + name);
        CWnd::OnDestroy();
    }
    void OnNcDestroy() override
    {
        if (pLog != nullptr)
            pLog->push_back("ncdestroy:" + name);
        CWnd::OnNcDestroy();
    }
};

class WndTest : public ::testing::Test
{
protected:
    // Widgets cannot be created before the Qt application object exists.
    void SetUp() override { EnsureQtApp(); }

    // A visible top-level window with a child.
    void MakeTop(CRecordingWnd& wnd, int cx = 200, int cy = 120)
    {
        // cx and cy are added to the origin 10,10: the defaults give a rectangle from 10,10 to
        // 210,130.
        ASSERT_TRUE(
            wnd.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE, CRect(10, 10, 10 + cx, 10 + cy), nullptr, 0));
    }
};

TEST_F(WndTest, SendMessageRunsTheProcedureAtOnceAndPostedMessagesFollowInOrder)
{
    std::vector<std::string> log;
    CRecordingWnd a, b;
    a.pLog = b.pLog = &log;
    a.name = "a";
    b.name = "b";
    MakeTop(a);
    MakeTop(b);

    // The answer is 21 * 2, and the log is already filled when the call returns, with no pumping
    // between.
    EXPECT_EQ(a.SendMessage(WM_USER + 1, 21, 0), 42);
    ASSERT_EQ(log, std::vector<std::string>{"a:1"});

    // Posted messages wait until the poster returns, then arrive in the
    // order they were posted, whichever window they go to.
    log.clear();
    EXPECT_TRUE(a.PostMessage(WM_USER + 2));
    EXPECT_TRUE(::PostMessage(b.m_hWnd, WM_USER + 3, 0, 0));
    EXPECT_TRUE(a.PostMessage(WM_USER + 4));
    // Nothing has run yet: posting only queues.
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(PumpUntil([&] { return log.size() == 3; }));
    EXPECT_EQ(log, (std::vector<std::string>{"a:2", "b:3", "a:4"}));
}

TEST_F(WndTest, MessagesPostedToAWindowDestroyedMeanwhileAreDropped)
{
    std::vector<std::string> log;
    CRecordingWnd a, b;
    a.pLog = b.pLog = &log;
    a.name = "a";
    b.name = "b";
    MakeTop(a);
    MakeTop(b);
    a.PostMessage(WM_USER + 1);
    b.PostMessage(WM_USER + 2);
    // The message for a is still in the queue when its window goes.
    a.DestroyWindow();
    // Removes the entries left by destroying a, so that what follows comes from the queue alone.
    log.clear();
    ASSERT_TRUE(PumpUntil([&] { return !log.empty(); }));
    // Pumps on after the first entry, so that a late message for a would still show up in the log.
    PumpPending();
    EXPECT_EQ(log, std::vector<std::string>{"b:2"});
    EXPECT_FALSE(a.PostMessage(WM_USER + 3));
}

TEST_F(WndTest, DestroyTellsParentsFirstAndFreesChildrenFirst)
{
    std::vector<std::string> log;
    CRecordingWnd top, child, grandchild;
    top.pLog = child.pLog = grandchild.pLog = &log;
    top.name = "top";
    child.name = "child";
    grandchild.name = "grandchild";
    MakeTop(top);
    // The control IDs 7 and 8 are what GetDlgItem looks for below.
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &top, 7));
    ASSERT_TRUE(grandchild.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &child, 8));
    EXPECT_EQ(top.GetDlgItem(7), &child);
    EXPECT_EQ(top.GetDlgItem(8), nullptr); // only direct children
    EXPECT_EQ(grandchild.GetParent(), &child);
    EXPECT_EQ(grandchild.GetTopLevelParent(), &top);

    ASSERT_TRUE(top.DestroyWindow());
    // Destruction makes two passes: OnDestroy from the top window down, then OnNcDestroy from the
    // innermost child back up.
    EXPECT_EQ(log, (std::vector<std::string>{"destroy:top", "destroy:child", "destroy:grandchild",
                                             "ncdestroy:grandchild", "ncdestroy:child", "ncdestroy:top"}));
    // The C++ objects outlive their windows, so the handles must have been cleared in them.
    EXPECT_EQ(top.m_hWnd, nullptr);
    EXPECT_EQ(grandchild.m_hWnd, nullptr);
    EXPECT_FALSE(::IsWindow(&child));
}

// A parent that deletes a child's object while it is being destroyed (as
// a bar deletes the boxes it owns): the rest of the destruction passes the
// deleted child by.
// A child placed after a sibling follows it in the Z order GetWindow walks,
// which is the dialog's tab order, whatever the order it was made in.
TEST_F(WndTest, AChildPlacedAfterASiblingFollowsItInTheZOrder)
{
    CRecordingWnd top;
    MakeTop(top);
    CWnd a, b, c;
    ASSERT_TRUE(a.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &top, 1));
    ASSERT_TRUE(b.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &top, 2));
    ASSERT_TRUE(c.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &top, 3));
    // Walks the siblings from the first child and collects their IDs, which start as 1, 2, 3 in
    // order of creation.
    const auto order = [&top]() {
        std::vector<int> ids;
        for (CWnd* pWnd = top.GetWindow(GW_CHILD); pWnd != nullptr; pWnd = pWnd->GetWindow(GW_HWNDNEXT))
            ids.push_back(pWnd->GetDlgCtrlID());
        return ids;
    };
    const UINT nFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    // Placing c directly after a turns 1, 2, 3 into 1, 3, 2.
    c.SetWindowPos(&a, 0, 0, 0, 0, nFlags);
    EXPECT_EQ(order(), (std::vector<int>{1, 3, 2}));
    a.SetWindowPos(&b, 0, 0, 0, 0, nFlags); // after the last one
    EXPECT_EQ(order(), (std::vector<int>{3, 2, 1}));
    b.SetWindowPos(&b, 0, 0, 0, 0, nFlags); // after itself: stays
    EXPECT_EQ(order(), (std::vector<int>{3, 2, 1}));
    top.DestroyWindow();
}

TEST_F(WndTest, AChildDeletedWhileItsParentIsDestroyedIsPassedBy)
{
    // Deletes its child from inside OnDestroy, before the walk over the children goes on.
    class CDeletingParent : public CRecordingWnd
    {
    public:
        std::unique_ptr<CRecordingWnd> pChild;
        void OnDestroy() override
        {
            // The child's log pointer is set, yet no entry is expected from it: once CWnd's
            // destructor runs, the CRecordingWnd part is gone and its overrides can no longer be
            // called.
            pChild.reset();
            CRecordingWnd::OnDestroy();
        }
    };
    std::vector<std::string> log;
    CDeletingParent top;
    top.pLog = &log;
    top.name = "top";
    top.pChild = std::make_unique<CRecordingWnd>();
    top.pChild->pLog = &log;
    top.pChild->name = "child";
    MakeTop(top);
    // The address is kept because the unique_ptr is empty after destruction. It serves just to ask
    // whether a window is still known there.
    CWnd* pChild = top.pChild.get();
    ASSERT_TRUE(top.pChild->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &top, 7));
    ASSERT_TRUE(top.DestroyWindow());
    EXPECT_EQ(log, (std::vector<std::string>{"destroy:top", "ncdestroy:top"}));
    EXPECT_FALSE(::IsWindow(pChild));
}

TEST_F(WndTest, TimerFiresItsIdUntilKilled)
{
    CRecordingWnd wnd;
    MakeTop(wnd);
    EXPECT_EQ(wnd.SetTimer(7, 10), 7u);
    // Waiting for two firings shows that the timer repeats.
    ASSERT_TRUE(PumpUntil([&] { return wnd.timers.size() >= 2; }));
    EXPECT_EQ(wnd.timers[0], 7u);
    EXPECT_TRUE(wnd.KillTimer(7));
    // The first call removed the timer, so there is none left to kill.
    EXPECT_FALSE(wnd.KillTimer(7));
    const size_t n = wnd.timers.size();
    QElapsedTimer t;
    t.start();
    // Runs events for 60 ms, about six periods of the 10 ms timer, long enough for one still alive
    // to fire again.
    while (t.elapsed() < 60)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(wnd.timers.size(), n);
}

TEST_F(WndTest, TimerWithAFunctionCallsItInsteadOfTheWindow)
{
    // Static because the timer takes a plain function: a lambda converts to one only if it
    // captures nothing, so it cannot reach a local list.
    static std::vector<UINT_PTR> s_fired;
    // A static list keeps its contents if the test is repeated in the same process.
    s_fired.clear();
    CRecordingWnd wnd;
    MakeTop(wnd);
    wnd.SetTimer(3, 10, [](HWND, UINT message, UINT_PTR id, DWORD) {
        if (message == WM_TIMER)
            s_fired.push_back(id);
    });
    ASSERT_TRUE(PumpUntil([&] { return !s_fired.empty(); }));
    EXPECT_EQ(s_fired[0], 3u);
    EXPECT_TRUE(wnd.timers.empty());
    wnd.KillTimer(3);
}

TEST_F(WndTest, PaintingCoversOnlyInvalidAreasAndClientDrawingNeedsNoPaint)
{
    CRecordingWnd wnd;
    MakeTop(wnd);
    // The first paint comes from showing the window. Any that are still pending are then pumped
    // out, so that the counts below belong to the test's own invalidation.
    ASSERT_TRUE(PumpUntil([&] { return !wnd.paints.empty(); }));
    wnd.paints.clear();
    PumpPending();
    wnd.paints.clear();

    CRect rc(5, 6, 25, 16);
    wnd.InvalidateRect(&rc);
    // Paints the invalid area now, without the event loop, so one entry equal to rc is expected at
    // once.
    wnd.UpdateWindow();
    ASSERT_EQ(wnd.paints.size(), 1u);
    EXPECT_EQ(wnd.paints[0], rc);

    // A validated area is not painted.
    wnd.paints.clear();
    wnd.InvalidateRect(&rc);
    // Takes the same area off again before UpdateWindow can act on it.
    wnd.ValidateRect(&rc);
    wnd.UpdateWindow();
    PumpPending();
    EXPECT_TRUE(wnd.paints.empty());

    // Drawing outside WM_PAINT shows without one.
    {
        CClientDC dc(&wnd);
        // Fills 0,0 to 4,4 with green. Pixel 1,1 lies inside it, while 10,10 lies outside and must
        // still show the earlier paint.
        dc.FillSolidRect(0, 0, 4, 4, 0x00FF00);
    }
    PumpPending();
    EXPECT_TRUE(wnd.paints.empty());
    CClientDC dc(&wnd);
    EXPECT_EQ(dc.GetPixel(1, 1), 0x00FF00u);
    EXPECT_EQ(dc.GetPixel(10, 10), 0x0000FFu); // what the paint drew

    // A client context knows its window; a memory context has none.
    EXPECT_EQ(WindowFromDC(&dc), static_cast<HWND>(&wnd));
    // Compatible with the client context but drawing to no window, hence the null answer.
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&dc));
    EXPECT_EQ(WindowFromDC(&mem), nullptr);
    EXPECT_EQ(WindowFromDC(nullptr), nullptr);
}

// Redraw switched off by its message, as a frame does around a change of
// its layout: what is invalidated meanwhile is painted once it is back on.
TEST_F(WndTest, RedrawSwitchedOffByItsMessageHoldsInvalidAreasUntilOn)
{
    CRecordingWnd wnd;
    MakeTop(wnd);
    ASSERT_TRUE(PumpUntil([&] { return !wnd.paints.empty(); }));
    PumpPending();
    wnd.paints.clear();

    wnd.SendMessage(WM_SETREDRAW, FALSE);
    CRect rc(5, 6, 25, 16);
    wnd.InvalidateRect(&rc);
    // Even a direct request to paint must do nothing while redraw is off.
    wnd.UpdateWindow();
    PumpPending();
    EXPECT_TRUE(wnd.paints.empty());

    wnd.SendMessage(WM_SETREDRAW, TRUE);
    ASSERT_TRUE(PumpUntil([&] { return !wnd.paints.empty(); }));
    // The painted area may be larger than what was invalidated, so the test asks merely that it
    // contains the centre of rc.
    EXPECT_TRUE(CRect(wnd.paints.front()).PtInRect(rc.CenterPoint()));
}

// The background is erased where the window system uncovers the window and
// where the program asked for it; a repaint asked for without erasing (as a
// view does to move a frame over a picture it keeps) keeps the background.
TEST_F(WndTest, OnlyUncoveredAreasAndInvalidationsWithEraseAreErased)
{
    CRecordingWnd wnd;
    MakeTop(wnd);
    ASSERT_TRUE(PumpUntil([&] { return !wnd.paints.empty(); }));
    PumpPending();
    // Counts erasures since messages was last cleared.
    const auto erases = [&]() { return std::count(wnd.messages.begin(), wnd.messages.end(), WM_ERASEBKGND); };
    EXPECT_GE(erases(), 1) << "a window shown is erased";

    struct Step
    {
        const char* what;
        std::function<void()> act;
        long nErases;
    };
    // The window starts at 200x120, so growing it to 260x170 uncovers new area and must erase
    // once, though no one asked for erasing.
    const Step steps[] = {
        {"invalidated without erasing", [&] { wnd.InvalidateRect(CRect(5, 6, 25, 16), FALSE); }, 0},
        {"invalidated whole without erasing", [&] { wnd.Invalidate(FALSE); }, 0},
        {"invalidated with erasing", [&] { wnd.InvalidateRect(CRect(5, 6, 25, 16), TRUE); }, 1},
        {"grown", [&] { wnd.SetWindowPos(nullptr, 0, 0, 260, 170, SWP_NOMOVE | SWP_NOZORDER); }, 1},
    };
    for (const Step& step : steps)
    {
        wnd.messages.clear();
        wnd.paints.clear();
        step.act();
        // A paint is awaited even where no erasure is expected; otherwise a count of 0 could
        // merely mean that nothing had been painted yet.
        ASSERT_TRUE(PumpUntil([&] { return !wnd.paints.empty(); })) << step.what;
        PumpPending();
        EXPECT_EQ(erases(), step.nErases) << step.what;
    }
}

TEST_F(WndTest, KeysBecomeKeyDownAndCodePage932Characters)
{
    CRecordingWnd wnd;
    MakeTop(wnd);
    QWidget* w = wnd.GetWidget();
    // Half-width katakana is one byte, kanji two (lead byte first).
    QKeyEvent kana(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("ｱ"));
    // sendEvent delivers before it returns, so the records can be read without pumping.
    QCoreApplication::sendEvent(w, &kana);
    QKeyEvent kanji(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("漢"));
    QCoreApplication::sendEvent(w, &kanji);
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(w, &a);
    // One byte for the katakana, two for the kanji and one for "a": four bytes, in the order the
    // keys were sent.
    const CString expected = J("ｱ漢") + "a";
    std::string got;
    for (BYTE b : wnd.chars)
        got += std::to_string(b) + " ";
    ASSERT_EQ(wnd.chars.size(), static_cast<size_t>(expected.GetLength())) << got;
    for (int i = 0; i < expected.GetLength(); ++i)
        EXPECT_EQ(wnd.chars[static_cast<size_t>(i)], static_cast<BYTE>(expected[i])) << i;
    // The two presses with Key_unknown bring characters but no key-down, so just the A key is
    // recorded.
    EXPECT_EQ(wnd.keys, std::vector<UINT>{'A'});

    // A character code page 932 cannot hold is refused.
    wnd.chars.clear();
    QKeyEvent emoji(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("😀"));
    QCoreApplication::sendEvent(w, &emoji);
    EXPECT_TRUE(wnd.chars.empty());
}

TEST_F(WndTest, MouseButtonsArriveInClientCoordinatesAndCaptureIsTracked)
{
    CRecordingWnd wnd, other;
    MakeTop(wnd);
    MakeTop(other);
    // The local and the global position describe the same point, 12,34 in the client area.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(12, 34), QPointF(wnd.GetWidget()->mapToGlobal(QPoint(12, 34))),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(wnd.GetWidget(), &press);
    ASSERT_EQ(wnd.clicks.size(), 1u);
    EXPECT_EQ(wnd.clicks[0], CPoint(12, 34));

    // SetCapture returns the previous holder, and here there was none.
    EXPECT_EQ(wnd.SetCapture(), nullptr);
    EXPECT_EQ(CWnd::GetCapture(), &wnd);
    // Cleared so that a WM_CAPTURECHANGED found below must come from the handover or the release.
    other.messages.clear();
    wnd.messages.clear();
    other.SetCapture();
    // The window losing the capture is told.
    EXPECT_NE(std::find(wnd.messages.begin(), wnd.messages.end(), WM_CAPTURECHANGED), wnd.messages.end());
    ReleaseCapture();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_NE(std::find(other.messages.begin(), other.messages.end(), WM_CAPTURECHANGED), other.messages.end());
}

// A child whose parent answers its presses' activation as the test says.
class CActivatingParent : public CRecordingWnd
{
public:
    // Read anew at each press, so a test can change it between presses.
    int nAnswer = MA_ACTIVATE;
    int OnMouseActivate(CWnd*, UINT, UINT) override { return nAnswer; }
};

TEST_F(WndTest, EatingActivationDiscardsThePressAndOnlyTheCaptureReachesADisabledWindow)
{
    CActivatingParent parent;
    MakeTop(parent);
    CRecordingWnd child;
    ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 80), &parent, 7));
    // Presses at 20,20 inside the child, whatever its state, so that the row's settings alone
    // decide the outcome.
    auto press = [&child] {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(20, 20),
                          QPointF(child.GetWidget()->mapToGlobal(QPoint(20, 20))), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(child.GetWidget(), &event);
    };
    // The rows show two separate conditions. An answer ending in ANDEAT discards the press, even
    // with the capture. Otherwise an enabled child gets it, and a disabled one does so only while
    // it holds the capture.
    const struct
    {
        int nAnswer;
        bool bEnabled;
        bool bCapture;
        size_t nClicks;
    } cases[] = {
        {MA_ACTIVATE, true, false, 1},         {MA_NOACTIVATE, true, false, 1}, {MA_ACTIVATEANDEAT, true, false, 0},
        {MA_NOACTIVATEANDEAT, true, false, 0}, {MA_ACTIVATE, false, false, 0},  {MA_ACTIVATE, false, true, 1},
        {MA_NOACTIVATEANDEAT, false, true, 0},
    };
    for (const auto& c : cases)
    {
        parent.nAnswer = c.nAnswer;
        // Set on each row, so a child disabled by one row does not stay so for the next.
        child.EnableWindow(c.bEnabled ? TRUE : FALSE);
        if (c.bCapture)
            child.SetCapture();
        child.clicks.clear();
        press();
        EXPECT_EQ(child.clicks.size(), c.nClicks) << c.nAnswer << " " << c.bEnabled << " " << c.bCapture;
        // Lets go of the capture before the next row, which may expect the press not to arrive.
        ReleaseCapture();
    }
}

TEST_F(WndTest, AClippedCursorHoldsMousePositionsInsideItUntilTheCaptureGoes)
{
    CRecordingWnd wnd, other;
    MakeTop(wnd);
    MakeTop(other);
    // Returns the last click recorded, so at least one press must already have reached the window.
    auto pressAt = [&wnd](QPoint at) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(wnd.GetWidget()->mapToGlobal(at)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(wnd.GetWidget(), &press);
        return wnd.clicks.back();
    };
    // The clip is ended in two ways: first by releasing the capture, then by another window taking
    // it.
    for (const bool bTakenAway : {false, true})
    {
        wnd.SetCapture();
        CRect clip(20, 30, 60, 80);
        // ClipCursor works in screen coordinates, while the rectangle and the expected points are
        // in client coordinates.
        wnd.ClientToScreen(&clip);
        ClipCursor(&clip);
        // The right and bottom edges lie outside the clip of 20,30 to 60,80, so the furthest
        // position is 59,79. A press at 5,100 becomes 20,79, and one at 90,10 becomes 59,30.
        EXPECT_EQ(pressAt(QPoint(5, 100)), CPoint(20, 79));
        EXPECT_EQ(pressAt(QPoint(90, 10)), CPoint(59, 30));
        EXPECT_EQ(pressAt(QPoint(40, 50)), CPoint(40, 50));
        CRect left;
        if (bTakenAway)
        {
            // Clipping ends as soon as the capture moves, before anything is released.
            other.SetCapture();
            EXPECT_FALSE(GetClipCursor(&left));
        }
        ReleaseCapture();
        EXPECT_FALSE(GetClipCursor(&left));
        // The point that was held at 20,79 now arrives unchanged.
        EXPECT_EQ(pressAt(QPoint(5, 100)), CPoint(5, 100));
    }
}

TEST_F(WndTest, WindowTextAndRegisteredMessages)
{
    CRecordingWnd wnd;
    MakeTop(wnd);
    wnd.SetWindowText(J("図解テスト"));
    CString text;
    wnd.GetWindowText(text);
    EXPECT_EQ(U(text), "図解テスト");
    // A short buffer never cuts a double-byte character in two.
    char buf[4] = {};
    // Four bytes leave room for three and the terminator. The first character takes two, and the
    // next would need bytes three and four, so the copy stops at two.
    EXPECT_EQ(wnd.GetWindowText(buf, 4), 2);

    const UINT a = RegisterWindowMessage("TivaneTestMessage");
    // Registered messages start at 0xC000, above the range that programs number themselves.
    EXPECT_GE(a, 0xC000u);
    // Names are compared without regard to case, so this is the same message.
    EXPECT_EQ(RegisterWindowMessage("tivanetestmessage"), a);
    EXPECT_NE(RegisterWindowMessage("TivaneOtherMessage"), a);
}

TEST_F(WndTest, ModifierStateComesFromKeysSeenAndTogglesFromPresses)
{
    // Key state is shared by the whole program, so it is zeroed to start with Caps Lock up and
    // off.
    BYTE state[256] = {};
    SetKeyboardState(state);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
    // The press flips the toggle in the low bit and the release leaves it alone, so a full stroke
    // reads as 1.
    AfxRecordKey(VK_CAPITAL, true);
    AfxRecordKey(VK_CAPITAL, false);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
    // The second press flips the toggle back to 0 and sets the high bit, which makes the signed
    // result negative until the release.
    AfxRecordKey(VK_CAPITAL, true);
    EXPECT_LT(GetKeyState(VK_CAPITAL), 0); // down
    AfxRecordKey(VK_CAPITAL, false);
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);
}

} // namespace

} // namespace wnd_test
