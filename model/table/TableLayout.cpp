// The cell grid of a table: its size, and the cell rectangles laid out from
// the shares. Edges come from the running sum of shares through MulDiv, never
// from added rounded widths, so cells meet edge to edge and the last one ends
// at the table's edge.
#include "framework/core/MulDiv.h"
#include "framework/win/Wnd.h"
#include "model/element/ElementServices.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "model/element/ShareSplit.h"
#include "model/table/TableGrid.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

// The same bound the cells are made with: a table's current cell is a 16-bit
// index, so no real table comes near it, and a damaged count stops here.
constexpr long long MaxTableCells = 0x7FFF;

int EdgeAt(int nLength, long long nSum)
{
    // Only a damaged record sums shares past an int.
    if (nSum > INT_MAX)
        nSum = INT_MAX;
    else if (nSum < INT_MIN)
        nSum = INT_MIN;
    return MulDiv(nLength, static_cast<int>(nSum), COlvoObject::ShareWhole);
}

// Lays one row (widths) or one column (heights), line nLine of the axis,
// along a length: near[i] and far[i] receive the cell edges. counts(i) says
// whether slot i's share adds to the running sum.
template <class Counts>
void LayOutLine(const TableGrid::Axis& a, int nLine, int nLength, Counts counts, int* pNear, int* pFar)
{
    const int n = a.Slots();
    long long nTotal = 0;
    for (int i = 0; i < n; ++i)
        if (counts(i))
            nTotal += a.Get(nLine, i);
    const bool bEmpty = nTotal == 0;
    if (bEmpty)
    {
        CShareSplit split(n);
        for (int i = 0; i < n; ++i)
            a.Set(nLine, i, split.Next());
    }
    long long nSum = 0;
    int nPrev = 0;
    for (int i = 0; i < n; ++i)
    {
        if (counts(i))
            nSum += a.Get(nLine, i);
        pNear[i] = nPrev;
        pFar[i] = EdgeAt(nLength, nSum);
        nPrev = pFar[i];
    }
    if (bEmpty)
        pFar[n - 1] = nLength;
    else if (nSum != COlvoObject::ShareWhole)
    {
        // The last slot with a share absorbs the rounding; the empty ones
        // after it end at the edge too.
        for (int i = n - 1; i >= 0; --i)
        {
            pFar[i] = nLength;
            if (a.Get(nLine, i) != 0)
                break;
        }
    }
}

bool LayOutTableCells(COlvoObject& table)
{
    const TableSheetProperty& ts = table.m_ObjectData.Property.TableSheet;
    const int nCols = ts.ColCount;
    const int nRows = ts.RowCount;
    if (!TableGrid::HasGrid(table) || !table.GetTableCell(0))
        return false;
    const CRect R = table.GetInnerRect();
    const int W = R.Width();
    const int H = R.Height();

    std::vector<char> ordinary(nCols);
    for (int k = 0; k < nCols; ++k)
        ordinary[k] = table.IsOrdinaryColumn(k);
    std::vector<int> nearEdge(std::max(nCols, nRows));
    std::vector<int> farEdge(nearEdge.size());

    const TableGrid::Axis widths(table, true);
    for (int j = 0; j < nRows; ++j)
    {
        LayOutLine(
            widths, j, W, [&](int k) { return ordinary[k] != 0; }, nearEdge.data(), farEdge.data());
        for (int k = 0; k < nCols; ++k)
            if (COlvoObject* pCell = table.GetTableCell(j * nCols + k))
            {
                pCell->m_ObjectData.Rect.left = R.left + nearEdge[k];
                pCell->m_ObjectData.Rect.right = R.left + farEdge[k];
            }
    }
    // All rows count: no row is kept out the way a chart's role columns are.
    const TableGrid::Axis heights(table, false);
    for (int k = 0; k < nCols; ++k)
    {
        LayOutLine(
            heights, k, H, [](int) { return true; }, nearEdge.data(), farEdge.data());
        for (int j = 0; j < nRows; ++j)
            if (COlvoObject* pCell = table.GetTableCell(j * nCols + k))
            {
                pCell->m_ObjectData.Rect.top = R.top + nearEdge[j];
                pCell->m_ObjectData.Rect.bottom = R.top + farEdge[j];
            }
    }
    return true;
}

} // namespace

CSize COlvoObject::GetTableSize() const
{
    const TableSheetProperty& ts = m_ObjectData.Property.TableSheet;
    return CSize(ts.ColCount, ts.RowCount);
}

void COlvoObject::SetTableSize(int nCols, int nRows, bool bResetShares)
{
    if (nCols <= 0 || nRows <= 0 || static_cast<long long>(nCols) * nRows > MaxTableCells)
        return;
    TableSheetProperty& ts = m_ObjectData.Property.TableSheet;
    // A table not yet on a page gets its cells when it joins one (CreateCells).
    // One that has cells already is resized whatever its ID, so that its
    // counts never describe more entries than it holds.
    if (m_ObjectData.ID == 0 && !m_pInherentData)
    {
        ts.ColCount = nCols;
        ts.RowCount = nRows;
        return;
    }
    const int nOld = GetTableEntryCount();
    const int nNew = nCols * nRows;
    if (nNew > nOld)
    {
        // Everything that can fail is made before the table changes.
        std::vector<COlvoObject*> cells(m_tableCells.begin(), m_tableCells.end());
        cells.resize(nNew, nullptr);
        auto pBlock = std::make_unique<BYTE[]>(static_cast<size_t>(nNew) * sizeof(TableCellEntry));
        if (nOld > 0)
            std::memcpy(pBlock.get(), m_pInherentData, static_cast<size_t>(nOld) * sizeof(TableCellEntry));
        try
        {
            for (int i = nOld; i < nNew; ++i)
            {
                auto* pCell = new COlvoObject(ElementKind::TextBox, m_pStyleTable, m_nCardChars, m_nCardLines,
                                              m_nHandleSize, nullptr);
                pCell->m_ObjectData.ID = static_cast<DWORD>(-1);
                pCell->SetParent(this);
                cells[i] = pCell;
            }
        }
        catch (...)
        {
            for (int i = nOld; i < nNew; ++i)
                delete cells[i];
            throw;
        }
        delete[] m_pInherentData;
        m_pInherentData = pBlock.release();
        m_tableCells.swap(cells);
    }
    else if (nNew < nOld)
    {
        // Entries past the new count go, counted in the old row-major order.
        for (int i = nNew; i < nOld && i < static_cast<int>(m_tableCells.size()); ++i)
            delete m_tableCells[i];
        m_tableCells.resize(nNew);
        if (ts.CurrentCell >= nNew)
            ts.CurrentCell = -1;
    }
    ts.ColCount = nCols;
    ts.RowCount = nRows;
    m_ObjectData.InherentDataSize = static_cast<DWORD>(nNew) * sizeof(TableCellEntry);
    if (nNew != nOld)
        TableGrid::Rechain(*this);
    if (!bResetShares)
        return;

    TableCellEntry* pEntries = GetTableEntries();
    CShareSplit widths(nCols);
    CShareSplit heights(nRows);
    const CRect rc = GetRect(100, false, false, true, false);
    const int cw = rc.Width() / nCols;
    const int ch = rc.Height() / nRows;
    for (int j = 0; j < nRows; ++j)
    {
        widths.Restart();
        const int h = heights.Next();
        for (int k = 0; k < nCols; ++k)
        {
            pEntries[j * nCols + k].WidthShare = widths.Next();
            pEntries[j * nCols + k].HeightShare = h;
            if (COlvoObject* pCell = GetTableCell(j * nCols + k))
                pCell->m_ObjectData.Rect = CRect(k * cw, j * ch, (k + 1) * cw, (j + 1) * ch);
        }
    }
}

namespace
{

// A rich-text frame's edit window lies over its body, less the text margin,
// at the window's own zoom, where the frame was last drawn.
void LayOutRichTextWindow(COlvoObject& frame)
{
    IElementServices* pServices = GetElementServices();
    if (!pServices || !frame.IsRichTextBox(true))
        return;
    CWnd* pWnd = pServices->GetRichTextWindow(frame);
    const int nZoom = pServices->GetRichTextZoom(frame);
    if (!pWnd || nZoom <= 0)
        return;
    CRect rc = frame.GetBodyRect(100, true);
    const RECT m = frame.GetTextMarginRaw();
    rc.DeflateRect(m.left, m.top, m.right, m.bottom);
    rc = CRect(MulDiv(rc.left, nZoom, 100), MulDiv(rc.top, nZoom, 100), MulDiv(rc.right, nZoom, 100),
               MulDiv(rc.bottom, nZoom, 100));
    rc.OffsetRect(-frame.m_ptDrawOrigin.x, -frame.m_ptDrawOrigin.y);
    pWnd->MoveWindow(&rc, TRUE);
}

} // namespace

bool COlvoObject::UpdateLayout(bool bFit)
{
    LayOutRichTextWindow(*this);
    bool bLaidOut = false;
    if (IsTable(true))
    {
        bLaidOut = LayOutTableCells(*this);
        if (bLaidOut)
            RecalcTableSums();
    }
    if (bFit)
        FitToContent();
    return bLaidOut;
}
