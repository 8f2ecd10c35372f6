#include "manager/tree/FolderTreeView.h"

#include "folders/dialogs/ShellIconCache.h"
#include "foundation/files/FileFindEx.h"
#include "foundation/files/Paths.h"
#include "foundation/window/MessageHelpers.h"
#include "foundation/window/RuntimeMenus.h"
#include "foundation/window/ShellMenus.h"
#include "framework/core/CodePage.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/os/FileCopy.h"
#include "framework/os/MountedVolumes.h"
#include "framework/os/Profile.h"
#include "framework/os/Trash.h"
#include "framework/win/CmdUI.h"
#include "framework/win/Cursor.h"
#include "framework/win/Keys.h"
#include "framework/win/Menu.h"
#include "framework/win/WinApp.h"
#include "manager/tree/DriveInfo.h"
#include "manager/tree/DriveList.h"
#include "manager/tree/FolderItems.h"
#include "manager/tree/FolderWindow.h"
#include "resources/Program/CommandIds.h"
#include "resources/ProgramStrings/ProgramStrings.h"

#include <QDir>

#include <algorithm>
#include <map>
#include <vector>

#include <dirent.h>

namespace
{

constexpr UINT ID_TREE_OPEN = 33027;
constexpr UINT ID_TREE_PROPERTIES = 33029;
constexpr UINT ID_TREE_DELETE = 33030;
constexpr UINT ID_TREE_SEND_FLOPPY = 33301;
constexpr UINT ID_TREE_SEND_BRIEFCASE = 33302;
constexpr UINT ID_TREE_RENAME = 33305;
constexpr UINT ID_TREE_SEARCH = 33310;
constexpr UINT ID_TREE_CANCEL_EDIT = 32768;
constexpr UINT IDR_FOLDER_MENU = 402;
constexpr UINT IDR_OTHER_MENU = 403;
constexpr UINT IDS_FOLDER_SECTION = 40251;
constexpr UINT IDS_DEFAULT_ENTRY = 40252;
constexpr UINT IDS_DELETE_QUESTION = 40070;

CString WithoutTrailingSeparator(const CString& strPath)
{
    CString str = strPath;
    while (str.GetLength() > 1 && (str.Right(1) == "/" || str.Right(1) == "\\"))
        str = str.Left(str.GetLength() - 1);
    return str;
}

// Whether strPath lies at or below strFolder (case ignored, as the tree
// compares paths everywhere).
bool IsFolderOrBelow(const CString& strFolder, const CString& strPath)
{
    const CString folder = WithoutTrailingSeparator(strFolder);
    const CString path = WithoutTrailingSeparator(strPath);
    if (folder.CompareNoCase(path) == 0)
        return true;
    const CString prefix = folder == "/" ? folder : folder + "/";
    return path.GetLength() > prefix.GetLength() && path.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

bool SamePath(const CString& a, const CString& b)
{
    return WithoutTrailingSeparator(a).CompareNoCase(WithoutTrailingSeparator(b)) == 0;
}

// Whether the mount point can be listed now.
bool MountPointReads(const CString& strPath)
{
    const QByteArray native = ToQString(strPath).toLocal8Bit();
    DIR* pDir = ::opendir(native.constData());
    if (pDir == nullptr)
        return false;
    ::closedir(pDir);
    return true;
}

int CompareByRank(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort)
{
    const auto& ranks = *reinterpret_cast<const std::map<LPARAM, int>*>(lParamSort);
    return ranks.at(lParam1) - ranks.at(lParam2);
}

} // namespace

IMPLEMENT_DYNCREATE(CFolderTreeView, CTreeView)

BEGIN_COMMAND_MAP(CFolderTreeView, CTreeView)
ON_COMMAND(ID_TREE_OPEN, &CFolderTreeView::OnOpen), ON_COMMAND(ID_TREE_PROPERTIES, &CFolderTreeView::OnProperties),
    ON_UPDATE_COMMAND_UI(ID_TREE_PROPERTIES, &CFolderTreeView::OnUpdateProperties),
    ON_COMMAND(ID_TREE_DELETE, &CFolderTreeView::OnDelete),
    ON_UPDATE_COMMAND_UI(ID_TREE_DELETE, &CFolderTreeView::OnUpdateDelete),
    ON_COMMAND(ID_TREE_SEND_FLOPPY, &CFolderTreeView::OnSendToFloppy),
    ON_UPDATE_COMMAND_UI(ID_TREE_SEND_FLOPPY, &CFolderTreeView::OnUpdateSendToFloppy),
    ON_COMMAND(ID_TREE_SEND_BRIEFCASE, &CFolderTreeView::OnSendToBriefcase),
    ON_COMMAND(ID_TREE_RENAME, &CFolderTreeView::OnRename),
    ON_COMMAND(ID_TREE_CANCEL_EDIT, &CFolderTreeView::OnCancelEdit),
    END_COMMAND_MAP()

        CFolderTreeView::CFolderTreeView() = default;

CFolderTreeView::~CFolderTreeView() = default;

BOOL CFolderTreeView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_EDITLABELS;
    return CTreeView::PreCreateWindow(cs);
}

int CFolderTreeView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CTreeView::OnCreate(lpCreateStruct) == -1)
        return -1;
    for (CWnd* pParent = GetParent(); pParent != nullptr && m_pFolderWindow == nullptr; pParent = pParent->GetParent())
        m_pFolderWindow = dynamic_cast<IFolderWindow*>(pParent);
    if (m_pFolderWindow == nullptr)
        return -1;
    GetTreeCtrl().SetImageList(&m_pFolderWindow->GetIconCache().GetSmallImageList(), TVSIL_NORMAL);
    BuildTree(m_pFolderWindow->GetStartFolder());
    m_dropTarget.Register(this);
    return 0;
}

void CFolderTreeView::OnDestroy()
{
    WriteProfileString(LoadProgramString(IDS_FOLDER_SECTION), LoadProgramString(IDS_DEFAULT_ENTRY), GetSelectedPath());
    m_dropTarget.Revoke();
    CTreeView::OnDestroy();
}

// ---- items

FolderItemData* CFolderTreeView::GetItemData(HTREEITEM hItem) const
{
    if (hItem == nullptr)
        return nullptr;
    return reinterpret_cast<FolderItemData*>(GetTreeCtrl().GetItemData(hItem));
}

int CFolderTreeView::GetItemKind(HTREEITEM hItem) const
{
    int nImage = kKindNone;
    int nSelected = kKindNone;
    if (hItem == nullptr || !GetTreeCtrl().GetItemImage(hItem, nImage, nSelected))
        return kKindNone;
    return nImage;
}

BOOL CFolderTreeView::IsFileSystemItem(HTREEITEM hItem) const
{
    switch (GetItemKind(hItem))
    {
    case kKindDesktop:
    case kKindFloppy:
    case kKindFixedDrive:
    case kKindCdRom:
    case kKindRamDisk:
    case kKindRemovable:
    case kKindNetworkDrive:
    case kKindFolder:
    case kKindMyDocuments:
    case kKindRecycleEmpty:
    case kKindRecycleFull:
    case kKindBriefcase:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CFolderTreeView::IsPlaceholder(HTREEITEM hItem) const
{
    return hItem != nullptr && GetItemData(hItem) == nullptr && GetTreeCtrl().GetItemText(hItem) == kPlaceholder;
}

HTREEITEM CFolderTreeView::InsertItem(LPCSTR lpszText, int nImage, int nSelectedImage, FolderItemData* pData,
                                      HTREEITEM hParent, HTREEITEM hAfter)
{
    HTREEITEM hItem =
        GetTreeCtrl().InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, lpszText, nImage,
                                 nSelectedImage, 0, 0, reinterpret_cast<LPARAM>(pData), hParent, hAfter);
    if (hItem == nullptr)
        delete pData;
    return hItem;
}

void CFolderTreeView::AddPlaceholder(HTREEITEM hItem)
{
    const int nNoIcon = GetTreeCtrl().GetImageList(TVSIL_NORMAL) != nullptr
                            ? GetTreeCtrl().GetImageList(TVSIL_NORMAL)->GetImageCount()
                            : 0;
    InsertItem(kPlaceholder, nNoIcon, nNoIcon, nullptr, hItem);
}

void CFolderTreeView::DeleteChildren(HTREEITEM hItem)
{
    CTreeCtrl& tree = GetTreeCtrl();
    for (HTREEITEM hChild = tree.GetChildItem(hItem); hChild != nullptr;)
    {
        HTREEITEM hNext = tree.GetNextSiblingItem(hChild);
        tree.DeleteItem(hChild);
        hChild = hNext;
    }
}

// ---- building

void CFolderTreeView::BuildTree(LPCSTR lpszStartPath)
{
    CTreeCtrl& tree = GetTreeCtrl();
    tree.DeleteAllItems();
    const CShellIconCache& cache = m_pFolderWindow->GetIconCache();
    m_hRoot = InsertItem(cache.GetDisplayName(CShellIconCache::Desktop), kKindDesktop, kKindDesktop,
                         new FolderItemData{GetDesktopFolder(), CString(), 1}, TVI_ROOT);

    m_hMyComputer = InsertItem(cache.GetDisplayName(CShellIconCache::MyComputer), kKindMyComputer, kKindMyComputer,
                               nullptr, m_hRoot);
    for (const CDriveNode& node : CurrentDrives())
        AddDriveNode(node, m_hMyComputer, TVI_LAST);
    tree.Expand(m_hMyComputer, TVE_EXPAND);

    const CString strDocuments = GetMyDocumentsFolder();
    m_hMyDocuments = InsertItem(cache.GetDisplayName(CShellIconCache::MyDocuments), kKindMyDocuments, kKindMyDocuments,
                                new FolderItemData{strDocuments, CString(), 1}, m_hRoot);
    AddSubfolders(m_hMyDocuments, strDocuments, 1, FALSE);
    tree.SortChildren(m_hMyDocuments);

    m_hNetwork =
        InsertItem(cache.GetDisplayName(CShellIconCache::Network), kKindNetwork, kKindNetwork, nullptr, m_hRoot);
    AddPlaceholder(m_hNetwork);

    AddSubfolders(m_hRoot, GetDesktopFolder(), 1, FALSE);
    if (HTREEITEM hBriefcase = FindBriefcaseItem())
        tree.SetItemImage(hBriefcase, kKindBriefcase, kKindBriefcase);
    SortRootChildren();
    tree.Expand(m_hRoot, TVE_EXPAND);

    HTREEITEM hStart = FindItem(lpszStartPath, FALSE);
    if (hStart != nullptr)
    {
        if (IsDriveKind(GetItemKind(hStart)))
            tree.Expand(hStart, TVE_EXPAND);
        tree.SelectItem(hStart);
    }
    else
        tree.SelectItem(m_hMyDocuments);
}

std::vector<CDriveNode> CFolderTreeView::CurrentDrives() const
{
    // The frame's list read ahead; without a frame (or before it is ready)
    // the volumes are listed now.
    const CDriveList* pList = CDriveList::GetProgramList();
    if (pList != nullptr && pList->IsReady())
        return pList->GetDrives();
    return CDriveList::ListDrives(nullptr);
}

HTREEITEM CFolderTreeView::AddDriveNode(const CDriveNode& node, HTREEITEM hParent, HTREEITEM hAfter)
{
    HTREEITEM hDrive =
        InsertItem(node.strName, node.nImage, node.nSelectedImage,
                   new FolderItemData{node.strPath, node.strTypeText, BYTE(node.bKeepCase ? 1 : 0)}, hParent, hAfter);
    if (hDrive == nullptr)
        return nullptr;
    if (node.nImage == kKindCdRom)
    {
        // A disc's folders came with the list; a drive without a readable
        // disc has neither children nor placeholder.
        for (const CDriveNode& folder : node.children)
        {
            HTREEITEM hFolder =
                InsertItem(folder.strName, folder.nImage, folder.nSelectedImage,
                           new FolderItemData{folder.strPath, CString(), BYTE(folder.bKeepCase ? 1 : 0)}, hDrive);
            if (hFolder != nullptr)
                AddPlaceholder(hFolder);
        }
        GetTreeCtrl().SortChildren(hDrive);
    }
    else
        AddPlaceholder(hDrive);
    return hDrive;
}

void CFolderTreeView::AddDriveItems(HTREEITEM hParent)
{
    for (const CDriveNode& node : CDriveList::ListDrives(nullptr))
        AddDriveNode(node, hParent, TVI_LAST);
}

void CFolderTreeView::AddFolderItem(HTREEITEM hParent, LPCSTR lpszName, LPCSTR lpszPath, BYTE bCasePreserved,
                                    BOOL bReadNow, HTREEITEM hAfter)
{
    CString strText;
    int nImage = kKindFolder;
    int nSelected = kKindOpenFolder;
    DescribeFolderItem(lpszName, lpszPath, bCasePreserved, strText, nImage, nSelected);
    HTREEITEM hItem = InsertItem(strText, nImage, nSelected, new FolderItemData{lpszPath, CString(), bCasePreserved},
                                 hParent, hAfter);
    if (hItem == nullptr)
        return;
    if (bReadNow)
    {
        AddSubfolders(hItem, lpszPath, bCasePreserved, FALSE);
        GetTreeCtrl().SortChildren(hItem);
    }
    else
        AddPlaceholder(hItem);
}

void CFolderTreeView::AddSubfolders(HTREEITEM hItem, LPCSTR lpszFolder, BYTE bCasePreserved, BOOL bReadNow)
{
    if (lpszFolder == nullptr || *lpszFolder == '\0')
        return;
    CFileFindEx finder;
    BOOL bFound = finder.FindFile(JoinPath(lpszFolder, "*.*"));
    int nAdded = 0;
    while (bFound && nAdded < kMaxChildren)
    {
        bFound = finder.FindNextFile();
        if (!finder.IsDirectory() || finder.IsDots())
            continue;
        AddFolderItem(hItem, finder.GetFileName(), finder.GetFilePath(), bCasePreserved, bReadNow);
        ++nAdded;
    }
}

void CFolderTreeView::SortRootChildren()
{
    // Items without data (the computer, the network) keep their places;
    // the others take the remaining places in the order of their paths.
    CTreeCtrl& tree = GetTreeCtrl();
    std::vector<HTREEITEM> children;
    for (HTREEITEM h = tree.GetChildItem(m_hRoot); h != nullptr; h = tree.GetNextSiblingItem(h))
        children.push_back(h);
    std::vector<HTREEITEM> withData;
    for (HTREEITEM h : children)
    {
        if (GetItemData(h) != nullptr)
            withData.push_back(h);
    }
    std::stable_sort(withData.begin(), withData.end(), [this](HTREEITEM a, HTREEITEM b) {
        return GetItemData(a)->Path.CompareNoCase(GetItemData(b)->Path) < 0;
    });
    // The comparison sees item values only: items without data get passing
    // markers, taken away again after the sort.
    std::map<LPARAM, int> ranks;
    std::vector<HTREEITEM> marked;
    size_t nNext = 0;
    for (size_t i = 0; i < children.size(); ++i)
    {
        HTREEITEM h = children[i];
        if (GetItemData(h) == nullptr)
        {
            const LPARAM marker = static_cast<LPARAM>(marked.size() + 1);
            tree.SetItemData(h, static_cast<DWORD_PTR>(marker));
            marked.push_back(h);
            ranks[marker] = static_cast<int>(i);
        }
        else
            ranks[reinterpret_cast<LPARAM>(GetItemData(withData[nNext++]))] = static_cast<int>(i);
    }
    TVSORTCB sort{m_hRoot, &CompareByRank, reinterpret_cast<LPARAM>(&ranks)};
    tree.SortChildrenCB(&sort);
    for (HTREEITEM h : marked)
        tree.SetItemData(h, 0);
}

// ---- filling

BOOL CFolderTreeView::FillChildren(HTREEITEM hItem, LPCSTR)
{
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM hFirst = tree.GetChildItem(hItem);
    if (!IsPlaceholder(hFirst))
        return TRUE;
    tree.SetItemImage(hFirst, -1, -1);
    const int nKind = GetItemKind(hItem);
    const FolderItemData* pData = GetItemData(hItem);
    if (nKind == kKindMyComputer)
        AddDriveItems(hItem);
    else if ((IsDriveKind(nKind) || nKind == kKindFolder || nKind == kKindMyDocuments) && pData != nullptr)
    {
        AddSubfolders(hItem, pData->Path, pData->CasePreserved, FALSE);
        tree.SortChildren(hItem);
    }
    // The network, the trash and the briefcase read nothing.
    tree.DeleteItem(hFirst);
    return TRUE;
}

BOOL CFolderTreeView::CheckDriveReady(HTREEITEM hItem)
{
    const FolderItemData* pData = GetItemData(hItem);
    if (!IsDriveKind(GetItemKind(hItem)) || pData == nullptr || pData->Path.IsEmpty())
        return TRUE;
    while (!MountPointReads(pData->Path))
    {
        CString strText;
        strText.Format(Utf8ToCp932("%s にアクセスできません。\n\nデバイスの状態を確認してください。").GetString(),
                       pData->Path.GetString());
        if (ShowMessage(strText, MB_ICONERROR | MB_RETRYCANCEL, 0) != IDRETRY)
            return FALSE;
    }
    return TRUE;
}

// ---- finding

HTREEITEM CFolderTreeView::FindItem(LPCSTR lpszPath, BOOL bFill)
{
    const CString strPath = lpszPath != nullptr ? lpszPath : "";
    if (strPath.GetLength() < 1 || m_hRoot == nullptr)
        return nullptr;
    const FolderItemData* pRoot = GetItemData(m_hRoot);
    if (pRoot != nullptr && SamePath(pRoot->Path, strPath))
        return m_hRoot;
    for (HTREEITEM hParent : {m_hRoot, m_hMyComputer})
    {
        HTREEITEM hFound = FindItemUnder(hParent, strPath, bFill);
        if (hFound == nullptr && !bFill)
            hFound = FindItemUnder(hParent, strPath, TRUE);
        if (hFound != nullptr)
            return hFound;
    }
    return nullptr;
}

HTREEITEM CFolderTreeView::FindItemUnder(HTREEITEM hParent, const CString& strPath, BOOL bFill)
{
    if (hParent == nullptr)
        return nullptr;
    CTreeCtrl& tree = GetTreeCtrl();
    if (bFill && !FillChildren(hParent))
        return nullptr;
    // The deepest drive holding the path is searched: "/" holds every path,
    // but a volume mounted below it holds its own.
    HTREEITEM hBest = nullptr;
    int nBest = -1;
    for (HTREEITEM hChild = tree.GetChildItem(hParent); hChild != nullptr; hChild = tree.GetNextSiblingItem(hChild))
    {
        const FolderItemData* pData = GetItemData(hChild);
        if (pData == nullptr || !IsFileSystemItem(hChild))
            continue;
        if (SamePath(pData->Path, strPath))
            return hChild;
        if (bFill && IsFolderOrBelow(pData->Path, strPath) && pData->Path.GetLength() > nBest)
        {
            hBest = hChild;
            nBest = pData->Path.GetLength();
        }
    }
    return hBest != nullptr ? FindItemUnder(hBest, strPath, bFill) : nullptr;
}

HTREEITEM CFolderTreeView::FindBriefcaseItem() const
{
    if (m_pFolderWindow == nullptr || m_hRoot == nullptr)
        return nullptr;
    const CString& strName = m_pFolderWindow->GetIconCache().GetDisplayName(CShellIconCache::Briefcase);
    CTreeCtrl& tree = GetTreeCtrl();
    for (HTREEITEM h = tree.GetChildItem(m_hRoot); h != nullptr; h = tree.GetNextSiblingItem(h))
    {
        if (tree.GetItemText(h) == strName)
            return h;
    }
    return nullptr;
}

BOOL CFolderTreeView::IsTopItemWithPath(LPCSTR lpszText, LPCSTR lpszPath) const
{
    CTreeCtrl& tree = GetTreeCtrl();
    for (HTREEITEM h = tree.GetChildItem(m_hRoot); h != nullptr; h = tree.GetNextSiblingItem(h))
    {
        if (tree.GetItemText(h) == lpszText)
            return GetItemPath(h).CompareNoCase(lpszPath) == 0;
    }
    return FALSE;
}

// ---- refreshing

void CFolderTreeView::RefreshItem(HTREEITEM hItem, BOOL bDeep)
{
    const int nKind = GetItemKind(hItem);
    if (nKind == kKindMyComputer)
        RefreshDrives();
    else if (nKind == kKindNetwork || nKind == kKindServer)
        return; // no network enumeration here
    else if (bDeep && IsFileSystemItem(hItem))
        RefreshFolder(hItem);
}

void CFolderTreeView::RefreshDrives()
{
    if (m_hMyComputer == nullptr)
        return;
    CTreeCtrl& tree = GetTreeCtrl();
    const std::vector<CDriveNode> drives = CDriveList::ListDrives(nullptr);
    for (HTREEITEM hChild = tree.GetChildItem(m_hMyComputer); hChild != nullptr;)
    {
        HTREEITEM hNext = tree.GetNextSiblingItem(hChild);
        const FolderItemData* pData = GetItemData(hChild);
        auto it = std::find_if(drives.begin(), drives.end(), [pData](const CDriveNode& node) {
            return pData != nullptr && node.strPath == pData->Path;
        });
        if (it == drives.end())
            tree.DeleteItem(hChild);
        else if (GetItemKind(hChild) == kKindCdRom)
        {
            // A disc changed or went: its name and folders are read again.
            tree.SetItemText(hChild, it->strName);
            DeleteChildren(hChild);
            for (const CDriveNode& folder : it->children)
                AddFolderItem(hChild, ExtractFileName(folder.strPath), folder.strPath, folder.bKeepCase ? 1 : 0, FALSE);
            tree.SortChildren(hChild);
        }
        hChild = hNext;
    }
    for (const CDriveNode& node : drives)
    {
        HTREEITEM hAfter = TVI_FIRST;
        bool bPresent = false;
        for (HTREEITEM h = tree.GetChildItem(m_hMyComputer); h != nullptr; h = tree.GetNextSiblingItem(h))
        {
            const FolderItemData* pData = GetItemData(h);
            if (pData == nullptr)
                continue;
            if (pData->Path == node.strPath)
            {
                bPresent = true;
                break;
            }
            if (pData->Path.Compare(node.strPath) < 0)
                hAfter = h;
        }
        if (!bPresent)
            AddDriveNode(node, m_hMyComputer, hAfter);
    }
}

void CFolderTreeView::RefreshFolder(HTREEITEM hItem)
{
    CTreeCtrl& tree = GetTreeCtrl();
    const FolderItemData* pData = GetItemData(hItem);
    if (pData == nullptr)
        return;
    bool bChanged = false;
    for (HTREEITEM hChild = tree.GetChildItem(hItem); hChild != nullptr;)
    {
        HTREEITEM hNext = tree.GetNextSiblingItem(hChild);
        RefreshItem(hChild, FALSE);
        const FolderItemData* pChild = GetItemData(hChild);
        if (pChild != nullptr && !IsDirectoryPath(pChild->Path))
        {
            tree.DeleteItem(hChild);
            bChanged = true;
        }
        hChild = hNext;
    }
    if (IsPlaceholder(tree.GetChildItem(hItem)))
        return; // not read yet: it is read when opened
    CFileFindEx finder;
    BOOL bFound = finder.FindFile(JoinPath(pData->Path, "*.*"));
    int nSeen = 0;
    while (bFound && nSeen++ < kMaxChildren)
    {
        bFound = finder.FindNextFile();
        if (!finder.IsDirectory() || finder.IsDots())
            continue;
        const CString strPath = finder.GetFilePath();
        HTREEITEM hAfter = TVI_FIRST;
        bool bPresent = false;
        for (HTREEITEM h = tree.GetChildItem(hItem); h != nullptr; h = tree.GetNextSiblingItem(h))
        {
            const FolderItemData* pChild = GetItemData(h);
            if (pChild == nullptr)
                continue;
            if (pChild->Path == strPath)
            {
                bPresent = true;
                break;
            }
            if (pChild->Path.CompareNoCase(strPath) < 0)
                hAfter = h;
        }
        if (!bPresent)
        {
            AddFolderItem(hItem, finder.GetFileName(), strPath, pData->CasePreserved, FALSE, hAfter);
            bChanged = true;
        }
    }
    if (bChanged)
        tree.Invalidate();
}

HTREEITEM CFolderTreeView::InsertNewFolder(LPCSTR lpszPath)
{
    HTREEITEM hParent = GetTreeCtrl().GetSelectedItem();
    if (hParent == nullptr)
        return nullptr;
    return InsertItem(ExtractFileName(lpszPath), kKindFolder, kKindOpenFolder,
                      new FolderItemData{lpszPath, CString(), 1}, hParent);
}

// ---- accessors

CString CFolderTreeView::GetItemPath(HTREEITEM hItem) const
{
    const FolderItemData* pData = GetItemData(hItem);
    if (pData == nullptr || !IsFileSystemItem(hItem))
        return CString();
    return pData->Path;
}

CString CFolderTreeView::GetSelectedPath() const
{
    return GetItemPath(GetTreeCtrl().GetSelectedItem());
}

CString CFolderTreeView::GetSelectedAddress() const
{
    HTREEITEM hItem = GetTreeCtrl().GetSelectedItem();
    const int nKind = GetItemKind(hItem);
    if (nKind >= kKindFloppy && nKind <= kKindFolder)
        return GetItemPath(hItem);
    if (nKind == kKindServer)
        return "//" + GetTreeCtrl().GetItemText(hItem);
    return hItem != nullptr ? GetTreeCtrl().GetItemText(hItem) : CString();
}

CString CFolderTreeView::GetSelectedTitle() const
{
    HTREEITEM hItem = GetTreeCtrl().GetSelectedItem();
    if (GetItemKind(hItem) == kKindFolder)
        return GetItemPath(hItem);
    return hItem != nullptr ? GetTreeCtrl().GetItemText(hItem) : CString();
}

// ---- notifications

BOOL CFolderTreeView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader == nullptr || pHeader->idFrom != kTreeID)
        return CTreeView::OnNotify(wParam, lParam, pResult);
    const auto* pTree = reinterpret_cast<const NMTREEVIEW*>(lParam);
    CTreeCtrl& tree = GetTreeCtrl();
    switch (pHeader->code)
    {
    case TVN_ITEMEXPANDING:
        *pResult = 0;
        if ((pTree->action & TVE_ACTIONMASK) == TVE_EXPAND)
        {
            BeginWaitCursor();
            const bool bOk = CheckDriveReady(pTree->itemNew.hItem) && FillChildren(pTree->itemNew.hItem);
            EndWaitCursor();
            *pResult = bOk ? 0 : 1;
        }
        return TRUE;
    case TVN_SELCHANGING: {
        *pResult = 0;
        if (!IsWindowVisible())
            return TRUE;
        if (pTree->action == TVC_UNKNOWN && m_hContextItem == nullptr &&
            (GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0))
        {
            // A change the control makes by itself under a pressed pointer
            // is not the user's.
            POINT pt{};
            GetCursorPos(&pt);
            tree.ScreenToClient(&pt);
            CRect rcItem;
            if (pTree->itemNew.hItem != nullptr && tree.GetItemRect(pTree->itemNew.hItem, &rcItem, FALSE) &&
                rcItem.PtInRect(pt))
            {
                *pResult = 1;
                return TRUE;
            }
        }
        m_hContextItem = nullptr;
        BeginWaitCursor();
        const bool bOk = CheckDriveReady(pTree->itemNew.hItem) && FillChildren(pTree->itemNew.hItem);
        EndWaitCursor();
        *pResult = bOk ? 0 : 1;
        return TRUE;
    }
    case TVN_DELETEITEM:
        delete reinterpret_cast<FolderItemData*>(pTree->itemOld.lParam);
        *pResult = 0;
        return TRUE;
    case TVN_BEGINLABELEDIT: {
        const auto* pInfo = reinterpret_cast<const NMTVDISPINFO*>(lParam);
        *pResult = IsPlainFolder(pInfo->item.hItem) ? 0 : 1;
        return TRUE;
    }
    default:
        break;
    }
    // The rest (selection made, label edited, clicks) is the folder window's.
    if (CWnd* pParent = GetParent())
    {
        *pResult = pParent->SendMessage(WM_NOTIFY, wParam, lParam);
        return TRUE;
    }
    return CTreeView::OnNotify(wParam, lParam, pResult);
}

// ---- context menu

void CFolderTreeView::OnContextMenu(CWnd*, CPoint point)
{
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    POINT ptCursor{};
    GetCursorPos(&ptCursor);
    if (!rcWindow.PtInRect(ptCursor))
        return;
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM hItem = nullptr;
    if (point.x == -1 && point.y == -1)
    {
        hItem = tree.GetSelectedItem();
        CRect rcText;
        if (hItem == nullptr || !tree.GetItemRect(hItem, &rcText, TRUE))
            return;
        point = CPoint(rcText.CenterPoint().x, rcText.bottom);
        tree.ClientToScreen(&point);
    }
    else
    {
        CPoint ptClient = point;
        tree.ScreenToClient(&ptClient);
        hItem = tree.HitTest(ptClient);
        if (hItem == nullptr)
            return;
        tree.SelectItem(hItem);
    }
    const int nKind = GetItemKind(hItem);
    UINT nMenu = 0;
    bool bSearch = true;
    switch (nKind)
    {
    case kKindDesktop:
        return;
    case kKindFolder:
        nMenu = IDR_FOLDER_MENU;
        break;
    case kKindMyComputer:
    case kKindNetwork:
    case kKindRecycleEmpty:
    case kKindRecycleFull:
    case kKindEntireNetwork:
    case kKindNetworkType:
    case kKindDomain:
    case kKindServer:
        nMenu = IDR_OTHER_MENU;
        bSearch = false;
        break;
    default:
        nMenu = IDR_OTHER_MENU;
        break;
    }
    CMenu menu;
    if (!menu.LoadMenu(nMenu))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr)
        return;
    if (!bSearch)
        pPopup->RemoveMenu(ID_TREE_SEARCH, MF_BYCOMMAND);
    if (!IsPlainFolder(hItem))
        pPopup->RemoveMenu(ID_TREE_RENAME, MF_BYCOMMAND);
    MakeMenuItemDefault(pPopup, ID_TREE_OPEN, FALSE);
    for (int i = 0; i < pPopup->GetMenuItemCount(); ++i)
    {
        if (CMenu* pSub = pPopup->GetSubMenu(i))
        {
            BuildSendToMenu(pSub, TRUE);
            break;
        }
    }
    m_hContextItem = hItem;
    const UINT nChoice =
        static_cast<UINT>(pPopup->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, this));
    if (nChoice != 0)
    {
        CWnd* pMain = AfxGetMainWnd();
        (pMain != nullptr ? pMain : this)->SendMessage(WM_COMMAND, nChoice, 0);
    }
    m_hContextItem = nullptr;
}

// ---- commands

HTREEITEM CFolderTreeView::TargetItem() const
{
    return m_hContextItem != nullptr ? m_hContextItem : GetTreeCtrl().GetSelectedItem();
}

void CFolderTreeView::OnOpen()
{
    HTREEITEM hItem = TargetItem();
    if (hItem == nullptr || !CheckDriveReady(hItem) || !FillChildren(hItem))
        return;
    GetTreeCtrl().Expand(hItem, TVE_EXPAND);
    GetTreeCtrl().SelectItem(hItem);
}

void CFolderTreeView::OnProperties()
{
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM hItem = tree.GetDropHilightItem();
    if (hItem == nullptr)
        hItem = tree.GetSelectedItem();
    if (hItem == nullptr || hItem == m_hRoot)
        return;
    const int nKind = GetItemKind(hItem);
    if (nKind == kKindMyComputer || nKind == kKindNetwork)
        ShowSpecialFolderProperties(this, nKind == kKindMyComputer ? 17 : 18);
    else if (nKind == kKindFolder || nKind == kKindOpenFolder || nKind == kKindMyDocuments || nKind == kKindBriefcase)
        m_pFolderWindow->ShowFolderProperties(tree.GetItemText(hItem), GetItemPath(hItem), nKind);
    else if (!GetItemPath(hItem).IsEmpty())
        ShowFileProperties(this, GetItemPath(hItem));
}

void CFolderTreeView::OnUpdateProperties(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetTreeCtrl().GetSelectedItem() != m_hRoot);
}

void CFolderTreeView::OnDelete()
{
    // Drives, the documents, the desktop and the trash never go.
    HTREEITEM hItem = TargetItem();
    if (!IsPlainFolder(hItem))
        return;
    const CString strPath = GetItemPath(hItem);
    if (strPath.IsEmpty() || strPath.GetLength() >= MAX_PATH)
        return;
    const bool bForGood = GetKeyState(VK_SHIFT) < 0;
    CString strQuestion;
    strQuestion.Format(LoadProgramString(IDS_DELETE_QUESTION), ExtractFileName(strPath).GetString());
    if (ShowMessage(strQuestion, MB_YESNO | MB_ICONQUESTION, 0) != IDYES)
        return;
    BeginWaitCursor();
    bool bDone = false;
    if (bForGood)
        bDone = QDir(ToQString(strPath)).removeRecursively();
    else
        bDone = MoveToTrash(strPath);
    EndWaitCursor();
    // The folder window's refresh takes the item away.
    if (!bDone)
    {
        CString strFailed;
        strFailed.Format(Utf8ToCp932("「%s」 を削除できませんでした。").GetString(),
                         ExtractFileName(strPath).GetString());
        ShowMessage(strFailed, MB_ICONERROR | MB_OK, 0);
    }
}

void CFolderTreeView::OnUpdateDelete(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsPlainFolder(TargetItem()));
}

CString CFolderTreeView::FindRemovableMedium()
{
    for (const CMountedVolume& volume : ListMountedVolumes())
    {
        int nKind = kKindNone;
        CString strName, strType, strRoot;
        BYTE bCase = 0;
        GetDriveInfo(volume, nKind, strName, strType, bCase);
        if ((nKind == kKindFloppy || nKind == kKindRemovable) && DriveRootPath(volume, strRoot) &&
            IsDirectoryPath(strRoot))
            return strRoot;
    }
    return CString();
}

void CFolderTreeView::CopySelectedTo(LPCSTR lpszFolder)
{
    const CString strPath = GetItemPath(GetTreeCtrl().GetSelectedItem());
    if (strPath.IsEmpty() || lpszFolder == nullptr || *lpszFolder == '\0')
        return;
    BeginWaitCursor();
    const CString strTarget = JoinPath(lpszFolder, ExtractFileName(strPath));
    const BOOL bDone = IsDirectoryPath(strPath) ? CopyFolder(strPath, strTarget) : CopyFile(strPath, strTarget, TRUE);
    EndWaitCursor();
    if (!bDone)
    {
        CString strFailed;
        strFailed.Format(Utf8ToCp932("「%s」 にコピーできませんでした。").GetString(), strTarget.GetString());
        ShowMessage(strFailed, MB_ICONERROR | MB_OK, 0);
    }
}

void CFolderTreeView::OnSendToFloppy()
{
    CopySelectedTo(FindRemovableMedium());
}

void CFolderTreeView::OnUpdateSendToFloppy(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!FindRemovableMedium().IsEmpty());
}

void CFolderTreeView::OnSendToBriefcase()
{
    if (HTREEITEM hBriefcase = FindBriefcaseItem())
        CopySelectedTo(GetItemPath(hBriefcase));
}

void CFolderTreeView::OnRename()
{
    HTREEITEM hItem = GetTreeCtrl().GetSelectedItem();
    if (hItem != nullptr)
        GetTreeCtrl().EditLabel(hItem);
}

void CFolderTreeView::OnCancelEdit()
{
    if (GetTreeCtrl().GetEditControl() != nullptr)
        GetTreeCtrl().EndEditLabelNow(TRUE);
}

// ---- dropping

DWORD CFolderTreeView::OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    // Checked on every entry: the toolkit reuses a drag's data object, so
    // its address does not tell one drag from another.
    m_bDragAcceptable = CanAcceptDroppedFiles(pDataObject);
    m_bRightDrag = FALSE;
    return OnDragOver(pDataObject, dwKeyState, point);
}

DWORD CFolderTreeView::OnDragOver(COleDataObject*, DWORD dwKeyState, CPoint point)
{
    if (!m_bDragAcceptable)
        return DROPEFFECT_NONE;
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM hItem = tree.HitTest(point);
    if (hItem != m_hDropItem)
    {
        m_hDropItem = hItem;
        tree.SelectDropTarget(hItem);
        tree.UpdateWindow();
    }
    if (hItem == nullptr || GetItemPath(hItem).IsEmpty())
        return DROPEFFECT_NONE;
    if (dwKeyState & MK_RBUTTON)
        m_bRightDrag = TRUE;
    if ((dwKeyState & MK_CONTROL) && (dwKeyState & MK_SHIFT))
        return DROPEFFECT_LINK;
    if (dwKeyState & MK_CONTROL)
        return DROPEFFECT_COPY;
    return DROPEFFECT_MOVE;
}

void CFolderTreeView::OnDragLeave()
{
    GetTreeCtrl().SelectDropTarget(nullptr);
    m_hDropItem = nullptr;
    m_bRightDrag = FALSE;
}

BOOL CFolderTreeView::OnDrop(COleDataObject* pDataObject, DWORD dropEffect, CPoint point)
{
    HTREEITEM hItem = m_hDropItem;
    if (!m_bDragAcceptable || hItem == nullptr)
        return FALSE;
    GetTreeCtrl().SelectDropTarget(nullptr);
    m_hDropItem = nullptr;
    const CString strFolder = GetItemPath(hItem);
    if (strFolder.IsEmpty())
        return TRUE;
    if (SamePath(strFolder, m_pFolderWindow->GetListFolder()))
        return m_pFolderWindow->DropOnFileList(pDataObject, dropEffect, point);
    if (m_bRightDrag)
    {
        CPoint ptScreen = point;
        ClientToScreen(&ptScreen);
        dropEffect = static_cast<DWORD>(ShowDropActionMenu(this, ptScreen.x, ptScreen.y));
        if (dropEffect == DROPEFFECT_NONE)
            return TRUE;
    }
    const int nOperation = dropEffect == DROPEFFECT_LINK   ? kDropLink
                           : dropEffect == DROPEFFECT_MOVE ? kDropMove
                                                           : kDropCopy;
    TransferDroppedFiles(this, pDataObject->GetGlobalData(CF_HDROP), strFolder, nOperation, nullptr, nullptr);
    return TRUE;
}
