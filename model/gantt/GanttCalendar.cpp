// Counting terms on a Gantt chart: days off, steps in every unit, working
// hours, the chart's start date and its length. Nothing here changes the
// chart.
//
// Day rules can be damaged or contrived so that no working day ever comes
// (every day a holiday): every scan for a working day gives up after
// MaxDaysOff days, and every loop ends at the last valid date.
#include "foundation/calendar/Holiday.h"
#include "model/element/OlvoObject.h"
#include "model/gantt/GanttStartMemo.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

namespace
{

constexpr int MaxDaysOff = 3 * 366;

constexpr int CalendarUnitHour = -1;
constexpr int CalendarUnitDay = 0;
constexpr int UnitWeek = 1;
constexpr int UnitTenDays = 2;
constexpr int UnitMonth = 3;
constexpr int UnitYear = 6;

constexpr int ExclusiveSaturday = 1;
constexpr int ExclusiveSunday = 2;
constexpr int ExclusiveHolidays = 4;
constexpr int CalendarDaysHidden = 0x1000;
constexpr int CalendarHoursHidden = 0x2000;

constexpr int Saturday = 7; // GetDayOfWeek
constexpr int Sunday = 1;

int TermDaysOf(int nUnit)
{
    switch (nUnit)
    {
    case UnitWeek:
        return 7;
    case UnitTenDays:
        return 10;
    case 3:
        return 30;
    case 4:
        return 91;
    case 5:
        return 182;
    case UnitYear:
        return 365;
    default:
        return 1;
    }
}

int MonthsPerStep(int nUnit)
{
    switch (nUnit)
    {
    case 4:
        return 3;
    case 5:
        return 6;
    case UnitYear:
        return 12;
    default:
        return 1;
    }
}

bool IsMonthUnit(int nUnit)
{
    return nUnit >= UnitMonth && nUnit <= UnitYear;
}

bool IsValidCalendarTime(const COleDateTime& t)
{
    return t.GetStatus() == COleDateTime::valid;
}

bool SameDay(const COleDateTime& a, const COleDateTime& b)
{
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}

// Rebuilt from its parts, so that hour steps do not pile up rounding.
COleDateTime Normal(const COleDateTime& t)
{
    if (!IsValidCalendarTime(t))
        return t;
    return COleDateTime(t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(), t.GetSecond());
}

COleDateTime AddCalendarDays(const COleDateTime& t, double days)
{
    if (!IsValidCalendarTime(t))
        return t;
    return t + COleDateTimeSpan(days);
}

COleDateTime AddHours(const COleDateTime& t, int nHours)
{
    if (!IsValidCalendarTime(t))
        return t;
    return Normal(t + COleDateTimeSpan(nHours / 24.0));
}

// The day of t at hour nHour (24 is the next day's midnight), minutes and
// seconds kept.
COleDateTime WithHour(const COleDateTime& t, int nHour)
{
    if (!IsValidCalendarTime(t))
        return t;
    const COleDateTime midnight(t.GetYear(), t.GetMonth(), t.GetDay(), 0, t.GetMinute(), t.GetSecond());
    return AddHours(midnight, nHour);
}

COleDateTime Build(long long nYear, long long nMonthIndex, int nDay, const COleDateTime& time)
{
    // Month index 0 is January of nYear; it may run over either way.
    nYear += nMonthIndex >= 0 ? nMonthIndex / 12 : -((11 - nMonthIndex) / 12);
    const int nMonth = static_cast<int>(((nMonthIndex % 12) + 12) % 12) + 1;
    if (nYear < 0 || nYear > 9999)
    {
        COleDateTime invalid;
        invalid.SetStatus(COleDateTime::invalid);
        return invalid;
    }
    return COleDateTime(static_cast<int>(nYear), nMonth, nDay, time.GetHour(), time.GetMinute(), time.GetSecond());
}

COleDateTime FirstOfFollowingMonth(long long nYear, long long nMonthIndex, const COleDateTime& time)
{
    return Build(nYear, nMonthIndex + 1, 1, time);
}

int CalendarDaysBetween(const COleDateTime& from, const COleDateTime& to)
{
    const double d = std::round((to - from).GetTotalDays());
    return static_cast<int>(std::clamp(d, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

bool InList(const WORD* pList, WORD key)
{
    return std::find(pList, pList + COlvoObject::GanttDateListSize, key) != pList + COlvoObject::GanttDateListSize;
}

// The first working day from t on (t itself when it is one).
COleDateTime SkipDaysOff(const COlvoObject& chart, COleDateTime t)
{
    for (int i = 0; i < MaxDaysOff && IsValidCalendarTime(t) && chart.IsGanttHoliday(t); ++i)
        t = AddCalendarDays(t, 1);
    return t;
}

// Steps one day at a time in direction nStep, counting each working day
// reached, until n have been counted.
COleDateTime StepWorkingDays(const COlvoObject& chart, COleDateTime t, int n, int nStep)
{
    for (int k = 0; k < n && IsValidCalendarTime(t); ++k)
    {
        int nGap = 0;
        do
            t = AddCalendarDays(t, nStep);
        while (IsValidCalendarTime(t) && chart.IsGanttHoliday(t) && ++nGap < MaxDaysOff);
    }
    return t;
}

struct WorkingHours
{
    int nStart;
    int nEnd;
};

// The day's hours as stored, 0 to 23 when both are 0; a damaged record stays
// within the day.
WorkingHours StoredHours(const COlvoObject& chart)
{
    int s = 0;
    int e = 0;
    chart.GetGanttWorkingHours(s, e, true);
    return {std::clamp(s, 0, 23), std::clamp(e, 0, 23)};
}

// The same with the end lowered past excluded hours.
WorkingHours LoweredHours(const COlvoObject& chart)
{
    WorkingHours h = StoredHours(chart);
    while (h.nEnd > 0 && chart.IsExcludedHour(h.nEnd))
        --h.nEnd;
    return h;
}

} // namespace

int COlvoObject::GetGanttTermDays() const
{
    return TermDaysOf(GetGanttTermUnit());
}

int COlvoObject::GetGanttScaleDays() const
{
    return std::max(TermDaysOf(GetGanttTermUnit()), TermDaysOf(GetGanttSmallUnit()));
}

namespace
{

// The chart's day rules, for a valid date of a chart counted in days or hours.
bool HolidayByRules(const COlvoObject& chart, const COleDateTime& date)
{
    const TableSheetProperty& sheet = chart.m_ObjectData.Property.TableSheet;
    const WORD key = static_cast<WORD>(date.GetMonth() * 256 + date.GetDay());
    if (InList(sheet.InclusiveDate, key))
        return false;
    if (InList(sheet.ExclusiveDate, key))
        return true;
    const int nExclusive = chart.GetGanttExclusive();
    const int nWeekday = date.GetDayOfWeek();
    if (((nExclusive & ExclusiveSaturday) && nWeekday == Saturday) ||
        ((nExclusive & ExclusiveSunday) && nWeekday == Sunday))
        return true;
    const CHolidayCalendar* pCalendar = chart.GetGanttCalendar();
    return (nExclusive & ExclusiveHolidays) && pCalendar && pCalendar->IsHoliday(date);
}

} // namespace

bool COlvoObject::IsExcludedHour(int nHour) const
{
    if (nHour == 0)
        return false;
    for (SHORT h : m_ObjectData.Property.TableSheet.ExclusiveHour)
        if (h != 0 && h == nHour)
            return true;
    return false;
}

namespace
{

// What a drawing's memo keeps of AdvanceGanttDate (nothing outside one).
std::optional<COleDateTime> KeptStep(const COlvoObject& chart, const COleDateTime& start, int nCount, bool bToEnd);
void KeepStep(const COlvoObject& chart, const COleDateTime& start, int nCount, bool bToEnd, const COleDateTime& t);

} // namespace

COleDateTime COlvoObject::AddGanttTerms(const COleDateTime& start, int nCount, bool bToEnd) const
{
    const int nUnit = GetGanttTermUnit();
    if (nUnit == CalendarUnitHour)
        return AddGanttHours(start, nCount, bToEnd, true);
    if (nUnit == UnitWeek || nUnit == UnitTenDays)
    {
        if (nCount == 0)
            return start;
        return AddCalendarDays(start, static_cast<double>(nCount) * TermDaysOf(nUnit) - (bToEnd ? 1 : 0));
    }
    if (IsMonthUnit(nUnit))
    {
        if (nCount == 0 || !IsValidCalendarTime(start))
            return start;
        long long nMonthIndex = start.GetMonth() - 1;
        const int d = start.GetDay();
        if (bToEnd && d == 1)
            --nMonthIndex;
        nMonthIndex += static_cast<long long>(std::max(nCount, 0)) * MonthsPerStep(nUnit);
        int nDay = bToEnd ? (d == 1 ? 31 : d - 1) : d;
        COleDateTime t = Build(start.GetYear(), nMonthIndex, nDay, start);
        if (!IsValidCalendarTime(t))
        {
            if (!bToEnd)
                return FirstOfFollowingMonth(start.GetYear(), nMonthIndex, start);
            while (!IsValidCalendarTime(t) && nDay > 1)
                t = Build(start.GetYear(), nMonthIndex, --nDay, start);
        }
        return t;
    }
    // Days, and any unit the chart does not know.
    COleDateTime t = SkipDaysOff(*this, start);
    const int nNeed = bToEnd ? nCount - 1 : nCount;
    return nNeed > 0 ? StepWorkingDays(*this, t, nNeed, 1) : t;
}

COleDateTime COlvoObject::AdvanceGanttDate(const COleDateTime& start, int nCount, bool bToEnd) const
{
    if (std::optional<COleDateTime> kept = KeptStep(*this, start, nCount, bToEnd))
        return *kept;
    COleDateTime t;
    if (GetGanttTermUnit() >= CalendarUnitDay)
        t = AddGanttTerms(start, nCount, bToEnd);
    else
    {
        // Hour charts (and any unit below) step working days.
        t = SkipDaysOff(*this, start);
        const int nNeed = bToEnd ? nCount - 1 : nCount;
        if (nNeed > 0)
            t = StepWorkingDays(*this, t, nNeed, 1);
    }
    KeepStep(*this, start, nCount, bToEnd, t);
    return t;
}

COleDateTime COlvoObject::SubtractGanttTerms(const COleDateTime& end, int nCount, bool bFromEnd) const
{
    if (nCount == 0)
        return end;
    const int nUnit = GetGanttTermUnit();
    if (nUnit == UnitWeek || nUnit == UnitTenDays)
        return AddCalendarDays(end, -(static_cast<double>(nCount) * TermDaysOf(nUnit) - (bFromEnd ? 1 : 0)));
    if (IsMonthUnit(nUnit))
    {
        if (!IsValidCalendarTime(end))
            return end;
        const long long nMonthIndex =
            end.GetMonth() - 1 - static_cast<long long>(std::max(nCount, 0)) * MonthsPerStep(nUnit);
        const COleDateTime t = Build(end.GetYear(), nMonthIndex, bFromEnd ? end.GetDay() + 1 : end.GetDay(), end);
        return IsValidCalendarTime(t) ? t : FirstOfFollowingMonth(end.GetYear(), nMonthIndex, end);
    }
    // Days (hours too): the end itself is not moved first.
    const int nNeed = bFromEnd ? nCount - 1 : nCount;
    return nNeed > 0 ? StepWorkingDays(*this, end, nNeed, -1) : end;
}

COleDateTime COlvoObject::AddGanttHours(const COleDateTime& start, int nCount, bool bToEnd, bool bSkipExcluded,
                                        int* pCounter, int nCounterStart) const
{
    const WorkingHours h = LoweredHours(*this);
    int nCounter = nCounterStart;
    if (pCounter)
        *pCounter = nCounter;
    if (bToEnd)
        --nCount;
    // Every hour of the day excluded: there is no working time to step over.
    if (bSkipExcluded && h.nEnd < h.nStart)
        return start;
    COleDateTime t = start;
    COleDateTime prev = start;
    for (int i = 0; i < nCount && IsValidCalendarTime(t); ++i)
    {
        t = AddHours(t, 1);
        for (;;)
        {
            ++nCounter;
            if (t.GetHour() > h.nEnd)
                t = AddCalendarDays(t, 1);
            if (!SameDay(t, prev))
            {
                t = WithHour(AdvanceGanttDate(t, 0, false), h.nStart);
                // The new day is reached once: an excluded start hour must
                // not send it back to the start again.
                prev = t;
            }
            if (bSkipExcluded && IsExcludedHour(t.GetHour()))
            {
                t = WithHour(t, t.GetHour() + 1);
                continue;
            }
            break;
        }
        prev = t;
    }
    if (pCounter)
        *pCounter = nCounter;
    return t;
}

COleDateTime COlvoObject::SubtractGanttHours(const COleDateTime& end, int nCount) const
{
    const WorkingHours h = LoweredHours(*this);
    if (h.nEnd < h.nStart)
        return end;
    COleDateTime t = end;
    COleDateTime prev = end;
    for (int i = 0; i < nCount && IsValidCalendarTime(t); ++i)
    {
        t = AddHours(t, -1);
        for (;;)
        {
            if (t.GetHour() < h.nStart)
                t = AddCalendarDays(t, -1);
            if (!SameDay(t, prev))
                t = WithHour(SubtractGanttTerms(WithHour(prev, 0), 1, false), h.nEnd);
            if (IsValidCalendarTime(t) && IsExcludedHour(t.GetHour()))
            {
                t = WithHour(t, t.GetHour() - 1);
                continue;
            }
            break;
        }
        prev = t;
    }
    return t;
}

COleDateTime COlvoObject::ClampToWorkingHours(const COleDateTime& start, int nCount) const
{
    const WorkingHours h = StoredHours(*this);
    COleDateTime t = start;
    if (IsValidCalendarTime(t) && t.GetHour() < h.nStart)
        t = WithHour(t, h.nStart);
    COleDateTime prev = t;
    for (int i = 0; i < nCount && IsValidCalendarTime(t); ++i)
    {
        t = AddHours(t, 1);
        while (IsValidCalendarTime(t) && IsExcludedHour(t.GetHour()))
            t = WithHour(t, t.GetHour() + 1);
        if (t.GetHour() > h.nEnd)
            t = AddCalendarDays(t, 1);
        if (!SameDay(t, prev))
            t = WithHour(AdvanceGanttDate(t, 0, false), h.nStart);
        prev = t;
    }
    return AdvanceGanttDate(t, 0, false);
}

int COlvoObject::CalcGanttLength() const
{
    long long nLongest = 0;
    const LONG nRows = m_ObjectData.Property.TableSheet.RowCount;
    for (int r = GanttFirstTaskRow; r < nRows; ++r)
    {
        if (const COlvoObject* pBar = GetGanttRowCell(r))
        {
            const TermBarProperty& bar = pBar->m_ObjectData.Property.TermBarProp;
            nLongest = std::max(nLongest, static_cast<long long>(bar.Top) + bar.Term + bar.Pos);
        }
    }
    return static_cast<int>(std::min<long long>(nLongest / 10, INT_MAX));
}

struct CGanttStartMemo::State
{
    std::unordered_map<const COlvoObject*, std::pair<COleDateTime, int>> charts;

    // A chart's date stepped over terms or working days: the start by its
    // exact bits, so that only the very same date is served.
    struct Step
    {
        const COlvoObject* pChart;
        std::uint64_t start;
        int nStatus;
        int nCount;
        bool bToEnd;
        bool operator==(const Step&) const = default;
    };
    struct StepHash
    {
        size_t operator()(const Step& k) const
        {
            size_t h = std::hash<const void*>()(k.pChart);
            for (std::uint64_t v : {k.start, static_cast<std::uint64_t>(k.nStatus),
                                    static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.nCount)) << 1 | k.bToEnd})
                h = (h ^ std::hash<std::uint64_t>()(v)) * 0x9E3779B97F4A7C15ull;
            return h;
        }
    };
    std::unordered_map<Step, COleDateTime, StepHash> steps;
};

struct CGanttDaysOffMemo::State
{
    // By the exact date value.
    std::unordered_map<const COlvoObject*, std::unordered_map<double, bool>> charts;
};

namespace
{

thread_local CGanttStartMemo::State* t_pStartMemo = nullptr;
thread_local CGanttDaysOffMemo::State* t_pDaysOffMemo = nullptr;

CGanttStartMemo::State::Step StepKey(const COlvoObject& chart, const COleDateTime& start, int nCount, bool bToEnd)
{
    return {&chart, std::bit_cast<std::uint64_t>(start.m_dt), static_cast<int>(start.GetStatus()), nCount, bToEnd};
}

std::optional<COleDateTime> KeptStep(const COlvoObject& chart, const COleDateTime& start, int nCount, bool bToEnd)
{
    if (t_pStartMemo == nullptr)
        return std::nullopt;
    const auto it = t_pStartMemo->steps.find(StepKey(chart, start, nCount, bToEnd));
    if (it == t_pStartMemo->steps.end())
        return std::nullopt;
    return it->second;
}

void KeepStep(const COlvoObject& chart, const COleDateTime& start, int nCount, bool bToEnd, const COleDateTime& t)
{
    if (t_pStartMemo != nullptr)
        t_pStartMemo->steps.emplace(StepKey(chart, start, nCount, bToEnd), t);
}

} // namespace

CGanttDaysOffMemo::CGanttDaysOffMemo()
{
    if (t_pDaysOffMemo != nullptr)
        return;
    m_pState = std::make_unique<State>();
    t_pDaysOffMemo = m_pState.get();
}

CGanttDaysOffMemo::~CGanttDaysOffMemo()
{
    if (m_pState)
        t_pDaysOffMemo = nullptr;
}

bool COlvoObject::IsGanttHoliday(const COleDateTime& date) const
{
    if (GetGanttTermUnit() >= UnitWeek || !IsValidCalendarTime(date))
        return false;
    if (t_pDaysOffMemo == nullptr || !std::isfinite(date.m_dt))
        return HolidayByRules(*this, date);
    auto [it, bNew] = t_pDaysOffMemo->charts[this].try_emplace(date.m_dt, false);
    if (bNew)
        it->second = HolidayByRules(*this, date);
    return it->second;
}

CGanttStartMemo::CGanttStartMemo()
{
    if (t_pStartMemo != nullptr)
        return;
    m_pState = std::make_unique<State>();
    t_pStartMemo = m_pState.get();
}

CGanttStartMemo::~CGanttStartMemo()
{
    if (m_pState)
        t_pStartMemo = nullptr;
}

int COlvoObject::GetGanttStartDate(COleDateTime& start) const
{
    if (t_pStartMemo != nullptr)
    {
        auto [it, bNew] = t_pStartMemo->charts.try_emplace(this);
        if (bNew)
        {
            // Worked out alone: the memo stands aside while it is filled.
            CGanttStartMemo::State* pMemo = std::exchange(t_pStartMemo, nullptr);
            it->second.second = GetGanttStartDate(it->second.first);
            t_pStartMemo = pMemo;
        }
        start = it->second.first;
        return it->second.second;
    }
    const int n = CalcGanttLength();
    const int nUnit = GetGanttTermUnit();
    const int nExclusive = GetGanttExclusive();
    const int nGoalType = GetGanttGoal(start);

    if (nUnit != CalendarUnitDay || (nExclusive & CalendarDaysHidden))
    {
        if (nGoalType == 1)
        {
            // Planned backwards in hours, the chart starts n working hours
            // before its goal.
            start = nUnit == CalendarUnitHour ? SubtractGanttHours(start, n) : SubtractGanttTerms(start, n, true);
        }
        else if (GetGanttSmallUnit() != 0 || (nExclusive & CalendarDaysHidden))
            start = AdvanceGanttDate(start, 0, true);
        if (nUnit != CalendarUnitHour)
            return n;

        const WorkingHours h = StoredHours(*this);
        if (IsValidCalendarTime(start) && start.GetHour() < h.nStart)
            start = WithHour(start, h.nStart);
        while (IsValidCalendarTime(start) && IsExcludedHour(start.GetHour()))
            start = WithHour(start, start.GetHour() + 1);
        if (nExclusive & CalendarHoursHidden)
            return n;

        // One column per hour, the excluded ones included.
        int r = 1;
        COleDateTime t = start;
        COleDateTime prev = t;
        for (int i = 0; i < n - 1 && IsValidCalendarTime(t); ++i)
        {
            ++r;
            t = AddHours(t, 1);
            while (IsValidCalendarTime(t) && IsExcludedHour(t.GetHour()))
            {
                t = WithHour(t, t.GetHour() + 1);
                ++r;
            }
            if (t.GetHour() > h.nEnd)
                t = AddCalendarDays(t, 1);
            if (!SameDay(t, prev))
                t = WithHour(AdvanceGanttDate(t, 0, false), h.nStart);
            prev = t;
        }
        return r;
    }

    // Day unit with days off shown: one column per calendar day.
    start = SkipDaysOff(*this, start);
    if (n == 0)
        return 0;
    int nLength = 0;
    if (nGoalType == 1)
    {
        const COleDateTime t = StepWorkingDays(*this, start, n - 1, -1);
        nLength = CalendarDaysBetween(t, start) + 1;
        start = t;
    }
    else
        nLength = CalendarDaysBetween(start, AdvanceGanttDate(start, n, true)) + 1;
    if (GetGanttSmallUnit() == 0)
    {
        // Each bar's end, stepped from the start. Stepping more days never
        // ends earlier, so only the longest step of bars with a term and of
        // those without is walked: one walk per kind, not one per task.
        const LONG nRows = m_ObjectData.Property.TableSheet.RowCount;
        std::optional<int> nMostSteps[2];
        for (int r = GanttFirstTaskRow; r < nRows; ++r)
        {
            const COlvoObject* pBar = GetGanttRowCell(r);
            if (!pBar)
                continue;
            const TermBarProperty& bar = pBar->m_ObjectData.Property.TermBarProp;
            const long long nEnd = (static_cast<long long>(bar.Term) + bar.Top + bar.Pos) / 10;
            const int nSteps = static_cast<int>(std::clamp<long long>(nEnd, INT_MIN, INT_MAX));
            std::optional<int>& most = nMostSteps[bar.Term != 0 ? 1 : 0];
            most = std::max(most.value_or(INT_MIN), nSteps);
        }
        for (int k = 0; k < 2; ++k)
        {
            if (nMostSteps[k])
                nLength =
                    std::max(nLength, CalendarDaysBetween(start, AdvanceGanttDate(start, *nMostSteps[k], k == 1)));
        }
    }
    return nLength;
}

COleDateTime COlvoObject::FindGanttWindowStart(const COleDateTime& target, int n) const
{
    COleDateTime t;
    GetGanttStartDate(t);
    // Each step moves t on, so t passes target at the latest.
    while (IsValidCalendarTime(t) && AddGanttTerms(t, n, true) < target)
    {
        const COleDateTime next = AddGanttTerms(t, 1, false);
        if (!IsValidCalendarTime(next) || next <= t)
            break;
        t = next;
    }
    return t;
}
