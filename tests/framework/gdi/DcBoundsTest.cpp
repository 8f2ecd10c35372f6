// Bounds accumulation: every pixel a drawing call changes lies within the
// rectangle added up, which stays within the clip; a window shows no more
// than it, so a pixel outside would be lost from the screen.
#include "framework/gdi/Dc.h"
#include "tests/support/TextTestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace dc_bounds_test
{

namespace
{

// Pixels that differ from white outside the rectangle (device pixels).
int ChangedOutside(const QImage& image, const CRect& rc)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF && !rc.PtInRect(CPoint(x, y)))
                ++n;
        }
    }
    return n;
}

} // namespace

TEST(DcBoundsTest, WhatEachCallChangesLiesWithinTheBounds)
{
    struct Case
    {
        const char* name;
        std::function<void(CDC&)> draw;
    };
    const Case cases[] = {
        {"rectangle, wide pen",
         [](CDC& dc) {
             CPen pen(PS_SOLID, 9, RGB(0, 0, 255));
             dc.SelectObject(&pen);
             dc.Rectangle(40, 30, 90, 70);
             dc.SelectStockObject(BLACK_PEN);
         }},
        {"mitred polyline",
         [](CDC& dc) {
             LOGBRUSH lb{BS_SOLID, RGB(200, 0, 0), 0};
             CPen pen(PS_GEOMETRIC | PS_SOLID | PS_JOIN_MITER, 7, &lb);
             dc.SelectObject(&pen);
             const POINT pts[] = {{30, 100}, {60, 40}, {64, 100}, {120, 90}};
             dc.Polyline(pts, 4);
             dc.SelectStockObject(BLACK_PEN);
         }},
        {"round rectangle and ellipse",
         [](CDC& dc) {
             dc.RoundRect(20, 20, 80, 60, 12, 12);
             dc.Ellipse(100, 50, 140, 110);
         }},
        {"text, italic, with a window origin",
         [](CDC& dc) {
             LOGFONT lf = TestLogFont(-24);
             lf.lfItalic = TRUE;
             lf.lfUnderline = TRUE;
             CFont font;
             font.CreateFontIndirect(&lf);
             dc.SelectObject(&font);
             dc.SetWindowOrg(-15, -20);
             dc.TextOut(10, 30, "Wfjy", 4);
             dc.SelectStockObject(SYSTEM_FONT);
         }},
        {"fills, pattern and pixels",
         [](CDC& dc) {
             dc.FillSolidRect(5, 5, 20, 10, RGB(0, 128, 0));
             dc.PatBlt(150, 10, 30, 20, BLACKNESS);
             dc.SetPixel(170, 140, RGB(1, 2, 3));
         }},
        {"clipped",
         [](CDC& dc) {
             dc.IntersectClipRect(50, 50, 90, 80);
             dc.FillSolidRect(0, 0, 200, 160, RGB(10, 10, 10));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QImage image(200, 160, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc;
        ASSERT_TRUE(dc.CreateForImage(&image));
        EXPECT_EQ(dc.SetBoundsRect(nullptr, DCB_RESET | DCB_ENABLE), DCB_DISABLE);
        c.draw(dc);
        const CRect bounds = dc.GetDeviceBounds();
        EXPECT_FALSE(bounds.IsRectEmpty());
        EXPECT_EQ(ChangedOutside(image, bounds), 0);
        if (std::string(c.name) == "clipped")
        {
            EXPECT_EQ(bounds, CRect(50, 50, 90, 80));
        }
        CRect logical;
        EXPECT_EQ(dc.GetBoundsRect(&logical, DCB_RESET), DCB_SET);
        EXPECT_EQ(dc.GetBoundsRect(&logical, 0), DCB_RESET) << "emptied";
    }
}

// Off, nothing is added; reading the pixels counts as drawing anywhere,
// while a blit that only reads a context adds nothing to it.
TEST(DcBoundsTest, OffNothingIsAddedAndTakenPixelsCountWhole)
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    ASSERT_TRUE(dc.CreateForImage(&image));
    dc.FillSolidRect(1, 1, 5, 5, RGB(0, 0, 0));
    EXPECT_TRUE(dc.GetDeviceBounds().IsRectEmpty());

    QImage other(60, 40, QImage::Format_RGB32);
    other.fill(Qt::white);
    CDC target;
    ASSERT_TRUE(target.CreateForImage(&other));
    dc.SetBoundsRect(nullptr, DCB_ENABLE);
    target.BitBlt(0, 0, 10, 10, &dc, 0, 0, SRCCOPY);
    EXPECT_TRUE(dc.GetDeviceBounds().IsRectEmpty()) << "a source is only read";
    EXPECT_NE(dc.GetPixels(), nullptr);
    EXPECT_EQ(dc.GetDeviceBounds(), CRect(0, 0, 60, 40));
}

} // namespace dc_bounds_test
