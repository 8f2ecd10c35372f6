// Sum cells of a table, and the removal of rows and columns that have shrunk
// to nothing.
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "model/table/TableGrid.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace
{

// A sum in thousandths with nPlaces decimals; false for a count of places
// the table does not know, which leaves the text as it was.
bool FormatSum(long long s, int nPlaces, CString& str)
{
    const long long w = s / 1000;
    const int d1 = static_cast<int>(std::llabs((s % 1000) / 100));
    const int d2 = static_cast<int>(std::llabs((s % 100) / 10));
    const int d3 = static_cast<int>(std::llabs(s % 10));
    // The whole part of a sum above -1 has no sign of its own.
    const char* pszSign = s < 0 && w == 0 ? "-" : "";
    switch (nPlaces)
    {
    case 0:
        str.Format("%s%lld", pszSign, w);
        return true;
    case 1:
        str.Format("%s%lld.%d", pszSign, w, d1);
        return true;
    case 2:
        str.Format("%s%lld.%d%d", pszSign, w, d1, d2);
        return true;
    case 3:
        str.Format("%s%lld.%d%d%d", pszSign, w, d1, d2, d3);
        return true;
    default:
        return false;
    }
}

} // namespace

void COlvoObject::RecalcTableSums()
{
    if (!IsTable(true))
        return;
    const TableSheetProperty& ts = m_ObjectData.Property.TableSheet;
    const int nCols = ts.ColCount;
    const int nRows = ts.RowCount;
    if (nCols <= 0 || nRows <= 0)
        return;
    const int n = std::min<long long>(static_cast<long long>(nCols) * nRows, GetTableEntryCount());
    for (int i = 0; i < n; ++i)
    {
        COlvoObject* pCell = GetTableCell(i);
        if (!pCell)
            continue;
        const TextBoxProperty& tb = pCell->m_ObjectData.Property.TextBox;
        if (!tb.HorzSum.Calc && !tb.VertSum.Calc)
            continue;
        const int nRow = i / nCols;
        const int nCol = i % nCols;
        long long s = 0;
        // Each sum keeps its range in the other record. Ranges past the
        // grid (a damaged record) add only the cells that exist.
        if (tb.HorzSum.Calc)
            for (int c = std::max(0, static_cast<int>(tb.VertSum.Start)),
                     cEnd = std::min(nCols - 1, static_cast<int>(tb.VertSum.End));
                 c <= cEnd; ++c)
                s += GetCellNumberAt(c, nRow);
        if (tb.VertSum.Calc)
            for (int r = std::max(0, static_cast<int>(tb.HorzSum.Start)),
                     rEnd = std::min(nRows - 1, static_cast<int>(tb.HorzSum.End));
                 r <= rEnd; ++r)
                s += GetCellNumberAt(nCol, r);
        FormatSum(s, ts.FloatPoint, pCell->m_strText);
    }
}

void COlvoObject::RemoveEmptyRows()
{
    using namespace TableGrid;
    // The last row stays whatever its shares: a table keeps one cell.
    for (int r = 0; HasGrid(*this) && r < Rows(*this) && Rows(*this) > 1;)
    {
        const TableCellEntry* pRow = GetTableEntries() + static_cast<long long>(r) * Cols(*this);
        bool bEmpty = true;
        for (int c = 0; c < Cols(*this) && bEmpty; ++c)
            bEmpty = pRow[c].HeightShare == 0;
        if (!bEmpty)
        {
            ++r;
            continue;
        }
        const int nBefore = Rows(*this);
        DeleteRow(0, r);
        if (Rows(*this) == nBefore)
            break;
    }
}

void COlvoObject::RemoveEmptyColumns()
{
    using namespace TableGrid;
    for (int c = 0; HasGrid(*this) && c < Cols(*this) && Cols(*this) > 1;)
    {
        bool bEmpty = true;
        for (int r = 0; r < Rows(*this) && bEmpty; ++r)
            bEmpty = GetTableEntries()[static_cast<long long>(r) * Cols(*this) + c].WidthShare == 0;
        if (!bEmpty)
        {
            ++c;
            continue;
        }
        const int nBefore = Cols(*this);
        DeleteColumn(c, 0);
        if (Cols(*this) == nBefore)
            break;
    }
}

void COlvoObject::RemoveEmptyRowsAndColumns()
{
    // Taking out a row can leave a column empty and the other way round.
    RemoveEmptyRows();
    RemoveEmptyColumns();
    RemoveEmptyRows();
    RemoveEmptyColumns();
    ClearDrawCache();
}
