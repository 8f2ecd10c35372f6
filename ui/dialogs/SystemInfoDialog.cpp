#include "ui/dialogs/SystemInfoDialog.h"

#include "resources/Program/ProgramResources.h"
#include "resources/Program/ShellDialogs.h"

#include <string>

CSystemInfoDialog::CSystemInfoDialog(CWnd* pParent) : CDialog(IDD_SYSTEM_INFO, pParent) {}

CString CSystemInfoDialog::LoadCreditsText()
{
    std::string bytes;
    if (!ProgramResources().LoadData("TEXT_FILE", MAKEINTRESOURCE(IDR_CREDITS_TEXT), bytes))
        return CString();
    // The text ends at its first zero byte, as a text file read into a string would.
    return CString(bytes.c_str());
}

BOOL CSystemInfoDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_SYSTEM_INFO_CREDITS, LoadCreditsText());
    CString strCount;
    strCount.Format("%d", m_nOpenDocuments);
    SetDlgItemText(IDC_SYSTEM_INFO_DOCUMENTS, strCount);
    // OK takes the focus, so the credits show from their first line rather
    // than selected to their end.
    if (CWnd* pOk = GetDlgItem(IDOK))
    {
        GotoDlgCtrl(pOk);
        return FALSE;
    }
    return TRUE;
}
