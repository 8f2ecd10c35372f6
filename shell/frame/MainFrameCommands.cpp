#include "shell/frame/MainFrame.h"

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return CMDIFrameWnd::OnCommand(wParam, lParam);
}

BOOL CMainFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return CMDIFrameWnd::OnNotify(wParam, lParam, pResult);
}

void CMainFrame::TrackToolBarMenu(COlvoToolBar*, UINT, UINT, UINT) {}

void CMainFrame::UncheckGroupButtons() {}

void CMainFrame::SetToolButtonCheck(UINT, int) {}

CMenu* CMainFrame::GetCurrentMenu()
{
    return nullptr;
}

void CMainFrame::RepaintMenuBar() {}

COlvoView* CMainFrame::RunWizardDll(LPCSTR)
{
    return nullptr;
}

void CMainFrame::TogglePresentation(CWnd*) {}

void CMainFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    CMDIFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
}

void CMainFrame::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    CMDIFrameWnd::OnMenuSelect(nItemID, nFlags, hSysMenu);
}

void CMainFrame::OnContextMenu(CWnd* pWnd, CPoint pos)
{
    CMDIFrameWnd::OnContextMenu(pWnd, pos);
}

// ---- IMainFrameServices served here

void CMainFrame::UpdateZoomMenu(int, int, UINT) {}

void CMainFrame::SetGroupButtonTool(UINT, int) {}

void CMainFrame::SetToolButtonState(UINT nID, bool bPressed)
{
    SetToolButtonCheck(nID, bPressed ? 1 : 0);
}

void CMainFrame::RefreshToolGroupButtons() {}

CWnd* CMainFrame::GetPresentationWnd()
{
    return m_pPresentationWnd;
}
