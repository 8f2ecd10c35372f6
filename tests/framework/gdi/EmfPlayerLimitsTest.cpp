// Bitmap records whose source or destination lies far outside what exists
// or shows: only the part inside the bitmap is drawn, onto its share of the
// destination, and a destination far larger than the device costs what can
// be seen. Turns by whole pixels move the pixels of paths exactly.
#include "tests/support/GdiTestSupport.h"

#include "framework/gdi/EmfPlayer.h"
#include "framework/gdi/EmfWriter.h"
#include "framework/gdi/MetaFileDC.h"
#include "framework/gdi/Rasterizer.h"
#include "framework/gdi/WmfPlayer.h"
#include "tests/support/ImageFixtures.h"

#include <QFile>
#include <QTransform>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace emf_player_limits_test
{

namespace
{

constexpr int W = 20;
constexpr int H = 2;

// A metafile whose frame is w x h pixels (its reference device has a pixel
// per hundredth of a millimetre).
HENHMETAFILE Finish(const CEmfWriter& w, int width, int height)
{
    std::vector<BYTE> b = w.Finish(RECT{0, 0, width, height}, SIZE{100, 100}, SIZE{1, 1}, SIZE{1000, 1000}, u"");
    return SetEnhMetaFileBits(static_cast<UINT>(b.size()), b.data());
}

void Add(CEmfWriter& w, DWORD type, std::initializer_list<LONG> values = {})
{
    CEmfRecord r(type);
    for (LONG v : values)
        r.Put(v);
    w.Add(r);
}

// 4 x 2, stored bottom-up: the top row red, green, blue, yellow; the bottom
// row black. Run-length ones are of the size asked, their runs drawing
// nothing over a black table.
struct BlitDib
{
    BITMAPINFOHEADER bih{};
    std::vector<BYTE> table; // colours after the header
    std::vector<BYTE> bits;
    explicit BlitDib(DWORD compression = BI_RGB, LONG width = 4, LONG height = 2)
    {
        bih.biSize = sizeof(bih);
        bih.biWidth = width;
        bih.biHeight = height;
        bih.biPlanes = 1;
        bih.biBitCount = compression == BI_RGB ? 32 : 8;
        bih.biCompression = compression;
        if (compression != BI_RGB)
        {
            bih.biClrUsed = 1;
            table = {0, 0, 0, 0}; // black
            bits = {0, 1};        // end of bitmap
            bih.biSizeImage = 2;
            return;
        }
        bits.assign(16, 0);
        for (BYTE c : {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 255, 255, 0}) // BGRx: red green blue yellow
            bits.push_back(c);
    }
};

struct Blt
{
    DWORD type;
    LONG x, y, cx, cy;     // destination
    LONG sx, sy, scx, scy; // source (rows from the bottom for STRETCHDIBITS)
};

// A blit as the name of a table row.
std::ostream& operator<<(std::ostream& os, const Blt& b)
{
    const char* type = b.type == Emr::STRETCHDIBITS ? "STRETCHDIBITS" : b.type == Emr::BITBLT ? "BITBLT" : "STRETCHBLT";
    return os << type << " " << b.x << "," << b.y << " " << b.cx << "x" << b.cy << " from " << b.sx << "," << b.sy
              << " " << b.scx << "x" << b.scy;
}

void AddBlt(CEmfWriter& w, const Blt& b, const BlitDib& dib = BlitDib())
{
    CEmfRecord r(b.type);
    auto body = [&r](const auto& s) {
        r.PutBytes(reinterpret_cast<const BYTE*>(&s) + sizeof(EMR), sizeof(s) - sizeof(EMR));
    };
    if (b.type == Emr::STRETCHDIBITS)
    {
        EMRSTRETCHDIBITS s{};
        s.xDest = b.x;
        s.yDest = b.y;
        s.cxDest = b.cx;
        s.cyDest = b.cy;
        s.xSrc = b.sx;
        s.ySrc = b.sy;
        s.cxSrc = b.scx;
        s.cySrc = b.scy;
        s.offBmiSrc = sizeof(s);
        s.cbBmiSrc = static_cast<DWORD>(sizeof(dib.bih) + dib.table.size());
        s.offBitsSrc = s.offBmiSrc + s.cbBmiSrc;
        s.cbBitsSrc = static_cast<DWORD>(dib.bits.size());
        s.iUsageSrc = DIB_RGB_COLORS;
        s.dwRop = SRCCOPY;
        body(s);
    }
    else
    {
        DWORD head = b.type == Emr::BITBLT ? sizeof(EMRBITBLT) : sizeof(EMRSTRETCHBLT);
        EMRSTRETCHBLT s{};
        s.blt.xDest = b.x;
        s.blt.yDest = b.y;
        s.blt.cxDest = b.cx;
        s.blt.cyDest = b.cy;
        s.blt.dwRop = SRCCOPY;
        s.blt.xSrc = b.sx;
        s.blt.ySrc = b.sy;
        s.blt.xformSrc = XFORM{1, 0, 0, 1, 0, 0};
        s.blt.iUsageSrc = DIB_RGB_COLORS;
        s.blt.offBmiSrc = head;
        s.blt.cbBmiSrc = static_cast<DWORD>(sizeof(dib.bih) + dib.table.size());
        s.blt.offBitsSrc = head + s.blt.cbBmiSrc;
        s.blt.cbBitsSrc = static_cast<DWORD>(dib.bits.size());
        s.cxSrc = b.scx;
        s.cySrc = b.scy;
        if (b.type == Emr::BITBLT)
            body(s.blt);
        else
            body(s);
    }
    r.Put(dib.bih);
    r.PutBytes(dib.table.data(), dib.table.size());
    r.PutBytes(dib.bits.data(), dib.bits.size());
    w.Add(r);
}

// A row of pixels as letters: r, g, b, y, k (black), . (white), ? (else).
std::string Row(const RasterFixture& f, int y, int width = W)
{
    std::string s;
    for (int x = 0; x < width; ++x)
    {
        COLORREF c = f.At(x, y);
        s += c == RGB(255, 0, 0)       ? 'r'
             : c == RGB(0, 255, 0)     ? 'g'
             : c == RGB(0, 0, 255)     ? 'b'
             : c == RGB(255, 255, 0)   ? 'y'
             : c == RGB(0, 0, 0)       ? 'k'
             : c == RGB(255, 255, 255) ? '.'
                                       : '?';
    }
    return s;
}

void PlayInto(RasterFixture& f, HENHMETAFILE h, int width = W, int height = H)
{
    RECT rc{0, 0, width, height};
    ASSERT_TRUE(PlayEnhMetaFile(&f.dc, h, &rc));
}

// The two rows of a metafile of the one blit, played into the bitmap.
std::vector<std::string> PlayedRows(const Blt& blt)
{
    CEmfWriter w;
    AddBlt(w, blt);
    HENHMETAFILE h = Finish(w, W, H);
    EXPECT_NE(h, nullptr);
    RasterFixture f(W, H);
    if (h != nullptr)
        PlayInto(f, h);
    DeleteEnhMetaFile(h);
    return {Row(f, 0), Row(f, 1)};
}

} // namespace

TEST(EmfPlayerLimits, OnlyTheSourcePartInsideTheBitmapIsDrawn)
{
    struct Case
    {
        Blt blt;
        const char* top;
        const char* bottom;
    } cases[] = {
        // The left half of the source lies left of the bitmap.
        {{Emr::STRETCHDIBITS, 0, 0, 16, 2, -4, 1, 8, 1}, "........rrggbbyy....", "........rrggbbyy...."},
        // Mirrored: x + w + 1 .. x is 0 .. 7, of which 0 .. 3 exist.
        {{Emr::STRETCHDIBITS, 0, 0, 16, 2, 7, 1, -8, 1}, "........yybbggrr....", "........yybbggrr...."},
        // Rows from the bottom: 1 .. 2, of which row 2 lies above the bitmap.
        {{Emr::STRETCHDIBITS, 0, 0, 16, 2, 0, 1, 4, 2}, "....................", "rrrrggggbbbbyyyy...."},
        {{Emr::STRETCHBLT, 0, 0, 16, 2, 2, 0, 4, 1}, "bbbbyyyy............", "bbbbyyyy............"},
        {{Emr::BITBLT, 2, 0, 8, 2, -4, 0, 0, 0}, "......rgby..........", "......kkkk.........."},
        {{Emr::BITBLT, 2, 1, 8, 2, -4, 0, 0, 0}, "....................", "......rgby.........."},
        // Nothing of the source exists.
        {{Emr::STRETCHDIBITS, 0, 0, 16, 2, 4, 1, 4, 1}, "....................", "...................."},
        {{Emr::STRETCHBLT, 0, 0, 16, 2, 0, -3, 4, 2}, "....................", "...................."},
        // A source of two million columns around the bitmap, drawn at its
        // own size: the bitmap's four columns land at 10 .. 13.
        {{Emr::STRETCHDIBITS, -999990, 0, 2000004, 2, -1000000, 1, 2000004, 1},
         "..........rgby......",
         "..........rgby......"},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << k.blt);
        EXPECT_EQ(PlayedRows(k.blt), (std::vector<std::string>{k.top, k.bottom}));
    }
}

TEST(EmfPlayerLimits, RecordedBlitsPlayAsDrawn)
{
    // Negative extents cover x + w + 1 .. x on the drawing layer, which the
    // recorder keeps as given.
    BlitDib dib;
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(&dib.bih);
    const std::vector<BYTE> bits(dib.bits.begin() + 16, dib.bits.end()); // the top row alone
    BITMAPINFOHEADER one = dib.bih;
    one.biHeight = 1;
    const auto* bmiOne = reinterpret_cast<const BITMAPINFO*>(&one);
    struct Case
    {
        int x, y, w, h, sx, sy, sw, sh;
        bool bWholeDib;
    } cases[] = {
        {1, 1, 8, 4, 0, 0, 4, 2, true},  {1, 1, 7, 3, 0, 0, 4, 2, true},  {12, 1, -8, 4, 0, 0, 4, 2, true},
        {1, 8, 8, -4, 0, 0, 4, 2, true}, {1, 1, 8, 4, 3, 0, -3, 2, true}, {14, 9, -6, -5, 1, 0, 3, 2, true},
        {2, 2, 3, 3, 0, 0, 4, 1, false}, {5, 5, 2, 2, 0, 0, 4, 1, false},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y << " " << k.w << "x" << k.h << " from " << k.sx << ","
                                        << k.sy << " " << k.sw << "x" << k.sh
                                        << (k.bWholeDib ? "" : " of the top row alone"));
        auto draw = [&](CDC& dc) {
            dc.StretchDIBits(k.x, k.y, k.w, k.h, k.sx, k.sy, k.sw, k.sh, k.bWholeDib ? dib.bits.data() : bits.data(),
                             k.bWholeDib ? bmi : bmiOne, DIB_RGB_COLORS, SRCCOPY);
        };
        RasterFixture direct(16, 12);
        draw(direct.dc);
        CMetaFileDC mf;
        ASSERT_TRUE(mf.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
        mf.FillSolidRect(0, 0, 16, 12, RGB(255, 255, 255));
        draw(mf);
        HENHMETAFILE h = mf.CloseEnhanced();
        RasterFixture played(16, 12);
        PlayInto(played, h, 16, 12);
        DeleteEnhMetaFile(h);
        for (int y = 0; y < 12; ++y)
            EXPECT_EQ(Row(played, y, 16), Row(direct, y, 16)) << "row " << y;
    }
}

TEST(EmfPlayerLimits, DestinationFarLargerThanTheDeviceDrawsWhatShows)
{
    // 1.8e9 pixels wide, each source column 4.5e8 of them: green up to
    // x = 10, blue from there. Mirrored, the other way round.
    struct Case
    {
        Blt blt;
        const char* row;
    } cases[] = {
        {{Emr::STRETCHDIBITS, -899999990, 0, 1800000000, 2, 0, 1, 4, 1}, "ggggggggggbbbbbbbbbb"},
        {{Emr::STRETCHDIBITS, 900000009, 0, -1800000000, 2, 0, 1, 4, 1}, "bbbbbbbbbbgggggggggg"},
        {{Emr::STRETCHBLT, -899999990, 0, 1800000000, 2, 0, 0, 4, 1}, "ggggggggggbbbbbbbbbb"},
        // Tall as well: rows 0 and 1 of the destination take the top row.
        {{Emr::STRETCHDIBITS, -899999990, 0, 1800000000, 1000000000, 0, 0, 4, 2}, "ggggggggggbbbbbbbbbb"},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << k.blt);
        EXPECT_EQ(PlayedRows(k.blt), (std::vector<std::string>{k.row, k.row}));
    }
}

TEST(EmfPlayerLimits, BlitWithoutABitmapDrawsOnlyWhatNeedsNone)
{
    for (DWORD rop : {PATCOPY, SRCCOPY, SRCINVERT, BLACKNESS})
    {
        SCOPED_TRACE(testing::Message() << "rop " << std::hex << rop);
        CEmfWriter w;
        Add(w, Emr::CREATEBRUSHINDIRECT, {static_cast<LONG>(w.NewHandle()), BS_SOLID, 0x0000FF, 0});
        Add(w, Emr::SELECTOBJECT, {1});
        EMRBITBLT b{};
        b.xDest = 2;
        b.cxDest = 4;
        b.cyDest = 2;
        b.dwRop = rop;
        CEmfRecord r(Emr::BITBLT);
        r.PutBytes(reinterpret_cast<const BYTE*>(&b) + sizeof(EMR), sizeof(b) - sizeof(EMR));
        w.Add(r);
        HENHMETAFILE h = Finish(w, W, H);
        RasterFixture f(W, H);
        PlayInto(f, h);
        const char* want = rop == PATCOPY     ? "..rrrr.............."
                           : rop == BLACKNESS ? "..kkkk.............."
                                              : "....................";
        EXPECT_EQ(Row(f, 0), want);
        DeleteEnhMetaFile(h);
    }
}

TEST(EmfPlayerLimits, RunLengthBitsClaimingAHugeBitmapDrawNothing)
{
    for (LONG side : {4, 16384})
    {
        SCOPED_TRACE(testing::Message() << "side " << side);
        CEmfWriter w;
        AddBlt(w, Blt{Emr::STRETCHDIBITS, 0, 0, W, H, 0, 0, side, side}, BlitDib(BI_RLE8, side, side));
        HENHMETAFILE h = Finish(w, W, H);
        RasterFixture f(W, H);
        PlayInto(f, h);
        // Pixels the runs leave out take the table's first colour, black.
        EXPECT_EQ(Row(f, 0), std::string(W, side == 4 ? 'k' : '.'));
        DeleteEnhMetaFile(h);
    }
}

TEST(EmfPlayerLimits, WindowsMetafileFuzzFindsPlay)
{
    // Windows metafiles whose bitmap records ask for sources of gigabytes.
    for (const char* name : {"oom-1", "oom-2", "oom-3"})
    {
        SCOPED_TRACE(name);
        QFile file(QString(TIVANE_FIXTURES) + "/../../fuzz/corpus/WmfFuzz/" + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray b = file.readAll();
        HENHMETAFILE h =
            PlaceableWmfToEnhMetaFile(reinterpret_cast<const BYTE*>(b.constData()), static_cast<size_t>(b.size()));
        ASSERT_NE(h, nullptr);
        RasterFixture f(64, 64);
        PlayInto(f, h, 64, 64);
        DeleteEnhMetaFile(h);
    }
}

// Headers whose bounds span more than an int (from INT_MIN to 30): the
// scale to the target is worked out without overflowing.
TEST(EmfPlayerLimits, HeaderExtentsBeyondTheIntRangePlay)
{
    QFile file(QString(TIVANE_FIXTURES) + "/../../fuzz/corpus/EmfFuzz/bounds-spanning-more-than-an-int.emf");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray b = file.readAll();
    HENHMETAFILE h = SetEnhMetaFileBits(static_cast<UINT>(b.size()), reinterpret_cast<const BYTE*>(b.constData()));
    ASSERT_NE(h, nullptr);
    RasterFixture f(64, 64);
    PlayInto(f, h, 64, 64);
    DeleteEnhMetaFile(h);
}

// The enhanced-metafile fuzzer's slow seeds: ellipses, arcs and curves with
// pens a hundred million to a billion pixels wide. Played as the fuzzer plays
// them, plainly and turned, onto 64 x 64 pixels, they cost what those pixels
// need; the tall ellipse alone once cost over a million points of outline.
TEST(EmfPlayerLimits, EnhancedMetafileFuzzSlowSeedsCostWhatCanBeSeen)
{
    for (const char* name : {"timeout-1", "timeout-2"})
    {
        SCOPED_TRACE(name);
        QFile file(QString(TIVANE_FIXTURES) + "/../../fuzz/corpus/EmfFuzz/" + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray b = file.readAll();
        HENHMETAFILE h = SetEnhMetaFileBits(static_cast<UINT>(b.size()), reinterpret_cast<const BYTE*>(b.constData()));
        ASSERT_NE(h, nullptr);
        RasterFixture f(64, 64);
        RECT rc{0, 0, 64, 64};
        XFORM turn{0, 1, -1, 0, 64, 0};
        std::uint64_t before = Rasterizer::WorkDone();
        PlayEnhMetaFile(&f.dc, h, &rc);
        PlayEnhMetaFileTransformed(&f.dc, h, &rc, &turn);
        EXPECT_LT(Rasterizer::WorkDone() - before, 20000u);
        DeleteEnhMetaFile(h);
    }
}

// Widening a path of sharp turns with a pen far wider than the page: each
// turn gets a round join the size of the pen, hundreds of points when
// flattened. Those far off the page are left as chords; the fill still
// covers the page.
TEST(EmfPlayerLimits, WideningWithAPenFarWiderThanThePageCostsWhatCanBeSeen)
{
    CEmfWriter w;
    auto pen = static_cast<LONG>(w.NewHandle()), brush = static_cast<LONG>(w.NewHandle());
    Add(w, Emr::EXTCREATEPEN,
        {pen, 0, 0, 0, 0, static_cast<LONG>(PS_GEOMETRIC | PS_SOLID), 100000000, BS_SOLID, 0x0000FF, 0, 0});
    Add(w, Emr::CREATEBRUSHINDIRECT, {brush, BS_SOLID, 0x0000FF, 0});
    Add(w, Emr::SELECTOBJECT, {pen});
    Add(w, Emr::SELECTOBJECT, {brush});
    Add(w, Emr::BEGINPATH);
    Add(w, Emr::MOVETOEX, {0, 32});
    // Forty 16-bit points thirty thousand pixels left and right of the page.
    CEmfRecord zigzag(Emr::POLYLINETO16);
    for (LONG v : {0, 0, 0, 0, 40})
        zigzag.Put(v);
    for (int i = 0; i < 40; ++i)
    {
        const short xy[] = {static_cast<short>(i % 2 != 0 ? -30000 : 30000), static_cast<short>(32 + i % 3)};
        zigzag.PutBytes(xy, sizeof(xy));
    }
    w.Add(zigzag);
    Add(w, Emr::ENDPATH);
    Add(w, Emr::WIDENPATH);
    Add(w, Emr::FILLPATH, {0, 0, 0, 0});
    HENHMETAFILE h = Finish(w, 64, 64);
    ASSERT_NE(h, nullptr);
    RasterFixture f(64, 64);
    std::uint64_t before = Rasterizer::WorkDone();
    PlayInto(f, h, 64, 64);
    EXPECT_LT(Rasterizer::WorkDone() - before, 30000u);
    EXPECT_EQ(f.Count(RGB(255, 0, 0), 64, 64), 64 * 64);
    DeleteEnhMetaFile(h);
}

namespace
{

// The picture played into w x h at (3, 2), turned by quarter turns.
QImage PlayTurned(HENHMETAFILE h, int w, int hgt, int quarters)
{
    RasterFixture f(w + 6, hgt + 4);
    RECT play{3, 2, 3 + w, 2 + hgt};
    RECT rc = quarters % 2 != 0 ? RECT{3, 2, 3 + hgt, 2 + w} : play;
    auto l = static_cast<float>(play.left), t = static_cast<float>(play.top), r = static_cast<float>(play.right),
         b = static_cast<float>(play.bottom);
    XFORM turns[] = {
        {1, 0, 0, 1, 0, 0}, {0, 1, -1, 0, r + t, t - l}, {-1, 0, 0, -1, r + l, b + t}, {0, -1, 1, 0, l - t, l + b}};
    PlayEnhMetaFileTransformed(&f.dc, h, &rc, &turns[quarters]);
    return f.Pixels().copy(3, 2, w, hgt);
}

int TurnedPixelsThatDiffer(HENHMETAFILE h, int w, int hgt, int quarters)
{
    QTransform rot;
    rot.rotate(90 * quarters);
    QImage want = PlayTurned(h, w, hgt, 0).transformed(rot);
    QImage got = PlayTurned(h, want.width(), want.height(), quarters);
    return DifferingPixels(got, want);
}

} // namespace

TEST(EmfPlayerLimits, WholePixelTurnsMoveThePixelsOfPaths)
{
    // Paths are kept unturned: strokes turn as pixels, fills as areas.
    auto path = [](const std::function<void(CEmfWriter&)>& figure, DWORD op) {
        CEmfWriter w;
        Add(w, Emr::CREATEBRUSHINDIRECT, {static_cast<LONG>(w.NewHandle()), BS_SOLID, 0x0000FF, 0});
        Add(w, Emr::SELECTOBJECT, {1});
        Add(w, Emr::BEGINPATH);
        figure(w);
        Add(w, Emr::ENDPATH);
        Add(w, op, {0, 0, 0, 0});
        Add(w, Emr::SETPIXELV, {0, 0, 0xFF0000}); // corners, so that the bounds span the frame
        Add(w, Emr::SETPIXELV, {11, 7, 0x00FF00});
        return Finish(w, 12, 8);
    };
    struct Figure
    {
        const char* name;
        std::function<void(CEmfWriter&)> add;
        bool bFill; // curves fill with slanted edges, which the fill rule splits one way
    } figures[] = {
        {"lines",
         [](CEmfWriter& w) {
             Add(w, Emr::MOVETOEX, {1, 1});
             Add(w, Emr::LINETO, {8, 1});
             Add(w, Emr::LINETO, {8, 6});
             Add(w, Emr::LINETO, {1, 6});
             Add(w, Emr::CLOSEFIGURE);
         },
         true},
        {"rectangle",
         [](CEmfWriter& w) {
             Add(w, Emr::RECTANGLE, {1, 1, 9, 7});
         },
         true},
        {"rounded",
         [](CEmfWriter& w) {
             Add(w, Emr::ROUNDRECT, {1, 1, 10, 7, 4, 3});
         },
         false},
        {"ellipse",
         [](CEmfWriter& w) {
             Add(w, Emr::ELLIPSE, {1, 1, 10, 7});
         },
         false},
    };
    for (const Figure& figure : figures)
        for (DWORD op : {Emr::STROKEPATH, Emr::FILLPATH, Emr::STROKEANDFILLPATH})
        {
            if (op != Emr::STROKEPATH && !figure.bFill)
                continue;
            SCOPED_TRACE(testing::Message() << figure.name << ", record " << op);
            HENHMETAFILE h = path(figure.add, op);
            ASSERT_NE(h, nullptr);
            for (int quarters = 1; quarters < 4; ++quarters)
                // At 1.5 and 13/12 units a pixel edges fall on half units.
                for (SIZE size : {SIZE{12, 8}, SIZE{18, 12}, SIZE{13, 9}})
                    EXPECT_EQ(TurnedPixelsThatDiffer(h, size.cx, size.cy, quarters), 0)
                        << quarters << " quarter turns, " << size.cx << " x " << size.cy;
            DeleteEnhMetaFile(h);
        }
}

} // namespace emf_player_limits_test
