/*
 * Draws small pictures through DrawDIB onto a canvas of one known background colour and compares
 * the result pixel by pixel with a formula or with DecodeBmpImage. Pixels beside the target
 * rectangle are checked in several tests, so drawing outside it shows up. DrawDIB returns the
 * picture's own size, not the size drawn, and (0, 0) when it refuses the input.
 */
#include "foundation/image/DrawDib.h"

#include "foundation/device/DisplayColor.h"
#include "foundation/image/BmpReader.h"

#include "tests/support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace draw_dib_test
{

namespace
{

// Untouched compares colours only, so a pixel drawn in exactly this colour would count as not
// drawn.
constexpr COLORREF kBackground = RGB(0x10, 0x20, 0x30);

struct Canvas : ImageCanvas
{
    Canvas() : ImageCanvas(20, 12, kBackground) {}
    bool Untouched(int x, int y) const { return At(x, y) == kBackground; }
};

const std::vector<BYTE>& Bmp24()
{
    // Read once and shared by the tests. Two calls return the same vector, so begin() and end()
    // may come from separate calls.
    static const std::vector<BYTE> bytes = ReadImageFixture("bmp24.bmp");
    return bytes;
}

std::vector<BYTE> ReadBmpSeed(const std::string& name)
{
    std::ifstream in(std::string(TIVANE_SOURCE_DIR) + "/fuzz/corpus/BmpFuzz/" + name, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CSize Draw(Canvas& c, const RECT& rc, const std::vector<BYTE>& bytes, DWORD flags = 0, const RECT* pCrop = nullptr,
           int zoom = 100)
{
    return DrawDIB(&c.dc, rc, pCrop, bytes.data(), bytes.size(), flags, zoom, SRCCOPY);
}

} // namespace

TEST(DrawDibTest, DrawsAndStretches)
{
    Canvas c;
    // Right and bottom are exclusive: 7 - 2 = 5 columns and 5 - 2 = 3 rows, so nothing is scaled.
    EXPECT_EQ(Draw(c, RECT{2, 2, 7, 5}, Bmp24()), CSize(5, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(c.At(2 + x, 2 + y), TrueColour(x, y)) << y << "," << x;
    EXPECT_TRUE(c.Untouched(1, 2));
    EXPECT_TRUE(c.Untouched(7, 2));
    EXPECT_TRUE(c.Untouched(2, 5));

    Canvas d;
    // Twice the size shows that pixels are repeated, not blended: columns 2 and 3 both take source
    // column 1.
    Draw(d, RECT{0, 0, 10, 6}, Bmp24());
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(d.At(x, y), TrueColour(x / 2, y / 2)) << y << "," << x;
}

TEST(DrawDibTest, MirrorAndUpsideDownStayInTheRectangle)
{
    struct Case
    {
        DWORD flags;
        bool mirror, flip;
    } cases[] = {{DrawDibMirror, true, false},
                 {DrawDibUpsideDown, false, true},
                 {DrawDibMirror | DrawDibUpsideDown, true, true}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << (k.mirror ? "mirrored " : "") << (k.flip ? "upside down" : ""));
        Canvas c;
        Draw(c, RECT{3, 4, 8, 7}, Bmp24(), k.flags);
        // Mirrored, the first target column shows source column 4; upside down, the first row
        // shows source row 2. The rectangle itself stays put.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(c.At(3 + x, 4 + y), TrueColour(k.mirror ? 4 - x : x, k.flip ? 2 - y : y)) << x << "," << y;
        EXPECT_TRUE(c.Untouched(2, 4));
        EXPECT_TRUE(c.Untouched(8, 4));
        EXPECT_TRUE(c.Untouched(3, 3));
        EXPECT_TRUE(c.Untouched(3, 7));
    }
}

TEST(DrawDibTest, CropMargins)
{
    // Cut one column left, one right and the top row: 3 x 2 of the picture.
    Canvas c;
    // Left, top, right, bottom in source pixels: 5 - 1 - 1 = 3 columns and 3 - 1 = 2 rows, the
    // size of the target, so nothing is scaled.
    RECT crop{1, 1, 1, 0};
    EXPECT_EQ(Draw(c, RECT{0, 0, 3, 2}, Bmp24(), 0, &crop), CSize(5, 3));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(c.At(x, y), TrueColour(x + 1, y + 1)) << x << "," << y;

    // The same on a top-down picture.
    std::vector<BYTE> topDown = ReadImageFixture("bmp8_topdown.bmp");
    QImage whole;
    ASSERT_TRUE(DecodeBmpImage(topDown.data(), topDown.size(), whole));
    Canvas t;
    // A top-down picture stores its top row first, a bottom-up one stores it last, so the same top
    // margin falls at the other end of the bits.
    Draw(t, RECT{0, 0, 3, 2}, topDown, 0, &crop);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(t.At(x, y), PixelAt(whole, x + 1, y + 1)) << x << "," << y;

    // Negative margins move the destination's edges in instead.
    Canvas n;
    RECT shrink{-2, -1, 0, 0};
    // The rectangle shrinks to columns 2 to 6 and rows 1 to 3, which is 5 x 3, so the picture
    // keeps its size.
    Draw(n, RECT{0, 0, 7, 4}, Bmp24(), 0, &shrink);
    EXPECT_TRUE(n.Untouched(1, 1));
    EXPECT_TRUE(n.Untouched(3, 0));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(n.At(2 + x, 1 + y), TrueColour(x, y)) << y << "," << x;

    // Margins larger than the picture are scaled down to it: nothing is left
    // to draw, and nothing outside the picture is read.
    Canvas o;
    RECT over{4, 0, 6, 0};
    // Margins of 4 + 6 = 10 columns on a picture of 5 shrink to 2 and 3 and leave none. The size
    // is still returned, as the picture itself was readable.
    EXPECT_EQ(Draw(o, RECT{0, 0, 5, 3}, Bmp24(), 0, &over), CSize(5, 3));
    EXPECT_TRUE(o.Untouched(0, 0));
    RECT lone{9, 0, 0, 0};
    Draw(o, RECT{0, 0, 5, 3}, Bmp24(), 0, &lone);
    EXPECT_TRUE(o.Untouched(0, 0));
}

TEST(DrawDibTest, TilesRepeatAtTheZoomedSize)
{
    Canvas c;
    // 12 x 7 holds two whole tiles each way and part of a third, 2 columns and 1 row, cut at the
    // rectangle's edge.
    EXPECT_EQ(Draw(c, RECT{0, 0, 12, 7}, Bmp24(), DrawDibTile), CSize(5, 3));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(c.At(x, y), TrueColour(x % 5, y % 3)) << x << "," << y;
    EXPECT_TRUE(c.Untouched(12, 0));
    EXPECT_TRUE(c.Untouched(0, 7));

    // At 200 % every tile is 10 x 6.
    Canvas z;
    Draw(z, RECT{0, 0, 20, 12}, Bmp24(), DrawDibTile, nullptr, 200);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(z.At(x, y), TrueColour((x % 10) / 2, (y % 6) / 2)) << x << "," << y;

    // Mirrored tiles.
    Canvas m;
    Draw(m, RECT{0, 0, 10, 3}, Bmp24(), DrawDibTile | DrawDibMirror);
    // Each tile is mirrored by itself: x = 5 starts the second tile and shows source column 4
    // again.
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(m.At(x, 0), TrueColour(4 - x % 5, 0)) << x;

    // A zoom that makes the tiles vanish draws nothing.
    Canvas e;
    // 5 x 3 at 10 % is less than a pixel in both directions, and steps of 0 would never reach the
    // far edge.
    Draw(e, RECT{0, 0, 12, 7}, Bmp24(), DrawDibTile, nullptr, 10);
    EXPECT_TRUE(e.Untouched(0, 0));
}

TEST(DrawDibTest, GreyModes)
{
    std::vector<BYTE> palette = ReadImageFixture("bmp4.bmp");
    QImage colours;
    ASSERT_TRUE(DecodeBmpImage(palette.data(), palette.size(), colours));
    for (DWORD mode : {1u, 2u, 9u})
    {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        Canvas c;
        EXPECT_EQ(Draw(c, RECT{0, 0, 5, 3}, palette, mode), CSize(5, 3));
        // Only mode 9 passes true to the grey conversion; modes 1 and 2 must give the same picture
        // as each other.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(c.At(x, y), ColorToGrayWithFlags(PixelAt(colours, x, y), mode == 9)) << x << "," << y;
    }
    // Mode 0 keeps the colours.
    Canvas plain;
    Draw(plain, RECT{0, 0, 5, 3}, palette, 0);
    EXPECT_EQ(plain.At(1, 0), PixelAt(colours, 1, 0));

    // A true-colour picture goes through an 8-bit copy: grey all the same.
    Canvas t;
    EXPECT_EQ(Draw(t, RECT{0, 0, 5, 3}, Bmp24(), 2), CSize(5, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
        {
            COLORREF p = t.At(x, y);
            // Only equal channels are asked for, not an exact shade, since the 8-bit copy may
            // shift it.
            EXPECT_EQ(GetRValue(p), GetGValue(p)) << y << "," << x;
            EXPECT_EQ(GetGValue(p), GetBValue(p)) << y << "," << x;
        }
}

TEST(DrawDibTest, CallerBytesStayAsTheyWere)
{
    // A packed DIB with biSizeImage and biClrUsed left 0.
    std::vector<BYTE> file = ReadImageFixture("bmp4.bmp");
    // Dropping the 14-byte file header leaves the packed form.
    std::vector<BYTE> dib(file.begin() + 14, file.end());
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.data(), sizeof(h));
    // Both zeros are allowed in an uncompressed DIB: 4 bits per pixel then mean 16 colours, and
    // the size of the bits follows from the dimensions. Filling the fields in place would show in
    // the comparison below.
    h.biSizeImage = 0;
    h.biClrUsed = 0;
    std::memcpy(dib.data(), &h, sizeof(h));
    const std::vector<BYTE> before = dib;
    Canvas c;
    EXPECT_EQ(Draw(c, RECT{0, 0, 5, 3}, dib, 2), CSize(5, 3));
    EXPECT_EQ(dib, before);
    // Shows that something was drawn; otherwise unchanged bytes would prove little.
    EXPECT_FALSE(c.Untouched(0, 0));
}

TEST(DrawDibTest, UnreadableBytesDrawNothing)
{
    std::vector<BYTE> png = ReadImageFixture("png_rgb8.png");
    // Lacking just the last byte is enough for a refusal; no partial picture is drawn.
    std::vector<BYTE> cut(Bmp24().begin(), Bmp24().end() - 1);
    // 16000 x 16000 pixels from two bytes of run-length codes.
    std::vector<BYTE> hugeRle = ReadBmpSeed("rle8_16000x16000_from_2_bytes.bmp");
    const struct
    {
        const char* name;
        const std::vector<BYTE>* bytes;
    } cases[] = {{"a PNG", &png}, {"a cut BMP", &cut}, {"a huge picture of two bytes of codes", &hugeRle}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.name);
        // A seed that failed to load would also draw nothing, and the case would pass without
        // testing its input.
        ASSERT_FALSE(k.bytes->empty());
        Canvas c;
        EXPECT_EQ(Draw(c, RECT{0, 0, 5, 3}, *k.bytes), CSize(0, 0));
        EXPECT_TRUE(c.Untouched(0, 0));
    }
    // The bytes are good here, so the refusal comes from the null device context alone.
    EXPECT_EQ(DrawDIB(nullptr, RECT{0, 0, 5, 3}, nullptr, Bmp24().data(), Bmp24().size(), 0, 100, SRCCOPY),
              CSize(0, 0));
}

} // namespace draw_dib_test
