// The area an element covers as a region, in page coordinates at a zoom (no
// window origin). Each kind's region is made from the geometry its painter
// draws, so that hit testing, text clipping and drag feedback agree with the
// picture: what is hit is what is drawn.
#include "foundation/draw/PieChordRegion.h"
#include "foundation/draw/ShapePoints.h"
#include "foundation/draw/StyleShape.h"
#include "foundation/draw/ToolGeometry.h"
#include "foundation/image/BitmapDC.h"
#include "foundation/image/PackedDib.h"
#include "framework/core/Exceptions.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/RegionData.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/RelationSymbols.h"
#include "model/render/ShapePainter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>
#include <utility>
#include <vector>

using namespace ElementKind;

namespace
{

// A sane outline has a few hundred points; this stops a damaged record's.
constexpr int kMaxOutlinePoints = 1 << 16;
// The island frame keeps this far from the cards in it.
constexpr int kIslandMargin = 6;
// A heading is a line or a few of text; a damaged record's is not drawn.
constexpr long long kMaxHeadingPixels = 1ll << 24;

using RgnPtr = std::unique_ptr<CRgn>;

RgnPtr RectRegion(const RECT& rc)
{
    auto rgn = std::make_unique<CRgn>();
    rgn->CreateRectRgnIndirect(&rc);
    return rgn;
}

// The segment (a, b) as a band reaching m to either side.
void SegmentBand(POINT a, POINT b, int m, POINT out[4])
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    // Across the segment, (-dy, dx) made m long.
    const double ax = len > 0 ? -dy * m / len : 0, ay = len > 0 ? dx * m / len : 0;
    auto at = [](POINT p, double x, double y) {
        return POINT{static_cast<LONG>(std::lround(p.x + x)), static_cast<LONG>(std::lround(p.y + y))};
    };
    out[0] = at(a, -ax, -ay);
    out[1] = at(b, -ax, -ay);
    out[2] = at(b, ax, ay);
    out[3] = at(a, ax, ay);
}

// A polygon's region (winding), grown by nMargin on every side: the
// polygon united with a band of the margin along each edge and a disc of it
// round each corner, so that no part reaches further than the margin.
RgnPtr PolygonRegion(const POINT* pts, int n, int nMargin)
{
    if (pts == nullptr || n < 1 || n > kMaxOutlinePoints)
        return nullptr;
    auto rgn = std::make_unique<CRgn>();
    if (n < 3)
    {
        // Too few corners for an area: only the margin's band can have one.
        if (nMargin <= 0)
            return nullptr;
        rgn->CreateRectRgn(0, 0, 0, 0);
    }
    else if (!rgn->CreatePolygonRgn(pts, n, WINDING))
        return rgn;
    if (nMargin <= 0)
        return rgn;
    for (int i = 0; i < n; ++i)
    {
        const POINT p = pts[i];
        POINT band[4];
        SegmentBand(p, pts[(i + 1) % n], nMargin, band);
        CRgn edge, corner;
        if (edge.CreatePolygonRgn(band, 4, WINDING))
            rgn->CombineRgn(rgn.get(), &edge, RGN_OR);
        if (corner.CreateEllipticRgn(p.x - nMargin, p.y - nMargin, p.x + nMargin + 1, p.y + nMargin + 1))
            rgn->CombineRgn(rgn.get(), &corner, RGN_OR);
    }
    return rgn;
}

RgnPtr PolygonRegion(const std::vector<POINT>& pts, int nMargin)
{
    return PolygonRegion(pts.data(), static_cast<int>(pts.size()), nMargin);
}

// Outline points from a generator that answers its count for a null buffer.
template <class Generate> std::vector<POINT> TakePoints(Generate generate)
{
    const int n = generate(nullptr, 0);
    if (n <= 0 || n > kMaxOutlinePoints)
        return {};
    std::vector<POINT> pts(static_cast<size_t>(n));
    generate(pts.data(), n);
    return pts;
}

// The painter's rectangle with left <= right and top <= bottom, grown by the
// margin, and with right and bottom one past the last pixel. Growing after
// normalising keeps a figure drawn right to left from shrinking.
CRect ExclusiveRect(const CShapePainter& sp, int nMargin)
{
    CRect r = sp.GetRect();
    r.NormalizeRect();
    r.InflateRect(nMargin, nMargin);
    ++r.right;
    ++r.bottom;
    return r;
}

RgnPtr RelationRegion(COlvoObject& e, int nZoom, int nMargin)
{
    // The margin is laid round the symbol as drawn. Growing the band
    // instead would widen an arrow's shaft, half the band, by only half the
    // margin, and move its head.
    CShapePainter sp(&e, nZoom, nullptr, false, 0, 0);
    std::vector<POINT> pts;
    switch (e.GetType())
    {
    case CauseEffect:
    case Opposition:
    case MutualRelation:
        RelationOutline(sp, e.GetType(), pts);
        break;
    case Correlation: {
        // The turned half and the other one, two polygons in one region.
        RelationOutline(sp, Correlation, pts);
        const int n = static_cast<int>(pts.size() / 2);
        RgnPtr rgn = PolygonRegion(pts.data(), n, nMargin);
        RgnPtr other = PolygonRegion(pts.data() + n, n, nMargin);
        if (rgn && other && other->GetSafeHandle() != nullptr)
            rgn->CombineRgn(rgn.get(), other.get(), RGN_OR);
        return rgn;
    }
    case Ripple: {
        // The wedge the ripples spread in: from the start point to the end
        // of the band.
        const CPoint off = e.GetOriginOffset();
        const POINT q{MulDiv(e.m_ObjectData.Rect.left + off.x, nZoom, 100),
                      MulDiv(e.m_ObjectData.Rect.top + off.y, nZoom, 100)};
        pts = {q, sp.GetPoint(1), sp.GetPoint(2)};
        break;
    }
    default:
        return nullptr;
    }
    return PolygonRegion(pts, nMargin);
}

// The region grown by m in every direction: united with copies of itself
// moved up and down and widened as far as a disc of radius m reaches.
RgnPtr DilateRegion(RgnPtr rgn, int m)
{
    // Hit margins are a few pixels; this bounds the work for any caller.
    m = std::min(m, 256);
    if (!rgn || rgn->GetSafeHandle() == nullptr || m <= 0)
        return rgn;
    const std::vector<RECT> rects = rgn->Data().Rects();
    CRegionData all = rgn->Data();
    std::vector<RECT> moved(rects.size());
    for (int dy = -m; dy <= m; ++dy)
    {
        const int w = static_cast<int>(std::sqrt(static_cast<double>(m) * m - static_cast<double>(dy) * dy));
        for (size_t i = 0; i < rects.size(); ++i)
            moved[i] = RECT{rects[i].left - w, rects[i].top + dy, rects[i].right + w, rects[i].bottom + dy};
        all = CRegionData::Combine(all, CRegionData::FromRects(moved), RGN_OR);
    }
    auto grown = std::make_unique<CRgn>();
    grown->CreateFromData(all);
    return grown;
}

RgnPtr PieOrChordRegion(COlvoObject& e, int nZoom, int nMargin, bool bPie)
{
    CShapePainter sp(&e, nZoom, nullptr, false, 0, 0);
    const CRect r = ExclusiveRect(sp, 0);
    auto rgn = std::make_unique<CRgn>();
    const POINT s = sp.GetPoint(2), f = sp.GetPoint(3);
    if (bPie)
        CreatePieRegion(*rgn, r.left, r.top, r.right, r.bottom, s.x, s.y, f.x, f.y);
    else
        CreateChordRegion(*rgn, r.left, r.top, r.right, r.bottom, s.x, s.y, f.x, f.y);
    // Growing only the ellipse's box would leave the straight sides where
    // they are: the margin goes round the whole shape.
    return DilateRegion(std::move(rgn), nMargin);
}

// Every corner of a closed outline cut off at distance c along both of its
// edges (never past an edge's middle).
std::vector<POINT> CutCorners(std::vector<POINT> pts, int c)
{
    if (pts.size() > 1 && pts.front().x == pts.back().x && pts.front().y == pts.back().y)
        pts.pop_back();
    const size_t n = pts.size();
    if (n < 3 || c <= 0)
        return pts;
    std::vector<POINT> out;
    out.reserve(2 * n);
    auto toward = [c](POINT from, POINT to) {
        const double dx = to.x - from.x, dy = to.y - from.y;
        const double len = std::sqrt(dx * dx + dy * dy);
        const double d = std::min(static_cast<double>(c), len / 2);
        if (len <= 0)
            return from;
        return POINT{static_cast<LONG>(from.x + dx * d / len), static_cast<LONG>(from.y + dy * d / len)};
    };
    for (size_t i = 0; i < n; ++i)
    {
        const POINT p = pts[i], prev = pts[(i + n - 1) % n], next = pts[(i + 1) % n];
        out.push_back(toward(p, prev));
        out.push_back(toward(p, next));
    }
    return out;
}

// The island frame's outline at 100 % in page coordinates (the cached one
// the frame is drawn along), moved outward by nOffset (inward when
// negative): each edge moves along its normal, and the corners go where
// the moved edges meet.
std::vector<POINT> IslandOutline(COlvoObject& island, int nOffset)
{
    std::vector<POINT> pts;
    if (island.GetIslandOutline(pts, true, kIslandMargin, true) < 4 || nOffset == 0)
        return pts;
    pts.pop_back(); // the closing point
    const size_t n = pts.size();
    // Clockwise on screen (y down) has a positive shoelace sum.
    double area = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const POINT a = pts[i], b = pts[(i + 1) % n];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    const double turn = area >= 0 ? 1.0 : -1.0;
    std::vector<std::pair<double, double>> normals(n);
    for (size_t i = 0; i < n; ++i)
    {
        const POINT a = pts[i], b = pts[(i + 1) % n];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double len = std::sqrt(dx * dx + dy * dy);
        normals[i] = len > 0 ? std::pair{turn * dy / len, -turn * dx / len} : std::pair{0.0, 0.0};
    }
    std::vector<POINT> out(n);
    for (size_t i = 0; i < n; ++i)
    {
        const auto [ax, ay] = normals[(i + n - 1) % n];
        const auto [bx, by] = normals[i];
        const double k = 1 + ax * bx + ay * by;
        const double mx = k > 1e-6 ? (ax + bx) / k : 0, my = k > 1e-6 ? (ay + by) / k : 0;
        out[i] = POINT{static_cast<LONG>(std::lround(pts[i].x + nOffset * mx)),
                       static_cast<LONG>(std::lround(pts[i].y + nOffset * my))};
    }
    out.push_back(out.front());
    return out;
}

bool IsAxisRectangle(const std::vector<POINT>& p)
{
    if (p.size() == 4)
        return true;
    return p.size() == 5 && p[0].x == p[3].x && p[1].x == p[2].x && p[0].y == p[1].y && p[2].y == p[3].y;
}

RgnPtr IslandFrameRegion(COlvoObject& island, int nZoom, int nOffset)
{
    const int c = nZoom * kIslandMargin / 100;
    std::vector<POINT> pts = IslandOutline(island, nOffset);
    if (pts.empty() || pts.size() > static_cast<size_t>(kMaxOutlinePoints))
        return nullptr;
    for (POINT& p : pts)
    {
        p.x = static_cast<LONG>(static_cast<long long>(p.x) * nZoom / 100);
        p.y = static_cast<LONG>(static_cast<long long>(p.y) * nZoom / 100);
    }
    if (IsAxisRectangle(pts))
    {
        auto rgn = std::make_unique<CRgn>();
        rgn->CreateRoundRectRgn(pts[0].x, pts[0].y, pts[2].x, pts[2].y, 2 * c, 2 * c);
        return rgn;
    }
    return PolygonRegion(CutCorners(std::move(pts), c), 0);
}

// The frame line's width at 100 % as the island painter draws it: 3 for
// the frame by level and for the double line.
int IslandPenWidth(COlvoObject& island)
{
    const StyleData& s = *island.GetStyle();
    const int code = static_cast<WORD>(s.Width);
    if (s.Shape == StyleData::ShapeNone || code == 0x8000)
        return 3;
    return std::max(code, 1);
}

// The heading's ink at the zoom in page coordinates: the heading text drawn
// in black on white, each pixel with no blue in it a 2 x 2 square. Null
// when there is no heading to draw or the picture cannot be made.
RgnPtr HeadingInkRegion(COlvoObject& island, int nZoom)
{
    const CRect title = island.GetIslandTitleRect(nZoom, false);
    const long long w = title.Width(), h = title.Height();
    if (w <= 0 || h <= 0 || w * h > kMaxHeadingPixels)
        return nullptr;
    CPackedDib dib;
    {
        CBitmapDC mem;
        if (!mem.CreateForRect(nullptr, title, 0xFFFFFF) || mem.GetBitmap() == nullptr)
            return nullptr;
        StyleData& style = *island.GetStyle();
        const COLORREF text = style.TextColor;
        style.TextColor = 0;
        island.DrawIslandTitle(&mem, nZoom, DrawModeColor, true, nullptr);
        style.TextColor = text;
        dib = mem.GetDIB(24, true);
    }
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    constexpr size_t kHeader = sizeof(BITMAPINFOHEADER);
    if (dib.size() < kHeader + stride * static_cast<size_t>(h))
        return nullptr;
    std::vector<RECT> squares;
    for (int y = 0; y < h; ++y)
    {
        const BYTE* row = dib.data() + kHeader + stride * static_cast<size_t>(y);
        for (int x = 0; x < w;)
        {
            if (row[static_cast<size_t>(x) * 3] != 0)
            {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < w && row[static_cast<size_t>(x) * 3] == 0)
                ++x;
            // A run of inked pixels, each reaching one further right and down.
            squares.push_back(RECT{title.left + x0, title.top + y, title.left + x + 1, title.top + y + 2});
        }
    }
    if (squares.empty())
        return nullptr;
    auto rgn = std::make_unique<CRgn>();
    if (!rgn->CreateFromData(CRegionData::FromRects(squares)))
        return nullptr;
    return rgn;
}

// An open island with its heading text: the frame band (the whole frame
// when the island is filled) and the heading's ink.
RgnPtr IslandRegion(COlvoObject& island, int nZoom)
{
    const int w = IslandPenWidth(island);
    RgnPtr rgn = IslandFrameRegion(island, nZoom, w / 2);
    if (!rgn || rgn->GetSafeHandle() == nullptr)
        return rgn;
    const StyleData* pTitle = island.GetTitleStyle();
    if (pTitle != nullptr && pTitle->Background == CLR_NONE)
    {
        RgnPtr inner = IslandFrameRegion(island, nZoom, -(w / 2));
        if (inner && inner->GetSafeHandle() != nullptr)
            rgn->CombineRgn(rgn.get(), inner.get(), RGN_DIFF);
    }
    if (island.GetText(false) != nullptr && *island.GetText(false) != '\0')
        if (RgnPtr ink = HeadingInkRegion(island, nZoom))
            rgn->CombineRgn(rgn.get(), ink.get(), RGN_OR);
    return rgn;
}

// Frames whose region is their rectangle, and whose shape is the frame's.
bool IsFrameRegionKind(int nKind)
{
    switch (nKind)
    {
    case TextBox:
    case PictureBox:
    case SealFrame:
    case Table:
    case WorkCard:
    case ManHours:
    case RichTextBox:
    case Grid:
    case PageView:
        return true;
    default:
        return false;
    }
}

RgnPtr OutlineRegion(COlvoObject& e, int nZoom, int nMargin, bool bIslandText)
{
    const int nKind = e.GetKind();
    switch (nKind)
    {
    case Island:
        if (bIslandText)
            return IslandRegion(e, nZoom);
        [[fallthrough]];
    case Theme:
    case Note: {
        CRect r = e.GetRect(nZoom, true, false, true, true);
        r.InflateRect(nMargin, nMargin);
        return RectRegion(r);
    }
    case Card: {
        CRect r = e.GetRect(nZoom, true, false, true, true);
        r.InflateRect(nMargin, nMargin);
        r.OffsetRect(1, 1);
        const CSize m = e.GetFrameMargin(100);
        auto rgn = std::make_unique<CRgn>();
        rgn->CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, 2 * m.cx * nZoom / 100, 2 * m.cy * nZoom / 100);
        return rgn;
    }
    case CauseEffect:
    case Opposition:
    case MutualRelation:
    case Correlation:
    case Ripple:
        return RelationRegion(e, nZoom, nMargin);
    case Bridge:
        return PolygonRegion(TakePoints([&](POINT* p, int) { return e.GetHexagonPoints(p, nZoom, true); }), nMargin);
    case Ellipse:
    case Rectangle:
    case RoundRect: {
        if (e.IsRotated(true))
        {
            std::vector<POINT> pts;
            if (nKind == Ellipse)
                pts = TakePoints([&](POINT* p, int n) { return e.GetEllipsePoints(p, n, nZoom, true); });
            else if (nKind == RoundRect)
                pts = TakePoints([&](POINT* p, int n) { return e.GetRoundRectPoints(p, n, nZoom, true); });
            else
                pts = TakePoints([&](POINT* p, int) { return e.GetLineBandPoints(p, nZoom, true); });
            return PolygonRegion(pts, nMargin);
        }
        CShapePainter sp(&e, nZoom, nullptr, false, 0, 0);
        const CRect r = ExclusiveRect(sp, nMargin);
        auto rgn = std::make_unique<CRgn>();
        if (nKind == Ellipse)
            rgn->CreateEllipticRgn(r.left, r.top, r.right, r.bottom);
        else if (nKind == Rectangle)
            rgn->CreateRectRgnIndirect(&r);
        else
        {
            int cx = 0, cy = 0;
            if (e.GetRoundCorner(cx, cy))
            {
                cx = MulDiv(r.Width(), cx, 100);
                cy = MulDiv(r.Height(), cy, 100);
            }
            else
            {
                cx = cx * nZoom / 100;
                cy = cy * nZoom / 100;
            }
            rgn->CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, cx, cy);
        }
        return rgn;
    }
    case Polygon: {
        const int n = e.GetPointCount();
        if (n <= 0 || n > kMaxOutlinePoints)
            return nullptr;
        const std::vector<CPoint> pts = e.GetPointsAtZoom(nZoom, true);
        return PolygonRegion(std::vector<POINT>(pts.begin(), pts.end()), nMargin);
    }
    case Sector:
    case Bow:
        return PieOrChordRegion(e, nZoom, nMargin, nKind == Sector);
    default:
        if (IsFrameRegionKind(nKind))
        {
            CShapePainter sp(&e, nZoom, nullptr, false, 0, 0);
            return RectRegion(ExclusiveRect(sp, nMargin));
        }
        // Lines, arcs, curves, brackets and the rest have no area: they are
        // hit along their band.
        return nullptr;
    }
}

// Null for a region the platform could not make.
CRgn* Release(RgnPtr rgn)
{
    if (!rgn || rgn->GetSafeHandle() == nullptr)
        return nullptr;
    return rgn.release();
}

} // namespace

CRgn* COlvoObject::CreateOutlineRegion(int nZoom, int nMargin, bool bIslandText)
{
    try
    {
        return Release(OutlineRegion(*this, nZoom, nMargin, bIslandText));
    }
    catch (CException* ex)
    {
        ex->Delete();
    }
    catch (const std::bad_alloc&)
    {
    }
    return nullptr;
}

CRgn* COlvoObject::CreateIslandFrameRegion(int nZoom, int nOffset)
{
    try
    {
        return Release(IslandFrameRegion(*this, nZoom, nOffset));
    }
    catch (CException* ex)
    {
        ex->Delete();
    }
    catch (const std::bad_alloc&)
    {
    }
    return nullptr;
}

CRgn* COlvoObject::CreateShapeRegion(int nZoom)
{
    if (!IsFrameRegionKind(GetType()))
        return CreateOutlineRegion(nZoom, 0, false);
    try
    {
        StyleShapeData style{};
        style.Style = *GetStyle();
        return Release(RgnPtr(CreateFigureRegion(GetRect(100, true, false, false, true), style, true, nZoom)));
    }
    catch (CException* ex)
    {
        ex->Delete();
    }
    catch (const std::bad_alloc&)
    {
    }
    return nullptr;
}
