// The pixels a pen and a brush cover for one primitive, with the platform's
// conventions: a one-pixel pen draws the outermost pixels of a closed shape
// (so the shape stays inside its box) and lines without their last pixel;
// wider pens are centred on the line through those pixels; PS_INSIDEFRAME
// keeps wide pens inside the box; with the null pen the filled area of a
// box shape is one pixel smaller on the right and at the bottom.
// Styled one-pixel pens walk their pattern pixel by pixel along the outline
// (cosmetic patterns: dash 18-6, dot 3-3, dash-dot 9-6-3-6,
// dash-dot-dot 9-3-3-3-3-3, alternate 1-1); geometric pens dash their centre
// line in units of their width (dash 3-1, dot 1-1, dash-dot 3-1-1-1,
// dash-dot-dot 3-1-1-1-1-1) or by the user's lengths, with their caps on
// every dash.
#pragma once

#include "framework/gdi/DrawDevice.h"
#include "framework/gdi/GdiObjectData.h"
#include "framework/gdi/Rasterizer.h"

namespace PenGeometry
{

struct Outline
{
    CRegionData ink; // pixels in the pen's colour (or brush)
    CRegionData gap; // gaps of styled pens, painted with the background colour in opaque mode
};

Outline Stroke(const CDeviceShape& shape, const PenData* pen);
CRegionData FillArea(const CDeviceShape& shape, bool bNullPen, int polyFillMode);

// What one primitive paints, as spans in order, under a scan limit (rows
// outside it may be left out): the brush's pixels (none unless bFill; the
// area less the pen's ink and gaps), the pen's ink and its gaps. bInkOver:
// the ink is painted after the brush and hides what lies under it, so the
// brush's pixels may include the ink's.
struct Coverage
{
    CSpanList fill, ink, gap;
};
void Cover(const CDeviceShape& shape, const PenData* pen, bool bFill, int polyFillMode, bool bInkOver, Coverage& out);

// The centre lines of the outline, in continuous coordinates (pixel centres
// at .5), for devices that stroke paths themselves.
struct Paths
{
    std::vector<Rasterizer::Polyline> lines;
    std::vector<bool> closed;
};
Paths CentrePaths(const CDeviceShape& shape, double inset);
// The dash lengths of a pen in device pixels (empty: solid).
std::vector<double> DashPattern(const PenData* pen, int deviceWidth);

} // namespace PenGeometry
