// The caution before a slow print job (dialog 902): translucent or shadowed
// elements may take minutes to print.
#pragma once

#include "framework/win/Dialog.h"

class CPrintCautionDialog : public CDialog
{
public:
    explicit CPrintCautionDialog(CWnd* pParent = nullptr);

    // "今後このダイアログを表示しない(&C)", read on either answer.
    BOOL m_bDontShowAgain = FALSE;

    // IDOK (1) to go on printing, IDCANCEL (2) to stop.
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
};

// Asks before a slow print; TRUE to go on. pbDontShowAgain (may be null)
// gets the box's state.
BOOL ConfirmSlowPrint(CWnd* pParent, BOOL* pbDontShowAgain);
