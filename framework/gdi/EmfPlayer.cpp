/*
 * Plays enhanced metafiles onto a device context and keeps the handles that own their bytes. An
 * enumeration builds one CEmfPlayback, walks the records by their nSize and hands each to a
 * callback; the usual callback passes it through PlayEnhMetaFileRecord to CEmfPlayback::Play,
 * which dispatches by type to a method for the record's group. Those methods share the mapping,
 * the table of created objects, the path being built and the metafile's own clip. Coordinates run
 * through the floating-point m_total, are rounded, and then go through the integer m_turn, so the
 * order of these steps matters. The constructor saves the context and sets the default state, and
 * the destructor restores it before the objects are freed. A record whose body does not fit its
 * size is passed over and the playback goes on.
 */
#include "framework/gdi/EmfPlayer.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/Dib.h"
#include "framework/gdi/EmfRecorder.h"
#include "framework/gdi/PenGeometry.h"
#include "framework/gdi/RasterOps.h"
#include "framework/gdi/Rasterizer.h"

#include <QFile>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

namespace
{

// Copies a T out of the record at byte offset at, with memcpy so that the bytes need no alignment.
// The first test rules out at > size, so size - at in the second cannot wrap: with size 20 and at
// 24 the first test already fails. On failure out keeps what it held, so a caller that goes on
// regardless must have set it before.
template <class T> bool Read(const BYTE* rec, size_t size, T& out, size_t at = 0)
{
    if (at > size || size - at < sizeof(T))
        return false;
    std::memcpy(&out, rec + at, sizeof(T));
    return true;
}

// count points of 16 or 32 bits each from offset at (the caller has checked
// that they lie within the record).
std::vector<POINT> ReadPoints(const BYTE* rec, size_t size, size_t at, size_t count, bool b16)
{
    size_t each = b16 ? sizeof(POINTS16) : sizeof(POINT);
    std::vector<POINT> pts(count);
    for (size_t i = 0; i < count; ++i)
    {
        if (b16)
        {
            POINTS16 s;
            Read(rec, size, s, at + each * i);
            pts[i] = POINT{s.x, s.y};
        }
        else
            Read(rec, size, pts[i], at + each * i);
    }
    return pts;
}

// A part of a record given by offset and count must lie inside it.
bool InRecord(size_t size, DWORD off, DWORD cb)
{
    // Written as a subtraction because off + cb can wrap in 32 bits. With size 200, off 100 and cb
    // 0xFFFFFFF0 the sum would be 84 and seem to fit, while size - off is 100 and refuses it. An
    // empty part right at the end (off == size, cb 0) passes.
    return off <= size && cb <= size - off;
}

// The length of the well-formed part: the header and every whole record up
// to the end-of-file record. 0 when the header itself is not one.
size_t MeasureEmf(const BYTE* pb, size_t n)
{
    if (pb == nullptr || n < ENHMETAHEADER_MIN)
        return 0;
    EMR h;
    DWORD sig = 0;
    Read(pb, n, h);
    // The signature stands at byte 40: type and size take 8 bytes, the bounds and frame rectangles
    // 16 each.
    Read(pb, n, sig, 40);
    if (h.iType != Emr::HEADER || h.nSize < ENHMETAHEADER_MIN || h.nSize > n || h.nSize % 4 != 0 ||
        sig != ENHMETA_SIGNATURE)
        return 0;
    size_t at = 0;
    while (n - at >= sizeof(EMR))
    {
        EMR r;
        Read(pb + at, n - at, r);
        // A size below the 8 bytes of an EMR is refused because a zero one would keep the walk in
        // place for good. A bad record ends the walk but not the metafile: the whole records
        // before it still count.
        if (r.nSize < sizeof(EMR) || r.nSize % 4 != 0 || r.nSize > n - at)
            break;
        // Advanced before the test for the end-of-file record, so that record is part of the
        // length and whatever follows it is not.
        at += r.nSize;
        if (r.iType == Emr::EOF_)
            break;
    }
    return at;
}

// Rounds half away from zero (2.5 gives 3, -2.5 gives -3). NaN and infinities become 0, and the
// clamp keeps lround inside an int. It also lets two results be subtracted in an int: the widest
// difference is 2,000,000,000, below 2,147,483,647.
int FixedPoint(double v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::lround(std::clamp(v, -1.0e9, 1.0e9)));
}

// Both types multiply row vectors (x' = eM11 x + eM21 y + eDx), so the fields go over in order. It
// also means that a * b applies a first and b second, which the products in Update and in the
// world transform records rely on.
QTransform ToTransform(const XFORM& x)
{
    return QTransform(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy);
}

// Checked before a matrix from a record or a caller is used: one NaN in the world transform would
// spread through m_total to every later point, and FixedPoint would send them all to 0.
bool FiniteXform(const XFORM& x)
{
    return std::isfinite(x.eM11) && std::isfinite(x.eM12) && std::isfinite(x.eM21) && std::isfinite(x.eM22) &&
           std::isfinite(x.eDx) && std::isfinite(x.eDy);
}

// A 32-bit top-down DIB of an image, for StretchDIBits.
struct DibOfImage
{
    BITMAPINFO bmi{};
    std::vector<BYTE> bits;
    explicit DibOfImage(const QImage& src)
    {
        // Converted first so that each pixel is one 32-bit word. Rows of such pixels are multiples
        // of 4 bytes already, so the DIB needs no padding between them.
        QImage img = src.convertToFormat(QImage::Format_RGB32);
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = img.width();
        // A negative height marks rows stored top first, the order of QImage, so the rows are
        // copied straight down.
        bmi.bmiHeader.biHeight = -img.height();
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        size_t row = static_cast<size_t>(img.width()) * 4;
        bits.resize(row * static_cast<size_t>(img.height()));
        for (int y = 0; y < img.height(); ++y)
            std::memcpy(bits.data() + row * static_cast<size_t>(y), img.constScanLine(y), row);
    }
};

POINT Round(const QPointF& p)
{
    return POINT{FixedPoint(p.x()), FixedPoint(p.y())};
}

// Brings 64-bit sums back into a LONG by stopping at its ends, so a coordinate far outside stays
// on its side instead of wrapping to the other.
LONG Saturate(long long v)
{
    return static_cast<LONG>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// A turn by the caller that moves whole pixels: quarter turns and mirrors
// with whole offsets. It is applied after rounding, so that the turned
// picture is the pixels of the unturned one moved (rounding half away from
// zero after a turn would move edges that fall on half a unit).
struct WholeTurn
{
    // After From has succeeded exactly one pair is set, m11 and m22 or m12 and m21, each 1 or -1;
    // the other pair is 0. The default is no turn at all, which is what a playback without a
    // whole-pixel turn keeps.
    int m11 = 1, m12 = 0, m21 = 0, m22 = 1; // x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy
    long long dx = 0, dy = 0;

    // Returns false and leaves out as it was for scales, slants and offsets with a fraction; the
    // constructor then folds the transform into m_out instead. So a turn ends up in one of the two
    // places, not in both.
    static bool From(const XFORM& x, WholeTurn& out)
    {
        auto unit = [](float v) { return v == 0 || v == 1 || v == -1; };
        // The bound of 2^30 keeps the cast to long long exact and leaves room to add mapped
        // coordinates before Saturate.
        auto whole = [](float v) { return std::isfinite(v) && v == std::floor(v) && std::abs(v) <= 1 << 30; };
        if (!unit(x.eM11) || !unit(x.eM12) || !unit(x.eM21) || !unit(x.eM22) || !whole(x.eDx) || !whole(x.eDy))
            return false;
        // Straight covers identity, mirrors and the half turn; swapped covers quarter turns and
        // mirrors on a diagonal. A slant such as 1, 1, 0, 1 has units only, yet is neither, and is
        // refused.
        bool straight = x.eM11 != 0 && x.eM22 != 0 && x.eM12 == 0 && x.eM21 == 0;
        bool swapped = x.eM11 == 0 && x.eM22 == 0 && x.eM12 != 0 && x.eM21 != 0;
        if (!straight && !swapped)
            return false;
        out = WholeTurn{static_cast<int>(x.eM11), static_cast<int>(x.eM12),      static_cast<int>(x.eM21),
                        static_cast<int>(x.eM22), static_cast<long long>(x.eDx), static_cast<long long>(x.eDy)};
        return true;
    }
    bool Swaps() const { return m11 == 0; }
    // The sign of the determinant. A quarter turn with m12 = 1 and m21 = -1 gives 0 - (1 * -1) =
    // 1, no mirror; m11 = -1 with m22 = 1 gives -1, a mirror.
    bool Mirrors() const { return m11 * m22 - m12 * m21 < 0; }
    // Turns a displacement: dx and dy are left out, since moving both ends of a distance does not
    // change it. The clip offset record needs this rather than Point.
    POINT Vector(POINT p) const
    {
        return POINT{Saturate(static_cast<long long>(m11) * p.x + static_cast<long long>(m21) * p.y),
                     Saturate(static_cast<long long>(m12) * p.x + static_cast<long long>(m22) * p.y)};
    }
    // A point between pixels (an edge of a box or a fill).
    POINT Point(POINT p) const
    {
        return POINT{Saturate(static_cast<long long>(m11) * p.x + static_cast<long long>(m21) * p.y + dx),
                     Saturate(static_cast<long long>(m12) * p.x + static_cast<long long>(m22) * p.y + dy)};
    }
    // The pixel whose top-left corner is p (single pixels, lines): the whole
    // cell turns, so its corner moves to the cell's other side on each
    // axis the turn reverses.
    POINT Cell(POINT p) const
    {
        // With m11 = -1 and dx = 100 the pixel at x = 0 covers 0 to 1, which turns into 99 to 100.
        // Point alone gives 100, its right edge; adding min(0, m11) = -1 gives 99, the pixel's own
        // corner.
        POINT q = Point(p);
        return POINT{Saturate(static_cast<long long>(q.x) + std::min(0, m11) + std::min(0, m21)),
                     Saturate(static_cast<long long>(q.y) + std::min(0, m12) + std::min(0, m22))};
    }
    // A turn may exchange the corners, so they are put in order again: with m11 = -1 and dx = 100
    // the edges 10 and 30 become 90 and 70, and the box 70 to 90. Its width of 20 is kept.
    RECT Box(const RECT& r) const
    {
        POINT a = Point(POINT{r.left, r.top}), b = Point(POINT{r.right, r.bottom});
        return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
};

// The image with rows and columns exchanged.
QImage Transposed(const QImage& src)
{
    // Pixel (x, y) goes to (y, x), so width and height change places. An output that cannot be
    // made comes back null, which StretchImage takes as nothing to draw.
    QImage in = src.convertToFormat(QImage::Format_RGB32);
    QImage out(in.height(), in.width(), QImage::Format_RGB32);
    if (out.isNull())
        return out;
    for (int y = 0; y < in.height(); ++y)
    {
        const auto* row = reinterpret_cast<const std::uint32_t*>(in.constScanLine(y));
        for (int x = 0; x < in.width(); ++x)
            reinterpret_cast<std::uint32_t*>(out.scanLine(x))[y] = row[x];
    }
    return out;
}

// ---- paths ------------------------------------------------------------------

// Hostile files could grow a path without end: it keeps at most this many
// points, and flattening one makes at most this many.
constexpr size_t kMaxPathPoints = size_t{1} << 20;
constexpr size_t kMaxFlatPoints = size_t{1} << 22;
constexpr double kPi = 3.14159265358979323846;

// A curve is three PT_BEZIERTO entries in a row, two control points and the end. The start is not
// among them: it is the point before.
struct PathPoint
{
    QPointF pt; // the context's logical units
    BYTE type;  // PT_MOVETO, PT_LINETO or PT_BEZIERTO, with PT_CLOSEFIGURE
};

struct PathData
{
    // Holds the figures one after the other. The list and the figure flag work together: From
    // looks at the flag to decide whether drawing on needs a PT_MOVETO first.
    std::vector<PathPoint> points;
    bool figure = false; // the last figure is open and ends at the current position

    // A full path drops further points without a word. A curve may then lose its last points;
    // FlattenPath draws what is left of it as line ends, so a cut path still reads back.
    void Add(QPointF p, BYTE type)
    {
        if (points.size() < kMaxPathPoints)
            points.push_back(PathPoint{p, type});
    }
    void Move(QPointF p)
    {
        Add(p, PT_MOVETO);
        figure = true;
    }
    // Lines and curves drawn on from the current position start a figure
    // there when none is open.
    void From(QPointF cur)
    {
        if (!figure)
            Move(cur);
    }
    void Line(QPointF p) { Add(p, PT_LINETO); }
    void Bezier(QPointF a, QPointF b, QPointF p)
    {
        Add(a, PT_BEZIERTO);
        Add(b, PT_BEZIERTO);
        Add(p, PT_BEZIERTO);
    }
    // Marks the last point only when the open figure has drawn something; a lone move has nothing
    // to close. The flag is cleared either way, so drawing on afterwards starts a new figure.
    void Close()
    {
        if (figure && !points.empty() && points.back().type != PT_MOVETO)
            points.back().type |= PT_CLOSEFIGURE;
        figure = false;
    }
};

// One figure while it is built: a start, then lines and cubic curves.
struct Contour
{
    // A line stores its end in all three points, so Reverse can exchange the control points of any
    // segment without asking what it is.
    struct Segment
    {
        bool bezier;
        QPointF c1, c2, p;
    };
    // The segments hold their ends only; each begins where the one before ended, the first one
    // here.
    QPointF start;
    std::vector<Segment> segments;
    bool closed = false;

    QPointF End() const { return segments.empty() ? start : segments.back().p; }
    void Line(QPointF p) { segments.push_back(Segment{false, p, p, p}); }
    void Bezier(QPointF a, QPointF b, QPointF p) { segments.push_back(Segment{true, a, b, p}); }
    // The arc of the ellipse c + (rx cos t, ry sin t) from t0 turning by
    // sweep radians, in curves of at most a quarter turn, mapped.
    void Arc(QPointF c, double rx, double ry, double t0, double sweep, const QTransform& map)
    {
        // Taking off 1e-9 keeps a sweep of exact quarters from gaining a curve through rounding: a
        // whole turn gives 4, not 5, and 100 degrees gives 2 curves of 50.
        int n = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (kPi / 2) - 1e-9)));
        // The usual handle length for an arc as a cubic curve, about 0.5523 of the radius for a
        // quarter turn. A negative sweep makes d and k negative, so the handles point along the
        // direction of travel without a separate case.
        double d = sweep / n, k = 4.0 / 3.0 * std::tan(d / 4);
        auto at = [&](double t) { return QPointF(c.x() + rx * std::cos(t), c.y() + ry * std::sin(t)); };
        auto tangent = [&](double t) { return QPointF(-rx * std::sin(t), ry * std::cos(t)); };
        // Only control points and ends are appended: the caller must have the contour standing at
        // the point for t0 already, through start or a line. Mapping the control points is enough,
        // since an affine map of a curve is the curve of its mapped points.
        for (int i = 0; i < n; ++i)
        {
            double a = t0 + d * i, b = a + d;
            Bezier(map.map(at(a) + k * tangent(a)), map.map(at(b) - k * tangent(b)), map.map(at(b)));
        }
    }
    // Walks the segments backwards; each then ends where it used to begin. A start A with lines to
    // B and C becomes a start C with lines to B and A. Curves also exchange their control points.
    void Reverse()
    {
        Contour r;
        r.start = End();
        r.closed = closed;
        for (size_t i = segments.size(); i-- > 0;)
            r.segments.push_back(
                Segment{segments[i].bezier, segments[i].c2, segments[i].c1, i > 0 ? segments[i - 1].p : start});
        *this = std::move(r);
    }
    // Functions that draw on from the current position continue its figure
    // and leave it open; the others start their own.
    void AddTo(PathData& d, bool bContinue, QPointF cur) const
    {
        if (bContinue)
        {
            // A line joins the current position to the contour's start, as drawing functions that
            // continue a figure do.
            d.From(cur);
            d.Line(start);
        }
        else
            d.Move(start);
        for (const Segment& s : segments)
            if (s.bezier)
                d.Bezier(s.c1, s.c2, s.p);
            else
                d.Line(s.p);
        if (closed)
            d.Close();
        // A contour that stands alone counts as finished even when it is not closed. A later line
        // then starts its own figure at the current position, and a later close does not reach
        // back to this one.
        d.figure = bContinue && !closed;
    }
};

// One flattened figure. The closing line is told by the flag and not stored as a repeated first
// point, so strokes can join there. FlattenPath gives each figure at least one point.
struct Figure
{
    std::vector<QPointF> pts;
    bool closed = false;
};

// Curves become lines no farther than about a quarter pixel from them.
std::vector<Figure> FlattenPath(const std::vector<PathPoint>& path, double pixelsPerUnit)
{
    std::vector<Figure> out;
    Figure f;
    bool open = false;
    // Where drawing starts if the list does not begin with a move; after a closed figure it is
    // that figure's last point.
    QPointF last = path.empty() ? QPointF() : path.front().pt;
    size_t total = 0;
    // Hands the figure in progress over and starts an empty one; without an open figure it does
    // nothing, so it can be called at every move and at the end.
    auto finish = [&](bool closed) {
        if (!open)
            return;
        f.closed = closed;
        out.push_back(std::move(f));
        f = Figure();
        open = false;
    };
    auto kind = [&](size_t i) { return static_cast<BYTE>(path[i].type & ~PT_CLOSEFIGURE); };
    // The limit is looked at between path points, so the last curve may carry the total a little
    // past it, by 1024 points and a start at most.
    for (size_t i = 0; i < path.size() && total < kMaxFlatPoints; ++i)
    {
        QPointF p = path[i].pt;
        if (kind(i) == PT_MOVETO)
        {
            finish(false);
            f.pts.push_back(p);
            open = true;
            last = p;
            ++total;
            continue;
        }
        if (!open)
        {
            // Drawing on after a closed figure starts where it ended.
            f.pts.push_back(last);
            open = true;
            ++total;
        }
        // Needs all three points of a curve. Those of an incomplete one fall to the branch below
        // and become ends of lines.
        if (kind(i) == PT_BEZIERTO && i + 2 < path.size() && kind(i + 1) == PT_BEZIERTO && kind(i + 2) == PT_BEZIERTO)
        {
            QPointF p0 = last, p1 = p, p2 = path[i + 1].pt, p3 = path[i + 2].pt;
            auto len = [](QPointF v) { return std::hypot(v.x(), v.y()); };
            // The larger second difference of the control points, in pixels: how far the curve is
            // from evenly spaced points on a line. It is 0 for such a line, which then takes one
            // step.
            double bend = std::max(len(p0 - 2 * p1 + p2), len(p1 - 2 * p2 + p3)) * pixelsPerUnit;
            // With n steps the chords stray at most 0.75 * bend / n² from the curve, so n² of 3 *
            // bend keeps that at a quarter pixel. A bend of 12 pixels gives the square root of 36,
            // 6 steps: 0.75 * 12 / 36 = 0.25.
            double steps = std::ceil(std::sqrt(3 * bend));
            // The comparisons also settle odd values: NaN fails both and gives 1 step, infinity
            // gives 1024. Casting before comparing would be undefined for them.
            int n = steps >= 1024 ? 1024 : steps >= 1 ? static_cast<int>(steps) : 1;
            for (int k = 1; k <= n; ++k)
            {
                double t = static_cast<double>(k) / n, u = 1 - t;
                f.pts.push_back(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
            }
            total += static_cast<size_t>(n);
            // Moves on to the curve's end point, so the test for PT_CLOSEFIGURE below reads the
            // flag of that point and not of the first control point.
            i += 2;
            p = p3;
        }
        else
        {
            f.pts.push_back(p);
            ++total;
        }
        last = p;
        if (path[i].type & PT_CLOSEFIGURE)
            finish(true);
    }
    finish(false);
    return out;
}

// A figure's points in whole units, without repeats; as pixel cells for
// strokes, as points between pixels for fills.
std::vector<POINT> WholePoints(const std::vector<QPointF>& pts, const WholeTurn& turn, bool bCells)
{
    // Drops a point equal to the one just before it; equal points farther apart stay. A figure
    // smaller than a unit may shrink to a single point, which the callers skip because they ask
    // for two.
    std::vector<POINT> out;
    for (const QPointF& p : pts)
    {
        POINT q = bCells ? turn.Cell(Round(p)) : turn.Point(Round(p));
        if (out.empty() || out.back().x != q.x || out.back().y != q.y)
            out.push_back(q);
    }
    return out;
}

// The angle of the point of an ellipse on the radial through p.
double RadialAngle(QPointF c, double rx, double ry, QPointF p)
{
    // The angle t for which (rx cos t, ry sin t) lies on the ray to p, not the ray's own angle.
    // With rx 20, ry 10 and p at (10, 5) from the centre both products are 100: t is 45 degrees,
    // the point (14.1, 7.1) on the same ray. Multiplying by the radii avoids dividing by them.
    return std::atan2((p.y() - c.y()) * rx, (p.x() - c.x()) * ry);
}

// The sweep from a to b: increasing or decreasing, a whole turn when they meet.
double SweepBetween(double a, double b, bool bIncreasing)
{
    // From 90 degrees to 0, increasing: d is -90, and adding a turn gives 270; decreasing it stays
    // -90. Differences within 1e-12 count as meeting, so equal start and end points draw the whole
    // ellipse rather than nothing.
    double d = std::fmod(b - a, 2 * kPi);
    if (bIncreasing)
        return d > 1e-12 ? d : d + 2 * kPi;
    return d < -1e-12 ? d : d - 2 * kPi;
}

// A measure of how much a copy of the region holds: one, and for each band two plus its x values.
// PlaySaveRestore adds these up for the saves it keeps.
size_t RegionCost(const CRegionData& rgn)
{
    size_t n = 1;
    for (const CRegionData::Band& b : rgn.Bands())
        n += 2 + b.xs.size();
    return n;
}

} // namespace

// ---- one playback -----------------------------------------------------------

class CEmfPlayback
{
public:
    // The context is borrowed and must outlive the playback. rc receives the picture's frame, in
    // the context's logical units; pTurn, when not null, is applied after that placement.
    CEmfPlayback(CDC* pDC, const EnhMetaFileData& emf, const RECT& rc, const XFORM* pTurn);
    ~CEmfPlayback();
    CEmfPlayback(const CEmfPlayback&) = delete;
    CEmfPlayback& operator=(const CEmfPlayback&) = delete;

    // False means that the record's type and size themselves cannot be used. A body that is too
    // short or holds bad values is passed over and gives true.
    bool Play(const BYTE* rec, size_t size);
    int Handles() const { return static_cast<int>(m_objects.size()); }

private:
    // What SAVEDC keeps besides the context's own state.
    struct Mapping
    {
        // The defaults map one to one, as a metafile expects before its first mapping record.
        int mapMode = MM_TEXT;
        POINT winOrg{0, 0};
        POINT vpOrg{0, 0};
        SIZE winExt{1, 1};
        SIZE vpExt{1, 1};
        QTransform world;
        // In the metafile's logical units. It is mapped anew each time it is used, so a change of
        // mapping between a move and a line acts on it as well.
        POINT cur{0, 0};
        int arcDirection = AD_COUNTERCLOCKWISE;
        // The metafile's own clip region (device units of the context); the
        // context clips to it and to the clip it had when playing began.
        std::shared_ptr<const CRegionData> clip;
    };
    // BEGINPATH opens and ENDPATH closes. Filling, stroking and clipping use a closed path up and
    // go back to None; flattening and widening replace its points and leave it closed.
    enum class PathStage
    {
        None,
        Open,  // drawing records add to the path
        Closed // ready to be filled, stroked or made the clip
    };
    // Pattern brushes as the record holds them, for brushes and pens.
    struct Pattern
    {
        CBitmap mono; // a monochrome tile, drawn in the text and background colours
        std::vector<BYTE> packed;
        UINT usage = DIB_RGB_COLORS;
        // The result points into this Pattern, at its bitmap handle or its bytes, so the Pattern
        // must live until the brush or pen has been made from it.
        LOGBRUSH Log() const
        {
            if (mono.m_hObject != nullptr)
                return LOGBRUSH{BS_PATTERN, 0, reinterpret_cast<std::uintptr_t>(mono.m_hObject)};
            return LOGBRUSH{BS_DIBPATTERNPT, usage, reinterpret_cast<std::uintptr_t>(packed.data())};
        }
    };

    // Recomputes m_total from m_map. It has to run after each change of mode, extents, origins or
    // world, including when a restore puts an older Mapping back, since the mapping helpers read
    // only the cached m_total.
    void Update();
    // Points between pixels (corners of boxes, vertices of fills), and
    // pixels (single ones and the points lines run through).
    POINT Map(POINT p) const;
    POINT Map(LONG x, LONG y) const { return Map(POINT{x, y}); }
    POINT MapCell(POINT p) const;
    // An outlined polygon's vertices are the pixels its outline runs
    // through; a bare fill's lie between pixels.
    POINT MapVertex(POINT p, bool bOutlined) const { return bOutlined ? MapCell(p) : Map(p); }
    bool PenDraws() const;
    // Before the whole-pixel turn (paths are kept so).
    QPointF MapF(POINT p) const { return m_total.map(QPointF(p.x, p.y)); }
    // Rounds first and turns afterwards, so the turned box has exactly the size of the unturned
    // one.
    RECT MapRect(const RECT& r) const { return m_turn.Box(MapRectF(r)); }
    RECT MapRectF(const RECT& r) const;      // before the whole-pixel turn
    RECT MapDeviceRect(const RECT& r) const; // reference-device pixels to the context's logical units
    // The length a horizontal unit has after mapping. Unlike m11 alone it holds under rotation: a
    // quarter turn at scale 2 has m11 = 0 and m12 = 2, and the length is 2. Pens, fonts and text
    // advances scale by it.
    double LengthX() const { return std::hypot(m_total.m11(), m_total.m12()); }
    double LengthY() const { return std::hypot(m_total.m21(), m_total.m22()); }
    // Whether the picture as a whole is mirrored. The mapping and the whole-pixel turn may each
    // mirror, and two mirrors cancel, hence the comparison instead of an or.
    bool Mirrored() const { return (m_total.determinant() < 0) != m_turn.Mirrors(); }
    CGdiObject* Object(DWORD ih);
    bool Store(DWORD ih, std::unique_ptr<CGdiObject> obj);
    // The way arcs of a path turn (paths are built before the whole-pixel turn).
    bool ArcClockwise() const { return (m_map.arcDirection == AD_CLOCKWISE) != (m_total.determinant() < 0); }
    void SetArcDirection();
    double PixelsPerUnit() const;
    // Where a point of a path lands on the device, in pixels, unrounded.
    QPointF DevicePoint(QPointF p) const;

    // Records by group, as Play hands them on (the type is one of the group's).
    bool PlayStateRecord(const BYTE* rec, size_t size, DWORD type);
    bool PlaySaveRestore(const BYTE* rec, size_t size, DWORD type);
    bool PlayMappingRecord(const BYTE* rec, size_t size, DWORD type);
    bool PlayObjectRecord(const BYTE* rec, size_t size, DWORD type);
    bool PlayClipRecord(const BYTE* rec, size_t size, DWORD type);

    // Clipping: changes apply to the metafile's own clip.
    template <class F> void ChangeClip(F&& change);
    void SelectClip();

    // Paths.
    bool InPath() const { return m_pathStage == PathStage::Open; }
    QRectF PathBox(const RECT& box) const;
    bool AddBoxShape(DWORD type, const RECT& box, SIZE corner, POINT start, POINT end);
    void FillFigures(const std::vector<Figure>& figures);
    void StrokeFigures(const std::vector<Figure>& figures);
    bool PlayPathRecord(const BYTE* rec, size_t size, DWORD type);
    void ClipToPath(int mode);
    void WidenPath();
    void DiscardPath(PathStage next);
    int PathFillMode() const { return m_pathWinding ? WINDING : m_pDC->GetPolyFillMode(); }

    // Moves, lines and single pixels.
    bool PlayLineRecord(const BYTE* rec, size_t size, DWORD type);
    bool PlayBoxShape(const BYTE* rec, size_t size, DWORD type);
    bool PlayArc(const BYTE* rec, size_t size, DWORD type);
    bool PlayPoly(const BYTE* rec, size_t size, DWORD type);
    bool PlayPolyPoly(const BYTE* rec, size_t size, DWORD type);
    bool PlayPolyDraw(const BYTE* rec, size_t size, bool b16);
    bool PlayAngleArc(const BYTE* rec, size_t size);
    bool PlayText(const BYTE* rec, size_t size, bool bWide);
    bool PlayFont(const BYTE* rec, size_t size);
    bool PlayRegion(const BYTE* rec, size_t size, DWORD type);
    bool PlayClipRegion(const BYTE* rec, size_t size);
    bool PlayPalette(const BYTE* rec, size_t size, DWORD type);
    bool PlayBlt(const BYTE* rec, size_t size, DWORD type);
    bool PlaySetDIBits(const BYTE* rec, size_t size);
    bool PlayDibPattern(const BYTE* rec, size_t size, bool bMono);
    bool PlayExtPen(const BYTE* rec, size_t size);
    bool ReadPattern(const BYTE* rec, size_t size, DWORD offBmi, DWORD cbBmi, DWORD offBits, DWORD cbBits, UINT usage,
                     bool bMono, Pattern& out) const;
    bool ReadRegion(const BYTE* data, size_t cb, std::vector<RECT>& rects) const;
    // The DIB of a record, top row first; with lines > 0 the bits hold just
    // that many rows (a band).
    bool DecodeBits(const BYTE* rec, size_t size, DWORD offBmi, DWORD cbBmi, DWORD offBits, DWORD cbBits, UINT usage,
                    Dib::Info& info, QImage& img, int lines = 0) const;
    bool DrawBits(POINT dst, SIZE dstSize, const BYTE* rec, size_t size, DWORD offBmi, DWORD cbBmi, DWORD offBits,
                  DWORD cbBits, UINT usage, int sx, int sy, int sw, int sh, bool bSrcFromBottom, DWORD rop);
    // The image with its top-left corner at origin and its edges along vx
    // and vy (the context's logical units before the whole-pixel turn),
    // mirrored first on the axes asked.
    void DrawImage(QPointF origin, QPointF vx, QPointF vy, QImage img, DWORD rop, bool bMirrorX = false,
                   bool bMirrorY = false);
    // The image stretched onto the box, flipped on the axes asked.
    void StretchImage(RECT box, QImage img, bool bFlipX, bool bFlipY, DWORD rop);

    // Not owned. The constructor saves its state and the destructor puts it back.
    CDC* m_pDC;
    ENHMETAHEADER m_header{};
    // Owns what the create records made, indexed by the record's handle number. Slot 0 stays
    // empty; a null slot is a handle not made yet or deleted.
    std::vector<std::unique_ptr<CGdiObject>> m_objects;
    Mapping m_map;
    // Kept in step with m_savedCost and with the saves the context holds above m_savedLevel: the
    // three grow and shrink together.
    std::vector<Mapping> m_saved;
    std::vector<size_t> m_savedCost; // region sizes the context keeps per SAVEDC
    size_t m_savedTotal = 0;
    // Both to the context's logical units before m_turn, which the caller's
    // turn is when it moves whole pixels (else it is part of these).
    QTransform m_out;   // from reference-device pixels
    QTransform m_total; // from the metafile's logical units
    WholeTurn m_turn;
    // The context's level from before playing. Restoring to it also drops saves the metafile left
    // open.
    int m_savedLevel = 0;
    bool m_hasMetaClip = false;
    CRegionData m_metaClip; // the context's clip when playing began (device units)
    double m_turnDegrees = 0;
    // The path is not part of what SAVEDC keeps here.
    PathData m_path;
    PathStage m_pathStage = PathStage::None;
    bool m_pathWinding = false; // a widened path overlaps itself: it fills by winding
};

// The frame is in hundredths of a millimetre, so a unit is 10 micrometres. A device of 1920 pixels
// over 508000 micrometres gives 19200 / 508000 pixels a unit, and a frame edge at 2540 (25.4 mm)
// lands on pixel 96. Sizes that give no positive scale yield an empty rectangle.
CRect EnhMetaFileFrameInPixels(const ENHMETAHEADER& h)
{
    // Micrometres when the header has them, else millimetres.
    double ux = 0, uy = 0;
    // The header's own size tells whether the micrometres are there at all; in a shorter one those
    // bytes would belong to the next record.
    if (h.nSize >= sizeof(ENHMETAHEADER) && h.szlMicrometers.cx > 0 && h.szlMicrometers.cy > 0)
    {
        ux = 10.0 * h.szlDevice.cx / h.szlMicrometers.cx;
        uy = 10.0 * h.szlDevice.cy / h.szlMicrometers.cy;
    }
    else if (h.szlMillimeters.cx > 0 && h.szlMillimeters.cy > 0)
    {
        ux = static_cast<double>(h.szlDevice.cx) / (h.szlMillimeters.cx * 100.0);
        uy = static_cast<double>(h.szlDevice.cy) / (h.szlMillimeters.cy * 100.0);
    }
    // Written as a negated comparison so that NaN is refused too, along with zero and negative
    // scales.
    if (!(ux > 0) || !(uy > 0))
        return CRect(0, 0, 0, 0);
    return CRect(FixedPoint(h.rclFrame.left * ux), FixedPoint(h.rclFrame.top * uy), FixedPoint(h.rclFrame.right * ux),
                 FixedPoint(h.rclFrame.bottom * uy));
}

CEmfPlayback::CEmfPlayback(CDC* pDC, const EnhMetaFileData& emf, const RECT& rc, const XFORM* pTurn) : m_pDC(pDC)
{
    // Copies up to the full structure; when the header is shorter, the bytes past its nSize are
    // the next record's and are cleared below, so later fields read as zero.
    std::memcpy(&m_header, emf.bytes.data(), std::min(emf.bytes.size(), sizeof(m_header)));
    if (m_header.nSize < sizeof(ENHMETAHEADER))
        std::memset(reinterpret_cast<BYTE*>(&m_header) + m_header.nSize, 0, sizeof(m_header) - m_header.nSize);
    // At least one slot, since handle 0 is reserved. The table does not grow later: Store refuses
    // numbers beyond the header's count.
    m_objects.resize(std::max<size_t>(1, m_header.nHandles));

    // Extents in doubles: the header's numbers come from the file and may
    // span more than an int.
    CRect frame = EnhMetaFileFrameInPixels(m_header);
    double left = frame.left, top = frame.top, right = frame.right, bottom = frame.bottom;
    if (right <= left || bottom <= top)
    {
        // Without a usable frame the bounds stand in. They include their right and bottom pixels,
        // hence the 1 added to get exclusive edges.
        left = m_header.rclBounds.left;
        top = m_header.rclBounds.top;
        right = m_header.rclBounds.right + 1.0;
        bottom = m_header.rclBounds.bottom + 1.0;
    }
    double sx = right > left ? (static_cast<double>(rc.right) - rc.left) / (right - left) : 1.0;
    double sy = bottom > top ? (static_cast<double>(rc.bottom) - rc.top) / (bottom - top) : 1.0;
    // Puts the frame's corner on that of rc. A frame from 20 to 220 on a rectangle from 50 to 150
    // has scale 0.5 and offset 50 - 20 * 0.5 = 40, so 20 goes to 50 and 220 to 150.
    m_out = QTransform(sx, 0, 0, sy, rc.left - left * sx, rc.top - top * sy);
    if (pTurn != nullptr && FiniteXform(*pTurn))
    {
        // A turn that moves whole pixels stays in m_turn, applied after rounding. Any other
        // becomes the last step of m_out. A transform with a non-finite number is left out
        // altogether.
        if (!WholeTurn::From(*pTurn, m_turn))
            m_out = m_out * ToTransform(*pTurn);
        // For fonts, which take their direction as an angle counter-clockwise on the page. With y
        // growing downwards a positive eM12 turns clockwise, hence the minus sign.
        m_turnDegrees = std::atan2(-pTurn->eM12, pTurn->eM11) * 180.0 / 3.14159265358979323846;
    }
    Update();

    CRgn clip;
    clip.CreateRectRgn(0, 0, 0, 0);
    // Taken before any record runs. A result of 1 means that there is a clip; SelectClip then
    // keeps each clip of the metafile inside it.
    m_hasMetaClip = pDC->GetClipRgn(&clip) == 1;
    if (m_hasMetaClip)
        m_metaClip = clip.Data();
    // Saved before the defaults are set below, so the caller's pen, colours and modes come back at
    // the end.
    m_savedLevel = pDC->SaveDC();
    // Records start from the default state, as they were recorded.
    pDC->SelectStockObject(BLACK_PEN);
    pDC->SelectStockObject(WHITE_BRUSH);
    pDC->SelectStockObject(SYSTEM_FONT);
    pDC->SetBkColor(0xFFFFFF);
    pDC->SetBkMode(OPAQUE);
    pDC->SetTextColor(0);
    pDC->SetTextAlign(0);
    pDC->SetROP2(R2_COPYPEN);
    pDC->SetPolyFillMode(ALTERNATE);
    pDC->SetStretchBltMode(BLACKONWHITE);
}

CEmfPlayback::~CEmfPlayback()
{
    // The context is restored first: that takes the metafile's pens, brushes and fonts out of it.
    // Only then are the objects freed, since they must not go while still selected.
    if (m_savedLevel > 0)
        m_pDC->RestoreDC(m_savedLevel);
    m_objects.clear();
}

void CEmfPlayback::Update()
{
    double sx = 1, sy = 1;
    SIZE we = m_map.winExt, ve = m_map.vpExt;
    const SIZE dev = m_header.szlDevice, mm = m_header.szlMillimeters;
    // Scales for the modes with a physical unit, from the reference device's size in pixels and
    // millimetres. A device of 1920 pixels over 508 mm in tenths of a millimetre gives 1920 /
    // 5080, about 0.378. sy is negative because y grows upwards in these modes. With sizes missing
    // both scales stay 1.
    auto fixed = [&](double unitsPerMm) {
        if (dev.cx > 0 && dev.cy > 0 && mm.cx > 0 && mm.cy > 0)
        {
            sx = dev.cx / (mm.cx * unitsPerMm);
            sy = -dev.cy / (mm.cy * unitsPerMm);
        }
    };
    switch (m_map.mapMode)
    {
    case MM_LOMETRIC:
        fixed(10.0);
        break;
    case MM_HIMETRIC:
        fixed(100.0);
        break;
    case MM_LOENGLISH:
        // Hundredths of an inch per millimetre; the two cases below convert thousandths of an inch
        // and twips, 1440 to the inch, in the same way.
        fixed(100.0 / 25.4);
        break;
    case MM_HIENGLISH:
        fixed(1000.0 / 25.4);
        break;
    case MM_TWIPS:
        fixed(1440.0 / 25.4);
        break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
        if (we.cx != 0 && we.cy != 0)
        {
            sx = static_cast<double>(ve.cx) / we.cx;
            sy = static_cast<double>(ve.cy) / we.cy;
            // Both axes take the smaller scale and keep their own sign. Extents of 100 by 100
            // shown on 200 by 100 give scales 2 and 1, and both become 1, so that circles stay
            // round.
            if (m_map.mapMode == MM_ISOTROPIC)
            {
                double s = std::min(std::abs(sx), std::abs(sy));
                sx = std::copysign(s, sx);
                sy = std::copysign(s, sy);
            }
        }
        break;
    default:
        break;
    }
    // The usual page mapping, (x - window origin) * scale + viewport origin, with the constant
    // part worked out in advance.
    QTransform page(sx, 0, 0, sy, m_map.vpOrg.x - m_map.winOrg.x * sx, m_map.vpOrg.y - m_map.winOrg.y * sy);
    // Read from left to right: world, then page, then the placement on the target. m_turn is not
    // in it and has to be applied after rounding.
    m_total = m_map.world * page * m_out;
}

POINT CEmfPlayback::Map(POINT p) const
{
    return m_turn.Point(Round(MapF(p)));
}

POINT CEmfPlayback::MapCell(POINT p) const
{
    return m_turn.Cell(Round(MapF(p)));
}

bool CEmfPlayback::PenDraws() const
{
    // A null pen draws no outline, and then a polygon's vertices count as points between pixels
    // instead of pixels; see MapVertex.
    const PenData* pen = PenOf(m_pDC->State().pen.Get());
    return pen != nullptr && pen->Kind() != PS_NULL;
}

RECT CEmfPlayback::MapRectF(const RECT& r) const
{
    // Maps two opposite corners and puts them in order, since the mapping may flip an axis. Under
    // a slanted mapping the result is the upright box around that diagonal.
    POINT a = Round(MapF(POINT{r.left, r.top})), b = Round(MapF(POINT{r.right, r.bottom}));
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

RECT CEmfPlayback::MapDeviceRect(const RECT& r) const
{
    // Uses m_out rather than m_total: such rectangles are already in reference-device pixels, and
    // world and page mapping must not act on them again.
    QPointF a = m_out.map(QPointF(r.left, r.top)), b = m_out.map(QPointF(r.right, r.bottom));
    return m_turn.Box(RECT{FixedPoint(std::min(a.x(), b.x())), FixedPoint(std::min(a.y(), b.y())),
                           FixedPoint(std::max(a.x(), b.x())), FixedPoint(std::max(a.y(), b.y()))});
}

CGdiObject* CEmfPlayback::Object(DWORD ih)
{
    if (ih & ENHMETA_STOCK_OBJECT)
    {
        // The flag marks a stock object and the rest is its index. The default palette is not
        // handed out here; PlayPalette tests for it by itself. The pointer returned is borrowed in
        // either case.
        int index = static_cast<int>(ih & ~ENHMETA_STOCK_OBJECT);
        if (index < 0 || index > DC_PEN || index == DEFAULT_PALETTE || index == 9)
            return nullptr;
        return CGdiObject::FromHandle(::GetStockObject(index));
    }
    if (ih == 0 || ih >= m_objects.size())
        return nullptr;
    return m_objects[ih].get();
}

bool CEmfPlayback::Store(DWORD ih, std::unique_ptr<CGdiObject> obj)
{
    // Handle 0, numbers beyond the table and objects that were not really made are refused, and
    // obj is freed on return. Storing into a slot in use destroys the object that was there.
    if (ih == 0 || ih >= m_objects.size() || obj == nullptr || obj->m_hObject == nullptr)
        return false;
    m_objects[ih] = std::move(obj);
    return true;
}

void CEmfPlayback::SetArcDirection()
{
    // A mirrored picture turns arcs the other way. This is worked out just before an arc is drawn,
    // not when the direction record comes, because the mapping may change in between.
    bool clockwise = (m_map.arcDirection == AD_CLOCKWISE) != Mirrored();
    m_pDC->SetArcDirection(clockwise ? AD_CLOCKWISE : AD_COUNTERCLOCKWISE);
}

double CEmfPlayback::PixelsPerUnit() const
{
    const CDCState& st = m_pDC->State();
    // The larger of the context's two scales, so curves are flattened finely enough for the denser
    // axis. A scale of zero or one that is not finite counts as 1, because callers divide by the
    // result.
    double s = std::max(std::abs(st.ScaleX()), std::abs(st.ScaleY()));
    return std::isfinite(s) && s > 0 ? s : 1.0;
}

QPointF CEmfPlayback::DevicePoint(QPointF p) const
{
    // Applies the whole-pixel turn and then the context's own window and viewport, all in doubles.
    // The integer route would round and saturate, which would spoil the test for curves far off
    // the page.
    const WholeTurn& t = m_turn;
    double x = t.m11 * p.x() + t.m21 * p.y() + static_cast<double>(t.dx);
    double y = t.m12 * p.x() + t.m22 * p.y() + static_cast<double>(t.dy);
    const CDCState& st = m_pDC->State();
    x = (x - st.windowOrg.x) * st.ScaleX() + st.viewportOrg.x;
    y = (y - st.windowOrg.y) * st.ScaleY() + st.viewportOrg.y;
    return QPointF(x, y);
}

template <class F> void CEmfPlayback::ChangeClip(F&& change)
{
    // The context normally holds the metafile's clip cut to the caller's. For the change the
    // metafile's own clip is put back alone; otherwise offsetting it would move the caller's clip
    // along, and the cut would be baked into what is stored.
    if (m_map.clip)
    {
        CRgn own;
        own.CreateFromData(*m_map.clip);
        m_pDC->SelectClipRgn(&own);
    }
    else
        m_pDC->SelectClipRgn(nullptr);
    change();
    CRgn got;
    got.CreateRectRgn(0, 0, 0, 0);
    // Reads the outcome back as the new clip of the metafile; anything but 1 means no clip.
    // SelectClip then cuts it to the caller's again.
    if (m_pDC->GetClipRgn(&got) == 1)
        m_map.clip = std::make_shared<const CRegionData>(got.Data());
    else
        m_map.clip.reset();
    SelectClip();
}

void CEmfPlayback::SelectClip()
{
    // Four cases: both clips give their intersection, one alone is used as it is, and with neither
    // the region stays without a handle, which selects no clip.
    CRgn rgn;
    if (m_map.clip)
        rgn.CreateFromData(m_hasMetaClip ? m_map.clip->Intersect(m_metaClip) : *m_map.clip);
    else if (m_hasMetaClip)
        rgn.CreateFromData(m_metaClip);
    m_pDC->SelectClipRgn(rgn.m_hObject != nullptr ? &rgn : nullptr);
}

bool CEmfPlayback::Play(const BYTE* rec, size_t size)
{
    EMR emr;
    if (!Read(rec, size, emr) || emr.nSize < sizeof(EMR) || emr.nSize > size)
        return false;
    // From here on the size is the record's own, so no reader can run on into the record after it.
    size = emr.nSize;
    switch (emr.iType)
    {
    case Emr::HEADER:
    // Nothing to draw: the header was read by the constructor, and the walk itself stops at the
    // end-of-file record.
    case Emr::EOF_:
    case Emr::GDICOMMENT:
        return true;
    case Emr::SETBKCOLOR:
    case Emr::SETTEXTCOLOR:
    case Emr::SETBKMODE:
    case Emr::SETROP2:
    case Emr::SETPOLYFILLMODE:
    case Emr::SETSTRETCHBLTMODE:
    case Emr::SETTEXTALIGN:
    case Emr::SETARCDIRECTION:
    case Emr::SETBRUSHORGEX:
        return PlayStateRecord(rec, size, emr.iType);
    case Emr::SAVEDC:
    case Emr::RESTOREDC:
        return PlaySaveRestore(rec, size, emr.iType);
    case Emr::SETMAPMODE:
    case Emr::SETWINDOWEXTEX:
    case Emr::SETVIEWPORTEXTEX:
    case Emr::SETWINDOWORGEX:
    case Emr::SETVIEWPORTORGEX:
    case Emr::SCALEWINDOWEXTEX:
    case Emr::SCALEVIEWPORTEXTEX:
    case Emr::SETWORLDTRANSFORM:
    case Emr::MODIFYWORLDTRANSFORM:
        return PlayMappingRecord(rec, size, emr.iType);
    case Emr::MOVETOEX:
    case Emr::LINETO:
    case Emr::SETPIXELV:
        return PlayLineRecord(rec, size, emr.iType);
    case Emr::RECTANGLE:
    case Emr::ELLIPSE:
    case Emr::ROUNDRECT:
        return PlayBoxShape(rec, size, emr.iType);
    case Emr::ARC:
    case Emr::ARCTO:
    case Emr::CHORD:
    case Emr::PIE:
        return PlayArc(rec, size, emr.iType);
    case Emr::ANGLEARC:
        return PlayAngleArc(rec, size);
    case Emr::POLYDRAW:
    case Emr::POLYDRAW16:
        return PlayPolyDraw(rec, size, emr.iType == Emr::POLYDRAW16);
    case Emr::POLYBEZIER:
    case Emr::POLYGON:
    case Emr::POLYLINE:
    case Emr::POLYBEZIERTO:
    case Emr::POLYLINETO:
    case Emr::POLYBEZIER16:
    case Emr::POLYGON16:
    case Emr::POLYLINE16:
    case Emr::POLYBEZIERTO16:
    case Emr::POLYLINETO16:
        return PlayPoly(rec, size, emr.iType);
    case Emr::POLYPOLYLINE:
    case Emr::POLYPOLYGON:
    case Emr::POLYPOLYLINE16:
    case Emr::POLYPOLYGON16:
        return PlayPolyPoly(rec, size, emr.iType);
    case Emr::BEGINPATH:
    case Emr::ENDPATH:
    case Emr::CLOSEFIGURE:
    case Emr::ABORTPATH:
    case Emr::FILLPATH:
    case Emr::STROKEPATH:
    case Emr::STROKEANDFILLPATH:
    case Emr::FLATTENPATH:
    case Emr::WIDENPATH:
    case Emr::SELECTCLIPPATH:
        return PlayPathRecord(rec, size, emr.iType);
    case Emr::SELECTOBJECT:
    case Emr::DELETEOBJECT:
    case Emr::CREATEPEN:
    case Emr::CREATEBRUSHINDIRECT:
        return PlayObjectRecord(rec, size, emr.iType);
    case Emr::EXTCREATEPEN:
        return PlayExtPen(rec, size);
    case Emr::CREATEDIBPATTERNBRUSHPT:
    case Emr::CREATEMONOBRUSH:
        return PlayDibPattern(rec, size, emr.iType == Emr::CREATEMONOBRUSH);
    case Emr::CREATEPALETTE:
    case Emr::SELECTPALETTE:
    case Emr::SETPALETTEENTRIES:
    case Emr::RESIZEPALETTE:
    case Emr::REALIZEPALETTE:
        return PlayPalette(rec, size, emr.iType);
    case Emr::EXTCREATEFONTINDIRECTW:
        return PlayFont(rec, size);
    case Emr::EXTTEXTOUTA:
    case Emr::EXTTEXTOUTW:
        return PlayText(rec, size, emr.iType == Emr::EXTTEXTOUTW);
    case Emr::FILLRGN:
    case Emr::PAINTRGN:
    case Emr::INVERTRGN:
    case Emr::FRAMERGN:
        return PlayRegion(rec, size, emr.iType);
    case Emr::EXTSELECTCLIPRGN:
        return PlayClipRegion(rec, size);
    case Emr::INTERSECTCLIPRECT:
    case Emr::EXCLUDECLIPRECT:
    case Emr::OFFSETCLIPRGN:
        return PlayClipRecord(rec, size, emr.iType);
    case Emr::BITBLT:
    case Emr::STRETCHBLT:
    case Emr::STRETCHDIBITS:
        return PlayBlt(rec, size, emr.iType);
    case Emr::SETDIBITSTODEVICE:
        return PlaySetDIBits(rec, size);
    default:
        // Colour management, OpenGL and the rest: not drawn here.
        return true;
    }
}

// ---- state and mapping --------------------------------------------------------

bool CEmfPlayback::PlayStateRecord(const BYTE* rec, size_t size, DWORD type)
{
    EMRDWORD d{};
    EMRPOINT p{};
    switch (type)
    {
    case Emr::SETBKCOLOR:
        // The top byte of a colour is cut off here and in the other records: on the platform it
        // marks palette-relative colours, and what is left is taken as plain red, green and blue.
        if (Read(rec, size, d))
            m_pDC->SetBkColor(d.value & 0xFFFFFF);
        return true;
    case Emr::SETTEXTCOLOR:
        if (Read(rec, size, d))
            m_pDC->SetTextColor(d.value & 0xFFFFFF);
        return true;
    case Emr::SETBKMODE:
        if (Read(rec, size, d))
            m_pDC->SetBkMode(static_cast<int>(d.value));
        return true;
    case Emr::SETROP2:
        if (Read(rec, size, d))
            m_pDC->SetROP2(static_cast<int>(d.value));
        return true;
    case Emr::SETPOLYFILLMODE:
        if (Read(rec, size, d))
            m_pDC->SetPolyFillMode(static_cast<int>(d.value));
        return true;
    case Emr::SETSTRETCHBLTMODE:
        if (Read(rec, size, d))
            m_pDC->SetStretchBltMode(static_cast<int>(d.value));
        return true;
    case Emr::SETTEXTALIGN:
        if (Read(rec, size, d))
            m_pDC->SetTextAlign(d.value);
        return true;
    case Emr::SETARCDIRECTION:
        // Stored with the mapping, not set on the context, since the direction to draw with also
        // depends on mirroring. Other values leave the direction as it was.
        if (Read(rec, size, d) && (d.value == AD_CLOCKWISE || d.value == AD_COUNTERCLOCKWISE))
            m_map.arcDirection = static_cast<int>(d.value);
        return true;
    case Emr::SETBRUSHORGEX:
        if (Read(rec, size, p))
        {
            // The origin is in device pixels, so it goes through m_out and the turn, past the
            // world and page mapping.
            POINT q = m_turn.Point(Round(m_out.map(QPointF(p.pt.x, p.pt.y))));
            m_pDC->SetBrushOrg(q.x, q.y);
        }
        return true;
    default:
        return true;
    }
}

bool CEmfPlayback::PlaySaveRestore(const BYTE* rec, size_t size, DWORD type)
{
    if (type == Emr::SAVEDC)
    {
        // The context copies its clip region on every save: deep nesting of
        // a large region is refused rather than let it grow without bound.
        size_t cost = RegionCost(m_pDC->State().clip);
        // Keeps at most 4096 saves and a total cost of 2^22. The subtraction cannot wrap, because
        // the total grows only by costs that passed this test. A refused save leaves all the
        // stacks alone.
        if (m_saved.size() < 4096 && cost <= (size_t{1} << 22) - m_savedTotal)
        {
            m_saved.push_back(m_map);
            m_savedCost.push_back(cost);
            m_savedTotal += cost;
            m_pDC->SaveDC();
        }
        return true;
    }
    EMRDWORD d{};
    if (!Read(rec, size, d))
        return true;
    int rel = static_cast<int>(d.value);
    int n = static_cast<int>(m_saved.size());
    // Takes relative levels that exist: -1 is the latest save. With three saves, -2 brings back
    // the second one and leaves one on the stack. Zero, positive numbers and levels below the
    // first save do nothing.
    if (rel < 0 && -rel <= n)
    {
        m_map = m_saved[static_cast<size_t>(n + rel)];
        m_saved.resize(static_cast<size_t>(n + rel));
        for (int i = 0; i < -rel; ++i)
        {
            m_savedTotal -= m_savedCost.back();
            m_savedCost.pop_back();
        }
        // Drops as many saves on the context as were dropped here. The constructor's own save lies
        // beneath them and cannot be reached, as rel goes no deeper than m_saved.
        m_pDC->RestoreDC(rel);
        Update();
    }
    return true;
}

bool CEmfPlayback::PlayMappingRecord(const BYTE* rec, size_t size, DWORD type)
{
    EMRDWORD d{};
    EMRPOINT p{};
    switch (type)
    {
    case Emr::SETMAPMODE:
        if (Read(rec, size, d) && d.value >= MM_TEXT && d.value <= MM_ANISOTROPIC)
        {
            m_map.mapMode = static_cast<int>(d.value);
            Update();
        }
        return true;
    case Emr::SETWINDOWEXTEX:
    case Emr::SETVIEWPORTEXTEX:
        // An extent of 0 on either axis is ignored whole, for Update divides by the window's
        // extents.
        if (Read(rec, size, p) && p.pt.x != 0 && p.pt.y != 0)
        {
            (type == Emr::SETWINDOWEXTEX ? m_map.winExt : m_map.vpExt) = SIZE{p.pt.x, p.pt.y};
            Update();
        }
        return true;
    case Emr::SETWINDOWORGEX:
    case Emr::SETVIEWPORTORGEX:
        if (Read(rec, size, p))
        {
            (type == Emr::SETWINDOWORGEX ? m_map.winOrg : m_map.vpOrg) = p.pt;
            Update();
        }
        return true;
    case Emr::SCALEWINDOWEXTEX:
    case Emr::SCALEVIEWPORTEXTEX: {
        EMRSCALEEXT s;
        if (Read(rec, size, s) && s.xDenom != 0 && s.yDenom != 0)
        {
            SIZE& e = type == Emr::SCALEWINDOWEXTEX ? m_map.winExt : m_map.vpExt;
            // The product is taken in 64 bits before dividing: an extent of 1000 scaled by 3 / 4
            // gives 750. A result of 0 on either axis, such as 1 * 1 / 2, leaves both extents as
            // they were.
            SIZE n{static_cast<LONG>(static_cast<long long>(e.cx) * s.xNum / s.xDenom),
                   static_cast<LONG>(static_cast<long long>(e.cy) * s.yNum / s.yDenom)};
            if (n.cx != 0 && n.cy != 0)
                e = n;
            Update();
        }
        return true;
    }
    case Emr::SETWORLDTRANSFORM:
    case Emr::MODIFYWORLDTRANSFORM: {
        EMRXFORM x{};
        if (!Read(rec, size, x.emr) || !Read(rec, size, x.xform, sizeof(EMR)) || !FiniteXform(x.xform))
            return true;
        DWORD mode = MWT_SET;
        // The mode comes after the 8 bytes of type and size and the six 4-byte numbers of the
        // matrix, at byte 32. The plain set record has none and keeps MWT_SET.
        if (type == Emr::MODIFYWORLDTRANSFORM && !Read(rec, size, mode, 32))
            return true;
        QTransform t = ToTransform(x.xform);
        // Multiplying from the left makes the new transform act on the points before the old
        // world, from the right after it. A mode not listed changes nothing.
        if (mode == MWT_IDENTITY)
            m_map.world = QTransform();
        else if (mode == MWT_LEFTMULTIPLY)
            m_map.world = t * m_map.world;
        else if (mode == MWT_RIGHTMULTIPLY)
            m_map.world = m_map.world * t;
        else if (mode == MWT_SET)
            m_map.world = t;
        Update();
        return true;
    }
    default:
        return true;
    }
}

// ---- objects and clipping -----------------------------------------------------

bool CEmfPlayback::PlayObjectRecord(const BYTE* rec, size_t size, DWORD type)
{
    EMRDWORD d{};
    switch (type)
    {
    case Emr::SELECTOBJECT:
        // Palettes are selected by their own record.
        if (Read(rec, size, d))
            if (CGdiObject* o = Object(d.value); o != nullptr && o->m_hObject->m_type != OBJ_PAL)
                m_pDC->SelectObject(o);
        return true;
    case Emr::DELETEOBJECT:
        // Frees the object and empties its slot, so a later create record may use the number
        // again. Stock objects are not in the table and stay.
        if (Read(rec, size, d) && d.value > 0 && d.value < m_objects.size())
            m_objects[d.value].reset();
        return true;
    case Emr::CREATEPEN: {
        EMRCREATEPEN c;
        if (!Read(rec, size, c))
            return true;
        // One factor for a pen's width, the mean of both axes, since a pen is equally wide in
        // every direction.
        const double s = (LengthX() + LengthY()) / 2;
        const int style = static_cast<int>(c.lopn.lopnStyle & PS_STYLE_MASK);
        const COLORREF color = c.lopn.lopnColor & 0xFFFFFF;
        // A width of 0 stays 0, the thinnest line. A positive one keeps at least one unit: 3 at a
        // scale of 0.1 would round to 0 and becomes 1.
        int w = c.lopn.lopnWidth.x;
        if (w > 0)
            w = std::max(1, FixedPoint(w * s));
        auto pen = std::make_unique<CPen>();
        bool made = false;
        CPen thin;
        if (c.lopn.lopnWidth.x == 1 && w > 1 && thin.CreatePen(style, 1, color))
        {
            // A one-pixel pen drawn wider keeps its dashes: the recorded
            // pattern, scaled with the picture, on a pen of the scaled
            // width (a styled pen made that wide would draw solid).
            std::vector<DWORD> lengths;
            // Each length is scaled with the picture and kept at 1 or more, so no dash or gap
            // vanishes. An empty pattern leaves made false, and the plain pen below is made
            // instead.
            for (double d : PenGeometry::DashPattern(PenOf(thin.m_hObject), 1))
                lengths.push_back(static_cast<DWORD>(std::max(1, FixedPoint(d * s))));
            const LOGBRUSH lb{BS_SOLID, color, 0};
            made = !lengths.empty() && pen->CreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_MITER, w,
                                                      &lb, static_cast<int>(lengths.size()), lengths.data());
        }
        if (made || pen->CreatePen(style, w, color))
            Store(c.ihPen, std::move(pen));
        return true;
    }
    case Emr::CREATEBRUSHINDIRECT: {
        EMRCREATEBRUSHINDIRECT c;
        if (!Read(rec, size, c))
            return true;
        // Null and hatched brushes keep their style and all others become solid. Pattern brushes
        // come in records of their own, read by PlayDibPattern.
        UINT style = c.lb.lbStyle == BS_NULL || c.lb.lbStyle == BS_HATCHED ? c.lb.lbStyle : BS_SOLID;
        LOGBRUSH lb{style, c.lb.lbColor & 0xFFFFFF, c.lb.lbHatch};
        auto brush = std::make_unique<CBrush>();
        if (brush->CreateBrushIndirect(&lb))
            Store(c.ihBrush, std::move(brush));
        return true;
    }
    default:
        return true;
    }
}

bool CEmfPlayback::PlayClipRecord(const BYTE* rec, size_t size, DWORD type)
{
    if (type == Emr::OFFSETCLIPRGN)
    {
        EMRPOINT p{};
        if (Read(rec, size, p))
        {
            // The offset is a distance: subtracting the mapped origin removes every translation of
            // m_total, and Vector leaves out that of the turn.
            POINT v = m_turn.Vector(Round(m_total.map(QPointF(p.pt.x, p.pt.y)) - m_total.map(QPointF(0, 0))));
            ChangeClip([&] { m_pDC->OffsetClipRgn(v.x, v.y); });
        }
        return true;
    }
    EMRRECT r{};
    if (Read(rec, size, r))
    {
        RECT m = MapRect(r.rcl);
        // Changes the metafile's own clip only; the caller's stays a limit on the outcome.
        ChangeClip([&] {
            if (type == Emr::INTERSECTCLIPRECT)
                m_pDC->IntersectClipRect(&m);
            else
                m_pDC->ExcludeClipRect(&m);
        });
    }
    return true;
}

// ---- paths ------------------------------------------------------------------

QRectF CEmfPlayback::PathBox(const RECT& m) const
{
    // Paths hold box shapes with their right and bottom edges one device
    // pixel in, so that stroking one covers the pixels the shape would.
    const CDCState& st = m_pDC->State();
    double sx = st.ScaleX(), sy = st.ScaleY();
    double l = m.left, t = m.top, r = m.right, b = m.bottom;
    // One device pixel is 1 / sx logical units. At scale 2 a box from 0 to 10 ends at 9.5, device
    // pixel 19, the last of its pixels 0 to 19. With a negative scale the device's right edge is
    // the logical left one, so l moves instead.
    if (sx != 0 && std::isfinite(sx))
        (sx > 0 ? r : l) -= 1 / sx;
    if (sy != 0 && std::isfinite(sy))
        (sy > 0 ? b : t) -= 1 / sy;
    return QRectF(QPointF(l, t), QPointF(r, b));
}

bool CEmfPlayback::AddBoxShape(DWORD type, const RECT& box, SIZE corner, POINT start, POINT end)
{
    // Takes its arguments in different units: box, start and end are the record's own and mapped
    // here, while corner has been mapped by the caller. The whole-pixel turn is left out, as paths
    // are stored before it. An empty box adds nothing and gives false.
    RECT m = MapRectF(box);
    if (m.right <= m.left || m.bottom <= m.top)
        return false;
    QRectF q = PathBox(m);
    QPointF c = q.center();
    double rx = q.width() / 2, ry = q.height() / 2;
    // Counter-clockwise on the page is the way of decreasing angles here
    // (y grows downwards); ArcClockwise() already allows for mirroring.
    bool cw = ArcClockwise();
    QTransform none;
    Contour k;
    switch (type)
    {
    case Emr::RECTANGLE:
        // From the top right corner to the left, down and back along the bottom, counter-clockwise
        // on the page; Reverse makes the other direction. The direction counts when figures are
        // filled by winding.
        k.start = q.topRight();
        k.Line(q.topLeft());
        k.Line(q.bottomLeft());
        k.Line(q.bottomRight());
        k.closed = true;
        if (cw)
            k.Reverse();
        break;
    case Emr::ELLIPSE:
        k.start = QPointF(q.right(), c.y());
        k.Arc(c, rx, ry, 0, cw ? 2 * kPi : -2 * kPi, none);
        k.closed = true;
        break;
    case Emr::ROUNDRECT: {
        // The corner gives the full width and height of the rounding, so half of each is the
        // radius, and no more than half the box: a corner 40 wide in a box 30 wide gets radius 15.
        double a = std::min(std::abs(corner.cx) / 2.0, rx), b = std::min(std::abs(corner.cy) / 2.0, ry);
        double l = q.left(), t = q.top(), r = q.right(), bo = q.bottom();
        // Each arc begins where the line before it ends: top left from -90 to -180 degrees, bottom
        // left on to -270, bottom right on to -360 and top right from 0 to -90, back at the start.
        k.start = QPointF(r - a, t);
        k.Line(QPointF(l + a, t));
        k.Arc(QPointF(l + a, t + b), a, b, -kPi / 2, -kPi / 2, none);
        k.Line(QPointF(l, bo - b));
        k.Arc(QPointF(l + a, bo - b), a, b, -kPi, -kPi / 2, none);
        k.Line(QPointF(r - a, bo));
        k.Arc(QPointF(r - a, bo - b), a, b, -3 * kPi / 2, -kPi / 2, none);
        k.Line(QPointF(r, t + b));
        k.Arc(QPointF(r - a, t + b), a, b, 0, -kPi / 2, none);
        k.closed = true;
        if (cw)
            k.Reverse();
        break;
    }
    default: { // ARC, ARCTO, CHORD, PIE
        double t0 = RadialAngle(c, rx, ry, MapF(start));
        double t1 = RadialAngle(c, rx, ry, MapF(end));
        k.start = QPointF(c.x() + rx * std::cos(t0), c.y() + ry * std::sin(t0));
        // The sweep runs with increasing angles when clockwise, else decreasing. The chord closes
        // from the arc's end to its start, the pie by way of the centre, and the plain arc stays
        // open.
        k.Arc(c, rx, ry, t0, SweepBetween(t0, t1, cw), none);
        if (type == Emr::PIE)
            k.Line(c);
        k.closed = type == Emr::PIE || type == Emr::CHORD;
        break;
    }
    }
    // ARCTO alone continues the current figure, with a line from the current position to the arc's
    // start; the other shapes start their own.
    k.AddTo(m_path, type == Emr::ARCTO, MapF(m_map.cur));
    return true;
}

void CEmfPlayback::FillFigures(const std::vector<Figure>& figures)
{
    std::vector<POINT> pts;
    std::vector<INT> counts;
    for (const Figure& f : figures)
    {
        // Vertices are points between pixels here, as for shapes without an outline. Figures that
        // shrink to one point are left out.
        std::vector<POINT> w = WholePoints(f.pts, m_turn, false);
        if (w.size() < 2)
            continue;
        pts.insert(pts.end(), w.begin(), w.end());
        counts.push_back(static_cast<INT>(w.size()));
    }
    if (counts.empty())
        return;
    // All figures go into one call, so that those lying inside others make holes as the fill mode
    // says. The null pen keeps the call from drawing outlines; pen and fill mode are put back
    // afterwards.
    CGdiObject* old = m_pDC->SelectStockObject(NULL_PEN);
    int mode = m_pDC->SetPolyFillMode(PathFillMode());
    m_pDC->PolyPolygon(pts.data(), counts.data(), static_cast<int>(counts.size()));
    m_pDC->SetPolyFillMode(mode);
    if (old != nullptr)
        m_pDC->SelectObject(old);
}

void CEmfPlayback::StrokeFigures(const std::vector<Figure>& figures)
{
    CGdiObject* old = nullptr;
    bool hollow = false;
    for (const Figure& f : figures)
    {
        std::vector<POINT> w = WholePoints(f.pts, m_turn, true);
        if (w.size() < 2)
            continue;
        // Open figures are drawn as lines, so they keep their end caps and get no closing line.
        if (!f.closed)
        {
            m_pDC->Polyline(w.data(), static_cast<int>(w.size()));
            continue;
        }
        // Closed figures join at their start as polygons do.
        if (!hollow)
        {
            // Selected once, at the first closed figure, because a polygon would also fill its
            // inside with the current brush. The old brush comes back after the loop.
            old = m_pDC->SelectStockObject(NULL_BRUSH);
            hollow = true;
        }
        m_pDC->Polygon(w.data(), static_cast<int>(w.size()));
    }
    if (old != nullptr)
        m_pDC->SelectObject(old);
}

void CEmfPlayback::ClipToPath(int mode)
{
    std::vector<Rasterizer::Polyline> polygons;
    for (const Figure& f : FlattenPath(m_path.points, PixelsPerUnit()))
    {
        // Rounded as a filled path would be, then to device units.
        std::vector<POINT> w = WholePoints(f.pts, m_turn, false);
        if (w.size() < 2)
            continue;
        // Clip regions are in device units, while the rounded points are in the context's logical
        // ones.
        m_pDC->LPtoDP(w.data(), static_cast<int>(w.size()));
        Rasterizer::Polyline poly;
        for (const POINT& q : w)
            poly.emplace_back(q.x, q.y);
        polygons.push_back(std::move(poly));
    }
    CRegionData area;
    if (CDrawDevice* device = m_pDC->GetDevice())
    {
        // Held for the length of this block, around the fill, with the rectangle that can be drawn
        // on. Without a device the area stays empty.
        Rasterizer::CScanLimit limit(device->SurfaceRect(m_pDC->State()));
        area = Rasterizer::FillPolygons(polygons, PathFillMode());
    }
    CRgn rgn;
    rgn.CreateFromData(area);
    // The mode combines the path's area with the metafile's own clip; ChangeClip then cuts the
    // result to the caller's.
    ChangeClip([&] { m_pDC->SelectClipRgn(&rgn, mode); });
}

void CEmfPlayback::WidenPath()
{
    // As on the platform, only geometric pens and pens wider than a pixel
    // widen. The outline is the pen's stroke with its caps and joins; its
    // dashes are left out. Its pieces are not merged (that costs without
    // bound when the path crosses itself often), so it fills by winding.
    const CDCState& st = m_pDC->State();
    const PenData* pen = PenOf(st.pen.Get());
    // When the pen does not widen, the path is left just as it was and remains ready for the next
    // record.
    if (pen == nullptr || pen->Kind() == PS_NULL || (!pen->IsGeometric() && st.MapWidth(pen->m_width) <= 1))
        return;
    QPainterPath outline;
    for (const Figure& f : FlattenPath(m_path.points, PixelsPerUnit()))
    {
        if (f.pts.empty())
            continue;
        outline.moveTo(f.pts.front());
        for (size_t i = 1; i < f.pts.size(); ++i)
            outline.lineTo(f.pts[i]);
        if (f.closed)
            outline.closeSubpath();
    }
    QPainterPathStroker stroker;
    // A width of 0 stands for one device pixel, which is 1 / PixelsPerUnit() in the units of the
    // path.
    stroker.setWidth(pen->m_width > 0 ? pen->m_width : 1 / PixelsPerUnit());
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    // Only extended pens carry caps and joins in their style; others keep the round ones set
    // above.
    if (pen->m_type == OBJ_EXTPEN)
    {
        UINT c = pen->m_style & PS_ENDCAP_MASK, j = pen->m_style & PS_JOIN_MASK;
        cap = c == PS_ENDCAP_SQUARE ? Qt::SquareCap : c == PS_ENDCAP_FLAT ? Qt::FlatCap : Qt::RoundCap;
        join = j == PS_JOIN_BEVEL ? Qt::BevelJoin : j == PS_JOIN_MITER ? Qt::MiterJoin : Qt::RoundJoin;
    }
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(join);
    stroker.setMiterLimit(5); // the platform's default of 10 measures the whole miter
    // Round joins and caps come as curves, each flattened to hundreds of
    // points when the pen is far wider than the page. One whose hull misses
    // the page widened by the pen's reach becomes its chord, which changes
    // nothing that filling, clipping to or stroking the widened path shows.
    // A pen wider than the page counts as reaching its diagonal only: its
    // own stroke of the widened path may then differ near the page.
    std::function<bool(const QPointF*)> offPage;
    if (CDrawDevice* device = m_pDC->GetDevice())
    {
        CRect page = device->SurfaceRect(st);
        double reach = Rasterizer::StrokeReach(stroker.width() * PixelsPerUnit(), Rasterizer::Cap::Square,
                                               Rasterizer::Join::Miter, 10);
        // How far outside the page something may lie and still matter: two pixels and one unit for
        // rounding, and the pen's reach, capped at the page's diagonal.
        double slack = 2 + PixelsPerUnit() + std::min(reach, std::hypot(page.Width(), page.Height()));
        double l = page.left - slack, t = page.top - slack, r = page.right + slack, b = page.bottom + slack;
        // Takes the four control points of a curve in path units and tests them in device pixels.
        // It captures this, which is sound because it is used within this call only. Without a
        // device it stays empty.
        offPage = [this, l, t, r, b](const QPointF* control) {
            QPointF d[4];
            for (int i = 0; i < 4; ++i)
                d[i] = DevicePoint(control[i]);
            return Rasterizer::HullMisses(d, 4, l, t, r, b);
        };
    }
    PathData wide;
    for (const Rasterizer::Polyline& poly : Rasterizer::OutlinePolygons(stroker.createStroke(outline), offPage))
    {
        size_t n = poly.size();
        // An outline that ends on its first point loses the repeat, since Close tells that it
        // returns there.
        if (n > 1 && poly.front() == poly.back())
            --n;
        if (n < 2)
            continue;
        wide.Move(poly.front());
        for (size_t i = 1; i < n; ++i)
            wide.Line(poly[i]);
        wide.Close();
    }
    m_path = std::move(wide);
    // Stays set with this path, through flattening too, until DiscardPath; PathFillMode then
    // overrides the context's fill mode.
    m_pathWinding = true;
}

void CEmfPlayback::DiscardPath(PathStage next)
{
    // Clears the winding flag along with the points, so that the next path fills by the context's
    // mode again.
    m_path = PathData();
    m_pathStage = next;
    m_pathWinding = false;
}

bool CEmfPlayback::PlayPathRecord(const BYTE* rec, size_t size, DWORD type)
{
    switch (type)
    {
    case Emr::BEGINPATH:
        // Starts afresh: a path still open or waiting to be used is thrown away.
        DiscardPath(PathStage::Open);
        return true;
    case Emr::ENDPATH:
        if (m_pathStage == PathStage::Open)
            m_pathStage = PathStage::Closed;
        return true;
    case Emr::CLOSEFIGURE:
        if (m_pathStage == PathStage::Open)
            m_path.Close();
        return true;
    case Emr::ABORTPATH:
        DiscardPath(PathStage::None);
        return true;
    default:
        break;
    }
    // The rest work on a finished path only.
    if (m_pathStage != PathStage::Closed)
        return true;
    switch (type)
    {
    case Emr::FLATTENPATH: {
        PathData flat;
        for (const Figure& f : FlattenPath(m_path.points, PixelsPerUnit()))
        {
            // There is always a first point, since FlattenPath opens a figure only together with
            // one. Closed figures are closed again, so that later strokes join there.
            flat.Move(f.pts.front());
            for (size_t i = 1; i < f.pts.size(); ++i)
                flat.Line(f.pts[i]);
            if (f.closed)
                flat.Close();
        }
        m_path = std::move(flat);
        return true;
    }
    case Emr::WIDENPATH:
        WidenPath();
        return true;
    case Emr::SELECTCLIPPATH: {
        EMRDWORD d;
        // A mode out of range leaves the clip and the path as they are; the path can still be used
        // by a later record.
        if (!Read(rec, size, d) || d.value < RGN_AND || d.value > RGN_COPY)
            return true;
        ClipToPath(static_cast<int>(d.value));
        break;
    }
    default: { // FILLPATH, STROKEPATH, STROKEANDFILLPATH
        // Flattened once for both uses, so outline and fill share the same points. The fill comes
        // first and the stroke lies on top of it.
        std::vector<Figure> figures = FlattenPath(m_path.points, PixelsPerUnit());
        if (type != Emr::STROKEPATH)
            FillFigures(figures);
        if (type != Emr::FILLPATH)
            StrokeFigures(figures);
        break;
    }
    }
    // Reached after filling, stroking and clipping, which use the path up; flattening and widening
    // have returned before.
    DiscardPath(PathStage::None);
    return true;
}

// ---- lines and curves -----------------------------------------------------------

bool CEmfPlayback::PlayLineRecord(const BYTE* rec, size_t size, DWORD type)
{
    if (type == Emr::SETPIXELV)
    {
        EMRSETPIXELV s;
        if (Read(rec, size, s))
            m_pDC->SetPixel(MapCell(s.ptlPixel), s.crColor & 0xFFFFFF);
        return true;
    }
    EMRPOINT p{};
    if (!Read(rec, size, p))
        return true;
    if (type == Emr::MOVETOEX)
    {
        m_map.cur = p.pt;
        // A move ends the figure without adding a point. The next line adds the start through
        // From, so several moves in a row leave no stray points in the path.
        m_path.figure = false;
        m_pDC->MoveTo(MapCell(p.pt));
        return true;
    }
    if (InPath())
    {
        m_path.From(MapF(m_map.cur));
        m_path.Line(MapF(p.pt));
    }
    else
    {
        // The context's position is set again before every line from m_map.cur, which is the one
        // that counts: the mapping may have changed since, or the position moved without the
        // context, as inside a path.
        m_pDC->MoveTo(MapCell(m_map.cur));
        m_pDC->LineTo(MapCell(p.pt));
    }
    m_map.cur = p.pt;
    return true;
}

bool CEmfPlayback::PlayBoxShape(const BYTE* rec, size_t size, DWORD type)
{
    if (type == Emr::ROUNDRECT)
    {
        EMRROUNDRECT rr;
        if (Read(rec, size, rr))
        {
            RECT m = MapRect(rr.rclBox);
            double cx = rr.szlCorner.cx, cy = rr.szlCorner.cy;
            // Sizes pass through the absolute values of the matrix, so a quarter turn in the world
            // exchanges them: a corner of 10 by 20 gives w = 20 and h = 10. Drawing then exchanges
            // them again if the whole-pixel turn does; a path does not, as it is stored before
            // that turn.
            int w = FixedPoint(std::abs(m_total.m11() * cx) + std::abs(m_total.m21() * cy));
            int h = FixedPoint(std::abs(m_total.m12() * cx) + std::abs(m_total.m22() * cy));
            if (InPath())
                AddBoxShape(type, rr.rclBox, SIZE{w, h}, POINT{}, POINT{});
            else
                m_pDC->RoundRect(&m, m_turn.Swaps() ? POINT{h, w} : POINT{w, h});
        }
        return true;
    }
    EMRRECT r{};
    if (Read(rec, size, r))
    {
        RECT m = MapRect(r.rcl);
        if (InPath())
            AddBoxShape(type, r.rcl, SIZE{0, 0}, POINT{}, POINT{});
        else if (type == Emr::RECTANGLE)
            m_pDC->Rectangle(&m);
        else
            m_pDC->Ellipse(&m);
    }
    return true;
}

bool CEmfPlayback::PlayArc(const BYTE* rec, size_t size, DWORD type)
{
    EMRARC a;
    if (!Read(rec, size, a))
        return true;
    RECT m = MapRect(a.rclBox);
    POINT s = Map(a.ptlStart), e = Map(a.ptlEnd);
    if (InPath())
        AddBoxShape(type, a.rclBox, SIZE{0, 0}, a.ptlStart, a.ptlEnd);
    else
    {
        SetArcDirection();
        if (type == Emr::ARC)
            m_pDC->Arc(&m, s, e);
        else if (type == Emr::CHORD)
            m_pDC->Chord(&m, s, e);
        else if (type == Emr::PIE)
            m_pDC->Pie(&m, s, e);
        else
        {
            // ArcTo draws a line from the current position first, so the context must stand there.
            m_pDC->MoveTo(MapCell(m_map.cur));
            m_pDC->ArcTo(m.left, m.top, m.right, m.bottom, s.x, s.y, e.x, e.y);
        }
    }
    if (type == Emr::ARCTO)
    {
        // The current position moves to the end of the arc.
        double cx = (static_cast<double>(a.rclBox.left) + a.rclBox.right) / 2;
        double cy = (static_cast<double>(a.rclBox.top) + a.rclBox.bottom) / 2;
        double rx = std::abs(static_cast<double>(a.rclBox.right) - a.rclBox.left) / 2;
        double ry = std::abs(static_cast<double>(a.rclBox.bottom) - a.rclBox.top) / 2;
        // Worked out in the metafile's own units, without mapping, because m_map.cur is kept in
        // them. For a box of 100 by 50 at the origin and an end point at (200, 25) the angle is 0
        // and the position becomes (100, 25).
        double t = RadialAngle(QPointF(cx, cy), rx, ry, QPointF(a.ptlEnd.x, a.ptlEnd.y));
        m_map.cur = Round(QPointF(cx + rx * std::cos(t), cy + ry * std::sin(t)));
    }
    return true;
}

bool CEmfPlayback::PlayAngleArc(const BYTE* rec, size_t size)
{
    EMRANGLEARC a;
    if (!Read(rec, size, a) || !std::isfinite(a.eStartAngle) || !std::isfinite(a.eSweepAngle) || a.nRadius > 0x7FFFFFFF)
        return true;
    // Angles run counter-clockwise from the x axis with y growing downwards;
    // sweeps beyond a whole turn go round again, which shows only at the end.
    double t0 = a.eStartAngle * kPi / 180, sweep = a.eSweepAngle * kPi / 180;
    // One whole turn is kept, so the full circle is still drawn, and further ones are dropped:
    // 1000 degrees become 360 + 280 = 640, ending at the same point with far fewer curves.
    if (std::abs(sweep) > 2 * kPi)
        sweep = std::copysign(2 * kPi + std::fmod(std::abs(sweep), 2 * kPi), sweep);
    QPointF c(a.ptlCenter.x, a.ptlCenter.y);
    double r = a.nRadius;
    Contour k;
    k.start = m_total.map(QPointF(c.x() + r * std::cos(t0), c.y() - r * std::sin(t0)));
    // The negative vertical radius makes increasing angles run counter-clockwise although y grows
    // downwards. The curves are mapped point by point, so a slanted mapping turns the circle into
    // the right ellipse.
    k.Arc(c, r, -r, t0, sweep, m_total);
    PathData local;
    // Continues from the current position with a line to the arc's start, in the open path or else
    // in a path of its own that is stroked right away.
    k.AddTo(InPath() ? m_path : local, true, MapF(m_map.cur));
    m_map.cur = Round(QPointF(c.x() + r * std::cos(t0 + sweep), c.y() - r * std::sin(t0 + sweep)));
    if (!InPath())
        StrokeFigures(FlattenPath(local.points, PixelsPerUnit()));
    return true;
}

bool CEmfPlayback::PlayPolyDraw(const BYTE* rec, size_t size, bool b16)
{
    EMRPOLY h;
    if (!Read(rec, size, h))
        return true;
    size_t each = b16 ? sizeof(POINTS16) : sizeof(POINT);
    // Every point takes its coordinates and one type byte, hence each + 1. Dividing the room
    // instead of multiplying the count leaves nothing to wrap.
    if (h.cpt == 0 || h.cpt > (size - sizeof(h)) / (each + 1))
        return true;
    std::vector<POINT> pts = ReadPoints(rec, size, sizeof(h), h.cpt, b16);
    // The type bytes follow all the points, one for each in the same order.
    std::vector<BYTE> types(rec + sizeof(h) + each * h.cpt, rec + sizeof(h) + each * h.cpt + h.cpt);
    // Any bad type, or curves not in threes, and nothing is drawn.
    for (DWORD i = 0; i < h.cpt; ++i)
    {
        // The whole list is checked before anything is added, because points already put into an
        // open path could not be taken back. A curve's close flag is accepted on its last point
        // only, and a move carries none.
        BYTE kind = types[i] & ~PT_CLOSEFIGURE;
        if (types[i] == PT_MOVETO || kind == PT_LINETO)
            continue;
        if (kind != PT_BEZIERTO || i + 2 >= h.cpt || types[i] != PT_BEZIERTO || types[i + 1] != PT_BEZIERTO ||
            (types[i + 2] & ~PT_CLOSEFIGURE) != PT_BEZIERTO)
            return true;
        i += 2;
    }
    PathData local;
    PathData& d = InPath() ? m_path : local;
    QPointF cur = MapF(m_map.cur);
    for (DWORD i = 0; i < h.cpt; ++i)
    {
        if (types[i] == PT_MOVETO)
            d.Move(MapF(pts[i]));
        else
        {
            d.From(cur);
            if ((types[i] & ~PT_CLOSEFIGURE) == PT_LINETO)
                d.Line(MapF(pts[i]));
            else
            {
                d.Bezier(MapF(pts[i]), MapF(pts[i + 1]), MapF(pts[i + 2]));
                // Moves on to the curve's end, so the close flag and the new position below are
                // taken from its third type and point.
                i += 2;
            }
            if (types[i] & PT_CLOSEFIGURE)
                d.Close();
        }
        cur = MapF(pts[i]);
    }
    m_map.cur = pts.back();
    if (!InPath())
        StrokeFigures(FlattenPath(local.points, PixelsPerUnit()));
    return true;
}

bool CEmfPlayback::PlayPoly(const BYTE* rec, size_t size, DWORD type)
{
    EMRPOLY h;
    if (!Read(rec, size, h))
        return true;
    // The numbers of the 16-bit records follow those of the 32-bit ones handled here, in the same
    // order. The line computing kind relies on this to turn one into the other, so the rest needs
    // a single set of cases.
    bool b16 = type >= Emr::POLYBEZIER16;
    size_t each = b16 ? sizeof(POINTS16) : sizeof(POINT);
    // The count is held against the bytes present before anything of that size is allocated.
    if (h.cpt == 0 || h.cpt > (size - sizeof(h)) / each)
        return true;
    std::vector<POINT> src = ReadPoints(rec, size, sizeof(h), h.cpt, b16);
    DWORD kind = b16 ? type - Emr::POLYBEZIER16 + Emr::POLYBEZIER : type;
    bool to = kind == Emr::POLYLINETO || kind == Emr::POLYBEZIERTO;
    // Kept because the position moves on before drawing, while the figure still has to start from
    // the old one.
    POINT from = m_map.cur;
    if (to)
        m_map.cur = src.back();
    int n = static_cast<int>(src.size());
    if (InPath())
    {
        bool bezier = kind == Emr::POLYBEZIER || kind == Emr::POLYBEZIERTO;
        // A curve list is a start and three points a curve (4, 7, 10), or three a curve when it
        // goes on from the current position (3, 6, 9). The loop below reads i + 1 and i + 2 on the
        // strength of this.
        if ((kind == Emr::POLYBEZIER && n % 3 != 1) || (kind == Emr::POLYBEZIERTO && n % 3 != 0) ||
            ((kind == Emr::POLYLINE || kind == Emr::POLYGON) && n < 2))
        {
            // A record that draws nothing does not move the current position either.
            m_map.cur = from;
            return true;
        }
        Contour k;
        size_t i = 0;
        if (to)
            k.start = MapF(from);
        else
            k.start = MapF(src[i++]);
        for (; i < src.size(); ++i)
            if (bezier)
            {
                k.Bezier(MapF(src[i]), MapF(src[i + 1]), MapF(src[i + 2]));
                i += 2;
            }
            else
                k.Line(MapF(src[i]));
        k.closed = kind == Emr::POLYGON;
        if (to)
        {
            // Drawn on from the current position: the contour's start is it.
            m_path.From(k.start);
            for (const Contour::Segment& s : k.segments)
                if (s.bezier)
                    m_path.Bezier(s.c1, s.c2, s.p);
                else
                    m_path.Line(s.p);
        }
        else
            k.AddTo(m_path, false, QPointF());
        return true;
    }
    // Lines and outlined polygons run through pixels; a polygon drawn without a pen has its
    // vertices between pixels, so that neighbouring fills meet without a gap or overlap.
    bool outlined = kind != Emr::POLYGON || PenDraws();
    std::vector<POINT> pts(src.size());
    for (size_t i = 0; i < src.size(); ++i)
        pts[i] = MapVertex(src[i], outlined);
    if (to)
        m_pDC->MoveTo(MapCell(from));
    switch (kind)
    {
    case Emr::POLYBEZIER:
        m_pDC->PolyBezier(pts.data(), n);
        break;
    case Emr::POLYGON:
        m_pDC->Polygon(pts.data(), n);
        break;
    case Emr::POLYLINE:
        m_pDC->Polyline(pts.data(), n);
        break;
    case Emr::POLYBEZIERTO:
        m_pDC->PolyBezierTo(pts.data(), n);
        break;
    case Emr::POLYLINETO:
        m_pDC->PolylineTo(pts.data(), n);
        break;
    default:
        break;
    }
    return true;
}

bool CEmfPlayback::PlayPolyPoly(const BYTE* rec, size_t size, DWORD type)
{
    EMRPOLYPOLY h;
    if (!Read(rec, size, h))
        return true;
    bool b16 = type >= Emr::POLYPOLYLINE16;
    size_t each = b16 ? sizeof(POINTS16) : sizeof(POINT);
    size_t room = size - sizeof(h);
    // Each test makes the next one hold: once nPolys is at most room / 4, the product 4 * nPolys
    // fits in room and the subtraction cannot wrap.
    if (h.nPolys == 0 || h.nPolys > room / 4 || h.cpt > (room - 4 * h.nPolys) / each)
        return true;
    // The counts are kept in two types because PolyPolygon takes them signed and PolyPolyline
    // unsigned.
    std::vector<INT> counts(h.nPolys);
    std::vector<DWORD> dcounts(h.nPolys);
    DWORD total = 0;
    for (DWORD i = 0; i < h.nPolys; ++i)
    {
        Read(rec, size, dcounts[i], sizeof(h) + 4 * i);
        // Compared with what is left of cpt, so the running total neither passes the points
        // present nor wraps.
        if (dcounts[i] > h.cpt - total)
            return true;
        total += dcounts[i];
        counts[i] = static_cast<INT>(dcounts[i]);
    }
    size_t at = sizeof(h) + 4 * h.nPolys;
    std::vector<POINT> src = ReadPoints(rec, size, at, total, b16);
    bool polygons = type == Emr::POLYPOLYGON || type == Emr::POLYPOLYGON16;
    if (InPath())
    {
        // Polygons of fewer than two points fail the whole record, as when drawing.
        if (polygons && std::any_of(dcounts.begin(), dcounts.end(), [](DWORD c) { return c < 2; }))
            return true;
        size_t i = 0;
        for (DWORD c : dcounts)
        {
            // A line of fewer than two points draws nothing, but its points are still stepped
            // over, so that the next one starts at the right place.
            if (c >= 2)
            {
                Contour k;
                k.start = MapF(src[i]);
                for (DWORD j = 1; j < c; ++j)
                    k.Line(MapF(src[i + j]));
                k.closed = polygons;
                k.AddTo(m_path, false, QPointF());
            }
            i += c;
        }
        return true;
    }
    bool outlined = !polygons || PenDraws();
    std::vector<POINT> pts(total);
    for (DWORD i = 0; i < total; ++i)
        pts[i] = MapVertex(src[i], outlined);
    if (polygons)
        m_pDC->PolyPolygon(pts.data(), counts.data(), static_cast<int>(counts.size()));
    else
        m_pDC->PolyPolyline(pts.data(), dcounts.data(), static_cast<int>(dcounts.size()));
    return true;
}
bool CEmfPlayback::PlayFont(const BYTE* rec, size_t size)
{
    EMREXTCREATEFONTINDIRECTW c;
    if (!Read(rec, size, c))
        return true;
    LOGFONT lf{};
    const LOGFONTW& w = c.elfw;
    double sy = LengthY(), sx = LengthX();
    lf.lfHeight = FixedPoint(w.lfHeight * sy);
    // A small font that rounds to 0 would ask for the default height instead, so it becomes 1 with
    // its sign kept: a negative height measures the characters, a positive one the whole cell.
    if (lf.lfHeight == 0 && w.lfHeight != 0)
        lf.lfHeight = w.lfHeight < 0 ? -1 : 1;
    lf.lfWidth = FixedPoint(w.lfWidth * sx);
    int turn = FixedPoint(m_turnDegrees * 10);
    // Angles are tenths of a degree, brought into 0 to 3599: 3000 turned by 900 gives 3900 and so
    // 300, and 0 turned by -900 gives 2700. Adding 3600 before the second remainder is what lifts
    // negative values.
    lf.lfEscapement = ((w.lfEscapement + turn) % 3600 + 3600) % 3600;
    lf.lfOrientation = ((w.lfOrientation + turn) % 3600 + 3600) % 3600;
    lf.lfWeight = w.lfWeight;
    lf.lfItalic = w.lfItalic;
    lf.lfUnderline = w.lfUnderline;
    lf.lfStrikeOut = w.lfStrikeOut;
    lf.lfCharSet = w.lfCharSet;
    lf.lfOutPrecision = w.lfOutPrecision;
    lf.lfClipPrecision = w.lfClipPrecision;
    lf.lfQuality = w.lfQuality;
    lf.lfPitchAndFamily = w.lfPitchAndFamily;
    int n = 0;
    // The name may fill the whole array without a terminating zero, hence the bound.
    while (n < LF_FACESIZE && w.lfFaceName[n] != 0)
        ++n;
    CString face = FromQString(QString::fromUtf16(w.lfFaceName, n));
    // Whole characters only.
    int len = 0;
    const char* s = face.GetString();
    while (len < face.GetLength())
    {
        // A lead byte takes its trail byte along, so the cut falls between characters. At most
        // LF_FACESIZE - 1 bytes are taken, and the zeros lf was filled with end the name.
        int step = IsDBCSLeadByte(static_cast<BYTE>(s[len])) && len + 1 < face.GetLength() ? 2 : 1;
        if (len + step > LF_FACESIZE - 1)
            break;
        len += step;
    }
    std::memcpy(lf.lfFaceName, s, static_cast<size_t>(len));
    auto font = std::make_unique<CFont>();
    if (font->CreateFontIndirect(&lf))
        Store(c.ihFont, std::move(font));
    return true;
}

bool CEmfPlayback::PlayText(const BYTE* rec, size_t size, bool bWide)
{
    // Text adds no outlines to a path here; while one is open it draws nothing.
    EMREXTTEXTOUT t;
    // The limit of 2^20 characters keeps the products below inside 32 bits: at 8 bytes an advance
    // they reach 2^23.
    if (InPath() || !Read(rec, size, t) || t.nChars > 0x100000)
        return true;
    size_t unit = bWide ? 2 : 1;
    if (!InRecord(size, t.offString, static_cast<DWORD>(t.nChars * unit)))
        return true;
    constexpr UINT ETO_PDY = 0x2000;
    // With ETO_PDY each advance is a pair of 4 bytes each. The loop steps over whole pairs and
    // takes the first number, the horizontal one.
    size_t dxEach = (t.fOptions & ETO_PDY) ? 8 : 4;
    // Advances that are missing or do not fit the record are left out; the text is still drawn,
    // with the font's own spacing.
    bool hasDx = t.offDx != 0 && InRecord(size, t.offDx, static_cast<DWORD>(t.nChars * dxEach));
    std::vector<int> srcDx;
    if (hasDx)
    {
        srcDx.resize(t.nChars);
        for (DWORD i = 0; i < t.nChars; ++i)
            Read(rec, size, srcDx[i], t.offDx + dxEach * i);
    }

    // Code page 932 bytes and one advance per byte (a double-byte character
    // carries its advance on its first byte).
    std::string bytes;
    std::vector<int> dx;
    if (!bWide)
    {
        bytes.assign(reinterpret_cast<const char*>(rec + t.offString), t.nChars);
        dx = srcDx;
    }
    else
    {
        std::u16string w(t.nChars, u'\0');
        if (t.nChars > 0)
            std::memcpy(w.data(), rec + t.offString, t.nChars * 2);
        bytes = NarrowText(w.data(), w.size(), hasDx ? srcDx.data() : nullptr, &dx);
    }
    UINT options = t.fOptions & (ETO_OPAQUE | ETO_CLIPPED);
    // Empty text may still have its rectangle to fill, so only text without that option ends here.
    if (bytes.empty() && !(options & ETO_OPAQUE))
        return true;
    // Advances scaled with their running sum, so that no rounding drifts.
    if (!dx.empty())
    {
        // Advances 3, 3, 3 at a scale of 0.4 have the sums 1.2, 2.4 and 3.6, rounded 1, 2 and 4,
        // and become 1, 1 and 2. Rounded one by one they would be 1, 1 and 1, and the text would
        // end a unit short.
        double s = LengthX();
        long long sum = 0;
        int prev = 0;
        for (int& v : dx)
        {
            sum += v;
            int at = FixedPoint(sum * s);
            v = at - prev;
            prev = at;
        }
    }
    POINT ref = Map(t.ptlReference);
    RECT rc = MapRect(t.rcl);
    // With this alignment the text starts at the context's current position instead of the
    // reference point, so it must be brought up to date first.
    if (m_pDC->GetTextAlign() & TA_UPDATECP)
        m_pDC->MoveTo(Map(m_map.cur));
    m_pDC->ExtTextOut(ref.x, ref.y, options, options != 0 ? &rc : nullptr, bytes.data(),
                      static_cast<UINT>(bytes.size()), dx.empty() ? nullptr : dx.data());
    return true;
}

bool CEmfPlayback::ReadRegion(const BYTE* data, size_t cb, std::vector<RECT>& rects) const
{
    RGNDATAHEADER h;
    // The rectangles start after dwSize, which may be more than the structure read here. Their
    // number is checked by division, so a huge nCount cannot wrap the product.
    if (!Read(data, cb, h) || h.dwSize < sizeof(h) || h.dwSize > cb || h.nCount > (cb - h.dwSize) / sizeof(RECT))
        return false;
    rects.resize(h.nCount);
    for (DWORD i = 0; i < h.nCount; ++i)
        Read(data, cb, rects[i], h.dwSize + sizeof(RECT) * i);
    return true;
}

bool CEmfPlayback::PlayRegion(const BYTE* rec, size_t size, DWORD type)
{
    EMRFILLRGN f{};
    // Where the region data starts. Painting and inverting have just type and size, bounds and the
    // data's length: 8 + 16 + 4 = 28. The other two have a brush and, for framing, the frame's
    // size before it.
    size_t head = type == Emr::FRAMERGN ? sizeof(EMRFRAMERGN) : type == Emr::FILLRGN ? sizeof(EMRFILLRGN) : 28;
    // The fields are read one by one because the shorter records end before a full EMRFILLRGN
    // would.
    if (size < head || !Read(rec, size, f.emr) || !Read(rec, size, f.cbRgnData, 24))
        return true;
    if (type == Emr::FILLRGN || type == Emr::FRAMERGN)
        Read(rec, size, f.ihBrush, 28);
    if (!InRecord(size, static_cast<DWORD>(head), f.cbRgnData))
        return true;
    std::vector<RECT> rects;
    if (!ReadRegion(rec + head, f.cbRgnData, rects))
        return true;
    // Each rectangle is mapped by itself and the region built from the results, so the order of
    // the rectangles does not matter after a mirror.
    for (RECT& rc : rects)
        rc = MapRect(rc);
    CRgn rgn;
    if (!rgn.CreateFromData(CRegionData::FromRects(rects)))
        return true;
    if (type == Emr::PAINTRGN)
        m_pDC->PaintRgn(&rgn);
    else if (type == Emr::INVERTRGN)
        m_pDC->InvertRgn(&rgn);
    else if (auto* brush = dynamic_cast<CBrush*>(Object(f.ihBrush)))
    {
        if (type == Emr::FILLRGN)
            m_pDC->FillRgn(&rgn, brush);
        else
        {
            EMRFRAMERGN fr{};
            Read(rec, size, fr);
            // The frame's thickness along each axis, at least one unit so that it does not vanish.
            // A quarter turn exchanges the two.
            int w = std::max(1, FixedPoint(fr.szlStroke.cx * LengthX()));
            int h = std::max(1, FixedPoint(fr.szlStroke.cy * LengthY()));
            if (m_turn.Swaps())
                std::swap(w, h);
            m_pDC->FrameRgn(&rgn, brush, w, h);
        }
    }
    return true;
}

bool CEmfPlayback::PlayClipRegion(const BYTE* rec, size_t size)
{
    EMREXTSELECTCLIPRGN c;
    if (!Read(rec, size, c) || !InRecord(size, sizeof(c), c.cbRgnData))
        return true;
    // Without region data only RGN_COPY means something: the metafile's clip is removed and the
    // caller's alone remains. Nothing has to be read back, so ChangeClip is not needed.
    if (c.cbRgnData == 0)
    {
        if (c.iMode == RGN_COPY)
        {
            m_map.clip.reset();
            SelectClip();
        }
        return true;
    }
    std::vector<RECT> rects;
    if (!ReadRegion(rec + sizeof(c), c.cbRgnData, rects) || c.iMode < RGN_AND || c.iMode > RGN_COPY)
        return true;
    for (RECT& rc : rects)
    {
        // The rectangles are in the reference device's pixels: m_out and the turn take them to the
        // context's logical units, and LPtoDP to its device units, in which clips are kept.
        rc = MapDeviceRect(rc);
        m_pDC->LPtoDP(&rc);
    }
    CRgn rgn;
    rgn.CreateFromData(CRegionData::FromRects(rects));
    ChangeClip([&] { m_pDC->SelectClipRgn(&rgn, static_cast<int>(c.iMode)); });
    return true;
}

bool CEmfPlayback::PlayPalette(const BYTE* rec, size_t size, DWORD type)
{
    // Every device here shows true colour: palettes matter only to DIBs
    // whose colours are palette indices. The handles behave as made.
    switch (type)
    {
    case Emr::CREATEPALETTE: {
        EMRCREATEPALETTE c;
        if (!Read(rec, size, c) || c.palNumEntries == 0 || c.palNumEntries > (size - sizeof(c)) / 4)
            return true;
        // LOGPALETTE: version and count in the first entry's place.
        std::vector<PALETTEENTRY> log(size_t{1} + c.palNumEntries);
        // Version and count take 4 bytes together, as much as one entry, so a vector of count + 1
        // entries has the layout of a LOGPALETTE.
        std::memcpy(log.data(), &c.palVersion, 4);
        std::memcpy(log.data() + 1, rec + sizeof(c), 4 * static_cast<size_t>(c.palNumEntries));
        auto pal = std::make_unique<CPalette>();
        if (pal->CreatePalette(reinterpret_cast<const LOGPALETTE*>(log.data())))
            Store(c.ihPal, std::move(pal));
        return true;
    }
    case Emr::SELECTPALETTE: {
        EMRDWORD d;
        if (!Read(rec, size, d))
            return true;
        // Object refuses the default palette, so it is recognised here by its full handle number.
        // A number that names no palette selects nothing.
        if (d.value == (ENHMETA_STOCK_OBJECT | DEFAULT_PALETTE))
            m_pDC->SelectObject(::GetStockObject(DEFAULT_PALETTE));
        else if (auto* pal = dynamic_cast<CPalette*>(Object(d.value)))
            m_pDC->SelectPalette(pal, FALSE);
        return true;
    }
    case Emr::SETPALETTEENTRIES: {
        EMRSETPALETTEENTRIES s;
        // The count must fit the entries that the record really holds, since they are copied in
        // one piece.
        if (!Read(rec, size, s) || s.cEntries > (size - sizeof(s)) / 4)
            return true;
        if (auto* pal = dynamic_cast<CPalette*>(Object(s.ihPal)); pal != nullptr && s.cEntries > 0)
        {
            std::vector<PALETTEENTRY> entries(s.cEntries);
            std::memcpy(entries.data(), rec + sizeof(s), 4 * static_cast<size_t>(s.cEntries));
            pal->SetPaletteEntries(s.iStart, s.cEntries, entries.data());
        }
        return true;
    }
    case Emr::RESIZEPALETTE: {
        EMRRESIZEPALETTE s;
        if (Read(rec, size, s) && s.cEntries <= 0xFFFF)
            if (auto* pal = dynamic_cast<CPalette*>(Object(s.ihPal)))
                pal->ResizePalette(s.cEntries);
        return true;
    }
    default: // REALIZEPALETTE
        m_pDC->RealizePalette();
        return true;
    }
}

bool CEmfPlayback::ReadPattern(const BYTE* rec, size_t size, DWORD offBmi, DWORD cbBmi, DWORD offBits, DWORD cbBits,
                               UINT usage, bool bMono, Pattern& out) const
{
    if (!InRecord(size, offBmi, cbBmi) || !InRecord(size, offBits, cbBits))
        return false;
    Dib::Info info;
    // Tiles larger than 4096 on a side are refused, since a pattern is copied or unpacked in full.
    if (!Dib::ReadInfo(rec + offBmi, cbBmi, info) || info.width > 4096 || info.height > 4096)
        return false;
    if (bMono)
    {
        QImage img;
        if (!Dib::ToImage(rec + offBmi, rec + offBits, cbBits, img))
            return false;
        // A monochrome tile: bit 1 for white pixels, rows padded to 16 bits.
        int row = (img.width() + 15) / 16 * 2;
        // For a width of 10 a row takes 25 / 16 * 2 = 2 bytes, and pixel 9 is bit 0x40 of the
        // second. The bits start at 0, black, and the loops set those of pixels at half brightness
        // or more.
        std::vector<BYTE> bits(static_cast<size_t>(row) * static_cast<size_t>(img.height()));
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) >= 128)
                    bits[static_cast<size_t>(y * row + x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
        return out.mono.CreateBitmap(img.width(), img.height(), 1, 1, bits.data()) != FALSE;
    }
    // The header with its colour table or masks; it has to lie within the part of the record given
    // for it.
    size_t head = static_cast<size_t>(info.headerSize + info.tableBytes);
    if (head > cbBmi)
        return false;
    // For plain rows the size follows from the header, and bytes beyond it are not taken along.
    // For any other compression all the bits are kept.
    size_t need = info.compression == BI_RGB ? static_cast<size_t>(info.stride) * static_cast<size_t>(info.height)
                                             : static_cast<size_t>(cbBits);
    if (need > cbBits)
        return false;
    // The record may hold header and bits apart, while the brush takes one block with the bits
    // right behind the table.
    out.packed.assign(rec + offBmi, rec + offBmi + head);
    out.packed.insert(out.packed.end(), rec + offBits, rec + offBits + need);
    out.usage = usage;
    return true;
}

bool CEmfPlayback::PlayDibPattern(const BYTE* rec, size_t size, bool bMono)
{
    EMRCREATEDIBPATTERNBRUSHPT c;
    Pattern pattern;
    if (!Read(rec, size, c) ||
        !ReadPattern(rec, size, c.offBmi, c.cbBmi, c.offBits, c.cbBits, c.iUsage, bMono, pattern))
        return true;
    // Points into pattern, which therefore has to stay alive until the brush is made.
    LOGBRUSH lb = pattern.Log();
    auto brush = std::make_unique<CBrush>();
    if (brush->CreateBrushIndirect(&lb))
        Store(c.ihBrush, std::move(brush));
    return true;
}

bool CEmfPlayback::PlayExtPen(const BYTE* rec, size_t size)
{
    EMREXTCREATEPEN c;
    // More than 64 dash lengths are refused along with counts that the record has no room for.
    if (!Read(rec, size, c) || c.elpNumEntries > (size - sizeof(c)) / 4 || c.elpNumEntries > 64)
        return true;
    bool geometric = (c.elpPenStyle & PS_TYPE_MASK) == PS_GEOMETRIC;
    double s = (LengthX() + LengthY()) / 2;
    // Geometric pens scale with the picture and are at least one unit wide. Cosmetic ones stay one
    // wide, and their dash lengths below are not scaled either.
    int w = geometric ? std::max(1, FixedPoint(c.elpWidth * s)) : 1;
    std::vector<DWORD> entries(c.elpNumEntries);
    for (DWORD i = 0; i < c.elpNumEntries; ++i)
    {
        Read(rec, size, entries[i], sizeof(c) + 4 * i);
        entries[i] = static_cast<DWORD>(std::max(1, FixedPoint(entries[i] * (geometric ? s : 1.0))));
    }
    LOGBRUSH solid{BS_SOLID, c.elpColor & 0xFFFFFF, 0};
    // The fallback for any brush style not dealt with below and for a pattern that cannot be read.
    LOGBRUSH lb = solid;
    if (c.elpBrushStyle == BS_HATCHED || c.elpBrushStyle == BS_NULL)
        lb = LOGBRUSH{c.elpBrushStyle, c.elpColor & 0xFFFFFF, c.elpHatch};
    // Pattern pens carry their bitmap as a DIB; a one-bit one of BS_PATTERN
    // draws in the text and background colours, as a monochrome brush does.
    Pattern pattern;
    if (c.elpBrushStyle == BS_PATTERN || c.elpBrushStyle == BS_DIBPATTERN || c.elpBrushStyle == BS_DIBPATTERNPT)
    {
        Dib::Info info;
        bool mono = c.elpBrushStyle == BS_PATTERN && InRecord(size, c.offBmi, c.cbBmi) &&
                    Dib::ReadInfo(rec + c.offBmi, c.cbBmi, info) && info.bitCount == 1;
        if (ReadPattern(rec, size, c.offBmi, c.cbBmi, c.offBits, c.cbBits, c.elpColor & 0xFFFF, mono, pattern))
            lb = pattern.Log();
    }
    auto pen = std::make_unique<CPen>();
    int style = static_cast<int>(c.elpPenStyle);
    int count = static_cast<int>(entries.size());
    const DWORD* lengths = entries.empty() ? nullptr : entries.data();
    // Cosmetic pens cannot carry patterns: those draw solid.
    if (pen->CreatePen(style, w, &lb, count, lengths) ||
        (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && pen->CreatePen(style, w, &solid, count, lengths)))
        Store(c.ihPen, std::move(pen));
    return true;
}

bool CEmfPlayback::DecodeBits(const BYTE* rec, size_t size, DWORD offBmi, DWORD cbBmi, DWORD offBits, DWORD cbBits,
                              UINT usage, Dib::Info& info, QImage& img, int lines) const
{
    if (!InRecord(size, offBmi, cbBmi) || !InRecord(size, offBits, cbBits))
        return false;
    if (!Dib::ReadInfo(rec + offBmi, cbBmi, info))
        return false;
    // Run-length bits of a few bytes may claim a bitmap of gigabytes; plain
    // ones are as large as the record.
    constexpr long long kMaxRunLengthPixels = 1LL << 24;
    // The limit is 2^24 pixels, so a run-length picture of 4096 by 4096 still passes.
    if ((info.compression == BI_RLE8 || info.compression == BI_RLE4) &&
        static_cast<long long>(info.width) * info.height > kMaxRunLengthPixels)
        return false;
    size_t head = static_cast<size_t>(info.headerSize + info.tableBytes);
    if (head > cbBmi)
        return false;
    // A copy, since the height in it may be replaced and the record itself is constant. info keeps
    // the height of the record's header.
    std::vector<BYTE> header(rec + offBmi, rec + offBmi + head);
    if (lines > 0)
    {
        // For a band the header must claim only the rows present. The 12-byte header has its
        // height at byte 6 as a 16-bit number; the 40-byte one at byte 8 as a signed 32-bit
        // number, whose sign keeps the direction of the rows.
        if (info.headerSize == 12)
        {
            WORD h = static_cast<WORD>(lines);
            std::memcpy(header.data() + 6, &h, 2);
        }
        else
        {
            LONG h = info.topDown ? -lines : lines;
            std::memcpy(header.data() + 8, &h, 4);
        }
    }
    // Palette indices refer to the palette the metafile selected.
    const PALETTEENTRY* pal = nullptr;
    int count = 0;
    // Without a selected palette the pointer stays null, for which Dib::ToImage uses the default
    // palette.
    if (const PaletteData* p = PaletteOf(m_pDC->State().palette.Get()))
    {
        pal = p->m_entries.data();
        count = static_cast<int>(p->m_entries.size());
    }
    return Dib::ToImage(header.data(), rec + offBits, cbBits, img, usage, pal, count);
}

void CEmfPlayback::DrawImage(QPointF origin, QPointF vx, QPointF vy, QImage img, DWORD rop, bool bMirrorX,
                             bool bMirrorY)
{
    auto sgn = [](double v) { return std::abs(v) < 1e-9 ? 0 : (v < 0 ? -1 : 1); };
    // Two opposite corners, origin and origin + vx + vy, rounded before the turn like all other
    // points.
    POINT a = Round(origin), b = Round(origin + vx + vy);
    RECT box = m_turn.Box(RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
    // Where the image's axes go (columns: its x and y axes): mirrored by the
    // record, turned and mirrored by the mapping, then by the whole-pixel
    // turn. Mirrors are left to the drawing layer, which samples a flipped
    // stretch as the mirror of the unflipped one.
    int mx = bMirrorX ? -1 : 1, my = bMirrorY ? -1 : 1;
    // Signs are all that is needed: the box holds the sizes. Values below 1e-9 count as 0, since a
    // quarter turn computed in floating point leaves such remains.
    int l11 = sgn(vx.x()) * mx, l21 = sgn(vx.y()) * mx, l12 = sgn(vy.x()) * my, l22 = sgn(vy.y()) * my;
    // Holds unless each axis of the image runs along one axis of the page and the two run along
    // different ones.
    if (std::abs(l11) + std::abs(l12) != 1 || std::abs(l21) + std::abs(l22) != 1 || std::abs(l11) != std::abs(l22))
    {
        // Slanted: the image itself is turned.
        if (bMirrorX || bMirrorY)
            img = img.mirrored(bMirrorX, bMirrorY);
        // The mirrors and the turn are now in the image, so its axes count as upright from here
        // on.
        img = img.transformed(QTransform(sgn(vx.x()), sgn(vx.y()), sgn(vy.x()), sgn(vy.y()), 0, 0));
        l11 = l22 = 1;
        l12 = l21 = 0;
    }
    const WholeTurn& t = m_turn;
    // The whole-pixel turn after the image's own axes. A picture mirrored in x by its record and
    // then turned by a half has l11 = -1, l22 = 1 and m11 = m22 = -1: o11 = 1 and o22 = -1, which
    // leaves one flip, in y.
    int o11 = t.m11 * l11 + t.m21 * l21, o12 = t.m11 * l12 + t.m21 * l22;
    int o21 = t.m12 * l11 + t.m22 * l21, o22 = t.m12 * l12 + t.m22 * l22;
    // The image's rows run down the page: rows and columns are exchanged first, and the flips then
    // come from the two entries that are not 0.
    if (o11 == 0)
    {
        StretchImage(box, Transposed(img), o12 < 0, o21 < 0, rop);
        return;
    }
    StretchImage(box, std::move(img), o11 < 0, o22 < 0, rop);
}

void CEmfPlayback::StretchImage(RECT box, QImage img, bool bFlipX, bool bFlipY, DWORD rop)
{
    // In 64 bits, for the edges of a box may lie farther apart than an int holds.
    long long dw = static_cast<long long>(box.right) - box.left, dh = static_cast<long long>(box.bottom) - box.top;
    if (img.isNull() || dw <= 0 || dh <= 0)
        return;
    // The drawing layer keeps an entry per column of the destination: one
    // far larger than the device is first cut to what can be seen, each
    // pixel taking the source pixel the drawing layer would give it.
    constexpr double kMaxSpan = 1 << 15;
    const CDCState& st = m_pDC->State();
    // Only for devices that give back pixels, where what lies outside the clip box has no effect.
    if ((dw * std::abs(st.ScaleX()) > kMaxSpan || dh * std::abs(st.ScaleY()) > kMaxSpan) &&
        m_pDC->GetPixels() != nullptr)
    {
        CRect seen;
        m_pDC->GetClipBox(&seen);
        // Nothing of the box can be seen, so nothing is drawn. If even the visible part exceeds
        // the span, the picture is left out as well.
        if (!seen.IntersectRect(&seen, &box))
            return;
        if (seen.Width() * std::abs(st.ScaleX()) > kMaxSpan || seen.Height() * std::abs(st.ScaleY()) > kMaxSpan)
            return;
        QImage in = img.convertToFormat(QImage::Format_RGB32);
        QImage cut(seen.Width(), seen.Height(), QImage::Format_RGB32);
        if (cut.isNull())
            return;
        // Takes the source pixel under the middle of the destination pixel. Four pixels from two
        // give 2/8, 6/8, 10/8 and 14/8, that is 0, 0, 1, 1. A flip counts from the far end first,
        // which mirrors the unflipped choice exactly.
        auto source = [](long long i, long long n, long long s, bool flip) {
            long long k = flip ? n - 1 - i : i;
            return static_cast<int>((2 * k + 1) * s / (2 * n));
        };
        std::vector<int> cols(static_cast<size_t>(seen.Width()));
        for (int x = 0; x < seen.Width(); ++x)
            cols[static_cast<size_t>(x)] = source(seen.left - box.left + x, dw, in.width(), bFlipX);
        for (int y = 0; y < seen.Height(); ++y)
        {
            const auto* from = reinterpret_cast<const std::uint32_t*>(
                in.constScanLine(source(seen.top - box.top + y, dh, in.height(), bFlipY)));
            auto* to = reinterpret_cast<std::uint32_t*>(cut.scanLine(y));
            for (int x = 0; x < seen.Width(); ++x)
                to[x] = from[cols[static_cast<size_t>(x)]];
        }
        img = std::move(cut);
        box = seen;
        // The flips are already in the cut image and must not be applied a second time.
        bFlipX = bFlipY = false;
    }
    // Has to live until StretchDIBits returns, which reads its bits and header. A flipped axis is
    // asked for with a negative extent from the last pixel: from w - 1 with -w covers 0 to w - 1.
    DibOfImage dib(img);
    int w = img.width(), h = img.height();
    m_pDC->StretchDIBits(box.left, box.top, box.right - box.left, box.bottom - box.top, bFlipX ? w - 1 : 0,
                         bFlipY ? h - 1 : 0, bFlipX ? -w : w, bFlipY ? -h : h, dib.bits.data(), &dib.bmi,
                         DIB_RGB_COLORS, rop);
}

bool CEmfPlayback::DrawBits(POINT dst, SIZE dstSize, const BYTE* rec, size_t size, DWORD offBmi, DWORD cbBmi,
                            DWORD offBits, DWORD cbBits, UINT usage, int sx, int sy, int sw, int sh,
                            bool bSrcFromBottom, DWORD rop)
{
    Dib::Info info;
    QImage img;
    if (sw == 0 || sh == 0 || !DecodeBits(rec, size, offBmi, cbBmi, offBits, cbBits, usage, info, img))
        return false;
    // Negative extents cover x + w + 1 .. x, as on the drawing layer; the
    // source's rows of a bottom-up DIB count from its bottom.
    auto span = [](long long at, long long extent) {
        // From 9 with extent -10 this gives 0 to 10, end exclusive: the pixels 0 to 9.
        long long from = extent < 0 ? at + extent + 1 : at;
        return std::pair<long long, long long>(from, from + std::abs(extent));
    };
    auto [x0, x1] = span(sx, sw);
    auto [y0, y1] = span(sy, sh);
    // In a bottom-up DIB of 100 rows the source rows 0 to 20 are the lowest ones, rows 80 to 100
    // of the image, whose top row is first.
    if (bSrcFromBottom && !info.topDown)
        std::tie(y0, y1) = std::pair<long long, long long>(img.height() - y1, img.height() - y0);
    // Only the part inside the bitmap is drawn, onto its share of the
    // destination: the rest of the destination stays as it was.
    long long l = std::max<long long>(x0, 0), r = std::min<long long>(x1, img.width());
    long long t = std::max<long long>(y0, 0), b = std::min<long long>(y1, img.height());
    if (l >= r || t >= b)
        return false;
    if (l != 0 || t != 0 || r != img.width() || b != img.height())
        img = img.copy(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l), static_cast<int>(b - t));
    // The part's place within the source rectangle, as fractions of it, on
    // the destination (the other way round on a mirrored axis).
    double w = static_cast<double>(x1 - x0), h = static_cast<double>(y1 - y0);
    // For a source from -10 to 90 on a bitmap 100 wide, l is 0 and r is 90, so fl is 0.1 and fr is
    // 1: the first tenth of the destination is left alone. On a mirrored axis this becomes 0 to
    // 0.9.
    double fl = (l - x0) / w, fr = (r - x0) / w, ft = (t - y0) / h, fb = (b - y0) / h;
    if (sw < 0)
        std::tie(fl, fr) = std::pair<double, double>(1 - fr, 1 - fl);
    if (sh < 0)
        std::tie(ft, fb) = std::pair<double, double>(1 - fb, 1 - ft);
    // The mapping without its offset, for the edges of the destination are directions and not
    // points.
    QTransform lin(m_total.m11(), m_total.m12(), m_total.m21(), m_total.m22(), 0, 0);
    QPointF vx = lin.map(QPointF(dstSize.cx, 0)), vy = lin.map(QPointF(0, dstSize.cy));
    // A negative extent includes its starting pixel: from 9 with width -10 the edge lies at 10,
    // and the box runs from 10 down to 0.
    QPointF origin = m_total.map(QPointF(dst.x + (dstSize.cx < 0 ? 1.0 : 0.0), dst.y + (dstSize.cy < 0 ? 1.0 : 0.0)));
    // A mirror of the source is passed as a flag, one of the destination is already in the signs
    // of vx and vy; when both are mirrored they cancel in DrawImage.
    DrawImage(origin + fl * vx + ft * vy, (fr - fl) * vx, (fb - ft) * vy, img, rop, sw < 0, sh < 0);
    return true;
}

bool CEmfPlayback::PlayBlt(const BYTE* rec, size_t size, DWORD type)
{
    if (type == Emr::BITBLT || type == Emr::STRETCHBLT)
    {
        EMRSTRETCHBLT s{};
        if (!Read(rec, size, s.blt))
            return true;
        // BITBLT has no source size, so it takes that of the destination, one to one before
        // mapping. For STRETCHBLT the second read replaces both with the record's own.
        s.cxSrc = s.blt.cxDest;
        s.cySrc = s.blt.cyDest;
        if (type == Emr::STRETCHBLT && !Read(rec, size, s))
            return true;
        const EMRBITBLT& b = s.blt;
        if (b.cbBmiSrc == 0)
        {
            // No bitmap: only operations that need none draw.
            if (RasterOps::Rop3UsesSource(b.dwRop))
                return true;
            // The far corner is added in 64 bits and limited to a LONG before it is mapped.
            RECT m = MapRect(RECT{b.xDest, b.yDest, Saturate(static_cast<long long>(b.xDest) + b.cxDest),
                                  Saturate(static_cast<long long>(b.yDest) + b.cyDest)});
            m_pDC->PatBlt(m.left, m.top, m.right - m.left, m.bottom - m.top, b.dwRop);
            return true;
        }
        // The false tells that source rows count from the top here; for STRETCHDIBITS they count
        // from the bottom of a bottom-up DIB.
        DrawBits(POINT{b.xDest, b.yDest}, SIZE{b.cxDest, b.cyDest}, rec, size, b.offBmiSrc, b.cbBmiSrc, b.offBitsSrc,
                 b.cbBitsSrc, b.iUsageSrc, b.xSrc, b.ySrc, s.cxSrc, s.cySrc, false, b.dwRop);
        return true;
    }
    EMRSTRETCHDIBITS s;
    if (Read(rec, size, s))
        DrawBits(POINT{s.xDest, s.yDest}, SIZE{s.cxDest, s.cyDest}, rec, size, s.offBmiSrc, s.cbBmiSrc, s.offBitsSrc,
                 s.cbBitsSrc, s.iUsageSrc, s.xSrc, s.ySrc, s.cxSrc, s.cySrc, true, s.dwRop);
    return true;
}

bool CEmfPlayback::PlaySetDIBits(const BYTE* rec, size_t size)
{
    EMRSETDIBITSTODEVICE s;
    Dib::Info info;
    if (!Read(rec, size, s) || s.cxSrc <= 0 || s.cySrc <= 0 || s.cScans == 0 ||
        !InRecord(size, s.offBmiSrc, s.cbBmiSrc) || !Dib::ReadInfo(rec + s.offBmiSrc, s.cbBmiSrc, info))
        return true;
    // Scan lines count from the DIB's first stored row: the bottom one of a
    // bottom-up DIB. Uncompressed bits hold just the band's lines; compressed
    // ones are decoded whole and the band picked from them.
    bool band = info.compression == BI_RGB || info.compression == BI_BITFIELDS;
    long long start = s.iStartScan;
    // Lines the decoded image holds, beginning with line base: the band for plain bits, the whole
    // DIB for run-length ones.
    long long count = band ? std::min<long long>(s.cScans, info.height) : info.height;
    long long base = band ? start : 0;
    QImage img;
    if (!DecodeBits(rec, size, s.offBmiSrc, s.cbBmiSrc, s.offBitsSrc, s.cbBitsSrc, s.iUsageSrc, info, img,
                    band ? static_cast<int>(count) : 0))
        return true;
    // The source rectangle's lines that the band holds.
    long long lo = std::max({base, start, static_cast<long long>(s.ySrc)});
    // lo and hi bound the lines that are in the image, in the band and in the source rectangle at
    // once, with hi exclusive.
    long long hi =
        std::min({base + count, start + static_cast<long long>(s.cScans), static_cast<long long>(s.ySrc) + s.cySrc});
    long long left = std::max<long long>(0, s.xSrc);
    long long right = std::min<long long>(img.width(), static_cast<long long>(s.xSrc) + s.cxSrc);
    if (lo >= hi || left >= right)
        return true;
    long long top = info.topDown ? lo - base : base + count - hi;
    long long dy = info.topDown ? lo - s.ySrc : static_cast<long long>(s.ySrc) + s.cySrc - hi;
    QImage part = img.copy(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                           static_cast<int>(hi - lo));
    // The size is in the reference device's pixels, whatever the mapping.
    QTransform lin(m_out.m11(), m_out.m12(), m_out.m21(), m_out.m22(), 0, 0);
    // The destination point goes through the full mapping, while the shift for cut columns and
    // rows is in reference-device pixels and goes through m_out alone.
    QPointF origin = MapF(POINT{s.xDest, s.yDest}) + lin.map(QPointF(static_cast<double>(left - s.xSrc), dy));
    DrawImage(origin, lin.map(QPointF(part.width(), 0)), lin.map(QPointF(0, part.height())), part, SRCCOPY);
    return true;
}

// ---- handles ------------------------------------------------------------------

HENHMETAFILE SetEnhMetaFileBits(UINT nSize, const BYTE* pb)
{
    // Keeps a copy of the well-formed part, so the caller may free pb, and a handle holds at least
    // a complete header. The new handle is the caller's, to be freed with DeleteEnhMetaFile.
    size_t n = MeasureEmf(pb, nSize);
    if (n == 0)
        return nullptr;
    auto* h = new EnhMetaFileData;
    h->bytes.assign(pb, pb + n);
    return h;
}

UINT GetEnhMetaFileBits(HENHMETAFILE hemf, UINT nSize, BYTE* pb)
{
    if (hemf == nullptr)
        return 0;
    // Returns the full size in any case, so a call with a null pb asks how large a buffer has to
    // be. A smaller buffer gets the first nSize bytes.
    UINT n = static_cast<UINT>(hemf->bytes.size());
    if (pb != nullptr)
        std::memcpy(pb, hemf->bytes.data(), std::min(n, nSize));
    return n;
}

HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE hemf, LPCSTR lpszFile)
{
    if (hemf == nullptr)
        return nullptr;
    // With a file name the bytes are written there as well, and a failure to open or to write them
    // all gives null. Either way the original handle stays valid, and the copy is freed
    // separately.
    if (lpszFile != nullptr)
    {
        QFile f(Cp932ToQString(lpszFile));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return nullptr;
        auto len = static_cast<qint64>(hemf->bytes.size());
        if (f.write(reinterpret_cast<const char*>(hemf->bytes.data()), len) != len)
            return nullptr;
    }
    auto* h = new EnhMetaFileData;
    h->bytes = hemf->bytes;
    return h;
}

BOOL DeleteEnhMetaFile(HENHMETAFILE hemf)
{
    if (hemf == nullptr)
        return FALSE;
    delete hemf;
    return TRUE;
}

HENHMETAFILE GetEnhMetaFile(LPCSTR lpszFile)
{
    if (lpszFile == nullptr)
        return nullptr;
    QFile f(Cp932ToQString(lpszFile));
    // The limit keeps the size within what the cast to UINT below can hold. Whether the bytes are
    // a metafile is left to SetEnhMetaFileBits, which gives null if not.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 0x7FFFFFFF)
        return nullptr;
    QByteArray b = f.readAll();
    return SetEnhMetaFileBits(static_cast<UINT>(b.size()), reinterpret_cast<const BYTE*>(b.constData()));
}

UINT GetEnhMetaFileHeader(HENHMETAFILE hemf, UINT nSize, ENHMETAHEADER* pHeader)
{
    if (hemf == nullptr)
        return 0;
    ENHMETAHEADER h{};
    UINT n = 0;
    // The header's own size, from byte 4. A short header leaves the later fields zero, and the
    // return value tells how many bytes were really there.
    std::memcpy(&n, hemf->bytes.data() + 4, 4);
    n = std::min<UINT>(n, sizeof(ENHMETAHEADER));
    std::memcpy(&h, hemf->bytes.data(), n);
    if (pHeader != nullptr)
        std::memcpy(pHeader, &h, std::min<UINT>(nSize, sizeof(h)));
    return n;
}

// ---- playing ------------------------------------------------------------------

namespace
{
// Passes a null context, since the playback behind the table holds the one to draw on.
int PlayEach(HDC, HANDLETABLE* lpht, const ENHMETARECORD* lpmr, int nHandles, LPARAM)
{
    return PlayEnhMetaFileRecord(nullptr, lpht, lpmr, static_cast<UINT>(nHandles));
}
} // namespace

BOOL EnumEnhMetaFileTransformed(HDC hdc, HENHMETAFILE hemf, ENHMFENUMPROC proc, LPARAM data, LPCRECT lpRect,
                                const XFORM* pXform)
{
    if (hdc == nullptr || hemf == nullptr || proc == nullptr || lpRect == nullptr || hemf->bytes.empty())
        return FALSE;
    // Lives for the length of the enumeration, so its destructor puts the context back on every
    // return, also when the callback stops early. The table points to it and must not be used
    // after that.
    CEmfPlayback playback(hdc, *hemf, *lpRect, pXform);
    HANDLETABLE table{&playback};
    const std::vector<BYTE>& b = hemf->bytes;
    size_t at = 0;
    while (b.size() - at >= sizeof(EMR))
    {
        const auto* rec = reinterpret_cast<const ENHMETARECORD*>(b.data() + at);
        if (rec->nSize < sizeof(EMR) || rec->nSize > b.size() - at)
            break;
        // A callback that returns 0 ends the enumeration with FALSE. The callback may skip a
        // record by not playing it, or play one of its own through the table.
        if (proc(hdc, &table, rec, playback.Handles(), data) == 0)
            return FALSE;
        // Tested after the call, so the callback gets the end-of-file record too.
        if (rec->iType == Emr::EOF_)
            break;
        at += rec->nSize;
    }
    return TRUE;
}

BOOL EnumEnhMetaFile(HDC hdc, HENHMETAFILE hemf, ENHMFENUMPROC proc, LPARAM data, LPCRECT lpRect)
{
    return EnumEnhMetaFileTransformed(hdc, hemf, proc, data, lpRect, nullptr);
}

BOOL PlayEnhMetaFileTransformed(HDC hdc, HENHMETAFILE hemf, LPCRECT lpRect, const XFORM* pXform)
{
    return EnumEnhMetaFileTransformed(hdc, hemf, PlayEach, 0, lpRect, pXform);
}

BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE hemf, LPCRECT lpRect)
{
    return PlayEnhMetaFileTransformed(hdc, hemf, lpRect, nullptr);
}

BOOL PlayEnhMetaFileRecord(HDC, HANDLETABLE* lpht, const ENHMETARECORD* lpmr, UINT)
{
    // The record's own nSize is the bound passed to Play, so lpmr must point to that many readable
    // bytes. The table must be the one an enumeration gave to its callback, while that enumeration
    // is still running.
    if (lpht == nullptr || lpht->pPlayback == nullptr || lpmr == nullptr || lpmr->nSize < sizeof(EMR))
        return FALSE;
    return lpht->pPlayback->Play(reinterpret_cast<const BYTE*>(lpmr), lpmr->nSize) ? TRUE : FALSE;
}
