#include "foundation/draw/StyledOutline.h"

#include "foundation/draw/LineStyle.h"
#include "tests/support/DrawingTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace styled_outline_test
{

namespace
{

constexpr COLORREF kInk = RGB(0, 0, 200);
constexpr COLORREF kFill = RGB(250, 220, 120);

std::vector<POINT> Pts(std::initializer_list<POINT> l)
{
    return std::vector<POINT>(l);
}

// A fill brush and a null pen selected, as painters prepare a shape whose
// outline the style alone decides.
struct NullPenFill
{
    CDC& dc;
    CBrush brush{kFill};
    CGdiObject* pOldPen;
    CBrush* pOldBrush;
    explicit NullPenFill(CDC& d) : dc(d)
    {
        pOldPen = dc.SelectStockObject(NULL_PEN);
        pOldBrush = dc.SelectObject(&brush);
    }
    ~NullPenFill()
    {
        dc.SelectObject(pOldBrush);
        dc.SelectObject(pOldPen);
    }
};

size_t OutlineCalls(const RecordingFixture& rec)
{
    // Edges of a stroked outline arrive as lines drawn with a real pen.
    size_t n = 0;
    for (const RecordedCall& c : rec.calls)
        if (c.what == RecordedCall::Shape && c.shape.kind == CDeviceShape::Polyline && c.penStyle != PS_NULL)
            ++n;
    return n;
}

} // namespace

TEST(StyledOutline, WaveOnTheNullPenFillsWithoutOutline)
{
    LOGPEN wave{LS_WAVE, POINT{2, 0}, kInk};
    {
        RecordingFixture rec;
        NullPenFill np(rec.dc);
        DrawStyledRect(&rec.dc, 10, 10, 60, 40, &wave);
        ASSERT_EQ(rec.Shapes(CDeviceShape::Rectangle).size(), 1u);
        EXPECT_EQ(rec.Shapes(CDeviceShape::Rectangle)[0].penStyle, PS_NULL);
        EXPECT_EQ(OutlineCalls(rec), 0u);
    }
    {
        RecordingFixture rec;
        NullPenFill np(rec.dc);
        DrawStyledRoundRect(&rec.dc, 10, 10, 60, 40, 8, 8, &wave);
        EXPECT_EQ(rec.Shapes(CDeviceShape::RoundRect).size(), 1u);
        EXPECT_EQ(OutlineCalls(rec), 0u);
    }
    // With the double bit the rectangle still stays bare, the curved
    // shapes draw their outline as a wave.
    LOGPEN doubleWave{LS_WAVE | LS_DOUBLE, POINT{2, 0}, kInk};
    {
        RecordingFixture rec;
        NullPenFill np(rec.dc);
        DrawStyledRect(&rec.dc, 10, 10, 60, 40, &doubleWave);
        EXPECT_EQ(OutlineCalls(rec), 0u);
    }
    const std::pair<const char*, std::function<void(CDC*)>> drawers[] = {
        {"round rectangle", [&](CDC* dc) { DrawStyledRoundRect(dc, 10, 10, 60, 40, 8, 8, &doubleWave); }},
        {"ellipse", [&](CDC* dc) { DrawStyledEllipse(dc, 10, 10, 60, 40, &doubleWave); }},
        {"pie", [&](CDC* dc) { DrawStyledPie(dc, 10, 10, 60, 40, 60, 25, 35, 10, &doubleWave); }},
        {"chord", [&](CDC* dc) { DrawStyledChord(dc, 10, 10, 60, 40, 60, 25, 35, 10, &doubleWave); }},
    };
    for (const auto& [name, draw] : drawers)
    {
        SCOPED_TRACE(name);
        RecordingFixture rec;
        NullPenFill np(rec.dc);
        draw(&rec.dc);
        EXPECT_GT(OutlineCalls(rec), 10u);
        // The interior is filled by a polygon drawn with the null pen.
        auto polys = rec.Shapes(CDeviceShape::Polygon);
        ASSERT_FALSE(polys.empty());
        EXPECT_EQ(polys[0].penStyle, PS_NULL);
        EXPECT_EQ(polys[0].brushColor, kFill);
    }
}

TEST(StyledOutline, PolylineOfTheBareWaveStyleDrawsNothing)
{
    RecordingFixture rec;
    LOGPEN wave{LS_WAVE, POINT{1, 0}, kInk};
    const auto pts = Pts({{0, 0}, {30, 0}, {30, 30}});
    DrawStyledPolyline(&rec.dc, pts.data(), 3, true, &wave);
    EXPECT_TRUE(rec.calls.empty());
    // The double wave is not the bare style: it is stroked.
    LOGPEN doubleWave{LS_WAVE | LS_DOUBLE, POINT{1, 0}, kInk};
    DrawStyledPolyline(&rec.dc, pts.data(), 3, true, &doubleWave);
    EXPECT_FALSE(rec.calls.empty());
}

TEST(StyledOutline, PenPathDrawsThePrimitiveAndTheDoubleOverlay)
{
    RecordingFixture rec;
    LOGPEN style{1 | LS_DOUBLE, POINT{6, 0}, kInk};
    DrawStyledEllipse(&rec.dc, 0, 0, 50, 30, &style);
    auto ellipses = rec.Shapes(CDeviceShape::Ellipse);
    ASSERT_EQ(ellipses.size(), 2u);
    EXPECT_EQ(ellipses[0].penWidth, 6);
    EXPECT_EQ(ellipses[0].dashes, (std::vector<DWORD>{6, 4}));
    EXPECT_EQ(ellipses[1].penWidth, 2);
    EXPECT_EQ(ellipses[1].penColor, RGB(255, 255, 255));
    EXPECT_EQ(ellipses[1].brushStyle, BS_NULL);
}

TEST(StyledOutline, RectangleWithoutPenIsFilledInsideAndStrokedEdgeByEdge)
{
    RefusePatternedPens(true);
    RecordingFixture rec;
    LOGPEN style{2, POINT{1, 0}, kInk};
    DrawStyledRect(&rec.dc, 10, 10, 40, 30, &style);
    RefusePatternedPens(false);
    auto rects = rec.Shapes(CDeviceShape::Rectangle);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].shape.box, (RECT{11, 11, 40, 30}));
    EXPECT_EQ(rects[0].penStyle, PS_NULL);
    EXPECT_GT(OutlineCalls(rec), 4u);
    for (const RecordedCall& c : rec.calls)
    {
        if (c.what != RecordedCall::Shape || c.shape.kind != CDeviceShape::Polyline)
            continue;
        for (const POINT& p : c.shape.points)
        {
            EXPECT_TRUE(p.x == 10 || p.x == 39 || p.y == 10 || p.y == 29) << p.x << "," << p.y;
        }
    }
}

TEST(StyledOutline, RoundedPolygonCorners)
{
    CPen pen(PS_SOLID, 1, kInk);
    // R = 3: sharp corners through the platform polygon.
    {
        RecordingFixture rec;
        rec.dc.SelectObject(&pen);
        const auto sq = Pts({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
        DrawStyledRoundPolygon(&rec.dc, sq.data(), 4, 3, true, nullptr);
        EXPECT_EQ(rec.Shapes(CDeviceShape::Polygon).size(), 1u);
        EXPECT_TRUE(rec.Shapes(CDeviceShape::Arc).empty());
    }
    // R = 4 on a square of side 6: segment radius 3, corners cut straight.
    {
        RecordingFixture rec;
        rec.dc.SelectObject(&pen);
        const auto sq = Pts({{0, 0}, {6, 0}, {6, 6}, {0, 6}});
        DrawStyledRoundPolygon(&rec.dc, sq.data(), 4, 4, true, nullptr);
        EXPECT_TRUE(rec.Shapes(CDeviceShape::Arc).empty());
        EXPECT_FALSE(rec.Shapes(CDeviceShape::Polyline).empty());
    }
    // R = 10 on a square of side 100: four arcs; the first, at point 0,
    // starts on the top edge and ends just off the left edge.
    {
        RecordingFixture rec;
        rec.dc.SelectObject(&pen);
        const auto sq = Pts({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
        DrawStyledRoundPolygon(&rec.dc, sq.data(), 4, 10, true, nullptr);
        auto arcs = rec.Shapes(CDeviceShape::Arc);
        ASSERT_EQ(arcs.size(), 4u);
        EXPECT_EQ(arcs[0].shape.box, (RECT{0, 0, 20, 20}));
        EXPECT_TRUE(arcs[0].shape.start == (POINT{10, 0}));
        EXPECT_TRUE(arcs[0].shape.end == (POINT{0, 10}));
        for (const auto& a : arcs)
        {
            EXPECT_GE(a.shape.box.right - a.shape.box.left, 19);
            EXPECT_LE(a.shape.box.right - a.shape.box.left, 21);
        }
    }
    // A turn below 0.02 pi is cut straight, a larger one gets an arc.
    {
        RecordingFixture rec;
        rec.dc.SelectObject(&pen);
        const auto flat = Pts({{0, 0}, {100, 0}, {300, 10}, {300, 100}, {0, 100}});
        DrawStyledRoundPolygon(&rec.dc, flat.data(), 5, 10, true, nullptr);
        EXPECT_EQ(rec.Shapes(CDeviceShape::Arc).size(), 4u);
    }
}

TEST(StyledOutline, RoundedPolylineJoinsShallowTurnsStraight)
{
    CPen pen(PS_SOLID, 1, kInk);
    RecordingFixture rec;
    rec.dc.SelectObject(&pen);
    // Turns: about 0.06 pi (below 0.1 pi, straight), then a right angle.
    const auto pts = Pts({{0, 0}, {100, 0}, {200, 20}, {200, 120}});
    DrawStyledRoundPolyline(&rec.dc, pts.data(), 4, 10, true, nullptr);
    EXPECT_EQ(rec.Shapes(CDeviceShape::Arc).size(), 1u);
}

TEST(StyledOutline, SmoothCurveBezierLists)
{
    CPen pen(PS_SOLID, 1, kInk);
    {
        RecordingFixture rec;
        rec.dc.SelectObject(&pen);
        const auto pts = Pts({{0, 0}, {10, 20}, {30, 5}});
        DrawSmoothCurve(&rec.dc, pts.data(), 3, nullptr);
        auto b = rec.Shapes(CDeviceShape::PolyBezier);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(b[0].shape.points, Pts({{0, 0}, {10, 20}, {30, 5}, {30, 5}}));
    }
    {
        RecordingFixture rec;
        rec.dc.SelectObject(&pen);
        CPen white(PS_SOLID, 1, RGB(255, 255, 255));
        const auto pts = Pts({{0, 0}, {10, 20}, {30, 5}, {41, 40}, {60, 0}});
        DrawSmoothCurve(&rec.dc, pts.data(), 5, &white);
        auto b = rec.Shapes(CDeviceShape::PolyBezier);
        ASSERT_EQ(b.size(), 2u);
        EXPECT_EQ(b[0].shape.points, Pts({{0, 0}, {10, 20}, {30, 5}, {35, 22}, {41, 40}, {60, 0}, {60, 0}}));
        EXPECT_EQ(b[1].penColor, RGB(255, 255, 255));
    }
}

TEST(StyledOutline, ChamferedSquare)
{
    POINT sq[6] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    POINT out[9];
    MakeChamferedPolygon(sq, 5, 2, out);
    EXPECT_EQ(std::vector<POINT>(out, out + 9),
              Pts({{2, 0}, {8, 0}, {10, 2}, {10, 8}, {8, 10}, {2, 10}, {0, 8}, {0, 2}, {2, 0}}));
}

TEST(StyledOutline, ZoomedRectangleIsAlwaysARoundRect)
{
    for (bool bArcs : {false, true})
    {
        SCOPED_TRACE(bArcs ? "with arcs" : "without arcs");
        RecordingFixture rec;
        const POINT rect[5] = {{10, 10}, {50, 10}, {50, 30}, {10, 30}, {10, 10}};
        DrawZoomedPolygon(&rec.dc, rect, 5, 4, 200, bArcs);
        auto rr = rec.Shapes(CDeviceShape::RoundRect);
        ASSERT_EQ(rr.size(), 1u);
        EXPECT_EQ(rr[0].shape.box, (RECT{20, 20, 100, 60}));
        EXPECT_EQ(rr[0].shape.corner.cx, 16);
        EXPECT_EQ(rec.calls.size(), 1u);
    }
    // A triangle with a radius above 3 units: chamfered fill, then arcs.
    RecordingFixture rec;
    CBrush fill(kFill);
    CPen pen(PS_SOLID, 1, kInk);
    rec.dc.SelectObject(&fill);
    rec.dc.SelectObject(&pen);
    const POINT tri[4] = {{0, 0}, {100, 0}, {50, 80}, {0, 0}};
    DrawZoomedPolygon(&rec.dc, tri, 4, 8, 100, true);
    auto polys = rec.Shapes(CDeviceShape::Polygon);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].shape.points.size(), 7u);
    EXPECT_EQ(polys[0].penStyle, PS_NULL);
    EXPECT_EQ(rec.Shapes(CDeviceShape::Arc).size(), 3u);
}

// One picture per outline kind, in a dashed, a double and a wave style.
TEST(StyledOutline, GoldenImages)
{
    struct Style
    {
        const char* name;
        LOGPEN pen;
        bool bRefuse;
    } styles[] = {
        {"dashed", {1, POINT{3, 0}, kInk}, false},
        {"double", {PS_SOLID | LS_DOUBLE, POINT{6, 0}, kInk}, false},
        {"wave", {LS_WAVE, POINT{1, 0}, kInk}, false},
        {"walk", {3, POINT{3, 0}, kInk}, true},
    };
    for (Style& s : styles)
    {
        RefusePatternedPens(s.bRefuse);
        RasterFixture fx(400, 200);
        CBrush fill(kFill);
        CPen current(PS_SOLID, 1, RGB(0, 0, 0));
        fx.dc.SelectObject(&fill);
        fx.dc.SelectObject(&current);
        LOGPEN st = s.pen;
        DrawStyledRect(&fx.dc, 10, 10, 90, 70, &st);
        st = s.pen;
        DrawStyledRoundRect(&fx.dc, 110, 10, 190, 70, 24, 24, &st);
        st = s.pen;
        DrawStyledEllipse(&fx.dc, 210, 10, 290, 70, &st);
        st = s.pen;
        DrawStyledPie(&fx.dc, 310, 10, 390, 70, 390, 40, 350, 10, &st);
        st = s.pen;
        DrawStyledChord(&fx.dc, 10, 110, 90, 190, 90, 150, 50, 110, &st);
        const POINT poly[5] = {{110, 110}, {190, 120}, {170, 190}, {140, 150}, {115, 185}};
        st = s.pen;
        DrawStyledPolygon(&fx.dc, poly, 5, true, &st);
        const POINT line[4] = {{210, 190}, {230, 110}, {260, 180}, {290, 120}};
        st = s.pen;
        DrawStyledPolyline(&fx.dc, line, 4, true, &st);
        const POINT rp[4] = {{310, 110}, {390, 110}, {390, 190}, {310, 160}};
        st = s.pen;
        DrawStyledRoundPolygon(&fx.dc, rp, 4, 12, true, &st);
        RefusePatternedPens(false);
        EXPECT_TRUE(MatchesGolden(fx, std::string("outline-") + s.name)) << s.name;
    }
    // Rounded polylines and smooth curves.
    RasterFixture fx(200, 100);
    CPen pen(PS_SOLID, 2, kInk);
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    fx.dc.SelectObject(&pen);
    const POINT pl[5] = {{10, 90}, {10, 10}, {60, 10}, {60, 60}, {90, 90}};
    LOGPEN dashed{1, POINT{2, 0}, kInk};
    DrawStyledRoundPolyline(&fx.dc, pl, 5, 12, true, &dashed);
    const POINT curve[5] = {{110, 90}, {120, 10}, {150, 50}, {170, 10}, {190, 90}};
    DrawSmoothCurve(&fx.dc, curve, 5, &white);
    EXPECT_TRUE(MatchesGolden(fx, "outline-curves"));
}

} // namespace styled_outline_test
