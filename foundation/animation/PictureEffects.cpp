#include "foundation/animation/PictureEffects.h"

#include "foundation/animation/FrameTiming.h"
#include "foundation/image/BitmapDC.h"
#include "framework/core/MulDiv.h"
#include "framework/core/PlatformRandom.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/os/Sleep.h"
#include "framework/os/TickCount.h"
#include "framework/win/GdiFlush.h"
#include "framework/win/SystemMetrics.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

using animation_detail::ShowEngineFrame;

namespace
{
// The block reveal's copies per block, scaled by its first run, and whether
// that run took place.
constexpr unsigned kFirstRepeats = 300;
std::atomic<unsigned> g_nMosaicRepeat{kFirstRepeats};
std::atomic<bool> g_bMosaicCalibrated{false};
// A machine so slow or so fast that the scale runs away still copies each
// block once and not endlessly often.
constexpr unsigned kMostRepeats = 65535;

constexpr DWORD kTrialMs = 200;

// A packed 24-bit DIB of a w x h picture, rows padded to 4 bytes.
struct Dib24View
{
    const BITMAPINFO* pInfo = nullptr;
    const BYTE* pBits = nullptr;
    size_t nBytes = 0;
    bool bTopDown = false;

    bool Read(const CPackedDib& dib, int w, int h)
    {
        if (dib.size() < sizeof(BITMAPINFOHEADER))
            return false;
        const auto* p = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
        if (p->biSize < sizeof(BITMAPINFOHEADER) || p->biSize > dib.size() || p->biBitCount != 24 ||
            p->biCompression != BI_RGB || p->biWidth != w || (p->biHeight != h && p->biHeight != -h))
            return false;
        const size_t nHeader = p->biSize;
        const size_t nStride = ((static_cast<size_t>(w) * 24 + 31) / 32) * 4;
        nBytes = nStride * static_cast<size_t>(h);
        if (dib.size() - nHeader < nBytes)
            return false;
        pInfo = reinterpret_cast<const BITMAPINFO*>(dib.data());
        pBits = dib.data() + nHeader;
        bTopDown = p->biHeight < 0;
        return true;
    }
};

int BlockCount(int w, int h, int s)
{
    return ((w + s - 1) / s) * ((h + s - 1) / s);
}

// One run of the block reveal: every block once, in the process's random
// order, each copied nRepeat times.
void RevealBlocks(CDC* pDC, CDC* pPictureDC, const CRect& rc, int s, unsigned nRepeat, bool bVisible)
{
    const int w = rc.Width();
    const int nColumns = (w + s - 1) / s;
    const int nBlocks = BlockCount(w, rc.Height(), s);
    std::vector<char> used(static_cast<size_t>(nBlocks), 0);
    int nNext = 0;
    for (int nDone = 0; nDone < nBlocks; ++nDone)
    {
        int p = 0;
        // The sequence reaches every block; the bound only keeps a broken
        // generator from holding the caller.
        long long nTries = 64LL * nBlocks;
        do
            p = PlatformRand() % nBlocks;
        while (used[static_cast<size_t>(p)] && --nTries > 0);
        if (used[static_cast<size_t>(p)])
        {
            while (used[static_cast<size_t>(nNext)])
                ++nNext;
            p = nNext;
        }
        used[static_cast<size_t>(p)] = 1;
        const int x = rc.left + (p % nColumns) * s;
        const int y = rc.top + (p / nColumns) * s;
        const int bw = std::min(s, rc.right - x);
        const int bh = std::min(s, rc.bottom - y);
        for (unsigned i = 0; i < nRepeat; ++i)
            pDC->BitBlt(x, y, bw, bh, pPictureDC, x, y, SRCCOPY);
        // The trial shows the window unchanged: showing costs as much as
        // drawing here.
        if (bVisible)
            ShowEngineFrame(x, y);
        else
            GdiFlush();
    }
}

} // namespace

void PlayFadeEffect(CDC* pDC, int nDuration, const CRect& rc, const CPackedDib& start, CBitmap* pEnd)
{
    if (pDC == nullptr || pEnd == nullptr || rc.Width() <= 0 || rc.Height() <= 0)
        return;
    const int w = rc.Width();
    const int h = rc.Height();
    BITMAP bm{};
    if (pEnd->GetObject(sizeof(bm), &bm) == 0)
        return;
    Dib24View from;
    const bool bStart = bm.bmWidth == w && bm.bmHeight == h && from.Read(start, w, h);
    // The end picture in the start's row order, so that bytes meet bytes.
    CPackedDib end = BitmapToDIB(pEnd, 24, from.bTopDown);
    Dib24View to;
    if (end.size() < sizeof(BITMAPINFOHEADER))
        return;
    auto* pEndHeader = reinterpret_cast<BITMAPINFOHEADER*>(end.data());
    if (from.bTopDown)
        pEndHeader->biHeight = -pEndHeader->biHeight;
    if (!to.Read(end, bm.bmWidth, bm.bmHeight))
        return;
    auto draw = [&](const BYTE* pBits) {
        pDC->StretchDIBits(rc.left, rc.top, w, h, 0, 0, bm.bmWidth, bm.bmHeight, pBits, to.pInfo, DIB_RGB_COLORS,
                           SRCCOPY);
    };
    if (!bStart)
    {
        draw(to.pBits);
        ShowEngineFrame(rc.left, rc.top);
        return;
    }
    std::vector<BYTE> frame(to.nBytes);
    // Each frame's bytes: s - MulDiv(s - e, i, N) through a table of the
    // 511 differences.
    std::array<int, 511> table{};
    auto blend = [&](const BYTE* pEndBits, int i, int N) {
        for (int d = -255; d <= 255; ++d)
            table[static_cast<size_t>(d + 255)] = MulDiv(d, i, N);
        for (size_t k = 0; k < to.nBytes; ++k)
        {
            const int s = from.pBits[k];
            frame[k] = static_cast<BYTE>(s - table[static_cast<size_t>(s - pEndBits[k] + 255)]);
        }
    };
    // The trial frames land a screen's height below the window: unseen.
    const CPoint origin = pDC->GetWindowOrg();
    pDC->SetWindowOrg(origin.x, origin.y - GetSystemMetrics(SM_CYSCREEN));
    // The end picture does not change while it plays: its bytes are read
    // once, for the trial and the frames alike.
    const auto [nPasses, nElapsed] = TimePasses(kTrialMs, [&] {
        blend(to.pBits, 1, 1);
        draw(frame.data());
    });
    pDC->SetWindowOrg(origin);
    int N = nElapsed > 0 ? MulDiv(nDuration, nPasses, nElapsed) : 3;
    N = std::max(N, 3);
    for (int i = 1; i < N; ++i)
    {
        blend(to.pBits, i, N);
        draw(frame.data());
        ShowEngineFrame(rc.left, rc.top);
    }
    draw(to.pBits);
    ShowEngineFrame(rc.left, rc.top);
}

int GetMosaicBlockSize(int nWidth, int nHeight)
{
    const int w = std::max(nWidth, 1);
    const int h = std::max(nHeight, 1);
    const long long n16 = static_cast<long long>((w + 15) / 16) * ((h + 15) / 16);
    if (n16 == 1024)
        return 16;
    int s = 16;
    if (n16 > 1024)
    {
        s = 17;
        while (BlockCount(w, h, s) > 1024)
            ++s;
        return s;
    }
    while (s - 1 > 1 && BlockCount(w, h, s - 1) < 1024)
        --s;
    return s;
}

void PlayMosaicEffect(CDC* pDC, int nDuration, CDC* pPictureDC, const CRect& rc)
{
    if (pDC == nullptr || pPictureDC == nullptr || rc.Width() <= 0 || rc.Height() <= 0)
        return;
    const int s = GetMosaicBlockSize(rc.Width(), rc.Height());
    if (!g_bMosaicCalibrated.load())
    {
        // The first run of the process times itself unseen, into a picture
        // of its own: a copy clipped away costs nothing here, and a count
        // scaled from it would stretch every later run many times over.
        CBitmapDC trial;
        trial.CreateForRect(pDC, rc, RGB(255, 255, 255));
        const unsigned nCount = g_nMosaicRepeat.load();
        const DWORD dwStart = GetTickCount();
        RevealBlocks(trial.GetBitmap() != nullptr ? &trial : pDC, pPictureDC, rc, s, nCount, false);
        const DWORD dwElapsed = GetTickCount() - dwStart;
        const std::uint64_t nDurationMs = static_cast<std::uint64_t>(std::max(nDuration, 0));
        const std::uint64_t nScaled = dwElapsed > 0 ? nDurationMs * nCount / dwElapsed : nDurationMs * nCount * 2;
        g_nMosaicRepeat.store(static_cast<unsigned>(std::clamp<std::uint64_t>(nScaled, 1, kMostRepeats)));
        g_bMosaicCalibrated.store(true);
    }
    const int nSaved = pDC->SaveDC();
    RevealBlocks(pDC, pPictureDC, rc, s, g_nMosaicRepeat.load(), true);
    pDC->RestoreDC(nSaved);
}

void ResetMosaicTiming()
{
    g_nMosaicRepeat.store(kFirstRepeats);
    g_bMosaicCalibrated.store(false);
}

void PlayFlashEffect(CDC* pDC, int nDuration, int nVariant, CDC* pOtherDC, CDC* pFinalDC, const CRect& rc)
{
    if (pDC == nullptr || pOtherDC == nullptr || pFinalDC == nullptr)
        return;
    DWORD dwPeriod = 50;
    DWORD dwDuration = static_cast<DWORD>(std::max(nDuration, 0));
    if (nVariant == 1 || nVariant == 4)
    {
        dwPeriod = 100;
        dwDuration = static_cast<DWORD>(std::max(MulDiv(nDuration, 3, 2), 0));
    }
    else if (nVariant == 2 || nVariant == 5)
    {
        dwPeriod = 200;
        dwDuration = static_cast<DWORD>(std::max(nDuration, 0)) * 2;
    }
    auto copy = [&](CDC* pSrc) {
        pDC->BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), pSrc, rc.left, rc.top, SRCCOPY);
        ShowEngineFrame(rc.left, rc.top);
    };
    const DWORD dwStart = GetTickCount();
    DWORD dwPrevious = dwStart;
    bool bFinal = true;
    do
    {
        copy(bFinal ? pFinalDC : pOtherDC);
        bFinal = !bFinal;
        const DWORD dwSince = GetTickCount() - dwPrevious;
        if (dwSince < dwPeriod)
            Sleep(dwPeriod - dwSince);
        dwPrevious = GetTickCount();
    } while (dwPrevious - dwStart < dwDuration);
    copy(pFinalDC);
}
