/*
 * Edits an existing folder link on a property page and supplies the icon loader that the
 * folder-link wizard uses as well. OnInitDialog fills the controls from the sheet's m_link, and
 * OnOK writes them back. In between, name and colour live only in the controls, while browsing and
 * choosing an icon write to m_link at once. m_hIcon, the loaded picture, stands for whether the
 * link has an icon.
 */
#include "manager/properties/FolderLinkProperty.h"

#include "folders/dialogs/FolderBrowser.h"
#include "folders/dialogs/SelectIconDialog.h"
#include "foundation/image/ExtractIcon.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/Static.h"
#include "manager/properties/FolderLinkPropertySheet.h"
#include "resources/Program/FolderLinkDialogs.h"
#include "ui/dialogs/SelectLinkIcon.h"

namespace
{

constexpr int kFolderLinkIconControls[] = {IDC_FOLDER_LINK_ICON_GROUP, IDC_FOLDER_LINK_NONE, IDC_FOLDER_LINK_SET,
                                           IDC_FOLDER_LINK_ICON, IDC_FOLDER_LINK_CHANGE_ICON};

} // namespace

// The caller owns the icon returned and has to destroy it; both ShowIcon methods do so. Null means
// that no file was found, the index is negative or nothing could be extracted. The index test
// comes before the cast, which would turn -1 into 4294967295.
HICON LoadFolderLinkIcon(const CString& strIconFile, int nIconIndex)
{
    const CString strFile = FindLinkIconFile(strIconFile);
    if (strFile.IsEmpty() || nIconIndex < 0)
        return nullptr;
    return ExtractIcon(nullptr, strFile, static_cast<UINT>(nIconIndex));
}

IMPLEMENT_DYNAMIC(CFolderLinkProperty, CPropertyPage)

BEGIN_COMMAND_MAP(CFolderLinkProperty, CPropertyPage)
ON_EN_CHANGE(IDC_FOLDER_LINK_NAME, &CFolderLinkProperty::OnChangeText),
    ON_EN_CHANGE(IDC_FOLDER_LINK_TARGET, &CFolderLinkProperty::OnChangeText),
    ON_BN_CLICKED(IDC_FOLDER_LINK_BROWSE, &CFolderLinkProperty::OnBrowse),
    ON_BN_CLICKED(IDC_FOLDER_LINK_COLOR_CHECK, &CFolderLinkProperty::OnColorCheck),
    ON_BN_CLICKED(IDC_FOLDER_LINK_COLOR, &CFolderLinkProperty::OnColor),
    ON_BN_CLICKED(IDC_FOLDER_LINK_NONE, &CFolderLinkProperty::OnNoIcon),
    ON_BN_CLICKED(IDC_FOLDER_LINK_SET, &CFolderLinkProperty::OnSetIcon),
    ON_BN_CLICKED(IDC_FOLDER_LINK_CHANGE_ICON, &CFolderLinkProperty::OnChangeIcon),
    END_COMMAND_MAP()

        CFolderLinkProperty::CFolderLinkProperty(CFolderLinkPropertySheet& sheet)
    : CPropertyPage(IDD_FOLDER_LINK_PROPERTY), m_sheet(sheet)
{
}

// The picture control still displays m_hIcon, so the window is destroyed before the icon.
CFolderLinkProperty::~CFolderLinkProperty()
{
    DestroyWindow();
    DestroyIcon(m_hIcon);
}

BOOL CFolderLinkProperty::OnInitDialog()
{
    AfxSubclassDlgItem(&m_color, IDC_FOLDER_LINK_COLOR, this);
    CPropertyPage::OnInitDialog();
    FolderLinkFields& link = m_sheet.m_link;
    // Must be set before the edits are filled: filling them raises change notifications, and
    // OnChangeText reads this flag.
    m_bHadTarget = !link.m_strTarget.IsEmpty();
    SetDlgItemText(IDC_FOLDER_LINK_NAME, link.m_strName);
    SetDlgItemText(IDC_FOLDER_LINK_TARGET, link.m_strTarget);

    const bool bColor = !link.m_strColor.IsEmpty();
    CheckDlgButton(IDC_FOLDER_LINK_COLOR_CHECK, bColor ? BST_CHECKED : BST_UNCHECKED);
    m_color.SetColor(bColor ? FolderLinkColorValue(link.m_strColor) : kFolderLinkButtonGrey);
    m_color.ShowColor(bColor);

    if (m_bHideIcons)
    {
        for (int nID : kFolderLinkIconControls)
            if (CWnd* pItem = GetDlgItem(nID))
                pItem->ShowWindow(SW_HIDE);
    }
    else if (!link.m_strIconFile.IsEmpty())
    {
        ShowIcon(LoadFolderLinkIcon(link.m_strIconFile, link.m_nIconIndex));
        CheckRadioButton(IDC_FOLDER_LINK_NONE, IDC_FOLDER_LINK_SET, IDC_FOLDER_LINK_SET);
    }
    else
    {
        // The default goes into the link so that OnSetIcon and OnChangeIcon have a file to start
        // from. m_hIcon stays null, so an OK without a choice empties the name again.
        link.m_strIconFile = kDefaultFolderLinkIconFile;
        link.m_nIconIndex = kDefaultFolderLinkIconIndex;
        CheckRadioButton(IDC_FOLDER_LINK_NONE, IDC_FOLDER_LINK_SET, IDC_FOLDER_LINK_NONE);
    }
    OnChangeText();
    return TRUE;
}

// Allows OK only with a name, and with a folder if the link had one at the start. Clearing the
// target of a link that pointed to a folder disables OK; a link that began without one needs just
// the name.
void CFolderLinkProperty::OnChangeText()
{
    CString strName, strTarget;
    GetDlgItemText(IDC_FOLDER_LINK_NAME, strName);
    GetDlgItemText(IDC_FOLDER_LINK_TARGET, strTarget);
    // A link made without a folder (a data-folder tab's) may stay without.
    const bool bOK = !strName.IsEmpty() && (!m_bHadTarget || !strTarget.IsEmpty());
    if (CWnd* pOK = m_sheet.GetDlgItem(IDOK))
        pOK->EnableWindow(bOK);
}

void CFolderLinkProperty::OnBrowse()
{
    GetDlgItemText(IDC_FOLDER_LINK_TARGET, m_sheet.m_link.m_strTarget);
    CFolderBrowser browser(this);
    browser.SetFolder(m_sheet.m_link.m_strTarget);
    // Setting the edit raises its change notification, so OnChangeText updates the OK button
    // without a call here.
    if (browser.Browse())
        SetDlgItemText(IDC_FOLDER_LINK_TARGET, browser.GetFolder());
}

void CFolderLinkProperty::OnColorCheck()
{
    m_color.ShowColor(IsDlgButtonChecked(IDC_FOLDER_LINK_COLOR_CHECK) == BST_CHECKED);
}

void CFolderLinkProperty::OnColor()
{
    // Only a colour chosen with OK reaches here; the button shows it.
    CheckDlgButton(IDC_FOLDER_LINK_COLOR_CHECK, BST_CHECKED);
    m_color.ShowColor(true);
}

// Takes ownership of hIcon. The control is switched to the new icon before the old one is
// destroyed, and the same handle passed twice is kept.
void CFolderLinkProperty::ShowIcon(HICON hIcon)
{
    if (auto* pStatic = static_cast<CStatic*>(GetDlgItem(IDC_FOLDER_LINK_ICON)))
        pStatic->SetIcon(hIcon);
    if (m_hIcon != hIcon)
        DestroyIcon(m_hIcon);
    m_hIcon = hIcon;
}

void CFolderLinkProperty::OnNoIcon()
{
    ShowIcon(nullptr);
}

void CFolderLinkProperty::OnSetIcon()
{
    ShowIcon(LoadFolderLinkIcon(m_sheet.m_link.m_strIconFile, m_sheet.m_link.m_nIconIndex));
}

void CFolderLinkProperty::OnChangeIcon()
{
    FolderLinkFields& link = m_sheet.m_link;
    CSelectIconDialog dlg(this);
    dlg.m_strFileName = FindLinkIconFile(link.m_strIconFile);
    dlg.m_nIconIndex = link.m_nIconIndex;
    if (dlg.DoModal() != IDOK)
        return;
    link.m_strIconFile = dlg.m_strFileName;
    link.m_nIconIndex = dlg.m_nIconIndex;
    ShowIcon(LoadFolderLinkIcon(link.m_strIconFile, link.m_nIconIndex));
}

void CFolderLinkProperty::OnOK()
{
    FolderLinkFields& link = m_sheet.m_link;
    // Without a window there are no controls to read, and the link keeps its values.
    if (GetSafeHwnd() != nullptr)
    {
        GetDlgItemText(IDC_FOLDER_LINK_NAME, link.m_strName);
        GetDlgItemText(IDC_FOLDER_LINK_TARGET, link.m_strTarget);
        // Empty text is how the link says "no colour"; OnInitDialog reads it back the same way.
        link.m_strColor = m_color.IsColorShown() ? FolderLinkColorText(m_color.GetColor()) : CString();
        if (m_hIcon == nullptr)
        {
            link.m_strIconFile.Empty();
            link.m_nIconIndex = 0;
        }
        else
            link.m_strIconFile = FindLinkIconFile(link.m_strIconFile);
    }
    CPropertyPage::OnOK();
}
