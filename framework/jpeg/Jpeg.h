// The JPEG codec the picture code reads and writes JPEG files with, over
// libjpeg-turbo. It keeps the roles of the platform's JPEG library: read the
// parameters of a JPEG held in memory, read the whole image as 24-bit
// blue-green-red rows, and write such rows as a JPEG. Where it differs: it
// needs no set-up (nothing is loaded at run time and the current directory is
// never changed), it writes to memory rather than to a named file, and only
// grey (1 channel) and colour (3 channel) JPEGs are read; CMYK and other
// channel counts are refused rather than misread.
#pragma once

#include "framework/core/Types.h"

#include <cstddef>
#include <vector>

namespace Jpeg
{

struct Params
{
    int width = 0;
    int height = 0;
    int channels = 0;
};

// The largest picture decoded, in pixels; bigger ones are refused before any
// pixel memory is taken.
constexpr long long kMaxPixels = 1ll << 27;

// The frame header of a JPEG in memory; false when the bytes are no JPEG.
bool ReadParams(const void* data, size_t size, Params& params);

// Decodes the whole image as 24-bit rows (blue, green, red), top row first,
// each followed by padBytes bytes left untouched: the caller's buffer holds
// height * (width * 3 + padBytes) bytes. Grey JPEGs come out with equal
// channels. False on any decoding error or a truncated image.
bool ReadImage(const void* data, size_t size, BYTE* pixels, size_t bufferBytes, int padBytes);

// Encodes width x height 24-bit rows (blue, green, red) as a baseline JPEG
// of the quality given (1-100). stride is the distance between rows in bytes;
// rows run top first when topDown, else bottom first.
bool WriteImage(const BYTE* pixels, int width, int height, int stride, bool topDown, int quality,
                std::vector<BYTE>& out);

} // namespace Jpeg
