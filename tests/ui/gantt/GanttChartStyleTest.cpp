// The Gantt style page on a real document's style table: colours chosen in
// the colour dialog reach the six styles (progress and milestone filled
// with theirs), the bold box changes only its bit, a style the table lacks
// shows the built-in one and OK adds it, and Cancel changes nothing.
#include "ui/gantt/GanttChartStyle.h"

#include "model/settings/StyleSettings.h"
#include "model/style/StyleTable.h"
#include "resources/Program/GanttDialogs.h"
#include "resources/Tamble/Tamble.h"
#include "tests/support/ColorDialogInput.h"
#include "tests/ui/gantt/GanttPagesTestSupport.h"
#include "ui/gantt/GanttChartProperty.h"

#include <vector>

// This file's own names, apart from those of the files built with it.
namespace gantt_chart_style_test
{

namespace
{

// Finds a style by its name, which is loaded from the string resources by number. The result is
// the table's own entry, so writing through it changes the table, and it is null when the table
// lacks the style.
StyleEntry* Style(CStyleTable& table, UINT nNameID)
{
    return table.Find(OlvoLoadString(nNameID));
}

// The style records of the whole table joined in table order, so an added, removed or moved style
// shows up in a comparison just as a changed one does.
std::vector<BYTE> TableBytes(const CStyleTable& table)
{
    std::vector<BYTE> bytes;
    for (int i = 0; i < table.GetCount(); ++i)
    {
        // Narrowed to the plain data part of the entry, because the size copied below is that of
        // the data part alone.
        const auto* p = reinterpret_cast<const BYTE*>(static_cast<const StyleData*>(table.GetAt(i)));
        bytes.insert(bytes.end(), p, p + sizeof(StyleData));
    }
    return bytes;
}

} // namespace

class GanttChartStyleGui : public CGanttPagesTest
{
protected:
    // Opens the sheet and turns to its second page before the action runs, so the style page's
    // controls are there to be worked.
    INT_PTR RunStylePage(COlvoObject& chart, const std::function<void(CGanttcgartProperty&, CGanttChartStyle&)>& action)
    {
        CGanttcgartProperty sheet(&chart);
        return RunModal(
            sheet,
            [&] {
                PumpPending();
                // Pages count from 0; the style page comes after the chart page.
                sheet.SetActivePage(1);
                PumpPending();
                action(sheet, *sheet.GetStylePage());
            },
            20000);
    }
};

// Makes the same kind of changes twice, first with Cancel and then with OK. The styles belong to
// the document and not to the chart, so the document's table is what is compared.
TEST_F(GanttChartStyleGui, ColoursAndTheBoldBitReachTheDocumentsStyles)
{
    COlvoObject& chart = MakeChart();
    CStyleTable& table = Doc().GetStyleTable();
    ASSERT_NE(Style(table, 40515), nullptr);
    // 0x1 is the bold bit, and 0x40 is set beside it to show that the box leaves other bits alone:
    // 0x41 becomes 0x40 once bold is cleared.
    Style(table, 40515)->Effect = 0x1 | 0x40;
    const std::vector<BYTE> before = TableBytes(table);
    RunStylePage(chart, [&](CGanttcgartProperty& sheet, CGanttChartStyle& page) {
        EXPECT_EQ(page.IsDlgButtonChecked(IDC_STYLE_CRITICAL_BOLD), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(page.GetButton(CGanttChartStyle::Normal).GetColor(), Style(table, 40514)->Foreground);
        PickColor(page, IDC_STYLE_NORMAL, RGB(1, 2, 3));
        ClickItem(page, IDC_STYLE_CRITICAL_BOLD);
        ClickItem(sheet, IDCANCEL);
    });
    EXPECT_EQ(TableBytes(table), before) << "Cancel";
    EXPECT_EQ(RunStylePage(chart,
                           [&](CGanttcgartProperty& sheet, CGanttChartStyle& page) {
                               // The button may be missing altogether or be there but hidden; both
                               // count as no Apply.
                               EXPECT_FALSE(sheet.GetDlgItem(ID_APPLY_NOW) != nullptr &&
                                            sheet.GetDlgItem(ID_APPLY_NOW)->IsWindowVisible())
                                   << "no Apply";
                               SaveDialogScreenshot(sheet, Shot("ui-gantt-style-923.png"));
                               PickColor(page, IDC_STYLE_NORMAL, RGB(1, 2, 3));
                               PickColor(page, IDC_STYLE_PROGRESS, RGB(10, 20, 30));
                               PickColor(page, IDC_STYLE_MILESTONE, RGB(40, 50, 60));
                               ClickItem(page, IDC_STYLE_CRITICAL_BOLD);
                               ClickItem(sheet, IDOK);
                           }),
              IDOK);
    // A normal bar is checked for its foreground only, while the progress and milestone styles
    // below must take the chosen colour as foreground and background alike.
    EXPECT_EQ(Style(table, 40514)->Foreground, RGB(1, 2, 3));
    EXPECT_EQ(Style(table, 40517)->Foreground, RGB(10, 20, 30));
    EXPECT_EQ(Style(table, 40517)->Background, RGB(10, 20, 30));
    EXPECT_EQ(Style(table, 40520)->Foreground, RGB(40, 50, 60));
    EXPECT_EQ(Style(table, 40520)->Background, RGB(40, 50, 60));
    EXPECT_EQ(Style(table, 40515)->Effect, 0x40u) << "only the bold bit changes";
}

// Removes one style from the document, then opens the page twice: Cancel must leave it missing,
// and OK must add it even though nothing on the page was touched.
TEST_F(GanttChartStyleGui, AMissingStyleShowsTheBuiltInOneAndOkAddsIt)
{
    COlvoObject& chart = MakeChart();
    CStyleTable& table = Doc().GetStyleTable();
    // Runs from the last entry down, so removing one does not shift those still to be looked at.
    for (int i = table.GetCount() - 1; i >= 0; --i)
        if (OlvoLoadString(40518) == table.GetAt(i)->Name)
            table.RemoveAt(i);
    ASSERT_EQ(Style(table, 40518), nullptr);
    // A separate table filled with the built-in styles gives the expected colour without putting
    // the style back into the document.
    CStyleTable builtIn;
    AddBuiltInStyles(builtIn);
    const COLORREF crBuiltIn = Style(builtIn, 40518)->Foreground;
    RunStylePage(chart, [&](CGanttcgartProperty& sheet, CGanttChartStyle& page) {
        EXPECT_EQ(page.GetButton(CGanttChartStyle::Slack).GetColor(), crBuiltIn);
        ClickItem(sheet, IDCANCEL);
    });
    EXPECT_EQ(Style(table, 40518), nullptr) << "Cancel adds nothing";
    RunStylePage(chart, [&](CGanttcgartProperty& sheet, CGanttChartStyle&) { ClickItem(sheet, IDOK); });
    ASSERT_NE(Style(table, 40518), nullptr);
    EXPECT_EQ(Style(table, 40518)->Foreground, crBuiltIn);
}

} // namespace gantt_chart_style_test
