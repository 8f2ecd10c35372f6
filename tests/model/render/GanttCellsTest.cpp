// The cells of a Gantt chart: golden images of a chart's cells (bars,
// float, progress, days off, a milestone, durations), the milestone's
// diamond, the progress band's length, and the empty white bar cell.
#include "tests/model/render/TablePaintingSupport.h"

#include <QPainter>

// This file's own names, apart from those of the files built with it.
namespace gantt_cells_test
{

using namespace TablePaintingSamples;

namespace
{

constexpr COLORREF kProgressFill = RGB(0, 200, 0);
constexpr COLORREF kStandardFill = RGB(80, 120, 255);
constexpr COLORREF kCriticalFill = RGB(255, 90, 90);

int CountInRow(const QImage& image, int y, COLORREF c, int& first, int& last)
{
    int n = 0;
    first = -1;
    last = -1;
    for (int x = 0; x < image.width(); ++x)
        if (PixelAt(image, x, y) == c)
        {
            if (first < 0)
                first = x;
            last = x;
            ++n;
        }
    return n;
}

} // namespace

class GanttCellsTest : public TablePaintingTest
{
protected:
    // Five tasks: 1 -> 2 -> 4 critical, 3 with float, 5 a milestone; the
    // 12th (a holiday) and the weekends fall inside the bars.
    COlvoObject& MakeChart()
    {
        COlvoObject& t = MakeSampleChart({3, 4, 2, 3, 0}, {{1, 2}, {2, 4}, {3, 4}}, {"50", "150", "30", "0", ""});
        t.GetGanttRowCell(TaskRow(5))->m_ObjectData.Property.TermBarProp.Type = 1;
        t.UpdateGanttTotal();
        t.RecalcGanttSchedule();
        return t;
    }

    // The bar cell of task n and its picture at 100 %.
    QImage BarPicture(COlvoObject& chart, int n, DWORD flags = DrawModeColor)
    {
        COlvoObject& cell = *chart.GetGanttRowCell(TaskRow(n));
        RasterFixture fx(kChartPage.cx, kChartPage.cy);
        cell.Draw(&fx.dc, 100, flags, true, nullptr, nullptr);
        return fx.Pixels();
    }
};

// The cells alone, without the chart's calendar grid and links (which the
// chart drawing adds over them); the header cells show the date scale.
TEST_F(GanttCellsTest, GoldenImages)
{
    for (const GoldenMode& mode : kGoldenModes)
        for (int zoom : kGoldenZooms)
        {
            const std::string name = GoldenName("gantt-cells", "five-tasks", zoom, mode.name);
            SCOPED_TRACE(name);
            COlvoObject& t = MakeChart();
            RasterFixture fx(kChartPage.cx * zoom / 100, kChartPage.cy * zoom / 100);
            t.DrawTableCells(&fx.dc, t.GetRect(100, true, false, false, true), zoom, mode.flags, true, nullptr);
            EXPECT_TRUE(MatchesRenderGolden(fx.Pixels(), name));
        }
}

// A milestone without duration is a diamond 5 units each way round its day.
TEST_F(GanttCellsTest, MilestoneDiamond)
{
    COlvoObject& t = MakeChart();
    COlvoObject& cell = *t.GetGanttRowCell(TaskRow(5));
    TermBarProperty s{};
    ASSERT_TRUE(cell.GetTaskSchedule(s, nullptr, nullptr, nullptr));
    CRect rc = cell.GetRect(100, true, false, false, true);
    rc.DeflateRect(5, 0);
    const int x = rc.left + (s.Top + s.Pos) * rc.Width() / s.Total;
    const int mid = (rc.top + rc.bottom) / 2;
    RecordingFixture fx;
    cell.Draw(&fx.dc, 100, DrawModeColor, true, nullptr, nullptr);
    const auto polys = fx.Shapes(CDeviceShape::Polygon);
    ASSERT_FALSE(polys.empty());
    const std::vector<POINT> want{{x - 5, mid}, {x, mid - 5}, {x + 5, mid}, {x, mid + 5}};
    EXPECT_EQ(polys.front().shape.points, want);
}

// Progress over 100 % covers the whole bar; 0 or below draws none.
TEST_F(GanttCellsTest, ProgressBand)
{
    COlvoObject& t = MakeChart();
    struct Case
    {
        const char* name;
        const char* text;
        bool drawn;
        bool whole;
    } cases[] = {{"150 %", "150", true, true},      {"100 %", "100", true, true},
                 {"50 %", "50", true, false},       {"0 %", "0", false, false},
                 {"negative", "-20", false, false}, {"not a number", "done", false, false}};
    COlvoObject& cell = *t.GetGanttRowCell(TaskRow(1));
    const CRect rc = cell.GetRect(100, true, false, false, true);
    const int mid = (rc.top + rc.bottom) / 2;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        t.GetCell(AttainCol, TaskRow(1))->SetText(c.text);
        const QImage image = BarPicture(t, 1);
        int pFirst, pLast, bFirst, bLast;
        const int n = CountInRow(image, mid, kProgressFill, pFirst, pLast);
        CountInRow(image, mid - 4, kCriticalFill, bFirst, bLast);
        EXPECT_EQ(n > 0, c.drawn);
        ASSERT_GE(bFirst, 0);
        if (c.whole)
        {
            EXPECT_GE(pLast, bLast - 1);
        }
        else if (c.drawn)
        {
            EXPECT_LT(pLast, bLast - 5);
        }
    }
}

// A bar cell in a thumbnail, or one without a schedule, is an empty white cell.
TEST_F(GanttCellsTest, BarCellWithoutScheduleIsWhite)
{
    COlvoObject& t = MakeChart();
    COlvoObject& cell = *t.GetGanttRowCell(TaskRow(1));
    cell.GetStyle()->Background = RGB(255, 255, 0);
    const CRect rc = cell.GetRect(100, true, false, false, true);
    const int mid = (rc.top + rc.bottom) / 2;
    int first, last;
    const QImage thumb = BarPicture(t, 1, DrawModeThumbnail);
    EXPECT_EQ(PixelAt(thumb, rc.left + 3, mid), kWhite);
    EXPECT_EQ(CountInRow(thumb, mid - 4, kCriticalFill, first, last), 0);
    cell.m_ObjectData.Property.TermBarProp.Term = 0;
    const QImage none = BarPicture(t, 1);
    EXPECT_EQ(PixelAt(none, rc.left + 3, mid), kWhite);
}

// An hour chart (working day 9 to 17) draws its bars from the hour schedule,
// stepping its off hours one by one.
TEST_F(GanttCellsTest, HourChartBars)
{
    COlvoObject& t = MakeSampleChart({30, 6}, {{1, 2}}, {"50"}, RECT{10, 10, 610, 0}, -1);
    t.m_ObjectData.Property.TableSheet.StartHour = 9;
    t.m_ObjectData.Property.TableSheet.EndHour = 17;
    t.UpdateGanttTotal();
    t.RecalcGanttSchedule();
    for (int n : {1, 2})
    {
        SCOPED_TRACE(n);
        COlvoObject& cell = *t.GetGanttRowCell(TaskRow(n));
        TermBarProperty s{};
        ASSERT_TRUE(cell.GetTaskSchedule(s, nullptr, nullptr, nullptr));
        const CRect rc = cell.GetRect(100, true, false, false, true);
        const QImage image = BarPicture(t, n);
        int first, last;
        EXPECT_GT(CountInRow(image, (rc.top + rc.bottom) / 2 - 4, kCriticalFill, first, last), 0);
    }
}

// The contact sheet: every sample at 50, 100 and 200 % in colour, for a
// person to look at (render2-tables-contact-sheet.png in the build folder).
TEST_F(GanttCellsTest, ContactSheet)
{
    struct Sample
    {
        const char* name;
        SIZE page;
        std::function<COlvoObject&()> make;
    };
    std::vector<std::unique_ptr<COlvoObject>> owned;
    auto own = [&owned](std::unique_ptr<COlvoObject> e) -> COlvoObject& {
        owned.push_back(std::move(e));
        return *owned.back();
    };
    const Sample samples[] = {
        {"table", kTablePage, [&]() -> COlvoObject& { return MakeSampleTable(); }},
        {"grid", kGridPage, [&]() -> COlvoObject& { return own(MakeSampleGrid()); }},
        {"text frame",
         {220, 140},
         [&]() -> COlvoObject& {
             return own(MakeRuledFrame(RECT{10, 10, 210, 130}, "Rule lines\r\nunder every line\r\nof the text"));
         }},
        {"qr code",
         {100, 100},
         [&]() -> COlvoObject& {
             auto e = std::make_unique<COlvoObject>(ElementKind::QRCode, &styles);
             e->m_ObjectData.Rect = RECT{10, 10, 90, 90};
             StyleCell(*e, 0, CLR_NONE);
             e->SetText("https://tivane.example/");
             return own(std::move(e));
         }},
        {"gantt cells", kChartPage, [&]() -> COlvoObject& { return MakeChart(); }},
    };
    std::vector<QImage> rows;
    int width = 0, height = 0;
    for (const Sample& s : samples)
    {
        std::vector<QImage> pictures;
        int w = 0, h = 0;
        for (int zoom : kGoldenZooms)
        {
            pictures.push_back(Picture(s.make(), s.page, zoom));
            w += pictures.back().width() + 10;
            h = std::max(h, pictures.back().height());
        }
        QImage row(w, h + 10, QImage::Format_RGB32);
        row.fill(qRgb(200, 200, 200));
        QPainter painter(&row);
        int x = 0;
        for (const QImage& p : pictures)
        {
            painter.drawImage(x, 0, p);
            x += p.width() + 10;
        }
        painter.end();
        rows.push_back(row);
        width = std::max(width, w);
        height += row.height();
    }
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(qRgb(200, 200, 200));
    QPainter painter(&sheet);
    int y = 0;
    for (const QImage& row : rows)
    {
        painter.drawImage(0, y, row);
        y += row.height();
    }
    painter.end();
    const std::string path = std::string(TIVANE_BINARY_DIR) + "/render2-tables-contact-sheet.png";
    EXPECT_TRUE(sheet.save(QString::fromStdString(path), "PNG"));
}

} // namespace gantt_cells_test
