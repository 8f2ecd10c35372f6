// Drawing a DIB held as bytes (a BMP file or a packed DIB) into a rectangle:
// cropping, tiling, mirroring, palettes and the grey display modes. The
// caller's bytes are never written to: header fields that need filling in
// are fixed on a copy.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/gdi/Dc.h"

#include <cstddef>

// Drawing flags DrawDIB reads besides the display mode in bits 0-3.
constexpr DWORD DrawDibTile = 0x1000;
constexpr DWORD DrawDibMirror = 0x2000; // left to right
constexpr DWORD DrawDibUpsideDown = 0x4000;

// Where a picture of width x height goes when drawn into rcDest with the crop
// margins of DrawDIB: the destination (narrowed by negative margins) and the
// part of the picture drawn, counted from its top row.
struct DibPlacement
{
    CRect dst;
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
};
DibPlacement PlaceDib(const RECT& rcDest, const RECT* pCrop, int width, int height);

// Draws the picture into rcDest with the raster operation. pCrop holds the
// picture pixels to cut off at the left, top, right and bottom (null: none;
// a negative margin shrinks the destination instead). Tiles are the natural
// size times zoom / 100. Returns the picture's width and height, or (0, 0)
// when the bytes are no readable DIB or no palette could be made.
CSize DrawDIB(CDC* pDC, const RECT& rcDest, const RECT* pCrop, const void* data, size_t size, DWORD flags, int zoom,
              DWORD rop);
