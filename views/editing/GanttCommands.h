// Gantt charts made by the diagram: the one chart builder, an arrow diagram
// turned into a chart, the chart the Gantt wizard's task list asks for, the
// arrow-diagram calculation (or a table's totals), the work-card display
// flags and the chart's update commands. Everything here works on the
// document without a window; the view supplies the dialogs' answers and the
// page the chart goes to.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"
#include "model/render/GanttTableSample.h"

#include <functional>
#include <vector>

class CEditFeedback;
class CHolidayCalendar;
class COlvoDoc;
class COlvoObject;
class COlvoPage;
struct CEditContext;
struct FormData;

// Undo names: "図法の変換", "追加" (the wizard's chart) and "属性変更".
constexpr UINT kUndoGanttConversion = 40490;
constexpr UINT kUndoGanttWizard = 40239;
constexpr UINT kUndoGanttTotals = 40245;
// The chart's page name and the title suffix of a chart in a new document.
constexpr UINT kGanttPageName = 40432;
constexpr UINT kGanttTitleSuffix = 40450;

// Rows a chart is built with at least, whatever the task count.
constexpr int kGanttMinimumTaskRows = 20;
// The columns of every chart: number, name, six optional ones, the bars.
constexpr int kGanttChartColumns = 9;

// The printable size of a paper form in page units, each length converted
// on its own.
CSize GetPrintableExtent(const FormData& form);

// The chart's term unit and its date scale's two rows, as the dialogs and
// the wizard choose them.
struct GanttChartUnits
{
    int nTermUnit = 0;
    int nMiddleUnit = 0;
    int nMiddleFormat = 0;
    int nSmallUnit = 0;
    int nSmallFormat = 0;
};

// A new chart of task rows + 3 rows and 9 columns over the rectangle
// (widened to what its columns need), appended to the document's current
// page: headers merged over rows 0 and 1, the columns measured on the screen
// and shared out of 10,000, the unused optional columns marked by their
// negated role, and rows 2 on formatted. Null when the document has no page
// or the rows do not fit a table.
COlvoObject* CreateGanttTable(COlvoDoc& doc, const CRect& rect, int nTaskRows, const GanttTableColumns& columns,
                              const CHolidayCalendar& calendar);

// ---- arrow diagram to Gantt chart (33450)

// What the conversion dialog answers: placement 0 an empty page, 1 a new
// page at the end, 2 a new document.
struct GanttConversionRequest
{
    int nPlacement = 0;
    GanttTableColumns columns;
    GanttChartUnits units;
};
// Makes the chart's page ready and answers the document whose current page
// it is (null: the chart cannot be placed). The page takes the name given.
using GanttTargetPreparer = std::function<COlvoDoc*(int nPlacement, const CString& strPageName)>;

// Exactly one element is selected and it is a junction point.
bool CanConvertArrowToGantt(const CEditContext& c);
// The junction point is the start: the page's times are computed from it;
// a cycle ends the command after its undo step (the pass shows why).
bool ConvertArrowToGantt(CEditContext& c, CEditFeedback& f, const GanttConversionRequest& request,
                         const GanttTargetPreparer& prepare, const CHolidayCalendar& calendar);

// The tasks of the arrow diagram from the junction point, in chart order:
// depth first along the visible lines between junction points, each task
// line once, then sorted by the number at the start of their end point's
// text (equal numbers in the reverse of the order found).
std::vector<COlvoObject*> CollectArrowTasks(COlvoPage& page, COlvoObject& start);

// ---- the wizard's chart (33514)

// A task of the wizard's list: whole units, links by list index.
struct GanttPlanTask
{
    CString strName;
    int nType = 0;
    int nDuration = 0;
    CString strPerson;
    std::vector<int> predecessors;
    std::vector<int> successors;
};
struct GanttWizardResult
{
    // As the wizard's buttons: 0 the current page, 1 the first empty page
    // (else a new one at the end), 2 a new page at the end.
    int nPlacement = 0;
    GanttTableColumns columns;
    GanttChartUnits units;
    std::vector<GanttPlanTask> tasks;
};
// The longest way after (S) and before (P) each task, each computed once; a
// link back into a task still being computed adds nothing, so a cyclic
// list ends. N = d + S + P; E, the whole duration, the largest N of the
// tasks without predecessors (0 when every task has one).
struct GanttWizardSchedule
{
    std::vector<long long> after;
    std::vector<long long> before;
    long long nWhole = 0;
};
GanttWizardSchedule ScheduleWizardTasks(const std::vector<GanttPlanTask>& tasks);
// Builds the chart on the document's current page (the caller made it
// ready for the placement); the chart, or null.
COlvoObject* BuildWizardGanttChart(COlvoDoc& doc, const GanttWizardResult& result, const CHolidayCalendar& calendar);

// ---- arrow-diagram calculation or table totals (33152)

// With one table selected that has selected cells: its totals; otherwise
// with bCtrl the page's levels, without it the page's arrow diagram.
bool CalculateArrowDiagram(CEditContext& c, CEditFeedback& f, bool bCtrl);

// ---- work-card display flags (33457, 33492)

bool IsShowingWorkCardIds(const COlvoDoc& doc);
bool IsShowingWorkCardPersons(const COlvoDoc& doc);
void ToggleWorkCardIds(COlvoDoc& doc, CEditFeedback& f);
void ToggleWorkCardPersons(COlvoDoc& doc, CEditFeedback& f);

// ---- the chart's update commands (33560, 33561)

// The current element when it is a Gantt chart; else null.
COlvoObject* GetCurrentGanttChart(const CEditContext& c);
// Turns the program's auto-update flag over and gives the current chart the
// new value; answers it.
bool ToggleGanttAutoUpdate(CEditContext& c, CEditFeedback& f);
// Drops the current chart's drawing cache so that it is drawn anew.
bool RefreshGanttChart(CEditContext& c, CEditFeedback& f);
// What the chart property sheet's OK leaves to do: the chart's and its date
// scale cells' drawing caches dropped, its layout and schedule made again.
void RefreshChartAfterProperties(COlvoObject& chart);
