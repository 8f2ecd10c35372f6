// Geometry helpers shared by the drawing and editing code: swaps, zoom
// scaling of rectangles, vector angles and angle snapping, grid snapping and
// small point-array functions.
//
// Angles are radians in [0, 2 pi), measured from +y (down the page) toward
// +x, so the direction of (dx, dy) is (sin a, cos a).
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/Types.h"

void SwapByte(BYTE* a, BYTE* b);
void SwapInt(int* a, int* b);
void SwapPoint(POINT& a, POINT& b);
void SwapRect(RECT& a, RECT& b);

// Every coordinate times z / 100 (or 100 / z), truncated toward zero.
CRect ScaleRect(const RECT& rc, int z);
// A zoom of 0 leaves the rectangle unchanged instead of dividing by zero.
CRect UnscaleRect(const RECT& rc, int z);
// v at zoom z percent, truncated toward zero and kept within +-2^29: a size
// read from a damaged record cannot carry a sum of a few of them past what
// a coordinate holds.
int ScaleBounded(long long v, int z);

double ComputeAngle(double dx, double dy);
double GetAngle(int dx, int dy);
double GetVectorAngle(int dx, int dy);

// The multiple of the step nearest to the angle, plus one full turn (which
// sine and cosine ignore). A step of 0 returns the angle unchanged.
double SnapAngleToStep(double angle, double step);
// Keeps the point's distance from the centre and turns its direction to the
// nearest multiple of the step.
CPoint SnapPointToAngleStep(POINT centre, POINT point, double step);

// The grid line nearest to v (halves away from zero), the step given in the
// unit: 0 drawing units, 1 millimetres, 2 tenths of an inch, 3 points. Other
// units, and a step that comes to 0 units, leave v unchanged.
int SnapToGrid(int v, int unit, int step);
// Moves the rectangle, keeping its size, so that one reference point lies on
// the grid: mode 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right,
// 4 centre; other modes leave it.
void SnapRectToGrid(RECT& rc, int mode, int unit, int step);

void OffsetPoints(POINT* pts, int count, int dx, int dy);
// Smallest and largest coordinates, both inclusive; all zero for no points.
CRect GetPointsBoundingRect(const POINT* pts, int count);
