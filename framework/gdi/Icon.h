// Icons and cursors: handles over an image with alpha (and a hotspot for
// cursors), as the resource loaders and the image lists hand them out.
//
// Kept from the platform: an icon made or copied by the caller is freed with
// DestroyIcon (DestroyCursor); an icon shared by a resource module (loaded
// without asking for a private copy) is owned by that module, and destroying
// it does nothing; GetIconInfo hands out a colour bitmap and a monochrome
// mask (1 = transparent) that the caller deletes. The hotspot of an icon is
// its centre.
// Where this differs: the pixels are one 32-bit image with alpha instead of
// an AND mask and an XOR image, so partly transparent edges survive.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/gdi/GdiDefs.h"

#include <QImage>

struct IconData
{
    QImage m_image; // Format_ARGB32_Premultiplied
    bool m_bIcon = true;
    POINT m_hotspot{0, 0};
    bool m_bShared = false; // owned by a resource module
};

using HICON = IconData*;
using HCURSOR = IconData*;

struct ICONINFO
{
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};

// Private copies of the image; null for an empty image.
HICON CreateIconFromImage(const QImage& image);
HCURSOR CreateCursorFromImage(const QImage& image, int xHotspot, int yHotspot);
// A private copy of any icon or cursor (shared ones included).
HICON CopyIcon(HICON hIcon);
// The desktop's icon for the type of the file named (code page 932), nSide
// pixels square; null when the desktop has none.
HICON LoadFileTypeIcon(const char* pszPath, int nSide);
BOOL DestroyIcon(HICON hIcon);
BOOL DestroyCursor(HCURSOR hCursor);

BOOL GetIconInfo(HICON hIcon, ICONINFO* pIconInfo);
// The pixels with alpha; empty for a null handle.
QImage GetIconImage(HICON hIcon);
CSize GetIconSize(HICON hIcon);

constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
constexpr UINT DI_NORMAL = 0x0003;

// Draws the icon at cx x cy (0: its own size) as the platform does, through
// the DC's mapping and clipping: its mask ANDed onto the target, then its
// colour image XORed over it.
BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur = 0,
                void* hbrFlickerFreeDraw = nullptr, UINT diFlags = DI_NORMAL);
BOOL DrawIcon(HDC hdc, int x, int y, HICON hIcon);
