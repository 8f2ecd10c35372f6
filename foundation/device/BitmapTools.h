// Bitmap sizes and the disabled look of tool-bar and menu bitmaps.
#pragma once

#include "framework/core/Color.h"
#include "framework/core/Geometry.h"
#include "framework/gdi/GdiDefs.h"

// Width and height of the bitmap; (0, 0) for none.
CSize GetBitmapSize(HBITMAP hBitmap);

// A new screen-compatible bitmap of the same size holding the bitmap's
// picture in two colours: white where red, green and blue each lie within
// 16 of the background colour's, black elsewhere. The caller deletes it
// (DeleteObject). Null for no bitmap or an empty one.
HBITMAP CreateDisabledBitmap(HBITMAP hBitmap, COLORREF crBackground);
// The same against the system's button-face colour.
HBITMAP CreateDisabledBitmapBtnFace(HBITMAP hBitmap);
