// Tables (and Gantt charts, which are tables): the frame, the cells each
// drawn through the entry, a Gantt chart's calendar grid and links, and the
// off-screen picture the entry serves while the zoom and size stay the same.
#include "foundation/device/DeviceKind.h"
#include "foundation/draw/LineStyle.h"
#include "foundation/draw/ToolGeometry.h"
#include "foundation/image/BitmapDC.h"
#include "model/element/FontContextReuse.h"
#include "model/element/OlvoObject.h"
#include "model/gantt/GanttStartMemo.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"

#include <algorithm>

namespace
{

// A damaged record may claim any number of rows or columns; more lines
// than this cannot be told apart on any page anyway.
constexpr long long kMaxRulingLines = 4096;

bool HasCellBlock(const COlvoObject& table)
{
    return table.m_pInherentData != nullptr && table.GetTableEntryCount() > 0 &&
           table.m_tableCells.size() >= static_cast<size_t>(table.GetTableEntryCount());
}

// The first drawing at a zoom: the table goes onto the target and, whole,
// into a new cached picture, which then covers the target's copy.
void DrawThroughCache(const ElementPaint& p)
{
    COlvoObject& e = p.element;
    CDrawWaitCursor wait;
    e.m_nDrawCacheZoom = p.nZoom;
    const CRect update = e.GetUpdateRect(p.nZoom);
    auto* pCache = new CBitmapDC(p.pDC, update, p.pBackDC, update.left, update.top, 0, 0);
    e.m_pDrawCache = pCache;

    CRect rc = e.GetRect(100, true, false, false, true);
    StyleShapeData scaled = p.scaled;
    if (e.HasShadow(false))
    {
        rc.right -= e.GetStyle()->Depth;
        rc.bottom -= e.GetStyle()->Depth;
        scaled.Style.Shadow = 0;
        scaled.Style.Depth = 0;
    }
    if (scaled.Style.Shape == StyleData::ShapeNone)
        scaled.Style.Shape = StyleData::ShapeRectangle;
    e.DrawShapeWithStyle(p.pDC, rc, scaled, true, false, p.nZoom, p.dwFlags, p.pBackDC);
    e.DrawTableCells(p.pDC, rc, p.nZoom, p.dwFlags, p.bContents, p.pBackdrop);

    // The nested drawing finds the cache in place and takes the ordinary path.
    e.Draw(pCache, p.nZoom, p.dwFlags, p.bContents, p.pBackdrop, nullptr);
    if (e.m_pDrawCache == pCache)
        pCache->DrawAt(p.pDC, update.left, update.top, SRCCOPY);
}

void PaintTable(const ElementPaint& p)
{
    COlvoObject& e = p.element;
    const int mode = GetDrawMode(p.dwFlags);
    if (e.m_pDrawCache == nullptr && IsDisplayDC(p.pDC) && !p.pDC->IsPrinting() && p.bContents &&
        mode <= DrawModeSelection)
    {
        DrawThroughCache(p);
        return;
    }

    CRect rc = e.GetRect(100, true, false, false, true);
    if ((mode == DrawModeDragMask || mode == DrawModeDragImage || mode == DrawModeDragPreview) &&
        e.GetStyle()->Shadow != 0)
    {
        rc.right -= e.GetStyle()->Depth;
        rc.bottom -= e.GetStyle()->Depth;
    }
    e.DrawShapeWithStyle(p.pDC, rc, p.scaled, true, false, p.nZoom, p.dwFlags, p.pBackDC);
    const bool bChartParts = p.bContents && mode != DrawModeThumbnail && e.IsGanttChart();
    if (bChartParts)
        e.DrawGanttGrid(p.pDC, p.nZoom, p.dwFlags);
    e.DrawTableCells(p.pDC, rc, p.nZoom, p.dwFlags, p.bContents, p.pBackdrop);
    if (bChartParts)
        e.DrawGanttLinks(p.pDC, p.nZoom, p.dwFlags);
}

void PaintTableGuides(const ElementPaint& p)
{
    p.element.DrawTableGrid(p.pDC, p.nZoom);
}

void Rule(CDC* pDC, int x1, int y1, int x2, int y2)
{
    DrawStyledLine(pDC, x1, y1, x2, y2, nullptr);
}

} // namespace

void RegisterTablePainters()
{
    SetKindPainter(ElementKind::Table, PaintTable);
    SetPaintStep(PaintStep::TableGuides, PaintTableGuides);
}

void COlvoObject::DrawTableCells(CDC* pDC, const RECT& rc, int nZoom, DWORD dwFlags, bool bContents,
                                 const PageBackdrop* pBackdrop)
{
    if (HasCellBlock(*this))
    {
        // Cells share a few styles: one font context serves each. A chart's
        // bars all ask for its start.
        const CFontContextReuse reuse;
        const CGanttStartMemo start;
        const TableCellEntry* pEntries = GetTableEntries();
        const int n = GetTableEntryCount();
        for (int i = 0; i < n; ++i)
        {
            COlvoObject* pCell = GetTableCell(i);
            if (pCell == nullptr || pEntries[i].WidthShare == 0 || pEntries[i].HeightShare == 0)
                continue;
            pCell->Draw(pDC, nZoom, dwFlags, bContents, pBackdrop, nullptr);
        }
        return;
    }
    if (pDC == nullptr)
        return;
    // A table whose cells are not made yet shows where they will be.
    const CRect r = ScaleRect(rc, nZoom);
    const int width = r.Width();
    const int height = r.Height();
    const CSize size = GetTableSize();
    const long long cols = size.cx;
    const long long rows = size.cy;
    if (cols != 0)
    {
        if (cols > 0)
            for (long long k = 1; k < std::min(cols, kMaxRulingLines); ++k)
            {
                const int x = r.left + static_cast<int>(k * (width / cols));
                Rule(pDC, x, r.top, x, r.bottom);
            }
        if (rows > 0)
            for (long long k = 1; k < std::min(rows, kMaxRulingLines); ++k)
            {
                const int y = r.top + static_cast<int>(k * (height / rows));
                Rule(pDC, r.left, y, r.right, y);
            }
    }
    else
    {
        const int step = width / 8;
        for (int k = 1; k <= 7; ++k)
            Rule(pDC, r.left + k * step, r.top, r.left + k * step, r.bottom);
        const long long bands = rows + 3;
        if (bands > 0)
            for (long long k = 1; k <= std::min(rows + 2, kMaxRulingLines); ++k)
            {
                const int y = r.top + static_cast<int>(k * (height / bands));
                Rule(pDC, r.left, y, k == 1 ? r.left + 7 * step : r.right, y);
            }
    }
    FlushPendingPolygons(pDC);
}

void COlvoObject::DrawTableGrid(CDC* pDC, int nZoom)
{
    if (pDC == nullptr || !HasCellBlock(*this))
        return;
    const TableCellEntry* pEntries = GetTableEntries();
    const int n = GetTableEntryCount();
    for (int i = 0; i < n; ++i)
    {
        COlvoObject* pCell = GetTableCell(i);
        if (pCell == nullptr || pEntries[i].WidthShare == 0 || pEntries[i].HeightShare == 0)
            continue;
        StyleShapeData s{};
        s.Style = *pCell->GetStyle();
        if (s.Style.Shape != StyleData::ShapeNone)
            continue;
        // Only frameless cells get a guide: a hairline, whatever their width code.
        s.DoubleOutline = 0;
        s.Style.Width = 0;
        s.Style.Shape = StyleData::ShapeRectangle;
        s.Style.Foreground = 0xE6E6E6;
        s.Style.Background = CLR_NONE;
        pCell->DrawShapeWithStyle(pDC, pCell->GetRect(100, true, false, false, true), s, true, false, nZoom, 0,
                                  nullptr);
    }
}
