/*
 * Keeps one process-wide simulated time and the timers that fire from it. Explicit advances,
 * sleeps and readings with a step go through AdvanceBy, which moves from one due timer to the next
 * and runs the callbacks on the calling thread. CTestClock has no data of its own: constructing it
 * resets and starts the shared state, destroying it stops the clock and drops the timers.
 */
#include "framework/os/TestClock.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace
{
struct Timer
{
    DWORD dwInterval = 0;
    unsigned long long due = 0;
    std::function<void()> fire;
};

struct ClockState
{
    std::mutex mutex;
    bool bRunning = false;
    // Wider than the DWORD handed out, so due times keep their order when the 32-bit tick count
    // wraps.
    unsigned long long now = 0;
    DWORD dwStep = 0;
    int nReadings = 0;
    DWORD dwSlept = 0;
    // Not reset by a new clock, so a cookie left from an earlier one cannot remove a later clock's
    // timer.
    int nNextCookie = 0;
    std::map<int, Timer> timers;
};

ClockState& State()
{
    static ClockState state;
    return state;
}

void AdvanceBy(DWORD dwMilliseconds)
{
    ClockState& s = State();
    unsigned long long end = 0;
    {
        std::lock_guard lock(s.mutex);
        end = s.now + dwMilliseconds;
    }
    // Timers fire one at a time in time order, the lock released, so that a
    // timer may set or kill timers (its own included).
    for (;;)
    {
        std::function<void()> fire;
        {
            std::lock_guard lock(s.mutex);
            auto next = s.timers.end();
            for (auto it = s.timers.begin(); it != s.timers.end(); ++it)
            {
                // The strict comparison keeps the first of equals, so timers due together fire in
                // the order of their cookies.
                if (it->second.due <= end && (next == s.timers.end() || it->second.due < next->second.due))
                    next = it;
            }
            if (next == s.timers.end())
            {
                s.now = end;
                return;
            }
            s.now = std::max(s.now, next->second.due);
            // Counts from the due time, not from the end of the advance: an interval of 10 added
            // at 0 and advanced by 35 fires at 10, 20 and 30 and is next due at 40. An interval of
            // 0 counts as 1, or this loop would never end.
            next->second.due += std::max<DWORD>(next->second.dwInterval, 1);
            // A copy, because the callback may remove its own timer and so destroy the stored
            // function while it runs.
            fire = next->second.fire;
        }
        if (fire)
            fire();
    }
}
} // namespace

CTestClock::CTestClock(DWORD dwStart, DWORD dwStepPerReading)
{
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    s.bRunning = true;
    s.now = dwStart;
    s.dwStep = dwStepPerReading;
    s.nReadings = 0;
    s.dwSlept = 0;
    s.timers.clear();
}

CTestClock::~CTestClock()
{
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    s.bRunning = false;
    s.timers.clear();
}

DWORD CTestClock::Now() const
{
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    return static_cast<DWORD>(s.now);
}

void CTestClock::Advance(DWORD dwMilliseconds)
{
    AdvanceBy(dwMilliseconds);
}

void CTestClock::SetStepPerReading(DWORD dwStep)
{
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    s.dwStep = dwStep;
}

int CTestClock::GetReadings() const
{
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    return s.nReadings;
}

DWORD CTestClock::GetSleptTime() const
{
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    return s.dwSlept;
}

bool IsTestClockRunning()
{
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    return s.bRunning;
}

DWORD ReadTestClock()
{
    ClockState& s = State();
    DWORD dwNow = 0;
    DWORD dwStep = 0;
    {
        std::lock_guard lock(s.mutex);
        ++s.nReadings;
        dwNow = static_cast<DWORD>(s.now);
        dwStep = s.dwStep;
    }
    // The caller gets the time from before the step: starting at 100 with step 5, readings give
    // 100, then 105. Timers can fire inside a reading.
    if (dwStep != 0)
        AdvanceBy(dwStep);
    return dwNow;
}

void SleepOnTestClock(DWORD dwMilliseconds)
{
    {
        ClockState& s = State();
        std::lock_guard lock(s.mutex);
        s.dwSlept += dwMilliseconds;
    }
    AdvanceBy(dwMilliseconds);
}

int AddTestClockTimer(DWORD dwInterval, std::function<void()> fire)
{
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.bRunning)
        return 0;
    const int nCookie = ++s.nNextCookie;
    s.timers[nCookie] = Timer{dwInterval, s.now + std::max<DWORD>(dwInterval, 1), std::move(fire)};
    return nCookie;
}

void RemoveTestClockTimer(int nCookie)
{
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    s.timers.erase(nCookie);
}
