/*
 * Shows the slow-print caution and returns the answer together with the state of its check box.
 * ConfirmSlowPrint runs the dialog modally; OnOK and OnCancel copy the box into m_bDontShowAgain
 * before EndDialog, so the member is current when DoModal returns.
 */
#include "ui/print/PrintCaution.h"

#include "framework/gdi/Icon.h"
#include "framework/win/Static.h"
#include "resources/Program/PrintDialogs.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

namespace
{

// The system's information icon, made once.
HICON InformationIcon()
{
    // Without a style this is null, and the static then keeps null for later calls.
    static HICON hIcon = [] {
        QStyle* pStyle = QApplication::style();
        return pStyle != nullptr ? CreateIconFromImage(
                                       pStyle->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32).toImage())
                                 : nullptr;
    }();
    return hIcon;
}

} // namespace

CPrintCautionDialog::CPrintCautionDialog(CWnd* pParent) : CDialog(IDD_PRINT_CAUTION, pParent) {}

BOOL CPrintCautionDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* pIcon = static_cast<CStatic*>(GetDlgItem(IDC_CAUTION_ICON)))
        pIcon->SetIcon(InformationIcon());
    CheckDlgButton(IDC_CAUTION_DONT_SHOW, m_bDontShowAgain ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CPrintCautionDialog::OnOK()
{
    m_bDontShowAgain = IsDlgButtonChecked(IDC_CAUTION_DONT_SHOW) == BST_CHECKED;
    EndDialog(IDOK);
}

void CPrintCautionDialog::OnCancel()
{
    m_bDontShowAgain = IsDlgButtonChecked(IDC_CAUTION_DONT_SHOW) == BST_CHECKED;
    EndDialog(IDCANCEL);
}

BOOL ConfirmSlowPrint(CWnd* pParent, BOOL* pbDontShowAgain)
{
    CPrintCautionDialog dlg(pParent);
    const INT_PTR result = dlg.DoModal();
    // A result other than the two answers, such as a failed DoModal, gives FALSE, so only a real
    // answer can report the box as ticked.
    if (pbDontShowAgain != nullptr)
        *pbDontShowAgain = result == IDOK || result == IDCANCEL ? dlg.m_bDontShowAgain : FALSE;
    return result == IDOK;
}
