// Counting terms on a Gantt chart: days off, every unit's steps, working
// hours, and the chart's start date and length.
#include "../table/TableTestSupport.h"

#include "foundation/calendar/Holiday.h"
#include "model/gantt/GanttStartMemo.h"
#include "model/gantt/GanttToday.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace gantt_calendar_test
{

namespace
{

// Minutes and seconds are fixed at 0 and the hour defaults to midnight, so a case names an hour
// only where the time of day matters.
COleDateTime D(int y, int m, int d, int h = 0)
{
    return COleDateTime(y, m, d, h, 0, 0);
}

// The weekday is part of the text, so a comparison with an expected string also checks that the
// day named in the test is the right one.
std::string Str(const COleDateTime& t)
{
    // An invalid date has no meaningful fields to format, so it becomes a word that matches none
    // of the expected dates.
    if (t.GetStatus() != COleDateTime::valid)
        return "invalid";
    return t.Format("%Y-%m-%d %a %H:%M").Str();
}

// A plain function, because SetClock takes a function pointer. The date is a Monday, which keeps
// results independent of the day the tests run.
COleDateTime FixedNow()
{
    return D(2026, 1, 5);
}

// Index of the last column: MakeChart asks for BarCol + 1 = 9 columns, numbered 0 to 8.
constexpr int BarCol = 8;

} // namespace

// Holds one holiday calendar and a replaced clock for each test. Tests add their holidays first,
// then call MakeChart, which passes the calendar to the chart, and then change rules, bars and
// hours through the chart or through Bar and SetHours.
class GanttCalendarTest : public TableTest
{
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // SetClock hands back the clock it replaces; it is kept because the setting outlives this
        // fixture and would otherwise leak into later tests.
        previousClock = CHoliday::SetClock(&FixedNow);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the clock goes back before the base fixture is
        // torn down.
        CHoliday::SetClock(previousClock);
        TableTest::TearDown();
    }

    // A chart of the unit with Saturdays and Sundays off and no calendar
    // holidays unless the test adds them.
    COlvoObject& MakeChart(int nUnit, int nTasks = 3)
    {
        // The task rows follow the chart's leading rows, so nTasks of 0 still gives a chart that
        // can count terms. Tests with literal row numbers use 3 for the first task.
        COlvoObject& t = MakeTable(BarCol + 1, COlvoObject::GanttFirstTaskRow + nTasks);
        t.SetGanttTermUnit(nUnit);
        // Today is pinned only until this function returns, which covers the initialisation below;
        // later calls in a test run without it.
        GanttToday::ScopedToday fixed(D(2026, 1, 5));
        t.InitGanttChart(calendar, 2, 3, 4, 5, 6, 7);
        // The rules are bits: 1 for Saturdays, 2 for Sundays, 4 for calendar holidays. 3 is
        // therefore weekends only. It is set after the initialisation so that this value is the
        // one the test starts with.
        t.SetGanttExclusive(3);
        return t;
    }

    // Returns a reference into the cell's own record, so assigning to its fields changes the chart
    // directly, even through a const chart. The row must have a bar cell.
    static TermBarProperty& Bar(const COlvoObject& chart, int nRow)
    {
        return chart.GetGanttRowCell(nRow)->m_ObjectData.Property.TermBarProp;
    }

    // Writes the hours straight into the sheet's record without checking them, which lets a test
    // store values outside the day. The excluded list must not be longer than the ExclusiveHour
    // array.
    static void SetHours(COlvoObject& chart, int s, int e, std::initializer_list<int> excluded)
    {
        TableSheetProperty& sheet = chart.m_ObjectData.Property.TableSheet;
        sheet.StartHour = static_cast<SHORT>(s);
        sheet.EndHour = static_cast<SHORT>(e);
        int i = 0;
        // Every entry is cleared first, since a test may call this again with a shorter list and
        // entries left from the earlier call would still exclude their hours.
        for (SHORT& h : sheet.ExclusiveHour)
            h = 0;
        for (int h : excluded)
            sheet.ExclusiveHour[i++] = static_cast<SHORT>(h);
    }

    // Every test gets a new fixture object and so an empty calendar; holidays added by one test
    // cannot reach another.
    CHolidayCalendar calendar;
    CHoliday::Clock previousClock = nullptr;
};

// 2026-01-09 is a Friday, 01-10 Saturday, 01-12 Monday.
TEST_F(GanttCalendarTest, DayOffRulesInOrder)
{
    calendar.Add(new CHoliday("holiday", 1, 14, -1));
    COlvoObject& chart = MakeChart(0);
    // 7 is 1 + 2 + 4: Saturdays, Sundays and calendar holidays all count.
    chart.SetGanttExclusive(7);
    WORD* pOff = chart.GetGanttExclusiveDates();
    WORD* pOn = chart.GetGanttInclusiveDates();
    // The month is in the high byte and the day in the low byte: 0x010D is month 1, day 13. No
    // year is stored, which is why the same entry also applies to 2031 below.
    pOff[0] = 0x010D; // January 13
    pOff[3] = 0x0111; // January 17, a Saturday anyway
    pOn[2] = 0x0111;  // ... and a working day: the working list wins
    // The entries between index 2 and 15 are not filled in, so the lookup has to go on past them
    // to find this one.
    pOn[15] = 0x010B; // January 11, a Sunday
    struct Case
    {
        const char* name;
        COleDateTime date;
        bool off;
    } cases[] = {
        {"Friday", D(2026, 1, 9), false},
        {"Saturday", D(2026, 1, 10), true},
        {"Sunday in the working list", D(2026, 1, 11), false},
        {"extra day off", D(2026, 1, 13), true},
        {"extra day off in another year", D(2031, 1, 13), true},
        {"calendar holiday", D(2026, 1, 14), true},
        {"in both lists", D(2026, 1, 17), false},
        {"plain Monday", D(2026, 1, 12), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chart.IsGanttHoliday(c.date), c.off);
    }
    // Without bit 4 the calendar does not count; without bit 1 Saturdays work.
    chart.SetGanttExclusive(2);
    // The 14th is a Wednesday, so only the calendar could make it a day off.
    EXPECT_FALSE(chart.IsGanttHoliday(D(2026, 1, 14)));
    EXPECT_FALSE(chart.IsGanttHoliday(D(2026, 1, 10)));
    EXPECT_TRUE(chart.IsGanttHoliday(D(2026, 1, 4)));
    // An hour chart has the same days off.
    chart.SetGanttTermUnit(-1);
    // The 4th is a Sunday; the hour in the date must not keep it from matching the day's rule.
    EXPECT_TRUE(chart.IsGanttHoliday(D(2026, 1, 4, 10)));
}

// All three kinds of day off are switched on and each has dates within the year, yet units 1 to 6
// must ignore them: a week or a month is counted whole.
TEST_F(GanttCalendarTest, LongerUnitsHaveNoDaysOff)
{
    calendar.Add(new CHoliday("holiday", 1, 14, -1));
    COlvoObject& chart = MakeChart(0);
    chart.SetGanttExclusive(7);
    // 0x0505 is May 5, a weekday in 2026, so this entry would show up by itself.
    chart.GetGanttExclusiveDates()[0] = 0x0505;
    for (int unit = 1; unit <= 6; ++unit)
    {
        chart.SetGanttTermUnit(unit);
        int nOff = 0;
        // 366 steps run from January 1, 2026 to January 1, 2027, so every date of the year is
        // asked about once and the count also takes in the weekends.
        for (int i = 0; i < 366; ++i)
            nOff += chart.IsGanttHoliday(D(2026, 1, 1) + COleDateTimeSpan(static_cast<double>(i)));
        EXPECT_EQ(nOff, 0) << "unit " << unit;
    }
}

TEST_F(GanttCalendarTest, ExcludedHoursAreTheNonZeroEntries)
{
    COlvoObject& chart = MakeChart(-1);
    SetHours(chart, 9, 17, {12, 15});
    // Both entries are tried, so a lookup that stopped after the first would fail on 15.
    EXPECT_TRUE(chart.IsExcludedHour(12));
    EXPECT_TRUE(chart.IsExcludedHour(15));
    EXPECT_FALSE(chart.IsExcludedHour(13));
    // Empty entries are 0: midnight is never excluded.
    EXPECT_FALSE(chart.IsExcludedHour(0));
}

TEST_F(GanttCalendarTest, TermDays)
{
    COlvoObject& chart = MakeChart(0);
    // Indexed by unit + 1, because units start at -1 for the hour chart: entry 0 is unit -1 and
    // entry 7 is unit 6.
    const int days[] = {1, 1, 7, 10, 30, 91, 182, 365};
    for (int unit = -1; unit <= 6; ++unit)
    {
        chart.SetGanttTermUnit(unit);
        chart.SetGanttSmallUnit(0);
        EXPECT_EQ(chart.GetGanttTermDays(), days[unit + 1]) << "unit " << unit;
        // Small unit 2 stands for ten days, and the scale takes the longer of that and the term: a
        // week gives max(7, 10) = 10, a month max(30, 10) = 30.
        chart.SetGanttSmallUnit(2);
        EXPECT_EQ(chart.GetGanttScaleDays(), std::max(days[unit + 1], 10)) << "unit " << unit;
    }
    // 9 is beyond the known units and falls back to the one day of a day chart.
    chart.SetGanttTermUnit(9);
    EXPECT_EQ(chart.GetGanttTermDays(), 1);
}

// One call and its result. The count is in terms of the unit, and the expected text is in the form
// that Str writes.
struct StepCase
{
    const char* name;
    int unit;
    char op; // 'a' AddGanttTerms, 'v' AdvanceGanttDate, 's' SubtractGanttTerms
    COleDateTime from;
    int count;
    // True asks for the last day the terms cover, false for the day after them: one day from
    // Friday the 9th ends on the 9th, but the next term begins on Monday the 12th.
    bool toEnd;
    const char* expected;
};

TEST_F(GanttCalendarTest, StepsInEveryUnit)
{
    // Where the target month lacks the day, the result is the first of the following month:
    // January 31 plus one month gives March 1, and to the end one day less, February 28. Counting
    // back to the end mirrors this, so March 31 gives March 1. In days, ten from Monday the 5th
    // are the 5th to 9th and the 12th to 16th.
    const StepCase cases[] = {
        // Days, weekends off.
        {"Friday, 1 to end: that Friday", 0, 'a', D(2026, 1, 9), 1, true, "2026-01-09 Fri 00:00"},
        {"Friday, 1: the Monday", 0, 'a', D(2026, 1, 9), 1, false, "2026-01-12 Mon 00:00"},
        {"Saturday, 0: the Monday", 0, 'a', D(2026, 1, 10), 0, false, "2026-01-12 Mon 00:00"},
        {"Saturday, 1 to end: the Monday", 0, 'a', D(2026, 1, 10), 1, true, "2026-01-12 Mon 00:00"},
        {"Monday, 10 to end: Friday next week", 0, 'a', D(2026, 1, 5), 10, true, "2026-01-16 Fri 00:00"},
        {"time of day kept", 0, 'a', D(2026, 1, 9, 10), 1, false, "2026-01-12 Mon 10:00"},
        {"back 1 from Monday: Friday", 0, 's', D(2026, 1, 12), 1, false, "2026-01-09 Fri 00:00"},
        {"back 2 from the end: Friday", 0, 's', D(2026, 1, 12), 2, true, "2026-01-09 Fri 00:00"},
        {"back 1 from the end: unchanged", 0, 's', D(2026, 1, 11), 1, true, "2026-01-11 Sun 00:00"},
        {"back 0: unchanged", 0, 's', D(2026, 1, 11), 0, false, "2026-01-11 Sun 00:00"},
        // Weeks and ten days.
        {"week, 2 to end: +13 days", 1, 'a', D(2026, 1, 9), 2, true, "2026-01-22 Thu 00:00"},
        {"week, 2: +14 days", 1, 'a', D(2026, 1, 9), 2, false, "2026-01-23 Fri 00:00"},
        {"week, back 2 from the end: -13 days", 1, 's', D(2026, 1, 22), 2, true, "2026-01-09 Fri 00:00"},
        {"week, 0: unchanged", 1, 'a', D(2026, 1, 10), 0, true, "2026-01-10 Sat 00:00"},
        {"ten days over the year end", 2, 'a', D(2026, 12, 28), 1, false, "2027-01-07 Thu 00:00"},
        {"ten days back to end", 2, 's', D(2027, 1, 6), 1, true, "2026-12-28 Mon 00:00"},
        // Months.
        {"April 1, 1 to end: April 30", 3, 'a', D(2026, 4, 1), 1, true, "2026-04-30 Thu 00:00"},
        {"January 31, 1: March 1", 3, 'a', D(2026, 1, 31), 1, false, "2026-03-01 Sun 00:00"},
        {"January 31, 1 to end: February 28", 3, 'a', D(2026, 1, 31), 1, true, "2026-02-28 Sat 00:00"},
        {"January 31, 1 to end, leap year", 3, 'a', D(2028, 1, 31), 1, true, "2028-02-29 Tue 00:00"},
        {"May 14, back 1 from the end: April 15", 3, 's', D(2026, 5, 14), 1, true, "2026-04-15 Wed 00:00"},
        {"March 31, back 1 from the end: March 1", 3, 's', D(2026, 3, 31), 1, true, "2026-03-01 Sun 00:00"},
        {"twelve months carry the year", 3, 'a', D(2026, 1, 15), 12, false, "2027-01-15 Fri 00:00"},
        {"back over the year end", 3, 's', D(2026, 1, 15), 1, false, "2025-12-15 Mon 00:00"},
        {"December 1, 1 to end", 3, 'a', D(2026, 12, 1), 1, true, "2026-12-31 Thu 00:00"},
        {"January 1, 1 to end: month 0 carried", 3, 'a', D(2026, 1, 1), 1, true, "2026-01-31 Sat 00:00"},
        {"quarter over the year end", 4, 'a', D(2026, 11, 1), 1, true, "2027-01-31 Sun 00:00"},
        {"quarter, November 30: March 1", 4, 'a', D(2026, 11, 30), 1, false, "2027-03-01 Mon 00:00"},
        {"quarter back over the year end", 4, 's', D(2027, 1, 31), 1, true, "2026-11-01 Sun 00:00"},
        {"half year, August 31: March 1", 5, 'a', D(2026, 8, 31), 1, false, "2027-03-01 Mon 00:00"},
        {"half year, 2 to end", 5, 'a', D(2026, 7, 1), 2, true, "2027-06-30 Wed 00:00"},
        {"year from February 29", 6, 'a', D(2028, 2, 29), 1, false, "2029-03-01 Thu 00:00"},
        {"year to end from February 29", 6, 'a', D(2028, 2, 29), 1, true, "2029-02-28 Wed 00:00"},
        {"year back", 6, 's', D(2027, 3, 1), 2, false, "2025-03-01 Sat 00:00"},
        // An hour chart advances whole working days.
        {"hour chart advances days", -1, 'v', D(2026, 1, 9, 10), 1, false, "2026-01-12 Mon 10:00"},
        {"hour chart advances to end", -1, 'v', D(2026, 1, 9, 10), 2, true, "2026-01-12 Mon 10:00"},
        {"hour chart steps back days", -1, 's', D(2026, 1, 12, 10), 1, false, "2026-01-09 Fri 10:00"},
        {"advance in months as add", 3, 'v', D(2026, 1, 31), 1, false, "2026-03-01 Sun 00:00"},
    };
    for (const StepCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new chart for each case, without task rows, so no setting is carried over from the
        // case before; weekends are off as MakeChart leaves them.
        COlvoObject& chart = MakeChart(c.unit, 0);
        // Add and Advance differ on an hour chart, where Add counts working hours and Advance
        // whole working days. An op other than 'a' or 'v' runs the subtraction.
        const COleDateTime got = c.op == 'a'   ? chart.AddGanttTerms(c.from, c.count, c.toEnd)
                                 : c.op == 'v' ? chart.AdvanceGanttDate(c.from, c.count, c.toEnd)
                                               : chart.SubtractGanttTerms(c.from, c.count, c.toEnd);
        EXPECT_EQ(Str(got), c.expected);
    }
}

TEST_F(GanttCalendarTest, HolidaysAndListsAreSkippedWhenCounting)
{
    // The 12th is a Monday, so together with the 13th below it stretches the weekend to four days
    // off in a row.
    calendar.Add(new CHoliday("holiday", 1, 12, -1));
    COlvoObject& chart = MakeChart(0);
    chart.SetGanttExclusive(7);
    chart.GetGanttExclusiveDates()[0] = 0x010D; // Tuesday the 13th
    chart.GetGanttInclusiveDates()[0] = 0x0111; // Saturday the 17th
    // Friday, (weekend), (Monday holiday), (Tuesday off), Wednesday, Thursday,
    // Friday, Saturday (working), (Sunday), Monday.
    EXPECT_EQ(Str(chart.AddGanttTerms(D(2026, 1, 9), 5, true)), "2026-01-17 Sat 00:00");
    // The five days are the 9th, 14th, 15th, 16th and 17th; the next working day after Saturday
    // the 17th skips the Sunday and is the 19th.
    EXPECT_EQ(Str(chart.AddGanttTerms(D(2026, 1, 9), 5, false)), "2026-01-19 Mon 00:00");
    // The way back passes the 17th, 16th, 15th and 14th and lands on the 9th, so subtracting
    // undoes the addition above.
    EXPECT_EQ(Str(chart.SubtractGanttTerms(D(2026, 1, 19), 5, false)), "2026-01-09 Fri 00:00");
}

// The end hour is itself a worked hour: with 9 to 17, one step from 16 reaches 17 and the next one
// the following working day's 9. A start before the first hour is moved to it before any step is
// counted.
TEST_F(GanttCalendarTest, WorkingHours)
{
    COlvoObject& chart = MakeChart(-1);
    SetHours(chart, 9, 17, {12});
    // 9, 10, 11, (12), 13, 14.
    EXPECT_EQ(Str(chart.ClampToWorkingHours(D(2026, 1, 12, 8), 4)), "2026-01-12 Mon 14:00");
    // Over the evening and the weekend.
    EXPECT_EQ(Str(chart.ClampToWorkingHours(D(2026, 1, 9, 16), 3)), "2026-01-12 Mon 10:00");

    // Starts at a value no call should leave behind, so a counter that was not written would be
    // noticed.
    int counter = -1;
    EXPECT_EQ(Str(chart.AddGanttHours(D(2026, 1, 12, 9), 4, false, true, &counter, 0)), "2026-01-12 Mon 14:00");
    // Four hours and the skipped one.
    EXPECT_EQ(counter, 5);
    EXPECT_EQ(Str(chart.AddGanttHours(D(2026, 1, 12, 9), 4, true, true, &counter, 10)), "2026-01-12 Mon 13:00");
    // The last argument is the value the counter starts from: 10 plus the steps to 10, 11, 12 and
    // 13 is 14. Stopping at the end saves the one step to 14:00.
    EXPECT_EQ(counter, 14);
    // With the fourth argument false the excluded hour counts like any other, so 9 plus 4 is
    // simply 13.
    EXPECT_EQ(Str(chart.AddGanttHours(D(2026, 1, 12, 9), 4, false, false)), "2026-01-12 Mon 13:00");
    // The day ends at 17: on to Monday's first hour.
    EXPECT_EQ(Str(chart.AddGanttHours(D(2026, 1, 9, 16), 3, false, true, &counter, 0)), "2026-01-12 Mon 10:00");
    // Steps to Friday 17, Monday 9 and Monday 10. The night and the weekend add nothing to the
    // counter, unlike an excluded hour within the day.
    EXPECT_EQ(counter, 3);
    // An hour chart's terms are working hours.
    EXPECT_EQ(Str(chart.AddGanttTerms(D(2026, 1, 9, 16), 3, false)), "2026-01-12 Mon 10:00");

    // Back over Monday 9 and Friday 17 to Friday 16; the weekend is skipped in this direction too.
    EXPECT_EQ(Str(chart.SubtractGanttHours(D(2026, 1, 12, 10), 3)), "2026-01-09 Fri 16:00");
    // 13 is the first step, 12 is passed over without counting, and 11 is the second.
    EXPECT_EQ(Str(chart.SubtractGanttHours(D(2026, 1, 12, 14), 2)), "2026-01-12 Mon 11:00");

    // Both 0: the day runs from 0 to 23.
    SetHours(chart, 0, 0, {12});
    EXPECT_EQ(Str(chart.ClampToWorkingHours(D(2026, 1, 12, 8), 4)), "2026-01-12 Mon 13:00");
    // 23 is the first step and Monday's hour 0 the second, so midnight is a worked hour here.
    EXPECT_EQ(Str(chart.AddGanttHours(D(2026, 1, 9, 22), 2, false, true)), "2026-01-12 Mon 00:00");
}

// Stepping looks for the next worked hour, so a day without one could keep it searching for ever.
// These cases fix what comes back instead.
TEST_F(GanttCalendarTest, HourSteppingEndsWhenNoHourIsWorked)
{
    COlvoObject& chart = MakeChart(-1);
    {
        SCOPED_TRACE("every working hour excluded");
        // The range includes its end, so all four hours from 9 to 12 have to be listed to leave
        // none.
        SetHours(chart, 9, 12, {9, 10, 11, 12});
        int counter = -1;
        EXPECT_EQ(Str(chart.AddGanttHours(D(2026, 1, 12, 9), 3, false, true, &counter, 2)), "2026-01-12 Mon 09:00");
        // No step was made: the date comes back as given and the counter holds just its starting
        // value of 2.
        EXPECT_EQ(counter, 2);
        EXPECT_EQ(Str(chart.SubtractGanttHours(D(2026, 1, 12, 11), 3)), "2026-01-12 Mon 11:00");
    }
    {
        SCOPED_TRACE("only the start hour excluded");
        SetHours(chart, 9, 17, {9});
        int counter = -1;
        EXPECT_EQ(Str(chart.AddGanttHours(D(2026, 1, 12, 17), 1, false, true, &counter, 0)), "2026-01-13 Tue 10:00");
        // Tuesday's 9 is passed over but still counted, then 10 is reached: two steps for one
        // working hour.
        EXPECT_EQ(counter, 2);
        // Friday 17, then Monday 10 and 11: the excluded first hour must also be skipped on
        // entering a new day.
        EXPECT_EQ(Str(chart.AddGanttHours(D(2026, 1, 9, 16), 3, false, true)), "2026-01-12 Mon 11:00");
        EXPECT_EQ(Str(chart.SubtractGanttHours(D(2026, 1, 13, 10), 1)), "2026-01-12 Mon 17:00");
    }
    {
        SCOPED_TRACE("a damaged record's hours stay within the day");
        // Neither value is an hour of the day and the start is above the end. The call must still
        // return, and the date is expected unchanged.
        SetHours(chart, 40, -5, {});
        EXPECT_EQ(Str(chart.AddGanttHours(D(2026, 1, 12, 9), 3, false, true)), "2026-01-12 Mon 09:00");
    }
}

// Looking for the next working day would never succeed here, so the search needs a limit. The
// tests ask only that the calls return a later date, since no particular date would be the right
// one.
TEST_F(GanttCalendarTest, NoWorkingDayAtAllStillEnds)
{
    // Every day of the year a holiday.
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 31; ++d)
            calendar.Add(new CHoliday("holiday", m, d, -1));
    COlvoObject& chart = MakeChart(0);
    chart.SetGanttExclusive(7);
    const COleDateTime t = chart.AddGanttTerms(D(2026, 1, 5), 2, false);
    EXPECT_GT(t, D(2026, 1, 5));
    chart.SetGanttTermUnit(-1);
    // The hours themselves are all worked; only the move from Friday-like evening hours into a
    // next working day has nowhere to go.
    SetHours(chart, 9, 17, {});
    EXPECT_GT(chart.AddGanttHours(D(2026, 1, 5, 16), 3, false, true), D(2026, 1, 5));
}

TEST_F(GanttCalendarTest, LengthIsTheLatestTaskEndInWholeTerms)
{
    COlvoObject& chart = MakeChart(0, 3);
    EXPECT_EQ(chart.CalcGanttLength(), 0);
    // Term, Top and Pos are in tenths of a term, so 25 is two and a half terms.
    Bar(chart, 3).Term = 25;
    // A task's end is the sum of its three fields: 20 + 30 + 9 = 59, later than row 3's 25.
    Bar(chart, 4).Top = 20;
    Bar(chart, 4).Term = 30;
    Bar(chart, 4).Pos = 9;
    // 59 tenths: 5 whole terms.
    EXPECT_EQ(chart.CalcGanttLength(), 5);
    // Row 2's bar is the totals', not a task's.
    Bar(chart, 2).Term = 500;
    EXPECT_EQ(chart.CalcGanttLength(), 5);
}

TEST_F(GanttCalendarTest, StartDateWithDaysOffShown)
{
    COlvoObject& chart = MakeChart(0, 2);
    Bar(chart, 3).Term = 100;
    COleDateTime start;
    {
        SCOPED_TRACE("ending on a Friday, planned backwards");
        // Goal kind 1 gives the end and lets the start be worked out; kind 0 gives the start
        // itself.
        chart.SetGanttGoal(1, D(2026, 1, 16));
        // Ten working days from the 5th to the 16th, plus the two days of the weekend between
        // them, which have columns of their own.
        EXPECT_EQ(chart.GetGanttStartDate(start), 12);
        EXPECT_EQ(Str(start), "2026-01-05 Mon 00:00");
    }
    {
        SCOPED_TRACE("starting on a Saturday");
        chart.SetGanttGoal(0, D(2026, 1, 3));
        EXPECT_EQ(chart.GetGanttStartDate(start), 12);
        EXPECT_EQ(Str(start), "2026-01-05 Mon 00:00");
    }
    {
        SCOPED_TRACE("a milestone after the weekend widens the chart");
        Bar(chart, 4).Type = 1;
        Bar(chart, 4).Top = 100;
        // Ten working days after the 5th is Monday the 19th, 14 calendar days from the start. A
        // task of the same length ends on Friday the 16th and needs only 12.
        EXPECT_EQ(chart.GetGanttStartDate(start), 14);
        // Not with a coarser lower scale.
        chart.SetGanttSmallUnit(1);
        EXPECT_EQ(chart.GetGanttStartDate(start), 12);
    }
    {
        SCOPED_TRACE("no tasks");
        COlvoObject& empty = MakeChart(0, 1);
        empty.SetGanttGoal(0, D(2026, 1, 10));
        // Without a task length there is nothing to show, but the start is still moved from
        // Saturday to Monday.
        EXPECT_EQ(empty.GetGanttStartDate(start), 0);
        EXPECT_EQ(Str(start), "2026-01-12 Mon 00:00");
    }
}

// Compares the length the chart works out in one go with a walk for each bar, so any shortcut in
// the chart's calculation has to agree with plain stepping.
TEST_F(GanttCalendarTest, DayChartLengthIsTheLatestBarEndWalkedOneByOne)
{
    // Bars of every shape (milestones, delays, negative positions) on a
    // chart with days off: the length is the latest of the ends each bar
    // reaches when stepped from the start on its own.
    COlvoObject& chart = MakeChart(0, 40);
    chart.SetGanttExclusive(7);
    chart.GetGanttExclusiveDates()[0] = 0x0210; // February 16
    for (int i = 0; i < 40; ++i)
    {
        TermBarProperty& bar = Bar(chart, COlvoObject::GanttFirstTaskRow + i);
        // All values are multiples of 10, whole terms, so no fraction is lost when the sum is
        // divided below. Every fifth bar has no length.
        bar.Term = (i % 5 == 0) ? 0 : 10 * ((i * 7) % 23);
        bar.Top = 10 * ((i * 11) % 31);
        bar.Pos = (i % 4 == 0) ? -10 * (i % 9) : 10 * (i % 3);
    }
    // The latest end is a milestone's, which counts its own day: over a
    // week of ends, some fall before a weekend.
    for (const int nTop : {700, 710, 720, 730, 740, 750, 760})
        for (const int nGoal : {0, 1})
        {
            SCOPED_TRACE(std::to_string(nTop) + " goal " + std::to_string(nGoal));
            // The other bars end at most at 220 + 300 + 20 = 540 tenths, so the first one, at 700
            // or more, is the latest in every round.
            Bar(chart, COlvoObject::GanttFirstTaskRow).Top = nTop;
            chart.SetGanttGoal(nGoal, D(2026, 1, 10));
            COleDateTime start;
            // A coarser lower scale leaves the bars' ends out.
            chart.SetGanttSmallUnit(1);
            // The length before the bars' ends are taken into account; it serves as the lower
            // limit in the comparison.
            const int nBase = chart.GetGanttStartDate(start);
            chart.SetGanttSmallUnit(0);
            const int nLength = chart.GetGanttStartDate(start);
            int nWalked = 0;
            for (int i = 0; i < 40; ++i)
            {
                const TermBarProperty& bar = Bar(chart, COlvoObject::GanttFirstTaskRow + i);
                const int nEnd = (bar.Term + bar.Top + bar.Pos) / 10;
                // A bar with a length ends on its last day, one without on the day after the
                // counted terms, hence the flag.
                const COleDateTime end = chart.AdvanceGanttDate(start, nEnd, bar.Term != 0);
                // Rounded rather than cut off, because the span is a floating-point number of days
                // and could lie just below the whole one.
                nWalked = std::max(nWalked, static_cast<int>(std::lround((end - start).GetTotalDays())));
            }
            EXPECT_EQ(std::max(nBase, nWalked), nLength);
        }
}

TEST_F(GanttCalendarTest, StartDateInTermsOfTheUnit)
{
    COleDateTime start;
    {
        SCOPED_TRACE("days off hidden: moved to a working day");
        COlvoObject& chart = MakeChart(0, 1);
        // 0x1000 added to the weekend rules hides the days off: the same ten terms then take 10
        // columns instead of 12.
        chart.SetGanttExclusive(0x1003);
        Bar(chart, 3).Term = 100;
        chart.SetGanttGoal(0, D(2026, 1, 10));
        EXPECT_EQ(chart.GetGanttStartDate(start), 10);
        EXPECT_EQ(Str(start), "2026-01-12 Mon 00:00");
        chart.SetGanttGoal(1, D(2026, 1, 16));
        EXPECT_EQ(chart.GetGanttStartDate(start), 10);
        EXPECT_EQ(Str(start), "2026-01-05 Mon 00:00");
    }
    {
        SCOPED_TRACE("weeks");
        COlvoObject& chart = MakeChart(1, 1);
        Bar(chart, 3).Term = 30;
        chart.SetGanttGoal(0, D(2026, 1, 10));
        // Three terms of a week each. The start stays on the Saturday, as weeks know no days off.
        EXPECT_EQ(chart.GetGanttStartDate(start), 3);
        EXPECT_EQ(Str(start), "2026-01-10 Sat 00:00");
        chart.SetGanttGoal(1, D(2026, 1, 30));
        EXPECT_EQ(chart.GetGanttStartDate(start), 3);
        // Three weeks ending on the 30th, that day included, are 21 days and begin on the 10th.
        EXPECT_EQ(Str(start), "2026-01-10 Sat 00:00");
    }
    {
        SCOPED_TRACE("months backwards");
        COlvoObject& chart = MakeChart(3, 1);
        Bar(chart, 3).Term = 20;
        chart.SetGanttGoal(1, D(2026, 3, 31));
        EXPECT_EQ(chart.GetGanttStartDate(start), 2);
        // The goal day belongs to the last month, so two months ending on March 31 are February
        // and March.
        EXPECT_EQ(Str(start), "2026-02-01 Sun 00:00");
    }
}

TEST_F(GanttCalendarTest, StartDateOfAnHourChart)
{
    COlvoObject& chart = MakeChart(-1, 1);
    SetHours(chart, 9, 17, {12});
    Bar(chart, 3).Term = 50;
    COleDateTime start;
    {
        SCOPED_TRACE("before the first hour, excluded hours get columns");
        chart.SetGanttGoal(0, D(2026, 1, 12, 8));
        // 9, 10, 11, 12, 13, 14.
        EXPECT_EQ(chart.GetGanttStartDate(start), 6);
        EXPECT_EQ(Str(start), "2026-01-12 Mon 09:00");
        // 0x2000 hides the excluded hours: 12 loses its column and only the five worked hours
        // remain.
        chart.SetGanttExclusive(0x2003);
        EXPECT_EQ(chart.GetGanttStartDate(start), 5);
        // Puts back the plain weekend rules for the cases below.
        chart.SetGanttExclusive(3);
    }
    {
        SCOPED_TRACE("on an excluded hour");
        chart.SetGanttGoal(0, D(2026, 1, 12, 12));
        chart.GetGanttStartDate(start);
        EXPECT_EQ(Str(start), "2026-01-12 Mon 13:00");
    }
    {
        SCOPED_TRACE("planned backwards: five working hours before the goal");
        // The goal hour itself is not worked, so the first hour counted back is the one before it.
        chart.SetGanttGoal(1, D(2026, 1, 12, 11));
        chart.GetGanttStartDate(start);
        // Five hours back from 11: 10, 9, Friday 17, 16, 15.
        EXPECT_EQ(Str(start), "2026-01-09 Fri 15:00");
        chart.SetGanttGoal(1, D(2026, 1, 12, 15));
        chart.GetGanttStartDate(start);
        // 14, 13, (12), 11, 10, 9.
        EXPECT_EQ(Str(start), "2026-01-12 Mon 09:00");
    }
}

// The window's length is in working days and includes the target day, so the start is found by
// counting back over days off.
TEST_F(GanttCalendarTest, WindowStartIsTheFirstSpanReachingTheTarget)
{
    COlvoObject& chart = MakeChart(0, 1);
    Bar(chart, 3).Term = 100;
    chart.SetGanttGoal(0, D(2026, 1, 5));
    // Wednesday, Thursday, Friday.
    EXPECT_EQ(Str(chart.FindGanttWindowStart(D(2026, 1, 16), 3)), "2026-01-14 Wed 00:00");
    // Over a weekend: Friday, Monday.
    EXPECT_EQ(Str(chart.FindGanttWindowStart(D(2026, 1, 12), 2)), "2026-01-09 Fri 00:00");
    // A target before the chart: its start.
    EXPECT_EQ(Str(chart.FindGanttWindowStart(D(2025, 1, 1), 2)), "2026-01-05 Mon 00:00");
}

TEST_F(GanttCalendarTest, ADrawingsMemoKeepsEachChartsDaysOff)
{
    // Two charts with other rules asked about the same dates, at midnight and
    // at hours, inside one drawing's memo: each gets its own rules' answers,
    // and the dates stepped on and the tasks' schedules stay those worked
    // out without the memo.
    calendar.Add(new CHoliday("holiday", 1, 14, -1));
    // The charts disagree on Saturdays, on January 11 and on the 13th and 14th, so an answer kept
    // for one chart is wrong for the other.
    COlvoObject& days = MakeChart(0, 12);
    days.SetGanttExclusive(7);
    days.GetGanttExclusiveDates()[0] = 0x010D;
    COlvoObject& hours = MakeChart(-1, 12);
    hours.SetGanttExclusive(2);
    hours.GetGanttInclusiveDates()[0] = 0x010B;
    // A fixed seed makes a failure repeatable.
    std::mt19937 rng(4504);
    for (COlvoObject* chart : {&days, &hours})
        for (int r = COlvoObject::GanttFirstTaskRow; r < COlvoObject::GanttFirstTaskRow + 12; ++r)
        {
            TermBarProperty& bar = Bar(*chart, r);
            bar.Top = 10 * std::uniform_int_distribution<int>(0, 40)(rng);
            bar.Pos = 10 * std::uniform_int_distribution<int>(0, 3)(rng);
            bar.Term = 10 * std::uniform_int_distribution<int>(1, 20)(rng);
        }
    std::vector<COleDateTime> dates;
    // 400 draws from 61 days at two hours each, 122 possible values, so many dates are asked more
    // than once within a pass.
    for (int i = 0; i < 400; ++i)
        dates.push_back(D(2026, 1, 1) + COleDateTimeSpan(std::uniform_int_distribution<int>(0, 60)(rng),
                                                         std::uniform_int_distribution<int>(0, 1)(rng) * 9, 0, 0));
    // Puts all results in one text: the day-off flag of each date, every seventh date advanced by
    // 0 to 8 terms with both endings, and each task's schedule. One comparison then covers them
    // all.
    auto answers = [&](const COlvoObject& chart) {
        std::string out;
        for (const COleDateTime& d : dates)
            out += chart.IsGanttHoliday(d) ? '1' : '0';
        for (size_t i = 0; i < dates.size(); i += 7)
            for (bool bToEnd : {false, true})
                out += " " + Str(chart.AdvanceGanttDate(dates[i], static_cast<int>(i % 9), bToEnd));
        for (int r = COlvoObject::GanttFirstTaskRow; r < COlvoObject::GanttFirstTaskRow + 12; ++r)
        {
            TermBarProperty bar{};
            COleDateTime a, b, c;
            chart.GetGanttRowCell(r)->GetTaskSchedule(bar, &a, &b, &c);
            out += " " + Str(a) + "/" + Str(b) + "/" + std::to_string(bar.Term) + "/" + std::to_string(bar.Top);
        }
        return out;
    };
    // Worked out before the memo below exists, so these are the reference answers.
    const std::string daysAlone = answers(days), hoursAlone = answers(hours);
    // If both charts gave the same text, answers mixed up between them would go unnoticed.
    ASSERT_NE(daysAlone, hoursAlone);
    const CGanttStartMemo memo;
    // The second pass asks again after both charts have been answered inside the memo, so kept
    // answers are checked as well as first ones.
    for (int pass = 0; pass < 2; ++pass)
    {
        EXPECT_EQ(answers(days), daysAlone);
        EXPECT_EQ(answers(hours), hoursAlone);
    }
}

} // namespace gantt_calendar_test
