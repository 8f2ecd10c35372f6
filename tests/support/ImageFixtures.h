// Reading the image fixtures and looking at decoded pixels in tests (the
// pixel readers themselves are in GdiTestSupport.h).
#pragma once

#include "framework/core/Color.h"
#include "framework/gdi/Dib.h"
#include "tests/support/GdiTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ios>
#include <iterator>
#include <string>
#include <vector>

inline std::vector<BYTE> ReadImageFixture(const std::string& name)
{
    std::ifstream in(std::string(TIVANE_FIXTURES) + "/images/" + name, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fixtures' palette (PALETTE in images/make_fixtures.py).
inline constexpr COLORREF kPalette[16] = {RGB(0, 0, 0),       RGB(255, 0, 0),    RGB(0, 255, 0),   RGB(0, 0, 255),
                                          RGB(255, 255, 0),   RGB(0, 255, 255),  RGB(255, 0, 255), RGB(128, 128, 128),
                                          RGB(255, 255, 255), RGB(64, 0, 0),     RGB(0, 64, 0),    RGB(0, 0, 64),
                                          RGB(200, 100, 50),  RGB(50, 100, 200), RGB(10, 20, 30),  RGB(250, 240, 230)};

// The colour of pixel (x, y) of the 5 x 3 true-colour fixtures (rgb_of in
// images/make_fixtures.py).
inline COLORREF TrueColour(int x, int y)
{
    return RGB(40 * x + 10, 60 * y + 20, 200 - 30 * x);
}

// The header at the start (or at byte at) of a packed DIB; all zero when the
// bytes are too few.
inline BITMAPINFOHEADER HeaderOf(const std::vector<BYTE>& dib, size_t at = 0)
{
    BITMAPINFOHEADER h{};
    if (dib.size() >= at + sizeof(h))
        std::memcpy(&h, dib.data() + at, sizeof(h));
    return h;
}

// A packed DIB's pixels, top row first; a null image when it does not read.
inline QImage DibImage(const std::vector<BYTE>& dib)
{
    QImage image;
    if (dib.empty() || !Dib::PackedToImage(dib.data(), dib.size(), image))
        return QImage();
    return image;
}

// Whether every channel of the colour lies within a few steps of the wanted
// one, as JPEG blocks decode close to their flat colour.
inline ::testing::AssertionResult ColourNear(COLORREF got, COLORREF want, int steps = 6)
{
    if (std::abs(GetRValue(got) - GetRValue(want)) <= steps && std::abs(GetGValue(got) - GetGValue(want)) <= steps &&
        std::abs(GetBValue(got) - GetBValue(want)) <= steps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "colour 0x" << got << " is not within " << std::dec << steps
                                         << " steps of 0x" << std::hex << want;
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
