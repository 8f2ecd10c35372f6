#include "foundation/draw/PolygonInset.h"

#include "foundation/draw/PolygonWinding.h"
#include "foundation/draw/ToolGeometry.h"
#include "framework/core/Exceptions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace
{

// Single steps of a bisector's walk before it turns to a search.
constexpr int kMarchSteps = 4096;
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
// Far beyond any drawing, yet sums of such values stay exact in doubles.
constexpr double kCoordinateLimit = 1e15;

// Wide points: intersections of nearly parallel lines can land far away.
struct Pt
{
    long long x;
    long long y;

    bool operator==(const Pt&) const = default;
    Pt operator+(const Pt& o) const { return {x + o.x, y + o.y}; }
    Pt operator-(const Pt& o) const { return {x - o.x, y - o.y}; }
};

Pt ToPt(POINT p)
{
    return {p.x, p.y};
}

// One half added, then truncated toward zero (so -2.7 gives -2).
long long Round(double v)
{
    if (std::isnan(v))
        return 0;
    return static_cast<long long>(std::clamp(std::trunc(v + 0.5), -kCoordinateLimit, kCoordinateLimit));
}

long long Length(const Pt& v)
{
    const double dx = static_cast<double>(v.x);
    const double dy = static_cast<double>(v.y);
    return static_cast<long long>(std::trunc(std::sqrt(dx * dx + dy * dy)));
}

Pt Step(double distance, double theta)
{
    return {Round(distance * std::sin(theta)), Round(distance * std::cos(theta))};
}

// The slopes of vertical lines are part of the method: they change its
// results, so they are kept as they are.
double DirectionSlope(double theta)
{
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    return s == 0 ? c : c / s;
}

double SegmentSlope(const Pt& a, const Pt& b)
{
    const double dx = static_cast<double>(b.x - a.x);
    const double dy = static_cast<double>(b.y - a.y);
    return dx == 0 ? dy : dy / dx;
}

enum class YOn
{
    First,
    Second
};

// (R(X), Y) of two lines given by a point and a slope, Y taken on the named
// line; false for equal slopes.
bool Intersect(const Pt& a, double ma, const Pt& b, double mb, YOn yOn, Pt& out)
{
    if (ma == mb)
        return false;
    const double X = (static_cast<double>(b.y - a.y) + a.x * ma - b.x * mb) / (ma - mb);
    out.x = Round(X);
    out.y = yOn == YOn::First ? a.y + Round((X - a.x) * ma) : b.y + Round((X - b.x) * mb);
    return true;
}

bool Between(long long v, long long a, long long b)
{
    return std::min(a, b) <= v && v <= std::max(a, b);
}

bool SameSign(long long a, long long b)
{
    return !(a < 0 && b > 0) && !(a > 0 && b < 0);
}
bool AgreeInSign(const Pt& a, const Pt& b)
{
    return SameSign(a.x, b.x) && SameSign(a.y, b.y);
}

// Two rays that cannot converge along one axis.
bool Diverge(long long vi, long long ve, long long pi, long long pe)
{
    return (vi >= 0 && ve <= 0 && pi >= pe) || (vi <= 0 && ve >= 0 && pi <= pe);
}

LONG ToLong(long long v)
{
    return static_cast<LONG>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

class InsetSolver
{
public:
    InsetSolver(const POINT* pts, int count, int last, const CRect& bounds)
        : m_pts(pts), m_count(count), m_last(last), m_bounds(bounds), m_h(last + 1), m_theta(last + 1), m_d(last + 1),
          m_v(last + 1)
    {
        for (int i = 0; i <= m_last; ++i)
        {
            const POINT prev = m_pts[i == 0 ? m_last : i - 1];
            const POINT next = m_pts[i == m_last ? 0 : i + 1];
            GetVertexBisector(prev, m_pts[i], next, m_h[i], m_theta[i]);
        }
    }

    bool IsConvex() const
    {
        if (2 * m_h[0] == kPi)
            return false;
        const bool reference = 2 * m_h[0] < kPi;
        for (int i = 1; i <= m_last; ++i)
        {
            if ((2 * m_h[i] < kPi) != reference)
                return false;
        }
        return true;
    }

    // A polygon with three distinct vertices gets here only when its first
    // corner is straight: every vector points to where the first two
    // bisectors meet.
    std::vector<POINT> SolveTriangle() const
    {
        Pt meet;
        if (!Intersect(P(0), DirectionSlope(m_theta[0]), P(1), DirectionSlope(m_theta[1]), YOn::First, meet))
            return {};
        std::vector<POINT> out(m_count);
        for (int i = 0; i < m_count; ++i)
        {
            const Pt v = meet - ToPt(m_pts[i]);
            out[i] = {ToLong(v.x), ToLong(v.y)};
        }
        return out;
    }

    std::vector<POINT> Solve()
    {
        if (!March())
        {
            // The bisectors pointed outward: the polygon runs the other way.
            for (int i = 0; i <= m_last; ++i)
            {
                m_theta[i] += kPi;
                m_h[i] = kPi - m_h[i];
            }
            if (!March())
                AfxThrowUserException();
        }
        LimitByNeighbours();
        MeetFarPairs();
        FlattenPeaks();
        KeepInnerEdgesInside();
        StopVectorsAtInnerEdges();

        std::vector<POINT> out(m_count);
        for (int i = 0; i <= m_last; ++i)
            out[i] = {ToLong(m_v[i].x), ToLong(m_v[i].y)};
        if (m_last == m_count - 2)
            out[m_count - 1] = out[0];
        return out;
    }

private:
    Pt P(int i) const { return ToPt(m_pts[i]); }
    int Next(int i) const { return i == m_last ? 0 : i + 1; }

    bool Inside(const Pt& p) const
    {
        if (p.x < m_bounds.left || p.x > m_bounds.right || p.y < m_bounds.top || p.y > m_bounds.bottom)
            return false;
        return IsPointInPolygonWinding(m_pts, m_count, POINT{static_cast<LONG>(p.x), static_cast<LONG>(p.y)});
    }

    void SetDistance(int i, long long d)
    {
        m_d[i] = d;
        m_v[i] = Step(static_cast<double>(d), m_theta[i]);
    }

    // Walks each bisector inward in steps of 5, then single steps, and keeps
    // half the reach. True when some vertex reaches 3 units or more. Past
    // kMarchSteps steps the walk is a search, so its cost does not follow
    // the polygon's size.
    bool March()
    {
        bool reached = false;
        for (int i = 0; i <= m_last; ++i)
        {
            const double s = std::sin(m_theta[i]);
            const double c = std::cos(m_theta[i]);
            const Pt origin = P(i);
            auto inside = [&](long long k) {
                const double kd = static_cast<double>(k);
                return Inside(origin + Pt{Round(kd * s), Round(kd * c)});
            };
            long long k = 5;
            for (int n = 0; inside(k); k += 5)
            {
                if (++n < kMarchSteps)
                    continue;
                // A polygon reaching far: the way out is found by doubling
                // the stride and halving back, in the same steps of 5.
                long long in = k, out = k + 5;
                for (long long stride = 5; inside(out); stride *= 2)
                {
                    in = out;
                    out = in + stride;
                }
                while (out - in > 5)
                {
                    const long long mid = in + (out - in) / 10 * 5;
                    (inside(mid) ? in : out) = mid;
                }
                k = out;
                break;
            }
            k -= 4;
            for (int n = 0; n < kMarchSteps && inside(k); ++n)
                ++k;
            SetDistance(i, k / 2);
            if (m_d[i] >= 3)
                reached = true;
        }
        return reached;
    }

    // Two neighbouring bisectors meet where the sine rule says; no vector
    // reaches past that point.
    void LimitByNeighbours()
    {
        auto limit = [&](int u, int w) {
            const double lambda = kPi - m_h[u] - m_h[w];
            const double sinLambda = std::sin(lambda);
            // At a straight lambda the bisectors are parallel and never meet.
            if (lambda < kPi / 180 || sinLambda <= 0)
                return;
            const double dx = static_cast<double>(m_pts[w].x) - m_pts[u].x;
            const double dy = static_cast<double>(m_pts[w].y) - m_pts[u].y;
            const double ell = std::sqrt(dx * dx + dy * dy);
            const long long eu = Round(std::sin(m_h[w]) * ell / sinLambda);
            if (eu < m_d[u])
                SetDistance(u, eu);
            const long long ew = Round(std::sin(m_h[u]) * ell / sinLambda);
            if (ew < m_d[w])
                SetDistance(w, ew);
        };
        for (int i = 1; i <= m_last; ++i)
            limit(i - 1, i);
        limit(m_last, 0);
    }

    // Bisectors of vertices further apart that meet inside the polygon end
    // at their meeting point.
    void MeetFarPairs()
    {
        const int half = (m_last + 1) / 2;
        for (int k = 2; k <= half; ++k)
        {
            for (int i = 0; i <= m_last; ++i)
            {
                const int e = (i + k) % (m_last + 1);
                if (Diverge(m_v[i].x, m_v[e].x, m_pts[i].x, m_pts[e].x) ||
                    Diverge(m_v[i].y, m_v[e].y, m_pts[i].y, m_pts[e].y))
                    continue;
                Pt meet;
                if (!Intersect(P(i), DirectionSlope(m_theta[i]), P(e), DirectionSlope(m_theta[e]), YOn::First, meet))
                    continue;
                if (!Inside(meet))
                    continue;
                const Pt vi = meet - P(i);
                const Pt ve = meet - P(e);
                const long long ri = Length(vi);
                const long long re = Length(ve);
                if (ri > m_d[i] || re > m_d[e])
                    continue;
                if (!AgreeInSign(vi, m_v[i]) || !AgreeInSign(ve, m_v[e]))
                    continue;
                m_v[i] = vi;
                m_d[i] = ri;
                m_v[e] = ve;
                m_d[e] = re;
            }
        }
    }

    // A vector longer than both neighbours, which agree within one unit,
    // comes down to their mean.
    void FlattenPeaks()
    {
        auto flatten = [&](int i, int prev, int next) {
            if (m_d[i] > m_d[prev] && m_d[i] > m_d[next] && std::llabs(m_d[prev] - m_d[next]) <= 1)
                SetDistance(i, (m_d[prev] + m_d[next]) / 2);
        };
        flatten(0, m_last, 1);
        for (int i = 1; i < m_last; ++i)
            flatten(i, i - 1, i + 1);
        flatten(m_last, m_last - 1, 0);
    }

    // An inner edge (between the ends of two neighbouring vectors) that
    // crosses the outline shortens the first vector of the pair.
    void KeepInnerEdgesInside()
    {
        for (int i = 0; i <= m_last; ++i)
        {
            const int i2 = Next(i);
            Pt a = P(i) + m_v[i];
            const Pt z = P(i2) + m_v[i2];
            if (a == z)
                continue;
            double sAZ = SegmentSlope(a, z);
            for (int j = 0; j <= m_last; ++j)
            {
                const int k = Next(j);
                if (j == i || j == i2 || k == i || k == i2)
                    continue;
                const double sJK = SegmentSlope(P(j), P(k));
                if (sJK == sAZ)
                    continue;
                Pt cross;
                Intersect(a, sAZ, P(j), sJK, YOn::Second, cross);
                if (!Between(cross.x, a.x, z.x) || !Between(cross.x, m_pts[j].x, m_pts[k].x) ||
                    !Between(cross.y, a.y, z.y) || !Between(cross.y, m_pts[j].y, m_pts[k].y))
                    continue;
                const Pt d = P(k) + m_v[k];
                const double s2 = SegmentSlope(z, d);
                const double s3 = SegmentSlope(P(i), a);
                if (s2 == s3)
                    continue;
                Pt q;
                Intersect(z, s2, P(i), s3, YOn::Second, q);
                if (!Between(q.x, m_pts[i].x, a.x) || !Between(q.y, m_pts[i].y, a.y))
                    continue;
                m_v[i] = q - P(i);
                m_d[i] = Length(m_v[i]);
                a = P(i) + m_v[i];
                if (m_d[i] == 0 || a == z)
                    break;
                sAZ = SegmentSlope(a, z);
            }
        }
    }

    // A vector of another vertex that passes an inner edge stops on it.
    void StopVectorsAtInnerEdges()
    {
        for (int i = 0; i <= m_last; ++i)
        {
            const int i2 = Next(i);
            const Pt a = P(i) + m_v[i];
            const Pt z = P(i2) + m_v[i2];
            if (a == z)
                continue;
            const double sAZ = SegmentSlope(a, z);
            for (int j = 0; j <= m_last; ++j)
            {
                if (j == i || j == i2)
                    continue;
                Pt meet;
                if (!Intersect(a, sAZ, P(j), DirectionSlope(m_theta[j]), YOn::Second, meet))
                    continue;
                if (!Between(meet.x, a.x, z.x) || !Between(meet.y, a.y, z.y))
                    continue;
                const Pt v = meet - P(j);
                const long long r = Length(v);
                if (r > m_d[j] || !AgreeInSign(v, m_v[j]))
                    continue;
                m_v[j] = v;
                m_d[j] = r;
            }
        }
    }

    const POINT* m_pts;
    int m_count;
    int m_last; // index of the last distinct vertex
    CRect m_bounds;
    std::vector<double> m_h;
    std::vector<double> m_theta;
    std::vector<long long> m_d;
    std::vector<Pt> m_v;
};
} // namespace

void GetVertexBisector(POINT prev, POINT vertex, POINT next, double& h, double& theta)
{
    const double a = ComputeAngle(static_cast<double>(next.x) - vertex.x, static_cast<double>(next.y) - vertex.y);
    const double b = ComputeAngle(static_cast<double>(prev.x) - vertex.x, static_cast<double>(prev.y) - vertex.y);
    double delta = a - b;
    if (delta < 0)
        delta += kTwoPi;
    h = delta / 2;
    theta = b + h;
    if (theta >= kTwoPi)
        theta -= kTwoPi;
}

std::vector<POINT> ComputePolygonInsetVectors(const POINT* pts, int count)
{
    if (pts == nullptr || count < 3)
        return {};
    const CRect bounds = GetPointsBoundingRect(pts, count);
    if (bounds.Width() == 0 || bounds.Height() == 0)
        return {};
    const bool closed = pts[count - 1].x == pts[0].x && pts[count - 1].y == pts[0].y;
    const int last = closed ? count - 2 : count - 1;
    if (last < 2)
        return {};

    InsetSolver solver(pts, count, last, bounds);
    if (solver.IsConvex())
        return {};
    if (last == 2)
        return solver.SolveTriangle();
    return solver.Solve();
}
