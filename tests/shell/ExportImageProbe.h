// Reading exported pictures back in the export tests: images as 32-bit RGB, and where their ink lies.
#pragma once

#include "tests/support/RunCommand.h"

#include <QImage>
#include <QImageReader>
#include <QRect>

#include <algorithm>
#include <filesystem>
#include <string>

// Qt's reading of an image file as 32-bit RGB (null when unreadable).
inline QImage ReadRgb(const std::filesystem::path& path)
{
    QImageReader reader(QString::fromStdString(path.string()));
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// Ink: a pixel with a channel under 200.
inline bool IsInk(QRgb rgb)
{
    return std::min({qRed(rgb), qGreen(rgb), qBlue(rgb)}) < 200;
}

// The smallest box around every ink pixel, right and bottom exclusive (empty:
// none).
inline QRect InkBox(const QImage& image)
{
    int left = image.width(), top = image.height(), right = 0, bottom = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsInk(image.pixel(x, y)))
            {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
    return left < right ? QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) : QRect();
}
