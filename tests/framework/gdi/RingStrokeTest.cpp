// Round-joined pens a few pixels wide along boxes and rounded boxes are
// worked out without the toolkit's stroker; they must cover exactly the
// pixels the stroker's outline covers, wherever the shape lies and however
// it is cut, or leave the outline to the stroker.
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/GdiObjectData.h"
#include "framework/gdi/PenGeometry.h"
#include "framework/gdi/Rasterizer.h"
#include "framework/gdi/RegionData.h"
#include "tests/support/GdiTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace ring_stroke_test
{

namespace
{

using Rasterizer::Cap;
using Rasterizer::Join;

std::string Describe(const CSpanList& spans)
{
    std::ostringstream os;
    for (const CSpanList::Span& s : spans.Spans())
        os << s.y << ":" << s.x0 << "-" << s.x1 << " ";
    return os.str();
}

bool SameSpans(const CSpanList& a, const CSpanList& b)
{
    if (a.Spans().size() != b.Spans().size())
        return false;
    for (size_t i = 0; i < a.Spans().size(); ++i)
    {
        const CSpanList::Span &p = a.Spans()[i], &q = b.Spans()[i];
        if (p.y != q.y || p.x0 != q.x0 || p.x1 != q.x1)
            return false;
    }
    return true;
}

struct Outcome
{
    bool direct = false; // worked out without the stroker
    bool same = true;
    std::string detail;
};

// The shape's outline with a solid round-joined pen, directly and through
// the stroker, under the limit.
Outcome Compare(const CDeviceShape& shape, int width, const RECT& limit, double inset = 0.5)
{
    Rasterizer::CScanLimit scan(limit);
    const PenGeometry::Paths paths = PenGeometry::CentrePaths(shape, inset);
    CSpanList stroked, direct;
    Rasterizer::StrokePathSpans(paths.lines, paths.closed, width, Cap::Round, Join::Round, 10.0, stroked);
    Outcome o;
    if (paths.lines.size() == 1 && paths.closed[0])
        o.direct = Rasterizer::StrokeConvexRingSpans(paths.lines[0], width, direct);
    if (!o.direct)
    {
        EXPECT_TRUE(direct.IsEmpty());
        return o;
    }
    o.same = SameSpans(direct, stroked);
    if (!o.same)
        o.detail = "direct " + Describe(direct) + "\nstroker " + Describe(stroked);
    return o;
}

CDeviceShape Box(CDeviceShape::Kind kind, int x, int y, int w, int h, int cw = 0, int ch = 0)
{
    CDeviceShape s;
    s.kind = kind;
    s.box = RECT{x, y, x + w, y + h};
    s.corner = SIZE{cw, ch};
    return s;
}

const RECT kSurface{0, 0, 200, 150};

TEST(RingStroke, RoundedBoxesOfEverySizeAndCornerCoverTheStrokersPixels)
{
    // Sizes from nothing (and inverted) to past the surface; corners none,
    // small, more than half a side and huge; pens odd and even.
    const int sizes[][2] = {{0, 0}, {-6, 10}, {1, 1},   {2, 3},    {5, 5},
                            {9, 4}, {20, 13}, {64, 33}, {126, 54}, {260, 190}};
    const int corners[][2] = {{0, 0}, {1, 1}, {3, 3}, {6, 6}, {7, 12}, {15, 4}, {40, 40}, {300, 300}, {-8, 5}};
    const POINT places[] = {{10, 12}, {-5, -7}, {180, 140}, {0, 0}, {-130, 60}};
    int direct = 0, total = 0;
    for (const auto& size : sizes)
        for (const auto& corner : corners)
            for (const POINT& at : places)
                for (int width = 2; width <= 9; ++width)
                    for (CDeviceShape::Kind kind : {CDeviceShape::RoundRect, CDeviceShape::Rectangle})
                    {
                        const CDeviceShape s = Box(kind, at.x, at.y, size[0], size[1], corner[0], corner[1]);
                        const Outcome o = Compare(s, width, kSurface);
                        ++total;
                        direct += o.direct ? 1 : 0;
                        EXPECT_TRUE(o.same)
                            << "kind " << kind << " at " << at.x << "," << at.y << " size " << size[0] << "x" << size[1]
                            << " corner " << corner[0] << "x" << corner[1] << " pen " << width << "\n"
                            << o.detail;
                    }
    // Many must really go the direct way (most of the others have a pixel
    // centre too near the edge), or this compares nothing.
    EXPECT_GT(direct, total / 20);
}

TEST(RingStroke, ShapesCutByTheLimitAndFarAwayCoverTheStrokersPixels)
{
    struct Case
    {
        const char* name;
        CDeviceShape shape;
        int width;
        RECT limit;
    };
    const Case cases[] = {
        {"cut at the top left", Box(CDeviceShape::RoundRect, -20, -9, 60, 30, 12, 12), 4, kSurface},
        {"cut by a narrow limit", Box(CDeviceShape::RoundRect, 10, 10, 120, 60, 10, 10), 3, RECT{30, 5, 50, 90}},
        {"limit inside the hole", Box(CDeviceShape::RoundRect, 0, 0, 200, 150, 20, 20), 6, RECT{40, 40, 60, 60}},
        {"empty limit", Box(CDeviceShape::RoundRect, 0, 0, 50, 50, 8, 8), 3, RECT{20, 20, 20, 40}},
        {"huge corner on a huge box", Box(CDeviceShape::RoundRect, -2000000, -2000000, 4000100, 4000080, 90000, 90000),
         5, kSurface},
        {"past the direct range", Box(CDeviceShape::RoundRect, -1 << 30, 3, 1 << 30, 40, 6, 6), 3, kSurface},
        {"a pen too wide to take on", Box(CDeviceShape::RoundRect, 10, 10, 120, 60, 10, 10), 9, kSurface},
    };
    for (const Case& c : cases)
    {
        const Outcome o = Compare(c.shape, c.width, c.limit);
        EXPECT_TRUE(o.same) << c.name << "\n" << o.detail;
    }
    // Coordinates and pens the direct way must not take on are left to the
    // stroker.
    EXPECT_FALSE(Compare(cases[5].shape, 3, kSurface).direct);
    EXPECT_FALSE(Compare(cases[6].shape, 9, kSurface).direct);
}

TEST(RingStroke, RandomBoxesAndRoundedBoxesCoverTheStrokersPixels)
{
    std::mt19937 gen(7);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    int direct = 0;
    constexpr int kCases = 3000;
    for (int i = 0; i < kCases; ++i)
    {
        const auto kind = in(0, 3) == 0 ? CDeviceShape::Rectangle : CDeviceShape::RoundRect;
        const int w = in(-3, 160), h = in(-3, 120);
        const CDeviceShape s =
            Box(kind, in(-60, 200), in(-60, 150), w, h, in(-5, std::max(w, 1) + 5), in(-5, std::max(h, 1) + 5));
        const int width = in(2, 10);
        const bool insideFrame = in(0, 4) == 0;
        const Outcome o = Compare(s, width, kSurface, insideFrame ? width / 2.0 : 0.5);
        direct += o.direct ? 1 : 0;
        EXPECT_TRUE(o.same) << "case " << i << " kind " << kind << " box " << s.box.left << "," << s.box.top << ","
                            << s.box.right << "," << s.box.bottom << " corner " << s.corner.cx << "x" << s.corner.cy
                            << " pen " << width << (insideFrame ? " inside frame" : "") << "\n"
                            << o.detail;
    }
    EXPECT_GT(direct, kCases / 20);
}

// The card's frame as a new card gets it (a three-pixel pen round a box with
// small corners) is one of the outlines worked out directly.
TEST(RingStroke, ACardsFrameIsWorkedOutDirectly)
{
    const Outcome o = Compare(Box(CDeviceShape::RoundRect, 9, 7, 121, 49, 6, 6), 3, kSurface);
    EXPECT_TRUE(o.direct);
    EXPECT_TRUE(o.same) << o.detail;
}

// Through the device: a rounded box with a wide pen and a brush, clipped and
// partly off the surface, paints what the stroker's outline and the area
// less it paint.
TEST(RingStroke, TheDevicePaintsTheStrokersOutlineAndTheAreaInside)
{
    const COLORREF kInk = RGB(0, 0, 128), kFill = RGB(255, 255, 220);
    struct Case
    {
        RECT box;
        int corner, width;
        bool clip;
    };
    const Case cases[] = {{{4, 5, 60, 40}, 6, 3, false},
                          {{-10, 20, 50, 90}, 14, 4, true},
                          {{30, -8, 95, 30}, 40, 5, true},
                          {{70, 50, 140, 110}, 0, 2, false}};
    for (const Case& c : cases)
    {
        RasterFixture f(100, 80);
        f.dc.FillSolidRect(0, 0, 100, 80, RGB(255, 255, 255));
        CRgn clip;
        if (c.clip)
        {
            clip.CreateEllipticRgn(0, 0, 90, 70);
            f.dc.SelectClipRgn(&clip);
        }
        CPen pen(PS_SOLID, c.width, kInk);
        CBrush brush(kFill);
        f.dc.SelectObject(&pen);
        f.dc.SelectObject(&brush);
        f.dc.RoundRect(&c.box, CPoint(c.corner, c.corner));

        CDeviceShape s;
        s.kind = CDeviceShape::RoundRect;
        s.box = c.box;
        s.corner = SIZE{c.corner, c.corner};
        Rasterizer::CScanLimit scan(RECT{0, 0, 100, 80});
        const PenGeometry::Paths paths = PenGeometry::CentrePaths(s, 0.5);
        CSpanList ink;
        Rasterizer::StrokePathSpans(paths.lines, paths.closed, c.width, Cap::Round, Join::Round, 10.0, ink);
        const CRegionData inkRgn(ink);
        const CRegionData area = PenGeometry::FillArea(s, false, ALTERNATE);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x)
            {
                COLORREF want = RGB(255, 255, 255);
                const bool seen = !c.clip || clip.PtInRegion(x, y);
                if (seen && inkRgn.Contains(x, y))
                    want = kInk;
                else if (seen && area.Contains(x, y))
                    want = kFill;
                ASSERT_EQ(f.At(x, y), want) << "at " << x << "," << y << " box " << c.box.left << "," << c.box.top;
            }
    }
}

} // namespace

} // namespace ring_stroke_test
