// Gradient fills of figures and page backgrounds with plain GDI: the area is
// cut into bands of solid colour, 64 per colour pair, each painted with its
// own brush and without a pen; shapes other than rectangles are painted band
// by band through a region.
//
// Gradient arguments: two or three colours; the effect (0 top to bottom,
// 1 left to right, 2 centre outward); positions x and y from -50 to 50, taken
// as p = value + 50 clamped to 0 ... 100. Linear fills run from the first
// colour to the last, with the middle colour of three at p per cent of the
// length; centre-outward fills have the first colour at the centre, which
// lies at the position. A colour count other than 2 or 3 (it comes from
// stored data) paints nothing.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/gdi/GdiDefs.h"

#include <cstdint>

class CDC;
class CRgn;

// out[0 ... n - 1] from a to b per channel in hundredths; the last entry may
// fall short of b by the truncation.
void MakeColorRamp(COLORREF a, COLORREF b, int n, COLORREF* pOut);

// The inset-vector argument that asks for plain scaling.
inline const POINT* const kNoInsetVectors = reinterpret_cast<const POINT*>(~std::uintptr_t{0});

// ---- shapes
void FillGradientRect(CDC* pDC, const RECT& rect, const COLORREF* pColors, int count, int effect, int posX, int posY);
void FillGradientRectXY(CDC* pDC, int left, int top, int right, int bottom, const COLORREF* pColors, int count,
                        int effect, int posX, int posY);
void FillGradientRoundRect(CDC* pDC, const RECT& rect, int cornerWidth, int cornerHeight, const COLORREF* pColors,
                           int count, int effect, int posX, int posY);
void FillGradientRoundRectXY(CDC* pDC, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight,
                             const COLORREF* pColors, int count, int effect, int posX, int posY);
void FillGradientEllipse(CDC* pDC, int left, int top, int right, int bottom, const COLORREF* pColors, int count,
                         int effect, int posX, int posY);
void FillGradientPie(CDC* pDC, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2,
                     const COLORREF* pColors, int count, int effect, int posX, int posY);
void FillGradientChord(CDC* pDC, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2,
                       const COLORREF* pColors, int count, int effect, int posX, int posY);
// pVectors: inset vectors of a concave polygon, null to compute them, or
// kNoInsetVectors. The linear fill uses the context's polygon fill mode.
void FillGradientPolygon(CDC* pDC, const POINT* pts, int nPoints, const COLORREF* pColors, int count, int effect,
                         int posX, int posY, const POINT* pVectors);
// The band over the base edge A -> B (edge.left, edge.top) -> (edge.right,
// edge.bottom) of the thickness; effect 0 runs across the band, 1 along it.
void FillGradientRotatedRect(CDC* pDC, const RECT& edge, int thickness, const COLORREF* pColors, int count, int effect,
                             int posX, int posY);

// ---- painting routines
void FillLinearGradientRect(CDC* pDC, const RECT& rect, const COLORREF* pColors, int count, bool bLeftToRight, int posX,
                            int posY);
void FillLinearGradientInRegion(CDC* pDC, const RECT& bounds, CRgn* pClip, const COLORREF* pColors, int count,
                                bool bLeftToRight, int posX, int posY);
// form: 0 rectangle, 1 ellipse, 2 rounded rectangle with the corner.
void FillConcentricGradient(CDC* pDC, const RECT& rect, const COLORREF* pColors, int count, int posX, int posY,
                            int form, int cornerWidth, int cornerHeight);
// Elliptic rings cut by the region (a pie or chord).
void FillConcentricGradientInRegion(CDC* pDC, const RECT& bounds, const COLORREF* pColors, int count, int posX,
                                    int posY, CRgn* pClip);
void FillConcentricGradientPolygon(CDC* pDC, const RECT& bounds, const COLORREF* pColors, int count, int posX, int posY,
                                   const POINT* pts, int nPoints, const POINT* pVectors);
void FillLinearGradientBand(CDC* pDC, POINT a, POINT b, int thickness, const COLORREF* pColors, int count, bool bAlong,
                            int posX, int posY);
