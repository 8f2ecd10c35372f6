// CFolderTreeView: the folder window's tree of the user's computer: the
// desktop at the root, below it the computer with one item per drive (the
// main frame's drive list), the documents folder, the network and the
// desktop's folders. Items are read when first expanded or selected (a
// placeholder child marks one not yet read); an item's image is its kind
// (FolderItemKind), on which every decision is taken. Folder items carry a
// FolderItemData. The tree lists absolute paths and never changes the
// process's current folder.
//
// Where this differs: drives are mounted volumes named after their mount
// points; the network shows no servers or shares (no enumeration of them
// is built) and short (8.3) names do not exist; delete moves a plain folder
// to the desktop's trash after a question (with Shift, for good).
#pragma once

#include "framework/win/DragDrop.h"
#include "framework/win/TreeView.h"
#include "manager/tree/FolderItemData.h"

#include <vector>

class IFolderWindow;
struct CDriveNode;
struct CMountedVolume;

class CFolderTreeView : public CTreeView
{
    DECLARE_DYNCREATE(CFolderTreeView)
    DECLARE_COMMAND_MAP()
public:
    CFolderTreeView();
    ~CFolderTreeView() override;

    // The placeholder child's text: no folder name holds a "/".
    static constexpr const char* kPlaceholder = "/";
    // A folder holding more subfolders than this shows the first of them.
    static constexpr int kMaxChildren = 20000;

    void BuildTree(LPCSTR lpszStartPath);
    HTREEITEM FindItem(LPCSTR lpszPath, BOOL bFill);
    BOOL FillChildren(HTREEITEM hItem, LPCSTR lpszServer = nullptr);
    void RefreshItem(HTREEITEM hItem, BOOL bDeep);
    void RefreshDrives();
    HTREEITEM InsertNewFolder(LPCSTR lpszPath);
    BOOL CheckDriveReady(HTREEITEM hItem);

    CString GetItemPath(HTREEITEM hItem) const;
    CString GetSelectedPath() const;
    CString GetSelectedAddress() const;
    CString GetSelectedTitle() const;
    int GetItemKind(HTREEITEM hItem) const;
    BOOL IsFileSystemItem(HTREEITEM hItem) const;
    BOOL IsPlainFolder(HTREEITEM hItem) const { return GetItemKind(hItem) == kKindFolder; }
    HTREEITEM FindBriefcaseItem() const;
    BOOL IsTopItemWithPath(LPCSTR lpszText, LPCSTR lpszPath) const;
    FolderItemData* GetItemData(HTREEITEM hItem) const;
    HTREEITEM GetMyComputerItem() const { return m_hMyComputer; }
    HTREEITEM GetMyDocumentsItem() const { return m_hMyDocuments; }
    HTREEITEM GetNetworkItem() const { return m_hNetwork; }
    BOOL IsPlaceholder(HTREEITEM hItem) const;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    DWORD OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DWORD OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    void OnDragLeave() override;
    BOOL OnDrop(COleDataObject* pDataObject, DWORD dropEffect, CPoint point) override;

    // ---- commands
    void OnOpen();
    void OnProperties();
    void OnUpdateProperties(CCmdUI* pCmdUI);
    void OnDelete();
    void OnUpdateDelete(CCmdUI* pCmdUI);
    void OnSendToFloppy();
    void OnUpdateSendToFloppy(CCmdUI* pCmdUI);
    void OnSendToBriefcase();
    void OnRename();
    void OnCancelEdit();

    // The first mounted removable medium (floppy or removable), where send-to
    // copies; empty when there is none.
    static CString FindRemovableMedium();

private:
    HTREEITEM InsertItem(LPCSTR lpszText, int nImage, int nSelectedImage, FolderItemData* pData, HTREEITEM hParent,
                         HTREEITEM hAfter = TVI_LAST);
    void AddPlaceholder(HTREEITEM hItem);
    void DeleteChildren(HTREEITEM hItem);
    HTREEITEM AddDriveNode(const CDriveNode& node, HTREEITEM hParent, HTREEITEM hAfter);
    void AddDriveItems(HTREEITEM hParent);
    void AddFolderItem(HTREEITEM hParent, LPCSTR lpszName, LPCSTR lpszPath, BYTE bCasePreserved, BOOL bReadNow,
                       HTREEITEM hAfter = TVI_LAST);
    void AddSubfolders(HTREEITEM hItem, LPCSTR lpszFolder, BYTE bCasePreserved, BOOL bReadNow);
    void RefreshFolder(HTREEITEM hItem);
    void SortRootChildren();
    HTREEITEM FindItemUnder(HTREEITEM hParent, const CString& strPath, BOOL bFill);
    HTREEITEM TargetItem() const;
    void CopySelectedTo(LPCSTR lpszFolder);
    std::vector<CDriveNode> CurrentDrives() const;

    IFolderWindow* m_pFolderWindow = nullptr;
    HTREEITEM m_hRoot = nullptr;
    HTREEITEM m_hMyComputer = nullptr;
    HTREEITEM m_hNetwork = nullptr;
    HTREEITEM m_hMyDocuments = nullptr;
    COleDropTarget m_dropTarget;
    HTREEITEM m_hDropItem = nullptr;
    HTREEITEM m_hContextItem = nullptr;
    BOOL m_bDragAcceptable = FALSE;
    BOOL m_bRightDrag = FALSE;
};
