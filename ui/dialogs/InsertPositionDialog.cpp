/*
 * Offers before or after as one radio group, whose index is m_nPosition, in whichever template the
 * caller names.
 */
#include "ui/dialogs/InsertPositionDialog.h"

#include "framework/win/DataExchange.h"
#include "resources/Program/ValueDialogs.h"

CInsertPositionDialog::CInsertPositionDialog(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

BOOL CInsertPositionDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_nPosition == 1)
    {
        if (CWnd* pBefore = GetDlgItem(IDC_INSERT_BEFORE))
            pBefore->EnableWindow(FALSE);
    }
    return TRUE;
}

void CInsertPositionDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The group starts at the "before" button, so the index is 0 there.
    DDX_Radio(pDX, IDC_INSERT_BEFORE, m_nPosition);
}
