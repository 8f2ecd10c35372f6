// Delete, duplicate, the right-drag drop menu, relating a dragged line, undo
// and redo: thin handlers over the editing command layer, and the view's
// two selection-clearing overrides.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/win/CmdUI.h"
#include "model/element/OlvoObject.h"
#include "ui/controls/TextWnd.h"
#include "views/diagram/DiagramView.h"
#include "views/editing/DeleteDuplicateCommands.h"

// ---- the in-place editor the commands hand themselves to

CWnd* CDiagramView::GetCommandEditor()
{
    // The element being edited is asked first; only when there is none does the pointer state's
    // pNew stand in. Null means no edit window was found, and the handlers below then act on the
    // diagram.
    COlvoObject* pEdited = GetEditedElement();
    if (pEdited == nullptr)
        pEdited = Pointer().pNew;
    return pEdited != nullptr ? pEdited->GetEditWindow() : nullptr;
}

namespace
{
bool HasTextSelection(CWnd* pEditor)
{
    // The packed value holds two text positions. (3, 3) is a bare caret and gives false; (3, 7)
    // gives true.
    const DWORD dwSel = TextWndGetSel(pEditor);
    return LOWORD(dwSel) != HIWORD(dwSel);
}
} // namespace

// ---- delete

void CDiagramView::OnEditDelete()
{
    if (CWnd* pEditor = GetCommandEditor())
    {
        TextWndClear(pEditor);
        return;
    }
    // The command is opened before the context is built and lives until ApplyFeedback has used it.
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    DeleteSelection(c, f);
    ApplyFeedback(f, &command);
}

// Takes the same branch as OnEditDelete, so the item's state fits the target the command would act
// on.
void CDiagramView::OnUpdateEditDelete(CCmdUI* pCmdUI)
{
    if (CWnd* pEditor = GetCommandEditor())
        pCmdUI->Enable(HasTextSelection(pEditor));
    else
        pCmdUI->Enable(CanDeleteSelection(MakeEditContext()));
}

// Unlike OnEditDelete, this does nothing without an editor, so it never removes an element.
void CDiagramView::OnEditClearText()
{
    if (CWnd* pEditor = GetCommandEditor())
        TextWndClear(pEditor);
}

void CDiagramView::OnUpdateEditClearText(CCmdUI* pCmdUI)
{
    CWnd* pEditor = GetCommandEditor();
    // The null test comes first, so HasTextSelection is only asked about an existing editor.
    pCmdUI->Enable(pEditor != nullptr && HasTextSelection(pEditor));
}

// ---- duplicate

void CDiagramView::OnDuplicateOnPage()
{
    if (GetCommandEditor() != nullptr)
        return;
    // The copy lands 16, 16 away whatever the grid says.
    Pointer().pCardTarget = nullptr;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    DuplicateOnPage(c, f);
    ApplyFeedback(f, &command);
}

// No editing command is opened here, unlike in OnDuplicateOnPage; ApplyFeedback gets the feedback
// alone.
void CDiagramView::OnDuplicateToNextPage()
{
    if (GetCommandEditor() != nullptr)
        return;
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    DuplicateToNextPage(c, f);
    ApplyFeedback(f);
}

void CDiagramView::OnDuplicateToFollowingPages()
{
    if (GetCommandEditor() != nullptr)
        return;
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    DuplicateToFollowingPages(c, f);
    ApplyFeedback(f);
}

void CDiagramView::OnUpdateDuplicate(CCmdUI* pCmdUI)
{
    if (GetCommandEditor() != nullptr)
    {
        pCmdUI->Enable(FALSE);
        return;
    }
    const CEditContext c = MakeEditContext();
    switch (pCmdUI->m_nID)
    {
    case ID_DUPLICATE_ON_PAGE:
        pCmdUI->Enable(CanDuplicateOnPage(c));
        break;
    case ID_DUPLICATE_ON_NEXT_PAGE:
        pCmdUI->Enable(CanDuplicateToNextPage(c));
        break;
    // Every ID other than the two above counts as the following-pages command.
    default:
        pCmdUI->Enable(CanDuplicateToFollowingPages(c));
        break;
    }
}

// ---- the drop menu

CDropInfo CDiagramView::MakeDropInfo()
{
    // The menu's choice comes after the button was released, so the offset is worked out from the
    // drop point and keys that FinishSelectDrag stored.
    const PointerState& ps = Pointer();
    CDropInfo drop;
    drop.nSourcePage = DragPageIndex();
    drop.offset = DropMoveOffset(ps.ptLastDrop, ps.nLastDropKeys);
    drop.pTarget = ps.pCardTarget;
    return drop;
}

void CDiagramView::OnRightDragMove()
{
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    // MakeDropInfo copies pCardTarget into the drop, so the pointer state may be cleared only
    // after this call.
    MoveHere(c, f, MakeDropInfo());
    Pointer().pCardTarget = nullptr;
    ApplyFeedback(f, &command);
}

void CDiagramView::OnRightDragCopy()
{
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    CopyHere(c, f, MakeDropInfo());
    Pointer().pCardTarget = nullptr;
    ApplyFeedback(f, &command);
}

// With the target cleared first, MakeDropInfo passes a null pTarget and the move goes by the
// offset alone.
void CDiagramView::OnDropMoveBeside()
{
    Pointer().pCardTarget = nullptr;
    OnRightDragMove();
}

void CDiagramView::OnDropCopyBeside()
{
    Pointer().pCardTarget = nullptr;
    OnRightDragCopy();
}

void CDiagramView::OnDropTransform()
{
    // A negative handle means that whole elements were dragged, which leaves nothing to transform.
    if (Pointer().nHandle >= 0)
        MoveDraggedObjects();
}

// ---- relating a line dragged with the right button

void CDiagramView::OnRelateDraggedLine(UINT nID)
{
    RelateDraggedLine(Pointer().pLinkTarget, RelatePositionOf(nID));
}

void CDiagramView::OnUpdateRelateAxis(CCmdUI* pCmdUI)
{
    // Listed in the menu, never built.
    pCmdUI->Enable(FALSE);
}

// Connects the dragged end of the single selected line to pTarget. A null target, a negative
// position or a handle that does not link itself changes nothing, but the link state is reset in
// every case.
void CDiagramView::RelateDraggedLine(COlvoObject* pTarget, int nPos)
{
    PointerState& ps = Pointer();
    COlvoObject* pLine = m_pCurrent;
    const bool bCan = pLine != nullptr && pTarget != nullptr && nPos >= 0 && m_nSelected == 1 &&
                      pLine->IsHandleAutoLinked(ps.nHandle);
    if (bCan)
    {
        CEditingCommand command(*this, kUndoNameTransform);
        // Target and line are marked while the line still has its old shape; its root is marked
        // after the connection.
        command.Repaint(pTarget);
        command.Repaint(pLine);
        // ConnectLineEnd takes no target argument, so the target goes into the pointer state
        // before the call.
        ps.pLinkTarget = pTarget;
        ConnectLineEnd(pLine, nPos);
        command.Repaint(pLine->GetRoot());
    }
    ps.pLinkTarget = nullptr;
    ps.nLinkPos = -1;
}

// ---- undo and redo

void CDiagramView::OnDiagramUndo()
{
    if (CWnd* pEditor = GetCommandEditor())
    {
        TextWndUndo(pEditor);
        return;
    }
    // Set before the base class runs, so that a repaint during the undo does not reuse the old
    // composition.
    CDiagramDrawState::Get().bRecompose = true;
    COlvoView::OnEditUndo();
    UpdateActiveItemRect();
    UpdateFormatToolBar(nullptr, nullptr);
}

void CDiagramView::OnDiagramRedo()
{
    if (CWnd* pEditor = GetCommandEditor())
    {
        TextWndRedo(pEditor);
        return;
    }
    CDiagramDrawState::Get().bRecompose = true;
    COlvoView::OnEditRedo();
    UpdateActiveItemRect();
    UpdateFormatToolBar(nullptr, nullptr);
}

void CDiagramView::OnUpdateDiagramUndo(CCmdUI* pCmdUI)
{
    if (CWnd* pEditor = GetCommandEditor())
        pCmdUI->Enable(TextWndCanUndo(pEditor));
    else
        COlvoView::OnUpdateEditUndo(pCmdUI);
}

void CDiagramView::OnUpdateDiagramRedo(CCmdUI* pCmdUI)
{
    if (CWnd* pEditor = GetCommandEditor())
        pCmdUI->Enable(TextWndCanRedo(pEditor));
    else
        COlvoView::OnUpdateEditRedo(pCmdUI);
}

// The names come from the same history that OnDiagramUndo would step through, the editor's or the
// document's.
std::vector<CString> CDiagramView::GetUndoNames()
{
    if (CWnd* pEditor = GetCommandEditor())
        return TextWndGetUndoList(pEditor);
    return COlvoView::GetUndoNames();
}

std::vector<CString> CDiagramView::GetRedoNames()
{
    if (CWnd* pEditor = GetCommandEditor())
        return TextWndGetRedoList(pEditor);
    return COlvoView::GetRedoNames();
}

// ---- clearing the selection

bool CDiagramView::DeselectAll(bool /*bRedraw*/, bool bEndEdit)
{
    // The edit is ended even when a check below then leaves the selection as it is.
    if (bEndEdit)
        EndInPlaceEdit(true);
    // While this view holds the capture, a drag may be working on the selection, so it stays.
    if (GetCapture() == this)
        return false;
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return false;
    // Where the selection's marks stand is painted again without them.
    CRect rcMarks;
    // Measured before the document deselects, because afterwards there are no marks left to
    // measure.
    if (GetSafeHwnd() != nullptr)
        GetSelectionBounds(rcMarks, GetZoom(), false);
    if (!pDoc->DeselectAll())
        return false;
    m_nTopLevelSelected = 0;
    m_nResizableSelected = 0;
    m_nSelected = 0;
    m_pCurrent = nullptr;
    UpdateActiveItemRect();
    m_selInfo.bIslandCards = false;
    PointerState& ps = Pointer();
    ps.nBorderCol = -1;
    ps.nBorderRow = -1;
    RefreshSelectionMarks(rcMarks);
    UpdateFormatToolBar(nullptr, nullptr);
    return true;
}

// Resets only the view's own count and current element; the document is not asked to deselect
// anything.
void CDiagramView::ForgetSelection()
{
    CRect rcMarks;
    if (GetSafeHwnd() != nullptr)
        GetSelectionBounds(rcMarks, GetZoom(), false);
    m_nSelected = 0;
    m_pCurrent = nullptr;
    UpdateActiveItemRect();
    RefreshSelectionMarks(rcMarks);
}

void CDiagramView::RefreshSelectionMarks(CRect rcMarks)
{
    if (GetSafeHwnd() == nullptr || rcMarks.IsRectEmpty())
        return;
    // The bounds come in page coordinates. With a left edge of 100 and a scroll of 40, the
    // repainted area starts at 100 - 16 - 40 = 44 in the window.
    rcMarks.InflateRect(16, 16);
    rcMarks.OffsetRect(-GetScrollPosition());
    CDiagramDrawState::Get().bRecompose = true;
    InvalidateDrawingRect(&rcMarks, false);
}
