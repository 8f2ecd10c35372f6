// CListCtrl: the list-view control in its four views (icon, small icon,
// list, report), over Qt item views that only show what the control keeps:
// the items (text and sub-item texts in code page 932, image, state, indent,
// application value), the columns, the three image lists and the extended
// styles. Selection, focus, check boxes, clicks, keys and label editing are
// the control's own, so the notifications come as on the platform.
//
// Kept from the platform: the parent hears through WM_NOTIFY. Every state
// change, the program's SetItemState included, is asked with
// LVN_ITEMCHANGING (non-zero keeps the item as it is) and told with
// LVN_ITEMCHANGED, whose NMLISTVIEW carries the whole old and new state
// (uChanged LVIF_STATE); setting the text, image or value of an item (not a
// sub-item) is asked and told the same way. A click selects the item (Ctrl
// toggles, Shift extends from the selection mark) with the focus, in one
// change of the new item from none to LVIS_SELECTED | LVIS_FOCUSED after
// the others lost theirs; NM_CLICK follows when the button is let go,
// NM_DBLCLK, NM_RCLICK (then WM_CONTEXTMENU unless answered non-zero) and
// NM_RETURN as their actions; a press that moves 4 pixels is LVN_BEGINDRAG
// (LVN_BEGINRDRAG with the right button). Keys are told with LVN_KEYDOWN
// before they move the focus and selection. With LVS_EX_CHECKBOXES every
// item gets state image 1 (unchecked; 2 is checked) and a click on it, or
// Space, flips it. A click on the label of the selected, focused item with
// LVS_EDITLABELS starts editing after the double-click time; EditLabel
// starts it at once: LVN_BEGINLABELEDIT (non-zero refuses; GetEditControl
// already answers), then Enter or losing the focus ends it with
// LVN_ENDLABELEDIT carrying the text, Escape with a null text, and a
// non-zero answer sets the label. Deleting items, and destroying the
// control, tells LVN_DELETEITEM for each (after LVN_DELETEALLITEMS, whose
// non-zero answer stops them for DeleteAllItems). LVN_INSERTITEM follows an
// insertion; a column header's click is LVN_COLUMNCLICK (not with
// LVS_NOSORTHEADER). SortItems compares application values through the
// callback. A state image index n draws image n - 1 of the state list.
// Where this differs: column headers are Qt's (no HDN_ notifications, no
// GetHeaderCtrl); items are laid out in rows and columns of equal cells in
// the icon views (no positions of their own, LVM_ARRANGE lays out again);
// owner data (LVS_OWNERDATA), callback texts and images, tooltips, hot
// tracking, overlay images, marquee selection and drag images are not built;
// an owner-drawn report view (LVS_OWNERDRAWFIXED) is drawn through
// WM_DRAWITEM (ODT_LISTVIEW) at Qt's row height, without WM_MEASUREITEM.
// A change of the view style through ModifyStyle shows at the next message
// the control handles (WM_STYLECHANGED, when the window layer sends it) or
// the next time it paints.
#pragma once

#include "framework/core/List.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/Wnd.h"

#include <memory>
#include <vector>

class CEdit;
class CImageList;
class CLabelEdit;
class CItemViewHost;
class CListCtrlModel;
class QAbstractItemView;
class QListView;
class QTreeView;
class QTimer;
class QPainter;
class QStyleOptionViewItem;
class QModelIndex;
class QPoint;
class QSize;
struct CImageListData;

// ---- styles
constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_SORTASCENDING = 0x0010;
constexpr DWORD LVS_SORTDESCENDING = 0x0020;
constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040;
constexpr DWORD LVS_NOLABELWRAP = 0x0080;
constexpr DWORD LVS_AUTOARRANGE = 0x0100;
constexpr DWORD LVS_EDITLABELS = 0x0200;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
constexpr DWORD LVS_ALIGNTOP = 0x0000;
constexpr DWORD LVS_ALIGNLEFT = 0x0800;
constexpr DWORD LVS_OWNERDATA = 0x1000;
constexpr DWORD LVS_NOSCROLL = 0x2000;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;

constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
constexpr DWORD LVS_EX_SUBITEMIMAGES = 0x0002;
constexpr DWORD LVS_EX_CHECKBOXES = 0x0004;
constexpr DWORD LVS_EX_TRACKSELECT = 0x0008;
constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x0010;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;
constexpr DWORD LVS_EX_ONECLICKACTIVATE = 0x0040;
constexpr DWORD LVS_EX_TWOCLICKACTIVATE = 0x0080;

// ---- messages (LVM_SETCOLUMN, LVM_INSERTCOLUMN and LVM_DELETECOLUMN are in Messages.h)
constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETBKCOLOR = LVM_FIRST + 0;
constexpr UINT LVM_SETBKCOLOR = LVM_FIRST + 1;
constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2;
constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_GETITEM = LVM_FIRST + 5;
constexpr UINT LVM_SETITEM = LVM_FIRST + 6;
constexpr UINT LVM_INSERTITEM = LVM_FIRST + 7;
constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
constexpr UINT LVM_FINDITEM = LVM_FIRST + 13;
constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
constexpr UINT LVM_GETSTRINGWIDTH = LVM_FIRST + 17;
constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
constexpr UINT LVM_REDRAWITEMS = LVM_FIRST + 21;
constexpr UINT LVM_ARRANGE = LVM_FIRST + 22;
constexpr UINT LVM_EDITLABEL = LVM_FIRST + 23;
constexpr UINT LVM_GETEDITCONTROL = LVM_FIRST + 24;
constexpr UINT LVM_GETCOLUMN = LVM_FIRST + 25;
constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
constexpr UINT LVM_GETTEXTCOLOR = LVM_FIRST + 35;
constexpr UINT LVM_SETTEXTCOLOR = LVM_FIRST + 36;
constexpr UINT LVM_GETTEXTBKCOLOR = LVM_FIRST + 37;
constexpr UINT LVM_SETTEXTBKCOLOR = LVM_FIRST + 38;
constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
constexpr UINT LVM_UPDATE = LVM_FIRST + 42;
constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
constexpr UINT LVM_GETITEMTEXT = LVM_FIRST + 45;
constexpr UINT LVM_SETITEMTEXT = LVM_FIRST + 46;
constexpr UINT LVM_SORTITEMS = LVM_FIRST + 48;
constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
constexpr UINT LVM_SUBITEMHITTEST = LVM_FIRST + 57;
constexpr UINT LVM_GETSELECTIONMARK = LVM_FIRST + 66;
constexpr UINT LVM_SETSELECTIONMARK = LVM_FIRST + 67;

constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIF_INDENT = 0x0010;

constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_CUT = 0x0004;
constexpr UINT LVIS_DROPHILITED = 0x0008;
constexpr UINT LVIS_OVERLAYMASK = 0x0F00;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;

constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr UINT LVNI_CUT = 0x0004;
constexpr UINT LVNI_DROPHILITED = 0x0008;
constexpr UINT LVNI_ABOVE = 0x0100;
constexpr UINT LVNI_BELOW = 0x0200;
constexpr UINT LVNI_TOLEFT = 0x0400;
constexpr UINT LVNI_TORIGHT = 0x0800;

constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;
constexpr int LVSIL_STATE = 2;

constexpr int LVCFMT_CENTER = 0x0002;
constexpr int LVCFMT_JUSTIFYMASK = 0x0003;
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

constexpr UINT LVFI_PARAM = 0x0001;
constexpr UINT LVFI_STRING = 0x0002;
constexpr UINT LVFI_PARTIAL = 0x0008;
constexpr UINT LVFI_WRAP = 0x0020;

constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMICON = 0x0002;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;
constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
constexpr UINT LVHT_ABOVE = 0x0008;
constexpr UINT LVHT_BELOW = 0x0010;
constexpr UINT LVHT_TORIGHT = 0x0020;
constexpr UINT LVHT_TOLEFT = 0x0040;

constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;
constexpr int LVIR_SELECTBOUNDS = 3;

constexpr UINT LVA_DEFAULT = 0x0000;
constexpr UINT LVA_ALIGNLEFT = 0x0001;
constexpr UINT LVA_ALIGNTOP = 0x0002;
constexpr UINT LVA_SNAPTOGRID = 0x0005;

constexpr UINT ODT_LISTVIEW = 102;

// ---- notifications
constexpr UINT LVN_FIRST = 0U - 100U;
constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
constexpr UINT LVN_INSERTITEM = LVN_FIRST - 2;
constexpr UINT LVN_DELETEITEM = LVN_FIRST - 3;
constexpr UINT LVN_DELETEALLITEMS = LVN_FIRST - 4;
constexpr UINT LVN_BEGINLABELEDIT = LVN_FIRST - 5;
constexpr UINT LVN_ENDLABELEDIT = LVN_FIRST - 6;
constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;
constexpr UINT LVN_BEGINDRAG = LVN_FIRST - 9;
constexpr UINT LVN_BEGINRDRAG = LVN_FIRST - 11;
constexpr UINT LVN_KEYDOWN = LVN_FIRST - 55;

struct LVITEM
{
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};
using LV_ITEM = LVITEM;
using LV_COLUMN = LVCOLUMN;

struct NMLISTVIEW
{
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
using NM_LISTVIEW = NMLISTVIEW;
using LPNMLISTVIEW = NMLISTVIEW*;

// NM_CLICK, NM_DBLCLK, NM_RCLICK of a list view
struct NMITEMACTIVATE
{
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
};

struct NMLVDISPINFO
{
    NMHDR hdr;
    LVITEM item;
};
using LV_DISPINFO = NMLVDISPINFO;

struct NMLVKEYDOWN
{
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
using LV_KEYDOWN = NMLVKEYDOWN;

struct LVFINDINFO
{
    UINT flags;
    LPCSTR psz;
    LPARAM lParam;
    POINT pt;
    UINT vkDirection;
};

struct LVHITTESTINFO
{
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};

using PFNLVCOMPARE = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

class TIVANE_MODULE_API CListCtrl : public CWnd
{
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl();
    ~CListCtrl() override;

    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // ---- items
    int GetItemCount() const;
    int InsertItem(const LVITEM* pItem);
    int InsertItem(int nItem, LPCSTR lpszItem);
    int InsertItem(int nItem, LPCSTR lpszItem, int nImage);
    int InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    BOOL GetItem(LVITEM* pItem) const;
    BOOL SetItem(const LVITEM* pItem);
    BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
                 LPARAM lParam);
    CString GetItemText(int nItem, int nSubItem) const;
    int GetItemText(int nItem, int nSubItem, LPSTR lpszText, int nLen) const;
    BOOL SetItemText(int nItem, int nSubItem, LPCSTR lpszText);
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    UINT GetItemState(int nItem, UINT nMask) const;
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    BOOL SetItemState(int nItem, LVITEM* pItem);
    // The state image as a check box: TRUE with image 2, FALSE with 1.
    BOOL GetCheck(int nItem) const;
    BOOL SetCheck(int nItem, BOOL fCheck = TRUE);

    // ---- selection
    int GetNextItem(int nItem, int nFlags) const;
    UINT GetSelectedCount() const;
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& pos) const;
    int GetSelectionMark() const;
    int SetSelectionMark(int iIndex);

    // ---- columns
    int InsertColumn(int nCol, const LVCOLUMN* pColumn);
    int InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
    BOOL DeleteColumn(int nCol);
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const;
    BOOL SetColumn(int nCol, const LVCOLUMN* pColumn);
    int GetColumnWidth(int nCol) const;
    BOOL SetColumnWidth(int nCol, int cx);

    // ---- looks
    CImageList* GetImageList(int nImageList) const;
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    DWORD GetExtendedStyle() const;
    DWORD SetExtendedStyle(DWORD dwNewStyle);
    COLORREF GetBkColor() const;
    BOOL SetBkColor(COLORREF cr);
    COLORREF GetTextColor() const;
    BOOL SetTextColor(COLORREF cr);
    COLORREF GetTextBkColor() const;
    BOOL SetTextBkColor(COLORREF cr);

    // ---- finding, places, scrolling
    int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const;
    int HitTest(LVHITTESTINFO* pHitTestInfo) const;
    int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    int SubItemHitTest(LVHITTESTINFO* pInfo);
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    int GetTopIndex() const;
    int GetCountPerPage() const;
    int GetStringWidth(LPCSTR lpsz) const;
    BOOL Arrange(UINT nCode);
    BOOL RedrawItems(int nFirst, int nLast);
    BOOL Update(int nItem);
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);

    // ---- label editing
    CEdit* EditLabel(int nItem);
    CEdit* GetEditControl() const;

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;

private:
    friend class CListCtrlModel;
    friend class CListCtrlDelegate;

    struct Item
    {
        std::vector<CString> texts; // [0] the label, then the sub-items
        int iImage = 0;
        UINT state = 0;
        LPARAM lParam = 0;
        int iIndent = 0;
    };
    struct Column
    {
        CString strText;
        int fmt = LVCFMT_LEFT;
        int cx = 0;
        int iSubItem = 0;
    };
    // Where the parts of an item lie, in viewport coordinates.
    struct Layout;
    DWORD ViewType() const { return GetStyle() & LVS_TYPEMASK; }
    // Shows the view and looks the style asks for, when it changed.
    void SyncView();
    void ApplyStyle(DWORD style);
    // The cell of an item in the icon, small icon and list views.
    QSize CellSize() const;
    void ApplyGrid();
    void ScheduleLayout();
    void ApplyColumns();
    void ApplyColumnLooks();
    int FocusedItem() const;
    QAbstractItemView* View() const;
    bool Valid(int nItem) const { return nItem >= 0 && nItem < static_cast<int>(m_items.size()); }
    const CString& TextOf(int nItem, int nSubItem) const;
    CImageListData* IconList() const;
    QSize IconSize() const;
    QSize StateSize() const;
    bool HasStateImages() const;
    int RowHeight() const;
    Layout LayoutOf(int nItem) const;
    // Which item and part a point of the client area is on.
    int Hit(QPoint pt, UINT& flags, int* pSubItem) const;
    void Paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index);

    LRESULT Notify(UINT nCode, NMHDR* pHeader);
    LRESULT NotifyList(UINT nCode, int nItem, int nSubItem, UINT uNewState, UINT uOldState, UINT uChanged,
                       POINT pt = POINT{0, 0});
    LRESULT NotifyActivate(UINT nCode, int nItem, int nSubItem, POINT pt, UINT uKeyFlags);
    // Asks, applies and tells one change of an item (LVIF_ bits in uChanged).
    bool Change(int nItem, const Item& changed, UINT uChanged);
    // A state change with its consequences: one focused item, one selected
    // item without multiple selection.
    bool ChangeState(int nItem, UINT nState, UINT nMask);
    BOOL SetItemFromStruct(const LVITEM& item);
    int Insert(const LVITEM& item);
    bool Delete(int nItem, bool bNotify);
    void DeleteAll(bool bAsk);
    // The click and key selection: only nItem selected and focused, or
    // toggled (Ctrl), or the range from the selection mark (Shift).
    void SelectByUser(int nItem, bool bCtrl, bool bShift);
    void DeselectAllBut(int nItem);
    int Neighbour(int nItem, UINT nDirection) const;
    void OnButtonDown(UINT message, WPARAM wParam, QPoint pt);
    void OnButtonUp(UINT message, WPARAM wParam, QPoint pt);
    void OnKey(UINT nVKey);
    void OnTypeChar(BYTE ch);
    void ToggleCheck(int nItem);
    int AutoWidth(int nCol, bool bHeader) const;
    CEdit* BeginEdit(int nItem);
    void EndEdit(bool bAccept);
    void Refresh();
    void ItemsChanged(int nFirst, int nLast);
    void SortBy(const std::vector<size_t>& order);

    DWORD m_dwCreateStyle = 0;
    DWORD m_dwExStyle = 0;
    DWORD m_dwShownType = 0xFFFFFFFF;
    DWORD m_dwShownStyle = 0;
    int m_cxList = 0;                 // the list view's column width; 0: the widest label's
    mutable int m_cxWidestLabel = -1; // -1: to be measured
    bool m_bApplyingColumns = false;
    std::vector<Item> m_items;
    std::vector<Column> m_columns;
    CImageListData* m_hNormal = nullptr;
    CImageListData* m_hSmall = nullptr;
    CImageListData* m_hState = nullptr;
    COLORREF m_crBk;
    COLORREF m_crText;
    COLORREF m_crTextBk;
    int m_nMark = -1; // the selection mark (the anchor of Shift)
    CItemViewHost* m_pHost = nullptr;
    QTreeView* m_pReport = nullptr;
    QListView* m_pIcons = nullptr;
    CListCtrlModel* m_pModel = nullptr;
    std::unique_ptr<CLabelEdit> m_pEdit;
    std::unique_ptr<CLabelEdit> m_pRetiredEdit; // ended inside its own message
    int m_nEditItem = -1;
    QTimer* m_pEditTimer = nullptr;
    QTimer* m_pLayoutTimer = nullptr;
    int m_nPendingEdit = -1;
    // The pressed button's item and point, for clicks and drags.
    int m_nPressItem = -1;
    QPoint m_ptPress;
    UINT m_nPressButton = 0;
    bool m_bDragging = false;
    bool m_bPressWasSelected = false;
    bool m_bPressEdit = false; // the press may start a label edit
    WPARAM m_pressFlags = 0;
    CString m_strSearch; // the characters typed to find an item
    DWORD m_dwSearchTime = 0;
};
