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
