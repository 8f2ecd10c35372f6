/*
 * Checks how COlvoObject keeps its outline points and turns other kinds into point lists. Points
 * sit in the raw block m_pInherentData, in tenths of a unit for ordinary polygons and polylines
 * and in whole units for an island, and the tests compare that block directly as well as through
 * GetPoint and GetPointsAtZoom. Adding, removing and clearing points must keep the block size, the
 * element's rect and the display rect in step. The conversion tests compare ConvertToPolygon with
 * separately computed outlines, scaled by ten. The last group replaces the drawing callback to
 * control which pixels CalcDrawnBounds finds.
 */
#include "tests/model/element/ElementTestSupport.h"

#include "foundation/draw/ShapePoints.h"
#include "framework/gdi/Dc.h"

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace element_points_test
{

namespace
{

using namespace ElementKind;
using ElementConvertTest = ElementTest;

// Changes only the type of an already built element, so its rect, points and properties stay as
// the constructor left them.
void MakeBlank(COlvoObject& e, int nKind)
{
    e.m_ObjectData.Type = nKind;
}

// Reads the block as it lies in memory, without scaling or parent offset, so expected values must
// be in the storage unit of the element: tenths, or whole units for an island.
std::vector<POINT> Stored(const COlvoObject& e)
{
    const auto* pts = reinterpret_cast<const POINT*>(e.m_pInherentData);
    return std::vector<POINT>(pts, pts + e.GetPointCount());
}

// The size check is an ASSERT because the loop indexes both lists. A mismatch leaves only this
// helper; the calling test carries on.
void ExpectPoints(const std::vector<POINT>& got, const std::vector<POINT>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
    {
        SCOPED_TRACE("point " + std::to_string(i));
        EXPECT_EQ(got[i].x, want[i].x);
        EXPECT_EQ(got[i].y, want[i].y);
    }
}

void ExpectRect(const RECT& r, int l, int t, int rt, int b)
{
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rt);
    EXPECT_EQ(r.bottom, b);
}

TEST(ElementPointsTest, AddingAPointGrowsTheRectAndStoresTenths)
{
    COlvoObject poly;
    MakeBlank(poly, Polyline);
    poly.m_ObjectData.Rect = RECT{0, 0, 100, 50};
    // The element starts with a kind data block so that the null check below shows AddPoint
    // dropping it.
    poly.m_pKindData = new BYTE[8];
    poly.m_nKindDataSize = 8;
    EXPECT_EQ(poly.AddPoint(120, 10, -1), 1);
    // Only the right edge moves: x 120 lies beyond 100, while y 10 is already inside 0 to 50.
    ExpectRect(poly.m_ObjectData.Rect, 0, 0, 120, 50);
    ExpectPoints(Stored(poly), {{1200, 100}});
    EXPECT_EQ(Copy(poly.m_ObjectData.InherentDataSize), 8u);
    EXPECT_EQ(poly.m_pKindData, nullptr);

    poly.AddPoint(-5, -7, -1);
    ExpectRect(poly.m_ObjectData.Rect, -5, -7, 120, 50);
}

TEST(ElementPointsTest, WhereAnInsertedPointGoes)
{
    const struct
    {
        const char* name;
        int index;
        std::vector<POINT> want;
    } rows[] = {
        {"before the first", 0, {{90, 90}, {10, 10}, {20, 20}, {30, 30}}},
        {"in the middle", 2, {{10, 10}, {20, 20}, {90, 90}, {30, 30}}},
        {"negative appends", -1, {{10, 10}, {20, 20}, {30, 30}, {90, 90}}},
        {"at the count appends", 3, {{10, 10}, {20, 20}, {30, 30}, {90, 90}}},
        {"past the end appends", 99, {{10, 10}, {20, 20}, {30, 30}, {90, 90}}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        COlvoObject poly;
        MakeBlank(poly, Polygon);
        // Stores (10, 10), (20, 20) and (30, 30) in tenths, so the added (9, 9) is recognisable as
        // (90, 90) wherever it lands.
        for (int i = 1; i <= 3; ++i)
            poly.AddPoint(i, i, -1);
        EXPECT_EQ(poly.AddPoint(9, 9, row.index), 4);
        ExpectPoints(Stored(poly), row.want);
    }
}

TEST(ElementPointsTest, RemovingPointsAndRecomputingTheRect)
{
    // The rect must follow the points that remain. With the first gone, x runs from -300 to 1000
    // and y from 50 to 400 in tenths, which gives (-30, 5)-(100, 40) in units.
    const struct
    {
        const char* name;
        int index;
        std::vector<POINT> want;
        RECT rect;
    } rows[] = {
        {"the first", 0, {{1000, 50}, {-300, 400}}, {-30, 5, 100, 40}},
        {"the middle", 1, {{50, -25}, {-300, 400}}, {-30, -2, 5, 40}},
        {"the last", 2, {{50, -25}, {1000, 50}}, {5, -2, 100, 5}},
        {"past the end takes the last", 7, {{50, -25}, {1000, 50}}, {5, -2, 100, 5}},
        {"negative takes the last", -1, {{50, -25}, {1000, 50}}, {5, -2, 100, 5}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        COlvoObject poly;
        MakeBlank(poly, Polygon);
        const POINT pts[] = {{50, -25}, {1000, 50}, {-300, 400}};
        // The block is filled directly because AddPoint takes whole units and could not produce a
        // value such as -25 tenths. InherentDataSize has to be set with it, since the point count
        // follows from the byte size.
        poly.m_pInherentData = new BYTE[sizeof(pts)];
        std::memcpy(poly.m_pInherentData, pts, sizeof(pts));
        poly.m_ObjectData.InherentDataSize = sizeof(pts);
        EXPECT_EQ(poly.RemovePoint(row.index), 2);
        ExpectPoints(Stored(poly), row.want);
        // Tenths to units truncate toward zero: -25 is -2, not -3.
        ExpectRect(poly.m_ObjectData.Rect, row.rect.left, row.rect.top, row.rect.right, row.rect.bottom);
        ExpectRect(poly.m_rcDisplayPosition, row.rect.left, row.rect.top, row.rect.right, row.rect.bottom);
    }

    COlvoObject two;
    MakeBlank(two, Polyline);
    two.AddPoint(1, 2, -1);
    two.AddPoint(3, 4, -1);
    EXPECT_EQ(two.RemovePoint(1), 1);
    ExpectPoints(Stored(two), {{10, 20}});
    EXPECT_EQ(two.RemovePoint(0), 0);
    // An empty list stays empty instead of wrapping its size round.
    EXPECT_EQ(two.RemovePoint(0), 0);
    EXPECT_EQ(Copy(two.m_ObjectData.InherentDataSize), 0u);
}

TEST(ElementPointsTest, AnIslandOutlineIsKeptInWholeUnits)
{
    COlvoObject island, child;
    MakeBlank(island, Card);
    // A Card with a child is what these checks treat as an island; the polygons and polylines in
    // the other tests store tenths instead.
    island.m_pChild = &child;
    island.m_ObjectData.Rect = RECT{0, 0, 10, 10};
    // The flags and the display rect start out non-zero so that their reset by AddPoint can be
    // seen.
    island.m_ObjectData.Property.Card.GroupLineCorrect = 5;
    island.m_ObjectData.Property.Card.AutoAdjust = 1;
    island.m_rcDisplayPosition = RECT{1, 2, 3, 4};

    island.AddPoint(120, -30, -1);
    ExpectPoints(Stored(island), {{120, -30}});
    // The point (120, -30) lies well outside the rect, yet the rect stays put; for an island it is
    // not grown as it is for a polyline.
    ExpectRect(island.m_ObjectData.Rect, 0, 0, 10, 10);
    EXPECT_EQ(Copy(island.m_ObjectData.Moved), 1);
    EXPECT_EQ(Copy(island.m_ObjectData.Property.Card.GroupLineCorrect), 0);
    EXPECT_EQ(Copy(island.m_ObjectData.Property.Card.AutoAdjust), 0);
    ExpectRect(island.m_rcDisplayPosition, 0, 0, 0, 0);

    island.AddPoint(-15, 44, -1);
    EXPECT_EQ(island.GetPoint(1).x, -15);
    EXPECT_EQ(island.GetPoint(1).y, 44);
    const auto zoomed = island.GetPointsAtZoom(50, true);
    ASSERT_EQ(zoomed.size(), 2u);
    EXPECT_EQ(zoomed[0].x, 60);
    EXPECT_EQ(zoomed[1].x, -7); // -7.5 toward zero

    // The extent of (120, -30) and (-15, 44), with no division by ten because the points are
    // already in units.
    ExpectRect(island.RecalcRectFromPoints(), -15, -30, 120, 44);

    // Puts back the state that AddPoint changed, so the checks below can only be met by
    // RemovePoint itself.
    island.m_ObjectData.Moved = 0;
    island.m_rcDisplayPosition = RECT{1, 2, 3, 4};
    EXPECT_EQ(island.RemovePoint(0), 1);
    EXPECT_EQ(Copy(island.m_ObjectData.Moved), 1);
    ExpectRect(island.m_rcDisplayPosition, 0, 0, 0, 0);
    // The child is destroyed before the island, so the link is cut first and the island never
    // holds a pointer to a dead object.
    island.m_pChild = nullptr;
}

TEST(ElementPointsTest, PointsAtAZoom)
{
    COlvoObject parent, poly;
    MakeBlank(parent, Card);
    parent.m_ObjectData.Rect = RECT{10, 20, 400, 400};
    MakeBlank(poly, Polygon);
    poly.m_pParent = &parent;
    const POINT pts[] = {{1000, 400}, {1010, -1010}};
    poly.m_pInherentData = new BYTE[sizeof(pts)];
    std::memcpy(poly.m_pInherentData, pts, sizeof(pts));
    poly.m_ObjectData.InherentDataSize = sizeof(pts);

    // The element's own frame, truncated.
    auto own = poly.GetPointsAtZoom(50, false);
    // At zoom 50 a stored tenth is divided by 20: 1010 gives 50.5 and becomes 50, and -1010 gives
    // -50.5 and becomes -50.
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].x, 50);
    EXPECT_EQ(own[0].y, 20);
    EXPECT_EQ(own[1].x, 50);
    EXPECT_EQ(own[1].y, -50);

    // On the page, with the parent's offset, rounded as MulDiv rounds:
    // (100 + 1010) / 20 = 55.5 and (200 - 1010) / 20 = -40.5.
    auto page = poly.GetPointsAtZoom(50, true);
    // The parent's origin (10, 20) enters as 100 and 200 tenths before the division, so the sum is
    // rounded once. Halves go away from zero here: 55.5 becomes 56 and -40.5 becomes -41.
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].x, 55);
    EXPECT_EQ(page[0].y, 30);
    EXPECT_EQ(page[1].x, 56);
    EXPECT_EQ(page[1].y, -41);

    // An attached end keeps the element's frame.
    COlvoObject target;
    poly.m_pLinkTo = &target;
    page = poly.GetPointsAtZoom(50, true);
    // The last point now has the values of the own frame, 50 and -50, instead of the page values
    // 56 and -41.
    EXPECT_EQ(page[1].x, 50);
    EXPECT_EQ(page[1].y, -50);
    poly.m_pLinkTo = nullptr;

    // GetPoint: tenths to units toward zero, then the offset.
    EXPECT_EQ(poly.GetPoint(1).x, 101 + 10);
    EXPECT_EQ(poly.GetPoint(1).y, -101 + 20);
    // An index outside the list answers zero, without the parent's offset: x would otherwise be
    // 10.
    EXPECT_EQ(poly.GetPoint(2).x, 0);
    EXPECT_EQ(poly.GetPoint(-1).y, 0);
    poly.m_pParent = nullptr;
}

// A Line takes its ends from Figure.Start and Figure.End in whole units and needs no point block.
// Index 0 gives the start; the later indexes tried here, even 5, give the end.
TEST(ElementPointsTest, AStraightLineAnswersItsEnds)
{
    COlvoObject line;
    MakeBlank(line, Line);
    line.m_ObjectData.Property.Figure.Start = POINT{3, 4};
    line.m_ObjectData.Property.Figure.End = POINT{30, 40};
    EXPECT_EQ(line.GetPoint(0).x, 3);
    EXPECT_EQ(line.GetPoint(0).y, 4);
    EXPECT_EQ(line.GetPoint(1).x, 30);
    EXPECT_EQ(line.GetPoint(5).y, 40);
}

TEST(ElementPointsTest, ClearingCollapsesTheRect)
{
    COlvoObject poly;
    MakeBlank(poly, Polyline);
    poly.AddPoint(5, 6, -1);
    poly.AddPoint(50, 60, -1);
    poly.ClearPoints();
    EXPECT_EQ(poly.GetPointCount(), 0);
    ExpectRect(poly.m_ObjectData.Rect, 0, 0, 0, 0);
    // Clearing leaves a non-null block behind, so emptiness has to be judged by the point count
    // and not by the pointer.
    EXPECT_NE(poly.m_pInherentData, nullptr);
    // A list can start again after a clear.
    EXPECT_EQ(poly.AddPoint(7, 8, -1), 1);
    ExpectPoints(Stored(poly), {{70, 80}});
}

TEST(ElementPointsTest, APartialTrailingPointIsNotAPoint)
{
    ObjectData d{};
    d.Type = Polygon;
    // Two points of 8 bytes and 4 bytes left over; the count rounds down to 2.
    d.InherentDataSize = 20;
    BYTE block[20] = {};
    // Low byte of the second point's x, which makes that point (7, 0).
    block[8] = 7;
    COlvoObject poly(&d, block);
    EXPECT_EQ(poly.GetPointCount(), 2);
    // The new point goes straight after the two whole ones and overwrites the leftover bytes, so
    // the size becomes 3 x 8 = 24 and not 28.
    EXPECT_EQ(poly.AddPoint(1, 1, -1), 3);
    EXPECT_EQ(Copy(poly.m_ObjectData.InherentDataSize), 24u);
    ExpectPoints(Stored(poly), {{0, 0}, {7, 0}, {10, 10}});
}

TEST_F(ElementConvertTest, ArcShapesBecomePolygonsOfTheirOutline)
{
    const struct
    {
        const char* name;
        int kind;
        int becomes;
        bool pie;
    } rows[] = {{"sector", Sector, Polygon, true}, {"bow", Bow, Polygon, false}, {"arc", Arc, Polyline, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        COlvoObject e(row.kind, &styles);
        e.m_ObjectData.Rect = RECT{100, 80, 0, 0}; // stored the wrong way round
        // Middle of the right edge and middle of the top edge of the box once it is put the right
        // way round, (0, 0)-(100, 80).
        e.m_ObjectData.Property.Figure.Start = POINT{100, 40};
        e.m_ObjectData.Property.Figure.End = POINT{50, 0};
        e.m_ObjectData.DiagramStyle.Shape = 5;
        // Both font sizes are zeroed so that the marks checked afterwards must have been written
        // during the conversion.
        e.m_ObjectData.DiagramStyle.FontSize = 0;
        e.m_ObjectData.DocumentStyle.FontSize = 0;
        services.calls.clear();
        e.ConvertToPolygon();

        // The first call has no buffer and only returns the number of points; the second, with the
        // same geometry, fills a list of that size.
        std::vector<POINT> want(
            static_cast<size_t>(MakeArcOutlinePoints(nullptr, 0, 0, 0, 100, 80, 100, 40, 50, 0, row.pie, 40)));
        MakeArcOutlinePoints(want.data(), static_cast<int>(want.size()), 0, 0, 100, 80, 100, 40, 50, 0, row.pie, 40);
        // Without this, two empty lists would compare equal and the row would prove nothing.
        ASSERT_FALSE(want.empty());
        for (POINT& p : want)
            p = POINT{p.x * 10, p.y * 10};
        EXPECT_EQ(e.GetType(), row.becomes);
        ExpectPoints(Stored(e), want);
        EXPECT_EQ(Copy(e.m_ObjectData.DiagramStyle.Shape), 0);
        EXPECT_EQ(Copy(e.m_ObjectData.DiagramStyle.FontSize), MarkOf(40090));
        EXPECT_EQ(Copy(e.m_ObjectData.DocumentStyle.FontSize), MarkOf(40090));
    }
}

// A text box passes through ConvertToPolygon with its type unchanged and no points added.
TEST_F(ElementConvertTest, KindsWithoutAnOutlineStayAsTheyAre)
{
    COlvoObject text(TextBox, &styles);
    text.m_ObjectData.Rect = RECT{0, 0, 50, 50};
    text.ConvertToPolygon();
    EXPECT_EQ(text.GetType(), TextBox);
    EXPECT_EQ(text.GetPointCount(), 0);
}

TEST(ElementPointsTest, CorrelationOutlineJoinsTwoHalfArrows)
{
    // In each source point x is its index and y tells the arrow, 0 for a and 1 for b, so every
    // output point shows where it came from.
    POINT a[7], b[7];
    for (int i = 0; i < 7; ++i)
    {
        a[i] = POINT{i, 0};
        b[i] = POINT{i, 1};
    }
    POINT pts[15];
    COlvoObject::MakeCorrelationPoints(a, b, pts);
    // The first arrow starts at its point 4, wraps after 6 and returns to 4, which takes 8
    // entries. The second starts at 6 and ends at 5 without repeating its start, which makes 15 in
    // all.
    const int wantA[] = {4, 5, 6, 0, 1, 2, 3, 4};
    const int wantB[] = {6, 0, 1, 2, 3, 4, 5};
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(pts[i].x, wantA[i]);
        EXPECT_EQ(pts[i].y, 0);
    }
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(8 + i);
        EXPECT_EQ(pts[8 + i].x, wantB[i]);
        EXPECT_EQ(pts[8 + i].y, 1);
    }
}

TEST_F(ElementConvertTest, RotatableFiguresBecomePolygonsOfTheirOutline)
{
    // Height is in tenths: for the first rectangle 20 + 40.5 is cut to 60 before the points are
    // stored as tenths, so the stored y is 600 and not 605.
    const struct
    {
        const char* name;
        int kind;
        RECT rc;
        int height;
        double angle;
        size_t count;
        // Leading points of the outline in units (stored times 10).
        std::vector<POINT> first;
    } rows[] = {
        {"rectangle", Rectangle, {10, 20, 110, 20}, 405, 0, 4, {{10, 20}, {110, 20}, {110, 60}, {10, 60}}},
        {"turned rectangle", Rectangle, {0, 0, 100, 0}, 200, 0.5, 4, {{7, 23}, {93, -23}, {102, -6}, {16, 40}}},
        {"bridge",
         Bridge,
         {0, 50, 200, 50},
         600,
         0,
         6,
         {{30, 50}, {170, 50}, {200, 80}, {170, 110}, {30, 110}, {0, 80}}},
        // 40 points from the bottom of the ellipse round through the left.
        {"ellipse", Ellipse, {0, 0, 200, 0}, 1000, 0, 40, {{100, 100}}},
        {"rounded rectangle", RoundRect, {0, 0, 200, 0}, 1000, 0, 32, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        COlvoObject e(row.kind, &styles);
        e.m_ObjectData.Rect = row.rc;
        e.m_ObjectData.Property.Figure.Width = row.height;
        e.m_ObjectData.Property.Figure.Angle = row.angle;
        e.m_ObjectData.DiagramStyle.Shape = 1;
        // The rounded rectangle's expected outline is taken from the element before the
        // conversion, because afterwards the element is a plain polygon.
        std::vector<POINT> outline(32);
        if (row.kind == RoundRect)
            e.GetRoundRectPoints(outline.data(), 32, 100, false);
        services.calls.clear();
        e.ConvertToPolygon();

        EXPECT_EQ(e.GetType(), Polygon);
        EXPECT_EQ(e.GetPointCount(), static_cast<int>(row.count));
        EXPECT_EQ(Copy(e.m_ObjectData.InherentDataSize), row.count * sizeof(POINT));
        const std::vector<POINT> got = Stored(e);
        std::vector<POINT> want = row.kind == RoundRect ? outline : row.first;
        for (POINT& p : want)
            p = POINT{p.x * 10, p.y * 10};
        // Only as many leading points as the row lists are compared; for the ellipse that is one
        // of 40, and the count check covers the rest.
        ExpectPoints(std::vector<POINT>(got.begin(), got.begin() + static_cast<long>(want.size())), want);
        EXPECT_EQ(Copy(e.m_ObjectData.DiagramStyle.Shape), 0);
        EXPECT_EQ(Copy(e.m_ObjectData.DiagramStyle.FontSize), MarkOf(40090));
    }
}

TEST_F(ElementConvertTest, RelationSymbolsWaitForTheDrawingLayer)
{
    COlvoObject e(CauseEffect, &styles);
    e.m_ObjectData.Rect = RECT{0, 0, 100, 0};
    // Emptied just before the conversion so that any entry found below would come from it.
    services.calls.clear();
    e.ConvertToPolygon();
    EXPECT_EQ(e.GetType(), CauseEffect);
    EXPECT_EQ(e.GetPointCount(), 0);
    EXPECT_TRUE(services.calls.empty());
}

// A Bezier curve under a parent at (100, 200), its points (30, 40), (10, 20),
// (50, 80) and (35, 45) in its own frame: page extent (110, 220)-(150, 280).
class DrawnBoundsTest : public ElementTest
{
protected:
    // Links the curve to its parent and gives it a colour, style and transparency that differ from
    // those used for measuring, so a missed restore would show.
    void SetUp() override
    {
        ElementTest::SetUp();
        parent.m_ObjectData.Rect = RECT{100, 200, 400, 500};
        curve.m_pParent = &parent;
        SetPoints(curve, {{300, 400}, {100, 200}, {500, 800}, {350, 450}});
        StyleData& style = curve.m_ObjectData.DiagramStyle;
        style.Foreground = RGB(255, 0, 0);
        style.Style = 2;
        style.TransparentRate = 40;
    }
    void TearDown() override
    {
        curve.m_pParent = nullptr;
        ElementTest::TearDown();
    }
    void ExpectStyleRestored()
    {
        const StyleData& style = curve.m_ObjectData.DiagramStyle;
        EXPECT_EQ(Copy(style.Foreground), RGB(255, 0, 0));
        EXPECT_EQ(Copy(style.Style), 2);
        EXPECT_EQ(Copy(style.TransparentRate), 40);
    }

    COlvoObject parent{Theme, &styles};
    COlvoObject curve{Bezier, &styles};
};

TEST_F(DrawnBoundsTest, MeasuresTheInkWidenedToTheEndsAndTwoMore)
{
    // Stands in for the drawing layer. It runs inside CalcDrawnBounds, so its checks see the
    // temporary style: black, with Style and TransparentRate both 0.
    services.drawCombined = [&](COlvoObject& e, CDC* pDC, int nZoom, DWORD, bool) {
        EXPECT_EQ(&e, &curve);
        EXPECT_EQ(nZoom, 100);
        const StyleData& style = e.m_ObjectData.DiagramStyle;
        EXPECT_EQ(Copy(style.Foreground), RGB(0, 0, 0));
        EXPECT_EQ(Copy(style.Style), 0);
        EXPECT_EQ(Copy(style.TransparentRate), 0);
        // Ink is any pixel whose blue is 0: yellow counts, pure blue not.
        pDC->FillSolidRect(120, 230, 11, 21, RGB(255, 255, 0));
        // Lies up and to the left of the yellow block. Were it counted as ink, the result would
        // start at (12, 22) instead of (20, 30).
        pDC->FillSolidRect(112, 222, 5, 5, RGB(0, 0, 255));
    };
    const CRect r = curve.CalcDrawnBounds();
    // Ink (120, 230)-(130, 250) in the page, widened to the last point
    // (135, 245), back in the frame, plus 2.
    EXPECT_RECT(r, 20, 30, 37, 52);
    EXPECT_RECT(curve.m_rcDisplayPosition, 20, 30, 37, 52);
    // The measured bounds go into m_rcDisplayPosition, while the element's own rect keeps the
    // extent of all four control points.
    EXPECT_RECT(curve.m_ObjectData.Rect, 10, 20, 50, 80);
    ExpectStyleRestored();
}

TEST_F(DrawnBoundsTest, WithoutInkTheExtentIsThatOfThePoints)
{
    // Both ways of finding no ink, a drawing layer that paints nothing and none at all, must give
    // the same fallback.
    const struct
    {
        const char* name;
        bool services;
    } rows[] = {{"nothing painted", true}, {"no drawing layer", false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        SetElementServices(row.services ? &services : nullptr);
        // The control points span (10, 20)-(50, 80), and the margin of 2 is again added only on
        // the right and at the bottom.
        EXPECT_RECT(curve.CalcDrawnBounds(), 10, 20, 52, 82);
        EXPECT_RECT(curve.m_rcDisplayPosition, 10, 20, 52, 82);
        ExpectStyleRestored();
    }
}

} // namespace

} // namespace element_points_test
