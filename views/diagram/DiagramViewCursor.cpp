// The cursor and the hover feedback while no press is under way.
#include "views/diagram/DiagramView.h"

void CDiagramView::HoverMove(UINT, CPoint) {}
void CDiagramView::UpdateCursor(CPoint) {}
void CDiagramView::UpdateCursorAtPointer() {}
void CDiagramView::OnHyperlinkTipTimer() {}
void CDiagramView::HideHyperlinkTip() {}
int CDiagramView::AxisCursor(int, int)
{
    return 32512;
}
