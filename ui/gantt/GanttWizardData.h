// The Gantt chart wizard's record: where the chart goes, its units, the
// columns it shows and the tasks with their links. The wizard's pages fill
// it; the view builds the chart from it after Finish.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <memory>
#include <vector>

struct GanttWizardTask
{
    CString TaskName;
    // 0 task ("作業"), 1 milestone ("マイルストーン").
    int TaskType = 0;
    // Whole period units.
    int TaskTerm = 0;
    CString TaskPerson;
    // Always both sides: B in A's NextTasks and A in B's PrevTasks.
    std::vector<GanttWizardTask*> PrevTasks;
    std::vector<GanttWizardTask*> NextTasks;
};

struct GanttWizardData
{
    GanttWizardData();
    ~GanttWizardData();
    GanttWizardData(const GanttWizardData&) = delete;
    GanttWizardData& operator=(const GanttWizardData&) = delete;

    // 0 the current page, 1 the first empty page, 2 a new page.
    int PlaceChoice = 0;
    CString PlaceText;
    int ShowPerson = 1;
    int ShowTerm = 1;
    int ShowStart = 1;
    int ShowEnd = 1;
    int ShowPrevOpe = 1;
    int ShowAttain = 1;
    // 0 日, 1 週, 2 旬, 3 月.
    int TermUnit = 0;
    // 0 月, 1 四半期, 2 半期, 3 年.
    int MiddleUnit = 0;
    int MiddleFormat = 0;
    // 0 日, 1 週, 2 旬, 3 月, 4 四半期, 5 半期.
    int SmallUnit = 0;
    int SmallFormat = 0;
    // In list order, as the task list page left them.
    std::vector<GanttWizardTask*> Tasks;

    // A new task owned by the record (not yet in Tasks).
    GanttWizardTask* NewTask();
    // Unlinks the task from every other and frees it.
    void DeleteTask(GanttWizardTask* pTask);

private:
    std::vector<std::unique_ptr<GanttWizardTask>> m_owned;
};

// Most links a task has on either side.
constexpr int kMaxGanttLinks = 16;

// pPrev precedes pNext, written on both sides once.
void LinkWizardTasks(GanttWizardTask* pPrev, GanttWizardTask* pNext);
// Removes the link on both sides.
void UnlinkWizardTasks(GanttWizardTask* pPrev, GanttWizardTask* pNext);

// The tasks the link page offers for T, in the order of Tasks: none that
// already precedes or follows T directly or through others (so no link can
// close a cycle), none when a list on the way is full; each side only tasks
// with room for T in their own list (a predecessor's NextTasks, a
// successor's PrevTasks).
struct GanttWizardCandidates
{
    std::vector<GanttWizardTask*> prev;
    std::vector<GanttWizardTask*> next;
};
GanttWizardCandidates FindWizardLinkCandidates(const std::vector<GanttWizardTask*>& tasks, const GanttWizardTask& t);
