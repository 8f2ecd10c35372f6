#include "framework/os/TickCount.h"

#include "framework/os/TestClock.h"

#include <ctime>

DWORD GetTickCount()
{
    if (IsTestClockRunning())
        return ReadTestClock();
    // The boot clock keeps counting through suspend, as the platform's did.
    timespec ts{};
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0)
        clock_gettime(CLOCK_MONOTONIC, &ts);
    const unsigned long long ms =
        static_cast<unsigned long long>(ts.tv_sec) * 1000ULL + static_cast<unsigned long long>(ts.tv_nsec) / 1000000ULL;
    return static_cast<DWORD>(ms);
}
