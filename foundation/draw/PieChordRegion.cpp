/*
 * Cuts pies and chords out of an elliptic region by intersecting it with a polygon. Each radial
 * point becomes an angle, the angle selects a border edge, and the ray's hit on that edge starts
 * or ends a walk along the rectangle's corners. Angles describe the vector from the point to the
 * centre, not outward, so a point left of the centre has angle pi / 2.
 */
#include "foundation/draw/PieChordRegion.h"

#include "foundation/draw/ToolGeometry.h"
#include "framework/gdi/GdiObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

constexpr double kPieTwoPi = 2 * std::numbers::pi;

// Border edges in the order the platform's arcs run on the screen.
enum Edge
{
    EdgeRight,
    EdgeTop,
    EdgeLeft,
    EdgeBottom
};

int TruncClamped(double v)
{
    // A ray nearly along an edge has a huge tangent; keep the cast defined.
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

// The corner angles rise from k[0] to k[3]. The top edge is the fallback because its range wraps
// through zero: from k[3] up to a full turn, then from 0 to k[0].
Edge EdgeOf(double a, const double k[4])
{
    if (k[0] <= a && a < k[1])
        return EdgeLeft;
    if (k[1] <= a && a < k[2])
        return EdgeBottom;
    if (k[2] <= a && a < k[3])
        return EdgeRight;
    return EdgeTop;
}

double Normalize(double a)
{
    // EdgeOf needs 0 <= a < 2 pi: an unwrapped -pi / 2 would count as the top edge, though it
    // means the right one.
    while (a < 0)
        a += kPieTwoPi;
    while (a >= kPieTwoPi)
        a -= kPieTwoPi;
    return a;
}

// Distance along an edge in the running direction.
int Progress(Edge e, POINT p)
{
    switch (e)
    {
    case EdgeRight:
        return -p.y;
    case EdgeTop:
        return -p.x;
    case EdgeLeft:
        return p.y;
    default:
        return p.x;
    }
}

POINT EndCorner(Edge e, const RECT& rc)
{
    switch (e)
    {
    case EdgeRight:
        return POINT{rc.right, rc.top};
    case EdgeTop:
        return POINT{rc.left, rc.top};
    case EdgeLeft:
        return POINT{rc.left, rc.bottom};
    default:
        return POINT{rc.right, rc.bottom};
    }
}

bool CreateCutRegion(CRgn& rgn, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2, bool bPie)
{
    // GDI leaves out the right and bottom bounds of a region, hence the + 1.
    if (!rgn.CreateEllipticRgn(left, top, right + 1, bottom + 1))
        return false;
    if (x1 == x2 && y1 == y2)
        return true;
    POINT poly[8];
    const int n = BuildArcPolygon(RECT{left, top, right, bottom}, x1, y1, x2, y2, poly, bPie);
    CRgn cut;
    if (!cut.CreatePolygonRgn(poly, n, WINDING))
        return false;
    // An empty intersection still counts as success. On failure the region may already hold the
    // uncut ellipse.
    return rgn.CombineRgn(&rgn, &cut, RGN_AND) != ERROR;
}

} // namespace

POINT RayToRectEdge(double angle, const RECT& rect, const double corner[4])
{
    const double a = Normalize(angle);
    const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    const double w = rect.right - rect.left, h = rect.bottom - rect.top;
    switch (EdgeOf(a, corner))
    {
    case EdgeLeft:
        // Half the width times the slope gives the height above the centre; at a = pi / 2 the
        // slope is 0 and the hit is at cy.
        return POINT{rect.left, cy - TruncClamped(std::tan(std::numbers::pi / 2 - a) * w / 2)};
    case EdgeBottom:
        return POINT{cx + TruncClamped(std::tan(a) * h / 2), rect.bottom};
    case EdgeRight:
        return POINT{rect.right, cy - TruncClamped(std::tan(a - std::numbers::pi / 2) * w / 2)};
    default:
        return POINT{cx - TruncClamped(std::tan(a) * h / 2), rect.top};
    }
}

int BuildArcPolygon(const RECT& rect, int x1, int y1, int x2, int y2, POINT* pOut, bool bPie)
{
    const POINT c{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    const double k[4] = {GetAngle(w, h), GetAngle(w, -h), GetAngle(-w, -h), GetAngle(-w, h)};
    const double aStart = Normalize(GetAngle(c.x - x1, c.y - y1));
    const double aEnd = Normalize(GetAngle(c.x - x2, c.y - y2));
    const POINT s = RayToRectEdge(aStart, rect, k);
    const POINT e = RayToRectEdge(aEnd, rect, k);
    const Edge es = EdgeOf(aStart, k), ee = EdgeOf(aEnd, k);

    int n = 0;
    pOut[n++] = s;
    // No corner is needed when the end lies at or after the start on the same edge. If it lies
    // before, the walk must go all the way round, so the loop tests last and adds four corners.
    // From the right edge to the left it adds the top right and top left corners.
    if (es != ee || Progress(es, e) < Progress(es, s))
    {
        Edge cur = es;
        do
        {
            pOut[n++] = EndCorner(cur, rect);
            cur = static_cast<Edge>((cur + 1) % 4);
        } while (cur != ee);
    }
    pOut[n++] = e;
    if (bPie)
        pOut[n++] = c;
    else
    {
        // The end point comes first because the walk stopped at the end ray; swapped, the outline
        // could cross itself.
        pOut[n++] = POINT{x2, y2};
        pOut[n++] = POINT{x1, y1};
    }
    return n;
}

bool CreatePieRegion(CRgn& rgn, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2)
{
    return CreateCutRegion(rgn, left, top, right, bottom, x1, y1, x2, y2, true);
}

bool CreateChordRegion(CRgn& rgn, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2)
{
    return CreateCutRegion(rgn, left, top, right, bottom, x1, y1, x2, y2, false);
}
