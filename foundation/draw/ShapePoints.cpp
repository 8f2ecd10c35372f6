/*
 * Computes outline points of ellipses, rounded rectangles, hexagons, pies and chords, either
 * counting them or filling a caller's array. The segment variants reduce two end points to an
 * angle and a length and hand over to the rotated generators. Those lay out the unturned shape,
 * turn it point by point about the centre and only then cut to whole units. The arc generator
 * works from a box and two radials and turns nothing. No state is kept between calls, so a
 * counting call and the filling call after it need the same sizes.
 */
#include "foundation/draw/ShapePoints.h"

#include "foundation/draw/ToolGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

namespace
{
constexpr double kShapePi = std::numbers::pi;
constexpr double kShapeTwoPi = 2 * std::numbers::pi;

// How far below a whole unit a value may land by the rounding of doubles
// (sin pi is not 0 there) and still count as that unit.
constexpr double kUnitSnap = 1e-6;

// Snaps before it cuts, because a tiny rounding error would otherwise cost a whole unit:
// 299.99999999 gives 3, while 299 gives 2 and -250 gives -2. NaN and out-of-range values are
// caught first, as casting them to LONG would be undefined.
LONG ToUnits(double hundredths)
{
    double v = hundredths * 0.01;
    if (std::isnan(v))
        return 0;
    const double whole = std::round(v);
    if (std::abs(v - whole) < kUnitSnap)
        v = whole;
    v = std::trunc(v);
    return static_cast<LONG>(std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// Turns (x, y) about c by delta: its angle seen from c grows by delta at the
// same distance.
void TurnPoint(double& x, double& y, double cx, double cy, double delta)
{
    const double dx = x - cx;
    const double dy = y - cy;
    const double d = std::sqrt(dx * dx + dy * dy);
    // Angles run from the positive y axis towards positive x, hence sine for x and cosine for y.
    // At the centre itself the distance is 0, so the point stays put.
    const double theta = ComputeAngle(dx, dy) + delta;
    x = cx + d * std::sin(theta);
    y = cy + d * std::cos(theta);
}

// Point of an ellipse with axes a (across) and b (along y), the larger being
// the circle's diameter, at parameter phi.
void EllipsePoint(double a, double b, double phi, double cx, double cy, double& x, double& y)
{
    const double r = std::max(a, b) / 2;
    // The shorter axis is scaled by its ratio to the longer, so the divisor is the larger size,
    // and two zero axes take the equal branch without dividing. With a = 400, b = 200 and phi = 0
    // the point lies 0.5 * 200 = 100 from the centre along y.
    if (a > b)
    {
        x = cx + r * std::sin(phi);
        y = cy + (b / a) * r * std::cos(phi);
    }
    else if (a == b)
    {
        x = cx + r * std::sin(phi);
        y = cy + r * std::cos(phi);
    }
    else
    {
        x = cx + (a / b) * r * std::sin(phi);
        y = cy + r * std::cos(phi);
    }
}

double SegmentLength(double dx, double dy)
{
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace

int MakeRotatedEllipsePoints(POINT* pts, int count, double angle, double length, int height10, double cx, double cy,
                             int scale)
{
    const double L = scale * length;
    const double H = scale * static_cast<double>(height10) * 0.1;
    // One point per unit of the larger semi-axis: length 40 and height10 200 at scale 100 give L =
    // 4000, H = 2000 and 20 points.
    if (pts == nullptr)
        return static_cast<int>(ToUnits(std::max(L, H) / 2));
    if (count <= 0)
        return 0;
    const double ccx = scale * cx;
    const double ccy = scale * cy;
    for (int i = 0; i < count; ++i)
    {
        // The parameter falls from a full turn, so the unturned outline starts at the largest y
        // and moves towards smaller x.
        const double phi = kShapeTwoPi - i * kShapeTwoPi / count;
        double x, y;
        EllipsePoint(L, H, phi, ccx, ccy, x, y);
        TurnPoint(x, y, ccx, ccy, angle - kShapePi / 2);
        pts[i] = {ToUnits(x), ToUnits(y)};
    }
    return count;
}

// The rectangle serves as a segment from left-top to right-bottom, not as a box; the centre comes
// separately.
int MakeEllipsePointsForRect(POINT* pts, int count, const RECT& segment, int height10, double cx, double cy, int scale)
{
    const int dx = segment.right - segment.left;
    const int dy = segment.bottom - segment.top;
    return MakeRotatedEllipsePoints(pts, count, GetAngle(dx, dy), SegmentLength(dx, dy), height10, cx, cy, scale);
}

int MakeRotatedRoundRectPoints(POINT* pts, int count, double angle, double length, int height10, double cx, double cy,
                               int cornerWidth, int cornerHeight, bool bPercent, int scale)
{
    const double L = scale * length;
    const double H = scale * static_cast<double>(height10) * 0.1;
    double cw = bPercent ? cornerWidth * L * 0.01 : static_cast<double>(cornerWidth) * scale;
    double ch = bPercent ? cornerHeight * H * 0.01 : static_cast<double>(cornerHeight) * scale;
    // A corner larger than its side would make the straight stretches dx and dy below negative.
    cw = std::min(cw, L);
    ch = std::min(ch, H);
    if (pts == nullptr)
    {
        // Rounded up to a multiple of 4 so that the corners share the points equally: a corner
        // size of 10 units gives k = 5 and 8 points. Up to k = 4 the answer is 4, which selects
        // the plain rectangle when passed back as count.
        const int k = static_cast<int>(ToUnits(std::max(cw, ch) / 2));
        return std::max(4, (k + 3) / 4 * 4);
    }
    if (count <= 0)
        return 0;

    const double ccx = scale * cx;
    const double ccy = scale * cy;
    // An unturned shape skips the trip through angle and distance. The comparison is exact, so an
    // angle off by one rounding error is still turned.
    const bool turned = angle != kShapePi / 2;
    auto store = [&](int i, double x, double y) {
        if (turned)
            TurnPoint(x, y, ccx, ccy, angle - kShapePi / 2);
        pts[i] = {ToUnits(x), ToUnits(y)};
    };

    if (count == 4)
    {
        // The 2 is in hundredths at a scale of 100: a right edge at 7000 becomes 6998 and is cut
        // to 69, one unit inside.
        const double x0 = ccx - L / 2;
        const double y0 = ccy - H / 2;
        store(0, x0, y0);
        store(1, x0 + L - 2, y0);
        store(2, x0 + L - 2, y0 + H - 2);
        store(3, x0, y0 + H - 2);
        return 4;
    }

    const double dx = (L - cw) / 2;
    const double dy = (H - ch) / 2;
    // Lower-left, upper-left, upper-right, lower-right corner arcs.
    static constexpr int kSignX[4] = {-1, -1, 1, 1};
    // The order must match the falling parameter in the loop: its first quarter has negative sine
    // and positive cosine, so it belongs to smaller x and larger y.
    static constexpr int kSignY[4] = {1, -1, -1, 1};
    for (int i = 0; i < count; ++i)
    {
        // The extra half step keeps points off the borders between quarters. With 8 points the
        // parameters are 337.5, 292.5, 247.5 degrees and so on, two to a corner.
        const double phi = kShapeTwoPi - i * kShapeTwoPi / count - kShapePi / count;
        double x, y;
        EllipsePoint(cw, ch, phi, ccx, ccy, x, y);
        // Equal quarters; a count that is not a multiple of 4 still splits
        // without dividing by zero.
        const int quarter = std::min(3, static_cast<int>(static_cast<long long>(i) * 4 / count));
        store(i, x + kSignX[quarter] * dx, y + kSignY[quarter] * dy);
    }
    return count;
}

int MakeRoundRectPointsForSegment(POINT* pts, int count, int x1, int y1, int x2, int y2, int height10, double cx,
                                  double cy, int cornerWidth, int cornerHeight, bool bPercent, int scale)
{
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    return MakeRotatedRoundRectPoints(pts, count, GetAngle(dx, dy), SegmentLength(dx, dy), height10, cx, cy,
                                      cornerWidth, cornerHeight, bPercent, scale);
}

int MakeHexagonPoints(int left, int top, int right, int bottom, POINT* pts)
{
    if (!pts)
        return 6;
    // Wide arithmetic: boxes come from stored records.
    const long long h = (static_cast<long long>(bottom) - top) / 2;
    const long long g = (static_cast<long long>(right) - left) / 2;
    // The cut takes the sign of the width, so it points inwards in a flipped box too.
    long long e = (h < 0) != (g < 0) ? -h : h;
    // A 100 by 20 box has h = 10 and g = 50 and is cut by 10; at 100 by 60 the test 60 >= 50 holds
    // and the cut is 25.
    if (std::llabs(2 * h) >= std::llabs(g))
        e = g / 2;
    auto clampCoord = [](long long v) { return static_cast<LONG>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
    pts[0] = {clampCoord(left + e), top};
    pts[1] = {clampCoord(right - e), top};
    pts[2] = {right, clampCoord(top + h)};
    pts[3] = {clampCoord(right - e), bottom};
    pts[4] = {clampCoord(left + e), bottom};
    pts[5] = {left, clampCoord(top + h)};
    return 6;
}

int OffsetPointRangeD(double* xs, double* ys, int first, int count, double dx, double dy)
{
    for (int i = first; i < first + count; ++i)
    {
        xs[i] += dx;
        ys[i] += dy;
    }
    return first + count;
}

int MakeArcOutlinePoints(POINT* pts, int nBufferCount, int left, int top, int right, int bottom, int xStart, int yStart,
                         int xEnd, int yEnd, bool bPie, int steps)
{
    // The platform normalises the box of Pie and Chord; so do we, which also
    // keeps the axis ratios below from dividing by zero.
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    const long long W = (static_cast<long long>(right) - left) * 100;
    const long long H = (static_cast<long long>(bottom) - top) * 100;
    const double R = static_cast<double>(std::max(W, H) / 2);
    const long long cx = (static_cast<long long>(left) + right) / 2;
    const long long cy = (static_cast<long long>(top) + bottom) / 2;
    // A box under 2 units on its longer side gets 0 steps here, and so no points.
    if (steps == 0)
        steps = static_cast<int>(std::min(std::trunc(R * 0.01), static_cast<double>(INT_MAX)));
    if (steps <= 0)
        return 0;
    const double g = kShapeTwoPi / steps;

    double start, end;
    // A flat box would make the axis ratio divide by zero, so the radials are ignored and half a
    // turn runs along the line from one end to the other.
    if (W > H && H == 0)
    {
        start = kShapePi / 2;
        end = 3 * kShapePi / 2;
    }
    else if (W < H && W == 0)
    {
        start = 0;
        end = kShapePi;
    }
    else
    {
        // Angles on the ellipse stretched to a circle.
        auto radialAngle = [&](int px, int py) {
            double ox = static_cast<double>(cx - px);
            double oy = static_cast<double>(cy - py);
            if (W > H)
                oy *= static_cast<double>(W) / H;
            else if (W < H)
                ox *= static_cast<double>(H) / W;
            // The offsets point from the radial point back to the centre, so half a turn is added
            // to face outwards.
            double a = ComputeAngle(ox, oy) + kShapePi;
            while (a >= kShapeTwoPi)
                a -= kShapeTwoPi;
            return a;
        };
        start = radialAngle(xStart, yStart);
        end = radialAngle(xEnd, yEnd);
        // Keeps the sweep positive and makes two equal radials a full turn. From 270 to 90 degrees
        // the end becomes 450, a sweep of 180.
        if (end <= start)
            end += kShapeTwoPi;
    }

    const double kx = W < H ? static_cast<double>(W) / H : 1.0;
    const double ky = W > H ? static_cast<double>(H) / W : 1.0;
    const bool fill = pts != nullptr && nBufferCount > 0;
    int n = 0;
    auto add = [&](LONG x, LONG y) {
        if (fill && n < nBufferCount)
            pts[n] = {x, y};
        ++n;
    };
    auto addAngle = [&](double phi) {
        add(ToUnits(100.0 * cx + R * std::sin(phi) * kx), ToUnits(100.0 * cy + R * std::cos(phi) * ky));
    };

    // A step that lands on the end in exact arithmetic may fall a rounding
    // error short of it in doubles; it still ends the list.
    const double landing = end - g * 1e-6;
    addAngle(start);
    for (int k = 1;; ++k)
    {
        // Multiplied rather than summed, so rounding errors do not build up. The last stretch may
        // be shorter than a step.
        const double a = start + k * g;
        if (a >= landing)
        {
            addAngle(end);
            break;
        }
        addAngle(a);
    }
    if (bPie)
        add(static_cast<LONG>(cx), static_cast<LONG>(cy));
    return fill ? std::min(n, nBufferCount) : n;
}
