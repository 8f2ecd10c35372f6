// Sectors, bows and arcs: parts of the ellipse in the element's rectangle
// between its start and end points. Start and end in one place make the
// whole ellipse.
#include "foundation/draw/ShapePoints.h"
#include "framework/core/Exceptions.h"
#include "framework/gdi/DcSelection.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "model/render/LinePainters.h"
#include "model/render/ShapePainter.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

using namespace ElementKind;

namespace
{

// An arc outline of a damaged record could ask for millions of points.
constexpr int kMaxArcPoints = 1 << 20;

// The ellipse's box as the DC's Pie and Ellipse take it: normalised, the
// right and bottom one past the last pixel.
void MakeExclusive(CShapePainter& sp)
{
    if (sp.m_x[1] < sp.m_x[0])
        std::swap(sp.m_x[0], sp.m_x[1]);
    if (sp.m_y[1] < sp.m_y[0])
        std::swap(sp.m_y[0], sp.m_y[1]);
    ++sp.m_x[1];
    ++sp.m_y[1];
}

// Answers the whole ellipse's rectangle from GetRect while it is asked.
class CPointEditOn
{
public:
    explicit CPointEditOn(COlvoObject& e) : m_e(e), m_bWas(e.IsPointEditMode()) { m_e.SetPointEditMode(true, true); }
    ~CPointEditOn() { m_e.SetPointEditMode(m_bWas, true); }
    CPointEditOn(const CPointEditOn&) = delete;
    CPointEditOn& operator=(const CPointEditOn&) = delete;

private:
    COlvoObject& m_e;
    bool m_bWas;
};

void PaintPieOrChord(const ElementPaint& p, bool bPie)
{
    COlvoObject& e = p.element;
    if (!e.IsTextEditable())
        return;
    try
    {
        CShapePainter sp(&e, p.nZoom, p.pDC, true, p.dwFlags, 0);
        MakeExclusive(sp);
        if (!e.HasArcGap())
            sp.DrawEllipse();
        else if (bPie)
            sp.DrawPie();
        else
            sp.DrawChord();
    }
    catch (CException* ex)
    {
        ex->Delete();
    }
}

void PaintSector(const ElementPaint& p)
{
    PaintPieOrChord(p, true);
}

void PaintBow(const ElementPaint& p)
{
    PaintPieOrChord(p, false);
}

void PaintArc(const ElementPaint& p)
{
    COlvoObject& e = p.element;
    if (!e.IsTextEditable())
        return;
    try
    {
        CShapePainter sp(&e, p.nZoom, p.pDC, true, p.dwFlags, 0);
        CDC* pDC = p.pDC;
        if (pDC == nullptr)
            return;
        MakeExclusive(sp);
        const CRect box = sp.GetRect();
        if (e.IsPointEditMode() && GetDrawMode(p.dwFlags) == DrawModeSelection)
        {
            // The ellipse the arc is cut from, as a guide for editing.
            CPen guide(PS_DOT, 1, 0xC0C0C0);
            const int saved = pDC->SaveDC();
            pDC->SelectObject(&guide);
            pDC->SelectStockObject(HOLLOW_BRUSH);
            pDC->Ellipse(box.left, box.top, box.right, box.bottom);
            pDC->RestoreDC(saved);
        }
        if (!e.HasArcGap())
        {
            pDC->Arc(box.left, box.top, box.right, box.bottom, 0, 0, 0, 0);
            return;
        }
        CRect rc;
        {
            CPointEditOn whole(e);
            rc = e.GetRect(p.nZoom, true, false, false, true);
        }
        // The outline has a point per unit of the larger semi-axis.
        if (std::max(std::abs(static_cast<long long>(rc.right) - rc.left),
                     std::abs(static_cast<long long>(rc.bottom) - rc.top)) /
                2 >
            kMaxArcPoints)
            return;
        const CPoint s = e.GetStartPoint(p.nZoom, true), f = e.GetEndPoint(p.nZoom, true);
        const int n =
            MakeArcOutlinePoints(nullptr, 0, rc.left, rc.top, rc.right, rc.bottom, s.x, s.y, f.x, f.y, false, 0);
        if (n < 1 || n > kMaxArcPoints)
            return;
        sp.m_points.assign(static_cast<size_t>(n), POINT{0, 0});
        sp.m_nPointCount = MakeArcOutlinePoints(sp.m_points.data(), n, rc.left, rc.top, rc.right, rc.bottom, s.x, s.y,
                                                f.x, f.y, false, 0);
        sp.m_points.resize(static_cast<size_t>(sp.m_nPointCount));
        sp.m_dAngle = NormalizeLineAngle(sp.m_dAngle);
        DrawPolylineWithEnds(sp, true, e.GetFigureBrush(), e.GetFigureWidth(), e.GetLineEndSize(p.nZoom), 0);
    }
    catch (CException* ex)
    {
        ex->Delete();
    }
}

} // namespace

void RegisterArcPainters()
{
    SetKindPainter(Sector, PaintSector);
    SetKindPainter(Bow, PaintBow);
    SetKindPainter(Arc, PaintArc);
}
