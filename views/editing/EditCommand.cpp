/*
 * Holds the undo frame and the selection walks that editing commands share. A command creates a
 * CUndoStep before its first change and calls Keep once it has changed something; otherwise the
 * destructor takes the step back.
 */
#include "views/editing/EditCommand.h"

#include "document/OlvoDoc.h"
#include "views/editing/EditContext.h"

#include <unordered_set>

CUndoStep::CUndoStep(CEditContext& context, UINT nName) : m_context(context)
{
    if (m_context.pDoc != nullptr && nName != 0)
        m_bRecorded = m_context.pDoc->RecordUndo(nName) != FALSE;
}

CUndoStep::~CUndoStep()
{
    // DiscardLastUndo names no step, so this one must still be the newest when the object goes out
    // of scope.
    if (m_bRecorded && !m_bKept && m_context.pDoc != nullptr)
        m_context.pDoc->DiscardLastUndo();
}

bool IsCountedSelected(const CEditContext& c, const COlvoObject& e)
{
    return e.IsSelected() && !e.IsDeleted() && (c.bIgnoreProtection || !e.IsProtected());
}

std::vector<COlvoObject*> GetSelectedElements(const CEditContext& c)
{
    std::vector<COlvoObject*> selected;
    ForEachPageElement(c.pPage, [&](COlvoObject* p) {
        if (IsCountedSelected(c, *p))
            selected.push_back(p);
    });
    return selected;
}

COlvoObject* OnlySelected(const CEditContext& c)
{
    if (c.pPage == nullptr || c.sel.nSelectCount != 1)
        return nullptr;
    // The current element is trusted only if it still counts as selected; otherwise the page is
    // searched.
    if (c.sel.pCurrent != nullptr && IsCountedSelected(c, *c.sel.pCurrent))
        return c.sel.pCurrent;
    COlvoObject* pOnly = nullptr;
    ForEachPageElement(c.pPage, [&](COlvoObject* p) {
        if (pOnly == nullptr && IsCountedSelected(c, *p))
            pOnly = p;
    });
    return pOnly;
}

COlvoObject* TopAncestor(COlvoObject* p)
{
    // Remembers the visited elements, so a looping chain stops at the first repeat.
    std::unordered_set<const COlvoObject*> seen;
    while (p->GetParent() != nullptr && seen.insert(p).second)
        p = p->GetParent();
    return p;
}
