// The clipboard's picture forms as MIME images: a packed DIB travels as
// "image/png" and "image/bmp" (a BMP file), and either comes back as a
// packed DIB. The clipboard itself puts and takes the bytes.
#pragma once

#include "foundation/image/PackedDib.h"

#include <cstddef>
#include <vector>

constexpr const char* ClipboardMimePng = "image/png";
constexpr const char* ClipboardMimeBmp = "image/bmp";

// PNG bytes of a packed DIB (or BMP file): palette DIBs of 1, 4 and 8 bits
// keep their palette, every other DIB becomes 24-bit RGB. Empty on failure.
std::vector<BYTE> DibToClipboardPng(const void* dib, size_t size);
// BMP file bytes of a packed DIB (or BMP file). Empty on failure.
std::vector<BYTE> DibToClipboardBmp(const void* dib, size_t size);
// The packed DIB of clipboard bytes of one of the two types; empty for
// another type or bytes that do not decode.
CPackedDib DibFromClipboardImage(const char* mimeType, const void* data, size_t size);
