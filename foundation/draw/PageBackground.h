// Page backgrounds: a colour or tile pattern, a gradient or a picture, once
// for the page or once into every panel of a partitioned page.
//
// PageBackgroundProperty is the stored 28-byte union of the page form; the
// page record embeds it. PageBackgroundData is what drawing needs of a form
// snapshot: page lengths in tenths of a millimetre, the background and the
// partitions.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/Types.h"

#include <cstddef>

class CDC;

#pragma pack(push, 1)

struct BackgroundFill
{
    COLORREF Color0; // the tile's white pixels, or the solid colour
    COLORREF Color1; // the tile's black pixels
    LONG Pattern;    // 1 solid, 2-31 tiles
};

struct BackgroundGradation
{
    LONG ColorCount;
    COLORREF Color0;
    COLORREF Color1;
    COLORREF Color2;
    LONG Effect;
    LONG Horizontal;
    LONG Vertical;
};

struct BackgroundImage
{
    LONG Layout;    // 1 stretched, 2 centred, any other tiled
    COLORREF Color; // painted under the picture
};

union PageBackgroundProperty {
    BackgroundFill Fill;
    BackgroundGradation Gradation;
    BackgroundImage Image;
};

#pragma pack(pop)

static_assert(sizeof(BackgroundFill) == 12);
static_assert(sizeof(BackgroundGradation) == 28);
static_assert(offsetof(BackgroundGradation, Vertical) == 24);
static_assert(sizeof(BackgroundImage) == 8);
static_assert(sizeof(PageBackgroundProperty) == 28);

// Background kinds: the signed upper half of Background.
constexpr int PageBackgroundNone = 0;
constexpr int PageBackgroundFill = 1;
constexpr int PageBackgroundGradient = 2;
constexpr int PageBackgroundPicture = 3;

struct PageBackgroundData
{
    LONG Width = 0;
    LONG Height = 0;
    RECT Margin{}; // left, top, right, bottom
    LONG Background = 0;
    PageBackgroundProperty BackgroundProperty{};
    DWORD BackgroundSize = 0;
    const BYTE* pBackgroundData = nullptr; // the picture file's bytes, or null
    SHORT HorzPartition = 0;               // panels across less one
    SHORT HorzPartitionWidth = 0;
    SHORT VertPartition = 0; // panels down less one
    SHORT VertPartitionWidth = 0;
    LONG Partitioned = 0;

    int GetKind() const { return static_cast<SHORT>(static_cast<DWORD>(Background) >> 16); }
};

// Paints the background into the rectangle and returns its main colour
// (white when none is painted). Nothing is painted in black-and-white mode,
// and a page without background stays unpainted on a printer.
COLORREF DrawPageBackgroundPart(CDC* pDC, const RECT& rect, const PageBackgroundData& form, int zoom, DWORD flags);
// The whole background once, or once into every panel of a partitioned
// page; the colour of the last part painted.
COLORREF DrawPageBackground(CDC* pDC, const RECT& pageRect, const PageBackgroundData& form, int zoom, DWORD flags);
