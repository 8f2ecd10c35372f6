// CHeaderFooterTemplateDialog: edits a header and footer template (dialog
// 183 with the name row): the caller's 364-byte header and footer block and
// the first page number (stored less one). Start pages run 1 to 4; the
// end-page numbers are not shown here, their boxes are.
#pragma once

#include "model/settings/PageForm.h"
#include "ui/pages/HeaderFooterControls.h"
#include "ui/pages/TemplateEditDialog.h"

class CHeaderFooterTemplateDialog : public CTemplateEditDialog
{
public:
    CHeaderFooterTemplateDialog(PageInfoData* pBlock, int* pFirstPage, CWnd* pParent = nullptr);
    ~CHeaderFooterTemplateDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The largest page number of start and end pages.
    static constexpr int kMaxPage = 4;

protected:
    void OnHeaderFont();
    void OnFooterFont();
    void OnHeaderKeyword();
    void OnFooterKeyword();
    void OnHeaderEndPageTyped();
    void OnFooterEndPageTyped();

    DECLARE_COMMAND_MAP()

private:
    PageInfoData* m_pBlock;
    int* m_pFirstPage;
    CHeaderFooterControls m_controls;
};
