// A push button with BS_BITMAP shows the bitmap of BM_SETIMAGE in place of
// its text, as it holds the bitmap when it is set.
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Button.h"
#include "framework/win/Dialog.h"
#include "framework/win/PaintDc.h"
#include "tests/support/DialogItems.h"
#include "tests/support/QtApp.h"

#include <QImage>
#include <QPushButton>
#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace button_image_test
{

namespace
{

constexpr UINT IDC_SWATCH = 700;

QImage Solid(int w, int h, QRgb rgb)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(rgb);
    return image;
}

} // namespace

TEST(ButtonImageTest, BitmapTakesThePlaceOfTheTextAndIsHeldWhenSet)
{
    EnsureQtApp();
    CDialogTemplate t;
    t.dwStyle = WS_POPUP | WS_CAPTION;
    t.cx = 100;
    t.cy = 40;
    t.items = {DialogItem("Button", IDC_SWATCH, "Colour", BS_BITMAP | WS_TABSTOP, 7, 7, 50, 14)};
    CDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(t, nullptr));
    auto* pButton = static_cast<CButton*>(dlg.GetDlgItem(IDC_SWATCH));
    ASSERT_NE(pButton, nullptr);
    auto* pPush = qobject_cast<QPushButton*>(pButton->GetWidget());
    ASSERT_NE(pPush, nullptr);
    EXPECT_EQ(pButton->GetBitmap(), nullptr);

    CBitmap red;
    ASSERT_TRUE(red.CreateFromImage(Solid(12, 6, qRgb(255, 0, 0))));
    EXPECT_EQ(pButton->SetBitmap(red), nullptr);
    EXPECT_EQ(pButton->GetBitmap(), static_cast<HBITMAP>(red));
    EXPECT_TRUE(pPush->text().isEmpty());
    ASSERT_FALSE(pPush->icon().isNull());
    EXPECT_EQ(pPush->iconSize(), QSize(12, 6));
    EXPECT_EQ(pPush->icon().pixmap(QSize(12, 6)).toImage().pixel(5, 3), qRgb(255, 0, 0));

    // What the program draws into it afterwards shows once it is set again.
    {
        CClientDC screen(pButton);
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
        CBitmap* pOld = dc.SelectObject(&red);
        dc.FillSolidRect(0, 0, 12, 6, RGB(0, 0, 255));
        dc.SelectObject(pOld);
    }
    EXPECT_EQ(pButton->SetBitmap(red), static_cast<HBITMAP>(red));
    EXPECT_EQ(pPush->icon().pixmap(QSize(12, 6)).toImage().pixel(5, 3), qRgb(0, 0, 255));

    // No bitmap: the text is back.
    EXPECT_EQ(pButton->SetBitmap(nullptr), static_cast<HBITMAP>(red));
    EXPECT_TRUE(pPush->icon().isNull());
    EXPECT_EQ(pPush->text(), QStringLiteral("Colour"));
    dlg.DestroyWindow();
}

} // namespace button_image_test
