// The page commands of both views: switching, inserting, deleting, renaming,
// duplicating and moving pages, and the page tabs' notifications.
#include "views/base/OlvoView.h"

#include "document/OlvoDoc.h"

void COlvoView::InsertPage(int nIndex, CString strName)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    DeselectAll(false, true);
    pDoc->InsertPage(nIndex, strName);
    pDoc->SelectPage(nIndex);
    pDoc->SetModified();
    RebuildPageTabs();
    ApplyPageForm();
    Invalidate(FALSE);
}

bool COlvoView::DeletePage(int nIndex)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || !pDoc->DeletePage(nIndex))
        return false;
    pDoc->SetModified();
    RebuildPageTabs();
    ApplyPageForm();
    Invalidate(FALSE);
    return true;
}

void COlvoView::OnPageTabSelect(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* pTab = reinterpret_cast<const NMPAGETAB*>(pNMHDR);
    COlvoDoc* pDoc = GetDocument();
    if (pDoc != nullptr && pTab != nullptr && pTab->nTab != pDoc->GetCurrentPageIndex())
    {
        pDoc->SetRestoreScrollPos(true);
        pDoc->SelectPage(pTab->nTab);
        pDoc->SetRestoreScrollPos(true);
        ApplyPageForm();
        UpdateWindow();
    }
    *pResult = 0;
}

void COlvoView::SelectPage(int nIndex)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || nIndex == m_wndPageTabs.GetCurSel())
        return;
    DeselectAll(false, true);
    SelectPageTab(nIndex);
    pDoc->SelectPage(nIndex);
    pDoc->SetRestoreScrollPos(true);
    ApplyPageForm();
    Invalidate(FALSE);
}

void COlvoView::RenamePage(int, CString) {}
void COlvoView::SwapPages(int, int) {}
void COlvoView::DuplicatePage(int, int, bool) {}

CString COlvoView::GetNewPageName()
{
    return CString();
}

bool COlvoView::IsPageNameUnique(const char*, int)
{
    return true;
}

void COlvoView::OnPageAdd() {}
void COlvoView::OnPageInsert() {}
void COlvoView::OnPageDelete() {}
void COlvoView::OnPageRename() {}
void COlvoView::OnPageList() {}
void COlvoView::OnNextPage() {}
void COlvoView::OnPrevPage() {}
void COlvoView::OnPageTabMove(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
}
void COlvoView::OnPageTabCopy(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
}
void COlvoView::OnPageTabDblClk(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
}
void COlvoView::OnPageTabMenu(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
}
void COlvoView::OnPageListMenu(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
}
