/*
 * Draws lines, polylines, curves and polygons, together with the heads at line ends. A registered
 * painter builds a CShapePainter for the element, shortens the stroke where a reversed head needs
 * room, draws it, and then draws the heads over it. The stroke's pen record must be read before
 * the pen for the heads is selected. Angles are measured with the sine giving x and the cosine
 * giving y, and they point from the tip into the line. Polygons take a separate path, where inset
 * vectors for the gradient are cached in the element at 100 % and scaled for each paint.
 */
#include "model/render/LinePainters.h"

#include "foundation/device/DeviceKind.h"
#include "foundation/draw/LineStyle.h"
#include "foundation/draw/PolygonInset.h"
#include "foundation/draw/StyledOutline.h"
#include "foundation/draw/ToolGeometry.h"
#include "framework/core/Exceptions.h"
#include "framework/gdi/DcSelection.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "model/render/ShapePainter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>

using namespace ElementKind;

namespace
{

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;

// Far-off coordinates from damaged records stay inside an int.
int ToCoord(double v)
{
    // The negated comparison is also true for NaN. Limiting to half the int range leaves room to
    // add two such coordinates without overflow.
    if (!(v > INT_MIN / 2)) // NaN too
        return INT_MIN / 2;
    if (v > INT_MAX / 2)
        return INT_MAX / 2;
    return static_cast<int>(v);
}

// Rounds down where ToCoord cuts toward zero: -3.8 becomes -4 here and -3 there.
int FloorCoord(double v)
{
    return ToCoord(std::floor(v));
}

// How far a reversed-triangle end reaches into the line: the depth of its
// apex.
POINT ReversedDepth(double a, int s)
{
    // The barbs have length s and stand pi/8 to either side of the axis, so their depth along it
    // is s * cos(pi/8). With s = 10 and a = 0 that is 9.24, giving the point (0, 9).
    const double u = std::cos(kPi / 8) * s;
    return POINT{ToCoord(u * std::sin(a)), ToCoord(u * std::cos(a))};
}

// The line the stroke is drawn with: the painter's pen as the style asked
// for it (the DC draws wide dashed pens solid), with the double-line mark.
LOGPEN LineRecord(const CShapePainter& sp)
{
    CDC* pDC = sp.GetDC();
    LOGPEN lp{};
    GetCurrentLogPen(pDC, &lp);
    // The style's dash is restored just while the painter's own pen is selected; another pen is
    // described as it is.
    if (sp.m_pPen != nullptr && pDC->GetCurrentPen() == sp.m_pPen)
    {
        const COlvoObject& e = *sp.GetElement();
        // These shapes keep the pen style the DC reports, even when the element's style asks for
        // dashes.
        const bool bSolid = e.IsRippleSymbol(true) || e.IsBezierCurve(true) || e.IsLinkType3();
        const LONG style = sp.GetScaledStyle().Style.Style;
        if (!bSolid && (lp.lopnStyle & PS_STYLE_MASK) == PS_SOLID && style >= static_cast<LONG>(PS_DASH) &&
            style <= static_cast<LONG>(PS_DASHDOTDOT))
            lp.lopnStyle = (lp.lopnStyle & ~PS_STYLE_MASK) | static_cast<UINT>(style);
    }
    if (sp.GetInnerPen() != nullptr)
        lp.lopnStyle |= LS_DOUBLE | LS_FINEDASH;
    return lp;
}

// Both ends of a line, drawn with the solid stroke pen where there is one.
class CLineEnds
{
public:
    explicit CLineEnds(CShapePainter& sp) : m_sel(sp.GetDC())
    {
        // Without a stroke pen the heads use the pen already selected. Build this after
        // LineRecord, which reads the current pen.
        if (sp.GetStrokePen() != nullptr)
            m_sel.Select(sp.GetStrokePen());
    }

private:
    CDCSelection m_sel;
};

// Declared ahead because PaintLine hands bent lines and curves over to it.
void PaintPolyline(const ElementPaint& p);

// Straight, arrow, connecting and factor lines; bent ones and curves are
// polylines. A refused element ends the whole paint, figure text included.
void PaintLine(const ElementPaint& p)
{
    COlvoObject& e = p.element;
    if (e.IsPolyline(true) || e.IsBezierCurve(true) || e.IsBentLine(true))
    {
        PaintPolyline(p);
        return;
    }
    // There is no try block here, unlike in PaintPolyline, so an exception reaches the caller.
    CShapePainter::CheckDrawable(e);
    CShapePainter sp(&e, p.nZoom, p.pDC, true, p.dwFlags, 0);
    if (p.pDC == nullptr)
        return;
    const double a = NormalizeLineAngle(sp.GetAngle());
    sp.m_dAngle = a;
    const int shape = e.GetFigureBrush(), ends = e.GetFigureWidth(), size = e.GetLineEndSize(p.nZoom);
    const POINT start = sp.GetPoint(0), end = sp.GetPoint(1);
    // The stroke gets its own copy, because the heads are still drawn at the unshifted start and
    // end.
    POINT pts[2] = {start, end};
    if (shape == LineEndShape::Reversed)
    {
        // The angle points from start to end, so the depth is added at the start and subtracted at
        // the end. With a depth of (0, 9), a line from (0, 0) to (0, 100) is stroked from (0, 9)
        // to (0, 91).
        const POINT d = ReversedDepth(a, size);
        if (ends & LineEndAtStart)
        {
            pts[0].x += d.x;
            pts[0].y += d.y;
        }
        if (ends & LineEndAtEnd)
        {
            pts[1].x -= d.x;
            pts[1].y -= d.y;
        }
    }
    LOGPEN lp = LineRecord(sp);
    DrawStyledPolyline(p.pDC, pts, 2, true, &lp);

    CLineEnds pen(sp);
    if (ends & LineEndAtStart)
        DrawLineEnd(sp, start, a, size, shape);
    // Half a turn makes the second head's angle point back into the line.
    if (ends & LineEndAtEnd)
        DrawLineEnd(sp, end, NormalizeLineAngle(a + kPi), size, shape);
}

// Polylines, Bezier curves and lines with bend points.
void PaintPolyline(const ElementPaint& p)
{
    COlvoObject& e = p.element;
    if (!e.IsTextEditable())
        return;
    try
    {
        CShapePainter sp(&e, p.nZoom, p.pDC, true, p.dwFlags, 0);
        // Zero means straight segments, a positive value the corner radius in zoomed pixels (4 at
        // 50 %), and a negative one a smooth curve.
        int curve = 0;
        if (e.IsCurveLine() != 0)
            curve = p.nZoom * 8 / 100;
        else if (e.IsBezierCurve(true))
            curve = -1;
        // Tested last, so link type 3 overrides a corner radius chosen above.
        if (e.IsLine(true) && e.m_ObjectData.Property.Figure.LinkType == 3)
            curve = -1;
        DrawPolylineWithEnds(sp, true, e.GetFigureBrush(), e.GetFigureWidth(), e.GetLineEndSize(p.nZoom), curve);
    }
    catch (CException* ex)
    {
        ex->Delete();
    }
}

// The centre-outward gradient's inset vectors of the polygon at 100 %, kept
// with the element (the element drops them when its points change). False
// when there are none to use: not computed in the drag modes, or a polygon
// too thin to inset. A convex polygon answers true with no vectors.
bool ShadingVectors(COlvoObject& e, int mode, std::vector<POINT>& v)
{
    const int n = e.GetPointCount();
    v.clear();
    if (e.m_pKindData != nullptr)
    {
        // A stored block whose size does not fit the current point count is refused, not
        // recomputed.
        if (e.m_nKindDataSize != n * static_cast<int>(sizeof(POINT)))
            return false;
        v.resize(static_cast<size_t>(n));
        std::memcpy(v.data(), e.m_pKindData, v.size() * sizeof(POINT));
        return true;
    }
    if (mode == DrawModeDragOutline || mode == DrawModeDragPreview)
        return false;
    // Computed at 100 % whatever the paint's zoom, so that one stored copy serves each zoom.
    const std::vector<CPoint> pts = e.GetPointsAtZoom(100, true);
    const std::vector<POINT> at100(pts.begin(), pts.end());
    try
    {
        v = ComputePolygonInsetVectors(at100.data(), static_cast<int>(at100.size()));
    }
    catch (CUserException* ex)
    {
        ex->Delete();
        return false;
    }
    if (v.empty())
        return true;
    if (static_cast<int>(v.size()) != n)
    {
        v.clear();
        return false;
    }
    // The element takes over the array. The byte size set with it is what the check at the top
    // compares with the point count.
    auto* pData = new BYTE[v.size() * sizeof(POINT)];
    std::memcpy(pData, v.data(), v.size() * sizeof(POINT));
    e.m_pKindData = pData;
    e.m_nKindDataSize = n * static_cast<int>(sizeof(POINT));
    return true;
}

void PaintPolygonFigure(const ElementPaint& p)
{
    COlvoObject& e = p.element;
    if (!e.IsTextEditable() || e.GetPointCount() == 0)
        return;
    try
    {
        CShapePainter sp(&e, p.nZoom, p.pDC, true, p.dwFlags, 0);
        CDC* pDC = p.pDC;
        std::vector<POINT>& pts = sp.m_points;
        if (pDC == nullptr || pts.empty())
            return;
        const int n = static_cast<int>(pts.size());
        // Rounded polygons are finished here and do not reach the gradient vectors below.
        if (e.IsCurveLine() != 0)
        {
            sp.DrawRoundPolygon(pts.data(), n, p.nZoom * 8 / 100, LineRecord(sp));
            return;
        }
        const int mode = GetDrawMode(p.dwFlags);
        std::vector<POINT> shading;
        // Stays null when no vectors are wanted or available. Otherwise it points at one vector
        // per point, or holds the GradientOriginNone marker for a convex polygon.
        const POINT* pOrigin = nullptr;
        if (sp.GetGradientCount() != 0 && mode != DrawModePropertyPreview && IsDisplayDC(pDC) &&
            sp.m_nGradationEffect == 2)
        {
            if (ShadingVectors(e, mode, shading))
            {
                // Brings the 100 % vectors to the paint's zoom: at 50 % (-20, 30) becomes (-10,
                // 15).
                for (POINT& v : shading)
                {
                    v.x = ToCoord(static_cast<double>(v.x) * p.nZoom / 100);
                    v.y = ToCoord(static_cast<double>(v.y) * p.nZoom / 100);
                }
                // A convex polygon is scaled toward its centre.
                pOrigin = shading.size() == pts.size() ? shading.data() : CShapePainter::GradientOriginNone;
            }
        }
        sp.DrawPolygon(pts.data(), n, nullptr, 0, pOrigin);
    }
    catch (CException* ex)
    {
        ex->Delete();
    }
}

} // namespace

// Maps an angle into [0, 2 pi), so -pi/2 becomes 3 pi/2; infinities and NaN give 0.
// MakeLineEndPoints relies on this range in its comparisons.
double NormalizeLineAngle(double dAngle)
{
    if (!std::isfinite(dAngle))
        return 0;
    double a = std::fmod(dAngle, kTwoPi);
    if (a < 0)
        a += kTwoPi;
    // A tiny negative angle plus 2 pi can round to exactly 2 pi, which would fall outside the
    // range.
    return a >= kTwoPi ? 0 : a;
}

// Builds the head with its tip at the origin, then moves it to pt. Returns the number of points
// set: 3 for a triangle, which leaves out[3] untouched, otherwise 4.
int MakeLineEndPoints(POINT pt, double a, int s, int nShape, POINT out[4])
{
    a = NormalizeLineAngle(a);
    double b1 = a + kPi / 8;
    if (b1 >= kTwoPi)
        b1 -= kTwoPi;
    const double b2 = b1 - kPi / 4;
    const double sa = std::sin(a), ca = std::cos(a);

    // Flooring pulls negative values one further from zero, which the increments below offset.
    // With s = 10 and a = 0 the barbs floor to (3, 9) and (-4, 9), and the second is corrected to
    // (-3, 9); a = pi gives (-3, -9) and (3, -9).
    POINT B1{FloorCoord(s * std::sin(b1)), FloorCoord(s * std::cos(b1))};
    POINT T{0, 0};
    POINT B2{FloorCoord(s * std::sin(b2)), FloorCoord(s * std::cos(b2))};
    // So that ends pointing opposite ways come out mirror images.
    if ((a > kPi / 2 && a <= 3 * kPi / 2) || sa == -1)
        ++B1.x;
    if (a > 0 && a <= kPi)
        ++B1.y;
    if (a >= 3 * kPi / 2 || (a < kPi / 2 && sa != 1))
        ++B2.x;
    if (a >= kPi && a < kTwoPi)
        ++B2.y;

    int n = 4;
    switch (nShape)
    {
    case LineEndShape::Notched: {
        // The notch lies on the axis at half the barb length. As the fourth corner it makes the
        // back edge bend toward the tip.
        const int h = s / 2;
        POINT M{FloorCoord(h * sa), FloorCoord(h * ca)};
        if (ca == -1)
            --M.y;
        if (a > 0 && a <= kPi)
            ++M.x;
        if (sa == -1)
            --M.x;
        if ((a > 0 && a < kPi / 2 && sa != 1) || (a > 3 * kPi / 2 && a < kTwoPi && sa != -1))
            ++M.y;
        out[0] = B1;
        out[1] = T;
        out[2] = B2;
        out[3] = M;
        break;
    }
    case LineEndShape::Triangle:
        out[0] = B1;
        out[1] = T;
        out[2] = B2;
        n = 3;
        break;
    case LineEndShape::Reversed: {
        // Barbs and tip swap places along the axis: for s = 10 and a = 0 the barbs move to (3, 0)
        // and (-3, 0) and the apex to (0, 9). Repeating the apex makes the closed polygon retrace
        // its two strokes, with no edge between the barbs.
        const POINT d = ReversedDepth(a, s);
        B1.x -= d.x;
        B1.y -= d.y;
        B2.x -= d.x;
        B2.y -= d.y;
        out[0] = B1;
        out[1] = d;
        out[2] = B2;
        out[3] = d;
        break;
    }
    default:
        // The tip appears twice for the same reason, which gives an open arrow.
        out[0] = B1;
        out[1] = T;
        out[2] = B2;
        out[3] = T;
        break;
    }
    for (int i = 0; i < n; ++i)
    {
        out[i].x += pt.x;
        out[i].y += pt.y;
    }
    return n;
}

void DrawLineEnd(CShapePainter& sp, POINT pt, double dAngle, int nSize, int nShape)
{
    CDC* pDC = sp.GetDC();
    if (pDC == nullptr)
        return;
    POINT pts[4];
    const int n = MakeLineEndPoints(pt, dAngle, nSize, nShape, pts);
    pDC->Polygon(pts, n);
    // For double lines the same polygon is drawn again with the inner pen, so this pass must come
    // second.
    if (CPen* pInner = sp.GetInnerPen())
    {
        CDCSelection sel(pDC, pInner);
        pDC->Polygon(pts, n);
    }
}

void DrawPolylineWithEnds(CShapePainter& sp, bool bSelect, int nShape, int nEnds, int nSize, int nCurveMode)
{
    CDC* pDC = sp.GetDC();
    // A copy, so that shortening the ends does not alter the painter's own points.
    std::vector<POINT> pts = sp.m_points;
    const int n = static_cast<int>(pts.size());
    if (pDC == nullptr || n < 2)
        return;
    auto length = [](POINT a, POINT b) {
        const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
        // Truncated, so a segment of 2.9 pixels still counts as 2 and is too short.
        return std::trunc(std::sqrt(dx * dx + dy * dy));
    };
    // A first or last segment too short to give a direction borrows the next.
    const POINT S0 = pts[0];
    // The substitute needs a third point; a line of two points keeps its direction however short
    // it is.
    const POINT S1 = n >= 3 && length(pts[0], pts[1]) <= 2 ? pts[2] : pts[1];
    const POINT E0 = pts[n - 1];
    const POINT E1 = n >= 3 && length(pts[n - 1], pts[n - 2]) <= 2 ? pts[n - 3] : pts[n - 2];
    auto angleOf = [](POINT from, POINT to) { return NormalizeLineAngle(::GetAngle(to.x - from.x, to.y - from.y)); };

    if (nShape == LineEndShape::Reversed)
    {
        if (nEnds & LineEndAtStart)
        {
            const POINT d = ReversedDepth(angleOf(S0, S1), nSize);
            pts[0].x += d.x;
            pts[0].y += d.y;
        }
        if (nEnds & LineEndAtEnd)
        {
            // Both angles run from the end point into the line, so the depth is added here too,
            // where PaintLine subtracts it.
            const POINT d = ReversedDepth(angleOf(E0, E1), nSize);
            pts[n - 1].x += d.x;
            pts[n - 1].y += d.y;
        }
    }

    // Read while the stroke's pen is still current, before CLineEnds may select another.
    LOGPEN lp = LineRecord(sp);
    if (nCurveMode == 0)
        DrawStyledPolyline(pDC, pts.data(), n, bSelect, &lp);
    else if (nCurveMode < 0)
        DrawSmoothCurve(pDC, pts.data(), n, sp.GetInnerPen());
    else
        DrawStyledRoundPolyline(pDC, pts.data(), n, nCurveMode, bSelect, &lp);

    CLineEnds pen(sp);
    if (nEnds & LineEndAtStart)
    {
        // The heads use the original end points and directions, not the shortened ones. The
        // painter's angle is left at that of the last head drawn.
        sp.m_dAngle = angleOf(S0, S1);
        DrawLineEnd(sp, S0, sp.m_dAngle, nSize, nShape);
    }
    if (nEnds & LineEndAtEnd)
    {
        sp.m_dAngle = angleOf(E0, E1);
        DrawLineEnd(sp, E0, sp.m_dAngle, nSize, nShape);
    }
}

// The three line kinds enter through PaintLine, which sorts out bent and curved ones itself;
// Polyline and Bezier go straight to PaintPolyline.
void RegisterLinePainters()
{
    SetKindPainter(Line, PaintLine);
    SetKindPainter(ConnectLine, PaintLine);
    SetKindPainter(FactorLine, PaintLine);
    SetKindPainter(Polyline, PaintPolyline);
    SetKindPainter(Bezier, PaintPolyline);
    SetKindPainter(Polygon, PaintPolygonFigure);
}
