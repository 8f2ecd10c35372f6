/*
 * Turns the sheet's PSN_xxx notifications into virtual calls and their answers into numbers: 0
 * lets the sheet go on, anything else holds it back or sends it elsewhere. OnNotify is where they
 * arrive; the base virtuals move data with UpdateData or simply agree. What the page asks of the
 * sheet travels the other way, as PSM_xxx messages to the parent window.
 */
#include "framework/win/PropertyPage.h"

#include "framework/win/PropertySheet.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage() = default;

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption)
{
    Construct(nIDTemplate, nIDCaption);
}

// The window goes here, while OnNcDestroy still reaches this class's override; in the base
// destructor it no longer would.
CPropertyPage::~CPropertyPage()
{
    DestroyWindow();
}

void CPropertyPage::Construct(UINT nIDTemplate, UINT nIDCaption)
{
    m_nIDTemplate = nIDTemplate;
    m_strCaption.Empty();
    if (nIDCaption != 0)
        m_strCaption.LoadString(nIDCaption);
}

// Null while the page has no parent, and also when its parent is not a property sheet.
CPropertySheet* CPropertyPage::Sheet() const
{
    return dynamic_cast<CPropertySheet*>(GetParent());
}

CString CPropertyPage::Title() const
{
    if (!m_strCaption.IsEmpty())
        return m_strCaption;
    const CDialogTemplate* pTemplate = AfxFindDialogTemplate(m_nIDTemplate);
    return pTemplate != nullptr ? pTemplate->strCaption : CString();
}

void CPropertyPage::SetModified(BOOL bChanged)
{
    if (CWnd* pSheet = GetParent())
        ::SendMessage(pSheet, bChanged ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(this), 0);
}

void CPropertyPage::CancelToClose()
{
    if (CWnd* pSheet = GetParent())
        ::SendMessage(pSheet, PSM_CANCELTOCLOSE, 0, 0);
}

LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam)
{
    CWnd* pSheet = GetParent();
    return pSheet != nullptr ? ::SendMessage(pSheet, PSM_QUERYSIBLINGS, wParam, lParam) : 0;
}

BOOL CPropertyPage::OnSetActive()
{
    // OnInitDialog has loaded the controls for the first showing.
    if (m_bFirstSetActive)
        m_bFirstSetActive = false;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    return UpdateData(TRUE);
}

// A page that overrides just OnOK has its work done on both ways: Apply comes through here, OK on
// an unmodified page calls it directly.
BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset()
{
    OnCancel();
}

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::OnQueryCancel()
{
    return TRUE;
}

LRESULT CPropertyPage::OnWizardBack()
{
    return 0;
}

LRESULT CPropertyPage::OnWizardNext()
{
    return 0;
}

BOOL CPropertyPage::OnWizardFinish()
{
    return TRUE;
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pNotify = reinterpret_cast<const PSHNOTIFY*>(lParam);
    // Notifications from the page's own controls arrive here too; the sheet's are told apart by
    // hwndFrom being the parent.
    if (pNotify == nullptr || pNotify->hdr.hwndFrom == nullptr || pNotify->hdr.hwndFrom != GetParent())
        return CDialog::OnNotify(wParam, lParam, pResult);
    LRESULT lResult = 0;
    switch (pNotify->hdr.code)
    {
    case PSN_SETACTIVE:
        lResult = OnSetActive() ? 0 : -1;
        break;
    case PSN_KILLACTIVE:
        // OnKillActive says TRUE for "may go" where the notification wants 0, so the answer is
        // turned round: FALSE gives 1 and the page stays.
        lResult = OnKillActive() ? FALSE : TRUE;
        break;
    case PSN_APPLY:
        // OK finishes every page; only a modified one is applied.
        if (pNotify->lParam && !m_bModified)
        {
            OnOK();
            lResult = PSNRET_NOERROR;
        }
        else
            lResult = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        break;
    case PSN_RESET:
        OnReset();
        break;
    case PSN_QUERYCANCEL:
        lResult = OnQueryCancel() ? FALSE : TRUE;
        break;
    case PSN_WIZBACK:
        lResult = OnWizardBack();
        break;
    case PSN_WIZNEXT:
        lResult = OnWizardNext();
        break;
    case PSN_WIZFINISH:
        lResult = OnWizardFinish() ? FALSE : TRUE;
        break;
    default:
        return CDialog::OnNotify(wParam, lParam, pResult);
    }
    if (pResult != nullptr)
        *pResult = lResult;
    return TRUE;
}

BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg)
{
    // In a sheet the dialog's own key handling is passed over; it would otherwise take Tab or
    // Enter before the sheet sees them.
    if (Sheet() == nullptr)
        return CDialog::PreTranslateMessage(pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}

void CPropertyPage::OnNcDestroy()
{
    // A sheet opened again starts the page afresh.
    m_bFirstSetActive = true;
    m_bModified = false;
    CDialog::OnNcDestroy();
}
