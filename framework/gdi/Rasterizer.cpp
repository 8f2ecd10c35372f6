#include "framework/gdi/Rasterizer.h"

#include "framework/gdi/GdiDefs.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace Rasterizer
{

namespace
{

constexpr double kPi = 3.14159265358979323846;

struct Edge
{
    double x0, y0, x1, y1;
    double ymin, ymax;
    int dir;

    // Where the edge crosses the row centre yc.
    double XAt(double yc) const { return x0 + (yc - y0) * (x1 - x0) / (y1 - y0); }
};

struct Crossing
{
    double x;
    int dir;
};

// A whole coordinate, kept inside the coordinate range.
inline int Whole(double v)
{
    return static_cast<int>(std::clamp(v, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// Pixels x with a <= x + 0.5 < b.
inline int FirstPixel(double a)
{
    double v = a - 0.5;
    // Truncated and stepped up where it fell short: the ceiling, without the
    // library call, whenever it is a whole coordinate.
    if (v > -2147483648.0 && v < 2147483647.0)
    {
        int t = static_cast<int>(v);
        return t < v ? t + 1 : t;
    }
    return Whole(std::ceil(v));
}

struct Ellipse
{
    double cx, cy, rx, ry;
};

Ellipse EllipseOf(const RECT& box)
{
    double l = box.left, t = box.top, r = box.right, b = box.bottom;
    return Ellipse{(l + r) / 2, (t + b) / 2, std::abs(r - l) / 2, std::abs(b - t) / 2};
}

// Angle of the radial through p, counter-clockwise on the screen (y down).
double RadialAngle(const Ellipse& e, POINT p)
{
    double dx = p.x - e.cx, dy = e.cy - p.y;
    if (dx == 0 && dy == 0)
        return 0;
    return std::atan2(dy, dx);
}

// Signed sweep from a0 to a1 in the drawing direction; a full turn when the
// radials coincide.
double Sweep(double a0, double a1, bool bClockwise)
{
    double d = bClockwise ? a0 - a1 : a1 - a0;
    while (d <= 1e-12)
        d += 2 * kPi;
    while (d > 2 * kPi + 1e-12)
        d -= 2 * kPi;
    return bClockwise ? -d : d;
}

QPointF PointAtAngle(const Ellipse& e, double a)
{
    double c = std::cos(a), s = std::sin(a);
    if (e.rx <= 0 || e.ry <= 0)
        return QPointF(e.cx, e.cy);
    double t = 1.0 / std::sqrt(c * c / (e.rx * e.rx) + s * s / (e.ry * e.ry));
    return QPointF(e.cx + t * c, e.cy - t * s);
}

// The wedge from the centre between two angles, reaching well past the ellipse.
Polyline Wedge(const Ellipse& e, double a0, double sweep)
{
    double R = 2 * std::max(e.rx, e.ry) + 4;
    Polyline w;
    w.emplace_back(e.cx, e.cy);
    int steps = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (kPi / 4))));
    for (int i = 0; i <= steps; ++i)
    {
        double a = a0 + sweep * i / steps;
        w.emplace_back(e.cx + R * std::cos(a), e.cy - R * std::sin(a));
    }
    return w;
}

bool IsFullTurn(double sweep)
{
    return std::abs(std::abs(sweep) - 2 * kPi) < 1e-9;
}

thread_local const RECT* t_pScanLimit = nullptr;
thread_local std::uint64_t t_work = 0;

__extension__ typedef __int128 Wide;

// A one-pixel line walked along its major axis a (x when |dx| >= |dy|) while
// the minor axis b follows: after k steps a = a0 + sa k and b = b0 + sb j(k),
// j(k) = floor((2 db k + da - 1) / (2 da)), the exact minor offset rounded
// half down, which is what the walk's error term tracks. Products reach 2^67
// for lines across the whole coordinate range, hence the wide arithmetic.
struct Bresenham
{
    bool xMajor;
    std::int64_t a0, b0, da, db;
    int sa, sb;

    Bresenham(int x0, int y0, int x1, int y1)
    {
        std::int64_t dx = std::abs(std::int64_t{x1} - x0), dy = std::abs(std::int64_t{y1} - y0);
        int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
        xMajor = dx >= dy;
        a0 = xMajor ? x0 : y0;
        b0 = xMajor ? y0 : x0;
        da = xMajor ? dx : dy;
        db = xMajor ? dy : dx;
        sa = xMajor ? sx : sy;
        sb = xMajor ? sy : sx;
    }

    std::int64_t MinorSteps(std::int64_t k) const
    {
        if (da == 0)
            return 0;
        return static_cast<std::int64_t>((Wide(2) * db * k + da - 1) / (Wide(2) * da));
    }

    // The first step whose minor offset reaches m, or da when none does.
    std::int64_t FirstReaching(std::int64_t m) const
    {
        if (m <= 0)
            return 0;
        if (db == 0)
            return da;
        Wide num = Wide(2) * da * m - da + 1, den = Wide(2) * db;
        return static_cast<std::int64_t>(std::min<Wide>((num + den - 1) / den, da));
    }

    // Narrows the steps [first, end) to those whose pixels lie in box. Both
    // coordinates move monotonically, so they form one run.
    void Clip(const RECT& box, std::int64_t& first, std::int64_t& end) const
    {
        std::int64_t aLo = xMajor ? box.left : box.top, aHi = xMajor ? box.right : box.bottom;
        std::int64_t bLo = xMajor ? box.top : box.left, bHi = xMajor ? box.bottom : box.right;
        if (sa > 0)
        {
            first = std::max(first, aLo - a0);
            end = std::min(end, aHi - a0);
        }
        else
        {
            first = std::max(first, a0 - aHi + 1);
            end = std::min(end, a0 - aLo + 1);
        }
        if (sb > 0)
        {
            first = std::max(first, FirstReaching(bLo - b0));
            end = std::min(end, FirstReaching(bHi - b0));
        }
        else
        {
            first = std::max(first, FirstReaching(b0 - bHi + 1));
            end = std::min(end, FirstReaching(b0 - bLo + 1));
        }
    }

    POINT Point(std::int64_t a, std::int64_t b) const
    {
        return xMajor ? POINT{static_cast<LONG>(a), static_cast<LONG>(b)}
                      : POINT{static_cast<LONG>(b), static_cast<LONG>(a)};
    }
};

void LimitRows(int& yFirst, int& yEnd)
{
    if (t_pScanLimit != nullptr)
    {
        yFirst = std::max(yFirst, static_cast<int>(t_pScanLimit->top));
        yEnd = std::min(yEnd, static_cast<int>(t_pScanLimit->bottom));
    }
}

// Whether an edge can change a row that the limit keeps. An edge wholly to
// one side of the kept columns still counts for the winding of the spans to
// its right, so it becomes an upright edge just outside them, which sorts
// and counts alike and makes no visible span of its own.
bool KeepEdge(Edge& e, const RECT& limit)
{
    if (e.ymax <= limit.top + 0.5 || e.ymin > limit.bottom - 0.5)
        return false;
    double xLow = std::min(e.x0, e.x1), xHigh = std::max(e.x0, e.x1);
    if (xHigh <= limit.left - 0.5)
        e.x0 = e.x1 = limit.left - 1.0;
    else if (xLow > limit.right - 0.5)
        e.x0 = e.x1 = limit.right + 1.0;
    return true;
}

// The part [t0, t1] of the segment ab (from a at 0 to b at 1) inside the box
// [l, r] x [t, b]; false when none is.
bool ClipSegment(QPointF a, QPointF b, double l, double t, double r, double btm, double& t0, double& t1)
{
    t0 = 0;
    t1 = 1;
    // Keeps the part of the segment where p * s <= q.
    auto keep = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        double u = q / p;
        if (p < 0)
            t0 = std::max(t0, u);
        else
            t1 = std::min(t1, u);
        return t0 <= t1;
    };
    double dx = b.x() - a.x(), dy = b.y() - a.y();
    return keep(-dx, a.x() - l) && keep(dx, r - a.x()) && keep(-dy, a.y() - t) && keep(dy, btm - a.y());
}

// Distance from the point to the segment ab.
double PointSegmentDistance(QPointF p, QPointF a, QPointF b)
{
    QPointF d = b - a, v = p - a;
    double len2 = d.x() * d.x() + d.y() * d.y();
    double u = len2 > 0 ? std::clamp((v.x() * d.x() + v.y() * d.y()) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(v.x() - u * d.x(), v.y() - u * d.y());
}

// Whether the segment ab comes within reach of the box [l, r] x [t, b]: it
// crosses the box widened by the reach, and, when it misses the box itself,
// its nearest approach (between an end of the segment and the box or a
// corner of the box and the segment) is no farther.
bool WithinReach(QPointF a, QPointF b, double l, double t, double r, double btm, double reach)
{
    double t0, t1;
    if (!ClipSegment(a, b, l - reach, t - reach, r + reach, btm + reach, t0, t1))
        return false;
    if (ClipSegment(a, b, l, t, r, btm, t0, t1))
        return true;
    auto toBox = [&](QPointF p) {
        return std::hypot(std::max({l - p.x(), 0.0, p.x() - r}), std::max({t - p.y(), 0.0, p.y() - btm}));
    };
    double d = std::min(toBox(a), toBox(b));
    for (QPointF c : {QPointF(l, t), QPointF(r, t), QPointF(r, btm), QPointF(l, btm)})
        d = std::min(d, PointSegmentDistance(c, a, b));
    return d <= reach;
}

// The runs of segments of the paths that come within reach of the scan limit;
// nothing else can paint what the limit keeps. The segments are kept whole
// so that what is stroked near the limit does not move by a rounding. A run
// through the closing point of a closed path stays in one piece to keep the
// join there. False when every segment is within reach (or no limit is set).
bool CutToReach(const std::vector<Polyline>& paths, const std::vector<bool>& closed, double reach,
                std::vector<Polyline>& lines, std::vector<bool>& shut)
{
    if (t_pScanLimit == nullptr)
        return false;
    const RECT& lim = *t_pScanLimit;
    double l = lim.left, t = lim.top, r = lim.right, b = lim.bottom;
    bool cut = false;
    std::vector<char> near;
    // Paths within reach whole are copied only once something is cut.
    auto keepWhole = [&](size_t i) {
        if (!cut)
            return;
        lines.push_back(paths[i]);
        shut.push_back(i < closed.size() && closed[i]);
    };
    auto startCutting = [&](size_t i) {
        if (cut)
            return;
        cut = true;
        for (size_t j = 0; j < i; ++j)
            if (!paths[j].empty())
                keepWhole(j);
    };
    for (size_t i = 0; i < paths.size(); ++i)
    {
        const Polyline& p = paths[i];
        bool closedPath = i < closed.size() && closed[i];
        size_t n = p.size();
        if (n == 0)
            continue;
        if (n == 1)
        {
            if (WithinReach(p[0], p[0], l, t, r, b, reach))
                keepWhole(i);
            else
                startCutting(i);
            continue;
        }
        size_t segs = closedPath ? n : n - 1;
        near.assign(segs, 0);
        size_t count = 0;
        for (size_t k = 0; k < segs; ++k)
        {
            near[k] = WithinReach(p[k], p[(k + 1) % n], l, t, r, b, reach) ? 1 : 0;
            count += near[k];
        }
        if (count == segs)
        {
            keepWhole(i);
            continue;
        }
        startCutting(i);
        size_t start = 0;
        if (closedPath)
            while (near[start])
                ++start;
        Polyline run;
        for (size_t s = 0; s <= segs; ++s)
        {
            size_t k = (start + s) % segs;
            if (s < segs && near[k])
            {
                if (run.empty())
                    run.push_back(p[k]);
                run.push_back(p[(k + 1) % n]);
            }
            else if (!run.empty())
            {
                lines.push_back(std::move(run));
                shut.push_back(false);
                run.clear();
            }
        }
    }
    return cut;
}

// A convex piece of what stroking a path paints for certain, a little inside
// it: the band along a segment; with round joins (and round caps at open
// ends) the capsule, the band with the discs at both ends; or the wedge a
// bevel or miter join fills outside a turn. The toolkit flattens its curves,
// so discs are a thousandth of their radius smaller.
struct Piece
{
    enum Kind
    {
        Band,
        Capsule,
        Wedge
    } kind;
    QPointF a, b, c;  // the segment ab; the wedge's corners a, b, c
    double reach;     // half width of a band or capsule
    double discReach; // radius of a capsule's discs
};

// The x with lo <= s x + k <= hi.
bool SolveLinear(double s, double k, double lo, double hi, double& x0, double& x1)
{
    if (std::abs(s) < 1e-12)
    {
        x0 = -1e300;
        x1 = 1e300;
        return k >= lo && k <= hi;
    }
    x0 = (lo - k) / s;
    x1 = (hi - k) / s;
    if (x0 > x1)
        std::swap(x0, x1);
    return true;
}

// The x range of the disc on the line y = yc.
bool DiscRow(QPointF c, double r, double yc, double& x0, double& x1)
{
    double dy = std::abs(yc - c.y());
    if (dy > r)
        return false;
    double half = std::sqrt((r - dy) * (r + dy));
    x0 = c.x() - half;
    x1 = c.x() + half;
    return true;
}

// The x range [x0, x1] of the piece on the line y = yc; false when it misses.
bool PieceRow(const Piece& p, double yc, double& x0, double& x1)
{
    if (p.kind == Piece::Wedge)
    {
        const QPointF pts[] = {p.a, p.b, p.c};
        x0 = 1e300;
        x1 = -1e300;
        for (int i = 0; i < 3; ++i)
        {
            QPointF u = pts[i], v = pts[(i + 1) % 3];
            if (yc < std::min(u.y(), v.y()) || yc > std::max(u.y(), v.y()))
                continue;
            double x = u.y() == v.y() ? u.x() : u.x() + (yc - u.y()) * (v.x() - u.x()) / (v.y() - u.y());
            x0 = std::min({x0, x, u.y() == v.y() ? v.x() : x});
            x1 = std::max({x1, x, u.y() == v.y() ? v.x() : x});
        }
        return x0 <= x1;
    }
    bool any = false;
    x0 = 1e300;
    x1 = -1e300;
    QPointF d = p.b - p.a;
    double len = std::hypot(d.x(), d.y());
    if (len > 0)
    {
        // Along the segment within [0, len] and off it within the reach.
        double dx = d.x() / len, dy = d.y() / len, ky = yc - p.a.y();
        double a0, a1, o0, o1;
        if (SolveLinear(dx, ky * dy - p.a.x() * dx, 0, len, a0, a1) &&
            SolveLinear(-dy, ky * dx + p.a.x() * dy, -p.reach, p.reach, o0, o1) && std::max(a0, o0) <= std::min(a1, o1))
        {
            x0 = std::max(a0, o0);
            x1 = std::min(a1, o1);
            any = true;
        }
    }
    if (p.kind == Piece::Capsule)
        for (QPointF c : {p.a, p.b})
        {
            double d0, d1;
            if (DiscRow(c, p.discReach, yc, d0, d1))
            {
                // The capsule is convex: its row is one range.
                x0 = std::min(x0, d0);
                x1 = std::max(x1, d1);
                any = true;
            }
        }
    return any;
}

// Whether the piece meets the box [l, r] x [t, b].
bool PieceMeets(const Piece& p, double l, double t, double r, double b)
{
    if (p.kind == Piece::Wedge)
    {
        const QPointF pts[] = {p.a, p.b, p.c};
        return !HullMisses(pts, 3, l, t, r, b);
    }
    if (p.kind == Piece::Capsule)
        for (QPointF c : {p.a, p.b})
        {
            double dx = c.x() < l ? l - c.x() : c.x() > r ? c.x() - r : 0;
            double dy = c.y() < t ? t - c.y() : c.y() > b ? c.y() - b : 0;
            if (std::hypot(dx, dy) <= p.discReach)
                return true;
        }
    QPointF d = p.b - p.a;
    double len = std::hypot(d.x(), d.y());
    if (len == 0)
        return false;
    // The box's extent along the segment and across it.
    double a0 = 1e300, a1 = -1e300, o0 = 1e300, o1 = -1e300;
    for (QPointF c : {QPointF(l, t), QPointF(r, t), QPointF(r, b), QPointF(l, b)})
    {
        QPointF v = c - p.a;
        double along = (v.x() * d.x() + v.y() * d.y()) / len, off = (v.y() * d.x() - v.x() * d.y()) / len;
        a0 = std::min(a0, along);
        a1 = std::max(a1, along);
        o0 = std::min(o0, off);
        o1 = std::max(o1, off);
    }
    return a1 >= 0 && a0 <= len && o1 >= -p.reach && o0 <= p.reach;
}

bool PieceHolds(const Piece& p, QPointF q)
{
    double x0, x1;
    return PieceRow(p, q.y(), x0, x1) && x0 <= q.x() && q.x() <= x1;
}

// Whether every pixel centre of the limit lies in what the pen surely paints
// along the paths: in one piece, or row by row in the pieces that meet the
// limit. A pen far wider than the device mostly paints all of it, and then
// stroking the thousands of points of a long outline is spared.
bool StrokeCoversLimit(const std::vector<Polyline>& paths, const std::vector<bool>& closed, double half, Cap cap,
                       Join join)
{
    if (t_pScanLimit == nullptr)
        return false;
    const RECT& lim = *t_pScanLimit;
    if (lim.right <= lim.left || lim.bottom <= lim.top)
        return false;
    // Only pens wider than the limit: a narrower one paints little of it.
    double l = lim.left + 0.5, t = lim.top + 0.5, r = lim.right - 0.5, b = lim.bottom - 0.5;
    if (half < std::max(r - l, b - t) / 2 + 2 || half < std::hypot(r - l, b - t) / 2 + 2)
        return false;
    const QPointF corners[] = {{l, t}, {r, t}, {r, b}, {l, b}};
    double bandReach = half - 1, discReach = half * (1 - 1e-3) - 1;
    std::vector<Piece> pieces;
    // Keeps a piece that meets the limit; true when it holds all of it.
    auto add = [&](const Piece& p) {
        if (!PieceMeets(p, l, t, r, b))
            return false;
        pieces.push_back(p);
        for (const QPointF& c : corners)
            if (!PieceHolds(p, c))
                return false;
        return true;
    };
    for (size_t i = 0; i < paths.size(); ++i)
    {
        const Polyline& p = paths[i];
        bool shut = i < closed.size() && closed[i];
        size_t n = p.size();
        // A lone point is stroked as a dot with its caps (closed, with joins).
        if (n == 1 && cap == Cap::Round && !shut && add(Piece{Piece::Capsule, p[0], p[0], p[0], 0, discReach}))
            return true;
        if (n < 2)
            continue;
        // Round joins put discs round every inner point, and round caps the
        // ends of an open path. The toolkit's stroke of an open path with
        // round joins and other caps can leave holes in the band of a segment
        // when the pen is far wider than the path, so that one is left to it.
        bool round = join == Join::Round;
        if (round && !shut && cap != Cap::Round)
            continue;
        size_t segs = shut ? n : n - 1;
        for (size_t k = 0; k < segs; ++k)
        {
            QPointF a = p[k], v = p[(k + 1) % n];
            if (add(Piece{round ? Piece::Capsule : Piece::Band, a, v, v, bandReach, discReach}))
                return true;
            // The bevel (inside a miter too) outside the turn at v.
            if (round || (!shut && k + 1 == segs))
                continue;
            QPointF w = p[(k + 2) % n];
            QPointF d1 = v - a, d2 = w - v;
            double l1 = std::hypot(d1.x(), d1.y()), l2 = std::hypot(d2.x(), d2.y());
            double turn = d1.x() * d2.y() - d1.y() * d2.x();
            if (l1 == 0 || l2 == 0 || turn == 0)
                continue;
            double side = turn > 0 ? -bandReach : bandReach;
            QPointF n1(-d1.y() / l1 * side, d1.x() / l1 * side), n2(-d2.y() / l2 * side, d2.x() / l2 * side);
            if (QPointF::dotProduct(d1, d2) < 0 && std::abs(turn) < 1e-9 * l1 * l2)
                continue; // turning back: no outside to tell
            if (add(Piece{Piece::Wedge, v, v + n1, v + n2, 0, 0}))
                return true;
        }
    }
    if (pieces.empty())
        return false;
    // Row by row, every pixel centre in some piece. Every eighth piece, say,
    // often covers the limit already (an outline of many short segments all
    // round it), so sparse choices are tried first: all of them together
    // cost little more than trying every piece once.
    size_t width = static_cast<size_t>(static_cast<std::int64_t>(lim.right) - lim.left);
    std::vector<int> starts(width + 1);
    auto covered = [&](size_t stride) {
        for (int y = lim.top; y < lim.bottom; ++y)
        {
            double yc = y + 0.5;
            std::fill(starts.begin(), starts.end(), 0);
            for (size_t k = 0; k < pieces.size(); k += stride)
            {
                double x0, x1;
                if (!PieceRow(pieces[k], yc, x0, x1))
                    continue;
                // The pixels whose centres lie in [x0, x1], as columns of the limit.
                double c0 = std::max(std::ceil(x0 - 0.5), static_cast<double>(lim.left)) - lim.left;
                double c1 = std::min(std::floor(x1 - 0.5), static_cast<double>(lim.right) - 1) - lim.left;
                if (c0 > c1)
                    continue;
                ++starts[static_cast<size_t>(c0)];
                --starts[static_cast<size_t>(c1) + 1];
            }
            t_work += (pieces.size() + stride - 1) / stride;
            int depth = 0;
            for (size_t c = 0; c < width; ++c)
            {
                depth += starts[c];
                if (depth <= 0)
                    return false;
            }
        }
        return true;
    };
    size_t stride = 1;
    while (pieces.size() / stride >= 64)
        stride *= 8;
    for (;; stride /= 8)
    {
        if (covered(stride))
            return true;
        if (stride == 1)
            return false;
    }
}

// Appends a span cut to the columns of the limit (lim, null when none).
inline void AddSpan(CSpanList& spans, const RECT* lim, int y, int x0, int x1)
{
    if (lim != nullptr)
    {
        x0 = std::max(x0, static_cast<int>(lim->left));
        x1 = std::min(x1, static_cast<int>(lim->right));
    }
    spans.Append(y, x0, x1);
}

// The spans of row y (its centre yc) inside the limit, counting for each
// pixel the crossings at or left of its centre: what walking the sorted
// crossings finds.
void CrossManyTimes(const std::vector<const Edge*>& active, double yc, int fillMode, const RECT& lim,
                    std::vector<int>& wind, std::vector<int>& parity, int y, CSpanList& spans)
{
    int left = lim.left;
    size_t width = static_cast<size_t>(static_cast<std::int64_t>(lim.right) - left);
    wind.assign(width, 0);
    parity.assign(width, 0);
    for (const Edge* e : active)
    {
        if (e->ymin > yc)
            continue;
        double x = e->XAt(yc);
        std::int64_t column = std::max<std::int64_t>(std::int64_t{FirstPixel(x)} - left, 0);
        if (column >= static_cast<std::int64_t>(width))
            continue;
        wind[static_cast<size_t>(column)] += e->dir;
        parity[static_cast<size_t>(column)] ^= 1;
    }
    int w = 0, odd = 0;
    size_t start = 0;
    bool inside = false;
    for (size_t i = 0; i <= width; ++i)
    {
        bool in = false;
        if (i < width)
        {
            w += wind[i];
            odd ^= parity[i];
            in = fillMode == WINDING ? w != 0 : odd != 0;
        }
        if (in && !inside)
            start = i;
        else if (!in && inside)
            spans.Append(y, left + static_cast<int>(start), left + static_cast<int>(i));
        inside = in;
    }
}

} // namespace

bool HullMisses(const QPointF* pts, int n, double l, double t, double r, double b)
{
    if (n <= 0)
        return true;
    for (int i = 0; i < n; ++i)
        if (pts[i].x() >= l && pts[i].x() <= r && pts[i].y() >= t && pts[i].y() <= b)
            return false; // a point in the box
    double xl = pts[0].x(), xh = xl, yl = pts[0].y(), yh = yl;
    for (int i = 1; i < n; ++i)
    {
        xl = std::min(xl, pts[i].x());
        xh = std::max(xh, pts[i].x());
        yl = std::min(yl, pts[i].y());
        yh = std::max(yh, pts[i].y());
    }
    if (xh < l || xl > r || yh < t || yl > b)
        return true;
    // Else some line through two of the points may have all of them on one
    // side and the box wholly on the other.
    const QPointF corners[] = {{l, t}, {r, t}, {r, b}, {l, b}};
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
        {
            QPointF d = pts[j] - pts[i];
            if (d.x() == 0 && d.y() == 0)
                continue;
            auto side = [&](QPointF q) { return d.x() * (q.y() - pts[i].y()) - d.y() * (q.x() - pts[i].x()); };
            double lo = 0, hi = 0;
            for (int k = 0; k < n; ++k)
            {
                lo = std::min(lo, side(pts[k]));
                hi = std::max(hi, side(pts[k]));
            }
            double boxLo = side(corners[0]), boxHi = boxLo;
            for (const QPointF& c : corners)
            {
                boxLo = std::min(boxLo, side(c));
                boxHi = std::max(boxHi, side(c));
            }
            if ((lo >= 0 && boxHi < 0) || (hi <= 0 && boxLo > 0))
                return true;
        }
    return false;
}

namespace
{

// Whether OutlinePolygons would turn some curve of the outline into its chord.
template <class Chord> bool AnyCurve(const QPainterPath& outline, const Chord& bChord)
{
    int n = outline.elementCount();
    for (int i = 1; i + 2 < n; ++i)
    {
        const QPainterPath::Element& e = outline.elementAt(i);
        if (!e.isCurveTo())
            continue;
        const QPointF control[] = {outline.elementAt(i - 1), e, outline.elementAt(i + 1), outline.elementAt(i + 2)};
        if (bChord(control))
            return true;
        i += 2;
    }
    return false;
}

} // namespace

std::vector<Polyline> OutlinePolygons(const QPainterPath& outline, const std::function<bool(const QPointF*)>& bChord)
{
    std::vector<Polyline> polys;
    if (!bChord)
    {
        for (const QPolygonF& poly : outline.toSubpathPolygons())
            polys.emplace_back(poly.begin(), poly.end());
        return polys;
    }
    Polyline cur;
    auto flush = [&] {
        if (cur.size() > 1)
            polys.push_back(std::move(cur));
        cur.clear();
    };
    for (int i = 0; i < outline.elementCount(); ++i)
    {
        const QPainterPath::Element& e = outline.elementAt(i);
        if (e.isMoveTo())
        {
            flush();
            cur.emplace_back(e.x, e.y);
        }
        else if (e.isLineTo() || i + 2 >= outline.elementCount() || i == 0)
            cur.emplace_back(e.x, e.y);
        else if (e.isCurveTo())
        {
            const QPointF control[] = {outline.elementAt(i - 1), e, outline.elementAt(i + 1), outline.elementAt(i + 2)};
            i += 2;
            if (bChord(control))
            {
                cur.push_back(control[3]);
                continue;
            }
            // Flattened alone, a curve gives the points it gives in the path.
            QPainterPath one(control[0]);
            one.cubicTo(control[1], control[2], control[3]);
            QList<QPolygonF> flat = one.toSubpathPolygons();
            if (flat.isEmpty() || flat.front().size() < 2)
                cur.push_back(control[3]);
            else
                cur.insert(cur.end(), flat.front().begin() + 1, flat.front().end());
        }
    }
    flush();
    return polys;
}

std::uint64_t WorkDone()
{
    return t_work;
}

CScanLimit::CScanLimit(const RECT& limit) : m_rect(limit), m_pPrevious(t_pScanLimit)
{
    if (m_pPrevious != nullptr)
    {
        // Nested limits only narrow.
        m_rect.left = std::max(m_rect.left, m_pPrevious->left);
        m_rect.top = std::max(m_rect.top, m_pPrevious->top);
        m_rect.right = std::min(m_rect.right, m_pPrevious->right);
        m_rect.bottom = std::min(m_rect.bottom, m_pPrevious->bottom);
    }
    t_pScanLimit = &m_rect;
}

CScanLimit::~CScanLimit()
{
    t_pScanLimit = m_pPrevious;
}

namespace
{

// Whether some row centre y + 0.5 lies in [ymin, ymax): an edge that meets
// none is never crossed (a flattened curve's many short edges mostly).
inline bool MeetsRowCentre(double ymin, double ymax)
{
    if (!(ymax - ymin < 1) || !(std::abs(ymin) < 1e15))
        return true;
    double k = std::floor(ymin);
    double c = k + 0.5 >= ymin ? k + 0.5 : k + 1.5;
    return c < ymax;
}

// The scan's storage, kept between fills on this thread.
struct ScanBuffers
{
    std::vector<Edge> edges;
    std::vector<const Edge*> active;
    std::vector<Crossing> xs;
    // Per column of the limit, the winding and the parity the crossings
    // there add: a row crossed many times is then read off in one pass
    // instead of sorting its crossings.
    std::vector<int> columnWind, columnParity;
    double ymin = 1e300, ymax = -1e300;

    void Start()
    {
        edges.clear();
        ymin = 1e300;
        ymax = -1e300;
    }

    template <class Pt, class X, class Y> void AddPolygon(const Pt* pts, size_t n, X xOf, Y yOf)
    {
        if (n < 3)
            return;
        t_work += n;
        const RECT* lim = t_pScanLimit;
        for (size_t i = 0; i < n; ++i)
        {
            const Pt& a = pts[i];
            const Pt& b = pts[i + 1 < n ? i + 1 : 0];
            double ax = xOf(a), ay = yOf(a), bx = xOf(b), by = yOf(b);
            if (ay == by)
                continue;
            Edge e{ax, ay, bx, by, std::min(ay, by), std::max(ay, by), ay < by ? 1 : -1};
            if (!MeetsRowCentre(e.ymin, e.ymax) || (lim != nullptr && !KeepEdge(e, *lim)))
                continue;
            ymin = std::min(ymin, e.ymin);
            ymax = std::max(ymax, e.ymax);
            edges.push_back(e);
        }
    }
    void AddPolygon(const QPointF* pts, size_t n)
    {
        AddPolygon(
            pts, n, [](const QPointF& p) { return p.x(); }, [](const QPointF& p) { return p.y(); });
    }
    void AddPolygon(const POINT* pts, size_t n)
    {
        AddPolygon(
            pts, n, [](const POINT& p) { return static_cast<double>(p.x); },
            [](const POINT& p) { return static_cast<double>(p.y); });
    }

    void Scan(int fillMode, CSpanList& spans);
};

// This thread's scan storage. Reached through a call the compiler cannot
// see into, so that the scan's loops address it directly instead of looking
// the thread's copy up again and again.
[[gnu::noinline]] ScanBuffers& Buffers()
{
    thread_local ScanBuffers buffers;
    return buffers;
}

void ScanBuffers::Scan(int fillMode, CSpanList& spans)
{
    spans.Clear();
    if (edges.empty())
        return;
    const RECT* lim = t_pScanLimit;
    std::uint64_t work = 0;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.ymin < b.ymin; });
    int yFirst = FirstPixel(ymin), yEnd = FirstPixel(ymax);
    LimitRows(yFirst, yEnd);
    active.clear();
    size_t next = 0;
    // The first row centre at which an active edge ends.
    double expiry = -1e300;
    for (int y = yFirst; y < yEnd; ++y)
    {
        double yc = y + 0.5;
        while (next < edges.size() && edges[next].ymin <= yc)
        {
            active.push_back(&edges[next++]);
            expiry = std::min(expiry, active.back()->ymax);
        }
        if (expiry <= yc)
        {
            active.erase(std::remove_if(active.begin(), active.end(), [yc](const Edge* e) { return e->ymax <= yc; }),
                         active.end());
            expiry = 1e300;
            for (const Edge* e : active)
                expiry = std::min(expiry, e->ymax);
        }
        xs.clear();
        work += active.size();
        if (lim != nullptr && active.size() * 8 > static_cast<size_t>(lim->right) - static_cast<size_t>(lim->left))
        {
            CrossManyTimes(active, yc, fillMode, *lim, columnWind, columnParity, y, spans);
            continue;
        }
        if (active.size() == 2 && active[0]->ymin <= yc && active[1]->ymin <= yc)
        {
            // Crossed twice, as most rows of a stroke or a convex outline
            // are: inside between the two under either rule.
            const Edge* a = active[0];
            const Edge* b = active[1];
            double xa = a->XAt(yc);
            double xb = b->XAt(yc);
            if (xb < xa)
                std::swap(xa, xb);
            AddSpan(spans, lim, y, FirstPixel(xa), FirstPixel(xb));
            continue;
        }
        for (const Edge* e : active)
        {
            if (e->ymin > yc)
                continue;
            double x = e->XAt(yc);
            xs.push_back(Crossing{x, e->dir});
        }
        // Few crossings a row, mostly: sorted in place.
        if (xs.size() > 32)
            std::sort(xs.begin(), xs.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        else
            for (size_t i = 1; i < xs.size(); ++i)
            {
                Crossing c = xs[i];
                size_t j = i;
                for (; j > 0 && c.x < xs[j - 1].x; --j)
                    xs[j] = xs[j - 1];
                xs[j] = c;
            }
        int wind = 0;
        for (size_t i = 0; i < xs.size(); ++i)
        {
            bool inside = fillMode == WINDING ? wind != 0 : (i & 1) != 0;
            if (i > 0 && inside)
                AddSpan(spans, lim, y, FirstPixel(xs[i - 1].x), FirstPixel(xs[i].x));
            wind += xs[i].dir;
        }
    }
    t_work += work;
    // A rare huge outline's storage is given back.
    constexpr size_t kKept = 1 << 16;
    if (edges.capacity() > kKept || columnWind.capacity() > kKept)
        *this = ScanBuffers();
}

} // namespace

void FillPolygonsSpans(const std::vector<Polyline>& polygons, int fillMode, CSpanList& out)
{
    ScanBuffers& scan = Buffers();
    scan.Start();
    for (const Polyline& poly : polygons)
        scan.AddPolygon(poly.data(), poly.size());
    scan.Scan(fillMode, out);
}

void FillPolygonSpans(const POINT* pts, const int* counts, int polygons, int fillMode, CSpanList& out)
{
    ScanBuffers& scan = Buffers();
    scan.Start();
    for (int i = 0; i < polygons; ++i)
    {
        scan.AddPolygon(pts, static_cast<size_t>(counts[i]));
        pts += counts[i];
    }
    scan.Scan(fillMode, out);
}

CRegionData FillPolygons(const std::vector<Polyline>& polygons, int fillMode)
{
    CSpanList spans;
    FillPolygonsSpans(polygons, fillMode, spans);
    return CRegionData(spans);
}

CRegionData FillPolygon(const POINT* pts, int count, int fillMode)
{
    if (count < 0)
        count = 0;
    CSpanList spans;
    FillPolygonSpans(pts, &count, 1, fillMode, spans);
    return CRegionData(spans);
}

CRegionData FillEllipse(const RECT& box)
{
    CSpanList spans;
    FillEllipseSpans(box, spans);
    return CRegionData(spans);
}

void FillEllipseSpans(const RECT& box, CSpanList& spans)
{
    spans.Clear();
    CRect b(box);
    b.NormalizeRect();
    if (b.IsRectEmpty())
        return;
    Ellipse e = EllipseOf(b);
    int yFirst = b.top, yEnd = b.bottom;
    LimitRows(yFirst, yEnd);
    const RECT* lim = t_pScanLimit;
    for (int y = yFirst; y < yEnd; ++y)
    {
        double dy = (y + 0.5 - e.cy) / e.ry;
        if (std::abs(dy) >= 1)
            continue;
        double hw = e.rx * std::sqrt(1 - dy * dy);
        AddSpan(spans, lim, y, Whole(std::floor(e.cx - hw - 0.5) + 1), Whole(std::ceil(e.cx + hw - 0.5)));
    }
}

CRegionData FillRoundRect(const RECT& box, int cornerWidth, int cornerHeight)
{
    CRect b(box);
    b.NormalizeRect();
    double a = std::min(std::abs(static_cast<double>(cornerWidth)), static_cast<double>(b.right) - b.left) / 2;
    double c = std::min(std::abs(static_cast<double>(cornerHeight)), static_cast<double>(b.bottom) - b.top) / 2;
    if (!b.IsRectEmpty() && (a <= 0 || c <= 0))
        return CRegionData(b);
    CSpanList spans;
    FillRoundRectSpans(box, cornerWidth, cornerHeight, spans);
    return CRegionData(spans);
}

void FillRoundRectSpans(const RECT& box, int cornerWidth, int cornerHeight, CSpanList& spans)
{
    spans.Clear();
    CRect b(box);
    b.NormalizeRect();
    if (b.IsRectEmpty())
        return;
    double a = std::min(std::abs(static_cast<double>(cornerWidth)), static_cast<double>(b.right) - b.left) / 2;
    double c = std::min(std::abs(static_cast<double>(cornerHeight)), static_cast<double>(b.bottom) - b.top) / 2;
    if (a <= 0 || c <= 0)
    {
        // A plain box: its rows within the limit.
        int yFirst = b.top, yEnd = b.bottom;
        LimitRows(yFirst, yEnd);
        for (int y = yFirst; y < yEnd; ++y)
            spans.Append(y, b.left, b.right);
        return;
    }
    int yFirst = b.top, yEnd = b.bottom;
    LimitRows(yFirst, yEnd);
    const RECT* lim = t_pScanLimit;
    for (int y = yFirst; y < yEnd; ++y)
    {
        double yc = y + 0.5;
        double inset = 0;
        double dy = 0;
        if (yc < b.top + c)
            dy = (b.top + c - yc) / c;
        else if (yc > b.bottom - c)
            dy = (yc - (b.bottom - c)) / c;
        if (dy >= 1)
            continue;
        if (dy > 0)
            inset = a - a * std::sqrt(1 - dy * dy);
        double xa = b.left + inset, xb = b.right - inset;
        AddSpan(spans, lim, y, Whole(std::floor(xa - 0.5) + 1), Whole(std::ceil(xb - 0.5)));
    }
}

CRegionData FillPie(const RECT& box, POINT start, POINT end, bool bClockwise)
{
    CRect b(box);
    b.NormalizeRect();
    CRegionData ell = FillEllipse(b);
    if (ell.IsEmpty())
        return ell;
    Ellipse e = EllipseOf(b);
    double a0 = RadialAngle(e, start);
    double sweep = Sweep(a0, RadialAngle(e, end), bClockwise);
    if (IsFullTurn(sweep))
        return ell;
    return ell.Intersect(FillPolygons({Wedge(e, a0, sweep)}, WINDING));
}

CRegionData FillChord(const RECT& box, POINT start, POINT end, bool bClockwise)
{
    CRect b(box);
    b.NormalizeRect();
    CRegionData ell = FillEllipse(b);
    if (ell.IsEmpty())
        return ell;
    Ellipse e = EllipseOf(b);
    double a0 = RadialAngle(e, start);
    double sweep = Sweep(a0, RadialAngle(e, end), bClockwise);
    if (IsFullTurn(sweep))
        return ell;
    QPointF p1 = PointAtAngle(e, a0), p2 = PointAtAngle(e, a0 + sweep);
    QPointF m = PointAtAngle(e, a0 + sweep / 2);
    QPointF u = p2 - p1;
    double len = std::hypot(u.x(), u.y());
    if (len < 1e-9)
        return ell;
    u /= len;
    QPointF n(-u.y(), u.x());
    if (QPointF::dotProduct(m - p1, n) < 0)
        n = -n;
    double L = 4 * std::max(e.rx, e.ry) + 4;
    Polyline half{p1 - u * L, p2 + u * L, p2 + u * L + n * L, p1 - u * L + n * L};
    return ell.Intersect(FillPolygons({half}, WINDING));
}

CRegionData ArcOutline(const RECT& box, POINT start, POINT end, bool bClockwise)
{
    CRect b(box);
    b.NormalizeRect();
    CRegionData ring = FillEllipse(b).Boundary();
    if (ring.IsEmpty())
        return ring;
    Ellipse e = EllipseOf(b);
    double a0 = RadialAngle(e, start);
    double sweep = Sweep(a0, RadialAngle(e, end), bClockwise);
    if (IsFullTurn(sweep))
        return ring;
    return ring.Intersect(FillPolygons({Wedge(e, a0, sweep)}, WINDING));
}

std::int64_t LineLength(int x0, int y0, int x1, int y1)
{
    return Bresenham(x0, y0, x1, y1).da;
}

POINT LinePixelAt(int x0, int y0, int x1, int y1, std::int64_t k)
{
    Bresenham line(x0, y0, x1, y1);
    return line.Point(line.a0 + line.sa * k, line.b0 + line.sb * line.MinorSteps(k));
}

std::int64_t LinePixels(int x0, int y0, int x1, int y1, std::vector<POINT>& out)
{
    Bresenham line(x0, y0, x1, y1);
    std::int64_t first = 0, end = line.da;
    if (t_pScanLimit != nullptr)
        line.Clip(*t_pScanLimit, first, end);
    if (first >= end)
        return first;
    std::int64_t a = line.a0 + line.sa * first, j = line.MinorSteps(first);
    std::int64_t b = line.b0 + line.sb * j;
    // The error term the walk from the start point would hold here.
    std::int64_t e = static_cast<std::int64_t>(Wide(2) * line.db * (first + 1) - line.da - Wide(2) * line.da * j);
    out.reserve(out.size() + static_cast<size_t>(end - first));
    for (std::int64_t k = first; k < end; ++k)
    {
        out.push_back(line.Point(a, b));
        if (e > 0)
        {
            b += line.sb;
            e -= 2 * line.da;
        }
        e += 2 * line.db;
        a += line.sa;
    }
    return first;
}

namespace
{

// The end of a run whose last pixel is x; the last column of the coordinate
// range cannot be drawn.
inline int PixelEnd(std::int64_t x)
{
    return static_cast<int>(std::min<std::int64_t>(x + 1, INT32_MAX));
}

} // namespace

void LineRuns(int x0, int y0, int x1, int y1, CSpanList& out)
{
    Bresenham line(x0, y0, x1, y1);
    std::int64_t first = 0, end = line.da;
    if (t_pScanLimit != nullptr)
        line.Clip(*t_pScanLimit, first, end);
    if (first >= end)
        return;
    std::int64_t a = line.a0 + line.sa * first, j = line.MinorSteps(first);
    std::int64_t b = line.b0 + line.sb * j;
    std::int64_t e = static_cast<std::int64_t>(Wide(2) * line.db * (first + 1) - line.da - Wide(2) * line.da * j);
    if (!line.xMajor)
    {
        for (std::int64_t k = first; k < end; ++k)
        {
            out.Add(static_cast<int>(a), static_cast<int>(b), PixelEnd(b));
            if (e > 0)
            {
                b += line.sb;
                e -= 2 * line.da;
            }
            e += 2 * line.db;
            a += line.sa;
        }
        return;
    }
    // The pixels of a row follow one another: one run each.
    std::int64_t runStart = a;
    auto addRun = [&](std::int64_t from, std::int64_t to) {
        out.Add(static_cast<int>(b), static_cast<int>(std::min(from, to)), PixelEnd(std::max(from, to)));
    };
    for (std::int64_t k = first; k < end; ++k)
    {
        if (e > 0)
        {
            addRun(runStart, a);
            runStart = a + line.sa;
            b += line.sb;
            e -= 2 * line.da;
        }
        e += 2 * line.db;
        a += line.sa;
    }
    if (runStart != a)
        addRun(runStart, a - line.sa);
}

const RECT* ScanLimit()
{
    return t_pScanLimit;
}

QPointF EllipsePointOnRadial(const RECT& box, POINT p)
{
    CRect b(box);
    b.NormalizeRect();
    Ellipse e = EllipseOf(b);
    return PointAtAngle(e, RadialAngle(e, p));
}

Polyline ArcPoints(const RECT& box, POINT start, POINT end, bool bClockwise, double inset)
{
    CRect b(box);
    b.NormalizeRect();
    Ellipse e = EllipseOf(b);
    double a0 = RadialAngle(e, start);
    double sweep = Sweep(a0, RadialAngle(e, end), bClockwise);
    e.rx = std::max(0.0, e.rx - inset);
    e.ry = std::max(0.0, e.ry - inset);
    double perimeter = kPi * (e.rx + e.ry) * std::abs(sweep) / (2 * kPi);
    // A step every two units, but no more than 65536 steps: beyond that the
    // chord strays about a unit from the curve only on ellipses of a billion
    // units, which no page shows whole.
    constexpr double kMaxSteps = 65536;
    int steps = static_cast<int>(std::clamp(perimeter / 2, 8.0, kMaxSteps));
    Polyline out;
    out.reserve(steps + 1);
    for (int i = 0; i <= steps; ++i)
        out.push_back(PointAtAngle(e, a0 + sweep * i / steps));
    return out;
}

Polyline FlattenBeziers(const POINT* pts, int count)
{
    Polyline out;
    if (count < 1)
        return out;
    out.emplace_back(pts[0].x, pts[0].y);
    for (int i = 0; i + 3 < count; i += 3)
    {
        QPointF p0(pts[i].x, pts[i].y), p1(pts[i + 1].x, pts[i + 1].y), p2(pts[i + 2].x, pts[i + 2].y),
            p3(pts[i + 3].x, pts[i + 3].y);
        double len = QLineF(p0, p1).length() + QLineF(p1, p2).length() + QLineF(p2, p3).length();
        int steps = static_cast<int>(std::clamp(len / 2, 1.0, 1000.0));
        for (int k = 1; k <= steps; ++k)
        {
            double t = static_cast<double>(k) / steps, u = 1 - t;
            out.push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t));
        }
    }
    return out;
}

double StrokeReach(double width, Cap cap, Join join, double miterLimit)
{
    double half = std::max(width, 1.0) / 2;
    double factor = cap == Cap::Square ? std::sqrt(2.0) : 1.0;
    if (join == Join::Miter)
        factor = std::max(factor, miterLimit);
    // Round joins and caps come as curves that bulge a little past the circle.
    return half * factor * 1.01 + 4;
}

CRegionData StrokePaths(const std::vector<Polyline>& paths, const std::vector<bool>& closed, double width, Cap cap,
                        Join join, double miterLimit)
{
    CSpanList spans;
    StrokePathSpans(paths, closed, width, cap, join, miterLimit, spans);
    return CRegionData(spans);
}

void StrokePathSpans(const std::vector<Polyline>& paths, const std::vector<bool>& closed, double width, Cap cap,
                     Join join, double miterLimit, CSpanList& out)
{
    out.Clear();
    std::vector<Polyline> nearLines;
    std::vector<bool> nearClosed;
    bool cut = CutToReach(paths, closed, StrokeReach(width, cap, join, miterLimit), nearLines, nearClosed);
    const std::vector<Polyline>& lines = cut ? nearLines : paths;
    const std::vector<bool>& shut = cut ? nearClosed : closed;
    if (StrokeCoversLimit(lines, shut, std::max(width, 1.0) / 2, cap, join))
    {
        const RECT& lim = *t_pScanLimit;
        for (int y = lim.top; y < lim.bottom; ++y)
            out.Append(y, lim.left, lim.right);
        return;
    }
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const Polyline& p = lines[i];
        if (p.empty())
            continue;
        t_work += p.size();
        path.moveTo(p[0]);
        if (p.size() == 1)
            path.lineTo(p[0] + QPointF(1e-3, 0)); // a dot still gets its caps
        for (size_t k = 1; k < p.size(); ++k)
            path.lineTo(p[k]);
        if (i < shut.size() && shut[i])
            path.closeSubpath();
    }
    if (path.isEmpty())
        return;
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(width, 1.0));
    stroker.setCapStyle(cap == Cap::Round ? Qt::RoundCap : cap == Cap::Square ? Qt::SquareCap : Qt::FlatCap);
    stroker.setJoinStyle(join == Join::Round ? Qt::RoundJoin : join == Join::Bevel ? Qt::BevelJoin : Qt::MiterJoin);
    // The platform's limit is the miter's length over the line width; Qt's
    // counts from the join point, half of that.
    stroker.setMiterLimit(miterLimit / 2);
    QPainterPath outline = stroker.createStroke(path);
    // Round joins and caps come as curves, each flattened to many points when
    // the pen is wide; one whose control points' hull misses the limit
    // becomes its chord, which changes the winding only inside that hull,
    // where nothing is kept. (A pen a billion wide makes quarter circles
    // whose corners straddle the limit while they pass far from it.)
    ScanBuffers& scan = Buffers();
    scan.Start();
    if (t_pScanLimit != nullptr)
    {
        const RECT& lim = *t_pScanLimit;
        double l = lim.left - 2.0, t = lim.top - 2.0, r = lim.right + 2.0, b = lim.bottom + 2.0;
        auto offLimit = [=](const QPointF* control) { return HullMisses(control, 4, l, t, r, b); };
        if (AnyCurve(outline, offLimit))
        {
            for (const Polyline& poly : OutlinePolygons(outline, offLimit))
                scan.AddPolygon(poly.data(), poly.size());
            scan.Scan(WINDING, out);
            return;
        }
    }
    for (const QPolygonF& poly : outline.toSubpathPolygons())
        scan.AddPolygon(poly.constData(), static_cast<size_t>(poly.size()));
    scan.Scan(WINDING, out);
}

namespace
{

// How far the stroker's outline may stray from the true edge of a round-
// joined stroke, beyond the flattening of its joins: a pixel centre nearer
// than this to the edge is left to the stroker.
constexpr double kStrokerSlack = 1.0 / 64;
// What the direct stroke takes on; beyond, the stroker's own limits apply.
constexpr double kRingFar = 1 << 24;
constexpr double kRingWidestPen = 8;
constexpr size_t kRingMostPoints = 1 << 14;

struct RingSegment
{
    QPointF p, q;
    double ux, uy, len;
    double pSag, qSag; // how far inside its arc the stroker's join at p, q may cut
    double ylo, yhi;   // rows it can reach, with the widest radius
};

// [x0, x1] of the row y where the band of half-width r along the segment and
// the discs at its ends (radius r less their join's sag) lie; false when
// they miss the row.
bool SegmentCrossing(const RingSegment& s, double y, double r, bool bSag, double& x0, double& x1)
{
    double lo = 1e300, hi = -1e300;
    auto disc = [&](const QPointF& c, double sag) {
        const double rc = bSag ? r - sag : r;
        const double dy = y - c.y();
        if (rc > 0 && std::abs(dy) <= rc)
        {
            const double h = std::sqrt(rc * rc - dy * dy);
            lo = std::min(lo, c.x() - h);
            hi = std::max(hi, c.x() + h);
        }
    };
    disc(s.p, s.pSag);
    disc(s.q, s.qSag);
    // The band: 0 <= (X - p).u <= len and |(X - p).n| <= r, each linear in x.
    double a = -1e300, b = 1e300;
    const double dy = y - s.p.y();
    auto within = [&](double k, double c, double from, double to) {
        // from <= k * x' + c <= to, x' = x - p.x
        if (k == 0)
        {
            if (c < from || c > to)
                a = 1e300;
            return;
        }
        double e0 = (from - c) / k, e1 = (to - c) / k;
        if (e0 > e1)
            std::swap(e0, e1);
        a = std::max(a, e0);
        b = std::min(b, e1);
    };
    within(s.ux, dy * s.uy, 0, s.len);
    within(-s.uy, dy * s.ux, -r, r);
    if (a <= b)
    {
        lo = std::min(lo, s.p.x() + a);
        hi = std::max(hi, s.p.x() + b);
    }
    if (lo > hi)
        return false;
    x0 = lo;
    x1 = hi;
    return true;
}

// The pixels of row y whose centres lie in the segments' bands and discs, as
// [first, end) runs in order.
void RingRowRuns(const std::vector<const RingSegment*>& active, double yc, double r, bool bSag,
                 std::vector<std::pair<double, double>>& cuts, std::vector<std::pair<int, int>>& runs)
{
    cuts.clear();
    runs.clear();
    for (const RingSegment* s : active)
    {
        double x0, x1;
        if (SegmentCrossing(*s, yc, r, bSag, x0, x1))
            cuts.emplace_back(x0, x1);
    }
    std::sort(cuts.begin(), cuts.end());
    for (const auto& [x0, x1] : cuts)
    {
        // Centres at or after x0 and at or before x1.
        const int first = FirstPixel(x0);
        const int end = static_cast<int>(std::floor(x1 - 0.5)) + 1;
        if (end <= first)
            continue;
        if (!runs.empty() && first <= runs.back().second)
            runs.back().second = std::max(runs.back().second, end);
        else
            runs.emplace_back(first, end);
    }
}

} // namespace

bool StrokeConvexRingSpans(const Polyline& ring, double width, CSpanList& out)
{
    out.Clear();
    const RECT* lim = t_pScanLimit;
    if (lim == nullptr || !(width >= 1 && width <= kRingWidestPen) || ring.size() > kRingMostPoints)
        return false;
    std::vector<QPointF> v;
    v.reserve(ring.size());
    for (const QPointF& p : ring)
    {
        if (!(std::abs(p.x()) <= kRingFar && std::abs(p.y()) <= kRingFar))
            return false;
        if (v.empty() || v.back() != p)
            v.push_back(p);
    }
    while (v.size() > 1 && v.back() == v.front())
        v.pop_back();
    const size_t n = v.size();
    if (n < 3)
        return false;
    const double half = width / 2;
    // Convex, turning one way throughout, and not flat; the sag of each
    // join: the stroker's round join is an arc between the two segments'
    // offset ends, flattened, so it may cut inside the arc as far as the
    // chord between those ends.
    std::vector<double> sag(n);
    double area = 0;
    int turn = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const QPointF& a = v[i];
        const QPointF& b = v[(i + 1) % n];
        const QPointF& c = v[(i + 2) % n];
        const double ex = b.x() - a.x(), ey = b.y() - a.y(), fx = c.x() - b.x(), fy = c.y() - b.y();
        const double le = std::hypot(ex, ey), lf = std::hypot(fx, fy);
        const double cross = ex * fy - ey * fx;
        if (std::abs(cross) > 1e-9 * le * lf)
        {
            const int t = cross > 0 ? 1 : -1;
            if (turn != 0 && t != turn)
                return false;
            turn = t;
        }
        else if (ex * fx + ey * fy < 0)
            return false; // turning back on itself
        const double cosTurn = std::clamp((ex * fx + ey * fy) / (le * lf), -1.0, 1.0);
        sag[(i + 1) % n] = half * (1 - std::sqrt((1 + cosTurn) / 2));
        area += a.x() * b.y() - b.x() * a.y();
    }
    if (turn == 0 || std::abs(area) < 2)
        return false;

    const double inner = half - kStrokerSlack, outer = half + kStrokerSlack;
    std::vector<RingSegment> segs(n);
    double ymin = 1e300, ymax = -1e300;
    for (size_t i = 0; i < n; ++i)
    {
        RingSegment& s = segs[i];
        s.p = v[i];
        s.q = v[(i + 1) % n];
        s.pSag = sag[i];
        s.qSag = sag[(i + 1) % n];
        const double dx = s.q.x() - s.p.x(), dy = s.q.y() - s.p.y();
        s.len = std::hypot(dx, dy);
        s.ux = dx / s.len;
        s.uy = dy / s.len;
        s.ylo = std::min(s.p.y(), s.q.y()) - outer;
        s.yhi = std::max(s.p.y(), s.q.y()) + outer;
        ymin = std::min(ymin, s.ylo);
        ymax = std::max(ymax, s.yhi);
    }
    std::sort(segs.begin(), segs.end(), [](const RingSegment& a, const RingSegment& b) { return a.ylo < b.ylo; });
    int yFirst = FirstPixel(ymin), yEnd = FirstPixel(ymax) + 1;
    LimitRows(yFirst, yEnd);
    thread_local std::vector<const RingSegment*> active;
    thread_local std::vector<std::pair<double, double>> cuts;
    thread_local std::vector<std::pair<int, int>> in, on;
    active.clear();
    size_t next = 0;
    std::uint64_t work = n;
    for (int y = yFirst; y < yEnd; ++y)
    {
        const double yc = y + 0.5;
        while (next < segs.size() && segs[next].ylo <= yc)
            active.push_back(&segs[next++]);
        active.erase(std::remove_if(active.begin(), active.end(), [yc](const RingSegment* s) { return s->yhi < yc; }),
                     active.end());
        work += active.size();
        // What the stroker surely covers, and what it may cover: the same
        // pixels, or the stroker decides.
        RingRowRuns(active, yc, inner, true, cuts, in);
        RingRowRuns(active, yc, outer, false, cuts, on);
        if (in != on)
        {
            t_work += work;
            out.Clear();
            return false;
        }
        for (const auto& [x0, x1] : on)
            AddSpan(out, lim, y, x0, x1);
    }
    t_work += work;
    return true;
}

std::vector<Polyline> DashPaths(const std::vector<Polyline>& paths, const std::vector<bool>& closed,
                                const std::vector<double>& pattern, double& phase, double reach)
{
    std::vector<Polyline> out;
    double total = 0;
    for (double d : pattern)
        total += d;
    if (pattern.empty() || total <= 0)
    {
        out = paths;
        return out;
    }
    // Position inside the pattern.
    double pos = std::fmod(phase, total);
    size_t idx = 0;
    while (pos >= pattern[idx])
    {
        pos -= pattern[idx];
        idx = (idx + 1) % pattern.size();
    }
    double left = pattern[idx] - pos;
    for (size_t pi = 0; pi < paths.size(); ++pi)
    {
        Polyline pts = paths[pi];
        if (pi < closed.size() && closed[pi] && !pts.empty())
            pts.push_back(pts.front());
        Polyline cur;
        if ((idx & 1) == 0 && !pts.empty())
            cur.push_back(pts[0]);
        for (size_t k = 1; k < pts.size(); ++k)
        {
            QPointF a = pts[k - 1], b = pts[k];
            double segLen = QLineF(a, b).length();
            double done = 0;
            // Only [lo, hi] of the segment lies within reach of the limit.
            double lo = 0, hi = segLen;
            if (reach >= 0 && t_pScanLimit != nullptr)
            {
                const RECT& lim = *t_pScanLimit;
                double t0, t1;
                if (ClipSegment(a, b, lim.left - reach, lim.top - reach, lim.right + reach, lim.bottom + reach, t0, t1))
                {
                    lo = t0 * segLen;
                    hi = t1 * segLen;
                }
                else
                    lo = hi = segLen;
            }
            while (segLen - done > left)
            {
                // Whole repeats of the pattern out of reach are passed over at
                // once; a dash is broken where nothing can see it.
                double periods = std::floor(((done < lo ? lo : done > hi ? segLen : done) - done) / total);
                if (periods >= 1)
                {
                    if ((idx & 1) == 0)
                    {
                        if (done > 0)
                            cur.push_back(a + (b - a) * (done / segLen));
                        if (cur.size() > 1)
                            out.push_back(cur);
                    }
                    done += periods * total;
                    phase += periods * total;
                    if ((idx & 1) == 0)
                        cur = {a + (b - a) * (done / segLen)};
                    if (!(segLen - done > left))
                        break;
                }
                done += left;
                phase += left;
                QPointF p = a + (b - a) * (done / segLen);
                if ((idx & 1) == 0)
                {
                    cur.push_back(p);
                    out.push_back(cur);
                    cur.clear();
                }
                else
                    cur.push_back(p);
                idx = (idx + 1) % pattern.size();
                left = pattern[idx];
            }
            left -= segLen - done;
            phase += segLen - done;
            if ((idx & 1) == 0)
                cur.push_back(b);
        }
        if ((idx & 1) == 0 && cur.size() > 1)
            out.push_back(cur);
    }
    return out;
}

} // namespace Rasterizer
