// The undo frame of an editing command and the walks the commands share.
#pragma once

#include "document/OlvoPage.h"
#include "framework/core/Types.h"
#include "model/element/OlvoObject.h"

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
