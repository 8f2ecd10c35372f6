// Enhanced metafiles: reading the bytes and playing every record onto a
// small raster context, plainly and with a quarter turn.
#include "framework/gdi/EmfPlayer.h"

#include <cstddef>
#include <cstdint>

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
    dc.SelectObject(old);
    DeleteEnhMetaFile(h);
    // As the program does when idle: otherwise each run keeps the wrapper of
    // the bitmap it selected out, and the fuzzer, seeing more allocations
    // than frees, scans the whole heap for leaks after every run.
    AfxDeleteTempGdiObjects();
    return 0;
}
