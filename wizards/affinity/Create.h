// CCreate: the affinity wizard's one page. It keeps a work state for every
// page of the document (AffinityModel.h), moves the current page between
// grouping levels (Next, Back) and writes every page back on Finish; Cancel
// drops the copies and leaves the document as it was.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"
#include "framework/win/PropertyPage.h"
#include "wizards/affinity/AffinityModel.h"

#include <memory>
#include <vector>

class CDC;
class COlvoObject;
class COlvoPageList;
class CStyleTable;
struct DocumentSettings;

// What the page asks of its panes and controls, which live apart from the
// model; the page without panes (its tests, a page not yet shown) asks
// nothing.
class CAffinityPanes
{
public:
    virtual ~CAffinityPanes() = default;
    virtual void CommitCellEdits() {}
    virtual void SetRedraw(bool /*bOn*/) {}
    virtual void LayoutPanes() {}
    virtual void RefillSourceCards() {}
    virtual void ShowIslands(const CAffinityPage& /*page*/) {}
    virtual void UpdateIslandTab(int /*nIsland*/) {}
    virtual void SelectIsland(int /*nIsland*/) {}
    virtual void ShowHeadings(const std::vector<CString>& /*headings*/) {}
    virtual void InsertCategoryTab(const CString& /*strName*/) {}
    // A message of the page's window, before the page's own handling; TRUE
    // when handled, with the answer in *pResult.
    virtual BOOL OnPageMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT* /*pResult*/)
    {
        return FALSE;
    }
};

class CCreate : public CPropertyPage
{
public:
    CCreate(const char* pszTitle, DocumentSettings* pSettings, COlvoPageList* pPages, CStyleTable* pStyles,
            DWORD* pHighestId);
    ~CCreate() override;

    void SetPanes(CAffinityPanes* pPanes) { m_pPanes = pPanes != nullptr ? pPanes : &m_noPanes; }
    CAffinityPanes* GetPanes() const { return m_pPanes; }
    // The page's window made: its controls and panes, owned by the page.
    void CreatePageWindow();
    // The panes placed again for the page's present size.
    void RelayoutPanes() { m_pPanes->LayoutPanes(); }
    int GetSplitPerMille() const { return m_nSplitPerMille; }
    void SetSplitPerMille(int nPerMille) { m_nSplitPerMille = nPerMille; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The toolbar's commands and their update states.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // A work state for every page of the document, each at the stage and
    // level the page was left at.
    void BuildWorkStates();
    CAffinityPage* BuildPage(int nPageIndex, int nStage, int nLevel);
    void EnsureIslands(int nPageIndex);
    int GetPageCount() const { return static_cast<int>(m_pageStates.size()); }
    CAffinityPage* GetPageState(int nPageIndex) const;
    CAffinityPage* GetCurrentPageState() const { return GetPageState(m_nCurrentPage); }
    int GetCurrentPage() const { return m_nCurrentPage; }
    void SetCurrentPage(int nPageIndex) { m_nCurrentPage = nPageIndex; }
    DWORD* GetHighestId() const { return m_pHighestId; }

    // The current page's category names, the trash left out.
    void GetCategoryNames(std::vector<CString>& rNames) const;
    // A new category on the current page, with its tab.
    void AddCategoryByName(const char* pszName);

    bool IsCollecting() const;
    BOOL GetTextEditMode() const;
    void SetTextEditMode(BOOL bOn);
    bool EnsureCardSlots(int nCount);
    void PackCategory(CAffinityPage& page);
    void ShowIslands();
    bool IsChanged() const { return m_bChanged; }
    // An edit in a pane or a dialog: Cancel asks before dropping it.
    void SetChanged() { m_bChanged = true; }
    int GetZoom() const { return m_nZoom; }

    // One heading card for every island that holds cards, on the current
    // page; the heading cards made plus the cards raised to the next level.
    int IslandsToHeadings();
    int IslandsToHeadingsOf(int nPageIndex);
    void RemoveBlankElements();
    bool EmptyIslands();
    void UndoLevel();
    void NextLevel();

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // Back while the page is past collecting, Next while it collects or an
    // island holds a card; Finish stays as the sheet shows it, beside Next.
    void UpdateWizardButtons();
    void EnableBack(bool bOn);
    void EnableNext(bool bOn);
    // The sheet's buttons.
    BOOL OnWizardFinish() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    // While something changed, asks whether to drop it; No keeps the sheet.
    BOOL OnQueryCancel() override;
    void OnCancel() override;

    // Writes every work state into its page (the model's part of Finish).
    void WritePagesBack();
    // Frees every working list (Cancel).
    void DropWorkStates();

    // The element that draws every card of the panes.
    COlvoObject* GetModelCard() const { return m_pModelCard; }
    void DrawAffinityCard(CDC* pDC, int x, int y, CCardEntry& entry, int nZoom, bool bPlain);

    // Profile values of section "Wizard\Affinity".
    int m_nModeAutoReturn = 0;
    int m_nModeDevelop = 1;
    int m_nModeLeftAlign = 0;

private:
    // Stage read as 1 when it is 0 but the page shows a level above 0.
    int EffectiveStage(const CAffinityPage& page) const;
    // The panes shown again after Next or Back changed the page's level.
    void ShowChangedLevel(CAffinityPage& page);
    void EnableSheetButton(UINT nID, bool bOn);

    const char* m_pszTitle = nullptr;
    DocumentSettings* m_pSettings = nullptr;
    COlvoPageList* m_pPages = nullptr;
    CStyleTable* m_pStyles = nullptr;
    DWORD* m_pHighestId = nullptr;
    int m_nZoom = 100;
    int m_nSplitPerMille = 600;
    COlvoObject* m_pModelCard = nullptr;
    std::vector<std::unique_ptr<CAffinityPage>> m_pageStates;
    int m_nCurrentPage = 0;
    bool m_bChanged = false;
    CCardRects m_cardRects;
    CAffinityPanes m_noPanes;
    CAffinityPanes* m_pPanes = &m_noPanes;
    std::unique_ptr<CAffinityPanes> m_pPageWnd;
};
