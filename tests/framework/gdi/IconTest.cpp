/*
 * Checks icons and cursors made from a small image: their size and hotspot, who owns them, and how
 * they split into bitmaps. Each test builds its handle from the same 4 x 2 sample, whose pixels
 * run from opaque to clear. A handle is destroyed by whoever made or copied it, and the two
 * bitmaps that GetIconInfo hands out are deleted separately by the caller.
 */
#include "framework/gdi/Icon.h"

#include "framework/gdi/GdiObject.h"
#include "framework/gdi/GdiObjectData.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace icon_test
{

namespace
{

// 4 x 2: opaque red, half-covered blue, nearly clear green, clear; second row opaque white.
QImage Sample()
{
    QImage img(4, 2, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(255, 0, 0, 255));
    // Alpha 128 and 127 lie on either side of half coverage: the blue pixel counts as opaque, the
    // green one as transparent.
    img.setPixel(1, 0, qRgba(0, 0, 255, 128));
    img.setPixel(2, 0, qRgba(0, 255, 0, 127));
    img.setPixel(3, 0, qRgba(0, 0, 0, 0));
    for (int x = 0; x < 4; ++x)
        img.setPixel(x, 1, qRgba(255, 255, 255, 255));
    return img;
}

TEST(Icon, CreateCopyDestroy)
{
    EXPECT_EQ(CreateIconFromImage(QImage()), nullptr);
    HICON icon = CreateIconFromImage(Sample());
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->m_bIcon);
    EXPECT_EQ(GetIconSize(icon), CSize(4, 2));
    // An icon's hotspot is its centre.
    EXPECT_EQ(icon->m_hotspot.x, 2);
    EXPECT_EQ(icon->m_hotspot.y, 1);

    HICON copy = CopyIcon(icon);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, icon);
    EXPECT_EQ(GetIconImage(copy), GetIconImage(icon));
    EXPECT_TRUE(DestroyIcon(icon));
    // The copy must still answer after the original is gone, so it cannot lean on the original's
    // data.
    EXPECT_EQ(GetIconSize(copy), CSize(4, 2));
    EXPECT_TRUE(DestroyIcon(copy));
    EXPECT_FALSE(DestroyIcon(nullptr));
    EXPECT_EQ(GetIconImage(nullptr), QImage());
}

TEST(Icon, SharedIconsSurviveDestroyAndCopiesAreTheirOwn)
{
    HICON shared = CreateIconFromImage(Sample());
    // For a shared icon DestroyIcon reports success but leaves the object alive, so this test has
    // to delete it itself at the end.
    shared->m_bShared = true;
    EXPECT_TRUE(DestroyIcon(shared));
    EXPECT_EQ(GetIconSize(shared), CSize(4, 2));
    HICON copy = CopyIcon(shared);
    EXPECT_FALSE(copy->m_bShared);
    EXPECT_TRUE(DestroyIcon(copy));
    delete shared;
}

TEST(Icon, CursorKeepsItsHotspot)
{
    // The hotspot (3, 1) differs from the centre (2, 1) that an icon would get, so a cursor
    // falling back to the centre would fail here.
    HCURSOR c = CreateCursorFromImage(Sample(), 3, 1);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->m_bIcon);
    ICONINFO ii{};
    ASSERT_TRUE(GetIconInfo(c, &ii));
    EXPECT_FALSE(ii.fIcon);
    EXPECT_EQ(ii.xHotspot, 3u);
    EXPECT_EQ(ii.yHotspot, 1u);
    ::DeleteObject(ii.hbmMask);
    ::DeleteObject(ii.hbmColor);
    EXPECT_TRUE(DestroyCursor(c));
}

TEST(Icon, InfoSplitsIntoMaskAndColour)
{
    HICON icon = CreateIconFromImage(Sample());
    ICONINFO ii{};
    ASSERT_TRUE(GetIconInfo(icon, &ii));
    EXPECT_TRUE(ii.fIcon);
    BitmapData* mask = BitmapOf(ii.hbmMask);
    BitmapData* color = BitmapOf(ii.hbmColor);
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(color, nullptr);
    EXPECT_TRUE(mask->m_bMono);
    EXPECT_FALSE(color->m_bMono);
    // Mask: white (1) where transparent, that is below half coverage.
    const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
    const QRgb wantMask[4] = {black, black, white, white};
    // Half-covered blue comes out as full blue, not blended. Pixels that the mask calls
    // transparent must be black, so that XORing them onto the page changes nothing.
    const QRgb wantColor[4] = {qRgb(255, 0, 0), qRgb(0, 0, 255), black, black};
    for (int x = 0; x < 4; ++x)
    {
        EXPECT_EQ(mask->m_image.pixel(x, 0), wantMask[x]) << x;
        EXPECT_EQ(mask->m_image.pixel(x, 1), black) << x;
        EXPECT_EQ(color->m_image.pixel(x, 0) & 0xFFFFFF, wantColor[x] & 0xFFFFFF) << x;
        EXPECT_EQ(color->m_image.pixel(x, 1) & 0xFFFFFF, 0xFFFFFFu) << x;
    }
    ::DeleteObject(ii.hbmMask);
    ::DeleteObject(ii.hbmColor);
    DestroyIcon(icon);
    EXPECT_FALSE(GetIconInfo(nullptr, &ii));
}

} // namespace

} // namespace icon_test
