// The text frame: free text boxes and every cell of a table, a 3x3 grid
// and a Gantt chart. The frame, the text (retried smaller where a Gantt cell
// or a clipboard metafile must show it whole), the rule lines of a ruled
// box and a grid cell's memo mark; a Gantt chart's header and bar cells
// take their own paths.
#include "foundation/device/DisplayColor.h"
#include "foundation/draw/LineStyle.h"
#include "foundation/text/Numbering.h"
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextDraw.h"
#include "framework/core/Exceptions.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/DcSelection.h"
#include "framework/gdi/GdiObject.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "model/render/GanttCellPainters.h"

#include <algorithm>

namespace
{

// A Gantt chart cell's role, kept in its TextBox AutoExpand word.
constexpr DWORD GanttRoleBar = 5;
constexpr DWORD GanttRoleHeader = 6;
constexpr COLORREF SelectedCellText = 0x5C0000;
constexpr COLORREF SelectedCellFill = 0xFFC0C0;
constexpr int kAllLines = 0x7FFF;
// A damaged record can make a box of any size; a page never shows more lines.
constexpr int kMaxRuleLines = 65536;

bool IsNumber(const CString& text)
{
    return !text.IsEmpty() && IsNumericText(text.GetString());
}

// The text, with the chart's unit after a number in its duration column.
CString TextOf(COlvoObject& e, bool bChartCell)
{
    CString text(e.GetText());
    // Only a number takes the unit; finding the cell is the dearer test.
    if (!bChartCell || !IsNumber(text))
        return text;
    const COlvoObject& chart = *e.GetParent();
    const int nTermCol = COlvoObject::GanttRoleColumn(chart.m_ObjectData.Property.TableSheet.TermCol);
    int nCol = -1;
    int nRow = -1;
    if (nTermCol != 0 && chart.FindCell(e, nCol, nRow) && nCol == nTermCol)
        text += GetGanttUnitName(chart.GetGanttTermUnit());
    return text;
}

void DrawText(const ElementPaint& p, bool bChartCell)
{
    COlvoObject& e = p.element;
    const CString text = TextOf(e, bChartCell);
    if (e.DrawStringInBox(p.pDC, text.GetString(), p.nZoom, p.dwFlags, 0, kAllLines))
        return;
    if (!bChartCell && !(p.dwFlags & DrawFlag::ClipboardMetafile))
        return;
    // Retried smaller until it fits; a size of 0 ends the retries.
    SHORT& size = e.GetStyle()->FontSize;
    if (size <= 0)
        return;
    const SHORT old = size;
    size = static_cast<SHORT>(std::max(0, size < 100 ? size - 5 : size - size / 10));
    try
    {
        e.Draw(p.pDC, p.nZoom, p.dwFlags, true, nullptr, nullptr);
    }
    catch (...)
    {
        size = old;
        throw;
    }
    size = old;
}

void DrawRuleLines(COlvoObject& e, CDC* pDC, int nZoom, DWORD dwFlags)
{
    int pitch = 0;
    try
    {
        CFontContext* pContext = e.GetFontContextEx(pDC, 100, dwFlags);
        if (pContext != nullptr)
            pitch = pContext->m_nLineHeight;
        COlvoObject::ReleaseFontContext(pContext);
    }
    catch (CException* ex)
    {
        ex->Delete();
        return;
    }
    if (pitch <= 0)
        return;
    const int nStyle = e.GetRuleLine() - 1;
    const int w = std::max(1, MulDiv(1, nZoom, 200));
    const int nPenStyle = nStyle >= 0 && nStyle <= static_cast<int>(PS_NULL) ? nStyle : static_cast<int>(PS_SOLID);
    CPen pen(nPenStyle, w, MapDisplayColor(pDC, e.GetRuleLineColor(), dwFlags));
    CDCSelection sel(pDC, &pen);

    const CRect B = e.GetBodyRect(100, true);
    const RECT M = e.GetTextMargin();
    const int h = MulDiv(1, nZoom, 200);
    auto S = [nZoom](int v) { return MulDiv(v, nZoom, 100); };
    const StyleData& style = *e.GetStyle();
    const int nEscapement = TextDirectionToEscapement(e.GetTextDirection());
    int n = 0;
    if (nEscapement != 0 && nEscapement != 1800)
    {
        auto column = [&](int x) { DrawStyledLine(pDC, S(x) - h, S(B.top), S(x) - h, S(B.bottom), nullptr); };
        if (style.AlignHorz == 2)
            for (int x = B.right - M.right - pitch - 1; x >= B.left + M.left + pitch && n < kMaxRuleLines;
                 x -= pitch, ++n)
                column(x);
        else
            for (int x = B.left + M.right + pitch - 1; x <= B.right - M.left - pitch && n < kMaxRuleLines;
                 x += pitch, ++n)
                column(x);
    }
    else
    {
        auto row = [&](int y) { DrawStyledLine(pDC, S(B.left), S(y) + 1 - h, S(B.right), S(y) + 1 - h, nullptr); };
        if (style.AlignVert == 0)
            for (int y = B.top + M.top + pitch - 1; y <= B.bottom - M.bottom - pitch && n < kMaxRuleLines;
                 y += pitch, ++n)
                row(y);
        else
            for (int y = B.bottom - M.top - pitch - 1; y >= B.top + M.bottom + pitch && n < kMaxRuleLines;
                 y -= pitch, ++n)
                row(y);
    }
    FlushPendingPolygons(pDC);
}

void PaintTextFrame(const ElementPaint& p)
{
    COlvoObject& e = p.element;
    const int mode = GetDrawMode(p.dwFlags);
    COlvoObject* pParent = e.GetParent();
    // The text reads the element's own block, which the entry puts back.
    StyleShapeData scaled = p.scaled;
    if (mode == DrawModeSelection && e.IsSelected() && pParent != nullptr &&
        (pParent->IsTable(true) || pParent->IsGrid(true)))
    {
        scaled.Style.TextColor = SelectedCellText;
        scaled.Style.Background = SelectedCellFill;
        e.GetStyle()->TextColor = SelectedCellText;
    }
    else if (mode == DrawModeHighlight)
    {
        scaled.Style.Foreground = HighlightLineColor;
        scaled.Style.TextColor = 0;
        scaled.Style.Background = HighlightFillColor;
        scaled.DoubleOutline = 0;
        e.GetStyle()->TextColor = 0;
    }
    const CRect rc = e.GetRect(100, true, false, false, true);
    e.DrawShapeWithStyle(p.pDC, rc, scaled, true, false, p.nZoom, p.dwFlags, p.pBackDC);
    if (!p.bContents || p.pDC == nullptr)
        return;

    const bool bChartCell = e.IsInGanttChart();
    const DWORD role = e.GetAutoExpandRaw();
    if (bChartCell && role == GanttRoleHeader)
    {
        pParent->DrawGanttHeader(p.pDC, p.nZoom, p.dwFlags);
        return;
    }
    if (!bChartCell || role != GanttRoleBar)
    {
        DrawText(p, bChartCell);
        if (e.ShowsRuleLines())
            DrawRuleLines(e, p.pDC, p.nZoom, p.dwFlags);
        if (e.IsGridCell())
            e.DrawMemoMark(p.pDC, p.nZoom, nullptr);
        return;
    }
    TermBarProperty schedule{};
    if (mode != DrawModeThumbnail && e.GetTaskSchedule(schedule, nullptr, nullptr, nullptr))
    {
        DrawGanttBarCell(e, p.pDC, p.nZoom, p.dwFlags, schedule);
        return;
    }
    if (mode != DrawModeDragMask && mode != DrawModeDragImage)
    {
        scaled.Style.Background = 0xFFFFFF;
        e.DrawShapeWithStyle(p.pDC, rc, scaled, true, false, p.nZoom, p.dwFlags, p.pBackDC);
    }
}

} // namespace

void RegisterTextFramePainters()
{
    SetKindPainter(ElementKind::TextBox, PaintTextFrame);
}
