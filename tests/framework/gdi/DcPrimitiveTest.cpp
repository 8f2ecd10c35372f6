/*
 * Checks which pixels the device context's shape calls colour, from rectangles and lines to
 * curves, polygons and edges. Each test builds its own RasterFixture, draws through its dc and
 * reads the result back with At, Count or Picture, so no drawing state passes between tests. Two
 * rules explain many of the expected numbers: boxes leave out their right and bottom edges, and
 * lines leave out their end pixel. Picture shows black as '#' and grey as '.', just like white, so
 * a grey fill has to be checked through At or Count.
 */
#include "tests/support/GdiTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace dc_primitive_test
{

namespace
{
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kGrey = RGB(128, 128, 128);
} // namespace

TEST(DcPrimitiveTest, RectangleCoversItsBoxWithPenInside)
{
    RasterFixture f(12, 12);
    CBrush grey(kGrey);
    f.dc.SelectObject(&grey);
    f.dc.Rectangle(0, 0, 10, 10);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(f.At(i, 0), kBlack) << i;
        EXPECT_EQ(f.At(i, 9), kBlack) << i;
        EXPECT_EQ(f.At(0, i), kBlack) << i;
        EXPECT_EQ(f.At(9, i), kBlack) << i;
        EXPECT_EQ(f.At(10, i), kWhite) << i;
        EXPECT_EQ(f.At(i, 10), kWhite) << i;
    }
    // The one-pixel pen takes a ring out of the 10 x 10 box, leaving columns and rows 1 to 8 for
    // the brush.
    EXPECT_EQ(f.Count(kGrey, 12, 12), 8 * 8);
    EXPECT_EQ(f.At(1, 1), kGrey);
    EXPECT_EQ(f.At(8, 8), kGrey);
}

TEST(DcPrimitiveTest, NullPenShapesAreOnePixelSmaller)
{
    RasterFixture f(12, 12);
    f.dc.SelectStockObject(NULL_PEN);
    f.dc.SelectStockObject(BLACK_BRUSH);
    f.dc.Rectangle(0, 0, 10, 10);
    // Without a pen the fill stops one pixel earlier at the right and bottom, so it covers 0 to 8
    // both ways.
    EXPECT_EQ(f.Count(kBlack, 12, 12), 9 * 9);
    EXPECT_EQ(f.At(8, 8), kBlack);
    EXPECT_EQ(f.At(9, 9), kWhite);
}

TEST(DcPrimitiveTest, LinesLeaveOutTheirLastPixel)
{
    RasterFixture f(10, 10);
    f.dc.MoveTo(0, 0);
    f.dc.LineTo(5, 0);
    EXPECT_EQ(f.Picture(0, 0, 7, 1), (std::vector<std::string>{"#####.."}));
    // The current position is the undrawn end point, so a further LineTo would start by drawing
    // that pixel.
    EXPECT_EQ(f.dc.GetCurrentPosition(), CPoint(5, 0));

    RasterFixture g(8, 8);
    g.dc.MoveTo(0, 0);
    g.dc.LineTo(4, 4);
    EXPECT_EQ(g.Picture(0, 0, 5, 5), (std::vector<std::string>{"#....", ".#...", "..#..", "...#.", "....."}));

    // A shallow line steps where the true line crosses a half pixel.
    RasterFixture h(8, 3);
    h.dc.MoveTo(0, 0);
    h.dc.LineTo(6, 2);
    // Here y is x / 3 rounded: x = 1 gives 0.33 and stays in row 0, x = 2 gives 0.67 and moves to
    // row 1, x = 5 gives 1.67 and moves to row 2.
    EXPECT_EQ(h.Picture(0, 0, 7, 3), (std::vector<std::string>{"##.....", "..###..", ".....#."}));
}

TEST(DcPrimitiveTest, PolylineDrawsEveryCornerOnceAndLeavesOutTheEnd)
{
    RasterFixture f(6, 6);
    POINT pts[] = {{0, 0}, {4, 0}, {4, 4}};
    f.dc.Polyline(pts, 3);
    // The corner (4, 0) is left out by the first segment and drawn as the start of the second;
    // nothing follows to draw (4, 4).
    EXPECT_EQ(f.Picture(0, 0, 5, 5), (std::vector<std::string>{"#####", "....#", "....#", "....#", "....."}));
}

TEST(DcPrimitiveTest, PolygonOutlineIncludesTheRightAndBottomEdges)
{
    RasterFixture f(12, 12);
    f.dc.SelectStockObject(NULL_BRUSH);
    POINT pts[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    f.dc.Polygon(pts, 4);
    EXPECT_EQ(f.At(10, 10), kBlack);
    EXPECT_EQ(f.At(10, 0), kBlack);
    EXPECT_EQ(f.At(5, 5), kWhite);
    // Four edges of 10 pixels each, the closing one included: every edge leaves its end to the
    // next one, so no corner is counted twice.
    EXPECT_EQ(f.Count(kBlack, 12, 12), 40);
}

TEST(DcPrimitiveTest, EllipseStaysInsideItsBoxAndIsSymmetric)
{
    for (auto box : {CRect(0, 0, 10, 10), CRect(0, 0, 11, 7), CRect(0, 0, 2, 2), CRect(0, 0, 16, 5)})
    {
        SCOPED_TRACE(testing::Message() << box.Width() << " x " << box.Height());
        RasterFixture f(20, 20);
        f.dc.SelectStockObject(BLACK_BRUSH);
        f.dc.Ellipse(box);
        // The starting values lie outside the 20 x 20 surface, so the first black pixel replaces
        // them all, and an empty drawing fails the comparison with the box.
        int l = 99, t = 99, r = -1, b = -1;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                if (f.At(x, y) == kBlack)
                {
                    l = std::min(l, x);
                    t = std::min(t, y);
                    // One past the pixel, because a CRect excludes its right and bottom.
                    r = std::max(r, x + 1);
                    b = std::max(b, y + 1);
                    EXPECT_EQ(f.At(box.right - 1 - x, y), kBlack) << x << "," << y;
                    EXPECT_EQ(f.At(x, box.bottom - 1 - y), kBlack) << x << "," << y;
                }
        EXPECT_EQ(CRect(l, t, r, b), box);
        // The 2 x 2 box is exempt: any black pixel mirrored both ways fills all four, corner
        // included.
        if (box.Width() > 4)
        {
            EXPECT_EQ(f.At(0, 0), kWhite);
        }
    }
}

TEST(DcPrimitiveTest, EllipseOutlineIsOnePixelRing)
{
    RasterFixture f(12, 12);
    CBrush grey(kGrey);
    f.dc.SelectObject(&grey);
    f.dc.Ellipse(0, 0, 10, 10);
    EXPECT_EQ(f.Picture(0, 0, 10, 10), (std::vector<std::string>{
                                           "...####...",
                                           ".##....##.",
                                           ".#......#.",
                                           "#........#",
                                           "#........#",
                                           "#........#",
                                           "#........#",
                                           ".#......#.",
                                           ".##....##.",
                                           "...####...",
                                       }));
    EXPECT_EQ(f.At(5, 5), kGrey);
    EXPECT_EQ(f.At(2, 2), kGrey);
}

TEST(DcPrimitiveTest, PieAndChordRunCounterClockwiseFromStartToEnd)
{
    // From the radial to the right to the radial upwards.
    RasterFixture pie(20, 20);
    pie.dc.SelectStockObject(BLACK_BRUSH);
    // The radials run from the centre (10, 10) through (20, 10) and (10, 0), so counter-clockwise
    // the pie is the upper right quarter.
    pie.dc.Pie(0, 0, 20, 20, 20, 10, 10, 0);
    EXPECT_EQ(pie.At(15, 5), kBlack);
    EXPECT_EQ(pie.At(5, 5), kWhite);
    EXPECT_EQ(pie.At(15, 15), kWhite);
    EXPECT_EQ(pie.At(5, 15), kWhite);

    RasterFixture cw(20, 20);
    cw.dc.SelectStockObject(BLACK_BRUSH);
    // The same radials now enclose the other three quarters.
    cw.dc.SetArcDirection(AD_CLOCKWISE);
    cw.dc.Pie(0, 0, 20, 20, 20, 10, 10, 0);
    EXPECT_EQ(cw.At(14, 6), kWhite);
    EXPECT_EQ(cw.At(5, 5), kBlack);
    EXPECT_EQ(cw.At(15, 15), kBlack);

    RasterFixture chord(20, 20);
    chord.dc.SelectStockObject(BLACK_BRUSH);
    chord.dc.Chord(0, 0, 20, 20, 20, 10, 10, 0);
    // The chord joins (20, 10) to (10, 0), the line x - y = 10. (16, 3) gives 13 and lies beyond
    // it; (13, 7) gives 6 and lies on the centre's side.
    EXPECT_EQ(chord.At(16, 3), kBlack);
    EXPECT_EQ(chord.At(13, 7), kWhite); // inside the pie, outside the chord
    EXPECT_EQ(chord.At(5, 15), kWhite);

    // An arc is only the curve.
    RasterFixture arc(20, 20);
    arc.dc.Arc(0, 0, 20, 20, 20, 10, 10, 0);
    EXPECT_EQ(arc.At(19, 9), kBlack);
    EXPECT_EQ(arc.At(10, 0), kBlack);
    EXPECT_EQ(arc.At(0, 10), kWhite);
    EXPECT_EQ(arc.At(15, 5), kWhite);
}

TEST(DcPrimitiveTest, PentagramFillsItsCentreOnlyWhenWinding)
{
    POINT star[5];
    const double pi = 3.14159265358979;
    for (int i = 0; i < 5; ++i)
    {
        // Taking every second corner (0, 2, 4, 1, 3) makes the edges cross into a star. The -pi /
        // 2 puts the first corner at the top, (50, 10), since y grows downwards.
        double a = -pi / 2 + (i * 2 % 5) * 2 * pi / 5;
        star[i] = POINT{static_cast<LONG>(std::lround(50 + 40 * std::cos(a))),
                        static_cast<LONG>(std::lround(50 + 40 * std::sin(a)))};
    }
    for (int mode : {ALTERNATE, WINDING})
    {
        SCOPED_TRACE(mode == WINDING ? "winding" : "alternate");
        RasterFixture f(100, 100);
        f.dc.SelectStockObject(NULL_PEN);
        f.dc.SelectStockObject(BLACK_BRUSH);
        f.dc.SetPolyFillMode(mode);
        f.dc.Polygon(star, 5);
        // The outline goes round the centre twice: an even count, which ALTERNATE leaves empty,
        // but not zero, which WINDING fills. The tips are enclosed once and fill in both modes.
        EXPECT_EQ(f.At(50, 52), mode == WINDING ? kBlack : kWhite);
        EXPECT_EQ(f.At(50, 15), kBlack); // the top point
        EXPECT_EQ(f.At(15, 15), kWhite);
    }
}

TEST(DcPrimitiveTest, RoundRectCutsItsCorners)
{
    RasterFixture f(24, 24);
    f.dc.SelectStockObject(BLACK_BRUSH);
    f.dc.RoundRect(0, 0, 20, 20, 8, 8);
    EXPECT_EQ(f.At(0, 0), kWhite);
    EXPECT_EQ(f.At(19, 19), kWhite);
    EXPECT_EQ(f.At(10, 0), kBlack);
    EXPECT_EQ(f.At(0, 10), kBlack);
    EXPECT_EQ(f.At(19, 10), kBlack);
    EXPECT_EQ(f.At(20, 10), kWhite);
}

TEST(DcPrimitiveTest, FillAndFrameRectangles)
{
    RasterFixture f(10, 10);
    CBrush black(kBlack);
    RECT rc{1, 1, 5, 4};
    f.dc.FillRect(&rc, &black);
    EXPECT_EQ(f.Count(kBlack, 10, 10), 12);
    f.dc.InvertRect(&rc);
    // All 100 pixels white means the 4 x 3 block was turned back and nothing around it changed.
    EXPECT_EQ(f.Count(kWhite, 10, 10), 100);
    f.dc.FrameRect(&rc, &black);
    EXPECT_EQ(f.Picture(0, 0, 6, 5), (std::vector<std::string>{"......", ".####.", ".#..#.", ".####.", "......"}));
    f.dc.FillSolidRect(6, 6, 2, 2, RGB(255, 0, 0));
    EXPECT_EQ(f.At(7, 7), RGB(255, 0, 0));
    // FillSolidRect leaves its colour behind as the background colour of the context.
    EXPECT_EQ(f.dc.GetBkColor(), RGB(255, 0, 0));
}

TEST(DcPrimitiveTest, FocusRectangleIsUndoneByDrawingItAgain)
{
    RasterFixture f(10, 10);
    RECT rc{0, 0, 6, 6};
    f.dc.DrawFocusRect(&rc);
    // The border of a 6 x 6 box has 20 pixels, and every other one is inverted, which is why a
    // second call restores them.
    EXPECT_EQ(f.Count(kBlack, 10, 10), 10);
    EXPECT_EQ(f.At(0, 0), kBlack);
    EXPECT_EQ(f.At(1, 0), kWhite);
    f.dc.DrawFocusRect(&rc);
    EXPECT_EQ(f.Count(kWhite, 10, 10), 100);
}

TEST(DcPrimitiveTest, BezierPassesThroughItsEnds)
{
    RasterFixture f(30, 30);
    POINT pts[] = {{0, 0}, {10, 20}, {20, 20}, {25, 0}};
    f.dc.PolyBezier(pts, 4);
    EXPECT_EQ(f.At(0, 0), kBlack);
    EXPECT_EQ(f.At(25, 0), kWhite); // last pixel left out, as for lines
    // The curve comes in steeply from the control point (20, 20), so any of these neighbours of
    // the end may be the last pixel drawn.
    EXPECT_EQ(f.At(24, 1) == kBlack || f.At(24, 2) == kBlack || f.At(25, 1) == kBlack, true);
    // A Bezier needs its start plus three points per curve, so 3 points are refused.
    EXPECT_FALSE(f.dc.PolyBezier(pts, 3));
}

TEST(DcPrimitiveTest, EdgesUseTheThreeDColours)
{
    RasterFixture f(10, 10);
    CRect rc(0, 0, 6, 6);
    f.dc.DrawEdge(&rc, EDGE_RAISED, BF_RECT | BF_ADJUST);
    // BF_ADJUST shrinks rc in place by the two-pixel edge on each side.
    EXPECT_EQ(rc, CRect(2, 2, 4, 4));
    EXPECT_EQ(f.At(0, 0), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(f.At(5, 5), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(f.At(1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(f.At(4, 4), GetSysColor(COLOR_BTNSHADOW));
    // The first pixel inside the edge keeps its colour, as BF_MIDDLE was not asked for.
    EXPECT_EQ(f.At(2, 2), kWhite);
}

} // namespace dc_primitive_test
