// CSplitterWnd: a static splitter, a window divided into rows and columns of
// panes (views made from their run-time classes, or other splitters) with a
// bar between neighbours that the mouse drags. A splitter made as a frame's
// first pane fills the frame's client area as a view would.
//
// Kept from the platform: pane ids run from AFX_IDW_PANE_FIRST (+ 16 per
// row, + 1 per column), so a splitter nested in a pane takes that pane's id;
// rows and columns but the last get their ideal size as far as room allows
// and the last takes the rest; one smaller than its minimum collapses to
// nothing; dragging a bar shows a tracker and sets the sizes when the
// button is let go; the intersection of two bars moves both; the cursor is
// set in OnMouseMove (SetSplitCursor), so a subclass may keep it elsewhere.
// Where this differs: no dynamic splitters (CreateStatic only), no
// splitter boxes or shared scroll bars; the size cursors are Qt's.
#pragma once

#include "framework/win/CommandIds.h"
#include "framework/win/Wnd.h"

#include <vector>

struct CCreateContext;
class QWidget;

class CSplitterWnd : public CWnd
{
    DECLARE_DYNCREATE(CSplitterWnd)
public:
    CSplitterWnd();
    ~CSplitterWnd() override;

    static constexpr int kMaxRowCol = 16;

    // 1 to 16 rows and columns.
    virtual BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                              UINT nID = AFX_IDW_PANE_FIRST);
    // The pane's view, of the class and with the context's document; its
    // size becomes the ideal size of its row and column.
    virtual BOOL CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetColumnCount() const { return static_cast<int>(m_cols.size()); }
    // The size now (after the last layout) and the minimum.
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    void SetColumnInfo(int col, int cxIdeal, int cxMin);

    CWnd* GetPane(int row, int col) const;
    BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const;
    int IdFromRowCol(int row, int col) const;
    // The frame's active view when it is a pane of this splitter.
    virtual CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);

    // Places the panes for the client size and the row and column sizes.
    virtual void RecalcLayout();

    // ---- handlers
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    void OnCancelMode() override;

    // HitTest answers: nothing, the bar below row n (vSplitterBar1 + n), the
    // bar right of column n (hSplitterBar1 + n), or where both cross
    // (splitterIntersection1 + row * 15 + column).
    enum HitTestValue
    {
        noHit = 0,
        vSplitterBar1 = 101,
        hSplitterBar1 = 201,
        splitterIntersection1 = 301,
    };

protected:
    virtual int HitTest(CPoint pt) const;
    virtual void SetSplitCursor(int ht);
    virtual void StartTracking(int ht, CPoint point);
    virtual void StopTracking(BOOL bAccept);

    // The bar between neighbours and the sunken edge around each pane.
    int m_cxSplitter = 3;
    int m_cySplitter = 3;
    int m_cxBorder = 2;
    int m_cyBorder = 2;

private:
    struct CRowColInfo
    {
        int nMinSize = 0;
        int nIdealSize = 0;
        int nCurSize = 0;
    };
    // Lays one dimension: current sizes from ideal ones and the room.
    void LayoutSizes(std::vector<CRowColInfo>& infos, int nRoom, int nBar) const;
    // The cell of a pane, borders included, in client coordinates.
    CRect CellRect(int row, int col) const;
    int CellStart(const std::vector<CRowColInfo>& infos, int index, int nBar) const;
    void ShowTracker(CPoint point);

    std::vector<CRowColInfo> m_rows;
    std::vector<CRowColInfo> m_cols;
    int m_htTrack = noHit;
    bool m_bTracking = false;
    CPoint m_ptTrack{0, 0};
    CPoint m_ptGrab{0, 0}; // from the bar's start to the press
    // The lines shown while a bar is dragged: across the columns' bar, across
    // the rows' bar.
    QWidget* m_pTrackers[2] = {nullptr, nullptr};
};
