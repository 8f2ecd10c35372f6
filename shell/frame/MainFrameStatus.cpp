#include "shell/frame/MainFrame.h"

#include "ui/bars/StatusBarEx.h"

void CMainFrame::SetStatusText(LPCSTR) {}

void CMainFrame::ShowIdleStatus() {}

void CMainFrame::PushStatus(UINT) {}

void CMainFrame::SetInfoText(LPCSTR) {}

BOOL CMainFrame::GetFontComboLogFont(LOGFONT&)
{
    return FALSE;
}

int CMainFrame::FindFontName(LPCSTR)
{
    return -1;
}

int CMainFrame::GetFontNameSel()
{
    return -1;
}

int CMainFrame::SelectFontName(LPCSTR)
{
    return -1;
}

void CMainFrame::SetFontNameSel(int) {}

void CMainFrame::SetFontNameText(LPCSTR) {}

void CMainFrame::SetFontSizeText(LPCSTR) {}

void CMainFrame::SetFontSizeSel(int) {}

bool CMainFrame::IsFontNameEnabled()
{
    return false;
}

void CMainFrame::SelectStyleName(LPCSTR) {}

void CMainFrame::SetStyleSel(int) {}

void CMainFrame::ShowZoomPercent(int) {}

void CMainFrame::SetFontColor(COLORREF) {}

void CMainFrame::SetFillColor(COLORREF) {}

void CMainFrame::SetLineColor(COLORREF) {}

void CMainFrame::SetFillPattern(int) {}

void CMainFrame::PlaceEasyConnectBar() {}

int CMainFrame::SelectPartsCategory(LPCSTR)
{
    return -1;
}

void CMainFrame::CloseStepList() {}

UINT CMainFrame::PaperCommandForForm(const FormData&)
{
    return 0;
}

LRESULT CMainFrame::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CMDIFrameWnd::DefWindowProc(message, wParam, lParam);
}

void CMainFrame::LayoutStatusPanes() {}

// ---- IMainFrameServices served here

void CMainFrame::EnableStyleCombo(bool) {}

void CMainFrame::EnableFontCombos(bool) {}

void CMainFrame::UpdateFontSizeCombo(const LOGFONT*, LPCSTR, bool) {}

int CMainFrame::FindFontInCombos(LPCSTR) const
{
    return -1;
}

void CMainFrame::SelectStyleInCombos(LPCSTR) {}

void CMainFrame::SetStyleComboSel(int) {}

void CMainFrame::FillStyleCombos(const CStyleTable&) {}

void CMainFrame::ShowZoomPercentage(int nPercent)
{
    ShowZoomPercent(nPercent);
}

void CMainFrame::UpdateZoomFitItems(int, int) {}

void CMainFrame::UpdateToolButtonImage(const FormData&) {}

void CMainFrame::PushStatusMessage(UINT nID)
{
    PushStatus(nID);
}

void CMainFrame::PopStatusMessage()
{
    PopStatus();
}

void CMainFrame::SetMessageText(LPCSTR lpszText)
{
    SetStatusText(lpszText);
}

void CMainFrame::ShowIdleMessage()
{
    ShowIdleStatus();
}

void CMainFrame::SetStatusInfoText(LPCSTR lpszText)
{
    SetInfoText(lpszText);
}

HBITMAP CMainFrame::GetCommandBitmap(UINT)
{
    return nullptr;
}

bool CMainFrame::IsOverviewBarVisible() const
{
    return false;
}

bool CMainFrame::IsOverviewBarFloating() const
{
    return false;
}

void CMainFrame::ShowOverviewBar(bool) {}

void CMainFrame::FloatOverviewBar(bool) {}

void CMainFrame::SetEasyConnectImage(HBITMAP) {}
