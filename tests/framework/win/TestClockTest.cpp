// The test clock: the tick count, Sleep and the window timers run on it
// while it lives, and on real time again after.
#include "framework/os/TestClock.h"
#include "framework/os/Sleep.h"
#include "framework/os/TickCount.h"
#include "framework/win/Wnd.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <vector>

// This file's own names, apart from those of the files built with it.
namespace test_clock_test
{

namespace
{

class CTimerWnd : public CWnd
{
public:
    std::vector<std::pair<UINT_PTR, DWORD>> fired;
    void OnTimer(UINT_PTR nIDEvent) override { fired.emplace_back(nIDEvent, GetTickCount()); }
};

class TestClock : public ::testing::Test
{
protected:
    void SetUp() override { EnsureQtApp(); }
    void MakeWindow(CTimerWnd& wnd)
    {
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "clock", WS_OVERLAPPED, CRect(0, 0, 50, 50), nullptr, 0));
    }
};

TEST_F(TestClock, TheTickCountAndSleepMoveOnlyWithTheClock)
{
    {
        CTestClock clock(1000);
        EXPECT_TRUE(IsTestClockRunning());
        EXPECT_EQ(GetTickCount(), 1000u);
        EXPECT_EQ(GetTickCount(), 1000u);
        clock.Advance(250);
        EXPECT_EQ(GetTickCount(), 1250u);
        // Sleep takes no real time and moves the clock.
        Sleep(60000);
        EXPECT_EQ(GetTickCount(), 61250u);
        EXPECT_EQ(clock.GetSleptTime(), 60000u);
        // A step per reading, for loops that wait on the clock.
        clock.SetStepPerReading(7);
        const DWORD a = GetTickCount();
        const DWORD b = GetTickCount();
        EXPECT_EQ(b - a, 7u);
        EXPECT_EQ(clock.GetReadings(), 6);
    }
    EXPECT_FALSE(IsTestClockRunning());
}

TEST_F(TestClock, TimersFireWhenTheClockPassesTheirTimesInOrder)
{
    CTimerWnd wnd;
    MakeWindow(wnd);
    CTestClock clock(0);
    wnd.SetTimer(1, 100);
    wnd.SetTimer(2, 250);
    clock.Advance(99);
    EXPECT_TRUE(wnd.fired.empty());
    clock.Advance(501);
    const std::vector<std::pair<UINT_PTR, DWORD>> expected{{1, 100}, {1, 200}, {2, 250}, {1, 300},
                                                           {1, 400}, {2, 500}, {1, 500}, {1, 600}};
    ASSERT_EQ(wnd.fired.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(wnd.fired[i].second, expected[i].second) << i;
        if (wnd.fired[i].second != 500)
        {
            EXPECT_EQ(wnd.fired[i].first, expected[i].first) << i;
        }
    }
    // A killed timer is silent at once; Sleep fires the rest.
    wnd.fired.clear();
    wnd.KillTimer(1);
    Sleep(260);
    ASSERT_EQ(wnd.fired.size(), 1u);
    EXPECT_EQ(wnd.fired[0], (std::pair<UINT_PTR, DWORD>{2, 750}));
    wnd.KillTimer(2);
    wnd.DestroyWindow();
}

} // namespace

} // namespace test_clock_test
