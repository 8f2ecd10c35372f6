/*
 * Runs the affinity wizard as a modal sheet with one page over the caller's document data, and
 * turns the way it closed into a pointer. The run checks its arguments, builds sheet and page and
 * waits in DoModal; only ID_WIZFINISH leads on to FinishedResult, which picks the element to
 * answer. A null answer therefore means either cancelled or never started.
 */
#include "wizards/affinity/WizardApp.h"

#include "document/OlvoPage.h"
#include "document/OlvoPageList.h"
#include "framework/win/PropertyPage.h"
#include "wizards/affinity/AffinitySheet.h"
#include "wizards/affinity/AffinitySheetImages.h"
#include "wizards/affinity/AffinityStrings.h"
#include "wizards/affinity/Create.h"

#include <memory>

namespace
{

// What a finished run answers when no page holds an element: the host only
// tells it from null, which means Cancel.
const char kFinishedMarker = 0;

} // namespace

COlvoObject* FinishedResult(COlvoPageList& pages)
{
    if (COlvoPage* pCurrent = pages.GetPage(pages.GetCurrent()); pCurrent != nullptr && pCurrent->GetFirstObject())
        return pCurrent->GetFirstObject();
    for (int i = 0; i < pages.GetCount(); ++i)
        if (COlvoObject* pFirst = pages.GetPage(i)->GetFirstObject())
            return pFirst;
    // Not an object but the address of a one-byte constant, so a caller must neither dereference
    // nor delete it.
    return reinterpret_cast<COlvoObject*>(const_cast<char*>(&kFinishedMarker));
}

CWizardApp::CWizardApp() : CWizardAppBase(AffinityString(IDS_AFFINITY_APP_NAME)) {}

COlvoObject* CWizardApp::RunAffinityWizard(CWnd* pParent, const char* pszTitle, DocumentSettings* pSettings,
                                           COlvoPageList* pPages, CStyleTable* pStyles, DWORD* pHighestId,
                                           int nLargeButtons)
{
    if (pPages == nullptr || pStyles == nullptr || pHighestId == nullptr || pSettings == nullptr)
        return nullptr;
    const CAffinityToolBarScope toolBar;
    // The page goes before the sheet on every path (declared after it).
    auto pSheet = std::make_unique<CAffinityWizardSheet>(
        IDS_AFFINITY_CAPTION, pParent, CWizardSheet::kShowBack | CWizardSheet::kShowNext | CWizardSheet::kMoveButtons,
        0, IDR_AFFINITY_TOOLBAR, nLargeButtons & 0xFF, TRUE);
    auto pPage = std::make_unique<CCreate>(pszTitle, pSettings, pPages, pStyles, pHighestId);
    // The sheet gets a raw pointer while pPage keeps the ownership, so the page must live until
    // DoModal has returned.
    pSheet->AddPage(pPage.get());
    pSheet->SetWizardMode();
    if (pSheet->DoModal() != ID_WIZFINISH)
        return nullptr;
    return FinishedResult(*pPages);
}
