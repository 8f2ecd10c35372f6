// COlvoPageList: the document's pages in order, the current page, the
// counter of page ids and the stop flag that ends a running load.
#pragma once

#include "document/OlvoPage.h"
#include "framework/core/ModuleApi.h"
#include "framework/core/Types.h"

#include <memory>
#include <vector>

class CArchive;
class COlvoDoc;

class TIVANE_MODULE_API COlvoPageList
{
public:
    COlvoPageList() = default;
    COlvoPageList(const COlvoPageList&) = delete;
    COlvoPageList& operator=(const COlvoPageList&) = delete;

    // Binds the list to the document and its element-number counter and
    // makes n pages with ids 1..n; the current page is the first.
    void Init(COlvoDoc* pDoc, DWORD* pMaxObjectId, int nCount);

    int GetCount() const { return static_cast<int>(m_pages.size()); }
    // Page nIndex, or null outside the list.
    COlvoPage* GetPage(int nIndex) const;
    // Appends a new page with the next id.
    COlvoPage* AddPage();
    // A new page with the next id at nIndex (clamped to the list); next to
    // other pages it takes the current page's heading formats and view-mode
    // records, each background picture copied.
    COlvoPage* InsertPage(int nIndex);
    // Puts pPage in place of page nIndex and hands back the page it
    // replaced (null, and pPage dropped, outside the list).
    std::unique_ptr<COlvoPage> SetPage(int nIndex, std::unique_ptr<COlvoPage> pPage);
    // Takes page nIndex out of the list; the caller owns it. Null outside
    // the list.
    std::unique_ptr<COlvoPage> RemovePage(int nIndex);
    void RemoveAll();

    int GetCurrent() const { return m_nCurrent; }
    // Takes nIndex only when it is a page of the list.
    void SetCurrent(int nIndex);
    // The current page when it has the id; else the one page with it; -1
    // when no page or more than one has it.
    int FindPageIndexById(LONG nId) const;

    // Writes or reads the whole list: the page count, each page, the
    // current index. Loading replaces every page (ids from 1 again); a
    // damaged page or a stop throws, leaving the pages read so far.
    void Serialize(CArchive& ar, int nVersion, BOOL bPack);

    void Stop() { m_bStop = 1; }
    bool IsStopped() const { return m_bStop != 0; }

private:
    std::unique_ptr<COlvoPage> NewPage();

    std::vector<std::unique_ptr<COlvoPage>> m_pages;
    LONG m_nNextId = 1;
    COlvoDoc* m_pDoc = nullptr;
    DWORD* m_pMaxObjectId = nullptr;
    int m_nCurrent = 0;
    BYTE m_bStop = 0;
};
