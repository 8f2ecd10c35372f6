// The page commands of both views: switching, inserting, deleting, renaming,
// duplicating and moving pages, and the page tabs' notifications.
#include "views/base/OlvoView.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/window/RuntimeMenus.h"
#include "framework/core/Array.h"
#include "framework/win/CmdUI.h"
#include "framework/win/Menu.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/CommandIds.h"
#include "resources/Program/PageDialogs.h"
#include "views/base/FrameServices.h"
#include "views/base/PageListDialog.h"
#include "views/base/PageNameDialog.h"
#include "views/base/PageOperations.h"

namespace
{

// Undo step names.
constexpr UINT kUndoInsert = 40505;
constexpr UINT kUndoDelete = 40506;
constexpr UINT kUndoRename = 40507;
constexpr UINT kUndoMove = 40508;
constexpr UINT kUndoDuplicate = 40509;
// The tab menu and the page menu.
constexpr UINT kTabMenu = 360;
constexpr UINT kPageMenu = 364;
// OnPageRename rewrites the visible elements of this kind when the page's name is passed on.
constexpr int kPagesThemeKind = 1;

// What the page dialogs call, passed on to the view.
class CViewPageOperations : public IPageOperations
{
public:
    // Holds a reference only, so the view must outlive the object. The commands build it on the
    // stack around a modal dialog, which keeps to that.
    explicit CViewPageOperations(COlvoView& view) : m_view(view) {}

    COlvoDoc* GetPageDocument() override { return m_view.GetDocument(); }
    CWnd* GetPageWindow() override { return &m_view; }
    BOOL IsPageNameUnique(LPCSTR lpszName, int nExcept) override
    {
        return m_view.IsPageNameUnique(lpszName, nExcept) ? TRUE : FALSE;
    }
    CString GetNewPageName() override { return m_view.GetNewPageName(); }
    void InsertPage(int nIndex, LPCSTR lpszName) override { m_view.InsertPage(nIndex, lpszName); }
    BOOL DeletePage(int nIndex) override { return m_view.DeletePage(nIndex) ? TRUE : FALSE; }
    void RenamePage(int nIndex, LPCSTR lpszName) override { m_view.RenamePage(nIndex, lpszName); }
    void SelectPage(int nIndex) override { m_view.SelectPage(nIndex); }
    void SwapPages(int a, int b) override { m_view.SwapPages(a, b); }
    void DuplicatePage(int nFrom, int nTo, BOOL bSelect) override { m_view.DuplicatePage(nFrom, nTo, bSelect != 0); }

private:
    COlvoView& m_view;
};

// The cast checks nothing: the header must be the one inside a full NMPAGETAB, so use this only
// for notifications that the page tabs send.
const NMPAGETAB* PageTabOf(const NMHDR* pNMHDR)
{
    return reinterpret_cast<const NMPAGETAB*>(pNMHDR);
}

} // namespace

// Puts tab and page in at the same index, since tab i and page i are matched by number alone. It
// records no undo step; InsertPageWithDialog does so before it calls.
void COlvoView::InsertPage(int nIndex, CString strName)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    BeginWaitCursor();
    // An index equal to the page count appends. With 3 pages, 7 becomes 3 and -1 becomes 0.
    nIndex = std::clamp(nIndex, 0, pDoc->GetPageCount());
    // The tab shows what the page keeps.
    const CString strPage = CleanPageName(strName);
    DeselectAll(false, true);
    m_wndPageTabs.InsertTab(nIndex, strPage);
    m_wndPageTabs.SetCurSel(nIndex, TRUE);
    m_wndPageTabs.Invalidate(TRUE);
    pDoc->InsertPage(nIndex, strPage);
    pDoc->SelectPage(nIndex);
    pDoc->SetModified();
    ApplyPageForm();
    Invalidate(FALSE);
    EndWaitCursor();
}

// Returns false when there is no document or the document refuses; the tabs are then as they were.
bool COlvoView::DeletePage(int nIndex)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return false;
    BeginWaitCursor();
    // The step must be taken before the page goes. The result tells whether one was added, so that
    // a refusal below discards this step and not an older one.
    const BOOL bRecorded = pDoc->RecordUndo(kUndoDelete);
    DeselectAll(false, true);
    // The document keeps its only page: then no step may stay that undoes
    // nothing, and the tab stays.
    if (!pDoc->DeletePage(nIndex))
    {
        if (bRecorded)
            pDoc->DiscardLastUndo();
        EndWaitCursor();
        return false;
    }
    pDoc->SetModified();
    // The tab goes only after the document has given up the page, which keeps the two counts
    // equal.
    m_wndPageTabs.DeleteTab(nIndex);
    // The document decides which page is current after the deletion, and the tabs follow it.
    m_wndPageTabs.SetCurSel(pDoc->GetCurrentPageIndex(), TRUE);
    m_wndPageTabs.Invalidate(TRUE);
    ApplyPageForm();
    Invalidate(FALSE);
    EndWaitCursor();
    return true;
}

// Shows the page of a clicked tab. It does not move the tab selection itself: OnPageTabMenu, which
// calls it directly, sets the tab first.
void COlvoView::OnPageTabSelect(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMPAGETAB* pTab = PageTabOf(pNMHDR);
    COlvoDoc* pDoc = GetDocument();
    // The index is compared with the document's current page and not with the tab selection,
    // because the tab may already stand on the new page.
    if (pDoc != nullptr && pTab != nullptr && pTab->nTab >= 0 && pTab->nTab < pDoc->GetPageCount() &&
        pTab->nTab != pDoc->GetCurrentPageIndex())
    {
        IMainFrameServices* pFrame = GetFrameServices();
        pDoc->SetRestoreScrollPos(true);
        // The bars of the old page are hidden before SelectPage, because GetCurrentPage gives the
        // new page from then on.
        if (pFrame != nullptr && GetCurrentPage() != nullptr)
            GetCurrentPage()->ShowPageBars(pFrame->GetToolBarArray(), false);
        pDoc->SelectPage(pTab->nTab);
        if (pFrame != nullptr && GetCurrentPage() != nullptr)
        {
            GetCurrentPage()->ShowPageBars(pFrame->GetToolBarArray(), true);
            pFrame->RecalcFrameLayout(false);
        }
        pDoc->SetRestoreScrollPos(true);
        ApplyPageForm();
        UpdateWindow();
    }
    *pResult = 0;
}

// Switches pages from code and moves the tab as well, where OnPageTabSelect leaves the tab alone.
void COlvoView::SelectPage(int nIndex)
{
    COlvoDoc* pDoc = GetDocument();
    // The test against the tab selection makes a second call for the shown page do nothing. For
    // the same reason a caller must not move the tab beforehand, or the page would not follow.
    if (pDoc == nullptr || nIndex < 0 || nIndex >= pDoc->GetPageCount() || nIndex == m_wndPageTabs.GetCurSel())
        return;
    DeselectAll(false, true);
    m_wndPageTabs.SetCurSel(nIndex, TRUE);
    m_wndPageTabs.Invalidate(TRUE);
    IMainFrameServices* pFrame = GetFrameServices();
    if (pFrame != nullptr && GetCurrentPage() != nullptr)
        GetCurrentPage()->ShowPageBars(pFrame->GetToolBarArray(), false);
    // The order matters on both sides of this call: the old page hides its bars above, and the new
    // one shows its own below.
    pDoc->SelectPage(nIndex);
    if (pFrame != nullptr && GetCurrentPage() != nullptr)
    {
        GetCurrentPage()->ShowPageBars(pFrame->GetToolBarArray(), true);
        pFrame->RecalcFrameLayout(true);
    }
    pDoc->SetRestoreScrollPos(true);
    ApplyPageForm();
    Invalidate(FALSE);
}

void COlvoView::RenamePage(int nIndex, CString strName)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || nIndex < 0 || nIndex >= pDoc->GetPageCount())
        return;
    // Recorded before the name changes, so that the step holds the old one.
    pDoc->RecordUndo(kUndoRename);
    // Document and tab get the same cleaned text, so what the tab shows is what the page keeps.
    const CString strClean = CleanPageName(strName);
    pDoc->SetPageName(nIndex, strClean);
    pDoc->SetModified();
    m_wndPageTabs.SetTabText(nIndex, strClean);
    m_wndPageTabs.Invalidate(TRUE);
}

void COlvoView::SwapPages(int a, int b)
{
    COlvoDoc* pDoc = GetDocument();
    // Without a document the count is 0, and the range test below then refuses every pair of
    // indices.
    const int nCount = pDoc != nullptr ? pDoc->GetPageCount() : 0;
    if (a < 0 || a >= nCount || b < 0 || b >= nCount)
        return;
    BeginWaitCursor();
    pDoc->SwapPages(a, b);
    pDoc->SetModified();
    m_wndPageTabs.SwapTabs(a, b);
    m_wndPageTabs.Invalidate(TRUE);
    Invalidate(TRUE);
    EndWaitCursor();
}

// A negative nTo asks for a copy right after the source, with a tab made here. Any other nTo means
// that the tab already stands at that place and only the page is lacking.
void COlvoView::DuplicatePage(int nFrom, int nTo, bool bSelect)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || nFrom < 0 || nFrom >= pDoc->GetPageCount())
        return;
    BeginWaitCursor();
    DeselectAll(false, true);
    pDoc->RecordUndo(kUndoDuplicate);
    if (nTo < 0)
    {
        nTo = nFrom + 1;
        m_wndPageTabs.InsertTab(nTo, m_wndPageTabs.MakeUniqueTabText(m_wndPageTabs.GetTabText(nFrom)));
        m_wndPageTabs.Invalidate(TRUE);
    }
    // A copy by dragging has put its tab in already; the page follows it.
    nTo = std::clamp(nTo, 0, pDoc->GetPageCount());
    // The name is taken from the tab in both cases, cleaned, and written back, so tab and page
    // agree.
    const CString strName = CleanPageName(m_wndPageTabs.GetTabText(nTo));
    m_wndPageTabs.SetTabText(nTo, strName);
    pDoc->InsertPage(nTo, strName);
    // Inserting at or before the source moves the source up by one. From 2 to 1 the source is now
    // at 3; from 2 to 3 it is still at 2.
    pDoc->CopyPageOrder(nFrom < nTo ? nFrom : nFrom + 1, nTo);
    if (bSelect)
    {
        pDoc->SelectPage(nTo);
        SetZoom(2, 0, nullptr);
        m_wndPageTabs.SetCurSel(pDoc->GetCurrentPageIndex(), TRUE);
        m_wndPageTabs.Invalidate(TRUE);
        ApplyPageForm();
        Invalidate(FALSE);
    }
    pDoc->SetModified();
    EndWaitCursor();
}

CString COlvoView::GetNewPageName()
{
    const COlvoDoc* pDoc = GetDocument();
    // The number handed on is one above the tab count, so 4 when there are 3 tabs. Without a
    // document the name is empty.
    return pDoc != nullptr ? MakeNewPageName(*pDoc, m_wndPageTabs.GetTabCount() + 1) : CString();
}

bool COlvoView::IsPageNameUnique(const char* pszName, int nExcept)
{
    const COlvoDoc* pDoc = GetDocument();
    // Without a document there is nothing to clash with, and every name counts as unique.
    return pDoc == nullptr || IsPageNameUniqueIn(*pDoc, pszName, nExcept);
}

// ---- commands

void COlvoView::InsertPageWithDialog(int nPosition)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    CViewPageOperations ops(*this);
    CPageNameDialog dlg(IDD_PAGE_INSERT, &ops, -1, this);
    dlg.m_strName = GetNewPageName();
    dlg.m_nPosition = nPosition;
    // Cancel leaves before the undo step is recorded, so the history stays untouched.
    if (dlg.DoModal() != IDOK)
        return;
    pDoc->RecordUndo(kUndoInsert);
    // With no tab selected GetCurSel gives a negative index, which is taken as the first tab.
    const int nShown = std::max(m_wndPageTabs.GetCurSel(), 0);
    // The position is read back from the dialog, not from the parameter. With 4 tabs and tab 1
    // shown, AtEnd gives 4, AfterShown gives 2 and anything else gives 1.
    const int nIndex = dlg.m_nPosition == CPageNameDialog::AtEnd        ? m_wndPageTabs.GetTabCount()
                       : dlg.m_nPosition == CPageNameDialog::AfterShown ? nShown + 1
                                                                        : nShown;
    InsertPage(nIndex, dlg.m_strName);
}

void COlvoView::OnPageAdd()
{
    InsertPageWithDialog(CPageNameDialog::AtEnd);
}

void COlvoView::OnPageInsert()
{
    InsertPageWithDialog(CPageNameDialog::BeforeShown);
}

void COlvoView::OnPageDelete()
{
    // The result can be ignored: DeletePage cleans up after itself when the document refuses.
    DeletePage(m_wndPageTabs.GetCurSel());
}

void COlvoView::OnUpdatePageDelete(CCmdUI* pCmdUI)
{
    // The only page cannot go.
    pCmdUI->Enable(m_wndPageTabs.GetTabCount() > 1);
}

// The dialog can end in three ways that rename the page. Plain OK stops there; the other two also
// make the name the step name or the theme.
void COlvoView::OnPageRename()
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    const int nIndex = pDoc->GetCurrentPageIndex();
    const char* pszName = pDoc->GetPageName(nIndex);
    if (pszName == nullptr)
        return;
    CViewPageOperations ops(*this);
    CPageNameDialog dlg(IDD_PAGE_RENAME, &ops, nIndex, this);
    dlg.m_strName = pszName;
    const INT_PTR nResult = dlg.DoModal();
    if (nResult != IDOK && nResult != IDC_PAGE_SET_STEP_NAME && nResult != IDC_PAGE_SET_THEME)
        return;
    // This records the undo step for the whole command, before the step name, the theme and the
    // frames below are changed.
    RenamePage(nIndex, dlg.m_strName);
    if (nResult == IDOK)
    {
        Invalidate(TRUE);
        return;
    }
    // The name goes on as the page's step name or theme, and into every
    // theme frame of the page.
    const CString strName = pDoc->GetPageName(nIndex);
    if (nResult == IDC_PAGE_SET_STEP_NAME)
        pDoc->SetPageStepName(strName);
    else
        pDoc->SetPageTheme(strName);
    for (COlvoObject* p = GetCurrentPage()->GetFirstObject(); p != nullptr; p = p->GetNext())
    {
        // Hidden theme frames keep their old text.
        if (!p->IsVisible() || p->GetKind() != kPagesThemeKind)
            continue;
        if (nResult == IDC_PAGE_SET_STEP_NAME)
            p->SetStepName(strName);
        else
            p->SetText(strName);
        // The text has just changed, so the frame is fitted again.
        p->FitToContent();
    }
    if (nResult == IDC_PAGE_SET_STEP_NAME)
        Invalidate(TRUE);
    else
        RedrawAll();
}

void COlvoView::OnPageList()
{
    CViewPageOperations ops(*this);
    CPageListDialog dlg(&ops, this);
    dlg.DoModal();
}

void COlvoView::OnNextPage()
{
    // There is no wrapping: the last tab has no next page, and OnPrevPage stops at the first in
    // the same way.
    const int nNext = m_wndPageTabs.GetCurSel() + 1;
    if (nNext < m_wndPageTabs.GetTabCount())
        SelectPage(nNext);
}

void COlvoView::OnPrevPage()
{
    const int nSelected = m_wndPageTabs.GetCurSel();
    if (nSelected > 0)
        SelectPage(nSelected - 1);
}

// ---- the page tabs' notifications

void COlvoView::OnPageTabMove(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const NMPAGETAB* pTab = PageTabOf(pNMHDR);
    COlvoDoc* pDoc = GetDocument();
    // A drop just before or just after its own tab leaves the page where
    // it is, so no step is recorded for it.
    if (pDoc == nullptr || pTab->nTab == pTab->nPlace || pTab->nTab + 1 == pTab->nPlace)
        return;
    pDoc->RecordUndo(kUndoMove);
    // nPlace counts the gaps between tabs while the moved tab is still in its place. For tab 2 the
    // gaps 2 and 3 are its own two sides and have returned above.
    pDoc->MovePage(pTab->nTab, pTab->nPlace);
    pDoc->SetModified();
}

void COlvoView::OnPageTabCopy(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMPAGETAB* pTab = PageTabOf(pNMHDR);
    // nPlace becomes nTo, so a place of 0 or more tells DuplicatePage that the tab is in already.
    // The copy is then shown.
    DuplicatePage(pTab->nTab, pTab->nPlace, true);
    *pResult = 0;
}

void COlvoView::OnPageTabDblClk(NMHDR*, LRESULT* pResult)
{
    // Renames the document's current page; the tab in the notification is not looked at.
    OnPageRename();
    *pResult = 0;
}

// Switches to the clicked tab before the menu opens, because the delete and rename commands work
// on the page shown and are not told which tab was clicked.
void COlvoView::OnPageTabMenu(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const NMPAGETAB* pTab = PageTabOf(pNMHDR);
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || pTab->nTab < 0 || pTab->nTab >= pDoc->GetPageCount())
        return;
    if (pTab->nTab != pDoc->GetCurrentPageIndex())
    {
        // OnPageTabSelect does not move the tab, so it is moved here first.
        m_wndPageTabs.SetCurSel(pTab->nTab, TRUE);
        // A copy is changed, so the sender's notification keeps its own code.
        NMPAGETAB select = *pTab;
        select.hdr.code = PTN_CLICK;
        LRESULT lResult = 0;
        OnPageTabSelect(&select.hdr, &lResult);
    }
    CMenu menu;
    if (!menu.LoadMenu(kTabMenu))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr)
        return;
    // The same rule as in OnUpdatePageDelete, applied by hand to this popup.
    if (m_wndPageTabs.GetTabCount() <= 1)
        pPopup->EnableMenuItem(ID_PAGE_DELETE, MF_BYCOMMAND | MF_GRAYED);
    MakeMenuItemDefault(pPopup, ID_PAGE_RENAME, FALSE);
    // The main frame owns the popup and so receives its commands; the view stands in when there is
    // no frame.
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, pTab->x, pTab->y, m_pMainFrame != nullptr ? m_pMainFrame : this);
}

void COlvoView::OnPageListMenu(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const NMPAGETAB* pTab = PageTabOf(pNMHDR);
    COlvoDoc* pDoc = GetDocument();
    // Only a notification that names no tab is served here; an index of 0 or more is the case
    // OnPageTabMenu handles.
    if (pDoc == nullptr || pTab->nTab >= 0)
        return;
    CMenu menu;
    if (!menu.LoadMenu(kPageMenu))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr)
        return;
    // Names are added in page order, so the current page index passed below also fits this array.
    CStringArray names;
    for (int i = 0; i < pDoc->GetPageCount(); ++i)
        names.Add(pDoc->GetPageName(i));
    FillPageMenu(pPopup, names, pDoc->GetCurrentPageIndex());
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, pTab->x, pTab->y, m_pMainFrame != nullptr ? m_pMainFrame : this);
}

void COlvoView::ApplyDataInfoToNote()
{
    if (COlvoDoc* pDoc = GetDocument())
    {
        // Only the first visible note is filled; with none the call does nothing.
        if (COlvoObject* pNote = FirstVisibleNote(*pDoc))
            ApplyDataInfoItems(pNote);
    }
}
