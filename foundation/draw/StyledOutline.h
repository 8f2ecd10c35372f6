// Outlines in a line style: rectangles, rounded rectangles, ellipses, pies,
// chords, polygons and polylines, polygons and polylines with arcs at their
// corners, smooth curves and the zoomed rounded island outline.
//
// Each routine first makes a platform pen from the style and draws the
// platform primitive with it; when no pen can be made (the wave, or a device
// that refuses patterned wide pens) it strokes the shape's edges one by one
// with DrawStyledLine, so dashes, waves and double lines look alike on every
// device. The fill is always the primitive's or the current brush's. With
// LS_DOUBLE and a pen, the primitive is drawn again with a white pen of a
// third of the width and the null brush, leaving a white line down the
// middle of the outline. A null style means the current pen.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/gdi/GdiDefs.h"

#include <vector>

class CDC;
class CPen;

void DrawStyledRect(CDC* pDC, int left, int top, int right, int bottom, LOGPEN* pStyle);
void DrawStyledRectR(CDC* pDC, const RECT& rect, LOGPEN* pStyle);
void DrawStyledRoundRect(CDC* pDC, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight,
                         LOGPEN* pStyle);
void DrawStyledRoundRectR(CDC* pDC, const RECT& rect, int cornerWidth, int cornerHeight, LOGPEN* pStyle);
void DrawStyledEllipse(CDC* pDC, int left, int top, int right, int bottom, LOGPEN* pStyle);
void DrawStyledEllipseR(CDC* pDC, const RECT& rect, LOGPEN* pStyle);
void DrawStyledPie(CDC* pDC, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd,
                   LOGPEN* pStyle);
void DrawStyledChord(CDC* pDC, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd,
                     LOGPEN* pStyle);

// Unstyled: the current pen draws the outline as it is.
void DrawStyledPolygon(CDC* pDC, const POINT* pts, int count, bool bStyled, LOGPEN* pStyle);
// Draws nothing for the bare wave style or when the current pen is the null pen.
void DrawStyledPolyline(CDC* pDC, const POINT* pts, int count, bool bStyled, LOGPEN* pStyle);
// Corners rounded with arcs of radius R (at most half of each segment).
void DrawStyledRoundPolygon(CDC* pDC, const POINT* pts, int count, int radius, bool bStyled, LOGPEN* pStyle);
void DrawStyledRoundPolyline(CDC* pDC, const POINT* pts, int count, int radius, bool bStyled, LOGPEN* pStyle);

// The rounded outline with the current pen: pts is closed (point nLast + 1
// equals point 0).
void StrokeRoundPolygon(CDC* pDC, const POINT* pts, int nLast, int radius);
// The area DrawStyledRoundPolygon outlines, as one polygon: its walk with
// every corner arc flattened into short chords. The points as they are
// when R < 4 or with fewer than 3 points.
std::vector<POINT> MakeRoundPolygonOutline(const POINT* pts, int count, int radius);
void StrokeRoundPolyline(CDC* pDC, const POINT* pts, int count, int radius);

// A smooth curve through the points (cubic pieces whose junctions are the
// midpoints between every second point); drawn again with pSecond when given.
void DrawSmoothCurve(CDC* pDC, const POINT* pts, int count, CPen* pSecond);

// pts is closed and has one free slot after the last point; pOut receives
// 2 * count - 1 points, the corners cut at distance d.
void MakeChamferedPolygon(POINT* pts, int count, int distance, POINT* pOut);
// The closed outline with arcs of radius R at the corners turning by at
// least one radian, at a zoom (points and radius in unzoomed units). pts
// has one free slot after the last point. At most 63 points.
void DrawRoundedOutline(CDC* pDC, POINT* pts, int count, int radius, int zoom, bool bArcs);
// Points and radius in unzoomed units; a five-point axis-parallel rectangle
// is a rounded rectangle. At most 63 points.
void DrawZoomedPolygon(CDC* pDC, const POINT* pts, int count, int radius, int zoom, bool bArcs);
