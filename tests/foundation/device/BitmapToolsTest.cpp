/*
 * Checks how a bitmap's size is read and how the black and white picture for a disabled state is
 * made from a source bitmap. The colour sources are one row high with one pixel per colour under
 * test, so column x of the result answers for colour x of the row. The returned handle goes to a
 * CBitmap through Attach before the pixels are read back as an image.
 */
#include "foundation/device/BitmapTools.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"

#include <QImage>
#include <gtest/gtest.h>

#include <vector>

// This file's own names, apart from those of the files built with it.
namespace bitmap_tools_test
{

namespace
{
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A colour bitmap of one row holding the colours.
void MakeRow(CBitmap& bitmap, const std::vector<COLORREF>& colors)
{
    // The image starts with uninitialised pixels, so the loop has to set each column.
    QImage image(static_cast<int>(colors.size()), 1, QImage::Format_RGB32);
    for (int x = 0; x < image.width(); ++x)
    {
        const COLORREF c = colors[static_cast<size_t>(x)];
        // COLORREF keeps red in the low byte and QRgb in bits 16 to 23; passing the value straight
        // on would swap red and blue.
        image.setPixel(x, 0, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
    // A failed ASSERT leaves only this helper, and the calling test would go on with the bitmap as
    // it is.
    ASSERT_TRUE(bitmap.CreateFromImage(image));
}

COLORREF PixelOf(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

TEST(BitmapToolsTest, SizeOfABitmapOrNone)
{
    CBitmap colour;
    colour.CreateFromImage(QImage(7, 3, QImage::Format_RGB32));
    EXPECT_EQ(GetBitmapSize(colour), CSize(7, 3));
    CBitmap mono;
    mono.CreateBitmap(9, 5, 1, 1, nullptr);
    EXPECT_EQ(GetBitmapSize(mono), CSize(9, 5));
    EXPECT_EQ(GetBitmapSize(nullptr), CSize(0, 0));
    // A pen is a valid GDI object of the wrong kind and must give the same zero size as a null
    // handle.
    CPen pen(PS_SOLID, 1, kBlack);
    EXPECT_EQ(GetBitmapSize(pen), CSize(0, 0));
}

TEST(BitmapToolsTest, DisabledBitmapIsWhiteWithin16OfTheBackgroundAndBlackElsewhere)
{
    const COLORREF background = RGB(100, 150, 200);
    struct Case
    {
        const char* name;
        COLORREF color;
        COLORREF expected;
    };
    // The limit is inclusive and holds per channel: red 100 stays white from 84 to 116. The cases
    // with one channel at 17 show that a single channel out of range is enough for black.
    const Case cases[] = {
        {"the background", background, kWhite},
        {"16 above in every channel", RGB(116, 166, 216), kWhite},
        {"16 below in every channel", RGB(84, 134, 184), kWhite},
        {"17 above in red", RGB(117, 150, 200), kBlack},
        {"17 below in green", RGB(100, 133, 200), kBlack},
        {"17 above in blue", RGB(100, 150, 217), kBlack},
        {"white", kWhite, kBlack},
        {"black", kBlack, kBlack},
    };
    std::vector<COLORREF> row;
    for (const Case& c : cases)
        row.push_back(c.color);
    CBitmap source;
    MakeRow(source, row);

    CBitmap disabled;
    ASSERT_TRUE(disabled.Attach(CreateDisabledBitmap(source, background)));
    EXPECT_NE(disabled.m_hObject, source.m_hObject);
    EXPECT_EQ(GetBitmapSize(disabled), GetBitmapSize(source));
    const QImage result = disabled.ToImage();
    const QImage original = source.ToImage();
    for (size_t i = 0; i < row.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(PixelOf(result, static_cast<int>(i), 0), cases[i].expected);
        EXPECT_EQ(PixelOf(original, static_cast<int>(i), 0), cases[i].color); // the source is left alone
    }
}

TEST(BitmapToolsTest, DisabledBitmapOfAMonochromeBitmapDrawsItsBitsAsBlackAndWhite)
{
    // Rows padded to 16 bits: 1 bits are white, 0 bits black.
    const BYTE bits[] = {0xA0, 0x00};
    // 0xA0 is 1010 0000 in binary and the highest bit is the leftmost pixel, so the four pixels
    // alternate, starting with white.
    CBitmap mono;
    ASSERT_TRUE(mono.CreateBitmap(4, 1, 1, 1, bits));
    CBitmap disabled;
    ASSERT_TRUE(disabled.Attach(CreateDisabledBitmap(mono, kWhite)));
    const QImage result = disabled.ToImage();
    ASSERT_EQ(result.size(), QSize(4, 1));
    EXPECT_EQ(PixelOf(result, 0, 0), kWhite);
    EXPECT_EQ(PixelOf(result, 1, 0), kBlack);
    EXPECT_EQ(PixelOf(result, 2, 0), kWhite);
    EXPECT_EQ(PixelOf(result, 3, 0), kBlack);
    // Compatible with the screen: a colour bitmap.
    BITMAP bm{};
    disabled.GetBitmap(&bm);
    EXPECT_GT(bm.bmBitsPixel, 1);
}

TEST(BitmapToolsTest, DisabledBitmapAgainstTheButtonFace)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE); // light grey, 0xC0C0C0
    CBitmap source;
    // 0xD0 is 16 above 0xC0 and 0xB0 is 16 below, so the second colour sits on both limits at
    // once. White is 63 away and turns black.
    MakeRow(source, {face, RGB(0xD0, 0xB0, 0xC0), kBlack, kWhite});
    CBitmap disabled;
    ASSERT_TRUE(disabled.Attach(CreateDisabledBitmapBtnFace(source)));
    const QImage result = disabled.ToImage();
    EXPECT_EQ(PixelOf(result, 0, 0), kWhite);
    EXPECT_EQ(PixelOf(result, 1, 0), kWhite);
    EXPECT_EQ(PixelOf(result, 2, 0), kBlack);
    EXPECT_EQ(PixelOf(result, 3, 0), kBlack);
}

TEST(BitmapToolsTest, NoDisabledBitmapWithoutASource)
{
    EXPECT_EQ(CreateDisabledBitmap(nullptr, kWhite), nullptr);
    EXPECT_EQ(CreateDisabledBitmapBtnFace(nullptr), nullptr);
    CBrush brush(kBlack);
    EXPECT_EQ(CreateDisabledBitmap(brush, kWhite), nullptr);
}
} // namespace

} // namespace bitmap_tools_test
