/*
 * Lets the user name the new shortcut as one step of the wizard. The target is read from the
 * wizard's shared fields when the page is initialised, and the name goes back into them when the
 * page is left. In between the edit control alone holds the name, and the Next button follows
 * whether it is empty.
 */
#include "ui/dialogs/EntryLinkName.h"

#include "framework/win/ControlDefs.h"
#include "framework/win/PropertySheet.h"
#include "resources/Program/LinkPageDialogs.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CEntryLinkName, CPropertyPage)

CString ShortcutTitleOf(const CString& strPath)
{
    // ReverseFind gives -1 for a missing separator, so a bare file name starts at 0.
    const int nSlash = std::max(strPath.ReverseFind('/'), strPath.ReverseFind('\\'));
    const CString strName = strPath.Mid(nSlash + 1);
    const int nDot = strName.ReverseFind('.');
    return nDot >= 0 ? strName.Left(nDot) : CString();
}

BEGIN_COMMAND_MAP(CEntryLinkName, CPropertyPage)
ON_EN_CHANGE(IDC_ENTRY_LINK_NAME, &CEntryLinkName::OnChangeName),
    END_COMMAND_MAP()

        CEntryLinkName::CEntryLinkName(IShortcutWizard& wizard)
    : CPropertyPage(IDD_ENTRY_LINK_NAME), m_wizard(wizard)
{
}

CEntryLinkName::~CEntryLinkName()
{
    DestroyWindow();
}

BOOL CEntryLinkName::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    SetDlgItemText(IDC_ENTRY_LINK_NAME, ShortcutTitleOf(m_wizard.GetShortcutFields().strTarget));
    return TRUE;
}

BOOL CEntryLinkName::OnSetActive()
{
    if (!CPropertyPage::OnSetActive())
        return FALSE;
    // The buttons belong to the sheet, so they are set again at each activation.
    UpdateButtons();
    return TRUE;
}

void CEntryLinkName::UpdateButtons()
{
    CString text;
    GetDlgItemText(IDC_ENTRY_LINK_NAME, text);
    if (CWnd* pSheet = GetParent())
        pSheet->SendMessage(PSM_SETWIZBUTTONS, 0, text.IsEmpty() ? PSWIZB_BACK : PSWIZB_BACK | PSWIZB_NEXT);
}

void CEntryLinkName::OnChangeName()
{
    UpdateButtons();
}

BOOL CEntryLinkName::OnKillActive()
{
    if (!CPropertyPage::OnKillActive())
        return FALSE;
    GetDlgItemText(IDC_ENTRY_LINK_NAME, m_wizard.GetShortcutFields().strName);
    return TRUE;
}
