/*
 * Takes a page number from a numeric edit and returns it only when it lies within 1 to
 * m_nPageCount.
 */
#include "ui/dialogs/PageSelectDialog.h"

#include "framework/win/DataExchange.h"
#include "resources/Program/SmallDialogs.h"

CPageSelectDialog::CPageSelectDialog(CWnd* pParent) : CDialog(IDD_PAGE_SELECT, pParent) {}

BOOL CPageSelectDialog::OnInitDialog()
{
    AfxSubclassDlgItem(&m_page, IDC_PAGE_SELECT_PAGE, this);
    m_page.SetRange(1, m_nPageCount);
    m_page.SetValue(m_nPage);
    return CDialog::OnInitDialog();
}

void CPageSelectDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        return;
    pDX->PrepareEditCtrl(IDC_PAGE_SELECT_PAGE);
    const int nPage = m_page.GetValue();
    // Checked while still in a local: a refusal leaves the exchange here, so m_nPage keeps its
    // earlier value.
    DDV_MinMaxInt(pDX, nPage, 1, m_nPageCount);
    m_nPage = nPage;
}
