/*
 * Feeds PNG bytes to DecodePngBytes and checks the packed DIB that comes back: header, colour
 * table and rows in one block, the bottom row first. The fixtures are 7 x 3 pixels, an odd width
 * that leaves every row with unused bits to pad. Expected colours come from Qt's reader, from
 * formulas over x and y, or from bytes worked out by hand. An empty DIB is the sign of failure, so
 * the tests assert on it before they read a header.
 */
#include "foundation/image/PngReader.h"

#include "tests/support/ImageFixtures.h"
#include "tests/support/ScratchFolder.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

// This file's own names, apart from those of the files built with it.
namespace png_reader_test
{

TEST(PngReaderTest, DepthsAndColourTypesBecomeTheExpectedDibs)
{
    // sameAsQt: Qt's own reader gives the same colours (it keeps alpha and
    // rounds 16-bit samples where ours cuts them).
    struct Case
    {
        const char* name;
        // Depth of the DIB, not of the file: 2-bit sources widen to 4 bits, 16-bit samples shrink
        // to 8, and alpha takes no room.
        int bitCount;
        // Entries in the colour table, the full 2^bitCount even where the file can use fewer; 0 at
        // 24 bits, which has no table.
        int colours;
        bool sameAsQt;
    } cases[] = {
        {"png_palette1.png", 1, 2, true},      {"png_palette2.png", 4, 16, true}, {"png_palette4.png", 4, 16, true},
        {"png_palette8.png", 8, 256, true},    {"png_grey1.png", 1, 2, true},     {"png_grey2.png", 4, 16, true},
        {"png_grey4.png", 4, 16, true},        {"png_grey8.png", 8, 256, true},   {"png_grey16.png", 8, 256, true},
        {"png_greyalpha8.png", 8, 256, false}, {"png_rgb8.png", 24, 0, true},     {"png_rgb16.png", 24, 0, false},
        {"png_rgba8.png", 24, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bytes = ReadImageFixture(c.name);
        CPackedDib dib = DecodePngBytes(bytes.data(), bytes.size());
        ASSERT_FALSE(dib.empty());
        BITMAPINFOHEADER h = HeaderOf(dib);
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, 7);
        EXPECT_EQ(h.biHeight, 3);
        EXPECT_EQ(h.biBitCount, c.bitCount);
        size_t stride = static_cast<size_t>(Dib::Stride(7, c.bitCount));
        // Nothing may follow the last row. At 4 bits a row is 28 bits, stored in 4 bytes, so 40 +
        // 64 + 12 = 116; at 24 bits it is 21 bytes, stored in 24, so 40 + 0 + 72 = 112.
        EXPECT_EQ(dib.size(), 40 + 4 * static_cast<size_t>(c.colours) + 3 * stride);
        QImage ours = DibImage(dib), qt = QtImage(bytes);
        ASSERT_FALSE(qt.isNull());
        if (c.sameAsQt)
        {
            EXPECT_EQ(ours, qt);
        }
    }
}

TEST(PngReaderTest, PixelsOfHandMadeFiles)
{
    std::vector<BYTE> grey2 = ReadImageFixture("png_grey2.png");
    QImage g2 = DibImage(DecodePngBytes(grey2.data(), grey2.size()));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
        {
            // Four grey levels spread over 0 to 255 in steps of 85: at x = 2, y = 1 the sum is 21,
            // 21 % 4 = 1, so the level is 85.
            int level = ((x * 5 + y * 11) % 4) * 85;
            EXPECT_EQ(PixelAt(g2, x, y), RGB(level, level, level)) << x << "," << y;
        }
    std::vector<BYTE> rgba = ReadImageFixture("png_rgba8.png");
    QImage c = DibImage(DecodePngBytes(rgba.data(), rgba.size()));
    // The samples are cut to their high byte: 0x12FF would give 0x12, where rounding gives 0x13.
    std::vector<BYTE> rgb16 = ReadImageFixture("png_rgb16.png");
    QImage c16 = DibImage(DecodePngBytes(rgb16.data(), rgb16.size()));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
        {
            EXPECT_EQ(PixelAt(c, x, y), TrueColour(x, y)) << y << "," << x;   // alpha dropped
            EXPECT_EQ(PixelAt(c16, x, y), TrueColour(x, y)) << y << "," << x; // low bytes dropped
        }
}

TEST(PngReaderTest, TwoBitPixelsWidenToFourBits)
{
    std::vector<BYTE> bytes = ReadImageFixture("png_palette2.png");
    CPackedDib dib = DecodePngBytes(bytes.data(), bytes.size());
    ASSERT_FALSE(dib.empty());
    const BYTE* rows = dib.data() + 40 + 16 * 4;
    // Top row (stored last): indices x % 4 = 0, 1, 2, 3, 0, 1, 2; the odd
    // last pixel pairs with a 0.
    const BYTE* top = rows + 2 * 4;
    // The left pixel of each pair sits in the high four bits.
    EXPECT_EQ(top[0], 0x01);
    EXPECT_EQ(top[1], 0x23);
    EXPECT_EQ(top[2], 0x01);
    EXPECT_EQ(top[3], 0x20);
    // Bottom row (stored first): (x + 6) % 4 = 2, 3, 0, 1, 2, 3, 0.
    EXPECT_EQ(rows[0], 0x23);
    EXPECT_EQ(rows[3], 0x00);
}

TEST(PngReaderTest, PrefixOf128BytesIsSkipped)
{
    std::vector<BYTE> png = ReadImageFixture("png_palette4.png");
    // The filler holds no PNG signature, so the picture is found only by looking at offset 128.
    std::vector<BYTE> prefixed(128, 0x55);
    prefixed.insert(prefixed.end(), png.begin(), png.end());
    EXPECT_EQ(DecodePngBytes(prefixed.data(), prefixed.size()), DecodePngBytes(png.data(), png.size()));
    std::vector<BYTE> wrongOffset(100, 0x55);
    wrongOffset.insert(wrongOffset.end(), png.begin(), png.end());
    EXPECT_TRUE(DecodePngBytes(wrongOffset.data(), wrongOffset.size()).empty());
}

TEST(PngReaderTest, LoadsFromAFile)
{
    CScratchFolder scratch;
    std::vector<BYTE> png = ReadImageFixture("png_rgb8.png");
    std::string path = (scratch.Root() / "picture.png").string();
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is loaded.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
    EXPECT_EQ(LoadPngAsDIB(CString(path.c_str())), DecodePngBytes(png.data(), png.size()));
    EXPECT_TRUE(LoadPngAsDIB(scratch.Path("missing.png")).empty());
}

TEST(PngReaderTest, DamagedFilesGiveNoPicture)
{
    std::vector<BYTE> png = ReadImageFixture("png_rgb8.png");
    // Each shorter length is tried, from no bytes at all to a file lacking just its last byte.
    for (size_t n = 0; n < png.size(); ++n)
        EXPECT_TRUE(DecodePngBytes(png.data(), n).empty()) << n;
    // A header claiming 60000 x 60000 pixels over a few bytes of data.
    std::vector<BYTE> huge = png;
    // Width and height are big-endian at offsets 16 and 20, after the 8-byte signature and the
    // chunk's length and type; 0xEA60 is 60000.
    huge[16] = huge[20] = 0;
    huge[17] = huge[21] = 0;
    huge[18] = huge[22] = 0xEA;
    huge[19] = huge[23] = 0x60;
    EXPECT_TRUE(DecodePngBytes(huge.data(), huge.size()).empty());
    // A flipped bit in the pixel data (CRC mismatch).
    std::vector<BYTE> flipped = png;
    flipped[45] ^= 0x10;
    EXPECT_TRUE(DecodePngBytes(flipped.data(), flipped.size()).empty());
    EXPECT_TRUE(DecodePngBytes(nullptr, 100).empty());
}

TEST(PngReaderTest, PixelCountIsLimitedLikeEveryBitmap)
{
    // One-bit flat pictures compress about a thousandfold, so a few kilobytes
    // can claim a picture of any size; written by Qt's own PNG writer.
    auto flatPng = [](int side) {
        QImage image(side, side, QImage::Format_Mono);
        image.fill(0);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    QByteArray inside = flatPng(11585); // 11585^2 <= 2^27 < 11586^2
    CPackedDib dib = DecodePngBytes(inside.constData(), static_cast<size_t>(inside.size()));
    ASSERT_FALSE(dib.empty());
    EXPECT_EQ(HeaderOf(dib).biWidth, 11585);
    QByteArray beyond = flatPng(11586);
    // Keeps the file itself small, so that its claimed pixel count, 134235396 against 2^27 =
    // 134217728, is what sets it apart.
    ASSERT_LT(beyond.size(), 100000);
    EXPECT_TRUE(DecodePngBytes(beyond.constData(), static_cast<size_t>(beyond.size())).empty());
}

} // namespace png_reader_test
