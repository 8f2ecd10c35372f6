/*
 * Lets the user settle on an icon file by typing, picking or browsing, and shows that file's icons
 * so that one can be taken. The routes to a file end in FillIconList, and the state of the OK
 * button follows from what they find. The list's item data are icon handles that belong to the
 * list: OnWndMsg sizes, draws and destroys them through the owner-draw messages. OnOK moves the
 * controls' state into the public members and copies the selected icon while the list still
 * exists.
 */
#include "folders/dialogs/SelectIconDialog.h"

#include "folders/dialogs/IconFileComboBox.h"
#include "folders/dialogs/IconListBox.h"

#include "foundation/image/ExtractIcon.h"

#include "framework/core/MessageBoxCore.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/DataExchange.h"
#include "framework/win/FileDialog.h"
#include "framework/win/ListBox.h"
#include "framework/win/SystemMetrics.h"
#include "resources/Program/IconDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"

#include <algorithm>
#include <cstdint>

IMPLEMENT_DYNAMIC(CSelectIconDialog, CDialog)

namespace
{

// Index -1 asks ExtractIcon for the number of icons; the count comes back in place of a handle,
// hence the casts.
int IconCount(LPCSTR lpszFile)
{
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(ExtractIcon(nullptr, lpszFile, static_cast<UINT>(-1))));
}

// The file's name after its last separator (either kind).
CString NameOf(const CString& path)
{
    // ReverseFind gives -1 for a separator that is absent, so the larger result is the last one of
    // either kind: "C:\a/b.dll" gives 4 and the name "b.dll". With neither, the whole path is the
    // name.
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

} // namespace

CSelectIconDialog::CSelectIconDialog(CWnd* pParent) : CDialog(IDD_SELECT_ICON, pParent)
{
    // Read here because the list may ask for its item size before OnInitDialog runs.
    m_cxIcon = ::GetSystemMetrics(SM_CXICON);
    m_cyIcon = ::GetSystemMetrics(SM_CYICON);
}

CSelectIconDialog::~CSelectIconDialog()
{
    // The window goes first, while this is still a CSelectIconDialog, so that a WM_DELETEITEM sent
    // on the way still reaches the override that frees the icon.
    DestroyWindow();
    DestroyIcon(m_hIcon);
}

BEGIN_COMMAND_MAP(CSelectIconDialog, CDialog)
ON_CBN_EDITCHANGE(IDC_SELECT_ICON_FILE, &CSelectIconDialog::OnFileEditChange),
    ON_CBN_SELCHANGE(IDC_SELECT_ICON_FILE, &CSelectIconDialog::OnFileSelChange),
    ON_BN_CLICKED(IDC_SELECT_ICON_BROWSE, &CSelectIconDialog::OnBrowse),
    ON_LBN_DBLCLK(IDC_SELECT_ICON_LIST, &CSelectIconDialog::OnIconDoubleClick),
    END_COMMAND_MAP()

        CComboBox* CSelectIconDialog::FileBox() const
{
    // Null when the control is missing or is of another class.
    return dynamic_cast<CComboBox*>(GetDlgItem(IDC_SELECT_ICON_FILE));
}

CListBox* CSelectIconDialog::IconList() const
{
    return dynamic_cast<CListBox*>(GetDlgItem(IDC_SELECT_ICON_LIST));
}

void CSelectIconDialog::EnableOK(BOOL bEnable)
{
    if (CWnd* pOK = GetDlgItem(IDOK))
        pOK->EnableWindow(bEnable);
}

void CSelectIconDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SELECT_ICON_FILE, m_strFileName);
    DDX_LBIndex(pDX, IDC_SELECT_ICON_LIST, m_nIconIndex);
}

BOOL CSelectIconDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    CComboBox* pBox = FileBox();
    CListBox* pList = IconList();
    if (pBox == nullptr || pList == nullptr)
        return TRUE;
    // With no file given, the first known library is shown and no icon is selected here.
    if (m_strFileName.IsEmpty())
    {
        pBox->SetCurSel(0);
        FillIconList(pList, GetKnownIconFile(0));
        EnableOK(TRUE);
        return TRUE;
    }
    // Stays -1 when the name matches neither known library.
    int entry = -1;
    for (int i = 0; i < 2 && entry < 0; ++i)
        if (GetKnownIconFile(i).CompareNoCase(m_strFileName) == 0)
            entry = i;
    // Selecting -1 clears the edit text too, so the name is put in after it.
    pBox->SetCurSel(entry);
    if (entry < 0)
        pBox->SetWindowText(m_strFileName);
    // A library named in other letters is read at its own path: file names
    // here tell letter case apart.
    FillIconList(pList, entry >= 0 ? GetKnownIconFile(entry) : m_strFileName);
    // UpdateData ran before the list had icons, so the index is applied again now that it is
    // filled.
    pList->SetCurSel(m_nIconIndex);
    return TRUE;
}

BOOL CSelectIconDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // For a list 100 high and icons of 32, rows is 100 / 38 = 2 and the item height 32 + (100 -
    // 64) / 2 = 50. At least one row is assumed, which keeps the divisor from zero, and a list
    // lower than an icon still gets the icon's height.
    if (message == WM_MEASUREITEM && wParam == IDC_SELECT_ICON_LIST)
    {
        auto* mi = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
        CRect rc;
        if (CListBox* pList = IconList())
            pList->GetClientRect(&rc);
        // Whole rows of icons, the spare height shared between them.
        const int rows = std::max(1, rc.Height() / (m_cyIcon + 6));
        mi->itemWidth = static_cast<UINT>(m_cxIcon + 6);
        mi->itemHeight = static_cast<UINT>(std::max(m_cyIcon, m_cyIcon + (rc.Height() - m_cyIcon * rows) / rows));
        if (CListBox* pList = IconList())
            pList->SetColumnWidth(m_cxIcon + 6);
        if (pResult != nullptr)
            *pResult = TRUE;
        return TRUE;
    }
    if (message == WM_DRAWITEM && wParam == IDC_SELECT_ICON_LIST)
    {
        auto* di = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        DrawIconListItem(di, (di->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0);
        if (pResult != nullptr)
            *pResult = TRUE;
        return TRUE;
    }
    if (message == WM_DELETEITEM && wParam == IDC_SELECT_ICON_LIST)
    {
        // The handle in the item data is freed with its item, so code that wants to keep an icon
        // must copy it.
        DestroyIcon(reinterpret_cast<HICON>(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)->itemData));
        if (pResult != nullptr)
            *pResult = TRUE;
        return TRUE;
    }
    return CDialog::OnWndMsg(message, wParam, lParam, pResult);
}

void CSelectIconDialog::OnFileEditChange()
{
    CString strFile;
    if (CComboBox* pBox = FileBox())
        pBox->GetWindowText(strFile);
    // OK follows the typed name: it is enabled while that file yields icons.
    EnableOK(FillIconList(IconList(), strFile) > 0);
}

void CSelectIconDialog::OnFileSelChange()
{
    CComboBox* pBox = FileBox();
    const int sel = pBox != nullptr ? pBox->GetCurSel() : -1;
    // The edit text may still be the old one when this notice comes, so the file is found from the
    // selection: a known library by its index, another entry by its own text.
    CString strFile = GetKnownIconFile(sel);
    if (strFile.IsEmpty() && sel >= 0)
        pBox->GetLBText(sel, strFile);
    FillIconList(IconList(), strFile);
    EnableOK(TRUE);
}

void CSelectIconDialog::OnBrowse()
{
    CComboBox* pBox = FileBox();
    if (pBox == nullptr)
        return;
    CString strCurrent;
    pBox->GetWindowText(strCurrent);
    // Only a path is a useful start; an entry's caption is not.
    const bool bPath = strCurrent.Find('/') >= 0 || strCurrent.Find('\\') >= 0;
    const CString strTitle = LoadProgramString(40282);
    const CString strFilter = LoadProgramString(40281);
    CFileDialog dlg(TRUE, nullptr, bPath ? strCurrent.GetString() : nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
                    strFilter, this);
    // The structure keeps just the pointer, so strTitle must outlive DoModal.
    dlg.m_ofn.lpstrTitle = strTitle;
    if (dlg.DoModal() != IDOK)
        return;
    const CString strPath = dlg.GetPathName();
    // Counted before anything is changed: a file without icons leaves the box and the list as they
    // were.
    if (IconCount(strPath) > 0)
    {
        FillIconList(IconList(), strPath);
        pBox->SetCurSel(-1);
        pBox->SetWindowText(strPath);
        EnableOK(TRUE);
        return;
    }
    MessageBeep(MB_ICONWARNING);
    CString strText;
    strText.Format(LoadProgramString(40283), NameOf(strPath).GetString());
    MessageBox(strText, strTitle, MB_OK | MB_ICONWARNING);
}

void CSelectIconDialog::OnIconDoubleClick()
{
    CWnd* pOK = GetDlgItem(IDOK);
    if (pOK != nullptr && pOK->IsWindowEnabled())
        OnOK();
}

void CSelectIconDialog::OnOK()
{
    // Fills m_strFileName and m_nIconIndex; on failure the dialog stays open.
    if (!UpdateData(TRUE))
        return;
    if (CComboBox* pBox = FileBox())
    {
        // The box may hold a caption rather than a path, so the first two entries' captions are
        // exchanged for their libraries' paths.
        for (int i = 0; i < 2 && i < pBox->GetCount(); ++i)
        {
            CString strEntry;
            pBox->GetLBText(i, strEntry);
            if (strEntry.CompareNoCase(m_strFileName) == 0)
                m_strFileName = GetKnownIconFile(i);
        }
    }
    // An earlier copy is released first; with nothing selected the handle stays null.
    DestroyIcon(m_hIcon);
    m_hIcon = nullptr;
    if (CListBox* pList = IconList())
    {
        const int sel = pList->GetCurSel();
        if (sel >= 0)
            m_hIcon = CopyIcon(reinterpret_cast<HICON>(pList->GetItemData(sel)));
    }
    // Ended directly, since another UpdateData(TRUE) would read the caption back over the path.
    EndDialog(IDOK);
}
