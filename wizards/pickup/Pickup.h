// CPickup (5025): the pick-up wizard's one page. It lists a set of cards,
// one line each with a check box. In a pass the user ticks the cards to
// keep; Next lists only those, unticked, for the next pass; Back brings the
// pass before with its ticks. Finish takes the cards listed then as the
// pick: the cards listed at first and left out get the hidden bit, the
// picked ones lose it, and texts edited in the list go into their cards.
// Cancel changes no card.
//
// The page has two entries: over the document's current page (its
// ungrouped cards; the page owns that array) and over a caller's cards
// with a theme text (the caller's array). In the first, a card hidden by
// an earlier pick marks that pick: the page starts in its second pass with
// the picked cards, the whole set ticked as picked one Back away.
#pragma once

#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"
#include "framework/win/ImageList.h"
#include "framework/win/PropertyPage.h"
#include "ui/controls/CheckListCtrl.h"

#include <map>
#include <vector>

class COlvoObject;
class COlvoPageList;
class CPickupWizardSheet;
class CStyleTable;
struct DocumentSettings;

class CPickup : public CPropertyPage
{
    DECLARE_DYNAMIC(CPickup)
public:
    // Sorting of the list (SortMode).
    static constexpr int kSortCreation = 0;
    static constexpr int kSortDescending = 1;
    static constexpr int kSortAscending = 2;

    // Over the plain cards without a parent of the page list's current page.
    CPickup(const char* pszTitle, DocumentSettings* pSettings, COlvoPageList* pPages, CStyleTable* pStyles,
            DWORD* pHighestId);
    // Over the caller's cards (COlvoObject pointers), the theme shown above.
    CPickup(const char* pszTheme, CObArray* pCards);
    ~CPickup() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    BOOL OnWizardFinish() override;
    void OnCancel() override;

    int GetTicked() const { return m_nTicked; }
    int GetPass() const { return m_nPass; }
    int GetSortMode() const { return m_nSortMode; }
    CCheckListCtrl& GetList() { return m_list; }

private:
    struct PickRecord
    {
        COlvoObject* pCard = nullptr;
        int nCheck = 0;
    };
    using Snapshot = std::vector<PickRecord>;

    void BuildStateImages();
    COlvoObject* CardAt(int nIndex) const;
    COlvoObject* ItemCard(int nItem) const;
    int CardCount() const;
    bool IsFirstMode() const { return m_pPages != nullptr; }
    // Empties the list and lists the records in order, each with its text.
    void Fill(const Snapshot& records);
    int CountTicked() const;
    void ShowCounts();
    void EnableButton(UINT nID, bool bEnable);
    void UpdateButtons();
    void LayoutControls(int cx, int cy);
    void FreePasses();
    CPickupWizardSheet* Sheet() const;
    CWnd* LabelEdit() const;

    void OnCheckChanged(NMHDR* pNotify, LRESULT* pResult);
    void OnEndLabelEdit(NMHDR* pNotify, LRESULT* pResult);
    void OnSortCreation();
    void OnSortDescending();
    void OnSortAscending();
    void OnUpdateSortCreation(CCmdUI* pCmdUI);
    void OnUpdateSortDescending(CCmdUI* pCmdUI);
    void OnUpdateSortAscending(CCmdUI* pCmdUI);
    void OnReset();
    void OnCut();
    void OnCopy();
    void OnPaste();
    void OnUpdateCutCopy(CCmdUI* pCmdUI);
    void OnUpdatePaste(CCmdUI* pCmdUI);
    void Sort(int nMode);

    CCheckListCtrl m_list;
    BYTE m_bInitialized = 0;
    BYTE m_bRepaintDone = 0;
    CImageList m_stateImages;
    const char* m_pszTitle = nullptr;
    DocumentSettings* m_pSettings = nullptr;
    COlvoPageList* m_pPages = nullptr;
    CStyleTable* m_pStyles = nullptr;
    DWORD* m_pHighestId = nullptr;
    CString m_strTheme;
    CObArray* m_pCards = nullptr;
    // The page's own set in the first entry.
    CObArray m_ownCards;
    // The listed cards' texts by card number, as shown and edited.
    std::map<DWORD, CString> m_texts;
    std::vector<Snapshot> m_passes;
    int m_nTicked = 0;
    int m_nPass = 0;
    int m_nSortMode = kSortCreation;

    DECLARE_COMMAND_MAP()
};
