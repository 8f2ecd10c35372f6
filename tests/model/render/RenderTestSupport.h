// Elements made straight from a record, and stand-in painters that draw
// through CShapePainter's fill and outline operations, for the drawing
// entry's tests (the real figure painters are registered by their own files).
#pragma once

#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "model/render/ShapePainter.h"
#include "tests/support/GdiTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// A figure of the kind over rc with a solid style: line colour fg (pen width
// code 1), fill bg.
inline std::unique_ptr<COlvoObject> MakeFigure(int nKind, RECT rc, COLORREF fg, COLORREF bg, SHORT nWidth = 1)
{
    ObjectData d;
    std::memset(&d, 0, sizeof d);
    d.Type = nKind;
    d.Rect = rc;
    d.DiagramStyle.Shape = StyleData::ShapeRectangle;
    d.DiagramStyle.Width = nWidth;
    d.DiagramStyle.Foreground = fg;
    d.DiagramStyle.Background = bg;
    d.DiagramStyle.TextColor = 0;
    d.DiagramStyle.BackColor = CLR_NONE;
    d.Property.Figure.Brush = 1;
    return std::make_unique<COlvoObject>(&d, nullptr);
}

// Stand-in figure painters: the painter's rectangle as a polygon, a rounded
// rectangle, a pie and a chord.
inline void PaintBoxPolygon(const ElementPaint& p)
{
    CShapePainter::CheckDrawable(p.element);
    CShapePainter sp(&p.element, p.nZoom, p.pDC, true, p.dwFlags, 0);
    const CRect r = sp.GetRect();
    const POINT pts[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    sp.DrawPolygon(pts, 4, nullptr, 0, nullptr);
}

inline void PaintRoundBox(const ElementPaint& p)
{
    CShapePainter::CheckDrawable(p.element);
    CShapePainter sp(&p.element, p.nZoom, p.pDC, true, p.dwFlags, 0);
    sp.DrawRoundRect();
}

inline void PaintPie(const ElementPaint& p)
{
    CShapePainter::CheckDrawable(p.element);
    CShapePainter sp(&p.element, p.nZoom, p.pDC, true, p.dwFlags, 0);
    sp.DrawPie();
}

inline void PaintChord(const ElementPaint& p)
{
    CShapePainter::CheckDrawable(p.element);
    CShapePainter sp(&p.element, p.nZoom, p.pDC, true, p.dwFlags, 0);
    sp.DrawChord();
}

// Registers the stand-ins for rectangles (10), rounded rectangles (12),
// sectors (17) and bows (18), and clears every slot afterwards.
class StandInPainters
{
public:
    StandInPainters()
    {
        SetKindPainter(ElementKind::Rectangle, PaintBoxPolygon);
        SetKindPainter(ElementKind::RoundRect, PaintRoundBox);
        SetKindPainter(ElementKind::Sector, PaintPie);
        SetKindPainter(ElementKind::Bow, PaintChord);
    }
    ~StandInPainters()
    {
        for (int k = ElementKind::First; k <= ElementKind::Last; ++k)
            SetKindPainter(k, nullptr);
        SetPaintStep(PaintStep::FigureText, nullptr);
        SetPaintStep(PaintStep::TableGuides, nullptr);
    }
    StandInPainters(const StandInPainters&) = delete;
    StandInPainters& operator=(const StandInPainters&) = delete;
};

// Sets a sector's or bow's arc end points (page coordinates at 100).
inline void SetArcEnds(COlvoObject& e, POINT start, POINT end)
{
    e.m_ObjectData.Property.Figure.Start = start;
    e.m_ObjectData.Property.Figure.End = end;
}
