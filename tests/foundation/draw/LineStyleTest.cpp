/*
 * Draws styled lines into small rasters or a recording context, then checks pixels, runs or
 * polygon points. Thin dashes, pen-drawn dashes and waves reach the context at once, while solid
 * double lines and the wide dashes of the pattern walk gather as bands that FlushPendingPolygons
 * paints. The dash phase carries over from one line to the next, so tests that read it call
 * ResetDashPhase first. A scoped guard refuses patterned pens to force the walk that draws dashes
 * piece by piece.
 */
#include "foundation/draw/LineStyle.h"

#include "foundation/device/ColorUtil.h"
#include "foundation/draw/ToolGeometry.h"

#include "tests/support/DrawingTestSupport.h"

#include <gtest/gtest.h>
#include <thread>

// This file's own names, apart from those of the files built with it.
namespace line_style_test
{

namespace
{

constexpr COLORREF kInk = RGB(0, 0, 200);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Ink runs along one row as (first x, length) pairs.
std::vector<std::pair<int, int>> Runs(const RasterFixture& fx, int y, int x0, int x1, COLORREF ink = kInk)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = x0; x < x1; ++x)
    {
        if (fx.At(x, y) != ink)
            continue;
        // A run (2, 3) covers x 2 to 4, so ink at 5 lengthens it and ink at 7 opens a new one.
        if (!runs.empty() && runs.back().first + runs.back().second == x)
            ++runs.back().second;
        else
            runs.emplace_back(x, 1);
    }
    return runs;
}

// Rows of one column that hold the colour.
int RowsWith(const RasterFixture& fx, int x, int y0, int y1, COLORREF c)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        n += fx.At(x, y) == c ? 1 : 0;
    return n;
}

// Scoped, because a failed ASSERT leaves the test early and the refusal would otherwise reach
// later tests. The destructor sets false rather than an earlier value, so guards should not be
// nested.
struct PatternPensRefused
{
    PatternPensRefused() { RefusePatternedPens(true); }
    ~PatternPensRefused() { RefusePatternedPens(false); }
};

} // namespace

TEST(LineStyle, CreateLinePenMakesTheStylesPen)
{
    // Width 0 is raised to 1 in the caller's own struct, so code that reuses the LOGPEN afterwards
    // sees the new width.
    LOGPEN zero{PS_SOLID, POINT{0, 0}, kInk};
    std::unique_ptr<CPen> solid(CreateLinePen(&zero));
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(zero.lopnWidth.x, 1); // written back

    LOGPEN wave{LS_WAVE, POINT{0, 0}, kInk};
    EXPECT_EQ(CreateLinePen(&wave), nullptr);
    EXPECT_EQ(wave.lopnWidth.x, 0); // the wave is left as it came

    // Dash lengths scale with the width: style 1 at width 4 gives 6 * 4 = 24 on and 4 * 4 = 16
    // off, style 3 at width 2 gives 8 * 2 and then 2 * 2 three times. With LS_DOUBLE the factors
    // stay unscaled, so width 4 still gives 6 and 4.
    struct Case
    {
        UINT style;
        int width;
        std::vector<DWORD> dashes;
    } cases[] = {
        {1, 4, {24, 16}}, {1 | LS_DOUBLE, 4, {6, 4}}, {2, 3, {6, 6}}, {3, 2, {16, 4, 4, 4}}, {4, 1, {8, 2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "style " << (c.style & ~LS_DOUBLE)
                                        << ((c.style & LS_DOUBLE) ? " double" : ""));
        LOGPEN lp{c.style, POINT{c.width, 0}, kInk};
        std::unique_ptr<CPen> pen(CreateLinePen(&lp));
        ASSERT_NE(pen, nullptr);
        PenData* p = PenOf(pen->m_hObject);
        EXPECT_EQ(p->m_userStyle, c.dashes);
        EXPECT_EQ(p->m_width, c.width);
        // Round or square caps would lengthen the dashes and eat into the gaps.
        EXPECT_EQ(p->m_style & PS_ENDCAP_MASK, PS_ENDCAP_FLAT);
        EXPECT_EQ(p->m_style & PS_TYPE_MASK, PS_GEOMETRIC);
    }
}

TEST(LineStyle, CurrentPenIsReadFromTheContext)
{
    RasterFixture fx(10, 10);
    CPen nullPen(static_cast<int>(PS_NULL), 1, RGB(0, 0, 0));
    // The old pen goes back in at the end: both test pens are destroyed before fx, and a pen must
    // not be deleted while a context holds it.
    CPen* pOld = fx.dc.SelectObject(&nullPen);
    EXPECT_TRUE(IsCurrentPenNull(&fx.dc));
    EXPECT_EQ(CreatePenLikeCurrent(&fx.dc), nullptr);

    LOGPEN dashed{1, POINT{3, 0}, kInk};
    std::unique_ptr<CPen> made(CreateLinePen(&dashed));
    fx.dc.SelectObject(made.get());
    LOGPEN read{};
    ASSERT_NE(GetCurrentLogPen(&fx.dc, &read), 0);
    EXPECT_EQ(read.lopnWidth.x, 3);
    EXPECT_EQ(read.lopnColor, kInk);
    EXPECT_FALSE(IsCurrentPenNull(&fx.dc));
    fx.dc.SelectObject(pOld);
}

TEST(LineStyle, WideDashesAreSixAndFourTimesTheWidth)
{
    RasterFixture fx(140, 20);
    LOGPEN style{1, POINT{4, 0}, kInk};
    DrawStyledLine(&fx.dc, 2, 10, 130, 10, &style);
    auto runs = Runs(fx, 10, 0, 140);
    ASSERT_GE(runs.size(), 3u);
    // 24 on and 16 off make a period of 40, so dashes begin at 2, 42 and 82.
    EXPECT_EQ(runs[0], std::make_pair(2, 24));
    EXPECT_EQ(runs[1], std::make_pair(42, 24));
    EXPECT_EQ(runs[2], std::make_pair(82, 24));
}

TEST(LineStyle, DoubleDashesAreUnitLongWithAWhiteHairline)
{
    // On a grey ground the white hairline can be told from unpainted pixels.
    RasterFixture fx(60, 20, RGB(200, 200, 200));
    LOGPEN style{1 | LS_DOUBLE, POINT{4, 0}, kInk};
    DrawStyledLine(&fx.dc, 2, 10, 50, 10, &style);
    // The hairline runs along the centre row, over the gaps too.
    auto centre = Runs(fx, 10, 0, 60, kWhite);
    ASSERT_EQ(centre.size(), 1u);
    EXPECT_EQ(centre[0], std::make_pair(2, 48));
    // Beside it the dashes: 6 on, 4 off.
    auto runs = Runs(fx, 9, 0, 60);
    ASSERT_GE(runs.size(), 3u);
    EXPECT_EQ(runs[0], std::make_pair(2, 6));
    EXPECT_EQ(runs[1], std::make_pair(12, 6));
    EXPECT_EQ(runs[2], std::make_pair(22, 6));
}

TEST(LineStyle, SolidDoubleLineWaitsForTheFlushAndHasAWhiteMiddleThird)
{
    RasterFixture fx(80, 40, RGB(200, 200, 200));
    LOGPEN style{PS_SOLID | LS_DOUBLE, POINT{9, 0}, kInk};
    ResetDashPhase(&fx.dc);
    DrawStyledLine(&fx.dc, 10, 20, 60, 20, &style);
    // Until the flush the line exists only as collected bands; a caller that leaves it out sees
    // nothing.
    EXPECT_EQ(fx.Count(kInk, 80, 40), 0);
    FlushPendingPolygons(&fx.dc);
    // Rows 16-18 ink, 19-21 white, 22-24 ink: three rows each.
    for (int y = 14; y < 27; ++y)
    {
        COLORREF expected = RGB(200, 200, 200);
        if (y >= 16 && y <= 18)
            expected = kInk;
        else if (y >= 19 && y <= 21)
            expected = kWhite;
        else if (y >= 22 && y <= 24)
            expected = kInk;
        EXPECT_EQ(fx.At(30, y), expected) << y;
    }
    // The same on a vertical line: columns instead of rows.
    RasterFixture fy(40, 80, RGB(200, 200, 200));
    ResetDashPhase(&fy.dc);
    DrawStyledLine(&fy.dc, 20, 10, 20, 60, &style);
    FlushPendingPolygons(&fy.dc);
    int ink = 0, white = 0;
    for (int x = 0; x < 40; ++x)
    {
        ink += fy.At(x, 30) == kInk ? 1 : 0;
        white += fy.At(x, 30) == kWhite ? 1 : 0;
    }
    EXPECT_EQ(ink, 6);
    EXPECT_EQ(white, 3);
}

TEST(LineStyle, AxisParallelBandsCoverExactlyTheirWidth)
{
    // The band's outline pen adds a row, so level and upright bands are
    // made one unit narrower.
    for (int w : {2, 5, 6, 11})
    {
        // A fresh thread: its band colour is still black.
        RasterFixture fx(60, 60);
        std::thread([&] {
            AddLineBand(&fx.dc, 10, 30, 50, 30, w, GetAngle(40, 0), false);
            FlushPendingPolygons(&fx.dc);
            AddLineBand(&fx.dc, 30, 5, 30, 25, w, GetAngle(0, 20), false);
            FlushPendingPolygons(&fx.dc);
        }).join();
        // Column 40 crosses the level band clear of the upright one at x 30, and row 10 crosses
        // the upright band well above the level one. If no run is found, at(0) throws and fails
        // the test.
        EXPECT_EQ(RowsWith(fx, 40, 0, 60, RGB(0, 0, 0)), w) << w;
        EXPECT_EQ(Runs(fx, 10, 0, 60, RGB(0, 0, 0)).at(0).second, w) << w;
    }
    // A slanted band is not narrowed: its offsets are the width's own.
    RecordingFixture rec;
    // Both bands join in one polygon of eight points: 0 to 3 follow edge A, 4 to 7 return along
    // edge B. So 0 and 7 face each other at the first start, 3 and 4 at the last end. At 45
    // degrees 10 * 0.707 gives 7 each way; the level band gives 10 - 1 = 9.
    AddLineBand(&rec.dc, 0, 0, 40, 40, 10, GetAngle(40, 40), false);
    AddLineBand(&rec.dc, 100, 0, 140, 0, 10, GetAngle(40, 0), false);
    FlushPendingPolygons(&rec.dc);
    auto polys = rec.Shapes(CDeviceShape::Polygon);
    ASSERT_EQ(polys.size(), 1u);
    const auto& pts = polys[0].shape.points;
    ASSERT_EQ(pts.size(), 8u);
    // Edge A then edge B reversed: slanted offset (7, 7) across, level 9.
    EXPECT_EQ(pts[0].x - pts[7].x, 7);
    EXPECT_EQ(pts[7].y - pts[0].y, 7);
    EXPECT_EQ(pts[4].y - pts[3].y, 9);
}

TEST(LineStyle, ZeroLengthSegmentDrawsNothingAndKeepsThePhase)
{
    RasterFixture fx(20, 20);
    PatternPensRefused refused;
    LOGPEN style{1, POINT{1, 0}, kInk};
    ResetDashPhase(&fx.dc);
    DrawStyledLine(&fx.dc, 0, 5, 15, 5, &style);
    const DWORD phase = GetDashPhase();
    // The dash segments here move the phase on by their length less one, so 15 units leave 14.
    EXPECT_EQ(phase, 14u);
    DrawStyledLine(&fx.dc, 7, 7, 7, 7, &style);
    EXPECT_EQ(GetDashPhase(), phase);
    EXPECT_EQ(RowsWith(fx, 7, 6, 9, kInk), 0);
}

TEST(LineStyle, PatternWalkDrawsThinDashesAndCarriesThePhase)
{
    RasterFixture fx(60, 20);
    PatternPensRefused refused;
    LOGPEN style{1, POINT{1, 0}, kInk};
    ResetDashPhase(&fx.dc);
    DrawStyledLine(&fx.dc, 10, 5, 50, 5, &style);
    // The first run ends one unit late (the ink state follows the phase
    // after the change), then 6 on and 4 off.
    auto runs = Runs(fx, 5, 0, 60);
    std::vector<std::pair<int, int>> expected{{10, 7}, {21, 6}, {31, 6}, {41, 6}};
    EXPECT_EQ(runs, expected);
    EXPECT_EQ(GetDashPhase(), 39u);

    // Continuing on the next edge keeps the pattern going.
    DrawStyledLine(&fx.dc, 50, 5, 50, 15, &style);
    // 39 + (10 - 1) = 48: the second edge goes on from the phase the first one left.
    EXPECT_EQ(GetDashPhase(), 48u);
    ResetDashPhase(&fx.dc);
    EXPECT_EQ(GetDashPhase(), 0u);
}

TEST(LineStyle, PatternWalkOfAWideLineCollectsBands)
{
    PatternPensRefused refused;
    RasterFixture fx(120, 20);
    LOGPEN style{1, POINT{4, 0}, kInk};
    ResetDashPhase(&fx.dc);
    // Unit 4: each mask entry three times, odd entries twice: 15 on, 10 off.
    DrawStyledLine(&fx.dc, 5, 10, 105, 10, &style);
    FlushPendingPolygons(&fx.dc);
    auto runs = Runs(fx, 10, 0, 120);
    ASSERT_GE(runs.size(), 3u);
    EXPECT_EQ(runs[0].first, 5);
    // The first run ends one unit late, as for thin lines.
    EXPECT_EQ(runs[1].first - runs[0].first, 26);
    // Six ink entries give 3 + 2 + 3 + 2 + 3 + 2 = 15 and four gap entries 10, a period of 25. The
    // late end of the first run makes the first distance 26.
    EXPECT_EQ(runs[2].first - runs[1].first, 25);
    EXPECT_EQ(RowsWith(fx, runs[1].first + 3, 0, 20, kInk), 4);

    // The same line through the platform pen: 24 on, 16 off.
    RefusePatternedPens(false);
    RasterFixture pen(120, 20);
    DrawStyledLine(&pen.dc, 5, 10, 105, 10, &style);
    auto penRuns = Runs(pen, 10, 0, 120);
    ASSERT_GE(penRuns.size(), 2u);
    EXPECT_EQ(penRuns[1].first - penRuns[0].first, 40);
}

TEST(LineStyle, PatternWalkEndingInInkLeavesTheLastDashPending)
{
    PatternPensRefused refused;
    RasterFixture fx(60, 20);
    LOGPEN style{1, POINT{4, 0}, kInk};
    ResetDashPhase(&fx.dc);
    // Ten units of a 15-unit dash: no change to a gap comes to close the band, so it stays pending
    // until the flush.
    DrawStyledLine(&fx.dc, 5, 10, 15, 10, &style); // shorter than one dash
    EXPECT_EQ(fx.Count(kInk, 60, 20), 0);
    FlushPendingPolygons(&fx.dc);
    EXPECT_GT(fx.Count(kInk, 60, 20), 0);
}

TEST(LineStyle, WaveDrawsThreeInterleavedRows)
{
    RasterFixture fx(60, 20);
    LOGPEN style{LS_WAVE, POINT{1, 0}, kInk};
    ResetDashPhase(&fx.dc);
    DrawStyledLine(&fx.dc, 10, 10, 40, 10, &style);
    // The picture starts at x 8, so ink begins in its third column. The cycle is six pixels long:
    // centre row at 10, lower row at 11 and 12, centre at 13, upper row at 14 and 15. The end
    // point at x 40 is inked too.
    EXPECT_EQ(fx.Picture(8, 8, 44, 13, kInk), (std::vector<std::string>{
                                                  "....................................",
                                                  "......##....##....##....##....##....",
                                                  "..#..#..#..#..#..#..#..#..#..#..#...",
                                                  "...##....##....##....##....##.......",
                                                  "....................................",
                                              }));
    // The wave moves the phase by the full length of 30, not by the length less one.
    EXPECT_EQ(GetDashPhase(), 30u);
}

TEST(LineStyle, EachThreadKeepsItsOwnBands)
{
    RasterFixture a(40, 40), b(40, 40);
    // The joins fix the order: the band for a is collected, the other thread flushes, then a is
    // flushed. A band list shared by the threads would put ink in b or leave a empty.
    std::thread first([&] {
        ResetDashPhase(&a.dc);
        LOGPEN style{PS_SOLID | LS_DOUBLE, POINT{9, 0}, kInk};
        DrawStyledLine(&a.dc, 5, 20, 35, 20, &style);
        // Another thread's flush in the middle of this drawing.
        std::thread second([&] { FlushPendingPolygons(&b.dc); });
        second.join();
        FlushPendingPolygons(&a.dc);
    });
    first.join();
    EXPECT_EQ(b.Count(kInk, 40, 40), 0);
    EXPECT_GT(a.Count(kInk, 40, 40), 0);
}

TEST(LineStyle, SmallBrushAndShadeHelpers)
{
    CBrush solid(RGB(1, 2, 3));
    LOGBRUSH nb{BS_NULL, 0, 0};
    CBrush none;
    // A BS_NULL brush still has a valid handle, so the null check must look at the style.
    none.CreateBrushIndirect(&nb);
    EXPECT_FALSE(IsBrushNull(&solid));
    EXPECT_TRUE(IsBrushNull(&none));
    EXPECT_EQ(GetBrushColor(&solid), RGB(1, 2, 3));

    const int shades[][2] = {{0, 2}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 2}, {-1, 2}};
    for (const auto& s : shades)
        EXPECT_EQ(NormalizeShadeCode(s[0]), s[1]) << "shade " << s[0];
    EXPECT_EQ(GetGrayShade(4), 0u);
    EXPECT_EQ(GetGrayShade(1), GetStockBrushColor(LTGRAY_BRUSH));
    EXPECT_EQ(GetGrayShade(7), GetStockBrushColor(GRAY_BRUSH));
}

} // namespace line_style_test
