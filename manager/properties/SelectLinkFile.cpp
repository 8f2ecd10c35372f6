/*
 * Runs a wizard page with one path edit and keeps the wizard's shared target field in step with
 * it. OnInitDialog puts the target into the edit; OnKillActive takes it back, checks it and can
 * refuse to leave the page. UpdateButtons runs on activation and on each change, so Next follows
 * whether the edit is empty.
 */
#include "manager/properties/SelectLinkFile.h"

#include "foundation/files/FileTypes.h"
#include "framework/core/CodePage.h"
#include "framework/win/Edit.h"
#include "framework/win/PropertySheet.h"
#include "resources/Program/ShortcutDialogs.h"
#include "ui/dialogs/LinkFileChooser.h"

#include <filesystem>
#include <system_error>

namespace
{

// A relative path names a file in the current folder, where the check
// found it; the shortcut must not depend on where the program runs next.
CString AbsolutePath(const CString& strPath)
{
    // The program's strings are in code page 932, so the path is turned into UTF-8 for the file
    // system library and back afterwards.
    const std::filesystem::path path(Cp932ToUtf8(strPath.GetString()));
    if (path.is_absolute())
        return strPath;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // Normalising works on the text alone: with "/home/u" as the current folder, "docs/../a"
    // becomes "/home/u/a". If the current folder cannot be found, the path stays as typed.
    return ec ? strPath : Utf8ToCp932(absolute.lexically_normal().string());
}

} // namespace

IMPLEMENT_DYNAMIC(CSelectLinkFile, CPropertyPage)

BEGIN_COMMAND_MAP(CSelectLinkFile, CPropertyPage)
ON_EN_CHANGE(IDC_SELECT_LINK_FILE, &CSelectLinkFile::OnChangeFile),
    ON_BN_CLICKED(IDC_SELECT_LINK_BROWSE, &CSelectLinkFile::OnBrowse),
    END_COMMAND_MAP()

        CSelectLinkFile::CSelectLinkFile(IShortcutWizard& wizard)
    : CPropertyPage(IDD_SELECT_LINK_FILE), m_wizard(wizard)
{
}

CSelectLinkFile::~CSelectLinkFile()
{
    DestroyWindow();
}

BOOL CSelectLinkFile::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // A shortcut cannot hold a longer target.
    if (auto* pEdit = static_cast<CEdit*>(GetDlgItem(IDC_SELECT_LINK_FILE)))
        pEdit->LimitText(MAX_PATH - 1);
    SetDlgItemText(IDC_SELECT_LINK_FILE, m_wizard.GetShortcutFields().strTarget);
    return TRUE;
}

BOOL CSelectLinkFile::OnSetActive()
{
    if (!CPropertyPage::OnSetActive())
        return FALSE;
    UpdateButtons();
    return TRUE;
}

void CSelectLinkFile::UpdateButtons()
{
    CString text;
    GetDlgItemText(IDC_SELECT_LINK_FILE, text);
    if (CWnd* pSheet = GetParent())
        pSheet->SendMessage(PSM_SETWIZBUTTONS, 0, text.IsEmpty() ? 0 : PSWIZB_NEXT);
}

void CSelectLinkFile::OnChangeFile()
{
    UpdateButtons();
}

void CSelectLinkFile::OnBrowse()
{
    CLinkFileChooser chooser(nullptr, this);
    if (chooser.DoModal() == IDOK)
        SetDlgItemText(IDC_SELECT_LINK_FILE, chooser.GetPathName());
}

BOOL CSelectLinkFile::OnKillActive()
{
    if (!CPropertyPage::OnKillActive())
        return FALSE;
    CString strPath;
    GetDlgItemText(IDC_SELECT_LINK_FILE, strPath);
    // Stored before the check, so the wizard keeps the typed text even when the page is not left.
    m_wizard.GetShortcutFields().strTarget = strPath;
    if (!CanOpenDocumentFile(strPath))
    {
        CString strTitle;
        GetWindowText(strTitle);
        MessageBeep(MB_ICONWARNING);
        CanOpenDocumentFile(strPath, strTitle, strTitle);
        return FALSE;
    }
    // Only a path that passed the check is made absolute.
    m_wizard.GetShortcutFields().strTarget = AbsolutePath(strPath);
    return TRUE;
}
