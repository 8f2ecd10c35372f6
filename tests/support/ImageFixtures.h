// Reading the image fixtures and looking at decoded pixels in tests.
#pragma once

#include "framework/core/Color.h"
#include "framework/gdi/Dib.h"

#include <QImage>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::vector<BYTE> ReadImageFixture(const std::string& name)
{
    std::ifstream in(std::string(TIVANE_FIXTURES) + "/images/" + name, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A packed DIB's pixels, top row first; a null image when it does not read.
inline QImage DibImage(const std::vector<BYTE>& dib)
{
    QImage image;
    if (dib.empty() || !Dib::PackedToImage(dib.data(), dib.size(), image))
        return QImage();
    return image;
}

// The pixel as a COLORREF (0x00BBGGRR).
inline COLORREF PixelAt(const QImage& image, int x, int y)
{
    QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// The same picture as read by Qt's own readers, as RGB32.
inline QImage QtImage(const std::vector<BYTE>& bytes)
{
    QImage image;
    image.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

// A 5 x 4 picture with a distinct colour in each corner.
inline QImage Corners()
{
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 255));
    image.setPixelColor(0, 0, QColor(255, 0, 0));
    image.setPixelColor(4, 0, QColor(0, 255, 0));
    image.setPixelColor(0, 3, QColor(0, 0, 255));
    image.setPixelColor(4, 3, QColor(10, 20, 30));
    return image;
}

// How many pixels of two images of the same size differ.
inline int DifferingPixels(const QImage& a, const QImage& b)
{
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differ += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return differ;
}
