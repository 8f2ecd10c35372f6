/*
 * Strokes and fills shapes in a line style by one of two routes. When MakeStylePen yields a pen,
 * DrawWithPen runs the platform primitive with it; otherwise the edges are stroked one by one
 * between a dash reset and a flush. The corner geometry of the styled rounded shapes sits in two
 * walks that report moves, lines and arcs to a Tracer, which strokes them or gathers them as
 * points. The zoomed routines at the end work out their own corners and use the current pen. The
 * context's current pen, brush and position are shared by all of this, so selections and moves
 * must keep their order.
 */
#include "foundation/draw/StyledOutline.h"

#include "foundation/device/DeviceKind.h"
#include "foundation/draw/LineStyle.h"
#include "foundation/draw/ShapePoints.h"
#include "foundation/draw/ToolGeometry.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace
{

constexpr double kPi = std::numbers::pi;

// The caller owns the pen, normally by handing it to DrawWithPen. Null is an expected result: it
// sends the callers to the edge-by-edge route.
CPen* MakeStylePen(CDC* pDC, LOGPEN* pStyle)
{
    return pStyle != nullptr ? CreateLinePen(pStyle) : CreatePenLikeCurrent(pDC);
}

bool IsDouble(const LOGPEN* pStyle)
{
    return pStyle != nullptr && (pStyle->lopnStyle & LS_DOUBLE) != 0;
}

// Draws with the pen, deletes it, then the double-line overlay.
void DrawWithPen(CDC* pDC, CPen* pPen, LOGPEN* pStyle, const std::function<void()>& draw)
{
    // Takes ownership of pPen. The inner scope puts the old pen back before pen.reset(), since a
    // GDI object must not be deleted while it is selected.
    std::unique_ptr<CPen> pen(pPen);
    {
        CDCSelection sel(pDC, pen.get());
        draw();
    }
    pen.reset();
    if (!IsDouble(pStyle))
        return;
    // The callback runs a second time here, so it must be repeatable and must not use up state. A
    // width of 9 gives a white pen of 3; a width of 2 gives 0, which GDI draws one pixel wide. The
    // null brush keeps this pass from filling again.
    CPen white(PS_SOLID, pStyle->lopnWidth.x / 3, RGB(255, 255, 255));
    CDCSelection sel(pDC, &white);
    sel.SelectStock(NULL_BRUSH);
    draw();
}

// Draws with the stock null pen (fill only).
void FillOnly(CDC* pDC, const std::function<void()>& draw)
{
    CDCSelection sel(pDC);
    sel.SelectStock(NULL_PEN);
    draw();
}

// The bare wave style: the wave code without flags.
bool IsBareWave(const LOGPEN* pStyle)
{
    return pStyle->lopnStyle == LS_WAVE;
}

// The rectangle tests the wave's bits rather than its code: flags are
// ignored, and codes 7, 13 and 15 pass too.
bool HasWaveBits(const LOGPEN* pStyle)
{
    return (pStyle->lopnStyle & LS_WAVE) == LS_WAVE;
}

// Asked after pen creation has failed. With the null pen current, the plain primitive paints just
// its fill, so the caller can draw it and stop.
bool IsFillOnlyRect(CDC* pDC, const LOGPEN* pStyle)
{
    return (pStyle == nullptr || HasWaveBits(pStyle)) && IsCurrentPenNull(pDC);
}

bool IsFillOnlyShape(CDC* pDC, const LOGPEN* pStyle)
{
    return (pStyle == nullptr || IsBareWave(pStyle)) && IsCurrentPenNull(pDC);
}

// The common pattern of the closed platform shapes.
void DrawShape(CDC* pDC, LOGPEN* pStyle, const std::function<void()>& primitive,
               const std::function<int(POINT*, int)>& generate)
{
    // The order of the three routes matters: a pen if one can be made, then the bare primitive
    // when there is no outline to draw, and last the shape as a polygon of generated points.
    if (CPen* pPen = MakeStylePen(pDC, pStyle))
    {
        DrawWithPen(pDC, pPen, pStyle, primitive);
        return;
    }
    if (IsFillOnlyShape(pDC, pStyle))
    {
        primitive();
        return;
    }
    // The generator is called twice: with a null buffer to learn the count, then to fill a buffer
    // of that size. The second result replaces n, so the polygon uses the number of points really
    // written.
    int n = generate(nullptr, 0);
    if (n <= 0)
        return;
    std::vector<POINT> pts(static_cast<size_t>(n));
    n = generate(pts.data(), n);
    DrawStyledPolygon(pDC, pts.data(), n, true, pStyle);
}

// Rounds toward zero, so 2.7 and -2.7 become 2 and -2 and offsets to either side of a point have
// equal size.
int Trunc(double v)
{
    return static_cast<int>(v);
}

// Angles count from the positive y axis: angle 0 moves along +y and pi / 2 along +x, hence sine
// for x and cosine for y. Sign 1 steps forward from p along the segment, -1 steps back from it.
POINT Along(POINT p, double r, double angle, int sign)
{
    return POINT{p.x + sign * Trunc(r * std::sin(angle)), p.y + sign * Trunc(r * std::cos(angle))};
}

// The circle of radius |T| that touches both segments at a corner, from the
// cut point B on the incoming segment of angle thetaPrev.
RECT CornerArcBox(POINT b, double t, double thetaPrev)
{
    // The centre lies at (b.x - t * cp, b.y + t * sp), square to the incoming segment, and the
    // sign of t picks the side. Heading along +x (thetaPrev = pi / 2) with t = 10, the raw box
    // runs from b.y + 20 to b.y; after the swap it is (b.x - 10, b.y, b.x + 10, b.y + 20).
    const double cp = std::cos(thetaPrev), sp = std::sin(thetaPrev);
    RECT box{b.x - Trunc(t + t * cp), b.y + Trunc(t + t * sp), b.x - Trunc(t * cp - t), b.y + Trunc(t * sp - t)};
    if (box.left > box.right)
        std::swap(box.left, box.right);
    if (box.top > box.bottom)
        std::swap(box.top, box.bottom);
    return box;
}

// One unit off the cut point, by the direction of the outgoing segment p -> q.
POINT CutNudge(POINT p, POINT q, int verticalY)
{
    // A horizontal outgoing segment shifts y, a vertical one shifts x plus the caller's verticalY,
    // and a slanted one shifts x alone. Heading along +x gives (0, 1); heading along +y gives (-1,
    // verticalY).
    if (p.y == q.y)
        return POINT{0, p.x < q.x ? 1 : -1};
    if (p.x == q.x)
        return POINT{p.y < q.y ? -1 : 1, verticalY};
    return POINT{p.x < q.x ? -1 : 1, 0};
}

// Limits the radius by half of each non-zero component, not by half the length. Radius 20 on a
// segment of (100, 10) becomes 5, while (100, 0) keeps 20 because a zero component is skipped.
int PolygonSegmentRadius(int radius, int dx, int dy)
{
    int r = radius;
    if (dx != 0 && std::abs(dx / 2) < r)
        r = std::abs(dx / 2);
    if (dy != 0 && std::abs(dy / 2) < r)
        r = std::abs(dy / 2);
    return r;
}

double SegmentAngle(POINT a, POINT b)
{
    return GetAngle(b.x - a.x, b.y - a.y);
}

// The walk of a rounded polygon; move(p) sets the current position,
// line(p) draws from it, arc(box, start, end) draws a counter-clockwise arc.
struct Tracer
{
    std::function<void(POINT)> move;
    std::function<void(POINT)> line;
    std::function<void(const RECT&, POINT, POINT)> arc;
};

// Needs n + 1 points with pts[n] equal to pts[0]. Each pass rounds the corner at pts[i - 1],
// starting from cut point b on the incoming segment, then runs straight to the cut before pts[i].
// The first b comes from the closing segment, so corner 0 is treated like the others.
void WalkRoundPolygon(const POINT* pts, int n, int radius, const Tracer& tr)
{
    // Closing segment: point n - 1 to point n (= point 0).
    double thetaPrev = SegmentAngle(pts[n - 1], pts[n]);
    int rPrev = PolygonSegmentRadius(radius, pts[n].x - pts[n - 1].x, pts[n].y - pts[n - 1].y) - 1;
    POINT b = Along(pts[0], rPrev, thetaPrev, -1);
    tr.move(b);
    POINT last{};
    for (int i = 1; i <= n; ++i)
    {
        const POINT p = pts[i - 1], q = pts[i];
        const double theta = SegmentAngle(p, q);
        const int r = PolygonSegmentRadius(radius, q.x - p.x, q.y - p.y);
        const POINT a = Along(p, r, theta, 1);
        const double delta = thetaPrev - theta;
        const double ad = std::abs(delta);
        // Short cuts and nearly straight joints get a straight line across the corner. Angles are
        // not normalised here, so a slight turn across the wrap shows up as almost 2 pi; the upper
        // limit catches it.
        if (rPrev < 4 || r < 4 || ad < 0.02 * kPi || ad >= 1.9 * kPi)
            tr.line(a);
        else
        {
            // For a right angle, delta = pi / 2 gives tan(pi / 4) = 1 and t = r; the opposite turn
            // gives t = -r. The tangent repeats after pi, so a delta that is off by 2 pi still
            // yields the same t and sign.
            const double t = r * std::tan((kPi - delta) / 2);
            const RECT box = CornerArcBox(b, t, thetaPrev);
            const POINT nudge = CutNudge(p, q, -1);
            const POINT nb{b.x + nudge.x, b.y + nudge.y};
            // Arcs run counter-clockwise, but the walk goes from b to a. For t >= 0 the turn is
            // clockwise, so the ends are passed in reverse; for t < 0 they are passed in walking
            // order.
            if (t >= 0)
                tr.arc(RECT{box.left, box.top, box.right + 1, box.bottom + 1}, a, nb);
            else
                tr.arc(RECT{box.left - 1, box.top - 1, box.right, box.bottom}, nb, a);
            // Arc leaves the current position alone, so without this move the next line would
            // start from the old cut point.
            tr.move(a);
        }
        last = Along(q, r, theta, -1);
        tr.line(last);
        b = last;
        thetaPrev = theta;
        rPrev = r;
    }
    tr.line(last);
}

// Unlike the polygon version, this uses the segment's true length: radius 20 on (100, 10) stays
// 20, as half the length is about 50. Coinciding points give 0, which makes the corner straight.
int PolylineSegmentRadius(int radius, POINT p, POINT q)
{
    const double dx = q.x - p.x, dy = q.y - p.y;
    return std::min(radius, Trunc(std::sqrt(dx * dx + dy * dy) / 2));
}

// The walk of a rounded polyline. In piece mode (no platform pen) every
// corner first gets its straight lead-in, and the corner after a short
// axis-parallel segment keeps that segment's radius.
void WalkRoundPolyline(const POINT* pts, int n, int radius, bool bPieces, const Tracer& tr)
{
    // Needs at least two points, as pts[1] is read at once. The loop visits interior points, so
    // both ends stay sharp, and with two points the walk is a single line.
    tr.move(pts[0]);
    double thetaPrev = SegmentAngle(pts[0], pts[1]);
    int rPrev = PolylineSegmentRadius(radius, pts[0], pts[1]);
    int rBefore = rPrev; // radius of the segment before the incoming one
    bool bMark = false;
    for (int j = 1; j <= n - 2; ++j)
    {
        const POINT p = pts[j], q = pts[j + 1];
        const double theta = SegmentAngle(p, q);
        int r = PolylineSegmentRadius(radius, p, q);
        const int dx = q.x - p.x, dy = q.y - p.y;
        // The incoming segment was short and its first corner already took half of it. Keeping
        // that radius makes the second arc begin at the middle, where the first one ended, so no
        // lead-in is drawn.
        if (bPieces && bMark)
        {
            r = rPrev;
            bMark = false;
        }
        else
        {
            if (bPieces)
                tr.line(Along(p, rBefore, thetaPrev, -1));
            // Marks an outgoing axis-parallel segment no longer than twice the radius and cuts it
            // at its middle. With radius 20 and dy = 30, r becomes 15. A repeated point also lands
            // here, with r = 0.
            if (!bMark && dx == 0 && 2 * radius >= std::abs(dy))
            {
                bMark = true;
                r = std::abs(dy / 2);
            }
            else if (!bMark && dy == 0 && 2 * radius >= std::abs(dx))
            {
                bMark = true;
                r = std::abs(dx / 2);
            }
            else
                bMark = false;
        }
        const POINT a = Along(p, r, theta, 1);
        const double delta = thetaPrev - theta;
        const double ad = std::abs(delta);
        // Turns below 0.1 pi (18 degrees) are drawn straight, a coarser limit than the 0.02 pi of
        // the polygon walk.
        if (rPrev < 4 || r < 4 || ad < 0.1 * kPi || ad >= 1.9 * kPi)
            tr.line(a);
        else
        {
            // Both cut points of a polyline corner use the same r, so b is recomputed here instead
            // of being carried over from the previous segment.
            const POINT b = Along(p, r, thetaPrev, -1);
            const double t = r * std::tan((kPi - delta) / 2);
            const RECT box0 = CornerArcBox(b, t, thetaPrev);
            const RECT box{box0.left, box0.top, box0.right + 1, box0.bottom + 1};
            const POINT nudge = CutNudge(p, q, bMark ? 0 : -1);
            if (t >= 0)
            {
                const POINT nb{b.x + nudge.x, b.y + nudge.y};
                tr.line(nb);
                tr.arc(box, a, nb);
            }
            else
            {
                tr.line(b);
                tr.arc(box, b, POINT{a.x - nudge.x, a.y - nudge.y});
            }
            tr.move(a);
        }
        // rBefore has to take the old rPrev before that is overwritten; the next lead-in is
        // measured with it.
        rBefore = rPrev;
        rPrev = r;
        thetaPrev = theta;
    }
    tr.line(pts[n - 1]);
}

// Strokes with whatever pen is selected. The lambdas hold the context pointer, so the tracer must
// not outlive the context.
Tracer PlainTracer(CDC* pDC)
{
    return Tracer{[pDC](POINT p) { pDC->MoveTo(p); }, [pDC](POINT p) { pDC->LineTo(p); },
                  [pDC](const RECT& box, POINT s, POINT e) { pDC->Arc(&box, s, e); }};
}

// Straight pieces in the style (or the current pen), arcs in the current pen
// and, for double lines, again in white.
Tracer PieceTracer(CDC* pDC, bool bStyled, LOGPEN* pStyle, bool bFlushEach)
{
    // Captures by value because the lambdas outlive this call inside the returned Tracer. The
    // style itself is held by pointer and must stay valid during the walk.
    auto line = [=](POINT p) {
        if (bStyled)
            DrawStyledLineTo(pDC, p.x, p.y, pStyle);
        else
            pDC->LineTo(p);
        if (bFlushEach)
            FlushPendingPolygons(pDC);
    };
    auto arc = [=](const RECT& box, POINT s, POINT e) {
        pDC->Arc(&box, s, e);
        if (IsDouble(pStyle))
        {
            CPen white(PS_SOLID, pStyle->lopnWidth.x / 3, RGB(255, 255, 255));
            CDCSelection sel(pDC, &white);
            pDC->Arc(&box, s, e);
        }
        if (bFlushEach)
            FlushPendingPolygons(pDC);
    };
    return Tracer{[pDC](POINT p) { pDC->MoveTo(p); }, line, arc};
}

// The walk's points: straight pieces as they are, each arc flattened into
// short chords in the walk's direction.
Tracer PointTracer(std::vector<POINT>& out)
{
    // The lambdas refer to the caller's vector, which must outlive the tracer. Consecutive equal
    // points are dropped, so the walk's repeated moves and its final repeated line add nothing.
    auto add = [&out](POINT p) {
        if (out.empty() || out.back().x != p.x || out.back().y != p.y)
            out.push_back(p);
    };
    auto arc = [&out, add](const RECT& box, POINT s, POINT e) {
        // Four steps per unit of the longer side, and at least 32: a box of 100 gives 400 steps, a
        // box of 5 gives 32. The count returned is clamped to the buffer before it is used as a
        // size.
        const int steps = std::max(32, 4 * std::max(box.right - box.left, box.bottom - box.top));
        std::vector<POINT> piece(static_cast<size_t>(steps + 2));
        const int n = MakeArcOutlinePoints(piece.data(), static_cast<int>(piece.size()), box.left, box.top, box.right,
                                           box.bottom, s.x, s.y, e.x, e.y, false, steps);
        piece.resize(static_cast<size_t>(std::clamp(n, 0, static_cast<int>(piece.size()))));
        if (piece.empty())
            return;
        // The walk may run an arc from its end to its start.
        if (!out.empty())
        {
            // Clockwise corners arrive with their ends exchanged. The piece is turned round when
            // its last point is nearer to the path so far than its first; otherwise the outline
            // would jump across the corner and back.
            auto dist = [&](POINT q) {
                const double dx = q.x - out.back().x, dy = q.y - out.back().y;
                return dx * dx + dy * dy;
            };
            if (dist(piece.back()) < dist(piece.front()))
                std::reverse(piece.begin(), piece.end());
        }
        for (POINT p : piece)
            add(p);
    };
    return Tracer{add, add, arc};
}

void StraightOutline(CDC* pDC, const POINT* pts, int count, bool bStyled, LOGPEN* pStyle, bool bClose)
{
    pDC->MoveTo(pts[0]);
    auto to = [&](POINT p) {
        if (bStyled)
            DrawStyledLineTo(pDC, p.x, p.y, pStyle);
        else
            pDC->LineTo(p);
    };
    for (int i = 1; i < count; ++i)
        to(pts[i]);
    // Adds the closing edge just when the list does not already end on its first point, which
    // avoids a zero-length edge.
    if (bClose && (pts[count - 1].x != pts[0].x || pts[count - 1].y != pts[0].y))
        to(pts[0]);
}

} // namespace

void DrawStyledRect(CDC* pDC, int left, int top, int right, int bottom, LOGPEN* pStyle)
{
    // A pen draws fill and outline in one call. The code below runs when no pen could be made.
    if (CPen* pPen = MakeStylePen(pDC, pStyle))
    {
        DrawWithPen(pDC, pPen, pStyle, [&] { pDC->Rectangle(left, top, right, bottom); });
        return;
    }
    if (IsFillOnlyRect(pDC, pStyle))
    {
        pDC->Rectangle(left, top, right, bottom);
        return;
    }
    // With the null pen, GDI fills one unit less at the right and bottom. For (0, 0, 10, 10) this
    // covers 1 to 8, leaving 0 and 9 to the edge lines below.
    FillOnly(pDC, [&] { pDC->Rectangle(left + 1, top + 1, right, bottom); });
    // The phase is reset once, ahead of all four edges, and not for each edge. The edges then run
    // round the rectangle from the top left corner, stepping in by one unit at the turns.
    ResetDashPhase(pDC);
    DrawStyledLine(pDC, left, top, right - 2, top, pStyle);
    DrawStyledLine(pDC, right - 1, top, right - 1, bottom - 2, pStyle);
    DrawStyledLine(pDC, right - 2, bottom - 1, left, bottom - 1, pStyle);
    DrawStyledLine(pDC, left, bottom - 2, left, top, pStyle);
    FlushPendingPolygons(pDC);
}

void DrawStyledRectR(CDC* pDC, const RECT& rect, LOGPEN* pStyle)
{
    DrawStyledRect(pDC, rect.left, rect.top, rect.right, rect.bottom, pStyle);
}

void DrawStyledRoundRect(CDC* pDC, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight,
                         LOGPEN* pStyle)
{
    // The point generator takes the rectangle as its top edge, ten times its height and its
    // centre. The ellipse below is passed in the same form, with its top edge as a rectangle of
    // zero height.
    DrawShape(
        pDC, pStyle, [&] { pDC->RoundRect(left, top, right, bottom, cornerWidth, cornerHeight); },
        [&](POINT* pts, int n) {
            return MakeRoundRectPointsForSegment(pts, n, left, top, right, top, (bottom - top) * 10,
                                                 left + (right - left) / 2, top + (bottom - top) / 2, cornerWidth,
                                                 cornerHeight, false, 100);
        });
}

void DrawStyledRoundRectR(CDC* pDC, const RECT& rect, int cornerWidth, int cornerHeight, LOGPEN* pStyle)
{
    DrawStyledRoundRect(pDC, rect.left, rect.top, rect.right, rect.bottom, cornerWidth, cornerHeight, pStyle);
}

void DrawStyledEllipse(CDC* pDC, int left, int top, int right, int bottom, LOGPEN* pStyle)
{
    DrawShape(
        pDC, pStyle, [&] { pDC->Ellipse(left, top, right, bottom); },
        [&](POINT* pts, int n) {
            return MakeEllipsePointsForRect(pts, n, RECT{left, top, right, top}, (bottom - top) * 10,
                                            left + (right - left) / 2, top + (bottom - top) / 2, 100);
        });
}

void DrawStyledEllipseR(CDC* pDC, const RECT& rect, LOGPEN* pStyle)
{
    DrawStyledEllipse(pDC, rect.left, rect.top, rect.right, rect.bottom, pStyle);
}

void DrawStyledPie(CDC* pDC, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd,
                   LOGPEN* pStyle)
{
    // Pie and chord differ in the flag given to the point generator. With false, as PointTracer
    // also uses it, the points follow the arc alone, and the chord's straight side comes from the
    // closing edge in DrawStyledPolygon.
    DrawShape(
        pDC, pStyle, [&] { pDC->Pie(left, top, right, bottom, xStart, yStart, xEnd, yEnd); },
        [&](POINT* pts, int n) {
            return MakeArcOutlinePoints(pts, n, left, top, right, bottom, xStart, yStart, xEnd, yEnd, true, 0);
        });
}

void DrawStyledChord(CDC* pDC, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd,
                     LOGPEN* pStyle)
{
    DrawShape(
        pDC, pStyle, [&] { pDC->Chord(left, top, right, bottom, xStart, yStart, xEnd, yEnd); },
        [&](POINT* pts, int n) {
            return MakeArcOutlinePoints(pts, n, left, top, right, bottom, xStart, yStart, xEnd, yEnd, false, 0);
        });
}

void DrawStyledPolygon(CDC* pDC, const POINT* pts, int count, bool bStyled, LOGPEN* pStyle)
{
    if (count <= 0)
        return;
    if (!bStyled)
    {
        pDC->Polygon(pts, count);
        return;
    }
    if (CPen* pPen = MakeStylePen(pDC, pStyle))
    {
        DrawWithPen(pDC, pPen, pStyle, [&] { pDC->Polygon(pts, count); });
        return;
    }
    // Fill goes first so that the edges lie on top of it. Polygon closes its area by itself but
    // the edge loop does not: three open points give two edges here, and the check after the loop
    // adds the third.
    ResetDashPhase(pDC);
    FillOnly(pDC, [&] { pDC->Polygon(pts, count); });
    for (int i = 0; i + 1 < count; ++i)
        DrawStyledLine(pDC, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, pStyle);
    if (pts[count - 1].x != pts[0].x || pts[count - 1].y != pts[0].y)
        DrawStyledLine(pDC, pts[count - 1].x, pts[count - 1].y, pts[0].x, pts[0].y, pStyle);
    FlushPendingPolygons(pDC);
}

void DrawStyledPolyline(CDC* pDC, const POINT* pts, int count, bool bStyled, LOGPEN* pStyle)
{
    // Tested before a pen is made, so a null current pen suppresses the line even when the style
    // could supply a pen of its own.
    if ((pStyle != nullptr && IsBareWave(pStyle)) || IsCurrentPenNull(pDC) || count <= 0)
        return;
    if (!bStyled)
    {
        pDC->Polyline(pts, count);
        return;
    }
    if (CPen* pPen = MakeStylePen(pDC, pStyle))
    {
        DrawWithPen(pDC, pPen, pStyle, [&] { pDC->Polyline(pts, count); });
        return;
    }
    ResetDashPhase(pDC);
    for (int i = 0; i + 1 < count; ++i)
        DrawStyledLine(pDC, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, pStyle);
    FlushPendingPolygons(pDC);
}

void DrawStyledRoundPolygon(CDC* pDC, const POINT* pts, int count, int radius, bool bStyled, LOGPEN* pStyle)
{
    if (count <= 0)
        return;
    // Too small a radius or too few points leaves sharp corners. With a pen this is a filled
    // Polygon; the other routes of this routine draw lines and arcs, which fill no area.
    if (radius < 4 || count < 3)
    {
        if (bStyled)
            if (CPen* pPen = MakeStylePen(pDC, pStyle))
            {
                DrawWithPen(pDC, pPen, pStyle, [&] { pDC->Polygon(pts, count); });
                return;
            }
        ResetDashPhase(pDC);
        {
            CDCSelection sel(pDC);
            sel.SelectStock(NULL_BRUSH);
            StraightOutline(pDC, pts, count, bStyled, pStyle, true);
        }
        FlushPendingPolygons(pDC);
        return;
    }
    // The walk needs a closed ring, and the caller's array is const, so a copy is closed if
    // necessary. Four open points become five entries and nLast = 3, the last point before the
    // repeated one; the walk then gets n = 4.
    std::vector<POINT> closed(pts, pts + count);
    if (pts[count - 1].x != pts[0].x || pts[count - 1].y != pts[0].y)
        closed.push_back(pts[0]);
    const int nLast = static_cast<int>(closed.size()) - 2;

    if (bStyled)
        if (CPen* pPen = MakeStylePen(pDC, pStyle))
        {
            DrawWithPen(pDC, pPen, pStyle, [&] { StrokeRoundPolygon(pDC, closed.data(), nLast, radius); });
            return;
        }
    ResetDashPhase(pDC);
    WalkRoundPolygon(closed.data(), nLast + 1, radius, PieceTracer(pDC, bStyled, pStyle, false));
    FlushPendingPolygons(pDC);
}

void DrawStyledRoundPolyline(CDC* pDC, const POINT* pts, int count, int radius, bool bStyled, LOGPEN* pStyle)
{
    // Reset before the branches, so the sharp and the rounded route both start with a fresh dash
    // phase.
    ResetDashPhase(pDC);
    if (count <= 0)
        return;
    if (radius < 4 || count < 3)
    {
        if (bStyled)
            if (CPen* pPen = MakeStylePen(pDC, pStyle))
            {
                DrawWithPen(pDC, pPen, pStyle, [&] { pDC->Polyline(pts, count); });
                return;
            }
        StraightOutline(pDC, pts, count, bStyled, pStyle, false);
        FlushPendingPolygons(pDC);
        return;
    }
    if (bStyled)
        if (CPen* pPen = MakeStylePen(pDC, pStyle))
        {
            DrawWithPen(pDC, pPen, pStyle, [&] { StrokeRoundPolyline(pDC, pts, count, radius); });
            return;
        }
    // Flushes after each line and arc, so no closing flush follows, unlike the polygon, which
    // flushes once at the end.
    WalkRoundPolyline(pts, count, radius, true, PieceTracer(pDC, bStyled, pStyle, true));
}

void StrokeRoundPolygon(CDC* pDC, const POINT* pts, int nLast, int radius)
{
    // The walk reads pts[nLast + 1], so the array must hold nLast + 2 points.
    WalkRoundPolygon(pts, nLast + 1, radius, PlainTracer(pDC));
}

std::vector<POINT> MakeRoundPolygonOutline(const POINT* pts, int count, int radius)
{
    if (count <= 0)
        return {};
    if (radius < 4 || count < 3)
        return std::vector<POINT>(pts, pts + count);
    std::vector<POINT> closed(pts, pts + count);
    if (pts[count - 1].x != pts[0].x || pts[count - 1].y != pts[0].y)
        closed.push_back(pts[0]);
    std::vector<POINT> out;
    // The result starts at the walk's cut point for the closing segment, not at pts[0], and each
    // rounded corner point is replaced by its arc.
    WalkRoundPolygon(closed.data(), static_cast<int>(closed.size()) - 1, radius, PointTracer(out));
    return out;
}

void StrokeRoundPolyline(CDC* pDC, const POINT* pts, int count, int radius)
{
    if (count < 2)
        return;
    WalkRoundPolyline(pts, count, radius, false, PlainTracer(pDC));
}

void DrawSmoothCurve(CDC* pDC, const POINT* pts, int count, CPen* pSecond)
{
    if (count < 2)
        return;
    if (count == 2)
    {
        pDC->MoveTo(pts[0]);
        pDC->LineTo(pts[1]);
        if (pSecond != nullptr)
        {
            CDCSelection sel(pDC, pSecond);
            pDC->MoveTo(pts[0]);
            pDC->LineTo(pts[1]);
        }
        return;
    }
    // PolyBezier takes 3k + 1 points. Five input points give m = 6: p0, p1, p2, the midpoint of p2
    // and p3, p3, p4, p4. A midpoint between its two neighbouring control points keeps the tangent
    // continuous at the junction.
    const int m = ((count - 1) / 2) * 3;
    std::vector<POINT> bez(static_cast<size_t>(m + 1));
    bez[0] = pts[0];
    int i = 1;
    for (int j = 1; j < m; ++j)
    {
        if (j % 3 != 0)
        {
            bez[static_cast<size_t>(j)] = pts[i];
            // Stays on the last point once the input runs out. With an odd count the end point
            // therefore serves as the last control point too.
            i = std::min(i + 1, count - 1);
        }
        else
        {
            const POINT prev = bez[static_cast<size_t>(j - 1)], next = pts[i];
            bez[static_cast<size_t>(j)] = POINT{prev.x + (next.x - prev.x) / 2, prev.y + (next.y - prev.y) / 2};
        }
    }
    bez[static_cast<size_t>(m)] = pts[i];
    pDC->PolyBezier(bez.data(), m + 1);
    if (pSecond != nullptr)
    {
        CDCSelection sel(pDC, pSecond);
        pDC->PolyBezier(bez.data(), m + 1);
    }
}

void MakeChamferedPolygon(POINT* pts, int count, int distance, POINT* pOut)
{
    if (count < 2)
        return;
    // Here count includes the closing point, so the extra slot repeats pts[1] and gives the last
    // point an outgoing direction. For a square of side 100 cut at 10, the output runs (10, 0),
    // (90, 0), (100, 10) and so on, nine points in all, ending on (10, 0) again.
    pts[count] = pts[1];
    auto step = [&](int i) {
        const double a = SegmentAngle(pts[i], pts[i + 1]);
        return POINT{Trunc(distance * std::sin(a)), Trunc(distance * std::cos(a))};
    };
    POINT u = step(0);
    int k = 0;
    pOut[k++] = POINT{pts[0].x + u.x, pts[0].y + u.y};
    for (int i = 1; i < count; ++i)
    {
        const POINT before = u;
        u = step(i);
        pOut[k++] = POINT{pts[i].x - before.x, pts[i].y - before.y};
        pOut[k++] = POINT{pts[i].x + u.x, pts[i].y + u.y};
    }
}

void DrawRoundedOutline(CDC* pDC, POINT* pts, int count, int radius, int zoom, bool bArcs)
{
    // The limit keeps index count inside local[64], because one extra point is written after the
    // last.
    if (count <= 0 || count > 63)
        return;
    POINT local[64];
    POINT* q = pts;
    int r = radius;
    if (zoom != 100)
    {
        r = radius * zoom / 100;
        for (int i = 0; i < count; ++i)
            local[i] = POINT{pts[i].x * zoom / 100, pts[i].y * zoom / 100};
        q = local;
    }
    // At zoom 100, q is the caller's own array, so this writes into its free slot. At other zooms
    // the caller's points stay untouched.
    if (count >= 2)
        q[count] = q[1];

    LOGPEN lp{};
    // Pens thinner than 2 get twice the nudge at the arc's end; if the pen cannot be read, the
    // factor is 1.
    const int k = (GetCurrentLogPen(pDC, &lp) != 0 && lp.lopnWidth.x < 2) ? 2 : 1;
    const bool bMeta = IsMetafileDC(pDC);
    const bool bDisplay = IsDisplayDC(pDC);

    double thetaPrev = count >= 2 ? SegmentAngle(q[0], q[1]) : 0.0;
    // Starts past corner 0. The loop ends at the closing point, which is the same corner, so that
    // one is rounded last and the outline meets its start. The radius is not reduced for short
    // segments here.
    pDC->MoveTo(Along(q[0], r, thetaPrev, 1));
    if (count < 2)
        return;
    for (int i = 1; i < count; ++i)
    {
        const POINT cut = Along(q[i], r, thetaPrev, -1);
        DrawStyledLineTo(pDC, cut.x, cut.y, nullptr);
        const double theta = SegmentAngle(q[i], q[i + 1]);
        const POINT a = Along(q[i], r, theta, 1);
        double delta = thetaPrev - theta;
        // Brings the turn into (-pi, pi], because the test below has no upper limit for wrapped
        // angles. Headings of 0.1 and 6.2 differ by -6.1, which becomes about 0.18, a slight turn.
        while (delta <= -kPi)
            delta += 2 * kPi;
        while (delta > kPi)
            delta -= 2 * kPi;
        // A 90 degree turn gets an arc; a 45 degree turn, about 0.79 radians, gets a straight cut,
        // as do all corners on a metafile.
        if (bArcs && !bMeta && std::abs(delta) >= 1.0)
        {
            const double t = r * std::tan((kPi - delta) / 2);
            RECT box = CornerArcBox(cut, t, thetaPrev);
            if (!bDisplay)
            {
                ++box.left;
                ++box.top;
            }
            POINT nudge;
            const POINT p = q[i], nx = q[i + 1];
            if (p.y == nx.y)
                nudge = POINT{0, p.x < nx.x ? 1 : -1};
            else if (p.x == nx.x)
                nudge = POINT{p.y < nx.y ? -1 : 1, -1};
            else
                nudge = POINT{p.x < nx.x ? -1 : 1, p.x < nx.x ? 1 : -1};
            const POINT nb{cut.x + k * nudge.x, cut.y + k * nudge.y};
            const RECT arcBox{box.left, box.top, box.right + 1, box.bottom + 1};
            if (delta >= 0)
                pDC->Arc(&arcBox, a, nb);
            else
                pDC->Arc(&arcBox, nb, a);
            pDC->MoveTo(a);
        }
        else
            DrawStyledLineTo(pDC, a.x, a.y, nullptr);
        thetaPrev = theta;
    }
}

void DrawZoomedPolygon(CDC* pDC, const POINT* pts, int count, int radius, int zoom, bool bArcs)
{
    if (count <= 0 || count > 63)
        return;
    const int d = radius * zoom / 100;
    POINT scaled[64];
    for (int i = 0; i < count; ++i)
        scaled[i] = POINT{pts[i].x * zoom / 100, pts[i].y * zoom / 100};
    const POINT* p = scaled;
    // Matches rings whose first edge is horizontal; a rectangle that starts with a vertical edge
    // takes the general route. RoundRect wants the full corner ellipse, hence 2 * d: radius 15 at
    // zoom 50 gives d = 7 and corners of 14.
    if (count == 5 && p[0].x == p[3].x && p[1].x == p[2].x && p[0].y == p[1].y && p[2].y == p[3].y)
    {
        pDC->RoundRect(p[0].x, p[0].y, p[2].x, p[2].y, 2 * d, 2 * d);
        return;
    }
    const bool bFill = !IsBrushNull(pDC->GetCurrentBrush());
    if (d > 3)
    {
        if (bFill && count >= 2)
        {
            // MakeChamferedPolygon writes to the slot after the last point, so it gets a copy.
            // With 63 points at most, that slot is index 63 and the output has 125 points, within
            // both arrays.
            POINT work[64];
            std::copy(scaled, scaled + count, work);
            POINT chamfered[128];
            MakeChamferedPolygon(work, count, d, chamfered);
            FillOnly(pDC, [&] { pDC->Polygon(chamfered, 2 * count - 1); });
        }
        // The points and d are already scaled, so zoom 100 is passed; the real zoom would scale
        // them twice. The outline follows the fill so that it stays visible.
        DrawRoundedOutline(pDC, scaled, count, d, 100, bArcs);
        return;
    }
    if (bFill)
        FillOnly(pDC, [&] { pDC->Polygon(scaled, count); });
    // With d of 3 or less the corners stay sharp. No closing edge is added, so the outline is
    // complete when the last point repeats the first.
    pDC->MoveTo(scaled[0]);
    for (int i = 1; i < count; ++i)
        DrawStyledLineTo(pDC, scaled[i].x, scaled[i].y, nullptr);
}
