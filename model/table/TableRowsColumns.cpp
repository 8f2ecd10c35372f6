// Inserting, deleting and exchanging a table's rows and columns, and the
// protections a Gantt chart puts on them. Rows and columns are one
// operation seen along the other axis; a Gantt chart adds its roles, its
// task numbers and its links.
#include "framework/core/MulDiv.h"
#include "model/element/ElementServices.h"
#include "model/table/TableGrid.h"

#include <algorithm>
#include <cstring>

using namespace TableGrid;

namespace
{

constexpr int Whole = COlvoObject::ShareWhole;

// Where a cell of the old grid went: its new (column, row), or (-1, -1)
// when it is gone.
struct CellMove
{
    int nCols;
    int nRows;
    bool bRow;
    int nAt;    // the line inserted or deleted
    bool bGone; // deleted, else inserted
    bool Map(int& k, int& j) const
    {
        int& s = bRow ? j : k;
        if (bGone)
        {
            if (s == nAt)
                return false;
            if (s > nAt)
                --s;
        }
        else if (s >= nAt)
            ++s;
        return true;
    }
};

// The current cell follows its cell: its column and row and the stored
// linear index; it is forgotten when its cell is gone.
void MoveCurrentCell(COlvoObject& t, const CellMove& move, int nNewCols)
{
    TableSheetProperty& ts = t.m_ObjectData.Property.TableSheet;
    int k = t.m_nFocusCol;
    int j = t.m_nFocusRow;
    if (k >= 0 && j >= 0)
    {
        if (move.Map(k, j))
        {
            t.m_nFocusCol = k;
            t.m_nFocusRow = j;
        }
        else
            t.m_nFocusCol = t.m_nFocusRow = -1;
    }
    const int nCurrent = ts.CurrentCell;
    if (nCurrent >= 0 && move.nCols > 0)
    {
        k = nCurrent % move.nCols;
        j = nCurrent / move.nCols;
        ts.CurrentCell = static_cast<SHORT>(move.Map(k, j) ? j * nNewCols + k : -1);
    }
}

COlvoObject* NewCell(COlvoObject& t)
{
    auto* pCell = new COlvoObject(ElementKind::TextBox, t.m_pStyleTable, t.m_nCardChars, t.m_nCardLines,
                                  t.m_nHandleSize, nullptr);
    pCell->m_ObjectData.ID = static_cast<DWORD>(-1);
    pCell->SetParent(&t);
    return pCell;
}

// Puts the grid into its new shape: each new position takes the entry and
// cell the move brings there; the other positions are left empty (null
// cell, no shares) for the caller. Cells the move drops are destroyed.
void Reshape(COlvoObject& t, const CellMove& move, std::vector<int>* pSpans)
{
    const int nNewCols = move.nCols + (!move.bRow ? (move.bGone ? -1 : 1) : 0);
    const int nNewRows = move.nRows + (move.bRow ? (move.bGone ? -1 : 1) : 0);
    const size_t nNew = static_cast<size_t>(nNewCols) * nNewRows;
    auto* pBlock = new BYTE[nNew * sizeof(TableCellEntry)]();
    auto* pNew = reinterpret_cast<TableCellEntry*>(pBlock);
    std::vector<COlvoObject*> cells(nNew, nullptr);
    std::vector<int> spans(pSpans ? nNew : 0, 0);
    const TableCellEntry* pOld = t.GetTableEntries();
    for (int j = 0; j < move.nRows; ++j)
    {
        for (int k = 0; k < move.nCols; ++k)
        {
            const size_t i = static_cast<size_t>(j) * move.nCols + k;
            int k2 = k;
            int j2 = j;
            if (!move.Map(k2, j2))
            {
                delete t.m_tableCells[i];
                continue;
            }
            const size_t i2 = static_cast<size_t>(j2) * nNewCols + k2;
            pNew[i2] = pOld[i];
            cells[i2] = t.m_tableCells[i];
            if (pSpans)
                spans[i2] = (*pSpans)[i];
        }
    }
    delete[] t.m_pInherentData;
    t.m_pInherentData = pBlock;
    t.m_ObjectData.InherentDataSize = static_cast<DWORD>(nNew * sizeof(TableCellEntry));
    t.m_tableCells.swap(cells);
    t.m_ObjectData.Property.TableSheet.ColCount = nNewCols;
    t.m_ObjectData.Property.TableSheet.RowCount = nNewRows;
    if (pSpans)
        pSpans->swap(spans);
}

// The inner length the shares of an axis divide.
int InnerLength(const COlvoObject& t, bool bWidth)
{
    const CRect rc = t.GetInnerRect();
    return bWidth ? rc.Width() : rc.Height();
}

void GrowTable(COlvoObject& t, bool bWidth, int e)
{
    if (bWidth)
        t.m_ObjectData.Rect.right += e;
    else
        t.m_ObjectData.Rect.bottom += e;
}

// A chart's task is known by the ID of its row's first cell.
WORD TaskID(const COlvoObject& t, int nRow)
{
    const COlvoObject* p = t.GetCell(0, nRow);
    return p ? static_cast<WORD>(p->GetID()) : 0;
}

TermBarProperty* BarOf(const COlvoObject& t, int nRow)
{
    const int nBarCol = Abs(GetRole(t, BarRole));
    COlvoObject* p = nBarCol > 0 ? t.GetCell(nBarCol, nRow) : nullptr;
    return p ? &p->m_ObjectData.Property.TermBarProp : nullptr;
}

int ListCount(LONG n)
{
    return n < 0 ? 0 : std::min<int>(n, COlvoObject::MaxGanttLinks);
}

void RemoveFromList(WORD* pList, LONG& nCount, WORD w)
{
    const int n = ListCount(nCount);
    int nKept = 0;
    for (int i = 0; i < n; ++i)
        if (pList[i] != w)
            pList[nKept++] = pList[i];
    for (int i = nKept; i < n; ++i)
        pList[i] = 0;
    nCount = nKept;
}

void AddToList(WORD* pList, LONG& nCount, WORD w)
{
    const int n = ListCount(nCount);
    for (int i = 0; i < n; ++i)
        if (pList[i] == w)
            return;
    if (n < COlvoObject::MaxGanttLinks)
    {
        pList[n] = w;
        nCount = n + 1;
    }
}

// The task row whose first cell has that ID; -1 when none.
int FindTaskRow(const COlvoObject& t, WORD w)
{
    for (int r = FirstTaskRow; r < Rows(t); ++r)
        if (TaskID(t, r) == w)
            return r;
    return -1;
}

// Takes the task of row nRow out of its neighbours' lists and links each of
// its predecessors to each of its successors instead. The lists live in
// packed records, so they are worked on in copies.
void BridgeTaskLinks(COlvoObject& t, int nRow)
{
    const TermBarProperty* pBar = BarOf(t, nRow);
    if (!pBar)
        return;
    const WORD wSelf = TaskID(t, nRow);
    WORD prev[COlvoObject::MaxGanttLinks];
    WORD next[COlvoObject::MaxGanttLinks];
    std::memcpy(prev, pBar->Prev, sizeof prev);
    std::memcpy(next, pBar->Next, sizeof next);
    const int nPrev = ListCount(pBar->PrevCount);
    const int nNext = ListCount(pBar->NextCount);
    auto edit = [&](WORD wTask, auto&& fn) {
        const int r = FindTaskRow(t, wTask);
        TermBarProperty* p = r >= 0 && r != nRow ? BarOf(t, r) : nullptr;
        if (!p)
            return;
        WORD list[COlvoObject::MaxGanttLinks];
        LONG nCount = 0;
        fn(*p, list, nCount);
    };
    for (int i = 0; i < nNext; ++i)
        edit(next[i], [&](TermBarProperty& s, WORD* list, LONG& nCount) {
            std::memcpy(list, s.Prev, sizeof s.Prev);
            nCount = s.PrevCount;
            RemoveFromList(list, nCount, wSelf);
            for (int p = 0; p < nPrev; ++p)
                if (prev[p] != next[i])
                    AddToList(list, nCount, prev[p]);
            std::memcpy(s.Prev, list, sizeof s.Prev);
            s.PrevCount = nCount;
        });
    for (int i = 0; i < nPrev; ++i)
        edit(prev[i], [&](TermBarProperty& s, WORD* list, LONG& nCount) {
            std::memcpy(list, s.Next, sizeof s.Next);
            nCount = s.NextCount;
            RemoveFromList(list, nCount, wSelf);
            for (int n = 0; n < nNext; ++n)
                if (next[n] != prev[i])
                    AddToList(list, nCount, next[n]);
            std::memcpy(s.Next, list, sizeof s.Next);
            s.NextCount = nCount;
        });
}

void ClearBar(TermBarProperty& bar)
{
    bar.Type = bar.Total = bar.Term = bar.Margin = bar.Top = bar.Pos = bar.Filler = 0;
    std::memset(bar.Prev, 0, sizeof bar.Prev);
    std::memset(bar.Next, 0, sizeof bar.Next);
    bar.PrevCount = bar.NextCount = 0;
}

std::vector<int> SpreadSpans(COlvoObject& t, bool bWidth)
{
    return bWidth ? t.SpreadMergedWidths() : t.SpreadMergedHeights();
}

void JoinSpans(COlvoObject& t, bool bWidth, const std::vector<int>& spans)
{
    if (bWidth)
        t.JoinMergedWidths(spans);
    else
        t.JoinMergedHeights(spans);
}

// Inserts a row (bRow) or column at nAt next to the neighbour line nNb;
// nCross is the given cell's column (for a row) or row (for a column).
void InsertLine(COlvoObject& t, bool bRow, int nAt, int nNb, int nCross, bool bGrow)
{
    const int nCols = Cols(t);
    const int nRows = Rows(t);
    // The axis whose shares the new line takes from the table.
    const bool bGrowWidth = !bRow;
    std::vector<int> spans;
    int nSize = 0;
    int e = 0;
    if (bGrow)
    {
        spans = SpreadSpans(t, bGrowWidth);
        nSize = InnerLength(t, bGrowWidth);
        const Axis a(t, bGrowWidth);
        e = MulDiv(nSize, a.Get(nCross, nNb), Whole);
        if (e < 0)
            e = 0;
    }
    const CellMove move{nCols, nRows, bRow, nAt, false};
    MoveCurrentCell(t, move, nCols + (bRow ? 0 : 1));
    Reshape(t, move, bGrow ? &spans : nullptr);
    const int nNbNew = nNb < nAt ? nNb : nNb + 1;
    TableCellEntry* p = t.GetTableEntries();
    const int nNewCols = Cols(t);
    const int nLines = bRow ? nNewCols : Rows(t);
    for (int l = 0; l < nLines; ++l)
    {
        const int k = bRow ? l : nAt;
        const int j = bRow ? nAt : l;
        const int kn = bRow ? l : nNbNew;
        const int jn = bRow ? nNbNew : l;
        const size_t i = static_cast<size_t>(j) * nNewCols + k;
        const size_t n = static_cast<size_t>(jn) * nNewCols + kn;
        COlvoObject* pCell = NewCell(t);
        t.m_tableCells[i] = pCell;
        COlvoObject::CopyCellProperties(*t.m_tableCells[n], *pCell);
        if (bRow)
        {
            p[i].WidthShare = p[n].WidthShare;
            p[i].HeightShare = 0;
        }
        else
        {
            p[i].HeightShare = p[n].HeightShare;
            p[i].WidthShare = 0;
            pCell->SetAlignment(0, 1);
            pCell->SetAutoExpandResetSums(0);
        }
    }
    Rechain(t);
    if (bGrow)
    {
        const Axis a(t, bGrowWidth);
        // A block that ran across the place of the new line takes it in.
        for (int l = 0; l < a.Lines(); ++l)
            for (int s = 0; s < nAt; ++s)
            {
                int& m = spans[a.Index(l, s)];
                if (m > 0 && s + m >= nAt)
                    ++m;
            }
        for (int l = 0; l < a.Lines(); ++l)
        {
            int nRest = Whole;
            for (int s = 0; s < a.Slots(); ++s)
            {
                if (s == nAt)
                    continue;
                const int v = MulDiv(MulDiv(nSize, a.Get(l, s), Whole), Whole, nSize + e);
                a.Set(l, s, v);
                nRest -= v;
            }
            a.Set(l, nAt, nRest);
        }
        JoinSpans(t, bGrowWidth, spans);
        GrowTable(t, bGrowWidth, e);
    }
}

} // namespace

void COlvoObject::InsertRow(int nCol, int nRow, bool bBefore, bool bGrow)
{
    if (!HasGrid(*this) || nRow < 0 || nRow >= Rows(*this) || Rows(*this) >= 0x7FFF / Cols(*this))
        return;
    nCol = std::clamp(nCol, 0, Cols(*this) - 1);
    const int nAt = bBefore ? nRow : nRow + 1;
    InsertLine(*this, true, nAt, nRow, nCol, bGrow);
    if (IsGanttChart())
    {
        if (COlvoObject* pFirst = GetCell(0, nAt))
            pFirst->SetTextEditable(false);
        if (TermBarProperty* pBar = BarOf(*this, nAt))
            ClearBar(*pBar);
        if (IElementServices* pServices = GetElementServices())
            pServices->RenumberGanttTasks(*this);
    }
    Refresh(*this);
}

void COlvoObject::InsertColumn(int nCol, int nRow, bool bBefore, bool bGrow)
{
    if (!HasGrid(*this) || nCol < 0 || nCol >= Cols(*this) || Cols(*this) >= 0x7FFF / Rows(*this))
        return;
    nRow = std::clamp(nRow, 0, Rows(*this) - 1);
    const int nAt = bBefore ? nCol : nCol + 1;
    // The current cell is shown selected; it is taken off while the columns
    // move and put back on the same cell.
    COlvoObject* pCurrent = GetCell(m_nFocusCol, m_nFocusRow);
    const bool bWasSelected = pCurrent && pCurrent->IsSelected();
    if (pCurrent)
        pCurrent->SetSelect(false);
    InsertLine(*this, false, nAt, nCol, nRow, bGrow);
    if (IsGanttChart())
        for (int i = 0; i < RoleCount; ++i)
        {
            const int v = GetRole(*this, i);
            if (v != 0 && Abs(v) >= nAt)
                SetRole(*this, i, v < 0 ? v - 1 : v + 1);
        }
    if (pCurrent && bWasSelected)
        pCurrent->SetSelect(true);
    Refresh(*this);
}

namespace
{

// Deletes row (bRow) or column nAt; nCross is the given cell's column (for
// a row) or row (for a column).
void DeleteLine(COlvoObject& t, bool bRow, int nAt, int nCross)
{
    const int nCols = Cols(t);
    const int nRows = Rows(t);
    // Sums whose range crosses the line follow it. A sum cell next to the
    // table's first row (column) whose range reaches the line has nothing
    // left to add up and stops summing.
    for (int j = 0; j < nRows; ++j)
        for (int k = 0; k < nCols; ++k)
        {
            COlvoObject* pCell = t.GetCell(k, j);
            if (!pCell || (bRow ? j : k) == nAt)
                continue;
            TextBoxProperty& tb = pCell->m_ObjectData.Property.TextBox;
            SumRange& sum = bRow ? tb.VertSum : tb.HorzSum;
            SumRange& range = bRow ? tb.HorzSum : tb.VertSum;
            if (!sum.Calc || range.End < nAt)
                continue;
            if ((bRow ? j : k) == 1)
            {
                range.Start = range.End = 0;
                sum.Calc = FALSE;
                continue;
            }
            range.End = range.End - 1;
            if (range.Start > nAt)
                range.Start = range.Start - 1;
        }

    bool bTask = false;
    if (bRow && t.IsGanttChart())
    {
        const TermBarProperty* pBar = BarOf(t, nAt);
        bTask = pBar && (pBar->Type == 1 || pBar->Term != 0);
        if (nAt >= FirstTaskRow)
            BridgeTaskLinks(t, nAt);
    }

    const bool bWidth = !bRow;
    std::vector<int> spans = SpreadSpans(t, bWidth);
    {
        const Axis a(t, bWidth);
        const int d = MulDiv(InnerLength(t, bWidth), a.Get(nCross, nAt), Whole);
        GrowTable(t, bWidth, d > 0 ? -d : 0);
        // A block that starts in the line moves to the next one; one that
        // runs across it loses it.
        for (int l = 0; l < a.Lines(); ++l)
            for (int s = 0; s <= nAt; ++s)
            {
                const int i = a.Index(l, s);
                const int m = spans[i];
                if (m <= 0 || s + m < nAt)
                    continue;
                spans[i] = 0;
                if (s == nAt)
                {
                    if (m > 1 && s + 1 < a.Slots())
                        spans[a.Index(l, s + 1)] = m - 1;
                }
                else
                    spans[i] = m - 1;
            }
        // The rest of each line scales to the whole again.
        for (int l = 0; l < a.Lines(); ++l)
        {
            const int nGone = a.Get(l, nAt);
            const int F = nGone == Whole ? 100000000 : 100000000 / (Whole - nGone);
            int nRest = Whole;
            int nLast = -1;
            for (int s = 0; s < a.Slots(); ++s)
                if (s != nAt)
                    nLast = s;
            for (int s = 0; s < nLast; ++s)
            {
                if (s == nAt)
                    continue;
                const int v = MulDiv(F, a.Get(l, s), Whole);
                a.Set(l, s, v);
                nRest -= v;
            }
            int nTake = nLast;
            if (a.Get(l, nLast) == 0)
                for (int s = nLast - 1; s >= 0; --s)
                    if (s != nAt && a.Get(l, s) != 0)
                    {
                        nTake = s;
                        break;
                    }
            if (nTake != nLast)
            {
                nRest += a.Get(l, nTake);
                a.Set(l, nLast, 0);
            }
            a.Set(l, nTake, nRest);
        }
    }
    const CellMove move{nCols, nRows, bRow, nAt, true};
    MoveCurrentCell(t, move, nCols - (bRow ? 0 : 1));
    Reshape(t, move, &spans);
    Rechain(t);
    JoinSpans(t, bWidth, spans);

    if (!bRow && t.IsGanttChart())
        for (int i = 0; i < RoleCount; ++i)
        {
            const int v = GetRole(t, i);
            if (Abs(v) == nAt)
                SetRole(t, i, 0);
            else if (Abs(v) > nAt)
                SetRole(t, i, v < 0 ? v + 1 : v - 1);
        }
    if (bTask)
        if (IElementServices* pServices = GetElementServices())
        {
            pServices->RenumberGanttTasks(t);
            pServices->UpdateGanttTotal(t);
            pServices->UpdateGanttLinks(t);
            pServices->RecalcGanttSchedule(t);
        }
}

} // namespace

void COlvoObject::DeleteRow(int nCol, int nRow)
{
    // The last row stays: a table without cells is not a table.
    if (!HasGrid(*this) || nRow < 0 || nRow >= Rows(*this) || Rows(*this) < 2)
        return;
    DeleteLine(*this, true, nRow, std::clamp(nCol, 0, Cols(*this) - 1));
    Refresh(*this);
}

void COlvoObject::DeleteColumn(int nCol, int nRow)
{
    if (!HasGrid(*this) || nCol < 0 || nCol >= Cols(*this) || Cols(*this) < 2)
        return;
    DeleteLine(*this, false, nCol, std::clamp(nRow, 0, Rows(*this) - 1));
    Refresh(*this);
}

namespace
{

void SwapEntries(COlvoObject& t, size_t a, size_t b)
{
    TableCellEntry* p = t.GetTableEntries();
    std::swap(p[a], p[b]);
    std::swap(t.m_tableCells[a], t.m_tableCells[b]);
}

// The current cell follows its line when two lines change places.
void SwapCurrent(COlvoObject& t, bool bRow, int a, int b)
{
    int& nLine = bRow ? t.m_nFocusRow : t.m_nFocusCol;
    if (nLine == a)
        nLine = b;
    else if (nLine == b)
        nLine = a;
    TableSheetProperty& ts = t.m_ObjectData.Property.TableSheet;
    const int nCurrent = ts.CurrentCell;
    if (nCurrent >= 0)
    {
        int k = nCurrent % Cols(t);
        int j = nCurrent / Cols(t);
        int& s = bRow ? j : k;
        if (s == a)
            s = b;
        else if (s == b)
            s = a;
        ts.CurrentCell = static_cast<SHORT>(j * Cols(t) + k);
    }
}

void SwapColumnEntries(COlvoObject& t, int a, int b)
{
    const int nCols = Cols(t);
    for (int j = 0; j < Rows(t); ++j)
        SwapEntries(t, static_cast<size_t>(j) * nCols + a, static_cast<size_t>(j) * nCols + b);
    SwapCurrent(t, false, a, b);
}

} // namespace

void COlvoObject::SwapRows(int nRowA, int nRowB)
{
    const int nRows = Rows(*this);
    if (!HasGrid(*this) || nRowA < 0 || nRowB < 0 || nRowA >= nRows || nRowB >= nRows || nRowA == nRowB)
        return;
    const int nCols = Cols(*this);
    for (int k = 0; k < nCols; ++k)
        SwapEntries(*this, static_cast<size_t>(nRowA) * nCols + k, static_cast<size_t>(nRowB) * nCols + k);
    if (IsGanttChart())
    {
        // The task numbers stay where they were.
        COlvoObject* pA = GetCell(0, nRowA);
        COlvoObject* pB = GetCell(0, nRowB);
        const CString strA(pA->GetText(false));
        const CString strB(pB->GetText(false));
        pA->SetText(strB);
        pB->SetText(strA);
    }
    SwapCurrent(*this, true, nRowA, nRowB);
    Rechain(*this);
    Refresh(*this);
}

void COlvoObject::SwapColumns(int nColA, int nColB)
{
    const int nCols = Cols(*this);
    if (!HasGrid(*this) || nColA < 0 || nColB < 0 || nColA >= nCols || nColB >= nCols || nColA == nColB)
        return;
    SwapColumnEntries(*this, nColA, nColB);
    if (IsGanttChart())
    {
        // The roles go with their columns. A linked column at the target
        // goes back to where the moved column was, and the moved column
        // goes on past it, taking the next column's place too.
        bool bLinkedTarget = false;
        for (int i = 0; i < RoleCount; ++i)
            if (GetRole(*this, i) == -nColB)
                bLinkedTarget = true;
        auto swapRoles = [&](int a, int b) {
            for (int i = 0; i < RoleCount; ++i)
            {
                const int v = GetRole(*this, i);
                if (Abs(v) == a)
                    SetRole(*this, i, v < 0 ? -b : b);
                else if (Abs(v) == b)
                    SetRole(*this, i, v < 0 ? -a : a);
            }
        };
        swapRoles(nColA, nColB);
        const int nOn = nColB + (nColB > nColA ? 1 : -1);
        if (bLinkedTarget && nOn >= 0 && nOn < nCols)
        {
            SwapColumnEntries(*this, nColB, nOn);
            swapRoles(nColB, nOn);
        }
    }
    Rechain(*this);
    Refresh(*this);
}

bool COlvoObject::CanInsertRow(int nRow) const
{
    return !IsGanttChart() || nRow > 1;
}

bool COlvoObject::CanDeleteRow(int nRow) const
{
    return !IsGanttChart() || nRow > 2;
}

bool COlvoObject::CanInsertColumn(int nCol) const
{
    return !IsGanttChart() || nCol > 1;
}

bool COlvoObject::CanDeleteColumn(int nCol) const
{
    if (!IsGanttChart())
        return true;
    if (nCol <= 1)
        return false;
    for (int i = 0; i < RoleCount; ++i)
        if (Abs(GetRole(*this, i)) == nCol)
            return false;
    return true;
}

bool COlvoObject::CanMoveColumn(int nCol) const
{
    return !IsGanttChart() || (nCol > 1 && nCol < Cols(*this) - 1);
}
