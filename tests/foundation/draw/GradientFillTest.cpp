/*
 * Checks colour ramps and the gradient fills of rectangles, rounded rectangles, ellipses, pies,
 * chords, polygons and rotated rectangles. A fill takes an array of colours with its count, an
 * effect (0 runs top to bottom, 1 left to right, 2 from the centre outward) and a position in x
 * and y that shifts the centre. The tests paint on a raster surface and read pixels back, first
 * for exact band edges, then for staying inside the shape, and at the end against a stored image.
 */
#include "foundation/draw/GradientFill.h"

#include "foundation/draw/LineGeometry.h"
#include "foundation/draw/PolygonWinding.h"
#include "tests/support/DrawingTestSupport.h"

#include <gtest/gtest.h>
#include <set>

// This file's own names, apart from those of the files built with it.
namespace gradient_fill_test
{

namespace
{

// None of the gradients painted over this colour passes through it, so a pixel that still has it
// was not painted.
constexpr COLORREF kBack = RGB(10, 200, 10);

} // namespace

TEST(GradientFill, ColorRamp)
{
    // A ramp of one entry has no steps to divide the range into and holds just the start colour.
    COLORREF one[1];
    MakeColorRamp(RGB(1, 2, 3), RGB(9, 9, 9), 1, one);
    EXPECT_EQ(one[0], RGB(1, 2, 3));
    COLORREF ramp[64];
    MakeColorRamp(RGB(0, 200, 7), RGB(255, 0, 7), 64, ramp);
    EXPECT_EQ(ramp[0], RGB(0, 200, 7));
    EXPECT_EQ(ramp[63], RGB(254, 0, 7)); // truncation falls one short
    // The 64 entries have 63 steps between them: 255 / 63 is 4.05 and gives 4, while 200 - 3.17 =
    // 196.83 gives 196.
    EXPECT_EQ(ramp[1], RGB(4, 196, 7));
}

TEST(GradientFill, TwoColoursLeftToRightGive64BandsOfTwoUnits)
{
    RasterFixture fx(140, 10, kBack);
    // The end colour is a multiple of 63 in each channel, so the steps are the whole numbers 1, 2
    // and 4 and no rounding blurs the check. The rectangle is 128 wide, two units for each of the
    // 64 bands. With a count of 2 the third entry plays no part.
    const COLORREF c[3] = {RGB(0, 0, 0), RGB(63, 126, 252), 0};
    FillGradientRect(&fx.dc, RECT{4, 0, 132, 10}, c, 2, 1, 0, 0);
    for (int k = 0; k < 64; ++k)
    {
        EXPECT_EQ(fx.At(4 + 2 * k, 5), RGB(k, 2 * k, 4 * k)) << k;
        EXPECT_EQ(fx.At(5 + 2 * k, 5), RGB(k, 2 * k, 4 * k)) << k;
    }
    EXPECT_EQ(fx.At(3, 5), kBack);
    // The right edge is exclusive: the last band covers 130 and 131.
    EXPECT_EQ(fx.At(132, 5), kBack);
}

TEST(GradientFill, ThreeColoursCentredGive129BandsWithTheMiddleColourAtBand64)
{
    RasterFixture fx(258, 4, kBack);
    const COLORREF c[3] = {RGB(0, 0, 0), RGB(128, 64, 192), RGB(255, 255, 255)};
    FillGradientRect(&fx.dc, RECT{0, 0, 258, 4}, c, 3, 1, 0, 0);
    // 129 distinct colours in a row of 258 pixels mean that no two bands share a colour; the loop
    // then shows that each is two pixels wide. Band 64 therefore starts at x = 128.
    EXPECT_EQ(fx.ColoursOfRow(1, 0, 258).size(), 129u);
    for (int band = 0; band < 129; ++band)
        EXPECT_EQ(fx.At(2 * band, 1), fx.At(2 * band + 1, 1)) << band;
    EXPECT_EQ(fx.At(128, 1), c[1]);
    EXPECT_EQ(fx.At(129, 1), c[1]);
    EXPECT_EQ(fx.At(0, 1), c[0]);
}

TEST(GradientFill, PositionAtEitherEndHidesAColour)
{
    const COLORREF c[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    RasterFixture left(200, 4, kBack), right(200, 4, kBack);
    // The position runs from -50 to 50, with 0 in the middle. At -50 the middle colour moves to
    // the left end and leaves no room for the first one; at 50 it is the last colour that
    // disappears. The background must not show through at the squeezed end.
    FillGradientRect(&left.dc, RECT{0, 0, 200, 4}, c, 3, 1, -50, 0);
    FillGradientRect(&right.dc, RECT{0, 0, 200, 4}, c, 3, 1, 50, 0);
    auto l = left.ColoursOfRow(1, 0, 200), r = right.ColoursOfRow(1, 0, 200);
    EXPECT_EQ(l.count(c[0]), 0u);
    EXPECT_EQ(l.count(kBack), 0u);
    EXPECT_EQ(r.count(c[2]), 0u);
    EXPECT_EQ(r.count(kBack), 0u);
    EXPECT_EQ(right.At(0, 1), c[0]);
}

TEST(GradientFill, TopToBottomRestRowTakesTheLastColour)
{
    RasterFixture fx(4, 40, kBack);
    const COLORREF c[2] = {RGB(0, 0, 0), RGB(252, 126, 63)};
    FillGradientRect(&fx.dc, RECT{0, 0, 4, 33}, c, 2, 0, 0, 0);
    // 64 bands of 0.5156 units end at row 32 (33 rows 0-31 hold 64 bands
    // with truncated edges); row 32 is the rest in the ramp's last colour.
    EXPECT_EQ(fx.At(1, 32), c[1]);
    EXPECT_EQ(fx.At(1, 0), RGB(4, 2, 1)); // band 0 is empty, band 1 covers row 0
    // Entry 62 of the ramp is 62 times (4, 2, 1). Its edges 31.97 and 32.48 truncate to 31 and 32,
    // which leaves it just row 31.
    EXPECT_EQ(fx.At(1, 31), RGB(248, 124, 62));
    EXPECT_EQ(fx.At(1, 33), kBack);
}

TEST(GradientFill, CentreOutwardRingsFollowThePosition)
{
    const COLORREF c[2] = {RGB(255, 255, 255), RGB(0, 0, 0)};
    RasterFixture fx(100, 80, kBack);
    FillGradientRect(&fx.dc, RECT{0, 0, 100, 80}, c, 2, 2, 50, 50);
    // The rings crowd into the bottom-right corner: the lightest ring lies
    // there, the outer colour at the top left (the first ring shows the
    // ramp's second entry: the first two bands share their outer edge).
    EXPECT_EQ(fx.At(0, 0), RGB(4, 4, 4));
    // The ramp is grey, so one channel stands for the whole colour.
    EXPECT_GT(GetRValue(fx.At(99, 79)), 240);
    EXPECT_LT(GetRValue(fx.At(50, 40)), GetRValue(fx.At(90, 70)));
    RasterFixture centred(100, 80, kBack);
    FillGradientRect(&centred.dc, RECT{0, 0, 100, 80}, c, 2, 2, 0, 0);
    EXPECT_GT(GetRValue(centred.At(50, 40)), 240);
    // With the centre in the middle, the corner opposite the origin shows the same outer colour as
    // the origin did above.
    EXPECT_EQ(centred.At(99, 79), RGB(4, 4, 4));
}

TEST(GradientFill, ColourCountsOtherThanTwoOrThreePaintNothing)
{
    const COLORREF c[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    const POINT tri[3] = {{5, 5}, {50, 10}, {20, 40}};
    // The colour array has three entries, so counts of 4 and 100 must be turned away before the
    // array is read, or the read would run past its end.
    for (int count : {-1, 0, 1, 4, 100})
        for (int effect : {0, 1, 2})
        {
            RasterFixture fx(60, 60, kBack);
            FillGradientRect(&fx.dc, RECT{0, 0, 60, 60}, c, count, effect, 0, 0);
            FillGradientRoundRect(&fx.dc, RECT{0, 0, 60, 60}, 10, 10, c, count, effect, 0, 0);
            FillGradientEllipse(&fx.dc, 0, 0, 60, 60, c, count, effect, 0, 0);
            FillGradientPie(&fx.dc, 0, 0, 60, 60, 60, 30, 30, 0, c, count, effect, 0, 0);
            FillGradientChord(&fx.dc, 0, 0, 60, 60, 60, 30, 30, 0, c, count, effect, 0, 0);
            FillGradientPolygon(&fx.dc, tri, 3, c, count, effect, 0, 0, nullptr);
            FillGradientRotatedRect(&fx.dc, RECT{5, 5, 50, 30}, 10, c, count, effect, 0, 0);
            // 3600 is the whole 60 by 60 surface, so a single painted pixel from one of the seven
            // calls fails the check.
            EXPECT_EQ(fx.Count(kBack, 60, 60), 3600) << count << " " << effect;
        }
}

TEST(GradientFill, ConcavePolygonRingsStayInside)
{
    // The L-hexagon: its rings are inset by vectors, not scaled copies.
    const POINT l[7] = {{10, 10}, {40, 10}, {40, 60}, {90, 60}, {90, 90}, {10, 90}, {10, 10}};
    const COLORREF c[3] = {RGB(255, 255, 0), RGB(255, 0, 0), RGB(0, 0, 128)};
    // The centre is pushed to both extremes as well, since the notch of the L is where rings drawn
    // as scaled copies would spill over.
    for (int pos : {-50, 0, 50})
    {
        SCOPED_TRACE(testing::Message() << "centre at " << pos);
        RasterFixture fx(100, 100, kBack);
        FillGradientPolygon(&fx.dc, l, 7, c, 3, 2, pos, pos, nullptr);
        int inside = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
            {
                const bool in = IsPointInPolygonWinding(l, 7, POINT{x, y});
                if (!in)
                {
                    // ASSERT stops at the first stray pixel; a spill could otherwise report
                    // thousands of them.
                    ASSERT_EQ(fx.At(x, y), kBack) << x << "," << y;
                }
                else if (fx.At(x, y) != kBack)
                    ++inside;
            }
        // The L covers 30 * 50 + 80 * 30 = 3900 square units. The lower bound leaves room for edge
        // pixels but fails if the rings leave a large part bare.
        EXPECT_GT(inside, 3000);
    }
}

TEST(GradientFill, RotatedRectangleStaysInItsBand)
{
    const COLORREF c[2] = {RGB(255, 255, 255), RGB(0, 0, 160)};
    for (int effect : {0, 1, 2})
    {
        RasterFixture fx(100, 100, kBack);
        // The rectangle's corners are used as the two ends of a segment, and 25 is the width of
        // the band beside it. The same band is rebuilt below as a region, which then serves as the
        // limit for the painted pixels.
        FillGradientRotatedRect(&fx.dc, RECT{20, 10, 80, 70}, 25, c, 2, effect, 0, 0);
        POINT band[4];
        GetSegmentBand(POINT{20, 10}, POINT{80, 70}, 25, band);
        CRgn rgn;
        rgn.CreatePolygonRgn(band, 4, WINDING);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
            {
                if (!rgn.PtInRegion(x, y))
                {
                    ASSERT_EQ(fx.At(x, y), kBack) << effect << ": " << x << "," << y;
                }
            }
        // The band is about 84.9 long and 25 wide, some 2120 square units, and more than 1500
        // pixels of it must be painted. Without this check a fill that paints nothing would pass.
        EXPECT_LT(fx.Count(kBack, 100, 100), 10000 - 1500) << effect;
    }
}

TEST(GradientFill, GoldenImages)
{
    const COLORREF two[2] = {RGB(255, 255, 255), RGB(30, 60, 160)};
    const COLORREF three[3] = {RGB(250, 230, 40), RGB(220, 40, 40), RGB(40, 40, 120)};
    // One surface holds all the shapes, so a change in any of these calls, in the colours or in
    // the size calls for a new stored image.
    RasterFixture fx(400, 300, RGB(255, 255, 255));
    FillGradientRect(&fx.dc, RECT{10, 10, 90, 70}, two, 2, 0, 0, 0);
    FillGradientRect(&fx.dc, RECT{110, 10, 190, 70}, three, 3, 1, -20, 0);
    FillGradientRect(&fx.dc, RECT{210, 10, 290, 70}, three, 3, 2, 20, -20);
    FillGradientRoundRect(&fx.dc, RECT{310, 10, 390, 70}, 24, 24, two, 2, 1, 0, 0);
    FillGradientRoundRect(&fx.dc, RECT{10, 90, 90, 150}, 24, 24, three, 3, 2, 0, 0);
    FillGradientEllipse(&fx.dc, 110, 90, 190, 150, three, 3, 0, 0, 10);
    FillGradientEllipse(&fx.dc, 210, 90, 290, 150, two, 2, 2, -30, 0);
    FillGradientPie(&fx.dc, 310, 90, 390, 150, 390, 120, 350, 90, three, 3, 2, 0, 0);
    FillGradientChord(&fx.dc, 10, 170, 90, 230, 90, 200, 10, 200, two, 2, 1, 0, 0);
    // This outline repeats its first point at the end while the triangle below does not; the fill
    // has to accept both forms.
    const POINT l[7] = {{110, 170}, {140, 170}, {140, 210}, {190, 210}, {190, 230}, {110, 230}, {110, 170}};
    FillGradientPolygon(&fx.dc, l, 7, three, 3, 2, 0, 0, nullptr);
    const POINT tri[3] = {{210, 230}, {250, 170}, {290, 230}};
    FillGradientPolygon(&fx.dc, tri, 3, two, 2, 0, 0, 0, nullptr);
    // The top, 240, is larger than the bottom, 170, because the values are the ends of a segment
    // that rises to the right. Normalising the rectangle would turn the band onto the other
    // diagonal.
    FillGradientRotatedRect(&fx.dc, RECT{310, 240, 380, 170}, 20, three, 3, 0, 0, 0);
    FillGradientRotatedRect(&fx.dc, RECT{20, 290, 90, 250}, 20, two, 2, 1, 0, 0);
    FillGradientRotatedRect(&fx.dc, RECT{120, 290, 190, 250}, 25, three, 3, 2, 0, 0);
    EXPECT_TRUE(MatchesGolden(fx, "gradients"));
}

} // namespace gradient_fill_test
