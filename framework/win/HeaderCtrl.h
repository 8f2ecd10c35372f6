// CHeaderCtrl: the header control, a row of column items over its whole
// height, painted raised in the system colours through a CPaintDC. Items
// carry code page 932 text, a width, a format (alignment, image), an image
// of the control's image list and an application value.
//
// Kept from the platform: the parent hears through WM_NOTIFY (NMHEADER):
// pressing a divider asks HDN_BEGINTRACK (non-zero refuses), dragging sends
// HDN_TRACK with the width it would get (non-zero ends the drag), and with
// HDS_FULLDRAG changes the width at once; releasing sends HDN_ENDTRACK with
// the final width and then sets it; every width or other change, the
// program's SetItem included, is asked with HDN_ITEMCHANGING (non-zero keeps
// the item) and told with HDN_ITEMCHANGED; with HDS_BUTTONS a press and
// release on one item is HDN_ITEMCLICK; a double click on a divider is
// HDN_DIVIDERDBLCLICK, on an item HDN_ITEMDBLCLICK. Widths never go below 0.
// Where this differs: the divider of a column that follows hidden
// (zero-width) columns always widens the visible one (no HHT_ONDIVOPEN);
// drag and drop of columns, filters, bitmaps in items and owner-drawn
// items are not built.
#pragma once

#include "framework/win/ControlDefs.h"
#include "framework/win/Wnd.h"

#include <vector>

class CImageList;
struct CImageListData;

// ---- styles, messages and notifications
constexpr DWORD HDS_HORZ = 0x0000;
constexpr DWORD HDS_BUTTONS = 0x0002;
constexpr DWORD HDS_HOTTRACK = 0x0004;
constexpr DWORD HDS_HIDDEN = 0x0008;
constexpr DWORD HDS_DRAGDROP = 0x0040;
constexpr DWORD HDS_FULLDRAG = 0x0080;

constexpr UINT HDM_FIRST = 0x1200;
constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0;
constexpr UINT HDM_INSERTITEM = HDM_FIRST + 1;
constexpr UINT HDM_DELETEITEM = HDM_FIRST + 2;
constexpr UINT HDM_GETITEM = HDM_FIRST + 3;
constexpr UINT HDM_SETITEM = HDM_FIRST + 4;
constexpr UINT HDM_HITTEST = HDM_FIRST + 6;
constexpr UINT HDM_GETITEMRECT = HDM_FIRST + 7;
constexpr UINT HDM_SETIMAGELIST = HDM_FIRST + 8;
constexpr UINT HDM_GETIMAGELIST = HDM_FIRST + 9;

constexpr UINT HDI_WIDTH = 0x0001;
constexpr UINT HDI_HEIGHT = HDI_WIDTH;
constexpr UINT HDI_TEXT = 0x0002;
constexpr UINT HDI_FORMAT = 0x0004;
constexpr UINT HDI_LPARAM = 0x0008;
constexpr UINT HDI_IMAGE = 0x0020;

constexpr int HDF_LEFT = 0x0000;
constexpr int HDF_RIGHT = 0x0001;
constexpr int HDF_CENTER = 0x0002;
constexpr int HDF_JUSTIFYMASK = 0x0003;
constexpr int HDF_IMAGE = 0x0800;
constexpr int HDF_STRING = 0x4000;

constexpr UINT HHT_NOWHERE = 0x0001;
constexpr UINT HHT_ONHEADER = 0x0002;
constexpr UINT HHT_ONDIVIDER = 0x0004;
constexpr UINT HHT_ONDIVOPEN = 0x0008;
constexpr UINT HHT_ABOVE = 0x0100;
constexpr UINT HHT_BELOW = 0x0200;
constexpr UINT HHT_TORIGHT = 0x0400;
constexpr UINT HHT_TOLEFT = 0x0800;

constexpr UINT HDN_FIRST = 0U - 300U;
constexpr UINT HDN_ITEMCHANGING = HDN_FIRST - 0;
constexpr UINT HDN_ITEMCHANGED = HDN_FIRST - 1;
constexpr UINT HDN_ITEMCLICK = HDN_FIRST - 2;
constexpr UINT HDN_ITEMDBLCLICK = HDN_FIRST - 3;
constexpr UINT HDN_DIVIDERDBLCLICK = HDN_FIRST - 5;
constexpr UINT HDN_BEGINTRACK = HDN_FIRST - 6;
constexpr UINT HDN_ENDTRACK = HDN_FIRST - 7;
constexpr UINT HDN_TRACK = HDN_FIRST - 8;

struct HDITEM
{
    UINT mask;
    int cxy;
    LPSTR pszText;
    HBITMAP hbm;
    int cchTextMax;
    int fmt;
    LPARAM lParam;
    int iImage;
    int iOrder;
};

struct NMHEADER
{
    NMHDR hdr;
    int iItem;
    int iButton;
    HDITEM* pitem;
};

struct HDHITTESTINFO
{
    POINT pt;
    UINT flags;
    int iItem;
};

class CHeaderCtrl : public CWnd
{
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    CHeaderCtrl();
    ~CHeaderCtrl() override;

    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetItemCount() const;
    int InsertItem(int nPos, HDITEM* phdi);
    BOOL DeleteItem(int nPos);
    BOOL GetItem(int nPos, HDITEM* pHeaderItem) const;
    BOOL SetItem(int nPos, HDITEM* pHeaderItem);
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const;
    int HitTest(HDHITTESTINFO* pHitTestInfo) const;
    CImageList* GetImageList() const;
    CImageList* SetImageList(CImageList* pImageList);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Item
    {
        CString strText;
        int cxy = 0;
        int fmt = HDF_LEFT | HDF_STRING;
        LPARAM lParam = 0;
        int iImage = -1;
    };
    RECT ItemRect(int nItem) const;
    int Hit(POINT pt, UINT& flags) const;
    LRESULT Notify(UINT nCode, int nItem, HDITEM* pItem);
    // Sets an item as HDM_SETITEM does: asked, changed, told.
    BOOL Change(int nItem, const HDITEM& hdi);
    void Paint();
    void EndTrack(bool bApply);

    std::vector<Item> m_items;
    CImageListData* m_hImages = nullptr;
    int m_nTrack = -1; // the item whose divider is being dragged
    int m_xTrackStart = 0;
    int m_cxTrackStart = 0;
    int m_cxTrack = 0;   // the width the drag has reached
    int m_nPressed = -1; // the item pressed as a button
    bool m_bPressedIn = false;
    HFONT m_hFont = nullptr; // WM_SETFONT's; null: the default GUI font
};
