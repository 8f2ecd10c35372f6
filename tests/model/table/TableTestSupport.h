// Tables for the table tests: a fixture that makes a table of c x r cells
// with the recording services installed, the shares as 2-D arrays, and the
// check of everything a table operation must leave intact.
#pragma once

#include "../element/ElementTestSupport.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Shares as [row][column].
using ShareGrid = std::vector<std::vector<int>>;

inline int TableCols(const COlvoObject& t)
{
    return t.m_ObjectData.Property.TableSheet.ColCount;
}

inline int TableRows(const COlvoObject& t)
{
    return t.m_ObjectData.Property.TableSheet.RowCount;
}

// The even split of n rows or columns as new tables get it: q = 10000 / n,
// the r left over handed out as single units at every (n * 100 / r)-th
// hundredth, and the last part taking the rest (3333, 3333, 3334; 1428,
// 1429, 1428, 1429, 1428, 1429, 1429).
inline std::vector<int> EvenShares(int n)
{
    const int q = COlvoObject::ShareWhole / n;
    const int r = COlvoObject::ShareWhole - n * q;
    const int step = r ? n * 100 / r : 0;
    std::vector<int> v(static_cast<size_t>(n), q);
    int next = step;
    int given = 0;
    for (int i = 0; i + 1 < n; ++i)
    {
        if (r && i == next / 100)
        {
            ++v[i];
            next += step;
        }
        given += v[i];
    }
    v.back() = COlvoObject::ShareWhole - given;
    return v;
}

inline ShareGrid GetWidths(const COlvoObject& t)
{
    const int c = TableCols(t);
    const int r = TableRows(t);
    ShareGrid g(static_cast<size_t>(r), std::vector<int>(static_cast<size_t>(c)));
    const TableCellEntry* p = t.GetTableEntries();
    for (int j = 0; j < r; ++j)
        for (int k = 0; k < c; ++k)
            g[j][k] = p[j * c + k].WidthShare;
    return g;
}

inline ShareGrid GetHeights(const COlvoObject& t)
{
    const int c = TableCols(t);
    const int r = TableRows(t);
    ShareGrid g(static_cast<size_t>(r), std::vector<int>(static_cast<size_t>(c)));
    const TableCellEntry* p = t.GetTableEntries();
    for (int j = 0; j < r; ++j)
        for (int k = 0; k < c; ++k)
            g[j][k] = p[j * c + k].HeightShare;
    return g;
}

inline void SetWidths(COlvoObject& t, const ShareGrid& g)
{
    const int c = TableCols(t);
    TableCellEntry* p = t.GetTableEntries();
    for (size_t j = 0; j < g.size(); ++j)
        for (size_t k = 0; k < g[j].size(); ++k)
            p[j * c + k].WidthShare = g[j][k];
}

inline void SetHeights(COlvoObject& t, const ShareGrid& g)
{
    const int c = TableCols(t);
    TableCellEntry* p = t.GetTableEntries();
    for (size_t j = 0; j < g.size(); ++j)
        for (size_t k = 0; k < g[j].size(); ++k)
            p[j * c + k].HeightShare = g[j][k];
}

// Every row the same widths / every column the same heights.
inline void SetColumnWidths(COlvoObject& t, const std::vector<int>& widths)
{
    SetWidths(t, ShareGrid(static_cast<size_t>(TableRows(t)), widths));
}

inline void SetRowHeights(COlvoObject& t, const std::vector<int>& heights)
{
    ShareGrid g;
    for (int h : heights)
        g.push_back(std::vector<int>(static_cast<size_t>(TableCols(t)), h));
    SetHeights(t, g);
}

inline std::string Str(const ShareGrid& g)
{
    std::ostringstream s;
    for (const auto& row : g)
    {
        s << "[";
        for (size_t k = 0; k < row.size(); ++k)
            s << (k ? " " : "") << row[k];
        s << "]";
    }
    return s.str();
}

// Lays a merged block over the plain grid by hand (top-left cell (k, j),
// n columns, m rows): the convention the table keeps, without the merge code.
inline void MakeBlock(COlvoObject& t, int k, int j, int n, int m)
{
    ShareGrid w = GetWidths(t);
    ShareGrid h = GetHeights(t);
    for (int y = j; y < j + m; ++y)
    {
        for (int x = k + 1; x < k + n; ++x)
        {
            w[y][k] += w[y][x];
            w[y][x] = 0;
        }
    }
    for (int x = k; x < k + n; ++x)
    {
        for (int y = j + 1; y < j + m; ++y)
        {
            h[j][x] += h[y][x];
            h[y][x] = 0;
        }
    }
    SetWidths(t, w);
    SetHeights(t, h);
}

// Everything a table keeps between operations:
// - the counts, the data block and m_tableCells in step;
// - every cell a distinct text frame whose parent is the table, chained in
//   row-major order;
// - no negative share; each row's widths and each column's heights add up
//   to 10000;
// - the merged-block convention: a width-0 cell is covered by its left
//   neighbour and so has the same height status (both 0, or both the same
//   share); a height-0 cell likewise with the cell above it; column (row)
//   boundaries that several rows (columns) show lie at the same place.
//   Columns whose widths are all 0 and rows whose heights are all 0
//   (collapsed) are left out of the cover rules, and so are zero-size cells
//   in the first row or column, which cover nothing (a row inserted without
//   height in which a block then starts).
inline ::testing::AssertionResult TableInvariants(const COlvoObject& t)
{
    auto fail = [&](const std::string& what) {
        return ::testing::AssertionFailure()
               << what << "\n  widths  " << Str(GetWidths(t)) << "\n  heights " << Str(GetHeights(t));
    };
    const int c = TableCols(t);
    const int r = TableRows(t);
    if (!t.IsTable(true))
        return ::testing::AssertionFailure() << "not a table";
    if (c <= 0 || r <= 0)
        return ::testing::AssertionFailure() << "counts " << c << " x " << r;
    const size_t n = static_cast<size_t>(c) * static_cast<size_t>(r);
    if (!t.m_pInherentData || t.m_ObjectData.InherentDataSize != n * sizeof(TableCellEntry))
        return ::testing::AssertionFailure()
               << "InherentDataSize " << t.m_ObjectData.InherentDataSize << " for " << c << " x " << r;
    if (t.m_tableCells.size() != n)
        return ::testing::AssertionFailure() << "m_tableCells has " << t.m_tableCells.size() << " for " << n;
    for (size_t i = 0; i < n; ++i)
    {
        const COlvoObject* p = t.m_tableCells[i];
        const std::string at = "cell " + std::to_string(i);
        if (!p)
            return ::testing::AssertionFailure() << at << " is null";
        if (p->GetType() != ElementKind::TextBox)
            return ::testing::AssertionFailure() << at << " is of kind " << p->GetType();
        if (p->m_pParent != &t)
            return ::testing::AssertionFailure() << at << " has another parent";
        if (p->m_pPrev != (i ? t.m_tableCells[i - 1] : nullptr))
            return ::testing::AssertionFailure() << at << " has the wrong previous link";
        if (p->m_pNext != (i + 1 < n ? t.m_tableCells[i + 1] : nullptr))
            return ::testing::AssertionFailure() << at << " has the wrong next link";
        for (size_t i2 = 0; i2 < i; ++i2)
            if (t.m_tableCells[i2] == p)
                return ::testing::AssertionFailure() << at << " is also cell " << i2;
    }
    const ShareGrid w = GetWidths(t);
    const ShareGrid h = GetHeights(t);
    for (int j = 0; j < r; ++j)
    {
        long long s = 0;
        for (int k = 0; k < c; ++k)
        {
            if (w[j][k] < 0 || h[j][k] < 0)
                return fail("negative share at column " + std::to_string(k) + ", row " + std::to_string(j));
            s += w[j][k];
        }
        if (s != COlvoObject::ShareWhole)
            return fail("widths of row " + std::to_string(j) + " add up to " + std::to_string(s));
    }
    for (int k = 0; k < c; ++k)
    {
        long long s = 0;
        for (int j = 0; j < r; ++j)
            s += h[j][k];
        if (s != COlvoObject::ShareWhole)
            return fail("heights of column " + std::to_string(k) + " add up to " + std::to_string(s));
    }
    std::vector<bool> colGone(static_cast<size_t>(c), true);
    std::vector<bool> rowGone(static_cast<size_t>(r), true);
    for (int j = 0; j < r; ++j)
        for (int k = 0; k < c; ++k)
        {
            if (w[j][k])
                colGone[k] = false;
            if (h[j][k])
                rowGone[j] = false;
        }
    for (int j = 0; j < r; ++j)
        for (int k = 0; k < c; ++k)
        {
            const std::string at = " at column " + std::to_string(k) + ", row " + std::to_string(j);
            if (w[j][k] == 0 && !colGone[k] && !rowGone[j])
            {
                int l = k - 1;
                while (l >= 0 && colGone[l])
                    --l;
                // Nothing to its left: the cell is the zero-width start of a
                // row, which the boundary check below still holds in line.
                if (l >= 0 && ((h[j][k] == 0) != (h[j][l] == 0) || (h[j][k] && h[j][k] != h[j][l])))
                    return fail("cell covered from the left differs in height from its neighbour" + at);
            }
            if (h[j][k] == 0 && !rowGone[j] && !colGone[k])
            {
                int a = j - 1;
                while (a >= 0 && rowGone[a])
                    --a;
                if (a >= 0 && ((w[j][k] == 0) != (w[a][k] == 0) || (w[j][k] && w[j][k] != w[a][k])))
                    return fail("cell covered from above differs in width from the cell above" + at);
            }
        }
    // Boundaries line up: where a row starts a cell at column k, the widths
    // before it add up to the same in every such row.
    for (int k = 1; k < c; ++k)
    {
        long long x = -1;
        for (int j = 0; j < r; ++j)
        {
            if (w[j][k] == 0 || rowGone[j])
                continue;
            long long s = 0;
            for (int l = 0; l < k; ++l)
                s += w[j][l];
            if (x < 0)
                x = s;
            else if (s != x)
                return fail("column boundary " + std::to_string(k) + " lies at " + std::to_string(s) + " in row " +
                            std::to_string(j) + " and at " + std::to_string(x) + " above");
        }
    }
    for (int j = 1; j < r; ++j)
    {
        long long y = -1;
        for (int k = 0; k < c; ++k)
        {
            if (h[j][k] == 0 || colGone[k])
                continue;
            long long s = 0;
            for (int a = 0; a < j; ++a)
                s += h[a][k];
            if (y < 0)
                y = s;
            else if (s != y)
                return fail("row boundary " + std::to_string(j) + " lies at " + std::to_string(s) + " in column " +
                            std::to_string(k) + " and at " + std::to_string(y) + " to the left");
        }
    }
    return ::testing::AssertionSuccess();
}

#define EXPECT_TABLE_OK(t) EXPECT_TRUE(TableInvariants(t))
#define ASSERT_TABLE_OK(t) ASSERT_TRUE(TableInvariants(t))

class TableTest : public ElementTest
{
protected:
    // Default place of a table the tests make (page coordinates).
    static constexpr RECT DefaultRect = {100, 50, 500, 350};

    // A new c x r table at rc with even shares (the last row and column
    // taking the remainder), owned by the fixture. Its style is plain (shape
    // 0, no shadow), so its inner rectangle is (0, 0) to its size.
    COlvoObject& MakeTable(int c, int r, RECT rc = DefaultRect)
    {
        tables.push_back(std::make_unique<COlvoObject>(ElementKind::Table, &styles));
        COlvoObject& t = *tables.back();
        // Whatever cells construction made give way to a c x r grid.
        for (COlvoObject* p : t.m_tableCells)
            delete p;
        t.m_tableCells.clear();
        delete[] t.m_pInherentData;
        t.m_pInherentData = nullptr;
        t.m_ObjectData.InherentDataSize = 0;
        t.m_ObjectData.Property.TableSheet.ColCount = c;
        t.m_ObjectData.Property.TableSheet.RowCount = r;
        t.m_ObjectData.Rect = rc;
        t.m_ObjectData.DiagramStyle.Shape = 0;
        t.m_ObjectData.DiagramStyle.Shadow = 0;
        t.CreateCells();
        SetColumnWidths(t, EvenShares(c));
        SetRowHeights(t, EvenShares(r));
        services.calls.clear();
        return t;
    }

    // The cell at column k, row j.
    static COlvoObject* CellAt(const COlvoObject& t, int k, int j) { return t.GetTableCell(j * TableCols(t) + k); }

    std::vector<std::unique_ptr<COlvoObject>> tables;
};
