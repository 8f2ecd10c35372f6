// CPageTabStrip: the row of trapezoid page tabs inside the page tab control,
// hanging from a line at the top, the selected one on top in its own colour
// with bold text. A click selects a tab; with dragging enabled a drag moves
// a tab to an insertion place, or copies it with Ctrl held. Every user
// action reaches the page tab control's parent as its notification.
//
// No operation repaints by itself: a change only marks the tabs changed,
// and the next paint brings the current tab into view.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/win/Wnd.h"

#include <memory>
#include <vector>

class CPageTabStrip : public CWnd
{
public:
    // A page name holds at most this many bytes.
    static constexpr int kMaxTabText = 255;

    CPageTabStrip();
    ~CPageTabStrip() override;

    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
    CString GetTabText(int nTab) const;
    int AddTab(LPCSTR lpszText);
    int AddTabColored(LPCSTR lpszText, COLORREF colour);
    void InsertTab(int nTab, LPCSTR lpszText);
    void InsertTabColored(int nTab, LPCSTR lpszText, COLORREF colour);
    void SetTabText(int nTab, LPCSTR lpszText);
    void SetTabColor(int nTab, COLORREF colour);
    COLORREF GetTabColor(int nTab) const;
    void SetTabData(int nTab, void* pData);
    void* GetTabData(int nTab) const;
    void DeleteTab(int nTab);
    void DeleteAllTabs();
    void SwapTabs(int nTab1, int nTab2);
    // nPlace is an insertion place, 0 to the tab count.
    void MoveTab(int nFrom, int nPlace);
    void CopyTab(int nFrom, int nTo);
    // The text with "(n)" for the first n that no tab has, cut at a whole
    // character where that would pass a page name's length.
    CString MakeUniqueTabText(LPCSTR lpszText) const;

    void SetCurSel(int nTab);
    int GetCurSel() const { return m_nCurrent; }
    int GetFirstVisible() const { return m_nFirst; }
    // The smallest first-visible index at which the remaining tabs fit; -1
    // when every tab fits.
    int GetLastFirst() const { return m_nLastFirst; }
    CRect GetTabRect(int nTab);
    int HitTest(CPoint point);
    void EnableDrag(BOOL bEnable) { m_bDragEnabled = bEnable; }
    void SetSelectedColor(COLORREF colour) { m_selectedColor = colour; }

    void ScrollToFirst();
    void ScrollLeft();
    void ScrollRight();
    void ScrollToEnd();

    // The drag under way, for tests and the control: the drop index (-1 for
    // none) and whether a drag has begun.
    static bool IsDragging();
    static int GetDropIndex();
    // The drop mark's window while it shows, else null.
    CWnd* GetDropMark() const;

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonDblClk(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    void OnDestroy() override;

private:
    struct Tab
    {
        CString text;
        COLORREF colour;
        CRect rect;
        void* pData = nullptr;
    };

    void Changed() { m_bChanged = m_bStale = TRUE; }
    void RecalcTabRects();
    int CalcLastFirst(int nWidth);
    // The scroll buttons follow what the strip allows.
    void UpdateControlButtons();
    void DrawTab(CDC* pDC, int nTab, bool bSelected);
    LRESULT Notify(UINT nCode, int nTab, int x, int y, int nPlace);
    void NotifyPoint(UINT nCode, CPoint point);
    CRect DropMarkRect(int nDrop);
    void ShowDropMark(int nDrop);
    void EndDrag();

    std::vector<Tab> m_tabs;
    int m_nCurrent = 0;
    int m_nFirst = 0;
    int m_nLastShown = 0;
    int m_nLastFirst = 0;
    BYTE m_bChanged = 0;
    BYTE m_bStale = 1;
    COLORREF m_selectedColor = static_cast<COLORREF>(-1);
    BOOL m_bDragEnabled = FALSE;
    HCURSOR m_hMove = nullptr;
    HCURSOR m_hCopy = nullptr;
    HCURSOR m_hNoDrop = nullptr;
    std::unique_ptr<CWnd> m_pMark;
};
