/*
 * Checks turning elements, the two edit modes that go with it, and which kinds allow them.
 * RotateBy turns a shape by the angle between two page points seen from a centre; rectangle shapes
 * then keep the angle in the record, while a polygon gets new points. Both modes live as bits in
 * one EditMode word, 1 for rotating and 2 for point editing. Most calls take a flag that chooses
 * between the element alone and its whole combination, and both answers are covered.
 */
#include "tests/model/element/ElementTestSupport.h"

#include <numbers>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace element_rotation_test
{

namespace
{

using namespace ElementKind;

constexpr double Pi = std::numbers::pi;

// An element of the kind with a blank record (no style table needed).
void MakeBlank(COlvoObject& e, int nKind)
{
    e.m_ObjectData.Type = nKind;
}

// A positive angle turns anticlockwise on screen, as y grows downward: (10, 0) goes up to (0,
// -10). The offset is truncated before the centre is added. In the last row the offset is about
// (11.60, 1.18), cut to (11, 1), and with the centre (3, -4) gives (14, -3); truncating the sum
// would give -2.
TEST(ElementRotationTest, RotatePointAboutTruncatesTowardZero)
{
    const struct
    {
        const char* name;
        int x, y, cx, cy;
        double r;
        int ex, ey;
    } rows[] = {
        {"quarter turn", 10, 0, 0, 0, Pi / 2, 0, -10},
        {"half turn", 10, 0, 0, 0, Pi, -10, 0},
        // 7.07 and -7.07: toward zero, not down.
        {"eighth turn", 10, 0, 0, 0, Pi / 4, 7, -7},
        {"about another centre", 0, 0, 50, 0, Pi / 2, 50, 50},
        {"the centre itself", 5, 5, 5, 5, 1.0, 5, 5},
        {"any angle", -7, 2, 3, -4, 2.5, 14, -3},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const CPoint p = COlvoObject::RotatePointAbout(row.x, row.y, row.cx, row.cy, row.r);
        EXPECT_EQ(p.x, row.ex);
        EXPECT_EQ(p.y, row.ey);
    }
}

TEST(ElementRotationTest, EditablePointsAndPointEditModeByKind)
{
    const struct
    {
        int kind;
        bool editable;
    } rows[] = {{Bridge, true},   {Ellipse, true},      {Rectangle, true},    {RoundRect, true},
                {Polygon, true},  {Polyline, true},     {Bezier, true},       {Sector, true},
                {Bow, true},      {Arc, true},          {Card, false},        {Line, false},
                {TextBox, false}, {CauseEffect, false}, {ConnectLine, false}, {Table, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE("kind " + std::to_string(row.kind));
        COlvoObject e;
        MakeBlank(e, row.kind);
        EXPECT_EQ(e.HasEditablePoints(), row.editable);
        // Asking a kind without editable points for the mode is not an error; the request leaves
        // its word at 0.
        e.SetPointEditMode(true, true);
        EXPECT_EQ(e.IsPointEditMode(), row.editable);
        EXPECT_EQ(Copy(e.m_ObjectData.Property.Figure.EditMode), row.editable ? 2u : 0u);
        e.SetPointEditMode(false, true);
        EXPECT_FALSE(e.IsPointEditMode());
    }
}

TEST(ElementRotationTest, AnIslandKeepsItsPointEditBitInTheCardWord)
{
    COlvoObject island, child;
    MakeBlank(island, Card);
    island.m_pChild = &child;
    ASSERT_EQ(island.GetKind(), Island);
    EXPECT_TRUE(island.HasEditablePoints());
    island.SetPointEditMode(true, true);
    // An island's point edit bit has its own place in the card block. Reading the figure word for
    // an island would pick up bytes that carry something else, which the second half rules out.
    EXPECT_EQ(Copy(island.m_ObjectData.Property.Card.EditMode), 2u);
    EXPECT_EQ(Copy(island.m_ObjectData.Property.Figure.EditMode), 0u);
    EXPECT_TRUE(island.IsPointEditMode());

    // Bit 1 of the figure word means nothing to an island.
    island.m_ObjectData.Property.Card.EditMode = 0;
    island.m_ObjectData.Property.Figure.EditMode = 2;
    EXPECT_FALSE(island.IsPointEditMode());
    island.m_pChild = nullptr;
}

TEST(ElementRotationTest, PointEditModeReachesEveryMemberWithEditablePoints)
{
    COlvoObject head, text, poly;
    MakeBlank(head, Rectangle);
    MakeBlank(text, TextBox);
    MakeBlank(poly, Polygon);
    Combine(head, text);
    // Combine joins two elements, so the third is hung on by hand with all three links. The text
    // frame stands in the middle to show that the walk skips it and goes on to the polygon.
    text.m_pCombineNext = &poly;
    poly.m_pCombinePrev = &text;
    poly.m_pCombineHead = &head;

    head.SetPointEditMode(true, false);
    EXPECT_TRUE(head.IsPointEditMode());
    EXPECT_EQ(Copy(text.m_ObjectData.Property.Figure.EditMode), 0u);
    EXPECT_TRUE(poly.IsPointEditMode());

    // Alone, only the element itself changes.
    head.SetPointEditMode(false, true);
    EXPECT_FALSE(head.IsPointEditMode());
    EXPECT_TRUE(poly.IsPointEditMode());
}

TEST(ElementRotationTest, RotateModeNeedsAnElementThatCanRotate)
{
    COlvoObject rect, line;
    MakeBlank(rect, Rectangle);
    MakeBlank(line, Line);
    Combine(rect, line);
    EXPECT_TRUE(rect.CanRotate(false));
    rect.SetRotateMode(true, false);
    EXPECT_TRUE(rect.IsRotateMode(false));
    EXPECT_EQ(Copy(rect.m_ObjectData.Property.Figure.EditMode), 1u);
    // Only the element asked; the line's word is its own.
    EXPECT_EQ(Copy(line.m_ObjectData.Property.Figure.EditMode), 0u);

    // A text frame in the chain stops the whole combination from turning.
    COlvoObject text;
    MakeBlank(text, TextBox);
    line.m_pCombineNext = &text;
    text.m_pCombinePrev = &line;
    text.m_pCombineHead = &rect;
    EXPECT_FALSE(rect.CanRotate(false));
    EXPECT_FALSE(rect.IsRotateMode(false));
    // The combination cannot turn now, so even switching the mode off is refused and the old bit
    // stays. Asked alone, the rectangle can turn and still shows that bit.
    rect.SetRotateMode(false, false);
    EXPECT_EQ(Copy(rect.m_ObjectData.Property.Figure.EditMode), 1u);
    EXPECT_TRUE(rect.IsRotateMode(true));

    COlvoObject lone;
    MakeBlank(lone, TextBox);
    lone.SetRotateMode(true, true);
    EXPECT_EQ(Copy(lone.m_ObjectData.Property.Figure.EditMode), 0u);
}

// Polygons and curves are turned by moving their points, so a stored angle does not make them
// count as rotated; nor does it for a text frame. Rectangle shapes do count, with either sign of
// angle.
TEST(ElementRotationTest, IsRotatedOnlyForTurnedShapes)
{
    const struct
    {
        const char* name;
        int kind;
        double angle;
        bool rotated;
    } rows[] = {
        {"unturned rectangle", Rectangle, 0, false}, {"turned rectangle", Rectangle, 0.5, true},
        {"turned ellipse", Ellipse, -1.0, true},     {"polygon with an angle", Polygon, 0.5, false},
        {"curve with an angle", Bezier, 0.5, false}, {"text frame with an angle", TextBox, 0.5, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        COlvoObject e;
        MakeBlank(e, row.kind);
        e.m_ObjectData.Property.Figure.Angle = row.angle;
        EXPECT_EQ(e.IsRotated(), row.rotated);
    }

    // A member of a combination answers as the combination unless alone.
    COlvoObject rect, line;
    MakeBlank(rect, Rectangle);
    MakeBlank(line, Line);
    rect.m_ObjectData.Property.Figure.Angle = 0.5;
    Combine(rect, line);
    EXPECT_FALSE(rect.IsRotated(false));
    EXPECT_TRUE(rect.IsRotated(true));
}

TEST(ElementRotationTest, AQuarterTurnStandsARectangleShapeUp)
{
    COlvoObject rect;
    MakeBlank(rect, Rectangle);
    rect.m_ObjectData.Rect = RECT{0, 0, 100, 0};
    rect.m_ObjectData.Property.Figure.Width = 400;
    // From the left of the centre round to below it: a quarter turn.
    rect.RotateBy(POINT{-50, 0}, POINT{50, 100}, POINT{50, 0});
    const RECT& r = rect.m_ObjectData.Rect;
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right, 50);
    EXPECT_EQ(r.bottom, -50);
    EXPECT_NEAR(Copy(rect.m_ObjectData.Property.Figure.Angle), Pi / 2, 1e-12);
    // GetAngle adds its quarter turn to the stored Pi / 2. The height of 400 tenths is untouched,
    // since a turn moves the axis and leaves the thickness alone.
    EXPECT_NEAR(rect.GetAngle(), Pi, 1e-12);
    EXPECT_EQ(Copy(rect.m_ObjectData.Property.Figure.Width), 400);
}

TEST(ElementRotationTest, TheAngleWrapsBelowAFullTurn)
{
    COlvoObject rect;
    MakeBlank(rect, Rectangle);
    rect.m_ObjectData.Rect = RECT{0, 0, 100, 0};
    rect.m_ObjectData.Property.Figure.Angle = 3 * Pi / 2; // pointing a full turn
    // 3 * Pi / 2 plus a quarter is 2 * Pi, which has to be stored as 0 so that repeated turns do
    // not pile up.
    rect.RotateBy(POINT{-50, 0}, POINT{50, 100}, POINT{50, 0});
    EXPECT_NEAR(Copy(rect.m_ObjectData.Property.Figure.Angle), 0, 1e-12);
}

TEST(ElementRotationTest, TurningAPolygonMovesItsPointsNotItsAngle)
{
    COlvoObject parent, poly;
    MakeBlank(parent, Card);
    parent.m_ObjectData.Rect = RECT{10, 20, 300, 300};
    MakeBlank(poly, Polygon);
    poly.m_pParent = &parent;
    poly.AddPoint(0, 0, -1);
    poly.AddPoint(100, 0, -1);
    // Stands in for cached curve points. The element takes over the buffer, so the test does not
    // free it.
    poly.m_pKindData = new BYTE[16];
    poly.m_nKindDataSize = 16;

    // Centre (60, 20) on the page is (50, 0) in the parent's frame.
    poly.RotateBy(POINT{10, 20}, POINT{60, 120}, POINT{60, 20});
    ASSERT_EQ(poly.GetPointCount(), 2);
    const auto* pts = reinterpret_cast<const POINT*>(poly.m_pInherentData);
    // AddPoint takes whole units while the stored points are tenths, so (50, 50) reads as 500,
    // 500. Without taking off the parent's corner (10, 20) the centre would be wrong and both
    // points would land elsewhere.
    EXPECT_EQ(pts[0].x, 500);
    EXPECT_EQ(pts[0].y, 500);
    EXPECT_EQ(pts[1].x, 500);
    EXPECT_EQ(pts[1].y, -500);
    EXPECT_EQ(Copy(poly.m_ObjectData.Property.Figure.Angle), 0.0);
    // The cached curve points no longer match.
    EXPECT_EQ(poly.m_pKindData, nullptr);
    poly.m_pParent = nullptr;
}

} // namespace

} // namespace element_rotation_test
