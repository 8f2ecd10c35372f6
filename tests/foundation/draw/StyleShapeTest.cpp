#include "foundation/draw/StyleShape.h"

#include "foundation/device/ColorUtil.h"
#include "foundation/draw/LineStyle.h"
#include "tests/support/DrawingTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>

// This file's own names, apart from those of the files built with it.
namespace style_shape_test
{

namespace
{

constexpr COLORREF kBack = RGB(240, 240, 240);
constexpr COLORREF kFill = RGB(250, 220, 120);
constexpr COLORREF kLine = RGB(0, 0, 160);

StyleShapeData MakeStyle(int shape, int shadow, int depth, COLORREF fill = kFill)
{
    StyleShapeData s;
    std::memset(static_cast<void*>(&s), 0, sizeof(s));
    s.Style.Shape = shape;
    s.Style.Width = 1;
    s.Style.Foreground = kLine;
    s.Style.Background = fill;
    s.Style.Shadow = shadow;
    s.Style.Depth = depth;
    return s;
}

} // namespace

TEST(StyleShape, FadeValue)
{
    EXPECT_EQ(FadeValue(200, 100, 0, 25), 200);
    EXPECT_EQ(FadeValue(200, 100, 5, 25), 180);
    EXPECT_EQ(FadeValue(200, 100, 24, 25), 104);
    EXPECT_EQ(FadeValue(200, 100, 30, 25), 100); // never below the floor
    EXPECT_EQ(FadeValue(100, 200, 10, 25), 100); // never lighter
}

TEST(StyleShape, SoftShadowLevelsFollowTheDepth)
{
    struct Case
    {
        int depth;
        size_t levels;
    } cases[] = {{25, 25}, {60, 20}, {59, 30}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth);
        RasterFixture fx(300, 200, kBack);
        fx.dc.SetBkColor(kBack);
        // A plain square shadow: a flat shape.
        DrawSoftShadow(&fx.dc, RECT{10, 10, 290, 190}, 0, 0, c.depth, RGB(0, 0, 0), &fx.dc);
        // Along the middle row from the left edge into the inside.
        auto levels = fx.ColoursOfRow(100, 10, 10 + c.depth + 5);
        EXPECT_EQ(levels.size(), c.levels);
        EXPECT_EQ(fx.At(10, 100), kBack); // the edge keeps the background
        EXPECT_EQ(fx.At(9, 100), kBack);
    }
}

TEST(StyleShape, RingShadowWithoutReadBack)
{
    RasterFixture fx(200, 200, RGB(0, 200, 0));
    fx.dc.SetBkColor(kBack);
    DrawSoftShadow(&fx.dc, RECT{10, 10, 110, 110}, 40, 40, 20, RGB(0, 0, 0), nullptr);
    // 20 rings of one unit, darkening from the background colour inward.
    EXPECT_EQ(fx.ColoursOfRow(60, 10, 35).size(), 20u);
    EXPECT_EQ(fx.At(10, 60), RGB(228, 228, 228));
    // The corners outside the rounded rings are the bitmap's white.
    EXPECT_EQ(fx.At(10, 10), RGB(255, 255, 255));
    EXPECT_EQ(fx.At(9, 9), RGB(0, 200, 0));

    // A shadow lighter than the background leaves it unchanged.
    RasterFixture light(100, 100, kBack);
    light.dc.SetBkColor(RGB(40, 40, 40));
    DrawSoftShadow(&light.dc, RECT{0, 0, 100, 100}, 0, 0, 10, RGB(250, 250, 250), nullptr);
    // (Filled with the null pen, the outer ring stops one unit short on the
    // right and bottom, where the bitmap's white stays.)
    EXPECT_EQ(light.Count(RGB(40, 40, 40), 99, 99), 9801);
}

TEST(StyleShape, NoShadowForKindZeroOrTooSmallDepth)
{
    for (auto [shadow, depth, zoom] : {std::tuple{0, 10, 100}, std::tuple{2, 1, 99}})
    {
        SCOPED_TRACE(testing::Message() << "shadow " << shadow << " depth " << depth << " zoom " << zoom);
        RasterFixture fx(100, 100, kBack);
        StyleShapeData s = MakeStyle(1, shadow, depth);
        PaintStyleShape(&fx.dc, RECT{10, 10, 60, 60}, s, true, zoom, &fx.dc, false);
        EXPECT_EQ(fx.At(70, 70), kBack);
        EXPECT_EQ(fx.At(30, 30), kFill);
    }
}

TEST(StyleShape, ShadowDeeperThanTheShapeDrawsNothing)
{
    RasterFixture fx(100, 100, kBack);
    StyleShapeData s = MakeStyle(1, 2, 40);
    PaintStyleShape(&fx.dc, RECT{10, 10, 40, 40}, s, true, 100, &fx.dc, false);
    EXPECT_EQ(fx.Count(kBack, 100, 100), 10000);
    EXPECT_EQ(CreateFigureRegion(RECT{10, 10, 40, 40}, s, true, 100), nullptr);
}

TEST(StyleShape, ShapeZero)
{
    {
        // Unfilled: only the (hard) shadow, offset by the depth.
        RasterFixture fx(100, 100, kBack);
        fx.dc.SetBkColor(kBack);
        StyleShapeData s = MakeStyle(0, 4, 10, CLR_NONE);
        PaintStyleShape(&fx.dc, RECT{10, 10, 60, 60}, s, true, 100, nullptr, true);
        EXPECT_EQ(fx.At(15, 15), kBack);
        EXPECT_EQ(fx.At(30, 30), RGB(0, 0, 0));
        EXPECT_EQ(fx.Count(kLine, 100, 100), 0);
    }
    {
        // Filled: the rectangle without an outline.
        RasterFixture fx(100, 100, kBack);
        StyleShapeData s = MakeStyle(0, 0, 0);
        PaintStyleShape(&fx.dc, RECT{10, 10, 60, 60}, s, true, 100, nullptr, false);
        EXPECT_EQ(fx.At(10, 10), kFill);
        EXPECT_EQ(fx.At(60, 60), kFill); // outer bounds are inclusive
        EXPECT_EQ(fx.Count(kLine, 100, 100), 0);
    }
}

TEST(StyleShape, UnfilledShapeShowsItsSoftShadowOnlyOutside)
{
    RasterFixture fx(120, 120, kBack);
    fx.dc.SetBkColor(kBack);
    StyleShapeData s = MakeStyle(1, 4, 10, CLR_NONE);
    PaintStyleShape(&fx.dc, RECT{10, 10, 80, 80}, s, true, 100, &fx.dc, false);
    EXPECT_EQ(fx.At(50, 50), kBack); // inside the shape
    EXPECT_NE(fx.At(75, 76), kBack); // below the shape, inside the shadow
    EXPECT_EQ(fx.At(10, 10), kLine); // the outline
}

TEST(StyleShape, HardShadowsUseTheStockShades)
{
    const int kinds[][2] = {{1, LTGRAY_BRUSH}, {3, DKGRAY_BRUSH}, {4, BLACK_BRUSH}, {9, GRAY_BRUSH}};
    for (const auto& k : kinds)
    {
        SCOPED_TRACE(testing::Message() << "shadow kind " << k[0]);
        RasterFixture fx(100, 100, kBack);
        StyleShapeData s = MakeStyle(1, k[0], 8);
        PaintStyleShape(&fx.dc, RECT{10, 10, 60, 60}, s, true, 100, &fx.dc, true);
        EXPECT_EQ(fx.At(58, 58), GetStockBrushColor(k[1]));
        EXPECT_EQ(fx.At(30, 30), kFill);
    }
}

TEST(StyleShape, InnerEllipseIsGrownBackFromItsTextArea)
{
    StyleShapeData s = MakeStyle(5, 0, 0);
    s.Style.Width = 2;
    std::unique_ptr<CRgn> rgn(CreateFigureRegion(RECT{100, 100, 160, 130}, s, false, 100));
    ASSERT_NE(rgn, nullptr);
    CRect box;
    rgn->GetRgnBox(&box);
    EXPECT_EQ(box.Width(), 90);
    EXPECT_EQ(box.Height(), 44);
    // An odd line width moves the left and top edges one unit further.
    s.Style.Width = 3;
    std::unique_ptr<CRgn> odd(CreateFigureRegion(RECT{100, 100, 160, 130}, s, false, 100));
    odd->GetRgnBox(&box);
    EXPECT_EQ(box.left, 84);
    EXPECT_EQ(box.top, 92);
}

TEST(StyleShape, PatternFillAndDoubleOutline)
{
    RasterFixture fx(100, 100, kBack);
    StyleShapeData s = MakeStyle(1, 0, 0);
    s.Style.WidthHigh = 30; // pattern 31, the checkerboard
    s.Style.BackColor = RGB(0, 120, 0);
    s.Style.Width = 9;
    s.DoubleOutline = 1;
    PaintStyleShape(&fx.dc, RECT{10, 10, 80, 80}, s, true, 100, nullptr, false);
    EXPECT_NE(fx.Count(kFill, 100, 100), 0);
    EXPECT_NE(fx.Count(RGB(0, 120, 0), 100, 100), 0);
    // The 9-wide pen straddles the edge at x = 10 with a white third inside.
    EXPECT_EQ(fx.At(7, 45), kLine);
    EXPECT_EQ(fx.At(10, 45), RGB(255, 255, 255));
    EXPECT_EQ(fx.At(13, 45), kLine);
}

TEST(StyleShape, GoldenImage)
{
    RasterFixture fx(320, 120, kBack);
    fx.dc.SetBkColor(kBack);
    StyleShapeData rect = MakeStyle(1, 2, 12);
    rect.Style.Width = 2;
    PaintStyleShape(&fx.dc, RECT{10, 10, 100, 100}, rect, true, 100, &fx.dc, false);
    StyleShapeData round = MakeStyle(4, 3, 10);
    round.Style.Style = 1;
    round.Style.Width = 2;
    PaintStyleShape(&fx.dc, RECT{120, 10, 210, 100}, round, true, 100, &fx.dc, false);
    StyleShapeData ellipse = MakeStyle(5, 4, 8, CLR_NONE);
    PaintStyleShape(&fx.dc, RECT{230, 10, 310, 100}, ellipse, true, 100, nullptr, false);
    EXPECT_TRUE(MatchesGolden(fx, "style-shapes"));
}

} // namespace style_shape_test
