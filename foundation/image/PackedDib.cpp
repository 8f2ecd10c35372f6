/*
 * Builds packed DIBs from nothing or from GDI bitmaps, and derives colour counts, table sizes and
 * palettes from their headers. The block layout is fixed as header, table, then rows, so the
 * offset of the rows follows from the colour count, and whatever changes that count moves the
 * pixels. Failures come back as an empty vector or a null pointer, and returned palettes and
 * bitmaps belong to the caller.
 */
#include "foundation/image/PackedDib.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/Dib.h"

#include <algorithm>
#include <cstring>
#include <memory>

int GetDIBColorCount(const void* header)
{
    DWORD size;
    // Copied out because the header may lie at any address, such as 14 bytes into a file. The
    // leading size field tells which of the two header layouts follows.
    std::memcpy(&size, header, 4);
    if (size == sizeof(BITMAPCOREHEADER))
    {
        BITMAPCOREHEADER core;
        std::memcpy(&core, header, sizeof(core));
        return Dib::GetPaletteSize(core.bcBitCount);
    }
    BITMAPINFOHEADER h;
    std::memcpy(&h, header, sizeof(h));
    return h.biClrUsed != 0 ? static_cast<int>(h.biClrUsed) : Dib::GetPaletteSize(h.biBitCount);
}

int GetColorTableBytes(const void* header)
{
    DWORD size;
    std::memcpy(&size, header, 4);
    // Core headers use 3-byte table entries, others 4-byte ones: 16 colours take 48 or 64 bytes.
    return GetDIBColorCount(header) * (size == sizeof(BITMAPCOREHEADER) ? 3 : 4);
}

CPalette* MakeDIBPalette(const void* headerAndTable)
{
    int n = GetDIBColorCount(headerAndTable);
    int entries = n > 0 ? n : 256;
    std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<size_t>(entries));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    PALETTEENTRY* pe = lp->palPalEntry;
    if (n > 0)
    {
        // palNumEntries is a WORD, in which 65536 would become 0, so counts from there up are cut
        // to 0x8000.
        lp->palNumEntries = static_cast<WORD>(n >= 0x10000 ? 0x8000 : n);
        DWORD size;
        std::memcpy(&size, headerAndTable, 4);
        // The table starts where the header's own size says it ends, which also holds for headers
        // longer than 40 bytes.
        const BYTE* table = static_cast<const BYTE*>(headerAndTable) + size;
        size_t es = size == sizeof(BITMAPCOREHEADER) ? 3 : 4;
        for (int i = 0; i < lp->palNumEntries; ++i)
        {
            const BYTE* e = table + static_cast<size_t>(i) * es;
            pe[i] = PALETTEENTRY{e[2], e[1], e[0], 0};
        }
    }
    else
    {
        lp->palNumEntries = 256;
        // Red takes the low three bits of the index, green the next three and blue the top two.
        // Entry 255 is (224, 224, 192), so the cube does not reach full white.
        for (int i = 0; i < 256; ++i)
            pe[i] = PALETTEENTRY{static_cast<BYTE>((i % 8) * 32), static_cast<BYTE>(((i / 8) % 8) * 32),
                                 static_cast<BYTE>((i / 64) * 64), 0};
    }
    auto pPalette = std::make_unique<CPalette>();
    if (!pPalette->CreatePalette(lp))
        return nullptr;
    return pPalette.release();
}

CPackedDib MakeDib(int width, int height, int bitCount, const RGBQUAD* colors, int colorCount)
{
    // The sides are checked before any size is computed, and their product is taken in 64 bits, so
    // the stride and image sizes below start from bounded values.
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF ||
        static_cast<long long>(width) * height > Dib::kMaxPixels || colorCount < 0 || colorCount > 256)
        return {};
    size_t stride = static_cast<size_t>(Dib::Stride(width, bitCount));
    size_t image = stride * static_cast<size_t>(height);
    size_t table = static_cast<size_t>(colorCount) * sizeof(RGBQUAD);
    // The vector starts zeroed, which is what makes the pixels zero. biClrUsed also stays 0, so
    // readers assume the full table of the depth: an 8-bit DIB needs a colorCount of 256.
    CPackedDib dib(sizeof(BITMAPINFOHEADER) + table + image);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bitCount);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(image);
    std::memcpy(dib.data(), &h, sizeof(h));
    if (table != 0)
        std::memcpy(dib.data() + sizeof(h), colors, table);
    return dib;
}

CPackedDib MakeDib24(int width, int height)
{
    return MakeDib(width, height, 24, nullptr, 0);
}

CPackedDib HBitmapToDIB(HBITMAP hBitmap, int bitCount, bool bFlip)
{
    BITMAP bm{};
    if (hBitmap == nullptr || ::GetObject(hBitmap, sizeof(bm), &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return {};
    int bits = bitCount;
    // Bitmaps of 16 bits and deeper become 24-bit ones; shallower bitmaps keep their depth.
    if (bits == 0)
        bits = bm.bmBitsPixel > 15 ? 24 : bm.bmBitsPixel;
    if (Dib::GetPaletteSize(bits) == 0 && bits != 16 && bits != 24 && bits != 32)
        return {};
    size_t stride = static_cast<size_t>(Dib::Stride(bm.bmWidth, bits));
    size_t image = stride * static_cast<size_t>(bm.bmHeight);
    size_t colors = static_cast<size_t>(Dib::GetPaletteSize(bits));
    size_t offBits = sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD);
    CPackedDib dib(offBits + image);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = bm.bmWidth;
    h.biHeight = bm.bmHeight;
    h.biPlanes = bm.bmPlanes;
    h.biBitCount = static_cast<WORD>(bits);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(image);
    h.biClrUsed = static_cast<DWORD>(colors);
    std::memcpy(dib.data(), &h, sizeof(h));
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // GetDIBits reads the wanted format from this header and writes the colour table right behind
    // it, so the table space must already be in the block.
    auto* pbmi = reinterpret_cast<BITMAPINFO*>(dib.data());
    if (::GetDIBits(screen.GetSafeHdc(), hBitmap, 0, static_cast<UINT>(bm.bmHeight), dib.data() + offBits, pbmi,
                    DIB_RGB_COLORS) == 0)
        return {};
    // The table is filled whole; the header keeps the count it was made with.
    pbmi->bmiHeader.biClrUsed = static_cast<DWORD>(colors);
    if (bFlip)
    {
        BYTE* rows = dib.data() + offBits;
        // Rows are swapped in pairs from the outside in: with 3 rows, 0 and 2 change places and 1
        // stays. The height was checked to be positive, so j cannot wrap.
        for (size_t i = 0, j = static_cast<size_t>(bm.bmHeight) - 1; i < j; ++i, --j)
            std::swap_ranges(rows + i * stride, rows + (i + 1) * stride, rows + j * stride);
    }
    return dib;
}

CPackedDib BitmapToDIB(CBitmap* pBitmap, int bitCount, bool bFlip)
{
    return pBitmap != nullptr ? HBitmapToDIB(pBitmap->m_hObject, bitCount, bFlip) : CPackedDib();
}

CPackedDib BitmapToDIBOwnDepth(CBitmap* pBitmap, bool bFlip)
{
    return BitmapToDIB(pBitmap, 0, bFlip);
}

CBitmap* CopyBitmap(CBitmap* pBitmap)
{
    BITMAP bm{};
    if (pBitmap == nullptr || pBitmap->GetBitmap(&bm) == 0)
        return nullptr;
    auto pCopy = std::make_unique<CBitmap>();
    // With no bits given, the copy is created without pixels, which are then set from the buffer.
    bm.bmBits = nullptr;
    if (!pCopy->CreateBitmapIndirect(&bm))
        return nullptr;
    // Bitmap rows are padded to 2 bytes, DIB rows to 4, so this may be more than needed: a 1-bit
    // row of 16 pixels takes 2 bytes, not 4. The count really read is what gets passed on.
    size_t bytes = static_cast<size_t>(Dib::Stride(bm.bmWidth, bm.bmBitsPixel)) * static_cast<size_t>(bm.bmHeight);
    std::vector<BYTE> buffer(bytes);
    DWORD got = pBitmap->GetBitmapBits(static_cast<DWORD>(bytes), buffer.data());
    pCopy->SetBitmapBits(got, buffer.data());
    return pCopy.release();
}
