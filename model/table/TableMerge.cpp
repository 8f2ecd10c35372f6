// Merging selected cells into one block, splitting a block again, and giving
// selected rows or columns equal sizes. All of it works on the shares and the
// merged-block convention: a block's first cell carries the block's width
// and height, the cells it covers keep their elements with share 0.
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "model/element/ShareSplit.h"
#include "model/table/TableGrid.h"

#include <algorithm>
#include <vector>

using namespace TableGrid;

namespace
{

LONG WidthAt(const COlvoObject& t, int nCol, int nRow)
{
    return t.GetTableEntries()[nRow * Cols(t) + nCol].WidthShare;
}

LONG HeightAt(const COlvoObject& t, int nCol, int nRow)
{
    return t.GetTableEntries()[nRow * Cols(t) + nCol].HeightShare;
}

bool SelectedAt(const COlvoObject& t, int nCol, int nRow)
{
    return t.IsCellSelected(nRow * Cols(t) + nCol);
}

// Whether every selected cell lies in row nRow (bRow) or column nCol.
bool AllSelectedIn(const COlvoObject& t, bool bRow, int nLine)
{
    for (int r = 0; r < Rows(t); ++r)
        for (int c = 0; c < Cols(t); ++c)
            if (SelectedAt(t, c, r) && (bRow ? r : c) != nLine)
                return false;
    return true;
}

// The straight run of the merge test: from the first selected cell along
// its row (bAcross) or column, covered unselected cells are passed over,
// selected ones must be as high (wide) as the first, and nothing after the
// run's end may be selected.
bool IsStraightRun(const COlvoObject& t, bool bAcross, int c0, int r0)
{
    const int n = bAcross ? Cols(t) : Rows(t);
    const LONG nCross = bAcross ? HeightAt(t, c0, r0) : WidthAt(t, c0, r0);
    int i = bAcross ? c0 : r0;
    for (; i < n; ++i)
    {
        const int c = bAcross ? i : c0;
        const int r = bAcross ? r0 : i;
        if (SelectedAt(t, c, r))
        {
            if ((bAcross ? HeightAt(t, c, r) : WidthAt(t, c, r)) != nCross)
                return false;
            continue;
        }
        if ((bAcross ? WidthAt(t, c, r) : HeightAt(t, c, r)) != 0)
            break;
    }
    for (; i < n; ++i)
        if (SelectedAt(t, bAcross ? i : c0, bAcross ? r0 : i))
            return false;
    return AllSelectedIn(t, bAcross, bAcross ? r0 : c0);
}

// Whether the first cell after (c0, r0) along the run that is not covered
// is selected, or the run has no such cell.
bool RunGoesOn(const COlvoObject& t, bool bAcross, int c0, int r0)
{
    if (bAcross)
    {
        int c = c0 + 1;
        while (c < Cols(t) && WidthAt(t, c, r0) == 0)
            ++c;
        return c >= Cols(t) || SelectedAt(t, c, r0);
    }
    int r = r0 + 1;
    while (r < Rows(t) && HeightAt(t, c0, r) == 0)
        ++r;
    return r >= Rows(t) || SelectedAt(t, c0, r);
}

void AddShare(COlvoObject& t, bool bWidth, int nTo, int nFrom)
{
    TableCellEntry* p = t.GetTableEntries();
    if (bWidth)
    {
        p[nTo].WidthShare += p[nFrom].WidthShare;
        p[nFrom].WidthShare = 0;
    }
    else
    {
        p[nTo].HeightShare += p[nFrom].HeightShare;
        p[nFrom].HeightShare = 0;
    }
}

// Equalising along one axis: the line is the row of the first selected cell
// for widths, its column for heights, walked from slot nFrom.
void Equalize(COlvoObject& t, bool bWidth, int nLine, int nFrom)
{
    std::vector<int> spans = bWidth ? t.SpreadMergedWidths() : t.SpreadMergedHeights();
    const Axis a(t, bWidth);
    // Every line adds up to the whole; the last slot with a share takes the
    // difference.
    for (int l = 0; l < a.Lines(); ++l)
    {
        long long nSum = 0;
        for (int k = 0; k < a.Slots(); ++k)
            nSum += a.Get(l, k);
        if (nSum == COlvoObject::ShareWhole)
            continue;
        for (int k = a.Slots() - 1; k >= 0; --k)
            if (a.Get(l, k) != 0)
            {
                a.Set(l, k, static_cast<int>(a.Get(l, k) + COlvoObject::ShareWhole - nSum));
                break;
            }
    }
    // 1 a selected slot (its share noted), -1 an unselected one, 0 a
    // covered one, which no line's pattern is compared on.
    std::vector<int> mark(a.Slots(), 0);
    std::vector<int> noted(a.Slots(), 0);
    std::vector<bool> covered(a.Slots(), false);
    long long nTotal = 0;
    int nCount = 0;
    for (int k = nFrom; k < a.Slots(); ++k)
    {
        const int v = a.Get(nLine, k);
        covered[k] = v == 0;
        if (v == 0)
            continue;
        if (t.IsCellSelected(a.Index(nLine, k)))
        {
            mark[k] = 1;
            noted[k] = v;
            nTotal += v;
            ++nCount;
        }
        else
            mark[k] = -1;
    }
    if (nCount > 0)
    {
        CShareSplit split(nCount, static_cast<int>(nTotal));
        std::vector<int> fresh(a.Slots(), 0);
        for (int k = 0; k < a.Slots(); ++k)
            if (mark[k] == 1)
                fresh[k] = split.Next();
        for (int l = 0; l < a.Lines(); ++l)
        {
            bool bMatches = true;
            for (int k = 0; k < a.Slots() && bMatches; ++k)
                if (mark[k] != 0 && (a.Get(l, k) == 0) != covered[k])
                    bMatches = false;
            if (!bMatches)
                continue;
            for (int k = 0; k < a.Slots(); ++k)
                if (mark[k] == 1 && a.Get(l, k) == noted[k])
                    a.Set(l, k, fresh[k]);
        }
    }
    if (bWidth)
        t.JoinMergedWidths(spans);
    else
        t.JoinMergedHeights(spans);
    t.ClearDrawCache();
    t.UpdateLayout(false);
}

} // namespace

bool COlvoObject::IsSelectionRectangular() const
{
    if (!HasGrid(*this))
        return false;
    int c0 = -1;
    int r0 = -1;
    GetFirstSelectedCell(c0, r0);
    if (c0 < 0 || r0 < 0)
        return false;
    const int nCols = Cols(*this);
    const int nRows = Rows(*this);
    const LONG h0 = HeightAt(*this, c0, r0);
    std::vector<LONG> widths(nCols, 0);
    int c1 = c0;
    for (; c1 < nCols && SelectedAt(*this, c1, r0); ++c1)
    {
        if (HeightAt(*this, c1, r0) != h0)
            return false;
        widths[c1] = WidthAt(*this, c1, r0);
    }
    for (int c = c1; c < nCols; ++c)
        if (SelectedAt(*this, c, r0))
            return false;
    for (int r = r0 + 1; r < nRows; ++r)
    {
        for (int c = 0; c < c0; ++c)
            if (SelectedAt(*this, c, r))
                return false;
        if (!SelectedAt(*this, c0, r))
        {
            for (int rr = r; rr < nRows; ++rr)
                for (int c = 0; c < nCols; ++c)
                    if (SelectedAt(*this, c, rr))
                        return false;
            return true;
        }
        const LONG h = HeightAt(*this, c0, r);
        for (int c = c0; c < c1; ++c)
            if (!SelectedAt(*this, c, r) || WidthAt(*this, c, r) != widths[c] || HeightAt(*this, c, r) != h)
                return false;
        for (int c = c1; c < nCols; ++c)
            if (SelectedAt(*this, c, r))
                return false;
    }
    return true;
}

bool COlvoObject::CanMergeCells() const
{
    if (!HasGrid(*this) || GetSelectedCellCount() < 2)
        return false;
    if (IsSelectionRectangular())
        return true;
    int c0 = -1;
    int r0 = -1;
    GetFirstSelectedCell(c0, r0);
    const bool bAcross = RunGoesOn(*this, true, c0, r0);
    const bool bDown = RunGoesOn(*this, false, c0, r0);
    if (bAcross == bDown)
        return false;
    return IsStraightRun(*this, bAcross, c0, r0);
}

bool COlvoObject::MergeCells(const int* pIndices, int nCount)
{
    if (!HasGrid(*this) || !pIndices || nCount < 2)
        return false;
    const int nCols = Cols(*this);
    const int nCells = nCols * Rows(*this);
    for (int i = 0; i < nCount; ++i)
        if (pIndices[i] < 0 || pIndices[i] >= nCells)
            return false;
    // The block starts at the listed cell that comes first in row-major
    // order, however the caller ordered the list.
    std::vector<int> list(pIndices, pIndices + nCount);
    std::sort(list.begin(), list.end());
    const int b = list[0];
    const int cb = b % nCols;
    const int rb = b / nCols;

    // The rectangle test reads the selection: the listed cells are selected
    // for it and put back as they were.
    std::vector<bool> was(nCount);
    for (int i = 0; i < nCount; ++i)
        was[i] = IsCellSelected(list[i]);
    for (int i = 0; i < nCount; ++i)
        SelectCell(list[i], true);
    const bool bRect = IsSelectionRectangular();
    for (int i = nCount - 1; i >= 0; --i)
        SelectCell(list[i], was[i]);

    if (bRect)
    {
        for (int i = 1; i < nCount; ++i)
        {
            const int e = list[i];
            if (e == b)
                continue;
            const int ce = e % nCols;
            const int re = e / nCols;
            if (ce != cb)
                AddShare(*this, true, re * nCols + cb, e);
            if (re != rb)
                AddShare(*this, false, rb * nCols + ce, e);
        }
    }
    else
    {
        const int nSecond = list[1];
        bool bAcross;
        if (nSecond / nCols == rb)
            bAcross = true;
        else if (nSecond % nCols == cb)
            bAcross = false;
        else
            return false;
        for (int i = 1; i < nCount; ++i)
            if ((bAcross ? list[i] / nCols : list[i] % nCols) != (bAcross ? rb : cb))
                return false;
        for (int i = 1; i < nCount; ++i)
            if (list[i] != b)
                AddShare(*this, bAcross, b, list[i]);
    }
    RemoveEmptyRowsAndColumns();
    UpdateLayout(false);
    return true;
}

void COlvoObject::SplitCells(int nCol, int nRow, int nCols, int nRows)
{
    if (!HasGrid(*this) || nCol < 0 || nRow < 0 || nCol >= Cols(*this) || nRow >= Rows(*this))
        return;
    if (nCols > 1)
    {
        int nCovered = 0;
        while (nCovered < nCols - 1 && nCol + 1 + nCovered < Cols(*this) &&
               WidthAt(*this, nCol + 1 + nCovered, nRow) == 0)
            ++nCovered;
        for (int i = nCovered; i < nCols - 1; ++i)
        {
            const int nBefore = Cols(*this);
            InsertColumn(nCol, nRow, false, false);
            // The table cannot grow further: split as far as it has columns.
            if (Cols(*this) == nBefore)
            {
                nCols = i + 1;
                break;
            }
        }
        const LONG w = WidthAt(*this, nCol, nRow);
        const LONG e = w / nCols;
        TableCellEntry* p = GetTableEntries();
        const int nTableCols = Cols(*this);
        for (int x = nCol; x < nCol + nCols; ++x)
        {
            const LONG v = x < nCol + nCols - 1 ? e : w - e * (nCols - 1);
            p[nRow * nTableCols + x].WidthShare = v;
            for (int r = nRow + 1; r < Rows(*this) && p[r * nTableCols + x].HeightShare == 0; ++r)
                p[r * nTableCols + x].WidthShare = v;
        }
    }
    else
        nCols = 1;
    if (nRows > 1)
    {
        int nCovered = 0;
        while (nCovered < nRows - 1 && nRow + 1 + nCovered < Rows(*this) &&
               HeightAt(*this, nCol, nRow + 1 + nCovered) == 0)
            ++nCovered;
        for (int i = nCovered; i < nRows - 1; ++i)
        {
            const int nBefore = Rows(*this);
            InsertRow(nCol, nRow, false, false);
            if (Rows(*this) == nBefore)
            {
                nRows = i + 1;
                break;
            }
        }
        const LONG h = HeightAt(*this, nCol, nRow);
        const LONG f = h / nRows;
        TableCellEntry* p = GetTableEntries();
        const int nTableCols = Cols(*this);
        for (int y = nRow; y < nRow + nRows; ++y)
        {
            const LONG v = y < nRow + nRows - 1 ? f : h - f * (nRows - 1);
            for (int x = nCol; x < nCol + nCols; ++x)
                p[y * nTableCols + x].HeightShare = v;
            for (int x = nCol + nCols; x < nTableCols && p[y * nTableCols + x].WidthShare == 0; ++x)
                p[y * nTableCols + x].HeightShare = v;
        }
    }
    ClearDrawCache();
    UpdateLayout(false);
}

bool COlvoObject::CanEqualizeColumnWidths() const
{
    int c0 = -1;
    int r0 = -1;
    GetFirstSelectedCell(c0, r0);
    return c0 >= 0 && r0 >= 0 && AllSelectedIn(*this, true, r0);
}

bool COlvoObject::CanEqualizeRowHeights() const
{
    int c0 = -1;
    int r0 = -1;
    GetFirstSelectedCell(c0, r0);
    return c0 >= 0 && r0 >= 0 && AllSelectedIn(*this, false, c0);
}

void COlvoObject::EqualizeColumnWidths()
{
    if (!HasGrid(*this) || !CanEqualizeColumnWidths())
        return;
    int c0 = -1;
    int r0 = -1;
    GetFirstSelectedCell(c0, r0);
    Equalize(*this, true, r0, 0);
}

void COlvoObject::EqualizeRowHeights()
{
    if (!HasGrid(*this) || !CanEqualizeRowHeights())
        return;
    int c0 = -1;
    int r0 = -1;
    GetFirstSelectedCell(c0, r0);
    Equalize(*this, false, c0, r0);
}
