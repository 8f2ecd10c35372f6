/*
 * Turns an element's stored style into the values a painter draws with. MakeScaledStyle works on a
 * copy, replaces the width code by pixel widths or, for the sketch mode, by a fixed thin outline,
 * and then lets MapScaledStyleColors recolour that copy, so the element's own style stays
 * untouched.
 */
#include "model/render/ScaledStyle.h"

#include "foundation/device/DisplayColor.h"
#include "model/render/DrawFlags.h"

#include <algorithm>

int PenWidthForCode(int nWidthCode, int nZoom)
{
    // Compared as an unsigned word, because 0x8000 read from a signed 16-bit field arrives as
    // -32768.
    const int code = static_cast<WORD>(nWidthCode);
    int w;
    if (code == 0)
        w = nZoom / 200;
    else if (code == WidthCodeDouble)
        w = nZoom * 3 / 100;
    else
        w = nZoom * code / 100;
    // At 100 % code 0 gives 100 / 200 = 0, which is raised to one pixel here.
    return std::max(w, 1);
}

int InnerLineWidthForCode(int nWidthCode, int nZoom)
{
    // Below 100 % there is no room for a white line inside a pen of one or
    // two pixels: the double line is drawn single.
    if (static_cast<WORD>(nWidthCode) != WidthCodeDouble)
        return 0;
    return nZoom / 100;
}

void MapScaledStyleColors(StyleData& s, DWORD dwFlags, CDC* pDC)
{
    const int mode = GetDrawMode(dwFlags);
    if (mode == DrawModeMonochrome)
    {
        s.TextColor = 0;
        s.Foreground = MapDisplayColor(pDC, s.Foreground, dwFlags);
        // White for both backgrounds, but an absent one stays CLR_NONE so that the element remains
        // see-through.
        s.BackColor = 0xFFFFFF;
        if (s.Background != CLR_NONE)
            s.Background = 0xFFFFFF;
    }
    else if (mode == DrawModeGray || mode == DrawModeDragPreview)
    {
        s.TextColor = MapDisplayColor(pDC, s.TextColor, dwFlags);
        s.Foreground = MapDisplayColor(pDC, s.Foreground, dwFlags);
        s.BackColor = MapDisplayColor(pDC, s.BackColor, dwFlags);
        s.Background = MapDisplayColor(pDC, s.Background, dwFlags);
    }
}

StyleShapeData MakeScaledStyle(const StyleData& style, int nZoom, DWORD dwFlags, CDC* pDC)
{
    StyleShapeData scaled{};
    scaled.Style = style;
    StyleData& s = scaled.Style;
    if (GetDrawMode(dwFlags) == DrawModeSketch)
    {
        if (s.Shape == StyleData::ShapeNone)
            s.Shape = StyleData::ShapeRectangle;
        s.Style = 2;
        s.Width = 1;
        s.Foreground = 0;
        s.Background = CLR_NONE;
        s.Shadow = 0;
        scaled.DoubleOutline = 0;
    }
    else
    {
        scaled.DoubleOutline = InnerLineWidthForCode(style.Width, nZoom);
        // Width is a 16-bit field: a wide pen at a high zoom is held at 32767 instead of turning
        // negative.
        s.Width = static_cast<SHORT>(std::min(PenWidthForCode(style.Width, nZoom), 0x7FFF));
    }
    if (pDC != nullptr)
        MapScaledStyleColors(s, dwFlags, pDC);
    return scaled;
}
