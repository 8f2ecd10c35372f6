// What a finished drag does to the page: moves, copies, handle changes and
// frame-cell moves, each with its undo step.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "model/element/OlvoObject.h"
#include "views/diagram/DiagramView.h"
#include "views/editing/DeleteDuplicateCommands.h"

namespace
{
constexpr UINT kUndoDropMove = 40241;
constexpr UINT kUndoResize = 40243;
} // namespace

// Gives the page a drop acts on. A drag page outside 0 to count - 1 falls back to the current
// page: with 3 pages, both -1 and 3 do so, while 2 is taken as it is.
int CDiagramView::DragPageIndex()
{
    const int nDrag = Pointer().nDragPage;
    COlvoDoc* pDoc = GetDocument();
    return nDrag >= 0 && nDrag < pDoc->GetPageCount() ? nDrag : pDoc->GetCurrentPageIndex();
}

void CDiagramView::PageChanged()
{
    GetDocument()->SetModified();
    CDiagramDrawState::Get().bRecompose = true;
    InvalidateDrawingRect(nullptr, false);
}

void CDiagramView::OnRightDragCancel()
{
    // Nothing moved while the drop menu was open: the page is shown again.
    PointerState& ps = Pointer();
    ps.pCardTarget = nullptr;
    ps.pLinkTarget = nullptr;
    ps.nLinkPos = -1;
    RedrawAll();
}

void CDiagramView::MoveDraggedObjects()
{
    PointerState& ps = Pointer();
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || m_nSelected == 0)
        return;
    // The step is recorded before either branch below touches an element, so it stands for the
    // state before the drop.
    pDoc->RecordUndo(kUndoResize);
    // A handle index of 0 or more means one handle was dragged; a negative one means the whole
    // selection moves by one common offset.
    if (ps.nHandle >= 0)
        ApplyHandleStep(ps.ptLastDrop, ps.nLastDropKeys, true, nullptr);
    else
    {
        CEditFeedback f;
        OffsetSelection(pDoc->GetCurrentPage(), DropMoveOffset(ps.ptLastDrop, ps.nLastDropKeys), f);
    }
    PageChanged();
}

std::map<DWORD, COlvoObject*> CDiagramView::CopyObjectsToPage(int nSourcePage, int nTargetPage, bool bSelect)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return {};
    return CopyElementsToPage(pDoc->GetPage(nSourcePage), pDoc->GetPage(nTargetPage), bSelect);
}

void CDiagramView::MoveFrameCell(int nTargetCell)
{
    COlvoDoc* pDoc = GetDocument();
    COlvoObject* pFrame = m_pCurrent;
    if (pDoc == nullptr || pFrame == nullptr || !pFrame->IsGrid())
        return;
    const int nFocused = pFrame->GetFirstSelectedGridCell();
    if (nFocused < 0 || nTargetCell < 0 || nTargetCell == nFocused)
        return;
    pDoc->RecordUndo(kUndoDropMove);
    // The cells and the pages of their sub-frames are swapped with the same pair of indexes; one
    // swap without the other would leave a sub-frame under the wrong cell.
    pFrame->SwapGridCellsLinked(nFocused, nTargetCell);
    SwapSubFramePages(pFrame, nFocused, nTargetCell);
    // The cell selection follows the moved content: if cell 1 is dragged to 3, cell 3 ends up
    // selected.
    pFrame->SelectGridCell(nFocused, false);
    pFrame->SelectGridCell(nTargetCell, true);
    pDoc->SetModified();
    InvalidateElement(pFrame);
    UpdateSelectionInfo();
}
