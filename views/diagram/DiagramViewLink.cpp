// Link targets of line ends and the work card a line takes.
#include "views/diagram/DiagramView.h"

void CDiagramView::UpdateLinkTarget(CDC*, int, int, bool) {}
bool CDiagramView::IsLinkTargetAt(COlvoObject*, int, int, int)
{
    return false;
}
COlvoObject* CDiagramView::FindInnermostLinkTarget(COlvoObject* pElement, int, int, int)
{
    return pElement;
}
void CDiagramView::ConnectLineEnd(COlvoObject*, int) {}
COlvoObject* CDiagramView::AttachWorkCardToLine(COlvoObject*)
{
    return nullptr;
}
COlvoObject* CDiagramView::AttachWorkCardToPolyline(COlvoObject*, const POINT*, int)
{
    return nullptr;
}
int CDiagramView::LinkPositionInRect(const RECT&, int, int)
{
    return 0;
}
int CDiagramView::LinkPositionInJunction(const RECT&, int, int)
{
    return 4;
}
bool CDiagramView::IsNearTopEdge(const RECT&, int, int)
{
    return false;
}
bool CDiagramView::IsNearBottomEdge(const RECT&, int, int)
{
    return false;
}
bool CDiagramView::PtInTriangle(POINT, POINT, POINT, int, int)
{
    return false;
}
int CDiagramView::LinkPositionCursor(int)
{
    return -1;
}
