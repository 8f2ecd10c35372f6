// The painters' working copy of a style: the block with Width turned from
// its width code into a pen width in pixels at the zoom, the inner white
// line of a double line after it, and the colours mapped for the drawing
// mode.
#pragma once

#include "foundation/draw/StyleShape.h"
#include "framework/core/Types.h"

class CDC;

// The low 16 bits of a style's Width code a line width: 0 the thinnest line,
// 0x8000 the double line, any other value w pixels at 100 %.
constexpr WORD WidthCodeDouble = 0x8000;

// The pen width in pixels of the width code at the zoom (never below 1).
int PenWidthForCode(int nWidthCode, int nZoom);
// The white inner line of the double line (0 below 100 %); 0 for other codes.
int InnerLineWidthForCode(int nWidthCode, int nZoom);
// The scaled style of the block for the drawing flags. Without a DC the
// colours stay as they are.
StyleShapeData MakeScaledStyle(const StyleData& style, int nZoom, DWORD dwFlags, CDC* pDC);
// The colour mapping alone (modes 1, 2 and 9).
void MapScaledStyleColors(StyleData& style, DWORD dwFlags, CDC* pDC);
