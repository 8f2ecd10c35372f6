#include "ui/pages/HeaderFooterTemplateDialog.h"

#include "foundation/text/JapaneseText.h"
#include "framework/core/CodePage.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Menu.h"
#include "resources/Program/ProgramDialogs.h"
#include "ui/pages/TemplateMenu.h"

#include <cstring>

namespace
{

constexpr int kTextLimit = 127;
constexpr int kMaxFirstPage = 9999;
constexpr UINT kKeywordMenu = 861;
constexpr const char* kPositions[] = {"左", "中央", "右"};
constexpr const char* kPageNumberFormats[] = {"1 2 3 4 ...",     "１ ２ ３ ４ ...", "i ii iii iv ...",
                                              "I II III IV ...", "一 二 三 四 ...", "a b c d ...",
                                              "A B C D ..."};

} // namespace

CHeaderFooterTemplateDialog::CHeaderFooterTemplateDialog(PageInfoData* pBlock, int* pFirstPage, CWnd* pParent)
    : CTemplateEditDialog(IDD_HEADER_FOOTER, pParent), m_pBlock(pBlock), m_pFirstPage(pFirstPage)
{
}

CHeaderFooterTemplateDialog::~CHeaderFooterTemplateDialog() = default;

BEGIN_COMMAND_MAP(CHeaderFooterTemplateDialog, CTemplateEditDialog)
ON_BN_CLICKED(IDC_HEADER_FONT, &CHeaderFooterTemplateDialog::OnHeaderFont),
    ON_BN_CLICKED(IDC_FOOTER_FONT, &CHeaderFooterTemplateDialog::OnFooterFont),
    ON_BN_CLICKED(IDC_HEADER_KEYWORD, &CHeaderFooterTemplateDialog::OnHeaderKeyword),
    ON_BN_CLICKED(IDC_FOOTER_KEYWORD, &CHeaderFooterTemplateDialog::OnFooterKeyword),
    ON_EN_CHANGE(IDC_HEADER_END_PAGE, &CHeaderFooterTemplateDialog::OnHeaderEndPageTyped),
    ON_EN_CHANGE(IDC_FOOTER_END_PAGE, &CHeaderFooterTemplateDialog::OnFooterEndPageTyped),
    END_COMMAND_MAP()

        const CHeaderFooterTemplateDialog::Item& CHeaderFooterTemplateDialog::ItemIds(int n)
{
    static const Item items[2] = {{IDC_HEADER_TEXT, IDC_HEADER_KEYWORD, IDC_HEADER_POSITION, IDC_HEADER_SEPARATOR,
                                   IDC_HEADER_START_PAGE, IDC_HEADER_HAS_END_PAGE, IDC_HEADER_END_PAGE},
                                  {IDC_FOOTER_TEXT, IDC_FOOTER_KEYWORD, IDC_FOOTER_POSITION, IDC_FOOTER_SEPARATOR,
                                   IDC_FOOTER_START_PAGE, IDC_FOOTER_HAS_END_PAGE, IDC_FOOTER_END_PAGE}};
    return items[n];
}

BOOL CHeaderFooterTemplateDialog::OnInitDialog()
{
    CTemplateEditDialog::OnInitDialog();
    for (int n = 0; n < 2; ++n)
    {
        const Item& ids = ItemIds(n);
        static_cast<CEdit*>(GetDlgItem(static_cast<int>(ids.text)))->LimitText(kTextLimit);
        FillList(static_cast<int>(ids.position), kPositions);
        for (int k = 0; k < 2; ++k)
        {
            CNumericEdit& page = m_pages[static_cast<size_t>(n * 2 + k)];
            AfxSubclassDlgItem(&page, k == 0 ? ids.start : ids.end, this);
            page.SetRange(1, kMaxPage);
        }
        // The end page is not a template's business here; its box is.
        m_pages[static_cast<size_t>(n * 2 + 1)].ShowWindow(SW_HIDE);
    }
    AfxSubclassDlgItem(&m_firstPage, IDC_FIRST_PAGE_NUMBER, this);
    m_firstPage.SetRange(1, kMaxFirstPage);
    FillList(IDC_PAGE_NUMBER_FORMAT, kPageNumberFormats);

    ShowItem(0, m_pBlock->Header);
    ShowItem(1, m_pBlock->Footer);
    static_cast<CComboBox*>(GetDlgItem(IDC_PAGE_NUMBER_FORMAT))->SetCurSel(m_pBlock->PageType);
    m_firstPage.SetValue(*m_pFirstPage + 1);
    CheckDlgButton(IDC_HEADER_FIXED_POS, m_pBlock->FixedPos != 0 ? BST_CHECKED : BST_UNCHECKED);
    return FALSE;
}

void CHeaderFooterTemplateDialog::ShowItem(int n, const HeaderFooterData& item)
{
    const Item& ids = ItemIds(n);
    char text[sizeof item.Text + 1] = {};
    std::memcpy(text, item.Text, sizeof item.Text);
    SetDlgItemText(static_cast<int>(ids.text), text);
    static_cast<CComboBox*>(GetDlgItem(static_cast<int>(ids.position)))->SetCurSel(item.Position);
    CheckDlgButton(static_cast<int>(ids.separator),
                   (item.Separator & HeaderFooterData::SeparatorLine) ? BST_CHECKED : BST_UNCHECKED);
    char face[sizeof item.FaceName + 1] = {};
    std::memcpy(face, item.FaceName, sizeof item.FaceName);
    m_fonts[static_cast<size_t>(n)] = std::make_unique<CChooseFont>(face, item.Size, item.Bold, item.Italic, this);
    m_chosen[static_cast<size_t>(n)] = item;
    m_pages[static_cast<size_t>(n * 2)].SetValue(item.StartPage + 1);
    m_pages[static_cast<size_t>(n * 2 + 1)].SetValue(item.EndPage + 1);
    CheckDlgButton(static_cast<int>(ids.hasEnd),
                   (item.Separator & HeaderFooterData::HasEndPage) ? BST_CHECKED : BST_UNCHECKED);
}

void CHeaderFooterTemplateDialog::StoreItem(int n, HeaderFooterData& item) const
{
    const Item& ids = ItemIds(n);
    CString text;
    GetDlgItemText(static_cast<int>(ids.text), text);
    std::memset(item.Text, 0, sizeof item.Text);
    CopyStringTruncated(item.Text, text.GetString(), kTextLimit);
    item.Position = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(ids.position)))->GetCurSel();
    item.Separator = 0;
    if (IsDlgButtonChecked(static_cast<int>(ids.separator)) == BST_CHECKED)
        item.Separator |= HeaderFooterData::SeparatorLine;
    const HeaderFooterData& font = m_chosen[static_cast<size_t>(n)];
    std::memcpy(item.FaceName, font.FaceName, sizeof item.FaceName);
    item.Size = font.Size;
    item.Bold = font.Bold;
    item.Italic = font.Italic;
    item.StartPage = static_cast<BYTE>(m_pages[static_cast<size_t>(n * 2)].GetValue() - 1);
    item.EndPage = static_cast<BYTE>(m_pages[static_cast<size_t>(n * 2 + 1)].GetValue() - 1);
    if (IsDlgButtonChecked(static_cast<int>(ids.hasEnd)) == BST_CHECKED)
        item.Separator |= HeaderFooterData::HasEndPage;
}

void CHeaderFooterTemplateDialog::RunFont(int n)
{
    CChooseFont& dialog = *m_fonts[static_cast<size_t>(n)];
    if (dialog.DoModal() != IDOK)
        return;
    HeaderFooterData& font = m_chosen[static_cast<size_t>(n)];
    std::memset(font.FaceName, 0, sizeof font.FaceName);
    CopyStringTruncated(font.FaceName, dialog.GetFaceName().GetString(), static_cast<int>(sizeof font.FaceName) - 1);
    font.Size = dialog.GetSize();
    font.Bold = dialog.GetWeight() == FW_BOLD ? TRUE : FALSE;
    font.Italic = dialog.IsItalic();
    // The next run starts from what was chosen.
    m_fonts[static_cast<size_t>(n)] =
        std::make_unique<CChooseFont>(dialog.GetFaceName(), font.Size, font.Bold, font.Italic, this);
}

void CHeaderFooterTemplateDialog::OnHeaderFont()
{
    RunFont(0);
}

void CHeaderFooterTemplateDialog::OnFooterFont()
{
    RunFont(1);
}

void CHeaderFooterTemplateDialog::RunKeywordMenu(int n)
{
    const Item& ids = ItemIds(n);
    auto* pButton = static_cast<CButton*>(GetDlgItem(static_cast<int>(ids.keyword)));
    auto* pText = static_cast<CEdit*>(GetDlgItem(static_cast<int>(ids.text)));
    if (pButton->GetCheck() != BST_CHECKED)
    {
        GotoDlgCtrl(pText);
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
            nChosen = static_cast<UINT>(
                pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, rc.right, rc.top, this));
            CString item;
            if (nChosen != 0 && pPopup->GetMenuString(nChosen, item, MF_BYCOMMAND) >= 4)
                pText->ReplaceSel(item.Mid(2, 2), TRUE);
        }
    }
    if (nChosen != 0 || !IsLeftButtonDownOver(pButton))
        pButton->SetCheck(BST_UNCHECKED);
    GotoDlgCtrl(pText);
}

void CHeaderFooterTemplateDialog::OnHeaderKeyword()
{
    RunKeywordMenu(0);
}

void CHeaderFooterTemplateDialog::OnFooterKeyword()
{
    RunKeywordMenu(1);
}

void CHeaderFooterTemplateDialog::OnEndPageTyped(int n)
{
    // Only what the user types ticks it, not the dialog's own filling in.
    CNumericEdit& end = m_pages[static_cast<size_t>(n * 2 + 1)];
    if (end.GetSafeHwnd() != nullptr && CWnd::GetFocus() == &end)
        CheckDlgButton(static_cast<int>(ItemIds(n).hasEnd), BST_CHECKED);
}

void CHeaderFooterTemplateDialog::OnHeaderEndPageTyped()
{
    OnEndPageTyped(0);
}

void CHeaderFooterTemplateDialog::OnFooterEndPageTyped()
{
    OnEndPageTyped(1);
}

void CHeaderFooterTemplateDialog::OnOK()
{
    StoreItem(0, m_pBlock->Header);
    StoreItem(1, m_pBlock->Footer);
    m_pBlock->PageType = static_cast<SHORT>(static_cast<CComboBox*>(GetDlgItem(IDC_PAGE_NUMBER_FORMAT))->GetCurSel());
    *m_pFirstPage = m_firstPage.GetValue() - 1;
    m_pBlock->FixedPos = IsDlgButtonChecked(IDC_HEADER_FIXED_POS) == BST_CHECKED ? 1 : 0;
    CTemplateEditDialog::OnOK();
}
