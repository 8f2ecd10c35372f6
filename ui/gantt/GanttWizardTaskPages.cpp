/*
 * Runs the wizard's two task pages over one shared GanttWizardData. On the first page each list
 * row carries a task pointer as item data; adding or changing a row writes the task at once, but
 * the record's Tasks order is rebuilt from the rows only when the page is left. The second page
 * reads Tasks each time it becomes active, shows the links of the selected task and edits them
 * through LinkWizardTasks and UnlinkWizardTasks. After a selection or a link change it recomputes
 * the candidates, which decide whether the add buttons are enabled and what their menus hold.
 */
#include "ui/gantt/GanttWizardTaskPages.h"

#include "framework/core/CodePage.h"
#include "framework/win/SystemMetrics.h"
#include "model/render/GanttCellPainters.h"
#include "resources/Program/GanttTaskDialogs.h"

#include <algorithm>
#include <cstdlib>

namespace
{

constexpr UINT kColumnTitles = 40495;
constexpr UINT kMilestoneMark = 40514;
// Upper end of the duration input; the duration column is measured for the same three digits.
constexpr int kMaxTerm = 999;

// The items of a string with "\n" between them.
std::vector<CString> SplitLines(const CString& s)
{
    std::vector<CString> out;
    int nStart = 0;
    for (;;)
    {
        const int nAt = s.Find('\n', nStart);
        if (nAt < 0)
        {
            // The rest after the last "\n" is an item too, so "a\nb" gives two items, "a\n" gives
            // "a" and an empty one, and an empty string gives one empty item.
            out.push_back(s.Mid(nStart));
            return out;
        }
        out.push_back(s.Mid(nStart, nAt - nStart));
        nStart = nAt + 1;
    }
}

CString LoadText(UINT nID)
{
    CString s;
    s.LoadString(nID);
    return s;
}

} // namespace

// ---------------------------------------------------------------------------
// the task list

CGanttChartWizardEntryOperation::CGanttChartWizardEntryOperation(GanttWizardData* pData)
    : CPropertyPage(IDD_GANTT_WIZARD_TASKS), m_pData(pData)
{
}

BEGIN_COMMAND_MAP(CGanttChartWizardEntryOperation, CPropertyPage)
ON_EN_CHANGE(IDC_GWIZ_TASK_NAME, &CGanttChartWizardEntryOperation::OnNameChanged),
    ON_CBN_SELCHANGE(IDC_GWIZ_TASK_KIND, &CGanttChartWizardEntryOperation::OnKindChanged),
    ON_BN_CLICKED(IDC_GWIZ_TASK_ADD, &CGanttChartWizardEntryOperation::OnAdd),
    ON_BN_CLICKED(IDC_GWIZ_TASK_CHANGE, &CGanttChartWizardEntryOperation::OnChange),
    ON_BN_CLICKED(IDC_GWIZ_TASK_DELETE, &CGanttChartWizardEntryOperation::OnDelete),
    ON_BN_CLICKED(IDC_GWIZ_TASK_UP, &CGanttChartWizardEntryOperation::OnUp),
    ON_BN_CLICKED(IDC_GWIZ_TASK_DOWN, &CGanttChartWizardEntryOperation::OnDown),
    ON_NOTIFY(NM_CLICK, IDC_GWIZ_TASK_LIST, &CGanttChartWizardEntryOperation::OnListClick),
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_GWIZ_TASK_LIST, &CGanttChartWizardEntryOperation::OnListItemChanged),
    END_COMMAND_MAP()

        BOOL CGanttChartWizardEntryOperation::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The members are bound to their controls first, because everything below works through them.
    AfxSubclassDlgItem(&m_name, IDC_GWIZ_TASK_NAME, this);
    AfxSubclassDlgItem(&m_person, IDC_GWIZ_TASK_PERSON, this);
    AfxSubclassDlgItem(&m_term, IDC_GWIZ_TASK_TERM, this);
    AfxSubclassDlgItem(&m_kind, IDC_GWIZ_TASK_KIND, this);
    AfxSubclassDlgItem(&m_list, IDC_GWIZ_TASK_LIST, this);
    m_kind.AddString(Utf8ToCp932("作業"));
    m_kind.AddString(Utf8ToCp932("マイルストーン"));
    SetKind(0, true);

    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    const std::vector<CString> titles = SplitLines(LoadText(kColumnTitles));
    // A title string with fewer than five items leaves the remaining headings empty instead of
    // reading past the vector.
    auto title = [&](size_t i) { return i < titles.size() ? titles[i] : CString(); };
    auto wider = [&](const CString& a, const char* b) {
        // The column fits the wider of its heading and a sample value, plus 12 pixels.
        return std::max(m_list.GetStringWidth(a), m_list.GetStringWidth(b)) + 12;
    };
    const int cxId = wider(title(0), "99");
    const int cxKind = m_list.GetStringWidth(title(2)) + 12;
    const int cxTerm = wider(title(3), "999");
    const int cxPerson = wider(title(4), Utf8ToCp932("山田　太郎"));
    CRect rc;
    m_list.GetClientRect(&rc);
    // The name column takes what is left, with room for a vertical scroll bar. A client width of
    // 400, a bar of 17 and other columns totalling 200 leave 183; a negative remainder becomes 0.
    const int cxName = std::max(0, rc.Width() - GetSystemMetrics(SM_CXVSCROLL) - cxId - cxKind - cxTerm - cxPerson);
    m_list.InsertColumn(0, title(0), LVCFMT_RIGHT, cxId);
    m_list.InsertColumn(1, title(1), LVCFMT_LEFT, cxName);
    m_list.InsertColumn(2, title(2), LVCFMT_LEFT, cxKind);
    m_list.InsertColumn(3, title(3), LVCFMT_RIGHT, cxTerm);
    m_list.InsertColumn(4, title(4), LVCFMT_LEFT, cxPerson);
    // No change notification has to arrive for the Add button to match the name box at the start.
    OnNameChanged();
    return TRUE;
}

BOOL CGanttChartWizardEntryOperation::OnSetActive()
{
    // The unit may have been changed on another page since the last visit, so the label is written
    // on each activation.
    SetDlgItemText(IDC_GWIZ_TASK_UNIT, GetGanttUnitName(m_pData->TermUnit));
    return CPropertyPage::OnSetActive();
}

BOOL CGanttChartWizardEntryOperation::OnKillActive()
{
    // An enabled Change button means that the selected row may have edits still in the inputs;
    // leaving the page writes them as if the button had been pressed.
    if (CWnd* pChange = GetDlgItem(IDC_GWIZ_TASK_CHANGE); pChange != nullptr && pChange->IsWindowEnabled())
        OnChange();
    // Takes the order of the rows as the order of the record. Tasks added on this page enter Tasks
    // here, not in OnAdd.
    m_pData->Tasks.clear();
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        if (GanttWizardTask* p = TaskAt(i))
            m_pData->Tasks.push_back(p);
    return CPropertyPage::OnKillActive();
}

int CGanttChartWizardEntryOperation::Selected() const
{
    return m_list.GetNextItem(-1, LVNI_SELECTED);
}

GanttWizardTask* CGanttChartWizardEntryOperation::TaskAt(int nItem) const
{
    // A row of -1, which Selected gives when nothing is selected, yields null, so callers can pass
    // its result straight in.
    return nItem >= 0 ? reinterpret_cast<GanttWizardTask*>(m_list.GetItemData(nItem)) : nullptr;
}

void CGanttChartWizardEntryOperation::OnNameChanged()
{
    if (CWnd* pAdd = GetDlgItem(IDC_GWIZ_TASK_ADD))
        pAdd->EnableWindow(m_name.GetWindowTextLength() > 0);
}

void CGanttChartWizardEntryOperation::SetKind(int nKind, bool bSetValue)
{
    m_kind.SetCurSel(nKind);
    // A milestone accepts 0 to 999 and a task 1 to 999.
    m_term.SetRange(nKind == 1 ? 0 : 1, kMaxTerm);
    if (bSetValue)
        m_term.SetValue(nKind == 1 ? 0 : 1);
}

void CGanttChartWizardEntryOperation::OnKindChanged()
{
    // A combo box without a selection reports -1, which is taken as kind 0.
    SetKind(std::max(0, m_kind.GetCurSel()), true);
}

void CGanttChartWizardEntryOperation::WriteRow(int nItem, GanttWizardTask* pTask)
{
    CString name;
    CString term;
    CString person;
    m_name.GetWindowText(name);
    m_term.GetWindowText(term);
    m_person.GetWindowText(person);
    const int nKind = std::max(0, m_kind.GetCurSel());
    m_list.SetItemText(nItem, 1, name);
    // FillInputsFromSelection recognises a milestone by this cell not being empty, so the mark is
    // more than decoration.
    m_list.SetItemText(nItem, 2, nKind == 1 ? LoadText(kMilestoneMark) : CString());
    m_list.SetItemText(nItem, 3, term);
    m_list.SetItemText(nItem, 4, person);
    pTask->TaskName = name;
    pTask->TaskType = nKind;
    // An empty duration text stores 0 in the task, while the row keeps the text as typed.
    pTask->TaskTerm = std::atoi(term.GetString());
    pTask->TaskPerson = person;
}

void CGanttChartWizardEntryOperation::Renumber()
{
    for (int i = 0; i < m_list.GetItemCount(); ++i)
    {
        CString n;
        // The number belongs to the position, not to the task, so it has to be rewritten after
        // rows are removed.
        n.Format("%d", i + 1);
        m_list.SetItemText(i, 0, n);
    }
}

void CGanttChartWizardEntryOperation::ClearInputs()
{
    m_name.SetWindowText("");
    m_person.SetWindowText("");
}

void CGanttChartWizardEntryOperation::OnAdd()
{
    if (m_name.GetWindowTextLength() == 0)
        return;
    GanttWizardTask* pTask = m_pData->NewTask();
    const int nItem = m_list.GetItemCount();
    CString n;
    n.Format("%d", nItem + 1);
    m_list.InsertItem(nItem, n);
    // The pointer is attached before the row is selected, so the row already leads to its task
    // when the selection handlers run.
    m_list.SetItemData(nItem, reinterpret_cast<DWORD_PTR>(pTask));
    WriteRow(nItem, pTask);
    // Selecting the row can trigger OnListItemChanged, which copies the row into the inputs and
    // enables Change. The inputs are therefore cleared after this step, not before it.
    m_list.SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(nItem, FALSE);
    RefreshButtons();
    ClearInputs();
    SetKind(0, true);
    m_name.SetFocus();
    // The new row stays selected while the inputs are empty. With Change left enabled,
    // OnKillActive would write those empty inputs over the task just added.
    GetDlgItem(IDC_GWIZ_TASK_CHANGE)->EnableWindow(FALSE);
}

void CGanttChartWizardEntryOperation::RefreshButtons()
{
    const int i = Selected();
    const int nLast = m_list.GetItemCount() - 1;
    GetDlgItem(IDC_GWIZ_TASK_CHANGE)->EnableWindow(i >= 0);
    GetDlgItem(IDC_GWIZ_TASK_DELETE)->EnableWindow(i >= 0);
    // With three rows, row 0 can only go down and row 2 only up; with a single row both buttons
    // stay disabled.
    GetDlgItem(IDC_GWIZ_TASK_UP)->EnableWindow(i > 0);
    GetDlgItem(IDC_GWIZ_TASK_DOWN)->EnableWindow(i >= 0 && i != nLast);
}

void CGanttChartWizardEntryOperation::FillInputsFromSelection()
{
    const int i = Selected();
    if (i < 0)
        return;
    m_name.SetWindowText(m_list.GetItemText(i, 1));
    const bool bMilestone = !m_list.GetItemText(i, 2).IsEmpty();
    // The range is set first so that a milestone's stored 0 is allowed. Passing false skips the
    // default duration, as the stored one follows.
    SetKind(bMilestone ? 1 : 0, false);
    m_term.SetValue(std::atoi(m_list.GetItemText(i, 3).GetString()));
    m_person.SetWindowText(m_list.GetItemText(i, 4));
    m_name.SetFocus();
}

void CGanttChartWizardEntryOperation::OnListClick(NMHDR*, LRESULT* pResult)
{
    // A click on the row that is already selected changes no item state, so the inputs are
    // reloaded from here as well.
    RefreshButtons();
    FillInputsFromSelection();
    if (pResult != nullptr)
        *pResult = 0;
}

void CGanttChartWizardEntryOperation::OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* p = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    // Accepts only the step from no state to selected and focused together. A row losing its
    // selection, or gaining focus alone, leaves the inputs as they are.
    if (p != nullptr && p->uNewState == (LVIS_SELECTED | LVIS_FOCUSED) && p->uOldState == 0)
    {
        RefreshButtons();
        FillInputsFromSelection();
    }
    if (pResult != nullptr)
        *pResult = 0;
}

void CGanttChartWizardEntryOperation::OnChange()
{
    const int i = Selected();
    // Without a selection nothing is written, but the inputs are still cleared.
    if (GanttWizardTask* pTask = TaskAt(i))
        WriteRow(i, pTask);
    ClearInputs();
    m_term.SetValue(1);
    m_name.SetFocus();
    // The row remains selected with the inputs cleared, so Change stays off until a row is clicked
    // or newly selected; otherwise leaving the page would overwrite the row with blanks.
    GetDlgItem(IDC_GWIZ_TASK_CHANGE)->EnableWindow(FALSE);
}

void CGanttChartWizardEntryOperation::OnDelete()
{
    const int i = Selected();
    // The pointer is read before DeleteItem, because the row is what leads to it.
    GanttWizardTask* pTask = TaskAt(i);
    if (i < 0)
        return;
    m_list.DeleteItem(i);
    Renumber();
    RefreshButtons();
    // Freed only after its row is gone, so no row is left pointing at a deleted task. This also
    // cuts the task's links and takes it out of Tasks.
    m_pData->DeleteTask(pTask);
    ClearInputs();
    m_term.SetValue(1);
    m_name.SetFocus();
}

void CGanttChartWizardEntryOperation::MoveSelected(int nBy)
{
    const int i = Selected();
    // Row 2 moved by -1 goes to row 1, and row 0 moved by -1 stops at j = -1. Without a selection,
    // i = -1 moved by 1 would give the valid row 0, hence the separate test of i.
    const int j = i + nBy;
    if (i < 0 || j < 0 || j >= m_list.GetItemCount())
        return;
    // The row's texts and task change places with the neighbour's.
    for (int nCol = 1; nCol < 5; ++nCol)
    {
        // Column 0 is left out of the swap because its number stays with the position.
        const CString a = m_list.GetItemText(i, nCol);
        m_list.SetItemText(i, nCol, m_list.GetItemText(j, nCol));
        m_list.SetItemText(j, nCol, a);
    }
    const DWORD_PTR a = m_list.GetItemData(i);
    m_list.SetItemData(i, m_list.GetItemData(j));
    m_list.SetItemData(j, a);
    // The selection follows the task to row j. Texts and pointers have been swapped by now, so
    // inputs refilled by the selection change show the moved task.
    m_list.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetItemState(j, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(j, FALSE);
    Renumber();
    RefreshButtons();
}

void CGanttChartWizardEntryOperation::OnUp()
{
    MoveSelected(-1);
}

void CGanttChartWizardEntryOperation::OnDown()
{
    MoveSelected(1);
}

// ---------------------------------------------------------------------------
// the task links

CGanttChartWizardLinkOperation::CGanttChartWizardLinkOperation(GanttWizardData* pData)
    : CPropertyPage(IDD_GANTT_WIZARD_LINKS), m_pData(pData)
{
}

BEGIN_COMMAND_MAP(CGanttChartWizardLinkOperation, CPropertyPage)
ON_LBN_SELCHANGE(IDC_GWIZ_TASK_LIST, &CGanttChartWizardLinkOperation::OnTaskSelected),
    ON_LBN_SELCHANGE(IDC_GLINK_PREV, &CGanttChartWizardLinkOperation::OnPrevSelected),
    ON_LBN_SELCHANGE(IDC_GLINK_NEXT, &CGanttChartWizardLinkOperation::OnNextSelected),
    ON_BN_CLICKED(IDC_GLINK_PREV_ADD, &CGanttChartWizardLinkOperation::OnPrevAdd),
    ON_BN_CLICKED(IDC_GLINK_NEXT_ADD, &CGanttChartWizardLinkOperation::OnNextAdd),
    ON_BN_CLICKED(IDC_GLINK_PREV_REMOVE, &CGanttChartWizardLinkOperation::OnPrevRemove),
    ON_BN_CLICKED(IDC_GLINK_NEXT_REMOVE, &CGanttChartWizardLinkOperation::OnNextRemove),
    END_COMMAND_MAP()

        BOOL CGanttChartWizardLinkOperation::OnInitDialog()
{
    // Only the controls are bound here; OnSetActive fills them, as the tasks can change between
    // visits to this page.
    CPropertyPage::OnInitDialog();
    AfxSubclassDlgItem(&m_tasks, IDC_GWIZ_TASK_LIST, this);
    AfxSubclassDlgItem(&m_prev, IDC_GLINK_PREV, this);
    AfxSubclassDlgItem(&m_next, IDC_GLINK_NEXT, this);
    AfxSubclassDlgItem(&m_prevAdd, IDC_GLINK_PREV_ADD, this);
    AfxSubclassDlgItem(&m_nextAdd, IDC_GLINK_NEXT_ADD, this);
    return TRUE;
}

LRESULT CGanttChartWizardLinkOperation::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // The candidate menu gets the first look at each message, since its measure and draw requests
    // arrive at this window while Track is waiting.
    if (m_menu.OnOwnerMessage(message, wParam, lParam, &result))
        return result;
    return CPropertyPage::WindowProc(message, wParam, lParam);
}

BOOL CGanttChartWizardLinkOperation::OnSetActive()
{
    // Rows and candidates hold plain task pointers, and the task list page may have freed some of
    // those tasks, so nothing is kept from an earlier visit.
    m_tasks.ResetContent();
    int nNumber = 1;
    for (GanttWizardTask* p : m_pData->Tasks)
    {
        const int i = m_tasks.AddString(FormatGanttLinkEntry(nNumber++, p->TaskName.GetString()));
        m_tasks.SetItemDataPtr(i, p);
    }
    m_prev.ResetContent();
    m_next.ResetContent();
    m_candidates = {};
    // No task is selected yet, so there is nothing to link or unlink.
    for (UINT nID : {IDC_GLINK_PREV_ADD, IDC_GLINK_PREV_REMOVE, IDC_GLINK_NEXT_ADD, IDC_GLINK_NEXT_REMOVE})
        GetDlgItem(static_cast<int>(nID))->EnableWindow(FALSE);
    return CPropertyPage::OnSetActive();
}

GanttWizardTask* CGanttChartWizardLinkOperation::SelectedTask() const
{
    const int i = m_tasks.GetCurSel();
    return i >= 0 ? static_cast<GanttWizardTask*>(m_tasks.GetItemDataPtr(i)) : nullptr;
}

int CGanttChartWizardLinkOperation::NumberOf(const GanttWizardTask* pTask) const
{
    const auto it = std::find(m_pData->Tasks.begin(), m_pData->Tasks.end(), pTask);
    // Positions count from 1, matching the numbers shown in the task list; 0 means the task is not
    // in Tasks.
    return it == m_pData->Tasks.end() ? 0 : static_cast<int>(it - m_pData->Tasks.begin()) + 1;
}

void CGanttChartWizardLinkOperation::OnTaskSelected()
{
    GanttWizardTask* pTask = SelectedTask();
    m_prev.ResetContent();
    m_next.ResetContent();
    if (pTask != nullptr)
    {
        // Pairs each list box with the link list it shows, so one loop fills both sides. Entries
        // carry the other task's number in Tasks, not its position among the links.
        for (auto [pList, pLinks] : {std::pair{&m_prev, &pTask->PrevTasks}, std::pair{&m_next, &pTask->NextTasks}})
            for (GanttWizardTask* p : *pLinks)
                pList->SetItemDataPtr(pList->AddString(FormatGanttLinkEntry(NumberOf(p), p->TaskName.GetString())), p);
    }
    // Freshly filled lists have no selected row, so there is nothing to remove yet.
    GetDlgItem(IDC_GLINK_PREV_REMOVE)->EnableWindow(FALSE);
    GetDlgItem(IDC_GLINK_NEXT_REMOVE)->EnableWindow(FALSE);
    RecomputeCandidates();
}

void CGanttChartWizardLinkOperation::OnPrevSelected()
{
    GetDlgItem(IDC_GLINK_PREV_REMOVE)->EnableWindow(m_prev.GetCurSel() >= 0);
}

void CGanttChartWizardLinkOperation::OnNextSelected()
{
    GetDlgItem(IDC_GLINK_NEXT_REMOVE)->EnableWindow(m_next.GetCurSel() >= 0);
}

void CGanttChartWizardLinkOperation::RecomputeCandidates()
{
    const GanttWizardTask* pTask = SelectedTask();
    m_candidates = pTask != nullptr ? FindWizardLinkCandidates(m_pData->Tasks, *pTask) : GanttWizardCandidates{};
    // FindWizardLinkCandidates checks the room in the other task's list; this checks the selected
    // task's own side. With 15 rows one more fits, with 16 the button is disabled.
    m_prevAdd.EnableWindow(!m_candidates.prev.empty() && m_prev.GetCount() < kMaxGanttLinks);
    m_nextAdd.EnableWindow(!m_candidates.next.empty() && m_next.GetCount() < kMaxGanttLinks);
}

void CGanttChartWizardLinkOperation::Add(bool bPrev)
{
    CButton& button = bPrev ? m_prevAdd : m_nextAdd;
    GanttWizardTask* pTask = SelectedTask();
    // The button works as a toggle. When Track leaves it checked, the click that releases it also
    // arrives here and must not open the menu again.
    if (button.GetCheck() != BST_CHECKED || pTask == nullptr)
        return;
    const std::vector<GanttWizardTask*>& candidates = bPrev ? m_candidates.prev : m_candidates.next;
    std::vector<std::pair<UINT, CString>> items;
    for (GanttWizardTask* p : candidates)
    {
        const int n = NumberOf(p);
        // The number in Tasks doubles as the command id. It starts at 1 for listed tasks, which
        // keeps 0 free to mean that nothing was chosen.
        items.emplace_back(static_cast<UINT>(n), FormatGanttLinkEntry(n, p->TaskName.GetString()));
    }
    const UINT nChosen = m_menu.Track(this, &button, items);
    if (nChosen == 0 || nChosen > m_pData->Tasks.size())
        return;
    // Turns the id back into an index: a choice of 3 is Tasks[2].
    GanttWizardTask* pOther = m_pData->Tasks[nChosen - 1];
    CListBox& list = bPrev ? m_prev : m_next;
    const int i = list.AddString(FormatGanttLinkEntry(static_cast<int>(nChosen), pOther->TaskName.GetString()));
    list.SetItemDataPtr(i, pOther);
    list.SetCurSel(i);
    GetDlgItem(bPrev ? IDC_GLINK_PREV_REMOVE : IDC_GLINK_NEXT_REMOVE)->EnableWindow(TRUE);
    if (bPrev)
        LinkWizardTasks(pOther, pTask);
    else
        LinkWizardTasks(pTask, pOther);
    // The task's own side follows the list.
    std::vector<GanttWizardTask*>& own = bPrev ? pTask->PrevTasks : pTask->NextTasks;
    // LinkWizardTasks appended the other task at the end, while AddString decides its row;
    // rebuilding from the rows gives both the same order.
    own.clear();
    for (int k = 0; k < list.GetCount(); ++k)
        own.push_back(static_cast<GanttWizardTask*>(list.GetItemDataPtr(k)));
    // The new link extends what can be reached and may fill a list, so the previous candidates no
    // longer hold.
    RecomputeCandidates();
    button.SetCheck(BST_UNCHECKED);
}

void CGanttChartWizardLinkOperation::Remove(bool bPrev)
{
    CListBox& list = bPrev ? m_prev : m_next;
    GanttWizardTask* pTask = SelectedTask();
    const int i = list.GetCurSel();
    if (pTask == nullptr || i < 0)
        return;
    // Read before DeleteString below removes the row and shifts the ones after it.
    auto* pOther = static_cast<GanttWizardTask*>(list.GetItemDataPtr(i));
    if (bPrev)
        UnlinkWizardTasks(pOther, pTask);
    else
        UnlinkWizardTasks(pTask, pOther);
    list.DeleteString(static_cast<UINT>(i));
    // Removing a link can free more than one task. With A before B before C and C selected, taking
    // B away makes both A and B available again, if no other path connects them.
    RecomputeCandidates();
    GetDlgItem(bPrev ? IDC_GLINK_PREV_REMOVE : IDC_GLINK_NEXT_REMOVE)->EnableWindow(FALSE);
}

void CGanttChartWizardLinkOperation::OnPrevAdd()
{
    Add(true);
}

void CGanttChartWizardLinkOperation::OnNextAdd()
{
    Add(false);
}

void CGanttChartWizardLinkOperation::OnPrevRemove()
{
    Remove(true);
}

void CGanttChartWizardLinkOperation::OnNextRemove()
{
    Remove(false);
}
