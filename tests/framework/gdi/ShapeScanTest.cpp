// Shapes scanned straight into spans paint exactly the pixels that the former
// region-per-primitive drawing painted: random shapes, pens, brushes, clip
// regions and ROP2 modes against that drawing, kept in ShapeReference.inc.
#include "framework/core/Color.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiDefs.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/GdiObjectData.h"
#include "framework/gdi/PenGeometry.h"
#include "framework/gdi/RasterOps.h"
#include "framework/gdi/Rasterizer.h"
#include "framework/gdi/RegionData.h"
#include "tests/support/GdiTestSupport.h"

#include <QImage>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace shape_scan_test
{

namespace Old
{
#include "ShapeReference.inc"
} // namespace Old

namespace
{

// Each seed stands for one test case: the draws come out of gen in a fixed sequence, so the seed
// printed with a failure rebuilds its shape, pen, brush and clip. Adding, dropping or moving a
// draw changes what the later draws of the same seed give. A seed names the same case only with
// the same compiler and standard library, since the language fixes neither the distribution's
// algorithm nor the order in which call arguments are evaluated.
struct Rng
{
    std::mt19937 gen;
    explicit Rng(unsigned seed) : gen(seed) {}
    // Both ends are included, and lo must not exceed hi.
    int In(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); }
    // True for one of n equally likely values: OneIn(4) draws from 0 to 3 and holds for 0. It
    // needs n of at least 1, and OneIn(1) always holds.
    bool OneIn(int n) { return In(0, n - 1) == 0; }
};

constexpr int kW = 96, kH = 72;

// A coordinate mostly near the surface, sometimes far off it.
int Coord(Rng& r, int size)
{
    // Each coordinate decides this for itself, so a point may lie far off in x and still near the
    // surface in y.
    if (r.OneIn(25))
        return r.In(-3000000, 3000000);
    return r.In(-24, size + 24);
}

// Fills in the geometry only. The pen width is left to the caller, which knows it once the pen has
// been drawn, and what receives the text for the failure message.
CDeviceShape RandomShape(Rng& r, std::string& what)
{
    CDeviceShape s;
    // The range has to follow the Kind enumeration: a kind numbered above 8 would never be drawn.
    // Three kinds are built from points below, and the others share the box case.
    s.kind = static_cast<CDeviceShape::Kind>(r.In(0, 8));
    auto point = [&] { return POINT{Coord(r, kW), Coord(r, kH)}; };
    std::ostringstream os;
    os << "kind " << s.kind;
    switch (s.kind)
    {
    case CDeviceShape::Polyline: {
        int n = r.In(2, 6);
        for (int i = 0; i < n; ++i)
            s.points.push_back(point());
        break;
    }
    case CDeviceShape::PolyBezier: {
        // A Bezier run is one starting point and three more for each curve, so n is 4 or 7.
        int n = 1 + 3 * r.In(1, 2);
        for (int i = 0; i < n; ++i)
            s.points.push_back(point());
        break;
    }
    case CDeviceShape::Polygon: {
        // The points of several polygons lie one after another in points, and counts tells how
        // many belong to each.
        int polys = r.OneIn(3) ? r.In(2, 3) : 1;
        for (int p = 0; p < polys; ++p)
        {
            // Polygons of one or two points, which enclose nothing, are wanted here too.
            int n = r.In(1, 8);
            s.counts.push_back(n);
            for (int i = 0; i < n; ++i)
                s.points.push_back(point());
        }
        // Only the last count is raised, so earlier polygons keep their own points and just the
        // end of the list is overrun: five points may come with a count of 8.
        if (r.OneIn(8))
            s.counts.back() += 3; // more than there are points
        // Only a single polygon may lose its counts, because with more of them the division of the
        // points would be lost. This also drops a count raised just above.
        if (polys == 1 && r.OneIn(4))
            s.counts.clear();
        break;
    }
    default: {
        POINT a = point(), b = point();
        // The two random corners are put in order, so the box is never inverted here.
        // RectanglesPaintTheFormerPixels is the test that feeds inverted boxes.
        s.box = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        // Makes the box zero, one or two pixels wide, whatever width the points gave.
        if (r.OneIn(10))
            s.box.right = s.box.left + r.In(0, 2);
        // Corner sizes may be negative, zero or larger than the box.
        s.corner = SIZE{r.In(-10, 40), r.In(-10, 40)};
        s.start = point();
        // One time in ten both ends of the arc are the same point, a case that random points would
        // hardly ever give.
        s.end = r.OneIn(10) ? s.start : point();
        s.clockwise = r.OneIn(2);
        break;
    }
    }
    for (const POINT& p : s.points)
        os << " (" << p.x << "," << p.y << ")";
    // Counts, corner, start, end and clockwise are not in the text; running the seed again shows
    // them.
    os << " box " << s.box.left << "," << s.box.top << "," << s.box.right << "," << s.box.bottom;
    what = os.str();
    return s;
}

// Of six equally likely kinds, 0 is a null pen, 1 and 2 are thin pens, 3 is a plain wide pen, and
// 4 and 5 are geometric pens. The width comes back in deviceWidth as well, because the shape
// carries its own copy of it in penWidth.
std::unique_ptr<CPen> RandomPen(Rng& r, int& deviceWidth, std::string& what)
{
    int kind = r.In(0, 5);
    std::ostringstream os;
    std::unique_ptr<CPen> pen;
    COLORREF c = RGB(r.In(0, 255), r.In(0, 255), r.In(0, 255));
    // Stays 1 for null and thin pens, even for a thin pen created with width 0.
    deviceWidth = 1;
    if (kind == 0)
    {
        pen = std::make_unique<CPen>(PS_NULL, 1, c);
        os << "null pen";
    }
    else if (kind <= 2)
    {
        int style = r.OneIn(2) ? PS_SOLID : r.In(PS_DASH, PS_DASHDOTDOT);
        pen = std::make_unique<CPen>(style, r.In(0, 1), c);
        os << "thin pen style " << style;
    }
    else
    {
        int w = r.In(2, 14);
        deviceWidth = w;
        // One third of these are dashed, a sixth are inside-frame (a quarter of the remaining two
        // thirds) and half are solid.
        int style = r.OneIn(3) ? r.In(PS_DASH, PS_DASHDOTDOT) : r.OneIn(4) ? PS_INSIDEFRAME : PS_SOLID;
        // Shifted by 8 and 12 bits, the values 0 to 2 become the PS_ENDCAP and PS_JOIN flags,
        // which can then be joined with the style by OR.
        int cap = r.In(0, 2) << 8, join = r.In(0, 2) << 12;
        // This constructor gets no cap or join, and a dashed style drawn above becomes solid here.
        // Only the geometric pens below are both wide and dashed.
        if (kind == 3)
            pen = std::make_unique<CPen>(style == PS_INSIDEFRAME ? PS_INSIDEFRAME : PS_SOLID, w, c);
        else
        {
            LOGBRUSH lb{BS_SOLID, c, 0};
            pen = std::make_unique<CPen>(PS_GEOMETRIC | style | cap | join, w, &lb);
        }
        os << "wide pen " << w << " style " << style << " cap " << cap << " join " << join << " kind " << kind;
    }
    what = os.str();
    return pen;
}

// A null result means no brush, for which DifferingFromFormer selects the stock null brush. Solid
// brushes take two of the four draws.
std::unique_ptr<CBrush> RandomBrush(Rng& r, std::string& what)
{
    switch (r.In(0, 3))
    {
    case 0:
        what = "null brush";
        return nullptr;
    case 1:
        what = "hatch brush";
        // The numbers 0 to 5 are the six HS_ hatch styles. The gaps between hatch lines depend on
        // the background mode and colour, which the tests vary for this reason.
        return std::make_unique<CBrush>(r.In(0, 5), RGB(0, 120, 40));
    default:
        what = "solid brush";
        return std::make_unique<CBrush>(RGB(r.In(0, 255), r.In(0, 255), r.In(0, 255)));
    }
}

// A null result means that no clip is selected. Two of the four draws give a clip that is not a
// plain box.
std::unique_ptr<CRgn> RandomClip(Rng& r, std::string& what)
{
    auto rgn = std::make_unique<CRgn>();
    switch (r.In(0, 3))
    {
    case 0:
        what = "no clip";
        return nullptr;
    case 1:
        // The ranges overlap, so the corners can come in reverse order, such as left 38 with right
        // 31.
        rgn->CreateRectRgn(r.In(-10, 40), r.In(-10, 30), r.In(30, kW + 10), r.In(20, kH + 10));
        what = "rect clip";
        return rgn;
    default: {
        rgn->CreateEllipticRgn(r.In(-20, 40), r.In(-20, 30), r.In(30, kW + 20), r.In(20, kH + 20));
        CRgn box;
        box.CreateRectRgn(r.In(0, kW), r.In(0, kH), r.In(0, kW), r.In(0, kH));
        // The result goes back into rgn, so box may end with this block. XOR cuts a hole where the
        // box and the ellipse overlap, while OR joins them into one outline with corners and
        // curves.
        rgn->CombineRgn(rgn.get(), &box, r.OneIn(2) ? RGN_OR : RGN_XOR);
        what = "complex clip";
        return rgn;
    }
    }
}

// A random background lets the ROP2 modes that mix with the surface show their differences. On
// plain white, for instance, R2_MASKPEN would give the same pixels as R2_COPYPEN.
QImage Noise(Rng& r)
{
    QImage img(kW, kH, QImage::Format_RGB32);
    for (int y = 0; y < kH; ++y)
    {
        auto* row = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
        // Format_RGB32 expects the top byte to be 0xFF, so only the lower 24 bits are random.
        for (int x = 0; x < kW; ++x)
            row[x] = 0xFF000000u | (static_cast<std::uint32_t>(r.In(0, 0xFFFFFF)));
    }
    return img;
}

// Draws the shape on ours with the pen, the brush (null: none) and the clip
// (null: none), the rest of the state set by more, and answers how many
// pixels differ from the former drawing of it onto a copy of ours.
int DifferingFromFormer(QImage& ours, const CDeviceShape& shape, CPen* pen, CBrush* brush, CRgn* clip,
                        const std::function<void(CDC&)>& more)
{
    // The copy has to be taken before anything is drawn, so that both drawings start from the same
    // pixels.
    QImage former = ours.copy();
    CDC dc;
    dc.CreateForImage(&ours);
    dc.SelectObject(pen);
    if (brush)
        dc.SelectObject(brush);
    else
        dc.SelectStockObject(NULL_BRUSH);
    if (clip)
        dc.SelectClipRgn(clip);
    // Runs once, before either drawing, so both see the same state even if more draws random
    // numbers itself.
    more(dc);
    // The shape goes to the device directly, with the state the DC holds now. No CDC drawing
    // method fills in anything on the way, which is why the caller must have set penWidth.
    dc.GetDevice()->DrawShape(shape, dc.State());
    // Takes the same state but paints onto the copy, so a difference can come only from the
    // drawing code.
    Old::DrawShape(former, shape, dc.State(), false);
    return DifferingPixels(ours, former);
}

TEST(ShapeScan, RandomShapesPaintTheFormerPixels)
{
    int differing = 0;
    // Stops after five differing seeds, so that a general break does not print thousands of
    // messages.
    for (unsigned seed = 1; seed <= 6000 && differing < 5; ++seed)
    {
        Rng r(seed);
        std::string shapeText, penText, brushText, clipText;
        CDeviceShape shape = RandomShape(r, shapeText);
        int width = 1;
        std::unique_ptr<CPen> pen = RandomPen(r, width, penText);
        std::unique_ptr<CBrush> brush = RandomBrush(r, brushText);
        std::unique_ptr<CRgn> clip = RandomClip(r, clipText);
        shape.penWidth = width;
        QImage ours = Noise(r);
        // R2_BLACK and R2_WHITE are the first and last of the sixteen modes, so the range covers
        // them all. The mode is drawn outside the lambda because the failure message needs it.
        int rop2 = r.In(R2_BLACK, R2_WHITE);
        int d = DifferingFromFormer(ours, shape, pen.get(), brush.get(), clip.get(), [&](CDC& dc) {
            dc.SetROP2(rop2);
            dc.SetBkMode(r.OneIn(2) ? OPAQUE : TRANSPARENT);
            dc.SetBkColor(RGB(250, 240, 10));
            dc.SetPolyFillMode(r.OneIn(2) ? ALTERNATE : WINDING);
        });
        if (d != 0)
        {
            ++differing;
            ADD_FAILURE() << "seed " << seed << ": " << d << " pixels differ; " << shapeText << "; " << penText << "; "
                          << brushText << "; " << clipText << "; rop2 " << rop2;
        }
    }
}

// Lines, ellipses, rounded boxes and polygons from a few pixels across to
// beyond the surface, at any place, with pens of every width and clips of
// every kind: what a page of figures draws, against the former drawing.
TEST(ShapeScan, ShapesOfSpreadSizesPaintTheFormerPixels)
{
    // Larger than the surface of the other tests, and used for the clips below as well;
    // DifferingFromFormer takes its size from the image.
    constexpr int kBigW = 320, kBigH = 240;
    int differing = 0;
    for (unsigned seed = 1; seed <= 1500 && differing < 5; ++seed)
    {
        Rng r(seed);
        // Sizes spread evenly over their scale.
        auto size = [&] { return static_cast<int>(2 * std::pow(kBigW * 0.6, r.In(0, 1000) / 1000.0)); };
        // For the width of 320 this gives -160 to 400, so a figure may start well outside on
        // either side.
        auto place = [&](int extent) { return r.In(-extent / 2, extent + extent / 4); };
        CDeviceShape shape;
        std::ostringstream what;
        const int kind = r.In(0, 3);
        // Both sizes run from 2 to about 384, that is 2 times 192 to a power between 0 and 1. A
        // middle draw of 500 gives 27, so small figures come as often as large ones, and the
        // largest exceed the surface.
        const int x = place(kBigW), y = place(kBigH), w = size(), h = size();
        if (kind == 0)
        {
            shape.kind = CDeviceShape::Polyline;
            // Three out of four are single segments.
            const int n = r.OneIn(4) ? r.In(3, 5) : 2;
            shape.points.push_back(POINT{x, y});
            // Further points are offset from the first point, not from the one before, by quarters
            // of w and h. The product is taken before the division: w 10 and a draw of 3 give 30 /
            // 4 = 7. A draw of 0 keeps the coordinate, which yields level, upright and zero-length
            // lines.
            for (int i = 1; i < n; ++i)
                shape.points.push_back(
                    POINT{x + (r.OneIn(2) ? w : -w) * r.In(0, 4) / 4, y + (r.OneIn(2) ? h : -h) * r.In(0, 4) / 4});
        }
        else if (kind == 3)
        {
            shape.kind = CDeviceShape::Polygon;
            // The points fall within the w by h box in random order, so outlines often cross
            // themselves and the fill mode matters. No counts are set, as in the single polygons
            // of RandomShape.
            const int n = r.In(3, 7);
            for (int i = 0; i < n; ++i)
                shape.points.push_back(POINT{x + r.In(0, w), y + r.In(0, h)});
        }
        else
        {
            shape.kind = kind == 1 ? CDeviceShape::Ellipse : CDeviceShape::RoundRect;
            shape.box = RECT{x, y, x + w, y + h};
            shape.corner = SIZE{r.In(0, w), r.In(0, h)};
        }
        what << "kind " << shape.kind << " at " << x << "," << y << " size " << w << "x" << h;
        for (const POINT& p : shape.points)
            what << " (" << p.x << "," << p.y << ")";
        const int width = r.OneIn(4) ? 1 : r.In(2, 14);
        const int caps = r.In(0, 2) << 8, joins = r.In(0, 2) << 12;
        LOGBRUSH lb{BS_SOLID, RGB(r.In(0, 255), 20, 90), 0};
        CPen pen;
        // One-pixel pens are always plain ones. Caps and joins reach the pen only in the geometric
        // branch, although the message prints them for both.
        if (width == 1 || r.OneIn(2))
            pen.CreatePen(PS_SOLID, width, lb.lbColor);
        else
            pen.CreatePen(PS_GEOMETRIC | PS_SOLID | caps | joins, width, &lb);
        what << "; pen " << width << " caps " << caps << " joins " << joins;
        shape.penWidth = width;
        std::string brushText, clipText;
        std::unique_ptr<CBrush> brush = RandomBrush(r, brushText);
        std::unique_ptr<CRgn> clip;
        if (r.OneIn(2))
        {
            clip = std::make_unique<CRgn>();
            // Left can reach 160 while right starts at 106, so reversed clip corners occur here
            // too.
            if (r.OneIn(2))
                clip->CreateRectRgn(r.In(-10, kBigW / 2), r.In(-10, kBigH / 2), r.In(kBigW / 3, kBigW + 10),
                                    r.In(kBigH / 3, kBigH + 10));
            else
                clip->CreateEllipticRgn(r.In(-40, kBigW / 2), r.In(-40, kBigH / 2), r.In(kBigW / 3, kBigW + 40),
                                        r.In(kBigH / 3, kBigH + 40));
            clipText = "clip";
        }
        QImage ours(kBigW, kBigH, QImage::Format_RGB32);
        ours.fill(Qt::white);
        const int fillMode = r.OneIn(2) ? ALTERNATE : WINDING;
        if (int d = DifferingFromFormer(ours, shape, &pen, brush.get(), clip.get(),
                                        [&](CDC& dc) { dc.SetPolyFillMode(fillMode); });
            d != 0)
        {
            ++differing;
            ADD_FAILURE() << "seed " << seed << ": " << d << " pixels differ; " << what.str() << "; " << brushText
                          << "; " << clipText;
        }
    }
}

// Rectangles with one-pixel solid pens are painted straight onto the surface;
// every other pen, a clip that is not a box, and every ROP2 mode must give
// the former pixels too. Boxes empty, inverted, one or two pixels across,
// cut by the surface or the clip, or far off it.
TEST(ShapeScan, RectanglesPaintTheFormerPixels)
{
    int differing = 0;
    for (unsigned seed = 1; seed <= 6000 && differing < 5; ++seed)
    {
        Rng r(seed);
        CDeviceShape shape;
        shape.kind = CDeviceShape::Rectangle;
        // Edges often on the surface's edges or next to them.
        auto start = [&](int size) { return r.OneIn(3) ? r.In(-1, 1) : Coord(r, size); };
        const int x = start(kW), y = start(kH);
        // Gives a width or height to be added to the starting edge. Case 6 aims the far edge at
        // the surface's own edge: with at 5 and size 96, a draw of 1 gives 92, and the edge falls
        // at 97. Case 0 gives empty or inverted boxes, case 1 boxes of one to three pixels, case 2
        // far edges in either direction.
        auto extent = [&](int at, int size) {
            switch (r.In(0, 6))
            {
            case 6:
                return size + r.In(-1, 1) - at;
            case 0:
                return r.In(-3, 0);
            case 1:
                return r.In(1, 3);
            case 2:
                return r.In(-3000000, 3000000);
            default:
                return r.In(1, size + 30);
            }
        };
        // The edges are deliberately not put in order, so inverted boxes reach both drawings as
        // they are.
        shape.box = RECT{x, y, x + extent(x, kW), y + extent(y, kH)};
        std::ostringstream what;
        what << "box " << shape.box.left << "," << shape.box.top << "," << shape.box.right << "," << shape.box.bottom;

        const COLORREF c = RGB(r.In(0, 255), r.In(0, 255), r.In(0, 255));
        CPen pen;
        // Holds for the null, styled and hatched pens; the other two cases set their own width.
        shape.penWidth = 1;
        switch (r.In(0, 6))
        {
        case 0:
            pen.CreatePen(PS_NULL, 1, c);
            what << "; null pen";
            break;
        case 1:
            pen.CreatePen(r.In(PS_DASH, PS_DASHDOTDOT), 1, c);
            what << "; styled pen";
            break;
        case 2: {
            const int w = r.In(2, 6);
            pen.CreatePen(r.OneIn(2) ? PS_SOLID : PS_INSIDEFRAME, w, c);
            shape.penWidth = w;
            what << "; pen " << w;
            break;
        }
        case 3: {
            // A one-pixel geometric pen painting with a hatch.
            LOGBRUSH lb{BS_HATCHED, c, static_cast<std::uintptr_t>(r.In(0, 5))};
            pen.CreatePen(PS_GEOMETRIC | PS_SOLID, 1, &lb);
            what << "; hatched pen";
            break;
        }
        // Takes three of the seven draws, so the thin solid pens that are painted straight onto
        // the surface are tested most.
        default: {
            const int w = r.In(0, 1);
            pen.CreatePen(r.OneIn(4) ? PS_INSIDEFRAME : PS_SOLID, w, c);
            // A width of 0 is passed on as 0 here, whereas RandomPen reports such a pen as 1.
            shape.penWidth = w;
            what << "; thin pen " << w;
            break;
        }
        }
        std::string brushText, clipText;
        std::unique_ptr<CBrush> brush = RandomBrush(r, brushText);
        std::unique_ptr<CRgn> clip = RandomClip(r, clipText);
        const int rop2 = r.In(R2_BLACK, R2_WHITE);
        const bool opaque = r.OneIn(2);
        // GDI hatches repeat every eight pixels, so 0 to 7 covers each distinct shift of the
        // pattern.
        const POINT org{r.In(0, 7), r.In(0, 7)};
        QImage ours = Noise(r);
        if (int d = DifferingFromFormer(ours, shape, &pen, brush.get(), clip.get(),
                                        [&](CDC& dc) {
                                            dc.SetROP2(rop2);
                                            dc.SetBkMode(opaque ? OPAQUE : TRANSPARENT);
                                            dc.SetBkColor(RGB(250, 240, 10));
                                            dc.SetBrushOrg(org);
                                        });
            d != 0)
        {
            ++differing;
            ADD_FAILURE() << "seed " << seed << ": " << d << " pixels differ; " << what.str() << "; " << brushText
                          << "; " << clipText << "; rop2 " << rop2;
        }
    }
}

// The current and the former region types are unrelated, so both are reduced to plain rectangles
// for SameRects to compare.
std::vector<RECT> RectsOf(const CRegionData& r)
{
    return r.Rects();
}
std::vector<RECT> RectsOf(const Old::CRegionData& r)
{
    return r.Rects();
}
// Compares rectangle by rectangle in order, so the same area cut into different bands counts as a
// difference. RECT is four integers of one size without padding, so comparing bytes compares
// values.
bool SameRects(const std::vector<RECT>& a, const std::vector<RECT>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(RECT)) != 0)
            return false;
    return true;
}

// The region makers that regions and metafile paths use give the same
// bands, with and without a scan limit.
TEST(ShapeScan, RegionMakersKeepTheirBands)
{
    for (unsigned seed = 1; seed <= 1500; ++seed)
    {
        SCOPED_TRACE(seed);
        Rng r(seed);
        // A limit is not handed to the calls below but works by being alive, until the end of this
        // pass of the loop. The former code has its own class, so both limits must be set up
        // together with the same rectangle.
        std::unique_ptr<Rasterizer::CScanLimit> limit;
        std::unique_ptr<Old::Rasterizer::CScanLimit> oldLimit;
        if (r.OneIn(2))
        {
            RECT lim{r.In(-20, 40), r.In(-20, 40), r.In(40, 120), r.In(40, 120)};
            limit = std::make_unique<Rasterizer::CScanLimit>(lim);
            oldLimit = std::make_unique<Old::Rasterizer::CScanLimit>(lim);
        }
        // Far coordinates only under a limit: without one, a fill scans
        // every row it spans.
        auto coord = [&](int size) { return limit ? Coord(r, size) : r.In(-24, size + 24); };
        // The corners are not put in order, so the region makers also get inverted and empty
        // boxes.
        RECT box{coord(kW), coord(kH), coord(kW), coord(kH)};
        EXPECT_TRUE(SameRects(RectsOf(Rasterizer::FillEllipse(box)), RectsOf(Old::Rasterizer::FillEllipse(box))));
        int cw = r.In(-5, 60), ch = r.In(-5, 60);
        EXPECT_TRUE(SameRects(RectsOf(Rasterizer::FillRoundRect(box, cw, ch)),
                              RectsOf(Old::Rasterizer::FillRoundRect(box, cw, ch))));
        std::vector<POINT> pts;
        // With 0 points, data() may be null; both versions must accept that and agree on the
        // result.
        int n = r.In(0, 9);
        for (int i = 0; i < n; ++i)
            pts.push_back(POINT{coord(kW), coord(kH)});
        int mode = r.OneIn(2) ? ALTERNATE : WINDING;
        EXPECT_TRUE(SameRects(RectsOf(Rasterizer::FillPolygon(pts.data(), n, mode)),
                              RectsOf(Old::Rasterizer::FillPolygon(pts.data(), n, mode))));
        Rasterizer::Polyline line;
        // Half a pixel is added to move from a pixel's corner to its centre.
        for (const POINT& p : pts)
            line.emplace_back(p.x + 0.5, p.y + 0.5);
        // Widths run from 0.5 to 15 in steps of a half: a draw of 7 gives 3.5.
        double w = r.In(1, 30) / 2.0;
        auto cap = static_cast<Rasterizer::Cap>(r.In(0, 2));
        auto join = static_cast<Rasterizer::Join>(r.In(0, 2));
        bool shut = r.OneIn(2);
        // One path with one closed flag. The casts to the former enums go by number, so the caps
        // and joins must keep the same order in both versions.
        EXPECT_TRUE(
            SameRects(RectsOf(Rasterizer::StrokePaths({line}, {shut}, w, cap, join, 10)),
                      RectsOf(Old::Rasterizer::StrokePaths({line}, {shut}, w, static_cast<Old::Rasterizer::Cap>(cap),
                                                           static_cast<Old::Rasterizer::Join>(join), 10))));
    }
}

// A one-pixel line as runs covers the pixels walked one by one, in every
// direction and cut by a limit, however far its ends lie.
TEST(ShapeScan, LineRunsCoverTheLinePixels)
{
    for (unsigned seed = 1; seed <= 3000; ++seed)
    {
        SCOPED_TRACE(seed);
        Rng r(seed);
        int x0 = Coord(r, kW), y0 = Coord(r, kH), x1 = Coord(r, kW), y1 = Coord(r, kH);
        // One time in five the line is upright or nearly so, which random ends would seldom give.
        if (r.OneIn(5))
            x1 = x0 + r.In(-3, 3);
        // Must stay alive across both LinePixels and LineRuns, so that they are cut alike. Its
        // ranges never make it empty: left is at most 20 and right at least 30.
        Rasterizer::CScanLimit limit(RECT{r.In(-30, 20), r.In(-30, 20), r.In(30, 130), r.In(30, 100)});
        std::vector<POINT> pixels;
        Rasterizer::LinePixels(x0, y0, x1, y1, pixels);
        std::vector<CRegionData::Span> one;
        // Each pixel becomes a span of its own; x1 is exclusive, hence x + 1.
        for (const POINT& p : pixels)
            one.push_back(CRegionData::Span{p.y, p.x, p.x + 1});
        CSpanList runs;
        Rasterizer::LineRuns(x0, y0, x1, y1, runs);
        // Runs are put in order before a region is built from the list, as randomSpans does after
        // its Add calls. FromSpans gets its spans in whatever order they arise.
        runs.Order();
        // Compared as regions, so it does not matter how the line is divided: runs 3 to 5 and 5 to
        // 8 equal one run from 3 to 8.
        EXPECT_EQ(CRegionData(runs), CRegionData::FromSpans(one))
            << "(" << x0 << "," << y0 << ") to (" << x1 << "," << y1 << ")";
    }
}

// Span lists against the region operations they stand in for.
TEST(ShapeScan, SpanListsMatchRegionOperations)
{
    for (unsigned seed = 1; seed <= 400; ++seed)
    {
        SCOPED_TRACE(seed);
        Rng r(seed);
        // Fills the list and returns a region made from the same raw spans, so each list comes
        // with its expected value. Up to 40 spans fall on 13 rows, which makes overlapping and
        // touching spans common.
        auto randomSpans = [&](CSpanList& list) {
            list.Clear();
            std::vector<CRegionData::Span> raw;
            int n = r.In(0, 40);
            for (int i = 0; i < n; ++i)
            {
                int x = r.In(0, 30);
                // A width of 0 gives an empty span, which must add nothing to either form.
                raw.push_back(CRegionData::Span{r.In(0, 12), x, x + r.In(0, 6)});
                list.Add(raw.back().y, raw.back().x0, raw.back().x1);
            }
            list.Order();
            return CRegionData::FromSpans(raw);
        };
        CSpanList a, b, out;
        CRegionData ra = randomSpans(a), rb = randomSpans(b);
        // Checked first, since the comparisons below rely on a list and its region covering the
        // same area.
        EXPECT_EQ(CRegionData(a), ra);
        // out is reused without being cleared, so each operation must replace what the one before
        // left there.
        CSpanList::Subtract(a, b, out);
        EXPECT_EQ(CRegionData(out), CRegionData::Combine(ra, rb, RGN_DIFF));
        // Unlike Subtract, Intersect takes a region as its second operand, hence rb and not b.
        CSpanList::Intersect(a, rb, out);
        EXPECT_EQ(CRegionData(out), CRegionData::Combine(ra, rb, RGN_AND));
        CSpanList::Boundary(a, out);
        EXPECT_EQ(CRegionData(out), ra.Boundary());
        // The ranges overlap, so the rectangle can be empty or inverted, such as left 18 with
        // right 7; ClipTo and Intersect must agree on that too.
        RECT rc{r.In(0, 20), r.In(0, 10), r.In(5, 35), r.In(3, 14)};
        // ClipTo changes the list in place, so it works on a copy and leaves a as it was.
        out = a;
        out.ClipTo(rc);
        EXPECT_EQ(CRegionData(out), ra.Intersect(rc));
    }
}

} // namespace

} // namespace shape_scan_test
