// CListBox: the list box control over a QListWidget. Items are code page 932
// texts with item data; the parent hears of selection changes made by the
// user (LBN_SELCHANGE) and double clicks (LBN_DBLCLK) when the list has
// LBS_NOTIFY, and always of focus (LBN_SETFOCUS, LBN_KILLFOCUS).
//
// Kept from the platform: selecting through messages (SetCurSel, SetSel,
// SelectString) notifies nobody; LBS_SORT sorts without regard to ASCII
// case; single-selection messages fail on multiple-selection lists and the
// other way round (LB_ERR); FindString finds a prefix, FindStringExact the
// whole text, both without regard to ASCII case and starting after nStart,
// wrapping round; an owner-drawn list (LBS_OWNERDRAWFIXED / VARIABLE) has
// its parent measure and draw its items (WM_MEASUREITEM, WM_DRAWITEM, and
// WM_DELETEITEM as items go), and one without LBS_HASSTRINGS keeps the
// value AddString is given as the item data (sorted through
// WM_COMPAREITEM). A multiple-column list (LBS_MULTICOLUMN) fills its
// columns top to bottom and scrolls sideways; its columns are
// LB_SETCOLUMNWIDTH wide. Where this differs: a click on the item already
// selected sends no LBN_SELCHANGE; LB_DIR and tab stops are not built.
#pragma once

#include "framework/win/ControlDefs.h"
#include "framework/win/ListControlPrivate.h"
#include "framework/win/OwnerDraw.h"
#include "framework/win/Wnd.h"

#include <vector>

class QListWidget;

// ---- styles, messages and notifications
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_NOREDRAW = 0x0004;
constexpr DWORD LBS_MULTIPLESEL = 0x0008;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_USETABSTOPS = 0x0080;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr DWORD LBS_MULTICOLUMN = 0x0200;
constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
constexpr DWORD LBS_NODATA = 0x2000;
constexpr DWORD LBS_NOSEL = 0x4000;
constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;

constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_SELITEMRANGEEX = 0x0183;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETSEL = 0x0185;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETSEL = 0x0187;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_SELECTSTRING = 0x018C;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_GETSELCOUNT = 0x0190;
constexpr UINT LB_SETCOLUMNWIDTH = 0x0195;
constexpr UINT LB_GETSELITEMS = 0x0191;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMRECT = 0x0198;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_SELITEMRANGE = 0x019B;
constexpr UINT LB_SETANCHORINDEX = 0x019C;
constexpr UINT LB_GETANCHORINDEX = 0x019D;
constexpr UINT LB_SETCARETINDEX = 0x019E;
constexpr UINT LB_GETCARETINDEX = 0x019F;
constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
constexpr UINT LB_ITEMFROMPOINT = 0x01A9;

constexpr int LB_OKAY = 0;
constexpr int LB_ERR = -1;
constexpr int LB_ERRSPACE = -2;

constexpr WORD LBN_ERRSPACE = static_cast<WORD>(-2);
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;
constexpr WORD LBN_SELCANCEL = 3;
constexpr WORD LBN_SETFOCUS = 4;
constexpr WORD LBN_KILLFOCUS = 5;

template <class T> CCmdEntry ON_LBN_SELCHANGE(UINT nID, void (T::*pfn)())
{
    return ON_CONTROL(LBN_SELCHANGE, nID, pfn);
}
template <class T> CCmdEntry ON_LBN_DBLCLK(UINT nID, void (T::*pfn)())
{
    return ON_CONTROL(LBN_DBLCLK, nID, pfn);
}
template <class T> CCmdEntry ON_LBN_SETFOCUS(UINT nID, void (T::*pfn)())
{
    return ON_CONTROL(LBN_SETFOCUS, nID, pfn);
}
template <class T> CCmdEntry ON_LBN_KILLFOCUS(UINT nID, void (T::*pfn)())
{
    return ON_CONTROL(LBN_KILLFOCUS, nID, pfn);
}

class CListBox : public CWnd
{
    DECLARE_DYNAMIC(CListBox)
public:
    CListBox();
    ~CListBox() override;

    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    int GetSel(int nIndex) const;
    int SetSel(int nIndex, BOOL bSelect = TRUE);
    int GetSelCount() const;
    int GetSelItems(int nMaxItems, LPINT rgIndex) const;
    int SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem);
    int GetCaretIndex() const;
    int SetCaretIndex(int nIndex, BOOL bScroll = TRUE);
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
    int GetItemRect(int nIndex, LPRECT lpRect) const;
    int GetText(int nIndex, LPSTR lpszBuffer) const;
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const;
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetItemHeight(int nIndex) const;
    UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;
    void SetColumnWidth(int cxWidth);

    int AddString(LPCSTR lpszItem);
    int DeleteString(UINT nIndex);
    int InsertString(int nIndex, LPCSTR lpszItem);
    void ResetContent();
    int FindString(int nStartAfter, LPCSTR lpszItem) const;
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCSTR lpszItem);

    // Owner drawing; the parent's WM_xxxITEM comes here when it leaves the
    // message alone.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;

private:
    QListWidget* List() const;
    bool OwnerDrawn() const;
    bool HasStrings() const;
    bool Multiple() const;
    int Insert(int nIndex, LPARAM lParam, bool bSorted);
    void Delete(int nIndex);
    void SelectRow(int nIndex, bool bSelect);
    int DefaultItemHeight() const;
    void PaintItem(QPainter* pPainter, const QStyleOptionViewItem& option, int nRow);
    void LayOutColumns();

    DWORD m_dwCreateStyle = 0;
    std::vector<CListItem> m_items;
    int m_nItemHeight = 0;  // 0 until measured or set
    int m_nColumnWidth = 0; // a multiple-column list's, 0 until set
    bool m_bQuiet = false;  // selection set through messages, nobody hears of it
};
