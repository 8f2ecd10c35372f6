// The view's chart settings command (33527) on a real view: greyed without a
// current chart; Cancel drops its undo step and leaves the document
// unmodified; OK keeps one step "属性変更", reschedules and marks the
// document, and undo brings the chart's record back.
#include "document/UndoStore.h"
#include "foundation/calendar/Holiday.h"
#include "framework/win/BeepHook.h"
#include "framework/win/CmdUI.h"
#include "model/element/ObjectData.h"
#include "model/gantt/GanttToday.h"
#include "resources/Program/CommandIds.h"
#include "tests/support/Japanese.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "views/diagram/DiagramElementServices.h"
#include "views/editing/GanttCommands.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace chart_properties_command_test
{

namespace
{

// The sheet as a stand-in: Cancel, or OK after a change to the chart.
class CChartSheetDialogs : public CDecliningDialogs
{
public:
    bool RunChartPropertySheet(CDiagramView&, COlvoObject& chart) override
    {
        ++nRuns;
        if (!bOk)
            return false;
        chart.SetGanttSmallFormat(3);
        return true;
    }
    bool bOk = false;
    int nRuns = 0;
};

struct CAnswerCmdUI : CCmdUI
{
};

std::vector<BYTE> Bytes(const COlvoObject& chart)
{
    const auto* p = reinterpret_cast<const BYTE*>(&chart.m_ObjectData);
    return std::vector<BYTE>(p, p + sizeof chart.m_ObjectData);
}

std::vector<BYTE> SheetBytes(const std::vector<BYTE>& record)
{
    const size_t at = offsetof(ObjectData, Property) + offsetof(ElementProperty, TableSheet);
    return std::vector<BYTE>(record.begin() + static_cast<long>(at),
                             record.begin() + static_cast<long>(at + sizeof(TableSheetProperty)));
}

std::vector<BYTE> SheetBytes(const COlvoObject& chart)
{
    return SheetBytes(Bytes(chart));
}

} // namespace

class ChartPropertiesCommandGui : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        StartAsTheProgram();
        SetElementServices(&m_services);
        CDiagramView::SetDialogs(&m_dialogs);
    }
    void TearDown() override
    {
        PumpPending();
        CUndoStore::WaitForWriters();
        CDiagramView::SetDialogs(nullptr);
        DiagramHarness::TearDown();
        SetElementServices(nullptr);
    }
    bool Enabled()
    {
        CAnswerCmdUI ui;
        ui.m_nID = ID_CHART_PROPERTIES;
        ui.DoUpdate(m_pDiagram, FALSE);
        return ui.m_bEnabled != FALSE;
    }
    void Command()
    {
        m_pMain->SendMessage(WM_COMMAND, ID_CHART_PROPERTIES, 0);
        PumpPending();
    }

    CDiagramElementServices m_services;
    CChartSheetDialogs m_dialogs;
};

TEST_F(ChartPropertiesCommandGui, CancelDropsTheStepAndOkKeepsOneThatUndoes)
{
    CDiagramView& view = OpenDiagram();
    m_doc->SetPercentage(100);
    GanttToday::ScopedToday today(COleDateTime(2025, 2, 19, 0, 0, 0));
    GanttWizardResult result;
    result.tasks.resize(2);
    result.tasks[0].strName = "a";
    result.tasks[0].nDuration = 2;
    result.tasks[1].strName = "b";
    result.tasks[1].nDuration = 3;
    const CHolidayCalendar calendar;
    COlvoObject* pChart = BuildWizardGanttChart(*m_doc, result, calendar);
    ASSERT_NE(pChart, nullptr);
    view.RedrawAll();
    PumpPending();
    m_doc->SetModifiedFlag(FALSE);
    // The button is always enabled; without a current chart it beeps and
    // changes nothing.
    EXPECT_TRUE(Enabled()) << "no current chart";
    {
        static int s_nBeeps = 0;
        s_nBeeps = 0;
        const AFX_BEEP_HOOK pOld = AfxSetBeepHook([](UINT) { ++s_nBeeps; });
        const size_t nStepsBefore = UndoNames().size();
        Command();
        AfxSetBeepHook(pOld);
        EXPECT_EQ(s_nBeeps, 1);
        EXPECT_EQ(m_dialogs.nRuns, 0);
        EXPECT_EQ(UndoNames().size(), nStepsBefore);
        EXPECT_FALSE(m_doc->IsModified());
    }

    // A click on the chart makes it current.
    const CRect rc = pChart->GetRect(100, true, false, false, false);
    const CPoint at = ClientOf(rc.CenterPoint());
    Press(at);
    Release(at);
    PumpPending();
    ASSERT_TRUE(Enabled());
    const size_t nSteps = UndoNames().size();
    const std::vector<BYTE> before = Bytes(*pChart);
    ASSERT_NE(pChart->GetGanttSmallFormat(), 3);

    Command();
    EXPECT_EQ(m_dialogs.nRuns, 1);
    EXPECT_EQ(UndoNames().size(), nSteps) << "Cancel drops its step";
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(Bytes(*pChart), before);

    m_dialogs.bOk = true;
    Command();
    EXPECT_EQ(m_dialogs.nRuns, 2);
    ASSERT_EQ(UndoNames().size(), nSteps + 1);
    EXPECT_EQ(LastUndo(), "属性変更");
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(pChart->GetGanttSmallFormat(), 3);

    // Undo brings back the page as it was before the step.
    // The first undo writes the present state first and comes back once
    // the writer is done.
    CUndoStore::WaitForWriters();
    m_pDiagram->SendMessage(WM_COMMAND, MAKEWPARAM(ID_EDIT_UNDO, 0), 0);
    CUndoStore::WaitForWriters();
    PumpPending();
    PumpPending();
    COlvoObject* pRestored = nullptr;
    for (COlvoObject* p = m_doc->GetCurrentPage()->GetFirstObject(); p != nullptr; p = p->GetNext())
        if (p->IsGanttChart())
            pRestored = p;
    ASSERT_NE(pRestored, nullptr);
    EXPECT_EQ(SheetBytes(*pRestored), SheetBytes(before));
}

} // namespace chart_properties_command_test
