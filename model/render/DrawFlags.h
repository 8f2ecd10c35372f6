// The drawing flags every painter receives: the low four bits are the
// drawing mode, the bits above switch parts of a picture on or off.
#pragma once

#include "framework/core/Types.h"

namespace DrawFlag
{
constexpr DWORD ModeMask = 0x0F;
// Figure texts without colour are drawn a second time clipped to the outline.
constexpr DWORD ClippedFigureText = 0x10;
// A 1-pixel outline with a visible pen even where the style has no line.
constexpr DWORD Outline = 0x20;
// In-place text editing: a frameless element gets a light-grey frame.
constexpr DWORD TextEditing = 0x40;
constexpr DWORD ClipboardBitmap = 0x80;
// The picture painter's own inner pass of a composed transparent picture.
constexpr DWORD InnerPicturePass = 0x100;
// Presentation: anti-aliased text, children waiting for their animation
// skipped, no QR backdrop.
constexpr DWORD Presentation = 0x200;
constexpr DWORD WorkCardNumber = 0x400;
constexpr DWORD WorkCardPerson = 0x800;
constexpr DWORD NoFileIconText = 0x1000;
constexpr DWORD NoMacroButtonText = 0x2000;
// A metafile for the clipboard; also the fill routine's metafile switch.
constexpr DWORD ClipboardMetafile = 0x8000;
} // namespace DrawFlag

// Drawing modes (flags & DrawFlag::ModeMask). 5 and 12 draw like colour.
enum DrawMode : int
{
    DrawModeColor = 0,
    DrawModeMonochrome = 1,
    DrawModeGray = 2,
    DrawModeSelection = 3,
    DrawModeSketch = 4,
    DrawModeDragMask = 6,
    DrawModeDragImage = 7,
    DrawModeDragOutline = 8,
    DrawModeDragPreview = 9,
    DrawModeHighlight = 10,
    DrawModePartsList = 11,
    DrawModeSilhouette = 13,
    DrawModePropertyPreview = 14,
    DrawModeThumbnail = 15
};

inline int GetDrawMode(DWORD dwFlags)
{
    return static_cast<int>(dwFlags & DrawFlag::ModeMask);
}

// Colours of the drop-target highlight (mode 10).
constexpr COLORREF HighlightLineColor = 0xC08080;
constexpr COLORREF HighlightFillColor = 0xFFC0C0;
