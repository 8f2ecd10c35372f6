// The services the program installs, seen through real elements: a table's
// sums and collapsed rows recomputed when it is read from a stream, a
// rich-text frame's box carried through the stream, the memory image and a
// copy, and a Gantt chart's schedule, links and cell dates after a typed
// predecessor.
#include "document/ProgramElementServices.h"

#include "foundation/calendar/EraDate.h"
#include "foundation/calendar/Holiday.h"
#include "model/gantt/GanttToday.h"
#include "model/richtext/RichTextBox.h"
#include "model/settings/ProgramSettings.h"
#include "tests/model/table/TableTestSupport.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace program_element_services_test
{

namespace
{

// Midnight, so dates built here compare equal by day with no time part left over.
COleDateTime D(int y, int m, int d)
{
    return COleDateTime(y, m, d, 0, 0, 0);
}

// The clock given to CHoliday for each test. It is the same Monday the charts start on, so nothing
// here depends on the day the tests are run.
COleDateTime FixedNow()
{
    return D(2026, 1, 5);
}

// The chart's column layout, as handed to InitGanttChart. Column 1 holds the task names and BarCol
// is the last column, so a chart is BarCol + 1 = 9 columns wide.
constexpr int PersonCol = 2;
constexpr int StartCol = 3;
constexpr int EndCol = 4;
constexpr int TermCol = 5;
constexpr int PrevCol = 6;
constexpr int AttainCol = 7;
constexpr int BarCol = 8;

// The table row of task n, counting from 1: Row(1) is GanttFirstTaskRow itself.
constexpr int Row(int n)
{
    return COlvoObject::GanttFirstTaskRow + n - 1;
}

class ProgramElementServicesTest : public TableTest
{
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        EnsureQtApp();
        // The services must be in place before a test makes its first element: the rich-text
        // frame, for one, gets its box from them on construction.
        SetElementServices(&program);
        previousClock = CHoliday::SetClock(&FixedNow);
    }
    void TearDown() override
    {
        CHoliday::SetClock(previousClock);
        TableTest::TearDown();
    }

    // A day-unit chart from Monday 2026-01-05 with named tasks of the given
    // lengths in days, no links.
    COlvoObject& MakeChart(std::initializer_list<int> days)
    {
        // The heading rows plus one row a task, so the last task's Row(n) is also the table's last
        // row.
        COlvoObject& t = MakeTable(BarCol + 1, COlvoObject::GanttFirstTaskRow + static_cast<int>(days.size()));
        GanttToday::ScopedToday fixed(D(2026, 1, 5));
        t.InitGanttChart(calendar, PersonCol, StartCol, EndCol, TermCol, PrevCol, AttainCol);
        t.SetGanttGoal(0, D(2026, 1, 5));
        int n = 1;
        for (int d : days)
        {
            // Terms are kept in tenths of a day: 3 days are stored as 30.
            Bar(t, Row(n)).Term = d * 10;
            t.GetCell(1, Row(n))->SetText(("task " + std::to_string(n)).c_str());
            ++n;
        }
        t.RenumberGanttTasks(false);
        return t;
    }
    // A reference into the row's own cell, so MakeChart sets a term through it and the tests read
    // back what scheduling wrote.
    static TermBarProperty& Bar(const COlvoObject& chart, int nRow)
    {
        return chart.GetGanttRowCell(nRow)->m_ObjectData.Property.TermBarProp;
    }

    CScratchFolder scratch;
    CProgramElementServices program;
    CHolidayCalendar calendar;
    CHoliday::Clock previousClock = nullptr;
};

TEST_F(ProgramElementServicesTest, ReadingATableRecomputesItsSumsAndDropsCollapsedRows)
{
    for (BOOL bPack : {FALSE, TRUE})
    {
        SCOPED_TRACE(bPack ? "packed" : "raw");
        COlvoObject& t = MakeTable(3, 2);
        // One decimal place, enough to show the expected 12.5.
        t.m_ObjectData.Property.TableSheet.FloatPoint = 1;
        CellAt(t, 0, 0)->SetText("10");
        CellAt(t, 1, 0)->SetText("2.5");
        TextBoxProperty& sum = CellAt(t, 2, 0)->m_ObjectData.Property.TextBox;
        sum.HorzSum.Calc = 1;
        sum.VertSum.Start = 0;
        sum.VertSum.End = 1;
        // Put straight into the field and stored with the table, so the right sum after loading
        // can only come from a recomputation.
        CellAt(t, 2, 0)->m_strText = "stale";
        // The second row is collapsed: no height anywhere.
        SetRowHeights(t, {COlvoObject::ShareWhole, 0});

        // Store and load must be given the same bPack, since it chooses the form of the bytes.
        const std::vector<BYTE> bytes = StoreToBytes([&](CArchive& ar) { t.Serialize(ar, bPack); });
        COlvoObject read(-1, &styles);
        LoadFromBytes(bytes, [&](CArchive& ar) { read.Serialize(ar, bPack); });

        ASSERT_TABLE_OK(read);
        // Two rows were stored; the one of zero height is gone after reading, while all three
        // columns stay.
        EXPECT_EQ(TableRows(read), 1);
        EXPECT_EQ(TableCols(read), 3);
        EXPECT_STREQ(CellAt(read, 2, 0)->m_strText.GetString(), "12.5");
    }
}

TEST_F(ProgramElementServicesTest, RichTextFrameKeepsItsBoxThroughStreamMemoryImageAndCopy)
{
    COlvoObject frame(ElementKind::RichTextBox, &styles);
    frame.m_ObjectData.Rect = RECT{10, 20, 210, 120};
    CRichTextBox* pBox = GetRichTextBox(frame);
    ASSERT_NE(pBox, nullptr) << "the services make the box with the frame";
    pBox->ReplaceSel("first line");
    // The text is taken from the box after the edit and serves as the reference for all three ways
    // of carrying it.
    const QString text = pBox->GetText();
    ASSERT_TRUE(text.contains("first line"));

    for (BOOL bPack : {FALSE, TRUE})
    {
        SCOPED_TRACE(bPack ? "packed" : "raw");
        const std::vector<BYTE> bytes = StoreToBytes([&](CArchive& ar) { frame.Serialize(ar, bPack); });
        COlvoObject read(-1, &styles);
        LoadFromBytes(bytes, [&](CArchive& ar) {
            read.Serialize(ar, bPack);
            // Trying for one byte more and getting none shows that loading consumed exactly what
            // storing wrote.
            BYTE extra = 0;
            EXPECT_EQ(0u, ar.Read(&extra, 1)) << "bytes left after the frame";
        });
        ASSERT_NE(GetRichTextBox(read), nullptr);
        // The box must point to the element that was read, not to the frame it was stored from.
        EXPECT_EQ(GetRichTextBox(read)->GetOwner(), &read);
        EXPECT_EQ(GetRichTextBox(read)->GetText(), text);
    }

    // The announced size, the bytes written and the bytes read must all agree, because the caller
    // allocates the buffer from the first.
    std::vector<BYTE> image(frame.GetSaveToMemorySize());
    ASSERT_EQ(image.size(), frame.SaveToMemory(image.data()));
    COlvoObject pasted;
    EXPECT_EQ(image.size(), pasted.LoadFromMemory(image.data(), image.size(), nullptr));
    ASSERT_NE(GetRichTextBox(pasted), nullptr);
    EXPECT_EQ(GetRichTextBox(pasted)->GetText(), text);

    COlvoObject copy(&frame);
    ASSERT_NE(GetRichTextBox(copy), nullptr);
    EXPECT_NE(GetRichTextBox(copy), pBox) << "a copy holds its own box";
    EXPECT_EQ(GetRichTextBox(copy)->GetText(), text);
}

TEST_F(ProgramElementServicesTest, TypedPredecessorReschedulesTheChart)
{
    // Task 1 (3 days) and task 2 (2 days), side by side until 1 precedes 2.
    COlvoObject& chart = MakeChart({3, 2});
    chart.UpdateGanttTotal();
    // Unlinked tasks run side by side, so the total is the longer term, 30, and not the sum of
    // both.
    EXPECT_EQ(chart.GetGanttTotalTerm(), 30);

    COlvoObject* pPrev = chart.GetCell(PrevCol, Row(2));
    // Typing alone must bring the new schedule: no update is called between this and the checks
    // below.
    pPrev->SetText("1");
    EXPECT_STREQ(pPrev->GetText(false), "1") << "read back through the task's number cell";
    EXPECT_EQ(Bar(chart, Row(2)).PrevCount, 1);
    // 30 for task 1 and then 20 for task 2.
    EXPECT_EQ(chart.GetGanttTotalTerm(), 50) << "the total follows the new link";
    EXPECT_EQ(Bar(chart, Row(2)).Top, 30) << "task 2 starts after task 1";

    // A task cannot precede itself, nor a number no task has.
    for (const char* typed : {"2", "7"})
    {
        SCOPED_TRACE(typed);
        // The cell still holds a link on the first pass, so a refused number must also clear the
        // earlier predecessor, leaving no count and an empty text.
        pPrev->SetText(typed);
        EXPECT_EQ(Bar(chart, Row(2)).PrevCount, 0);
        EXPECT_STREQ(pPrev->GetText(false), "");
    }
}

TEST_F(ProgramElementServicesTest, ChartCellDatesUseTheChartsFormatFromTheProgramList)
{
    // A reference to the program-wide list, which is replaced for this test and put back from the
    // copy at its end.
    std::vector<CString>& list = GetProgramSettings().DateScaleFormats[0];
    const std::vector<CString> saved = list;
    list = {"yyyy.mm.dd", "dd-mmm-yy"};
    COlvoObject& chart = MakeChart({3});
    struct Row
    {
        const char* label;
        int nDateType;
        const char* pszFormat; // null: the default format
    };
    const Row rows[] = {
        {"first entry", 0, "yyyy.mm.dd"}, {"second entry", 1, "dd-mmm-yy"}, {"past the list", 5, nullptr}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        chart.SetGanttDateTypes(row.nDateType, 0);
        CString format;
        // The date type is an index into the list; 5 lies past its two entries, so no format is
        // found and the default applies.
        EXPECT_EQ(program.GetGanttDateFormat(chart, format), row.pszFormat != nullptr);
        // Rewrites the date cells in the format just chosen, before the text is compared.
        program.RecalcGanttSchedule(chart);
        // The full name is needed because the local struct Row hides the helper function.
        EXPECT_STREQ(chart.GetCell(StartCol, program_element_services_test::Row(1))->GetText(false),
                     FormatDate(D(2026, 1, 5), row.pszFormat, WEEKDAY_NONE).GetString());
    }
    list = saved;
}

} // namespace

} // namespace program_element_services_test
