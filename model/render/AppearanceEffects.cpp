// The whole-element appearance effects of a presentation: each shows the
// change from the page without the element to the page with it (or back)
// inside the element's repaint rectangle, and returns when it is complete;
// the caller then copies the final picture.
#include "model/render/AppearanceEffects.h"

#include "foundation/animation/AnimationEffect.h"
#include "foundation/animation/PictureEffects.h"
#include "foundation/image/BitmapDC.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/os/Sleep.h"
#include "framework/os/TickCount.h"
#include "framework/win/GdiFlush.h"
#include "model/element/OlvoObject.h"
#include "model/render/AppearanceAnimation.h"
#include "model/render/DrawFlags.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>

namespace
{
// Milliseconds of running time for the effects that take a duration; the box turns it into a
// number of frames instead. The wipe, the zoom and the falling leaf set their own pace from frame
// counts and sleeps.
constexpr int kAppearanceDuration = 700;

// Set by tests on their thread; the settings dialog's preview plays effects
// on a thread of its own.
std::mutex g_observerMutex;
std::function<void()> g_observer;

void NoteFrame()
{
    // The observer is copied under the lock and called after its release. The mutex is not
    // recursive, so an observer that itself calls SetAppearanceFrameObserver would otherwise
    // deadlock. In return, an observer just replaced may still be called once by a frame already
    // under way on another thread.
    std::function<void()> observer;
    {
        std::lock_guard lock(g_observerMutex);
        observer = g_observer;
    }
    if (observer)
        observer();
}

// Every frame of the own loops reaches the screen before the next is drawn.
void ShowFrame()
{
    // GDI batches the drawing calls of a thread. Without the flush several frames could reach the
    // screen together, and the times measured around a frame would leave out its drawing.
    GdiFlush();
    NoteFrame();
}

// A clock that stands still (a test's) must not hold the show for ever.
constexpr int kMostCalibrationFrames = 10000;

// The page as shown so far, addressed in element coordinates.
// The page under rc with the element drawn into it: from the snapshot when
// one is given, else drawn for the presentation.
std::unique_ptr<CBitmapDC> MakeAfterPicture(COlvoObject& element, CDC* pDC, int nZoom, CDC* pPageDC, const CRect& rc,
                                            CBitmap* pSnapshot, bool bContents)
{
    // The picture starts as a copy of the page under rc and keeps rc's coordinates, so the element
    // draws at its usual place. nZoom and bContents matter only when no snapshot is given.
    auto after = std::make_unique<CBitmapDC>(pDC, rc, pPageDC, rc.left, rc.top, rc.Width(), rc.Height());
    if (pSnapshot != nullptr)
        DrawBitmapAt(after.get(), rc.left, rc.top, pSnapshot);
    else
        element.DrawForAnimation(after.get(), nZoom, DrawFlag::Presentation, bContents);
    return after;
}

// Copies what rcOld covers and rcNew does not from the picture under the
// element.
void RestoreOutside(CDC* pDC, CDC* pPageDC, const CRect& rcOld, const CRect& rcNew)
{
    // An empty old rectangle means that no earlier frame is on the screen, as at the start of most
    // zooms.
    if (rcOld.IsRectEmpty())
        return;
    CRect common;
    // Without an overlap there is nothing of the new frame to spare, so the old rectangle is
    // restored whole.
    if (rcNew.IsRectEmpty() || !common.IntersectRect(&rcOld, &rcNew))
    {
        CopyArea(pDC, pPageDC, rcOld);
        return;
    }
    // The rest of rcOld is cut into four strips that do not overlap: top and bottom over the full
    // width, left and right only as high as the common part. With old (0, 0, 100, 100) and new
    // (20, 10, 120, 80) the common part is (20, 10, 100, 80): the strips are rows 0 to 10, rows 80
    // to 100 and columns 0 to 20 between them, and the right one is empty, which CopyArea skips.
    // The new frame's pixels are never touched, so this may run after it is shown.
    CopyArea(pDC, pPageDC, CRect(rcOld.left, rcOld.top, rcOld.right, common.top));
    CopyArea(pDC, pPageDC, CRect(rcOld.left, common.bottom, rcOld.right, rcOld.bottom));
    CopyArea(pDC, pPageDC, CRect(rcOld.left, common.top, common.left, common.bottom));
    CopyArea(pDC, pPageDC, CRect(common.right, common.top, rcOld.right, common.bottom));
}

// One frame of the box: even variants close in from the edges with four
// bands, odd ones open a centred rectangle.
void DrawBoxFrame(CDC* pDC, CDC* pSrcDC, const CRect& r, int nConfig, int dx, int dy)
{
    // dx and dy are the total progress in each direction. For r 100 wide and dx 40, an even
    // variant covers 20 at the left and 20 at the right, while an odd one covers the 40 columns
    // that begin 30 from the left.
    if (nConfig % 2 == 0)
    {
        CopyArea(pDC, pSrcDC, CRect(r.left, r.top, r.right, r.top + dy / 2));
        CopyArea(pDC, pSrcDC, CRect(r.left, r.top, r.left + dx / 2, r.bottom));
        CopyArea(pDC, pSrcDC, CRect(r.left, r.bottom - dy / 2, r.right, r.bottom));
        CopyArea(pDC, pSrcDC, CRect(r.right - dx / 2, r.top, r.right, r.bottom));
    }
    else
    {
        const int x = r.left + (r.Width() - dx) / 2;
        const int y = r.top + (r.Height() - dy) / 2;
        CopyArea(pDC, pSrcDC, CRect(x, y, x + dx, y + dy));
    }
}

// Sleeps what is left of nPeriod since dwStart.
void PaceTo(DWORD dwStart, DWORD nPeriod)
{
    // The unsigned difference stays right when the tick count wraps round to zero. A frame that
    // took longer than its period is not made up for later.
    const DWORD dwElapsed = GetTickCount() - dwStart;
    if (dwElapsed < nPeriod)
        Sleep(nPeriod - dwElapsed);
}
} // namespace

// The margin corner is the origin, so the paper begins at negative coordinates: with a left margin
// of 20 and a paper width of 210, x runs from -20 to 190.
CRect GetVisibleArea(const AnimationGeometry& g)
{
    return CRect(-g.nLeftMargin, -g.nTopMargin, g.nPaperWidth - g.nLeftMargin, g.nPaperHeight - g.nTopMargin);
}

void GetSlidePath(const COlvoObject& element, const AnimationGeometry& geometry, const CRect& rc, CPoint* pStart,
                  CPoint* pEnd)
{
    const CRect vis = GetVisibleArea(geometry);
    // From here the rectangle just touches the edge from outside: with vis.left -20 and a width of
    // 50 it starts at -70 and ends at -20.
    const int xLeft = vis.left - rc.Width(); // wholly beyond the left edge
    const int yTop = vis.top - rc.Height();
    CPoint start = rc.TopLeft();
    // Two codes share each of the eight sides and corners. A side changes one coordinate and keeps
    // the other at rc's, so the path runs straight; a corner changes both. An unlisted code leaves
    // start equal to end, which PlayTextStep takes as the sign to skip the slide.
    switch (element.m_ObjectData.Animation.Config)
    {
    case 0:
    case 10:
        start = CPoint(xLeft, rc.top);
        break;
    case 1:
    case 11:
        start = CPoint(rc.left, yTop);
        break;
    case 2:
    case 8:
        start = CPoint(vis.right, rc.top);
        break;
    case 3:
    case 9:
        start = CPoint(rc.left, vis.bottom);
        break;
    case 4:
    case 15:
        start = CPoint(xLeft, yTop);
        break;
    case 5:
    case 14:
        start = CPoint(vis.right, yTop);
        break;
    case 6:
    case 13:
        start = CPoint(xLeft, vis.bottom);
        break;
    case 7:
    case 12:
        start = CPoint(vis.right, vis.bottom);
        break;
    default:
        break;
    }
    CPoint end = rc.TopLeft();
    // The direction follows from IsAnimationHiding, not from which code of a pair is set.
    if (element.IsAnimationHiding())
        std::swap(start, end);
    *pStart = start;
    *pEnd = end;
}

CPoint GetZoomOffset(const AnimationGeometry& geometry, const CRect& rc)
{
    const CRect vis = GetVisibleArea(geometry);
    // The offset is measured from rc's left-top corner, not from its centre: with a visible area
    // from -20 to 190 the middle is 85, and an rc.left of 35 gives 50.
    return CPoint((vis.right + vis.left) / 2 - rc.left, (vis.bottom + vis.top) / 2 - rc.top);
}

void SetAppearanceFrameObserver(std::function<void()> observer)
{
    // NoteFrame reads the function under the same lock. An empty function switches the calls off.
    std::lock_guard lock(g_observerMutex);
    g_observer = std::move(observer);
}

// --- the zoom ---

void DrawZoomFrame(ZoomRun& run, int k, int n)
{
    const CRect& rc = run.rc;
    const int w = rc.Width();
    const int h = rc.Height();
    int sw = w;
    int sh = h;
    // Growing frames have k / n of the size, shrinking ones (n - k) / n. For a width of 160, frame
    // 4 of 16 is 40 wide when growing and 120 when shrinking. PlayZoomSteps lets no variant above
    // 3 get here.
    if (run.nConfig <= 1)
    {
        sw = MulDiv(w, k, n);
        sh = MulDiv(h, k, n);
    }
    else if (run.nConfig <= 3)
    {
        sw = MulDiv(w, n - k, n);
        sh = MulDiv(h, n - k, n);
    }
    // The scaled picture is centred in rc, so variants 0 and 2 grow or shrink in place.
    int x = rc.left + (w - sw) / 2;
    int y = rc.top + (h - sh) / 2;
    if (run.nConfig % 2 != 0)
    {
        // Variant 1 uses up its offset, so that its last frame lies exactly on rc; variant 3
        // builds it up on the way out. With an offset of 80, frame 4 of 16 is displaced by 60 in
        // variant 1 and by 20 in variant 3.
        const int f = run.nConfig == 1 ? n - k : k;
        x += MulDiv(run.ptOffset.x, f, n);
        y += MulDiv(run.ptOffset.y, f, n);
    }
    // The last shrinking frame has no size. Nothing is drawn for it then, and RestoreOutside wipes
    // the whole frame before it.
    const CRect frame(x, y, x + std::max(sw, 0), y + std::max(sh, 0));
    if (!frame.IsRectEmpty() && run.pWork != nullptr)
    {
        CBitmapDC& work = *run.pWork;
        // The work bitmap's first pixel is moved to the frame's corner, so the page, the work
        // picture and the screen are all addressed with the same coordinates. The bitmap is of
        // rc's size, which no frame exceeds while k stays within 0 to n.
        work.SetWindowOrg(frame.left, frame.top);
        // The page goes in first, then the mask, then the image. With SRCAND a white mask pixel
        // keeps the page and a black one clears it, and SRCPAINT then adds the image into the
        // cleared places; another order would spoil the picture.
        work.BitBlt(frame.left, frame.top, sw, sh, run.pPageDC, frame.left, frame.top, SRCCOPY);
        // COLORONCOLOR drops surplus rows and columns when shrinking. The default mode combines
        // them with AND, which would darken the image and eat into the mask's white parts.
        const int nOldMode = work.SetStretchBltMode(COLORONCOLOR);
        if (run.pMask != nullptr)
            work.StretchBlt(frame.left, frame.top, sw, sh, run.pMask, rc.left, rc.top, w, h, SRCAND);
        work.StretchBlt(frame.left, frame.top, sw, sh, run.pImage, rc.left, rc.top, w, h,
                        run.pMask != nullptr ? SRCPAINT : SRCCOPY);
        work.SetStretchBltMode(nOldMode);
        // The screen receives the finished frame in one copy, so the bare page never flashes up
        // between the steps above.
        run.pDC->BitBlt(frame.left, frame.top, sw, sh, &work, frame.left, frame.top, SRCCOPY);
    }
    // The new frame is already on the screen when the remains of the old one go, so the element
    // does not vanish in between.
    RestoreOutside(run.pDC, run.pPageDC, run.rcLast, frame);
    // After the last frame there is nothing left to take back, so the run forgets its rectangle.
    run.rcLast = k >= n ? CRect() : frame;
    ShowFrame();
}

void PlayZoomSteps(CDC* pDC, CDC* pPageDC, CBitmapDC* pImage, CBitmapDC* pMask, const CRect& rc, int nConfig,
                   CPoint ptOffset)
{
    // A variant beyond the list shows the element at once: a moving one
    // would end away from its place and be left there.
    if (pDC == nullptr || pPageDC == nullptr || pImage == nullptr || rc.IsRectEmpty() || nConfig > 3)
        return;
    // The frames of variant 3 move away from rc while rcLast is still empty, so nothing else would
    // remove the element from its place.
    if (nConfig == 3)
        CopyArea(pDC, pPageDC, rc);
    CBitmapDC work(pDC, rc.Width(), rc.Height(), RGB(255, 255, 255));
    ZoomRun run;
    run.pDC = pDC;
    run.pPageDC = pPageDC;
    run.pImage = pImage;
    run.pMask = pMask;
    run.rc = rc;
    run.nConfig = nConfig;
    run.ptOffset = ptOffset;
    run.pWork = &work;
    // Shrinking in place, the first frame also clears the ring of the
    // element it no longer covers.
    if (nConfig == 2)
        run.rcLast = rc;

    constexpr int kFrames = 16;
    constexpr DWORD kPeriod = 20;
    const DWORD dwStart = GetTickCount();
    // Frame 2 of 16 is shown and timed at once; the measurement decides how the rest is played.
    DrawZoomFrame(run, 2, kFrames);
    const int nElapsed = static_cast<int>(std::min<DWORD>(GetTickCount() - dwStart, 0x7FFFFFFF));
    const bool bPaced = nElapsed < 21;
    // A fast screen gets 16 frames of 20 ms each. A slower one gets fewer frames without pauses,
    // but at least 12: at 21 ms, 320 / 21 gives 15, and at 40 ms the 8 is raised to 12. The paced
    // branch also keeps a measured time of 0 out of the division.
    const int n = bPaced ? kFrames : std::max(MulDiv(20, kFrames, nElapsed), 12);
    if (bPaced)
        PaceTo(dwStart, kPeriod);
    for (int k = 3; k < n; ++k)
    {
        const DWORD dwFrame = GetTickCount();
        DrawZoomFrame(run, k, n);
        if (bPaced)
            PaceTo(dwFrame, kPeriod);
    }
    // The end is drawn apart from the loop so that k equals n exactly: a growing element then lies
    // at full size on rc, and a shrinking one is gone.
    DrawZoomFrame(run, n, n);
}

// --- the falling leaf ---

void AnimateLeafFall(COlvoObject& element, CDC* pDC, const AnimationGeometry& geometry, CDC* pPageDC, CBitmapDC* pImage,
                     CBitmapDC* pMask, const CRect& rcBand)
{
    if (pDC == nullptr || pPageDC == nullptr || pImage == nullptr || rcBand.IsRectEmpty())
        return;
    const CRect vis = GetVisibleArea(geometry);
    const bool bFallIn = element.m_ObjectData.Animation.Config == 0;
    const int w = rcBand.Width();
    const int h = rcBand.Height();
    // The fall: from wholly above the visible area down to the place, or
    // from the place until the top reaches the bottom edge.
    const int m = std::max(bFallIn ? rcBand.top - (vis.top - h) : vis.bottom - rcBand.top, 1);
    // The room for the swing is the free space on the narrower side, at most the band's own width,
    // and 0 when the band reaches beyond the visible area.
    const int nAllowance = std::max(std::min({w, rcBand.left - vis.left, vis.right - rcBand.right}), 0);
    // This is the full angle of one swing, from a0 / 2 on one side of the vertical to a0 / 2 on
    // the other. With w 100, an allowance of 60 and m 220 it is atan(220 / 220), or 45 degrees. As
    // m is at least 1, it stays below a quarter turn.
    const double a0 = std::atan2(static_cast<double>(w + 2 * nAllowance), static_cast<double>(m));

    // A position is found from the start point each time, as a length d along a line tilted by
    // angle from the vertical, so rounding errors do not add up from frame to frame. Falling in,
    // the start point lies m above the band; falling out, it is the band's corner.
    auto position = [&](int d, double angle) {
        const int dx = static_cast<int>(d * std::sin(angle));
        const int dy = static_cast<int>(d * std::cos(angle));
        return std::pair<CPoint, CSize>(CPoint(rcBand.left + dx, bFallIn ? rcBand.top - m + dy : rcBand.top + dy),
                                        CSize(dx, dy));
    };

    CAnimationEffect effect(pDC, pPageDC, pImage, pMask, rcBand, nullptr);
    double angle = -a0 / 2;
    const CPoint ptStart = position(0, angle).first;
    const DWORD dwStart = GetTickCount();
    effect.DrawAt(ptStart.x, ptStart.y);
    NoteFrame(); // DrawAt has shown it
    const int nTime = static_cast<int>(std::min<DWORD>(GetTickCount() - dwStart, 0x7FFFFFFF));
    // Up to 10 ms for the first drawing gives 16 steps per swing; slower drawing gets fewer, but
    // at least 4: 20 ms gives 8, and 100 ms gives 4.
    const int nSteps = nTime > 10 ? std::max(MulDiv(10, 16, nTime), 4) : 16;
    // The swing covers the same angle whatever the number of its steps.
    double step = a0 / nSteps;
    int nDone = 0;
    bool bLanded = false;
    // Four swings bring d to m, but a tilted line of that length ends short of the full height.
    // The fifth swing supplies the missing length.
    for (int nSwing = 0; nSwing < 5 && !bLanded; ++nSwing)
    {
        // The leaf slows down within a swing and from one swing to the next: with 16 steps the
        // sleeps run from 4 to 11 ms in the first swing and from 12 to 19 ms in the fifth.
        const int nPause = 4 + 2 * nSwing;
        for (int i = 0; i < nSteps; ++i)
        {
            // The length grows over all swings together: with m 160 and 16 steps, step 8 of the
            // second swing gives 160 * 24 / 64 = 60.
            const int d = MulDiv(m, nDone + i, 4 * nSteps);
            const auto [pt, moved] = position(d, angle);
            // The fall ends once the full height is covered or, falling in, when the place is less
            // than 4 pixels away in both directions. That position is not drawn; Finish sets the
            // exact one instead of a visible last jerk.
            if (moved.cy >= m || (bFallIn && m - moved.cy < 4 && std::abs(moved.cx) < 4))
            {
                bLanded = true;
                break;
            }
            effect.DrawAt(pt.x, pt.y);
            NoteFrame(); // DrawAt has shown it
            Sleep(static_cast<DWORD>(nPause + i / 2));
            angle += step;
        }
        // nDone carries the length on into the next swing while the reversed step turns the angle
        // back.
        nDone += nSteps;
        step = -step;
    }
    effect.Finish(rcBand.left, rcBand.top, !element.IsAnimationHiding());
}

namespace
{
// The page under the element and the element's own picture and mask, the
// moving effects' material.
struct MovingElement
{
    // The painters hand plain pointers to these members to the effect, so the MovingElement must
    // be declared before the effect and outlive it. The image can be null, which means there is
    // nothing to move.
    MovingElement(COlvoObject& element, CDC* pDC, int nZoom, const AnimationGeometry& geometry, CBitmap* pPage,
                  CBitmap* pSnapshot)
        : rect(element.GetUpdateRect(nZoom)), page(pDC, pPage, geometry),
          image(element.MakeAppearanceImage(pDC, nZoom, pSnapshot)),
          mask(element.MakeAppearanceMask(pDC, nZoom, pSnapshot))
    {
    }
    const CRect rect;
    CAnimationPageDC page;
    std::unique_ptr<CBitmapDC> image;
    std::unique_ptr<CBitmapDC> mask;
};
} // namespace

// --- the painters ---

void COlvoObject::PlaySlide(CDC* pDC, int nZoom, const AnimationGeometry& geometry, CBitmap* pPage, CBitmap* pSnapshot)
{
    if (pDC == nullptr || pPage == nullptr)
        return;
    // A variant beyond the list shows the element at once.
    if (m_ObjectData.Animation.Config > 15)
        return;
    MovingElement moving(*this, pDC, nZoom, geometry, pPage, pSnapshot);
    if (moving.image == nullptr)
        return;
    CPoint start;
    CPoint end;
    GetSlidePath(*this, geometry, moving.rect, &start, &end);
    CAnimationEffect effect(pDC, &moving.page, moving.image.get(), moving.mask.get(), moving.rect, nullptr);
    effect.Slide(kAppearanceDuration, start.x, start.y, end.x, end.y, false, CPoint(0, 0));
}

void COlvoObject::PlayCurtain(CDC* pDC, int nZoom, const AnimationGeometry& geometry, CBitmap* pPage,
                              CBitmap* pSnapshot)
{
    if (pDC == nullptr || pPage == nullptr)
        return;
    MovingElement moving(*this, pDC, nZoom, geometry, pPage, pSnapshot);
    if (moving.image == nullptr)
        return;
    // The start lies exactly one height or width away from the place, so the picture is wholly
    // outside the opening at first and comes into view through it. An unlisted variant leaves
    // start and end equal.
    CPoint end = moving.rect.TopLeft();
    CPoint start = end;
    switch (m_ObjectData.Animation.Config)
    {
    case 0:
    case 6:
        start.y -= moving.rect.Height();
        break;
    case 1:
    case 7:
        start.x -= moving.rect.Width();
        break;
    case 3:
    case 5:
        start.x += moving.rect.Width();
        break;
    case 2:
    case 4:
        start.y += moving.rect.Height();
        break;
    default:
        break;
    }
    if (IsAnimationHiding())
        std::swap(start, end);
    // The opening is the element's own rectangle, in device units.
    CRgn clip;
    clip.CreateRectRgnIndirect(&moving.rect);
    // Clip regions are not moved by the window origin, so it is subtracted here: with an origin of
    // -20, a left edge of 30 becomes 50. The region must live as long as the effect that uses it.
    const CPoint org = pDC->GetWindowOrg();
    clip.OffsetRgn(-org.x, -org.y);
    CAnimationEffect effect(pDC, &moving.page, moving.image.get(), moving.mask.get(), moving.rect, &clip);
    effect.Slide(kAppearanceDuration, start.x, start.y, end.x, end.y, false, CPoint(0, 0));
}

void COlvoObject::PlayBox(CDC* pDC, int nZoom, const AnimationGeometry& geometry, CBitmap* pPage, CBitmap* pSnapshot)
{
    if (pDC == nullptr || pPage == nullptr)
        return;
    const CRect r = GetUpdateRect(nZoom);
    if (r.IsRectEmpty())
        return;
    const int nConfig = m_ObjectData.Animation.Config;
    CAnimationPageDC page(pDC, pPage, geometry);
    // This is a copy of the screen itself, used to time the drawing without any visible change.
    CBitmapDC snapshot(pDC, r, pDC, r.left, r.top, r.Width(), r.Height());

    // Half-way frames of the screen's own picture change nothing on it.
    const DWORD dwStart = GetTickCount();
    int k = 0;
    DWORD dwElapsed = 0;
    do
    {
        // A half-way frame stands for the average cost of the real ones. It is flushed directly
        // rather than through ShowFrame, so the observer does not count the trial frames.
        DrawBoxFrame(pDC, &snapshot, r, nConfig, r.Width() / 2, r.Height() / 2);
        GdiFlush();
        ++k;
        dwElapsed = GetTickCount() - dwStart;
    } while (dwElapsed <= 199 && k < kMostCalibrationFrames);
    // The frames managed in the trial are scaled to the wanted duration: 100 in 200 ms give 350
    // for 700 ms. There are at least 3 on a very slow screen.
    const int n = std::max(MulDiv(kAppearanceDuration, k, static_cast<int>(std::min<DWORD>(dwElapsed, 0x7FFFFFFF))), 3);

    auto after = MakeAfterPicture(*this, pDC, nZoom, &page, r, pSnapshot, true);
    // The variant alone decides here: 0 and 1 bring in the element, the others bring back the page
    // without it.
    CDC* pSource = nConfig <= 1 ? static_cast<CDC*>(after.get()) : &page;
    for (int i = 0; i < n; ++i)
    {
        // No sleep is needed, as the number of frames sets the pace. The last frame stops just
        // short of the full size, and the caller's final copy closes the gap.
        DrawBoxFrame(pDC, pSource, r, nConfig, MulDiv(i, r.Width(), n), MulDiv(i, r.Height(), n));
        ShowFrame();
    }
}

void COlvoObject::PlayWipe(CDC* pDC, int nZoom, const AnimationGeometry& geometry, CBitmap* pPage, CBitmap* pSnapshot)
{
    if (pDC == nullptr || pPage == nullptr)
        return;
    const int nConfig = m_ObjectData.Animation.Config;
    if (nConfig > 7)
        return;
    const CRect r = GetUpdateRect(nZoom);
    CAnimationPageDC page(pDC, pPage, geometry);
    // When HasAnimationProperty holds, the element is drawn with bContents false; a snapshot is
    // copied whole either way.
    auto after = MakeAfterPicture(*this, pDC, nZoom, &page, r, pSnapshot, !HasAnimationProperty());
    CDC* pSource = IsAnimationHiding() ? static_cast<CDC*>(&page) : after.get();
    constexpr int kSteps = 32;
    // The first band is empty and the last covers 31 of 32 parts; the caller's final copy adds the
    // rest. Each band includes the one before, so with a width of 320 step 8 copies 80 columns.
    for (int i = 0; i < kSteps; ++i)
    {
        const DWORD dwFrame = GetTickCount();
        const int dx = MulDiv(i, r.Width(), kSteps);
        const int dy = MulDiv(i, r.Height(), kSteps);
        CRect band = r;
        // Variants 4 to 7 use the same edges as 0 to 3: left, top, right and bottom. The source
        // chosen above decides whether the element comes or goes.
        switch (nConfig % 4)
        {
        case 0:
            band.right = r.left + dx;
            break;
        case 1:
            band.bottom = r.top + dy;
            break;
        case 2:
            band.left = r.right - dx;
            break;
        default:
            band.top = r.bottom - dy;
            break;
        }
        CopyArea(pDC, pSource, band);
        ShowFrame();
        // With at least 10 ms for each of the 32 steps, the wipe takes 320 ms or more.
        PaceTo(dwFrame, 10);
    }
}

void COlvoObject::PlayFadeIn(CDC* pDC, int nZoom, const AnimationGeometry& geometry, CBitmap* pPage, CBitmap*)
{
    if (pDC == nullptr || pPage == nullptr)
        return;
    const CRect r = GetUpdateRect(nZoom);
    if (r.IsRectEmpty())
        return;
    CAnimationPageDC page(pDC, pPage, geometry);
    // There are no OLE items here, so the element is always drawn, never
    // taken from the snapshot.
    CBitmapDC bare(pDC, r, &page, r.left, r.top, r.Width(), r.Height());
    CBitmapDC drawn(pDC, r, &page, r.left, r.top, r.Width(), r.Height());
    DrawForAnimation(&drawn, nZoom, DrawFlag::Presentation, true);
    const bool bHiding = IsAnimationHiding();
    // Both pictures begin as the same copy of the page, so they differ only where the element
    // draws, and hiding merely exchanges their roles.
    CBitmapDC& before = bHiding ? drawn : bare;
    CBitmapDC& after = bHiding ? bare : drawn;
    const CPackedDib start = before.GetDIB(24);
    PlayFadeEffect(pDC, kAppearanceDuration, r, start, after.GetBitmap());
}

void COlvoObject::PlayChecker(CDC* pDC, int nZoom, const AnimationGeometry& geometry, CBitmap* pPage, CBitmap*)
{
    if (pDC == nullptr || pPage == nullptr)
        return;
    const CRect r = GetUpdateRect(nZoom);
    if (r.IsRectEmpty())
        return;
    CAnimationPageDC page(pDC, pPage, geometry);
    CBitmapDC picture(pDC, r, &page, r.left, r.top, r.Width(), r.Height());
    // When the element hides, the picture stays the bare page. Only this end picture is passed on;
    // the screen itself holds the start.
    if (!IsAnimationHiding())
        DrawForAnimation(&picture, nZoom, DrawFlag::Presentation, true);
    PlayMosaicEffect(pDC, kAppearanceDuration, &picture, r);
}

void COlvoObject::PlayFlash(CDC* pDC, int nZoom, const AnimationGeometry& geometry, CBitmap* pPage, CBitmap* pSnapshot)
{
    if (pDC == nullptr || pPage == nullptr)
        return;
    const CRect r = GetUpdateRect(nZoom);
    if (r.IsRectEmpty())
        return;
    CAnimationPageDC page(pDC, pPage, geometry);
    // Both pictures are addressed in element coordinates, so r names the same place in the page
    // and in the after picture.
    auto after = MakeAfterPicture(*this, pDC, nZoom, &page, r, pSnapshot, true);
    PlayFlashEffect(pDC, kAppearanceDuration, m_ObjectData.Animation.Config, &page, after.get(), r);
}

void COlvoObject::PlaySpiral(CDC* pDC, int nZoom, const AnimationGeometry& geometry, CBitmap* pPage, CBitmap* pSnapshot)
{
    if (pDC == nullptr || pPage == nullptr)
        return;
    // A variant beyond the list shows the element at once.
    if (m_ObjectData.Animation.Config > 7)
        return;
    MovingElement moving(*this, pDC, nZoom, geometry, pPage, pSnapshot);
    if (moving.image == nullptr)
        return;
    CAnimationEffect effect(pDC, &moving.page, moving.image.get(), moving.mask.get(), moving.rect, nullptr);
    effect.Spiral(m_ObjectData.Animation.Config, nZoom, geometry, false);
}

void COlvoObject::PlayRotate(CDC* pDC, int nZoom, const AnimationGeometry& geometry, CBitmap* pPage, CBitmap* pSnapshot)
{
    if (pDC == nullptr || pPage == nullptr)
        return;
    const int nConfig = m_ObjectData.Animation.Config;
    // A variant beyond the list shows the element at once.
    if (nConfig > 3)
        return;
    MovingElement moving(*this, pDC, nZoom, geometry, pPage, pSnapshot);
    if (moving.image == nullptr)
        return;
    // The mask pointer and the flag given to Rotate must agree, so both come from this value.
    // GetPlayedMotion turns an unlisted motion into 0, which counts as masked here.
    const bool bMasked = nConfig <= 1 && GetPlayedMotion(*this) <= 2;
    CAnimationEffect effect(pDC, &moving.page, moving.image.get(), bMasked ? moving.mask.get() : nullptr, moving.rect,
                            nullptr);
    effect.Rotate(kAppearanceDuration, nConfig, bMasked);
}

void COlvoObject::PlayZoom(CDC* pDC, int nZoom, const AnimationGeometry& geometry, CBitmap* pPage, CBitmap* pSnapshot)
{
    if (pDC == nullptr || pPage == nullptr)
        return;
    // A missing image and variants above 3 need no test here, because PlayZoomSteps returns for
    // both before drawing.
    MovingElement moving(*this, pDC, nZoom, geometry, pPage, pSnapshot);
    PlayZoomSteps(pDC, &moving.page, moving.image.get(), moving.mask.get(), moving.rect, m_ObjectData.Animation.Config,
                  GetZoomOffset(geometry, moving.rect));
}

void COlvoObject::PlayLeafFall(CDC* pDC, int nZoom, const AnimationGeometry& geometry, CBitmap* pPage,
                               CBitmap* pSnapshot)
{
    if (pDC == nullptr || pPage == nullptr)
        return;
    MovingElement moving(*this, pDC, nZoom, geometry, pPage, pSnapshot);
    // The whole update rectangle serves as the band here; a text step passes just its lines.
    // AnimateLeafFall itself returns when the image is missing.
    AnimateLeafFall(*this, pDC, geometry, &moving.page, moving.image.get(), moving.mask.get(), moving.rect);
}
