// Placeable Windows metafiles and METAFILEPICT blocks: conversion and playback.
#include "framework/gdi/WmfPlayer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&screen, 64, 64);
    CBitmap* old = dc.SelectObject(&bmp);
    RECT rc{0, 0, 64, 64};
    for (HENHMETAFILE h : {PlaceableWmfToEnhMetaFile(data, size), MetafilePictBlockToEnhMetaFile(data, size)})
    {
        if (h != nullptr)
            PlayEnhMetaFile(&dc, h, &rc);
        DeleteEnhMetaFile(h);
    }
    dc.SelectObject(old);
    // Frees the wrappers of what each run selected out, as the program does
    // when idle, so leak checking stays cheap between runs.
    AfxDeleteTempGdiObjects();
    return 0;
}
