/*
 * Checks the conversion of colours to grey, the choice of a display colour from mode flags, and
 * the grey a given device can really show. Tables of inputs and expected values drive the tests.
 * The last test needs two memory contexts, one with a colour bitmap and one with a monochrome
 * bitmap selected, because the answer depends on the surface.
 */
#include "foundation/device/DisplayColor.h"

#include "framework/gdi/Dc.h"

#include <QImage>
#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace display_color_test
{

namespace
{
TEST(DisplayColorTest, GrayIsTheChannelMeanLightenedAndClamped)
{
    struct Case
    {
        COLORREF color;
        bool lighten;
        COLORREF expected;
    };
    // Lightening adds 128 to the truncated mean: 61 / 3 gives 20, then 148. CLR_NONE means no
    // colour and must come back unchanged, not as a white with its top byte dropped.
    const Case cases[] = {
        {RGB(255, 255, 254), false, RGB(254, 254, 254)},
        {RGB(255, 255, 254), true, RGB(255, 255, 255)}, // 382 clamped
        {RGB(10, 20, 31), false, RGB(20, 20, 20)},      // 61 / 3 truncates
        {RGB(10, 20, 31), true, RGB(148, 148, 148)},
        {RGB(0, 0, 0), false, RGB(0, 0, 0)},
        {0x02336699, false, RGB(0x66, 0x66, 0x66)}, // the top byte is dropped
        {CLR_NONE, false, CLR_NONE},
        {CLR_NONE, true, CLR_NONE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.color << " lighten " << c.lighten);
        EXPECT_EQ(ColorToGray(c.color, c.lighten), c.expected);
    }
}

TEST(DisplayColorTest, GrayWithFlagsKeepsTheTopByte)
{
    EXPECT_EQ(ColorToGrayWithFlags(0x02336699, false), 0x02666666u);
    // The mean of 0x33, 0x66 and 0x99 is 0x66; adding 0x80 gives 0xE6, and the top byte 0x02
    // stays.
    EXPECT_EQ(ColorToGrayWithFlags(0x02336699, true), 0x02E6E6E6u);
    EXPECT_EQ(ColorToGrayWithFlags(0xFF000000, false), 0xFF000000u);
    EXPECT_EQ(ColorToGrayWithFlags(0xFFFFFFFF, true), 0xFFFFFFFFu);
}

TEST(DisplayColorTest, MapDisplayColorByMode)
{
    struct Case
    {
        COLORREF color;
        DWORD flags;
        COLORREF expected;
    };
    // Mode 1 turns everything but pure white black, even 0x00FFFFFE; mode 2 gives the unlightened
    // grey, here 240 / 3 = 80. The mode is compared as a number, not bit by bit: 9 has bit 0 set
    // and still leaves the colour alone.
    const Case cases[] = {
        {CLR_NONE, 1, CLR_NONE},
        {CLR_NONE, 2, CLR_NONE},
        {RGB(255, 255, 255), 1, RGB(255, 255, 255)},
        {RGB(255, 255, 255), 2, RGB(255, 255, 255)},
        {0x00FFFFFE, 1, RGB(0, 0, 0)},
        {RGB(200, 10, 30), 1, RGB(0, 0, 0)},
        {RGB(200, 10, 30), 2, RGB(80, 80, 80)},
        {RGB(200, 10, 30), 0, RGB(200, 10, 30)},
        {RGB(200, 10, 30), 4, RGB(200, 10, 30)},
        {RGB(200, 10, 30), 9, RGB(200, 10, 30)},
        // Only the low four bits are the mode; bit 9 (smooth text) rides along.
        {RGB(200, 10, 30), 0x200 | 2, RGB(80, 80, 80)},
        {RGB(200, 10, 30), 0x8000 | 1, RGB(0, 0, 0)},
        {RGB(200, 10, 30), 0x10, RGB(200, 10, 30)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.color << " flags " << c.flags);
        EXPECT_EQ(MapDisplayColor(nullptr, c.color, c.flags), c.expected);
    }
}
TEST(DisplayColorTest, NearestGrayIsWhatTheDeviceShowsOfTheGray)
{
    CDC colour;
    // A new memory context holds a one-pixel monochrome bitmap, so it shows colours only once a
    // colour bitmap is selected.
    colour.CreateCompatibleDC(nullptr);
    CBitmap colourBitmap;
    colourBitmap.CreateFromImage(QImage(4, 4, QImage::Format_RGB32));
    CBitmap* pOldColour = colour.SelectObject(&colourBitmap);

    // A monochrome surface shows greys of 128 and more as white.
    CDC mono;
    mono.CreateCompatibleDC(nullptr);
    CBitmap monoBitmap;
    monoBitmap.CreateBitmap(4, 4, 1, 1, nullptr);
    CBitmap* pOldMono = mono.SelectObject(&monoBitmap);

    struct Case
    {
        COLORREF color;
        COLORREF onColour;
        COLORREF onMono;
    };
    // The truncated mean decides the monochrome result: 385 / 3 = 128 shows as white, 382 / 3 =
    // 127 as black.
    const Case cases[] = {
        {RGB(200, 10, 30), RGB(80, 80, 80), RGB(0, 0, 0)},
        {RGB(255, 255, 100), RGB(203, 203, 203), RGB(255, 255, 255)},
        {RGB(128, 128, 129), RGB(128, 128, 128), RGB(255, 255, 255)},
        {RGB(127, 127, 128), RGB(127, 127, 127), RGB(0, 0, 0)},
        {0x02336699, RGB(0x66, 0x66, 0x66), RGB(0, 0, 0)}, // never lightened, top byte dropped
        {CLR_NONE, CLR_NONE, CLR_NONE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.color);
        EXPECT_EQ(GetNearestGray(&colour, c.color), c.onColour);
        EXPECT_EQ(GetNearestGray(&mono, c.color), c.onMono);
        // Without a device the grey comes back as a colour surface would show it.
        EXPECT_EQ(GetNearestGray(nullptr, c.color), c.onColour);
    }
    // The bitmaps are destroyed before their contexts, in reverse order of declaration, so they
    // must be selected out first.
    colour.SelectObject(pOldColour);
    mono.SelectObject(pOldMono);
}
} // namespace

} // namespace display_color_test
