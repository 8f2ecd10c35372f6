/*
 * Checks that the sleeping pump handles no more than one posted message per call, and that mouse
 * capture is reported only when a scroll bar holds it. Real windows receive the messages, so the
 * Qt application must exist first.
 */
#include "foundation/window/MessagePump.h"
#include "framework/win/ScrollBar.h"
#include "framework/win/Wnd.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <vector>

// This file's own names, apart from those of the files built with it.
namespace message_pump_test
{

namespace
{

class CCounter : public CWnd
{
public:
    std::vector<UINT> seen;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Records only the posted test messages; system messages from creating the window would
        // make the expected lists unpredictable.
        if (message >= WM_APP)
            seen.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(MessagePumpTest, HandlesAtMostOneWaitingMessagePerCall)
{
    EnsureQtApp();
    // Empties the queue first, since a leftover message would use up the single one a call may
    // handle.
    PumpPending();
    CCounter wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "pump", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    // Nothing waiting: it only sleeps.
    SleepAndPumpMessage(1);
    EXPECT_TRUE(wnd.seen.empty());
    wnd.PostMessage(WM_APP + 1);
    wnd.PostMessage(WM_APP + 2);
    wnd.PostMessage(WM_APP + 3);
    SleepAndPumpMessage(0);
    EXPECT_EQ(wnd.seen, std::vector<UINT>{WM_APP + 1});
    SleepAndPumpMessage(0);
    EXPECT_EQ(wnd.seen, (std::vector<UINT>{WM_APP + 1, WM_APP + 2}));
    // Drains the rest, which shows that the third message was waiting and not lost.
    PumpPending();
    EXPECT_EQ(wnd.seen, (std::vector<UINT>{WM_APP + 1, WM_APP + 2, WM_APP + 3}));
}

TEST(MessagePumpTest, ScrollBarCaptureIsTold)
{
    EnsureQtApp();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0));
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(SBS_VERT | WS_VISIBLE, CRect(80, 0, 96, 100), &parent, 5));
    EXPECT_FALSE(IsScrollBarCaptured());
    // Capture held by an ordinary window must not count.
    parent.SetCapture();
    EXPECT_FALSE(IsScrollBarCaptured());
    bar.SetCapture();
    EXPECT_TRUE(IsScrollBarCaptured());
    ReleaseCapture();
    EXPECT_FALSE(IsScrollBarCaptured());
}

} // namespace

} // namespace message_pump_test
