// COlvoDoc's page access: selecting, inserting, deleting and reordering
// pages, switching between the diagram view and the document view for a
// page's view mode, the current page's view settings and texts, the paper in
// pixels, the sheets pages print on and printing them through their views.
#include "document/DocumentViewSwitch.h"
#include "document/OlvoDoc.h"

#include "framework/win/PrintInfo.h"
#include "framework/win/View.h"
#include "model/element/OlvoObject.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace
{
// A value of the current page, or none when the document has no page.
template <typename Get, typename R> R OfPage(const COlvoPage* pPage, Get get, R none)
{
    // R is deduced from the fallback alone and the getter's result is converted to it, so the type
    // of none decides what the caller gets.
    return pPage != nullptr ? static_cast<R>(std::invoke(get, pPage)) : none;
}

// A null view and a view without this interface both give null, so callers need a single test.
IDocumentViewSwitch* SwitchOf(CView* pView)
{
    return dynamic_cast<IDocumentViewSwitch*>(pView);
}

IDocumentPrintView* PrintViewOf(CView* pView)
{
    return dynamic_cast<IDocumentPrintView*>(pView);
}

// The diagram view once the document view exists; before that the
// document's first view is it.
CView* DiagramViewOf(const COlvoDoc& doc)
{
    if (CView* pView = doc.GetDiagramView())
        return pView;
    POSITION pos = doc.GetFirstViewPosition();
    return pos != nullptr ? doc.GetNextView(pos) : nullptr;
}

// The job's page number as a sheet number; one past INT_MAX is no sheet.
int SheetOf(const CPrintInfo& info)
{
    return info.m_nCurPage <= static_cast<UINT>(INT_MAX) ? static_cast<int>(info.m_nCurPage) : 0;
}

// Each kind of view has two mode values. The -1 that GetPageViewMode gives for a missing page
// belongs to neither kind, so callers that test both do nothing for it.
bool IsDiagramMode(int nMode)
{
    return nMode == PageRecord::ViewDiagram || nMode == PageRecord::ViewDiagramSecond;
}

bool IsDocumentMode(int nMode)
{
    return nMode == PageRecord::ViewDocument || nMode == PageRecord::ViewDocumentSecond;
}

// 0.1 mm of the paper to screen pixels, truncated. Wide arithmetic: the
// lengths come from files.
long long PaperToPixels(LONG nTenths)
{
    // A width of 2100 gives 2100 * 86 / 254 = 711. The multiplication comes first, as 86 / 254
    // alone would be 0 in integers.
    return static_cast<long long>(nTenths) * 86 / 254;
}

int ClampToInt(long long n)
{
    return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

} // namespace

// The edit is ended while the old page is still current. GetViewMode is read after SetCurrent, so
// the view is chosen by the new page's mode.
void COlvoDoc::SelectPage(int nIndex)
{
    if (IDocumentViewSwitch* pActive = SwitchOf(m_pActiveView))
        pActive->EndInPlaceEdit();
    m_pages.SetCurrent(nIndex);
    ShowViewForMode(GetViewMode());
}

// A null name leaves the page with the name it got on insertion. SelectPage is not called here, so
// a caller that wants the page shown does that itself.
COlvoPage* COlvoDoc::InsertPage(int nIndex, const char* pszName)
{
    COlvoPage* pPage = m_pages.InsertPage(nIndex);
    if (pszName != nullptr)
        pPage->SetName(pszName);
    return pPage;
}

void COlvoDoc::SetPageName(int nIndex, const char* pszName)
{
    if (COlvoPage* pPage = GetPage(nIndex); pPage != nullptr && pszName != nullptr)
        pPage->SetName(pszName);
}

// Refuses to delete the only page, so a document that has pages keeps at least one. After deleting
// the current page, the one that moved into its index is selected, or the new last one: of five
// pages, deleting current index 2 selects 2, and deleting current index 4 selects 3.
BOOL COlvoDoc::DeletePage(int nIndex)
{
    const int nCount = GetPageCount();
    if (nCount <= 1 || nIndex < 0 || nIndex >= nCount)
        return FALSE;
    // When another page goes and the current one is last, the index steps back first: with five
    // pages, 4 becomes 3, the highest index left after the removal.
    const int nCurrent = GetCurrentPageIndex();
    if (nIndex == nCurrent)
    {
        // The edit ends on its own page, before that page goes.
        if (IDocumentViewSwitch* pActive = SwitchOf(m_pActiveView))
            pActive->EndInPlaceEdit();
    }
    else if (nCurrent > nCount - 2)
        m_pages.SetCurrent(nCount - 2);
    // The page leaves the list but stays alive in pPage, because RemoveItemOf below still needs
    // its elements. Only the reset after the loop frees them.
    std::unique_ptr<COlvoPage> pPage = m_pages.RemovePage(nIndex);
    // Embedded objects of the page's elements go with them.
    for (COlvoObject* p = pPage->GetFirstObject(); p; p = p->GetNext())
        RemoveItemOf(p);
    pPage.reset();
    // Selected once the page is gone, so the view shown is the one of the
    // page that is current now.
    if (nIndex == nCurrent)
        SelectPage(std::min(nCurrent, nCount - 2));
    return TRUE;
}

// The current index follows its page: swapping 0 and 2 while 0 is current selects 2. When neither
// page is current, no page is selected anew.
void COlvoDoc::SwapPages(int i, int j)
{
    if (i == j || GetPage(i) == nullptr || GetPage(j) == nullptr)
        return;
    const int nCurrent = GetCurrentPageIndex();
    // The list holds no empty slot: a stand-in page takes one while the two
    // change places.
    std::unique_ptr<COlvoPage> pPageI =
        m_pages.SetPage(i, std::make_unique<COlvoPage>(this, &m_dwMaxObjectId, nullptr));
    // SetPage hands back the page that held the slot, so ownership passes from one pointer to the
    // next and neither page is freed.
    std::unique_ptr<COlvoPage> pPageJ = m_pages.SetPage(j, std::move(pPageI));
    m_pages.SetPage(i, std::move(pPageJ));
    if (nCurrent == i)
        SelectPage(j);
    else if (nCurrent == j)
        SelectPage(i);
}

// nTo is the gap the page goes into, counted before the move, which is why nCount is allowed and
// means the end. Swapping neighbours step by step keeps the other pages in their order.
void COlvoDoc::MovePage(int nFrom, int nTo)
{
    const int nCount = GetPageCount();
    if (nFrom < 0 || nFrom >= nCount || nTo < 0 || nTo > nCount || nFrom == nTo)
        return;
    if (nTo < nFrom)
    {
        // Moving 3 to 1 in A B C D swaps 3 with 2 and then 2 with 1, giving A D B C.
        for (int k = nFrom; k > nTo; --k)
            SwapPages(k, k - 1);
    }
    else
    {
        // The page's own removal shifts the gap down by one, so it ends at nTo - 1: moving 0 to 3
        // in A B C D gives B C A D. With nTo equal to nFrom + 1 nothing moves.
        for (int k = nFrom; k < nTo - 1; ++k)
            SwapPages(k, k + 1);
    }
}

// Copies the visible elements of one page to another and rebuilds both of its order lists there.
// The selection serves as the argument to the diagram view's copy, so the elements are selected
// first and deselected at the end.
void COlvoDoc::CopyPageOrder(int nFrom, int nTo)
{
    COlvoPage* pFrom = GetPage(nFrom);
    COlvoPage* pTo = GetPage(nTo);
    IDocumentViewSwitch* pDiagram = SwitchOf(DiagramViewOf(*this));
    if (pFrom == nullptr || pTo == nullptr || nFrom == nTo || pDiagram == nullptr)
        return;
    for (COlvoObject* p = pFrom->GetFirstObject(); p; p = p->GetNext())
        if (p->IsVisible())
            p->SetSelect(true);
    // The map leads from a source element's ID to its copy. An ID without a copy is left out and
    // the rest keep their sequence: 5, 9, 7 with copies 21 for 5 and 23 for 7 becomes 21, 23.
    const std::map<DWORD, COlvoObject*> copies = pDiagram->CopySelectionToPage(nFrom, nTo);
    auto remap = [&copies](const std::vector<WORD>& from, std::vector<WORD>& to) {
        to.clear();
        for (WORD w : from)
            if (auto it = copies.find(w); it != copies.end() && it->second != nullptr)
                to.push_back(static_cast<WORD>(it->second->GetID()));
    };
    remap(pFrom->GetDocumentOrder(), pTo->GetDocumentOrder());
    remap(pFrom->GetPresentationOrder(), pTo->GetPresentationOrder());
    for (COlvoObject* p = pFrom->GetFirstObject(); p; p = p->GetNext())
        p->SetSelect(false);
}

// The answer counts from one and is 1 even when no page has a visible element. If only the first
// and third of four pages have one, it is 3.
int COlvoDoc::GetLastUsedPage() const
{
    int nLast = 1;
    for (int i = 0; i < GetPageCount(); ++i)
    {
        for (COlvoObject* p = GetPage(i)->GetFirstObject(); p; p = p->GetNext())
        {
            if (p->IsVisible())
            {
                nLast = i + 1;
                // Leaves the element loop only; later pages are still looked at, since the last
                // match counts.
                break;
            }
        }
    }
    return nLast;
}

int COlvoDoc::GetViewMode() const
{
    return GetPageViewMode(GetCurrentPageIndex());
}

int COlvoDoc::GetPageViewMode(int nIndex) const
{
    const COlvoPage* pPage = GetPage(nIndex);
    return pPage != nullptr ? pPage->GetViewMode() : -1;
}

// A mode outside the two kinds is ignored and the page keeps its old one. The mode is stored in
// the page before the views change over, so GetViewMode already answers the new one during the
// switch.
void COlvoDoc::SetViewMode(int nMode)
{
    COlvoPage* pPage = GetCurrentPage();
    if (pPage == nullptr || !(IsDiagramMode(nMode) || IsDocumentMode(nMode)))
        return;
    // The view that comes up shows the page where it was last scrolled.
    m_bRestoreScrollPos = 1;
    pPage->SetViewMode(nMode);
    ShowViewForMode(nMode);
    // The flag is up only around this switch; one made through SelectPage does not raise it.
    m_bRestoreScrollPos = 0;
}

// Picks the view to show and the view to hide, then exchanges them. An unknown mode leaves both
// pointers null and ends at the test below.
void COlvoDoc::ShowViewForMode(int nMode)
{
    CView* pTargetView = nullptr;
    CView* pSourceView = nullptr;
    if (IsDocumentMode(nMode))
    {
        // The document view is made on first need. Its layout below runs even when it is already
        // visible, because the page may have changed while the view did not.
        if (m_pDocumentView == nullptr)
            CreateDocumentView();
        pTargetView = m_pDocumentView;
        pSourceView = m_pDiagramView;
        if (IDocumentViewSwitch* pTarget = SwitchOf(pTargetView))
            pTarget->LayoutCurrentPage();
    }
    else if (IsDiagramMode(nMode))
    {
        // Without a document view there has been no switch yet, so the diagram view is still in
        // place.
        if (m_pDocumentView == nullptr)
            return;
        pTargetView = m_pDiagramView;
        pSourceView = m_pDocumentView;
    }
    IDocumentViewSwitch* pTarget = SwitchOf(pTargetView);
    IDocumentViewSwitch* pSource = SwitchOf(pSourceView);
    // Past this point a real change takes place; selecting a page of the same kind stops here and
    // keeps the undo steps.
    if (pTarget == nullptr || pSource == nullptr || pTarget->IsViewVisible())
        return;
    if (pTargetView == m_pDocumentView)
        pTarget->RebuildPageTabs();
    pSource->DeselectAll();
    pSource->ShowViewControls(false);
    pTarget->ShowViewControls(true);
    pTarget->SelectPageTab(GetCurrentPageIndex());
    pTarget->TakePlaceOf(*pSource);
    // SelectPage and DeletePage end edits through m_pActiveView, so it has to name the view now
    // shown.
    m_pActiveView = pTargetView;
    // Snapshots of one view's pages do not restore into the other.
    ClearUndo();
}

// Also records the document's first view as the diagram view, which ShowViewForMode relies on when
// switching back. Callers here test m_pDocumentView first, since each call asks the diagram view
// to create one. The result stays null if there is no view able to do so.
CView* COlvoDoc::CreateDocumentView()
{
    POSITION pos = GetFirstViewPosition();
    m_pDiagramView = pos != nullptr ? GetNextView(pos) : nullptr;
    if (IDocumentViewSwitch* pDiagram = SwitchOf(m_pDiagramView))
        m_pDocumentView = pDiagram->CreateDocumentView();
    return m_pDocumentView;
}

// Answers 0 by 0 when there is no current page or it has no form.
CSize COlvoDoc::GetPaperSizePixels(BOOL bPrintable) const
{
    const COlvoPage* pPage = GetCurrentPage();
    const PageModeData* pMode = pPage != nullptr ? pPage->GetForm() : nullptr;
    if (pMode == nullptr)
        return CSize(0, 0);
    const FormData& form = pMode->Form;
    long long cx = PaperToPixels(form.Width);
    long long cy = PaperToPixels(form.Height);
    if (bPrintable)
    {
        // Each margin is truncated on its own before the subtraction. Width 2100 with margins of
        // 100 gives 711 - 33 - 33 = 645, whereas converting 1900 at once would give 643.
        cx -= PaperToPixels(form.Margin.left) + PaperToPixels(form.Margin.right);
        cy -= PaperToPixels(form.Margin.top) + PaperToPixels(form.Margin.bottom);
    }
    return CSize(ClampToInt(cx), ClampToInt(cy));
}

// A diagram page is one sheet, and a missing page or unknown mode has none. For a document page
// the count comes from the document view, which is created if needed.
int COlvoDoc::GetPrintSheetCount(int nIndex)
{
    const int nMode = GetPageViewMode(nIndex);
    if (IsDiagramMode(nMode))
        return 1;
    if (!IsDocumentMode(nMode))
        return 0;
    if (m_pDocumentView == nullptr)
        CreateDocumentView();
    IDocumentViewSwitch* pDocument = SwitchOf(m_pDocumentView);
    if (pDocument == nullptr)
        return 0;
    // The document view counts the current page's sheets.
    const int nCurrent = GetCurrentPageIndex();
    // Set directly in the list and not through SelectPage, so counting neither switches the view
    // nor clears the undo steps. The old index must go back before returning.
    m_pages.SetCurrent(nIndex);
    const int nSheets = pDocument->GetSheetCount();
    m_pages.SetCurrent(nCurrent);
    return std::max(nSheets, 0);
}

// Turns the job's sheet number into a page number counted from one, with the sheet inside that
// page; 0 means no such sheet. Outside preview the job's number is the page number itself.
int COlvoDoc::MapPrintPage(int nSheet, BOOL bPreview, int* pSheetInPage)
{
    int nPage = 0;
    int nInPage = 0;
    if (!bPreview)
    {
        // Each page prints all its sheets in one pass.
        if (nSheet >= 1 && nSheet <= GetPageCount())
        {
            nPage = nSheet;
            nInPage = 1;
        }
    }
    else
    {
        // nFirst is the job's number for the first sheet of page i. With pages of 1, 3 and 2
        // sheets, sheet 4 meets nFirst 2 on the second page and becomes its sheet 3. A page
        // without sheets is passed over, as nFirst does not move.
        long long nFirst = 1;
        for (int i = 0; i < GetPageCount() && nSheet >= nFirst; ++i)
        {
            const int nSheets = GetPrintSheetCount(i);
            if (nSheet < nFirst + nSheets)
            {
                nPage = i + 1;
                nInPage = static_cast<int>(nSheet - nFirst + 1);
                break;
            }
            nFirst += nSheets;
        }
    }
    if (pSheetInPage != nullptr)
        *pSheetInPage = nInPage;
    return nPage;
}

// ---- the current page's view settings and texts

PageModeData* COlvoDoc::GetPageForm() const
{
    return GetPageFormAt(GetCurrentPageIndex());
}

PageModeData* COlvoDoc::GetPageFormAt(int nIndex) const
{
    COlvoPage* pPage = GetPage(nIndex);
    return pPage != nullptr ? pPage->GetForm() : nullptr;
}

int COlvoDoc::GetDisplayBasis() const
{
    return OfPage(GetCurrentPage(), &COlvoPage::GetDisplayBasis, 0);
}

// Answers the previous value so that a caller can put it back; 0 also stands for no page.
int COlvoDoc::SetDisplayBasis(int nBasis)
{
    COlvoPage* pPage = GetCurrentPage();
    if (pPage == nullptr)
        return 0;
    const int nOld = pPage->GetDisplayBasis();
    pPage->SetDisplayBasis(nBasis);
    return nOld;
}

int COlvoDoc::GetPercentage() const
{
    return OfPage(GetCurrentPage(), &COlvoPage::GetPercentage, 0);
}

int COlvoDoc::SetPercentage(int nPercentage)
{
    COlvoPage* pPage = GetCurrentPage();
    if (pPage == nullptr)
        return 0;
    const int nOld = pPage->GetPercentage();
    pPage->SetPercentage(nPercentage);
    return nOld;
}

CPoint COlvoDoc::GetScrollPos() const
{
    return OfPage(GetCurrentPage(), &COlvoPage::GetScrollPos, CPoint(0, 0));
}

void COlvoDoc::SetScrollPos(POINT pt)
{
    if (COlvoPage* pPage = GetCurrentPage())
        pPage->SetScrollPos(pt);
}

// The result says whether the grid is on. Without a page the output variables are not written, so
// callers set them beforehand.
int COlvoDoc::GetGrid(int* pnUnit, int* pnType, int* pnStep, COLORREF* pColor) const
{
    const COlvoPage* pPage = GetCurrentPage();
    return pPage != nullptr ? pPage->GetGrid(pnUnit, pnType, pnStep, pColor) : 0;
}

void COlvoDoc::SetGrid(int nOn, int nUnit, int nType, int nStep, COLORREF color)
{
    if (COlvoPage* pPage = GetCurrentPage())
        pPage->SetGrid(nOn, nUnit, nType, nStep, color);
}

// The unit counts only while the grid is on; 0 means no snapping.
int COlvoDoc::GetGridSnap() const
{
    int nUnit = 0;
    return GetGrid(&nUnit, nullptr, nullptr, nullptr) != 0 ? nUnit : 0;
}

bool COlvoDoc::IsGridShown() const
{
    return GetGrid(nullptr, nullptr, nullptr, nullptr) != 0;
}

void COlvoDoc::ShowGrid(bool bShow)
{
    COlvoPage* pPage = GetCurrentPage();
    if (pPage == nullptr || pPage->GetForm() == nullptr)
        return;
    int nUnit = 0;
    int nType = 0;
    int nStep = 0;
    COLORREF color = 0;
    // The settings are read and written back whole, because SetGrid takes them together and only
    // the on state is to change.
    pPage->GetGrid(&nUnit, &nType, &nStep, &color);
    // The step of the other unit stays in its word: SetGrid writes only the
    // unit's own.
    pPage->SetGrid(bShow ? 1 : 0, nUnit, nType, nStep, color);
}

int COlvoDoc::GetHorzPartition() const
{
    return OfPage(GetCurrentPage(), &COlvoPage::GetHorzPartition, 0);
}

int COlvoDoc::GetHorzPartitionWidth() const
{
    return OfPage(GetCurrentPage(), &COlvoPage::GetHorzPartitionWidth, 0);
}

void COlvoDoc::SetHorzPartition(int nCount, int nWidth)
{
    if (COlvoPage* pPage = GetCurrentPage())
        pPage->SetHorzPartition(nCount, nWidth);
}

int COlvoDoc::GetVertPartition() const
{
    return OfPage(GetCurrentPage(), &COlvoPage::GetVertPartition, 0);
}

int COlvoDoc::GetVertPartitionWidth() const
{
    return OfPage(GetCurrentPage(), &COlvoPage::GetVertPartitionWidth, 0);
}

void COlvoDoc::SetVertPartition(int nCount, int nWidth)
{
    if (COlvoPage* pPage = GetCurrentPage())
        pPage->SetVertPartition(nCount, nWidth);
}

bool COlvoDoc::IsPartitioned() const
{
    return OfPage(GetCurrentPage(), &COlvoPage::IsPartitioned, false);
}

void COlvoDoc::SetPartitioned(bool bPartitioned)
{
    if (COlvoPage* pPage = GetCurrentPage())
        pPage->SetPartitioned(bPartitioned);
}

// With no page the caller gets empty text, not null.
const char* COlvoDoc::GetPageStepName() const
{
    return OfPage(GetCurrentPage(), &COlvoPage::GetStepName, static_cast<const char*>(""));
}

const char* COlvoDoc::GetPageAuthor() const
{
    return OfPage(GetCurrentPage(), &COlvoPage::GetAuthor, static_cast<const char*>(""));
}

// A null text is ignored and keeps the old theme; an empty one is passed on.
void COlvoDoc::SetPageTheme(const char* pszTheme)
{
    if (COlvoPage* pPage = GetCurrentPage(); pPage != nullptr && pszTheme != nullptr)
        pPage->SetTheme(pszTheme);
}

void COlvoDoc::SetPageStepName(const char* pszStepName)
{
    if (COlvoPage* pPage = GetCurrentPage(); pPage != nullptr && pszStepName != nullptr)
        pPage->SetStepName(pszStepName);
}

HeadingFormat* COlvoDoc::GetPageExtra() const
{
    COlvoPage* pPage = GetCurrentPage();
    return pPage != nullptr ? pPage->GetRecord().Headings : nullptr;
}

// ---- printing pages through their views

void COlvoDoc::BeginPrintPage(int nIndex, CPrintInfo* pInfo)
{
    // There is a single saved state, so a second begin before EndPrintPage would overwrite the
    // first. It is taken before anything below changes it.
    m_printPage.bSaved = true;
    m_printPage.nCurrent = GetCurrentPageIndex();
    m_printPage.pActiveView = m_pActiveView;
    m_printPage.nCurPage = pInfo != nullptr ? pInfo->m_nCurPage : 0;
    // Page and active view are set directly, without SelectPage or ShowViewForMode, so printing
    // leaves the view on screen and the undo steps alone.
    m_pages.SetCurrent(nIndex);
    if (m_pDocumentView == nullptr)
        CreateDocumentView();
    if (m_pDocumentView != nullptr)
        m_pActiveView = m_pDocumentView;
}

void COlvoDoc::EndPrintPage(CPrintInfo* pInfo)
{
    // An end without a begin does nothing, so stale values are not put back.
    if (!m_printPage.bSaved)
        return;
    m_printPage.bSaved = false;
    m_pages.SetCurrent(m_printPage.nCurrent);
    m_pActiveView = m_printPage.pActiveView;
    if (pInfo != nullptr)
        pInfo->m_nCurPage = m_printPage.nCurPage;
}

namespace
{

// Ends a BeginPrintPage however the printing in between ends.
class CPrintPageScope
{
public:
    CPrintPageScope(COlvoDoc& doc, int nIndex, CPrintInfo* pInfo) : m_doc(doc), m_pInfo(pInfo)
    {
        m_doc.BeginPrintPage(nIndex, m_pInfo);
    }
    ~CPrintPageScope() { m_doc.EndPrintPage(m_pInfo); }
    CPrintPageScope(const CPrintPageScope&) = delete;
    CPrintPageScope& operator=(const CPrintPageScope&) = delete;

private:
    COlvoDoc& m_doc;
    CPrintInfo* m_pInfo;
};

// Lends a document-view record the header and footer of the page's record A
// for as long as it lives, so every printed page carries the same ones.
class CBorrowedHeaderFooter
{
public:
    // The record's own header and footer are copied in the initializer list, before the body
    // replaces them. Both records must outlive this object's use of them.
    CBorrowedHeaderFooter(PageInfoData& info, const PageInfoData& from)
        : m_info(info), m_header(info.Header), m_footer(info.Footer)
    {
        m_info.Header = from.Header;
        m_info.Footer = from.Footer;
    }
    ~CBorrowedHeaderFooter()
    {
        m_info.Header = m_header;
        m_info.Footer = m_footer;
    }
    CBorrowedHeaderFooter(const CBorrowedHeaderFooter&) = delete;
    CBorrowedHeaderFooter& operator=(const CBorrowedHeaderFooter&) = delete;

private:
    PageInfoData& m_info;
    HeaderFooterData m_header;
    HeaderFooterData m_footer;
};

// Puts the job's page number back after the diagram view printed page
// nPage in its place, carried on by as much as the view moved it.
class CDiagramPageNumber
{
public:
    // The diagram view finds its page by the job's number, so the page number stands there
    // meanwhile.
    CDiagramPageNumber(CPrintInfo& info, int nPage) : m_info(info), m_nSheet(info.m_nCurPage), m_nPage(nPage)
    {
        m_info.m_nCurPage = static_cast<UINT>(nPage);
    }
    // For sheet 7 on page 3, a view that leaves 3 gives 7 again, and one that moves on to 4 gives
    // 7 + (4 - 3) = 8. The unsigned arithmetic wraps, so a step back also comes out right.
    ~CDiagramPageNumber() { m_info.m_nCurPage = m_nSheet + (m_info.m_nCurPage - static_cast<UINT>(m_nPage)); }
    CDiagramPageNumber(const CDiagramPageNumber&) = delete;
    CDiagramPageNumber& operator=(const CDiagramPageNumber&) = delete;

private:
    CPrintInfo& m_info;
    UINT m_nSheet;
    int m_nPage;
};

} // namespace

// Follows the same path as PrintPages up to the view's call, so both settle on the same page and
// sheet for a given job number.
void COlvoDoc::PreparePrintPage(CDC* pDC, CPrintInfo* pInfo)
{
    if (pInfo == nullptr)
        return;
    int nSheetInPage = 0;
    const int nPage = MapPrintPage(SheetOf(*pInfo), pInfo->m_bPreview, &nSheetInPage);
    if (nPage == 0)
        return;
    const int nMode = GetPageViewMode(nPage - 1);
    if (IsDiagramMode(nMode))
    {
        if (IDocumentPrintView* pDiagram = PrintViewOf(DiagramViewOf(*this)))
        {
            CDiagramPageNumber number(*pInfo, nPage);
            pDiagram->PreparePrintSheet(pDC, pInfo);
        }
        return;
    }
    if (!IsDocumentMode(nMode))
        return;
    // Has to come before m_pDocumentView is read, since beginning the page may create that view.
    CPrintPageScope scope(*this, nPage - 1, pInfo);
    if (IDocumentPrintView* pDocument = PrintViewOf(m_pDocumentView))
    {
        // The document view counts sheets within the page. The scope puts the job's own number
        // back on leaving.
        pInfo->m_nCurPage = static_cast<UINT>(nSheetInPage);
        pDocument->PreparePrintSheet(pDC, pInfo);
    }
}

// In preview one call draws one sheet. Otherwise one call prints all sheets of a document page,
// which is why MapPrintPage then counts pages and not sheets.
void COlvoDoc::PrintPages(CDC* pDC, CPrintInfo* pInfo)
{
    if (pInfo == nullptr)
        return;
    int nSheetInPage = 0;
    const int nPage = MapPrintPage(SheetOf(*pInfo), pInfo->m_bPreview, &nSheetInPage);
    if (nPage == 0)
        return;
    const int nIndex = nPage - 1;
    const int nMode = GetPageViewMode(nIndex);
    if (IsDiagramMode(nMode))
    {
        if (IDocumentPrintView* pDiagram = PrintViewOf(DiagramViewOf(*this)))
        {
            CDiagramPageNumber number(*pInfo, nPage);
            pDiagram->PrintSheet(pDC, pInfo);
        }
        return;
    }
    if (!IsDocumentMode(nMode))
        return;
    CPrintPageScope scope(*this, nIndex, pInfo);
    IDocumentPrintView* pDocument = PrintViewOf(m_pDocumentView);
    if (pDocument == nullptr)
        return;
    COlvoPage* pPage = GetPage(nIndex);
    // Declared after the scope and so undone before it: the header and footer go back while this
    // page is still current.
    CBorrowedHeaderFooter borrowed(pPage->GetForm()->Form.PageInfo, pPage->GetFormBlock().Form.PageInfo);
    if (pInfo->m_bPreview)
    {
        pInfo->m_nCurPage = static_cast<UINT>(nSheetInPage);
        pDocument->PrintSheet(pDC, pInfo);
        return;
    }
    // Counting sets and restores the current page itself, and inside the scope that is this same
    // page.
    const int nSheets = GetPrintSheetCount(nIndex);
    for (int nSheet = 1; nSheet <= nSheets; ++nSheet)
    {
        // A new device page is asked for only between sheets; the first sheet goes on the one
        // already begun. If none can be had, the remaining sheets are left out.
        if (nSheet > 1 && !pDocument->NextDevicePage(pDC))
            break;
        pInfo->m_nCurPage = static_cast<UINT>(nSheet);
        pDocument->PrintSheet(pDC, pInfo);
    }
}
