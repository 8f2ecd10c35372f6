// Windows-metafile records converted and played to pixels: regions and clip
// regions, the old device-dependent bitmap records, bits set to the device,
// the character extra, and hostile records.
#include "tests/support/GdiTestSupport.h"
#include "tests/support/LittleEndian.h"

#include "framework/gdi/WmfPlayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace wmf_records_test
{

namespace
{

constexpr WORD kSetBkColor = 0x0201;
constexpr WORD kSetTextColor = 0x0209;
constexpr WORD kSetWindowOrg = 0x020B;
constexpr WORD kSetWindowExt = 0x020C;
constexpr WORD kSetViewportOrg = 0x020D;
constexpr WORD kSetViewportExt = 0x020E;
constexpr WORD kSetTextCharExtra = 0x0108;
constexpr WORD kSaveDC = 0x001E;
constexpr WORD kRestoreDC = 0x0127;
constexpr WORD kSelectObject = 0x012D;
constexpr WORD kDeleteObject = 0x01F0;
constexpr WORD kCreatePen = 0x02FA;
constexpr WORD kCreateBrush = 0x02FC;
constexpr WORD kCreateFont = 0x02FB;
constexpr WORD kCreatePalette = 0x00F7;
constexpr WORD kSelectPalette = 0x0234;
constexpr WORD kRealizePalette = 0x0035;
constexpr WORD kCreateRegion = 0x06FF;
constexpr WORD kSelectClipRegion = 0x012C;
constexpr WORD kOffsetClipRgn = 0x0220;
constexpr WORD kFillRegion = 0x0228;
constexpr WORD kFrameRegion = 0x0429;
constexpr WORD kInvertRegion = 0x012A;
constexpr WORD kPaintRegion = 0x012B;
constexpr WORD kCreatePatternBrush = 0x01F9;
constexpr WORD kRectangle = 0x041B;
constexpr WORD kBitBlt = 0x0922;
constexpr WORD kStretchBlt = 0x0B23;
constexpr WORD kSetDIBToDev = 0x0D33;
constexpr WORD kTextOut = 0x0521;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);

// A placeable metafile built record by record: the window is the bounding
// box, and 2540 units per inch make the frame as many hundredths of a
// millimetre as the box has units.
class Wmf
{
public:
    Wmf& Rec(WORD fn, const std::vector<BYTE>& params)
    {
        std::vector<BYTE> p = params;
        if (p.size() % 2 != 0)
            p.push_back(0);
        LeBytes r;
        r.D(static_cast<DWORD>(3 + p.size() / 2)).W(fn).Raw(p);
        m_body.insert(m_body.end(), r.b.begin(), r.b.end());
        return *this;
    }
    Wmf& Rec(WORD fn, std::initializer_list<int> words) { return Rec(fn, LeBytes().Ws(words).b); }
    Wmf& Colour(WORD fn, COLORREF c) { return Rec(fn, LeBytes().D(c).b); }
    Wmf& Pen(int style, COLORREF c) { return Rec(kCreatePen, LeBytes().Ws({style, 1, 0}).D(c).b); }
    Wmf& Brush(COLORREF c, int style = 0) { return Rec(kCreateBrush, LeBytes().W(style).D(c).W(0).b); }
    Wmf& Select(int slot) { return Rec(kSelectObject, {slot}); }
    // Stored as bottom, right, top, left.
    Wmf& Rectangle(int l, int t, int r, int b) { return Rec(kRectangle, {b, r, t, l}); }
    // A region of scans: each its top, bottom and x pairs.
    struct Scan
    {
        int top, bottom;
        std::vector<int> xs;
    };
    Wmf& Region(const std::vector<Scan>& scans)
    {
        LeBytes p;
        p.Ws({0, 6}).D(0).W(0).W(static_cast<int>(scans.size())).W(0).Ws({0, 0, 0, 0});
        for (const Scan& s : scans)
        {
            p.Ws({static_cast<int>(s.xs.size()), s.top, s.bottom});
            for (int x : s.xs)
                p.W(x);
            p.W(static_cast<int>(s.xs.size()));
        }
        return Rec(kCreateRegion, p.b);
    }

    std::vector<BYTE> Placeable(SHORT w = 40, SHORT h = 30, WORD objects = 8) const
    {
        LeBytes f;
        f.D(0x9AC6CDD7).W(0).Ws({0, 0, w, h, 2540}).D(0);
        WORD sum = 0;
        for (size_t i = 0; i < 20; i += 2)
            sum ^= static_cast<WORD>(f.b[i] | (f.b[i + 1] << 8));
        f.W(sum);
        size_t words = (18 + m_body.size()) / 2 + 3;
        f.Ws({1, 9, 0x300}).D(static_cast<DWORD>(words)).W(objects).D(0x1000).W(0);
        f.Raw(m_body);
        f.D(3).W(0); // EOF
        return f.b;
    }

private:
    std::vector<BYTE> m_body;
};

// The window of the 40 x 30 picture: one unit a pixel.
Wmf Start()
{
    Wmf w;
    w.Rec(kSetWindowOrg, {0, 0}).Rec(kSetWindowExt, {30, 40});
    return w;
}

struct Played
{
    RasterFixture f{40, 30};
    bool ok = false;
    explicit Played(const std::vector<BYTE>& bytes)
    {
        HENHMETAFILE emf = PlaceableWmfToEnhMetaFile(bytes.data(), bytes.size());
        ok = emf != nullptr;
        RECT rc{0, 0, 40, 30};
        if (emf != nullptr)
            PlayEnhMetaFile(&f.dc, emf, &rc);
        DeleteEnhMetaFile(emf);
    }
};

std::vector<std::string> Rows(const Played& p, int x0, int y0, int x1, int y1, COLORREF ink)
{
    return p.f.Picture(x0, y0, x1, y1, ink);
}

// An L of two scans: x 2..8 on rows 2..4, x 2..4 on rows 4..7.
const std::vector<Wmf::Scan> kL = {{2, 4, {2, 8}}, {4, 7, {2, 4}}};
const std::vector<std::string> kLPicture = {
    "..........", "..........", "..######..", "..######..", "..##......",
    "..##......", "..##......", "..........", "..........", "..........",
};

} // namespace

TEST(WmfRecords, ClipRegionLimitsTheFillsAfterIt)
{
    Wmf w = Start();
    w.Pen(PS_NULL, 0).Select(0).Brush(kBlue).Select(1);
    w.Region(kL).Rec(kSelectClipRegion, {2});
    w.Rectangle(0, 0, 41, 31);
    Played p(w.Placeable());
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(Rows(p, 0, 0, 10, 10, kBlue), kLPicture);
    EXPECT_EQ(p.f.Count(kBlue, 40, 30), 6 * 2 + 2 * 3);
}

TEST(WmfRecords, ClipRegionGoesThroughTheWindowAndMoves)
{
    // Window 20 x 15 on a 40 x 30 picture: each unit is two pixels; the
    // clip moves by (5, 0) units, ten pixels.
    Wmf w;
    w.Rec(kSetWindowOrg, {0, 0}).Rec(kSetWindowExt, {15, 20});
    w.Pen(PS_NULL, 0).Select(0).Brush(kBlue).Select(1);
    w.Region({{1, 2, {1, 3}}}).Rec(kSelectClipRegion, {2}).Rec(kOffsetClipRgn, {0, 5});
    w.Rectangle(0, 0, 21, 16);
    std::vector<BYTE> bytes = w.Placeable(20, 15);
    Played p(bytes);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(Rows(p, 10, 0, 18, 6, kBlue),
              (std::vector<std::string>{"........", "........", "..####..", "..####..", "........", "........"}));
    EXPECT_EQ(p.f.Count(kBlue, 40, 30), 8);
}

TEST(WmfRecords, ClipRegionIsTakenAwayByANonRegionSlotAndSelectedByObject)
{
    // SELECTOBJECT of a region selects it as the clip; SELECTCLIPREGION of
    // slot 0 (a pen here) or of a free slot clips no more; a region that
    // could not be made changes nothing; an empty region clips everything.
    struct Case
    {
        const char* name;
        std::vector<int> after; // SELECTCLIPREGION slots after the clip is set
        int blue;
    };
    const Case cases[] = {
        {"region by SELECTOBJECT", {}, 18},        {"slot 0 resets", {0}, 40 * 30}, {"free slot resets", {7}, 40 * 30},
        {"broken region keeps the clip", {3}, 18}, {"empty region", {4}, 0},
    };
    for (const Case& c : cases)
    {
        Wmf w = Start();
        w.Pen(PS_NULL, 0).Select(0).Brush(kBlue).Select(1);
        w.Region(kL).Select(2);
        w.Rec(kCreateRegion, LeBytes().Ws({0, 6}).D(0).Ws({0, 0x7FFF, 0, 0, 0, 0, 0}).b); // slot 3
        w.Region({});                                                                     // slot 4
        for (int slot : c.after)
            w.Rec(kSelectClipRegion, {slot});
        w.Rectangle(0, 0, 41, 31);
        Played p(w.Placeable());
        EXPECT_EQ(p.f.Count(kBlue, 40, 30), c.blue) << c.name;
    }
}

TEST(WmfRecords, ClipRegionIsSavedAndRestoredWithTheContext)
{
    Wmf w = Start();
    w.Pen(PS_NULL, 0).Select(0).Brush(kBlue).Select(1);
    w.Rec(kSaveDC, std::vector<BYTE>{}).Region(kL).Rec(kSelectClipRegion, {2}).Rec(kRestoreDC, {-1});
    w.Rectangle(0, 0, 41, 31);
    Played p(w.Placeable());
    EXPECT_EQ(p.f.Count(kBlue, 40, 30), 40 * 30);
}

TEST(WmfRecords, RegionsAreFilledFramedPaintedAndInverted)
{
    struct Case
    {
        const char* name;
        WORD fn;
        std::vector<int> params; // slots: 0 pen, 1 red brush, 2 the L, 3 blue brush (selected), 4 a rectangle
        COLORREF ink;
        std::vector<std::string> picture;
    };
    // Frames of the rectangle region: x 2..8, y 2..7.
    const std::vector<std::string> thin = {
        "..........", "..........", "..#######.", "..#.....#.", "..#.....#.",
        "..#.....#.", "..#.....#.", "..#######.", "..........", "..........",
    };
    const std::vector<std::string> wide = {
        "..........", "..........", "..#######.", "..##...##.", "..##...##.",
        "..##...##.", "..##...##.", "..#######.", "..........", "..........",
    };
    const std::vector<std::string> high = {
        "..........", "..........", "..#######.", "..#######.", "..#.....#.",
        "..#.....#.", "..#######.", "..#######.", "..........", "..........",
    };
    const Case cases[] = {
        {"fill, stored order", kFillRegion, {1, 2}, kRed, kLPicture},
        {"fill, call order", kFillRegion, {2, 1}, kRed, kLPicture},
        {"frame one unit", kFrameRegion, {1, 1, 1, 4}, kRed, thin},
        {"frame two wide, one high", kFrameRegion, {1, 2, 1, 4}, kRed, wide},
        {"frame, call order: one wide, two high", kFrameRegion, {4, 1, 2, 1}, kRed, high},
        {"paint with the selected brush", kPaintRegion, {2}, kBlue, kLPicture},
        {"invert", kInvertRegion, {2}, kBlack, kLPicture},
    };
    for (const Case& c : cases)
    {
        Wmf w = Start();
        w.Pen(PS_NULL, 0).Select(0).Brush(kRed).Region(kL).Brush(kBlue).Select(3).Region({{2, 8, {2, 9}}});
        LeBytes p;
        for (int v : c.params)
            p.W(v);
        w.Rec(c.fn, p.b);
        Played pl(w.Placeable());
        EXPECT_EQ(Rows(pl, 0, 0, 10, 10, c.ink), c.picture) << c.name;
    }
}

TEST(WmfRecords, RegionPaintingNeedsARegionAndABrush)
{
    // A brush where the region should be, a pen where the brush should be,
    // an empty region, a deleted region: nothing is drawn.
    const std::vector<std::vector<int>> fills = {{1, 1}, {0, 2}, {1, 4}, {1, 5}, {1, 7}};
    for (const auto& params : fills)
    {
        Wmf w = Start();
        w.Pen(PS_NULL, 0).Select(0).Brush(kRed).Region(kL).Brush(kBlue);
        w.Region({}); // slot 4: empty
        w.Region(kL).Rec(kDeleteObject, {5});
        w.Rec(kFillRegion, LeBytes().W(params[0]).W(params[1]).b);
        Played p(w.Placeable());
        EXPECT_EQ(p.f.Count(kWhite, 40, 30), 40 * 30) << params[0] << "," << params[1];
    }
}

namespace
{
// The fixed part of a monochrome BITMAP16: type, size, bytes per row,
// planes and bits per pixel.
LeBytes Bitmap16(int width, int height, int widthBytes)
{
    LeBytes b;
    b.Ws({0, width, height, widthBytes}).B(1).B(1);
    return b;
}
} // namespace

TEST(WmfRecords, OldPatternBrushDrawsInTextAndBackgroundColours)
{
    // Rows 0xF0 (four 1 bits, four 0 bits), then 0x0F, repeated.
    std::vector<BYTE> bits;
    for (int y = 0; y < 8; ++y)
    {
        bits.push_back(y % 2 == 0 ? 0xF0 : 0x0F);
        bits.push_back(0);
    }
    LeBytes p = Bitmap16(8, 8, 2);
    p.D(0);                             // bits pointer
    p.Raw(std::vector<BYTE>(18, 0xEE)); // what the platform kept of its object
    p.Raw(bits);
    Wmf w = Start();
    w.Pen(PS_NULL, 0).Select(0).Rec(kCreatePatternBrush, p.b).Select(1);
    w.Colour(kSetTextColor, kBlue).Colour(kSetBkColor, kYellow);
    w.Rectangle(0, 0, 17, 5);
    Played pl(w.Placeable());
    ASSERT_TRUE(pl.ok);
    // 1 bits take the background colour, 0 bits the text colour.
    EXPECT_EQ(Rows(pl, 0, 0, 16, 4, kYellow), (std::vector<std::string>{"####....####....", "....####....####",
                                                                        "####....####....", "....####....####"}));
    EXPECT_EQ(Rows(pl, 0, 0, 16, 4, kBlue), (std::vector<std::string>{"....####....####", "####....####....",
                                                                      "....####....####", "####....####...."}));
}

TEST(WmfRecords, BitmapBlitsTakeTheTextAndBackgroundColours)
{
    // A 4 x 2 bitmap: rows 1010 and 0110 (1 bits become yellow, 0 bits blue).
    std::vector<BYTE> bits = {0xA0, 0x00, 0x60, 0x00};
    LeBytes bm = Bitmap16(4, 2, 2);
    bm.Raw(bits);
    Wmf w = Start();
    w.Colour(kSetTextColor, kBlue).Colour(kSetBkColor, kYellow);
    // BITBLT: rop, ySrc, xSrc, height, width, yDest, xDest.
    w.Rec(kBitBlt, LeBytes().D(SRCCOPY).Ws({0, 0, 2, 4, 1, 1}).Raw(bm.b).b);
    // STRETCHBLT, twice the size: rop, source h, w, y, x, destination h, w, y, x.
    w.Rec(kStretchBlt, LeBytes().D(SRCCOPY).Ws({2, 4, 0, 0, 4, 8, 5, 1}).Raw(bm.b).b);
    // A source part: the right half of the second row.
    w.Rec(kBitBlt, LeBytes().D(SRCCOPY).Ws({1, 2, 1, 2, 11, 1}).Raw(bm.b).b);
    Played p(w.Placeable());
    EXPECT_EQ(
        Rows(p, 0, 0, 10, 12, kYellow),
        (std::vector<std::string>{"..........", ".#.#......", "..##......", "..........", "..........", ".##..##...",
                                  ".##..##...", "...####...", "...####...", "..........", "..........", ".#........"}));
    EXPECT_EQ(
        Rows(p, 0, 0, 10, 12, kBlue),
        (std::vector<std::string>{"..........", "..#.#.....", ".#..#.....", "..........", "..........", "...##..##.",
                                  "...##..##.", ".##....##.", ".##....##.", "..........", "..........", "..#......."}));
}

TEST(WmfRecords, BlitsWithoutASourceUseTheBrush)
{
    Wmf w = Start();
    w.Brush(kRed).Select(0);
    // The short forms: rop, ySrc, xSrc, (reserved), height, width, yDest, xDest.
    w.Rec(kBitBlt, LeBytes().D(PATCOPY).Ws({0, 0, 0, 2, 3, 1, 1}).b);
    w.Rec(kStretchBlt, LeBytes().D(PATCOPY).Ws({9, 9, 0, 0, 0, 1, 2, 5, 1}).b);
    Played p(w.Placeable());
    EXPECT_EQ(Rows(p, 0, 0, 6, 7, kRed),
              (std::vector<std::string>{"......", ".###..", ".###..", "......", "......", ".##...", "......"}));
}

TEST(WmfRecords, SetDIBitsToDeviceDrawsTheBandOfScanLines)
{
    // A 2 x 4 bottom-up DIB of which the record holds lines 1 and 2 (from
    // the bottom): line 1 red, line 2 green. The source is the whole DIB,
    // placed at (3, 2): line 2 lands on row 3, line 1 on row 4.
    LeBytes dib;
    dib.D(40).D(2).D(4).W(1).W(24).D(0).D(0).D(0).D(0).D(0).D(0);
    dib.Raw({0, 0, 255, 0, 0, 255, 0, 0}).Raw({0, 255, 0, 0, 255, 0, 0, 0});
    Wmf w = Start();
    // ColorUsage, ScanCount, StartScan, ySrc, xSrc, height, width, yDest, xDest.
    w.Rec(kSetDIBToDev, LeBytes().Ws({0, 2, 1, 0, 0, 4, 2, 2, 3}).Raw(dib.b).b);
    // Only the upper line of the band: source y 2 (from the bottom), one line high, at (7, 2).
    w.Rec(kSetDIBToDev, LeBytes().Ws({0, 2, 1, 2, 0, 1, 2, 2, 7}).Raw(dib.b).b);
    Played p(w.Placeable());
    EXPECT_EQ(Rows(p, 0, 0, 10, 6, kGreen), (std::vector<std::string>{"..........", "..........", ".......##.",
                                                                      "...##.....", "..........", ".........."}));
    EXPECT_EQ(Rows(p, 0, 0, 10, 6, kRed), (std::vector<std::string>{"..........", "..........", "..........",
                                                                    "..........", "...##.....", ".........."}));
}

TEST(WmfRecords, SetDIBitsToDeviceScalesWithThePicture)
{
    // One source pixel is one logical unit: a window half the picture's
    // size draws each pixel as 2 x 2.
    LeBytes dib;
    dib.D(40).D(1).D(1).W(1).W(24).D(0).D(0).D(0).D(0).D(0).D(0).Raw({0, 0, 255, 0});
    Wmf w;
    w.Rec(kSetWindowOrg, {0, 0}).Rec(kSetWindowExt, {15, 20});
    w.Rec(kSetDIBToDev, LeBytes().Ws({0, 1, 0, 0, 0, 1, 1, 1, 1}).Raw(dib.b).b);
    Played p(w.Placeable(20, 15));
    EXPECT_EQ(Rows(p, 0, 0, 5, 5, kRed), (std::vector<std::string>{".....", ".....", "..##.", "..##.", "....."}));
}

TEST(WmfRecords, ViewportRecordsLeaveThePictureOnItsFrame)
{
    Wmf w = Start();
    w.Pen(PS_NULL, 0).Select(0).Brush(kBlue).Select(1);
    w.Rec(kSetViewportOrg, {10, 10}).Rec(kSetViewportExt, {-3, 7});
    w.Rectangle(2, 2, 5, 5);
    Played p(w.Placeable());
    // A rectangle without a pen fills one pixel less each way.
    EXPECT_EQ(p.f.At(2, 2), kBlue);
    EXPECT_EQ(p.f.At(3, 3), kBlue);
    EXPECT_EQ(p.f.Count(kBlue, 40, 30), 4);
}

TEST(WmfRecords, CharacterExtraWidensText)
{
    auto inkRight = [](int extra) {
        Wmf w;
        w.Rec(kSetWindowOrg, {0, 0}).Rec(kSetWindowExt, {30, 80});
        LeBytes font;
        font.Ws({-12, 0, 0, 0, 400}).Raw({0, 0, 0, 0, 0, 0, 0, 0});
        for (char c : std::string("Liberation Sans"))
            font.B(static_cast<BYTE>(c));
        font.B(0);
        w.Rec(kCreateFont, font.b).Select(0).Rec(kSetTextCharExtra, {extra});
        w.Rec(kTextOut, LeBytes().W(4).Raw({'H', 'H', 'H', 'H'}).Ws({5, 2}).b);
        std::vector<BYTE> bytes = w.Placeable(80, 30);
        HENHMETAFILE emf = PlaceableWmfToEnhMetaFile(bytes.data(), bytes.size());
        RasterFixture f(80, 30);
        RECT rc{0, 0, 80, 30};
        PlayEnhMetaFile(&f.dc, emf, &rc);
        DeleteEnhMetaFile(emf);
        int right = -1;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 80; ++x)
                if (f.At(x, y) != kWhite)
                    right = std::max(right, x);
        return right;
    };
    int plain = inkRight(0);
    ASSERT_GT(plain, 2);
    // Three gaps between four letters.
    EXPECT_NEAR(inkRight(5) - plain, 15, 1);
    EXPECT_NEAR(inkRight(-2) - plain, -6, 1);
}

TEST(WmfRecords, PalettesKeepTheirSlots)
{
    // Palette in slot 0, brush in 1; the palette deleted, a pen takes slot
    // 0, and a new brush slot 2: the slots the records name stay right.
    Wmf w = Start();
    w.Rec(kCreatePalette, LeBytes().Ws({0x300, 1}).Raw({255, 0, 0, 0}).b);
    w.Brush(kRed).Rec(kSelectPalette, {0}).Rec(kRealizePalette, std::vector<BYTE>{});
    w.Rec(kDeleteObject, {0}).Pen(PS_NULL, 0).Brush(kBlue);
    w.Select(0).Select(2).Rectangle(0, 0, 5, 5).Select(1).Rectangle(10, 0, 15, 5);
    Played p(w.Placeable());
    EXPECT_EQ(p.f.Count(kBlue, 40, 30), 16);
    EXPECT_EQ(p.f.Count(kRed, 40, 30), 16);
    EXPECT_EQ(p.f.Count(kBlack, 40, 30), 0); // no pen outline: slot 0 is the null pen
}

TEST(WmfRecords, HostileRecordsDrawNothingAndKeepSlots)
{
    // Each record is broken; after it a blue brush goes to the next slot
    // and fills a rectangle, which shows that the slot numbering held.
    struct Case
    {
        const char* name;
        WORD fn;
        std::vector<BYTE> params;
        int brushSlot;
    };
    auto region = [](std::initializer_list<int> after) { return LeBytes().Ws({0, 6}).D(0).Ws(after).b; };
    LeBytes bigBitmap = Bitmap16(8, 8, 0x7FFF);
    bigBitmap.D(0).Raw(std::vector<BYTE>(32, 0));
    const Case cases[] = {
        {"region: scan count past the record", kCreateRegion, region({0, 0x7FFF, 0, 0, 0, 0, 0}), 1},
        {"region: odd x count", kCreateRegion, region({0, 1, 0, 0, 0, 0, 0, 1, 0, 4, 0, 1}), 1},
        {"region: x count past the record", kCreateRegion, region({0, 1, 0, 0, 0, 0, 0, 200, 0, 4, 0, 5, 200}), 1},
        {"region: counts disagree", kCreateRegion, region({0, 1, 0, 0, 0, 0, 0, 2, 0, 4, 0, 5, 4}), 1},
        {"region: header cut", kCreateRegion, region({0}), 1},
        {"pattern: rows past the record", kCreatePatternBrush, bigBitmap.b, 1},
        {"pattern: header cut", kCreatePatternBrush, LeBytes().Ws({0, 8, 8}).b, 1},
        {"pattern: colour bitmap", kCreatePatternBrush, LeBytes().Ws({0, 1, 1, 2}).B(1).B(8).D(0).W(0).b, 1},
        {"bitblt: rows past the record", kBitBlt, LeBytes().D(SRCCOPY).Ws({0, 0, 8, 8, 0, 0}).Raw(bigBitmap.b).b, 0},
        {"stretchblt: header cut", kStretchBlt, LeBytes().D(SRCCOPY).Ws({8, 8, 0, 0, 8, 8, 0, 0, 0, 8}).b, 0},
        {"setdibtodev: header cut", kSetDIBToDev, LeBytes().Ws({0, 1, 0, 0, 0, 1, 1, 0, 0}).D(40).b, 0},
        {"setdibtodev: no scans", kSetDIBToDev,
         LeBytes().Ws({0, 0, 0, 0, 0, 1, 1, 0, 0}).D(40).D(1).D(1).W(1).W(24).D(0).D(0).D(0).D(0).D(0).D(0).D(0xFF).b,
         0},
        {"setdibtodev: bits cut", kSetDIBToDev,
         LeBytes().Ws({0, 4, 0, 0, 0, 4, 4, 0, 0}).D(40).D(4).D(4).W(1).W(24).D(0).D(0).D(0).D(0).D(0).D(0).D(0).b, 0},
        {"fillregion: no parameters", kFillRegion, {}, 0},
        {"frameregion: slots out of range", kFrameRegion, LeBytes().Ws({1, 1, 900, 901}).b, 0},
        {"selectclipregion: no parameters", kSelectClipRegion, {}, 0},
    };
    for (const Case& c : cases)
    {
        Wmf w = Start();
        w.Rec(c.fn, c.params);
        w.Brush(kBlue).Select(c.brushSlot).Rectangle(0, 0, 41, 31);
        Played p(w.Placeable());
        ASSERT_TRUE(p.ok) << c.name;
        EXPECT_EQ(p.f.Count(kBlue, 40, 30) + p.f.Count(kBlack, 40, 30), 40 * 30) << c.name;
        EXPECT_GT(p.f.Count(kBlue, 40, 30), 0) << c.name;
    }
}

TEST(WmfRecords, EveryCutOfTheRecordsConvertsSafely)
{
    // All the records of this file in one metafile, cut at every length
    // and with each record's size word made absurd.
    std::vector<BYTE> bits = {0xA0, 0x00, 0x60, 0x00};
    LeBytes bm = Bitmap16(4, 2, 2);
    bm.Raw(bits);
    LeBytes pattern = Bitmap16(4, 2, 2);
    pattern.D(0).Raw(std::vector<BYTE>(18, 0)).Raw(bits);
    LeBytes dib;
    dib.D(40).D(1).D(1).W(1).W(24).D(0).D(0).D(0).D(0).D(0).D(0).Raw({0, 0, 255, 0});
    Wmf w = Start();
    w.Pen(PS_SOLID, kBlack).Select(0).Brush(kBlue).Select(1).Region(kL).Rec(kSelectClipRegion, {2});
    w.Rec(kOffsetClipRgn, {1, 1}).Rec(kFillRegion, {1, 2}).Rec(kFrameRegion, {1, 1, 1, 2});
    w.Rec(kPaintRegion, {2}).Rec(kInvertRegion, {2}).Rec(kCreatePatternBrush, pattern.b).Select(3);
    w.Rec(kBitBlt, LeBytes().D(SRCCOPY).Ws({0, 0, 2, 4, 1, 1}).Raw(bm.b).b);
    w.Rec(kStretchBlt, LeBytes().D(SRCCOPY).Ws({2, 4, 0, 0, 4, 8, 5, 1}).Raw(bm.b).b);
    w.Rec(kSetDIBToDev, LeBytes().Ws({0, 1, 0, 0, 0, 1, 1, 1, 1}).Raw(dib.b).b);
    w.Rec(kSetTextCharExtra, {3}).Rec(kTextOut, LeBytes().W(2).Raw({'A', 'b'}).Ws({5, 2}).b);
    std::vector<BYTE> whole = w.Placeable();
    {
        Played p(whole);
        ASSERT_TRUE(p.ok);
    }
    for (size_t n = 22 + 18; n < whole.size(); n += 3)
    {
        std::vector<BYTE> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        Played p(cut);
    }
    for (size_t at = 22 + 18; at + 6 <= whole.size();)
    {
        DWORD words;
        std::memcpy(&words, whole.data() + at, 4);
        if (words < 3)
            break;
        for (DWORD bad : {DWORD{3}, DWORD{4}, words - 1, words + 1, DWORD{0x7FFFFFFF}})
        {
            std::vector<BYTE> broken = whole;
            std::memcpy(broken.data() + at, &bad, 4);
            Played p(broken);
        }
        at += static_cast<size_t>(words) * 2;
    }
}

} // namespace wmf_records_test
