// Wide pens on outlines far larger than what can be seen stroke and dash only
// the part within reach of it, and still paint exactly what stroking the
// whole outline paints.
#include "tests/support/GdiTestSupport.h"

#include "framework/gdi/Rasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace wide_pen_limit_test
{

namespace
{

const COLORREF kRed = RGB(255, 0, 0);

struct WideCase
{
    const char* name;
    DWORD style; // with PS_GEOMETRIC, a geometric pen with these caps and joins
    int width;
    std::function<void(CDC&)> draw;
};

void SelectPen(CDC& dc, CPen& pen, DWORD style, int width)
{
    if (style & PS_GEOMETRIC)
    {
        LOGBRUSH lb{BS_SOLID, kRed, 0};
        pen.CreatePen(style, width, &lb);
    }
    else
        pen.CreatePen(style, width, kRed);
    dc.SelectObject(&pen);
    dc.SelectStockObject(NULL_BRUSH);
}

void Draw(RasterFixture& f, const WideCase& c)
{
    CPen pen;
    SelectPen(f.dc, pen, c.style, c.width);
    c.draw(f.dc);
}

} // namespace

// Seen through a small clip, only a little of each outline is within reach;
// the pixels there must be those of the outline stroked whole.
TEST(WidePenLimitTest, SmallViewsPaintWhatTheWholeStrokePaints)
{
    const POINT zigzag[] = {{40, 500}, {130, 60}, {210, 540}, {300, 90}, {380, 520}, {470, 70}, {560, 480}};
    const POINT star[] = {{300, 20}, {380, 560}, {30, 200}, {570, 210}, {200, 570}};
    const POINT curve[] = {{20, 300}, {150, -200}, {450, 800}, {580, 300}, {500, 100}, {100, 100}, {300, 560}};
    const WideCase cases[] = {
        {"round arc", PS_SOLID, 91, [](CDC& dc) { dc.Arc(20, 30, 580, 570, 580, 300, 300, 570); }},
        {"miter zigzag", PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 25,
         [&](CDC& dc) { dc.Polyline(zigzag, 7); }},
        {"dashed ellipse", PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, 45,
         [](CDC& dc) { dc.Ellipse(10, 40, 590, 560); }},
        {"dotted rectangle, miter joins", PS_GEOMETRIC | PS_DOT | PS_ENDCAP_FLAT | PS_JOIN_MITER, 27,
         [](CDC& dc) { dc.Rectangle(575, 565, 15, 25); }},
        {"dash-dot star, bevel joins", PS_GEOMETRIC | PS_DASHDOT | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, 22,
         [&](CDC& dc) { dc.Polygon(star, 5); }},
        {"dotted curve", PS_GEOMETRIC | PS_DOT | PS_ENDCAP_FLAT | PS_JOIN_ROUND, 36,
         [&](CDC& dc) { dc.PolyBezier(curve, 7); }},
        {"inside-frame pie", PS_INSIDEFRAME, 70, [](CDC& dc) { dc.Pie(30, 30, 570, 570, 570, 100, 30, 500); }},
        {"arc-to", PS_SOLID, 57,
         [](CDC& dc) {
             dc.MoveTo(5, 590);
             dc.ArcTo(40, 20, 560, 580, 40, 300, 560, 310);
             dc.LineTo(590, 5);
         }},
    };
    constexpr int kSize = 600, kView = 12;
    for (const WideCase& c : cases)
    {
        RasterFixture whole(kSize, kSize);
        Draw(whole, c);
        int painted = whole.Count(kRed, kSize, kSize);
        ASSERT_GT(painted, 0) << c.name;
        for (int vy = 0; vy + kView <= kSize; vy += 53)
            for (int vx = 0; vx + kView <= kSize; vx += 47)
            {
                RasterFixture view(kSize, kSize);
                view.dc.IntersectClipRect(vx, vy, vx + kView, vy + kView);
                Draw(view, c);
                int wrong = 0;
                for (int y = vy; y < vy + kView; ++y)
                    for (int x = vx; x < vx + kView; ++x)
                        wrong += (view.At(x, y) == kRed) != (whole.At(x, y) == kRed) ? 1 : 0;
                EXPECT_EQ(wrong, 0) << c.name << " seen at " << vx << "," << vy;
            }
    }
}

// A wide round pen on a circle a billion units across paints the ring of its
// width, up to the flattening of so large a curve.
TEST(WidePenLimitTest, HugeWideArcsPaintTheirRing)
{
    struct Ring
    {
        double r, width;
        double cx, cy; // centre, the bitmap lying around (0..64, 0..64)
        bool bArc;     // an arc over the bitmap's side rather than a whole ellipse
    };
    const Ring rings[] = {
        {1e9, 41, 32, 1e9 + 20, false},          // the rim crosses the bitmap
        {1e9, 41, 32, 1e9 + 20, true},           //
        {4e8, 1e8, 4.5e8 + 50, 32, true},        // the outer edge of a very wide pen
        {1e8, 1e9, 32, 32, false},               // a pen wider than the circle
        {2e8, 3.9e8, 32 - 3.95e8 + 10, 32, true} // the pen reaches just into the bitmap
    };
    for (const Ring& g : rings)
    {
        SCOPED_TRACE(testing::Message() << (g.bArc ? "arc of ring " : "ring ") << g.r << " pen " << g.width);
        RasterFixture f(64, 64);
        CPen pen;
        SelectPen(f.dc, pen, PS_SOLID, static_cast<int>(g.width));
        int l = static_cast<int>(g.cx - g.r), t = static_cast<int>(g.cy - g.r);
        int r = static_cast<int>(g.cx + g.r), b = static_cast<int>(g.cy + g.r);
        if (g.bArc)
        {
            // Counter-clockwise over the side nearest the bitmap.
            double side = std::atan2(g.cy - 32, 32 - g.cx);
            double a0 = side - 0.5, a1 = side + 0.5;
            f.dc.Arc(l, t, r, b, static_cast<int>(g.cx + 1e6 * std::cos(a0)),
                     static_cast<int>(g.cy - 1e6 * std::sin(a0)), static_cast<int>(g.cx + 1e6 * std::cos(a1)),
                     static_cast<int>(g.cy - 1e6 * std::sin(a1)));
        }
        else
            f.dc.Ellipse(l, t, r, b);
        double ex = (static_cast<double>(l) + r) / 2, ey = (static_cast<double>(t) + b) / 2;
        double rx = (static_cast<double>(r) - l) / 2 - 0.5, ry = (static_cast<double>(b) - t) / 2 - 0.5;
        int wrong = 0, red = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                // Distance to the circle through the centre line.
                double dx = (x + 0.5 - ex) / rx, dy = (y + 0.5 - ey) / ry;
                double d = std::abs(std::sqrt(dx * dx + dy * dy) - 1) * rx;
                bool in = f.At(x, y) == kRed;
                red += in ? 1 : 0;
                if (d < g.width / 2 - 3)
                    wrong += in ? 0 : 1;
                else if (d > g.width / 2 + 3)
                    wrong += in ? 1 : 0;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(red, 0);
    }
}

// A dashed edge a billion units long keeps its dashes in phase where it can
// be seen: the same edge starting a whole number of repeats nearer, walked
// dash by dash, paints alike.
TEST(WidePenLimitTest, HugeDashedOutlinesKeepTheirPhase)
{
    // Repeats of 10 and 20 whose caps leave gaps; both lefts lie whole
    // repeats from 0.
    const DWORD twoFour[] = {4, 6}, mixed[] = {5, 6, 3, 6};
    struct Style
    {
        DWORD caps;
        const DWORD* lengths;
        int count;
    };
    const Style styles[] = {{PS_ENDCAP_ROUND, twoFour, 2}, {PS_ENDCAP_SQUARE, mixed, 4}, {PS_ENDCAP_ROUND, mixed, 4}};
    for (const Style& st : styles)
    {
        SCOPED_TRACE(testing::Message() << (st.caps == PS_ENDCAP_ROUND ? "round" : "square") << " caps, " << st.count
                                        << " lengths");
        RasterFixture huge(64, 64), near(64, 64);
        LOGBRUSH lb{BS_SOLID, kRed, 0};
        CPen a, b;
        a.CreatePen(PS_GEOMETRIC | PS_USERSTYLE | st.caps, 3, &lb, st.count, st.lengths);
        b.CreatePen(PS_GEOMETRIC | PS_USERSTYLE | st.caps, 3, &lb, st.count, st.lengths);
        huge.dc.SelectObject(&a);
        huge.dc.SelectStockObject(NULL_BRUSH);
        huge.dc.Rectangle(-1000000000, 20, 1000000000, 1000000000);
        near.dc.SelectObject(&b);
        near.dc.SelectStockObject(NULL_BRUSH);
        near.dc.Rectangle(-20, 20, 1000, 1000);
        EXPECT_EQ(huge.Picture(0, 0, 64, 64, kRed), near.Picture(0, 0, 64, 64, kRed));
        int red = near.Count(kRed, 64, 64);
        EXPECT_GT(red, 0);
        EXPECT_LT(red, 64 * 3);
    }
}

// The player's fuzzer found arcs with pens a billion units wide taking
// minutes; they now cost what can be seen. Nothing of these lies within reach
// of the bitmap, the line to the arc covers it all.
TEST(WidePenLimitTest, ArcsWithPensWiderThanTheDeviceFinish)
{
    RasterFixture f(64, 64);
    CPen pen;
    SelectPen(f.dc, pen, PS_SOLID, 1000000000);
    f.dc.Arc(8, 11, 1000000000, 1000000000, 1000000000, 1000000000, 1000000000, 11);
    EXPECT_EQ(f.Count(kRed, 64, 64), 0);
    f.dc.MoveTo(2, 2);
    f.dc.ArcTo(8, 11, 1000000000, 1000000000, 1000000000, 1000000000, 1000000000, 11);
    EXPECT_EQ(f.Count(kRed, 64, 64), 64 * 64);
}

// Pens far wider than the bitmap on outlines of thousands of points near it:
// the bitmap lies within what the pen surely paints along the stretches
// nearest it, so all of it is painted, and finding that costs no stroking of
// the rest. The fuzzer's slow seed drew the tall ellipse and, turned, the
// wide one; stroking them whole cost over a million points of outline.
TEST(WidePenLimitTest, PensFarWiderThanTheBitmapCostWhatCanBeSeen)
{
    const POINT curve[] = {{-9000, 40}, {-3000, -9000}, {3000, 9000}, {9000, 20}};
    const POINT zigzag[] = {{-900, 30}, {1100, 34}, {-1000, 38}};
    const WideCase cases[] = {
        {"tall ellipse", PS_SOLID, 1000000000, [](CDC& dc) { dc.Ellipse(12, 8, 30, 8224); }},
        {"wide ellipse", PS_SOLID, 1000000000, [](CDC& dc) { dc.Ellipse(-8160, 12, 56, 30); }},
        {"round rectangle", PS_SOLID, 1000000000, [](CDC& dc) { dc.RoundRect(-9000, 10, 60, 9000, 3000, 3000); }},
        {"pie", PS_SOLID, 1000000000, [](CDC& dc) { dc.Pie(-20000, -20000, 20000, 20000, 20000, 0, 0, 20000); }},
        {"chord", PS_INSIDEFRAME, 1000000000, [](CDC& dc) { dc.Chord(-9000, 0, 9000, 64, 9000, 9, -9000, 40); }},
        {"arc", PS_SOLID, 400000000, [](CDC& dc) { dc.Arc(-30000, 5, 30000, 9000, 30000, 100, -30000, 100); }},
        {"curve", PS_SOLID, 600000000, [&](CDC& dc) { dc.PolyBezier(curve, 4); }},
        {"dashed ellipse, flat caps, bevel joins", PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, 1000000000,
         [](CDC& dc) { dc.Ellipse(12, 8, 30, 8224); }},
        {"polyline, flat caps, miter joins", PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 1000000000,
         [&](CDC& dc) { dc.Polyline(zigzag, 3); }},
    };
    for (const WideCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        RasterFixture f(64, 64);
        std::uint64_t before = Rasterizer::WorkDone();
        Draw(f, c);
        EXPECT_LT(Rasterizer::WorkDone() - before, 5000u);
        EXPECT_EQ(f.Count(kRed, 64, 64), 64 * 64);
    }
}

} // namespace wide_pen_limit_test
