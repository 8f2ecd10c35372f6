#include "foundation/draw/ShapePoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace shape_points_test
{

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

void ExpectPoint(POINT actual, POINT expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
}

void ExpectPoints(const std::vector<POINT>& actual, const std::vector<POINT>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "point " << i);
        ExpectPoint(actual[i], expected[i]);
    }
}

TEST(ShapePointsTest, EllipseStartsAtTheBottomAndRunsLeftTopRight)
{
    // A horizontal segment of 200 and a height of 100 about (300, 200).
    const std::vector<POINT> pts = Ellipse(kPi / 2, 200, 1000, 300, 200);
    ASSERT_EQ(pts.size(), 100u); // the larger semi-axis in units
    ExpectPoint(pts[0], {300, 250});
    ExpectPoint(pts[25], {200, 200});
    ExpectPoint(pts[50], {300, 150});
    ExpectPoint(pts[75], {400, 200});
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
    ExpectPoint(pts[0], {250, 200});
    ExpectPoint(pts[25], {300, 100});
    ExpectPoint(pts[50], {350, 200});
    ExpectPoint(pts[75], {300, 300});

    // A taller than long figure keeps its larger axis as the count.
    EXPECT_EQ(MakeRotatedEllipsePoints(nullptr, 0, kPi / 2, 40, 3000, 0, 0, 100), 150);
    EXPECT_EQ(MakeRotatedEllipsePoints(nullptr, 0, kPi / 2, 1, 10, 0, 0, 100), 0);
}

TEST(ShapePointsTest, SmallEllipsesPointByPoint)
{
    // Worked by hand in hundredths: a 200 x 100 ellipse about (300, 200) has
    // r = 10000 and y = 20000 + 5000 cos phi; 0.7071 r = 7071.07 and
    // 0.7071 x 5000 = 3535.53. A circle of 200 has y = 20000 + 10000 cos phi;
    // its twelfths give sin and cos of 1/2 (whole units) and 0.8660
    // (8660.25). Turned by -pi/2 (a downward segment) an offset (dx, dy)
    // becomes (-dy, dx); by pi/2 (a leftward one) (dy, -dx).
    const struct
    {
        const char* name;
        double angle;
        int height10;
        int count;
        std::vector<POINT> expected;
    } cases[] = {
        {"level, eighths",
         kPi / 2,
         1000,
         8,
         {{300, 250}, {229, 235}, {200, 200}, {229, 164}, {300, 150}, {370, 164}, {400, 200}, {370, 235}}},
        {"downward, eighths",
         0,
         1000,
         8,
         {{250, 200}, {264, 129}, {300, 100}, {335, 129}, {350, 200}, {335, 270}, {300, 300}, {264, 270}}},
        {"leftward, eighths",
         kPi,
         1000,
         8,
         {{350, 200}, {335, 270}, {300, 300}, {264, 270}, {250, 200}, {264, 129}, {300, 100}, {335, 129}}},
        {"circle, twelfths",
         kPi / 2,
         2000,
         12,
         {{300, 300},
          {250, 286},
          {213, 250},
          {200, 200},
          {213, 150},
          {250, 113},
          {300, 100},
          {350, 113},
          {386, 150},
          {400, 200},
          {386, 250},
          {350, 286}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<POINT> pts(static_cast<size_t>(c.count));
        EXPECT_EQ(MakeRotatedEllipsePoints(pts.data(), c.count, c.angle, 200, c.height10, 300, 200, 100), c.count);
        ExpectPoints(pts, c.expected);
    }
}

TEST(ShapePointsTest, SmallRoundRectsPointByPoint)
{
    // Worked by hand in hundredths: a 200 x 100 rectangle about (100, 50)
    // with 8 points, phi = 15 pi / 8, 13 pi / 8, ... (sin and cos 0.3827 and
    // 0.9239 of the corner ellipse), quarters moved by (-+dx, +-dy).
    const struct
    {
        const char* name;
        int cornerWidth;
        int cornerHeight;
        std::vector<POINT> expected;
    } cases[] = {
        // Round corners of 40: r = 2000, dx = 8000, dy = 3000; the first point
        // is (10000 - 765.37 - 8000, 5000 + 1847.76 + 3000).
        {"round corners", 40, 40, {{12, 98}, {1, 87}, {1, 12}, {12, 1}, {187, 1}, {198, 12}, {198, 87}, {187, 98}}},
        // Corners of 40 x 20: the ellipse is flattened by 1/2 along y
        // (y = 5000 + 1000 cos phi) and dy = 4000.
        {"flat corners", 40, 20, {{12, 99}, {1, 93}, {1, 6}, {12, 0}, {187, 0}, {198, 6}, {198, 93}, {187, 99}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<POINT> pts(8);
        EXPECT_EQ(MakeRotatedRoundRectPoints(pts.data(), 8, kPi / 2, 200, 1000, 100, 50, c.cornerWidth, c.cornerHeight,
                                             false, 100),
                  8);
        ExpectPoints(pts, c.expected);
    }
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
        ExpectPoint(a[i], b[i]);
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
        ExpectPoint(pts[i], expected[i]);

    POINT viaSegment[4];
    MakeRoundRectPointsForSegment(viaSegment, 4, 0, 0, 200, 0, 1000, 100, 50, 0, 0, false, 100);
    for (int i = 0; i < 4; ++i)
        ExpectPoint(viaSegment[i], expected[i]);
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
        ExpectPoint(percent[i], pts[i]);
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
        ExpectPoint(clamped[i], exact[i]);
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
    // A downward segment: the 200 x 100 rectangle stands upright. Turning by
    // -pi/2 takes an offset (dx, dy) from the centre to (-dy, dx): the corner
    // (199.98, 149.98) becomes (50.02, 199.98).
    POINT pts[4];
    MakeRotatedRoundRectPoints(pts, 4, 0, 200, 1000, 100, 100, 0, 0, false, 100);
    const POINT expected[4] = {{150, 0}, {150, 199}, {50, 199}, {50, 0}};
    for (int i = 0; i < 4; ++i)
        ExpectPoint(pts[i], expected[i]);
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
    ExpectPoint(pie[0], {50, 100});
    ExpectPoint(pie[1], {85, 85});
    ExpectPoint(pie[2], {100, 50});
    ExpectPoint(pie[3], {50, 50});

    // A step landing on the end angle ends the list with the end point once.
    std::vector<POINT> chord = Arc(0, 0, 100, 100, 50, 100, 100, 50, false, 4);
    ASSERT_EQ(chord.size(), 2u);
    ExpectPoint(chord[1], {100, 50});
}

TEST(ShapePointsTest, ArcRadialsAreMeasuredOnTheStretchedEllipse)
{
    // On a 200 x 100 box a radial through the top-right corner meets the
    // ellipse at 45 degrees of the stretched circle.
    std::vector<POINT> pts = Arc(0, 0, 200, 100, 200, 0, 0, 0, false, 0);
    ASSERT_GE(pts.size(), 2u);
    ExpectPoint(pts.front(), {170, 14});
    ExpectPoint(pts.back(), {29, 14});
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
    // One step per unit of the radius (50): the start, 49 steps, the 50th
    // step landing on the end (which gives no further point), the centre.
    ASSERT_EQ(pts.size(), 52u);
    ExpectPoint(pts.front(), {100, 50});
    ExpectPoint(pts[pts.size() - 2], {100, 50});
    ExpectPoint(pts.back(), {50, 50});
    ExpectPoint(pts[25], {0, 50}); // half way round: the left end

    // Whatever the number of steps, the last one lands on the end: the start,
    // steps - 1 points, the end and the centre.
    for (int steps : {3, 75, 150, 167, 343})
    {
        SCOPED_TRACE(steps);
        EXPECT_EQ(MakeArcOutlinePoints(nullptr, 0, 0, 0, 10, 10, 0, 0, 0, 0, true, steps), steps + 2);
    }
}

TEST(ShapePointsTest, DegenerateArcs)
{
    EXPECT_EQ(MakeArcOutlinePoints(nullptr, 0, 10, 10, 10, 10, 0, 0, 5, 5, true, 0), 0);
    POINT buffer[4] = {};
    EXPECT_EQ(MakeArcOutlinePoints(buffer, 4, 10, 10, 10, 10, 0, 0, 5, 5, true, 0), 0);

    // A flat box runs from its right end to its left end.
    std::vector<POINT> flat = Arc(0, 50, 100, 50, 0, 0, 0, 0, false, 0);
    ASSERT_GE(flat.size(), 2u);
    ExpectPoint(flat.front(), {100, 50});
    ExpectPoint(flat.back(), {0, 50});
    for (const POINT& p : flat)
        EXPECT_EQ(p.y, 50) << p.x << "," << p.y;

    // A box of no width runs from its bottom to its top.
    std::vector<POINT> thin = Arc(20, 0, 20, 60, 0, 0, 0, 0, false, 0);
    ASSERT_GE(thin.size(), 2u);
    ExpectPoint(thin.front(), {20, 60});
    ExpectPoint(thin.back(), {20, 0});

    // A box given right to left is the same box.
    std::vector<POINT> reversed = Arc(100, 100, 0, 0, 50, 100, 100, 50, true, 8);
    ASSERT_EQ(reversed.size(), 4u);
    ExpectPoint(reversed[1], {85, 85});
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

} // namespace shape_points_test
