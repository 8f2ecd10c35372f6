// Inset vectors of a concave polygon for the centre-outward gradient: the
// copy of the polygon at fraction t (0 to 1) moves vertex i to vertex
// i + t x vector i, and the copies stay nested inside the polygon. A convex
// polygon gets no vectors; the caller scales it toward the centre instead.
//
// Directions follow GetAngle: an angle a is the step (sin a, cos a).
#pragma once

#include "framework/core/Geometry.h"

#include <vector>

// Half angle h between the bisector and either edge, and the bisector's
// direction theta, of the vertex; the bisector lies in the sector turning
// from the edge toward prev to the edge toward next with growing angle.
void GetVertexBisector(POINT prev, POINT vertex, POINT next, double& h, double& theta);

// One vector per input point, or none when the polygon is convex or
// degenerate (fewer than 3 points, zero width or height). A polygon closed by
// repeating its first point gets the first vector repeated. Throws
// CUserException when no vertex reaches 3 units inward in either
// orientation.
std::vector<POINT> ComputePolygonInsetVectors(const POINT* pts, int count);
