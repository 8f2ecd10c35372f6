// An open island: the heading text in the title rectangle along its top
// edge and the frame that follows its cards, both in the heading card's
// title style.
#include "foundation/device/DeviceKind.h"
#include "foundation/device/DisplayColor.h"
#include "foundation/draw/LineStyle.h"
#include "foundation/draw/StyleShape.h"
#include "foundation/draw/StyledOutline.h"
#include "foundation/image/BitmapDC.h"
#include "foundation/image/DrawDib.h"
#include "foundation/image/PackedDib.h"
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextDraw.h"
#include "foundation/textlayout/TextMeasure.h"
#include "framework/core/Exceptions.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "model/render/FontContextHold.h"
#include "model/render/ScaledStyle.h"

#include <algorithm>
#include <climits>
#include <new>
#include <string>
#include <vector>

using namespace ElementKind;

namespace
{

// The frame keeps this far from the cards; its corners are rounded by it.
constexpr int kIslandPaintMargin = 6;
// The rounded outline routine holds this many points; longer outlines are
// drawn with plain corners.
constexpr size_t kMaxRoundedPoints = 63;
constexpr long long kMaxShadowDepth = 1000;
// Frames the island as in black and white whatever the mode (the bit
// shared with the clipped figure text, which islands do not have).
constexpr DWORD kFrameInBlackAndWhite = 0x10;
// Frame colours by level when the title style has no frame shape.
constexpr COLORREF kLevelColors[4] = {0x000000, 0x0000FF, 0xFF0000, 0x008000};

// Puts back the DC's pen and brush however the drawing ends.
class CPenBrushHold
{
public:
    explicit CPenBrushHold(CDC* pDC) : m_pDC(pDC), m_pPen(pDC->GetCurrentPen()), m_pBrush(pDC->GetCurrentBrush()) {}
    ~CPenBrushHold()
    {
        if (m_pPen)
            m_pDC->SelectObject(m_pPen);
        if (m_pBrush)
            m_pDC->SelectObject(m_pBrush);
    }
    CPenBrushHold(const CPenBrushHold&) = delete;
    CPenBrushHold& operator=(const CPenBrushHold&) = delete;

private:
    CDC* m_pDC;
    CPen* m_pPen;
    CBrush* m_pBrush;
};

int Scale(long long v, int nZoom)
{
    return static_cast<int>(std::clamp<long long>(v * nZoom / 100, INT_MIN, INT_MAX));
}

CRect BoundsOf(const std::vector<POINT>& pts)
{
    CRect b(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (const POINT& p : pts)
    {
        b.left = std::min<LONG>(b.left, p.x);
        b.top = std::min<LONG>(b.top, p.y);
        b.right = std::max<LONG>(b.right, p.x);
        b.bottom = std::max<LONG>(b.bottom, p.y);
    }
    return b;
}

// The outline with the DC's pen and brush, at the zoom: rounded corners
// while the rounded routine can hold it.
void DrawOutline(CDC* pDC, const std::vector<POINT>& pts, int nZoom)
{
    if (pts.size() <= kMaxRoundedPoints)
    {
        DrawZoomedPolygon(pDC, pts.data(), static_cast<int>(pts.size()), kIslandPaintMargin, nZoom, true);
        return;
    }
    std::vector<POINT> z(pts.size());
    std::transform(pts.begin(), pts.end(), z.begin(), [nZoom](POINT p) {
        return POINT{Scale(p.x, nZoom), Scale(p.y, nZoom)};
    });
    pDC->Polygon(z.data(), static_cast<int>(z.size()));
}

// The shadow that darkens from its edge inward over d pixels: layer i is
// the outline shrunk by i + 1 pixels a side from the one before, centred
// on the outline's box moved by (d, d), and the innermost layer over a
// pixel fades what lay beneath it by i of d steps toward the shade.
void DrawLayeredShadow(CDC* pDC, const std::vector<POINT>& pts, int nZoom, int d, int nPen, int nShade)
{
    const CRect B = BoundsOf(pts);
    if (B.Width() <= 0 || B.Height() <= 0)
        return;
    const CRect Bz(Scale(B.left, nZoom), Scale(B.top, nZoom), Scale(B.right, nZoom), Scale(B.bottom, nZoom));
    if (Bz.Width() <= 0 || Bz.Height() <= 0)
        return;
    CRect work = Bz;
    work.OffsetRect(d, d);
    work.InflateRect(nPen / 2, nPen / 2);
    // Only what can show is worked on: an island may be far larger than
    // the window.
    CRect clip;
    if (pDC->GetClipBox(&clip) != ERROR && clip.Width() > 0 && clip.Height() > 0)
        work.IntersectRect(work, clip);
    if (work.IsRectEmpty())
        return;
    const bool bReadable = !IsPrinterDC(pDC) && !IsMetafileDC(pDC);
    CBitmapDC under(pDC, work, bReadable ? pDC : nullptr, work.left, work.top, 0, 0);
    const CPackedDib original = under.GetDIB(24, false);
    if (original.size() < sizeof(BITMAPINFOHEADER))
        return;
    CPackedDib result = original;
    const auto* pHeader = reinterpret_cast<const BITMAPINFOHEADER*>(original.data());
    const size_t bits = pHeader->biSize + static_cast<size_t>(GetColorTableBytes(original.data()));

    CBitmapDC mask(pDC, work, RGB(0, 0, 0));
    CPen white(PS_SOLID, std::max(nPen, 1), RGB(255, 255, 255));
    CBrush whiteBrush(RGB(255, 255, 255));
    CPen* pOldPen = mask.SelectObject(&white);
    CBrush* pOldBrush = mask.SelectObject(&whiteBrush);

    const CPoint centre((Bz.left + Bz.right) / 2 + d, (Bz.top + Bz.bottom) / 2 + d);
    int px = nZoom, py = nZoom;
    std::vector<POINT> layer(pts.size());
    for (int i = 0; i < d; ++i)
    {
        const int p = std::min(px, py);
        for (size_t k = 0; k < pts.size(); ++k)
            layer[k] = POINT{Scale(pts[k].x, p), Scale(pts[k].y, p)};
        const CRect s = BoundsOf(layer);
        const int dx = centre.x - (s.left + s.right) / 2;
        const int dy = centre.y - (s.top + s.bottom) / 2;
        for (POINT& q : layer)
        {
            q.x += dx;
            q.y += dy;
        }
        mask.FillSolidRect(&work, RGB(0, 0, 0));
        mask.Polygon(layer.data(), static_cast<int>(layer.size()));
        const CPackedDib covered = mask.GetDIB(24, false);
        const size_t n = std::min({covered.size(), result.size(), original.size()});
        for (size_t b = bits; b + 2 < n; b += 1)
            if (covered[b] != 0)
                result[b] = static_cast<BYTE>(FadeValue(original[b], nShade, i, d));
        px = ((Bz.Width() * 1000 - 2000 * (i + 1)) / B.Width() + 5) / 10;
        py = ((Bz.Height() * 1000 - 2000 * (i + 1)) / B.Height() + 5) / 10;
        if (px <= 0 || py <= 0)
            break;
    }
    mask.SelectObject(pOldPen);
    mask.SelectObject(pOldBrush);
    DrawDIB(pDC, work, nullptr, result.data(), result.size(), 0, 100, SRCCOPY);
}

void PaintIsland(const ElementPaint& p)
{
    // The heading stands above the frame's top edge: neither covers the other.
    p.element.DrawIslandTitle(p.pDC, p.nZoom, p.dwFlags, p.bContents, p.pBackDC);
    p.element.DrawIslandFrame(p.pDC, p.nZoom, p.dwFlags);
}

} // namespace

void RegisterIslandPainters()
{
    SetKindPainter(Island, PaintIsland);
}

CString COlvoObject::WrapIslandTitle(CFontContext* pContext)
{
    const char* pszText = GetText(false);
    if (pContext == nullptr || pszText == nullptr)
        return CString();
    CDC mem;
    if (!mem.CreateCompatibleDC(nullptr))
        return CString(pszText);
    const CRect r = GetIslandTitleRect(100, false);
    CString wrapped = WrapTextToWidth(&mem, pContext, pszText, r.Width() + 3, 12);
    mem.DeleteDC();
    return wrapped;
}

void COlvoObject::DrawIslandTitle(CDC* pDC, int nZoom, DWORD dwFlags, bool bText, CDC* pBackDC)
{
    const CRect R = GetIslandTitleRect(100, false);
    if (R.Width() <= 0 || R.Height() <= 0 || pDC == nullptr)
        return;
    StyleShapeData copy = MakeScaledStyle(*GetStyle(), nZoom, dwFlags, pDC);
    // The title has neither frame, fill nor shadow in any mode.
    copy.Style.Shape = StyleData::ShapeNone;
    copy.Style.Shadow = 0;
    copy.Style.Background = CLR_NONE;
    if (!bText)
    {
        DrawShapeWithStyle(pDC, R, copy, true, false, nZoom, dwFlags, pBackDC);
        return;
    }
    const std::string text = GetText(false) != nullptr ? GetText(false) : "";
    if (text.empty())
        return;
    try
    {
        CString wrapped;
        {
            CDC mem;
            if (!mem.CreateCompatibleDC(nullptr))
                return;
            const CFontContextHold at100(GetFontContext(&mem, 100, dwFlags, true));
            wrapped = WrapIslandTitle(at100.get());
            mem.DeleteDC();
        }
        const CFontContextHold context(GetFontContext(pDC, nZoom, dwFlags, true));
        if (context.get() == nullptr)
            return;
        const int oldMode = pDC->SetBkMode(TRANSPARENT);
        DrawFilledTextBox(pDC, context.get(), R, wrapped.GetString(), copy, nZoom);
        pDC->SetBkMode(oldMode);
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

void COlvoObject::DrawIslandFrame(CDC* pDC, int nZoom, DWORD dwFlags)
{
    if (pDC == nullptr)
        return;
    const StyleData s = *GetStyle();
    int mode = GetDrawMode(dwFlags);
    DWORD colorFlags = dwFlags;
    if (dwFlags & kFrameInBlackAndWhite)
    {
        mode = DrawModeMonochrome;
        colorFlags = (dwFlags & ~DWORD{0xF}) | DrawModeMonochrome;
    }
    const bool bPreview = mode == DrawModePropertyPreview;
    const int code = static_cast<WORD>(s.Width);

    int nPen;
    COLORREF penColor;
    if (s.Shape != StyleData::ShapeNone)
    {
        nPen = code == WidthCodeDouble ? 3 : code;
        penColor = s.Foreground;
    }
    else
    {
        nPen = 3;
        penColor = kLevelColors[((GetLevel() % 4) + 4) % 4];
    }
    if (!bPreview)
        nPen = (s.Shape != StyleData::ShapeNone && code == 0) ? nZoom / 2 / 100 : nPen * nZoom / 100;
    nPen = std::clamp(nPen, 1, 0x7FFF);
    penColor = MapDisplayColor(pDC, penColor, colorFlags);

    std::vector<POINT> pts;
    const bool bFresh = bPreview && (GetAutoAdjust() || GetGroupLineCorrect() != 0);
    if (GetIslandOutline(pts, true, kIslandPaintMargin, !bFresh) < 2)
        return;

    // The fill, or what keeps a shadow from showing through an unfilled
    // island.
    bool bBrush = false;
    COLORREF fill = 0;
    if (mode != DrawModeSelection)
    {
        if (s.Background != CLR_NONE && mode != DrawModeMonochrome)
        {
            bBrush = true;
            fill = mode == DrawModeGray ? ColorToGray(s.Background, false) : s.Background;
        }
        else if (s.Shadow != 0)
        {
            bBrush = true;
            fill = bPreview ? 0xFFFFFF : GetInheritedBackground(mode);
        }
    }

    // A damaged record's depth is bounded: deeper than this no island shows.
    const int d = static_cast<int>(
        std::clamp<long long>(bPreview ? s.Depth : static_cast<long long>(s.Depth) * nZoom / 100, 0, kMaxShadowDepth));
    if (mode != DrawModeSelection && s.Shadow != 0 && d > 0 && !(dwFlags & DrawFlag::ClipboardMetafile))
    {
        try
        {
            DrawLayeredShadow(pDC, pts, nZoom, d, nPen, GetRValue(GetGrayShade(s.Shadow)));
        }
        catch (const std::bad_alloc&)
        {
            // The frame is drawn without its shadow.
        }
    }

    CPenBrushHold hold(pDC);
    CPen pen(PS_SOLID, nPen, penColor);
    CBrush brush;
    if (bBrush)
        brush.CreateSolidBrush(fill);
    pDC->SelectObject(&pen);
    if (bBrush)
        pDC->SelectObject(&brush);
    else
        pDC->SelectStockObject(NULL_BRUSH);
    DrawOutline(pDC, pts, nZoom);

    if (s.Shape != StyleData::ShapeNone && code == WidthCodeDouble && nPen > 2)
    {
        COLORREF stripe = s.Background;
        if (stripe == CLR_NONE || mode == DrawModeMonochrome)
            stripe = 0xFFFFFF;
        else if (mode == DrawModeGray)
            stripe = ColorToGray(stripe, false);
        CPen inner(PS_SOLID, nPen / 3, stripe);
        pDC->SelectObject(&inner);
        pDC->SelectStockObject(NULL_BRUSH);
        DrawOutline(pDC, pts, nZoom);
        pDC->SelectObject(&pen);
    }
}
