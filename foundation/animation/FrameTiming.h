// What the effect engines share: timing a kind of frame work on the tick
// count, and showing a frame.
#pragma once

#include "framework/core/Types.h"
#include "framework/os/TickCount.h"

#include <algorithm>
#include <utility>

namespace animation_detail
{
// Repeats the pass until at least dwLimit ms have passed; gives the passes
// and the milliseconds they took. A clock that stands still (a test's) must
// not hold the caller for ever: the count only needs the rate.
template <class Pass> std::pair<int, int> TimePasses(DWORD dwLimit, Pass pass)
{
    constexpr int kMostPasses = 10000;
    const DWORD dwStart = GetTickCount();
    int nPasses = 0;
    DWORD dwElapsed = 0;
    do
    {
        pass();
        ++nPasses;
        dwElapsed = GetTickCount() - dwStart;
    } while (dwElapsed < dwLimit && nPasses < kMostPasses);
    return {nPasses, static_cast<int>(std::min<DWORD>(dwElapsed, 0x7FFFFFFF))};
}

// Puts what was drawn into windows on the screen and tells a test's
// observer; no message is handled.
void ShowEngineFrame(int x, int y);
} // namespace animation_detail
