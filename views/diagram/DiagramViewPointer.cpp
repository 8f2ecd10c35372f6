// Presses and releases of the diagram view, panning and the zoom tools.
#include "views/diagram/DiagramView.h"

void CDiagramView::OnLButtonDown(UINT nFlags, CPoint point)
{
    COlvoView::OnLButtonDown(nFlags, point);
}
void CDiagramView::OnLButtonUp(UINT, CPoint) {}
void CDiagramView::OnMButtonDown(UINT, CPoint) {}
void CDiagramView::OnMButtonUp(UINT, CPoint) {}
void CDiagramView::OnRButtonDown(UINT, CPoint) {}
void CDiagramView::OnRButtonUp(UINT, CPoint) {}
void CDiagramView::OnMouseMove(UINT, CPoint) {}
BOOL CDiagramView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return COlvoView::OnCommand(wParam, lParam);
}
void CDiagramView::BeginSelectOrDrag(int, int, bool, bool) {}
void CDiagramView::EndSelectDrag(int, int, UINT, bool) {}
void CDiagramView::PauseAnimations() {}
int CDiagramView::ResumeAnimations()
{
    return m_nSelected;
}
void CDiagramView::UpdateSelectionInfo() {}
void CDiagramView::CountSelection() {}
int CDiagramView::HitTestSelectionFrame(CPoint)
{
    return -1;
}
void CDiagramView::PanTo(CPoint) {}
