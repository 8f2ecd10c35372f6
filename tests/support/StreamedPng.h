// PNG files of any size written a row at a time through libpng: a flat
// picture of a hundred million pixels takes a few hundred kilobytes of file
// and no more memory than one row to make.
#pragma once

#include "framework/core/Color.h"
#include "framework/core/Types.h"

#include <png.h>

#include <csetjmp>
#include <functional>
#include <vector>

namespace StreamedPngDetail
{
inline void Append(png_structp png, png_bytep data, size_t n)
{
    auto* out = static_cast<std::vector<BYTE>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
inline void Flush(png_structp) {}

using PixelOf = std::function<COLORREF(int x, int y)>;

inline void MakeRow(const PixelOf& pixel, int y, std::vector<BYTE>& row)
{
    for (size_t x = 0; x < row.size() / 3; ++x)
    {
        const COLORREF c = pixel(static_cast<int>(x), y);
        row[3 * x] = GetRValue(c);
        row[3 * x + 1] = GetGValue(c);
        row[3 * x + 2] = GetBValue(c);
    }
}

// Objects with destructors stay outside: libpng leaves by a jump.
inline bool Write(png_structp png, png_infop info, int width, int height, bool interlaced, const PixelOf* pixel,
                  std::vector<BYTE>* row, std::vector<BYTE>* out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, Append, Flush);
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int passes = interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y)
        {
            MakeRow(*pixel, y, *row);
            png_write_row(png, row->data());
        }
    png_write_end(png, info);
    return true;
}
} // namespace StreamedPngDetail

// An RGB PNG of width x height pixels coloured by pixel(x, y); empty on
// failure.
inline std::vector<BYTE> StreamedPng(int width, int height, const StreamedPngDetail::PixelOf& pixel,
                                     bool interlaced = false)
{
    std::vector<BYTE> out;
    std::vector<BYTE> row(static_cast<size_t>(width) * 3);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const bool ok =
        info != nullptr && StreamedPngDetail::Write(png, info, width, height, interlaced, &pixel, &row, &out);
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    return ok ? out : std::vector<BYTE>();
}

// One colour all over.
inline std::vector<BYTE> FlatPng(int width, int height, COLORREF colour)
{
    return StreamedPng(width, height, [colour](int, int) { return colour; });
}
