// CPickupNoticeDialog (5030): tells, once per run, that cards already
// gathered into islands are not listed. A tick on "do not show this again"
// confirmed with OK keeps it away for good (profile value
// "PickupWizard"/"HideInformation"); then it ends at once, unseen.
#pragma once

#include "framework/win/Dialog.h"

class CPickupNoticeDialog : public CDialog
{
    DECLARE_DYNAMIC(CPickupNoticeDialog)
public:
    explicit CPickupNoticeDialog(CWnd* pParent = nullptr);
    ~CPickupNoticeDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    // The information picture of the icon static, kept while it is shown.
    IconData* m_pIcon = nullptr;
};
