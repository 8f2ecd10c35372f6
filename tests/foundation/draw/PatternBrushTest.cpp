#include "foundation/draw/PatternBrush.h"

#include "tests/support/DrawingTestSupport.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace pattern_brush_test
{

namespace
{
constexpr COLORREF kColor = RGB(200, 30, 30);
constexpr COLORREF kSecond = RGB(20, 20, 120);
} // namespace

TEST(PatternBrush, NumbersGiveNullSolidAndTileBrushes)
{
    LOGBRUSH lb{};
    CPatternBrush none(0, kColor, kSecond);
    none.GetLogBrush(&lb);
    EXPECT_EQ(lb.lbStyle, BS_NULL);
    EXPECT_EQ(none.GetTile(), nullptr);
    for (UINT n : {1u, 32u, 1000u})
    {
        SCOPED_TRACE(testing::Message() << "pattern " << n);
        CPatternBrush solid(n, kColor, kSecond);
        solid.GetLogBrush(&lb);
        EXPECT_EQ(lb.lbStyle, BS_SOLID);
        EXPECT_EQ(lb.lbColor, kColor);
        EXPECT_EQ(solid.GetTile(), nullptr);
    }
    for (UINT n = 2; n <= 31; ++n)
    {
        CPatternBrush tile(n, kColor, kSecond);
        ASSERT_NE(tile.GetTile(), nullptr) << n;
        tile.GetLogBrush(&lb);
        EXPECT_EQ(lb.lbStyle, BS_PATTERN) << n;
    }
}

TEST(PatternBrush, TilesPutTheColourOnWhiteAndTheSecondOnBlackPixels)
{
    struct Case
    {
        UINT pattern;
        int colourPixels;
    } cases[] = {{13, 2}, {8, 63}, {31, 32}, {2, 48}};
    for (const Case& c : cases)
    {
        RasterFixture fx(16, 16);
        CPatternBrush brush(c.pattern, kColor, kSecond);
        RECT rc{0, 0, 16, 16};
        fx.dc.FillRect(&rc, &brush);
        EXPECT_EQ(fx.Count(kColor, 8, 8), c.colourPixels) << c.pattern;
        EXPECT_EQ(fx.Count(kSecond, 8, 8), 64 - c.colourPixels) << c.pattern;
        EXPECT_EQ(fx.Count(kColor, 16, 16), 4 * c.colourPixels) << c.pattern;
    }
    // Pattern 13: rows 2 and 6 hold one white pixel each (0x20 and 0x02).
    RasterFixture fx(8, 8);
    CPatternBrush brush(13, kColor, kSecond);
    RECT rc{0, 0, 8, 8};
    fx.dc.FillRect(&rc, &brush);
    EXPECT_EQ(fx.At(2, 2), kColor);
    EXPECT_EQ(fx.At(6, 6), kColor);
}

TEST(PatternBrush, ZoomedFillMagnifiesByWholeHundreds)
{
    // Pattern 4 is a diagonal: one colour pixel per row at x = 7 - y.
    auto fill = [](int zoom, int height) {
        auto fx = std::make_unique<RasterFixture>(40, 40);
        CPatternBrush brush(4, kSecond, kColor);
        FillRectWithPatternBitmap(&fx->dc, &brush, RECT{0, 0, 32, height}, zoom, nullptr);
        return fx;
    };
    for (int zoom : {50, 100, 149})
    {
        auto fx = fill(zoom, 32);
        EXPECT_EQ(fx->Count(kColor, 8, 8), 8) << zoom;
        EXPECT_EQ(fx->At(7, 0), kColor) << zoom;
    }
    auto fx = fill(150, 32);
    EXPECT_EQ(fx->Count(kColor, 16, 16), 32); // eight 2 x 2 squares
    EXPECT_EQ(fx->At(14, 0), kColor);
    EXPECT_EQ(fx->At(15, 1), kColor);
    EXPECT_EQ(fx->At(0, 15), kColor);
    EXPECT_EQ(fx->At(7, 0), kSecond);

    // Height 20 at 200 %: one row of 16 device rows and 4 rows cut from the
    // top of the strip; nothing below.
    auto cut = fill(200, 20);
    EXPECT_EQ(cut->At(14, 16), kColor);
    EXPECT_EQ(cut->At(12, 18), kColor);
    EXPECT_EQ(cut->At(0, 20), RGB(255, 255, 255));
    EXPECT_EQ(cut->At(32, 0), RGB(255, 255, 255));
}

TEST(PatternBrush, ZoomedFillKeepsToTheClipRegion)
{
    RasterFixture fx(40, 40);
    CPatternBrush brush(1, kColor, kSecond);
    CRgn clip;
    clip.CreateRectRgn(0, 0, 10, 10);
    FillRectWithPatternBitmap(&fx.dc, &brush, RECT{0, 0, 40, 40}, 300, &clip);
    EXPECT_EQ(fx.Count(kColor, 40, 40), 100);
    // The clip is the caller's again afterwards.
    RECT all{0, 0, 40, 40};
    fx.dc.FillRect(&all, &brush);
    EXPECT_EQ(fx.Count(kColor, 40, 40), 1600);
}

} // namespace pattern_brush_test
