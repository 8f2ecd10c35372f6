// Restricting a painter's drawing to a shape.
#pragma once

#include "framework/gdi/Rasterizer.h"

#include <optional>

class CDC;
class CRgn;

// Intersects the context's clip region with the region (device units); true
// unless the context reports an error.
bool ClipToRegion(CDC* pDC, CRgn* pRgn);

// While alive, regions made on this thread for the context keep only the
// rows and columns it can show (its clip box in logical units, with a
// margin), so a shape reaching a billion units away costs what its visible
// part does. Held only while regions are made: drawing under it would
// narrow the device's own limit, which is in device units.
class CVisibleRegionLimit
{
public:
    explicit CVisibleRegionLimit(CDC* pDC);

private:
    std::optional<Rasterizer::CScanLimit> m_limit;
};
