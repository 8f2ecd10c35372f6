// One-pixel lines far longer than the device (as a damaged or hostile
// metafile can ask for) must cost only what can be seen, yet paint exactly
// the pixels, and the dash phase, of the whole line walked pixel by pixel.
#include "framework/gdi/Rasterizer.h"
#include "tests/support/GdiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace thin_line_limit_test
{

namespace
{

using std::int64_t;

struct Line
{
    int x0, y0, x1, y1;
};

struct Pixel
{
    int64_t x, y, step;
};

// The line walked the slow way, the last point left out; stops after
// maxSteps pixels.
template <typename Visit> int64_t WalkLine(const Line& l, int64_t maxSteps, Visit visit)
{
    int64_t dx = l.x1 >= l.x0 ? int64_t{l.x1} - l.x0 : int64_t{l.x0} - l.x1;
    int64_t dy = l.y1 >= l.y0 ? int64_t{l.y1} - l.y0 : int64_t{l.y0} - l.y1;
    int64_t sx = l.x1 >= l.x0 ? 1 : -1, sy = l.y1 >= l.y0 ? 1 : -1;
    int64_t x = l.x0, y = l.y0;
    int64_t n = std::max(dx, dy);
    bool xMajor = dx >= dy;
    int64_t e = xMajor ? 2 * dy - dx : 2 * dx - dy;
    for (int64_t i = 0; i < n && i < maxSteps; ++i)
    {
        visit(Pixel{x, y, i});
        if (xMajor)
        {
            if (e > 0)
            {
                y += sy;
                e -= 2 * dx;
            }
            e += 2 * dy;
            x += sx;
        }
        else
        {
            if (e > 0)
            {
                x += sx;
                e -= 2 * dy;
            }
            e += 2 * dx;
            y += sy;
        }
    }
    return n;
}

// Whether step k of an outline falls on a dash of the pattern (solid when
// empty).
bool Inked(const std::vector<int>& pattern, int64_t k)
{
    if (pattern.empty())
        return true;
    int64_t total = 0;
    for (int d : pattern)
        total += d;
    int64_t pos = k % total;
    for (size_t i = 0;; ++i)
    {
        if (pos < pattern[i])
            return i % 2 == 0;
        pos -= pattern[i];
    }
}

constexpr COLORREF kInk = RGB(0, 0, 0), kGap = RGB(0, 0, 255);
constexpr int kW = 40, kH = 30;

// '#' ink, 'o' gap, '.' untouched.
std::vector<std::string> Painted(const RasterFixture& f)
{
    std::vector<std::string> rows(kH, std::string(kW, '.'));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            rows[y][x] = f.At(x, y) == kInk ? '#' : f.At(x, y) == kGap ? 'o' : '.';
    return rows;
}

// Ink is painted over the gaps.
void Mark(std::vector<std::string>& rows, int64_t x, int64_t y, bool ink)
{
    if (x >= 0 && x < kW && y >= 0 && y < kH && rows[y][x] != '#')
        rows[y][x] = ink ? '#' : 'o';
}

bool AnyMarked(const std::vector<std::string>& rows)
{
    for (const std::string& r : rows)
        if (r.find_first_not_of('.') != std::string::npos)
            return true;
    return false;
}

LONG Clamped(int64_t v)
{
    return static_cast<LONG>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

struct PenCase
{
    int style;
    std::vector<int> pattern;
};

const std::vector<PenCase> kPens = {
    {PS_SOLID, {}},
    {PS_DASH, {18, 6}},
    {PS_DASHDOT, {9, 6, 3, 6}},
    {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3}},
};

struct PenFixture : RasterFixture
{
    CPen pen;
    PenFixture(int style) : RasterFixture(kW, kH), pen(style, 1, kInk)
    {
        dc.SelectObject(&pen);
        dc.SelectStockObject(NULL_BRUSH);
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(kGap);
    }
};

} // namespace

TEST(ThinLineLimitTest, ClosedFormMatchesTheWalk)
{
    const std::vector<Line> lines = {
        {0, 0, 17, 5},
        {0, 0, 5, 17},
        {3, -2, -40, 7},
        {10, 10, -3, -90},
        {0, 0, 25, 0},
        {0, 0, -25, 0},
        {0, 0, 0, 31},
        {0, 0, 0, -31},
        {0, 0, 20, 20},
        {0, 0, -20, 20},
        {0, 0, 20, -19},
        {0, 0, 1, 0},
        {5, 5, 5, 5},
        {-7, 4, 8, -1},
        // Long ones at the edges of the coordinate range.
        {INT_MAX - 3000000, INT_MIN, INT_MAX, INT_MIN + 1999999},
        {INT_MIN, INT_MAX, INT_MIN + 1234567, INT_MAX - 3054321},
    };
    for (const Line& l : lines)
    {
        SCOPED_TRACE(testing::Message() << l.x0 << "," << l.y0 << " -> " << l.x1 << "," << l.y1);
        std::vector<POINT> walked; // pixel k at k
        int64_t n = WalkLine(l, INT64_MAX, [&](const Pixel& p) {
            walked.push_back(POINT{static_cast<LONG>(p.x), static_cast<LONG>(p.y)});
        });
        ASSERT_EQ(Rasterizer::LineLength(l.x0, l.y0, l.x1, l.y1), n);
        int64_t stride = n > 100000 ? 997 : 1;
        for (int64_t k = 0; k < n; k += stride)
        {
            POINT p = Rasterizer::LinePixelAt(l.x0, l.y0, l.x1, l.y1, k);
            ASSERT_EQ(p.x, walked[k].x) << k;
            ASSERT_EQ(p.y, walked[k].y) << k;
        }
        if (n < 100000)
        {
            std::vector<POINT> all;
            EXPECT_EQ(Rasterizer::LinePixels(l.x0, l.y0, l.x1, l.y1, all), 0);
            ASSERT_EQ(static_cast<int64_t>(all.size()), n);
            for (int64_t k = 0; k < n; ++k)
                EXPECT_TRUE(all[k].x == walked[k].x && all[k].y == walked[k].y) << k;
        }
        if (n == 0)
            continue;

        // Boxes around pixels along the line (and one beside it) give exactly
        // the walked pixels inside them.
        std::vector<RECT> boxes;
        auto addBox = [&](int64_t k, int left, int top, int right, int bottom) {
            int64_t x = walked[k].x, y = walked[k].y;
            boxes.push_back(RECT{Clamped(x + left), Clamped(y + top), Clamped(x + right), Clamped(y + bottom)});
        };
        for (int64_t k : {int64_t{0}, n / 3, n / 2, n - 1})
        {
            addBox(k, 0, 0, 1, 1);
            addBox(k, -3, -2, 4, 5);
            addBox(k, -40, -1, 1, 20);
        }
        addBox(n / 2, 5, -50, 6, -49);
        for (const RECT& box : boxes)
        {
            SCOPED_TRACE(testing::Message()
                         << "box " << box.left << "," << box.top << " " << box.right << "," << box.bottom);
            std::vector<Pixel> inside;
            for (int64_t k = 0; k < n; ++k)
            {
                const POINT& p = walked[k];
                if (p.x >= box.left && p.x < box.right && p.y >= box.top && p.y < box.bottom)
                    inside.push_back(Pixel{p.x, p.y, k});
            }
            std::vector<POINT> got;
            int64_t first;
            {
                Rasterizer::CScanLimit limit(box);
                first = Rasterizer::LinePixels(l.x0, l.y0, l.x1, l.y1, got);
            }
            ASSERT_EQ(got.size(), inside.size());
            for (size_t i = 0; i < got.size(); ++i)
            {
                EXPECT_EQ(inside[i].step, first + static_cast<int64_t>(i)) << i;
                EXPECT_TRUE(got[i].x == inside[i].x && got[i].y == inside[i].y) << i;
            }
        }
    }
}

TEST(ThinLineLimitTest, LongLinesAcrossASmallBitmapPaintTheWalkedPixels)
{
    // Each some ten million pixels long, from far off the bitmap to far off
    // it, crossing it on the way; the last one is a polyline whose second
    // segment's dashes depend on the first one's length.
    const std::vector<std::vector<POINT>> lines = {
        {{20 - 6000000, 15 - 2345678}, {20 + 4000000, 15 + 1563791}},
        {{23 + 1234567, 15 - 4999999}, {23 - 1234567, 15 + 5000001}},
        {{20 + 5000000, 14 + 4999000}, {20 - 5000000, 16 - 4999000}},
        {{-4000000, 10}, {6000000, 12}},
        {{5, -9999999}, {6, 9999999}},
        {{20 - 3000000, 15 - 1000003}, {20 + 3000000, 15 + 999999}, {-2999973, -999989}},
    };
    for (const PenCase& pc : kPens)
        for (const auto& pts : lines)
        {
            SCOPED_TRACE(testing::Message() << "style " << pc.style << " from " << pts[0].x << "," << pts[0].y);
            std::vector<std::string> expected(kH, std::string(kW, '.'));
            int64_t at = 0;
            for (size_t i = 0; i + 1 < pts.size(); ++i)
                at += WalkLine(Line{pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y}, INT64_MAX,
                               [&](const Pixel& p) { Mark(expected, p.x, p.y, Inked(pc.pattern, at + p.step)); });
            ASSERT_TRUE(AnyMarked(expected)); // it does cross
            PenFixture f(pc.style);
            f.dc.Polyline(pts.data(), static_cast<int>(pts.size()));
            EXPECT_EQ(Painted(f), expected);
        }
}

TEST(ThinLineLimitTest, LinesAcrossTheWholeCoordinateRangeFinish)
{
    for (const PenCase& pc : kPens)
    {
        SCOPED_TRACE(testing::Message() << "style " << pc.style);
        {
            // Only the first steps can be seen.
            const Line l{3, 2, 2000000000, 1000000000};
            std::vector<std::string> expected(kH, std::string(kW, '.'));
            WalkLine(l, 1000, [&](const Pixel& p) { Mark(expected, p.x, p.y, Inked(pc.pattern, p.step)); });
            PenFixture f(pc.style);
            f.dc.MoveTo(l.x0, l.y0);
            f.dc.LineTo(l.x1, l.y1);
            EXPECT_EQ(Painted(f), expected);
        }
        {
            // Corner to corner: pixel k is (INT_MIN + k, INT_MIN + k).
            std::vector<std::string> expected(kH, std::string(kW, '.'));
            for (int64_t i = 0; i < kH; ++i)
                Mark(expected, i, i, Inked(pc.pattern, i - int64_t{INT_MIN}));
            PenFixture f(pc.style);
            const POINT pts[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}};
            f.dc.Polyline(pts, 2);
            EXPECT_EQ(Painted(f), expected);
        }
    }
}

TEST(ThinLineLimitTest, HugeClosedOutlinesKeepTheirPhase)
{
    // The outline runs right along row 3, out of sight for billions of pixels,
    // and comes back up column 2: more than 2^32 pixels walked in all.
    const LONG R = 2000000000, B = 2100000000;
    for (const PenCase& pc : kPens)
        for (bool rectangle : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "style " << pc.style << (rectangle ? " rectangle" : " polygon"));
            // Corners of the one-pixel path: a rectangle's are its last pixels.
            LONG r = rectangle ? R - 1 : R, b = rectangle ? B - 1 : B;
            int64_t top = r - 2, right = b - 3, bottom = r - 2;
            std::vector<std::string> expected(kH, std::string(kW, '.'));
            for (int64_t x = 2; x < kW; ++x)
                Mark(expected, x, 3, Inked(pc.pattern, x - 2));
            for (int64_t y = 4; y < kH; ++y)
                Mark(expected, 2, y, Inked(pc.pattern, top + right + bottom + (b - y)));
            PenFixture f(pc.style);
            if (rectangle)
                f.dc.Rectangle(2, 3, R, B);
            else
            {
                const POINT pts[] = {{2, 3}, {R, 3}, {R, B}, {2, B}};
                f.dc.Polygon(pts, 4);
            }
            EXPECT_EQ(Painted(f), expected);
        }
}

TEST(ThinLineLimitTest, HugeCurvesFinish)
{
    for (const PenCase& pc : kPens)
    {
        SCOPED_TRACE(testing::Message() << "style " << pc.style);
        {
            // A straight curve along row 5 across the whole range: one pixel
            // in every column, on that row or (rounded) just above it.
            PenFixture f(pc.style);
            const POINT pts[] = {{INT_MIN, 5}, {-1000000000, 5}, {1000000000, 5}, {INT_MAX, 5}};
            f.dc.PolyBezier(pts, 4);
            std::vector<std::string> got = Painted(f);
            for (int x = 0; x < kW; ++x)
            {
                int marked = 0;
                for (int y = 0; y < kH; ++y)
                    if (got[y][x] != '.')
                    {
                        ++marked;
                        EXPECT_TRUE(y == 4 || y == 5) << x << "," << y;
                    }
                EXPECT_EQ(marked, 1) << x;
            }
        }
        {
            // An ellipse two billion pixels high whose left end touches
            // column 2: only a sliver near that column shows.
            PenFixture f(pc.style);
            f.dc.Ellipse(2, 15 - 1000000000, 2000000002, 15 + 1000000000);
            std::vector<std::string> got = Painted(f);
            for (int y = 0; y < kH; ++y)
            {
                EXPECT_EQ(got[y].substr(0, 2), "..") << y;
                EXPECT_EQ(got[y].find_first_not_of('.', 3), std::string::npos) << y;
            }
            EXPECT_NE(got[15][2], '.');
        }
    }
}

} // namespace thin_line_limit_test
