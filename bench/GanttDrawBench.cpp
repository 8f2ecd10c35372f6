// A Gantt chart of 200 day-unit tasks over most of a year, with links, drawn
// at 100 % on a raster page as the table painter composes it: the day
// columns behind the bars, the cells, the two scale rows and the link
// lines. The first run copies the scale rows from their images as a view
// repaint does; the second paints the scale rows anew each time (a new zoom,
// or the first paint after an edit).
#include "foundation/calendar/Holiday.h"
#include "framework/gdi/Dc.h"
#include "model/element/ElementServices.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "model/style/StyleTable.h"
#include "tests/support/GdiTestSupport.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace
{

constexpr int kTasks = 200;
constexpr int kCols = 9;
// The last column, kCols - 1. It must agree with the widths table in Chart, where the last entry
// is the wide one, and DropScaleImages uses it to find the scale cells.
constexpr int kBarCol = 8;
constexpr int kRowHeight = 20;
constexpr int kWidth = 1600;

struct Chart
{
    CStyleTable styles;
    CHolidayCalendar calendar;
    // Declared after styles because members are destroyed in reverse order: the element holds a
    // pointer to the style table and must go first.
    std::unique_ptr<COlvoObject> chart;

    Chart()
    {
        SetElementServices(nullptr);
        RegisterKindPainters();
        styles.AddStyle(FALSE, "first", "", "", 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FALSE);
        chart = std::make_unique<COlvoObject>(ElementKind::Table, &styles);
        COlvoObject& t = *chart;
        // Frees the cells and the inherent data that the new element may already have, and resets
        // pointer and size together, so that CreateCells starts from nothing with the counts and
        // the rectangle set below.
        for (COlvoObject* p : t.m_tableCells)
            delete p;
        t.m_tableCells.clear();
        delete[] t.m_pInherentData;
        t.m_pInherentData = nullptr;
        t.m_ObjectData.InherentDataSize = 0;
        const int rows = COlvoObject::GanttFirstTaskRow + kTasks;
        t.m_ObjectData.Property.TableSheet.ColCount = kCols;
        t.m_ObjectData.Property.TableSheet.RowCount = rows;
        t.m_ObjectData.Rect = RECT{0, 0, kWidth, rows * kRowHeight};
        t.m_ObjectData.DiagramStyle.Shape = 0;
        t.m_ObjectData.DiagramStyle.Shadow = 0;
        t.CreateCells();
        // The bar column takes most of the width.
        static const int widths[kCols] = {300, 900, 500, 700, 700, 400, 400, 400, 5700};
        // The entries lie row after row, so cell (r, c) is at r * kCols + c, and each row needs
        // the same widths. The shares add up to 10,000, of which the bar column has 5,700.
        TableCellEntry* pEntries = t.GetTableEntries();
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < kCols; ++c)
                pEntries[r * kCols + c].WidthShare = widths[c];
        calendar.Add(new CHoliday("holiday", 5, 3, -1));
        calendar.Add(new CHoliday("holiday", 5, 4, -1));
        calendar.Add(new CHoliday("holiday", 5, 5, -1));
        // Columns 2 to 7 go to the chart's own fields. That leaves column 0, whose cell IDs the
        // links use, column 1 for the task text and column 8 for the bars.
        t.InitGanttChart(calendar, 2, 3, 4, 5, 6, 7);
        t.SetGanttGoal(0, COleDateTime(2026, 1, 5, 0, 0, 0));
        t.SetGanttExclusive(3);
        for (int i = 0; i < kTasks; ++i)
        {
            const int row = COlvoObject::GanttFirstTaskRow + i;
            // Terms are in tenths of a day. 7919 leaves 2 when divided by 3, so the tasks run 10,
            // 30, 20 and again: 1, 3 and 2 days. The 100 even tasks of one chain alone add up to
            // 199 days.
            t.GetGanttRowCell(row)->m_ObjectData.Property.TermBarProp.Term = 10 * (1 + (i * 7919) % 3);
            t.GetCell(1, row)->SetText("Task");
        }
        // Two interleaved chains with a fork now and then: about a year.
        auto link = [&](int i, int j) {
            const int from = COlvoObject::GanttFirstTaskRow + i;
            const int to = COlvoObject::GanttFirstTaskRow + j;
            // Tested before any cell of row j is fetched, as the callers run past the end: links
            // 198 to 200 and 199 to 201 are dropped here.
            if (j >= kTasks)
                return;
            TermBarProperty& a = t.GetGanttRowCell(from)->m_ObjectData.Property.TermBarProp;
            TermBarProperty& b = t.GetGanttRowCell(to)->m_ObjectData.Property.TermBarProp;
            // Both lists are checked before either is written, so a link is stored on both sides
            // or on neither, and the fixed arrays can't overflow.
            if (a.NextCount >= COlvoObject::MaxGanttLinks || b.PrevCount >= COlvoObject::MaxGanttLinks)
                return;
            a.Next[a.NextCount++] = static_cast<WORD>(t.GetCell(0, to)->GetID());
            b.Prev[b.PrevCount++] = static_cast<WORD>(t.GetCell(0, from)->GetID());
        };
        for (int i = 0; i < kTasks; ++i)
        {
            link(i, i + 2);
            // The fork leads from an even task into the odd chain: task 8 precedes 10 and 9, and
            // task 9 then has both 7 and 8 before it.
            if (i % 8 == 0)
                link(i, i + 1);
        }
        // These calls work on the finished chart, so they come after all terms and links have been
        // entered.
        t.RenumberGanttTasks(false);
        t.UpdateLayout(false);
        t.UpdateGanttTotal();
        t.RecalcGanttSchedule();
    }

    // Later calls paint over earlier ones: the grid has to come first or it would cover the bars,
    // and the links last or the cells would hide them.
    void Draw(CDC* pDC)
    {
        COlvoObject& t = *chart;
        t.DrawGanttGrid(pDC, 100, DrawModeColor);
        t.DrawTableCells(pDC, t.GetRect(100, true, false, false, true), 100, DrawModeColor, true, nullptr);
        t.DrawGanttHeader(pDC, 100, DrawModeColor);
        t.DrawGanttLinks(pDC, 100, DrawModeColor);
    }

    // Clears the images kept by the two scale cells, rows 0 and 1 of the bar column, so the next
    // Draw has to paint them again. Other cells keep theirs.
    void DropScaleImages()
    {
        for (int r = 0; r < 2; ++r)
            chart->GetCell(kBarCol, r)->ClearDrawCache();
    }
};

void BM_GanttChartRepaint(benchmark::State& state)
{
    Chart c;
    // As high as the chart's own rectangle, rows times kRowHeight, so that no row falls off the
    // page and goes unmeasured.
    RasterFixture page(kWidth, (COlvoObject::GanttFirstTaskRow + kTasks) * kRowHeight);
    // This untimed draw creates the scale images; without it the first timed pass would paint them
    // instead of copying.
    c.Draw(&page.dc);
    for (auto _ : state)
        c.Draw(&page.dc);
    state.counters["total_days"] = c.chart->GetGanttTotalTerm() / 10;
}

void BM_GanttChartFirstPaint(benchmark::State& state)
{
    Chart c;
    RasterFixture page(kWidth, (COlvoObject::GanttFirstTaskRow + kTasks) * kRowHeight);
    for (auto _ : state)
    {
        // Dropped inside the loop, since the Draw that follows fills the images again. The cost of
        // dropping them is part of the time.
        c.DropScaleImages();
        c.Draw(&page.dc);
    }
    // Only shown beside the result; nothing compares the time with it.
    state.counters["goal_ms"] = 60;
}

void BM_GanttGridOnly(benchmark::State& state)
{
    Chart c;
    RasterFixture page(kWidth, (COlvoObject::GanttFirstTaskRow + kTasks) * kRowHeight);
    for (auto _ : state)
        c.chart->DrawGanttGrid(&page.dc, 100, DrawModeColor);
}

void BM_GanttHeaderCopy(benchmark::State& state)
{
    Chart c;
    RasterFixture page(kWidth, (COlvoObject::GanttFirstTaskRow + kTasks) * kRowHeight);
    // Fills the scale images before timing, so the loop measures copying alone.
    c.chart->DrawGanttHeader(&page.dc, 100, DrawModeColor);
    for (auto _ : state)
        c.chart->DrawGanttHeader(&page.dc, 100, DrawModeColor);
}

void BM_GanttLinksOnly(benchmark::State& state)
{
    Chart c;
    RasterFixture page(kWidth, (COlvoObject::GanttFirstTaskRow + kTasks) * kRowHeight);
    for (auto _ : state)
        c.chart->DrawGanttLinks(&page.dc, 100, DrawModeColor);
}

} // namespace

BENCHMARK(BM_GanttChartRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GanttChartFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GanttGridOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GanttHeaderCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GanttLinksOnly)->Unit(benchmark::kMillisecond);
