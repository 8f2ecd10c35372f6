/*
 * Edits a document's information texts directly in the caller's record, with the path shown beside
 * them and the compression flag kept in the dialog.
 */
#include "ui/dialogs/FileInfoDialog.h"

#include "framework/win/DataExchange.h"
#include "resources/Program/ProgramDialogs.h"

// Folding the flag to TRUE or FALSE keeps other nonzero values, such as 2 for indeterminate, from
// reaching the check box.
CFileInfoDialog::CFileInfoDialog(DocumentFileInfo* pInfo, BOOL bCompress, CWnd* pParent)
    : CDialog(IDD_FILE_INFO, pParent), m_pInfo(pInfo), m_bCompress(bCompress ? TRUE : FALSE)
{
}

BOOL CFileInfoDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The name is shown, never taken back.
    SetDlgItemText(IDC_INFO_FILE_NAME, m_pInfo->m_strPath);
    return TRUE;
}

void CFileInfoDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The texts are bound to the record without a copy, so m_pInfo must be valid for as long as
    // the dialog exchanges data.
    DDX_Text(pDX, IDC_INFO_THEME, m_pInfo->m_strTitle);
    DDX_Text(pDX, IDC_INFO_SUBJECT, m_pInfo->m_strSubject);
    DDX_Text(pDX, IDC_INFO_AUTHOR, m_pInfo->m_strAuthor);
    DDX_Text(pDX, IDC_INFO_MANAGER, m_pInfo->m_strManager);
    DDX_Text(pDX, IDC_INFO_COMPANY, m_pInfo->m_strCompany);
    DDX_Text(pDX, IDC_INFO_CATEGORY, m_pInfo->m_strCategory);
    DDX_Text(pDX, IDC_INFO_KEYWORDS, m_pInfo->m_strKeywords);
    DDX_Text(pDX, IDC_INFO_COMMENTS, m_pInfo->m_strComments);
    DDX_Check(pDX, IDC_INFO_COMPRESS, m_bCompress);
}
