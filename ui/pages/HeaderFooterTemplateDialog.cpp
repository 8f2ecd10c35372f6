/*
 * Edits a header and footer block and a first page number that belong to the caller, using the
 * shared controls. OnInitDialog attaches the controls and shows the values, and the command
 * handlers pass on header events with index 0 and footer events with 1. The caller's data is
 * written only in OnOK, so both pointers must stay valid while the dialog runs.
 */
#include "ui/pages/HeaderFooterTemplateDialog.h"

#include "resources/Program/ProgramDialogs.h"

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

        BOOL CHeaderFooterTemplateDialog::OnInitDialog()
{
    CTemplateEditDialog::OnInitDialog();
    m_controls.Attach(this);
    for (int n = 0; n < 2; ++n)
    {
        // Attach has just set the range up to 256, so this narrower one, up to 4, has to come
        // after it.
        m_controls.StartPage(n).SetRange(1, kMaxPage);
        m_controls.EndPage(n).SetRange(1, kMaxPage);
        // The end page is not a template's business here; its box is.
        m_controls.EndPage(n).ShowWindow(SW_HIDE);
    }
    m_controls.Show(*m_pBlock);
    // The first page number is not part of the block, so Show leaves it alone and it is set here.
    // A stored 0 is shown as 1.
    m_controls.Fill([&] { m_controls.FirstPage().SetValue(*m_pFirstPage + 1); });
    // FALSE tells the dialog manager not to move the focus to the default control.
    return FALSE;
}

void CHeaderFooterTemplateDialog::OnHeaderFont()
{
    m_controls.RunFont(0);
}

void CHeaderFooterTemplateDialog::OnFooterFont()
{
    m_controls.RunFont(1);
}

void CHeaderFooterTemplateDialog::OnHeaderKeyword()
{
    m_controls.RunKeywordMenu(0);
}

void CHeaderFooterTemplateDialog::OnFooterKeyword()
{
    m_controls.RunKeywordMenu(1);
}

void CHeaderFooterTemplateDialog::OnHeaderEndPageTyped()
{
    m_controls.OnEndPageTyped(0);
}

void CHeaderFooterTemplateDialog::OnFooterEndPageTyped()
{
    m_controls.OnEndPageTyped(1);
}

void CHeaderFooterTemplateDialog::OnOK()
{
    // The controls are read before the base handler runs, while the dialog is still open.
    m_controls.Store(*m_pBlock);
    *m_pFirstPage = m_controls.FirstPage().GetValue() - 1;
    CTemplateEditDialog::OnOK();
}
