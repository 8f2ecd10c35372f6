// The line style and width pickers on a dialog: the items their subclassing
// gives, the double line, selecting by width code, the keys, and what each
// item draws.
#include "EntryTestSupport.h"

#include "framework/gdi/SysColor.h"
#include "tests/support/KeyInput.h"
#include "ui/controls/LineComboBoxes.h"

#include <QComboBox>
#include <gtest/gtest.h>

#include <cstdlib>

// This file's own names, apart from those of the files built with it.
namespace line_combo_boxes_test
{

namespace
{

constexpr UINT IDC_WIDTHS = 300;
constexpr UINT IDC_STYLES = 301;

QRgb Rgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

bool Ink(const QImage& image, int x, int y, QRgb ink)
{
    return (image.pixel(x, y) & 0xFFFFFF) == (ink & 0xFFFFFF);
}

// The rows of the column x that hold the ink, top to bottom.
std::vector<int> InkRows(const QImage& image, int x, QRgb ink)
{
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (Ink(image, x, y, ink))
            rows.push_back(y);
    return rows;
}

// Pixels of the area [x0, x1) x [y0, y1) not in the colour (text is drawn
// smoothed, so not all in the ink).
int NotIn(const QImage& image, int x0, int y0, int x1, int y1, QRgb back)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) != (back & 0xFFFFFF) ? 1 : 0;
    return n;
}

// The ink pixels of the row y in the columns [x0, x1).
int InkInRow(const QImage& image, int y, int x0, int x1, QRgb ink)
{
    int n = 0;
    for (int x = x0; x < x1; ++x)
        n += Ink(image, x, y, ink) ? 1 : 0;
    return n;
}

} // namespace

class LineComboBoxesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        const DWORD drop = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
        ASSERT_TRUE(
            dlg.CreateIndirect(HostTemplate(200, 80,
                                            {
                                                DialogItem("ComboBox", IDC_WIDTHS, nullptr, drop, 7, 7, 80, 80),
                                                DialogItem("ComboBox", IDC_STYLES, nullptr, drop, 100, 7, 80, 80),
                                            }),
                               nullptr));
        ASSERT_TRUE(AfxSubclassDlgItem(&widths, IDC_WIDTHS, &dlg));
        ASSERT_TRUE(AfxSubclassDlgItem(&styles, IDC_STYLES, &dlg));
        dlg.ShowWindow(SW_SHOW);
        PumpPending();
    }
    void TearDown() override { dlg.DestroyWindow(); }

    CHostDialog dlg;
    CLineWidthComboBox widths;
    CLineStyleComboBox styles;
};

TEST_F(LineComboBoxesTest, SubclassingGivesFiveValuesAndTheDoubleLineASixth)
{
    for (CComboBox* p : {static_cast<CComboBox*>(&widths), static_cast<CComboBox*>(&styles)})
    {
        ASSERT_EQ(p->GetCount(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(p->GetItemData(i), static_cast<DWORD_PTR>(i));
        EXPECT_EQ(p->GetStyle() & CBS_HASSTRINGS, 0u);
        EXPECT_NE(p->GetStyle() & CBS_OWNERDRAWFIXED, 0u);
        LOGFONT lf{};
        dlg.GetFont()->GetLogFont(&lf);
        EXPECT_EQ(p->GetItemHeight(0), std::abs(lf.lfHeight) + 2);
    }
    widths.AddDoubleLine();
    const DWORD_PTR order[] = {0, 1, 2, 3, 4, 0x8000};
    ASSERT_EQ(widths.GetCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(widths.GetItemData(i), order[i]) << i;
}

TEST_F(LineComboBoxesTest, SelectWidthFindsTheCodeOrSelectsNothing)
{
    widths.AddDoubleLine();
    struct Row
    {
        int nWidth;
        bool bFound;
        int nIndex;
    } rows[] = {{0, true, 0}, {3, true, 3}, {0x8000, true, 5}, {5, false, -1}, {-1, false, -1}, {-32768, false, -1}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.nWidth);
        widths.SetCurSel(2);
        EXPECT_EQ(widths.SelectWidth(r.nWidth), r.bFound);
        EXPECT_EQ(widths.GetCurSel(), r.nIndex);
        EXPECT_EQ(widths.GetSelectedWidth(), r.bFound ? r.nWidth : -1);
    }
}

TEST_F(LineComboBoxesTest, ArrowKeysMoveTheSelectionAndTellTheParent)
{
    widths.AddDoubleLine();
    widths.SelectWidth(4);
    widths.GetWidget()->setFocus();
    dlg.notes.clear();
    SendKey(widths.GetWidget(), Qt::Key_Down);
    PumpPending();
    EXPECT_EQ(widths.GetSelectedWidth(), 0x8000);
    EXPECT_GE(dlg.Count(IDC_WIDTHS, CBN_SELCHANGE), 1);
    styles.SetCurSel(0);
    styles.GetWidget()->setFocus();
    SendKey(styles.GetWidget(), Qt::Key_Down);
    SendKey(styles.GetWidget(), Qt::Key_Down);
    PumpPending();
    EXPECT_EQ(styles.GetCurSel(), 2);
}

TEST_F(LineComboBoxesTest, WidthItemsDrawTheirThickness)
{
    widths.AddDoubleLine();
    const QRgb ink = Rgb(GetSysColor(COLOR_WINDOWTEXT));
    constexpr int cx = 100, cy = 20;
    // Inside the 2-pixel margin, through the middle row.
    for (int i = 1; i <= 4; ++i)
    {
        SCOPED_TRACE(i);
        const QImage image = DrawComboItem(widths, i, cx, cy);
        EXPECT_EQ(InkRows(image, 50, ink).size(), static_cast<size_t>(i));
        EXPECT_TRUE(Ink(image, 2, cy / 2, ink));
        EXPECT_TRUE(Ink(image, cx - 3, cy / 2, ink));
        EXPECT_FALSE(Ink(image, 1, cy / 2, ink));
    }
    const QImage doubled = DrawComboItem(widths, 5, cx, cy);
    const std::vector<int> rows = InkRows(doubled, 50, ink);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1] - rows[0], 2);
    // "0.5": a one-pixel line that stops short of the text at the right end.
    const QImage half = DrawComboItem(widths, 0, cx, cy);
    EXPECT_EQ(InkRows(half, 20, ink).size(), 1u);
    EXPECT_GT(InkInRow(half, cy / 2, 2, 60, ink), 50);
    const QRgb back = Rgb(GetSysColor(COLOR_WINDOW));
    EXPECT_GT(NotIn(half, cx - 30, 0, cx - 2, cy / 2, back), 5);
    EXPECT_EQ(NotIn(half, 2, 0, 60, cy / 2, back), 0);
    // Selected: highlight text on the highlight.
    const QImage selected = DrawComboItem(widths, 2, cx, cy, ODS_SELECTED);
    EXPECT_TRUE(Ink(selected, 50, cy / 2, Rgb(GetSysColor(COLOR_HIGHLIGHTTEXT))));
    EXPECT_TRUE(Ink(selected, 50, 1, Rgb(GetSysColor(COLOR_HIGHLIGHT))));
}

TEST_F(LineComboBoxesTest, StyleItemsDrawTheirDashesAndTextItemsTheirText)
{
    const QRgb ink = Rgb(GetSysColor(COLOR_WINDOWTEXT));
    constexpr int cx = 120, cy = 20;
    int inkOf[5] = {};
    for (int i = 0; i < 5; ++i)
    {
        const QImage image = DrawComboItem(styles, i, cx, cy);
        inkOf[i] = InkInRow(image, cy / 2, 2, cx - 2, ink);
        // One pixel high, through the middle.
        EXPECT_EQ(NotIn(image, 0, 0, cx, cy / 2, Rgb(GetSysColor(COLOR_WINDOW))), 0) << i;
        EXPECT_EQ(NotIn(image, 0, cy / 2 + 1, cx, cy, Rgb(GetSysColor(COLOR_WINDOW))), 0) << i;
    }
    EXPECT_EQ(inkOf[0], cx - 4);
    for (int i = 1; i < 5; ++i)
    {
        EXPECT_LT(inkOf[i], inkOf[0]) << i;
        EXPECT_GT(inkOf[i], 0) << i;
    }
    // Dots leave more gap than dashes.
    EXPECT_LT(inkOf[2], inkOf[1]);

    // A text item (data above 0xFFFF) shows its text, no line.
    static const char kText[] = "MMMM";
    const int n = styles.AddString(kText);
    ASSERT_EQ(styles.GetItemData(n), reinterpret_cast<DWORD_PTR>(kText));
    const QImage text = DrawComboItem(styles, n, cx, cy);
    const QRgb back = Rgb(GetSysColor(COLOR_WINDOW));
    EXPECT_GT(NotIn(text, 2, 2, 40, cy - 2, back), 10);
    EXPECT_EQ(NotIn(text, 80, 0, cx, cy, back), 0);
    // Item -1: the background only.
    const QImage none = DrawComboItem(styles, -1, cx, cy);
    EXPECT_EQ(InkInRow(none, cy / 2, 0, cx, ink), 0);
    EXPECT_TRUE(Ink(none, 5, 5, Rgb(GetSysColor(COLOR_WINDOW))));
}

TEST_F(LineComboBoxesTest, AskedToDrawWhileEmptyTheComboFillsItself)
{
    styles.ResetContent();
    ASSERT_EQ(styles.GetCount(), 0);
    DrawComboItem(styles, 0, 50, 20);
    EXPECT_EQ(styles.GetCount(), 5);
}

} // namespace line_combo_boxes_test
