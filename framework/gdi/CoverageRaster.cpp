#include "framework/gdi/CoverageRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace
{

// One library per thread: a library must not be used by two threads at once.
FT_Library ThreadLibrary()
{
    struct Holder
    {
        FT_Library lib = nullptr;
        Holder()
        {
            if (FT_Init_FreeType(&lib) != 0)
                lib = nullptr;
        }
        ~Holder()
        {
            if (lib != nullptr)
                FT_Done_FreeType(lib);
        }
    };
    thread_local Holder holder;
    return holder.lib;
}

struct Target
{
    CoverageRowFn fn;
    void* user;
    std::vector<CCoverageSpan> row;
};

void Spans(int y, int count, const FT_Span* spans, void* user)
{
    auto* t = static_cast<Target*>(user);
    t->row.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        t->row[static_cast<size_t>(i)] = CCoverageSpan{spans[i].x, spans[i].len, spans[i].coverage};
    t->fn(y, t->row.data(), count, t->user);
}

// FreeType's index types (their signedness changed between versions).
using ContourEnd = std::remove_pointer_t<decltype(FT_Outline::contours)>;
using PointCount = decltype(FT_Outline::n_points);
using ContourCount = decltype(FT_Outline::n_contours);

// The smooth rasteriser works in 26.6 fixed point with int coordinates and
// its spans carry 16-bit x.
constexpr double kMaxCoord = 30000;

bool RenderOutline(FT_Vector* points, size_t nPoints, char* tags, ContourEnd* contours, size_t nContours, bool evenOdd,
                   const QRect& clip, Target& target)
{
    FT_Outline o{};
    o.n_points = static_cast<PointCount>(nPoints);
    o.n_contours = static_cast<ContourCount>(nContours);
    o.points = points;
    o.tags = tags;
    o.contours = contours;
    o.flags = evenOdd ? FT_OUTLINE_EVEN_ODD_FILL : FT_OUTLINE_NONE;
    FT_Raster_Params params{};
    params.source = &o;
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = Spans;
    params.user = &target;
    params.clip_box = FT_BBox{clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1};
    return FT_Outline_Render(ThreadLibrary(), &o, &params) == 0;
}

bool Render(std::vector<FT_Vector>& points, std::vector<char>& tags, std::vector<ContourEnd>& contours, bool evenOdd,
            const QRect& clip, Target& target)
{
    if (contours.empty())
        return true;
    bool ok = RenderOutline(points.data(), points.size(), tags.data(), contours.data(), contours.size(), evenOdd, clip,
                            target);
    points.clear();
    tags.clear();
    contours.clear();
    return ok;
}

} // namespace

bool RenderCoverage(const QPainterPath& path, const QRect& clip, CoverageRowFn fn, void* user)
{
    if (ThreadLibrary() == nullptr || clip.isEmpty())
        return false;
    QRectF b = path.controlPointRect();
    auto inRange = [](double v) { return std::abs(v) <= kMaxCoord; };
    if (!inRange(b.left()) || !inRange(b.right()) || !inRange(b.top()) || !inRange(b.bottom()) ||
        !inRange(clip.left()) || !inRange(clip.right() + 1) || !inRange(clip.top()) || !inRange(clip.bottom() + 1))
        return false;
    Target target{fn, user, {}};
    bool evenOdd = path.fillRule() == Qt::OddEvenFill;
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<ContourEnd> contours;
    auto fixed = [](double v) { return static_cast<FT_Pos>(std::lround(v * 64)); };
    // An outline holds at most 32767 points: longer texts go in parts, split
    // between figures.
    constexpr size_t kMaxPoints = CFixedOutline::kMaxPoints;
    for (int i = 0; i < path.elementCount(); ++i)
    {
        QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo())
        {
            if (!points.empty())
                contours.push_back(static_cast<ContourEnd>(points.size() - 1));
            if (points.size() + 64 > kMaxPoints && !Render(points, tags, contours, evenOdd, clip, target))
                return false;
        }
        else if (points.empty())
            continue; // a figure must start with a move
        if (points.size() + 3 > kMaxPoints)
            return false; // one figure beyond an outline's reach
        if (e.isCurveTo() && i + 2 < path.elementCount())
        {
            QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            points.push_back({fixed(e.x), fixed(e.y)});
            points.push_back({fixed(c2.x), fixed(c2.y)});
            points.push_back({fixed(end.x), fixed(end.y)});
            tags.push_back(FT_CURVE_TAG_CUBIC);
            tags.push_back(FT_CURVE_TAG_CUBIC);
            tags.push_back(FT_CURVE_TAG_ON);
            i += 2;
            continue;
        }
        points.push_back({fixed(e.x), fixed(e.y)});
        tags.push_back(FT_CURVE_TAG_ON);
    }
    if (!points.empty())
        contours.push_back(static_cast<ContourEnd>(points.size() - 1));
    return Render(points, tags, contours, evenOdd, clip, target);
}

bool RenderFixedOutline(const CFixedOutline& outline, const QRect& clip, CoverageRowFn fn, void* user)
{
    static_assert(sizeof(CFixedPoint) == sizeof(FT_Vector) && offsetof(CFixedPoint, y) == offsetof(FT_Vector, y));
    static_assert(CFixedOutline::kOnCurve == FT_CURVE_TAG_ON && CFixedOutline::kCubic == FT_CURVE_TAG_CUBIC);
    size_t n = outline.points.size();
    if (ThreadLibrary() == nullptr || clip.isEmpty() || n > CFixedOutline::kMaxPoints || outline.tags.size() != n)
        return false;
    if (outline.contourEnds.empty())
        return true;
    thread_local std::vector<ContourEnd> contours;
    contours.clear();
    int last = -1;
    for (int end : outline.contourEnds)
    {
        if (end <= last || static_cast<size_t>(end) >= n)
            return false;
        contours.push_back(static_cast<ContourEnd>(end));
        last = end;
    }
    if (static_cast<size_t>(last) + 1 != n)
        return false;
    Target target{fn, user, {}};
    // The rasteriser only reads the points and tags.
    return RenderOutline(reinterpret_cast<FT_Vector*>(const_cast<CFixedPoint*>(outline.points.data())), n,
                         const_cast<char*>(outline.tags.data()), contours.data(), contours.size(), false, clip, target);
}

void COutlineElements::Assign(const QPainterPath& path)
{
    size_t n = static_cast<size_t>(path.elementCount());
    elements.resize(n);
    tags.resize(n);
    contourEnds.clear();
    fillable = n == 0 || path.elementAt(0).isMoveTo();
    int pending = 0; // control points still to come in a curve
    for (size_t i = 0; i < n; ++i)
    {
        const QPainterPath::Element& e = path.elementAt(static_cast<int>(i));
        elements[i] = e;
        char tag = CFixedOutline::kOnCurve;
        if (pending > 0)
            tag = --pending > 0 ? CFixedOutline::kCubic : CFixedOutline::kOnCurve;
        else if (e.isMoveTo())
        {
            if (i > 0)
                contourEnds.push_back(static_cast<int>(i - 1));
        }
        else if (e.isCurveTo())
        {
            if (i + 2 >= n)
                fillable = false;
            tag = CFixedOutline::kCubic;
            pending = 2;
        }
        tags[i] = tag;
    }
    if (n > 0)
        contourEnds.push_back(static_cast<int>(n - 1));
}
