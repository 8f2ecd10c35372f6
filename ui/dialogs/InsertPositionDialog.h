// CInsertPositionDialog: whether a new table row (template 612) or column
// (613) goes before (0) or after (1) the selected one. A caller that presets
// 1 leaves "before" unavailable.
#pragma once

#include "framework/win/Dialog.h"

class CInsertPositionDialog : public CDialog
{
public:
    CInsertPositionDialog(UINT nIDTemplate, CWnd* pParent = nullptr);

    int m_nPosition = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
