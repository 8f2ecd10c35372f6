// A table's cells: lookup, hit test and selection, the Gantt chart's role
// columns, the numbers and dates cells hold, sum settings and copying a
// cell's properties onto a new neighbour.
#include "foundation/calendar/EraDate.h"
#include "foundation/text/Numbering.h"
#include "model/element/ElementServices.h"
#include "model/table/TableGrid.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace TableGrid;

namespace
{

// Cells of this input type are passed over by the hit test unless asked.
constexpr DWORD InputTypeSkipped = 5;

// Converts to whole thousandths, cutting toward zero: 2.5 gives 2500 and -0.0019 gives -1. Values
// beyond the range stop at 9.2e18 either way.
long long Thousandths(double v)
{
    const double t = std::trunc(v * 1000.0);
    // Only NaN differs from itself. It would fail both range tests below and reach the cast, whose
    // result is then undefined.
    if (!(t == t))
        return 0;
    // The limit lies just under the largest long long, about 9.22e18, so the cast below stays
    // defined; infinities end here too.
    if (t >= 9.2e18)
        return 9200000000000000000LL;
    if (t <= -9.2e18)
        return -9200000000000000000LL;
    return static_cast<long long>(t);
}

// A list cell's data block: lines of a name and a value separated by a tab.
// The value of the line named exactly like the text, when there is one.
bool ListValue(const COlvoObject& cell, const char* pszText, double& v)
{
    const auto* p = reinterpret_cast<const char*>(cell.m_pInherentData);
    if (!p)
        return false;
    // The length is bounded by the stored size, so a block without a closing zero is not read past
    // its end.
    const std::string block(p, ::strnlen(p, cell.m_ObjectData.InherentDataSize));
    size_t nStart = 0;
    while (nStart < block.size())
    {
        size_t nEnd = block.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = block.size();
        const std::string line = block.substr(nStart, nEnd - nStart);
        const size_t nTab = line.find('\t');
        // Lines without a tab are passed over, and letter case counts. With the lines "Low", tab,
        // "1" and "High", tab, "2.5", the text "High" matches the second, whose tab is at 4, and v
        // becomes 2.5. The first match wins.
        if (nTab != std::string::npos && line.compare(0, nTab, pszText) == 0 && std::strlen(pszText) == nTab)
        {
            v = std::atof(line.c_str() + nTab + 1);
            return true;
        }
        nStart = nEnd + 1;
    }
    return false;
}

} // namespace

COlvoObject* COlvoObject::GetCellAt(int nIndex) const
{
    // Cells are numbered row by row. The product is taken in long long so that large counts cannot
    // overflow before the comparison.
    if (!IsTable(true) || nIndex < 0 ||
        static_cast<long long>(nIndex) >= static_cast<long long>(Cols(*this)) * Rows(*this))
        return nullptr;
    return GetTableCell(nIndex);
}

COlvoObject* COlvoObject::GetCell(int nCol, int nRow) const
{
    // Both coordinates need their own check: in a table of 4 columns, column 4 of row 0 would
    // otherwise give index 4, which is column 0 of row 1.
    if (nCol < 0 || nRow < 0 || nCol >= Cols(*this) || nRow >= Rows(*this))
        return nullptr;
    return GetCellAt(nRow * Cols(*this) + nCol);
}

// Replaces the pointer only; the cell that stood there is not deleted here.
void COlvoObject::SetCellAt(int nIndex, COlvoObject* pCell)
{
    if (nIndex >= 0 && nIndex < static_cast<int>(m_tableCells.size()))
        m_tableCells[nIndex] = pCell;
}

TableCellEntry* COlvoObject::GetCellEntry(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetTableEntryCount())
        return nullptr;
    return GetTableEntries() + nIndex;
}

int COlvoObject::HitTestCell(int x, int y, bool bIncludeType5) const
{
    const int n = HasGrid(*this) ? Cols(*this) * Rows(*this) : 0;
    for (int i = 0; i < n; ++i)
    {
        const COlvoObject* pCell = m_tableCells[i];
        if (!pCell || (!bIncludeType5 && pCell->GetAutoExpandRaw() == InputTypeSkipped))
            continue;
        // The point is in page coordinates, so each cell's rectangle is converted before the test.
        // Where cells overlap, the lowest index wins.
        if (pCell->ToPageRect(pCell->m_ObjectData.Rect).PtInRect(CPoint(x, y)))
            return i;
    }
    return -1;
}

void COlvoObject::SelectCell(int nIndex, bool bOn)
{
    if (COlvoObject* pCell = GetCellAt(nIndex))
        pCell->SetSelect(bOn);
}

void COlvoObject::SelectCellAt(int nCol, int nRow, bool bOn)
{
    if (COlvoObject* pCell = GetCell(nCol, nRow))
        pCell->SetSelect(bOn);
}

void COlvoObject::SelectAllCells(bool bOn)
{
    const int n = HasGrid(*this) ? Cols(*this) * Rows(*this) : 0;
    for (int i = 0; i < n; ++i)
        SelectCell(i, bOn);
}

bool COlvoObject::IsCellSelected(int nIndex) const
{
    const COlvoObject* pCell = GetCellAt(nIndex);
    return pCell && pCell->IsSelected();
}

int COlvoObject::GetSelectedCellCount() const
{
    const int n = HasGrid(*this) ? Cols(*this) * Rows(*this) : 0;
    int nCount = 0;
    for (int i = 0; i < n; ++i)
        if (IsCellSelected(i))
            ++nCount;
    return nCount;
}

void COlvoObject::GetFirstSelectedCell(int& nCol, int& nRow) const
{
    nCol = -1;
    nRow = -1;
    GetNextSelectedCell(nCol, nRow);
}

// Takes the position to search after and returns the next one in row order, or -1 in both when
// none is left. A loop must stop at that point, since passing -1 back starts again from the first
// cell.
void COlvoObject::GetNextSelectedCell(int& nCol, int& nRow) const
{
    const int c = Cols(*this);
    const int n = HasGrid(*this) ? c * Rows(*this) : 0;
    // With 4 columns, column 3 of row 0 gives 0 * 4 + 3 + 1 = 4, so the search goes on at column 0
    // of row 1.
    const int nFrom = nCol < 0 || nRow < 0 ? 0 : nRow * c + nCol + 1;
    nCol = nRow = -1;
    for (int i = nFrom < 0 ? 0 : nFrom; i < n; ++i)
        if (IsCellSelected(i))
        {
            nCol = i % c;
            nRow = i / c;
            return;
        }
}

long long COlvoObject::GetCellNumber(int nIndex) const
{
    COlvoObject* pCell = GetCellAt(nIndex);
    if (!pCell)
        return 0;
    const DWORD dwType = pCell->GetAutoExpandRaw();
    const CString strText(pCell->GetText(false));
    double v = 0;
    // The list is tried first because the text of such a cell may be a label whose number stands
    // only in the data block. Without a matching line the text itself is parsed.
    if (dwType != 0 && dwType != 7 && dwType != 8 && ListValue(*pCell, strText, v))
        return Thousandths(v);
    return Thousandths(std::atof(ToHalfWidthNumber(strText)));
}

long long COlvoObject::GetCellNumberAt(int nCol, int nRow) const
{
    if (nCol < 0 || nRow < 0 || nCol >= Cols(*this) || nRow >= Rows(*this))
        return 0;
    return GetCellNumber(nRow * Cols(*this) + nCol);
}

// Switching the sum on also sets the input type to 0, so GetCellNumber no longer consults a list;
// switching it off leaves the type alone.
void COlvoObject::SetHorzSum(bool bOn)
{
    m_ObjectData.Property.TextBox.HorzSum.Calc = bOn;
    if (bOn)
        SetAutoExpandRaw(0);
}

void COlvoObject::SetVertSum(bool bOn)
{
    m_ObjectData.Property.TextBox.VertSum.Calc = bOn;
    if (bOn)
        SetAutoExpandRaw(0);
}

void COlvoObject::GetHorzSumRange(int& nStart, int& nEnd) const
{
    nStart = m_ObjectData.Property.TextBox.HorzSum.Start;
    nEnd = m_ObjectData.Property.TextBox.HorzSum.End;
}

void COlvoObject::SetHorzSumRange(int nStart, int nEnd)
{
    m_ObjectData.Property.TextBox.HorzSum.Start = nStart;
    m_ObjectData.Property.TextBox.HorzSum.End = nEnd;
}

void COlvoObject::GetVertSumRange(int& nStart, int& nEnd) const
{
    nStart = m_ObjectData.Property.TextBox.VertSum.Start;
    nEnd = m_ObjectData.Property.TextBox.VertSum.End;
}

void COlvoObject::SetVertSumRange(int nStart, int nEnd)
{
    m_ObjectData.Property.TextBox.VertSum.Start = nStart;
    m_ObjectData.Property.TextBox.VertSum.End = nEnd;
}

void COlvoObject::SetDateValue(const COleDateTime& date)
{
    m_dtValue = date;
    CString strFormat;
    int nWeekday = WEEKDAY_NONE;
    IElementServices* pServices = GetElementServices();
    // The parent is used only after the chart test has passed. WeekType is stored one higher than
    // the weekday value handed to FormatDate.
    if (IsInGanttChart() && pServices && pServices->GetGanttDateFormat(*m_pParent, strFormat))
        nWeekday = m_pParent->m_ObjectData.Property.TableSheet.WeekType - 1;
    else
        strFormat.Empty();
    SetText(FormatDate(date, strFormat.IsEmpty() ? nullptr : static_cast<const char*>(strFormat), nWeekday));
}

void COlvoObject::CopyCellProperties(const COlvoObject& from, COlvoObject& to)
{
    // Copying a cell onto itself would delete the data block before it could be read.
    if (&from == &to)
        return;
    to.m_ObjectData.Protect = from.m_ObjectData.Protect;
    std::memcpy(&to.m_ObjectData.Property, &from.m_ObjectData.Property, sizeof(ElementProperty));
    std::memcpy(&to.m_ObjectData.DiagramStyle, &from.m_ObjectData.DiagramStyle, sizeof(StyleData));
    // Must follow the copy of Property, which brings the source's sum settings along and would
    // overwrite anything set in that block earlier.
    to.SetAutoExpandResetSums(from.GetAutoExpandRaw());
    delete[] to.m_pInherentData;
    // Pointer and size are cleared before the allocation, so if new throws, the cell is left
    // without data instead of with a deleted block.
    to.m_pInherentData = nullptr;
    to.m_ObjectData.InherentDataSize = 0;
    if (from.m_pInherentData && from.m_ObjectData.InherentDataSize)
    {
        // Each cell gets a block of its own, because this method deletes the target's block
        // whenever it runs.
        to.m_pInherentData = new BYTE[from.m_ObjectData.InherentDataSize];
        std::memcpy(to.m_pInherentData, from.m_pInherentData, from.m_ObjectData.InherentDataSize);
        to.m_ObjectData.InherentDataSize = from.m_ObjectData.InherentDataSize;
    }
}
