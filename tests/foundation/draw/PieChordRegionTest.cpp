#include "foundation/draw/PieChordRegion.h"

#include "tests/support/DrawingTestSupport.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace pie_chord_region_test
{

TEST(PieChordRegion, EqualRadialPointsGiveTheWholeEllipse)
{
    CRgn pie, ellipse;
    ASSERT_TRUE(CreatePieRegion(pie, 0, 0, 40, 30, 10, 10, 10, 10));
    ellipse.CreateEllipticRgn(0, 0, 41, 31);
    EXPECT_TRUE(pie.EqualRgn(&ellipse));
}

TEST(PieChordRegion, QuarterTowardTheTopRight)
{
    const RECT rc{0, 0, 100, 100};
    POINT poly[8];
    int n = BuildArcPolygon(rc, 100, 50, 50, 0, poly, true);
    EXPECT_EQ(std::vector<POINT>(poly, poly + n), (std::vector<POINT>{{100, 50}, {100, 0}, {50, 0}, {50, 50}}));

    CRgn pie;
    ASSERT_TRUE(CreatePieRegion(pie, 0, 0, 100, 100, 100, 50, 50, 0));
    CRect box;
    pie.GetRgnBox(&box);
    EXPECT_EQ(box, (RECT{50, 0, 100, 50})); // the cut's right edge is open
    EXPECT_TRUE(pie.PtInRegion(80, 20));
    EXPECT_FALSE(pie.PtInRegion(20, 20));
    EXPECT_FALSE(pie.PtInRegion(80, 80));
    EXPECT_FALSE(pie.PtInRegion(98, 2)); // outside the ellipse

    // The chord is cut along the line between the points.
    n = BuildArcPolygon(rc, 100, 50, 50, 0, poly, false);
    EXPECT_EQ(std::vector<POINT>(poly, poly + n),
              (std::vector<POINT>{{100, 50}, {100, 0}, {50, 0}, {50, 0}, {100, 50}}));
    CRgn chord;
    ASSERT_TRUE(CreateChordRegion(chord, 0, 0, 100, 100, 100, 50, 50, 0));
    EXPECT_TRUE(chord.PtInRegion(85, 15));
    EXPECT_FALSE(chord.PtInRegion(65, 35)); // inside the pie, below the cut
    EXPECT_TRUE(pie.PtInRegion(65, 35));
}

TEST(PieChordRegion, EndBeforeStartOnOneEdgeGoesAllTheWayRound)
{
    // Both rays meet the right edge with the end below the start, so the
    // border is followed through all four corners.
    POINT poly[8];
    const int n = BuildArcPolygon(RECT{0, 0, 100, 100}, 100, 40, 100, 60, poly, true);
    EXPECT_EQ(std::vector<POINT>(poly, poly + n),
              (std::vector<POINT>{{100, 41}, {100, 0}, {0, 0}, {0, 100}, {100, 100}, {100, 59}, {50, 50}}));
    // (The edge points are truncated toward the centre line.)
}

TEST(PieChordRegion, EmptyRectangleStillGivesOnePixel)
{
    CRgn pie;
    ASSERT_TRUE(CreatePieRegion(pie, 5, 5, 5, 5, 9, 9, 9, 9));
    CRect box;
    pie.GetRgnBox(&box);
    EXPECT_EQ(box, (RECT{5, 5, 6, 6}));
}

} // namespace pie_chord_region_test
