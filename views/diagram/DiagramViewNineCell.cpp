// The nine-cell frame commands of the diagram view: lower frames shown and
// closed, lower- and upper-level pages, cell properties, deleting and
// moving cells with their pages, and the ring layouts.
#include "views/diagram/DiagramView.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/win/CmdUI.h"
#include "model/element/OlvoObject.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "ui/properties/FigureProperty.h"
#include "views/base/PageOperations.h"
#include "views/diagram/DiagramDialogs.h"
#include "views/diagram/DiagramDrawState.h"
#include "views/editing/EditCommand.h"
#include "views/editing/NineCellCommands.h"
#include "views/editing/OtherElementCommands.h"

namespace
{

constexpr UINT kUndoNineCellAttributes = 40245;
// "(DFD)": what ring layout pages add to their names.
constexpr UINT kRingPageSuffix = 40447;
// Widens the repaint rectangle on each side after cell properties change.
constexpr int kCellPropertyMargin = 16;

} // namespace

// Gives the current element only when it is the sole selection and passes IsGrid(true). With two
// elements selected, or a current element that is no frame, the result is null, so the commands
// below need just a null test.
COlvoObject* CDiagramView::GetCurrentFrame()
{
    return m_nSelected == 1 && m_pCurrent != nullptr && m_pCurrent->IsGrid(true) ? m_pCurrent : nullptr;
}

// Sets the selection count to 1 without clearing any earlier selection. Callers must deselect
// other elements first, or those stay marked while the count says 1. A null element leaves the
// selection as it was.
void CDiagramView::MakeOnlySelection(COlvoObject* pElement)
{
    if (pElement == nullptr)
        return;
    pElement->SetSelect(true);
    m_pCurrent = pElement;
    m_nSelected = 1;
    UpdateSelectionInfo();
    InvalidateElement(pElement);
}

// Takes a page index, not an element. An index outside 0 to the page count minus 1 returns before
// the selection is touched. For a valid index the selection is cleared even if that page is
// already current, and the zoom mode is applied again.
void CDiagramView::ShowPageHolding(int nPage)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || nPage < 0 || nPage >= pDoc->GetPageCount())
        return;
    DeselectAll(true, true);
    if (nPage != pDoc->GetCurrentPageIndex())
        SelectPage(nPage);
    ApplyZoomMode();
}

// Reuses an empty page if UseEmptyPage finds one; otherwise it appends a page, so with three pages
// the new one goes in at index 3. The returned index is read from the document afterwards, which
// relies on InsertPage making the new page current. Without a document the result is -1.
int CDiagramView::TakePageForFrame(const CString& strName)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return -1;
    if (const int nEmpty = UseEmptyPage(strName); nEmpty >= 0)
        return nEmpty;
    InsertPage(pDoc->GetPageCount(), strName);
    return pDoc->GetCurrentPageIndex();
}

// False means nothing was changed: no frame is current, or the frame has no parent. True means the
// selection was cleared and the attached frame's page was sought. On success m_pCurrent is then
// the attached frame, so callers must read the current frame again instead of using the pointer
// they held before.
bool CDiagramView::OpenLowerLevelPage()
{
    COlvoDoc* pDoc = GetDocument();
    COlvoObject* pFrame = m_pCurrent;
    if (pDoc == nullptr || pFrame == nullptr || !pFrame->IsGrid(true) || pFrame->GetParent() == nullptr)
        return false;
    DeselectAll(true, true);
    COlvoObject* pTarget = pFrame->GetAttachedGrid();
    // An attached frame that exists but lies on no page also gives -1, and is then handled like a
    // missing one.
    const int nHolding = pTarget != nullptr ? FindPageHolding(*pDoc, pTarget->GetID()) : -1;
    if (nHolding >= 0)
        ShowPageHolding(nHolding);
    else
    {
        // The form is copied by value because taking a page can change the current page. After
        // that, pForm is only compared with null and its contents come from the copy.
        const COlvoPage* pPage = GetCurrentPage();
        const PageModeData* pForm = pPage != nullptr ? pPage->GetForm() : nullptr;
        const PageModeData form = pForm != nullptr ? *pForm : PageModeData{};
        const int nPage = TakePageForFrame(GetFrameLabel(pFrame));
        COlvoPage* pNew = pDoc->GetPage(nPage);
        // Still true, because the selection is already gone. Callers then find no frame selected
        // here.
        if (pNew == nullptr)
            return true;
        if (pForm != nullptr && pNew->GetForm() != nullptr)
        {
            *pNew->GetForm() = form;
            ApplyPageForm();
        }
        pTarget = BuildAttachedFrame(*pDoc, nPage, *pFrame);
        pDoc->SetModified();
    }
    MakeOnlySelection(pTarget);
    return true;
}

// Works as a toggle for the selected ring cell: an open lower frame is closed, a closed one is
// reopened, and a missing one is created.
void CDiagramView::OnFrameShowLower()
{
    COlvoDoc* pDoc = GetDocument();
    COlvoObject* pFrame = GetCurrentFrame();
    if (pDoc == nullptr || pFrame == nullptr)
        return;
    // The cell is read before the page can change, since opening the lower page replaces the
    // selection. The same cell index is then applied to the attached frame.
    const int nCell = pFrame->GetFirstSelectedGridCell();
    if (FrameRingPosition(nCell) < 0)
        return;
    const bool bOpenedPage = OpenLowerLevelPage();
    pFrame = m_pCurrent != nullptr ? m_pCurrent : pFrame;
    InvalidateElement(pFrame);
    COlvoObject* pLower = LowerFrameOf(*pFrame, nCell);
    if (pLower == pFrame)
        return;
    CEditFeedback f;
    // Closing applies only if no page was opened. After a page change, a lower frame that is
    // already open is selected instead, so the command doesn't hide what it has just brought into
    // view.
    if (pLower != nullptr && IsFrameOpen(*pLower) && !bOpenedPage)
    {
        SetFrameTreeOpen(*pLower, false, f);
        ApplyFeedback(f);
        pDoc->SetModified();
        return;
    }
    if (pLower != nullptr)
        pLower->SetAutoPlaced(true);
    else if (COlvoPage* pPage = GetCurrentPage())
        pLower = CreateLowerFrame(*pDoc, *pPage, *pFrame, nCell);
    if (pLower == nullptr)
        return;
    // The upper frame and its cells are deselected by hand because MakeOnlySelection doesn't do
    // it.
    pFrame->SetSelect(false);
    pFrame->SelectAllGridCells(false);
    InvalidateElement(pFrame);
    MakeOnlySelection(pLower);
    pDoc->SetModified();
}

void CDiagramView::OnFrameCloseLower()
{
    COlvoObject* pFrame = GetCurrentFrame();
    if (pFrame == nullptr || !CanCloseLowerFrame(MakeEditContext()))
        return;
    COlvoObject* pLower = LowerFrameOf(*pFrame, pFrame->GetFirstSelectedGridCell());
    if (pLower == nullptr)
        return;
    CEditingCommand command(*this, 0);
    CEditFeedback f;
    SetFrameTreeOpen(*pLower, false, f);
    f.Changed();
    ApplyFeedback(f, &command);
}

void CDiagramView::OnFrameShowAllLower()
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || GetCurrentFrame() == nullptr)
        return;
    OpenLowerLevelPage();
    // Read again on purpose: the call above may have switched page and made the attached frame
    // current. If no page could be had, this is null and the command stops.
    COlvoObject* pFrame = GetCurrentFrame();
    COlvoPage* pPage = GetCurrentPage();
    if (pFrame == nullptr || pPage == nullptr)
        return;
    CEditingCommand command(*this, 0);
    CEditFeedback f;
    ShowAllLowerFrames(*pDoc, *pPage, *pFrame, f);
    f.RepaintAll();
    f.Changed();
    ApplyFeedback(f, &command);
}

void CDiagramView::OnFrameCloseAllLower()
{
    COlvoObject* pFrame = GetCurrentFrame();
    if (pFrame == nullptr)
        return;
    CEditingCommand command(*this, 0);
    CEditFeedback f;
    // The change is reported only if at least one lower frame was closed.
    if (CloseAllLowerFrames(*pFrame, f))
        f.Changed();
    ApplyFeedback(f, &command);
}

// Works only on a frame with an owner. After closing, the selection passes to the owner if the
// current page holds that very object, compared by pointer after the lookup by ID; otherwise
// nothing is current.
void CDiagramView::OnFrameClose()
{
    COlvoObject* pFrame = GetCurrentFrame();
    COlvoObject* pOwner = pFrame != nullptr ? pFrame->GetOwner() : nullptr;
    if (pOwner == nullptr)
        return;
    CEditingCommand command(*this, 0);
    CEditFeedback f;
    SetFrameTreeOpen(*pFrame, false, f);
    pFrame->SetSelect(false);
    pFrame->SelectAllGridCells(false);
    // The owner is on this page only when the frame is a lower frame.
    if (GetCurrentPage() != nullptr && GetCurrentPage()->FindObjectById(pOwner->GetID()) == pOwner)
    {
        pOwner->SetSelect(true);
        f.CurrentChanged(pOwner);
    }
    else
        f.CurrentChanged(nullptr);
    f.SelectionChanged();
    f.RepaintAll();
    f.Changed();
    ApplyFeedback(f, &command);
}

void CDiagramView::OnFrameCellProperties()
{
    COlvoDoc* pDoc = GetDocument();
    COlvoObject* pFrame = GetCurrentFrame();
    if (pDoc == nullptr || pFrame == nullptr || pFrame->GetFirstSelectedGridCell() < 0)
        return;
    // Recorded before the sheet opens, so the undo step holds the state before any edit. On cancel
    // it is discarded, but only if it was really recorded; otherwise an earlier, unrelated step
    // would be lost.
    const bool bRecorded = pDoc->RecordUndo(kUndoNineCellAttributes) != FALSE;
    DrawSelectionMarks();
    CFigureProperty sheet(pFrame->GetGridCell(0), &pDoc->GetStyleTable(), this);
    if (sheet.DoModal() != IDOK)
    {
        UpdateWindow();
        if (bRecorded)
            pDoc->DiscardLastUndo();
        DrawSelectionMarks();
        return;
    }
    for (int i = 0; i < COlvoObject::GridCellCount; ++i)
    {
        if (COlvoObject* pCell = pFrame->GetGridCell(i))
            pCell->UpdateLayout(false);
    }
    // The rectangle is widened first, then moved from scrolled to window coordinates. A top edge
    // at 500 with the view scrolled down by 300 becomes 500 - 16 - 300 = 184.
    CRect rc = pFrame->GetUpdateRect(GetZoom());
    rc.InflateRect(kCellPropertyMargin, kCellPropertyMargin);
    rc.OffsetRect(-GetScrollPosition());
    // Must be set before UpdateWindow, which paints at once.
    CDiagramDrawState::Get().bRecompose = true;
    InvalidateDrawingRect(&rc, false);
    UpdateWindow();
    RefreshFormatToolBar();
    pDoc->SetModified();
}

void CDiagramView::OnFrameDeleteCell()
{
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    DeleteFrameCell(c, f);
    ApplyFeedback(f, &command);
}

// The owner is fetched before ShowPageHolding clears the selection, which also leaves the way free
// for MakeOnlySelection.
void CDiagramView::OnFrameUpperPage()
{
    COlvoDoc* pDoc = GetDocument();
    COlvoObject* pFrame = GetCurrentFrame();
    COlvoObject* pOwner = pFrame != nullptr ? pFrame->GetOwner() : nullptr;
    if (pDoc == nullptr || pOwner == nullptr)
        return;
    const int nPage = FindPageHolding(*pDoc, pOwner->GetID());
    if (nPage < 0)
        return;
    ShowPageHolding(nPage);
    MakeOnlySelection(pOwner);
}

void CDiagramView::OnFrameLowerPage()
{
    OpenLowerLevelPage();
}

// Handed to MoveFrameCellAlongRing as a callback. Pages are swapped only when both cells have
// lower frames whose attached frames lie on two different pages; in any other case page order and
// names stay as they are.
void CDiagramView::SwapFrameCellPages(COlvoObject& frame, int nCellA, int nCellB)
{
    COlvoDoc* pDoc = GetDocument();
    COlvoObject* pA = LowerFrameOf(frame, nCellA);
    COlvoObject* pB = LowerFrameOf(frame, nCellB);
    if (pDoc == nullptr || pA == nullptr || pB == nullptr || pA->GetAttachedGrid() == nullptr ||
        pB->GetAttachedGrid() == nullptr)
        return;
    const int nPageA = FindPageHolding(*pDoc, pA->GetAttachedGrid()->GetID());
    const int nPageB = FindPageHolding(*pDoc, pB->GetAttachedGrid()->GetID());
    if (nPageA < 0 || nPageB < 0 || nPageA == nPageB)
        return;
    SwapPages(nPageA, nPageB);
    // The names are part of the move's own undo step.
    for (COlvoObject* pLower : LowerFramesBelow(frame))
    {
        // Looked up again for each lower frame, because the swap has changed which index holds
        // which page.
        const int nPage =
            pLower->GetAttachedGrid() != nullptr ? FindPageHolding(*pDoc, pLower->GetAttachedGrid()->GetID()) : -1;
        if (nPage >= 0)
            pDoc->SetPageName(nPage, CleanPageName(GetFrameLabel(pLower)));
    }
    RebuildPageTabs();
}

// The command ID selects the destination cell; a negative result means the ID is no move command.
void CDiagramView::OnFrameCellMove(UINT nID)
{
    const int nDest = FrameCellOfMoveCommand(nID);
    if (nDest < 0 || GetCurrentFrame() == nullptr)
        return;
    CEditingCommand command(*this, 0);
    CEditContext c = MakeEditContext();
    CEditFeedback f;
    MoveFrameCellAlongRing(c, f, nDest, [this](COlvoObject& frame, int a, int b) { SwapFrameCellPages(frame, a, b); });
    ApplyFeedback(f, &command);
}

// The page and ring layout commands need just one selected frame, while the others have their own
// tests. An ID not listed here is enabled.
void CDiagramView::OnUpdateFrameCommand(CCmdUI* pCmdUI)
{
    const CEditContext c = MakeEditContext();
    bool bEnable = false;
    switch (pCmdUI->m_nID)
    {
    case ID_FRAME_SHOW_LOWER:
        bEnable = CanShowLowerFrame(c);
        break;
    case ID_FRAME_CLOSE_LOWER:
        bEnable = CanCloseLowerFrame(c);
        break;
    case ID_FRAME_SHOW_ALL_LOWER:
        bEnable = CanShowAllLowerFrames(c);
        break;
    case ID_FRAME_CLOSE_ALL_LOWER:
        bEnable = CanCloseAllLowerFrames(c);
        break;
    case ID_FRAME_CLOSE:
        bEnable = CanCloseThisFrame(c);
        break;
    case ID_FRAME_CELL_PROPERTIES:
        bEnable = CanEditFrameCell(c);
        break;
    case ID_FRAME_SHOW_UPPER_PAGE:
    case ID_FRAME_SHOW_LOWER_PAGE:
    case ID_FRAME_CREATE_LOWER_PAGE:
    case ID_FRAME_RING_LAYOUT:
        bEnable = SingleSelectedFrame(c) != nullptr;
        break;
    default:
        bEnable = true;
        break;
    }
    pCmdUI->Enable(bEnable);
}

// Lays the frame out on this view's current page, so callers prepare that page first. The leading
// :: in the call is needed: without it the name would resolve to this member.
void CDiagramView::LayoutFrameAsRing(COlvoObject* pFrame)
{
    COlvoDoc* pDoc = GetDocument();
    COlvoPage* pPage = GetCurrentPage();
    if (pDoc == nullptr || pPage == nullptr || pFrame == nullptr)
        return;
    ::LayoutFrameAsRing(*pDoc, *pPage, *pFrame);
    pDoc->SetModified();
    CDiagramDrawState::Get().bRecompose = true;
    InvalidateDrawingRect(nullptr, false);
}

// False covers both a missing dialog provider and a dialog that was not accepted; callers then
// stop before changing anything.
bool CDiagramView::AskRingPlacement(ConversionRequest& request)
{
    IDiagramViewDialogs* pDialogs = GetDialogs();
    request.nTemplate = 853;
    return pDialogs != nullptr && pDialogs->RunConversionDialog(*this, request);
}

void CDiagramView::OnFrameRingLayout()
{
    COlvoDoc* pDoc = GetDocument();
    COlvoObject* pFrame = GetCurrentFrame();
    ConversionRequest request;
    if (pDoc == nullptr || pFrame == nullptr || !AskRingPlacement(request))
        return;
    CDiagramView* pTarget = GetConversionTargetView(request.nPlacement, kRingPageSuffix);
    if (pTarget == nullptr)
        return;
    // The suffix is added only when the layout goes into this same view, so "Plan" becomes
    // "Plan(DFD)" here and stays "Plan" in another view.
    CString strName = pFrame->GetText(false);
    if (pTarget == this)
        strName += LoadProgramString(kRingPageSuffix);
    DeselectAll(true, true);
    pTarget->PrepareConversionPage(request.nPlacement, request.nPage, strName);
    pTarget->LayoutFrameAsRing(pFrame);
}

void CDiagramView::OnAllFramesRingLayout()
{
    COlvoDoc* pDoc = GetDocument();
    ConversionRequest request;
    if (pDoc == nullptr || !AskRingPlacement(request))
        return;
    // The frames are gathered first: the layouts add pages of their own.
    std::vector<COlvoObject*> frames;
    // Gathers frames that have text, no parent and are not deleted, from all pages.
    for (int i = 0; i < pDoc->GetPageCount(); ++i)
    {
        ForEachPageElement(pDoc->GetPage(i), [&frames](COlvoObject* p) {
            if (p->IsGrid(true) && !p->IsDeleted() && p->GetParent() == nullptr && FrameHasText(*p))
                frames.push_back(p);
        });
    }
    CDiagramView* pTarget = GetConversionTargetView(request.nPlacement, kRingPageSuffix);
    if (pTarget == nullptr)
        return;
    const CString strSuffix = pTarget == this ? LoadProgramString(kRingPageSuffix) : CString();
    DeselectAll(true, true);
    BeginWaitCursor();
    // The page is prepared before each layout, because LayoutFrameAsRing draws on whatever page is
    // current in the target view.
    auto layOut = [&](COlvoObject* pFrame, const CString& strName) {
        pTarget->PrepareConversionPage(request.nPlacement, request.nPage, strName + strSuffix);
        pTarget->LayoutFrameAsRing(pFrame);
    };
    for (COlvoObject* pFrame : frames)
    {
        // Only a frame without an owner is laid out under its own text. One with an owner is
        // reached solely as a lower frame in the loop below. An ownerless "Plan" with two lower
        // frames that have text gives three layouts: "0:Plan" and one for each lower frame's
        // label.
        if (pFrame->GetOwner() == nullptr)
            layOut(pFrame, "0:" + CString(pFrame->GetText(false)));
        for (int nCell : kFrameRingCells)
        {
            COlvoObject* pLower = LowerFrameOf(*pFrame, nCell);
            if (pLower == nullptr || pLower->GetText(false)[0] == '\0')
                continue;
            layOut(pLower, GetFrameLabel(pLower));
        }
    }
    EndWaitCursor();
}
