// CMarkPointDialog: one evaluation mark of a table cell and its points
// (dialog 547). The caller sets both texts and reads them after IDOK. OK is
// enabled exactly while the mark is not empty; the points run -10 to 10.
#pragma once

#include "framework/win/Dialog.h"
#include "ui/controls/NumericEdit.h"

class CMarkPointDialog : public CDialog
{
public:
    explicit CMarkPointDialog(CWnd* pParent = nullptr);

    static constexpr int kMinPoints = -10;
    static constexpr int kMaxPoints = 10;

    CString m_strMark;
    CString m_strPoints = "0";

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnMarkEdited();
    void OnMarkChosen();
    void OnPointsChanged();

    DECLARE_COMMAND_MAP()

private:
    void EnableOk();

    CNumericEdit m_points;
};
