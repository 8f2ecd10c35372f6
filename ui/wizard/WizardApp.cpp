#include "ui/wizard/WizardApp.h"

CWizardAppBase::CWizardAppBase(LPCSTR lpszAppName, CWinApp* pCallerApp) : CWinApp(lpszAppName)
{
    // The base made this the process's application; the program's stays it.
    AfxSetApp(pCallerApp);
}

CWizardAppBase::~CWizardAppBase()
{
    if (AfxGetApp() == this)
        AfxSetApp(nullptr);
}

BOOL CWizardAppBase::InitInstance()
{
    return CWinApp::InitInstance();
}

BOOL CWizardAppBase::EnsureInitialized()
{
    if (!m_bInitialized)
    {
        m_bInitialized = true;
        m_bInitResult = InitInstance();
    }
    return m_bInitResult;
}
