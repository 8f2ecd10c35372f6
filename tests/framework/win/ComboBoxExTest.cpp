// The extended combo box: items with images and data through
// COMBOBOXEXITEM, kept with their item as the list changes, images shown
// from the image list, and the combo box's notifications to the parent.
#include "framework/win/ComboBoxEx.h"

#include "framework/gdi/GdiObject.h"
#include "framework/win/Dialog.h"
#include "framework/win/ImageList.h"
#include "tests/support/DialogItems.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace combo_box_ex_test
{

namespace
{

constexpr UINT IDC_STYLES = 300;

class CNotesDialog : public CDialog
{
public:
    std::vector<std::pair<UINT, UINT>> notes;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (lParam != 0)
            notes.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return CDialog::OnCommand(wParam, lParam);
    }
};

// A strip of two 16 x 16 images on white: red, then blue.
bool MakeImages(CImageList& list)
{
    CBitmap strip;
    QImage image(32, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
        {
            image.setPixel(x, y, qRgb(255, 0, 0));
            image.setPixel(16 + x, y, qRgb(0, 0, 255));
        }
    return strip.CreateFromImage(image) && list.Create(&strip, 16, 0, RGB(255, 255, 255));
}

struct Item
{
    std::string text;
    int image;
    int selected;
    LPARAM data;
};

Item Read(CComboBoxEx& combo, int i)
{
    char text[32] = {};
    COMBOBOXEXITEM item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_LPARAM;
    item.iItem = i;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    if (!combo.GetItem(&item))
        return {"?", -2, -2, -2};
    return {U(CString(text)), item.iImage, item.iSelectedImage, item.lParam};
}

int Insert(CComboBoxEx& combo, INT_PTR at, const char* utf8, int image, LPARAM data)
{
    const CString text = J(utf8);
    COMBOBOXEXITEM item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_LPARAM;
    item.iItem = at;
    item.pszText = const_cast<LPSTR>(text.GetString());
    item.iImage = image;
    item.lParam = data;
    return combo.InsertItem(&item);
}

TEST(ComboBoxExTest, ItemsKeepTheirImagesAndDataAndShowTheImages)
{
    EnsureQtApp();
    CDialogTemplate t;
    t.strCaption = J("スタイル");
    t.dwStyle = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    t.cx = 160;
    t.cy = 60;
    t.items = {
        DialogItem("ComboBoxEx32", IDC_STYLES, nullptr, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 7, 7, 120, 100)};
    CNotesDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(t, nullptr));
    auto* pCombo = dynamic_cast<CComboBoxEx*>(dlg.GetDlgItem(IDC_STYLES));
    ASSERT_NE(pCombo, nullptr);
    CComboBoxEx& combo = *pCombo;
    char cls[32] = {};
    GetClassName(&combo, cls, sizeof cls);
    EXPECT_STREQ(cls, "ComboBoxEx32");

    EXPECT_EQ(Insert(combo, 0, "カード", 0, 10), 0);
    EXPECT_EQ(Insert(combo, -1, "見出し", 1, 20), 1);
    // Inserted before the first: the others move with their images and data.
    EXPECT_EQ(Insert(combo, 0, "テーマ", 1, 30), 0);
    ASSERT_EQ(combo.GetCount(), 3);
    const Item expected[] = {{"テーマ", 1, 1, 30}, {"カード", 0, 0, 10}, {"見出し", 1, 1, 20}};
    for (int i = 0; i < 3; ++i)
    {
        const Item got = Read(combo, i);
        EXPECT_EQ(got.text, expected[i].text) << i;
        EXPECT_EQ(got.image, expected[i].image) << i;
        EXPECT_EQ(got.selected, expected[i].selected) << i;
        EXPECT_EQ(got.data, expected[i].data) << i;
        EXPECT_EQ(combo.GetItemData(i), static_cast<DWORD_PTR>(expected[i].data)) << i;
    }

    // The images show once there is a list; the old list comes back.
    auto* pWidget = qobject_cast<QComboBox*>(combo.GetWidget());
    ASSERT_NE(pWidget, nullptr);
    EXPECT_TRUE(pWidget->itemIcon(0).isNull());
    CImageList images;
    ASSERT_TRUE(MakeImages(images));
    EXPECT_EQ(combo.SetImageList(&images), nullptr);
    EXPECT_EQ(combo.GetImageList(), &images);
    const QImage shown = pWidget->itemIcon(1).pixmap(16, 16).toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(QColor(shown.pixel(8, 8)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(shown.pixel(0, 0)), QColor(Qt::white));
    EXPECT_EQ(QColor(pWidget->itemIcon(0).pixmap(16, 16).toImage().pixel(8, 8)), QColor(0, 0, 255));

    // A new text keeps the item's image, data and selection.
    combo.SetCurSel(1);
    const CString renamed = J("カード2");
    COMBOBOXEXITEM change{};
    change.mask = CBEIF_TEXT;
    change.iItem = 1;
    change.pszText = const_cast<LPSTR>(renamed.GetString());
    EXPECT_TRUE(combo.SetItem(&change));
    const Item after = Read(combo, 1);
    EXPECT_EQ(after.text, "カード2");
    EXPECT_EQ(after.image, 0);
    EXPECT_EQ(after.data, 10);
    EXPECT_EQ(combo.GetCurSel(), 1);

    // The user's choice reaches the parent under the control's id.
    dlg.notes.clear();
    combo.SetFocus();
    SendKey(combo.GetWidget(), Qt::Key_Down);
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_NE(std::find(dlg.notes.begin(), dlg.notes.end(), std::make_pair(IDC_STYLES, UINT{CBN_SELCHANGE})),
              dlg.notes.end());

    // Deleting moves the rest up, data and images with them.
    EXPECT_EQ(combo.DeleteItem(0), 2);
    EXPECT_EQ(Read(combo, 0).data, 10);
    EXPECT_EQ(Read(combo, 1).image, 1);
    COMBOBOXEXITEM outside{};
    outside.mask = CBEIF_LPARAM;
    outside.iItem = 5;
    EXPECT_FALSE(combo.GetItem(&outside));
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
    dlg.DestroyWindow();
}

} // namespace

} // namespace combo_box_ex_test
