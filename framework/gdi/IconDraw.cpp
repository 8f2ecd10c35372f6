/*
 * Draws an icon by stretching the two bitmaps from GetIconInfo onto the target: 1 bits of the mask
 * keep the page under the AND, 0 bits blacken it ready for the XOR.
 */
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/Icon.h"

BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT, void*, UINT diFlags)
{
    if (hdc == nullptr || hIcon == nullptr)
        return FALSE;
    ICONINFO info{};
    if (!GetIconInfo(hIcon, &info))
        return FALSE;
    CBitmap mask, colour;
    mask.Attach(info.hbmMask);
    colour.Attach(info.hbmColor);
    const CSize size = GetIconSize(hIcon);
    // Zero or negative extents select the icon's own size.
    const int cx = cxWidth > 0 ? cxWidth : size.cx;
    const int cy = cyWidth > 0 ? cyWidth : size.cy;
    CDC mem;
    if (!mem.CreateCompatibleDC(hdc))
        return FALSE;
    CBitmap* pOld = mem.SelectObject(&mask);
    if (diFlags & DI_MASK)
        hdc->StretchBlt(xLeft, yTop, cx, cy, &mem, 0, 0, size.cx, size.cy, (diFlags & DI_IMAGE) ? SRCAND : SRCCOPY);
    if (diFlags & DI_IMAGE)
    {
        mem.SelectObject(&colour);
        hdc->StretchBlt(xLeft, yTop, cx, cy, &mem, 0, 0, size.cx, size.cy, (diFlags & DI_MASK) ? SRCINVERT : SRCCOPY);
    }
    // The bitmaps must leave the memory DC before they are destroyed.
    mem.SelectObject(pOld);
    return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON hIcon)
{
    return DrawIconEx(hdc, x, y, hIcon, 0, 0);
}
