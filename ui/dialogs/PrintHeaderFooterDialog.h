// CPrintHeaderFooterDialog: the header and footer of printing (dialog 183,
// the template of the header and footer page, which has no OK and Cancel):
// texts, positions, dividing lines, fonts, the page-number format and the
// upright placement of the caller's 364-byte block. OK writes those fields
// back; the start and end pages and the first page number are the page
// settings' business and stay as the caller had them.
//
// The dialog adds OK and Cancel of its own at its right edge, copied from
// its owner's (texts, styles, fonts, heights) where the owner has them,
// else standard ones.
#pragma once

#include "framework/win/Button.h"
#include "framework/win/Dialog.h"
#include "model/settings/PageForm.h"
#include "ui/pages/HeaderFooterControls.h"

class CPrintHeaderFooterDialog : public CDialog
{
public:
    CPrintHeaderFooterDialog(PageInfoData* pRecord, CWnd* pParent = nullptr);
    ~CPrintHeaderFooterDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnHeaderFont();
    void OnFooterFont();
    void OnHeaderKeyword();
    void OnFooterKeyword();

    DECLARE_COMMAND_MAP()

private:
    void MakeButtons();

    PageInfoData* m_pRecord;
    CHeaderFooterControls m_controls;
    CButton m_ok;
    CButton m_cancel;
};
