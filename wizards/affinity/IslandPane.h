// CIslandPane: the right pane of the affinity page, the "saucer": the
// islands of the current page, one tab each, the selected island's cards
// drawn in a grid over the pane's tinted label.
#pragma once

#include "framework/core/String.h"
#include "framework/win/Wnd.h"

class CAffinityPage;
class CCreate;
class CDC;
class COlvoTabCtrl;

// A label repeated over a pane's background: rows one text height apart,
// each row shifted by two characters' average width more than the last.
void DrawTiledLabel(CDC& dc, const CRect& rc, const CString& strLabel, COLORREF crText);
// A pane's background: the window colour under the label string repeated,
// in the tint the pane gives it over that colour.
void DrawLabelBackground(CDC& dc, const CRect& rc, UINT nLabelString, COLORREF (*pfnTint)(COLORREF crWindow));

class CIslandPane : public CWnd
{
public:
    static constexpr UINT kLabelString = 32966;

    explicit CIslandPane(CCreate* pPage) : m_pPage(pPage) {}
    ~CIslandPane() override;

    using CWnd::Create;
    BOOL Create(const RECT& rect, CWnd* pParent, UINT nID);
    void BindTabControl(COlvoTabCtrl* pTabs) { m_pTabs = pTabs; }

    // One tab per island of the page, the current island selected.
    void ShowIslands(const CAffinityPage& page);
    void UpdateIslandTab(int nIsland);
    void SelectIsland(int nIsland);
    // Cards of the island not seen from the top (the wheel's lines).
    void ScrollLines(int nLines);
    int GetTopRow() const { return m_nTopRow; }

    // The label's tint over a window colour.
    static COLORREF LabelTint(COLORREF crWindow);

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

private:
    CCreate* m_pPage;
    COlvoTabCtrl* m_pTabs = nullptr;
    int m_nTopRow = 0;
};
