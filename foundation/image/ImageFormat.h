// Recognising picture bytes and telling their natural size. Pictures are
// kept as the bytes of the files users dropped in, so every field read here
// is checked against the byte count first: bytes too short for a test fail
// that test.
#pragma once

#include "framework/core/Geometry.h"

#include <cstddef>

// Image kind codes, stored with pictures.
constexpr int ImageKindBmp = 0;      // BMP file or packed DIB
constexpr int ImageKindMetafile = 1; // placeable Windows metafile or enhanced metafile
constexpr int ImageKindJpeg = 2;
constexpr int ImageKindGif = 3;
constexpr int ImageKindPng = 4;
constexpr int ImageKindUnknown = 99;

// The kind of the bytes: metafile keys first, then a DIB header size of 40
// or 12, "GIF", the PNG signature, and last a JPEG whose header reads.
int GetImageFormat(const void* data, size_t size);

// The natural width and height in pixels; (0, 0) when unknown. Metafiles are
// measured at 86 pixels to the inch.
CSize GetImageSize(const void* data, size_t size);

// The 32-bit big-endian value at p (four readable bytes).
DWORD ReadBigEndian32(const void* p);
