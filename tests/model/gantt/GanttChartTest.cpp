// The Gantt chart model: what InitGanttChart makes of a new table, the goal
// date it derives from today, task identity and lookups, the TableSheet
// accessors and a bar cell's links and dates.
#include "../table/TableTestSupport.h"

#include "foundation/calendar/Holiday.h"
#include "model/gantt/GanttToday.h"

#include <cstring>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace gantt_chart_test
{

namespace
{

// Minutes and seconds are fixed at zero and the hour defaults to midnight, so D(2026, 1, 9, 9) is
// 09:00 sharp and can be compared with the whole days and whole hours that the chart returns.
COleDateTime D(int y, int m, int d, int h = 0)
{
    return COleDateTime(y, m, d, h, 0, 0);
}

std::string Str(const COleDateTime& t)
{
    // An invalid date gets a word of its own that cannot match an expected date text. For a valid
    // one the weekday and the time are part of the text, so a goal that lands on a weekend or
    // keeps a stray hour shows in the failure message.
    if (t.GetStatus() != COleDateTime::valid)
        return "invalid";
    return t.Format("%Y-%m-%d %a %H:%M").Str();
}

// The holiday rules compute their dates for "this year"; 2026 keeps the
// substitute-Monday rule out of the tests' way whatever the real date.
COleDateTime FixedNow()
{
    return D(2026, 1, 5);
}

// Columns of the test chart: 0 number, 1 name, then the roles, 8 the bars.
constexpr int PersonCol = 2;
constexpr int StartCol = 3;
constexpr int EndCol = 4;
constexpr int TermCol = 5;
constexpr int PrevCol = 6;
constexpr int AttainCol = 7;
// InitGanttChart is not told this column. The test tables are BarCol + 1 columns wide and the
// chart takes the last one for its bars, so a column added behind this one would move the bars.
constexpr int BarCol = 8;

} // namespace

class GanttChartTest : public TableTest
{
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // The clock belongs to the class CHoliday, not to this fixture, so the old one is kept for
        // TearDown. Without that the year 2026 would stay in force for tests that run later in the
        // same program.
        previousClock = CHoliday::SetClock(&FixedNow);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: first the clock, then the base fixture with its
        // tables.
        CHoliday::SetClock(previousClock);
        TableTest::TearDown();
    }

    // Builds a chart with nTasks rows from GanttFirstTaskRow on, below the scale rows and row 2.
    // The unit has to be set before InitGanttChart, since the default goal date is worked out
    // there from the unit and from today. A negative nTermRole stands for a hidden column, as in
    // HiddenRoleAddressesItsAbsoluteColumn.
    COlvoObject& MakeChart(int nTasks, int nUnit = 0, const COleDateTime& today = D(2026, 1, 5),
                           int nTermRole = TermCol)
    {
        COlvoObject& t = MakeTable(BarCol + 1, COlvoObject::GanttFirstTaskRow + nTasks);
        t.SetGanttTermUnit(nUnit);
        // Lives until the function returns, so the initialization sees the given day and the
        // caller is back on the previous one.
        GanttToday::ScopedToday fixed(today);
        t.InitGanttChart(calendar, PersonCol, StartCol, EndCol, nTermRole, PrevCol, AttainCol);
        return t;
    }

    // Gives a reference into the cell itself, so tests write bar fields straight into the chart.
    // The row must exist, because GetGanttRowCell returns null for a row outside the table and the
    // result is dereferenced unchecked.
    static TermBarProperty& Bar(const COlvoObject& chart, int nRow)
    {
        return chart.GetGanttRowCell(nRow)->m_ObjectData.Property.TermBarProp;
    }

    static void AddFixedHoliday(CHolidayCalendar& c, int nMonth, int nDay)
    {
        c.Add(new CHoliday("holiday", nMonth, nDay, -1));
    }

    // Empty at the start of each test. Holidays have to be added before MakeChart or
    // InitGanttChart, because the chart then holds a calendar object of its own and does not see
    // what is added here later.
    CHolidayCalendar calendar;
    CHoliday::Clock previousClock = nullptr;
};

TEST_F(GanttChartTest, TodayIsInjectableAndRestored)
{
    // Read before the first override, so that the last comparison is between two readings without
    // a fixed day.
    const COleDateTime before = GanttToday::Today();
    {
        GanttToday::ScopedToday fixed(D(2030, 6, 7, 15));
        // The time of day is dropped.
        EXPECT_EQ(Str(GanttToday::Today()), "2030-06-07 Fri 00:00");
        {
            // Scopes nest: when the inner one ends, the day of the outer one must come back and
            // not the clock.
            GanttToday::ScopedToday inner(D(2031, 1, 1));
            EXPECT_EQ(Str(GanttToday::Today()), "2031-01-01 Wed 00:00");
        }
        EXPECT_EQ(Str(GanttToday::Today()), "2030-06-07 Fri 00:00");
    }
    // Back on the clock (a test running over midnight would see the next day).
    EXPECT_GE(GanttToday::Today(), before);
    EXPECT_EQ(GanttToday::Today().GetHour(), 0);
}

TEST_F(GanttChartTest, InitLaysOutRolesLocksAndIds)
{
    AddFixedHoliday(calendar, 1, 1);
    AddFixedHoliday(calendar, 5, 3);
    COlvoObject& table = MakeTable(BarCol + 1, 6);
    // These settings are put on the table itself before the initialization; the loop below then
    // looks for them in the individual cells.
    table.m_ObjectData.DiagramStyle.FontSize = 123;
    table.m_ObjectData.DiagramStyle.TextColor = 0x123456;
    table.m_ObjectData.DiagramStyle.Underline = 1;
    std::strcpy(table.m_ObjectData.DiagramStyle.Japan.Name, "Mincho");
    // A single cell with a background of its own, to show that the initialization clears it: the
    // loop below expects 0 there as in the other cells.
    table.GetCell(1, 4)->m_ObjectData.DiagramStyle.BackColor = 0xABCDEF;
    table.GetCell(1, 4)->m_ObjectData.Property.TextBox.HorzSum.Calc = TRUE;
    {
        GanttToday::ScopedToday fixed(D(2026, 1, 5));
        table.InitGanttChart(calendar, PersonCol, StartCol, EndCol, TermCol, PrevCol, AttainCol);
    }
    const TableSheetProperty& sheet = table.m_ObjectData.Property.TableSheet;
    EXPECT_TRUE(table.IsGanttChart());
    EXPECT_EQ(sheet.BarCol, BarCol);
    EXPECT_EQ(sheet.Exclusive, 7);
    EXPECT_EQ(sheet.PersonCol, PersonCol);
    EXPECT_EQ(sheet.AttainCol, AttainCol);
    EXPECT_EQ(sheet.HolidayCount, 2);
    ASSERT_NE(table.GetGanttCalendar(), nullptr);
    // The chart must not keep a pointer to the caller's calendar, which may be gone before the
    // chart is. It has a different object with the same two holidays.
    EXPECT_NE(table.GetGanttCalendar(), &calendar);
    EXPECT_EQ(table.GetGanttCalendar()->GetCount(), 2);
    EXPECT_TABLE_OK(table);

    // Expected role (AutoExpand) and lock of every cell, row by row.
    const char* expected[6][BarCol + 1] = {
        {"0", "0", "0", "0", "0", "0", "0", "0", "6L"},       {"0", "0", "0", "0", "0", "0", "0", "0", "6L"},
        {"0L", "0", "0L", "4L", "4L", "0L", "0L", "0L", "5"}, {"0L", "0", "0L", "4L", "4L", "3L", "8L", "3L", "5"},
        {"0L", "0", "0L", "4L", "4L", "3L", "8L", "3L", "5"}, {"0L", "0", "0L", "4L", "4L", "3L", "8L", "3L", "5"},
    };
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c <= BarCol; ++c)
        {
            SCOPED_TRACE("column " + std::to_string(c) + ", row " + std::to_string(r));
            COlvoObject* p = table.GetCell(c, r);
            const std::string got = std::to_string(p->GetAutoExpandRaw()) + (p->IsTextEditable() ? "" : "L");
            EXPECT_EQ(got, expected[r][c]);
            // Every cell takes the chart's text settings, without a text background.
            EXPECT_EQ(p->m_ObjectData.DiagramStyle.FontSize, 123);
            EXPECT_EQ(p->m_ObjectData.DiagramStyle.TextColor, 0x123456u);
            EXPECT_EQ(p->m_ObjectData.DiagramStyle.Underline, 1);
            EXPECT_STREQ(p->m_ObjectData.DiagramStyle.Japan.Name, "Mincho");
            EXPECT_EQ(p->m_ObjectData.DiagramStyle.BackColor, 0u);
        }
    // Task IDs: row - 2, so row 3 is task 1.
    for (int r = 2; r < 6; ++r)
        EXPECT_EQ(table.GetCell(0, r)->GetID(), static_cast<DWORD>(r - 2)) << "row " << r;
    // The role setter switches the sums off.
    EXPECT_FALSE(table.GetCell(TermCol, 4)->IsHorzSum());

    // The two scale cells of the bar column get their own alignment and lose their text margins,
    // so the whole cell is there for the date labels.
    for (int r = 0; r < 2; ++r)
    {
        COlvoObject* pScale = table.GetCell(BarCol, r);
        int h = 0;
        int v = 0;
        pScale->GetAlignment(h, v);
        EXPECT_EQ(h, 1);
        EXPECT_EQ(v, 1);
        const RECT m = pScale->GetTextMarginRaw();
        EXPECT_EQ(Str(m), "(0,0)-(0,0)");
    }
    // Tighter letter spacing is meant for the lower scale row, where the narrow date cells are;
    // the upper row must not get it.
    EXPECT_EQ(table.GetCell(BarCol, 1)->m_ObjectData.DiagramStyle.FontSpace, -2);
    EXPECT_NE(table.GetCell(BarCol, 0)->m_ObjectData.DiagramStyle.FontSpace, -2);
    for (int r = 2; r < 6; ++r)
        EXPECT_EQ(table.GetCell(BarCol, r)->m_ObjectData.DiagramStyle.Background, CLR_NONE) << "row " << r;
}

TEST_F(GanttChartTest, InitClearsTheBarsAndReplacesAnOldCalendar)
{
    // The first initialization runs with an empty calendar. The bars are then filled by hand and a
    // holiday is added, so the second run has old data to clear and a new calendar to take over:
    // the count must go from 0 to 1.
    COlvoObject& chart = MakeChart(2);
    Bar(chart, 3).Term = 30;
    Bar(chart, 3).Prev[0] = 2;
    Bar(chart, 3).PrevCount = 1;
    Bar(chart, 4).Filler = 1;
    AddFixedHoliday(calendar, 2, 11);
    {
        GanttToday::ScopedToday fixed(D(2026, 1, 5));
        chart.InitGanttChart(calendar, PersonCol, StartCol, EndCol, TermCol, PrevCol, AttainCol);
    }
    for (int r = 2; r < 5; ++r)
    {
        const TermBarProperty& bar = Bar(chart, r);
        EXPECT_EQ(bar.Term, 0);
        EXPECT_EQ(bar.Filler, 0);
        EXPECT_EQ(bar.PrevCount, 0);
        EXPECT_EQ(bar.Prev[0], 0);
    }
    EXPECT_EQ(chart.m_ObjectData.Property.TableSheet.HolidayCount, 1);
    EXPECT_EQ(chart.GetGanttCalendar()->GetCount(), 1);
}

TEST_F(GanttChartTest, HiddenRoleAddressesItsAbsoluteColumn)
{
    COlvoObject& chart = MakeChart(2, 0, D(2026, 1, 5), -4);
    // The negative number is stored as given; its absolute value is used where the chart looks for
    // the column.
    EXPECT_EQ(chart.m_ObjectData.Property.TableSheet.TermCol, -4);
    // Column 4 (the end column as well here) takes the term column's roles
    // after the date roles.
    EXPECT_EQ(chart.GetCell(4, 3)->GetAutoExpandRaw(), 3u);
    // The term role begins at row 3, so in row 2 the date role set earlier for the end column is
    // still there.
    EXPECT_EQ(chart.GetCell(4, 2)->GetAutoExpandRaw(), 4u);
    // Column 5, the usual term column, gets no role, since this chart was told to use column 4.
    EXPECT_EQ(chart.GetCell(5, 3)->GetAutoExpandRaw(), 0u);
    EXPECT_FALSE(chart.IsOrdinaryColumn(4));
}

TEST_F(GanttChartTest, DefaultGoalDateFollowsTheUnit)
{
    AddFixedHoliday(calendar, 1, 1);
    AddFixedHoliday(calendar, 1, 2);
    // In day and hour units the first working day from today counts as day one and the goal is the
    // working day after it. From Thursday, January 1, the holidays on the 1st and 2nd and the
    // weekend are passed over, Monday the 5th is day one and Tuesday the 6th is the goal. The
    // longer units go by the calendar and may end on a weekend. A day that the target month lacks
    // becomes the first of the next month: August 31 plus six months gives March 1.
    struct Case
    {
        const char* name;
        int unit;
        COleDateTime today;
        const char* goal;
    } cases[] = {
        {"day, working Friday: the Monday", 0, D(2026, 1, 9), "2026-01-12 Mon 00:00"},
        {"day, Saturday: the Tuesday", 0, D(2026, 1, 10), "2026-01-13 Tue 00:00"},
        {"day, holidays then a weekend", 0, D(2026, 1, 1), "2026-01-06 Tue 00:00"},
        {"hour unit counts days alike", -1, D(2026, 1, 9), "2026-01-12 Mon 00:00"},
        {"week", 1, D(2026, 1, 10), "2026-01-17 Sat 00:00"},
        {"ten days", 2, D(2026, 1, 25), "2026-02-04 Wed 00:00"},
        {"month, January 31: March 1", 3, D(2026, 1, 31), "2026-03-01 Sun 00:00"},
        {"month over the year end", 3, D(2026, 12, 15), "2027-01-15 Fri 00:00"},
        {"quarter over the year end", 4, D(2026, 11, 30), "2027-03-01 Mon 00:00"},
        {"half year", 5, D(2026, 8, 31), "2027-03-01 Mon 00:00"},
        {"year from February 29", 6, D(2028, 2, 29), "2029-03-01 Thu 00:00"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        COlvoObject& chart = MakeChart(1, c.unit, c.today);
        COleDateTime goal;
        EXPECT_EQ(chart.GetGanttGoal(goal), 0);
        EXPECT_EQ(Str(goal), c.goal);
    }
}

TEST_F(GanttChartTest, GoalKeepsTypeDateAndHour)
{
    COlvoObject& chart = MakeChart(1, -1);
    // The unit is hours here, so the 13 must survive along with the type and the date.
    chart.SetGanttGoal(1, D(2027, 3, 4, 13));
    COleDateTime goal;
    EXPECT_EQ(chart.GetGanttGoal(goal), 1);
    EXPECT_EQ(Str(goal), "2027-03-04 Thu 13:00");
    // An invalid date changes only the type.
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    chart.SetGanttGoal(0, invalid);
    EXPECT_EQ(chart.GetGanttGoal(goal), 0);
    EXPECT_EQ(Str(goal), "2027-03-04 Thu 13:00");
}

TEST_F(GanttChartTest, AccessorsEachKeepTheirOwnField)
{
    COlvoObject& chart = MakeChart(1);
    // Neighbouring fields get different values, so a setter that wrote into the wrong one would be
    // noticed. The negative values show that the fields keep their sign.
    chart.SetGanttTermUnit(-1);
    chart.SetGanttMiddleUnit(3);
    chart.SetGanttMiddleFormat(4);
    chart.SetGanttSmallUnit(5);
    chart.SetGanttSmallFormat(6);
    chart.SetGanttTotalTerm(-7);
    chart.SetGanttDateTypes(8, 9);
    chart.SetGanttExclusive(0x3003);
    EXPECT_EQ(chart.GetGanttTermUnit(), -1);
    EXPECT_EQ(chart.GetGanttMiddleUnit(), 3);
    EXPECT_EQ(chart.GetGanttMiddleFormat(), 4);
    EXPECT_EQ(chart.GetGanttSmallUnit(), 5);
    EXPECT_EQ(chart.GetGanttSmallFormat(), 6);
    EXPECT_EQ(chart.GetGanttTotalTerm(), -7);
    int nDate = 0;
    int nWeek = 0;
    chart.GetGanttDateTypes(nDate, nWeek);
    EXPECT_EQ(nDate, 8);
    EXPECT_EQ(nWeek, 9);
    EXPECT_EQ(chart.GetGanttExclusive(), 0x3003);
    const TableSheetProperty& sheet = chart.m_ObjectData.Property.TableSheet;
    EXPECT_EQ(sheet.SmallUnit, 5);
    EXPECT_EQ(sheet.WeekType, 9);

    EXPECT_EQ(COlvoObject::GetGanttDateListSize(), 16);
    // The accessors return the lists inside the table's own record, so writing through them
    // changes the chart at once. Index 15 is the last of the 16 entries.
    chart.GetGanttExclusiveDates()[15] = 0x0C1F;
    chart.GetGanttInclusiveDates()[0] = 0x0101;
    EXPECT_EQ(sheet.ExclusiveDate[15], 0x0C1F);
    EXPECT_EQ(sheet.InclusiveDate[0], 0x0101);

    int s = -1;
    int e = -1;
    // With false the stored hours come back as they are. With true, hours that were not set, 0 to
    // 0, are read as a day that ends at 23, while a set range such as 9 to 17 is returned
    // unchanged.
    chart.GetGanttWorkingHours(s, e, false);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 0);
    chart.GetGanttWorkingHours(s, e, true);
    EXPECT_EQ(e, 23);
    chart.m_ObjectData.Property.TableSheet.StartHour = 9;
    chart.m_ObjectData.Property.TableSheet.EndHour = 17;
    chart.GetGanttWorkingHours(s, e, true);
    EXPECT_EQ(s, 9);
    EXPECT_EQ(e, 17);
}

TEST_F(GanttChartTest, TasksAreFoundByTheirFirstCellsId)
{
    COlvoObject& chart = MakeChart(3);
    // The IDs are deliberately out of row order. The next number is the highest ID plus one, here
    // 7 + 1, and not the number of rows or the last row's ID plus one.
    chart.GetCell(0, 3)->SetID(1);
    chart.GetCell(0, 4)->SetID(7);
    chart.GetCell(0, 5)->SetID(2);
    EXPECT_EQ(chart.GetNextGanttTaskNumber(), 8);
    EXPECT_EQ(chart.FindGanttTaskRow(7), 4);
    EXPECT_EQ(chart.FindGanttTaskRow(3), -1);
    // Row 2 (ID 0) is no task.
    EXPECT_EQ(chart.FindGanttTaskRow(0), -1);
    EXPECT_EQ(chart.GetGanttRowCell(7, true), chart.GetCell(BarCol, 4));
    // The flag decides what the number means: with true, 5 is a task ID that this chart does not
    // have, and without it 5 is simply the row.
    EXPECT_EQ(chart.GetGanttRowCell(5, true), nullptr);
    EXPECT_EQ(chart.GetGanttRowCell(5), chart.GetCell(BarCol, 5));
    EXPECT_EQ(chart.GetGanttRowCell(99), nullptr);
    EXPECT_EQ(chart.GetGanttTaskCell(2, 1), chart.GetCell(1, 5));
    EXPECT_EQ(chart.GetGanttTaskCell(4, 1), nullptr);

    // Moving rows keeps the identity: task 5 is found wherever it is.
    chart.GetCell(0, 3)->SetID(5);
    EXPECT_EQ(chart.GetGanttRowCell(5, true), chart.GetCell(BarCol, 3));

    // IDs of -1 are passed over; a chart without tasks starts at 1.
    chart.GetCell(0, 4)->SetID(0xFFFFFFFF);
    EXPECT_EQ(chart.GetNextGanttTaskNumber(), 6);
    COlvoObject& empty = MakeChart(0);
    EXPECT_EQ(empty.GetNextGanttTaskNumber(), 1);
}

TEST_F(GanttChartTest, TaskRowsHaveABarOrAName)
{
    COlvoObject& chart = MakeChart(3);
    Bar(chart, 3).Term = 10;
    // A type alone, without a length, is enough to make the row a task. Row 5 has neither and
    // counts only once its name cell has text.
    Bar(chart, 4).Type = 1;
    EXPECT_TRUE(chart.IsGanttTaskRow(3));
    EXPECT_TRUE(chart.IsGanttTaskRow(4));
    EXPECT_FALSE(chart.IsGanttTaskRow(5));
    chart.GetCell(1, 5)->SetText("design");
    EXPECT_TRUE(chart.IsGanttTaskRow(5));
    EXPECT_FALSE(chart.IsGanttTaskRow(2));
}

TEST_F(GanttChartTest, LinksNameTasksByIdAndAreCheckedAgainstTheChart)
{
    COlvoObject& chart = MakeChart(4);
    chart.GetCell(0, 4)->SetID(9);
    // Callers pass rows, but the bar stores the IDs found in them: row 3 gives 1 and row 4 gives
    // 9. That is why links survive a change of row order but not a change of ID.
    const int rows[] = {3, 4, 42};
    chart.SetPrevTasks(6, rows, 3);
    const TermBarProperty& bar = Bar(chart, 6);
    // The row that is not there names nothing.
    ASSERT_EQ(bar.PrevCount, 2);
    EXPECT_EQ(bar.Prev[0], 1);
    EXPECT_EQ(bar.Prev[1], 9);
    EXPECT_TRUE(chart.GetGanttRowCell(6)->HasPrevTask());
    EXPECT_FALSE(chart.GetGanttRowCell(6)->HasNextTask());

    const int next[] = {6};
    chart.SetNextTasks(3, next, 1);
    EXPECT_TRUE(chart.GetGanttRowCell(3)->HasNextTask());

    // Once the named tasks are gone, the links lead nowhere.
    chart.GetCell(0, 3)->SetID(20);
    chart.GetCell(0, 4)->SetID(21);
    EXPECT_FALSE(chart.GetGanttRowCell(6)->HasPrevTask());

    // A damaged count stays within the list.
    Bar(chart, 5).PrevCount = 1000;
    // The earlier slots are 0, which names no task, so the search has to get as far as this slot.
    // It names task 4, which is row 6.
    Bar(chart, 5).Prev[15] = 4;
    EXPECT_TRUE(chart.GetGanttRowCell(5)->HasPrevTask());
    // Repeated rows are not merged, so the 40 entries for row 3 fill the list, and the count stops
    // at its capacity.
    std::vector<int> many(40, 3);
    chart.SetPrevTasks(5, many.data(), 40);
    EXPECT_EQ(Bar(chart, 5).PrevCount, COlvoObject::MaxGanttLinks);
}

TEST_F(GanttChartTest, TaskScheduleInADayChart)
{
    COlvoObject& chart = MakeChart(3);
    // Starts on Sunday January 4, 2026; Saturdays and Sundays off.
    chart.SetGanttGoal(0, D(2026, 1, 4));
    chart.SetGanttExclusive(3);
    TermBarProperty record{};
    COleDateTime actual;
    COleDateTime earliest;

    // No bar: no dates.
    EXPECT_FALSE(chart.GetGanttRowCell(5)->GetTaskSchedule(record, &actual, &earliest, nullptr));

    // Top 0 starts on the Monday.
    Bar(chart, 3).Term = 30;
    ASSERT_TRUE(chart.GetGanttRowCell(3)->GetTaskSchedule(record, &actual, &earliest, nullptr));
    EXPECT_EQ(Str(earliest), "2026-01-05 Mon 00:00");
    EXPECT_EQ(Str(actual), "2026-01-05 Mon 00:00");
    EXPECT_EQ(record.Top, 0);
    EXPECT_EQ(record.Term, 3);

    // Three days in, one day later, four days long, two days of slack: the
    // weekend counts in calendar days.
    TermBarProperty& bar = Bar(chart, 4);
    // Working days in the plan run from Monday the 5th. Three of them, the 5th to the 7th, lead to
    // Thursday the 8th as the earliest start, and the one day of Pos moves the actual start to
    // Friday the 9th. Top + Pos + Term makes the eight terms behind Total.
    bar.Top = 30;
    bar.Pos = 10;
    bar.Term = 40;
    bar.Margin = 20;
    ASSERT_TRUE(chart.GetGanttRowCell(4)->GetTaskSchedule(record, &actual, &earliest, nullptr));
    EXPECT_EQ(Str(earliest), "2026-01-08 Thu 00:00");
    EXPECT_EQ(Str(actual), "2026-01-09 Fri 00:00");
    EXPECT_EQ(record.Top, 3);
    EXPECT_EQ(record.Pos, 1);
    // Friday, Monday, Tuesday, Wednesday: Friday to Wednesday.
    EXPECT_EQ(record.Term, 6);
    // (20 + 40) / 10 = 6 working days from Thursday: Thursday to Friday next week.
    EXPECT_EQ(record.Margin, 8);
    // Eight terms end on Wednesday the 14th: ten calendar days.
    EXPECT_EQ(record.Total, 10);
    // The bar itself is left alone.
    EXPECT_EQ(bar.Top, 30);

    // With days off hidden there is nothing to convert.
    chart.SetGanttExclusive(0x1003);
    COleDateTime untouched = D(2000, 1, 1);
    EXPECT_TRUE(chart.GetGanttRowCell(4)->GetTaskSchedule(record, &untouched, nullptr, nullptr));
    EXPECT_EQ(Str(untouched), "2000-01-01 Sat 00:00");
    EXPECT_EQ(record.Top, 3);

    // A cell outside a chart has no schedule.
    COlvoObject& plain = MakeTable(2, 2);
    plain.GetCell(1, 1)->m_ObjectData.Property.TermBarProp.Term = 10;
    EXPECT_FALSE(plain.GetCell(1, 1)->GetTaskSchedule(record, &actual, nullptr, nullptr));
}

TEST_F(GanttChartTest, TaskScheduleInAnHourChart)
{
    COlvoObject& chart = MakeChart(2, -1);
    TableSheetProperty& sheet = chart.m_ObjectData.Property.TableSheet;
    sheet.StartHour = 9;
    sheet.EndHour = 17;
    sheet.ExclusiveHour[0] = 12;
    chart.SetGanttExclusive(3);
    chart.SetGanttGoal(0, D(2026, 1, 9, 9));
    // Two hours in, four hours long: 11, 13, 14, 15 on Friday.
    TermBarProperty& bar = Bar(chart, 3);
    // Working hours 9 and 10 are the two hours of Top, so the bar starts at 11. The end that is
    // returned is the beginning of the last hour worked, 15:00, and not the moment when that hour
    // is over.
    bar.Top = 20;
    bar.Term = 40;
    TermBarProperty record{};
    COleDateTime actual;
    COleDateTime earliest;
    COleDateTime end;
    ASSERT_TRUE(chart.GetGanttRowCell(3)->GetTaskSchedule(record, &actual, &earliest, &end));
    EXPECT_EQ(Str(earliest), "2026-01-09 Fri 11:00");
    EXPECT_EQ(Str(actual), "2026-01-09 Fri 11:00");
    EXPECT_EQ(Str(end), "2026-01-09 Fri 15:00");
    // The excluded hour has a column of its own.
    EXPECT_EQ(record.Top, 2);
    EXPECT_EQ(record.Term, 5);

    // With this setting the excluded hour loses its column, so the length drops from 5 to 4 while
    // the dates remain the same.
    chart.SetGanttExclusive(0x2003);
    ASSERT_TRUE(chart.GetGanttRowCell(3)->GetTaskSchedule(record, &actual, &earliest, &end));
    EXPECT_EQ(record.Term, 4);
    EXPECT_EQ(Str(end), "2026-01-09 Fri 15:00");

    // Over the weekend to Monday morning.
    bar.Top = 70;
    bar.Term = 20;
    ASSERT_TRUE(chart.GetGanttRowCell(3)->GetTaskSchedule(record, &actual, &earliest, &end));
    EXPECT_EQ(Str(earliest), "2026-01-09 Fri 17:00");
    EXPECT_EQ(Str(end), "2026-01-12 Mon 09:00");
}

TEST_F(GanttChartTest, BarRecordAccessors)
{
    COlvoObject& chart = MakeChart(1);
    COlvoObject& cell = *chart.GetGanttRowCell(3);
    cell.SetTermBar(1, 2, 3, 4, 5, 6);
    cell.SetTermBarFiller(7);
    cell.m_ObjectData.Property.TermBarProp.PrevCount = 8;
    int v[7] = {};
    // The filler is the return value and the six bar values come back through the arguments.
    // GetTermBarAll adds the number of previous links as a seventh.
    EXPECT_EQ(cell.GetTermBar(v[0], v[1], v[2], v[3], v[4], v[5]), 7);
    EXPECT_EQ(std::vector<int>(v, v + 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(cell.GetTermBarAll(v[0], v[1], v[2], v[3], v[4], v[5], v[6]), 7);
    EXPECT_EQ(v[6], 8);
}

TEST_F(GanttChartTest, ManHoursLabelsReadAndWriteTwoLines)
{
    COlvoObject label(ElementKind::ManHours, &styles);
    struct Case
    {
        const char* text;
        int planned;
        int actual;
    } cases[] = {
        {"12.5\n8", 125, 80}, {"12.5", 0, 0}, {"", 0, 0}, {" 3.14 hours\n-2.55", 31, -25}, {"x\n7.09", 0, 70},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        label.SetText(c.text);
        // Starting from -1 shows that a 0 was really written.
        int planned = -1;
        int actual = -1;
        label.GetManHours(&planned, &actual);
        EXPECT_EQ(planned, c.planned);
        EXPECT_EQ(actual, c.actual);
        label.GetManHours(nullptr, &actual);
    }
    label.SetManHours(125, 80, true);
    EXPECT_STREQ(label.GetText(false), "12.5\n8.0");
    label.SetManHours(125, 80, false);
    EXPECT_STREQ(label.GetText(false), "12\n8");
    // For -5 the whole part is 0 and has no sign of its own, so the minus has to be written
    // separately.
    label.SetManHours(-25, -5, true);
    EXPECT_STREQ(label.GetText(false), "-2.5\n-0.5");
}

TEST_F(GanttChartTest, WorkCardsKeepTheirStepAndProgress)
{
    COlvoObject card(ElementKind::WorkCard, &styles);
    // Progress is set first to show that SetWorkCard resets it: afterwards GetWorkProgress returns
    // false and 0.
    card.SetWorkProgress(5, true);
    const char* pszLong = "0123456789012345678901234567890123456789";
    card.SetWorkCard("Pour the slab", 40, pszLong);
    CString text;
    CString name;
    EXPECT_EQ(card.GetWorkCard(&text, &name), 40);
    EXPECT_EQ(text.Str(), "Pour the slab");
    // The step name is a fixed buffer in the record, so the 40 characters are cut to 31.
    EXPECT_EQ(name.Str(), std::string(pszLong, 31));
    EXPECT_EQ(card.GetStepNameBuffer(), card.m_ObjectData.Property.OperationCard.Name);
    int nValue = -1;
    EXPECT_FALSE(card.GetWorkProgress(nValue));
    EXPECT_EQ(nValue, 0);
    EXPECT_EQ(card.GetTextString().Compare("Pour the slab"), 0);

    // Without a step name the old one stays.
    card.SetWorkCard("Cure", 3, nullptr);
    EXPECT_EQ(card.GetWorkCard(nullptr, &name), 3);
    EXPECT_EQ(name.GetLength(), 31);

    card.SetWorkProgress(5, true);
    EXPECT_TRUE(card.GetWorkProgress(nValue));
    EXPECT_EQ(nValue, 5);
    // The flag passed to SetWorkProgress shows in Complete: 3 with true and 1 with false.
    EXPECT_EQ(card.m_ObjectData.Property.OperationCard.Complete, 3);
    card.SetWorkProgress(2, false);
    EXPECT_EQ(card.m_ObjectData.Property.OperationCard.Complete, 1);
    card.ClearWorkProgress();
    EXPECT_FALSE(card.GetWorkProgress(nValue));
    EXPECT_EQ(nValue, 0);

    card.SetOperationID(12);
    EXPECT_EQ(card.GetOperationID(), 12);
}

} // namespace gantt_chart_test
