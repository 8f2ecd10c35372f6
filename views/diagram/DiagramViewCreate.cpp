// New elements from the drawing tools.
#include "views/diagram/DiagramView.h"

COlvoObject* CDiagramView::CreateObjectOfKind(int, int, int, int, int, bool)
{
    return nullptr;
}
void CDiagramView::PlaceObjectRect(COlvoObject*, int, int, int, int, int, int, bool) {}
COlvoObject* CDiagramView::CreateObjectForTool(UINT, int, int, int, int, bool)
{
    return nullptr;
}
COlvoObject* CDiagramView::CreateObjectForCurrentTool(int, int)
{
    return nullptr;
}
COlvoObject* CDiagramView::CreateObjectForToolAt(UINT, int, int, bool)
{
    return nullptr;
}
void CDiagramView::TextToolPress(UINT, CPoint) {}
void CDiagramView::DrawingToolPress(UINT, CPoint) {}
void CDiagramView::CreationMove(UINT, CPoint) {}
void CDiagramView::DrawingToolRelease(UINT, CPoint) {}
void CDiagramView::ArcInputHover(UINT, CPoint) {}
void CDiagramView::FinishPointInput() {}
bool CDiagramView::IsPointInputActive() const
{
    return false;
}
void CDiagramView::OnPointInputTimer() {}
bool CDiagramView::BeginTextEdit(COlvoObject*)
{
    return false;
}
bool CDiagramView::EditTextIfTextKind(COlvoObject*)
{
    return false;
}
COlvoObject* CDiagramView::CreateGanttChart(const CRect&, int, int)
{
    return nullptr;
}
