#include "foundation/draw/LineGeometry.h"

#include "foundation/draw/ToolGeometry.h"
#include "framework/core/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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

void IntersectLines(POINT* pOut, POINT a1, POINT a2, POINT b1, POINT b2)
{
    const double ax = a2.x - a1.x, ay = a2.y - a1.y;
    const double bx = b2.x - b1.x, by = b2.y - b1.y;
    auto give = [pOut](double x, double y) {
        *pOut = POINT{static_cast<LONG>(std::trunc(x)), static_cast<LONG>(std::trunc(y))};
    };
    if (std::abs(ax) <= 1 || std::abs(ay) <= 1)
    {
        if ((ax == 0 && bx == 0) || (ay == 0 && by == 0))
            AfxThrowUserException();
        // A level or upright line A: the true crossing (the midpoint of B
        // would put a connecting line's end beside the outline).
        double den = ax * by - ay * bx;
        if (den == 0)
            AfxThrowUserException();
        double t = ((b1.x - a1.x) * by - (b1.y - a1.y) * bx) / den;
        give(a1.x + t * ax, a1.y + t * ay);
        return;
    }
    const double t = ay / ax;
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
    const double v = by / bx;
    if (v == t)
        AfxThrowUserException();
    const double x = (u - (b1.y - v * b1.x)) / (v - t);
    give(x, u + t * x);
}

void GetSegmentBandAtAngle(POINT p1, POINT p2, int w, double angle, POINT out[4])
{
    LONG ox = -static_cast<LONG>(std::trunc(w * std::cos(angle)));
    LONG oy = static_cast<LONG>(std::trunc(w * std::sin(angle)));
    out[0] = p1;
    out[1] = p2;
    out[2] = POINT{p2.x + ox, p2.y + oy};
    out[3] = POINT{p1.x + ox, p1.y + oy};
}

void GetSegmentBand(POINT p1, POINT p2, int w, POINT out[4])
{
    GetSegmentBandAtAngle(p1, p2, w, GetAngle(p2.x - p1.x, p2.y - p1.y), out);
}
