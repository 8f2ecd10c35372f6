// CClosedIslandDialog: whether a closed island shows its child cards as
// thickness, and how many child cards make one step of it. The caller gives
// the page's setting (0 off) and reads it back after IDOK.
#pragma once

#include "framework/win/Dialog.h"
#include "ui/controls/NumericEdit.h"

class CClosedIslandDialog : public CDialog
{
public:
    explicit CClosedIslandDialog(CWnd* pParent = nullptr);

    static constexpr int kMaxCount = 9999;

    // Child cards per step of thickness; 0 shows none.
    int m_nSetting = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CNumericEdit m_count;
    int m_bThickness = 0;
    int m_nCount = 1;
};
