// Bridge symbols, rectangles, ellipses, junction points and rounded
// rectangles: golden images at 50, 100 and 200 % in colour, grey and black
// and white, and what the painters hand the device straight and turned.
#include "tests/model/render/GoldenImages.h"
#include "tests/model/render/RenderTestSupport.h"
#include "tests/support/DrawingTestSupport.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace figures_test
{

using namespace ElementKind;

namespace
{

// Line and fill colours differ from each other and from white, so a raster check can tell a
// painted pixel from the bare surface. White doubles as the background: counting it measures what
// a painter left untouched.
constexpr COLORREF kInk = RGB(0, 0, 128);
constexpr COLORREF kFill = RGB(255, 200, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A figure whose top edge runs from (left, top) to (right, top), nHeight
// units high, turned by dAngle about the edge's middle: the record keeps the
// turned edge and the angle.
std::unique_ptr<COlvoObject> MakeTurnable(int nKind, int left, int top, int right, int nHeight, double dAngle = 0,
                                          COLORREF fg = kInk, COLORREF bg = kFill, SHORT nWidth = 1)
{
    // The edge is kept as its two end points, not as a normalised box. For 40 to 160 at y 40
    // turned by pi/6, cx is 100 and half 60, so dx is 52 and dy 30, giving {48, 70, 152, 10}: the
    // left end drops and the right end rises. Unturned, top equals bottom and the rectangle has no
    // height of its own. Both divisions are integer, so an odd span loses its half unit.
    const int cx = (left + right) / 2, half = (right - left) / 2;
    const int dx = static_cast<int>(std::lround(half * std::cos(dAngle)));
    const int dy = static_cast<int>(std::lround(half * std::sin(dAngle)));
    auto e = MakeFigure(nKind, RECT{cx - dx, top + dy, cx + dx, top - dy}, fg, bg, nWidth);
    // The height travels separately from the edge, in tenths of a unit: 80 units are stored as
    // 800.
    e->m_ObjectData.Property.Figure.Width = nHeight * 10;
    e->m_ObjectData.Property.Figure.Angle = dAngle;
    return e;
}

// A bridge along the axis p1 -> p2, nHeight units high.
std::unique_ptr<COlvoObject> MakeBridge(POINT p1, POINT p2, int nHeight)
{
    // The rectangle carries the axis ends in order, so a rising axis such as (30, 110) to (170,
    // 30) leaves top greater than bottom; normalising it would flip the slope.
    auto e = MakeFigure(Bridge, RECT{p1.x, p1.y, p2.x, p2.y}, kInk, kFill, 2);
    e->m_ObjectData.Property.Figure.Width = nHeight * 10;
    return e;
}

// Painters sit in a table shared beyond the single test, so each test registers them before
// drawing and empties every slot afterwards, Last included. Otherwise a later test could draw with
// painters it never registered.
class FigurePainters : public ::testing::Test
{
protected:
    void SetUp() override { RegisterFigurePainters(); }
    void TearDown() override
    {
        for (int k = ElementKind::First; k <= ElementKind::Last; ++k)
            SetKindPainter(k, nullptr);
    }
};

TEST_F(FigurePainters, GoldenImages)
{
    const SIZE page{200, 140};
    const double turn = std::numbers::pi / 6;
    // Takes over the figure, changes only its colour fields and hands it back, so it can wrap any
    // maker and further settings, such as round corners, can follow.
    auto gradient = [](std::unique_ptr<COlvoObject> e, int effect) {
        e->m_ObjectData.DiagramStyle.Background = RGB(0, 60, 200);
        e->m_ObjectData.Property.Figure.SubColorCount = 1;
        e->m_ObjectData.Property.Figure.SubColor0 = RGB(255, 255, 255);
        e->m_ObjectData.Property.Figure.GradationEffect = effect;
        return e;
    };
    struct Shape
    {
        const char* kind;
        const char* name;
        std::function<std::unique_ptr<COlvoObject>()> make;
    } shapes[] = {
        {"rectangle", "straight", [] { return MakeTurnable(Rectangle, 30, 30, 170, 80, 0, kInk, kFill, 2); }},
        {"rectangle", "turned", [&] { return MakeTurnable(Rectangle, 40, 40, 160, 60, turn); }},
        {"rectangle", "gradient", [&] { return gradient(MakeTurnable(Rectangle, 30, 30, 170, 80), 1); }},
        {"rectangle", "turned-gradient", [&] { return gradient(MakeTurnable(Rectangle, 40, 40, 160, 60, turn), 0); }},
        {"rectangle", "pattern",
         [] {
             auto e = MakeTurnable(Rectangle, 30, 30, 170, 80);
             e->m_ObjectData.Property.Figure.Brush = 6;
             e->m_ObjectData.Property.Figure.SubColor0 = RGB(255, 255, 255);
             return e;
         }},
        {"rectangle", "dashed-no-fill",
         [] {
             auto e = MakeTurnable(Rectangle, 30, 30, 170, 80, 0, RGB(200, 0, 0), CLR_NONE, 2);
             e->m_ObjectData.DiagramStyle.Style = 1;
             return e;
         }},
        {"ellipse", "straight", [] { return MakeTurnable(Ellipse, 30, 30, 170, 80, 0, kInk, kFill, 2); }},
        {"ellipse", "turned", [&] { return MakeTurnable(Ellipse, 40, 40, 160, 60, turn); }},
        {"ellipse", "gradient", [&] { return gradient(MakeTurnable(Ellipse, 30, 30, 170, 80), 2); }},
        {"ellipse", "double-line",
         [] { return MakeTurnable(Ellipse, 30, 30, 170, 80, 0, kInk, kFill, static_cast<SHORT>(0x8000)); }},
        {"junction", "straight",
         [] {
             // Built from its full bounding box, unlike the turnable kinds, which store one edge
             // and a height.
             return MakeFigure(JunctionPoint, RECT{80, 50, 120, 90}, kInk, kFill, 2);
         }},
        {"roundrect", "straight",
         [] {
             auto e = MakeTurnable(RoundRect, 30, 30, 170, 80, 0, kInk, kFill, 2);
             e->SetRoundCorner(0, 24, 24);
             return e;
         }},
        {"roundrect", "turned",
         [&] {
             auto e = MakeTurnable(RoundRect, 40, 40, 160, 60, turn);
             e->SetRoundCorner(1, 20, 30);
             return e;
         }},
        {"roundrect", "gradient",
         [&] {
             auto e = gradient(MakeTurnable(RoundRect, 30, 30, 170, 80), 0);
             e->SetRoundCorner(0, 24, 24);
             return e;
         }},
        {"bridge", "straight",
         [] {
             return MakeBridge({20, 50}, {180, 50}, 40);
         }},
        {"bridge", "tall",
         [] {
             return MakeBridge({50, 40}, {150, 40}, 60);
         }},
        {"bridge", "diagonal",
         [] {
             return MakeBridge({30, 110}, {170, 30}, 40);
         }},
    };
    // The maker is passed rather than a finished figure, so a fresh one can be built per picture.
    // The makers capture turn and gradient by reference and are valid only within this test.
    for (const Shape& s : shapes)
        ExpectGoldenShape(s.kind, s.name, page, s.make);
}

// Straight, a rectangle is the device's rectangle; turned by any angle, a
// four-point polygon.
TEST_F(FigurePainters, RectangleIsARectangleUntilTurned)
{
    // At 0.01 the end points don't move: half is 50 and 50 * sin(0.01) is just under 0.5, which
    // rounds to 0. Only the stored angle can then select the polygon. At pi/2 the sides are
    // parallel to the axes again, yet a polygon is still expected.
    for (double angle : {0.0, 0.01, std::numbers::pi / 2})
    {
        SCOPED_TRACE(angle);
        auto e = MakeTurnable(Rectangle, 20, 20, 120, 50, angle);
        RecordingFixture fx;
        e->Draw(&fx.dc, 100, DrawModeColor, false, nullptr, nullptr);
        const auto rects = fx.Shapes(CDeviceShape::Rectangle);
        const auto polys = fx.Shapes(CDeviceShape::Polygon);
        if (angle == 0)
        {
            ASSERT_FALSE(rects.empty());
            // The device box excludes its right and bottom edges, so the far corner (120, 70) is
            // passed as (121, 71).
            EXPECT_EQ(rects.front().shape.box, (RECT{20, 20, 121, 71}));
            EXPECT_TRUE(polys.empty());
        }
        else
        {
            EXPECT_TRUE(rects.empty());
            ASSERT_FALSE(polys.empty());
            EXPECT_EQ(polys.front().shape.points.size(), 4u);
        }
    }
}

// The drop-target highlight tints exactly the rectangle and redraws its
// outline; nothing outside changes.
TEST_F(FigurePainters, HighlightCoversExactlyTheRectangle)
{
    // Without a fill of its own, the figure's interior can get its colour only from the highlight.
    auto e = MakeTurnable(Rectangle, 10, 10, 50, 20, 0, kInk, CLR_NONE);
    RasterFixture fx(70, 50);
    e->Draw(&fx.dc, 100, DrawModeHighlight, false, nullptr, nullptr);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 70; ++x)
        {
            // Both far edges count as inside: the figure spans x 10 to 50 and y 10 to 30
            // inclusive.
            const bool inside = x >= 10 && x <= 50 && y >= 10 && y <= 30;
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            if (!inside)
            {
                ASSERT_EQ(fx.At(x, y), kWhite);
            }
            else if (x == 10 || y == 10)
            {
                // Exact line colour is required on the left and top edges only, and exact fill
                // from 12 to 48 across and 12 to 28 down. The pixels between, including the right
                // and bottom edges, are not compared.
                ASSERT_EQ(fx.At(x, y), HighlightLineColor);
            }
            else if (x > 11 && x < 49 && y > 11 && y < 29)
            {
                ASSERT_EQ(fx.At(x, y), HighlightFillColor);
            }
        }
}

// A bridge whose height reaches half its length has its corners cut at a
// quarter of the length.
TEST_F(FigurePainters, TallBridgeCutsAQuarterOfItsLength)
{
    auto e = MakeBridge({20, 50}, {120, 50}, 60);
    RecordingFixture fx;
    e->Draw(&fx.dc, 100, DrawModeColor, false, nullptr, nullptr);
    const auto polys = fx.Shapes(CDeviceShape::Polygon);
    ASSERT_FALSE(polys.empty());
    // The axis is the top edge, so the shape spans y 50 to 110 with its side tips halfway, at 80.
    // Height 60 exceeds half the length of 100, so the cut is 100 / 4 = 25, putting the corners at
    // x 45 and 95. The comparison also fixes the starting point and the direction of the outline.
    const std::vector<POINT> want{{45, 50}, {95, 50}, {120, 80}, {95, 110}, {45, 110}, {20, 80}};
    EXPECT_EQ(polys.front().shape.points, want);
}

TEST_F(FigurePainters, JunctionPointIsPaintedLikeAnEllipse)
{
    for (DWORD mode : {DrawModeColor, DrawModeGray, DrawModeHighlight})
    {
        SCOPED_TRACE(mode);
        RasterFixture a(80, 80), b(80, 80);
        MakeFigure(JunctionPoint, RECT{10, 10, 60, 50}, kInk, kFill, 2)
            ->Draw(&a.dc, 100, mode, false, nullptr, nullptr);
        MakeFigure(Ellipse, RECT{10, 10, 60, 50}, kInk, kFill, 2)->Draw(&b.dc, 100, mode, false, nullptr, nullptr);
        EXPECT_EQ(DifferingPixels(a, b), 0);
        // Two blank surfaces would also match, so a minimum of painted pixels is required. A
        // filled 50 by 40 ellipse covers roughly 1570, well above 1000.
        EXPECT_GT(80 * 80 - a.Count(kWhite, 80, 80), 1000);
    }
}

// A figure whose record refuses drawing leaves the surface alone.
TEST_F(FigurePainters, RefusedFiguresDrawNothing)
{
    for (int kind : {Bridge, Ellipse, Rectangle, RoundRect, JunctionPoint})
    {
        SCOPED_TRACE(kind);
        // A bridge needs its two axis ends; the other kinds, the junction point among them, take
        // the edge and height form here.
        auto e = kind == Bridge ? MakeBridge({10, 30}, {90, 30}, 30) : MakeTurnable(kind, 10, 10, 90, 40);
        // This switch is what makes the record refuse drawing, although its name speaks only of
        // text. The painters stay registered, so the blank surface comes from the refusal.
        e->SetTextEditable(false);
        RasterFixture fx(100, 60);
        e->Draw(&fx.dc, 100, DrawModeColor, false, nullptr, nullptr);
        EXPECT_EQ(fx.Count(kWhite, 100, 60), 100 * 60);
    }
}

} // namespace

} // namespace figures_test
