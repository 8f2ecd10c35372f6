/*
 * Does the arithmetic for swapping values, scaling rectangles by a percentage, snapping angles and
 * positions, and bounding point sets. The functions keep no state, so calls need no order.
 * Rectangle scaling goes through ScaleValue and truncates, while grid snapping rounds to the
 * nearest line. Angle work runs from ComputeAngle through SnapAngleToStep to SnapPointToAngleStep.
 */
#include "foundation/draw/ToolGeometry.h"

#include "framework/core/MulDiv.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

namespace
{
constexpr double kTwoPi = 2 * std::numbers::pi;

// 64-bit products keep large coordinates at high zooms from overflowing.
LONG ScaleValue(LONG v, int num, int den)
{
    return static_cast<LONG>(static_cast<long long>(v) * num / den);
}

CRect ScaleBy(const RECT& rc, int num, int den)
{
    return CRect(ScaleValue(rc.left, num, den), ScaleValue(rc.top, num, den), ScaleValue(rc.right, num, den),
                 ScaleValue(rc.bottom, num, den));
}

// Adding half a step away from zero before the truncating division treats negatives like
// positives: with step 10, 17 becomes 22 / 10 * 10 = 20 and -15 becomes -20.
int SnapToStep(int v, int step)
{
    if (step == 0)
        return v;
    const int s = v < 0 ? -1 : 1;
    return (v + s * (step / 2)) / step * step;
}
} // namespace

void SwapByte(BYTE* a, BYTE* b)
{
    std::swap(*a, *b);
}
void SwapInt(int* a, int* b)
{
    std::swap(*a, *b);
}
void SwapPoint(POINT& a, POINT& b)
{
    std::swap(a, b);
}
void SwapRect(RECT& a, RECT& b)
{
    std::swap(a, b);
}

CRect ScaleRect(const RECT& rc, int z)
{
    if (z == 100)
        return CRect(rc);
    return ScaleBy(rc, z, 100);
}

// Truncation makes this an inexact inverse of ScaleRect: at zoom 50 a coordinate of 3 scales to 1
// and comes back as 2.
CRect UnscaleRect(const RECT& rc, int z)
{
    if (z == 100 || z == 0)
        return CRect(rc);
    return ScaleBy(rc, 100, z);
}

int ScaleBounded(long long v, int z)
{
    return static_cast<int>(std::clamp<long long>(v * z / 100, -(1 << 29), 1 << 29));
}

double ComputeAngle(double dx, double dy)
{
    if (dx == 0)
        return dy >= 0 ? 0.0 : std::numbers::pi;
    if (dy == 0)
        return dx > 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
    // asin covers only the half circle with dy >= 0, so the other half is mirrored: (1, -1) gives
    // pi - pi/4 = 3 pi/4. (-1, 1) gives -pi/4, which the loop below lifts to 7 pi/4.
    const double a = std::asin(dx / std::sqrt(dx * dx + dy * dy));
    double angle = dy >= 0 ? a : std::numbers::pi - a;
    while (angle < 0)
        angle += kTwoPi;
    // A tiny negative angle plus a full turn can round to kTwoPi itself; this brings it back to 0.
    while (angle >= kTwoPi)
        angle -= kTwoPi;
    return angle;
}

double GetAngle(int dx, int dy)
{
    return ComputeAngle(dx, dy);
}
double GetVectorAngle(int dx, int dy)
{
    return ComputeAngle(dx, dy);
}

double SnapAngleToStep(double angle, double step)
{
    if (step == 0)
        return angle;
    // With step pi/4, an angle of 0.7 gives a quotient of about 9.39, cut to 9, so the result is 9
    // pi/4.
    return step * std::trunc((angle + kTwoPi + step / 2) / step);
}

CPoint SnapPointToAngleStep(POINT centre, POINT point, double step)
{
    const double dx = static_cast<double>(point.x) - centre.x;
    const double dy = static_cast<double>(point.y) - centre.y;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double a = SnapAngleToStep(ComputeAngle(dx, dy), step);
    return CPoint(centre.x + static_cast<int>(std::trunc(r * std::sin(a))),
                  centre.y + static_cast<int>(std::trunc(r * std::cos(a))));
}

int SnapToGrid(int v, int unit, int step)
{
    switch (unit)
    {
    case 0:
        return SnapToStep(v, step);
    case 1: {
        if (step == 0)
            return v;
        const long long s = v < 0 ? -1 : 1;
        // The magnitude is rounded to whole millimetres first and the sign put back later: 100 at
        // step 10 becomes 30, stays 30 on the grid, and returns as 30 * 860 / 254 = 101.
        const long long m = MulDiv(std::abs(v), 254, 860);
        return static_cast<int>((m + step / 2) / step * s * step * 860 / 254);
    }
    case 2:
        return SnapToStep(v, step * 86 / 10);
    case 3:
        return SnapToStep(v, step * 86 / 72);
    default:
        return v;
    }
}

void SnapRectToGrid(RECT& rc, int mode, int unit, int step)
{
    POINT ref;
    switch (mode)
    {
    case 0:
        ref = {rc.left, rc.top};
        break;
    case 1:
        ref = {rc.right, rc.top};
        break;
    case 2:
        ref = {rc.left, rc.bottom};
        break;
    case 3:
        ref = {rc.right, rc.bottom};
        break;
    case 4:
        ref = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        break;
    default:
        return;
    }
    ::OffsetRect(&rc, SnapToGrid(ref.x, unit, step) - ref.x, SnapToGrid(ref.y, unit, step) - ref.y);
}

void OffsetPoints(POINT* pts, int count, int dx, int dy)
{
    for (int i = 0; i < count; ++i)
    {
        pts[i].x += dx;
        pts[i].y += dy;
    }
}

CRect GetPointsBoundingRect(const POINT* pts, int count)
{
    if (count <= 0)
        return CRect();
    // Starting from the first point, not from zero, keeps the origin out of the bounds.
    CRect rc(pts[0].x, pts[0].y, pts[0].x, pts[0].y);
    for (int i = 1; i < count; ++i)
    {
        rc.left = std::min(rc.left, pts[i].x);
        rc.top = std::min(rc.top, pts[i].y);
        rc.right = std::max(rc.right, pts[i].x);
        rc.bottom = std::max(rc.bottom, pts[i].y);
    }
    return rc;
}
