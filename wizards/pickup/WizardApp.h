// The pick-up wizard module's application object and the runners of its
// sheet, which its four exports call.
#pragma once

#include "framework/core/Types.h"
#include "ui/wizard/WizardApp.h"

class CObArray;
class COlvoObject;
class COlvoPageList;
class CStyleTable;
class CWnd;
struct DocumentSettings;

class CWizardApp : public CWizardAppBase
{
public:
    CWizardApp();

    // The pick over the ungrouped cards of the document's current page: the
    // page's first element when the user finished, null when he cancelled.
    COlvoObject* RunPickupWizard(CWnd* pParent, const char* pszTitle, DocumentSettings* pSettings,
                                 COlvoPageList* pPages, CStyleTable* pStyles, DWORD* pHighestId, int nLargeButtons);
    // The pick over the caller's cards, without a toolbar: 1 when the user
    // finished, 0 when he cancelled.
    int RunPickupWizard2(CWnd* pParent, const char* pszTheme, CObArray* pCards, int nLargeButtons);
};
