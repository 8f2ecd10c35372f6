// What the effect engines and the page transitions share: timing a kind of
// frame work on the tick count, the copy-speed probe, and showing a frame.
#pragma once

#include "framework/core/Types.h"
#include "framework/os/TickCount.h"

#include <algorithm>
#include <utility>

class CDC;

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

// Passes per second of the machine-speed probe over a w x h area at the
// DC's corner (three combining copies into a white picture, then one back
// to the DC), timed over at least 200 ms; 0 for an empty area.
int TimeCopyRate(CDC* pDC, int w, int h);
// The probe's verdict on an off-screen picture: 1 when a 649 x 90 copy
// costs at most three times a 649 x 29 one (frames go through a DIB), else
// 0. Nothing is shown or stored.
int ProbeMachineType();

namespace animation_detail
{

// Puts what was drawn into windows on the screen and tells a test's
// observer; no message is handled.
void ShowEngineFrame(int x, int y);
} // namespace animation_detail
