/*
 * Edits a mark and its points as two texts and keeps the OK button in step with the mark. Each
 * change to either field ends in EnableOk, which looks at the mark alone. OnInitDialog fills the
 * fields before it sets the button for the first time.
 */
#include "ui/dialogs/MarkPointDialog.h"

#include "framework/win/ComboBox.h"
#include "resources/Program/SmallDialogs.h"

CMarkPointDialog::CMarkPointDialog(CWnd* pParent) : CDialog(IDD_MARK_POINT, pParent) {}

BEGIN_COMMAND_MAP(CMarkPointDialog, CDialog)
ON_CBN_EDITCHANGE(IDC_MARK_POINT_MARK, &CMarkPointDialog::OnMarkEdited),
    ON_CBN_SELCHANGE(IDC_MARK_POINT_MARK, &CMarkPointDialog::OnMarkChosen),
    ON_EN_CHANGE(IDC_MARK_POINT_POINTS, &CMarkPointDialog::OnPointsChanged),
    END_COMMAND_MAP()

        BOOL CMarkPointDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_MARK_POINT_MARK, m_strMark);
    AfxSubclassDlgItem(&m_points, IDC_MARK_POINT_POINTS, this);
    m_points.SetRange(kMinPoints, kMaxPoints);
    // The range reaches below zero, so the field has to take a minus sign.
    m_points.AllowSign(true);
    m_points.SetWindowText(m_strPoints);
    EnableOk();
    return TRUE;
}

void CMarkPointDialog::EnableOk()
{
    if (CWnd* pOk = GetDlgItem(IDOK))
        pOk->EnableWindow(GetDlgItem(IDC_MARK_POINT_MARK)->GetWindowTextLength() > 0);
}

void CMarkPointDialog::OnMarkEdited()
{
    EnableOk();
}

// Posts an edit change to the dialog itself, which leads to OnMarkEdited. Calling EnableOk
// directly would measure the text from before the choice.
void CMarkPointDialog::OnMarkChosen()
{
    // The combo's text follows the choice only after this notification.
    PostMessage(WM_COMMAND, MAKEWPARAM(IDC_MARK_POINT_MARK, CBN_EDITCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(IDC_MARK_POINT_MARK)));
}

void CMarkPointDialog::OnPointsChanged()
{
    EnableOk();
}

void CMarkPointDialog::OnOK()
{
    GetDlgItemText(IDC_MARK_POINT_MARK, m_strMark);
    m_points.GetWindowText(m_strPoints);
    CDialog::OnOK();
}
