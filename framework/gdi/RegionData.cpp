#include "framework/gdi/RegionData.h"

#include "framework/gdi/GdiDefs.h"

#include <algorithm>

namespace
{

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

const std::vector<int>* FindRow(const std::vector<CRegionData::Band>& bands, int y)
{
    auto it =
        std::upper_bound(bands.begin(), bands.end(), y, [](int v, const CRegionData::Band& b) { return v < b.bottom; });
    if (it == bands.end() || it->top > y)
        return nullptr;
    return &it->xs;
}

} // namespace

CRegionData::CRegionData(const RECT& rc)
{
    if (rc.left < rc.right && rc.top < rc.bottom)
    {
        m_bands.push_back(Band{rc.top, rc.bottom, {rc.left, rc.right}});
        m_bounds = CRect(rc);
    }
}

CRegionData CRegionData::FromSpans(std::vector<Span> spans)
{
    CRegionData r;
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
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
            if (!row.empty() && s.x0 <= row.back())
                row.back() = std::max(row.back(), s.x1);
            else
            {
                row.push_back(s.x0);
                row.push_back(s.x1);
            }
        }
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
    int l = m_bands.front().xs.front(), r = m_bands.front().xs.back();
    for (const Band& b : m_bands)
    {
        l = std::min(l, b.xs.front());
        r = std::max(r, b.xs.back());
    }
    m_bounds = CRect(l, m_bands.front().top, r, m_bands.back().bottom);
}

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
        if (b.top >= rc.bottom)
            break;
        for (size_t i = 0; i + 1 < b.xs.size(); i += 2)
            if (b.xs[i] < rc.right && b.xs[i + 1] > rc.left)
                return true;
    }
    return false;
}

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
    return CombineSweep(*this, CRegionData(rc), RGN_AND);
}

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
        while (ia < a.m_bands.size() && a.m_bands[ia].bottom <= y0)
            ++ia;
        while (ib < b.m_bands.size() && b.m_bands[ib].bottom <= y0)
            ++ib;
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

CRegionData CRegionData::Boundary() const
{
    CRegionData r;
    static const std::vector<int> kEmpty;
    std::vector<int> shrunk, tmp, interior, edge;
    auto emit = [&](int y0, int y1, const std::vector<int>& row, const std::vector<int>& above,
                    const std::vector<int>& below) {
        shrunk.clear();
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
            emit(b.top, b.bottom, b.xs, above, below);
            continue;
        }
        emit(b.top, b.top + 1, b.xs, above, b.xs);
        if (h > 2)
            emit(b.top + 1, b.bottom - 1, b.xs, b.xs, b.xs);
        emit(b.bottom - 1, b.bottom, b.xs, b.xs, below);
    }
    r.Finish();
    return r;
}
