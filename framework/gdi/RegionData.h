// A set of device pixels kept as horizontal bands, each band a sorted list of
// disjoint half-open x spans; touching bands with equal spans are merged, so
// two equal sets have equal representations. This is what regions, clip
// regions and the coverage of every drawn primitive are made of.
#pragma once

#include "framework/core/Geometry.h"

#include <vector>

class CSpanList;

class CRegionData
{
public:
    struct Band
    {
        int top;
        int bottom;
        std::vector<int> xs; // x0, x1, x0, x1, ... each pair a span [x0, x1)
    };

    // One row's spans while a region is built row by row.
    struct Span
    {
        int y;
        int x0;
        int x1;
    };

    CRegionData() = default;
    explicit CRegionData(const RECT& rc);
    static CRegionData FromRect(int l, int t, int r, int b) { return CRegionData(RECT{l, t, r, b}); }
    // Spans in any order, overlapping or not.
    static CRegionData FromSpans(std::vector<Span> spans);
    // Rectangles in any order, overlapping or not.
    static CRegionData FromRects(const std::vector<RECT>& rects);
    explicit CRegionData(const CSpanList& spans);

    bool IsEmpty() const { return m_bands.empty(); }
    const CRect& Bounds() const { return m_bounds; }
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Type() const;
    const std::vector<Band>& Bands() const { return m_bands; }
    std::vector<RECT> Rects() const;

    bool Contains(int x, int y) const;
    bool Intersects(const RECT& rc) const;
    void Offset(int dx, int dy);
    bool operator==(const CRegionData& o) const;
    bool operator!=(const CRegionData& o) const { return !(*this == o); }

    // op is RGN_AND, RGN_OR, RGN_XOR or RGN_DIFF.
    static CRegionData Combine(const CRegionData& a, const CRegionData& b, int op);
    CRegionData Intersect(const CRegionData& o) const { return Combine(*this, o, 1); }
    CRegionData Intersect(const RECT& rc) const;

    // Pixels of the region that have a 4-neighbour outside it: the one-pixel
    // outline of a filled shape.
    CRegionData Boundary() const;

private:
    void Finish(); // merges equal neighbouring bands and computes the bounds
    static CRegionData CombineSweep(const CRegionData& a, const CRegionData& b, int op);

    std::vector<Band> m_bands;
    CRect m_bounds;
};

// A set of pixels as rows of spans in order: rows ascending, each row's spans
// sorted, disjoint and apart (touching spans are joined). Shapes are scanned
// into these row by row and painted straight from them, so drawing needs no
// region per primitive; callers keep them to reuse their storage.
class CSpanList
{
public:
    using Span = CRegionData::Span;

    void Clear()
    {
        m_spans.clear();
        m_bOrdered = true;
    }
    bool IsEmpty() const { return m_spans.empty(); }
    const std::vector<Span>& Spans() const { return m_spans; }

    // A span in order: in a later row, or in the last row at or right of the
    // last span's start.
    void Append(int y, int x0, int x1)
    {
        if (x1 <= x0)
            return;
        if (!m_spans.empty())
        {
            Span& last = m_spans.back();
            if (last.y == y && x0 <= last.x1)
            {
                if (x1 > last.x1)
                    last.x1 = x1;
                return;
            }
        }
        m_spans.push_back(Span{y, x0, x1});
    }
    // A span anywhere, overlapping or not; Order() follows before reading.
    void Add(int y, int x0, int x1)
    {
        if (x1 <= x0)
            return;
        if (!m_spans.empty())
        {
            const Span& last = m_spans.back();
            if (y < last.y || (y == last.y && x0 < last.x0))
                m_bOrdered = false;
        }
        m_spans.push_back(Span{y, x0, x1});
    }
    // Puts spans given by Add() in order and joins those that meet.
    void Order();

    // The rows [yFirst, yEnd) of a region.
    void AppendRegion(const CRegionData& rgn, int yFirst, int yEnd);
    // Keeps the part inside the rectangle.
    void ClipTo(const RECT& rc);
    // Pixels of a that are not in b.
    static void Subtract(const CSpanList& a, const CSpanList& b, CSpanList& out);
    // Pixels of a in the region.
    static void Intersect(const CSpanList& a, const CRegionData& rgn, CSpanList& out);
    // Pixels that have a 4-neighbour outside the set (as CRegionData::Boundary).
    static void Boundary(const CSpanList& in, CSpanList& out);
    // Gives back storage grown by a rare huge drawing.
    void Trim();

private:
    void SortByRows();

    std::vector<Span> m_spans;
    bool m_bOrdered = true;
};
