// The affinity wizard module's two exports. Each takes the module's state
// for the call: its own strings and templates first, its application
// object the process's.
#include "framework/win/ModuleState.h"
#include "shell/app/WizardHost.h"
#include "wizards/affinity/AffinityStrings.h"
#include "wizards/affinity/AffinityTemplates.h"
#include "wizards/affinity/WizardApp.h"

#include <type_traits>

namespace
{

// Made when the module is loaded, freed with it.
CWizardApp theApp;

// Holds addresses alone: the tables come by reference from their functions and theApp is a
// file-scope object, so a state built afresh for each call refers to the same three things.
CModuleState AffinityModuleState()
{
    CModuleState state;
    state.pStrings = &AffinityStringTable();
    state.pTemplates = &AffinityDialogTemplates();
    state.pApp = &theApp;
    return state;
}

} // namespace

extern "C" __attribute__((visibility("default"))) COlvoObject* AffinityWizard(CWnd* pOwner, const char* pszTitle,
                                                                              DocumentSettings* pSettings,
                                                                              COlvoPageList* pPages,
                                                                              CStyleTable* pStyles, DWORD* pMaxObjectId,
                                                                              int nLargeButtons)
{
    // Must come first, so that EnsureInitialized and the wizard run under this module's strings
    // and templates. As a local it is destroyed after the return value is computed, so it covers
    // the whole run.
    CModuleStateGuard guard(AffinityModuleState());
    theApp.EnsureInitialized();
    return theApp.RunAffinityWizard(pOwner, pszTitle, pSettings, pPages, pStyles, pMaxObjectId, nLargeButtons);
}

extern "C" __attribute__((visibility("default"))) COlvoObject* DoModal(CWnd* pOwner, const char* pszTitle,
                                                                       DocumentSettings* pSettings,
                                                                       COlvoPageList* pPages, CStyleTable* pStyles,
                                                                       DWORD* pMaxObjectId, int nLargeButtons)
{
    // An extern "C" name carries no parameter types, so a signature that differed from the host's
    // pointer type would still link; this stops the build instead.
    static_assert(std::is_same_v<decltype(&DoModal), WizardDoModalProc>);
    // AffinityWizard sets a guard of its own inside this one; the two are undone in reverse order.
    CModuleStateGuard guard(AffinityModuleState());
    return AffinityWizard(pOwner, pszTitle, pSettings, pPages, pStyles, pMaxObjectId, nLargeButtons);
}
