// The Gantt task-table sample: which column lines it draws where, the ID
// column's width, the room the date area keeps, the durations it writes and
// the rows it leaves without text when they are too low.
#include "model/render/GanttTableSample.h"

#include "framework/gdi/GdiDefs.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/GdiTestSupport.h"
#include "tests/support/Japanese.h"

#include <gtest/gtest.h>

#include <vector>

// This file's own names, apart from those of the files built with it.
namespace gantt_table_sample_test
{

namespace
{

constexpr COLORREF kInk = RGB(0, 0, 0);

class GanttTableSampleTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterProgramStringTables(); }

    static int TextWidth(CDC& dc, const char* utf8)
    {
        CGdiObject* pOld = dc.SelectStockObject(DEFAULT_GUI_FONT);
        const int cx = dc.GetTextExtent(J(utf8)).cx;
        dc.SelectObject(pOld);
        return cx;
    }

    static int HeaderBottom(CDC& dc)
    {
        CGdiObject* pOld = dc.SelectStockObject(DEFAULT_GUI_FONT);
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        dc.SelectObject(pOld);
        return 1 + tm.tmHeight + 2;
    }

    // The x of every inked pixel of row y inside the outline.
    static std::vector<int> InkAcross(const RasterFixture& r, int y)
    {
        std::vector<int> xs;
        for (int x = 1; x < r.w - 1; ++x)
        {
            if (r.At(x, y) == kInk)
                xs.push_back(x);
        }
        return xs;
    }

    // Where the header cells' lines fall for the given column widths.
    static std::vector<int> CellLines(const std::vector<int>& widths)
    {
        std::vector<int> xs;
        int left = 1;
        for (int w : widths)
        {
            xs.push_back(left + w + 1);
            left += w + 3;
        }
        return xs;
    }
};

TEST_F(GanttTableSampleTest, ColumnLinesFollowTheShownItems)
{
    RasterFixture probe(1, 1);
    const int id = TextWidth(probe.dc, "ID"), name = TextWidth(probe.dc, "作業名");
    GanttTableColumns none;
    none.bPerson = none.bTerm = none.bStart = none.bEnd = none.bPredecessor = none.bProgress = false;
    GanttTableColumns someOff;
    someOff.bTerm = false;
    someOff.bPredecessor = false;
    struct Row
    {
        const char* name;
        GanttTableColumns columns;
        std::vector<int> widths;
    } rows[] = {
        {"all_shown",
         GanttTableColumns{},
         {id, name, TextWidth(probe.dc, "担当者"), TextWidth(probe.dc, "期間"), TextWidth(probe.dc, "開始"),
          TextWidth(probe.dc, "終了"), TextWidth(probe.dc, "先行作業"), TextWidth(probe.dc, "達成率(%)")}},
        {"none_shown", none, {id, name}},
        {"some_off",
         someOff,
         {id, name, TextWidth(probe.dc, "担当者"), TextWidth(probe.dc, "開始"), TextWidth(probe.dc, "終了"),
          TextWidth(probe.dc, "達成率(%)")}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        RasterFixture r(420, 160);
        DrawGanttTableBlank(&r.dc, RECT{0, 0, 420, 160}, 4, row.columns);
        EXPECT_EQ(InkAcross(r, HeaderBottom(r.dc) + 1), CellLines(row.widths));
        // The header row is closed across the whole table.
        EXPECT_EQ(InkAcross(r, HeaderBottom(r.dc)).size(), 418u);
    }
}

TEST_F(GanttTableSampleTest, TenRowsWidenTheIdColumn)
{
    GanttTableColumns none;
    none.bPerson = none.bTerm = none.bStart = none.bEnd = none.bPredecessor = none.bProgress = false;
    RasterFixture nine(300, 400), ten(300, 400);
    DrawGanttTableBlank(&nine.dc, RECT{0, 0, 300, 400}, 9, none);
    DrawGanttTableBlank(&ten.dc, RECT{0, 0, 300, 400}, 10, none);
    const int id = TextWidth(nine.dc, "ID"), wide = TextWidth(nine.dc, "99"), name = TextWidth(nine.dc, "作業名");
    ASSERT_NE(id, wide);
    EXPECT_EQ(InkAcross(nine, HeaderBottom(nine.dc) + 1), CellLines({id, name}));
    EXPECT_EQ(InkAcross(ten, HeaderBottom(ten.dc) + 1), CellLines({wide, name}));
}

TEST_F(GanttTableSampleTest, ALongNameLeavesTheDateAreaItsRoom)
{
    const std::vector<CString> names{J("とても長い作業の名前がここに続いていて終わらない")};
    RasterFixture r(400, 120);
    DrawGanttTable(&r.dc, RECT{0, 0, 400, 120}, names, nullptr, GanttTableColumns{});
    const std::vector<int> lines = InkAcross(r, HeaderBottom(r.dc) + 1);
    ASSERT_EQ(lines.size(), 8u);
    const int date = TextWidth(r.dc, "日付");
    // The last column's line, then the date area to the inner right edge.
    EXPECT_EQ(399 - (lines.back() + 2), date);
}

TEST_F(GanttTableSampleTest, OnlyDurationsAreWrittenInTheRows)
{
    const std::vector<CString> names{J("甲"), J("乙"), J("丙")};
    const std::vector<WORD> durations{5, 12};
    RasterFixture with(420, 200), without(420, 200), termOff(420, 200);
    GanttTableColumns noTerm;
    noTerm.bTerm = false;
    DrawGanttTable(&with.dc, RECT{0, 0, 420, 200}, names, &durations, GanttTableColumns{});
    DrawGanttTable(&without.dc, RECT{0, 0, 420, 200}, names, nullptr, GanttTableColumns{});
    DrawGanttTable(&termOff.dc, RECT{0, 0, 420, 200}, names, &durations, noTerm);
    RasterFixture plainNoTerm(420, 200);
    DrawGanttTable(&plainNoTerm.dc, RECT{0, 0, 420, 200}, names, nullptr, noTerm);

    // The term column of each task row: ink in the first two only.
    const std::vector<int> lines = InkAcross(with, HeaderBottom(with.dc) + 1);
    ASSERT_GE(lines.size(), 4u);
    const int left = lines[2] + 1, right = lines[3];
    const int top = HeaderBottom(with.dc);
    const int height = 200 - 1 - top;
    auto inkIn = [&](const RasterFixture& r, int k) {
        int n = 0;
        const int y0 = top + height * k / 4 + 1, y1 = top + height * (k + 1) / 4;
        for (int y = y0; y < y1; ++y)
            for (int x = left; x < right; ++x)
                n += r.At(x, y) != RGB(255, 255, 255) ? 1 : 0;
        return n;
    };
    EXPECT_GT(inkIn(with, 1), 0);
    EXPECT_GT(inkIn(with, 2), 0);
    EXPECT_EQ(inkIn(with, 3), 0);
    EXPECT_EQ(inkIn(without, 1), 0);
    EXPECT_EQ(DifferingPixels(termOff.Pixels(), plainNoTerm.Pixels()), 0);
}

TEST_F(GanttTableSampleTest, RowsLowerThanALineGetLinesOnly)
{
    RasterFixture r(200, 120);
    DrawGanttTableBlank(&r.dc, RECT{0, 0, 200, 120}, 60, GanttTableColumns{});
    // Below the header, ink lies on the column lines or on separators
    // across the table: no text.
    const int top = HeaderBottom(r.dc) + 1;
    std::vector<bool> column(200, true);
    for (int y = top; y < 119; ++y)
        for (int x = 1; x < 199; ++x)
            column[static_cast<size_t>(x)] = column[static_cast<size_t>(x)] && r.At(x, y) == kInk;
    int separators = 0;
    for (int y = top; y < 119; ++y)
    {
        bool bFull = true, bOnlyColumns = true;
        for (int x = 1; x < 199; ++x)
        {
            const bool bInk = r.At(x, y) != RGB(255, 255, 255);
            bFull = bFull && bInk;
            bOnlyColumns = bOnlyColumns && bInk == column[static_cast<size_t>(x)];
        }
        separators += bFull ? 1 : 0;
        EXPECT_TRUE(bFull || bOnlyColumns) << "row " << y;
    }
    EXPECT_GT(separators, 30);
}

} // namespace

} // namespace gantt_table_sample_test
