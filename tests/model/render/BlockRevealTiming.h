// Test helper: the block reveal times its first run and scales later runs to
// their duration. Timed on a clock this slow, one copy of each block fills
// any duration, so a test's reveals copy each block once, whatever ran before.
#pragma once

#include "foundation/animation/PictureEffects.h"
#include "foundation/image/BitmapDC.h"
#include "framework/os/TestClock.h"

inline void TimeBlockRevealToOneCopy()
{
    ResetMosaicTiming();
    CTestClock slow(0, 1000000);
    CBitmapDC scratch(nullptr, 16, 16, RGB(255, 255, 255));
    CBitmapDC picture(nullptr, 16, 16, RGB(255, 255, 255));
    PlayMosaicEffect(&scratch, 700, &picture, CRect(0, 0, 16, 16));
}
