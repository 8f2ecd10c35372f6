/*
 * Fills and sorts the list that shows what the node selected in the folder tree contains. Refill
 * empties the list, picks one of three modes (drives, folder, special) from the node and calls the
 * matching fill method, then FillFolder adds the documents and shortcuts found on disk and sorts.
 * Each row owns a FileItemData through its LPARAM: AppendItem hands it over, CompareItems reads
 * it, and OnNotify frees it when the row is deleted. The mode has to be set before sorting,
 * because it decides what a column number means. Notifications not handled here go to the parent
 * window.
 */
#include "manager/list/FileListView.h"

#include "folders/dialogs/ShellIconCache.h"
#include "foundation/files/DocumentInfo.h"
#include "foundation/files/FileFindEx.h"
#include "foundation/files/FileStatus.h"
#include "foundation/files/FileTypes.h"
#include "foundation/files/Paths.h"
#include "foundation/files/Shortcut.h"
#include "foundation/text/JapaneseText.h"
#include "foundation/text/Numbering.h"
#include "foundation/window/WindowUtil.h"
#include "framework/core/CodePage.h"
#include "framework/core/DateTime.h"
#include "framework/os/MountedVolumes.h"
#include "manager/tree/DriveInfo.h"
#include "manager/tree/FolderTreeView.h"
#include "manager/tree/FolderWindow.h"
#include "resources/Program/CommandIds.h"
#include "resources/ProgramStrings/ProgramStrings.h"

#include <sys/statvfs.h>

namespace
{

constexpr UINT IDS_PRODUCT_NAME = 128;
constexpr UINT IDS_EXT_TVX = 40057;
constexpr UINT IDS_EXT_DVP = 40058;
constexpr UINT IDS_EXT_DVT = 40059;
constexpr UINT IDS_EXT_OLV = 40594;
constexpr UINT IDS_EXT_LNK = 40260;
constexpr UINT IDS_FOLDER_TYPE = 40121;
constexpr UINT IDS_FOLDER_COLUMNS = 40123;
constexpr UINT IDS_SPECIAL_COLUMNS = 40261;
constexpr UINT IDS_DRIVE_COLUMNS = 40262;
constexpr UINT IDS_TIME_FORMAT = 40254;
constexpr UINT IDS_OLV_TYPE = 40595;
constexpr UINT IDS_DVP_TYPE = 40230;
constexpr UINT IDS_DVT_TYPE = 40231;
constexpr UINT IDR_LIST_MENU = 405;

// The document kind and type text of a target, by its extension; false for
// any other file.
bool DocumentKindOf(const CString& strTarget, int& nKind, CString& strType)
{
    // Pairs an extension test with the kind and the type text it stands for, so a new document
    // type needs one more row here and its extension in the loop of FillFolder.
    struct Type
    {
        bool (*test)(const char*);
        int nKind;
        UINT nTypeText;
    };
    static constexpr Type kTypes[] = {{IsTvxFile, kKindTvxDocument, IDS_PRODUCT_NAME},
                                      {IsOlvFile, kKindOlvDocument, IDS_OLV_TYPE},
                                      {IsDvpFile, kKindDvpDocument, IDS_DVP_TYPE},
                                      {IsDvtFile, kKindDvtDocument, IDS_DVT_TYPE}};
    // The first test that accepts the path wins. The outputs are written only on a match, so on
    // false the caller's values are unchanged.
    for (const Type& type : kTypes)
    {
        if (type.test(strTarget))
        {
            nKind = type.nKind;
            strType = LoadProgramString(type.nTypeText);
            return true;
        }
    }
    return false;
}

// Gives 0 when the file cannot be asked, the value FormatItemTime turns into an empty text and the
// sort by date places before real times.
std::time_t LastWriteTime(const char* pszPath)
{
    CFileStatus status;
    return GetFileStatus(pszPath, status) ? status.m_mtime.GetTime() : 0;
}

// Brings a path to one form for comparing: "/mnt/data" and "/mnt/data/" both give "/mnt/data/".
CString WithSeparator(const CString& strPath)
{
    return EndsWithSeparator(strPath) ? strPath : strPath + "/";
}

// Both sizes of a drive in MiB; false when the volume cannot be asked.
bool QueryDriveSizes(const CString& strRoot, ULONGLONG& nTotal, ULONGLONG& nFree)
{
    struct statvfs fs
    {
    };
    // The list's paths are code page 932, while the system call is given UTF-8, so the path is
    // converted first. On failure neither output has been written.
    if (::statvfs(Cp932ToUtf8(std::string_view(strRoot.GetString(), strRoot.GetLength())).c_str(), &fs) != 0)
        return false;
    // Block counts are in units of f_frsize; f_bsize stands in where a file system reports 0. With
    // units of 4096 bytes, 262144 blocks come to 1024 MiB.
    const ULONGLONG nUnit = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
    nTotal = CFileListView::BytesToMiB(static_cast<ULONGLONG>(fs.f_blocks) * nUnit);
    // f_bavail counts the blocks an ordinary user can still fill, which may be fewer than all free
    // blocks.
    nFree = CFileListView::BytesToMiB(static_cast<ULONGLONG>(fs.f_bavail) * nUnit);
    return true;
}

// Compares instead of subtracting, since the difference of two unsigned 64-bit sizes would wrap
// and not fit an int.
int Compare3(ULONGLONG a, ULONGLONG b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

IMPLEMENT_DYNCREATE(CFileListView, CListView)

CFileListView::CFileListView() = default;

CFileListView::~CFileListView() = default;

BOOL CFileListView::PreCreateWindow(CREATESTRUCT& cs)
{
    // StartEditing relies on LVS_EDITLABELS, without which the control refuses to edit a label.
    // LVS_SHOWSELALWAYS keeps the selection visible while another window has the focus.
    cs.style |= WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE | LVS_EDITLABELS;
    return CListView::PreCreateWindow(cs);
}

int CFileListView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CListView::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Searches upwards through all ancestors, as the folder window need not be the direct parent.
    for (CWnd* pParent = GetParent(); pParent != nullptr && m_pFolderWindow == nullptr; pParent = pParent->GetParent())
        m_pFolderWindow = dynamic_cast<IFolderWindow*>(pParent);
    // Creation fails without a folder window, because the other methods use m_pFolderWindow
    // without testing it.
    if (m_pFolderWindow == nullptr)
        return -1;
    CShellIconCache& cache = m_pFolderWindow->GetIconCache();
    // Both image lists come from the cache of the folder window. The fill methods pass kind values
    // and the results of GetIcon as indexes into them, so the two lists must keep the same order.
    GetListCtrl().SetImageList(&cache.GetLargeImageList(), LVSIL_NORMAL);
    GetListCtrl().SetImageList(&cache.GetSmallImageList(), LVSIL_SMALL);
    return 0;
}

// ---- formatting

ULONGLONG CFileListView::BytesToMiB(ULONGLONG nBytes)
{
    // Rounded as one multiply-divide would round, without its overflow.
    return nBytes / 1048576 + ((nBytes % 1048576) >= 524288 ? 1 : 0);
}

// Below 1024 MiB the size is shown whole, as in "1023MB". Above, the remainder becomes two
// truncated decimals: 1536 gives "1.50GB", 1075 gives "1.04GB" and 2047 gives "1.99GB", so the
// decimals never reach 100.
CString CFileListView::FormatDriveSize(ULONGLONG nMiB)
{
    CString str;
    if (nMiB < 1024)
        str.Format("%dMB", static_cast<int>(nMiB));
    else
        str.Format("%llu.%02dGB", static_cast<unsigned long long>(nMiB / 1024),
                   static_cast<int>((nMiB % 1024) * 100 / 1024));
    return str;
}

CString CFileListView::FormatItemTime(std::time_t time)
{
    // 0 marks a missing time; without this test the row would show the start of the epoch as its
    // date.
    if (time == 0)
        return CString();
    // Our own formatting, which keeps the C locale's "AM"/"PM".
    CString str = CTime(time).Format(LoadProgramString(IDS_TIME_FORMAT));
    return LocalizeDateTimeText(str);
}

// ---- items

const FileItemData* CFileListView::GetItemRecord(int nItem) const
{
    // Callers may pass -1 or an index past the end and get null. The record returned belongs to
    // the row and is valid only until that row is deleted.
    if (nItem < 0 || nItem >= GetListCtrl().GetItemCount())
        return nullptr;
    return reinterpret_cast<const FileItemData*>(GetListCtrl().GetItemData(nItem));
}

CString CFileListView::GetItemPath(int nItem) const
{
    const FileItemData* pData = GetItemRecord(nItem);
    return pData != nullptr ? pData->ItemPath : CString();
}

int CFileListView::GetItemKind(int nItem) const
{
    const FileItemData* pData = GetItemRecord(nItem);
    return pData != nullptr ? pData->Kind : -1;
}

// Takes ownership of pData whether or not the insertion succeeds: the new row keeps it, or it is
// freed here and -1 comes back. Callers therefore copy what they need afterwards into locals
// before the call.
int CFileListView::AppendItem(FileItemData* pData, int nImage)
{
    CListCtrl& list = GetListCtrl();
    // The row goes in at the end; its place among the others is settled later by Sort.
    const int nItem = list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, list.GetItemCount(), pData->DisplayName, 0,
                                      0, nImage, reinterpret_cast<LPARAM>(pData));
    if (nItem < 0)
        delete pData;
    return nItem;
}

// Fills columns 1 to 3; column 0 already has its text from the insertion. An empty string leaves
// its column untouched, which in a new row means blank.
void CFileListView::SetColumnTexts(int nItem, const CString& str1, const CString& str2, const CString& str3)
{
    CListCtrl& list = GetListCtrl();
    if (!str1.IsEmpty())
        list.SetItemText(nItem, 1, str1);
    if (!str2.IsEmpty())
        list.SetItemText(nItem, 2, str2);
    if (!str3.IsEmpty())
        list.SetItemText(nItem, 3, str3);
}

void CFileListView::StartEditing(int nItem)
{
    // The folder window is told first, before the focus and the edit can cause notifications. The
    // focus has to be on the list before EditLabel, since a list control edits labels only while
    // it has the focus.
    m_pFolderWindow->SuppressNextChange();
    GetListCtrl().SetFocus();
    GetListCtrl().EditLabel(nItem);
}

// Chooses the image of a shortcut that names its own icon. The index after the cached icon is
// returned, as shortcut images follow the plain ones: a cached icon 57 gives 58. Without an icon
// file, or when the icon cannot be had, nDefault is returned.
int CFileListView::ShortcutIcon(const CString& strIconFile, int nIconIndex, int nDefault)
{
    if (strIconFile.IsEmpty())
        return nDefault;
    const int nIcon = m_pFolderWindow->GetIconCache().GetIcon(strIconFile, nIconIndex, TRUE);
    return nIcon >= 0 ? nIcon + 1 : nDefault;
}

// Adds one row for a document, or for a shortcut to one. For a plain document both paths are the
// same; for a shortcut the item path is the link file and the target path the document. Returns
// the row's index, or -1 when the target has no document extension or the insertion fails.
int CFileListView::AddDocumentItem(LPCSTR lpszItemPath, LPCSTR lpszTargetPath, BOOL bEdit)
{
    const CString strItem = lpszItemPath != nullptr ? lpszItemPath : "";
    const CString strTarget = lpszTargetPath != nullptr ? lpszTargetPath : "";
    int nKind = 0;
    CString strType;
    // The kind is settled by the target's extension, not the item's, so a link file is classed by
    // what it points to.
    if (!DocumentKindOf(strTarget, nKind, strType))
        return -1;
    // A document whose information cannot be read is listed with what was;
    // without the loader that reads the other family's details, their title
    // is still read from the file itself.
    DocumentFileInfo info;
    if (!GetDocumentFileInfo(strTarget, info, true))
        GetDocumentFileInfo(strTarget, info, false);
    auto* pData = new FileItemData;
    pData->ItemPath = strItem;
    pData->TargetPath = strTarget;
    pData->TypeText = strType;
    pData->Kind = nKind;
    pData->Time = info.m_status.m_mtime.GetTime();
    pData->Size = info.m_status.m_size;
    pData->Comment = info.m_strComments;
    pData->Author = info.m_strAuthor;
    pData->IsDocument = 1;
    int nImage = nKind;
    if (IsShortcutFile(strItem))
    {
        pData->DisplayName = ExtractFileTitle(strItem);
        // For these two kinds the row shows the document's title and then the link's own name, as
        // in "Title - Link".
        if (nKind == kKindDvpDocument || nKind == kKindDvtDocument)
            pData->DisplayName.Format("%s - %s", info.m_strTitle.GetString(), ExtractFileTitle(strItem).GetString());
        // Only the image takes the shortcut variant here; Kind stays that of the document. A
        // shortcut to an olv file has image 33 and kind 32.
        nImage = nKind + 1;
    }
    else
        pData->DisplayName = info.m_strDisplayName.IsEmpty() ? ExtractFileTitle(strItem) : info.m_strDisplayName;
    // Copied now because AppendItem may free the record.
    const std::time_t time = pData->Time;
    const ULONGLONG nSize = pData->Size;
    const int nItem = AppendItem(pData, nImage);
    if (nItem < 0)
        return -1;
    SetColumnTexts(nItem, FormatFileSize(nSize, false), strType, FormatItemTime(time));
    if (bEdit)
        StartEditing(nItem);
    return nItem;
}

// Adds a row for a folder on disk. hTreeItem ties the row to its tree node and may be null, as it
// is when AddSubfolders calls.
int CFileListView::AddFolderItem(LPCSTR lpszPath, HTREEITEM hTreeItem, BOOL bEdit)
{
    auto* pData = new FileItemData;
    pData->ItemPath = lpszPath != nullptr ? lpszPath : "";
    pData->TargetPath = pData->ItemPath;
    pData->DisplayName = ExtractFileName(pData->ItemPath);
    pData->TypeText = LoadProgramString(IDS_FOLDER_TYPE);
    pData->Kind = kKindFolder;
    pData->Time = LastWriteTime(pData->ItemPath);
    pData->TreeItem = hTreeItem;
    const CString strType = pData->TypeText;
    const std::time_t time = pData->Time;
    const int nItem = AppendItem(pData, kKindFolder);
    if (nItem < 0)
        return -1;
    SetColumnTexts(nItem, CString(), strType, FormatItemTime(time));
    if (bEdit)
        StartEditing(nItem);
    return nItem;
}

int CFileListView::AddSubfolders(LPCSTR lpszFolder)
{
    if (lpszFolder == nullptr || *lpszFolder == '\0')
        return 0;
    CFileFindEx finder;
    int nAdded = 0;
    for (BOOL bMore = finder.FindFile(JoinPath(lpszFolder, "*.*")); bMore;)
    {
        // FindNextFile loads the entry the following calls ask about, and its result says whether
        // another one follows. The entry in hand is therefore still handled when bMore becomes
        // FALSE.
        bMore = finder.FindNextFile();
        if (!finder.IsDirectory() || finder.IsDots())
            continue;
        if (AddFolderItem(finder.GetFilePath(), nullptr, FALSE) >= 0)
            ++nAdded;
    }
    return nAdded;
}

void CFileListView::AddShortcutItem(const CString& strShortcut, const std::vector<CMountedVolume>& volumes)
{
    // Anything that is no shell link (its header size is not 76) or whose
    // target cannot be read is skipped.
    ShortcutInfo link;
    if (!ReadShortcut(strShortcut, link) || link.m_strTargetPath.IsEmpty())
        return;
    const CString& strTarget = link.m_strTargetPath;
    // A target that is not a directory is listed only if it is a document; for other files
    // AddDocumentItem returns -1 and no row appears.
    if (!IsDirectoryPath(strTarget))
    {
        const int nItem = AddDocumentItem(strShortcut, strTarget, FALSE);
        if (nItem >= 0 && !link.m_strIconFile.IsEmpty())
        {
            // The default of -1 tells a missing icon apart from a real one, so the image
            // AddDocumentItem chose is kept unless the link's own icon was found.
            const int nIcon = ShortcutIcon(link.m_strIconFile, link.m_nIconIndex, -1);
            if (nIcon >= 0)
                GetListCtrl().SetItem(nItem, 0, LVIF_IMAGE, nullptr, nIcon, 0, 0, 0);
        }
        return;
    }
    // The kind of a directory target is sought in three steps: a mounted volume's root, then one
    // of the tree's special top items, then a plain folder. Each later step runs only while the
    // kind is still kKindNone.
    int nKind = kKindNone;
    CString strType;
    // The end separator is added so that a target stored without one still equals the volume's
    // root.
    const CString strRoot = WithSeparator(strTarget);
    for (const CMountedVolume& volume : volumes)
    {
        CString strVolumeRoot;
        if (!DriveRootPath(volume, strVolumeRoot) || strVolumeRoot != strRoot)
            continue;
        CString strName;
        BYTE bCase = 0;
        // Only the kind and the type text are used; the row's name is taken from the link file
        // below.
        GetDriveInfo(volume, nKind, strName, strType, bCase);
        break;
    }
    if (nKind == kKindNone && m_pTree != nullptr)
    {
        const CShellIconCache& cache = m_pFolderWindow->GetIconCache();
        static constexpr struct
        {
            CShellIconCache::Folder folder;
            int nKind;
        } kTopItems[] = {{CShellIconCache::MyComputer, kKindMyComputer},
                         {CShellIconCache::Network, kKindNetwork},
                         {CShellIconCache::MyDocuments, kKindMyDocuments},
                         {CShellIconCache::Briefcase, kKindBriefcase}};
        for (const auto& top : kTopItems)
        {
            const CString& strName = cache.GetDisplayName(top.folder);
            // Both name and path have to match, so the special kind is given only to a target that
            // the tree itself shows as that top item.
            if (m_pTree->IsTopItemWithPath(strName, strTarget))
            {
                nKind = top.nKind;
                strType = strName;
                break;
            }
        }
    }
    if (nKind == kKindNone)
    {
        nKind = kKindFolder;
        strType = LoadProgramString(IDS_FOLDER_TYPE);
    }
    auto* pData = new FileItemData;
    pData->DisplayName = ExtractFileTitle(strShortcut);
    pData->ItemPath = strShortcut;
    pData->TargetPath = strTarget;
    pData->TypeText = strType;
    // A shortcut to a tree kind is recorded as that kind + 1, unlike a document shortcut, whose
    // Kind is unchanged.
    pData->Kind = nKind + 1;
    // The date shown is that of the target folder, not of the link file.
    pData->Time = LastWriteTime(strTarget);
    const std::time_t time = pData->Time;
    const int nItem = AppendItem(pData, ShortcutIcon(link.m_strIconFile, link.m_nIconIndex, nKind + 1));
    if (nItem >= 0)
        SetColumnTexts(nItem, CString(), strType, FormatItemTime(time));
}

// Adds the folder's documents and then its shortcuts to the rows already there, and sorts them all
// together. It neither clears the list nor adds sub-folders, which come from FillFromTree.
void CFileListView::FillFolder(LPCSTR lpszFolder)
{
    if (lpszFolder == nullptr || *lpszFolder == '\0')
        return;
    // One search is made for each document extension, so files of other types are never looked at.
    for (UINT nExtension : {IDS_EXT_TVX, IDS_EXT_OLV, IDS_EXT_DVP, IDS_EXT_DVT})
    {
        CFileFindEx finder;
        for (BOOL bMore = finder.FindFile(JoinPathResString(lpszFolder, nExtension, "*.")); bMore;)
        {
            bMore = finder.FindNextFile();
            if (finder.IsDirectory())
                continue;
            const CString strPath = finder.GetFilePath();
            AddDocumentItem(strPath, strPath, FALSE);
        }
    }
    CFileFindEx finder;
    std::vector<CMountedVolume> volumes;
    bool bVolumesRead = false;
    for (BOOL bMore = finder.FindFile(JoinPathResString(lpszFolder, IDS_EXT_LNK, "*.")); bMore;)
    {
        bMore = finder.FindNextFile();
        if (finder.IsDirectory())
            continue;
        // The mount table is read once, and only for a folder with shortcuts.
        if (!bVolumesRead)
        {
            volumes = ListMountedVolumes();
            bVolumesRead = true;
        }
        AddShortcutItem(finder.GetFilePath(), volumes);
    }
    // Sorted once, after the last row, instead of after each insertion. This also puts the rows of
    // the earlier fill method in order.
    Sort();
}

// ---- refilling from the tree

void CFileListView::SetTreeAndRefill(CFolderTreeView* pTree)
{
    m_pTree = pTree;
    m_bRefilled = TRUE;
    // The tab view that will hold the list refills it through its
    // working-folder tab; until then the list refills itself.
    Refill();
}

// Lists the children of the computer node, taking name, path and type text from the tree and
// asking only for the sizes.
void CFileListView::FillDrives(HTREEITEM hNode)
{
    CTreeCtrl& tree = m_pTree->GetTreeCtrl();
    SetListColumnsFromString(&GetListCtrl(), IDS_DRIVE_COLUMNS);
    for (HTREEITEM hChild = tree.GetChildItem(hNode); hChild != nullptr; hChild = tree.GetNextSiblingItem(hChild))
    {
        if (m_pTree->IsPlaceholder(hChild))
            continue;
        const FolderItemData* pNode = m_pTree->GetItemData(hChild);
        const int nKind = m_pTree->GetItemKind(hChild);
        auto* pData = new FileItemData;
        pData->DisplayName = tree.GetItemText(hChild);
        if (pNode != nullptr)
        {
            pData->ItemPath = pNode->Path;
            pData->TypeText = pNode->Comment;
        }
        pData->TargetPath = pData->ItemPath;
        pData->Kind = nKind;
        pData->TreeItem = hChild;
        // Tells sizes that were read from the zeros a record starts with, so a drive that was not
        // or could not be asked has blank columns instead of "0MB".
        bool bSized = false;
        // Drives of other kinds are never asked for their sizes.
        if ((nKind == kKindFixedDrive || nKind == kKindCdRom || nKind == kKindRamDisk || nKind == kKindNetworkDrive) &&
            !pData->ItemPath.IsEmpty())
            bSized = QueryDriveSizes(pData->ItemPath, pData->Size, pData->SecondNumber);
        const CString strType = pData->TypeText;
        const ULONGLONG nTotal = pData->Size;
        const ULONGLONG nFree = pData->SecondNumber;
        const int nItem = AppendItem(pData, nKind);
        if (nItem >= 0)
            SetColumnTexts(nItem, strType, bSized ? FormatDriveSize(nTotal) : CString(),
                           bSized ? FormatDriveSize(nFree) : CString());
    }
}

void CFileListView::FillFromTree(HTREEITEM hNode)
{
    CTreeCtrl& tree = m_pTree->GetTreeCtrl();
    SetListColumnsFromString(&GetListCtrl(), IDS_FOLDER_COLUMNS);
    // The tree holds the sub-folders; they are not listed again.
    m_pTree->FillChildren(hNode);
    const CString strType = LoadProgramString(IDS_FOLDER_TYPE);
    for (HTREEITEM hChild = tree.GetChildItem(hNode); hChild != nullptr; hChild = tree.GetNextSiblingItem(hChild))
    {
        if (m_pTree->IsPlaceholder(hChild))
            continue;
        auto* pData = new FileItemData;
        pData->DisplayName = tree.GetItemText(hChild);
        pData->ItemPath = m_pTree->GetItemPath(hChild);
        pData->TargetPath = pData->ItemPath;
        pData->TypeText = strType;
        pData->Kind = m_pTree->GetItemKind(hChild);
        // A node without a path has nothing on disk to ask, so its date stays blank.
        pData->Time = pData->ItemPath.IsEmpty() ? 0 : LastWriteTime(pData->ItemPath);
        pData->TreeItem = hChild;
        const std::time_t time = pData->Time;
        const int nItem = AppendItem(pData, pData->Kind);
        if (nItem >= 0)
            SetColumnTexts(nItem, CString(), strType, FormatItemTime(time));
    }
}

// Used for a node that has no path of its own. The comment of each child goes into column 1; no
// date or size is read.
void CFileListView::FillSpecial(HTREEITEM hNode)
{
    CTreeCtrl& tree = m_pTree->GetTreeCtrl();
    SetListColumnsFromString(&GetListCtrl(), IDS_SPECIAL_COLUMNS);
    for (HTREEITEM hChild = tree.GetChildItem(hNode); hChild != nullptr; hChild = tree.GetNextSiblingItem(hChild))
    {
        if (m_pTree->IsPlaceholder(hChild))
            continue;
        auto* pData = new FileItemData;
        pData->DisplayName = tree.GetItemText(hChild);
        if (const FolderItemData* pNode = m_pTree->GetItemData(hChild))
        {
            pData->ItemPath = pNode->Path;
            pData->Comment = pNode->Comment;
        }
        pData->TargetPath = pData->ItemPath;
        pData->Kind = m_pTree->GetItemKind(hChild);
        pData->TreeItem = hChild;
        const CString strComment = pData->Comment;
        const int nItem = AppendItem(pData, pData->Kind);
        if (nItem >= 0 && !strComment.IsEmpty())
            GetListCtrl().SetItemText(nItem, 1, strComment);
    }
}

void CFileListView::Refill()
{
    CListCtrl& list = GetListCtrl();
    BeginWaitCursor();
    // Drawing is held back until the list is full, so the rows are not painted one at a time. The
    // SetRedraw(TRUE) at the end has to be reached on every path, or the list would stay frozen.
    list.SetRedraw(FALSE);
    m_strFolder.Empty();
    m_bDocument = m_bShortcut = m_bFolderLike = m_bOther = m_bSendTo = m_bMultiple = 0;
    m_nContextMenu = IDR_LIST_MENU;
    // Removing the rows also frees their records, through LVN_DELETEITEM in OnNotify.
    list.DeleteAllItems();
    HTREEITEM hNode = m_pTree != nullptr ? m_pTree->GetTreeCtrl().GetSelectedItem() : nullptr;
    if (hNode != nullptr)
    {
        m_strFolder = m_pTree->GetItemPath(hNode);
        // The summary starts with empty counts, before any row has been added.
        m_pFolderWindow->ShowSummary(m_pTree->GetSelectedTitle(), m_strFolder, FolderContentCounts{});
        if (m_pTree->GetItemKind(hNode) == kKindMyComputer)
        {
            // The mode is set ahead of the fill because CompareItems reads it when FillFolder
            // sorts.
            m_nMode = kModeDrives;
            FillDrives(hNode);
        }
        else if (!m_strFolder.IsEmpty())
        {
            m_nMode = kModeFolder;
            FillFromTree(hNode);
        }
        else
        {
            m_nMode = kModeSpecial;
            FillSpecial(hNode);
        }
        // A node without a folder gets no documents and no sort, so its rows keep the order of the
        // tree.
        if (!m_strFolder.IsEmpty())
            FillFolder(m_strFolder);
    }
    list.SetRedraw(TRUE);
    list.Invalidate();
    EndWaitCursor();
}

// ---- sorting

int CFileListView::ArrangeColumn(UINT nCommand) const
{
    // Turns a menu command into the column number SortBy expects; -1 means the command does not
    // apply.
    switch (nCommand)
    {
    case ID_VIEW_BYNAME:
        return 0;
    case ID_FOLDER_SORT_BY_SIZE:
        return 1;
    case ID_FOLDER_SORT_BY_TYPE:
        return 2;
    case ID_FOLDER_SORT_BY_DATE:
        // Only a folder's contents have a date column.
        return m_nMode == kModeFolder ? 3 : -1;
    case ID_FOLDER_SORT_BY_AUTHOR:
        // This is a sort key and not a shown column: AddDocumentItem writes no author text, and
        // CompareItems reads the author from the record.
        return kSortByAuthor;
    default:
        return -1;
    }
}

void CFileListView::SortBy(int nColumn)
{
    // Choosing the same column again turns the order round, and a new column starts ascending: 1,
    // 1, 2 gives ascending, descending, ascending.
    if (nColumn == m_nSortColumn)
        m_bAscending = !m_bAscending;
    else
    {
        m_nSortColumn = nColumn;
        m_bAscending = TRUE;
    }
    Sort();
}

void CFileListView::Sort()
{
    // CompareItems is static, so the view is passed along for it to read the mode, the column and
    // the direction.
    GetListCtrl().SortItems(&CFileListView::CompareItems, reinterpret_cast<DWORD_PTR>(this));
}

// Gets the records of two rows and returns a negative number when the first belongs before the
// second. The column is looked up by mode first, since column 1 is the type of a drive but the
// size of a document. An unknown column makes all rows equal.
int CFileListView::CompareItems(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort)
{
    const auto* a = reinterpret_cast<const FileItemData*>(lParam1);
    const auto* b = reinterpret_cast<const FileItemData*>(lParam2);
    const auto* pView = reinterpret_cast<const CFileListView*>(lParamSort);
    if (a == nullptr || b == nullptr || pView == nullptr)
        return 0;
    // Rows of one type are ordered by name, so that they form readable groups.
    const auto byTypeThenName = [a, b] {
        const int n = a->TypeText.CompareNoCase(b->TypeText);
        return n != 0 ? n : a->DisplayName.CompareNoCase(b->DisplayName);
    };
    int nResult = 0;
    switch (pView->m_nMode)
    {
    case kModeDrives:
        switch (pView->m_nSortColumn)
        {
        case 0:
            nResult = a->ItemPath.CompareNoCase(b->ItemPath);
            break;
        case 1:
            nResult = byTypeThenName();
            break;
        case 2:
            nResult = Compare3(a->Size, b->Size);
            break;
        case 3:
            nResult = Compare3(a->SecondNumber, b->SecondNumber);
            break;
        default:
            break;
        }
        break;
    case kModeSpecial:
        switch (pView->m_nSortColumn)
        {
        case 0:
            // Rows that are no documents come before documents, and names decide within each
            // group.
            nResult = a->IsDocument != b->IsDocument ? (a->IsDocument ? 1 : -1)
                                                     : a->DisplayName.CompareNoCase(b->DisplayName);
            break;
        case 1:
            nResult = byTypeThenName();
            break;
        default:
            break;
        }
        break;
    default:
        switch (pView->m_nSortColumn)
        {
        case 0:
            nResult = a->IsDocument != b->IsDocument ? (a->IsDocument ? 1 : -1)
                                                     : a->DisplayName.CompareNoCase(b->DisplayName);
            break;
        case 1:
            // Folders have size 0 and so come first in ascending order.
            nResult = Compare3(a->Size, b->Size);
            break;
        case 2:
            nResult = byTypeThenName();
            break;
        case 3:
            // Equal times fall back to the name. A time of 0, meaning none, is the smallest.
            nResult = a->Time != b->Time ? (a->Time < b->Time ? -1 : 1) : a->DisplayName.CompareNoCase(b->DisplayName);
            break;
        case kSortByAuthor:
            // Folders first; documents by author, then name.
            if (a->IsDocument != b->IsDocument)
                nResult = a->IsDocument ? 1 : -1;
            else
            {
                // Folders have no author to compare; 0 sends them on to the comparison by name.
                nResult = a->IsDocument ? a->Author.CompareNoCase(b->Author) : 0;
                if (nResult == 0)
                    nResult = a->DisplayName.CompareNoCase(b->DisplayName);
            }
            break;
        default:
            break;
        }
        break;
    }
    // The whole result is negated, so a descending sort also puts documents before folders and
    // reverses the names among ties.
    return pView->m_bAscending ? nResult : -nResult;
}

// ---- notifications

BOOL CFileListView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    // Notifications from controls other than the list are left to the base class.
    if (pHeader == nullptr || pHeader->idFrom != kListID)
        return CListView::OnNotify(wParam, lParam, pResult);
    // Only the two cases below read through this pointer, as other codes may carry a different
    // structure behind the common header.
    const auto* pList = reinterpret_cast<const NMLISTVIEW*>(lParam);
    switch (pHeader->code)
    {
    case LVN_DELETEITEM:
        // The counterpart of AppendItem: a record that reached the list is freed here, so other
        // code must not delete it while its row exists.
        delete reinterpret_cast<FileItemData*>(pList->lParam);
        *pResult = 0;
        return TRUE;
    case LVN_COLUMNCLICK:
        // iSubItem is the index of the clicked column, which serves directly as the sort column.
        SortBy(pList->iSubItem);
        *pResult = 0;
        return TRUE;
    default:
        break;
    }
    // The rest (selection, clicks, label edits) is the folder window's.
    if (CWnd* pParent = GetParent())
    {
        *pResult = pParent->SendMessage(WM_NOTIFY, wParam, lParam);
        // The parent's answer is in pResult, and TRUE keeps the notification from being handled a
        // second time.
        return TRUE;
    }
    return CListView::OnNotify(wParam, lParam, pResult);
}
