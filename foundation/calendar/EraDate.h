// Dates as display text: the program's own date patterns with Japanese era
// years, Japanese morning and afternoon words and a 12-hour hour, and
// weekday names. Eras change on their exact first day (令和 from 2019-05-01,
// 平成 from 1989-01-08, 昭和 from 1926-12-25, 大正 from 1912-07-30, 明治 from
// 1868); a date before 1868 is shown as "？？" (or "?") and its calendar year.
#pragma once

#include "framework/core/DateTime.h"
#include "framework/core/String.h"

// Weekday styles of FormatDate and FormatWeekday.
enum
{
    WEEKDAY_NONE = -1,
    WEEKDAY_KANJI_PAREN = 0,   // (日)
    WEEKDAY_ENGLISH = 1,       // Sun
    WEEKDAY_ENGLISH_UPPER = 2, // SUN
};

// The date written with the pattern (null or empty: GetDefaultDatePattern).
// Tokens, replaced in this order:
// "wyy"/"Wyy" at the start of the pattern (era name or era letter and
// two-digit era year), "yyyy", "yyy", "yy", "mmm", "MMM", "mm", "dd", "pp"
// (the platform's AM/PM), "PP" (午前/午後), "hh" (24-hour), "ii" (hour mod 12).
// Strftime codes the caller writes pass through. With a weekday style of 0 or
// more the weekday name follows after a blank.
CString FormatDate(const COleDateTime& date, const char* pszPattern = nullptr, int nWeekdayStyle = WEEKDAY_NONE);

// A date pattern in Qt's letters in the tokens above: d and dd become "dd",
// M and MM "mm", MMM "mmm", MMMM "MMM", ddd and dddd the weekday names
// "%a" and "%A", yy and yyyy "yy" (two digits). Quoted text is copied (''
// is a quote), "%" doubled for the strftime step. Letters of quoted text
// are not kept apart from the tokens beside them.
CString DatePatternFromLocaleFormat(const char* pszFormat);
// The pattern FormatDate uses when given none: the short date of the user's
// locale (of the named one, such as "de_DE", when given) in the tokens above,
// then " %H:%M:%S".
CString GetDefaultDatePattern(const char* pszLocale = nullptr);

// "%s%02d" of the era name (kanji, or its Latin letter when bLetter) and the
// era year of the date.
CString FormatEraYear(const COleDateTime& date, int bLetter);
// The same for a calendar year alone, which counts in the era in force on
// its first day (1989 is 昭和64, 2019 is 平成31).
CString FormatEraYear(int nYear, int bLetter);

// The one-kanji weekday name, index 0 Sunday to 6 Saturday; empty otherwise.
CString GetWeekdayKanji(int nWeekday);

// The weekday name of the date in a weekday style (0 to 2); empty for another
// style or an invalid date.
CString FormatWeekday(const COleDateTime& date, int nStyle);
