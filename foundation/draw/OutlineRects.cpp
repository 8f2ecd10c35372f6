#include "foundation/draw/OutlineRects.h"

#include "foundation/draw/StyleData.h"
#include "foundation/draw/ToolGeometry.h"

#include <algorithm>
#include <vector>

namespace
{
// Remainder with the sign of w; the 16-bit width is never negative.
int Parity(int w)
{
    return w % 2;
}

// Corner allowance of rounded shapes at zoom z.
int CornerUnit(int z)
{
    return z * 8 / 100;
}

// Half the corner allowance u / 3 plus the line width; a damaged record's
// shape number stops at the bound the zoomed sizes share.
int HalfCorner(long long u, int w)
{
    return static_cast<int>(std::clamp<long long>((u / 3 + w) / 2, -(1 << 29), 1 << 29));
}

long long Cross(const POINT& o, const POINT& a, const POINT& b)
{
    return (static_cast<long long>(a.x) - o.x) * (static_cast<long long>(b.y) - o.y) -
           (static_cast<long long>(a.y) - o.y) * (static_cast<long long>(b.x) - o.x);
}
} // namespace

void InflateRectForLine(RECT& rc, LONG shape, DWORD width, LONG shadow, LONG depth, bool bSkipPlain, int z)
{
    const int w = LOWORD(width);
    if (!(bSkipPlain && shape <= StyleData::ShapeRectangle))
    {
        int dx, dy;
        if (shape == StyleData::ShapeEllipse)
        {
            dx = (rc.right - rc.left) / 4;
            dy = (rc.bottom - rc.top) / 4;
        }
        else
        {
            long long u = CornerUnit(z);
            if (shape > StyleData::ShapeRoundSmall)
                u *= (shape - StyleData::ShapeRoundSmall) * 3LL;
            dx = dy = HalfCorner(u, w);
        }
        rc.left -= Parity(w);
        rc.top -= Parity(w);
        ::InflateRect(&rc, dx, dy);
    }
    if (shadow != 0)
    {
        rc.right += ScaleBounded(depth, z);
        rc.bottom += ScaleBounded(depth, z);
    }
}

void GetInnerRectEx(RECT& rc, LONG shape, DWORD width, LONG shadow, LONG depth, const RECT* pMargins, bool bInner,
                    int z)
{
    const int w = LOWORD(width);
    rc = {ScaleBounded(rc.left, z), ScaleBounded(rc.top, z), ScaleBounded(rc.right, z), ScaleBounded(rc.bottom, z)};
    if (shape != StyleData::ShapeNone)
    {
        if (bInner)
        {
            int t, r;
            if (shape == StyleData::ShapeEllipse)
            {
                t = (rc.right - rc.left) / 6;
                r = (rc.bottom - rc.top) / 6;
            }
            else if (shape <= StyleData::ShapeRectangle)
            {
                t = r = (w + 1) / 2;
            }
            else
            {
                // Rounded rectangles; shapes 6 and up follow the same rule
                // as 3, their corner allowance growing with the shape.
                long long u = CornerUnit(z);
                if (shape > StyleData::ShapeRoundSmall)
                    u *= shape;
                t = r = HalfCorner(u, w);
                if (shape == StyleData::ShapeRoundLarge)
                {
                    ++t;
                    ++r;
                }
            }
            rc = {rc.left + t, rc.top + r, rc.right + Parity(w) - t, rc.bottom + Parity(w) - r};
        }
        else
        {
            rc = {rc.left - Parity(w), rc.top - Parity(w), rc.right + 1, rc.bottom + 1};
        }
    }
    if (shadow != 0 && bInner)
    {
        rc.right -= ScaleBounded(depth, z);
        rc.bottom -= ScaleBounded(depth, z);
    }
    if (pMargins != nullptr)
    {
        rc.left += ScaleBounded(pMargins->left, z);
        rc.top += ScaleBounded(pMargins->top, z);
        rc.right -= ScaleBounded(pMargins->right, z);
        rc.bottom -= ScaleBounded(pMargins->bottom, z);
    }
}

int OutlineRects(const RECT* pRects, int count, POINT* pPoints)
{
    if (count <= 0)
        return 0;
    std::vector<POINT> corners;
    corners.reserve(static_cast<size_t>(count) * 4);
    for (int i = 0; i < count; ++i)
    {
        const RECT& r = pRects[i];
        corners.push_back({r.left, r.top});
        corners.push_back({r.right, r.top});
        corners.push_back({r.right, r.bottom});
        corners.push_back({r.left, r.bottom});
    }
    auto less = [](const POINT& a, const POINT& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    auto equal = [](const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; };
    std::sort(corners.begin(), corners.end(), less);
    corners.erase(std::unique(corners.begin(), corners.end(), equal), corners.end());

    // Monotone chain. With y growing downward, keeping only turns of positive
    // cross product walks the hull clockwise on screen and drops points that
    // lie on the line between their neighbours.
    std::vector<POINT> hull;
    if (corners.size() == 1)
    {
        hull = corners;
    }
    else
    {
        hull.resize(corners.size() * 2);
        size_t k = 0;
        for (size_t i = 0; i < corners.size(); ++i)
        {
            while (k >= 2 && Cross(hull[k - 2], hull[k - 1], corners[i]) <= 0)
                --k;
            hull[k++] = corners[i];
        }
        for (size_t i = corners.size() - 1, lower = k + 1; i-- > 0;)
        {
            while (k >= lower && Cross(hull[k - 2], hull[k - 1], corners[i]) <= 0)
                --k;
            hull[k++] = corners[i];
        }
        hull.resize(k - 1); // the last point is the first again
    }

    // Start at the topmost point, the leftmost of several at that height.
    const auto first = std::min_element(hull.begin(), hull.end(), [](const POINT& a, const POINT& b) {
        return a.y < b.y || (a.y == b.y && a.x < b.x);
    });
    std::rotate(hull.begin(), first, hull.end());
    hull.push_back(hull.front());
    std::copy(hull.begin(), hull.end(), pPoints);
    return static_cast<int>(hull.size());
}
