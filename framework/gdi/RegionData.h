// A set of device pixels kept as horizontal bands, each band a sorted list of
// disjoint half-open x spans; touching bands with equal spans are merged, so
// two equal sets have equal representations. This is what regions, clip
// regions and the coverage of every drawn primitive are made of.
#pragma once

#include "framework/core/Geometry.h"

#include <vector>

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
