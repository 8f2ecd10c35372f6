// The holiday data file: every input is loaded as a calendar file, each rule
// gives its date and its text, the days of a year are asked, and the
// calendar is saved and loaded again, which must give the same rules.
#include "foundation/calendar/Holiday.h"

#include "FuzzFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{

COleDateTime FixedToday()
{
    return COleDateTime(2024, 6, 1, 0, 0, 0);
}

// The name as the file gives it back: tabs and line ends become blanks,
// and blanks at the end of the line are trimmed (a name that stood before
// further fields can end in them).
std::string NameInFile(const CString& name)
{
    std::string s = name.Str();
    for (char& ch : s)
        if (ch == '\t' || ch == '\r' || ch == '\n')
            ch = ' ';
    CString trimmed{std::string_view(s)};
    trimmed.TrimRight();
    return trimmed.Str();
}

bool SameRule(const CHoliday& a, const CHoliday& b)
{
    return a.m_Kind == b.m_Kind && a.m_Month == b.m_Month && a.m_Day == b.m_Day &&
           (a.m_Kind != CHoliday::kindWeekday || a.m_Weekday == b.m_Weekday) && NameInFile(a.m_Name) == b.m_Name.Str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const std::string s_path = FuzzFolder() + "/holiday.dat";
    static const std::string s_saved = FuzzFolder() + "/saved.dat";
    CHoliday::SetClock(&FixedToday);
    WriteFuzzFile(s_path, std::string_view(reinterpret_cast<const char*>(data), size));

    CHolidayCalendar calendar(s_path.c_str());
    calendar.Load();
    if (calendar.GetCount() > CHolidayCalendar::kMaxHolidays)
        std::abort();
    for (int i = 0; i < calendar.GetCount(); ++i)
    {
        const CHoliday& rule = *calendar.GetAt(i);
        (void)rule.Format();
        (void)rule.GetDateInYear();
    }
    // A few dozen rules are a calendar; more are asked on fewer days.
    const int nStep = calendar.GetCount() <= 64 ? 1 : 61;
    for (int day = 0; day < 366; day += nStep)
        (void)calendar.IsHoliday(COleDateTime(2024, 1, 1, 0, 0, 0) + COleDateTimeSpan(day, 0, 0, 0));

    calendar.SetFileName(s_saved.c_str());
    calendar.Save();
    CHolidayCalendar again(s_saved.c_str());
    again.Load();
    if (again.GetCount() != calendar.GetCount())
        std::abort();
    for (int i = 0; i < calendar.GetCount(); ++i)
        if (!SameRule(*calendar.GetAt(i), *again.GetAt(i)))
            std::abort();
    return 0;
}
