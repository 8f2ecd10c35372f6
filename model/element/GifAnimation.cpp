/*
 * Plays an animated GIF inside a window. The constructor decodes the frames up front; AttachToDC
 * then records the window, origin and target rectangle, and captures the background when no solid
 * colour is set. DrawFrame lays the current frame over the earlier ones in an offscreen bitmap,
 * copies that to the target and arms a timer, whose callback finds the animation by number and
 * draws the next frame. AttachToDC has to come before DrawFrame, as frames are scaled to the
 * recorded target. Two locked tables track the live animations and the live picture records.
 */
#include "model/element/GifAnimation.h"

#include "foundation/image/BitmapDC.h"
#include "foundation/image/DrawDib.h"
#include "foundation/image/GifReader.h"
#include "foundation/image/ImageFormat.h"
#include "framework/core/Color.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/Dib.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/PaintDc.h"
#include "framework/win/Wnd.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace
{

// Live picture records, so that kind data of another shape is never taken
// for one.
std::mutex g_recordsLock;
// Built on first use; callers hold g_recordsLock while they touch it.
std::unordered_set<const void*>& LiveRecords()
{
    static std::unordered_set<const void*> records;
    return records;
}

// Animations by number. Numbers are never reused while the process runs
// (they wrap only after two thousand million animations).
std::mutex g_animationsLock;
std::unordered_map<UINT, CGifAnimation*>& Animations()
{
    static std::unordered_map<UINT, CGifAnimation*> animations;
    return animations;
}
// The last number given out, guarded by g_animationsLock.
UINT g_nextAnimation = 0;

// Numbers stay within 31 bits and 0 is skipped: after 0x7FFFFFFF the mask gives 0, so the loop
// goes on to 1, and further if that is still in use.
UINT RegisterAnimation(CGifAnimation* p)
{
    std::lock_guard<std::mutex> lock(g_animationsLock);
    auto& map = Animations();
    do
        g_nextAnimation = (g_nextAnimation + 1) & 0x7FFFFFFFu;
    while (g_nextAnimation == 0 || map.count(g_nextAnimation) != 0);
    map[g_nextAnimation] = p;
    return g_nextAnimation;
}

// A new bitmap of the size compatible with the context; null when it
// cannot be made.
// Every raster surface here has the screen's format, so the screen serves
// as the reference whatever the target is (printers and metafiles too).
std::unique_ptr<CBitmap> MakeBitmap(int cx, int cy)
{
    // The product is taken in 64 bits: 65536 by 65536 would overflow an int and could slip under
    // the limit.
    if (cx <= 0 || cy <= 0 || static_cast<long long>(cx) * cy > Dib::kMaxPixels)
        return nullptr;
    auto p = std::make_unique<CBitmap>();
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    if (!p->CreateCompatibleBitmap(&screen, cx, cy))
        return nullptr;
    return p;
}

} // namespace

CPictureKindData::CPictureKindData()
{
    std::lock_guard<std::mutex> lock(g_recordsLock);
    LiveRecords().insert(this);
}

CPictureKindData::~CPictureKindData()
{
    std::lock_guard<std::mutex> lock(g_recordsLock);
    LiveRecords().erase(this);
}

// Compares the address with the table and never reads through p, so it can be asked about a
// pointer to anything.
bool CPictureKindData::IsPictureKindData(const void* p)
{
    std::lock_guard<std::mutex> lock(g_recordsLock);
    return p != nullptr && LiveRecords().count(p) != 0;
}

// Decodes frames in order until one comes back empty, MaxFrames is reached or the byte budget runs
// out. The vectors grow together, so one index serves them all.
CGifAnimation::CGifAnimation(const void* data, size_t size, COLORREF background) : m_crBackground(background)
{
    const CSize natural = GetImageSize(data, size);
    m_nWidth = natural.cx;
    m_nHeight = natural.cy;
    size_t total = 0;
    for (int i = 0; i < MaxFrames; ++i)
    {
        CPackedDib mask;
        GifFrameInfo info;
        CPackedDib frame = DecodeGifImage(data, size, i, &mask, &info);
        if (frame.empty())
            break;
        total += frame.size() + mask.size();
        // The frame that goes over the budget is dropped, and the animation plays with those
        // before it.
        if (total > MaxDecodedBytes)
            break;
        m_frames.push_back(std::move(frame));
        m_masks.push_back(std::move(mask));
        m_rects.push_back(info.rect);
        // The clamp keeps a negative or oversized value from wrapping when it is narrowed to a
        // WORD.
        m_delays.push_back(static_cast<WORD>(std::clamp(info.delay, 0, 0xFFFF)));
        m_disposals.push_back(static_cast<WORD>(std::clamp(info.disposal, 0, 0xFFFF)));
    }
    m_nId = RegisterAnimation(this);
}

CGifAnimation::~CGifAnimation()
{
    // A timer message already queued can still arrive after this; with the number erased below,
    // the callback finds nothing and returns.
    KillTimer();
    std::lock_guard<std::mutex> lock(g_animationsLock);
    Animations().erase(m_nId);
}

CGifAnimation* CGifAnimation::Find(UINT nId)
{
    std::lock_guard<std::mutex> lock(g_animationsLock);
    auto& map = Animations();
    auto it = map.find(nId);
    return it != map.end() ? it->second : nullptr;
}

// DrawFrame advances and arms the timer only while this holds, so a picture with a single frame is
// drawn without a timer.
bool CGifAnimation::IsRunning() const
{
    return m_hWnd != nullptr && ::IsWindow(m_hWnd) && GetFrameCount() > 1 && !m_bStopped && !m_bDisabled;
}

void CGifAnimation::KillTimer()
{
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        ::KillTimer(m_hWnd, GetTimerId());
    m_bTimerArmed = false;
}

void CGifAnimation::SetBackground(COLORREF color)
{
    if (color == m_crBackground)
        return;
    m_crBackground = color;
    // The composed frames lie over the old background.
    m_bCompositionValid = false;
}

// Rewinds to the first frame but leaves the composed bitmap alone. With m_bStopped set, a later
// DrawFrame does not arm the timer again.
void CGifAnimation::Stop()
{
    m_nCurrentFrame = 0;
    m_bStopped = true;
    KillTimer();
}

// The result is relative to the target's top left corner. With a 100 by 50 screen, no trim and a
// 200 by 100 target, a frame at (10,5)-(60,30) becomes (20,10)-(120,60). Trimming 20 from the left
// leaves a view 80 wide, and the left edge becomes -25, so callers must clip.
CRect CGifAnimation::ScaledFrameRect(int i) const
{
    // The part of the logical screen left after trimming fills the target.
    CRect view(m_rcTrim.left, m_rcTrim.top, m_nWidth - m_rcTrim.right, m_nHeight - m_rcTrim.bottom);
    // A trim that leaves nothing is ignored and the whole screen is used.
    if (view.Width() <= 0 || view.Height() <= 0)
        view = CRect(0, 0, m_nWidth, m_nHeight);
    // Keeps the divisors above zero when the picture itself has no size.
    const int vw = std::max<int>(1, view.Width()), vh = std::max<int>(1, view.Height());
    const int tw = m_rcTarget.Width(), th = m_rcTarget.Height();
    const CRect& r = m_rects[static_cast<size_t>(i)];
    return CRect(MulDiv(r.left - view.left, tw, vw), MulDiv(r.top - view.top, th, vh),
                 MulDiv(r.right - view.left, tw, vw), MulDiv(r.bottom - view.top, th, vh));
}

void CGifAnimation::PaintFrame(CDC* pDC, int i, const RECT& rc) const
{
    // Tiling, mirroring and turns belong to whole pictures, not to frames
    // laid into a composition.
    const DWORD flags = m_dwFlags & ~0x37000u;
    const CPackedDib& image = m_frames[static_cast<size_t>(i)];
    const CPackedDib& mask = m_masks[static_cast<size_t>(i)];
    if (!mask.empty())
    {
        // The order matters: AND with the mask keeps the target where the mask is white and
        // blackens it elsewhere, then OR puts the image into the black part. This counts on the
        // image being black where the mask is white. The other way round, the mask would black out
        // the image just drawn.
        DrawDIB(pDC, rc, nullptr, mask.data(), mask.size(), flags, m_nZoom, SRCAND);
        DrawDIB(pDC, rc, nullptr, image.data(), image.size(), flags, m_nZoom, SRCPAINT);
    }
    else
        DrawDIB(pDC, rc, nullptr, image.data(), image.size(), flags, m_nZoom, SRCCOPY);
}

// Fills from the solid colour if there is one, else from the captured background if it covers the
// target, else with white. The captured bitmap and the composition both start at the target's top
// left, so rc fits both unchanged.
void CGifAnimation::ClearComposition(CDC* pMemDC, const RECT& rc) const
{
    if (m_crBackground != CLR_NONE)
        pMemDC->FillSolidRect(&rc, m_crBackground);
    else if (m_pSavedBackground && m_szSavedBackground.cx >= m_rcTarget.Width() &&
             m_szSavedBackground.cy >= m_rcTarget.Height())
    {
        CBitmapDC saved(pMemDC, m_pSavedBackground.get());
        pMemDC->BitBlt(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, &saved, rc.left, rc.top, SRCCOPY);
    }
    else
        pMemDC->FillSolidRect(&rc, 0xFFFFFF);
}

bool CGifAnimation::EnsureComposition()
{
    const int tw = m_rcTarget.Width(), th = m_rcTarget.Height();
    if (tw <= 0 || th <= 0)
        return false;
    // A larger bitmap is reused: one of 200 by 100 serves a target of 150 by 80, while 150 by 120
    // needs a new one. A new bitmap has no earlier frames in it, so it is marked invalid below.
    if (m_pComposition && m_szComposition.cx >= tw && m_szComposition.cy >= th)
        return true;
    m_pComposition = MakeBitmap(tw, th);
    m_szComposition = m_pComposition ? CSize(tw, th) : CSize(0, 0);
    m_bCompositionValid = false;
    return m_pComposition != nullptr;
}

// Draws m_nCurrentFrame and, while running, moves on to the next one. Frames may cover just part
// of the picture, so they are laid over what the composition already holds; without a composition
// the frame goes straight to the target.
bool CGifAnimation::DrawFrame(CDC* pDC)
{
    const int n = GetFrameCount();
    if (pDC == nullptr || m_nCurrentFrame < 0 || m_nCurrentFrame >= n)
        return false;
    const int i = m_nCurrentFrame;
    const bool bRunning = IsRunning();
    if (bRunning)
        EnsureComposition();
    const CRect rcFrame = ScaledFrameRect(i);
    const int tw = m_rcTarget.Width(), th = m_rcTarget.Height();
    // A composition left from an earlier run is still used after Stop; it is just not created
    // then.
    if (m_pComposition && !m_bDisabled && tw > 0 && th > 0)
    {
        CBitmapDC mem(pDC, m_pComposition.get());
        const CRect area(0, 0, tw, th);
        // Nothing usable lies underneath, or the loop starts over, so the whole area is cleared
        // first.
        if (i == 0 || !m_bCompositionValid || m_nLastComposed < 0 || m_nLastComposed >= n)
            ClearComposition(&mem, area);
        else if (m_disposals[static_cast<size_t>(m_nLastComposed)] == 2)
        {
            CRect rcLast = ScaledFrameRect(m_nLastComposed);
            // With a trim the frame can reach outside the target area.
            rcLast.IntersectRect(&rcLast, &area);
            ClearComposition(&mem, rcLast);
        }
        mem.SaveDC();
        mem.IntersectClipRect(&area);
        PaintFrame(&mem, i, rcFrame);
        mem.RestoreDC(-1);
        m_bCompositionValid = true;
        m_nLastComposed = i;
        pDC->BitBlt(m_rcTarget.left, m_rcTarget.top, tw, th, &mem, 0, 0, SRCCOPY);
    }
    else
    {
        CRect rc = rcFrame;
        // ScaledFrameRect is relative to the target, while pDC uses the target's own coordinates.
        rc.OffsetRect(m_rcTarget.TopLeft());
        const int nSaved = pDC->SaveDC();
        pDC->IntersectClipRect(&m_rcTarget);
        if (m_crBackground != CLR_NONE)
        {
            // FillSolidRect changes the background colour, so it is put back before the frame is
            // painted.
            const COLORREF bk = pDC->GetBkColor();
            pDC->FillSolidRect(&rc, m_crBackground);
            pDC->SetBkColor(bk);
        }
        PaintFrame(pDC, i, rc);
        pDC->RestoreDC(nSaved);
    }
    if (bRunning)
    {
        // GIF delays are in hundredths of a second and SetTimer takes milliseconds: a delay of 10
        // becomes 100 ms. From here m_nCurrentFrame is the frame to draw next and m_nLastComposed
        // the one on show; after the last frame it goes back to 0, so the animation loops. Setting
        // the same timer id again replaces the pending timer.
        const UINT nDelay = m_delays[static_cast<size_t>(i)];
        m_nCurrentFrame = i + 1 < n ? i + 1 : 0;
        m_bTimerArmed = ::SetTimer(m_hWnd, GetTimerId(), nDelay * 10, GifAnimationTimerProc) != 0;
    }
    return true;
}

// Shows the composed picture again without advancing the frame or touching the timer, which suits
// a repaint between two frames.
bool CGifAnimation::DrawComposition(CDC* pDC)
{
    if (pDC == nullptr || !HasComposition())
        return false;
    CBitmapDC mem(pDC, m_pComposition.get());
    return pDC->BitBlt(m_rcTarget.left, m_rcTarget.top, m_rcTarget.Width(), m_rcTarget.Height(), &mem, 0, 0, SRCCOPY) !=
           FALSE;
}

bool CGifAnimation::DrawNextFrame()
{
    m_bTimerArmed = false;
    if (m_hWnd == nullptr)
        return false;
    // The window is gone, so its handle is forgotten and the animation stays stopped.
    if (!::IsWindow(m_hWnd))
    {
        m_hWnd = nullptr;
        m_bStopped = true;
        return false;
    }
    if (m_nCurrentFrame < 0 || m_nCurrentFrame >= GetFrameCount())
        return false;
    CWnd* pWnd = CWnd::FromHandle(m_hWnd);
    CDC* pDC = pWnd->GetDC();
    if (pDC == nullptr)
        return false;
    const int nSaved = pDC->SaveDC();
    // This is a fresh context of the window, so the origin recorded by AttachToDC is set again;
    // without it m_rcTarget would land in another place.
    pDC->SetWindowOrg(m_ptOrigin);
    // An empty clip means no limit was recorded.
    if (!m_rcClip.IsRectEmpty())
        pDC->IntersectClipRect(&m_rcClip);
    const bool bDrawn = DrawFrame(pDC);
    pDC->RestoreDC(nSaved);
    pWnd->ReleaseDC(pDC);
    return bDrawn;
}

// Copies what pDC shows under the target, so it must run before the picture is drawn there. With a
// solid background there is nothing to capture and just the window is noted.
void CGifAnimation::SaveBackground(CDC* pDC)
{
    if (pDC == nullptr)
        return;
    if (m_crBackground == CLR_NONE)
    {
        const int tw = m_rcTarget.Width(), th = m_rcTarget.Height();
        if (!m_pSavedBackground || m_szSavedBackground.cx < tw || m_szSavedBackground.cy < th)
        {
            m_pSavedBackground = MakeBitmap(tw, th);
            m_szSavedBackground = m_pSavedBackground ? CSize(tw, th) : CSize(0, 0);
            // The new bitmap is blank, so the whole target has to be captured, not just the dirty
            // part.
            m_rcDirty.SetRectEmpty();
        }
        if (m_pSavedBackground)
        {
            CBitmapDC saved(pDC, m_pSavedBackground.get());
            // An empty dirty rectangle stands for the whole target. Positions in the bitmap are
            // relative to the target: for a target at (100,50), a dirty part at (120,60) is stored
            // at (20,10).
            CRect rc = m_rcDirty.IsRectEmpty() ? m_rcTarget : m_rcDirty;
            rc.IntersectRect(&rc, &m_rcTarget);
            if (!rc.IsRectEmpty())
                saved.BitBlt(rc.left - m_rcTarget.left, rc.top - m_rcTarget.top, rc.Width(), rc.Height(), pDC, rc.left,
                             rc.top, SRCCOPY);
            m_rcDirty.SetRectEmpty();
            // The composition was laid over the old background.
            m_bCompositionValid = false;
        }
    }
    // A memory context has no window; the one known before is then kept.
    if (HWND hWnd = WindowFromDC(pDC))
        m_hWnd = hWnd;
}

void CGifAnimation::AttachToDC(CDC* pDC, const RECT& rc)
{
    if (pDC == nullptr)
        return;
    HWND hWnd = WindowFromDC(pDC);
    if (hWnd == nullptr)
        hWnd = m_hWnd;
    const CDC* pAttrib = pDC->m_hAttribDC != nullptr ? pDC->m_hAttribDC : pDC;
    const CPoint origin = pAttrib->GetWindowOrg();
    const CRect target(rc);
    // Frames drawn later stay inside what this paint may touch; a paint of
    // part of the picture does not confine the frames to that part.
    CRect clip;
    pDC->GetClipBox(&clip);
    CRect inter;
    inter.IntersectRect(&clip, &target);
    // The clip is kept only if it covers the whole target: for a target of (0,0)-(100,100), a clip
    // of (0,0)-(500,400) is stored, while (0,0)-(50,100) gives an empty one, meaning no limit.
    m_rcClip = (hWnd == nullptr || clip.IsRectEmpty() || inter != target) ? CRect() : clip;

    // Compared before the members below are overwritten.
    const bool bSame = hWnd == m_hWnd && origin == m_ptOrigin && target == m_rcTarget;
    // Composed frames are scaled to the target's size, so a new size spoils them; a mere move does
    // not.
    if (target.Size() != m_rcTarget.Size())
        m_bCompositionValid = false;
    // A solid colour needs no captured pixels, so any held are freed.
    if (m_crBackground != CLR_NONE)
    {
        m_pSavedBackground.reset();
        m_szSavedBackground = CSize(0, 0);
        m_hWnd = hWnd;
        m_ptOrigin = origin;
        m_rcTarget = target;
        return;
    }
    // A window's context here draws into the window's own pixels, never
    // into another program's, so the background is captured whichever
    // window is in front.
    if (bSame && m_rcDirty.IsRectEmpty() && m_pSavedBackground)
        return;
    // The dirty part belonged to the old placement; emptying it makes SaveBackground capture the
    // whole target.
    if (!bSame)
        m_rcDirty.SetRectEmpty();
    m_hWnd = hWnd;
    m_ptOrigin = origin;
    // Has to be set before SaveBackground, which reads it.
    m_rcTarget = target;
    SaveBackground(pDC);
}

void GifAnimationTimerProc(HWND hWnd, UINT, UINT_PTR nIdEvent, DWORD)
{
    // One shot: each frame arms the timer again with its own delay.
    ::KillTimer(hWnd, nIdEvent);
    if ((nIdEvent & CGifAnimation::TimerBit) == 0)
        return;
    CGifAnimation* pAnimation = CGifAnimation::Find(static_cast<UINT>(nIdEvent & ~CGifAnimation::TimerBit));
    // The animation may have been attached to another window since this timer was set; a timer
    // from the old window must not drive it.
    if (pAnimation == nullptr || pAnimation->m_hWnd != hWnd)
        return;
    if (pAnimation->IsRunning())
        pAnimation->DrawNextFrame();
    else
        pAnimation->KillTimer();
}
