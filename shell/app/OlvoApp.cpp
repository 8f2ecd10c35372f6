#include "shell/app/OlvoApp.h"

IMPLEMENT_DYNAMIC(COlvoApp, CWinApp)

COlvoApp::COlvoApp() = default;
COlvoApp::~COlvoApp() = default;

COlvoApp* GetOlvoApp()
{
    return dynamic_cast<COlvoApp*>(AfxGetApp());
}

BOOL COlvoApp::InitInstance()
{
    return FALSE;
}

int COlvoApp::ExitInstance()
{
    return CWinApp::ExitInstance();
}

BOOL COlvoApp::OnIdle(LONG lCount)
{
    return CWinApp::OnIdle(lCount);
}

int COlvoApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt)
{
    return CWinApp::DoMessageBox(lpszPrompt, nType, nIDPrompt);
}
