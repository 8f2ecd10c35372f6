// Small drawing helpers that many windows share: 3-D edge lines, size grips,
// tiled bitmap backgrounds and the cells of the Gantt chart's header.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/gdi/GdiDefs.h"

class CDC;

// A line in the button-highlight or button-shadow colour with a second line
// in the other colour beside it (right of an upright line, below a level
// one, two below-right of a sloping one). Sunken starts with the shadow.
void DrawEdgeLine(CDC* pDC, int x1, int y1, int x2, int y2, bool bSunken);
// nCount diagonal edge lines in the lower right corner, each 4 pixels further
// out; left and top of the rectangle receive the last line's start point.
void DrawSizeGrip(CDC* pDC, CRect& rect, int nCount);
// Fills the rectangle with the bitmap resource of the resource library
// repeated from the rectangle's top-left corner.
void DrawResourceBitmap(CDC* pDC, const RECT& rect, UINT nID);
// The same with a bitmap the caller loaded, which this takes and frees.
void DrawBitmapTiled(CDC* pDC, const RECT& rect, HBITMAP hBitmap);
// Draws the text centred on one line in (left, top + 1, left + w + 2, bottom)
// and a line at x = left + w + 1, moves the cell's left to left + w + 3 and
// returns w + 3; w is nWidth, or the item's width when nWidth is 0.
int DrawHeaderCell(CDC* pDC, CRect& cell, const CString& text, int nItemWidth, int nWidth);

// The size of the text in the font of the device context's attribute context.
CSize GetTextSize(CDC* pDC, const CString& text);
// Clears the LOGFONT, puts the face name (at most 31 bytes, whole
// characters) and the character set into it, and copies the first font the
// context enumerates for them over it. True when one was found (its pitch
// and family byte is not 0).
bool FindFont(CDC* pDC, const char* pszFaceName, LOGFONT* pLogFont, BYTE nCharSet);
