// The area of an element drawn from its text style: outline form, fill,
// outline pen and drop shadow, and the shadow whose edge fades from the
// background into the shadow colour.
//
// The caller prepares the style (colours already mapped for the display
// mode) and sets the context's background colour to the colour behind the
// element, toward which the faded shadow blends.
#pragma once

#include "foundation/draw/StyleData.h"
#include "framework/core/Geometry.h"

#include <cstddef>

class CDC;
class CRgn;

#pragma pack(push, 1)
// The painters' working copy: the style block, then the double-outline flag.
struct StyleShapeData
{
    StyleData Style;
    LONG DoubleOutline; // non-zero: the outline is a double line
};
#pragma pack(pop)
static_assert(sizeof(StyleShapeData) == 284);
static_assert(offsetof(StyleShapeData, DoubleOutline) == 280);

// The shape's area at the zoom; the caller deletes it. Null when the shadow
// leaves no room inside outer bounds. With bOuter the rectangle is the
// shape's bounds, shadow included; without it, the text area the shape is
// grown around.
CRgn* CreateFigureRegion(const RECT& rect, const StyleShapeData& style, bool bOuter, int zoom);
// Shadow, fill and outline. pReadBack is a context whose pixels under the
// shadow can be read (null for printers and preview); bHardShadow asks for
// a solid shadow.
void PaintStyleShape(CDC* pDC, const RECT& rect, const StyleShapeData& style, bool bOuter, int zoom, CDC* pReadBack,
                     bool bHardShadow);
// A shadow over the rectangle with rounded corners (cx, cy) that darkens from
// the background at its edge to the colour over the depth, one level per
// step of depth / 20.
void DrawSoftShadow(CDC* pDC, const RECT& shadow, int cx, int cy, int depth, COLORREF color, CDC* pReadBack);
// a faded toward the floor b by c of d steps; never lightens.
int FadeValue(int a, int b, int c, int d);
