#include "framework/gdi/PenGeometry.h"

#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace PenGeometry
{

using Rasterizer::Polyline;

namespace
{

std::vector<std::vector<POINT>> SplitPolygons(const CDeviceShape& s)
{
    std::vector<std::vector<POINT>> polys;
    size_t at = 0;
    if (s.counts.empty())
        polys.push_back(s.points);
    else
        for (int c : s.counts)
        {
            if (c < 0 || at + static_cast<size_t>(c) > s.points.size())
                break;
            polys.emplace_back(s.points.begin() + static_cast<long>(at), s.points.begin() + static_cast<long>(at) + c);
            at += static_cast<size_t>(c);
        }
    return polys;
}

CRect Shrunk(const RECT& box)
{
    return CRect(box.left, box.top, box.right - 1, box.bottom - 1);
}

// A curve's centre line as whole pixels, without repeats.
std::vector<POINT> PixelVertices(const Polyline& line)
{
    std::vector<POINT> v;
    for (const QPointF& p : line)
    {
        POINT q{static_cast<LONG>(std::floor(p.x())), static_cast<LONG>(std::floor(p.y()))};
        if (v.empty() || v.back().x != q.x || v.back().y != q.y)
            v.push_back(q);
    }
    return v;
}

void AppendLine(const std::vector<POINT>& v, bool closed, std::vector<POINT>& out)
{
    if (v.empty())
        return;
    for (size_t i = 0; i + 1 < v.size(); ++i)
        Rasterizer::LinePixels(v[i].x, v[i].y, v[i + 1].x, v[i + 1].y, out);
    if (closed && v.size() > 1)
        Rasterizer::LinePixels(v.back().x, v.back().y, v.front().x, v.front().y, out);
    else if (closed)
        out.push_back(v.front());
}

// Ordered pixels of a one-pixel outline, for pattern walking.
std::vector<POINT> ThinPixelPath(const CDeviceShape& s)
{
    std::vector<POINT> out;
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
        if (b.right - b.left < 1 || b.bottom - b.top < 1)
            break;
        AppendLine({POINT{b.left, b.top}, POINT{b.right - 1, b.top}, POINT{b.right - 1, b.bottom - 1},
                    POINT{b.left, b.bottom - 1}},
                   true, out);
        break;
    }
    default: {
        Paths p = CentrePaths(s, 0.5);
        for (size_t i = 0; i < p.lines.size(); ++i)
            AppendLine(PixelVertices(p.lines[i]), p.closed[i], out);
        break;
    }
    }
    return out;
}

CRegionData PixelsToRegion(const std::vector<POINT>& px)
{
    std::vector<CRegionData::Span> spans;
    spans.reserve(px.size());
    for (const POINT& p : px)
        spans.push_back(CRegionData::Span{p.y, p.x, p.x + 1});
    return CRegionData::FromSpans(std::move(spans));
}

CRegionData ThinOutline(const CDeviceShape& s)
{
    switch (s.kind)
    {
    case CDeviceShape::Rectangle: {
        CRegionData outer(s.box);
        CRegionData inner(RECT{s.box.left + 1, s.box.top + 1, s.box.right - 1, s.box.bottom - 1});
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
        return PixelsToRegion(ThinPixelPath(s));
    }
}

bool IsBoxShape(CDeviceShape::Kind k)
{
    return k == CDeviceShape::Rectangle || k == CDeviceShape::RoundRect || k == CDeviceShape::Ellipse ||
           k == CDeviceShape::Pie || k == CDeviceShape::Chord || k == CDeviceShape::Arc;
}

} // namespace

std::vector<double> DashPattern(const PenData* pen, int deviceWidth)
{
    if (pen == nullptr)
        return {};
    UINT kind = pen->Kind();
    if (kind == PS_USERSTYLE)
    {
        double scale = 1;
        if (pen->IsGeometric() && pen->m_width > 0)
            scale = static_cast<double>(std::max(deviceWidth, 1)) / pen->m_width;
        std::vector<double> p;
        for (DWORD d : pen->m_userStyle)
            p.push_back(std::max(d * scale, 0.0));
        double total = 0;
        for (double d : p)
            total += d;
        if (total <= 0)
            return {};
        if (p.size() & 1)
        {
            // An odd list repeats with on and off swapped.
            std::vector<double> twice = p;
            twice.insert(twice.end(), p.begin(), p.end());
            return twice;
        }
        return p;
    }
    if (pen->IsGeometric())
    {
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
    auto add = [&](Polyline l, bool closed) {
        out.lines.push_back(std::move(l));
        out.closed.push_back(closed);
    };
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
        QRectF r(b.left + inset, b.top + inset, b.right - b.left - 2 * inset, b.bottom - b.top - 2 * inset);
        double rx =
            std::max(0.0, std::min(std::abs(s.corner.cx), static_cast<int>(b.right - b.left)) / 2.0 - inset + 0.5);
        double ry =
            std::max(0.0, std::min(std::abs(s.corner.cy), static_cast<int>(b.bottom - b.top)) / 2.0 - inset + 0.5);
        path.addRoundedRect(r, rx, ry);
        for (const QPolygonF& poly : path.toSubpathPolygons())
            add(Polyline(poly.begin(), poly.end()), true);
        break;
    }
    case CDeviceShape::Ellipse: {
        POINT c{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
        POINT r{b.right, c.y};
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

Outline Stroke(const CDeviceShape& shape, const PenData* pen)
{
    Outline o;
    if (pen == nullptr || pen->Kind() == PS_NULL)
        return o;
    int w = std::max(shape.penWidth, 1);
    std::vector<double> pattern = DashPattern(pen, w);
    if (w <= 1)
    {
        if (pattern.empty())
        {
            o.ink = ThinOutline(shape);
            return o;
        }
        std::vector<POINT> px = ThinPixelPath(shape);
        std::vector<POINT> ink, gap;
        size_t idx = 0;
        double left = pattern[0];
        for (const POINT& p : px)
        {
            while (left <= 0)
            {
                idx = (idx + 1) % pattern.size();
                left += pattern[idx];
            }
            ((idx & 1) == 0 ? ink : gap).push_back(p);
            left -= 1;
        }
        o.ink = PixelsToRegion(ink);
        o.gap = PixelsToRegion(gap);
        return o;
    }
    double inset = 0.5;
    if (pen->Kind() == PS_INSIDEFRAME && IsBoxShape(shape.kind))
        inset = w / 2.0;
    Paths paths = CentrePaths(shape, inset);
    if (!pattern.empty())
    {
        double phase = 0;
        paths.lines = Rasterizer::DashPaths(paths.lines, paths.closed, pattern, phase);
        paths.closed.assign(paths.lines.size(), false);
    }
    Rasterizer::Cap cap = Rasterizer::Cap::Round;
    Rasterizer::Join join = Rasterizer::Join::Round;
    if (pen->IsGeometric())
    {
        UINT c = pen->m_style & PS_ENDCAP_MASK, j = pen->m_style & PS_JOIN_MASK;
        cap = c == PS_ENDCAP_FLAT     ? Rasterizer::Cap::Flat
              : c == PS_ENDCAP_SQUARE ? Rasterizer::Cap::Square
                                      : Rasterizer::Cap::Round;
        join = j == PS_JOIN_MITER   ? Rasterizer::Join::Miter
               : j == PS_JOIN_BEVEL ? Rasterizer::Join::Bevel
                                    : Rasterizer::Join::Round;
    }
    o.ink = Rasterizer::StrokePaths(paths.lines, paths.closed, w, cap, join, 10.0);
    return o;
}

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
    default:
        return CRegionData();
    }
}

} // namespace PenGeometry
