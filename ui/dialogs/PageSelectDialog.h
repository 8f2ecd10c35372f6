// CPageSelectDialog: the page to jump to (dialog 541). The caller sets the
// page count and the page and reads the page after IDOK. A typed page
// outside 1 to the count is refused with the range message, the focus on
// the edit, so the caller never receives a page that does not exist.
#pragma once

#include "framework/win/Dialog.h"
#include "ui/controls/NumericEdit.h"

class CPageSelectDialog : public CDialog
{
public:
    explicit CPageSelectDialog(CWnd* pParent = nullptr);

    int m_nPageCount = 1;
    int m_nPage = 1;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CNumericEdit m_page;
};
