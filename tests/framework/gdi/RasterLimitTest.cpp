// Shapes far larger than the device (as a damaged or hostile metafile can
// ask for) must cost only what can be seen, and still paint it exactly.
#include "tests/support/GdiTestSupport.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace raster_limit_test
{

TEST(RasterLimitTest, HugeShapesPaintOnlyTheVisiblePart)
{
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    RasterFixture f(16, 16);
    CBrush fill(blue);
    f.dc.SelectObject(&fill);

    // A rectangle a billion units wide whose left edge lies inside the bitmap.
    CPen hairline(PS_SOLID, 1, red);
    f.dc.SelectObject(&hairline);
    f.dc.Rectangle(4, -1000000000, 1000000000, 1000000000);
    EXPECT_EQ(f.At(4, 8), red);
    EXPECT_EQ(f.At(5, 8), blue);
    EXPECT_EQ(f.At(3, 8), RGB(255, 255, 255));

    // A pen wider than the bitmap many million times over covers it all.
    CPen wide(PS_SOLID, 100000000, red);
    f.dc.SelectObject(&wide);
    f.dc.Rectangle(-10000000, -10000000, 10000000, 10000000);
    EXPECT_EQ(f.Count(red, 16, 16), 16 * 16);

    // An ellipse a billion units across: its inside fills the bitmap.
    f.dc.SelectObject(&hairline);
    f.dc.Ellipse(-500000000, -500000000, 500000000, 500000000);
    EXPECT_EQ(f.Count(blue, 16, 16), 16 * 16);

    // Round rectangles and polygons go through the same limit.
    f.dc.SelectStockObject(NULL_PEN);
    f.dc.FillSolidRect(0, 0, 16, 16, red);
    f.dc.RoundRect(-800000000, -800000000, 800000000, 800000000, 400000000, 400000000);
    EXPECT_EQ(f.Count(blue, 16, 16), 16 * 16);
    CBrush white(RGB(255, 255, 255));
    f.dc.SelectObject(&white);
    const POINT triangle[] = {{-900000000, 900000000}, {900000000, 900000000}, {0, -900000000}};
    f.dc.Polygon(triangle, 3);
    EXPECT_EQ(f.Count(RGB(255, 255, 255), 16, 16), 16 * 16);
}

} // namespace raster_limit_test
