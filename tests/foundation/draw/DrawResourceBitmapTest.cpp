#include "foundation/draw/DrawingUtil.h"

#include "tests/support/GdiTestSupport.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace draw_resource_bitmap_test
{

TEST(DrawResourceBitmap, TilesFromTheRectanglesCorner)
{
    // Tile 2053 (pattern 13): white pixels at (2, 2) and (6, 6) only.
    RasterFixture fx(40, 40, RGB(0, 200, 0));
    fx.dc.SetTextColor(RGB(0, 0, 0));
    fx.dc.SetBkColor(RGB(255, 255, 255));
    DrawResourceBitmap(&fx.dc, RECT{5, 3, 21, 19}, 2053);
    EXPECT_EQ(fx.At(5 + 2, 3 + 2), RGB(255, 255, 255));
    EXPECT_EQ(fx.At(5 + 6, 3 + 6), RGB(255, 255, 255));
    EXPECT_EQ(fx.At(5 + 10, 3 + 10), RGB(255, 255, 255));
    EXPECT_EQ(fx.At(5, 3), RGB(0, 0, 0));
    EXPECT_EQ(fx.At(4, 3), RGB(0, 200, 0));
    EXPECT_EQ(fx.At(21, 19), RGB(0, 200, 0));
    EXPECT_EQ(fx.Count(RGB(255, 255, 255), 40, 40), 8);
}

} // namespace draw_resource_bitmap_test
