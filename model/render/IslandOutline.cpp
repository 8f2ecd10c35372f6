// The outline of an open island: the hull of one rectangle per card and
// nested island, straightened side by side as the heading card asks, and
// cached in the heading card's data block so that drawing, hit tests and
// regions do not rebuild it each time.
#include "foundation/draw/OutlineRects.h"
#include "model/element/OlvoObject.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

using namespace ElementKind;

namespace
{

// A damaged tree's siblings or nesting could run on without end.
constexpr int kMaxSiblings = 100000;
constexpr int kMaxNesting = 64;
constexpr size_t kMaxRects = 1 << 20;

// Bit 2 (bottom) clear and exactly one of the sides: the title band keeps
// to the top and a strip runs down that side.
bool HasSideStrip(int g)
{
    // Bits 4 and 8 stand for the left and right side. So g = 4 or g = 9 gives a strip, while g =
    // 12 names both sides and g = 6 has the bottom bit set, and neither does.
    return (g & 2) == 0 && (((g & 4) != 0) != ((g & 8) != 0));
}

// Walks the card tree depth first and gathers the raw rectangles for the hull. A nested island
// adds its own band or box after the rectangles of its children.
struct CRectCollector
{
    bool bInPage;
    // Margin added per nesting level. With 6 here and a first margin of 6, cards directly under
    // the heading card grow by 6 and those one island deeper by 12, which leaves room for the
    // inner frame.
    int nStep;
    // Owned by the caller, so the collector must not outlive it.
    std::vector<RECT>& rects;

    void Add(RECT r, int m)
    {
        // At the limit further rectangles are dropped silently, and the outline is built from
        // those already held.
        if (rects.size() >= kMaxRects)
            return;
        ::InflateRect(&r, m, m);
        rects.push_back(r);
    }

    void Collect(COlvoObject* pFirst, int m, int e, int nDepth)
    {
        if (nDepth > kMaxNesting)
            return;
        int n = 0;
        for (COlvoObject* p = pFirst; p != nullptr && n < kMaxSiblings; p = p->GetYounger(), ++n)
        {
            if (!p->IsVisible())
                continue;
            if (p->GetKind() != Island)
            {
                // The flag is cleared just for the measurement and put back at once, so the
                // element comes out of the walk unchanged.
                const BYTE bSingle = p->m_bSingleSelect;
                p->m_bSingleSelect = 0;
                CRect r = p->GetRect(100, bInPage, true, true, true);
                p->m_bSingleSelect = bSingle;
                r.right += e;
                r.bottom += e;
                Add(r, m);
                continue;
            }
            const StyleData& title = p->m_ObjectData.Property.Card.TitleStyle;
            // Shadow depth is added at the right and bottom and accumulates inward: an island of
            // depth 4 holding one of depth 3 widens the inner one's cards by 7. The walk starts at
            // 0, so the heading card's own shadow is not counted.
            const int e2 = e + (title.Shadow != 0 ? title.Depth : 0);
            Collect(p->GetChild(), m + nStep, e2, nDepth + 1);
            const CRect island = p->GetIslandRect(100, true, true);
            if (p->m_ObjectData.Moved)
            {
                // A reshaped island counts as one box, in addition to the rectangles its children
                // have already added.
                Add(CRect(island.left, island.top, island.right + e2, island.bottom + e2), m);
                continue;
            }
            // The title supplies the vertical range and the island the width, so the band spans
            // the whole island.
            const CRect titleRect = p->GetIslandTitleRect(100, false);
            CRect band(island.left, titleRect.top, island.right + e2, titleRect.bottom + e2);
            const int g = p->GetGroupLineCorrect();
            if (g != 0 && g != 1)
            {
                if (HasSideStrip(g))
                {
                    // With m = 6 the strip is 60 wide, and 72 once Add has inflated it on both
                    // sides.
                    const int w = 10 * m;
                    const LONG bottom = island.bottom - 1 + e2;
                    const CRect strip = (g & 4) ? CRect(band.left, band.top, band.left + w, bottom)
                                                : CRect(band.right - w, band.top, band.right, bottom);
                    Add(band, m);
                    Add(strip, m);
                    continue;
                }
                // The remaining values of g cover the island down to its bottom edge.
                band.bottom = island.bottom + e2;
            }
            Add(band, m);
        }
    }
};

// An upper estimate used to reserve storage, under the same limits as Collect. A reshaped island
// may be counted twice for its strip although Collect adds one box.
int CountRects(COlvoObject* pFirst, int nDepth)
{
    if (nDepth > kMaxNesting)
        return 0;
    int nCount = 0;
    int n = 0;
    for (COlvoObject* p = pFirst; p != nullptr && n < kMaxSiblings; p = p->GetYounger(), ++n)
    {
        if (!p->IsVisible())
            continue;
        if (p->GetKind() == Island)
        {
            nCount += CountRects(p->GetChild(), nDepth + 1) + 1;
            if (HasSideStrip(p->GetGroupLineCorrect()))
                ++nCount;
        }
        else
            ++nCount;
    }
    return nCount;
}

// The rectangles straightened along the sides the bits of g name, then,
// with bAdjust, edges less than b inside the extremes snapped onto them.
void Straighten(std::vector<RECT>& rects, int g, bool bAdjust, int b)
{
    auto extremes = [&rects](LONG& l, LONG& t, LONG& r, LONG& btm) {
        l = t = INT_MAX;
        r = btm = INT_MIN;
        for (const RECT& rc : rects)
        {
            l = std::min(l, rc.left);
            t = std::min(t, rc.top);
            r = std::max(r, rc.right);
            btm = std::max(btm, rc.bottom);
        }
    };
    LONG L, T, R, B;
    // The extremes are taken once, but each step below sees the edges moved by the steps before
    // it. With g = 5 a rectangle at the right edge is first raised to T, and because its top now
    // equals T it is then also widened to L.
    extremes(L, T, R, B);
    if (g & 1)
        for (RECT& rc : rects)
            if (rc.left == L || rc.right == R)
                rc.top = T;
    if (g & 2)
        for (RECT& rc : rects)
            if (rc.left == L || rc.right == R)
                rc.bottom = B;
    if (g & 4)
        for (RECT& rc : rects)
            if (rc.top == T || rc.bottom == B)
                rc.left = L;
    if (g & 8)
        for (RECT& rc : rects)
            if (rc.top == T || rc.bottom == B)
                rc.right = R;
    if (!bAdjust)
        return;
    extremes(L, T, R, B);
    for (RECT& rc : rects)
    {
        // The comparison is strict: with b = 6 and L = 100, a left edge at 105 moves to 100 and
        // one at 106 stays.
        if (rc.left - L < b)
            rc.left = L;
        if (rc.top - T < b)
            rc.top = T;
        if (R - rc.right < b)
            rc.right = R;
        if (B - rc.bottom < b)
            rc.bottom = B;
    }
}

} // namespace

// Fills points and returns their number, 0 when there is nothing to outline. Without bUseCache the
// stored block is neither read nor replaced.
int COlvoObject::GetIslandOutline(std::vector<POINT>& points, bool bInPage, int nMargin, bool bUseCache)
{
    points.clear();
    if (bUseCache && m_pInherentData != nullptr && m_ObjectData.InherentDataSize >= sizeof(POINT))
    {
        const size_t n = m_ObjectData.InherentDataSize / sizeof(POINT);
        points.resize(n);
        std::memcpy(points.data(), m_pInherentData, n * sizeof(POINT));
        // A reshaped island keeps its outline relative to the parent.
        if (GetKind() == Island && m_ObjectData.Moved && HasParent())
        {
            const CPoint offset = GetOriginOffset();
            for (POINT& p : points)
            {
                p.x += offset.x;
                p.y += offset.y;
            }
        }
        return static_cast<int>(n);
    }

    std::vector<RECT> rects;
    rects.reserve(static_cast<size_t>(std::min<int>(CountRects(GetChild(), 0), static_cast<int>(kMaxRects))));
    CRectCollector{bInPage, nMargin, rects}.Collect(GetChild(), nMargin, 0, 0);
    // With no visible cards the stored block is left as it was.
    if (rects.empty())
        return 0;
    const int g = GetGroupLineCorrect();
    // All four side bits together make the outline the plain bounding box, closed by repeating its
    // first corner.
    if (g == 15)
    {
        LONG L = INT_MAX, T = INT_MAX, R = INT_MIN, B = INT_MIN;
        for (const RECT& rc : rects)
        {
            L = std::min(L, rc.left);
            T = std::min(T, rc.top);
            R = std::max(R, rc.right);
            B = std::max(B, rc.bottom);
        }
        points = {{L, T}, {R, T}, {R, B}, {L, B}, {L, T}};
    }
    else
    {
        Straighten(rects, g, GetAutoAdjust() != 0, nMargin);
        // Room for four corners per rectangle and a closing point. The vector is then cut to the
        // count returned, with a negative count treated as none.
        points.resize(rects.size() * 4 + 1);
        const int n = OutlineRects(rects.data(), static_cast<int>(rects.size()), points.data());
        points.resize(static_cast<size_t>(std::max(n, 0)));
    }

    if (bUseCache && !points.empty())
    {
        const size_t bytes = points.size() * sizeof(POINT);
        // The new block is complete before the old one is released, so a failed allocation leaves
        // the stored outline intact.
        auto* pBlock = new BYTE[bytes];
        std::memcpy(pBlock, points.data(), bytes);
        // Read back relative to the parent, as a reshaped outline is kept.
        if (GetKind() == Island && m_ObjectData.Moved && HasParent())
        {
            const CPoint offset = GetOriginOffset();
            auto* pStored = reinterpret_cast<POINT*>(pBlock);
            for (size_t i = 0; i < points.size(); ++i)
            {
                pStored[i].x -= offset.x;
                pStored[i].y -= offset.y;
            }
        }
        // The heading card owns the block, which must come from new BYTE[] to match this delete[].
        // Pointer and byte size change together, since the reader derives the point count from the
        // size.
        delete[] m_pInherentData;
        m_pInherentData = pBlock;
        m_ObjectData.InherentDataSize = static_cast<DWORD>(bytes);
    }
    return static_cast<int>(points.size());
}
