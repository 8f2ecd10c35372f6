// The holiday calendar: an ordered list of named holiday rules (a fixed date,
// the n-th weekday of a month, or an equinox day computed from the year).
// The program keeps one calendar read from "Holiday.dat"; each Gantt chart
// keeps its own copy, stored with the chart element.
//
// Every rule carries its date in the current year, computed when the rule is
// made, read or written. The holiday test compares month and day only, so the
// same days are holidays in every year a chart spans.
//
// Names and texts are code-page-932 byte strings.
#pragma once

#include "framework/core/DateTime.h"
#include "framework/core/String.h"

#include <vector>

class CArchive;

// True when the name holds "春分" (spring equinox) anywhere.
bool HasSpringEquinoxWord(const char* pszName);
// True when the name holds "秋分" (autumn equinox) anywhere.
bool HasAutumnEquinoxWord(const char* pszName);

class CHoliday
{
public:
    enum Kind
    {
        kindFixed = 0,   // m_Month / m_Day
        kindWeekday = 1, // the m_Day-th m_Weekday of m_Month
        kindAuto = 2,    // the equinox of m_Month (3 spring, else autumn)
    };

    // Empty name, every number 0, m_Date now.
    CHoliday();
    // The rule of a file line: a weekday >= 0 makes an n-th weekday rule, a
    // day below 1 an equinox rule (March when the name says "春分", else
    // September); otherwise the month is clamped to 1..12.
    CHoliday(const char* pszName, int nMonth, int nDay, int nWeekday);
    CHoliday(const CHoliday& other) = default;
    CHoliday& operator=(const CHoliday& other) = default;

    void UpdateDate() { m_Date = GetDateInYear(); }
    // The rule's date in the current year; invalid when the year has no such
    // day (29 February in a common year, a fifth Monday that is not there).
    COleDateTime GetDateInYear() const;
    // The text of the rule's date column in the holiday lists.
    CString Format() const;
    // One rule in the chart's archived form; m_Date is recomputed afterwards.
    // Throws the archive's exceptions.
    void Serialize(CArchive& ar);

    // "Today" for every date computation of the calendar: the system's date
    // unless a clock was set. Returns the clock it replaces; null restores
    // the system's.
    using Clock = COleDateTime (*)();
    static Clock SetClock(Clock pfnNow);
    static COleDateTime GetToday();

    CString m_Name;
    int m_Kind = kindFixed;
    int m_Month = 0;
    int m_Day = 0;     // fixed: day of month; weekday: week number from 1; auto: 0
    int m_Weekday = 0; // weekday rules: 0 (Sunday) to 6 (Saturday)
    COleDateTime m_Date;
};

class CHolidayCalendar
{
public:
    // Longest path kept, in bytes; longer ones are cut.
    static constexpr int kMaxPath = 259;
    // A chart stores its rule count in a 16-bit signed field, so no calendar
    // holds more rules than that.
    static constexpr int kMaxHolidays = 32767;

    // An empty calendar; a null path leaves the path empty.
    explicit CHolidayCalendar(const char* pszFileName = nullptr);
    // Copies every rule in order; the copy has no path.
    CHolidayCalendar(const CHolidayCalendar& other);
    CHolidayCalendar& operator=(const CHolidayCalendar&) = delete;
    ~CHolidayCalendar();

    void SetFileName(const char* pszFileName);
    const CString& GetFileName() const { return m_strFileName; }

    // Appends the rules of the calendar file. A file that cannot be opened or
    // read ends the load quietly, keeping the rules appended so far.
    void Load();
    // Replaces the calendar file with one line per rule (CR LF line ends).
    // Throws CFileException when the file cannot be written.
    void Save() const;

    int GetCount() const { return static_cast<int>(m_Holidays.size()); }
    // Rule nIndex, 0 <= nIndex < GetCount() (unchecked).
    CHoliday* GetAt(int nIndex) const { return m_Holidays[static_cast<size_t>(nIndex)]; }
    // Appends the rule and takes ownership of it.
    void Add(CHoliday* pHoliday);
    void RemoveAll();

    // True when the date's month and day are a holiday of this calendar; a
    // holiday that falls on a Sunday this year is kept on the Monday after.
    bool IsHoliday(const COleDateTime& date) const;

private:
    CString m_strFileName;
    std::vector<CHoliday*> m_Holidays;
};
