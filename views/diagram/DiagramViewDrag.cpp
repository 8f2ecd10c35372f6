// Moves with the capture held: rubber bands, moves, resizes, table borders,
// cell ranges, frame cells, page tabs and scrolling by itself.
#include "views/diagram/DiagramView.h"

void CDiagramView::CaptureMove(UINT, CPoint) {}
void CDiagramView::EndRubberBand(UINT, CPoint) {}
void CDiagramView::FinishSelectDrag(int, int, UINT, bool) {}
void CDiagramView::FinishFrameCellDrag(int, int) {}
void CDiagramView::ConstrainHandleDrag(int&, int&, int&, UINT) {}
void CDiagramView::GetOwnedBounds(CRect&) {}
void CDiagramView::SwapSubFramePages(COlvoObject*, int, int) {}
void CDiagramView::PostMouseMoveAfterDelay(int) {}
void CDiagramView::OnPageTabHoverTimer() {}
void CDiagramView::OnEscapeKey() {}
void CDiagramView::DrawSelectionFrame() {}
void CDiagramView::DrawSelectionFrameIn(CDC*) {}
