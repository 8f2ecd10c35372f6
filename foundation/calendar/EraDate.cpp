#include "foundation/calendar/EraDate.h"

#include "framework/os/Locale.h"

#include <string>
#include <unordered_map>

namespace
{

struct Era
{
    const char* name;
    const char* letter;
    int year; // first day
    int month;
    int day;
};

// In order of their first days; the last era has no end.
constexpr Era kEras[] = {
    {"\x96\xBE\x8E\xA1", "M", 1868, 1, 1},   // 明治
    {"\x91\xE5\x90\xB3", "T", 1912, 7, 30},  // 大正
    {"\x8F\xBA\x98\x61", "S", 1926, 12, 25}, // 昭和
    {"\x95\xBD\x90\xAC", "H", 1989, 1, 8},   // 平成
    {"\x97\xDF\x98\x61", "R", 2019, 5, 1},   // 令和
};
// Before the first era the calendar year itself is shown.
constexpr Era kNoEra = {"\x81\x48\x81\x48", "?", 1, 1, 1}; // ？？

constexpr const char kMorningText[] = "\x8C\xDF\x91\x4F";   // 午前
constexpr const char kAfternoonText[] = "\x8C\xDF\x8C\xE3"; // 午後

constexpr const char* kWeekdayKanji[7] = {
    "\x93\xFA", "\x8C\x8E", "\x89\xCE", "\x90\x85", "\x96\xD8", "\x8B\xE0", "\x93\x79", // 日月火水木金土
};
constexpr const char* kEraWeekdayNames[3][7] = {
    {"(\x93\xFA)", "(\x8C\x8E)", "(\x89\xCE)", "(\x90\x85)", "(\x96\xD8)", "(\x8B\xE0)", "(\x93\x79)"},
    {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
    {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"},
};

const Era& FindEra(int nYear, int nMonth, int nDay)
{
    const long key = (static_cast<long>(nYear) * 100 + nMonth) * 100 + nDay;
    const Era* found = &kNoEra;
    for (const Era& era : kEras)
    {
        if ((static_cast<long>(era.year) * 100 + era.month) * 100 + era.day <= key)
            found = &era;
    }
    return *found;
}

CString EraYearText(const Era& era, int nYear, int bLetter)
{
    CString text;
    text.Format("%s%02d", bLetter ? era.letter : era.name, nYear - era.year + 1);
    return text;
}

// Length of the run of ch starting at i, at most four letters (longer runs
// are read four letters at a time).
int RunLength(const CString& s, int i, char ch)
{
    int n = 0;
    while (n < 4 && i + n < s.GetLength() && s[i + n] == ch)
        ++n;
    return n;
}

} // namespace

CString DatePatternFromLocaleFormat(const char* pszFormat)
{
    CString out;
    if (pszFormat == nullptr)
        return out;
    const CString format(pszFormat);
    const int n = format.GetLength();
    bool quoted = false;
    for (int i = 0; i < n;)
    {
        const char ch = format[i];
        if (ch == '\'')
        {
            if (i + 1 < n && format[i + 1] == '\'')
            {
                out += '\'';
                i += 2;
            }
            else
            {
                quoted = !quoted;
                ++i;
            }
            continue;
        }
        if (IsLeadByte932(static_cast<BYTE>(ch)) && i + 1 < n)
        {
            out += ch;
            out += format[i + 1];
            i += 2;
            continue;
        }
        if (ch == '%')
        {
            out += "%%";
            ++i;
            continue;
        }
        const int run = quoted ? 0 : RunLength(format, i, ch);
        if (run > 0 && (ch == 'd' || ch == 'M'))
        {
            static constexpr const char* kDay[] = {"dd", "dd", "%a", "%A"};
            static constexpr const char* kMonth[] = {"mm", "mm", "mmm", "MMM"};
            out += (ch == 'd' ? kDay : kMonth)[run - 1];
            i += run;
        }
        else if (ch == 'y' && run >= 2)
        {
            out += "yy";
            i += run == 4 ? 4 : 2;
        }
        else
        {
            out += ch;
            ++i;
        }
    }
    return out;
}

CString GetDefaultDatePattern(const char* pszLocale)
{
    // The locale is asked every time (it can change); its format is
    // translated again only when it changes.
    thread_local CString lastFormat;
    thread_local CString lastPattern;
    thread_local bool bTranslated = false;
    const CString format = GetLocaleShortDateFormat(pszLocale);
    if (!bTranslated || format != lastFormat)
    {
        lastPattern = DatePatternFromLocaleFormat(format);
        lastPattern += " %H:%M:%S";
        lastFormat = format;
        bTranslated = true;
    }
    return lastPattern;
}

namespace
{

// The strftime pattern of a date pattern, given what the date adds to it:
// the era text (for a pattern starting with "w" or "W"), the morning or
// afternoon word and the 12-hour hour.
CString StrftimePattern(CString pattern, const CString& eraText, bool bMorning, const CString& hour12)
{
    const char first = pattern.IsEmpty() ? '\0' : pattern[0];
    if (first == 'w' || first == 'W')
        pattern.Replace(CString(first) + "yy", eraText);
    pattern.Replace("yyyy", "%Y");
    pattern.Replace("yyy", "%y");
    pattern.Replace("yy", "%y");
    pattern.Replace("mmm", "%b");
    pattern.Replace("MMM", "%B");
    pattern.Replace("mm", "%m");
    pattern.Replace("dd", "%d");
    pattern.Replace("pp", "%p");
    pattern.Replace("PP", bMorning ? kMorningText : kAfternoonText);
    pattern.Replace("hh", "%H");
    pattern.Replace("ii", hour12);
    return pattern;
}

} // namespace

CString FormatDate(const COleDateTime& date, const char* pszPattern, int nWeekdayStyle)
{
    const CString pattern = (pszPattern && *pszPattern) ? CString(pszPattern) : GetDefaultDatePattern();
    const char first = pattern.IsEmpty() ? '\0' : pattern[0];
    const CString eraText = first == 'w' || first == 'W' ? FormatEraYear(date, first == 'W') : CString();
    const int hour = date.GetHour();
    const bool bMorning = hour < 12;
    const int hour12 = hour < 0 ? 0 : hour % 12;

    // Dates written with one pattern share its translation: kept per
    // thread, keyed by everything the translation reads.
    thread_local std::unordered_map<std::string, CString> translated;
    std::string key = pattern.Str();
    key += '\0';
    key += eraText.Str();
    key += '\0';
    key += bMorning ? 'm' : 'a';
    key += static_cast<char>('A' + hour12);
    auto it = translated.find(key);
    if (it == translated.end())
    {
        constexpr size_t kKept = 64; // patterns come from documents too
        if (translated.size() >= kKept)
            translated.clear();
        CString hourText;
        hourText.Format("%02d", hour12);
        it = translated.emplace(std::move(key), StrftimePattern(pattern, eraText, bMorning, hourText)).first;
    }

    CString text = date.Format(it->second);
    if (nWeekdayStyle >= 0)
    {
        CString withWeekday;
        withWeekday.Format("%s %s", text.GetString(), FormatWeekday(date, nWeekdayStyle).GetString());
        text = withWeekday;
    }
    text.Replace("0//", "00/");
    return text;
}

CString FormatEraYear(const COleDateTime& date, int bLetter)
{
    const int year = date.GetYear();
    return EraYearText(FindEra(year, date.GetMonth(), date.GetDay()), year, bLetter);
}

CString FormatEraYear(int nYear, int bLetter)
{
    return EraYearText(FindEra(nYear, 1, 1), nYear, bLetter);
}

CString GetWeekdayKanji(int nWeekday)
{
    if (nWeekday < 0 || nWeekday > 6)
        return CString();
    return CString(kWeekdayKanji[nWeekday]);
}

CString FormatWeekday(const COleDateTime& date, int nStyle)
{
    const int weekday = date.GetDayOfWeek();
    if (nStyle < 0 || nStyle > 2 || weekday < 1 || weekday > 7)
        return CString();
    return CString(kEraWeekdayNames[nStyle][weekday - 1]);
}
