/*
 * Leads the user through four steps that gather a folder link's name, target, tab colour and icon.
 * The pages share one store, the wizard's public fields: each page holds a reference to the wizard
 * and writes its part when left by Next or Finish, while choosing an icon or browsing for a folder
 * also writes earlier. OnSetActive, and on the first two pages the control handlers too, set the
 * sheet's Back, Next and Finish buttons to suit the page. GetLink copies the fields out, and its
 * icon is settled only once the icon page's OnWizardFinish has run.
 */
#include "manager/properties/CreateFolderWizard.h"

#include "folders/dialogs/FolderBrowser.h"
#include "folders/dialogs/SelectIconDialog.h"
#include "foundation/files/Paths.h"
#include "foundation/image/ExtractIcon.h"
#include "foundation/window/MessageHelpers.h"
#include "framework/core/CodePage.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/Static.h"
#include "manager/properties/FolderLinkProperty.h"
#include "manager/properties/FolderLinkRoot.h"
#include "resources/Program/FolderLinkDialogs.h"
#include "ui/dialogs/SelectLinkIcon.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace
{

constexpr UINT IDS_FOLDER_LINK_WIZARD = 40073;
constexpr UINT IDS_FOLDER_LINK_INVALID_PATH = 40075;
constexpr UINT IDS_FOLDER_LINK_INVALID_NAME = 40268;
constexpr UINT IDS_FOLDER_LINK_CREATE_QUESTION = 40289;

// Flags of 0 leave Back and Next both disabled. The message is posted, not sent, so the sheet
// handles it after the notification now running, such as a page's activation, has returned.
void PostFolderWizardButtons(CWnd& page, DWORD dwFlags)
{
    if (CWnd* pSheet = page.GetParent())
        pSheet->PostMessage(PSM_SETWIZBUTTONS, 0, dwFlags);
}

// The typed folder as a full path: relative to the current folder, with "."
// and ".." resolved and no separator at the end; empty when that is longer
// than a path may be.
CString FullFolderLinkPath(const CString& strFolder)
{
    namespace fs = std::filesystem;
    // With the error code current_path reports failure by an empty path and throws nothing; the
    // typed path then simply stays relative.
    std::error_code ec;
    fs::path path(Cp932ToUtf8(strFolder.GetString()));
    if (path.is_relative())
        path = fs::current_path(ec) / path;
    // This works on the text alone, so the folder need not exist. With /home/u current,
    // "docs/./x/../y/" becomes /home/u/docs/y/ here, and the loop below cuts it to /home/u/docs/y.
    // The size test there keeps a bare "/" whole.
    path = path.lexically_normal();
    std::string native = path.string();
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    const CString strFull = Utf8ToCp932(native);
    // The length compared is that of the code page 932 text, not of the UTF-8 path the file system
    // gets.
    return strFull.GetLength() < MAX_PATH ? strFull : CString();
}

// What the system says of a path that is to be a folder.
enum class FolderLinkTargetState
{
    Folder,
    // Only its last part is missing.
    LastPartMissing,
    // Nothing to accept: an empty path, something that is no folder, or a path whose parent is
    // missing or cannot be examined.
    Invalid
};

// Tells the three states apart with at most two stat calls and changes nothing on disk. If only
// /home/u exists, /home/u is Folder, /home/u/new is LastPartMissing, and /home/u/a/b is Invalid
// because its parent is missing too.
FolderLinkTargetState FolderLinkTargetStateOf(const CString& strPath)
{
    if (strPath.IsEmpty())
        return FolderLinkTargetState::Invalid;
    const std::string native = Cp932ToUtf8(strPath.GetString());
    struct stat st
    {
    };
    if (stat(native.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? FolderLinkTargetState::Folder : FolderLinkTargetState::Invalid;
    // errno is still that of the stat above, so no other call may come between. Only "not found"
    // goes on to the parent; a refused access or a file used as a folder ends here.
    if (errno != ENOENT)
        return FolderLinkTargetState::Invalid;
    const std::filesystem::path parent = std::filesystem::path(native).parent_path();
    return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? FolderLinkTargetState::LastPartMissing
                                                                 : FolderLinkTargetState::Invalid;
}

} // namespace

// ---- 566: the name

IMPLEMENT_DYNAMIC(CEntryFolderName, CPropertyPage)

BEGIN_COMMAND_MAP(CEntryFolderName, CPropertyPage)
ON_EN_CHANGE(IDC_ENTRY_FOLDER_NAME, &CEntryFolderName::OnChangeName),
    END_COMMAND_MAP()

        CEntryFolderName::CEntryFolderName(CCreateFolderWizard& wizard)
    : CPropertyPage(IDD_ENTRY_FOLDER_NAME), m_wizard(wizard)
{
}

// The window goes here, while this object is still a CEntryFolderName; in the base destructor the
// overrides and m_wizard would already be gone. The other pages do the same.
CEntryFolderName::~CEntryFolderName()
{
    DestroyWindow();
}

BOOL CEntryFolderName::OnSetActive()
{
    if (!CPropertyPage::OnSetActive())
        return FALSE;
    UpdateButtons();
    return TRUE;
}

// The first page has no Back, so the choice is between Next and no button at all. One character in
// the edit is enough for Next.
void CEntryFolderName::UpdateButtons()
{
    CString text;
    GetDlgItemText(IDC_ENTRY_FOLDER_NAME, text);
    PostFolderWizardButtons(*this, text.IsEmpty() ? 0 : PSWIZB_NEXT);
}

void CEntryFolderName::OnChangeName()
{
    UpdateButtons();
}

// The wizard's name changes only here, so text typed but not confirmed with Next never reaches it.
LRESULT CEntryFolderName::OnWizardNext()
{
    GetDlgItemText(IDC_ENTRY_FOLDER_NAME, m_wizard.m_strName);
    return CPropertyPage::OnWizardNext();
}

// ---- 567: the folder shown

IMPLEMENT_DYNAMIC(CSetupFolderFolder, CPropertyPage)

BEGIN_COMMAND_MAP(CSetupFolderFolder, CPropertyPage)
ON_BN_CLICKED(IDC_FOLDER_AUTOMATIC, &CSetupFolderFolder::OnAutomatic),
    ON_BN_CLICKED(IDC_FOLDER_MANUAL, &CSetupFolderFolder::OnManual),
    ON_EN_CHANGE(IDC_SETUP_FOLDER_PATH, &CSetupFolderFolder::OnChangeFolder),
    ON_BN_CLICKED(IDC_SETUP_FOLDER_BROWSE, &CSetupFolderFolder::OnBrowse),
    END_COMMAND_MAP()

        CSetupFolderFolder::CSetupFolderFolder(CCreateFolderWizard& wizard)
    : CPropertyPage(IDD_SETUP_FOLDER_FOLDER), m_wizard(wizard)
{
}

CSetupFolderFolder::~CSetupFolderFolder()
{
    DestroyWindow();
}

BOOL CSetupFolderFolder::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    CheckRadioButton(IDC_FOLDER_AUTOMATIC, IDC_FOLDER_MANUAL, IDC_FOLDER_AUTOMATIC);
    return TRUE;
}

// The buttons belong to the sheet and still show the previous page's state, so they are worked out
// again on each visit from the radio button and the edit.
BOOL CSetupFolderFolder::OnSetActive()
{
    if (!CPropertyPage::OnSetActive())
        return FALSE;
    UpdateButtons(IsDlgButtonChecked(IDC_FOLDER_AUTOMATIC) == BST_CHECKED);
    return TRUE;
}

void CSetupFolderFolder::UpdateButtons(bool bAutomatic)
{
    CString text;
    GetDlgItemText(IDC_SETUP_FOLDER_PATH, text);
    PostFolderWizardButtons(*this, bAutomatic || !text.IsEmpty() ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
}

void CSetupFolderFolder::OnAutomatic()
{
    UpdateButtons(true);
}

void CSetupFolderFolder::OnManual()
{
    UpdateButtons(false);
}

void CSetupFolderFolder::OnChangeFolder()
{
    // OnBrowse fills the edit itself and sets the radio button and the wizard buttons afterwards.
    if (m_bSettingText)
        return;
    // Typing a folder chooses it.
    CheckRadioButton(IDC_FOLDER_AUTOMATIC, IDC_FOLDER_MANUAL, IDC_FOLDER_MANUAL);
    UpdateButtons(false);
}

void CSetupFolderFolder::OnBrowse()
{
    // The wizard's target serves as the browser's starting folder here and keeps the typed text
    // even after a cancel. OnWizardNext replaces it with the checked path before the page is left
    // forwards.
    GetDlgItemText(IDC_SETUP_FOLDER_PATH, m_wizard.m_strTarget);
    CFolderBrowser browser(this);
    browser.SetFolder(m_wizard.m_strTarget);
    if (!browser.Browse())
        return;
    // The edit reports its change during SetDlgItemText, so the flag must enclose exactly that
    // call; left set, it would make OnChangeFolder ignore later typing.
    m_bSettingText = true;
    SetDlgItemText(IDC_SETUP_FOLDER_PATH, browser.GetFolder());
    m_bSettingText = false;
    CheckRadioButton(IDC_FOLDER_AUTOMATIC, IDC_FOLDER_MANUAL, IDC_FOLDER_MANUAL);
    PostFolderWizardButtons(*this, PSWIZB_BACK | PSWIZB_NEXT);
}

// Expects the result of FullFolderLinkPath, where empty stands for no text or a path too long.
// True only lets the path through: a missing folder is not made here, even after the user says
// yes.
bool CSetupFolderFolder::CheckTypedFolder(const CString& strFolder)
{
    switch (FolderLinkTargetStateOf(strFolder))
    {
    case FolderLinkTargetState::Folder:
        return true;
    case FolderLinkTargetState::LastPartMissing: {
        CString strFormat, strQuestion, strCaption;
        strFormat.LoadString(IDS_FOLDER_LINK_CREATE_QUESTION);
        strQuestion.Format(strFormat, strFolder.GetString());
        GetWindowText(strCaption);
        // No is the default button, so pressing Enter without reading does not agree to a new
        // folder.
        if (MessageBox(strQuestion, strCaption, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES)
            return false;
        if (IsValidFileName(strFolder))
            return true;
        ShowMessageId(IDS_FOLDER_LINK_INVALID_NAME, MB_OK | MB_ICONERROR, 0);
        return false;
    }
    case FolderLinkTargetState::Invalid:
        break;
    }
    // A file of that name, a missing folder above it, a path too long.
    ShowMessageId(IDS_FOLDER_LINK_INVALID_PATH, MB_OK | MB_ICONEXCLAMATION, 0);
    return false;
}

// Returning -1 keeps the wizard on this page. The target is stored only after it has passed, just
// before the base class is asked to go on.
LRESULT CSetupFolderFolder::OnWizardNext()
{
    if (IsDlgButtonChecked(IDC_FOLDER_AUTOMATIC) == BST_CHECKED)
    {
        // A target is asked for at each Next with the automatic choice, so going back and forth
        // replaces the earlier one.
        const CString strTarget = MakeAutomaticFolderLinkTarget();
        if (strTarget.IsEmpty())
        {
            ShowMessageId(IDS_FOLDER_LINK_INVALID_PATH, MB_OK | MB_ICONEXCLAMATION, 0);
            return -1;
        }
        m_wizard.m_strTarget = strTarget;
        return CPropertyPage::OnWizardNext();
    }
    CString strTyped;
    GetDlgItemText(IDC_SETUP_FOLDER_PATH, strTyped);
    // Empty text must not reach FullFolderLinkPath: joined to the current folder it would become
    // that folder, which exists and would be accepted as the target.
    const CString strFolder = strTyped.IsEmpty() ? CString() : FullFolderLinkPath(strTyped);
    if (!CheckTypedFolder(strFolder))
        return -1;
    m_wizard.m_strTarget = strFolder;
    return CPropertyPage::OnWizardNext();
}

// ---- 570: the tab's colour

IMPLEMENT_DYNAMIC(CSelectFolderColor, CPropertyPage)

BEGIN_COMMAND_MAP(CSelectFolderColor, CPropertyPage)
ON_BN_CLICKED(IDC_FOLDER_LINK_NONE, &CSelectFolderColor::OnNoColor),
    ON_BN_CLICKED(IDC_FOLDER_LINK_SET, &CSelectFolderColor::OnSetColor),
    ON_BN_CLICKED(IDC_FOLDER_LINK_COLOR, &CSelectFolderColor::OnColor),
    END_COMMAND_MAP()

        CSelectFolderColor::CSelectFolderColor(CCreateFolderWizard& wizard)
    : CPropertyPage(IDD_SELECT_FOLDER_COLOR), m_wizard(wizard)
{
}

// m_color is subclassed onto a control of this window, so the window is destroyed while that
// member still exists.
CSelectFolderColor::~CSelectFolderColor()
{
    DestroyWindow();
}

BOOL CSelectFolderColor::OnInitDialog()
{
    // The member must be attached to the dialog's button before SetColor and ShowColor below are
    // used on it.
    AfxSubclassDlgItem(&m_color, IDC_FOLDER_LINK_COLOR, this);
    CPropertyPage::OnInitDialog();
    CheckRadioButton(IDC_FOLDER_LINK_NONE, IDC_FOLDER_LINK_SET, IDC_FOLDER_LINK_NONE);
    // Grey is only the starting colour of the button. Since it is not shown, an untouched page
    // still yields kNoFolderLinkColor.
    m_color.SetColor(kFolderLinkButtonGrey);
    m_color.ShowColor(false);
    return TRUE;
}

BOOL CSelectFolderColor::OnSetActive()
{
    if (!CPropertyPage::OnSetActive())
        return FALSE;
    PostFolderWizardButtons(*this, PSWIZB_BACK | PSWIZB_NEXT);
    return TRUE;
}

// The shown state of the button, not the radio button, is what OnWizardNext reads, so both radio
// handlers have to set it.
void CSelectFolderColor::OnNoColor()
{
    m_color.ShowColor(false);
}

void CSelectFolderColor::OnSetColor()
{
    m_color.ShowColor(true);
}

void CSelectFolderColor::OnColor()
{
    // Only a colour chosen with OK reaches here; the button shows it.
    CheckRadioButton(IDC_FOLDER_LINK_NONE, IDC_FOLDER_LINK_SET, IDC_FOLDER_LINK_SET);
    m_color.ShowColor(true);
}

LRESULT CSelectFolderColor::OnWizardNext()
{
    m_wizard.m_clrColor = m_color.IsColorShown() ? m_color.GetColor() : kNoFolderLinkColor;
    return CPropertyPage::OnWizardNext();
}

// ---- 568: the tab's icon

IMPLEMENT_DYNAMIC(CSetupFolderIcon, CPropertyPage)

BEGIN_COMMAND_MAP(CSetupFolderIcon, CPropertyPage)
ON_BN_CLICKED(IDC_FOLDER_LINK_NONE, &CSetupFolderIcon::OnNoIcon),
    ON_BN_CLICKED(IDC_FOLDER_LINK_SET, &CSetupFolderIcon::OnSetIcon),
    ON_BN_CLICKED(IDC_SETUP_FOLDER_SELECT_ICON, &CSetupFolderIcon::OnSelectIcon),
    END_COMMAND_MAP()

        CSetupFolderIcon::CSetupFolderIcon(CCreateFolderWizard& wizard)
    : CPropertyPage(IDD_SETUP_FOLDER_ICON), m_wizard(wizard)
{
}

// The window goes first because its picture control still displays m_hIcon, which this page owns.
CSetupFolderIcon::~CSetupFolderIcon()
{
    DestroyWindow();
    DestroyIcon(m_hIcon);
}

BOOL CSetupFolderIcon::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    CheckRadioButton(IDC_FOLDER_LINK_NONE, IDC_FOLDER_LINK_SET, IDC_FOLDER_LINK_NONE);
    // The page opens without a picture although the wizard already names the default icon file.
    // Finishing without a choice therefore clears that name in OnWizardFinish.
    ShowIcon(nullptr);
    return TRUE;
}

BOOL CSetupFolderIcon::OnSetActive()
{
    if (!CPropertyPage::OnSetActive())
        return FALSE;
    PostFolderWizardButtons(*this, PSWIZB_BACK | PSWIZB_FINISH);
    return TRUE;
}

// Takes ownership of hIcon. The control gets the new icon before the old one is destroyed, so it
// never displays a dead handle, and the comparison keeps an icon passed in again from being
// destroyed.
void CSetupFolderIcon::ShowIcon(HICON hIcon)
{
    if (auto* pStatic = static_cast<CStatic*>(GetDlgItem(IDC_FOLDER_LINK_ICON)))
        pStatic->SetIcon(hIcon);
    if (m_hIcon != hIcon)
        DestroyIcon(m_hIcon);
    m_hIcon = hIcon;
}

// Only the picture is dropped. The wizard keeps file and index, so OnSetIcon can load the same
// icon again.
void CSetupFolderIcon::OnNoIcon()
{
    ShowIcon(nullptr);
}

void CSetupFolderIcon::OnSetIcon()
{
    ShowIcon(LoadFolderLinkIcon(m_wizard.m_strIconFile, m_wizard.m_nIconIndex));
}

void CSetupFolderIcon::OnSelectIcon()
{
    CSelectIconDialog dlg(this);
    dlg.m_strFileName = FindLinkIconFile(m_wizard.m_strIconFile);
    dlg.m_nIconIndex = m_wizard.m_nIconIndex;
    // A cancel leaves the wizard's fields, the picture and the radio buttons as they were.
    if (dlg.DoModal() != IDOK)
        return;
    m_wizard.m_strIconFile = dlg.m_strFileName;
    m_wizard.m_nIconIndex = dlg.m_nIconIndex;
    ShowIcon(LoadFolderLinkIcon(m_wizard.m_strIconFile, m_wizard.m_nIconIndex));
    CheckRadioButton(IDC_FOLDER_LINK_NONE, IDC_FOLDER_LINK_SET, IDC_FOLDER_LINK_SET);
}

// The loaded icon decides, not the radio button: without a handle the link gets an empty file and
// index 0, otherwise the file name as FindLinkIconFile resolves it.
BOOL CSetupFolderIcon::OnWizardFinish()
{
    if (m_hIcon == nullptr)
    {
        m_wizard.m_strIconFile.Empty();
        m_wizard.m_nIconIndex = 0;
    }
    else
        m_wizard.m_strIconFile = FindLinkIconFile(m_wizard.m_strIconFile);
    return CPropertyPage::OnWizardFinish();
}

// ---- the wizard

IMPLEMENT_DYNAMIC(CCreateFolderWizard, CPropertySheet)

CCreateFolderWizard::CCreateFolderWizard(CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(IDS_FOLDER_LINK_WIZARD, pParentWnd, iSelectPage), m_clrColor(kNoFolderLinkColor),
      m_strIconFile(kDefaultFolderLinkIconFile), m_nIconIndex(kDefaultFolderLinkIconIndex), m_namePage(*this),
      m_folderPage(*this), m_colorPage(*this), m_iconPage(*this)
{
    // The order matters: the name page offers no Back and the icon page offers Finish, so they
    // must stay first and last. iSelectPage counts in this order from 0.
    AddPage(&m_namePage);
    AddPage(&m_folderPage);
    AddPage(&m_colorPage);
    AddPage(&m_iconPage);
    SetWizardMode();
}

CCreateFolderWizard::~CCreateFolderWizard()
{
    // The pages go before the members they point into.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

FolderLinkFields CCreateFolderWizard::GetLink() const
{
    FolderLinkFields link;
    link.m_strName = m_strName;
    link.m_strTarget = m_strTarget;
    link.m_strIconFile = m_strIconFile;
    link.m_nIconIndex = m_nIconIndex;
    // kNoFolderLinkColor is a marker, not a colour to be written as text; for it m_strColor stays
    // empty.
    if (m_clrColor != kNoFolderLinkColor)
        link.m_strColor = FolderLinkColorText(m_clrColor);
    return link;
}
