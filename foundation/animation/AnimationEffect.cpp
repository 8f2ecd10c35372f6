/*
 * Animates an element's picture over a background by sliding, rotating or moving it along a
 * spiral. The constructor saves the target's state and makes the scratch bitmap; each run then
 * picks its number of steps from the time that trial frames or a first frame took. For slides and
 * spirals DrawAt composes a frame off screen, puts it on the target in one copy and repairs from
 * the background what the previous frame leaves uncovered. The last position ties these frames
 * together, so Finish resets it when a run ends. Rotations build whole frames in a work bitmap
 * instead.
 */
#include "foundation/animation/AnimationEffect.h"

#include "foundation/animation/FrameTiming.h"
#include "foundation/image/BitmapDC.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/Dib.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/RasterOps.h"
#include "framework/os/Profile.h"
#include "framework/os/Sleep.h"
#include "framework/os/TickCount.h"
#include "framework/win/GdiFlush.h"
#include "framework/win/SystemMetrics.h"

#include <QImage>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <numbers>
#include <vector>

using animation_detail::ShowEngineFrame;

namespace
{
// -1 until read or measured.
std::atomic<int> g_nMachineType{-1};

// Guards g_observer, which one thread may replace while another shows a frame.
std::mutex g_observerMutex;
std::function<void(int, int)> g_observer;

// Stands in both coordinates of m_ptLast for "no frame drawn yet", so that nothing is restored.
constexpr int kNoPosition = -32767;
// Calibrations time this long.
constexpr DWORD kEffectTrialMs = 200;
// Frames of an arc come at most this often when the machine is fast.
constexpr DWORD kArcFrameMs = 10;
// An arc never takes more steps than this, whatever the page's size says.
constexpr int kMostArcSteps = 4096;

// The source's w x h area at (sx, sy) to (x, y) of the destination through
// a packed 24-bit device-independent bitmap of the source's bitmap.
void PutThroughDib(CDC* pDest, int x, int y, int w, int h, CBitmapDC* pSrc, int sx, int sy)
{
    const CPackedDib dib = pSrc->GetDIB(24, false);
    // A result too short for a header means the conversion failed; the plain copy still shows the
    // frame.
    if (dib.size() < sizeof(BITMAPINFOHEADER))
    {
        pDest->BitBlt(x, y, w, h, pSrc, sx, sy, SRCCOPY);
        return;
    }
    const auto* pInfo = reinterpret_cast<const BITMAPINFO*>(dib.data());
    // In a packed DIB the pixels follow the header and the colour table directly.
    const BYTE* pBits = dib.data() + pInfo->bmiHeader.biSize + GetColorTableBytes(pInfo);
    // The source coordinates are logical; less the window origin they count from the bitmap's
    // top-left pixel.
    const CPoint org = pSrc->GetWindowOrg();
    const int px = sx - org.x;
    const int py = sy - org.y;
    // Rows of a bottom-up DIB count from the bottom.
    const int nRows = pInfo->bmiHeader.biHeight;
    // With 100 rows, a 20-row area starting at row 10 from the top begins at 100 - 10 - 20 = 70
    // from the bottom.
    pDest->StretchDIBits(x, y, w, h, px, nRows - py - h, w, h, pBits, pInfo, DIB_RGB_COLORS, SRCCOPY);
}

// The frame's w x h area at (sx, sy) of the source to (x, y), the way the
// machine type says; both ways give the same pixels.
void PutFrame(CDC* pDest, int x, int y, int w, int h, CBitmapDC* pSrc, int sx, int sy)
{
    if (CAnimationEffect::GetMachineType() == 1)
        PutThroughDib(pDest, x, y, w, h, pSrc, sx, sy);
    else
        pDest->BitBlt(x, y, w, h, pSrc, sx, sy, SRCCOPY);
}

// Integer square root of a non-negative product.
int IntSqrt(long long v)
{
    if (v <= 0)
        return 0;
    // The floating-point root can be off by one for large values. The two loops correct it until r
    // * r <= v < (r + 1) * (r + 1); 200 gives 14, as 196 <= 200 < 225.
    auto r = static_cast<long long>(std::sqrt(static_cast<double>(v)));
    while (r * r > v)
        --r;
    while ((r + 1) * (r + 1) <= v)
        ++r;
    return static_cast<int>(std::min<long long>(r, 0x7FFFFFFF));
}

int ClampInt(long long v)
{
    // The limit is about half the range of int, so adding or subtracting two clamped values, as a
    // centre and a radius are on an arc, cannot overflow.
    return static_cast<int>(std::clamp<long long>(v, -0x3FFFFFFF, 0x3FFFFFFF));
}

// The rotation's pictures drawn straight on the pixels by the drawing
// layer's stretch rule (nearest centres when growing; when shrinking, the
// blocks combined as the destination's stretch mode says): thousands of
// one-pixel-wide copies a frame cost far more in calls than in pixels.
// Where a picture is not a plain 32-bit one, the drawing layer does it.
class RotationPainter
{
    // A half-open range of source pixels: end is one past the last.
    struct Span
    {
        long long first;
        long long end;
    };

public:
    RotationPainter(CBitmapDC& work, CBitmapDC& image, CBitmapDC* pMask)
        : m_work(work), m_image(image), m_pMask(pMask), m_pDst(work.GetPixels()), m_pImg(image.GetPixels()),
          m_pMsk(pMask != nullptr ? pMask->GetPixels() : nullptr)
    {
        // Drawing directly needs sources whose origin is at 0, because Row and Columns index them
        // from their first pixel. Image and mask must share one row length too, since Columns
        // steps through both with the same stride.
        m_bDirect = IsPlain(m_pDst, &work) && IsPlain(m_pImg, &image) && (pMask == nullptr || IsPlain(m_pMsk, pMask)) &&
                    image.GetWindowOrg() == CPoint(0, 0) &&
                    (pMask == nullptr ||
                     (pMask->GetWindowOrg() == CPoint(0, 0) && m_pMsk->bytesPerLine() == m_pImg->bytesPerLine()));
    }

    // The element's w x h picture at (L, T) of pSrc squeezed into sw x sh
    // at the top-left of pDst (white where nothing lands).
    static void Squeeze(CDC* pSrc, int L, int T, int w, int h, CBitmapDC* pDst, int sw, int sh)
    {
        QImage* pIn = pSrc->GetPixels();
        QImage* pOut = pDst->GetPixels();
        POINT s{L, T};
        pSrc->LPtoDP(&s, 1);
        // The direct way reads and writes without clipping, so both rectangles must lie wholly
        // inside their pictures. Anything else goes to the drawing layer, which clips.
        const bool bInside = s.x >= 0 && s.y >= 0 && pIn != nullptr && s.x + w <= pIn->width() &&
                             s.y + h <= pIn->height() && pOut != nullptr && sw <= pOut->width() && sh <= pOut->height();
        if (pIn == pOut || !bInside || !IsPlain(pIn, pSrc) || !IsPlain(pOut, pDst) ||
            pDst->GetWindowOrg() != CPoint(0, 0))
        {
            pDst->PatBlt(0, 0, sw, sh, WHITENESS);
            pDst->StretchBlt(0, 0, sw, sh, pSrc, L, T, w, h, SRCCOPY);
            return;
        }
        const int nMode = pDst->GetStretchBltMode();
        // The column spans are the same for each row, so they are worked out once.
        std::vector<Span> cols(static_cast<size_t>(sw));
        for (int x = 0; x < sw; ++x)
            cols[static_cast<size_t>(x)] = SourceSpan(x, w, sw, nMode);
        // The row pointers already include the element's left edge; the spans can then count from
        // 0.
        std::vector<const std::uint32_t*> rowsIn(static_cast<size_t>(h));
        for (int r = 0; r < h; ++r)
            rowsIn[static_cast<size_t>(r)] = reinterpret_cast<const std::uint32_t*>(pIn->constScanLine(s.y + r)) + s.x;
        for (int y = 0; y < sh; ++y)
        {
            auto* pRow = reinterpret_cast<std::uint32_t*>(pOut->scanLine(y));
            const Span rows = SourceSpan(y, h, sh, nMode);
            if (rows.end - rows.first == 1 && nMode == BLACKONWHITE)
            {
                // The common squeeze across: one row, columns ANDed.
                const std::uint32_t* pIn32 = rowsIn[static_cast<size_t>(rows.first)];
                for (int x = 0; x < sw; ++x)
                {
                    const Span& span = cols[static_cast<size_t>(x)];
                    std::uint32_t v = pIn32[span.first];
                    for (long long c = span.first + 1; c < span.end; ++c)
                        v &= pIn32[c];
                    pRow[x] = v;
                }
                continue;
            }
            for (int x = 0; x < sw; ++x)
            {
                const Span& span = cols[static_cast<size_t>(x)];
                std::uint32_t v = rowsIn[static_cast<size_t>(rows.first)][span.first];
                for (long long r = rows.first; r < rows.end; ++r)
                {
                    const std::uint32_t* pIn32 = rowsIn[static_cast<size_t>(r)];
                    // The first pixel has already seeded v, so the first row goes on with the
                    // second column while later rows begin at the span's start.
                    for (long long c = r == rows.first ? span.first + 1 : span.first; c < span.end; ++c)
                        v = Combine(nMode, v, pIn32[c]);
                }
                pRow[x] = v;
            }
        }
    }

    // Row r (sw pixels) of the squeezed pictures over nLength pixels at
    // (x, y) of the work buffer.
    void Row(int x, int y, int nLength, int r, int sw)
    {
        if (!m_bDirect)
        {
            Fallback(x, y, nLength, 1, 0, r, sw, 1);
            return;
        }
        POINT d{x, y};
        m_work.LPtoDP(&d, 1);
        if (d.y < 0 || d.y >= m_pDst->height() || r >= m_pImg->height())
            return;
        auto* pDst = reinterpret_cast<std::uint32_t*>(m_pDst->scanLine(d.y));
        const auto* pImg = reinterpret_cast<const std::uint32_t*>(m_pImg->constScanLine(r));
        const auto* pMsk =
            m_pMsk != nullptr ? reinterpret_cast<const std::uint32_t*>(m_pMsk->constScanLine(r)) : nullptr;
        const int nMode = m_work.GetStretchBltMode();
        // The squeezed picture may be wider than the bitmap holding it; spans that begin beyond
        // the bitmap are skipped and longer ones are cut in Put.
        const int nReadable = std::min(sw, m_pImg->width());
        // Pixels left of the buffer are skipped by raising k, not by moving the picture: at d.x =
        // -3 drawing starts with k = 3, and the span is still that of the fourth pixel.
        for (int k = std::max(0, -static_cast<int>(d.x)); k < nLength && d.x + k < m_pDst->width(); ++k)
        {
            const Span span = SourceSpan(k, sw, nLength, nMode);
            if (span.first >= nReadable)
                continue;
            Put(pDst[d.x + k], nMode, span, nReadable, pImg, pMsk, 1);
        }
    }

    // The columns c = 0 .. of the squeezed pictures, column c over
    // lengths[c] pixels from (x + c, tops[c]) of the work buffer.
    void Columns(int x, const std::vector<int>& tops, const std::vector<int>& lengths, int sh)
    {
        const int n = static_cast<int>(tops.size());
        if (!m_bDirect)
        {
            for (int c = 0; c < n; ++c)
                if (lengths[static_cast<size_t>(c)] > 0)
                    Fallback(x + c, tops[static_cast<size_t>(c)], 1, lengths[static_cast<size_t>(c)], c, 0, 1, sh);
            return;
        }
        // Mapping y = 0 yields the vertical shift alone, which is then added to each column's top.
        POINT d{x, 0};
        m_work.LPtoDP(&d, 1);
        const int dy = static_cast<int>(d.y);
        const int nMode = m_work.GetStretchBltMode();
        const int nReadable = std::min(sh, m_pImg->height());
        // Strides are counted in 32-bit pixels, not bytes, to suit the pointers below.
        const long long nStride = m_pImg->bytesPerLine() / 4;
        const long long nDstStride = m_pDst->bytesPerLine() / 4;
        const auto* pImg = reinterpret_cast<const std::uint32_t*>(m_pImg->constBits());
        const auto* pMsk = m_pMsk != nullptr ? reinterpret_cast<const std::uint32_t*>(m_pMsk->constBits()) : nullptr;
        auto* pBits = reinterpret_cast<std::uint32_t*>(m_pDst->bits());
        const int cFrom = std::max(0, -static_cast<int>(d.x));
        // Columns past the work buffer or past the squeezed image are left out.
        const int cTo = std::min({n, m_pDst->width() - static_cast<int>(d.x), m_pImg->width()});
        // Column by column, each walking its source rows step by step: the
        // same spans as SourceSpan without a division a pixel.
        for (int c = cFrom; c < cTo; ++c)
        {
            const int m = lengths[static_cast<size_t>(c)];
            if (m <= 0)
                continue;
            const int p0 = tops[static_cast<size_t>(c)] + dy;
            const int kTo = std::min(m, m_pDst->height() - p0);
            Walk walk;
            walk.Start(sh, m, nMode);
            // Rows above the picture are passed without drawing.
            while (walk.k < -p0 && walk.k < kTo)
                walk.Next();
            // Taken after the rows above the picture were passed, so the pointer and the walk
            // start on the same row.
            std::uint32_t* pDst = pBits + static_cast<long long>(p0 + walk.k) * nDstStride + d.x + c;
            const std::uint32_t* pImgColumn = pImg + c;
            const std::uint32_t* pMskColumn = pMsk != nullptr ? pMsk + c : nullptr;
            if (!walk.bCombine)
            {
                // One source pixel each: the walk inlined.
                const long long n2 = 2 * walk.n;
                const long long m2 = 2 * walk.m;
                const bool bSame = walk.n == walk.m;
                long long q = walk.q;
                long long rem = walk.rem;
                for (int k = walk.k; k < kTo; ++k, pDst += nDstStride)
                {
                    // The walk goes on beyond the readable rows without drawing, which keeps q and
                    // the destination row in step.
                    if (q < nReadable)
                    {
                        const std::uint32_t img = pImgColumn[q * nStride];
                        *pDst = pMskColumn != nullptr ? ((*pDst & pMskColumn[q * nStride]) | img) : img;
                    }
                    if (bSame)
                        ++q;
                    else
                        for (rem += n2; rem >= m2; rem -= m2)
                            ++q;
                }
                continue;
            }
            for (; walk.k < kTo; walk.Next(), pDst += nDstStride)
            {
                const Span span = walk.Get();
                if (span.first < nReadable)
                    Put(*pDst, nMode, span, nReadable, pImgColumn, pMskColumn, nStride);
            }
        }
    }

private:
    // SourceSpan(k, n, m) for k = 0, 1, ... by steps.
    struct Walk
    {
        // For a walk of single pixels q and rem are the quotient and remainder of (2k + 1) n / 2m;
        // for combined spans they are those of k n / m. The remainder carries the fraction along,
        // so steps do not add up rounding errors. Start has to run before Get or Next.
        long long n = 1;
        long long m = 1;
        bool bCombine = false;
        int k = 0;
        long long q = 0; // first source pixel
        long long rem = 0;
        long long qNext = 0;
        long long remNext = 0;

        void Start(int nSource, int nDest, int nMode)
        {
            n = nSource;
            // With m = 0 the loops that subtract it would not end.
            m = std::max(nDest, 1);
            bCombine = n > m && Combines(nMode);
            k = 0;
            if (bCombine)
            {
                q = 0;
                rem = 0;
                Advance();
            }
            else
            {
                // (2k + 1) n / 2m at k = 0; equal sizes map k to k.
                q = n == m ? 0 : n / (2 * m);
                rem = n == m ? 0 : n % (2 * m);
            }
        }
        // The next first pixel of a combined span (k + 1) n / m.
        void Advance()
        {
            // Shrinking 5 pixels to 3 puts the span starts at 0, 1 and 3 and the end at 5, so the
            // spans hold one, two and two pixels without gap or overlap.
            qNext = q;
            remNext = rem + n;
            while (remNext >= m)
            {
                remNext -= m;
                ++qNext;
            }
        }
        Span Get() const
        {
            if (bCombine)
                return {q, std::max(qNext, q + 1)};
            return {q, q + 1};
        }
        void Next()
        {
            ++k;
            if (bCombine)
            {
                // The end of one combined span is the start of the next, so it is taken over
                // instead of worked out again.
                q = qNext;
                rem = remNext;
                Advance();
            }
            else if (n == m)
                ++q;
            else
            {
                rem += 2 * n;
                while (rem >= 2 * m)
                {
                    rem -= 2 * m;
                    ++q;
                }
            }
        }
    };

    // A 32-bit picture that stands for a monochrome surface is refused too and goes through the
    // drawing layer.
    static bool IsPlain(const QImage* p, const CDC* pDC)
    {
        return p != nullptr && !p->isNull() && p->depth() == 32 && !pDC->IsMonochromeSurface();
    }
    // The other stretch modes take a single nearest pixel even when shrinking.
    static bool Combines(int nMode) { return nMode == BLACKONWHITE || nMode == WHITEONBLACK; }
    // The source pixels the k-th of m destination pixels takes from n.
    static Span SourceSpan(int k, int n, int m, int nMode)
    {
        if (n == m)
            return {k, k + 1};
        if (n > m && Combines(nMode))
        {
            // The product is formed in 64 bits, as the size times the position can exceed an int.
            const long long a = static_cast<long long>(k) * n / m;
            const long long e = static_cast<long long>(k + 1) * n / m;
            return {a, std::max(e, a + 1)};
        }
        // Takes the source pixel under the destination pixel's centre: 2 pixels enlarged to 4 give
        // 0, 0, 1, 1.
        const long long q = (2LL * k + 1) * n / (2LL * m);
        return {q, q + 1};
    }
    static std::uint32_t Combine(int nMode, std::uint32_t v, std::uint32_t p)
    {
        // OR lets white win among the combined pixels, AND lets black win.
        return nMode == WHITEONBLACK ? (v | p) : (v & p);
    }
    static void Put(std::uint32_t& d, int nMode, const Span& span, long long nReadable, const std::uint32_t* pImg,
                    const std::uint32_t* pMsk, long long nStride)
    {
        // The caller must have checked that span.first is readable, because that pixel is read
        // unconditionally; only the end is cut here.
        const long long nEnd = std::min(span.end, nReadable);
        std::uint32_t img = pImg[span.first * nStride];
        std::uint32_t msk = pMsk != nullptr ? pMsk[span.first * nStride] : 0;
        for (long long q = span.first + 1; q < nEnd; ++q)
        {
            img = Combine(nMode, img, pImg[q * nStride]);
            if (pMsk != nullptr)
                msk = Combine(nMode, msk, pMsk[q * nStride]);
        }
        // White in the mask keeps the destination and black clears it for the image, as SRCAND
        // followed by SRCPAINT does in Fallback. The image has to be black outside its shape, or
        // its bits would mix with what was kept.
        d = pMsk != nullptr ? ((d & msk) | img) : img;
    }
    void Fallback(int x, int y, int dw, int dh, int sx, int sy, int sw, int sh)
    {
        if (m_pMask != nullptr)
        {
            m_work.StretchBlt(x, y, dw, dh, m_pMask, sx, sy, sw, sh, SRCAND);
            m_work.StretchBlt(x, y, dw, dh, &m_image, sx, sy, sw, sh, SRCPAINT);
        }
        else
            m_work.StretchBlt(x, y, dw, dh, &m_image, sx, sy, sw, sh, SRCCOPY);
    }

    // The painter borrows the bitmaps and takes their pixel pointers once, in the constructor.
    // They must outlive it, and it serves a single frame.
    CBitmapDC& m_work;
    CBitmapDC& m_image;
    CBitmapDC* m_pMask;
    QImage* m_pDst;
    const QImage* m_pImg;
    const QImage* m_pMsk;
    bool m_bDirect = false;
};

struct Arc
{
    // Centre and radii of a quarter turn. The points on it are positions of the element's top-left
    // corner, not of its middle.
    int cx, cy, rx, ry;
};

// A spiral path: its arcs in order, the angle it starts at and its sense.
struct SpiralPath
{
    // Angle 0 is the top of an arc and pi its bottom; a clockwise path increases the angle. Each
    // arc takes a quarter turn and the next goes on from the angle reached.
    std::vector<Arc> arcs;
    double dStart = 0;
    bool bClockwise = true;
};

// The entering path of variant v (0-3) for the element's rectangle.
// bLeaving: it is run backwards, where variant 0's condition tests the
// horizontal position only.
SpiralPath EnteringPath(int v, bool bLeaving, const CRect& rc, const AnimationGeometry& g)
{
    // Coordinates are widened because the products of positions and paper sizes below may not fit
    // an int.
    const long long L = rc.left;
    const long long T = rc.top;
    const long long R = rc.right;
    const long long B = rc.bottom;
    const long long w = R - L;
    const long long h = B - T;
    // A paper without size is outside input: at least a pixel.
    const long long W = std::max(g.nPaperWidth, 1);
    const long long H = std::max(g.nPaperHeight, 1);
    const long long ml = g.nLeftMargin;
    const long long mt = g.nTopMargin;
    // The corner the path comes from: 0 is upper left, 1 upper right, 2 lower left and 3 lower
    // right.
    const bool bUpper = v == 0 || v == 1;
    const bool bLeft = v == 0 || v == 2;

    // The first arc is at least half the paper high. On a paper of 800 by 600 an element of
    // variant 0 at L = 400 gets 300, one at L = 600 gets 450.
    long long ry = 0;
    switch (v)
    {
    case 0:
        ry = std::max(H * L / W, H / 2);
        break;
    case 2:
        ry = std::max(L * (H - h) / W + h, H / 2);
        break;
    default:
        ry = std::max(H * (W - R) / W, H / 2);
        break;
    }
    // The paper's top edge lies at -mt. The centre is placed so that the arc's top, or its bottom
    // for the lower corners, is on the paper's edge at the start.
    long long cy = bUpper ? ry - mt : H - mt - ry;

    SpiralPath path;
    path.dStart = bUpper ? 0.0 : std::numbers::pi;
    path.bClockwise = v == 0 || v == 3;
    // The start lies just outside the paper: from the left the element's right side touches the
    // edge, from the right its left side does. With radius W the first quarter brings it to the
    // opposite edge.
    const long long cx1 = bLeft ? -(w + ml) : W - ml;
    path.arcs.push_back(Arc{ClampInt(cx1), ClampInt(cy), ClampInt(W), ClampInt(ry)});

    // Chooses between the two ways to finish: two quarters of the final arc, or a second middle
    // arc and one final quarter.
    bool bCondition = false;
    switch (v)
    {
    case 0:
        bCondition = L > W / 3 || (!bLeaving && H / 4 < T && T < H / 3);
        break;
    case 1:
        bCondition = L < 2 * W / 3 || T >= H / 3;
        break;
    case 2:
        bCondition = L > W / 3 || T <= H / 3;
        break;
    default:
        bCondition = L < 2 * W / 3 || T <= 2 * H / 3;
        break;
    }
    // Chooses where the middle arc is centred: on the element's own column or halfway across the
    // paper. Variants 1 to 3 use the same test as above. Variant 0 differs when entering: at W =
    // 900, H = 1200, L = 200, T = 350 the condition holds, yet the arc stays centred on the paper.
    bool bAtL = false;
    switch (v)
    {
    case 0:
        bAtL = L > W / 3;
        break;
    case 1:
        bAtL = L < 2 * W / 3 || T >= H / 3;
        break;
    case 2:
        bAtL = L > W / 3 || T <= H / 3;
        break;
    default:
        bAtL = L < 2 * W / 3 || T <= 2 * H / 3;
        break;
    }
    const long long x2 = bAtL ? L : (W - w) / 2 - ml;
    // This radius joins the middle arc to the first one: from the left it begins with the element
    // at the right edge, from the right with it at the left edge.
    const long long rxMiddle = bLeft ? W - ml - x2 - w : x2 + ml;
    // Shortens the vertical radius so that the element does not leave the paper at the far end of
    // the arc. The change stays in ry for what follows.
    auto clamp = [&] {
        if (bUpper && cy + ry + h > H - mt)
            ry = H - mt - cy - h;
        else if (!bUpper && cy - ry < -mt)
            ry = cy + mt;
    };
    auto middle = [&] {
        clamp();
        path.arcs.push_back(Arc{ClampInt(x2), ClampInt(cy), ClampInt(rxMiddle), ClampInt(ry)});
    };
    // Half the free height below the element, or above it for the lower corners. With H = 600, mt
    // = 0, T = 200 and B = 300 it is 150: the final arc reaches down to 500, where the element of
    // height 100 touches the bottom.
    const long long d = bUpper ? (H - B - mt) / 2 : (T + mt) / 2;
    long long rxFinal = 0;
    // The second term of each minimum keeps the element within the paper's side edges while it
    // circles its place.
    if (bLeft)
        rxFinal = std::min(std::max(d, w) * 2 * (W - L) / W, L + ml);
    else
        rxFinal = std::min(2 * std::max(d, w), W - ml - R);
    const Arc final{ClampInt(L), ClampInt(bUpper ? T + d : T - d), ClampInt(rxFinal), ClampInt(d)};

    // Both ways out give four quarter arcs, a full turn. The path therefore ends at the angle it
    // started with, where the final arc passes through (L, T).
    middle();
    if (bCondition)
    {
        path.arcs.push_back(final);
        path.arcs.push_back(final);
        return path;
    }
    // Gives the second middle arc the vertical centre and radius of the final one, so that the two
    // join at the same height. Elements outside these cases keep the earlier values.
    if (v == 0 && L < W / 3 && T > H / 3)
    {
        ry = (H - B - mt) / 2;
        cy = T + ry;
    }
    else if ((v == 2 && L < W / 3 && T > H / 3) || (v == 3 && L > 2 * W / 3 && T > H / 3))
    {
        ry = (T + mt) / 2;
        cy = T - ry;
    }
    middle();
    path.arcs.push_back(final);
    return path;
}

} // namespace

void animation_detail::ShowEngineFrame(int x, int y)
{
    GdiFlush();
    // The observer is copied under the lock and called after it is released; one that calls
    // SetFrameObserver would otherwise block on the mutex its own thread holds.
    std::function<void(int, int)> observer;
    {
        std::lock_guard lock(g_observerMutex);
        observer = g_observer;
    }
    if (observer)
        observer(x, y);
}

void CAnimationEffect::SetFrameObserver(std::function<void(int x, int y)> observer)
{
    std::lock_guard lock(g_observerMutex);
    g_observer = std::move(observer);
}

// ---------------------------------------------------------------------------

int CAnimationEffect::GetMachineType()
{
    if (g_nMachineType.load() < 0)
        MeasureMachineSpeed();
    return g_nMachineType.load() == 1 ? 1 : 0;
}

void CAnimationEffect::SetMachineType(int nType)
{
    // A negative type means unknown and has the next query measure again; other values than 1
    // count as 0.
    g_nMachineType.store(nType < 0 ? -1 : (nType == 1 ? 1 : 0));
}

void CAnimationEffect::MeasureMachineSpeed()
{
    const int nStored = static_cast<int>(GetProfileInt("Presentation", "MachineType", -1));
    // Only 0 and 1 mean something; anything else is measured again.
    if (nStored == 0 || nStored == 1)
    {
        g_nMachineType.store(nStored);
        return;
    }
    // The probe copies with BitBlt directly and not through PutFrame, which would ask for the
    // machine type again while it is being found.
    const int nType = ProbeMachineType();
    WriteProfileInt("Presentation", "MachineType", nType);
    g_nMachineType.store(nType);
}

// ---------------------------------------------------------------------------

CAnimationEffect::CAnimationEffect(CDC* pTarget, CDC* pBackground, CBitmapDC* pImage, CBitmapDC* pMask,
                                   const CRect& rcEffect, CRgn* pClip)
    : m_pTarget(pTarget), m_pBackground(pBackground), m_pImage(pImage), m_pMask(pMask), m_rcEffect(rcEffect),
      m_ptLast(kNoPosition, kNoPosition)
{
    if (m_pTarget == nullptr)
        return;
    // Saved before the clip region is narrowed, so the destructor's RestoreDC undoes that too. The
    // early returns below leave m_pScratch null but still have this state to restore.
    m_nSavedDC = m_pTarget->SaveDC();
    if (pClip != nullptr)
        m_pTarget->SelectClipRgn(pClip, RGN_AND);
    // Multiplied in 64 bits so that a huge rectangle cannot wrap round and pass the limit.
    const long long nPixels = static_cast<long long>(rcEffect.Width()) * rcEffect.Height();
    if (m_pBackground == nullptr || m_pImage == nullptr || rcEffect.Width() <= 0 || rcEffect.Height() <= 0 ||
        nPixels > Dib::kMaxPixels)
        return;
    auto pScratch = std::make_unique<CBitmapDC>();
    if (!pScratch->CreateForRect(m_pTarget, rcEffect, RGB(255, 255, 255)) || pScratch->GetBitmap() == nullptr)
        return;
    m_pScratch = std::move(pScratch);
    // Measured here so that the probe does not fall into the timed trial frames of a run.
    if (g_nMachineType.load() < 0)
        MeasureMachineSpeed();
}

CAnimationEffect::~CAnimationEffect()
{
    m_pScratch.reset();
    if (m_pTarget != nullptr && m_nSavedDC != 0)
        m_pTarget->RestoreDC(m_nSavedDC);
}

void CAnimationEffect::ShowFrame(int x, int y)
{
    ShowEngineFrame(x, y);
}

void CAnimationEffect::ComposeFrame(CDC* pDest, int x, int y, CDC* pImage, CDC* pMask)
{
    const int w = m_rcEffect.Width();
    const int h = m_rcEffect.Height();
    const int L = m_rcEffect.left;
    const int T = m_rcEffect.top;
    CBitmapDC& scratch = *m_pScratch;
    // The background, the mask and the image meet in the scratch bitmap, and the target gets the
    // result in one copy; it does not show the half-composed steps.
    if (pMask != nullptr)
    {
        scratch.BitBlt(L, T, w, h, m_pBackground, x, y, SRCCOPY);
        scratch.BitBlt(L, T, w, h, pMask, L, T, SRCAND);
        scratch.BitBlt(L, T, w, h, pImage, L, T, SRCPAINT);
        PutFrame(pDest, x, y, w, h, &scratch, L, T);
    }
    else if (auto* pBitmapDC = dynamic_cast<CBitmapDC*>(pImage); pBitmapDC != nullptr)
        PutFrame(pDest, x, y, w, h, pBitmapDC, L, T);
    else
        pDest->BitBlt(x, y, w, h, pImage, L, T, SRCCOPY);
    // Runs after the new frame is drawn and covers just what that frame leaves free, which avoids
    // a blank moment between the two.
    RestoreUncovered(x, y);
}

void CAnimationEffect::RestoreUncovered(int x, int y)
{
    if (m_ptLast.x != kNoPosition || m_ptLast.y != kNoPosition)
    {
        const int w = m_rcEffect.Width();
        const int h = m_rcEffect.Height();
        CRgn last;
        CRgn now;
        CRgn uncovered;
        last.CreateRectRgn(m_ptLast.x, m_ptLast.y, m_ptLast.x + w, m_ptLast.y + h);
        now.CreateRectRgn(x, y, x + w, y + h);
        uncovered.CreateRectRgn(0, 0, 0, 0);
        // A frame 100 wide that moves from x = 0 to 10 uncovers the strip from 0 to 10. When the
        // new frame covers the old one completely there is nothing to copy.
        if (uncovered.CombineRgn(&last, &now, RGN_DIFF) != NULLREGION)
        {
            // Regions are in device units.
            POINT origin{0, 0};
            m_pTarget->LPtoDP(&origin, 1);
            uncovered.OffsetRgn(origin.x, origin.y);
            const int nSaved = m_pTarget->SaveDC();
            // Within the run's own clip area (the curtain's opening).
            m_pTarget->SelectClipRgn(&uncovered, RGN_AND);
            // The copy names the whole old rectangle; the clip region limits it to the uncovered
            // part.
            m_pTarget->BitBlt(m_ptLast.x, m_ptLast.y, w, h, m_pBackground, m_ptLast.x, m_ptLast.y, SRCCOPY);
            m_pTarget->RestoreDC(nSaved);
        }
    }
    m_ptLast = CPoint(x, y);
}

void CAnimationEffect::DrawAt(int x, int y)
{
    if (!IsUsable())
        return;
    ComposeFrame(m_pTarget, x, y, m_pImage, m_pMask);
    ShowFrame(x, y);
}

// Ends a run: repairs what the last frame leaves uncovered at the final position and, with bFinal,
// makes the element part of the background. It does not draw the element on the target there.
void CAnimationEffect::Finish(int x, int y, bool bFinal)
{
    if (!IsUsable())
        return;
    RestoreUncovered(x, y);
    // Cleared first, because composing into the background also calls RestoreUncovered, which
    // works on the target and would wipe part of it. That call stores a position again, hence the
    // second reset below.
    m_ptLast = CPoint(kNoPosition, kNoPosition);
    if (bFinal)
    {
        ComposeFrame(m_pBackground, m_rcEffect.left, m_rcEffect.top, m_pImage, m_pMask);
        m_ptLast = CPoint(kNoPosition, kNoPosition);
    }
    GdiFlush();
}

void CAnimationEffect::Slide(int nDuration, int x0, int y0, int x1, int y1, bool bFinal, CPoint ptOffset)
{
    if (!IsUsable())
        return;
    // Frames of the background onto itself: the screen does not change.
    const auto [nFrames, nElapsed] =
        TimePasses(kEffectTrialMs, [&] { ComposeFrame(m_pTarget, 0, 0, m_pScratch.get(), m_pScratch.get()); });
    // The first frame of the motion repaints nothing.
    m_ptLast = CPoint(kNoPosition, kNoPosition);
    // Twenty trial frames in 200 ms and a duration of 1000 ms give 100 steps. At least three are
    // taken, also when no time was measured.
    int s = nElapsed > 0 ? MulDiv(nDuration, nFrames, nElapsed) : 3;
    s = std::max(s, 3);
    for (int i = 0; i < s; ++i)
        DrawAt(x0 + ptOffset.x + MulDiv(i, x1 - x0, s), y0 + ptOffset.y + MulDiv(i, y1 - y0, s));
    Finish(x1 + ptOffset.x, y1 + ptOffset.y, bFinal);
}

void CAnimationEffect::StretchFrame(int nVariant, int i, int f, CDC* pImage, CDC* pMask, CBitmapDC& work)
{
    const int w = m_rcEffect.Width();
    const int h = m_rcEffect.Height();
    const int L = m_rcEffect.left;
    const int T = m_rcEffect.top;
    const bool bOdd = nVariant % 2 == 1;
    const bool bHiding = nVariant >= 2;
    // The work bitmap is filled with background first, which also wipes the previous frame.
    work.BitBlt(m_rcWork.left, m_rcWork.top, m_rcWork.Width(), m_rcWork.Height(), m_pBackground, m_rcWork.left,
                m_rcWork.top, SRCCOPY);
    // Hiding runs the opening backwards. At i = 3 of f = 10 a picture 200 wide is 60 wide when
    // opening and 140 when closing.
    const int k = bHiding ? f - i : i;
    const int sw = bOdd ? w : static_cast<int>(static_cast<long long>(k) * w / f);
    const int sh = bOdd ? static_cast<int>(static_cast<long long>(k) * h / f) : h;
    // A picture squeezed to nothing is left out, but the background is still put on the target
    // below.
    if (sw > 0 && sh > 0)
    {
        const int x0 = L + (w - sw) / 2;
        const int y0 = T + (h - sh) / 2;
        // The squeezed pictures, white first, in the run's two bitmaps of
        // the element's size.
        CBitmapDC& image = *m_pSqueezedImage;
        CBitmapDC& mask = *m_pSqueezedMask;
        RotationPainter::Squeeze(pImage, L, T, w, h, &image, sw, sh);
        if (pMask != nullptr)
            RotationPainter::Squeeze(pMask, L, T, w, h, &mask, sw, sh);
        // The perspective grows as the image closes and shrinks as it opens.
        const int t = static_cast<int>(static_cast<long long>(m_nPad) * (bHiding ? i : f - i) / f);
        const int n = bOdd ? sh : sw;
        const int half = n / 2;
        RotationPainter painter(work, image, pMask != nullptr ? &mask : nullptr);
        std::vector<int> tops;
        std::vector<int> lengths;
        for (int r = 0; r < n; ++r)
        {
            int e = 0;
            // The extra length falls from t at one side to 0 in the middle and below 0 beyond it:
            // for t = 14 and n = 60 it is 14 at r = 0, 0 at r = 30 and -13 at r = 59. With n = 1
            // half is 0, and the other branch avoids dividing by it.
            if (r < half)
                e = static_cast<int>(static_cast<long long>(t) * (half - r) / half);
            else
                e = -static_cast<int>(static_cast<long long>(t) * (r - half) / (n - half));
            const int nLength = (bOdd ? sw : sh) + 2 * e;
            if (bOdd)
            {
                if (nLength > 0)
                    painter.Row(x0 - e, y0 + r, nLength, r, sw);
            }
            else
            {
                // Columns are gathered and drawn in one call; Columns itself passes over lengths
                // of 0 or less.
                tops.push_back(y0 - e);
                lengths.push_back(nLength);
            }
        }
        if (!bOdd)
            painter.Columns(x0, tops, lengths, sh);
    }
    PutFrame(m_pTarget, m_rcWork.left, m_rcWork.top, m_rcWork.Width(), m_rcWork.Height(), &work, m_rcWork.left,
             m_rcWork.top);
}

void CAnimationEffect::Rotate(int nDuration, int nVariant, bool bFinal)
{
    if (!IsUsable())
        return;
    // A stored variant beyond the list shows the element at once.
    if (nVariant < 0 || nVariant > 3)
    {
        DrawAt(m_rcEffect.left, m_rcEffect.top);
        Finish(m_rcEffect.left, m_rcEffect.top, bFinal);
        return;
    }
    const int w = m_rcEffect.Width();
    const int h = m_rcEffect.Height();
    m_rcWork = m_rcEffect;
    // The work area grows by a tenth of the squeezed side, at right angles to it: a picture 200
    // wide gets 20 more above and below when it turns sideways.
    if (nVariant % 2 == 0)
    {
        m_nPad = MulDiv(w, 10, 100);
        m_rcWork.InflateRect(0, m_nPad);
    }
    else
    {
        m_nPad = MulDiv(h, 10, 100);
        m_rcWork.InflateRect(m_nPad, 0);
    }
    CBitmapDC work(m_pTarget, m_rcWork, m_pTarget, m_rcWork.left, m_rcWork.top, 0, 0);
    // Made once for the run and reused by its frames. StretchFrame dereferences both, so they must
    // exist before the trial.
    m_pSqueezedImage = std::make_unique<CBitmapDC>(&work, w, h, RGB(255, 255, 255));
    m_pSqueezedMask = std::make_unique<CBitmapDC>(&work, w, h, RGB(255, 255, 255));
    if (work.GetBitmap() == nullptr || m_pSqueezedImage->GetBitmap() == nullptr ||
        m_pSqueezedMask->GetBitmap() == nullptr)
        return;
    // The trial frames land a screen's height below the window: unseen.
    const CPoint origin = m_pTarget->GetWindowOrg();
    m_pTarget->SetWindowOrg(origin.x, origin.y - GetSystemMetrics(SM_CYSCREEN));
    const auto [nFrames, nElapsed] =
        TimePasses(kEffectTrialMs, [&] { StretchFrame(nVariant, 50, 100, &work, &work, work); });
    // Put back before the real frames, which would otherwise land off the window too.
    m_pTarget->SetWindowOrg(origin);
    int f = nElapsed > 0 ? MulDiv(nDuration, nFrames, nElapsed) : 3;
    f = std::max(f, 3);
    // The two end states are left out; the last one comes from the background copy after the loop.
    for (int i = 1; i < f; ++i)
    {
        StretchFrame(nVariant, i, f, m_pImage, m_pMask, work);
        ShowFrame(m_rcEffect.left, m_rcEffect.top);
    }
    // The element goes into the background before that is copied to the target, so the copy shows
    // the finished element. Without bFinal it shows the bare background.
    if (bFinal)
    {
        if (m_pMask != nullptr)
        {
            m_pBackground->BitBlt(m_rcEffect.left, m_rcEffect.top, w, h, m_pMask, m_rcEffect.left, m_rcEffect.top,
                                  SRCAND);
            m_pBackground->BitBlt(m_rcEffect.left, m_rcEffect.top, w, h, m_pImage, m_rcEffect.left, m_rcEffect.top,
                                  SRCPAINT);
        }
        else
            m_pBackground->BitBlt(m_rcEffect.left, m_rcEffect.top, w, h, m_pImage, m_rcEffect.left, m_rcEffect.top,
                                  SRCCOPY);
    }
    m_pTarget->BitBlt(m_rcWork.left, m_rcWork.top, m_rcWork.Width(), m_rcWork.Height(), m_pBackground, m_rcWork.left,
                      m_rcWork.top, SRCCOPY);
    GdiFlush();
}

double CAnimationEffect::MoveAlongArc(int nZoom, int cx, int cy, double dStart, int rx, int ry, bool bClockwise)
{
    // A radius product under one step, or a radius of 0 or below (an
    // element at the bottom margin), still turns a quarter in whole steps.
    rx = std::max(rx, 1);
    ry = std::max(ry, 1);
    nZoom = std::max(nZoom, 1);
    // The geometric mean of the radii stands for the size of the arc: 400 and 225 give 300.
    const int l = IntSqrt(static_cast<long long>(rx) * ry);
    auto stepAngle = [&](int n) {
        const double a = std::numbers::pi / n * 0.5;
        return bClockwise ? a : -a;
    };
    auto position = [&](double a) {
        // The cosine is subtracted because y grows downwards, which puts angle 0 at the top.
        return CPoint(cx + static_cast<int>(rx * std::sin(a)), cy - static_cast<int>(ry * std::cos(a)));
    };
    // A mean radius of 300 at zoom 100 gives 20 steps of 4.5 degrees; at zoom 200 it gives 10.
    int n = std::clamp(static_cast<int>(static_cast<long long>(l / 15) * 100 / nZoom), 1, kMostArcSteps);
    double dStep = stepAngle(n);
    double a = dStart;
    const DWORD dwStart = GetTickCount();
    CPoint pt = position(a);
    // The first frame is drawn and timed at once, and its time decides between pacing and fewer
    // steps.
    DrawAt(pt.x, pt.y);
    DWORD dwLast = GetTickCount();
    const DWORD dwFirst = dwLast - dwStart;
    const bool bPaced = dwFirst <= kArcFrameMs;
    if (!bPaced)
    {
        // On a slow machine the step count depends on the frame's time: 15 ms makes the divisor 30
        // and a mean radius of 300 gives 10 steps. At least 4 are kept.
        const long long nDivisor = static_cast<long long>(dwFirst) * 20 / 10;
        n = std::clamp(static_cast<int>(l / std::max<long long>(nDivisor, 1)), 4, kMostArcSteps);
        dStep = stepAngle(n);
    }
    for (int i = 1; i < n; ++i)
    {
        a += dStep;
        pt = position(a);
        if (bPaced)
        {
            // The unsigned difference stays right when the tick count wraps round.
            const DWORD dwSince = GetTickCount() - dwLast;
            if (dwSince < kArcFrameMs)
                Sleep(kArcFrameMs - dwSince);
        }
        DrawAt(pt.x, pt.y);
        dwLast = GetTickCount();
    }
    // The end point itself is not drawn: the next arc starts at this angle, or Finish takes over.
    // It is computed afresh, free of the rounding the loop has added up.
    return dStart + n * dStep;
}

void CAnimationEffect::Spiral(int nVariant, int nZoom, const AnimationGeometry& geometry, bool bFinal)
{
    if (!IsUsable())
        return;
    const int L = m_rcEffect.left;
    const int T = m_rcEffect.top;
    // A stored variant beyond the list shows the element at once.
    if (nVariant < 0 || nVariant > 7)
    {
        DrawAt(L, T);
        Finish(L, T, bFinal);
        return;
    }
    SpiralPath path;
    if (nVariant < 4)
        path = EnteringPath(nVariant, false, m_rcEffect, geometry);
    else
    {
        // Leaving runs the entering path of the opposite corner backwards,
        // from the element's place; it starts where that one ends.
        static constexpr int kReversed[] = {3, 2, 1, 0};
        path = EnteringPath(kReversed[nVariant - 4], true, m_rcEffect, geometry);
        // Order and sense are both turned round. The start angle can stay, because four quarter
        // turns lead back to it.
        std::reverse(path.arcs.begin(), path.arcs.end());
        path.bClockwise = !path.bClockwise;
    }
    // The angle is handed from arc to arc, so their order must not change.
    double a = path.dStart;
    for (const Arc& arc : path.arcs)
        a = MoveAlongArc(nZoom, arc.cx, arc.cy, a, arc.rx, arc.ry, path.bClockwise);
    Finish(L, T, bFinal);
}

int TimeCopyRate(CDC* pDC, int w, int h)
{
    if (pDC == nullptr || w <= 0 || h <= 0)
        return 0;
    CBitmapDC first(pDC, w, h, pDC, 0, 0, w, h);
    CBitmapDC white(pDC, w, h, RGB(255, 255, 255));
    // One pass makes the three copies of a masked frame and the copy to the destination.
    const auto [nPasses, nElapsed] = TimePasses(kEffectTrialMs, [&] {
        white.BitBlt(0, 0, w, h, &first, 0, 0, SRCCOPY);
        white.BitBlt(0, 0, w, h, &first, 0, 0, SRCAND);
        white.BitBlt(0, 0, w, h, &first, 0, 0, SRCPAINT);
        pDC->BitBlt(0, 0, w, h, &white, 0, 0, SRCCOPY);
    });
    // The result is passes per second: 50 passes in 200 ms give 250.
    return nElapsed > 0 ? MulDiv(1000, nPasses, nElapsed) : 1000 * nPasses;
}

int ProbeMachineType()
{
    // An off-screen picture stands for the screen: nothing is shown.
    constexpr int kWidth = 649;
    constexpr int kSmall = 29;
    constexpr int kLarge = 90;
    CBitmapDC target(nullptr, kWidth, kLarge, RGB(255, 255, 255));
    if (target.GetBitmap() == nullptr)
        return 0;
    const int nSmallRate = TimeCopyRate(&target, kWidth, kSmall);
    const int nLargeRate = TimeCopyRate(&target, kWidth, kLarge);
    // The large area has about three times the pixels of the small one. Rates of 900 and 300 give
    // type 1, as 3 * 300 reaches 900; 900 and 290 give 0, because the large copy then costs more
    // than three small ones.
    return 3LL * nLargeRate >= nSmallRate ? 1 : 0;
}
