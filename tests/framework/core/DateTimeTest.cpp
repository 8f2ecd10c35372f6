/*
 * Checks date arithmetic, field breakdown and formatting for COleDateTime, which counts days from
 * 1899-12-30 with the time as a fraction, and for CTime, which counts seconds. Most tests feed a
 * day number or calendar fields in and compare the year-to-second parts through one shared helper.
 * The tricky ground is before day zero, where the fraction still runs forward from midnight, so
 * the raw number neither sorts nor adds like a clock. Tests that depend on local time run in a
 * fixture that fixes the time zone for their duration and then restores the process environment.
 */
#include "framework/core/DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

// This file's own names, apart from those of the files built with it.
namespace date_time_test
{

namespace
{

// The double parameter makes the argument a day number whatever numeric type the caller has; a
// std::time_t handed straight to COleDateTime is read as seconds instead, as the local time test
// below does.
COleDateTime Date(double dt)
{
    return COleDateTime(dt);
}

// The checks don't stop at the first mismatch, so a failing case reports all its wrong parts.
// Status comes first because an invalid date answers its getters with kError, which explains the
// failures that follow.
void ExpectParts(const COleDateTime& dt, int y, int m, int d, int h, int mi, int s)
{
    EXPECT_EQ(dt.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(dt.GetYear(), y);
    EXPECT_EQ(dt.GetMonth(), m);
    EXPECT_EQ(dt.GetDay(), d);
    EXPECT_EQ(dt.GetHour(), h);
    EXPECT_EQ(dt.GetMinute(), mi);
    EXPECT_EQ(dt.GetSecond(), s);
}

} // namespace

TEST(DateTimeTest, KnownDayNumbersBothWays)
{
    // The rows sit on the edges: both ends of the range (-657434 and 2958465), day zero and its
    // neighbours, and leap years. For 1900-03-01, January 1st is 2, and 31 + 28 days later gives
    // 61, since 1900 has no February 29th.
    struct Case
    {
        int y, m, d;
        double serial;
        int dayOfWeek; // 1 = Sunday
        int dayOfYear;
    } const cases[] = {
        {1899, 12, 30, 0, 7, 364},     {1899, 12, 31, 1, 1, 365},     {1900, 1, 1, 2, 2, 1},
        {1900, 3, 1, 61, 5, 60},       {2000, 1, 1, 36526, 7, 1},     {2000, 2, 29, 36585, 3, 60},
        {2000, 12, 31, 36891, 1, 366}, {2026, 12, 14, 46370, 2, 348}, {1899, 12, 29, -1, 6, 363},
        {1800, 1, 1, -36522, 4, 1},    {100, 1, 1, -657434, 6, 1},    {9999, 12, 31, 2958465, 6, 365},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
        COleDateTime dt(c.y, c.m, c.d, 0, 0, 0);
        EXPECT_EQ(dt.GetStatus(), COleDateTime::valid);
        // Exact comparison is fine here: at midnight the number is whole, and a double holds whole
        // numbers of this size exactly.
        EXPECT_EQ(dt.m_dt, c.serial);
        const COleDateTime back = Date(c.serial);
        ExpectParts(back, c.y, c.m, c.d, 0, 0, 0);
        EXPECT_EQ(back.GetDayOfWeek(), c.dayOfWeek);
        EXPECT_EQ(back.GetDayOfYear(), c.dayOfYear);
    }
}

TEST(DateTimeTest, TimeOfDayBeforeTheEpochCountsForward)
{
    // The whole part picks the day and the size of the fraction picks the time. For -1.25 that is
    // day -1, 1899-12-29, plus 0.25 of a day, so 06:00 and not 18:00 of the day before.
    COleDateTime dt(1899, 12, 29, 6, 0, 0);
    EXPECT_DOUBLE_EQ(dt.m_dt, -1.25);
    ExpectParts(Date(-1.25), 1899, 12, 29, 6, 0, 0);
    ExpectParts(Date(-2.75), 1899, 12, 28, 18, 0, 0);
    // Between -1 and 0 the day is 1899-12-30 and the fraction its time.
    ExpectParts(Date(-0.5), 1899, 12, 30, 12, 0, 0);
    ExpectParts(Date(2.5), 1900, 1, 1, 12, 0, 0);
    // With only a time set the whole part is 0, so the date reads as day zero, 1899-12-30.
    COleDateTime t;
    t.SetTime(18, 30, 15);
    ExpectParts(t, 1899, 12, 30, 18, 30, 15);
}

TEST(DateTimeTest, BreakingDownRoundsToTheNearestSecond)
{
    const double second = 1.0 / 86400;
    ExpectParts(Date(36526 + 10 * second + 0.49 * second), 2000, 1, 1, 0, 0, 10);
    ExpectParts(Date(36526 + 10 * second + 0.51 * second), 2000, 1, 1, 0, 0, 11);
    // Just before midnight rounds up into the next day.
    ExpectParts(Date(36526 + 1 - 0.2 * second), 2000, 1, 2, 0, 0, 0);
    // The same rounding before the epoch: the value is about -1.9999977, day -1 at 23:59:59.8, and
    // it must carry forward to 1899-12-30, not back to the 28th.
    ExpectParts(Date(-1 - (1 - 0.2 * second)), 1899, 12, 30, 0, 0, 0);
    // The last day stays valid with a time on it, so the upper limit lies at 2958466 and not at
    // 2958465.
    ExpectParts(Date(2958465 + 0.75), 9999, 12, 31, 18, 0, 0);
}

TEST(DateTimeTest, InvalidDatesAndRange)
{
    // Each row breaks one rule: a day the month lacks, 1900 as a leap year, a month or day of 0,
    // an hour, minute or second one past its end or negative, and years just outside 100 to 9999.
    struct Case
    {
        int y, m, d, h, mi, s;
    } const cases[] = {
        {2023, 2, 29, 0, 0, 0}, {2000, 2, 30, 0, 0, 0}, {1900, 2, 29, 0, 0, 0}, {2000, 4, 31, 0, 0, 0},
        {2000, 13, 1, 0, 0, 0}, {2000, 0, 1, 0, 0, 0},  {2000, 1, 0, 0, 0, 0},  {2000, 1, 1, 24, 0, 0},
        {2000, 1, 1, 0, 60, 0}, {2000, 1, 1, 0, 0, 60}, {2000, 1, 1, -1, 0, 0}, {99, 12, 31, 0, 0, 0},
        {10000, 1, 1, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s);
        COleDateTime dt;
        EXPECT_EQ(dt.SetDateTime(c.y, c.m, c.d, c.h, c.mi, c.s), 1);
        EXPECT_EQ(dt.GetStatus(), COleDateTime::invalid);
        EXPECT_EQ(dt.GetYear(), COleDateTime::kError);
        EXPECT_EQ(dt.GetDayOfWeek(), COleDateTime::kError);
    }
    EXPECT_EQ(COleDateTime(2000, 2, 29, 23, 59, 59).GetStatus(), COleDateTime::valid);
    // One day past each end of the range: 9999-12-31 is 2958465 and 100-01-01 is -657434.
    EXPECT_EQ(Date(2958466.0).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(Date(-657435.0).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(2000, 2, 30, 0, 0, 0).Format("%Y"), "Invalid DateTime");
    // Null is a state of its own: it formats as empty text where an invalid date gives a message,
    // yet its getters report kError just the same.
    COleDateTime nullDate;
    nullDate.SetStatus(COleDateTime::null);
    EXPECT_EQ(nullDate.Format("%Y"), "");
    EXPECT_EQ(nullDate.GetMonth(), COleDateTime::kError);
}

TEST(DateTimeTest, FormatTokens)
{
    // Single-digit month, day, minute and second show whether '#' drops the leading zeros. The day
    // of the year is 31 + 28 + 5 = 64, padded to 064 by %j. %w counts from Sunday = 0 and gives 4,
    // while GetDayOfWeek counts from 1.
    const COleDateTime dt(2026, 3, 5, 14, 7, 9); // a Thursday
    struct Case
    {
        const char* format;
        const char* expected;
    } const cases[] = {
        {"%Y/%m/%d %H:%M:%S", "2026/03/05 14:07:09"},
        {"%y", "26"},
        {"%A %a", "Thursday Thu"},
        {"%B %b", "March Mar"},
        {"%j %w", "064 4"},
        {"%p %I", "PM 02"},
        {"%#d/%#m %#H:%#M:%#S %#j", "5/3 14:7:9 64"},
        {"100%%", "100%"},
        {"%x %X", "03/05/26 14:07:09"},
        {"%#x", "Thursday, March 05, 2026"},
        {"%U %W", "09 09"},
        // Codes the formatter does not know stay for the caller to expand.
        {"%P %i %q %#P", "%P %i %q %#P"},
        {"%%Y年", "%Y年"},
        {"end%", "end%"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dt.Format(c.format), c.expected) << c.format;
    // The twelve-hour clock has no hour 0: both 00:30 and 12:00 must print 12, told apart by AM
    // and PM.
    EXPECT_EQ(COleDateTime(2026, 3, 5, 0, 30, 0).Format("%p %I"), "AM 12");
    EXPECT_EQ(COleDateTime(2026, 3, 5, 12, 0, 0).Format("%p %I"), "PM 12");
    EXPECT_EQ(COleDateTime(2005, 1, 1, 0, 0, 0).Format("%y %#y"), "05 5");
    EXPECT_EQ(COleDateTime(1899, 12, 29, 6, 0, 0).Format("%Y-%m-%d %H:%M %A"), "1899-12-29 06:00 Friday");
}

TEST(DateTimeTest, SpanArithmeticAcrossMonthsAndTheEpoch)
{
    // Thirty days from January 31st reach March 1st at 22:00 because 2024 has a February 29th; the
    // three hours then cross midnight into March 2nd.
    const COleDateTime jan31(2024, 1, 31, 22, 0, 0);
    ExpectParts(jan31 + COleDateTimeSpan(30, 3, 0, 0), 2024, 3, 2, 1, 0, 0); // leap February
    ExpectParts(jan31 - COleDateTimeSpan(31, 0, 0, 0), 2023, 12, 31, 22, 0, 0);
    const COleDateTimeSpan span = COleDateTime(2024, 3, 1, 6, 30, 0) - COleDateTime(2024, 2, 28, 18, 0, 0);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 12);
    EXPECT_EQ(span.GetMinutes(), 30);
    EXPECT_EQ(span.GetSeconds(), 0);
    // 36.5 hours is 1.5208333... days, which a double can't hold exactly, yet the totals are
    // compared exactly, so no rounding residue may remain.
    EXPECT_EQ(span.GetTotalHours(), 36.5);
    EXPECT_EQ(span.GetTotalMinutes(), 2190.0);
    EXPECT_EQ(span.GetTotalSeconds(), 131400.0);

    // Across 1899-12-30 the arithmetic follows the clock, not the raw number.
    const COleDateTime before(1899, 12, 29, 18, 0, 0); // -1.75
    // Adding 0.5 to the raw -1.75 would give -1.25, 06:00 on the 29th. The right answer is twelve
    // hours after 18:00, 06:00 on the 30th, stored as 0.25.
    ExpectParts(before + COleDateTimeSpan(0, 12, 0, 0), 1899, 12, 30, 6, 0, 0);
    ExpectParts(before + COleDateTimeSpan(0, 3, 0, 0), 1899, 12, 29, 21, 0, 0);
    ExpectParts(COleDateTime(1900, 1, 1, 3, 0, 0) - COleDateTimeSpan(4, 0, 0, 0), 1899, 12, 28, 3, 0, 0);
    // Raw subtraction, 0.25 - (-1.75), would claim two days instead of twelve hours.
    const COleDateTimeSpan across = COleDateTime(1899, 12, 30, 6, 0, 0) - before;
    EXPECT_DOUBLE_EQ(across.GetTotalHours(), 12.0);
    // Midnight of the 29th is -1.0 and 18:00 is -1.75, so comparing the raw numbers would put the
    // evening before the morning.
    EXPECT_TRUE(COleDateTime(1899, 12, 29, 0, 0, 0) < before);
    EXPECT_TRUE(before < COleDateTime(1899, 12, 30, 0, 0, 0));

    // The whole span is negative, -(1 day 1:02:03), and each part carries the sign rather than
    // borrowing from the days.
    const COleDateTimeSpan negative = COleDateTime(2024, 1, 1, 0, 0, 0) - COleDateTime(2024, 1, 2, 1, 2, 3);
    EXPECT_EQ(negative.GetDays(), -1);
    EXPECT_EQ(negative.GetHours(), -1);
    EXPECT_EQ(negative.GetMinutes(), -2);
    EXPECT_EQ(negative.GetSeconds(), -3);

    EXPECT_EQ((COleDateTime(9999, 12, 31, 0, 0, 0) + COleDateTimeSpan(1, 0, 0, 0)).GetStatus(), COleDateTime::invalid);
    // An invalid operand makes the result invalid, whether that is a date or a span.
    COleDateTime bad(2000, 2, 30, 0, 0, 0);
    EXPECT_EQ((bad + COleDateTimeSpan(1, 0, 0, 0)).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((bad - jan31).GetStatus(), COleDateTimeSpan::invalid);
}

// Pins local time to UTC+9 for each test. TZ belongs to the whole process, so the old value goes
// back afterwards, and an unset TZ is kept apart from an empty one.
class LocalTimeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        m_hadTz = tz != nullptr;
        // Copied because the pointer from getenv may not survive the setenv below.
        if (m_hadTz)
            m_oldTz = tz;
        // POSIX writes the offset as what must be added to local time to reach UTC, so -9 means
        // nine hours ahead. The tzset call makes the C library take up the change.
        setenv("TZ", "JST-9", 1);
        tzset();
    }
    void TearDown() override
    {
        if (m_hadTz)
            setenv("TZ", m_oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadTz = false;
    std::string m_oldTz;
};

TEST_F(LocalTimeTest, OleDateFromTimeUsesLocalTime)
{
    const std::time_t t = 946684800; // 2000-01-01 00:00:00 UTC
    ExpectParts(COleDateTime(t), 2000, 1, 1, 9, 0, 0);
    const COleDateTime now = COleDateTime::GetCurrentTime();
    EXPECT_EQ(now.GetStatus(), COleDateTime::valid);
    EXPECT_GE(now.GetYear(), 2024);
}

TEST_F(LocalTimeTest, CTimeAndSpan)
{
    const CTime t(2026, 12, 14, 8, 5, 3);
    EXPECT_EQ(t.GetTime(), 1797203103); // 2026-12-13 23:05:03 UTC
    EXPECT_EQ(t.GetYear(), 2026);
    EXPECT_EQ(t.GetMonth(), 12);
    EXPECT_EQ(t.GetDay(), 14);
    EXPECT_EQ(t.GetHour(), 8);
    EXPECT_EQ(t.GetMinute(), 5);
    EXPECT_EQ(t.GetSecond(), 3);
    EXPECT_EQ(t.GetDayOfWeek(), 2);
    EXPECT_EQ(t.Format("%Y-%m-%d %H:%M:%S %a %#d %j"), "2026-12-14 08:05:03 Mon 14 348");

    // 86400 + 7200 + 180 + 4 = 93784 seconds. GetHours gives the 2 left after whole days,
    // GetTotalHours the full 24 + 2, with the minutes cut off.
    const CTimeSpan span(1, 2, 3, 4);
    EXPECT_EQ(span.GetTotalSeconds(), 93784);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 3);
    EXPECT_EQ(span.GetSeconds(), 4);
    EXPECT_EQ(span.GetTotalHours(), 26);
    const CTime later = t + span;
    EXPECT_EQ(later.GetDay(), 15);
    EXPECT_EQ(later.GetHour(), 10);
    EXPECT_EQ(later - t, span);
    EXPECT_TRUE(t < later);
    EXPECT_GE(CTime::GetCurrentTime().GetYear(), 2024);
}

} // namespace date_time_test
