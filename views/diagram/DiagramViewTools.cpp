// Cursors, tool buttons, status hints, snapping steps and selectability.
#include "views/diagram/DiagramView.h"

void CDiagramView::SetViewCursor(int nCursor)
{
    m_nViewCursor = nCursor;
}
BOOL CDiagramView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    return COlvoView::OnSetCursor(pWnd, nHitTest, message);
}
void CDiagramView::SetToolButtonState(UINT, bool) {}
void CDiagramView::SetGroupButtonTool(UINT) {}
void CDiagramView::UpdateToolImage(UINT) {}
void CDiagramView::RefreshToolGroupButtons() {}
void CDiagramView::RefreshFormatToolBar() {}
int CDiagramView::GetSnapStep(bool)
{
    return 1;
}
int CDiagramView::GridTypeToStep(int nGrid)
{
    switch (nGrid)
    {
    case 0:
        return 4;
    case 1:
        return 8;
    case 3:
        return 32;
    case 4:
        return 64;
    default:
        return 16;
    }
}
bool CDiagramView::IsObjectSelectable(COlvoObject*)
{
    return false;
}
bool CDiagramView::AreSelectionSiblings()
{
    return false;
}
void CDiagramView::PushHint(UINT) {}
void CDiagramView::RestoreStatusText() {}
