/*
 * Tests for ReadBmpLayout, BmpToPackedDib and DecodeBmpImage, which take raw bytes with their
 * length. Good pictures are mostly 5 x 3 fixtures whose pixels follow a formula, so expected
 * colours are computed instead of stored, and Qt's own reading serves as a second opinion. Bad
 * input is made by patching or cutting good bytes in memory, and must then be refused. The last
 * tests deal with run-length data, where the header can promise far more pixels than the codes
 * supply.
 */
#include "foundation/image/BmpReader.h"

#include "tests/support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

// This file's own names, apart from those of the files built with it.
namespace bmp_reader_test
{

namespace
{

// A file that cannot be opened gives an empty vector and no error, so callers check the size
// before they expect a refusal.
std::vector<BYTE> ReadBmpSeed(const std::string& name)
{
    std::ifstream in(std::string(TIVANE_SOURCE_DIR) + "/fuzz/corpus/BmpFuzz/" + name, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// 16-bit pixels keep 5 bits of each channel, widened back to 0-255.
COLORREF Quantised555(COLORREF c)
{
    // Integer division rounds down: 200 >> 3 is 25, and 25 * 255 / 31 gives 205, while 255 comes
    // back as 255.
    auto q = [](int v) { return (v >> 3) * 255 / 31; };
    return RGB(q(GetRValue(c)), q(GetGValue(c)), q(GetBValue(c)));
}

} // namespace

TEST(BmpReaderTest, FixturesDecodeToTheirPixels)
{
    struct Case
    {
        const char* name;
        int colours; // 0: true colour
        bool is16;
    } cases[] = {{"bmp1.bmp", 2, false},   {"bmp4.bmp", 16, false}, {"bmp8_topdown.bmp", 5, false},
                 {"core4.dib", 16, false}, {"bmp16.bmp", 0, true},  {"bmp24.bmp", 0, false},
                 {"bmp32.bmp", 0, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bytes = ReadImageFixture(c.name);
        QImage image;
        ASSERT_TRUE(DecodeBmpImage(bytes.data(), bytes.size(), image));
        ASSERT_EQ(image.width(), 5);
        ASSERT_EQ(image.height(), 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
            {
                // With 5 colours the pixel at (4, 2) has index (4 + 2 * 2) % 5 = 3, and a flipped
                // picture fails because the rows start at different indices. With 2 colours the
                // rows are all alike, so bmp1.bmp cannot show a flip.
                COLORREF want = c.colours ? kPalette[(x + 2 * y) % c.colours] : TrueColour(x, y);
                if (c.is16)
                    want = Quantised555(want);
                EXPECT_EQ(PixelAt(image, x, y), want) << "at " << x << "," << y;
            }
    }
}

TEST(BmpReaderTest, CoreHeaderBecomesTheInfoForm)
{
    std::vector<BYTE> core = ReadImageFixture("core4.dib");
    CPackedDib dib = BmpToPackedDib(core.data(), core.size());
    ASSERT_FALSE(dib.empty());
    const BITMAPINFOHEADER h = HeaderOf(dib);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 5);
    EXPECT_EQ(h.biHeight, 3);
    EXPECT_EQ(h.biBitCount, 4);
    // The core header has no colour count; 16 follows from 4 bits per pixel.
    EXPECT_EQ(h.biClrUsed, 16u);
    EXPECT_EQ(h.biClrImportant, 16u);
    // Header, 16 colours of 4 bytes and 3 rows: 5 pixels of 4 bits take 20 bits, padded to 4 bytes
    // a row. The core form's 3-byte colours have grown to 4.
    EXPECT_EQ(dib.size(), 40u + 16 * 4 + 3 * 4);
    QImage fromCore, fromPacked;
    ASSERT_TRUE(DecodeBmpImage(core.data(), core.size(), fromCore));
    fromPacked = DibImage(dib);
    EXPECT_EQ(fromCore, fromPacked);
}

TEST(BmpReaderTest, FileHeaderIsStrippedAndQtAgrees)
{
    for (const char* name : {"bmp1.bmp", "bmp4.bmp", "bmp8_topdown.bmp", "bmp24.bmp", "bmp32.bmp"})
    {
        std::vector<BYTE> bytes = ReadImageFixture(name);
        CPackedDib dib = BmpToPackedDib(bytes.data(), bytes.size());
        // Header fields aside (biClrUsed is filled in), the bytes are the file's.
        ASSERT_EQ(dib.size(), bytes.size() - 14) << name;
        // The comparison starts behind the info header, so it covers the colour table and the
        // pixels.
        EXPECT_EQ(0, std::memcmp(dib.data() + 40, bytes.data() + 14 + 40, dib.size() - 40)) << name;
        QImage ours = DibImage(dib), qt = QtImage(bytes);
        ASSERT_FALSE(qt.isNull()) << name;
        EXPECT_EQ(ours, qt) << name;
    }
}

TEST(BmpReaderTest, DamagedFilesAreRefused)
{
    std::vector<BYTE> good = ReadImageFixture("bmp8_topdown.bmp");
    // Overwrites 4 bytes at a file offset. The info header begins at 14, so 14 + 4 is biWidth and
    // 14 + 32 is biClrUsed. At 14 + 12 the DWORD covers two fields: 0x00070001 leaves biPlanes at
    // 1 and sets biBitCount to 7.
    auto patched = [&](size_t off, DWORD value) {
        std::vector<BYTE> b = good;
        std::memcpy(&b[off], &value, 4);
        return b;
    };
    std::vector<std::pair<std::string, std::vector<BYTE>>> bad = {
        {"pixels past the end", patched(10, 0xFFFFFFF0)},
        {"pixels inside the header", patched(10, 20)},
        {"absurd width", patched(14 + 4, 0x7FFFFFFF)},
        {"height of INT_MIN", patched(14 + 8, 0x80000000)},
        {"colour table larger than the file", patched(14 + 32, 0x00FFFFFF)},
        {"header size other than 12 and 40", patched(14, 108)},
        {"7 bits per pixel", patched(14 + 12, 0x00070001)},
        {"unknown compression", patched(14 + 16, 9)},
    };
    // Every shorter length must fail, from 0 up to one byte missing, so no cut may pass as a
    // smaller picture.
    for (size_t n = 0; n < good.size(); ++n)
        bad.emplace_back("cut to " + std::to_string(n) + " bytes",
                         std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(n)));
    for (const auto& [name, b] : bad)
    {
        SCOPED_TRACE(name);
        BmpLayout layout;
        EXPECT_FALSE(ReadBmpLayout(b.data(), b.size(), layout));
        EXPECT_TRUE(BmpToPackedDib(b.data(), b.size()).empty());
    }
}

TEST(BmpReaderTest, RunLengthRowsStayInsideTheBytes)
{
    // 4 x 2 RLE8: a run of 4 of colour 1, end of line, then an absolute run
    // claiming 200 bytes that are not there.
    std::vector<BYTE> dib(40 + 2 * 4);
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 4;
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = BI_RLE8;
    h.biSizeImage = 1000; // larger than what follows
    h.biClrUsed = 2;
    std::memcpy(dib.data(), &h, sizeof(h));
    RGBQUAD white{255, 255, 255, 0};
    // Entry 1 of the colour table, at 40 + 1 * 4. Entry 0 stays zero, which is black.
    std::memcpy(&dib[44], &white, 4);
    const BYTE rle[] = {4, 1, 0, 0, 0, 200, 1, 1};
    dib.insert(dib.end(), std::begin(rle), std::end(rle));
    BmpLayout layout;
    ASSERT_TRUE(ReadBmpLayout(dib.data(), dib.size(), layout));
    // The length is bounded by the 8 bytes present, not taken from the 1000 in biSizeImage.
    EXPECT_EQ(layout.bitsBytes, sizeof(rle));
    QImage image;
    ASSERT_TRUE(DecodeBmpImage(dib.data(), dib.size(), image));
    EXPECT_EQ(PixelAt(image, 0, 1), RGB(255, 255, 255)); // bottom row is stored first
    // The absolute run lacks most of its bytes, so the upper row keeps colour 0 here although two
    // bytes of 1 follow.
    EXPECT_EQ(PixelAt(image, 0, 0), RGB(0, 0, 0));

    // No run-length bytes at all: nothing to bound the decoder by.
    std::vector<BYTE> empty(dib.begin(), dib.begin() + 48);
    EXPECT_FALSE(ReadBmpLayout(empty.data(), empty.size(), layout));
}

TEST(BmpReaderTest, RunLengthPicturesFarLargerThanTheirCodesAreRefused)
{
    // The fuzz seed: a 16000 x 16000 RLE8 picture made of the two bytes of
    // end of bitmap, as a packed DIB and as a BMP file.
    const std::vector<BYTE> dib = ReadBmpSeed("rle8_16000x16000_from_2_bytes.dib");
    const std::vector<BYTE> file = ReadBmpSeed("rle8_16000x16000_from_2_bytes.bmp");
    // 40 bytes of header, one 4-byte colour and 2 bytes of codes. These checks also stop the test
    // if a seed is missing.
    ASSERT_EQ(dib.size(), 46u);
    ASSERT_EQ(file.size(), 14u + 46u);
    auto patched = [&](size_t off, DWORD value) {
        std::vector<BYTE> b = dib;
        std::memcpy(&b[off], &value, 4);
        return b;
    };
    // 8000 x 8000 stays under the pixel cap: only the codes' length refuses it.
    std::vector<BYTE> smaller = patched(4, 8000);
    // Offsets count from the info header, as a packed DIB has no file header: 4 is the width, and
    // copying it to 8 makes the height equal.
    std::memcpy(&smaller[8], &smaller[4], 4);
    std::vector<BYTE> smallerClaiming = smaller;
    const DWORD claim = 0xFFFFFFF0;
    // Offset 20 is biSizeImage: a claim in the header must not loosen the limit drawn from the
    // bytes present.
    std::memcpy(&smallerClaiming[20], &claim, 4);
    // A fuzz find: 1024 x 4608 from 169 bytes, slow enough to time out.
    const std::vector<BYTE> tall = ReadBmpSeed("rle8_1024x4608_from_169_bytes.dib");
    const std::pair<const char*, const std::vector<BYTE>*> cases[] = {
        {"packed DIB", &dib},
        {"BMP file", &file},
        {"8000 square", &smaller},
        {"8000 square claiming 4 GB of codes", &smallerClaiming},
        {"1024 x 4608 from 169 bytes", &tall},
    };
    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE(name);
        // Empty input would be refused too, and the case would pass without testing its bytes.
        ASSERT_FALSE(bytes->empty());
        BmpLayout layout;
        EXPECT_FALSE(ReadBmpLayout(bytes->data(), bytes->size(), layout));
        QImage image;
        EXPECT_FALSE(DecodeBmpImage(bytes->data(), bytes->size(), image));
        EXPECT_TRUE(image.isNull());
        EXPECT_TRUE(BmpToPackedDib(bytes->data(), bytes->size()).empty());
    }

    // A small picture may still be all background.
    std::vector<BYTE> blank = patched(4, 300);
    // 90,000 pixels from two bytes of codes must pass where 64,000,000 were refused, so the check
    // on the codes' length has to spare small pictures.
    std::memcpy(&blank[8], &blank[4], 4);
    QImage image;
    ASSERT_TRUE(DecodeBmpImage(blank.data(), blank.size(), image));
    EXPECT_EQ(image.size(), QSize(300, 300));
}

} // namespace bmp_reader_test
