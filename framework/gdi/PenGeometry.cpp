/*
 * Turns a shape and its pen into the pixels that the outline and the interior cover. DashPattern
 * decides first whether the pen is solid or styled. One-pixel outlines are then worked out pixel
 * by pixel, while wider ones go through CentrePaths to the Rasterizer's strokers. Stroke and
 * FillArea answer with regions, and Cover gives fill, ink and gap together as span lists, falling
 * back on the region code for the cases it does not handle itself. Both routes repeat the same
 * choices of inset, cap, join and polygon splitting, so a change in one usually needs its twin in
 * the other. The span helpers also read Rasterizer::ScanLimit, so the limit in force at the time
 * of the call affects their rows.
 */
#include "framework/gdi/PenGeometry.h"

#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace PenGeometry
{

using Rasterizer::Polyline;

namespace
{

// Cuts the shared point list into one list per polygon; no counts means that all points form a
// single polygon.
std::vector<std::vector<POINT>> SplitPolygons(const CDeviceShape& s)
{
    std::vector<std::vector<POINT>> polys;
    size_t at = 0;
    if (s.counts.empty())
        polys.push_back(s.points);
    else
        for (int c : s.counts)
        {
            // A negative count or one that runs past the points ends the split, and the polygons
            // before it are kept. With 5 points and counts {3, 4}, the first three points form a
            // polygon and the rest are dropped, as 3 + 4 > 5.
            if (c < 0 || at + static_cast<size_t>(c) > s.points.size())
                break;
            polys.emplace_back(s.points.begin() + static_cast<long>(at), s.points.begin() + static_cast<long>(at) + c);
            at += static_cast<size_t>(c);
        }
    return polys;
}

// v + d, kept inside the coordinate range.
LONG Moved(LONG v, int d)
{
    // The sum is made in 64 bits before clamping, so INT32_MAX moved by 1 stays INT32_MAX instead
    // of overflowing.
    return static_cast<LONG>(std::clamp<std::int64_t>(std::int64_t{v} + d, INT32_MIN, INT32_MAX));
}

// The box used for filling without a pen: right and bottom come in by one while left and top stay,
// so 0..10 becomes 0..9.
CRect Shrunk(const RECT& box)
{
    return CRect(box.left, box.top, Moved(box.right, -1), Moved(box.bottom, -1));
}

LONG WholePixel(double v)
{
    // floor, not a plain cast, keeps pixels left of zero right: -0.5 belongs to pixel -1, where a
    // cast would give 0. The clamp comes before the cast because converting an out-of-range double
    // is undefined.
    return static_cast<LONG>(std::clamp(std::floor(v), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// A curve's centre line as whole pixels, without repeats.
std::vector<POINT> PixelVertices(const Polyline& line)
{
    std::vector<POINT> v;
    for (const QPointF& p : line)
    {
        POINT q{WholePixel(p.x()), WholePixel(p.y())};
        if (v.empty() || v.back().x != q.x || v.back().y != q.y)
            v.push_back(q);
    }
    return v;
}

// The pixels of a one-pixel outline that can be seen (see LinePixels), in
// drawing order, in runs that follow one another along the outline. A run's
// step counts every pixel of the outline before it, seen or not, so that a
// pattern stays in phase however much of the outline is skipped.
struct PixelPath
{
    struct Run
    {
        // Index into pixels where the run begins; it ends where the next run begins, or at the end
        // of pixels.
        size_t first;
        std::int64_t step;
    };
    std::vector<POINT> pixels;
    std::vector<Run> runs;
    // Pixels of the outline so far, hidden ones included, so it can be far larger than
    // pixels.size().
    std::int64_t length = 0;

    void AddSegment(POINT a, POINT b)
    {
        size_t before = pixels.size();
        std::int64_t first = Rasterizer::LinePixels(a.x, a.y, b.x, b.y, pixels);
        // A segment with nothing visible adds no run but still adds its length below. If 20 pixels
        // came before and the first visible one is the segment's pixel 4, the run's step is 24.
        if (pixels.size() > before)
            runs.push_back(Run{before, length + first});
        length += Rasterizer::LineLength(a.x, a.y, b.x, b.y);
    }

    void AddDot(POINT a)
    {
        runs.push_back(Run{pixels.size(), length});
        pixels.push_back(a);
        ++length;
    }
};

void AppendLine(const std::vector<POINT>& v, bool closed, PixelPath& out)
{
    if (v.empty())
        return;
    // An open line of a single vertex has no segment and so adds nothing.
    for (size_t i = 0; i + 1 < v.size(); ++i)
        out.AddSegment(v[i], v[i + 1]);
    // The closing segment goes from the last vertex back to the first. A closed outline of one
    // vertex has no segment at all, so its single pixel is added as a dot.
    if (closed && v.size() > 1)
        out.AddSegment(v.back(), v.front());
    else if (closed)
        out.AddDot(v.front());
}

// Where a styled one-pixel pen is in its pattern: pixel k of an outline
// takes the part of the repeated pattern that covers [k, k + 1).
class PatternWalk
{
public:
    // The pattern must have at least one entry and a total above zero, which DashPattern ensures
    // for any pattern it does not return empty.
    explicit PatternWalk(const std::vector<double>& pattern) : m_pattern(pattern)
    {
        for (double d : pattern)
            m_total += d;
        m_left = m_pattern[0];
    }

    // Jumps to pixel k at once: only k's place within one repeat counts.
    void Seek(std::int64_t k)
    {
        // Already there: the state left by Next is right, so runs that continue without a break
        // cost nothing.
        if (k == m_at)
            return;
        m_at = k;
        m_idx = 0;
        // The remainder may come out negative, which Next then works off. With {9, 6, 3, 6} and k
        // = 16, m_left is 9 - 16 = -7; adding 6 and then 3 gives 2 in entry 2, which is inked.
        m_left = m_pattern[0] - std::fmod(static_cast<double>(k), m_total);
    }

    // Whether the next pixel is inked, moving past it.
    bool Next()
    {
        // Moves on through as many entries as the last pixel used up, since entries may be zero or
        // shorter than a pixel. It ends only because the entries do not all add up to zero.
        while (m_left <= 0)
        {
            m_idx = (m_idx + 1) % m_pattern.size();
            m_left += m_pattern[m_idx];
        }
        m_left -= 1;
        ++m_at;
        // Even entries are dashes and odd ones gaps. This holds across repeats only while the
        // pattern has an even number of entries.
        return (m_idx & 1) == 0;
    }

private:
    // Held by reference, so the pattern has to outlive the walk.
    const std::vector<double>& m_pattern;
    double m_total = 0;
    size_t m_idx = 0;
    double m_left = 0;
    std::int64_t m_at = 0;
};

// The pixels of a one-pixel outline that can be seen, in order, for pattern
// walking.
PixelPath ThinPixelPath(const CDeviceShape& s)
{
    PixelPath out;
    switch (s.kind)
    {
    case CDeviceShape::Polyline:
        AppendLine(s.points, false, out);
        break;
    case CDeviceShape::PolyBezier:
        AppendLine(PixelVertices(Rasterizer::FlattenBeziers(s.points.data(), static_cast<int>(s.points.size()))), false,
                   out);
        break;
    case CDeviceShape::Polygon:
        for (const auto& p : SplitPolygons(s))
            AppendLine(p, true, out);
        break;
    case CDeviceShape::Rectangle: {
        const RECT& b = s.box;
        // An empty or reversed box has no outline; the test also keeps the subtractions of 1 below
        // from overflowing.
        if (b.right <= b.left || b.bottom <= b.top)
            break;
        // The box excludes its right and bottom edges, so the last pixels are at right - 1 and
        // bottom - 1. The corners run clockwise from the top left, which is where a pattern
        // starts.
        AppendLine({POINT{b.left, b.top}, POINT{b.right - 1, b.top}, POINT{b.right - 1, b.bottom - 1},
                    POINT{b.left, b.bottom - 1}},
                   true, out);
        break;
    }
    default: {
        // An inset of 0.5 runs the curve through the middle of the edge pixels, and PixelVertices
        // then takes it back to whole pixels.
        Paths p = CentrePaths(s, 0.5);
        for (size_t i = 0; i < p.lines.size(); ++i)
            AppendLine(PixelVertices(p.lines[i]), p.closed[i], out);
        break;
    }
    }
    return out;
}

// Makes each pixel a span one wide. The pixels are passed in drawing order, so they are neither
// sorted by row nor free of repeats where an outline crosses itself.
CRegionData PixelsToRegion(const std::vector<POINT>& px)
{
    std::vector<CRegionData::Span> spans;
    spans.reserve(px.size());
    for (const POINT& p : px)
        spans.push_back(CRegionData::Span{p.y, p.x, Moved(p.x, 1)});
    return CRegionData::FromSpans(std::move(spans));
}

// The outline of a solid one-pixel pen. Ellipses, rounded boxes, pies and chords take the boundary
// of their own filled area, so outline and fill agree on every edge pixel.
CRegionData ThinOutline(const CDeviceShape& s)
{
    switch (s.kind)
    {
    case CDeviceShape::Rectangle: {
        CRegionData outer(s.box);
        // For a box 0,0,10,10 the inner box is 1,1,9,9, which leaves a frame one pixel thick.
        CRegionData inner(
            RECT{Moved(s.box.left, 1), Moved(s.box.top, 1), Moved(s.box.right, -1), Moved(s.box.bottom, -1)});
        return CRegionData::Combine(outer, inner, RGN_DIFF);
    }
    case CDeviceShape::Ellipse:
        return Rasterizer::FillEllipse(s.box).Boundary();
    case CDeviceShape::RoundRect:
        return Rasterizer::FillRoundRect(s.box, s.corner.cx, s.corner.cy).Boundary();
    case CDeviceShape::Pie:
        return Rasterizer::FillPie(s.box, s.start, s.end, s.clockwise).Boundary();
    case CDeviceShape::Chord:
        return Rasterizer::FillChord(s.box, s.start, s.end, s.clockwise).Boundary();
    case CDeviceShape::Arc:
        return Rasterizer::ArcOutline(s.box, s.start, s.end, s.clockwise);
    default:
        return PixelsToRegion(ThinPixelPath(s).pixels);
    }
}

// Stroke gives this same limit to StrokeReach and StrokePaths, so the dashes kept are judged by
// the corners that are really drawn.
constexpr double kMiterLimit = 10.0;

// Cosmetic pens draw round ends and joins; geometric ones as their style says.
void CapAndJoin(const PenData* pen, Rasterizer::Cap& cap, Rasterizer::Join& join)
{
    cap = Rasterizer::Cap::Round;
    join = Rasterizer::Join::Round;
    if (!pen->IsGeometric())
        return;
    // Any cap other than flat or square, and any join other than miter or bevel, falls back to
    // round.
    UINT c = pen->m_style & PS_ENDCAP_MASK, j = pen->m_style & PS_JOIN_MASK;
    cap = c == PS_ENDCAP_FLAT     ? Rasterizer::Cap::Flat
          : c == PS_ENDCAP_SQUARE ? Rasterizer::Cap::Square
                                  : Rasterizer::Cap::Round;
    join = j == PS_JOIN_MITER   ? Rasterizer::Join::Miter
           : j == PS_JOIN_BEVEL ? Rasterizer::Join::Bevel
                                : Rasterizer::Join::Round;
}

// Shapes laid out from s.box, for which an inside-frame pen can be moved inwards; lines, curves
// and polygons have only points and ignore that style.
bool IsBoxShape(CDeviceShape::Kind k)
{
    return k == CDeviceShape::Rectangle || k == CDeviceShape::RoundRect || k == CDeviceShape::Ellipse ||
           k == CDeviceShape::Pie || k == CDeviceShape::Chord || k == CDeviceShape::Arc;
}

} // namespace

// Gives dash and gap lengths in device units, starting with a dash and always even in number. An
// empty result means a solid line, and callers test for just that; a null pen gives it too.
std::vector<double> DashPattern(const PenData* pen, int deviceWidth)
{
    if (pen == nullptr)
        return {};
    UINT kind = pen->Kind();
    if (kind == PS_USERSTYLE)
    {
        // A geometric pen's own lengths grow with its width on the device: m_width 2 drawn 6 wide
        // scales {4, 2} to {12, 6}. Cosmetic pens keep their lengths as given.
        double scale = 1;
        if (pen->IsGeometric() && pen->m_width > 0)
            scale = static_cast<double>(std::max(deviceWidth, 1)) / pen->m_width;
        std::vector<double> p;
        for (DWORD d : pen->m_userStyle)
            p.push_back(std::max(d * scale, 0.0));
        double total = 0;
        for (double d : p)
            total += d;
        // Lengths that are all zero count as solid; passed on, they would leave PatternWalk::Next
        // looping without end.
        if (total <= 0)
            return {};
        if (p.size() & 1)
        {
            // An odd list repeats with on and off swapped.
            std::vector<double> twice = p;
            // {5, 2, 1} becomes {5, 2, 1, 5, 2, 1}: on 5, off 2, on 1, then off 5, on 2, off 1.
            twice.insert(twice.end(), p.begin(), p.end());
            return twice;
        }
        return p;
    }
    if (pen->IsGeometric())
    {
        // Geometric styles are measured in pen widths, so a PS_DASH pen 4 wide has dashes of 12
        // and gaps of 4.
        double u = std::max(deviceWidth, 1);
        switch (kind)
        {
        case PS_DASH:
            return {3 * u, u};
        case PS_DOT:
            return {u, u};
        case PS_DASHDOT:
            return {3 * u, u, u, u};
        case PS_DASHDOTDOT:
            return {3 * u, u, u, u, u, u};
        default:
            return {};
        }
    }
    // Cosmetic styles have fixed lengths whatever the width. PS_ALTERNATE gives a pattern only
    // here; a geometric pen with it is drawn solid.
    switch (kind)
    {
    case PS_DASH:
        return {18, 6};
    case PS_DOT:
        return {3, 3};
    case PS_DASHDOT:
        return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
        return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE:
        return {1, 1};
    default:
        return {};
    }
}

Paths CentrePaths(const CDeviceShape& s, double inset)
{
    Paths out;
    // Adds to both lists at once, as the strokers need exactly one closed flag for each line.
    auto add = [&](Polyline l, bool closed) {
        out.lines.push_back(std::move(l));
        out.closed.push_back(closed);
    };
    // Points name whole pixels, so half a pixel is added to run the line through their centres.
    auto shifted = [](const std::vector<POINT>& pts) {
        Polyline l;
        for (const POINT& p : pts)
            l.emplace_back(p.x + 0.5, p.y + 0.5);
        return l;
    };
    const RECT& b = s.box;
    switch (s.kind)
    {
    case CDeviceShape::Polyline:
        add(shifted(s.points), false);
        break;
    case CDeviceShape::PolyBezier: {
        Polyline l = Rasterizer::FlattenBeziers(s.points.data(), static_cast<int>(s.points.size()));
        for (QPointF& p : l)
            p += QPointF(0.5, 0.5);
        add(std::move(l), false);
        break;
    }
    case CDeviceShape::Polygon:
        for (const auto& p : SplitPolygons(s))
            add(shifted(p), true);
        break;
    case CDeviceShape::Rectangle:
        add({QPointF(b.left + inset, b.top + inset), QPointF(b.right - inset, b.top + inset),
             QPointF(b.right - inset, b.bottom - inset), QPointF(b.left + inset, b.bottom - inset)},
            true);
        break;
    case CDeviceShape::RoundRect: {
        QPainterPath path;
        double l = b.left, t = b.top;
        QRectF r(l + inset, t + inset, b.right - l - 2 * inset, b.bottom - t - 2 * inset);
        double w = b.right - l, h = b.bottom - t;
        // The corner size is a full width, so it is limited to the box and halved, then reduced as
        // the path moves inwards. A corner of 20 gives a radius of 10 at inset 0.5 and 7.5 at
        // inset 3; it never goes below zero.
        double rx = std::max(0.0, std::min(std::abs(static_cast<double>(s.corner.cx)), w) / 2 - inset + 0.5);
        double ry = std::max(0.0, std::min(std::abs(static_cast<double>(s.corner.cy)), h) / 2 - inset + 0.5);
        path.addRoundedRect(r, rx, ry);
        for (const QPolygonF& poly : path.toSubpathPolygons())
            add(Polyline(poly.begin(), poly.end()), true);
        break;
    }
    case CDeviceShape::Ellipse: {
        // The same point as start and end asks for the whole ellipse. The middle row is found in
        // 64 bits, since top + bottom can exceed 32.
        POINT r{b.right, static_cast<LONG>((std::int64_t{b.top} + b.bottom) / 2)};
        add(Rasterizer::ArcPoints(b, r, r, false, inset), true);
        break;
    }
    case CDeviceShape::Arc:
        add(Rasterizer::ArcPoints(b, s.start, s.end, s.clockwise, inset), false);
        break;
    case CDeviceShape::Pie: {
        Polyline l = Rasterizer::ArcPoints(b, s.start, s.end, s.clockwise, inset);
        l.emplace_back((b.left + b.right) / 2.0, (b.top + b.bottom) / 2.0);
        add(std::move(l), true);
        break;
    }
    case CDeviceShape::Chord:
        add(Rasterizer::ArcPoints(b, s.start, s.end, s.clockwise, inset), true);
        break;
    }
    return out;
}

// Gives the pixels of the pen's dashes as ink. gap is filled only for styled one-pixel pens; wide
// dashed pens leave it empty. A null pen gives an empty outline.
Outline Stroke(const CDeviceShape& shape, const PenData* pen)
{
    Outline o;
    if (pen == nullptr || pen->Kind() == PS_NULL)
        return o;
    // Widths of zero or less are drawn as one pixel.
    int w = std::max(shape.penWidth, 1);
    std::vector<double> pattern = DashPattern(pen, w);
    if (w <= 1)
    {
        if (pattern.empty())
        {
            o.ink = ThinOutline(shape);
            return o;
        }
        PixelPath path = ThinPixelPath(shape);
        std::vector<POINT> ink, gap;
        PatternWalk walk(pattern);
        for (size_t r = 0; r < path.runs.size(); ++r)
        {
            size_t end = r + 1 < path.runs.size() ? path.runs[r + 1].first : path.pixels.size();
            // Hidden pixels between runs are jumped over here, so the dashes do not shift when
            // part of the outline is out of view.
            walk.Seek(path.runs[r].step);
            for (size_t i = path.runs[r].first; i < end; ++i)
                (walk.Next() ? ink : gap).push_back(path.pixels[i]);
        }
        o.ink = PixelsToRegion(ink);
        o.gap = PixelsToRegion(gap);
        return o;
    }
    double inset = 0.5;
    // Half the width puts the pen's outer edge on the box edge instead of centring the pen on the
    // edge pixels.
    if (pen->Kind() == PS_INSIDEFRAME && IsBoxShape(shape.kind))
        inset = w / 2.0;
    Rasterizer::Cap cap;
    Rasterizer::Join join;
    CapAndJoin(pen, cap, join);
    Paths paths = CentrePaths(shape, inset);
    if (!pattern.empty())
    {
        // Only the dashes within reach of what can be seen: a huge outline
        // holds billions of them.
        double phase = 0;
        paths.lines = Rasterizer::DashPaths(paths.lines, paths.closed, pattern, phase,
                                            Rasterizer::StrokeReach(w, cap, join, kMiterLimit));
        // Each dash is an open piece with two ends, even when cut from a closed outline, and the
        // flags must match the new number of lines.
        paths.closed.assign(paths.lines.size(), false);
    }
    o.ink = Rasterizer::StrokePaths(paths.lines, paths.closed, w, cap, join, kMiterLimit);
    return o;
}

// The area the brush fills, as a region. Without a pen, box shapes lose their last column and row;
// polygons are filled from their points and stay the same.
CRegionData FillArea(const CDeviceShape& s, bool bNullPen, int polyFillMode)
{
    CRect box = bNullPen ? Shrunk(s.box) : CRect(s.box);
    switch (s.kind)
    {
    case CDeviceShape::Rectangle:
        return CRegionData(box);
    case CDeviceShape::Ellipse:
        return Rasterizer::FillEllipse(box);
    case CDeviceShape::RoundRect:
        return Rasterizer::FillRoundRect(box, s.corner.cx, s.corner.cy);
    case CDeviceShape::Pie:
        return Rasterizer::FillPie(box, s.start, s.end, s.clockwise);
    case CDeviceShape::Chord:
        return Rasterizer::FillChord(box, s.start, s.end, s.clockwise);
    case CDeviceShape::Polygon: {
        std::vector<Polyline> polys;
        for (const auto& p : SplitPolygons(s))
        {
            Polyline l;
            for (const POINT& q : p)
                l.emplace_back(q.x, q.y);
            polys.push_back(std::move(l));
        }
        return Rasterizer::FillPolygons(polys, polyFillMode);
    }
    // Polylines, Bezier curves and arcs enclose nothing to fill.
    default:
        return CRegionData();
    }
}

namespace
{

// The rows a region is read over: those of the scan limit.
void RowsToRead(const CRegionData& rgn, int& yFirst, int& yEnd)
{
    yFirst = rgn.Bounds().top;
    yEnd = rgn.Bounds().bottom;
    if (const RECT* lim = Rasterizer::ScanLimit())
    {
        // If the limit and the region share no rows, yFirst ends up at or past yEnd and there is
        // nothing to read.
        yFirst = std::max<int>(yFirst, lim->top);
        yEnd = std::min<int>(yEnd, lim->bottom);
    }
}

void AppendRegion(const CRegionData& rgn, CSpanList& out)
{
    int yFirst, yEnd;
    RowsToRead(rgn, yFirst, yEnd);
    out.AppendRegion(rgn, yFirst, yEnd);
}

// The rows of a box within the limit.
void BoxSpans(const RECT& b, CSpanList& out)
{
    if (b.left >= b.right || b.top >= b.bottom)
        return;
    int yFirst = b.top, yEnd = b.bottom;
    if (const RECT* lim = Rasterizer::ScanLimit())
    {
        yFirst = std::max<int>(yFirst, lim->top);
        yEnd = std::min<int>(yEnd, lim->bottom);
    }
    for (int y = yFirst; y < yEnd; ++y)
        out.Append(y, b.left, b.right);
}

// The one-pixel frame of a box: the box less the box one pixel inside it.
void FrameSpans(const RECT& b, CSpanList& out)
{
    if (b.left >= b.right || b.top >= b.bottom)
        return;
    RECT in{Moved(b.left, 1), Moved(b.top, 1), Moved(b.right, -1), Moved(b.bottom, -1)};
    // A box one or two pixels wide or high has no inside, so its rows are written whole. For
    // 0,0,10,10, rows 0 and 9 are whole, and rows 1 to 8 get the spans 0..1 and 9..10.
    bool hollow = in.left < in.right && in.top < in.bottom;
    int yFirst = b.top, yEnd = b.bottom;
    if (const RECT* lim = Rasterizer::ScanLimit())
    {
        yFirst = std::max<int>(yFirst, lim->top);
        yEnd = std::min<int>(yEnd, lim->bottom);
    }
    for (int y = yFirst; y < yEnd; ++y)
    {
        if (!hollow || y < in.top || y >= in.bottom)
            out.Append(y, b.left, b.right);
        else
        {
            out.Append(y, b.left, in.left);
            out.Append(y, in.right, b.right);
        }
    }
}

// Does for span lists what AppendLine does for pixel paths, with the same handling of closed and
// single-point outlines, but keeps no step count because a solid pen has no pattern.
void LineRunsOf(const POINT* v, size_t n, bool closed, CSpanList& out)
{
    if (n == 0)
        return;
    for (size_t i = 0; i + 1 < n; ++i)
        Rasterizer::LineRuns(v[i].x, v[i].y, v[i + 1].x, v[i + 1].y, out);
    if (closed && n > 1)
        Rasterizer::LineRuns(v[n - 1].x, v[n - 1].y, v[0].x, v[0].y, out);
    else if (closed)
        out.Add(v[0].y, v[0].x, Moved(v[0].x, 1));
}

void LineRunsOf(const std::vector<POINT>& v, bool closed, CSpanList& out)
{
    LineRunsOf(v.data(), v.size(), closed, out);
}

// The outline of a solid one-pixel pen, as ThinOutline finds it. area is
// filled, and true returned, when the outline is the edge of the shape's own
// filled area, which the brush then shares.
bool ThinSolidOutline(const CDeviceShape& s, CSpanList& ink, CSpanList& area)
{
    switch (s.kind)
    {
    case CDeviceShape::Rectangle:
        FrameSpans(s.box, ink);
        // area stays empty here, so Cover works out the box's fill itself.
        return false;
    case CDeviceShape::Ellipse:
        Rasterizer::FillEllipseSpans(s.box, area);
        CSpanList::Boundary(area, ink);
        return true;
    case CDeviceShape::RoundRect:
        Rasterizer::FillRoundRectSpans(s.box, s.corner.cx, s.corner.cy, area);
        CSpanList::Boundary(area, ink);
        return true;
    case CDeviceShape::Polyline:
        LineRunsOf(s.points, false, ink);
        break;
    case CDeviceShape::PolyBezier:
        LineRunsOf(PixelVertices(Rasterizer::FlattenBeziers(s.points.data(), static_cast<int>(s.points.size()))), false,
                   ink);
        break;
    case CDeviceShape::Polygon: {
        // Walks the counts by the same rule as SplitPolygons, but reads the points in place
        // instead of copying each polygon.
        size_t at = 0;
        if (s.counts.empty())
            LineRunsOf(s.points, true, ink);
        else
        {
            for (int c : s.counts)
            {
                if (c < 0 || at + static_cast<size_t>(c) > s.points.size())
                    break;
                LineRunsOf(s.points.data() + at, static_cast<size_t>(c), true, ink);
                at += static_cast<size_t>(c);
            }
        }
        break;
    }
    default:
        AppendRegion(ThinOutline(s), ink);
        return false;
    }
    // Line runs arrive in drawing order, so they are put in order before Cover subtracts them. The
    // frame needs no such step, as its rows are written from top to bottom and left to right.
    ink.Order();
    return false;
}

// The span form of FillArea, which must give the same pixels. It clears out first, so earlier
// contents are lost.
void FillAreaSpans(const CDeviceShape& s, bool bNullPen, int polyFillMode, CSpanList& out)
{
    out.Clear();
    CRect box = bNullPen ? Shrunk(s.box) : CRect(s.box);
    switch (s.kind)
    {
    case CDeviceShape::Rectangle:
        BoxSpans(box, out);
        return;
    case CDeviceShape::Ellipse:
        Rasterizer::FillEllipseSpans(box, out);
        return;
    case CDeviceShape::RoundRect:
        Rasterizer::FillRoundRectSpans(box, s.corner.cx, s.corner.cy, out);
        return;
    case CDeviceShape::Polygon: {
        // Whole polygons only, as SplitPolygons takes them.
        if (s.counts.empty())
        {
            int n = static_cast<int>(s.points.size());
            Rasterizer::FillPolygonSpans(s.points.data(), &n, 1, polyFillMode, out);
            return;
        }
        size_t at = 0;
        int whole = 0;
        for (int c : s.counts)
        {
            if (c < 0 || at + static_cast<size_t>(c) > s.points.size())
                break;
            at += static_cast<size_t>(c);
            ++whole;
        }
        // Only the leading counts that fit are passed on: counts {3, 4} with 5 points give whole =
        // 1.
        Rasterizer::FillPolygonSpans(s.points.data(), s.counts.data(), whole, polyFillMode, out);
        return;
    }
    default:
        AppendRegion(FillArea(s, bNullPen, polyFillMode), out);
        return;
    }
}

} // namespace

// Works out what brush and pen each cover. The fill leaves out ink and gap pixels, except that
// with bInkOver and no gaps it keeps those under the ink, for callers that draw the ink on top. A
// box of 10 by 10 with a thin solid pen has 36 ink pixels, and a fill of 64, or 100 with bInkOver.
void Cover(const CDeviceShape& shape, const PenData* pen, bool bFill, int polyFillMode, bool bInkOver, Coverage& out)
{
    out.fill.Clear();
    out.ink.Clear();
    out.gap.Clear();
    // Scratch lists kept for each thread between calls, so area must be emptied before use: it
    // still holds what the last call left in it.
    thread_local CSpanList area, rest;
    area.Clear();
    bool nullPen = pen == nullptr || pen->Kind() == PS_NULL;
    bool shared = false;
    if (!nullPen)
    {
        int w = std::max(shape.penWidth, 1);
        bool solid = DashPattern(pen, w).empty();
        if (w <= 1 && solid)
            shared = ThinSolidOutline(shape, out.ink, area);
        else if (solid)
        {
            Rasterizer::Cap cap;
            Rasterizer::Join join;
            CapAndJoin(pen, cap, join);
            // The same inset rule as in Stroke, so solid and dashed pens of one width follow the
            // same line.
            double inset = pen->Kind() == PS_INSIDEFRAME && IsBoxShape(shape.kind) ? w / 2.0 : 0.5;
            Paths paths = CentrePaths(shape, inset);
            // Round joins along one convex outline (the usual box or rounded
            // box) are worked out directly, the stroker only where they must be.
            const bool ring = (shape.kind == CDeviceShape::RoundRect || shape.kind == CDeviceShape::Rectangle) &&
                              join == Rasterizer::Join::Round && paths.lines.size() == 1 && paths.closed[0];
            // The direct method may decline by returning false, and the general stroker then does
            // the work.
            if (!ring || !Rasterizer::StrokeConvexRingSpans(paths.lines[0], w, out.ink))
                Rasterizer::StrokePathSpans(paths.lines, paths.closed, w, cap, join, kMiterLimit, out.ink);
        }
        else
        {
            // Styled pens of any width go through Stroke, whose regions are then copied into the
            // span lists.
            Outline o = Stroke(shape, pen);
            AppendRegion(o.ink, out.ink);
            AppendRegion(o.gap, out.gap);
        }
    }
    if (!bFill)
    {
        // The thin outline may have filled area on the way; without a brush it is simply not
        // handed out.
        area.Trim();
        return;
    }
    // When shared, area already holds the fill of the full box, which is right because a pen is
    // present and nothing has to be shrunk.
    if (!shared)
        FillAreaSpans(shape, nullPen, polyFillMode, area);
    // Swapping hands the spans over without a copy and leaves area with the list emptied at the
    // start.
    if (out.gap.IsEmpty() && bInkOver)
        std::swap(out.fill, area);
    else if (out.gap.IsEmpty())
        CSpanList::Subtract(area, out.ink, out.fill);
    else
    {
        // With gaps the fill is cut out under dashes and gaps alike, whatever bInkOver says, so
        // the three lists can be painted separately.
        CSpanList::Subtract(area, out.ink, rest);
        CSpanList::Subtract(rest, out.gap, out.fill);
    }
    area.Trim();
    rest.Trim();
}

} // namespace PenGeometry
