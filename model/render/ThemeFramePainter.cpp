// Theme frames (kind 1): the frame in the style adjusted for the drawing
// mode, then the step name and text in its text area.
#include "foundation/draw/OutlineRects.h"
#include "framework/gdi/Dc.h"
#include "model/element/OlvoObject.h"
#include "model/render/CardStyle.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "model/render/ScaledStyle.h"

namespace
{

// The frame's bounds at 100, as the element's rectangle gives them: the
// double line's code counts as its 3-unit pen.
CRect ThemeFrameRect(COlvoObject& e)
{
    CRect r(e.m_ObjectData.Rect);
    r.OffsetRect(e.GetOriginOffset());
    StyleData s = *e.GetStyle();
    if (static_cast<WORD>(s.Width) == WidthCodeDouble)
        s.Width = 3;
    InflateRectForLine(r, s, false, 100);
    return r;
}

void PaintThemeFrame(const ElementPaint& p)
{
    p.element.DrawThemeFrame(p.pDC, p.nZoom, p.dwFlags, p.bContents, p.pBackDC);
}

} // namespace

void COlvoObject::DrawThemeFrame(CDC* pDC, int nZoom, DWORD dwFlags, bool bDrawText, CDC* pOther)
{
    if (pDC == nullptr)
        return;
    const int zoom = CardZoomValue(nZoom);
    const CardStyle c = AdjustCardStyle(*GetStyle(), zoom, dwFlags, pDC, true, false);
    StyleShapeData scaled{};
    scaled.Style = c.style;
    scaled.DoubleOutline = c.nInnerWidth;
    DrawShapeWithStyle(pDC, ThemeFrameRect(*this), scaled, true, false, zoom, dwFlags, pOther);
    if (bDrawText)
        DrawStringInBox(pDC, GetStepNameAndText(false), zoom, dwFlags, 0, 0x7FFF);
}

void RegisterThemeFramePainters()
{
    SetKindPainter(ElementKind::Theme, PaintThemeFrame);
}
