#include "shell/frame/MainFrame.h"

void CMainFrame::ToggleFullScreen() {}

void CMainFrame::BeginPrintPreview(COlvoView* pView)
{
    m_pPreviewView = pView;
}

void CMainFrame::EndPrintPreview()
{
    m_pPreviewView = nullptr;
}

void CMainFrame::CloseFrame()
{
    SendMessage(WM_CLOSE);
}

void CMainFrame::MinuteTick() {}

void CMainFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CMDIFrameWnd::OnActivate(nState, pWndOther, bMinimized);
}

int CMainFrame::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    return CMDIFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

BOOL CMainFrame::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    return CMDIFrameWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CMainFrame::OnSysCommand(UINT nID, LPARAM lParam)
{
    CMDIFrameWnd::OnSysCommand(nID, lParam);
}

void CMainFrame::OnSize(UINT nType, int cx, int cy)
{
    CMDIFrameWnd::OnSize(nType, cx, cy);
}

void CMainFrame::OnMove(int x, int y)
{
    CMDIFrameWnd::OnMove(x, y);
}

void CMainFrame::OnSettingChange(UINT uFlags, LPCSTR lpszSection)
{
    CMDIFrameWnd::OnSettingChange(uFlags, lpszSection);
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent)
{
    CMDIFrameWnd::OnTimer(nIDEvent);
}

// ---- IMainFrameServices served here

void CMainFrame::EnterPreviewMode(COlvoView* pView)
{
    BeginPrintPreview(pView);
}

void CMainFrame::LeavePreviewMode()
{
    EndPrintPreview();
}
