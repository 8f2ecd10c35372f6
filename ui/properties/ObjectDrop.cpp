/*
 * Shows and stores how dropped text is wrapped and how dropped objects appear. Typing a count
 * turns wrapping on by itself. The lower limit of the count is enforced when the page is left, the
 * upper one when OnOK stores it.
 */
#include "ui/properties/ObjectDrop.h"

#include "foundation/window/MessageHelpers.h"
#include "framework/win/MessageBox.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/OptionDialogs.h"

namespace
{

constexpr UINT IDS_COUNT_TOO_SMALL = 40385;
constexpr int kAsContent = 1;
constexpr int kAsIcon = 4;

} // namespace

BEGIN_COMMAND_MAP(CObjectDrop, CPropertyPage)
ON_EN_CHANGE(IDC_DROP_CHAR_COUNT, &CObjectDrop::OnCountTyped), END_COMMAND_MAP()

                                                                   CObjectDrop::CObjectDrop()
    : CPropertyPage(IDD_OBJECT_DROP)
{
}

BOOL CObjectDrop::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const SystemConfigSettings& c = GetProgramSettings().SystemConfig;
    CheckDlgButton(IDC_DROP_WORD_WRAP, c.TextDropWordWrap ? BST_CHECKED : BST_UNCHECKED);
    AfxSubclassDlgItem(&m_count, IDC_DROP_CHAR_COUNT, this);
    m_count.SetRange(kMinCount, kMaxCount);
    m_count.SetValue(c.TextDropCharCount);
    // Only 1 shows as content; any other stored aspect shows as icon and is saved as 4.
    CheckRadioButton(IDC_DROP_CONTENT, IDC_DROP_ICON,
                     c.ObjectDropAspect == kAsContent ? IDC_DROP_CONTENT : IDC_DROP_ICON);
    // Must follow SetValue, whose change notice would otherwise reach OnCountTyped as if typed.
    m_bShown = true;
    return TRUE;
}

void CObjectDrop::OnCountTyped()
{
    // Showing the stored count leaves the box as the setting has it.
    if (m_bShown)
        CheckDlgButton(IDC_DROP_WORD_WRAP, BST_CHECKED);
}

bool CObjectDrop::IsCountValid()
{
    // Without a window there is no typed count to refuse.
    if (m_count.GetSafeHwnd() == nullptr || m_count.GetValue() >= kMinCount)
        return true;
    ShowMessageId(IDS_COUNT_TOO_SMALL, MB_ICONEXCLAMATION | MB_OK, 0);
    m_count.SetFocus();
    m_count.SetSel(0, -1);
    return false;
}

BOOL CObjectDrop::OnKillActive()
{
    if (!IsCountValid())
        return FALSE;
    return CPropertyPage::OnKillActive();
}

void CObjectDrop::OnOK()
{
    // A page whose controls were never made stores nothing, and a count under 2 keeps all three
    // settings as they were.
    if (m_count.GetSafeHwnd() != nullptr && m_count.GetValue() >= kMinCount)
    {
        SystemConfigSettings& c = GetProgramSettings().SystemConfig;
        c.TextDropWordWrap = IsDlgButtonChecked(IDC_DROP_WORD_WRAP) == BST_CHECKED;
        // A typed 900 is stored as 800.
        c.TextDropCharCount = std::min(m_count.GetValue(), kMaxCount);
        c.ObjectDropAspect = IsDlgButtonChecked(IDC_DROP_CONTENT) == BST_CHECKED ? kAsContent : kAsIcon;
    }
    CPropertyPage::OnOK();
}
