/*
 * Shows and stores which elements a new document starts with, kept as a list of kind codes in the
 * program settings. OnInitDialog ticks a box when its code is in the list, and OnOK builds the
 * list anew.
 */
#include "ui/properties/AutoCreateObject.h"

#include "model/settings/ProgramSettings.h"
#include "resources/Program/OptionDialogs.h"

#include <algorithm>

namespace
{

constexpr WORD kTheme = 1;
constexpr WORD kNote = 4;

} // namespace

CAutoCreateObject::CAutoCreateObject() : CPropertyPage(IDD_AUTO_CREATE_OBJECT) {}

BOOL CAutoCreateObject::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const std::vector<WORD>& kinds = GetProgramSettings().SystemInformation.AutoCreate;
    auto has = [&](WORD nKind) { return std::find(kinds.begin(), kinds.end(), nKind) != kinds.end(); };
    CheckDlgButton(IDC_AUTO_CREATE_THEME, has(kTheme) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_AUTO_CREATE_NOTE, has(kNote) ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CAutoCreateObject::OnOK()
{
    // The new list replaces the old one whole: both boxes give 1, 4 in that order, and neither
    // gives an empty list.
    std::vector<WORD> kinds;
    if (IsDlgButtonChecked(IDC_AUTO_CREATE_THEME) == BST_CHECKED)
        kinds.push_back(kTheme);
    if (IsDlgButtonChecked(IDC_AUTO_CREATE_NOTE) == BST_CHECKED)
        kinds.push_back(kNote);
    GetProgramSettings().SystemInformation.AutoCreate = std::move(kinds);
    CPropertyPage::OnOK();
}
