// CAddPaletteDialog (600): the name of a new palette; OK only while the name
// is not empty.
#pragma once

#include "framework/win/Dialog.h"

class CAddPaletteDialog : public CDialog
{
public:
    explicit CAddPaletteDialog(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strName;

protected:
    void OnNameChange();

    DECLARE_COMMAND_MAP()
};
