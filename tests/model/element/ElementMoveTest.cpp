/*
 * Checks how moving, sizing and dragging a handle change an element's record. The tests fill in
 * the kind and rectangle by hand, run one operation and compare the stored coordinates; most go
 * through ApplyHandleDrag, others call the setters directly. What a rectangle means depends on the
 * kind: two opposite corners for a box, two ends for a line, the base edge or axis for a turned or
 * flat shape, whose thickness is kept apart in tenths of a unit. Polygon and connector points are
 * in tenths too, while a card's outline points are in whole units.
 */
#include "tests/model/element/ElementTestSupport.h"

#include "foundation/draw/ToolGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace element_move_test
{

namespace
{
constexpr double Pi = 3.14159265358979323846;

// Reads the data block as an array of points. The index is not checked, so it must be below the
// number given to SetPoints.
POINT PointAt(const COlvoObject& e, int i)
{
    return reinterpret_cast<const POINT*>(e.m_pInherentData)[i];
}

// Describes a whole drag in one step. Fields not set here keep their defaults, and a test adds the
// pointer position, flags or grid when it needs them.
COlvoObject::HandleDrag Drag(int handle, int dx, int dy)
{
    COlvoObject::HandleDrag d;
    d.nHandle = handle;
    d.dx = dx;
    d.dy = dy;
    // Marks the drag as finished, which is when a box whose sides have crossed is put in order.
    d.bFinish = true;
    return d;
}

// Adds nothing to the common fixture; it gives these tests a suite name of their own.
class ElementMoveTest : public ElementTest
{
};

// The handles run clockwise from the top-left corner: 0 is that corner, 1 the top side, 3 the
// right side, 7 the left side. Even ones move two sides, odd ones a single side, so handle 1
// dragged by (5, 7) changes just the top, from 20 to 27.
TEST_F(ElementMoveTest, BoxHandlesMoveTheirSides)
{
    struct Case
    {
        int handle;
        RECT rect;
    } cases[] = {
        {0, {15, 27, 110, 70}}, {1, {10, 27, 110, 70}}, {2, {10, 27, 115, 70}}, {3, {10, 20, 115, 70}},
        {4, {10, 20, 115, 77}}, {5, {10, 20, 110, 77}}, {6, {15, 20, 110, 77}}, {7, {15, 20, 110, 70}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.handle);
        COlvoObject box;
        box.m_ObjectData.Type = ElementKind::MacroButton;
        box.m_ObjectData.Rect = {10, 20, 110, 70};
        // Not empty beforehand, so the check below proves that the drag cleared the old display
        // position.
        box.m_rcDisplayPosition = {1, 1, 2, 2};
        box.ApplyHandleDrag(Drag(c.handle, 5, 7));
        EXPECT_EQ(Copy(Str(box.m_ObjectData.Rect)), Str(c.rect));
        EXPECT_TRUE(::IsRectEmpty(&box.m_rcDisplayPosition));
    }
}

TEST_F(ElementMoveTest, DraggedEdgeLandsOnTheGrid)
{
    COlvoObject box;
    box.m_ObjectData.Type = ElementKind::MacroButton;
    box.m_ObjectData.Rect = {10, 20, 96, 70};
    // The right side goes from 96 to 103, and the nearest multiple of 8 is 104.
    COlvoObject::HandleDrag d = Drag(3, 7, 0);
    d.nGridUnit = 2; // tenths of an inch: a grid of 8 units
    d.nGridStep = 1;
    box.ApplyHandleDrag(d);
    EXPECT_EQ(Copy(box.m_ObjectData.Rect.right), 104);
    // Dragged past the opposite side, the box is normalised at the end.
    box.ApplyHandleDrag(Drag(7, 200, 0));
    // The left side went from 10 to 210, past the right side at 104, and the two were swapped.
    // This drag has no grid, so 210 stays as it is.
    EXPECT_RECT(box.m_ObjectData.Rect, 104, 20, 210, 70);
}

// Left greater than right is how the record says the bracket is mirrored. Unlike a box it must not
// be put in order when the drag ends, or it would flip over.
TEST_F(ElementMoveTest, MirroredBracketMovesTheSideItIsDrawnOn)
{
    COlvoObject bracket;
    bracket.m_ObjectData.Type = ElementKind::VertBrace;
    bracket.m_ObjectData.Rect = {110, 20, 10, 70};
    bracket.ApplyHandleDrag(Drag(3, 5, 0)); // the right side is the record's left
    EXPECT_RECT(bracket.m_ObjectData.Rect, 115, 20, 10, 70);
    bracket.ApplyHandleDrag(Drag(7, -4, 0));
    EXPECT_RECT(bracket.m_ObjectData.Rect, 115, 20, 6, 70);
}

TEST_F(ElementMoveTest, LineWithASuppliedRectangleMovesItsStart)
{
    COlvoObject line;
    line.m_ObjectData.Type = ElementKind::Line;
    line.m_ObjectData.Rect = {10, 20, 110, 70};
    // With a supplied rectangle the start moves by the distance, 10 + 3 = 13. The line tests below
    // leave the distance at 0 and are led by the pointer position instead.
    COlvoObject::HandleDrag d = Drag(0, 3, 0);
    const RECT supplied = {10, 20, 110, 70};
    d.pRect = &supplied;
    d.bUseRect = true;
    line.ApplyHandleDrag(d);
    EXPECT_RECT(line.m_ObjectData.Rect, 13, 20, 110, 70);
}

// Bit 3 works in opposite ways: it turns the angle steps off for a factor line and on for a plain
// line.
TEST_F(ElementMoveTest, StraightLineEndsAndTheirAngleSteps)
{
    struct Case
    {
        const char* name;
        int kind;
        DWORD flags;
        double angle; // of the result, or -1 for the pointer itself
    } cases[] = {
        {"factor line in steps of 22.5 degrees", ElementKind::FactorLine, 0, 3 * Pi / 8},
        {"factor line with bit 3 follows the pointer", ElementKind::FactorLine, 8, -1},
        {"line follows the pointer", ElementKind::Line, 0, -1},
        {"line with bit 3 in steps of 45 degrees", ElementKind::Line, 8, Pi / 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        COlvoObject line;
        line.m_ObjectData.Type = c.kind;
        line.m_ObjectData.Rect = {0, 0, 50, 0};
        COlvoObject::HandleDrag d = Drag(1, 0, 0);
        // This lies 16.7 degrees below the horizontal. The nearest step of 22.5 is 22.5, the
        // nearest step of 45 is 0. GetAngle counts from straight down, so the expected angles are
        // 67.5 and 90 degrees, or 3 * Pi / 8 and Pi / 2.
        d.ptNow = {100, 30};
        d.dwFlags = c.flags;
        line.ApplyHandleDrag(d);
        const RECT& r = line.m_ObjectData.Rect;
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        if (c.angle < 0)
            EXPECT_EQ(CPoint(r.right, r.bottom), CPoint(100, 30));
        else
        {
            // Stepping turns the line but keeps its length of about 104.4. The end is rounded to
            // whole units, roughly (96, 40) for the factor line, hence the tolerances.
            EXPECT_NEAR(GetAngle(r.right, r.bottom), c.angle, 0.02);
            EXPECT_NEAR(std::hypot(r.right, r.bottom), std::hypot(100, 30), 1.5);
        }
    }
}

// A line inside a card is stored relative to the card's top-left corner: the pointer at (130, 240)
// minus (100, 200) gives (30, 40). The other end is not touched.
TEST_F(ElementMoveTest, LineEndInAnIslandIsStoredRelative)
{
    COlvoObject card, line;
    card.m_ObjectData.Type = ElementKind::Card;
    card.m_ObjectData.Rect = {100, 200, 120, 210};
    line.m_ObjectData.Type = ElementKind::Line;
    line.m_ObjectData.Rect = {0, 0, 50, 0};
    // Parent and child are linked in both directions by hand, as no method that does so is called
    // here.
    line.m_pParent = &card;
    card.m_pChild = &line;
    COlvoObject::HandleDrag d = Drag(0, 0, 0);
    d.ptNow = {130, 240};
    line.ApplyHandleDrag(d);
    EXPECT_RECT(line.m_ObjectData.Rect, 30, 40, 50, 0);
}

// A drag on one member scales the whole combination, and positions are scaled along with sizes.
TEST_F(ElementMoveTest, CombinationScalesAboutItsCorner)
{
    COlvoObject a, b;
    a.m_ObjectData.Type = ElementKind::MacroButton;
    b.m_ObjectData.Type = ElementKind::MacroButton;
    a.m_ObjectData.Rect = {0, 0, 40, 20};
    b.m_ObjectData.Rect = {60, 40, 100, 60};
    Combine(a, b);
    // The group with the pen is (0, 0)-(101, 61); the right and bottom edges
    // that stay beyond the left and top gain 2: W 101 -> 204, H 61 -> 124.
    a.ApplyHandleDrag(Drag(4, 101, 61));
    // Results are cut, not rounded: 40 * 204 / 101 = 80.8 gives 80, and 100 * 204 / 101 = 201.98
    // gives 201.
    EXPECT_RECT(a.m_ObjectData.Rect, 0, 0, 80, 40);
    EXPECT_RECT(b.m_ObjectData.Rect, 121, 81, 201, 121);
}

// A line running backwards must still do so after scaling, so its ends are scaled one by one and
// not sorted.
TEST_F(ElementMoveTest, LineInAScaledCombinationKeepsItsEndsAndHeads)
{
    COlvoObject box, line;
    box.m_ObjectData.Type = ElementKind::MacroButton;
    box.m_ObjectData.Rect = {0, 0, 49, 49};
    line.m_ObjectData.Type = ElementKind::Line;
    line.m_ObjectData.Rect = {99, 49, 0, 0}; // runs backwards
    line.m_ObjectData.Property.Figure.Width = 3;
    Combine(box, line);
    // The group with the pen is (0, 0)-(100, 50). Both edges of handle 4
    // stay beyond their opposite edges and gain 2: the width scales by
    // 102 / 100 and the height, dragged by 53, by 105 / 50.
    box.ApplyHandleDrag(Drag(4, 0, 53));
    // For a line this field is not a thickness, so it must not grow with the group.
    EXPECT_EQ(Copy(line.m_ObjectData.Property.Figure.Width), 3);
    // 99 * 102 / 100 = 100.98 is cut to 100, and 49 * 105 / 50 = 102.9 to 102.
    EXPECT_RECT(line.m_ObjectData.Rect, 100, 102, 0, 0);
}

// The edge is 100 long, and a pull of (8, 6) adds 10 in the same direction. That makes 110, ending
// at (88, 66), and leaves the height alone.
TEST_F(ElementMoveTest, TurnedShapeMovesAlongItsEdge)
{
    COlvoObject shape;
    shape.m_ObjectData.Type = ElementKind::Rectangle;
    shape.m_ObjectData.Rect = {0, 0, 80, 60}; // a 3-4-5 edge
    // The angle is stored separately from the edge, so it is set to agree with it.
    shape.SetAngle(GetAngle(80, 60));
    shape.m_ObjectData.Property.Figure.Width = 200;
    // Without this the test could pass through the code for unturned shapes and prove nothing
    // about turned ones.
    ASSERT_TRUE(shape.IsRotated(true));
    shape.ApplyHandleDrag(Drag(3, 8, 6)); // ten units along the edge
    const RECT& r = shape.m_ObjectData.Rect;
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_NEAR(r.right, 88, 1);
    EXPECT_NEAR(r.bottom, 66, 1);
    EXPECT_EQ(shape.GetHeightTenths(), 200);
}

// In both cases the group's width doubles from 100 to 200. Whichever of the shape's two lines lies
// along that direction has to double: the edge from 100 to 200, or the height from 1000 to 2000
// tenths.
TEST_F(ElementMoveTest, TurnedShapeScaledInAGroup)
{
    struct Case
    {
        const char* name;
        RECT edge;
        int height;
        int handle;
        RECT group;
        int dx;
        RECT rect;
        int newHeight;
    } cases[] = {
        // The edge points left; the height runs straight up the page.
        {"the edge scales", {100, 0, 0, 0}, 100, 3, {0, -10, 100, 0}, 100, {200, 0, 0, 0}, 100},
        // Ten times taller than wide: the height line scales instead.
        {"the height line scales", {0, 0, 0, 10}, 1000, 7, {-100, 0, 0, 10}, -100, {0, 0, 0, 10}, 2000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        COlvoObject shape;
        shape.m_ObjectData.Type = ElementKind::Rectangle;
        shape.m_ObjectData.Rect = c.edge;
        shape.SetAngle(GetAngle(c.edge.right - c.edge.left, c.edge.bottom - c.edge.top));
        shape.m_ObjectData.Property.Figure.Width = c.height;
        ASSERT_TRUE(shape.IsRotated(true));
        // Calls the sizing step directly with the group's old rectangle, so no combination has to
        // be built.
        shape.ResizeByHandle(c.handle, c.dx, 0, 0, 0, 0, 0, 0, &c.group, false, 0, false);
        EXPECT_EQ(Copy(Str(shape.m_ObjectData.Rect)), Str(c.rect));
        EXPECT_EQ(shape.GetHeightTenths(), c.newHeight);
    }
}

// Moving one member by (100, 50) must take along its partner and the connector attached to it.
TEST_F(ElementMoveTest, CombinationMovesWithItsChildLines)
{
    COlvoObject a, b, bent;
    a.m_ObjectData.Type = ElementKind::MacroButton;
    b.m_ObjectData.Type = ElementKind::MacroButton;
    a.m_ObjectData.Rect = {10, 10, 40, 30};
    b.m_ObjectData.Rect = {50, 10, 80, 30};
    Combine(a, b);
    // The connector keeps its place twice: the rectangle in units and the points in tenths. Both
    // must move together.
    bent.m_ObjectData.Type = ElementKind::ConnectLine;
    SetPoints(bent, {{100, 100}, {300, 100}});
    bent.m_ObjectData.Rect = {10, 10, 30, 10};
    // The child of this button is stored in page coordinates, unlike a card's child, so it does
    // not follow its parent by itself.
    a.m_pChild = &bent;
    bent.m_pParent = &a;

    a.MoveTo(110, 60);
    EXPECT_RECT(a.m_ObjectData.Rect, 110, 60, 140, 80);
    EXPECT_RECT(b.m_ObjectData.Rect, 150, 60, 180, 80);
    EXPECT_RECT(bent.m_ObjectData.Rect, 110, 60, 130, 60);
    // The offset becomes (1000, 500) in tenths: 300 + 1000 and 100 + 500.
    EXPECT_EQ(CPoint(PointAt(bent, 1)), CPoint(1300, 600));
    EXPECT_FALSE(services.calls.empty());
}

// The same call has to shift different data for each family, and in different units.
TEST_F(ElementMoveTest, OffsetSelfByFamily)
{
    COlvoObject arc;
    arc.m_ObjectData.Type = ElementKind::Arc;
    arc.m_ObjectData.Rect = {0, 0, 100, 100};
    arc.m_ObjectData.Property.Figure.Start = {100, 50};
    arc.m_ObjectData.Property.Figure.End = {50, 0};
    arc.OffsetSelf(5, 6);
    EXPECT_RECT(arc.m_ObjectData.Rect, 5, 6, 105, 106);
    // The start point is on the page, not relative to the rectangle, so it takes the same offset.
    EXPECT_EQ(Copy(CPoint(arc.m_ObjectData.Property.Figure.Start)), CPoint(105, 56));

    COlvoObject polygon;
    polygon.m_ObjectData.Type = ElementKind::Polygon;
    SetPoints(polygon, {{10, 20}, {30, 40}});
    polygon.OffsetSelf(1, -2);
    // A polygon's points are in tenths, so (1, -2) is applied as (10, -20).
    EXPECT_EQ(CPoint(PointAt(polygon, 1)), CPoint(40, 20));

    COlvoObject island;
    island.m_ObjectData.Type = ElementKind::Card;
    // The mark that dragging an outline point leaves on a card.
    island.m_ObjectData.Moved = 1;
    SetPoints(island, {{10, 20}, {30, 40}});
    island.OffsetSelf(1, -2);
    // Here the same offset is added as it is, because a card's points are in whole units.
    EXPECT_EQ(CPoint(PointAt(island, 0)), CPoint(11, 18));
}

// The rectangle of an arc is that of the full ellipse, while the bounds are those of the visible
// part, here its upper right quarter.
TEST_F(ElementMoveTest, SetBoundsOfAnArcKeepsItsDirections)
{
    COlvoObject arc;
    arc.m_ObjectData.Type = ElementKind::Arc;
    arc.m_ObjectData.Rect = {0, 0, 100, 100};
    arc.m_ObjectData.Property.Figure.Start = {100, 50}; // right of the centre
    arc.m_ObjectData.Property.Figure.End = {50, 0};     // above it
    // The arc's extent (50, 0)-(100, 50) moves to (200, 200).
    arc.SetBounds(200, 200, 50, 50);
    EXPECT_RECT(arc.m_ObjectData.Rect, 150, 200, 200, 250);
    // The new centre is (175, 225). The start is 50 to its right and the end 50 above it, just as
    // they were from (50, 50). Both now lie outside the smaller ellipse, so they are to be read as
    // directions.
    EXPECT_EQ(Copy(CPoint(arc.m_ObjectData.Property.Figure.Start)), CPoint(225, 225));
    EXPECT_EQ(Copy(CPoint(arc.m_ObjectData.Property.Figure.End)), CPoint(175, 175));

    COlvoObject line;
    line.m_ObjectData.Type = ElementKind::Line;
    line.SetBounds(5, 6, 1, 2); // a line takes its two ends as they are
    EXPECT_RECT(line.m_ObjectData.Rect, 5, 6, 1, 2);
}

// The same upside-down rectangle is treated in three ways: a shape turns it into edge and height,
// a box sorts its sides, and a line keeps it as its two ends.
TEST_F(ElementMoveTest, SetRectByFamily)
{
    COlvoObject shape;
    shape.m_ObjectData.Type = ElementKind::Rectangle;
    shape.SetRect(CRect(10, 40, 110, 20));
    // The edge is placed at the smaller y, 20, and the distance to 40 becomes the height, 200
    // tenths.
    EXPECT_RECT(shape.m_ObjectData.Rect, 10, 20, 110, 20);
    EXPECT_EQ(shape.GetHeightTenths(), 200);

    COlvoObject box;
    box.m_ObjectData.Type = ElementKind::MacroButton;
    box.SetRect(CRect(110, 70, 10, 20));
    EXPECT_RECT(box.m_ObjectData.Rect, 10, 20, 110, 70);

    COlvoObject line;
    line.m_ObjectData.Type = ElementKind::Line;
    line.SetRect(CRect(110, 70, 10, 20));
    EXPECT_RECT(line.m_ObjectData.Rect, 110, 70, 10, 20);
}

TEST_F(ElementMoveTest, SetSizeAddsTheFrame)
{
    COlvoObject box;
    box.m_ObjectData.Type = ElementKind::MacroButton;
    box.m_ObjectData.Rect = {10, 20, 0, 0};
    box.m_ObjectData.DiagramStyle.Shape = 1;
    box.m_ObjectData.DiagramStyle.Width = 1;
    box.SetSize(100, 50);
    // The size given is that of the inside. A frame of width 1 adds 1 on both sides, so the right
    // edge is 10 + 100 + 2 = 112.
    EXPECT_RECT(box.m_ObjectData.Rect, 10, 20, 112, 72);
    // The frame width is still 1, but with Shape at 0 it no longer counts.
    box.m_ObjectData.DiagramStyle.Shape = 0;
    box.SetSize(100, 50);
    EXPECT_RECT(box.m_ObjectData.Rect, 10, 20, 110, 70);
}

// The outline is closed by repeating its first point at the end, so moving point 0 has to move
// point 4 with it or the outline would open.
TEST_F(ElementMoveTest, IslandOutlinePointSnapsToItsNeighbours)
{
    COlvoObject card, child;
    card.m_ObjectData.Type = ElementKind::Card;
    card.m_pChild = &child;
    child.m_pParent = &card;
    card.m_ObjectData.Property.Card.EditMode = 2; // point-edit mode
    // Both are switched on first, so the checks below can show that moving a point by hand
    // switches them off.
    card.m_ObjectData.Property.Card.GroupLineCorrect = 1;
    card.m_ObjectData.Property.Card.AutoAdjust = 1;
    SetPoints(card, {{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}});
    COlvoObject::HandleDrag d = Drag(0, 3, 10);
    card.ApplyHandleDrag(d);
    EXPECT_EQ(CPoint(PointAt(card, 0)), CPoint(0, 10)); // x within 4 of point n - 2
    EXPECT_EQ(CPoint(PointAt(card, 4)), CPoint(0, 10));
    EXPECT_EQ(Copy(card.m_ObjectData.Moved), 1);
    EXPECT_EQ(Copy(card.m_ObjectData.Property.Card.GroupLineCorrect), 0);
    EXPECT_EQ(Copy(card.m_ObjectData.Property.Card.AutoAdjust), 0);

    d = Drag(2, 52, 3);
    card.ApplyHandleDrag(d);
    // The drag leads to (152, 53). The y is within 4 of point 3 and snaps to 50, while the x is
    // far from point 1 and stays.
    EXPECT_EQ(CPoint(PointAt(card, 2)), CPoint(152, 50));
}

TEST_F(ElementMoveTest, PolygonPointAndBoxHandles)
{
    COlvoObject polygon;
    polygon.m_ObjectData.Type = ElementKind::Polygon;
    SetPoints(polygon, {{0, 0}, {1000, 0}, {1000, 500}});
    polygon.m_ObjectData.Rect = {0, 0, 100, 50};
    // Handles 0 to 7 belong to the box, so point 2 has handle 10. The drag of (10, 20) adds (100,
    // 200) in tenths.
    polygon.ApplyHandleDrag(Drag(8 + 2, 10, 20));
    EXPECT_EQ(CPoint(PointAt(polygon, 2)), CPoint(1100, 700));
}

// The rectangle is the symbol's axis, with the thickness spread evenly on both sides of it.
// Pulling one side out by 10 therefore adds 20 units, from 100 to 300 tenths.
TEST_F(ElementMoveTest, RelationSymbolHandles)
{
    struct Case
    {
        const char* name;
        int handle;
        int dx, dy;
        DWORD flags;
        RECT rect;
        int thickness;
    } cases[] = {
        {"end corner widens across", 4, 0, 10, 0, {0, 0, 100, 0}, 300},
        {"start corner narrows", 0, 0, 10, 0, {0, 0, 100, 0}, 100},
        {"along the axis moves the end", 4, 10, 0, 0, {0, 0, 110, 0}, 100},
        {"side both ways", 5, 0, 10, 0, {0, 0, 100, 0}, 300},
        {"side alone shifts the axis", 5, 0, 10, 4, {0, 5, 100, 5}, 200},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        COlvoObject symbol;
        symbol.m_ObjectData.Type = ElementKind::CauseEffect;
        symbol.m_ObjectData.Rect = {0, 0, 100, 0};
        symbol.m_ObjectData.Property.Figure.Width = 100;
        COlvoObject::HandleDrag d = Drag(c.handle, c.dx, c.dy);
        // With flag 4 the opposite side stays put. The symbol grows from -5..5 to -5..15, so it is
        // 20 thick and its axis moves to 5.
        d.dwFlags = c.flags;
        symbol.ApplyHandleDrag(d);
        EXPECT_EQ(Copy(Str(symbol.m_ObjectData.Rect)), Str(c.rect));
        EXPECT_EQ(symbol.GetHeightTenths(), c.thickness);
    }
    COlvoObject symbol;
    symbol.m_ObjectData.Type = ElementKind::CauseEffect;
    symbol.m_ObjectData.Rect = {0, 0, 100, 0};
    COlvoObject::HandleDrag d = Drag(3, 0, 0);
    // Handle 3 takes the end of the axis to the pointer; the distance is 0 here and plays no part.
    d.ptNow = {150, 20};
    symbol.ApplyHandleDrag(d);
    EXPECT_RECT(symbol.m_ObjectData.Rect, 0, 0, 150, 20);
}

// The rectangle holds just the upper edge at y = 20, and the height of 300 tenths puts the bottom
// at 50. Pulled up by 40 the bottom reaches 10, above the edge, so 10 becomes the new edge and the
// height is 100.
TEST_F(ElementMoveTest, EdgeShapeHandles)
{
    struct Case
    {
        const char* name;
        int handle;
        int dx, dy;
        RECT rect;
        int height;
    } cases[] = {
        {"bottom grows the height", 5, 0, 7, {10, 20, 110, 20}, 370},
        {"bottom above the edge turns the shape over", 5, 0, -40, {10, 10, 110, 10}, 100},
        {"right end", 3, 5, 0, {10, 20, 115, 20}, 300},
        {"left end past the right keeps the order", 7, 150, 0, {110, 20, 160, 20}, 300},
        {"bottom-right corner", 4, 5, 5, {10, 20, 115, 20}, 350},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        COlvoObject shape;
        shape.m_ObjectData.Type = ElementKind::Rectangle;
        shape.m_ObjectData.Rect = {10, 20, 110, 20};
        shape.m_ObjectData.Property.Figure.Width = 300;
        shape.ApplyHandleDrag(Drag(c.handle, c.dx, c.dy));
        EXPECT_EQ(Copy(Str(shape.m_ObjectData.Rect)), Str(c.rect));
        EXPECT_EQ(shape.GetHeightTenths(), c.height);
    }
}

// The second argument picks the measure: 0 copies the width and leaves the height, 1 copies the
// height.
TEST_F(ElementMoveTest, CopySizeFromAnotherBox)
{
    COlvoObject a, other;
    a.m_ObjectData.Type = ElementKind::MacroButton;
    a.m_ObjectData.Rect = {0, 0, 50, 30};
    other.m_ObjectData.Type = ElementKind::MacroButton;
    other.m_ObjectData.Rect = {200, 200, 280, 260};
    a.CopySizeFrom(other, 0);
    EXPECT_RECT(a.m_ObjectData.Rect, 0, 0, 80, 30);
    a.CopySizeFrom(other, 1);
    EXPECT_RECT(a.m_ObjectData.Rect, 0, 0, 80, 60);

    COlvoObject line;
    line.m_ObjectData.Type = ElementKind::Line;
    line.m_ObjectData.Rect = {0, 0, 0, 10}; // pointing down
    COlvoObject axis;
    axis.m_ObjectData.Type = ElementKind::Line;
    axis.m_ObjectData.Rect = {0, 0, 30, 40};
    // The axis is 50 long (30 and 40 across and down). The line takes that length but keeps its
    // own direction, straight down.
    line.CopySizeFrom(axis, 1);
    EXPECT_RECT(line.m_ObjectData.Rect, 0, 0, 0, 50);
}
} // namespace

} // namespace element_move_test
