// The main frame as the toolbar dialogs see it (ui/bars/ToolBarCustomizeHost.h).
#pragma once

#include "shell/frame/MainFrame.h"
#include "views/base/OlvoView.h"

// Forwards the toolbar dialogs' requests to the main frame and holds no toolbar state of its own,
// so a change made through the returned references and pointers is made directly in the frame's
// lists.
class CMainFrameToolBarHost : public IToolBarCustomizeHost
{
public:
    explicit CMainFrameToolBarHost(CMainFrame* pFrame) : m_pFrame(pFrame) {}
    CFrameWnd* GetHostFrame() override { return m_pFrame; }
    std::vector<CToolBarEntry>& GetToolBarArray() override { return m_pFrame->GetSystemToolBars(); }
    std::vector<CToolBarEntry>* GetUserToolBarArray() override { return m_pFrame->GetUserToolBars(); }
    std::vector<CToolBarEntry>& GetAllSystemToolBarArray() override { return m_pFrame->GetAllSystemToolBars(); }
    std::vector<std::vector<CToolBarEntry>*> GetAllUserToolBarArrays() override
    {
        // Hands out the addresses of both user lists, diagram first and then document, so a caller
        // can reach the bars of either kind whichever view is active.
        return {&m_pFrame->GetDiagramUserToolBars(), &m_pFrame->GetDocumentUserToolBars()};
    }
    BOOL InsertToolBarItem(COlvoToolBar* pBar, int nIndex, UINT nCommand, int nWidth) override
    {
        return m_pFrame->InsertToolBarItem(pBar, nIndex, nCommand, nWidth);
    }
    void ResetToolBar(int nIndex) override { m_pFrame->ResetToolBar(nIndex); }
    COlvoToolBar* CreateUserToolBar(LPCSTR lpszTitle, BOOL bFloat) override
    {
        return m_pFrame->CreateUserToolBar(lpszTitle, bFloat);
    }
    int GetNextUserToolBarNumber() const override { return m_pFrame->GetNextUserToolBarNumber(); }
    void SetNextUserToolBarNumber(int n) override { m_pFrame->SetNextUserToolBarNumber(n); }
    void ApplyActiveZoomMode() override
    {
        // With no active view there is nothing to zoom, and the call does nothing.
        if (COlvoView* pView = m_pFrame->GetActiveOlvoView())
            pView->ApplyZoomMode();
    }

private:
    // Not owned and not checked for null: the frame must be valid and outlive this host.
    CMainFrame* m_pFrame;
};
