#include "foundation/calendar/Holiday.h"

#include "foundation/text/StringTokenizer.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/os/SafeSaveFile.h"

#include <atomic>
#include <climits>
#include <memory>
#include <string>

namespace
{

// Sunday to Saturday, the index a weekday rule stores.
constexpr const char* kWeekdayNames[7] = {
    "\x93\xFA", "\x8C\x8E", "\x89\xCE", "\x90\x85", "\x96\xD8", "\x8B\xE0", "\x93\x79", // 日月火水木金土
};
constexpr const char kSpringEquinoxWord[] = "\x8F\x74\x95\xAA";    // 春分
constexpr const char kAutumnEquinoxWord[] = "\x8F\x48\x95\xAA";    // 秋分
constexpr const char kAutoWord[] = "\x8E\xA9\x93\xAE";             // 自動
constexpr const char kWeekdayFormat[] = "%d/\x91\xE6%d%s\x97\x6A"; // %d/第%d%s曜

// A calendar file is a few dozen short lines. Anything much longer is damage
// (or not a calendar at all): the rest of a long line is dropped rather than
// held, and reading stops after a few megabytes.
constexpr int kMaxLineLength = 1024;
constexpr unsigned long long kMaxFileBytes = 4ull << 20;

std::atomic<CHoliday::Clock> g_pfnNow{nullptr};

const char* WeekdayName(int nWeekday)
{
    return nWeekday >= 0 && nWeekday < 7 ? kWeekdayNames[nWeekday] : "";
}

COleDateTime InvalidDate()
{
    COleDateTime date;
    date.SetStatus(COleDateTime::invalid);
    return date;
}

// The longest head of psz of at most nMax bytes that ends on a character.
CString CutToCharacters(const char* psz, int nMax)
{
    const int n = static_cast<int>(std::char_traits<char>::length(psz));
    int keep = 0;
    for (int i = 0; i < n;)
    {
        const int next = NextCharIndex(psz, n, i);
        if (next > nMax)
            break;
        keep = i = next;
    }
    return CString(psz, keep);
}

// The C library's atoi, without its undefined overflow: out-of-range values
// stop at the int limits.
int AsciiToInt(const char* p)
{
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool bNegative = false;
    if (*p == '+' || *p == '-')
        bNegative = *p++ == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        value = value * 10 + (*p - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (bNegative)
        value = -value;
    return static_cast<int>(value > INT_MAX ? INT_MAX : value);
}

// The weekday named by the last character of a day field ("2月"), or -1.
int WeekdayOfField(const char* pszField)
{
    const size_t n = std::char_traits<char>::length(pszField);
    if (n < 2)
        return -1;
    const char* last = pszField + n - 2;
    for (int i = 0; i < 7; ++i)
    {
        if (last[0] == kWeekdayNames[i][0] && last[1] == kWeekdayNames[i][1])
            return i;
    }
    return -1;
}

// Tabs and line ends would break the file's one-rule-a-line form; they go
// byte by byte, even after a stray lead byte, as the reader splits by bytes.
CString NameForFile(const CString& strName)
{
    std::string name = strName.Str();
    for (char& ch : name)
    {
        if (ch == '\t' || ch == '\r' || ch == '\n')
            ch = ' ';
    }
    return CString(std::string_view(name));
}

} // namespace

bool HasSpringEquinoxWord(const char* pszName)
{
    return CString(pszName).Find(kSpringEquinoxWord) >= 0;
}

bool HasAutumnEquinoxWord(const char* pszName)
{
    return CString(pszName).Find(kAutumnEquinoxWord) >= 0;
}

// ---------------------------------------------------------------------------

CHoliday::Clock CHoliday::SetClock(Clock pfnNow)
{
    return g_pfnNow.exchange(pfnNow);
}

COleDateTime CHoliday::GetToday()
{
    const Clock pfnNow = g_pfnNow.load();
    return pfnNow ? pfnNow() : COleDateTime::GetCurrentTime();
}

CHoliday::CHoliday() : m_Date(GetToday()) {}

CHoliday::CHoliday(const char* pszName, int nMonth, int nDay, int nWeekday) : m_Name(pszName)
{
    m_Kind = nWeekday >= 0 ? kindWeekday : kindFixed;
    if (nDay < 1)
    {
        // The equinox's day comes from the year; its month from the name.
        m_Kind = kindAuto;
        m_Day = 0;
        m_Month = HasSpringEquinoxWord(pszName) ? 3 : 9;
    }
    else
    {
        m_Day = nDay;
        m_Month = nMonth < 2 ? 1 : (nMonth > 11 ? 12 : nMonth);
    }
    m_Weekday = nWeekday;
    UpdateDate();
}

COleDateTime CHoliday::GetDateInYear() const
{
    const int nYear = GetToday().GetYear();
    COleDateTime date;
    switch (m_Kind)
    {
    case kindFixed:
        date.SetDate(nYear, m_Month, m_Day);
        return date;
    case kindWeekday: {
        int nCount = 0;
        for (int nDay = 1; nDay <= 31; ++nDay)
        {
            if (date.SetDate(nYear, m_Month, nDay) != 0)
                break;
            if (date.GetDayOfWeek() - 1 == m_Weekday && ++nCount == m_Day)
                return date;
        }
        // A month without that many such weekdays has no such day: the rule
        // is a holiday in no day of this year rather than on the month's end.
        return InvalidDate();
    }
    case kindAuto: {
        // The equinox approximation of the Japanese calendar, good for
        // 1980 to 2099; both divisions truncate toward zero.
        const int c = nYear - 2000;
        const double base = m_Month == 3 ? 20.69115 : 23.09;
        date.SetDate(nYear, m_Month, static_cast<int>(base + 0.2421904 * c - c / 4));
        return date;
    }
    default:
        return InvalidDate();
    }
}

CString CHoliday::Format() const
{
    CString text;
    switch (m_Kind)
    {
    case kindFixed:
        // The fields, not m_Date: a 29 February rule in a common year still
        // shows its date.
        text.Format("%d/%d", m_Month, m_Day);
        break;
    case kindWeekday:
        text.Format(kWeekdayFormat, m_Month, m_Day, WeekdayName(m_Weekday));
        break;
    case kindAuto:
        text.Format("%d/%s", m_Month, kAutoWord);
        break;
    default:
        break;
    }
    return text;
}

void CHoliday::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // The leading month tells a fixed date from the other kinds, so a
        // fixed rule without a month (never made from a file line) takes the
        // other form, or the reader would lose its place in the stream.
        if (m_Kind == kindFixed && m_Month != 0)
            ar << static_cast<LONG>(m_Month) << static_cast<LONG>(m_Day);
        else
            ar << static_cast<LONG>(0) << static_cast<LONG>(m_Month)
               << static_cast<LONG>(m_Kind == kindAuto ? 0 : m_Day) << static_cast<LONG>(m_Weekday);
        ar << m_Name;
    }
    else
    {
        LONG first = 0;
        ar >> first;
        if (first != 0)
        {
            LONG day = 0;
            CString name;
            ar >> day >> name;
            m_Kind = kindFixed;
            m_Month = first;
            m_Day = day;
            m_Name = name;
        }
        else
        {
            LONG month = 0;
            LONG week = 0;
            LONG weekday = 0;
            CString name;
            ar >> month >> week >> weekday >> name;
            m_Kind = week == 0 ? kindAuto : kindWeekday;
            m_Month = month;
            m_Day = week;
            m_Weekday = weekday;
            m_Name = name;
        }
    }
    UpdateDate();
}

// ---------------------------------------------------------------------------

CHolidayCalendar::CHolidayCalendar(const char* pszFileName)
{
    if (pszFileName)
        SetFileName(pszFileName);
}

CHolidayCalendar::CHolidayCalendar(const CHolidayCalendar& other)
{
    m_Holidays.reserve(other.m_Holidays.size());
    try
    {
        for (const CHoliday* pHoliday : other.m_Holidays)
            m_Holidays.push_back(new CHoliday(*pHoliday));
    }
    catch (...)
    {
        RemoveAll();
        throw;
    }
}

CHolidayCalendar::~CHolidayCalendar()
{
    RemoveAll();
}

void CHolidayCalendar::SetFileName(const char* pszFileName)
{
    m_strFileName = CutToCharacters(pszFileName ? pszFileName : "", kMaxPath);
}

void CHolidayCalendar::Add(CHoliday* pHoliday)
{
    std::unique_ptr<CHoliday> owned(pHoliday);
    if (owned)
    {
        m_Holidays.push_back(owned.get());
        owned.release();
    }
}

void CHolidayCalendar::RemoveAll()
{
    for (CHoliday* pHoliday : m_Holidays)
        delete pHoliday;
    m_Holidays.clear();
}

void CHolidayCalendar::Load()
{
    CFile file;
    if (m_strFileName.IsEmpty() || !file.Open(m_strFileName, CFile::modeRead))
        return;

    const auto addLine = [this](std::string& line) {
        // The CR of a CR LF end is no part of the line, even after a stray
        // lead byte, which would otherwise take it as its second byte.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        CString text = CutToCharacters(line.c_str(), kMaxLineLength);
        line.clear();
        text.Trim();
        if (text.IsEmpty())
            return;
        CStringTokenizer fields(text, "\t");
        const int nMonth = AsciiToInt(fields.GetAt(0));
        const CString strDay = fields.GetCount() > 1 ? CString(fields.GetAt(1)) : CString();
        const CString strName = fields.GetCount() > 2 ? CString(fields.GetAt(2)) : CString();
        Add(new CHoliday(strName, nMonth, AsciiToInt(strDay), WeekdayOfField(strDay)));
    };

    try
    {
        std::string line;
        char buffer[4096];
        for (unsigned long long nTotal = 0; nTotal < kMaxFileBytes;)
        {
            const UINT nRead = file.Read(buffer, sizeof buffer);
            if (nRead == 0)
                break;
            nTotal += nRead;
            for (UINT i = 0; i < nRead; ++i)
            {
                if (GetCount() >= kMaxHolidays)
                    return;
                if (buffer[i] == '\n')
                    addLine(line);
                else if (line.size() <= static_cast<size_t>(kMaxLineLength))
                    line.push_back(buffer[i]);
            }
        }
        if (GetCount() < kMaxHolidays)
            addLine(line);
    }
    catch (CException* e)
    {
        // An unreadable file ends the load quietly, keeping what was read.
        e->Delete();
    }
}

void CHolidayCalendar::Save() const
{
    std::string text;
    for (const CHoliday* pHoliday : m_Holidays)
    {
        CString line;
        const CString name = NameForFile(pHoliday->m_Name);
        switch (pHoliday->m_Kind)
        {
        case CHoliday::kindFixed:
            line.Format("%d\t%d\t%s\r\n", pHoliday->m_Month, pHoliday->m_Day, name.GetString());
            break;
        case CHoliday::kindWeekday:
            line.Format("%d\t%d%s\t%s\r\n", pHoliday->m_Month, pHoliday->m_Day, WeekdayName(pHoliday->m_Weekday),
                        name.GetString());
            break;
        default:
            line.Format("%d\t%s\t%s\r\n", pHoliday->m_Month, kAutoWord, name.GetString());
            break;
        }
        text += line.Str();
    }

    CSafeSaveFile file;
    CFileException error;
    if (!file.Begin(m_strFileName, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, m_strFileName);
    file.Write(text.data(), static_cast<UINT>(text.size()));
    file.Commit();
}

bool CHolidayCalendar::IsHoliday(const COleDateTime& date) const
{
    const int nMonth = date.GetMonth();
    const int nDay = date.GetDay();
    for (const CHoliday* pHoliday : m_Holidays)
    {
        COleDateTime holiday = pHoliday->m_Date;
        if (holiday.GetStatus() != COleDateTime::valid)
            continue;
        // Moved by a whole day, so the Sunday of a month's end moves into
        // the next month.
        if (holiday.GetDayOfWeek() == 1)
            holiday += COleDateTimeSpan(1, 0, 0, 0);
        if (holiday.GetMonth() == nMonth && holiday.GetDay() == nDay)
            return true;
    }
    return false;
}
