// The date entries: steps of days, hours and a Gantt chart's working days
// and hours, the date box's text and notifications, the date combo box's
// typed text and the drop-down calendar of the combo box and the button.
#include "../../model/table/TableTestSupport.h"
#include "EntryTestSupport.h"

#include "foundation/calendar/EraDate.h"
#include "foundation/calendar/Holiday.h"
#include "model/gantt/GanttToday.h"
#include "ui/controls/DateBox.h"
#include "ui/controls/DateButton.h"
#include "ui/controls/DateComboBox.h"
#include "ui/controls/DateSteps.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <string>

// This file's own names, apart from those of the files built with it.
namespace date_entry_test
{

namespace
{

// The ids tell the controls apart when a test counts the notes its dialog recorded.
constexpr UINT IDC_DATE = 200;
constexpr UINT IDC_DATE_COMBO = 201;
constexpr UINT IDC_DATE_BUTTON = 202;
constexpr UINT IDC_OTHER = 203;

COleDateTime D(int y, int m, int d, int h = 0)
{
    return COleDateTime(y, m, d, h, 0, 0);
}

// The weekday is part of the text so that a comparison also shows whether a step landed on a
// weekend.
std::string Str(const COleDateTime& t)
{
    return t.Format("%Y-%m-%d %a %H:%M").Str();
}

// Both events are delivered synchronously and straight to the given widget, whether or not it has
// the focus. A line edit inserts the event's text, not its key code, so typing needs the text
// argument.
void Key(QWidget* pWidget, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(pWidget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(pWidget, &release);
}

// Stands in for the clock of CHoliday. It must be a plain function because SetClock is given its
// address.
COleDateTime FixedNow()
{
    return D(2026, 1, 5);
}

} // namespace

// 2026-01-09 is a Friday, 01-12 a Monday.
class DateStepsTest : public TableTest
{
protected:
    // The clock is shared by the whole program, so the old one is kept here and put back in
    // TearDown; otherwise later tests would run with a fixed date.
    void SetUp() override
    {
        TableTest::SetUp();
        previousClock = CHoliday::SetClock(&FixedNow);
    }
    void TearDown() override
    {
        CHoliday::SetClock(previousClock);
        TableTest::TearDown();
    }

    // A chart of the unit with Saturdays and Sundays off (and the calendar's
    // holidays when bHolidays).
    COlvoObject& MakeChart(int nUnit, bool bHolidays)
    {
        // Three rows from the first task row on give three tasks, and nine columns make 8 the last
        // column index.
        COlvoObject& t = MakeTable(9, COlvoObject::GanttFirstTaskRow + 3);
        t.SetGanttTermUnit(nUnit);
        // Today is fixed just until this function returns, which covers the chart's initialisation
        // but not what a test does with the chart later.
        GanttToday::ScopedToday fixed(D(2026, 1, 5));
        t.InitGanttChart(calendar, 2, 3, 4, 5, 6, 7);
        // 3 turns off the two weekend days; 7 is the same value with 4 added, which brings in the
        // holidays.
        t.SetGanttExclusive(bHolidays ? 7 : 3);
        return t;
    }

    // Tests that need a holiday add it here before they call MakeChart.
    CHolidayCalendar calendar;
    CHoliday::Clock previousClock = nullptr;
};

// With no chart in the rule, each calendar day and each hour counts, weekends included.
TEST_F(DateStepsTest, PlainDaysAndHours)
{
    const DateStepRule days{nullptr, false}, hours{nullptr, true};
    // Whole days are counted, not midnights passed: from the 9th 10:00 to the 12th 09:00 is 71
    // hours, one short of three days, so the answer is 2.
    EXPECT_EQ(CountDateSteps(days, D(2026, 1, 9, 10), D(2026, 1, 12, 9)), 2);
    EXPECT_EQ(CountDateSteps(hours, D(2026, 1, 9, 10), D(2026, 1, 12, 9)), 71);
    EXPECT_EQ(CountDateSteps(days, D(2026, 1, 9), D(2026, 1, 1)), 0); // before the first date
    EXPECT_EQ(Str(AdvanceDateSteps(days, D(2026, 1, 9, 10), 3)), Str(D(2026, 1, 12, 10)));
    // 50 hours are two days and two hours, which takes the 9th 10:00 to the 11th 12:00.
    EXPECT_EQ(Str(AdvanceDateSteps(hours, D(2026, 1, 9, 10), 50)), Str(D(2026, 1, 11, 12)));
    // The spin is 16-bit: a far date counts as many steps as it holds.
    EXPECT_EQ(CountDateSteps(hours, D(2000, 1, 1), D(2090, 1, 1)), MaxDateSteps);
}

TEST_F(DateStepsTest, WorkingDaysSkipTheWeekendAndAHoliday)
{
    calendar.Add(new CHoliday("holiday", 1, 13, -1)); // Tuesday 2026-01-13
    struct Row
    {
        const char* name;
        bool bHolidays;
        // From Friday the 9th the steps are the 12th, 13th and 14th, which makes 3, or 2 when the
        // 13th is a holiday.
        int fromFriday;       // steps to the Wednesday after
        // The range ends on the 16th, and that day counts: 12 to 16 gives 5 steps, or 4 without
        // the 13th.
        int rangeToFriday;    // steps of the range to the next Friday
        const char* oneStep;  // Friday advanced by one step
        const char* twoSteps; // ... by two
    } rows[] = {
        {"weekend_only", false, 3, 5, "2026-01-12 Mon 00:00", "2026-01-13 Tue 00:00"},
        {"weekend_and_holiday", true, 2, 4, "2026-01-12 Mon 00:00", "2026-01-14 Wed 00:00"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        const COlvoObject& chart = MakeChart(0, r.bHolidays);
        const DateStepRule rule{&chart, false};
        EXPECT_EQ(CountDateSteps(rule, D(2026, 1, 9), D(2026, 1, 14)), r.fromFriday);
        EXPECT_EQ(CountRangeSteps(rule, D(2026, 1, 9), D(2026, 1, 16)), r.rangeToFriday);
        EXPECT_EQ(Str(AdvanceDateSteps(rule, D(2026, 1, 9), 1)), r.oneStep);
        // Two steps show the holiday being jumped: the first lands on Monday in both rows, the
        // second on Tuesday or, if that is off, on Wednesday.
        EXPECT_EQ(Str(AdvanceDateSteps(rule, D(2026, 1, 9), 2)), r.twoSteps);
    }
}

TEST_F(DateStepsTest, WorkingHoursCrossTheWeekend)
{
    // Unit -1 goes with a rule in hours, as unit 0 does with one in days.
    COlvoObject& chart = MakeChart(-1, false);
    TableSheetProperty& sheet = chart.m_ObjectData.Property.TableSheet;
    sheet.StartHour = 9;
    // The end hour is itself a position the date can take, so a day runs from 9:00 to 17:00
    // inclusive and the step from 17:00 leads to the next working day.
    sheet.EndHour = 17;
    const DateStepRule rule{&chart, true};
    // The last working hour of Friday, one step on: Monday's first.
    const COleDateTime next = AdvanceDateSteps(rule, D(2026, 1, 9, 17), 1);
    EXPECT_EQ(Str(next), "2026-01-12 Mon 09:00");
    // Counting must undo advancing: the 64 hours between the two dates are a single working step.
    EXPECT_EQ(CountDateSteps(rule, D(2026, 1, 9, 17), next), 1);
    // The steps are Friday 16:00 and 17:00, then Monday 9:00 and 10:00.
    EXPECT_EQ(CountRangeSteps(rule, D(2026, 1, 9, 15), D(2026, 1, 12, 10)), 4);
}

// Builds on the step tests for their charts and fixed clock, and adds a shown dialog with a date
// box and a second field that can hold the focus instead.
class DateBoxTest : public DateStepsTest
{
protected:
    void SetUp() override
    {
        DateStepsTest::SetUp();
        EnsureQtApp();
        ASSERT_TRUE(dlg.CreateIndirect(
            HostTemplate(200, 80, {DialogItem("Edit", IDC_OTHER, nullptr, WS_BORDER | WS_TABSTOP, 7, 40, 80, 14)}),
            nullptr));
        ASSERT_TRUE(box.CreateAsEdit(CRect(10, 10, 190, 34), &dlg, IDC_DATE));
        dlg.ShowWindow(SW_SHOW);
        PumpPending();
    }
    void TearDown() override
    {
        // The box goes before the dialog that is its parent, and both go before the table fixture
        // is taken down.
        box.DestroyWindow();
        dlg.DestroyWindow();
        DateStepsTest::TearDown();
    }

    CHostDialog dlg;
    CDateBox box;
};

// The calendar is set before the range because the spin's upper limit is a count of working days,
// not of calendar days.
TEST_F(DateBoxTest, SpinStepsWorkingDaysAndTellsTheParentAtOnce)
{
    calendar.Add(new CHoliday("holiday", 1, 12, -1)); // Monday 2026-01-12
    const COlvoObject& chart = MakeChart(0, true);
    box.SetCalendar(&chart);
    box.SetRange(D(2026, 1, 9), D(2026, 1, 23));
    box.SetDate(D(2026, 1, 9));
    int lo = -1, hi = -1;
    box.GetSpin().GetRange32(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 9); // 13 14 15 16 | 19 20 21 22 23
    dlg.notes.clear();
    box.GetSpin().Press(true);
    EXPECT_EQ(Str(box.GetDate()), "2026-01-13 Tue 00:00");
    // No messages are pumped between the press and this check, so a posted notification would not
    // have been counted yet.
    EXPECT_EQ(dlg.Count(IDC_DATE, EN_CHANGE), 1); // sent, not posted
    EXPECT_TRUE(box.IsChanged());
    box.GetSpin().Press(true);
    box.GetSpin().Press(true);
    box.GetSpin().Press(true);
    EXPECT_EQ(Str(box.GetDate()), "2026-01-16 Fri 00:00");
    // The spin stands at step 4, Friday the 16th; step 5 has to pass over the weekend.
    box.GetSpin().Press(true);
    EXPECT_EQ(Str(box.GetDate()), "2026-01-19 Mon 00:00");
    // Setting a date puts the spin at its step.
    box.SetDate(D(2026, 1, 21));
    // Counted from the 9th as step 0: 13, 14, 15, 16, 19, 20, 21 is step 7.
    EXPECT_EQ(box.GetSpin().GetPos32(), 7);
}

// The format holds an hour part throughout. While the box steps in days that part is left out of
// the text, even though the date itself is at 08:00.
TEST_F(DateBoxTest, TextShowsTheTimeOnlyInHours)
{
    box.m_pszFormat = "yyyy/mm/dd hh:00";
    box.SetRange(D(2026, 1, 9, 8), D(2026, 1, 20));
    box.SetDate(D(2026, 1, 9, 8));
    EXPECT_EQ(box.GetShownText(), "2026/01/09");
    box.SetHourUnit(1);
    // The same limits are given again after the change of unit, so that the spin's steps stand for
    // hours and one press moves 08:00 to 09:00.
    box.SetRange(D(2026, 1, 9, 8), D(2026, 1, 20));
    box.GetSpin().Press(true);
    EXPECT_EQ(box.GetShownText(), "2026/01/09 09:00");
    EXPECT_EQ(box.GetShownText(), FormatDate(box.GetDate(), "yyyy/mm/dd hh:00"));
}

// The focus is in another field of the dialog, so the box can learn of the key only by watching
// keys beyond its own window. The last argument of Count picks notes that came as WM_NOTIFY rather
// than WM_COMMAND.
TEST_F(DateBoxTest, EscapeIsReportedAndGoesNoFurther)
{
    CWnd* pOther = dlg.GetDlgItem(IDC_OTHER);
    ASSERT_NE(pOther, nullptr);
    pOther->SetFocus();
    dlg.notes.clear();
    Key(pOther->GetWidget(), Qt::Key_Escape);
    PumpPending();
    EXPECT_EQ(dlg.Count(IDC_DATE, NM_EDITOR_ESCAPE, true), 1);
    // The dialog never saw it: no Cancel.
    EXPECT_EQ(dlg.Count(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(dlg.IsWindowVisible());
    // Once the box is gone Escape is the dialog's again.
    box.DestroyWindow();
    // The earlier report is cleared first, so the zero below speaks for the second Escape alone.
    dlg.notes.clear();
    Key(pOther->GetWidget(), Qt::Key_Escape);
    PumpPending();
    EXPECT_EQ(dlg.Count(IDC_DATE, NM_EDITOR_ESCAPE, true), 0);
}

// A box editing a Gantt start cell in place: the spin's steps go into the
// cell once, half a second after the spin is let go.
TEST_F(DateBoxTest, InPlaceEditWritesTheCellOnceAfterTheSpin)
{
    // Column 3 is among those MakeChart hands to InitGanttChart, and it holds the start dates
    // edited here.
    constexpr int StartCol = 3, BarCol = 8;
    const int row = COlvoObject::GanttFirstTaskRow + 1; // the second task
    COlvoObject& chart = MakeChart(0, false);
    chart.SetGanttGoal(0, D(2026, 1, 5));
    // Four days, then two one-day tasks with three days of slack.
    const int terms[] = {40, 10, 10};
    // Terms are in tenths of a day, so 40 is four days and 10 is one. They are written straight
    // into the properties, which is why the tasks are renumbered and the total updated before any
    // start date is read.
    for (int n = 0; n < 3; ++n)
        chart.GetGanttRowCell(COlvoObject::GanttFirstTaskRow + n)->m_ObjectData.Property.TermBarProp.Term = terms[n];
    chart.RenumberGanttTasks(false);
    chart.UpdateGanttTotal();
    COlvoObject* pCell = chart.GetCell(StartCol, row);
    ASSERT_NE(pCell, nullptr);
    const COleDateTime before = pCell->m_dtValue;
    ASSERT_EQ(Str(before), "2026-01-05 Mon 00:00");
    COleDateTime current, earliest, latest;
    // All three tasks start on the 5th and the longest ends with the 8th, so this one-day task can
    // start on any day from the 5th to the 8th.
    ASSERT_TRUE(pCell->GetTaskStartDate(current, earliest, latest));

    CDateBox inPlace;
    ASSERT_TRUE(inPlace.Create(CRect(10, 40, 190, 64), &dlg, pCell));
    // Given a cell, the box takes its working days from the cell's chart without a call to
    // SetCalendar.
    EXPECT_EQ(inPlace.GetCalendar(), &chart);
    EXPECT_EQ(inPlace.GetDlgCtrlID(), -1);
    inPlace.SetRange(earliest, latest);
    inPlace.SetDate(current);
    dlg.notes.clear();
    // The fourth press is one more than the slack allows; it must leave the date at the upper
    // limit.
    for (int i = 0; i < 4; ++i)
    {
        inPlace.GetSpin().Press(true);
        inPlace.GetSpin().Release();
    }
    // Three steps of slack: Thursday the 8th at most.
    EXPECT_EQ(Str(inPlace.GetDate()), "2026-01-08 Thu 00:00");
    // Nothing has pumped messages since the presses, so the delayed write cannot have run.
    EXPECT_EQ(Str(pCell->m_dtValue), Str(before)); // not yet
    // The control id in WM_COMMAND has 16 bits, so the box's id of -1 would arrive as 65535. The
    // count of zero shows that an in-place box does not tell the parent of its steps.
    EXPECT_EQ(dlg.Count(static_cast<UINT>(-1) & 0xFFFF, EN_CHANGE), 0);
    // The limit of three seconds leaves ample room for the half-second delay on a slow machine;
    // the wait ends as soon as the cell changes.
    ASSERT_TRUE(PumpUntil([&] { return pCell->m_dtValue != before; }, 3000));
    EXPECT_EQ(Str(pCell->m_dtValue), "2026-01-08 Thu 00:00");
    // The bar's position is in tenths of a day like its term: three days from the 5th to the 8th
    // make 30.
    EXPECT_EQ(chart.GetGanttRowCell(row)->m_ObjectData.Property.TermBarProp.Pos, 30);
    (void)BarCol;
    inPlace.DestroyWindow();
}

// The box is destroyed with its write still pending. Destroying it must store the date at once, or
// the last step would be lost when editing ends quickly.
TEST_F(DateBoxTest, InPlaceEditEndingEarlyKeepsTheDate)
{
    constexpr int StartCol = 3;
    const int row = COlvoObject::GanttFirstTaskRow + 1;
    COlvoObject& chart = MakeChart(0, false);
    chart.SetGanttGoal(0, D(2026, 1, 5));
    // Three days against one leave this task two days of slack, enough for the single step from
    // the 5th to the 6th.
    chart.GetGanttRowCell(row - 1)->m_ObjectData.Property.TermBarProp.Term = 30;
    chart.GetGanttRowCell(row)->m_ObjectData.Property.TermBarProp.Term = 10;
    chart.GetGanttRowCell(row + 1)->m_ObjectData.Property.TermBarProp.Term = 10;
    chart.RenumberGanttTasks(false);
    chart.UpdateGanttTotal();
    COlvoObject* pCell = chart.GetCell(StartCol, row);
    COleDateTime current, earliest, latest;
    ASSERT_TRUE(pCell->GetTaskStartDate(current, earliest, latest));
    CDateBox inPlace;
    ASSERT_TRUE(inPlace.Create(CRect(10, 40, 190, 64), &dlg, pCell));
    inPlace.SetRange(earliest, latest);
    inPlace.SetDate(current);
    inPlace.GetSpin().Press(true);
    inPlace.GetSpin().Release();
    inPlace.DestroyWindow();
    EXPECT_EQ(Str(pCell->m_dtValue), "2026-01-06 Tue 00:00");
}

TEST_F(DateBoxTest, TabInPlaceMovesEditingToTheNextField)
{
    COlvoObject& chart = MakeChart(0, false);
    COlvoObject* pCell = chart.GetCell(3, COlvoObject::GanttFirstTaskRow);
    CDateBox inPlace;
    ASSERT_TRUE(inPlace.Create(CRect(10, 40, 190, 64), &dlg, pCell));
    inPlace.SetFocus();
    PumpPending();
    // The focus may sit on a widget inside the box, so the keys go to whatever widget really has
    // it.
    QWidget* pFocus = QApplication::focusWidget();
    ASSERT_NE(pFocus, nullptr);
    // The recorded calls begin with the type of the edited cell, so the expected text is built
    // from it.
    const std::string kind = std::to_string(pCell->GetType());
    // Taken or not by the editing, each key asks once.
    for (const bool bAccept : {true, false})
    {
        SCOPED_TRACE(bAccept ? "taken" : "not taken");
        services.acceptFieldMove = bAccept;
        services.calls.clear();
        // Not taken, Tab moves the focus on: each key starts in the box.
        Key(pFocus, Qt::Key_Tab);
        pFocus->setFocus();
        Key(pFocus, Qt::Key_Backtab);
        pFocus->setFocus();
        // Comparing the whole list checks the order, and also that a refused move is not asked for
        // a second time.
        EXPECT_EQ(services.calls,
                  (std::vector<std::string>{"EditNextField(" + kind + ",0)", "EditPreviousField(" + kind + ",0)"}));
    }
    inPlace.DestroyWindow();

    // A box of a dialog leaves Tab to the dialog.
    box.SetFocus();
    PumpPending();
    services.calls.clear();
    // This box was made with CreateAsEdit and has no cell, so there is no next field to ask for.
    Key(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(services.calls.empty());
}

// The view ends its in-place edit on the Escape notification: the box
// goes while its hook is still reporting.
TEST_F(DateBoxTest, ParentMayEndTheBoxOnEscape)
{
    // Owns its box through a raw pointer and deletes it inside the notification, so the code that
    // sent the notification returns into a box that no longer exists. That code must not touch the
    // box's members afterwards.
    struct CEndingHost : public CHostDialog
    {
        CDateBox* pBox = nullptr;
        BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
        {
            const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
            if (pHdr != nullptr && pHdr->code == NM_EDITOR_ESCAPE && pBox != nullptr)
            {
                pBox->DestroyWindow();
                delete pBox;
                pBox = nullptr;
            }
            // The base class records the note after the box has been deleted, so the header behind
            // lParam must not be stored in the box itself.
            return CHostDialog::OnNotify(wParam, lParam, pResult);
        }
    } host;
    ASSERT_TRUE(host.CreateIndirect(HostTemplate(120, 40, {}), nullptr));
    // The box lives on the heap because the handler deletes it.
    host.pBox = new CDateBox;
    ASSERT_TRUE(host.pBox->CreateAsEdit(CRect(4, 4, 150, 28), &host, IDC_DATE));
    host.ShowWindow(SW_SHOW);
    PumpPending();
    Key(host.GetWidget(), Qt::Key_Escape);
    PumpPending();
    // The handler clears the pointer, so null here proves that it ran while the key was being
    // handled.
    EXPECT_EQ(host.pBox, nullptr);
    EXPECT_EQ(host.Count(IDC_DATE, NM_EDITOR_ESCAPE, true), 1);
    host.DestroyWindow();
}

// Needs no table or fixed clock: the combo box and the button work on plain dates, and the year of
// typed text comes from the real clock.
class DateComboTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ASSERT_TRUE(dlg.CreateIndirect(
            HostTemplate(200, 120,
                         {DialogItem("ComboBox", IDC_DATE_COMBO, nullptr, CBS_DROPDOWN | WS_TABSTOP, 7, 7, 90, 80),
                          DialogItem("Button", IDC_DATE_BUTTON, "...", WS_TABSTOP, 110, 7, 30, 14)}),
            nullptr));
        // The dialog template creates both windows; subclassing then ties them to the two members,
        // so it has to follow CreateIndirect.
        ASSERT_TRUE(AfxSubclassDlgItem(&combo, IDC_DATE_COMBO, &dlg));
        ASSERT_TRUE(AfxSubclassDlgItem(&button, IDC_DATE_BUTTON, &dlg));
        dlg.ShowWindow(SW_SHOW);
        PumpPending();
    }
    void TearDown() override { dlg.DestroyWindow(); }

    // Selecting all makes the first character replace the old text. Each character goes in as a
    // key of its own, so the combo box sees the edit change as it would from a user, and the
    // pumping lets anything posted arrive before the date is read.
    void TypeIntoCombo(const char* text)
    {
        auto* pCombo = qobject_cast<QComboBox*>(combo.GetWidget());
        ASSERT_NE(pCombo, nullptr);
        QLineEdit* pEdit = pCombo->lineEdit();
        ASSERT_NE(pEdit, nullptr);
        pEdit->setFocus();
        pEdit->selectAll();
        for (const char* p = text; *p != '\0'; ++p)
            Key(pEdit, 0, QString(QLatin1Char(*p)));
        PumpPending();
    }

    static QCalendarWidget* CalendarOf(CCalendarPopup& popup)
    {
        return qobject_cast<QCalendarWidget*>(popup.GetCalendar().GetWidget());
    }

    CHostDialog dlg;
    CDateComboBox combo;
    CDateButton button;
};

// The text is made when a date is set, so each change of the options is followed by another
// SetDate. The explicit format wins over m_bWithoutYear, which is still true when the year shows
// again.
TEST_F(DateComboTest, TextOfADate)
{
    CString text;
    combo.SetDate(D(2026, 3, 15, 14));
    combo.GetWindowText(text);
    EXPECT_EQ(text, "2026/3/15");
    combo.m_bWithoutYear = true;
    combo.SetDate(D(2026, 3, 15));
    combo.GetWindowText(text);
    EXPECT_EQ(text, "3/15");
    combo.m_strFormat = "yyyy.mm.dd";
    combo.SetDate(D(2026, 3, 15));
    combo.GetWindowText(text);
    EXPECT_EQ(text, FormatDate(D(2026, 3, 15), "yyyy.mm.dd"));
    EXPECT_EQ(Str(combo.GetDate()), "2026-03-15 Sun 00:00");
}

TEST_F(DateComboTest, TypedTextIsReadBack)
{
    const int year = COleDateTime::GetCurrentTime().GetYear();
    // Starting from 2020 makes sure that a date left unchanged cannot pass for the current year.
    combo.SetDate(D(2020, 1, 1));
    TypeIntoCombo("3/15");
    EXPECT_EQ(combo.GetDate().GetYear(), year);
    EXPECT_EQ(combo.GetDate().GetMonth(), 3);
    EXPECT_EQ(combo.GetDate().GetDay(), 15);
    TypeIntoCombo("2024/2/29");
    EXPECT_EQ(Str(combo.GetDate()), "2024-02-29 Thu 00:00");
    // No date: now.
    combo.SetDate(D(2020, 1, 1));
    const COleDateTime before = COleDateTime::GetCurrentTime();
    TypeIntoCombo("xyz");
    // The second taken off allows for rounding between the two readings of the clock.
    EXPECT_GE(combo.GetDate(), before - COleDateTimeSpan(0, 0, 0, 1));
    EXPECT_EQ(combo.GetDate().GetYear(), year);
}

TEST_F(DateComboTest, CalendarDropsAndAPickIsReported)
{
    combo.SetDate(D(2026, 3, 15));
    // The message is sent to the control directly, so the press does not depend on where the real
    // mouse is.
    combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PumpPending();
    CCalendarPopup& popup = combo.GetPopup();
    ASSERT_TRUE(popup.IsShown());
    COleDateTime sel;
    ASSERT_TRUE(popup.GetSelection(sel));
    EXPECT_EQ(Str(sel), "2026-03-15 Sun 00:00");
    // Right below the combo box.
    CRect rcCombo, rcPopup;
    combo.GetWindowRect(&rcCombo);
    popup.GetWindowRect(&rcPopup);
    EXPECT_EQ(rcPopup.left, rcCombo.left);
    // A rectangle's bottom lies just outside it, so equal values mean that the two windows touch
    // without overlapping.
    EXPECT_EQ(rcPopup.top, rcCombo.bottom);

    dlg.notes.clear();
    QCalendarWidget* pCal = CalendarOf(popup);
    ASSERT_NE(pCal, nullptr);
    // Emitting the signal stands for a click on the 20th and saves finding that day's cell on the
    // screen.
    emit pCal->clicked(QDate(2026, 3, 20));
    PumpPending();
    EXPECT_FALSE(popup.IsShown());
    EXPECT_EQ(Str(combo.GetDate()), "2026-03-20 Fri 00:00");
    EXPECT_EQ(dlg.Count(IDC_DATE_COMBO, CBN_EDITCHANGE), 1);
    CString text;
    combo.GetWindowText(text);
    EXPECT_EQ(text, "2026/3/20");
}

// The calendar still stands on the combo box's own date, so an unchanged date alone would not rule
// out a pick. The zero count of CBN_EDITCHANGE does, for Enter above all.
TEST_F(DateComboTest, EscapeEnterAltAndAPressOutsideCloseWithoutAPick)
{
    struct Row
    {
        const char* name;
        int key; // 0: a press outside
    } rows[] = {{"escape", Qt::Key_Escape}, {"enter", Qt::Key_Return}, {"alt", Qt::Key_Alt}, {"outside", 0}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        combo.SetDate(D(2026, 3, 15));
        combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        ASSERT_TRUE(combo.GetPopup().IsShown());
        dlg.notes.clear();
        if (r.key != 0)
            Key(CalendarOf(combo.GetPopup()), r.key);
        else
        {
            QWidget* pOutside = dlg.GetWidget();
            // The dialog's controls start at 7 units from its corner, so this point hits the bare
            // dialog.
            const QPoint local(2, 2);
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(pOutside->mapToGlobal(local)),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(pOutside, &press);
        }
        PumpPending();
        EXPECT_FALSE(combo.GetPopup().IsShown());
        EXPECT_EQ(Str(combo.GetDate()), "2026-03-15 Sun 00:00");
        EXPECT_EQ(dlg.Count(IDC_DATE_COMBO, CBN_EDITCHANGE), 0);
        EXPECT_TRUE(dlg.IsWindowVisible()); // Escape did not cancel the dialog
    }
}

// Until a date is set the button holds day zero. The hour of the date set before, 13:00, does not
// carry over to the picked day.
TEST_F(DateComboTest, DateButtonPicksMidnight)
{
    EXPECT_EQ(button.GetDate(), COleDateTime(0.0));
    button.SetDate(D(2026, 5, 1, 13));
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    ASSERT_TRUE(button.GetPopup().IsShown());
    dlg.notes.clear();
    emit CalendarOf(button.GetPopup())->clicked(QDate(2026, 5, 7));
    // Code 0 is BN_CLICKED, so the parent hears of a pick as of an ordinary click. No messages are
    // pumped first, which shows that it is sent.
    EXPECT_EQ(dlg.Count(IDC_DATE_BUTTON, 0), 1); // sent at once
    EXPECT_EQ(Str(button.GetDate()), "2026-05-07 Thu 00:00");
    EXPECT_FALSE(button.GetPopup().IsShown());
}

} // namespace date_entry_test
