// Sample tables, 3x3 grids, QR codes, text frames and Gantt charts for the
// painter tests and their contact sheet, with the style table, the string
// tables and every painter in place.
#pragma once

#include "../table/TableTestSupport.h"

#include "foundation/calendar/Holiday.h"
#include "model/gantt/GanttToday.h"
#include "model/render/ElementPaint.h"
#include "resources/Program/ProgramResources.h"
#include "tests/model/render/GoldenImages.h"
#include "tests/support/DrawingTestSupport.h"

#include <string>

namespace TablePaintingSamples
{
constexpr COLORREF kInk = RGB(0, 0, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlock = RGB(255, 240, 170);
constexpr COLORREF kSum = RGB(200, 230, 255);
constexpr COLORREF kRule = RGB(220, 0, 0);
// Pages (at 100 %) the samples fit.
constexpr SIZE kTablePage{300, 180};
constexpr SIZE kGridPage{240, 160};
constexpr SIZE kChartPage{620, 200};

// Roles of the sample Gantt chart's columns.
constexpr int PersonCol = 2;
constexpr int StartCol = 3;
constexpr int EndCol = 4;
constexpr int TermCol = 5;
constexpr int PrevCol = 6;
constexpr int AttainCol = 7;
constexpr int BarCol = 8;

constexpr int TaskRow(int n)
{
    return COlvoObject::GanttFirstTaskRow + n - 1;
}

// A drawable text-frame style: 10-point black text, a frame of the shape
// (0 none) in a 1-unit black line and the fill.
inline void StyleCell(COlvoObject& c, int nShape, COLORREF fill, int nAlignHorz = 1, int nAlignVert = 1)
{
    StyleData& s = *c.GetStyle();
    s.FontSize = 100;
    s.FontWidth = 0;
    s.Effect = 0;
    s.TextColor = 0;
    s.BackColor = CLR_NONE;
    s.AlignHorz = nAlignHorz;
    s.AlignVert = nAlignVert;
    s.Shape = nShape;
    s.Style = 0;
    s.Width = 1;
    s.Foreground = 0;
    s.Background = fill;
    s.Shadow = 0;
    s.Depth = 0;
    s.TransparentRate = 0;
}

inline COleDateTime Day(int y, int m, int d)
{
    return COleDateTime(y, m, d, 0, 0, 0);
}

inline COleDateTime SampleToday()
{
    return Day(2026, 1, 5);
}
} // namespace TablePaintingSamples

class TablePaintingTest : public TableTest
{
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        RegisterProgramStringTables();
        RegisterKindPainters();
        previousClock = CHoliday::SetClock(&TablePaintingSamples::SampleToday);
        using namespace TablePaintingSamples;
        // The chart's part styles, each told apart by its colours.
        styles.AddStyle(FALSE, OlvoLoadString(40514), "", "", 90, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, RGB(0, 0, 160),
                        RGB(80, 120, 255), 0, 0, 0, FALSE);
        styles.AddStyle(FALSE, OlvoLoadString(40515), "", "", 90, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, RGB(160, 0, 0),
                        RGB(255, 90, 90), 0, 0, 0, FALSE);
        styles.AddStyle(FALSE, OlvoLoadString(40517), "", "", 90, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, RGB(0, 110, 0),
                        RGB(0, 200, 0), 0, 0, 0, FALSE);
        styles.AddStyle(FALSE, OlvoLoadString(40518), "", "", 90, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, RGB(0, 150, 150),
                        CLR_NONE, 0, 0, 0, FALSE);
        styles.AddStyle(FALSE, OlvoLoadString(40520), "", "", 90, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, RGB(120, 0, 120),
                        RGB(200, 120, 220), 0, 0, 0, FALSE);
    }
    void TearDown() override
    {
        CHoliday::SetClock(previousClock);
        for (int k = ElementKind::First; k <= ElementKind::Last; ++k)
            SetKindPainter(k, nullptr);
        SetPaintStep(PaintStep::FigureText, nullptr);
        SetPaintStep(PaintStep::TableGuides, nullptr);
        TableTest::TearDown();
    }

    // A 4 x 5 table at (10, 10)-(290, 170): a heading row, a 2 x 2 block
    // merged at column 1 row 1, numbers, and a bottom row of column sums.
    COlvoObject& MakeSampleTable()
    {
        using namespace TablePaintingSamples;
        COlvoObject& t = MakeTable(4, 5, RECT{10, 10, 290, 170});
        StyleCell(t, 1, kWhite);
        t.GetStyle()->Width = 2;
        t.GetStyle()->Foreground = kInk;
        const char* texts[5][4] = {{"Item", "Q1", "Q2", "Q3"},
                                   {"North", "merged", "", "12"},
                                   {"South", "", "", "7"},
                                   {"West", "4", "5", "6"},
                                   {"Sum", "", "", ""}};
        for (int j = 0; j < 5; ++j)
            for (int k = 0; k < 4; ++k)
            {
                COlvoObject& c = *CellAt(t, k, j);
                StyleCell(c, 1, j == 4 ? kSum : kWhite);
                c.SetText(texts[j][k]);
            }
        StyleCell(*CellAt(t, 1, 1), 1, kBlock);
        MakeBlock(t, 1, 1, 2, 2);
        for (int k = 1; k < 4; ++k)
        {
            TextBoxProperty& tb = CellAt(t, k, 4)->m_ObjectData.Property.TextBox;
            tb.VertSum.Calc = 1;
            tb.HorzSum.Start = 1;
            tb.HorzSum.End = 3;
        }
        t.UpdateLayout(false);
        return t;
    }

    // A 3x3 grid at (20, 20)-(220, 140), its centre text and two outer ones.
    std::unique_ptr<COlvoObject> MakeSampleGrid(RECT rc = RECT{20, 20, 220, 140})
    {
        using namespace TablePaintingSamples;
        auto g = std::make_unique<COlvoObject>(ElementKind::Grid, &styles);
        g->m_ObjectData.Rect = rc;
        StyleCell(*g, 1, kWhite);
        g->GetStyle()->Width = 2;
        g->GetStyle()->Foreground = kInk;
        g->CreateCells();
        const char* texts[9] = {"idea", "", "plan", "", "theme", "", "goal", "", "risk"};
        for (int i = 0; i < 9; ++i)
        {
            COlvoObject& c = *g->GetGridCell(i);
            StyleCell(c, 1, i == 4 ? COlvoObject::GridCentreBackground : kWhite);
            c.SetText(texts[i]);
        }
        return g;
    }

    // A free text frame at rc with rule lines of style code (pen style + 1).
    std::unique_ptr<COlvoObject> MakeRuledFrame(RECT rc, const char* pszText, BYTE ruleLine = 1)
    {
        using namespace TablePaintingSamples;
        auto e = std::make_unique<COlvoObject>(ElementKind::TextBox, &styles);
        e->m_ObjectData.Rect = rc;
        StyleCell(*e, 1, RGB(255, 255, 235), 0, 0);
        e->SetText(pszText);
        e->SetRuleLine(ruleLine);
        e->SetRuleLineColor(kRule);
        return e;
    }

    // A day-unit Gantt chart over January 2026 from Monday the 5th, weekends
    // and the calendar's holidays off, with one task a duration, linked one
    // after the other where asked, progress in percent, each cell styled to
    // draw.
    COlvoObject& MakeSampleChart(const std::vector<int>& days, const std::vector<std::pair<int, int>>& links,
                                 const std::vector<const char*>& progress, RECT rc = RECT{10, 10, 610, 0},
                                 int nUnit = 0)
    {
        using namespace TablePaintingSamples;
        const int nRows = COlvoObject::GanttFirstTaskRow + static_cast<int>(days.size());
        if (rc.bottom == 0)
            rc.bottom = rc.top + 20 * nRows;
        COlvoObject& t = MakeTable(BarCol + 1, nRows, rc);
        StyleCell(t, 1, kWhite);
        GanttToday::ScopedToday fixed(Day(2026, 1, 5));
        t.SetGanttTermUnit(nUnit);
        t.InitGanttChart(calendar, PersonCol, StartCol, EndCol, TermCol, PrevCol, AttainCol);
        t.SetGanttGoal(0, Day(2026, 1, 5));
        // Narrow text columns, a wide bar column.
        SetColumnWidths(t, {500, 1200, 700, 800, 800, 600, 600, 600, 4200});
        for (int n = 1; n <= static_cast<int>(days.size()); ++n)
        {
            t.GetGanttRowCell(TaskRow(n))->m_ObjectData.Property.TermBarProp.Term = days[n - 1] * 10;
            t.GetCell(1, TaskRow(n))->SetText(("task " + std::to_string(n)).c_str());
            t.GetCell(TermCol, TaskRow(n))->SetText(std::to_string(days[n - 1]).c_str());
            if (static_cast<size_t>(n - 1) < progress.size())
                t.GetCell(AttainCol, TaskRow(n))->SetText(progress[n - 1]);
        }
        for (auto [a, b] : links)
        {
            TermBarProperty& from = t.GetGanttRowCell(TaskRow(a))->m_ObjectData.Property.TermBarProp;
            TermBarProperty& to = t.GetGanttRowCell(TaskRow(b))->m_ObjectData.Property.TermBarProp;
            from.Next[from.NextCount++] = static_cast<WORD>(t.GetCell(0, TaskRow(b))->GetID());
            to.Prev[to.PrevCount++] = static_cast<WORD>(t.GetCell(0, TaskRow(a))->GetID());
        }
        t.RenumberGanttTasks(false);
        t.UpdateGanttTotal();
        t.RecalcGanttSchedule();
        t.UpdateLayout(false);
        for (int i = 0; i < t.GetTableEntryCount(); ++i)
        {
            COlvoObject& c = *t.GetTableCell(i);
            const DWORD role = c.GetAutoExpandRaw();
            const TermBarProperty bar = c.m_ObjectData.Property.TermBarProp;
            StyleCell(c, 1, kWhite);
            c.GetStyle()->FontSize = 80;
            c.SetAutoExpandRaw(role);
            c.m_ObjectData.Property.TermBarProp = bar;
        }
        return t;
    }

    // The element drawn on a white page (at 100 %) scaled to the zoom.
    static QImage Picture(COlvoObject& e, SIZE page, int zoom, DWORD flags = DrawModeColor)
    {
        e.ClearDrawCache();
        return DrawGoldenPicture(e, page, zoom, flags);
    }

    CHolidayCalendar calendar;
    CHoliday::Clock previousClock = nullptr;
};
