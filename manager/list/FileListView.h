// CFileListView: the folder window's list of what lies under the folder
// tree's selected node: the drives of the computer (mode 0), the entries of
// a special node (mode 1), or a folder's sub-folders, documents and document
// shortcuts (mode 2). Each item carries a FileItemData; its icon is its kind
// (an index into the folder window's icon cache), or a shortcut's own icon.
// Folders are listed through the file finder, once per document extension
// and once for shortcuts.
//
// Where this differs: a shortcut's folder target is a drive when it is a
// mounted volume's root (GetDriveInfo); sizes past 4 GiB are kept whole;
// equal sizes compare equal, so a sort keeps their order.
#pragma once

#include "framework/win/ListView.h"
#include "manager/list/FileItemData.h"

#include <ctime>
#include <vector>

class CFolderTreeView;
class IFolderWindow;
struct CMountedVolume;

class CFileListView : public CListView
{
    DECLARE_DYNCREATE(CFileListView)
public:
    enum ListMode
    {
        kModeDrives = 0,
        kModeSpecial = 1,
        kModeFolder = 2
    };
    // The sort column of the arrangement by author (no column shows it).
    static constexpr int kSortByAuthor = 4;

    CFileListView();
    ~CFileListView() override;

    void SetTreeAndRefill(CFolderTreeView* pTree);
    void Refill();
    void FillFolder(LPCSTR lpszFolder);
    int AddSubfolders(LPCSTR lpszFolder);
    int AddDocumentItem(LPCSTR lpszItemPath, LPCSTR lpszTargetPath, BOOL bEdit);
    int AddFolderItem(LPCSTR lpszPath, HTREEITEM hTreeItem, BOOL bEdit);
    // The column again flips the direction; another column sorts ascending.
    void SortBy(int nColumn);
    // The sort column of an arrangement command of the folder window (name,
    // size, type, date, author); -1 for another command.
    int ArrangeColumn(UINT nCommand) const;

    CString GetItemPath(int nItem) const;
    int GetItemKind(int nItem) const;
    const FileItemData* GetItemRecord(int nItem) const;
    const CString& GetCurrentFolder() const { return m_strFolder; }
    int GetListMode() const { return m_nMode; }
    int GetSortColumn() const { return m_nSortColumn; }
    BOOL IsSortAscending() const { return m_bAscending; }
    // Set by every refill from the tree; the delete command clears it to
    // learn whether the change notification refilled the list meanwhile.
    BOOL IsRefilled() const { return m_bRefilled; }
    void SetRefilled(BOOL bRefilled) { m_bRefilled = bRefilled; }

    // "%dMB" below 1024 MiB, else "%d.%02dGB" with the hundredths cut.
    static CString FormatDriveSize(ULONGLONG nMiB);
    // The nearest whole MiB of a byte count.
    static ULONGLONG BytesToMiB(ULONGLONG nBytes);
    // String 40254's format in the C locale, localised; empty for 0.
    static CString FormatItemTime(std::time_t time);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    int AppendItem(FileItemData* pData, int nImage);
    void SetColumnTexts(int nItem, const CString& str1, const CString& str2, const CString& str3);
    void FillDrives(HTREEITEM hNode);
    void FillFromTree(HTREEITEM hNode);
    void FillSpecial(HTREEITEM hNode);
    void AddShortcutItem(const CString& strShortcut, const std::vector<CMountedVolume>& volumes);
    int ShortcutIcon(const CString& strIconFile, int nIconIndex, int nDefault);
    void StartEditing(int nItem);
    void Sort();
    static int CompareItems(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

    IFolderWindow* m_pFolderWindow = nullptr;
    CFolderTreeView* m_pTree = nullptr;
    CString m_strFolder;
    int m_nMode = kModeFolder;
    int m_nSortColumn = 0;
    BOOL m_bAscending = TRUE;
    BOOL m_bRefilled = FALSE;
    // The selection flags and the context menu are the commands' (reset here
    // by every refill).
    BYTE m_bDocument = 0;
    BYTE m_bShortcut = 0;
    BYTE m_bFolderLike = 0;
    BYTE m_bOther = 0;
    BYTE m_bSendTo = 0;
    BYTE m_bMultiple = 0;
    UINT m_nContextMenu = 405;
};
