/*
 * Combines pixel sets by sweeping sorted edges: rows are cut where either operand's bands start or
 * end, and within each slice the x edges are walked once. CRegionData keeps the result as bands,
 * and its builders end in Finish, which brings them to the one merged form that Type and equality
 * depend on. CSpanList does the same work row by row without building bands, reading its inputs
 * forwards in one pass. That pass needs ordered lists, so spans given by Add go through Order
 * first. Output arguments are cleared at the start and so must not be one of the inputs.
 */
#include "framework/gdi/RegionData.h"

#include "framework/gdi/GdiDefs.h"

#include <algorithm>
#include <cstdint>

namespace
{

// Each operation gives false when both inputs are false, so a sweep that has passed the last edge
// of both lists is outside again and its output has an even number of edges.
bool Apply(int op, bool a, bool b)
{
    switch (op)
    {
    case RGN_AND:
        return a && b;
    case RGN_OR:
        return a || b;
    case RGN_XOR:
        return a != b;
    case RGN_DIFF:
        return a && !b;
    default:
        return a;
    }
}

// Combines two sorted span lists by a sweep over their edges.
void CombineSpans(const std::vector<int>& a, const std::vector<int>& b, int op, std::vector<int>& out)
{
    // Cleared before the inputs are read, so out must be neither a nor b.
    out.clear();
    size_t ia = 0, ib = 0;
    bool inA = false, inB = false, inOut = false;
    while (ia < a.size() || ib < b.size())
    {
        int x;
        if (ib >= b.size() || (ia < a.size() && a[ia] <= b[ib]))
            x = a[ia];
        else
            x = b[ib];
        // All edges at x are taken from both lists before the result is judged. Spans that touch,
        // such as [0, 4) from a and [4, 9) from b under RGN_OR, therefore come out as the one span
        // [0, 9), with no edge at 4.
        while (ia < a.size() && a[ia] == x)
        {
            inA = !inA;
            ++ia;
        }
        while (ib < b.size() && b[ib] == x)
        {
            inB = !inB;
            ++ib;
        }
        bool now = Apply(op, inA, inB);
        if (now != inOut)
        {
            if (!now && !out.empty() && out.back() == x)
                out.pop_back(); // an empty span
            else
                out.push_back(x);
            inOut = now;
        }
    }
}

// Sorted intervals, possibly overlapping, merged into disjoint spans; touching
// spans join.
void MergeIntervals(std::vector<std::pair<int, int>>& iv, std::vector<int>& out)
{
    // The intervals [0, 4), [4, 6) and [5, 9) give the edge list {0, 9}. Sorting by start means an
    // interval can only meet the last span written, so looking at out.back() is enough. The
    // caller's iv is left reordered.
    out.clear();
    std::sort(iv.begin(), iv.end());
    for (const auto& [x0, x1] : iv)
    {
        if (x1 <= x0)
            continue;
        if (!out.empty() && x0 <= out.back())
            out.back() = std::max(out.back(), x1);
        else
        {
            out.push_back(x0);
            out.push_back(x1);
        }
    }
}

// Binary search for the first band whose bottom lies below y; bands are disjoint and ascending, so
// no other band can hold the row. If that band starts after y, the row falls in a gap and the
// result is null, as it is past the last band. The pointer refers into the band itself and lasts
// only while the bands are unchanged.
const std::vector<int>* FindRow(const std::vector<CRegionData::Band>& bands, int y)
{
    auto it =
        std::upper_bound(bands.begin(), bands.end(), y, [](int v, const CRegionData::Band& b) { return v < b.bottom; });
    if (it == bands.end() || it->top > y)
        return nullptr;
    return &it->xs;
}

} // namespace

// A rectangle with no width or height leaves the region without bands, which is the sole form of
// an empty region.
CRegionData::CRegionData(const RECT& rc)
{
    if (rc.left < rc.right && rc.top < rc.bottom)
    {
        m_bands.push_back(Band{rc.top, rc.bottom, {rc.left, rc.right}});
        m_bounds = CRect(rc);
    }
}

// Takes the rows as they stand, without sorting or joining, so a list filled by Add must have been
// through Order first. Touching spans left apart would give bands that compare unequal to the same
// pixels built another way.
CRegionData::CRegionData(const CSpanList& list)
{
    const std::vector<Span>& spans = list.Spans();
    std::vector<int> row;
    size_t i = 0;
    while (i < spans.size())
    {
        int y = spans[i].y;
        row.clear();
        for (; i < spans.size() && spans[i].y == y; ++i)
        {
            row.push_back(spans[i].x0);
            row.push_back(spans[i].x1);
        }
        // Growing the last band while rows repeat means a 100-row rectangle makes one band here
        // instead of 100 for Finish to merge. The test on bottom keeps rows with a gap between
        // them apart.
        if (!m_bands.empty() && m_bands.back().bottom == y && m_bands.back().xs == row)
            m_bands.back().bottom = y + 1;
        else
            m_bands.push_back(Band{y, y + 1, row});
    }
    Finish();
}

CRegionData CRegionData::FromSpans(std::vector<Span> spans)
{
    CRegionData r;
    auto before = [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; };
    // Spans from a top-down scan are usually in order already, and the linear check then saves the
    // sort.
    if (!std::is_sorted(spans.begin(), spans.end(), before))
        std::sort(spans.begin(), spans.end(), before);
    std::vector<int> row;
    size_t i = 0;
    while (i < spans.size())
    {
        int y = spans[i].y;
        row.clear();
        for (; i < spans.size() && spans[i].y == y; ++i)
        {
            const Span& s = spans[i];
            if (s.x1 <= s.x0)
                continue;
            // Touching counts as overlapping: [0, 3) followed by [3, 5) is stored as {0, 5}, as
            // the merged form requires.
            if (!row.empty() && s.x0 <= row.back())
                row.back() = std::max(row.back(), s.x1);
            else
            {
                row.push_back(s.x0);
                row.push_back(s.x1);
            }
        }
        // A row whose spans were all empty must not become a band, since emptiness is judged by
        // the absence of bands.
        if (row.empty())
            continue;
        if (!r.m_bands.empty() && r.m_bands.back().bottom == y && r.m_bands.back().xs == row)
            r.m_bands.back().bottom = y + 1;
        else
            r.m_bands.push_back(Band{y, y + 1, row});
    }
    r.Finish();
    return r;
}

// Cuts the plane at every top and bottom edge. Rectangles over rows 0 to 10 and 5 to 15 give the
// slices 0 to 5, 5 to 10 and 10 to 15; no edge falls inside a slice, so a rectangle covers it
// fully or not at all.
CRegionData CRegionData::FromRects(const std::vector<RECT>& rects)
{
    CRegionData r;
    std::vector<int> ys;
    for (const RECT& rc : rects)
        if (rc.left < rc.right && rc.top < rc.bottom)
        {
            ys.push_back(rc.top);
            ys.push_back(rc.bottom);
        }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<std::pair<int, int>> iv;
    std::vector<int> xs;
    for (size_t k = 0; k + 1 < ys.size(); ++k)
    {
        int y0 = ys[k], y1 = ys[k + 1];
        iv.clear();
        // Height needs no test here: top <= y0 and bottom >= y1 with y0 < y1 already rule out a
        // flat or inverted rectangle.
        for (const RECT& rc : rects)
            if (rc.left < rc.right && rc.top <= y0 && rc.bottom >= y1)
                iv.emplace_back(rc.left, rc.right);
        MergeIntervals(iv, xs);
        if (!xs.empty())
            r.m_bands.push_back(Band{y0, y1, xs});
    }
    r.Finish();
    return r;
}

// Expects bands in ascending order without overlap; it drops empty ones and joins neighbours but
// does not sort. Any code that fills m_bands directly has to call this afterwards, or the bounds
// and the merged form no longer hold.
void CRegionData::Finish()
{
    std::vector<Band> merged;
    merged.reserve(m_bands.size());
    for (Band& b : m_bands)
    {
        if (b.xs.empty() || b.bottom <= b.top)
            continue;
        if (!merged.empty() && merged.back().bottom == b.top && merged.back().xs == b.xs)
            merged.back().bottom = b.bottom;
        else
            merged.push_back(std::move(b));
    }
    m_bands = std::move(merged);
    if (m_bands.empty())
    {
        m_bounds = CRect();
        return;
    }
    // Top and bottom come straight from the first and last band, but left and right need a look at
    // every band, since any of them may reach furthest.
    int l = m_bands.front().xs.front(), r = m_bands.front().xs.back();
    for (const Band& b : m_bands)
    {
        l = std::min(l, b.xs.front());
        r = std::max(r, b.xs.back());
    }
    m_bounds = CRect(l, m_bands.front().top, r, m_bands.back().bottom);
}

// Reads the shape off the merged form: a rectangle is exactly one band with one pair of edges. Two
// unmerged halves of a rectangle would be reported as complex.
int CRegionData::Type() const
{
    if (m_bands.empty())
        return NULLREGION;
    if (m_bands.size() == 1 && m_bands[0].xs.size() == 2)
        return SIMPLEREGION;
    return COMPLEXREGION;
}

std::vector<RECT> CRegionData::Rects() const
{
    std::vector<RECT> out;
    for (const Band& b : m_bands)
        for (size_t i = 0; i + 1 < b.xs.size(); i += 2)
            out.push_back(RECT{b.xs[i], b.top, b.xs[i + 1], b.bottom});
    return out;
}

// With edges {2, 5, 8, 10}, x = 2 has one edge at or before it and is inside, while x = 5 has two
// and is outside, in keeping with half-open spans.
bool CRegionData::Contains(int x, int y) const
{
    const std::vector<int>* row = FindRow(m_bands, y);
    if (row == nullptr)
        return false;
    // Odd count of edges at or left of x: inside.
    auto n = std::upper_bound(row->begin(), row->end(), x) - row->begin();
    return (n & 1) != 0;
}

bool CRegionData::Intersects(const RECT& rc) const
{
    if (rc.left >= rc.right || rc.top >= rc.bottom)
        return false;
    for (const Band& b : m_bands)
    {
        if (b.bottom <= rc.top)
            continue;
        // Bands ascend, so no later one can reach the rectangle either.
        if (b.top >= rc.bottom)
            break;
        for (size_t i = 0; i + 1 < b.xs.size(); i += 2)
            if (b.xs[i] < rc.right && b.xs[i + 1] > rc.left)
                return true;
    }
    return false;
}

// Shifting every edge by the same amount keeps order, gaps and merging intact, so Finish is not
// needed and the bounds simply move along.
void CRegionData::Offset(int dx, int dy)
{
    for (Band& b : m_bands)
    {
        b.top += dy;
        b.bottom += dy;
        for (int& x : b.xs)
            x += dx;
    }
    if (!m_bands.empty())
        m_bounds.OffsetRect(dx, dy);
}

// Comparing band by band is a true set comparison only because equal sets have the same merged
// bands. The bounds follow from the bands and need no comparison.
bool CRegionData::operator==(const CRegionData& o) const
{
    if (m_bands.size() != o.m_bands.size())
        return false;
    for (size_t i = 0; i < m_bands.size(); ++i)
    {
        const Band& a = m_bands[i];
        const Band& b = o.m_bands[i];
        if (a.top != b.top || a.bottom != b.bottom || a.xs != b.xs)
            return false;
    }
    return true;
}

CRegionData CRegionData::Intersect(const RECT& rc) const
{
    if (IsEmpty())
        return CRegionData();
    if (m_bounds.left >= rc.left && m_bounds.top >= rc.top && m_bounds.right <= rc.right &&
        m_bounds.bottom <= rc.bottom)
        return *this; // wholly inside
    if (m_bands.size() == 1 && m_bands[0].xs.size() == 2)
    {
        RECT out;
        RECT self = m_bounds;
        if (!::IntersectRect(&out, &self, &rc))
            return CRegionData();
        return CRegionData(out);
    }
    // Goes to CombineSweep directly: Combine hands an RGN_AND with a rectangle back to this
    // method, and the two would call each other without end.
    return CombineSweep(*this, CRegionData(rc), RGN_AND);
}

// Takes the cheap ways out before the full sweep. A simple region is identical to its bounds, so
// RGN_AND with one becomes a rectangle clip, and a difference with nothing in common returns a
// unchanged.
CRegionData CRegionData::Combine(const CRegionData& a, const CRegionData& b, int op)
{
    if (op == RGN_AND && b.Type() == SIMPLEREGION)
        return a.Intersect(b.m_bounds);
    if (op == RGN_AND && a.Type() == SIMPLEREGION)
        return b.Intersect(a.m_bounds);
    if (op == RGN_DIFF)
    {
        CRect overlap;
        if (b.IsEmpty() || !overlap.IntersectRect(&a.m_bounds, &b.m_bounds))
            return a;
    }
    return CombineSweep(a, b, op);
}

CRegionData CRegionData::CombineSweep(const CRegionData& a, const CRegionData& b, int op)
{
    // These tests settle every case with an empty operand, so the sweep below runs with bands on
    // both sides.
    if (op == RGN_AND && (a.IsEmpty() || b.IsEmpty()))
        return CRegionData();
    if (b.IsEmpty() && op != RGN_AND)
        return a;
    if (a.IsEmpty() && (op == RGN_OR || op == RGN_XOR))
        return b;
    if (a.IsEmpty())
        return CRegionData();
    std::vector<int> ys;
    ys.reserve(2 * (a.m_bands.size() + b.m_bands.size()));
    for (const Band& bd : a.m_bands)
    {
        ys.push_back(bd.top);
        ys.push_back(bd.bottom);
    }
    for (const Band& bd : b.m_bands)
    {
        ys.push_back(bd.top);
        ys.push_back(bd.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    CRegionData r;
    static const std::vector<int> kEmpty;
    size_t ia = 0, ib = 0;
    std::vector<int> xs;
    for (size_t k = 0; k + 1 < ys.size(); ++k)
    {
        int y0 = ys[k], y1 = ys[k + 1];
        // Slices ascend, so ia and ib only move forwards and the whole sweep passes over each band
        // list once.
        while (ia < a.m_bands.size() && a.m_bands[ia].bottom <= y0)
            ++ia;
        while (ib < b.m_bands.size() && b.m_bands[ib].bottom <= y0)
            ++ib;
        // Both edges of every band are in ys, so a band that has started by y0 and not yet ended
        // covers the whole slice. Otherwise the slice lies in a gap of that operand and counts as
        // an empty row.
        const std::vector<int>& ra = (ia < a.m_bands.size() && a.m_bands[ia].top <= y0) ? a.m_bands[ia].xs : kEmpty;
        const std::vector<int>& rb = (ib < b.m_bands.size() && b.m_bands[ib].top <= y0) ? b.m_bands[ib].xs : kEmpty;
        CombineSpans(ra, rb, op, xs);
        if (xs.empty())
            continue;
        if (!r.m_bands.empty() && r.m_bands.back().bottom == y0 && r.m_bands.back().xs == xs)
            r.m_bands.back().bottom = y1;
        else
            r.m_bands.push_back(Band{y0, y1, xs});
    }
    r.Finish();
    return r;
}

// A pixel is interior when its left, right, upper and lower neighbours are all in the region; the
// outline is each row less its interior. A 10 by 10 square at the origin gives full rows 0 and 9,
// and the edges {0, 1, 9, 10} for rows 1 to 8.
CRegionData CRegionData::Boundary() const
{
    CRegionData r;
    static const std::vector<int> kEmpty;
    std::vector<int> shrunk, tmp, interior, edge;
    auto addBand = [&](int y0, int y1, const std::vector<int>& row, const std::vector<int>& above,
                       const std::vector<int>& below) {
        shrunk.clear();
        // Taking one pixel off each end leaves those with both side neighbours present. Spans one
        // or two pixels wide have none and are outline throughout.
        for (size_t i = 0; i + 1 < row.size(); i += 2)
            if (row[i] + 1 < row[i + 1] - 1)
            {
                shrunk.push_back(row[i] + 1);
                shrunk.push_back(row[i + 1] - 1);
            }
        CombineSpans(shrunk, above, RGN_AND, tmp);
        CombineSpans(tmp, below, RGN_AND, interior);
        CombineSpans(row, interior, RGN_DIFF, edge);
        if (!edge.empty())
            r.m_bands.push_back(Band{y0, y1, edge});
    };
    for (size_t i = 0; i < m_bands.size(); ++i)
    {
        const Band& b = m_bands[i];
        const std::vector<int>& above = (i > 0 && m_bands[i - 1].bottom == b.top) ? m_bands[i - 1].xs : kEmpty;
        const std::vector<int>& below =
            (i + 1 < m_bands.size() && m_bands[i + 1].top == b.bottom) ? m_bands[i + 1].xs : kEmpty;
        int h = b.bottom - b.top;
        if (h == 1)
        {
            addBand(b.top, b.bottom, b.xs, above, below);
            continue;
        }
        // Only the first and last rows of a band border on other bands. The rows between have the
        // band's own spans above and below, so they share one result and are added as a single
        // band; a band two rows high has no such rows.
        addBand(b.top, b.top + 1, b.xs, above, b.xs);
        if (h > 2)
            addBand(b.top + 1, b.bottom - 1, b.xs, b.xs, b.xs);
        addBand(b.bottom - 1, b.bottom, b.xs, b.xs, below);
    }
    r.Finish();
    return r;
}

// ---- span lists -----------------------------------------------------------

namespace
{

using Interval = std::pair<int, int>;

// Sorted disjoint intervals common to both.
void IntersectIntervals(const std::vector<Interval>& a, const std::vector<Interval>& b, std::vector<Interval>& out)
{
    out.clear();
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
    {
        int lo = std::max(a[i].first, b[j].first), hi = std::min(a[i].second, b[j].second);
        if (lo < hi)
            out.emplace_back(lo, hi);
        // The interval that ends first cannot meet anything further on in the other list, so it is
        // the one to leave behind.
        if (a[i].second < b[j].second)
            ++i;
        else
            ++j;
    }
}

// The spans [first, last) of one row as intervals.
void RowIntervals(const CRegionData::Span* first, const CRegionData::Span* last, std::vector<Interval>& out)
{
    out.clear();
    for (; first != last; ++first)
        out.emplace_back(first->x0, first->x1);
}

} // namespace

// Sorts only when Add has seen a span out of order, but always makes the joining pass, because
// spans added in order may still overlap or touch.
void CSpanList::Order()
{
    if (!m_bOrdered)
    {
        auto before = [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; };
        // A line drawn upwards comes in reverse order.
        if (std::is_sorted(m_spans.rbegin(), m_spans.rend(), before))
            std::reverse(m_spans.begin(), m_spans.end());
        else
            SortByRows();
        m_bOrdered = true;
    }
    // Joins in place: w never overtakes i, so no span is overwritten before it has been read.
    size_t w = 0;
    for (size_t i = 0; i < m_spans.size(); ++i)
    {
        const Span s = m_spans[i];
        if (w > 0 && m_spans[w - 1].y == s.y && s.x0 <= m_spans[w - 1].x1)
            m_spans[w - 1].x1 = std::max(m_spans[w - 1].x1, s.x1);
        else
            m_spans[w++] = s;
    }
    m_spans.resize(w);
}

void CSpanList::SortByRows()
{
    auto before = [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; };
    // Needs at least one span. Order sees to that, since an empty list passes its reverse-order
    // test and never gets here.
    int yLow = m_spans.front().y, yHigh = yLow;
    for (const Span& s : m_spans)
    {
        yLow = std::min(yLow, s.y);
        yHigh = std::max(yHigh, s.y);
    }
    // Worked out in 64 bits, as the distance between two int rows can exceed an int.
    std::int64_t rows = std::int64_t{yHigh} - yLow + 1;
    // Keeps the counting table in proportion to the spans: 10 spans may cover up to 104 rows, and
    // anything sparser is sorted by comparison instead.
    if (rows > 4 * static_cast<std::int64_t>(m_spans.size()) + 64)
    {
        std::sort(m_spans.begin(), m_spans.end(), before);
        return;
    }
    // Runs of a few lines over a few rows: counted into their rows, then
    // each row's handful put in order.
    thread_local std::vector<std::uint32_t> start;
    thread_local std::vector<Span> sorted;
    start.assign(static_cast<size_t>(rows) + 1, 0);
    // Counts go one place up, so that the running sum turns start[r] into the first slot of row r.
    // Rows 5, 7 and 5 count as {0, 2, 0, 1} and sum to {0, 2, 2, 3}: row 5 fills slots 0 and 1,
    // row 7 slot 2.
    for (const Span& s : m_spans)
        ++start[static_cast<size_t>(s.y - yLow) + 1];
    for (size_t r = 1; r < start.size(); ++r)
        start[r] += start[r - 1];
    sorted.resize(m_spans.size());
    for (const Span& s : m_spans)
        sorted[start[static_cast<size_t>(s.y - yLow)]++] = s;
    // Insertion sort on x0 within each row. Rows are already in place, so a span never moves past
    // the start of its own row and the cost stays small while rows hold few spans.
    for (size_t i = 1; i < sorted.size(); ++i)
    {
        Span v = sorted[i];
        size_t j = i;
        for (; j > 0 && before(v, sorted[j - 1]); --j)
            sorted[j] = sorted[j - 1];
        sorted[j] = v;
    }
    // The swap leaves the list's former storage in sorted for the thread's next call. Both buffers
    // are let go below once either has grown large, so one huge drawing does not hold memory for
    // the life of the thread.
    m_spans.swap(sorted);
    if (sorted.capacity() > (size_t{1} << 16) || start.capacity() > (size_t{1} << 18))
    {
        std::vector<Span>().swap(sorted);
        std::vector<std::uint32_t>().swap(start);
    }
}

// Writes one span per row for each pair of edges, through Append, so the list must not already
// hold rows below those being added.
void CSpanList::AppendRegion(const CRegionData& rgn, int yFirst, int yEnd)
{
    for (const CRegionData::Band& b : rgn.Bands())
    {
        if (b.bottom <= yFirst)
            continue;
        if (b.top >= yEnd)
            break;
        for (int y = std::max(b.top, yFirst); y < std::min(b.bottom, yEnd); ++y)
            for (size_t i = 0; i + 1 < b.xs.size(); i += 2)
                Append(y, b.xs[i], b.xs[i + 1]);
    }
}

// Compacts in place; dropping and trimming spans does not disturb their order.
void CSpanList::ClipTo(const RECT& rc)
{
    size_t w = 0;
    for (const Span& s : m_spans)
    {
        if (s.y < rc.top || s.y >= rc.bottom)
            continue;
        int x0 = std::max<int>(s.x0, rc.left), x1 = std::min<int>(s.x1, rc.right);
        if (x0 < x1)
            m_spans[w++] = Span{s.y, x0, x1};
    }
    m_spans.resize(w);
}

// Both lists must be in order. With [0, 10) in a and [2, 4) and [8, 15) in b, the pieces are [0,
// 2) and [4, 8); x then stands at 15, and the closing Append ignores the inverted remainder.
void CSpanList::Subtract(const CSpanList& a, const CSpanList& b, CSpanList& out)
{
    out.Clear();
    const std::vector<Span>& as = a.m_spans;
    const std::vector<Span>& bs = b.m_spans;
    size_t j = 0;
    for (size_t i = 0; i < as.size(); ++i)
    {
        const Span& s = as[i];
        while (j < bs.size() && (bs[j].y < s.y || (bs[j].y == s.y && bs[j].x1 <= s.x0)))
            ++j;
        int x = s.x0;
        // Spans of b in this row that reach into s; the next span of a
        // starts past s, so k does not have to move back.
        size_t k = j;
        for (; k < bs.size() && bs[k].y == s.y && bs[k].x0 < s.x1; ++k)
        {
            if (bs[k].x0 > x)
                out.Append(s.y, x, bs[k].x0);
            x = std::max(x, bs[k].x1);
        }
        out.Append(s.y, x, s.x1);
        // A span of b reaching past the end of s may also cover the next span of a, so j moves on
        // only when the last one used ends within s.
        if (k > j && bs[k - 1].x1 <= s.x1)
            j = k;
    }
}

// Needs a in order, since the band index only moves forwards with the rows.
void CSpanList::Intersect(const CSpanList& a, const CRegionData& rgn, CSpanList& out)
{
    out.Clear();
    const std::vector<CRegionData::Band>& bands = rgn.Bands();
    size_t bi = 0;
    for (const Span& s : a.m_spans)
    {
        while (bi < bands.size() && bands[bi].bottom <= s.y)
            ++bi;
        if (bi == bands.size())
            break;
        const CRegionData::Band& b = bands[bi];
        if (b.top > s.y)
            continue;
        // The first pair of the band ending past x0.
        auto it = std::upper_bound(b.xs.begin(), b.xs.end(), s.x0);
        // Rounding down to an even index lands on the start of a pair. With edges {2, 5, 8, 10},
        // x0 = 3 finds index 1 and begins at [2, 5), while x0 = 5 finds index 2 and begins at [8,
        // 10).
        size_t i = static_cast<size_t>(it - b.xs.begin()) & ~size_t{1};
        for (; i + 1 < b.xs.size() && b.xs[i] < s.x1; i += 2)
            out.Append(s.y, std::max(s.x0, b.xs[i]), std::min(s.x1, b.xs[i + 1]));
    }
}

// Walks the rows with three neighbouring groups in view: [prev, start) is the row before, [start,
// end) the current one and [end, next) the one after. A neighbour counts only if its y is exactly
// one away; across a gap the row is outline in full.
void CSpanList::Boundary(const CSpanList& in, CSpanList& out)
{
    out.Clear();
    const std::vector<Span>& sp = in.m_spans;
    thread_local std::vector<Interval> row, above, below, shrunk, tmp, interior;
    size_t prev = 0, start = 0;
    bool hasPrev = false;
    while (start < sp.size())
    {
        int y = sp[start].y;
        size_t end = start;
        while (end < sp.size() && sp[end].y == y)
            ++end;
        bool hasAbove = hasPrev && sp[prev].y == y - 1;
        size_t next = end;
        while (next < sp.size() && sp[next].y == sp[end].y)
            ++next;
        bool hasBelow = end < sp.size() && sp[end].y == y + 1;
        if (end - start == 1 && (!hasAbove || start - prev == 1) && (!hasBelow || next - end == 1))
        {
            // One span in this row and in its neighbours: a convex shape's.
            int a = sp[start].x0, b = sp[start].x1;
            int lo = a + 1, hi = b - 1;
            if (hasAbove && hasBelow && lo < hi)
            {
                // With the row at [0, 10), [2, 8) above and [0, 10) below, the interior narrows to
                // [2, 8) and the outline is [0, 2) and [8, 10). Neighbours that leave lo >= hi
                // allow no interior, hence the second test before splitting.
                lo = std::max({lo, sp[prev].x0, sp[end].x0});
                hi = std::min({hi, sp[prev].x1, sp[end].x1});
            }
            if (hasAbove && hasBelow && lo < hi)
            {
                out.Append(y, a, lo);
                out.Append(y, hi, b);
            }
            else
                out.Append(y, a, b);
            prev = start;
            hasPrev = true;
            start = end;
            continue;
        }
        RowIntervals(sp.data() + start, sp.data() + end, row);
        if (hasAbove)
            RowIntervals(sp.data() + prev, sp.data() + start, above);
        else
            above.clear();
        if (hasBelow)
            RowIntervals(sp.data() + end, sp.data() + next, below);
        else
            below.clear();
        shrunk.clear();
        for (const Interval& v : row)
            if (v.first + 1 < v.second - 1)
                shrunk.emplace_back(v.first + 1, v.second - 1);
        IntersectIntervals(shrunk, above, tmp);
        IntersectIntervals(tmp, below, interior);
        // The row less its interior.
        size_t k = 0;
        // Interior intervals ascend and each lies within one span of the row, so k carries on from
        // span to span. Row [0, 10) with interior [1, 3) and [5, 9) leaves [0, 1), [3, 5) and [9,
        // 10).
        for (const Interval& v : row)
        {
            int x = v.first;
            for (; k < interior.size() && interior[k].first < v.second; ++k)
            {
                out.Append(y, x, interior[k].first);
                x = interior[k].second;
            }
            out.Append(y, x, v.second);
        }
        prev = start;
        hasPrev = true;
        start = end;
    }
}

// Empties the list as well as limiting its storage, so the spans must have been used by then.
void CSpanList::Trim()
{
    constexpr size_t kKept = 1 << 16;
    m_spans.clear();
    m_bOrdered = true;
    // clear() keeps the capacity; swapping with a new vector is what frees it.
    if (m_spans.capacity() > kKept)
        std::vector<Span>().swap(m_spans);
}
