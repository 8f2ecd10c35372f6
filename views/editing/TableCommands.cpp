#include "views/editing/TableCommands.h"

#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"

#include <algorithm>
#include <vector>

namespace
{

// The split dialog's range for columns and rows.
constexpr int kMaxSplit = 32;

int Cols(const COlvoObject& t)
{
    return t.GetTableSize().cx;
}

int Rows(const COlvoObject& t)
{
    return t.GetTableSize().cy;
}

LONG WidthAt(const COlvoObject& t, int nCol, int nRow)
{
    const TableCellEntry* e = t.GetCellEntry(nRow * Cols(t) + nCol);
    return e != nullptr ? e->WidthShare : 0;
}

LONG HeightAt(const COlvoObject& t, int nCol, int nRow)
{
    const TableCellEntry* e = t.GetCellEntry(nRow * Cols(t) + nCol);
    return e != nullptr ? e->HeightShare : 0;
}

// The table's area with its handles, page units at zoom 100.
CRect AreaOf(COlvoObject& t)
{
    CRect rc = t.GetRect(100, true, true, true, false);
    rc.InflateRect(COlvoObject::DefaultHandleSize, COlvoObject::DefaultHandleSize);
    return rc;
}

// The area before and after the change, and the document changed.
void Report(CEditFeedback& f, COlvoObject& t, const CRect& rcBefore, bool bCellsDeselected)
{
    f.Repaint(rcBefore);
    f.Repaint(&t);
    if (bCellsDeselected)
        f.SelectionChanged();
    f.Changed();
}

// The one selected cell's position, or false.
bool OnlySelectedCell(const COlvoObject& t, int& nCol, int& nRow)
{
    if (t.GetSelectedCellCount() != 1)
        return false;
    t.GetFirstSelectedCell(nCol, nRow);
    return nCol >= 0 && nRow >= 0;
}

// The first position of the block that holds (nCol, nRow): where the
// table finds the cell's element, then left past the cells covered from
// the left and up past those covered from above.
void BlockStart(const COlvoObject& t, int& nCol, int& nRow)
{
    if (const COlvoObject* pCell = t.GetCell(nCol, nRow))
    {
        int c = -1;
        int r = -1;
        if (t.FindCell(*pCell, c, r))
        {
            nCol = c;
            nRow = r;
        }
    }
    while (nCol > 0 && WidthAt(t, nCol, nRow) == 0)
        --nCol;
    while (nRow > 0 && HeightAt(t, nCol, nRow) == 0)
        --nRow;
}

// Whether a merged block reaches across a boundary next to or between the
// rows (columns) nFirst to nLast: one of them, or the one after, holds a
// cell covered from above (from the left). Exchanging such lines would
// tear the block apart.
bool BlockCrosses(const COlvoObject& t, bool bRows, int nFirst, int nLast)
{
    const int nLines = bRows ? Rows(t) : Cols(t);
    const int nAcross = bRows ? Cols(t) : Rows(t);
    for (int l = std::max(nFirst, 0); l <= nLast + 1 && l < nLines; ++l)
        for (int k = 0; k < nAcross; ++k)
            if ((bRows ? HeightAt(t, k, l) : WidthAt(t, l, k)) == 0)
                return true;
    return false;
}

// What a move exchanges: line nFrom with nTo; the walk ended at nEnd.
struct MovePlan
{
    bool bRows = true;
    int nFrom = -1;
    int nTo = -1;
    int nEnd = -1;
};

// The column walk of a move left (nStep -1) or right (+1): the column
// itself and every column passed must be movable, and it ends at the
// first ordinary column.
bool WalkColumns(const COlvoObject& t, int nCol, int nStep, int& nEnd)
{
    if (!t.CanMoveColumn(nCol))
        return false;
    for (int d = nCol + nStep; d >= 0 && d < Cols(t); d += nStep)
    {
        if (!t.CanMoveColumn(d))
            return false;
        if (t.IsOrdinaryColumn(d))
        {
            nEnd = d;
            return true;
        }
    }
    return false;
}

bool PlanMove(const COlvoObject& t, TableMove move, MovePlan& plan)
{
    int c = -1;
    int r = -1;
    if (!OnlySelectedCell(t, c, r))
        return false;
    int fc = c;
    int fr = r;
    BlockStart(t, fc, fr);
    const int nCols = Cols(t);
    const int nRows = Rows(t);
    switch (move)
    {
    case TableMove::RowUp:
        if (nRows < 2 || fr == 0 || r < 1 || !t.CanDeleteRow(r) || !t.CanDeleteRow(r - 1))
            return false;
        plan = {true, r, r - 1, r - 1};
        break;
    case TableMove::RowDown:
        if (fr == nRows - 1 || r + 1 >= nRows || !t.CanDeleteRow(r) || !t.CanDeleteRow(r + 1))
            return false;
        plan = {true, r, r + 1, r + 1};
        break;
    case TableMove::ColumnLeft: {
        int nEnd = -1;
        if (nCols < 2 || fc == 0 || c < 1 || !WalkColumns(t, c, -1, nEnd))
            return false;
        plan = {false, c, c - 1, nEnd};
        break;
    }
    case TableMove::ColumnRight: {
        int nEnd = -1;
        if (fc == nCols - 1 || c + 1 >= nCols || !WalkColumns(t, c, 1, nEnd))
            return false;
        plan = {false, c, c + 1, nEnd};
        break;
    }
    }
    return !BlockCrosses(t, plan.bRows, std::min(plan.nFrom, plan.nEnd), std::max(plan.nFrom, plan.nEnd));
}

// The deletion rules of columns (bRows false) or rows.
bool CanDeleteLines(const COlvoObject& t, bool bRows)
{
    const int nCols = Cols(t);
    const int nRows = Rows(t);
    if ((bRows ? nRows : nCols) < 2 || t.GetSelectedCellCount() == 0)
        return false;
    // Lines holding a selected cell; each must be one that may go.
    std::vector<bool> hit(static_cast<size_t>(bRows ? nRows : nCols), false);
    for (int r = 0; r < nRows; ++r)
        for (int k = 0; k < nCols; ++k)
        {
            if (!t.IsCellSelected(r * nCols + k))
                continue;
            const int l = bRows ? r : k;
            if (!(bRows ? t.CanDeleteRow(l) : t.CanDeleteColumn(l)))
                return false;
            hit[static_cast<size_t>(l)] = true;
        }
    if (std::all_of(hit.begin(), hit.end(), [](bool b) { return b; }))
        return false;
    // What is left of the whole along each line that starts with a
    // selected cell must stay above 0.
    const int nLines = bRows ? nCols : nRows;
    const int nSlots = bRows ? nRows : nCols;
    auto share = [&](int nLine, int nSlot) -> long long {
        return bRows ? HeightAt(t, nLine, nSlot) : WidthAt(t, nSlot, nLine);
    };
    auto selected = [&](int nLine, int nSlot) {
        return bRows ? t.IsCellSelected(nSlot * nCols + nLine) : t.IsCellSelected(nLine * nCols + nSlot);
    };
    long long nWhole = 0;
    for (int s = 0; s < nSlots; ++s)
        nWhole += share(0, s);
    for (int l = 0; l < nLines; ++l)
    {
        if (!selected(l, 0))
            continue;
        long long nRest = nWhole - share(l, 0);
        if (nRest <= 0)
            return false;
        for (int s = 1; s < nSlots; ++s)
        {
            if (!selected(l, s))
                continue;
            nRest -= share(l, s);
            if (nRest <= 0)
                return false;
        }
    }
    return true;
}

// As long as a cell is selected, the column (row) of the first one goes;
// a cell whose line may not go, or that the table would not give up, is
// deselected instead, so the walk ends.
void DeleteLines(COlvoObject& t, bool bRows)
{
    long long nGuard = static_cast<long long>(Cols(t)) * Rows(t) + Cols(t) + Rows(t) + 1;
    while (nGuard-- > 0)
    {
        int c = -1;
        int r = -1;
        t.GetFirstSelectedCell(c, r);
        if (c < 0 || r < 0)
            break;
        const int nBefore = bRows ? Rows(t) : Cols(t);
        if (bRows ? t.CanDeleteRow(r) : t.CanDeleteColumn(c))
        {
            if (bRows)
                t.DeleteRow(c, r);
            else
                t.DeleteColumn(c, r);
        }
        if ((bRows ? Rows(t) : Cols(t)) == nBefore)
            t.SelectCellAt(c, r, false);
    }
}

// The selected cells, in row-major order, merged into one block of which
// only the first cell stays selected; false, with nothing changed, when
// they do not form one.
bool MergeSelected(COlvoObject& t)
{
    const int n = Cols(t) * Rows(t);
    std::vector<int> list;
    for (int i = 0; i < n; ++i)
        if (t.IsCellSelected(i))
            list.push_back(i);
    if (list.size() < 2)
        return false;
    COlvoObject* pFirst = t.GetCellAt(list.front());
    if (!t.MergeCells(list.data(), static_cast<int>(list.size())))
        return false;
    // The merge may have taken out rows and columns the block swallowed,
    // and their cells with them: what is left is walked afresh.
    const int m = Cols(t) * Rows(t);
    for (int i = 0; i < m; ++i)
    {
        COlvoObject* pCell = t.GetCellAt(i);
        if (pCell != nullptr && pCell != pFirst && pCell->IsSelected())
            pCell->SetSelect(false);
    }
    return true;
}

} // namespace

COlvoObject* GetSelectedTable(const CEditContext& c)
{
    COlvoObject* p = c.sel.pCurrent;
    if (c.pPage == nullptr || c.sel.nSelectCount != 1 || p == nullptr || !p->IsTable(true) || !p->IsSelected() ||
        p->IsDeleted())
        return nullptr;
    const long long nCols = Cols(*p);
    const long long nRows = Rows(*p);
    if (nCols < 1 || nRows < 1 || nCols * nRows > p->GetTableEntryCount() ||
        nCols * nRows > static_cast<long long>(p->m_tableCells.size()))
        return nullptr;
    return p;
}

int GetTableSelectedCellCount(const CEditContext& c)
{
    const COlvoObject* t = GetSelectedTable(c);
    return t != nullptr ? t->GetSelectedCellCount() : 0;
}

// ---- split and merge

bool CanSplitTableCells(const CEditContext& c)
{
    const COlvoObject* t = GetSelectedTable(c);
    return t != nullptr && !t->IsGanttChart() && t->GetSelectedCellCount() > 0;
}

bool SplitTableCells(CEditContext& c, CEditFeedback& f, const SplitCellsAsker& ask)
{
    if (!CanSplitTableCells(c) || !ask)
        return false;
    COlvoObject& t = *GetSelectedTable(c);
    SplitCellsRequest request;
    request.nSelectedCells = t.GetSelectedCellCount();
    request.bCanMerge = t.CanMergeCells();
    if (!ask(request))
        return false;
    const int nCols = std::clamp(request.nColumns, 1, kMaxSplit);
    const int nRows = std::clamp(request.nRows, 1, kMaxSplit);
    if (nCols == 1 && nRows == 1 && !request.bMergeFirst)
        return false;
    const CRect rcBefore = AreaOf(t);
    // The merge first, when asked and possible, in the split's one step.
    CUndoStep undo(c, kUndoTableOperation);
    if (request.bMergeFirst && request.nSelectedCells > 1 && t.CanMergeCells())
        MergeSelected(t);
    if (nCols != 1 || nRows != 1)
    {
        // Each cell selected now is split once, wherever the splits before
        // it moved it and whatever they select.
        std::vector<COlvoObject*> cells;
        int k = -1;
        int r = -1;
        for (t.GetFirstSelectedCell(k, r); k >= 0 && r >= 0; t.GetNextSelectedCell(k, r))
            cells.push_back(t.GetCell(k, r));
        for (COlvoObject* pCell : cells)
            if (pCell != nullptr && t.FindCell(*pCell, k, r))
                t.SplitCells(k, r, nCols, nRows);
    }
    t.SelectAllCells(false);
    undo.Keep();
    Report(f, t, rcBefore, true);
    return true;
}

bool CanMergeTableCells(const CEditContext& c)
{
    const COlvoObject* t = GetSelectedTable(c);
    return t != nullptr && !t->IsGanttChart() && t->CanMergeCells();
}

bool MergeTableCells(CEditContext& c, CEditFeedback& f)
{
    if (!CanMergeTableCells(c))
        return false;
    COlvoObject& t = *GetSelectedTable(c);
    const CRect rcBefore = AreaOf(t);
    CUndoStep undo(c, kUndoTableOperation);
    if (!MergeSelected(t))
        return false;
    undo.Keep();
    Report(f, t, rcBefore, true);
    return true;
}

// ---- insert

bool CanInsertTableColumn(const CEditContext& c)
{
    const COlvoObject* t = GetSelectedTable(c);
    int k = -1;
    int r = -1;
    return t != nullptr && OnlySelectedCell(*t, k, r) && t->CanInsertColumn(k) &&
           (!t->IsGanttChart() || k != Cols(*t) - 1);
}

bool CanInsertTableRow(const CEditContext& c)
{
    const COlvoObject* t = GetSelectedTable(c);
    int k = -1;
    int r = -1;
    return t != nullptr && OnlySelectedCell(*t, k, r) && t->CanInsertRow(r);
}

namespace
{

bool InsertLine(CEditContext& c, CEditFeedback& f, const InsertPositionAsker& ask, bool bRow)
{
    if (!(bRow ? CanInsertTableRow(c) : CanInsertTableColumn(c)) || !ask)
        return false;
    COlvoObject& t = *GetSelectedTable(c);
    int k = -1;
    int r = -1;
    t.GetFirstSelectedCell(k, r);
    InsertPositionRequest request;
    request.bRow = bRow;
    // A Gantt chart's rows before its tasks take no new row above the cell.
    const bool bAfterOnly = bRow && t.IsGanttChart() && (r == 2 || Rows(t) == 3);
    request.nPosition = bAfterOnly ? 1 : 0;
    if (!ask(request))
        return false;
    const bool bBefore = request.nPosition == 0 && !bAfterOnly;
    const CRect rcBefore = AreaOf(t);
    const int nBefore = bRow ? Rows(t) : Cols(t);
    CUndoStep undo(c, kUndoTableOperation);
    if (bRow)
        t.InsertRow(k, r, bBefore, true);
    else
        t.InsertColumn(k, r, bBefore, true);
    // A table at its largest takes no more cells.
    if ((bRow ? Rows(t) : Cols(t)) == nBefore)
        return false;
    undo.Keep();
    Report(f, t, rcBefore, false);
    return true;
}

} // namespace

bool InsertTableColumn(CEditContext& c, CEditFeedback& f, const InsertPositionAsker& ask)
{
    return InsertLine(c, f, ask, false);
}

bool InsertTableRow(CEditContext& c, CEditFeedback& f, const InsertPositionAsker& ask)
{
    return InsertLine(c, f, ask, true);
}

// ---- delete

bool CanDeleteTableColumns(const CEditContext& c)
{
    const COlvoObject* t = GetSelectedTable(c);
    return t != nullptr && CanDeleteLines(*t, false);
}

bool CanDeleteTableRows(const CEditContext& c)
{
    const COlvoObject* t = GetSelectedTable(c);
    return t != nullptr && CanDeleteLines(*t, true);
}

namespace
{

bool DeleteTableLines(CEditContext& c, CEditFeedback& f, bool bRows)
{
    if (!(bRows ? CanDeleteTableRows(c) : CanDeleteTableColumns(c)))
        return false;
    COlvoObject& t = *GetSelectedTable(c);
    const CRect rcBefore = AreaOf(t);
    CUndoStep undo(c, kUndoTableOperation);
    DeleteLines(t, bRows);
    undo.Keep();
    Report(f, t, rcBefore, true);
    return true;
}

} // namespace

bool DeleteTableColumns(CEditContext& c, CEditFeedback& f)
{
    return DeleteTableLines(c, f, false);
}

bool DeleteTableRows(CEditContext& c, CEditFeedback& f)
{
    return DeleteTableLines(c, f, true);
}

// ---- equal widths and heights

bool CanEqualizeTableColumns(const CEditContext& c)
{
    const COlvoObject* t = GetSelectedTable(c);
    return t != nullptr && t->GetSelectedCellCount() > 1 && t->CanEqualizeColumnWidths();
}

bool CanEqualizeTableRows(const CEditContext& c)
{
    const COlvoObject* t = GetSelectedTable(c);
    return t != nullptr && t->GetSelectedCellCount() > 1 && t->CanEqualizeRowHeights();
}

bool EqualizeTableColumns(CEditContext& c, CEditFeedback& f)
{
    if (!CanEqualizeTableColumns(c))
        return false;
    COlvoObject& t = *GetSelectedTable(c);
    const CRect rcBefore = AreaOf(t);
    CUndoStep undo(c, kUndoTableOperation);
    t.EqualizeColumnWidths();
    undo.Keep();
    Report(f, t, rcBefore, false);
    return true;
}

bool EqualizeTableRows(CEditContext& c, CEditFeedback& f)
{
    if (!CanEqualizeTableRows(c))
        return false;
    COlvoObject& t = *GetSelectedTable(c);
    const CRect rcBefore = AreaOf(t);
    CUndoStep undo(c, kUndoTableOperation);
    t.EqualizeRowHeights();
    undo.Keep();
    Report(f, t, rcBefore, false);
    return true;
}

// ---- formula

bool CanEditTableFormula(const CEditContext& c)
{
    return GetTableSelectedCellCount(c) > 0;
}

bool EditTableFormula(CEditContext& c, CEditFeedback& f, const FormulaAsker& ask)
{
    if (!CanEditTableFormula(c) || !ask)
        return false;
    COlvoObject& t = *GetSelectedTable(c);
    // The dialog writes into the cells: the step comes first and goes
    // again on Cancel.
    CUndoStep undo(c, kUndoTableFormula);
    if (!ask(t))
        return false;
    const CRect rcBefore = AreaOf(t);
    t.ClearDrawCache();
    t.UpdateLayout(true);
    undo.Keep();
    Report(f, t, rcBefore, false);
    return true;
}

// ---- move

bool CanMoveTableLine(const CEditContext& c, TableMove move)
{
    const COlvoObject* t = GetSelectedTable(c);
    MovePlan plan;
    return t != nullptr && PlanMove(*t, move, plan);
}

bool MoveTableLine(CEditContext& c, CEditFeedback& f, TableMove move)
{
    COlvoObject* t = GetSelectedTable(c);
    MovePlan plan;
    if (t == nullptr || !PlanMove(*t, move, plan))
        return false;
    const CRect rcBefore = AreaOf(*t);
    CUndoStep undo(c, kUndoTableOperation);
    if (plan.bRows)
        t->SwapRows(plan.nFrom, plan.nTo);
    else
        t->SwapColumns(plan.nFrom, plan.nTo);
    undo.Keep();
    Report(f, *t, rcBefore, false);
    return true;
}
