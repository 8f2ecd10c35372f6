/*
 * Owns the document's pages and hands out raw pointers for lookup, or the owning pointer when a
 * page leaves the list. Pages built here come from one factory, which numbers them from a shared
 * counter and gives each the address of the list's stop flag. Init must run before pages are
 * added, since the factory passes on the pointers it stores.
 */
#include "document/OlvoPageList.h"

#include <algorithm>
#include <utility>

void COlvoPageList::Init(COlvoDoc* pDoc, DWORD* pMaxObjectId, int nCount)
{
    m_pDoc = pDoc;
    m_pMaxObjectId = pMaxObjectId;
    m_pages.clear();
    m_nNextId = 1;
    for (int i = 0; i < nCount; ++i)
        AddPage();
    m_nCurrent = 0;
    m_bStop = 0;
}

std::unique_ptr<COlvoPage> COlvoPageList::NewPage()
{
    // The page keeps reading this flag while it loads, so the list must outlive it.
    auto pPage = std::make_unique<COlvoPage>(m_pDoc, m_pMaxObjectId, &m_bStop);
    pPage->SetPageId(m_nNextId++);
    return pPage;
}

COlvoPage* COlvoPageList::GetPage(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    return m_pages[static_cast<size_t>(nIndex)].get();
}

COlvoPage* COlvoPageList::AddPage()
{
    m_pages.push_back(NewPage());
    return m_pages.back().get();
}

COlvoPage* COlvoPageList::InsertPage(int nIndex)
{
    std::unique_ptr<COlvoPage> pPage = NewPage();
    if (const COlvoPage* pCurrent = GetPage(m_nCurrent))
        pPage->CopyFormsFrom(*pCurrent);
    // With three pages, 7 becomes 3 and appends, while -1 becomes 0.
    const int nAt = std::clamp(nIndex, 0, GetCount());
    COlvoPage* p = pPage.get();
    m_pages.insert(m_pages.begin() + nAt, std::move(pPage));
    return p;
}

std::unique_ptr<COlvoPage> COlvoPageList::SetPage(int nIndex, std::unique_ptr<COlvoPage> pPage)
{
    if (nIndex < 0 || nIndex >= GetCount() || !pPage)
        return nullptr;
    // The incoming page keeps its own id, so ids may repeat afterwards.
    return std::exchange(m_pages[static_cast<size_t>(nIndex)], std::move(pPage));
}

std::unique_ptr<COlvoPage> COlvoPageList::RemovePage(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    // Moved out first, because erase would destroy the page.
    std::unique_ptr<COlvoPage> pPage = std::move(m_pages[static_cast<size_t>(nIndex)]);
    m_pages.erase(m_pages.begin() + nIndex);
    return pPage;
}

void COlvoPageList::RemoveAll()
{
    m_pages.clear();
}

void COlvoPageList::SetCurrent(int nIndex)
{
    if (nIndex >= 0 && nIndex < GetCount())
        m_nCurrent = nIndex;
}

int COlvoPageList::FindPageIndexById(LONG nId) const
{
    // With ids 5, 7, 5, asking for 5 gives 2 when page 2 is current, but -1 when page 1 is.
    if (const COlvoPage* pCurrent = GetPage(m_nCurrent); pCurrent != nullptr && pCurrent->GetPageId() == nId)
        return m_nCurrent;
    int nFound = -1;
    for (int i = 0; i < GetCount(); ++i)
    {
        if (m_pages[static_cast<size_t>(i)]->GetPageId() != nId)
            continue;
        if (nFound >= 0)
            return -1;
        nFound = i;
    }
    return nFound;
}
