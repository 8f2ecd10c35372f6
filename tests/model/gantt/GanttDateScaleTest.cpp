// The Gantt date scale: the label format lists, the expansion of their codes
// on both sides of a year end, the metrics of the lower cells and the laid
// out scale of a chart.
#include "model/gantt/GanttDateScale.h"

#include "../table/TableTestSupport.h"
#include "foundation/calendar/Holiday.h"
#include "foundation/device/ColorUtil.h"
#include "model/gantt/GanttToday.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "tests/support/Japanese.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace gantt_date_scale_test
{

namespace
{

// Must follow the order of the GanttScaleList values, because the loops use one index for these
// names, the lists and the expected tables. The names appear in failure messages only.
const char* const kListNames[GanttScaleListCount] = {"hour",  "half day", "day",       "week", "ten days",
                                                     "month", "quarter",  "half year", "year"};

// The program's lists as start-up loads them into the settings, for the
// object's lifetime.
class ScopedScaleLists
{
public:
    ScopedScaleLists()
    {
        // The position in this array is the index into DateScaleFormats, so the order matters. The
        // settings have more slots than the nine lists that the tests read through
        // GetGanttScaleFormats.
        const UINT ids[DateScaleFormatListCount] = {40516, 40583, 40578, 40580, 40533, 40530,
                                                    40531, 40532, 40526, 40527, 40529};
        for (int i = 0; i < DateScaleFormatListCount; i++)
        {
            // The old list has to be saved before the next line overwrites it. The destructor puts
            // the saved lists back, so tests that run later find the settings as they were.
            saved[i] = GetProgramSettings().DateScaleFormats[i];
            GetProgramSettings().DateScaleFormats[i] = LoadStringList(ids[i]);
        }
    }
    ~ScopedScaleLists()
    {
        for (int i = 0; i < DateScaleFormatListCount; i++)
            GetProgramSettings().DateScaleFormats[i] = saved[i];
    }
    // A copy would write the saved lists back a second time, possibly while another object still
    // relies on the loaded ones.
    ScopedScaleLists(const ScopedScaleLists&) = delete;
    ScopedScaleLists& operator=(const ScopedScaleLists&) = delete;

    // Takes the const off the list that the label functions read, so that a test can empty it in
    // place and reach their fixed texts. Use it only while a ScopedScaleLists object is alive.
    static std::vector<CString>& List(int i)
    {
        return const_cast<std::vector<CString>&>(GetGanttScaleFormats(static_cast<GanttScaleList>(i)));
    }

private:
    std::vector<CString> saved[DateScaleFormatListCount];
};

class GanttScaleListsTest : public ::testing::Test
{
protected:
    ScopedScaleLists lists;
};

std::string Utf8(const CString& s)
{
    return U(s);
}

} // namespace

// Every entry of the nine lists, in list order, byte for byte.
TEST_F(GanttScaleListsTest, ListsHoldTheProgramsFormats)
{
    // Codes with one percent sign are the usual date format codes, and those with two are the
    // chart's own, which ExpandGanttDateCodes replaces. The two must not be mixed up: %Y is the
    // year 2024 while %%Y is the era year 令和06, and %m is the month while %%m is the letter of the
    // ten-day period. A chart stores its format as an index into these lists, so an entry that
    // moves changes the labels of charts that use it.
    const std::vector<std::vector<const char*>> expected = {
        {"%H", "%HH", "%%i", "%%iH", "%p%%i", "%%i%p", "%H時", "%%i時", "%%P%%i時"},
        {"%p", "%d %p", "%d %a %p", "%%P", "%d日 %%P", "%d日(%%a) %%P", "%d日 %%a曜日 %%P"},
        {"%%A",
         "%%a",
         "(%%a)",
         "%%a曜日",
         "%a",
         "%d",
         "%d %%a",
         "%d (%%a)",
         "%d %a",
         "%m/%d",
         "%%b %d",
         "%b %d",
         "%m/%d %%A",
         "%m月%d日 %%A",
         "%m月%d日 %%a",
         "%m/%d %%a",
         "%m/%d (%%a)",
         "%m/%d %a",
         "%m/%d (%%a) %%A",
         "%%y.%m.%d",
         "%%Y年%m月%d日",
         "%y/%m/%d",
         "%y/%m/%d (%%a)",
         "%%Y年%m月%d日 (%%a) %%A",
         "%%Y年 第%j日",
         "%Y年 第%j日",
         "第%j日",
         "%%sd日",
         "%%sd",
         "D%%sd",
         "%%ed日",
         "%%ed",
         "D%%ed"},
        {"第%%W日曜日",
         "%%W",
         "%d",
         "%m %%W",
         "%d %a",
         "%m月%d日",
         "%m/%d",
         "%%b %d",
         "%b %d",
         "%m月%d日 (%%a)",
         "%m月%d日 %%a曜日",
         "%m/%d %%a",
         "%m/%d (%%a)",
         "%m/%d %a",
         "%%b %d %%a",
         "%%b %d (%%a)",
         "%b %d (%%a)",
         "%b %d %a",
         "%%y.%m.%d",
         "%%Y年%m月%d日",
         "%Y年%m月%d日",
         "%y/%m/%d",
         "%%Y年%m月%d日 %%a曜日",
         "%y/%m/%d %%a",
         "'%y %b %d %a",
         "%%sw週",
         "%%sw",
         "W%%sw",
         "%%ew週",
         "%%ew",
         "W%%ew"},
        {"%%d", "%%m", "%%M旬", "%m/%%d", "%m/%%m", "%m月%%M旬", "%b %%d", "%b %%m", "%m月%%d日", "%y/%m/%%d",
         "%y/%m/%%m", "'%y %b %%d", "'%y %b %%m", "%Y年%m月%%M旬", "%%Y年%m月%%M旬"},
        {"%m月", "%m", "%%b", "%b", "%%y.%m", "%%Y年%m月", "%Y年%m月", "%y/%m", "%%smか月", "%%sm", "M%%sm", "%%emか月",
         "%%em", "M%%em"},
        {"第%%q四半期", "%%q", "Q%%q", "Qtr %%q", "%%Y年 第%%q四半期", "%Y年 第%%q四半期", "%%qQ%y", "%%sq四半期",
         "%%sq", "Q%%sq", "%%eq四半期", "%%eq", "Q%%eq"},
        {"%%H半期", "%%Y年 %%H半期", "%%H期", "%Y年%%H期", "H%%h", "%%h", "%%hH%y", "%%sh半期", "H%%sh", "%%sh",
         "%%eh半期", "H%%eh", "%%eh"},
        {"%y", "%%Y年", "%Y年", "%%sy年", "%%sy", "Y%%sy", "%%ey年", "%%ey", "Y%%ey"},
    };
    for (int i = 0; i < GanttScaleListCount; i++)
    {
        SCOPED_TRACE(kListNames[i]);
        const std::vector<CString>& list = GetGanttScaleFormats(static_cast<GanttScaleList>(i));
        // Stops the test on a different size, since the loop below would otherwise index past the
        // expected entries.
        ASSERT_EQ(list.size(), expected[i].size());
        for (size_t k = 0; k < list.size(); k++)
            EXPECT_EQ(Utf8(list[k]), expected[i][k]) << "entry " << k;
    }
}

// Every entry of every list on the last day of 2024 (a Tuesday, 15:00) and the
// first of 2025 (a Wednesday, 09:00), for a chart running from Monday
// 2024-11-18 to Friday 2025-02-14. The counters go on across the year end.
TEST_F(GanttScaleListsTest, EveryEntryOnBothSidesOfAYearEnd)
{
    // The counters that start with s begin at 1 on the start date, so December 31 is day 44: 13
    // days in November and 31 in December. The day counter to the end is a plain difference, 45
    // days from December 31 to February 14. The month counters include both ends, so December,
    // January and February give 3.
    const COleDateTime a(2024, 12, 31, 15, 0, 0);
    const COleDateTime b(2025, 1, 1, 9, 0, 0);
    const COleDateTime start(2024, 11, 18, 9, 0, 0);
    const COleDateTime end(2025, 2, 14, 0, 0, 0);
    struct Labels
    {
        const char* a;
        const char* b;
    };
    // Same order as the format lists, with one pair for each entry: the label for date a and the
    // label for date b. A format added to a list needs its pair at the same place here.
    const std::vector<std::vector<Labels>> expected = {
        // hour
        {{"15", "09"},
         {"15H", "09H"},
         {"03", "09"},
         {"03H", "09H"},
         {"PM03", "AM09"},
         {"03PM", "09AM"},
         {"15時", "09時"},
         {"03時", "09時"},
         {"午後03時", "午前09時"}},
        // half day
        {{"PM", "AM"},
         {"31 PM", "01 AM"},
         {"31 Tue PM", "01 Wed AM"},
         {"午後", "午前"},
         {"31日 午後", "01日 午前"},
         {"31日(火) 午後", "01日(水) 午前"},
         {"31日 火曜日 午後", "01日 水曜日 午前"}},
        // day
        {{"赤口", "先勝"},
         {"火", "水"},
         {"(火)", "(水)"},
         {"火曜日", "水曜日"},
         {"Tue", "Wed"},
         {"31", "01"},
         {"31 火", "01 水"},
         {"31 (火)", "01 (水)"},
         {"31 Tue", "01 Wed"},
         {"12/31", "01/01"},
         {"D 31", "J 01"},
         {"Dec 31", "Jan 01"},
         {"12/31 赤口", "01/01 先勝"},
         {"12月31日 赤口", "01月01日 先勝"},
         {"12月31日 火", "01月01日 水"},
         {"12/31 火", "01/01 水"},
         {"12/31 (火)", "01/01 (水)"},
         {"12/31 Tue", "01/01 Wed"},
         {"12/31 (火) 赤口", "01/01 (水) 先勝"},
         {"R06.12.31", "R07.01.01"},
         {"令和06年12月31日", "令和07年01月01日"},
         {"24/12/31", "25/01/01"},
         {"24/12/31 (火)", "25/01/01 (水)"},
         {"令和06年12月31日 (火) 赤口", "令和07年01月01日 (水) 先勝"},
         {"令和06年 第366日", "令和07年 第001日"},
         {"2024年 第366日", "2025年 第001日"},
         {"第366日", "第001日"},
         {"44日", "45日"},
         {"44", "45"},
         {"D44", "D45"},
         {"45日", "44日"},
         {"45", "44"},
         {"D45", "D44"}},
        // week
        {{"第53日曜日", "第1日曜日"},
         {"53", "1"},
         {"31", "01"},
         {"12 53", "01 1"},
         {"31 Tue", "01 Wed"},
         {"12月31日", "01月01日"},
         {"12/31", "01/01"},
         {"D 31", "J 01"},
         {"Dec 31", "Jan 01"},
         {"12月31日 (火)", "01月01日 (水)"},
         {"12月31日 火曜日", "01月01日 水曜日"},
         {"12/31 火", "01/01 水"},
         {"12/31 (火)", "01/01 (水)"},
         {"12/31 Tue", "01/01 Wed"},
         {"D 31 火", "J 01 水"},
         {"D 31 (火)", "J 01 (水)"},
         {"Dec 31 (火)", "Jan 01 (水)"},
         {"Dec 31 Tue", "Jan 01 Wed"},
         {"R06.12.31", "R07.01.01"},
         {"令和06年12月31日", "令和07年01月01日"},
         {"2024年12月31日", "2025年01月01日"},
         {"24/12/31", "25/01/01"},
         {"令和06年12月31日 火曜日", "令和07年01月01日 水曜日"},
         {"24/12/31 火", "25/01/01 水"},
         {"'24 Dec 31 Tue", "'25 Jan 01 Wed"},
         {"7週", "7週"},
         {"7", "7"},
         {"W7", "W7"},
         {"7週", "7週"},
         {"7", "7"},
         {"W7", "W7"}},
        // ten days: the 31st is in the third period, which starts on the 21st
        {{"21", "01"},
         {"E", "B"},
         {"下旬", "上旬"},
         {"12/21", "01/01"},
         {"12/E", "01/B"},
         {"12月下旬", "01月上旬"},
         {"Dec 21", "Jan 01"},
         {"Dec E", "Jan B"},
         {"12月21日", "01月01日"},
         {"24/12/21", "25/01/01"},
         {"24/12/E", "25/01/B"},
         {"'24 Dec 21", "'25 Jan 01"},
         {"'24 Dec E", "'25 Jan B"},
         {"2024年12月下旬", "2025年01月上旬"},
         {"令和06年12月下旬", "令和07年01月上旬"}},
        // month
        {{"12月", "01月"},
         {"12", "01"},
         {"D", "J"},
         {"Dec", "Jan"},
         {"R06.12", "R07.01"},
         {"令和06年12月", "令和07年01月"},
         {"2024年12月", "2025年01月"},
         {"24/12", "25/01"},
         {"2か月", "3か月"},
         {"2", "3"},
         {"M2", "M3"},
         {"3か月", "2か月"},
         {"3", "2"},
         {"M3", "M2"}},
        // quarter
        {{"第4四半期", "第1四半期"},
         {"4", "1"},
         {"Q4", "Q1"},
         {"Qtr 4", "Qtr 1"},
         {"令和06年 第4四半期", "令和07年 第1四半期"},
         {"2024年 第4四半期", "2025年 第1四半期"},
         {"4Q24", "1Q25"},
         {"1四半期", "2四半期"},
         {"1", "2"},
         {"Q1", "Q2"},
         {"2四半期", "1四半期"},
         {"2", "1"},
         {"Q2", "Q1"}},
        // half year
        {{"下半期", "上半期"},
         {"令和06年 下半期", "令和07年 上半期"},
         {"下期", "上期"},
         {"2024年下期", "2025年上期"},
         {"H2", "H1"},
         {"2", "1"},
         {"2H24", "1H25"},
         {"1半期", "2半期"},
         {"H1", "H2"},
         {"1", "2"},
         {"2半期", "1半期"},
         {"H2", "H1"},
         {"2", "1"}},
        // year
        {{"24", "25"},
         {"令和06年", "令和07年"},
         {"2024年", "2025年"},
         {"1年", "2年"},
         {"1", "2"},
         {"Y1", "Y2"},
         {"2年", "1年"},
         {"2", "1"},
         {"Y2", "Y1"}},
    };
    for (int i = 0; i < GanttScaleListCount; i++)
    {
        const std::vector<CString>& list = GetGanttScaleFormats(static_cast<GanttScaleList>(i));
        ASSERT_EQ(list.size(), expected[i].size()) << kListNames[i];
        for (size_t k = 0; k < list.size(); k++)
        {
            SCOPED_TRACE(std::string(kListNames[i]) + " entry " + std::to_string(k) + " \"" + Utf8(list[k]) + "\"");
            // The label's own date changes between the two calls, but start and end stay the same.
            // The counters need both, while the other codes depend on the date alone.
            EXPECT_EQ(Utf8(ExpandGanttDateCodes(list[k], a, start, end)), expected[i][k].a);
            EXPECT_EQ(Utf8(ExpandGanttDateCodes(list[k], b, start, end)), expected[i][k].b);
        }
    }
}

TEST(GanttDateCodesTest, NamedCases)
{
    // A Monday at midnight and day 28 of the year. The week number is the day of the year divided
    // by 7, plus one: 28 / 7 + 1 = 5.
    const COleDateTime jan28(2002, 1, 28, 0, 0, 0);
    // The era changes within a year, so the days on both sides of a change are tested: 1989-01-07
    // is still 昭和64 and the next day is 平成01. The twelve-hour code runs from 00 to 11, which makes
    // noon 午後00. A doubled percent sign before an unknown letter leaves one percent sign and the
    // letter, so %%x becomes %x.
    const struct
    {
        const char* name;
        const char* format;
        COleDateTime date;
        const char* expected;
    } cases[] = {
        {"era year and date", "%%Y年%m月%d日", jan28, "平成14年01月28日"},
        {"month initial", "%%b %d", jan28, "J 28"},
        {"middle ten days", "%m月%%M旬", COleDateTime(2002, 1, 15, 0, 0, 0), "01月中旬"},
        {"first day of 令和", "%%Y年", COleDateTime(2019, 5, 1, 0, 0, 0), "令和01年"},
        {"last day of 平成", "%%Y年", COleDateTime(2019, 4, 30, 0, 0, 0), "平成31年"},
        {"short era on the first day of 令和", "%%y", COleDateTime(2019, 5, 1, 0, 0, 0), "R01"},
        {"short era on the last day of 平成", "%%y", COleDateTime(2019, 4, 30, 0, 0, 0), "H31"},
        {"last day of 昭和", "%%Y", COleDateTime(1989, 1, 7, 0, 0, 0), "昭和64"},
        {"first day of 平成", "%%Y", COleDateTime(1989, 1, 8, 0, 0, 0), "平成01"},
        {"rokuyo of 2024-01-01", "%%A", COleDateTime(2024, 1, 1, 0, 0, 0), "赤口"},
        {"weekday kanji of a Monday", "%%a", jan28, "月"},
        {"noon is afternoon", "%%P%%i", COleDateTime(2002, 1, 28, 12, 0, 0), "午後00"},
        {"midnight is morning", "%%P%%i", jan28, "午前00"},
        {"week number of the year", "%%W", jan28, "5"},
        {"quarter, half and half name", "%%q/%%h/%%H", COleDateTime(2002, 8, 1, 0, 0, 0), "3/2/下"},
        {"plain text and a lone percent", "100%% %%x", jan28, "100% %x"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8(ExpandGanttDateCodes(J(c.format), c.date, c.date, c.date)), c.expected);
    }
}

// The ten-day periods are 1-10, 11-20 and 21 to the month's end, as the
// scale's cells are.
TEST(GanttDateCodesTest, TenDayPeriods)
{
    // The cases sit on the last and first day of neighbouring periods: 10 and 11, then 20 and 21.
    // The 31st stays in the third period and does not start a fourth, which a plain division by
    // ten would give.
    const struct
    {
        int day;
        const char* first;
        const char* name;
        const char* letter;
    } cases[] = {
        {1, "01", "上", "B"},  {9, "01", "上", "B"},  {10, "01", "上", "B"}, {11, "11", "中", "M"},
        {20, "11", "中", "M"}, {21, "21", "下", "E"}, {30, "21", "下", "E"}, {31, "21", "下", "E"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("day " + std::to_string(c.day));
        const COleDateTime d(2024, 1, c.day, 0, 0, 0);
        EXPECT_EQ(Utf8(ExpandGanttDateCodes("%%d|%%M|%%m", d, d, d)),
                  std::string(c.first) + "|" + c.name + "|" + c.letter);
    }
}

// Counters from the start keep counting into the next years; counters to the
// end count down to it.
TEST(GanttDateCodesTest, CountersAcrossYearEnds)
{
    // Both dates are a few days from a year end, so three calendar years are touched. The start
    // alone makes one year, and January 1, 2024 is already the second by %%sy, although only seven
    // days have passed.
    const COleDateTime start(2023, 12, 25, 0, 0, 0);
    const COleDateTime end(2025, 1, 3, 0, 0, 0);
    const struct
    {
        const char* name;
        COleDateTime date;
        // At the start the days to the end are 375, but at the end the days from the start are
        // 376, because one counter reaches 0 on its last day and the other begins at 1. The
        // remaining counters include both ends and so finish at 1.
        const char* expected; // sd sw sm sq sh sy | ed ew em eq eh ey
    } cases[] = {
        {"the start", start, "1 1 1 1 1 1|375 54 14 6 4 3"},
        {"new year 2024", COleDateTime(2024, 1, 1, 0, 0, 0), "8 2 2 2 2 2|368 53 13 5 3 2"},
        {"leap day", COleDateTime(2024, 2, 29, 0, 0, 0), "67 10 3 2 2 2|309 45 12 5 3 2"},
        {"new year 2025", COleDateTime(2025, 1, 1, 0, 0, 0), "374 54 14 6 4 3|2 1 1 1 1 1"},
        {"the end", end, "376 54 14 6 4 3|0 1 1 1 1 1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8(ExpandGanttDateCodes("%%sd %%sw %%sm %%sq %%sh %%sy|%%ed %%ew %%em %%eq %%eh %%ey", c.date,
                                            start, end)),
                  c.expected);
    }
}

// Week numbers and the week counters take the day of the year from 1 alike:
// the week changes on day 7, 14, ... of the year, and the counters go on
// counting days from the start's year. Start Saturday 2023-12-30 (day 364),
// end Saturday 2025-01-04 (day 735 counted from 2023).
TEST(GanttDateCodesTest, WeekNumbersAcrossYearEnds)
{
    const COleDateTime start(2023, 12, 30, 0, 0, 0);
    const COleDateTime end(2025, 1, 4, 0, 0, 0);
    const struct
    {
        COleDateTime date;
        // The week counter takes the difference of the day numbers divided by 7, plus one. January
        // 6, 2024 is day 371 counted from 2023: 371 / 7 = 53 and 364 / 7 = 52 for the start, so
        // %%sw is 2. For the end 735 / 7 = 105, so %%ew is 105 - 53 + 1 = 53. On the same day %%W
        // starts afresh with the year and is still 1.
        const char* expected; // W sw ew
    } cases[] = {
        {start, "53 1 54"},
        {COleDateTime(2023, 12, 31, 0, 0, 0), "53 1 54"},
        {COleDateTime(2024, 1, 1, 0, 0, 0), "1 1 54"},
        {COleDateTime(2024, 1, 6, 0, 0, 0), "1 2 53"},
        {COleDateTime(2024, 1, 7, 0, 0, 0), "2 2 53"},
        {COleDateTime(2024, 12, 31, 0, 0, 0), "53 53 2"},
        {end, "1 54 1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.date.Format("%Y-%m-%d").Str());
        EXPECT_EQ(Utf8(ExpandGanttDateCodes("%%W %%sw %%ew", c.date, start, end)), c.expected);
    }
}

// The hour counters count within the day, from the start's hour and to the
// end's.
TEST(GanttDateCodesTest, HourCounters)
{
    // The start is three days before the first tested date, yet that does not enter the count. At
    // 11 o'clock it is 11 - 9 + 1 = 3 from the start's hour and 14 - 11 + 1 = 4 to the end's hour.
    const COleDateTime start(2024, 3, 1, 9, 0, 0);
    const COleDateTime end(2024, 3, 4, 14, 0, 0);
    EXPECT_EQ(Utf8(ExpandGanttDateCodes("%%so/%%eo", COleDateTime(2024, 3, 4, 11, 0, 0), start, end)), "3/4");
    EXPECT_EQ(Utf8(ExpandGanttDateCodes("%%so/%%eo", start, start, end)), "1/6");
}

// ---------------------------------------------------------------------------
// The scale of a chart.

namespace
{

// A chart of 3 columns (number, name, bars) and 2 task rows whose lower
// scale cell is 710 units wide (700 inside the margins), with the program's
// lists loaded.
class GanttScaleChartTest : public TableTest
{
protected:
    // The order counts: the lower scale cell gets its rectangle by hand at the very end, after
    // InitGanttChart and UpdateLayout, because a later layout could replace it. The cell runs from
    // 300 to 1010, and with margins of 5 the labels lie between 305 and 1005. The expected
    // positions in the tests below rest on these numbers.
    void SetUp() override
    {
        TableTest::SetUp();
        COlvoObject& t = MakeTable(3, 5, {0, 0, 1010, 500});
        SetColumnWidths(t, {1000, 2000, 7000});
        const CHolidayCalendar calendar;
        {
            // Keeps the default goal date from depending on the day of the run. Most tests replace
            // it through Plan, but the tests of the fixed texts work with this one.
            GanttToday::ScopedToday today(COleDateTime(2024, 1, 1, 0, 0, 0));
            t.InitGanttChart(calendar, 0, 0, 0, 0, 0, 0);
        }
        t.UpdateLayout(false);
        chart = &t;
        chart->GetCell(2, 1)->m_ObjectData.Rect = {300, 100, 1010, 200};
    }
    // Units, days off, start (goal type 0) and the length of the one task
    // in terms.
    void Plan(int termUnit, int smallUnit, int exclusive, const COleDateTime& start, int terms)
    {
        chart->SetGanttTermUnit(termUnit);
        chart->SetGanttSmallUnit(smallUnit);
        chart->SetGanttExclusive(exclusive);
        chart->SetGanttGoal(0, start);
        // Row 3 is the first task row and its bar alone sets the length of the chart. Term is
        // stored in tenths of a term, hence the factor of 10.
        chart->GetGanttRowCell(3)->m_ObjectData.Property.TermBarProp.Term = terms * 10;
    }

    // The four results of the call are not needed here, since the tests read the cells from the
    // cache. The reference belongs to the chart and ends when m_pGanttScaleCache is reset or
    // rebuilt, so fetch it again after that.
    const GanttScaleCache& Layout()
    {
        int count, cells, width, first;
        chart->LayoutGanttScale(count, cells, width, first);
        EXPECT_NE(chart->GetGanttScaleCache(), nullptr);
        return *chart->GetGanttScaleCache();
    }

    // Labels are joined with one space. Some formats contain spaces themselves, so the text does
    // not prove the number of cells, and the tests that need it check the size as well.
    static std::string Labels(const GanttScaleCache& cache)
    {
        std::string s;
        for (const GanttScaleCell& c : cache.cells)
            s += (s.empty() ? "" : " ") + Utf8(c.label);
        return s;
    }
    // Writes one character for each cell, a bar where the cell closes a group of the upper row and
    // a dot elsewhere, so that the string can be laid against the labels.
    static std::string Boundaries(const GanttScaleCache& cache)
    {
        std::string s;
        for (const GanttScaleCell& c : cache.cells)
            s += c.bBoundary ? '|' : '.';
        return s;
    }
    // Gives the left edges and then the right edge of the last cell, one number more than there
    // are cells. The list must not be empty, since back() is called on it.
    static std::string Lefts(const GanttScaleCache& cache)
    {
        std::string s;
        for (const GanttScaleCell& c : cache.cells)
            s += (s.empty() ? "" : " ") + std::to_string(c.rect.left);
        return s + " " + std::to_string(cache.cells.back().rect.right);
    }

    ScopedScaleLists lists;
    COlvoObject* chart = nullptr;
};

} // namespace

// Five calendar days from Friday 2002-03-29 with weekends off and April 2 a
// holiday of the chart's calendar that is not a day off.
TEST_F(GanttScaleChartTest, DayScaleWithDaysOffShown)
{
    // Added to the chart's own calendar, because the initialization is over and the chart does not
    // look at the calendar it was given.
    chart->GetGanttCalendar()->Add(new CHoliday("holiday", 4, 2, -1));
    // Three terms need five cells: Friday the 29th, Monday the 1st and Tuesday the 2nd are worked,
    // and the weekend between them keeps its columns. Each cell is 700 / 5 = 140 wide.
    Plan(0, 0, 3, COleDateTime(2002, 3, 29, 0, 0, 0), 3);
    chart->SetGanttSmallFormat(5); // "%d"
    const GanttScaleCache& cache = Layout();
    EXPECT_EQ(Labels(cache), "29 30 31 01 02");
    ASSERT_EQ(cache.cells.size(), 5u);
    EXPECT_EQ(cache.cells[0].textColor, RGB(0, 0, 0));
    EXPECT_EQ(cache.cells[1].textColor, RGB(0, 0, 255));
    EXPECT_EQ(cache.cells[2].textColor, RGB(255, 0, 0));
    // April 2 has the light red of a holiday on which work goes on, different from the full red of
    // Sunday in cell 2. Saturday is blue.
    EXPECT_EQ(cache.cells[4].textColor, RGB(255, 128, 128));
    // The mark belongs to the last cell of a group, here March 31, and not to the first cell of
    // the next.
    EXPECT_EQ(Boundaries(cache), "..|..");
    EXPECT_EQ(Lefts(cache), "305 445 585 725 865 1005");
}

TEST_F(GanttScaleChartTest, TenDayCellsFromTheFifteenth)
{
    // 30 calendar days from 2024-01-15: periods 15-20, 21-31, 1-10, 11 on.
    Plan(0, 2, 0, COleDateTime(2024, 1, 15, 0, 0, 0), 30);
    chart->SetGanttSmallFormat(3); // "%m/%%d"
    int count, cells, width, first;
    chart->GetGanttScaleMetrics(count, cells, width, first);
    // The first period has 6 days left, the 15th to the 20th. The others are drawn with the common
    // width of ten days, even the 21st to the 31st with its eleven, and the last cell is cut off
    // at the right margin: 911 + 233 would pass 1005.
    EXPECT_EQ(cells, 4);
    EXPECT_EQ(first, 140); // 700 x 6 / 30
    EXPECT_EQ(width, 233); // 700 x 10 / 30
    const GanttScaleCache& cache = Layout();
    // A label shows the first day of its period, so the first cell reads 01/11 although the chart
    // begins on the 15th.
    EXPECT_EQ(Labels(cache), "01/11 01/21 02/01 02/11");
    EXPECT_EQ(Boundaries(cache), ".|..");
    EXPECT_EQ(Lefts(cache), "305 445 678 911 1005");
}

// Quarter cells of a chart starting in November follow calendar quarters, and
// the upper row reads each quarter's last month, never a month past December.
TEST_F(GanttScaleChartTest, QuarterCellsAcrossAYearEnd)
{
    // Five months from November 15 reach April 14 and so touch three calendar quarters. The first
    // and the last are incomplete.
    Plan(3, 4, 0, COleDateTime(2024, 11, 15, 0, 0, 0), 5);
    chart->SetGanttSmallFormat(4); // "%%Y年 第%%q四半期"
    chart->SetGanttMiddleUnit(3);
    chart->SetGanttMiddleFormat(2); // "%Y年"
    const GanttScaleCache& cache = Layout();
    EXPECT_EQ(Labels(cache), "令和06年 第4四半期 令和07年 第1四半期 令和07年 第2四半期");
    ASSERT_EQ(cache.cells.size(), 3u);
    const COleDateTime upper[] = {COleDateTime(2024, 12, 1, 0, 0, 0), COleDateTime(2025, 3, 1, 0, 0, 0),
                                  COleDateTime(2025, 6, 1, 0, 0, 0)};
    // A cell's own date is the chart's start for the first cell and the first day of the quarter
    // for the others. The date for the upper row is different: it is the first day of the
    // quarter's last month, so the first cell has November 15 and December 1.
    const COleDateTime dates[] = {COleDateTime(2024, 11, 15, 0, 0, 0), COleDateTime(2025, 1, 1, 0, 0, 0),
                                  COleDateTime(2025, 4, 1, 0, 0, 0)};
    for (size_t i = 0; i < 3; i++)
    {
        SCOPED_TRACE("cell " + std::to_string(i));
        EXPECT_EQ(cache.cells[i].date, dates[i]);
        EXPECT_EQ(cache.cells[i].upperDate, upper[i]);
        EXPECT_TRUE(cache.cells[i].bBoundary);
    }
    // 46 of 149 days in the first quarter, 90 in a full one.
    EXPECT_EQ(Lefts(cache), "305 521 944 1005");
    CString label;
    // December closes the year 2024, so its label is given. March does not close a year and gets
    // none. For June the second argument is true, which asks for the label of the last group
    // although the year 2025 goes on after the chart.
    EXPECT_TRUE(chart->GetGanttMiddleLabel(upper[0], false, label));
    EXPECT_EQ(Utf8(label), "2024年");
    EXPECT_FALSE(chart->GetGanttMiddleLabel(upper[1], false, label));
    EXPECT_TRUE(chart->GetGanttMiddleLabel(upper[2], true, label));
    EXPECT_EQ(Utf8(label), "2025年");
}

// Hours 9 to 17 with 12 excluded, which keeps a (grey) column; the groups are
// half days.
TEST_F(GanttScaleChartTest, HourCells)
{
    // Eight working hours from Friday 15:00 are 15 to 17, then on Monday 9 to 11, 13 and 14. The
    // excluded hour 12 adds a column without using up a term, which makes nine cells. The weekend
    // gets no columns here, unlike in the day scale, so cell 3 is already Monday, March 4.
    Plan(-1, -1, 3, COleDateTime(2024, 3, 1, 15, 0, 0), 8);
    TableSheetProperty& sheet = chart->m_ObjectData.Property.TableSheet;
    sheet.StartHour = 9;
    sheet.EndHour = 17;
    sheet.ExclusiveHour[0] = 12;
    chart->SetGanttMiddleUnit(-2);
    chart->SetGanttSmallFormat(0); // "%H"
    const GanttScaleCache& cache = Layout();
    EXPECT_EQ(Labels(cache), "15 16 17 09 10 11 12 13 14");
    // The marks are on 17, the last hour of Friday afternoon, and on 11, the last of Monday
    // morning. Noon already belongs to the afternoon group.
    EXPECT_EQ(Boundaries(cache), "..|..|...");
    for (size_t i = 0; i < cache.cells.size(); i++)
    {
        SCOPED_TRACE("cell " + std::to_string(i));
        // Cell 6 is the excluded hour 12, the only one drawn in grey.
        EXPECT_EQ(cache.cells[i].textColor, i == 6 ? GetLightGrayColor() : RGB(0, 0, 0));
    }
    EXPECT_EQ(cache.cells[3].date, COleDateTime(2024, 3, 4, 9, 0, 0));
}

// The countdown counts to the chart's last day in its own unit: six weeks from
// Monday 2019-12-02 end on Sunday 2020-01-12 (2019's week numbers change on
// Mondays).
TEST_F(GanttScaleChartTest, CountersCountToTheRealEnd)
{
    // December 2 is day 336 of 2019, a multiple of 7, so week numbers change on Mondays as the
    // cells do. The last day is day 377 counted from 2019: 377 / 7 = 53 and 336 / 7 = 48, which
    // gives 53 - 48 + 1 = 6 for the first cell.
    Plan(1, 1, 0, COleDateTime(2019, 12, 2, 0, 0, 0), 6);
    chart->SetGanttSmallFormat(29); // "%%ew"
    EXPECT_EQ(Labels(Layout()), "6 5 4 3 2 1");
    chart->SetGanttSmallFormat(26); // "%%sw"
    // Another format does not make the cache rebuild itself, so the old countdown labels would be
    // returned without this.
    chart->m_pGanttScaleCache.reset();
    EXPECT_EQ(Labels(Layout()), "1 2 3 4 5 6");
    EXPECT_EQ(Utf8(chart->ExpandGanttDateFormat("%%ed", COleDateTime(2020, 1, 10, 0, 0, 0))), "2");

    // Five months from 2024-11-15 end on 2025-04-14.
    Plan(3, 3, 0, COleDateTime(2024, 11, 15, 0, 0, 0), 5);
    chart->SetGanttSmallFormat(12); // "%%em"
    EXPECT_EQ(Labels(Layout()), "6 5 4 3 2 1");
}

TEST_F(GanttScaleChartTest, FixedTextsWithoutALoadedList)
{
    // The label functions fall back on fixed texts when the index finds no entry, and with empty
    // lists even index 0 finds none.
    for (int i = 0; i < GanttScaleListCount; i++)
        ScopedScaleLists::List(i).clear();
    const COleDateTime aug(2002, 8, 12, 14, 0, 0);
    EXPECT_EQ(Utf8(chart->FormatGanttQuarterLabel(0, aug)), "2002 Q3");
    EXPECT_EQ(Utf8(chart->FormatGanttHalfYearLabel(0, aug)), "2002 H2");
    EXPECT_EQ(Utf8(chart->FormatGanttMonthLabel(0, aug)), "2002 8");
    EXPECT_EQ(Utf8(chart->FormatGanttYearLabel(0, aug)), "2002");
    EXPECT_EQ(Utf8(chart->FormatGanttDayLabel(0, aug)), "12");
    EXPECT_EQ(Utf8(chart->FormatGanttHourLabel(0, aug)), "14");
    EXPECT_EQ(Utf8(chart->FormatGanttHalfDayLabel(0, aug)), "PM");
    // The fixed text is 224 / 7 = 32 without the added one, so it is not the number that %%W gives
    // for the same day, which would be 33.
    EXPECT_EQ(Utf8(chart->FormatGanttWeekLabel(0, aug)), "32"); // day 224
    EXPECT_EQ(Utf8(chart->FormatGanttTenDayLabel(0, aug)), "2");
}

TEST_F(GanttScaleChartTest, FormatIndexPastTheListGivesTheFixedText)
{
    const COleDateTime aug(2002, 8, 12, 0, 0, 0);
    // The quarter list has 13 entries, 0 to 12, so 13 is the first index past its end. A negative
    // index must be caught as well, before the list is read.
    EXPECT_EQ(Utf8(chart->FormatGanttQuarterLabel(13, aug)), "2002 Q3");
    EXPECT_EQ(Utf8(chart->FormatGanttQuarterLabel(-1, aug)), "2002 Q3");
    // Index 12 is the last valid one. It counts the quarters to the chart's end, which lies in the
    // same quarter as the date.
    EXPECT_EQ(Utf8(chart->FormatGanttQuarterLabel(12, COleDateTime(2024, 1, 2, 0, 0, 0))), "Q1");
}

TEST_F(GanttScaleChartTest, CacheIsRebuiltOnlyWhenItsKeyChanges)
{
    Plan(0, 0, 3, COleDateTime(2002, 3, 29, 0, 0, 0), 3);
    chart->SetGanttSmallFormat(5);
    int count, cells, width, first;
    // LayoutGanttScale returns true when it has built the cells anew and false when the cached
    // ones still fit. The second call has the same input and must not rebuild.
    EXPECT_TRUE(chart->LayoutGanttScale(count, cells, width, first));
    EXPECT_FALSE(chart->LayoutGanttScale(count, cells, width, first));
    // A new format alone keeps the labels until the cache is dropped.
    chart->SetGanttSmallFormat(9);
    EXPECT_FALSE(chart->LayoutGanttScale(count, cells, width, first));
    EXPECT_EQ(Labels(*chart->GetGanttScaleCache()), "29 30 31 01 02");
    chart->m_pGanttScaleCache.reset();
    EXPECT_TRUE(chart->LayoutGanttScale(count, cells, width, first));
    EXPECT_EQ(Labels(*chart->GetGanttScaleCache()), "03/29 03/30 03/31 04/01 04/02");
    // A longer chart, a wider cell or another unit changes the key.
    chart->GetGanttRowCell(3)->m_ObjectData.Property.TermBarProp.Term = 40;
    EXPECT_TRUE(chart->LayoutGanttScale(count, cells, width, first));
    EXPECT_EQ(cells, 6);
    // The width of the lower scale cell is part of the key, because the positions in the cache are
    // computed from it.
    chart->GetCell(2, 1)->m_ObjectData.Rect.right += 100;
    EXPECT_TRUE(chart->LayoutGanttScale(count, cells, width, first));
    chart->SetGanttSmallUnit(1);
    EXPECT_TRUE(chart->LayoutGanttScale(count, cells, width, first));
    // A last call without a change shows that the rebuild has stored the new key.
    EXPECT_FALSE(chart->LayoutGanttScale(count, cells, width, first));
}

TEST(GanttScaleMetricsTest, NamedCases)
{
    const struct
    {
        const char* name;
        // The values are the start and end dates, the length in terms, the term unit, the unit of
        // the lower cells, the days in a term, the days in a cell and the width to fill. The
        // expected values are the count, the number of cells, the cell width and the width of the
        // first cell.
        GanttScaleMetricsInput in;
        GanttScaleMetrics expected;
    } cases[] = {
        {"days: one cell a term",
         {COleDateTime(2024, 1, 1, 0, 0, 0), COleDateTime(2024, 1, 11, 0, 0, 0), 10, 0, 0, 1, 1, 700},
         {10, 10, 700, 0}},
        {"weeks over days: the cells are 7 days wide",
         {COleDateTime(2024, 1, 1, 0, 0, 0), COleDateTime(2024, 1, 21, 0, 0, 0), 20, 0, 1, 1, 7, 700},
         {3, 3, 700, 245}},
        {"ten days from the 15th into the next month",
         {COleDateTime(2024, 1, 15, 0, 0, 0), COleDateTime(2024, 2, 14, 0, 0, 0), 30, 0, 2, 1, 10, 700},
         {30, 4, 233, 140}},
        {"ten days within one period",
         {COleDateTime(2024, 1, 2, 0, 0, 0), COleDateTime(2024, 1, 6, 0, 0, 0), 4, 0, 2, 1, 10, 700},
         {4, 1, 700, 700}},
        {"months over days from the 15th",
         {COleDateTime(2024, 1, 15, 0, 0, 0), COleDateTime(2024, 3, 15, 0, 0, 0), 60, 0, 3, 1, 30, 600},
         {60, 3, 300, 160}},
        {"months over months from the 16th",
         {COleDateTime(2024, 1, 16, 0, 0, 0), COleDateTime(2024, 4, 15, 0, 0, 0), 3, 3, 3, 30, 30, 900},
         {3, 4, 900, 150}},
        {"quarters from a quarter's first month",
         {COleDateTime(2024, 1, 1, 0, 0, 0), COleDateTime(2024, 6, 30, 0, 0, 0), 6, 3, 4, 30, 91, 900},
         {6, 2, 453, 447}},
        {"quarters from November",
         {COleDateTime(2024, 11, 15, 0, 0, 0), COleDateTime(2025, 4, 14, 0, 0, 0), 5, 3, 4, 30, 91, 700},
         {5, 3, 423, 216}},
        {"half years from November",
         {COleDateTime(2024, 11, 15, 0, 0, 0), COleDateTime(2025, 4, 14, 0, 0, 0), 5, 3, 5, 30, 182, 700},
         {5, 2, 846, 216}},
        {"a length past the cell limit",
         {COleDateTime(2024, 1, 16, 0, 0, 0), COleDateTime(2024, 4, 15, 0, 0, 0), 100000000, 3, 3, 30, 30, 900},
         {100000000, MaxGanttScaleCells, 900, 0}},
        {"no length",
         {COleDateTime(2024, 1, 1, 0, 0, 0), COleDateTime(2024, 1, 1, 0, 0, 0), 0, 0, 2, 1, 10, 700},
         {0, 0, 700, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const GanttScaleMetrics m = CalcGanttScaleMetrics(c.in);
        EXPECT_EQ(m.nCount, c.expected.nCount);
        EXPECT_EQ(m.nCellCount, c.expected.nCellCount);
        EXPECT_EQ(m.nWidth, c.expected.nWidth);
        EXPECT_EQ(m.nFirst, c.expected.nFirst);
    }
}

} // namespace gantt_date_scale_test
