// Two-colour tile brushes for fills, and the zoomed fill that magnifies
// their tiles. Pattern numbers: 0 the null brush, 1 (and anything above 31)
// a solid brush of the colour, 2-31 an 8 x 8 tile of the resource library
// whose white pixels take the colour and whose black pixels the second
// colour.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/gdi/GdiObject.h"

class CDC;

class CPatternBrush : public CBrush
{
public:
    CPatternBrush() = default;
    CPatternBrush(UINT nPattern, COLORREF color, COLORREF second);
    ~CPatternBrush() override;

    // True when the brush handle was attached. A missing tile resource
    // leaves the brush without a handle.
    BOOL Create(UINT nPattern, COLORREF color, COLORREF second);
    // The recoloured tile, or null for null and solid brushes.
    CBitmap* GetTile() const { return m_pTile; }

private:
    CBitmap* m_pTile = nullptr;
};

// The tile resource of a pattern number 2-31, 0 for the others.
UINT GetPatternTileId(UINT nPattern);

// Fills the rectangle with the brush's tiles magnified to the zoom rounded
// to whole hundreds (never below 100 %), clipped to the region when given.
// A brush without a tile fills plainly.
void FillRectWithPatternBitmap(CDC* pDC, CPatternBrush* pBrush, const RECT& rect, int zoom, CRgn* pClip);
