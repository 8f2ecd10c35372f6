// Whether a point lies inside a polygon under the winding (non-zero) fill
// rule, with the half-open edges of a filled region: a point on a left or top
// edge is inside, one on a right or bottom edge outside, as for the pixels of
// a rectangle. Exact in integer arithmetic.
#pragma once

#include "framework/core/Geometry.h"

bool IsPointInPolygonWinding(const POINT* pts, int count, POINT pt);
