// The text-wise appearance effects: one step of a text frame that reveals
// (or removes) its text line by line, or all its text at once. Every
// painter works on the band of the step's lines between a before and an
// after picture of the band; the after picture is the plain drawing of what
// the step leaves, and it ends every step in the page picture, where the
// next step finds it, and on the screen.
#include "foundation/animation/AnimationEffect.h"
#include "foundation/animation/PictureEffects.h"
#include "foundation/image/BitmapDC.h"
#include "foundation/textlayout/TextDraw.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/os/Sleep.h"
#include "framework/os/TickCount.h"
#include "framework/win/GdiFlush.h"
#include "model/element/OlvoObject.h"
#include "model/render/AppearanceAnimation.h"
#include "model/render/AppearanceEffects.h"
#include "model/render/DrawFlags.h"

#include <memory>
#include <utility>

namespace
{

constexpr int kDuration = 700;
// The box and the wipe: 32 frames, each at least 10 ms after the one before.
constexpr int kFrames = 32;
constexpr DWORD kFrameTime = 10;

// What one step works with, in page coordinates: before and after cover
// the band with window origin at its corner.
struct TextStep
{
    CDC* pDC = nullptr;
    CRect rc;   // the update rectangle
    CRect band; // the step's lines, within rc
    bool bHiding = false;
    bool bWholeText = false;
    bool bVertical = false; // lines follow one another across x
    int nConfig = 0;
    std::unique_ptr<CBitmapDC> pBefore;
    std::unique_ptr<CBitmapDC> pAfter;
};

// A copy of rc of the source, at rc's coordinates.
std::unique_ptr<CBitmapDC> CopyOf(CDC* pRefDC, CDC* pSrcDC, const CRect& rc)
{
    return std::make_unique<CBitmapDC>(pRefDC, rc, pSrcDC, rc.left, rc.top, rc.Width(), rc.Height());
}

// Shows a frame of an own frame loop and keeps the loop at one frame per
// kFrameTime at most.
void EndFrame(DWORD& dwLast)
{
    GdiFlush();
    const DWORD dwElapsed = GetTickCount() - dwLast;
    if (dwElapsed < kFrameTime)
        Sleep(kFrameTime - dwElapsed);
    dwLast = GetTickCount();
}

// Box: even variants close in from the edges, odd ones open from the
// centre; 1/64 of the size more on each side per frame. By line, only along
// the writing direction: the box always spans the band across it.
void PlayBoxFrames(TextStep& s)
{
    const CRect& b = s.band;
    const int w = b.Width();
    const int h = b.Height();
    const bool bAlongX = s.bWholeText || !s.bVertical;
    const bool bAlongY = s.bWholeText || s.bVertical;
    const bool bFromCentre = (s.nConfig & 1) != 0;
    DWORD dwLast = GetTickCount();
    for (int i = 1; i <= kFrames; ++i)
    {
        const int dx = bAlongX ? MulDiv(w, i, 2 * kFrames) : 0;
        const int dy = bAlongY ? MulDiv(h, i, 2 * kFrames) : 0;
        if (bFromCentre)
        {
            const int ix = bAlongX ? MulDiv(w, kFrames - i, 2 * kFrames) : 0;
            const int iy = bAlongY ? MulDiv(h, kFrames - i, 2 * kFrames) : 0;
            CopyArea(s.pDC, s.pAfter.get(), CRect(b.left + ix, b.top + iy, b.right - ix, b.bottom - iy));
        }
        else
        {
            if (bAlongY)
            {
                CopyArea(s.pDC, s.pAfter.get(), CRect(b.left, b.top, b.right, b.top + dy));
                CopyArea(s.pDC, s.pAfter.get(), CRect(b.left, b.bottom - dy, b.right, b.bottom));
            }
            if (bAlongX)
            {
                CopyArea(s.pDC, s.pAfter.get(), CRect(b.left, b.top, b.left + dx, b.bottom));
                CopyArea(s.pDC, s.pAfter.get(), CRect(b.right - dx, b.top, b.right, b.bottom));
            }
        }
        EndFrame(dwLast);
    }
}

// Wipe: the after picture grows over the band from one edge, 1/32 of the
// band per frame, kept in thousandths of a pixel.
void PlayWipeFrames(TextStep& s)
{
    if (s.nConfig > 7)
        return;
    const CRect& b = s.band;
    const int nEdge = s.nConfig % 4; // left, top, right, bottom
    const long long nLength = (nEdge % 2 == 0 ? b.Width() : b.Height()) * 1000LL;
    const long long nStep = nLength / kFrames;
    DWORD dwLast = GetTickCount();
    for (int i = 1; i <= kFrames; ++i)
    {
        const int d = static_cast<int>(i == kFrames ? nLength / 1000 : nStep * i / 1000);
        CRect part = b;
        switch (nEdge)
        {
        case 0:
            part.right = b.left + d;
            break;
        case 1:
            part.bottom = b.top + d;
            break;
        case 2:
            part.left = b.right - d;
            break;
        default:
            part.top = b.bottom - d;
            break;
        }
        CopyArea(s.pDC, s.pAfter.get(), part);
        EndFrame(dwLast);
    }
}

// The curtain's start: one band away on the variant's side (showing), a
// whole update rectangle away for the leaving variants; beyond the list no
// motion.
CPoint CurtainOffset(const TextStep& s)
{
    const int bw = s.band.Width();
    const int bh = s.band.Height();
    const int w = s.rc.Width();
    const int h = s.rc.Height();
    switch (s.nConfig)
    {
    case 0:
        return CPoint(0, -bh);
    case 1:
        return CPoint(-bw, 0);
    case 2:
        return CPoint(0, bh);
    case 3:
        return CPoint(bw, 0);
    case 4:
        return CPoint(0, h);
    case 5:
        return CPoint(w, 0);
    case 6:
        return CPoint(0, -h);
    case 7:
        return CPoint(-w, 0);
    default:
        return CPoint(0, 0);
    }
}

} // namespace

void COlvoObject::PlayTextStep(int nEffect, CDC* pDC, int nZoom, const AnimationGeometry& geometry, CBitmap* pPage,
                               bool bWholeText)
{
    if (pDC == nullptr || pPage == nullptr || nEffect < 2 || nEffect > 12)
        return;
    TextStep s;
    s.pDC = pDC;
    s.rc = GetUpdateRect(nZoom);
    if (s.rc.IsRectEmpty())
        return;
    CAnimationPageDC pageDC(pDC, pPage, geometry);
    s.bHiding = IsAnimationHiding();
    s.bWholeText = bWholeText;
    s.bVertical = IsVerticalTextDirection(GetTextDirection());
    s.nConfig = GetAnimationConfig();

    const DWORD dwFlags = DrawFlag::Presentation;
    const CString text(GetText());
    const int nFrom = bWholeText ? 0 : GetShownLines();
    const int nTo = bWholeText ? AnimationEndLine : nFrom;
    // Hiding: the page gets what stays, the frame (unless the last step
    // takes it too) and the lines after the step's; the step runs from that
    // with the step's lines to it alone.
    bool bFrameGoes = false;
    if (s.bHiding)
    {
        const bool bLast = bWholeText || SkipTextLines(text.GetString(), nFrom + 1) >= CountAnimationLines(*this);
        bFrameGoes = bLast && GetPlayedMotion(*this) != 0;
        if (!bFrameGoes)
            Draw(&pageDC, nZoom, dwFlags, false, nullptr, nullptr);
        if (!bWholeText)
            DrawStringInBox(&pageDC, text.GetString(), nZoom, dwFlags, nTo + 1, AnimationEndLine);
    }
    CRect band;
    std::unique_ptr<CBitmapDC> pImage = MakeTextStepImage(pDC, nZoom, nFrom, nTo, bWholeText ? nullptr : &band);
    std::unique_ptr<CBitmapDC> pMask = MakeTextStepMask(pDC, nZoom, nFrom, nTo, nullptr);
    if (bWholeText)
        s.band = s.rc;
    else
        s.band.IntersectRect(&band, &s.rc);

    // Before and after differ only in the band: the step's lines drawn
    // plainly over the page as it stands.
    if (!s.band.IsRectEmpty())
    {
        s.pBefore = CopyOf(pDC, &pageDC, s.band);
        s.pAfter = CopyOf(pDC, &pageDC, s.band);
        DrawStringInBox(s.bHiding ? s.pBefore.get() : s.pAfter.get(), text.GetString(), nZoom, dwFlags, nFrom, nTo);
    }

    if (pImage != nullptr && pMask != nullptr && s.pAfter != nullptr)
    {
        const CRect& b = s.band;
        // The effects that move the line take pictures of the band alone.
        std::unique_ptr<CBitmapDC> pBandImage;
        std::unique_ptr<CBitmapDC> pBandMask;
        if (nEffect == 2 || nEffect == 3 || (nEffect >= 9 && nEffect <= 11))
        {
            pBandImage = CopyOf(pDC, pImage.get(), b);
            pBandMask = CopyOf(pDC, pMask.get(), b);
        }
        switch (nEffect)
        {
        case 2: {
            CPoint start;
            CPoint end;
            GetSlidePath(*this, geometry, b, &start, &end);
            if (start == end)
                break;
            CAnimationEffect effect(pDC, &pageDC, pBandImage.get(), pBandMask.get(), b, nullptr);
            effect.Slide(kDuration, start.x, start.y, end.x, end.y, !s.bHiding, CPoint(0, 0));
            break;
        }
        case 3: {
            const CPoint offset = CurtainOffset(s);
            if (offset == CPoint(0, 0))
                break;
            CPoint start = b.TopLeft() + offset;
            CPoint end = b.TopLeft();
            if (s.bHiding)
                std::swap(start, end);
            // The clip is the frame's shape, in the screen's device pixels.
            std::unique_ptr<CRgn> pClip(CreateShapeRegion(nZoom));
            if (pClip != nullptr)
            {
                const CPoint org = pDC->GetWindowOrg();
                pClip->OffsetRgn(-org.x, -org.y);
            }
            CAnimationEffect effect(pDC, &pageDC, pBandImage.get(), pBandMask.get(), b, pClip.get());
            effect.Slide(kDuration, start.x, start.y, end.x, end.y, !s.bHiding, CPoint(0, 0));
            break;
        }
        case 4:
            PlayBoxFrames(s);
            break;
        case 5:
            PlayWipeFrames(s);
            break;
        case 6: {
            // The end picture goes to the player on its own, not held by
            // the after picture's context.
            const CPackedDib start = s.pBefore->GetDIB(24);
            std::unique_ptr<CBitmapDC> pEnd = CopyOf(pDC, s.pAfter.get(), b);
            std::unique_ptr<CBitmap> pEndBitmap(pEnd->DetachBitmap());
            PlayFadeEffect(pDC, kDuration, b, start, pEndBitmap.get());
            break;
        }
        case 7:
            PlayMosaicEffect(pDC, kDuration, s.pAfter.get(), b);
            break;
        case 8:
            PlayFlashEffect(pDC, kDuration, s.nConfig, s.pBefore.get(), s.pAfter.get(), b);
            break;
        case 9:
            if (s.nConfig <= 7)
            {
                CAnimationEffect effect(pDC, &pageDC, pBandImage.get(), pBandMask.get(), b, nullptr);
                effect.Spiral(s.nConfig, nZoom, geometry, !s.bHiding);
            }
            break;
        case 10:
            if (s.nConfig <= 3)
            {
                CAnimationEffect effect(pDC, &pageDC, pBandImage.get(), pBandMask.get(), b, nullptr);
                effect.Rotate(kDuration, s.nConfig, s.nConfig <= 1 && GetPlayedMotion(*this) <= 2);
            }
            break;
        case 11:
            if (s.nConfig <= 3)
                PlayZoomSteps(pDC, &pageDC, pBandImage.get(), pBandMask.get(), b, s.nConfig,
                              GetZoomOffset(geometry, b));
            break;
        case 12:
            AnimateLeafFall(*this, pDC, geometry, &pageDC, pImage.get(), pMask.get(), b);
            break;
        default:
            break;
        }
    }

    // The step's end: its plain drawing, where the next step starts from
    // (a moving effect may have merged its own picture of the line there).
    // Outside the band the screen already shows it, unless the frame goes.
    if (s.pAfter != nullptr)
        CopyArea(&pageDC, s.pAfter.get(), s.band);
    CopyArea(pDC, &pageDC, s.pAfter != nullptr && !bFrameGoes ? s.band : s.rc);
    GdiFlush();
}
