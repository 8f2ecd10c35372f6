// The document's element operations: each acts on the current page (or the
// page named by index) and leaves the work to the page; numbers are shared
// by all pages.
#include "document/OlvoDoc.h"
#include "framework/win/Keys.h"
#include "model/element/OlvoObject.h"

namespace
{

// Far more elements than any page holds; only a looping chain gets here.
constexpr int MaxDocElementChain = 1 << 22;

} // namespace

// Without a current page the answer is null, the same as for a page that has no first element, so
// a caller that must tell the two apart has to ask GetCurrentPage itself.
COlvoObject* COlvoDoc::GetFirstObject() const
{
    const COlvoPage* pPage = GetCurrentPage();
    return pPage ? pPage->GetFirstObject() : nullptr;
}

COlvoObject* COlvoDoc::GetFirstObjectOf(int nIndex) const
{
    const COlvoPage* pPage = GetPage(nIndex);
    return pPage ? pPage->GetFirstObject() : nullptr;
}

COlvoObject* COlvoDoc::GetLastObject() const
{
    const COlvoPage* pPage = GetCurrentPage();
    return pPage ? pPage->GetLastObject() : nullptr;
}

int COlvoDoc::GetObjectCount() const
{
    const COlvoPage* pPage = GetCurrentPage();
    return pPage ? pPage->GetObjectCount() : 0;
}

// Counts through the page's visible-element count, while GetObjectCount takes the page's plain
// element count, so the two can differ for the same page. An index without a page counts as 0.
int COlvoDoc::GetPageObjectCount(int nIndex) const
{
    const COlvoPage* pPage = GetPage(nIndex);
    return pPage ? pPage->GetVisibleObjectCount() : 0;
}

// Despite the name, the value is the current page's level count, not a number of elements.
int COlvoDoc::GetObjectCountField() const
{
    const COlvoPage* pPage = GetCurrentPage();
    return pPage ? pPage->GetLevelCount() : 0;
}

// Without a current page nothing is appended and the element stays out of every chain; the 0
// answered is then the only sign of it.
int COlvoDoc::AddObject(COlvoObject* pObject)
{
    COlvoPage* pPage = GetCurrentPage();
    return pPage ? pPage->AppendObject(pObject) : 0;
}

void COlvoDoc::RemoveObject(COlvoObject* pObject)
{
    if (COlvoPage* pPage = GetCurrentPage())
        pPage->RemoveObject(pObject);
}

COlvoObject* COlvoDoc::AddChildCard(COlvoObject* pParent)
{
    COlvoPage* pPage = GetCurrentPage();
    return pPage ? pPage->AddChildCard(pParent) : nullptr;
}

void COlvoDoc::ReorderObjects(const std::vector<COlvoObject*>& objects)
{
    ReorderObjectsOf(GetCurrentPageIndex(), objects);
}

void COlvoDoc::ReorderObjectsOf(int nIndex, const std::vector<COlvoObject*>& objects)
{
    if (COlvoPage* pPage = GetPage(nIndex))
        pPage->ReorderObjects(objects);
}

// False without a page as well.
bool COlvoDoc::DeselectAll()
{
    COlvoPage* pPage = GetCurrentPage();
    return pPage && pPage->DeselectAll();
}

COlvoObject* COlvoDoc::HitTest(POINT pt, BOOL bIgnoreSelect, int nProtectMode, BOOL bAnyPart, BOOL bIncludeProtected,
                               BOOL bSingle, COlvoObject* pStart)
{
    COlvoPage* pPage = GetCurrentPage();
    if (!pPage)
        return nullptr;
    // The framework's BOOL flags may carry any nonzero value, so each is compared with FALSE
    // rather than cast or tested against TRUE.
    HitTestOptions options;
    options.bIgnoreSelect = bIgnoreSelect != FALSE;
    options.nProtectMode = nProtectMode;
    options.bAnyPart = bAnyPart != FALSE;
    options.bIncludeProtected = bIncludeProtected != FALSE;
    options.bSingle = bSingle != FALSE;
    // GetKeyState sets the high bit of its SHORT while the key is down, which makes the value
    // negative. The state is that of the input message the thread last took from its queue, so it
    // matches the click being handled.
    const bool bAlt = GetKeyState(VK_MENU) < 0;
    return pPage->HitTest(pt, options, pStart, bAlt);
}

COlvoObject* COlvoDoc::HitTestLine(POINT pt)
{
    COlvoPage* pPage = GetCurrentPage();
    return pPage ? pPage->HitTestLine(pt) : nullptr;
}

COlvoObject* COlvoDoc::FindFirstViewMapObject(BOOL bDocumentView) const
{
    const COlvoPage* pPage = GetCurrentPage();
    return pPage ? pPage->FindFirstViewMapObject(bDocumentView != FALSE) : nullptr;
}

COlvoObject* COlvoDoc::FindFirstOverviewObject(BOOL bDocumentView) const
{
    const COlvoPage* pPage = GetCurrentPage();
    return pPage ? pPage->FindFirstOverviewObject(bDocumentView != FALSE) : nullptr;
}

bool COlvoDoc::IsSingleGroupSelected() const
{
    const COlvoPage* pPage = GetCurrentPage();
    return pPage && pPage->IsSingleGroupSelected();
}

COlvoObject* COlvoDoc::GroupSelection()
{
    COlvoPage* pPage = GetCurrentPage();
    return pPage ? pPage->GroupSelection() : nullptr;
}

// Reaches the current page only, which is why FinishLoadedPages calls the pages' own method in a
// loop instead.
int COlvoDoc::UpdateOverviewFlags(BOOL bKeep)
{
    COlvoPage* pPage = GetCurrentPage();
    return pPage ? pPage->UpdateOverviewFlags(bKeep != FALSE) : 0;
}

// The counter is only raised, never lowered, so one call per page yields the highest number of the
// whole document: with the counter at 12, a chain numbered 5, 20, 9 leaves 20, and a later page
// ending at 15 changes nothing. A load sets it to 0 before reading the pages.
void COlvoDoc::UpdateMaxObjectId(COlvoObject* pFirst)
{
    int n = 0;
    for (const COlvoObject* p = pFirst; p && n < MaxDocElementChain; p = p->GetNext(), ++n)
        if (p->GetID() > m_dwMaxObjectId)
            m_dwMaxObjectId = p->GetID();
}

CRect COlvoDoc::GetObjectExtent(COlvoObject* pObject, BOOL bWithChildren)
{
    COlvoPage* pPage = GetCurrentPage();
    return pPage ? pPage->GetObjectExtent(pObject, bWithChildren != FALSE) : CRect(0, 0, 0, 0);
}

CRect COlvoDoc::GetSelectionExtent(BOOL bWithChildren)
{
    COlvoPage* pPage = GetCurrentPage();
    return pPage ? pPage->GetSelectionExtent(bWithChildren != FALSE) : CRect(0, 0, 0, 0);
}

// A number found on two pages gives the element of the earlier page.
COlvoObject* COlvoDoc::FindObjectById(DWORD dwId) const
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (const COlvoPage* pPage = GetPage(i))
            if (COlvoObject* p = pPage->FindObjectById(dwId))
                return p;
    // Loading relies on this null: AttachLoadedItems drops an embedded item whose element is not
    // found, and RepairLoadedObject clears a grid's owner number.
    return nullptr;
}
