// A page drawn as the export draws it, fitted into a bitmap of at most
// nSide pixels a side; papers measured larger than four times that are
// skipped, so whatever a page holds draws in bounded time and memory.
#pragma once

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/image/BitmapDC.h"
#include "framework/core/MulDiv.h"
#include "views/PageDrawing.h"
#include "views/export/PageExport.h"

#include <algorithm>

inline void DrawFittedPage(COlvoDoc& doc, int nPage, int nSide)
{
    SIZE size{};
    POINT margin{};
    if (!GetPagePixelGeometry(doc, nPage, size, margin) || size.cx <= 0 || size.cy <= 0)
        return;
    const int nZoom = std::clamp(std::min(MulDiv(nSide, 100, size.cx), MulDiv(nSide, 100, size.cy)), 1, 100);
    const PagePixels px = CPageDrawing::MeasurePage(*doc.GetPage(nPage), nZoom);
    if (px.nPaperWidth <= 0 || px.nPaperHeight <= 0 || px.nPaperWidth > 4 * nSide || px.nPaperHeight > 4 * nSide)
        return;
    CBitmapDC dc;
    if (!dc.CreateFilled(nullptr, px.nPaperWidth, px.nPaperHeight, RGB(255, 255, 255)))
        return;
    dc.SetWindowOrg(-px.nLeft, -px.nTop);
    DrawPageForExport(dc, doc, nPage, nZoom, RECT{0, 0, px.nPaperWidth, px.nPaperHeight});
}
