#include "shell/app/OlvoApp.h"

#include "document/UndoStore.h"
#include "framework/win/WinDefs.h"
#include "framework/win/Wnd.h"

#include <QWidget>

IMPLEMENT_DYNAMIC(COlvoApp, CWinApp)

COlvoApp::COlvoApp() = default;
COlvoApp::~COlvoApp() = default;

COlvoApp* GetOlvoApp()
{
    return dynamic_cast<COlvoApp*>(AfxGetApp());
}

void COlvoApp::RememberMainPlacement()
{
    if (m_pMainWnd == nullptr || m_pMainWnd->GetSafeHwnd() == nullptr || !m_pMainWnd->IsWindowVisible())
        return;
    if (const QWidget* pWidget = m_pMainWnd->GetWidget(); pWidget != nullptr && pWidget->isFullScreen())
        return;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (!m_pMainWnd->GetWindowPlacement(&wp))
        return;
    m_bMainMaximized = wp.showCmd == SW_SHOWMAXIMIZED;
    if (!CRect(wp.rcNormalPosition).IsRectEmpty())
        m_rectMainNormal = wp.rcNormalPosition;
}

BOOL COlvoApp::OnIdle(LONG lCount)
{
    // One finished undo job per pass, so a quick run of undo steps never
    // holds up input; the passes go on while jobs remain.
    const bool bMoreJobs = CUndoStore::ProcessFinishedJobs(1);
    RememberMainPlacement();
    const BOOL bMore = CWinApp::OnIdle(lCount);
    return bMore || bMoreJobs;
}

int COlvoApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt)
{
    // A failure the registration would report is only noted: start-up
    // shows its own notice.
    if (m_bRegistering)
    {
        m_bRegistering = false;
        return 0;
    }
    return CWinApp::DoMessageBox(lpszPrompt, nType, nIDPrompt);
}
