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
#include <functional>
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

// Decodes the image row by row as 24-bit rows (blue, green, red), top row
// first: onRow gets each row's number and bytes and returns false to stop,
// which fails the reading. maxWorkBytes bounds the decoder's buffers that
// grow with the image (a progressive stream keeps every coefficient until
// its last scan): a stream that needs more is refused, with *pWorkShort set.
// False on any decoding error, a truncated image or a refused row.
bool ReadRows(const void* data, size_t size, size_t maxWorkBytes, const std::function<bool(int, const BYTE*)>& onRow,
              bool* pWorkShort = nullptr);

// Encodes width x height 24-bit rows (blue, green, red) as a baseline JPEG
// of the quality given (1-100). stride is the distance between rows in bytes;
// rows run top first when topDown, else bottom first.
bool WriteImage(const BYTE* pixels, int width, int height, int stride, bool topDown, int quality,
                std::vector<BYTE>& out);

} // namespace Jpeg
