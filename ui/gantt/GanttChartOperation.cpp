/*
 * Edits one task row of a gantt chart: its texts, kind, duration, dates, links and critical flag.
 * OnInitDialog fills the controls from the row's cells and bar. While the page is open the links
 * live in the two list boxes, from which the candidates for new links are recomputed after each
 * change. A changed duration is tried out on the chart itself and taken back at once, to show the
 * resulting dates. The chart keeps nothing of the edits until OnOK, which writes texts and links,
 * reschedules, then sets the dates. Bars store time in tenths of the unit the page shows.
 */
#include "ui/gantt/GanttChartOperation.h"

#include "foundation/records/SmallUtil.h"
#include "framework/core/CodePage.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "model/render/GanttCellPainters.h"
#include "resources/Program/GanttTaskDialogs.h"
#include "ui/gantt/GanttWizardReach.h"
#include "ui/properties/PropertyPageFactory.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace
{

constexpr UINT kZeroTermWarning = 40553;
// The ID of a row that has no task number yet. OnInitDialog picks a number for such a row, and
// OnOK stores it.
constexpr DWORD kNoTask = 0xFFFFFFFF;
// In the page's units; the bar holds ten times as much, so 999 is stored as 9990.
constexpr int kMaxOperationTerm = 999;
// The capacity of a bar's Prev and Next arrays. WriteLinks clears this many entries in each, so it
// must not exceed the arrays of the record.
constexpr int kMaxLinks = 16;
constexpr const char* kDateFormat = "yyyy/mm/dd";

// Gives null unless the first selected object is a cell in a task row of a gantt chart. The page's
// constructor makes that test, so the page is built first and deleted again when it found no
// chart.
COlvoObjectPropertyPage* MakeGanttChartOperation(const PropertyPageArgs& args)
{
    auto* pPage = new CGanttChartOperation(args.pList);
    if (pPage->GetChart() == nullptr)
    {
        delete pPage;
        return nullptr;
    }
    return pPage;
}

// Constructed during static initialisation, which registers the factory without a call from
// elsewhere.
const PropertyPageRegistration s_ganttChartOperationRegistration(PropertyPageKind::GanttChartOperation,
                                                                 &MakeGanttChartOperation);

// A stored link list, bounded as the record allows whatever the file said.
struct LinkList
{
    const WORD* p = nullptr;
    int n = 0;
    int size() const { return n; }
    const WORD* begin() const { return p; }
    const WORD* end() const { return p + n; }
};

// A count of -1 gives 0 and one of 40 gives 16, so loops over a link list stay inside its array.
int Bounded(LONG nCount)
{
    return std::clamp<int>(static_cast<int>(nCount), 0, kMaxLinks);
}

LinkList PrevOf(const TermBarProperty& bar)
{
    return {bar.Prev, Bounded(bar.PrevCount)};
}

LinkList NextOf(const TermBarProperty& bar)
{
    return {bar.Next, Bounded(bar.NextCount)};
}

bool Contains(const LinkList& list, DWORD id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Every task row of the chart: its ID, its bar and its links.
struct ChartTasks
{
    // The lists point into the bar's own arrays, but their lengths are those of the moment the map
    // was built. Code that changes links must read the counts from pBar again.
    struct Task
    {
        int nRow;
        TermBarProperty* pBar;
        LinkList prev;
        LinkList next;
    };
    std::unordered_map<DWORD, Task> byId;

    explicit ChartTasks(const COlvoObject& chart)
    {
        const LONG nRows = chart.m_ObjectData.Property.TableSheet.RowCount;
        for (int r = COlvoObject::GanttFirstTaskRow; r < nRows; ++r)
        {
            const COlvoObject* pFirst = chart.GetCell(0, r);
            COlvoObject* pBar = chart.GetGanttRowCell(r);
            if (pFirst == nullptr || pBar == nullptr || pFirst->GetID() == kNoTask)
                continue;
            TermBarProperty& bar = pBar->m_ObjectData.Property.TermBarProp;
            // The first row of an ID is its task, as the chart looks it up.
            byId.emplace(pFirst->GetID(), Task{r, &bar, PrevOf(bar), NextOf(bar)});
        }
    }
    const Task* Find(DWORD id) const
    {
        const auto it = byId.find(id);
        return it == byId.end() ? nullptr : &it->second;
    }
};

} // namespace

// The chart as it stood before a preview: every cell whole with its date,
// and the chart's record with its project length. Put back as it was, with
// no new layout, so nothing of the preview stays. The copies are kept for
// the next preview, which refreshes them in place.
class CGanttPreviewState
{
public:
    // Must run before the preview changes anything. It keeps plain pointers to the chart's cells,
    // so the cells must still exist when Restore runs. Entries without a cell are skipped here and
    // there.
    void Save(COlvoObject& chart)
    {
        m_pChart = &chart;
        m_record = chart.m_ObjectData;
        const int nCells = std::max(chart.GetTableEntryCount(), 0);
        m_cells.resize(static_cast<size_t>(nCells));
        for (int i = 0; i < nCells; ++i)
        {
            Cell& cell = m_cells[static_cast<size_t>(i)];
            cell.pCell = chart.GetTableCell(i);
            if (cell.pCell == nullptr)
                continue;
            if (!cell.pCopy)
                cell.pCopy = std::make_unique<COlvoObject>();
            cell.pCopy->CopyFrom(*cell.pCell);
            cell.date = cell.pCell->m_dtValue;
        }
    }
    void Restore()
    {
        for (Cell& cell : m_cells)
        {
            if (cell.pCell == nullptr)
                continue;
            // The date is set after the copy, so it ends as saved whatever CopyFrom does with it.
            cell.pCell->CopyFrom(*cell.pCopy);
            cell.pCell->m_dtValue = cell.date;
        }
        if (m_pChart != nullptr)
            m_pChart->m_ObjectData = m_record;
    }

private:
    struct Cell
    {
        COlvoObject* pCell = nullptr;
        std::unique_ptr<COlvoObject> pCopy;
        COleDateTime date;
    };
    COlvoObject* m_pChart = nullptr;
    ObjectData m_record{};
    std::vector<Cell> m_cells;
};

// Lists the tasks the page may offer as new predecessors and successors of the row. It works from
// the page's unsaved lists as well as the stored links, so an edit counts before OK. A row without
// a bar gives two empty lists.
GanttTaskCandidates FindGanttTaskCandidates(const COlvoObject& chart, int nRow, int nTask,
                                            const std::vector<WORD>& pagePrev, const std::vector<WORD>& pageNext)
{
    GanttTaskCandidates c;
    const COlvoObject* pBar = chart.GetGanttRowCell(nRow);
    if (pBar == nullptr)
        return c;
    const TermBarProperty& bar = pBar->m_ObjectData.Property.TermBarProp;
    const ChartTasks tasks(chart);
    // Returns a pointer into the tasks map, or null for an ID that no task row carries; the map
    // has to outlive both reach sets' use of it.
    auto prevList = [&](DWORD id) -> const LinkList* {
        const ChartTasks::Task* t = tasks.Find(id);
        return t != nullptr ? &t->prev : nullptr;
    };
    auto nextList = [&](DWORD id) -> const LinkList* {
        const ChartTasks::Task* t = tasks.Find(id);
        return t != nullptr ? &t->next : nullptr;
    };
    // What the stored links and the page's lists already reach on each side.
    GanttWizardReach<DWORD> before;
    // Stored links are followed together with the page's lists, as the chart still holds them
    // until OnOK. The listed tasks themselves need no entry here, because the loop below leaves
    // them out by ID.
    before.Add(PrevOf(bar), prevList);
    for (WORD id : pagePrev)
        if (const LinkList* p = prevList(id))
            before.Add(*p, prevList);
    GanttWizardReach<DWORD> after;
    after.Add(NextOf(bar), nextList);
    for (WORD id : pageNext)
        if (const LinkList* p = nextList(id))
            after.Add(*p, nextList);
    // Once either set is full it can't vouch for a task being unreached, so no new link is
    // offered; links already stored on the bar can still come back.
    const bool bFree = !before.bFull && !after.bFull;
    const DWORD self = static_cast<DWORD>(nTask);

    const LONG nRows = chart.m_ObjectData.Property.TableSheet.RowCount;
    for (int r = COlvoObject::GanttFirstTaskRow; r < nRows; ++r)
    {
        COlvoObject* pFirst = chart.GetCell(0, r);
        COlvoObject* pName = chart.GetCell(1, r);
        if (pFirst == nullptr || pName == nullptr)
            continue;
        const DWORD a = pFirst->GetID();
        // Leaves out rows without a number, the task itself and rows whose name is empty.
        if (a == kNoTask || a == self || *pName->GetText() == '\0')
            continue;
        if (std::find(pagePrev.begin(), pagePrev.end(), a) != pagePrev.end() ||
            std::find(pageNext.begin(), pageNext.end(), a) != pageNext.end())
            continue;
        const ChartTasks::Task* t = tasks.Find(a);
        // When two rows carry the same ID, the map knows the first one, and the later row is not
        // offered a second time.
        if (t == nullptr || t->nRow != r)
            continue;
        // A task already reached on either side is not offered. With links 1 to 2 to 3, the page
        // of task 3 lists 2 and does not offer 1, which it follows through 2 already; the page of
        // task 1 does not offer 3 as a predecessor, which would close a loop.
        const bool bLinkable = bFree && !before.Reaches(a) && !after.Reaches(a);
        // A link removed on the page comes back only on its own side.
        const bool bPrev = Contains(PrevOf(bar), a) || bLinkable;
        const bool bNext = Contains(NextOf(bar), a) || bLinkable;
        // The other task needs room for this one, unless it holds it already.
        if (bPrev && (t->next.n < kMaxLinks || Contains(t->next, self)))
            c.prev.push_back(static_cast<WORD>(a));
        // The same test of room, mirrored: a successor has to store this task among its
        // predecessors. With 16 there already it is left out, unless this task is one of them.
        if (bNext && (t->prev.n < kMaxLinks || Contains(t->prev, self)))
            c.next.push_back(static_cast<WORD>(a));
    }
    return c;
}

// Takes the first selected object of the list. m_pChart is set only if that is a cell of a gantt
// chart at or below the first task row; the other methods read a null m_pChart as a page with
// nothing to edit.
CGanttChartOperation::CGanttChartOperation(COlvoObject* pList) : COlvoObjectPropertyPage(IDD_GANTT_TASK)
{
    for (COlvoObject* p = pList; p != nullptr; p = p->GetNext())
    {
        if (p->IsSelected())
        {
            m_pCell = p;
            break;
        }
    }
    COlvoObject* pChart = m_pCell != nullptr ? m_pCell->GetParent() : nullptr;
    int nCol = -1;
    if (pChart != nullptr && pChart->IsGanttChart() && pChart->FindCell(*m_pCell, nCol, m_nRow) &&
        m_nRow >= COlvoObject::GanttFirstTaskRow)
        m_pChart = pChart;
}

// Defined here because CGanttPreviewState is a complete type only in this source, and destroying
// the page destroys the preview state it owns.
CGanttChartOperation::~CGanttChartOperation() = default;

BEGIN_COMMAND_MAP(CGanttChartOperation, COlvoObjectPropertyPage)
ON_CBN_SELCHANGE(IDC_GTASK_KIND, &CGanttChartOperation::OnKindChanged),
    ON_EN_CHANGE(IDC_GTASK_TERM, &CGanttChartOperation::OnTermChanged),
    ON_EN_CHANGE(IDC_GTASK_START, &CGanttChartOperation::OnStartChanged),
    ON_EN_CHANGE(IDC_GTASK_END, &CGanttChartOperation::OnEndChanged),
    ON_LBN_SELCHANGE(IDC_GLINK_PREV, &CGanttChartOperation::OnPrevSelected),
    ON_LBN_SELCHANGE(IDC_GLINK_NEXT, &CGanttChartOperation::OnNextSelected),
    ON_BN_CLICKED(IDC_GLINK_PREV_ADD, &CGanttChartOperation::OnPrevAdd),
    ON_BN_CLICKED(IDC_GLINK_NEXT_ADD, &CGanttChartOperation::OnNextAdd),
    ON_BN_CLICKED(IDC_GLINK_PREV_REMOVE, &CGanttChartOperation::OnPrevRemove),
    ON_BN_CLICKED(IDC_GLINK_NEXT_REMOVE, &CGanttChartOperation::OnNextRemove),
    END_COMMAND_MAP()

        COlvoObject* CGanttChartOperation::Bar() const
{
    // Null both for a page without a chart and for a row without a bar, so callers need one test
    // for the two.
    return m_pChart != nullptr ? m_pChart->GetGanttRowCell(m_nRow) : nullptr;
}

// Needs a chart: m_pChart is used without a test.
COleDateTime CGanttChartOperation::ChartStart() const
{
    COleDateTime start;
    m_pChart->GetGanttStartDate(start);
    return start;
}

// The start the chart now gives the bar, counted from the chart's start. Top 50 and Pos 20 make 70
// tenths, so 7 terms. The last argument of AddGanttTerms is false here for a start date; the calls
// that compute an end date pass true.
COleDateTime CGanttChartOperation::CurrentStart() const
{
    const COlvoObject* pBar = Bar();
    if (pBar == nullptr)
        return COleDateTime();
    const TermBarProperty& bar = pBar->m_ObjectData.Property.TermBarProp;
    return m_pChart->AddGanttTerms(ChartStart(), (bar.Top + bar.Pos) / 10, false);
}

// Attaches the controls, swaps the two date edits for date boxes, then fills everything from the
// row. Values set here can raise change messages, so m_bReady is set last and OnTermChanged
// ignores what comes earlier. Without a chart the controls stay unattached.
BOOL CGanttChartOperation::OnInitDialog()
{
    COlvoObjectPropertyPage::OnInitDialog();
    if (m_pChart == nullptr)
        return TRUE;
    AfxSubclassDlgItem(&m_name, IDC_GTASK_NAME, this);
    AfxSubclassDlgItem(&m_person, IDC_GTASK_PERSON, this);
    AfxSubclassDlgItem(&m_term, IDC_GTASK_TERM, this);
    AfxSubclassDlgItem(&m_kind, IDC_GTASK_KIND, this);
    AfxSubclassDlgItem(&m_prev, IDC_GLINK_PREV, this);
    AfxSubclassDlgItem(&m_next, IDC_GLINK_NEXT, this);
    AfxSubclassDlgItem(&m_prevAdd, IDC_GLINK_PREV_ADD, this);
    AfxSubclassDlgItem(&m_nextAdd, IDC_GLINK_NEXT_ADD, this);
    AfxSubclassDlgItem(&m_critical, IDC_GTASK_CRITICAL, this);

    // Date boxes take the edits' places, ids and tab order.
    for (auto [nID, ppBox] : {std::pair{IDC_GTASK_START, &m_pStart}, std::pair{IDC_GTASK_END, &m_pEnd}})
    {
        CWnd* pEdit = GetDlgItem(static_cast<int>(nID));
        if (pEdit == nullptr)
            continue;
        CRect rc;
        pEdit->GetWindowRect(&rc);
        ScreenToClient(&rc);
        auto pBox = std::make_unique<CDateBox>();
        pBox->m_pszFormat = kDateFormat;
        // Gives up the id before the date box is created with it, so a lookup by that id finds the
        // box and not the old edit.
        pEdit->SetDlgCtrlID(0);
        if (pBox->CreateAsEdit(rc, this, static_cast<UINT>(nID)))
        {
            // Placing the box right behind the edit gives it the edit's tab position. The edit
            // must still exist at this point, so it is destroyed afterwards.
            pBox->SetWindowPos(pEdit, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            // An hour chart's boxes step its working days, as a day chart's do.
            pBox->SetCalendar(m_pChart);
        }
        pEdit->DestroyWindow();
        *ppBox = std::move(pBox);
    }

    const CString unit = GetGanttUnitName(m_pChart->GetGanttTermUnit());
    SetDlgItemText(IDC_GTASK_TERM_UNIT, unit);
    SetDlgItemText(IDC_GTASK_SLACK_UNIT, unit);

    const TableSheetProperty& sheet = m_pChart->m_ObjectData.Property.TableSheet;
    COlvoObject* pFirst = m_pChart->GetCell(0, m_nRow);
    // A row without a number shows its details under the chart's next free number; the cell itself
    // gets that ID in OnOK, so cancelling uses up nothing.
    m_nTaskNumber = pFirst != nullptr && pFirst->GetID() != kNoTask ? static_cast<int>(pFirst->GetID())
                                                                    : m_pChart->GetNextGanttTaskNumber();
    if (pFirst != nullptr)
        SetDlgItemText(IDC_GTASK_NUMBER, pFirst->GetText());
    if (COlvoObject* pName = m_pChart->GetCell(1, m_nRow))
        m_name.SetWindowText(pName->GetText(true));
    // Column 0 means the chart has no such column. OnOK tests TermCol, StartCol and EndCol the
    // same way.
    if (sheet.PersonCol == 0)
        m_person.EnableWindow(FALSE);
    else if (COlvoObject* pPerson = m_pChart->GetCell(COlvoObject::GanttRoleColumn(sheet.PersonCol), m_nRow))
        m_person.SetWindowText(pPerson->GetText());

    // The order matters: the index is the kind, 0 for a task and 1 for a milestone, and OnOK
    // stores it as the bar's type.
    m_kind.AddString(Utf8ToCp932("作業"));
    m_kind.AddString(Utf8ToCp932("マイルストーン"));
    const COlvoObject* pBar = Bar();
    if (pBar != nullptr)
    {
        const TermBarProperty& bar = pBar->m_ObjectData.Property.TermBarProp;
        const int nKind = bar.Type == 1 ? 1 : 0;
        m_kind.SetCurSel(nKind);
        SetTermRange(nKind);
        // The range is set first because its lower end depends on the kind. A stored 50 shows as
        // 5; a task stored with 0 shows 1, the least a task may have.
        m_term.SetValue(nKind == 0 && bar.Term == 0 ? 1 : bar.Term / 10);
        m_nPreviewTerm = m_term.GetValue();
        RefreshDates();
        ChartTasks tasks(*m_pChart);
        // Predecessors whose ID no task row carries are not listed, and so they leave the record
        // the next time WriteLinks stores the list.
        std::vector<WORD> prev;
        for (WORD id : PrevOf(bar))
            if (tasks.Find(id) != nullptr)
                prev.push_back(id);
        FillLinkList(m_prev, prev.data(), static_cast<int>(prev.size()));
        const LinkList next = NextOf(bar);
        FillLinkList(m_next, next.p, next.n);
        m_critical.SetCheck(bar.ForceCritical != 0 ? BST_CHECKED : BST_UNCHECKED);
    }
    // IsChanged reads these flags; cleared here, they report the user's edits and not the filling
    // above.
    m_name.SetModify(FALSE);
    m_person.SetModify(FALSE);
    m_term.SetModify(FALSE);
    RecomputeCandidates();
    m_bReady = true;
    return TRUE;
}

// The menu opened by Add has this page as its owner, so messages are offered to it first; one it
// handles goes no further.
LRESULT CGanttChartOperation::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (m_menu.OnOwnerMessage(message, wParam, lParam, &result))
        return result;
    return COlvoObjectPropertyPage::WindowProc(message, wParam, lParam);
}

// A milestone may last 0 units, a task at least 1.
void CGanttChartOperation::SetTermRange(int nKind)
{
    m_term.SetRange(nKind == 1 ? 0 : 1, kMaxOperationTerm);
}

// Shows slack and dates as the chart holds them at this moment. Called between Save and Restore it
// therefore shows the preview's schedule. A margin of 30 tenths is shown as 3.
void CGanttChartOperation::RefreshDates()
{
    const COlvoObject* pBar = Bar();
    if (pBar == nullptr)
        return;
    CString slack;
    slack.Format("%d", static_cast<int>(pBar->m_ObjectData.Property.TermBarProp.Margin / 10));
    SetDlgItemText(IDC_GTASK_SLACK, slack);
    COleDateTime current;
    COleDateTime earliest;
    COleDateTime latest;
    if (m_pStart && m_pCell->GetTaskStartDate(current, earliest, latest))
    {
        m_pStart->SetRange(earliest, latest);
        m_pStart->SetDate(current);
    }
    if (m_pEnd && m_pCell->GetTaskEndDate(current, earliest, latest))
    {
        m_pEnd->SetRange(earliest, latest);
        m_pEnd->SetDate(current);
    }
}

void CGanttChartOperation::OnKindChanged()
{
    // GetCurSel gives -1 when nothing is selected, which counts as a task.
    const int nKind = std::max(0, m_kind.GetCurSel());
    SetTermRange(nKind);
    // A milestone's duration of 0 is below a task's range, so it is raised to 1.
    if (nKind == 0 && m_term.GetValue() == 0)
        m_term.SetValue(1);
}

// Previews the dates of a typed duration by putting it into the real bar, recomputing the chart,
// reading the dates and restoring the chart. Nothing between Save and Restore may return early, or
// the trial values would stay in the chart.
void CGanttChartOperation::OnTermChanged()
{
    COlvoObject* pBar = Bar();
    if (!m_bReady || pBar == nullptr || !IsWindowVisible())
        return;
    // The edit also reports values set from code; the same value again shows
    // the same dates.
    const int nTerm = m_term.GetValue();
    if (nTerm == m_nPreviewTerm)
        return;
    m_nPreviewTerm = nTerm;
    if (!m_pPreview)
        m_pPreview = std::make_unique<CGanttPreviewState>();
    m_pPreview->Save(*m_pChart);
    // A typed 12 becomes 120 tenths.
    pBar->m_ObjectData.Property.TermBarProp.Term = nTerm * 10;
    m_pChart->UpdateGanttTotal();
    RefreshDates();
    m_pPreview->Restore();
}

// Moving the start keeps the duration and moves the end with it; OnEndChanged does the reverse.
// The chart isn't touched by either: OnOK takes the date from the start box.
void CGanttChartOperation::OnStartChanged()
{
    if (m_pStart && m_pEnd)
        m_pEnd->SetDate(m_pChart->AddGanttTerms(m_pStart->GetDate(), m_term.GetValue(), true));
}

void CGanttChartOperation::OnEndChanged()
{
    // Goes backwards: asks for the start from which the shown duration ends on the chosen end
    // date.
    if (m_pStart && m_pEnd)
        m_pStart->SetDate(m_pChart->FindGanttWindowStart(m_pEnd->GetDate(), m_term.GetValue()));
}

// No selection gives a negative index, which turns the Remove button off.
void CGanttChartOperation::OnPrevSelected()
{
    GetDlgItem(IDC_GLINK_PREV_REMOVE)->EnableWindow(m_prev.GetCurSel() >= 0);
}

void CGanttChartOperation::OnNextSelected()
{
    GetDlgItem(IDC_GLINK_NEXT_REMOVE)->EnableWindow(m_next.GetCurSel() >= 0);
}

// The number comes from the text of the row's first cell, not from the ID. InsertSorted parses it
// back from the front of the entry, so the format must begin with it. An ID without a row gives
// number 0 and an empty name.
CString CGanttChartOperation::EntryOf(WORD wID) const
{
    const int nRow = m_pChart->FindGanttTaskRow(wID);
    COlvoObject* pFirst = nRow >= 0 ? m_pChart->GetCell(0, nRow) : nullptr;
    COlvoObject* pName = nRow >= 0 ? m_pChart->GetCell(1, nRow) : nullptr;
    return FormatGanttLinkEntry(pFirst != nullptr ? std::atoi(pFirst->GetText()) : 0,
                                pName != nullptr ? pName->GetText() : "");
}

// Keeps the list in order of the numbers shown, compared as numbers so that 10 follows 9. Into 2,
// 5, 9 a 7 goes at index 2; an equal number goes before the one present. Returns the index used.
int CGanttChartOperation::InsertSorted(CListBox& list, WORD wID)
{
    const CString entry = EntryOf(wID);
    const int nNumber = std::atoi(entry.GetString());
    int nAt = list.GetCount();
    for (int i = 0; i < list.GetCount(); ++i)
    {
        CString text;
        list.GetText(i, text);
        if (std::atoi(text.GetString()) >= nNumber)
        {
            nAt = i;
            break;
        }
    }
    const int i = list.InsertString(nAt, entry);
    // The ID travels as item data, since the number shown is cell text and need not equal it.
    // ListIDs reads it back from here.
    list.SetItemData(i, wID);
    return i;
}

void CGanttChartOperation::FillLinkList(CListBox& list, const WORD* pIDs, int nCount)
{
    list.ResetContent();
    for (int i = 0; i < nCount; ++i)
        InsertSorted(list, pIDs[i]);
}

// Gives the IDs in the order shown, which is the order WriteLinks stores them in.
std::vector<WORD> CGanttChartOperation::ListIDs(const CListBox& list) const
{
    std::vector<WORD> ids;
    for (int i = 0; i < list.GetCount(); ++i)
        ids.push_back(static_cast<WORD>(list.GetItemData(i)));
    return ids;
}

// Has to run after every change to either list, because a link on one side also limits what the
// other may offer. An Add button works only with candidates left and fewer than 16 entries in its
// list.
void CGanttChartOperation::RecomputeCandidates()
{
    GanttTaskCandidates c;
    if (Bar() != nullptr)
        c = FindGanttTaskCandidates(*m_pChart, m_nRow, m_nTaskNumber, ListIDs(m_prev), ListIDs(m_next));
    m_prevCandidates = std::move(c.prev);
    m_nextCandidates = std::move(c.next);
    m_prevAdd.EnableWindow(!m_prevCandidates.empty() && m_prev.GetCount() < kMaxLinks);
    m_nextAdd.EnableWindow(!m_nextCandidates.empty() && m_next.GetCount() < kMaxLinks);
}

void CGanttChartOperation::Add(bool bPrev)
{
    CButton& button = bPrev ? m_prevAdd : m_nextAdd;
    // The button stays pressed while its menu is open, so a click that leaves it unchecked opens
    // nothing.
    if (button.GetCheck() != BST_CHECKED)
        return;
    std::vector<std::pair<UINT, CString>> items;
    // The task IDs serve as the menu's command ids; a result of 0 means nothing was chosen.
    for (WORD id : bPrev ? m_prevCandidates : m_nextCandidates)
        items.emplace_back(id, EntryOf(id));
    const UINT nChosen = m_menu.Track(this, &button, items);
    if (nChosen == 0)
        return;
    m_bListsChanged = true;
    CListBox& list = bPrev ? m_prev : m_next;
    list.SetCurSel(InsertSorted(list, static_cast<WORD>(nChosen)));
    // Selecting an entry from code sends no LBN_SELCHANGE, so the Remove button is enabled by
    // hand.
    GetDlgItem(bPrev ? IDC_GLINK_PREV_REMOVE : IDC_GLINK_NEXT_REMOVE)->EnableWindow(TRUE);
    RecomputeCandidates();
    button.SetCheck(BST_UNCHECKED);
}

void CGanttChartOperation::Remove(bool bPrev)
{
    CListBox& list = bPrev ? m_prev : m_next;
    const int i = list.GetCurSel();
    if (i < 0)
        return;
    m_bListsChanged = true;
    list.DeleteString(static_cast<UINT>(i));
    // Deleting the selected entry leaves no selection and sends no notice, so the button is turned
    // off here.
    GetDlgItem(bPrev ? IDC_GLINK_PREV_REMOVE : IDC_GLINK_NEXT_REMOVE)->EnableWindow(FALSE);
    RecomputeCandidates();
}

void CGanttChartOperation::OnPrevAdd()
{
    Add(true);
}

void CGanttChartOperation::OnNextAdd()
{
    Add(false);
}

void CGanttChartOperation::OnPrevRemove()
{
    Remove(true);
}

void CGanttChartOperation::OnNextRemove()
{
    Remove(false);
}

// Refuses to leave the page while a task has duration 0, and puts the focus back on that box; a
// milestone may have 0. The test for a chart comes first because without one the controls were
// never attached.
BOOL CGanttChartOperation::OnKillActive()
{
    if (m_pChart != nullptr && m_kind.GetCurSel() == 0 && m_term.GetValue() == 0)
    {
        AfxMessageBox(kZeroTermWarning, MB_ICONEXCLAMATION);
        m_term.SetFocus();
        return FALSE;
    }
    return COlvoObjectPropertyPage::OnKillActive();
}

// Edit flags cover the texts and the duration; kind, critical flag and start date are compared
// with what the bar holds now. OnOK must therefore ask before it writes anything.
bool CGanttChartOperation::IsChanged()
{
    const COlvoObject* pBar = Bar();
    if (pBar == nullptr)
        return false;
    const TermBarProperty& bar = pBar->m_ObjectData.Property.TermBarProp;
    return m_name.GetModify() || m_person.GetModify() || m_term.GetModify() || m_bListsChanged ||
           m_kind.GetCurSel() != (bar.Type == 1 ? 1 : 0) ||
           (m_critical.GetCheck() == BST_CHECKED) != (bar.ForceCritical != 0) ||
           (m_pStart && m_pStart->GetDate() != CurrentStart());
}

// Stores the two lists in the bar and keeps the other ends in step: when task 3 has 2 in Prev,
// task 2 has 3 in Next. The row must have a bar, which OnOK has checked.
void CGanttChartOperation::WriteLinks()
{
    COlvoObject* pBar = Bar();
    TermBarProperty& bar = pBar->m_ObjectData.Property.TermBarProp;
    const WORD self = static_cast<WORD>(m_nTaskNumber);
    // One side of the bar with its opposite in the other task, so a single loop serves both: our
    // Prev pairs with their Next, and our Next with their Prev.
    struct Side
    {
        WORD* own;
        LONG* ownCount;
        std::vector<WORD> listed;
        // The other task's list that holds this task.
        WORD* (*theirs)(TermBarProperty&);
        LONG* (*theirCount)(TermBarProperty&);
    };
    Side sides[] = {
        {bar.Prev, &bar.PrevCount, ListIDs(m_prev), [](TermBarProperty& b) { return b.Next; },
         [](TermBarProperty& b) { return &b.NextCount; }},
        {bar.Next, &bar.NextCount, ListIDs(m_next), [](TermBarProperty& b) { return b.Prev; },
         [](TermBarProperty& b) { return &b.PrevCount; }},
    };
    for (Side& s : sides)
    {
        const ChartTasks tasks(*m_pChart);
        const int nOld = Bounded(*s.ownCount);
        // First the links taken off the page: this task is removed from the other task's opposite
        // list. This needs the old IDs, so it comes before the array is overwritten.
        for (int i = 0; i < nOld; ++i)
        {
            const WORD id = s.own[i];
            if (std::find(s.listed.begin(), s.listed.end(), id) != s.listed.end())
                continue;
            if (const ChartTasks::Task* t = tasks.Find(id))
            {
                int nCount = Bounded(*s.theirCount(*t->pBar));
                RemoveWordValue(s.theirs(*t->pBar), &nCount, self);
                *s.theirCount(*t->pBar) = nCount;
            }
        }
        // Clears the whole array, so no old ID remains behind a shorter list.
        std::fill(s.own, s.own + kMaxLinks, WORD(0));
        const int nNew = std::min(static_cast<int>(s.listed.size()), kMaxLinks);
        std::copy(s.listed.begin(), s.listed.begin() + nNew, s.own);
        *s.ownCount = nNew;
        for (int i = 0; i < nNew; ++i)
        {
            const ChartTasks::Task* t = tasks.Find(s.listed[static_cast<size_t>(i)]);
            if (t == nullptr)
                continue;
            WORD* pTheirs = s.theirs(*t->pBar);
            LONG* pCount = s.theirCount(*t->pBar);
            const int nCount = Bounded(*pCount);
            // Adds this task once at most, and not to a list that already holds 16.
            if (std::find(pTheirs, pTheirs + nCount, self) == pTheirs + nCount && nCount < kMaxLinks)
            {
                pTheirs[nCount] = self;
                *pCount = nCount + 1;
            }
        }
    }
}

void CGanttChartOperation::OnOK()
{
    COlvoObject* pBar = Bar();
    // With nothing changed the chart is left as it is, without a reschedule.
    if (pBar == nullptr || !IsChanged())
    {
        COlvoObjectPropertyPage::OnOK();
        return;
    }
    const TableSheetProperty& sheet = m_pChart->m_ObjectData.Property.TableSheet;
    int nType = 0, nTotal = 0, nTerm = 0, nMargin = 0, nTop = 0, nPos = 0;
    pBar->GetTermBar(nType, nTotal, nTerm, nMargin, nTop, nPos);
    const int nKind = std::max(0, m_kind.GetCurSel());
    const int nNewTerm = m_term.GetValue() * 10;
    // Read before anything is written, since rescheduling below can move the bar and with it
    // CurrentStart.
    COleDateTime start = m_pStart ? m_pStart->GetDate() : CurrentStart();

    // 1-3: the number, the kind, the texts.
    if (COlvoObject* pFirst = m_pChart->GetCell(0, m_nRow); pFirst != nullptr && pFirst->GetID() == kNoTask)
        pFirst->SetID(static_cast<DWORD>(m_nTaskNumber));
    // Sets the new kind but still the old duration; the new one follows in the rescheduling
    // branch.
    pBar->SetTermBar(nKind, m_pChart->GetGanttTotalTerm(), nTerm, nMargin, nTop, nPos);
    CString text;
    if (COlvoObject* pName = m_pChart->GetCell(1, m_nRow))
    {
        m_name.GetWindowText(text);
        pName->SetText(text);
    }
    if (sheet.PersonCol != 0)
        if (COlvoObject* pPerson = m_pChart->GetCell(COlvoObject::GanttRoleColumn(sheet.PersonCol), m_nRow))
        {
            m_person.GetWindowText(text);
            pPerson->SetText(text);
        }
    // 4-5: the links on both sides, the critical flag.
    if (m_bListsChanged)
        WriteLinks();
    pBar->m_ObjectData.Property.TermBarProp.ForceCritical = m_critical.GetCheck() == BST_CHECKED ? 1 : 0;

    // 6-7: a new duration, kind or links reschedule the chart.
    bool bSetDate = false;
    // nNewTerm is in tenths like nTerm, so 5 on the page equals a stored 50 and causes no
    // reschedule by itself.
    if (nNewTerm != nTerm || nKind != nType || m_bListsChanged)
    {
        if (sheet.TermCol != 0)
            if (COlvoObject* pTermCell = m_pChart->GetCell(COlvoObject::GanttRoleColumn(sheet.TermCol), m_nRow))
            {
                text.Format("%d", m_term.GetValue());
                pTermCell->SetText(text);
            }
        pBar->SetTermBar(nKind, nTotal, nNewTerm, nMargin, nTop, nPos);
        m_pChart->UpdateGanttTotal();
        m_pChart->UpdateGanttLinks();
        if (m_bListsChanged)
        {
            // Changed links decide the start themselves: it is taken from the bar's new Top, 30
            // tenths being 3 terms after the chart's start, and replaces the date of the start
            // box.
            start = m_pChart->AddGanttTerms(ChartStart(), pBar->m_ObjectData.Property.TermBarProp.Top / 10, false);
            bSetDate = true;
        }
    }
    if (!bSetDate)
    {
        // Otherwise the start is written only if it differs from where the chart now has the bar;
        // the status is compared too, so a date that became invalid or valid counts as a change.
        const COleDateTime current = CurrentStart();
        bSetDate = start.GetStatus() != current.GetStatus() || start != current;
    }

    // 8: the start date, then the chart's own dates in the summary row.
    if (bSetDate)
    {
        if (sheet.StartCol != 0)
            if (COlvoObject* pStartCell = m_pChart->GetGanttTaskCell(static_cast<DWORD>(m_nTaskNumber),
                                                                     COlvoObject::GanttRoleColumn(sheet.StartCol)))
                pStartCell->SetGanttTaskDate(start);
        // Read after the task's date was set, because that can change the chart's start and
        // length.
        COleDateTime chartStart;
        m_pChart->GetGanttStartDate(chartStart);
        const int nLength = m_pChart->CalcGanttLength();
        // The summary row lies directly above the first task row.
        const int nSummary = COlvoObject::GanttFirstTaskRow - 1;
        if (COlvoObject* pCell = sheet.StartCol != 0
                                     ? m_pChart->GetCell(COlvoObject::GanttRoleColumn(sheet.StartCol), nSummary)
                                     : nullptr)
        {
            if (nLength == 0)
                pCell->SetText("");
            else
                pCell->SetDateValue(chartStart);
        }
        if (sheet.EndCol != 0)
            if (COlvoObject* pCell = m_pChart->GetCell(COlvoObject::GanttRoleColumn(sheet.EndCol), nSummary))
            {
                // A chart of length 0 has no dates to show, so its end is blanked as its start
                // was; otherwise the end is the chart's start plus its length.
                if (nLength == 0)
                    pCell->SetText("");
                else
                    pCell->SetDateValue(m_pChart->AddGanttTerms(chartStart, nLength, true));
            }
    }
    COlvoObjectPropertyPage::OnOK();
}
