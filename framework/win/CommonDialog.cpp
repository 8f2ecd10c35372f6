/*
 * Runs a Qt dialog as a modal CDialog. DoModal has the subclass build the dialog, attaches it to
 * this object as its window, sends WM_INITDIALOG, executes it, lets OnDialogClosed read the
 * answers while the controls exist, and then destroys the window. Failures are reported through
 * one process-wide error value, cleared at the start of each DoModal.
 */
#include "framework/win/CommonDialog.h"

#include "framework/win/CommonDialogPrivate.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)

namespace
{
DWORD g_dwExtendedError = 0;
}

DWORD CommDlgExtendedError()
{
    return g_dwExtendedError;
}

void CCommonDialog::SetExtendedError(DWORD dwError)
{
    g_dwExtendedError = dwError;
}

CCommonDialog::CCommonDialog(CWnd* pParentWnd)
{
    m_pParentWnd = pParentWnd;
}

CCommonDialog::~CCommonDialog()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

QWidget* CCommonDialog::OwnerWidget() const
{
    // window() climbs from a child control to its top-level window. The result is null when no
    // parent widget is given and no window is active.
    if (m_pParentWnd != nullptr && m_pParentWnd->GetWidget() != nullptr)
        return m_pParentWnd->GetWidget()->window();
    return QApplication::activeWindow();
}

INT_PTR CCommonDialog::DoModal()
{
    SetExtendedError(0);
    // A second call while the window exists is refused, leaving the extended error at 0.
    if (GetSafeHwnd() != nullptr)
        return -1;
    QDialog* pDialog = CreateQtDialog(OwnerWidget());
    if (pDialog == nullptr)
    {
        // An error already set by CreateQtDialog is more exact, so it is kept.
        if (CommDlgExtendedError() == 0)
            SetExtendedError(CDERR_INITIALIZATION);
        return -1;
    }
    pDialog->setWindowModality(Qt::ApplicationModal);
    if (!AttachWidget(pDialog, m_pParentWnd, 0, WS_POPUP | WS_CAPTION | WS_SYSMENU))
    {
        delete pDialog;
        SetExtendedError(CDERR_INITIALIZATION);
        return -1;
    }
    // Set before WM_INITDIALOG so that OnOK and OnCancel can reach the dialog from there.
    m_pQtDialog = pDialog;
    ::SendMessage(this, WM_INITDIALOG, 0, 0);
    // Turns null if the dialog is deleted while handlers or exec run, so it is tested before the
    // dialog is used again.
    QPointer<QDialog> guard(pDialog);
    // A dialog ended (or destroyed) in OnInitDialog does not show.
    const bool bEndedEarly = guard.isNull() || GetSafeHwnd() == nullptr;
    const int nQtResult = bEndedEarly ? QDialog::Rejected : pDialog->exec();
    BOOL bAccepted = !guard.isNull() && nQtResult == QDialog::Accepted;
    if (!guard.isNull())
        bAccepted = OnDialogClosed(bAccepted) && bAccepted;
    // Cleared before the window goes, so a late OnOK or OnCancel does nothing.
    m_pQtDialog = nullptr;
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    return bAccepted ? IDOK : IDCANCEL;
}

BOOL CCommonDialog::OnDialogClosed(BOOL)
{
    return TRUE;
}

void CCommonDialog::OnOK()
{
    if (m_pQtDialog != nullptr)
        m_pQtDialog->accept();
}

void CCommonDialog::OnCancel()
{
    if (m_pQtDialog != nullptr)
        m_pQtDialog->reject();
}

BOOL CCommonDialog::PreTranslateMessage(MSG*)
{
    // Qt's own dialog keyboard drives these controls.
    return FALSE;
}

QDialogButtonBox* AfxOkCancelButtons(QDialog* pDialog, Qt::Orientation orientation)
{
    auto* pButtons = new QDialogButtonBox(orientation, pDialog);
    pButtons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    pButtons->addButton(QString::fromUtf8("キャンセル"), QDialogButtonBox::RejectRole);
    QObject::connect(pButtons, &QDialogButtonBox::accepted, pDialog, &QDialog::accept);
    QObject::connect(pButtons, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);
    return pButtons;
}
