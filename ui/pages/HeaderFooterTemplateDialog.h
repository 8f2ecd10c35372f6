// CHeaderFooterTemplateDialog: edits a header and footer template (dialog
// 183 with the name row): the caller's 364-byte header and footer block and
// the first page number (stored less one). Start pages run 1 to 4; the
// end-page numbers are not shown here, their boxes are.
#pragma once

#include "model/settings/PageForm.h"
#include "ui/controls/ChooseFont.h"
#include "ui/controls/NumericEdit.h"
#include "ui/pages/TemplateEditDialog.h"

#include <array>
#include <memory>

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
    // The controls of the header (0) and of the footer (1).
    struct Item
    {
        UINT text, keyword, position, separator, start, hasEnd, end;
    };
    static const Item& ItemIds(int n);
    void ShowItem(int n, const HeaderFooterData& item);
    void StoreItem(int n, HeaderFooterData& item) const;
    void RunFont(int n);
    void RunKeywordMenu(int n);
    void OnEndPageTyped(int n);

    PageInfoData* m_pBlock;
    int* m_pFirstPage;
    std::array<std::unique_ptr<CChooseFont>, 2> m_fonts;
    // The fonts as last chosen (face, size, bold, italic), the block's until then.
    std::array<HeaderFooterData, 2> m_chosen{};
    // Start and end page of the header, then of the footer; the first page number.
    std::array<CNumericEdit, 4> m_pages;
    CNumericEdit m_firstPage;
};
