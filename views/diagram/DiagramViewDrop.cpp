// What a finished drag does to the page: moves, copies, handle changes and
// frame-cell moves, each with its undo step.
#include "views/diagram/DiagramView.h"

void CDiagramView::OnRightDragMove() {}
void CDiagramView::OnRightDragCopy() {}
void CDiagramView::OnRightDragCancel() {}
void CDiagramView::MoveDraggedObjects() {}
std::map<DWORD, COlvoObject*> CDiagramView::CopyObjectsToPage(int, int, bool)
{
    return {};
}
void CDiagramView::MoveFrameCell(int) {}
