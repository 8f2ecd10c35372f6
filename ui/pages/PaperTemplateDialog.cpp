/*
 * Edits a paper template's form and partition values in storage owned by the caller, which must
 * outlive the dialog. The paper controls do the work for the paper fields: they are attached and
 * filled at start, receive the notifications, and are read back on OK. The partitions go through a
 * separate dialog and reach the caller as soon as that one is confirmed, so the caller must drop
 * them if this dialog is cancelled.
 */
#include "ui/pages/PaperTemplateDialog.h"

#include "foundation/text/JapaneseText.h"
#include "resources/Program/ProgramDialogs.h"
#include "ui/pages/DivideLine.h"

namespace
{

// Index of "A4 210 x 297 mm" in the kind table; a kind inserted before it would shift this.
constexpr int kA4 = 4;
// A new template's margins and header and footer positions: 20 mm.
constexpr int kNewLength = 200;
constexpr UINT kDivideLinesText = 40499;

} // namespace

CPaperTemplateDialog::CPaperTemplateDialog(FormData* pForm, Partitions* pPartitions, CWnd* pParent)
    : CTemplateEditDialog(IDD_PAGE_SETUP, pParent), m_pForm(pForm), m_pPartitions(pPartitions)
{
}

CPaperTemplateDialog::~CPaperTemplateDialog() = default;

BEGIN_COMMAND_MAP(CPaperTemplateDialog, CTemplateEditDialog)
ON_CBN_SELCHANGE(IDC_PAPER_KIND, &CPaperTemplateDialog::OnKindChanged),
    ON_EN_CHANGE(IDC_PAPER_WIDTH, &CPaperTemplateDialog::OnSizeTyped),
    ON_EN_CHANGE(IDC_PAPER_LENGTH, &CPaperTemplateDialog::OnSizeTyped),
    ON_BN_CLICKED(IDC_PAPER_PORTRAIT, &CPaperTemplateDialog::OnPortrait),
    ON_BN_CLICKED(IDC_PAPER_LANDSCAPE, &CPaperTemplateDialog::OnLandscape),
    ON_BN_CLICKED(IDC_PAGE_TEMPLATE_BUTTON, &CPaperTemplateDialog::OnDivideLines),
    END_COMMAND_MAP()

        BOOL CPaperTemplateDialog::OnInitDialog()
{
    CTemplateEditDialog::OnInitDialog();
    CRect rcCancel;
    GetDlgItem(IDCANCEL)->GetWindowRect(&rcCancel);
    ScreenToClient(&rcCancel);
    CString strDivide;
    strDivide.LoadString(kDivideLinesText);
    const CSize button = GetButtonSize();
    // Placed two button heights below the top of Cancel, whose rectangle first had to be turned
    // from screen into client coordinates.
    m_divideLines.Create(strDivide, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                         CRect(CPoint(rcCancel.left, rcCancel.top + 2 * button.cy), button), this,
                         IDC_PAGE_TEMPLATE_BUTTON);
    // A control created in code does not take the dialog's font by itself.
    if (GetFont() != nullptr)
        m_divideLines.SetFont(GetFont(), FALSE);

    m_paper.Attach(this);
    // An empty name means a new template, which starts as A4 landscape: the sides are exchanged to
    // 2970 by 2100 to agree with Portrait being FALSE.
    if (m_strName.IsEmpty())
    {
        const char* pszA4 = PaperKindText(kA4);
        LONG nWidth = 0, nLength = 0;
        PaperKindSize(pszA4, nWidth, nLength);
        CopyStringTruncated(m_pForm->Name, "A4", static_cast<int>(sizeof m_pForm->Name) - 1);
        m_pForm->Width = nLength;
        m_pForm->Height = nWidth;
        m_pForm->Portrait = FALSE;
        m_pForm->Margin = {kNewLength, kNewLength, kNewLength, kNewLength};
        m_pForm->HedaerPos = kNewLength;
        m_pForm->FooterPos = kNewLength;
    }
    m_paper.ShowForm(*m_pForm);
    // FALSE keeps Windows from setting the focus to its default control.
    return FALSE;
}

void CPaperTemplateDialog::OnKindChanged()
{
    m_paper.OnKindChanged();
}

void CPaperTemplateDialog::OnSizeTyped()
{
    m_paper.OnSizeTyped();
}

void CPaperTemplateDialog::OnPortrait()
{
    // The margins stay with their sides when the paper is turned here.
    m_paper.OnOrientation(true, false);
}

void CPaperTemplateDialog::OnLandscape()
{
    m_paper.OnOrientation(false, false);
}

void CPaperTemplateDialog::OnOK()
{
    if (!m_paper.Validate())
        return;
    m_paper.StoreTo(*m_pForm);
    CTemplateEditDialog::OnOK();
}

// The division is shown on the paper as the dialog has it now.
void CPaperTemplateDialog::OnDivideLines()
{
    // A copy, so that opening the division dialog does not commit paper edits that may still be
    // cancelled.
    FormData paper = *m_pForm;
    m_paper.StoreTo(paper);
    CDivideLineDialog dlg(this);
    dlg.m_pForm = &paper;
    // Stored counts are one less than the dialog's: a stored 0 is shown as 1, and the reverse step
    // follows on OK.
    dlg.m_values.nHorz = m_pPartitions->nHorz + 1;
    dlg.m_values.nVert = m_pPartitions->nVert + 1;
    dlg.m_values.nHorzWidth = m_pPartitions->nHorzWidth;
    dlg.m_values.nVertWidth = m_pPartitions->nVertWidth;
    dlg.m_values.bRepeat = m_pPartitions->nRepeat != 0;
    if (dlg.DoModal() != IDOK)
        return;
    m_pPartitions->nHorz = dlg.m_values.nHorz - 1;
    m_pPartitions->nVert = dlg.m_values.nVert - 1;
    m_pPartitions->nHorzWidth = dlg.m_values.nHorzWidth;
    m_pPartitions->nVertWidth = dlg.m_values.nVertWidth;
    m_pPartitions->nRepeat = dlg.m_values.bRepeat ? 1 : 0;
}
