// The Gantt chart and arrow-diagram commands of the diagram view: thin
// handlers over the editing command layer, with the conversion dialog the
// view's dialogs provide.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/calendar/Holiday.h"
#include "framework/win/CmdUI.h"
#include "framework/win/Keys.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "ui/gantt/GanttWizard.h"
#include "views/diagram/DiagramView.h"
#include "views/editing/GanttCommands.h"

#include <algorithm>

namespace
{

// Turns arrow diagrams and wizard input into Gantt charts and runs the chart and work card
// commands. A conversion may land in another view, so that view is passed back and redrawn as
// well; the wizard instead builds in this view's own document and records its undo step directly.
// Both take their holidays from one calendar shared by all views. The display switches apply their
// feedback without an editing command, while conversion, calculation and chart properties run
// inside one.
constexpr UINT kUndoChartProperties = 40245;

// Shared by every diagram view and not owned: nothing here deletes it, so the calendar must stay
// alive until another one or null is set.
const CHolidayCalendar* s_pHolidays = nullptr;

const CHolidayCalendar& Holidays()
{
    // An empty calendar stands in when none is set, so callers get a valid reference and need no
    // null test.
    static const CHolidayCalendar none;
    return s_pHolidays != nullptr ? *s_pHolidays : none;
}

} // namespace

// Null is allowed and goes back to the empty calendar. Charts already built are not touched; the
// new calendar is read at the next conversion or wizard run.
void CDiagramView::SetHolidayCalendar(const CHolidayCalendar* pCalendar)
{
    s_pHolidays = pCalendar;
}

// Finds or makes the view for the chosen placement, readies its page and returns that view's
// document, or null when there is no target view.
COlvoDoc* CDiagramView::PrepareGanttPage(int nPlacement, const CString& strPageName, CDiagramView** ppTarget)
{
    // Stored in ppTarget before the null test, so the caller learns of a failure too instead of
    // keeping an older value.
    CDiagramView* pTarget = GetConversionTargetView(nPlacement, kGanttTitleSuffix);
    if (ppTarget != nullptr)
        *ppTarget = pTarget;
    if (pTarget == nullptr)
        return nullptr;
    pTarget->PrepareConversionPage(nPlacement, 0, strPageName);
    return pTarget->GetDocument();
}

void CDiagramView::OnConvertArrowToGantt()
{
    if (!CanConvertArrowToGantt(MakeEditContext()))
        return;
    IDiagramViewDialogs* pDialogs = GetDialogs();
    GanttConversionRequest request;
    if (pDialogs == nullptr || !pDialogs->RunConvertToGanttDialog(*this, request))
        return;
    CEditFeedback f;
    // Lives outside the block because it is filled by the callback during the conversion and read
    // after the command is closed. It stays null if the callback is never called.
    CDiagramView* pTarget = nullptr;
    {
        CEditingCommand command(*this, 0);
        CEditContext c = MakeEditContext();
        BeginWaitCursor();
        ConvertArrowToGantt(
            c, f, request,
            [this, &pTarget](int nPlacement, const CString& strName) {
                // The page is prepared only when the conversion asks for it, so a conversion that
                // stops earlier leaves no new page or view behind.
                return PrepareGanttPage(nPlacement, strName, &pTarget);
            },
            Holidays());
        EndWaitCursor();
        ApplyFeedback(f, &command);
    }
    ApplyPageForm();
    RedrawAll();
    // A chart in a new document is shown by that document's view.
    if (pTarget != nullptr && pTarget != this)
    {
        pTarget->ApplyPageForm();
        pTarget->RedrawAll();
    }
}

void CDiagramView::OnUpdateConvertArrowToGantt(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanConvertArrowToGantt(MakeEditContext()));
}

// Takes the wizard's finished answers and returns true only if a chart was built. The undo step is
// recorded before a page is inserted or the chart made, so it holds the earlier state.
bool CDiagramView::BuildGanttFromWizard(const GanttWizardResult& result)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return false;
    EndInPlaceEdit(true);
    pDoc->RecordUndo(kUndoGanttWizard);
    pDoc->SetModified();
    // Placement 2 appends a page without looking for an empty one; placement 1 appends only when
    // UseEmptyPage finds none and returns a negative index; other values keep the current page.
    // The insert position is the page count, so in a document of 3 pages the new one gets index 3.
    if (result.nPlacement == 2 || (result.nPlacement == 1 && UseEmptyPage(nullptr) < 0))
        InsertPage(pDoc->GetPageCount(), GetNewPageName());
    const COlvoObject* pChart = BuildWizardGanttChart(*pDoc, result, Holidays());
    ApplyPageForm();
    RedrawAll();
    return pChart != nullptr;
}

namespace
{

// The wizard's record as the chart builder takes it: links by list index.
GanttWizardResult ToWizardResult(const GanttWizardData& data)
{
    GanttWizardResult r;
    r.nPlacement = data.PlaceChoice;
    r.columns = CGanttChartWizard::ColumnsOf(data);
    r.units.nTermUnit = data.TermUnit;
    r.units.nMiddleUnit = data.MiddleUnit;
    r.units.nMiddleFormat = data.MiddleFormat;
    r.units.nSmallUnit = data.SmallUnit;
    r.units.nSmallFormat = data.SmallFormat;
    // Turns a task pointer into its position by comparing addresses, -1 if it is not in the list.
    // With tasks A, B, C, a predecessor B of C becomes 1.
    auto indexOf = [&](const GanttWizardTask* p) {
        const auto it = std::find(data.Tasks.begin(), data.Tasks.end(), p);
        return it == data.Tasks.end() ? -1 : static_cast<int>(it - data.Tasks.begin());
    };
    for (const GanttWizardTask* p : data.Tasks)
    {
        GanttPlanTask t;
        t.strName = p->TaskName;
        t.nType = p->TaskType;
        t.nDuration = p->TaskTerm;
        t.strPerson = p->TaskPerson;
        // Links to tasks outside the list are dropped. The indexes fit r.tasks because the outer
        // loop adds exactly one plan task per list entry, in the same order; skipping an entry
        // would shift them.
        for (const GanttWizardTask* q : p->PrevTasks)
            if (const int i = indexOf(q); i >= 0)
                t.predecessors.push_back(i);
        for (const GanttWizardTask* q : p->NextTasks)
            if (const int i = indexOf(q); i >= 0)
                t.successors.push_back(i);
        r.tasks.push_back(std::move(t));
    }
    return r;
}

} // namespace

void CDiagramView::OnGanttChartWizard()
{
    // The new-document wizard sends the command with extra information: its
    // blank document is the place, so the place page is left out.
    const MSG* pMsg = GetCurrentMessage();
    // Without a current message the place page is shown, as it is for an lParam of 0.
    const bool bPlacePage = pMsg == nullptr || pMsg->lParam == 0;
    CGanttChartWizard wizard(bPlacePage, this);
    // A wizard reports its end with ID_WIZFINISH, not IDOK; any other result builds nothing and
    // only redraws.
    if (wizard.DoModal() != ID_WIZFINISH)
    {
        RedrawAll();
        return;
    }
    BuildGanttFromWizard(ToWizardResult(wizard.GetData()));
}

void CDiagramView::OnCalculate()
{
    CEditFeedback f;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    // GetKeyState sets the high bit while a key is down, which makes the SHORT negative. The low
    // bit is just the toggle state, so a value of 1 does not count as Ctrl held.
    CalculateArrowDiagram(c, f, GetKeyState(VK_CONTROL) < 0);
    ApplyFeedback(f, &command);
    RedrawAll();
}

void CDiagramView::OnShowWorkCardIds()
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    CEditFeedback f;
    ToggleWorkCardIds(*pDoc, f);
    ApplyFeedback(f);
    RedrawAll();
}

void CDiagramView::OnUpdateShowWorkCardIds(CCmdUI* pCmdUI)
{
    const COlvoDoc* pDoc = GetDocument();
    // The && binds tighter than ?:, so without a document the item is simply unchecked.
    pCmdUI->SetCheck(pDoc != nullptr && IsShowingWorkCardIds(*pDoc) ? 1 : 0);
}

void CDiagramView::OnShowWorkCardPersons()
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    CEditFeedback f;
    ToggleWorkCardPersons(*pDoc, f);
    ApplyFeedback(f);
    RedrawAll();
}

void CDiagramView::OnUpdateShowWorkCardPersons(CCmdUI* pCmdUI)
{
    const COlvoDoc* pDoc = GetDocument();
    pCmdUI->SetCheck(pDoc != nullptr && IsShowingWorkCardPersons(*pDoc) ? 1 : 0);
}

void CDiagramView::OnGanttAutoUpdate()
{
    CEditFeedback f;
    CEditContext c = MakeEditContext();
    ToggleGanttAutoUpdate(c, f);
    ApplyFeedback(f);
}

void CDiagramView::OnUpdateGanttAutoUpdate(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetCurrentGanttChart(MakeEditContext()) != nullptr);
    // The switch is a program setting, so the check mark is the same whichever chart is current;
    // only the enabled state depends on the chart.
    pCmdUI->SetCheck(GetProgramSettings().SystemConfig.AutoUpdateGanttChart == TRUE ? 1 : 0);
}

void CDiagramView::OnGanttRefresh()
{
    CEditFeedback f;
    CEditContext c = MakeEditContext();
    // False means nothing was refreshed, and then neither the feedback nor a redraw follows.
    if (RefreshGanttChart(c, f))
    {
        ApplyFeedback(f);
        RedrawAll();
    }
}

void CDiagramView::OnChartProperties()
{
    COlvoObject* pChart = GetCurrentGanttChart(MakeEditContext());
    IDiagramViewDialogs* pDialogs = GetDialogs();
    if (pChart == nullptr || pDialogs == nullptr)
    {
        // The button stays enabled without a chart: it tells so.
        MessageBeep(MB_ICONWARNING);
        return;
    }
    // Cancel changes nothing, so the command drops its step again.
    CEditingCommand command(*this, kUndoChartProperties);
    if (!pDialogs->RunChartPropertySheet(*this, *pChart))
        return;
    // The chart is brought in line with its new properties first, so that the repaint and the
    // toolbar show the result.
    RefreshChartAfterProperties(*pChart);
    command.RepaintAll();
    RefreshFormatToolBar();
}

void CDiagramView::OnUpdateChartProperties(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}
