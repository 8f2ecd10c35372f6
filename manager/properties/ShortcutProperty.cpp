/*
 * Edits the caller's shortcut record in place through m_pData and tracks which icon the page must
 * free. The text fields move through DoDataExchange, while the browse and icon buttons write to
 * the record as soon as their dialog is accepted, so cancelling the sheet does not undo them.
 * Icons are shown through ShowIcon alone, which keeps m_hOwnIcon and m_hShownIcon in step. Without
 * a record the buttons and the data exchange do nothing.
 */
#include "manager/properties/ShortcutProperty.h"

#include "folders/dialogs/SelectIconDialog.h"
#include "framework/win/DataExchange.h"
#include "framework/win/Edit.h"
#include "framework/win/Static.h"
#include "resources/Program/ShortcutDialogs.h"
#include "ui/dialogs/LinkFileChooser.h"

IMPLEMENT_DYNCREATE(CShortcutProperty, CPropertyPage)

BEGIN_COMMAND_MAP(CShortcutProperty, CPropertyPage)
ON_BN_CLICKED(IDC_SHORTCUT_FIND_TARGET, &CShortcutProperty::OnFindTarget),
    ON_BN_CLICKED(IDC_SHORTCUT_CHANGE_ICON, &CShortcutProperty::OnChangeIcon),
    ON_BN_CLICKED(IDC_SHORTCUT_DEFAULT_ICON, &CShortcutProperty::OnDefaultIcon),
    END_COMMAND_MAP()

        CShortcutProperty::CShortcutProperty()
    : CPropertyPage(IDD_SHORTCUT_PROPERTY)
{
}

CShortcutProperty::CShortcutProperty(ShortcutPageData& data, HICON hDefaultIcon)
    : CPropertyPage(IDD_SHORTCUT_PROPERTY), m_pData(&data), m_hDefaultIcon(hDefaultIcon)
{
}

CShortcutProperty::~CShortcutProperty()
{
    // The picture goes before the icon it shows.
    DestroyWindow();
    if (m_hOwnIcon != nullptr)
        DestroyIcon(m_hOwnIcon);
}

// Only the pointer and the handle are kept, so both must outlive the page.
void CShortcutProperty::SetData(ShortcutPageData& data, HICON hDefaultIcon)
{
    m_pData = &data;
    m_hDefaultIcon = hDefaultIcon;
}

void CShortcutProperty::ShowIcon(HICON hIcon, bool bOwn)
{
    if (auto* pPicture = static_cast<CStatic*>(GetDlgItem(IDC_SHORTCUT_ICON)))
        pPicture->SetIcon(hIcon);
    // The old icon is freed only after the picture has its new one, and not when the same handle
    // is shown again.
    if (m_hOwnIcon != nullptr && m_hOwnIcon != hIcon)
        DestroyIcon(m_hOwnIcon);
    // An icon that is not taken over leaves this null, so neither the next change nor the
    // destructor destroys the caller's default icon.
    m_hOwnIcon = bOwn ? hIcon : nullptr;
    m_hShownIcon = hIcon;
}

BOOL CShortcutProperty::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // A shortcut cannot hold a longer target.
    if (auto* pTarget = static_cast<CEdit*>(GetDlgItem(IDC_SHORTCUT_TARGET)))
        pTarget->LimitText(MAX_PATH - 1);
    // An empty icon file means the default icon. A named file that yields no icon shows an empty
    // picture, not the default.
    if (m_pData == nullptr || m_pData->m_strIconFile.IsEmpty())
        ShowIcon(m_hDefaultIcon, false);
    else
        ShowIcon(LoadShortcutIcon(*m_pData), true);
    return TRUE;
}

void CShortcutProperty::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    if (m_pData == nullptr)
        return;
    DDX_Text(pDX, IDC_SHORTCUT_NAME, m_pData->m_strName);
    DDX_Text(pDX, IDC_SHORTCUT_TYPE, m_pData->m_strType);
    DDX_Text(pDX, IDC_SHORTCUT_LOCATION, m_pData->m_strLocation);
    DDX_Text(pDX, IDC_SHORTCUT_TARGET, m_pData->m_strTargetPath);
}

void CShortcutProperty::OnFindTarget()
{
    if (m_pData == nullptr)
        return;
    CLinkFileChooser chooser(m_pData->m_strTargetPath, this);
    if (chooser.DoModal() != IDOK)
        return;
    // The edit must get the new path too, since the next saving exchange reads the target back
    // from it.
    m_pData->m_strTargetPath = chooser.GetPathName();
    SetDlgItemText(IDC_SHORTCUT_TARGET, m_pData->m_strTargetPath);
}

void CShortcutProperty::OnChangeIcon()
{
    if (m_pData == nullptr)
        return;
    CSelectIconDialog dlg(this);
    dlg.m_strFileName = m_pData->m_strIconFile;
    dlg.m_nIconIndex = m_pData->m_nIconIndex;
    if (dlg.DoModal() != IDOK)
        return;
    m_pData->m_strIconFile = dlg.m_strFileName;
    m_pData->m_nIconIndex = dlg.m_nIconIndex;
    // The dialog's icon goes with the dialog.
    const HICON hChosen = dlg.GetSelectedIcon();
    // The copy gives the page a handle of its own to destroy later; with no icon chosen, nothing
    // is owned.
    ShowIcon(hChosen != nullptr ? CopyIcon(hChosen) : nullptr, true);
}

void CShortcutProperty::OnDefaultIcon()
{
    if (m_pData == nullptr)
        return;
    // The empty file name is what marks the default icon, both here and when the page opens again.
    m_pData->m_strIconFile.Empty();
    m_pData->m_nIconIndex = 0;
    ShowIcon(m_hDefaultIcon, false);
}
