// The affinity wizard's page model: for each page of the document a work
// state holding a private copy of the page's elements (the working list),
// the categories the cards are sorted into, the islands they are grouped
// into at the level shown, and the headings made on the page.
//
// The working list links only to itself: its tree links, link ends and
// borrowed texts never lead into the document's own chain, which stays
// untouched until Finish hands the working list over.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class COlvoObject;
class COlvoPage;
class CStyleTable;
class CCategory;

// A card as a category or an island shows it. A category owns its entries;
// an island owns copies of them.
struct CCardEntry
{
    COlvoObject* pElement = nullptr;
    CCategory* pCategory = nullptr;
    int nIsland = -1; // the island that holds the card, -1 for none
    CRect rect;       // where a pane last drew the card
};

class CCategory
{
public:
    CCategory(const char* pszName, const char* pszKey, bool bTrash);

    // Names are kept to what a card's Category field and the page's name
    // list hold (63 bytes, whole characters), so the cards find their
    // category again next time.
    void Rename(const char* pszName);

    CString strName;
    CString strKey;
    bool bTrash = false;
    std::vector<std::unique_ptr<CCardEntry>> cards;
    int nTopRow = 0;

    int GetCardCount() const { return static_cast<int>(cards.size()); }
    // The entry's index, -1 when the element has none here.
    int Find(const COlvoObject* pElement) const;
    // Takes the entry out (entries behind it move up); in the trash the
    // card's deleted and hidden bits are cleared first.
    void RemoveAt(int nIndex);
    // A new entry at the end: the card deselected, its Category the key and
    // its hidden bit whether this is the trash.
    CCardEntry& Append(COlvoObject* pElement, int nIsland = -1);
};

struct CIsland
{
    CString strHeading;
    CRect rcHeading;
    int nColumns = 0;
    int nRows = 0;
    int nOutlineCount = 0;
    POINT outline[7] = {};
    int nTopRow = 0;
    std::vector<std::unique_ptr<CCardEntry>> cards;

    bool HasCards() const { return !cards.empty(); }
};

// Where the elements stood when their page's work state was built: Finish
// puts top-level cards back there. An element of the document returns to
// its own place (by number); a card the wizard made takes the place of an
// element of the same text, each place given once.
class CCardRects
{
public:
    void Record(const COlvoObject& element);
    // The place for a top-level card, or false.
    bool Take(const COlvoObject& element, CRect& rc);
    void Clear();

private:
    std::map<DWORD, CRect> m_byId;
    std::multimap<std::string, CRect> m_byText;
};

// The cards of a category shown while collecting (blank cards) and the
// island headings the user deleted are left out of most steps.
bool IsBlankCard(const COlvoObject& element);
bool IsKeptCard(const COlvoObject& element);

class CAffinityPage
{
public:
    static constexpr int kMinIslands = 8;
    static constexpr int kNameSize = 256;
    static constexpr int kStepNameSize = 32;

    CAffinityPage(int nPageIndex, const COlvoPage& page, CStyleTable* pStyles, int nCardChars, int nCardLines,
                  CCardRects* pRects);
    ~CAffinityPage();
    CAffinityPage(const CAffinityPage&) = delete;
    CAffinityPage& operator=(const CAffinityPage&) = delete;

    int nPageIndex = 0;
    char szPageName[kNameSize] = {};
    char szStepName[kStepNameSize] = {};
    char szTheme[kNameSize] = {};
    CStyleTable* pStyles = nullptr;
    COlvoObject* pFirst = nullptr;
    COlvoObject* pLast = nullptr;
    BYTE bTextEditMode = 1;
    int nStage = 0;
    int nShownLevel = 0;
    std::vector<std::unique_ptr<CCategory>> categories;
    int nCurrentCategory = 0;
    std::vector<CIsland> islands;
    int nCurrentIsland = 0;
    int nCardChars = 0;
    int nCardLines = 0;
    std::vector<CString> headings;
    BYTE bIslandsChanged = 0;

    int GetCategoryCount() const { return static_cast<int>(categories.size()); }
    CCategory& GetTrash() { return *categories.back(); }
    int GetIslandCount() const { return static_cast<int>(islands.size()); }
    bool AnyIslandHasCards() const;

    // Rebuilds the categories' entries from the working list for a stage
    // and level; the islands are emptied.
    void Classify(int nStage, int nLevel);
    // A named category just before the trash; its index.
    int AddCategory(const char* pszName);
    int AddIsland(const char* pszHeading, const RECT& rcHeading, bool bRecordHeading);
    void AddHeading(const char* pszText);
    void ClearIslands();
    // At least eight islands, islands 1 to 8 named anew with empty heading
    // rectangles.
    void EnsureIslands();
    // A new card in the category, numbered after *pHighestId (raised); the
    // index of its entry.
    int NewCard(int nCategory, DWORD* pHighestId);
    bool EnsureCardSlots(int nCategory, int nCount, DWORD* pHighestId);
    // Makes the chain from pFirst the working list, recording where its
    // elements stand.
    void SetElementList(COlvoObject* pFirstElement);
    void AppendElement(COlvoObject* pElement);
    // Takes the element out of every category, unlinks it from the working
    // list and destroys it.
    void RemoveElement(COlvoObject* pElement);
    // The cards in no island move to the front of the current category.
    void PackCategory();
    // Frees the working list (Cancel, or a page never handed over).
    void FreeElements();
    // Hands the working list over (Finish): the state no longer frees it.
    COlvoObject* ReleaseElements();

    // The category that holds the element, or null.
    CCategory* FindCategoryOf(const COlvoObject* pElement, int* pIndex = nullptr);

private:
    CCardRects* m_pRects = nullptr;
};

// The element's stored rectangle (zoom 100): what the model keeps of where
// a card or heading stood and puts back unchanged, whatever the kind's own
// sizing would make of it.
CRect ElementRect(const COlvoObject& element);
void SetElementRect(COlvoObject& element, const RECT& rc);

// The numbered island heading text ("見出し%d").
CString NumberedIslandHeading(int nNumber);
