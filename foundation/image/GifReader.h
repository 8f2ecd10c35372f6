// Our own GIF decoder: LZW, every frame of an animation, interlaced rows,
// the transparent colour, and the delay and disposal of each frame. Frames
// come out as 24-bit packed DIBs of the frame's own size, with an optional
// 1-bit mask of the transparent pixels.
//
// Hostile input: sizes, table lengths and sub-block lengths are checked
// against the bytes; pixel indices outside the colour table come out black;
// minimum code sizes outside 1..11 and codes not yet defined are failures.
#pragma once

#include "foundation/image/PackedDib.h"

#include "framework/core/Geometry.h"

#include <cstddef>

struct GifFrameInfo
{
    int delay = 0;    // hundredths of a second; 0 without a control extension
    int disposal = 0; // 0 without a control extension
    CRect rect;       // the frame in logical-screen pixels
};

// Frame `frame` (from 0) as a 24-bit bottom-up packed DIB; empty on failure,
// for a version above "89a" and past the last frame. With pMask, a 1-bit
// packed DIB (colour 0 black, colour 1 white) marking the transparent pixels
// with 1 is stored there when the frame has a transparent colour, else it is
// left empty; transparent pixels are then black in the picture, and white
// when no mask is asked for.
CPackedDib DecodeGifImage(const void* data, size_t size, int frame, CPackedDib* pMask, GifFrameInfo* pInfo);

// Bytes taken by one frame's image data: the minimum code size byte, the
// LZW sub-blocks and their terminator. -1 for data that cannot be decoded.
int MeasureLzwData(const BYTE* data, size_t left);
