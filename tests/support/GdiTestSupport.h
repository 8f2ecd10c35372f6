// Small raster fixtures for the drawing tests: a memory device context over
// a white colour bitmap, and pictures of its pixels as text rows ('#' for the
// colour asked for, '.' for anything else).
#pragma once

#include "framework/core/Color.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"

#include <QImage>
#include <string>
#include <vector>

struct RasterFixture
{
    CDC dc;
    CBitmap bmp;
    CBitmap* pOld = nullptr;

    RasterFixture(int w, int h, COLORREF fill = RGB(255, 255, 255))
    {
        CDC screen;
        screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        dc.CreateCompatibleDC(&screen);
        bmp.CreateCompatibleBitmap(&screen, w, h);
        pOld = dc.SelectObject(&bmp);
        CBrush b(fill);
        RECT rc{0, 0, w, h};
        dc.FillRect(&rc, &b);
    }
    ~RasterFixture() { dc.SelectObject(pOld); }

    // Device pixels, whatever the mapping and clipping.
    COLORREF At(int x, int y) const
    {
        const QImage* img = const_cast<CDC&>(dc).GetPixels();
        if (img == nullptr || x < 0 || y < 0 || x >= img->width() || y >= img->height())
            return CLR_INVALID;
        QRgb p = img->pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    }

    // Rows of the area (x0, y0) .. (x1, y1) exclusive.
    std::vector<std::string> Picture(int x0, int y0, int x1, int y1, COLORREF ink = RGB(0, 0, 0)) const
    {
        std::vector<std::string> rows;
        for (int y = y0; y < y1; ++y)
        {
            std::string row;
            for (int x = x0; x < x1; ++x)
                row += At(x, y) == ink ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }

    int Count(COLORREF c, int w, int h) const
    {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                n += At(x, y) == c ? 1 : 0;
        return n;
    }
};
