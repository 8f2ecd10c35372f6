/*
 * Edits one number through a check box and a count field, where 0 stands for an unticked box.
 */
#include "ui/dialogs/ClosedIslandDialog.h"

#include "framework/win/DataExchange.h"
#include "resources/Program/ValueDialogs.h"

CClosedIslandDialog::CClosedIslandDialog(CWnd* pParent) : CDialog(IDD_CLOSED_ISLAND, pParent) {}

BOOL CClosedIslandDialog::OnInitDialog()
{
    AfxSubclassDlgItem(&m_count, IDC_CLOSED_ISLAND_COUNT, this);
    m_count.SetRange(1, kMaxCount);
    m_bThickness = m_nSetting != 0 ? 1 : 0;
    m_nCount = m_nSetting != 0 ? m_nSetting : 1;
    // The fields are filled first because the base call loads them into the controls.
    return CDialog::OnInitDialog();
}

void CClosedIslandDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_CLOSED_ISLAND_THICKNESS, m_bThickness);
    DDX_Text(pDX, IDC_CLOSED_ISLAND_COUNT, m_nCount);
    // On saving, the count must be in range even with the box unticked.
    DDV_MinMaxInt(pDX, m_nCount, 1, kMaxCount);
    if (pDX->m_bSaveAndValidate)
        m_nSetting = m_bThickness ? m_nCount : 0;
}
