// Antialiased outline filling: coverage at the edges, fill rules, long
// outlines split into parts, and text clipped by a region with a hole.
#include "framework/gdi/CoverageRaster.h"

#include "tests/support/TextTestSupport.h"

#include <gtest/gtest.h>
#include <map>

// This file's own names, apart from those of the files built with it.
namespace coverage_raster_test
{

namespace
{

// Coverage per pixel, from the spans.
using Coverage = std::map<std::pair<int, int>, int>;

void Collect(int y, const CCoverageSpan* spans, int count, void* user)
{
    auto* c = static_cast<Coverage*>(user);
    for (int i = 0; i < count; ++i)
        for (int x = spans[i].x; x < spans[i].x + spans[i].len; ++x)
            (*c)[{x, y}] = spans[i].coverage;
}

int At(const Coverage& c, int x, int y)
{
    auto it = c.find({x, y});
    return it == c.end() ? 0 : it->second;
}

} // namespace

TEST(CoverageRaster, EdgesArePartlyCovered)
{
    QPainterPath p;
    p.addRect(QRectF(10.5, 5, 10, 10)); // left and right edges through pixel middles
    Coverage c;
    ASSERT_TRUE(RenderCoverage(p, QRect(0, 0, 40, 40), Collect, &c));
    EXPECT_EQ(At(c, 15, 10), 255);
    EXPECT_NEAR(At(c, 10, 10), 128, 2);
    EXPECT_NEAR(At(c, 20, 10), 128, 2);
    EXPECT_EQ(At(c, 9, 10), 0);
    EXPECT_EQ(At(c, 15, 4), 0);
    EXPECT_EQ(At(c, 15, 15), 0);
}

TEST(CoverageRaster, FillRulesAndClipBox)
{
    QPainterPath p;
    p.addRect(QRectF(0, 0, 30, 30));
    p.addRect(QRectF(10, 10, 10, 10)); // same direction: a hole only for even-odd
    struct Case
    {
        Qt::FillRule rule;
        int middle;
    } cases[] = {{Qt::WindingFill, 255}, {Qt::OddEvenFill, 0}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.rule == Qt::WindingFill ? "winding" : "odd-even");
        p.setFillRule(k.rule);
        Coverage c;
        ASSERT_TRUE(RenderCoverage(p, QRect(0, 0, 25, 40), Collect, &c));
        EXPECT_EQ(At(c, 15, 15), k.middle);
        EXPECT_EQ(At(c, 5, 5), 255);
        for (const auto& [at, coverage] : c)
            EXPECT_LT(at.first, 25) << "outside the clip box";
    }
}

TEST(CoverageRaster, OutlinesBeyondOneRasterPassAreDrawnWhole)
{
    // 10,000 squares of 4 points each: more points than one outline holds.
    QPainterPath p;
    for (int i = 0; i < 10000; ++i)
        p.addRect(QRectF((i % 100) * 3, (i / 100) * 3, 2, 2));
    Coverage c;
    ASSERT_TRUE(RenderCoverage(p, QRect(0, 0, 300, 300), Collect, &c));
    EXPECT_EQ(At(c, 0, 0), 255);
    EXPECT_EQ(At(c, 297, 297), 255);
    EXPECT_EQ(At(c, 150, 150), 255);
    EXPECT_EQ(At(c, 2, 2), 0);
}

TEST(CoverageRaster, CoordinatesOutOfRangeAreRefused)
{
    QPainterPath p;
    p.addRect(QRectF(0, 0, 1e7, 10));
    Coverage c;
    EXPECT_FALSE(RenderCoverage(p, QRect(0, 0, 100, 100), Collect, &c));
    EXPECT_TRUE(c.empty());
}

TEST(CoverageRaster, AntialiasedTextKeepsOutOfAClipHole)
{
    TextCanvas canvas(200, 60);
    CFont font;
    LOGFONT lf = TestLogFont(-40, nullptr, ANTIALIASED_QUALITY);
    font.CreateFontIndirect(&lf);
    canvas.dc.SelectObject(&font);
    canvas.dc.SetBkMode(TRANSPARENT);
    CRgn outer, hole;
    outer.CreateRectRgn(0, 0, 200, 60);
    hole.CreateRectRgn(40, 0, 80, 60);
    outer.CombineRgn(&outer, &hole, RGN_DIFF);
    canvas.dc.SelectClipRgn(&outer);
    canvas.dc.TextOut(0, 0, CString("AAAAAAAA")); // boxes 20 wide every 20 pixels
    canvas.dc.SelectClipRgn(nullptr);             // clipped pixels cannot be read
    int inHole = 0, outside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (canvas.dc.GetPixel(x, y) != RGB(255, 255, 255))
                (x >= 40 && x < 80 ? inHole : outside)++;
    EXPECT_EQ(inHole, 0);
    EXPECT_GT(outside, 1000);
}

} // namespace coverage_raster_test
