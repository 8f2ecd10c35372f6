// The rectangle an element's frame really covers, the inner rectangle left
// for its text, and the outline polygon around the cards of an open island.
//
// Shapes are the style's outline forms (StyleData's Shape values): 0 none,
// 1 rectangle, 5 ellipse, the others rounded rectangles whose corners grow
// with the value. Only the low 16 bits of a width are used, unsigned. Zooms
// are percentages; divisions truncate toward zero.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/Types.h"

// Grows the rectangle by the frame line (unless the skip-plain flag is set
// and the shape is below 2) and, with a shadow, by the shadow's offset.
void InflateRectForLine(RECT& rc, LONG shape, DWORD width, LONG shadow, LONG depth, bool bSkipPlain, int z);

// The same with the style's Shape, Width, Shadow and Depth. A template so
// that this layer needs no knowledge of the style record.
template <class Style> void InflateRectForLine(RECT& rc, const Style& style, bool bSkipPlain, int z)
{
    InflateRectForLine(rc, style.Shape, style.Width, style.Shadow, style.Depth, bSkipPlain, z);
}

// Scales the rectangle by the zoom, then makes it the inner rectangle of the
// frame (inner flag) or the frame rectangle, less the shadow (inner flag
// only) and the margins (left, top, right, bottom amounts at 100 %) when
// given.
void GetInnerRectEx(RECT& rc, LONG shape, DWORD width, LONG shadow, LONG depth, const RECT* pMargins, bool bInner,
                    int z);

template <class Style> void GetInnerRect(RECT& rc, const Style& style, const RECT* pMargins, bool bInner, int z)
{
    GetInnerRectEx(rc, style.Shape, style.Width, style.Shadow, style.Depth, pMargins, bInner, z);
}

// The convex hull of all corners of the rectangles as a closed polygon: from
// the top-left corner of the topmost rectangle (the leftmost of several at the
// same height) clockwise on screen, no point on the line between its
// neighbours, the first point repeated at the end. The buffer needs room for
// 4 x count + 1 points. Returns the number of points written (0 for no
// rectangles).
int OutlineRects(const RECT* pRects, int count, POINT* pPoints);
