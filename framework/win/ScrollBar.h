// CScrollBar: the scroll bar control over a QScrollBar. It tells its parent
// of every action with WM_HSCROLL or WM_VSCROLL (lParam: the control) and,
// as on the platform, moves its box only when told to (SetScrollPos).
#pragma once

#include "framework/win/Wnd.h"

constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD SBS_VERT = 0x0001;

class CScrollBar : public CWnd
{
    DECLARE_DYNAMIC(CScrollBar)
public:
    CScrollBar();
    ~CScrollBar() override;

    // The window's own Create stays callable beside this one.
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetScrollPos() const;
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const;
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL) const;
    void ShowScrollBar(BOOL bShow = TRUE);

    // Keeps SBS_VERT of a template's scroll bar.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;

private:
    std::unique_ptr<struct CWndScrollBar> m_state;
    bool m_bVert = false;
};
