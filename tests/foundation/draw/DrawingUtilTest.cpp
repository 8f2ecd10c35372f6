/*
 * Checks the drawing helpers: derived colours, colour replacement in a bitmap, line crossings,
 * rotation, bands, device kinds, and small drawn parts such as edges and header cells. The
 * geometry tests compare exact integer results, so they fix the direction of rounding as well as
 * the formula. The drawing tests paint on a bitmap context and probe single pixels next to each
 * other, which fixes where a line lies and which side gets the highlight.
 */
#include "foundation/draw/DrawingUtil.h"
#include "foundation/device/ColorUtil.h"
#include "foundation/device/DeviceKind.h"
#include "foundation/draw/LineGeometry.h"
#include "foundation/image/BitmapDC.h"
#include "framework/core/Exceptions.h"
#include "framework/gdi/SysColor.h"
#include "tests/support/GdiTestSupport.h"

#include <QImage>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

// This file's own names, apart from those of the files built with it.
namespace drawing_util_test
{

TEST(DrawingUtilTest, DerivedColours)
{
    EXPECT_EQ(GetContrastColor(RGB(0, 0, 0)), RGB(255, 255, 255));
    // Each channel goes to the far end of its range: 128 becomes 0 and 127 becomes 255. By that
    // rule 0x808080 would give black, so the white expected for it is a case of its own.
    EXPECT_EQ(GetContrastColor(RGB(128, 0, 127)), RGB(0, 255, 255));
    EXPECT_EQ(GetContrastColor(0x808080), RGB(255, 255, 255));
    EXPECT_EQ(GetContrastColor(0x7F7F7F), RGB(255, 255, 255));
    // Adding 192 to each channel and clamping gives 288, 256 and 224, thus 255, 255 and 224. White
    // could not get any paler and gives light grey instead.
    EXPECT_EQ(GetPaleColor(RGB(96, 64, 32)), RGB(255, 255, 224));
    EXPECT_EQ(GetPaleColor(RGB(255, 255, 255)), 0xC0C0C0u);
    // The channels fall by 127 here: 255 to 128 and 128 to 1. Light grey does not follow this,
    // which would give 65, but has the fixed partner 0x808080.
    EXPECT_EQ(GetDarkEdgeColor(RGB(255, 128, 255)), RGB(128, 1, 128));
    EXPECT_EQ(GetDarkerEdgeColor(RGB(255, 128, 255)), RGB(1, 0, 1));
    EXPECT_EQ(GetDarkEdgeColor(0xC0C0C0), 0x808080u);
    EXPECT_EQ(GetLightEdgeColor(RGB(1, 2, 3)), RGB(1, 2, 3));
    // A difference of 4 in a channel still counts as close, 5 does not.
    EXPECT_TRUE(IsColorClose(RGB(10, 10, 10), RGB(14, 6, 10)));
    EXPECT_FALSE(IsColorClose(RGB(10, 10, 10), RGB(15, 10, 10)));
    EXPECT_EQ(GetLightGrayColor(), 0xC0C0C0u);
    EXPECT_EQ(GetGrayColor(), 0x808080u);
    EXPECT_EQ(GetDarkGrayColor(), 0x404040u);
    EXPECT_EQ(GetStockBrushColor(BLACK_BRUSH), 0u);
    EXPECT_EQ(GetDisplayColorDepth(), 32);
}

TEST(DrawingUtilTest, ReplaceBitmapColorsTakesTheFirstExactMatch)
{
    CBitmap bmp;
    // Pixels of a 32-bit bitmap hold red in bits 16 to 23, the reverse of COLORREF, so 0x00FF0000
    // is red here.
    DWORD px[3] = {0x00FF0000, 0x0000FF00, 0x00FE0000}; // red, green, almost red
    bmp.CreateBitmap(3, 1, 1, 32, px);
    // The array holds old and new colours in turn, and the count passed is that of pairs, 3 for 6
    // entries. The second pair would change the blue made by the first if replacements were
    // chained.
    COLORREF pairs[] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 0, 255), RGB(9, 9, 9), RGB(0, 255, 0), RGB(1, 1, 1)};
    EXPECT_TRUE(ReplaceBitmapColors(&bmp, pairs, 3));
    QImage img = bmp.ToImage();
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0x0000FFu); // red became blue, not then 9,9,9
    EXPECT_EQ(img.pixel(1, 0) & 0xFFFFFF, 0x010101u);
    EXPECT_EQ(img.pixel(2, 0) & 0xFFFFFF, 0xFE0000u); // close is not enough on a 32-bit screen
    CBitmap none;
    EXPECT_FALSE(ReplaceBitmapColors(&none, pairs, 1));
}

TEST(DrawingUtilTest, IntersectLines)
{
    // In the truncation case A is y = 1.5x and B is y = -1.5(x + 10). They meet at x = -5, y =
    // -7.5, and truncation gives -7 where rounding down would give -8. For the level A with a
    // sloping B the lines really cross at (4, 0), but the midpoint (5, 3) is expected.
    const struct
    {
        const char* name;
        POINT a1, a2, b1, b2;
        POINT expected;
    } cases[] = {
        {"crossing diagonals", {0, 0}, {10, 10}, {0, 10}, {10, 0}, {5, 5}},
        {"truncated toward zero", {0, 0}, {4, 6}, {-10, 0}, {-8, -3}, {-5, -7}}, // y = -7.5
        // B upright or level with A sloping: B's own coordinate and A there.
        {"B upright", {0, 0}, {10, 20}, {4, 0}, {4, 50}, {4, 8}},
        {"B level", {0, 0}, {10, 20}, {0, 10}, {30, 10}, {5, 10}},
        // A level or upright (within one unit): the midpoint of B, each half
        // truncated toward zero, wherever B crosses A.
        {"A level, B sloping", {0, 0}, {10, 0}, {2, -6}, {8, 12}, {5, 3}},
        {"A level, B upright", {0, 0}, {10, 0}, {4, -6}, {4, 6}, {4, 0}},
        {"A upright, B level", {3, 0}, {3, 10}, {0, 2}, {6, 2}, {3, 2}},
        {"A nearly level, B parallel", {0, 0}, {10, 1}, {0, 5}, {10, 6}, {5, 5}},
        {"A nearly upright, B parallel", {0, 0}, {1, 10}, {5, 0}, {6, 10}, {5, 5}},
        {"A level, B backwards", {0, 0}, {10, 0}, {10, 10}, {3, 1}, {7, 6}}, // halves -3, -4
        {"A a point", {7, 7}, {7, 7}, {0, 0}, {9, 9}, {4, 4}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // No case expects (-1, -1), so an output that was not written shows up as a mismatch.
        POINT p{-1, -1};
        const bool thrown =
            CatchException<CUserException>([&] { IntersectLines(&p, c.a1, c.a2, c.b1, c.b2); }) != nullptr;
        EXPECT_FALSE(thrown);
        EXPECT_EQ(CPoint(p), CPoint(c.expected));
    }
}

TEST(DrawingUtilTest, IntersectLinesThrowsForParallelLines)
{
    // Both lines must be level, both upright, or of equal slope to throw. A pair that is parallel
    // but only nearly level does not belong here: the table of the test before expects the
    // midpoint of B for it.
    const struct
    {
        const char* name;
        POINT a1, a2, b1, b2;
    } cases[] = {
        {"two level lines", {0, 0}, {10, 0}, {0, 5}, {10, 5}},
        {"two upright lines", {0, 0}, {0, 10}, {5, 0}, {5, 10}},
        {"equal slopes", {0, 0}, {10, 20}, {5, 0}, {15, 20}},
        {"A a point, B level", {7, 7}, {7, 7}, {0, 5}, {10, 5}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        POINT out{};
        EXPECT_NE(CatchException<CUserException>([&] { IntersectLines(&out, c.a1, c.a2, c.b1, c.b2); }), nullptr);
    }
}

TEST(DrawingUtilTest, IntersectLinesKeepsFarCrossingsInRange)
{
    POINT p{};
    // Differences beyond the int range, and a crossing of nearly parallel
    // lines billions of units away: the coordinates saturate.
    IntersectLines(&p, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX - 1}, {INT_MIN, 0}, {INT_MAX, 5});
    EXPECT_EQ(CPoint(p), CPoint(3, 2));                                   // A is y = x - 0.5 there, B y = 2.5
    // A has slope 1 and B has slope 1 + 5e-10 with a start 2 higher, so x = -2 / 5e-10. That lies
    // below INT_MIN, and both coordinates stop there.
    IntersectLines(&p, {0, 0}, {2, 2}, {0, 2}, {2000000000, 2000000003}); // meet at -4e9
    EXPECT_EQ(CPoint(p), CPoint(INT_MIN, INT_MIN));
    // A counts as level, so the midpoint of B is wanted. Half of the difference 4294967295
    // truncates to 2147483647, and INT_MIN plus that is -1; the difference itself does not fit an
    // int.
    IntersectLines(&p, {0, 0}, {10, 1}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX});
    EXPECT_EQ(CPoint(p), CPoint(-1, -1));
}

TEST(DrawingUtilTest, RotationTurnsByAnglePlusPi)
{
    double x = 1, y = 0;
    // The real turn is -pi/2 + pi = pi/2, and it takes (1, 0) to (0, -1). With y pointing down,
    // this is counter-clockwise on the screen.
    RotateXYAboutD(x, y, -std::numbers::pi / 2, 0, 0);
    EXPECT_NEAR(x, 0, 1e-9);
    EXPECT_NEAR(y, -1, 1e-9);
    x = 1;
    y = 0;
    RotateXYAboutD(x, y, std::numbers::pi, 0, 0);
    EXPECT_NEAR(x, 1, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
    POINT p{10, 0};
    RotatePointAbout(p, 0, POINT{0, 0});
    EXPECT_EQ(CPoint(p), CPoint(-10, 0));
}

TEST(DrawingUtilTest, BandsAndUnions)
{
    RECT u;
    // The empty rectangle still counts as the point (100, 100). UnionRect would ignore it and give
    // (0, 0, 10, 10).
    BoundingUnion(&u, RECT{100, 100, 100, 100}, RECT{0, 0, 10, 10});
    EXPECT_EQ(CRect(u), CRect(0, 0, 100, 100));
    POINT band[4];
    GetSegmentBand({0, 0}, {10, 0}, 4, band); // angle pi/2: offset (0, 4)
    // The last two corners are the segment's ends moved by the offset, in reverse order, so the
    // four points run around the band. With y down, the band lies to the right of the direction of
    // travel.
    EXPECT_EQ(CPoint(band[2]), CPoint(10, 4));
    EXPECT_EQ(CPoint(band[3]), CPoint(0, 4));
    GetSegmentBand({0, 0}, {0, 10}, 4, band); // angle 0: offset (-4, 0)
    EXPECT_EQ(CPoint(band[2]), CPoint(-4, 10));
}

TEST(DrawingUtilTest, DeviceKinds)
{
    CBitmapDC bdc(nullptr, 4, 4, RGB(255, 255, 255));
    EXPECT_TRUE(IsDisplayDC(&bdc));
    EXPECT_FALSE(IsPrinterDC(&bdc));
    EXPECT_FALSE(IsMetafileDC(&bdc));
    EXPECT_FALSE(IsDisplayDC(nullptr));
    EXPECT_FALSE(IsPrintPreviewDC(&bdc));
    bdc.m_bPrinting = true; // printing onto a screen context: a preview
    EXPECT_TRUE(IsPrintPreviewDC(&bdc));

    QTemporaryDir dir;
    // Declared after the directory and before the context, so the writer outlives the context and
    // is gone when the directory is removed.
    QPdfWriter writer(dir.filePath("t.pdf"));
    CDC pdf;
    ASSERT_TRUE(pdf.CreateForPdf(&writer));
    EXPECT_TRUE(IsMetafileDC(&pdf));
    EXPECT_FALSE(IsMetaFileDCObject(&pdf));
    EXPECT_FALSE(IsDisplayDC(&pdf));
    EXPECT_EQ(pdf.GetDeviceCaps(LOGPIXELSX), writer.resolution());
}

TEST(DrawingUtilTest, EdgeLinesAndSizeGrip)
{
    CBitmapDC bdc(nullptr, 30, 30, RGB(0, 0, 255));
    // The last argument swaps the two colours, not their places: the second line lies one pixel to
    // the right of an upright line and one below a level one.
    DrawEdgeLine(&bdc, 2, 2, 2, 10, false);
    EXPECT_EQ(DevicePixel(bdc, 2, 5), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(DevicePixel(bdc, 3, 5), GetSysColor(COLOR_BTNSHADOW));
    DrawEdgeLine(&bdc, 5, 2, 15, 2, true);
    EXPECT_EQ(DevicePixel(bdc, 8, 2), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(DevicePixel(bdc, 8, 3), GetSysColor(COLOR_BTNHIGHLIGHT));

    CBitmapDC grip(nullptr, 30, 30, RGB(0, 0, 255));
    CRect rc(0, 0, 30, 30);
    DrawSizeGrip(&grip, rc, 3);
    // The grip takes its space out of the caller's rectangle, which is changed in place: 13 units
    // from the right edge, with the top moved to the bottom.
    EXPECT_EQ(rc.left, 30 - 13);
    EXPECT_EQ(rc.top, 30);
    // The first line runs from (25, 30) up to (30, 25); the shadow lies one pixel below it.
    EXPECT_EQ(DevicePixel(grip, 26, 29), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(DevicePixel(grip, 27, 29), GetSysColor(COLOR_BTNSHADOW));
}

TEST(DrawingUtilTest, HeaderCellWithZeroWidthUsesTheItemWidth)
{
    CBitmapDC bdc(nullptr, 60, 20, RGB(255, 255, 255));
    CRect cell(5, 0, 60, 20);
    // The result is the width used plus 3, and the cell's left edge moves on by it: 5 + 23 = 28.
    // The next call starts from there with its own width 7, so 28 + 10 = 38.
    EXPECT_EQ(DrawHeaderCell(&bdc, cell, "abc", 20, 0), 23);
    EXPECT_EQ(cell.left, 28);
    EXPECT_EQ(DevicePixel(bdc, 26, 10), RGB(0, 0, 0));
    EXPECT_EQ(DrawHeaderCell(&bdc, cell, "abc", 20, 7), 10);
    EXPECT_EQ(cell.left, 38);
}

} // namespace drawing_util_test
