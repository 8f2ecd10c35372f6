// The 3x3 association grid: placed automatically, it lays its nine cells
// out over its body at every drawing and draws them through the entry;
// placed by hand (its cells stand elsewhere as satellites), it shows only
// the two inner lines each way.
#include "foundation/draw/ToolGeometry.h"
#include "framework/gdi/Dc.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "model/render/ShapePainter.h"

namespace
{

void PaintAutoPlacedGrid(const ElementPaint& p)
{
    COlvoObject& e = p.element;
    e.DrawShapeWithStyle(p.pDC, e.GetRect(100, true, false, false, true), p.scaled, true, false, p.nZoom, p.dwFlags,
                         p.pBackDC);
    if (e.GetGridCells() == nullptr)
        return;
    const CRect body = e.GetBodyRect(100, true);
    const int w = (body.right - body.left + 1) / 3;
    const int h = (body.bottom - body.top + 1) / 3;
    const int x0 = body.left - 1;
    const int y0 = body.top - 1;
    for (int row = 0; row < 3; ++row)
    {
        const int y = y0 + row * h;
        const int ch = row < 2 ? h : body.bottom - y;
        for (int col = 0; col < 3; ++col)
        {
            COlvoObject* pCell = e.GetGridCell(row * 3 + col);
            if (pCell == nullptr)
                continue;
            const int x = x0 + col * w;
            const int cw = col < 2 ? w : body.right - x;
            pCell->SetBounds(x, y, cw, ch);
            pCell->Draw(p.pDC, p.nZoom, p.dwFlags, p.bContents, p.pBackdrop, nullptr);
        }
    }
}

void PaintPlacedGrid(const ElementPaint& p)
{
    CShapePainter::CheckDrawable(p.element);
    CShapePainter sp(&p.element, p.nZoom, p.pDC, true, 0, 0);
    if (p.pDC == nullptr)
        return;
    const CRect r = ScaleRect(p.element.GetRect(100, true, false, false, true), p.nZoom);
    const int w = r.Width() / 3;
    const int h = r.Height() / 3;
    for (int k = 1; k <= 2; ++k)
    {
        p.pDC->MoveTo(r.left + k * w, r.top);
        p.pDC->LineTo(r.left + k * w, r.bottom);
        p.pDC->MoveTo(r.left, r.top + k * h);
        p.pDC->LineTo(r.right, r.top + k * h);
    }
}

void PaintGrid(const ElementPaint& p)
{
    if (p.element.IsAutoPlaced())
        PaintAutoPlacedGrid(p);
    else
        PaintPlacedGrid(p);
}

} // namespace

void RegisterGridPainters()
{
    SetKindPainter(ElementKind::Grid, PaintGrid);
}
