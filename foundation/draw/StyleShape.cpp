/*
 * Paints an element's styled shape, meaning its shadow, fill and outline, and builds the matching
 * region. Measure turns the style and zoom into pixel sizes, ShapeRect derives the rectangle from
 * them, and both the painter and CreateFigureRegion start from these two, so region and picture
 * agree. The shadow is drawn first because the shape has to cover part of it. A soft shadow is
 * either blended with pixels read back from a device context or, without one or on a metafile,
 * drawn as nested rings of solid colour.
 */
#include "foundation/draw/StyleShape.h"

#include "foundation/device/DeviceKind.h"
#include "foundation/draw/LineStyle.h"
#include "foundation/draw/PatternBrush.h"
#include "foundation/draw/StyledOutline.h"
#include "foundation/draw/ToolGeometry.h"
#include "foundation/image/BitmapDC.h"
#include "foundation/image/DrawDib.h"
#include "foundation/image/PackedDib.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"

#include <QImage>
#include <algorithm>

namespace
{

// Indexed by the result of NormalizeShadeCode, which therefore has to stay within 0 to 4; used for
// hard shadows only.
constexpr int kStockShadeBrush[5] = {GRAY_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH};

struct ShapeGeometry
{
    int shape;     // values below 0 count as 1
    int lineWidth; // low 16 bits of Width
    int corner;    // corner diameter
    int shadow;    // shadow offset at the zoom
    // 1 for an odd line width, else 0; makes up for the pixel lost when the width is halved.
    int parity;
};

ShapeGeometry Measure(const StyleData& st, int zoom)
{
    ShapeGeometry g{};
    g.shape = st.Shape < 0 ? StyleData::ShapeRectangle : st.Shape;
    // Going through WORD keeps a code with its top bit set positive: 0x8000 becomes 32768.
    g.lineWidth = static_cast<WORD>(st.Width);
    // 8 pixels at zoom 100. There shape 2 gets a corner of 8, shape 3 one of 24 and shape 4 one of
    // 48.
    const int u = zoom * 8 / 100;
    // A damaged record's shape number stops at the bound zoomed sizes share.
    g.corner = g.shape <= StyleData::ShapeRoundSmall
                   ? u
                   : static_cast<int>(std::min<long long>((g.shape - StyleData::ShapeRoundSmall) * 3LL * u, 1 << 29));
    g.shadow = ScaleBounded(st.Depth, zoom);
    g.parity = g.lineWidth & 1;
    return g;
}

// The shape rectangle; false when the shadow leaves no room.
bool ShapeRect(const RECT& rect, const StyleData& st, const ShapeGeometry& g, bool bOuter, int zoom, CRect& r)
{
    r = ScaleRect(rect, zoom);
    // An outer rectangle contains the whole figure; otherwise the rectangle is the content and the
    // shape grows around it.
    if (bOuter)
    {
        r.right += 1;
        r.bottom += 1;
    }
    else if (g.shape != StyleData::ShapeNone)
    {
        // A quarter on each side turns 100 by 40 into 150 by 60, enough for the ellipse to enclose
        // the corners of the original rectangle.
        if (g.shape == StyleData::ShapeEllipse)
            r.InflateRect(r.Width() / 4, r.Height() / 4);
        else
        {
            // Room for the rounding and the line: corner 24 with line width 2 gives (8 + 2) / 2 =
            // 5 on each side.
            const int m = (g.corner / 3 + g.lineWidth) / 2;
            r.InflateRect(m, m);
        }
        r.left -= g.parity;
        r.top -= g.parity;
    }
    // Only an outer shape gives up space for its shadow; an inner one casts it beyond its
    // rectangle.
    if (st.Shadow != 0 && g.shadow != 0 && bOuter)
    {
        r.right -= g.shadow;
        r.bottom -= g.shadow;
        if (r.left > r.right || r.top > r.bottom)
            return false;
    }
    return true;
}

// The caller owns the region and must delete it.
CRgn* MakeShapeRegion(const CRect& r, const ShapeGeometry& g)
{
    auto* pRgn = new CRgn;
    if (g.shape <= StyleData::ShapeRectangle)
        pRgn->CreateRectRgnIndirect(&r);
    else if (g.shape == StyleData::ShapeEllipse)
        pRgn->CreateEllipticRgnIndirect(&r);
    else
        pRgn->CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, g.corner, g.corner);
    return pRgn;
}

void RingShadow(CDC* pDC, const CRect& s, int cx, int cy, int depth, int step, COLORREF color)
{
    const CDC* pAttrib = pDC->m_hAttribDC != nullptr ? pDC->m_hAttribDC : pDC;
    const COLORREF back = pAttrib->GetBkColor();
    const int c[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
    const int k[3] = {GetRValue(back), GetGValue(back), GetBValue(back)};
    // Depth divided by step, rounded up, so the colour reaches its target on the last ring. The
    // sums run in thousandths to keep the fractions: from 255 to 128 in 20 rings each takes 6350,
    // and the first ring is 248.
    const int rings = (step + depth - 1) / step;
    int lo[3], cur[3], dec[3];
    for (int i = 0; i < 3; ++i)
    {
        // Taking the minimum means a channel can darken but not lighten, the same rule as in
        // FadeValue.
        lo[i] = std::min(c[i], k[i]) * 1000;
        cur[i] = k[i] * 1000;
        dec[i] = (k[i] * 1000 - lo[i]) / rings;
    }
    CBitmapDC bdc(pDC, s, RGB(255, 255, 255));
    const int saved = bdc.SaveDC();
    bdc.SelectStockObject(NULL_PEN);
    CRect q = s;
    // Each ring paints over the inside of the one before, so the colour deepens inwards. A small
    // shadow runs out of area before it reaches the full colour.
    for (int sum = 0; sum < depth && q.left < q.right && q.top < q.bottom; sum += step)
    {
        for (int i = 0; i < 3; ++i)
            cur[i] = std::max(cur[i] - dec[i], lo[i]);
        CBrush brush(RGB(cur[0] / 1000, cur[1] / 1000, cur[2] / 1000));
        CDCSelection sel(&bdc, &brush);
        bdc.RoundRect(q, CPoint(cx, cy));
        q.InflateRect(-step, -step);
    }
    bdc.RestoreDC(saved);
    bdc.Draw(pDC, SRCCOPY);
}

void BlendShadow(CDC* pDC, const CRect& s, int cx, int cy, int depth, int step, COLORREF color, CDC* pReadBack)
{
    const int w = s.Width(), h = s.Height();
    if (w <= 0 || h <= 0)
        return;
    CBitmap under;
    if (!under.CreateCompatibleBitmap(pDC, w, h))
        return;
    {
        // The inner scope ends the selection before the bitmap is converted, since GDI does not
        // read the bits of a bitmap still selected into a device context.
        CDC mem;
        mem.CreateCompatibleDC(pDC);
        CDCSelection sel(&mem, &under);
        mem.BitBlt(0, 0, w, h, pReadBack, s.left, s.top, SRCCOPY);
    }
    CPackedDib dib = HBitmapToDIB(under, 24, false);
    if (dib.empty())
        return;
    const auto* pHeader = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
    const size_t bitsOffset = pHeader->biSize + static_cast<size_t>(GetColorTableBytes(pHeader));
    // DIB rows are padded to 4 bytes: a width of 5 needs 15 and takes 16.
    const int stride = (w * 3 + 3) & ~3;
    // An untouched copy of the background. Rings overlap, and fading from the output instead would
    // darken the inner pixels again with every pass.
    const std::vector<BYTE> source(dib.begin() + static_cast<std::ptrdiff_t>(bitsOffset), dib.end());
    BYTE* pOut = dib.data() + bitsOffset;
    const int target[3] = {GetBValue(color), GetGValue(color), GetRValue(color)}; // DIB byte order

    const bool bRounded = cx != 0 || cy != 0;
    CDC maskDC;
    CBitmap mask;
    CDCSelection maskSel(&maskDC);
    if (bRounded)
    {
        maskDC.CreateCompatibleDC(nullptr);
        mask.CreateBitmap(w, h, 1, 1, nullptr);
        maskSel.Select(&mask);
        maskDC.SelectStockObject(NULL_PEN);
        maskDC.SelectStockObject(WHITE_BRUSH);
    }

    // Only a strip this wide along the edges is faded, and the middle keeps its background. Corner
    // 24 and depth 10 give 34; an ellipse passes its full size as corner, so the strip covers
    // everything.
    const int band = std::min(std::max(cx, cy) + depth, h);
    CRect inner(0, 0, w, h);
    for (int sum = 0; !inner.IsRectEmpty() && sum < depth; sum += step)
    {
        const QImage* pMask = nullptr;
        if (bRounded)
        {
            maskDC.PatBlt(0, 0, w, h, BLACKNESS);
            maskDC.RoundRect(inner, CPoint(cx, cy));
            pMask = maskDC.GetPixels();
        }
        auto visit = [&](int x, int y) {
            const bool bMember = pMask != nullptr
                                     ? (pMask->pixel(x, y) & 0xFFFFFF) != 0
                                     : (x >= inner.left && x < inner.right && y >= inner.top && y < inner.bottom);
            if (!bMember)
                return;
            // The rows of the DIB run bottom-up: with h = 10, y = 0 is stored in row 9.
            const size_t at = static_cast<size_t>(h - 1 - y) * static_cast<size_t>(stride) + static_cast<size_t>(x) * 3;
            for (int ch = 0; ch < 3; ++ch)
                pOut[at + static_cast<size_t>(ch)] =
                    static_cast<BYTE>(FadeValue(source[at + static_cast<size_t>(ch)], target[ch], sum, depth));
        };
        for (int y = 0; y < h; ++y)
        {
            if (y < band || y >= h - band)
                for (int x = 0; x < w; ++x)
                    visit(x, y);
            else
            {
                for (int x = 0; x < std::min(band, w); ++x)
                    visit(x, y);
                // On a narrow shadow the two strips overlap; a second visit writes the same value,
                // as it starts from the copy.
                for (int x = std::max(w - band, 0); x < w; ++x)
                    visit(x, y);
            }
        }
        inner.InflateRect(-step, -step);
    }
    maskSel.Restore();
    DrawDIB(pDC, s, nullptr, dib.data(), dib.size(), 0, 100, SRCCOPY);
}

} // namespace

// Moves a towards b by the share c / d, and returns a unchanged if b is not darker: 200 towards
// 100 at 5 of 10 gives 150. d must not be 0, which DrawSoftShadow ensures by leaving early on a
// depth of 0 or less.
int FadeValue(int a, int b, int c, int d)
{
    if (b >= a)
        return a;
    return std::max(a - c * (a - b) / d, b);
}

void DrawSoftShadow(CDC* pDC, const RECT& shadow, int cx, int cy, int depth, COLORREF color, CDC* pReadBack)
{
    if (depth <= 0)
        return;
    // Limits deep shadows to about twenty rings: depth 60 goes in steps of 3, while depths below
    // 40 go pixel by pixel.
    const int step = std::max(depth / 20, 1);
    if (IsMetafileDC(pDC) || pReadBack == nullptr)
        RingShadow(pDC, CRect(shadow), cx, cy, depth, step, color);
    else
        BlendShadow(pDC, CRect(shadow), cx, cy, depth, step, color, pReadBack);
}

// Returns a new region that the caller must delete, or null if the shadow leaves no room.
CRgn* CreateFigureRegion(const RECT& rect, const StyleShapeData& style, bool bOuter, int zoom)
{
    const ShapeGeometry g = Measure(style.Style, zoom);
    CRect r;
    if (!ShapeRect(rect, style.Style, g, bOuter, zoom, r))
        return nullptr;
    return MakeShapeRegion(r, g);
}

void PaintStyleShape(CDC* pDC, const RECT& rect, const StyleShapeData& style, bool bOuter, int zoom, CDC* pReadBack,
                     bool bHardShadow)
{
    const StyleData& st = style.Style;
    const ShapeGeometry g = Measure(st, zoom);
    CRect r;
    if (!ShapeRect(rect, st, g, bOuter, zoom, r))
        return;

    if (st.Shadow != 0 && g.shadow != 0)
    {
        CRect s = r;
        // The outline reaches half its width beyond the rectangle, so its shadow does too; the odd
        // pixel goes right and down.
        s.InflateRect(g.lineWidth / 2, g.lineWidth / 2);
        s.right += g.parity;
        s.bottom += g.parity;
        s.OffsetRect(g.shadow, g.shadow);
        CPoint corner(g.corner, g.corner);
        // A rectangle still gets slightly rounded shadow corners, 4 pixels at zoom 100. For the
        // ellipse, corners as large as the rectangle make RoundRect draw a full ellipse.
        if (g.shape <= StyleData::ShapeRectangle)
            corner = CPoint(zoom * 4 / 100, zoom * 4 / 100);
        else if (g.shape == StyleData::ShapeEllipse)
            corner = CPoint(s.Width(), s.Height());
        const int shade = NormalizeShadeCode(st.Shadow);
        if (bHardShadow)
        {
            const int saved = pDC->SaveDC();
            pDC->SelectStockObject(NULL_PEN);
            pDC->SelectStockObject(kStockShadeBrush[shade]);
            pDC->RoundRect(s, corner);
            pDC->RestoreDC(saved);
        }
        else if (st.Background == CLR_NONE)
        {
            // The unfilled shape would show the shadow through itself.
            const int saved = pDC->SaveDC();
            CRgn* pShape = MakeShapeRegion(r, g);
            const CPoint org = pDC->GetWindowOrg();
            // Clip regions are in device coordinates, so the window origin has to be subtracted
            // first.
            pShape->OffsetRgn(-org.x, -org.y);
            pDC->SelectClipRgn(pShape, RGN_DIFF);
            DrawSoftShadow(pDC, s, corner.x, corner.y, g.shadow, GetGrayShade(shade), pReadBack);
            pDC->RestoreDC(saved);
            delete pShape;
        }
        else
            DrawSoftShadow(pDC, s, corner.x, corner.y, g.shadow, GetGrayShade(shade), pReadBack);
    }

    CPatternBrush pattern;
    // Stays null for an unfilled shape, which then gets its outline only.
    CBrush* pBrush = nullptr;
    if (st.Background != CLR_NONE)
    {
        // The upper half of the stored width is the pattern number less one.
        pattern.Create(static_cast<UINT>(static_cast<SHORT>(st.WidthHigh) + 1), st.Background, st.BackColor);
        pBrush = &pattern;
    }
    else if (g.shape == StyleData::ShapeNone || st.Foreground == CLR_NONE)
        return;

    // Without a shape there is no outline, only the fill. The brush is set here, because the
    // unfilled case has already returned.
    if (g.shape == StyleData::ShapeNone)
    {
        pDC->FillRect(&r, pBrush);
        return;
    }
    // Declared after the pattern brush and so destroyed before it, which ends the selection while
    // the brush still exists.
    CDCSelection sel(pDC);
    if (pBrush != nullptr)
        sel.Select(pBrush);
    else
        sel.SelectStock(NULL_BRUSH);
    LOGPEN line{static_cast<UINT>(st.Style) | (style.DoubleOutline != 0 ? LS_DOUBLE : 0), POINT{g.lineWidth, 0},
                st.Foreground};
    // The same division by shape as in MakeShapeRegion; a change to one has to be made in the
    // other, or region and outline drift apart.
    if (g.shape <= StyleData::ShapeRectangle)
        DrawStyledRectR(pDC, r, &line);
    else if (g.shape == StyleData::ShapeEllipse)
        DrawStyledEllipseR(pDC, r, &line);
    else
        DrawStyledRoundRect(pDC, r.left, r.top, r.right, r.bottom, g.corner, g.corner, &line);
}
