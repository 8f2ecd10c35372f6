// CWizardAppBase: the application object of a wizard module, made when the
// module is loaded and destroyed when it is freed. It never takes over the
// process's application at construction (the program's stays current); the
// module's entry makes it current for the call through the module-state
// guard (framework/win/ModuleState.h). Its name is the module's string
// 57344, the product's name, and its profile is the program's own INI file,
// already open, so the wizard's sections lie beside the program's settings.
#pragma once

#include "framework/win/WinApp.h"

class TIVANE_MODULE_API CWizardAppBase : public CWinApp
{
public:
    // The application's name is read from the chain, so the module's table
    // must be in it (or its name passed).
    explicit CWizardAppBase(LPCSTR lpszAppName = nullptr, CWinApp* pCallerApp = AfxGetApp());
    ~CWizardAppBase() override;

    BOOL InitInstance() override;
    // Runs InitInstance on the first call only; the entry calls it once it
    // holds the module's state.
    BOOL EnsureInitialized();

private:
    bool m_bInitialized = false;
    BOOL m_bInitResult = FALSE;
};
