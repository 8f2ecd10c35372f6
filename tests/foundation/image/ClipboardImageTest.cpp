/*
 * Checks the round trip between DIB bytes and the PNG or BMP bytes meant for the clipboard.
 * DecodeBmpImage gives the reference picture, and the converted bytes are read back twice, by Qt
 * as another program might and by DibFromClipboardImage. Unknown types and damaged bytes must come
 * back as an empty DIB.
 */
#include "foundation/image/ClipboardImage.h"

#include "foundation/image/BmpReader.h"

#include "tests/support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <string>

// This file's own names, apart from those of the files built with it.
namespace clipboard_image_test
{

TEST(ClipboardImageTest, PicturesTravelAsPngAndBmp)
{
    for (const char* name :
         {"bmp1.bmp", "bmp4.bmp", "bmp8_topdown.bmp", "core4.dib", "bmp16.bmp", "bmp24.bmp", "bmp32.bmp"})
    {
        std::vector<BYTE> src = ReadImageFixture(name);
        QImage original;
        ASSERT_TRUE(DecodeBmpImage(src.data(), src.size(), original)) << name;

        std::vector<BYTE> png = DibToClipboardPng(src.data(), src.size());
        ASSERT_FALSE(png.empty()) << name;
        EXPECT_EQ(QtImage(png), original) << name;
        EXPECT_EQ(DibImage(DibFromClipboardImage(ClipboardMimePng, png.data(), png.size())), original) << name;

        std::vector<BYTE> bmp = DibToClipboardBmp(src.data(), src.size());
        ASSERT_FALSE(bmp.empty()) << name;
        // Qt widens 5-bit channels its own way.
        if (std::string(name) != "bmp16.bmp")
        {
            EXPECT_EQ(QtImage(bmp), original) << name;
        }
        // Our own way back must match for the 16-bit picture too, so this comparison makes no
        // exception.
        EXPECT_EQ(DibImage(DibFromClipboardImage(ClipboardMimeBmp, bmp.data(), bmp.size())), original) << name;
    }
}

TEST(ClipboardImageTest, OtherTypesAndDamagedBytesGiveNothing)
{
    std::vector<BYTE> png = DibToClipboardPng(nullptr, 0);
    EXPECT_TRUE(png.empty());
    std::vector<BYTE> src = ReadImageFixture("png_rgb8.png");
    EXPECT_TRUE(DibFromClipboardImage("image/jpeg", src.data(), src.size()).empty());
    EXPECT_TRUE(DibFromClipboardImage(nullptr, src.data(), src.size()).empty());
    // The type string picks the decoder: PNG bytes announced as BMP are refused, not recognised by
    // their content.
    EXPECT_TRUE(DibFromClipboardImage(ClipboardMimeBmp, src.data(), src.size()).empty());
    EXPECT_TRUE(DibFromClipboardImage(ClipboardMimePng, src.data(), src.size() / 2).empty());
}

} // namespace clipboard_image_test
