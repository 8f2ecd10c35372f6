// CFormulaDialog: the sums of the selected cells of a table. A vertical sum
// adds the cell's column over a range of the rows above it, a horizontal sum
// its row over a range of the columns left of it; ranges are shown 1-based.
// Where the cells differ, a flag shows indeterminate and a range value
// empty, and OK leaves those as each cell has them.
#pragma once

#include "framework/win/Dialog.h"
#include "ui/controls/NumericEdit.h"

#include <array>

class COlvoObject;

class CFormulaDialog : public CDialog
{
public:
    CFormulaDialog(COlvoObject* pTable, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The row and column the selected cells share, -1 where they differ.
    int GetRow() const { return m_nRow; }
    int GetColumn() const { return m_nColumn; }

protected:
    void OnRowTyped();
    void OnColumnTyped();

    DECLARE_COMMAND_MAP()

private:
    // One sum: the vertical one over rows (0) or the horizontal one over columns (1).
    struct Sum
    {
        int nFlag = 0; // BST_CHECKED, BST_UNCHECKED or BST_INDETERMINATE
        int nFirst = -1;
        int nLast = -1; // 0-based; -1 where the cells differ
    };
    void ReadCells();
    void ShowSum(int n);
    bool ValidateSum(int n);
    void StoreSum(int n, COlvoObject& cell) const;
    void OnTyped(int n);

    COlvoObject* m_pTable;
    int m_nRow = -1;
    int m_nColumn = -1;
    std::array<Sum, 2> m_sums{};
    // First and last row, then first and last column.
    std::array<CNumericEdit, 4> m_edits;
    // Set while the dialog writes the edits itself.
    bool m_bFilling = false;
};
