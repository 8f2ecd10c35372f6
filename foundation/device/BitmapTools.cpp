/*
 * Measures bitmaps and makes two-colour copies of them for a disabled look. The copy is drawn into
 * a new screen-compatible bitmap, whose pixels are then rewritten in place as white or black by
 * their distance from a background colour. The source bitmap is only read.
 */
#include "foundation/device/BitmapTools.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"
#include "framework/gdi/SysColor.h"

#include <QImage>
#include <cstdlib>

namespace
{
constexpr int kBackgroundTolerance = 16;

bool NearBackground(QRgb pixel, COLORREF background)
{
    // The limit is inclusive and alpha is ignored: a background channel of 192 accepts 176 to 208.
    // One channel outside is enough to make the pixel black.
    return std::abs(qRed(pixel) - GetRValue(background)) <= kBackgroundTolerance &&
           std::abs(qGreen(pixel) - GetGValue(background)) <= kBackgroundTolerance &&
           std::abs(qBlue(pixel) - GetBValue(background)) <= kBackgroundTolerance;
}
} // namespace

CSize GetBitmapSize(HBITMAP hBitmap)
{
    BITMAP bm{};
    if (hBitmap == nullptr || ::GetObjectType(hBitmap) != OBJ_BITMAP || ::GetObject(hBitmap, sizeof(bm), &bm) == 0)
        return CSize(0, 0);
    return CSize(bm.bmWidth, bm.bmHeight);
}

HBITMAP CreateDisabledBitmap(HBITMAP hBitmap, COLORREF crBackground)
{
    const CSize size = GetBitmapSize(hBitmap);
    if (size.cx <= 0 || size.cy <= 0)
        return nullptr;
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CBitmap result;
    if (!result.CreateCompatibleBitmap(&screen, size.cx, size.cy))
        return nullptr;
    {
        // The inner block ends the selections and both contexts before the new bitmap is handed
        // out.
        CDC source, target;
        source.CreateCompatibleDC(&screen);
        target.CreateCompatibleDC(&screen);
        CDCSelection sourceSel(&source, CBitmap::FromHandle(hBitmap));
        CDCSelection targetSel(&target, &result);
        target.BitBlt(0, 0, size.cx, size.cy, &source, 0, 0, SRCCOPY);
        QImage* pPixels = target.GetPixels();
        if (pPixels == nullptr)
            return nullptr;
        for (int y = 0; y < pPixels->height(); ++y)
        {
            auto* row = reinterpret_cast<QRgb*>(pPixels->scanLine(y));
            for (int x = 0; x < pPixels->width(); ++x)
                row[x] = NearBackground(row[x], crBackground) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
    }
    // Detach passes ownership to the caller; on the earlier returns the CBitmap still owns the
    // handle and deletes it.
    return static_cast<HBITMAP>(result.Detach());
}

HBITMAP CreateDisabledBitmapBtnFace(HBITMAP hBitmap)
{
    return CreateDisabledBitmap(hBitmap, GetSysColor(COLOR_BTNFACE));
}
