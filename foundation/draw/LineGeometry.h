// Rotation of points about a centre, the crossing of two lines, bands along
// a segment and the union of two rectangles. Angles follow GetAngle: 0 along
// +y, growing towards +x; integer results truncate toward zero.
#pragma once

#include "framework/core/Geometry.h"

// Minimum left and top, maximum right and bottom; empty rectangles count too.
void BoundingUnion(RECT* pOut, const RECT& a, const RECT& b);
// The point turned about the centre by angle + pi: with d = centre - point,
// the result is centre + |d| (sin(a + angle), cos(a + angle)), a the angle of d.
void RotatePointAbout(POINT& point, double angle, POINT centre);
void RotateXYAbout(int& x, int& y, double angle, POINT centre);
void RotateXYAboutD(double& x, double& y, double angle, double cx, double cy);
// The crossing of the lines through A and through B. When A rises or runs
// by at most one unit, B's midpoint instead (halves truncated toward zero).
// Throws CUserException when both lines are level or both upright, or for
// equal slopes. Far crossings saturate at the int range.
void IntersectLines(POINT* pOut, POINT a1, POINT a2, POINT b1, POINT b2);
// The band of width w on one side of the segment, at right angles to it:
// start, end, end + offset, start + offset with offset (-w cos a, w sin a).
void GetSegmentBand(POINT p1, POINT p2, int w, POINT out[4]);
void GetSegmentBandAtAngle(POINT p1, POINT p2, int w, double angle, POINT out[4]);
