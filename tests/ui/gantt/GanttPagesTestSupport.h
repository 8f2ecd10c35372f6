// What the Gantt page tests share: the program's settings, dialogs and a
// real document holding a chart built as the wizard builds one, "today"
// fixed at Wednesday 19 February 2025, and the chart's records as bytes.
#pragma once

#include "foundation/calendar/Holiday.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "model/gantt/GanttToday.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/ui/properties/ElementDialogTest.h"
#include "views/editing/GanttCommands.h"

#include <QDir>
#include <QString>

#include <cstring>
#include <memory>
#include <vector>

class CGanttPagesTest : public CElementDialogTest
{
protected:
    static COleDateTime FixedToday() { return COleDateTime(2025, 2, 19, 9, 30, 0); }

    void SetUp() override
    {
        CElementDialogTest::SetUp();
        m_previousClock = CHoliday::SetClock(&FixedToday);
        m_pToday = std::make_unique<GanttToday::ScopedToday>(COleDateTime(2025, 2, 19, 0, 0, 0));
        m_calendar.Add(new CHoliday("\x8c\xb3\x93\xfa", 1, 1, -1));                 // 元日
        m_calendar.Add(new CHoliday("\x8f\x74\x95\xaa\x82\xcc\x93\xfa", 3, 0, -1)); // 春分の日
        m_calendar.Add(new CHoliday("\x90\xac\x90\x6c\x82\xcc\x93\xfa", 1, 2, 1));  // 成人の日
    }
    void TearDown() override
    {
        m_pToday.reset();
        CHoliday::SetClock(m_previousClock);
        CElementDialogTest::TearDown();
    }

    // A chart of three tasks (2, 3 and 1 days, the first two linked) with
    // every column shown.
    COlvoObject& MakeChart()
    {
        GanttWizardResult result;
        result.tasks.resize(3);
        const int durations[] = {2, 3, 1};
        for (size_t i = 0; i < 3; ++i)
        {
            result.tasks[i].strName.Format("task%d", static_cast<int>(i + 1));
            result.tasks[i].nDuration = durations[i];
        }
        result.tasks[0].successors = {1};
        result.tasks[1].predecessors = {0};
        COlvoObject* pChart = BuildWizardGanttChart(Doc(), result, m_calendar);
        EXPECT_NE(pChart, nullptr);
        return *pChart;
    }

    static TableSheetProperty& Sheet(COlvoObject& chart) { return chart.m_ObjectData.Property.TableSheet; }

    // Every record of the chart and its cells, and its calendar's rules.
    static std::vector<BYTE> ChartBytes(const COlvoObject& chart)
    {
        std::vector<BYTE> bytes = RecordBytes(chart);
        const CSize size = chart.GetTableSize();
        for (int nRow = 0; nRow < size.cy; ++nRow)
            for (int nCol = 0; nCol < size.cx; ++nCol)
                if (const COlvoObject* pCell = chart.GetCell(nCol, nRow))
                {
                    const std::vector<BYTE> cell = RecordBytes(*pCell);
                    bytes.insert(bytes.end(), cell.begin(), cell.end());
                }
        if (const CHolidayCalendar* pCalendar = chart.GetGanttCalendar())
            for (int i = 0; i < pCalendar->GetCount(); ++i)
            {
                const CHoliday& h = *pCalendar->GetAt(i);
                const CString line = h.Format() + "|" + h.m_Name;
                bytes.insert(bytes.end(), line.GetString(), line.GetString() + line.GetLength());
            }
        return bytes;
    }

    // The picture's path in the build folder.
    static QString Shot(const char* name) { return QStringLiteral(TIVANE_BINARY_DIR "/") + QString::fromUtf8(name); }

    CHolidayCalendar m_calendar;

private:
    CHoliday::Clock m_previousClock = nullptr;
    std::unique_ptr<GanttToday::ScopedToday> m_pToday;
};
