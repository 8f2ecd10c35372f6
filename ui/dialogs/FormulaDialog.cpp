/*
 * Shows and changes the sum settings of a table's selected cells. ReadCells merges the cells into
 * one common state, ShowSum puts that state into the controls, and on OK ValidateSum checks both
 * sums before StoreSum writes to a cell. The number n ties it together: 0 is the sum limited by
 * m_nRow, 1 the one limited by m_nColumn, and it indexes kIds and m_sums, with the two edits at n
 * * 2 and n * 2 + 1.
 */
#include "ui/dialogs/FormulaDialog.h"

#include "foundation/window/MessageHelpers.h"
#include "foundation/window/WindowUtil.h"
#include "framework/core/String.h"
#include "framework/win/Button.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/ValueDialogs.h"

namespace
{

struct SumIds
{
    UINT check, first, last;
    UINT message;
};

constexpr SumIds kIds[2] = {{IDC_FORMULA_VERT_SUM, IDC_FORMULA_FIRST_ROW, IDC_FORMULA_LAST_ROW, 40416},
                            {IDC_FORMULA_HORZ_SUM, IDC_FORMULA_FIRST_COLUMN, IDC_FORMULA_LAST_COLUMN, 40417}};

// The cell's flag and range of sum n (the ranges are stored crosswise).
void ReadSum(const COlvoObject& cell, int n, int& nFlag, int& nFirst, int& nLast)
{
    // StoreSum pairs flags and ranges in the same crossed way. Changing one side alone would put a
    // range into the other sum.
    if (n == 0)
    {
        nFlag = cell.IsVertSum() ? BST_CHECKED : BST_UNCHECKED;
        cell.GetHorzSumRange(nFirst, nLast);
    }
    else
    {
        nFlag = cell.IsHorzSum() ? BST_CHECKED : BST_UNCHECKED;
        cell.GetVertSumRange(nFirst, nLast);
    }
}

} // namespace

CFormulaDialog::CFormulaDialog(COlvoObject* pTable, CWnd* pParent) : CDialog(IDD_FORMULA, pParent), m_pTable(pTable) {}

BEGIN_COMMAND_MAP(CFormulaDialog, CDialog)
ON_EN_CHANGE(IDC_FORMULA_FIRST_ROW, &CFormulaDialog::OnRowTyped),
    ON_EN_CHANGE(IDC_FORMULA_LAST_ROW, &CFormulaDialog::OnRowTyped),
    ON_EN_CHANGE(IDC_FORMULA_FIRST_COLUMN, &CFormulaDialog::OnColumnTyped),
    ON_EN_CHANGE(IDC_FORMULA_LAST_COLUMN, &CFormulaDialog::OnColumnTyped),
    END_COMMAND_MAP()

        void CFormulaDialog::ReadCells()
{
    const CSize size = m_pTable->GetTableSize();
    bool bFirst = true;
    for (int nRow = 0; nRow < size.cy; ++nRow)
    {
        for (int nCol = 0; nCol < size.cx; ++nCol)
        {
            // Cells are numbered row by row: in a table 3 columns wide, row 2 and column 1 give 2
            // * 3 + 1 = 7.
            const int nIndex = nRow * size.cx + nCol;
            const COlvoObject* pCell = m_pTable->GetCellAt(nIndex);
            if (pCell == nullptr || !m_pTable->IsCellSelected(nIndex))
                continue;
            for (int n = 0; n < 2; ++n)
            {
                int nFlag = 0, nFirst = 0, nLast = 0;
                ReadSum(*pCell, n, nFlag, nFirst, nLast);
                Sum& sum = m_sums[static_cast<size_t>(n)];
                // The first selected cell sets the state and later ones can only blur it. Once a
                // value is -1 or indeterminate nothing here turns it back, so the order of the
                // cells does not matter.
                if (bFirst)
                {
                    sum = {nFlag, nFirst, nLast};
                    continue;
                }
                if (sum.nFlag != nFlag)
                    sum.nFlag = BST_INDETERMINATE;
                if (sum.nFirst != nFirst)
                    sum.nFirst = -1;
                if (sum.nLast != nLast)
                    sum.nLast = -1;
            }
            // bFirst is cleared only here, after both sums have taken their values from the first
            // cell.
            if (bFirst)
            {
                m_nRow = nRow;
                m_nColumn = nCol;
                bFirst = false;
            }
            else
            {
                if (nRow != m_nRow)
                    m_nRow = -1;
                if (nCol != m_nColumn)
                    m_nColumn = -1;
            }
        }
    }
}

BOOL CFormulaDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // i / 2 picks the sum and i % 2 its end, so edit 3 is the last column of sum 1.
    for (size_t i = 0; i < m_edits.size(); ++i)
        AfxSubclassDlgItem(&m_edits[i], i % 2 == 0 ? kIds[i / 2].first : kIds[i / 2].last, this);
    // Without a table the row and column stay -1, and ShowSum then disables both sums.
    if (m_pTable != nullptr)
        ReadCells();
    m_bFilling = true;
    ShowSum(0);
    ShowSum(1);
    m_bFilling = false;
    return TRUE;
}

void CFormulaDialog::ShowSum(int n)
{
    const SumIds& ids = kIds[n];
    // The 0-based row is also the number of rows above it: for cells in row 3 the range runs from
    // 1 to 3. Columns work the same way.
    const int nLimit = n == 0 ? m_nRow : m_nColumn;
    CNumericEdit& first = m_edits[static_cast<size_t>(n * 2)];
    CNumericEdit& last = m_edits[static_cast<size_t>(n * 2 + 1)];
    CWnd* pCheck = GetDlgItem(static_cast<int>(ids.check));
    if (nLimit <= 0)
    {
        // Nothing lies above the first row (or left of the first column),
        // and cells of several rows share no range.
        pCheck->EnableWindow(FALSE);
        for (CNumericEdit* pEdit : {&first, &last})
        {
            pEdit->SetRange(0, 0);
            pEdit->EnableWindow(FALSE);
        }
        return;
    }
    const Sum& sum = m_sums[static_cast<size_t>(n)];
    first.SetRange(1, nLimit);
    last.SetRange(1, nLimit);
    if (sum.nFirst >= 0)
        first.SetValue(sum.nFirst + 1);
    // A stored end past the limit is shown as the limit: with nLimit 3, a stored 5 becomes min(5,
    // 2) + 1 = 3. An end of -1 leaves the edit as it is.
    if (sum.nLast >= 0)
        last.SetValue(std::min(sum.nLast, nLimit - 1) + 1);
    // With one row or column to add, the range can only be 1 to 1, so the edits are locked while
    // the check box stays usable.
    if (nLimit == 1)
    {
        first.EnableWindow(FALSE);
        last.EnableWindow(FALSE);
    }
    SetButtonCheck(pCheck, sum.nFlag);
}

void CFormulaDialog::OnTyped(int n)
{
    // Only the user's typing ticks the box, not the dialog's own filling in.
    if (!m_bFilling)
        SetButtonCheck(GetDlgItem(static_cast<int>(kIds[n].check)), BST_CHECKED);
}

void CFormulaDialog::OnRowTyped()
{
    OnTyped(0);
}

void CFormulaDialog::OnColumnTyped()
{
    OnTyped(1);
}

bool CFormulaDialog::ValidateSum(int n)
{
    const SumIds& ids = kIds[n];
    // A disabled check box means ShowSum found nothing to add for this sum, so its edits are not
    // examined.
    if (!GetDlgItem(static_cast<int>(ids.check))->IsWindowEnabled())
        return true;
    const int nLimit = n == 0 ? m_nRow : m_nColumn;
    for (int k = 0; k < 2; ++k)
    {
        CNumericEdit& edit = m_edits[static_cast<size_t>(n * 2 + k)];
        CString strText;
        edit.GetWindowText(strText);
        // Left empty where the cells differ: each keeps its own.
        if (strText.IsEmpty())
            continue;
        const int nValue = edit.GetValue();
        if (nValue >= 1 && nValue <= nLimit)
            continue;
        CString strFormat;
        strFormat.LoadString(ids.message);
        CString strMessage;
        // The message text takes the lowest and highest value allowed, for instance 1 and 3 when 4
        // was typed in row 3.
        strMessage.Format(strFormat.GetString(), 1, nLimit);
        ShowMessage(strMessage, MB_ICONEXCLAMATION, 0);
        // The refused number is selected and focused, so that typing replaces it.
        edit.SetSel(0, -1);
        GotoDlgCtrl(&edit);
        return false;
    }
    return true;
}

void CFormulaDialog::StoreSum(int n, COlvoObject& cell) const
{
    const SumIds& ids = kIds[n];
    const CWnd* pCheck = GetDlgItem(static_cast<int>(ids.check));
    if (!pCheck->IsWindowEnabled())
        return;
    const UINT nState = IsDlgButtonChecked(static_cast<int>(ids.check));
    // An indeterminate box was neither ticked nor cleared, so the cell keeps its own flag.
    if (nState != BST_INDETERMINATE)
    {
        if (n == 0)
            cell.SetVertSum(nState == BST_CHECKED);
        else
            cell.SetHorzSum(nState == BST_CHECKED);
    }
    // Starts from the cell's own range and replaces just the ends that have a number. A cell with
    // 0 to 4, an empty first edit and 3 in the last one ends up with 0 to 2.
    int nFirst = 0, nLast = 0;
    if (n == 0)
        cell.GetHorzSumRange(nFirst, nLast);
    else
        cell.GetVertSumRange(nFirst, nLast);
    const int nNewFirst = m_edits[static_cast<size_t>(n * 2)].GetValue();
    const int nNewLast = m_edits[static_cast<size_t>(n * 2 + 1)].GetValue();
    if (nNewFirst > 0)
        nFirst = nNewFirst - 1;
    if (nNewLast > 0)
        nLast = nNewLast - 1;
    if (n == 0)
        cell.SetHorzSumRange(nFirst, nLast);
    else
        cell.SetVertSumRange(nFirst, nLast);
}

void CFormulaDialog::OnOK()
{
    // Both sums must pass before the loop starts, so a refused number leaves the dialog open and
    // the cells unchanged.
    if (!ValidateSum(0) || !ValidateSum(1))
        return;
    if (m_pTable != nullptr)
    {
        const CSize size = m_pTable->GetTableSize();
        for (int nIndex = 0; nIndex < size.cx * size.cy; ++nIndex)
        {
            COlvoObject* pCell = m_pTable->GetCellAt(nIndex);
            if (pCell == nullptr || !m_pTable->IsCellSelected(nIndex))
                continue;
            StoreSum(0, *pCell);
            StoreSum(1, *pCell);
        }
    }
    EndDialog(IDOK);
}
