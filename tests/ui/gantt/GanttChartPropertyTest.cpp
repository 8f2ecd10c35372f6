// The chart settings sheet's chart page driven through its real tabs on a
// chart of a real document: Cancel and an unchanged OK leave every record
// byte-equal; the scale rule; the shown columns' signs; the days-off bits
// (those the page does not show kept); an end goal kept as an end; the date
// lists (only a picked date adds, 16 at most, written back packed); the
// chart's own holidays; and the tab remembered from one page to the next.
#include "ui/gantt/GanttChartProperty.h"

#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ListBox.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/TabCtrl.h"
#include "resources/Program/GanttDialogs.h"
#include "tests/ui/gantt/GanttPagesTestSupport.h"
#include "ui/gantt/GanttChartStyle.h"
#include "ui/properties/PropertyPageFactory.h"

#include <QCalendarWidget>
#include <QDate>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace gantt_chart_property_test
{

namespace
{

// Brings a check box to the wanted state. A click toggles, so one is sent just when the present
// state differs, and a repeated call does no harm. The click goes to the box's own parent, because
// the boxes lie on tabs and not on the page itself.
void Check(CGanttChartProperty& page, int nID, bool bSet)
{
    auto* pBox = static_cast<CButton*>(page.Control(nID));
    if ((pBox->GetCheck() == BST_CHECKED) != bSet)
        ClickItem(*pBox->GetParent(), nID);
    // Lets the messages queued by the click run, so the next step sees their effect.
    PumpPending();
}

// The selected index counts from 0 and is -1 when nothing is selected, which is why the format
// lists are checked with at least 0 below.
int Selected(CGanttChartProperty& page, int nID)
{
    return static_cast<CComboBox*>(page.Control(nID))->GetCurSel();
}

// Picks an entry of a combo box on any tab as the list does.
void Choose(CGanttChartProperty& page, int nID, int nIndex)
{
    CWnd* pCombo = page.Control(nID);
    ChooseItem(*pCombo->GetParent(), nID, nIndex);
}

// The texts of a list box from top to bottom, so a test can compare order as well as content.
std::vector<std::string> Entries(CGanttChartProperty& page, int nID)
{
    auto* pList = static_cast<CListBox*>(page.Control(nID));
    std::vector<std::string> texts;
    for (int i = 0; i < pList->GetCount(); ++i)
    {
        CString text;
        pList->GetText(i, text);
        texts.push_back(text.GetString());
    }
    return texts;
}

// A date picked in the button's calendar, as the mouse picks it.
void PickDate(CGanttChartProperty& page, int nButton, int nMonth, int nDay)
{
    auto* pButton = static_cast<CDateButton*>(page.Control(nButton));
    // The press opens the popup that holds the calendar, so it has to come before the calendar is
    // asked for.
    pButton->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    // The cast gives null if the widget is not a calendar. The assertion then leaves this helper,
    // not the whole test, and the caller's own checks run on.
    auto* pCalendar = qobject_cast<QCalendarWidget*>(pButton->GetPopup().GetCalendar().GetWidget());
    ASSERT_NE(pCalendar, nullptr);
    // The signal is emitted directly instead of aiming the mouse at a day cell. The year is fixed
    // at 2025, and the date lists keep month and day without a year.
    emit pCalendar->clicked(QDate(2025, nMonth, nDay));
    PumpPending();
}

} // namespace

// Opens a new sheet for each run, so what a second run shows was read back from the chart and not
// left over in the controls of the first.
class GanttChartPropertyGui : public CGanttPagesTest
{
protected:
    // Runs the sheet on the chart; the action works the chart page and
    // presses a button of the sheet.
    INT_PTR RunSheet(COlvoObject& chart, const std::function<void(CGanttcgartProperty&, CGanttChartProperty&)>& action)
    {
        CGanttcgartProperty sheet(&chart);
        return RunModal(
            sheet,
            [&] {
                PumpPending();
                action(sheet, *sheet.GetChartPage());
            },
            15000);
    }
};

// The first run changes three controls and cancels. The second touches nothing and presses OK, so
// a page that rewrote a setting it could not show would be caught by the last comparison.
TEST_F(GanttChartPropertyGui, CancelAndAnUnchangedOkLeaveEveryRecordAsItWas)
{
    COlvoObject& chart = MakeChart();
    Sheet(chart).Exclusive |= 0x2000; // an hour chart's bit the page does not show
    Sheet(chart).MiddleFormat = 77;   // a value no list shows stays
    // Taken after the two direct writes above, so they belong to the state that has to survive.
    const std::vector<BYTE> before = ChartBytes(chart);
    EXPECT_EQ(RunSheet(chart,
                       [&](CGanttcgartProperty& sheet, CGanttChartProperty& page) {
                           Check(page, IDC_CHART_PERSON, false);
                           Check(page, IDC_CHART_SATURDAY, false);
                           Choose(page, IDC_CHART_SMALL_UNIT, 3);
                           ClickItem(sheet, IDCANCEL);
                       }),
              IDCANCEL);
    EXPECT_EQ(ChartBytes(chart), before);
    EXPECT_EQ(RunSheet(chart, [&](CGanttcgartProperty& sheet, CGanttChartProperty&) { ClickItem(sheet, IDOK); }), IDOK);
    EXPECT_EQ(ChartBytes(chart), before);
}

// Runs a table of choices, each on its own chart, and checks the result twice: in the combo boxes
// while the sheet is open, then in the chart after OK.
TEST_F(GanttChartPropertyGui, TheScaleRuleAndThePeriodUnit)
{
    struct Case
    {
        // The name labels the row in a failure. A want is an index into the unit's combo box, and
        // the chart stores the same number.
        const char* name;
        int nPeriod; // -1: left
        int nMiddle; // -1: left
        int nSmall;  // -1: left
        int nWantSmall;
        int nWantMiddle;
    };
    // The two lists start at different units: small index 3 is months, 4 quarters and 5 half
    // years, while middle index 0 is months, 1 quarters, 2 half years and 3 years. The middle must
    // be coarser than the small unit, so small 3 needs at least middle 1, and small 5 needs middle
    // 3. A middle that is already coarser is not pulled down, as the last row shows.
    const Case cases[] = {
        {"small month moves a month middle to quarters", -1, 0, 3, 3, 1},
        {"small quarter moves the middle to half years", -1, 0, 4, 4, 2},
        {"small half year moves the middle to years", -1, 1, 5, 5, 3},
        {"a small unit finer than the period is raised", 1, -1, 0, 1, 0},
        {"a period of months raises days to months", 3, -1, -1, 3, 1},
        {"a coarse middle stays", -1, 3, 3, 3, 3},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // A new chart for every row, so the units saved by one row's OK cannot decide the next.
        COlvoObject& chart = MakeChart();
        RunSheet(chart, [&](CGanttcgartProperty& sheet, CGanttChartProperty& page) {
            // The order matters. The period comes first so that a finer small unit chosen later
            // has something to be raised to: period 1, then small 0, ends at small 1. This box is
            // on the page itself, so it needs no detour through a tab.
            if (k.nPeriod >= 0)
                ChooseItem(page, IDC_CHART_PERIOD_UNIT, k.nPeriod);
            // Chosen before the small unit, so it is the small unit's choice that has to push the
            // middle. In the third row the middle is set to 1 and small 5 then moves it to 3.
            if (k.nMiddle >= 0)
                Choose(page, IDC_CHART_MIDDLE_UNIT, k.nMiddle);
            if (k.nSmall >= 0)
                Choose(page, IDC_CHART_SMALL_UNIT, k.nSmall);
            EXPECT_EQ(Selected(page, IDC_CHART_SMALL_UNIT), k.nWantSmall);
            EXPECT_EQ(Selected(page, IDC_CHART_MIDDLE_UNIT), k.nWantMiddle);
            // A change of unit must leave a format selected in both lists; -1 here would mean an
            // empty box.
            EXPECT_GE(Selected(page, IDC_CHART_MIDDLE_FORMAT), 0);
            EXPECT_GE(Selected(page, IDC_CHART_SMALL_FORMAT), 0);
            ClickItem(sheet, IDOK);
        });
        // What the boxes showed is what OK stored, including the units the rule moved without a
        // direct choice.
        EXPECT_EQ(chart.GetGanttSmallUnit(), k.nWantSmall);
        EXPECT_EQ(chart.GetGanttMiddleUnit(), k.nWantMiddle);
    }
}

// Two runs on one chart: the first hides a column, changes the days off and turns the goal into an
// end, and the second shows the column again and must find the end still selected.
TEST_F(GanttChartPropertyGui, ColumnsDaysOffAndTheEndGoal)
{
    COlvoObject& chart = MakeChart();
    TableSheetProperty& sheet = Sheet(chart);
    // Starts at 0x2003. Clearing Saturday takes away 0x1, the two boxes ticked below add 0x4 and
    // 0x1000, and 0x2 and 0x2000 are left alone, which gives 0x3006.
    sheet.Exclusive = static_cast<SHORT>(0x2000 | 0x1 | 0x2);
    const SHORT person = sheet.PersonCol;
    // The sign tells shown from hidden, so the test needs a column that starts out positive; a 0
    // would look the same either way.
    ASSERT_GT(person, 0);
    COleDateTime goal;
    // The return value tells what the date means, 0 for a start and 1 for an end.
    ASSERT_EQ(chart.GetGanttGoal(goal), 0);
    RunSheet(chart, [&](CGanttcgartProperty& s, CGanttChartProperty& page) {
        page.ShowTab(CGanttChartProperty::TabItems);
        Check(page, IDC_CHART_PERSON, false);
        page.ShowTab(CGanttChartProperty::TabNonWorking);
        Check(page, IDC_CHART_SATURDAY, false);
        Check(page, IDC_CHART_HOLIDAY, true);
        Check(page, IDC_CHART_HIDE_OFF_DAYS, true);
        // A day chart's end stays an end.
        ClickRadio(page, IDC_CHART_END);
        PumpPending();
        ClickItem(s, IDOK);
    });
    EXPECT_EQ(sheet.PersonCol, -person) << "the same magnitude, negative";
    EXPECT_EQ(sheet.Exclusive, 0x2000 | 0x2 | 0x4 | 0x1000) << "the hour chart's bit stays";
    COleDateTime end;
    EXPECT_EQ(chart.GetGanttGoal(end), 1);

    RunSheet(chart, [&](CGanttcgartProperty& s, CGanttChartProperty& page) {
        page.ShowTab(CGanttChartProperty::TabItems);
        Check(page, IDC_CHART_PERSON, true);
        EXPECT_EQ(page.GetCheckedRadioButton(IDC_CHART_START, IDC_CHART_END), IDC_CHART_END);
        ClickItem(s, IDOK);
    });
    // Showing the column again turns the sign back, so its number survived being hidden.
    EXPECT_EQ(sheet.PersonCol, person);
    EXPECT_EQ(chart.GetGanttGoal(end), 1);
}

TEST_F(GanttChartPropertyGui, DateListsTakeOnlyPickedDatesSixteenAtMostAndArePacked)
{
    COlvoObject& chart = MakeChart();
    TableSheetProperty& sheet = Sheet(chart);
    // A zero slot is an empty one, so both lists start with no dates.
    std::fill(std::begin(sheet.ExclusiveDate), std::end(sheet.ExclusiveDate), WORD{0});
    std::fill(std::begin(sheet.InclusiveDate), std::end(sheet.InclusiveDate), WORD{0});
    // Fifteen days with gaps between them, out of order.
    for (int i = 0; i < 15; ++i)
        sheet.ExclusiveDate[i + (i > 6 ? 1 : 0)] = static_cast<WORD>(((12 - i % 12) << 8) | (i + 1));
    // A date is packed with the month in the high byte and the day in the low one: 8/15 is 0x080F.
    // It is put in slot 5 behind empty slots so that the packing after OK can be seen.
    sheet.InclusiveDate[5] = static_cast<WORD>((8 << 8) | 15);
    RunSheet(chart, [&](CGanttcgartProperty& s, CGanttChartProperty& page) {
        page.ShowTab(CGanttChartProperty::TabNonWorking);
        PumpPending();
        SaveDialogScreenshot(s, Shot("ui-gantt-chart-848-tab-891.png"));
        // The loop skips slot 7, so 15 of the 16 slots hold a date and the empty one lies in the
        // middle.
        EXPECT_EQ(Entries(page, IDC_CHART_EXTRA_OFF).size(), 15u) << "zeros are not shown";
        EXPECT_EQ(Entries(page, IDC_CHART_EXTRA_ON), std::vector<std::string>{"8/15"});
        EXPECT_TRUE(page.Control(IDC_CHART_EXTRA_OFF_ADD)->IsWindowEnabled());

        // A plain press adds nothing; a pick adds the date in its place.
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHART_EXTRA_OFF_ADD, BN_CLICKED),
                         reinterpret_cast<LPARAM>(page.Control(IDC_CHART_EXTRA_OFF_ADD)));
        EXPECT_EQ(Entries(page, IDC_CHART_EXTRA_OFF).size(), 15u);
        PickDate(page, IDC_CHART_EXTRA_OFF_ADD, 1, 1);
        // The list is kept in date order: 1/1 goes ahead of 1/12, the earliest of the fifteen
        // dates set above.
        EXPECT_EQ(Entries(page, IDC_CHART_EXTRA_OFF).front(), "1/1");
        EXPECT_FALSE(page.Control(IDC_CHART_EXTRA_OFF_ADD)->IsWindowEnabled()) << "16 entries";

        // Deleting one enables the button again.
        auto* pList = static_cast<CListBox*>(page.Control(IDC_CHART_EXTRA_OFF));
        // Setting the selection from code sends no notice, so the selection change is sent by hand
        // to the list's parent, where the real one would go.
        pList->SetCurSel(3);
        page.Control(IDC_CHART_EXTRA_OFF)
            ->GetParent()
            ->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHART_EXTRA_OFF, LBN_SELCHANGE), reinterpret_cast<LPARAM>(pList));
        EXPECT_TRUE(page.Control(IDC_CHART_EXTRA_OFF_DELETE)->IsWindowEnabled());
        ClickItem(*pList->GetParent(), IDC_CHART_EXTRA_OFF_DELETE);
        EXPECT_TRUE(page.Control(IDC_CHART_EXTRA_OFF_ADD)->IsWindowEnabled());
        // After the deletion no entry is selected, so there is nothing for the delete button to
        // act on.
        EXPECT_FALSE(page.Control(IDC_CHART_EXTRA_OFF_DELETE)->IsWindowEnabled());
        // Equal dates are both kept.
        PickDate(page, IDC_CHART_EXTRA_ON_ADD, 8, 15);
        ClickItem(s, IDOK);
    });
    std::vector<WORD> off(std::begin(sheet.ExclusiveDate), std::end(sheet.ExclusiveDate));
    // 15 dates, one added and one deleted, leave 15, so the last of the 16 slots must be the empty
    // one.
    EXPECT_EQ(off.back(), 0) << "15 left, packed from the first slot";
    EXPECT_EQ(off.front(), (1 << 8) | 1);
    // With the month in the high byte, the numeric order of the words is the order of the dates.
    // The last slot is left out because its 0 would break the order.
    EXPECT_TRUE(std::is_sorted(off.begin(), off.begin() + 15));
    EXPECT_EQ(sheet.InclusiveDate[0], (8 << 8) | 15);
    EXPECT_EQ(sheet.InclusiveDate[1], (8 << 8) | 15);
    EXPECT_EQ(sheet.InclusiveDate[2], 0);
}

// Walks through every tab, deletes a holiday on the holiday tab, and then opens a second chart to
// see that the tab is remembered across sheets and charts.
TEST_F(GanttChartPropertyGui, TheChartsHolidaysAndTheRememberedTab)
{
    COlvoObject& chart = MakeChart();
    ASSERT_EQ(chart.GetGanttCalendar()->GetCount(), 3);
    RunSheet(chart, [&](CGanttcgartProperty& s, CGanttChartProperty& page) {
        const char* names[] = {"ui-gantt-chart-848-tab-890.png", "ui-gantt-chart-848-tab-892.png",
                               "ui-gantt-chart-848-tab-903.png", "ui-gantt-chart-848-tab-891.png",
                               "ui-gantt-chart-848-tab-904.png"};
        auto* pTabs = static_cast<CTabCtrl*>(page.GetDlgItem(IDC_CHART_TABS));
        for (int i = 0; i < CGanttChartProperty::TabCount; ++i)
        {
            // Selecting a tab from code does not notify the page, so the change notice is built
            // and sent by hand; without it the page would go on showing the old tab.
            pTabs->SetCurSel(i);
            NMHDR hdr{pTabs->GetSafeHwnd(), IDC_CHART_TABS, TCN_SELCHANGE};
            page.SendMessage(WM_NOTIFY, IDC_CHART_TABS, reinterpret_cast<LPARAM>(&hdr));
            PumpPending();
            EXPECT_TRUE(page.GetTab(i)->IsWindowVisible());
            SaveDialogScreenshot(s, Shot(names[i]));
        }
        // The holiday tab: the chart's rules in this year's order; one deleted.
        auto* pList = static_cast<CListCtrl*>(page.Control(IDC_HOLIDAY_LIST));
        ASSERT_EQ(pList->GetItemCount(), 3);
        // This holiday was added second, yet it stands third because the rows follow the date. Its
        // day was given as 0, and the list shows that as automatic.
        EXPECT_EQ(U(pList->GetItemText(2, 0)), "3/自動");
        // Row 1 is 成人の日, which falls in January, so deleting it must leave 元日 and 春分の日.
        pList->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        PumpPending();
        ClickItem(*page.GetTab(CGanttChartProperty::TabHolidays), IDC_HOLIDAY_DELETE);
        ClickItem(s, IDOK);
    });
    EXPECT_EQ(CGanttChartProperty::s_nLastTab, CGanttChartProperty::TabHolidays);
    const CHolidayCalendar* pCalendar = chart.GetGanttCalendar();
    ASSERT_EQ(pCalendar->GetCount(), 2);
    // The count in the chart's record has to follow the calendar.
    EXPECT_EQ(Sheet(chart).HolidayCount, 2);
    EXPECT_EQ(U(pCalendar->GetAt(1)->m_Name), "春分の日");
    EXPECT_EQ(m_calendar.GetCount(), 3) << "the program's calendar is not the chart's";

    // The next chart's page opens on that tab.
    COlvoObject& other = MakeChart();
    RunSheet(other, [&](CGanttcgartProperty& s, CGanttChartProperty& page) {
        EXPECT_TRUE(page.GetTab(CGanttChartProperty::TabHolidays)->IsWindowVisible());
        EXPECT_FALSE(page.GetTab(CGanttChartProperty::TabDateFormat)->IsWindowVisible());
        ClickItem(s, IDCANCEL);
    });
    // The remembered tab is static and outlives this test, so it is put back for the tests that
    // run after it in the same process.
    CGanttChartProperty::s_nLastTab = 0;
}

// Clicks End and then Start, and expects the date to move forward by the chart's length and come
// back to the same day.
TEST_F(GanttChartPropertyGui, SwitchingBetweenStartAndEndMovesTheDateByTheChartsLength)
{
    COlvoObject& chart = MakeChart();
    // With a length of 0 the start and the end could fall together and the test would prove
    // nothing.
    ASSERT_GT(chart.CalcGanttLength(), 0);
    COleDateTime start;
    ASSERT_EQ(chart.GetGanttGoal(start), 0);
    // The expected end comes from the chart's own date arithmetic: the start is first advanced by
    // 0 as a start, then by the length as an end.
    const COleDateTime expectedEnd =
        chart.AdvanceGanttDate(chart.AdvanceGanttDate(start, 0, false), chart.CalcGanttLength(), true);
    const std::vector<BYTE> before = ChartBytes(chart);
    RunSheet(chart, [&](CGanttcgartProperty& s, CGanttChartProperty& page) {
        ClickRadio(page, IDC_CHART_END);
        PumpPending();
        const COleDateTime end = page.GetDateBox().GetDate();
        EXPECT_EQ(end, expectedEnd);
        EXPECT_GT(end, start);
        // Clicking the selected button again changes nothing.
        ClickRadio(page, IDC_CHART_END);
        EXPECT_EQ(page.GetDateBox().GetDate(), end);
        ClickRadio(page, IDC_CHART_START);
        PumpPending();
        // Year, month and day are compared one by one, so a different time of day does not count
        // as a difference.
        EXPECT_EQ(page.GetDateBox().GetDate().GetYear(), start.GetYear());
        EXPECT_EQ(page.GetDateBox().GetDate().GetMonth(), start.GetMonth());
        EXPECT_EQ(page.GetDateBox().GetDate().GetDay(), start.GetDay());
        ClickItem(s, IDCANCEL);
    });
    EXPECT_EQ(ChartBytes(chart), before) << "the chart's unit was lent for the arithmetic only";
}

// The action presses no button of the sheet. The Enter key on a check box has to close it, with
// the same result and the same saving as OK.
TEST_F(GanttChartPropertyGui, EnterOnATabIsTheSheetsOk)
{
    COlvoObject& chart = MakeChart();
    const SHORT person = Sheet(chart).PersonCol;
    const INT_PTR nResult = RunSheet(chart, [&](CGanttcgartProperty&, CGanttChartProperty& page) {
        page.ShowTab(CGanttChartProperty::TabItems);
        PumpPending();
        Check(page, IDC_CHART_PERSON, false);
        QWidget* pBox = page.Control(IDC_CHART_PERSON)->GetWidget();
        // The box gets the focus first, as it would have when a user presses Enter on it.
        pBox->setFocus();
        PumpPending();
        QTest::keyClick(pBox, Qt::Key_Return);
        PumpPending();
    });
    EXPECT_EQ(nResult, IDOK);
    // The changed sign shows that Enter saved the page and did not merely close the sheet.
    EXPECT_EQ(Sheet(chart).PersonCol, -person);
}

// Asks the page factory directly, without opening a sheet: first with a style table but no target,
// then with the chart as the target.
TEST_F(GanttChartPropertyGui, TheElementSheetMakesTheChartPageForTheChart)
{
    COlvoObject& chart = MakeChart();
    const PropertyPageFactory make = FindPropertyPage(PropertyPageKind::GanttChartProperty);
    ASSERT_NE(make, nullptr);
    PropertyPageArgs args;
    args.pStyles = &Doc().GetStyleTable();
    EXPECT_EQ(make(args), nullptr) << "no chart, no page";
    args.pTarget = &chart;
    // The caller owns the page the factory returns, so it is held in a smart pointer and freed at
    // the end of the test.
    std::unique_ptr<COlvoObjectPropertyPage> pPage(make(args));
    auto* pChartPage = dynamic_cast<CGanttChartProperty*>(pPage.get());
    ASSERT_NE(pChartPage, nullptr);
    EXPECT_EQ(pChartPage->m_pChart, &chart);
}

} // namespace gantt_chart_property_test
