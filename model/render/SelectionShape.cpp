// The selection shape of each kind of element: a turned ring round relation
// symbols and turnable boxes, a band along lines, and a frame with eight
// squares round everything else (and round any combination), with point
// handles added in point-edit mode.
#include "model/render/SelectionShape.h"

#include "foundation/draw/ToolGeometry.h"
#include "model/element/OlvoObject.h"
#include "model/render/ShapePainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using namespace ElementKind;

namespace
{

constexpr double kPi = std::numbers::pi;
// An island shows handles on at most this many outline points.
constexpr int kMaxIslandHandles = 6;
// Guards against a damaged point list.
constexpr int kMaxPointHandles = 1 << 16;

int TruncSelection(double v)
{
    // A double outside the int range may not be cast, so such a value becomes 0, as does NaN,
    // which fails both comparisons.
    if (!(v > -2147483648.0 && v < 2147483647.0))
        return 0;
    return static_cast<int>(v);
}

POINT Pt(long long x, long long y)
{
    return POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
}

// The eight turned squares of a ring: side vectors (F, G) and (-G, F), corner
// points from the outline's points 0 to 3 and 7 and the edge middles.
void AddTurnedSquares(SelectionShape& s, int F, int G)
{
    // Needs an outline of outer corners 0 to 3, corner 0 again, then the inner ring in the order
    // 0, 3, 2, 1, 0: point 7 is then inner corner 2, where the square for outer corner 2 begins.
    // For a level ring with t = 6, F is 6 and G is 0, so each square runs 6 right and 6 down from
    // its first point.
    const POINT p0 = s.Outline[0], p1 = s.Outline[1], p2 = s.Outline[2], p3 = s.Outline[3], p7 = s.Outline[7];
    const POINT m01 = Pt(p0.x + (p1.x - p0.x) / 2, p0.y + (p1.y - p0.y) / 2);
    const POINT m12 = Pt(p1.x + (p2.x - p1.x) / 2, p1.y + (p2.y - p1.y) / 2);
    const POINT m23 = Pt(p2.x - (p1.x - p0.x) / 2, p2.y - (p1.y - p0.y) / 2);
    const POINT m30 = Pt(p3.x - (p2.x - p1.x) / 2, p3.y - (p2.y - p1.y) / 2);
    const POINT q[8] = {
        p0, Pt(m01.x - F / 2, m01.y - G / 2),         Pt(p1.x - F, p1.y - G), Pt(m12.x + G / 2 - F, m12.y - F / 2 - G),
        p7, Pt(m23.x + G - F / 2, m23.y - F - G / 2), Pt(p3.x + G, p3.y - F), Pt(m30.x + G / 2, m30.y - F / 2)};
    for (const POINT& c : q)
        s.AddQuad(c, Pt(c.x + F, c.y + G), Pt(c.x + F - G, c.y + G + F), Pt(c.x - G, c.y + F));
}

// Relation symbols, measured as the cause-and-effect arrow so that every
// symbol's band has the same thickness rule.
void RelationShape(COlvoObject& e, int nZoom, int t, SelectionShape& s)
{
    double a = 0;
    POINT body[4];
    {
        // The type is switched only while the painter measures. The destructor of putBack restores
        // it even if the painter throws, and ToPageRect below sees the real type again.
        const LONG nType = e.m_ObjectData.Type;
        e.m_ObjectData.Type = CauseEffect;
        struct PutBack
        {
            COlvoObject& e;
            LONG nType;
            ~PutBack() { e.m_ObjectData.Type = nType; }
        } putBack{e, nType};
        CShapePainter sp(&e, nZoom, nullptr, false, 0, 0);
        a = sp.GetAngle();
        for (int i = 0; i < 4; ++i)
            body[i] = sp.GetPoint(i);
    }
    const CRect r = ScaleRect(e.ToPageRect(e.m_ObjectData.Rect), nZoom);
    const double sn = std::sin(a), cs = std::cos(a);
    const int dx = TruncSelection(t * sn), dy = TruncSelection(t * cs);
    const POINT start = Pt(r.left - dx, r.top - dy);
    const POINT end = Pt(r.right + dx, r.bottom + dy);
    const int w = t + TruncSelection(static_cast<double>(nZoom) * e.GetHeightTenths() / 2000);
    const int wx = TruncSelection(w * cs), wy = TruncSelection(-w * sn);
    s.Outline.Add(CPoint(start.x + wx, start.y + wy));
    s.Outline.Add(CPoint(end.x + wx, end.y + wy));
    s.Outline.Add(CPoint(end.x - wx, end.y - wy));
    s.Outline.Add(CPoint(start.x - wx, start.y - wy));
    s.Outline.Add(s.Outline[0]);
    // The inner ring runs the opposite way round, so under the winding rule the two turns cancel
    // and the symbol itself stays uncovered by the band.
    for (int i : {0, 3, 2, 1, 0})
        s.Outline.Add(CPoint(body[i]));
    s.HalfWidth = dx;
    s.HalfHeight = dy;
    AddTurnedSquares(s, dx, dy);
}

// Half-angle of two directions, taken the short way round so that the
// band's two sides never cross at a bend.
double MeanAngle(double a1, double a2)
{
    // For 3.0 and -3.0 the smaller becomes 3.28 and the mean 3.14; the plain mean 0 would point
    // the opposite way. The result may exceed pi, which sine and cosine do not mind.
    if (std::fabs(a1 - a2) > kPi)
        (a1 < a2 ? a1 : a2) += 2 * kPi;
    return (a1 + a2) / 2;
}

double SegmentAngle(POINT from, POINT to)
{
    // In these angles the sine goes with x and the cosine with y, so a step along the line is
    // (sin, cos) and one to its side (cos, -sin).
    return GetAngle(to.x - from.x, to.y - from.y);
}

// A line with bend points: a band along the painter's points and a handle
// on every point.
void BentLineShape(COlvoObject& e, int nZoom, int t, SelectionShape& s)
{
    CShapePainter sp(&e, nZoom, nullptr, false, 0, 0);
    const std::vector<POINT>& P = sp.GetPoints();
    const int n = static_cast<int>(P.size());
    if (n < 2 || n > kMaxPointHandles)
        return;
    // One side is stored forwards and the other backwards, so that the list read in order walks
    // round the band. With three points, point 0 owns entries 0 and 5, point 1 owns 1 and 4, point
    // 2 owns 2 and 3.
    std::vector<POINT> side(2 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        double a;
        int d;
        if (i == 0 || i == n - 1)
        {
            a = i == 0 ? SegmentAngle(P[0], P[1]) : SegmentAngle(P[n - 2], P[n - 1]);
            d = t / 2;
        }
        else
        {
            a = MeanAngle(SegmentAngle(P[i - 1], P[i]), SegmentAngle(P[i], P[i + 1]));
            d = (t + 2) / 2;
        }
        const int ox = TruncSelection(d * std::cos(a)), oy = TruncSelection(-d * std::sin(a));
        side[i] = Pt(P[i].x + ox, P[i].y + oy);
        side[2 * n - 1 - i] = Pt(P[i].x - ox, P[i].y - oy);
    }
    for (const POINT& p : side)
        s.Outline.Add(CPoint(p));

    // An end's square stands on the band's end edge and reaches into the line.
    auto endSquare = [&](POINT A, POINT B, POINT toward) {
        const int vx = -(B.y - A.y), vy = B.x - A.x; // the edge turned a quarter
        const POINT mid = Pt((A.x + B.x) / 2, (A.y + B.y) / 2);
        const long long dot =
            static_cast<long long>(vx) * (toward.x - mid.x) + static_cast<long long>(vy) * (toward.y - mid.y);
        // Of the two quarter turns the one towards the neighbouring point is taken. With A (0,
        // -3), B (0, 3) and the neighbour at (50, 0), the turned edge (-6, 0) gives a negative
        // product and is flipped to (6, 0).
        const int sx = dot >= 0 ? vx : -vx, sy = dot >= 0 ? vy : -vy;
        s.AddQuad(A, B, Pt(B.x + sx, B.y + sy), Pt(A.x + sx, A.y + sy));
    };
    for (int i = 0; i < n; ++i)
    {
        const POINT A = side[i], B = side[2 * n - 1 - i];
        if (i == 0)
            endSquare(A, B, P[1]);
        else if (i == n - 1)
            endSquare(A, B, P[n - 2]);
        else
        {
            // The cross-section is the square's diagonal.
            const long long cx2 = static_cast<long long>(A.x) + B.x, cy2 = static_cast<long long>(A.y) + B.y;
            // Centre and half diagonal are kept doubled and halved only at the end, so odd values
            // lose nothing on the way. For A (10, 6) and B (10, 14) the other two corners are (6,
            // 10) and (14, 10).
            const long long hx2 = static_cast<long long>(B.x) - A.x, hy2 = static_cast<long long>(B.y) - A.y;
            s.AddQuad(A, Pt((cx2 - hy2) / 2, (cy2 + hx2) / 2), B, Pt((cx2 + hy2) / 2, (cy2 - hx2) / 2));
        }
    }
}

// A straight line: the segment lengthened by t at both ends in a band t
// wide, with a square inside each end.
void StraightLineShape(COlvoObject& e, int nZoom, int t, SelectionShape& s)
{
    CShapePainter sp(&e, nZoom, nullptr, false, 0, 0);
    const double a = sp.GetAngle();
    const double sn = std::sin(a), cs = std::cos(a);
    const int F = TruncSelection(t * sn), G = TruncSelection(t * cs);
    const POINT p0 = sp.GetPoint(0), p1 = sp.GetPoint(1);
    const POINT start = Pt(p0.x - F, p0.y - G), end = Pt(p1.x + F, p1.y + G);
    // A level line from (0, 50) to (100, 50) with t = 6 gives a band from (-6, 47) to (106, 53).
    // The squares are as wide as the band and cover x from -6 to 0 and from 100 to 106.
    const int h = t / 2;
    const int wx = TruncSelection(h * cs), wy = TruncSelection(-h * sn);
    s.Outline.Add(CPoint(start.x + wx, start.y + wy));
    s.Outline.Add(CPoint(end.x + wx, end.y + wy));
    s.Outline.Add(CPoint(end.x - wx, end.y - wy));
    s.Outline.Add(CPoint(start.x - wx, start.y - wy));
    s.HalfWidth = F;
    s.HalfHeight = G;
    const POINT q[2] = {s.Outline[0], Pt(s.Outline[1].x - F, s.Outline[1].y - G)};
    for (const POINT& c : q)
        s.AddQuad(c, Pt(c.x + F, c.y + G), Pt(c.x + F - G, c.y + G + F), Pt(c.x - G, c.y + F));
}

// A bridge, ellipse, rectangle or rounded rectangle: a ring t wide round its
// turned band with turned squares.
void TurnableBoxShape(COlvoObject& e, int nZoom, int t, SelectionShape& s)
{
    POINT c[4];
    e.GetLineBandPoints(c, nZoom, true);
    const double a = SegmentAngle(c[0], c[1]);
    // Each corner moves out by the diagonal of a square of side t, at 45 degrees to the edges,
    // which puts every side of the ring about t away. For a level box with t = 6, d is 8.49 and
    // corner 0 moves by about (-6, -6).
    const double b = a - kPi / 4, d = std::sqrt(2.0 * t * t);
    const double sb = std::sin(b), cb = std::cos(b);
    s.Outline.Add(CPoint(c[0].x + TruncSelection(-d * sb), c[0].y + TruncSelection(-d * cb)));
    s.Outline.Add(CPoint(c[1].x + TruncSelection(d * cb), c[1].y + TruncSelection(-d * sb)));
    s.Outline.Add(CPoint(c[2].x + TruncSelection(d * sb), c[2].y + TruncSelection(d * cb)));
    s.Outline.Add(CPoint(c[3].x + TruncSelection(-d * cb), c[3].y + TruncSelection(d * sb)));
    s.Outline.Add(s.Outline[0]);
    for (int i : {0, 3, 2, 1, 0})
        s.Outline.Add(CPoint(c[i]));
    const int F = TruncSelection(t * std::sin(a)), G = TruncSelection(t * std::cos(a));
    s.HalfWidth = F;
    s.HalfHeight = G;
    AddTurnedSquares(s, F, G);
}

void BoxShape(COlvoObject& e, int nZoom, int t, SelectionShape& s, bool bTitleOnly, bool bAlone)
{
    const bool bPointEdit = e.IsPointEditMode();
    CRect r = e.GetRect(nZoom, true, false, true, !(bAlone && bPointEdit));
    if (e.IsIsland())
    {
        if (bTitleOnly)
            r.bottom = e.GetIslandTitleRect(nZoom, false).bottom;
        else
        {
            // A double line counts as three pixels at 100 %, as in PenWidthForCode, and the ring
            // moves out by half of it: 3 pixels at 200 %.
            const int w = static_cast<WORD>(e.GetStyle()->Width) == 0x8000 ? 3 : 1;
            const int g = (w * nZoom / 100) / 2;
            r.InflateRect(g, g);
        }
    }
    // Makes room for the squares of PointHandles, which reach half of m_nHandleSize beyond a point
    // on the rectangle's edge.
    if (e.IsBezierCurve() || e.IsPolyline())
        r.InflateRect(e.m_nHandleSize, e.m_nHandleSize);
    else if (e.IsResizable() && bPointEdit)
        r.InflateRect(t / 2, t / 2);
    r.right += 1;
    r.bottom += 1;
    r.InflateRect(t, t);

    // One closed line for a ring: the outer corners clockwise, a cut inwards at the height top +
    // t, the inner corners anticlockwise and back out along the same cut. The winding rule leaves
    // the middle empty.
    const POINT frame[10] = {
        {r.left, r.top},          {r.right, r.top},        {r.right, r.bottom},        {r.left, r.bottom},
        {r.left, r.top + t},      {r.left + t, r.top + t}, {r.left + t, r.bottom - t}, {r.right - t, r.bottom - t},
        {r.right - t, r.top + t}, {r.left, r.top + t}};
    for (const POINT& p : frame)
        s.Outline.Add(CPoint(p));

    // Without these squares the point handles that follow start at number 0 and not at 8.
    if (e.IsResizable())
    {
        const int mx = r.left + (r.right - r.left - t) / 2;
        const int my = r.top + (r.bottom - r.top - t) / 2;
        const int R = r.right - t - 1, B = r.bottom - t - 1;
        const POINT q[8] = {{r.left, r.top}, {mx, r.top}, {R, r.top},  {R, my},
                            {R, B},          {mx, B},     {r.left, B}, {r.left, my}};
        for (const POINT& c : q)
            s.AddQuad(c, Pt(c.x + t, c.y), Pt(c.x + t, c.y + t), Pt(c.x, c.y + t));
    }
}

void PointHandles(COlvoObject& e, int nZoom, SelectionShape& s)
{
    // Has to come before the AddHandleSquare calls, which take their size from here.
    s.HalfWidth = s.HalfHeight = e.m_nHandleSize / 2;
    if (!e.IsPointEditMode())
        return;
    if (e.IsPolygonOrPolyline() || e.IsBezierCurve())
    {
        if (e.GetPointCount() > kMaxPointHandles)
            return;
        for (const CPoint& p : e.GetPointsAtZoom(nZoom, true))
            COlvoObject::AddHandleSquare(s, p.x, p.y);
    }
    else if (e.IsArcShape())
    {
        const CPoint a = e.GetStartPoint(nZoom, true), b = e.GetEndPoint(nZoom, true);
        COlvoObject::AddHandleSquare(s, a.x, a.y);
        COlvoObject::AddHandleSquare(s, b.x, b.y);
    }
    else if (e.IsIsland())
    {
        const int n = std::min(e.GetPointCount(), kMaxIslandHandles);
        for (int i = 0; i < n; ++i)
        {
            // Island points come unscaled, unlike those above. The product is taken in double so
            // that a far-out point cannot overflow.
            const CPoint p = e.GetPoint(i);
            COlvoObject::AddHandleSquare(s, TruncSelection(static_cast<double>(p.x) * nZoom / 100),
                                         TruncSelection(static_cast<double>(p.y) * nZoom / 100));
        }
    }
}

} // namespace

SelectionShape::~SelectionShape()
{
    // The corner arrays first, then the outline, as the shape was always
    // taken apart.
    Corner0.RemoveAll();
    Corner1.RemoveAll();
    Corner2.RemoveAll();
    Corner3.RemoveAll();
    Outline.RemoveAll();
}

void SelectionShape::GetHandle(int i, POINT pts[4]) const
{
    pts[0] = Corner0[i];
    pts[1] = Corner1[i];
    pts[2] = Corner2[i];
    pts[3] = Corner3[i];
}

void SelectionShape::AddQuad(POINT a, POINT b, POINT c, POINT d)
{
    // The position in the arrays is the handle's number, so the order of the AddQuad calls decides
    // what number i stands for.
    Corner0.Add(CPoint(a));
    Corner1.Add(CPoint(b));
    Corner2.Add(CPoint(c));
    Corner3.Add(CPoint(d));
}

void SelectionShape::Clear()
{
    // GetSelectionShape only appends, so a shape that is used again has to be emptied first.
    Corner0.RemoveAll();
    Corner1.RemoveAll();
    Corner2.RemoveAll();
    Corner3.RemoveAll();
    Outline.RemoveAll();
    HalfWidth = HalfHeight = 0;
}

void COlvoObject::AddHandleSquare(SelectionShape& shape, int x, int y)
{
    const int w = shape.HalfWidth, h = shape.HalfHeight;
    shape.AddQuad(Pt(x - w, y - h), Pt(x + w, y - h), Pt(x + w, y + h), Pt(x - w, y + h));
}

void COlvoObject::GetSelectionShape(int nZoom, int nTolerance, SelectionShape& shape, bool bTitleOnly)
{
    const int t = nTolerance;
    // The order of the tests matters: a bent line is tried before the plain line, so that one
    // answering to both gets the band along its bends. An element that does not answer alone gets
    // the box.
    const bool bAlone = AnswersAlone(false);
    if (bAlone && IsRelationSymbol())
        RelationShape(*this, nZoom, t, shape);
    else if (bAlone && IsBentLine())
        BentLineShape(*this, nZoom, t, shape);
    else if (bAlone && IsLine())
        StraightLineShape(*this, nZoom, t, shape);
    else if (bAlone &&
             (GetType() == Bridge || GetType() == Ellipse || GetType() == Rectangle || GetType() == RoundRect))
        TurnableBoxShape(*this, nZoom, t, shape);
    else
    {
        // The box comes first so that its resize squares hold the numbers 0 to 7.
        BoxShape(*this, nZoom, t, shape, bTitleOnly, bAlone);
        PointHandles(*this, nZoom, shape);
    }
}
