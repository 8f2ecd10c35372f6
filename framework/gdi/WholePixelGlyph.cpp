#include "framework/gdi/WholePixelGlyph.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// Last: the points come out as the toolkit computes them.
#include "framework/gdi/ToolkitArithmetic.h"

namespace
{

// The fill's coordinates stay below 2^15, so a value on this grid is held
// exactly at every offset, and sums of two such values too.
constexpr double kGrid = 137438953472.0; // 2^37
// One rounding at coordinates below 2^16, with room to spare.
constexpr double kRound = 1.0 / 68719476736.0; // 2^-36
// Glyph frames stay well inside the range the bounds above assume.
constexpr double kMaxFrame = 16384;

bool OnGrid(double v)
{
    double s = v * kGrid;
    return std::floor(s) == s;
}

// A value and how far the caption's fill may compute it away from here,
// zero when it computes it exactly as here.
struct Pt
{
    double x, y;
    double ex, ey;
};

struct Bezier
{
    Pt p[4];
};

// True when a + b is the sum without rounding.
bool ExactSum(double a, double b, double sum)
{
    double bb = sum - a;
    return (a - (sum - bb)) + (b - bb) == 0;
}

// bAbsolute: the values are the device's own, which the fill computes alike.
Pt Mid(const Pt& a, const Pt& b, bool bAbsolute)
{
    Pt m{(a.x + b.x) * .5, (a.y + b.y) * .5, 0, 0};
    if (bAbsolute)
        return m;
    m.ex = a.ex == 0 && b.ex == 0 && OnGrid(m.x) ? 0 : std::max(a.ex, b.ex) + kRound;
    m.ey = a.ey == 0 && b.ey == 0 && OnGrid(m.y) ? 0 : std::max(a.ey, b.ey) + kRound;
    return m;
}

void Split(const Bezier& b, Bezier& first, Bezier& second, bool bAbsolute)
{
    Pt m12 = Mid(b.p[0], b.p[1], bAbsolute), m23 = Mid(b.p[1], b.p[2], bAbsolute), m34 = Mid(b.p[2], b.p[3], bAbsolute);
    Pt m123 = Mid(m12, m23, bAbsolute), m234 = Mid(m23, m34, bAbsolute);
    Pt mid = Mid(m123, m234, bAbsolute);
    Bezier f{{b.p[0], m12, m123, mid}}, s{{mid, m234, m34, b.p[3]}};
    first = f;
    second = s;
}

// The toolkit's flattening (a stack of halvings, at most nine deep, until
// the control points lie within half a pixel of the chord, measured its
// way), appending the end points; false when a decision is not clear of
// the values' bounds.
bool Flatten(const Bezier& curve, bool bAbsolute, std::vector<Pt>& out)
{
    Bezier stack[10];
    int levels[10];
    stack[0] = curve;
    levels[0] = 9;
    int top = 0;
    while (top >= 0)
    {
        Bezier* b = &stack[top];
        const Pt* p = b->p;
        double y4y1 = p[3].y - p[0].y;
        double x4x1 = p[3].x - p[0].x;
        double l = std::abs(x4x1) + std::abs(y4y1);
        double d;
        const bool bLong = l > 1.;
        if (bLong)
            d = std::abs((x4x1) * (p[0].y - p[1].y) - (y4y1) * (p[0].x - p[1].x)) +
                std::abs((x4x1) * (p[0].y - p[2].y) - (y4y1) * (p[0].x - p[2].x));
        else
        {
            d = std::abs(p[0].x - p[1].x) + std::abs(p[0].y - p[1].y) + std::abs(p[0].x - p[2].x) +
                std::abs(p[0].y - p[2].y);
            l = 1.;
        }
        double e = 0;
        for (const Pt& q : b->p)
            e = std::max({e, q.ex, q.ey});
        if (e > 0 && levels[top] > 0)
        {
            // Differences move by twice a point's bound, products by that
            // times the other factor.
            const double delta = 2 * e + kRound;
            const double s = l + std::abs(p[0].x - p[1].x) + std::abs(p[0].y - p[1].y) + std::abs(p[0].x - p[2].x) +
                             std::abs(p[0].y - p[2].y) + 1;
            const double err = 4 * delta * s + 4 * delta * delta + 1e-14 * s * s;
            if (std::abs(d - 0.5 * l) <= err + delta)
                return false;
            if (bLong && l - 1 <= 2 * delta + 1e-14 * l)
                return false;
            if (!bLong && std::abs(x4x1) + std::abs(y4y1) >= 1 - 2 * delta - 1e-14)
                return false;
        }
        if (d < 0.5 * l || levels[top] == 0)
        {
            out.push_back(p[3]);
            --top;
        }
        else
        {
            Bezier whole = *b;
            Split(whole, stack[top + 1], stack[top], bAbsolute);
            levels[top + 1] = --levels[top];
            ++top;
        }
    }
    return true;
}

struct Crossing
{
    int line;
    double at;
    double err;
    int dir;
};

struct Run
{
    int y, x0, x1; // pixels x0 .. x1 - 1 of row y
};

bool NearHalf(double v, double err)
{
    return std::abs(v - (std::floor(v) + 0.5)) <= err + kRound;
}

struct Scratch
{
    std::vector<Pt> pts;
    std::vector<int> ends;
    std::vector<Crossing> xs;
    std::vector<Run> runs, lineRuns, firstRuns;
    std::vector<int> pairs; // crossings whose order the sort leaves open
};

// The spans of one line, in the order the crossings lie now: centres inside
// become runs along the rows; spans holding no centre ink their middle
// pixel. False when a decision is not clear of its bound.
bool WalkLine(const Crossing* xs, size_t n, bool bRows, std::vector<Run>& runs)
{
    int count = 0;
    const Crossing* start = nullptr;
    for (size_t i = 0; i < n; ++i)
    {
        const Crossing& x = xs[i];
        const bool wasInside = count != 0;
        count += x.dir;
        const bool inside = count != 0;
        if (!wasInside && inside)
            start = &x;
        else if (wasInside && !inside)
        {
            const double s = start->at, e = x.at;
            if ((start->err > 0 && NearHalf(s, start->err)) || (x.err > 0 && NearHalf(e, x.err)))
                return false;
            const double from = std::ceil(s - 0.5), to = std::ceil(e - 0.5);
            if (from < to)
            {
                if (bRows)
                    runs.push_back(Run{x.line, static_cast<int>(from), static_cast<int>(to)});
                continue;
            }
            const double sum = s + e, half = sum / 2;
            const double err =
                start->err > 0 || x.err > 0 ? (start->err + x.err) / 2 + kRound : (ExactSum(s, e, sum) ? 0 : kRound);
            if (err > 0 && std::abs(half - std::round(half)) <= err)
                return false;
            const int k = static_cast<int>(std::floor(half));
            if (bRows)
                runs.push_back(Run{x.line, k, k + 1});
            else
                runs.push_back(Run{k, x.line, x.line + 1});
        }
    }
    return true;
}

void Normalise(std::vector<Run>& runs)
{
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
    size_t n = 0;
    for (const Run& r : runs)
    {
        if (n > 0 && runs[n - 1].y == r.y && r.x0 <= runs[n - 1].x1)
            runs[n - 1].x1 = std::max(runs[n - 1].x1, r.x1);
        else
            runs[n++] = r;
    }
    runs.resize(n);
}

// One pass of the scan: lines through the pixel centres of rows (bRows) or
// columns, crossed by every edge.
bool ScanPass(Scratch& s, bool bRows, bool bAbsolute, int& first, std::vector<CWholeGlyph::Reach>& reach)
{
    std::vector<Crossing>& xs = s.xs;
    xs.clear();
    size_t begin = 0;
    for (int end : s.ends)
    {
        const int n = end - static_cast<int>(begin);
        const Pt* poly = s.pts.data() + begin;
        for (int i = 0; i < n; ++i)
        {
            const Pt& p0 = poly[i];
            const Pt& p1 = poly[(i + 1) % n];
            const double a0 = bRows ? p0.y : p0.x, a1 = bRows ? p1.y : p1.x;
            const double b0 = bRows ? p0.x : p0.y, b1 = bRows ? p1.x : p1.y;
            const double ea0 = bRows ? p0.ey : p0.ex, ea1 = bRows ? p1.ey : p1.ex;
            const double eb0 = bRows ? p0.ex : p0.ey, eb1 = bRows ? p1.ex : p1.ey;
            // Which lines an edge crosses turns on where its ends lie
            // against the centres.
            if (ea0 > 0 && NearHalf(a0, ea0))
                return false;
            if (a0 == a1)
                continue;
            const double lo = std::min(a0, a1);
            const double hi = std::max(a0, a1);
            const int first = static_cast<int>(std::ceil(lo - 0.5));
            const int last = static_cast<int>(std::ceil(hi - 0.5)) - 1;
            const double ein = std::max({ea0, ea1, eb0, eb1});
            const double along = std::abs((b1 - b0) / (a1 - a0));
            if (ein > 0 && 4 * (ein + kRound) >= std::abs(a1 - a0))
                return false;
            for (int line = first; line <= last; ++line)
            {
                const double c = line + 0.5;
                const double t = (c - a0) * (b1 - b0) / (a1 - a0);
                const double at = b0 + t;
                double err = 0;
                if (ein > 0)
                    err = 2 * ((ein + kRound) * (3 + 3 * along) + std::abs(b1 - b0) * 0x1p-49) + 2 * kRound;
                else if (bAbsolute ? !ExactSum(b0, t, at) : !OnGrid(t))
                    err = 2 * kRound;
                xs.push_back(Crossing{line, at, err, a1 > a0 ? 1 : -1});
            }
        }
        begin = static_cast<size_t>(end);
    }
    std::sort(xs.begin(), xs.end(),
              [](const Crossing& l, const Crossing& r) { return l.line != r.line ? l.line < r.line : l.at < r.at; });
    reach.clear();
    first = xs.empty() ? 0 : xs.front().line;
    if (!xs.empty())
        reach.assign(static_cast<size_t>(xs.back().line - first + 1), CWholeGlyph::Reach{1, 0});
    for (size_t i = 0; i < xs.size();)
    {
        size_t j = i;
        while (j < xs.size() && xs[j].line == xs[i].line)
            ++j;
        reach[static_cast<size_t>(xs[i].line - first)] = {xs[i].at - xs[i].err, xs[j - 1].at + xs[j - 1].err};
        // Crossings too close to be told apart, and crossings that meet
        // exactly going opposite ways: the fill's sort may put those either
        // way round.
        s.pairs.clear();
        int count = 0;
        for (size_t k = i; k < j; ++k)
        {
            if (k + 1 < j)
            {
                const Crossing& a = xs[k];
                const Crossing& b = xs[k + 1];
                if (a.at == b.at && a.err == 0 && b.err == 0)
                {
                    if (a.dir != b.dir)
                    {
                        const bool bAlone = (k == i || xs[k - 1].at != a.at) && (k + 2 >= j || xs[k + 2].at != a.at);
                        if (!bAlone)
                            return false;
                        if (count != 0)
                            s.pairs.push_back(static_cast<int>(k));
                    }
                }
                else if (b.at - a.at <= a.err + b.err)
                    return false;
            }
            count += xs[k].dir;
        }
        if (s.pairs.size() > 4)
            return false;
        s.firstRuns.clear();
        const size_t variants = size_t{1} << s.pairs.size();
        for (size_t v = 0; v < variants; ++v)
        {
            for (size_t k = 0; k < s.pairs.size(); ++k)
                if ((v >> k & 1) != 0)
                    std::swap(xs[static_cast<size_t>(s.pairs[k])], xs[static_cast<size_t>(s.pairs[k]) + 1]);
            s.lineRuns.clear();
            const bool ok = WalkLine(xs.data() + i, j - i, bRows, s.lineRuns);
            for (size_t k = 0; k < s.pairs.size(); ++k)
                if ((v >> k & 1) != 0)
                    std::swap(xs[static_cast<size_t>(s.pairs[k])], xs[static_cast<size_t>(s.pairs[k]) + 1]);
            if (!ok)
                return false;
            Normalise(s.lineRuns);
            if (v == 0)
                s.firstRuns = s.lineRuns;
            else if (s.lineRuns.size() != s.firstRuns.size() ||
                     !std::equal(s.lineRuns.begin(), s.lineRuns.end(), s.firstRuns.begin(),
                                 [](const Run& a, const Run& b) { return a.y == b.y && a.x0 == b.x0 && a.x1 == b.x1; }))
                return false;
        }
        s.runs.insert(s.runs.end(), s.firstRuns.begin(), s.firstRuns.end());
        i = j;
    }
    return true;
}

// The outline's polygons as the toolkit makes them (see ToolkitPolygons),
// each point with its bound; false when a decision is not clear of them.
bool BuildPolygons(Scratch& s, const COutlineElements& outline, const QTransform& toDevice, double tx, double ty,
                   bool bAbsolute)
{
    s.pts.clear();
    s.ends.clear();
    const QTransform::TransformationType type = toDevice.type();
    if (type >= QTransform::TxProject || !outline.fillable)
        return false;
    const double m11 = toDevice.m11(), m12 = toDevice.m12(), m21 = toDevice.m21(), m22 = toDevice.m22();
    const bool bExactT = OnGrid(tx) && OnGrid(ty);
    auto exact = [&](double u, bool bWithT) { return bAbsolute || (OnGrid(u) && (bExactT || !bWithT)) ? 0 : kRound; };
    // As the toolkit maps a path's elements for each kind of transform.
    auto map = [&](const QPainterPath::Element& e) {
        double ux = e.x, uy = e.y;
        switch (type)
        {
        case QTransform::TxNone:
            break;
        case QTransform::TxTranslate:
            ux = e.x + tx;
            uy = e.y + ty;
            return Pt{ux, uy, exact(e.x, true), exact(e.y, true)};
        case QTransform::TxScale:
            ux = m11 * e.x;
            uy = m22 * e.y;
            break;
        default:
            ux = m11 * e.x + m21 * e.y;
            uy = m12 * e.x + m22 * e.y;
            break;
        }
        if (type == QTransform::TxNone)
            return Pt{ux, uy, exact(ux, false), exact(uy, false)};
        return Pt{ux + tx, uy + ty, exact(ux, true), exact(uy, true)};
    };

    // The subpaths as the toolkit turns them into polygons: a curve from
    // the element before it, subpaths of one point dropped.
    const auto& el = outline.elements;
    size_t begin = 0;
    auto closePolygon = [&] {
        if (s.pts.size() - begin > 1)
        {
            s.ends.push_back(static_cast<int>(s.pts.size()));
            begin = s.pts.size();
        }
        else
            s.pts.resize(begin);
    };
    for (size_t i = 0; i < el.size(); ++i)
    {
        const QPainterPath::Element& e = el[i];
        if (e.isMoveTo())
        {
            closePolygon();
            s.pts.push_back(map(e));
        }
        else if (e.isLineTo())
            s.pts.push_back(map(e));
        else if (e.isCurveTo())
        {
            if (i == 0 || i + 2 >= el.size())
                return false;
            Bezier b{{map(el[i - 1]), map(e), map(el[i + 1]), map(el[i + 2])}};
            if (!Flatten(b, bAbsolute, s.pts))
                return false;
            i += 2;
        }
        else
            return false;
    }
    closePolygon();
    return true;
}

} // namespace

bool WholeGlyphServes(const CWholeGlyph& g, int x, int y, int visibleLeft, int visibleTop)
{
    if (!g.kept)
        return false;
    if (g.empty)
        return true;
    if (!(visibleLeft >= 0 && visibleLeft <= kWholePixelMaxCoord && visibleTop >= 0 &&
          visibleTop <= kWholePixelMaxCoord))
        return false;
    const double minX = g.minX + x, minY = g.minY + y, maxX = g.maxX + x, maxY = g.maxY + y;
    if (!(std::abs(minX) <= kWholePixelMaxCoord && std::abs(maxX) <= kWholePixelMaxCoord &&
          std::abs(minY) <= kWholePixelMaxCoord && std::abs(maxY) <= kWholePixelMaxCoord))
        return false;
    // The fill's frame starts at most at the outline or the visible bounds.
    return !g.absolute || (minX >= std::max(1.0, visibleLeft / 2.0) && minY >= std::max(1.0, visibleTop / 2.0));
}

bool SplitWholeOffset(const QTransform& toDevice, CWholeOffset& out)
{
    out = CWholeOffset();
    if (toDevice.type() == QTransform::TxNone)
        return true; // the toolkit leaves such points where they are
    const double dx = toDevice.dx(), dy = toDevice.dy();
    if (!(std::abs(dx) <= 1e6 && std::abs(dy) <= 1e6))
        return false;
    const double fx = std::floor(dx), fy = std::floor(dy);
    out.x = static_cast<int>(fx);
    out.y = static_cast<int>(fy);
    out.tx = dx - fx; // exact
    out.ty = dy - fy;
    return true;
}

std::vector<QPolygonF> ToolkitPolygons(const COutlineElements& outline, const QTransform& toDevice)
{
    thread_local Scratch s;
    std::vector<QPolygonF> out;
    if (!BuildPolygons(s, outline, toDevice, toDevice.dx(), toDevice.dy(), true))
        return out;
    size_t begin = 0;
    for (int end : s.ends)
    {
        QPolygonF& poly = out.emplace_back();
        for (size_t i = begin; i < static_cast<size_t>(end); ++i)
            poly << QPointF(s.pts[i].x, s.pts[i].y);
        begin = static_cast<size_t>(end);
    }
    return out;
}

void ScanWholeGlyph(const COutlineElements& outline, const QTransform& toDevice, double tx, double ty, bool bAbsolute,
                    CWholeGlyph& out)
{
    out = CWholeGlyph();
    thread_local Scratch s;
    s.runs.clear();
    if (!BuildPolygons(s, outline, toDevice, tx, ty, bAbsolute))
        return;

    if (s.pts.empty())
    {
        out.kept = true;
        return;
    }
    double minX = s.pts[0].x, maxX = minX, minY = s.pts[0].y, maxY = minY;
    for (const Pt& p : s.pts)
    {
        if (!(std::abs(p.x) <= kMaxFrame && std::abs(p.y) <= kMaxFrame))
            return; // also not finite
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    if (maxX - minX > CGlyphCache::kMaxSide || maxY - minY > CGlyphCache::kMaxSide)
        return; // large text is rare: its caption fills its outlines
    if (!ScanPass(s, true, bAbsolute, out.firstRow, out.rows) ||
        !ScanPass(s, false, bAbsolute, out.firstColumn, out.columns))
        return;
    out.empty = false;
    out.minX = minX;
    out.maxX = maxX;
    out.minY = minY;
    out.maxY = maxY;
    out.kept = true;
    out.absolute = bAbsolute;
    if (s.runs.empty())
        return;
    int left = s.runs[0].x0, right = s.runs[0].x1, top = s.runs[0].y, bottom = top + 1;
    for (const Run& r : s.runs)
    {
        left = std::min(left, r.x0);
        right = std::max(right, r.x1);
        top = std::min(top, r.y);
        bottom = std::max(bottom, r.y + 1);
    }
    out.left = left;
    out.top = top;
    out.mask.width = right - left;
    out.mask.height = bottom - top;
    out.mask.coverage.assign(static_cast<size_t>(out.mask.width) * static_cast<size_t>(out.mask.height), 0);
    for (const Run& r : s.runs)
        std::memset(out.mask.coverage.data() + static_cast<size_t>(r.y - top) * static_cast<size_t>(out.mask.width) +
                        (r.x0 - left),
                    255, static_cast<size_t>(r.x1 - r.x0));
}

namespace
{

// A margin far above any rounding, keeping crossings of different outlines
// apart.
constexpr double kApart = 1.0 / 1024;

// Whether two outlines' crossings come near each other on a line they both
// cross: lines and positions of each offset by its frame's place.
bool MeetOnLines(int firstA, const std::vector<CWholeGlyph::Reach>& a, int lineA, int alongA, int firstB,
                 const std::vector<CWholeGlyph::Reach>& b, int lineB, int alongB)
{
    const long from = std::max<long>(long{firstA} + lineA, long{firstB} + lineB);
    const long to = std::min<long>(long{firstA} + lineA + static_cast<long>(a.size()),
                                   long{firstB} + lineB + static_cast<long>(b.size()));
    for (long line = from; line < to; ++line)
    {
        const CWholeGlyph::Reach& ra = a[static_cast<size_t>(line - firstA - lineA)];
        const CWholeGlyph::Reach& rb = b[static_cast<size_t>(line - firstB - lineB)];
        if (ra.lo > ra.hi || rb.lo > rb.hi)
            continue; // a line one of them does not cross
        if (rb.lo + alongB <= ra.hi + alongA + kApart && ra.lo + alongA <= rb.hi + alongB + kApart)
            return true;
    }
    return false;
}

} // namespace

bool PlaceWholeCaption(const CDeviceText& text, const CRect& visible, CWholeCaption& out)
{
    out.kept.clear();
    out.items.clear();
    out.cells = QRect();
    auto add = [&](const CWholeGlyph& w, int x, int y) {
        if (!WholeGlyphServes(w, x, y, visible.left, visible.top))
            return false;
        if (!w.empty)
            out.items.push_back(CWholeCaption::Item{&w, x, y, w.minX + x, w.minY + y, w.maxX + x, w.maxY + y});
        return true;
    };
    for (const CDeviceGlyph& g : text.glyphs)
    {
        if (g.face == nullptr)
            continue;
        CWholeOffset off;
        std::shared_ptr<const CWholeGlyph> w =
            CGlyphCache::Instance().WholeGlyph(g.face, g.index, g.embolden, g.toDevice);
        if (w == nullptr || !SplitWholeOffset(g.toDevice, off))
            return false;
        if (w->absolute)
            off = CWholeOffset();
        if (!add(*w, off.x, off.y))
            return false;
        out.kept.push_back(std::move(w));
    }
    if (!text.path.isEmpty())
    {
        out.barElements.Assign(text.path);
        ScanWholeGlyph(out.barElements, QTransform(), 0, 0, true, out.bars);
        if (!add(out.bars, 0, 0))
            return false;
    }

    // Swept along x; outlines whose bounds meet must not meet on a line.
    auto& items = out.items;
    std::sort(items.begin(), items.end(),
              [](const CWholeCaption::Item& a, const CWholeCaption::Item& b) { return a.minX < b.minX; });
    for (size_t i = 0; i < items.size(); ++i)
    {
        const CWholeCaption::Item& a = items[i];
        for (size_t j = i + 1; j < items.size() && items[j].minX <= a.maxX + kApart; ++j)
            if (items[j].minY <= a.maxY + kApart && a.minY <= items[j].maxY + kApart &&
                (MeetOnLines(a.glyph->firstRow, a.glyph->rows, a.y, a.x, items[j].glyph->firstRow, items[j].glyph->rows,
                             items[j].y, items[j].x) ||
                 MeetOnLines(a.glyph->firstColumn, a.glyph->columns, a.x, a.y, items[j].glyph->firstColumn,
                             items[j].glyph->columns, items[j].x, items[j].y)))
                return false;
        const CGlyphMask& m = a.glyph->mask;
        if (m.width > 0)
            out.cells |= QRect(a.glyph->left + a.x, a.glyph->top + a.y, m.width, m.height);
    }
    return true;
}
