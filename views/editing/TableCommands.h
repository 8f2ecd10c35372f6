// The table commands of the diagram: split and merge cells, insert and
// delete rows and columns, equal widths and heights, a cell's sum formula
// and moving a row or a column one place. They all act on the one selected
// table, at its selected cells. Each has an update rule (CanXxx) and an
// action that re-tests it, asks its dialog through the caller's function,
// records its undo step and reports what it changed; a declined or
// cancelled command leaves no undo step.
#pragma once

#include "framework/core/Types.h"

#include <functional>

class CEditFeedback;
class COlvoObject;
struct CEditContext;

// "テーブルの操作", the undo name of every table command but the formula.
constexpr UINT kUndoTableOperation = 40389;
// "属性変更", the formula's.
constexpr UINT kUndoTableFormula = 40245;

// The table when exactly one element is selected, it is the current one,
// a table whose grid is whole; else null.
COlvoObject* GetSelectedTable(const CEditContext& c);
// Its selected cell positions; 0 without a selected table.
int GetTableSelectedCellCount(const CEditContext& c);

// ---- split and merge

// What the split dialog is given and answers.
struct SplitCellsRequest
{
    int nSelectedCells = 0;
    bool bCanMerge = false;
    int nColumns = 2;
    int nRows = 1;
    bool bMergeFirst = false;
};
// The dialog: false when cancelled.
using SplitCellsAsker = std::function<bool(SplitCellsRequest&)>;

// 33134: a table that is not a Gantt chart, with a selected cell.
bool CanSplitTableCells(const CEditContext& c);
// Every cell selected when the split starts is split once (after the merge,
// when asked first); no cell stays selected.
bool SplitTableCells(CEditContext& c, CEditFeedback& f, const SplitCellsAsker& ask);

// 33133: a table that is not a Gantt chart whose selected cells form a
// block that can be merged. Only the block's first cell stays selected.
bool CanMergeTableCells(const CEditContext& c);
bool MergeTableCells(CEditContext& c, CEditFeedback& f);

// ---- insert

// What the insert-position dialog is given and answers: 0 before the
// selected row (column), 1 after it. A preset 1 leaves "before" unavailable.
struct InsertPositionRequest
{
    bool bRow = false;
    int nPosition = 0;
};
using InsertPositionAsker = std::function<bool(InsertPositionRequest&)>;

// 33130: one selected cell whose column may take a new one; in a Gantt
// chart not in the last column.
bool CanInsertTableColumn(const CEditContext& c);
bool InsertTableColumn(CEditContext& c, CEditFeedback& f, const InsertPositionAsker& ask);
// 33128: one selected cell whose row may take a new one. In a Gantt chart
// whose cell lies in row 2, or which has 3 rows, only "after" is offered.
bool CanInsertTableRow(const CEditContext& c);
bool InsertTableRow(CEditContext& c, CEditFeedback& f, const InsertPositionAsker& ask);

// ---- delete

// 33131: more than one column; every selected cell's column may go; a
// column without a selected cell stays; and no row whose first cell is
// selected would lose all its width.
bool CanDeleteTableColumns(const CEditContext& c);
bool DeleteTableColumns(CEditContext& c, CEditFeedback& f);
// 33129: the same along the other axis: more than one row, every selected
// cell's row may go, a row without a selected cell stays, and no column
// whose top cell is selected would lose all its height.
bool CanDeleteTableRows(const CEditContext& c);
bool DeleteTableRows(CEditContext& c, CEditFeedback& f);

// ---- equal widths and heights

// 33156: more than one selected cell, all in the first one's row.
bool CanEqualizeTableColumns(const CEditContext& c);
bool EqualizeTableColumns(CEditContext& c, CEditFeedback& f);
// 33157: more than one selected cell, all in the first one's column.
bool CanEqualizeTableRows(const CEditContext& c);
bool EqualizeTableRows(CEditContext& c, CEditFeedback& f);

// ---- formula

// The formula dialog edits the table's selected cells; false when
// cancelled.
using FormulaAsker = std::function<bool(COlvoObject& table)>;
// 33158: a table with a selected cell. The menus offer it without a rule.
bool CanEditTableFormula(const CEditContext& c);
bool EditTableFormula(CEditContext& c, CEditFeedback& f, const FormulaAsker& ask);

// ---- move a row or a column one place

enum class TableMove
{
    RowUp,       // 33472
    RowDown,     // 33477
    ColumnLeft,  // 33474
    ColumnRight, // 33478
};
// One selected cell; the block holding it does not start in the first row
// (column) for up (left) nor in the last for down (right); both rows may be
// deleted, or the columns met on the way to the next ordinary column may
// all be moved; and no merged block reaches across the rows (columns)
// exchanged.
bool CanMoveTableLine(const CEditContext& c, TableMove move);
bool MoveTableLine(CEditContext& c, CEditFeedback& f, TableMove move);
