// CSystemInfoDialog: the program's credits (its "TEXT_FILE" resource) and
// the number of documents open, which the caller sets before DoModal: the
// count that File New and File Open hold to nine.
#pragma once

#include "framework/win/Dialog.h"

class CSystemInfoDialog : public CDialog
{
public:
    explicit CSystemInfoDialog(CWnd* pParent = nullptr);

    int m_nOpenDocuments = 0;

    BOOL OnInitDialog() override;

    // The credits text, "" when the resource is missing.
    static CString LoadCreditsText();
};
