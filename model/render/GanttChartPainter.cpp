// What a Gantt chart draws besides its cells: the day columns behind the
// bars, the two date-scale rows painted once into images kept on the scale
// cells and copied afterwards, and the lines that link the bars. Everything
// is drawn through short-lived elements (a rectangle, a text frame, a line)
// so that it looks exactly like the elements a user draws.
#include "foundation/calendar/Holiday.h"
#include "foundation/device/DeviceKind.h"
#include "foundation/device/DisplayColor.h"
#include "foundation/draw/ToolGeometry.h"
#include "foundation/image/BitmapDC.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"
#include "framework/gdi/GdiObject.h"
#include "model/element/FontContextReuse.h"
#include "model/element/OlvoObject.h"
#include "model/gantt/GanttDateScale.h"
#include "model/gantt/GanttStartMemo.h"
#include "model/render/DrawFlags.h"
#include "model/render/ScaledStyle.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <tuple>
#include <vector>

namespace
{

constexpr int kScaleMargin = 5; // the bar area and the scale keep 5 units off each side
constexpr UINT kLinkStyleId = 40519;
constexpr int kArrowAtEnd = 2;
constexpr int kLinkLineEnd = 2;

std::unique_ptr<COlvoObject> MakeTemporary(const COlvoObject& chart, int nKind)
{
    return std::make_unique<COlvoObject>(nKind, chart.m_pStyleTable, 20, 4, 8);
}

COlvoObject* BarCell(const COlvoObject& chart, int nRow)
{
    return chart.GetCell(COlvoObject::GanttRoleColumn(chart.m_ObjectData.Property.TableSheet.BarCol), nRow);
}

int ChartRows(const COlvoObject& chart)
{
    return std::max(0, static_cast<int>(chart.m_ObjectData.Property.TableSheet.RowCount));
}

// A cell's rectangle at 100 in page coordinates, and the shift from the
// coordinates of its record (those of the scale cache) to the page.
CRect PageRect(COlvoObject& cell)
{
    CRect r = cell.ToPageRect(cell.m_ObjectData.Rect);
    r.NormalizeRect();
    return r;
}

CPoint PageShift(COlvoObject& cell)
{
    const CRect page = cell.ToPageRect(cell.m_ObjectData.Rect);
    return CPoint(page.left - cell.m_ObjectData.Rect.left, page.top - cell.m_ObjectData.Rect.top);
}

void PlaceAt(COlvoObject& e, int l, int t, int r, int b)
{
    e.m_ObjectData.Rect = RECT{l, t, r, b};
    e.ClearDrawCache();
}

// A vertical line at the rectangle's left edge, the rectangle at 100.
void DrawScaleSeparator(CDC* pDC, const RECT& rc, int nZoom, COLORREF color)
{
    const CRect r = ScaleRect(rc, nZoom);
    CPen pen(PS_SOLID, std::max(1, nZoom / 200), color);
    CDCSelection sel(pDC, &pen);
    pDC->MoveTo(r.left, r.top);
    pDC->LineTo(r.left, r.bottom);
}

// One label of the upper row when the middle unit has a group ending here.
bool DrawGanttMiddleLabel(const COlvoObject& chart, CDC* pDC, COlvoObject& label, const RECT& rc, DWORD dwFlags,
                          int nZoom, const COleDateTime& date, bool bLast)
{
    CString text;
    if (!chart.GetGanttMiddleLabel(date, bLast, text))
        return false;
    PlaceAt(label, rc.left, rc.top, rc.right, rc.bottom);
    label.SetText(text);
    label.Draw(pDC, nZoom, dwFlags, true, nullptr, nullptr);
    DrawScaleSeparator(pDC, rc, nZoom, RGB(0, 0, 0));
    return true;
}

// The scale cell's own look for the temporary label frame, frameless.
void TakeCellStyle(COlvoObject& label, COlvoObject& cell, int mode)
{
    label.m_ObjectData.DiagramStyle = *cell.GetStyle();
    label.m_ObjectData.DiagramStyle.Shape = StyleData::ShapeNone;
    label.m_ObjectData.DiagramStyle.Shadow = 0;
    label.m_ObjectData.DiagramStyle.TransparentRate = 0;
    if (mode == DrawModeSelection && cell.IsSelected())
        label.m_ObjectData.DiagramStyle.Background = RGB(192, 192, 255);
}

// Where a task's link ends: the bar area of its row and its schedule in days.
struct LinkTask
{
    COlvoObject* pCell = nullptr;
    TermBarProperty s{};
    int nRow = 0;
    CRect area; // the bar cell less the margins, at 100 in page coordinates
    int y = 0;

    bool IsMilestone() const { return s.Term == 0; }
    bool HasSlack() const { return pCell->m_ObjectData.Property.TermBarProp.Margin != 0; }
    // Where the bar (or its slack) ends, in days from the chart's start.
    long long EndOffset() const
    {
        return static_cast<long long>(s.Top) +
               std::max<long long>(static_cast<long long>(s.Term) + s.Pos, IsMilestone() ? 0 : s.Margin);
    }
};

int XAt(const CRect& area, int nWidth, long long offset, int nLength)
{
    const long long x = area.left + static_cast<long long>(nWidth) * offset / std::max(nLength, 1);
    return static_cast<int>(std::clamp<long long>(x, INT_MIN / 2, INT_MAX / 2));
}

// A day column of the grid: its sides at 100 in page coordinates.
struct GridColumn
{
    int left, right;
    COLORREF fill;
};

// The rectangle the painter paints for the element placed on the column.
CRect PaintedRect(COlvoObject& b, const GridColumn& column, const RECT& rc)
{
    PlaceAt(b, column.left, rc.top, column.right, rc.bottom);
    return b.GetRect(100, true, false, false, true);
}

// True when drawing the columns over the box sets every pixel the box sets
// between the first column's left side and the last one's right side, so
// that the box need not be painted there: columns side by side with no
// gaps, each painted opaquely (copy mode, a solid brush and a solid pen,
// nothing blended or tinted) with the box's own one-pixel pen over the box's
// height, onto pixels in the DC's own units.
bool ColumnsCoverBox(CDC* pDC, COlvoObject& b, const std::vector<GridColumn>& columns, int nZoom, DWORD dwFlags)
{
    constexpr DWORD kChangesPainting = DrawFlag::Outline | DrawFlag::TextEditing | DrawFlag::ClipboardBitmap |
                                       DrawFlag::InnerPicturePass | DrawFlag::Presentation |
                                       DrawFlag::ClipboardMetafile;
    const int mode = GetDrawMode(dwFlags);
    if (columns.empty() || (mode != DrawModeColor && mode != DrawModeGray) || (dwFlags & kChangesPainting) != 0)
        return false;
    if (!IsDisplayDC(pDC) || pDC->IsPrinting() || pDC->GetROP2() != R2_COPYPEN || pDC->GetMapMode() != MM_TEXT)
        return false;
    for (size_t i = 1; i < columns.size(); ++i)
        if (columns[i].left != columns[i - 1].right)
            return false;
    const FigureProperty& fig = b.m_ObjectData.Property.Figure;
    const bool bSolidBrush = fig.Brush == 1 || fig.Brush > 31;
    if (!bSolidBrush || fig.SubColorCount != 0 || b.IsRotated(true))
        return false;
    const StyleShapeData scaled = MakeScaledStyle(*b.GetStyle(), nZoom, dwFlags, pDC);
    // A wider pen's corners leave pixels of the box's edge between narrow
    // columns uncovered.
    return scaled.Style.Style == PS_SOLID && scaled.Style.Width <= 1 && scaled.DoubleOutline == 0 &&
           scaled.Style.Background != CLR_NONE && MapDisplayColor(pDC, scaled.Style.Foreground, dwFlags) != CLR_NONE;
}
} // namespace

void COlvoObject::DrawGanttGrid(CDC* pDC, int nZoom, DWORD dwFlags)
{
    if (!IsGanttChart())
        return;
    const int rows = ChartRows(*this);
    COlvoObject* pTop = BarCell(*this, 2);
    COlvoObject* pBottom = BarCell(*this, rows - 1);
    if (pTop == nullptr || pBottom == nullptr)
        return;
    const CRect top = PageRect(*pTop);
    const CRect bottom = PageRect(*pBottom);
    DrawGanttGridRect(pDC, CRect(top.left, top.top, top.right, bottom.bottom), nZoom, dwFlags);
}

void COlvoObject::DrawGanttGridRect(CDC* pDC, const RECT& rc, int nZoom, DWORD dwFlags)
{
    if (pDC == nullptr || !IsGanttChart())
        return;
    int nCount = 0, nCells = 0, nWidth = 0, nFirst = 0;
    LayoutGanttScale(nCount, nCells, nWidth, nFirst);
    const GanttScaleCache* pCache = GetGanttScaleCache();
    COlvoObject* pLower = BarCell(*this, 1);

    COLORREF holiday = RGB(255, 240, 240), sunday = RGB(255, 224, 224), saturday = RGB(224, 224, 255);
    const COLORREF light = RGB(240, 240, 240), white = RGB(255, 255, 255);
    if (GetDrawMode(dwFlags) == DrawModeMonochrome)
    {
        holiday = sunday = RGB(220, 220, 220);
        saturday = RGB(230, 230, 230);
        dwFlags = 0;
    }

    std::vector<GridColumn> columns;
    if (pCache != nullptr && pLower != nullptr)
    {
        CRect area(rc);
        area.DeflateRect(kScaleMargin, 0);
        const CPoint shift = PageShift(*pLower);
        const bool bDays = GetGanttSmallUnit() == 0 && (GetGanttExclusive() & 0x1000) == 0;
        const CHolidayCalendar* pCalendar = GetGanttCalendar();
        COleDateTime start;
        GetGanttStartDate(start);
        columns.reserve(pCache->cells.size());
        int i = 0;
        for (const GanttScaleCell& cell : pCache->cells)
        {
            COLORREF fill = white;
            if (!bDays)
                fill = (i % 2) != 0 ? light : white;
            else
            {
                // One column per calendar day from the chart's start, whatever
                // the day-off settings say.
                const COleDateTime day = start + COleDateTimeSpan(i, 0, 0, 0);
                const int weekday = day.GetDayOfWeek(); // 1 Sunday .. 7 Saturday
                if (pCalendar != nullptr && pCalendar->IsHoliday(day))
                    fill = holiday;
                else if (weekday == 1)
                    fill = sunday;
                else if (weekday == 3 || weekday == 5)
                    fill = light;
                else if (weekday == 7)
                    fill = saturday;
            }
            ++i;
            const int left = std::max<int>(cell.rect.left + shift.x, area.left);
            const int right = std::min<int>(cell.rect.right + shift.x, area.right);
            if (right > left)
                columns.push_back(GridColumn{left, right, fill});
        }
    }

    std::unique_ptr<COlvoObject> box = MakeTemporary(*this, ElementKind::Rectangle);
    COlvoObject& b = *box;
    b.m_ObjectData.DiagramStyle.Shadow = 0;
    b.m_ObjectData.DiagramStyle.TransparentRate = 0;
    b.SetBackground(white);
    PlaceAt(b, rc.left, rc.top, rc.right, rc.bottom);
    if (ColumnsCoverBox(pDC, b, columns, nZoom, dwFlags))
    {
        // Only what the columns leave: the margins and the sides of the
        // outline. The columns paint every pixel between over it anyway.
        const int firstX = ScaleRect(PaintedRect(b, columns.front(), rc), nZoom).left;
        const int lastX = ScaleRect(PaintedRect(b, columns.back(), rc), nZoom).right;
        PlaceAt(b, rc.left, rc.top, rc.right, rc.bottom);
        CRect clip;
        pDC->GetClipBox(&clip);
        for (const CRect part : {CRect(clip.left, clip.top, std::min<int>(firstX, clip.right), clip.bottom),
                                 CRect(std::max<int>(lastX + 1, clip.left), clip.top, clip.right, clip.bottom)})
        {
            if (part.left >= part.right || part.top >= part.bottom)
                continue;
            const int saved = pDC->SaveDC();
            pDC->IntersectClipRect(&part);
            b.Draw(pDC, nZoom, dwFlags, false, nullptr, nullptr);
            pDC->RestoreDC(saved);
        }
    }
    else
        b.Draw(pDC, nZoom, dwFlags, false, nullptr, nullptr);

    for (const GridColumn& column : columns)
    {
        b.SetBackground(column.fill);
        PlaceAt(b, column.left, rc.top, column.right, rc.bottom);
        b.Draw(pDC, nZoom, dwFlags, false, nullptr, nullptr);
    }
}

void COlvoObject::DrawGanttScale(int nZoom, DWORD dwFlags)
{
    if (!IsGanttChart())
        return;
    int nCount = 0, nCells = 0, nWidth = 0, nFirst = 0;
    LayoutGanttScale(nCount, nCells, nWidth, nFirst);
    const GanttScaleCache* pCache = GetGanttScaleCache();
    COlvoObject* pLower = BarCell(*this, 1);
    COlvoObject* pUpper = BarCell(*this, 0);
    if (pCache == nullptr || pLower == nullptr || pUpper == nullptr)
        return;
    CDC* pLowerDC = static_cast<CDC*>(pLower->m_pDrawCache);
    CDC* pUpperDC = static_cast<CDC*>(pUpper->m_pDrawCache);
    if (pLowerDC == nullptr || pUpperDC == nullptr)
        return;
    const int mode = GetDrawMode(dwFlags);
    const CRect lowerRect = PageRect(*pLower);
    const CRect upperRect = PageRect(*pUpper);
    const CPoint shift = PageShift(*pLower);

    const CFontContextReuse reuse;
    std::unique_ptr<COlvoObject> lowerLabel = MakeTemporary(*this, ElementKind::TextBox);
    std::unique_ptr<COlvoObject> upperLabel = MakeTemporary(*this, ElementKind::TextBox);
    TakeCellStyle(*lowerLabel, *pLower, mode);
    TakeCellStyle(*upperLabel, *pUpper, mode);
    const DWORD labelFlags = dwFlags | DrawFlag::ClipboardMetafile;

    int groupLeft = upperRect.left;
    const size_t n = pCache->cells.size();
    const GanttScaleCell* pOpen = nullptr;
    for (size_t i = 0; i < n; ++i)
    {
        const GanttScaleCell& cell = pCache->cells[i];
        CRect r(cell.rect);
        r.OffsetRect(shift);
        PlaceAt(*lowerLabel, r.left, r.top, r.right, r.bottom);
        lowerLabel->SetText(cell.label);
        lowerLabel->SetTextColor(cell.textColor);
        lowerLabel->Draw(pLowerDC, nZoom, labelFlags, true, nullptr, nullptr);
        if (i > 0)
            DrawScaleSeparator(pLowerDC, r, nZoom, RGB(0, 0, 0));
        pOpen = &cell;
        if (cell.bBoundary)
        {
            const bool bLast = i + 1 == n;
            const int right = r.right + (bLast ? kScaleMargin : 0);
            const CRect group(groupLeft, upperRect.top, right, upperRect.bottom);
            if (right > groupLeft &&
                DrawGanttMiddleLabel(*this, pUpperDC, *upperLabel, group, labelFlags, nZoom, cell.upperDate, false))
            {
                groupLeft = right;
                pOpen = nullptr;
            }
        }
    }
    // The group the last boundary left open.
    if (pOpen != nullptr && upperRect.right > groupLeft)
        DrawGanttMiddleLabel(*this, pUpperDC, *upperLabel,
                             CRect(groupLeft, upperRect.top, upperRect.right, upperRect.bottom), labelFlags, nZoom,
                             pOpen->upperDate, true);

    // Both rows get their frame last, over the labels.
    for (auto [pLabel, pDC, rect] :
         {std::tuple{lowerLabel.get(), pLowerDC, lowerRect}, std::tuple{upperLabel.get(), pUpperDC, upperRect}})
    {
        pLabel->SetText("");
        pLabel->m_ObjectData.DiagramStyle.Shape = StyleData::ShapeRectangle;
        pLabel->m_ObjectData.DiagramStyle.Background = CLR_NONE;
        PlaceAt(*pLabel, rect.left, rect.top, rect.right, rect.bottom);
        pLabel->Draw(pDC, nZoom, dwFlags, false, nullptr, nullptr);
    }
}

void COlvoObject::DrawGanttHeader(CDC* pDC, int nZoom, DWORD dwFlags)
{
    if (pDC == nullptr || !IsGanttChart())
        return;
    COlvoObject* pLower = BarCell(*this, 1);
    COlvoObject* pUpper = BarCell(*this, 0);
    if (pLower == nullptr || pUpper == nullptr)
        return;
    // Laid out first: a new layout frees the images, which must not happen
    // while the target stands in for them.
    int nCount = 0, nCells = 0, nWidth = 0, nFirst = 0;
    LayoutGanttScale(nCount, nCells, nWidth, nFirst);

    if (!IsDisplayDC(pDC) || pDC->IsPrinting())
    {
        // Printers and metafiles get the scale drawn straight into them.
        void* pLowerImage = pLower->m_pDrawCache;
        void* pUpperImage = pUpper->m_pDrawCache;
        pLower->m_pDrawCache = pDC;
        pUpper->m_pDrawCache = pDC;
        struct CGiveBack
        {
            COlvoObject* pLower;
            COlvoObject* pUpper;
            void* pLowerImage;
            void* pUpperImage;
            ~CGiveBack()
            {
                pLower->m_pDrawCache = pLowerImage;
                pUpper->m_pDrawCache = pUpperImage;
            }
        } giveBack{pLower, pUpper, pLowerImage, pUpperImage};
        DrawGanttScale(nZoom, dwFlags);
        return;
    }

    const bool bStale = pLower->m_pDrawCache == nullptr || pUpper->m_pDrawCache == nullptr ||
                        pLower->m_nDrawCacheZoom != nZoom || pUpper->m_nDrawCacheZoom != nZoom;
    if (bStale)
    {
        for (COlvoObject* pCell : {pLower, pUpper})
        {
            pCell->ClearDrawCache();
            const COLORREF back = MapDisplayColor(pDC, pCell->GetStyle()->Background, dwFlags);
            pCell->m_pDrawCache = static_cast<CDC*>(
                new CBitmapDC(pDC, ScaleRect(PageRect(*pCell), nZoom), back == CLR_NONE ? RGB(255, 255, 255) : back));
            pCell->m_nDrawCacheZoom = nZoom;
        }
        // ClearDrawCache on a cell leaves the chart's layout alone, but be
        // sure the cells' images hold this layout.
        DrawGanttScale(nZoom, dwFlags);
    }
    for (COlvoObject* pCell : {pLower, pUpper})
    {
        auto* pImage = static_cast<CBitmapDC*>(static_cast<CDC*>(pCell->m_pDrawCache));
        const CRect r = ScaleRect(PageRect(*pCell), nZoom);
        pImage->DrawAt(pDC, r.left, r.top, SRCCOPY);
    }
}

void COlvoObject::DrawGanttLinks(CDC* pDC, int nZoom, DWORD dwFlags)
{
    if (pDC == nullptr || !IsGanttChart() || GetDrawMode(dwFlags) == DrawModeThumbnail)
        return;
    COlvoObject* pFirstBar = BarCell(*this, 2);
    if (pFirstBar == nullptr)
        return;
    const int b = PageRect(*pFirstBar).Width() - 2 * kScaleMargin;
    const CGanttStartMemo startMemo;
    std::unique_ptr<COlvoObject> link = MakeTemporary(*this, ElementKind::Line);
    COlvoObject& line = *link;
    line.SetStyleById(kLinkStyleId, TRUE);
    line.m_ObjectData.DiagramStyle.Shadow = 0;
    line.m_ObjectData.DiagramStyle.TransparentRate = 0;
    line.SetFigureBrush(kLinkLineEnd);
    auto draw = [&](int x1, int y1, int x2, int y2, bool bArrow) {
        line.SetFigureWidth(bArrow ? kArrowAtEnd : 0);
        PlaceAt(line, x1, y1, x2, y2);
        line.Draw(pDC, nZoom, dwFlags, false, nullptr, nullptr);
    };

    auto load = [&](int nRow, LinkTask& t) {
        t.pCell = BarCell(*this, nRow);
        if (t.pCell == nullptr || !t.pCell->GetTaskSchedule(t.s, nullptr, nullptr, nullptr))
            return false;
        t.nRow = nRow;
        t.area = PageRect(*t.pCell);
        t.area.DeflateRect(kScaleMargin, 0);
        t.y = (t.area.top + t.area.bottom) / 2;
        return true;
    };

    const int rows = ChartRows(*this);
    std::vector<LinkTask> ends;
    for (int r = GanttFirstTaskRow; r < rows; ++r)
    {
        LinkTask t;
        if (!load(r, t))
            continue;
        if (!t.pCell->HasNextTask())
            ends.push_back(t);
        const int length = t.s.Total;
        if (!t.pCell->HasPrevTask() || length == 0)
            continue;
        const long long start = static_cast<long long>(t.s.Top) + t.s.Pos;
        const int x = std::min<int>(XAt(t.area, b, start, length), t.area.right + kScaleMargin);
        const TermBarProperty& own = t.pCell->m_ObjectData.Property.TermBarProp;
        const int prevs = std::clamp(static_cast<int>(own.PrevCount), 0, MaxGanttLinks);
        for (int k = 0; k < prevs; ++k)
        {
            const int pr = FindGanttTaskRow(own.Prev[k]);
            LinkTask p;
            if (pr < 0 || !load(pr, p) || p.s.Total == 0)
                continue;
            const bool bSlack = t.HasSlack() || p.HasSlack();
            line.SetPenStyle(bSlack ? 2 : 0);
            line.SetLineWidth(bSlack ? 0 : 1);
            const long long offset = p.EndOffset();
            const int px = XAt(p.area, b, offset, length);
            const int toward = t.y > p.y ? -kScaleMargin : kScaleMargin;
            if (offset == start)
            {
                const bool bNoSlackBar = p.s.Margin <= static_cast<long long>(p.s.Term) + p.s.Pos;
                draw((px + x) / 2, p.y + (bNoSlackBar ? kScaleMargin : 0), (px + x) / 2, t.y + toward, true);
            }
            else
            {
                draw(px + (p.IsMilestone() ? kScaleMargin : 0), p.y, x, p.y, false);
                draw(x, p.y, x, t.y + toward, true);
            }
        }
    }

    if (ends.size() < 2)
        return;
    COleDateTime chartStart;
    GetGanttStartDate(chartStart);
    auto endOf = [&](const LinkTask& t) {
        const TermBarProperty& raw = t.pCell->m_ObjectData.Property.TermBarProp;
        const long long terms = (static_cast<long long>(raw.Term) + raw.Top + raw.Pos) / 10;
        return AdvanceGanttDate(chartStart, static_cast<int>(std::clamp<long long>(terms, 0, INT_MAX / 2)),
                                raw.Term != 0);
    };
    size_t last = 0;
    COleDateTime lastEnd = endOf(ends[0]);
    for (size_t i = 1; i < ends.size(); ++i)
    {
        const COleDateTime e = endOf(ends[i]);
        if (e > lastEnd || (e == lastEnd && (!ends[i].IsMilestone() || ends[last].IsMilestone())))
        {
            last = i;
            lastEnd = e;
        }
    }
    line.SetPenStyle(0);
    line.SetLineWidth(0);
    const LinkTask& target = ends[last];
    for (size_t i = 0; i < ends.size(); ++i)
    {
        if (i == last)
            continue;
        const LinkTask& t = ends[i];
        const int x = XAt(t.area, b, t.EndOffset(), t.s.Total) + (t.IsMilestone() ? kScaleMargin : 0);
        const int right = t.area.left + b;
        draw(x, t.y, right, t.y, false);
        draw(right, t.y, right, target.y, true);
    }
}

void COlvoObject::DrawGanttChart(CDC* pDC, int nZoom)
{
    if (pDC == nullptr || !IsGanttChart())
        return;
    const CGanttStartMemo start;
    DrawGanttGrid(pDC, nZoom, 0);
    DrawGanttHeader(pDC, nZoom, 0);
    const TableSheetProperty& sheet = m_ObjectData.Property.TableSheet;
    const int rows = ChartRows(*this);
    for (int r = 2; r < rows; ++r)
    {
        for (int role : {static_cast<int>(sheet.StartCol), static_cast<int>(sheet.EndCol)})
            if (role > 0)
                if (COlvoObject* pCell = GetCell(role, r))
                    pCell->Draw(pDC, nZoom, 0, true, nullptr, nullptr);
        if (COlvoObject* pBar = BarCell(*this, r))
            pBar->Draw(pDC, nZoom, 0, true, nullptr, nullptr);
    }
    DrawGanttLinks(pDC, nZoom, 0);
}
