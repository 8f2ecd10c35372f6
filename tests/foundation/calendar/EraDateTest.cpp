/*
 * Checks how dates become Japanese era text, weekday names and locale-style dates. Most tests walk
 * a table of inputs and expected strings, and the last one compares FormatDate over random input
 * with a plain step-by-step translation written here as the oracle. A locale's short date format
 * is first turned into a pattern of tokens, and FormatDate then turns that pattern into text.
 * Tests that change Qt's default locale share that global state with the code under test, so they
 * save it first and put it back at the end.
 */
#include "foundation/calendar/EraDate.h"

#include "framework/os/Locale.h"
#include "tests/support/Japanese.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace era_date_test
{

// The rows pair the first day of an era with the day before it: 8 January 1989 gives 平成01 and 7
// January still 昭和64. Before 1868 no era applies, so the text is a question mark form followed by
// the full western year. FormatEraYear must agree with the era tokens of FormatDate, style 0 with
// w and style 1 with W.
TEST(FormatDate, ChangesEraOnItsExactFirstDay)
{
    const struct
    {
        int year, month, day;
        const char* kanji;
        const char* letter;
    } cases[] = {
        {2026, 12, 14, "令和08", "R08"},   {2019, 5, 1, "令和01", "R01"},   {2019, 4, 30, "平成31", "H31"},
        {1989, 12, 31, "平成01", "H01"},   {1989, 1, 8, "平成01", "H01"},   {1989, 1, 7, "昭和64", "S64"},
        {1926, 12, 25, "昭和01", "S01"},   {1926, 12, 24, "大正15", "T15"}, {1912, 7, 30, "大正01", "T01"},
        {1912, 7, 29, "明治45", "M45"},    {1868, 1, 1, "明治01", "M01"},   {1867, 12, 31, "？？1867", "?1867"},
        {1850, 6, 1, "？？1850", "?1850"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        // Noon gives the date value a fraction that must not move it across a boundary. In the OLE
        // date format, days before 30 December 1899 are negative while the fraction still counts
        // forward, so noon on 1 January 1868 is numerically below midnight of that same day, yet
        // has to be 明治01.
        const COleDateTime date(c.year, c.month, c.day, 12, 0, 0);
        EXPECT_EQ(U(FormatDate(date, "wyy")), c.kanji);
        EXPECT_EQ(U(FormatDate(date, "Wyy")), c.letter);
        EXPECT_EQ(U(FormatEraYear(date, 0)), c.kanji);
        EXPECT_EQ(U(FormatEraYear(date, 1)), c.letter);
    }
}

// Longer tokens win over shorter ones, and what is no token passes through. There is none for
// minutes, so the pattern uses the raw code %M. The twelve-hour clock runs from 00 to 11: 12:00 is
// 午後00 and 00:30 is AM 00. A finished text holding 0// has it rewritten as 00/.
TEST(FormatDate, ReplacesItsTokens)
{
    const struct
    {
        const char* pattern;
        int year, month, day, hour, minute;
        const char* expected;
    } cases[] = {
        {"Wyy/mm/dd", 1995, 3, 4, 0, 0, "H07/03/04"},
        {"wyy年mm月dd日", 1995, 3, 4, 0, 0, "平成07年03月04日"},
        {"wyy.mm.dd", 2026, 12, 14, 0, 0, "令和08.12.14"},
        {"yyyy/mm/dd", 1995, 3, 4, 0, 0, "1995/03/04"},
        {"yyyy年mm月dd日", 1995, 3, 4, 0, 0, "1995年03月04日"},
        {"yy.mm.dd", 2009, 5, 21, 0, 0, "09.05.21"},
        {"yyy", 2009, 5, 21, 0, 0, "09"},
        {"dd-mmm-yy", 1995, 3, 4, 0, 0, "04-Mar-95"},
        {"dd-MMM-yy", 1995, 3, 4, 0, 0, "04-March-95"},
        {"PPii", 2009, 5, 21, 13, 5, "午後01"},
        {"PPii", 2009, 5, 21, 12, 0, "午後00"},
        {"PPii", 2009, 5, 21, 11, 59, "午前11"},
        {"pp ii", 2009, 5, 21, 0, 30, "AM 00"},
        {"dd日 PPii時", 2009, 5, 21, 23, 0, "21日 午後11時"},
        {"mm月dd日 hh時", 2009, 5, 21, 9, 0, "05月21日 09時"},
        {"hh:%M", 2009, 5, 21, 13, 5, "13:05"},
        // The era tokens count only at the start of the pattern.
        {"yy wyy", 2009, 5, 21, 0, 0, "09 w09"},
        {"0//", 2009, 5, 21, 0, 0, "00/"},
    };
    for (const auto& c : cases)
    {
        const COleDateTime date(c.year, c.month, c.day, c.hour, c.minute, 0);
        EXPECT_EQ(U(FormatDate(date, J(c.pattern))), c.expected) << c.pattern;
    }
}

// 21 May 2009 is a Thursday. The weekday follows the date after one space, and WEEKDAY_NONE adds
// neither the space nor a name.
TEST(FormatDate, AppendsTheWeekdayInItsStyle)
{
    const COleDateTime thursday(2009, 5, 21, 0, 0, 0);
    EXPECT_EQ(U(FormatDate(thursday, "yyyy/mm/dd", WEEKDAY_KANJI_PAREN)), "2009/05/21 (木)");
    EXPECT_EQ(U(FormatDate(thursday, "yyyy/mm/dd", WEEKDAY_ENGLISH)), "2009/05/21 Thu");
    EXPECT_EQ(U(FormatDate(thursday, "yyyy/mm/dd", WEEKDAY_ENGLISH_UPPER)), "2009/05/21 THU");
    EXPECT_EQ(U(FormatDate(thursday, "yyyy/mm/dd", WEEKDAY_NONE)), "2009/05/21");
}

TEST(FormatDate, DefaultsToTheLocalesShortDateWithTwoDigitYears)
{
    // A default-constructed QLocale holds the current default, which the last line restores. The
    // checks between are EXPECTs, so a failed one does not skip the restore.
    const QLocale saved;
    const COleDateTime date(2009, 5, 21, 14, 3, 0);
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // A null pattern and an empty one both mean the default: the locale's short date, then the
    // time in 24 hours. Japan's yyyy/MM/dd therefore starts with 09, not 2009.
    EXPECT_EQ(U(FormatDate(date, nullptr)), "09/05/21 14:03:00");
    EXPECT_EQ(U(FormatDate(date, "")), "09/05/21 14:03:00");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(U(FormatDate(date, nullptr)), "05/21/09 14:03:00");
    QLocale::setDefault(saved);
}

TEST(FormatDate, DefaultsToTheShortDateOfEveryLocale)
{
    // Qt's own locale data: the same on every machine, installed locales or
    // not. Days and months become two digits, years two digits, quoted text
    // stays, direction marks (no code in code page 932) go.
    const struct
    {
        const char* locale;
        const char* expected;
    } cases[] = {
        {"C", "21 May 09 14:03:00"},       // d MMM yyyy
        {"en_US", "05/21/09 14:03:00"},    // M/d/yy
        {"en_GB", "21/05/09 14:03:00"},    // dd/MM/yyyy
        {"de_DE", "21.05.09 14:03:00"},    // dd.MM.yy
        {"fr_FR", "21/05/09 14:03:00"},    // dd/MM/yyyy
        {"ja_JP", "09/05/21 14:03:00"},    // yyyy/MM/dd
        {"zh_CN", "09/05/21 14:03:00"},    // yyyy/M/d
        {"ko_KR", "09. 05. 21. 14:03:00"}, // yy. M. d.
        {"sv_SE", "09-05-21 14:03:00"},    // yyyy-MM-dd
        {"bg_BG", "21.05.09 г. 14:03:00"}, // d.MM.yy 'г'.
        {"ar_EG", "21/05/09 14:03:00"},    // d<RLM>/M<RLM>/yyyy
    };
    const COleDateTime date(2009, 5, 21, 14, 3, 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.locale);
        // The locale is passed by name, so this test leaves Qt's default locale alone.
        EXPECT_EQ(U(FormatDate(date, GetDefaultDatePattern(c.locale))), c.expected);
    }
}

// The translation goes from Qt's letters to the tokens of FormatDate, where case means something
// else: M and MM become mm, MMM becomes mmm, and MMMM becomes MMM. A single d is widened to dd,
// ddd and dddd become %a and %A, and a four-digit year shrinks to yy. A doubled quote stands for
// one quote. A percent sign is doubled because the pattern later passes through a formatter that
// reads % as the start of a code.
TEST(FormatDate, TakesEveryDateLetterOfALocalePattern)
{
    const struct
    {
        const char* format;
        const char* pattern;
    } cases[] = {
        {"dddd, d MMMM yyyy", "%A, dd MMM yy"},
        {"ddd d MMM yy", "%a dd mmm yy"},
        {"d 'de' MMMM 'de' yyyy", "dd de MMM de yy"},
        {"yyyy'年'M'月'd'日'", "yy年mm月dd日"},
        {"d''M", "dd'mm"},
        {"100% d", "100%% dd"},
        {"d 'open", "dd open"}, // an unclosed quote runs to the end
        {"ddddd", "%Add"},      // read four letters at a time
        {"", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(U(DatePatternFromLocaleFormat(J(c.format))), c.pattern);
    }
    EXPECT_TRUE(DatePatternFromLocaleFormat(nullptr).IsEmpty());

    const COleDateTime wednesday(2009, 3, 4, 0, 0, 0);
    // The translated patterns must also survive the second step. Here MMM comes out as the full
    // month name, the quoted "de" stays as it is, and the doubled percent sign shrinks back to
    // one.
    EXPECT_EQ(U(FormatDate(wednesday, DatePatternFromLocaleFormat("dddd, d MMMM yyyy"))), "Wednesday, 04 March 09");
    EXPECT_EQ(U(FormatDate(wednesday, DatePatternFromLocaleFormat("ddd d MMM yy"))), "Wed 04 Mar 09");
    EXPECT_EQ(U(FormatDate(wednesday, DatePatternFromLocaleFormat("d 'de' MMMM 'de' yyyy"))), "04 de March de 09");
    EXPECT_EQ(U(FormatDate(wednesday, DatePatternFromLocaleFormat("100% d"))), "100% 04");
}

// A year without a day is judged by its 1 January. So 2019 is 平成31 although 令和 begins that May,
// and 1989 is 昭和64 although 平成 begins a week later. Outside the eras the year is padded to at
// least two digits but not shortened: 5 gives 05 and 1850 stays whole.
TEST(FormatEraYear, CountsABareYearInTheEraOfItsFirstDay)
{
    const struct
    {
        int year;
        const char* kanji;
        const char* letter;
    } cases[] = {
        {2019, "平成31", "H31"}, {2020, "令和02", "R02"}, {1989, "昭和64", "S64"},     {1990, "平成02", "H02"},
        {1926, "大正15", "T15"}, {1868, "明治01", "M01"}, {1850, "？？1850", "?1850"}, {5, "？？05", "?05"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(U(FormatEraYear(c.year, 0)), c.kanji) << c.year;
        EXPECT_EQ(U(FormatEraYear(c.year, 1)), c.letter) << c.year;
    }
}

TEST(Weekdays, NameEachDayInEveryStyle)
{
    const char* kanji[7] = {"日", "月", "火", "水", "木", "金", "土"};
    const char* paren[7] = {"(日)", "(月)", "(火)", "(水)", "(木)", "(金)", "(土)"};
    const char* english[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const char* upper[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    // Index 0 is Sunday, so adding i days keeps the date in step with the name tables: i = 4 gives
    // 21 May, a Thursday.
    const COleDateTime sunday(2009, 5, 17, 0, 0, 0);
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(english[i]);
        const COleDateTime date = sunday + COleDateTimeSpan(i, 0, 0, 0);
        EXPECT_EQ(U(GetWeekdayKanji(i)), kanji[i]);
        EXPECT_EQ(U(FormatWeekday(date, 0)), paren[i]);
        EXPECT_EQ(U(FormatWeekday(date, 1)), english[i]);
        EXPECT_EQ(U(FormatWeekday(date, 2)), upper[i]);
    }
    // Indexes just outside 0 to 6, an unknown style and an invalid date give empty text rather
    // than an error.
    EXPECT_TRUE(GetWeekdayKanji(-1).IsEmpty());
    EXPECT_TRUE(GetWeekdayKanji(7).IsEmpty());
    EXPECT_TRUE(FormatWeekday(sunday, 3).IsEmpty());
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_TRUE(FormatWeekday(invalid, 0).IsEmpty());
}

namespace
{

// FormatDate as it was before patterns were translated once: the oracle.
CString FormerFormatDate(const COleDateTime& date, const char* pszPattern, int nWeekdayStyle)
{
    CString pattern = (pszPattern && *pszPattern)
                          ? CString(pszPattern)
                          : DatePatternFromLocaleFormat(GetLocaleShortDateFormat(nullptr)) + CString(" %H:%M:%S");
    const char first = pattern.IsEmpty() ? '\0' : pattern[0];
    // The first character decides whether era tokens count at all, but Replace then changes each
    // match of that same case. WyyMMWyy gets the era twice, while "yy wyy" keeps its w. This runs
    // before the plain year tokens, which would otherwise consume the yy.
    if (first == 'w' || first == 'W')
    {
        const CString token = CString(first) + "yy";
        pattern.Replace(token, FormatEraYear(date, first == 'W'));
    }
    // A negative hour, as from an invalid date, counts as 00. Otherwise 23 gives 11 and 12 gives
    // 00.
    const int hour = date.GetHour();
    CString hour12;
    hour12.Format("%02d", hour < 0 ? 0 : hour % 12);
    // The order matters, longest first: with yy replaced first, yyyy would become %y%y. For the
    // same reason mmm goes before mm, so mmmmm ends as %b%m.
    pattern.Replace("yyyy", "%Y");
    pattern.Replace("yyy", "%y");
    pattern.Replace("yy", "%y");
    pattern.Replace("mmm", "%b");
    pattern.Replace("MMM", "%B");
    pattern.Replace("mm", "%m");
    pattern.Replace("dd", "%d");
    pattern.Replace("pp", "%p");
    // Noon belongs to the second word, since 12 is not below 12.
    pattern.Replace("PP", hour < 12 ? "\x8C\xDF\x91\x4F" : "\x8C\xDF\x8C\xE3");
    pattern.Replace("hh", "%H");
    pattern.Replace("ii", hour12);
    CString text = date.Format(pattern);
    // An unknown style such as 3 has an empty name, but the space before it is still added.
    if (nWeekdayStyle >= 0)
    {
        CString withWeekday;
        withWeekday.Format("%s %s", text.GetString(), FormatWeekday(date, nWeekdayStyle).GetString());
        text = withWeekday;
    }
    // This works on the finished text, so digits from the date can take part: 0//dd// on the 20th
    // first gives 0//20// and then 00/200/.
    text.Replace("0//", "00/");
    return text;
}

} // namespace

TEST(FormatDate, WritesWhatTheFormerTranslationWrote)
{
    // The program's cell-date patterns for day and hour charts, the default,
    // and patterns where an era text or an hour word meets the letters
    // around it, over random dates, hours, eras and locales.
    std::vector<CString> patterns = {
        CString(),          J("yy/mm/dd"),      J("yy.mm.dd"),       J("yy年mm月dd日"),
        J("yyyy/mm/dd"),    J("yyyy.mm.dd"),    J("yyyy年mm月dd日"), J("wyy/mm/dd"),
        J("wyy.mm.dd"),     J("wyy年mm月dd日"), J("Wyy/mm/dd"),      J("Wyy.mm.dd"),
        J("Wyy年mm月dd日"), J("dd-mmm-yy"),     J("dd-MMM-yy"),      J("hh"),
        J("hh時"),          J("dd hh"),         J("dd日 hh時"),      J("mm/dd hh"),
        J("mm月dd日 hh時"), J("pp ii"),         J("PPii"),           J("dd pp ii"),
        J("dd日 PPii時"),   J("WyyMMWyy"),      J("wyyyywyy"),       J("MMWyyMM"),
        J("PPPii hhii"),    J("yyyyy mmmmm"),   J("0//dd//"),        J("%Y %%"),
    };
    const char* const locales[] = {"ja_JP", "en_US", "de_DE"};
    const QLocale saved;
    std::mt19937 rng(4503);
    for (int round = 0; round < 3000; ++round)
    {
        // The locale changes at rounds 0, 1000 and 2000. The round count and the locale list
        // belong together, as round 3000 would index past the third entry.
        if (round % 1000 == 0)
            QLocale::setDefault(QLocale(QString::fromLatin1(locales[round / 1000])));
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        // Days stop at 28 so that the date exists in any month. C++ does not fix the order in
        // which these arguments are evaluated, so the same seed can give other dates with another
        // compiler.
        const COleDateTime date(pick(1850, 2100), pick(1, 12), pick(1, 28), pick(0, 23), pick(0, 59), pick(0, 59));
        const CString& pattern = patterns[static_cast<size_t>(pick(0, static_cast<int>(patterns.size()) - 1))];
        // The range goes from no weekday at all, -1, through the three styles to 3, which names
        // none.
        const int weekday = pick(-1, 3);
        // The empty entry is passed as null to select the default pattern, which both sides build
        // from the current locale.
        const char* p = pattern.IsEmpty() ? nullptr : pattern.GetString();
        ASSERT_EQ(FormatDate(date, p, weekday), FormerFormatDate(date, p, weekday))
            << U(pattern) << " " << date.GetYear() << "-" << date.GetMonth() << "-" << date.GetDay() << " "
            << date.GetHour();
    }
    QLocale::setDefault(saved);
}

} // namespace era_date_test
