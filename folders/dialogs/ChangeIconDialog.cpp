/*
 * Lets the user pick an icon from three sources, chosen by radio buttons: the given one, the
 * default one, or one from a file's icon list. Whatever the source, the choice passes through
 * TakeIcon, which stores the dialog's own copy in m_hIcon and shows it. File changes run from the
 * combo box through FillList to OnListSelChange, which records the index. The dialog gives
 * m_fileBox no icon list, so the list is filled by FillList here and not by the combo box.
 */
#include "folders/dialogs/ChangeIconDialog.h"

#include "folders/dialogs/IconListBox.h"
#include "folders/dialogs/NewFileDialog.h"

#include "foundation/image/ExtractIcon.h"

#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/FileDialog.h"
#include "framework/win/ListBox.h"
#include "framework/win/Static.h"
#include "framework/win/SystemMetrics.h"
#include "resources/Program/OleDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"

#include <algorithm>
#include <cstdint>

IMPLEMENT_DYNAMIC(CChangeIconDialog, CDialog)

namespace
{

// Index -1 asks ExtractIcon for the number of icons, which comes back in place of a handle; hence
// the cast through an integer.
int ChangeIconCount(LPCSTR lpszFile)
{
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(ExtractIcon(nullptr, lpszFile, static_cast<UINT>(-1))));
}

// Copies before destroying, so hIcon may be the held icon itself, as when a caller passes
// GetIcon() back to SetIcon.
void ReplaceIcon(HICON& hHeld, HICON hIcon)
{
    HICON hCopy = hIcon != nullptr ? CopyIcon(hIcon) : nullptr;
    DestroyIcon(hHeld);
    hHeld = hCopy;
}

} // namespace

CChangeIconDialog::CChangeIconDialog(CWnd* pParent) : CDialog(IDD_CHANGE_ICON, pParent)
{
    m_cxIcon = ::GetSystemMetrics(SM_CXICON);
    m_cyIcon = ::GetSystemMetrics(SM_CYICON);
}

CChangeIconDialog::~CChangeIconDialog()
{
    // The window goes first, while the controls' icons and m_fileBox still exist.
    DestroyWindow();
    DestroyIcon(m_hDefaultIcon);
    DestroyIcon(m_hGivenIcon);
    DestroyIcon(m_hIcon);
}

BEGIN_COMMAND_MAP(CChangeIconDialog, CDialog)
ON_BN_CLICKED(IDC_CHANGE_ICON_CURRENT, &CChangeIconDialog::OnCurrent),
    ON_BN_CLICKED(IDC_CHANGE_ICON_DEFAULT, &CChangeIconDialog::OnDefault),
    ON_BN_CLICKED(IDC_CHANGE_ICON_FROM_FILE, &CChangeIconDialog::OnFromFile),
    ON_CBN_SELCHANGE(IDC_CHANGE_ICON_FILE, &CChangeIconDialog::OnFileSelChange),
    ON_CBN_KILLFOCUS(IDC_CHANGE_ICON_FILE, &CChangeIconDialog::OnFileKillFocus),
    ON_BN_CLICKED(IDC_CHANGE_ICON_BROWSE, &CChangeIconDialog::OnBrowse),
    ON_LBN_SELCHANGE(IDC_CHANGE_ICON_LIST, &CChangeIconDialog::OnListSelChange),
    ON_LBN_DBLCLK(IDC_CHANGE_ICON_LIST, &CChangeIconDialog::OnListDoubleClick),
    ON_EN_KILLFOCUS(IDC_CHANGE_ICON_CAPTION, &CChangeIconDialog::OnCaptionKillFocus),
    END_COMMAND_MAP()

        void CChangeIconDialog::SetDefaultIcon(HICON hIcon, const CString& strFile)
{
    ReplaceIcon(m_hDefaultIcon, hIcon);
    m_strDefaultFile = strFile;
}

// Two separate copies: m_hGivenIcon stays unchanged so that OnCurrent can return to it, while
// m_hIcon follows the user's choices.
void CChangeIconDialog::SetIcon(HICON hIcon)
{
    ReplaceIcon(m_hGivenIcon, hIcon);
    ReplaceIcon(m_hIcon, hIcon);
}

CListBox* CChangeIconDialog::IconList() const
{
    return dynamic_cast<CListBox*>(GetDlgItem(IDC_CHANGE_ICON_LIST));
}

CString CChangeIconDialog::FileText() const
{
    CString text;
    if (m_fileBox.GetSafeHwnd() != nullptr)
        m_fileBox.GetWindowText(text);
    return text;
}

BOOL CChangeIconDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    AfxSubclassDlgItem(&m_fileBox, IDC_CHANGE_ICON_FILE, this);
    CheckRadioButton(IDC_CHANGE_ICON_CURRENT, IDC_CHANGE_ICON_FROM_FILE, IDC_CHANGE_ICON_CURRENT);
    if (auto* pCurrent = dynamic_cast<CStatic*>(GetDlgItem(IDC_CHANGE_ICON_CURRENT_ICON)))
        pCurrent->SetIcon(m_hGivenIcon);
    if (auto* pDefault = dynamic_cast<CStatic*>(GetDlgItem(IDC_CHANGE_ICON_DEFAULT_ICON)))
        pDefault->SetIcon(m_hDefaultIcon);

    // The default icon's file is an entry of its own (unless the combo box
    // has it already); the icon file is the text.
    if (!m_strDefaultFile.IsEmpty())
    {
        // Entries 0 and 1 show a label, not a path, so a default file that is one of the known
        // libraries is not found by its text. The loop compares full paths instead: the path of
        // library 1 selects entry 1 and no duplicate is added.
        int nEntry = m_fileBox.FindStringExact(-1, m_strDefaultFile);
        for (int i = 0; i < 2; ++i)
            if (GetKnownIconFile(i).CompareNoCase(m_strDefaultFile) == 0)
                nEntry = i;
        if (nEntry < 0)
            nEntry = m_fileBox.AddString(m_strDefaultFile);
        m_fileBox.SetCurSel(nEntry);
    }
    // Must come after SetCurSel above, which would replace the text.
    if (!m_strIconFile.IsEmpty())
        m_fileBox.SetWindowText(m_strIconFile);
    SetDlgItemText(IDC_CHANGE_ICON_CAPTION, m_strCaption);

    // Whole rows of icons fill the list: the spare height goes to the rows.
    if (CListBox* pList = IconList())
    {
        FitIconListRows(*pList, m_cxIcon, m_cyIcon);
    }
    // Selecting in code sends no LBN_SELCHANGE, so the radio button stays on the current icon and
    // m_hIcon is not replaced.
    FillList(m_strIconFile, m_nIconIndex);
    ShowPreview();
    ShowCaption();
    if (CWnd* pHelp = GetDlgItem(IDC_CHANGE_ICON_HELP))
        pHelp->ShowWindow(SW_HIDE);
    return TRUE;
}

BOOL CChangeIconDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (HandleIconListMessage(IDC_CHANGE_ICON_LIST, m_cxIcon, m_cyIcon, message, wParam, lParam, pResult))
        return TRUE;
    return CDialog::OnWndMsg(message, wParam, lParam, pResult);
}

// The count is checked first because FillIconList empties the list before it reads the file. The
// index is clamped to what the file holds: in a file of 5 icons, 12 selects item 4 and -3 selects
// item 0.
bool CChangeIconDialog::FillList(const CString& strFile, int nIndex)
{
    CListBox* pList = IconList();
    if (pList == nullptr || strFile.IsEmpty() || ChangeIconCount(strFile) <= 0)
        return false;
    const int nCount = FillIconList(pList, strFile);
    pList->SetCurSel(nCount > 0 ? std::clamp(nIndex, 0, nCount - 1) : -1);
    return nCount > 0;
}

// The old handle is destroyed, so the preview has to be given the new one straight away.
void CChangeIconDialog::TakeIcon(HICON hIcon)
{
    ReplaceIcon(m_hIcon, hIcon);
    ShowPreview();
}

void CChangeIconDialog::ShowPreview()
{
    if (auto* pPreview = dynamic_cast<CStatic*>(GetDlgItem(IDC_OLE_ICON)))
        pPreview->SetIcon(m_hIcon);
}

void CChangeIconDialog::ShowCaption()
{
    SetDlgItemText(IDC_OLE_ICON_LABEL, m_strCaption);
}

// Leaves m_strIconFile and m_nIconIndex as they were; the choice shows only in GetIcon.
void CChangeIconDialog::OnCurrent()
{
    TakeIcon(m_hGivenIcon);
}

// Without a default icon m_hIcon becomes null, and GetIcon returns null after IDOK.
void CChangeIconDialog::OnDefault()
{
    TakeIcon(m_hDefaultIcon);
}

void CChangeIconDialog::OnFromFile()
{
    OnListSelChange();
}

void CChangeIconDialog::OnFileSelChange()
{
    CheckRadioButton(IDC_CHANGE_ICON_CURRENT, IDC_CHANGE_ICON_FROM_FILE, IDC_CHANGE_ICON_FROM_FILE);
    m_strIconFile = FileText();
    // An index from the previous file means nothing in the new one, so the selection starts again
    // at 0.
    FillList(m_strIconFile, 0);
    OnListSelChange();
}

// Does nothing when the text is unchanged, so merely passing through the box keeps the chosen icon
// and radio button. A file without icons is ignored too, and m_strIconFile keeps its last value.
void CChangeIconDialog::OnFileKillFocus()
{
    const CString strFile = FileText();
    if (strFile == m_strIconFile || !FillList(strFile, 0))
        return;
    m_strIconFile = strFile;
    OnListSelChange();
}

void CChangeIconDialog::OnBrowse()
{
    CNewFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_DONTADDTORECENT,
                       LoadProgramString(40281), this);
    if (dlg.DoModal() != IDOK)
        return;
    // Drops the selection first, because with entry 0 or 1 still selected the box would report
    // that library's path instead of the new text. These calls send no notification to the dialog,
    // so the handler is called directly.
    m_fileBox.SetCurSel(-1);
    m_fileBox.SetWindowText(dlg.GetPathName());
    OnFileSelChange();
}

void CChangeIconDialog::OnListSelChange()
{
    CheckRadioButton(IDC_CHANGE_ICON_CURRENT, IDC_CHANGE_ICON_FROM_FILE, IDC_CHANGE_ICON_FROM_FILE);
    CListBox* pList = IconList();
    const int nSel = pList != nullptr ? pList->GetCurSel() : -1;
    if (nSel < 0)
        return;
    m_nIconIndex = nSel;
    // The handle belongs to the list item; TakeIcon copies it, so the choice outlives the next
    // refill of the list.
    TakeIcon(reinterpret_cast<HICON>(pList->GetItemData(nSel)));
}

void CChangeIconDialog::OnListDoubleClick()
{
    OnOK();
}

// Makes the edited text the caption the caller reads back, and repeats it under the preview.
void CChangeIconDialog::OnCaptionKillFocus()
{
    GetDlgItemText(IDC_CHANGE_ICON_CAPTION, m_strCaption);
    ShowCaption();
}

void CChangeIconDialog::OnOK()
{
    // Enter in the caption leaves no focus change behind: take it here too.
    OnCaptionKillFocus();
    EndDialog(IDOK);
}
