// Painters of the brackets that group cards: the curly brace and the square
// bracket with rounded corners, each vertical or horizontal. They are
// stroked with the shape painter's pen and have neither fill nor text.
//
// Both are worked out for the vertical bracket in (across, along)
// coordinates; the horizontal one only swaps the two when it draws. The
// stored rectangle's direction says which way the bracket opens.
#include "foundation/draw/LineStyle.h"
#include "foundation/draw/ToolGeometry.h"
#include "framework/core/Exceptions.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"
#include "framework/gdi/GdiObject.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "model/render/ShapePainter.h"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <optional>
#include <utility>

using namespace ElementKind;

namespace
{

// Draws in (across, along) coordinates on the DC.
class CBracketStroke
{
public:
    CBracketStroke(CShapePainter& sp, bool bVertical) : m_sp(sp), m_pDC(sp.GetDC()), m_bVertical(bVertical)
    {
        m_line = LineRecord();
    }

    void Line(int a1, int l1, int a2, int l2)
    {
        const POINT p = At(a1, l1), q = At(a2, l2);
        DrawStyledLine(m_pDC, p.x, p.y, q.x, q.y, &m_line);
        FlushPendingPolygons(m_pDC);
    }

    // The quarter of the ellipse centred on (ca, cl), with half axes ha
    // across and hl along, between its points in the directions (da1, dl1)
    // and (da2, dl2) (unit steps along the axes).
    void Quarter(int ca, int cl, int ha, int hl, int da1, int dl1, int da2, int dl2)
    {
        // The radials only give directions from the box's middle, which lies
        // half a pixel past the centre pixel; far out along the axes, each
        // leaning half a pixel away from the quarter, they take in the
        // pixels on both axes, so a quarter and its mirror image match.
        constexpr int kFar = 1 << 16;
        const POINT c = At(ca, cl);
        POINT s = At(ca + da1 * kFar + (da1 == 0 && da2 < 0 ? 1 : 0), cl + dl1 * kFar + (dl1 == 0 && dl2 < 0 ? 1 : 0));
        POINT e = At(ca + da2 * kFar + (da2 == 0 && da1 < 0 ? 1 : 0), cl + dl2 * kFar + (dl2 == 0 && dl1 < 0 ? 1 : 0));
        // Arc runs counter-clockwise on the screen: start where the short
        // way to the other end turns that way.
        const long long cross =
            static_cast<long long>(s.x - c.x) * (e.y - c.y) - static_cast<long long>(s.y - c.y) * (e.x - c.x);
        if (cross > 0)
            std::swap(s, e);
        const POINT half = At(ha, hl);
        // The box holds both ends of each axis, so the ellipse is centred
        // on the centre pixel and meets the straight strokes.
        const RECT box{c.x - half.x, c.y - half.y, c.x + half.x + 1, c.y + half.y + 1};
        m_pDC->Arc(box.left, box.top, box.right, box.bottom, s.x, s.y, e.x, e.y);
        if (CPen* pInner = m_sp.GetInnerPen())
        {
            // A double line keeps its white inner line round the curls.
            CDCSelection sel(m_pDC, pInner);
            m_pDC->Arc(box.left, box.top, box.right, box.bottom, s.x, s.y, e.x, e.y);
        }
    }

private:
    POINT At(int across, int along) const { return m_bVertical ? POINT{across, along} : POINT{along, across}; }

    // The painter's pen as the style asked for it (the DC draws wide dashed
    // pens solid), with the double-line mark.
    LOGPEN LineRecord() const
    {
        LOGPEN lp{};
        GetCurrentLogPen(m_pDC, &lp);
        if (m_sp.m_pPen != nullptr && m_pDC->GetCurrentPen() == m_sp.m_pPen)
        {
            const LONG style = m_sp.GetScaledStyle().Style.Style;
            if ((lp.lopnStyle & PS_STYLE_MASK) == PS_SOLID && style >= static_cast<LONG>(PS_DASH) &&
                style <= static_cast<LONG>(PS_DASHDOTDOT))
                lp.lopnStyle = (lp.lopnStyle & ~PS_STYLE_MASK) | static_cast<UINT>(style);
        }
        if (m_sp.GetInnerPen() != nullptr)
            lp.lopnStyle |= LS_DOUBLE | LS_FINEDASH;
        return lp;
    }

    CShapePainter& m_sp;
    CDC* m_pDC;
    bool m_bVertical;
    LOGPEN m_line{};
};

// The bracket's rectangle at the zoom, in (across, along) coordinates: R as
// stored (its direction tells which way the bracket opens) and N normalised.
struct BracketBox
{
    int a0, l0, a1, l1;               // R: across from a0 to a1, along from l0 to l1
    int nLeft, nTop, nRight, nBottom; // N, across nLeft..nRight, along nTop..nBottom
};

// A damaged record's far-out rectangle would overflow the arithmetic; no
// page is anywhere near this large.
constexpr long long kMaxCoord = 1 << 24;

std::optional<BracketBox> MakeBox(const COlvoObject& e, int nZoom, DWORD dwFlags, bool bVertical)
{
    const RECT& stored = e.m_ObjectData.Rect;
    const CPoint off = e.GetOriginOffset();
    for (long long v : {stored.left, stored.top, stored.right, stored.bottom, off.x, off.y})
        if (v < -kMaxCoord || v > kMaxCoord)
            return std::nullopt;
    // Placed like every other figure, where its page rectangle is: a bracket
    // inside an island lands with its parent's offset, braces and square
    // brackets alike (the preview of a property page measures in the
    // element's own frame).
    const bool bInPage = GetDrawMode(dwFlags) != DrawModePropertyPreview;
    const CRect r = ScaleRect(bInPage ? e.ToPageRect(stored) : CRect(stored), nZoom);
    BracketBox b{};
    if (bVertical)
        b = {r.left, r.top, r.right, r.bottom, 0, 0, 0, 0};
    else
        b = {r.top, r.left, r.bottom, r.right, 0, 0, 0, 0};
    b.nLeft = std::min(b.a0, b.a1);
    b.nRight = std::max(b.a0, b.a1);
    b.nTop = std::min(b.l0, b.l1);
    b.nBottom = std::max(b.l0, b.l1);
    return b;
}

// Curl or corner size: a Width value o >= 0 is a share of the length (per
// nShare), a negative one an absolute size -o at 100 %.
int CurlSize(int o, int nLength, int nShare, int nZoom)
{
    const long long v =
        o >= 0 ? static_cast<long long>(o) * nLength / nShare : -(static_cast<long long>(nZoom) * o) / 100;
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

void DrawCurlyBrace(CShapePainter& sp, const ElementPaint& p, bool bVertical)
{
    const COlvoObject& e = p.element;
    const std::optional<BracketBox> box = MakeBox(e, p.nZoom, p.dwFlags, bVertical);
    if (!box)
        return;
    const BracketBox& b = *box;
    CBracketStroke s(sp, bVertical);
    const int t = (b.nLeft + b.nRight) / 2; // the spine
    const int m = (b.nTop + b.nBottom) / 2; // the cusp
    const int u = (b.nRight - b.nLeft) / 2; // the depth of each curl
    const int len = b.nBottom - b.nTop;
    const int r = std::min(CurlSize(e.GetFigureWidth(), len, 400, p.nZoom), len / 4);
    if (u < 2)
    {
        s.Line(t, b.nTop, t, b.nBottom);
        return;
    }
    s.Line(t, b.nTop + r, t, m - r + 1);
    s.Line(t, m - 1 + r, t, b.nBottom - r + 1);
    // The ends bend toward the side the bracket opens to, the cusp points
    // the other way.
    const bool bOpensHigh = b.a1 >= b.a0;
    const int ends = bOpensHigh ? b.nRight : b.nLeft;
    const int cusp = bOpensHigh ? b.nLeft : b.nRight;
    const int toCusp = bOpensHigh ? -1 : 1;
    s.Quarter(ends, b.nTop + r, u, r, 0, -1, toCusp, 0);
    s.Quarter(cusp, m - r, u, r, 0, 1, -toCusp, 0);
    s.Quarter(cusp, m + r, u, r, 0, -1, -toCusp, 0);
    s.Quarter(ends, b.nBottom - r, u, r, 0, 1, toCusp, 0);
}

void DrawSquareBracket(CShapePainter& sp, const ElementPaint& p, bool bVertical)
{
    const COlvoObject& e = p.element;
    const std::optional<BracketBox> box = MakeBox(e, p.nZoom, p.dwFlags, bVertical);
    if (!box)
        return;
    const BracketBox& b = *box;
    CBracketStroke s(sp, bVertical);
    const int spine = b.a0; // the side where the bracket starts
    const int d = b.nRight - b.nLeft;
    const int len = b.nBottom - b.nTop;
    const int f = std::min(CurlSize(e.GetFigureWidth(), len, 200, p.nZoom), len / 2);
    if (d < 2)
    {
        s.Line(spine, b.nTop, spine, b.nBottom);
        return;
    }
    s.Line(spine, b.nTop + f, spine, b.nBottom - f + 1);
    // The corners join the spine to the ends on the opposite edge.
    const bool bOpensHigh = b.a1 >= b.a0;
    const int ends = bOpensHigh ? b.nRight : b.nLeft;
    const int toSpine = bOpensHigh ? -1 : 1;
    s.Quarter(ends, b.nTop + f, d, f, 0, -1, toSpine, 0);
    s.Quarter(ends, b.nBottom - f, d, f, 0, 1, toSpine, 0);
}

template <class Paint> void GuardedBracket(const ElementPaint& p, Paint paint)
{
    try
    {
        CShapePainter::CheckDrawable(p.element);
        CShapePainter sp(&p.element, p.nZoom, p.pDC, true, p.dwFlags, 0);
        if (p.pDC != nullptr)
            paint(sp);
    }
    catch (CException* ex)
    {
        ex->Delete();
    }
}

void PaintVertBrace(const ElementPaint& p)
{
    GuardedBracket(p, [&](CShapePainter& sp) { DrawCurlyBrace(sp, p, true); });
}

void PaintHorzBrace(const ElementPaint& p)
{
    GuardedBracket(p, [&](CShapePainter& sp) { DrawCurlyBrace(sp, p, false); });
}

void PaintVertSquareBracket(const ElementPaint& p)
{
    GuardedBracket(p, [&](CShapePainter& sp) { DrawSquareBracket(sp, p, true); });
}

void PaintHorzSquareBracket(const ElementPaint& p)
{
    GuardedBracket(p, [&](CShapePainter& sp) { DrawSquareBracket(sp, p, false); });
}

} // namespace

void RegisterBracketPainters()
{
    SetKindPainter(VertBrace, PaintVertBrace);
    SetKindPainter(HorzBrace, PaintHorzBrace);
    SetKindPainter(VertSquareBracket, PaintVertSquareBracket);
    SetKindPainter(HorzSquareBracket, PaintHorzSquareBracket);
}
