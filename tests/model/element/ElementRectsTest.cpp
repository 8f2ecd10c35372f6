/*
 * Checks the rectangles, angles and end points that COlvoObject works out from a stored record.
 * Elements are built in memory by writing record fields and linking raw parent, child, sibling and
 * combination pointers, so no page or file is involved. Most tests then ask for a rectangle at a
 * zoom and compare it with hand-worked numbers, which pin the integer rounding as much as the
 * shape. Several feed values at the ends of the int range and expect held results instead of
 * wrapped ones.
 */
#include "tests/model/element/ElementTestSupport.h"

#include "foundation/draw/ToolGeometry.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace element_rects_test
{

namespace
{
constexpr double Pi = 3.14159265358979323846;

// Every kind with a blank style (hairline pen, no shadow, shape none) and
// the record (10, 20)-(110, 70); line kinds run backwards, edge shapes and
// symbols have their own geometry.
struct KindCase
{
    // The kinds are raw record numbers, so a change in what a stored number selects shows up here
    // as a wrong rectangle.
    int kind;
    RECT rect;
    int widthWord; // Figure Width: thickness or height in tenths
    RECT page;     // CalcRect (100, page, no text, no cache)
    RECT relative; // CalcRect (100, relative with pen, no text, no cache)
};

const RECT Box = {10, 20, 110, 70};
// Right and bottom are smaller than left and top. A kind that normalises its page rectangle gives
// Box; one that keeps the stored order gives Back again.
const RECT Back = {110, 70, 10, 20};
// Without height of its own, the rectangle takes it from the width word. 100 tenths are 10, laid
// half on each side of y 20, so 15 to 25; 500 tenths are 50, hung below y 20, so 20 to 70, which
// is Box.
const RECT Axis = {10, 20, 110, 20};
// The blank style's outline adds 1 all round (corner unit 8 / 3 halved).
const RECT Outlined = {9, 19, 111, 71};
// A pen of 1 adds half of itself, 0, all round and 1 more on the right and bottom because it is
// odd.
const RECT BoxPen = {10, 20, 111, 71};

// Where page and relative are both Outlined, the outline is already part of the element's own
// rectangle and the pen is not added a second time. For the other rows the relative rectangle is
// the page one plus the pen, apart from lines and the curve, whose order may stay reversed.
const KindCase kKindCases[] = {
    {1, Box, 0, Outlined, Outlined},
    {4, Box, 0, Outlined, Outlined},
    {5, Axis, 100, {10, 15, 110, 25}, {10, 15, 111, 26}},
    {6, Axis, 100, {10, 15, 110, 25}, {10, 15, 111, 26}},
    {7, Axis, 100, {10, 15, 110, 25}, {10, 15, 111, 26}},
    {35, Axis, 100, {10, 15, 110, 25}, {10, 15, 111, 26}},
    {36, Axis, 100, {10, 15, 110, 25}, {10, 15, 111, 26}},
    {8, Axis, 500, Box, BoxPen},
    {9, Axis, 500, Box, BoxPen},
    {10, Axis, 500, Box, BoxPen},
    {12, Axis, 500, Box, BoxPen},
    // A line keeps its direction when it is not asked for the page, so the
    // pen's growth runs against it.
    {11, Back, 0, Box, {108, 68, 12, 22}},
    {24, Back, 0, Box, {108, 68, 12, 22}},
    {25, Back, 0, Box, {108, 68, 12, 22}},
    // A curve only moves by the origin offset: without points it keeps the
    // record's order.
    {20, Back, 0, Back, {110, 70, 11, 21}},
    {13, Back, 0, Box, BoxPen},
    {14, Back, 0, Box, BoxPen},
    {15, Back, 0, Box, BoxPen},
    {16, Box, 0, Box, BoxPen},
    {17, Box, 0, Box, BoxPen},
    {18, Box, 0, Box, BoxPen},
    {19, Box, 0, Box, BoxPen},
    {21, Box, 0, Outlined, Outlined},
    {22, Box, 0, Box, BoxPen},
    {23, Box, 0, Box, BoxPen},
    {26, Box, 0, Box, BoxPen},
    {27, Box, 0, Box, BoxPen},
    {28, Box, 0, Box, BoxPen},
    {29, Box, 0, Box, BoxPen},
    {30, Box, 0, Box, BoxPen},
    {31, Back, 0, Box, BoxPen},
    {32, Box, 0, Box, BoxPen},
    {33, Box, 0, Box, BoxPen},
    {34, Box, 0, Box, BoxPen},
    {37, Box, 0, Box, BoxPen},
    {38, Box, 0, Box, BoxPen},
    {39, Box, 0, Box, BoxPen},
};

TEST(ElementRectsTest, EveryKindsRectangleAtZoom100)
{
    for (const KindCase& c : kKindCases)
    {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        // A new element for each row keeps one kind's fields from reaching the next.
        COlvoObject e;
        e.m_ObjectData.Type = c.kind;
        e.m_ObjectData.Rect = c.rect;
        e.m_ObjectData.Property.Figure.Width = c.widthWord;
        EXPECT_EQ(Str(e.CalcRect(100, true, false, false)), Str(c.page));
        EXPECT_EQ(Str(e.CalcRect(100, false, false, false)), Str(c.relative));
    }
}

TEST(ElementRectsTest, CardIsItsTextBoxWithMarginAndBorder)
{
    COlvoObject card;
    card.m_ObjectData.Type = ElementKind::Card;
    // The record has no size on purpose: a card's extent comes from its character and line counts.
    // At this font size the expected box amounts to 9 for each of 20 characters and 18 for each of
    // 4 lines, 180 by 72.
    card.m_ObjectData.Rect = {10, 20, 10, 20};
    card.m_ObjectData.DiagramStyle.FontSize = 120;
    card.m_ObjectData.Property.Card.CharCount = 20;
    card.m_ObjectData.Property.Card.LineCount = 4;
    // Text box 180 x 72; margin 4 grows it by 4 / 4 + 2; the hairline
    // border counts as 1: 1 more on the left and top.
    EXPECT_RECT(card.GetCardRect(true), 10, 20, 190, 92);
    EXPECT_RECT(card.GetCardOuterRect(true), 6, 16, 193, 95);
    // CalcRect must agree with GetCardOuterRect for a card, so margin and border are counted once
    // and not again on the way.
    EXPECT_RECT(card.CalcRect(100, true, false, false), 6, 16, 193, 95);
    // Half of the pen (1 at 50 %) is 0; a shadow adds its depth at the zoom.
    card.m_ObjectData.DiagramStyle.Shadow = 1;
    card.m_ObjectData.DiagramStyle.Depth = 5;
    // In numbers, 6, 16, 193, 95 halves to 3, 8, 96, 47 and the depth 5 to 2. The shadow falls to
    // the right and down, so 2 goes on 96 and 47 alone.
    EXPECT_RECT(card.CalcRect(50, true, false, false), 3, 8, 98, 49);
    // A damaged record's depth stops at the bound the frames share.
    card.m_ObjectData.DiagramStyle.Depth = 1852394835;
    // The depth is cut to 1 << 29, or 536870912. Added to a page coordinate that still fits an
    // int, where the stored depth would leave far less room for further sums.
    EXPECT_RECT(card.CalcRect(100, true, false, false), 6, 16, 193 + (1 << 29), 95 + (1 << 29));
}

TEST(ElementRectsTest, DamagedTextSizeIsHeldWithinThePage)
{
    // A figure's stored text size as a damaged record can carry it: the
    // text rectangle stays where twice a page's reach puts it.
    COlvoObject e;
    e.m_ObjectData.Type = ElementKind::Rectangle;
    e.m_ObjectData.Rect = {0, 0, 100, 50};
    e.m_ObjectData.Property.Figure.TextWidth = INT_MIN;
    e.m_ObjectData.Property.Figure.TextHeight = INT_MAX;
    // Both sizes are cut to 2000000 while the sign is kept, so a negative width stays negative.
    EXPECT_EQ(e.GetFigureTextSize(), CSize(-2000000, 2000000));
    const CRect r = e.GetTextRect(100);
    // The width was stored negative, so only its magnitude is checked.
    EXPECT_EQ(std::abs(r.Width()), 2000000);
    EXPECT_EQ(r.Height(), 2000000);
}

TEST(ElementRectsTest, DoubleLineGrowsFramesLikeAThreeUnitPen)
{
    // Theme and note frames share the growth rule, so the same numbers must hold for both.
    for (const LONG kind : {ElementKind::Theme, ElementKind::Note})
    {
        SCOPED_TRACE(kind);
        COlvoObject e;
        e.m_ObjectData.Type = kind;
        e.m_ObjectData.Rect = {100, 100, 300, 200};
        e.m_ObjectData.DiagramStyle.Shape = StyleData::ShapeRectangle;
        e.m_ObjectData.DiagramStyle.Width = 3;
        // In whole numbers 8 / 3 is 2, with the pen 5, halved 2. So 100 becomes 98 and then 97,
        // while 300 becomes 302 and gets nothing for the odd pen.
        const CRect three = e.CalcRect(100, true, false, false);
        // (8 / 3 + 3) / 2 on every side, one more left and top for the odd pen.
        EXPECT_RECT(three, 97, 97, 302, 202);
        // The double line is a code in the width field, not a width. As a SHORT it is negative, so
        // arithmetic that used it directly would shrink the frame; it has to be turned into 3
        // first.
        e.m_ObjectData.DiagramStyle.Width = static_cast<SHORT>(0x8000);
        EXPECT_EQ(Str(e.CalcRect(100, true, false, false)), Str(three));
    }
}

TEST(ElementRectsTest, ZoomTruncatesTowardZero)
{
    COlvoObject e;
    e.m_ObjectData.Type = ElementKind::MacroButton;
    e.m_ObjectData.Rect = {-3, 10, 50, 21};
    EXPECT_RECT(e.CalcRect(100, true, false, false), -3, 10, 50, 21);
    // Half of -3 is -1.5 and becomes -1, not -2, and half of 21 is 10.5 and becomes 10. Rounding
    // down instead would shift elements left of or above the origin by one.
    EXPECT_RECT(e.CalcRect(50, true, false, false), -1, 5, 25, 10);
}

// The pen is at least 1 at any zoom tried here, so nothing disappears when zoomed out: 1 at 10 %
// stays 1. The hairline code 0 is 1 at 100 % and 2 at 400 %, the double line code counts as 3, and
// 7 at 50 % is cut from 3.5 to 3.
TEST(ElementRectsTest, PenAtZoom)
{
    struct Case
    {
        int code;
        int zoom;
        int pen;
    } cases[] = {{0, 100, 1}, {0, 400, 2}, {0x8000, 100, 3}, {7, 50, 3}, {7, 100, 7}, {1, 10, 1}, {4, 25, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.code) + " at " + std::to_string(c.zoom));
        COlvoObject e;
        e.m_ObjectData.Type = ElementKind::MacroButton;
        e.m_ObjectData.DiagramStyle.Width = static_cast<SHORT>(c.code);
        EXPECT_EQ(e.GetPenAtZoom(c.zoom), c.pen);
    }
}

TEST(ElementRectsTest, InflateForPenOfLinesWithArrowHeads)
{
    COlvoObject line;
    line.m_ObjectData.Type = ElementKind::Line;
    line.m_ObjectData.DiagramStyle.Width = 3;
    CRect r(0, 0, 100, 100);
    // Pen 3: 1 all round, 2 more for the odd pen.
    line.InflateForPen(r, 100);
    EXPECT_RECT(r, -3, -3, 103, 103);
    // For a line this word holds arrow head bits instead of a thickness, 2 for the end and 3 for
    // heads at both ends. A single head still grows all four sides.
    line.m_ObjectData.Property.Figure.Width = 2; // an arrow head at the end
    // InflateForPen changes the rectangle it is given, so it has to be reset before the next
    // measurement.
    r = CRect(0, 0, 100, 100);
    line.InflateForPen(r, 200); // pen 6: 3 all round, heads 10
    EXPECT_RECT(r, -13, -13, 113, 113);

    COlvoObject box;
    box.m_ObjectData.Type = ElementKind::MacroButton;
    box.m_ObjectData.DiagramStyle.Width = 3;
    r = CRect(0, 0, 100, 100);
    box.InflateForPen(r, 100);
    // Anything but a line takes the odd unit on the right and bottom alone: 3 / 2 is 1 all round,
    // then 1 more there, so -1 and 102 where the line had -3 and 103.
    EXPECT_RECT(r, -1, -1, 102, 102);
}

// A card heading an open island with one child box whose page rectangle is
// (100, 100)-(200, 150).
struct IslandFixture
{
    // Both links are needed. The child pointer makes GetKind report the card as an island, and the
    // parent pointer places the child in the card's frame: (40, 50) plus (60, 50)-(160, 100) is
    // (100, 100)-(200, 150). The pointers aim at this object's own members, so a copied fixture
    // would still refer to the first one.
    IslandFixture()
    {
        card.m_ObjectData.Type = ElementKind::Card;
        card.m_ObjectData.Rect = {40, 50, 60, 60};
        child.m_ObjectData.Type = ElementKind::TextBox;
        child.m_ObjectData.Rect = {60, 50, 160, 100};
        card.m_pChild = &child;
        child.m_pParent = &card;
    }
    COlvoObject card;
    COlvoObject child;
};

// An element stored as an island with nothing under it, as a damaged file
// can have it, is framed where it stands.
TEST(ElementRectsTest, IslandWithNothingUnderItIsFramedWhereItStands)
{
    COlvoObject island;
    island.m_ObjectData.Type = ElementKind::Island;
    island.m_ObjectData.Rect = {40, 50, 60, 60};
    ASSERT_EQ(island.GetKind(), ElementKind::Island);
    // The frame has to enclose the stored 40 to 60 yet stay under 100 in size. The bounds are
    // loose because what matters is that an island without children does not produce a frame from
    // unset extremes.
    const CRect frame = island.GetIslandRect(100, false, true);
    EXPECT_LE(frame.left, 40);
    EXPECT_GE(frame.right, 60);
    EXPECT_LT(frame.Width(), 100);
    EXPECT_LT(frame.Height(), 100);
    // FitIslandFrame works on the stored rectangle itself, so the record is read back instead of a
    // return value.
    island.FitIslandFrame(false);
    EXPECT_LT(CRect(island.m_ObjectData.Rect).Width(), 100);
}

// A damaged file's deep chain of far corners: the offset from the page is
// held to a few pages' reach instead of running round the int range.
TEST(ElementRectsTest, OriginOffsetOfADeepFarChainIsHeld)
{
    // The vector gets its full size at once; growing it later could move the elements and leave
    // the parent pointers dangling. Unheld, the 2999 ancestors would add up to 2999000000, beyond
    // the int limit of 2147483647.
    std::vector<COlvoObject> chain(3000);
    for (size_t i = 0; i < chain.size(); ++i)
    {
        chain[i].m_ObjectData.Type = ElementKind::TextBox;
        chain[i].m_ObjectData.Rect = {1000000, -1000000, 1000001, -999999};
        if (i > 0)
            chain[i].m_pParent = &chain[i - 1];
    }
    const CPoint off = chain.back().GetOriginOffset();
    // Held at 4000000 on each axis with the sign kept, so the element still lies on the correct
    // side of the page.
    EXPECT_EQ(off.x, 4000000);
    EXPECT_EQ(off.y, -4000000);
    // Unlinked before the vector destroys its elements, so that none still points at one already
    // gone.
    for (auto& e : chain)
        e.m_pParent = nullptr;
}

TEST(ElementRectsTest, IslandFrameAroundItsChildren)
{
    IslandFixture f;
    ASSERT_EQ(f.card.GetKind(), ElementKind::Island);
    EXPECT_RECT(f.child.GetRect(100, true, true, true, true), 100, 100, 200, 150);
    // The child's (100, 100)-(200, 150) gets 6 on the left, right and bottom and 12 on top, in two
    // steps: the display position moves the top up by 6, then the frame adds 6 all round.
    EXPECT_RECT(f.card.GetIslandRect(100, false, true), 94, 88, 206, 156);
    EXPECT_RECT(f.card.m_rcDisplayPosition, 100, 94, 200, 150);
    // Asked again because the first call has stored m_rcDisplayPosition. A second call must start
    // from the children once more; growing the stored value would widen the frame each time it is
    // asked for.
    EXPECT_RECT(f.card.GetIslandRect(100, false, true), 94, 88, 206, 156);
    // The finished frame is scaled, 94 to 47 and 206 to 103. Children and margins give the same
    // numbers here when halved.
    EXPECT_RECT(f.card.GetIslandRect(50, false, true), 47, 44, 103, 78);

    // The title band sits on the frame's top, as high as the card's Rect.
    EXPECT_RECT(f.card.GetIslandRect(100, true, true), 94, 78, 206, 156);
    // The title style's shadow belongs to the whole frame: its depth 5 moves right from 206 to 211
    // and bottom from 156 to 161, while left and top stay.
    f.card.m_ObjectData.Property.Card.TitleStyle.Shadow = 2;
    f.card.m_ObjectData.Property.Card.TitleStyle.Depth = 5;
    EXPECT_RECT(f.card.GetIslandRect(100, false, false), 94, 88, 211, 161);
    // CalcRect for an island holds both the title band, top 88 - 10 = 78, and the shadow.
    EXPECT_RECT(f.card.CalcRect(100, true, false, false), 94, 78, 211, 161);
}

// The band is as large as the card's own Rect, 20 by 10, and sits above the frame top 88. Within
// the frame's 94 to 206 it starts at 94, is centred on 150 as 140 to 160, or ends at 206.
// Alignment 7 stretches it over the whole width.
TEST(ElementRectsTest, IslandTitleBandFollowsTheAlignment)
{
    IslandFixture f;
    std::strcpy(f.card.m_ObjectData.Text, "t");
    struct Case
    {
        int align;
        RECT band;
    } cases[] = {{0, {94, 78, 114, 88}}, {1, {140, 78, 160, 88}}, {2, {186, 78, 206, 88}}, {7, {94, 78, 206, 88}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.align);
        f.card.m_ObjectData.Property.Card.TitleStyle.AlignHorz = c.align;
        EXPECT_EQ(Str(f.card.GetIslandTitleRect(100, true)), Str(c.band));
    }
}

// With no visible child there is nothing to frame. The stored display position has to be emptied
// as well, or the old frame would linger; showing the child again brings back the full frame.
TEST(ElementRectsTest, IslandWithAHiddenChildHasNoRectangle)
{
    IslandFixture f;
    f.child.m_ObjectData.Status = ObjectData::StatusHidden;
    EXPECT_TRUE(f.card.GetIslandRect(100, false, true).IsRectEmpty());
    EXPECT_TRUE(::IsRectEmpty(&f.card.m_rcDisplayPosition));
    f.child.m_ObjectData.Status = 0;
    EXPECT_RECT(f.card.GetIslandRect(100, false, true), 94, 88, 206, 156);
}

// The extent runs anticlockwise on screen from start to end. It covers the two end points and each
// of the ellipse's four outermost points passed on the way; a sector adds the centre. From 10 to 8
// o'clock that is (0, 60), so left is 0. From 2 to 4 the way avoids 3 o'clock, so right stays at
// 112.
TEST(ElementRectsTest, ArcIsCutToItsExtent)
{
    // Ellipse (0, 0)-(120, 120), centre (60, 60).
    const POINT at10 = {8, 30}, at8 = {8, 90}, at2 = {112, 30}, at4 = {112, 90}, at1 = {90, 8};
    struct Case
    {
        const char* name;
        int kind;
        POINT start;
        POINT end;
        RECT rect;
    } cases[] = {
        {"no gap", 17, at10, at10, {0, 0, 120, 120}},
        {"sector 10 to 8 passes 9 and takes the centre", 17, at10, at8, {0, 30, 60, 90}},
        {"arc 10 to 8", 19, at10, at8, {0, 30, 8, 90}},
        {"arc 2 to 4 passes top, left and bottom", 19, at2, at4, {0, 0, 112, 120}},
        {"same quadrant the short way", 19, at2, at1, {90, 8, 112, 30}},
        {"same quadrant the long way", 19, at1, at2, {0, 0, 120, 120}},
    };
    // Two end points in one quadrant are the delicate case. From 2 to 1 the arc passes no
    // outermost point and stays small; from 1 to 2 it passes all four and fills the ellipse, so
    // the order within the quadrant decides.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        COlvoObject arc;
        arc.m_ObjectData.Type = c.kind;
        arc.m_ObjectData.Rect = {0, 0, 120, 120};
        arc.m_ObjectData.Property.Figure.Start = c.start;
        arc.m_ObjectData.Property.Figure.End = c.end;
        EXPECT_EQ(Str(arc.CalcRect(100, true, false, false)), Str(c.rect));
    }
    COlvoObject arc;
    arc.m_ObjectData.Type = ElementKind::Arc;
    arc.m_ObjectData.Rect = {0, 0, 120, 120};
    arc.m_ObjectData.Property.Figure.Start = at10;
    arc.m_ObjectData.Property.Figure.End = at8;
    arc.m_ObjectData.Property.Figure.EditMode = 2; // point-edit mode shows the whole ellipse
    EXPECT_RECT(arc.CalcRect(100, true, false, false), 0, 0, 120, 120);
}

TEST(ElementRectsTest, CoordinateFramesAndLinkedEnds)
{
    COlvoObject card, line, target;
    card.m_ObjectData.Type = ElementKind::Card;
    card.m_ObjectData.Rect = {100, 200, 150, 230};
    line.m_ObjectData.Type = ElementKind::Line;
    line.m_ObjectData.Rect = {10, 10, 50, 50};
    line.m_pParent = &card;
    card.m_pChild = &line;
    // As long as no end is linked, the whole rectangle moves by the parent's corner (100, 200): 10
    // becomes 110 and 10 becomes 210.
    EXPECT_TRUE(line.IsParentRelative());
    EXPECT_RECT(line.ToPageRect(line.m_ObjectData.Rect), 110, 210, 150, 250);

    // One linked end keeps its coordinates, the other gets the offset.
    line.m_pLinkFrom = &target;
    // One linked end is enough for IsParentRelative to answer no. The two ends are then in
    // different frames, so ToPageRect has to handle them one by one.
    EXPECT_FALSE(line.IsParentRelative());
    EXPECT_RECT(line.ToPageRect(line.m_ObjectData.Rect), 10, 10, 150, 250);
    line.m_pLinkTo = &target;
    EXPECT_RECT(line.ToPageRect(line.m_ObjectData.Rect), 10, 10, 50, 50);
    EXPECT_RECT(line.CalcRect(100, true, false, false), 10, 10, 50, 50);

    // A line with points is kept in page coordinates.
    COlvoObject bent;
    bent.m_ObjectData.Type = ElementKind::ConnectLine;
    bent.m_pParent = &card;
    // Points are in tenths. The right edge is 505 / 10 = 50 plus 1, the bottom 300 / 10 = 30 plus
    // 1, and the parent's (100, 200) must not be added.
    SetPoints(bent, {{100, 100}, {505, 300}});
    EXPECT_FALSE(bent.IsParentRelative());
    EXPECT_RECT(bent.CalcRect(100, true, false, false), 10, 10, 51, 31);
}

TEST(ElementRectsTest, OriginOffsetOfACellOfACombinedTable)
{
    COlvoObject card, head, table, cell;
    card.m_ObjectData.Type = ElementKind::Card;
    card.m_ObjectData.Rect = {1000, 2000, 1100, 2100};
    head.m_ObjectData.Type = ElementKind::MacroButton;
    head.m_ObjectData.Rect = {50, 60, 70, 80};
    head.m_pParent = &card;
    table.m_ObjectData.Type = ElementKind::Table;
    table.m_ObjectData.Rect = {300, 400, 500, 600};
    Combine(head, table);
    cell.m_ObjectData.Type = ElementKind::TextBox;
    cell.m_pParent = &table;
    // The table's own corner, then the ancestors of its combination head.
    EXPECT_EQ(cell.GetOriginOffset(), CPoint(1300, 2400));
    EXPECT_TRUE(cell.IsParentRelative());
    // Without the combination the walk goes through the table itself.
    table.m_pCombineHead = nullptr;
    head.m_pCombineNext = nullptr;
    table.m_pCombinePrev = nullptr;
    // The table has no parent of its own, so its corner is all that is left once the three
    // combination pointers are cleared.
    EXPECT_EQ(cell.GetOriginOffset(), CPoint(300, 400));
}

TEST(ElementRectsTest, Angles)
{
    COlvoObject shape;
    shape.m_ObjectData.Type = ElementKind::Rectangle;
    EXPECT_DOUBLE_EQ(shape.GetAngle(), Pi / 2);
    // GetAngle reports the stored angle plus a quarter turn, so SetAngle has to take that quarter
    // off: Pi is stored as Pi / 2. Mixing the two would turn a shape by 90 degrees on each round
    // trip.
    shape.SetAngle(Pi);
    EXPECT_DOUBLE_EQ(Copy(shape.m_ObjectData.Property.Figure.Angle), Pi / 2);

    COlvoObject line;
    line.m_ObjectData.Type = ElementKind::Line;
    line.m_ObjectData.Rect = {0, 0, 0, 10};
    // The angle of a line runs from its first end to its second, with straight down as 0 and, y
    // growing downward, straight up as Pi.
    EXPECT_DOUBLE_EQ(line.GetAngle(), 0);
    line.m_ObjectData.Rect = {0, 0, 0, -10};
    EXPECT_DOUBLE_EQ(line.GetAngle(), Pi);
    line.SetAngle(1); // lines take their angle from their ends
    EXPECT_EQ(Copy(line.m_ObjectData.Property.Figure.Angle), 0);
}

TEST(ElementRectsTest, TextRectangleByAlignment)
{
    COlvoObject e;
    e.m_ObjectData.Type = ElementKind::Ellipse;
    e.m_ObjectData.Rect = {0, 0, 100, 0};
    // The stored rectangle is flat, so the ellipse is 500 tenths, or 50, high. The text box of 40
    // by 10 therefore has 60 spare across and 40 down; centred it begins at (30, 20).
    e.m_ObjectData.Property.Figure.Width = 500;
    e.m_ObjectData.Property.Figure.TextWidth = 40;
    e.m_ObjectData.Property.Figure.TextHeight = 10;
    struct Case
    {
        int horz;
        int vert;
        RECT text;
    } cases[] = {{0, 0, {2, 1, 42, 11}}, {1, 1, {30, 20, 70, 30}}, {2, 2, {60, 38, 100, 48}}, {3, 0, {30, 1, 70, 11}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.horz) + "/" + std::to_string(c.vert));
        e.m_ObjectData.DiagramStyle.AlignHorz = c.horz;
        e.m_ObjectData.DiagramStyle.AlignVert = c.vert;
        EXPECT_EQ(Str(e.GetTextRect(100)), Str(c.text));
    }
    // Still aligned 3 and 0 from the last row: 30, 1, 70, 11 is halved edge by edge, with 1
    // becoming 0 and 11 becoming 5.
    EXPECT_RECT(e.GetTextRect(50), 15, 0, 35, 5);
}

TEST(ElementRectsTest, TextOfALineTurnsWithIt)
{
    COlvoObject line;
    line.m_ObjectData.Type = ElementKind::Line;
    // This is the rotate bit, which makes the text follow the line. Centred on the middle (50, 0),
    // the box covers 30 to 70 across; on the upright line its width and height change places.
    line.m_ObjectData.Property.Figure.EditMode = 1;
    line.m_ObjectData.Property.Figure.TextWidth = 40;
    line.m_ObjectData.Property.Figure.TextHeight = 10;
    line.m_ObjectData.Rect = {0, 0, 100, 0};
    EXPECT_RECT(line.GetTextRect(100), 30, -5, 70, 5);
    line.m_ObjectData.Rect = {0, 0, 0, 100};
    EXPECT_RECT(line.GetTextRect(100), -5, 30, 5, 70);
}

TEST(ElementRectsTest, SealFrameIsAtLeastAnIconWithItsText)
{
    COlvoObject seal;
    seal.m_ObjectData.Type = ElementKind::SealFrame;
    seal.m_ObjectData.Rect = {0, 0, 10, 10};
    // The 10 by 10 frame is centred on (5, 5) and must be at least 34 by 34, 17 each way, so -12
    // to 22. The taller option asks for 38 in height, 19 each way, so -14 to 24.
    EXPECT_RECT(seal.CalcRect(100, true, true, false), -12, -12, 22, 22);
    seal.m_ObjectData.Property.Figure.EditMode = 1; // the taller option
    EXPECT_RECT(seal.CalcRect(100, true, true, false), -12, -14, 22, 24);
    seal.m_ObjectData.Rect = {0, 0, 40, 40};
    // Already larger than the minimum in both directions, so the stored rectangle is used
    // unchanged.
    EXPECT_RECT(seal.CalcRect(100, true, true, false), 0, 0, 40, 40);
}

TEST(ElementRectsTest, UpdateRectangleCoversPenAndArrowHeads)
{
    COlvoObject line;
    line.m_ObjectData.Type = ElementKind::Line;
    line.m_ObjectData.Rect = {0, 0, 100, 0};
    EXPECT_RECT(line.GetUpdateRect(100), -1, -1, 101, 1);
    line.m_ObjectData.Property.Figure.Width = 3; // heads of size 11 at 100 %
    // The head size is added to the 1 the hairline already needs: 12 on every side. Too small an
    // update rectangle would leave traces of the heads on screen.
    EXPECT_RECT(line.GetUpdateRect(100), -12, -12, 112, 12);
}

// The result is relative to the element's own corner, so 120 by 60 starts at (0, 0). Shape none
// ignores the pen; shape 1 gives size + 1 - pen, so 119 for pen 2 and 121 for a hairline. Shape 5
// insets a sixth, 20 and 10. A depth of 6 comes off first: 114 / 6 is 19, and 114 - 19 is 95.
TEST(ElementRectsTest, InnerRectangleByShape)
{
    struct Case
    {
        int shape;
        int width;
        int shadow;
        RECT inner;
    } cases[] = {
        {0, 2, 0, {0, 0, 120, 60}},   {1, 2, 0, {0, 0, 119, 59}}, {1, 1, 0, {0, 0, 120, 60}},
        {1, 0, 0, {0, 0, 121, 61}},   {2, 1, 0, {2, 2, 118, 58}}, {4, 1, 0, {8, 8, 112, 52}},
        {5, 1, 0, {20, 10, 100, 50}}, {5, 1, 6, {19, 9, 95, 45}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("shape " + std::to_string(c.shape) + " width " + std::to_string(c.width));
        COlvoObject e;
        e.m_ObjectData.Type = ElementKind::Table;
        e.m_ObjectData.Rect = {30, 40, 150, 100};
        e.m_ObjectData.DiagramStyle.Shape = c.shape;
        e.m_ObjectData.DiagramStyle.Width = static_cast<SHORT>(c.width);
        e.m_ObjectData.DiagramStyle.Shadow = c.shadow ? 1 : 0;
        e.m_ObjectData.DiagramStyle.Depth = c.shadow;
        EXPECT_EQ(Str(e.GetInnerRect()), Str(c.inner));
    }
}

TEST(ElementRectsTest, EndPointsFitOntoTheEllipse)
{
    const RECT r = {0, 0, 100, 50};
    // The point moves along the ray from the centre (50, 25), whether it started outside or
    // inside.
    EXPECT_EQ(COlvoObject::ProjectToEllipse(r, {200, 25}), CPoint(100, 25));
    EXPECT_EQ(COlvoObject::ProjectToEllipse(r, {50, -100}), CPoint(50, 0));
    EXPECT_EQ(COlvoObject::ProjectToEllipse(r, {-10, 25}), CPoint(0, 25));
    const CPoint diag = COlvoObject::ProjectToEllipse(r, {150, 125});
    // Whole coordinates seldom lie exactly on the curve, so the slanted case is checked with
    // IsOnEllipse and by its quadrant instead of by fixed numbers.
    EXPECT_TRUE(COlvoObject::IsOnEllipse(r, diag));
    EXPECT_GT(diag.x, 50);
    EXPECT_GT(diag.y, 25);

    // A stored ellipse far larger than any page is left alone.
    const RECT huge = {-2000000000, -2000000000, 2000000000, 2000000000};
    EXPECT_EQ(COlvoObject::ProjectToEllipse(huge, {5, 7}), CPoint(5, 7));
    // The point does lie on that curve by arithmetic, but the sides of 4000000000 exceed an int,
    // so IsOnEllipse declines as ProjectToEllipse does.
    EXPECT_FALSE(COlvoObject::IsOnEllipse(huge, {2000000000, 0}));

    COlvoObject arc;
    arc.m_ObjectData.Type = ElementKind::Arc;
    arc.m_ObjectData.Rect = r;
    arc.m_ObjectData.Property.Figure.Start = {60, 25}; // inside: pushed out along the ray
    arc.m_ObjectData.Property.Figure.End = {50, 60};
    arc.FitEndPoints();
    EXPECT_EQ(Copy(CPoint(arc.m_ObjectData.Property.Figure.Start)), CPoint(100, 25));
    EXPECT_EQ(Copy(CPoint(arc.m_ObjectData.Property.Figure.End)), CPoint(50, 50));
}

// Points and ellipses at the ends of the coordinate range (a pasted element's
// stored end points, say) project along their true direction.
TEST(ElementRectsTest, EndPointsFarOutFitOntoTheEllipse)
{
    // INT_MIN less the centre 39 does not fit an int. A wrapped difference would change sign and
    // put the point on the opposite side, 78 instead of 0.
    constexpr int kMin = INT_MIN, kMax = INT_MAX;
    struct Case
    {
        RECT rc;
        POINT pt;
        POINT want;
    };
    const Case cases[] = {
        {{0, 0, 78, 50}, {kMin, 25}, {0, 25}},
        {{0, 0, 78, 50}, {kMax, 25}, {78, 25}},
        {{0, 0, 78, 50}, {39, kMin}, {39, 0}},
        {{0, 0, 78, 50}, {39, kMax}, {39, 50}},
        {{-78, -50, 0, 0}, {kMin, -25}, {-78, -25}},
        {{kMax - 100, kMax - 50, kMax, kMax}, {kMax, kMax - 25}, {kMax, kMax - 25}},
        {{kMin, kMin, kMin + 100, kMin + 50}, {kMin, kMin + 25}, {kMin, kMin + 25}},
        {{kMax - 100, 0, kMax, 50}, {kMin, 25}, {kMax - 100, 25}},
    };
    // The last three rows put the ellipse itself at the end of the range, where even left + right
    // would overflow while finding the centre.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pt.x << "," << c.pt.y << " to " << c.rc.left << "," << c.rc.top);
        const CPoint got = COlvoObject::ProjectToEllipse(c.rc, c.pt);
        EXPECT_EQ(got, CPoint(c.want));
        EXPECT_TRUE(COlvoObject::IsOnEllipse(c.rc, got));
    }
}

TEST(ElementRectsTest, TreeDepthAndDocumentHeight)
{
    COlvoObject root, a, b, a1;
    root.m_pChild = &a;
    a.m_pParent = &root;
    a.m_pYounger = &b;
    b.m_pElder = &a;
    b.m_pParent = &root;
    a.m_pChild = &a1;
    a1.m_pParent = &a;
    root.m_ObjectData.DocumentDispPos = {0, 0, 10, 30};
    a.m_ObjectData.DocumentDispPos = {0, 0, 10, 20};
    b.m_ObjectData.DocumentDispPos = {0, 0, 10, 15};
    a1.m_ObjectData.DocumentDispPos = {0, 0, 10, 7};
    EXPECT_EQ(root.GetTreeDepth(), 2);
    EXPECT_EQ(a.GetTreeDepth(), 1);
    EXPECT_EQ(b.GetTreeDepth(), 0);
    // With the first argument true the root counts too, and each of the four elements gets the gap
    // of 2 on top of its height.
    EXPECT_EQ(root.GetDocumentHeight(true, 2), 32 + 22 + 17 + 9);
    EXPECT_EQ(root.GetDocumentHeight(false, 0), 20 + 15 + 7);
    a.m_ObjectData.Status = ObjectData::StatusCollapsed;
    // A collapsed element still counts with its own 20; what drops out is the 7 of its child.
    EXPECT_EQ(root.GetDocumentHeight(false, 0), 20 + 15);
}

TEST(ElementRectsTest, CombinationRectangleUnitesItsMembers)
{
    COlvoObject a, b;
    a.m_ObjectData.Type = ElementKind::MacroButton;
    b.m_ObjectData.Type = ElementKind::MacroButton;
    a.m_ObjectData.Rect = {0, 0, 40, 20};
    b.m_ObjectData.Rect = {60, 40, 100, 60};
    Combine(a, b);
    // The fourth argument asks for the whole combination. The union spans the empty space between
    // the two boxes as well.
    EXPECT_RECT(a.GetRect(100, true, false, true, true), 0, 0, 100, 60);
    EXPECT_RECT(a.GetRect(100, true, false, false, true), 0, 0, 40, 20);
    a.SetSingleSelect(1); // treated alone
    // Single selection overrides that request, so a member being edited alone reports just its own
    // box.
    EXPECT_RECT(a.GetRect(100, true, false, true, true), 0, 0, 40, 20);
}
} // namespace

} // namespace element_rects_test
