/*
 * Checks regions as sets of pixels, both through CRgn handles and directly on the CRegionData
 * beneath them. Tests build regions from rectangles, ellipses, polygons or spans, combine or move
 * them, then compare area, bounding box, type and single points. Right and bottom edges are
 * exclusive throughout. A region's form depends only on the pixels it covers, which is what lets
 * equality and type be compared directly.
 */
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/RegionData.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace region_test
{

namespace
{
// Adds up the rectangles' pixels, which is the true area only because a region's rectangles do not
// overlap.
int Area(const CRegionData& r)
{
    int n = 0;
    for (const RECT& rc : r.Rects())
        n += (rc.right - rc.left) * (rc.bottom - rc.top);
    return n;
}
} // namespace

TEST(RegionTest, CombineModes)
{
    CRgn a, b, r;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 15, 15);
    r.CreateRectRgn(0, 0, 0, 0);
    // Two 10 x 10 squares share 5 x 5 = 25 pixels: the union is 100 + 100 - 25 = 175, xor 200 - 50
    // = 150 and the difference 100 - 25 = 75. The difference keeps the full box because it loses
    // only a corner.
    struct Case
    {
        const char* name;
        int mode;
        int type;
        int area;
        CRect box;
    } cases[] = {{"and", RGN_AND, SIMPLEREGION, 25, CRect(5, 5, 10, 10)},
                 {"or", RGN_OR, COMPLEXREGION, 175, CRect(0, 0, 15, 15)},
                 {"xor", RGN_XOR, COMPLEXREGION, 150, CRect(0, 0, 15, 15)},
                 {"diff", RGN_DIFF, COMPLEXREGION, 75, CRect(0, 0, 10, 10)},
                 {"copy", RGN_COPY, SIMPLEREGION, 100, CRect(0, 0, 10, 10)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.CombineRgn(&a, &b, c.mode), c.type);
        EXPECT_EQ(Area(r.Data()), c.area);
        CRect box;
        EXPECT_EQ(r.GetRgnBox(&box), c.type);
        EXPECT_EQ(box, c.box);
    }
    // Disjoint intersection is empty.
    CRgn far;
    far.CreateRectRgn(20, 20, 30, 30);
    EXPECT_EQ(r.CombineRgn(&a, &far, RGN_AND), NULLREGION);
    EXPECT_EQ(r.CombineRgn(&a, nullptr, RGN_OR), ERROR);
}

TEST(RegionTest, PointsAndRectanglesInRegions)
{
    CRgn rgn;
    rgn.CreateEllipticRgn(0, 0, 20, 10);
    EXPECT_TRUE(rgn.PtInRegion(10, 5));
    EXPECT_FALSE(rgn.PtInRegion(0, 0));
    EXPECT_FALSE(rgn.PtInRegion(20, 5));
    EXPECT_TRUE(rgn.PtInRegion(0, 5));
    EXPECT_TRUE(rgn.PtInRegion(19, 5));
    // The corner rectangle lies in the ellipse's bounding box but misses its pixels, while the
    // edge one reaches only columns 18 and 19, which is enough to count.
    CRect in(8, 4, 12, 6), corner(0, 0, 2, 2), edge(18, 0, 30, 10);
    EXPECT_TRUE(rgn.RectInRegion(&in));
    EXPECT_FALSE(rgn.RectInRegion(&corner));
    EXPECT_TRUE(rgn.RectInRegion(&edge));
    CRect box;
    rgn.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 20, 10));
    rgn.OffsetRgn(100, 50);
    EXPECT_TRUE(rgn.PtInRegion(110, 55));
    EXPECT_FALSE(rgn.PtInRegion(10, 5));
}

TEST(RegionTest, EqualityIgnoresHowARegionWasBuilt)
{
    CRgn a, b, c, u;
    a.CreateRectRgn(0, 0, 10, 5);
    b.CreateRectRgn(0, 5, 10, 10);
    c.CreateRectRgn(0, 0, 10, 10);
    u.CreateRectRgn(0, 0, 0, 0);
    u.CombineRgn(&a, &b, RGN_OR);
    EXPECT_TRUE(u.EqualRgn(&c));
    EXPECT_EQ(u.Data().Type(), SIMPLEREGION);
    CRgn tri;
    POINT sq[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    tri.CreatePolygonRgn(sq, 4, ALTERNATE);
    EXPECT_TRUE(tri.EqualRgn(&c));
    u.OffsetRgn(1, 0);
    EXPECT_FALSE(u.EqualRgn(&c));
}

TEST(RegionTest, PolygonFillModes)
{
    // Two overlapping squares in one polygon list: the overlap is a hole
    // only under the alternate rule.
    POINT pts[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {15, 5}, {15, 15}, {5, 15}};
    INT counts[] = {4, 4};
    CRgn alt, wind;
    alt.CreatePolyPolygonRgn(pts, counts, 2, ALTERNATE);
    wind.CreatePolyPolygonRgn(pts, counts, 2, WINDING);
    EXPECT_FALSE(alt.PtInRegion(7, 7));
    EXPECT_TRUE(wind.PtInRegion(7, 7));
    // Both squares run the same way round, so the overlap winds twice and stays filled under
    // WINDING: 175 pixels. ALTERNATE drops its 25, leaving 150.
    EXPECT_EQ(Area(alt.Data()), 150);
    EXPECT_EQ(Area(wind.Data()), 175);
}

TEST(RegionTest, RoundRectangleRegionCutsCorners)
{
    CRgn rgn;
    // The last two arguments are the corner ellipse's full width and height, so the radius is 5
    // and the straight top edge starts at x = 5.
    rgn.CreateRoundRectRgn(0, 0, 20, 20, 10, 10);
    EXPECT_FALSE(rgn.PtInRegion(0, 0));
    EXPECT_TRUE(rgn.PtInRegion(5, 0));
    EXPECT_TRUE(rgn.PtInRegion(0, 10));
    EXPECT_FALSE(rgn.PtInRegion(19, 19));
    EXPECT_TRUE(rgn.PtInRegion(15, 19));
}

TEST(RegionTest, BoundaryIsTheOnePixelOutline)
{
    CRegionData r = CRegionData::FromRect(0, 0, 4, 3);
    CRegionData b = r.Boundary();
    // Only the inner 2 x 1 pixels have neighbours on every side, so 12 - 2 = 10 remain.
    EXPECT_EQ(Area(b), 4 * 3 - 2);
    EXPECT_FALSE(b.Contains(1, 1));
    EXPECT_TRUE(b.Contains(3, 2));
    CRegionData thin = CRegionData::FromRect(0, 0, 5, 1);
    EXPECT_EQ(thin.Boundary(), thin);
}

TEST(RegionTest, SpansAndRectanglesNormalise)
{
    // A span is row, start, end. Row 0 comes out of order and in two pieces, 0-3 and 2-5, which
    // must merge into 0-5.
    CRegionData a = CRegionData::FromSpans({{1, 0, 3}, {0, 0, 3}, {0, 2, 5}, {2, 0, 5}});
    CRegionData b = CRegionData::FromRects({RECT{0, 0, 5, 1}, RECT{0, 1, 3, 2}, RECT{0, 2, 5, 3}});
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.Bands().size(), 3u);
    CRegionData c = CRegionData::FromRects({RECT{0, 0, 5, 5}, RECT{5, 0, 10, 5}});
    EXPECT_EQ(c, CRegionData::FromRect(0, 0, 10, 5));
}

} // namespace region_test
