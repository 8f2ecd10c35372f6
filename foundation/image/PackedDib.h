// Packed device-independent bitmaps: one block holding a 40-byte
// BITMAPINFOHEADER, its colour table and the pixel rows (padded to 4 bytes,
// bottom row first unless the height is negative). They are the common form
// of decoded pictures, of exported pages and of clipboard pictures, and are
// handed to the caller as a byte vector (empty meaning "no picture").
//
// The header helpers here take headers that were already validated (by
// ReadBmpLayout, or made by this code).
#pragma once

#include "framework/gdi/GdiObject.h"

#include <vector>

using CPackedDib = std::vector<BYTE>;

// biClrUsed when not 0, else Dib::GetPaletteSize of the bit count; a 12-byte
// core header counts Dib::GetPaletteSize of its bcBitCount.
int GetDIBColorCount(const void* header);
// The colour count times 3 for a core header, times 4 otherwise.
int GetColorTableBytes(const void* header);

// A palette of the header's colour table, or the fixed 3-3-2 colour cube for
// a DIB without one. The caller deletes it; null when memory is short.
CPalette* MakeDIBPalette(const void* headerAndTable);

// The pixels of a bitmap as a packed DIB of bitCount bits (0: the bitmap's
// own depth, 24 for colour bitmaps). With bFlip the rows are stored top row
// first although the header keeps a positive height. Empty on failure.
CPackedDib HBitmapToDIB(HBITMAP hBitmap, int bitCount, bool bFlip);
CPackedDib BitmapToDIB(CBitmap* pBitmap, int bitCount, bool bFlip);
CPackedDib BitmapToDIBOwnDepth(CBitmap* pBitmap, bool bFlip);
// A new bitmap with the same size, depth and pixels; null on failure.
CBitmap* CopyBitmap(CBitmap* pBitmap);

// A fresh bottom-up packed DIB of the size and depth with the colour table
// given (colorCount entries), pixels zeroed; empty when the size is not
// positive, larger than a DIB may be (Dib::kMaxPixels), or the table is.
CPackedDib MakeDib(int width, int height, int bitCount, const RGBQUAD* colors, int colorCount);
// The same at 24 bits, without a table.
CPackedDib MakeDib24(int width, int height);
