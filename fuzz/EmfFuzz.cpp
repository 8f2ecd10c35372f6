// Enhanced metafiles: reading the bytes and playing every record onto a
// small raster context, plainly and with a quarter turn; then turning them
// into a Windows metafile and playing that too.
#include "framework/gdi/EmfPlayer.h"
#include "framework/gdi/WmfConverter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    HENHMETAFILE h = SetEnhMetaFileBits(static_cast<UINT>(size), data);
    if (h == nullptr)
        return 0;
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&screen, 64, 64);
    CBitmap* old = dc.SelectObject(&bmp);
    RECT rc{0, 0, 64, 64};
    PlayEnhMetaFile(&dc, h, &rc);
    XFORM turn{0, 1, -1, 0, 64, 0};
    PlayEnhMetaFileTransformed(&dc, h, &rc, &turn);
    const std::vector<BYTE> wmf = EnhMetaFileToWmfBits(h->bytes.data(), h->bytes.size(), nullptr);
    if (HENHMETAFILE back = SetWinMetaFileBits(static_cast<UINT>(wmf.size()), wmf.data(), nullptr, nullptr))
    {
        PlayEnhMetaFile(&dc, back, &rc);
        DeleteEnhMetaFile(back);
    }
    dc.SelectObject(old);
    DeleteEnhMetaFile(h);
    // As the program does when idle: otherwise each run keeps the wrapper of
    // the bitmap it selected out, and the fuzzer, seeing more allocations
    // than frees, scans the whole heap for leaks after every run.
    AfxDeleteTempGdiObjects();
    return 0;
}
