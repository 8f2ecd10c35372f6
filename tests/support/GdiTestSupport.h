// Drawing surfaces for the tests and benchmarks, and readers of their pixels:
// a memory device context over a colour bitmap filled with one colour, a
// device context drawing straight into a QImage, and pictures of pixels as
// text rows ('#' for the colour asked for, '.' for anything else).
#pragma once

#include "framework/core/Color.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"

#include <QImage>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

// The pixel as a COLORREF (0x00BBGGRR); CLR_INVALID outside the image.
inline COLORREF PixelAt(const QImage& image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return CLR_INVALID;
    QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// How many pixels of two images differ; every one when the sizes differ.
inline int DifferingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return std::max(a.width() * a.height(), b.width() * b.height());
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differ += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return differ;
}

// A device pixel of a context that draws into pixels, whatever its mapping
// and clipping; CLR_INVALID when it has none there.
inline COLORREF DevicePixel(const CDC& dc, int x, int y)
{
    const QImage* img = const_cast<CDC&>(dc).GetPixels();
    return img != nullptr ? PixelAt(*img, x, y) : CLR_INVALID;
}

// A memory device context over a w x h colour bitmap filled with one colour.
struct RasterFixture
{
    CDC dc;
    CBitmap bmp;
    CBitmap* pOld = nullptr;
    int w, h;

    RasterFixture(int width, int height, COLORREF fill = RGB(255, 255, 255)) : w(width), h(height)
    {
        CDC screen;
        screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        dc.CreateCompatibleDC(&screen);
        bmp.CreateCompatibleBitmap(&screen, w, h);
        pOld = dc.SelectObject(&bmp);
        Clear(fill);
    }
    ~RasterFixture() { dc.SelectObject(pOld); }
    RasterFixture(const RasterFixture&) = delete;
    RasterFixture& operator=(const RasterFixture&) = delete;

    // Fills the whole bitmap (in device units while the mapping is the
    // default one).
    void Clear(COLORREF fill = RGB(255, 255, 255))
    {
        CBrush b(fill);
        RECT rc{0, 0, w, h};
        dc.FillRect(&rc, &b);
    }

    // Device pixels, whatever the mapping and clipping.
    COLORREF At(int x, int y) const { return DevicePixel(dc, x, y); }

    // A copy of all the device pixels, as RGB32.
    QImage Pixels() const
    {
        const QImage* img = const_cast<CDC&>(dc).GetPixels();
        return img != nullptr ? img->convertToFormat(QImage::Format_RGB32) : QImage();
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

    // Pixels of the colour in (0, 0) .. (w, h) exclusive.
    int Count(COLORREF c, int width, int height) const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += At(x, y) == c ? 1 : 0;
        return n;
    }

    // The distinct colours of row y between x0 and x1 exclusive.
    std::set<COLORREF> ColoursOfRow(int y, int x0, int x1) const
    {
        std::set<COLORREF> s;
        for (int x = x0; x < x1; ++x)
            s.insert(At(x, y));
        return s;
    }
};

// How many pixels of two surfaces differ.
inline int DifferingPixels(const RasterFixture& a, const RasterFixture& b)
{
    return DifferingPixels(a.Pixels(), b.Pixels());
}

// The drawing benchmarks draw on the same surface.
using BenchSurface = RasterFixture;

// A device context drawing straight into a w x h RGB32 image filled with one
// colour.
struct ImageCanvas
{
    QImage image;
    CDC dc;

    ImageCanvas(int width, int height, COLORREF fill = RGB(255, 255, 255)) : image(width, height, QImage::Format_RGB32)
    {
        image.fill(QColor(GetRValue(fill), GetGValue(fill), GetBValue(fill)));
        dc.CreateForImage(&image);
    }
    ImageCanvas(const ImageCanvas&) = delete;
    ImageCanvas& operator=(const ImageCanvas&) = delete;

    COLORREF At(int x, int y) const { return PixelAt(image, x, y); }
};
