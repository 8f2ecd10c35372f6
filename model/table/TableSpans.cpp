// Spreading and joining merged blocks. A block keeps its whole width in its
// first cell and 0 in the cells it covers to the right (its height likewise
// in its top cell); computations that move boundaries need one share per
// column, so they spread the blocks first and join them afterwards.
#include "model/table/TableGrid.h"

#include <algorithm>

using TableGrid::Axis;

namespace
{

// True when slot nSlot of the line lies under a block from before it: its
// share is 0 behind a share that is not. A 0 with only zeros before it is
// the slot's own (a line that starts without size).
bool IsCovered(const Axis& a, int nLine, int nSlot)
{
    if (a.Get(nLine, nSlot) != 0)
        return false;
    for (int s = 0; s < nSlot; ++s)
        if (a.Get(nLine, s) != 0)
            return true;
    return false;
}

std::vector<int> Spread(COlvoObject& t, bool bWidth)
{
    std::vector<int> spans;
    if (!TableGrid::HasGrid(t))
        return spans;
    const Axis a(t, bWidth);
    spans.assign(static_cast<size_t>(TableGrid::Cols(t)) * TableGrid::Rows(t), 0);
    // Where each boundary lies, from any line in which a cell starts there;
    // -1 where blocks cover it in every line. The grid is in line, so every
    // line that shows a boundary shows it at the same place. A collapsed
    // slot (0 in every line) covers nothing and is covered by nothing: its
    // boundary lies where the next one does.
    std::vector<long long> at(static_cast<size_t>(a.Slots()), -1);
    std::vector<bool> collapsed(static_cast<size_t>(a.Slots()), true);
    for (int x = 0; x < a.Slots(); ++x)
        for (int l = 0; l < a.Lines() && collapsed[x]; ++l)
            collapsed[x] = a.Get(l, x) == 0;
    for (int l = 0; l < a.Lines(); ++l)
    {
        long long nSum = 0;
        for (int x = 0; x < a.Slots(); ++x)
        {
            if (at[x] < 0 && !collapsed[x] && !IsCovered(a, l, x))
                at[x] = nSum;
            nSum += a.Get(l, x);
        }
    }
    for (int x = a.Slots() - 1; x >= 0; --x)
        if (collapsed[x])
            at[x] = x + 1 < a.Slots() ? at[x + 1] : COlvoObject::ShareWhole;
    for (int l = 0; l < a.Lines(); ++l)
    {
        long long nStart = 0;
        for (int k = 0; k < a.Slots(); ++k)
        {
            const int nTotal = a.Get(l, k);
            if (nTotal == 0 || k + 1 >= a.Slots() || a.Get(l, k + 1) != 0)
            {
                nStart += nTotal;
                continue;
            }
            int n = 1;
            while (k + n + 1 < a.Slots() && a.Get(l, k + n + 1) == 0)
                ++n;
            spans[a.Index(l, k)] = n;
            // Each spanned slot reaches to the next boundary another line
            // shows; the slots before a boundary no line shows get 0, and the
            // last slot takes the rest, so the block's total stays.
            long long nPos = nStart;
            int nGiven = 0;
            for (int x = k; x < k + n; ++x)
            {
                long long v = 0;
                if (at[x + 1] >= 0)
                {
                    v = std::clamp<long long>(at[x + 1] - nPos, 0, nTotal - nGiven);
                    nPos += v;
                }
                a.Set(l, x, static_cast<int>(v));
                nGiven += static_cast<int>(v);
            }
            a.Set(l, k + n, nTotal - nGiven);
            nStart += nTotal;
            k += n;
        }
    }
    return spans;
}

void Join(COlvoObject& t, bool bWidth, const std::vector<int>& spans)
{
    if (!TableGrid::HasGrid(t))
        return;
    const Axis a(t, bWidth);
    if (spans.size() != static_cast<size_t>(TableGrid::Cols(t)) * TableGrid::Rows(t))
        return;
    for (int l = 0; l < a.Lines(); ++l)
    {
        for (int k = 0; k < a.Slots(); ++k)
        {
            int n = spans[a.Index(l, k)];
            if (n <= 0)
                continue;
            if (n > a.Slots() - 1 - k)
                n = a.Slots() - 1 - k;
            int nTotal = a.Get(l, k);
            for (int x = k + 1; x <= k + n; ++x)
            {
                nTotal += a.Get(l, x);
                a.Set(l, x, 0);
            }
            a.Set(l, k, nTotal);
            k += n;
        }
    }
}

} // namespace

std::vector<int> COlvoObject::SpreadMergedWidths()
{
    return Spread(*this, true);
}

void COlvoObject::JoinMergedWidths(const std::vector<int>& spans)
{
    Join(*this, true, spans);
}

std::vector<int> COlvoObject::SpreadMergedHeights()
{
    return Spread(*this, false);
}

void COlvoObject::JoinMergedHeights(const std::vector<int>& spans)
{
    Join(*this, false, spans);
}
