// Colours derived from a base colour for owner-drawn tabs, bars and edges,
// stock brush colours, colour replacement in bitmaps and the screen depth.
// Colours are COLORREF values (red in the low byte).
#pragma once

#include "framework/core/Color.h"
#include "framework/core/Types.h"

class CBitmap;

COLORREF GetStockBrushColor(int nIndex);
COLORREF GetLightGrayColor();
COLORREF GetGrayColor();
COLORREF GetDarkGrayColor();
// White for 0x808080 and 0x7F7F7F; otherwise each channel c becomes
// c ^ 0x80 when it is 0x7F or 0x80, else c ^ 0xFF.
COLORREF GetContrastColor(COLORREF color);
// 0xC0C0C0 for white; otherwise each channel min(c + 0xC0, 0xFF).
COLORREF GetPaleColor(COLORREF color);
COLORREF GetLightEdgeColor(COLORREF color);
// 0x808080 for 0xC0C0C0; otherwise each channel c - 127 above 127, else 0.
COLORREF GetDarkEdgeColor(COLORREF color);
COLORREF GetDarkerEdgeColor(COLORREF color);
// Each channel differs by less than 5.
bool IsColorClose(COLORREF a, COLORREF b);
// Every pixel, row by row from the top, takes the "to" colour of the first
// pair whose "from" colour it matches (close colours count on screens of 16
// bits or fewer, exact ones above). pPairs holds nCount pairs (from, to).
// False when the bitmap cannot be selected into a memory context.
bool ReplaceBitmapColors(CBitmap* pBitmap, const COLORREF* pPairs, int nCount);
// Bits per pixel times planes of the screen, read once.
int GetDisplayColorDepth();
