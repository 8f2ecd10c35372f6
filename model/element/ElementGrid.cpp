// The 3x3 association grid: its nine cells, the sixteen grid operations,
// satellite grids around it, exchanging cells and carrying a changed text to
// the satellites, owners and attached grids.
#include "model/element/ElementServices.h"
#include "model/element/OlvoObject.h"

using namespace ElementKind;

namespace
{

// Satellites sit this far from the grid they surround.
constexpr int SatelliteGap = 15;
// Cells are numbered row by row, so index 4 is column 1, row 1: the middle, whose text stands for
// the grid itself.
constexpr int CentreCell = 4;

// The grid that cell shows around its own grid, or null.
COlvoObject* SatelliteOf(const COlvoObject* pCell)
{
    // A cell without a child, or whose child is of another type, has no satellite; a null cell is
    // accepted too, so callers need not test it.
    COlvoObject* p = pCell ? pCell->GetChild() : nullptr;
    return p && p->GetType() == Grid ? p : nullptr;
}

// The rectangle a grid operation measures: at zoom 100, with the pen, as
// the original's element rectangle; a satellite put into it is one unit
// smaller at the right and bottom.
CRect RectAt100(COlvoObject& e)
{
    return e.GetRect(100, false, false, false, true);
}

// Cell c's rectangle at the zoom relative to the grid's top-left corner.
CRect CellRectInGrid(COlvoObject& grid, COlvoObject& cell, int nZoom)
{
    // Both rectangles are taken at the same zoom with the same flags, or the difference would not
    // be an offset within the grid.
    CRect r = cell.GetRect(nZoom, true, false, false, false);
    const CRect g = grid.GetRect(nZoom, true, false, false, false);
    r.OffsetRect(-g.left, -g.top);
    return r;
}

// A grid's text is held twice, in the grid and in its centre cell, and both are written here so
// that they agree. A null grid is passed over, which lets callers hand in a lookup's result
// untested.
void SetGridText(COlvoObject* pGrid, const CString& text)
{
    if (!pGrid)
        return;
    pGrid->SetText(text);
    if (COlvoObject* pCentre = pGrid->GetGridCell(CentreCell))
        pCentre->SetText(text);
}

void SetCellText(COlvoObject* pGrid, int i, const CString& text)
{
    if (COlvoObject* pCell = pGrid ? pGrid->GetGridCell(i) : nullptr)
        pCell->SetText(text);
}

// Moves e so that its rectangle (as RectAt100 measures it) starts at pt.
void MoveRectTo(COlvoObject& e, POINT pt)
{
    const CRect r = RectAt100(e);
    if (r.left != pt.x || r.top != pt.y)
        e.OffsetBy(pt.x - r.left, pt.y - r.top);
}

} // namespace

// m_pKindData is read as the cell array only after the grid test, so a null answer also tells the
// other methods that this element has no cells.
COlvoObject* const* COlvoObject::GetGridCells() const
{
    return IsGrid(true) && m_pKindData ? static_cast<COlvoObject* const*>(m_pKindData) : nullptr;
}

void COlvoObject::SelectGridCell(int i, bool bOn)
{
    if (COlvoObject* pCell = GetGridCell(i))
        pCell->SetSelect(bOn);
}

void COlvoObject::SelectAllGridCells(bool bOn)
{
    for (int i = 0; i < GridCellCount; ++i)
        SelectGridCell(i, bOn);
}

bool COlvoObject::IsGridCellSelected(int i) const
{
    const COlvoObject* pCell = GetGridCell(i);
    return pCell && pCell->IsSelected();
}

int COlvoObject::GetFirstSelectedGridCell() const
{
    for (int i = 0; i < GridCellCount; ++i)
        if (IsGridCellSelected(i))
            return i;
    return -1;
}

int COlvoObject::CountSelectedGridCells() const
{
    int n = 0;
    for (int i = 0; i < GridCellCount; ++i)
        n += IsGridCellSelected(i) ? 1 : 0;
    return n;
}

int COlvoObject::GridCellFromPoint(POINT pt)
{
    return HitTestGridCell(pt.x, pt.y, 100);
}

// x and y count from the grid's top-left corner at nZoom, not from the document's origin. The
// answer is a cell index, or -1 when the point lies in none.
int COlvoObject::HitTestGridCell(int x, int y, int nZoom)
{
    if (!GetGridCells())
        return -1;
    for (int i = 0; i < GridCellCount; ++i)
    {
        COlvoObject* pCell = GetGridCell(i);
        if (pCell && CellRectInGrid(*this, *pCell, nZoom).PtInRect(CPoint(x, y)))
            return i;
    }
    return -1;
}

CWnd* COlvoObject::FocusGridCell(int i)
{
    COlvoObject* pCell = GetGridCell(i);
    IElementServices* pServices = GetElementServices();
    if (!pCell || !pServices)
        return nullptr;
    COlvoObject* pEdited = nullptr;
    // Without the m_pEditWnd test, a grid not being edited would match its cells that have no
    // editor, null being equal to null.
    for (int k = 0; k < GridCellCount && m_pEditWnd; ++k)
        if (COlvoObject* p = GetGridCell(k); p && p->m_pEditWnd == m_pEditWnd)
            pEdited = p;
    // An editor that cannot be made leaves the focus where it was.
    CWnd* pWnd = pCell->m_pEditWnd ? pCell->m_pEditWnd : pCell->FocusCellEditor();
    if (!pWnd)
        return nullptr;
    // The old cell's edit ends only once the new editor exists, and not at all when the same cell
    // is focused again. pEdited had to be found earlier, because m_pEditWnd is about to name the
    // new window.
    if (pEdited && pEdited != pCell && pServices->EndInPlaceEdit(*pEdited))
        m_bEditModified = 1;
    m_pEditWnd = pWnd;
    pServices->SetEditorFocus(pWnd);
    return pWnd;
}

CWnd* COlvoObject::FocusGridCellAtPoint(int x, int y)
{
    IElementServices* pServices = GetElementServices();
    if (!pServices || !m_pEditWnd || !GetGridCells())
        return nullptr;
    const IElementServices::InPlaceEditState state = pServices->GetInPlaceEditState();
    // A magnified edit is never shown below 100, so the hit test must use the same size: zoom 50
    // becomes 100, while 150 stays. Without magnifying, 50 remains 50.
    const int nZoom = state.bMagnify && state.nZoom < 100 ? 100 : state.nZoom;
    const int i = HitTestGridCell(x, y, nZoom);
    return i < 0 ? nullptr : FocusGridCell(i);
}

// Only the pointer in the slot changes. The cell that was there is neither released nor detached,
// and a satellite's Level and position are left alone, unlike in SwapGridCells.
void COlvoObject::SetGridCell(int i, COlvoObject* pCell)
{
    if (!GetGridCells() || i < 0 || i >= GridCellCount)
        return;
    static_cast<COlvoObject**>(m_pKindData)[i] = pCell;
}

// Repeats the swap in the partner grid: the owner if this grid is attached to it, otherwise this
// grid's own attached grid. The partner gets the plain swap, since the linked one would come back
// here. The tests against this matter because a second swap of the same cells would undo the
// first.
void COlvoObject::SwapGridCellsLinked(int a, int b)
{
    SwapGridCells(a, b);
    if (m_pOwner && m_pOwner != this && m_pOwner->m_pAttachedGrid == this)
        m_pOwner->SwapGridCells(a, b);
    else if (m_pAttachedGrid && m_pAttachedGrid != this)
        m_pAttachedGrid->SwapGridCells(a, b);
}

void COlvoObject::SwapGridCells(int a, int b)
{
    if (!GetGridCells() || a < 0 || a >= GridCellCount || b < 0 || b >= GridCellCount || a == b)
        return;
    // Both places must be measured before the swap, as GetGridCellRect finds a satellite through
    // its cell.
    const CRect ra = GetGridCellRect(a, false);
    const CRect rb = GetGridCellRect(b, false);
    auto** ppCells = static_cast<COlvoObject**>(m_pKindData);
    COlvoObject* pSatA = SatelliteOf(ppCells[a]);
    COlvoObject* pSatB = SatelliteOf(ppCells[b]);
    std::swap(ppCells[a], ppCells[b]);
    // A satellite travels with its cell, so its Level and place must follow. Swapping 0 and 8
    // gives the satellite of cell 0 Level 8 and moves it to where the satellite of 8 was, or to
    // that slot's computed place if there was none.
    if (pSatA)
    {
        pSatA->m_ObjectData.Level = static_cast<SHORT>(b);
        MoveRectTo(*pSatA, rb.TopLeft());
    }
    if (pSatB)
    {
        pSatB->m_ObjectData.Level = static_cast<SHORT>(a);
        MoveRectTo(*pSatB, ra.TopLeft());
    }
}

CRect COlvoObject::GetGridCellRect(int i, bool bIgnoreSatellite)
{
    if (!GetGridCells() || i < 0 || i >= GridCellCount)
        return CRect(0, 0, 0, 0);
    if (!bIgnoreSatellite)
        if (COlvoObject* pSat = SatelliteOf(GetGridCell(i)))
            return RectAt100(*pSat);
    // Slots lie around the grid at its own size plus the gap. For a grid 100 wide and 60 high,
    // cell 5 lies 115 to the right at the same height, cell 0 lies 115 left and 75 up, and cell 4
    // is the grid's own place.
    CRect r = RectAt100(*this);
    const int w = r.Width() + SatelliteGap;
    const int h = r.Height() + SatelliteGap;
    r.OffsetRect((i % 3 - 1) * w, (i / 3 - 1) * h);
    return r;
}

COlvoObject* COlvoObject::GetGridCellObject(int i) const
{
    if (!GetGridCells())
        return nullptr;
    if (i == CentreCell)
        return const_cast<COlvoObject*>(this);
    return SatelliteOf(GetGridCell(i));
}

void COlvoObject::PutObjectInGridCell(int i, COlvoObject* pGrid)
{
    COlvoObject* pCell = GetGridCell(i);
    if (!pCell || !pGrid || pGrid == this || pGrid->GetType() != Grid)
        return;
    // Taken before SetChild, after which the lookup would return the new satellite's own rectangle
    // instead of the slot.
    CRect rc = GetGridCellRect(i, false);
    rc.right -= 1;
    rc.bottom -= 1;
    pCell->SetChild(pGrid);
    pGrid->SetOwner(this);
    // The satellite takes over the cell's text, replacing its own, so that its centre reads the
    // same as the cell it enlarges.
    SetGridText(pGrid, CString(pCell->GetText(false)));
    // Level records the cell index in the owner; PropagateGridCellText uses it to find the way
    // back up.
    pGrid->m_ObjectData.Level = static_cast<SHORT>(i);
    pGrid->m_ObjectData.GroupingLevel = static_cast<SHORT>(m_ObjectData.GroupingLevel + 1);
    pGrid->SetRect(rc);
}

const COlvoObject::GridOperationTable& COlvoObject::GetGridOperations()
{
    // Entries go by position. Neighbours with the same signature, such as the two swaps, could be
    // exchanged without the compiler noticing.
    static const GridOperationTable table = {
        &COlvoObject::SelectGridCell,
        &COlvoObject::SelectAllGridCells,
        &COlvoObject::IsGridCellSelected,
        &COlvoObject::GetFirstSelectedGridCell,
        &COlvoObject::CountSelectedGridCells,
        &COlvoObject::GridCellFromPoint,
        &COlvoObject::HitTestGridCell,
        &COlvoObject::FocusGridCell,
        &COlvoObject::FocusGridCellAtPoint,
        &COlvoObject::GetGridCell,
        &COlvoObject::SetGridCell,
        &COlvoObject::SwapGridCellsLinked,
        &COlvoObject::SwapGridCells,
        &COlvoObject::GetGridCellRect,
        &COlvoObject::GetGridCellObject,
        &COlvoObject::PutObjectInGridCell,
    };
    return table;
}

CWnd* COlvoObject::BeginGridEdit(CWnd* pView, int nZoom, bool bMagnify)
{
    COlvoObject* pCentre = GetGridCell(CentreCell);
    IElementServices* pServices = GetElementServices();
    if (!pCentre || !pServices)
        return nullptr;
    int dx = 0;
    int dy = 0;
    if (bMagnify && nZoom < 100)
    {
        // The editor is laid out at 100 over the grid as it is shown smaller.
        const RECT rc = m_ObjectData.Rect;
        // For a left edge of 200 at zoom 50 this gives 100 - 200 = -100, the shift from the place
        // at 100 to the place on screen.
        dx = rc.left * nZoom / 100 - rc.left;
        dy = rc.top * nZoom / 100 - rc.top;
    }
    CWnd* pWnd = pServices->CreateInPlaceEditor(*pCentre, pView, nZoom, bMagnify, false, dx, dy, false);
    if (!pWnd)
        return nullptr;
    // The cell and the grid must name the same window, since FocusGridCell finds the edited cell
    // by comparing the two.
    pCentre->m_pEditWnd = pWnd;
    m_pEditWnd = pWnd;
    pServices->SetEditorFocus(pWnd);
    return pWnd;
}

void COlvoObject::CopyGridTextToAttachedGrid(const char* pszText)
{
    COlvoObject* pAttached = m_pAttachedGrid;
    if (!pAttached || pAttached == this || !GetGridCells())
        return;
    pAttached->SetText(pszText);
    for (int i = 0; i < GridCellCount; ++i)
    {
        COlvoObject* pCell = GetGridCell(i);
        if (!pCell)
            continue;
        // The cell's text may live in a buffer the next GetText overwrites.
        const CString text(pCell->GetText(false));
        SetCellText(pAttached, i, text);
        // For the centre index the object is the attached grid itself, so its text ends as this
        // grid's centre text, even if pszText came from an outer cell.
        SetGridText(pAttached->GetGridCellObject(i), text);
    }
}

// Expects pCell to hold the new text already, because the closing copy to the attached grid reads
// the cells. A cell that is not in this grid skips both branches and reaches only that copy.
void COlvoObject::PropagateGridCellText(COlvoObject* pCell, const char* pszText)
{
    const CString text(pszText ? pszText : "");
    int i = -1;
    for (int k = 0; k < GridCellCount && pCell; ++k)
        if (GetGridCell(k) == pCell)
            i = k;
    IElementServices* pServices = GetElementServices();
    COlvoObject* pOwner = m_pOwner != this ? m_pOwner : nullptr;
    if (i >= 0 && i != CentreCell)
    {
        if (COlvoObject* pSat = SatelliteOf(pCell); pSat && pSat != this)
        {
            SetGridText(pSat, text);
            pSat->CopyGridTextToAttachedGrid(text);
            if (pServices)
                pServices->InvalidateInEditView(*pSat, true);
        }
        if (pOwner && pOwner->m_pAttachedGrid)
            SetCellText(pOwner, i, text);
    }
    else if (i == CentreCell)
    {
        SetText(text);
        if (pOwner && pOwner->m_pAttachedGrid == this)
        {
            // This grid is the attached one, so its owner shows the same content and takes the
            // text as well. The change then climbs to the cell the owner fills, found by the
            // owner's Level rather than this grid's.
            SetGridText(pOwner, text);
            const int k = pOwner->m_ObjectData.Level;
            if (COlvoObject* pUp = pOwner->m_pOwner)
            {
                SetCellText(pUp, k, text);
                SetCellText(pUp->m_pOwner, k, text);
            }
        }
        else if (pOwner)
        {
            if (pServices)
                pServices->InvalidateInEditView(*pOwner, true);
            // Here this grid is a satellite: with Level 2, its centre text goes into cell 2 of the
            // owner. SetCellText ignores a null grid, so the next one up needs no test.
            const int k = m_ObjectData.Level;
            SetCellText(pOwner, k, text);
            SetCellText(pOwner->m_pOwner, k, text);
        }
    }
    CopyGridTextToAttachedGrid(text);
}
