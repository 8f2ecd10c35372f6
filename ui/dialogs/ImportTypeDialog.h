// CImportTypeDialog: what imported text lines become (a card, a text frame,
// a work card or a table of so many columns) and whether blank lines are
// skipped. The caller reads the three values after IDOK.
#pragma once

#include "framework/win/Dialog.h"
#include "ui/controls/NumericEdit.h"

class CImportTypeDialog : public CDialog
{
public:
    explicit CImportTypeDialog(CWnd* pParent = nullptr);

    static constexpr int kMaxColumns = 9999;

    int m_nKind = 2; // an element kind: 2 card, 15 text frame, 28 work card, 27 table
    int m_nColumns = 4;
    int m_bSkipBlank = 1;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

protected:
    void OnKindClicked(UINT nID);

    DECLARE_COMMAND_MAP()

private:
    CNumericEdit m_columns;
};
