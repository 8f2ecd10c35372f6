// Gantt chart drawing: the link lines between the bars and to the task that
// ends last, the day columns behind the bars, the scale rows painted once
// into images and straight into printers, golden images of a chart of 12
// tasks over a month with holidays, and the contact sheet of cards and
// charts for a person to look at.
#include "../table/TableTestSupport.h"
#include "tests/model/render/CardsTestSupport.h"
#include "tests/model/render/GoldenImages.h"
#include "tests/model/render/RenderTestSupport.h"
#include "tests/support/DrawingTestSupport.h"
#include "tests/support/GuiApp.h"

#include "foundation/calendar/Holiday.h"
#include "foundation/image/BitmapDC.h"
#include "model/gantt/GanttDateScale.h"
#include "model/gantt/GanttToday.h"
#include "model/render/DrawFlags.h"
#include "model/render/ScaledStyle.h"

#include <QPainter>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace gantt_chart_draw_test
{

namespace
{

COleDateTime D(int y, int m, int d)
{
    return COleDateTime(y, m, d, 0, 0, 0);
}

COleDateTime FixedNow()
{
    return D(2026, 1, 5);
}

constexpr int PersonCol = 2;
constexpr int StartCol = 3;
constexpr int EndCol = 4;
constexpr int TermCol = 5;
constexpr int PrevCol = 6;
constexpr int AttainCol = 7;
constexpr int BarCol = 8;

constexpr int Row(int n)
{
    return COlvoObject::GanttFirstTaskRow + n - 1;
}

// The chart's place on the test pages: 1100 x 30 units a row.
constexpr int kLeft = 10;
constexpr int kTop = 10;
constexpr int kWidth = 1100;
constexpr int kRowHeight = 30;

bool IsVertical(const RecordedCall& c)
{
    return c.shape.points.size() == 2 && c.shape.points[0].x == c.shape.points[1].x;
}

bool IsHorizontal(const RecordedCall& c)
{
    return c.shape.points.size() == 2 && c.shape.points[0].y == c.shape.points[1].y;
}

// The grid as it was drawn before the columns were let stand for the box
// under them: the whole white box, then every column over it.
void DrawGridAsBefore(COlvoObject& chart, CDC* pDC, const RECT& rc, int nZoom, DWORD dwFlags)
{
    int nCount = 0, nCells = 0, nWidth = 0, nFirst = 0;
    chart.LayoutGanttScale(nCount, nCells, nWidth, nFirst);
    const GanttScaleCache* pCache = chart.GetGanttScaleCache();
    COlvoObject* pLower = chart.GetCell(COlvoObject::GanttRoleColumn(chart.m_ObjectData.Property.TableSheet.BarCol), 1);
    COLORREF holiday = RGB(255, 240, 240), sunday = RGB(255, 224, 224), saturday = RGB(224, 224, 255);
    const COLORREF light = RGB(240, 240, 240), white = RGB(255, 255, 255);
    if (GetDrawMode(dwFlags) == DrawModeMonochrome)
    {
        holiday = sunday = RGB(220, 220, 220);
        saturday = RGB(230, 230, 230);
        dwFlags = 0;
    }
    COlvoObject b(ElementKind::Rectangle, chart.m_pStyleTable, 20, 4, 8);
    b.m_ObjectData.DiagramStyle.Shadow = 0;
    b.m_ObjectData.DiagramStyle.TransparentRate = 0;
    auto drawAt = [&](int l, int t, int r, int bottom, COLORREF fill) {
        b.SetBackground(fill);
        b.m_ObjectData.Rect = RECT{l, t, r, bottom};
        b.ClearDrawCache();
        b.Draw(pDC, nZoom, dwFlags, false, nullptr, nullptr);
    };
    drawAt(rc.left, rc.top, rc.right, rc.bottom, white);
    if (pCache == nullptr || pLower == nullptr)
        return;
    CRect area(rc);
    area.DeflateRect(5, 0);
    const CRect page = pLower->ToPageRect(pLower->m_ObjectData.Rect);
    const CPoint shift(page.left - pLower->m_ObjectData.Rect.left, page.top - pLower->m_ObjectData.Rect.top);
    const bool bDays = chart.GetGanttSmallUnit() == 0 && (chart.GetGanttExclusive() & 0x1000) == 0;
    const CHolidayCalendar* pCalendar = chart.GetGanttCalendar();
    COleDateTime start;
    chart.GetGanttStartDate(start);
    int i = 0;
    for (const GanttScaleCell& cell : pCache->cells)
    {
        COLORREF fill = white;
        if (!bDays)
            fill = (i % 2) != 0 ? light : white;
        else
        {
            const COleDateTime day = start + COleDateTimeSpan(i, 0, 0, 0);
            const int weekday = day.GetDayOfWeek();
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
            drawAt(left, area.top, right, area.bottom, fill);
    }
}

} // namespace

class GanttChartDraw : public TableTest
{
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        previousClock = CHoliday::SetClock(&FixedNow);
        RegisterKindPainters();
        // The chart's named styles with the program's colours: task bars
        // (standard blue, critical red), progress, slack and the links.
        const struct
        {
            UINT id;
            int width;
            COLORREF line, fill;
        } named[] = {{40514, 0, 0xFF0000, 0xFFFFFF},
                     {40515, 0, 0x0000FF, 0xFFFFFF},
                     {40517, 0, 0, 0},
                     {40518, 1, 0x808080, 0xFFFFFF},
                     {40519, 1, 0xFF8080, 0xFFFFFF}};
        for (const auto& n : named)
            styles.AddStyle(FALSE, OlvoLoadString(n.id), "", "", 80, 0, CLR_NONE, 0, 0, 0, 1, 1, 1, 0, n.width, n.line,
                            n.fill, 0, 0, 0, FALSE);
    }
    void TearDown() override
    {
        CHoliday::SetClock(previousClock);
        TableTest::TearDown();
    }

    // A day-unit chart starting Monday 2026-01-05 with weekends off, the
    // tasks of the given durations in days, laid out and scheduled.
    COlvoObject& MakeChart(const std::vector<int>& days, const std::vector<std::pair<int, int>>& links,
                           const std::vector<int>& milestones = {})
    {
        const int rows = COlvoObject::GanttFirstTaskRow + static_cast<int>(days.size());
        COlvoObject& t = MakeTable(BarCol + 1, rows, RECT{kLeft, kTop, kLeft + kWidth, kTop + rows * kRowHeight});
        SetColumnWidths(t, {300, 1000, 500, 700, 700, 400, 400, 400, 5600});
        t.SetGanttTermUnit(0);
        GanttToday::ScopedToday fixed(D(2026, 1, 5));
        t.InitGanttChart(calendar, PersonCol, StartCol, EndCol, TermCol, PrevCol, AttainCol);
        t.SetGanttGoal(0, D(2026, 1, 5));
        t.SetGanttExclusive(3);
        int n = 1;
        for (int d : days)
        {
            Bar(t, Row(n)).Term = d * 10;
            t.GetCell(1, Row(n))->SetText(("task " + std::to_string(n)).c_str());
            ++n;
        }
        for (auto [a, b] : links)
            Link(t, a, b);
        for (int m : milestones)
            Bar(t, Row(m)).Type = 1;
        t.RenumberGanttTasks(false);
        t.UpdateLayout(false);
        t.UpdateGanttTotal();
        t.RecalcGanttSchedule();
        // The test table's cells have no colours of their own: give them
        // white ground and black lines, as the program's cell styles do.
        for (COlvoObject* pCell : t.m_tableCells)
        {
            StyleData& s = *pCell->GetStyle();
            if (s.Background == 0)
                s.Background = RGB(255, 255, 255);
            s.BackColor = CLR_NONE;
        }
        return t;
    }

    static TermBarProperty& Bar(const COlvoObject& chart, int nRow)
    {
        return chart.GetGanttRowCell(nRow)->m_ObjectData.Property.TermBarProp;
    }

    static void Link(COlvoObject& chart, int a, int b)
    {
        TermBarProperty& from = Bar(chart, Row(a));
        TermBarProperty& to = Bar(chart, Row(b));
        from.Next[from.NextCount++] = static_cast<WORD>(chart.GetCell(0, Row(b))->GetID());
        to.Prev[to.PrevCount++] = static_cast<WORD>(chart.GetCell(0, Row(a))->GetID());
    }

    // The bar area of a row at 100 (page coordinates) and the chart's length.
    static CRect BarArea(COlvoObject& chart, int nRow)
    {
        COlvoObject* c = chart.GetCell(BarCol, nRow);
        CRect r = c->ToPageRect(c->m_ObjectData.Rect);
        r.DeflateRect(5, 0);
        return r;
    }

    static std::vector<RecordedCall> Links(COlvoObject& chart, int zoom = 100)
    {
        RecordingFixture fx;
        chart.DrawGanttLinks(&fx.dc, zoom, DrawModeColor);
        return fx.Shapes(CDeviceShape::Polyline);
    }

    // 12 tasks over January 2026 with two holidays: chains that join, a
    // milestone at the end, and a chain with slack.
    COlvoObject& MakeMonthChart()
    {
        calendar.Add(new CHoliday("holiday", 1, 12, -1));
        calendar.Add(new CHoliday("holiday", 1, 20, -1));
        COlvoObject& chart =
            MakeChart({4, 3, 5, 2, 6, 3, 4, 0, 3, 5, 2, 4},
                      {{1, 2}, {2, 3}, {1, 4}, {4, 5}, {3, 6}, {5, 6}, {6, 7}, {7, 8}, {9, 10}, {10, 11}}, {8});
        for (int n = 1; n <= 12; ++n)
            chart.GetCell(1, Row(n))->SetText(("Task " + std::to_string(n)).c_str());
        return chart;
    }

    // The whole chart through the drawing entry, scale images made anew.
    QImage DrawChart(COlvoObject& chart, int zoom, DWORD flags)
    {
        const CRect r = chart.GetRect(100, true, false, false, true);
        RasterFixture fx((r.right + kLeft) * zoom / 100, (r.bottom + kTop) * zoom / 100, RGB(255, 255, 255));
        chart.ClearDrawCache();
        for (int row = 0; row < 2; ++row)
            chart.GetCell(BarCol, row)->ClearDrawCache();
        chart.Draw(&fx.dc, zoom, flags, true, nullptr, nullptr);
        return fx.Pixels();
    }

    CHolidayCalendar calendar;
    CHoliday::Clock previousClock = nullptr;
    StandInPainters m_clear; // empties the painter table afterwards
};

// B starts the day after A ends: one short vertical connector with an arrow
// halfway between A's end and B's start.
TEST_F(GanttChartDraw, AdjacentTasksGetOneConnector)
{
    COlvoObject& chart = MakeChart({3, 2}, {{1, 2}});
    const std::vector<RecordedCall> lines = Links(chart);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(IsVertical(lines[0]));
    const CRect a = BarArea(chart, Row(1));
    const CRect b = BarArea(chart, Row(2));
    // From A's middle (5 lower: A shows no slack) to 5 short of B's middle.
    EXPECT_EQ(lines[0].shape.points[0].y, (a.top + a.bottom) / 2 + 5);
    EXPECT_EQ(lines[0].shape.points[1].y, (b.top + b.bottom) / 2 - 5);
    EXPECT_GT(lines[0].shape.points[0].x, a.left);
    EXPECT_LT(lines[0].shape.points[0].x, a.right);
}

// A delayed B: horizontal at A's height to B's start, then down with an
// arrow.
TEST_F(GanttChartDraw, DelayedTaskGetsAnElbow)
{
    COlvoObject& chart = MakeChart({3, 2, 6}, {{1, 2}, {2, 3}});
    Bar(chart, Row(2)).Pos = 10;
    const std::vector<RecordedCall> lines = Links(chart);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(IsHorizontal(lines[0]));
    EXPECT_TRUE(IsVertical(lines[1]));
    EXPECT_EQ(lines[0].shape.points[1].x, lines[1].shape.points[0].x);
    const CRect a = BarArea(chart, Row(1));
    EXPECT_EQ(lines[0].shape.points[0].y, (a.top + a.bottom) / 2);
    EXPECT_GT(lines[0].shape.points[1].x, lines[0].shape.points[0].x);
}

// Between critical tasks the line is solid and heavier (width code 1); a
// task with slack makes it thin (width code 0). At 400 % that is 4 and 2.
TEST_F(GanttChartDraw, LinkPenFollowsSlack)
{
    struct Case
    {
        const char* name;
        int margin;
        int penWidth;
    } cases[] = {{"critical", 0, 4}, {"with slack", 30, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        COlvoObject& chart = MakeChart({3, 2}, {{1, 2}});
        Bar(chart, Row(2)).Margin = c.margin;
        const std::vector<RecordedCall> lines = Links(chart, 400);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].shape.penWidth, c.penWidth);
    }
}

// Three unlinked tasks ending on different days: the two that end earlier
// are joined to the right edge of the bar area and down or up to the one
// that ends last.
TEST_F(GanttChartDraw, EndTasksJoinTheOneThatEndsLast)
{
    COlvoObject& chart = MakeChart({2, 4, 1}, {});
    const std::vector<RecordedCall> lines = Links(chart);
    ASSERT_EQ(lines.size(), 4u);
    const CRect area = BarArea(chart, Row(2));
    const int lastY = (area.top + area.bottom) / 2;
    for (size_t i = 0; i < 4; i += 2)
    {
        EXPECT_TRUE(IsHorizontal(lines[i]));
        EXPECT_EQ(lines[i].shape.points[1].x, area.right);
        EXPECT_TRUE(IsVertical(lines[i + 1]));
        EXPECT_EQ(lines[i + 1].shape.points[0].x, area.right);
        EXPECT_EQ(lines[i + 1].shape.points[1].y, lastY);
    }
}

// The columns behind the bars: weekends in their colours, holidays of the
// chart's calendar in the holiday colour, Tuesdays and Thursdays light grey;
// with 0x1000 the columns simply alternate.
TEST_F(GanttChartDraw, GridColumns)
{
    calendar.Add(new CHoliday("holiday", 1, 7, -1)); // Wednesday
    COlvoObject& chart = MakeChart({10}, {});
    const CRect area = BarArea(chart, Row(1));
    struct Case
    {
        const char* name;
        int exclusive;
        DWORD flags;
        std::vector<COLORREF> first; // the first seven day columns from Monday
    } cases[] = {
        {"colour",
         3,
         DrawModeColor,
         {RGB(255, 255, 255), RGB(240, 240, 240), RGB(255, 240, 240), RGB(240, 240, 240), RGB(255, 255, 255),
          RGB(224, 224, 255), RGB(255, 224, 224)}},
        {"black and white",
         3,
         DrawModeMonochrome,
         {RGB(255, 255, 255), RGB(240, 240, 240), RGB(220, 220, 220), RGB(240, 240, 240), RGB(255, 255, 255),
          RGB(230, 230, 230), RGB(220, 220, 220)}},
        {"alternating",
         3 | 0x1000,
         DrawModeColor,
         {RGB(255, 255, 255), RGB(240, 240, 240), RGB(255, 255, 255), RGB(240, 240, 240)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        chart.SetGanttExclusive(c.exclusive);
        chart.ClearDrawCache();
        int nCount = 0, nCells = 0, nWidth = 0, nFirst = 0;
        chart.LayoutGanttScale(nCount, nCells, nWidth, nFirst);
        const GanttScaleCache* pCache = chart.GetGanttScaleCache();
        ASSERT_NE(pCache, nullptr);
        ASSERT_GE(pCache->cells.size(), c.first.size());
        RasterFixture fx(kLeft + kWidth + 10, area.bottom + 10, RGB(0, 0, 0));
        chart.DrawGanttGridRect(&fx.dc, area, 100, c.flags);
        const QImage img = fx.Pixels();
        const CPoint shift =
            chart.GetCell(BarCol, 1)->ToPageRect(chart.GetCell(BarCol, 1)->m_ObjectData.Rect).TopLeft() -
            CPoint(chart.GetCell(BarCol, 1)->m_ObjectData.Rect.left, chart.GetCell(BarCol, 1)->m_ObjectData.Rect.top);
        for (size_t i = 0; i < c.first.size(); ++i)
        {
            SCOPED_TRACE("column " + std::to_string(i));
            const CRect cell = pCache->cells[i].rect;
            const int x = (cell.left + cell.right) / 2 + shift.x;
            const QRgb p = img.pixel(x, (area.top + area.bottom) / 2) & 0xFFFFFF;
            const COLORREF want = c.first[i];
            EXPECT_EQ(p, qRgb(GetRValue(want), GetGValue(want), GetBValue(want)) & 0xFFFFFF);
        }
    }
}

// Where the columns cover the white box under them, the box is painted only
// beside them; the pixels are those of the whole box painted first, over
// random charts, holidays, units, outline styles, drawing modes, zooms,
// scroll offsets, clips and raster operations.
TEST_F(GanttChartDraw, GridColumnsCoveringTheBoxMatchTheWholeBox)
{
    std::mt19937 rng(4545);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const CString standard = OlvoLoadString(GetDefaultStyleId(ElementKind::Rectangle));
    StyleEntry* pStyle = styles.Find(standard);
    if (pStyle == nullptr)
        pStyle = styles.AddStyle(FALSE, standard, "", "", 80, 0, CLR_NONE, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0xFFFFFF, 0, 0, 0,
                                 FALSE);
    ASSERT_NE(pStyle, nullptr);
    static const COLORREF kLines[] = {RGB(0, 0, 0), RGB(0, 0, 0), RGB(200, 30, 30), RGB(128, 128, 128), CLR_NONE};
    static const LONG kPenStyles[] = {PS_SOLID, PS_SOLID, PS_SOLID, PS_DASH, PS_DOT, PS_NULL, 9};
    static const SHORT kWidths[] = {0, 0, 1, 2, 3, 5, static_cast<SHORT>(WidthCodeDouble)};
    static const DWORD kFlags[] = {DrawModeColor,
                                   DrawModeColor,
                                   DrawModeGray,
                                   DrawModeMonochrome,
                                   DrawModeSelection,
                                   DrawModeHighlight,
                                   DrawModeSketch,
                                   DrawModeColor | DrawFlag::Presentation,
                                   DrawModeColor | DrawFlag::Outline,
                                   DrawModeColor | DrawFlag::NoFileIconText};
    static const int kZooms[] = {20, 25, 33, 50, 75, 100, 100, 125, 150, 200, 300, 400};
    static const int kRops[] = {R2_COPYPEN, R2_COPYPEN, R2_COPYPEN, R2_NOTXORPEN, R2_MASKPEN};
    auto any = [&](const auto& table) { return table[pick(0, static_cast<int>(std::size(table)) - 1)]; };
    for (int round = 0; round < 160; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        calendar.RemoveAll();
        for (int h = pick(0, 4); h > 0; --h)
            calendar.Add(new CHoliday("holiday", pick(1, 2), pick(1, 28), -1));
        std::vector<int> days;
        for (int n = pick(1, 12); n > 0; --n)
            days.push_back(pick(0, 9));
        std::vector<std::pair<int, int>> links;
        for (int k = 1; k < static_cast<int>(days.size()); ++k)
            if (pick(0, 2) == 0)
                links.emplace_back(k, k + 1);
        pStyle->Foreground = any(kLines);
        pStyle->Style = any(kPenStyles);
        pStyle->Width = any(kWidths);
        pStyle->Depth = pick(0, 1) * pick(0, 10);
        COlvoObject& chart = MakeChart(days, links);
        chart.SetGanttExclusive(pick(0, 3) == 0 ? 3 | 0x1000 : 3);
        if (pick(0, 4) == 0)
            chart.SetGanttSmallUnit(pick(1, 2));
        chart.ClearDrawCache();

        // The bar column over all task rows, or some of its rows, or
        // narrower than the column.
        COlvoObject* pTop = chart.GetCell(BarCol, 2);
        COlvoObject* pBottom = chart.GetCell(BarCol, TableRows(chart) - 1);
        CRect rc(pTop->ToPageRect(pTop->m_ObjectData.Rect).TopLeft(),
                 pBottom->ToPageRect(pBottom->m_ObjectData.Rect).BottomRight());
        if (pick(0, 3) == 0)
            rc.top += kRowHeight * pick(0, static_cast<int>(days.size()) - 1);
        if (pick(0, 4) == 0)
            rc.DeflateRect(pick(0, 60), 0, pick(0, 60), 0);
        const DWORD flags = any(kFlags);
        const int zoom = any(kZooms);
        const CPoint scroll(-pick(0, std::max(1, rc.right * zoom / 100 - 300)),
                            -pick(0, std::max(1, rc.bottom * zoom / 100 - 200)));
        const int clip = pick(0, 3);
        const CRect box(pick(0, 400), pick(0, 250), pick(500, 1000), pick(300, 500));
        const int rop = any(kRops);
        const COLORREF ground = RGB(pick(0, 255), pick(0, 255), pick(0, 255));
        SCOPED_TRACE("flags " + std::to_string(flags) + ", zoom " + std::to_string(zoom) + ", line " +
                     std::to_string(pStyle->Style) + "/" + std::to_string(pStyle->Width) + "/" +
                     std::to_string(pStyle->Foreground) + ", clip " + std::to_string(clip) + ", rop " +
                     std::to_string(rop) + ", rect " + std::to_string(rc.left) + "," + std::to_string(rc.top) + "," +
                     std::to_string(rc.right) + "," + std::to_string(rc.bottom));
        auto draw = [&](bool bBefore) {
            auto fx = std::make_unique<RasterFixture>(1000, 500, ground);
            CDC& dc = fx->dc;
            dc.SetViewportOrg(scroll);
            if (clip == 1)
                dc.IntersectClipRect(box - scroll);
            else if (clip == 2)
                dc.ExcludeClipRect(box - scroll);
            dc.SetROP2(rop);
            if (bBefore)
                DrawGridAsBefore(chart, &dc, rc, zoom, flags);
            else
                chart.DrawGanttGridRect(&dc, rc, zoom, flags);
            return fx->Pixels();
        };
        const QImage before = draw(true);
        const QImage now = draw(false);
        EXPECT_EQ(before == now ? 0 : DifferingPixels(before, now), 0);
    }
}

// On a display the scale is painted once into images kept on the two scale
// cells and copied afterwards; a printer gets it drawn straight in and the
// images stay as they were.
TEST_F(GanttChartDraw, ScaleImagesOnDisplaysOnly)
{
    COlvoObject& chart = MakeChart({3, 2}, {{1, 2}});
    COlvoObject* pLower = chart.GetCell(BarCol, 1);
    COlvoObject* pUpper = chart.GetCell(BarCol, 0);
    {
        RecordingFixture printer(DT_RASPRINTER);
        chart.DrawGanttHeader(&printer.dc, 100, DrawModeColor);
        EXPECT_EQ(pLower->m_pDrawCache, nullptr);
        EXPECT_EQ(pUpper->m_pDrawCache, nullptr);
        EXPECT_FALSE(printer.calls.empty());
    }
    RasterFixture screen(900, 200, RGB(255, 255, 255));
    chart.DrawGanttHeader(&screen.dc, 100, DrawModeColor);
    ASSERT_NE(pLower->m_pDrawCache, nullptr);
    ASSERT_NE(pUpper->m_pDrawCache, nullptr);
    EXPECT_EQ(pLower->m_nDrawCacheZoom, 100);
    void* pImage = pLower->m_pDrawCache;
    const QImage first = screen.Pixels();
    // Drawn again at the same zoom: the same images, the same pixels.
    RasterFixture again(900, 200, RGB(255, 255, 255));
    chart.DrawGanttHeader(&again.dc, 100, DrawModeColor);
    EXPECT_EQ(pLower->m_pDrawCache, pImage);
    EXPECT_EQ(again.Pixels(), first);
    // Another zoom makes new ones.
    RasterFixture zoomed(1800, 400, RGB(255, 255, 255));
    chart.DrawGanttHeader(&zoomed.dc, 200, DrawModeColor);
    EXPECT_EQ(pLower->m_nDrawCacheZoom, 200);
}

// The redraw after an edit gives the bar column the same pixels as the full
// drawing: grid, scale rows, bars and links.
TEST_F(GanttChartDraw, RedrawAfterEditMatchesTheFullDrawing)
{
    COlvoObject& chart = MakeMonthChart();
    const QImage full = DrawChart(chart, 100, DrawModeColor);
    const CRect r = chart.GetRect(100, true, false, false, true);
    RasterFixture fx(r.right + kLeft, r.bottom + kTop, RGB(255, 255, 255));
    chart.DrawGanttChart(&fx.dc, 100);
    const QImage redraw = fx.Pixels();
    COlvoObject* pTop = chart.GetCell(BarCol, 0);
    COlvoObject* pBottom = chart.GetCell(BarCol, TableRows(chart) - 1);
    CRect column(pTop->ToPageRect(pTop->m_ObjectData.Rect).TopLeft(),
                 pBottom->ToPageRect(pBottom->m_ObjectData.Rect).BottomRight());
    column.DeflateRect(2, 2); // the neighbours' frames may touch the edges
    int diff = 0;
    for (int y = column.top; y < column.bottom; ++y)
        for (int x = column.left; x < column.right; ++x)
            diff += (full.pixel(x, y) & 0xFFFFFF) != (redraw.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(diff, 0);
}

// Cells drawn together share the fonts of their styles; a cell drawn on
// its own builds its own. The pixels are the same over random charts, cell
// styles and texts, zooms, modes and text qualities.
TEST_F(GanttChartDraw, CellsDrawnTogetherMatchCellsDrawnAlone)
{
    std::mt19937 rng(45);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    static const char* const kTexts[] = {
        "", "A", "Kim", "\x93\xfa\x96\x7b\x8c\xea", "2026/01/05", "42", "a rather long name that wraps"};
    static const SHORT kSizes[] = {0, 60, 80, 90, 120, 200};
    static const COLORREF kColours[] = {RGB(0, 0, 0), RGB(200, 0, 0), RGB(0, 0, 160)};
    for (int round = 0; round < 12; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<int> days;
        std::vector<std::pair<int, int>> links;
        const int n = pick(3, 10);
        for (int i = 0; i < n; ++i)
            days.push_back(pick(0, 6));
        for (int i = 1; i <= n; ++i)
            for (int j = i + 1; j <= n; ++j)
                if (pick(0, 3) == 0)
                    links.emplace_back(i, j);
        COlvoObject& chart = MakeChart(days, links);
        for (int r = COlvoObject::GanttFirstTaskRow; r < TableRows(chart); ++r)
            chart.GetCell(PersonCol, r)->SetText(kTexts[pick(0, static_cast<int>(std::size(kTexts)) - 1)]);
        for (COlvoObject* pCell : chart.m_tableCells)
        {
            StyleData& s = *pCell->GetStyle();
            s.FontSize = kSizes[pick(0, static_cast<int>(std::size(kSizes)) - 1)];
            s.Effect = (s.Effect & ~1u) | static_cast<DWORD>(pick(0, 1));
            s.TextColor = kColours[pick(0, 2)];
            if (pick(0, 5) == 0)
                pCell->SetSelect(true);
        }
        const CRect rc = chart.GetRect(100, true, false, false, true);
        for (DWORD flags : {static_cast<DWORD>(DrawModeColor), static_cast<DWORD>(DrawModeMonochrome),
                            static_cast<DWORD>(DrawModeSelection), DrawModeColor | DrawFlag::Presentation,
                            static_cast<DWORD>(DrawModeHighlight)})
            for (int zoom : {50, 100, 150})
            {
                SCOPED_TRACE("flags " + std::to_string(flags) + ", zoom " + std::to_string(zoom));
                const int w = (rc.right + kLeft) * zoom / 100;
                const int h = (rc.bottom + kTop) * zoom / 100;
                auto dropScale = [&] {
                    for (int row = 0; row < 2; ++row)
                        chart.GetCell(BarCol, row)->ClearDrawCache();
                };
                RasterFixture alone(w, h);
                dropScale();
                const TableCellEntry* pEntries = chart.GetTableEntries();
                for (int i = 0; i < chart.GetTableEntryCount(); ++i)
                    if (COlvoObject* pCell = chart.GetTableCell(i);
                        pCell && pEntries[i].WidthShare != 0 && pEntries[i].HeightShare != 0)
                        pCell->Draw(&alone.dc, zoom, flags, true, nullptr, nullptr);
                RasterFixture together(w, h);
                dropScale();
                chart.DrawTableCells(&together.dc, rc, zoom, flags, true, nullptr);
                EXPECT_EQ(DifferingPixels(alone, together), 0);
            }
    }
}

TEST_F(GanttChartDraw, GoldenImages)
{
    for (const GoldenMode& mode : kGoldenModes)
        for (int zoom : kGoldenZooms)
        {
            const std::string name = GoldenName("gantt-chart", "month", zoom, mode.name);
            SCOPED_TRACE(name);
            COlvoObject& chart = MakeMonthChart();
            EXPECT_TRUE(MatchesRenderGolden(DrawChart(chart, zoom, mode.flags), name));
        }
}

// Cards of every style and the month chart, for a person to look at.
TEST_F(GanttChartDraw, ContactSheet)
{
    using namespace CardsTestSupport;
    EnsureGuiApp(); // the captions
    std::vector<std::pair<std::string, QImage>> tiles;
    for (const CardCase& c : CardCases())
    {
        auto e = c.make();
        tiles.emplace_back(c.name, DrawGoldenPicture(*e, kPage, 100, DrawModeColor));
    }
    {
        PileCard pile;
        tiles.emplace_back("pile", DrawGoldenPicture(*pile.card, kPage, 100, DrawModeColor));
    }
    for (const GoldenMode& mode : kGoldenModes)
    {
        auto e = MakeCard("Card text wraps");
        e->m_ObjectData.DiagramStyle.Shadow = 3;
        e->m_ObjectData.DiagramStyle.Depth = 8;
        for (int zoom : kGoldenZooms)
            tiles.emplace_back(std::string("shadow ") + std::to_string(zoom) + " " + mode.name,
                               DrawGoldenPicture(*e, kPage, zoom, mode.flags));
    }
    const int cols = 6, cellW = 320, cellH = 250;
    const int cardRows = static_cast<int>((tiles.size() + cols - 1) / cols);
    COlvoObject& chart = MakeMonthChart();
    const QImage charts[] = {DrawChart(chart, 100, DrawModeColor), DrawChart(chart, 100, DrawModeGray),
                             DrawChart(chart, 100, DrawModeMonochrome)};
    const int chartH = charts[0].height() + 25;
    QImage sheet(std::max(cols * cellW, charts[0].width() + 10), cardRows * cellH + 3 * chartH, QImage::Format_RGB32);
    sheet.fill(qRgb(230, 230, 230));
    QPainter painter(&sheet);
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        const int x = static_cast<int>(i % cols) * cellW + 5;
        const int y = static_cast<int>(i / cols) * cellH + 5;
        painter.drawText(x, y + 12, QString::fromStdString(tiles[i].first));
        painter.drawImage(x, y + 18, tiles[i].second);
    }
    const char* const captions[] = {"Gantt chart, 100 %, colour", "Gantt chart, 100 %, grey",
                                    "Gantt chart, 100 %, black and white"};
    for (int i = 0; i < 3; ++i)
    {
        const int y = cardRows * cellH + i * chartH;
        painter.drawText(5, y + 14, captions[i]);
        painter.drawImage(5, y + 20, charts[i]);
    }
    painter.end();
    EXPECT_TRUE(sheet.save(QString(TIVANE_BINARY_DIR) + "/render2-cards-gantt-contact-sheet.png", "PNG"));
}

} // namespace gantt_chart_draw_test
