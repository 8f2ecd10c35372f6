// COlvoTabCtrl: the program's own tab strip. It paints its tabs itself in
// several rows, each tab with its own colour and image, the row with the
// selected tab always in front next to the page area; with more than one row
// every row is stretched to the full width. With the row area on (the top
// bit of the extended style), the rows take at most a share of the height,
// a scroll bar runs over them, and the user drags the line under them to
// change the share (the line is drawn on an overlay, not into the strip).
//
// Tells the parent with WM_NOTIFY: TCN_SELCHANGE after the mouse selected
// another tab, NM_RCLICK on a right-button release, and
// kRowAreaChangedNotify after a drag changed the number of visible rows.
// SetCurSel and the arrow keys tell nobody.
#pragma once

#include "framework/gdi/GdiObject.h"
#include "framework/win/ScrollBar.h"
#include "framework/win/TabCtrl.h"
#include "framework/win/Wnd.h"

#include <memory>
#include <vector>

class CDragOutline;
class CImageList;

class TIVANE_MODULE_API COlvoTabCtrl : public CWnd
{
    DECLARE_DYNCREATE(COlvoTabCtrl)
public:
    // The extended-style bit that switches the row area.
    static constexpr DWORD kRowAreaStyle = 0x80000000;
    // Texts left-aligned after the image instead of centred.
    static constexpr DWORD kLeftAlignStyle = 0x2000;
    static constexpr UINT kRowAreaChangedNotify = 0U - 580U;
    static constexpr UINT kScrollBarId = 4096;
    static constexpr UINT kSplitterCursor = 2000;
    static constexpr COLORREF kDefaultColor = static_cast<COLORREF>(-1);

    COlvoTabCtrl();
    ~COlvoTabCtrl() override;

    using CWnd::Create;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                        CCreateContext* pContext = nullptr);
    // Not owned.
    virtual CImageList* SetImageList(CImageList* pImageList);
    virtual CImageList* GetImageList() const { return m_pImageList; }
    virtual void SetBkColor(COLORREF cr);
    virtual void SetMargins(int cx, int cy);
    virtual int GetItemCount() const { return static_cast<int>(m_tabs.size()); }
    virtual int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    virtual int GetVisibleRowCount() const { return m_nVisibleRows; }
    virtual BOOL GetItemRect(int nItem, LPRECT lpRect) const;
    virtual int GetCurSel() const { return m_nCurSel; }
    virtual int SetCurSel(int nItem);
    // -1 for a negative index.
    virtual int InsertItem(int nItem, const TCITEM* pItem);
    virtual BOOL SetItem(int nItem, const TCITEM* pItem);
    // The record as it was inserted.
    virtual BOOL GetItem(int nItem, TCITEM* pItem) const;
    virtual CString GetItemText(int nItem) const;
    virtual BOOL SetItemText(int nItem, LPCSTR lpszText);
    virtual BOOL SetItemImage(int nItem, int nImage);
    // kDefaultColor: the system's face colour. Does not repaint.
    virtual BOOL SetItemColor(int nItem, COLORREF cr);
    virtual COLORREF GetItemColor(int nItem) const;
    virtual LPARAM GetItemData(int nItem) const;
    virtual BOOL DeleteItem(int nItem);
    virtual BOOL DeleteAllItems();
    virtual void ScrollToRow(int nPos);
    virtual void ScrollToTop();
    virtual void ScrollToBottom();
    virtual void SetFont(CFont* pFont);
    // The window's font, else the default GUI font.
    virtual CFont* GetFont() const;

    // The first tab whose rectangle (as GetItemRect gives it) holds the
    // client point, or -1.
    int HitTest(CPoint point) const;
    void Relayout();
    void BringSelectedRowToFront();
    // kRowAreaStyle in either mask switches the row area off or on; the
    // window's extended style takes both masks as they are.
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);

    BOOL IsRowAreaOn() const { return m_bRowArea; }
    int GetRowAreaShare() const { return m_nRowAreaShare; }
    int GetRowHeight() const { return m_nRowHeight; }
    CScrollBar& GetScrollBar() { return m_scrollBar; }
    // The tab's text as painted: shortened with "..." when the tab alone is
    // wider than the window.
    CString GetDisplayText(int nItem) const;

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct TabEntry
    {
        TCITEM item{};
        CString strText;
        CString strDisplay;
        CRect rect;
        COLORREF color = kDefaultColor;
    };
    struct ColorSet
    {
        COLORREF face, light, highlight, shadow, darkShadow, text;
    };

    bool IsValidItem(int nItem) const { return nItem >= 0 && nItem < GetItemCount(); }
    void LoadSysColors();
    int TabImageWidth(const TabEntry& tab) const;
    // Steps 1 and 3 of the layout for the width.
    void LayoutRows(int cx);
    void JustifyRow(std::vector<int>& row, int cx);
    int RowOfItem(int nItem) const;
    ColorSet ColorsOf(const TabEntry& tab) const;
    void PaintTab(CDC& dc, const TabEntry& tab, const CRect& rect) const;
    int PageTop() const { return m_nVisibleRows * m_nRowHeight; }
    bool InSplitterZone(CPoint point) const;
    int ClampSplitterY(int y) const;
    void ShowSplitterLine(int y);
    void Notify(UINT nCode);
    bool IsScrollBarShown() const;
    CRect SelectedTabRect() const;

    BOOL m_bRowArea = FALSE;
    CImageList* m_pImageList = nullptr;
    int m_cxMargin = 3;
    int m_cyMargin = 3;
    std::vector<std::unique_ptr<TabEntry>> m_tabs;
    std::vector<std::vector<int>> m_rows; // row 0 is the front row
    int m_nCurSel = 0;
    int m_nRowHeight = 0;
    COLORREF m_crBackground = 0;
    COLORREF m_crFace = 0;
    COLORREF m_crHighlight = 0;
    COLORREF m_crLight = 0;
    COLORREF m_crShadow = 0;
    COLORREF m_crDarkShadow = 0;
    COLORREF m_crText = 0;
    int m_nRowAreaShare = 25;
    int m_nVisibleRows = 0;
    CScrollBar m_scrollBar;
    BOOL m_bHover = FALSE;
    BOOL m_bDragging = FALSE;
    int m_nDragY = 0;
    std::unique_ptr<CDragOutline> m_pSplitterLine;
};
