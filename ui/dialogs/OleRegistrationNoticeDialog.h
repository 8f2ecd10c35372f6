// COleRegistrationNoticeDialog: start-up's notice that the program could not
// be registered with the desktop, saying what failed, with a check box
// against showing it again. After DoModal m_bDontShowAgain holds the check
// box; start-up keeps it as "IgnoreRegisterFailed".
#pragma once

#include "framework/core/String.h"
#include "framework/gdi/Icon.h"
#include "framework/win/Dialog.h"

class COleRegistrationNoticeDialog : public CDialog
{
public:
    explicit COleRegistrationNoticeDialog(const CString& strFailure, CWnd* pParent = nullptr);
    ~COleRegistrationNoticeDialog() override;

    int m_bDontShowAgain = FALSE;
    CString m_strFailure;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    HICON m_hIcon = nullptr;
};
