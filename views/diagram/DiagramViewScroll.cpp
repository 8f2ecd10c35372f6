// Scrolling through the buffers, the mouse capture, snapping of dragged
// positions and the drag image.
#include "views/diagram/DiagramView.h"

bool CDiagramView::UpdateScrollBars(bool bRedraw, const POINT* pAnchor, CScrollBar* pWhich)
{
    return COlvoView::UpdateScrollBars(bRedraw, pAnchor, pWhich);
}
void CDiagramView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    COlvoView::OnHScroll(nSBCode, nPos, pScrollBar);
}
void CDiagramView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    COlvoView::OnVScroll(nSBCode, nPos, pScrollBar);
}
void CDiagramView::OnCaptureChanged(CWnd* pWnd)
{
    COlvoView::OnCaptureChanged(pWnd);
}
bool CDiagramView::ApplyScrollCode(int, int, CScrollBar*)
{
    return false;
}
void CDiagramView::ScrollBuffers(int, int) {}
void CDiagramView::ReleaseMouseCapture()
{
    m_bReleasedCapture = true;
    ::ReleaseCapture();
}
CPoint CDiagramView::SnapMovePoint(const CRect& rcBounds, int dx, int dy, int, int)
{
    return CPoint(rcBounds.left + dx, rcBounds.top + dy);
}
void CDiagramView::BuildDragImage() {}
void CDiagramView::RenderDragPreview() {}
