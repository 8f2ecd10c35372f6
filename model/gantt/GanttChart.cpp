// The Gantt chart model: a table whose rows 0-2 are the date scale and the
// totals and whose further rows are tasks, each known by the ID of its first
// cell. The lookups, the TableSheet accessors, turning a new table into a
// chart, and the links and dates of one task's bar cell.
#include "foundation/calendar/Holiday.h"
#include "model/element/OlvoObject.h"
#include "model/gantt/GanttToday.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace
{

// The ID of a cell that is no task's first cell.
constexpr DWORD NoTaskID = 0xFFFFFFFF;

// Input roles kept in a Gantt cell's AutoExpand word.
constexpr DWORD RoleNumber = 3;
// These codes are stored through SetAutoExpandResetSums, so on a Gantt cell that word says what
// kind of input the cell takes.
constexpr DWORD RoleDate = 4;
constexpr DWORD RoleBar = 5;
constexpr DWORD RoleScale = 6;
constexpr DWORD RolePredecessors = 8;

constexpr SHORT ExclusiveDefault = 7; // Saturdays, Sundays and calendar holidays
// Bit masks tested against GetGanttExclusive. With a bit set, the excluded days or hours get no
// column of their own, so working counts can serve as column counts directly.
constexpr int ExclusiveDaysHidden = 0x1000;
constexpr int ExclusiveHoursHidden = 0x2000;

// Values of the sheet's TermUnit. GetTaskSchedule converts excluded time for these two only; the
// other units just get the division by 10.
constexpr int ChartUnitHour = -1;
constexpr int ChartUnitDay = 0;

// Alignment code of a centred text.
constexpr int AlignCentre = 1;

TableSheetProperty& GanttSheetOf(COlvoObject& chart)
{
    return chart.m_ObjectData.Property.TableSheet;
}

const TableSheetProperty& GanttSheetOf(const COlvoObject& chart)
{
    return chart.m_ObjectData.Property.TableSheet;
}

// Counts come from documents: a damaged one stays inside the list.
int LinkCount(LONG nCount)
{
    // A stored count of -3 becomes 0, and one above MaxGanttLinks is cut to it, so loops over the
    // fixed Prev and Next arrays cannot run past their ends.
    return std::clamp<LONG>(nCount, 0, COlvoObject::MaxGanttLinks);
}

int DaysBetween(const COleDateTime& from, const COleDateTime& to)
{
    // Dates are fractions of days in a double, so a whole difference may come out as 6.9999999.
    // Rounding gives 7 where a plain cast would give 6. The clamp comes before the cast because
    // casting a double outside the int range is undefined.
    const double d = std::round((to - from).GetTotalDays());
    return static_cast<int>(std::clamp(d, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

COleDateTime AddDays(const COleDateTime& t, int nDays)
{
    return t + COleDateTimeSpan(static_cast<double>(nDays));
}

// The goal date of a new chart: today moved on by the chart's unit.
COleDateTime DefaultGoal(const COlvoObject& chart, const COleDateTime& today)
{
    const int nUnit = chart.GetGanttTermUnit();
    int nMonths = 0;
    switch (nUnit)
    {
    case 1:
        return AddDays(today, 7);
    case 2:
        return AddDays(today, 10);
    case 3:
        nMonths = 1;
        break;
    case 4:
        nMonths = 3;
        break;
    case 5:
        nMonths = 6;
        break;
    case 6:
        nMonths = 12;
        break;
    // The day and hour units come here, as does any code outside 1 to 6.
    default: {
        // The second working day counted from today, today included.
        COleDateTime t = chart.AdvanceGanttDate(today, 0, false);
        return chart.AdvanceGanttDate(AddDays(t, 1), 0, false);
    }
    }
    // Months are counted from 0 so that division carries into the year. November plus three months
    // is 10 + 3 = 13, which gives the next year and month 13 % 12 + 1 = 2, February.
    const int nMonthIndex = today.GetMonth() - 1 + nMonths;
    const int nYear = today.GetYear() + nMonthIndex / 12;
    const int nMonth = nMonthIndex % 12 + 1;
    COleDateTime goal(nYear, nMonth, today.GetDay(), 0, 0, 0);
    // The target month may lack today's day. 31 August plus six months would be 31 February, which
    // is invalid, so the goal becomes 1 March, the first of the month after.
    if (goal.GetStatus() != COleDateTime::valid)
        goal = COleDateTime(nMonth == 12 ? nYear + 1 : nYear, nMonth == 12 ? 1 : nMonth + 1, 1, 0, 0, 0);
    return goal;
}

void SetRole(COlvoObject* pCell, DWORD dwRole)
{
    // The null test lets callers hand over the result of GetCell unchecked, for instance for a
    // role that has no column.
    if (pCell)
        pCell->SetAutoExpandResetSums(dwRole);
}

void Lock(COlvoObject* pCell)
{
    if (pCell)
        pCell->SetTextEditable(false);
}

// The chart's text settings onto a cell; its text background goes.
void TakeTextSettings(const StyleData& from, StyleData& to)
{
    // Copies the text fields one by one, so the rest of the cell's style, such as its Background,
    // stays as it was.
    to.Japan = from.Japan;
    to.AlNum = from.AlNum;
    to.FontSize = from.FontSize;
    to.Effect = from.Effect;
    to.ShadowColor = from.ShadowColor;
    to.ShadowDepth = from.ShadowDepth;
    to.EdgeWidth = from.EdgeWidth;
    to.Underline = from.Underline;
    to.StrikeOut = from.StrikeOut;
    to.TextColor = from.TextColor;
    to.BackColor = 0;
}

// Turns row numbers into the task IDs that a bar cell stores, so links survive when rows move.
// pList must have room for MaxGanttLinks entries. A null pRows or a count of 0 clears the list.
void SetLinks(COlvoObject& chart, const int* pRows, int nCount, WORD* pList, LONG& nListCount)
{
    // The limit applies to the rows passed in, before missing ones are dropped, so entries beyond
    // MaxGanttLinks are not looked at even if earlier ones fall out.
    const int n = pRows ? std::clamp(nCount, 0, COlvoObject::MaxGanttLinks) : 0;
    int nKept = 0;
    for (int i = 0; i < n; ++i)
    {
        // A row that is not there names no task.
        if (const COlvoObject* pFirst = chart.GetCell(0, pRows[i]))
            pList[nKept++] = static_cast<WORD>(pFirst->GetID());
    }
    // Kept IDs close up at the front and the rest is zeroed. Rows 3, 99 and 5 in a table without
    // row 99 give two IDs, then zeros, and a count of 2.
    for (int i = nKept; i < COlvoObject::MaxGanttLinks; ++i)
        pList[i] = 0;
    nListCount = nKept;
}

// Looks each stored ID up in the chart as it is now, so a link to a task whose row has gone does
// not count. One link that still resolves is enough.
bool HasLinkedTask(const COlvoObject& cell, const WORD* pList, LONG nListCount)
{
    const COlvoObject* pChart = cell.GetParent();
    if (!pChart || !pChart->IsGanttChart())
        return false;
    const int n = LinkCount(nListCount);
    for (int i = 0; i < n; ++i)
        if (pChart->GetGanttRowCell(pList[i], true))
            return true;
    return false;
}

} // namespace

// m_pKindData has no type of its own; the cast relies on a table holding the calendar that
// InitGanttChart put there. The pointer still belongs to the object, and another InitGanttChart
// call makes it stale.
CHolidayCalendar* COlvoObject::GetGanttCalendar() const
{
    return IsTable(true) ? static_cast<CHolidayCalendar*>(m_pKindData) : nullptr;
}

COlvoObject* COlvoObject::GetGanttRowCell(int nRow, bool bByTaskId) const
{
    // With bByTaskId the argument is an ID, not a row. An unknown ID comes back as -1 and is
    // caught by the row test below.
    if (bByTaskId)
        nRow = FindGanttTaskRow(static_cast<DWORD>(nRow));
    const int nCol = GanttRoleColumn(GanttSheetOf(*this).BarCol);
    // Column 0 holds the task numbers, never the bars.
    if (nRow < 0 || nCol <= 0)
        return nullptr;
    return GetCell(nCol, nRow);
}

// Scans column 0 from the first task row down, so the scale and total rows are never found by ID.
// If two rows share an ID, the upper one wins. The cost grows with the row count, which matters to
// callers that resolve many links.
int COlvoObject::FindGanttTaskRow(DWORD dwTaskID) const
{
    const LONG nRows = GanttSheetOf(*this).RowCount;
    for (int r = GanttFirstTaskRow; r < nRows; ++r)
    {
        const COlvoObject* pFirst = GetCell(0, r);
        if (pFirst && pFirst->GetID() == dwTaskID)
            return r;
    }
    return -1;
}

COlvoObject* COlvoObject::GetGanttTaskCell(DWORD dwTaskID, int nCol) const
{
    const int nRow = FindGanttTaskRow(dwTaskID);
    return nRow < 0 ? nullptr : GetCell(nCol, nRow);
}

// Gives the highest ID in use plus one and does not fill gaps: IDs 1, 2 and 7 give 8, and a chart
// without tasks gives 1.
int COlvoObject::GetNextGanttTaskNumber() const
{
    long long nMax = 0;
    const LONG nRows = GanttSheetOf(*this).RowCount;
    for (int r = GanttFirstTaskRow; r < nRows; ++r)
    {
        const COlvoObject* pFirst = GetCell(0, r);
        // NoTaskID is the largest DWORD, so counting it would swamp the real numbers. The sum is
        // kept in 64 bits and cut to INT_MAX, so adding 1 cannot overflow.
        if (pFirst && pFirst->GetID() != NoTaskID)
            nMax = std::max<long long>(nMax, pFirst->GetID());
    }
    return static_cast<int>(std::min<long long>(nMax + 1, INT_MAX));
}

bool COlvoObject::IsGanttTaskRow(int nRow) const
{
    if (nRow < GanttFirstTaskRow)
        return false;
    if (const COlvoObject* pBar = GetGanttRowCell(nRow))
    {
        const TermBarProperty& bar = pBar->m_ObjectData.Property.TermBarProp;
        // Type 1 counts even with a zero Term; other types need a length. A row with neither still
        // counts as a task once column 1 holds some text.
        if (bar.Type == 1 || bar.Term != 0)
            return true;
    }
    COlvoObject* pName = GetCell(1, nRow);
    const char* pszName = pName ? pName->GetText(false) : nullptr;
    return pszName && *pszName;
}

int COlvoObject::GetGanttTermUnit() const
{
    return GanttSheetOf(*this).TermUnit;
}

// This setter and the ones below cut their value to a SHORT. They only store it; neither the
// layout nor the cached scale is touched here.
void COlvoObject::SetGanttTermUnit(int nUnit)
{
    GanttSheetOf(*this).TermUnit = static_cast<SHORT>(nUnit);
}

int COlvoObject::GetGanttMiddleUnit() const
{
    return GanttSheetOf(*this).MiddleUnit;
}

void COlvoObject::SetGanttMiddleUnit(int nUnit)
{
    GanttSheetOf(*this).MiddleUnit = static_cast<SHORT>(nUnit);
}

int COlvoObject::GetGanttMiddleFormat() const
{
    return GanttSheetOf(*this).MiddleFormat;
}

void COlvoObject::SetGanttMiddleFormat(int nFormat)
{
    GanttSheetOf(*this).MiddleFormat = static_cast<SHORT>(nFormat);
}

int COlvoObject::GetGanttSmallUnit() const
{
    return GanttSheetOf(*this).SmallUnit;
}

void COlvoObject::SetGanttSmallUnit(int nUnit)
{
    GanttSheetOf(*this).SmallUnit = static_cast<SHORT>(nUnit);
}

int COlvoObject::GetGanttSmallFormat() const
{
    return GanttSheetOf(*this).SmallFormat;
}

void COlvoObject::SetGanttSmallFormat(int nFormat)
{
    GanttSheetOf(*this).SmallFormat = static_cast<SHORT>(nFormat);
}

int COlvoObject::GetGanttTotalTerm() const
{
    return GanttSheetOf(*this).TotalTerm;
}

void COlvoObject::SetGanttTotalTerm(int nTotal)
{
    GanttSheetOf(*this).TotalTerm = static_cast<SHORT>(nTotal);
}

void COlvoObject::GetGanttDateTypes(int& nDateType, int& nWeekType) const
{
    nDateType = GanttSheetOf(*this).DateType;
    nWeekType = GanttSheetOf(*this).WeekType;
}

void COlvoObject::SetGanttDateTypes(int nDateType, int nWeekType)
{
    GanttSheetOf(*this).DateType = static_cast<SHORT>(nDateType);
    GanttSheetOf(*this).WeekType = static_cast<SHORT>(nWeekType);
}

int COlvoObject::GetGanttExclusive() const
{
    // The cast to WORD stops sign extension. A stored 0x8000 reads as 32768 and not as -32768, so
    // callers can test the flags with masks.
    return static_cast<WORD>(GanttSheetOf(*this).Exclusive);
}

void COlvoObject::SetGanttExclusive(int nExclusive)
{
    GanttSheetOf(*this).Exclusive = static_cast<SHORT>(nExclusive);
}

WORD* COlvoObject::GetGanttExclusiveDates()
{
    // Hands out the sheet's own array: writing through the pointer changes the chart, and the
    // pointer is good only while the object lives.
    return GanttSheetOf(*this).ExclusiveDate;
}

WORD* COlvoObject::GetGanttInclusiveDates()
{
    return GanttSheetOf(*this).InclusiveDate;
}

void COlvoObject::GetGanttWorkingHours(int& nStart, int& nEnd, bool bFill) const
{
    nStart = GanttSheetOf(*this).StartHour;
    nEnd = GanttSheetOf(*this).EndHour;
    // Hours 0 and 0 mean that none were set. With bFill the caller then gets the whole day, 0 to
    // 23; without it, the raw values.
    if (bFill && nStart == 0 && nEnd == 0)
        nEnd = 23;
}

void COlvoObject::SetGanttGoal(int nType, const COleDateTime& date)
{
    TableSheetProperty& sheet = GanttSheetOf(*this);
    // The type is stored even when the date is invalid; in that case the earlier year, month, day
    // and hour stay.
    sheet.Goal.Type = static_cast<BYTE>(nType);
    // An invalid date has no parts to keep.
    if (date.GetStatus() != COleDateTime::valid)
        return;
    sheet.Date.Year = static_cast<WORD>(date.GetYear());
    sheet.Date.Month = static_cast<BYTE>(date.GetMonth());
    sheet.Date.Day = static_cast<BYTE>(date.GetDay());
    sheet.Goal.Hour = static_cast<BYTE>(date.GetHour());
}

int COlvoObject::GetGanttGoal(COleDateTime& date) const
{
    const TableSheetProperty& sheet = GanttSheetOf(*this);
    // Minutes are not stored, so they read back as 0. Parts that make no real date give an invalid
    // status, which the caller has to test.
    date = COleDateTime(sheet.Date.Year, sheet.Date.Month, sheet.Date.Day, sheet.Goal.Hour, 0, 0);
    return sheet.Goal.Type;
}

// Turns an existing table into a chart. The calendar and the sheet's fields are set first, then
// the goal, then texts, IDs, roles and locks cell by cell, and the layout comes last. The column
// arguments are role values, with 0 for a role the chart does not have.
void COlvoObject::InitGanttChart(const CHolidayCalendar& calendar, int nPersonCol, int nStartCol, int nEndCol,
                                 int nTermCol, int nPrevOpeCol, int nAttainCol)
{
    TableSheetProperty& sheet = GanttSheetOf(*this);
    // The copy is made before FreeKindData, so the caller may even pass this object's present
    // calendar. Release then hands the copy over to the raw member pointer.
    auto pCalendar = std::make_unique<CHolidayCalendar>(calendar);
    sheet.HolidayCount = static_cast<SHORT>(std::min(pCalendar->GetCount(), CHolidayCalendar::kMaxHolidays));
    FreeKindData();
    m_pKindData = pCalendar.release();
    m_nKindDataSize = 0;

    sheet.PersonCol = static_cast<SHORT>(nPersonCol);
    sheet.StartCol = static_cast<SHORT>(nStartCol);
    sheet.EndCol = static_cast<SHORT>(nEndCol);
    sheet.TermCol = static_cast<SHORT>(nTermCol);
    sheet.PrevOpeCol = static_cast<SHORT>(nPrevOpeCol);
    sheet.AttainCol = static_cast<SHORT>(nAttainCol);
    sheet.GanttChart = 1;
    // The bars take the last column, so ColCount must be final before this call.
    sheet.BarCol = static_cast<SHORT>(sheet.ColCount - 1);
    sheet.Exclusive = ExclusiveDefault;

    // DefaultGoal asks the chart itself for its unit and its working days, so the calendar and the
    // Exclusive word have to be in place by now.
    const COleDateTime goal = DefaultGoal(*this, GanttToday::Today());
    if (goal.GetStatus() == COleDateTime::valid)
    {
        sheet.Date.Year = static_cast<WORD>(goal.GetYear());
        sheet.Date.Month = static_cast<BYTE>(goal.GetMonth());
        sheet.Date.Day = static_cast<BYTE>(goal.GetDay());
    }

    for (COlvoObject* pCell : m_tableCells)
        if (pCell)
            TakeTextSettings(m_ObjectData.DiagramStyle, pCell->m_ObjectData.DiagramStyle);

    const int nRows = sheet.RowCount;
    const int nBarCol = GanttRoleColumn(sheet.BarCol);
    // A role of 0 is no column.
    auto column = [](int nRole) { return nRole == 0 ? -1 : GanttRoleColumn(nRole); };
    const int nPerson = column(nPersonCol);
    const int nStart = column(nStartCol);
    const int nEnd = column(nEndCol);
    const int nTerm = column(nTermCol);
    const int nPrev = column(nPrevOpeCol);
    const int nAttain = column(nAttainCol);

    for (int r = 2; r < nRows; ++r)
    {
        if (COlvoObject* pFirst = GetCell(0, r))
        {
            pFirst->SetTextEditable(false);
            // Row 2 gets ID 0 and the first task row, 3, gets 1. A zeroed link slot therefore
            // matches no task numbered here.
            pFirst->SetID(static_cast<DWORD>(r - 2));
        }
    }
    // In row 2 these two cells are locked but get no input role; the loop below gives them one
    // only from the first task row on.
    Lock(GetCell(nPrev, 2));
    Lock(GetCell(nAttain, 2));
    for (int r = 0; r < 2; ++r)
    {
        if (COlvoObject* pScale = GetCell(nBarCol, r))
        {
            pScale->SetTextEditable(false);
            pScale->SetAlignment(AlignCentre, AlignCentre);
            pScale->SetTextMargin(RECT{0, 0, 0, 0});
            SetRole(pScale, RoleScale);
        }
    }
    for (int r = 2; r < nRows; ++r)
    {
        Lock(GetCell(nPerson, r));
        for (int nCol : {nStart, nEnd})
        {
            SetRole(GetCell(nCol, r), RoleDate);
            Lock(GetCell(nCol, r));
        }
        Lock(GetCell(nTerm, r));
        if (r >= GanttFirstTaskRow)
        {
            SetRole(GetCell(nTerm, r), RoleNumber);
            SetRole(GetCell(nPrev, r), RolePredecessors);
            Lock(GetCell(nPrev, r));
            SetRole(GetCell(nAttain, r), RoleNumber);
            Lock(GetCell(nAttain, r));
        }
        if (COlvoObject* pBar = GetCell(nBarCol, r))
        {
            pBar->m_ObjectData.DiagramStyle.Background = CLR_NONE;
            SetRole(pBar, RoleBar);
            TermBarProperty& bar = pBar->m_ObjectData.Property.TermBarProp;
            // With Type and Term both 0, GetTaskSchedule reports no bar, so every new row starts
            // without one.
            bar.Type = bar.Total = bar.Term = bar.Margin = bar.Top = bar.Pos = bar.Filler = 0;
            std::fill(std::begin(bar.Prev), std::end(bar.Prev), WORD{0});
            std::fill(std::begin(bar.Next), std::end(bar.Next), WORD{0});
            bar.PrevCount = bar.NextCount = 0;
        }
    }
    if (COlvoObject* pLower = GetCell(nBarCol, 1))
        pLower->m_ObjectData.DiagramStyle.FontSpace = -2;
    UpdateLayout(false);
}

// Writes only this row's side of the link. The Next lists of the named tasks are not changed, so a
// caller that wants both directions must also call SetNextTasks. A row without a bar cell is
// ignored.
void COlvoObject::SetPrevTasks(int nRow, const int* pRows, int nCount)
{
    if (COlvoObject* pBar = GetGanttRowCell(nRow))
    {
        TermBarProperty& bar = pBar->m_ObjectData.Property.TermBarProp;
        SetLinks(*this, pRows, nCount, bar.Prev, bar.PrevCount);
    }
}

void COlvoObject::SetNextTasks(int nRow, const int* pRows, int nCount)
{
    if (COlvoObject* pBar = GetGanttRowCell(nRow))
    {
        TermBarProperty& bar = pBar->m_ObjectData.Property.TermBarProp;
        SetLinks(*this, pRows, nCount, bar.Next, bar.NextCount);
    }
}

// To be called on a bar cell, not on the chart: it reads the cell's own record and finds the chart
// through the parent.
bool COlvoObject::HasPrevTask() const
{
    const TermBarProperty& bar = m_ObjectData.Property.TermBarProp;
    return HasLinkedTask(*this, bar.Prev, bar.PrevCount);
}

bool COlvoObject::HasNextTask() const
{
    const TermBarProperty& bar = m_ObjectData.Property.TermBarProp;
    return HasLinkedTask(*this, bar.Next, bar.NextCount);
}

// Called on a bar cell. Fills record with a copy converted to chart columns; the cell itself is
// not changed. On false the record is not fully converted. The date pointers may be null and are
// written only where days or hours are worked out, pEnd only for the hour unit, so callers should
// preset them.
bool COlvoObject::GetTaskSchedule(TermBarProperty& record, COleDateTime* pActualStart, COleDateTime* pEarliestStart,
                                  COleDateTime* pEnd) const
{
    record = m_ObjectData.Property.TermBarProp;
    if (record.Type == 0 && record.Term == 0)
        return false;
    const COlvoObject* pChart = GetParent();
    if (!pChart || !pChart->IsGanttChart())
        return false;
    const COlvoObject& chart = *pChart;
    COleDateTime s;
    record.Total = chart.GetGanttStartDate(s);
    // A chart length of 0 leaves nothing to place the bar on.
    if (record.Total == 0)
        return false;

    // Lengths are stored in tenths. Margin is extended by Term so that it runs to the end of the
    // slack, and the sum is taken before dividing: 25 and 35 give 60 / 10 = 6, while dividing
    // first would give 2 + 3 = 5. This must stay ahead of the division of Term.
    if (record.Margin != 0)
        record.Margin = static_cast<LONG>((static_cast<long long>(record.Margin) + record.Term) / 10);
    record.Pos /= 10;
    record.Top /= 10;
    record.Term /= 10;

    const int nExclusive = chart.GetGanttExclusive();
    const int nUnit = chart.GetGanttTermUnit();
    if (nUnit == ChartUnitDay)
    {
        // Columns are working days here, so the counts already fit. The dates are left unwritten.
        if (nExclusive & ExclusiveDaysHidden)
            return true;
        // b: the task's earliest start, Top working days on from the first
        // working day.
        const COleDateTime b = chart.AdvanceGanttDate(s, record.Top, false);
        if (record.Margin != 0)
            record.Margin = DaysBetween(b, chart.AdvanceGanttDate(b, record.Margin, false));
        // From here on working days turn into calendar days. With weekends off, five working days
        // from a Monday end on the next Monday, so 5 becomes 7. Margin and Pos are measured from
        // b.
        record.Pos = DaysBetween(b, chart.AdvanceGanttDate(b, record.Pos, false));
        // Top is measured from s itself, so days off at the very start of the chart are counted
        // in.
        record.Top = DaysBetween(s, chart.AdvanceGanttDate(chart.AdvanceGanttDate(s, 0, false), record.Top, false));
        const COleDateTime d1 = AddDays(s, record.Top);
        // Relies on Top and Pos having been converted to calendar days above.
        const COleDateTime d2 = AddDays(s, record.Top + record.Pos);
        if (pEarliestStart)
            *pEarliestStart = d1;
        if (pActualStart)
            *pActualStart = d2;
        // The 1 counts the day d2 itself. A zero term is skipped, or a milestone would gain a day.
        if (record.Term != 0)
            record.Term = 1 + DaysBetween(d2, chart.AdvanceGanttDate(d2, record.Term, true));
        return true;
    }
    if (nUnit == ChartUnitHour)
    {
        // Without hidden hours the bar spans the excluded hours' columns too.
        const bool bCount = !(nExclusive & ExclusiveHoursHidden);
        int nTop = 0;
        int nPos = 0;
        int nTerm = 0;
        // Each call starts from the date the one before it returned, so the order start, position,
        // term is fixed. The counts it writes are used only if excluded hours have columns; the
        // dates are used in both cases.
        const COleDateTime d1 = chart.AddGanttHours(s, record.Top, false, true, &nTop, 0);
        const COleDateTime d2 = chart.AddGanttHours(d1, record.Pos, false, true, &nPos, 0);
        const COleDateTime d3 = chart.AddGanttHours(d2, record.Term, true, true, &nTerm, 1);
        if (bCount)
        {
            if (record.Margin != 0)
            {
                int nMargin = 0;
                chart.AddGanttHours(d1, record.Margin, true, true, &nMargin, 1);
                record.Margin = nMargin;
            }
            record.Top = nTop;
            record.Pos = nPos;
            // A milestone keeps its zero length.
            record.Term = record.Term != 0 ? nTerm : 0;
        }
        if (pEarliestStart)
            *pEarliestStart = d1;
        if (pActualStart)
            *pActualStart = d2;
        if (pEnd)
            *pEnd = d3;
    }
    return true;
}
