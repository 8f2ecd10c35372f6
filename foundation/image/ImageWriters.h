// Writing DIB pixels as PNG (libpng), GIF (gd), JPEG (the framework's JPEG
// codec) and BMP files, and the same encodings into memory for the
// clipboard.
//
// The BITMAP-described writers take a pointer to the colour table (RGBQUAD
// entries: 2, 16 or 256 for 1, 4 and 8 bits, none for 24 bits) immediately
// followed by the rows, bmWidthBytes apart; a positive bmHeight means the top
// row comes first, a negative one the bottom row. Files are encoded in
// memory first, so a failed write leaves no file behind.
#pragma once

#include "foundation/image/PackedDib.h"

#include "framework/core/String.h"

#include <cstddef>
#include <functional>
#include <vector>

// PNG at zlib level 6 (memory level 9 for 24 bits): 24-bit rows as RGB,
// 1, 4 and 8 bits as palette images of that depth. Other depths fail.
bool EncodePng(const void* colorsAndBits, const BITMAP& bm, std::vector<BYTE>& out);

// Row y (top first) of 32-bit pixels: blue, green, red and a byte that is
// not written; null stops the encoding as failed.
using PngRowSource = std::function<const BYTE*(int y)>;
// The next bytes of the file; false stops the encoding as failed.
using PngByteSink = std::function<bool(const BYTE* data, size_t count)>;
// The same pixels as EncodePng writes at 24 bits, with the rows asked for
// one at a time and the bytes handed on as they are made, so neither the
// pixels nor the file need be held whole; for speed on a page's tens of
// millions of pixels, every row is filtered by the row above and zlib runs at
// level 3 (a larger file than EncodePng's).
bool EncodePngRows(int width, int height, const PngRowSource& row, const PngByteSink& sink);
// 1 when the file was written; 0 otherwise.
int SaveDIBAsPng(const CString& path, const void* colorsAndBits, const BITMAP& bm);

// GIF87a, or GIF89a when transparentIndex names a colour. Needs a colour
// table (1, 4 or 8 bits).
bool EncodeGif(const void* colorsAndBits, const BITMAP& bm, int transparentIndex, std::vector<BYTE>& out);
int SaveDIBAsGif(const CString& path, const void* colorsAndBits, const BITMAP& bm, int transparentIndex = -1);

// Baseline JPEG of 24-bit rows at the quality given (75 is the codec's
// customary default).
constexpr int DefaultJpegQuality = 75;
bool EncodeJpeg(const void* bits, const BITMAP& bm, int quality, std::vector<BYTE>& out);
bool SaveDIBAsJpeg(const CString& path, const void* bits, const BITMAP& bm, int quality = DefaultJpegQuality);

// A BMP file (14-byte file header, 40-byte info header, table, rows) of a
// packed DIB or BMP file; false when the bytes are not a readable DIB.
bool EncodeBmp(const void* dib, size_t size, std::vector<BYTE>& out);
bool SaveDIBAsBmp(const CString& path, const void* dib, size_t size);

// Writes bytes to a file; a partly written file is removed.
bool WriteImageFile(const CString& path, const std::vector<BYTE>& bytes);
