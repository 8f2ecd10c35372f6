/*
 * Encodes DIB pixels as PNG, GIF, JPEG or BMP. Each encoder that fills a vector clears it first
 * and checks its input before it encodes, and the saving functions write a file only when the
 * encoder succeeded. Both PNG entry points describe their pixels in one source structure and share
 * one libpng routine, which pulls rows through a callback and pushes bytes to a vector or a sink.
 * libpng errors travel by longjmp, so callbacks turn their failures into png_error.
 */
#include "foundation/image/ImageWriters.h"

#include "foundation/image/BmpReader.h"

#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/gdi/Dib.h"
#include "framework/jpeg/Jpeg.h"
#include "framework/os/Library.h"
#include "framework/os/SafeSaveFile.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include <gd.h>
#include <png.h>

namespace
{

// The GIF writer's functions, from its library opened at the first GIF;
// bLoaded is false when it cannot be opened.
struct GdFunctions
{
    decltype(gdImageCreate)* create = nullptr;
    decltype(gdImageDestroy)* destroy = nullptr;
    decltype(gdImageColorTransparent)* transparent = nullptr;
    decltype(gdImageGifPtr)* gifPtr = nullptr;
    decltype(gdFree)* free = nullptr;
    bool bLoaded = false;
};

const GdFunctions& Gd()
{
    // Built once, at the first call. A failed load is remembered too, so later GIFs fail at once
    // without another attempt to open the library.
    static const GdFunctions functions = [] {
        GdFunctions f;
        // Kept open for the rest of the run: the functions stay valid.
        HMODULE h = AfxLoadLibrary(TIVANE_GD_LIBRARY);
        // One function that fails to bind leaves bLoaded false, so callers need to test only that
        // flag before using the pointers.
        f.bLoaded = h != nullptr && BindFunction(h, "gdImageCreate", f.create) &&
                    BindFunction(h, "gdImageDestroy", f.destroy) &&
                    BindFunction(h, "gdImageColorTransparent", f.transparent) &&
                    BindFunction(h, "gdImageGifPtr", f.gifPtr) && BindFunction(h, "gdFree", f.free);
        return f;
    }();
    return functions;
}

bool ValidBitmap(const void* p, const BITMAP& bm)
{
    // INT32_MIN is ruled out before the height is negated, because its negation overflows; the
    // callers negate bmHeight themselves and rely on this check having passed.
    return p != nullptr && bm.bmWidth > 0 && bm.bmHeight != 0 && bm.bmHeight != INT32_MIN && bm.bmWidth <= 0xFFFF &&
           (bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight) <= 0xFFFF;
}

void WriteToVector(png_structp png, png_bytep data, size_t count)
{
    auto* out = static_cast<std::vector<BYTE>*>(png_get_io_ptr(png));
    // A C++ exception must not unwind through libpng's C frames, so running out of memory is
    // turned into a libpng error here.
    try
    {
        out->insert(out->end(), data, data + count);
    }
    catch (const std::bad_alloc&)
    {
        png_error(png, "out of memory");
    }
}

void WriteToSink(png_structp png, png_bytep data, size_t count)
{
    const auto* sink = static_cast<const PngByteSink*>(png_get_io_ptr(png));
    if (!(*sink)(data, count))
        png_error(png, "not written");
}

// Passed in place of null, for which libpng would use its own stdio flush and take the io pointer
// for a FILE*.
void FlushNothing(png_structp) {}
[[noreturn]] void OnPngError(png_structp png, png_const_charp)
{
    // libpng requires that an error handler does not return. This lands at the setjmp in
    // WritePngCore, which then returns false.
    png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

// What the writer encodes: 1, 4 or 8 bits with a table of RGBQUAD entries,
// 24-bit rows or 32-bit rows whose fourth byte is dropped, so both give the
// same file.
struct PngSource
{
    int width = 0;
    int height = 0;
    int bitCount = 0;
    int colorCount = 0;
    // Stays null for 24- and 32-bit sources, which have no table.
    const BYTE* table = nullptr;
    // Borrowed: the function object must outlive the WritePng call.
    const PngRowSource* row = nullptr;
    // A page's picture, tens of millions of pixels: one cheap filter and
    // a quick compression level instead of trying every filter per row.
    bool bFast = false;
};

// The libpng calls; objects with destructors live outside (errors jump here).
bool WritePngCore(png_structp png, png_infop info, const PngSource& source, png_rw_ptr write, void* io)
{
    // Reached a second time when a later libpng call fails, including one made from a write
    // callback. The structures are left for WritePng to destroy.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, io, write, FlushNothing);
    png_set_compression_level(png, source.bFast ? 3 : 6);
    if (source.bFast)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    const bool bRgb = source.bitCount >= 24;
    int colorType, depth;
    if (bRgb)
    {
        png_set_compression_mem_level(png, 9);
        colorType = PNG_COLOR_TYPE_RGB;
        depth = 8;
    }
    else
    {
        colorType = PNG_COLOR_TYPE_PALETTE;
        depth = source.bitCount;
        png_color palette[256];
        for (int i = 0; i < source.colorCount; ++i)
        {
            const BYTE* q = source.table + sizeof(RGBQUAD) * static_cast<size_t>(i);
            // RGBQUAD stores blue first, png_color red first, so bytes 0 and 2 change places.
            palette[i] = png_color{q[2], q[1], q[0]};
        }
        png_set_PLTE(png, info, palette, source.colorCount);
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(source.width), static_cast<png_uint_32>(source.height), depth,
                 colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The row transforms are set after png_write_info, because libpng takes the colour type and
    // channel count from the header written there. Without the BGR one, red and blue would be
    // swapped.
    if (bRgb)
        png_set_bgr(png);
    // When writing, a filler after the colours means that the fourth byte of each pixel is
    // skipped, leaving a three-channel file.
    if (source.bitCount == 32)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < source.height; ++y)
    {
        // The row has to stay valid only until png_write_row returns, so a source may reuse one
        // buffer for every row.
        const BYTE* pRow = (*source.row)(y);
        if (pRow == nullptr)
            png_error(png, "no row");
        png_write_row(png, pRow);
    }
    png_write_end(png, info);
    return true;
}

bool WritePng(const PngSource& source, png_rw_ptr write, void* io)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Both outcomes come back here, so the libpng structures are freed once whether the encoding
    // finished or jumped out.
    const bool ok = WritePngCore(png, info, source, write, io);
    png_destroy_write_struct(&png, &info);
    return ok;
}

} // namespace

bool WriteImageFile(const CString& path, const std::vector<BYTE>& bytes)
{
    // Through the save helper: a picture that fails half-way leaves the one it
    // was to replace as it was.
    return SaveFileBytes(path, bytes.data(), bytes.size());
}

bool EncodePng(const void* colorsAndBits, const BITMAP& bm, std::vector<BYTE>& out)
{
    out.clear();
    int bits = bm.bmBitsPixel;
    // 32 bits is refused here although WritePngCore can take it; that depth comes in through
    // EncodePngRows.
    if (!ValidBitmap(colorsAndBits, bm) || (bits != 1 && bits != 4 && bits != 8 && bits != 24))
        return false;
    PngSource source;
    source.width = bm.bmWidth;
    source.height = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    source.bitCount = bits;
    source.colorCount = Dib::GetPaletteSize(bits);
    source.table = static_cast<const BYTE*>(colorsAndBits);
    // Rows lie a DWORD-aligned stride apart, whatever bmWidthBytes says.
    const BYTE* rows = source.table + sizeof(RGBQUAD) * static_cast<size_t>(source.colorCount);
    // With 4-byte alignment, a 24-bit row 5 pixels wide holds 15 bytes and takes 16.
    const size_t stride = static_cast<size_t>(Dib::Stride(source.width, bits));
    const bool bTopFirst = bm.bmHeight > 0;
    const int nLast = source.height - 1;
    // PNG wants the top row first. A positive bmHeight means the rows are already in that order,
    // the reverse of the sign rule in a BITMAPINFOHEADER. For bmHeight -3, y = 0 reads stored row
    // 2.
    const PngRowSource row = [&](int y) { return rows + stride * static_cast<size_t>(bTopFirst ? y : nLast - y); };
    source.row = &row;
    const bool ok = WritePng(source, WriteToVector, &out);
    // An error part of the way leaves the bytes already appended, which must not pass for a
    // picture.
    if (!ok)
        out.clear();
    return ok;
}

bool EncodePngRows(int width, int height, const PngRowSource& row, const PngByteSink& sink)
{
    // Empty function objects are refused up front, since calling one would throw from inside
    // libpng.
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || !row || !sink)
        return false;
    PngSource source;
    source.width = width;
    source.height = height;
    source.bitCount = 32;
    source.row = &row;
    source.bFast = true;
    // The cast only fits the sink into libpng's void pointer; WriteToSink makes it const again.
    return WritePng(source, WriteToSink, const_cast<PngByteSink*>(&sink));
}

int SaveDIBAsPng(const CString& path, const void* colorsAndBits, const BITMAP& bm)
{
    std::vector<BYTE> bytes;
    return EncodePng(colorsAndBits, bm, bytes) && WriteImageFile(path, bytes) ? 1 : 0;
}

bool EncodeGif(const void* colorsAndBits, const BITMAP& bm, int transparentIndex, std::vector<BYTE>& out)
{
    out.clear();
    int bits = bm.bmBitsPixel;
    int colors = Dib::GetPaletteSize(bits);
    if (colors == 0 || colors > 256 || !ValidBitmap(colorsAndBits, bm))
        return false;
    int width = bm.bmWidth, height = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    // Unlike EncodePng, the stride used here is the caller's bmWidthBytes, so it must cover a row:
    // 10 pixels at 4 bits need 5 bytes.
    if (bm.bmWidthBytes < (width * bits + 7) / 8)
        return false;
    const GdFunctions& gd = Gd();
    if (!gd.bLoaded)
        return false;
    std::unique_ptr<gdImage, decltype(gd.destroy)> im(gd.create(width, height), gd.destroy);
    if (!im)
        return false;
    const BYTE* table = static_cast<const BYTE*>(colorsAndBits);
    // The colour table is filled in directly so that index i in the pixels still names entry i. A
    // 0 in open marks the slot as in use.
    im->colorsTotal = colors;
    for (int i = 0; i < colors; ++i)
    {
        const BYTE* q = table + 4 * static_cast<size_t>(i);
        im->red[i] = q[2];
        im->green[i] = q[1];
        im->blue[i] = q[0];
        im->open[i] = 0;
    }
    const BYTE* rows = table + 4 * static_cast<size_t>(colors);
    for (int y = 0; y < height; ++y)
    {
        // GIF rows run top first, so a negative bmHeight is read from the last stored row back.
        int stored = bm.bmHeight > 0 ? y : height - 1 - y;
        const BYTE* s = rows + static_cast<size_t>(stored) * static_cast<size_t>(bm.bmWidthBytes);
        // Rows of 1 and 4 bits are unpacked rather than read a byte a pixel.
        for (int x = 0; x < width; ++x)
        {
            // The leftmost pixel sits in the highest bits. At 4 bits x = 3 is the low half of byte
            // 1; at 1 bit x = 10 is byte 1 shifted right by 5.
            int v;
            if (bits == 8)
                v = s[x];
            else if (bits == 4)
                v = (x & 1) ? (s[x >> 1] & 0x0F) : (s[x >> 1] >> 4);
            else
                v = (s[x >> 3] >> (7 - (x & 7))) & 1;
            im->pixels[y][x] = static_cast<unsigned char>(v);
        }
    }
    // An index outside the table, such as the default -1, leaves the image without transparency.
    if (transparentIndex >= 0 && transparentIndex < colors)
        gd.transparent(im.get(), transparentIndex);
    int size = 0;
    void* data = gd.gifPtr(im.get(), &size);
    if (data == nullptr)
        return false;
    // gd allocated this block, so it goes back through gd's own free function, after the bytes are
    // copied out.
    std::unique_ptr<void, decltype(gd.free)> hold(data, gd.free);
    const BYTE* b = static_cast<const BYTE*>(data);
    out.assign(b, b + size);
    return size > 0;
}

int SaveDIBAsGif(const CString& path, const void* colorsAndBits, const BITMAP& bm, int transparentIndex)
{
    std::vector<BYTE> bytes;
    return EncodeGif(colorsAndBits, bm, transparentIndex, bytes) && WriteImageFile(path, bytes) ? 1 : 0;
}

bool EncodeJpeg(const void* bits, const BITMAP& bm, int quality, std::vector<BYTE>& out)
{
    out.clear();
    if (bm.bmBitsPixel != 24 || !ValidBitmap(bits, bm))
        return false;
    int height = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    // The fifth argument tells the codec whether the top row comes first, so the rows need no
    // reordering here.
    return Jpeg::WriteImage(static_cast<const BYTE*>(bits), bm.bmWidth, height, bm.bmWidthBytes, bm.bmHeight > 0,
                            quality, out);
}

bool SaveDIBAsJpeg(const CString& path, const void* bits, const BITMAP& bm, int quality)
{
    std::vector<BYTE> bytes;
    return EncodeJpeg(bits, bm, quality, bytes) && WriteImageFile(path, bytes);
}

bool EncodeBmp(const void* dib, size_t size, std::vector<BYTE>& out)
{
    out.clear();
    // Accepts a BMP file or a bare DIB and yields a packed DIB, so a file header already present
    // is not doubled.
    CPackedDib packed = BmpToPackedDib(dib, size);
    if (packed.empty())
        return false;
    BmpLayout layout;
    ReadBmpLayout(packed.data(), packed.size(), layout);
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42; // "BM"
    fh.bfSize = static_cast<DWORD>(sizeof(fh) + packed.size());
    // Rows begin after both headers and the table: with a table size of 1024 that is 14 + 40 +
    // 1024 = 1078.
    fh.bfOffBits = static_cast<DWORD>(sizeof(fh) + sizeof(BITMAPINFOHEADER) + layout.table.size());
    out.resize(sizeof(fh) + packed.size());
    std::memcpy(out.data(), &fh, sizeof(fh));
    std::memcpy(out.data() + sizeof(fh), packed.data(), packed.size());
    return true;
}

bool SaveDIBAsBmp(const CString& path, const void* dib, size_t size)
{
    std::vector<BYTE> bytes;
    return EncodeBmp(dib, size, bytes) && WriteImageFile(path, bytes);
}
