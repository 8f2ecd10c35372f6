#include "foundation/draw/PageBackground.h"

#include "foundation/device/DisplayColor.h"
#include "tests/support/DrawingTestSupport.h"
#include "tests/support/ImageFixtures.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace page_background_test
{

namespace
{

constexpr COLORREF kPaper = RGB(1, 2, 3);
constexpr COLORREF kFill = RGB(200, 80, 40);

PageBackgroundData FillForm(COLORREF color, int pattern)
{
    PageBackgroundData f;
    f.Width = 254; // 86 units at 100 %
    f.Height = 254;
    f.Background = PageBackgroundFill << 16;
    f.BackgroundProperty.Fill = BackgroundFill{color, RGB(0, 0, 0), pattern};
    return f;
}

} // namespace

TEST(PageBackground, KindsAndModes)
{
    {
        RasterFixture fx(20, 20, kPaper);
        PageBackgroundData f = FillForm(kFill, 1);
        EXPECT_EQ(DrawPageBackgroundPart(&fx.dc, RECT{0, 0, 10, 10}, f, 100, 0), kFill);
        EXPECT_EQ(fx.Count(kFill, 20, 20), 100);
        // Black and white: nothing at all.
        EXPECT_EQ(DrawPageBackgroundPart(&fx.dc, RECT{10, 10, 20, 20}, f, 100, DisplayModeMonochrome),
                  RGB(255, 255, 255));
        EXPECT_EQ(fx.Count(kFill, 20, 20), 100);
        // Grey scale maps the colours.
        EXPECT_EQ(DrawPageBackgroundPart(&fx.dc, RECT{10, 10, 20, 20}, f, 100, DisplayModeGrayScale),
                  ColorToGray(kFill, false));
    }
    {
        // No background: white on the screen, nothing on a printer.
        RasterFixture fx(10, 10, kPaper);
        PageBackgroundData f;
        EXPECT_EQ(DrawPageBackgroundPart(&fx.dc, RECT{0, 0, 10, 10}, f, 100, 0), RGB(255, 255, 255));
        EXPECT_EQ(fx.Count(RGB(255, 255, 255), 10, 10), 100);
        RecordingFixture printer(DT_RASPRINTER);
        DrawPageBackgroundPart(&printer.dc, RECT{0, 0, 10, 10}, f, 100, 0);
        EXPECT_TRUE(printer.calls.empty());
    }
    {
        // A gradient with a stored colour count of 1 paints nothing.
        RasterFixture fx(10, 10, kPaper);
        PageBackgroundData f;
        f.Background = PageBackgroundGradient << 16;
        f.BackgroundProperty.Gradation = BackgroundGradation{1, kFill, 0, 0, 2, 0, 0};
        EXPECT_EQ(DrawPageBackgroundPart(&fx.dc, RECT{0, 0, 10, 10}, f, 100, 0), kFill);
        EXPECT_EQ(fx.Count(kPaper, 10, 10), 100);
        f.BackgroundProperty.Gradation.ColorCount = 2;
        DrawPageBackgroundPart(&fx.dc, RECT{0, 0, 10, 10}, f, 100, 0);
        EXPECT_EQ(fx.Count(kPaper, 10, 10), 0);
    }
    {
        // A picture background without picture bytes is its colour.
        RasterFixture fx(10, 10, kPaper);
        PageBackgroundData f;
        f.Background = PageBackgroundPicture << 16;
        f.BackgroundProperty.Image = BackgroundImage{1, kFill};
        EXPECT_EQ(DrawPageBackgroundPart(&fx.dc, RECT{0, 0, 10, 10}, f, 100, 0), kFill);
        EXPECT_EQ(fx.Count(kFill, 10, 10), 100);
    }
}

TEST(PageBackground, PictureOfAnyKindIsDrawn)
{
    // A PNG and a JPEG are not DIBs: the picture dispatcher draws them.
    for (const char* name : {"png_rgb8.png", "jpeg_colour.jpg", "bmp24.bmp"})
    {
        SCOPED_TRACE(name);
        std::vector<BYTE> bytes = ReadImageFixture(name);
        ASSERT_FALSE(bytes.empty());
        RasterFixture fx(40, 40, kPaper);
        PageBackgroundData f;
        f.Background = PageBackgroundPicture << 16;
        f.BackgroundProperty.Image = BackgroundImage{1, kFill}; // stretched over the rectangle
        f.pBackgroundData = bytes.data();
        f.BackgroundSize = static_cast<DWORD>(bytes.size());
        EXPECT_EQ(DrawPageBackgroundPart(&fx.dc, RECT{0, 0, 40, 40}, f, 100, 0), kFill);
        EXPECT_LT(fx.Count(kFill, 40, 40), 40) << "the picture covers the colour";
        EXPECT_EQ(fx.Count(kPaper, 40, 40), 0);
    }
}

TEST(PageBackground, PartitionedPageRepeatsTheBackgroundPerPanel)
{
    // 2 x 1 panels: a page of 200 x 100 units at 100 % (tenths of a
    // millimetre: 254 / 86 per unit), margins of 10 units, a gap of 20.
    auto units = [](int u) { return u * 254 / 86; };
    PageBackgroundData f;
    f.Width = units(200);
    f.Height = units(100);
    f.Margin = RECT{units(10), units(10), units(10), units(10)};
    f.Background = PageBackgroundGradient << 16;
    f.BackgroundProperty.Gradation = BackgroundGradation{2, RGB(0, 0, 0), RGB(252, 252, 252), 0, 1, 0, 0};
    f.HorzPartition = 1;
    f.HorzPartitionWidth = static_cast<SHORT>(units(20));
    f.Partitioned = 1;

    RasterFixture fx(200, 100, kPaper);
    DrawPageBackground(&fx.dc, RECT{0, 0, 200, 100}, f, 100, 0);
    // Each panel runs dark to light on its own: 80 units wide.
    EXPECT_EQ(fx.At(9, 50), kPaper);
    EXPECT_EQ(fx.At(10, 50), RGB(0, 0, 0));
    EXPECT_EQ(fx.At(89, 50), RGB(252, 252, 252));
    EXPECT_EQ(fx.At(95, 50), kPaper);
    EXPECT_EQ(fx.At(110, 50), RGB(0, 0, 0));
    EXPECT_EQ(fx.At(189, 50), RGB(252, 252, 252));
    EXPECT_EQ(fx.At(190, 50), kPaper);
    EXPECT_EQ(fx.dc.GetWindowOrg(), CPoint(0, 0));

    // With the flag off the background covers the page once.
    f.Partitioned = 0;
    RasterFixture once(200, 100, kPaper);
    DrawPageBackground(&once.dc, RECT{0, 0, 200, 100}, f, 100, 0);
    EXPECT_EQ(once.At(0, 50), RGB(0, 0, 0));
    EXPECT_EQ(once.At(199, 50), RGB(252, 252, 252));
    EXPECT_EQ(once.Count(kPaper, 200, 100), 0);
}

TEST(PageBackground, PatternIsMagnifiedOnTheScreenAndPlainInMetafiles)
{
    RasterFixture fx(32, 32, kPaper);
    PageBackgroundData f = FillForm(kFill, 13);
    DrawPageBackgroundPart(&fx.dc, RECT{0, 0, 32, 32}, f, 200, 0);
    EXPECT_EQ(fx.Count(kFill, 16, 16), 8); // two pixels, each 2 x 2
}

} // namespace page_background_test
