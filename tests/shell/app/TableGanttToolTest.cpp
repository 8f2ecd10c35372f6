// The table and Gantt chart tools with the program's own dialogs, in a
// diagram view of a real document: a click (or a drag) with the tool opens
// the dialog, what the user chose there is what the page gets, Cancel makes
// nothing, and a table of more cells than a table holds is refused in the
// dialog, which stays open.
#include "shell/app/ProgramDiagramDialogs.h"

#include "framework/win/ComboBox.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/CommandIds.h"
#include "resources/Program/OperationDialogs.h"
#include "tests/shell/app/AppCommandsHarness.h"
#include "tests/support/DialogInput.h"
#include "tests/support/MouseInput.h"
#include "ui/dialogs/TableDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace table_gantt_tool_test
{

namespace
{

class TableGanttToolTest : public AppCommandsHarness
{
protected:
    void SetUp() override
    {
        AppCommandsHarness::SetUp();
        CDiagramView::SetDialogs(&ProgramDiagramDialogs());
        m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
        PumpPending();
        const std::vector<COlvoDoc*> docs = Documents();
        ASSERT_FALSE(docs.empty());
        m_pDoc = docs.back();
        POSITION pos = m_pDoc->GetFirstViewPosition();
        m_pView = pos != nullptr ? dynamic_cast<CDiagramView*>(m_pDoc->GetNextView(pos)) : nullptr;
        ASSERT_NE(m_pView, nullptr);
        m_pDoc->SetModifiedFlag(FALSE);
    }
    void TearDown() override
    {
        CDiagramView::SetDialogs(nullptr);
        AppCommandsHarness::TearDown();
    }

    bool ToolEnabled(UINT nTool) const
    {
        CCmdUI ui;
        ui.m_nID = nTool;
        ui.DoUpdate(m_pView, FALSE);
        return ui.m_bEnabled != FALSE;
    }
    void ChooseTool(UINT nTool)
    {
        m_pView->SendMessage(WM_COMMAND, MAKEWPARAM(nTool, 0), 0);
        PumpPending();
    }
    std::vector<COlvoObject*> Tables() const
    {
        std::vector<COlvoObject*> out;
        for (COlvoObject* p = m_pDoc->GetFirstObject(); p != nullptr; p = p->GetNext())
            if (p->GetType() == ElementKind::Table)
                out.push_back(p);
        return out;
    }

    COlvoDoc* m_pDoc = nullptr;
    CDiagramView* m_pView = nullptr;
};

} // namespace

TEST_F(TableGanttToolTest, ATableClickedWithTheToolHasTheRowsAndColumnsChosenInItsDialog)
{
    ASSERT_TRUE(ToolEnabled(ID_TOOL_TABLE));
    struct Row
    {
        const char* name;
        const char* rows;
        const char* columns;
        int button;
        CSize made; // columns x rows, 0 x 0 for none
    } rows[] = {
        {"cancel", "3", "5", IDCANCEL, CSize(0, 0)},
        {"chosen", "3", "5", IDOK, CSize(5, 3)},
        {"emptied_counts_as_one", "", "7", IDOK, CSize(7, 1)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const size_t nBefore = Tables().size();
        bool bOurs = false;
        CString presetRows, presetColumns;
        WhenDialogShown(nullptr, [&](CDialog& dlg) {
            bOurs = dynamic_cast<CTableDialog*>(&dlg) != nullptr;
            presetRows = ItemText(dlg, IDC_TABLE_ROWS);
            presetColumns = ItemText(dlg, IDC_TABLE_COLUMNS);
            TypeInto(dlg, IDC_TABLE_ROWS, row.rows);
            TypeInto(dlg, IDC_TABLE_COLUMNS, row.columns);
            ClickItem(dlg, row.button);
        });
        ChooseTool(ID_TOOL_TABLE);
        MouseClick(m_pView->GetWidget(), QPoint(300, 250));
        PumpPending();
        EXPECT_TRUE(bOurs) << "dialog 476 opens";
        EXPECT_EQ(presetRows, CString("2"));
        EXPECT_EQ(presetColumns, CString("2"));
        const std::vector<COlvoObject*> tables = Tables();
        if (row.made.cx == 0)
        {
            EXPECT_EQ(tables.size(), nBefore);
            EXPECT_FALSE(m_pDoc->IsModified());
            continue;
        }
        ASSERT_EQ(tables.size(), nBefore + 1);
        EXPECT_EQ(tables.back()->GetTableSize(), row.made);
        EXPECT_FALSE(tables.back()->IsGanttChart());
        EXPECT_TRUE(m_pDoc->IsModified());
    }
    EXPECT_TRUE(messages.empty());
}

// 200 x 200 cells are more than a table holds: OK tells so and leaves the
// dialog open; the user makes it smaller and OK makes that table.
TEST_F(TableGanttToolTest, TooManyCellsAreRefusedInTheDialogUntilTheSizeFits)
{
    bool bStillOpen = false;
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        TypeInto(dlg, IDC_TABLE_ROWS, "200");
        TypeInto(dlg, IDC_TABLE_COLUMNS, "200");
        ClickItem(dlg, IDOK);
        PumpPending();
        bStillOpen = dlg.GetSafeHwnd() != nullptr && dlg.GetWidget()->isVisible();
        TypeInto(dlg, IDC_TABLE_COLUMNS, "150");
        ClickItem(dlg, IDOK);
    });
    ChooseTool(ID_TOOL_TABLE);
    MouseClick(m_pView->GetWidget(), QPoint(300, 250));
    PumpPending();
    EXPECT_TRUE(bStillOpen);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Cp932ToUtf8(messages.front()), "表のセルの数（行数×列数）は、32767以下でなければなりません。");
    const std::vector<COlvoObject*> tables = Tables();
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables.front()->GetTableSize(), CSize(150, 200));
}

// A click with the Gantt chart tool opens dialog 877 on 4 tasks; the chart
// has the tasks, the shown columns and the units chosen there (a period of
// months pulls the small division to months and the middle one to
// quarters). A drag presets the dragged rows.
TEST_F(TableGanttToolTest, AGanttChartIsMadeAsChosenInItsDialog)
{
    ASSERT_TRUE(ToolEnabled(ID_TOOL_GANTT));

    // Cancel first: nothing.
    bool bOurs = false;
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        bOurs = dynamic_cast<CGanttChartDialog*>(&dlg) != nullptr;
        ClickItem(dlg, IDCANCEL);
    });
    ChooseTool(ID_TOOL_GANTT);
    MouseClick(m_pView->GetWidget(), QPoint(300, 250));
    PumpPending();
    EXPECT_TRUE(bOurs) << "dialog 877 opens";
    EXPECT_TRUE(Tables().empty());
    EXPECT_FALSE(m_pDoc->IsModified());

    CString preset;
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        preset = ItemText(dlg, IDC_GANTT_TASKS);
        TypeInto(dlg, IDC_GANTT_TASKS, "6");
        ClickRadio(dlg, IDC_GANTT_PERSON);
        ClickRadio(dlg, IDC_GANTT_PREDECESSOR);
        ChooseItem(dlg, IDC_GANTT_PERIOD_UNIT, CGanttUnitsDialog::UnitMonth);
        ClickItem(dlg, IDOK);
    });
    ChooseTool(ID_TOOL_GANTT);
    MouseClick(m_pView->GetWidget(), QPoint(300, 250));
    PumpPending();
    EXPECT_EQ(preset, CString("4"));
    std::vector<COlvoObject*> charts = Tables();
    ASSERT_EQ(charts.size(), 1u);
    COlvoObject* pChart = charts.front();
    ASSERT_TRUE(pChart->IsGanttChart());
    EXPECT_EQ(pChart->GetTableSize().cy, COlvoObject::GanttFirstTaskRow + 6);
    const TableSheetProperty& sheet = pChart->m_ObjectData.Property.TableSheet;
    EXPECT_LT(sheet.PersonCol, 0) << "person unchecked: hidden";
    EXPECT_LT(sheet.PrevOpeCol, 0) << "predecessors unchecked: hidden";
    EXPECT_GT(sheet.TermCol, 0);
    EXPECT_GT(sheet.StartCol, 0);
    EXPECT_GT(sheet.EndCol, 0);
    EXPECT_GT(sheet.AttainCol, 0);
    EXPECT_EQ(pChart->GetGanttTermUnit(), CGanttUnitsDialog::UnitMonth);
    EXPECT_EQ(pChart->GetGanttSmallUnit(), CGanttUnitsDialog::UnitMonth);
    EXPECT_EQ(pChart->GetGanttMiddleUnit(), CGanttUnitsDialog::MiddleQuarter);
    // The lists' default entries: month 5, quarter 4.
    EXPECT_EQ(pChart->GetGanttSmallFormat(), 5);
    EXPECT_EQ(pChart->GetGanttMiddleFormat(), 4);
    EXPECT_TRUE(m_pDoc->IsModified());
    const auto names = m_pDoc->GetUndoNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(Utf8(names.back()), "追加");

    // A drag: the dialog opens on the dragged table's rows, the chart fills
    // the dragged rectangle.
    preset.Empty();
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        preset = ItemText(dlg, IDC_GANTT_TASKS);
        ClickItem(dlg, IDOK);
    });
    ChooseTool(ID_TOOL_GANTT);
    QWidget* pWidget = m_pView->GetWidget();
    MousePress(pWidget, QPoint(100, 100));
    MouseMove(pWidget, QPoint(300, 200), Qt::LeftButton);
    MouseMove(pWidget, QPoint(500, 340), Qt::LeftButton);
    MouseRelease(pWidget, QPoint(500, 340));
    PumpPending();
    charts = Tables();
    ASSERT_EQ(charts.size(), 2u);
    const int nTasks = charts.back()->GetTableSize().cy - COlvoObject::GanttFirstTaskRow;
    EXPECT_EQ(preset, CString(std::to_string(nTasks).c_str()));
    EXPECT_GE(nTasks, 4);
    EXPECT_TRUE(messages.empty());
}

} // namespace table_gantt_tool_test
