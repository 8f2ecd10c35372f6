// The schedule of a Gantt chart on its cells: reading the bars into the task
// graph and the results back, the dates of the start and end columns with
// their editability and the task styles, edited cells, typed dates and the
// ranges of the date boxes, predecessor checks and task numbers.
#include "foundation/text/ToolText.h"
#include "model/element/FontContextReuse.h"
#include "model/element/OlvoObject.h"
#include "model/gantt/GanttScheduleGraph.h"
#include "model/gantt/GanttStartMemo.h"
#include "model/style/StyleTable.h"
#include "resources/Tamble/Tamble.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

using GanttScheduleGraph::Network;

namespace
{

constexpr int UnitHour = -1;
constexpr int UnitDay = 0;
constexpr int SummaryRow = 2;

// Tamble names of the task styles.
constexpr UINT StandardTaskStyle = 40514;
constexpr UINT CriticalTaskStyle = 40515;

// How far a date box reaches past a task that follows others.
constexpr int DateBoxDays = 3650;
constexpr int HourBoxDays = 31;

// Term counts come from records and typed numbers; no date walk goes
// further than about a century of days, so a damaged count cannot stall
// the calendar arithmetic.
constexpr int MaxSteps = 36600;
// Moves passed on to linked tasks by one typed date.
constexpr int MaxDateMoves = 100000;
// A typed duration, in terms, as far as the chart's 16-bit total of tenths
// can show it.
constexpr int MaxTypedTerms = 3276;

const TableSheetProperty& Sheet(const COlvoObject& chart)
{
    return chart.m_ObjectData.Property.TableSheet;
}

int Steps(long long tenths)
{
    return static_cast<int>(std::clamp<long long>(tenths / 10, -MaxSteps, MaxSteps));
}

LONG Saturate(long long v)
{
    return static_cast<LONG>(
        std::clamp<long long>(v, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

int ListCount(LONG nCount)
{
    return std::clamp<LONG>(nCount, 0, COlvoObject::MaxGanttLinks);
}

// The chart a cell belongs to; null outside a chart.
COlvoObject* ChartOf(const COlvoObject& cell)
{
    return cell.IsInGanttChart() ? cell.m_pParent : nullptr;
}

TermBarProperty* BarOf(const COlvoObject& chart, int nRow)
{
    COlvoObject* pBar = chart.GetGanttRowCell(nRow);
    return pBar ? &pBar->m_ObjectData.Property.TermBarProp : nullptr;
}

bool HasScheduleBar(const TermBarProperty& bar)
{
    return bar.Type == 1 || bar.Term != 0;
}

COlvoObject* RoleCell(const COlvoObject& chart, SHORT nRole, int nRow)
{
    const int nCol = COlvoObject::GanttRoleColumn(nRole);
    return nCol > 0 ? chart.GetCell(nCol, nRow) : nullptr;
}

// The task rows as a graph: one node per row that has a bar cell.
struct ChartGraph
{
    Network net;
    std::vector<int> rows;
    std::vector<TermBarProperty*> bars;
};

ChartGraph ReadGraph(const COlvoObject& chart)
{
    ChartGraph g;
    const LONG nRows = Sheet(chart).RowCount;
    std::unordered_map<DWORD, int> byId;
    for (int r = COlvoObject::GanttFirstTaskRow; r < nRows; ++r)
    {
        TermBarProperty* pBar = BarOf(chart, r);
        if (!pBar)
            continue;
        const int node = static_cast<int>(g.rows.size());
        g.rows.push_back(r);
        g.bars.push_back(pBar);
        if (const COlvoObject* pFirst = chart.GetCell(0, r))
            byId.emplace(pFirst->GetID(), node);
    }
    auto find = [&](WORD id) {
        const auto it = byId.find(id);
        return it == byId.end() ? -1 : it->second;
    };
    g.net.tasks.resize(g.rows.size());
    for (size_t v = 0; v < g.rows.size(); ++v)
    {
        const TermBarProperty& bar = *g.bars[v];
        GanttScheduleGraph::Task& t = g.net.tasks[v];
        t.Term = bar.Term;
        t.Total = bar.Total;
        t.Margin = bar.Margin;
        t.Top = bar.Top;
        t.Pos = bar.Pos;
        t.Filler = bar.Filler != 0;
        t.HasBar = HasScheduleBar(bar);
        t.PrevListed = bar.PrevCount;
        for (int i = 0; i < ListCount(bar.PrevCount); ++i)
            if (const int p = find(bar.Prev[i]); p >= 0)
                t.prev.push_back(p);
        for (int i = 0; i < ListCount(bar.NextCount); ++i)
            if (const int c = find(bar.Next[i]); c >= 0)
                t.next.push_back(c);
    }
    return g;
}

void WriteGraph(const ChartGraph& g)
{
    for (size_t v = 0; v < g.bars.size(); ++v)
    {
        const GanttScheduleGraph::Task& t = g.net.tasks[v];
        TermBarProperty& bar = *g.bars[v];
        bar.Total = Saturate(t.Total);
        bar.Margin = Saturate(t.Margin);
        bar.Top = Saturate(t.Top);
        bar.Pos = Saturate(t.Pos);
    }
}

// The calendar steps the schedule's dates are made of.
struct Calendar
{
    const COlvoObject& chart;
    int nUnit;
    COleDateTime start;
    int nLength;

    explicit Calendar(const COlvoObject& c) : chart(c), nUnit(c.GetGanttTermUnit())
    {
        nLength = chart.GetGanttStartDate(start);
    }

    // The start of a task whose start lies that many tenths after the chart's.
    COleDateTime StartAt(long long tenths) const
    {
        if (nUnit == UnitHour || nUnit == UnitDay)
            return Step(Steps(tenths));
        return chart.AddGanttTerms(start, Steps(tenths), false);
    }
    // The end date the end column shows.
    COleDateTime EndOf(const TermBarProperty& bar) const
    {
        const long long tenths = static_cast<long long>(bar.Term) + bar.Top + bar.Pos;
        if (nUnit == UnitHour)
            return chart.ClampToWorkingHours(StartAt(static_cast<long long>(bar.Top) + bar.Pos), Steps(bar.Term) - 1);
        if (nUnit == UnitDay)
            return Step(Steps(tenths) - (bar.Term != 0 ? 1 : 0));
        return chart.AdvanceGanttDate(start, Steps(tenths), bar.Term != 0);
    }
    // Where a task's end lies for the links between tasks.
    COleDateTime LinkEndOf(const TermBarProperty& bar) const
    {
        const long long tenths = static_cast<long long>(bar.Term) + bar.Top + bar.Pos;
        if (nUnit == UnitHour || nUnit == UnitDay)
            return Step(Steps(tenths) - (bar.Term != 0 ? 1 : 0));
        return chart.AddGanttTerms(start, Steps(tenths), bar.Term != 0);
    }
    // The end of a span of the task's duration from t.
    COleDateTime SpanEnd(const COleDateTime& t, LONG nTerm) const
    {
        return nUnit == UnitHour ? chart.AddGanttHours(t, Steps(nTerm) - 1, false, true)
                                 : chart.AdvanceGanttDate(t, Steps(nTerm), true);
    }
    COleDateTime StepOn(const COleDateTime& t) const
    {
        return nUnit == UnitHour ? chart.AddGanttHours(t, 1, false, true) : chart.AdvanceGanttDate(t, 1, false);
    }
    // The term before t: working hour, working day, else one calendar day.
    COleDateTime StepBack(const COleDateTime& t) const
    {
        if (nUnit == UnitHour)
            return chart.SubtractGanttHours(t, 1);
        if (nUnit == UnitDay)
            return chart.SubtractGanttTerms(t, 1, false);
        return t - COleDateTimeSpan(1, 0, 0, 0);
    }
    // The first term after a task that ends on end.
    COleDateTime AfterEnd(const COleDateTime& end) const
    {
        if (nUnit == UnitHour)
            return chart.AddGanttHours(end, 1, false, true);
        if (nUnit == UnitDay)
            return chart.AdvanceGanttDate(end, 1, false);
        return end + COleDateTimeSpan(1, 0, 0, 0);
    }

private:
    // The k-th working day (hour) from the chart's start, 0 the first. Each
    // is one step on from the one before, so they are kept as they are
    // found and a whole chart's dates cost one walk instead of one a task.
    const COleDateTime& Step(int k) const
    {
        k = std::clamp(k, 0, MaxSteps);
        if (m_steps.empty())
            m_steps.push_back(nUnit == UnitHour ? chart.AddGanttHours(start, 0, false, true)
                                                : chart.AddGanttTerms(start, 0, false));
        while (static_cast<int>(m_steps.size()) <= k)
        {
            const COleDateTime last = m_steps.back();
            m_steps.push_back(nUnit == UnitHour ? chart.AddGanttHours(last, 1, false, true)
                                                : chart.AdvanceGanttDate(last, 1, false));
        }
        return m_steps[static_cast<size_t>(k)];
    }

    mutable std::vector<COleDateTime> m_steps;
};

// Reads the existing links of a list as rows.
std::vector<int> LinkedRows(const COlvoObject& chart, const WORD* pIds, LONG nCount)
{
    std::vector<int> rows;
    for (int i = 0; i < ListCount(nCount); ++i)
        if (const int r = chart.FindGanttTaskRow(pIds[i]); r >= 0)
            rows.push_back(r);
    return rows;
}

// Whether task dwID is reached from task dwOf along the Prev (bNext false)
// or Next lists; every task is looked at once, so a damaged cycle ends.
bool Reaches(const COlvoObject& chart, DWORD dwID, DWORD dwOf, bool bNext)
{
    const int nFrom = chart.FindGanttTaskRow(dwOf);
    if (nFrom < 0)
        return false;
    std::vector<char> seen(static_cast<size_t>(std::max<LONG>(Sheet(chart).RowCount, 0)), 0);
    std::vector<int> todo{nFrom};
    seen[static_cast<size_t>(nFrom)] = 1;
    while (!todo.empty())
    {
        const int r = todo.back();
        todo.pop_back();
        const TermBarProperty* pBar = BarOf(chart, r);
        if (!pBar)
            continue;
        const WORD* pIds = bNext ? pBar->Next : pBar->Prev;
        const LONG nCount = bNext ? pBar->NextCount : pBar->PrevCount;
        for (int i = 0; i < ListCount(nCount); ++i)
        {
            if (pIds[i] == dwID)
                return true;
            const int n = chart.FindGanttTaskRow(pIds[i]);
            if (n >= 0 && !seen[static_cast<size_t>(n)])
            {
                seen[static_cast<size_t>(n)] = 1;
                todo.push_back(n);
            }
        }
    }
    return false;
}

// A typed date applied to a task and passed on to the tasks it overlaps.
class DateMover
{
public:
    explicit DateMover(COlvoObject& chart) : m_chart(chart), m_cal(chart)
    {
        m_onPath.assign(static_cast<size_t>(std::max<LONG>(Sheet(chart).RowCount, 0)), 0);
    }

    bool Apply(int nRow, bool bEnd, const COleDateTime& date)
    {
        TermBarProperty* pBar = BarOf(m_chart, nRow);
        // A task already being moved further up is not moved again: only a
        // cycle in a damaged chart leads back to it.
        if (!pBar || m_onPath[static_cast<size_t>(nRow)] || ++m_nMoves > MaxDateMoves)
            return false;
        const TableSheetProperty& sheet = Sheet(m_chart);
        const COleDateTime es = m_cal.StartAt(pBar->Top);
        COleDateTime t;
        COleDateTime end;
        if (!bEnd)
        {
            t = date;
            end = m_cal.SpanEnd(t, pBar->Term);
            if (COlvoObject* pEnd = RoleCell(m_chart, sheet.EndCol, nRow))
                pEnd->SetDateValue(end);
        }
        else
        {
            // The first start from the earliest one on whose span ends on
            // the date; none when the spans pass it.
            bool bFound = false;
            t = es;
            for (int i = 0; i < MaxSteps; ++i)
            {
                const COleDateTime e = m_cal.SpanEnd(t, pBar->Term);
                if (e == date)
                {
                    bFound = true;
                    break;
                }
                const COleDateTime next = m_cal.StepOn(t);
                if (date < e || next <= t)
                    break;
                t = next;
            }
            if (!bFound)
                return false;
            end = date;
            if (COlvoObject* pStart = RoleCell(m_chart, sheet.StartCol, nRow))
                pStart->SetDateValue(t);
        }

        int nCount = 0;
        for (COleDateTime x = es; x < t && nCount < MaxSteps; ++nCount)
        {
            const COleDateTime next = m_cal.StepOn(x);
            if (next <= x)
                break;
            x = next;
        }
        pBar->Pos = nCount * 10;

        m_onPath[static_cast<size_t>(nRow)] = 1;
        for (int p : LinkedRows(m_chart, pBar->Prev, pBar->PrevCount))
        {
            const TermBarProperty* pPrev = BarOf(m_chart, p);
            const COleDateTime b = pPrev->Term != 0 ? m_cal.StepBack(t) : t;
            if (b < m_cal.LinkEndOf(*pPrev))
            {
                if (COlvoObject* pEnd = RoleCell(m_chart, sheet.EndCol, p))
                    pEnd->SetDateValue(b);
                Apply(p, true, b);
            }
        }
        if (pBar->Term != 0)
        {
            const COleDateTime n = m_cal.AfterEnd(end);
            for (int s : LinkedRows(m_chart, pBar->Next, pBar->NextCount))
            {
                const TermBarProperty* pNext = BarOf(m_chart, s);
                if (m_cal.StartAt(static_cast<long long>(pNext->Top) + pNext->Pos) < n)
                {
                    if (COlvoObject* pStart = RoleCell(m_chart, sheet.StartCol, s))
                        pStart->SetDateValue(n);
                    Apply(s, false, n);
                }
            }
        }
        m_onPath[static_cast<size_t>(nRow)] = 0;
        return true;
    }

private:
    COlvoObject& m_chart;
    Calendar m_cal;
    std::vector<char> m_onPath;
    int m_nMoves = 0;
};

// The date-box range of a task's start (bEnd false) or end.
bool TaskDateRange(const COlvoObject& cell, bool bEnd, COleDateTime& current, COleDateTime& earliest,
                   COleDateTime& latest)
{
    const COlvoObject* pChart = ChartOf(cell);
    int nCol = -1;
    int nRow = -1;
    if (!pChart || !pChart->FindCell(cell, nCol, nRow) || nRow < COlvoObject::GanttFirstTaskRow)
        return false;
    const COlvoObject& chart = *pChart;
    const TermBarProperty* pBar = BarOf(chart, nRow);
    if (!pBar || !HasScheduleBar(*pBar))
        return false;
    const TermBarProperty& bar = *pBar;
    const Calendar cal(chart);
    const bool bHour = cal.nUnit == UnitHour;
    const COleDateTime limit = cal.start + COleDateTimeSpan(DateBoxDays, 0, 0, 0);

    if (!bEnd)
    {
        earliest = cal.StartAt(bar.Top);
        current = chart.AddGanttTerms(cal.start, Steps(static_cast<long long>(bar.Top) + bar.Pos), false);
    }
    else
    {
        earliest = chart.AddGanttTerms(cal.start, Steps(static_cast<long long>(bar.Term) + bar.Top), bar.Term != 0);
        current = chart.AddGanttTerms(cal.start, Steps(static_cast<long long>(bar.Top) + bar.Term + bar.Pos), true);
    }

    if (!LinkedRows(chart, bar.Prev, bar.PrevCount).empty())
    {
        latest = bHour ? earliest + COleDateTimeSpan(HourBoxDays, 0, 0, 0) : limit;
    }
    else
    {
        // The slack, in days (hours) of the box; a linked task's unnarrowed
        // slack reaches no further than the box of a following task.
        if (bHour)
            latest = chart.AddGanttHours(earliest, std::max(0, Steps(static_cast<long long>(bar.Margin) - bar.Term)),
                                         false, true);
        else
            latest = earliest + COleDateTimeSpan(std::clamp(Steps(bar.Margin), 0, DateBoxDays), 0, 0, 0);
        for (int s : LinkedRows(chart, bar.Next, bar.NextCount))
        {
            const TermBarProperty* pNext = BarOf(chart, s);
            const COleDateTime sStart = cal.StartAt(static_cast<long long>(pNext->Top) + pNext->Pos);
            COleDateTime back;
            if (!bEnd)
                back = bHour ? chart.SubtractGanttHours(sStart, Steps(bar.Term))
                             : chart.SubtractGanttTerms(sStart, Steps(bar.Term), false);
            else
                back = bHour ? chart.SubtractGanttHours(sStart, 1) : chart.SubtractGanttTerms(sStart, 1, false);
            if (latest < back)
                latest = back;
        }
        if (!bHour && limit < latest)
            latest = limit;
    }
    return true;
}

void ApplyTaskStyle(COlvoObject& chart, int nRow, bool bCritical)
{
    if (!chart.m_pStyleTable)
        return;
    // A document without the task styles keeps the rows' look.
    const StyleEntry* pStyle =
        chart.m_pStyleTable->Find(OlvoLoadString(bCritical ? CriticalTaskStyle : StandardTaskStyle));
    if (!pStyle)
        return;
    const DWORD bit = pStyle->Effect & 1;
    const LONG nCols = Sheet(chart).ColCount;
    for (int c = 0; c < nCols; ++c)
    {
        COlvoObject* pCell = chart.GetCell(c, nRow);
        if (!pCell)
            continue;
        StyleData& style = pCell->m_ObjectData.DiagramStyle;
        if (style.Modified & StyleData::ModifiedFont)
            continue;
        style.Effect = (style.Effect & ~1u) | bit;
        style.FontSpace = bit ? -1 : 0;
    }
}

void SetEditable(COlvoObject* pCell, bool bEditable)
{
    if (pCell)
        pCell->SetTextEditable(bEditable);
}

} // namespace

void COlvoObject::UpdateGanttTotal()
{
    if (!IsGanttChart())
        return;
    // The cells written here are refitted with a few fonts.
    const CFontContextReuse reuse;
    const CGanttDaysOffMemo daysOff;
    ChartGraph g = ReadGraph(*this);
    const long long a = GanttScheduleGraph::Schedule(g.net);
    WriteGraph(g);
    TableSheetProperty& sheet = m_ObjectData.Property.TableSheet;
    sheet.TotalTerm = static_cast<SHORT>(std::clamp<long long>(a, SHRT_MIN, SHRT_MAX));
    if (COlvoObject* pTotal = RoleCell(*this, sheet.TermCol, SummaryRow))
    {
        char sz[24];
        std::snprintf(sz, sizeof sz, "%lld", a / 10);
        pTotal->SetText(sz);
    }
    RecalcGanttSchedule();
}

int COlvoObject::GanttLongestPath(int nRow) const
{
    if (!IsGanttChart())
        return 0;
    ChartGraph g = ReadGraph(*this);
    const auto it = std::find(g.rows.begin(), g.rows.end(), nRow);
    if (it == g.rows.end())
        return 0;
    GanttScheduleGraph::BreakCycles(g.net);
    const std::vector<long long> lp =
        GanttScheduleGraph::LongestPaths(g.net, GanttScheduleGraph::TopologicalOrder(g.net));
    return Saturate(lp[static_cast<size_t>(it - g.rows.begin())]);
}

void COlvoObject::UpdateGanttLinks()
{
    if (!IsGanttChart())
        return;
    ChartGraph g = ReadGraph(*this);
    GanttScheduleGraph::PushLinks(g.net);
    for (size_t v = 0; v < g.bars.size(); ++v)
        g.bars[v]->Top = Saturate(g.net.tasks[v].Top);
}

void COlvoObject::RecalcGanttSchedule()
{
    if (!IsGanttChart())
        return;
    const CFontContextReuse reuse;
    const CGanttDaysOffMemo daysOff;
    const TableSheetProperty& sheet = m_ObjectData.Property.TableSheet;
    const Calendar cal(*this);
    const int n = CalcGanttLength();
    const bool bHour = cal.nUnit == UnitHour;

    if (COlvoObject* pStart = RoleCell(*this, sheet.StartCol, SummaryRow))
        pStart->SetDateValue(cal.start);
    if (COlvoObject* pEnd = RoleCell(*this, sheet.EndCol, SummaryRow))
        pEnd->SetDateValue(bHour ? ClampToWorkingHours(cal.start, n - 1) : AdvanceGanttDate(cal.start, n, true));

    for (int r = GanttFirstTaskRow; r < sheet.RowCount; ++r)
    {
        COlvoObject* pName = GetCell(1, r);
        if (pName && pName->GetText(false)[0] != '\0')
        {
            SetEditable(RoleCell(*this, sheet.TermCol, r), true);
            SetEditable(RoleCell(*this, sheet.PersonCol, r), true);
        }
        const TermBarProperty* pBar = BarOf(*this, r);
        if (!pBar)
            continue;
        const TermBarProperty& bar = *pBar;
        const bool bBar = HasScheduleBar(bar);
        bool bMovable = bar.PrevCount != 0;
        if (!bMovable)
        {
            // Whether the slack spans a term: one step tells as well as all.
            const COleDateTime e = cal.StartAt(bar.Top);
            bMovable = AddGanttTerms(e, std::clamp(bar.Margin / 10, -1, 1), false) != e;
        }
        COlvoObject* pStart = RoleCell(*this, sheet.StartCol, r);
        COlvoObject* pEnd = RoleCell(*this, sheet.EndCol, r);
        SetEditable(pStart, bBar && bMovable);
        SetEditable(pEnd, bBar && bMovable);
        SetEditable(RoleCell(*this, sheet.PrevOpeCol, r), bBar);
        SetEditable(RoleCell(*this, sheet.AttainCol, r), bBar && bar.Type == 0);
        if (pStart)
        {
            if (bBar)
                pStart->SetDateValue(cal.StartAt(static_cast<long long>(bar.Top) + bar.Pos));
            else
                pStart->SetText("");
        }
        if (pEnd)
        {
            if (bBar)
                pEnd->SetDateValue(cal.EndOf(bar));
            else
                pEnd->SetText("");
        }
        if (bBar)
            ApplyTaskStyle(*this, r, bar.Margin == 0);
    }

    SetEditable(RoleCell(*this, sheet.StartCol, SummaryRow), n != 0);
    SetEditable(RoleCell(*this, sheet.EndCol, SummaryRow), n != 0 && sheet.TermUnit >= 0);

    for (SHORT nRole :
         {sheet.PersonCol, sheet.TermCol, sheet.StartCol, sheet.EndCol, sheet.PrevOpeCol, sheet.AttainCol})
        DeselectHiddenGanttColumn(nRole);
}

void COlvoObject::OnGanttCellEdited()
{
    COlvoObject* pChart = ChartOf(*this);
    int nCol = -1;
    int nRow = -1;
    if (!pChart || !pChart->FindCell(*this, nCol, nRow))
        return;
    COlvoObject& chart = *pChart;
    const TableSheetProperty& sheet = Sheet(chart);
    if (sheet.TermCol != 0 && nCol == GanttRoleColumn(sheet.TermCol))
    {
        if (TermBarProperty* pBar = BarOf(chart, nRow))
        {
            pBar->Term = std::clamp(ReadLeadingInt(GetText(false)), 0, MaxTypedTerms) * 10;
            chart.UpdateGanttTotal();
        }
    }
    else if (sheet.AttainCol != 0 && nCol == GanttRoleColumn(sheet.AttainCol))
    {
        char sz[8];
        std::snprintf(sz, sizeof sz, "%d", std::clamp(ReadLeadingInt(GetText(false)), 0, 100));
        SetText(sz);
    }
    else if ((sheet.StartCol != 0 && nCol == GanttRoleColumn(sheet.StartCol)) ||
             (sheet.EndCol != 0 && nCol == GanttRoleColumn(sheet.EndCol)))
    {
        // The typed start stays put: the mark belongs to the task's bar, not
        // to this cell, whose record word there is its text margin.
        if (SetGanttTaskDate(m_dtValue) && nRow >= GanttFirstTaskRow)
            if (TermBarProperty* pBar = BarOf(chart, nRow))
                pBar->Filler = 1;
        chart.RecalcGanttSchedule();
    }
}

bool COlvoObject::SetGanttTaskDate(const COleDateTime& date)
{
    COlvoObject* pChart = ChartOf(*this);
    int nCol = -1;
    int nRow = -1;
    if (!pChart || !pChart->FindCell(*this, nCol, nRow) || date.GetStatus() != COleDateTime::valid)
        return false;
    COlvoObject& chart = *pChart;
    const TableSheetProperty& sheet = Sheet(chart);
    const bool bStart = sheet.StartCol != 0 && nCol == GanttRoleColumn(sheet.StartCol);
    const bool bEnd = !bStart && sheet.EndCol != 0 && nCol == GanttRoleColumn(sheet.EndCol);
    if (nRow == SummaryRow)
    {
        // Only a shown column sets the goal.
        if (bStart && sheet.StartCol > 0)
            chart.SetGanttGoal(0, date);
        else if (bEnd && sheet.EndCol > 0)
            chart.SetGanttGoal(1, date);
        else
            return false;
        return true;
    }
    if (nRow < GanttFirstTaskRow || (!bStart && !bEnd))
        return false;
    COleDateTime current;
    COleDateTime earliest;
    COleDateTime latest;
    if (!TaskDateRange(*this, bEnd, current, earliest, latest) || date < earliest || latest < date)
        return false;
    return DateMover(chart).Apply(nRow, bEnd, date);
}

bool COlvoObject::IsValidGanttPredecessor(int nNumber)
{
    COlvoObject* pChart = ChartOf(*this);
    int nCol = -1;
    int nRow = -1;
    if (nNumber == 0 || !pChart || !pChart->FindCell(*this, nCol, nRow))
        return false;
    const COlvoObject& chart = *pChart;
    const COlvoObject* pSelf = chart.GetCell(0, nRow);
    if (!pSelf)
        return false;
    for (int r = GanttFirstTaskRow; r < Sheet(chart).RowCount; ++r)
    {
        COlvoObject* pFirst = chart.GetCell(0, r);
        if (!pFirst || ReadLeadingInt(pFirst->GetText(false)) != nNumber)
            continue;
        const DWORD b = pFirst->GetID();
        const DWORD d = pSelf->GetID();
        // A task that already follows this one would close a cycle, even
        // when a damaged chart also lists it before.
        return b != d && !chart.IsGanttSuccessorOf(b, d);
    }
    return false;
}

bool COlvoObject::IsGanttPredecessorOf(DWORD dwID, DWORD dwOf) const
{
    return IsGanttChart() && Reaches(*this, dwID, dwOf, false);
}

bool COlvoObject::IsGanttSuccessorOf(DWORD dwID, DWORD dwOf) const
{
    return IsGanttChart() && Reaches(*this, dwID, dwOf, true);
}

bool COlvoObject::RenumberGanttTasks(bool bRedraw)
{
    const LONG nRows = m_ObjectData.Property.TableSheet.RowCount;
    if (!IsGanttChart() || nRows < 4)
        return false;
    bool bChanged = false;
    int nNumber = 1;
    for (int r = GanttFirstTaskRow; r < nRows; ++r)
    {
        COlvoObject* pFirst = GetCell(0, r);
        if (!pFirst)
            continue;
        char sz[24] = "";
        if (IsGanttTaskRow(r))
            std::snprintf(sz, sizeof sz, "%d ", nNumber++);
        if (std::strcmp(sz, pFirst->GetText(false)) != 0)
        {
            pFirst->SetText(sz);
            bChanged = true;
        }
    }
    if (bChanged && bRedraw)
        RecalcGanttSchedule();
    return bChanged;
}

bool COlvoObject::GetTaskStartDate(COleDateTime& current, COleDateTime& earliest, COleDateTime& latest) const
{
    return TaskDateRange(*this, false, current, earliest, latest);
}

bool COlvoObject::GetTaskEndDate(COleDateTime& current, COleDateTime& earliest, COleDateTime& latest) const
{
    return TaskDateRange(*this, true, current, earliest, latest);
}

void COlvoObject::DeselectHiddenGanttColumn(int nRole)
{
    if (nRole >= 0 || !IsGanttChart())
        return;
    const TableSheetProperty& sheet = m_ObjectData.Property.TableSheet;
    if (-nRole >= sheet.ColCount)
        return;
    for (int r = 0; r < sheet.RowCount; ++r)
        SelectCellAt(-nRole, r, false);
}
