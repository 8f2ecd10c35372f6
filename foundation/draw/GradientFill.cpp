/*
 * Paints gradients as a series of solid fills, side by side for a linear run over a rectangle or
 * region and nested from the outside in for a centre-outward one. The shape functions put
 * coordinates in order where needed, build a region for the outline and choose a painting routine
 * by the effect. Most routines leave the arithmetic to LinearWalk or ConcentricWalk, which work
 * out each band's place and colour and pass them to a lambda that paints; the slanted band does
 * its own stepping. Colours come from MakeColorRamp, and nothing is kept between calls.
 */
#include "foundation/draw/GradientFill.h"

#include "foundation/draw/ClipToRegion.h"
#include "foundation/draw/LineGeometry.h"
#include "foundation/draw/PieChordRegion.h"
#include "foundation/draw/PolygonInset.h"
#include "foundation/draw/ToolGeometry.h"
#include "framework/core/Exceptions.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

constexpr int kPairBands = 64;

// Counts come from stored data: only 2 and 3 are colours this code can
// read (1 would divide by zero in the rings, more would read past them).
bool IsValidCount(int count)
{
    return count == 2 || count == 3;
}

int Position(int value)
{
    // A stored 0 becomes 50, the middle; values beyond -50 or 50 end at 0 or 100, so the
    // percentages derived from it never turn negative.
    return std::clamp(value + 50, 0, 100);
}

std::vector<COLORREF> Ramp(COLORREF a, COLORREF b, int n)
{
    std::vector<COLORREF> ramp(static_cast<size_t>(n));
    MakeColorRamp(a, b, n, ramp.data());
    return ramp;
}

// Band count per pair and the pair sizes in ten-thousandths of a unit.
struct LinearBands
{
    int nb;
    int q[2];
};

// Works out how far each band advances, in ten-thousandths so that fractions of a unit are not
// lost. Two colours over a length of 640 give q = 100000, which is 10 units per band. The second
// size stays 0 for two colours because LinearWalk runs just one pair then.
LinearBands RectBands(int len, int count, int p)
{
    if (count == 2)
        return LinearBands{kPairBands, {MulDiv(len, 10000, kPairBands), 0}};
    if (p == 50)
    {
        // Three colours take 129 bands in all: LinearWalk paints 65 for the first pair and 64 for
        // the second, so equal bands need the length divided by 129.
        const int q = MulDiv(len, 10000, 129);
        return LinearBands{kPairBands + 1, {q, q}};
    }
    // The divisor 6400 is 64 bands times 100 per cent. For a length of 640 and p = 25 the bands
    // are 2.5 and 7.5 units. The first pair's 65th band makes the sum 642.5, slightly over the
    // length, and LinearWalk cuts that off at the end.
    return LinearBands{kPairBands + 1, {MulDiv(p * len, 10000, 6400), MulDiv((100 - p) * len, 10000, 6400)}};
}

void FillBandRect(CDC* pDC, const RECT& rc, COLORREF color)
{
    CBrush brush(color);
    // FillRect leaves out the right and bottom edges, so neighbouring bands can share a coordinate
    // without overlapping.
    pDC->FillRect(&rc, &brush);
}

void FillRegion(CDC* pDC, CRgn* pRgn, COLORREF color)
{
    CBrush brush(color);
    pDC->FillRgn(pRgn, &brush);
}

// The bands of a linear fill: paint(near, far, colour) along the axis from
// start to end. With bRest the rest after the last band gets the last colour.
template <class Paint>
void LinearWalk(int start, int end, int len, const COLORREF* pColors, int count, int p, bool bMulDiv, bool bRest,
                Paint paint)
{
    // s is the start of the current colour pair, while near and far are the edges of the current
    // band. near carries over from one pair to the next, so the bands join without a gap.
    const LinearBands bands = RectBands(len, count, p);
    int s = start;
    int near = start;
    int far = start;
    COLORREF lastColor = pColors[count - 1];
    for (int i = 0; i + 1 < count; ++i)
    {
        const std::vector<COLORREF> ramp = Ramp(pColors[i], pColors[i + 1], bands.nb);
        const int q = bands.q[i];
        // The second pair starts at j = 1: its entry 0 is the middle colour, which the first pair
        // has just reached. That makes 64 bands after the first pair's 65.
        for (int j = i; j < bands.nb; ++j)
        {
            const int steps = j - i + 1;
            // Each offset is computed from the start of the pair and not added up band by band, so
            // rounding errors do not accumulate. The second form truncates and multiplies in 64
            // bits.
            const int offset = bMulDiv ? MulDiv(steps, q, 10000) : static_cast<int>(1LL * steps * q / 10000);
            // The limit keeps the last bands inside the area when the rounded sizes add up to more
            // than the length. It expects start to be no greater than end.
            far = std::min(s + offset, end);
            paint(near, far, ramp[static_cast<size_t>(j)]);
            near = far;
        }
        lastColor = ramp.back();
        // Moves on by all nb bands of this pair, so the next pair's offsets count from where the
        // middle colour lies.
        s += MulDiv(bands.nb, q, 10000);
    }
    // Rounded-down band sizes can stop short of the end; this fills the strip that remains.
    if (bRest && far < end)
        paint(far, end, lastColor);
}

// Ring insets of the centre-outward fills: band(k, ix, iy, colour) per band.
template <class Band> void ConcentricWalk(int w, int h, const COLORREF* pColors, int count, Band band)
{
    // The inset per ring in ten-thousandths, chosen so that all rings together take up half the
    // width. A width of 640 with two colours gives 50000, or 5 units on each side per ring: ring 0
    // has inset 0 and ring 63 has inset 315, leaving a core 10 wide. Three colours make 128 rings
    // of 2.5 units.
    const long long sx = (1LL * w * 10000 / kPairBands) / (2 * (count - 1));
    const long long sy = (1LL * h * 10000 / kPairBands) / (2 * (count - 1));
    long long ax = 0, ay = 0;
    // Goes from the last colour back to the first, because the outermost ring is painted first and
    // each smaller one covers the middle of those before it. Painting in the other order would
    // leave just the largest figure visible.
    for (int i = count - 1; i >= 1; --i)
    {
        const std::vector<COLORREF> ramp = Ramp(pColors[i], pColors[i - 1], kPairBands);
        for (int k = 0; k < kPairBands; ++k)
        {
            // The sums keep their fraction and are truncated only here, so the rings stay evenly
            // spread.
            band(static_cast<int>(ax / 10000), static_cast<int>(ay / 10000), ramp[static_cast<size_t>(k)]);
            ax += sx;
            ay += sy;
        }
    }
}

// Shrinks the rectangle by twice the inset and shares the loss between the two sides by position.
// With ix = 10 the width drops by 20: at cx = 50 each side moves by 10, at cx = 25 the left moves
// by 5 and the right by 15, and at cx = 0 the left edge stays where it is.
RECT RingRect(const RECT& rc, int ix, int iy, int cx, int cy)
{
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    const int left = rc.left + ix * 2 * cx / 100;
    const int top = rc.top + iy * 2 * cy / 100;
    return RECT{left, top, left + w - 2 * ix, top + h - 2 * iy};
}

RECT Ordered(int left, int top, int right, int bottom)
{
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// Polygon also draws an outline with the selected pen, so the caller must have selected the null
// pen. The selection object is declared after the brush and therefore ends before the brush is
// deleted.
void PaintBandPolygon(CDC* pDC, const POINT band[4], COLORREF color)
{
    CBrush brush(color);
    CDCSelection sel(pDC, &brush);
    pDC->Polygon(band, 4);
}

} // namespace

void MakeColorRamp(COLORREF a, COLORREF b, int n, COLORREF* pOut)
{
    if (n <= 0)
        return;
    // A single entry has no steps; the division by n - 1 below needs at least two.
    if (n == 1)
    {
        pOut[0] = a;
        return;
    }
    int channelA[3] = {GetRValue(a), GetGValue(a), GetBValue(a)};
    int channelB[3] = {GetRValue(b), GetGValue(b), GetBValue(b)};
    int step[3];
    // Steps are in hundredths and truncated toward zero, so a channel never passes its target and
    // stays within 0 to 255. From 0 to 255 in 64 entries the step is 25500 / 63 = 404, and the
    // last entry is 63 * 404 / 100 = 254.
    for (int c = 0; c < 3; ++c)
        step[c] = (channelB[c] - channelA[c]) * 100 / (n - 1);
    for (int k = 0; k < n; ++k)
    {
        int v[3];
        for (int c = 0; c < 3; ++c)
            v[c] = (channelA[c] * 100 + k * step[c]) / 100;
        pOut[k] = RGB(v[0], v[1], v[2]);
    }
}

// Cuts the rectangle into full-height or full-width slices. The rectangle must be in order, left
// before right and top before bottom, since LinearWalk limits its bands by the end coordinate; the
// XY variants sort theirs first.
void FillLinearGradientRect(CDC* pDC, const RECT& rect, const COLORREF* pColors, int count, bool bLeftToRight, int posX,
                            int posY)
{
    if (!IsValidCount(count) || rect.right == rect.left || rect.bottom == rect.top)
        return;
    if (bLeftToRight)
        LinearWalk(rect.left, rect.right, rect.right - rect.left, pColors, count, Position(posX), true, true,
                   [&](int a, int b, COLORREF c) {
                       FillBandRect(pDC, RECT{a, rect.top, b, rect.bottom}, c);
                   });
    else
        LinearWalk(rect.top, rect.bottom, rect.bottom - rect.top, pColors, count, Position(posY), false, true,
                   [&](int a, int b, COLORREF c) {
                       FillBandRect(pDC, RECT{rect.left, a, rect.right, b}, c);
                   });
}

// Same slices as FillLinearGradientRect, but each is intersected with the clip region before it is
// filled. The region and the bounds must share one coordinate system. The caller keeps ownership
// of the region, which is read and not altered.
void FillLinearGradientInRegion(CDC* pDC, const RECT& bounds, CRgn* pClip, const COLORREF* pColors, int count,
                                bool bLeftToRight, int posX, int posY)
{
    if (!IsValidCount(count) || pClip == nullptr)
        return;
    auto paint = [&](const RECT& rc, COLORREF c) {
        CRgn band;
        band.CreateRectRgnIndirect(&rc);
        // The band region is both source and target, which CombineRgn allows; a slice that misses
        // the shape becomes empty and paints nothing.
        band.CombineRgn(&band, pClip, RGN_AND);
        FillRegion(pDC, &band, c);
    };
    if (bLeftToRight)
        LinearWalk(bounds.left, bounds.right, bounds.right - bounds.left, pColors, count, Position(posX), true, false,
                   [&](int a, int b, COLORREF c) {
                       paint(RECT{a, bounds.top, b, bounds.bottom}, c);
                   });
    else
        LinearWalk(bounds.top, bounds.bottom, bounds.bottom - bounds.top, pColors, count, Position(posY), true, false,
                   [&](int a, int b, COLORREF c) {
                       paint(RECT{bounds.left, a, bounds.right, b}, c);
                   });
}

void FillConcentricGradient(CDC* pDC, const RECT& rect, const COLORREF* pColors, int count, int posX, int posY,
                            int form, int cornerWidth, int cornerHeight)
{
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // The width and height are divisors for the rounded corners below, so zero must be turned away
    // here.
    if (!IsValidCount(count) || w == 0 || h == 0)
        return;
    const int cx = Position(posX), cy = Position(posY);
    const int saved = pDC->SaveDC();
    pDC->SelectStockObject(NULL_PEN);
    // The full outline, used to trim the rings. It stays uncreated for plain rectangles, whose
    // rings are filled directly.
    CRgn whole;
    {
        // The inner block ends the limit as soon as the region exists, before any filling begins.
        CVisibleRegionLimit limit(pDC);
        if (form == 1)
            whole.CreateEllipticRgnIndirect(&rect);
        else if (form == 2)
            whole.CreateRoundRectRgn(rect.left, rect.top, rect.right, rect.bottom, cornerWidth, cornerHeight);
    }
    ConcentricWalk(w, h, pColors, count, [&](int ix, int iy, COLORREF color) {
        const RECT rc = RingRect(rect, ix, iy, cx, cy);
        if (form != 1 && form != 2)
        {
            FillBandRect(pDC, rc, color);
            return;
        }
        CRgn ring;
        {
            CVisibleRegionLimit limit(pDC);
            if (form == 1)
                ring.CreateEllipticRgnIndirect(&rc);
            else
                ring.CreateRoundRectRgn(
                    rc.left, rc.top, rc.right, rc.bottom,
                    static_cast<int>(static_cast<long long>(cornerWidth) * (rc.right - rc.left) / w),
                    static_cast<int>(static_cast<long long>(rc.bottom - rc.top) * cornerHeight / h));
        }
        // An off-centre ring can reach past the outline. With the position in a corner of the box,
        // small ellipses gather in that corner, which lies outside the large ellipse.
        ring.CombineRgn(&ring, &whole, RGN_AND);
        FillRegion(pDC, &ring, color);
    });
    pDC->RestoreDC(saved);
}

// The rings are ellipses of the full bounds, not of the cut shape, so a pie or chord shows the
// colours the whole ellipse would have at the same place. The bounds must therefore be those of
// the ellipse.
void FillConcentricGradientInRegion(CDC* pDC, const RECT& bounds, const COLORREF* pColors, int count, int posX,
                                    int posY, CRgn* pClip)
{
    const int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    if (!IsValidCount(count) || pClip == nullptr || w == 0 || h == 0)
        return;
    const int cx = Position(posX), cy = Position(posY);
    const int saved = pDC->SaveDC();
    pDC->SelectStockObject(NULL_PEN);
    ConcentricWalk(w, h, pColors, count, [&](int ix, int iy, COLORREF color) {
        const RECT rc = RingRect(bounds, ix, iy, cx, cy);
        CRgn ring;
        {
            CVisibleRegionLimit limit(pDC);
            ring.CreateEllipticRgnIndirect(&rc);
        }
        ring.CombineRgn(&ring, pClip, RGN_AND);
        FillRegion(pDC, &ring, color);
    });
    pDC->RestoreDC(saved);
}

void FillConcentricGradientPolygon(CDC* pDC, const RECT& bounds, const COLORREF* pColors, int count, int posX, int posY,
                                   const POINT* pts, int nPoints, const POINT* pVectors)
{
    const int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    if (!IsValidCount(count) || pts == nullptr || nPoints <= 0 || w == 0 || h == 0)
        return;
    std::vector<POINT> computed;
    // kNoInsetVectors is a marker and not a real address, so it is turned into null before
    // anything reads through v. From here on null v means plain scaling.
    const POINT* v = pVectors == kNoInsetVectors ? nullptr : pVectors;
    if (pVectors == nullptr)
    {
        try
        {
            // The result is kept in computed, which must live as long as v points into it. An
            // empty result falls back to plain scaling.
            computed = ComputePolygonInsetVectors(pts, nPoints);
        }
        catch (CUserException* e)
        {
            // The exception arrives as a pointer and has to be released by whoever catches it. A
            // polygon whose vectors cannot be computed is left unpainted.
            e->Delete();
            return;
        }
        v = computed.empty() ? nullptr : computed.data();
    }
    CRgn shape;
    {
        CVisibleRegionLimit limit(pDC);
        if (!shape.CreatePolygonRgn(pts, nPoints, WINDING))
            return;
    }
    const int cx = Position(posX), cy = Position(posY);
    std::vector<POINT> band(static_cast<size_t>(nPoints));
    ConcentricWalk(w, h, pColors, count, [&](int ix, int iy, COLORREF color) {
        // The size of the ring's bounds. They are 64-bit, so the products with coordinates and
        // vectors below are too.
        const long long bw = w - 2 * ix, bh = h - 2 * iy;
        const int left = bounds.left + ix * 2 * cx / 100;
        const int top = bounds.top + iy * 2 * cy / 100;
        for (int i = 0; i < nPoints; ++i)
        {
            // Each corner moves along its own vector by the share 1 - bw / w. With w = 640, ix =
            // 160 and a vector of 30, bw is 320 and the corner moves by 30 - 15 = 15; ring 0
            // leaves it in place. The positions cx and cy play no part in this branch.
            if (v != nullptr)
                band[static_cast<size_t>(i)] = POINT{pts[i].x + v[i].x - static_cast<int>(v[i].x * bw / w),
                                                     pts[i].y + v[i].y - static_cast<int>(v[i].y * bh / h)};
            else
                band[static_cast<size_t>(i)] = POINT{static_cast<int>(bw * (pts[i].x - bounds.left) / w) + left,
                                                     static_cast<int>(bh * (pts[i].y - bounds.top) / h) + top};
        }
        CRgn ring;
        {
            CVisibleRegionLimit limit(pDC);
            // Returns from the lambda alone: a ring that cannot be created is skipped and the walk
            // goes on.
            if (!ring.CreatePolygonRgn(band.data(), nPoints, WINDING))
                return;
        }
        ring.CombineRgn(&ring, &shape, RGN_AND);
        FillRegion(pDC, &ring, color);
    });
}

// Fills a slanted strip with overlapping polygons instead of abutting ones, so rounded corners
// leave no gaps between colours. A segment whose ends coincide has no direction and is refused.
// Along the strip posX places the middle colour, across it posY does.
void FillLinearGradientBand(CDC* pDC, POINT a, POINT b, int thickness, const COLORREF* pColors, int count, bool bAlong,
                            int posX, int posY)
{
    if (!IsValidCount(count) || thickness == 0 || (a.x == b.x && a.y == b.y))
        return;
    // Saved before clipping and pen selection, so the one RestoreDC at the end undoes both.
    const int saved = pDC->SaveDC();
    POINT corners[4];
    GetSegmentBand(a, b, thickness, corners);
    CRgn clip;
    bool bClip = false;
    {
        CVisibleRegionLimit limit(pDC);
        bClip = clip.CreatePolygonRgn(corners, 4, WINDING) != FALSE;
    }
    if (bClip)
    {
        const CPoint org = pDC->GetWindowOrg();
        // The corners are in logical units while GDI clips in device units, so the window origin
        // is taken off first.
        clip.OffsetRgn(-org.x, -org.y);
        ClipToRegion(pDC, &clip);
    }
    pDC->SelectStockObject(NULL_PEN);
    const double theta = GetAngle(b.x - a.x, b.y - a.y);

    const double dx = b.x - a.x, dy = b.y - a.y;
    // The length or the thickness in ten-thousandths of a unit, the scale in which the band sizes
    // q are kept.
    const long long n = bAlong ? static_cast<long long>(std::sqrt(dx * dx + dy * dy) * 10000) : 10000LL * thickness;
    const int p = Position(bAlong ? posX : posY);
    int nb = kPairBands;
    long long q[2] = {n / kPairBands, 0};
    if (count == 3)
    {
        nb = kPairBands + 1;
        if (p == 50)
            q[0] = q[1] = n / 129;
        else
        {
            q[0] = static_cast<long long>(std::llround(static_cast<double>(n) * p / 6400));
            q[1] = static_cast<long long>(std::llround(static_cast<double>(n) * (100 - p) / 6400));
        }
    }

    POINT band[4];
    if (!bAlong)
    {
        // Starts with the full thickness in the last colour and paints ever thinner strips on the
        // same base edge over it, ending with the first colour. For a thickness of 64 and two
        // colours q is 10000: j = 0 paints 64 units with ramp entry 63, j = 63 paints 1 unit with
        // entry 0.
        long long across = thickness;
        for (int i = count - 2; i >= 0; --i)
        {
            const std::vector<COLORREF> ramp = Ramp(pColors[i], pColors[i + 1], nb);
            for (int j = 0; j < nb; ++j)
            {
                const long long t = across - std::llround(static_cast<double>(j) * q[i] / 10000);
                GetSegmentBand(a, b, static_cast<int>(t), band);
                PaintBandPolygon(pDC, band, ramp[static_cast<size_t>(nb - 1 - j)]);
            }
            // The next pair, nearer the base edge, begins at the thickness where this one stopped.
            across -= nb * q[i] / 10000;
        }
    }
    else
    {
        // Sine goes with x and cosine with y because the angle counts from +y towards +x.
        const double s = std::sin(theta), c = std::cos(theta);
        POINT start = a;
        for (int i = 0; i + 1 < count; ++i)
        {
            const std::vector<COLORREF> ramp = Ramp(pColors[i], pColors[i + 1], nb);
            for (int j = 0; j < nb; ++j)
            {
                const double d = static_cast<double>(j) * q[i];
                const POINT from{start.x + static_cast<int>(d * s / 10000), start.y + static_cast<int>(d * c / 10000)};
                // Each strip reaches from its own start to b, and later ones cover all but its
                // first part. The direction is measured anew from the truncated start and can turn
                // a little, which the clip region trims to the outline.
                GetSegmentBand(from, b, thickness, band);
                PaintBandPolygon(pDC, band, ramp[static_cast<size_t>(j)]);
            }
            const double d = static_cast<double>(nb) * q[i];
            start = POINT{start.x + static_cast<int>(d * s / 10000), start.y + static_cast<int>(d * c / 10000)};
        }
    }
    pDC->RestoreDC(saved);
}

// ---- shapes

void FillGradientRect(CDC* pDC, const RECT& rect, const COLORREF* pColors, int count, int effect, int posX, int posY)
{
    // Effect 2 runs outward from the centre and 1 from left to right; any other value runs from
    // top to bottom. The colour count is checked in the routines called here.
    if (effect == 2)
        FillConcentricGradient(pDC, rect, pColors, count, posX, posY, 0, 0, 0);
    else
        FillLinearGradientRect(pDC, rect, pColors, count, effect == 1, posX, posY);
}

void FillGradientRectXY(CDC* pDC, int left, int top, int right, int bottom, const COLORREF* pColors, int count,
                        int effect, int posX, int posY)
{
    FillGradientRect(pDC, Ordered(left, top, right, bottom), pColors, count, effect, posX, posY);
}

// The centre-outward routine builds its own rounded rings, so the region below serves just the
// linear fills. When it cannot be created nothing is painted.
void FillGradientRoundRect(CDC* pDC, const RECT& rect, int cornerWidth, int cornerHeight, const COLORREF* pColors,
                           int count, int effect, int posX, int posY)
{
    if (effect == 2)
    {
        FillConcentricGradient(pDC, rect, pColors, count, posX, posY, 2, cornerWidth, cornerHeight);
        return;
    }
    CRgn rgn;
    {
        CVisibleRegionLimit limit(pDC);
        if (!rgn.CreateRoundRectRgn(rect.left, rect.top, rect.right, rect.bottom, cornerWidth, cornerHeight))
            return;
    }
    FillLinearGradientInRegion(pDC, rect, &rgn, pColors, count, effect == 1, posX, posY);
}

void FillGradientRoundRectXY(CDC* pDC, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight,
                             const COLORREF* pColors, int count, int effect, int posX, int posY)
{
    FillGradientRoundRect(pDC, Ordered(left, top, right, bottom), cornerWidth, cornerHeight, pColors, count, effect,
                          posX, posY);
}

// Sorts the corners first, so the box may be given from any corner.
void FillGradientEllipse(CDC* pDC, int left, int top, int right, int bottom, const COLORREF* pColors, int count,
                         int effect, int posX, int posY)
{
    const RECT rc = Ordered(left, top, right, bottom);
    if (effect == 2)
    {
        FillConcentricGradient(pDC, rc, pColors, count, posX, posY, 1, 0, 0);
        return;
    }
    CRgn rgn;
    {
        CVisibleRegionLimit limit(pDC);
        if (!rgn.CreateEllipticRgnIndirect(&rc))
            return;
    }
    FillLinearGradientInRegion(pDC, rc, &rgn, pColors, count, effect == 1, posX, posY);
}

namespace
{
// Shared by pie and chord, which differ only in the region that make builds. make receives the
// empty region and the sorted box and returns whether it succeeded; on failure nothing is painted.
template <class MakeRegion>
void FillGradientCut(CDC* pDC, int left, int top, int right, int bottom, const COLORREF* pColors, int count, int effect,
                     int posX, int posY, MakeRegion make)
{
    const RECT rc = Ordered(left, top, right, bottom);
    CRgn rgn;
    {
        CVisibleRegionLimit limit(pDC);
        if (!make(rgn, rc))
            return;
    }
    if (effect == 2)
        FillConcentricGradientInRegion(pDC, rc, pColors, count, posX, posY, &rgn);
    else
        FillLinearGradientInRegion(pDC, rc, &rgn, pColors, count, effect == 1, posX, posY);
}
} // namespace

void FillGradientPie(CDC* pDC, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2,
                     const COLORREF* pColors, int count, int effect, int posX, int posY)
{
    FillGradientCut(pDC, left, top, right, bottom, pColors, count, effect, posX, posY, [&](CRgn& rgn, const RECT& rc) {
        // Only the box has been sorted. The two ray points are passed on as given.
        return CreatePieRegion(rgn, rc.left, rc.top, rc.right, rc.bottom, x1, y1, x2, y2);
    });
}

void FillGradientChord(CDC* pDC, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2,
                       const COLORREF* pColors, int count, int effect, int posX, int posY)
{
    FillGradientCut(pDC, left, top, right, bottom, pColors, count, effect, posX, posY, [&](CRgn& rgn, const RECT& rc) {
        return CreateChordRegion(rgn, rc.left, rc.top, rc.right, rc.bottom, x1, y1, x2, y2);
    });
}

void FillGradientPolygon(CDC* pDC, const POINT* pts, int nPoints, const COLORREF* pColors, int count, int effect,
                         int posX, int posY, const POINT* pVectors)
{
    if (pts == nullptr || nPoints <= 0)
        return;
    // The gradient spans the polygon's bounding box, so the colours depend on its extent and not
    // on the order of its points.
    const CRect bounds = GetPointsBoundingRect(pts, nPoints);
    if (effect == 2)
    {
        FillConcentricGradientPolygon(pDC, bounds, pColors, count, posX, posY, pts, nPoints, pVectors);
        return;
    }
    CRgn rgn;
    {
        CVisibleRegionLimit limit(pDC);
        if (!rgn.CreatePolygonRgn(pts, nPoints, pDC->GetPolyFillMode()))
            return;
    }
    FillLinearGradientInRegion(pDC, bounds, &rgn, pColors, count, effect == 1, posX, posY);
}

// edge is a directed line and not a box, so its values must not be sorted: swapping the ends would
// put the strip on the other side. For effect 2 the four corners are treated as a polygon with
// computed inset vectors.
void FillGradientRotatedRect(CDC* pDC, const RECT& edge, int thickness, const COLORREF* pColors, int count, int effect,
                             int posX, int posY)
{
    const POINT a{edge.left, edge.top}, b{edge.right, edge.bottom};
    if (effect == 2)
    {
        POINT corners[4];
        GetSegmentBand(a, b, thickness, corners);
        const CRect bounds = GetPointsBoundingRect(corners, 4);
        FillConcentricGradientPolygon(pDC, bounds, pColors, count, posX, posY, corners, 4, nullptr);
        return;
    }
    FillLinearGradientBand(pDC, a, b, thickness, pColors, count, effect == 1, posX, posY);
}
