#include "foundation/draw/ShapePoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace
{
constexpr double kPi = std::numbers::pi;

std::vector<POINT> Ellipse(double angle, double length, int height10, double cx, double cy)
{
    const int n = MakeRotatedEllipsePoints(nullptr, 0, angle, length, height10, cx, cy, 100);
    std::vector<POINT> pts(n);
    EXPECT_EQ(MakeRotatedEllipsePoints(pts.data(), n, angle, length, height10, cx, cy, 100), n);
    return pts;
}

void ExpectNear(POINT actual, POINT expected, int tolerance = 1)
{
    EXPECT_LE(std::abs(actual.x - expected.x), tolerance) << actual.x << " vs " << expected.x;
    EXPECT_LE(std::abs(actual.y - expected.y), tolerance) << actual.y << " vs " << expected.y;
}

TEST(ShapePointsTest, EllipseStartsAtTheBottomAndRunsLeftTopRight)
{
    // A horizontal segment of 200 and a height of 100 about (300, 200).
    const std::vector<POINT> pts = Ellipse(kPi / 2, 200, 1000, 300, 200);
    ASSERT_EQ(pts.size(), 100u); // the larger semi-axis in units
    ExpectNear(pts[0], {300, 250});
    ExpectNear(pts[25], {200, 200});
    ExpectNear(pts[50], {300, 150});
    ExpectNear(pts[75], {400, 200});
    for (int i = 1; i < 25; ++i)
    {
        EXPECT_LT(pts[i].x, 300) << i;
        EXPECT_GT(pts[i].y, 200) << i;
    }
    for (const POINT& p : pts)
    {
        const double u = (p.x - 300) / 100.0;
        const double v = (p.y - 200) / 50.0;
        EXPECT_NEAR(u * u + v * v, 1.0, 0.05) << p.x << "," << p.y;
    }
}

TEST(ShapePointsTest, EllipseTurnsWithItsSegment)
{
    // A downward segment (angle 0) turns the horizontal ellipse a quarter
    // back: its long axis runs along y and the bottom point goes left.
    const std::vector<POINT> pts = Ellipse(0, 200, 1000, 300, 200);
    ASSERT_EQ(pts.size(), 100u);
    ExpectNear(pts[0], {250, 200});
    ExpectNear(pts[25], {300, 100});
    ExpectNear(pts[50], {350, 200});
    ExpectNear(pts[75], {300, 300});

    // A taller than long figure keeps its larger axis as the count.
    EXPECT_EQ(MakeRotatedEllipsePoints(nullptr, 0, kPi / 2, 40, 3000, 0, 0, 100), 150);
    EXPECT_EQ(MakeRotatedEllipsePoints(nullptr, 0, kPi / 2, 1, 10, 0, 0, 100), 0);
}

TEST(ShapePointsTest, EllipseForRectUsesTheSegmentAngleAndLength)
{
    const RECT segment = {100, 100, 130, 140}; // length 50
    const int n = MakeEllipsePointsForRect(nullptr, 0, segment, 200, 115, 120, 100);
    EXPECT_EQ(n, 25);
    std::vector<POINT> a(n), b(n);
    MakeEllipsePointsForRect(a.data(), n, segment, 200, 115, 120, 100);
    MakeRotatedEllipsePoints(b.data(), n, std::atan2(30.0, 40.0), 50, 200, 115, 120, 100);
    for (int i = 0; i < n; ++i)
        ExpectNear(a[i], b[i], 0);
}

TEST(ShapePointsTest, RoundRectWithoutCornersIsThePlainRectangle)
{
    const int n = MakeRotatedRoundRectPoints(nullptr, 0, kPi / 2, 200, 1000, 100, 50, 0, 0, false, 100);
    ASSERT_EQ(n, 4);
    POINT pts[4];
    EXPECT_EQ(MakeRotatedRoundRectPoints(pts, 4, kPi / 2, 200, 1000, 100, 50, 0, 0, false, 100), 4);
    // Two hundredths short on the right and the bottom: one unit after
    // truncation.
    const POINT expected[4] = {{0, 0}, {199, 0}, {199, 99}, {0, 99}};
    for (int i = 0; i < 4; ++i)
        ExpectNear(pts[i], expected[i], 0);

    POINT viaSegment[4];
    MakeRoundRectPointsForSegment(viaSegment, 4, 0, 0, 200, 0, 1000, 100, 50, 0, 0, false, 100);
    for (int i = 0; i < 4; ++i)
        ExpectNear(viaSegment[i], expected[i], 0);
}

TEST(ShapePointsTest, RoundRectCornersRunFromLowerLeftClockwiseOnScreen)
{
    // Corners of 40 x 40 on a 200 x 100 rectangle about (100, 50).
    const int n = MakeRotatedRoundRectPoints(nullptr, 0, kPi / 2, 200, 1000, 100, 50, 40, 40, false, 100);
    ASSERT_EQ(n, 20);
    std::vector<POINT> pts(n);
    ASSERT_EQ(MakeRotatedRoundRectPoints(pts.data(), n, kPi / 2, 200, 1000, 100, 50, 40, 40, false, 100), n);
    // The corner boxes the four quarters must stay in.
    const RECT boxes[4] = {{0, 60, 40, 100}, {0, 0, 40, 40}, {160, 0, 200, 40}, {160, 60, 200, 100}};
    for (int i = 0; i < n; ++i)
    {
        SCOPED_TRACE(i);
        const RECT& box = boxes[i / 5];
        EXPECT_GE(pts[i].x, box.left);
        EXPECT_LE(pts[i].x, box.right);
        EXPECT_GE(pts[i].y, box.top);
        EXPECT_LE(pts[i].y, box.bottom);
    }
    // The same corners given in percent of the length and the height.
    std::vector<POINT> percent(n);
    MakeRotatedRoundRectPoints(percent.data(), n, kPi / 2, 200, 1000, 100, 50, 20, 40, true, 100);
    for (int i = 0; i < n; ++i)
        ExpectNear(percent[i], pts[i], 0);
}

TEST(ShapePointsTest, RoundRectCornersAreClampedToTheRectangle)
{
    const int n = MakeRotatedRoundRectPoints(nullptr, 0, kPi / 2, 200, 1000, 100, 50, 500, 500, false, 100);
    EXPECT_EQ(n, MakeRotatedRoundRectPoints(nullptr, 0, kPi / 2, 200, 1000, 100, 50, 200, 100, false, 100));
    EXPECT_EQ(n, 100);
    std::vector<POINT> clamped(n), exact(n);
    MakeRotatedRoundRectPoints(clamped.data(), n, kPi / 2, 200, 1000, 100, 50, 500, 500, false, 100);
    MakeRotatedRoundRectPoints(exact.data(), n, kPi / 2, 200, 1000, 100, 50, 200, 100, false, 100);
    for (int i = 0; i < n; ++i)
    {
        ExpectNear(clamped[i], exact[i], 0);
        EXPECT_GE(clamped[i].x, 0) << i;
        EXPECT_LE(clamped[i].x, 200) << i;
        EXPECT_GE(clamped[i].y, 0) << i;
        EXPECT_LE(clamped[i].y, 100) << i;
    }
    // Counts are rounded up to whole quarters.
    EXPECT_EQ(MakeRotatedRoundRectPoints(nullptr, 0, kPi / 2, 200, 1000, 100, 50, 10, 10, false, 100), 8);
    EXPECT_EQ(MakeRotatedRoundRectPoints(nullptr, 0, kPi / 2, 200, 1000, 100, 50, 2, 2, false, 100), 4);
}

TEST(ShapePointsTest, RoundRectTurnsWithItsSegment)
{
    // A downward segment: the 200 x 100 rectangle stands upright.
    POINT pts[4];
    MakeRotatedRoundRectPoints(pts, 4, 0, 200, 1000, 100, 100, 0, 0, false, 100);
    const POINT expected[4] = {{150, 0}, {150, 199}, {51, 199}, {51, 0}};
    for (int i = 0; i < 4; ++i)
        ExpectNear(pts[i], expected[i]);
}

TEST(ShapePointsTest, OffsetPointRange)
{
    double xs[4] = {0, 1, 2, 3};
    double ys[4] = {0, 10, 20, 30};
    EXPECT_EQ(OffsetPointRangeD(xs, ys, 1, 2, 0.5, -1), 3);
    EXPECT_EQ(xs[0], 0);
    EXPECT_EQ(xs[1], 1.5);
    EXPECT_EQ(ys[2], 19);
    EXPECT_EQ(xs[3], 3);
}

std::vector<POINT> Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye, bool pie, int steps)
{
    const int n = MakeArcOutlinePoints(nullptr, 0, l, t, r, b, xs, ys, xe, ye, pie, steps);
    std::vector<POINT> pts(n);
    if (n > 0)
    {
        EXPECT_EQ(MakeArcOutlinePoints(pts.data(), n, l, t, r, b, xs, ys, xe, ye, pie, steps), n);
    }
    return pts;
}

TEST(ShapePointsTest, ArcOfAQuarterCircle)
{
    // From the bottom radial to the right radial, growing angle.
    std::vector<POINT> pie = Arc(0, 0, 100, 100, 50, 100, 100, 50, true, 8);
    ASSERT_EQ(pie.size(), 4u);
    ExpectNear(pie[0], {50, 100}, 0);
    ExpectNear(pie[1], {85, 85}, 0);
    ExpectNear(pie[2], {100, 50}, 0);
    ExpectNear(pie[3], {50, 50}, 0);

    // A step landing on the end angle ends the list with the end point once.
    std::vector<POINT> chord = Arc(0, 0, 100, 100, 50, 100, 100, 50, false, 4);
    ASSERT_EQ(chord.size(), 2u);
    ExpectNear(chord[1], {100, 50}, 0);
}

TEST(ShapePointsTest, ArcRadialsAreMeasuredOnTheStretchedEllipse)
{
    // On a 200 x 100 box a radial through the top-right corner meets the
    // ellipse at 45 degrees of the stretched circle.
    std::vector<POINT> pts = Arc(0, 0, 200, 100, 200, 0, 0, 0, false, 0);
    ASSERT_GE(pts.size(), 2u);
    ExpectNear(pts.front(), {170, 14}, 0);
    ExpectNear(pts.back(), {29, 14}, 0);
    for (const POINT& p : pts)
    {
        const double u = (p.x - 100) / 100.0;
        const double v = (p.y - 50) / 50.0;
        EXPECT_NEAR(u * u + v * v, 1.0, 0.05) << p.x << "," << p.y;
        EXPECT_LE(p.y, 50) << p.x << "," << p.y; // over the top only
    }
}

TEST(ShapePointsTest, PieWithCoincidingRadialsRunsTheFullCircle)
{
    std::vector<POINT> pts = Arc(0, 0, 100, 100, 100, 50, 100, 50, true, 0);
    // One step per unit of the radius (50), the end point and the centre.
    ASSERT_GE(pts.size(), 52u);
    ASSERT_LE(pts.size(), 53u);
    ExpectNear(pts.front(), {100, 50});
    ExpectNear(pts[pts.size() - 2], {100, 50});
    ExpectNear(pts.back(), {50, 50}, 0);
    ExpectNear(pts[25], {0, 50}); // half way round: the left end
}

TEST(ShapePointsTest, DegenerateArcs)
{
    EXPECT_EQ(MakeArcOutlinePoints(nullptr, 0, 10, 10, 10, 10, 0, 0, 5, 5, true, 0), 0);
    POINT buffer[4] = {};
    EXPECT_EQ(MakeArcOutlinePoints(buffer, 4, 10, 10, 10, 10, 0, 0, 5, 5, true, 0), 0);

    // A flat box runs from its right end to its left end.
    std::vector<POINT> flat = Arc(0, 50, 100, 50, 0, 0, 0, 0, false, 0);
    ASSERT_GE(flat.size(), 2u);
    ExpectNear(flat.front(), {100, 50}, 0);
    ExpectNear(flat.back(), {0, 50}, 0);
    for (const POINT& p : flat)
        EXPECT_EQ(p.y, 50) << p.x << "," << p.y;

    // A box of no width runs from its bottom to its top.
    std::vector<POINT> thin = Arc(20, 0, 20, 60, 0, 0, 0, 0, false, 0);
    ASSERT_GE(thin.size(), 2u);
    ExpectNear(thin.front(), {20, 60}, 0);
    ExpectNear(thin.back(), {20, 0}, 0);

    // A box given right to left is the same box.
    std::vector<POINT> reversed = Arc(100, 100, 0, 0, 50, 100, 100, 50, true, 8);
    ASSERT_EQ(reversed.size(), 4u);
    ExpectNear(reversed[1], {85, 85}, 0);
}

TEST(ShapePointsTest, ArcNeverWritesPastTheBuffer)
{
    POINT buffer[5];
    POINT guard = {-7, -7};
    buffer[4] = guard;
    EXPECT_EQ(MakeArcOutlinePoints(buffer, 4, 0, 0, 100, 100, 100, 50, 100, 50, true, 0), 4);
    EXPECT_EQ(buffer[4].x, -7);
}
} // namespace
