// The small grey folded-corner mark at the top right of an element that
// carries a memo. It is a reminder on screen only: printouts and metafiles
// never show it.
#include "foundation/device/DeviceKind.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"
#include "framework/gdi/GdiObject.h"
#include "model/element/OlvoObject.h"
#include "model/render/CardStyle.h"

#include <algorithm>

void COlvoObject::DrawMemoMark(CDC* pDC, int nZoom, const RECT* pRect)
{
    if (m_hMemo == nullptr || pDC == nullptr || !IsDisplayDC(pDC))
        return;
    const int zoom = CardZoomValue(nZoom);
    const CRect rc = pRect != nullptr ? CRect(*pRect) : GetRect(zoom, true, false, false, true);
    const int b = std::max(1, zoom / 25);
    const int x = rc.right;
    const int y = rc.top;
    const POINT pts[8] = {
        {x, y + b},
        {x, y + b / 2},
        {x - b / 2, y},
        {x - b, y},
        {x - 2 * b - b / 2, y + 2 * b},
        {x - 2 * b, y + 2 * b + b / 2},
        {x - 2 * b + b / 4, y + 2 * b + b / 2},
        {x - b + b / 4, y + b + b / 4},
    };
    CPen pen(PS_SOLID, std::max(1, zoom / 50), RGB(128, 128, 128));
    CDCSelection sel(pDC, &pen);
    pDC->Polyline(pts, 8);
}
