// What a finished drag does to the page: moves, copies, handle changes and
// frame-cell moves, each with its undo step.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "model/element/OlvoObject.h"
#include "views/diagram/DiagramView.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
constexpr UINT kUndoMove = 40241;
constexpr UINT kUndoCopy = 40242;
constexpr UINT kUndoResize = 40243;

std::vector<COlvoObject*> ChainOf(COlvoPage* pPage)
{
    std::vector<COlvoObject*> chain;
    std::unordered_set<const COlvoObject*> seen;
    for (COlvoObject* p = pPage != nullptr ? pPage->GetFirstObject() : nullptr; p != nullptr && seen.insert(p).second;
         p = p->GetNext())
        chain.push_back(p);
    return chain;
}

// Moved elements: the selection's top elements that are not held in place
// by linked ends, and what the moving factor lines and frames own.
std::vector<COlvoObject*> MovedElements(const std::vector<COlvoObject*>& chain)
{
    std::unordered_set<const COlvoObject*> moved;
    std::vector<COlvoObject*> out;
    for (COlvoObject* p : chain)
    {
        if (p->IsSelected() && p->IsVisible() && !p->IsInSelectedContainer() && !p->HasLinkedEnds() &&
            p->GetCombinePrev() == nullptr)
        {
            moved.insert(p);
            out.push_back(p);
        }
    }
    for (size_t i = 0; i < out.size(); ++i)
    {
        if (!out[i]->IsFactorLine() && !out[i]->IsGrid())
            continue;
        for (COlvoObject* p : chain)
        {
            if (p->GetOwner() == out[i] && p->IsVisible() && moved.insert(p).second)
                out.push_back(p);
        }
    }
    return out;
}
} // namespace

void CDiagramView::MoveSelectionBy(CSize offset)
{
    COlvoDoc* pDoc = GetDocument();
    const std::vector<COlvoObject*> chain = ChainOf(pDoc->GetCurrentPage());
    const std::vector<COlvoObject*> moved = MovedElements(chain);
    std::unordered_set<const COlvoObject*> set(moved.begin(), moved.end());
    for (COlvoObject* p : moved)
    {
        p->OffsetBy(offset.cx, offset.cy);
        p->m_ObjectData.Moved = 1;
    }
    // Lines that end on a moved element take their new route.
    auto follows = [&set](COlvoObject* pLinked) {
        return pLinked != nullptr && (set.count(pLinked) != 0 || set.count(pLinked->GetRoot()) != 0);
    };
    for (COlvoObject* p : chain)
    {
        if (p->HasLinkedEnds() && (follows(p->GetLinkFromObject()) || follows(p->GetLinkToObject())))
            p->RecalcLinkLine();
    }
}

void CDiagramView::MoveSelectionIntoCard(COlvoObject* pCard)
{
    COlvoDoc* pDoc = GetDocument();
    for (COlvoObject* p : ChainOf(pDoc->GetCurrentPage()))
    {
        if (!p->IsSelected() || !p->IsVisible() || p->IsInSelectedContainer() || p == pCard || p->IsTheme() ||
            p->IsNote() || p->IsAncestorOf(pCard))
            continue;
        if (COlvoObject* pParent = p->GetParent())
            pParent->RemoveChild(p);
        pCard->AppendChild(p, true);
    }
}

void CDiagramView::OnRightDragMove()
{
    PointerState& ps = Pointer();
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    const int nCurrent = pDoc->GetCurrentPageIndex();
    const int nDrag = ps.nDragPage >= 0 && ps.nDragPage < pDoc->GetPageCount() ? ps.nDragPage : nCurrent;
    pDoc->RecordUndo(kUndoMove);
    if (nDrag != nCurrent)
    {
        CopyObjectsToPage(nDrag, nCurrent, true);
        RemoveSelectedFromPage(nDrag);
    }
    else if (ps.pCardTarget != nullptr)
        MoveSelectionIntoCard(ps.pCardTarget);
    else
        MoveSelectionBy(DropMoveOffset(ps.ptLastDrop, ps.nLastDropKeys));
    ps.pCardTarget = nullptr;
    pDoc->SetModified();
    CDiagramDrawState::Get().bRecompose = true;
    InvalidateDrawingRect(nullptr, false);
}

void CDiagramView::OnRightDragCopy()
{
    PointerState& ps = Pointer();
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    const int nCurrent = pDoc->GetCurrentPageIndex();
    const int nDrag = ps.nDragPage >= 0 && ps.nDragPage < pDoc->GetPageCount() ? ps.nDragPage : nCurrent;
    const CSize move = DropMoveOffset(ps.ptLastDrop, ps.nLastDropKeys);
    pDoc->RecordUndo(kUndoCopy);
    const std::map<DWORD, COlvoObject*> copies = CopyObjectsToPage(nDrag, nCurrent, true);
    std::unordered_set<const COlvoObject*> copied;
    for (const auto& [id, pCopy] : copies)
        copied.insert(pCopy);
    m_nSelected = 0;
    m_pCurrent = nullptr;
    for (COlvoObject* p : ChainOf(pDoc->GetCurrentPage()))
    {
        if (copied.count(p) == 0)
            continue;
        const bool bTop = (p->GetParent() == nullptr || copied.count(p->GetParent()) == 0) &&
                          (p->GetOwner() == nullptr || copied.count(p->GetOwner()) == 0) &&
                          p->GetCombinePrev() == nullptr;
        if (bTop)
        {
            if (ps.pCardTarget != nullptr && p->IsCard() && p->GetParent() == nullptr)
                ps.pCardTarget->AppendChild(p, true);
            else
                p->OffsetBy(move.cx, move.cy);
        }
        if (p->IsSelected())
        {
            ++m_nSelected;
            m_pCurrent = p;
        }
    }
    ps.pCardTarget = nullptr;
    CountSelection();
    UpdateSelectionInfo();
    pDoc->SetModified();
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
    pDoc->RecordUndo(kUndoResize);
    if (ps.nHandle >= 0)
        ApplyHandleStep(ps.ptLastDrop, ps.nLastDropKeys, true, nullptr);
    else
        MoveSelectionBy(DropMoveOffset(ps.ptLastDrop, ps.nLastDropKeys));
    pDoc->SetModified();
    CDiagramDrawState::Get().bRecompose = true;
    InvalidateDrawingRect(nullptr, false);
}

std::map<DWORD, COlvoObject*> CDiagramView::CopyObjectsToPage(int nSourcePage, int nTargetPage, bool bFlag)
{
    std::map<DWORD, COlvoObject*> copies;
    COlvoDoc* pDoc = GetDocument();
    COlvoPage* pSource = pDoc != nullptr ? pDoc->GetPage(nSourcePage) : nullptr;
    COlvoPage* pTarget = pDoc != nullptr ? pDoc->GetPage(nTargetPage) : nullptr;
    if (pSource == nullptr || pTarget == nullptr)
        return copies;
    const std::vector<COlvoObject*> chain = ChainOf(pSource);

    // The selection with what it cannot go without: children, owned
    // elements and the rest of its combinations.
    std::unordered_set<const COlvoObject*> kept;
    for (COlvoObject* p : chain)
    {
        if (p->IsSelected() && p->IsVisible())
            kept.insert(p);
    }
    for (bool bGrew = true; bGrew;)
    {
        bGrew = false;
        for (COlvoObject* p : chain)
        {
            if (kept.count(p) != 0 || p->IsDeleted())
                continue;
            const bool bTied = kept.count(p->m_pParent) != 0 || kept.count(p->m_pOwner) != 0 ||
                               kept.count(p->m_pCombineHead) != 0 || kept.count(p->m_pCombinePrev) != 0;
            if (bTied && kept.insert(p).second)
                bGrew = true;
        }
        for (COlvoObject* p : chain)
        {
            if (kept.count(p) == 0)
                continue;
            for (COlvoObject* q : {p->m_pCombineHead, p->m_pCombinePrev})
            {
                if (q != nullptr && kept.insert(q).second)
                    bGrew = true;
            }
        }
    }

    std::vector<std::pair<COlvoObject*, COlvoObject*>> pairs;
    std::unordered_map<const COlvoObject*, COlvoObject*> copyOf;
    for (COlvoObject* p : chain)
    {
        if (kept.count(p) == 0)
            continue;
        COlvoObject* pCopy = p->Clone(false, false);
        pairs.emplace_back(p, pCopy);
        copyOf[p] = pCopy;
    }
    auto mapped = [&copyOf](const COlvoObject* pSource) -> COlvoObject* {
        const auto it = copyOf.find(pSource);
        return it != copyOf.end() ? it->second : nullptr;
    };
    for (auto& [s, c] : pairs)
    {
        c->m_pParent = mapped(s->m_pParent);
        c->m_pChild = mapped(s->m_pChild);
        c->m_pElder = mapped(s->m_pElder);
        c->m_pYounger = mapped(s->m_pYounger);
        c->m_pOwner = mapped(s->m_pOwner);
        c->m_pCombineHead = mapped(s->m_pCombineHead);
        c->m_pCombineNext = mapped(s->m_pCombineNext);
        c->m_pCombinePrev = mapped(s->m_pCombinePrev);
        c->m_pLinkFrom = mapped(s->m_pLinkFrom);
        c->m_pLinkTo = mapped(s->m_pLinkTo);
        if (COlvoObject* pBorrowed = mapped(s->m_pBorrowed))
            c->m_pBorrowed = pBorrowed;
        // A child taken without its parent stands on the page where it was.
        if (s->m_pParent != nullptr && c->m_pParent == nullptr)
        {
            const CPoint origin = s->GetOriginOffset();
            c->OffsetSelf(origin.x, origin.y);
        }
        c->m_pPrev = nullptr;
        c->m_pNext = nullptr;
    }
    for (auto& [s, c] : pairs)
    {
        pTarget->AppendObject(c);
        copies[s->GetID()] = c;
        if (bFlag)
            s->SetSelect(false);
    }
    // The stored numbers follow the links to the copies' new numbers.
    for (auto& [s, c] : pairs)
    {
        ObjectData& data = c->m_ObjectData;
        data.ParentID = COlvoObject::GetIDOf(c->m_pParent);
        data.ChildID = COlvoObject::GetIDOf(c->m_pChild);
        data.ElderID = COlvoObject::GetIDOf(c->m_pElder);
        data.YoungerID = COlvoObject::GetIDOf(c->m_pYounger);
        data.CombineNextID = COlvoObject::GetIDOf(c->m_pCombineNext);
        data.OwnerID = COlvoObject::GetIDOf(c->m_pOwner);
        if (c->m_pBorrowed != nullptr)
            data.BorrowedObjectID = c->m_pBorrowed->GetID();
        if (c->IsLinkableLine(true))
        {
            data.Property.Figure.LinkFromID = COlvoObject::GetIDOf(c->m_pLinkFrom);
            data.Property.Figure.LinkToID = COlvoObject::GetIDOf(c->m_pLinkTo);
        }
    }
    return copies;
}

void CDiagramView::RemoveSelectedFromPage(int nPage)
{
    COlvoDoc* pDoc = GetDocument();
    COlvoPage* pPage = pDoc->GetPage(nPage);
    const std::vector<COlvoObject*> chain = ChainOf(pPage);
    std::unordered_set<const COlvoObject*> gone;
    for (bool bGrew = true; bGrew;)
    {
        bGrew = false;
        for (COlvoObject* p : chain)
        {
            const bool bGoes = p->IsSelected() || gone.count(p->m_pParent) != 0 || gone.count(p->m_pOwner) != 0 ||
                               gone.count(p->m_pCombineHead) != 0 || gone.count(p->m_pCombinePrev) != 0;
            if (bGoes && gone.insert(p).second)
                bGrew = true;
        }
    }
    for (COlvoObject* p : chain)
    {
        if (gone.count(p) != 0)
            p->DetachLinksTo(false);
        else if (gone.count(p->m_pBorrowed) != 0)
        {
            // The text it showed stays its own.
            const CString text = p->GetText(false);
            p->m_pBorrowed = nullptr;
            p->m_ObjectData.BorrowedObjectID = 0;
            p->SetText(text);
        }
    }
    for (COlvoObject* p : chain)
    {
        if (gone.count(p) == 0)
            continue;
        if (p == m_pCurrent)
            m_pCurrent = nullptr;
        pDoc->RemoveItemOf(p);
        pPage->RemoveObject(p);
    }
    for (COlvoObject* p : chain)
    {
        if (gone.count(p) != 0)
            delete p;
    }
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
    pDoc->RecordUndo(kUndoMove);
    pFrame->SwapGridCellsLinked(nFocused, nTargetCell);
    SwapSubFramePages(pFrame, nFocused, nTargetCell);
    pFrame->SelectGridCell(nFocused, false);
    pFrame->SelectGridCell(nTargetCell, true);
    pDoc->SetModified();
    InvalidateElement(pFrame);
    UpdateSelectionInfo();
}
