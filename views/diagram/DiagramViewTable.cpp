// The table commands of the diagram view: thin handlers over the editing
// command layer, with the split-cells, insert-position and formula dialogs
// the view's dialogs provide.
#include "framework/win/CmdUI.h"
#include "views/diagram/DiagramView.h"
#include "views/editing/TableCommands.h"

namespace
{

// RowUp is the default, so an id without a case of its own also moves a row up. Bind just the move
// commands to the handlers that use this, and give a new direction its own case.
TableMove MoveOf(UINT nID)
{
    switch (nID)
    {
    case ID_TABLE_MOVE_ROW_DOWN:
        return TableMove::RowDown;
    case ID_TABLE_MOVE_COLUMN_LEFT:
        return TableMove::ColumnLeft;
    case ID_TABLE_MOVE_COLUMN_RIGHT:
        return TableMove::ColumnRight;
    default:
        return TableMove::RowUp;
    }
}

} // namespace

// Shared frame of the table commands: it builds the command and a fresh context, runs the action
// and applies the feedback. It tests no rule, so callers check theirs first. The action's bool is
// not used: after a cancelled dialog ApplyFeedback still runs, with whatever the action left in f.
// Since f is declared before the command, it is destroyed after it.
void CDiagramView::RunTableCommand(const std::function<bool(CEditContext&, CEditFeedback&)>& action)
{
    CEditFeedback f;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    action(c, f);
    ApplyFeedback(f, &command);
}

void CDiagramView::OnTableSplitCells()
{
    // This test must come first, since RunTableCommand starts its editing command unconditionally.
    if (!CanSplitTableCells(MakeEditContext()))
        return;
    RunTableCommand([this](CEditContext& c, CEditFeedback& f) {
        // The editing layer does not know the view's dialogs; it gets a callback that fills in the
        // request. A view without dialogs answers false, the same answer as a cancelled dialog.
        return SplitTableCells(c, f, [this](SplitCellsRequest& request) {
            IDiagramViewDialogs* pDialogs = GetDialogs();
            return pDialogs != nullptr && pDialogs->RunSplitCellsDialog(*this, request);
        });
    });
}

void CDiagramView::OnUpdateTableSplitCells(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanSplitTableCells(MakeEditContext()));
}

void CDiagramView::OnTableMergeCells()
{
    if (!CanMergeTableCells(MakeEditContext()))
        return;
    // MergeTableCells needs no dialog and already has the parameters of an action, so it is passed
    // as it is, without a lambda.
    RunTableCommand(MergeTableCells);
}

void CDiagramView::OnUpdateTableMergeCells(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanMergeTableCells(MakeEditContext()));
}

void CDiagramView::OnTableInsertColumn()
{
    if (!CanInsertTableColumn(MakeEditContext()))
        return;
    RunTableCommand([this](CEditContext& c, CEditFeedback& f) {
        // The position is asked for through a callback, as for splitting cells. Column and row
        // insertion share the request type and the dialog; the function that receives the callback
        // makes the difference.
        return InsertTableColumn(c, f, [this](InsertPositionRequest& request) {
            IDiagramViewDialogs* pDialogs = GetDialogs();
            return pDialogs != nullptr && pDialogs->RunInsertPositionDialog(*this, request);
        });
    });
}

void CDiagramView::OnUpdateTableInsertColumn(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanInsertTableColumn(MakeEditContext()));
}

void CDiagramView::OnTableInsertRow()
{
    if (!CanInsertTableRow(MakeEditContext()))
        return;
    RunTableCommand([this](CEditContext& c, CEditFeedback& f) {
        return InsertTableRow(c, f, [this](InsertPositionRequest& request) {
            IDiagramViewDialogs* pDialogs = GetDialogs();
            return pDialogs != nullptr && pDialogs->RunInsertPositionDialog(*this, request);
        });
    });
}

void CDiagramView::OnUpdateTableInsertRow(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanInsertTableRow(MakeEditContext()));
}

void CDiagramView::OnTableDeleteColumns()
{
    if (!CanDeleteTableColumns(MakeEditContext()))
        return;
    RunTableCommand(DeleteTableColumns);
}

void CDiagramView::OnUpdateTableDeleteColumns(CCmdUI* pCmdUI)
{
    // The update handler asks the same rule as the command, so the item is enabled exactly when
    // the command would get past its guard.
    pCmdUI->Enable(CanDeleteTableColumns(MakeEditContext()));
}

void CDiagramView::OnTableDeleteRows()
{
    if (!CanDeleteTableRows(MakeEditContext()))
        return;
    RunTableCommand(DeleteTableRows);
}

void CDiagramView::OnUpdateTableDeleteRows(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanDeleteTableRows(MakeEditContext()));
}

void CDiagramView::OnTableEqualWidths()
{
    if (!CanEqualizeTableColumns(MakeEditContext()))
        return;
    RunTableCommand(EqualizeTableColumns);
}

void CDiagramView::OnUpdateTableEqualWidths(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanEqualizeTableColumns(MakeEditContext()));
}

void CDiagramView::OnTableEqualHeights()
{
    if (!CanEqualizeTableRows(MakeEditContext()))
        return;
    RunTableCommand(EqualizeTableRows);
}

void CDiagramView::OnUpdateTableEqualHeights(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanEqualizeTableRows(MakeEditContext()));
}

void CDiagramView::OnTableFormula()
{
    // Offered without a rule: without a table cell to edit nothing opens.
    if (!CanEditTableFormula(MakeEditContext()))
        return;
    RunTableCommand([this](CEditContext& c, CEditFeedback& f) {
        // Here the callback receives the table element itself instead of a request structure, so
        // the formula dialog is handed the object it is to work on.
        return EditTableFormula(c, f, [this](COlvoObject& table) {
            IDiagramViewDialogs* pDialogs = GetDialogs();
            return pDialogs != nullptr && pDialogs->RunFormulaDialog(*this, table);
        });
    });
}

void CDiagramView::OnTableMove(UINT nID)
{
    // The id is translated once, so the rule and the move cannot disagree about the direction. For
    // example, ID_TABLE_MOVE_COLUMN_LEFT gives ColumnLeft both to CanMoveTableLine and, through
    // the captured copy, to MoveTableLine.
    const TableMove move = MoveOf(nID);
    if (!CanMoveTableLine(MakeEditContext(), move))
        return;
    RunTableCommand([move](CEditContext& c, CEditFeedback& f) { return MoveTableLine(c, f, move); });
}

void CDiagramView::OnUpdateTableMove(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanMoveTableLine(MakeEditContext(), MoveOf(pCmdUI->m_nID)));
}

int CDiagramView::GetTableSelectedCellCount()
{
    // The leading :: is needed: inside the class the plain name finds this member, which takes no
    // argument, and the call would not compile.
    return ::GetTableSelectedCellCount(MakeEditContext());
}

// This query and the three after it expose the rule of OnTableMove without a command id. They give
// the same answer as the update handler does for the matching direction.
bool CDiagramView::CanMoveRowUp()
{
    return CanMoveTableLine(MakeEditContext(), TableMove::RowUp);
}

bool CDiagramView::CanMoveRowDown()
{
    return CanMoveTableLine(MakeEditContext(), TableMove::RowDown);
}

bool CDiagramView::CanMoveColumnLeft()
{
    return CanMoveTableLine(MakeEditContext(), TableMove::ColumnLeft);
}

bool CDiagramView::CanMoveColumnRight()
{
    return CanMoveTableLine(MakeEditContext(), TableMove::ColumnRight);
}
