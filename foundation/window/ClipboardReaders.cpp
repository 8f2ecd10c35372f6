/*
 * Turns the clipboard's bitmap, DIB and enhanced metafile forms into byte buffers. The handles
 * fetched here stay the clipboard's property, so they are read while the caller holds it open and
 * are never freed.
 */
#include "foundation/window/ClipboardReaders.h"

#include "framework/gdi/Dib.h"
#include "framework/gdi/EmfPlayer.h"
#include "framework/win/Clipboard.h"

#include <cstring>

CPackedDib GetClipboardBitmapDIB(bool bFileForm)
{
    auto hBitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP bm{};
    if (hBitmap == nullptr || ::GetObject(hBitmap, sizeof(bm), &bm) == 0)
        return {};
    const int depth = bm.bmPlanes * bm.bmBitsPixel;
    // Rounds the depth up to the next size offered, so no colours are lost up to 24 bits: 2
    // becomes 4, 16 becomes 24.
    const int bits = depth < 2 ? 1 : depth <= 4 ? 4 : depth < 9 ? 8 : 24;
    CPackedDib dib = HBitmapToDIB(hBitmap, bits, false);
    if (dib.empty() || !bFileForm)
        return dib;
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42; // "BM"
    fh.bfSize = static_cast<DWORD>(sizeof(fh) + dib.size());
    // The pixels follow both headers and the palette: with 256 palette entries, 14 + 40 + 1024 =
    // 1078.
    fh.bfOffBits =
        static_cast<DWORD>(sizeof(fh) + sizeof(BITMAPINFOHEADER) + Dib::GetPaletteSize(bits) * sizeof(RGBQUAD));
    CPackedDib file(sizeof(fh) + dib.size());
    std::memcpy(file.data(), &fh, sizeof(fh));
    std::memcpy(file.data() + sizeof(fh), dib.data(), dib.size());
    return file;
}

CPackedDib GetClipboardDIB()
{
    HANDLE hDib = GetClipboardData(CF_DIB);
    if (hDib == nullptr)
        return {};
    // Another program's block: the decoder keeps to its size, and where the
    // bits start follows from the header (masks only with BI_BITFIELDS).
    QImage image;
    const void* p = GlobalLock(hDib);
    // A failed lock skips the decoder, and the result is tested only after the unlock.
    const bool bRead = p != nullptr && Dib::PackedToImage(p, GlobalSize(hDib), image);
    GlobalUnlock(hDib);
    CBitmap bitmap;
    if (!bRead || !bitmap.CreateFromImage(image))
        return {};
    // Going through a bitmap gives 24 bits whatever depth the source had.
    return BitmapToDIB(&bitmap, 24, false);
}

std::vector<BYTE> GetClipboardEMFBits(bool bCopy)
{
    auto hEmf = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE));
    if (hEmf == nullptr)
        return {};
    // The metafile's own size, never what its header claims.
    std::vector<BYTE> bits(GetEnhMetaFileBits(hEmf, 0, nullptr));
    // Without the copy the buffer holds zeros, so only its size means anything.
    if (bCopy)
        GetEnhMetaFileBits(hEmf, static_cast<UINT>(bits.size()), bits.data());
    return bits;
}
