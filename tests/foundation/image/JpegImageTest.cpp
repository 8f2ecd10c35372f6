#include "foundation/image/JpegImage.h"

#include "tests/support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(JpegImageTest, GreyAndColourDecodeToBottomUpDibs)
{
    const int grey[4] = {30, 90, 160, 230};
    const COLORREF colour[4] = {RGB(200, 30, 30), RGB(30, 200, 30), RGB(30, 30, 200), RGB(220, 220, 60)};
    for (bool isColour : {false, true})
    {
        SCOPED_TRACE(isColour ? "colour" : "grey");
        std::vector<BYTE> bytes = ReadImageFixture(isColour ? "jpeg_colour.jpg" : "jpeg_grey.jpg");
        CPackedDib dib = DecodeJpegBytes(bytes.data(), bytes.size());
        ASSERT_EQ(dib.size(), 40u + 16 * 48);
        const BITMAPINFOHEADER h = HeaderOf(dib);
        EXPECT_EQ(h.biHeight, 16);
        EXPECT_EQ(h.biBitCount, 24);
        EXPECT_EQ(h.biSizeImage, 16u * 48);
        QImage image = DibImage(dib);
        for (int block = 0; block < 4; ++block)
        {
            int x = (block % 2) * 8 + 4, y = (block / 2) * 8 + 4;
            COLORREF want = isColour ? colour[block] : RGB(grey[block], grey[block], grey[block]);
            EXPECT_TRUE(ColourNear(PixelAt(image, x, y), want)) << "block " << block;
        }
        // libjpeg's own decoding through Qt gives the same pixels.
        EXPECT_EQ(image, QtImage(bytes));
    }
}

constexpr BYTE kSos[] = {0xFF, 0xDA};

TEST(JpegImageTest, DamagedFilesGiveNoPicture)
{
    std::vector<BYTE> jpeg = ReadImageFixture("jpeg_colour.jpg");
    for (size_t n = 0; n + 2 < jpeg.size(); ++n)
        EXPECT_TRUE(DecodeJpegBytes(jpeg.data(), n).empty()) << n;
    EXPECT_TRUE(DecodeJpegBytes(nullptr, 10).empty());
    // Frame header (SOF0) claiming 65000 x 65000 pixels.
    std::vector<BYTE> huge = jpeg;
    for (size_t i = 0; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0)
        {
            huge[i + 5] = huge[i + 7] = 0xFD;
            huge[i + 6] = huge[i + 8] = 0xE8;
            break;
        }
    EXPECT_TRUE(DecodeJpegBytes(huge.data(), huge.size()).empty());
    // Image data cut short by a marker: the decoder would make up the rest
    // (of any size, from a few bytes), so this is damage too.
    auto sos = std::search(jpeg.begin(), jpeg.end(), std::begin(kSos), std::end(kSos));
    ASSERT_NE(sos, jpeg.end());
    const size_t data = static_cast<size_t>(sos - jpeg.begin()) + 2 + (size_t{sos[2]} << 8 | sos[3]);
    std::vector<BYTE> cut(jpeg.begin(), jpeg.begin() + static_cast<long>(data + (jpeg.size() - 2 - data) / 2));
    cut.insert(cut.end(), {0xFF, 0xD9});
    EXPECT_TRUE(DecodeJpegBytes(cut.data(), cut.size()).empty());
}
