// CDockBar: the bar along one edge of a frame (or inside a floating frame)
// that holds docked control bars in rows. m_arrBars lists the bars row by
// row, each row ended by a null entry (the list also starts with one). A
// row is as thick as its thickest bar; neighbouring bars and rows overlap by
// their 2-pixel borders, as on the platform. Bars keep the place they were
// dropped at along their row unless they would leave the frame, and a bar
// pushed past the far end starts a new row.
#pragma once

#include "framework/core/Array.h"
#include "framework/win/ControlBar.h"

class CDockBar : public CControlBar
{
    DECLARE_DYNAMIC(CDockBar)
public:
    explicit CDockBar(BOOL bFloating = FALSE);
    ~CDockBar() override;

    // dwStyle holds the window style and the bar style (CBRS_TOP, ...).
    using CWnd::Create;
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);

    BOOL IsDockBar() const override { return TRUE; }
    int GetDockedCount() const;
    int GetDockedVisibleCount() const;
    // The bar at a place of m_arrBars (null for a row end).
    CControlBar* GetDockedControlBar(int nPos) const;
    int FindBar(CControlBar* pBar, int nPosExclude = -1) const;

    // Docks a bar here: at a screen rectangle (its row chosen by the
    // rectangle's middle), or without one on a row of its own at the end.
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    // Takes a bar out (not the one at nPosExclude); an emptied row goes.
    BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude = -1, int nAddPlaceHolder = 0);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam) override;
    void DoPaint(CDC* pDC) override;

    BOOL m_bFloating;
    CPtrArray m_arrBars;

protected:
    int Insert(CControlBar* pBar, CRect rect, CPoint ptMid);

    BOOL m_bLayoutQuery = FALSE;
    CRect m_rectLayout;
};
