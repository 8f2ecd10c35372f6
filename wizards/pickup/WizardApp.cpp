/*
 * Runs the pick-up page in a modal wizard sheet and turns the sheet's result into the caller's
 * return value. One runner works on a document's page list and shows the toolbar; the other takes
 * a list of cards and shows none. Both build their page and hand it to the same helper, and only
 * ID_WIZFINISH counts as success.
 */
#include "wizards/pickup/WizardApp.h"

#include "document/OlvoPage.h"
#include "document/OlvoPageList.h"
#include "wizards/pickup/Pickup.h"
#include "wizards/pickup/PickupSheet.h"
#include "wizards/pickup/PickupStrings.h"

#include <memory>

namespace
{

constexpr int kSheetFlags = CWizardSheet::kShowBack | CWizardSheet::kShowNext | CWizardSheet::kMoveButtons;

// Runs the page in a new sheet; the page goes before the sheet on every
// path (declared after it).
INT_PTR RunSheet(CWnd* pParent, UINT nToolBarId, int nLargeButtons, std::unique_ptr<CPickup> pPage)
{
    // Only the low byte of the flag counts: 0x101 gives 1, but 0x100 gives 0.
    auto pSheet = std::make_unique<CPickupWizardSheet>(IDS_PICKUP_CAPTION, pParent, kSheetFlags, 0, nToolBarId,
                                                       nLargeButtons & 0xFF, TRUE);
    const std::unique_ptr<CPickup> pOwnedPage = std::move(pPage);
    pSheet->AddPage(pOwnedPage.get());
    pSheet->SetWizardMode();
    return pSheet->DoModal();
}

} // namespace

CWizardApp::CWizardApp() : CWizardAppBase(PickupString(IDS_PICKUP_APP_NAME)) {}

COlvoObject* CWizardApp::RunPickupWizard(CWnd* pParent, const char* pszTitle, DocumentSettings* pSettings,
                                         COlvoPageList* pPages, CStyleTable* pStyles, DWORD* pHighestId,
                                         int nLargeButtons)
{
    // Null here looks the same to the caller as a cancelled wizard.
    if (pPages == nullptr || pPages->GetPage(pPages->GetCurrent()) == nullptr)
        return nullptr;
    // Must outlive the DoModal call inside RunSheet, since the sheet's toolbar is loaded while it
    // runs.
    const CPickupToolBarScope toolBar;
    auto pPage = std::make_unique<CPickup>(pszTitle, pSettings, pPages, pStyles, pHighestId);
    if (RunSheet(pParent, IDR_PICKUP_TOOLBAR, nLargeButtons, std::move(pPage)) != ID_WIZFINISH)
        return nullptr;
    // Fetched afresh by the current index once the sheet has closed, not kept from the check
    // above.
    COlvoPage* pCurrent = pPages->GetPage(pPages->GetCurrent());
    return pCurrent != nullptr ? pCurrent->GetFirstObject() : nullptr;
}

int CWizardApp::RunPickupWizard2(CWnd* pParent, const char* pszTheme, CObArray* pCards, int nLargeButtons)
{
    if (pCards == nullptr)
        return 0;
    auto pPage = std::make_unique<CPickup>(pszTheme, pCards);
    return RunSheet(pParent, 0, nLargeButtons, std::move(pPage)) == ID_WIZFINISH ? 1 : 0;
}
