/*
 * Lays out a grid of child panes separated by bars and lets the mouse move those bars. Sizes live
 * in one record per row and per column: setters, view creation and finished drags change only the
 * ideal sizes, and RecalcLayout turns these into current sizes, which painting, hit testing and
 * tracking then read. A drag runs from OnLButtonDown through StartTracking and ShowTracker to
 * StopTracking, and a hit code kept for its duration tells which bars move. Only an accepted
 * StopTracking changes ideal sizes, so a cancelled drag leaves the layout as it was.
 */
#include "framework/win/SplitterWnd.h"

#include "framework/gdi/SysColor.h"
#include "framework/win/Cursor.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/PaintDc.h"
#include "framework/win/View.h"
#include "framework/win/WndPrivate.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPalette>
#include <QWidget>

#include <algorithm>

IMPLEMENT_DYNCREATE(CSplitterWnd, CWnd)

namespace
{

// The bar a hit names: the row (or column) it follows, or -1.
int RowBarOf(int ht)
{
    // Row bars have codes from 101 and column bars from 201, each range 16 long, so the ranges
    // can't overlap and the offset is the index itself.
    if (ht >= CSplitterWnd::vSplitterBar1 && ht < CSplitterWnd::vSplitterBar1 + CSplitterWnd::kMaxRowCol)
        return ht - CSplitterWnd::vSplitterBar1;
    // A crossing packs both indexes into one code. 332 is 301 + 2 * 15 + 1, so dividing 31 by 15
    // gives row bar 2 here and the remainder gives column bar 1 in ColBarOf.
    if (ht >= CSplitterWnd::splitterIntersection1 &&
        ht < CSplitterWnd::splitterIntersection1 + 15 * CSplitterWnd::kMaxRowCol)
        return (ht - CSplitterWnd::splitterIntersection1) / 15;
    return -1;
}

// The counterpart of RowBarOf. Both give an index of 0 or more for a crossing, and callers rely on
// this to handle the two axes independently.
int ColBarOf(int ht)
{
    if (ht >= CSplitterWnd::hSplitterBar1 && ht < CSplitterWnd::hSplitterBar1 + CSplitterWnd::kMaxRowCol)
        return ht - CSplitterWnd::hSplitterBar1;
    // The remainder is enough because 16 columns have at most 15 bars between them, numbered 0 to
    // 14. Raising kMaxRowCol would need a larger factor here, in RowBarOf and in HitTest.
    if (ht >= CSplitterWnd::splitterIntersection1 &&
        ht < CSplitterWnd::splitterIntersection1 + 15 * CSplitterWnd::kMaxRowCol)
        return (ht - CSplitterWnd::splitterIntersection1) % 15;
    return -1;
}

} // namespace

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;

// Refuses a second creation on a live window and counts outside 1 to kMaxRowCol. The upper limit
// also keeps the pane ids and the crossing codes unambiguous.
BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    if (pParentWnd == nullptr || m_hWnd != nullptr || nRows < 1 || nCols < 1 || nRows > kMaxRowCol ||
        nCols > kMaxRowCol)
        return FALSE;
    // The counts are set before the window exists, so a handler that runs during creation already
    // finds the right number of rows and columns.
    m_rows.assign(static_cast<size_t>(nRows), CRowColInfo{});
    m_cols.assign(static_cast<size_t>(nCols), CRowColInfo{});
    CRect rect;
    pParentWnd->GetClientRect(&rect);
    if (!CreateEx(0, nullptr, nullptr, (dwStyle | WS_CHILD) & ~WS_BORDER, rect, pParentWnd, nID))
        return FALSE;
    // A frame's first pane is its client area.
    if (nID == AFX_IDW_PANE_FIRST && pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
    {
        // A main window and an MDI child hold their content through different Qt calls, so the
        // type of the parent's widget decides which is used. From then on Qt sizes the splitter
        // along with the frame.
        if (auto* pMain = qobject_cast<QMainWindow*>(pParentWnd->GetWidget()))
            pMain->setCentralWidget(GetWidget());
        else if (auto* pSub = qobject_cast<QMdiSubWindow*>(pParentWnd->GetWidget()))
            pSub->setWidget(GetWidget());
    }
    // The loop takes the pointers by reference because it fills the member array. Qt deletes the
    // trackers with the splitter's widget, which is their parent.
    for (QWidget*& pTracker : m_pTrackers)
    {
        pTracker = new QWidget(GetWidget());
        // The tracker lies under the pointer during a drag, so it must not take the mouse events
        // that drive it.
        pTracker->setAttribute(Qt::WA_TransparentForMouseEvents);
        pTracker->setAutoFillBackground(true);
        QPalette palette = pTracker->palette();
        palette.setColor(QPalette::Window, QColor(0x60, 0x60, 0x60));
        pTracker->setPalette(palette);
        pTracker->hide();
    }
    return TRUE;
}

// Makes one pane, which must still be empty. The size given applies to the whole row and column,
// so where several panes share a row, the last one created sets its ideal height.
BOOL CSplitterWnd::CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit,
                              CCreateContext* pContext)
{
    if (m_hWnd == nullptr || pViewClass == nullptr || row < 0 || row >= GetRowCount() || col < 0 ||
        col >= GetColumnCount() || GetPane(row, col) != nullptr)
        return FALSE;
    m_rows[static_cast<size_t>(row)].nIdealSize = std::max<int>(0, sizeInit.cy);
    m_cols[static_cast<size_t>(col)].nIdealSize = std::max<int>(0, sizeInit.cx);
    // Works on a copy, so setting the view class doesn't alter the caller's context.
    CCreateContext context;
    if (pContext != nullptr)
        context = *pContext;
    context.m_pNewViewClass = pViewClass;
    CObject* pObject = pViewClass->CreateObject();
    // The class comes from run-time information, so the cast below is valid only once the object
    // is known to be a CWnd.
    if (pObject == nullptr || !pObject->IsKindOf(RUNTIME_CLASS(CWnd)))
    {
        delete pObject;
        return FALSE;
    }
    auto* pWnd = static_cast<CWnd*>(pObject);
    // A view that fails to be made deletes itself (PostNcDestroy).
    if (!pWnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
                      static_cast<UINT>(IdFromRowCol(row, col)), &context))
        return FALSE;
    // The view was created with an empty rectangle, and this call gives it its real place and
    // size.
    RecalcLayout();
    return TRUE;
}

// For a row out of range both outputs stay untouched, so callers should initialise them. Until the
// first layout the current size is 0.
void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    if (row < 0 || row >= GetRowCount())
        return;
    cyCur = m_rows[static_cast<size_t>(row)].nCurSize;
    cyMin = m_rows[static_cast<size_t>(row)].nMinSize;
}

// Stores the sizes without moving anything. They take effect at the next RecalcLayout, which the
// caller must request unless a resize follows. Negative values become 0.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    if (row < 0 || row >= GetRowCount())
        return;
    m_rows[static_cast<size_t>(row)].nIdealSize = std::max(0, cyIdeal);
    m_rows[static_cast<size_t>(row)].nMinSize = std::max(0, cyMin);
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    if (col < 0 || col >= GetColumnCount())
        return;
    cxCur = m_cols[static_cast<size_t>(col)].nCurSize;
    cxMin = m_cols[static_cast<size_t>(col)].nMinSize;
}

// Like SetRowInfo, this needs a later RecalcLayout to show. For the last column the layout uses
// neither value, since that column takes whatever room is left.
void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    if (col < 0 || col >= GetColumnCount())
        return;
    m_cols[static_cast<size_t>(col)].nIdealSize = std::max(0, cxIdeal);
    m_cols[static_cast<size_t>(col)].nMinSize = std::max(0, cxMin);
}

int CSplitterWnd::IdFromRowCol(int row, int col) const
{
    // Row 1, column 2 gets the first pane id plus 18. With at most 16 columns, no two cells share
    // an id.
    return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + col;
}

// Panes aren't stored in the splitter but looked up by child id, so a cell with no such child
// yields null, which CreateView takes as free.
CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (row < 0 || row >= GetRowCount() || col < 0 || col >= GetColumnCount())
        return nullptr;
    return GetDlgItem(IdFromRowCol(row, col));
}

// Searches cell by cell and compares pointers. When nothing matches, including for a null window,
// the row and column outputs are left unchanged.
BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const
{
    for (int row = 0; row < GetRowCount(); ++row)
    {
        for (int col = 0; col < GetColumnCount(); ++col)
        {
            if (pWnd != nullptr && GetPane(row, col) == pWnd)
            {
                if (pRow != nullptr)
                    *pRow = row;
                if (pCol != nullptr)
                    *pCol = col;
                return TRUE;
            }
        }
    }
    return FALSE;
}

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol)
{
    CFrameWnd* pFrame = GetParentFrame();
    CWnd* pView = pFrame != nullptr ? pFrame->GetActiveView() : nullptr;
    return IsChildPane(pView, pRow, pCol) ? pView : nullptr;
}

// ---------------------------------------------------------------------------
// layout

void CSplitterWnd::LayoutSizes(std::vector<CRowColInfo>& infos, int nRoom, int nBar) const
{
    // With room 300, bars of 3 and ideal sizes 100, 100 and anything, the first two cells get 100
    // each and the last gets 300 - 103 - 103 = 94.
    int remaining = nRoom;
    for (size_t i = 0; i < infos.size(); ++i)
    {
        CRowColInfo& info = infos[i];
        if (i + 1 == infos.size())
            info.nCurSize = std::max(0, remaining);
        else
        {
            // The room left can fall below a bar's width or even below zero. The inner maximum
            // keeps the upper bound at 0 or more, as std::clamp requires.
            info.nCurSize = std::clamp(info.nIdealSize, 0, std::max(0, remaining - nBar));
            // Only the current size collapses. The ideal size is kept, so the cell comes back once
            // there is room for its minimum again. Its bar still takes up space.
            if (info.nCurSize < info.nMinSize)
                info.nCurSize = 0;
        }
        remaining -= info.nCurSize + nBar;
    }
}

// Adds up the cells before the index and the bar after each. With sizes 100, 100, 94 and bars of
// 3, cell 2 starts at 206.
int CSplitterWnd::CellStart(const std::vector<CRowColInfo>& infos, int index, int nBar) const
{
    int at = 0;
    for (int i = 0; i < index; ++i)
        at += infos[static_cast<size_t>(i)].nCurSize + nBar;
    return at;
}

CRect CSplitterWnd::CellRect(int row, int col) const
{
    const int x = CellStart(m_cols, col, m_cxSplitter);
    const int y = CellStart(m_rows, row, m_cySplitter);
    return CRect(x, y, x + m_cols[static_cast<size_t>(col)].nCurSize, y + m_rows[static_cast<size_t>(row)].nCurSize);
}

void CSplitterWnd::RecalcLayout()
{
    if (m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    // Both dimensions must be settled before the loop, since CellRect reads the current sizes of
    // all preceding rows and columns.
    LayoutSizes(m_cols, client.Width(), m_cxSplitter);
    LayoutSizes(m_rows, client.Height(), m_cySplitter);
    for (int row = 0; row < GetRowCount(); ++row)
    {
        for (int col = 0; col < GetColumnCount(); ++col)
        {
            CWnd* pPane = GetPane(row, col);
            if (pPane == nullptr)
                continue;
            CRect cell = CellRect(row, col);
            cell.DeflateRect(m_cxBorder, m_cyBorder);
            // With borders of 2, a cell 4 pixels wide or high has nothing left inside, so its pane
            // is hidden rather than given an empty rectangle.
            if (cell.Width() <= 0 || cell.Height() <= 0)
            {
                pPane->ShowWindow(SW_HIDE);
                continue;
            }
            pPane->MoveWindow(&cell, TRUE);
            // Brings back a pane hidden by an earlier, tighter layout, without activating it. A
            // pane hidden for another reason is shown again too.
            if (!pPane->IsWindowVisible())
                pPane->ShowWindow(SW_SHOWNA);
        }
    }
    // The bars and sunken edges are drawn by the splitter itself and have moved with the cells.
    Invalidate(TRUE);
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The bars have no drawing of their own: they are the parts of this fill that the cells leave
    // uncovered.
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    for (int row = 0; row < GetRowCount(); ++row)
    {
        for (int col = 0; col < GetColumnCount(); ++col)
        {
            CRect cell = CellRect(row, col);
            // The same limit at which RecalcLayout hides the pane, so a collapsed cell gets no
            // edge.
            if (cell.Width() <= 2 * m_cxBorder || cell.Height() <= 2 * m_cyBorder)
                continue;
            dc.Draw3dRect(&cell, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
            // Two nested one-pixel frames make the sunken edge, filling the default border of 2
            // around the pane.
            cell.DeflateRect(1, 1);
            dc.Draw3dRect(&cell, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
        }
    }
}

// ---------------------------------------------------------------------------
// the mouse

int CSplitterWnd::HitTest(CPoint pt) const
{
    int colBar = -1;
    int rowBar = -1;
    // The last column has no bar after it. With a first column of 100 and a bar of 3, x from 100
    // to 102 hits bar 0, and 103 belongs to the next cell.
    for (int col = 0; col + 1 < GetColumnCount(); ++col)
    {
        const int x = CellStart(m_cols, col, m_cxSplitter) + m_cols[static_cast<size_t>(col)].nCurSize;
        if (pt.x >= x && pt.x < x + m_cxSplitter)
            colBar = col;
    }
    for (int row = 0; row + 1 < GetRowCount(); ++row)
    {
        const int y = CellStart(m_rows, row, m_cySplitter) + m_rows[static_cast<size_t>(row)].nCurSize;
        if (pt.y >= y && pt.y < y + m_cySplitter)
            rowBar = row;
    }
    // The crossing must be tested first, since either of the single-bar tests below would also
    // match there.
    if (colBar >= 0 && rowBar >= 0)
        return splitterIntersection1 + rowBar * 15 + colBar;
    if (colBar >= 0)
        return hSplitterBar1 + colBar;
    if (rowBar >= 0)
        return vSplitterBar1 + rowBar;
    return noHit;
}

void CSplitterWnd::SetSplitCursor(int ht)
{
    LPCSTR name = IDC_ARROW;
    const bool bRow = RowBarOf(ht) >= 0;
    const bool bCol = ColBarOf(ht) >= 0;
    if (bRow && bCol)
        name = IDC_SIZEALL;
    else if (bRow)
        name = IDC_SIZENS;
    else if (bCol)
        name = IDC_SIZEWE;
    ::SetCursor(LoadCursor(nullptr, name));
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Over the bars the cursor comes from OnMouseMove.
    if (pWnd == this && nHitTest == HTCLIENT)
        return TRUE;
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CSplitterWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    // During a drag the pointer may leave the bar, so no hit test is made and the cursor from
    // StartTracking stays.
    if (m_bTracking)
    {
        ShowTracker(point);
        return;
    }
    SetSplitCursor(HitTest(point));
    CWnd::OnMouseMove(nFlags, point);
}

void CSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A further press during a drag counts as no hit, so it can't restart tracking with another
    // bar.
    const int ht = m_bTracking ? noHit : HitTest(point);
    if (ht == noHit)
    {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    StartTracking(ht, point);
}

void CSplitterWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bTracking)
    {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    // The release may be at a point that no move reported. This updates m_ptTrack, from which
    // StopTracking takes the new sizes.
    ShowTracker(point);
    StopTracking(TRUE);
}

void CSplitterWnd::OnCaptureChanged(CWnd* pWnd)
{
    // Losing the mouse to another window cancels the drag. The comparison lets the splitter's own
    // SetCapture pass.
    if (m_bTracking && pWnd != this)
        StopTracking(FALSE);
    CWnd::OnCaptureChanged(pWnd);
}

void CSplitterWnd::OnCancelMode()
{
    if (m_bTracking)
        StopTracking(FALSE);
    CWnd::OnCancelMode();
}

void CSplitterWnd::StartTracking(int ht, CPoint point)
{
    m_htTrack = ht;
    const int row = RowBarOf(ht);
    const int col = ColBarOf(ht);
    // Keeps the bar from jumping under the pointer. A press at 101 on a bar starting at 100 stores
    // 1, so moving to 131 puts the bar at 130.
    m_ptGrab = CPoint(0, 0);
    if (col >= 0)
        m_ptGrab.x = point.x - (CellStart(m_cols, col, m_cxSplitter) + m_cols[static_cast<size_t>(col)].nCurSize);
    if (row >= 0)
        m_ptGrab.y = point.y - (CellStart(m_rows, row, m_cySplitter) + m_rows[static_cast<size_t>(row)].nCurSize);
    m_bTracking = true;
    SetCapture();
    SetSplitCursor(ht);
    ShowTracker(point);
}

void CSplitterWnd::ShowTracker(CPoint point)
{
    CRect client;
    GetClientRect(&client);
    const int row = RowBarOf(m_htTrack);
    const int col = ColBarOf(m_htTrack);
    // A bar moves between the start of the cell before it and the end of
    // the cell after it.
    if (col >= 0)
    {
        const int lo = CellStart(m_cols, col, m_cxSplitter);
        const int hi = CellStart(m_cols, col + 1, m_cxSplitter) + m_cols[static_cast<size_t>(col) + 1].nCurSize;
        m_ptTrack.x = std::clamp(static_cast<int>(point.x - m_ptGrab.x), lo, std::max(lo, hi));
        // The bar's limited position is recorded even without a tracker widget, because
        // StopTracking depends on it.
        if (m_pTrackers[0] != nullptr)
        {
            m_pTrackers[0]->setGeometry(m_ptTrack.x, 0, m_cxSplitter, client.Height());
            m_pTrackers[0]->show();
            m_pTrackers[0]->raise();
        }
    }
    if (row >= 0)
    {
        const int lo = CellStart(m_rows, row, m_cySplitter);
        const int hi = CellStart(m_rows, row + 1, m_cySplitter) + m_rows[static_cast<size_t>(row) + 1].nCurSize;
        m_ptTrack.y = std::clamp(static_cast<int>(point.y - m_ptGrab.y), lo, std::max(lo, hi));
        if (m_pTrackers[1] != nullptr)
        {
            m_pTrackers[1]->setGeometry(0, m_ptTrack.y, client.Width(), m_cySplitter);
            m_pTrackers[1]->show();
            m_pTrackers[1]->raise();
        }
    }
}

void CSplitterWnd::StopTracking(BOOL bAccept)
{
    if (!m_bTracking)
        return;
    // Cleared before the capture is released, so that an OnCaptureChanged set off by the release
    // doesn't take it for a cancel.
    m_bTracking = false;
    for (QWidget* pTracker : m_pTrackers)
    {
        if (pTracker != nullptr)
            pTracker->hide();
    }
    if (::GetCapture() == this)
        ::ReleaseCapture();
    if (!bAccept)
        return;
    // The cell before the bar takes its new size; a middle cell after it
    // gives up as much, so that the cells beyond stay where they are.
    const auto apply = [](std::vector<CRowColInfo>& infos, int index, int nNewSize) {
        CRowColInfo& before = infos[static_cast<size_t>(index)];
        const int delta = nNewSize - before.nCurSize;
        before.nIdealSize = nNewSize;
        // With cells 100, 100, 94, dropping the first bar at 130 gives ideal sizes 130 and 70, and
        // the third cell still starts at 206. If the cell after the bar is the last one, nothing
        // is stored, as the layout gives it the rest.
        if (static_cast<size_t>(index) + 2 < infos.size())
        {
            CRowColInfo& after = infos[static_cast<size_t>(index) + 1];
            after.nIdealSize = std::max(0, after.nCurSize - delta);
        }
    };
    const int row = RowBarOf(m_htTrack);
    const int col = ColBarOf(m_htTrack);
    // At a crossing both branches run. They read only current starts, which apply doesn't change,
    // so the order of the two doesn't matter and one layout afterwards serves both.
    if (col >= 0)
        apply(m_cols, col, m_ptTrack.x - CellStart(m_cols, col, m_cxSplitter));
    if (row >= 0)
        apply(m_rows, row, m_ptTrack.y - CellStart(m_rows, row, m_cySplitter));
    m_htTrack = noHit;
    RecalcLayout();
}
