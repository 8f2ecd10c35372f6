/*
 * Computes rotations, line crossings and strips along a segment from plain coordinates, with no
 * state. RotatePointAbout goes through RotateXYAbout, and GetSegmentBand measures the segment's
 * direction and leaves the corners to GetSegmentBandAtAngle. Sine belongs to x and cosine to y
 * throughout.
 */
#include "foundation/draw/LineGeometry.h"

#include "foundation/draw/ToolGeometry.h"
#include "framework/core/Exceptions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

// All four sides are computed before the result is stored, so pOut may point to a or b.
void BoundingUnion(RECT* pOut, const RECT& a, const RECT& b)
{
    *pOut = RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}

void RotateXYAboutD(double& x, double& y, double angle, double cx, double cy)
{
    double dx = cx - x, dy = cy - y;
    double r = std::sqrt(dx * dx + dy * dy);
    double a = ComputeAngle(dx, dy) + angle;
    x = cx + r * std::sin(a);
    y = cy + r * std::cos(a);
}

// The offset runs from the point to the centre, which adds the half turn: (0, 10) about the origin
// with angle 0 gives (0, -10), and an angle of pi gives the point back.
void RotateXYAbout(int& x, int& y, double angle, POINT centre)
{
    int dx = centre.x - x, dy = centre.y - y;
    double r = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    double a = GetAngle(dx, dy) + angle;
    x = centre.x + static_cast<int>(std::trunc(r * std::sin(a)));
    y = centre.y + static_cast<int>(std::trunc(r * std::cos(a)));
}

void RotatePointAbout(POINT& point, double angle, POINT centre)
{
    int x = point.x, y = point.y;
    RotateXYAbout(x, y, angle, centre);
    point = POINT{x, y};
}

namespace
{
// Truncated toward zero and kept within the coordinate range: nearly
// parallel lines can meet billions of units away.
LONG ToCoordinate(double v)
{
    // NaN passes through clamp and has no defined conversion to an integer.
    if (std::isnan(v))
        return 0;
    return static_cast<LONG>(std::clamp(std::trunc(v), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}
} // namespace

void IntersectLines(POINT* pOut, POINT a1, POINT a2, POINT b1, POINT b2)
{
    // Differences in 64 bits: the ends may lie at both ends of the int range.
    const long long ax = static_cast<long long>(a2.x) - a1.x, ay = static_cast<long long>(a2.y) - a1.y;
    const long long bx = static_cast<long long>(b2.x) - b1.x, by = static_cast<long long>(b2.y) - b1.y;
    if (std::llabs(ax) <= 1 || std::llabs(ay) <= 1)
    {
        // A (nearly) level or upright A is not solved for: B's midpoint
        // stands in, unless both are exactly level or both exactly upright.
        if ((ax == 0 && bx == 0) || (ay == 0 && by == 0))
            AfxThrowUserException();
        *pOut = POINT{static_cast<LONG>(b1.x + bx / 2), static_cast<LONG>(b1.y + by / 2)};
        return;
    }
    auto give = [pOut](double x, double y) { *pOut = POINT{ToCoordinate(x), ToCoordinate(y)}; };
    // Slope t and intercept u of line A; t is neither zero nor infinite after the check above.
    const double t = static_cast<double>(ay) / static_cast<double>(ax);
    const double u = a1.y - t * a1.x;
    if (bx == 0)
    {
        give(b1.x, u + t * b1.x);
        return;
    }
    if (by == 0)
    {
        give((b1.y - u) / t, b1.y);
        return;
    }
    const double v = static_cast<double>(by) / static_cast<double>(bx);
    if (v == t)
        AfxThrowUserException();
    // Equates both lines. A through (0, 0) and (10, 10), B through (0, 10) and (10, 0) give t = 1,
    // v = -1 and x = -10 / -2 = 5.
    const double x = (u - (b1.y - v * b1.x)) / (v - t);
    give(x, u + t * x);
}

void GetSegmentBandAtAngle(POINT p1, POINT p2, int w, double angle, POINT out[4])
{
    // A segment along +y with w = 3 gets the offset (-3, 0), one along +x gets (0, 3). A negative
    // w chooses the other side.
    LONG ox = -static_cast<LONG>(std::trunc(w * std::cos(angle)));
    LONG oy = static_cast<LONG>(std::trunc(w * std::sin(angle)));
    out[0] = p1;
    out[1] = p2;
    // The far end comes before the far start, so the four points trace the outline without
    // crossing.
    out[2] = POINT{p2.x + ox, p2.y + oy};
    out[3] = POINT{p1.x + ox, p1.y + oy};
}

void GetSegmentBand(POINT p1, POINT p2, int w, POINT out[4])
{
    GetSegmentBandAtAngle(p1, p2, w, GetAngle(p2.x - p1.x, p2.y - p1.y), out);
}
