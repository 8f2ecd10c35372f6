/*
 * Converts between calendar fields and two kinds of stored time, a double day count in
 * COleDateTime and a time_t in CTime, and formats both as text. Day 0 of the double is 1899-12-30,
 * and the fraction's size is the time of day, even on negative days. Reading such a date goes from
 * the status check through BreakDown to a DateParts, while arithmetic and ordering first turn the
 * value into a plain linear count. CTime gets its fields from the C library in local time and
 * fills the same DateParts, so both classes share one formatter with fixed English names.
 */
#include "framework/core/DateTime.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{

constexpr long kMinDate = -657434; // 100-01-01
constexpr long kMaxDate = 2958465; // 9999-12-31
// Day 0 is 1899-12-30, not the 31st: 25569 days after it comes 1970-01-01, day 0 of DaysFromCivil.
constexpr long kDaysFrom1899To1970 = 25569;
constexpr int kSecondsPerDay = 24 * 60 * 60;

// Days between 1970-01-01 and the given day of the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at its very end. For 1970-01-01 that gives y = 1969, era 4, yoe 369, doy 306 and
    // doe 135080; 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Subtracting 399 first makes the division round down for negative years, which keeps yoe
    // within 0..399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months count from March = 0; (153 * m + 2) / 5 gives the days before each one, following the
    // 31, 30, 31, 30, 31 pattern.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DaysFromCivil: splits the day count into 400-year eras of 146097 days, then into
// a March-based year, month and day.
void CivilFromDays(long long z, int& year, int& month, int& day)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out of doe before dividing by 365, so that the last day of a leap year
    // does not count as the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the calendar year that DaysFromCivil took them from.
    year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2));
}

bool IsLeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must be 1..12, since it indexes the table; SetDateTime checks the month before it calls this.
int DaysInMonth(int y, int m)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// A moment broken down into the fields the formatter needs.
struct DateParts
{
    // The default zeros are not a usable date: FormatParts indexes the name tables with month - 1
    // and dayOfWeek, so the fields must be filled in first.
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int dayOfWeek = 0; // 0 = Sunday
    int dayOfYear = 0; // 1 = January 1st
};

// Automation dates keep the time of day counting forward even below zero;
// the linear value is a plain count of days that arithmetic can use.
double ToLinear(double dt)
{
    if (dt >= 0)
        return dt;
    // -1.25 is day -1 at 06:00: ceil gives -1, and 2 * -1 + 1.25 = -0.75, a quarter day after -1.
    // Values between -1 and 0 lie on day 0, so -0.25 becomes 0.25.
    const double day = std::ceil(dt);
    return 2 * day - dt;
}

double FromLinear(double linear)
{
    if (linear >= 0)
        return linear;
    // Undoes ToLinear: -0.75 has floor -1 and a time of 0.25, which gives -1.25.
    const double day = std::floor(linear);
    return day - (linear - day);
}

bool InRange(double dt)
{
    // The bounds reach almost a day beyond both limits because the time of day extends away from
    // zero: -657434.75 is still 100-01-01, at 18:00.
    return std::isfinite(dt) && dt > kMinDate - 1 && dt < kMaxDate + 1;
}

// Fills parts and returns true, or returns false and leaves parts untouched when the date is
// outside the range.
bool BreakDown(double dt, DateParts& parts)
{
    if (!InRange(dt))
        return false;
    double whole = std::trunc(dt);
    // Rounds to whole seconds before splitting, as a time such as 1/24 has no exact double and
    // truncation could show 00:59:59 for 01:00:00.
    long long seconds = std::llround(std::fabs(dt - whole) * kSecondsPerDay);
    long long day = static_cast<long long>(whole);
    if (seconds >= kSecondsPerDay)
    {
        // Rounded up to midnight: the next day in time order.
        seconds -= kSecondsPerDay;
        // Adding one is right on negative days too: -1.999999999 is the end of day -1, so it
        // becomes day 0 at midnight.
        ++day;
    }
    // Checked after the rounding, which can carry the last moment of 9999-12-31 past the limit.
    if (day < kMinDate || day > kMaxDate)
        return false;
    const long long days1970 = day - kDaysFrom1899To1970;
    CivilFromDays(days1970, parts.year, parts.month, parts.day);
    parts.hour = static_cast<int>(seconds / 3600);
    parts.minute = static_cast<int>(seconds / 60 % 60);
    parts.second = static_cast<int>(seconds % 60);
    // 1970-01-01 was a Thursday, hence the 4. The remainder is negative for earlier days, so 7 is
    // added and the remainder taken again.
    parts.dayOfWeek = static_cast<int>(((days1970 + 4) % 7 + 7) % 7);
    parts.dayOfYear = static_cast<int>(days1970 - DaysFromCivil(parts.year, 1, 1) + 1);
    return true;
}

// Indexed by dayOfWeek, so Sunday must stay first; the short forms are the first three letters.
constexpr const char* kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};

void AppendNumber(std::string& out, long long value, int width, bool noPadding)
{
    // The width is a minimum: 5 with width 2 gives "05", and a width of 1 adds no zeros.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", noPadding ? 1 : width, value);
    out += buf;
}

// Appends to out, so the composite directives can call it again with a fixed format. Those formats
// hold none of c, x or X, so the recursion ends after one level.
void FormatParts(std::string& out, const char* pFormat, const DateParts& p)
{
    for (const char* s = pFormat; *s != '\0'; ++s)
    {
        // A '%' at the very end has no directive and is copied as it is.
        if (*s != '%' || s[1] == '\0')
        {
            out += *s;
            continue;
        }
        const char* start = s;
        ++s;
        // The '#' flag drops leading zeros from numbers and picks the long form of %c and %x.
        const bool alt = *s == '#';
        if (alt)
        {
            if (s[1] == '\0')
            {
                out.append(start, 2);
                break;
            }
            ++s;
        }
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        const int hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
        const int yday0 = p.dayOfYear - 1;
        switch (*s)
        {
        case '%':
            out += '%';
            break;
        case 'a':
            out.append(kDayNames[p.dayOfWeek], 3);
            break;
        case 'A':
            out += kDayNames[p.dayOfWeek];
            break;
        case 'b':
            out.append(kMonthNames[p.month - 1], 3);
            break;
        case 'B':
            out += kMonthNames[p.month - 1];
            break;
        case 'c':
            FormatParts(out, alt ? "%A, %B %d, %Y %H:%M:%S" : "%m/%d/%y %H:%M:%S", p);
            break;
        case 'x':
            FormatParts(out, alt ? "%A, %B %d, %Y" : "%m/%d/%y", p);
            break;
        case 'X':
            FormatParts(out, "%H:%M:%S", p);
            break;
        case 'd':
            AppendNumber(out, p.day, 2, alt);
            break;
        case 'H':
            AppendNumber(out, p.hour, 2, alt);
            break;
        case 'I':
            AppendNumber(out, hour12, 2, alt);
            break;
        case 'j':
            AppendNumber(out, p.dayOfYear, 3, alt);
            break;
        case 'm':
            AppendNumber(out, p.month, 2, alt);
            break;
        case 'M':
            AppendNumber(out, p.minute, 2, alt);
            break;
        case 'S':
            AppendNumber(out, p.second, 2, alt);
            break;
        case 'p':
            out += p.hour < 12 ? "AM" : "PM";
            break;
        case 'U':
            // Weeks start on Sunday, and days before the first Sunday are week 0. If January 1st
            // is a Monday, it gives (0 + 7 - 1) / 7 = 0, and the Sunday after gives (6 + 7 - 0) /
            // 7 = 1.
            AppendNumber(out, (yday0 + 7 - p.dayOfWeek) / 7, 2, alt);
            break;
        case 'W':
            // The same count with weeks starting on Monday: (dayOfWeek + 6) % 7 renumbers Monday
            // as 0 and Sunday as 6.
            AppendNumber(out, (yday0 + 7 - (p.dayOfWeek + 6) % 7) / 7, 2, alt);
            break;
        case 'w':
            AppendNumber(out, p.dayOfWeek, 1, alt);
            break;
        case 'y':
            AppendNumber(out, p.year % 100, 2, alt);
            break;
        case 'Y':
            AppendNumber(out, p.year, 1, alt);
            break;
        default:
            // An unknown directive is copied whole, with its '%' and any '#'.
            out.append(start, static_cast<size_t>(s - start + 1));
            break;
        }
    }
}

CString FormatToString(const char* pFormat, const DateParts& parts)
{
    std::string out;
    // A null format gives an empty string.
    if (pFormat != nullptr)
        FormatParts(out, pFormat, parts);
    return CString(out.data(), static_cast<int>(out.size()));
}

} // namespace

// ---------------------------------------------------------------------------
// COleDateTimeSpan

void COleDateTimeSpan::SetDateTimeSpan(long lDays, int nHours, int nMins, int nSecs)
{
    // The parts are simply summed, so they need not be in range: 25 hours is the same span as 1
    // day and 1 hour.
    m_span = lDays + nHours / 24.0 + nMins / (24.0 * 60) + nSecs / (24.0 * 60 * 60);
    m_status = valid;
}

long long COleDateTimeSpan::RoundedSeconds() const
{
    // The getters all split this one rounded total, so their parts agree with each other. The
    // divisions truncate toward zero, so -1.5 days gives -1 day and -12 hours.
    return std::llround(m_span * kSecondsPerDay);
}

long COleDateTimeSpan::GetDays() const
{
    return static_cast<long>(RoundedSeconds() / kSecondsPerDay);
}
long COleDateTimeSpan::GetHours() const
{
    return static_cast<long>(RoundedSeconds() / 3600 % 24);
}
long COleDateTimeSpan::GetMinutes() const
{
    return static_cast<long>(RoundedSeconds() / 60 % 60);
}
long COleDateTimeSpan::GetSeconds() const
{
    return static_cast<long>(RoundedSeconds() % 60);
}

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const
{
    COleDateTimeSpan result(m_span + other.m_span);
    if (m_status != valid || other.m_status != valid)
        result.m_status = invalid;
    return result;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const
{
    COleDateTimeSpan result(m_span - other.m_span);
    if (m_status != valid || other.m_status != valid)
        result.m_status = invalid;
    return result;
}

COleDateTimeSpan COleDateTimeSpan::operator-() const
{
    COleDateTimeSpan result(-m_span);
    // Copies the status as it is, so COleDateTime's minus operator still sees an invalid span as
    // invalid.
    result.m_status = m_status;
    return result;
}

// ---------------------------------------------------------------------------
// COleDateTime

COleDateTime& COleDateTime::operator=(double dtSrc)
{
    m_dt = dtSrc;
    // An out-of-range value stays in m_dt; only the status marks it.
    m_status = InRange(dtSrc) ? valid : invalid;
    return *this;
}

COleDateTime& COleDateTime::operator=(std::time_t timeSrc)
{
    std::tm tm{};
    // The fields are local time. SetDateTime applies its own limits, so a year after 9999 also
    // ends up invalid.
    if (localtime_r(&timeSrc, &tm) == nullptr ||
        SetDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec) != 0)
    {
        m_dt = 0;
        m_status = invalid;
    }
    return *this;
}

COleDateTime COleDateTime::GetCurrentTime()
{
    return COleDateTime(std::time(nullptr));
}

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    // The month is tested before DaysInMonth uses it as an index. Returns 0 on success and 1 on
    // failure, when the date is reset to 0 and marked invalid.
    if (nYear < 100 || nYear > 9999 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > DaysInMonth(nYear, nMonth) ||
        nHour < 0 || nHour > 23 || nMin < 0 || nMin > 59 || nSec < 0 || nSec > 59)
    {
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    const double day = static_cast<double>(DaysFromCivil(nYear, nMonth, nDay) + kDaysFrom1899To1970);
    const double time = (nHour * 3600 + nMin * 60 + nSec) / static_cast<double>(kSecondsPerDay);
    // On negative days the time is subtracted, so that its size still counts forward: 1899-12-29
    // 06:00 is -1 - 0.25 = -1.25.
    m_dt = day >= 0 ? day + time : day - time;
    m_status = valid;
    return 0;
}

namespace
{
bool Parts(const COleDateTime& dt, DateParts& parts)
{
    // The getters and Format go through here, so a date that is not valid, or that BreakDown
    // refuses, yields kError or the invalid text.
    return dt.GetStatus() == COleDateTime::valid && BreakDown(dt.m_dt, parts);
}
} // namespace

int COleDateTime::GetYear() const
{
    DateParts p;
    return Parts(*this, p) ? p.year : kError;
}

int COleDateTime::GetMonth() const
{
    DateParts p;
    return Parts(*this, p) ? p.month : kError;
}

int COleDateTime::GetDay() const
{
    DateParts p;
    return Parts(*this, p) ? p.day : kError;
}

int COleDateTime::GetHour() const
{
    DateParts p;
    return Parts(*this, p) ? p.hour : kError;
}

int COleDateTime::GetMinute() const
{
    DateParts p;
    return Parts(*this, p) ? p.minute : kError;
}

int COleDateTime::GetSecond() const
{
    DateParts p;
    return Parts(*this, p) ? p.second : kError;
}

int COleDateTime::GetDayOfWeek() const
{
    DateParts p;
    return Parts(*this, p) ? p.dayOfWeek + 1 : kError;
}

int COleDateTime::GetDayOfYear() const
{
    DateParts p;
    return Parts(*this, p) ? p.dayOfYear : kError;
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const
{
    COleDateTime result;
    if (m_status != valid || span.GetStatus() != COleDateTimeSpan::valid)
    {
        result.m_status = invalid;
        return result;
    }
    // Adding in linear form keeps the time right below zero: -1.25 plus 0.5 is -0.75 + 0.5 =
    // -0.25, stored as -1.75, which is 18:00 on the same day. Assigning the double checks the
    // range again, so a sum outside it becomes invalid.
    result = FromLinear(ToLinear(m_dt) + span.m_span);
    return result;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const
{
    return *this + -span;
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& date) const
{
    // From -1.25 to 0.25 is 0.25 - (-0.75) = 1 day; the raw values would give 1.5.
    COleDateTimeSpan result(ToLinear(m_dt) - ToLinear(date.m_dt));
    if (m_status != valid || date.m_status != valid)
        result.SetStatus(COleDateTimeSpan::invalid);
    return result;
}

bool COleDateTime::operator<(const COleDateTime& date) const
{
    // Raw values would misorder times within a negative day, as -1.75 (18:00) is less than -1.25
    // (06:00). The status plays no part.
    return ToLinear(m_dt) < ToLinear(date.m_dt);
}

CString COleDateTime::Format(const char* pFormat) const
{
    // Must come before Parts, which fails for a null date too and would give the invalid text
    // instead of an empty string.
    if (m_status == null)
        return CString();
    DateParts parts;
    if (!Parts(*this, parts))
        return CString("Invalid DateTime");
    return FormatToString(pFormat, parts);
}

// ---------------------------------------------------------------------------
// CTime

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    std::tm tm{};
    tm.tm_year = nYear - 1900;
    tm.tm_mon = nMonth - 1;
    tm.tm_mday = nDay;
    tm.tm_hour = nHour;
    tm.tm_min = nMin;
    tm.tm_sec = nSec;
    // Positive means daylight time, 0 standard time, and a negative value lets mktime decide.
    tm.tm_isdst = nDST;
    // mktime reads the fields as local time and normalises those out of range, so January 32nd
    // becomes February 1st.
    m_time = std::mktime(&tm);
}

CTime CTime::GetCurrentTime()
{
    return CTime(std::time(nullptr));
}

std::tm CTime::LocalTm() const
{
    std::tm tm{};
    localtime_r(&m_time, &tm);
    return tm;
}

int CTime::GetYear() const
{
    return LocalTm().tm_year + 1900;
}
int CTime::GetMonth() const
{
    return LocalTm().tm_mon + 1;
}
int CTime::GetDay() const
{
    return LocalTm().tm_mday;
}
int CTime::GetHour() const
{
    return LocalTm().tm_hour;
}
int CTime::GetMinute() const
{
    return LocalTm().tm_min;
}
int CTime::GetSecond() const
{
    return LocalTm().tm_sec;
}
int CTime::GetDayOfWeek() const
{
    // tm_wday counts from Sunday = 0, while the result counts from Sunday = 1, as in COleDateTime.
    return LocalTm().tm_wday + 1;
}

CString CTime::Format(const char* pFormat) const
{
    // Converted once, so all the fields come from the same breakdown.
    const std::tm tm = LocalTm();
    DateParts parts;
    parts.year = tm.tm_year + 1900;
    parts.month = tm.tm_mon + 1;
    parts.day = tm.tm_mday;
    parts.hour = tm.tm_hour;
    parts.minute = tm.tm_min;
    parts.second = tm.tm_sec;
    parts.dayOfWeek = tm.tm_wday;
    // tm_yday starts at 0, but dayOfYear starts at 1.
    parts.dayOfYear = tm.tm_yday + 1;
    return FormatToString(pFormat, parts);
}
