// The PNG writer as it was before it took rows one at a time: the colour
// table and rows copied whole into a buffer of their own and handed to
// libpng at once, zlib level 6 (memory level 9 for 24 bits). The streamed
// writers must give these bytes.
#pragma once

#include "framework/core/Types.h"
#include "framework/gdi/Dib.h"
#include "tests/support/StreamedPng.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace WholeImagePngDetail
{
inline bool Write(png_structp png, png_infop info, int width, int height, int bits,
                  const std::vector<png_color>& palette, std::vector<BYTE*>& rows, std::vector<BYTE>* out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, StreamedPngDetail::Append, StreamedPngDetail::Flush);
    png_set_compression_level(png, 6);
    int colorType = PNG_COLOR_TYPE_PALETTE, depth = bits;
    if (bits == 24)
    {
        png_set_compression_mem_level(png, 9);
        colorType = PNG_COLOR_TYPE_RGB;
        depth = 8;
    }
    else
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (bits == 24)
        png_set_bgr(png);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    return true;
}
} // namespace WholeImagePngDetail

// The file of a colour table and rows laid out as EncodePng takes them (1, 4,
// 8 or 24 bits; rows a DWORD-aligned stride apart, top first for a positive
// height); empty on failure.
inline std::vector<BYTE> WholeImagePng(const void* colorsAndBits, const BITMAP& bm)
{
    const int bits = bm.bmBitsPixel;
    const int width = bm.bmWidth;
    const int height = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    const int colors = Dib::GetPaletteSize(bits);
    const size_t stride = static_cast<size_t>(Dib::Stride(width, bits));
    const BYTE* src = static_cast<const BYTE*>(colorsAndBits);
    std::vector<png_color> palette;
    for (int i = 0; i < colors; ++i, src += 4)
        palette.push_back(png_color{src[2], src[1], src[0]});
    std::vector<BYTE> pixels(src, src + stride * static_cast<size_t>(height));
    std::vector<BYTE*> rows(static_cast<size_t>(height));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = pixels.data() + (bm.bmHeight > 0 ? i : rows.size() - 1 - i) * stride;
    std::vector<BYTE> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const bool ok = info != nullptr && WholeImagePngDetail::Write(png, info, width, height, bits, palette, rows, &out);
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    if (!ok)
        out.clear();
    return out;
}
