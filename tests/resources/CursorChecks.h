// Checks shared by the picture tests of Tamble and of the program.
#pragma once

#include "framework/gdi/GdiObject.h"
#include "framework/gdi/Icon.h"

#include <gtest/gtest.h>

#include <functional>

inline bool HasInk(const QImage& img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) != 0)
                return true;
    return false;
}

// Whether some pixel within two of (x, y) is drawn.
inline bool InkNear(const QImage& img, int x, int y)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (img.rect().contains(x + dx, y + dy) && qAlpha(img.pixel(x + dx, y + dy)) != 0)
                return true;
    return false;
}

// The monochrome mask (1 = transparent) and the colour image agree with the
// picture: transparent exactly where it is less than half covered, and black
// in the colour image there.
inline void ExpectMaskMatches(HICON h)
{
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(h, &info));
    CBitmap mask, color;
    mask.Attach(info.hbmMask);
    color.Attach(info.hbmColor);
    const QImage pixels = GetIconImage(h);
    const QImage m = mask.ToImage(), c = color.ToImage();
    ASSERT_EQ(m.size(), pixels.size());
    ASSERT_EQ(c.size(), pixels.size());
    int mismatches = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
        {
            const bool bClear = qAlpha(pixels.pixel(x, y)) < 128;
            const bool bMaskClear = (m.pixel(x, y) & 0xFFFFFF) != 0;
            if (bClear != bMaskClear || (bClear && (c.pixel(x, y) & 0xFFFFFF) != 0))
                ++mismatches;
        }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(info.xHotspot, static_cast<DWORD>(h->m_hotspot.x));
    EXPECT_EQ(info.yHotspot, static_cast<DWORD>(h->m_hotspot.y));
}

// A cursor at its default size and at two others: the hot spot inside and
// on or beside the drawing, scaled with the picture; the mask consistent.
inline void ExpectSoundCursor(HCURSOR h, const std::function<HCURSOR(int size)>& loadAt)
{
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->m_bIcon);
    EXPECT_EQ(GetIconSize(h), CSize(32, 32));
    const QImage pixels = GetIconImage(h);
    EXPECT_TRUE(HasInk(pixels));
    EXPECT_TRUE(pixels.rect().contains(h->m_hotspot.x, h->m_hotspot.y));
    EXPECT_TRUE(InkNear(pixels, h->m_hotspot.x, h->m_hotspot.y));
    ExpectMaskMatches(h);
    for (int size : {16, 48})
    {
        SCOPED_TRACE(size);
        HCURSOR sized = loadAt(size);
        ASSERT_NE(sized, nullptr);
        EXPECT_EQ(GetIconSize(sized), CSize(size, size));
        EXPECT_EQ(sized->m_hotspot.x, h->m_hotspot.x * size / 32);
        EXPECT_EQ(sized->m_hotspot.y, h->m_hotspot.y * size / 32);
        EXPECT_TRUE(InkNear(GetIconImage(sized), sized->m_hotspot.x, sized->m_hotspot.y));
        DestroyCursor(sized);
    }
}
