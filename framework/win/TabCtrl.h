// CTabCtrl: the tab control, one row of tabs along the top over a raised
// frame round the display area, painted in the system colours through a
// CPaintDC. Tabs carry code page 932 text, an image of the control's image
// list and an application value.
//
// Kept from the platform: the first tab inserted becomes the selected one;
// deleting the selected tab leaves no tab selected; SetCurSel and the other
// messages tell nobody; a click on another tab, or Left / Right when the
// control has the focus, asks the parent first with TCN_SELCHANGING (a
// non-zero answer keeps the tab) and then tells it with TCN_SELCHANGE, both
// WM_NOTIFY from the control; the control takes the focus on a click only
// with TCS_FOCUSONBUTTONDOWN; AdjustRect turns a window rectangle into the
// display area and back; GetItemRect gives the tab as laid out, before the
// selected tab is drawn two pixels larger.
// Where this differs: tabs that do not fit are cut off at the right (no
// scroll arrows); multi-line, button, bottom and vertical tabs, owner-drawn
// tabs, tooltips and "&" mnemonics in tab texts are not built (an "&"
// shows as it is).
#pragma once

#include "framework/win/ControlDefs.h"
#include "framework/win/Wnd.h"

#include <vector>

class CImageList;
struct CImageListData;

// ---- styles, messages and notifications
constexpr DWORD TCS_TABS = 0x0000;
constexpr DWORD TCS_SINGLELINE = 0x0000;
constexpr DWORD TCS_RIGHTJUSTIFY = 0x0000;
constexpr DWORD TCS_MULTILINE = 0x0200;
constexpr DWORD TCS_FIXEDWIDTH = 0x0400;
constexpr DWORD TCS_RAGGEDRIGHT = 0x0800;
constexpr DWORD TCS_FOCUSONBUTTONDOWN = 0x1000;
constexpr DWORD TCS_TOOLTIPS = 0x4000;
constexpr DWORD TCS_FOCUSNEVER = 0x8000;

constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETIMAGELIST = TCM_FIRST + 2;
constexpr UINT TCM_SETIMAGELIST = TCM_FIRST + 3;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_GETITEM = TCM_FIRST + 5;
constexpr UINT TCM_SETITEM = TCM_FIRST + 6;
constexpr UINT TCM_INSERTITEM = TCM_FIRST + 7;
constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
constexpr UINT TCM_HITTEST = TCM_FIRST + 13;
constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
constexpr UINT TCM_GETROWCOUNT = TCM_FIRST + 44;

constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_PARAM = 0x0008;
constexpr UINT TCIF_STATE = 0x0010;

constexpr UINT TCHT_NOWHERE = 0x0001;
constexpr UINT TCHT_ONITEMICON = 0x0002;
constexpr UINT TCHT_ONITEMLABEL = 0x0004;
constexpr UINT TCHT_ONITEM = TCHT_ONITEMICON | TCHT_ONITEMLABEL;

constexpr UINT TCN_FIRST = 0U - 550U;
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;

struct TCITEM
{
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};

struct TCHITTESTINFO
{
    POINT pt;
    UINT flags;
};

class CTabCtrl : public CWnd
{
    DECLARE_DYNAMIC(CTabCtrl)
public:
    CTabCtrl();
    ~CTabCtrl() override;

    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    CImageList* GetImageList() const;
    CImageList* SetImageList(CImageList* pImageList);
    int GetItemCount() const;
    BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const;
    BOOL SetItem(int nItem, TCITEM* pTabCtrlItem);
    LONG InsertItem(int nItem, TCITEM* pTabCtrlItem);
    LONG InsertItem(int nItem, LPCSTR lpszItem);
    LONG InsertItem(int nItem, LPCSTR lpszItem, int nImage);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    BOOL GetItemRect(int nItem, LPRECT lpRect) const;
    int GetCurSel() const;
    int SetCurSel(int nItem);
    // bLarger FALSE: the display area of a window rectangle; TRUE: the
    // window rectangle of a display area.
    void AdjustRect(BOOL bLarger, LPRECT lpRect);
    int HitTest(TCHITTESTINFO* pHitTestInfo) const;
    int GetRowCount() const;

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Tab
    {
        CString strText;
        int nImage = -1;
        LPARAM lParam = 0;
        DWORD dwState = 0;
    };
    // The tab rectangles and the row height for the current font and items.
    void Layout(std::vector<RECT>& rects, int& nRowHeight) const;
    void Paint();
    // Selects nItem as the user does: asks, selects, tells.
    void SelectByUser(int nItem);
    LRESULT Notify(UINT nCode);

    std::vector<Tab> m_tabs;
    int m_nCurSel = -1;
    CImageListData* m_hImages = nullptr;
    HFONT m_hFont = nullptr; // WM_SETFONT's; null: the default GUI font
};
