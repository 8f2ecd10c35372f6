#include "document/OlvoDoc.h"
#include "framework/win/CmdUI.h"
#include "shell/app/OlvoApp.h"

BEGIN_COMMAND_MAP(COlvoApp, CWinApp)
END_COMMAND_MAP()

CDocument* COlvoApp::OpenDocumentFile(LPCSTR lpszFileName)
{
    return static_cast<CDocument*>(OpenDocumentEx(lpszFileName, AppOpenNormal));
}

COlvoDoc* COlvoApp::OpenDocumentEx(LPCSTR, int)
{
    return nullptr;
}

void COlvoApp::AddToRecentFileList(LPCSTR) {}

COlvoDoc* COlvoApp::NewDocumentFrom(LPCSTR, BOOL)
{
    return nullptr;
}

int COlvoApp::MessageBoxWithRedraw(LPCSTR pszText, UINT nType)
{
    return AfxMessageBox(pszText, nType);
}

void COlvoApp::ShowHelp(UINT, DWORD_PTR) {}

void COlvoApp::DocumentClosed()
{
    if (m_nOpenDocuments > 0)
        --m_nOpenDocuments;
}

void COlvoApp::OnAppFileNew() {}
void COlvoApp::OnAppFileOpen() {}
void COlvoApp::OnFilePrintSetup() {}
void COlvoApp::OnUpdateFilePrintSetup(CCmdUI*) {}
void COlvoApp::OnHelpContents() {}
void COlvoApp::OnHelpSearch() {}
void COlvoApp::OnUpdateHelp(CCmdUI*) {}
void COlvoApp::OnAppAbout() {}
void COlvoApp::OnScrollLock() {}
void COlvoApp::OnUpdateScrollLock(CCmdUI*) {}
