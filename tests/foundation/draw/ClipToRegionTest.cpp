#include "foundation/draw/ClipToRegion.h"
#include "foundation/image/BitmapDC.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace clip_to_region_test
{

TEST(ClipToRegionTest, IntersectsTheExistingClip)
{
    CBitmapDC bdc(nullptr, 20, 20, RGB(255, 255, 255));
    bdc.IntersectClipRect(0, 0, 10, 10);
    CRgn rgn;
    rgn.CreateRectRgn(5, 5, 15, 15);
    EXPECT_TRUE(ClipToRegion(&bdc, &rgn));
    CRect box;
    EXPECT_EQ(bdc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(5, 5, 10, 10));
    EXPECT_FALSE(ClipToRegion(&bdc, nullptr));
    EXPECT_FALSE(ClipToRegion(nullptr, &rgn));
}

} // namespace clip_to_region_test
