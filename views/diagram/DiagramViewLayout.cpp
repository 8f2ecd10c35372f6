// The layout commands of the diagram view: alignment, spacing and packing,
// centring on the paper, same size and stacking order. The work is the
// command layer's; the view runs it in its command frame.
#include "framework/win/CmdUI.h"
#include "views/diagram/DiagramView.h"
#include "views/editing/LayoutCommands.h"

void CDiagramView::OnLayoutCommand(UINT nID)
{
    // A key or a stale menu may ask for a command its rule refuses.
    if (!CanRunLayoutCommand(MakeEditContext(), nID))
        return;
    CEditingCommand command(*this, 0);
    CEditContext context = MakeEditContext();
    CEditFeedback feedback;
    RunLayoutCommand(context, feedback, nID);
    ApplyFeedback(feedback, &command);
}

void CDiagramView::OnUpdateLayoutCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanRunLayoutCommand(MakeEditContext(), pCmdUI->m_nID));
}
