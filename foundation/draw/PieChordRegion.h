// Regions of pies and chords that match what the platform's Pie and Chord
// draw, for hit testing, clipping and gradient fills: the ellipse over the
// rectangle (right and bottom inclusive) cut by a polygon that follows the
// rectangle's border from the start radius to the end radius. Only the
// directions of the radial points from the centre count, except that a
// chord is cut along the line through the points themselves.
#pragma once

#include "framework/core/Geometry.h"

class CRgn;

// Fills the caller's empty region; false when a region cannot be made.
// Equal radial points give the whole ellipse.
bool CreatePieRegion(CRgn& rgn, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
bool CreateChordRegion(CRgn& rgn, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);

// The cutting polygon (at most 8 points): the border from the start ray to
// the end ray counter-clockwise on the screen, closed by the centre for a
// pie and by the end and start points for a chord. Returns the point count.
int BuildArcPolygon(const RECT& rect, int x1, int y1, int x2, int y2, POINT* pOut, bool bPie);
// Where the line from the centre through a point P meets the border on P's
// side; angle is the direction of the vector from P to the centre, corner
// the angles of (w, h), (w, -h), (-w, -h) and (-w, h).
POINT RayToRectEdge(double angle, const RECT& rect, const double corner[4]);
