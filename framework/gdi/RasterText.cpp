// Text on the raster device: glyph coverage blended in the text colour, cut
// to the visible region.
//
// Antialiased glyphs come from the glyph cache. The rasteriser fills a
// caption's outlines together, so a pixel that two glyphs (or a glyph and an
// underline) both reach takes the coverage of their sum; such glyphs are
// filled together from their outlines, and every glyph whose cells no other
// reaches blends its kept mask, which is exactly what the whole fill gives
// there. Whatever the kept masks cannot reproduce (whole pixels, monochrome
// surfaces, coordinates near the rasteriser's limits) fills the outlines of
// the whole caption.
//
// Text shown on the screen is drawn as the desktop's toolkit draws it: each
// glyph blends its own mask over what lies below, overlapping neighbours
// included, and a glyph seen again at the same size and fraction of a pixel
// takes the mask it had then, wherever whole pixels move it. Where glyphs
// overlap, or a moved glyph's points would round a 64th apart, the fringe
// differs from the exact fill; files and printers never take this path.
#include "framework/gdi/RasterDevice.h"

#include "framework/gdi/CoverageRaster.h"
#include "framework/gdi/FontFace.h"
#include "framework/gdi/GlyphCache.h"
#include "framework/gdi/RasterOps.h"
#include "framework/gdi/WholePixelGlyph.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <span>
#include <unordered_map>

using RasterOps::MonoOf;
using RasterOps::ToPixel;

namespace
{

using Bands = std::vector<CRegionData::Band>;

struct CoverageTarget
{
    QImage* img;
    const Bands* bands; // where the text may draw
    std::uint32_t ink;
    int dx = 0, dy = 0; // added to the spans' coordinates
};

void BlendCoverageRow(int y, const CCoverageSpan* spans, int count, void* user)
{
    auto* t = static_cast<CoverageTarget*>(user);
    y += t->dy;
    const Bands& bands = *t->bands;
    auto band =
        std::upper_bound(bands.begin(), bands.end(), y, [](int v, const CRegionData::Band& b) { return v < b.bottom; });
    if (band == bands.end() || y < band->top || y < 0 || y >= t->img->height())
        return;
    auto* row = reinterpret_cast<std::uint32_t*>(t->img->scanLine(y));
    const std::vector<int>& xs = band->xs;
    size_t k = 0;
    for (int i = 0; i < count; ++i)
    {
        int x0 = spans[i].x + t->dx, x1 = x0 + spans[i].len;
        std::uint32_t a = spans[i].coverage;
        while (k + 1 < xs.size() && xs[k + 1] <= x0)
            k += 2;
        for (size_t j = k; j + 1 < xs.size() && xs[j] < x1; j += 2)
        {
            int from = std::max(x0, xs[j]), to = std::min(x1, xs[j + 1]);
            for (int x = from; x < to; ++x)
                row[x] = a == 255 ? t->ink : BlendCoverage(t->ink, row[x], a);
        }
    }
}

void BlendMask(QImage& img, const Bands& bands, std::uint32_t ink, const CGlyphMask& m, int left, int top)
{
    int bottom = std::min(top + m.height, img.height());
    int right = left + m.width;
    uchar* bits = img.bits();
    const auto stride = static_cast<size_t>(img.bytesPerLine());
    auto band = std::upper_bound(bands.begin(), bands.end(), std::max(top, 0),
                                 [](int v, const CRegionData::Band& b) { return v < b.bottom; });
    for (; band != bands.end() && band->top < bottom; ++band)
    {
        const std::vector<int>& xs = band->xs;
        size_t first = 0;
        while (first + 1 < xs.size() && xs[first + 1] <= left)
            first += 2;
        for (int y = std::max({top, band->top, 0}); y < std::min(bottom, band->bottom); ++y)
        {
            auto* row = reinterpret_cast<std::uint32_t*>(bits + static_cast<size_t>(y) * stride);
            const unsigned char* cov = m.coverage.data() + static_cast<size_t>(y - top) * static_cast<size_t>(m.width);
            for (size_t j = first; j + 1 < xs.size() && xs[j] < right; j += 2)
            {
                int to = std::min(right, xs[j + 1]);
                for (int x = std::max(left, xs[j]); x < to; ++x)
                {
                    std::uint32_t a = cov[x - left];
                    if (a != 0)
                        row[x] = a == 255 ? ink : BlendCoverage(ink, row[x], a);
                }
            }
        }
    }
}

// The outlines of every glyph followed by the bars, as one path.
QPainterPath OutlinesOf(const CDeviceText& text)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const CDeviceGlyph& g : text.glyphs)
    {
        if (g.face == nullptr)
            continue;
        QPainterPath outline = g.face->Outline(g.index, g.embolden);
        if (!outline.isEmpty())
            path.addPath(g.toDevice.map(outline));
    }
    if (!text.path.isEmpty())
        path.addPath(text.path);
    return path;
}

QImage FillMask(const QPainterPath& path, const QRect& box, bool antialias)
{
    QImage mask(box.size(), QImage::Format_Alpha8);
    mask.fill(0);
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing, antialias);
    p.translate(-box.left(), -box.top());
    p.fillPath(path, QColor(0, 0, 0, 255));
    return mask;
}

// Where the scan lines through the pixel centres of one axis cross the
// outlines: per line, each crossing's position along it and direction.
struct TextCrossing
{
    double at;
    int dir;
};

// The whole pixels of outlines: those whose centre lies inside, with dropout
// control. A stroke thinner than a pixel that passes between pixel centres
// would vanish, and small glyphs would lose it (a thin bar of a kanji, an
// "l"); as a scan converter does, every span that a scan line through pixel
// centres has inside the outlines but that holds no centre inks the pixel at
// its middle, along rows and columns both, so strokes of either direction
// stay.
QImage WholePixels(const QPainterPath& path, const QRect& box)
{
    QImage whole(box.size(), QImage::Format_Alpha8);
    whole.fill(0);
    const QList<QPolygonF> polygons = path.toSubpathPolygons();
    const bool bWinding = path.fillRule() == Qt::WindingFill;
    thread_local std::vector<std::pair<int, TextCrossing>> raw;
    thread_local std::vector<TextCrossing> grouped;
    thread_local std::vector<size_t> starts, next;
    // bRows: lines y = centre, positions x; else the other way round.
    auto scan = [&](bool bRows) {
        const int nLines = bRows ? box.height() : box.width();
        const int nAlong = bRows ? box.width() : box.height();
        const double lineOrigin = bRows ? box.top() : box.left();
        const double alongOrigin = bRows ? box.left() : box.top();
        // Every crossing in the order made, then grouped by line in that
        // order: each line sorts the same sequence as a list of its own.
        raw.clear();
        for (const QPolygonF& poly : polygons)
        {
            const int n = static_cast<int>(poly.size());
            for (int i = 0; i < n; ++i)
            {
                const QPointF& p0 = poly[i];
                const QPointF& p1 = poly[(i + 1) % n];
                const double a0 = (bRows ? p0.y() : p0.x()) - lineOrigin;
                const double a1 = (bRows ? p1.y() : p1.x()) - lineOrigin;
                const double b0 = (bRows ? p0.x() : p0.y()) - alongOrigin;
                const double b1 = (bRows ? p1.x() : p1.y()) - alongOrigin;
                if (a0 == a1 || !std::isfinite(a0) || !std::isfinite(a1))
                    continue;
                const double lo = std::min(a0, a1);
                const double hi = std::max(a0, a1);
                // Lines whose centre c satisfies lo <= c < hi.
                // Clamped before they become integers: outlines may lie far off.
                const int first = static_cast<int>(std::ceil(std::clamp(lo - 0.5, 0.0, double(nLines))));
                const int last = static_cast<int>(std::ceil(std::clamp(hi - 0.5, 0.0, double(nLines)))) - 1;
                for (int line = first; line <= last; ++line)
                {
                    const double c = line + 0.5;
                    raw.push_back({line, TextCrossing{b0 + (c - a0) * (b1 - b0) / (a1 - a0), a1 > a0 ? 1 : -1}});
                }
            }
        }
        starts.assign(static_cast<size_t>(nLines) + 1, 0);
        for (const auto& [line, x] : raw)
            ++starts[static_cast<size_t>(line) + 1];
        for (size_t i = 1; i < starts.size(); ++i)
            starts[i] += starts[i - 1];
        grouped.resize(raw.size());
        next.assign(starts.begin(), starts.end() - 1);
        for (const auto& [line, x] : raw)
            grouped[next[static_cast<size_t>(line)]++] = x;
        for (int line = 0; line < nLines; ++line)
        {
            const auto first = grouped.begin() + static_cast<std::ptrdiff_t>(starts[static_cast<size_t>(line)]);
            const auto last = grouped.begin() + static_cast<std::ptrdiff_t>(starts[static_cast<size_t>(line) + 1]);
            std::sort(first, last, [](const TextCrossing& l, const TextCrossing& r) { return l.at < r.at; });
            const std::span<const TextCrossing> xs(first, last);
            int count = 0;
            double start = 0;
            for (const TextCrossing& x : xs)
            {
                const bool wasInside = bWinding ? count != 0 : (count & 1) != 0;
                count += bWinding ? x.dir : 1;
                const bool inside = bWinding ? count != 0 : (count & 1) != 0;
                if (!wasInside && inside)
                    start = x.at;
                else if (wasInside && !inside)
                {
                    // The centres k + 0.5 within [start, end).
                    const double end = x.at;
                    const double from = std::max(std::ceil(start - 0.5), 0.0);
                    const double to = std::min(std::ceil(end - 0.5), static_cast<double>(nAlong));
                    if (from < to)
                    {
                        if (bRows)
                            std::fill_n(whole.scanLine(line) + static_cast<int>(from), static_cast<int>(to - from),
                                        uchar(255));
                        continue;
                    }
                    if (std::ceil(start - 0.5) < std::ceil(end - 0.5))
                        continue; // the centres lie outside the box
                    const double middle = std::floor((start + end) / 2);
                    if (!(middle >= 0 && middle < nAlong))
                        continue;
                    const int k = static_cast<int>(middle);
                    if (bRows)
                        whole.scanLine(line)[k] = 255;
                    else
                        whole.scanLine(k)[line] = 255;
                }
            }
        }
    };
    scan(true);
    scan(false);
    return whole;
}

// Whole-pixel and antialiased filling of outlines, the bars included.
void FillOutlines(QImage& img, const QPainterPath& path, const CRegionData& vis, bool antialias, bool mono,
                  std::uint32_t ink)
{
    // Cut to what can be seen before turning into whole pixels: text far
    // off the page has coordinates beyond the integer range.
    const CRect& vb = vis.Bounds();
    QRect visible(vb.left, vb.top, vb.right - vb.left, vb.bottom - vb.top);
    QRectF bounds = path.boundingRect();
    if (!std::isfinite(bounds.left()) || !std::isfinite(bounds.top()) || !std::isfinite(bounds.right()) ||
        !std::isfinite(bounds.bottom()))
        return;
    bounds = bounds.adjusted(-1, -1, 1, 1) & QRectF(visible);
    if (bounds.isEmpty())
        return;
    QRect box = bounds.toAlignedRect() & visible;
    if (box.isEmpty())
        return;
    CRegionData area = vis.Intersect(RECT{box.left(), box.top(), box.right() + 1, box.bottom() + 1});
    if (antialias && !mono)
    {
        CoverageTarget target{&img, &area.Bands(), ink};
        if (RenderCoverage(path, box, BlendCoverageRow, &target))
            return;
    }
    const bool bWhole = mono || !antialias;
    const QImage mask = bWhole ? WholePixels(path, box) : FillMask(path, box, true);
    for (const CRegionData::Band& band : area.Bands())
        for (int y = band.top; y < band.bottom; ++y)
        {
            auto* row = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
            const uchar* cov = mask.constScanLine(y - box.top());
            for (size_t i = 0; i + 1 < band.xs.size(); i += 2)
                for (int x = band.xs[i]; x < band.xs[i + 1]; ++x)
                {
                    const std::uint32_t a = cov[x - box.left()];
                    if (a != 0)
                        row[x] = bWhole || a == 255 ? ink : BlendCoverage(ink, row[x], a);
                }
        }
}

// Well inside the rasteriser's range, so that whatever lies near its limits
// takes the whole-caption path and its own limits.
constexpr double kMaxCoord = 29000;

// Glyphs drawn before, kept by what decides their pixels apart from the
// whole pixels their translation adds: face, glyph, synthetic bold, the
// linear part of the transform and the translation's fractions. A glyph
// whose placed points all stand clear of the rounding steps (by far more
// than the arithmetic can err at any offset within the rasteriser's range)
// has the same points, relative to its first cell, wherever whole pixels
// move it: its cells and mask are taken from here without placing its
// outline again. The few whose points lie near a step are placed each time.
struct SeenKey
{
    const CFontFace* face;
    unsigned index;
    int embolden;
    std::array<std::uint64_t, 9> transform; // the matrix with the translation's fractions, bit for bit
    bool operator==(const SeenKey&) const = default;
};

struct SeenKeyHash
{
    size_t operator()(const SeenKey& k) const
    {
        std::uint64_t h = reinterpret_cast<std::uintptr_t>(k.face);
        auto mix = [&h](std::uint64_t v) {
            h = (h ^ v) * 0x9E3779B97F4A7C15ull;
            h ^= h >> 29;
        };
        mix(static_cast<std::uint64_t>(k.index) << 32 | static_cast<std::uint32_t>(k.embolden));
        for (std::uint64_t v : k.transform)
            mix(v);
        return static_cast<size_t>(h);
    }
};

struct Seen
{
    bool empty = false;                             // no outline: nothing to draw
    bool clear = false;                             // its points stand clear of the rounding steps
    int left = 0, top = 0, right = -1, bottom = -1; // cells at no whole-pixel offset
    size_t points = 0;
    bool maskKnown = false;
    std::shared_ptr<const CGlyphMask> mask; // null: the cache gives none
};

// The translation's whole pixels, and the key of what remains.
struct SeenPlace
{
    SeenKey key;
    int x = 0, y = 0;
};

bool SeenPlaceOf(const CDeviceGlyph& g, SeenPlace& out)
{
    const QTransform& t = g.toDevice;
    const double dx = t.dx(), dy = t.dy();
    if (!(std::abs(dx) < 1e6) || !(std::abs(dy) < 1e6))
        return false;
    const double wx = std::floor(dx), wy = std::floor(dy);
    out.x = static_cast<int>(wx);
    out.y = static_cast<int>(wy);
    // Exact: a double less its floor.
    const double m[9] = {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), dx - wx, dy - wy, t.m33()};
    out.key = SeenKey{g.face, g.index, g.embolden, {}};
    std::memcpy(out.key.transform.data(), m, sizeof(m));
    return true;
}

// True when a + b is exact in doubles.
bool ExactSum(double a, double b, double sum)
{
    const double bb = sum - a;
    return (a - (sum - bb)) + (b - bb) == 0;
}

// Whether every point of the outline, placed by the transform's linear part
// and the translation's fractions, rounds to the 26.6 grid alike at every
// whole-pixel offset in the rasteriser's range: it lies farther than any
// error of the placing arithmetic from a rounding step, or it is computed
// without error there and at every such offset (a step it lies on is then
// taken alike wherever the point stays on the same side of 0).
bool StandsClear(const COutlineElements& outline, const QTransform& t, double fx, double fy)
{
    constexpr double kMargin = 1.0 / 4096; // of a 64th of a pixel; the arithmetic errs by under 1e-8
    const QTransform::TransformationType type = t.type();
    const double m11 = type >= QTransform::TxScale ? t.m11() : 1, m22 = type >= QTransform::TxScale ? t.m22() : 1;
    const double m12 = type >= QTransform::TxRotate ? t.m12() : 0, m21 = type >= QTransform::TxRotate ? t.m21() : 0;
    auto clear = [](double ma, double a, double mb, double b, double f) {
        const double p = ma * a, q = mb * b, sum = p + q, w = sum + f, v = w * 64;
        if (std::abs(v - std::floor(v) - 0.5) > kMargin)
            return true;
        // Exact, and exact still with any offset below 2^15 added.
        const double scaled = std::ldexp(w, 37);
        return std::fma(ma, a, -p) == 0 && std::fma(mb, b, -q) == 0 && ExactSum(p, q, sum) && ExactSum(sum, f, w) &&
               std::abs(w) < 16384 && scaled == std::floor(scaled);
    };
    for (const QPainterPath::Element& e : outline.elements)
        if (!clear(m11, e.x, m21, e.y, fx) || !clear(m12, e.x, m22, e.y, fy))
            return false;
    return true;
}

// Enough for the glyphs of many faces and sizes on each drawing thread.
constexpr size_t kMaxSeen = size_t{1} << 14;
// The masks those hold: as much as the process's glyph cache holds, whose
// masks these mostly are.
constexpr size_t kMaxSeenBytes = size_t{16} << 20;

// One glyph, or the bars (glyph -1), placed on the device.
struct Item
{
    int glyph;
    int left, top, right, bottom; // cells, right and bottom included
    int cluster;
    bool placed; // its outline is in the scratch's placed glyphs
    Seen* seen;  // null for the bars and glyphs placed each time
};

struct Scratch
{
    std::vector<CPlacedGlyph> placed; // one per item, capacity kept between calls
    std::vector<Item> items;
    std::vector<int> order;
    std::vector<int> size; // items per cluster, at the cluster's root
    std::vector<std::shared_ptr<const CGlyphMask>> masks;
    CFixedOutline joined;
    COutlineElements bars;
    std::unordered_map<SeenKey, Seen, SeenKeyHash> seen;
    size_t seenBytes = 0; // of the masks seen holds
};

int Root(std::vector<Item>& items, int i)
{
    while (items[static_cast<size_t>(i)].cluster != i)
    {
        int up = items[static_cast<size_t>(i)].cluster;
        items[static_cast<size_t>(i)].cluster = items[static_cast<size_t>(up)].cluster;
        i = up;
    }
    return i;
}

// Draws antialiased glyphs from the cache; false, with nothing drawn, when
// the whole caption must be filled from its outlines instead.
bool DrawGlyphs(QImage& img, const CDeviceText& text, const CRegionData& vis, std::uint32_t ink)
{
    thread_local Scratch s;
    s.items.clear();
    // Let go of what was seen before taking this caption's glyphs, never
    // while they are in use.
    if (s.seen.size() + text.glyphs.size() > kMaxSeen || s.seenBytes > kMaxSeenBytes)
    {
        s.seen.clear();
        s.seenBytes = 0;
    }
    size_t total = 0;
    auto place = [&](const COutlineElements& outline, const QTransform& t, int glyph, Seen* seen) {
        size_t k = s.items.size();
        if (s.placed.size() <= k)
            s.placed.resize(k + 1);
        CPlacedGlyph& pg = s.placed[k];
        if (!CGlyphCache::Place(outline, t, kMaxCoord, pg))
            return false;
        total += pg.outline.points.size();
        int i = static_cast<int>(k);
        s.items.push_back(Item{glyph, pg.left, pg.top, pg.right, pg.bottom, i, true, seen});
        return true;
    };
    // A glyph taken from what was seen is placed only when its outline is
    // filled or its mask asked for.
    auto ensurePlaced = [&](Item& it) {
        if (it.placed)
            return true;
        if (s.placed.size() < s.items.size())
            s.placed.resize(s.items.size());
        const CDeviceGlyph& g = text.glyphs[static_cast<size_t>(it.glyph)];
        it.placed = CGlyphCache::Place(g.face->OutlineElements(g.index, g.embolden), g.toDevice, kMaxCoord,
                                       s.placed[static_cast<size_t>(&it - s.items.data())]);
        return it.placed;
    };
    SeenPlace at;
    for (size_t i = 0; i < text.glyphs.size(); ++i)
    {
        const CDeviceGlyph& g = text.glyphs[i];
        if (g.face == nullptr)
            continue;
        Seen* pSeen = nullptr;
        bool fresh = false;
        if (SeenPlaceOf(g, at))
        {
            auto [found, added] = s.seen.try_emplace(at.key);
            pSeen = &found->second;
            fresh = added;
        }
        if (pSeen != nullptr && !fresh)
        {
            const Seen& seen = *pSeen;
            if (seen.empty)
                continue;
            // Within the rasteriser's range and on the positive side of
            // both axes, where a step is taken alike; else placed as it is.
            const long lo = std::min(seen.left + static_cast<long>(at.x), seen.top + static_cast<long>(at.y));
            const long hi = std::max(seen.right + static_cast<long>(at.x), seen.bottom + static_cast<long>(at.y));
            if (seen.clear && lo > 0 && hi < kMaxCoord - 2)
            {
                total += seen.points;
                const int k = static_cast<int>(s.items.size());
                s.items.push_back(Item{static_cast<int>(i), seen.left + at.x, seen.top + at.y, seen.right + at.x,
                                       seen.bottom + at.y, k, false, pSeen});
                continue;
            }
            pSeen = nullptr;
        }
        const COutlineElements& outline = g.face->OutlineElements(g.index, g.embolden);
        if (outline.elements.empty())
        {
            if (pSeen != nullptr)
                pSeen->empty = true;
            continue;
        }
        if (!place(outline, g.toDevice, static_cast<int>(i), pSeen))
        {
            if (fresh)
                s.seen.erase(at.key);
            return false;
        }
        if (fresh && (s.items.back().left <= 0 || s.items.back().top <= 0))
        {
            // Judged where it lies on the positive side, when it does.
            s.seen.erase(at.key);
            s.items.back().seen = nullptr;
        }
        else if (fresh)
        {
            Seen& seen = *pSeen;
            const Item& it = s.items.back();
            seen.clear = StandsClear(outline, g.toDevice, g.toDevice.dx() - at.x, g.toDevice.dy() - at.y);
            seen.left = it.left - at.x;
            seen.top = it.top - at.y;
            seen.right = it.right - at.x;
            seen.bottom = it.bottom - at.y;
            seen.points = outline.elements.size();
        }
        else
            s.items.back().seen = nullptr;
    }
    if (!text.path.isEmpty())
    {
        s.bars.Assign(text.path);
        if (!place(s.bars, QTransform(), -1, nullptr))
            return false;
    }
    // The whole fill renders long captions in parts, each blended on its own.
    if (total + 64 > CFixedOutline::kMaxPoints)
        return false;
    if (s.items.empty())
        return true;

    const CRect& vb = vis.Bounds();
    QRect all;
    for (const Item& it : s.items)
        all |= QRect(QPoint(it.left - 1, it.top - 1), QPoint(it.right + 1, it.bottom + 1));
    QRect box = all & QRect(vb.left, vb.top, vb.right - vb.left, vb.bottom - vb.top);
    if (box.isEmpty())
        return true;

    // Items whose cells meet fill together. They are swept along the
    // line's longer side, so that each meets only its near neighbours.
    size_t n = s.items.size();
    bool byY = all.height() > all.width();
    auto lo = [byY](const Item& it) { return byY ? it.top : it.left; };
    auto hi = [byY](const Item& it) { return byY ? it.bottom : it.right; };
    s.order.resize(n);
    std::iota(s.order.begin(), s.order.end(), 0);
    std::sort(s.order.begin(), s.order.end(),
              [&](int a, int b) { return lo(s.items[static_cast<size_t>(a)]) < lo(s.items[static_cast<size_t>(b)]); });
    for (size_t i = 0; i < n; ++i)
    {
        const Item& a = s.items[static_cast<size_t>(s.order[i])];
        for (size_t j = i + 1; j < n; ++j)
        {
            const Item& b = s.items[static_cast<size_t>(s.order[j])];
            if (lo(b) > hi(a))
                break;
            if (b.left <= a.right && a.left <= b.right && b.top <= a.bottom && a.top <= b.bottom)
            {
                int ra = Root(s.items, s.order[i]), rb = Root(s.items, s.order[j]);
                if (ra != rb)
                    s.items[static_cast<size_t>(std::max(ra, rb))].cluster = std::min(ra, rb);
            }
        }
    }
    std::vector<int>& size = s.size;
    size.assign(n, 0);
    for (size_t i = 0; i < n; ++i)
        ++size[static_cast<size_t>(Root(s.items, static_cast<int>(i)))];

    // Every mask first, so that a glyph the cache cannot give leaves the
    // surface untouched for the whole fill.
    s.masks.assign(n, nullptr);
    for (size_t i = 0; i < n; ++i)
    {
        const Item& it = s.items[i];
        int w = it.right - it.left + 1, h = it.bottom - it.top + 1;
        if (size[i] != 1 || it.glyph < 0 || w > CGlyphCache::kMaxSide || h > CGlyphCache::kMaxSide)
            continue;
        if (!box.intersects(QRect(it.left, it.top, w, h)))
            continue;
        const CDeviceGlyph& g = text.glyphs[static_cast<size_t>(it.glyph)];
        if (it.seen == nullptr || !it.seen->clear)
            s.masks[i] = CGlyphCache::Instance().Mask(g.face, g.index, g.embolden, s.placed[i]);
        else
        {
            Seen& seen = *it.seen;
            if (!seen.maskKnown)
            {
                if (!ensurePlaced(s.items[i]))
                    return false;
                seen.mask = CGlyphCache::Instance().Mask(g.face, g.index, g.embolden, s.placed[i]);
                seen.maskKnown = true;
                s.seenBytes += seen.mask != nullptr ? seen.mask->Bytes() : 0;
            }
            s.masks[i] = seen.mask;
        }
        if (s.masks[i] == nullptr)
            return false;
    }
    // Every outline to be filled placed before anything is drawn.
    for (size_t i = 0; i < n; ++i)
    {
        Item& it = s.items[i];
        const bool bFilled =
            size[i] != 1 || box.intersects(QRect(QPoint(it.left, it.top), QPoint(it.right, it.bottom)));
        if (s.masks[i] == nullptr && bFilled && !ensurePlaced(it))
            return false;
    }

    CRegionData area = vis.Intersect(RECT{box.left(), box.top(), box.right() + 1, box.bottom() + 1});
    const Bands& bands = area.Bands();
    for (size_t i = 0; i < n; ++i)
    {
        const Item& it = s.items[i];
        if (s.masks[i] != nullptr)
        {
            BlendMask(img, bands, ink, *s.masks[i], it.left, it.top);
            continue;
        }
        int root = Root(s.items, static_cast<int>(i));
        if (root != static_cast<int>(i))
            continue; // filled with its cluster's first item
        if (!box.intersects(QRect(QPoint(it.left, it.top), QPoint(it.right, it.bottom))) && size[i] == 1)
            continue;
        // Outlines filled in place: a cluster, the bars, or a glyph too
        // large to keep.
        CFixedOutline& joined = s.joined;
        joined.Clear();
        for (size_t k = i; k < n; ++k)
        {
            if (Root(s.items, static_cast<int>(k)) != root)
                continue;
            const CFixedOutline& o = s.placed[k].outline;
            long ox = static_cast<long>(s.placed[k].originX) * 64, oy = static_cast<long>(s.placed[k].originY) * 64;
            int base = static_cast<int>(joined.points.size());
            for (const CFixedPoint& p : o.points)
                joined.points.push_back(CFixedPoint{p.x + ox, p.y + oy});
            joined.tags.insert(joined.tags.end(), o.tags.begin(), o.tags.end());
            for (int end : o.contourEnds)
                joined.contourEnds.push_back(base + end);
        }
        // Points, tags and contours were checked when placed, so only a
        // lack of memory could make the rasteriser refuse; nothing shows then.
        CoverageTarget target{&img, &bands, ink};
        RenderFixedOutline(joined, box, BlendCoverageRow, &target);
    }
    return true;
}

// A glyph as the screen keeps it: its mask's first cell from the whole
// pixels of its translation, and the mask (null: filled from its outline
// each time, being too large to keep or reaching past its cells).
struct ShownGlyph
{
    bool empty = false; // no outline: nothing to draw
    int left = 0, top = 0;
    std::shared_ptr<const CGlyphMask> mask;
};

struct ShownScratch
{
    std::unordered_map<SeenKey, ShownGlyph, SeenKeyHash> kept;
    size_t bytes = 0; // of the masks kept
    CPlacedGlyph placed;
};

// Fills one outline (font units) placed by toDevice on its own.
void FillGlyphOutline(QImage& img, const CDeviceGlyph& g, const CRegionData& vis, std::uint32_t ink)
{
    QPainterPath path = g.toDevice.map(g.face->Outline(g.index, g.embolden));
    path.setFillRule(Qt::WindingFill);
    FillOutlines(img, path, vis, true, false, ink);
}

// Draws antialiased text shown on the screen, each glyph and the bars on
// their own.
void DrawShownGlyphs(QImage& img, const CDeviceText& text, const CRegionData& vis, std::uint32_t ink)
{
    thread_local ShownScratch s;
    const Bands& bands = vis.Bands();
    SeenPlace at;
    for (const CDeviceGlyph& g : text.glyphs)
    {
        if (g.face == nullptr)
            continue;
        if (!SeenPlaceOf(g, at))
        {
            FillGlyphOutline(img, g, vis, ink);
            continue;
        }
        if (s.kept.size() >= kMaxSeen || s.bytes > kMaxSeenBytes)
        {
            s.kept.clear();
            s.bytes = 0;
        }
        auto [found, added] = s.kept.try_emplace(at.key);
        ShownGlyph& kept = found->second;
        if (added)
        {
            const COutlineElements& outline = g.face->OutlineElements(g.index, g.embolden);
            if (outline.elements.empty())
            {
                kept.empty = true;
                continue;
            }
            if (!CGlyphCache::Place(outline, g.toDevice, kMaxCoord, s.placed))
            {
                // Too far out here, perhaps not elsewhere.
                s.kept.erase(found);
                FillGlyphOutline(img, g, vis, ink);
                continue;
            }
            kept.left = s.placed.left - at.x;
            kept.top = s.placed.top - at.y;
            kept.mask = CGlyphCache::Instance().Mask(g.face, g.index, g.embolden, s.placed);
            if (kept.mask != nullptr)
                s.bytes += kept.mask->Bytes();
        }
        if (kept.empty)
            continue;
        if (kept.mask == nullptr)
            FillGlyphOutline(img, g, vis, ink);
        else
            BlendMask(img, bands, ink, *kept.mask, kept.left + at.x, kept.top + at.y);
    }
    if (!text.path.isEmpty())
        FillOutlines(img, text.path, vis, true, false, ink);
}

// Draws whole-pixel glyphs from the cache where vb (cut to pRegion when
// given) can be seen; false, with nothing drawn, when the whole caption must
// be filled from its outlines instead.
bool DrawWholeGlyphs(QImage& img, const CDeviceText& text, const CRect& vb, const CRegionData* pRegion,
                     std::uint32_t ink)
{
    thread_local CWholeCaption caption;
    if (!PlaceWholeCaption(text, vb, caption))
        return false;
    QRect box = caption.cells & QRect(vb.left, vb.top, vb.right - vb.left, vb.bottom - vb.top);
    if (box.isEmpty())
        return true;
    const RECT cut{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    CRegionData area;
    // Within a rectangle the caption's box is all there is to see: one band
    // kept from call to call instead of a region built for each.
    thread_local Bands one(1);
    const Bands* pBands = &one;
    if (pRegion != nullptr)
    {
        area = pRegion->Intersect(cut);
        pBands = &area.Bands();
    }
    else
    {
        one[0].top = cut.top;
        one[0].bottom = cut.bottom;
        one[0].xs.assign({cut.left, cut.right});
    }
    for (const CWholeCaption::Item& it : caption.items)
        if (it.glyph->mask.width > 0)
            BlendMask(img, *pBands, ink, it.glyph->mask, it.glyph->left + it.x, it.glyph->top + it.y);
    return true;
}

} // namespace

void CRasterDevice::DrawText(const CDeviceText& text, const CDCState& st)
{
    QImage* img = Pixels(st);
    if (img == nullptr || (text.path.isEmpty() && text.glyphs.empty()))
        return;
    bool mono = IsMonochrome(st);
    std::uint32_t ink = ToPixel(text.color);
    if (mono)
        ink = MonoOf(ink);
    const bool bWhole = !text.glyphs.empty() && (mono || !text.antialias);
    bool bTried = false;
    if (bWhole && (!st.hasClip || st.clip.Type() != COMPLEXREGION))
    {
        // Seen through a rectangle: no region to build.
        CRect vb = SurfaceRect(st);
        if (st.hasClip)
            vb.IntersectRect(vb, st.clip.Bounds());
        if (vb.IsRectEmpty())
            return;
        if (DrawWholeGlyphs(*img, text, vb, nullptr, ink))
            return;
        bTried = true;
    }
    CRegionData vis = VisibleRegion(st);
    if (!text.glyphs.empty() && text.antialias && !mono && text.shown)
    {
        DrawShownGlyphs(*img, text, vis, ink);
        return;
    }
    if (!text.glyphs.empty() && text.antialias && !mono && DrawGlyphs(*img, text, vis, ink))
        return;
    if (bWhole && !bTried && DrawWholeGlyphs(*img, text, vis.Bounds(), &vis, ink))
        return;
    FillOutlines(*img, text.glyphs.empty() ? text.path : OutlinesOf(text), vis, text.antialias, mono, ink);
}
