// The affinity wizard module's application object and the runner of its
// sheet, which its two exports call.
#pragma once

#include "framework/core/Types.h"
#include "ui/wizard/WizardApp.h"

class COlvoObject;
class COlvoPageList;
class CStyleTable;
class CWnd;
struct DocumentSettings;

// What a finished run answers: the current page's first element, else any
// page's, else a marker that is not null.
COlvoObject* FinishedResult(COlvoPageList& pages);

class CWizardApp : public CWizardAppBase
{
public:
    CWizardApp();

    // Runs the wizard modally over every page of the document: the current
    // page's first element when the user finished, null when he cancelled.
    COlvoObject* RunAffinityWizard(CWnd* pParent, const char* pszTitle, DocumentSettings* pSettings,
                                   COlvoPageList* pPages, CStyleTable* pStyles, DWORD* pHighestId, int nLargeButtons);
};
