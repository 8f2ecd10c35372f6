/*
 * Checks holiday rules and the calendar that holds them, from how a rule finds its date in the
 * current year to how rules are read, written and asked about a day. A rule is a fixed date, an
 * n-th weekday or an equinox, and its date depends on a clock that the fixture replaces with a
 * settable one. Tests therefore set the year before they build or read a rule. Rules travel in two
 * forms, a binary archive compared byte for byte and a tab-separated text file in code page 932,
 * and both are checked in each direction.
 */
#include "foundation/calendar/Holiday.h"

#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace holiday_test
{

namespace
{

// Code page 932 texts the calendar writes and reads.
constexpr char kSeijin[] = "\x90\xAC\x90\x6C\x82\xCC\x93\xFA";  // 成人の日
constexpr char kShunbun[] = "\x8F\x74\x95\xAA\x82\xCC\x93\xFA"; // 春分の日
constexpr char kShubun[] = "\x8F\x48\x95\xAA\x82\xCC\x93\xFA";  // 秋分の日
constexpr char kJido[] = "\x8E\xA9\x93\xAE";                    // 自動
constexpr char kMonday[] = "\x8C\x8E";                          // 月
constexpr char kDai[] = "\x91\xE6";                             // 第
constexpr char kYou[] = "\x97\x6A";                             // 曜

// The clock is a plain function pointer and can carry no state, so the pretended day lives here.
// SetYear writes it and FixedToday hands it out.
COleDateTime g_today;

COleDateTime FixedToday()
{
    return g_today;
}

using Bytes = std::vector<unsigned char>;

// Lowest byte first. The cast to unsigned makes the shifts well defined for negative values: -1
// becomes four 0xFF bytes, and 300 becomes 2C 01 00 00.
Bytes Le32(int v)
{
    const auto u = static_cast<unsigned>(v);
    return {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u >> 16),
            static_cast<unsigned char>(u >> 24)};
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Only the characters, without a terminator or a length. Callers put the length prefix in front
// themselves, so the expected bytes stay explicit.
Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// Gives each test the year 2026, a replaced clock and, on demand, a folder of its own. The clock
// is global to CHoliday, so it must be put back or later tests would run on the pretended day.
class HolidayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetYear(2026);
        m_pfnPrevious = CHoliday::SetClock(&FixedToday);
    }
    void TearDown() override
    {
        CHoliday::SetClock(m_pfnPrevious);
        // Files go before the folder, because rmdir removes only an empty one. A path that was
        // handed out but never created just makes remove fail, which is ignored.
        for (const std::string& path : m_files)
            std::remove(path.c_str());
        if (!m_dir.empty())
            rmdir(m_dir.c_str());
    }

    // The day in June is arbitrary, as only the year is varied. A rule keeps its computed date in
    // m_Date, so the call has to come before the rule is built or read.
    static void SetYear(int nYear) { g_today = COleDateTime(nYear, 6, 15, 10, 30, 0); }

    // Hands out a path without creating the file, which lets tests use it for missing files too.
    // The folder is made on first use, and the path is recorded for TearDown.
    std::string TempPath(const char* pszName)
    {
        if (m_dir.empty())
        {
            std::string pattern = testing::TempDir() + "holidayXXXXXX";
            // mkdtemp overwrites the six X characters in place, so it needs the writable buffer of
            // a string.
            m_dir = mkdtemp(pattern.data());
        }
        m_files.push_back(m_dir + "/" + pszName);
        return m_files.back();
    }

    std::string WriteFile(const char* pszName, const std::string& contents)
    {
        const std::string path = TempPath(pszName);
        // Binary mode keeps CR LF and lone LF as given. The temporary stream is destroyed at the
        // end of the statement, so the contents are on disk before anyone loads them.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static Bytes Store(CHoliday& holiday)
    {
        CMemFile file;
        {
            // The archive is closed and gone before the file is measured, so that nothing is left
            // in its buffer.
            CArchive ar(&file, CArchive::store);
            holiday.Serialize(ar);
            ar.Close();
        }
        const auto n = static_cast<UINT>(file.GetLength());
        Bytes bytes(n);
        // Writing left the position at the end. Without this the read would return nothing.
        file.SeekToBegin();
        file.Read(bytes.data(), n);
        return bytes;
    }

    // The bytes are taken by value so that the memory file has a writable buffer, which outlives
    // both file and archive. An exception from Serialize passes on to the caller, as the damaged
    // archive test needs.
    static CHoliday LoadFrom(Bytes bytes)
    {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        CHoliday holiday;
        holiday.Serialize(ar);
        return holiday;
    }

    static bool IsHoliday(const CHolidayCalendar& calendar, int nYear, int nMonth, int nDay)
    {
        return calendar.IsHoliday(COleDateTime(nYear, nMonth, nDay, 0, 0, 0));
    }

private:
    CHoliday::Clock m_pfnPrevious = nullptr;
    // Empty until the first TempPath call, which also tells TearDown whether there is a folder to
    // remove.
    std::string m_dir;
    std::vector<std::string> m_files;
};

void ExpectDate(const COleDateTime& date, int nYear, int nMonth, int nDay)
{
    // The fields of an invalid date mean nothing, so the check stops here. The ASSERT leaves only
    // this helper, and the calling test carries on.
    ASSERT_EQ(date.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(date.GetYear(), nYear);
    EXPECT_EQ(date.GetMonth(), nMonth);
    EXPECT_EQ(date.GetDay(), nDay);
}

// A day of 0 or less makes an equinox rule, even when a weekday is given. Otherwise a weekday of 0
// or more makes an n-th weekday rule, and -1 a fixed date. An equinox rule ignores the month
// argument and takes it from the name, March for the spring word and September for anything else,
// and its day becomes 0. The weekday is kept as passed, which is why the table has no expected
// value for it.
TEST_F(HolidayTest, RuleConstructorChoosesKindAndClampsMonth)
{
    struct Case
    {
        const char* label;
        const char* name;
        int month, day, weekday;
        int kind, expectMonth, expectDay;
    };
    const Case cases[] = {
        {"fixed date", "A", 5, 3, -1, CHoliday::kindFixed, 5, 3},
        {"month 0 becomes January", "A", 0, 3, -1, CHoliday::kindFixed, 1, 3},
        {"negative month becomes January", "A", -4, 3, -1, CHoliday::kindFixed, 1, 3},
        {"month 13 becomes December", "A", 13, 3, -1, CHoliday::kindFixed, 12, 3},
        {"n-th weekday", kSeijin, 1, 2, 1, CHoliday::kindWeekday, 1, 2},
        {"day 0 with spring word: March", kShunbun, 7, 0, -1, CHoliday::kindAuto, 3, 0},
        {"day 0 without it: September", kShubun, 3, 0, -1, CHoliday::kindAuto, 9, 0},
        {"negative day, any name: September", "A", 1, -2, -1, CHoliday::kindAuto, 9, 0},
        {"day 0 beats a weekday", kShunbun, 1, 0, 3, CHoliday::kindAuto, 3, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const CHoliday holiday(c.name, c.month, c.day, c.weekday);
        EXPECT_EQ(holiday.m_Kind, c.kind);
        EXPECT_EQ(holiday.m_Month, c.expectMonth);
        EXPECT_EQ(holiday.m_Day, c.expectDay);
        EXPECT_EQ(holiday.m_Weekday, c.weekday);
        EXPECT_STREQ(holiday.m_Name, c.name);
    }
}

TEST_F(HolidayTest, EquinoxDatesFollowTheYear)
{
    struct Case
    {
        int year, spring, autumn;
    };
    // 1999: c = -1, and c / 4 truncates to 0, not -1.
    const Case cases[] = {{1999, 20, 22}, {2000, 20, 23}, {2012, 20, 22}, {2026, 20, 23}, {2027, 21, 23}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.year);
        SetYear(c.year);
        // Month 0 and day 0 leave it to the name to pick March or September, and to the clock's
        // year to pick the day. The spring day moves from the 20th in 2026 to the 21st in 2027.
        const CHoliday spring(kShunbun, 0, 0, -1);
        const CHoliday autumn(kShubun, 0, 0, -1);
        ExpectDate(spring.m_Date, c.year, 3, c.spring);
        ExpectDate(autumn.m_Date, c.year, 9, c.autumn);
    }
}

// A rule without a date this year stays in the calendar with an m_Date that is not valid. It must
// not slide to a neighbour such as 1 March or 1 May.
TEST_F(HolidayTest, DatesThatDoNotExistMatchNoDay)
{
    CHolidayCalendar calendar;
    calendar.Add(new CHoliday("leap", 2, 29, -1));
    calendar.Add(new CHoliday("april", 4, 31, -1));
    // May 2026 has four Mondays; its 31st is a Sunday and stays a plain day.
    calendar.Add(new CHoliday("fifth", 5, 5, 1));
    for (int i = 0; i < calendar.GetCount(); ++i)
    {
        SCOPED_TRACE(calendar.GetAt(i)->m_Name.GetString());
        EXPECT_NE(calendar.GetAt(i)->m_Date.GetStatus(), COleDateTime::valid);
    }
    // Goes through the whole year day by day, to catch a rule that lands on a day nobody would
    // think to test.
    for (COleDateTime d(2026, 1, 1, 0, 0, 0); d.GetYear() == 2026; d += COleDateTimeSpan(1, 0, 0, 0))
        EXPECT_FALSE(calendar.IsHoliday(d)) << d.GetMonth() << "/" << d.GetDay();

    // In a leap year the same rule is a day like any other.
    SetYear(2024);
    const CHoliday leap("leap", 2, 29, -1);
    ExpectDate(leap.m_Date, 2024, 2, 29);
}

// The day argument is the week number here, and weekday 0 is Sunday. January 2026 begins on a
// Thursday, so its first Monday is the 5th and its second the 12th. The November row covers a
// month that begins on the wanted weekday, where week 1 is the 1st itself.
TEST_F(HolidayTest, NthWeekdayWalksTheMonth)
{
    struct Case
    {
        int month, week, weekday, day;
    };
    const Case cases[] = {
        {1, 2, 1, 12},  // second Monday of January 2026
        {9, 3, 1, 21},  // third Monday of September
        {3, 5, 1, 30},  // a fifth Monday that exists
        {11, 1, 0, 1},  // the month's first day is the first Sunday
        {10, 2, 6, 10}, // second Saturday
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.month << "/" << c.week << "/" << c.weekday);
        const CHoliday holiday("x", c.month, c.week, c.weekday);
        ExpectDate(holiday.m_Date, 2026, c.month, c.day);
    }
}

// A rule that falls on a Sunday marks the Monday after it instead, and the Sunday itself is a
// plain day. The move may cross into the next month, as from 31 May to 1 June. Whether a rule
// falls on a Sunday is settled by the clock's year, not by the year of the date asked about, so 4
// May 2031 is a holiday here because 3 May 2026 is a Sunday.
TEST_F(HolidayTest, SundayHolidayMovesToMonday)
{
    CHolidayCalendar calendar;
    calendar.Add(new CHoliday("sunday", 5, 3, -1));     // 2026-05-03 is a Sunday
    calendar.Add(new CHoliday("month end", 5, 31, -1)); // and so is 2026-05-31
    struct Case
    {
        int year, month, day;
        bool holiday;
    };
    const Case cases[] = {
        {2026, 5, 3, false},
        {2026, 5, 4, true},
        {2026, 5, 2, false},
        {2026, 5, 5, false},
        {2026, 5, 31, false},
        {2026, 6, 1, true},
        {2026, 6, 2, false},
        // Only month and day count: another year answers the same.
        {2031, 5, 3, false},
        {2031, 5, 4, true},
        {1990, 6, 1, true},
        {1990, 5, 31, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        EXPECT_EQ(IsHoliday(calendar, c.year, c.month, c.day), c.holiday);
    }

    // The last Sunday of a year moves into January.
    SetYear(2028);
    CHolidayCalendar yearEnd;
    yearEnd.Add(new CHoliday("eve", 12, 31, -1));
    EXPECT_FALSE(IsHoliday(yearEnd, 2028, 12, 31));
    EXPECT_TRUE(IsHoliday(yearEnd, 2029, 1, 1));
    // An invalid date is no holiday, and asking about one is no error.
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_FALSE(yearEnd.IsHoliday(invalid));
}

// The column is built from the rule's own fields, not from its computed date. That is why 29
// February still shows as 2/29 in 2026, and why an equinox shows its month and a fixed word
// instead of a day.
TEST_F(HolidayTest, FormatShowsTheDateColumn)
{
    CHoliday weekdayOutOfRange("x", 1, 2, 1);
    // Set directly after construction, to reach a value outside the seven names. The name is then
    // left out and the text around it stays.
    weekdayOutOfRange.m_Weekday = 9;
    struct Case
    {
        const char* label;
        CHoliday holiday;
        std::string text;
    };
    const Case cases[] = {
        {"fixed", CHoliday("x", 11, 23, -1), "11/23"},
        {"fixed without a date this year", CHoliday("x", 2, 29, -1), "2/29"},
        {"n-th weekday", CHoliday("x", 1, 2, 1), std::string("1/") + kDai + "2" + kMonday + kYou},
        {"equinox", CHoliday(kShunbun, 0, 0, -1), std::string("3/") + kJido},
        {"weekday outside the table", weekdayOutOfRange, std::string("1/") + kDai + "2" + kYou},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.holiday.Format().Str(), c.text);
    }
}

// In code page 932 a character can take two bytes, so a match counts only if it begins where a
// character begins. The two single-byte letters in front of the word show that a match need not be
// at the start of the text.
TEST_F(HolidayTest, EquinoxWordsAreWholeCharacters)
{
    EXPECT_TRUE(HasSpringEquinoxWord(kShunbun));
    EXPECT_TRUE(HasSpringEquinoxWord((std::string("ab") + kShunbun).c_str()));
    EXPECT_FALSE(HasSpringEquinoxWord(kShubun));
    EXPECT_TRUE(HasAutumnEquinoxWord(kShubun));
    EXPECT_FALSE(HasAutumnEquinoxWord(kShunbun));
    EXPECT_FALSE(HasAutumnEquinoxWord(""));
    // 0x88 0x8F is one character; the "t" after it is not the second byte of
    // 春, so the bytes of 春分 appear here without the word.
    EXPECT_FALSE(HasSpringEquinoxWord("\x88\x8F\x74\x95\xAA"));
}

// A fixed rule is month, day and name. The other kinds begin with a zero, which cannot be a
// constructed rule's month, followed by month, day or week number, weekday and name. A name has
// one length byte, or 0xFF and a 16-bit length when it is long: 300 is 0x012C, written as 2C 01.
// Changing this layout would make archives already written unreadable.
TEST_F(HolidayTest, ArchivedFormIsByteExact)
{
    const std::string longName(300, 'n');
    struct Case
    {
        const char* label;
        CHoliday holiday;
        Bytes bytes;
    };
    const Case cases[] = {
        {"fixed", CHoliday("ABC", 5, 3, -1), Cat({Le32(5), Le32(3), {3}, Text("ABC")})},
        {"n-th weekday", CHoliday(kSeijin, 1, 2, 1), Cat({Le32(0), Le32(1), Le32(2), Le32(1), {8}, Text(kSeijin)})},
        {"equinox", CHoliday(kShunbun, 0, 0, -1), Cat({Le32(0), Le32(3), Le32(0), Le32(-1), {8}, Text(kShunbun)})},
        {"long name", CHoliday(longName.c_str(), 12, 31, -1),
         Cat({Le32(12), Le32(31), {0xFF, 0x2C, 0x01}, Text(longName)})},
        {"empty name", CHoliday("", 7, 20, -1), Cat({Le32(7), Le32(20), {0}})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Serialize handles both directions and so is not const, which is why the table's rule is
        // copied first.
        CHoliday stored = c.holiday;
        EXPECT_EQ(Store(stored), c.bytes);

        // Read from the expected bytes rather than from what Store returned, so an error made
        // alike in writing and reading cannot cancel itself out.
        const CHoliday read = LoadFrom(c.bytes);
        EXPECT_EQ(read.m_Kind, c.holiday.m_Kind);
        EXPECT_EQ(read.m_Month, c.holiday.m_Month);
        EXPECT_EQ(read.m_Day, c.holiday.m_Day);
        EXPECT_EQ(read.m_Name, c.holiday.m_Name);
        EXPECT_EQ(read.m_Date, c.holiday.m_Date);
        // A fixed rule stores no weekday.
        if (c.holiday.m_Kind != CHoliday::kindFixed)
        {
            EXPECT_EQ(read.m_Weekday, c.holiday.m_Weekday);
        }
    }
}

// The archive holds the rule but not its date, so the same bytes give 20 March in 2012 and 21
// March in 2027. The name "x" has no spring word, which shows that the month comes from the stream
// and is not worked out from the name again.
TEST_F(HolidayTest, ReadingRecomputesTheDateForThisYear)
{
    const Bytes spring = Cat({Le32(0), Le32(3), Le32(0), Le32(-1), {1}, Text("x")});
    SetYear(2012);
    ExpectDate(LoadFrom(spring).m_Date, 2012, 3, 20);
    SetYear(2027);
    ExpectDate(LoadFrom(spring).m_Date, 2027, 3, 21);
}

TEST_F(HolidayTest, DamagedArchiveThrows)
{
    const Bytes whole = Cat({Le32(0), Le32(1), Le32(2), Le32(1), {8}, Text(kSeijin)});
    // The whole is 25 bytes: four numbers of 4, one length byte and 8 bytes of name. The cuts
    // leave nothing, part of a number, two whole numbers, no length byte, a length without its
    // text, and a name one byte short.
    for (size_t n : {size_t(0), size_t(3), size_t(8), size_t(16), size_t(17), whole.size() - 1})
    {
        SCOPED_TRACE(n);
        const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(n));
        bool bThrown = false;
        try
        {
            LoadFrom(cut);
        }
        catch (CArchiveException* e)
        {
            // The exception arrives as a pointer, so the handler has to release it with Delete.
            bThrown = true;
            e->Delete();
        }
        EXPECT_TRUE(bThrown);
    }
}

TEST_F(HolidayTest, FixedRuleWithoutMonthKeepsTheStreamInPlace)
{
    // A default rule has month 0, which a reader would take for the start of
    // the other form; what follows it must still be read where it was put.
    CHoliday empty;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        empty.Serialize(ar);
        // A marker after the rule. If the reader took more or fewer bytes than were written, the
        // value read back would differ.
        ar << static_cast<LONG>(0x12345678);
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CHoliday read;
    read.Serialize(ar);
    LONG after = 0;
    ar >> after;
    EXPECT_EQ(after, 0x12345678);
    EXPECT_NE(read.m_Date.GetStatus(), COleDateTime::valid);
}

// Fifteen lines give fourteen rules, since the blank one is skipped. The second field picks the
// kind: a number alone is a fixed day, a number followed by a weekday character is an n-th
// weekday, and text without a number, or no text, counts as 0 and makes an equinox rule.
TEST_F(HolidayTest, LoadParsesEveryLine)
{
    // Longer than the reader takes from one line. Of 1024 bytes, the month, the day and two tabs
    // use 5, which leaves 1019 for the name. The rest of the line is dropped and does not turn up
    // as a rule of its own.
    const std::string longName(2000, 'L');
    const std::string path = WriteFile("Holiday.dat", std::string("1\t1\tNew\r\n") +   // fixed, CR LF
                                                          "\r\n" +                     // empty: skipped
                                                          "  \t 2\t11\tFound \t\r\n" + // trimmed both ends
                                                          "1\t2" + kMonday + "\t" + kSeijin + "\n" + // LF only
                                                          "7\t" + kJido + "\t" + kShunbun + "\n" +   // month from name
                                                          "4\t\tEmpty\n" +      // empty field 2: equinox
                                                          "6\n" +               // no field 2 or 3
                                                          "0\t5\tLow\n" +       // month clamped
                                                          "15\t5\tHigh\n" +     // month clamped
                                                          "3\t7\tOne\n" +       // one byte: no weekday
                                                          "8\t9\tA\tB\tC\n" +   // extra fields ignored
                                                          "x9\t4\tNoDigits\n" + // atoi gives 0
                                                          "5\t99999999999\tBig\n" + "10\t1\t" + longName + "\n" +
                                                          "11\t3\tLast"); // no line end
    CHolidayCalendar calendar(path.c_str());
    calendar.Load();

    struct Expect
    {
        int kind, month, day, weekday;
        std::string name;
    };
    // The rules stand in file order. Month 0 and the text x9 both end as January, and 15 as
    // December. The day is not limited in that way: a number too large for an int stops at
    // 2147483647 and the rule stays fixed.
    const Expect expect[] = {
        {CHoliday::kindFixed, 1, 1, -1, "New"},
        {CHoliday::kindFixed, 2, 11, -1, "Found"},
        {CHoliday::kindWeekday, 1, 2, 1, kSeijin},
        {CHoliday::kindAuto, 3, 0, -1, kShunbun},
        {CHoliday::kindAuto, 9, 0, -1, "Empty"},
        {CHoliday::kindAuto, 9, 0, -1, ""},
        {CHoliday::kindFixed, 1, 5, -1, "Low"},
        {CHoliday::kindFixed, 12, 5, -1, "High"},
        {CHoliday::kindFixed, 3, 7, -1, "One"},
        {CHoliday::kindFixed, 8, 9, -1, "A"},
        {CHoliday::kindFixed, 1, 4, -1, "NoDigits"},
        {CHoliday::kindFixed, 5, 2147483647, -1, "Big"},
        {CHoliday::kindFixed, 10, 1, -1, std::string(1024 - 5, 'L')},
        {CHoliday::kindFixed, 11, 3, -1, "Last"},
    };
    // Must stop the test on a mismatch, because the loop uses the calendar's count to index the
    // table.
    ASSERT_EQ(calendar.GetCount(), static_cast<int>(std::size(expect)));
    for (int i = 0; i < calendar.GetCount(); ++i)
    {
        SCOPED_TRACE(i);
        const CHoliday* p = calendar.GetAt(i);
        EXPECT_EQ(p->m_Kind, expect[i].kind);
        EXPECT_EQ(p->m_Month, expect[i].month);
        EXPECT_EQ(p->m_Day, expect[i].day);
        EXPECT_EQ(p->m_Weekday, expect[i].weekday);
        EXPECT_EQ(p->m_Name.Str(), expect[i].name);
    }
}

// Load adds to the rules already there instead of replacing them, so loading twice without
// RemoveAll would double them. A missing file and an unset path both leave the calendar as it was,
// without an exception.
TEST_F(HolidayTest, LoadAppendsAndAMissingFileChangesNothing)
{
    CHolidayCalendar calendar(TempPath("missing.dat").c_str());
    calendar.Add(new CHoliday("kept", 1, 1, -1));
    calendar.Load();
    ASSERT_EQ(calendar.GetCount(), 1);

    calendar.SetFileName(WriteFile("one.dat", "2\t3\tadded\r\n").c_str());
    calendar.Load();
    ASSERT_EQ(calendar.GetCount(), 2);
    EXPECT_STREQ(calendar.GetAt(0)->m_Name, "kept");
    EXPECT_STREQ(calendar.GetAt(1)->m_Name, "added");

    CHolidayCalendar noPath;
    noPath.Load();
    EXPECT_EQ(noPath.GetCount(), 0);
}

// Lines beyond the limit are ignored without an error, and the rules read up to then are kept.
TEST_F(HolidayTest, LoadStopsAtTheChartLimit)
{
    std::string lines;
    for (int i = 0; i < CHolidayCalendar::kMaxHolidays + 10; ++i)
        lines += "1\t1\tx\n";
    CHolidayCalendar calendar(WriteFile("many.dat", lines).c_str());
    calendar.Load();
    EXPECT_EQ(calendar.GetCount(), CHolidayCalendar::kMaxHolidays);
}

// Text is written as month, day field and name, separated by tabs and ended by CR LF. Tabs and
// line breaks inside a name become spaces, as they would otherwise be read as new fields or lines.
// The odd last name checks that a lone first byte of a double-byte character does not swallow the
// CR after it.
TEST_F(HolidayTest, SaveThenLoadKeepsTheRulesInOrder)
{
    const std::string path = TempPath("saved.dat");
    CHolidayCalendar calendar(path.c_str());
    calendar.Add(new CHoliday("Z", 12, 24, -1));
    calendar.Add(new CHoliday(kShubun, 0, 0, -1));
    calendar.Add(new CHoliday(kSeijin, 1, 2, 1));
    calendar.Add(new CHoliday(kShunbun, 0, 0, -1));
    calendar.Add(new CHoliday("A\tB\nC", 1, 1, -1));  // would split its line
    calendar.Add(new CHoliday("Half\x82", 2, 3, -1)); // a stray lead byte before the line end
    calendar.Save();

    EXPECT_EQ(ReadFile(path), std::string("12\t24\tZ\r\n") + "9\t" + kJido + "\t" + kShubun + "\r\n" + "1\t2" +
                                  kMonday + "\t" + kSeijin + "\r\n" + "3\t" + kJido + "\t" + kShunbun + "\r\n" +
                                  "1\t1\tA B C\r\n" + "2\t3\tHalf\x82\r\n");

    CHolidayCalendar read(path.c_str());
    read.Load();
    ASSERT_EQ(read.GetCount(), calendar.GetCount());
    for (int i = 0; i < read.GetCount(); ++i)
    {
        SCOPED_TRACE(i);
        const CHoliday* a = calendar.GetAt(i);
        const CHoliday* b = read.GetAt(i);
        // Names are compared one by one below, since the one with a tab and a line break comes
        // back with spaces and is not equal to its source.
        EXPECT_EQ(b->m_Kind, a->m_Kind);
        EXPECT_EQ(b->m_Month, a->m_Month);
        EXPECT_EQ(b->m_Day, a->m_Day);
        EXPECT_EQ(b->m_Date, a->m_Date);
    }
    EXPECT_EQ(read.GetAt(0)->m_Name, CString("Z"));
    EXPECT_EQ(read.GetAt(3)->m_Name, CString(kShunbun));
    EXPECT_EQ(read.GetAt(5)->m_Name.Str(), "Half\x82");
}

TEST_F(HolidayTest, SaveToAnUnwritablePlaceThrows)
{
    // TempPath creates no folder of that name, so the file cannot be opened for writing.
    CHolidayCalendar calendar((TempPath("no-such-folder") + "/Holiday.dat").c_str());
    calendar.Add(new CHoliday("x", 1, 1, -1));
    bool bThrown = false;
    try
    {
        calendar.Save();
    }
    catch (CFileException* e)
    {
        bThrown = true;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
}

// A copy has rules of its own, equal in content but at other addresses, and does not take over the
// file name.
TEST_F(HolidayTest, CopyHasTheRulesAndNoPath)
{
    CHolidayCalendar calendar("/some/Holiday.dat");
    calendar.Add(new CHoliday("a", 1, 1, -1));
    calendar.Add(new CHoliday("b", 1, 2, 1));
    calendar.Add(new CHoliday(kShunbun, 0, 0, -1));

    const CHolidayCalendar copy(calendar);
    EXPECT_TRUE(copy.GetFileName().IsEmpty());
    ASSERT_EQ(copy.GetCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NE(copy.GetAt(i), calendar.GetAt(i));
        EXPECT_EQ(copy.GetAt(i)->m_Name, calendar.GetAt(i)->m_Name);
        EXPECT_EQ(copy.GetAt(i)->m_Kind, calendar.GetAt(i)->m_Kind);
        EXPECT_EQ(copy.GetAt(i)->m_Date, calendar.GetAt(i)->m_Date);
    }
    // Emptying the source must leave the copy's rules readable. Shared pointers to the same rules
    // would show up here.
    calendar.RemoveAll();
    EXPECT_EQ(calendar.GetCount(), 0);
    EXPECT_STREQ(copy.GetAt(2)->m_Name, kShunbun);
}

// The limit counts bytes, not characters, and works out at 259. With 257 bytes in front, a
// double-byte character just fits. With 258 it would need byte 260, so it is dropped whole and the
// path ends one byte below the limit.
TEST_F(HolidayTest, PathIsCutWithoutSplittingACharacter)
{
    CHolidayCalendar calendar(std::string(300, 'p').c_str());
    EXPECT_EQ(calendar.GetFileName().GetLength(), CHolidayCalendar::kMaxPath);

    // 258 bytes and a double-byte character: the character does not fit.
    calendar.SetFileName((std::string(258, 'p') + kMonday).c_str());
    EXPECT_EQ(calendar.GetFileName().Str(), std::string(258, 'p'));
    calendar.SetFileName((std::string(257, 'p') + kMonday).c_str());
    EXPECT_EQ(calendar.GetFileName().Str(), std::string(257, 'p') + kMonday);

    // A null path counts as no path.
    EXPECT_TRUE(CHolidayCalendar(nullptr).GetFileName().IsEmpty());
}

// The shipped calendar, read where the build puts it beside the program.
TEST_F(HolidayTest, ShippedCalendarGivesThisYearsHolidays)
{
    CHolidayCalendar calendar(TIVANE_BINARY_DIR "/bin/Holiday.dat");
    calendar.Load();
    // Sixteen rules but fifteen dates below, because the rule for 3 May and the one for 4 May meet
    // on the same day and the set holds it once.
    ASSERT_EQ(calendar.GetCount(), 16);

    // Japan's national holidays of 2026; 3 May is a Sunday, so its rule
    // gives 4 May, itself a holiday.
    const std::set<std::pair<int, int>> expected = {
        {1, 1},  {1, 12}, {2, 11}, {2, 23}, {3, 20},  {4, 29}, {5, 4},   {5, 5},
        {7, 20}, {8, 11}, {9, 21}, {9, 23}, {10, 12}, {11, 3}, {11, 23},
    };
    std::set<std::pair<int, int>> found;
    // Asks about each day of the year rather than only the expected ones, so an extra holiday
    // fails the comparison just as a missing one does.
    for (COleDateTime d(2026, 1, 1, 0, 0, 0); d.GetYear() == 2026; d += COleDateTimeSpan(1, 0, 0, 0))
    {
        if (calendar.IsHoliday(d))
            found.insert({d.GetMonth(), d.GetDay()});
    }
    EXPECT_EQ(found, expected);

    // The file itself: code page 932 with CR LF line ends.
    const std::string text = ReadFile(TIVANE_BINARY_DIR "/bin/Holiday.dat");
    // The searches include the tabs and the line end, so they check the layout of a whole line as
    // well as the encoding of its words.
    EXPECT_NE(text.find(std::string("3\t") + kJido + "\t" + kShunbun + "\r\n"), std::string::npos);
    EXPECT_NE(text.find(std::string("1\t2") + kMonday + "\t" + kSeijin + "\r\n"), std::string::npos);
    // Looks at the byte before each LF, so a single line saved with LF alone is reported with its
    // position.
    for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
        EXPECT_EQ(text[i - 1], '\r') << "line end at " << i;
}

} // namespace

} // namespace holiday_test
