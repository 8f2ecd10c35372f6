// The pickers: colour buttons sharing the custom colours, the colour combo's
// named colours, the shade, shape and arrow combos, the direction picker;
// and the screenshot of the controls at rest and open.
#include "EntryTestSupport.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/Button.h"
#include "framework/win/PaintDc.h"
#include "model/render/LinePainters.h"
#include "resources/Program/ProgramResources.h"
#include "ui/controls/ArrowComboBox.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/ColorComboBox.h"
#include "ui/controls/ComboItemData.h"
#include "ui/controls/DateBox.h"
#include "ui/controls/DateComboBox.h"
#include "ui/controls/DirectionPicker.h"
#include "ui/controls/NumericEdit.h"
#include "ui/controls/ShadeComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace pickers_test
{

namespace
{

// Builds one dialog with a plain control for each picker, turns them into the picker classes in
// SetUp, and lets each test work on the live set. Input comes from setters, simulated clicks, keys
// and mouse messages; results are read from item data, the dialog's noted notifications and the
// pixels of items painted into images. The direction picker is a window of its own, anchored to a
// combo of the dialog and created after it. The custom colours are static and outlive a test, so
// the test that changes them puts them back. The last test joins grabs of the controls into one
// picture file.
constexpr UINT IDC_FILL = 300;
constexpr UINT IDC_LINE = 301;
constexpr UINT IDC_COLORS = 302;
constexpr UINT IDC_SHADE = 303;
constexpr UINT IDC_SHAPE = 304;
constexpr UINT IDC_FORM = 305;
constexpr UINT IDC_POSITION = 306;
constexpr UINT IDC_BARE_POSITION = 307;
constexpr UINT IDC_GROW = 308;
constexpr UINT IDC_NUMBER = 309;
constexpr UINT IDC_DATE = 310;

void Key(int key, const QString& text = {})
{
    // Focus first, then the active window, then the first top-level widget: while the application
    // is not the active one, Qt reports neither of the first two.
    QWidget* pTarget =
        QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : QApplication::activeWindow();
    QWidget* pAny = pTarget != nullptr ? pTarget : QApplication::topLevelWidgets().value(0);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    // sendEvent returns only when the event has been handled, so callers can check the outcome
    // without pumping, and the event may live on the stack.
    QCoreApplication::sendEvent(pAny, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(pAny, &release);
}

// Runs the action on the modal colour dialog once it is up.
void OnColorDialog(const std::function<void(QColorDialog*)>& action)
{
    // The dialog runs its own event loop inside Click(), so the action has to be queued before the
    // click; the timer fires once that loop turns. The function object is copied into the timer's
    // lambda because this function has returned by then. The locals the action refers to are still
    // alive, as the caller is waiting inside Click().
    QTimer::singleShot(0, [action] {
        auto* pDialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        // If the active modal widget is no colour dialog, a visible one among the top-level
        // windows is taken.
        if (pDialog == nullptr)
        {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QColorDialog*>(w); d != nullptr && d->isVisible())
                    pDialog = d;
        }
        if (pDialog != nullptr)
            action(pDialog);
    });
}

// Pixels of the colour in the columns [x0, x1) outside the middle row.
int OffLinePixels(const QImage& image, int x0, int x1, QRgb rgb)
{
    // The line of an arrow item runs along the middle row, row 10 of 20, so any ink counted
    // outside it belongs to a head. The mask leaves the alpha byte out of the comparison.
    const int mid = image.height() / 2;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = x0; x < x1; ++x)
            n += y != mid && (image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF) ? 1 : 0;
    return n;
}

QRgb Rgb(COLORREF c)
{
    // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so a plain cast would swap
    // the two.
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

class PickersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // Registered before the controls are attached, so that texts loaded from the resources,
        // such as なし, can be found.
        RegisterProgramStringTables();
        // No owner-draw style is given here. The colour combo is expected to have
        // CBS_OWNERDRAWFIXED and CBS_HASSTRINGS all the same, so it has to see to them itself. Of
        // the two position combos one gets CBS_HASSTRINGS and the other does not, which gives the
        // two ways of drawing, with and without texts.
        const DWORD drop = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
        ASSERT_TRUE(dlg.CreateIndirect(
            HostTemplate(260, 150,
                         {
                             DialogItem("Button", IDC_FILL, nullptr, WS_TABSTOP, 7, 7, 40, 14),
                             DialogItem("Button", IDC_LINE, nullptr, WS_TABSTOP, 52, 7, 40, 14),
                             DialogItem("ComboBox", IDC_COLORS, nullptr, drop, 100, 7, 80, 120),
                             DialogItem("ComboBox", IDC_SHADE, nullptr, drop, 7, 27, 60, 80),
                             DialogItem("ComboBox", IDC_SHAPE, nullptr, drop, 72, 27, 60, 80),
                             DialogItem("ComboBox", IDC_FORM, nullptr, drop, 7, 47, 60, 80),
                             DialogItem("ComboBox", IDC_POSITION, nullptr, drop | CBS_HASSTRINGS, 72, 47, 80, 80),
                             DialogItem("ComboBox", IDC_BARE_POSITION, nullptr, drop, 160, 47, 60, 80),
                             DialogItem("ComboBox", IDC_GROW, nullptr, drop, 190, 7, 60, 80),
                             DialogItem("Edit", IDC_NUMBER, nullptr, WS_BORDER | WS_TABSTOP, 7, 70, 50, 14),
                             DialogItem("ComboBox", IDC_DATE, nullptr, CBS_DROPDOWN | WS_TABSTOP, 72, 70, 70, 80),
                         }),
            nullptr));
        ASSERT_TRUE(AfxSubclassDlgItem(&fill, IDC_FILL, &dlg));
        ASSERT_TRUE(AfxSubclassDlgItem(&line, IDC_LINE, &dlg));
        // The combos fill their own lists on being attached: the tests find the items there
        // without adding any.
        ASSERT_TRUE(AfxSubclassDlgItem(&colors, IDC_COLORS, &dlg));
        ASSERT_TRUE(AfxSubclassDlgItem(&shade, IDC_SHADE, &dlg));
        ASSERT_TRUE(AfxSubclassDlgItem(&shape, IDC_SHAPE, &dlg));
        ASSERT_TRUE(AfxSubclassDlgItem(&form, IDC_FORM, &dlg));
        ASSERT_TRUE(AfxSubclassDlgItem(&position, IDC_POSITION, &dlg));
        ASSERT_TRUE(AfxSubclassDlgItem(&barePosition, IDC_BARE_POSITION, &dlg));
        ASSERT_TRUE(AfxSubclassDlgItem(&number, IDC_NUMBER, &dlg));
        ASSERT_TRUE(AfxSubclassDlgItem(&date, IDC_DATE, &dlg));
        // The combo IDC_GROW serves only as the anchor and stays a plain one. The dialog has to
        // exist by now, as it is the parent.
        ASSERT_TRUE(picker.Create(&dlg, IDC_GROW));
        dlg.ShowWindow(SW_SHOW);
        PumpPending();
    }
    void TearDown() override
    {
        // TearDown runs even when an ASSERT has left a test early, so the panel may still be open
        // here. It goes before the dialog that owns it.
        picker.Show(false);
        picker.DestroyWindow();
        dlg.DestroyWindow();
    }

    // Declared first and so destructed last, after the controls attached to its children.
    CHostDialog dlg;
    CColorButton fill, line;
    CColorComboBox colors;
    CShadeComboBox shade;
    CShapeComboBox shape;
    CArrowFormComboBox form;
    CArrowPositionComboBox position, barePosition;
    CNumericEdit number;
    CDateComboBox date;
    CDirectionPicker picker;
};

TEST_F(PickersTest, ColorButtonsShareTheCustomColours)
{
    const COLORREF initial[16] = {
        RGB(236, 213, 157), RGB(168, 152, 144), RGB(194, 191, 165), RGB(216, 216, 176),
        RGB(213, 204, 187), RGB(205, 172, 180), RGB(192, 136, 184), RGB(174, 168, 217),
        RGB(162, 244, 162), RGB(136, 192, 184), RGB(157, 185, 200), RGB(144, 152, 168),
        RGB(184, 192, 136), RGB(162, 200, 169), RGB(187, 204, 213), RGB(157, 213, 236),
    };
    // Expects the starting values, which holds on a repeated run only because entry 0 is restored
    // at the end.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(CColorButton::GetCustomColors()[i], initial[i]) << i;

    fill.SetColor(RGB(0, 0, 255));
    line.SetColor(RGB(0, 0, 0));
    // OK in the first button's dialog: a custom colour added, a colour chosen.
    QColor shownFirst;
    // Runs while fill.Click() is waiting. The slot is read before it is overwritten, so shownFirst
    // is what the button handed to the dialog.
    OnColorDialog([&](QColorDialog* pDialog) {
        shownFirst = QColorDialog::customColor(0);
        QColorDialog::setCustomColor(0, QColor(1, 2, 3));
        pDialog->setCurrentColor(QColor(10, 200, 30));
        pDialog->accept();
    });
    dlg.notes.clear();
    fill.Click();
    PumpPending();
    EXPECT_EQ(shownFirst, QColor(236, 213, 157));
    EXPECT_EQ(fill.GetColor(), RGB(10, 200, 30));
    EXPECT_EQ(dlg.Count(IDC_FILL, BN_CLICKED), 1);
    // Qt's custom colours are shared by its colour dialogs; after OK the button has to copy them
    // back into its own array.
    EXPECT_EQ(CColorButton::GetCustomColors()[0], RGB(1, 2, 3));

    // The other button's dialog shows it; Cancel there tells nobody.
    QColor shownSecond;
    OnColorDialog([&](QColorDialog* pDialog) {
        shownSecond = QColorDialog::customColor(0);
        // A different colour is picked before the Cancel, so the black found below shows that the
        // choice was dropped, not that none was made.
        pDialog->setCurrentColor(QColor(255, 0, 0));
        pDialog->reject();
    });
    dlg.notes.clear();
    line.Click();
    PumpPending();
    EXPECT_EQ(shownSecond, QColor(1, 2, 3));
    EXPECT_EQ(line.GetColor(), RGB(0, 0, 0));
    EXPECT_EQ(dlg.Count(IDC_LINE, BN_CLICKED), 0);
    CColorButton::GetCustomColors()[0] = initial[0];
}

TEST_F(PickersTest, ColorButtonSwatch)
{
    fill.SetColor(RGB(200, 10, 20));
    CRect rc;
    fill.GetClientRect(&rc);
    BITMAP bm{};
    ASSERT_NE(fill.GetSwatch().GetSafeHandle(), nullptr);
    fill.GetSwatch().GetBitmap(&bm);
    // The swatch is 7 pixels smaller than the client area each way: an area of 60 x 23 would give
    // 53 x 16.
    EXPECT_EQ(bm.bmWidth, rc.Width() - 7);
    EXPECT_EQ(bm.bmHeight, rc.Height() - 7);
    const QImage swatch = fill.GetSwatch().ToImage();
    EXPECT_EQ(swatch.pixel(bm.bmWidth / 2, bm.bmHeight / 2), qRgb(200, 10, 20));
    EXPECT_NE(swatch.pixel(0, 0), qRgb(200, 10, 20)); // the sunken edge
    // The same handle, not a copy: the button shows the bitmap that the swatch object owns.
    EXPECT_EQ(fill.GetBitmap(), static_cast<HBITMAP>(fill.GetSwatch()));

    // Disabled: no swatch; enabled again: the last colour.
    fill.EnableWindow(FALSE);
    EXPECT_EQ(fill.GetBitmap(), nullptr);
    fill.EnableWindow(TRUE);
    // Compared with the swatch's handle as it is now, so a swatch made anew on enabling passes
    // too.
    EXPECT_EQ(fill.GetBitmap(), static_cast<HBITMAP>(fill.GetSwatch()));
    // A second switch beside the enabled state: the button stays enabled and only its colour is
    // hidden.
    fill.ShowColor(false);
    EXPECT_FALSE(fill.IsColorShown());
    EXPECT_EQ(fill.GetBitmap(), nullptr);
    fill.ShowColor(true);
    EXPECT_EQ(fill.GetBitmap(), static_cast<HBITMAP>(fill.GetSwatch()));
}

TEST_F(PickersTest, ColorComboHasTheSixteenNamedColours)
{
    // The order counts as well as the colours: 濃紺 is expected at index 4 further down, and the
    // swatch test draws item 9 as the red one.
    struct Row
    {
        const char* name;
        COLORREF clr;
    } rows[] = {
        {"黒", RGB(0, 0, 0)},           {"栗色", RGB(128, 0, 0)},       {"緑", RGB(0, 128, 0)},
        {"オリーブ", RGB(128, 128, 0)}, {"濃紺", RGB(0, 0, 128)},       {"紫", RGB(128, 0, 128)},
        {"緑青", RGB(0, 128, 128)},     {"灰色", RGB(128, 128, 128)},   {"銀", RGB(192, 192, 192)},
        {"赤", RGB(255, 0, 0)},         {"黄緑", RGB(0, 255, 0)},       {"黄", RGB(255, 255, 0)},
        {"青", RGB(0, 0, 255)},         {"明るい紫", RGB(255, 0, 255)}, {"水色", RGB(0, 255, 255)},
        {"白", RGB(255, 255, 255)},
    };
    ASSERT_EQ(colors.GetCount(), 16);
    EXPECT_TRUE(colors.GetStyle() & CBS_OWNERDRAWFIXED);
    EXPECT_TRUE(colors.GetStyle() & CBS_HASSTRINGS);
    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE(rows[i].name);
        CString text;
        colors.GetLBText(i, text);
        EXPECT_EQ(text, J(rows[i].name)); // byte for byte
        EXPECT_EQ(colors.GetItemData(i), rows[i].clr);
    }
    EXPECT_EQ(SelectComboItemByData(colors, RGB(0, 0, 128)), 4);
    // The data come back signed, so that -1 can stand for no selection.
    EXPECT_EQ(GetComboSelectedData(colors), static_cast<LONG_PTR>(RGB(0, 0, 128)));
    // An unknown colour leaves the selection alone.
    EXPECT_EQ(SelectComboItemByData(colors, RGB(1, 2, 3)), -1);
    EXPECT_EQ(colors.GetCurSel(), 4);
}

TEST_F(PickersTest, ColorComboSwatchWidth)
{
    // Drawing measures the names first.
    DrawComboItem(colors, 9, 120, 16);
    const int widest = colors.WidestName();
    ASSERT_GT(widest, 0);
    // The swatch gets what the widest name leaves, less 2, but at least 4: 6 - 2 = 4, 0 - 2 is
    // raised to 4, and 40 - 2 = 38.
    EXPECT_EQ(colors.SwatchWidth(widest + 6), 4);
    EXPECT_EQ(colors.SwatchWidth(widest), 4);
    EXPECT_EQ(colors.SwatchWidth(widest + 40), 38);
    // A narrow item: nothing of the swatch after the shrink, the name at 4.
    const QImage narrow = DrawComboItem(colors, 9, widest + 6, 16);
    // Shrunk by 2 on each side, a swatch 4 wide has 4 - 4 = 0 columns left, so only background
    // shows.
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(narrow.pixel(x, 8), Rgb(GetSysColor(COLOR_WINDOW))) << x;
    // A wide one: the swatch in the item's colour, framed in black.
    const QImage wide = DrawComboItem(colors, 9, widest + 40, 16);
    // The 38 columns lose 2 on each side: the frame stands at 2 and 35, the colour lies between,
    // and 36 is background again.
    EXPECT_EQ(wide.pixel(2, 8), qRgb(0, 0, 0));
    EXPECT_EQ(wide.pixel(10, 8), qRgb(255, 0, 0));
    EXPECT_EQ(wide.pixel(35, 8), qRgb(0, 0, 0));
    EXPECT_EQ(wide.pixel(36, 8), Rgb(GetSysColor(COLOR_WINDOW)));
}

TEST_F(PickersTest, ShadeAndShapeCombosKeepTheirValuesAsData)
{
    ASSERT_EQ(shade.GetCount(), 5);
    ASSERT_EQ(shape.GetCount(), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(shade.GetItemData(i), static_cast<DWORD_PTR>(i));
        // Shape data start at 1, one ahead of the index, so the value 5 is found at index 4 below.
        EXPECT_EQ(shape.GetItemData(i), static_cast<DWORD_PTR>(i + 1));
    }
    // Nothing selected is -1, not a shape.
    EXPECT_EQ(GetComboSelectedData(shape), -1);
    EXPECT_EQ(SelectComboItemByData(shape, 5), 4);
    EXPECT_EQ(GetComboSelectedData(shape), 5);
    // 1 and 5 differ, yet both combos answer 0, "equal": the data never decide an order between
    // items.
    COMPAREITEMSTRUCT ci{};
    ci.itemData1 = 1;
    ci.itemData2 = 5;
    EXPECT_EQ(shape.CompareItem(&ci), 0);
    EXPECT_EQ(shade.CompareItem(&ci), 0);
    // Black fills the item; "none" is a text.
    const QImage black = DrawComboItem(shade, 4, 60, 16);
    EXPECT_EQ(black.pixel(30, 8), qRgb(0, 0, 0));
    // The fill keeps a margin, so column 1 still has the window's colour.
    EXPECT_EQ(black.pixel(1, 8), Rgb(GetSysColor(COLOR_WINDOW)));
    CString none;
    none.LoadString(40020);
    EXPECT_EQ(U(none), "なし");
    // The ellipse leaves its corners empty, the rectangle does not.
    const QImage rect = DrawComboItem(shape, 0, 60, 24);
    const QImage ellipse = DrawComboItem(shape, 4, 60, 24);
    // Both shapes are drawn in the same box, whose corner is at (2, 2): the rectangle's outline
    // passes through it, the ellipse's curves away.
    EXPECT_EQ(rect.pixel(2, 2), Rgb(GetSysColor(COLOR_WINDOWTEXT)));
    EXPECT_EQ(ellipse.pixel(2, 2), Rgb(GetSysColor(COLOR_WINDOW)));
}

TEST_F(PickersTest, ArrowCombosListAndDrawTheirItems)
{
    ASSERT_EQ(form.GetCount(), 4);
    ASSERT_EQ(position.GetCount(), 4);
    ASSERT_EQ(barePosition.GetCount(), 4);
    // The position combo brings these texts itself. The bare one has no strings, so only its data
    // are compared.
    const char* texts[] = {"None", "Start", "End", "Both"};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(form.GetItemData(i), static_cast<DWORD_PTR>(i));
        EXPECT_EQ(position.GetItemData(i), static_cast<DWORD_PTR>(i));
        EXPECT_EQ(barePosition.GetItemData(i), static_cast<DWORD_PTR>(i));
        CString text;
        position.GetLBText(i, text);
        EXPECT_EQ(text, texts[i]);
    }
    const QRgb ink = Rgb(GetSysColor(COLOR_WINDOWTEXT));
    // Every form puts its head at the start of the line, none at the end.
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const QImage image = DrawComboItem(form, i, 80, 20);
        // In an item 80 wide, columns 2 to 15 take the head at the start, and 40 to 77 would show
        // one at the end.
        EXPECT_GT(OffLinePixels(image, 2, 16, ink), 0);
        EXPECT_EQ(OffLinePixels(image, 40, 78, ink), 0);
        EXPECT_EQ(image.pixel(40, 10), ink); // the line itself
    }
    // The filled triangle covers more than the open head.
    EXPECT_GT(OffLinePixels(DrawComboItem(form, LineEndShape::Triangle, 80, 20), 2, 16, ink),
              OffLinePixels(DrawComboItem(form, 0, 80, 20), 2, 16, ink));
    // Positions without texts: heads where the item says.
    struct Row
    {
        const char* name;
        bool bStart, bEnd;
    } rows[] = {{"none", false, false}, {"start", true, false}, {"end", false, true}, {"both", true, true}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(rows[i].name);
        const QImage image = DrawComboItem(barePosition, i, 80, 20);
        // Columns 64 to 77 mirror columns 2 to 15: 79 - 15 = 64 and 79 - 2 = 77.
        EXPECT_EQ(OffLinePixels(image, 2, 16, ink) > 0, rows[i].bStart);
        EXPECT_EQ(OffLinePixels(image, 64, 78, ink) > 0, rows[i].bEnd);
    }
    // With texts the line stops short of the widest text.
    ASSERT_GT(position.GetTextWidth(), 0);
    // Item 0 has no heads, so the ink at column 10 is the bare line. The second sample lies just
    // left of the space kept for the texts: with a widest text of 30 it is column 120 - 2 - 30 - 2
    // = 86.
    const QImage both = DrawComboItem(position, 0, 120, 20);
    EXPECT_EQ(both.pixel(10, 10), ink);
    EXPECT_NE(both.pixel(120 - 2 - position.GetTextWidth() - 2, 10), ink);
    // The page's own words in place of the texts keep the data.
    position.SetItemText(0, J("なし"));
    position.SetItemText(3, J("両端"));
    CString text;
    position.GetLBText(3, text);
    EXPECT_EQ(U(text), "両端");
    EXPECT_EQ(position.GetItemData(3), 3u);
    EXPECT_EQ(position.GetItemData(0), 0u);
}

TEST_F(PickersTest, DirectionPickerThreeStatesByClickAndKey)
{
    // Set before Show, which carries the state over to the button; the check mark is read back
    // below.
    picker.m_nUp = BST_CHECKED;
    picker.Show(true);
    ASSERT_TRUE(picker.IsOpen());
    EXPECT_TRUE(picker.IsWindowVisible());
    // Right edge on the anchor's right edge, top on its bottom.
    CRect rcAnchor, rcPanel;
    dlg.GetDlgItem(IDC_GROW)->GetWindowRect(&rcAnchor);
    picker.GetWindowRect(&rcPanel);
    // Within the panel's border.
    EXPECT_NEAR(rcPanel.right, rcAnchor.right, 4);
    EXPECT_EQ(rcPanel.top, rcAnchor.bottom);
    EXPECT_EQ(static_cast<CButton*>(picker.GetDlgItem(IDC_GROW_UP))->GetCheck(), BST_CHECKED);

    // The messages go to the panel, not to the button, so the panel has to find the button under
    // the point itself. The button's rectangle comes in screen coordinates and is turned into the
    // panel's first.
    auto click = [&](UINT id) {
        CRect rc;
        picker.GetDlgItem(static_cast<int>(id))->GetWindowRect(&rc);
        picker.ScreenToClient(&rc);
        const LPARAM at = MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y);
        picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        picker.SendMessage(WM_LBUTTONUP, 0, at);
    };
    // 1 -> 0 -> 2 -> 1: three clicks bring it back.
    int seen[3];
    for (int& s : seen)
    {
        click(IDC_GROW_UP);
        s = picker.m_nUp;
    }
    EXPECT_EQ(seen[0], BST_UNCHECKED);
    EXPECT_EQ(seen[1], BST_INDETERMINATE);
    EXPECT_EQ(seen[2], BST_CHECKED);
    // The member and the button's check mark have to agree after each toggle, not only on opening.
    EXPECT_EQ(static_cast<CButton*>(picker.GetDlgItem(IDC_GROW_UP))->GetCheck(), BST_CHECKED);

    // Let go away from the button: no toggle.
    {
        CRect rc;
        picker.GetDlgItem(IDC_GROW_LEFT)->GetWindowRect(&rc);
        picker.ScreenToClient(&rc);
        picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y));
        // The release decides: the press was on the button, but letting go 40 pixels beyond its
        // corner leaves the state at 0.
        picker.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rc.right + 40, rc.bottom + 40));
        EXPECT_EQ(picker.m_nLeft, BST_UNCHECKED);
    }

    // The letters toggle: R (right), B (bottom), twice L.
    Key(Qt::Key_R, QStringLiteral("r"));
    Key(Qt::Key_B, QStringLiteral("b"));
    // A key makes one step of the same cycle as a click, and from 0 that step leads to 2.
    EXPECT_EQ(picker.m_nRight, BST_INDETERMINATE);
    EXPECT_EQ(picker.m_nDown, BST_INDETERMINATE);
    EXPECT_EQ(picker.m_nLeft, BST_UNCHECKED);
    EXPECT_TRUE(picker.IsOpen());

    // Escape closes it; a press outside does too.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(picker.IsOpen());
    EXPECT_FALSE(picker.IsWindowVisible());
    EXPECT_TRUE(dlg.IsWindowVisible()); // the dialog did not see Escape
    picker.Show(true);
    // Client coordinates of the panel, so this point lies above and to the left of it.
    picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, -5));
    EXPECT_FALSE(picker.IsOpen());
    // Closing does not reset the states: they can be read after the panel is gone, and the next
    // Show starts from them.
    EXPECT_EQ(picker.m_nRight, BST_INDETERMINATE); // states stay
}

// Each control at rest, and open: a dropped colour list, the calendar, the
// direction picker and a number being typed. Written for a person to look at.
TEST_F(PickersTest, Screenshot)
{
    fill.SetColor(RGB(0, 128, 255));
    line.SetColor(RGB(220, 40, 40));
    SelectComboItemByData(colors, RGB(0, 128, 0));
    SelectComboItemByData(shade, 2);
    SelectComboItemByData(shape, 3);
    SelectComboItemByData(form, 2);
    SelectComboItemByData(position, 3);
    SelectComboItemByData(barePosition, 1);
    // The divisor comes before the value, because SetValue writes the text by it: 125 shows as
    // 12.5.
    number.SetDivisor(10);
    number.SetRange(0, 255);
    number.SetValue(125);
    date.SetDate(COleDateTime(2026, 3, 15, 0, 0, 0));
    CRect rcBox;
    dlg.GetDlgItem(IDC_DATE)->GetWindowRect(&rcBox);
    dlg.ScreenToClient(&rcBox);
    // The date box is not in the template. It takes the date combo's place moved right by that
    // combo's width plus 20 pixels, in the dialog's client coordinates.
    rcBox.OffsetRect(rcBox.Width() + 20, 0);
    rcBox.bottom = rcBox.top + 24;
    // A local, so it is gone before TearDown destroys its parent dialog.
    CDateBox box;
    box.m_pszFormat = "yyyy/mm/dd";
    ASSERT_TRUE(box.CreateAsEdit(rcBox, &dlg, 311));
    box.SetRange(COleDateTime(2026, 3, 1, 0, 0, 0), COleDateTime(2026, 4, 1, 0, 0, 0));
    box.SetDate(COleDateTime(2026, 3, 15, 0, 0, 0));
    PumpPending();
    // Taken before anything is opened, so that all controls are at rest in it.
    const QImage rest = dlg.GetWidget()->grab().toImage();

    // The dropped list first: it closes when another window opens.
    const QImage dropped = GrabDroppedList(colors);
    // A press on the combo opens the calendar, which is grabbed from its own popup window below.
    date.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    picker.m_nUp = BST_CHECKED;
    picker.m_nRight = BST_INDETERMINATE;
    picker.Show(true);
    PumpPending();
    const QImage calendar = date.GetPopup().GetWidget()->grab().toImage();
    const QImage panel = picker.GetWidget()->grab().toImage();
    date.GetPopup().Hide();
    picker.Show(false);

    const int gap = 12;
    // The dialog stands on the left and the three open parts are stacked on the right: the widest
    // part sets the width, and their heights with two gaps between them set the height unless the
    // dialog is taller.
    const int width = rest.width() + gap + std::max({dropped.width(), calendar.width(), panel.width()});
    const int height = std::max(rest.height(), dropped.height() + calendar.height() + panel.height() + 2 * gap);
    QImage shot(width, height, QImage::Format_RGB32);
    shot.fill(Qt::white);
    {
        // The painter ends with this block, so the image is no longer being painted on when it is
        // saved.
        QPainter p(&shot);
        p.drawImage(0, 0, rest);
        int y = 0;
        for (const QImage* pPart : {static_cast<const QImage*>(&dropped), static_cast<const QImage*>(&calendar),
                                    static_cast<const QImage*>(&panel)})
        {
            // A part that could not be grabbed takes no space and no gap.
            if (pPart->isNull())
                continue;
            p.drawImage(rest.width() + gap, y, *pPart);
            y += pPart->height() + gap;
        }
    }
    const QString path = QStringLiteral(TIVANE_BINARY_DIR "/ui-controls-pickers.png");
    ASSERT_TRUE(shot.save(path));
    // Checked only after saving, so the picture is there to look at even when a part is missing
    // from it.
    EXPECT_FALSE(dropped.isNull());
    EXPECT_FALSE(calendar.isNull());
}

} // namespace pickers_test
