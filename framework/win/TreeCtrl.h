// CTreeCtrl: the tree-view control over a Qt tree view that only shows what
// the control keeps: the items (code page 932 text, image and selected
// image, state, children flag, application value) in their order, the
// normal and state image lists. Selection, expansion, clicks, keys and label
// editing are the control's own, so the notifications come as on the
// platform. An HTREEITEM is the control's own record of an item; a handle
// the control does not hold (deleted, or never its own) is refused.
//
// Kept from the platform: the parent hears through WM_NOTIFY (NMTREEVIEW).
// A selection change is asked with TVN_SELCHANGING (non-zero keeps the old
// one) and told with TVN_SELCHANGED, with itemOld and itemNew and the cause
// in action (TVC_BYMOUSE, TVC_BYKEYBOARD, or TVC_UNKNOWN for the program's
// SelectItem); selecting an item shows it, expanding its ancestors.
// Expanding or collapsing is asked with TVN_ITEMEXPANDING (non-zero refuses)
// and told with TVN_ITEMEXPANDED, always for the user, and for the program's
// Expand only until the item has been expanded once (TVIS_EXPANDEDONCE);
// TVE_COLLAPSERESET forgets that and deletes the children. An item with
// cChildren 1 and no children yet shows a button; when expanding it leaves
// it without children, the button goes. Collapsing an item above the
// selected one selects it. NM_CLICK is sent when the button is let go,
// before the click selects (a non-zero answer keeps the selection);
// NM_DBLCLK then expands or collapses unless answered non-zero; NM_RCLICK
// then WM_CONTEXTMENU unless answered non-zero; a press that moves 4 pixels
// is TVN_BEGINDRAG (TVN_BEGINRDRAG with the right button; not with
// TVS_DISABLEDRAGDROP). Keys are told with TVN_KEYDOWN first; Enter is
// NM_RETURN. Label editing (EditLabel, or a click on the selected item's
// label with TVS_EDITLABELS) asks TVN_BEGINLABELEDIT (non-zero refuses;
// GetEditControl already answers) and ends with TVN_ENDLABELEDIT carrying
// the text (null when cancelled); a non-zero answer sets it. Deleting an
// item tells TVN_DELETEITEM for it and every item below it, the deepest
// first; deleting the selected item selects its next sibling, else the
// previous one, else its parent. With TVS_CHECKBOXES state image 1 is
// unchecked and 2 checked; clicking it, or Space, flips it. A state image
// index n draws image n of the state list (image 0 stays unused).
// Where this differs: lines and buttons are drawn by the Qt style;
// callback texts and images (LPSTR_TEXTCALLBACK, I_CHILDRENCALLBACK),
// tooltips, hot tracking, overlay images, drag images and incremental search
// are not built.
#pragma once

#include "framework/win/ControlDefs.h"
#include "framework/win/Wnd.h"

#include <memory>
#include <unordered_set>
#include <vector>

class CEdit;
class CImageList;
class CLabelEdit;
class CItemViewHost;
class CTreeCtrlModel;
class QTreeView;
class QTimer;
class QPainter;
class QPoint;
class QStyleOptionViewItem;
class QModelIndex;
class QSize;
struct CImageListData;

struct CTreeItemRecord;
using HTREEITEM = CTreeItemRecord*;

// ---- styles
constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_EDITLABELS = 0x0008;
constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
constexpr DWORD TVS_NOTOOLTIPS = 0x0080;
constexpr DWORD TVS_CHECKBOXES = 0x0100;
constexpr DWORD TVS_TRACKSELECT = 0x0200;
constexpr DWORD TVS_SINGLEEXPAND = 0x0400;
constexpr DWORD TVS_FULLROWSELECT = 0x1000;
constexpr DWORD TVS_NOSCROLL = 0x2000;

// ---- messages
constexpr UINT TVM_FIRST = 0x1100;
constexpr UINT TVM_INSERTITEM = TVM_FIRST + 0;
constexpr UINT TVM_DELETEITEM = TVM_FIRST + 1;
constexpr UINT TVM_EXPAND = TVM_FIRST + 2;
constexpr UINT TVM_GETITEMRECT = TVM_FIRST + 4;
constexpr UINT TVM_GETCOUNT = TVM_FIRST + 5;
constexpr UINT TVM_GETINDENT = TVM_FIRST + 6;
constexpr UINT TVM_SETINDENT = TVM_FIRST + 7;
constexpr UINT TVM_GETIMAGELIST = TVM_FIRST + 8;
constexpr UINT TVM_SETIMAGELIST = TVM_FIRST + 9;
constexpr UINT TVM_GETNEXTITEM = TVM_FIRST + 10;
constexpr UINT TVM_SELECTITEM = TVM_FIRST + 11;
constexpr UINT TVM_GETITEM = TVM_FIRST + 12;
constexpr UINT TVM_SETITEM = TVM_FIRST + 13;
constexpr UINT TVM_EDITLABEL = TVM_FIRST + 14;
constexpr UINT TVM_GETEDITCONTROL = TVM_FIRST + 15;
constexpr UINT TVM_GETVISIBLECOUNT = TVM_FIRST + 16;
constexpr UINT TVM_HITTEST = TVM_FIRST + 17;
constexpr UINT TVM_SORTCHILDREN = TVM_FIRST + 19;
constexpr UINT TVM_ENSUREVISIBLE = TVM_FIRST + 20;
constexpr UINT TVM_SORTCHILDRENCB = TVM_FIRST + 21;
constexpr UINT TVM_ENDEDITLABELNOW = TVM_FIRST + 22;
constexpr UINT TVM_SETITEMHEIGHT = TVM_FIRST + 27;
constexpr UINT TVM_GETITEMHEIGHT = TVM_FIRST + 28;

constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_IMAGE = 0x0002;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_STATE = 0x0008;
constexpr UINT TVIF_HANDLE = 0x0010;
constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
constexpr UINT TVIF_CHILDREN = 0x0040;

constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_CUT = 0x0004;
constexpr UINT TVIS_DROPHILITED = 0x0008;
constexpr UINT TVIS_BOLD = 0x0010;
constexpr UINT TVIS_EXPANDED = 0x0020;
constexpr UINT TVIS_EXPANDEDONCE = 0x0040;
constexpr UINT TVIS_OVERLAYMASK = 0x0F00;
constexpr UINT TVIS_STATEIMAGEMASK = 0xF000;

constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
constexpr UINT TVE_TOGGLE = 0x0003;
constexpr UINT TVE_ACTIONMASK = 0x0003;
constexpr UINT TVE_COLLAPSERESET = 0x8000;

constexpr UINT TVGN_ROOT = 0x0000;
constexpr UINT TVGN_NEXT = 0x0001;
constexpr UINT TVGN_PREVIOUS = 0x0002;
constexpr UINT TVGN_PARENT = 0x0003;
constexpr UINT TVGN_CHILD = 0x0004;
constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
constexpr UINT TVGN_DROPHILITE = 0x0008;
constexpr UINT TVGN_CARET = 0x0009;
constexpr UINT TVGN_LASTVISIBLE = 0x000A;

constexpr UINT TVC_UNKNOWN = 0x0000;
constexpr UINT TVC_BYMOUSE = 0x0001;
constexpr UINT TVC_BYKEYBOARD = 0x0002;

constexpr int TVSIL_NORMAL = 0;
constexpr int TVSIL_STATE = 2;

constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
constexpr UINT TVHT_ONITEMINDENT = 0x0008;
constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
constexpr UINT TVHT_ABOVE = 0x0100;
constexpr UINT TVHT_BELOW = 0x0200;
constexpr UINT TVHT_TORIGHT = 0x0400;
constexpr UINT TVHT_TOLEFT = 0x0800;

// The places InsertItem takes besides an item.
inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(0) - 0x10000);
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(0) - 0x0FFFF);
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(0) - 0x0FFFE);
inline const HTREEITEM TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(0) - 0x0FFFD);

// ---- notifications
constexpr UINT TVN_FIRST = 0U - 400U;
constexpr UINT TVN_SELCHANGING = TVN_FIRST - 1;
constexpr UINT TVN_SELCHANGED = TVN_FIRST - 2;
constexpr UINT TVN_ITEMEXPANDING = TVN_FIRST - 5;
constexpr UINT TVN_ITEMEXPANDED = TVN_FIRST - 6;
constexpr UINT TVN_BEGINDRAG = TVN_FIRST - 7;
constexpr UINT TVN_BEGINRDRAG = TVN_FIRST - 8;
constexpr UINT TVN_DELETEITEM = TVN_FIRST - 9;
constexpr UINT TVN_BEGINLABELEDIT = TVN_FIRST - 10;
constexpr UINT TVN_ENDLABELEDIT = TVN_FIRST - 11;
constexpr UINT TVN_KEYDOWN = TVN_FIRST - 12;

struct TVITEM
{
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};
using TV_ITEM = TVITEM;

struct TVINSERTSTRUCT
{
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEM item;
};
using TV_INSERTSTRUCT = TVINSERTSTRUCT;

struct NMTREEVIEW
{
    NMHDR hdr;
    UINT action;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};
using NM_TREEVIEW = NMTREEVIEW;
using LPNMTREEVIEW = NMTREEVIEW*;

struct NMTVDISPINFO
{
    NMHDR hdr;
    TVITEM item;
};
using TV_DISPINFO = NMTVDISPINFO;

struct NMTVKEYDOWN
{
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
using TV_KEYDOWN = NMTVKEYDOWN;

struct TVHITTESTINFO
{
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
};

using PFNTVCOMPARE = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

struct TVSORTCB
{
    HTREEITEM hParent;
    PFNTVCOMPARE lpfnCompare;
    LPARAM lParam;
};

using LPTVINSERTSTRUCT = TVINSERTSTRUCT*;
using LPTVSORTCB = TVSORTCB*;

class CTreeCtrl : public CWnd
{
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    CTreeCtrl();
    ~CTreeCtrl() override;

    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // ---- items
    HTREEITEM InsertItem(LPTVINSERTSTRUCT lpInsertStruct);
    HTREEITEM InsertItem(UINT nMask, LPCSTR lpszItem, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                         LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
    HTREEITEM InsertItem(LPCSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(LPCSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems();
    UINT GetCount() const;
    BOOL GetItem(TVITEM* pItem) const;
    BOOL SetItem(TVITEM* pItem);
    BOOL SetItem(HTREEITEM hItem, UINT nMask, LPCSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                 UINT nStateMask, LPARAM lParam);
    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCSTR lpszItem);
    BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
    BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    BOOL ItemHasChildren(HTREEITEM hItem) const;
    // The state image as a check box: TRUE with image 2, FALSE otherwise.
    BOOL GetCheck(HTREEITEM hItem) const;
    BOOL SetCheck(HTREEITEM hItem, BOOL fCheck = TRUE);

    // ---- walking
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
    HTREEITEM GetChildItem(HTREEITEM hItem) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetParentItem(HTREEITEM hItem) const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetSelectedItem() const;
    HTREEITEM GetDropHilightItem() const;
    HTREEITEM GetFirstVisibleItem() const;
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevVisibleItem(HTREEITEM hItem) const;

    // ---- showing
    BOOL Expand(HTREEITEM hItem, UINT nCode);
    BOOL Select(HTREEITEM hItem, UINT nCode);
    BOOL SelectItem(HTREEITEM hItem);
    BOOL SelectDropTarget(HTREEITEM hItem);
    BOOL EnsureVisible(HTREEITEM hItem);
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    HTREEITEM HitTest(TVHITTESTINFO* pHitTestInfo) const;
    UINT GetVisibleCount() const;
    UINT GetIndent() const;
    void SetIndent(UINT nIndent);
    CImageList* GetImageList(int nImageList) const;
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    BOOL SortChildren(HTREEITEM hItem);
    BOOL SortChildrenCB(LPTVSORTCB pSort);

    // ---- label editing
    CEdit* EditLabel(HTREEITEM hItem);
    CEdit* GetEditControl() const;
    BOOL EndEditLabelNow(BOOL fCancelWithoutSave);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;

private:
    friend class CTreeCtrlModel;
    friend class CTreeCtrlDelegate;
    struct Layout;

    bool Live(HTREEITEM hItem) const { return hItem != nullptr && m_live.count(hItem) != 0; }
    QModelIndex IndexOf(HTREEITEM hItem) const;
    HTREEITEM ItemOf(const QModelIndex& index) const;
    bool IsShown(HTREEITEM hItem) const; // every ancestor expanded
    HTREEITEM NextShown(HTREEITEM hItem) const;
    HTREEITEM PrevShown(HTREEITEM hItem) const;
    HTREEITEM LastShown() const;
    bool HasButton(HTREEITEM hItem) const;
    QSize IconSize() const;
    QSize StateSize() const;
    int RowHeight() const;
    Layout LayoutOf(HTREEITEM hItem) const;
    HTREEITEM Hit(QPoint pt, UINT& flags) const;
    void Paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index);

    LRESULT Notify(UINT nCode, NMHDR* pHeader);
    LRESULT NotifyTree(UINT nCode, UINT action, HTREEITEM hOld, HTREEITEM hNew, POINT pt = POINT{0, 0});
    void FillItem(TVITEM& tvi, HTREEITEM hItem) const;
    HTREEITEM Insert(const TVINSERTSTRUCT& tvis);
    bool Delete(HTREEITEM hItem);
    void DeleteTree(HTREEITEM hItem, bool bNotify);
    // TVN_DELETEITEM for each item still there; false once the control is gone.
    bool NotifyDeleting(const std::vector<HTREEITEM>& doomed);
    BOOL SetItemFromStruct(const TVITEM& tvi);
    // Expands or collapses; bAsk: the notifications are due.
    bool DoExpand(HTREEITEM hItem, UINT nCode, bool bUser);
    bool DoSelect(HTREEITEM hItem, UINT action);
    bool DoSelectDrop(HTREEITEM hItem);
    bool DoEnsureVisible(HTREEITEM hItem);
    void Sort(HTREEITEM hParent, PFNTVCOMPARE pfn, LPARAM lParam);
    void OnButtonDown(UINT message, WPARAM wParam, QPoint pt);
    void OnButtonUp(UINT message, WPARAM wParam, QPoint pt);
    void OnKey(UINT nVKey);
    void ToggleCheck(HTREEITEM hItem);
    CEdit* BeginEdit(HTREEITEM hItem);
    void EndEdit(bool bAccept);
    void Relayout();
    void ItemChanged(HTREEITEM hItem);

    DWORD m_dwCreateStyle = 0;
    std::unique_ptr<CTreeItemRecord> m_pRoot; // holds the items at the root
    std::unordered_set<const CTreeItemRecord*> m_live;
    HTREEITEM m_hCaret = nullptr;
    HTREEITEM m_hDrop = nullptr;
    CImageListData* m_hNormal = nullptr;
    CImageListData* m_hState = nullptr;
    int m_nIndent = 19;
    int m_nItemHeight = -1; // TVM_SETITEMHEIGHT's; -1: from the font and images
    CItemViewHost* m_pHost = nullptr;
    QTreeView* m_pTree = nullptr;
    CTreeCtrlModel* m_pModel = nullptr;
    bool m_bSyncing = false; // the view follows the control's expansion
    std::unique_ptr<CLabelEdit> m_pEdit;
    std::unique_ptr<CLabelEdit> m_pRetiredEdit;
    HTREEITEM m_hEditItem = nullptr;
    QTimer* m_pEditTimer = nullptr;
    HTREEITEM m_hPendingEdit = nullptr;
    HTREEITEM m_hPressItem = nullptr;
    UINT m_nPressFlags = 0;
    POINT m_ptPress{0, 0};
    UINT m_nPressButton = 0;
    bool m_bDragging = false;
    bool m_bPressEdit = false;
};
