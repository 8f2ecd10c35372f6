#include "foundation/draw/ToolGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

// This file's own names, apart from those of the files built with it.
namespace tool_geometry_test
{

namespace
{
constexpr double kPi = std::numbers::pi;

TEST(ToolGeometryTest, AnglesRunFromDownTowardRight)
{
    struct Case
    {
        int dx, dy;
        double angle;
    };
    const Case cases[] = {
        {0, 0, 0},
        {0, 5, 0},
        {0, -5, kPi},
        {3, 0, kPi / 2},
        {-3, 0, 3 * kPi / 2},
        {1, 1, kPi / 4},
        {1, -1, 3 * kPi / 4},
        {-1, -1, 5 * kPi / 4},
        {-1, 1, 7 * kPi / 4},
        {3, 4, std::asin(0.6)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "(" << c.dx << ", " << c.dy << ")");
        EXPECT_NEAR(GetAngle(c.dx, c.dy), c.angle, 1e-12);
        EXPECT_EQ(GetVectorAngle(c.dx, c.dy), GetAngle(c.dx, c.dy));
        const double a = ComputeAngle(c.dx, c.dy);
        EXPECT_GE(a, 0);
        EXPECT_LT(a, 2 * kPi);
    }
}

TEST(ToolGeometryTest, SnapAngleAddsOneTurnToTheNearestStep)
{
    EXPECT_NEAR(SnapAngleToStep(kPi / 4 + 0.1, kPi / 4), 2 * kPi + kPi / 4, 1e-12);
    EXPECT_NEAR(SnapAngleToStep(kPi / 4 + 0.5, kPi / 4), 2 * kPi + kPi / 2, 1e-12);
    EXPECT_NEAR(SnapAngleToStep(0.01, kPi / 2), 2 * kPi, 1e-12);
    EXPECT_EQ(SnapAngleToStep(1.25, 0), 1.25);
}

TEST(ToolGeometryTest, SnapPointKeepsDistanceAndTurnsToStep)
{
    // (10, 9) lies nearer the right than the down direction; its distance is
    // 13.45, truncated.
    EXPECT_EQ(SnapPointToAngleStep({0, 0}, {10, 9}, kPi / 2), CPoint(13, 0));
    EXPECT_EQ(SnapPointToAngleStep({100, 100}, {103, 140}, kPi / 2), CPoint(100, 140));
    // A drag toward the lower right at about 40 degrees snaps to 45.
    const CPoint p = SnapPointToAngleStep({0, 0}, {64, 77}, kPi / 4);
    EXPECT_EQ(p.x, p.y);
    EXPECT_EQ(p.x, static_cast<int>(std::trunc(std::hypot(64, 77) * std::sin(kPi / 4))));
}

TEST(ToolGeometryTest, SnapToGridByUnit)
{
    struct Case
    {
        int v, unit, step, expected;
    };
    const Case cases[] = {
        {-13, 0, 10, -10}, {15, 0, 10, 20},    {14, 0, 10, 10}, {-15, 0, 10, -20}, {0, 0, 10, 0},
        {3, 2, 1, 0},      {4, 2, 1, 8},       {12, 2, 1, 16},  {-12, 2, 1, -16}, // 8 units a tenth of an inch
        {14, 3, 9, 10},    {15, 3, 9, 20},                                        // 9 points = 10 units
        {100, 1, 5, 101},  {-100, 1, 5, -101},                                    // 30 mm
        {7, 4, 10, 7},     {7, 0, 0, 7},       {7, 2, 0, 7},                      // unknown unit, zero steps
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "v " << c.v << " unit " << c.unit << " step " << c.step);
        EXPECT_EQ(SnapToGrid(c.v, c.unit, c.step), c.expected);
    }
}

TEST(ToolGeometryTest, SnapRectMovesReferencePointWithoutResizing)
{
    struct Case
    {
        int mode;
        CRect expected;
    };
    const CRect source(13, 22, 36, 47);
    const Case cases[] = {
        {0, CRect(10, 20, 33, 45)}, // top-left (13, 22) to (10, 20)
        {1, CRect(17, 20, 40, 45)}, // top-right (36, 22) to (40, 20)
        {2, CRect(10, 25, 33, 50)}, // bottom-left (13, 47) to (10, 50)
        {3, CRect(17, 25, 40, 50)}, // bottom-right (36, 47) to (40, 50)
        {4, CRect(9, 18, 32, 43)},  // centre (24, 34) to (20, 30)
        {5, source},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        CRect rc = source;
        SnapRectToGrid(rc, c.mode, 0, 10);
        EXPECT_EQ(rc, c.expected);
    }
}

TEST(ToolGeometryTest, ScaleAndUnscaleTruncate)
{
    EXPECT_EQ(ScaleRect(CRect(3, 3, 5, 5), 50), CRect(1, 1, 2, 2));
    EXPECT_EQ(ScaleRect(CRect(-3, -3, 5, 5), 50), CRect(-1, -1, 2, 2));
    EXPECT_EQ(ScaleRect(CRect(1, 2, 3, 4), 100), CRect(1, 2, 3, 4));
    EXPECT_EQ(ScaleRect(CRect(0, 0, 30000000, 1), 400), CRect(0, 0, 120000000, 4));
    EXPECT_EQ(UnscaleRect(CRect(1, 1, 2, 2), 50), CRect(2, 2, 4, 4));
    EXPECT_EQ(UnscaleRect(CRect(10, 10, 20, 20), 300), CRect(3, 3, 6, 6));
    EXPECT_EQ(UnscaleRect(CRect(10, 10, 20, 20), 0), CRect(10, 10, 20, 20));
}

TEST(ToolGeometryTest, PointsBoundsAreInclusive)
{
    POINT pts[] = {{5, -2}, {-3, 7}, {4, 4}};
    EXPECT_EQ(GetPointsBoundingRect(pts, 3), CRect(-3, -2, 5, 7));
    EXPECT_EQ(GetPointsBoundingRect(pts, 1), CRect(5, -2, 5, -2));
    EXPECT_EQ(GetPointsBoundingRect(pts, 0), CRect(0, 0, 0, 0));
    OffsetPoints(pts, 2, 10, 100);
    EXPECT_EQ(GetPointsBoundingRect(pts, 3), CRect(4, 4, 15, 107));
}
} // namespace

} // namespace tool_geometry_test
