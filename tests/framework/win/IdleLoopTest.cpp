// The application loop's idle work and the pointer position handlers see:
// idle work runs once the queue has run dry after input or a posted
// message or a timer's tick, stops when OnIdle wants no more, and is not
// started again by paints or pointer moves that do not move; a handler
// sees the pointer where the event it handles put it.
#include "framework/win/ControlBar.h"
#include "framework/win/Cursor.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/Messages.h"
#include "framework/win/WinApp.h"
#include "framework/win/Wnd.h"
#include "tests/support/MouseInput.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace idle_loop_test
{

namespace
{

// Wants two more calls after the first of each round.
class CCountingApp : public CWinApp
{
public:
    CCountingApp() : CWinApp("idle test") {}
    std::vector<LONG> counts;
    BOOL OnIdle(LONG lCount) override
    {
        counts.push_back(lCount);
        CWinApp::OnIdle(lCount);
        return lCount < 2;
    }
};

// A bar that counts the updates it is given.
class CCountingBar : public CControlBar
{
public:
    int nUpdates = 0;
    BOOL Create(CWnd* pParent, UINT nID)
    {
        m_dwStyle = CBRS_TOP;
        return CWnd::CreateEx(0, nullptr, "bar", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pParent, nID);
    }
    CSize CalcFixedLayout(BOOL, BOOL) override { return CSize(32767, 20); }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override { ++nUpdates; }
};

// Records where its handlers are told the pointer is.
class CPointerWnd : public CWnd
{
public:
    struct Seen
    {
        CPoint cursor;
        CPoint messagePos;
        CPoint messagePt;
    };
    std::vector<Seen> seen;
    UINT nTimerTicks = 0;

    void Note()
    {
        POINT pt{};
        ::GetCursorPos(&pt);
        const DWORD dwPos = ::GetMessagePos();
        const MSG* pMsg = GetCurrentMessage();
        seen.push_back({CPoint(pt), CPoint(static_cast<SHORT>(LOWORD(dwPos)), static_cast<SHORT>(HIWORD(dwPos))),
                        CPoint(pMsg->pt)});
    }
    void OnLButtonDown(UINT, CPoint) override { Note(); }
    // Ticks once: what the tick changes must show in the bars.
    void OnTimer(UINT_PTR nID) override
    {
        ++nTimerTicks;
        KillTimer(nID);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER + 1)
        {
            Note();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Runs the loop (blocking as the application's loop does, so idle work can
// run) for ms milliseconds.
void RunLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the application's loop with the test's steps inside it.
void RunApp(CWinApp& app, const std::function<void()>& steps)
{
    QTimer::singleShot(0, [&steps]() {
        steps();
        ::PostQuitMessage(0);
    });
    app.Run();
}

class IdleLoopTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        EnsureQtApp();
        pFrame = new CFrameWnd;
        ASSERT_TRUE(pFrame->Create(nullptr, "idle", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 40, 200, 200), pFrame, 1));
        ASSERT_TRUE(bar.Create(pFrame, 0xE880));
        pFrame->RecalcLayout();
        app.m_pMainWnd = pFrame;
        PumpPending();
    }
    void TearDown() override
    {
        app.m_pMainWnd = nullptr;
        if (::IsWindow(pFrame))
            pFrame->DestroyWindow();
        PumpPending();
    }
    QWidget* W() const { return wnd.GetWidget(); }

    CCountingApp app;
    CFrameWnd* pFrame = nullptr; // deletes itself with its window
    CPointerWnd wnd;
    CCountingBar bar;
};

TEST_F(IdleLoopTest, IdleWorkRunsOnceAfterInputAPostedMessageOrATickAndNotForPaints)
{
    const std::vector<LONG> round{0, 1, 2};
    struct Step
    {
        const char* what;
        std::function<void(IdleLoopTest&)> act;
        bool bRestarts;
    };
    const Step steps[] = {
        {"nothing happens", [](IdleLoopTest&) {}, false},
        {"the window's own timer ticks", [](IdleLoopTest& t) { t.wnd.SetTimer(5, 5); }, true},
        {"the window paints",
         [](IdleLoopTest& t) {
             t.wnd.Invalidate();
             t.wnd.UpdateWindow();
             t.W()->update();
         },
         false},
        {"a message is posted", [](IdleLoopTest& t) { t.wnd.PostMessage(WM_USER + 2); }, true},
        {"the pointer moves", [](IdleLoopTest& t) { MouseMove(t.W(), QPoint(20, 30)); }, true},
        {"a move to where the pointer is", [](IdleLoopTest& t) { MouseMove(t.W(), QPoint(20, 30)); }, false},
        {"a click", [](IdleLoopTest& t) { MouseClick(t.W(), QPoint(20, 30)); }, true},
        {"a key",
         [](IdleLoopTest& t) {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
             QCoreApplication::sendEvent(t.W(), &press);
         },
         true},
    };
    RunApp(app, [&]() {
        RunLoopFor(60);
        EXPECT_EQ(app.counts, round) << "at start";
        for (const Step& step : steps)
        {
            app.counts.clear();
            step.act(*this);
            RunLoopFor(60);
            EXPECT_EQ(app.counts, step.bRestarts ? round : std::vector<LONG>{}) << step.what;
        }
        EXPECT_EQ(wnd.nTimerTicks, 1u);
    });
}

TEST_F(IdleLoopTest, BarsAreUpdatedOnceAfterInputAndOtherwiseLeftAlone)
{
    RunApp(app, [&]() {
        RunLoopFor(60);
        EXPECT_GE(bar.nUpdates, 1);
        bar.nUpdates = 0;
        RunLoopFor(100);
        EXPECT_EQ(bar.nUpdates, 0);
        MouseClick(W(), QPoint(10, 10));
        RunLoopFor(60);
        EXPECT_EQ(bar.nUpdates, 1);
    });
}

TEST_F(IdleLoopTest, AHandlerSeesThePointerWhereItsEventPutIt)
{
    // The window system's pointer stands elsewhere: what counts is the event.
    QCursor::setPos(2900, 2900);
    PumpPending();
    const QPoint at(31, 47);
    const QPoint global = W()->mapToGlobal(at);
    MousePress(W(), at);
    MouseRelease(W(), at);
    ASSERT_EQ(wnd.seen.size(), 1u);
    const CPoint expected(global.x(), global.y());
    EXPECT_EQ(wnd.seen[0].cursor, expected);
    EXPECT_EQ(wnd.seen[0].messagePos, expected);
    EXPECT_EQ(wnd.seen[0].messagePt, expected);

    // A message handled later, with no pointer event of its own, sees the
    // last place an event put the pointer.
    MouseMove(W(), QPoint(60, 70));
    wnd.PostMessage(WM_USER + 1);
    PumpPending();
    ASSERT_EQ(wnd.seen.size(), 2u);
    const QPoint moved = W()->mapToGlobal(QPoint(60, 70));
    EXPECT_EQ(wnd.seen[1].cursor, CPoint(moved.x(), moved.y()));
    EXPECT_EQ(wnd.seen[1].messagePt, CPoint(moved.x(), moved.y()));

    // The program's own warp moves it too.
    ::SetCursorPos(moved.x() + 5, moved.y() + 6);
    POINT pt{};
    ::GetCursorPos(&pt);
    EXPECT_EQ(CPoint(pt), CPoint(moved.x() + 5, moved.y() + 6));
}

} // namespace

} // namespace idle_loop_test
