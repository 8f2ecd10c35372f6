// Line styles and the one routine that draws a straight segment in any style
// on any device. A line style is a LOGPEN whose style word carries the dash
// code in bits 0-3 (0 solid, 1 dashed, 2 dotted, 3 dash-dot, 4 dash-dot-dot,
// 5 wave, 6-15 solid) and the flags below; a null style means the pen
// selected into the device context.
//
// Wide lines whose ends must be cut square, double lines and dashes on
// devices that refuse patterned wide pens are collected as filled bands and
// painted together by FlushPendingPolygons, so the segments of a polyline
// join without gaps. Shapes follow one calling order: ResetDashPhase, one
// DrawStyledLine per edge, FlushPendingPolygons.
//
// The pending bands, their colour and the dash phase are kept per thread:
// the presentation's drawing thread and the user-interface thread paint at
// the same time, and each drawing's reset-to-flush sequence stays whole.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/gdi/GdiDefs.h"

class CDC;
class CPen;
class CBrush;

constexpr UINT LS_DOUBLE = 0x10000000;
// The pattern walk's dash unit is a third of the width, as for double lines.
constexpr UINT LS_FINEDASH = 0x20000000;
constexpr UINT LS_CODE_MASK = 0x0000000F;
constexpr UINT LS_WAVE = 5;

// A new pen for the style, or null (wave code, or refused by the platform);
// the caller deletes it. A width of 0 is set to 1 in the record (all codes
// but the wave).
CPen* CreateLinePen(LOGPEN* pStyle);
// The pen selected into the output context (else the attribute context);
// non-zero on success, zero with the record untouched when there is none.
int GetCurrentLogPen(CDC* pDC, LOGPEN* pLogPen);
bool IsCurrentPenNull(CDC* pDC);
// CreateLinePen of the current pen; null without a pen or for the null pen.
CPen* CreatePenLikeCurrent(CDC* pDC);

// Draws one segment. A solid double line, and a wide dashed one that ends in
// ink, stay pending until the caller flushes.
void DrawStyledLine(CDC* pDC, int x1, int y1, int x2, int y2, LOGPEN* pStyle);
// From the current position to (x, y), which becomes the current position.
void DrawStyledLineTo(CDC* pDC, int x, int y, LOGPEN* pStyle);

void ResetDashPhase(CDC* pDC);
void FlushPendingPolygons(CDC* pDC);
// Appends the edges of one band of width w along the segment; draws nothing.
void AddLineBand(CDC* pDC, int x1, int y1, int x2, int y2, int w, double angle, bool bDouble);
// Fills the polygon of the first edge in order and the second in reverse.
void FillBandPolygon(CDC* pDC, const POINT* pFirst, const POINT* pSecond, int n, COLORREF color);

// The calling thread's position in the dash pattern.
DWORD GetDashPhase();
// Devices that refuse patterned wide pens get the pattern walk; this makes
// the calling thread's drawings take that path (for such devices and tests).
void RefusePatternedPens(bool bRefuse);

bool IsBrushNull(CBrush* pBrush);
// White for DIB pattern brushes.
COLORREF GetBrushColor(CBrush* pBrush);
// 1, 3 and 4 unchanged; anything else is 2.
int NormalizeShadeCode(int nShade);
// 1 light grey, 3 dark grey, 4 black, anything else grey (stock brushes).
COLORREF GetGrayShade(int nShade);
