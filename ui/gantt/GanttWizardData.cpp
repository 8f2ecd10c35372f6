/*
 * Keeps the wizard's tasks and the links between them consistent. The record owns each task
 * through m_owned, while Tasks and the link lists hold plain pointers, so a deletion first takes
 * the pointer out of those lists and then frees the task. Linking and unlinking write both ends,
 * and the candidate search walks the same lists to leave out tasks already connected to the given
 * one.
 */
#include "ui/gantt/GanttWizardData.h"

#include "ui/gantt/GanttWizardReach.h"

#include <algorithm>

GanttWizardData::GanttWizardData() = default;
GanttWizardData::~GanttWizardData() = default;

GanttWizardTask* GanttWizardData::NewTask()
{
    m_owned.push_back(std::make_unique<GanttWizardTask>());
    return m_owned.back().get();
}

namespace
{

void Erase(std::vector<GanttWizardTask*>& v, const GanttWizardTask* p)
{
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

} // namespace

void GanttWizardData::DeleteTask(GanttWizardTask* pTask)
{
    if (pTask == nullptr)
        return;
    // Goes over m_owned rather than Tasks, because a task from NewTask can exist before it is put
    // into Tasks.
    for (const auto& p : m_owned)
    {
        Erase(p->PrevTasks, pTask);
        Erase(p->NextTasks, pTask);
    }
    Erase(Tasks, pTask);
    // Frees the task last, since the loop above also visits the lists of the task itself.
    m_owned.erase(std::remove_if(m_owned.begin(), m_owned.end(), [pTask](const auto& p) { return p.get() == pTask; }),
                  m_owned.end());
}

void LinkWizardTasks(GanttWizardTask* pPrev, GanttWizardTask* pNext)
{
    if (pPrev == nullptr || pNext == nullptr || pPrev == pNext)
        return;
    if (std::find(pPrev->NextTasks.begin(), pPrev->NextTasks.end(), pNext) == pPrev->NextTasks.end())
        pPrev->NextTasks.push_back(pNext);
    if (std::find(pNext->PrevTasks.begin(), pNext->PrevTasks.end(), pPrev) == pNext->PrevTasks.end())
        pNext->PrevTasks.push_back(pPrev);
}

void UnlinkWizardTasks(GanttWizardTask* pPrev, GanttWizardTask* pNext)
{
    if (pPrev == nullptr || pNext == nullptr)
        return;
    Erase(pPrev->NextTasks, pNext);
    Erase(pNext->PrevTasks, pPrev);
}

GanttWizardCandidates FindWizardLinkCandidates(const std::vector<GanttWizardTask*>& tasks, const GanttWizardTask& t)
{
    GanttWizardCandidates c;
    using Reach = GanttWizardReach<const GanttWizardTask*>;
    const Reach before = Reach::Walk(
        t.PrevTasks, [](const GanttWizardTask* p) -> const std::vector<GanttWizardTask*>* { return &p->PrevTasks; });
    if (before.bFull)
        return c;
    const Reach after = Reach::Walk(
        t.NextTasks, [](const GanttWizardTask* p) -> const std::vector<GanttWizardTask*>* { return &p->NextTasks; });
    if (after.bFull)
        return c;
    // With links A to B to C and T being B, the walks reach A and C, so only an unconnected D can
    // be offered, on either side.
    for (GanttWizardTask* x : tasks)
    {
        if (x == &t || before.Reaches(x) || after.Reaches(x))
            continue;
        if (static_cast<int>(x->NextTasks.size()) < kMaxGanttLinks)
            c.prev.push_back(x);
        if (static_cast<int>(x->PrevTasks.size()) < kMaxGanttLinks)
            c.next.push_back(x);
    }
    return c;
}
