/*
 * Encodes small made-up pictures as PNG, GIF, JPEG and BMP and checks the files by reading them
 * back, mostly with both the program's own readers and Qt's. MakePicture builds a picture whose
 * every pixel follows from its position, and Expected gives the same colour again for
 * ExpectPicture to compare. RandomPicture feeds the byte-for-byte comparison of the PNG writer
 * with a second one. Other tests cover refused depths and sizes, a row source or byte sink that
 * gives up, and a write that fails halfway.
 */
#include "foundation/image/ImageWriters.h"

#include "foundation/image/BmpReader.h"
#include "foundation/image/GifReader.h"
#include "foundation/image/ImageFormat.h"
#include "foundation/image/JpegImage.h"
#include "foundation/image/PngReader.h"

#include "framework/gdi/Dib.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WholeImagePng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/resource.h>

// This file's own names, apart from those of the files built with it.
namespace image_writers_test
{

namespace
{

// Thirteen pixels end inside a byte at 1 and 4 bits (13 and 52 bits) and off a four-byte boundary
// at 24 bits (39 bytes), so row padding is always in play. Unequal sides show up a swapped width
// and height.
constexpr int kW = 13, kH = 9;

COLORREF Colour(int x, int y)
{
    // No channel overflows: at x = 12, y = 8 red is 228, green 224 and blue 255 - 84 - 40 = 131.
    // Red depends on x alone and green on y alone, so a mirrored or flipped picture cannot match.
    return RGB(x * 19, y * 28, 255 - x * 7 - y * 5);
}

// A colour table followed by rows, the layout the writers take. Rows run top
// first for a positive height. Palette pictures use index (x + y) % colours
// into a table of distinct colours.
struct Picture
{
    std::vector<BYTE> block;
    // The sign of bmHeight gives the row order the opposite way from a DIB header, where a
    // positive height means bottom row first.
    BITMAP bm{};
};

COLORREF TableColour(int i)
{
    // Green alone, 255 - i, makes every entry distinct for i from 0 to 255; red and blue wrap
    // round.
    return RGB(i * 13 % 256, 255 - i, (i * 71) % 256);
}

// Builds the table and rows for one depth. Only the storage order changes with topFirst; the
// picture seen is the same, so Expected needs no row order.
Picture MakePicture(int bits, bool topFirst = true)
{
    Picture p;
    int colours = Dib::GetPaletteSize(bits);
    int stride = Dib::Stride(kW, bits);
    p.bm.bmWidth = kW;
    p.bm.bmHeight = topFirst ? kH : -kH;
    p.bm.bmWidthBytes = stride;
    p.bm.bmPlanes = 1;
    p.bm.bmBitsPixel = static_cast<WORD>(bits);
    // The zero fill matters: pixels of 1 and 4 bits are ORed into their bytes below.
    p.block.assign(static_cast<size_t>(colours) * 4 + static_cast<size_t>(stride) * kH, 0);
    for (int i = 0; i < colours; ++i)
    {
        COLORREF c = TableColour(i);
        // An RGBQUAD runs blue, green, red, while a COLORREF has red in its lowest byte, so the
        // channels are moved one by one.
        RGBQUAD q{GetBValue(c), GetGValue(c), GetRValue(c), 0};
        std::memcpy(&p.block[4 * static_cast<size_t>(i)], &q, 4);
    }
    BYTE* rows = p.block.data() + 4 * colours;
    for (int y = 0; y < kH; ++y)
    {
        // y counts from the top of the picture. With the bottom row first, y = 0 is stored as row
        // 8, the last.
        BYTE* r = rows + static_cast<size_t>(topFirst ? y : kH - 1 - y) * static_cast<size_t>(stride);
        for (int x = 0; x < kW; ++x)
        {
            // True colour has no table, so this branch must leave before the modulo below, which
            // would divide by zero colours.
            if (bits == 24)
            {
                COLORREF c = Colour(x, y);
                r[3 * x] = GetBValue(c);
                r[3 * x + 1] = GetGValue(c);
                r[3 * x + 2] = GetRValue(c);
                continue;
            }
            int v = (x + y) % colours;
            // Within a byte the leftmost pixel takes the highest bits: at 4 bits x = 0 is the
            // upper half, and at 1 bit x = 9 is bit 6 of byte 1.
            if (bits == 8)
                r[x] = static_cast<BYTE>(v);
            else if (bits == 4)
                r[x / 2] |= static_cast<BYTE>((x & 1) ? v : v << 4);
            else
                r[x / 8] |= static_cast<BYTE>(v << (7 - x % 8));
        }
    }
    return p;
}

COLORREF Expected(int bits, int x, int y)
{
    return bits == 24 ? Colour(x, y) : TableColour((x + y) % Dib::GetPaletteSize(bits));
}

// The first wrong pixel ends this helper but not the test that called it, so the caller goes on to
// its next check.
void ExpectPicture(const QImage& image, int bits, const std::string& what)
{
    ASSERT_EQ(image.size(), QSize(kW, kH)) << what;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            ASSERT_EQ(PixelAt(image, x, y), Expected(bits, x, y)) << what << " at " << x << "," << y;
}

// The IHDR fields of a PNG: bit depth and colour type.
std::pair<int, int> PngDepthAndType(const std::vector<BYTE>& png)
{
    // Eight bytes of signature, eight of chunk length and type, and eight of width and height come
    // before these two.
    return {png[24], png[25]};
}

// A picture of random size, table and rows, in runs of one value or of
// noise so every row filter gets chosen somewhere.
Picture RandomPicture(std::mt19937& rng, int bits, int maxSide)
{
    // Both ends are included, so a side is at least 1 and the picture is never empty.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Picture p;
    const int width = pick(1, maxSide), height = pick(1, maxSide);
    const size_t stride = static_cast<size_t>(Dib::Stride(width, bits));
    p.bm.bmWidth = width;
    p.bm.bmHeight = pick(0, 1) != 0 ? height : -height;
    p.bm.bmWidthBytes = static_cast<LONG>(stride);
    p.bm.bmPlanes = 1;
    p.bm.bmBitsPixel = static_cast<WORD>(bits);
    p.block.resize(static_cast<size_t>(Dib::GetPaletteSize(bits)) * 4 + stride * static_cast<size_t>(height));
    BYTE run = 0;
    for (size_t i = 0; i < p.block.size(); ++i)
    {
        // One byte in 16 on average starts a new run value, and one in four is noise instead of
        // the run. The fill also covers the row padding and the fourth byte of each table entry,
        // which are zero in MakePicture.
        if (pick(0, 15) == 0)
            run = static_cast<BYTE>(pick(0, 255));
        p.block[i] = pick(0, 3) == 0 ? static_cast<BYTE>(pick(0, 255)) : run;
    }
    return p;
}

} // namespace

// The writer takes the rows in place; the file is the one the whole-image
// writer made, byte for byte, at every depth and in both row orders, and the
// 32-bit rows of the same pixels (any spare byte), written for speed, give a
// 24-bit file of the same pixels as Qt's reader sees them.
TEST(ImageWritersTest, PngBytesMatchTheWholeImageWriter)
{
    // A fixed seed repeats the same pictures on each run with the same library, so the number in
    // the trace is enough to find a failing one again.
    std::mt19937 rng(45);
    for (int i = 0; i < 120; ++i)
    {
        // The depth goes round with i. The large pictures have i = 9, 19, 29 and so on, always
        // odd, so they are of 4 or 24 bits.
        const int bits = std::array{1, 4, 8, 24}[static_cast<size_t>(i % 4)];
        // Now and then one large enough for several data chunks.
        const Picture p = RandomPicture(rng, bits, i % 10 == 9 ? 400 : 40);
        SCOPED_TRACE("picture " + std::to_string(i) + ": " + std::to_string(bits) + " bits, " +
                     std::to_string(p.bm.bmWidth) + " x " + std::to_string(p.bm.bmHeight));
        std::vector<BYTE> png;
        ASSERT_TRUE(EncodePng(p.block.data(), p.bm, png));
        const std::vector<BYTE> whole = WholeImagePng(p.block.data(), p.bm);
        ASSERT_FALSE(whole.empty());
        EXPECT_EQ(png, whole);
        if (bits != 24)
            continue;
        const int width = p.bm.bmWidth, height = std::abs(p.bm.bmHeight);
        std::vector<BYTE> rows32(4 * static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
        {
            // The 32-bit rows are laid out top first whatever the source order, because the row
            // source below is asked for rows by their place in the picture.
            const int stored = p.bm.bmHeight > 0 ? y : height - 1 - y;
            const BYTE* s = p.block.data() + static_cast<size_t>(stored) * static_cast<size_t>(p.bm.bmWidthBytes);
            BYTE* d = rows32.data() + 4 * static_cast<size_t>(width) * static_cast<size_t>(y);
            for (int x = 0; x < width; ++x, s += 3, d += 4)
            {
                std::memcpy(d, s, 3);
                // A random spare byte would show in the picture if the writer took it for
                // transparency.
                d[3] = static_cast<BYTE>(rng());
            }
        }
        std::vector<BYTE> streamed;
        int nRowsAsked = 0;
        ASSERT_TRUE(EncodePngRows(
            width, height,
            [&](int y) {
                // The count is compared and then raised, so a skipped, repeated or late row fails
                // here. Rows missing at the end show only in the total checked after the call.
                EXPECT_EQ(y, nRowsAsked++); // top first, each once
                return rows32.data() + 4 * static_cast<size_t>(width) * static_cast<size_t>(y);
            },
            [&](const BYTE* pData, size_t nCount) {
                streamed.insert(streamed.end(), pData, pData + nCount);
                return true;
            }));
        EXPECT_EQ(nRowsAsked, height);
        EXPECT_EQ(PngDepthAndType(streamed), std::make_pair(8, 2));
        const QImage fromRows = QtImage(streamed);
        ASSERT_FALSE(fromRows.isNull());
        // Pixels are compared, not bytes, since the two files may be compressed differently.
        EXPECT_TRUE(fromRows == QtImage(png));
    }
}

// A missing row or a refused write stops the streamed writer at once and it
// answers false; so does a size no PNG here takes.
TEST(ImageWritersTest, PngRowsStopOnAMissingRowOrARefusedWrite)
{
    constexpr int kSide = 300;
    std::mt19937 rng(7);
    // Noise hardly compresses, so the 300 x 300 x 3 = 270000 colour bytes give a long file and the
    // refusal points below lie far apart.
    std::vector<BYTE> noise(4 * kSide * kSide);
    for (BYTE& b : noise)
        b = static_cast<BYTE>(rng());
    const PngRowSource rows = [&](int y) { return noise.data() + 4 * kSide * static_cast<size_t>(y); };
    size_t nTotal = 0;
    const PngByteSink count = [&](const BYTE*, size_t n) {
        nTotal += n;
        return true;
    };
    // This full run must come first: it measures nTotal, from which two of the refusal points are
    // taken.
    ASSERT_TRUE(EncodePngRows(kSide, kSide, rows, count));

    int nAsked = 0;
    EXPECT_FALSE(EncodePngRows(
        kSide, kSide,
        [&](int y) {
            ++nAsked;
            return y == 100 ? nullptr : rows(y);
        },
        [](const BYTE*, size_t) { return true; }));
    // Rows 0 to 100 make 101 requests; one more would mean the writer went on after the null.
    EXPECT_EQ(nAsked, 101);

    // The very first byte, the first one after the eight-byte signature, the middle, and the last
    // byte of the file.
    for (const size_t nRefuseAt : {size_t{0}, size_t{8}, nTotal / 2, nTotal - 1})
    {
        SCOPED_TRACE("refused at byte " + std::to_string(nRefuseAt));
        size_t nHanded = 0;
        bool bRefused = false;
        bool bAfterRefusal = false;
        EXPECT_FALSE(EncodePngRows(kSide, kSide, rows, [&](const BYTE*, size_t n) {
            // Looks at bRefused before this call can set it, so the refusing call itself does not
            // count as one after the refusal.
            bAfterRefusal = bAfterRefusal || bRefused;
            // Refuses the call whose bytes include number nRefuseAt. With 8 bytes already handed
            // over and nRefuseAt 8, the next non-empty call is the one.
            if (nHanded + n > nRefuseAt)
                bRefused = true;
            nHanded += n;
            return !bRefused;
        }));
        EXPECT_TRUE(bRefused);
        EXPECT_FALSE(bAfterRefusal);
    }

    for (const auto& [width, height] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-1, 5}, std::pair{0x10000, 1}})
        EXPECT_FALSE(EncodePngRows(width, height, rows, count)) << width << " x " << height;
}

TEST(ImageWritersTest, PngReadsBackThroughBothReaders)
{
    for (int bits : {1, 4, 8, 24})
        for (bool topFirst : {true, false})
        {
            std::string what = "png " + std::to_string(bits) + (topFirst ? " top" : " bottom");
            SCOPED_TRACE(what);
            Picture p = MakePicture(bits, topFirst);
            std::vector<BYTE> png;
            ASSERT_TRUE(EncodePng(p.block.data(), p.bm, png));
            EXPECT_EQ(GetImageFormat(png.data(), png.size()), ImageKindPng);
            ExpectPicture(DibImage(DecodePngBytes(png.data(), png.size())), bits, what);
            ExpectPicture(QtImage(png), bits, what + " (Qt)");
            // Table pictures keep their depth and are colour type 3; 24-bit ones have 8 bits to a
            // channel and are type 2.
            EXPECT_EQ(PngDepthAndType(png), std::make_pair(bits == 24 ? 8 : bits, bits == 24 ? 2 : 3));
        }
}

TEST(ImageWritersTest, OneBitPngCarriesTheTwoTableColours)
{
    Picture p = MakePicture(1);
    std::vector<BYTE> png;
    ASSERT_TRUE(EncodePng(p.block.data(), p.bm, png));
    auto it = std::search(png.begin(), png.end(), std::begin("PLTE"), std::begin("PLTE") + 4);
    ASSERT_NE(it, png.end());
    // A chunk's length stands in the four bytes before its type, high byte first. Two colours of
    // three bytes make 6, so the table is not padded out to more entries.
    EXPECT_EQ(ReadBigEndian32(&*(it - 4)), 6u);
    EXPECT_EQ(RGB(it[4], it[5], it[6]), TableColour(0));
    EXPECT_EQ(RGB(it[7], it[8], it[9]), TableColour(1));
}

TEST(ImageWritersTest, PngRefusesOtherDepthsAndLeavesNoFile)
{
    CScratchFolder scratch;
    Picture p = MakePicture(24);
    // Only the description changes; the block still holds 24-bit rows, so the depth field alone
    // must bring the refusal.
    p.bm.bmBitsPixel = 16;
    std::vector<BYTE> png;
    EXPECT_FALSE(EncodePng(p.block.data(), p.bm, png));
    CString path = scratch.Path("out.png");
    EXPECT_EQ(SaveDIBAsPng(path, p.block.data(), p.bm), 0);
    EXPECT_FALSE(std::filesystem::exists(path.GetString()));
    // A folder that does not exist.
    p.bm.bmBitsPixel = 24;
    EXPECT_EQ(SaveDIBAsPng(scratch.Path("none/out.png"), p.block.data(), p.bm), 0);
    // The path refused above now works, so it was the picture and not the place that failed.
    EXPECT_EQ(SaveDIBAsPng(path, p.block.data(), p.bm), 1);
    std::ifstream in(path.GetString(), std::ios::binary);
    std::vector<BYTE> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(EncodePng(p.block.data(), p.bm, png));
    EXPECT_EQ(written, png);
}

// A picture that cannot be written whole (here the file-size limit stops it,
// as a full disk would) leaves the picture it was to replace untouched.
TEST(ImageWritersTest, FailedWriteKeepsTheOldPicture)
{
    CScratchFolder scratch;
    CString path = scratch.Path("out.png");
    const std::string old(64, 'x');
    std::ofstream(path.GetString(), std::ios::binary) << old;
    std::vector<BYTE> bytes(4096, 0x5A);
    // Counts what lies in the folder, so that a partial or temporary file left behind by the
    // failed write shows up.
    auto entries = [&] { return std::distance(std::filesystem::directory_iterator(scratch.Root()), {}); };
    const auto before = entries();

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error instead, so this has to come before the limit is set.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit drops, so it can be raised again without privileges. At 1000 bytes it
    // stops the 4096-byte picture partway.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteImageFile(path, bytes);
    // The limit holds for the whole process, so it is lifted before any check can fail and write a
    // report.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    std::ifstream in(path.GetString(), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), old);
    EXPECT_EQ(entries(), before);
}

TEST(ImageWritersTest, GifVersionsAndReadBack)
{
    for (int bits : {1, 4, 8})
    {
        std::string what = "gif " + std::to_string(bits);
        SCOPED_TRACE(what);
        Picture p = MakePicture(bits);
        std::vector<BYTE> gif;
        // With -1 no index is transparent and the file keeps the older version mark; an index, as
        // further down, needs GIF89a.
        ASSERT_TRUE(EncodeGif(p.block.data(), p.bm, -1, gif));
        EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF87a");
        ExpectPicture(DibImage(DecodeGifImage(gif.data(), gif.size(), 0, nullptr, nullptr)), bits, what);
        ExpectPicture(QtImage(gif), bits, what + " (Qt)");
    }
    Picture p = MakePicture(8);
    std::vector<BYTE> gif;
    ASSERT_TRUE(EncodeGif(p.block.data(), p.bm, 5, gif));
    EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF89a");
    CPackedDib maskDib;
    QImage image = DibImage(DecodeGifImage(gif.data(), gif.size(), 0, &maskDib, nullptr));
    QImage mask = DibImage(maskDib);
    ASSERT_FALSE(mask.isNull());
    // The mask is white where the picture is transparent. As x + y is at most 20, index 5 is a
    // single diagonal of six pixels.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            EXPECT_EQ(PixelAt(mask, x, y), (x + y) % 256 == 5 ? RGB(255, 255, 255) : RGB(0, 0, 0)) << y << "," << x;
    // A transparent pixel reads as black in the picture itself, not as its table colour, RGB(65,
    // 250, 99).
    EXPECT_EQ(PixelAt(image, 0, 5), RGB(0, 0, 0));
}

TEST(ImageWritersTest, GifNeedsAColourTable)
{
    Picture p = MakePicture(24);
    std::vector<BYTE> gif;
    EXPECT_FALSE(EncodeGif(p.block.data(), p.bm, -1, gif));
    CScratchFolder scratch;
    EXPECT_EQ(SaveDIBAsGif(scratch.Path("a.gif"), p.block.data(), p.bm), 0);
    Picture q = MakePicture(8);
    // The save functions answer 1 for a written file and 0 for a failure.
    EXPECT_EQ(SaveDIBAsGif(scratch.Path("b.gif"), q.block.data(), q.bm), 1);
}

TEST(ImageWritersTest, JpegReadsBackClose)
{
    for (bool topFirst : {true, false})
    {
        SCOPED_TRACE(topFirst ? "top row first" : "bottom row first");
        Picture p = MakePicture(24, topFirst);
        std::vector<BYTE> jpeg;
        ASSERT_TRUE(EncodeJpeg(p.block.data(), p.bm, 100, jpeg));
        EXPECT_EQ(GetImageFormat(jpeg.data(), jpeg.size()), ImageKindJpeg);
        EXPECT_EQ(GetImageSize(jpeg.data(), jpeg.size()), CSize(kW, kH));
        QImage ours = DibImage(DecodeJpegBytes(jpeg.data(), jpeg.size()));
        ASSERT_EQ(ours.size(), QSize(kW, kH));
        // The two decoders must agree exactly. Only the comparison with the source below allows
        // for JPEG's loss.
        EXPECT_EQ(ours, QtImage(jpeg));
        // Smooth gradients survive quality 100 within a few steps; the row
        // order is what this checks.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
            {
                // The three channel differences are added up. An upside-down picture would be off
                // by about 224 in green and 40 in blue along the top row, far over the limit of
                // 40.
                COLORREF got = PixelAt(ours, x, y), want = Colour(x, y);
                EXPECT_LE(std::abs(GetRValue(got) - GetRValue(want)) + std::abs(GetGValue(got) - GetGValue(want)) +
                              std::abs(GetBValue(got) - GetBValue(want)),
                          40)
                    << x << "," << y;
            }
    }
    Picture grey = MakePicture(8);
    std::vector<BYTE> jpeg;
    // A picture with a colour table is refused, whatever the quality.
    EXPECT_FALSE(EncodeJpeg(grey.block.data(), grey.bm, 75, jpeg));
    // A lower quality makes a smaller file.
    Picture p = MakePicture(24);
    std::vector<BYTE> high, low;
    ASSERT_TRUE(EncodeJpeg(p.block.data(), p.bm, 95, high));
    ASSERT_TRUE(EncodeJpeg(p.block.data(), p.bm, 20, low));
    EXPECT_LT(low.size(), high.size());
}

TEST(ImageWritersTest, BmpFileOfAPackedDib)
{
    for (const char* name : {"core4.dib", "bmp8_topdown.bmp", "bmp24.bmp"})
    {
        SCOPED_TRACE(name);
        std::vector<BYTE> src = ReadImageFixture(name);
        std::vector<BYTE> bmp;
        ASSERT_TRUE(EncodeBmp(src.data(), src.size(), bmp));
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(bmp[1], 'M');
        CPackedDib back = BmpToPackedDib(bmp.data(), bmp.size());
        // Comparing the packed forms holds the header and table to the source as well, not just
        // the visible pixels.
        EXPECT_EQ(back, BmpToPackedDib(src.data(), src.size()));
        QImage ours;
        ASSERT_TRUE(DecodeBmpImage(bmp.data(), bmp.size(), ours));
        EXPECT_EQ(ours, QtImage(bmp));
    }
    std::vector<BYTE> bmp;
    // Eight bytes are fewer than even the smallest DIB header, which takes 12.
    const BYTE junk[8] = {1, 2, 3};
    EXPECT_FALSE(EncodeBmp(junk, sizeof(junk), bmp));
}

} // namespace image_writers_test
