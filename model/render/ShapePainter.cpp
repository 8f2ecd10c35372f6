/*
 * Works out an element's geometry, pens and brushes at a zoom and draws its shape with them. The
 * constructor measures the corners and, if asked to select, puts its objects into the DC; the
 * destructor takes them out again. Calls such as DrawPolygon and DrawPie pack their values into a
 * ShapeArgs for DrawShape, which fills with a gradient or an enlarged tile where there is one,
 * strokes the outline and finally lays the highlight over it. Without a DC the painter only
 * calculates corners, angle and points. The outlines of relation symbols are derived from the four
 * band corners, the thickness and the angle.
 */
#include "model/render/ShapePainter.h"

#include "foundation/device/DeviceKind.h"
#include "foundation/device/DisplayColor.h"
#include "foundation/draw/ClipToRegion.h"
#include "foundation/draw/GradientFill.h"
#include "foundation/draw/LineStyle.h"
#include "foundation/draw/PatternBrush.h"
#include "foundation/draw/PieChordRegion.h"
#include "foundation/draw/StyledOutline.h"
#include "foundation/draw/ToolGeometry.h"
#include "foundation/image/BitmapDC.h"
#include "framework/core/Exceptions.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/DcSelection.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/ScaledStyle.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>

using namespace ElementKind;

const POINT* const CShapePainter::GradientOriginNone = kNoInsetVectors;

namespace
{

// The record's pen style, with out-of-range stored values drawn solid.
int PenStyleOf(LONG nStyle)
{
    return nStyle >= 0 && nStyle <= static_cast<LONG>(PS_NULL) ? static_cast<int>(nStyle) : PS_SOLID;
}

CBrush* NewHollowBrush()
{
    // A created brush and not the stock one, so that the destructor can delete it like its other
    // brushes; the caller owns it.
    auto* pBrush = new CBrush;
    LOGBRUSH lb{BS_NULL, 0, 0};
    pBrush->CreateBrushIndirect(&lb);
    return pBrush;
}

bool IsAnyMetafile(CDC* pDC)
{
    return IsMetafileDC(pDC) || IsMetaFileDCObject(pDC);
}

} // namespace

namespace
{

// How far from the origin a relation symbol's axis may reach and how thick
// its band may be (what ScaleBounded keeps sizes to): a page never shows
// that far, and the outlines add a few of these together.
constexpr int kBandReach = 1 << 29;

// Cuts the axis from (x0, y0) to (x1, y1) where it leaves the square of
// kBandReach about the origin; its direction and the part within stay.
void CutToBandReach(int& x0, int& y0, int& x1, int& y1)
{
    const double r = kBandReach;
    const auto inside = [r](int x, int y) {
        return std::abs(static_cast<double>(x)) <= r && std::abs(static_cast<double>(y)) <= r;
    };
    if (inside(x0, y0) && inside(x1, y1))
        return;
    const double dx = static_cast<double>(x1) - x0, dy = static_cast<double>(y1) - y0;
    // t0 and t1 bound the part of the axis that is kept, as fractions of its length, and each of
    // the four sides of the square narrows them. An axis from (0, 0) to (2^30, 0) leaves the
    // square at t = 0.5, so t1 becomes 0.5 and the end moves to 2^29.
    double t0 = 0, t1 = 1;
    const auto cut = [&](double p, double q) {
        // The part where p t <= q is kept.
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    const auto clampReach = [r](double v) { return static_cast<int>(std::clamp(std::round(v), -r, r)); };
    if (!(cut(-dx, x0 + r) && cut(dx, r - x0) && cut(-dy, y0 + r) && cut(dy, r - y0)))
        t0 = 0, t1 = 1; // wholly outside: only kept within reach
    // The start is saved because x0 and y0 are overwritten before the end is worked out from them.
    const double sx = x0, sy = y0;
    x0 = clampReach(sx + t0 * dx);
    y0 = clampReach(sy + t0 * dy);
    x1 = clampReach(sx + t1 * dx);
    y1 = clampReach(sy + t1 * dy);
}

} // namespace

void CShapePainter::CheckDrawable(const COlvoObject& element)
{
    // Does not return for an element that fails this test; the exception goes up to the caller.
    if (!element.IsTextEditable())
        AfxThrowUserException();
}

CShapePainter::CShapePainter(COlvoObject* pElement, int nZoom, CDC* pDC, bool bSelect, DWORD dwFlags, int nGrow)
    : m_pElement(pElement), m_scaled{}, m_nZoom(nZoom), m_pDC(pDC)
{
    COlvoObject& e = *pElement;
    const int mode = GetDrawMode(dwFlags);
    const bool bInPage = mode != DrawModePropertyPreview;
    const bool bRelation = e.IsRelationSymbol(true);
    const bool bStroke = e.IsLineShape(true);
    const bool bArc = e.IsArcShape(true);

    // The rectangle's corners at the zoom.
    const CRect rc100 =
        (bRelation || bStroke || bArc) ? e.GetBodyRect(100, bInPage) : e.GetRect(100, bInPage, false, false, true);
    const CRect rc = ScaleRect(rc100, nZoom);
    m_x[0] = rc.left;
    m_y[0] = rc.top;
    m_x[1] = rc.right;
    m_y[1] = rc.bottom;
    // A relation symbol's band is laid along its axis, kept within reach so
    // that the outlines' sums of a few coordinates stay coordinates.
    if (bRelation)
        CutToBandReach(m_x[0], m_y[0], m_x[1], m_y[1]);
    // The differences are formed in double, since two corners far apart could overflow an int.
    m_dAngle = ComputeAngle(static_cast<double>(m_x[1]) - m_x[0], static_cast<double>(m_y[1]) - m_y[0]);

    m_scaled = MakeScaledStyle(*e.GetStyle(), nZoom, dwFlags, pDC);
    m_bSelects = bSelect;
    m_bAntiAliased = (dwFlags & DrawFlag::Presentation) != 0;
    m_bSelectionMode = mode == DrawModeSelection;
    m_bHighlight = mode == DrawModeHighlight;

    if (bRelation)
    {
        // A band laid along the diagonal.
        const int h = e.GetHeightTenths();
        // A correlation gets 4/7 of the usual thickness: at 100 % a height of 70 tenths gives 4
        // pixels and not 7.
        int t = e.GetType() == Correlation ? MulDiv(h, 4 * nZoom, 7000) : MulDiv(h, nZoom, 1000);
        t = std::clamp(t, -kBandReach, kBandReach);
        const double sa = std::sin(m_dAngle), ca = std::cos(m_dAngle);
        if (nGrow != 0)
        {
            // Growing moves both ends out along the axis and both sides out across it, hence twice
            // nGrow for the thickness.
            const int gx = static_cast<int>(nGrow * sa), gy = static_cast<int>(nGrow * ca);
            m_x[0] -= gx;
            m_y[0] -= gy;
            m_x[1] += gx;
            m_y[1] += gy;
            t += 2 * nGrow;
        }
        // Half the thickness, turned square to the axis. A level axis from (0, 50) to (100, 50)
        // with t = 10 has A = 0 and W = 5, so corners 0 to 3 are (0, 45), (100, 45), (100, 55) and
        // (0, 55). The outline methods rely on this order.
        const int A = static_cast<int>(t * ca / 2), W = static_cast<int>(t * sa / 2);
        const int sx = m_x[0], sy = m_y[0], ex = m_x[1], ey = m_y[1];
        m_x[0] = sx + A;
        m_y[0] = sy - W;
        m_x[1] = ex + A;
        m_y[1] = ey - W;
        m_x[2] = ex - A;
        m_y[2] = ey + W;
        m_x[3] = sx - A;
        m_y[3] = sy + W;
        const double dx = ex - sx, dy = ey - sy;
        m_nThickness = t;
        m_nLength = static_cast<int>(std::sqrt(dx * dx + dy * dy));
        m_nShortSide = std::min(t, m_nLength);
    }
    else
    {
        // The arc end points.
        const POINT s = e.m_ObjectData.Property.Figure.Start, f = e.m_ObjectData.Property.Figure.End;
        // For these kinds entries 2 and 3 are no corners but the Start and End points, which the
        // pie and chord calls pass on as the ends of the arc. The element's offset is added for
        // arcs only.
        const CPoint o = bArc ? e.GetOriginOffset() : CPoint(0, 0);
        // Wide, so that a damaged record's far-out point cannot overflow.
        auto scale = [nZoom](long long v) {
            return static_cast<int>(std::clamp<long long>(v * nZoom / 100, INT_MIN, INT_MAX));
        };
        m_x[2] = scale(static_cast<long long>(s.x) + o.x);
        m_y[2] = scale(static_cast<long long>(s.y) + o.y);
        m_x[3] = scale(static_cast<long long>(f.x) + o.x);
        m_y[3] = scale(static_cast<long long>(f.y) + o.y);
        if (nGrow != 0)
        {
            m_x[0] -= nGrow;
            m_y[0] -= nGrow;
            m_x[1] += nGrow;
            m_y[1] += nGrow;
        }
    }

    m_nPointCount = e.GetPointCount();
    if (e.IsPolygonOrPolyline(true) || e.IsBentLine(true) || e.IsBezierCurve(true))
    {
        const std::vector<CPoint> pts = e.GetPointsAtZoom(nZoom, bInPage);
        m_points.assign(pts.begin(), pts.end());
    }

    // Without the select flag the DC is not touched at all.
    if (!bSelect || pDC == nullptr)
    {
        // Also cleared for a null DC, so that the destructor restores nothing.
        m_bSelects = false;
        return;
    }

    // Read before anything is changed, because the destructor puts these three back by hand beside
    // what CDCSelection restores.
    m_crPrevBkColor = pDC->GetBkColor();
    m_nPrevBkMode = pDC->GetBkMode();
    m_nPrevPolyFillMode = pDC->GetPolyFillMode();
    const bool bOutlineFlag = (dwFlags & DrawFlag::Outline) != 0;
    const int penWidth = bOutlineFlag ? 1 : m_scaled.Style.Width;
    if (m_scaled.DoubleOutline != 0)
        m_pInnerPen = new CPen(PS_SOLID, m_scaled.DoubleOutline, 0xFFFFFF);

    // The pen; without a line colour only an outline request gets one.
    const COLORREF c = MapDisplayColor(pDC, m_scaled.Style.Foreground, dwFlags);
    int penStyle;
    COLORREF penColor = c;
    if (c == CLR_NONE)
    {
        // m_bOutline tells DrawShape whether a polygon has a line at all; for the other shapes the
        // null pen does that.
        m_bOutline = bOutlineFlag;
        penStyle = bOutlineFlag ? PS_SOLID : PS_NULL;
        penColor = 0;
    }
    else
    {
        const bool bSolid = e.IsRippleSymbol(true) || e.IsBezierCurve(true) || e.IsLinkType3();
        penStyle = bSolid ? PS_SOLID : PenStyleOf(m_scaled.Style.Style);
        if (bStroke)
            m_pStrokePen = new CPen(PS_SOLID, penWidth, c);
    }
    m_sel = std::make_unique<CDCSelection>(pDC);
    m_pPen = new CPen(penStyle, penWidth, penColor);
    m_penRecord = LOGPEN{static_cast<UINT>(penStyle), POINT{penWidth, 0}, penColor};
    m_pPrevPen = m_sel->Select(m_pPen);

    // The fill colour.
    const bool bRipple = e.IsRippleSymbol(true);
    // A line has no inside to fill: its brush takes the line's colour, while a ripple symbol keeps
    // the background colour.
    COLORREF f = (bStroke && !bRipple) ? m_scaled.Style.Foreground : m_scaled.Style.Background;
    if (f != CLR_NONE)
    {
        if (mode == DrawModeGray)
            f = bStroke ? GetNearestGray(pDC, f) : ColorToGray(f, false);
        else if (IsDisplayDC(pDC))
            f = pDC->GetNearestColor(f);
        if (!bStroke)
            pDC->SetBkColor(f);
    }

    // The brush: none for an outline request.
    if (!bOutlineFlag)
    {
        if (bStroke || e.IsFrameKind(true))
            m_pBrush = f == CLR_NONE ? NewHollowBrush() : new CBrush(f);
        else
        {
            const FigureProperty& fig = e.m_ObjectData.Property.Figure;
            const bool bGreyMode = mode == DrawModeGray || mode == DrawModeDragPreview;
            // The sketch has no fill at all, gradients included.
            if (fig.SubColorCount != 0 && mode != DrawModeMonochrome && mode != DrawModeSketch)
            {
                // SubColorCount counts the colours after the first: 1 gives a gradient of two.
                m_nGradientCount = fig.SubColorCount + 1;
                for (int i = 0; i < 3; ++i)
                {
                    m_gradient[i] = e.GetFillColor(i);
                    if (bGreyMode)
                        m_gradient[i] = ColorToGray(m_gradient[i], false);
                }
                m_nGradationEffect = fig.GradationEffect;
                m_nGradationPosX = fig.GradationPosX;
                m_nGradationPosY = fig.GradationPosY;
                // Only makes the background mode transparent at the end; the brush below still
                // follows Style.Background.
                f = CLR_NONE;
            }
            if (m_scaled.Style.Background == CLR_NONE)
                m_pBrush = NewHollowBrush();
            else
            {
                COLORREF second = fig.SubColor0;
                if (mode == DrawModeMonochrome)
                    second = 0xFFFFFF;
                else if (bGreyMode)
                    second = ColorToGray(second, false);
                m_pBrush = new CPatternBrush(static_cast<UINT>(std::max<LONG>(fig.Brush, 0)), m_scaled.Style.Background,
                                             second);
                // Set exactly when m_pBrush is a CPatternBrush; DrawShape and FillPicture rest
                // their casts on it.
                m_bPattern = true;
            }
        }
        // GDI takes up a new brush origin when the brush is selected, so the order is reset, set
        // the origin, select.
        m_pBrush->UnrealizeObject();
        if (!IsAnyMetafile(pDC))
        {
            m_bBrushOrgSet = true;
            m_ptPrevBrushOrg = pDC->SetBrushOrg(m_x[0] + 1, m_y[0] + 1);
        }
        m_pPrevBrush = m_sel->Select(m_pBrush);
    }

    pDC->SetBkMode(f == CLR_NONE ? TRANSPARENT : OPAQUE);
    pDC->SetPolyFillMode(WINDING);
}

CShapePainter::~CShapePainter()
{
    if (m_bSelects)
    {
        if (m_bBrushOrgSet)
            m_pDC->SetBrushOrg(m_ptPrevBrushOrg);
        // The pens and the brush have to leave the DC before they are deleted below: GDI does not
        // delete a pen or brush that is still selected.
        m_sel->Restore();
        m_sel.reset();
        m_pDC->SetBkColor(m_crPrevBkColor);
        m_pDC->SetBkMode(m_nPrevBkMode);
        m_pDC->SetPolyFillMode(m_nPrevPolyFillMode);
    }
    delete m_pBrush;
    delete m_pPen;
    delete m_pStrokePen;
    delete m_pInnerPen;
}

// ---- fill and outline operations

void CShapePainter::CornerSize(int& cx, int& cy) const
{
    int x = 0, y = 0;
    // GetRoundCorner answers true when x and y are percentages of the rectangle and false when
    // they are pixels at 100 %. x = 20 gives 30 for a rectangle 150 wide, and also 30 as pixels at
    // 150 %.
    if (m_pElement->GetRoundCorner(x, y))
    {
        cx = (m_x[1] - m_x[0]) * x / 100;
        cy = (m_y[1] - m_y[0]) * y / 100;
    }
    else
    {
        cx = m_nZoom * x / 100;
        cy = m_nZoom * y / 100;
    }
}

void CShapePainter::DrawPolygon(const POINT* pts, int nCount, const RECT* pRef, int nGradientWidth,
                                const POINT* pOrigin)
{
    if (m_pDC == nullptr || pts == nullptr || nCount < 2)
        return;
    // pRef, nGradientWidth and pOrigin matter only to a gradient: with pRef, unless the effect is
    // 2, it is laid over that turned rectangle, otherwise over the polygon itself.
    ShapeArgs a{Shape::Polygon};
    a.pts = pts;
    a.nCount = nCount;
    a.pRef = pRef;
    a.nGradientWidth = nGradientWidth;
    a.pOrigin = pOrigin;
    DrawShape(a);
}

void CShapePainter::DrawRoundPolygon(const POINT* pts, int nCount, int nRadius, const LOGPEN& line)
{
    if (m_pDC == nullptr || pts == nullptr || nCount < 2)
        return;
    // The traced outline serves fills and regions, while the line is drawn from the true corners
    // and the radius. The vector must live until DrawShape returns, since a.pts points into it.
    const std::vector<POINT> outline = MakeRoundPolygonOutline(pts, nCount, nRadius);
    ShapeArgs a{Shape::Polygon};
    a.pts = outline.data();
    a.nCount = static_cast<int>(outline.size());
    a.pCorners = pts;
    a.nCorners = nCount;
    a.nRadius = nRadius;
    a.pLine = &line;
    DrawShape(a);
}

void CShapePainter::DrawRoundRect()
{
    if (m_pDC == nullptr)
        return;
    ShapeArgs a{Shape::RoundRect};
    CornerSize(a.cx, a.cy);
    DrawShape(a);
}

void CShapePainter::DrawPie()
{
    if (m_pDC == nullptr)
        return;
    DrawArcGuide();
    DrawShape(ShapeArgs{Shape::Pie});
}

void CShapePainter::DrawChord()
{
    if (m_pDC == nullptr)
        return;
    DrawArcGuide();
    DrawShape(ShapeArgs{Shape::Chord});
}

void CShapePainter::DrawEllipse()
{
    if (m_pDC == nullptr)
        return;
    DrawShape(ShapeArgs{Shape::Ellipse});
}

void CShapePainter::DrawArcGuide()
{
    if (!m_bSelectionMode || !m_pElement->IsPointEditMode())
        return;
    // The whole ellipse that the arc is cut from, shown while its points are edited and drawn
    // first so that the shape lies over it. The width stays 1 because GDI dots only pens that
    // thin.
    CPen guide(PS_DOT, 1, 0xC0C0C0);
    CDCSelection sel(m_pDC, &guide);
    sel.SelectStock(NULL_BRUSH);
    m_pDC->Ellipse(m_x[0], m_y[0], m_x[1], m_y[1]);
}

void CShapePainter::DrawFrameRect()
{
    if (m_pDC == nullptr)
        return;
    CDCSelection sel(m_pDC);
    sel.SelectStock(NULL_BRUSH);
    LOGPEN lp = CurrentLine();
    DrawStyledRect(m_pDC, m_x[0], m_y[0], m_x[1], m_y[1], &lp);
}

void CShapePainter::TintRect(const RECT& rc, CRgn* pClip)
{
    if (m_pDC == nullptr)
        return;
    CBrush grey(0x808080), tint(HighlightFillColor);
    CRgn area;
    area.CreateRectRgnIndirect(&rc);
    // rc is in logical units and pClip in device units, as PaintRgn and SelectClipRgn expect.
    // RestoreDC below brings back clip, mix mode and brush before the local brushes are destroyed.
    const int saved = m_pDC->SaveDC();
    if (pClip != nullptr)
        m_pDC->SelectClipRgn(pClip, RGN_AND);
    m_pDC->SelectObject(&grey);
    // The AND with 0x80 leaves each channel either 0 or 0x80 (0xC8 becomes 0x80, 0x64 becomes 0),
    // and the OR after it lays the tint on top, so the drawing still shows through in two steps.
    m_pDC->SetROP2(R2_MASKPEN);
    m_pDC->PaintRgn(&area);
    m_pDC->SelectObject(&tint);
    m_pDC->SetROP2(R2_MERGEPEN);
    m_pDC->PaintRgn(&area);
    m_pDC->RestoreDC(saved);
}

void CShapePainter::FillPicture(CRgn* pClip)
{
    if (m_pDC == nullptr || !m_bPattern)
        return;
    const CRect rc = m_pElement->GetRect(m_nZoom, false, false, true, true);
    FillRectWithPatternBitmap(m_pDC, static_cast<CPatternBrush*>(m_pBrush), rc, m_nZoom, pClip);
}

CRgn* CShapePainter::MakeShapeRegion(const ShapeArgs& a, bool bInclusive) const
{
    // The caller owns the region that comes back and must allow for null when it could not be
    // made.
    auto pRgn = std::make_unique<CRgn>();
    // A GDI region leaves out its right and bottom edge; the extra pixel takes them in, which
    // Highlight asks for with the round shapes.
    const int grow = bInclusive ? 1 : 0;
    bool bMade = false;
    CVisibleRegionLimit limit(m_pDC);
    switch (a.shape)
    {
    case Shape::Polygon:
        bMade = pRgn->CreatePolygonRgn(a.pts, a.nCount, m_pDC->GetPolyFillMode());
        break;
    case Shape::RoundRect:
        bMade = pRgn->CreateRoundRectRgn(m_x[0], m_y[0], m_x[1], m_y[1], a.cx, a.cy);
        break;
    case Shape::Pie:
        bMade = CreatePieRegion(*pRgn, m_x[0], m_y[0], m_x[1] + grow, m_y[1] + grow, m_x[2], m_y[2], m_x[3], m_y[3]);
        break;
    case Shape::Chord:
        bMade = CreateChordRegion(*pRgn, m_x[0], m_y[0], m_x[1] + grow, m_y[1] + grow, m_x[2], m_y[2], m_x[3], m_y[3]);
        break;
    case Shape::Ellipse:
        bMade = pRgn->CreateEllipticRgn(m_x[0], m_y[0], m_x[1] + grow, m_y[1] + grow);
        break;
    }
    if (!bMade)
        return nullptr;
    // Regions here are logical; clips are in device units.
    const CPoint org = m_pDC->GetWindowOrg();
    // With the window origin at (100, 50) a left edge at 120 moves to 20.
    pRgn->OffsetRgn(-org.x, -org.y);
    return pRgn.release();
}

void CShapePainter::FillPolygonGradient(const ShapeArgs& a)
{
    const COLORREF* c = m_gradient;
    if (a.pRef == nullptr || m_nGradationEffect == 2)
    {
        FillGradientPolygon(m_pDC, a.pts, a.nCount, c, m_nGradientCount, m_nGradationEffect, m_nGradationPosX,
                            m_nGradationPosY, a.pOrigin);
        return;
    }
    // The gradient is laid over the reference rectangle, turned with it, and
    // cut to the polygon.
    const int o = m_nZoom + 200;
    // At 100 % o is 300: the width grows by 6, and for a level reference s is 3 and k is 0, so the
    // band moves up by 3 and gets 3 longer at each end. The clip cuts the surplus off.
    const int width = a.nGradientWidth + o / 50;
    const CRect ref(*a.pRef);
    // This replaces the painter's own angle beyond this call, so points that depend on the axis
    // angle have to be taken before such a fill.
    m_dAngle = ::GetAngle(ref.right - ref.left, ref.bottom - ref.top);
    const int s = static_cast<int>(o * std::sin(m_dAngle) * 0.01);
    const int k = static_cast<int>(o * std::cos(m_dAngle) * 0.01);
    CRect band = ref;
    band.OffsetRect(k, -s);
    band.InflateRect(s, k);

    auto fill = [&](CDC* pDC, const CRgn* pClip) {
        const int saved = pDC->SaveDC();
        if (pClip != nullptr)
            pDC->SelectClipRgn(const_cast<CRgn*>(pClip), RGN_AND);
        FillGradientRotatedRect(pDC, band, width, c, m_nGradientCount, m_nGradationEffect, m_nGradationPosX,
                                m_nGradationPosY);
        pDC->RestoreDC(saved);
    };
    std::unique_ptr<CRgn> clip(MakeShapeRegion(a, false));
    if (!IsPrintPreviewDC(m_pDC))
    {
        fill(m_pDC, clip.get());
        return;
    }
    // A print preview cannot clip the bands: they are drawn into a copy of
    // the polygon's bounds and the copy put back.
    // Only what the preview shows of them: a copy of a far-reaching
    // polygon's whole bounds would not fit in memory.
    CRect bounds = GetPointsBoundingRect(a.pts, a.nCount);
    CRect visible;
    if (m_pDC->GetClipBox(&visible) != ERROR)
        bounds.IntersectRect(&bounds, &visible);
    if (bounds.IsRectEmpty())
        return;
    CBitmapDC bmp(m_pDC, bounds, m_pDC, bounds.left, bounds.top, 0, 0);
    if (clip)
    {
        // From the target's device units into the bitmap's.
        const CPoint org = m_pDC->GetWindowOrg();
        // Adding the window origin undoes the shift of MakeShapeRegion, then the bitmap's corner
        // is taken off: with origin 100 and bounds.left 120, logical 130 is stored as 30 and
        // becomes 10.
        clip->OffsetRgn(org.x - bounds.left, org.y - bounds.top);
    }
    fill(&bmp, clip.get());
    bmp.Draw(m_pDC, SRCCOPY);
}

bool CShapePainter::FillGradient(const ShapeArgs& a)
{
    // True tells DrawShape that the inside is done, so it goes on with a hollow brush. A polygon
    // gets its gradient only from a painter that has selected its objects.
    if (m_nGradientCount == 0 || (a.shape == Shape::Polygon && !m_bSelects))
        return false;
    const COLORREF* c = m_gradient;
    const int n = m_nGradientCount, fx = m_nGradationEffect, px = m_nGradationPosX, py = m_nGradationPosY;
    switch (a.shape)
    {
    case Shape::Polygon:
        FillPolygonGradient(a);
        break;
    case Shape::RoundRect:
        FillGradientRoundRectXY(m_pDC, m_x[0], m_y[0], m_x[1], m_y[1], a.cx, a.cy, c, n, fx, px, py);
        break;
    case Shape::Pie:
        FillGradientPie(m_pDC, m_x[0], m_y[0], m_x[1], m_y[1], m_x[2], m_y[2], m_x[3], m_y[3], c, n, fx, px, py);
        break;
    case Shape::Chord:
        FillGradientChord(m_pDC, m_x[0], m_y[0], m_x[1], m_y[1], m_x[2], m_y[2], m_x[3], m_y[3], c, n, fx, px, py);
        break;
    case Shape::Ellipse:
        FillGradientEllipse(m_pDC, m_x[0], m_y[0], m_x[1], m_y[1], c, n, fx, px, py);
        break;
    }
    return true;
}

void CShapePainter::StrokeShape(const ShapeArgs& a, LOGPEN* pStyle)
{
    switch (a.shape)
    {
    case Shape::Polygon:
        if (a.pCorners != nullptr)
        {
            // The arcs do not fill: the outline's area is filled first.
            {
                // The null pen keeps this fill from drawing the traced outline, and the block ends
                // before the line is drawn so that the real pen is back.
                CDCSelection sel(m_pDC);
                sel.SelectStock(NULL_PEN);
                m_pDC->Polygon(a.pts, a.nCount);
            }
            LOGPEN line = *a.pLine;
            DrawStyledRoundPolygon(m_pDC, a.pCorners, a.nCorners, a.nRadius, m_bSelects, &line);
        }
        else
            DrawStyledPolygon(m_pDC, a.pts, a.nCount, m_bSelects, pStyle);
        break;
    case Shape::RoundRect:
        DrawStyledRoundRect(m_pDC, m_x[0], m_y[0], m_x[1], m_y[1], a.cx, a.cy, pStyle);
        break;
    case Shape::Pie:
        DrawStyledPie(m_pDC, m_x[0], m_y[0], m_x[1], m_y[1], m_x[2], m_y[2], m_x[3], m_y[3], pStyle);
        break;
    case Shape::Chord:
        DrawStyledChord(m_pDC, m_x[0], m_y[0], m_x[1], m_y[1], m_x[2], m_y[2], m_x[3], m_y[3], pStyle);
        break;
    case Shape::Ellipse:
        DrawStyledEllipse(m_pDC, m_x[0], m_y[0], m_x[1], m_y[1], pStyle);
        break;
    }
}

void CShapePainter::PlainShape(const ShapeArgs& a)
{
    // Bare GDI calls with the DC's current pen and brush and no styled line, for the polygon
    // without an outline and for the highlight's line.
    switch (a.shape)
    {
    case Shape::Polygon:
        m_pDC->Polygon(a.pts, a.nCount);
        break;
    case Shape::RoundRect:
        m_pDC->RoundRect(m_x[0], m_y[0], m_x[1], m_y[1], a.cx, a.cy);
        break;
    case Shape::Pie:
        m_pDC->Pie(m_x[0], m_y[0], m_x[1], m_y[1], m_x[2], m_y[2], m_x[3], m_y[3]);
        break;
    case Shape::Chord:
        m_pDC->Chord(m_x[0], m_y[0], m_x[1], m_y[1], m_x[2], m_y[2], m_x[3], m_y[3]);
        break;
    case Shape::Ellipse:
        m_pDC->Ellipse(m_x[0], m_y[0], m_x[1], m_y[1]);
        break;
    }
}

LOGPEN CShapePainter::CurrentLine() const
{
    LOGPEN lp{};
    // The DC's pen cannot tell a wide dashed pen from a solid one (it draws
    // solid); the styled outline draws the dashes the style asks for.
    if (m_pPen != nullptr && m_pDC->GetCurrentPen() == m_pPen)
        lp = m_penRecord;
    else
        GetCurrentLogPen(m_pDC, &lp);
    // A GDI pen has no double line of this kind, so it travels as flags in the record that the
    // styled outline functions receive.
    if (m_pInnerPen != nullptr)
        lp.lopnStyle |= LS_DOUBLE | LS_FINEDASH;
    return lp;
}

void CShapePainter::DrawShape(const ShapeArgs& a)
{
    {
        // Steps 1-3; the brush that a gradient or picture fill replaced with
        // the hollow one comes back when this block ends.
        CDCSelection sel(m_pDC);
        const bool bGradient = FillGradient(a);
        if (bGradient)
            sel.SelectStock(NULL_BRUSH);
        else if (m_nZoom > 100 && !m_bAntiAliased && !IsAnyMetafile(m_pDC) && m_bPattern &&
                 static_cast<CPatternBrush*>(m_pBrush)->GetTile() != nullptr)
        {
            // At 100 % and below, in metafiles and when anti-aliased, the brush does the filling
            // itself while the shape is drawn.
            std::unique_ptr<CRgn> clip(MakeShapeRegion(a, false));
            FillPicture(clip.get());
            sel.SelectStock(NULL_BRUSH);
        }

        if (a.shape == Shape::Polygon && !m_bOutline)
        {
            if (!bGradient)
            {
                sel.SelectStock(NULL_PEN);
                PlainShape(a);
            }
        }
        else
        {
            LOGPEN lp = CurrentLine();
            StrokeShape(a, &lp);
        }
    }
    if (m_bHighlight)
        Highlight(a);
}

void CShapePainter::Highlight(const ShapeArgs& a)
{
    {
        std::unique_ptr<CRgn> clip(
            MakeShapeRegion(a, a.shape == Shape::Pie || a.shape == Shape::Chord || a.shape == Shape::Ellipse));
        const CRect rc = m_pElement->GetRect(m_nZoom, true, false, true, true);
        if (clip)
            TintRect(rc, clip.get());
    }
    if (IsCurrentPenNull(m_pDC))
        return;
    LOGPEN cur{};
    GetCurrentLogPen(m_pDC, &cur);
    // The highlight's line takes the width of the current pen and so follows the line just drawn.
    CPen outline(PS_SOLID, cur.lopnWidth.x, HighlightLineColor);
    CDCSelection sel(m_pDC, &outline);
    sel.SelectStock(NULL_BRUSH);
    PlainShape(a);
}

// ---- relation symbol outlines

namespace
{

int Trunc(double v)
{
    // std::clamp would let NaN through to the cast, which is not defined for it. Values beyond the
    // int range stop at its ends.
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(v), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// A quarter of v, truncated toward zero, without the product overflowing.
int Quarter(int v)
{
    // 10 gives 2 and -10 gives -2, so both sides of a band are cut by the same amount.
    return static_cast<int>(static_cast<long long>(v) * 25 / 100);
}

// Sine and cosine of the axis; exact when the band's edge runs along an
// axis, so that a symbol drawn straight keeps whole offsets.
void AxisSinCos(const int* x, const int* y, double angle, double& sn, double& cs)
{
    sn = std::sin(angle);
    cs = std::cos(angle);
    // The cosine of pi / 2 comes out as a tiny number and not 0, and a sine just under 1 would
    // make Trunc lose a pixel.
    if (x[0] == x[1])
    {
        sn = 0;
        cs = cs < 0 ? -1 : 1;
    }
    else if (y[0] == y[1])
    {
        cs = 0;
        sn = sn < 0 ? -1 : 1;
    }
}

} // namespace

int CShapePainter::GetArrowPoints(POINT* pts)
{
    // A null pointer asks only for the number of points; otherwise the buffer must hold that many.
    if (pts == nullptr)
        return 7;
    // The shaft is about half as thick as the band, and the head is half of the short side long.
    // Thickness 10 with corners (0, 45), (100, 45), (100, 55) and (0, 55) gives a shaft from y =
    // 47 to 53 that ends at x = 95, and the tip at (100, 50).
    const int w = m_nThickness, h = Quarter(w), l = m_nShortSide / 2;
    double sn = 0, cs = 0;
    AxisSinCos(m_x, m_y, m_dAngle, sn, cs);
    const int hc = Trunc(h * cs), hs = Trunc(h * sn), ls = Trunc(l * sn), lc = Trunc(l * cs);
    const POINT SL = GetPoint(0), EL = GetPoint(1), ER = GetPoint(2), SR = GetPoint(3);
    pts[0] = {SL.x + Quarter(SR.x - SL.x), SL.y + Quarter(SR.y - SL.y)};
    pts[1] = {EL.x - hc - ls, EL.y + hs - lc};
    pts[2] = {EL.x - ls, EL.y - lc};
    pts[3] = {EL.x + (ER.x - EL.x) / 2, EL.y + (ER.y - EL.y) / 2};
    pts[4] = {ER.x - ls, ER.y - lc};
    pts[5] = {ER.x + hc - ls, ER.y - hs - lc};
    pts[6] = {SR.x + Quarter(SL.x - SR.x), SR.y + Quarter(SL.y - SR.y)};
    return 7;
}

int CShapePainter::GetOppositionPoints(POINT* pts)
{
    if (pts == nullptr)
        return 14;
    const double t30 = std::tan(0.5235987757948966), t60 = std::tan(1.047197551);
    const int w = m_nThickness, m = m_nShortSide;
    const int b = w / 2, q = Quarter(w), d = w / 10;
    const double A = t30 * (4.0 * m) * 0.1, U = t60 * m * 0.1;
    const int a = Trunc(A), u = Trunc(U);
    const int I = Trunc(t30 * (25.0 * m) * 0.01 + u);
    const POINT SL = GetPoint(0), EL = GetPoint(1), ER = GetPoint(2), SR = GetPoint(3);
    const auto put = [&](std::initializer_list<POINT> list) {
        int i = 0;
        for (const POINT& p : list)
            pts[i++] = p;
    };
    if (SL.x == EL.x)
    {
        // s is the direction of the axis, so one list serves both ways. Upright and level symbols
        // go without sines and keep whole offsets.
        const int s = SL.y < EL.y ? 1 : -1;
        put({{SL.x - s * b, SL.y + s * a},
             {SL.x - s * d, SL.y},
             {SL.x, SL.y + s * u},
             {SL.x - s * q, SL.y + s * I},
             {EL.x - s * q, EL.y - s * I},
             {EL.x, EL.y - s * u},
             {EL.x - s * d, EL.y},
             {EL.x - s * b, EL.y - s * a},
             {ER.x + s * d, ER.y},
             {ER.x, ER.y - s * u},
             {ER.x + s * q, ER.y - s * I},
             {SR.x + s * q, SR.y + s * I},
             {SR.x, SR.y + s * u},
             {SR.x + s * d, SR.y}});
        return 14;
    }
    if (SL.y == EL.y)
    {
        const int s = SL.x < EL.x ? 1 : -1;
        put({{SL.x + s * a, SL.y + s * b},
             {SL.x, SL.y + s * d},
             {SL.x + s * u, SL.y},
             {SL.x + s * I, SL.y + s * q},
             {EL.x - s * I, EL.y + s * q},
             {EL.x - s * u, EL.y},
             {EL.x, EL.y + s * d},
             {EL.x - s * a, EL.y + s * b},
             {ER.x, ER.y - s * d},
             {ER.x - s * u, ER.y},
             {ER.x - s * I, ER.y - s * q},
             {SR.x + s * I, SR.y - s * q},
             {SR.x + s * u, SR.y},
             {SR.x, SR.y - s * d}});
        return 14;
    }
    const double pi = std::numbers::pi;
    const double th = m_dAngle, sn = std::sin(th), cs = std::cos(th);
    const double G = std::sqrt(static_cast<double>(b) * b + A * A);
    const double alpha = pi - (pi / 2 - th) - 1.047197551 - std::asin(G > 0 ? d / G : 0.0);
    const int M = Trunc(G * std::cos(alpha)), N = Trunc(G * std::sin(alpha));
    const int O = Trunc(cs * w * 0.1), K = Trunc(sn * w * 0.1);
    const int P = Trunc(U * sn), Q = Trunc(U * cs);
    const double J = std::sqrt(static_cast<double>(q) * q + static_cast<double>(I) * I);
    const double beta = J > 0 ? std::acos(I / J) : 0.0;
    const int R = Trunc(J * std::sin(th - beta)), S = Trunc(J * std::cos(th - beta));
    const int V1 = Trunc(J * std::cos(pi / 2 - th - beta)), V2 = Trunc(J * std::sin(pi / 2 - th - beta));
    put({{SL.x - M, SL.y + N},
         {SL.x - O, SL.y + K},
         {SL.x + P, SL.y + Q},
         {SL.x + R, SL.y + S},
         {EL.x - V1, EL.y - V2},
         {EL.x - P, EL.y - Q},
         {EL.x - O, EL.y + K},
         {ER.x + M, ER.y - N},
         {ER.x + O, ER.y - K},
         {ER.x - P, ER.y - Q},
         {ER.x - R, ER.y - S},
         {SR.x + V1, SR.y + V2},
         {SR.x + P, SR.y + Q},
         {SR.x + O, SR.y - K}});
    return 14;
}

int CShapePainter::GetDoubleArrowPoints(POINT* pts)
{
    if (pts == nullptr)
        return 10;
    const int w = m_nThickness, L = m_nLength;
    // Heads of a short symbol share two thirds of its length.
    const int o = 3LL * w / 2 >= L ? static_cast<int>(2LL * L / 3) : w;
    // The member keeps this value after the call, in place of the lesser of thickness and length.
    m_nShortSide = o;
    double sn = 0, cs = 0;
    AxisSinCos(m_x, m_y, m_dAngle, sn, cs);
    // D and F step half of o along the axis, G and K a quarter of the thickness across it.
    // Thickness 10 on a long level axis gives D = 5 and K = 2.
    const int D = Trunc(o * sn * 0.5), F = Trunc(cs * o * 0.5);
    const int G = Trunc(cs * w * 0.25), K = Trunc(sn * w * 0.25);
    const POINT SL = GetPoint(0), EL = GetPoint(1), ER = GetPoint(2), SR = GetPoint(3);
    pts[0] = {SL.x + (ER.x - EL.x) / 2, SL.y + (ER.y - EL.y) / 2};
    pts[1] = {SL.x + D, SL.y + F};
    pts[2] = {SL.x + D - G, SL.y + F + K};
    pts[3] = {EL.x - G - D, EL.y + K - F};
    pts[4] = {EL.x - D, EL.y - F};
    pts[5] = {EL.x + (ER.x - EL.x) / 2, EL.y + (ER.y - EL.y) / 2};
    pts[6] = {ER.x - D, ER.y - F};
    pts[7] = {ER.x + G - D, ER.y - K - F};
    pts[8] = {SR.x + D + G, SR.y + F - K};
    pts[9] = {SR.x + D, SR.y + F};
    return 10;
}

int CShapePainter::GetHalfArrowPoints(POINT* pts, bool bTurned)
{
    if (pts == nullptr)
        return 7;
    const double angle = m_dAngle;
    int x[4], y[4];
    // GetArrowPoints reads the members, so they are moved for that call and put back after it; a
    // return in between would leave the painter shifted.
    std::copy(m_x, m_x + 4, x);
    std::copy(m_y, m_y + 4, y);
    if (bTurned)
    {
        // A half turn: opposite corners change places, so the start becomes the end, and the angle
        // follows.
        m_dAngle += std::numbers::pi;
        std::swap(m_x[0], m_x[2]);
        std::swap(m_y[0], m_y[2]);
        std::swap(m_x[1], m_x[3]);
        std::swap(m_y[1], m_y[3]);
    }
    // 3/8 of the half's width (4/7 of the nominal one) aside.
    const double k = m_nZoom * static_cast<double>(m_pElement->GetHeightTenths()) * 0.0002142857142857143;
    // At 100 % a height of 140 tenths gives k = 3. The shift goes across the axis towards the side
    // of corner 0, and since a turned half has its angle pi further, the two halves move to
    // opposite sides.
    const int dx = Trunc(std::round(k * std::cos(m_dAngle))), dy = -Trunc(std::round(k * std::sin(m_dAngle)));
    for (int i = 0; i < 4; ++i)
    {
        m_x[i] += dx;
        m_y[i] += dy;
    }
    GetArrowPoints(pts);
    m_dAngle = angle;
    std::copy(x, x + 4, m_x);
    std::copy(y, y + 4, m_y);
    return 7;
}
