// Restricting a painter's drawing to a shape.
#pragma once

class CDC;
class CRgn;

// Intersects the context's clip region with the region (device units); true
// unless the context reports an error.
bool ClipToRegion(CDC* pDC, CRgn* pRgn);
