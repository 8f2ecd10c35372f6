// Straight lines, polylines, curves, polygons and their line ends.
#include "model/render/LinePainters.h"
#include "tests/model/render/GoldenImages.h"
#include "tests/model/render/RenderTestSupport.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace lines_test
{

namespace
{

// Draws single lines, polylines, curves and polygons onto a white raster device and checks the
// pixels that come back. A drawing test builds an element with MakeLine or MakePointFigure,
// changes its style or figure fields and hands it to Draw, and the image is then probed through At
// and CountInk or compared whole. Those tests use the LinePainting fixture, because the painters
// must be registered before an element is drawn. The line-end outlines need no painter and are
// checked straight from MakeLineEndPoints. The last two tests compare more varied figures with
// golden pictures.
constexpr double kPi = std::numbers::pi;
constexpr COLORREF kInk = RGB(0, 0, 160);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class LinePainting : public ::testing::Test
{
protected:
    // The member m_clear is constructed before this body runs, so it is already in place when the
    // painters are registered, and it is destroyed with the fixture object after each test.
    LinePainting()
    {
        RegisterLinePainters();
        RegisterArcPainters();
    }
    StandInPainters m_clear; // empties the table afterwards
};

// A line from (x1, y1) to (x2, y2) with the line-end shape on the ends.
std::unique_ptr<COlvoObject> MakeLine(POINT a, POINT b, int shape, int ends, COLORREF ink = kInk, SHORT width = 1,
                                      int kind = ElementKind::Line)
{
    // The rectangle holds the start in left/top and the end in right/bottom and is not normalised,
    // so a line drawn from right to left has left greater than right. Swapping them would swap the
    // line's ends.
    auto e = MakeFigure(kind, RECT{a.x, a.y, b.x, b.y}, ink, CLR_NONE, width);
    // On a line, Brush carries the line-end shape: 1 notched, 2 triangle, 3 reversed, while 0
    // repeats the tip.
    e->m_ObjectData.Property.Figure.Brush = shape;
    // Width in the figure property is a pair of flags, not the pen's width: 1 asks for a line end
    // at the start, 2 at the end, 3 at both. The pen's width goes to MakeFigure.
    e->m_ObjectData.Property.Figure.Width = ends;
    return e;
}

// A polygon, polyline or curve through the points (whole units).
std::unique_ptr<COlvoObject> MakePointFigure(int kind, std::initializer_list<POINT> pts, COLORREF ink, COLORREF fill,
                                             SHORT width = 1)
{
    auto e = MakeFigure(kind, RECT{0, 0, 0, 0}, ink, fill, width);
    e->m_ObjectData.DiagramStyle.Shape = 0; // a Shape other than 0 draws it curved
    bool first = true;
    for (const POINT& p : pts)
    {
        // The all-zero rectangle is moved onto the first point before that point is added: a
        // figure starting at (20, 30) begins with (20, 30, 20, 30). An empty list leaves it at
        // zero.
        if (first)
            e->m_ObjectData.Rect = RECT{p.x, p.y, p.x, p.y};
        first = false;
        e->AddPoint(p.x, p.y, -1);
    }
    return e;
}

// Each call draws on a new white device, so pictures never add up, but the element is the caller's
// and keeps whatever an earlier drawing stored in it. w and h are device pixels and are not scaled
// by zoom.
QImage Draw(COlvoObject& e, int w = 120, int h = 80, int zoom = 100, DWORD flags = DrawModeColor)
{
    RasterFixture fx(w, h, kWhite);
    e.Draw(&fx.dc, zoom, flags, false, nullptr, nullptr);
    return fx.Pixels();
}

// QRgb and COLORREF keep red and blue in opposite bytes, and QRgb also has alpha. The opaque kInk
// is 0xFF0000A0 as a QRgb but 0x00A00000 as a COLORREF, so comparing them directly would fail.
COLORREF At(const QImage& img, int x, int y)
{
    const QRgb c = img.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// Counts exact matches of whichever colour is given, so a blended pixel is left out. Counting
// kWhite and getting the full 120 x 80 shows that nothing was drawn.
int CountInk(const QImage& img, COLORREF c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += At(img, x, y) == c ? 1 : 0;
    return n;
}

// ---- line-end outlines

struct EndCase
{
    const char* name;
    // Radians, pointing from the tip into the line: 0 is down the page, pi / 2 to the right, pi
    // up.
    double angle;
    int shape;
    std::vector<POINT> expected; // relative to the tip
};

// For angle 0 a barb lies at (10 sin(pi / 8), 10 cos(pi / 8)) = (3.83, 9.24), and the expected (3,
// 9) drops the fractions. The notch is not symmetric, (0, 5) below but (1, -6) above, so mirroring
// one case does not give the other.
TEST(LineEndPoints, OutlinesWithTheirPixelCorrections)
{
    // Size 10: the barbs lie at +-pi/8 about the direction, 10 units out.
    const EndCase cases[] = {
        {"triangle into a line below", 0, 2, {{3, 9}, {0, 0}, {-3, 9}}},
        {"triangle into a line above", kPi, 2, {{-3, -9}, {0, 0}, {3, -9}}},
        {"triangle into a line to the right", kPi / 2, 2, {{9, -3}, {0, 0}, {9, 3}}},
        {"triangle into a line to the left", 3 * kPi / 2, 2, {{-9, 3}, {0, 0}, {-9, -3}}},
        {"notched below", 0, 1, {{3, 9}, {0, 0}, {-3, 9}, {0, 5}}},
        {"notched above", kPi, 1, {{-3, -9}, {0, 0}, {3, -9}, {1, -6}}},
        {"reversed below", 0, 3, {{3, 0}, {0, 9}, {-3, 0}, {0, 9}}},
        {"reversed to the left", 3 * kPi / 2, 3, {{0, 3}, {-9, 0}, {0, -3}, {-9, 0}}},
        {"any other shape repeats the tip", 0, 0, {{3, 9}, {0, 0}, {-3, 9}, {0, 0}}},
        {"an angle past a full turn", 2 * kPi + kPi / 2, 2, {{9, -3}, {0, 0}, {9, 3}}},
    };
    for (const EndCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        POINT out[4]{};
        // The tip has different x and y and is away from the origin, so swapped coordinates or a
        // forgotten offset would show.
        const int n = MakeLineEndPoints(POINT{100, 200}, c.angle, 10, c.shape, out);
        // This must stop the test on a mismatch, since the loop below indexes expected up to n and
        // a larger count would read past its end.
        ASSERT_EQ(n, static_cast<int>(c.expected.size()));
        for (int i = 0; i < n; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(out[i].x - 100, c.expected[static_cast<size_t>(i)].x);
            EXPECT_EQ(out[i].y - 200, c.expected[static_cast<size_t>(i)].y);
        }
    }
}

// ---- lines

TEST_F(LinePainting, TrianglesAtBothEndsPointOutward)
{
    auto e = MakeLine({20, 30}, {100, 30}, 2, 3);
    const QImage img = Draw(*e);
    // Size 11 at 100 %: narrow at the tips, wide at the bases.
    EXPECT_EQ(At(img, 21, 30), kInk);
    // The half height grows by tan(pi / 8) = 0.41 per pixel from the tip: 2 pixels in it is 0.8,
    // so row 33 stays white, and 9 pixels in it is 3.7, so row 33 is inked.
    EXPECT_EQ(At(img, 22, 33), kWhite);
    EXPECT_EQ(At(img, 29, 33), kInk);
    EXPECT_EQ(At(img, 98, 30), kInk);
    EXPECT_EQ(At(img, 97, 33), kWhite);
    EXPECT_EQ(At(img, 92, 32), kInk);
    // The line itself between them.
    EXPECT_EQ(At(img, 60, 30), kInk);
    EXPECT_EQ(At(img, 60, 32), kWhite);
}

TEST_F(LinePainting, ReversedEndHasItsBaseOnTheEndAndShortensTheLine)
{
    auto e = MakeLine({20, 30}, {100, 30}, 3, 1);
    const QImage img = Draw(*e);
    // The two sides run from the end point's corners to the apex 10 pixels
    // in (cos(pi / 8) x 11), where the line begins.
    EXPECT_EQ(At(img, 20, 26), kInk);
    EXPECT_EQ(At(img, 20, 34), kInk);
    EXPECT_EQ(At(img, 29, 30), kInk);
    // White between the two sides shows both that the shape is not filled and that the line does
    // not run on to the end point.
    EXPECT_EQ(At(img, 22, 30), kWhite);
    EXPECT_EQ(At(img, 60, 30), kInk);
}

TEST_F(LinePainting, EndsOnlyWhereTheFlagsAsk)
{
    struct Case
    {
        const char* name;
        int ends;
        bool start, end;
    } cases[] = {
        {"none", 0, false, false}, {"start", 1, true, false}, {"end", 2, false, true}, {"both", 3, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = MakeLine({20, 30}, {100, 30}, 2, c.ends);
        const QImage img = Draw(*e);
        // Both probes lie 8 pixels in from an end and 3 below the line, where a triangle is 3.3
        // high on each side. The one-pixel line cannot reach that row, so ink there comes from the
        // line end.
        EXPECT_EQ(At(img, 28, 33) == kInk, c.start);
        EXPECT_EQ(At(img, 92, 33) == kInk, c.end);
    }
}

TEST_F(LinePainting, ArrowsLookTheSameWhicheverWayTheLineWasDrawn)
{
    // Along the axes, where the line's own pixels do not depend on its
    // direction.
    for (int shape = 0; shape <= 3; ++shape)
    {
        SCOPED_TRACE(shape);
        auto forward = MakeLine({20, 30}, {100, 30}, shape, 3);
        auto backward = MakeLine({100, 30}, {20, 30}, shape, 3);
        // The whole pictures are compared. With ends on both sides, reversing the line swaps which
        // of them is the start, so both must come out alike.
        EXPECT_EQ(Draw(*forward), Draw(*backward));
        auto down = MakeLine({60, 10}, {60, 70}, shape, 3);
        auto up = MakeLine({60, 70}, {60, 10}, shape, 3);
        EXPECT_EQ(Draw(*down), Draw(*up));
    }
}

TEST_F(LinePainting, WideDashedLineKeepsItsDashes)
{
    auto e = MakeLine({10, 40}, {110, 40}, 2, 0, kInk, 3);
    e->m_ObjectData.DiagramStyle.Style = 1;
    const QImage img = Draw(*e);
    int ink = 0, gaps = 0;
    // Samples 96 pixels, keeping 2 away from each end. The conditional picks the counter to
    // increment. The limits below are loose on purpose of the dash length: only a solid, empty or
    // nearly so line fails.
    for (int x = 12; x < 108; ++x)
        (At(img, x, 40) == kInk ? ink : gaps)++;
    EXPECT_GT(ink, 20);
    EXPECT_GT(gaps, 10);
}

TEST_F(LinePainting, DoubleLineHasAWhiteMiddle)
{
    // The width code has only the top bit set, which is negative in a SHORT, hence the explicit
    // cast.
    auto e = MakeLine({10, 40}, {110, 40}, 2, 2, kInk, static_cast<SHORT>(0x8000));
    const QImage img = Draw(*e);
    // A 3-pixel pen with a 1-pixel white line along its middle.
    EXPECT_EQ(At(img, 50, 39), kInk);
    EXPECT_EQ(At(img, 50, 40), kWhite);
    EXPECT_EQ(At(img, 50, 41), kInk);
    // The arrowhead gets the white outline too, and its inside stays ink.
    EXPECT_EQ(At(img, 100, 40), kInk);
}

TEST_F(LinePainting, ConnectingAndFactorLinesUseTheLinePainter)
{
    const QImage line = Draw(*MakeLine({20, 30}, {100, 50}, 1, 3));
    for (int kind : {ElementKind::ConnectLine, ElementKind::FactorLine})
    {
        SCOPED_TRACE(kind);
        // The sloped line with two notched ends must match the plain line's picture in every
        // pixel, so a painter that treats either kind differently fails here.
        EXPECT_EQ(Draw(*MakeLine({20, 30}, {100, 50}, 1, 3, kInk, 1, kind)), line);
    }
}

TEST_F(LinePainting, RefusedElementsDrawNothing)
{
    auto line = MakeLine({20, 30}, {100, 30}, 2, 3);
    auto poly = MakePointFigure(ElementKind::Polyline, {{10, 10}, {60, 60}, {110, 10}}, kInk, CLR_NONE);
    auto gon = MakePointFigure(ElementKind::Polygon, {{10, 10}, {60, 60}, {110, 10}}, kInk, RGB(0, 200, 0));
    for (COlvoObject* e : {line.get(), poly.get(), gon.get()})
    {
        // Despite its name, the flag holds back the whole figure, not just text. It is added with
        // |= so that the other status bits stay as built.
        e->m_ObjectData.Status |= ObjectData::StatusTextLocked;
        EXPECT_EQ(CountInk(Draw(*e), kWhite), 120 * 80);
    }
}

// ---- polylines and curves

TEST_F(LinePainting, ShortFirstSegmentTakesItsDirectionFromTheThirdPoint)
{
    // The first segment is 2 units long and runs right; the line then turns
    // down, so the arrowhead at the start points up.
    auto e = MakePointFigure(ElementKind::Polyline, {{20, 30}, {22, 30}, {22, 75}}, kInk, CLR_NONE);
    e->m_ObjectData.Property.Figure.Brush = 2;
    e->m_ObjectData.Property.Figure.Width = 1;
    const QImage img = Draw(*e);
    // The line's long leg is at x = 22, so ink at x = 20 belongs to the arrowhead. Had the head
    // followed the 2-unit segment, it would cover (28, 31), 8 pixels to the right of the tip.
    EXPECT_EQ(At(img, 20, 36), kInk);
    EXPECT_EQ(At(img, 28, 31), kWhite);
}

TEST_F(LinePainting, PolylineEndsFollowTheirSegments)
{
    auto e = MakePointFigure(ElementKind::Polyline, {{20, 20}, {60, 20}, {60, 70}}, kInk, CLR_NONE);
    e->m_ObjectData.Property.Figure.Brush = 2;
    e->m_ObjectData.Property.Figure.Width = 3;
    const QImage img = Draw(*e);
    EXPECT_EQ(At(img, 28, 23), kInk); // start points left
    // The probe is 8 rows above the end (60, 70) and 3 to the side. A head following anything but
    // the last, vertical segment would miss it.
    EXPECT_EQ(At(img, 63, 62), kInk); // end points down
    EXPECT_EQ(At(img, 68, 62), kWhite);
}

TEST_F(LinePainting, OnePointPolylineDrawsNothing)
{
    auto e = MakePointFigure(ElementKind::Polyline, {{40, 40}}, kInk, CLR_NONE);
    // Both line ends are asked for, yet a single point gives them no direction, so neither a line
    // nor a head is expected.
    e->m_ObjectData.Property.Figure.Width = 3;
    EXPECT_EQ(CountInk(Draw(*e), kWhite), 120 * 80);
}

TEST_F(LinePainting, CurvesLeaveTheCornersOfTheirPoints)
{
    // The corner (60, 10) lies on the straight polyline only.
    const std::initializer_list<POINT> pts = {{10, 70}, {60, 10}, {110, 70}};
    auto straight = MakePointFigure(ElementKind::Polyline, pts, kInk, CLR_NONE, 2);
    auto rounded = MakePointFigure(ElementKind::Polyline, pts, kInk, CLR_NONE, 2);
    rounded->m_ObjectData.DiagramStyle.Shape = 1;
    auto bezier = MakePointFigure(ElementKind::Bezier, pts, kInk, CLR_NONE, 2);
    EXPECT_EQ(At(Draw(*straight), 60, 11), kInk);
    EXPECT_EQ(At(Draw(*rounded), 60, 11), kWhite);
    EXPECT_EQ(At(Draw(*bezier), 60, 11), kWhite);
    // Guards the white probes above, which would also pass if the curves had not been drawn at
    // all.
    EXPECT_GT(CountInk(Draw(*rounded), kInk), 100);
    EXPECT_GT(CountInk(Draw(*bezier), kInk), 100);
}

TEST_F(LinePainting, BentLineIsDrawnThroughItsPoints)
{
    auto e = MakeLine({20, 20}, {100, 60}, 2, 2);
    // The first and last points repeat the line's own ends, and (100, 20) between them makes the
    // bend. The straight line would pass through (60, 40), the white probe below.
    e->AddPoint(20, 20, -1);
    e->AddPoint(100, 20, -1);
    e->AddPoint(100, 60, -1);
    ASSERT_TRUE(e->IsBentLine(true));
    const QImage img = Draw(*e);
    EXPECT_EQ(At(img, 60, 20), kInk);
    EXPECT_EQ(At(img, 100, 40), kInk);
    EXPECT_EQ(At(img, 60, 40), kWhite); // not the straight diagonal
    EXPECT_EQ(At(img, 101, 53), kInk);  // arrowhead pointing down
    EXPECT_EQ(At(img, 106, 50), kWhite);
}

// ---- polygons

TEST_F(LinePainting, PolygonIsFilledAndOutlined)
{
    auto e = MakePointFigure(ElementKind::Polygon, {{10, 10}, {110, 10}, {60, 70}}, kInk, RGB(0, 200, 0));
    const QImage img = Draw(*e);
    EXPECT_EQ(At(img, 60, 30), RGB(0, 200, 0));
    EXPECT_EQ(At(img, 60, 10), kInk);
    EXPECT_EQ(At(img, 60, 75), kWhite);
}

TEST_F(LinePainting, CurvedPolygonRoundsItsCornersAndKeepsItsFill)
{
    auto e = MakePointFigure(ElementKind::Polygon, {{10, 10}, {110, 10}, {110, 70}, {10, 70}}, kInk, RGB(0, 200, 0));
    e->m_ObjectData.DiagramStyle.Shape = 1;
    // With radius 8 the arc at the corner (10, 10) is centred on (18, 18). The point (11, 11) is
    // 9.9 away and so outside, while (16, 16) is 2.8 away and must be filled.
    const QImage img = Draw(*e);
    // Corners of radius 8 at 100 %.
    EXPECT_EQ(At(img, 11, 11), kWhite);
    EXPECT_EQ(At(img, 60, 10), kInk);
    EXPECT_EQ(At(img, 10, 40), kInk);
    // Filled inside the arcs and along the edges, nothing outside them.
    for (POINT p : {POINT{60, 40}, POINT{16, 16}, POINT{104, 64}, POINT{60, 12}, POINT{12, 40}})
        EXPECT_EQ(At(img, p.x, p.y), RGB(0, 200, 0)) << p.x << ", " << p.y;
    // (60, 71) is one row below the bottom edge, so fill spilling over the outline is caught too.
    for (POINT p : {POINT{11, 11}, POINT{109, 69}, POINT{60, 71}})
        EXPECT_EQ(At(img, p.x, p.y), kWhite) << p.x << ", " << p.y;
}

TEST_F(LinePainting, ConcavePolygonKeepsItsShadingVectors)
{
    auto make = [](std::initializer_list<POINT> pts) {
        auto e = MakePointFigure(ElementKind::Polygon, pts, kInk, RGB(0, 60, 200));
        FigureProperty& f = e->m_ObjectData.Property.Figure;
        f.SubColorCount = 1;
        f.SubColor0 = RGB(255, 255, 255);
        f.GradationEffect = 2;
        return e;
    };
    // The point (60, 30) is pushed in from the bottom edge, which makes the polygon concave.
    auto concave = make({{10, 10}, {110, 10}, {110, 70}, {60, 30}, {10, 70}});
    // Not in the drag preview.
    Draw(*concave, 120, 80, 100, DrawModeDragPreview);
    // This has to be checked before the first ordinary drawing, which stores the vectors.
    EXPECT_EQ(concave->m_pKindData, nullptr);
    const QImage first = Draw(*concave);
    EXPECT_NE(concave->m_pKindData, nullptr);
    // 8 bytes for each of the five points.
    EXPECT_EQ(concave->m_nKindDataSize, 5 * 8);
    EXPECT_EQ(Draw(*concave), first); // the kept vectors give the same picture
    // (60, 50) lies in the notch below (60, 30), outside the polygon, so the shading must not
    // reach it.
    EXPECT_EQ(At(first, 60, 50), kWhite);

    auto convex = make({{10, 10}, {110, 10}, {60, 70}});
    // Drawn in the ordinary colour mode with the same shading, so it is the convex shape that
    // leaves the block empty.
    Draw(*convex);
    EXPECT_EQ(convex->m_pKindData, nullptr);
}

// ---- golden pictures

std::unique_ptr<COlvoObject> Styled(std::unique_ptr<COlvoObject> e, LONG style)
{
    // Takes the element over and hands it back, so a style can be set around MakeLine within a
    // single return expression.
    e->m_ObjectData.DiagramStyle.Style = style;
    return e;
}

TEST_F(LinePainting, GoldenLines)
{
    const SIZE page{100, 70};
    const COLORREF red = RGB(200, 30, 30);
    // These calls pass a function that builds the element, so each run of it starts from a fresh
    // one with nothing stored by an earlier drawing.
    ExpectGoldenShape("line", "notched-both", page, [&] { return MakeLine({10, 60}, {90, 10}, 1, 3, red, 2); });
    ExpectGoldenShape("line", "triangle-vertical", page, [&] { return MakeLine({50, 5}, {50, 65}, 2, 3, kInk); });
    ExpectGoldenShape("line", "reversed-horizontal", page, [&] { return MakeLine({10, 35}, {90, 35}, 3, 3, red, 3); });
    ExpectGoldenShape("line", "tip-start-dashed", page, [&] {
        return Styled(MakeLine({10, 10}, {90, 60}, 0, 1, RGB(0, 128, 0), 2), 1);
    });
    ExpectGoldenShape("line", "double-arrow-end", page, [&] {
        return MakeLine({10, 50}, {90, 20}, 2, 2, kInk, static_cast<SHORT>(0x8000));
    });
    ExpectGoldenShape("line", "connect-dotted", page, [&] {
        // Runs from bottom right to top left with flag 2, so the notched end belongs at (10, 10).
        return Styled(MakeLine({90, 60}, {10, 10}, 1, 2, red, 0, ElementKind::ConnectLine), 2);
    });
    ExpectGoldenShape("line", "factor-line", page, [&] {
        return MakeLine({10, 20}, {90, 50}, 2, 3, kInk, 1, ElementKind::FactorLine);
    });
    ExpectGoldenShape("line", "bent-rounded", page, [&] {
        auto e = MakeLine({10, 60}, {90, 10}, 1, 3, red, 2);
        for (POINT p : {POINT{10, 60}, POINT{10, 10}, POINT{50, 40}, POINT{90, 10}})
            e->AddPoint(p.x, p.y, -1);
        // BentLineIsDrawnThroughItsPoints leaves LinkType as built; this picture covers a bent
        // line with it set to 2.
        e->m_ObjectData.Property.Figure.LinkType = 2;
        return e;
    });
}

TEST_F(LinePainting, GoldenPolylinesAndPolygons)
{
    const SIZE page{100, 70};
    const COLORREF red = RGB(200, 30, 30);
    ExpectGoldenShape("polyline", "straight-ends", page, [&] {
        auto e = MakePointFigure(ElementKind::Polyline, {{10, 60}, {30, 10}, {60, 50}, {90, 15}}, red, CLR_NONE, 2);
        e->m_ObjectData.Property.Figure.Brush = 1;
        e->m_ObjectData.Property.Figure.Width = 3;
        return e;
    });
    ExpectGoldenShape("polyline", "curved-reversed", page, [&] {
        auto e = MakePointFigure(ElementKind::Polyline, {{10, 60}, {30, 10}, {60, 50}, {90, 15}}, kInk, CLR_NONE);
        e->m_ObjectData.DiagramStyle.Shape = 1;
        e->m_ObjectData.Property.Figure.Brush = 3;
        e->m_ObjectData.Property.Figure.Width = 2;
        return e;
    });
    ExpectGoldenShape("bezier", "curve-ends", page, [&] {
        auto e =
            MakePointFigure(ElementKind::Bezier, {{10, 60}, {20, 5}, {50, 5}, {60, 35}, {70, 65}, {90, 60}, {90, 10}},
                            RGB(0, 128, 0), CLR_NONE, 2);
        e->m_ObjectData.DiagramStyle.Style = 1; // curves are drawn solid
        e->m_ObjectData.Property.Figure.Brush = 2;
        e->m_ObjectData.Property.Figure.Width = 3;
        return e;
    });
    ExpectGoldenShape("polygon", "pattern", page, [&] {
        auto e = MakePointFigure(ElementKind::Polygon, {{10, 10}, {90, 20}, {70, 60}, {40, 40}, {15, 60}}, kInk,
                                 RGB(220, 40, 40), 2);
        // On this polygon Brush selects the fill pattern, not a line-end shape as on lines, and
        // SubColor0 gives it a second colour.
        e->m_ObjectData.Property.Figure.Brush = 6;
        e->m_ObjectData.Property.Figure.SubColor0 = RGB(255, 255, 200);
        return e;
    });
    ExpectGoldenShape("polygon", "curved-double", page, [&] {
        // The corner (50, 35) points inward, so the rounding is also tried on a concave corner,
        // here with the double outline.
        auto e = MakePointFigure(ElementKind::Polygon, {{10, 10}, {90, 10}, {90, 60}, {50, 35}, {10, 60}}, kInk,
                                 RGB(0, 200, 200), static_cast<SHORT>(0x8000));
        e->m_ObjectData.DiagramStyle.Shape = 1;
        return e;
    });
    ExpectGoldenShape("polygon", "curved-filled", page, [&] {
        auto e = MakePointFigure(ElementKind::Polygon, {{10, 60}, {10, 20}, {40, 8}, {90, 20}, {90, 60}, {50, 42}}, red,
                                 RGB(250, 220, 80), 2);
        e->m_ObjectData.DiagramStyle.Shape = 1;
        return e;
    });
    ExpectGoldenShape("polygon", "gradient-centre", page, [&] {
        auto e = MakePointFigure(ElementKind::Polygon, {{10, 10}, {90, 10}, {90, 60}, {50, 30}, {10, 60}}, kInk,
                                 RGB(0, 60, 200));
        FigureProperty& f = e->m_ObjectData.Property.Figure;
        // Two further colours instead of the one in ConcavePolygonKeepsItsShadingVectors, again on
        // a concave shape with the same gradation effect.
        f.SubColorCount = 2;
        f.SubColor0 = RGB(255, 255, 255);
        f.SubColor1 = RGB(0, 160, 0);
        f.GradationEffect = 2;
        return e;
    });
}

} // namespace

} // namespace lines_test
