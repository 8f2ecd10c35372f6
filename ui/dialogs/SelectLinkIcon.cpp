/*
 * A wizard page that chooses a shortcut's icon. The choice lives in the wizard's shared fields,
 * where an empty icon file stands for the standard icon of the target's type; the page itself owns
 * only the copy it displays. The change and default handlers update fields and display together,
 * and OnWizardFinish settles a name given without a folder.
 */
#include "ui/dialogs/SelectLinkIcon.h"

#include "folders/dialogs/SelectIconDialog.h"
#include "foundation/files/FileTypes.h"
#include "foundation/files/Paths.h"
#include "framework/core/CodePage.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/PropertySheet.h"
#include "framework/win/Static.h"
#include "resources/Program/LinkPageDialogs.h"
#include "resources/Program/ProgramResources.h"

#include <filesystem>
#include <system_error>

IMPLEMENT_DYNAMIC(CSelectLinkIcon, CPropertyPage)

UINT StandardLinkIconId(const CString& strTarget)
{
    if (IsTvxFile(strTarget) || IsOlvFile(strTarget))
        return IDI_DOCUMENT_FILE;
    if (IsDvpFile(strTarget))
        return GetDorvFileIconId();
    return IDI_OTHER_FILE;
}

CString FindLinkIconFile(const CString& strIconFile)
{
    if (strIconFile.IsEmpty() || strIconFile.Find('/') >= 0 || strIconFile.Find('\\') >= 0)
        return strIconFile;
    // These two hold no separator and so pass the test above, but they name folders, not files.
    if (strIconFile == "." || strIconFile == "..")
        return CString();
    const CString strPath = GetProgramFolderFile(strIconFile);
    std::error_code ec;
    // The error_code form reports a failed lookup as false instead of throwing. The path is
    // converted because the program's strings are in code page 932.
    if (strPath.IsEmpty() || !std::filesystem::is_regular_file(Cp932ToUtf8(strPath.GetString()), ec))
        return CString();
    return strPath;
}

BEGIN_COMMAND_MAP(CSelectLinkIcon, CPropertyPage)
ON_BN_CLICKED(IDC_SELECT_LINK_DEFAULT, &CSelectLinkIcon::OnDefaultIcon),
    ON_BN_CLICKED(IDC_SELECT_LINK_CHANGE, &CSelectLinkIcon::OnChangeIcon),
    END_COMMAND_MAP()

        CSelectLinkIcon::CSelectLinkIcon(IShortcutWizard& wizard)
    : CPropertyPage(IDD_SELECT_LINK_ICON), m_wizard(wizard)
{
}

// The window goes first, as its static control still refers to the icon destroyed next.
CSelectLinkIcon::~CSelectLinkIcon()
{
    DestroyWindow();
    DestroyIcon(m_hIcon);
}

// The control gets the new copy before the old icon is destroyed, so it is not left with a dead
// handle. Copying also frees the page from the lifetime of the caller's icon, such as one from the
// local dialog in OnChangeIcon. Null clears the display.
void CSelectLinkIcon::ShowIcon(HICON hIcon)
{
    HICON hCopy = hIcon != nullptr ? CopyIcon(hIcon) : nullptr;
    if (auto* pStatic = dynamic_cast<CStatic*>(GetDlgItem(IDC_SELECT_LINK_ICON)))
        pStatic->SetIcon(hCopy);
    DestroyIcon(m_hIcon);
    m_hIcon = hCopy;
}

void CSelectLinkIcon::ShowStandardIcon()
{
    const UINT nId = StandardLinkIconId(m_wizard.GetShortcutFields().strTarget);
    ShowIcon(ProgramResources().LoadIcon(MAKEINTRESOURCE(nId)));
}

BOOL CSelectLinkIcon::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    ShowStandardIcon();
    return TRUE;
}

BOOL CSelectLinkIcon::OnSetActive()
{
    if (!CPropertyPage::OnSetActive())
        return FALSE;
    // Set at each activation, since the buttons belong to the sheet shared by the pages.
    if (CWnd* pSheet = GetParent())
        pSheet->SendMessage(PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_FINISH);
    return TRUE;
}

void CSelectLinkIcon::OnChangeIcon()
{
    ShortcutWizardFields& fields = m_wizard.GetShortcutFields();
    CSelectIconDialog dlg(this);
    dlg.m_strFileName = fields.strIconFile;
    dlg.m_nIconIndex = fields.nIconIndex;
    // Cancelling leaves both the fields and the shown icon as they were.
    if (dlg.DoModal() != IDOK)
        return;
    fields.strIconFile = dlg.m_strFileName;
    fields.nIconIndex = dlg.m_nIconIndex;
    ShowIcon(dlg.GetSelectedIcon());
}

void CSelectLinkIcon::OnDefaultIcon()
{
    ShortcutWizardFields& fields = m_wizard.GetShortcutFields();
    fields.strIconFile.Empty();
    fields.nIconIndex = 0;
    ShowStandardIcon();
}

BOOL CSelectLinkIcon::OnWizardFinish()
{
    ShortcutWizardFields& fields = m_wizard.GetShortcutFields();
    // Names with a folder pass through unchecked; only bare ones are looked up.
    if (!fields.strIconFile.IsEmpty() && fields.strIconFile.Find('/') < 0 && fields.strIconFile.Find('\\') < 0)
    {
        // A bare name that the program's icon folder does not hold keeps
        // the standard icon rather than whatever the current folder has.
        fields.strIconFile = FindLinkIconFile(fields.strIconFile);
        // The index counted icons in the file just dropped, so it goes back to 0 with it.
        if (fields.strIconFile.IsEmpty())
            fields.nIconIndex = 0;
    }
    return CPropertyPage::OnWizardFinish();
}
