/*
 * Pins down rectangle geometry with tables of exact results. OutlineRects wraps a set of
 * rectangles in one closed path, the convex hull of their corners, clockwise on screen from the
 * top-left corner of the topmost one; random sets then check those properties without a second
 * hull algorithm. InflateRectForLine and GetInnerRectEx change a rectangle in place for line
 * width, corner shape, shadow and zoom, and the forms that take a style must give the same
 * results.
 */
#include "foundation/draw/OutlineRects.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace outline_rects_test
{

namespace
{
// The caller supplies the buffer: four corners per rectangle plus the point that closes the path
// is the most that can come back. The return value is the number written, and the filler beyond it
// is cut off.
std::vector<POINT> Outline(const std::vector<RECT>& rects)
{
    std::vector<POINT> pts(rects.size() * 4 + 1, POINT{-999, -999});
    const int n = OutlineRects(rects.data(), static_cast<int>(rects.size()), pts.data());
    pts.resize(n);
    return pts;
}

// POINT has no == and no readable printout in a failure; pairs have both.
std::vector<std::pair<int, int>> AsPairs(const std::vector<POINT>& pts)
{
    std::vector<std::pair<int, int>> out;
    for (const POINT& p : pts)
        out.emplace_back(p.x, p.y);
    return out;
}

using Pairs = std::vector<std::pair<int, int>>;

TEST(OutlineRectsTest, KnownOutlines)
{
    struct Case
    {
        const char* name;
        std::vector<RECT> rects;
        Pairs outline;
    };
    // Corners that add no turn drop out: side by side, (10, 0) lies on the edge from (0, 0) to
    // (30, 0) and is left out. Equal corners merge, so a point yields just its start and the
    // closing repeat.
    const Case cases[] = {
        {"one rectangle", {{10, 20, 50, 40}}, {{10, 20}, {50, 20}, {50, 40}, {10, 40}, {10, 20}}},
        {"side by side", {{0, 0, 10, 10}, {10, 0, 30, 10}}, {{0, 0}, {30, 0}, {30, 10}, {0, 10}, {0, 0}}},
        {"offset below",
         {{0, 0, 10, 10}, {5, 20, 15, 30}},
         {{0, 0}, {10, 0}, {15, 20}, {15, 30}, {5, 30}, {0, 10}, {0, 0}}},
        {"given bottom first",
         {{5, 20, 15, 30}, {0, 0, 10, 10}},
         {{0, 0}, {10, 0}, {15, 20}, {15, 30}, {5, 30}, {0, 10}, {0, 0}}},
        {"negative coordinates",
         {{-100, -100, -90, -90}, {-95, -80, -85, -70}},
         {{-100, -100}, {-90, -100}, {-85, -80}, {-85, -70}, {-95, -70}, {-100, -90}, {-100, -100}}},
        {"narrower one centred below",
         {{0, 0, 100, 50}, {25, 50, 75, 100}},
         {{0, 0}, {100, 0}, {100, 50}, {75, 100}, {25, 100}, {0, 50}, {0, 0}}},
        {"leftmost of the topmost starts",
         {{50, 0, 60, 10}, {0, 0, 10, 10}, {20, 5, 30, 40}},
         {{0, 0}, {60, 0}, {60, 10}, {30, 40}, {20, 40}, {0, 10}, {0, 0}}},
        {"one inside another", {{0, 0, 100, 100}, {10, 10, 20, 20}}, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}},
        {"a point", {{5, 5, 5, 5}}, {{5, 5}, {5, 5}}},
        {"a line", {{5, 5, 5, 25}}, {{5, 5}, {5, 25}, {5, 5}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AsPairs(Outline(c.rects)), c.outline);
    }
    // No rectangles means no closing point either, and with a count of 0 both pointers may be
    // null.
    EXPECT_EQ(OutlineRects(nullptr, 0, nullptr), 0);
}

// Positive when the way from o over a to b turns clockwise with y pointing down: (0, 0), (10, 0),
// (10, 10) gives 10 * 10 - 0 * 10 = 100. Widening one factor makes the products 64-bit.
long long Cross(const POINT& o, const POINT& a, const POINT& b)
{
    return (static_cast<long long>(a.x) - o.x) * (b.y - o.y) - (static_cast<long long>(a.y) - o.y) * (b.x - o.x);
}

TEST(OutlineRectsTest, RandomSetsGiveTheClockwiseHullOfAllCorners)
{
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> coordinate(-200, 200);
    // At least 1, so no rectangle collapses and the hull has four corners or more plus the closing
    // point: the 5 asserted below.
    std::uniform_int_distribution<int> extent(1, 80);
    std::uniform_int_distribution<int> howMany(1, 12);
    for (int round = 0; round < 300; ++round)
    {
        SCOPED_TRACE(round);
        std::vector<RECT> rects(howMany(random));
        for (RECT& r : rects)
        {
            r.left = coordinate(random);
            r.top = coordinate(random);
            r.right = r.left + extent(random);
            r.bottom = r.top + extent(random);
        }
        const std::vector<POINT> pts = Outline(rects);
        ASSERT_GE(pts.size(), 5u);
        ASSERT_LE(pts.size(), rects.size() * 4 + 1);
        EXPECT_EQ(AsPairs({pts.front()}), AsPairs({pts.back()}));

        // Starts at the top-left corner of the topmost, leftmost rectangle.
        RECT first = rects[0];
        for (const RECT& r : rects)
        {
            if (r.top < first.top || (r.top == first.top && r.left < first.left))
                first = r;
        }
        EXPECT_EQ(pts[0].x, first.left);
        EXPECT_EQ(pts[0].y, first.top);

        // Every turn is strictly clockwise on screen, and no corner lies
        // outside any edge.
        const size_t n = pts.size() - 1;
        // n leaves out the closing repeat, which would make a zero-length edge, and the modulo
        // carries the check round through the start. Turns must exceed 0, so a needless point on a
        // straight edge fails, while rectangle corners may give 0 because they can lie on an edge.
        for (size_t i = 0; i < n; ++i)
        {
            const POINT& a = pts[i];
            const POINT& b = pts[(i + 1) % n];
            const POINT& c = pts[(i + 2) % n];
            ASSERT_GT(Cross(a, b, c), 0) << i;
            for (const RECT& r : rects)
            {
                for (POINT corner :
                     {POINT{r.left, r.top}, POINT{r.right, r.top}, POINT{r.right, r.bottom}, POINT{r.left, r.bottom}})
                    ASSERT_GE(Cross(a, b, corner), 0) << i;
            }
        }
    }
}

TEST(OutlineRectsTest, InflateRectForLine)
{
    struct Case
    {
        const char* name;
        LONG shape;
        DWORD width;
        LONG shadow, depth;
        bool skipPlain;
        int z;
        RECT source, expected;
    };
    // Width 1 adds (2 + 1) / 2 = 1 to the right and below and 1 + 1 = 2 to the left and above, so
    // 50 becomes 51 and 10 becomes 8. Zoom acts on the allowance, not on the source: u 48 at 50 %
    // is 24, a growth of 4. With skipPlain set, shapes 0 and 1 get no line allowance, but a shadow
    // still adds 6 * 50 % = 3 to the right and bottom.
    const Case cases[] = {
        // Corner term u = 8: (8 / 3 + w) / 2, odd widths one further left and up.
        {"rectangle width 1", 1, 1, 0, 0, false, 100, {10, 10, 50, 50}, {8, 8, 51, 51}},
        {"rectangle width 2", 1, 2, 0, 0, false, 100, {10, 10, 50, 50}, {8, 8, 52, 52}},
        {"rounded 2", 2, 0, 0, 0, false, 100, {10, 10, 50, 50}, {9, 9, 51, 51}},
        {"rounded 3: u 24", 3, 0, 0, 0, false, 100, {10, 10, 50, 50}, {6, 6, 54, 54}},
        {"rounded 4: u 48", 4, 0, 0, 0, false, 100, {10, 10, 50, 50}, {2, 2, 58, 58}},
        {"rounded 4 at 50 %", 4, 0, 0, 0, false, 50, {10, 10, 50, 50}, {6, 6, 54, 54}},
        {"ellipse", 5, 3, 0, 0, false, 100, {0, 0, 40, 20}, {-11, -6, 50, 25}},
        {"plain skipped", 1, 5, 0, 0, true, 100, {10, 10, 50, 50}, {10, 10, 50, 50}},
        {"no outline skipped", 0, 5, 0, 0, true, 100, {10, 10, 50, 50}, {10, 10, 50, 50}},
        {"rounded not skipped", 2, 4, 0, 0, true, 100, {10, 10, 50, 50}, {7, 7, 53, 53}},
        {"shadow", 1, 5, 1, 6, true, 50, {10, 10, 50, 50}, {10, 10, 53, 53}},
        {"high word of width ignored", 1, 0x00070001, 0, 0, false, 100, {10, 10, 50, 50}, {8, 8, 51, 51}},
        // A damaged record's shape number: the corner allowance stops at 2^29.
        {"damaged shape",
         1820459006,
         0,
         0,
         0,
         false,
         100,
         {0, 0, 40, 20},
         {-(1 << 29), -(1 << 29), 40 + (1 << 29), 20 + (1 << 29)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RECT rc = c.source;
        InflateRectForLine(rc, c.shape, c.width, c.shadow, c.depth, c.skipPlain, c.z);
        EXPECT_EQ(CRect(rc), CRect(c.expected));
    }
}

// The forms that take a style accept this local type, so they must be templates that work on its
// members. The member order matters too, for the brace initialisers below.
struct FakeStyle
{
    LONG Shape;
    DWORD Width;
    LONG Shadow;
    LONG Depth;
};

TEST(OutlineRectsTest, GetInnerRectEx)
{
    struct Case
    {
        const char* name;
        LONG shape;
        DWORD width;
        LONG shadow, depth;
        const RECT* margins;
        bool inner;
        int z;
        RECT source, expected;
    };
    static const RECT margins = {2, 4, 6, 8};
    // Margins of a damaged record: the zoomed margin stops at 2^29.
    static const RECT damaged = {1921150082, 0, 1921150082, -1921150082};
    // The source is zoomed, and margins and shadow come off in zoomed units. In the row with
    // shadow and margins, the right side goes from 110 to 55, less margin 3, less shadow 5,
    // leaving 47. With inner false the shadow is not subtracted: the frame row ends at 101 in
    // spite of depth 10. The negative damaged margin shows that the limit holds for both signs.
    const Case cases[] = {
        {"no outline only scales", 0, 3, 0, 0, nullptr, true, 50, {10, 20, 110, 220}, {5, 10, 55, 110}},
        {"no outline, shadow and margins", 0, 3, 1, 10, &margins, true, 50, {10, 20, 110, 220}, {6, 12, 47, 101}},
        {"rectangle", 1, 3, 0, 0, nullptr, true, 100, {0, 0, 100, 50}, {2, 2, 99, 49}},
        {"rectangle, even width", 1, 4, 0, 0, nullptr, true, 100, {0, 0, 100, 50}, {2, 2, 98, 48}},
        {"rounded 2: u 8", 2, 0, 0, 0, nullptr, true, 100, {0, 0, 100, 50}, {1, 1, 99, 49}},
        {"rounded 3: u 24", 3, 0, 0, 0, nullptr, true, 100, {0, 0, 100, 50}, {4, 4, 96, 46}},
        {"rounded 4: u 32 plus 1", 4, 0, 0, 0, nullptr, true, 100, {0, 0, 100, 50}, {6, 6, 94, 44}},
        {"rounded 6: u 48", 6, 0, 0, 0, nullptr, true, 100, {0, 0, 100, 50}, {8, 8, 92, 42}},
        {"ellipse", 5, 1, 0, 0, nullptr, true, 100, {0, 0, 60, 36}, {10, 6, 51, 31}},
        {"frame", 1, 3, 1, 10, nullptr, false, 100, {0, 0, 100, 50}, {-1, -1, 101, 51}},
        {"frame with margins", 2, 2, 0, 0, &margins, false, 200, {0, 0, 100, 50}, {4, 8, 189, 85}},
        {"inner with shadow", 1, 1, 1, 10, nullptr, true, 100, {0, 0, 100, 50}, {1, 1, 90, 40}},
        // A damaged record's shape number: the corner allowance stops at 2^29.
        {"damaged shape",
         1652774531,
         0,
         0,
         0,
         nullptr,
         true,
         800,
         {0, 0, 100, 50},
         {1 << 29, 1 << 29, 800 - (1 << 29), 400 - (1 << 29)}},
        {"damaged margins",
         0,
         0,
         0,
         0,
         &damaged,
         true,
         100,
         {0, 0, 100, 50},
         {1 << 29, 0, 100 - (1 << 29), 50 + (1 << 29)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RECT rc = c.source;
        GetInnerRectEx(rc, c.shape, c.width, c.shadow, c.depth, c.margins, c.inner, c.z);
        EXPECT_EQ(CRect(rc), CRect(c.expected));

        // The first call changed rc in place, so this form starts from a fresh copy of the source.
        RECT viaStyle = c.source;
        GetInnerRect(viaStyle, FakeStyle{c.shape, c.width, c.shadow, c.depth}, c.margins, c.inner, c.z);
        EXPECT_EQ(CRect(viaStyle), CRect(c.expected));
    }

    // Same numbers as the first row of the InflateRectForLine table, reached through a style.
    RECT viaStyle = {10, 10, 50, 50};
    InflateRectForLine(viaStyle, FakeStyle{1, 1, 0, 0}, false, 100);
    EXPECT_EQ(CRect(viaStyle), CRect(8, 8, 51, 51));
}
} // namespace

} // namespace outline_rects_test
