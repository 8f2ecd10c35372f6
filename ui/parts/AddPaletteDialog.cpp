/*
 * Asks for a name and holds OK disabled while the edit is empty; OnOK tests the name once more
 * before closing, so m_strName is not empty after IDOK.
 */
#include "ui/parts/AddPaletteDialog.h"

#include "resources/Program/PartsDialogs.h"

CAddPaletteDialog::CAddPaletteDialog(CWnd* pParent) : CDialog(IDD_ADD_PALETTE, pParent) {}

BEGIN_COMMAND_MAP(CAddPaletteDialog, CDialog)
ON_EN_CHANGE(IDC_PARTS_NAME, &CAddPaletteDialog::OnNameChange), END_COMMAND_MAP()

                                                                    BOOL CAddPaletteDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    return TRUE;
}

void CAddPaletteDialog::OnNameChange()
{
    CString strName;
    GetDlgItemText(IDC_PARTS_NAME, strName);
    GetDlgItem(IDOK)->EnableWindow(!strName.IsEmpty());
}

void CAddPaletteDialog::OnOK()
{
    GetDlgItemText(IDC_PARTS_NAME, m_strName);
    // Returning without the base call leaves the dialog open.
    if (m_strName.IsEmpty())
        return;
    CDialog::OnOK();
}
