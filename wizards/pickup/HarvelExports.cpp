// The pick-up wizard module's four exports. Each takes the module's state
// for the call: its own strings and templates first, its application object
// the process's.
#include "document/OlvoPage.h"
#include "document/OlvoPageList.h"
#include "framework/core/Array.h"
#include "framework/win/ModuleState.h"
#include "model/element/OlvoObject.h"
#include "shell/app/WizardHost.h"
#include "wizards/pickup/HarvelEntries.h"
#include "wizards/pickup/PickupNotice.h"
#include "wizards/pickup/PickupStrings.h"
#include "wizards/pickup/PickupTemplates.h"
#include "wizards/pickup/WizardApp.h"

#include <type_traits>

namespace
{

// A damaged chain that loops is walked no further than this.
constexpr int kMaxChain = 1 << 22;

// Made when the module is loaded, freed with it.
CWizardApp theApp;

// Built afresh for each guard and holding only pointers: theApp and the two tables must outlive
// the guard that takes it.
CModuleState PickupModuleState()
{
    CModuleState state;
    state.pStrings = &PickupStringTable();
    state.pTemplates = &PickupDialogTemplates();
    state.pApp = &theApp;
    return state;
}

// Cards inside islands are never listed: the notice says so, once, when the
// set holds one.
void NoticeIfGrouped(CWnd* pParent, bool bGrouped)
{
    if (!bGrouped)
        return;
    CPickupNoticeDialog notice(pParent);
    notice.DoModal();
}

} // namespace

extern "C" __attribute__((visibility("default"))) COlvoObject* PickupWizard(CWnd* pOwner, const char* pszTitle,
                                                                            DocumentSettings* pSettings,
                                                                            COlvoPageList* pPages, CStyleTable* pStyles,
                                                                            DWORD* pMaxObjectId, int nLargeButtons)
{
    // The guard comes first because the initialization, the notice and the wizard all run under
    // the module's state.
    CModuleStateGuard guard(PickupModuleState());
    theApp.EnsureInitialized();
    COlvoPage* pPage = pPages != nullptr ? pPages->GetPage(pPages->GetCurrent()) : nullptr;
    if (pPage == nullptr)
        return nullptr;
    bool bGrouped = false;
    int n = 0;
    // Stops at the first element with a parent: with A free and B in an island, B sets the flag
    // and nothing after B is looked at. A chain that loops without such an element ends after
    // 4,194,304 steps with the flag still false.
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr && !bGrouped && n < kMaxChain; p = p->GetNext(), ++n)
        bGrouped = p->GetParent() != nullptr;
    NoticeIfGrouped(pOwner, bGrouped);
    return theApp.RunPickupWizard(pOwner, pszTitle, pSettings, pPages, pStyles, pMaxObjectId, nLargeButtons);
}

extern "C" __attribute__((visibility("default"))) COlvoObject* DoModal(CWnd* pOwner, const char* pszTitle,
                                                                       DocumentSettings* pSettings,
                                                                       COlvoPageList* pPages, CStyleTable* pStyles,
                                                                       DWORD* pMaxObjectId, int nLargeButtons)
{
    // A signature that drifts from the host's pointer type stops the build here instead of
    // breaking a call through that pointer.
    static_assert(std::is_same_v<decltype(&DoModal), WizardDoModalProc>);
    // PickupWizard sets the same state again inside this guard; its own guard ends first, so the
    // two unwind in reverse order.
    CModuleStateGuard guard(PickupModuleState());
    return PickupWizard(pOwner, pszTitle, pSettings, pPages, pStyles, pMaxObjectId, nLargeButtons);
}

extern "C" __attribute__((visibility("default"))) int PickupWizard2(CWnd* pOwner, const char* pszTheme,
                                                                    CObArray* pCards, int nLargeButtons)
{
    CModuleStateGuard guard(PickupModuleState());
    theApp.EnsureInitialized();
    // A null array answers 0, the same as a cancelled pick; an empty one skips the scan and still
    // goes on to the wizard.
    if (pCards == nullptr)
        return 0;
    bool bGrouped = false;
    for (int i = 0; i < pCards->GetSize() && !bGrouped; ++i)
    {
        // The cast adjusts nothing, so an entry must have been stored as a reinterpreted
        // COlvoObject pointer, not a converted one. Null entries are passed over in this scan but
        // stay in the array the wizard gets.
        const auto* pCard = reinterpret_cast<const COlvoObject*>(pCards->GetAt(i));
        bGrouped = pCard != nullptr && pCard->GetParent() != nullptr;
    }
    NoticeIfGrouped(pOwner, bGrouped);
    return theApp.RunPickupWizard2(pOwner, pszTheme, pCards, nLargeButtons);
}

extern "C" __attribute__((visibility("default"))) int DoModal2(CWnd* pOwner, const char* pszTheme, CObArray* pCards,
                                                               int nLargeButtons)
{
    // Ties this export to the pointer type in HarvelEntries.h, which the affinity wizard uses to
    // call it.
    static_assert(std::is_same_v<decltype(&DoModal2), PickupDoModal2Proc>);
    CModuleStateGuard guard(PickupModuleState());
    return PickupWizard2(pOwner, pszTheme, pCards, nLargeButtons);
}
