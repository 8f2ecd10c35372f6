/*
 * Fills two numeric boxes with a starting split of two columns by one row, and settles the merge
 * choice from the cell count the caller has set. On OK both boxes pass through one check before
 * any answer is stored, so a refused count leaves the output members as they were.
 */
#include "ui/properties/SplitCellsDialog.h"

#include "framework/win/CommandIds.h"
#include "framework/win/WinApp.h"
#include "resources/Program/CellDialogs.h"

CSplitCellsDialog::CSplitCellsDialog(CWnd* pParent) : CDialog(IDD_SPLIT_CELLS, pParent) {}

BOOL CSplitCellsDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    AfxSubclassDlgItem(&m_columns, IDC_SPLIT_COLUMNS, this);
    AfxSubclassDlgItem(&m_rows, IDC_SPLIT_ROWS, this);
    m_columns.SetRange(kMinCount, kMaxCount);
    m_rows.SetRange(kMinCount, kMaxCount);
    m_columns.SetValue(2);
    m_rows.SetValue(1);
    if (m_nSelectedCells != 1)
        CheckDlgButton(IDC_SPLIT_EACH, BST_CHECKED);
    // With several cells that cannot be merged, the split-each button stays checked but locked, so
    // m_bMergeFirst comes out false.
    if (m_nSelectedCells == 1 || !m_bCanMerge)
    {
        for (int nID : {IDC_SPLIT_EACH, IDC_SPLIT_MERGE_FIRST})
            if (CWnd* pButton = GetDlgItem(nID))
                pButton->EnableWindow(FALSE);
    }
    return TRUE;
}

bool CSplitCellsDialog::CheckCount(CNumericEdit& edit)
{
    if (edit.GetWindowTextLength() > 0 && edit.IsValueInRange())
        return true;
    CString strLow;
    strLow.Format("%d", kMinCount);
    CString strHigh;
    strHigh.Format("%d", kMaxCount);
    CString text;
    AfxFormatString2(text, AFX_IDP_PARSE_INT_RANGE, strLow, strHigh);
    AfxMessageBox(text, MB_ICONEXCLAMATION, AFX_IDP_PARSE_INT_RANGE);
    edit.SetFocus();
    edit.SetSel(0, -1);
    return false;
}

void CSplitCellsDialog::OnOK()
{
    // The test stops at the first bad box, so one OK shows at most one message.
    if (!CheckCount(m_columns) || !CheckCount(m_rows))
        return;
    m_nColumns = m_columns.GetValue();
    m_nRows = m_rows.GetValue();
    m_bMergeFirst = IsDlgButtonChecked(IDC_SPLIT_MERGE_FIRST) == BST_CHECKED;
    CDialog::OnOK();
}
