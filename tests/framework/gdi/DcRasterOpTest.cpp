#include "tests/support/GdiTestSupport.h"

#include "framework/gdi/GdiObjectData.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace dc_raster_op_test
{

namespace
{
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);

// A colour bitmap w x 1 whose pixel x is white when bit(x) is set.
void MakeStrip(CBitmap& bmp, int w, int (*bit)(int))
{
    std::vector<DWORD> px(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
        px[static_cast<size_t>(x)] = bit(x) ? 0x00FFFFFF : 0;
    bmp.CreateBitmap(w, 1, 1, 32, px.data());
}
} // namespace

TEST(DcRasterOpTest, AllSixteenBinaryOperationsFollowTheirTruthTables)
{
    for (int rop = R2_BLACK; rop <= R2_WHITE; ++rop)
    {
        for (int p = 0; p < 2; ++p)
        {
            RasterFixture f(2, 1);
            f.dc.SetPixel(0, 0, kBlack); // D = 0 at x = 0, D = 1 at x = 1
            CPen pen(PS_SOLID, 1, p ? kWhite : kBlack);
            f.dc.SelectObject(&pen);
            f.dc.SetROP2(rop);
            f.dc.MoveTo(0, 0);
            f.dc.LineTo(2, 0);
            for (int d = 0; d < 2; ++d)
            {
                bool expected = ((rop - 1) >> (p * 2 + d)) & 1;
                EXPECT_EQ(f.At(d, 0), expected ? kWhite : kBlack) << "rop " << rop << " P " << p << " D " << d;
            }
        }
    }
}

TEST(DcRasterOpTest, BinaryOperationsWorkOnEveryBit)
{
    RasterFixture f(3, 1, RGB(0x12, 0x34, 0x56));
    CPen pen(PS_SOLID, 1, RGB(0xF0, 0x0F, 0xFF));
    f.dc.SelectObject(&pen);
    f.dc.SetROP2(R2_XORPEN);
    f.dc.MoveTo(0, 0);
    f.dc.LineTo(1, 0);
    f.dc.SetROP2(R2_MERGEPEN);
    f.dc.LineTo(2, 0);
    f.dc.SetROP2(R2_MASKNOTPEN);
    f.dc.LineTo(3, 0);
    EXPECT_EQ(f.At(0, 0), RGB(0x12 ^ 0xF0, 0x34 ^ 0x0F, 0x56 ^ 0xFF));
    EXPECT_EQ(f.At(1, 0), RGB(0x12 | 0xF0, 0x34 | 0x0F, 0x56 | 0xFF));
    EXPECT_EQ(f.At(2, 0), RGB(0x12 & 0x0F, 0x34 & 0xF0, 0x56 & 0x00));
}

TEST(DcRasterOpTest, TernaryOperationsFollowTheirTruthTables)
{
    // Pixel x carries pattern bit 2, source bit 1 and destination bit 0 of x.
    CBitmap patBmp, srcBmp, dstBmp;
    MakeStrip(patBmp, 8, [](int x) { return (x >> 2) & 1; });
    MakeStrip(srcBmp, 8, [](int x) { return (x >> 1) & 1; });
    CBrush pattern(&patBmp);
    const DWORD rops[] = {SRCCOPY,   SRCPAINT,   SRCAND,     SRCINVERT,  SRCERASE,  NOTSRCCOPY, NOTSRCERASE,
                          MERGECOPY, MERGEPAINT, PATCOPY,    PATPAINT,   PATINVERT, DSTINVERT,  BLACKNESS,
                          WHITENESS, 0x00E20746, 0x00B8074A, 0x00960000, 0x00010000};
    CDC src;
    src.CreateCompatibleDC(nullptr);
    CBitmap* oldSrc = src.SelectObject(&srcBmp);
    for (DWORD rop : rops)
    {
        RasterFixture f(8, 1);
        for (int x = 0; x < 8; ++x)
            f.dc.SetPixel(x, 0, (x & 1) ? kWhite : kBlack);
        f.dc.SelectObject(&pattern);
        f.dc.BitBlt(0, 0, 8, 1, &src, 0, 0, rop);
        int table = static_cast<int>((rop >> 16) & 0xFF);
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(f.At(x, 0), ((table >> x) & 1) ? kWhite : kBlack) << std::hex << rop << " x " << x;
    }
    src.SelectObject(oldSrc);
}

TEST(DcRasterOpTest, PatBltUsesTheBrushAndItsOrigin)
{
    // An 8 x 8 tile with one black pixel at its top-left corner.
    std::vector<BYTE> rows(16, 0xFF); // rows of 2 bytes
    rows[0] = 0x7F;
    CBitmap tile;
    tile.CreateBitmap(8, 8, 1, 1, rows.data());
    CBrush brush(&tile);
    RasterFixture f(16, 16);
    f.dc.SetTextColor(kBlack);
    f.dc.SetBkColor(kWhite);
    f.dc.SelectObject(&brush);
    f.dc.SetBrushOrg(3, 2);
    f.dc.PatBlt(0, 0, 16, 16, PATCOPY);
    EXPECT_EQ(f.Count(kBlack, 16, 16), 4);
    EXPECT_EQ(f.At(3, 2), kBlack);
    EXPECT_EQ(f.At(11, 2), kBlack);
    EXPECT_EQ(f.At(3, 10), kBlack);
    EXPECT_EQ(f.At(11, 10), kBlack);
    // A monochrome tile takes the text colour for its 0 bits and the background for its 1 bits.
    f.dc.SetTextColor(RGB(255, 0, 0));
    f.dc.SetBkColor(RGB(0, 0, 255));
    f.dc.PatBlt(0, 0, 16, 16, PATCOPY);
    EXPECT_EQ(f.At(3, 2), RGB(255, 0, 0));
    EXPECT_EQ(f.At(4, 2), RGB(0, 0, 255));
}

TEST(DcRasterOpTest, HatchBackgroundFollowsTheBackgroundMode)
{
    CBrush hatch(HS_HORIZONTAL, RGB(255, 0, 0));
    for (int mode : {OPAQUE, TRANSPARENT})
    {
        SCOPED_TRACE(mode == OPAQUE ? "opaque" : "transparent");
        RasterFixture f(8, 8);
        f.dc.SelectObject(&hatch);
        f.dc.SelectStockObject(NULL_PEN);
        f.dc.SetBkMode(mode);
        f.dc.SetBkColor(RGB(0, 255, 0));
        f.dc.Rectangle(0, 0, 9, 9);
        EXPECT_EQ(f.Count(RGB(255, 0, 0), 8, 8), 8);
        EXPECT_EQ(f.Count(RGB(0, 255, 0), 8, 8), mode == OPAQUE ? 56 : 0);
    }
}

TEST(DcRasterOpTest, MonochromeAndColourBlitsConvertLikeThePlatform)
{
    // Colour to monochrome: the source's background colour becomes white (1), all else black (0).
    RasterFixture colour(4, 1, RGB(10, 20, 30));
    colour.dc.SetPixel(1, 0, RGB(255, 255, 255));
    colour.dc.SetPixel(2, 0, RGB(0, 0, 0));
    colour.dc.SetBkColor(RGB(10, 20, 30));
    CDC mono;
    mono.CreateCompatibleDC(nullptr);
    CBitmap maskBmp;
    maskBmp.CreateBitmap(4, 1, 1, 1, nullptr);
    CBitmap* old = mono.SelectObject(&maskBmp);
    EXPECT_TRUE(mono.IsMonochromeSurface());
    mono.BitBlt(0, 0, 4, 1, &colour.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mono.GetPixel(0, 0), kWhite);
    EXPECT_EQ(mono.GetPixel(1, 0), kBlack);
    EXPECT_EQ(mono.GetPixel(2, 0), kBlack);
    EXPECT_EQ(mono.GetPixel(3, 0), kWhite);

    // Monochrome to colour: 0 bits take the target's text colour, 1 bits its background colour.
    RasterFixture target(4, 1);
    target.dc.SetTextColor(RGB(255, 0, 0));
    target.dc.SetBkColor(RGB(0, 0, 255));
    target.dc.BitBlt(0, 0, 4, 1, &mono, 0, 0, SRCCOPY);
    EXPECT_EQ(target.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(target.At(1, 0), RGB(255, 0, 0));
    mono.SelectObject(old);

    // A new compatible bitmap of a memory context with its default bitmap is monochrome.
    CBitmap fresh;
    fresh.CreateCompatibleBitmap(&mono, 4, 4);
    BITMAP bm;
    fresh.GetBitmap(&bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
}

TEST(DcRasterOpTest, StretchBltScalesAndMirrors)
{
    RasterFixture src(2, 1);
    src.dc.SetPixel(0, 0, kBlack);
    RasterFixture dst(8, 2);
    dst.dc.StretchBlt(0, 0, 4, 1, &src.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(dst.Picture(0, 0, 4, 1), (std::vector<std::string>{"##.."}));
    dst.dc.StretchBlt(7, 1, -4, 1, &src.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(dst.Picture(4, 1, 8, 2), (std::vector<std::string>{"..##"}));
    // Shrinking black on white keeps black pixels (AND of the pixels dropped).
    RasterFixture wide(4, 1);
    wide.dc.SetPixel(1, 0, kBlack);
    RasterFixture narrow(1, 1);
    narrow.dc.StretchBlt(0, 0, 1, 1, &wide.dc, 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(narrow.At(0, 0), kBlack);
    narrow.dc.SetStretchBltMode(WHITEONBLACK);
    narrow.dc.StretchBlt(0, 0, 1, 1, &wide.dc, 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(narrow.At(0, 0), kWhite);
}

TEST(DcRasterOpTest, BlitFromOutsideTheSourceLeavesTheTarget)
{
    RasterFixture src(4, 4, kBlack);
    RasterFixture dst(8, 8);
    dst.dc.BitBlt(0, 0, 8, 8, &src.dc, 2, 2, SRCCOPY);
    EXPECT_EQ(dst.Count(kBlack, 8, 8), 4);
    EXPECT_EQ(dst.At(1, 1), kBlack);
    EXPECT_EQ(dst.At(2, 2), kWhite);
}

TEST(DcRasterOpTest, ShrinkingBlockAtTheSourceEdgeCombinesOnlyItsPixelsInside)
{
    // Row 0 of the source is black, row 1 white. A 4:1 shrink of row 1 from
    // x = -2 combines, for its first pixel, source columns -2 .. 1: only 0
    // and 1 exist; the pixels before column 0 are not row 0's last ones.
    RasterFixture src(4, 2, kWhite);
    CBrush black(kBlack);
    RECT top{0, 0, 4, 1};
    src.dc.FillRect(&top, &black);
    for (int mode : {BLACKONWHITE, WHITEONBLACK})
    {
        RasterFixture dst(2, 1, RGB(9, 9, 9));
        dst.dc.SetStretchBltMode(mode);
        dst.dc.StretchBlt(0, 0, 2, 1, &src.dc, -2, 1, 8, 1, SRCCOPY);
        EXPECT_EQ(dst.At(0, 0), kWhite) << mode;
    }
}

namespace
{
// A memory context holding a new bitmap of the given depth (1 or 32).
struct MemorySurface
{
    CDC dc;
    CBitmap bmp;
    CBitmap* pOld = nullptr;
    MemorySurface(int w, int h, int bits)
    {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(w, h, 1, bits, nullptr);
        pOld = dc.SelectObject(&bmp);
    }
    ~MemorySurface() { dc.SelectObject(pOld); }
    MemorySurface(const MemorySurface&) = delete;
    MemorySurface& operator=(const MemorySurface&) = delete;
};

std::vector<COLORREF> Pixels(const CDC& dc, int w, int h)
{
    std::vector<COLORREF> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.push_back(DevicePixel(dc, x, y));
    return px;
}
} // namespace

// A blit that converts between monochrome and colour, or copies within one
// surface, reads only the part of the source it covers: the result equals
// the same blit from that part cut out alone.
TEST(DcRasterOpTest, ConvertingBlitsOutOfALargerSourceEqualBlitsOfTheCutPiece)
{
    struct Case
    {
        int sx, sy, sw, sh, dx, dy, dw, dh;
    };
    const Case cases[] = {
        {5, 7, 9, 6, 2, 3, 9, 6},    // plain copy
        {11, 2, 6, 5, 1, 1, 14, 11}, // enlarged
        {3, 9, 16, 12, 4, 2, 5, 4},  // shrunk
        {20, 4, 8, 8, 15, 2, -8, 8}, // mirrored
    };
    const COLORREF colours[] = {RGB(10, 20, 30), RGB(200, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0)};
    std::mt19937 random(7);
    MemorySurface mono(40, 30, 1), colour(40, 30, 32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
        {
            mono.dc.SetPixel(x, y, random() % 2 != 0 ? kWhite : kBlack);
            colour.dc.SetPixel(x, y, colours[random() % 4]);
        }
    colour.dc.SetBkColor(colours[0]);
    for (const Case& c : cases)
        for (int mode : {BLACKONWHITE, WHITEONBLACK})
            for (bool fromMono : {true, false})
            {
                MemorySurface& big = fromMono ? mono : colour;
                const int bits = fromMono ? 1 : 32;
                MemorySurface cut(c.sw, c.sh, bits);
                cut.dc.BitBlt(0, 0, c.sw, c.sh, &big.dc, c.sx, c.sy, SRCCOPY);
                cut.dc.SetBkColor(colours[0]);
                MemorySurface a(20, 16, fromMono ? 32 : 1), b(20, 16, fromMono ? 32 : 1);
                for (MemorySurface* t : {&a, &b})
                {
                    t->dc.PatBlt(0, 0, 20, 16, WHITENESS);
                    t->dc.SetTextColor(RGB(255, 0, 0));
                    t->dc.SetBkColor(RGB(0, 0, 255));
                    t->dc.SetStretchBltMode(mode);
                }
                a.dc.StretchBlt(c.dx, c.dy, c.dw, c.dh, &big.dc, c.sx, c.sy, c.sw, c.sh, SRCCOPY);
                b.dc.StretchBlt(c.dx, c.dy, c.dw, c.dh, &cut.dc, 0, 0, c.sw, c.sh, SRCCOPY);
                EXPECT_EQ(Pixels(a.dc, 20, 16), Pixels(b.dc, 20, 16))
                    << "source " << c.sx << "," << c.sy << " mode " << mode << (fromMono ? " from mono" : " to mono");
            }

    // Within one surface, overlapping: as if through a copy of the whole.
    for (const Case& c : cases)
    {
        MemorySurface same(40, 30, 32), whole(40, 30, 32), expected(40, 30, 32);
        same.dc.BitBlt(0, 0, 40, 30, &colour.dc, 0, 0, SRCCOPY);
        whole.dc.BitBlt(0, 0, 40, 30, &colour.dc, 0, 0, SRCCOPY);
        expected.dc.BitBlt(0, 0, 40, 30, &colour.dc, 0, 0, SRCCOPY);
        same.dc.StretchBlt(c.sx + 2, c.sy + 1, c.dw, c.dh, &same.dc, c.sx, c.sy, c.sw, c.sh, SRCCOPY);
        expected.dc.StretchBlt(c.sx + 2, c.sy + 1, c.dw, c.dh, &whole.dc, c.sx, c.sy, c.sw, c.sh, SRCCOPY);
        EXPECT_EQ(Pixels(same.dc, 40, 30), Pixels(expected.dc, 40, 30)) << "source " << c.sx << "," << c.sy;
    }
}

} // namespace dc_raster_op_test
