#include "ui/bars/MenuBarCaptionButtons.h"

#include "framework/gdi/SysColor.h"
#include "tests/support/GuiApp.h"

#include <QImage>
#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace menu_bar_caption_buttons_test
{

namespace
{

TEST(MenuBarCaptionButtonsTest, TheCloseButtonIsTheRestoreFrameWithTheCrossMovedWhenPressed)
{
    EnsureGuiApp();
    CCaptionButtonBitmaps bitmaps;
    CreateCaptionButtonBitmaps(bitmaps);
    const COLORREF faceRef = GetSysColor(COLOR_BTNFACE);
    const QRgb face = qRgb(GetRValue(faceRef), GetGValue(faceRef), GetBValue(faceRef)) & 0xFFFFFF;
    for (int pressed = 0; pressed < 2; ++pressed)
    {
        SCOPED_TRACE(pressed);
        const CBitmap* pSet = pressed != 0 ? bitmaps.pressed : bitmaps.normal;
        const QImage close = pSet[CCaptionButtonBitmaps::Close].ToImage();
        const QImage restore = pSet[CCaptionButtonBitmaps::Restore].ToImage();
        ASSERT_EQ(close.size(), QSize(16, 14));
        ASSERT_EQ(restore.size(), QSize(16, 14));
        const int at = pressed != 0 ? 3 : 2;
        // Row 2 of the pattern ".##....##.", row 4 "..######..".
        const struct
        {
            int col, row;
            bool bBlack;
        } cells[] = {{0, 1, false}, {1, 1, true},  {2, 1, true}, {3, 1, false}, {7, 1, true},
                     {8, 1, true},  {9, 1, false}, {2, 3, true}, {1, 3, false}, {4, 0, false}};
        for (const auto& cell : cells)
        {
            const QRgb pixel = close.pixel(at + cell.col, at + cell.row) & 0xFFFFFF;
            EXPECT_EQ(pixel, cell.bBlack ? 0u : face) << cell.col << "," << cell.row;
        }
        // The two-pixel edge is the restore button's, the inside is cleared.
        for (int x = 0; x < 16; ++x)
        {
            EXPECT_EQ(close.pixel(x, 0), restore.pixel(x, 0));
            EXPECT_EQ(close.pixel(x, 13), restore.pixel(x, 13));
        }
        EXPECT_EQ(close.pixel(1, 7), restore.pixel(1, 7));
    }
    // Raised and sunk buttons differ at their top-left edge.
    EXPECT_NE(bitmaps.normal[CCaptionButtonBitmaps::Minimize].ToImage().pixel(1, 1),
              bitmaps.pressed[CCaptionButtonBitmaps::Minimize].ToImage().pixel(1, 1));
}

} // namespace

} // namespace menu_bar_caption_buttons_test
