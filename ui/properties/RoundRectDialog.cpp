/*
 * Shows a unit and two amounts and writes them back to the same public members on OK, so a
 * cancelled dialog leaves them as they were given.
 */
#include "ui/properties/RoundRectDialog.h"

#include "resources/Program/ProgramDialogs.h"

#include <cstdlib>

CRoundRectDialog::CRoundRectDialog(int nUnit, int nHorz, int nVert, CWnd* pParent)
    : CDialog(IDD_ROUND_RECT, pParent), m_nUnit(nUnit), m_nHorz(nHorz), m_nVert(nVert)
{
}

BOOL CRoundRectDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_nUnit == 0)
        CheckRadioButton(IDC_ROUND_PIXELS, IDC_ROUND_PERCENT, IDC_ROUND_PIXELS);
    else if (m_nUnit == 1)
        CheckRadioButton(IDC_ROUND_PIXELS, IDC_ROUND_PERCENT, IDC_ROUND_PERCENT);
    // An unset amount leaves its edit blank, which OnOK reads as no change, so -1 survives unless
    // something is typed.
    if (m_nHorz != -1)
        SetDlgItemInt(IDC_ROUND_HORZ, static_cast<UINT>(m_nHorz));
    if (m_nVert != -1)
        SetDlgItemInt(IDC_ROUND_VERT, static_cast<UINT>(m_nVert));
    return TRUE;
}

void CRoundRectDialog::OnOK()
{
    // With neither radio checked, a unit other than 0 or 1 passes through unchanged.
    if (IsDlgButtonChecked(IDC_ROUND_PIXELS) == BST_CHECKED)
        m_nUnit = 0;
    else if (IsDlgButtonChecked(IDC_ROUND_PERCENT) == BST_CHECKED)
        m_nUnit = 1;
    // An empty edit keeps the amount; otherwise its leading integer counts.
    CString text;
    if (GetDlgItemText(IDC_ROUND_HORZ, text) > 0)
        m_nHorz = std::atoi(text);
    if (GetDlgItemText(IDC_ROUND_VERT, text) > 0)
        m_nVert = std::atoi(text);
    CDialog::OnOK();
}
