// The cells of a Gantt chart that the element itself answers for: the chart
// test and the predecessor column, whose text is not stored but read from
// and written into the Prev and Next lists of the task rows' bar cells; the
// bar record's accessors; and the planning data of work cards and man-hours
// labels.
#include "foundation/text/JapaneseText.h"
#include "foundation/text/ToolText.h"
#include "model/element/ElementServices.h"
#include "model/element/OlvoObject.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

using namespace ElementKind;

namespace
{

// Rows 0-2 are the chart's header and total rows.
constexpr int FirstTaskRow = 3;
// The ID of a cell that is no task's first cell.
constexpr DWORD NoTaskID = 0xFFFFFFFF;
// A task number's own text never names a predecessor cell; the guard only
// stops a lookup that answers with the wrong cell from recursing.
constexpr int MaxReadDepth = 4;

static_assert(sizeof(TermBarProperty::Prev) / sizeof(WORD) == COlvoObject::MaxGanttLinks);
static_assert(sizeof(TermBarProperty::Next) / sizeof(WORD) == COlvoObject::MaxGanttLinks);

// A role names its column by its value or, for a linked column, by the
// value negated; 0 is no column.
int RoleColumn(SHORT nRole)
{
    return nRole < 0 ? -nRole : nRole;
}

COlvoObject* CellAt(const COlvoObject& chart, int nCol, int nRow)
{
    const TableSheetProperty& sheet = chart.m_ObjectData.Property.TableSheet;
    const LONG nCols = sheet.ColCount;
    const LONG nRows = sheet.RowCount;
    if (nCol < 0 || nRow < 0 || nCol >= nCols || nRow >= nRows)
        return nullptr;
    const long long i = static_cast<long long>(nRow) * nCols + nCol;
    return i < static_cast<long long>(chart.m_tableCells.size()) ? chart.m_tableCells[static_cast<size_t>(i)] : nullptr;
}

COlvoObject* BarCell(const COlvoObject& chart, int nRow)
{
    const int nCol = RoleColumn(chart.m_ObjectData.Property.TableSheet.BarCol);
    return nCol > 0 ? CellAt(chart, nCol, nRow) : nullptr;
}

TermBarProperty* BarOf(const COlvoObject& chart, int nRow)
{
    COlvoObject* pBar = BarCell(chart, nRow);
    return pBar ? &pBar->m_ObjectData.Property.TermBarProp : nullptr;
}

bool IsTask(const TermBarProperty* pBar)
{
    return pBar && (pBar->Type == 1 || pBar->Term != 0);
}

// Counts come from documents: a damaged one stays inside the list.
int ListCount(LONG nCount)
{
    return nCount < 0 ? 0 : nCount > COlvoObject::MaxGanttLinks ? COlvoObject::MaxGanttLinks : nCount;
}

// A man-hours line's leading number in tenths, truncated toward zero; a line
// without a number is 0. Read without the locale, whose decimal point may not
// be the one the label is written with.
int Tenths(const char* p)
{
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    if (*p == '+')
        ++p;
    double d = 0;
    const char* pEnd = p + std::strlen(p);
    if (std::from_chars(p, pEnd, d).ec != std::errc())
        return 0;
    const double v = d * 10.0;
    if (!(v == v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(std::trunc(v));
}

// "12.5" for 125; the sign stays on values between -1 and 0.
CString TenthsText(int nTenths)
{
    const long long v = nTenths;
    const long long a = v < 0 ? -v : v;
    CString text;
    text.Format("%s%lld.%lld", v < 0 ? "-" : "", a / 10, a % 10);
    return text;
}

struct PredecessorCell
{
    COlvoObject* pChart;
    int nRow;
    IElementServices* pServices;
};

bool FindPredecessorCell(COlvoObject& cell, PredecessorCell& found)
{
    IElementServices* pServices = GetElementServices();
    if (!pServices || !cell.IsInGanttChart())
        return false;
    COlvoObject& chart = *cell.m_pParent;
    const int nPrevCol = RoleColumn(chart.m_ObjectData.Property.TableSheet.PrevOpeCol);
    int nCol = -1;
    int nRow = -1;
    if (nPrevCol == 0 || !pServices->FindCell(chart, cell, nCol, nRow) || nRow < FirstTaskRow || nCol != nPrevCol)
        return false;
    found = PredecessorCell{&chart, nRow, pServices};
    return true;
}

// The task numbers of the row's predecessors, each trimmed, joined by ",".
CString PredecessorText(const PredecessorCell& at)
{
    CString text;
    const TermBarProperty* pBar = BarOf(*at.pChart, at.nRow);
    if (!pBar)
        return text;
    const int nCount = ListCount(pBar->PrevCount);
    for (int i = 0; i < nCount; ++i)
    {
        // A task that is gone leaves no piece rather than an empty one.
        COlvoObject* pTask = at.pServices->GetGanttTaskCell(*at.pChart, pBar->Prev[i], 0);
        if (!pTask)
            continue;
        CString piece(pTask->GetText(false));
        piece.TrimLeft(' ').TrimRight(' ');
        if (!text.IsEmpty())
            text += ',';
        text += piece;
    }
    return text;
}

void RemoveFromNext(TermBarProperty& bar, WORD wTask)
{
    const int nCount = ListCount(bar.NextCount);
    int nKept = 0;
    for (int i = 0; i < nCount; ++i)
        if (bar.Next[i] != wTask)
            bar.Next[nKept++] = bar.Next[i];
    for (int i = nKept; i < nCount; ++i)
        bar.Next[i] = 0;
    bar.NextCount = nKept;
}

// The first task row whose task number reads as nNumber; -1 when none.
int FindTaskRow(const COlvoObject& chart, int nNumber)
{
    const LONG nRows = chart.m_ObjectData.Property.TableSheet.RowCount;
    for (int r = FirstTaskRow; r < nRows; ++r)
    {
        COlvoObject* pFirst = CellAt(chart, 0, r);
        if (pFirst && pFirst->GetID() != NoTaskID && ReadLeadingInt(pFirst->GetText(false)) == nNumber)
            return r;
    }
    return -1;
}

} // namespace

bool COlvoObject::IsGanttChart() const
{
    return GetType() == Table && m_ObjectData.Property.TableSheet.GanttChart == 1;
}

bool COlvoObject::IsInGanttChart() const
{
    return m_pParent && m_pParent->IsGanttChart();
}

bool COlvoObject::GetGanttPredecessorText(CString& strText)
{
    thread_local int nDepth = 0;
    PredecessorCell at{};
    if (nDepth >= MaxReadDepth || !FindPredecessorCell(*this, at))
        return false;
    ++nDepth;
    strText = PredecessorText(at);
    --nDepth;
    return true;
}

bool COlvoObject::SetGanttPredecessorText(const char* pszText)
{
    PredecessorCell at{};
    if (!FindPredecessorCell(*this, at))
        return false;
    COlvoObject& chart = *at.pChart;
    const CString before = PredecessorText(at);

    // The row is known to the other rows by its first cell's ID.
    COlvoObject* pFirst = CellAt(chart, 0, at.nRow);
    TermBarProperty* pBar = BarOf(chart, at.nRow);
    if (!pFirst)
        return true;
    const WORD wSelf = static_cast<WORD>(pFirst->GetID());
    const LONG nRows = chart.m_ObjectData.Property.TableSheet.RowCount;
    for (int r = FirstTaskRow; r < nRows; ++r)
        if (TermBarProperty* pOther = BarOf(chart, r))
            RemoveFromNext(*pOther, wSelf);
    if (pBar)
    {
        for (WORD& w : pBar->Prev)
            w = 0;
        pBar->PrevCount = 0;
    }

    bool bConsumed = true;
    if (IsTask(pBar))
    {
        const std::vector<int> numbers = ParsePredecessorNumbers(pszText ? pszText : "");
        size_t i = 0;
        for (; i < numbers.size() && pBar->PrevCount < MaxGanttLinks; ++i)
        {
            if (!at.pServices->IsValidGanttPredecessor(*this, numbers[i]))
                continue;
            const int nTaskRow = FindTaskRow(chart, numbers[i]);
            if (nTaskRow < 0)
                continue;
            TermBarProperty* pTaskBar = BarOf(chart, nTaskRow);
            if (!IsTask(pTaskBar) || ListCount(pTaskBar->NextCount) >= MaxGanttLinks)
                continue;
            const WORD wTask = static_cast<WORD>(CellAt(chart, 0, nTaskRow)->GetID());
            pBar->Prev[pBar->PrevCount] = wTask;
            pBar->PrevCount = pBar->PrevCount + 1;
            const int nNext = ListCount(pTaskBar->NextCount);
            pTaskBar->Next[nNext] = wSelf;
            pTaskBar->NextCount = nNext + 1;
        }
        bConsumed = i == numbers.size();
    }
    else
    {
        CString rest(pszText ? pszText : "");
        bConsumed = rest.TrimLeft(' ').IsEmpty();
    }

    if (PredecessorText(at).Compare(before) != 0)
    {
        // With every number taken the bar goes back to the start of its
        // predecessors.
        if (bConsumed && pBar)
        {
            pBar->Top = 0;
            pBar->Pos = 0;
        }
        at.pServices->GanttLinksChanged(chart, *this);
        // The bars and links moved while the chart is edited.
        chart.RefreshEditSnapshot();
    }
    return true;
}

int COlvoObject::GetWorkCard(CString* pText, CString* pStepName)
{
    const OperationCardProperty& card = m_ObjectData.Property.OperationCard;
    if (pText)
        *pText = GetText(false);
    if (pStepName)
        *pStepName = CString(card.Name, static_cast<int>(strnlen(card.Name, sizeof(card.Name))));
    return card.StepVolume;
}

void COlvoObject::SetWorkCard(const char* pszText, int nVolume, const char* pszStepName)
{
    SetText(pszText);
    OperationCardProperty& card = m_ObjectData.Property.OperationCard;
    card.StepVolume = nVolume;
    ClearWorkProgress();
    if (pszStepName)
        CopyStringTruncated(card.Name, pszStepName, static_cast<int>(sizeof(card.Name)) - 1);
}

void COlvoObject::ClearWorkProgress()
{
    m_ObjectData.Property.OperationCard.StepMargin = 0;
    m_ObjectData.Property.OperationCard.Complete = 0;
}

bool COlvoObject::GetWorkProgress(int& nValue) const
{
    const OperationCardProperty& card = m_ObjectData.Property.OperationCard;
    nValue = card.StepMargin;
    return (card.Complete & OperationCardProperty::CompleteRecorded) != 0;
}

void COlvoObject::SetWorkProgress(int nValue, bool bExtra)
{
    OperationCardProperty& card = m_ObjectData.Property.OperationCard;
    card.StepMargin = nValue;
    card.Complete = OperationCardProperty::CompleteRecorded | (bExtra ? OperationCardProperty::CompleteExtra : 0);
}

CString COlvoObject::GetTextString()
{
    return CString(GetText(false));
}

void COlvoObject::GetManHours(int* pPlanned, int* pActual)
{
    int nPlanned = 0;
    int nActual = 0;
    const std::string text(GetText(false));
    const size_t nBreak = text.find('\n');
    if (nBreak != std::string::npos)
    {
        nPlanned = Tenths(text.substr(0, nBreak).c_str());
        nActual = Tenths(text.c_str() + nBreak + 1);
    }
    if (pPlanned)
        *pPlanned = nPlanned;
    if (pActual)
        *pActual = nActual;
}

void COlvoObject::SetManHours(int nPlanned, int nActual, bool bDecimals)
{
    CString text;
    if (bDecimals)
        text = TenthsText(nPlanned) + "\n" + TenthsText(nActual);
    else
        text.Format("%d\n%d", nPlanned / 10, nActual / 10);
    SetText(text);
}

void COlvoObject::SetTermBar(int nType, int nTotal, int nTerm, int nMargin, int nTop, int nPos)
{
    TermBarProperty& bar = m_ObjectData.Property.TermBarProp;
    bar.Type = nType;
    bar.Total = nTotal;
    bar.Term = nTerm;
    bar.Margin = nMargin;
    bar.Top = nTop;
    bar.Pos = nPos;
}

int COlvoObject::GetTermBar(int& nType, int& nTotal, int& nTerm, int& nMargin, int& nTop, int& nPos) const
{
    const TermBarProperty& bar = m_ObjectData.Property.TermBarProp;
    nType = bar.Type;
    nTotal = bar.Total;
    nTerm = bar.Term;
    nMargin = bar.Margin;
    nTop = bar.Top;
    nPos = bar.Pos;
    return bar.Filler;
}

int COlvoObject::GetTermBarAll(int& nType, int& nTotal, int& nTerm, int& nMargin, int& nTop, int& nPos,
                               int& nPrevCount) const
{
    nPrevCount = m_ObjectData.Property.TermBarProp.PrevCount;
    return GetTermBar(nType, nTotal, nTerm, nMargin, nTop, nPos);
}

bool COlvoObject::IsOrdinaryColumn(int nCol) const
{
    if (!IsGanttChart())
        return true;
    // A negative role names a linked column; BarCol names the bar column,
    // which is always shown.
    const TableSheetProperty& sheet = m_ObjectData.Property.TableSheet;
    const int roles[] = {sheet.PersonCol, sheet.StartCol,   sheet.EndCol,
                         sheet.TermCol,   sheet.PrevOpeCol, sheet.AttainCol};
    for (int role : roles)
        if (role < 0 && -role == nCol)
            return false;
    return true;
}
