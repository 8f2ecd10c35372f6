// The clipboard's picture forms as MIME images: a packed DIB travels as
// "image/png" and "image/bmp" (a BMP file), and either comes back as a
// packed DIB. The clipboard itself puts and takes the bytes.
//
// The readers of the paste commands, which open the clipboard around them:
// their results are new buffers the caller keeps (the size out of the
// platform's readers is the buffer's size), empty when the form is missing
// or its data is damaged.
#pragma once

#include "foundation/PackedDib.h"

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

// CF_BITMAP as a packed DIB of 1, 4, 8 or 24 bits by the bitmap's depth;
// with bFileForm as a BMP file (the 14-byte file header first).
CPackedDib GetClipboardBitmapDIB(bool bFileForm);
// CF_DIB as a 24-bit packed DIB.
CPackedDib GetClipboardDIB();
// The bits of CF_ENHMETAFILE (made from CF_METAFILEPICT when only that is
// there): a buffer of the metafile's size, filled only with bCopy.
std::vector<BYTE> GetClipboardEMFBits(bool bCopy);
