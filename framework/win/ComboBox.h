// CComboBox: the combo box control. A drop-down list (CBS_DROPDOWNLIST) and
// a drop-down (CBS_DROPDOWN, with an edit part) stand on a QComboBox, a
// simple one (CBS_SIMPLE) on an edit over a list. Items are code page 932
// texts with item data, kept here; the widget only shows them.
//
// The parent hears (always, the combo box has no notify style): CBN_DROPDOWN
// before the list drops (it may still fill it), CBN_SELENDOK, CBN_CLOSEUP
// and then CBN_SELCHANGE when the user picks an item from the dropped list
// (CBN_SELENDCANCEL and CBN_CLOSEUP when the list closes without a pick),
// CBN_SELCHANGE for the arrow keys on a closed list and for picks in a
// simple combo's list, CBN_EDITUPDATE and CBN_EDITCHANGE for the user's
// changes of the edit part, CBN_DBLCLK in a simple combo's list, and
// CBN_SETFOCUS / CBN_KILLFOCUS.
//
// Kept from the platform: selecting through messages notifies nobody and
// puts the item's text into the edit part; the edit part's selection and
// limit count bytes (CB_GETEDITSEL, CB_SETEDITSEL, CB_LIMITTEXT) and refuse
// what code page 932 cannot hold; finding and sorting as in CListBox; an
// owner-drawn combo box (CBS_OWNERDRAWFIXED / VARIABLE) has its parent
// measure (itemID -1: the selection field) and draw its items, the closed
// field as item CB_GETCURSEL with ODS_COMBOBOXEDIT. The combo box also
// answers the edit messages EM_SETSEL, EM_LIMITTEXT and EM_GETLIMITTEXT for
// its edit part, so the dialog selects its text as it selects an edit's.
// Where this differs: the list is the toolkit's popup; CB_DIR, extended UI
// and locales are not built.
#pragma once

#include "framework/win/ControlDefs.h"
#include "framework/win/ListControlPrivate.h"
#include "framework/win/OwnerDraw.h"
#include "framework/win/Wnd.h"

#include <vector>

class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QListWidget;
class QString;

constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020;
constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
constexpr DWORD CBS_OEMCONVERT = 0x0080;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD CBS_HASSTRINGS = 0x0200;
constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400;
constexpr DWORD CBS_DISABLENOSCROLL = 0x0800;
constexpr DWORD CBS_UPPERCASE = 0x2000;
constexpr DWORD CBS_LOWERCASE = 0x4000;

constexpr UINT CB_GETEDITSEL = 0x0140;
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_SETEDITSEL = 0x0142;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_GETDROPPEDCONTROLRECT = 0x0152;
constexpr UINT CB_SETITEMHEIGHT = 0x0153;
constexpr UINT CB_GETITEMHEIGHT = 0x0154;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
constexpr UINT CB_GETTOPINDEX = 0x015B;
constexpr UINT CB_SETTOPINDEX = 0x015C;
constexpr UINT CB_GETDROPPEDWIDTH = 0x015F;
constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;

constexpr int CB_OKAY = 0;
constexpr int CB_ERR = -1;
constexpr int CB_ERRSPACE = -2;

constexpr WORD CBN_ERRSPACE = static_cast<WORD>(-1);
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_DBLCLK = 2;
constexpr WORD CBN_SETFOCUS = 3;
constexpr WORD CBN_KILLFOCUS = 4;
constexpr WORD CBN_EDITCHANGE = 5;
constexpr WORD CBN_EDITUPDATE = 6;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_CLOSEUP = 8;
constexpr WORD CBN_SELENDOK = 9;
constexpr WORD CBN_SELENDCANCEL = 10;

template <class T> CCmdEntry ON_CBN_SELCHANGE(UINT nID, void (T::*pfn)())
{
    return ON_CONTROL(CBN_SELCHANGE, nID, pfn);
}
template <class T> CCmdEntry ON_CBN_EDITCHANGE(UINT nID, void (T::*pfn)())
{
    return ON_CONTROL(CBN_EDITCHANGE, nID, pfn);
}
template <class T> CCmdEntry ON_CBN_DROPDOWN(UINT nID, void (T::*pfn)())
{
    return ON_CONTROL(CBN_DROPDOWN, nID, pfn);
}
template <class T> CCmdEntry ON_CBN_CLOSEUP(UINT nID, void (T::*pfn)())
{
    return ON_CONTROL(CBN_CLOSEUP, nID, pfn);
}
template <class T> CCmdEntry ON_CBN_SELENDOK(UINT nID, void (T::*pfn)())
{
    return ON_CONTROL(CBN_SELENDOK, nID, pfn);
}
template <class T> CCmdEntry ON_CBN_SELENDCANCEL(UINT nID, void (T::*pfn)())
{
    return ON_CONTROL(CBN_SELENDCANCEL, nID, pfn);
}
template <class T> CCmdEntry ON_CBN_SETFOCUS(UINT nID, void (T::*pfn)())
{
    return ON_CONTROL(CBN_SETFOCUS, nID, pfn);
}
template <class T> CCmdEntry ON_CBN_KILLFOCUS(UINT nID, void (T::*pfn)())
{
    return ON_CONTROL(CBN_KILLFOCUS, nID, pfn);
}
template <class T> CCmdEntry ON_CBN_DBLCLK(UINT nID, void (T::*pfn)())
{
    return ON_CONTROL(CBN_DBLCLK, nID, pfn);
}

class CComboBox : public CWnd
{
    DECLARE_DYNAMIC(CComboBox)
public:
    CComboBox();
    ~CComboBox() override;

    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCount() const;
    int GetCurSel() const;
    TIVANE_MODULE_API int SetCurSel(int nSelect);
    DWORD GetEditSel() const;
    BOOL LimitText(int nMaxChars);
    BOOL SetEditSel(int nStartChar, int nEndChar);
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
    int GetLBText(int nIndex, LPSTR lpszText) const;
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetItemHeight(int nIndex) const;
    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;
    void GetDroppedControlRect(LPRECT lprect) const;
    int GetDroppedWidth() const;
    int SetDroppedWidth(UINT nWidth);
    // The first item the list shows; a closed list keeps it for when it
    // drops with no item selected.
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);

    TIVANE_MODULE_API int AddString(LPCSTR lpszString);
    int DeleteString(UINT nIndex);
    int InsertString(int nIndex, LPCSTR lpszString);
    void ResetContent();
    int FindString(int nStartAfter, LPCSTR lpszString) const;
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCSTR lpszString);

    void Clear();
    void Copy();
    void Cut();
    void Paste();

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // For the combo box's own widgets.
    void PopupOpening();
    void PopupShown();
    void PopupClosed(int nPicked);
    void PaintItem(QPainter* pPainter, const QRect& rect, int nItem, bool bSelected, bool bFocus, bool bField);
    bool OwnerDrawn() const;
    int ByteLimit() const { return m_nLimit; }
    void EditFocus(bool bIn);

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;

private:
    DWORD Type() const { return GetStyle() & 0x3; }
    bool HasStrings() const;
    QComboBox* Combo() const;
    QLineEdit* EditPart() const;
    QListWidget* SimpleList() const;
    // The list as the user sees it now: a simple combo's, or the dropped
    // popup's; null while a drop-down is closed.
    QAbstractItemView* ShownList() const;
    int Insert(int nIndex, LPARAM lParam, bool bSorted);
    void Delete(int nIndex);
    void Select(int nIndex);
    void UserSelect(int nIndex);
    void EditEdited();
    int DefaultItemHeight() const;
    void MeasureFixed();

    DWORD m_dwCreateStyle = 0;
    CString m_strCreateText;
    std::vector<CListItem> m_items;
    int m_nCurSel = -1;
    int m_nLimit = 0x7FFFFFFE;
    int m_nFieldHeight = 0;
    int m_nItemHeight = 0;
    int m_nDroppedWidth = 0;
    int m_nTopIndex = 0;
    bool m_bMeasured = false;
};
