// Outline point generators for ellipses, rounded rectangles, pies and chords,
// for outlines that must be stroked edge by edge, turned with the element or
// made into regions and editable polygons.
//
// Every generator computes in hundredths of a device unit (a scale of 100)
// and truncates toward zero at the end. Called without a buffer it returns
// the number of points it would produce; called with a buffer of that size it
// fills it and returns the count.
//
// A segment (x1, y1)-(x2, y2) has the angle GetAngle(x2 - x1, y2 - y1) and its
// Euclidean length; the rotated generators turn their points about the centre
// by the segment angle - pi / 2, so a left-to-right segment leaves the shape
// unturned. Heights are passed in tenths of a unit.
#pragma once

#include "framework/core/Geometry.h"

int MakeRotatedEllipsePoints(POINT* pts, int count, double angle, double length, int height10, double cx, double cy,
                             int scale);
int MakeEllipsePointsForRect(POINT* pts, int count, const RECT& segment, int height10, double cx, double cy, int scale);

// Corner sizes are in units, or in percent of the length and height with the
// percent flag. The outline starts at the lower-left corner arc and runs up
// the left side, along the top, down the right side and back along the
// bottom. A buffer of 4 points gets the plain rectangle.
int MakeRotatedRoundRectPoints(POINT* pts, int count, double angle, double length, int height10, double cx, double cy,
                               int cornerWidth, int cornerHeight, bool bPercent, int scale);
int MakeRoundRectPointsForSegment(POINT* pts, int count, int x1, int y1, int x2, int y2, int height10, double cx,
                                  double cy, int cornerWidth, int cornerHeight, bool bPercent, int scale);

// The six corners of a hexagon laid along the box's width, clockwise from the
// top-left cut: each end is cut by half the height, or by a quarter of the
// width when the box is too short for that. Answers 6 (also without a buffer).
int MakeHexagonPoints(int left, int top, int right, int bottom, POINT* pts);

// Adds (dx, dy) to entries first ... first + count - 1; returns first + count.
int OffsetPointRangeD(double* xs, double* ys, int first, int count, double dx, double dy);

// The outline of a pie or chord with the platform's Pie and Chord arguments:
// the points from the start radial to the end radial (growing angle), and the
// centre with the pie flag. steps 0 picks one step per unit of the larger
// semi-axis. A buffer count of 0 (or no buffer) only counts; a buffer gets
// at most nBufferCount points and the number written is returned.
int MakeArcOutlinePoints(POINT* pts, int nBufferCount, int left, int top, int right, int bottom, int xStart, int yStart,
                         int xEnd, int yEnd, bool bPie, int steps);
