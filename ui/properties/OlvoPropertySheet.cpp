#include "ui/properties/OlvoPropertySheet.h"

IMPLEMENT_DYNAMIC(COlvoPropertySheet, CPropertySheet)

COlvoPropertySheet::COlvoPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage)
{
}

COlvoPropertySheet::~COlvoPropertySheet() = default;

BOOL COlvoPropertySheet::OnInitDialog()
{
    return CPropertySheet::OnInitDialog();
}

BOOL COlvoPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return CPropertySheet::OnCommand(wParam, lParam);
}

void COlvoPropertySheet::FreeSheetPageMemory() {}

void COlvoPropertySheet::RestoreActivePage() {}

int COlvoPropertySheet::FindSheetCaptionSlot(const CString&)
{
    return -1;
}

BOOL COlvoPropertySheet::SetActivePageByTitle(const CString&)
{
    return FALSE;
}
