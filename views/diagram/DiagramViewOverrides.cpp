// The view interface answered for the diagram.
#include "views/diagram/DiagramView.h"

bool CDiagramView::CanExecute(int nCode)
{
    return nCode == 0x8000 || IsIdle();
}
bool CDiagramView::IsIdle()
{
    return GetCapture() != this;
}
void CDiagramView::SetFontSize(int) {}
void CDiagramView::SetFont(const CFontFaceEntry&) {}
void CDiagramView::ApplyStyle(const char*) {}
void CDiagramView::ShowViewControls(bool bShow, bool bRefreshFrame)
{
    COlvoView::ShowViewControls(bShow, bRefreshFrame);
}
void CDiagramView::InsertPage(int nIndex, CString strName)
{
    COlvoView::InsertPage(nIndex, strName);
}
bool CDiagramView::DeletePage(int nIndex)
{
    return COlvoView::DeletePage(nIndex);
}
void CDiagramView::SetZoom(int nBasis, int nPercent, const POINT* pAnchor)
{
    COlvoView::SetZoom(nBasis, nPercent, pAnchor);
}
void CDiagramView::ResetDrawCaches() {}
void CDiagramView::OnPageTabSelect(NMHDR* pNMHDR, LRESULT* pResult)
{
    COlvoView::OnPageTabSelect(pNMHDR, pResult);
}
bool CDiagramView::IsTableCellSelection()
{
    return false;
}
void CDiagramView::ToggleRichTextEffect(DWORD) {}
void CDiagramView::SetRichTextAlignment(int) {}
