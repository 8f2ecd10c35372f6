// The island commands of the diagram view: thin handlers over the editing
// command layer, and the page layout the wizard host and the text import
// ask the view for.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/win/CmdUI.h"
#include "model/element/OlvoObject.h"
#include "views/diagram/DiagramView.h"
#include "views/editing/IslandCommands.h"

// Runs the island commands on the current selection and lays out a page's islands for other
// callers. A command handler first asks the command layer's rule and leaves if it refuses. It then
// opens a command frame, builds a fresh edit context, lets the command layer do the work into a
// feedback object and applies that feedback while the frame is still open. The update handlers
// enable their menu items by the same rules. The layout for other callers opens no frame and
// applies its feedback directly.
void CDiagramView::OnIslandGroup()
{
    if (!CanGroupIsland(MakeEditContext()))
        return;
    CEditFeedback f;
    {
        CEditingCommand command(*this, 0);
        CEditContext c = MakeEditContext();
        GroupIsland(c, f);
        // The heading is edited once the command has repainted and counted.
        const bool bEdit = f.GetHeadingToEdit() != nullptr;
        // Cleared before the feedback is applied, so that no heading is opened for editing while
        // the command frame still stands; bEdit keeps the answer.
        f.EditHeading(nullptr);
        ApplyFeedback(f, &command);
        if (!bEdit)
            return;
    }
    // Reached only when there is a heading to edit, and only after the inner block has closed and
    // the command frame with it.
    EditCurrentText();
}

void CDiagramView::OnUpdateIslandGroup(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanGroupIsland(MakeEditContext()));
}

void CDiagramView::OnIslandUngroup()
{
    if (!CanUngroupIsland(MakeEditContext()))
        return;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    UngroupIsland(c, f);
    ApplyFeedback(f, &command);
}

void CDiagramView::OnUpdateIslandUngroup(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanUngroupIsland(MakeEditContext()));
}

void CDiagramView::OnIslandTakeOut()
{
    // Not while one of them is edited in place: the edit stays open.
    if (!CanTakeOutOfIsland(MakeEditContext(), GetEditedElement()))
        return;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    TakeOutOfIsland(c, f, GetEditedElement());
    ApplyFeedback(f, &command);
}

void CDiagramView::OnUpdateIslandTakeOut(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanTakeOutOfIsland(MakeEditContext(), GetEditedElement()));
}

// Shared by both card commands, which differ only in the undo name they pass.
void CDiagramView::AddCardToIsland(UINT nUndoName)
{
    if (!CanAddIslandCard(MakeEditContext()))
        return;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    AddIslandCard(c, f, nUndoName);
    ApplyFeedback(f, &command);
}

void CDiagramView::OnIslandAddCard()
{
    AddCardToIsland(kUndoAddCard);
}

void CDiagramView::OnUpdateIslandAddCard(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanAddIslandCard(MakeEditContext()));
}

void CDiagramView::OnCardToIsland()
{
    AddCardToIsland(kUndoCardToIsland);
}

void CDiagramView::OnIslandRearrange()
{
    if (!CanRearrangeIslands(MakeEditContext()))
        return;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    // Read before the command runs, so that the begin and end of the wait cursor stay paired even
    // if the selection changes meanwhile.
    const bool bWait = c.sel.nSelectCount == 0;
    if (bWait)
        BeginWaitCursor();
    RearrangeIslandsCommand(c, f, CIslandLayout::FromContext(c));
    if (bWait)
        EndWaitCursor();
    ApplyFeedback(f, &command);
}

void CDiagramView::OnUpdateIslandRearrange(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanRearrangeIslands(MakeEditContext()));
}

// Answers 0 without a document or such a page, otherwise the level the layout returns.
int CDiagramView::RearrangeIslands(int nPage, bool bWizard, bool bCircle, bool bSelectedOnly)
{
    COlvoDoc* pDoc = GetDocument();
    COlvoPage* pPage = pDoc != nullptr ? pDoc->GetPage(nPage) : nullptr;
    if (pPage == nullptr)
        return 0;
    CIslandLayout layout = CIslandLayout::FromContext(MakeEditContext());
    layout.bWizard = bWizard;
    layout.bCircle = bCircle;
    layout.bSelectedOnly = bSelectedOnly;
    CEditFeedback f;
    // The leading :: picks the free function; without it the name would find this class's own
    // method.
    const int nLevel = ::RearrangeIslands(*pPage, layout, &f);
    ApplyFeedback(f);
    return nLevel;
}

int CDiagramView::RearrangeIslandsWithWait(bool bSelectedOnly)
{
    const COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return 0;
    BeginWaitCursor();
    const int nLevel = RearrangeIslands(pDoc->GetCurrentPageIndex(), false, false, bSelectedOnly);
    EndWaitCursor();
    return nLevel;
}
