// COlvoPage: one page of a document. Its 3004-byte record (name, theme, view
// mode, control bars, heading formats and three view-mode records) is
// stored whole; beside it the page keeps the chain of its elements in
// drawing order, the pictures of its three backgrounds, its order arrays,
// name list and text list.
#pragma once

#include "document/PageRecord.h"
#include "foundation/records/NameList.h"
#include "framework/core/Types.h"

#include <array>
#include <string>
#include <vector>

class COlvoDoc;
class COlvoObject;

class COlvoPage
{
public:
    // A page of doc (may be null) whose new elements take their numbers
    // from *pMaxObjectId, and whose loads end when *pStop is set.
    COlvoPage(COlvoDoc* pDoc, DWORD* pMaxObjectId, const BYTE* pStop);
    // Frees its background pictures and every element of its chain.
    ~COlvoPage();
    COlvoPage(const COlvoPage&) = delete;
    COlvoPage& operator=(const COlvoPage&) = delete;

    PageRecord& GetRecord() { return m_record; }
    const PageRecord& GetRecord() const { return m_record; }
    LONG GetPageId() const { return m_record.PageId; }
    void SetPageId(LONG nId) { m_record.PageId = nId; }

    // The text fields. A text longer than its field is cut at a whole
    // character, whatever a file or a user supplies.
    const char* GetName() const { return m_record.Name; }
    void SetName(const char* pszName);
    const char* GetTheme() const { return m_record.Theme; }
    void SetTheme(const char* pszTheme);
    const char* GetStepName() const { return m_record.StepName; }
    void SetStepName(const char* pszStepName);
    const char* GetAuthor() const { return m_record.Author; }

    int GetViewMode() const { return m_record.ViewMode; }
    void SetViewMode(int nMode) { m_record.ViewMode = static_cast<SHORT>(nMode); }
    int GetPageKind() const { return m_record.PageKind; }
    void SetPageKind(int nKind) { m_record.PageKind = static_cast<SHORT>(nKind); }
    int GetLevelCount() const { return m_record.LevelCount; }
    void SetLevelCount(int nCount) { m_record.LevelCount = nCount; }
    int GetCurrentLayer() const { return m_record.CurrentLayer; }
    void SetCurrentLayer(int nLayer) { m_record.CurrentLayer = nLayer; }

    // The view-mode record of the page's view mode: A for modes 0 and 3, B
    // for 1, C for 2; null for any other mode. The accessors below act on it
    // and do nothing (or answer 0) without one.
    PageModeData* GetForm();
    const PageModeData* GetForm() const;
    // View-mode record A.
    PageModeData& GetFormBlock() { return m_record.ModeA; }
    int GetDisplayBasis() const;
    void SetDisplayBasis(int nBasis);
    int GetPercentage() const;
    void SetPercentage(int nPercentage);
    CPoint GetScrollPos() const;
    void SetScrollPos(const POINT& pt);
    // The grid: answers the on word and gives the unit, the type, the step
    // the unit selects (the fixed step's index, or the millimetre step less
    // one) and the colour. SetGrid puts the step into the word of the unit.
    int GetGrid(int* pnUnit, int* pnType, int* pnStep, COLORREF* pColor) const;
    void SetGrid(int nOn, int nUnit, int nType, int nStep, COLORREF color);
    int GetHorzPartition() const;
    int GetHorzPartitionWidth() const;
    void SetHorzPartition(int nCount, int nWidth);
    int GetVertPartition() const;
    int GetVertPartitionWidth() const;
    void SetVertPartition(int nCount, int nWidth);
    bool IsPartitioned() const;
    void SetPartitioned(bool bPartitioned);

    // The picture of view-mode record i (0 A, 1 B, 2 C), held beside the
    // record: the record's BackgroundSize follows it. Other indexes are
    // ignored by the setter.
    const std::vector<BYTE>& GetBackgroundImage(int i) const { return m_backgrounds[static_cast<size_t>(i)]; }
    void SetBackgroundImage(int i, std::vector<BYTE> bytes);

    // Control bars shown with the page: AddBarId stores the id in the first
    // free slot and answers the slot, or -1 when all 16 are used;
    // RemoveBarId clears the slot holding it.
    int AddBarId(DWORD dwId);
    void RemoveBarId(DWORD dwId);

    // Takes the heading formats and the three view-mode records of another
    // page, each background picture copied.
    void CopyFormsFrom(const COlvoPage& other);

    COlvoDoc* GetDocument() const { return m_pDoc; }
    COlvoObject* GetFirstObject() const { return m_pFirst; }
    COlvoObject* GetLastObject() const { return m_pLast; }
    int GetObjectCount() const { return m_nObjectCount; }
    CNameList& GetNameList() { return m_names; }
    std::vector<WORD>& GetDocumentOrder() { return m_documentOrder; }
    std::vector<WORD>& GetPresentationOrder() { return m_presentationOrder; }
    // The page's texts, each at most 255 bytes.
    std::vector<std::string>& GetTextList() { return m_texts; }

private:
    void FreeElements();

    PageRecord m_record;
    COlvoDoc* m_pDoc;
    DWORD* m_pMaxObjectId;
    const BYTE* m_pStop;
    std::array<std::vector<BYTE>, 3> m_backgrounds;
    COlvoObject* m_pFirst = nullptr;
    COlvoObject* m_pLast = nullptr;
    COlvoObject* m_pFocus = nullptr;
    int m_nObjectCount = 0;
    LONG m_nMaxNodeNumber = 0;
    CNameList m_names;
    std::vector<WORD> m_documentOrder;
    std::vector<WORD> m_presentationOrder;
    std::vector<std::string> m_texts;
    bool m_bHasThemeFrame = false;
    BYTE m_viewState[2] = {0, 0};
};
