/*
 * Runs the affinity page on working states, one CAffinityPage per document page, and leaves each
 * page's own object list to be replaced at Finish. OnInitDialog builds the states before it makes
 * the page window. Next turns the current page's islands into heading cards one level up, and Back
 * empties the islands or dissolves the headings into islands again; both end in ShowChangedLevel.
 * WritePagesBack carries the states into the document, Cancel drops them. The level methods work
 * on the page m_nCurrentPage names and have m_pPanes show the result.
 */
#include "wizards/affinity/Create.h"

#include "document/OlvoPage.h"
#include "document/OlvoPageList.h"
#include "framework/os/Profile.h"
#include "framework/win/WinApp.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "model/richtext/RichTextBox.h"
#include "model/settings/DocumentSettings.h"
#include "shell/app/WizardHost.h"
#include "wizards/affinity/AffinityStrings.h"
#include "wizards/affinity/AffinityTemplates.h"

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <utility>

namespace
{

constexpr char kProfileSection[] = "Wizard\\Affinity";
// A level is a 16-bit field of the element.
constexpr int kMaxLevel = SHRT_MAX;

// A rich-text frame's box, whose window may stand open over the view, goes
// to the frame's copy of the same number, which takes the frame's place;
// the duplicate the copy was made with goes. A frame without a copy keeps
// its box and is freed with it.
void HandOverRichTextBoxes(COlvoObject* pFrames, COlvoObject* pCopies)
{
    std::unordered_map<DWORD, COlvoObject*> copies;
    for (COlvoObject* p = pCopies; p != nullptr; p = p->GetNext())
        if (p->IsRichTextBox() && p->GetID() != 0)
            copies.emplace(p->GetID(), p);
    for (COlvoObject* p = pFrames; p != nullptr; p = p->GetNext())
    {
        if (!p->IsRichTextBox() || p->m_pRichTextBox == nullptr)
            continue;
        const auto it = copies.find(p->GetID());
        if (it == copies.end())
            continue;
        COlvoObject& copy = *it->second;
        // Owner and raw pointer move together, and the box is told its new owner, since the old
        // frame is about to be freed.
        copy.m_richTextBoxOwner = std::move(p->m_richTextBoxOwner);
        copy.m_pRichTextBox = std::exchange(p->m_pRichTextBox, nullptr);
        static_cast<CRichTextBox*>(copy.m_pRichTextBox)->SetOwner(&copy);
    }
}

} // namespace

CCreate::CCreate(const char* pszTitle, DocumentSettings* pSettings, COlvoPageList* pPages, CStyleTable* pStyles,
                 DWORD* pHighestId)
    : CPropertyPage(IDD_AFFINITY_PAGE), m_pszTitle(pszTitle), m_pSettings(pSettings), m_pPages(pPages),
      m_pStyles(pStyles), m_pHighestId(pHighestId)
{
    // Without settings a card holds 20 by 4, the same fallback as in BuildPage and WritePagesBack.
    const CSize cardMax = pSettings != nullptr ? pSettings->GetCardMax() : CSize(20, 4);
    // One scratch card that DrawAffinityCard fills anew for each card it paints; the destructor
    // deletes it.
    m_pModelCard = new COlvoObject(ElementKind::Card, pStyles, cardMax.cx, cardMax.cy, 8);
    m_nModeAutoReturn = static_cast<int>(GetProfileInt(kProfileSection, "ModeAutoReturn", 0));
    m_nModeDevelop = static_cast<int>(GetProfileInt(kProfileSection, "ModeDevelop", 1));
    m_nModeLeftAlign = static_cast<int>(GetProfileInt(kProfileSection, "ModeLeftAlign", 0));
}

CCreate::~CCreate()
{
    // The states were given a pointer to m_cardRects, so they go before it is cleared.
    m_pageStates.clear();
    m_cardRects.Clear();
    delete m_pModelCard;
}

CAffinityPage* CCreate::GetPageState(int nPageIndex) const
{
    if (nPageIndex < 0 || nPageIndex >= GetPageCount())
        return nullptr;
    return m_pageStates[nPageIndex].get();
}

void CCreate::BuildWorkStates()
{
    m_pageStates.clear();
    m_cardRects.Clear();
    const int nPages = m_pPages != nullptr ? m_pPages->GetCount() : 0;
    m_pageStates.resize(static_cast<size_t>(std::max(nPages, 0)));
    for (int i = 0; i < nPages; ++i)
    {
        const PageRecord& record = m_pPages->GetPage(i)->GetRecord();
        // A damaged file may hold any stage and level.
        const int nStage = record.Reserved == 1 || record.Reserved == 2 ? record.Reserved : 0;
        // Stage 0 forces level 0: a record with Reserved 7 and LevelCount 3 starts as stage 0,
        // level 0, while Reserved 2 with LevelCount -1 gives stage 2, level 0.
        const int nLevel = nStage != 0 ? std::clamp<int>(record.LevelCount, 0, kMaxLevel) : 0;
        BuildPage(i, nStage, nLevel);
    }
    // The upper bound is kept at 0 or more, because std::clamp needs low <= high even with no
    // pages.
    m_nCurrentPage = std::clamp(m_pPages != nullptr ? m_pPages->GetCurrent() : 0, 0, std::max(nPages - 1, 0));
}

// Makes the state on the first call for a page and only reclassifies it afterwards, so a
// CAffinityPage pointer taken before the call stays good; NextLevel and UndoLevel count on that.
// Growing the vector moves the owning pointers, not the states.
CAffinityPage* CCreate::BuildPage(int nPageIndex, int nStage, int nLevel)
{
    if (nPageIndex < 0 || m_pPages == nullptr || nPageIndex >= m_pPages->GetCount())
        return nullptr;
    if (GetPageCount() <= nPageIndex)
        m_pageStates.resize(static_cast<size_t>(nPageIndex) + 1);
    auto& pState = m_pageStates[nPageIndex];
    if (pState == nullptr)
    {
        const CSize cardMax = m_pSettings != nullptr ? m_pSettings->GetCardMax() : CSize(20, 4);
        pState = std::make_unique<CAffinityPage>(nPageIndex, *m_pPages->GetPage(nPageIndex), m_pStyles, cardMax.cx,
                                                 cardMax.cy, &m_cardRects);
    }
    pState->Classify(nStage, std::clamp(nLevel, 0, kMaxLevel));
    EnsureIslands(nPageIndex);
    return pState.get();
}

void CCreate::EnsureIslands(int nPageIndex)
{
    if (CAffinityPage* pPage = GetPageState(nPageIndex))
        pPage->EnsureIslands();
}

// Appends to rNames without clearing it, and leaves out the last category.
void CCreate::GetCategoryNames(std::vector<CString>& rNames) const
{
    const CAffinityPage* pPage = GetCurrentPageState();
    if (pPage == nullptr)
        return;
    for (int c = 0; c < pPage->GetCategoryCount() - 1; ++c)
        rNames.push_back(pPage->categories[c]->strName);
}

void CCreate::AddCategoryByName(const char* pszName)
{
    CAffinityPage* pPage = GetCurrentPageState();
    if (pPage == nullptr)
        return;
    const int nCategory = pPage->AddCategory(pszName);
    m_pPanes->InsertCategoryTab(pPage->categories[nCategory]->strName);
}

// Both must be 0: a page at stage 0 that shows a higher level counts as stage 1, see
// EffectiveStage.
bool CCreate::IsCollecting() const
{
    const CAffinityPage* pPage = GetCurrentPageState();
    return pPage != nullptr && pPage->nStage == 0 && pPage->nShownLevel == 0;
}

BOOL CCreate::GetTextEditMode() const
{
    const CAffinityPage* pPage = GetCurrentPageState();
    return pPage != nullptr && pPage->bTextEditMode != 0;
}

void CCreate::SetTextEditMode(BOOL bOn)
{
    if (CAffinityPage* pPage = GetCurrentPageState())
        pPage->bTextEditMode = bOn ? 1 : 0;
}

bool CCreate::EnsureCardSlots(int nCount)
{
    CAffinityPage* pPage = GetCurrentPageState();
    return pPage != nullptr && pPage->EnsureCardSlots(pPage->nCurrentCategory, nCount, m_pHighestId);
}

// Open editors are committed before the cards are packed, and the pane is refilled after; another
// page's state is packed without touching the panes, which show the current one.
void CCreate::PackCategory(CAffinityPage& page)
{
    const bool bCurrent = &page == GetCurrentPageState();
    if (bCurrent && !IsCollecting())
        m_pPanes->CommitCellEdits();
    page.PackCategory();
    if (bCurrent)
        m_pPanes->RefillSourceCards();
}

void CCreate::ShowIslands()
{
    if (CAffinityPage* pPage = GetCurrentPageState())
        m_pPanes->ShowIslands(*pPage);
}

int CCreate::EffectiveStage(const CAffinityPage& page) const
{
    return page.nStage == 0 && page.nShownLevel > 0 ? 1 : page.nStage;
}

BOOL CCreate::OnInitDialog()
{
    const BOOL bResult = CPropertyPage::OnInitDialog();
    BuildWorkStates();
    m_bChanged = false;
    CreatePageWindow();
    ShowIslands();
    return bResult;
}

BOOL CCreate::OnSetActive()
{
    const BOOL bResult = CPropertyPage::OnSetActive();
    UpdateWizardButtons();
    return bResult;
}

void CCreate::UpdateWizardButtons()
{
    const CAffinityPage* pPage = GetCurrentPageState();
    if (pPage == nullptr)
        return;
    // Back has nowhere to go while collecting. Past that, Next needs at least one island with
    // cards, since IslandsToHeadings does nothing without them.
    const bool bCollecting = IsCollecting();
    EnableBack(!bCollecting);
    EnableNext(bCollecting || pPage->AnyIslandHasCards());
    EnableSheetButton(ID_WIZFINISH, true);
}

// The buttons themselves, not the sheet's wizard-button message: that one
// puts Finish in Next's place, and this page offers both at once.
void CCreate::EnableSheetButton(UINT nID, bool bOn)
{
    if (CWnd* pSheet = GetParent())
        if (CWnd* pButton = pSheet->GetDlgItem(static_cast<int>(nID)))
            pButton->EnableWindow(bOn ? TRUE : FALSE);
}

void CCreate::EnableBack(bool bOn)
{
    EnableSheetButton(ID_WIZBACK, bOn);
}

void CCreate::EnableNext(bool bOn)
{
    EnableSheetButton(ID_WIZNEXT, bOn);
}

// ---- levels

int CCreate::IslandsToHeadings()
{
    // Each island with cards gets a heading card in the first category; its cards become a child
    // chain under that heading, in island order, and loose cards are lifted beside it. With r = 1,
    // headings and loose cards end up at level 2. The result counts both; 0 means no island had
    // cards and nothing was changed.
    CAffinityPage* pPage = GetCurrentPageState();
    if (pPage == nullptr || !pPage->AnyIslandHasCards())
        return 0;
    const int r = pPage->nShownLevel;
    std::vector<COlvoObject*> headingCards;
    for (int j = 0; j < pPage->GetIslandCount(); ++j)
    {
        CIsland& island = pPage->islands[j];
        if (!island.HasCards())
            continue;
        CCategory& unsorted = *pPage->categories.front();
        const int nEntry = pPage->NewCard(0, m_pHighestId);
        COlvoObject* pHeading = unsorted.cards[nEntry]->pElement;
        pHeading->SetText(island.strHeading);
        SetElementRect(*pHeading, island.rcHeading);
        pPage->AddHeading(island.strHeading);
        COlvoObject* pPrev = nullptr;
        for (const auto& pEntry : island.cards)
        {
            COlvoObject* pCard = pEntry->pElement;
            if (pPrev == nullptr)
                pHeading->SetChild(pCard);
            else
                pPrev->SetYounger(pCard);
            // The child keeps its island number, from which UndoLevel finds the island again.
            pCard->SetSaucerPageNo(j);
            pPrev = pCard;
        }
        // Ends the chain: the last card must not keep a younger link from before.
        if (pPrev != nullptr)
            pPrev->SetYounger(nullptr);
        pHeading->SetGroupingLevel(r + 1);
        pHeading->SetLevel(r + 1);
        pHeading->SetSaucerPageNo(j);
        headingCards.push_back(pHeading);
    }
    int nRaised = 0;
    for (int c = 0; c < pPage->GetCategoryCount() - 1; ++c)
    {
        for (const auto& pEntry : pPage->categories[c]->cards)
        {
            COlvoObject* pCard = pEntry->pElement;
            // Only kept cards outside the islands rise; the new headings sit in the first category
            // too, but already have their level and are counted separately.
            if (pEntry->nIsland != -1 || !IsKeptCard(*pCard))
                continue;
            if (std::find(headingCards.begin(), headingCards.end(), pCard) != headingCards.end())
                continue;
            pCard->SetLevel(r + 1);
            ++nRaised;
        }
    }
    return static_cast<int>(headingCards.size()) + nRaised;
}

int CCreate::IslandsToHeadingsOf(int nPageIndex)
{
    const int nCurrent = m_nCurrentPage;
    // IslandsToHeadings works on the current page, so the index is switched for the call and put
    // back after.
    m_nCurrentPage = nPageIndex;
    const int n = IslandsToHeadings();
    m_nCurrentPage = nCurrent;
    return n;
}

void CCreate::RemoveBlankElements()
{
    for (const auto& pPage : m_pageStates)
    {
        if (pPage == nullptr)
            continue;
        for (COlvoObject* p = pPage->pFirst; p != nullptr;)
        {
            COlvoObject* pNext = p->GetNext();
            if (!IsKeptCard(*p))
            {
                // A blank card that an island still lists stays, as the island's entry points at
                // the element.
                const bool bInIsland =
                    pPage->nStage != 0 &&
                    std::any_of(pPage->islands.begin(), pPage->islands.end(), [p](const CIsland& island) {
                        return std::any_of(island.cards.begin(), island.cards.end(),
                                           [p](const auto& e) { return e->pElement == p; });
                    });
                if (!bInIsland)
                    pPage->RemoveElement(p);
            }
            p = pNext;
        }
    }
}

// False means there was nothing to empty; above level 0 OnWizardBack then undoes a level instead.
bool CCreate::EmptyIslands()
{
    CAffinityPage* pPage = GetCurrentPageState();
    if (pPage == nullptr || !pPage->AnyIslandHasCards())
        return false;
    pPage->ClearIslands();
    pPage->EnsureIslands();
    ShowIslands();
    return true;
}

void CCreate::NextLevel()
{
    CAffinityPage* pPage = GetCurrentPageState();
    if (pPage == nullptr)
        return;
    // The levels must be set before BuildPage classifies the page at nShownLevel + 1.
    IslandsToHeadings();
    BuildPage(m_nCurrentPage, 1, pPage->nShownLevel + 1);
    ShowIslands();
}

void CCreate::UndoLevel()
{
    CAffinityPage* pPage = GetCurrentPageState();
    if (pPage == nullptr)
        return;
    // The reverse of IslandsToHeadings, in four passes: collect the headings of level r and lower
    // the loose cards, refill the islands from each heading's children, cut the children free and
    // remove the headings, then move islands made for unusable numbers into empty ones. The child
    // links must survive until the second pass is done.
    const int r = pPage->nShownLevel;
    std::vector<COlvoObject*> headings;
    int nCards = 0;
    if (r > 0)
    {
        for (COlvoObject* p = pPage->pFirst; p != nullptr; p = p->GetNext())
        {
            ++nCards;
            if (p->GetParent() != nullptr)
                continue;
            // With r = 2, a parentless element whose grouping level is not 2 drops to level 1 and
            // loses its island number; one at 2 with children is a heading to dissolve.
            if (p->GetGroupingLevel() != r)
            {
                p->SetLevel(r - 1);
                p->SetSaucerPageNo(-1);
            }
            else if (p->GetChild() != nullptr)
                headings.push_back(p);
        }
    }
    BuildPage(m_nCurrentPage, 1, std::max(r - 1, 0));
    // An island number past every card of the page and the eight islands
    // comes from a damaged file: such a heading goes to a new island.
    const long long nLimit = static_cast<long long>(nCards) + CAffinityPage::kMinIslands;
    std::vector<int> remembered;
    for (COlvoObject* pHeading : headings)
    {
        // The stored number is taken as one above the index: 3 means island 2, and 0 gives -1,
        // which counts as unusable.
        long long c = static_cast<long long>(pHeading->GetChild()->m_ObjectData.SaucerPageNo) - 1;
        const int n = pPage->GetIslandCount();
        if (c < 0 || c > nLimit)
        {
            c = n;
            remembered.push_back(n);
        }
        if (c < n)
        {
            CIsland& island = pPage->islands[c];
            island.strHeading = pHeading->GetText();
            island.rcHeading = ElementRect(*pHeading);
            pPage->AddHeading(island.strHeading);
        }
        else
        {
            // Fills the gap with empty numbered islands so that the index fits: with 8 islands and
            // c = 10, islands 8 and 9 are added before the heading's own.
            while (pPage->GetIslandCount() < c)
                pPage->AddIsland(NumberedIslandHeading(pPage->GetIslandCount() + 1), CRect(), false);
            pPage->AddIsland(pHeading->GetText(), ElementRect(*pHeading), true);
        }
        const int nIsland = static_cast<int>(c);
        for (COlvoObject* pChild = pHeading->GetChild(); pChild != nullptr; pChild = pChild->GetYounger())
        {
            int nEntry = -1;
            CCategory* pCategory = pPage->FindCategoryOf(pChild, &nEntry);
            // A child the categories do not hold, or hold in the trash, does not go back to the
            // island.
            if (pCategory == nullptr || pCategory->bTrash)
                continue;
            CCardEntry& entry = *pCategory->cards[nEntry];
            entry.nIsland = nIsland;
            // The island gets its own copy of the entry, so the number is set before copying and
            // both agree.
            pPage->islands[nIsland].cards.push_back(std::make_unique<CCardEntry>(entry));
        }
        m_pPanes->UpdateIslandTab(nIsland);
    }
    for (COlvoObject* pHeading : headings)
    {
        for (COlvoObject* pChild = pHeading->GetChild(); pChild != nullptr;)
        {
            COlvoObject* pYounger = pChild->GetYounger();
            pChild->SetParent(nullptr);
            pChild->SetYounger(nullptr);
            pChild->SetElder(nullptr);
            pChild = pYounger;
        }
        pHeading->m_pChild = nullptr;
        pHeading->m_ObjectData.ChildID = 0;
        pPage->RemoveElement(pHeading);
    }
    // Only a move to a lower index is made: with island 3 empty, a heading parked in island 8
    // moves to 3, and island 8 gets the plain numbered heading for 9.
    for (const int nFrom : remembered)
    {
        const auto it = std::find_if(pPage->islands.begin(), pPage->islands.end(),
                                     [](const CIsland& island) { return !island.HasCards(); });
        const int nTo = static_cast<int>(it - pPage->islands.begin());
        if (it == pPage->islands.end() || nTo >= nFrom)
            continue;
        CIsland& from = pPage->islands[nFrom];
        CIsland& to = pPage->islands[nTo];
        to.strHeading = from.strHeading;
        to.rcHeading = from.rcHeading;
        pPage->AddHeading(to.strHeading);
        from.strHeading = NumberedIslandHeading(nFrom + 1);
        from.rcHeading.SetRectEmpty();
        for (auto& pCopy : from.cards)
        {
            // The number lives in the island's copy and in the category's entry, so both are
            // changed.
            pCopy->nIsland = nTo;
            int nEntry = -1;
            if (CCategory* pCategory = pPage->FindCategoryOf(pCopy->pElement, &nEntry))
                pCategory->cards[nEntry]->nIsland = nTo;
            to.cards.push_back(std::move(pCopy));
        }
        from.cards.clear();
        m_pPanes->UpdateIslandTab(nTo);
    }
    m_pPanes->RefillSourceCards();
    ShowIslands();
    m_pPanes->SelectIsland(0);
}

LRESULT CCreate::OnWizardNext()
{
    CAffinityPage* pPage = GetCurrentPageState();
    if (pPage == nullptr)
        return -1;
    m_bChanged = true;
    // Text still in an editor goes into its card before the cards are regrouped.
    m_pPanes->CommitCellEdits();
    m_pPanes->SetRedraw(false);
    if (EffectiveStage(*pPage) == 0)
        BuildPage(m_nCurrentPage, 1, pPage->nShownLevel);
    else
        NextLevel();
    pPage->nStage = 1;
    ShowChangedLevel(*pPage);
    // The one page stays shown.
    return -1;
}

LRESULT CCreate::OnWizardBack()
{
    CAffinityPage* pPage = GetCurrentPageState();
    if (pPage == nullptr)
        return -1;
    m_bChanged = true;
    m_pPanes->CommitCellEdits();
    const int s = EffectiveStage(*pPage);
    if (s == 1)
    {
        // Above level 0 one level is undone; at level 0 the islands are emptied and the page goes
        // back to collecting at stage 0.
        if (pPage->nShownLevel > 0)
        {
            UndoLevel();
            pPage->nStage = 1;
        }
        else
        {
            EmptyIslands();
            pPage->ClearIslands();
            BuildPage(m_nCurrentPage, 0, 0);
            ShowIslands();
            m_pPanes->RefillSourceCards();
            pPage->nStage = 0;
        }
        m_pPanes->LayoutPanes();
    }
    else if (s == 2)
    {
        if (pPage->nShownLevel > 0)
        {
            pPage->nStage = 1;
            // At stage 2 above level 0 the first Back only empties the islands; a level is undone
            // when they were already empty.
            if (!EmptyIslands())
            {
                UndoLevel();
                m_pPanes->LayoutPanes();
            }
        }
        else
        {
            pPage->nStage = 0;
            m_pPanes->LayoutPanes();
            EmptyIslands();
        }
    }
    ShowChangedLevel(*pPage);
    return -1;
}

void CCreate::ShowChangedLevel(CAffinityPage& page)
{
    page.categories[std::clamp(page.nCurrentCategory, 0, page.GetCategoryCount() - 1)]->nTopRow = 0;
    m_pPanes->LayoutPanes();
    m_pPanes->RefillSourceCards();
    m_pPanes->SelectIsland(0);
    m_pPanes->SetRedraw(true);
    m_pPanes->ShowHeadings(page.headings);
    UpdateWizardButtons();
}

// ---- Finish and Cancel

void CCreate::WritePagesBack()
{
    if (!IsCollecting())
        m_pPanes->CommitCellEdits();
    RemoveBlankElements();
    const int nPages = std::min(GetPageCount(), m_pPages != nullptr ? m_pPages->GetCount() : 0);
    for (int i = 0; i < nPages; ++i)
    {
        CAffinityPage* pState = GetPageState(i);
        if (pState == nullptr)
            continue;
        COlvoPage& page = *m_pPages->GetPage(i);
        BYTE* pFlags = page.GetViewState();
        pFlags[kWizardPageChanged] = pState->bIslandsChanged;
        pFlags[kWizardPageKeepLayout] = m_nModeDevelop == 1 ? 1 : 0;
        if (pState->AnyIslandHasCards())
        {
            // Islands that still hold cards are turned into headings as Next would do, and stage 2
            // records that for the next BuildWorkStates.
            page.GetRecord().Reserved = 2;
            IslandsToHeadingsOf(i);
        }
        else
            page.GetRecord().Reserved = static_cast<SHORT>(pState->nStage);
        // The order matters: boxes are moved to the copies before the old list is freed, and the
        // page takes the new list only after that.
        HandOverRichTextBoxes(page.GetFirstObject(), pState->pFirst);
        FreeElementList(page.GetFirstObject());
        page.SetObjectList(pState->ReleaseElements());
        page.UpdateOverviewFlags(false);
    }
    const CSize cardMax = m_pSettings != nullptr ? m_pSettings->GetCardMax() : CSize(20, 4);
    for (int i = 0; i < nPages; ++i)
    {
        CAffinityPage* pState = GetPageState(i);
        if (pState == nullptr)
            continue;
        COlvoPage& page = *m_pPages->GetPage(i);
        page.SetTheme(pState->szTheme);
        const bool bCollected = page.GetRecord().Reserved == 0;
        for (COlvoObject* p = page.GetFirstObject(); p != nullptr; p = p->GetNext())
        {
            p->SetSelect(false);
            if (p->IsTheme())
                p->SetText(pState->szTheme);
            // Tested before SetWizardNew below, which would otherwise make the cards of a
            // collected page look new.
            if (p->IsCard() && p->IsWizardNew())
                p->SetCharLineCountAndMinimum(cardMax.cx, cardMax.cy);
            CRect rc;
            // Only cards without a parent take a rectangle from m_cardRects; cards under a heading
            // are skipped.
            if (p->IsCard() && p->GetParent() == nullptr && m_cardRects.Take(*p, rc))
                SetElementRect(*p, rc);
            if (bCollected)
                p->SetWizardNew(true);
        }
        CNameList& names = page.GetNameList();
        names.RemoveAll();
        // Leaves out the first and the last category: of five, the names at 1, 2 and 3 are
        // written.
        for (int c = 1; c < pState->GetCategoryCount() - 1; ++c)
            names.AddName(pState->categories[c]->strName);
        auto& texts = page.GetTextList();
        texts.clear();
        for (const CString& s : pState->headings)
            texts.emplace_back(s.GetString());
    }
    m_pageStates.clear();
}

BOOL CCreate::OnWizardFinish()
{
    WritePagesBack();
    return CPropertyPage::OnWizardFinish();
}

void CCreate::DropWorkStates()
{
    m_pageStates.clear();
    m_cardRects.Clear();
}

BOOL CCreate::OnQueryCancel()
{
    m_pPanes->CommitCellEdits();
    // Next and Back set m_bChanged, so the question comes once a level has been changed. No is the
    // default button, and any answer but Yes keeps the wizard open.
    if (m_bChanged)
    {
        const CWinApp* pApp = AfxGetApp();
        if (MessageBox(AffinityString(IDS_AFFINITY_QUERY_CANCEL), pApp != nullptr ? pApp->m_pszAppName : nullptr,
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return FALSE;
    }
    return CPropertyPage::OnQueryCancel();
}

void CCreate::OnCancel()
{
    DropWorkStates();
    CPropertyPage::OnCancel();
}

void CCreate::DrawAffinityCard(CDC* pDC, int x, int y, CCardEntry& entry, int nZoom, bool bPlain)
{
    // The shared model card takes the place, text and colours for this card and is drawn; its body
    // rectangle then goes into entry.rect, which is therefore only as fresh as the last painting
    // and holds for that zoom.
    COlvoObject& model = *m_pModelCard;
    COlvoObject& card = *entry.pElement;
    model.MoveTo(x, y);
    model.SetText(card.GetText());
    model.m_ObjectData.DiagramStyle.Foreground = card.m_ObjectData.DiagramStyle.Foreground;
    if (bPlain)
        model.m_ObjectData.DiagramStyle.Background = static_cast<COLORREF>(-1);
    else
        model.m_ObjectData.DiagramStyle.Background = card.IsSelected() ? RGB(0xE0, 0xE0, 0xFF) : RGB(0xFF, 0xFF, 0xFF);
    // A card with children gets a line of 3; the width returns to 1 before the rectangle is taken,
    // so a heading is measured like any other card.
    model.m_ObjectData.DiagramStyle.Width = card.GetChild() != nullptr ? 3 : 1;
    model.DrawCombined(pDC, nZoom, 0, true, nullptr, nullptr, false);
    model.m_ObjectData.DiagramStyle.Width = 1;
    entry.rect = model.GetBodyRect(nZoom, false);
}
