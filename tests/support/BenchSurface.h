// A bitmap in a memory device context, filled with one colour, for the
// drawing benchmarks.
#pragma once

#include "framework/gdi/Dc.h"

struct BenchSurface
{
    CDC dc;
    CBitmap bmp;
    CBitmap* pOld = nullptr;
    BenchSurface(int w, int h, COLORREF fill)
    {
        CDC screen;
        screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        dc.CreateCompatibleDC(&screen);
        bmp.CreateCompatibleBitmap(&screen, w, h);
        pOld = dc.SelectObject(&bmp);
        CBrush b(fill);
        RECT rc{0, 0, w, h};
        dc.FillRect(&rc, &b);
        dc.SetBkColor(fill);
    }
    ~BenchSurface() { dc.SelectObject(pOld); }
};
