// 33514 on the real view: the wizard driven page by page, today fixed on
// Wednesday 19 February 2025 and the shipped "Holiday.dat" as the calendar.
// A 2-day task from Thursday the 20th; its 3-day successor passes the
// weekend, Sunday the 23rd (a holiday) and Monday the 24th (its substitute)
// and runs 25 to 27; a 16-day task after it passes 20 March (the computed
// equinox) and ends Monday 24 March. Undo takes the chart away; Cancel
// records nothing; the new-document wizard's call leaves out the place page.
#include "document/UndoStore.h"
#include "foundation/calendar/Holiday.h"
#include "framework/win/ListBox.h"
#include "model/gantt/GanttToday.h"
#include "resources/Program/CommandIds.h"
#include "resources/Program/GanttTaskDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/PopupMenus.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "ui/gantt/GanttWizard.h"
#include "views/diagram/DiagramElementServices.h"

#include <QDir>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace gantt_chart_command_test
{

namespace
{

// Drives the Gantt wizard on a real view with a fixed today and the shipped holidays, then reads
// the chart back from the current page. The calendar, clock and services are shared through static
// setters, so SetUp installs them and TearDown takes them away again. The helpers press wizard
// buttons, add tasks and link them. Each pumps messages before returning, so the next step finds
// the wizard settled.
class GanttChartCommandGui : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        StartAsTheProgram();
        RegisterProgramDialogs();
        SetElementServices(&m_services);
        // The rules take this year's dates as they load.
        m_previousClock = CHoliday::SetClock(&Today);
        m_calendar.SetFileName(TIVANE_SOURCE_DIR "/resources/Program/Holiday.dat");
        m_calendar.Load();
        // The view gets a pointer to a member of this fixture, so TearDown has to clear it before
        // the fixture goes.
        CDiagramView::SetHolidayCalendar(&m_calendar);
    }
    // Messages and undo writers finish while the calendar and the clock are still in place. The
    // services stay set until the harness has been taken down.
    void TearDown() override
    {
        PumpPending();
        CUndoStore::WaitForWriters();
        CDiagramView::SetHolidayCalendar(nullptr);
        CHoliday::SetClock(m_previousClock);
        DiagramHarness::TearDown();
        SetElementServices(nullptr);
    }
    // A button that is missing or of another type gives null from the cast, and then nothing is
    // pressed.
    static void Press(CPropertySheet& sheet, UINT nID)
    {
        if (auto* p = dynamic_cast<CButton*>(sheet.GetDlgItem(static_cast<int>(nID))))
            p->Click();
        PumpPending();
    }
    // Tasks are appended in the order of the calls, which is the order LinkAfter counts them in.
    // The term is in working days.
    static void AddTask(CWnd& page, const char* name, const char* term)
    {
        TypeInto(page, IDC_GWIZ_TASK_NAME, name);
        TypeInto(page, IDC_GWIZ_TASK_TERM, term);
        ClickItem(page, IDC_GWIZ_TASK_ADD);
        PumpPending();
    }
    // nTask is the list index from 0, while nBefore is the popup item and counts tasks from 1. So
    // (1, 1) puts the second task after the first.
    static void LinkAfter(CWnd& page, int nTask, UINT nBefore)
    {
        auto* pList = static_cast<CListBox*>(page.GetDlgItem(IDC_GWIZ_TASK_LIST));
        pList->SetCurSel(nTask);
        // Setting a list box's selection from code sends no LBN_SELCHANGE, so the notice a
        // person's click would cause is sent by hand.
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GWIZ_TASK_LIST, LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(pList->GetSafeHwnd()));
        PumpPending();
        // Prepared before the click, as the button opens the popup this choice is made in.
        ChooseWhenShown(nBefore);
        ClickItem(page, IDC_GLINK_PREV_ADD);
        PumpPending();
    }
    // Looks at the current page only, so charts on other pages are not counted.
    std::vector<COlvoObject*> Charts()
    {
        std::vector<COlvoObject*> v;
        for (COlvoObject* p = m_doc->GetCurrentPage()->GetFirstObject(); p != nullptr; p = p->GetNext())
            if (p->IsGanttChart())
                v.push_back(p);
        return v;
    }
    // A date that is not valid becomes "-", so an empty cell shows up as a plain difference in the
    // comparison.
    static std::string Day(const COleDateTime& d)
    {
        return d.GetStatus() == COleDateTime::valid ? std::string(d.Format("%Y-%m-%d").GetString()) : "-";
    }

    // A static function, because CHoliday takes its clock as a function pointer. It has to give
    // the same day as m_today.
    static COleDateTime Today() { return COleDateTime(2025, 2, 19, 0, 0, 0); }

    CDiagramElementServices m_services;
    CHolidayCalendar m_calendar;
    // Holds the clock found in SetUp so that TearDown can put it back.
    CHoliday::Clock m_previousClock = nullptr;
    // Fixes today for the Gantt code as long as the fixture lives. This is separate from the
    // holiday rules' clock.
    GanttToday::ScopedToday m_today{COleDateTime(2025, 2, 19, 0, 0, 0)};
};

TEST_F(GanttChartCommandGui, TheWizardsChartRunsOverTheShippedHolidays)
{
    OpenDiagram();
    std::vector<std::string> captions;
    WhenDialogShown(m_pMain, [&](CDialog& dlg) {
        auto& wizard = dynamic_cast<CGanttChartWizard&>(dlg);
        // Each caption is read before Next leaves its page. After three presses the tasks page is
        // active.
        for (int i = 0; i < 3; ++i)
        {
            CString caption;
            wizard.GetWindowText(caption);
            captions.push_back(U(caption));
            Press(wizard, ID_WIZNEXT);
        }
        CPropertyPage& tasks = *wizard.GetActivePage();
        AddTask(tasks, "準備", "2");
        AddTask(tasks, "実施", "3");
        AddTask(tasks, "検証", "16");
        Press(wizard, ID_WIZNEXT);
        // Fetched again after Next, since the active page is now another one.
        CPropertyPage& links = *wizard.GetActivePage();
        LinkAfter(links, 1, 1);
        LinkAfter(links, 2, 2);
        Press(wizard, ID_WIZNEXT);
        QDir().mkpath(QStringLiteral(TIVANE_BINARY_DIR "/gantt-shots"));
        SaveDialogScreenshot(wizard, QStringLiteral(TIVANE_BINARY_DIR "/gantt-shots/gantt-wizard-882-finish.png"));
        Press(wizard, ID_WIZFINISH);
    });
    // The handler above is already in place, because the command opens the wizard. The 0 asks for
    // the wizard with its place page.
    m_pMain->SendMessage(WM_COMMAND, ID_WIZARD_GANTT, 0);
    PumpPending();
    EXPECT_EQ(captions, (std::vector<std::string>{"ページの選択", "単位の選択", "項目の選択"}));
    const std::vector<COlvoObject*> charts = Charts();
    ASSERT_EQ(charts.size(), 1u);
    COlvoObject& chart = *charts[0];
    const TableSheetProperty& sheet = chart.m_ObjectData.Property.TableSheet;
    // The start and end columns are looked up by the roles in the sheet's properties, not assumed
    // at fixed places.
    const int nStart = COlvoObject::GanttRoleColumn(sheet.StartCol);
    const int nEnd = COlvoObject::GanttRoleColumn(sheet.EndCol);
    std::vector<std::string> dates;
    // The three tasks stand in rows 3 to 5, in the order they were added.
    for (int r = 3; r < 6; ++r)
        dates.push_back(Day(chart.GetCell(nStart, r)->m_dtValue) + " " + Day(chart.GetCell(nEnd, r)->m_dtValue));
    // The 16 days of the third task count as 28 February (1), 3 to 7 March (6), 10 to 14 March
    // (11), 17 to 19 March (14), then 21 March (15) and Monday the 24th (16), with the 20th left
    // out.
    EXPECT_EQ(dates,
              (std::vector<std::string>{"2025-02-20 2025-02-21", "2025-02-25 2025-02-27", "2025-02-28 2025-03-24"}));
    // The day before the equinox is an ordinary Wednesday, so the pair shows that the 20th is a
    // holiday in its own right.
    EXPECT_FALSE(chart.IsGanttHoliday(COleDateTime(2025, 3, 19, 0, 0, 0)));
    EXPECT_TRUE(chart.IsGanttHoliday(COleDateTime(2025, 3, 20, 0, 0, 0)));
    EXPECT_EQ(LastUndo(), "追加");
    EXPECT_TRUE(m_doc->IsModified());
    SaveShot(Shown(), "gantt-wizard-chart-window");

    // The first undo writes the present state first and comes back once the
    // writer is done.
    CUndoStore::WaitForWriters();
    m_pDiagram->SendMessage(WM_COMMAND, MAKEWPARAM(ID_EDIT_UNDO, 0), 0);
    CUndoStore::WaitForWriters();
    PumpPending();
    PumpPending();
    EXPECT_TRUE(Charts().empty());
}

// Runs the whole wizard once for each place button and compares the page it ends on and the page
// count.
TEST_F(GanttChartCommandGui, TheChosenPlaceButtonNamesThePage)
{
    OpenDiagram();
    // The current page has an element; the next one is empty.
    AddElement(ElementKind::Card, CRect(40, 40, 120, 80));
    struct Case
    {
        UINT nButton;
        const char* what;
    };
    // The order matters: the first case fills an existing page and leaves 4 pages, and the second
    // adds the fifth.
    const Case cases[] = {{IDC_GWIZ_PLACE_EMPTY, "the first empty page"}, {IDC_GWIZ_PLACE_NEW, "a new page"}};
    std::vector<int> pages;
    std::vector<int> counts;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The case before left its own chart's page current, so each one starts again from the
        // page with the card.
        m_doc->SelectPage(0);
        WhenDialogShown(m_pMain, [&](CDialog& dlg) {
            auto& wizard = dynamic_cast<CGanttChartWizard&>(dlg);
            ClickRadio(*wizard.GetActivePage(), static_cast<int>(c.nButton));
            PumpPending();
            // Three presses pass the place, unit and item pages and reach the tasks page. Two more
            // below pass tasks and links.
            for (int i = 0; i < 3; ++i)
                Press(wizard, ID_WIZNEXT);
            AddTask(*wizard.GetActivePage(), "準備", "2");
            Press(wizard, ID_WIZNEXT);
            Press(wizard, ID_WIZNEXT);
            Press(wizard, ID_WIZFINISH);
        });
        m_pMain->SendMessage(WM_COMMAND, ID_WIZARD_GANTT, 0);
        PumpPending();
        // The index counts from 0, so 1 is the second page and 4 the fifth.
        pages.push_back(m_doc->GetCurrentPageIndex());
        counts.push_back(m_doc->GetPageCount());
        EXPECT_EQ(Charts().size(), 1u);
    }
    // The first empty page is page 2 of 4; a new page is the fifth.
    EXPECT_EQ(pages, (std::vector<int>{1, 4}));
    EXPECT_EQ(counts, (std::vector<int>{4, 5}));
}

TEST_F(GanttChartCommandGui, CancelRecordsNothingAndExtraInformationLeavesOutThePlace)
{
    OpenDiagram();
    // Counted before the wizard opens, so opening the diagram does not count against the cancelled
    // command.
    const size_t nSteps = UndoNames().size();
    std::string caption;
    int nPages = 0;
    WhenDialogShown(m_pMain, [&](CDialog& dlg) {
        auto& wizard = dynamic_cast<CGanttChartWizard&>(dlg);
        CString text;
        wizard.GetWindowText(text);
        caption = U(text);
        nPages = wizard.GetPageCount();
        Press(wizard, IDCANCEL);
    });
    // With 1 instead of 0 the wizard starts at the unit page. Five pages remain: units, items,
    // tasks, links and the finish page.
    m_pMain->SendMessage(WM_COMMAND, ID_WIZARD_GANTT, 1);
    PumpPending();
    EXPECT_EQ(caption, "単位の選択");
    EXPECT_EQ(nPages, 5);
    EXPECT_EQ(UndoNames().size(), nSteps);
    EXPECT_TRUE(Charts().empty());
}

} // namespace

} // namespace gantt_chart_command_test
