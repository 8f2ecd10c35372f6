// Painters of the relation symbols (cause and effect, opposition, mutual
// relation, correlation) and of the ripple symbol, and the outline a
// relation symbol becomes when it is turned into a polygon.
#include "model/render/RelationSymbols.h"

#include "foundation/draw/ClipToRegion.h"
#include "foundation/draw/ShapePoints.h"
#include "foundation/draw/ToolGeometry.h"
#include "framework/core/Exceptions.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "model/render/ShapePainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace ElementKind;

namespace
{

// Ripples are at least 3 units apart, so a sane symbol has a few dozen;
// these bounds only stop hostile records.
constexpr int kMaxRipples = 4096;
constexpr int kMaxRipplePoints = 1 << 16;

// Casting a double outside int's range, or a NaN, to int is undefined, so the value is clamped
// first and non-finite input gives 0. The cast drops the fraction towards zero: -2.7 becomes -2.
int TruncSymbol(double v)
{
    return std::isfinite(v) ? static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0)) : 0;
}

void PaintRelationSymbol(const ElementPaint& p)
{
    try
    {
        COlvoObject& e = p.element;
        CShapePainter::CheckDrawable(e);
        CShapePainter sp(&e, p.nZoom, p.pDC, true, p.dwFlags, 0);
        const int nKind = e.GetType();
        std::vector<POINT> pts;
        RelationOutline(sp, nKind, pts);

        // The gradient lies over the band's own rectangle, moved half a
        // height across the axis.
        const int H = e.GetHeightTenths();
        const double a = e.GetAngle();
        CRect ref(e.m_ObjectData.Rect);
        ref.OffsetRect(e.GetOriginOffset());
        // H is in tenths, so 0.05 * H is half the height in whole units. With H = 200 and an angle
        // of 0 the shift is (10, 0); at a quarter turn it is (0, -10), y growing downwards.
        ref.OffsetRect(TruncSymbol(H * std::cos(a) * 0.05), TruncSymbol(H * std::sin(a) * -0.05));
        const CRect refAtZoom = ScaleRect(ref, p.nZoom);
        // Tenths times percent, hence the 1000: H = 200 at 150 % gives 30. The product is formed
        // in 64 bits so that a large height cannot overflow it.
        const int nWidth = static_cast<int>(static_cast<long long>(p.nZoom) * H / 1000);

        const int nCount = static_cast<int>(pts.size());
        if (nKind == Correlation)
        {
            // The halves are separate closed polygons; passed as one they would be joined by stray
            // edges. Both take the same reference rectangle, so the gradient runs through them as
            // one.
            sp.DrawPolygon(pts.data(), nCount / 2, &refAtZoom, nWidth, nullptr);
            sp.DrawPolygon(pts.data() + nCount / 2, nCount / 2, &refAtZoom, nWidth, nullptr);
        }
        else
            sp.DrawPolygon(pts.data(), nCount, &refAtZoom, nWidth, nullptr);
    }
    catch (CException* ex)
    {
        ex->Delete();
    }
}

// Arcs spreading from the start point inside the wedge between the start and
// the end of the band. The red wedge the older painter showed while Alt was
// held was a debugging aid; it is not drawn anywhere.
void PaintRippleSymbol(const ElementPaint& p)
{
    try
    {
        COlvoObject& e = p.element;
        CShapePainter::CheckDrawable(e);
        CShapePainter sp(&e, p.nZoom, p.pDC, true, p.dwFlags, 0);
        CDC* pDC = p.pDC;
        if (pDC == nullptr)
            return;
        const int mode = GetDrawMode(p.dwFlags);
        int nZoom = p.nZoom;

        const CPoint off = e.GetOriginOffset();
        CPoint C(e.m_ObjectData.Rect.left + off.x, e.m_ObjectData.Rect.top + off.y);
        // Q is the start point at the real zoom. It must be taken before the preview branch below
        // rescales C and sets nZoom to 100.
        const POINT Q{MulDiv(C.x, nZoom, 100), MulDiv(C.y, nZoom, 100)};
        const POINT wedge[3] = {Q, sp.GetPoint(1), sp.GetPoint(2)};
        CRgn wedgeRgn;
        {
            CVisibleRegionLimit limit(pDC);
            if (!wedgeRgn.CreatePolygonRgn(wedge, 3, pDC->GetPolyFillMode()))
                return;
        }

        CRect R(e.m_ObjectData.Rect);
        R.OffsetRect(off);
        // Half the size is added on every side, so the rectangle doubles around its centre: a
        // width of 100 becomes 200.
        const int halfW = R.Width() / 2, halfH = R.Height() / 2;
        R.left -= halfW;
        R.right += halfW;
        R.top -= halfH;
        R.bottom += halfH;
        const StyleData& style = *e.GetStyle();
        int spacingBase = 4 * static_cast<int>(style.Shape);
        // c is in tenths and falls as Style rises: a height of 200 with Style 6 gives 400. From
        // Style 26 on it is zero or less and nothing is drawn.
        int c = MulDiv(e.GetHeightTenths(), 26 - static_cast<int>(style.Style), 10);
        if (mode == DrawModePropertyPreview)
        {
            // In this mode the zoom goes into the measures themselves, and nZoom becomes 100 so
            // that the ellipse points are not scaled twice. The 3 added to the spacing below stays
            // unscaled: Shape 2 gives 11 at 100 % but 19 at 200 %.
            c = MulDiv(c, nZoom, 100);
            spacingBase = MulDiv(spacingBase, nZoom, 100);
            R = ScaleRect(R, nZoom);
            C = CPoint(MulDiv(C.x, nZoom, 100), MulDiv(C.y, nZoom, 100));
            nZoom = 100;
        }
        const int m = spacingBase + 3;
        const double a = e.GetAngle();
        const int sx = TruncSymbol(m * std::sin(a)), sy = TruncSymbol(m * std::cos(a));
        // R is captured by reference, so each call measures the rectangle as the loop has shrunk
        // it so far.
        auto diagonal = [&] {
            return std::sqrt(static_cast<double>(R.Width()) * R.Width() + static_cast<double>(R.Height()) * R.Height());
        };
        double r = diagonal() - 2;
        if (c <= 0)
            return;

        // The call without a buffer only asks for the count. It is asked once, for the first
        // ellipse, and that n serves all later ripples.
        const int n = MakeRotatedEllipsePoints(nullptr, 0, a, r, c, C.x, C.y, nZoom);
        if (n <= 0 || n > kMaxRipplePoints)
            return;
        std::vector<POINT> pts(static_cast<size_t>(n));
        // This range test relies on the drag modes lying next to each other in the draw mode
        // values.
        const bool bDragImage = mode >= DrawModeDragMask && mode <= DrawModeDragPreview;
        for (int ripple = 0; ripple < kMaxRipples; ++ripple)
        {
            MakeRotatedEllipsePoints(pts.data(), n, a, r, c, C.x, C.y, nZoom);
            if (bDragImage)
            {
                // A drag image gets one filled shape instead of arcs: the first ripple with a
                // segment inside the wedge, closed through Q. Ripples without one are passed over.
                std::vector<POINT> inside;
                for (int i = 0; i + 1 < n; ++i)
                    if (wedgeRgn.PtInRegion(pts[i]) && wedgeRgn.PtInRegion(pts[i + 1]))
                        inside.push_back(pts[i]);
                if (!inside.empty())
                {
                    inside.push_back(Q);
                    pDC->Polygon(inside.data(), static_cast<int>(inside.size()));
                    return;
                }
            }
            else
            {
                // A segment is drawn only when both its ends lie in the wedge, so no clipping is
                // set and arcs may stop just short of its edges.
                for (int i = 0; i + 1 < n; ++i)
                    if (wedgeRgn.PtInRegion(pts[i]) && wedgeRgn.PtInRegion(pts[i + 1]))
                    {
                        pDC->MoveTo(pts[i]);
                        pDC->LineTo(pts[i + 1]);
                    }
            }
            R.DeflateRect(sx, sy);
            // m is in units and c in tenths. With c = 400 and m = 11 it runs 400, 290, 180, 70,
            // then -40, so at most four ripples appear.
            c -= 10 * m;
            const double next = diagonal();
            // The diagonal stops shrinking when sx and sy are negative for the angle, or once R
            // has been deflated past zero and its squares grow again.
            if (next >= r || c <= 0)
                break;
            r = next;
        }
    }
    catch (CException* ex)
    {
        ex->Delete();
    }
}

} // namespace

// Each getter is called twice, first with null for the count, then to fill the resized vector.
// What pts held before is replaced.
void RelationOutline(CShapePainter& sp, int nKind, std::vector<POINT>& pts)
{
    switch (nKind)
    {
    case CauseEffect:
        pts.resize(static_cast<size_t>(sp.GetArrowPoints(nullptr)));
        sp.GetArrowPoints(pts.data());
        break;
    case Opposition:
        pts.resize(static_cast<size_t>(sp.GetOppositionPoints(nullptr)));
        sp.GetOppositionPoints(pts.data());
        break;
    case MutualRelation:
        pts.resize(static_cast<size_t>(sp.GetDoubleArrowPoints(nullptr)));
        sp.GetDoubleArrowPoints(pts.data());
        break;
    case Correlation: {
        // The count is asked for one half and used for both, so callers can find the second half
        // at the middle of pts.
        const int n = sp.GetHalfArrowPoints(nullptr, true);
        pts.resize(static_cast<size_t>(2 * n));
        sp.GetHalfArrowPoints(pts.data(), true);
        sp.GetHalfArrowPoints(pts.data() + n, false);
        break;
    }
    default:
        pts.clear();
        break;
    }
}

bool GetRelationSymbolOutline(COlvoObject& element, std::vector<POINT>& outline)
{
    outline.clear();
    const int nKind = element.GetType();
    if (nKind != CauseEffect && nKind != Opposition && nKind != MutualRelation && nKind != Correlation)
        return false;
    // Measured at 100 % in the element's own frame, where its points live
    // (the property-preview mode measures there).
    CShapePainter sp(&element, 100, nullptr, false, DrawModePropertyPreview, 0);
    std::vector<POINT> pts;
    RelationOutline(sp, nKind, pts);
    if (nKind == Correlation)
    {
        // Arrow as drawn first, then the turned one.
        outline.resize(15);
        // The offset 7 is the start of the second half. It and the size 15 are fixed here, so they
        // must change together with the point count of GetHalfArrowPoints.
        COlvoObject::MakeCorrelationPoints(pts.data() + 7, pts.data(), outline.data());
    }
    else
        outline = std::move(pts);
    return true;
}

void RegisterRelationSymbolPainters()
{
    // One painter serves four kinds because it reads the kind from the element. A further kind
    // also needs a case in RelationOutline and a place in the kind test of
    // GetRelationSymbolOutline.
    SetKindPainter(CauseEffect, PaintRelationSymbol);
    SetKindPainter(Opposition, PaintRelationSymbol);
    SetKindPainter(MutualRelation, PaintRelationSymbol);
    SetKindPainter(Correlation, PaintRelationSymbol);
    SetKindPainter(Ripple, PaintRippleSymbol);
}
