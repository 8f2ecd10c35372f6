// Stroked figures: straight lines, polylines, curves and polygons, and the
// line ends that they and arcs carry. The painters register themselves with
// RegisterLinePainters (ElementPaint.h); what arcs and selection marks share
// is here.
#pragma once

#include "framework/core/Geometry.h"

class CShapePainter;

// Line-end shapes (the Figure's Brush value of a line or arc).
namespace LineEndShape
{
constexpr int Notched = 1;  // arrowhead with its back notched to half depth
constexpr int Triangle = 2; // filled triangle
constexpr int Reversed = 3; // base on the end point, apex into the line
} // namespace LineEndShape

// Which ends carry one (the Figure's Width value).
constexpr int LineEndAtStart = 1;
constexpr int LineEndAtEnd = 2;

// The outline of one line end with its tip at pt: dAngle points from the
// end into the line (brought into [0, 2 pi)), nSize is the line-end size at
// the zoom. Answers 3 points for the triangle, else 4.
int MakeLineEndPoints(POINT pt, double dAngle, int nSize, int nShape, POINT out[4]);

// Draws one line end with the DC's current pen and brush, and once more with
// the painter's inner pen for a double line.
void DrawLineEnd(CShapePainter& sp, POINT pt, double dAngle, int nSize, int nShape);

// The painter's points as a line with its ends. nCurveMode 0 draws straight
// segments, a negative value a smooth curve through the points, a positive
// one rounded corners of that radius. Fewer than 2 points draw nothing.
void DrawPolylineWithEnds(CShapePainter& sp, bool bSelect, int nShape, int nEnds, int nSize, int nCurveMode);

// An angle brought into [0, 2 pi).
double NormalizeLineAngle(double dAngle);
