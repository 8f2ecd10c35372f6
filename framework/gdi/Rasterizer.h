// Turns device-space geometry into sets of pixels with the platform's pixel
// rules: a pixel belongs to a filled area when its centre lies inside (so the
// right and bottom edges of a rectangle are left out), ellipses lie inside
// their box, arcs run counter-clockwise from the start radial to the end
// radial, and one-pixel lines leave out their last pixel.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/gdi/RegionData.h"

#include <QPointF>
#include <cstdint>
#include <functional>
#include <vector>

class QPainterPath;

namespace Rasterizer
{

using Polyline = std::vector<QPointF>;

// While alive, fills on this thread produce only the rows and columns inside
// the box: a device never needs what it cannot show, and hostile coordinates
// (a metafile's, say) would otherwise cost billions of rows.
class CScanLimit
{
public:
    explicit CScanLimit(const RECT& limit);
    ~CScanLimit();
    CScanLimit(const CScanLimit&) = delete;
    CScanLimit& operator=(const CScanLimit&) = delete;

private:
    RECT m_rect;
    const RECT* m_pPrevious;
};

// Work done on this thread so far by fills and wide strokes: the points of
// the centre lines stroked and of the outlines filled, and the edges met row
// by row. Its growth over a drawing tells what the drawing cost.
std::uint64_t WorkDone();
// The limit in force on this thread, null when none.
const RECT* ScanLimit();

// Filled polygons (each closed implicitly) under ALTERNATE or WINDING.
CRegionData FillPolygons(const std::vector<Polyline>& polygons, int fillMode);
CRegionData FillPolygon(const POINT* pts, int count, int fillMode);
CRegionData FillEllipse(const RECT& box);
CRegionData FillRoundRect(const RECT& box, int cornerWidth, int cornerHeight);
// Pie and chord areas of the ellipse in box between the radials through
// start and end; counter-clockwise unless bClockwise.
CRegionData FillPie(const RECT& box, POINT start, POINT end, bool bClockwise);
CRegionData FillChord(const RECT& box, POINT start, POINT end, bool bClockwise);
// The same areas as spans in order, into out (cleared first). polygons
// counts follow one another in pts.
void FillPolygonsSpans(const std::vector<Polyline>& polygons, int fillMode, CSpanList& out);
void FillPolygonSpans(const POINT* pts, const int* counts, int polygons, int fillMode, CSpanList& out);
void FillEllipseSpans(const RECT& box, CSpanList& out);
// Under a scan limit: a box without corners is all of its rows.
void FillRoundRectSpans(const RECT& box, int cornerWidth, int cornerHeight, CSpanList& out);
// The one-pixel arc of the ellipse in box between the two radials.
CRegionData ArcOutline(const RECT& box, POINT start, POINT end, bool bClockwise);

// A one-pixel line from (x0, y0) towards (x1, y1) has LineLength pixels, the
// last point left out; pixel k (from 0, in drawing order) is LinePixelAt.
std::int64_t LineLength(int x0, int y0, int x1, int y1);
POINT LinePixelAt(int x0, int y0, int x1, int y1, std::int64_t k);
// Appends the pixels of that line inside the scan limit (all of them without
// one), in drawing order, and returns the index of the first appended; they
// follow one another along the line. The cost is that of what is appended,
// however long the line.
std::int64_t LinePixels(int x0, int y0, int x1, int y1, std::vector<POINT>& out);
// The same pixels added to out as runs along the rows (CSpanList::Add).
void LineRuns(int x0, int y0, int x1, int y1, CSpanList& out);

// The point where the radial from the centre of box through p meets the
// ellipse (continuous coordinates).
QPointF EllipsePointOnRadial(const RECT& box, POINT p);
// Points of the ellipse outline in box from the start radial to the end
// radial, in drawing order (a whole ellipse when the radials coincide).
Polyline ArcPoints(const RECT& box, POINT start, POINT end, bool bClockwise, double inset);
// A cubic Bezier list (1 + 3n points) flattened.
Polyline FlattenBeziers(const POINT* pts, int count);

enum class Cap
{
    Round,
    Square,
    Flat
};
enum class Join
{
    Round,
    Bevel,
    Miter
};

// How far from its centre line a stroke of that pen can paint.
double StrokeReach(double width, Cap cap, Join join, double miterLimit);

// Whether the convex hull of the points misses the box [l, r] x [t, b].
bool HullMisses(const QPointF* pts, int n, double l, double t, double r, double b);

// An outline made by the toolkit's stroker, as polygons, its curves flattened
// as the toolkit flattens them; a curve whose four control points bChord
// picks becomes its chord instead.
std::vector<Polyline> OutlinePolygons(const QPainterPath& outline,
                                      const std::function<bool(const QPointF*)>& bChord = {});

// Wide lines: the area covered by stroking the paths (coordinates of pixel
// centres, so a path through (x + 0.5, y + 0.5) runs through pixel (x, y)).
// Under a scan limit the cost follows the segments that can be seen, however
// long the paths or wide the pen, and a pen whose stroke surely covers all
// of the limit costs no stroking at all.
CRegionData StrokePaths(const std::vector<Polyline>& paths, const std::vector<bool>& closed, double width, Cap cap,
                        Join join, double miterLimit);
// The same area as spans in order, into out (cleared first).
void StrokePathSpans(const std::vector<Polyline>& paths, const std::vector<bool>& closed, double width, Cap cap,
                     Join join, double miterLimit, CSpanList& out);

// The same area for a pen with round joins along one closed convex
// polyline (the centre line of a box or a rounded box), worked
// out row by row from the distance to its segments instead of by the
// toolkit's stroker, whose outline only approximates that area. False, and
// out cleared, when the answer could differ from StrokePathSpans': a pixel
// centre lies within the stroker's error of the area's edge, the line is
// not convex, or its size, width or count is beyond what this takes on
// (no scan limit, huge coordinates). The caller then strokes the path.
bool StrokeConvexRingSpans(const Polyline& ring, double width, CSpanList& out);

// Splits paths into the dashes of a pattern (alternating on and off lengths,
// starting with on). phase is the distance already walked into the pattern
// and is advanced. Under a scan limit, given the reach of the pen that will
// stroke them, dashes that cannot come within reach of it are left out (or
// cut short) in time independent of how many there would be.
std::vector<Polyline> DashPaths(const std::vector<Polyline>& paths, const std::vector<bool>& closed,
                                const std::vector<double>& pattern, double& phase, double reach = -1);

} // namespace Rasterizer
