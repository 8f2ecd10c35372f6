// The shape, connection and island display commands of the diagram view:
// thin handlers over the editing command layer, and the closed-island
// display dialog.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/win/CmdUI.h"
#include "model/element/OlvoObject.h"
#include "views/diagram/DiagramView.h"
#include "views/editing/IslandDisplayCommands.h"
#include "views/editing/ShapeCommands.h"

// ---- connection method, re-place, attachment

void CDiagramView::OnConnectionMethod(UINT nID)
{
    // The guard runs before the CEditingCommand is built, so a refused command returns without
    // having started one. Its context is thrown away; the change below works on a second one,
    // taken once the command object exists.
    if (!CanSetConnectionMethod(MakeEditContext()))
        return;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    // One handler serves several command ids. The id itself carries the choice, and
    // ConnectionMethodOfCommand turns it into the value that the update handler also compares for
    // the check mark.
    SetConnectionMethod(c, f, ConnectionMethodOfCommand(nID));
    // The editing function reports through f what the view has to do. The command is passed on
    // while it is still in scope, because it ends with this handler.
    ApplyFeedback(f, &command);
}

void CDiagramView::OnUpdateConnectionMethod(CCmdUI* pCmdUI)
{
    const CEditContext c = MakeEditContext();
    pCmdUI->Enable(CanSetConnectionMethod(c));
    pCmdUI->SetCheck(IsConnectionMethodChecked(c, ConnectionMethodOfCommand(pCmdUI->m_nID)) ? 1 : 0);
}

void CDiagramView::OnConnectionReplace()
{
    if (!CanReplaceConnection(MakeEditContext()))
        return;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    ReplaceConnection(c, f);
    ApplyFeedback(f, &command);
}

void CDiagramView::OnUpdateConnectionReplace(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanReplaceConnection(MakeEditContext()));
}

void CDiagramView::OnAttachLineEnd(UINT nID)
{
    if (!CanAttachLineEnd(MakeEditContext()))
        return;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    AttachLineEnd(c, f, AttachPositionOfCommand(nID));
    ApplyFeedback(f, &command);
}

void CDiagramView::OnUpdateAttachLineEnd(CCmdUI* pCmdUI)
{
    const CEditContext c = MakeEditContext();
    pCmdUI->Enable(CanAttachLineEnd(c));
    pCmdUI->SetCheck(IsAttachPositionChecked(c, AttachPositionOfCommand(pCmdUI->m_nID)) ? 1 : 0);
}

// ---- kind changes, writing direction, easy connection

void CDiagramView::OnChangeShape(UINT nID)
{
    // The id goes unconverted to the rule and to the change, so both judge the same target shape.
    if (!CanChangeShape(MakeEditContext(), nID))
        return;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    ChangeShape(c, f, nID);
    ApplyFeedback(f, &command);
}

void CDiagramView::OnUpdateChangeShape(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanChangeShape(MakeEditContext(), pCmdUI->m_nID));
}

void CDiagramView::OnTextDirection()
{
    if (!CanToggleTextDirection(MakeEditContext(), GetEditedElement()))
        return;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    // The element being edited is passed beside the context, so that both the rule and the change
    // can take an open text editor into account. It is fetched again here, after the command
    // object exists.
    ToggleTextDirection(c, f, GetEditedElement());
    ApplyFeedback(f, &command);
}

void CDiagramView::OnUpdateTextDirection(CCmdUI* pCmdUI)
{
    const CEditContext c = MakeEditContext();
    pCmdUI->Enable(CanToggleTextDirection(c, GetEditedElement()));
    pCmdUI->SetCheck(IsTextDirectionChecked(c) ? 1 : 0);
}

void CDiagramView::OnEasyConnectMode(UINT nID)
{
    const int nMode = EasyConnectModeOfCommand(nID);
    // A negative mode means that the id stands for none, and the stored mode then stays. The mode
    // is a member of the view, so no editing command and no feedback are needed.
    if (nMode >= 0 && CanSetEasyConnectMode(MakeEditContext()))
        m_nEasyConnectArrowMode = nMode;
}

void CDiagramView::OnUpdateEasyConnectMode(CCmdUI* pCmdUI)
{
    const bool bOne = CanSetEasyConnectMode(MakeEditContext());
    pCmdUI->Enable(bOne);
    // The item is checked only while it is also enabled. With mode 2 stored, the id that maps to 2
    // shows its mark as long as bOne holds and loses it when bOne is false.
    pCmdUI->SetCheck(bOne && EasyConnectModeOfCommand(pCmdUI->m_nID) == m_nEasyConnectArrowMode ? 1 : 0);
}

// ---- island display

void CDiagramView::OnIslandClose()
{
    if (!CanCloseIslands(MakeEditContext()))
        return;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    CloseIslands(c, f);
    ApplyFeedback(f, &command);
}

void CDiagramView::OnUpdateIslandClose(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanCloseIslands(MakeEditContext()));
}

void CDiagramView::OnIslandOpen()
{
    if (!CanOpenIslands(MakeEditContext()))
        return;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    OpenIslands(c, f);
    ApplyFeedback(f, &command);
}

void CDiagramView::OnUpdateIslandOpen(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanOpenIslands(MakeEditContext()));
}

void CDiagramView::OnIslandLevel(UINT nID)
{
    const int nLevel = IslandLevelOfCommand(nID);
    if (nLevel < 0 || GetDocument() == nullptr)
        return;
    // An open edit is finished first, because ending it may drop the newest undo step or add a new
    // text element. Both must be settled before the command and its context are made.
    EndInPlaceEdit(true);
    if (DeselectAll(true, true))
    {
        // The count and the shown selection data are refreshed only when DeselectAll reports true.
        CountSelection();
        UpdateSelectionInfo();
    }
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    ShowIslandLevel(c, f, nLevel);
    ApplyFeedback(f, &command);
}

void CDiagramView::OnIslandResetOutline()
{
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    ResetIslandOutline(c, f);
    ApplyFeedback(f, &command);
}

void CDiagramView::OnClosedIslandSettings()
{
    COlvoPage* pPage = GetCurrentPage();
    IDiagramViewDialogs* pDialogs = GetDialogs();
    if (pPage == nullptr || pDialogs == nullptr)
        return;
    // The page kind is the dialog's starting value. Anything outside 0 to kMaxClosedIslandValue
    // starts as 0, but just in this local copy: the page keeps its value if the dialog is
    // cancelled.
    int nValue = pPage->GetPageKind();
    if (nValue < 0 || nValue > kMaxClosedIslandValue)
        nValue = 0;
    if (!pDialogs->RunClosedIslandDialog(*this, nValue))
        return;
    BeginWaitCursor();
    // The wait cursor ends before the result is tested, so the early return for an unchanged page
    // cannot leave it on.
    const bool bChanged = ApplyClosedIslandValue(*pPage, nValue);
    EndWaitCursor();
    if (!bChanged)
        return;
    // No undo step: the display setting is not an edit of the elements.
    CEditingCommand command(*this, 0);
    command.RepaintAll();
}
