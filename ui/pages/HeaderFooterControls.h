// CHeaderFooterControls: the controls of template 183 (header and footer
// texts, positions, dividing lines, fonts, start and end pages, page-number
// format, first page number and orientation check) between a dialog and a
// header and footer block. The header and footer page and the template
// editor's header and footer dialog share them.
#pragma once

#include "model/settings/PageForm.h"
#include "ui/controls/ChooseFont.h"
#include "ui/controls/NumericEdit.h"

#include <array>
#include <memory>

class CDialog;

class CHeaderFooterControls
{
public:
    CHeaderFooterControls();
    ~CHeaderFooterControls();

    // The pages are stored less one in a byte.
    static constexpr int kMaxPage = 256;
    static constexpr int kMaxFirstPage = 9999;
    static constexpr int kTextLimit = 127;

    // Subclasses the numeric edits, limits the texts and fills the lists.
    void Attach(CDialog* pDialog);

    // The start and end page edits of the header (0) and the footer (1).
    CNumericEdit& StartPage(int n) { return m_pages[static_cast<size_t>(n * 2)]; }
    CNumericEdit& EndPage(int n) { return m_pages[static_cast<size_t>(n * 2 + 1)]; }
    CNumericEdit& FirstPage() { return m_firstPage; }
    UINT EndCheckId(int n) const;
    UINT KeywordId(int n) const;

    // The block's values shown, the end pages too where they are not used,
    // so that storing gives them back.
    void Show(const PageInfoData& block);
    void ShowItem(int n, const HeaderFooterData& item);
    // The shown values into the block: the texts cut to 127 bytes, the
    // fonts as last chosen, the pages less one.
    void Store(PageInfoData& block) const;
    void StoreItem(int n, HeaderFooterData& item) const;

    // The font dialog of item n; on OK its font becomes the item's.
    void RunFont(int n);
    // The keyword menu at the keyword button of item n, the code chosen
    // typed at the caret of its text.
    void RunKeywordMenu(int n);
    // A typed end page ticks its check, not one the dialog writes itself:
    // the dialog writes its controls inside Fill.
    void OnEndPageTyped(int n);
    template <class F> void Fill(F write)
    {
        const bool bWas = m_bFilling;
        m_bFilling = true;
        write();
        m_bFilling = bWas;
    }

private:
    CDialog* m_pDialog = nullptr;
    std::array<std::unique_ptr<CChooseFont>, 2> m_fonts;
    // The fonts as last chosen (face, size, bold, italic), the block's until then.
    std::array<HeaderFooterData, 2> m_chosen{};
    std::array<CNumericEdit, 4> m_pages;
    CNumericEdit m_firstPage;
    bool m_bFilling = false;
};
