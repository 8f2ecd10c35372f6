/*
 * Edits the step name and text of one element, which the dialog holds by reference. Opening copies
 * both into the subclassed controls. OK and the two page buttons all go through StoreAndEnd, which
 * writes them back, refits the element and remembers the step name; they differ only in the result
 * code the caller gets.
 */
#include "ui/dialogs/ThemeDialog.h"

#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/ShellDialogs.h"

#include <algorithm>
#include <cstring>

CThemeDialog::CThemeDialog(COlvoObject& element, CWnd* pParent) : CDialog(IDD_THEME, pParent), m_element(element) {}

BEGIN_COMMAND_MAP(CThemeDialog, CDialog)
ON_BN_CLICKED(IDC_THEME_STEP_TO_PAGE, &CThemeDialog::OnStepToPage),
    ON_BN_CLICKED(IDC_THEME_TEXT_TO_PAGE, &CThemeDialog::OnThemeToPage),
    END_COMMAND_MAP()

        BOOL CThemeDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The control members have no window until they are attached here, so this comes before any
    // call on them.
    AfxSubclassDlgItem(&m_stepName, IDC_THEME_STEP_NAME, this);
    AfxSubclassDlgItem(&m_theme, IDC_THEME_TEXT, this);

    for (const CString& name : GetProgramSettings().StepNames)
        m_stepName.AddString(name);
    m_stepName.LimitText(kStepNameLimit);
    m_stepName.SetWindowText(m_element.GetStepName());

    m_theme.LimitText(kThemeLimit);
    m_theme.SetWindowText(m_element.GetText(false));
    m_theme.SetSel(0, -1);
    m_theme.ScrollCaret();
    m_theme.SetFocus();
    // The focus is given here.
    return FALSE;
}

bool CThemeDialog::RememberStepName(const CString& strName)
{
    // A reference, so the push_back below changes the program settings themselves.
    std::vector<CString>& names = GetProgramSettings().StepNames;
    // An empty name is never kept (the list is stored without them), and
    // the list stays within what the settings read back.
    if (strName.IsEmpty() || static_cast<int>(names.size()) >= MaxStepNames)
        return false;
    // strcmp compares bytes, so names that differ only in case count as two.
    if (std::find_if(names.begin(), names.end(),
                     [&](const CString& name) { return std::strcmp(name, strName) == 0; }) != names.end())
        return false;
    names.push_back(strName);
    return true;
}

void CThemeDialog::StoreAndEnd(int nResult)
{
    // Both texts are stored before the refit, so that it measures the new content.
    CString strStep;
    m_stepName.GetWindowText(strStep);
    CString strTheme;
    m_theme.GetWindowText(strTheme);
    m_element.SetStepName(strStep);
    m_element.SetText(strTheme);
    m_element.InvalidateBounds();
    m_element.FitToContent();
    RememberStepName(strStep);
    EndDialog(nResult);
}

void CThemeDialog::OnOK()
{
    StoreAndEnd(IDOK);
}

void CThemeDialog::OnStepToPage()
{
    StoreAndEnd(IDC_THEME_STEP_TO_PAGE);
}

void CThemeDialog::OnThemeToPage()
{
    StoreAndEnd(IDC_THEME_TEXT_TO_PAGE);
}
