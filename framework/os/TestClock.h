// A clock that tests move by hand, so that code timing itself with the tick
// count (animations, speed calibrations, slide timings) runs the same on
// every machine. While one runs, GetTickCount answers its time, Sleep moves
// it on instead of waiting, and the window layer's timers fire from it
// instead of from real time: when the test moves it, each timer that fell
// due fires, once per elapsed interval, in time order. Each reading of the
// tick count can also move it by a fixed step, for code that waits for a
// time to pass by reading the clock in a loop.
//
// One clock at a time, made and ended on the test's thread.
#pragma once

#include "framework/core/Types.h"

#include <functional>

class CTestClock
{
public:
    explicit CTestClock(DWORD dwStart = 0, DWORD dwStepPerReading = 0);
    ~CTestClock();
    CTestClock(const CTestClock&) = delete;
    CTestClock& operator=(const CTestClock&) = delete;

    DWORD Now() const;
    // Moves the time on, firing the timers that fall due on the way.
    void Advance(DWORD dwMilliseconds);
    void SetStepPerReading(DWORD dwStep);
    // How often the tick count was read since the clock started.
    int GetReadings() const;
    // The milliseconds Sleep was asked for in all.
    DWORD GetSleptTime() const;
};

// Whether a test clock runs now.
bool IsTestClockRunning();
// The tick count of the running clock (counting one reading); only while
// one runs.
DWORD ReadTestClock();
// Sleep on the running clock: the time moves on, timers fire.
void SleepOnTestClock(DWORD dwMilliseconds);
// A timer on the running clock that calls fire every interval; 0 when no
// clock runs. Removing an unknown cookie does nothing.
int AddTestClockTimer(DWORD dwInterval, std::function<void()> fire);
void RemoveTestClockTimer(int nCookie);
