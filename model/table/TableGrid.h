// Inside model/table: a table's cell grid seen along one axis, and the steps
// every grid operation ends with. Widths run along the rows, heights down
// the columns; a "line" is a row for widths and a column for heights, a
// "slot" the position along it. The same code then serves both axes.
#pragma once

#include "model/element/OlvoObject.h"

#include <cstddef>
#include <cstring>

namespace TableGrid
{

inline int Cols(const COlvoObject& t)
{
    return t.m_ObjectData.Property.TableSheet.ColCount;
}

inline int Rows(const COlvoObject& t)
{
    return t.m_ObjectData.Property.TableSheet.RowCount;
}

// True when the counts, the data block and the live cells agree, so that
// every (column, row) inside the counts has an entry.
inline bool HasGrid(const COlvoObject& t)
{
    const long long c = Cols(t);
    const long long r = Rows(t);
    return t.IsTable(true) && c > 0 && r > 0 && t.GetTableEntries() && c * r <= t.GetTableEntryCount() &&
           static_cast<long long>(t.m_tableCells.size()) >= c * r;
}

class Axis
{
public:
    Axis(COlvoObject& t, bool bWidth) : m_p(t.GetTableEntries()), m_nCols(Cols(t)), m_nRows(Rows(t)), m_bWidth(bWidth)
    {
    }
    int Lines() const { return m_bWidth ? m_nRows : m_nCols; }
    int Slots() const { return m_bWidth ? m_nCols : m_nRows; }
    int Index(int nLine, int nSlot) const { return m_bWidth ? nLine * m_nCols + nSlot : nSlot * m_nCols + nLine; }
    int Get(int nLine, int nSlot) const
    {
        const TableCellEntry* e = m_p + Index(nLine, nSlot);
        return m_bWidth ? e->WidthShare : e->HeightShare;
    }
    void Set(int nLine, int nSlot, int nShare) const
    {
        TableCellEntry* e = m_p + Index(nLine, nSlot);
        if (m_bWidth)
            e->WidthShare = nShare;
        else
            e->HeightShare = nShare;
    }
    bool IsWidth() const { return m_bWidth; }

private:
    TableCellEntry* m_p;
    int m_nCols;
    int m_nRows;
    bool m_bWidth;
};

// Links the cells in row-major order, the first without a previous and the
// last without a next.
inline void Rechain(COlvoObject& t)
{
    COlvoObject::ChainCells(t.m_tableCells.data(), t.m_tableCells.size());
}

// The end of every change to the grid: the picture and the cell rectangles
// follow the shares again.
inline void Refresh(COlvoObject& t)
{
    t.ClearDrawCache();
    t.UpdateLayout(false);
}

// The Gantt roles PersonCol, StartCol, EndCol, TermCol, PrevOpeCol,
// AttainCol and BarCol lie side by side; the record is packed, so they are
// read and written by offset rather than through references.
constexpr int RoleCount = 7;
constexpr int BarRole = 6;
constexpr size_t RoleOffset = offsetof(TableSheetProperty, PersonCol);
static_assert(offsetof(TableSheetProperty, BarCol) == RoleOffset + BarRole * sizeof(SHORT));

inline int GetRole(const COlvoObject& t, int i)
{
    SHORT v = 0;
    std::memcpy(&v, reinterpret_cast<const BYTE*>(&t.m_ObjectData.Property.TableSheet) + RoleOffset + i * sizeof(SHORT),
                sizeof v);
    return v;
}

inline void SetRole(COlvoObject& t, int i, int nValue)
{
    const SHORT v = static_cast<SHORT>(nValue);
    std::memcpy(reinterpret_cast<BYTE*>(&t.m_ObjectData.Property.TableSheet) + RoleOffset + i * sizeof(SHORT), &v,
                sizeof v);
}

inline int Abs(int v)
{
    return v < 0 ? -v : v;
}

// A Gantt chart's header and total rows come before its task rows.
constexpr int FirstTaskRow = 3;

} // namespace TableGrid
