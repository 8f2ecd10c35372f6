// Picture frames (kind 16) and file icons (kind 21). A picture lays its
// image into the body: a PNG without its turns, a bitmap with a
// transparent colour through its mask, a GIF through its animation (which
// runs by itself in the window it was painted in), anything else through
// the picture drawer with its quarter turns. Transparent GIF frames are
// composed off-screen for printers, where the mask operations cannot be
// relied on.
#include "model/element/GifAnimation.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"

#include "foundation/device/DeviceKind.h"
#include "foundation/device/DisplayColor.h"
#include "foundation/draw/PageBackground.h"
#include "foundation/image/BitmapDC.h"
#include "foundation/image/DrawDib.h"
#include "foundation/image/PictureDraw.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"

#include <algorithm>

namespace
{

constexpr int kMaxPageWalk = 100000;
constexpr COLORREF kDragPreviewFill = 0xF0F0F0;

DWORD RotationFlags(int nTenths)
{
    switch (nTenths / 900)
    {
    case 1:
        return DrawMetafileQuarterTurn;
    case 2:
        return DrawMetafileHalfTurn;
    case 3:
        return DrawMetafileThreeQuarterTurn;
    default:
        return 0;
    }
}

RECT TrimMargins(const COlvoObject& e, int nZoom)
{
    RECT trim = e.m_ObjectData.Property.PictureBox.TrimSize;
    if (e.m_ObjectData.Property.PictureBox.Type == PictureBoxProperty::ImageMetafile)
    {
        trim.left = trim.left * nZoom / 100;
        trim.top = trim.top * nZoom / 100;
        trim.right = trim.right * nZoom / 100;
        trim.bottom = trim.bottom * nZoom / 100;
    }
    return trim;
}

// A GIF's first frame laid into the body: its rectangle on the logical
// screen mapped into the body, the GIF's background under it.
void DrawGifFirstFrame(CDC* pDC, const CGifAnimation& gif, const CRect& body, DWORD dwFlags, int nZoom)
{
    if (gif.GetFrameCount() == 0 || gif.m_nWidth <= 0 || gif.m_nHeight <= 0)
        return;
    const int mode = GetDrawMode(dwFlags);
    const CRect& f = gif.m_rects[0];
    const int bw = body.Width(), bh = body.Height();
    CRect rc(MulDiv(f.left, bw, gif.m_nWidth), MulDiv(f.top, bh, gif.m_nHeight), MulDiv(f.right, bw, gif.m_nWidth),
             MulDiv(f.bottom, bh, gif.m_nHeight));
    rc.OffsetRect(body.TopLeft());
    if (mode != DrawModeMonochrome && gif.m_crBackground != CLR_NONE)
    {
        const COLORREF fill = mode == DrawModeGray ? ColorToGray(gif.m_crBackground, false) : gif.m_crBackground;
        const COLORREF bk = pDC->GetBkColor();
        pDC->FillSolidRect(&rc, fill);
        pDC->SetBkColor(bk);
    }
    const CPackedDib& image = gif.m_frames[0];
    const CPackedDib& mask = gif.m_masks[0];
    if (!mask.empty())
    {
        DrawDIB(pDC, rc, nullptr, mask.data(), mask.size(), dwFlags, nZoom, SRCAND);
        DrawDIB(pDC, rc, nullptr, image.data(), image.size(), dwFlags, nZoom, SRCPAINT);
    }
    else
        DrawDIB(pDC, rc, nullptr, image.data(), image.size(), dwFlags, nZoom, SRCCOPY);
}

// The first element of e's page list.
COlvoObject* FirstOfPage(COlvoObject& e)
{
    COlvoObject* p = &e;
    for (int n = 0; p->GetPrev() != nullptr && n < kMaxPageWalk; ++n)
        p = p->GetPrev();
    return p;
}

// A transparent GIF for a printer: what lies behind it and the first frame
// composed on a screen bitmap, then printed as one opaque picture.
void DrawComposedGif(const ElementPaint& p, const CGifAnimation& gif)
{
    COlvoObject& e = p.element;
    CDC* pDC = p.pDC;
    const int mode = GetDrawMode(p.dwFlags);
    const COLORREF background = p.scaled.Style.Background;
    const int z = (background == CLR_NONE || mode == DrawModePartsList) ? p.nZoom : 100;
    const CRect body = e.GetBodyRect(z, true);
    const DWORD dwFlags = e.AddPictureDrawFlags(p.dwFlags);
    if (!IsPrinterDC(pDC))
    {
        DrawGifFirstFrame(pDC, gif, e.GetBodyRect(p.nZoom, true), dwFlags, p.nZoom);
        return;
    }
    if (body.Width() <= 0 || body.Height() <= 0)
        return;
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CBitmapDC mem;
    if (!mem.CreateForRect(&screen, body, 0xFFFFFF) || mem.GetBitmap() == nullptr)
        return;
    if (background == CLR_NONE)
    {
        if (p.pBackdrop != nullptr && p.pBackdrop->pForm != nullptr && mode != DrawModeMonochrome)
            DrawPageBackgroundPart(&mem, body, *p.pBackdrop->pForm, z, p.dwFlags);
        if (mode != DrawModePartsList)
        {
            int n = 0;
            for (COlvoObject* q = FirstOfPage(e); q != nullptr && q != &e && n < kMaxPageWalk; q = q->GetNext(), ++n)
            {
                if (!q->IsVisible())
                    continue;
                // Members are drawn by their combination's head.
                if (q->GetCombineHead() != nullptr && q->GetCombineHead() != q)
                    continue;
                CRect rc = q->GetRect(z, true, false, true, true);
                if (!rc.IntersectRect(&rc, &body))
                    continue;
                q->DrawAsPageMember(&mem, z, p.dwFlags | DrawFlag::InnerPicturePass, true, p.pBackdrop, nullptr);
            }
        }
    }
    else
    {
        const COLORREF fill = mode == DrawModeGray ? ColorToGray(background, false) : background;
        mem.FillSolidRect(&body, fill);
    }
    // In a filled island the picture is seen as the island shows it: over
    // the island's fill, under the members above it.
    if (COlvoObject* pIsland = e.FindFilledIsland(nullptr))
        pIsland->DrawWithChildren(&mem, z, p.dwFlags | DrawFlag::InnerPicturePass, true, p.pBackdrop, nullptr);
    else
        DrawGifFirstFrame(&mem, gif, body, dwFlags, z);
    const CPackedDib dib = mem.GetDIB(24);
    if (!dib.empty())
        DrawDIB(pDC, e.GetBodyRect(p.nZoom, true), nullptr, dib.data(), dib.size(), p.dwFlags & ~0x37000u, p.nZoom,
                SRCCOPY);
}

// A GIF on a raster display: a running animation is bound to the window
// and draws itself; otherwise the current frame is drawn now.
void DrawGifOnDisplay(const ElementPaint& p, CGifAnimation& gif, const CRect& body, const RECT& trim)
{
    const int mode = GetDrawMode(p.dwFlags);
    const DWORD previous = gif.m_dwFlags;
    gif.m_dwFlags = p.element.AddPictureDrawFlags(p.dwFlags);
    gif.m_nZoom = p.nZoom;
    gif.m_rcTrim = trim;
    if (mode != DrawModeSelection && gif.GetFrameCount() > 1 && !gif.m_bDisabled)
    {
        gif.AttachToDC(p.pDC, body);
        // A repaint shows the last composed frame; the first paint starts
        // the animation with the current one.
        if (!gif.IsTimerArmed() || !gif.HasComposition() || !gif.DrawComposition(p.pDC))
            gif.DrawFrame(p.pDC);
        return;
    }
    gif.m_rcTarget = body;
    if (gif.IsRunning() && gif.HasComposition())
        gif.DrawComposition(p.pDC);
    else
        gif.DrawFrame(p.pDC);
    if (mode == DrawModeSelection)
        gif.m_dwFlags = previous;
}

void DrawPictureContents(const ElementPaint& p)
{
    COlvoObject& e = p.element;
    CDC* pDC = p.pDC;
    const int nZoom = p.nZoom;
    const CRect body = e.GetBodyRect(nZoom, true);
    const int nSaved = pDC->SaveDC();
    // A trimmed or turned picture never spills over its frame; below 100 %
    // the frame's line is kept clear as well.
    CRect clip = body;
    if (nZoom < 100)
        clip.DeflateRect(1, 1);
    pDC->IntersectClipRect(&clip);
    const RECT trim = TrimMargins(e, nZoom);
    const DWORD dwFlags = e.AddPictureDrawFlags(p.dwFlags);
    const BYTE* pData = e.m_pInherentData;
    const size_t nSize = pData != nullptr ? e.m_ObjectData.InherentDataSize : 0;
    CGifAnimation* pGif = e.GetGifAnimation();
    const bool bRasterScreen = IsDisplayDC(pDC) && !IsPrinterDC(pDC) && !IsPrintPreviewDC(pDC);
    if (e.GetPngPicture() != nullptr)
        DrawPngImage(pDC, body, &trim, pData, nSize, dwFlags, nZoom);
    else if (pGif != nullptr && bRasterScreen)
        DrawGifOnDisplay(p, *pGif, body, trim);
    else if (pGif != nullptr)
        DrawGifFirstFrame(pDC, *pGif, body, dwFlags, nZoom);
    else if (nSize > 0)
    {
        if (const CTransparencyMask* pMask = e.GetTransparencyMask())
        {
            DrawDIB(pDC, body, &trim, pMask->mask.data(), pMask->mask.size(), dwFlags, nZoom, SRCAND);
            DrawDIB(pDC, body, &trim, pMask->image.data(), pMask->image.size(), dwFlags, nZoom, SRCPAINT);
        }
        else
            DrawImageData(pDC, body, &trim, pData, nSize, dwFlags | RotationFlags(e.GetPictureRotation()), nZoom, 0,
                          nullptr);
    }
    pDC->RestoreDC(nSaved);
}

void PaintPicture(const ElementPaint& p)
{
    COlvoObject& e = p.element;
    e.DrawShapeWithStyle(p.pDC, e.GetRect(100, true, false, false, true), p.scaled, true, false, p.nZoom, p.dwFlags,
                         p.pBackDC);
    if (p.pDC == nullptr)
        return;
    const int mode = GetDrawMode(p.dwFlags);
    e.EnsurePictureKindData();
    if (const CGifAnimation* pGif = e.GetGifAnimation())
        if (pGif->GetFrameCount() > 0 && !pGif->m_masks[0].empty() &&
            (IsPrinterDC(p.pDC) || (p.dwFlags & DrawFlag::InnerPicturePass) != 0 || mode == DrawModePartsList))
        {
            DrawComposedGif(p, *pGif);
            return;
        }
    if (!p.bContents)
        return;
    if (mode == DrawModeDragPreview)
    {
        const CRect body = e.GetBodyRect(p.nZoom, true);
        const COLORREF bk = p.pDC->GetBkColor();
        p.pDC->FillSolidRect(&body, kDragPreviewFill);
        p.pDC->SetBkColor(bk);
        return;
    }
    DrawPictureContents(p);
}

void PaintFileIcon(const ElementPaint& p)
{
    COlvoObject& e = p.element;
    e.DrawShapeWithStyle(p.pDC, e.GetRect(100, true, false, false, true), p.scaled, true, false, p.nZoom, p.dwFlags,
                         p.pBackDC);
    if (p.pDC == nullptr || !p.bContents)
        return;
    const CRect body = e.GetBodyRect(p.nZoom, true);
    const int mode = GetDrawMode(p.dwFlags);
    if (mode != DrawModeMonochrome && mode != DrawModeGray && mode != DrawModeDragPreview)
    {
        e.DrawMetafile(p.pDC, body);
        return;
    }
    // Through a DIB, so that the picture drawer maps its colours for the
    // mode.
    if (body.Width() <= 0 || body.Height() <= 0)
        return;
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CBitmapDC mem;
    if (!mem.CreateForRect(&screen, body, 0xFFFFFF) || mem.GetBitmap() == nullptr)
        return;
    e.DrawMetafile(&mem, body);
    CPackedDib dib = mem.GetDIB(8);
    if (dib.empty())
        dib = mem.GetDIB(24);
    if (!dib.empty())
        DrawImageData(p.pDC, body, nullptr, dib.data(), dib.size(), p.dwFlags, 100, 0, nullptr);
}

} // namespace

void RegisterPicturePainters()
{
    SetKindPainter(ElementKind::PictureBox, PaintPicture);
    SetKindPainter(ElementKind::FileIcon, PaintFileIcon);
}
