/*
 * Puts a failure text and a warning icon into the dialog and carries one check box to and from a
 * member. The icon handle belongs to the dialog object: it is made on opening and released only by
 * the destructor, so it lasts as long as the static control shows it.
 */
#include "ui/dialogs/OleRegistrationNoticeDialog.h"

#include "framework/win/DataExchange.h"
#include "framework/win/Static.h"
#include "resources/Program/DesktopDialogs.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

COleRegistrationNoticeDialog::COleRegistrationNoticeDialog(const CString& strFailure, CWnd* pParent)
    : CDialog(IDD_REGISTRATION_NOTICE, pParent), m_strFailure(strFailure)
{
}

COleRegistrationNoticeDialog::~COleRegistrationNoticeDialog()
{
    if (m_hIcon != nullptr)
        DestroyIcon(m_hIcon);
}

BOOL COleRegistrationNoticeDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The system's warning sign, as the style draws it.
    const QIcon warning = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    m_hIcon = CreateIconFromImage(warning.pixmap(32, 32).toImage());
    if (auto* pIcon = static_cast<CStatic*>(GetDlgItem(IDC_REGISTRATION_ICON)); pIcon != nullptr && m_hIcon != nullptr)
        pIcon->SetIcon(m_hIcon);
    SetDlgItemText(IDC_REGISTRATION_FAILURE, m_strFailure);
    return TRUE;
}

void COleRegistrationNoticeDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Works both ways: pDX decides whether the member sets the check box or the box sets the
    // member.
    DDX_Check(pDX, IDC_REGISTRATION_DONT_SHOW, m_bDontShowAgain);
}
