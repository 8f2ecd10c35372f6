/*
 * Asks for a page name, using one class for both the insert and the rename template. The template
 * in use is told apart by whether it has the position buttons. The caller sets m_strName before
 * DoModal and reads it and m_nPosition back afterwards. While the edit is empty OK is disabled,
 * and OnOK keeps the dialog open until the view accepts the name as unique.
 */
#include "views/base/PageNameDialog.h"

#include "framework/win/ControlDefs.h"
#include "framework/win/WinApp.h"
#include "resources/Program/PageDialogs.h"
#include "views/base/PageOperations.h"

namespace
{

constexpr UINT kNameTaken = 40518;

} // namespace

CPageNameDialog::CPageNameDialog(UINT nIDTemplate, IPageOperations* pView, int nPage, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_pView(pView), m_nPage(nPage)
{
}

CPageNameDialog::~CPageNameDialog() = default;

BEGIN_COMMAND_MAP(CPageNameDialog, CDialog)
ON_EN_CHANGE(IDC_PAGE_NAME, &CPageNameDialog::OnNameChanged),
    ON_BN_CLICKED(IDC_PAGE_SET_STEP_NAME, &CPageNameDialog::OnSetStepName),
    ON_BN_CLICKED(IDC_PAGE_SET_THEME, &CPageNameDialog::OnSetTheme),
    END_COMMAND_MAP()

        BOOL CPageNameDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_name.SubclassDlgItem(IDC_PAGE_NAME, this);
    // A page keeps no more than its field holds, so the edit takes no more.
    m_name.LimitText(kPageNameMax);
    // The limit on the edit binds only what the user enters, so a name set by the caller is cut
    // here.
    m_strName = FitPageName(m_strName);
    m_name.SetWindowText(m_strName);
    if (GetDlgItem(IDC_PAGE_BEFORE) != nullptr)
    {
        const int nCheck = m_nPosition == AfterShown ? IDC_PAGE_AFTER
                           : m_nPosition == AtEnd    ? IDC_PAGE_LAST
                                                     : IDC_PAGE_BEFORE;
        // The three position buttons need consecutive ids, as the whole range from first to last
        // is cleared except for nCheck.
        CheckRadioButton(IDC_PAGE_BEFORE, IDC_PAGE_LAST, nCheck);
    }
    OnNameChanged();
    GotoDlgCtrl(&m_name);
    // FALSE tells the dialog manager that the focus has already been set.
    return FALSE;
}

void CPageNameDialog::OnNameChanged()
{
    // A change can be reported before the edit is subclassed, when there is nothing to read yet.
    if (m_name.GetSafeHwnd() == nullptr)
        return;
    m_name.GetWindowText(m_strName);
    if (CWnd* pOK = GetDlgItem(IDOK))
        pOK->EnableWindow(!m_strName.IsEmpty());
}

void CPageNameDialog::OnOK()
{
    m_name.GetWindowText(m_strName);
    // When renaming, m_nPage exempts the page's own name. Without a view the check is skipped.
    if (m_pView != nullptr && !m_pView->IsPageNameUnique(m_strName, m_nPage))
    {
        AfxMessageBox(kNameTaken, MB_ICONEXCLAMATION);
        return;
    }
    if (GetDlgItem(IDC_PAGE_BEFORE) != nullptr)
    {
        const int nChecked = GetCheckedRadioButton(IDC_PAGE_BEFORE, IDC_PAGE_LAST);
        m_nPosition = nChecked == IDC_PAGE_AFTER ? AfterShown : nChecked == IDC_PAGE_LAST ? AtEnd : BeforeShown;
    }
    EndDialog(IDOK);
}

void CPageNameDialog::OnSetStepName()
{
    m_name.GetWindowText(m_strName);
    // The dialog closes with the button's id as its result, so the caller can tell this from OK;
    // no uniqueness check is made.
    EndDialog(IDC_PAGE_SET_STEP_NAME);
}

void CPageNameDialog::OnSetTheme()
{
    m_name.GetWindowText(m_strName);
    EndDialog(IDC_PAGE_SET_THEME);
}
