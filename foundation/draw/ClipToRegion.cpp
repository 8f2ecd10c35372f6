#include "foundation/draw/ClipToRegion.h"

#include "framework/gdi/Dc.h"

bool ClipToRegion(CDC* pDC, CRgn* pRgn)
{
    return pDC != nullptr && pDC->SelectClipRgn(pRgn, RGN_AND) != ERROR;
}
