// CThumbnailStrip: pages as small pictures with their names in a scrolling
// grid. In presentation mode (rows given) the slide show lays it over its
// page: the pointer hovers over a page and a release jumps to it. In list
// mode (columns given) a click selects a page, a double click opens it and
// a drag reorders the pages.
//
// The parent hears WM_COMMAND code 1 (list mode: the selection changed) and
// 2 (a page was double-clicked), and WM_NOTIFY with the strip's id whose
// code is the chosen item (presentation mode) or 0 (list mode: a drag
// ended; GetDropPosition tells where).
#pragma once

#include "framework/win/ScrollBar.h"
#include "framework/win/Wnd.h"

#include <memory>
#include <vector>

class CBitmap;
class COlvoDoc;

class CThumbnailStrip : public CWnd
{
public:
    static constexpr int kSpacing = 8;
    // Timers: scrolling down and up while a drag waits at an edge, and the
    // cursor set once after the strip shows.
    static constexpr UINT_PTR kTimerScrollDown = 0;
    static constexpr UINT_PTR kTimerScrollUp = 1;
    static constexpr UINT_PTR kTimerCursor = 2;
    static constexpr UINT kEdgeDelay = 500;
    static constexpr UINT kCursorDelay = 100;

    // The milliseconds the list-mode scrolling is paced by; tests put a
    // clock of their own in place.
    using Clock = DWORD (*)();
    static Clock SetClock(Clock pfnClock);

    CThumbnailStrip(COlvoDoc* pDoc, int nColumns, int nRows, bool bPresentation);
    ~CThumbnailStrip() override;

    using CWnd::Create;
    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);

    void ScrollToPage(int nItem);
    int GetCurSel() const { return m_nHighlight; }
    void SetCurSel(int nItem);
    int GetDropPosition() const { return m_nDrop; }
    // A thumbnail at the item (made from the page when pBitmap is null; the
    // strip takes it).
    void InsertPage(int nItem, CBitmap* pBitmap);
    // The item's thumbnail, now the caller's; null for no such item.
    CBitmap* RemovePage(int nItem);
    int GetCount() const { return m_nCount; }

    // The page's picture at the thumbnail size; blank when its paper has no
    // size.
    CBitmap* MakeThumbnail(int nPage) const;

    // What the layout found, for the dialog and the slide show.
    int GetFirstPage() const { return m_nFirst; }
    int GetCurrentItem() const { return m_nCurrent; }
    int GetColumns() const { return m_nColumns; }
    int GetVisibleRows() const { return m_nRows; }
    int GetTopRow() const { return m_nTopRow; }
    CSize GetThumbnailSize() const { return CSize(m_cxThumb, m_cyThumb); }
    int GetLabelHeight() const { return m_nLabel; }
    bool IsScrollBarShown() const;
    bool IsDragging() const { return m_bDragging; }
    HCURSOR GetCursorInUse() const { return m_hCursor; }
    // The thumbnail's rectangle of an item, as drawn now (it may lie
    // outside the window).
    CRect GetThumbnailRect(int nItem) const;
    // Where the insertion mark stands for a drop position.
    CRect GetMarkRect(int nPosition) const;
    CWnd* GetMarkWindow() { return m_pMark.get(); }

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnCaptureChanged(CWnd* pWnd) override;

private:
    void BuildThumbnails();
    void Layout();
    int RowHeight() const { return m_cyThumb + m_nLabel + kSpacing; }
    int NeededRows() const;
    int MaxTopRow() const;
    CRect LabelRect(int nItem) const;
    // The item whose thumbnail or label is under the point, or -1.
    int ItemAt(CPoint point) const;
    // The drop position for a point (cells with half a spacing around
    // them; right of an item's centre is after it), or -1.
    int DropPositionAt(CPoint point, int* pItem) const;
    void DrawItem(CDC* pDC, int nItem);
    void DrawLabel(CDC* pDC, int nItem, const CRect& rc, COLORREF crText);
    void DrawItemHighlight(CDC* pDC, int nItem, bool bOn);
    void MoveHighlight(int nItem);
    void ScrollTo(int nTopRow);
    void SetTopRow(int nTopRow);
    void ShowMark(int nPosition);
    void HideMark();
    void SetStripCursor(HCURSOR hCursor);
    void EndDrag(bool bNotify);
    void NotifyCommand(WORD nCode);
    void NotifyCode(UINT nCode);

    COlvoDoc* m_pDoc;
    bool m_bPresentation;
    int m_nAskColumns;
    int m_nAskRows;
    int m_nFirst = 0;
    int m_nCount = 0;
    std::vector<std::unique_ptr<CBitmap>> m_thumbs;

    int m_cxThumb = 1;
    int m_cyThumb = 1;
    int m_nColumns = 1;
    int m_nRows = 1;
    int m_nLabel = 12;
    int m_nTopRow = 0;
    int m_nOffset = 0; // pixels the picture has moved up during a scroll

    int m_nCurrent = -1;
    int m_nHighlight = -1;
    int m_nDrop = -1;
    CPoint m_ptDown;
    CPoint m_ptLast;
    bool m_bPressed = false;
    bool m_bDragging = false;

    CScrollBar m_scroll;
    std::unique_ptr<CWnd> m_pMark;
    HCURSOR m_hArrow = nullptr;
    HCURSOR m_hPage = nullptr;
    HCURSOR m_hDrag = nullptr;
    HCURSOR m_hNo = nullptr;
    HCURSOR m_hCursor = nullptr;
    int m_nPixelStep = 1;
};
