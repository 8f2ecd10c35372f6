/*
 * Keeps the work state of a page: its own copy of the page's elements, and the sorting of the
 * cards among them into categories and islands. CAffinityPage owns the element list, while the
 * entries in categories and islands just point into it and so have to go before their elements.
 * The unsorted category stands first and the trash last, with the named ones between. Classify
 * fills the categories anew from the list; a new card joins both the list and a category.
 * CCardRects remembers where elements stood, so that a card's place can be looked up later.
 */
#include "wizards/affinity/AffinityModel.h"

#include "document/OlvoPage.h"
#include "foundation/text/JapaneseText.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "wizards/affinity/AffinityStrings.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace
{

// Names are cut to what an element's category field has room for; a longer one could fail to equal
// what Classify reads back from the card.
CString CutToCategory(const char* pszName)
{
    char sz[ObjectData::CategorySize] = {};
    CopyStringTruncated(sz, pszName != nullptr ? pszName : "", ObjectData::CategorySize - 1);
    return CString(sz);
}

void PlaceInCategory(COlvoObject& element, const CCategory& category)
{
    element.SetSelect(false);
    element.SetCategory(category.strKey);
    element.SetStatusBits(ObjectData::StatusHidden, category.bTrash);
}

// The copy's pointers that still lead to the page's own elements are led to
// the copies of the same number, or to none. A table's cells are its own
// copies already (Clone), never elements of the list.
void RelinkToCopies(COlvoObject* pFirst)
{
    std::unordered_map<DWORD, COlvoObject*> byId;
    // The numbers are gathered first, since a pointer can lead to an element further down the
    // list. Elements numbered 0 are left out, and of two equal numbers the first stays. The second
    // pass reads the numbers of the page's own elements, so these must still exist.
    for (COlvoObject* p = pFirst; p != nullptr; p = p->GetNext())
        if (p->GetID() != 0)
            byId.emplace(p->GetID(), p);
    auto copyOf = [&byId](const COlvoObject* pSource) -> COlvoObject* {
        if (pSource == nullptr)
            return nullptr;
        const auto it = byId.find(pSource->GetID());
        return it != byId.end() ? it->second : nullptr;
    };
    for (COlvoObject* p = pFirst; p != nullptr; p = p->GetNext())
    {
        p->m_pLinkFrom = copyOf(p->m_pLinkFrom);
        p->m_pLinkTo = copyOf(p->m_pLinkTo);
        p->m_pBorrowed = copyOf(p->m_pBorrowed);
        p->m_pAttachedGrid = copyOf(p->m_pAttachedGrid);
    }
}

} // namespace

CRect ElementRect(const COlvoObject& element)
{
    return CRect(element.m_ObjectData.Rect);
}

void SetElementRect(COlvoObject& element, const RECT& rc)
{
    element.m_ObjectData.Rect = rc;
}

CString NumberedIslandHeading(int nNumber)
{
    // The table's text holds the one "%d" of the number.
    std::string text = AffinityString(IDS_AFFINITY_ISLAND_HEADING).GetString();
    // The number is put in as text, not through a format call, so nothing else in the string is
    // read as a format. A text without %d comes back unchanged.
    const size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(nNumber));
    return CString(text.c_str());
}

bool IsBlankCard(const COlvoObject& element)
{
    return element.IsWizardNew() && element.GetParent() == nullptr && element.GetChild() == nullptr &&
           const_cast<COlvoObject&>(element).GetText()[0] == '\0';
}

bool IsKeptCard(const COlvoObject& element)
{
    // A deleted element that still has children is not kept, even when it has text.
    if (element.IsDeleted() && element.GetChild() != nullptr)
        return false;
    return !IsBlankCard(element);
}

// ---- categories

CCategory::CCategory(const char* pszName, const char* pszKey, bool bIsTrash)
    : strName(CutToCategory(pszName)), strKey(CutToCategory(pszKey)), bTrash(bIsTrash)
{
}

void CCategory::Rename(const char* pszName)
{
    strName = CutToCategory(pszName);
    // The key and the cards change along with the name; a card left with the old one would fall to
    // the unsorted ones at the next Classify.
    strKey = strName;
    for (const auto& pEntry : cards)
        pEntry->pElement->SetCategory(strKey);
}

int CCategory::Find(const COlvoObject* pElement) const
{
    for (size_t i = 0; i < cards.size(); ++i)
        if (cards[i]->pElement == pElement)
            return static_cast<int>(i);
    return -1;
}

void CCategory::RemoveAt(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCardCount())
        return;
    // A card that leaves the trash loses both bits, while its entry still leads to it. Just the
    // entry is erased afterwards; the element stays in the page's list.
    if (bTrash)
        cards[nIndex]->pElement->SetStatusBits(ObjectData::StatusRemoved | ObjectData::StatusHidden, false);
    cards.erase(cards.begin() + nIndex);
}

CCardEntry& CCategory::Append(COlvoObject* pElement, int nIsland)
{
    auto pEntry = std::make_unique<CCardEntry>();
    pEntry->pElement = pElement;
    pEntry->pCategory = this;
    pEntry->nIsland = nIsland;
    PlaceInCategory(*pElement, *this);
    cards.push_back(std::move(pEntry));
    // The entry lives on the heap, so the reference stays good when the vector grows, until the
    // entry is removed.
    return *cards.back();
}

// ---- where the cards stood

void CCardRects::Record(const COlvoObject& element)
{
    const CRect rc = ElementRect(element);
    if (element.GetID() != 0)
        m_byId[element.GetID()] = rc;
    m_byText.emplace(const_cast<COlvoObject&>(element).GetText(), rc);
}

bool CCardRects::Take(const COlvoObject& element, CRect& rc)
{
    // A card that is not new is known by its number and can be asked for repeatedly. A new one is
    // known by its text and uses its record up, so a second new card with the same text does not
    // get the same record. Without a record rc is left as it was.
    if (!element.IsWizardNew())
    {
        const auto it = m_byId.find(element.GetID());
        if (it == m_byId.end())
            return false;
        rc = it->second;
        return true;
    }
    const auto it = m_byText.find(const_cast<COlvoObject&>(element).GetText());
    if (it == m_byText.end())
        return false;
    rc = it->second;
    m_byText.erase(it);
    return true;
}

void CCardRects::Clear()
{
    m_byId.clear();
    m_byText.clear();
}

// ---- the work state of a page

CAffinityPage::CAffinityPage(int nIndex, const COlvoPage& page, CStyleTable* pStyleTable, int nChars, int nLines,
                             CCardRects* pRects)
    : nPageIndex(nIndex), pStyles(pStyleTable), nCardChars(nChars), nCardLines(nLines), m_pRects(pRects)
{
    CopyStringTruncated(szPageName, page.GetName(), kNameSize - 1);
    CopyStringTruncated(szStepName, page.GetStepName(), kStepNameSize - 1);
    CopyStringTruncated(szTheme, page.GetTheme(), kNameSize - 1);
    if (page.GetFirstObject() != nullptr)
    {
        COlvoObject* pCopy = page.GetFirstObject()->CloneList(false, true);
        RelinkToCopies(pCopy);
        SetElementList(pCopy);
    }
    // Both fixed categories must stand before the names are added, because AddCategory inserts in
    // front of the last one.
    categories.push_back(std::make_unique<CCategory>(AffinityString(IDS_AFFINITY_UNSORTED), "", false));
    categories.push_back(std::make_unique<CCategory>(AffinityString(IDS_AFFINITY_TRASH), "", true));
    CNameList& names = const_cast<COlvoPage&>(page).GetNameList();
    for (int i = 0; i < names.GetCount(); ++i)
        AddCategory(names.GetAt(i));
}

CAffinityPage::~CAffinityPage()
{
    FreeElements();
}

bool CAffinityPage::AnyIslandHasCards() const
{
    return std::any_of(islands.begin(), islands.end(), [](const CIsland& i) { return i.HasCards(); });
}

// Stage 0 takes every card. Other stages take the kept cards of the level shown; blank ones get no
// entry but stay in the element list.
void CAffinityPage::Classify(int nNewStage, int nLevel)
{
    ClearIslands();
    nStage = nNewStage;
    nShownLevel = nLevel;
    bTextEditMode = nNewStage == 0 ? 1 : 0;
    for (auto& pCategory : categories)
        pCategory->cards.clear();
    const int nCategories = GetCategoryCount();
    for (COlvoObject* p = pFirst; p != nullptr; p = p->GetNext())
    {
        if (!p->IsCard())
            continue;
        const bool bToTrash = p->IsDeleted() || p->IsHidden();
        if (nNewStage != 0)
        {
            if (!IsKeptCard(*p))
                continue;
            // Cards bound for the trash take on the level shown, so they are not left out
            // whichever level is sorted.
            if (bToTrash)
                p->SetLevel(nLevel);
            else if (p->GetLevel() != nLevel)
                continue;
        }
        CCategory* pTarget = categories.front().get();
        if (bToTrash)
            pTarget = categories.back().get();
        else
        {
            // The two fixed categories are not compared: of five, just indexes 1 to 3 are. The
            // first match wins, and a card that matches none goes to the unsorted ones.
            for (int i = 1; i < nCategories - 1; ++i)
            {
                if (std::strcmp(categories[i]->strName, p->GetCategory()) == 0)
                {
                    pTarget = categories[i].get();
                    break;
                }
            }
        }
        // Append also writes to the card: one without a match takes the unsorted key in place of
        // its old category, and a deleted one gets the hidden bit too.
        pTarget->Append(p);
    }
}

int CAffinityPage::AddCategory(const char* pszName)
{
    const CString strName = CutToCategory(pszName);
    categories.insert(categories.end() - 1, std::make_unique<CCategory>(strName, strName, false));
    // The index just before the trash: the first category added to the two fixed ones makes three
    // and gets 1.
    return GetCategoryCount() - 2;
}

int CAffinityPage::AddIsland(const char* pszHeading, const RECT& rcHeading, bool bRecordHeading)
{
    CIsland island;
    island.strHeading = pszHeading;
    island.rcHeading = rcHeading;
    islands.push_back(std::move(island));
    if (bRecordHeading)
        AddHeading(pszHeading);
    return GetIslandCount() - 1;
}

void CAffinityPage::AddHeading(const char* pszText)
{
    if (std::none_of(headings.begin(), headings.end(), [pszText](const CString& s) { return s == pszText; }))
        headings.emplace_back(pszText);
}

void CAffinityPage::ClearIslands()
{
    islands.clear();
    nCurrentIsland = 0;
}

void CAffinityPage::EnsureIslands()
{
    if (GetIslandCount() < kMinIslands)
        islands.resize(kMinIslands);
    // The first kMinIslands islands get numbered headings even if they had others. Their cards
    // stay, and islands past that number are not touched.
    for (int i = 0; i < kMinIslands; ++i)
    {
        islands[i].strHeading = NumberedIslandHeading(i + 1);
        islands[i].rcHeading.SetRectEmpty();
    }
}

int CAffinityPage::NewCard(int nCategory, DWORD* pHighestId)
{
    auto* pCard = new COlvoObject(ElementKind::Card, pStyles, nCardChars, nCardLines, 8);
    pCard->SetID(++*pHighestId);
    pCard->SetWizardNew(true);
    pCard->SetCardSizeAndMinimum(nCardChars, nCardLines);
    pCard->SetLevel(nShownLevel);
    AppendElement(pCard);
    // An index below 0 leads to the unsorted cards, one past the end to the trash.
    CCategory& category = *categories[std::clamp(nCategory, 0, GetCategoryCount() - 1)];
    category.Append(pCard);
    return category.GetCardCount() - 1;
}

bool CAffinityPage::EnsureCardSlots(int nCategory, int nCount, DWORD* pHighestId)
{
    // NewCard clamps its index but the count here does not, so a bad index is turned away first.
    // With 3 cards and a count of 5, two are added and the answer is true.
    if (nCategory < 0 || nCategory >= GetCategoryCount() || categories[nCategory]->GetCardCount() >= nCount)
        return false;
    while (categories[nCategory]->GetCardCount() < nCount)
        NewCard(nCategory, pHighestId);
    return true;
}

// A list held before is not freed here, so it has to be freed or released first.
void CAffinityPage::SetElementList(COlvoObject* pFirstElement)
{
    pFirst = pFirstElement;
    pLast = pFirstElement;
    for (COlvoObject* p = pFirstElement; p != nullptr; p = p->GetNext())
    {
        pLast = p;
        if (m_pRects != nullptr)
            m_pRects->Record(*p);
    }
}

void CAffinityPage::AppendElement(COlvoObject* pElement)
{
    if (pLast == nullptr)
    {
        // A first element goes through SetElementList, which records its rectangle as well; later
        // ones are just linked on.
        SetElementList(pElement);
        return;
    }
    pLast->SetNext(pElement);
    pElement->SetNext(nullptr);
    pLast = pElement;
}

CCategory* CAffinityPage::FindCategoryOf(const COlvoObject* pElement, int* pIndex)
{
    for (auto& pCategory : categories)
    {
        const int n = pCategory->Find(pElement);
        if (n >= 0)
        {
            if (pIndex != nullptr)
                *pIndex = n;
            return pCategory.get();
        }
    }
    return nullptr;
}

void CAffinityPage::RemoveElement(COlvoObject* pElement)
{
    // The entries go while the element is still alive, because leaving the trash writes its status
    // bits. The search repeats since Append does not refuse a card that is already there.
    for (auto& pCategory : categories)
        for (int n; (n = pCategory->Find(pElement)) >= 0;)
            pCategory->RemoveAt(n);
    for (CIsland& island : islands)
        std::erase_if(island.cards, [pElement](const auto& e) { return e->pElement == pElement; });
    // A deleted island heading leaves its children without a parent and its
    // siblings closed up around it.
    for (COlvoObject* pChild = pElement->GetChild(); pChild != nullptr;)
    {
        COlvoObject* pYounger = pChild->GetYounger();
        pChild->SetParent(nullptr);
        pChild->SetElder(nullptr);
        pChild = pYounger;
    }
    pElement->m_pChild = nullptr;
    if (COlvoObject* pParent = pElement->GetParent(); pParent != nullptr && pParent->GetChild() == pElement)
        pParent->SetChild(pElement->GetYounger());
    if (COlvoObject* pElder = pElement->GetElder(); pElder != nullptr)
        pElder->SetYounger(pElement->GetYounger());
    else if (pElement->GetYounger() != nullptr)
        pElement->GetYounger()->SetElder(nullptr);
    COlvoObject* pPrev = pElement->GetPrev();
    COlvoObject* pNext = pElement->GetNext();
    if (pPrev != nullptr)
        pPrev->SetNext(pNext);
    else if (pNext != nullptr)
        pNext->SetPrev(nullptr);
    if (pFirst == pElement)
        pFirst = pNext;
    if (pLast == pElement)
        pLast = pPrev;
    pElement->SetNext(nullptr);
    pElement->SetPrev(nullptr);
    delete pElement;
}

void CAffinityPage::PackCategory()
{
    auto& cards = categories[std::clamp(nCurrentCategory, 0, GetCategoryCount() - 1)]->cards;
    // Entries with a negative island number move to the front, and both groups keep their order:
    // -1, 2, -1, 0 becomes -1, -1, 2, 0.
    std::stable_partition(cards.begin(), cards.end(), [](const auto& e) { return e->nIsland < 0; });
}

void CAffinityPage::FreeElements()
{
    for (auto& pCategory : categories)
        pCategory->cards.clear();
    ClearIslands();
    FreeElementList(pFirst);
    pFirst = pLast = nullptr;
}

// The list belongs to the caller from here on. The entries are cleared directly and not through
// RemoveAt, so trashed cards keep their removed and hidden bits.
COlvoObject* CAffinityPage::ReleaseElements()
{
    for (auto& pCategory : categories)
        pCategory->cards.clear();
    ClearIslands();
    COlvoObject* p = pFirst;
    pFirst = pLast = nullptr;
    return p;
}
