// The borders between a table's cells: finding a cell, sizing the grid to a
// column and row count, the border under the pointer and dragging it, and
// the boundary drags of interactive resizing that start from saved shares.
#include "framework/core/MulDiv.h"
#include "model/table/TableGrid.h"

#include <algorithm>
#include <utility>

using namespace TableGrid;

namespace
{

constexpr int BorderShareWhole = COlvoObject::ShareWhole;
// Every column or row keeps this many units when a boundary is dragged.
constexpr int MinBoundaryGap = 8;
// A border is hit this close to it, and no share falls below the minimum.
constexpr int BorderReach = 2;
constexpr int MinShare = 10;

// The shares of the table being resized, shared by all tables: only one
// boundary is dragged at a time.
std::vector<std::pair<LONG, LONG>>& SavedSizes()
{
    static std::vector<std::pair<LONG, LONG>> sizes;
    return sizes;
}

bool Shown(const COlvoObject& t, const Axis& a, int nSlot)
{
    return !a.IsWidth() || t.IsOrdinaryColumn(nSlot);
}

// Drags the boundary before slot nSlot to p units from the inner edge, for
// every line alike (merged blocks spread meanwhile).
void MoveBoundary(COlvoObject& t, bool bWidth, int nIndex, int nPos)
{
    if (!HasGrid(t) || nIndex < 0 || nIndex >= Cols(t) * Rows(t))
        return;
    const int nSlot = bWidth ? nIndex % Cols(t) : nIndex / Cols(t);
    const int nSlots = bWidth ? Cols(t) : Rows(t);
    if (nSlot == 0)
        return;
    const CRect rcInner = t.GetInnerRect();
    const int L = bWidth ? rcInner.left : rcInner.top;
    const int R = bWidth ? rcInner.right : rcInner.bottom;
    const int W = R - L;
    if (W <= 0)
        return;
    // The position and its bounds in the table's own frame, inset included.
    nPos = std::max(L + MinBoundaryGap * nSlot, std::min(R - MinBoundaryGap * (nSlots - nSlot), nPos));
    const int p = nPos - L;

    const std::vector<int> spans = bWidth ? t.SpreadMergedWidths() : t.SpreadMergedHeights();
    const Axis a(t, bWidth);
    // A Gantt chart's linked columns keep their widths.
    auto fixed = [&](int s) { return bWidth && !t.IsOrdinaryColumn(s); };
    int S = 0;
    for (int s = 0; s < nSlot; ++s)
        if (!fixed(s))
            S += a.Get(0, s);
    int nLast = nSlots - 1;
    while (nLast > nSlot && fixed(nLast))
        --nLast;
    if (S > 0 && S < BorderShareWhole)
    {
        for (int l = 0; l < a.Lines(); ++l)
        {
            int nRest = BorderShareWhole;
            for (int s = 0; s < nSlots; ++s)
            {
                if (s == nLast)
                    continue;
                int v = a.Get(l, s);
                if (!fixed(s))
                {
                    v = s < nSlot ? MulDiv(MulDiv(v, p, S), BorderShareWhole, W)
                                  : MulDiv(MulDiv(v, W - p, BorderShareWhole - S), BorderShareWhole, W);
                    a.Set(l, s, v);
                }
                nRest -= v;
            }
            a.Set(l, nLast, nRest);
        }
    }
    if (bWidth)
        t.JoinMergedWidths(spans);
    else
        t.JoinMergedHeights(spans);
    Refresh(t);
}

// The shares of line nLine before slot nSlot and from it to the end, of the
// shown slots only.
void SumShares(const COlvoObject& t, const Axis& a, int nLine, int nSlot, int& nBefore, int& nAfter)
{
    nBefore = nAfter = 0;
    for (int s = 0; s < a.Slots(); ++s)
        if (Shown(t, a, s))
            (s < nSlot ? nBefore : nAfter) += a.Get(nLine, s);
}

// The nearest shown slot with a share before nSlot (bBefore) or from nSlot
// on; -1 when none.
int NearestWithShare(const COlvoObject& t, const Axis& a, int nLine, int nSlot, bool bBefore)
{
    if (bBefore)
    {
        for (int s = nSlot - 1; s >= 0; --s)
            if (Shown(t, a, s) && a.Get(nLine, s) != 0)
                return s;
    }
    else
    {
        for (int s = nSlot; s < a.Slots(); ++s)
            if (Shown(t, a, s) && a.Get(nLine, s) != 0)
                return s;
    }
    return -1;
}

CRect CellRect(const COlvoObject& t, const Axis& a, int nLine, int nSlot)
{
    const COlvoObject* p = t.GetCellAt(a.Index(nLine, nSlot));
    return p ? CRect(p->m_ObjectData.Rect) : CRect();
}

} // namespace

void COlvoObject::SaveCellSizes()
{
    auto& sizes = SavedSizes();
    sizes.clear();
    const TableCellEntry* p = GetTableEntries();
    for (int i = 0, n = GetTableEntryCount(); i < n; ++i)
        sizes.emplace_back(p[i].WidthShare, p[i].HeightShare);
}

void COlvoObject::RestoreCellSizes()
{
    const auto& sizes = SavedSizes();
    if (static_cast<int>(sizes.size()) != GetTableEntryCount())
        return;
    TableCellEntry* p = GetTableEntries();
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        p[i].WidthShare = sizes[i].first;
        p[i].HeightShare = sizes[i].second;
    }
    Refresh(*this);
}

void COlvoObject::MoveColumnBoundary(int nIndex, int x)
{
    MoveBoundary(*this, true, nIndex, x);
}

void COlvoObject::MoveRowBoundary(int nIndex, int y)
{
    MoveBoundary(*this, false, nIndex, y);
}

bool COlvoObject::FindCell(const COlvoObject& cell, int& nCol, int& nRow) const
{
    // The cells row by row, as GetCell answers them.
    const int cols = Cols(*this);
    const int rows = Rows(*this);
    if (!IsTable(true) || cols <= 0 || rows <= 0)
        return false;
    const long long n = std::min<long long>(static_cast<long long>(cols) * rows, m_tableCells.size());
    for (long long i = 0; i < n; ++i)
        if (m_tableCells[static_cast<size_t>(i)] == &cell)
        {
            nCol = static_cast<int>(i % cols);
            nRow = static_cast<int>(i / cols);
            return true;
        }
    return false;
}

void COlvoObject::ResizeTableGrid(int nCols, int nRows)
{
    if (!HasGrid(*this) || nCols < 1 || nRows < 1 || static_cast<long long>(nCols) * nRows > 0x7FFF)
        return;
    while (Cols(*this) > nCols)
        DeleteColumn(nCols, 0);
    while (Cols(*this) < nCols)
    {
        const int nBefore = Cols(*this);
        InsertColumn(nBefore - 1, 0, false, true);
        if (Cols(*this) == nBefore)
            return;
    }
    while (Rows(*this) > nRows)
        DeleteRow(0, nRows);
    while (Rows(*this) < nRows)
    {
        const int nBefore = Rows(*this);
        InsertRow(0, nBefore - 1, false, true);
        if (Rows(*this) == nBefore)
            return;
    }
}

void COlvoObject::HitTestCellBorder(POINT pt, bool bAllowProtected, int& nColBorder, int& nRowBorder) const
{
    nColBorder = nRowBorder = -1;
    if (!HasGrid(*this) || !m_tableCells[0])
        return;
    const int c = Cols(*this);
    const int r = Rows(*this);
    const TableCellEntry* e = GetTableEntries();
    // Cell rectangles lie in the table's own frame.
    const CPoint o = m_tableCells[0]->GetOriginOffset();
    const int x = pt.x - o.x;
    const int y = pt.y - o.y;
    for (int j = r - 1; j >= 0; --j)
    {
        for (int k = c - 1; k >= 0; --k)
        {
            const int i = j * c + k;
            const COlvoObject* pCell = m_tableCells[i];
            if (!pCell || e[i].WidthShare == 0 || e[i].HeightShare == 0)
                continue;
            const RECT rc = pCell->m_ObjectData.Rect;
            bool bHit = false;
            if (k > 0 && y >= rc.top && y < rc.bottom && std::abs(x - rc.left) < BorderReach)
            {
                nColBorder = i;
                bHit = true;
            }
            if (j > 0 && x >= rc.left && x < rc.right && std::abs(y - rc.top) < BorderReach)
            {
                nRowBorder = i;
                bHit = true;
            }
            if (bHit)
                break;
        }
    }
    if (bAllowProtected)
        return;
    auto isProtected = [&](int k, int j) {
        const COlvoObject* p = GetCell(k, j);
        return p && p->IsProtected();
    };
    if (nColBorder >= 0)
    {
        const int k = nColBorder % c;
        for (int j = 0; j < r; ++j)
            if (isProtected(k - 1, j) || isProtected(k, j))
            {
                nColBorder = -1;
                break;
            }
    }
    if (nRowBorder >= 0)
    {
        const int j = nRowBorder / c;
        for (int k = 0; k < c; ++k)
            if (isProtected(k, j - 1) || isProtected(k, j))
            {
                nRowBorder = -1;
                break;
            }
    }
}

void COlvoObject::SumColumnShares(int nIndex, int& nBefore, int& nAfter) const
{
    nBefore = nAfter = 0;
    if (!HasGrid(*this) || nIndex < 0 || nIndex >= Cols(*this) * Rows(*this))
        return;
    const Axis a(const_cast<COlvoObject&>(*this), true);
    SumShares(*this, a, nIndex / Cols(*this), nIndex % Cols(*this), nBefore, nAfter);
}

void COlvoObject::SumRowShares(int nIndex, int& nBefore, int& nAfter) const
{
    nBefore = nAfter = 0;
    if (!HasGrid(*this) || nIndex < 0 || nIndex >= Cols(*this) * Rows(*this))
        return;
    const Axis a(const_cast<COlvoObject&>(*this), false);
    SumShares(*this, a, nIndex % Cols(*this), nIndex / Cols(*this), nBefore, nAfter);
}

int COlvoObject::MoveCellBorder(bool bColumnBorder, int nIndex, int nPos)
{
    if (!HasGrid(*this) || nIndex < 0 || nIndex >= Cols(*this) * Rows(*this))
        return nPos;
    const Axis a(*this, bColumnBorder);
    const int nLine = bColumnBorder ? nIndex / Cols(*this) : nIndex % Cols(*this);
    const int nSlot = bColumnBorder ? nIndex % Cols(*this) : nIndex / Cols(*this);
    const CRect rcInner = GetInnerRect();
    const int nInner = bColumnBorder ? rcInner.left : rcInner.top;
    const int W = bColumnBorder ? rcInner.Width() : rcInner.Height();
    if (W <= 0)
        return nPos;
    // A covered cell has no border of its own to drag (the hit test never
    // offers one).
    if (a.Get(nLine, nSlot) == 0)
        return nPos;
    int nBefore = 0;
    int nAfter = 0;
    SumShares(*this, a, nLine, nSlot, nBefore, nAfter);

    // The lines in which the border lies at the same place, each with the
    // cells on its two sides.
    struct Side
    {
        int nLine;
        int nLeft;
        int nRight;
    };
    std::vector<Side> lines;
    for (int l = 0; l < a.Lines(); ++l)
    {
        int b = 0;
        int f = 0;
        SumShares(*this, a, l, nSlot, b, f);
        if (b != nBefore || f != nAfter || a.Get(l, nSlot) == 0)
            continue;
        const Side side{l, NearestWithShare(*this, a, l, nSlot, true), NearestWithShare(*this, a, l, nSlot, false)};
        if (side.nLeft < 0 || side.nRight < 0)
            return nPos;
        lines.push_back(side);
        // The border stays between the far edges of its two neighbours.
        const CRect rcL = CellRect(*this, a, l, side.nLeft);
        const CRect rcR = CellRect(*this, a, l, side.nRight);
        const int nMin = (bColumnBorder ? rcL.left : rcL.top) - nInner;
        const int nMax = (bColumnBorder ? rcR.right : rcR.bottom) - nInner;
        nPos = std::min(std::max(nPos, nMin), nMax);
    }
    int c = MulDiv(nPos, BorderShareWhole, W);
    int e = BorderShareWhole - c;
    int nAdjusted = 0;
    for (const Side& side : lines)
    {
        const int nLeft = a.Get(side.nLine, side.nLeft);
        if (nLeft + c - nBefore < MinShare)
        {
            if (++nAdjusted > 1)
                return nPos;
            c = nBefore - nLeft + MinShare;
            e = nLeft - nBefore + BorderShareWhole - MinShare;
            nPos = MulDiv(c, W, BorderShareWhole);
        }
        const int nRight = a.Get(side.nLine, side.nRight);
        if (nRight + e - nAfter < MinShare)
        {
            if (++nAdjusted > 1)
                return nPos;
            e = nAfter - nRight + MinShare;
            c = BorderShareWhole - e;
            nPos = MulDiv(c, W, BorderShareWhole);
        }
    }
    for (const Side& side : lines)
    {
        a.Set(side.nLine, side.nLeft, a.Get(side.nLine, side.nLeft) + c - nBefore);
        a.Set(side.nLine, side.nRight, a.Get(side.nLine, side.nRight) + e - nAfter);
    }
    Refresh(*this);
    return nPos;
}
