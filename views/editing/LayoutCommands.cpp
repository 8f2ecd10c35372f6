/*
 * Aligns, spaces, packs, centres, resizes and restacks the selected elements of a page.
 * RunLayoutCommand sends a command number to its action, which tests CanRunLayoutCommand again
 * before it touches anything. The moving commands work on GetLayoutSelection, which leaves out
 * whatever is carried along by a selected container or combination head, and measure with
 * LayoutRect. An action opens its undo step before the first change and calls Keep only if
 * something really changed. Old areas are repainted before an element moves and new ones after, so
 * that order has to be kept.
 */
#include "views/editing/LayoutCommands.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "model/element/OlvoObject.h"
#include "model/settings/PageForm.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"

#include <algorithm>
#include <unordered_set>

namespace
{

constexpr UINT kUndoMove = 40241;
constexpr UINT kUndoResize = 40243;
constexpr UINT kUndoToFront = 40421;
constexpr UINT kUndoToBack = 40422;
constexpr UINT kUndoForward = 40423;
constexpr UINT kUndoBackward = 40424;
// How far handles and marks reach past an element's rectangle.
constexpr int kHandleReach = 20;

// Tenths of a millimetre of the page's form to page units.
int FormToUnits(long long nTenths)
{
    // 254 tenths of a millimetre are one inch, which makes 86 units. Multiplying in long long
    // before dividing keeps the precision without overflow: 2100 gives 180600 / 254 = 711. The
    // clamp leaves room to add or subtract two results in an int.
    return static_cast<int>(std::clamp<long long>(nTenths * 86 / 254, -0x3FFFFFFF, 0x3FFFFFFF));
}

// The old area of an element, repainted once the command is applied.
void RepaintOld(CEditFeedback& f, COlvoObject* p)
{
    CRect rc = LayoutRect(p);
    rc.InflateRect(kHandleReach, kHandleReach);
    f.Repaint(rc);
}

// RepaintOld has to run before OffsetBy, because it reads the element's present rectangle.
void MoveElement(CEditFeedback& f, COlvoObject* p, int dx, int dy)
{
    RepaintOld(f, p);
    p->OffsetBy(dx, dy);
    f.Repaint(p);
}

// Sorted by the left (top) edge; an element goes after every element with
// the same edge already placed, so ties keep page order.
std::vector<COlvoObject*> SortedByEdge(const std::vector<COlvoObject*>& set, const std::vector<CRect>& rects,
                                       bool bVertical, std::vector<CRect>& sortedRects)
{
    std::vector<size_t> index(set.size());
    for (size_t i = 0; i < index.size(); ++i)
        index[i] = i;
    // Positions are sorted rather than pointers, so that each element and its rectangle end up at
    // the same index in the two results.
    std::stable_sort(index.begin(), index.end(), [&](size_t a, size_t b) {
        return bVertical ? rects[a].top < rects[b].top : rects[a].left < rects[b].left;
    });
    std::vector<COlvoObject*> sorted;
    sortedRects.clear();
    for (size_t i : index)
    {
        sorted.push_back(set[i]);
        sortedRects.push_back(rects[i]);
    }
    return sorted;
}

// Places the sorted elements one after the other from nStart on with nGap
// between them; a moved island member's island is put back where it stood.
bool PlaceInRow(CEditFeedback& f, const std::vector<COlvoObject*>& sorted, const std::vector<CRect>& rects,
                bool bVertical, int nStart, int nGap)
{
    bool bMoved = false;
    // The running position advances by the rectangles measured before anything moved. Widths 40
    // and 60 with a gap of 10 from 100 on put the elements at 100 and 150, and a third one at 220.
    long long pos = nStart;
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        COlvoObject* p = sorted[i];
        const CRect& rc = rects[i];
        const int x = bVertical ? rc.left : static_cast<int>(pos);
        const int y = bVertical ? static_cast<int>(pos) : rc.top;
        pos += (bVertical ? rc.Height() : rc.Width()) + static_cast<long long>(nGap);
        // An element already in place is skipped, but the position above has moved on past it, so
        // the ones after it are still placed correctly.
        if (x == rc.left && y == rc.top)
            continue;
        bMoved = true;
        COlvoObject* pParent = p->GetParent();
        CPoint ptParent;
        if (pParent != nullptr)
        {
            // Read before the member moves, since the island's own corner may shift with it;
            // SetPosition below restores this point.
            ptParent = pParent->GetRect(100, true, false, false, false).TopLeft();
            RepaintOld(f, pParent);
        }
        RepaintOld(f, p);
        p->MoveTo(x, y);
        if (pParent != nullptr)
        {
            pParent->SetPosition(ptParent.x, ptParent.y);
            f.Repaint(pParent);
        }
        f.Repaint(p);
    }
    return bMoved;
}

bool SpaceOrPack(CEditContext& c, CEditFeedback& f, bool bVertical, bool bPack)
{
    if (!CanRunLayoutCommand(c, bPack ? (bVertical ? LayoutCommand::PackDown : LayoutCommand::PackAcross)
                                      : (bVertical ? LayoutCommand::SpaceDown : LayoutCommand::SpaceAcross)))
        return false;
    const std::vector<COlvoObject*> set = GetLayoutSelection(c);
    const size_t n = set.size();
    // The update rule counts selected elements, while the list has combination members folded into
    // their heads and can be shorter. This test keeps front() valid and the division by n - 1 away
    // from zero.
    if (n < (bPack ? 2u : 3u))
        return false;
    std::vector<CRect> rects;
    for (COlvoObject* p : set)
        rects.push_back(LayoutRect(p));
    std::vector<CRect> sortedRects;
    const std::vector<COlvoObject*> sorted = SortedByEdge(set, rects, bVertical, sortedRects);
    // Packing starts at the edge of the first sorted element and leaves no gap, so that element
    // stays where it is.
    int nStart = bVertical ? sortedRects.front().top : sortedRects.front().left;
    int nGap = 0;
    if (!bPack)
    {
        // Spacing spreads the elements over the rectangle that encloses the reference and the
        // whole set. Without a current element the reference is all zero, and the first rectangle
        // takes its place.
        CRect bounds = GetAlignReference(c);
        long long nSum = 0;
        for (const CRect& rc : rects)
        {
            if (bounds.IsRectNull())
                bounds = rc;
            else
                bounds.UnionRect(&bounds, &rc);
            nSum += bVertical ? rc.Height() : rc.Width();
        }
        const long long nSpan = bVertical ? bounds.Height() : bounds.Width();
        // Integer division truncates toward zero: overlapping elements get a
        // negative gap.
        nGap = static_cast<int>((nSpan - nSum) / static_cast<long long>(n - 1));
        nStart = bVertical ? bounds.top : bounds.left;
    }
    CUndoStep step(c, kUndoMove);
    if (!PlaceInRow(f, sorted, sortedRects, bVertical, nStart, nGap))
        return false;
    step.Keep();
    f.Changed();
    return true;
}

// True when any member of the combination that starts at pHead is selected, so selecting one
// member restacks them all. The walk ends at a null link, on coming back to the head, or after
// kMaxPageWalk steps.
bool IsSelectedHead(const CEditContext& c, COlvoObject* pHead)
{
    int n = 0;
    for (COlvoObject* p = pHead; p != nullptr && n < kMaxPageWalk; p = p->GetCombineNext(true), ++n)
    {
        if (IsCountedSelected(c, *p))
            return true;
        if (p->GetCombineNext(true) == pHead)
            break;
    }
    return false;
}

} // namespace

bool IsLayoutCommand(UINT nCommand)
{
    // The undo-name switch doubles as the list of known commands, with 0 for a foreign one. A new
    // command therefore needs a case there as well as in CanRunLayoutCommand and RunLayoutCommand.
    return GetLayoutUndoName(nCommand) != 0;
}

UINT GetLayoutUndoName(UINT nCommand)
{
    using namespace LayoutCommand;
    switch (nCommand)
    {
    case AlignLeft:
    case AlignRight:
    case AlignTop:
    case AlignBottom:
    case AlignCentresHorz:
    case AlignCentresVert:
    case SpaceAcross:
    case SpaceDown:
    case PackAcross:
    case PackDown:
    case CentreHorz:
    case CentreVert:
    case CentreBoth:
        return kUndoMove;
    case SameWidth:
    case SameHeight:
    case SameSize:
        return kUndoResize;
    case BringToFront:
        return kUndoToFront;
    case SendToBack:
        return kUndoToBack;
    case BringForward:
        return kUndoForward;
    case SendBackward:
        return kUndoBackward;
    default:
        return 0;
    }
}

bool CanRunLayoutCommand(const CEditContext& c, UINT nCommand)
{
    using namespace LayoutCommand;
    if (c.pDoc == nullptr || c.pPage == nullptr)
        return false;
    const CSelectionSummary& s = c.sel;
    switch (nCommand)
    {
    case AlignLeft:
    case AlignRight:
    case AlignTop:
    case AlignBottom:
    case AlignCentresHorz:
    case AlignCentresVert:
    case PackAcross:
    case PackDown:
        return s.nTopSelectCount > 1;
    case SpaceAcross:
    case SpaceDown:
        return s.nTopSelectCount > 2;
    case SameWidth:
    case SameHeight:
    case SameSize:
        return s.nResizableSelectCount > 1;
    case CentreHorz:
    case CentreVert:
    case CentreBoth: {
        if (s.nSelectCount == 0)
            return false;
        bool bAllowed = true;
        bool bFound = false;
        // Only the first selected frame in page order decides: it must have no parent or a
        // selected parent. A selection without a frame is allowed.
        ForEachPageElement(c.pPage, [&](COlvoObject* p) {
            if (bFound || !IsCountedSelected(c, *p) || !p->IsGrid())
                return;
            bFound = true;
            bAllowed = p->GetParent() == nullptr || p->GetParent()->IsSelected();
        });
        return bAllowed;
    }
    case BringToFront:
    case SendToBack:
    case BringForward:
    case SendBackward: {
        if (s.nSelectCount == 0)
            return false;
        int nElements = 0;
        bool bUnselected = false;
        ForEachPageElement(c.pPage, [&](COlvoObject* p) {
            if (p->IsDeleted())
                return;
            ++nElements;
            bUnselected = bUnselected || !IsCountedSelected(c, *p);
        });
        // A new order needs at least two elements that are not deleted, and one of them unselected
        // to move past; with everything selected the order could not change.
        return nElements >= 2 && bUnselected;
    }
    default:
        return false;
    }
}

// Nothing is tested here, because each action checks the update rule itself and may also be called
// directly. The size commands become modes: 0 for width, 1 for height, 2 for both.
bool RunLayoutCommand(CEditContext& c, CEditFeedback& f, UINT nCommand)
{
    using namespace LayoutCommand;
    switch (nCommand)
    {
    case AlignLeft:
    case AlignRight:
    case AlignTop:
    case AlignBottom:
    case AlignCentresHorz:
    case AlignCentresVert:
        return AlignCommand(c, f, nCommand);
    case SpaceAcross:
    case SpaceDown:
        return SpaceEvenlyCommand(c, f, nCommand == SpaceDown);
    case PackAcross:
    case PackDown:
        return PackCommand(c, f, nCommand == PackDown);
    case CentreHorz:
    case CentreVert:
    case CentreBoth:
        return CentreOnPaperCommand(c, f, nCommand);
    case SameWidth:
        return SameSizeCommand(c, f, 0);
    case SameHeight:
        return SameSizeCommand(c, f, 1);
    case SameSize:
        return SameSizeCommand(c, f, 2);
    case BringToFront:
    case SendToBack:
    case BringForward:
    case SendBackward:
        return StackingOrderCommand(c, f, nCommand);
    default:
        return false;
    }
}

CRect LayoutRect(COlvoObject* pElement)
{
    return pElement->GetRect(100, true, false, true, false);
}

// When the current element lies in a selected island, the reference is the outermost ancestor
// reached through an unbroken chain of selected parents. That matches GetLayoutSelection, which
// keeps the container and drops its contents. The counter stops the climb if the parent links form
// a loop.
CRect GetAlignReference(const CEditContext& c)
{
    COlvoObject* p = c.sel.pCurrent;
    if (p == nullptr)
        return CRect(0, 0, 0, 0);
    int n = 0;
    while (p->GetParent() != nullptr && p->GetParent()->IsSelected() && n++ < kMaxPageWalk)
        p = p->GetParent();
    return LayoutRect(p);
}

std::vector<COlvoObject*> GetLayoutSelection(const CEditContext& c)
{
    std::vector<COlvoObject*> set;
    std::unordered_set<const COlvoObject*> in;
    // The first pass collects selected elements that are not inside a selected container; such
    // contents would otherwise be moved twice, once on their own and once with the container.
    ForEachPageElement(c.pPage, [&](COlvoObject* p) {
        if (!IsCountedSelected(c, *p) || p->IsInSelectedContainer())
            return;
        set.push_back(p);
        in.insert(p);
    });
    // A member moves with its head.
    std::vector<COlvoObject*> heads;
    for (COlvoObject* p : set)
    {
        COlvoObject* pHead = p->GetCombineHead(true);
        // A member is dropped only if its head is in the set. With an unselected head the member
        // stays and is moved in its own right.
        if (pHead != nullptr && pHead != p && in.count(pHead) != 0)
            continue;
        heads.push_back(p);
    }
    return heads;
}

// Moves what belongs to pOwner, level by level, but not pOwner itself, which the caller has
// already moved. Only factor lines are followed further; an invisible element neither moves nor
// leads to its own elements.
void MoveOwnedElements(COlvoPage* pPage, COlvoObject* pOwner, int dx, int dy, CEditFeedback& f)
{
    // Owners met so far: each is walked once, whatever cycle a file holds.
    std::vector<COlvoObject*> owners{pOwner};
    std::unordered_set<const COlvoObject*> seen{pOwner};
    for (size_t i = 0; i < owners.size(); ++i)
    {
        ForEachPageElement(pPage, [&](COlvoObject* p) {
            // The insert comes last in the test, so only an element that is really about to move
            // is marked as seen. owners[i] is looked up anew each time because push_back below can
            // relocate the vector.
            if (p->GetOwner() != owners[i] || !p->IsVisible() || !seen.insert(p).second)
                return;
            MoveElement(f, p, dx, dy);
            if (p->IsFactorLine())
                owners.push_back(p);
        });
    }
}

// The size an element group is centred in: the paper less its margins, or one field of it when the
// page is partitioned. Without a form the size is zero.
CSize GetCentringArea(const COlvoPage& page)
{
    const PageModeData* pForm = page.GetForm();
    if (pForm == nullptr)
        return CSize(0, 0);
    const FormData& form = pForm->Form;
    // Each measure is converted on its own and rounded down separately, so the result can differ
    // by a unit or so from converting the difference.
    long long w = static_cast<long long>(FormToUnits(form.Width)) - FormToUnits(form.Margin.left) -
                  FormToUnits(form.Margin.right);
    long long h = static_cast<long long>(FormToUnits(form.Height)) - FormToUnits(form.Margin.top) -
                  FormToUnits(form.Margin.bottom);
    if (page.IsPartitioned())
    {
        // A stored count is a short: a negative one means none.
        const long long nh = std::clamp(page.GetHorzPartition(), 0, 0x7FFF);
        const long long nv = std::clamp(page.GetVertPartition(), 0, 0x7FFF);
        // A count of n partitions cuts the width into n + 1 fields with n strips between them. A
        // width of 1000 with one strip of 20 units gives (1000 - 20) / 2 = 490.
        w = (w - nh * FormToUnits(page.GetHorzPartitionWidth())) / (nh + 1);
        h = (h - nv * FormToUnits(page.GetVertPartitionWidth())) / (nv + 1);
    }
    return CSize(static_cast<int>(std::clamp<long long>(w, -0x3FFFFFFF, 0x3FFFFFFF)),
                 static_cast<int>(std::clamp<long long>(h, -0x3FFFFFFF, 0x3FFFFFFF)));
}

bool AlignCommand(CEditContext& c, CEditFeedback& f, UINT nCommand)
{
    using namespace LayoutCommand;
    if (!CanRunLayoutCommand(c, nCommand) || c.sel.pCurrent == nullptr)
        return false;
    // The reference is fixed before the loop, so moving elements cannot shift the target for those
    // that follow.
    const CRect R = GetAlignReference(c);
    const std::vector<COlvoObject*> set = GetLayoutSelection(c);
    CUndoStep step(c, kUndoMove);
    bool bMoved = false;
    for (COlvoObject* p : set)
    {
        // The current element is what the others are aligned to. If it sits in a selected island,
        // that island is in the set instead, and its distance to its own rectangle comes out as
        // zero.
        if (p == c.sel.pCurrent)
            continue;
        const CRect r = LayoutRect(p);
        int dx = 0;
        int dy = 0;
        switch (nCommand)
        {
        case AlignLeft:
            dx = R.left - r.left;
            break;
        case AlignRight:
            dx = R.right - r.right;
            break;
        case AlignTop:
            dy = R.top - r.top;
            break;
        case AlignBottom:
            dy = R.bottom - r.bottom;
            break;
        case AlignCentresHorz:
            // Half the difference of the widths plus the distance of the left edges. With the
            // reference from 100 to 200 and an element from 10 to 50 this is 30 + 90 = 120, which
            // puts the element at 130 to 170, both centred on 150.
            dx = (R.right + r.left - r.right - R.left) / 2 + R.left - r.left;
            break;
        default:
            dy = (R.bottom + r.top - r.bottom - R.top) / 2 + R.top - r.top;
            break;
        }
        if (dx == 0 && dy == 0)
            continue;
        MoveElement(f, p, dx, dy);
        bMoved = true;
    }
    // Leaving without Keep means that aligning elements already in line adds no undo step.
    if (!bMoved)
        return false;
    step.Keep();
    f.Changed();
    return true;
}

bool SpaceEvenlyCommand(CEditContext& c, CEditFeedback& f, bool bVertical)
{
    return SpaceOrPack(c, f, bVertical, false);
}

bool PackCommand(CEditContext& c, CEditFeedback& f, bool bVertical)
{
    return SpaceOrPack(c, f, bVertical, true);
}

bool CentreOnPaperCommand(CEditContext& c, CEditFeedback& f, UINT nCommand)
{
    if (!CanRunLayoutCommand(c, nCommand))
        return false;
    std::vector<COlvoObject*> set;
    for (COlvoObject* p : GetLayoutSelection(c))
    {
        // A frame in another frame's cell moves with that frame.
        if (!(p->IsGrid() && p->GetParent() != nullptr))
            set.push_back(p);
    }
    // The set can be empty although the update rule passed, for instance when only a frame inside
    // a selected frame's cell is left; front() below needs at least one element.
    if (set.empty())
        return false;
    CRect B = LayoutRect(set.front());
    for (size_t i = 1; i < set.size(); ++i)
    {
        for (COlvoObject* p : GetHeldElements(set[i]))
        {
            const CRect r = LayoutRect(p);
            B.UnionRect(&B, &r);
        }
    }
    const CSize area = GetCentringArea(*c.pPage);
    // dx and dy say how far the group lies beyond its centred position, which is why the moves
    // below use the negative. A group 300 wide at left 500 in an area of 1000 belongs at 350, so
    // dx is 150 and the group moves by -150.
    int dx = B.left - (area.cx - B.Width()) / 2;
    int dy = B.top - (area.cy - B.Height()) / 2;
    if (nCommand == LayoutCommand::CentreHorz)
        dy = 0;
    else if (nCommand == LayoutCommand::CentreVert)
        dx = 0;
    // Tested after the unwanted axis is zeroed, so a group centred horizontally but not vertically
    // is no change for CentreHorz.
    if (dx == 0 && dy == 0)
        return false;
    CUndoStep step(c, kUndoMove);
    for (COlvoObject* p : set)
    {
        for (COlvoObject* pHeld : GetHeldElements(p))
            MoveElement(f, pHeld, -dx, -dy);
        // The elements a factor line owns are not part of its held elements, so they are moved
        // separately by the same distance.
        if (p->IsFactorLine())
            MoveOwnedElements(c.pPage, p, -dx, -dy, f);
    }
    step.Keep();
    f.Changed();
    return true;
}

// The elements that stand for pElement when it is measured or moved: itself, or for a frame the
// distinct elements its cells report. The result holds at least one element, since a frame with
// empty cells stands for itself.
std::vector<COlvoObject*> GetHeldElements(COlvoObject* pElement)
{
    if (!pElement->IsGrid())
        return {pElement};
    std::vector<COlvoObject*> held;
    for (int i = 0; i < COlvoObject::GridCellCount; ++i)
    {
        COlvoObject* p = pElement->GetGridCellObject(i);
        // Several cells may report the same element; listing it twice would move it twice as far.
        if (p != nullptr && std::find(held.begin(), held.end(), p) == held.end())
            held.push_back(p);
    }
    if (held.empty())
        held.push_back(pElement);
    return held;
}

bool SameSizeCommand(CEditContext& c, CEditFeedback& f, int nMode)
{
    static const UINT commands[] = {LayoutCommand::SameWidth, LayoutCommand::SameHeight, LayoutCommand::SameSize};
    // The range test must come before commands[nMode] is read. Mode 0, 1 or 2 picks the matching
    // update rule and is handed on to CopySizeFrom.
    if (nMode < 0 || nMode > 2 || !CanRunLayoutCommand(c, commands[nMode]) || c.sel.pCurrent == nullptr)
        return false;
    COlvoObject* pCurrent = c.sel.pCurrent;
    std::vector<COlvoObject*> set;
    // The page is walked directly instead of using GetLayoutSelection, so a selected element
    // inside a selected island is resized too.
    ForEachPageElement(c.pPage, [&](COlvoObject* p) {
        if (p != pCurrent && IsCountedSelected(c, *p) && p->IsResizable() && !p->IsFileIcon())
            set.push_back(p);
    });
    CUndoStep step(c, kUndoResize);
    bool bChanged = false;
    for (COlvoObject* p : set)
    {
        const CRect before = LayoutRect(p);
        RepaintOld(f, p);
        p->CopySizeFrom(*pCurrent, nMode);
        // Whether anything changed is judged from the rectangles, so an element that already has
        // the size, or keeps its own, does not cause an undo step.
        if (LayoutRect(p) != before)
            bChanged = true;
        f.Repaint(p);
    }
    if (!bChanged)
        return false;
    step.Keep();
    f.Changed();
    return true;
}

// Works out the complete new page order as a list, compares it with the old one, and hands it to
// the document in one call. Whole combinations are moved, represented by their heads. The end of
// the page order is the front.
bool StackingOrderCommand(CEditContext& c, CEditFeedback& f, UINT nCommand)
{
    using namespace LayoutCommand;
    if (!CanRunLayoutCommand(c, nCommand))
        return false;
    std::vector<COlvoObject*> old;
    std::unordered_set<const COlvoObject*> onPage;
    ForEachPageElement(c.pPage, [&](COlvoObject* p) {
        old.push_back(p);
        onPage.insert(p);
    });
    // The heads in page order, each with whether its combination is selected.
    std::vector<COlvoObject*> heads;
    std::vector<bool> selected;
    for (COlvoObject* p : old)
    {
        COlvoObject* pHead = p->GetCombineHead(true);
        // An element whose head is not on this page is treated as a head itself, so it still takes
        // part in the reordering.
        if (pHead != nullptr && pHead != p && onPage.count(pHead) != 0)
            continue;
        heads.push_back(p);
        selected.push_back(IsSelectedHead(c, p));
    }
    std::vector<COlvoObject*> order;
    order.reserve(heads.size());
    switch (nCommand)
    {
    case BringToFront:
    case SendToBack: {
        const bool bFirst = nCommand == SendToBack;
        // Two passes split the heads by selection and keep the order within each part. With B and
        // D selected, A B C D becomes A C B D for BringToFront and B D A C for SendToBack.
        for (int pass = 0; pass < 2; ++pass)
        {
            const bool bWant = pass == 0 ? bFirst : !bFirst;
            for (size_t i = 0; i < heads.size(); ++i)
                if (selected[i] == bWant)
                    order.push_back(heads[i]);
        }
        break;
    }
    // Neighbouring selected heads are held back as a run and set down after the next unselected
    // one. With A and B selected, A B C D becomes C A B D, so the run passes one element and keeps
    // its inner order. A run already at the front stays there.
    case BringForward: {
        std::vector<COlvoObject*> run;
        for (size_t i = 0; i < heads.size(); ++i)
        {
            if (selected[i])
            {
                run.push_back(heads[i]);
                continue;
            }
            order.push_back(heads[i]);
            order.insert(order.end(), run.begin(), run.end());
            run.clear();
        }
        order.insert(order.end(), run.begin(), run.end());
        break;
    }
    default: {
        std::vector<COlvoObject*> run;
        // The index in order of the last unselected head; a run is inserted there, just behind
        // that head in the stack. With C selected, A B C D has place 1 when D is reached and
        // becomes A C B D. A run at the very start is inserted at 0 and stays.
        size_t place = 0;
        for (size_t i = 0; i < heads.size(); ++i)
        {
            if (selected[i])
            {
                run.push_back(heads[i]);
                continue;
            }
            order.insert(order.begin() + static_cast<std::ptrdiff_t>(place), run.begin(), run.end());
            run.clear();
            place = order.size();
            order.push_back(heads[i]);
        }
        // A run at the end of the page has no unselected head after it to trigger the insertion,
        // so it is set down here.
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(place), run.begin(), run.end());
        break;
    }
    }
    // Each head is followed by its members in combination order; whatever
    // the walk did not reach keeps its place at the end.
    std::vector<COlvoObject*> full;
    full.reserve(old.size());
    std::unordered_set<const COlvoObject*> placed;
    for (COlvoObject* pHead : order)
    {
        int n = 0;
        for (COlvoObject* p = pHead; p != nullptr && n < kMaxPageWalk; p = p->GetCombineNext(true), ++n)
        {
            // Stops at a member that is not on this page or has already been placed. This also
            // ends a looping combination and keeps an element from appearing twice in the new
            // order.
            if (onPage.count(p) == 0 || !placed.insert(p).second)
                break;
            full.push_back(p);
        }
    }
    for (COlvoObject* p : old)
        if (placed.insert(p).second)
            full.push_back(p);
    // Compared before the undo step is opened: sending the rearmost element to the back, for
    // example, ends here.
    if (full == old)
        return false;
    CUndoStep step(c, GetLayoutUndoName(nCommand));
    // full holds each element of the page exactly once, as the placed set above ensures.
    c.pDoc->ReorderObjectsOf(c.nPage, full);
    for (COlvoObject* p : full)
    {
        if (IsCountedSelected(c, *p))
        {
            p->ClearDrawCache();
            f.Repaint(p);
        }
    }
    step.Keep();
    f.Changed();
    return true;
}
