/*
 * Deletes, duplicates and moves the selected elements of a page, on that page or across pages. The
 * work starts from a snapshot of the page's elements, from which the set that has to go together
 * is worked out before links are touched. Copying and moving between pages share one closure over
 * parents, owners and combinations, then put the pointers in order, append to the target page and
 * store the link numbers last. MoveHere and CopyHere place the result by an offset or inside a
 * target element, and re-route linked lines once everything else stands. The commands open an undo
 * step before the first change and keep it only when something changed.
 */
#include "views/editing/DeleteDuplicateCommands.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "model/element/OlvoObject.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"
#include "views/editing/IslandCommands.h"

#include <unordered_map>
#include <unordered_set>

namespace
{

using ElementSet = std::unordered_set<const COlvoObject*>;

// The result is a snapshot, so callers can append to the page, take elements off it or change
// parents while they loop over it.
std::vector<COlvoObject*> ChainOf(COlvoPage* pPage)
{
    std::vector<COlvoObject*> chain;
    ForEachPageElement(pPage, [&chain](COlvoObject* p) { chain.push_back(p); });
    return chain;
}

// bIgnoreProtection lifts the protection test only; an invisible element is refused either way.
bool IsSelectable(const CEditContext& c, const COlvoObject* p)
{
    return (c.bIgnoreProtection || !p->IsProtected()) && p->IsVisible();
}

// The text frame a factor line owns as its label goes only with its line.
bool IsFactorLabel(const COlvoObject* p)
{
    return p->IsTextBox(true) && p->GetOwner() != nullptr && p->GetOwner()->IsFactorLine(true);
}

bool HasSelectedCells(const COlvoObject* p)
{
    return p->IsTable(true) && p->GetSelectedCellCount() > 0;
}

// Who depends on whom in a page: children on their parent, owned elements
// on their owner, combination members on their head and predecessor. Made
// once per command so that a closure over it is linear.
class CDependants
{
public:
    // An element is listed under each of the four it points at, so a child that is also owned by
    // its parent appears twice there. Close drops the repeat when it inserts.
    explicit CDependants(const std::vector<COlvoObject*>& chain)
    {
        for (COlvoObject* p : chain)
        {
            for (COlvoObject* q : {p->m_pParent, p->m_pOwner, p->m_pCombineHead, p->m_pCombinePrev})
            {
                if (q != nullptr && q != p)
                    m_down[q].push_back(p);
            }
        }
    }
    // A key exists only once something was pushed under it, so its presence alone is the answer.
    bool HasDependants(const COlvoObject* p) const { return m_down.count(p) != 0; }
    // The seeds with everything that cannot go without them, and the rest
    // of their combinations; elements refused by keep are left out.
    template <class Keep> ElementSet Close(const std::vector<COlvoObject*>& seeds, Keep&& keep) const
    {
        ElementSet out;
        std::vector<COlvoObject*> work;
        // An element enters the worklist only on its first insertion, so loops in the links end. A
        // refused element is not expanded either: what depends on it alone stays out too.
        auto add = [&](COlvoObject* p) {
            if (p != nullptr && keep(p) && out.insert(p).second)
                work.push_back(p);
        };
        for (COlvoObject* p : seeds)
            add(p);
        while (!work.empty())
        {
            COlvoObject* p = work.back();
            work.pop_back();
            if (const auto it = m_down.find(p); it != m_down.end())
            {
                for (COlvoObject* q : it->second)
                    add(q);
            }
            // The one upward step: a member pulls in its head, and the head's entry in m_down
            // brings the rest. With head A and members B and C, seed C adds A, and A adds B.
            // Parents and owners are not pulled in, so a child can be taken without its island.
            add(p->m_pCombineHead);
            add(p->m_pCombinePrev);
        }
        return out;
    }

private:
    // Keyed by the element depended on; the values are its direct dependants in page order.
    std::unordered_map<const COlvoObject*, std::vector<COlvoObject*>> m_down;
};

// The lines of a page by the element each end is attached to.
class CLineIndex
{
public:
    explicit CLineIndex(const std::vector<COlvoObject*>& chain)
    {
        for (COlvoObject* p : chain)
        {
            if (p->m_pLinkFrom != nullptr)
                m_lines[p->m_pLinkFrom].push_back(p);
            // A line with both ends on the same element is listed once under it, not twice.
            if (p->m_pLinkTo != nullptr && p->m_pLinkTo != p->m_pLinkFrom)
                m_lines[p->m_pLinkTo].push_back(p);
        }
    }
    const std::vector<COlvoObject*>& At(const COlvoObject* p) const
    {
        // Shared empty list, so that an element without lines can be answered by reference as
        // well. Other answers refer into the index and last as long as it does.
        static const std::vector<COlvoObject*> none;
        const auto it = m_lines.find(p);
        return it != m_lines.end() ? it->second : none;
    }

private:
    std::unordered_map<const COlvoObject*, std::vector<COlvoObject*>> m_lines;
};

// Marks the element, its descendants and what its factor lines own as deleted; nothing is taken
// off the page chain. The chain must hold the page's elements, since owned elements are found by
// scanning it.
void DeleteWithIndex(const std::vector<COlvoObject*>& chain, const CLineIndex& lines, COlvoObject* pElement,
                     CEditFeedback& f)
{
    // A worklist instead of recursion: a damaged tree may be deep or loop.
    ElementSet done;
    std::vector<COlvoObject*> work{pElement};
    while (!work.empty())
    {
        COlvoObject* p = work.back();
        work.pop_back();
        if (p == nullptr || !done.insert(p).second)
            continue;
        f.Repaint(p);
        p->SetSelect(false);
        // Attached lines are only repainted here, before and after the mark. They are deleted only
        // if the worklist reaches them as children or owned elements.
        const std::vector<COlvoObject*>& attached = lines.At(p);
        for (COlvoObject* pLine : attached)
            f.Repaint(pLine);
        p->SetDeleted(true);
        for (COlvoObject* pLine : attached)
            f.Repaint(pLine);
        if (COlvoObject* pParent = p->GetParent())
            pParent->InvalidateBounds();
        // The count bounds the walk over the siblings: done stops repeated elements from being
        // processed, but not a sibling list that loops within this inner loop.
        int n = 0;
        for (COlvoObject* pChild = p->GetChild(); pChild != nullptr && n < kMaxPageWalk;
             pChild = pChild->GetYounger(), ++n)
            work.push_back(pChild);
        if (p->IsFactorLine(true))
        {
            // An owner keeps no list of what it owns, so the whole chain is searched for each
            // factor line. Bones owned by this line come back through the worklist and bring their
            // own labels and bones.
            for (COlvoObject* q : chain)
            {
                if (q->GetOwner() == p && q->IsVisible())
                    work.push_back(q);
            }
        }
    }
}

// A card whose last card went: centred on its former heading T with its
// bottom on T's bottom, without the heading's background.
void PlaceCardOnFormerHeading(COlvoObject* pCard, const CRect& T)
{
    PlaceOnFormerHeading(*pCard, T);
    pCard->ClearTitleBackground();
    pCard->InvalidateBounds();
}

// The frames attached to a nine-cell frame's outer cells, and theirs.
void AddAttachedFrames(COlvoObject* pFrame, std::vector<COlvoObject*>& out, ElementSet& seen)
{
    // The caller's seen set is shared, so a frame that is both selected and attached is added
    // once, and frames attached in a ring end the walk. Cell 0 is left out by starting at 1.
    std::vector<COlvoObject*> work{pFrame};
    while (!work.empty())
    {
        COlvoObject* p = work.back();
        work.pop_back();
        for (int i = 1; i < COlvoObject::GridCellCount; ++i)
        {
            COlvoObject* pCell = p->GetGridCell(i);
            COlvoObject* pAttached = pCell != nullptr ? pCell->GetAttachedGrid() : nullptr;
            if (pAttached != nullptr && pAttached != p && !pAttached->IsDeleted() && seen.insert(pAttached).second)
            {
                out.push_back(pAttached);
                work.push_back(pAttached);
            }
        }
    }
}

// Also true without a document or with a negative page number, so a caller that got false may use
// c.pDoc and page nPage + 1. With 3 pages, page 1 gives 2 >= 3, false, and page 2 gives 3 >= 3,
// true.
bool IsLastPage(const CEditContext& c)
{
    return c.pDoc == nullptr || c.nPage < 0 || c.nPage + 1 >= c.pDoc->GetPageCount();
}

bool IsEmptySelection(const CEditContext& c)
{
    return c.pPage == nullptr || c.sel.nSelectCount == 0;
}

bool AnySelectedCells(const CEditContext& c)
{
    bool bCells = false;
    ForEachPageElement(c.pPage, [&bCells](COlvoObject* p) {
        bCells = bCells || (p->IsSelected() && !p->IsDeleted() && HasSelectedCells(p));
    });
    return bCells;
}

// The stored numbers of an element's links follow its pointers.
void StoreLinkNumbers(COlvoObject* c)
{
    // Run this only after the elements have been appended to their page, as the numbers of the
    // elements pointed at are read here. The borrowed number is written only when there is a
    // pointer; otherwise the stored one stays as it is.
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

// The elements a drag on the page moves: the selection's top elements not
// held in place by linked ends, and what moving factor lines and frames own.
std::vector<COlvoObject*> MovedElements(const std::vector<COlvoObject*>& chain)
{
    ElementSet moved;
    std::vector<COlvoObject*> out;
    for (COlvoObject* p : chain)
    {
        // A combination is represented by its first member, the one without a predecessor. Lines
        // with linked ends are left out because their route follows from what they are attached
        // to.
        if (p->IsSelected() && p->IsVisible() && !p->IsInSelectedContainer() && !p->HasLinkedEnds() &&
            p->GetCombinePrev() == nullptr)
        {
            moved.insert(p);
            out.push_back(p);
        }
    }
    std::unordered_map<const COlvoObject*, std::vector<COlvoObject*>> owned;
    for (COlvoObject* p : chain)
    {
        if (p->GetOwner() != nullptr && p->IsVisible())
            owned[p->GetOwner()].push_back(p);
    }
    // The list grows while it is walked, hence the index instead of iterators. An owned factor
    // line added here is visited later and brings what it owns in turn.
    for (size_t i = 0; i < out.size(); ++i)
    {
        if (!out[i]->IsFactorLine() && !out[i]->IsGrid())
            continue;
        if (const auto it = owned.find(out[i]); it != owned.end())
        {
            for (COlvoObject* p : it->second)
            {
                if (moved.insert(p).second)
                    out.push_back(p);
            }
        }
    }
    return out;
}

} // namespace

void OffsetSelection(COlvoPage* pPage, CSize offset, CEditFeedback& f)
{
    const std::vector<COlvoObject*> chain = ChainOf(pPage);
    const std::vector<COlvoObject*> moved = MovedElements(chain);
    const ElementSet set(moved.begin(), moved.end());
    for (COlvoObject* p : moved)
    {
        f.Repaint(p);
        p->OffsetBy(offset.cx, offset.cy);
        p->m_ObjectData.Moved = 1;
        f.Repaint(p);
    }
    // Lines that end on a moved element take their new route.
    auto follows = [&set](COlvoObject* pLinked) {
        // The root counts as well as the element itself: a line that ends on a card inside a moved
        // island has to follow although the card is not in the set.
        return pLinked != nullptr && (set.count(pLinked) != 0 || set.count(pLinked->GetRoot()) != 0);
    };
    // Runs after all elements have moved, so a line between two moved elements is routed once,
    // from the final places of both.
    for (COlvoObject* p : chain)
    {
        if (p->HasLinkedEnds() && (follows(p->GetLinkFromObject()) || follows(p->GetLinkToObject())))
        {
            f.Repaint(p);
            p->RecalcLinkLine();
            f.Repaint(p);
        }
    }
    // Where the elements stood is repainted too.
    f.RepaintAll();
}

namespace
{

// Whether an element may become a child of the target.
bool FitsInto(const COlvoObject* p, const COlvoObject* pTarget)
{
    // The ancestor test keeps the tree free of cycles: an island cannot go into one of its own
    // cards.
    return p != pTarget && !p->IsTheme() && !p->IsNote() && !p->IsAncestorOf(pTarget);
}

bool MoveSelectionInto(COlvoPage* pPage, COlvoObject* pTarget, CEditFeedback& f)
{
    // Collected completely before the first element changes its parent, because the tests look at
    // parents and containers. If nothing fits, the page is still untouched on return.
    std::vector<COlvoObject*> moving;
    for (COlvoObject* p : ChainOf(pPage))
    {
        if (p->IsSelected() && p->IsVisible() && !p->IsInSelectedContainer() && FitsInto(p, pTarget))
            moving.push_back(p);
    }
    if (moving.empty())
        return false;
    f.Repaint(pTarget->GetRoot());
    for (COlvoObject* p : moving)
    {
        f.Repaint(p);
        if (COlvoObject* pParent = p->GetParent())
            pParent->RemoveChild(p);
        pTarget->AppendChild(p, true);
    }
    pTarget->GetRoot()->UpdateSiblingLevels();
    pTarget->InvalidateBounds();
    f.Repaint(pTarget->GetRoot());
    f.RepaintAll();
    // What went into a closed island is no longer seen.
    if (!pTarget->IsIslandExpanded() && pPage->DeselectAll())
        f.SelectionChanged();
    return true;
}

} // namespace

// ---- delete

bool CanDeleteSelection(const CEditContext& c)
{
    // Selected table cells anywhere in the selection refuse the command. A factor label alone does
    // not enable it, but a label selected along with another element does no harm; DeleteSelection
    // passes over it.
    bool bAny = false;
    bool bCells = false;
    ForEachPageElement(c.pPage, [&](COlvoObject* p) {
        if (!p->IsSelected() || p->IsDeleted())
            return;
        bCells = bCells || HasSelectedCells(p);
        bAny = bAny || !IsFactorLabel(p);
    });
    return bAny && !bCells;
}

bool DeleteSelection(CEditContext& c, CEditFeedback& f)
{
    if (!CanDeleteSelection(c))
        return false;
    // Opened before any change; the early return below leaves without Keep. That happens although
    // CanDeleteSelection agreed, for instance when only protected elements are selected and
    // protection is not ignored.
    CUndoStep step(c, kUndoNameDelete);
    const std::vector<COlvoObject*> chain = ChainOf(c.pPage);
    std::vector<COlvoObject*> doomed;
    ElementSet seen;
    for (COlvoObject* p : chain)
    {
        // A card inside a selected island is skipped because deleting the island reaches its
        // children anyway. Handled on its own it would be detached first, and the island treated
        // as a former heading.
        if (!p->IsSelected() || !IsSelectable(c, p) || p->IsInSelectedContainer() || IsFactorLabel(p))
            continue;
        if (seen.insert(p).second)
            doomed.push_back(p);
        if (p->IsGrid(true))
            AddAttachedFrames(p, doomed, seen);
    }
    if (doomed.empty())
        return false;
    // Comes after the collection, which reads the selection.
    c.pPage->DeselectAll();
    f.SelectionChanged();
    f.CurrentChanged(nullptr);
    const CLineIndex lines(chain);
    for (COlvoObject* p : doomed)
    {
        // An earlier round may have deleted this one already, such as a selected bone owned by a
        // factor line that was also selected.
        if (p->IsDeleted())
            continue;
        COlvoObject* pFormer = nullptr;
        CRect rcHeading;
        if (p->IsTheme(true))
            c.pPage->SetHasThemeFrame(false);
        if (p->IsGrid(true))
        {
            // The frame lets go of the cell it hangs from, and the frame
            // attached to it of its owner.
            if (COlvoObject* pParent = p->GetParent())
                pParent->RemoveChild(p);
            if (COlvoObject* pOwner = p->GetOwner(); pOwner != nullptr && pOwner->GetAttachedGrid() == p)
                pOwner->SetAttachedGrid(nullptr);
            if (COlvoObject* pAttached = p->GetAttachedGrid(); pAttached != nullptr && pAttached->GetOwner() == p)
                pAttached->SetOwner(nullptr);
        }
        else if (COlvoObject* pParent = p->GetParent())
        {
            // Has to be read before the card is detached, as it is the place of the heading while
            // the parent still has this card.
            rcHeading = pParent->GetIslandTitleRect(100, false);
            f.Repaint(p->GetRoot());
            p->DetachFromParent();
            pFormer = pParent;
        }
        DeleteWithIndex(chain, lines, p, f);
        // Asked after each deletion, so only the card that empties the island triggers the
        // placement. With two selected cards in one island, the first round finds a child left and
        // the second finds none.
        if (pFormer != nullptr && pFormer->GetChild() == nullptr && !pFormer->IsDeleted())
        {
            PlaceCardOnFormerHeading(pFormer, rcHeading);
            f.Repaint(pFormer);
        }
    }
    // Deleted elements are no longer where a repaint would look for them.
    f.RepaintAll();
    f.Changed();
    step.Keep();
    return true;
}

// Works on any element, selected or not, and opens no undo step and reports no change itself. The
// element keeps its place among its siblings; it is only marked.
void DeleteObject(COlvoPage* pPage, COlvoObject* pElement, CEditFeedback& f)
{
    if (pElement == nullptr)
        return;
    const std::vector<COlvoObject*> chain = ChainOf(pPage);
    DeleteWithIndex(chain, CLineIndex(chain), pElement, f);
}

// ---- duplicate

bool CanDuplicateOnPage(const CEditContext& c)
{
    return !IsEmptySelection(c) && !c.sel.bThemeSelected && !AnySelectedCells(c);
}

// A selected theme frame may be copied only when the next page has none.
bool CanDuplicateToNextPage(const CEditContext& c)
{
    if (IsEmptySelection(c) || IsLastPage(c))
        return false;
    const COlvoPage* pNext = c.pDoc->GetPage(c.nPage + 1);
    return !c.sel.bThemeSelected || (pNext != nullptr && !pNext->HasThemeFrame());
}

// A selected theme frame does not refuse the command here: CopyElementsToPage leaves it out on
// each page that already has one.
bool CanDuplicateToFollowingPages(const CEditContext& c)
{
    return !IsEmptySelection(c) && !IsLastPage(c);
}

bool DuplicateOnPage(CEditContext& c, CEditFeedback& f)
{
    // The rest is a drop on the same page: CopyHere makes the copies, shifts them by the offset
    // and deselects the originals.
    if (!CanDuplicateOnPage(c))
        return false;
    CDropInfo drop;
    drop.nSourcePage = c.nPage;
    drop.offset = CSize(kDuplicateOffset, kDuplicateOffset);
    return CopyHere(c, f, drop, kUndoNameDuplicate);
}

namespace
{
// The originals must stay selected between rounds, since each copy starts from the selection; that
// is why bSelect is false.
bool DuplicateToPages(CEditContext& c, CEditFeedback& f, int nFirst, int nLast)
{
    CUndoStep step(c, kUndoNameDuplicate);
    bool bAny = false;
    // The copy stands left of the || on purpose. With bAny first, the first success would
    // short-circuit the calls for the remaining pages.
    for (int i = nFirst; i <= nLast; ++i)
        bAny = !CopyElementsToPage(c.pPage, c.pDoc->GetPage(i), false).empty() || bAny;
    if (!bAny)
        return false;
    f.Changed();
    step.Keep();
    return true;
}
} // namespace

bool DuplicateToNextPage(CEditContext& c, CEditFeedback& f)
{
    if (!CanDuplicateToNextPage(c))
        return false;
    return DuplicateToPages(c, f, c.nPage + 1, c.nPage + 1);
}

bool DuplicateToFollowingPages(CEditContext& c, CEditFeedback& f)
{
    if (!CanDuplicateToFollowingPages(c))
        return false;
    // From page 1 of 5 this copies to pages 2, 3 and 4; page numbers start at 0.
    return DuplicateToPages(c, f, c.nPage + 1, c.pDoc->GetPageCount() - 1);
}

// Returns the copies by the number of their original, empty when nothing was copied. Source and
// target may be the same page. In each pair one side is deselected: the original with bSelect,
// otherwise the copy.
std::map<DWORD, COlvoObject*> CopyElementsToPage(COlvoPage* pSource, COlvoPage* pTarget, bool bSelect)
{
    std::map<DWORD, COlvoObject*> copies;
    if (pSource == nullptr || pTarget == nullptr)
        return copies;
    const std::vector<COlvoObject*> chain = ChainOf(pSource);
    // Read once before anything is appended, so it describes the target as it was found.
    const bool bTargetHasTheme = pTarget->HasThemeFrame();
    std::vector<COlvoObject*> seeds;
    for (COlvoObject* p : chain)
    {
        if (p->IsSelected() && p->IsVisible() && !(bTargetHasTheme && p->IsTheme(true)))
            seeds.push_back(p);
    }
    // Deleted and man-hours elements are refused even when selected or dependent, so neither they
    // nor what hangs on them alone is copied.
    const ElementSet kept =
        CDependants(chain).Close(seeds, [](const COlvoObject* p) { return !p->IsDeleted() && !p->IsManHours(true); });

    // The pairs keep page order, so copies are appended in the order of their originals; the map
    // serves the pointer lookup.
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
    // Gives null for an element that was not copied, which keeps copies from pointing back into
    // the source's tree, combinations or links.
    auto mapped = [&copyOf](const COlvoObject* pOld) -> COlvoObject* {
        const auto it = copyOf.find(pOld);
        return it != copyOf.end() ? it->second : nullptr;
    };
    // Needs all clones to exist, as a pointer may lead to an element later in the chain.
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
        // The exception to the null rule: when the lender was not copied, the copy keeps what
        // Clone gave it.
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
        if (bSelect)
            s->SetSelect(false);
        else
            c->SetSelect(false);
        c->InvalidateBounds();
    }
    // The stored numbers follow the links to the copies' new numbers.
    for (auto& [s, c] : pairs)
        StoreLinkNumbers(c);
    pTarget->UpdateOverviewFlags(true);
    return copies;
}

std::vector<COlvoObject*> MoveElementsToPage(COlvoPage* pSource, COlvoPage* pTarget)
{
    std::vector<COlvoObject*> moved;
    if (pSource == nullptr || pTarget == nullptr || pSource == pTarget)
        return moved;
    const std::vector<COlvoObject*> chain = ChainOf(pSource);
    std::vector<COlvoObject*> seeds;
    for (COlvoObject* p : chain)
    {
        if (p->IsSelected() && p->IsVisible() && !p->IsInSelectedContainer())
            seeds.push_back(p);
    }
    const CDependants deps(chain);
    // Nothing is refused here, unlike when copying: deleted dependants go along too, so they are
    // not left behind tied to a moved element.
    ElementSet gone = deps.Close(seeds, [](const COlvoObject*) { return true; });
    // A selected line held by an end on an element that stays, stays with
    // it (unless something goes with the line).
    for (COlvoObject* p : seeds)
    {
        // Only a line on its own may be held back. One with dependants or in a combination goes,
        // and loses the end that stays.
        if (!p->HasLinkedEnds() || deps.HasDependants(p) || p->m_pCombineHead != nullptr ||
            p->m_pCombineNext != nullptr)
            continue;
        // A line from A, which moves, to B, which does not, has bToStays set and is erased from
        // the set. The loop below then finds A on the other side and cuts that end at its present
        // position.
        const bool bFromStays = p->m_pLinkFrom != nullptr && gone.count(p->m_pLinkFrom) == 0;
        const bool bToStays = p->m_pLinkTo != nullptr && gone.count(p->m_pLinkTo) == 0;
        if (bFromStays || bToStays)
            gone.erase(p);
    }
    // Holding lines back can empty the set even though there were seeds; nothing has been changed
    // up to here.
    if (gone.empty())
        return moved;

    // Ties between the two pages are cut first: lines lose the ends on the
    // other side, a text borrowed from a moved element stays as it reads.
    bool bThemeLeft = false;
    for (COlvoObject* p : chain)
    {
        const bool bGoes = gone.count(p) != 0;
        // The comparison catches both directions: a line that goes while its end stays, and one
        // that stays while its end goes.
        if (p->m_pLinkFrom != nullptr && (gone.count(p->m_pLinkFrom) != 0) != bGoes)
            p->SetLinkFrom(nullptr, p->GetLinkFromPos());
        if (p->m_pLinkTo != nullptr && (gone.count(p->m_pLinkTo) != 0) != bGoes)
            p->SetLinkTo(nullptr, p->GetLinkToPos());
        if (!bGoes && p->m_pBorrowed != nullptr && gone.count(p->m_pBorrowed) != 0)
        {
            // The text has to be fetched while the pointer is still set, then becomes the
            // element's own.
            const CString text = p->GetText(false);
            p->m_pBorrowed = nullptr;
            p->m_ObjectData.BorrowedObjectID = 0;
            p->SetText(text);
        }
        if (bGoes && p->m_pParent != nullptr && gone.count(p->m_pParent) == 0)
        {
            // Leaves its island where it stands.
            COlvoObject* pParent = p->m_pParent;
            pParent->RemoveChild(p);
            pParent->InvalidateBounds();
        }
        // A nine-cell frame hangs from a cell of another page by design.
        if (p->m_pOwner != nullptr && (gone.count(p->m_pOwner) != 0) != bGoes && !p->IsGrid(true))
            p->SetOwner(nullptr);
        // Only noted here; the page's flag is cleared after the elements have left.
        bThemeLeft = bThemeLeft || (bGoes && p->IsTheme(true));
    }

    // Each element leaves its page once, in page order; the tree among the
    // moved elements is kept as it was.
    struct Tree
    {
        COlvoObject* pParent;
        COlvoObject* pChild;
        COlvoObject* pElder;
        COlvoObject* pYounger;
    };
    for (COlvoObject* p : chain)
    {
        if (gone.count(p) == 0)
            continue;
        // Ties to elements that stay were cut above, so what is saved and put back links moved
        // elements to each other.
        const Tree tree{p->m_pParent, p->m_pChild, p->m_pElder, p->m_pYounger};
        // Unlinked from the chain only: siblings that move along keep
        // their links.
        p->m_pParent = nullptr;
        p->m_pElder = nullptr;
        p->m_pYounger = nullptr;
        pSource->RemoveObject(p);
        p->m_pParent = tree.pParent;
        p->m_pChild = tree.pChild;
        p->m_pElder = tree.pElder;
        p->m_pYounger = tree.pYounger;
        moved.push_back(p);
    }
    for (COlvoObject* p : moved)
    {
        pTarget->AppendObject(p);
        p->InvalidateBounds();
    }
    // A separate pass after all appends, because a link may lead to an element appended later.
    for (COlvoObject* p : moved)
        StoreLinkNumbers(p);
    // Elements that stayed keep the numbers of what they still point at.
    for (COlvoObject* p : chain)
    {
        if (gone.count(p) == 0)
            StoreLinkNumbers(p);
    }
    if (bThemeLeft)
        pSource->SetHasThemeFrame(false);
    pSource->UpdateOverviewFlags(true);
    pTarget->UpdateOverviewFlags(true);
    return moved;
}

// ---- the drop menu

bool MoveHere(CEditContext& c, CEditFeedback& f, const CDropInfo& drop)
{
    if (c.pDoc == nullptr || c.pPage == nullptr)
        return false;
    COlvoPage* pSource = c.pDoc->GetPage(drop.nSourcePage);
    // An unknown source page number means the current page, so the drop is then handled as one
    // within the page.
    if (pSource == nullptr)
        pSource = c.pPage;
    CUndoStep step(c, kUndoNameMove);
    if (pSource != c.pPage)
    {
        const std::vector<COlvoObject*> moved = MoveElementsToPage(pSource, c.pPage);
        if (moved.empty())
            return false;
        const ElementSet set(moved.begin(), moved.end());
        for (COlvoObject* p : moved)
        {
            // Only the tops are shifted. Elements with a parent or owner in the set, later members
            // of a combination and linked lines are passed over; the lines are re-routed in the
            // next loop, when their ends stand.
            const bool bTop = set.count(p->m_pParent) == 0 && set.count(p->m_pOwner) == 0 &&
                              p->m_pCombinePrev == nullptr && !p->HasLinkedEnds();
            if (bTop)
                p->OffsetBy(drop.offset.cx, drop.offset.cy);
        }
        for (COlvoObject* p : moved)
        {
            if (p->HasLinkedEnds())
                p->RecalcLinkLine();
        }
        f.RepaintAll();
        f.SelectionChanged();
    }
    else if (drop.pTarget != nullptr)
    {
        if (!MoveSelectionInto(c.pPage, drop.pTarget, f))
            return false;
        f.RepaintAll();
        f.SelectionChanged();
    }
    else
    {
        // A zero offset or a selection of nothing but linked lines changes nothing, so the step is
        // not kept.
        if (drop.offset == CSize(0, 0) || MovedElements(ChainOf(c.pPage)).empty())
            return false;
        OffsetSelection(c.pPage, drop.offset, f);
    }
    f.Changed();
    step.Keep();
    return true;
}

bool CopyHere(CEditContext& c, CEditFeedback& f, const CDropInfo& drop, UINT nName)
{
    if (c.pDoc == nullptr || c.pPage == nullptr)
        return false;
    COlvoPage* pSource = c.pDoc->GetPage(drop.nSourcePage);
    if (pSource == nullptr)
        pSource = c.pPage;
    CUndoStep step(c, nName);
    const std::map<DWORD, COlvoObject*> copies = CopyElementsToPage(pSource, c.pPage, true);
    if (copies.empty())
        return false;
    ElementSet copied;
    for (const auto& [id, pCopy] : copies)
        copied.insert(pCopy);
    // Taken from the page rather than from the map, which is sorted by number: tops enter the
    // target in page order. They are gathered first because AppendChild changes the parents tested
    // here.
    std::vector<COlvoObject*> tops;
    ForEachPageElement(c.pPage, [&](COlvoObject* p) {
        if (copied.count(p) != 0 && copied.count(p->GetParent()) == 0 && copied.count(p->GetOwner()) == 0 &&
            p->GetCombinePrev() == nullptr)
            tops.push_back(p);
    });
    for (COlvoObject* p : tops)
    {
        // Only a card without a parent that fits goes into the target; any other top is shifted by
        // the offset, even when there is a target.
        if (drop.pTarget != nullptr && p->IsCard() && p->GetParent() == nullptr && FitsInto(p, drop.pTarget))
            drop.pTarget->AppendChild(p, true);
        else if (!p->HasLinkedEnds())
            p->OffsetBy(drop.offset.cx, drop.offset.cy);
    }
    for (const auto& [id, pCopy] : copies)
    {
        if (pCopy->HasLinkedEnds())
            pCopy->RecalcLinkLine();
    }
    // Once, after all cards are in, rather than after each one.
    if (drop.pTarget != nullptr)
        drop.pTarget->GetRoot()->UpdateSiblingLevels();
    f.RepaintAll();
    f.SelectionChanged();
    f.Changed();
    step.Keep();
    return true;
}

// Maps the ten commands 32939 to 32948 through the table and gives -1 for any other. Command 32941
// is index 2 and gives 5; the range test also guards the table, so both have to change together.
int RelatePositionOf(UINT nCommand)
{
    static constexpr int kPositions[] = {15, 0, 5, 3, 6, 4, 7, 8, 9, 10};
    if (nCommand < 32939 || nCommand > 32948)
        return -1;
    return kPositions[nCommand - 32939];
}
