#include "tests/support/GdiTestSupport.h"

#include "framework/gdi/Dib.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// This file's own names, apart from those of the files built with it.
namespace dib_test
{

namespace
{
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);

// A packed DIB: header, colour table, bits.
struct PackedDib
{
    std::vector<BYTE> bytes;
    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(bytes.data()); }
    BYTE* Bits(int tableEntries) { return bytes.data() + 40 + 4 * tableEntries; }
};

PackedDib MakeDib(int w, int h, int bits, int tableEntries)
{
    PackedDib d;
    d.bytes.assign(40 + 4 * static_cast<size_t>(tableEntries) + static_cast<size_t>(Dib::Stride(w, bits) * std::abs(h)),
                   0);
    Dib::FillHeader(d.Info()->bmiHeader, w, h, bits);
    return d;
}
} // namespace

TEST(DibTest, RoundTripsThroughEveryBitCount)
{
    RasterFixture f(5, 3);
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (int x = 0; x < 5; ++x)
        f.dc.SetPixel(x, 1, colours[x]);
    for (int bits : {4, 8, 16, 24, 32})
    {
        for (int dir : {1, -1})
        {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << (dir > 0 ? "bottom-up" : "top-down"));
            std::vector<BYTE> buf(40 + 256 * 4 + 3 * 20);
            auto* bmi = reinterpret_cast<BITMAPINFO*>(buf.data());
            Dib::FillHeader(bmi->bmiHeader, 5, 3 * dir, bits);
            BYTE* pixels = buf.data() + 40 + 4 * Dib::GetPaletteSize(bits);
            ASSERT_EQ(GetDIBits(&f.dc, f.bmp.m_hObject, 0, 3, pixels, bmi, DIB_RGB_COLORS), 3);
            RasterFixture g(5, 3, RGB(9, 9, 9));
            EXPECT_EQ(g.dc.StretchDIBits(0, 0, 5, 3, 0, 0, 5, 3, pixels, bmi, DIB_RGB_COLORS, SRCCOPY), 3);
            for (int x = 0; x < 5; ++x)
            {
                EXPECT_EQ(g.At(x, 1), colours[x]) << "x " << x;
                EXPECT_EQ(g.At(x, 0), kWhite) << "x " << x;
            }
        }
    }
}

TEST(DibTest, MonochromeBitmapsGiveWhiteOnesAndBlackZeros)
{
    CBitmap mask;
    BYTE rows[] = {0xA0, 0, 0x40, 0};
    mask.CreateBitmap(3, 2, 1, 1, rows);
    std::vector<BYTE> buf(40 + 8 + 8);
    auto* bmi = reinterpret_cast<BITMAPINFO*>(buf.data());
    Dib::FillHeader(bmi->bmiHeader, 3, 2, 1);
    BYTE* bits = buf.data() + 48;
    ASSERT_EQ(GetDIBits(nullptr, mask.m_hObject, 0, 2, bits, bmi, DIB_RGB_COLORS), 2);
    EXPECT_EQ(bmi->bmiColors[0].rgbRed, 0);
    EXPECT_EQ(reinterpret_cast<RGBQUAD*>(bmi->bmiColors)[1].rgbRed, 255);
    EXPECT_EQ(bits[0], 0x40); // bottom row first
    EXPECT_EQ(bits[4], 0xA0);

    // The header alone: the bitmap's own format.
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    ASSERT_NE(GetDIBits(nullptr, mask.m_hObject, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(&h), 0), 0);
    EXPECT_EQ(h.biBitCount, 1);
    EXPECT_EQ(h.biWidth, 3);
    EXPECT_EQ(h.biSizeImage, 8u);
}

TEST(DibTest, CoreHeaderAndPaletteDibsDecode)
{
    // 2 x 2, 1 bit, core header with a 3-byte colour table (red, blue).
    std::vector<BYTE> dib(12 + 6 + 8, 0);
    BITMAPCOREHEADER core{12, 2, 2, 1, 1};
    std::memcpy(dib.data(), &core, 12);
    BYTE table[6] = {0, 0, 255, 255, 0, 0};
    std::memcpy(dib.data() + 12, table, 6);
    dib[18] = 0x40; // bottom row: 0 1
    dib[22] = 0x80; // top row: 1 0
    QImage img;
    ASSERT_TRUE(Dib::PackedToImage(dib.data(), dib.size(), img));
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(img.pixel(1, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(img.pixel(1, 1) & 0xFFFFFF, 0x0000FFu);
}

TEST(DibTest, HostileHeadersAreRefused)
{
    PackedDib d = MakeDib(4, 4, 8, 256);
    QImage img;
    EXPECT_TRUE(Dib::PackedToImage(d.bytes.data(), d.bytes.size(), img));
    EXPECT_FALSE(Dib::PackedToImage(d.bytes.data(), d.bytes.size() - 1, img)); // bits cut short
    d.Info()->bmiHeader.biBitCount = 7;
    EXPECT_FALSE(Dib::PackedToImage(d.bytes.data(), d.bytes.size(), img));
    d.Info()->bmiHeader.biBitCount = 8;
    d.Info()->bmiHeader.biWidth = 0x40000000;
    EXPECT_FALSE(Dib::PackedToImage(d.bytes.data(), d.bytes.size(), img));
    d.Info()->bmiHeader.biWidth = 4;
    d.Info()->bmiHeader.biClrUsed = 0x7FFFFFFF;
    EXPECT_FALSE(Dib::PackedToImage(d.bytes.data(), d.bytes.size(), img));
    d.Info()->bmiHeader.biClrUsed = 0;
    d.Info()->bmiHeader.biSize = 39;
    EXPECT_FALSE(Dib::PackedToImage(d.bytes.data(), d.bytes.size(), img));
}

TEST(DibTest, RunLengthEncodedRows)
{
    PackedDib d = MakeDib(4, 2, 8, 2);
    d.Info()->bmiHeader.biCompression = BI_RLE8;
    d.Info()->bmiHeader.biClrUsed = 2;
    RGBQUAD* t = d.Info()->bmiColors;
    t[0] = RGBQUAD{0, 0, 0, 0};
    reinterpret_cast<RGBQUAD*>(t)[1] = RGBQUAD{255, 255, 255, 0};
    BYTE rle[] = {4, 1, 0, 0, 0, 3, 0, 1, 0, 0, 0, 0, 1};
    d.bytes.resize(40 + 8);
    d.bytes.insert(d.bytes.end(), std::begin(rle), std::end(rle));
    d.Info()->bmiHeader.biSizeImage = sizeof(rle);
    QImage img;
    ASSERT_TRUE(Dib::PackedToImage(d.bytes.data(), d.bytes.size(), img));
    EXPECT_EQ(img.pixel(0, 1) & 0xFFFFFF, 0xFFFFFFu); // bottom row all ones
    EXPECT_EQ(img.pixel(3, 1) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(1, 0) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(DibTest, HeadersOfMorePixelsThanTheCapAreRefused)
{
    // At one bit per pixel the rows of all of these take few bytes; the
    // decoded picture takes four bytes a pixel.
    const int side = 16384;
    const struct
    {
        const char* name;
        int w, h, bits;
        bool ok;
    } cases[] = {
        {"exactly the cap", side, static_cast<int>(Dib::kMaxPixels / side), 1, true},
        {"one row over the cap", side, static_cast<int>(Dib::kMaxPixels / side) + 1, 1, false},
        {"20000 square at 1 bit", 20000, 20000, 1, false},
        {"16000 square at 8 bits", 16000, 16000, 8, false},
        {"65535 x 1 at 32 bits", 65535, 1, 32, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        BITMAPINFOHEADER h{};
        Dib::FillHeader(h, c.w, c.h, c.bits);
        Dib::Info info;
        EXPECT_EQ(Dib::ReadInfo(&h, SIZE_MAX, info), c.ok);
    }
}

TEST(DibTest, RunLengthCodesMustBeEnoughForTheirPicture)
{
    const int freeRows = static_cast<int>(Dib::kRunLengthFreePixels / 2048);
    const size_t need8000 =
        static_cast<size_t>((8000ll * 8000 + Dib::kRunLengthPixelsPerByte - 1) / Dib::kRunLengthPixelsPerByte);
    const struct
    {
        const char* name;
        int w, h;
        DWORD compression;
        size_t sizeImage; // biSizeImage, 0 when not set
        size_t present;
        bool ok;
    } cases[] = {
        {"as many pixels as any codes may have", 2048, freeRows, BI_RLE8, 0, 2, true},
        {"one row more", 2048, freeRows + 1, BI_RLE8, 0, 2, false},
        {"enough codes", 8000, 8000, BI_RLE8, 0, need8000, true},
        {"a byte short", 8000, 8000, BI_RLE8, 0, need8000 - 1, false},
        {"4 bits a pixel, a byte short", 8000, 8000, BI_RLE4, 0, need8000 - 1, false},
        {"biSizeImage smaller than the bytes present", 8000, 8000, BI_RLE8, 2, need8000, false},
        {"biSizeImage larger than the bytes present", 8000, 8000, BI_RLE8, 0xFFFFFFFF, 2, false},
        {"bytes unknown", 8000, 8000, BI_RLE8, 0, SIZE_MAX, true},
        {"not run-length coded", 8000, 8000, BI_RGB, 0, 2, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Dib::Info info;
        info.width = c.w;
        info.height = c.h;
        info.bitCount = c.compression == BI_RLE4 ? 4 : 8;
        info.compression = c.compression;
        info.imageBytes = c.sizeImage;
        EXPECT_EQ(Dib::RunLengthFits(info, c.present), c.ok);
    }
}

TEST(DibTest, RunLengthPicturesFarLargerThanTheirCodesAreRefused)
{
    // One colour and run-length codes: the reported picture is 16000 x 16000
    // drawn by the two bytes of end of bitmap.
    const BYTE endOfBitmap[] = {0, 1};
    // Every pixel painted by runs, as writers code: about 100 pixels a byte.
    std::vector<BYTE> paintedRows;
    for (int row = 0; row < 2100; ++row)
    {
        for (int run = 0; run < 10; ++run)
            paintedRows.insert(paintedRows.end(), {210, 0});
        paintedRows.insert(paintedRows.end(), {0, 0});
    }
    const struct
    {
        const char* name;
        int w, h;
        std::vector<BYTE> codes;
        bool ok;
    } cases[] = {
        {"16000 square from 2 bytes", 16000, 16000, {std::begin(endOfBitmap), std::end(endOfBitmap)}, false},
        {"8000 square from 2 bytes", 8000, 8000, {std::begin(endOfBitmap), std::end(endOfBitmap)}, false},
        {"2000 square from 2 bytes", 2000, 2000, {std::begin(endOfBitmap), std::end(endOfBitmap)}, true},
        {"2100 square painted row by row", 2100, 2100, paintedRows, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> dib(40 + 4, 0);
        auto* h = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
        Dib::FillHeader(*h, c.w, c.h, 8);
        h->biCompression = BI_RLE8;
        h->biClrUsed = 1;
        h->biSizeImage = static_cast<DWORD>(c.codes.size());
        dib.insert(dib.end(), c.codes.begin(), c.codes.end());

        QImage img;
        EXPECT_EQ(Dib::PackedToImage(dib.data(), dib.size(), img), c.ok);
        EXPECT_EQ(img.isNull(), !c.ok);
        // A caller that vouches for the bytes is held to biSizeImage.
        RasterFixture f(2, 2, RGB(9, 9, 9));
        const int lines = f.dc.StretchDIBits(0, 0, 2, 2, 0, 0, c.w, c.h, dib.data() + 44,
                                             reinterpret_cast<BITMAPINFO*>(dib.data()), DIB_RGB_COLORS, SRCCOPY);
        EXPECT_EQ(lines, c.ok ? c.h : 0);
        EXPECT_EQ(f.At(0, 0), c.ok ? kBlack : RGB(9, 9, 9));
    }
}

TEST(DibTest, BottomUpSourceRectanglesCountFromTheBottom)
{
    // 1 x 4 DIB, rows from the bottom: black, white, white, white.
    PackedDib d = MakeDib(1, 4, 24, 0);
    BYTE* bits = d.Bits(0);
    for (int r = 1; r < 4; ++r)
        std::memset(bits + 4 * r, 0xFF, 3);
    RasterFixture f(1, 2, RGB(9, 9, 9));
    // Source rows 0..1 from the bottom are the two lowest rows.
    f.dc.StretchDIBits(0, 0, 1, 2, 0, 0, 1, 2, bits, d.Info(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(f.At(0, 0), kWhite);
    EXPECT_EQ(f.At(0, 1), kBlack);
    RasterFixture g(1, 2, RGB(9, 9, 9));
    g.dc.SetDIBitsToDevice(0, 0, 1, 2, 0, 0, 0, 4, bits, d.Info(), DIB_RGB_COLORS);
    EXPECT_EQ(g.At(0, 1), kBlack);
    // Mirrored: the DIB drawn upside down.
    RasterFixture m(1, 4, RGB(9, 9, 9));
    m.dc.StretchDIBits(0, 3, 1, -4, 0, 0, 1, 4, bits, d.Info(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(m.At(0, 0), kBlack);
}

TEST(DibTest, SetDIBitsAndCreateDIBitmap)
{
    PackedDib d = MakeDib(2, 1, 32, 0);
    BYTE px[] = {0, 0, 255, 0, 255, 0, 0, 0};
    std::memcpy(d.Bits(0), px, 8);
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP h = CreateDIBitmap(&screen, &d.Info()->bmiHeader, CBM_INIT, d.Bits(0), d.Info(), DIB_RGB_COLORS);
    ASSERT_NE(h, nullptr);
    CBitmap bmp;
    bmp.Attach(h);
    QImage img = bmp.ToImage();
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(img.pixel(1, 0) & 0xFFFFFF, 0x0000FFu);
    BITMAP bm;
    bmp.GetBitmap(&bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
}

namespace
{
// Every pixel its own colour, so that a pixel taken from the wrong place shows.
BYTE NoiseByte(int x, int y, int k)
{
    return static_cast<BYTE>((static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(y) * 40503u) >> (8 * k));
}

PackedDib NoiseDib(int w, int h, int bits)
{
    const int entries = bits <= 8 ? 1 << bits : 0;
    PackedDib d = MakeDib(w, h, bits, entries);
    for (int i = 0; i < entries; ++i)
    {
        const RGBQUAD q{NoiseByte(i, 1, 0), NoiseByte(i, 2, 1), NoiseByte(i, 3, 2), 0};
        std::memcpy(d.bytes.data() + 40 + 4 * static_cast<size_t>(i), &q, 4);
    }
    const int stride = Dib::Stride(w, bits);
    for (int y = 0; y < std::abs(h); ++y)
        for (int b = 0; b < stride; ++b)
            d.Bits(entries)[static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(b)] =
                NoiseByte(b, y, 0);
    return d;
}
} // namespace

TEST(DibTest, StretchedDibsLandAsTheWholePictureStretched)
{
    // The whole picture decoded and stretched from a bitmap is the reference:
    // StretchDIBits takes only the pixels that land, and must take the same.
    struct Picture
    {
        const char* name;
        int w, h, bits;
    };
    const Picture pictures[] = {
        {"24 bits bottom up", 37, 29, 24}, {"8 bits top down", 37, -29, 8}, {"4 bits", 37, 29, 4}, {"1 bit", 37, 29, 1},
        {"16 bits", 37, 29, 16},           {"32 bits", 37, 29, 32},
    };
    struct Copy
    {
        const char* name;
        int x, y, w, h;     // target
        int sx, sy, sw, sh; // source, rows counted as StretchDIBits counts them
        RECT clip;          // empty: none
        int mode;
    };
    const Copy copies[] = {
        {"same size", 2, 3, 37, 29, 0, 0, 37, 29, {}, COLORONCOLOR},
        {"shrunk", 2, 3, 13, 11, 0, 0, 37, 29, {}, COLORONCOLOR},
        {"enlarged", 0, 0, 70, 60, 0, 0, 37, 29, {}, COLORONCOLOR},
        {"part of it", 1, 1, 20, 15, 5, 4, 20, 17, {}, COLORONCOLOR},
        {"mirrored", 40, 3, -25, 20, 0, 0, 37, 29, {}, COLORONCOLOR},
        {"upside down", 2, 50, 30, -40, 0, 0, 37, 29, {}, COLORONCOLOR},
        {"clipped", 0, 0, 70, 60, 0, 0, 37, 29, {10, 12, 30, 25}, COLORONCOLOR},
        {"half off the surface", 50, -10, 40, 40, 0, 0, 37, 29, {}, HALFTONE},
        {"shrunk mixing pixels", 2, 3, 13, 11, 0, 0, 37, 29, {}, BLACKONWHITE},
    };
    for (const Picture& p : pictures)
    {
        SCOPED_TRACE(p.name);
        PackedDib d = NoiseDib(p.w, p.h, p.bits);
        const int entries = p.bits <= 8 ? 1 << p.bits : 0;
        QImage whole;
        ASSERT_TRUE(Dib::ToImage(d.Info(), d.Bits(entries), SIZE_MAX, whole));
        for (const Copy& c : copies)
        {
            SCOPED_TRACE(c.name);
            RasterFixture want(72, 64, RGB(9, 9, 9)), got(72, 64, RGB(9, 9, 9));
            CBitmap picture;
            ASSERT_TRUE(picture.CreateFromImage(whole));
            CDC mem;
            mem.CreateCompatibleDC(&want.dc);
            CBitmap* pOld = mem.SelectObject(&picture);
            for (CDC* pDC : {&want.dc, &got.dc})
            {
                pDC->SetStretchBltMode(c.mode);
                if (c.clip.right > c.clip.left)
                    pDC->IntersectClipRect(&c.clip);
            }
            // Bitmap rows count from the top; a bottom-up DIB's from its bottom.
            const int top = p.h < 0 ? c.sy : std::abs(p.h) - c.sy - c.sh;
            want.dc.StretchBlt(c.x, c.y, c.w, c.h, &mem, c.sx, top, c.sw, c.sh, SRCCOPY);
            mem.SelectObject(pOld);
            EXPECT_EQ(got.dc.StretchDIBits(c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh, d.Bits(entries), d.Info(),
                                           DIB_RGB_COLORS, SRCCOPY),
                      std::abs(p.h));
            bool same = true;
            for (int y = 0; y < 64 && same; ++y)
                for (int x = 0; x < 72 && same; ++x)
                    same = want.At(x, y) == got.At(x, y);
            EXPECT_TRUE(same);
        }
    }
}

TEST(DibTest, LargeDibDrawnSmallDecodesOnlyThePixelsThatLand)
{
    // 11585 x 11585 in run-length codes, 94 bytes a row, in bands of 1000
    // rows of four colours: 537 MB as a whole 32-bit image.
    constexpr int kSide = 11585;
    const COLORREF band[4] = {RGB(200, 30, 30), RGB(30, 200, 30), RGB(30, 30, 200), RGB(200, 200, 30)};
    std::vector<BYTE> dib(40 + 16, 0);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    Dib::FillHeader(*h, kSide, kSide, 8);
    h->biCompression = BI_RLE8;
    h->biClrUsed = 4;
    for (int i = 0; i < 4; ++i)
    {
        const RGBQUAD q{GetBValue(band[i]), GetGValue(band[i]), GetRValue(band[i]), 0};
        std::memcpy(dib.data() + 40 + 4 * i, &q, 4);
    }
    for (int row = 0; row < kSide; ++row) // from the bottom
    {
        const BYTE value = static_cast<BYTE>((row / 1000) % 4);
        for (int run = 0; run < 45; ++run)
            dib.insert(dib.end(), {255, value});
        dib.insert(dib.end(), {110, value, 0, 0});
    }
    h = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    h->biSizeImage = static_cast<DWORD>(dib.size() - 56);
    // In a child, whose peak resident memory is the drawing's own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        RasterFixture f(100, 100, RGB(9, 9, 9));
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        f.dc.SetStretchBltMode(COLORONCOLOR);
        const int lines = f.dc.StretchDIBits(0, 0, 100, 100, 0, 0, kSide, kSide, dib.data() + 56,
                                             reinterpret_cast<BITMAPINFO*>(dib.data()), DIB_RGB_COLORS, SRCCOPY);
        getrusage(RUSAGE_SELF, &after);
        if (lines != kSide)
            _exit(2);
        for (int y = 0; y < 100; ++y)
        {
            const int stored = kSide - 1 - static_cast<int>((2LL * y + 1) * kSide / 200);
            if (f.At(37, y) != band[(stored / 1000) % 4])
                _exit(3);
        }
        _exit(after.ru_maxrss - before.ru_maxrss > 64 * 1024 ? 4 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: refused; 3: wrong pixels; 4: more than 64 MB were touched";
}

} // namespace dib_test
