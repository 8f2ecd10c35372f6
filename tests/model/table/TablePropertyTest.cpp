// Random sequences of table operations: after every step the shares add up,
// merged blocks keep their convention and every cell no block covers is hit
// at its centre. A failure prints the sequence that led to it.
#include "TableTestSupport.h"

#include <algorithm>
#include <random>
#include <sstream>

// This file's own names, apart from those of the files built with it.
namespace table_property_test
{

namespace
{

constexpr int kSequences = 10000;
constexpr int kMaxSteps = 10;
constexpr int kMaxLines = 8;
// Large enough that every share of 1 or more is at least one unit wide.
constexpr RECT kCheckRect = {0, 0, 20000, 20000};

class Random
{
public:
    explicit Random(unsigned nSeed) : m_rng(nSeed) {}
    int operator()(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    bool Coin() { return (*this)(0, 1) == 1; }

private:
    std::mt19937 m_rng;
};

bool LineHasCover(const ShareGrid& g, int j)
{
    bool bZero = false;
    bool bAll = true;
    for (int v : g[j])
    {
        bZero = bZero || v == 0;
        bAll = bAll && v == 0;
    }
    return bZero && !bAll;
}

ShareGrid Transposed(const ShareGrid& g)
{
    ShareGrid t(g[0].size(), std::vector<int>(g.size()));
    for (size_t j = 0; j < g.size(); ++j)
        for (size_t k = 0; k < g[j].size(); ++k)
            t[k][j] = g[j][k];
    return t;
}

// Rows a and b may change places when no block reaches into or out of
// either: neither row nor the row after it holds a covered cell (a row
// whose heights are all 0 counts as collapsed, not covered).
bool FreeToSwap(const ShareGrid& heights, int a, int b)
{
    for (int x : {a, a + 1, b, b + 1})
        if (x < static_cast<int>(heights.size()) && LineHasCover(heights, x))
            return false;
    return true;
}

::testing::AssertionResult HitsEveryOpenCell(COlvoObject& t)
{
    t.m_ObjectData.Rect = kCheckRect;
    t.UpdateLayout(false);
    const ShareGrid w = GetWidths(t);
    const ShareGrid h = GetHeights(t);
    for (int j = 0; j < TableRows(t); ++j)
        for (int k = 0; k < TableCols(t); ++k)
        {
            if (w[j][k] == 0 || h[j][k] == 0)
                continue;
            const COlvoObject* p = t.GetCell(k, j);
            const CRect rc = p->ToPageRect(p->m_ObjectData.Rect);
            const CPoint c = rc.CenterPoint();
            const int i = t.HitTestCell(c.x, c.y, true);
            if (i != j * TableCols(t) + k)
                return ::testing::AssertionFailure()
                       << "cell (" << k << "," << j << ") at " << Str(rc) << " not hit at its centre (got " << i << ")";
        }
    return ::testing::AssertionSuccess();
}

// The block cell (k, j) lies in, as first and last column and row: its
// first cell is found leftwards then upwards past covered cells, its extent
// by the covered cells after that one.
CRect BlockOf(const COlvoObject& t, int k, int j)
{
    const ShareGrid w = GetWidths(t);
    const ShareGrid h = GetHeights(t);
    int k0 = k;
    while (k0 > 0 && w[j][k0] == 0)
        --k0;
    int j0 = j;
    while (j0 > 0 && h[j0][k0] == 0)
        --j0;
    int k1 = k0;
    while (k1 + 1 < TableCols(t) && w[j0][k1 + 1] == 0)
        ++k1;
    int j1 = j0;
    while (j1 + 1 < TableRows(t) && h[j1 + 1][k0] == 0)
        ++j1;
    return CRect(k0, j0, std::max(k, k1), std::max(j, j1));
}

} // namespace

class TablePropertyTest : public TableTest
{
protected:
    // One random operation on t; its description for the failure report.
    std::string Step(COlvoObject& t, Random& R)
    {
        const int c = TableCols(t);
        const int r = TableRows(t);
        const int k = R(0, c - 1);
        const int j = R(0, r - 1);
        std::ostringstream s;
        switch (R(0, 13))
        {
        case 0:
        case 1: {
            const bool bRow = R.Coin();
            const bool bBefore = R.Coin();
            const bool bGrow = R(0, 3) != 0;
            if ((bRow ? r : c) >= kMaxLines)
                return "(no insert: full)";
            if (bRow)
                t.InsertRow(k, j, bBefore, bGrow);
            else
                t.InsertColumn(k, j, bBefore, bGrow);
            s << (bRow ? "InsertRow(" : "InsertColumn(") << k << "," << j << "," << bBefore << "," << bGrow << ")";
            break;
        }
        case 2:
        case 3: {
            const bool bRow = R.Coin();
            if ((bRow ? r : c) < 2)
                return "(no delete: last line)";
            if (bRow)
                t.DeleteRow(k, j);
            else
                t.DeleteColumn(k, j);
            s << (bRow ? "DeleteRow(" : "DeleteColumn(") << k << "," << j << ")";
            break;
        }
        case 4: {
            const bool bRow = R.Coin();
            const int n = bRow ? r : c;
            const int a = R(0, n - 1);
            const int b = R(0, n - 1);
            const ShareGrid g = bRow ? GetHeights(t) : Transposed(GetWidths(t));
            if (!FreeToSwap(g, a, b))
                return "(no swap: blocks)";
            if (bRow)
                t.SwapRows(a, b);
            else
                t.SwapColumns(a, b);
            s << (bRow ? "SwapRows(" : "SwapColumns(") << a << "," << b << ")";
            break;
        }
        case 5:
        case 6: {
            const bool bRow = R.Coin();
            const int i = j * c + k;
            const int nPos = R(-100, 20100);
            if (bRow)
                t.MoveRowBoundary(i, nPos);
            else
                t.MoveColumnBoundary(i, nPos);
            s << (bRow ? "MoveRowBoundary(" : "MoveColumnBoundary(") << i << "," << nPos << ")";
            break;
        }
        case 7:
        case 8: {
            const bool bColumn = R.Coin();
            const int i = j * c + k;
            const int nPos = R(-100, 20100);
            const int nApplied = t.MoveCellBorder(bColumn, i, nPos);
            s << "MoveCellBorder(" << bColumn << "," << i << "," << nPos << ") = " << nApplied;
            break;
        }
        case 9:
        case 10: {
            const int w = R(1, 3);
            const int h = R(1, 3);
            // As a user drags over cells: the rectangle grows until it
            // holds every block it touches whole, and all its cells are
            // selected, covered ones too.
            int x0 = k;
            int y0 = j;
            int x1 = std::min(c - 1, k + w - 1);
            int y1 = std::min(r - 1, j + h - 1);
            for (bool bGrew = true; bGrew;)
            {
                bGrew = false;
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x)
                    {
                        const CRect b = BlockOf(t, x, y);
                        if (b.left < x0 || b.top < y0 || b.right > x1 || b.bottom > y1)
                        {
                            x0 = std::min<int>(x0, b.left);
                            y0 = std::min<int>(y0, b.top);
                            x1 = std::max<int>(x1, b.right);
                            y1 = std::max<int>(y1, b.bottom);
                            bGrew = true;
                        }
                    }
            }
            std::vector<int> list;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    list.push_back(y * c + x);
            const bool bDone = t.MergeCells(list.data(), static_cast<int>(list.size()));
            t.SelectAllCells(false);
            s << "MergeCells(" << x0 << "," << y0 << " to " << x1 << "," << y1 << ") = " << bDone;
            break;
        }
        case 11: {
            // Splitting a block whose rows (columns) differ in size puts
            // its new borders where the other columns have none; single
            // cells split cleanly.
            const CRect b = BlockOf(t, k, j);
            if (b.left != k || b.top != j || b.right != k || b.bottom != j)
                return "(no split: merged or covered)";
            const int nCols = R(1, 3);
            const int nRows = R(1, 3);
            if (c + nCols > kMaxLines || r + nRows > kMaxLines)
                return "(no split: full)";
            t.SplitCells(k, j, nCols, nRows);
            s << "SplitCells(" << k << "," << j << "," << nCols << "," << nRows << ")";
            break;
        }
        case 12: {
            const bool bRows = R.Coin();
            for (int x = 0; x < (bRows ? r : c); ++x)
                if (R.Coin())
                    t.SelectCellAt(bRows ? k : x, bRows ? x : j, true);
            s << (bRows ? "EqualizeRowHeights" : "EqualizeColumnWidths") << " of";
            for (int i = 0; i < c * r; ++i)
                if (t.IsCellSelected(i))
                    s << " " << i;
            if (bRows)
                t.EqualizeRowHeights();
            else
                t.EqualizeColumnWidths();
            t.SelectAllCells(false);
            break;
        }
        default: {
            const int nCols = R(1, 5);
            const int nRows = R(1, 5);
            t.SetTableSize(nCols, nRows, true);
            s << "SetTableSize(" << nCols << "," << nRows << ",true)";
            break;
        }
        }
        return s.str();
    }
};

TEST_F(TablePropertyTest, RandomOperationSequencesKeepTheTableWhole)
{
    Random R(20261214);
    for (int nSeq = 0; nSeq < kSequences; ++nSeq)
    {
        tables.clear();
        const int c = R(1, 5);
        const int r = R(1, 5);
        COlvoObject& t = MakeTable(c, r, kCheckRect);
        t.SetID(1); // placed in a document, so resizing makes cells
        std::vector<std::string> log{"table " + std::to_string(c) + " x " + std::to_string(r)};
        const int nSteps = R(1, kMaxSteps);
        for (int nStep = 0; nStep < nSteps; ++nStep)
        {
            const ShareGrid w = GetWidths(t);
            const ShareGrid h = GetHeights(t);
            log.push_back(Step(t, R));
            ::testing::AssertionResult ok = TableInvariants(t);
            if (ok)
                ok = HitsEveryOpenCell(t);
            if (!ok)
            {
                std::string seq;
                for (const std::string& s : log)
                    seq += "\n  " + s;
                FAIL() << "sequence " << nSeq << ", step " << nStep << ":" << seq << "\n  widths before  " << Str(w)
                       << "\n  heights before " << Str(h) << "\n"
                       << ok.message();
            }
        }
    }
}

} // namespace table_property_test
