// COlvoPage: one page of a document. Its 3004-byte record (name, theme, view
// mode, control bars, heading formats and three view-mode records) is
// stored whole; beside it the page keeps the chain of its elements in
// drawing order, the pictures of its three backgrounds, its order arrays,
// name list and text list.
#pragma once

#include "foundation/records/NameList.h"
#include "framework/core/Geometry.h"
#include "framework/core/ModuleApi.h"
#include "framework/core/Types.h"
#include "model/settings/PageRecord.h"

#include <array>
#include <string>
#include <vector>

class CArchive;
class CControlBar;
class COlvoDoc;
class COlvoObject;

// The tests a hit test makes (see COlvoPage::HitTest).
struct HitTestOptions
{
    bool bIgnoreSelect = false;     // a selected element is tested like any other
    int nProtectMode = 0;           // 0 tests the protected flag, 1 the content-protected flag
    bool bAnyPart = false;          // the shape alone suffices, not the text or unfilled outline
    bool bIncludeProtected = false; // protected elements are hit too
    bool bSingle = false;           // members of a combination count one by one
};

class TIVANE_MODULE_API COlvoPage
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
    // Shows or hides the page's bars among the frame's, then lays out the
    // frame of the last one it found.
    void ShowPageBars(const std::vector<CControlBar*>& bars, bool bShow) const;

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

    COlvoObject* GetFocusObject() const { return m_pFocus; }
    void SetFocusObject(COlvoObject* pObject) { m_pFocus = pObject; }
    LONG GetMaxNodeNumber() const { return m_nMaxNodeNumber; }
    void SetMaxNodeNumber(LONG nNumber) { m_nMaxNodeNumber = nNumber; }
    bool HasThemeFrame() const { return m_bHasThemeFrame; }
    // The delete and move commands clear it when the theme frame goes.
    void SetHasThemeFrame(bool bHas) { m_bHasThemeFrame = bHas; }
    BYTE* GetViewState() { return m_viewState; }

    // The current view-mode record's Form, its partition words (count less
    // one and line width, horizontal then vertical) and the partitioned
    // flag, in one buffer shared by every page: the next call overwrites it.
    static constexpr size_t SnapshotFormSize = 504;
    const BYTE* SnapshotForm() const;

    // --- stored form (OlvoPageStore.cpp) ---
    // Writes or reads the page in the document stream. nVersion is the
    // document settings' Version (2 the current format; 1 and 0 keep
    // lengths in millimetres and no presentation order); bPack zero-run
    // packs the record and blocks. A damaged page, a wrong record size or a
    // stop throws (the framework's user or archive exception); the page
    // then keeps the elements it had.
    void Serialize(CArchive& ar, int nVersion, BOOL bPack);
    // The element list alone: the count of elements not deleted, then each.
    void WriteObjectList(CArchive& ar, BOOL bPack);
    // Reads an element list; on success it replaces the page's chain, sets
    // the theme-frame flag and links the elements (LinkObjects). False, the
    // old chain kept, when a read fails or the load is stopped.
    bool ReadObjectList(CArchive& ar, BOOL bPack);
    // Installs the chain that starts at pFirst (the old one is not freed):
    // recounts it, finds the last element, sets the theme-frame flag, raises
    // the highest node number over junction points and gives each element
    // the page kind. Embedded items are attached by the document, by number.
    void SetObjectList(COlvoObject* pFirst);
    // Turns the stored element numbers of the chain into links, builds the
    // combine chains and binds the 3x3 grids' cells.
    void LinkObjects();
    // The view-mode records between the current form and the older one
    // (lengths in millimetres, background kind at offset 452).
    static void ConvertFormUp(PageModeData& form);
    static void ConvertFormDown(PageModeData& form);

    // --- elements (OlvoPageElements.cpp) ---
    // Gives the element the next document-wide number, links it last and
    // answers the element count. A junction point is numbered one above the
    // page's visible junction points; a theme frame marks the page.
    int AppendObject(COlvoObject* pObject);
    // Appends the chain from pFirst on, each element taking a new number.
    void AppendChain(COlvoObject* pFirst);
    // Unlinks the element from the chain and its siblings (it is not
    // deleted).
    void RemoveObject(COlvoObject* pObject);
    COlvoObject* FindObjectById(DWORD dwId) const;
    // A new card appended and attached as pParent's last child.
    COlvoObject* AddChildCard(COlvoObject* pParent);
    // Relinks the chain in the order of objects (elements of this page)
    // and installs it.
    void ReorderObjects(const std::vector<COlvoObject*>& objects);
    // The level count from the chain; unless bKeep, resets the outline page
    // numbers and the levels of top elements. Answers the level count.
    int UpdateOverviewFlags(bool bKeep);
    bool HasPageView() const;
    // Elements not deleted and visible.
    int GetVisibleObjectCount() const;
    bool DeselectAll();
    // The element under pt (page pixels at the page's zoom): see
    // HitTestOptions. With bAlt and a start element, the search starts below
    // pStart (repeated clicks cycle down through stacked elements); without
    // Alt, a start element asks for an exact pass (tolerance 0) before the
    // one with the handle size.
    COlvoObject* HitTest(POINT pt, const HitTestOptions& options, COlvoObject* pStart, bool bAlt);
    // The topmost visible factor line whose stroke passes near pt.
    COlvoObject* HitTestLine(POINT pt);
    // The first visible theme frame / note; with bDocumentView those
    // hidden in the document view are skipped.
    COlvoObject* FindFirstViewMapObject(bool bDocumentView) const;
    COlvoObject* FindFirstOverviewObject(bool bDocumentView) const;
    bool IsSingleGroupSelected() const;
    // Makes the selection an island under a new card; null when the
    // selected elements do not share one parent.
    COlvoObject* GroupSelection();
    // The area to redraw when pObject changes (empty when nothing related
    // contributes); bWithChildren adds the children's extents.
    CRect GetObjectExtent(COlvoObject* pObject, bool bWithChildren);
    CRect GetSelectionExtent(bool bWithChildren);

private:
    void FreeElements();
    DWORD NextObjectId();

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
    // Numbers new elements of a page that has no document's counter.
    DWORD m_dwOwnMaxObjectId = 0;
};
