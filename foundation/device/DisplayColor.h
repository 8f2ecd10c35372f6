// Display colour mapping: one rule for what a colour becomes when the view
// shows a diagram in colour, grey scale or black and white, and the grey of a
// colour used for palettes and dimmed images. CLR_NONE (-1) passes every
// mapping unchanged.
#pragma once

#include "framework/core/Color.h"
#include "framework/core/Types.h"

class CDC;

// Display modes: the low 4 bits of the drawing flags painters pass down.
constexpr DWORD DisplayModeMask = 0x0F;
constexpr DWORD DisplayModeColor = 0;
constexpr DWORD DisplayModeMonochrome = 1;
constexpr DWORD DisplayModeGrayScale = 2;

// g = (R + G + B) / 3, plus 128 with the lighten flag, at most 255, in all
// three channels; the top byte of the result is 0. CLR_NONE stays CLR_NONE.
COLORREF ColorToGray(COLORREF color, bool bLighten);
// The same grey, keeping the top byte of the input (palette entries carry
// flags there, so every value is a colour here).
DWORD ColorToGrayWithFlags(DWORD color, bool bLighten);

// The colour nearest to the colour's grey (ColorToGray, not lightened) that
// the device context can show; the grey itself without a context.
COLORREF GetNearestGray(CDC* pDC, COLORREF color);

// The colour to use in the display mode of the drawing flags. The device
// context is not consulted.
COLORREF MapDisplayColor(CDC* pDC, COLORREF color, DWORD drawingFlags);
