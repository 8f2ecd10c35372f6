/*
 * Summarises a list of paths on one property page and writes a single attribute back to them.
 * SetItems chooses the dialog template and stores the paths, so it has to run before the page's
 * window is made. OnInitDialog then calls ShowSummary, which reads each item's status, merges the
 * attributes into m_nStates and fills the text fields and boxes. OnOK does not use m_nStates: it
 * reads the read-only box again and hands its state to SetReadOnlyMark path by path.
 */
#include "manager/properties/FolderProperty.h"

#include "foundation/files/FileStatus.h"
#include "foundation/files/FileTypes.h"
#include "foundation/files/FolderContents.h"
#include "foundation/files/Paths.h"
#include "foundation/text/JapaneseText.h"
#include "foundation/text/Numbering.h"
#include "foundation/window/WindowUtil.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/os/FileAttributes.h"
#include "framework/win/Static.h"
#include "framework/win/WinApp.h"
#include "resources/Program/FolderPropertyDialogs.h"

namespace
{

constexpr UINT IDS_PRODUCT = 128;
constexpr UINT IDS_FOLDER = 40121;
constexpr UINT IDS_DORV = 40230;
constexpr UINT IDS_DORV_TEXT = 40231;
constexpr UINT IDS_FILE_COUNT = 40253;
constexpr UINT IDS_FOLDER_COUNT = 40257;
constexpr UINT IDS_FILE_FOLDER_COUNT = 40258;
constexpr UINT IDS_CREATION_TIME = 40259;
constexpr UINT IDS_FOLDER_CONTENTS = 40406;
constexpr UINT IDS_ATTRIBUTES_FAILED = 40800;

// The message names this many items at most; a longer list would outgrow
// the screen.
constexpr int kMaxNamedFailures = 20;

// Indexed by the attribute enum of the class, so the order here must follow ReadOnly to
// Compressed; a changed order would put a state on the wrong box.
constexpr int kBoxIds[CFolderProperty::AttributeCount] = {
    IDC_FOLDER_PROPERTY_READONLY, IDC_FOLDER_PROPERTY_HIDDEN,     IDC_FOLDER_PROPERTY_ARCHIVE,
    IDC_FOLDER_PROPERTY_SYSTEM,   IDC_FOLDER_PROPERTY_COMPRESSED,
};

CString LoadText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

// The separator goes in only when the text already has a part, so a single kind shows without a
// comma and two show as "A, B".
void AppendPart(CString& rText, UINT nID)
{
    if (!rText.IsEmpty())
        rText += ", ";
    rText += LoadText(nID);
}

// The folder holding the path; a separator that is the path's only one
// stays, so an item at the root level shows the root.
CString LocationOf(const char* pszPath)
{
    const char* pLast = FindLastSeparator(pszPath);
    if (pLast == nullptr)
        return CString();
    // The part before the last separator is searched again to learn whether that separator is the
    // only one. "/a/b" gives "/a", since "/a" still holds a separator; "/a" leaves an empty part,
    // so one character more is kept and the result is "/". The pointer into the temporary string
    // is only compared with null, never kept.
    const bool bOnly = FindLastSeparator(CString(pszPath, static_cast<int>(pLast - pszPath))) == nullptr;
    return CString(pszPath, static_cast<int>(pLast - pszPath) + (bOnly ? 1 : 0));
}

} // namespace

IMPLEMENT_DYNCREATE(CFolderProperty, CPropertyPage)

CFolderProperty::CFolderProperty() = default;

CFolderProperty::~CFolderProperty() = default;

// Copies the paths, so the caller's array may go afterwards, but keeps the bare icon handle, which
// must stay valid while the page shows it. An empty list takes the template for one item.
void CFolderProperty::SetItems(const CStringArray& paths, LPCSTR lpszDisplayName, HICON hIcon)
{
    m_paths.RemoveAll();
    for (int i = 0; i < paths.GetSize(); ++i)
        m_paths.Add(paths[i]);
    m_strDisplayName = lpszDisplayName != nullptr ? lpszDisplayName : "";
    m_hIcon = hIcon;
    Construct(m_paths.GetSize() > 1 ? IDD_FOLDER_PROPERTY_MULTI : IDD_FOLDER_PROPERTY);
}

BOOL CFolderProperty::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Counting a folder's contents can take a while, so the wait cursor covers the whole summary.
    BeginWaitCursor();
    ShowSummary();
    EndWaitCursor();
    return TRUE;
}

void CFolderProperty::ShowSummary()
{
    if (auto* pIcon = static_cast<CStatic*>(GetDlgItem(IDC_FOLDER_PROPERTY_ICON)))
        pIcon->SetIcon(m_hIcon);
    // The code below reads m_paths[0], so an empty list must stop here, with just the icon set.
    if (m_paths.GetSize() == 0)
        return;

    bool bTvx = false, bOlv = false, bDvp = false, bDvt = false;
    int nFiles = 0, nFolders = 0;
    ULONGLONG nSize = 0;
    for (int i = 0; i < m_paths.GetSize(); ++i)
    {
        const CString& strPath = m_paths[i];
        bTvx = bTvx || IsTvxFile(strPath);
        bOlv = bOlv || IsOlvFile(strPath);
        bDvp = bDvp || IsDvpFile(strPath);
        bDvt = bDvt || IsDvtFile(strPath);
        CFileStatus status;
        // An item that cannot be read counts as a file with no attributes.
        const bool bRead = GetFileStatus(strPath, status);
        const BYTE attribute = bRead ? status.m_attribute : 0;
        if (bRead)
            nSize += status.m_size;
        if ((attribute & CFileStatus::directory) != 0)
            ++nFolders;
        else
            ++nFiles;
        // Only read-only and hidden come from the file's status; the other three are fixed at
        // Unchecked, so they can never become Indeterminate.
        const int states[AttributeCount] = {(attribute & CFileStatus::readOnly) != 0 ? Checked : Unchecked,
                                            (attribute & CFileStatus::hidden) != 0 ? Checked : Unchecked, Unchecked,
                                            Unchecked, Unchecked};
        // The first item sets each state, and a later item that differs turns it Indeterminate.
        // That value equals neither Checked nor Unchecked, so it stays for good: read-only marks
        // of 1, 0, 1 give 1, then 2, then 2.
        for (int a = 0; a < AttributeCount; ++a)
            if (i == 0)
                m_nStates[a] = states[a];
            else if (m_nStates[a] != states[a])
                m_nStates[a] = Indeterminate;
    }

    const CString& strFirst = m_paths[0];
    CString strName;
    if (m_paths.GetSize() == 1)
    {
        strName = m_strDisplayName.IsEmpty() ? ExtractFileName(strFirst) : m_strDisplayName;
        CFileStatus status;
        // Where the file system keeps no birth time the field stays empty:
        // another time would pass for it.
        if (GetFileStatus(strFirst, status) && status.m_bBirthTime)
        {
            CString strTime = status.m_ctime.Format(LoadText(IDS_CREATION_TIME));
            SetDlgItemText(IDC_FOLDER_PROPERTY_CREATED, LocalizeDateTimeText(strTime));
        }
        // With a single path, one folder counted means that the path itself is the folder.
        if (nFolders == 1)
        {
            FolderContentCounts counts;
            // Replaces the size taken from the folder's own status instead of adding to it.
            // Folders among several items are not counted this way; they add just their status
            // size.
            nSize = CountFolderContents(strFirst, counts, true);
            CString strContents;
            strContents.Format(LoadText(IDS_FOLDER_CONTENTS), counts.m_nFolders, counts.m_nTvxFiles, counts.m_nOlvFiles,
                               counts.m_nDvpFiles, counts.m_nDvtFiles);
            SetDlgItemText(IDC_FOLDER_PROPERTY_CONTENTS, strContents);
        }
    }
    else if (nFolders == 0)
        strName.Format(LoadText(IDS_FILE_COUNT), nFiles);
    else if (nFiles == 0)
        strName.Format(LoadText(IDS_FOLDER_COUNT), nFolders);
    else
        strName.Format(LoadText(IDS_FILE_FOLDER_COUNT), nFiles, nFolders);
    SetDlgItemText(IDC_FOLDER_PROPERTY_NAME, strName);

    CString strType;
    if (bTvx)
        AppendPart(strType, IDS_PRODUCT);
    if (bOlv)
        AppendPart(strType, IDS_PRODUCT);
    if (bDvp)
        AppendPart(strType, IDS_DORV);
    if (bDvt)
        AppendPart(strType, IDS_DORV_TEXT);
    if (nFolders > 0)
        AppendPart(strType, IDS_FOLDER);
    SetDlgItemText(IDC_FOLDER_PROPERTY_TYPE, strType);
    // With several items the first one's folder stands for all of them.
    SetDlgItemText(IDC_FOLDER_PROPERTY_LOCATION, LocationOf(strFirst));
    SetDlgItemText(IDC_FOLDER_PROPERTY_SIZE, FormatFileSize(nSize, true));

    for (int a = 0; a < AttributeCount; ++a)
    {
        // A box the template in use does not have is skipped.
        CWnd* pBox = GetDlgItem(kBoxIds[a]);
        if (pBox == nullptr)
            continue;
        SetButtonCheck(pBox, m_nStates[a]);
        // Only the read-only mark can be changed on this system.
        pBox->EnableWindow(a == ReadOnly);
    }
}

void CFolderProperty::OnOK()
{
    // A page without a window has no box to ask, so it counts as Indeterminate and nothing is
    // written.
    const int nReadOnly = GetSafeHwnd() != nullptr ? static_cast<int>(IsDlgButtonChecked(IDC_FOLDER_PROPERTY_READONLY))
                                                   : static_cast<int>(Indeterminate);
    // Indeterminate means the items differ and the user left the box alone, so each keeps its own
    // mark. Otherwise the mark is written to every item, even where it is already the same.
    if (nReadOnly != Indeterminate)
    {
        CString strFailed;
        int nFailed = 0;
        for (int i = 0; i < m_paths.GetSize(); ++i)
        {
            if (SetReadOnlyMark(m_paths[i], nReadOnly == Checked))
                continue;
            // The count goes up on both branches. Failures 1 to 20 are named, the 21st makes
            // nFailed 21 and adds the dots, and from the 22nd on nothing is added.
            if (nFailed++ < kMaxNamedFailures)
                strFailed += m_paths[i] + "\n";
            else if (nFailed == kMaxNamedFailures + 1)
                strFailed += "...\n";
        }
        if (nFailed > 0)
        {
            strFailed.TrimRight("\n");
            CString strMessage;
            strMessage.Format(LoadText(IDS_ATTRIBUTES_FAILED), strFailed.GetString());
            AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
        }
    }
    // Runs even after failures, which are reported but do not keep the page open.
    CPropertyPage::OnOK();
}
