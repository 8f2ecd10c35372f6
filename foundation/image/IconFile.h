// Icon files (".ico") and the program's icon libraries, read from untrusted
// bytes and written for the libraries the build makes.
//
// An ".ico" holds one icon: a directory of images of several sizes, each a
// DIB (colour rows and a 1-bit AND mask, 1 = transparent; 32-bit rows carry
// alpha) or a PNG. An icon library holds many icons by index: the signature
// "TVICOLIB", a 32-bit count and, per icon, the 32-bit offset and size of an
// embedded ".ico" (all little-endian). Every count, size and offset is
// checked against the bytes before anything is read or allocated.
#pragma once

#include "framework/core/Types.h"

#include <QImage>
#include <cstddef>
#include <vector>

// Nothing larger is read as an icon file or library.
constexpr size_t kMaxIconFileBytes = 16u << 20;
// An icon's images are at most this many pixels wide and high.
constexpr int kMaxIconSide = 256;

struct CIconImage
{
    QImage image; // Format_ARGB32, at its stored size
    int bitCount = 0;
};

// The number of icons in the bytes: 1 for an ".ico", the count of a library,
// 0 for anything else or damaged.
int CountIcons(const void* data, size_t size);

// The images of icon nIndex (0 for an ".ico"); false, with images empty, when
// there is no such icon or it does not read whole.
bool ReadIconImages(const void* data, size_t size, int nIndex, std::vector<CIconImage>& images);

// The image to show at cx x cy: the stored one of that size with the most
// colours, else the smallest larger one (else the largest) scaled. Null for
// no images.
QImage ChooseIconImage(const std::vector<CIconImage>& images, int cx, int cy);

// The image of icon nIndex to show at cx x cy, chosen as ChooseIconImage
// does by the sizes the icon's directory states, so that only that image is
// decoded. Null when there is no such icon or the image does not read.
QImage ReadIconImage(const void* data, size_t size, int nIndex, int cx, int cy);

// An ".ico" of the images (each at most kMaxIconSide), each stored as a
// 32-bit DIB with its AND mask (transparent where alpha is below half).
std::vector<BYTE> WriteIconFile(const std::vector<QImage>& images);
// A library of ".ico" files, in index order.
std::vector<BYTE> WriteIconLibrary(const std::vector<std::vector<BYTE>>& icons);
