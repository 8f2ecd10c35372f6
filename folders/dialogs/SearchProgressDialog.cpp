#include "folders/dialogs/SearchProgressDialog.h"

#include "framework/win/Cursor.h"
#include "resources/Program/ShellDialogs.h"

#include <QWidget>

IMPLEMENT_DYNAMIC(CSearchProgressDialog, CDialog)

CSearchProgressDialog::CSearchProgressDialog(CWnd* pParent) : m_pParent(pParent) {}

CSearchProgressDialog::~CSearchProgressDialog()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CSearchProgressDialog::Show(const char* pszPath)
{
    if (GetSafeHwnd() == nullptr && !Create(IDD_SEARCH_PROGRESS, m_pParent))
        return FALSE;
    SetDlgItemText(IDC_SEARCH_PROGRESS_PATH, pszPath != nullptr ? pszPath : "");
    AfxShowCenteredOnScreen(*this);
    return TRUE;
}

BOOL CSearchProgressDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The pointer is asked for on every move over the window and its
    // controls, with no button held too.
    if (QWidget* pWidget = GetWidget())
    {
        pWidget->setMouseTracking(true);
        for (QWidget* pChild : pWidget->findChildren<QWidget*>())
            pChild->setMouseTracking(true);
    }
    return TRUE;
}

BOOL CSearchProgressDialog::Poll()
{
    // The lookup holds the interface thread: what the user did meanwhile
    // (a press of the button) is handled now.
    if (!m_bCancelled && GetSafeHwnd() != nullptr)
        AfxPumpPlatformEvents();
    return m_bCancelled ? FALSE : TRUE;
}

void CSearchProgressDialog::OnOK()
{
    // Button 1 is the window's Cancel.
    OnCancel();
}

void CSearchProgressDialog::OnCancel()
{
    m_bCancelled = true;
    CDialog::OnCancel();
}

BOOL CSearchProgressDialog::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(LoadCursor(nullptr, IDC_APPSTARTING));
    return TRUE;
}
