// Outline points of the rotatable figures (bridge symbol, rectangle, ellipse,
// rounded rectangle), shared by painting, outline regions, hit testing and
// the conversion into polygons.
#include "model/element/ElementInternal.h"
#include "model/element/OlvoObject.h"

#include "foundation/draw/LineGeometry.h"
#include "foundation/draw/ShapePoints.h"
#include "foundation/draw/ToolGeometry.h"
#include "framework/core/MulDiv.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

using ElementInternal::ToCoord;

namespace
{

constexpr int BandPointCount = 4;
constexpr int HexagonPointCount = 6;

// A double truncated toward zero into a coordinate; hostile records may
// carry values far outside the plane.
LONG TruncCoord(double v)
{
    // A NaN passes through std::clamp unchanged, and converting it to an integer is undefined, so
    // it becomes 0 before the cast below.
    if (std::isnan(v))
        return 0;
    // The clamp has to come before the cast, because converting an out-of-range double is
    // undefined too. Truncation goes toward zero on both sides: 2.7 gives 2 and -2.7 gives -2.
    return static_cast<LONG>(std::clamp(std::trunc(v), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

} // namespace

// The stored Rect, moved into page coordinates when asked.
static RECT OutlineSegment(const COlvoObject& obj, bool bInPage)
{
    RECT rc = obj.m_ObjectData.Rect;
    if (bInPage)
    {
        const CPoint off = obj.GetOriginOffset();
        // Each sum is formed in long long, since two 32-bit coordinates can overflow, and is
        // narrowed only by ToCoord.
        rc.left = ToCoord(static_cast<long long>(rc.left) + off.x);
        rc.right = ToCoord(static_cast<long long>(rc.right) + off.x);
        rc.top = ToCoord(static_cast<long long>(rc.top) + off.y);
        rc.bottom = ToCoord(static_cast<long long>(rc.bottom) + off.y);
    }
    return rc;
}

// Rect is read here as a segment from (left, top) to (right, bottom), not as a box, so the sides
// may be negative. A segment 30 across and 40 down has length 50. Converting the first operand to
// double keeps the subtraction from overflowing.
static double SegmentLength(const RECT& rc)
{
    const double dx = static_cast<double>(rc.right) - rc.left;
    const double dy = static_cast<double>(rc.bottom) - rc.top;
    return std::sqrt(dx * dx + dy * dy);
}

// Returns the four corners of a band whose first two points are the stored segment and whose last
// two are that edge moved by the thickness. With a null pts nothing is computed and only the count
// comes back, so a caller can size its buffer first.
int COlvoObject::GetLineBandPoints(POINT* pts, int nZoom, bool bInPage)
{
    if (!pts)
        return BandPointCount;
    const RECT rc = OutlineSegment(*this, bInPage);
    // The thickness in hundredths of a zoomed unit: a height of 25 tenths at zoom 200 gives 25 *
    // 200 / 10 = 500, that is 5 units.
    const long long t = static_cast<long long>(GetHeightTenths()) * nZoom / 10;

    if (IsRotated(true))
    {
        const long long cx = MulDiv(static_cast<int>((static_cast<long long>(rc.left) + rc.right) / 2), nZoom, 100);
        const long long cy = MulDiv(static_cast<int>((static_cast<long long>(rc.top) + rc.bottom) / 2), nZoom, 100);
        // Half the zoomed length; 0.005 joins the division by 100 for the zoom with the halving.
        const double half = SegmentLength(rc) * nZoom * 0.005;
        const double a = GetAngle();
        // The angle is measured so that pi/2 lays the edge flat from left to right: m is then the
        // full half length, v and u are 0, and r moves the far edge straight down, as in the
        // unrotated case.
        const long long m = TruncCoord(std::sin(a) * half);
        const long long v = TruncCoord(std::cos(a) * half);
        const long long u = TruncCoord(std::cos(a) * static_cast<double>(t) * 0.01);
        const long long r = TruncCoord(static_cast<double>(t) * std::sin(a) * 0.01);
        pts[0] = {ToCoord(cx - m), ToCoord(cy - v)};
        pts[1] = {ToCoord(cx + m), ToCoord(cy + v)};
        pts[2] = {ToCoord(cx + m - u), ToCoord(cy + v + r)};
        pts[3] = {ToCoord(cx - m - u), ToCoord(cy + r - v)};
        return BandPointCount;
    }

    // The products stay in hundredths until the thickness is added, so fractions are not lost
    // twice. With top 3, zoom 150 and t 75, the lower edge is (450 + 75) / 100 = 5; dividing each
    // part first would give 4.
    long long x1 = static_cast<long long>(nZoom) * rc.left;
    long long x2 = static_cast<long long>(nZoom) * rc.right;
    long long y1 = static_cast<long long>(nZoom) * rc.top;
    long long y2 = static_cast<long long>(nZoom) * rc.bottom;
    // Drawn from right to left, the body lies above its edge.
    if (rc.right < rc.left)
    {
        std::swap(x1, x2);
        y1 -= t;
        y2 -= t;
    }
    pts[0] = {ToCoord(x1 / 100), ToCoord(y1 / 100)};
    pts[1] = {ToCoord(x2 / 100), ToCoord(y2 / 100)};
    pts[2] = {ToCoord(x2 / 100), ToCoord((y2 + t) / 100)};
    pts[3] = {ToCoord(x1 / 100), ToCoord((y1 + t) / 100)};
    return BandPointCount;
}

// Builds an upright hexagon around the centre at 100 percent, then turns and zooms its points in
// place. A null pts only asks for the count.
int COlvoObject::GetHexagonPoints(POINT* pts, int nZoom, bool bInPage)
{
    if (!pts)
        return HexagonPointCount;
    const RECT rc = OutlineSegment(*this, bInPage);
    const int dx = ToCoord(static_cast<long long>(rc.right) - rc.left);
    const int dy = ToCoord(static_cast<long long>(rc.bottom) - rc.top);
    const int L = TruncCoord(SegmentLength(rc));
    const int H = GetHeightTenths();
    const CPoint c = GetCenter(bInPage);
    const int left = ToCoord(static_cast<long long>(c.x) - L / 2);
    // The height is in tenths, so H / 20 is half of it in whole units. For H = 250 the top lies 12
    // above the centre and the bottom 25 below the top.
    const int top = ToCoord(static_cast<long long>(c.y) - H / 20);
    MakeHexagonPoints(left, top, ToCoord(static_cast<long long>(left) + L),
                      ToCoord(static_cast<long long>(top) + H / 10), pts);

    if (rc.top != rc.bottom)
    {
        const double angle = GetVectorAngle(dx, dy) + std::numbers::pi / 2;
        // Centre and points are all scaled by nZoom without dividing by 100, so the rotation works
        // in hundredths and each point is truncated just once, at the end.
        const double cx = static_cast<double>(c.x) * nZoom;
        const double cy = static_cast<double>(c.y) * nZoom;
        for (int i = 0; i < HexagonPointCount; ++i)
        {
            double x = static_cast<double>(pts[i].x) * nZoom;
            double y = static_cast<double>(pts[i].y) * nZoom;
            RotateXYAboutD(x, y, angle, cx, cy);
            pts[i] = {TruncCoord(x * 0.01), TruncCoord(y * 0.01)};
        }
    }
    else if (nZoom != 100)
    {
        for (int i = 0; i < HexagonPointCount; ++i)
            pts[i] = {MulDiv(pts[i].x, nZoom, 100), MulDiv(pts[i].y, nZoom, 100)};
    }
    return HexagonPointCount;
}

int COlvoObject::GetEllipsePoints(POINT* pts, int nCount, int nZoom, bool bInPage)
{
    const RECT rc = OutlineSegment(*this, bInPage);
    const CPoint c = GetCenter(bInPage);
    // The segment length serves as the width and the height stays in tenths. Both go in unzoomed,
    // together with the centre, because nZoom is passed along with them.
    return MakeRotatedEllipsePoints(pts, nCount, GetAngle(), SegmentLength(rc), GetHeightTenths(), c.x, c.y, nZoom);
}

int COlvoObject::GetRoundRectPoints(POINT* pts, int nCount, int nZoom, bool bInPage)
{
    const RECT rc = OutlineSegment(*this, bInPage);
    const CPoint c = GetCenter(bInPage);
    int cornerX = 0;
    int cornerY = 0;
    // GetRoundCorner fills both corner values, and its result says how they are to be read, so the
    // three must be passed on together.
    const bool bPercent = GetRoundCorner(cornerX, cornerY) != 0;
    return MakeRotatedRoundRectPoints(pts, nCount, GetAngle(), SegmentLength(rc), GetHeightTenths(), c.x, c.y, cornerX,
                                      cornerY, bPercent, nZoom);
}
