#include "views/editing/EditCommand.h"

#include "document/OlvoDoc.h"
#include "views/editing/EditContext.h"

CUndoStep::CUndoStep(CEditContext& context, UINT nName) : m_context(context)
{
    if (m_context.pDoc != nullptr && nName != 0)
        m_bRecorded = m_context.pDoc->RecordUndo(nName) != FALSE;
}

CUndoStep::~CUndoStep()
{
    if (m_bRecorded && !m_bKept && m_context.pDoc != nullptr)
        m_context.pDoc->DiscardLastUndo();
}
