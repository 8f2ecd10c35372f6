/*
 * Moves header and footer settings between a PageInfoData block and the controls of the dialog
 * given to Attach. Attach must run first, since it keeps the dialog pointer and subclasses the
 * numeric edits that Show and Store work on. Index 0 is the header and 1 the footer, in the id
 * table, the fonts and the page edits alike. Texts, positions, boxes and pages are read back from
 * the controls on Store, while the font is kept in m_chosen, which ShowItem fills and RunFont
 * updates.
 */
#include "ui/pages/HeaderFooterControls.h"

#include "foundation/text/JapaneseText.h"
#include "framework/core/CodePage.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Dialog.h"
#include "framework/win/Menu.h"
#include "resources/Program/ProgramDialogs.h"
#include "ui/pages/TemplateMenu.h"

#include <cstring>

namespace
{

constexpr UINT kKeywordMenu = 861;
// The selected index itself is stored in Position, so a new order here would change the meaning of
// blocks already saved.
constexpr const char* kPositions[] = {"左", "中央", "右"};
// PageType stores the index into this list, under the same rule as the positions.
constexpr const char* kPageNumberFormats[] = {"1 2 3 4 ...",     "１ ２ ３ ４ ...", "i ii iii iv ...",
                                              "I II III IV ...", "一 二 三 四 ...", "a b c d ...",
                                              "A B C D ..."};

struct ItemIds
{
    UINT text, keyword, position, separator, start, hasEnd, end;
};

// Row 0 is the header, row 1 the footer. The rows are filled by place, so their ids must follow
// the field order of ItemIds.
constexpr ItemIds kItems[2] = {{IDC_HEADER_TEXT, IDC_HEADER_KEYWORD, IDC_HEADER_POSITION, IDC_HEADER_SEPARATOR,
                                IDC_HEADER_START_PAGE, IDC_HEADER_HAS_END_PAGE, IDC_HEADER_END_PAGE},
                               {IDC_FOOTER_TEXT, IDC_FOOTER_KEYWORD, IDC_FOOTER_POSITION, IDC_FOOTER_SEPARATOR,
                                IDC_FOOTER_START_PAGE, IDC_FOOTER_HAS_END_PAGE, IDC_FOOTER_END_PAGE}};

CComboBox* Combo(CDialog* pDialog, UINT nID)
{
    return static_cast<CComboBox*>(pDialog->GetDlgItem(static_cast<int>(nID)));
}

// Taking the array by reference keeps its length, so the loop needs no count. The list is emptied
// first, so a second fill does not double the entries, and the UTF-8 source texts are turned into
// code page 932 for the control.
template <size_t N> void FillCombo(CDialog* pDialog, UINT nID, const char* const (&texts)[N])
{
    CComboBox* pCombo = Combo(pDialog, nID);
    pCombo->ResetContent();
    for (const char* text : texts)
        pCombo->AddString(Utf8ToCp932(text));
}

} // namespace

CHeaderFooterControls::CHeaderFooterControls() = default;
CHeaderFooterControls::~CHeaderFooterControls() = default;

UINT CHeaderFooterControls::EndCheckId(int n) const
{
    return kItems[n].hasEnd;
}

UINT CHeaderFooterControls::KeywordId(int n) const
{
    return kItems[n].keyword;
}

void CHeaderFooterControls::Attach(CDialog* pDialog)
{
    m_pDialog = pDialog;
    for (int n = 0; n < 2; ++n)
    {
        const ItemIds& ids = kItems[n];
        // The limit holds for typing only; text set by the program can be longer, so StoreItem
        // cuts to the same limit again.
        static_cast<CEdit*>(pDialog->GetDlgItem(static_cast<int>(ids.text)))->LimitText(kTextLimit);
        FillCombo(pDialog, ids.position, kPositions);
        // The four edits lie in m_pages in pairs: the header's start and end are 0 and 1, the
        // footer's 2 and 3.
        AfxSubclassDlgItem(&StartPage(n), ids.start, pDialog);
        AfxSubclassDlgItem(&EndPage(n), ids.end, pDialog);
        StartPage(n).SetRange(1, kMaxPage);
        EndPage(n).SetRange(1, kMaxPage);
    }
    AfxSubclassDlgItem(&m_firstPage, IDC_FIRST_PAGE_NUMBER, pDialog);
    m_firstPage.SetRange(1, kMaxFirstPage);
    FillCombo(pDialog, IDC_PAGE_NUMBER_FORMAT, kPageNumberFormats);
}

void CHeaderFooterControls::Show(const PageInfoData& block)
{
    // Writing an edit can raise its change notice. Fill marks these writes as the program's own,
    // so OnEndPageTyped does not take them for typing.
    Fill([&] {
        ShowItem(0, block.Header);
        ShowItem(1, block.Footer);
        Combo(m_pDialog, IDC_PAGE_NUMBER_FORMAT)->SetCurSel(block.PageType);
        m_pDialog->CheckDlgButton(IDC_HEADER_FIXED_POS, block.FixedPos != 0 ? BST_CHECKED : BST_UNCHECKED);
    });
}

void CHeaderFooterControls::ShowItem(int n, const HeaderFooterData& item)
{
    const ItemIds& ids = kItems[n];
    // The stored text need not end in a zero when it fills its field. The extra zeroed byte ends
    // the copy in that case too; the face name below is handled the same way.
    char text[sizeof item.Text + 1] = {};
    std::memcpy(text, item.Text, sizeof item.Text);
    m_pDialog->SetDlgItemText(static_cast<int>(ids.text), text);
    Combo(m_pDialog, ids.position)->SetCurSel(item.Position);
    m_pDialog->CheckDlgButton(static_cast<int>(ids.separator),
                              (item.Separator & HeaderFooterData::SeparatorLine) ? BST_CHECKED : BST_UNCHECKED);
    char face[sizeof item.FaceName + 1] = {};
    std::memcpy(face, item.FaceName, sizeof item.FaceName);
    // The font dialog is built anew with the item's font, so RunFont opens with what the block
    // holds.
    m_fonts[static_cast<size_t>(n)] = std::make_unique<CChooseFont>(face, item.Size, item.Bold, item.Italic, m_pDialog);
    // The whole item is copied, but StoreItem takes only face, size, bold and italic from it; the
    // other fields come from the controls.
    m_chosen[static_cast<size_t>(n)] = item;
    StartPage(n).SetValue(item.StartPage + 1);
    EndPage(n).SetValue(item.EndPage + 1);
    // Ticked or cleared after the end page is written, so the block's flag has the last word even
    // if that write raised a change notice.
    m_pDialog->CheckDlgButton(static_cast<int>(ids.hasEnd),
                              (item.Separator & HeaderFooterData::HasEndPage) ? BST_CHECKED : BST_UNCHECKED);
}

void CHeaderFooterControls::Store(PageInfoData& block) const
{
    StoreItem(0, block.Header);
    StoreItem(1, block.Footer);
    block.PageType = static_cast<SHORT>(Combo(m_pDialog, IDC_PAGE_NUMBER_FORMAT)->GetCurSel());
    block.FixedPos = m_pDialog->IsDlgButtonChecked(IDC_HEADER_FIXED_POS) == BST_CHECKED ? 1 : 0;
}

void CHeaderFooterControls::StoreItem(int n, HeaderFooterData& item) const
{
    const ItemIds& ids = kItems[n];
    CString text;
    m_pDialog->GetDlgItemText(static_cast<int>(ids.text), text);
    // Clears the whole field first, so no bytes of a longer earlier text stay behind a shorter
    // one.
    std::memset(item.Text, 0, sizeof item.Text);
    CopyStringTruncated(item.Text, text.GetString(), kTextLimit);
    item.Position = Combo(m_pDialog, ids.position)->GetCurSel();
    // The flags are rebuilt from the two boxes alone; other bits the field held are not kept.
    item.Separator = 0;
    if (m_pDialog->IsDlgButtonChecked(static_cast<int>(ids.separator)) == BST_CHECKED)
        item.Separator |= HeaderFooterData::SeparatorLine;
    const HeaderFooterData& font = m_chosen[static_cast<size_t>(n)];
    // A stored face may fill all 32 bytes; it goes back terminated.
    char face[sizeof font.FaceName + 1] = {};
    std::memcpy(face, font.FaceName, sizeof font.FaceName);
    CopyStringTruncated(item.FaceName, face, static_cast<int>(sizeof item.FaceName) - 1);
    item.Size = font.Size;
    item.Bold = font.Bold;
    item.Italic = font.Italic;
    // Shown page 1 is stored as 0 and page 256 as 255, the most a byte holds. m_pages is indexed
    // directly because StartPage and EndPage are not const.
    item.StartPage = static_cast<BYTE>(m_pages[static_cast<size_t>(n * 2)].GetValue() - 1);
    item.EndPage = static_cast<BYTE>(m_pages[static_cast<size_t>(n * 2 + 1)].GetValue() - 1);
    if (m_pDialog->IsDlgButtonChecked(static_cast<int>(ids.hasEnd)) == BST_CHECKED)
        item.Separator |= HeaderFooterData::HasEndPage;
}

// Needs an earlier ShowItem for this item, which creates the font dialog. Cancel leaves m_chosen
// as it was, and even after OK the block changes only on Store.
void CHeaderFooterControls::RunFont(int n)
{
    // This reference points into m_fonts. The replacement at the end is built completely before
    // the old dialog is freed, so reading from it there still works, but nothing may use it
    // afterwards.
    CChooseFont& dialog = *m_fonts[static_cast<size_t>(n)];
    if (dialog.DoModal() != IDOK)
        return;
    HeaderFooterData& font = m_chosen[static_cast<size_t>(n)];
    std::memset(font.FaceName, 0, sizeof font.FaceName);
    CopyStringTruncated(font.FaceName, dialog.GetFaceName().GetString(), static_cast<int>(sizeof font.FaceName) - 1);
    font.Size = dialog.GetSize();
    // Just the exact weight FW_BOLD counts as bold; other weights are stored as not bold.
    font.Bold = dialog.GetWeight() == FW_BOLD ? TRUE : FALSE;
    font.Italic = dialog.IsItalic();
    // The next run starts from what was chosen.
    m_fonts[static_cast<size_t>(n)] =
        std::make_unique<CChooseFont>(dialog.GetFaceName(), font.Size, font.Bold, font.Italic, m_pDialog);
}

void CHeaderFooterControls::RunKeywordMenu(int n)
{
    const ItemIds& ids = kItems[n];
    auto* pButton = static_cast<CButton*>(m_pDialog->GetDlgItem(static_cast<int>(ids.keyword)));
    auto* pText = static_cast<CEdit*>(m_pDialog->GetDlgItem(static_cast<int>(ids.text)));
    // The button holds a check while its menu is up. A click that leaves it unticked only closes
    // that state, so the caret goes back to the text without a menu.
    if (pButton->GetCheck() != BST_CHECKED)
    {
        m_pDialog->GotoDlgCtrl(pText);
        return;
    }
    CMenu menu;
    UINT nChosen = 0;
    if (menu.LoadMenu(kKeywordMenu))
    {
        if (CMenu* pPopup = menu.GetSubMenu(0))
        {
            CRect rc;
            pButton->GetWindowRect(&rc);
            // TPM_RETURNCMD gives the chosen id back instead of sending a command; 0 means that
            // nothing was chosen.
            nChosen = static_cast<UINT>(
                pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, rc.right, rc.top, m_pDialog));
            CString item;
            // The code is the third and fourth characters of the entry's text: "abcdef" would
            // insert "cd". Shorter entries insert nothing. It replaces the selection, or goes in
            // at the caret, and can be undone.
            if (nChosen != 0 && pPopup->GetMenuString(nChosen, item, MF_BYCOMMAND) >= 4)
                pText->ReplaceSel(item.Mid(2, 2), TRUE);
        }
    }
    // If the menu closes without a choice while the mouse is pressed on the button itself, the
    // check stays. The click that follows can then untick it and end in the early return above
    // rather than open the menu again.
    if (nChosen != 0 || !IsLeftButtonDownOver(pButton))
        pButton->SetCheck(BST_UNCHECKED);
    m_pDialog->GotoDlgCtrl(pText);
}

// Change notices can arrive while the dialog is still being created, before Attach has run; the
// pointer and window tests drop those.
void CHeaderFooterControls::OnEndPageTyped(int n)
{
    if (!m_bFilling && m_pDialog != nullptr && EndPage(n).GetSafeHwnd() != nullptr)
        m_pDialog->CheckDlgButton(static_cast<int>(kItems[n].hasEnd), BST_CHECKED);
}
