/*
 * Checks the point, size and rectangle types, the free rectangle functions and the packing of
 * colours. The same rules run through the rectangle tests: right and bottom edges lie outside, a
 * rectangle without positive width and height is empty, and intersecting, uniting or subtracting
 * writes all zeros when nothing is left. Several tests put the same values through a member and a
 * free function, which must agree. Edges are often compared through RectIs, which prints the real
 * ones on failure.
 */
#include "framework/core/Geometry.h"
#include "framework/core/Color.h"
#include "tests/support/GeometryText.h"

#include <gtest/gtest.h>

#include <cstddef>

// This file's own names, apart from those of the files built with it.
namespace geometry_test
{

namespace
{

// Compares the four edges itself and not through EqualRect or ==, which are under test here. Edges
// in reversed order are compared as they stand.
testing::AssertionResult RectIs(const RECT& r, int l, int t, int rr, int b)
{
    if (r.left == l && r.top == t && r.right == rr && r.bottom == b)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got (" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

} // namespace

TEST(GeometryTest, StoredLayout)
{
    // Checked while compiling: four-byte fields in this order, with nothing added by the classes,
    // so a CRect is laid out just like a RECT.
    static_assert(offsetof(RECT, left) == 0 && offsetof(RECT, top) == 4 && offsetof(RECT, right) == 8 &&
                  offsetof(RECT, bottom) == 12);
    static_assert(sizeof(CPoint) == 8 && sizeof(CSize) == 8 && sizeof(CRect) == 16);
    EXPECT_TRUE(RectIs(CRect(), 0, 0, 0, 0));
    EXPECT_EQ(CPoint(), CPoint(0, 0));
}

TEST(GeometryTest, PointAndSizeArithmetic)
{
    CPoint p(10, 20);
    const CSize s(3, -4);
    EXPECT_EQ(p + s, CPoint(13, 16));
    EXPECT_EQ(p - s, CPoint(7, 24));
    // The operand types decide the result: the difference of two points is a size, while a size
    // plus a point is a point again.
    EXPECT_EQ(CPoint(5, 5) - CPoint(2, 7), CSize(3, -2));
    EXPECT_EQ(-p, CPoint(-10, -20));
    EXPECT_EQ(-s, CSize(-3, 4));
    EXPECT_EQ(s + CSize(1, 1), CSize(4, -3));
    EXPECT_EQ(s + CPoint(1, 1), CPoint(4, -3));
    p += s;
    EXPECT_EQ(p, CPoint(13, 16));
    p -= CPoint(13, 16);
    EXPECT_EQ(p, CPoint(0, 0));
    p.Offset(CSize(2, 3));
    p.Offset(1, 1);
    EXPECT_EQ(p, CPoint(3, 4));
    EXPECT_NE(p, CPoint(3, 5));
    // Packed coordinates are signed 16-bit halves.
    EXPECT_EQ(CPoint(static_cast<DWORD>(0xFFFE0005u)), CPoint(5, -2));
    // Moves the rectangle by the point, so it stays 10 by 10.
    EXPECT_TRUE(RectIs(CPoint(1, 2) + CRect(0, 0, 10, 10), 1, 2, 11, 12));
}

TEST(GeometryTest, PtInRectIsRightAndBottomExclusive)
{
    // Left and top belong to the rectangle, right and bottom do not: x runs from 10 to 29 and y
    // from 20 to 39.
    const CRect r(10, 20, 30, 40);
    struct Case
    {
        int x, y;
        bool inside;
    } const cases[] = {{10, 20, true}, {29, 39, true},  {30, 20, false}, {10, 40, false},
                       {9, 25, false}, {15, 19, false}, {29, 40, false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(r.PtInRect(CPoint(c.x, c.y)), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(PtInRect(&r, POINT{c.x, c.y}) != FALSE, c.inside) << c.x << "," << c.y;
    }
    // With no width there is no point inside, not even its own corner.
    EXPECT_FALSE(CRect(5, 5, 5, 10).PtInRect(CPoint(5, 5)));
}

TEST(GeometryTest, EmptyAndNull)
{
    // Empty means that width or height is zero or negative; the second case is -10 wide. Null is
    // stricter and needs all four edges at zero, so (5,5,5,5) is empty but not null. A null
    // pointer counts as empty.
    EXPECT_TRUE(CRect(0, 0, 0, 10).IsRectEmpty());
    EXPECT_TRUE(CRect(10, 0, 0, 10).IsRectEmpty());
    EXPECT_TRUE(CRect(0, 10, 10, 0).IsRectEmpty());
    EXPECT_FALSE(CRect(0, 0, 1, 1).IsRectEmpty());
    EXPECT_TRUE(IsRectEmpty(nullptr));
    EXPECT_TRUE(CRect().IsRectNull());
    EXPECT_FALSE(CRect(5, 5, 5, 5).IsRectNull());
}

TEST(GeometryTest, AccessorsAndCornerReferences)
{
    CRect r(10, 20, 50, 80);
    EXPECT_EQ(r.Width(), 40);
    EXPECT_EQ(r.Height(), 60);
    EXPECT_EQ(r.Size(), CSize(40, 60));
    EXPECT_EQ(r.CenterPoint(), CPoint(30, 50));
    EXPECT_EQ(CRect(-3, -3, 0, 0).CenterPoint(), CPoint(-1, -1)); // truncates towards zero
    // Both corners are references into the rectangle. Writing to one moves only those edges and
    // changes the size: with right set to 7 and left at 0, the width is now 7.
    r.TopLeft() = CPoint(0, 1);
    r.BottomRight().x = 7;
    EXPECT_TRUE(RectIs(r, 0, 1, 7, 80));
    EXPECT_EQ(r.BottomRight(), CPoint(7, 80));
    // The conversion gives the address of r itself, not of a copy.
    const RECT* pr = r;
    EXPECT_EQ(pr, &r);
    // A size is added to the corner, so right is 1 + 3 = 4; a second point is taken as the edge
    // itself, so right is 3.
    EXPECT_TRUE(RectIs(CRect(CPoint(1, 2), CSize(3, 4)), 1, 2, 4, 6));
    EXPECT_TRUE(RectIs(CRect(CPoint(1, 2), CPoint(3, 4)), 1, 2, 3, 4));
}

TEST(GeometryTest, NormalizeInflateDeflateOffsetMove)
{
    // Normalizing swaps left with right and top with bottom where they are reversed. Each step
    // below starts from the result of the one before, so the order matters.
    CRect r(30, 40, 10, 20);
    r.NormalizeRect();
    EXPECT_TRUE(RectIs(r, 10, 20, 30, 40));
    r.InflateRect(1, 2);
    EXPECT_TRUE(RectIs(r, 9, 18, 31, 42));
    r.DeflateRect(CSize(1, 2));
    EXPECT_TRUE(RectIs(r, 10, 20, 30, 40));
    // Four values give each side its own amount: left 10 - 1, top 20 - 2, right 30 + 3, bottom 40
    // + 4.
    r.InflateRect(1, 2, 3, 4);
    EXPECT_TRUE(RectIs(r, 9, 18, 33, 44));
    const RECT border{1, 2, 3, 4};
    r.DeflateRect(&border);
    EXPECT_TRUE(RectIs(r, 10, 20, 30, 40));
    // With a rectangle pointer, + and - inflate and deflate; with a point or size they move. These
    // forms return a new rectangle and leave r as it was.
    EXPECT_TRUE(RectIs(r + &border, 9, 18, 33, 44));
    EXPECT_TRUE(RectIs(r - &border, 11, 22, 27, 36));
    r.OffsetRect(-10, 5);
    EXPECT_TRUE(RectIs(r, 0, 25, 20, 45));
    EXPECT_TRUE(RectIs(r + CPoint(1, 1), 1, 26, 21, 46));
    EXPECT_TRUE(RectIs(r - CSize(1, 1), -1, 24, 19, 44));
    // Sets the top left corner and keeps the size of 20 by 20.
    r.MoveToXY(100, 200);
    EXPECT_TRUE(RectIs(r, 100, 200, 120, 220));
    r.MoveToX(-5);
    EXPECT_TRUE(RectIs(r, -5, 200, 15, 220));
    r += CSize(5, 0);
    r -= CPoint(0, 200);
    EXPECT_TRUE(RectIs(r, 0, 0, 20, 20));

    RECT w{0, 0, 10, 10};
    // A negative amount shrinks: left and right each move in by 2, while top and bottom each move
    // out by 3.
    EXPECT_TRUE(InflateRect(&w, -2, 3));
    EXPECT_TRUE(RectIs(w, 2, -3, 8, 13));
    EXPECT_TRUE(OffsetRect(&w, 1, 1));
    EXPECT_TRUE(RectIs(w, 3, -2, 9, 14));
    EXPECT_FALSE(OffsetRect(nullptr, 1, 1));
}

TEST(GeometryTest, IntersectRect)
{
    struct Case
    {
        RECT a, b;
        bool ok;
        RECT result;
    } const cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, true, {5, 5, 10, 10}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {0, 0, 0, 0}}, // touching edges share no pixel
        {{0, 0, 10, 10}, {20, 20, 30, 30}, false, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {2, 2, 2, 8}, false, {0, 0, 0, 0}}, // empty source
        {{10, 10, 0, 0}, {0, 0, 10, 10}, false, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {-5, 3, 50, 4}, true, {0, 3, 10, 4}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << " & " << c.b);
        // Filled with sevens, so the zeros expected for a failed intersection must have been
        // written by the call.
        RECT dst{7, 7, 7, 7};
        EXPECT_EQ(IntersectRect(&dst, &c.a, &c.b) != FALSE, c.ok);
        EXPECT_TRUE(EqualRect(&dst, &c.result));
    }
    CRect r(0, 0, 10, 10);
    // The larger left and top and the smaller right and bottom win: left 5, top 0, right 10,
    // bottom 5.
    r &= CRect(5, -5, 20, 5);
    EXPECT_TRUE(RectIs(r, 5, 0, 10, 5));
    EXPECT_TRUE(RectIs(CRect(0, 0, 4, 4) & CRect(4, 4, 8, 8), 0, 0, 0, 0));
    // Destination aliasing a source.
    CRect s(0, 0, 10, 10);
    EXPECT_TRUE(s.IntersectRect(&s, CRect(3, 3, 30, 30)));
    EXPECT_TRUE(RectIs(s, 3, 3, 10, 10));
}

TEST(GeometryTest, UnionRectIgnoresEmptyRects)
{
    RECT dst;
    // The first empty one has no width and the second is -10 wide. Their coordinates lie far
    // outside, so any part they took in a union would show in the result.
    const RECT a{0, 0, 10, 10}, b{20, 5, 30, 40}, empty{100, 100, 100, 200}, empty2{-50, -50, -60, -40};
    EXPECT_TRUE(UnionRect(&dst, &a, &b));
    EXPECT_TRUE(RectIs(dst, 0, 0, 30, 40));
    EXPECT_TRUE(UnionRect(&dst, &a, &empty));
    EXPECT_TRUE(RectIs(dst, 0, 0, 10, 10));
    EXPECT_TRUE(UnionRect(&dst, &empty, &b));
    EXPECT_TRUE(RectIs(dst, 20, 5, 30, 40));
    EXPECT_FALSE(UnionRect(&dst, &empty, &empty2));
    EXPECT_TRUE(RectIs(dst, 0, 0, 0, 0));
    // A new rectangle is empty, so the first |= simply takes over the other one.
    CRect r;
    r |= CRect(1, 2, 3, 4);
    EXPECT_TRUE(RectIs(r, 1, 2, 3, 4));
    EXPECT_TRUE(RectIs(r | CRect(-1, -1, 0, 0), -1, -1, 3, 4));
}

TEST(GeometryTest, SubtractRectOnlyWhenARectangleRemains)
{
    // A piece is cut off only when b covers a from side to side and also reaches past or up to one
    // of the other two edges, because what remains must be one rectangle. Otherwise a comes back
    // whole. True means that something remains, not that something was cut.
    struct Case
    {
        RECT a, b;
        bool ok;
        RECT result;
    } const cases[] = {
        {{0, 0, 10, 10}, {-1, -1, 11, 4}, true, {0, 4, 10, 10}},  // top band cut
        {{0, 0, 10, 10}, {0, 6, 10, 20}, true, {0, 0, 10, 6}},    // bottom band cut
        {{0, 0, 10, 10}, {-5, 0, 3, 10}, true, {3, 0, 10, 10}},   // left band cut
        {{0, 0, 10, 10}, {7, -1, 12, 11}, true, {0, 0, 7, 10}},   // right band cut
        {{0, 0, 10, 10}, {2, 2, 5, 5}, true, {0, 0, 10, 10}},     // hole: unchanged
        {{0, 0, 10, 10}, {0, 0, 5, 5}, true, {0, 0, 10, 10}},     // corner: unchanged
        {{0, 0, 10, 10}, {0, 3, 10, 6}, true, {0, 0, 10, 10}},    // middle band: unchanged
        {{0, 0, 10, 10}, {20, 20, 30, 30}, true, {0, 0, 10, 10}}, // disjoint
        {{0, 0, 10, 10}, {-1, -1, 11, 11}, false, {0, 0, 0, 0}},  // nothing left
        {{5, 5, 5, 9}, {0, 0, 1, 1}, false, {0, 0, 0, 0}},        // empty source
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << " - " << c.b);
        RECT dst{7, 7, 7, 7};
        EXPECT_EQ(SubtractRect(&dst, &c.a, &c.b) != FALSE, c.ok);
        EXPECT_TRUE(RectIs(dst, c.result.left, c.result.top, c.result.right, c.result.bottom));
    }
}

TEST(GeometryTest, EqualityCopyAndSet)
{
    CRect r;
    r.SetRect(1, 2, 3, 4);
    EXPECT_EQ(r, CRect(1, 2, 3, 4));
    EXPECT_NE(r, CRect(1, 2, 3, 5));
    CRect c;
    c.CopyRect(&r);
    EXPECT_TRUE(c.EqualRect(&r));
    c.SetRectEmpty();
    EXPECT_TRUE(c.IsRectNull());
    RECT raw;
    // The edges are stored as given, even in reversed order.
    EXPECT_TRUE(SetRect(&raw, 4, 3, 2, 1));
    EXPECT_TRUE(RectIs(raw, 4, 3, 2, 1));
    EXPECT_TRUE(CopyRect(&raw, &r));
    EXPECT_TRUE(EqualRect(&raw, &r));
    // A null pointer compares as not equal.
    EXPECT_FALSE(EqualRect(&raw, nullptr));
}

TEST(ColorTest, PackingMatchesColorref)
{
    // Red is the lowest byte, then green, then blue, so 0x12, 0x34, 0x56 pack to 0x00563412. The
    // two palette forms mark themselves in the top byte, 0x02 and 0x01. These checks run while
    // compiling.
    static_assert(RGB(0x12, 0x34, 0x56) == 0x00563412u);
    static_assert(GetRValue(0x00563412u) == 0x12 && GetGValue(0x00563412u) == 0x34 && GetBValue(0x00563412u) == 0x56);
    static_assert(RGB(0x1FF, 0, 0) == 0xFFu); // components are truncated to a byte
    static_assert(PALETTERGB(1, 2, 3) == 0x02030201u);
    static_assert(PALETTEINDEX(7) == 0x01000007u);
    // CLR_INVALID and CLR_NONE are the same value, so only the place of use can tell them apart.
    static_assert(CLR_INVALID == 0xFFFFFFFFu && CLR_NONE == 0xFFFFFFFFu && CLR_DEFAULT == 0xFF000000u);
    SUCCEED();
}

} // namespace geometry_test
