// CPageTabControl: the bar at the bottom of a diagram or document view that
// shows the document's pages as tabs: the tab strip on the left, a bar of
// four scroll buttons on the right (when a button bar resource is given)
// and, in the bottom-right corner of a frame that is not maximised, a size
// grip that sizes that frame.
//
// The parent hears WM_NOTIFY with an NMPAGETAB whose header names the
// control; the codes are the PTN_ values below. What the parent answers to
// PTN_MOVE and PTN_COPY goes back to the strip and is not used.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Static.h"
#include "framework/win/Wnd.h"
#include "ui/pages/PageTabStrip.h"

#include <memory>

class CPageTabButton;

// A tab was selected by a click: tab.
constexpr UINT PTN_CLICK = static_cast<UINT>(-98);
// A tab was dragged to an insertion place (copied with Ctrl): tab, place.
constexpr UINT PTN_MOVE = static_cast<UINT>(-97);
constexpr UINT PTN_COPY = static_cast<UINT>(-96);
// Double click, right button down, up and double click: tab or -1 and the
// screen point (the button bar's right button: -1).
constexpr UINT PTN_DBLCLK = static_cast<UINT>(-93);
constexpr UINT PTN_RDOWN = static_cast<UINT>(-92);
constexpr UINT PTN_RUP = static_cast<UINT>(-91);
constexpr UINT PTN_RDBLCLK = static_cast<UINT>(-90);
// Scrolled to the first tab, one tab left, one tab right, to the end: -1.
constexpr UINT PTN_SCROLLFIRST = static_cast<UINT>(-87);
constexpr UINT PTN_SCROLLLEFT = static_cast<UINT>(-88);
constexpr UINT PTN_SCROLLRIGHT = static_cast<UINT>(-89);
constexpr UINT PTN_SCROLLEND = static_cast<UINT>(-86);

struct NMPAGETAB
{
    NMHDR hdr;
    LONG nTab;
    LONG x;
    LONG y;
    LONG nPlace;
};

class CPageTabControl : public CWnd
{
    DECLARE_DYNAMIC(CPageTabControl)
public:
    // The holder of the button bar's frame, and the bar's own id.
    static constexpr UINT kStaticID = 4369;
    static constexpr UINT kButtonBarID = 0xE800;

    CPageTabControl();
    ~CPageTabControl() override;

    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nIDButtons, UINT nID);

    CString GetTabText(int nTab) const { return m_strip.GetTabText(nTab); }
    int AddTab(LPCSTR lpszText);
    void InsertTab(int nTab, LPCSTR lpszText);
    void SetTabText(int nTab, LPCSTR lpszText) { m_strip.SetTabText(nTab, lpszText); }
    void SetTabData(int nTab, void* pData) { m_strip.SetTabData(nTab, pData); }
    void* GetTabData(int nTab) const { return m_strip.GetTabData(nTab); }
    void DeleteTab(int nTab) { m_strip.DeleteTab(nTab); }
    void DeleteAllTabs() { m_strip.DeleteAllTabs(); }
    void SwapTabs(int nTab1, int nTab2) { m_strip.SwapTabs(nTab1, nTab2); }
    int GetTabCount() const { return m_strip.GetTabCount(); }
    int GetCurSel() const { return m_strip.GetCurSel(); }
    CRect GetTabRect(int nTab) { return m_strip.GetTabRect(nTab); }
    CString MakeUniqueTabText(LPCSTR lpszText) const { return m_strip.MakeUniqueTabText(lpszText); }
    void EnableTabDrag(BOOL bEnable) { m_strip.EnableDrag(bEnable); }
    void SetCurSel(int nTab, BOOL bRedraw);
    void SetSelectedTabColor(COLORREF colour);
    // A point in the control's client coordinates.
    int HitTest(CPoint point);
    CSize CalcBarSize();

    CPageTabStrip& GetStrip() { return m_strip; }
    CPageTabButton* GetButtonBar() const { return m_pButtons.get(); }
    // Whether the grip shows: the control ends in the bottom-right corner
    // of a frame that is not maximised.
    BOOL IsGripShown() const;
    // The buttons' enabled states as the strip's scrolling allows.
    void UpdateButtons();

    // Sends the notification to the parent and returns its answer.
    LRESULT Notify(UINT nCode, int nTab, int x, int y, int nPlace);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    LRESULT OnNcHitTest(CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

private:
    void Layout(int cx, int cy);

    CPageTabStrip m_strip;
    BOOL m_bBorder = FALSE;
    CStatic m_static;
    std::unique_ptr<CWnd> m_pFrame;
    std::unique_ptr<CPageTabButton> m_pButtons;
    int m_nGripWidth;
    // The tooltip's font once restyled.
    std::unique_ptr<CFont> m_pTipFont;
};
