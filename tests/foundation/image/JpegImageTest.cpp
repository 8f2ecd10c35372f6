#include "foundation/image/JpegImage.h"

#include "tests/support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// This file's own names, apart from those of the files built with it.
namespace jpeg_image_test
{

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

TEST(JpegImageTest, StreamCutShortTakesNoMemoryForRowsItNeverHad)
{
    // A frame header of 43024 x 1776 pixels (229 MB of rows) and a few bytes
    // of image data ended by a marker.
    std::ifstream in(std::string(TIVANE_SOURCE_DIR) + "/fuzz/corpus/JpegFuzz/frame_43024x1776_cut_by_marker.jpg",
                     std::ios::binary);
    const std::vector<BYTE> jpeg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(jpeg.size(), 361u);
    // In a child, whose peak resident memory is the decoding's own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        const bool empty = DecodeJpegBytes(jpeg.data(), jpeg.size()).empty();
        getrusage(RUSAGE_SELF, &after);
        _exit(!empty ? 2 : after.ru_maxrss - before.ru_maxrss > 64 * 1024 ? 3 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: a picture came out; 3: more than 64 MB were touched";
}

} // namespace jpeg_image_test
