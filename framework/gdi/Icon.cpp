/*
 * Makes, copies, measures and frees heap-held icons and cursors, and turns one into a mask and
 * colour bitmap for callers that draw in the two-step way. Creation goes through one helper, which
 * stores premultiplied pixels that the readers rely on. The shared flag decides whether destroying
 * a handle frees it: handles made or copied here have it clear, so their holder must free them.
 */
#include "framework/gdi/Icon.h"

#include "framework/gdi/GdiObject.h"

#include "framework/core/CodePage.h"

#include <QIcon>
#include <QMimeDatabase>

#include <vector>

namespace
{

HICON MakeIcon(const QImage& image, bool bIcon, int xHotspot, int yHotspot)
{
    if (image.isNull())
        return nullptr;
    auto* p = new IconData;
    p->m_image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    p->m_bIcon = bIcon;
    // An icon ignores the hotspot passed in and takes its centre: 32 x 32 gives (16, 16).
    p->m_hotspot = bIcon ? POINT{image.width() / 2, image.height() / 2} : POINT{xHotspot, yHotspot};
    return p;
}

} // namespace

HICON CreateIconFromImage(const QImage& image)
{
    return MakeIcon(image, true, 0, 0);
}

HCURSOR CreateCursorFromImage(const QImage& image, int xHotspot, int yHotspot)
{
    return MakeIcon(image, false, xHotspot, yHotspot);
}

HICON CopyIcon(HICON hIcon)
{
    if (hIcon == nullptr)
        return nullptr;
    auto* p = new IconData(*hIcon);
    // The flag was copied along with the pixels; left set, DestroyIcon would not free the copy.
    p->m_bShared = false;
    return p;
}

BOOL DestroyIcon(HICON hIcon)
{
    if (hIcon == nullptr)
        return FALSE;
    // A shared icon reports success but stays alive for its module.
    if (!hIcon->m_bShared)
        delete hIcon;
    return TRUE;
}

BOOL DestroyCursor(HCURSOR hCursor)
{
    return DestroyIcon(hCursor);
}

BOOL GetIconInfo(HICON hIcon, ICONINFO* pIconInfo)
{
    if (hIcon == nullptr || pIconInfo == nullptr)
        return FALSE;
    const QImage& img = hIcon->m_image;
    const int w = img.width(), h = img.height();
    // The mask is opaque where at least half covered; the colour image is
    // black under the transparent part, as an XOR image is.
    QImage color(w, h, QImage::Format_RGB32);
    // Mask rows are padded to whole 16-bit words: 17 pixels take 4 bytes.
    std::vector<BYTE> maskBits(static_cast<size_t>(((w + 15) / 16) * 2 * h), 0);
    const int maskStride = ((w + 15) / 16) * 2;
    for (int y = 0; y < h; ++y)
    {
        const auto* src = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(color.scanLine(y));
        for (int x = 0; x < w; ++x)
        {
            const QRgb px = qUnpremultiply(src[x]);
            if (qAlpha(px) >= 128)
                dst[x] = qRgb(qRed(px), qGreen(px), qBlue(px));
            else
            {
                dst[x] = qRgb(0, 0, 0);
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
                maskBits[static_cast<size_t>(y * maskStride + x / 8)] |= static_cast<BYTE>(0x80 >> (x & 7));
            }
        }
    }
    CBitmap mask, bmp;
    // pIconInfo is written only once both bitmaps exist, so a failure here leaves it untouched.
    if (!mask.CreateBitmap(w, h, 1, 1, maskBits.data()) || !bmp.CreateFromImage(color))
        return FALSE;
    pIconInfo->fIcon = hIcon->m_bIcon ? TRUE : FALSE;
    pIconInfo->xHotspot = static_cast<DWORD>(hIcon->m_hotspot.x);
    pIconInfo->yHotspot = static_cast<DWORD>(hIcon->m_hotspot.y);
    pIconInfo->hbmMask = static_cast<HBITMAP>(mask.Detach());
    pIconInfo->hbmColor = static_cast<HBITMAP>(bmp.Detach());
    return TRUE;
}

QImage GetIconImage(HICON hIcon)
{
    return hIcon != nullptr ? hIcon->m_image : QImage();
}

CSize GetIconSize(HICON hIcon)
{
    return hIcon != nullptr ? CSize(hIcon->m_image.width(), hIcon->m_image.height()) : CSize(0, 0);
}

HICON LoadFileTypeIcon(const char* pszPath, int nSide)
{
    if (pszPath == nullptr)
        return nullptr;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(Cp932ToQString(pszPath));
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    // A theme icon that yields an empty pixmap still ends as null, through MakeIcon.
    return icon.isNull() ? nullptr : CreateIconFromImage(icon.pixmap(nSide, nSide).toImage());
}
