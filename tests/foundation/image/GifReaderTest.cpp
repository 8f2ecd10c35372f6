#include "foundation/image/GifReader.h"

#include "tests/support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <cstring>

// This file's own names, apart from those of the files built with it.
namespace gif_reader_test
{

namespace
{

CPackedDib Frame(const std::vector<BYTE>& gif, int frame, CPackedDib* pMask = nullptr, GifFrameInfo* pInfo = nullptr)
{
    return DecodeGifImage(gif.data(), gif.size(), frame, pMask, pInfo);
}

// Builds a one-frame GIF around hand-written image data.
std::vector<BYTE> OneFrame(int width, int height, int tableBits, const std::vector<BYTE>& data, bool interlaced = false)
{
    std::vector<BYTE> g = {'G', 'I', 'F', '8', '9', 'a', static_cast<BYTE>(width), 0, static_cast<BYTE>(height), 0};
    g.push_back(static_cast<BYTE>(tableBits >= 0 ? 0x80 | tableBits : 0));
    g.push_back(0);
    g.push_back(0);
    if (tableBits >= 0)
        for (int i = 0; i < (2 << tableBits); ++i)
        {
            COLORREF c = kPalette[i % 16];
            g.insert(g.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
        }
    g.insert(g.end(), {0x2C, 0, 0, 0, 0, static_cast<BYTE>(width), 0, static_cast<BYTE>(height), 0,
                       static_cast<BYTE>(interlaced ? 0x40 : 0)});
    g.insert(g.end(), data.begin(), data.end());
    g.push_back(0x3B);
    return g;
}

} // namespace

TEST(GifReaderTest, InterlacedFrameFillsRowsInPassOrder)
{
    std::vector<BYTE> gif = ReadImageFixture("gif87_interlaced.gif");
    GifFrameInfo info;
    QImage image = DibImage(Frame(gif, 0, nullptr, &info));
    ASSERT_EQ(image.size(), QSize(4, 10));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelAt(image, x, y), kPalette[(x + y) % 16]) << x << "," << y;
    EXPECT_EQ(info.rect, CRect(0, 0, 4, 10));
    EXPECT_EQ(info.delay, 0);
    EXPECT_EQ(info.disposal, 0);
    EXPECT_EQ(image, QtImage(gif));
}

TEST(GifReaderTest, TransparentPixelsAreWhiteOrMasked)
{
    std::vector<BYTE> gif = ReadImageFixture("gif89_transparent.gif");
    GifFrameInfo info;
    QImage plain = DibImage(Frame(gif, 0, nullptr, &info));
    CPackedDib maskDib;
    QImage masked = DibImage(Frame(gif, 0, &maskDib));
    QImage mask = DibImage(maskDib);
    ASSERT_EQ(plain.size(), QSize(6, 4));
    ASSERT_EQ(mask.size(), QSize(6, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
        {
            int index = (x * y) % 4;
            bool transparent = index == 2;
            EXPECT_EQ(PixelAt(plain, x, y), transparent ? RGB(255, 255, 255) : kPalette[index]) << y << "," << x;
            EXPECT_EQ(PixelAt(masked, x, y), transparent ? RGB(0, 0, 0) : kPalette[index]) << y << "," << x;
            EXPECT_EQ(PixelAt(mask, x, y), transparent ? RGB(255, 255, 255) : RGB(0, 0, 0)) << y << "," << x;
        }
    EXPECT_EQ(info.delay, 7);
    EXPECT_EQ(info.disposal, 1);

    // Without a transparent colour no mask is made.
    std::vector<BYTE> opaque = ReadImageFixture("gif87_interlaced.gif");
    CPackedDib none{1, 2, 3};
    EXPECT_FALSE(Frame(opaque, 0, &none).empty());
    EXPECT_TRUE(none.empty());
}

TEST(GifReaderTest, AnimationFramesCarryTheirOwnControlValues)
{
    std::vector<BYTE> gif = ReadImageFixture("gif_anim.gif");
    GifFrameInfo info;
    QImage f0 = DibImage(Frame(gif, 0, nullptr, &info));
    ASSERT_EQ(f0.size(), QSize(20, 16));
    EXPECT_EQ(info.delay, 10);
    EXPECT_EQ(info.disposal, 2);
    EXPECT_EQ(PixelAt(f0, 3, 2), kPalette[(3 + 2) % 4]);

    CPackedDib maskDib;
    QImage f1 = DibImage(Frame(gif, 1, &maskDib, &info));
    ASSERT_EQ(f1.size(), QSize(5, 4));
    EXPECT_EQ(info.rect, CRect(3, 2, 8, 6));
    EXPECT_EQ(info.delay, 20);
    EXPECT_EQ(info.disposal, 2);
    ASSERT_FALSE(maskDib.empty());
    // Local table: index 1 is (250, 250, 250); index 0 is transparent.
    EXPECT_EQ(PixelAt(f1, 1, 0), RGB(250, 250, 250));
    EXPECT_EQ(PixelAt(DibImage(maskDib), 0, 0), RGB(255, 255, 255));

    QImage f2 = DibImage(Frame(gif, 2, nullptr, &info));
    ASSERT_EQ(f2.size(), QSize(20, 16));
    EXPECT_EQ(info.delay, 30);
    EXPECT_EQ(info.disposal, 1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(PixelAt(f2, x, y), kPalette[(x / 7 + y / 5) % 4]) << x << "," << y;

    EXPECT_TRUE(Frame(gif, 3).empty());
    EXPECT_TRUE(Frame(gif, -1).empty());
}

TEST(GifReaderTest, LongCodeStreamMatchesQt)
{
    std::vector<BYTE> gif = ReadImageFixture("gif_noise.gif");
    QImage ours = DibImage(Frame(gif, 0));
    ASSERT_EQ(ours.size(), QSize(64, 64));
    unsigned seed = 12345;
    for (int i = 0; i < 64 * 64; ++i)
    {
        seed = (seed * 1103515245u + 12345u) & 0x7FFFFFFFu;
        ASSERT_EQ(PixelAt(ours, i % 64, i / 64), kPalette[(seed >> 16) % 16]) << i;
    }
    EXPECT_EQ(ours, QtImage(gif));
}

TEST(GifReaderTest, ShortInterlacedFrameSkipsEmptyPasses)
{
    // 1 x 3 interlaced: passes start at rows 0, 4 (skipped), 2, 1. Codes
    // (minimum size 2): clear 4, literals 1, 2, 3 in 3 bits, then the end
    // code 5 in 4 bits, as the table has reached 8 entries.
    std::vector<BYTE> data = {2, 2, 0x8C, 0x56, 0};
    std::vector<BYTE> gif = OneFrame(1, 3, 1, data, true);
    QImage image = DibImage(Frame(gif, 0));
    ASSERT_EQ(image.size(), QSize(1, 3));
    EXPECT_EQ(PixelAt(image, 0, 0), kPalette[1]);
    EXPECT_EQ(PixelAt(image, 0, 2), kPalette[2]);
    EXPECT_EQ(PixelAt(image, 0, 1), kPalette[3]);
}

TEST(GifReaderTest, IndicesOutsideTheTableAreBlack)
{
    // A two-entry table but minimum code size 2: index 3 has no colour.
    std::vector<BYTE> data = {2, 2, 0x8C, 0x56, 0};
    std::vector<BYTE> gif = OneFrame(3, 1, 0, data);
    QImage image = DibImage(Frame(gif, 0));
    ASSERT_EQ(image.size(), QSize(3, 1));
    EXPECT_EQ(PixelAt(image, 0, 0), kPalette[1]);
    EXPECT_EQ(PixelAt(image, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(image, 2, 0), RGB(0, 0, 0));
    // No table at all: the frame still decodes, black.
    std::vector<BYTE> bare = OneFrame(3, 1, -1, data);
    QImage black = DibImage(Frame(bare, 0));
    ASSERT_EQ(black.size(), QSize(3, 1));
    EXPECT_EQ(PixelAt(black, 0, 0), RGB(0, 0, 0));
}

TEST(GifReaderTest, MeasureLzwData)
{
    const BYTE data[] = {2, 2, 0x8C, 0x56, 0, 0x3B};
    EXPECT_EQ(MeasureLzwData(data, sizeof(data)), 5);
    // Bytes that run out before the end code: the image ends there.
    EXPECT_EQ(MeasureLzwData(data, 3), 3);
    // A terminator where codes were still needed.
    const BYTE early[] = {2, 1, 0x8C, 0};
    EXPECT_EQ(MeasureLzwData(early, sizeof(early)), -1);
    // Minimum code sizes outside 1..11.
    for (BYTE m : {0, 12, 200})
    {
        const BYTE bad[] = {m, 1, 0, 0};
        EXPECT_EQ(MeasureLzwData(bad, sizeof(bad)), -1) << int(m);
    }
    // A code that is not in the table yet (7 right after the clear code).
    const BYTE undefined[] = {2, 1, 0x3C, 0};
    EXPECT_EQ(MeasureLzwData(undefined, sizeof(undefined)), -1);
}

TEST(GifReaderTest, DamagedFilesGiveNoPicture)
{
    std::vector<BYTE> gif = ReadImageFixture("gif_anim.gif");
    for (size_t n = 0; n < gif.size(); ++n)
        for (int frame = 0; frame < 3; ++frame)
            DecodeGifImage(gif.data(), n, frame, nullptr, nullptr); // must stay inside the bytes
    EXPECT_TRUE(Frame(std::vector<BYTE>(gif.begin(), gif.begin() + 12), 0).empty());
    std::vector<BYTE> version = gif;
    std::memcpy(&version[3], "90a", 3);
    EXPECT_TRUE(Frame(version, 0).empty());
    // A frame of absurd size is refused before its pixels are allocated.
    std::vector<BYTE> huge = OneFrame(1, 1, 1, {2, 2, 0x8C, 0x56, 0});
    size_t desc = huge.size() - 1 - 5 - 10;
    huge[desc + 5] = huge[desc + 6] = huge[desc + 7] = huge[desc + 8] = 0xFF;
    EXPECT_TRUE(Frame(huge, 0).empty());
    // A frame far larger than its data could ever fill: LZW gives at most
    // 4096 pixels per 12-bit code. Here 8000 x 8000 pixels from a clear code,
    // one pixel and the end code.
    std::vector<BYTE> flat = OneFrame(1, 1, 0, {2, 2, 0x44, 0x01, 0});
    const size_t flatDesc = flat.size() - 1 - 5 - 10;
    for (size_t at : {size_t{6}, size_t{8}, flatDesc + 5, flatDesc + 7})
    {
        flat[at] = 0x40;
        flat[at + 1] = 0x1F;
    }
    EXPECT_TRUE(Frame(flat, 0).empty());
    // Something other than an extension or an image where a block should start.
    std::vector<BYTE> junk = OneFrame(1, 1, 1, {2, 2, 0x8C, 0x56, 0});
    junk[desc] = 0x99;
    EXPECT_TRUE(Frame(junk, 0).empty());
}

} // namespace gif_reader_test
