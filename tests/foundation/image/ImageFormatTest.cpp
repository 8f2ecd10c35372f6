/*
 * Checks the kind that GetImageFormat and the pixel size that GetImageSize read from a picture's
 * raw bytes. Real pictures come from fixture files, some with a few bytes changed, while two
 * helpers build metafile headers in memory. Kind and size are checked apart, since bytes can carry
 * a known signature and still yield no size, which is answered as 0 x 0.
 */
#include "foundation/image/ImageFormat.h"

#include "tests/support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

// This file's own names, apart from those of the files built with it.
namespace image_format_test
{

namespace
{

// Lays the 22-byte placeable header out by offset: the key at 0, the box as four 16-bit numbers
// from 6, the units per inch at 14. The handle at 4 and the checksum at 20 stay zero, so a reader
// that insisted on a right checksum would fail the size test.
std::vector<BYTE> PlaceableHeader(SHORT left, SHORT top, SHORT right, SHORT bottom, WORD inch)
{
    std::vector<BYTE> b(22, 0);
    DWORD key = 0x9AC6CDD7;
    std::memcpy(&b[0], &key, 4);
    std::memcpy(&b[6], &left, 2);
    std::memcpy(&b[8], &top, 2);
    std::memcpy(&b[10], &right, 2);
    std::memcpy(&b[12], &bottom, 2);
    std::memcpy(&b[14], &inch, 2);
    return b;
}

// The frame's left and top, at 24 and 28, stay zero, so frameRight and frameBottom are also its
// width and height. The bounds fill 16 bytes from 8.
std::vector<BYTE> EmfHeader(const LONG bounds[4], LONG frameRight, LONG frameBottom)
{
    std::vector<BYTE> b(88, 0);
    DWORD type = 1, size = 88, sig = 0x464D4520;
    std::memcpy(&b[0], &type, 4);
    std::memcpy(&b[4], &size, 4);
    std::memcpy(&b[8], bounds, 16);
    std::memcpy(&b[32], &frameRight, 4);
    std::memcpy(&b[36], &frameBottom, 4);
    std::memcpy(&b[40], &sig, 4);
    return b;
}

} // namespace

TEST(ImageFormatTest, FixturesAreRecognisedWithTheirSizes)
{
    struct Case
    {
        const char* name;
        int kind;
        int cx, cy;
    } cases[] = {
        {"bmp1.bmp", ImageKindBmp, 5, 3},
        {"bmp8_topdown.bmp", ImageKindBmp, 5, 3},
        {"core4.dib", ImageKindBmp, 5, 3},
        {"bmp24.bmp", ImageKindBmp, 5, 3},
        {"gif87_interlaced.gif", ImageKindGif, 4, 10},
        {"gif_anim.gif", ImageKindGif, 20, 16},
        {"png_rgb8.png", ImageKindPng, 7, 3},
        {"png_palette2.png", ImageKindPng, 7, 3},
        {"jpeg_grey.jpg", ImageKindJpeg, 16, 16},
        {"jpeg_colour.jpg", ImageKindJpeg, 16, 16},
    };
    for (const Case& c : cases)
    {
        std::vector<BYTE> bytes = ReadImageFixture(c.name);
        ASSERT_FALSE(bytes.empty()) << c.name;
        EXPECT_EQ(GetImageFormat(bytes.data(), bytes.size()), c.kind) << c.name;
        CSize size = GetImageSize(bytes.data(), bytes.size());
        EXPECT_EQ(size, CSize(c.cx, c.cy)) << c.name;
    }
}

TEST(ImageFormatTest, MetafileHeaders)
{
    // 2 x 1 inches at 1440 units per inch: 172 x 86 pixels at 86 to the inch.
    std::vector<BYTE> wmf = PlaceableHeader(-720, 0, 2160, 1440, 1440);
    EXPECT_EQ(GetImageFormat(wmf.data(), wmf.size()), ImageKindMetafile);
    EXPECT_EQ(GetImageSize(wmf.data(), wmf.size()), CSize(172, 86));
    // Zero units per inch would divide by zero: no size.
    std::vector<BYTE> zero = PlaceableHeader(0, 0, 100, 100, 0);
    EXPECT_EQ(GetImageSize(zero.data(), zero.size()), CSize(0, 0));

    LONG bounds[4] = {10, 20, 109, 69};
    std::vector<BYTE> emf = EmfHeader(bounds, 29972, 2 * 29972);
    EXPECT_EQ(GetImageFormat(emf.data(), emf.size()), ImageKindMetafile);
    // The frame decides here, not the bounds, which would give 100 x 50. Its bottom is twice its
    // right, so the height is twice the width.
    EXPECT_EQ(GetImageSize(emf.data(), emf.size()), CSize(860, 1720));
    // A negative frame bottom: the pixel bounds plus one.
    std::vector<BYTE> neg = EmfHeader(bounds, 100, -5);
    // Both edges count: 109 - 10 + 1 = 100 and 69 - 20 + 1 = 50. The width falls back as well,
    // although the frame's right is positive.
    EXPECT_EQ(GetImageSize(neg.data(), neg.size()), CSize(100, 50));
}

TEST(ImageFormatTest, GifVersionAboveEightyNineIsGifWithoutSize)
{
    std::vector<BYTE> gif = ReadImageFixture("gif89_transparent.gif");
    // Bytes 3 to 5 are the version. The three letters before it stay, and they are enough for the
    // kind.
    std::memcpy(&gif[3], "90a", 3);
    EXPECT_EQ(GetImageFormat(gif.data(), gif.size()), ImageKindGif);
    EXPECT_EQ(GetImageSize(gif.data(), gif.size()), CSize(0, 0));
}

TEST(ImageFormatTest, LargeGifScreenSizesAreUnsigned)
{
    std::vector<BYTE> gif = ReadImageFixture("gif89_transparent.gif");
    // The screen width is stored low byte first at 6 and 7. Read as a signed 16-bit number, 0x9C40
    // would come out as -25536.
    gif[6] = 0x40;
    gif[7] = 0x9C; // 40000
    EXPECT_EQ(GetImageSize(gif.data(), gif.size()).cx, 40000);
}

TEST(ImageFormatTest, DamagedAndShortBytesAreUnknown)
{
    std::vector<BYTE> jpeg = ReadImageFixture("jpeg_colour.jpg");
    std::vector<BYTE> png = ReadImageFixture("png_rgb8.png");
    std::vector<BYTE> noise(64);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<BYTE>(i * 37 + 11);
    struct Case
    {
        const char* name;
        std::vector<BYTE> bytes;
        int kind;
    } cases[] = {
        {"empty", {}, ImageKindUnknown},
        {"BM alone", {'B', 'M'}, ImageKindUnknown},
        {"header size word cut short", {0x28, 0, 0}, ImageKindUnknown},
        {"JPEG marker alone", {0xFF, 0xD8}, ImageKindUnknown},
        {"JPEG cut to 20 bytes", std::vector<BYTE>(jpeg.begin(), jpeg.begin() + 20), ImageKindUnknown},
        {"noise", noise, ImageKindUnknown},
        {"GIF signature alone", {'G', 'I', 'F'}, ImageKindGif},
        {"PNG signature alone", {0x89, 'P', 'N', 'G'}, ImageKindPng},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetImageFormat(c.bytes.data(), c.bytes.size()), c.kind);
        CSize size = GetImageSize(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(size, CSize(0, 0));
    }
    // Every cut of real files reads no further than its length.
    for (const auto* name : {"bmp24.bmp", "png_rgb8.png", "gif_anim.gif", "jpeg_grey.jpg"})
    {
        std::vector<BYTE> full = ReadImageFixture(name);
        for (size_t n = 0; n < full.size(); ++n)
        {
            // Copied to a vector of exactly n bytes, so that a memory checker can catch a read
            // past the end. The answers are not compared.
            std::vector<BYTE> cut(full.begin(), full.begin() + static_cast<long>(n));
            GetImageFormat(cut.data(), cut.size());
            GetImageSize(cut.data(), cut.size());
        }
    }
    // The null pointer has to be caught by itself, as the length given with it is not zero.
    EXPECT_EQ(GetImageFormat(nullptr, 10), ImageKindUnknown);
}

TEST(ImageFormatTest, ReadBigEndian32)
{
    const BYTE b[4] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(ReadBigEndian32(b), 0x12345678u);
}

} // namespace image_format_test
