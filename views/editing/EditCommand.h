// The undo frame of an editing command and the walks the commands share.
#pragma once

#include "document/OlvoPage.h"
#include "framework/core/Types.h"
#include "model/element/OlvoObject.h"

#include <vector>

struct CEditContext;

// Records a named undo step before a command changes anything; the step is
// dropped again when the command ends without Keep, so a command that finds
// nothing to do, or is declined, leaves no step behind.
class CUndoStep
{
public:
    CUndoStep(CEditContext& context, UINT nName);
    ~CUndoStep();
    CUndoStep(const CUndoStep&) = delete;
    CUndoStep& operator=(const CUndoStep&) = delete;
    // The command changed the document: the step stays.
    void Keep() { m_bKept = true; }
    bool IsRecorded() const { return m_bRecorded; }

private:
    CEditContext& m_context;
    bool m_bRecorded = false;
    bool m_bKept = false;
};

// Bounds a walk along a page's chain, which a damaged file could close.
constexpr int kMaxPageWalk = 1 << 22;

// The elements of the page in page order (drawing order).
template <class F> void ForEachPageElement(COlvoPage* pPage, F&& f)
{
    int n = 0;
    for (COlvoObject* p = pPage != nullptr ? pPage->GetFirstObject() : nullptr; p != nullptr && n < kMaxPageWalk;
         p = p->GetNext(), ++n)
        f(p);
}

// Selected as the selection summary counts it: not deleted, and not
// protected unless protection is off.
bool IsCountedSelected(const CEditContext& c, const COlvoObject& e);

// The counted selected elements, in page order.
std::vector<COlvoObject*> GetSelectedElements(const CEditContext& c);

// The one selected element, as the selection summary counts them; null
// unless exactly one is selected. The view's current element may lag.
COlvoObject* OnlySelected(const CEditContext& c);

// The topmost ancestor; a parent chain that loops ends.
COlvoObject* TopAncestor(COlvoObject* p);
