/*
 * Changes a window from the old page to the new one with a chosen animated effect. Play copies the
 * old page from the screen, selects the new bitmap and hands both to PlayEffect. That times a
 * trial of the effect's own drawing to turn the speed setting into a frame count, then draws the
 * frames, showing each through ShowFrame. Many effects copy through Blit, which takes one of two
 * routes by machine type. The machine type, speed setting, fixed frame count and frame observer
 * are shared by the whole process, so they outlive a single CPageTransition.
 */
#include "views/presentation/PageTransition.h"

#include "foundation/animation/FrameTiming.h"

#include "foundation/window/MessagePump.h"
#include "framework/core/MulDiv.h"
#include "framework/core/PlatformRandom.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/os/Profile.h"
#include "framework/os/Sleep.h"
#include "framework/os/TickCount.h"
#include "framework/win/GdiFlush.h"
#include "framework/win/PaintDc.h"
#include "framework/win/Wnd.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <numbers>
#include <utility>

namespace
{
// Below 0 until read or measured; -2: the profile not yet read.
std::atomic<int> g_nMachineType{-2};
// The speed setting in force.
std::atomic<int> g_nTarget{2000};
// Above 0 it replaces the timed frame counts; 0 leaves the timing in force.
std::atomic<int> g_nFixedFrames{0};

// Guards g_observer, which, unlike the integers above, cannot be an atomic.
std::mutex g_observerMutex;
std::function<void()> g_observer;

constexpr int kMaxTarget = 4000;

// Reads the profile the first time and remembers the answer. The result is 0 or 1 from the
// profile, whatever was set since, or -1 when nothing usable is stored, which makes the
// constructor measure.
int RawMachineType()
{
    int nType = g_nMachineType.load();
    if (nType == -2)
    {
        nType = static_cast<int>(GetProfileInt("Presentation", "MachineType", -1));
        // Only 0 and 1 mean something; anything else is measured again.
        if (nType != 0 && nType != 1)
            nType = -1;
        g_nMachineType.store(nType);
    }
    return nType;
}

// A picture as 24-bit rows, bottom-up, padded to 4 bytes.
struct Dib24
{
    BITMAPINFO info{};
    std::vector<BYTE> bits;
    int stride = 0;

    // Reads the bitmap's pixels as 24-bit colour whatever the screen's depth, so the fades can
    // work byte by byte. False means that GetDIBits copied no rows.
    bool Read(CDC* pRefDC, CBitmap* pBitmap, int nWidth, int nHeight)
    {
        info = BITMAPINFO{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = nWidth;
        info.bmiHeader.biHeight = nHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        // Rows are rounded up to whole 32-bit units: 5 pixels take 15 bytes and get a stride of
        // 16.
        stride = ((nWidth * 24 + 31) / 32) * 4;
        bits.assign(static_cast<size_t>(stride) * static_cast<size_t>(nHeight), 0);
        return GetDIBits(pRefDC->GetSafeHdc(), static_cast<HBITMAP>(pBitmap->GetSafeHandle()), 0,
                         static_cast<UINT>(nHeight), bits.data(), &info, DIB_RGB_COLORS) != 0;
    }
    int Width() const { return info.bmiHeader.biWidth; }
    int Height() const { return info.bmiHeader.biHeight; }
    // Draws bytes other than the picture's own under its header, so data must have the same size
    // and stride as bits. The effects keep the original in bits and draw altered copies.
    void Draw(CDC* pDC, int nWidth, int nHeight, const std::vector<BYTE>& data) const
    {
        pDC->StretchDIBits(0, 0, nWidth, nHeight, 0, 0, Width(), Height(), data.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    }
    // Every d x d block takes the colour of its top-left pixel (in the
    // picture as seen, top-down).
    void Pixelate(std::vector<BYTE>& out, int d) const
    {
        out.resize(bits.size());
        const int w = Width();
        const int h = Height();
        for (int y = 0; y < h; ++y)
        {
            // The top row of the block that y lies in: with d 4, row 6 reads from row 4. At the
            // right and bottom edges the blocks are simply cut short.
            const int yTop = y - y % d;
            // Rows are stored bottom-up.
            const BYTE* pSrc = bits.data() + static_cast<size_t>(h - 1 - yTop) * stride;
            BYTE* pDst = out.data() + static_cast<size_t>(h - 1 - y) * stride;
            for (int x = 0; x < w; ++x)
            {
                const int xLeft = (x - x % d) * 3;
                pDst[x * 3] = pSrc[xLeft];
                pDst[x * 3 + 1] = pSrc[xLeft + 1];
                pDst[x * 3 + 2] = pSrc[xLeft + 2];
            }
        }
    }
};

// A memory context holding a bitmap of its own.
struct MemPicture
{
    CDC dc;
    CBitmap bitmap;
    CBitmap* pOld = nullptr;
    bool Make(CDC* pRefDC, int nWidth, int nHeight)
    {
        if (!dc.CreateCompatibleDC(pRefDC) || !bitmap.CreateCompatibleBitmap(pRefDC, nWidth, nHeight))
            return false;
        pOld = dc.SelectObject(&bitmap);
        return true;
    }
    ~MemPicture()
    {
        // The old bitmap goes back before the members are destroyed, because GDI does not delete a
        // bitmap that is still selected into a context.
        if (pOld != nullptr)
            dc.SelectObject(pOld);
    }
};

// The next unused block in the process's random order.
int PickRandomBlock(std::vector<char>& used)
{
    const int nBlocks = static_cast<int>(used.size());
    int i = nBlocks / 40;
    int p = 0;
    for (;;)
    {
        p = PlatformRand() % nBlocks;
        if (!used[static_cast<size_t>(p)])
            break;
        --i;
    }
    used[static_cast<size_t>(p)] = 1;
    for (; i > 0; --i)
        PlatformRand();
    return p;
}

// The blocks from the middle outwards, as (column, row); ends with (0, 0).
std::vector<std::pair<int, int>> OutwardSpiral(int C, int R)
{
    std::vector<std::pair<int, int>> order;
    int c = 0;
    int r = 0;
    int hdir = 0;
    int vdir = 0;
    int hrun = 0;
    int vrun = 0;
    bool bHorizontal = true;
    if (C >= R)
    {
        r = R / 2;
        hdir = R % 2 == 0 ? 1 : -1;
        vdir = -hdir;
        // The first run is as long as the grid is wider than high, plus one, so that the rings
        // around it reach the four edges together. For 4 by 3 it is 2.
        hrun = std::max(C + 1 - R, 1);
        c = (C - 1) / 2 - (hrun * hdir) / 2;
        vrun = 1;
    }
    else
    {
        c = (C - 1) / 2;
        bHorizontal = false;
        hdir = vdir = C % 2 == 0 ? 1 : -1;
        vrun = std::max(R + 1 - C - R % 2, 1);
        r = R / 2 - ((R - C) * vdir) / 2;
        hrun = 1;
    }
    int nLeft = bHorizontal ? hrun : vrun;
    // The walk covers a square around the grid at most.
    const long long nLimit = 4LL * (std::max(C, R) + 2) * (std::max(C, R) + 2) + 16;
    for (long long step = 0; step < nLimit; ++step)
    {
        if (c >= 0 && c < C && r >= 0 && r < R)
            order.emplace_back(c, r);
        if (c == 0 && r == 0)
            break;
        if (bHorizontal)
            c += hdir;
        else
            r += vdir;
        // At the end of a run its direction is reversed for the next time and its length grows by
        // one, then the walk turns into the other direction with that one's current length.
        if (--nLeft == 0)
        {
            if (bHorizontal)
            {
                hdir = -hdir;
                ++hrun;
                nLeft = vrun;
            }
            else
            {
                vdir = -vdir;
                ++vrun;
                nLeft = hrun;
            }
            bHorizontal = !bHorizontal;
        }
    }
    return order;
}

// From (0, 0) along the edges inwards, every block once.
std::vector<std::pair<int, int>> InwardSpiral(int C, int R)
{
    std::vector<std::pair<int, int>> order;
    int left = 0;
    int top = 0;
    int right = C - 1;
    int bottom = R - 1;
    while (left <= right && top <= bottom)
    {
        for (int c = left; c <= right; ++c)
            order.emplace_back(c, top);
        for (int r = top + 1; r <= bottom; ++r)
            order.emplace_back(right, r);
        // The two tests keep a last ring of a single row or column from being listed twice: the
        // way back along the bottom needs a second row, the way up the left side a second column.
        if (top < bottom)
            for (int c = right - 1; c >= left; --c)
                order.emplace_back(c, bottom);
        if (left < right)
            for (int r = bottom - 1; r > top; --r)
                order.emplace_back(left, r);
        ++left;
        ++top;
        --right;
        --bottom;
    }
    return order;
}

} // namespace

// Returns the numbers 0 to nBlocks - 1, each once, in the order in which the random block effects
// would pick them from the same state of the random generator. Zero or fewer blocks give an empty
// list.
std::vector<int> PickRandomBlockOrder(int nBlocks)
{
    std::vector<int> order;
    if (nBlocks <= 0)
        return order;
    std::vector<char> used(static_cast<size_t>(nBlocks), 0);
    order.reserve(used.size());
    for (int n = 0; n < nBlocks; ++n)
        order.push_back(PickRandomBlock(used));
    return order;
}

// ---------------------------------------------------------------------------

struct CPageTransition::Context
{
    CClientDC* pDC = nullptr;
    int W = 0;
    int H = 0;
    MemPicture oldPic;
    CDC newDC;
    CBitmap* pNewOld = nullptr;
    int nNewWidth = 0;
    int nNewHeight = 0;
};

// Takes the client size once; a window resized later needs a new object. The stored speed goes
// through SetTarget, which limits it, and the speed in force is the default when none is stored.
// The machine is measured only if neither the process nor the profile knows its type.
CPageTransition::CPageTransition(CWnd* pWnd) : m_pWnd(pWnd)
{
    if (pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr)
        pWnd->GetClientRect(&m_rcClient);
    SetTarget(static_cast<int>(GetProfileInt("Presentation", "Target", g_nTarget.load())));
    if (RawMachineType() < 0)
        MeasureMachineSpeed();
}

int CPageTransition::GetMachineType()
{
    return RawMachineType() == 1 ? 1 : 0;
}

void CPageTransition::SetMachineType(int nType)
{
    // A negative type goes back to the unread state, so the next query reads the profile again.
    g_nMachineType.store(nType < 0 ? -2 : nType);
}

int CPageTransition::GetTarget()
{
    return g_nTarget.load();
}

void CPageTransition::SetTarget(int nTarget)
{
    // A stored value is outside input.
    g_nTarget.store(std::clamp(nTarget, 0, kMaxTarget));
}

void SaveTransitionSpeed()
{
    WriteProfileInt("Presentation", "Target", CPageTransition::GetTarget());
}

void CPageTransition::SetFixedFrameCount(int nFrames)
{
    // Zero or a negative count returns to timed frame counts.
    g_nFixedFrames.store(std::max(nFrames, 0));
}

void CPageTransition::SetFrameObserver(std::function<void()> observer)
{
    std::lock_guard lock(g_observerMutex);
    g_observer = std::move(observer);
}

int CPageTransition::TimeBlits(CDC* pDC, int nWidth, int nHeight)
{
    return TimeCopyRate(pDC, nWidth, nHeight);
}

// Forgets the remembered type and reads the profile again; a valid stored type ends it there.
// Otherwise the probe's result goes into the profile as well, so that later runs need not measure.
void CPageTransition::MeasureMachineSpeed()
{
    g_nMachineType.store(-2);
    if (RawMachineType() >= 0)
        return;
    const int nType = ProbeMachineType();
    WriteProfileInt("Presentation", "MachineType", nType);
    g_nMachineType.store(nType);
}

// Copies a rectangle by the route that suits the machine type: directly for type 0, or for type 1
// through a memory bitmap whose pixels are read out and drawn with StretchDIBits. Wherever the
// second route fails, the direct copy takes over. Empty rectangles are skipped, so effects can
// pass a width of 0 in their first frame.
void CPageTransition::Blit(CDC* pDestDC, int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc) const
{
    if (pDestDC == nullptr || pSrcDC == nullptr || nWidth <= 0 || nHeight <= 0)
        return;
    if (GetMachineType() == 0)
    {
        pDestDC->BitBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, SRCCOPY);
        return;
    }
    CDC memDC;
    CBitmap bitmap;
    if (!memDC.CreateCompatibleDC(pDestDC) || !bitmap.CreateCompatibleBitmap(pDestDC, nWidth, nHeight))
    {
        pDestDC->BitBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, SRCCOPY);
        return;
    }
    CBitmap* pOld = memDC.SelectObject(&bitmap);
    // What the source lacks stays as the destination has it, as a direct
    // copy leaves it.
    memDC.BitBlt(0, 0, nWidth, nHeight, pDestDC, x, y, SRCCOPY);
    memDC.BitBlt(0, 0, nWidth, nHeight, pSrcDC, xSrc, ySrc, SRCCOPY);
    // GDI wants the bitmap out of any context before GetDIBits reads it.
    memDC.SelectObject(pOld);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = nWidth;
    info.bmiHeader.biHeight = nHeight;
    info.bmiHeader.biPlanes = 1;
    // Screens of up to 24 bits are handled with 24 bits per pixel and deeper ones with 32: a
    // 16-bit screen gives 24.
    info.bmiHeader.biBitCount = static_cast<WORD>(std::max(pDestDC->GetDeviceCaps(BITSPIXEL), 24) == 24 ? 24 : 32);
    info.bmiHeader.biCompression = BI_RGB;
    const size_t nStride = ((static_cast<size_t>(nWidth) * info.bmiHeader.biBitCount + 31) / 32) * 4;
    std::vector<BYTE> bits(nStride * static_cast<size_t>(nHeight));
    if (GetDIBits(pDestDC->GetSafeHdc(), static_cast<HBITMAP>(bitmap.GetSafeHandle()), 0, static_cast<UINT>(nHeight),
                  bits.data(), &info, DIB_RGB_COLORS) == 0)
    {
        pDestDC->BitBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, SRCCOPY);
        return;
    }
    pDestDC->StretchDIBits(x, y, nWidth, nHeight, 0, 0, nWidth, nHeight, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

// Ends a frame. The flush sends GDI's batched calls to the screen, so the frame is visible before
// the observer is told of it.
void CPageTransition::ShowFrame() const
{
    GdiFlush();
    std::function<void()> observer;
    {
        // The observer is copied under the lock and called after it is released, so it may itself
        // call SetFrameObserver without a deadlock.
        std::lock_guard lock(g_observerMutex);
        observer = g_observer;
    }
    if (observer)
        observer();
    SleepAndPumpMessage(0);
}

// Plays the change from what the window shows now to pNewBitmap. The old page must still be on the
// screen, since it is copied from there, and rcPaper, in client coordinates, gives the paper's
// margins for the effects that move the page alone. The bitmap stays the caller's.
void CPageTransition::Play(const CRect& rcPaper, CBitmap* pNewBitmap, int nEffect, BOOL bForward)
{
    if (m_pWnd == nullptr || m_pWnd->GetSafeHwnd() == nullptr || pNewBitmap == nullptr || m_rcClient.IsRectEmpty())
        return;
    // A stored effect is outside input: an unknown one is the plain change.
    if (nEffect < 0 || nEffect >= kEffectCount)
        nEffect = 0;
    BITMAP bm{};
    if (pNewBitmap->GetObject(sizeof(bm), &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return;
    CClientDC dc(m_pWnd);
    Context c;
    c.pDC = &dc;
    c.W = m_rcClient.Width();
    c.H = m_rcClient.Height();
    c.nNewWidth = bm.bmWidth;
    c.nNewHeight = bm.bmHeight;
    if (!c.newDC.CreateCompatibleDC(&dc))
        return;
    c.pNewOld = c.newDC.SelectObject(pNewBitmap);
    m_nLeft = rcPaper.left;
    m_nTop = rcPaper.top;
    m_nRightMargin = c.W - rcPaper.right;
    m_nBottomMargin = c.H - rcPaper.bottom;
    m_nFrames = 0;
    if (nEffect == 0)
    {
        dc.StretchBlt(0, 0, c.W, c.H, &c.newDC, 0, 0, c.nNewWidth, c.nNewHeight, SRCCOPY);
        GdiFlush();
    }
    else if (c.oldPic.Make(&dc, c.W, c.H))
    {
        // The blocks at the right and bottom edges can reach past the client area; the clip cuts
        // them off.
        dc.IntersectClipRect(0, 0, c.W, c.H);
        c.oldPic.dc.BitBlt(0, 0, c.W, c.H, &dc, 0, 0, SRCCOPY);
        PlayEffect(c, nEffect, bForward != FALSE);
    }
    // Takes the caller's bitmap out of the context, so that it can be used or deleted after Play
    // returns.
    c.newDC.SelectObject(c.pNewOld);
}

void CPageTransition::PlayEffect(Context& c, int nEffect, bool bForward)
{
    CDC* pDC = c.pDC;
    CDC* pOld = &c.oldPic.dc;
    CDC* pNew = &c.newDC;
    const int W = c.W;
    const int H = c.H;
    const int L = m_nLeft;
    const int Tp = m_nTop;
    const int Rm = m_nRightMargin;
    const int P = W - L - Rm;
    // A speed setting below 100 counts as 100, so the lowest settings still give a short effect.
    const int T = std::max(g_nTarget.load(), 100);
    const int nFixed = g_nFixedFrames.load();

    // The frame count from a trial of the effect's own drawing. Every call
    // of a trial is shown, as every frame is: here drawing costs little and
    // showing it most, so a trial without showing would time far less work
    // than the frames do, and the effects would last many times as long.
    auto area = [&](int k) {
        if (nFixed > 0)
            return nFixed;
        const auto [p, e] = TimePasses(100, [&] {
            for (int i = 0; i < k; ++i)
            {
                Blit(pDC, 0, 0, W, H, pOld, 0, 0);
                GdiFlush();
            }
        });
        return std::max(MulDiv(T, p, 8 * e), 16);
    };
    // The same for effects that stretch pictures. One pass makes 10 * k pairs of narrow stretches,
    // one along each direction, in place of a full-size stretch.
    auto stretch = [&](int k) {
        if (nFixed > 0)
            return nFixed;
        const auto [p, e] = TimePasses(100, [&] {
            for (int i = 0; i < 10 * k; ++i)
            {
                pDC->StretchBlt(0, 0, 2, H / 4, pOld, 0, 0, 2, H, SRCCOPY);
                pDC->StretchBlt(0, 0, W / 4, 2, pOld, 0, 0, W, 2, SRCCOPY);
                GdiFlush();
            }
        });
        return std::max(MulDiv(T, p, e), 8);
    };
    Dib24 oldDib;
    Dib24 newDib;
    std::vector<BYTE> work;
    // The same for effects that change every pixel. A pass repeats the whole chain of a frame,
    // reading, table lookup, drawing and flush, with a table that leaves each byte unchanged. The
    // floor is 3, as such frames are the costliest.
    auto dib = [&](int k) {
        if (nFixed > 0)
            return nFixed;
        const auto [p, e] = TimePasses(200, [&] {
            for (int i = 0; i < k; ++i)
            {
                Dib24 trial;
                trial.Read(pDC, &c.oldPic.bitmap, W, H);
                // Scaled by a whole, so the picture stays as it is.
                BYTE table[256];
                for (int v = 0; v < 256; ++v)
                    table[v] = static_cast<BYTE>(v - MulDiv(v, 0, 1));
                work.resize(trial.bits.size());
                for (size_t i = 0; i < work.size(); ++i)
                    work[i] = table[trial.bits[i]];
                trial.Draw(pDC, W, H, work);
                GdiFlush();
            }
        });
        return std::max(MulDiv(T, p, e), 3);
    };
    // The screen is cut into square blocks of a 32nd of the width, with columns and rows rounded
    // up to cover it. A client area of 1000 by 700 gives blocks of 31, 33 columns and 23 rows, so
    // 759 blocks.
    m_nBlock = std::max(W / 32, 1);
    m_nColumns = (W + m_nBlock - 1) / m_nBlock;
    m_nRows = (H + m_nBlock - 1) / m_nBlock;
    const int nBlocks = m_nColumns * m_nRows;
    const int b = m_nBlock;
    // Draws one block in its place, numbered row by row from the top left; a null source paints it
    // black.
    auto blockCopy = [&](int nBlock, CDC* pSrc) {
        const int x = (nBlock % m_nColumns) * b;
        const int y = (nBlock / m_nColumns) * b;
        if (pSrc == nullptr)
            pDC->PatBlt(x, y, b, b, BLACKNESS);
        else
            pDC->BitBlt(x, y, b, b, pSrc, x, y, SRCCOPY);
    };
    // For the block effects the result is not a number of frames but how often each block is drawn
    // and shown. A trial pass runs through every block in random order, so it advances the random
    // generator; with a fixed count it does not.
    auto blocks = [&](int k) {
        if (nFixed > 0)
            return nFixed;
        const auto [p, e] = TimePasses(100, [&] {
            std::vector<char> used(static_cast<size_t>(nBlocks), 0);
            for (int n = 0; n < nBlocks; ++n)
            {
                const int nBlock = PickRandomBlock(used);
                for (int i = 0; i < k; ++i)
                {
                    blockCopy(nBlock, pOld);
                    GdiFlush();
                }
            }
        });
        return std::max(MulDiv(T, 3 * p, 3 * e), 3);
    };
    const auto outward = OutwardSpiral(m_nColumns, m_nRows);
    // As with the random blocks, this is the number of times each block is drawn, timed on the
    // outward walk with the old picture copied onto itself.
    auto spiral = [&](int k) {
        if (nFixed > 0)
            return nFixed;
        const auto [p, e] = TimePasses(100, [&] {
            for (const auto& [col, row] : outward)
                for (int i = 0; i < k; ++i)
                {
                    blockCopy(row * m_nColumns + col, pOld);
                    GdiFlush();
                }
        });
        return std::max(MulDiv(T, 2 * p, e), 3);
    };
    const int cx = W / 2;
    const int cy = H / 2;
    // The client area's diagonal, at least twice the distance from the centre to a corner, so the
    // wedge's outer edges stay outside the client area.
    const int R = static_cast<int>(std::sqrt(static_cast<double>(W) * W + static_cast<double>(H) * H));
    // Builds the polygon swept by a clock hand from the top to angle a, in hundredths of a degree
    // counted clockwise. Each corner of the surrounding square that the hand has passed is added
    // in turn: at 9000 clockwise the points are the centre, the top, the upper right corner and
    // the right. Anticlockwise, a falls from 36000 and the corners come in the opposite order.
    auto wedge = [&](int a, bool bClockwise, std::vector<POINT>& pts) {
        pts.clear();
        pts.push_back(POINT{cx, cy});
        pts.push_back(POINT{cx, cy - R});
        if (bClockwise)
        {
            if (a >= 4501)
                pts.push_back(POINT{cx + R, cy - R});
            if (a >= 13501)
                pts.push_back(POINT{cx + R, cy + R});
            if (a >= 22501)
                pts.push_back(POINT{cx - R, cy + R});
            if (a >= 31501)
                pts.push_back(POINT{cx - R, cy - R});
        }
        else
        {
            if (a <= 31499)
                pts.push_back(POINT{cx - R, cy - R});
            if (a <= 22499)
                pts.push_back(POINT{cx - R, cy + R});
            if (a <= 13499)
                pts.push_back(POINT{cx + R, cy + R});
            if (a <= 4499)
                pts.push_back(POINT{cx + R, cy - R});
        }
        const double theta = a * std::numbers::pi / 18000.0;
        pts.push_back(POINT{static_cast<int>(cx + R * std::sin(theta)), static_cast<int>(cy - R * std::cos(theta))});
    };
    // Copies the whole source through a polygon.
    auto throughPolygon = [&](const std::vector<POINT>& pts, CDC* pSrc) {
        CRgn rgn;
        if (!rgn.CreatePolygonRgn(pts.data(), static_cast<int>(pts.size()), WINDING))
            return;
        // The clip is narrowed from the one in force and restored after the copy. Without the
        // restore each polygon would cut into the one before and the visible area would shrink.
        const int nSaved = pDC->SaveDC();
        pDC->SelectClipRgn(&rgn, RGN_AND);
        pDC->BitBlt(0, 0, W, H, pSrc, 0, 0, SRCCOPY);
        pDC->RestoreDC(nSaved);
    };
    auto clock = [&]() {
        if (nFixed > 0)
            return nFixed;
        std::vector<POINT> pts;
        const auto [p, e] = TimePasses(100, [&] {
            for (int s = 0; s < 360; ++s)
            {
                // One sector: the centre and two points a degree apart.
                const double a0 = s * std::numbers::pi / 180.0;
                const double a1 = (s + 1) * std::numbers::pi / 180.0;
                pts = {POINT{cx, cy},
                       POINT{static_cast<int>(cx + R * std::sin(a0)), static_cast<int>(cy - R * std::cos(a0))},
                       POINT{static_cast<int>(cx + R * std::sin(a1)), static_cast<int>(cy - R * std::cos(a1))}};
                throughPolygon(pts, pOld);
                GdiFlush();
            }
        });
        // One pass draws 360 sectors and counts as 200 frames, because a frame of the effect
        // copies through a far larger wedge than one sector.
        return std::max(MulDiv(T, 200 * p, e), 16);
    };
    // Draws the complete new picture, scaled to the client area. The frame loops stop short of the
    // last position and round their distances, so this gives the exact end state. The observer is
    // not called for it.
    auto finish = [&]() {
        pDC->StretchBlt(0, 0, W, H, pNew, 0, 0, c.nNewWidth, c.nNewHeight, SRCCOPY);
        GdiFlush();
    };
    auto stretchedNewDib = [&](Dib24& out) {
        MemPicture full;
        if (!full.Make(pDC, W, H))
            return false;
        full.dc.StretchBlt(0, 0, W, H, pNew, 0, 0, c.nNewWidth, c.nNewHeight, SRCCOPY);
        // The bitmap is taken out of its context before its pixels are read, and clearing pOld
        // leaves nothing for the destructor to undo.
        full.dc.SelectObject(full.pOld);
        full.pOld = nullptr;
        return out.Read(pDC, &full.bitmap, W, H);
    };
    // Blackens the four strips around a rectangle and leaves the rectangle itself alone, so the
    // picture drawn there does not flash black between frames.
    auto blackAround = [&](int x, int y, int w, int h) {
        pDC->PatBlt(0, 0, W, y, BLACKNESS);
        pDC->PatBlt(0, y + h, W, H - y - h, BLACKNESS);
        pDC->PatBlt(0, y, x, h, BLACKNESS);
        pDC->PatBlt(x + w, y, W - x - w, h, BLACKNESS);
    };

    int N = 0;
    switch (nEffect)
    {
    case 1:
    case 2:
        N = m_nFrames = area(2);
        // Both pictures move together, the new one pushing the old one out. Frame 0 would be the
        // old page and frame N the new one, so the loop leaves both out. With W 1000, N 50 and n
        // 10, d is 200: the old picture starts at 200 and the right 200 columns of the new one
        // fill the gap.
        for (int n = 1; n < N; ++n)
        {
            if (nEffect == 1)
            {
                const int d = MulDiv(n, W, N);
                if (bForward)
                {
                    Blit(pDC, d, 0, W - d, H, pOld, 0, 0);
                    Blit(pDC, 0, 0, d, H, pNew, W - d, 0);
                }
                else
                {
                    Blit(pDC, 0, 0, W - d, H, pOld, d, 0);
                    Blit(pDC, W - d, 0, d, H, pNew, 0, 0);
                }
            }
            else
            {
                const int d = MulDiv(n, H, N);
                if (bForward)
                {
                    Blit(pDC, 0, d, W, H - d, pOld, 0, 0);
                    Blit(pDC, 0, 0, W, d, pNew, 0, H - d);
                }
                else
                {
                    Blit(pDC, 0, 0, W, H - d, pOld, 0, d);
                    Blit(pDC, 0, H - d, W, d, pNew, 0, 0);
                }
            }
            ShowFrame();
        }
        finish();
        break;
    case 3:
    case 4:
        N = m_nFrames = area(1);
        // Nothing moves here: the new picture is uncovered in place from one edge, the same source
        // and destination being used.
        for (int n = 0; n < N; ++n)
        {
            if (nEffect == 3)
            {
                const int d = MulDiv(n, W, N);
                if (bForward)
                    Blit(pDC, 0, 0, d, H, pNew, 0, 0);
                else
                    Blit(pDC, W - d, 0, d, H, pNew, W - d, 0);
            }
            else
            {
                const int d = MulDiv(n, H, N);
                if (bForward)
                    Blit(pDC, 0, 0, W, d, pNew, 0, 0);
                else
                    Blit(pDC, 0, H - d, W, d, pNew, 0, H - d);
            }
            ShowFrame();
        }
        finish();
        break;
    case 5: {
        N = m_nFrames = clock();
        std::vector<POINT> pts;
        for (int i = 1; i < N; ++i)
        {
            // With 40 frames, frame 10 stands at 9000, a quarter turn. Forward, the wedge covers
            // the upper right quarter; backward it gets 27000 and covers the upper left one.
            const int a = MulDiv(i, 36000, N);
            wedge(bForward ? a : 36000 - a, bForward, pts);
            throughPolygon(pts, pNew);
            ShowFrame();
        }
        finish();
        break;
    }
    case 6:
        N = m_nFrames = area(1);
        for (int n = 0; n < N; ++n)
        {
            // The distance leaves out the left margin, so the paper moves and not its surround.
            // Forward, the old page slides off to the right and uncovers the new one lying still;
            // backward, the new page slides in from the right over the old one.
            const int d = MulDiv(n, W - L, N);
            if (bForward)
            {
                Blit(pDC, L + d, 0, W - L - d, H, pOld, L, 0);
                Blit(pDC, 0, 0, L + d, H, pNew, 0, 0);
            }
            else
            {
                Blit(pDC, W - d, 0, d, H, pNew, L, 0);
                Blit(pDC, 0, 0, W - L - d, H, pOld, 0, 0);
            }
            ShowFrame();
        }
        finish();
        break;
    case 7:
        N = m_nFrames = area(1);
        for (int n = 0; n < N; ++n)
        {
            // The same in the vertical: forward, the old page slides up off the new one; backward,
            // the new page comes down over the old one. The bottom Tp rows are left to finish.
            const int d = MulDiv(n, H - Tp, N);
            if (bForward)
            {
                Blit(pDC, 0, 0, W, H - Tp - d, pOld, 0, d);
                Blit(pDC, 0, H - Tp - d, W, d, pNew, 0, H - Tp - d);
            }
            else
            {
                Blit(pDC, 0, 0, W, d, pNew, 0, H - Tp - d);
                Blit(pDC, 0, d, W, H - Tp - d, pOld, 0, d);
            }
            ShowFrame();
        }
        finish();
        break;
    case 8: {
        N = m_nFrames = area(2);
        const int nHalf = N / 2;
        // The first half moves the pages apart, the second brings them on.
        const int nLastFirst = bForward ? nHalf - 1 : nHalf;
        for (int n = 0; n <= nLastFirst; ++n)
        {
            // The pages part by bx each way, up to about half the paper's width. Forward, the old
            // page goes left on top and the new one comes out to the right from under it;
            // backward, the sides are swapped.
            const int bx = MulDiv(n, P, N);
            if (bForward)
            {
                Blit(pDC, 0, 0, W - bx - Rm, H, pOld, bx, 0);
                Blit(pDC, W - bx - Rm, 0, bx + Rm, H, pNew, W - 2 * bx - Rm, 0);
            }
            else
            {
                Blit(pDC, bx + L, 0, W - bx - L, H, pOld, L, 0);
                Blit(pDC, 0, 0, bx + L, H, pNew, bx, 0);
            }
            ShowFrame();
        }
        Sleep(50);
        // The second half skips the frame at the turn: with N 100, forward runs 0 to 49 and then
        // 51 to 99. The new page is now on top, and the shift shrinks from frame to frame until
        // the pages lie over each other again.
        for (int n = nLastFirst + 2; n < N; ++n)
        {
            const int e = MulDiv(N - n, P, N) + Rm;
            if (bForward)
            {
                Blit(pDC, 0, 0, e, H, pOld, e - L, 0);
                Blit(pDC, e, 0, W - e, H, pNew, L, 0);
            }
            else
            {
                Blit(pDC, W - e, 0, e, H, pOld, W + L - 2 * e, 0);
                Blit(pDC, 0, 0, W - e, H, pNew, e - L, 0);
            }
            ShowFrame();
        }
        finish();
        break;
    }
    case 9:
    case 10:
    case 11:
    case 12: {
        const bool bColumns = nEffect == 9 || nEffect == 11;
        // Effects 9 and 10 open forward, the old picture parting from the middle. Backward they
        // close, the new halves coming in from the edges, which is what 11 and 12 do in both
        // directions.
        const bool bOpening = bForward && nEffect <= 10;
        N = m_nFrames = bOpening ? area(2) : area(1);
        const int S = bColumns ? W : H;
        for (int n = 0; n < N; ++n)
        {
            const int d = MulDiv(n, S, 2 * N);
            if (bOpening)
            {
                // Width of each old half still on screen. With S 1000, N 50 and n 25, d is 250 and
                // cc is 250, so the new picture shows in the middle 500.
                const int cc = S / 2 - d;
                if (bColumns)
                {
                    Blit(pDC, 0, 0, cc, H, pOld, d, 0);
                    Blit(pDC, cc, 0, W - 2 * cc, H, pNew, cc, 0);
                    Blit(pDC, W - cc, 0, cc, H, pOld, W / 2, 0);
                }
                else
                {
                    Blit(pDC, 0, 0, W, cc, pOld, 0, d);
                    Blit(pDC, 0, cc, W, H - 2 * cc, pNew, 0, cc);
                    Blit(pDC, 0, H - cc, W, cc, pOld, 0, H / 2);
                }
            }
            else if (bColumns)
            {
                Blit(pDC, 0, 0, d, H, pNew, W / 2 - d, 0);
                Blit(pDC, W - d, 0, d, H, pNew, W / 2, 0);
            }
            else
            {
                Blit(pDC, 0, 0, W, d, pNew, 0, H / 2 - d);
                Blit(pDC, 0, H - d, W, d, pNew, 0, H / 2);
            }
            ShowFrame();
        }
        finish();
        break;
    }
    case 13: {
        N = m_nFrames = dib(2);
        if (!oldDib.Read(pDC, &c.oldPic.bitmap, W, H) || !stretchedNewDib(newDib))
            break;
        BYTE table[256];
        work.resize(oldDib.bits.size());
        for (int j = 0; j < N; ++j)
        {
            // The scale is worked out once for the 256 possible values and then looked up for
            // every byte. A quarter of the way through, 200 becomes 150; the second loop scales
            // the new picture up from black in the same way.
            for (int v = 0; v < 256; ++v)
                table[v] = static_cast<BYTE>(v - MulDiv(v, j, N));
            for (size_t i = 0; i < work.size(); ++i)
                work[i] = table[oldDib.bits[i]];
            oldDib.Draw(pDC, W, H, work);
            ShowFrame();
        }
        pDC->PatBlt(0, 0, W, H, BLACKNESS);
        ShowFrame();
        for (int j = 1; j < N; ++j)
        {
            for (int v = 0; v < 256; ++v)
                table[v] = static_cast<BYTE>(MulDiv(v, j, N));
            for (size_t i = 0; i < work.size(); ++i)
                work[i] = table[newDib.bits[i]];
            newDib.Draw(pDC, W, H, work);
            ShowFrame();
        }
        finish();
        break;
    }
    case 14: {
        N = m_nFrames = dib(1);
        if (!oldDib.Read(pDC, &c.oldPic.bitmap, W, H) || !stretchedNewDib(newDib))
            break;
        work.resize(oldDib.bits.size());
        // The step of every difference between an old and a new byte.
        int steps[511];
        for (int i = 1; i < N; ++i)
        {
            for (int diff = -255; diff <= 255; ++diff)
                steps[diff + 255] = MulDiv(diff, i, N);
            for (size_t k = 0; k < work.size(); ++k)
            {
                const int o = oldDib.bits[k];
                // Moves each byte from old to new by its share: halfway, old 200 and new 100 give
                // a step of 50 and so 150.
                work[k] = static_cast<BYTE>(o - steps[o - newDib.bits[k] + 255]);
            }
            oldDib.Draw(pDC, W, H, work);
            ShowFrame();
        }
        finish();
        break;
    }
    case 15:
        N = m_nFrames = stretch(6);
        for (int i = 1; i < N; ++i)
        {
            const int w = MulDiv(W, N - i, N);
            const int h = MulDiv(H, N - i, N);
            const int x = (W - w) / 2;
            const int y = (H - h) / 2;
            blackAround(x, y, w, h);
            pDC->StretchBlt(x, y, w, h, pOld, 0, 0, W, H, SRCCOPY);
            ShowFrame();
        }
        pDC->PatBlt(0, 0, W, H, BLACKNESS);
        ShowFrame();
        // The growing picture covers the smaller one before it and the screen around is already
        // black, so blackAround is not needed as it was while shrinking.
        for (int i = 1; i < N; ++i)
        {
            const int w = MulDiv(W, i, N);
            const int h = MulDiv(H, i, N);
            pDC->StretchBlt((W - w) / 2, (H - h) / 2, w, h, pNew, 0, 0, c.nNewWidth, c.nNewHeight, SRCCOPY);
            ShowFrame();
        }
        finish();
        break;
    case 16:
    case 17: {
        N = m_nFrames = blocks(nEffect == 16 ? 2 : 1);
        const int nPhases = nEffect == 16 ? 2 : 1;
        for (int phase = 0; phase < nPhases; ++phase)
        {
            // The last phase draws the new picture; with effect 16 a phase in black comes before
            // it, in a random order of its own.
            CDC* pSrc = phase + 1 == nPhases ? pNew : nullptr;
            std::vector<char> used(static_cast<size_t>(nBlocks), 0);
            for (int n = 0; n < nBlocks; ++n)
            {
                const int nBlock = PickRandomBlock(used);
                // Drawing and showing the same block N times changes nothing on the screen; it
                // sets the pace at which blocks appear.
                for (int i = 0; i < N; ++i)
                {
                    blockCopy(nBlock, pSrc);
                    ShowFrame();
                }
            }
        }
        break;
    }
    case 18:
    case 19: {
        N = m_nFrames = spiral(nEffect == 18 ? 4 : 2);
        auto walk = [&](const std::vector<std::pair<int, int>>& order, CDC* pSrc) {
            for (const auto& [col, row] : order)
                for (int i = 0; i < N; ++i)
                {
                    blockCopy(row * m_nColumns + col, pSrc);
                    ShowFrame();
                }
        };
        if (nEffect == 18)
        {
            // The black walk ends at (0, 0), where the inward one starts, so the new picture
            // follows on from the last black block.
            walk(outward, nullptr);
            walk(InwardSpiral(m_nColumns, m_nRows), pNew);
        }
        else
            walk(outward, pNew);
        break;
    }
    case 20: {
        N = m_nFrames = stretch(8);
        if (!oldDib.Read(pDC, &c.oldPic.bitmap, W, H) || !stretchedNewDib(newDib))
            break;
        int d = 2;
        // The old picture gets coarser by doubling blocks, the new one finer by halving them,
        // starting from the size at which the first loop stopped. At 1024 by 768 the old one goes
        // from 2 to 128 and the new one from 256 down to 2, each size being shown N times.
        for (; d < W / 4 && d < H / 4; d *= 2)
        {
            oldDib.Pixelate(work, d);
            for (int i = 0; i < N; ++i)
            {
                oldDib.Draw(pDC, W, H, work);
                ShowFrame();
            }
        }
        for (; d > 1; d /= 2)
        {
            newDib.Pixelate(work, d);
            for (int i = 0; i < N; ++i)
            {
                newDib.Draw(pDC, W, H, work);
                ShowFrame();
            }
        }
        finish();
        break;
    }
    case 21:
    case 22: {
        N = m_nFrames = stretch(4);
        const bool bWidth = nEffect == 21;
        for (int phase = 0; phase < 2; ++phase)
        {
            for (int i = 0; i < N; ++i)
            {
                // The first phase shrinks the old picture from full size, the second grows the new
                // one from nothing. At the start of the second nPart is 0, so blackAround covers
                // the whole area and parts the two pictures by a black frame.
                const int nPart = phase == 0 ? N - i : i;
                if (bWidth)
                {
                    const int w = MulDiv(W, nPart, N);
                    const int x = (W - w) / 2;
                    blackAround(x, 0, w, H);
                    if (phase == 0)
                        pDC->StretchBlt(x, 0, w, H, pOld, 0, 0, W, H, SRCCOPY);
                    else
                        pDC->StretchBlt(x, 0, w, H, pNew, 0, 0, c.nNewWidth, c.nNewHeight, SRCCOPY);
                }
                else
                {
                    const int h = MulDiv(H, nPart, N);
                    const int y = (H - h) / 2;
                    blackAround(0, y, W, h);
                    if (phase == 0)
                        pDC->StretchBlt(0, y, W, h, pOld, 0, 0, W, H, SRCCOPY);
                    else
                        pDC->StretchBlt(0, y, W, h, pNew, 0, 0, c.nNewWidth, c.nNewHeight, SRCCOPY);
                }
                ShowFrame();
            }
        }
        finish();
        break;
    }
    default:
        finish();
        break;
    }
}
