// CSplitCellsDialog (477 "セルの分割"): the columns and rows to split the
// selected cells into, and for several mergeable cells whether they are
// merged first. The caller sets the cell count and whether the cells can be
// merged before DoModal and reads the answers after IDOK. OK refuses a count
// that is empty or outside 1 to 32, and the dialog stays.
#pragma once

#include "framework/win/Dialog.h"
#include "ui/controls/NumericEdit.h"

class CSplitCellsDialog : public CDialog
{
public:
    explicit CSplitCellsDialog(CWnd* pParent = nullptr);

    static constexpr int kMinCount = 1;
    static constexpr int kMaxCount = 32;

    // In.
    int m_nSelectedCells = 1;
    bool m_bCanMerge = false;
    // Out, after IDOK.
    int m_nColumns = 2;
    int m_nRows = 1;
    bool m_bMergeFirst = false;

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    // False, with the message shown and the box focused, when the box holds
    // no count of the range.
    bool CheckCount(CNumericEdit& edit);

    CNumericEdit m_columns;
    CNumericEdit m_rows;
};
