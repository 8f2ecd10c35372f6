/*
 * Blocks the calling thread in real time, unless a test clock runs and is moved on instead.
 */
#include "framework/os/Sleep.h"

#include "framework/os/TestClock.h"

#include <chrono>
#include <thread>

void Sleep(DWORD dwMilliseconds)
{
    if (IsTestClockRunning())
    {
        SleepOnTestClock(dwMilliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}
