#include "tests/model/element/ElementTestSupport.h"

#include "foundation/draw/ShapePoints.h"

#include <numbers>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace element_outline_points_test
{

namespace
{

using ElementOutlineTest = ElementTest;

// A rotatable figure with its top edge (or axis) in Rect, its height in
// tenths and its turn.
void Shape(COlvoObject& e, RECT rc, int nHeightTenths, double dAngle)
{
    e.m_ObjectData.Rect = rc;
    e.m_ObjectData.Property.Figure.Width = nHeightTenths;
    e.m_ObjectData.Property.Figure.Angle = dAngle;
}

void ExpectPoints(const POINT* got, const std::vector<POINT>& want)
{
    for (size_t i = 0; i < want.size(); ++i)
    {
        SCOPED_TRACE("point " + std::to_string(i));
        EXPECT_EQ(got[i].x, want[i].x);
        EXPECT_EQ(got[i].y, want[i].y);
    }
}

TEST_F(ElementOutlineTest, UnturnedBandIsTheBoxBelowItsEdgeOrAboveWhenDrawnBackwards)
{
    const struct
    {
        const char* name;
        RECT rc;
        int zoom;
        std::vector<POINT> want;
    } rows[] = {
        // t = 405 x 150 / 10 = 6075; (3000 + 6075) / 100 = 90.
        {"left to right at 150", {10, 20, 110, 20}, 150, {{15, 30}, {165, 30}, {165, 90}, {15, 90}}},
        {"left to right at 100", {10, 20, 110, 20}, 100, {{10, 20}, {110, 20}, {110, 60}, {10, 60}}},
        // Ends exchanged and the body lifted by t: (3000 - 6075) / 100
        // truncates to -30, not -31.
        {"right to left at 150", {110, 20, 10, 20}, 150, {{15, -30}, {165, -30}, {165, 30}, {15, 30}}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        COlvoObject e(ElementKind::Rectangle, &styles);
        Shape(e, row.rc, 405, 0);
        POINT pts[4] = {};
        EXPECT_EQ(e.GetLineBandPoints(pts, row.zoom, false), 4);
        ExpectPoints(pts, row.want);
    }
}

TEST_F(ElementOutlineTest, TurnedBandRunsThroughTheCentreOfItsEdge)
{
    // a = 0.5 + pi/2: sin a = 0.87758, cos a = -0.47943.
    const struct
    {
        const char* name;
        RECT rc;
        int height;
        int zoom;
        std::vector<POINT> want;
    } rows[] = {
        // half 50: m = 43, v = -23; t = 2000: u = -9, r = 17.
        {"at 100", {0, 0, 100, 0}, 200, 100, {{7, 23}, {93, -23}, {102, -6}, {16, 40}}},
        // C = (105, 60), half 75: m = 65, v = -35; t = 4500: u = -21, r = 39.
        {"at 150", {20, 40, 120, 40}, 300, 150, {{40, 95}, {170, 25}, {191, 64}, {61, 134}}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        COlvoObject e(ElementKind::Rectangle, &styles);
        Shape(e, row.rc, row.height, 0.5);
        ASSERT_TRUE(e.IsRotated(true));
        POINT pts[4] = {};
        EXPECT_EQ(e.GetLineBandPoints(pts, row.zoom, false), 4);
        ExpectPoints(pts, row.want);
    }
}

TEST_F(ElementOutlineTest, PageCoordinatesAddTheParentsOrigin)
{
    COlvoObject parent(ElementKind::Theme, &styles);
    parent.m_ObjectData.Rect = RECT{1000, 2000, 1500, 2500};
    COlvoObject e(ElementKind::Rectangle, &styles);
    Shape(e, RECT{10, 20, 110, 20}, 405, 0);
    e.m_pParent = &parent;
    POINT pts[4] = {};
    e.GetLineBandPoints(pts, 100, true);
    ExpectPoints(pts, {{1010, 2020}, {1110, 2020}, {1110, 2060}, {1010, 2060}});
    e.GetLineBandPoints(pts, 100, false);
    ExpectPoints(pts, {{10, 20}, {110, 20}, {110, 60}, {10, 60}});
    e.m_pParent = nullptr;
}

TEST_F(ElementOutlineTest, GeneratorsCountWithoutABuffer)
{
    COlvoObject e(ElementKind::Bridge, &styles);
    Shape(e, RECT{0, 50, 200, 50}, 600, 0);
    EXPECT_EQ(e.GetLineBandPoints(nullptr, 100, false), 4);
    EXPECT_EQ(e.GetHexagonPoints(nullptr, 100, false), 6);
}

TEST_F(ElementOutlineTest, LevelBridgeIsTheHexagonAroundItsCentre)
{
    const struct
    {
        const char* name;
        int height;
        int zoom;
        std::vector<POINT> want;
    } rows[] = {
        // Centre (100, 80); box (0, 50)-(200, 110); cut by half the height.
        {"at 100", 600, 100, {{30, 50}, {170, 50}, {200, 80}, {170, 110}, {30, 110}, {0, 80}}},
        {"at 150 by MulDiv", 600, 150, {{45, 75}, {255, 75}, {300, 120}, {255, 165}, {45, 165}, {0, 120}}},
        // Height 120 >= half of 200: corners cut at a quarter of the length.
        {"tall", 1200, 100, {{50, 50}, {150, 50}, {200, 110}, {150, 170}, {50, 170}, {0, 110}}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        COlvoObject e(ElementKind::Bridge, &styles);
        Shape(e, RECT{0, 50, 200, 50}, row.height, 0);
        POINT pts[6] = {};
        EXPECT_EQ(e.GetHexagonPoints(pts, row.zoom, false), 6);
        ExpectPoints(pts, row.want);
    }
}

TEST_F(ElementOutlineTest, SlopingBridgeTurnsItsHexagonOntoTheAxis)
{
    // Axis (0, 0)-(60, 80): L = 100; centre (30, 60); box (-20, 40)-(80, 80)
    // turned by GetVectorAngle(60, 80) + pi/2 about the centre at the zoom.
    const struct
    {
        const char* name;
        int zoom;
        std::vector<POINT> want;
    } rows[] = {
        {"at 100", 100, {{28, 23}, {64, 72}, {59, 100}, {31, 96}, {-4, 48}, {0, 19}}},
        {"at 200", 200, {{56, 47}, {128, 144}, {119, 200}, {63, 192}, {-8, 96}, {0, 39}}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        COlvoObject e(ElementKind::Bridge, &styles);
        Shape(e, RECT{0, 0, 60, 80}, 400, 0);
        ASSERT_EQ(e.GetCenter(false), CPoint(30, 60));
        POINT pts[6] = {};
        EXPECT_EQ(e.GetHexagonPoints(pts, row.zoom, false), 6);
        ExpectPoints(pts, row.want);
    }
}

TEST_F(ElementOutlineTest, EllipseLiesOnItsEdgeAndTurnsWithTheFigure)
{
    COlvoObject e(ElementKind::Ellipse, &styles);
    Shape(e, RECT{0, 0, 200, 0}, 1000, 0);
    // Half the larger axis at the zoom: 200 x 100 / 2 / 100.
    EXPECT_EQ(e.GetEllipsePoints(nullptr, 0, 100, false), 100);
    POINT pts[40] = {};
    EXPECT_EQ(e.GetEllipsePoints(pts, 40, 100, false), 40);
    // Centre (100, 50): bottom, left, top, right.
    ExpectPoints(&pts[0], {{100, 100}});
    ExpectPoints(&pts[10], {{0, 50}});
    ExpectPoints(&pts[20], {{100, 0}});
    ExpectPoints(&pts[30], {{200, 50}});

    // A quarter turn stands it upright about its centre.
    e.m_ObjectData.Property.Figure.Angle = std::numbers::pi / 2;
    const CPoint c = e.GetCenter(false);
    e.GetEllipsePoints(pts, 40, 100, false);
    ExpectPoints(&pts[0], {{c.x + 50, c.y}});
    ExpectPoints(&pts[10], {{c.x, c.y + 100}});
}

TEST_F(ElementOutlineTest, RoundRectTakesItsCornerAndItsUnitFlag)
{
    COlvoObject e(ElementKind::RoundRect, &styles);
    Shape(e, RECT{0, 0, 200, 0}, 1000, 0);
    // Corners in units: 40 x 20, k = 20.
    e.SetRoundCorner(0, 40, 20);
    EXPECT_EQ(e.GetRoundRectPoints(nullptr, 0, 100, false), 20);
    // The same numbers in percent: 80 x 20, k = 40.
    e.SetRoundCorner(1, 40, 20);
    EXPECT_EQ(e.GetRoundRectPoints(nullptr, 0, 100, false), 40);

    // Four points: the plain box of 200 by 100 about the centre (100, 50).
    POINT pts[4] = {};
    EXPECT_EQ(e.GetRoundRectPoints(pts, 4, 100, false), 4);
    ExpectPoints(pts, {{0, 0}, {199, 0}, {199, 99}, {0, 99}});
}

} // namespace

} // namespace element_outline_points_test
