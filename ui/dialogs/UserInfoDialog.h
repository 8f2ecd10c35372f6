// CUserInfoDialog: the author and place that new notes take, asked for at
// start-up when the profile has no author. It shows the program settings'
// "Author" and "Place" and stores both on OK.
#pragma once

#include "framework/win/Dialog.h"

class CUserInfoDialog : public CDialog
{
public:
    explicit CUserInfoDialog(CWnd* pParent = nullptr);

    CString m_strAuthor;
    CString m_strPlace;

    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
