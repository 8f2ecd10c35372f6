// Painters of the rotatable figures: the bridge symbol, the ellipse (and the
// junction point drawn as one), the rectangle and the rounded rectangle.
// Turned, a figure is a polygon of its outline points; straight, it is drawn
// with the axis-parallel primitive.
#include "foundation/device/DeviceKind.h"
#include "foundation/draw/GradientFill.h"
#include "foundation/draw/LineStyle.h"
#include "foundation/draw/PatternBrush.h"
#include "foundation/draw/ShapePoints.h"
#include "foundation/draw/ToolGeometry.h"
#include "framework/core/Exceptions.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"
#include "framework/gdi/GdiObject.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "model/render/ShapePainter.h"

#include <vector>

using namespace ElementKind;

namespace
{

// Outline points of a turned figure can only be as many as its generators
// make for a sane size; this stops hostile sizes.
constexpr int kMaxOutlinePoints = 1 << 16;

// The painter's rectangle with left <= right and top <= bottom, and with the
// right and bottom raised by one when exclusive.
void NormaliseRect(CShapePainter& sp, bool bExclusive)
{
    CRect r = sp.GetRect();
    r.NormalizeRect();
    // GDI's Rectangle and Ellipse leave out the right and bottom edge they are given, so a figure
    // from 10 to 20 must be passed as 10 to 21 for its border to fall on 20. A polygon runs
    // through its own points and needs no raise.
    if (bExclusive)
    {
        ++r.right;
        ++r.bottom;
    }
    sp.m_x[0] = r.left;
    sp.m_y[0] = r.top;
    sp.m_x[1] = r.right;
    sp.m_y[1] = r.bottom;
}

// DrawTurned adds the origin offset by this answer, and the point generators are given the same
// one. The two must agree, or the gradient's reference edge and the outline would be counted from
// different origins.
bool InPage(const ElementPaint& p)
{
    return GetDrawMode(p.dwFlags) != DrawModePropertyPreview;
}

// Gradients of a turned figure lie over its top edge at the zoom, a height
// wide.
void DrawTurned(CShapePainter& sp, const ElementPaint& p, std::vector<POINT>& pts, const POINT* pOrigin)
{
    COlvoObject& e = p.element;
    CRect ref(e.m_ObjectData.Rect);
    if (InPage(p))
        ref.OffsetRect(e.GetOriginOffset());
    const CRect refAtZoom = ScaleRect(ref, p.nZoom);
    // Zoom is in percent and the height in tenths, hence the 1000: a height of 250 at zoom 200
    // gives 200 * 250 / 1000 = 50. The product is formed in 64 bits because it may not fit an int.
    const int nWidth = static_cast<int>(static_cast<long long>(p.nZoom) * e.GetHeightTenths() / 1000);
    sp.DrawPolygon(pts.data(), static_cast<int>(pts.size()), &refAtZoom, nWidth, pOrigin);
}

// Runs one painter body with a CShapePainter that lives just for this call. CheckDrawable comes
// first, so an element it rejects by throwing never gets one. A CException ends this element's
// drawing and is deleted here, so the caller can go on; what was painted before it stays. Other
// exception types pass through.
template <class Paint> void Guarded(const ElementPaint& p, Paint paint)
{
    try
    {
        CShapePainter::CheckDrawable(p.element);
        CShapePainter sp(&p.element, p.nZoom, p.pDC, true, p.dwFlags, 0);
        paint(sp);
    }
    catch (CException* ex)
    {
        ex->Delete();
    }
}

// A top edge whose ends differ in height is the sign of a turned figure here, where the other
// painters ask IsRotated. The null call asks for the number of points, and both branches fill the
// same vector, so MakeHexagonPoints must not write more points than GetHexagonPoints counted.
void PaintBridgeSymbol(const ElementPaint& p)
{
    Guarded(p, [&](CShapePainter& sp) {
        COlvoObject& e = p.element;
        std::vector<POINT> pts(static_cast<size_t>(e.GetHexagonPoints(nullptr, p.nZoom, InPage(p))));
        if (e.m_ObjectData.Rect.top != e.m_ObjectData.Rect.bottom)
        {
            e.GetHexagonPoints(pts.data(), p.nZoom, InPage(p));
            DrawTurned(sp, p, pts, nullptr);
            return;
        }
        NormaliseRect(sp, false);
        const CRect r = sp.GetRect();
        MakeHexagonPoints(r.left, r.top, r.right, r.bottom, pts.data());
        sp.DrawPolygon(pts.data(), static_cast<int>(pts.size()), nullptr, 0, nullptr);
    });
}

void PaintRoundRectangle(const ElementPaint& p)
{
    Guarded(p, [&](CShapePainter& sp) {
        COlvoObject& e = p.element;
        if (e.IsRotated(true))
        {
            const int n = e.GetRoundRectPoints(nullptr, 0, p.nZoom, InPage(p));
            // The test has to stay ahead of the vector, whose size comes from the count: 0 or
            // less, or more than 65536, draws nothing.
            if (n <= 0 || n > kMaxOutlinePoints)
                return;
            std::vector<POINT> pts(static_cast<size_t>(n));
            e.GetRoundRectPoints(pts.data(), n, p.nZoom, InPage(p));
            DrawTurned(sp, p, pts, CShapePainter::GradientOriginNone);
            return;
        }
        NormaliseRect(sp, true);
        sp.DrawRoundRect();
    });
}

void PaintEllipse(const ElementPaint& p)
{
    Guarded(p, [&](CShapePainter& sp) {
        COlvoObject& e = p.element;
        if (e.IsRotated(true))
        {
            const int n = e.GetEllipsePoints(nullptr, 0, p.nZoom, InPage(p));
            if (n <= 0 || n > kMaxOutlinePoints)
                return;
            std::vector<POINT> pts(static_cast<size_t>(n));
            e.GetEllipsePoints(pts.data(), n, p.nZoom, InPage(p));
            DrawTurned(sp, p, pts, CShapePainter::GradientOriginNone);
            return;
        }
        NormaliseRect(sp, true);
        sp.DrawEllipse();
    });
}

void PaintRectangle(const ElementPaint& p)
{
    Guarded(p, [&](CShapePainter& sp) {
        COlvoObject& e = p.element;
        if (e.IsRotated(true))
        {
            std::vector<POINT> pts(static_cast<size_t>(e.GetLineBandPoints(nullptr, p.nZoom, InPage(p))));
            e.GetLineBandPoints(pts.data(), p.nZoom, InPage(p));
            DrawTurned(sp, p, pts, CShapePainter::GradientOriginNone);
            return;
        }
        CDC* pDC = p.pDC;
        // From here on GDI is called on the DC directly, so a null one must end the drawing; the
        // turned branch leaves the DC to the shape painter.
        if (pDC == nullptr)
            return;
        NormaliseRect(sp, true);
        const CRect r = sp.GetRect();
        if (sp.GetGradientCount() != 0)
        {
            FillGradientRectXY(pDC, r.left, r.top, r.right, r.bottom, sp.GetGradientColors(), sp.GetGradientCount(),
                               sp.m_nGradationEffect, sp.m_nGradationPosX, sp.m_nGradationPosY);
            if (sp.HasOutline())
                sp.DrawFrameRect();
        }
        else if (sp.Selects())
        {
            // The cast to CPatternBrush is valid only once HasPatternBrush has answered true, so
            // the order of these tests matters.
            const bool bPicture = p.nZoom > 100 && !sp.IsAntiAliased() && !IsMetafileDC(pDC) &&
                                  !IsMetaFileDCObject(pDC) && sp.HasPatternBrush() &&
                                  static_cast<CPatternBrush*>(sp.GetBrush())->GetTile() != nullptr;
            if (bPicture)
            {
                const int saved = pDC->SaveDC();
                pDC->IntersectClipRect(&r);
                sp.FillPicture(nullptr);
                pDC->RestoreDC(saved);
            }
            else
            {
                // The border is left to DrawFrameRect. Without a pen GDI fills one pixel less at
                // the right and bottom: 10 to 20, raised to 21, is filled from 10 to 19.
                CDCSelection sel(pDC);
                sel.SelectStock(NULL_PEN);
                pDC->Rectangle(&r);
            }
            if (sp.HasOutline())
                sp.DrawFrameRect();
        }
        else
            sp.DrawFrameRect();

        if (sp.IsHighlight())
        {
            sp.TintRect(r, nullptr);
            // A figure drawn without a pen gets the tint but no highlight outline. Otherwise the
            // outline takes over the width of the pen now in the DC, so that pen is read before
            // another is selected.
            if (IsCurrentPenNull(pDC))
                return;
            LOGPEN cur{};
            GetCurrentLogPen(pDC, &cur);
            CPen outline(PS_SOLID, cur.lopnWidth.x, HighlightLineColor);
            const int saved = pDC->SaveDC();
            pDC->SelectStockObject(HOLLOW_BRUSH);
            pDC->SelectObject(&outline);
            pDC->Rectangle(&r);
            // Takes the pen out of the DC before its destructor runs, since GDI does not delete a
            // pen that is still selected.
            pDC->RestoreDC(saved);
        }
    });
}

} // namespace

// The painters have internal linkage, so these table entries are the one way to reach them from
// outside.
void RegisterFigurePainters()
{
    SetKindPainter(Bridge, PaintBridgeSymbol);
    SetKindPainter(Ellipse, PaintEllipse);
    SetKindPainter(JunctionPoint, PaintEllipse);
    SetKindPainter(Rectangle, PaintRectangle);
    SetKindPainter(RoundRect, PaintRoundRectangle);
}
