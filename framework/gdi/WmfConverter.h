// Windows metafiles (the 16-bit record form) from enhanced metafiles: a
// recording is made as an enhanced metafile (EmfRecorder.h) and its records
// are rewritten into the older form, the reverse of what WmfPlayer.h does.
//
// Kept from the platform: a new object takes the lowest free slot of the
// object table; GetWinMetaFileBits with a null buffer answers the size.
// Where this differs: the enhanced metafile holds device pixels as its
// logical units, and so does the result; the mapping mode asked for is not
// applied: the result opens with an anisotropic window of the picture's
// frame (or of what was drawn) in those units. The 16-bit form has no
// brush origin, no arc direction (arcs drawn clockwise get their end points
// swapped) and no bezier (curves are flattened); coordinates past 16 bits
// are clamped. Pattern blits and region fills become rectangles drawn with
// a null pen in the matching mix mode; a clip is set inside a saved state,
// a clip of several rectangles as their bounding rectangle less the
// rectangles of what lies outside them.
#pragma once

#include "framework/gdi/EmfPlayer.h"
#include "framework/gdi/WmfPlayer.h"

#include <cstddef>
#include <vector>

// The metafile bits (METAHEADER first, end record last) of the records of an
// enhanced metafile; pWindow, when given, is written as the window (origin
// and extent) the picture maps onto its frame. Empty when the bytes are not
// an enhanced metafile.
std::vector<BYTE> EnhMetaFileToWmfBits(const BYTE* pEmf, size_t nSize, const RECT* pWindow);

// The window of an enhanced metafile in its own logical units: its frame
// when it has one, else the bounds of what it draws.
RECT EnhMetaFileWindow(const ENHMETAHEADER& header);

// The metafile bits of an enhanced metafile, windowed by EnhMetaFileWindow.
// With a null buffer the size needed; else the size written, or 0 when the
// buffer is too small or the metafile cannot be converted.
UINT GetWinMetaFileBits(HENHMETAFILE hemf, UINT cbData16, LPBYTE pData16, INT iMapMode, HDC hdcRef);
