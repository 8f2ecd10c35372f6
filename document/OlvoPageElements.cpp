// The elements of a page: the chain in drawing order (first drawn lowest,
// hit tests walk back from the last), document-wide numbers, junction
// numbers, grouping into an island, levels and the extents to redraw.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/text/ToolText.h"
#include "model/element/OlvoObject.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace ElementKind;

namespace
{

// Far more elements than any page holds; only a chain that loops (a damaged
// file, a caller's slip) comes this far.
constexpr int MaxChain = 1 << 22;
// Island nesting deeper than this is not a real diagram.
constexpr int MaxDepth = 1000;

// Without a view-mode record the percentage is 0, and a zero or negative zoom would be useless for
// hit tests, so 100 stands in.
int ZoomOf(const COlvoPage& page)
{
    const int nZoom = page.GetPercentage();
    return nZoom > 0 ? nZoom : 100;
}

// The flag the protection mode names, carried by the combination's head.
bool IsShielded(const COlvoObject& e, int nProtectMode)
{
    const COlvoObject& head = e.m_pCombineHead ? *e.m_pCombineHead : e;
    return nProtectMode == 1 ? head.IsContentProtected(true) : head.IsProtected();
}

// The shape test comes first and rejects most elements. Unless bAnyPart is set, the point must
// also meet the text or the unfilled outline, so a miss there lets the search go on to the
// elements drawn below.
bool IsHitUnselected(COlvoObject& e, int nZoom, POINT pt, int t, bool bAnyPart)
{
    if (!e.HitTest(nZoom, pt.x, pt.y, t))
        return false;
    return bAnyPart || e.HitTestText(nZoom, pt.x, pt.y, t) || e.HitTestUnfilledOutline(nZoom, pt.x, pt.y, t);
}

// One walk from the top of the drawing order downwards, with its settings fixed. It refers to the
// caller's options and must not outlive them. COlvoPage::HitTest may run the same pass twice,
// changing just the tolerance.
struct HitPass
{
    const HitTestOptions& options;
    int nZoom;
    int nLayer;
    int nTolerance;
    POINT pt;

    bool Considered(const COlvoObject& e) const
    {
        // Elements on other layers are passed over as if they were not there.
        if (!e.IsVisible() || e.GetLayerNo() != nLayer)
            return false;
        // A grid placed by hand is reached through its cells.
        if (e.GetType() == Grid && !e.IsAutoPlaced())
            return false;
        return options.bIncludeProtected || !IsShielded(e, options.nProtectMode);
    }

    bool Hits(COlvoObject& e, bool bWholeCombination) const
    {
        // A selected element is judged by its bounds, which ignores bAnyPart and the other members
        // of its combination.
        if (!options.bIgnoreSelect && e.IsSelected())
            return e.HitTestBounds(nZoom, pt.x, pt.y, nTolerance);
        if (!bWholeCombination)
            return IsHitUnselected(e, nZoom, pt, nTolerance, options.bAnyPart);
        // The topmost member first; any member stands for the head.
        COlvoObject* m = e.GetCombineLast();
        for (int n = 0; m && n < MaxChain; ++n)
        {
            if (IsHitUnselected(*m, nZoom, pt, nTolerance, options.bAnyPart))
                return true;
            // Tested after the hit test, so the head itself is tried before the walk ends.
            if (m == &e)
                break;
            m = m->GetCombinePrev();
        }
        return false;
    }

    COlvoObject* Run(COlvoObject* pFrom) const
    {
        int n = 0;
        for (COlvoObject* p = pFrom; p && n < MaxChain; p = p->GetPrev(), ++n)
        {
            // Members are passed over here because Hits tries them when the walk reaches their
            // head. A combination is therefore found at its head's place in the drawing order, and
            // the answer is the head, not the member under the point.
            if (!options.bSingle && p->GetCombineHead())
                continue;
            if (Considered(*p) && Hits(*p, !options.bSingle))
                return p;
        }
        return nullptr;
    }
};

// Only the low 16 bits of the width count. 0 stands for width 1 and 0x8000 for width 3, and the
// halving rounds down: 0 gives 0, 0x8000 gives 1, and 5 gives 2.
int HalfLineWidth(const COlvoObject& e)
{
    const WORD w = static_cast<WORD>(e.m_ObjectData.DiagramStyle.Width);
    const int nWidth = w == 0 ? 1 : (w == 0x8000 ? 3 : w);
    return nWidth / 2;
}

// Extents are measured at 100 percent, whatever the page's zoom.
CRect RectAt100(COlvoObject& e)
{
    return e.GetRect(100, true, false, false, true);
}

// A rectangle without width or height adds nothing to a union, so a caller can start from an empty
// one without pulling the result towards the origin.
void Unite(CRect& rc, const RECT& other)
{
    rc.UnionRect(&rc, &other);
}

// What each element's extent takes in, from one walk of the chain: the
// visible lines linked to it, in chain order. A selection of many elements
// asks for many extents, and a walk per element would not do.
class CRelations
{
public:
    // The maps are a snapshot: build a new object once the chain or the links have changed.
    explicit CRelations(COlvoObject* pFirst)
    {
        int n = 0;
        for (COlvoObject* p = pFirst; p && n < MaxChain; p = p->GetNext(), ++n)
        {
            // Invisible elements are numbered too, before the test below, so that the lookups in
            // Of find a place for each line it sorts.
            m_order.emplace(p, n);
            if (!p->IsVisible())
                continue;
            COlvoObject* pFrom = p->GetLinkFromObject();
            COlvoObject* pTo = p->GetLinkToObject();
            if (pFrom)
                m_lines[pFrom].push_back(p);
            // A line with both ends on one element is filed once. As the walk follows the chain,
            // each list comes out in chain order without sorting.
            if (pTo && pTo != pFrom)
                m_lines[pTo].push_back(p);
        }
    }

    // The elements related to e in chain order: its owner and the lines
    // linked to it, each once.
    std::vector<COlvoObject*> Of(const COlvoObject& e) const
    {
        std::vector<COlvoObject*> related;
        if (auto it = m_lines.find(&e); it != m_lines.end())
            related = it->second;
        // The owner is slotted in before the first line drawn after it: with lines at places 2 and
        // 7 and an owner at 5, the result runs 2, 5, 7.
        COlvoObject* pOwner = e.GetOwner();
        if (pOwner && pOwner != &e && pOwner->IsVisible())
        {
            auto at = m_order.find(pOwner);
            if (at != m_order.end() && std::find(related.begin(), related.end(), pOwner) == related.end())
            {
                auto pos = std::find_if(related.begin(), related.end(),
                                        [&](const COlvoObject* p) { return m_order.at(p) > at->second; });
                related.insert(pos, pOwner);
            }
        }
        // A line linked to itself would otherwise count as its own relation.
        std::erase(related, &e);
        return related;
    }

private:
    std::unordered_map<const COlvoObject*, int> m_order;
    std::unordered_map<const COlvoObject*, std::vector<COlvoObject*>> m_lines;
};

// Empty when nothing related to e (and, with bWithChildren, to its
// children) contributes.
CRect ExtentOf(const CRelations& relations, COlvoObject& e, bool bWithChildren, int nDepth)
{
    CRect rc = RectAt100(e);
    bool bAny = false;
    for (COlvoObject* p : relations.Of(e))
    {
        // The old course must be taken in before the line is recalculated, or its former pixels
        // would be left out of the redraw.
        Unite(rc, RectAt100(*p));
        // The line follows the element; its new course is redrawn too.
        p->RecalcLinkLine();
        Unite(rc, RectAt100(*p));
        const int h = HalfLineWidth(*p);
        // This widens the whole union gathered so far, so the half widths add up. Lines of width 5
        // and then 3 push the earlier part out by 2 + 1 = 3, and the order of the lines affects
        // the result.
        rc.InflateRect(h, h);
        bAny = true;
    }
    if (bWithChildren && nDepth < MaxDepth)
    {
        int c = 0;
        for (COlvoObject* pChild = e.GetChild(); pChild && c < MaxChain; pChild = pChild->GetYounger(), ++c)
        {
            if (pChild->IsDeleted())
                continue;
            const CRect r = ExtentOf(relations, *pChild, true, nDepth + 1);
            // An empty answer means that nothing is related to the child or its descendants, so it
            // does not count as a contribution.
            if (!r.IsRectEmpty())
            {
                Unite(rc, r);
                bAny = true;
            }
        }
    }
    return bAny ? rc : CRect(0, 0, 0, 0);
}

// Selected, and not carried along by a selected island or owner.
bool IsSelectionTop(const COlvoObject& e)
{
    return e.IsSelected() && !e.IsInSelectedContainer();
}

} // namespace

DWORD COlvoPage::NextObjectId()
{
    // A reference, so the increment lands in the counter that the document's pages share. After
    // 0xFFFFFFFF the first increment gives 0 and the second gives 1.
    DWORD& counter = m_pMaxObjectId ? *m_pMaxObjectId : m_dwOwnMaxObjectId;
    // 0 means "no element" in every stored link.
    if (++counter == 0)
        ++counter;
    return counter;
}

// The number is assigned before anything else, since the embedded item and the links to the
// element refer to it. The page's count, last element and theme mark are brought up to date here,
// so new elements should join the chain through this method. A null element changes nothing.
int COlvoPage::AppendObject(COlvoObject* pObject)
{
    if (!pObject)
        return m_nObjectCount;
    const DWORD dwId = NextObjectId();
    pObject->SetID(dwId);
    if (m_pDoc)
    {
        // The item is found by its element, then told the new number. COlvoDoc::RelinkAfterRestore
        // later finds the element again by that number.
        if (COlvoCntrItem* pItem = m_pDoc->FindItemOf(pObject))
            pItem->SetItemNumber(dwId);
    }

    // A junction point's number is its text. With visible points reading 1, 4 and 2, the new one
    // becomes 5. Invisible points are not counted, so the number of a deleted highest point is
    // given out again.
    if (pObject->GetType() == JunctionPoint)
    {
        int nMax = 0;
        int n = 0;
        for (COlvoObject* p = m_pFirst; p && n < MaxChain; p = p->GetNext(), ++n)
        {
            if (p != pObject && p->GetType() == JunctionPoint && p->IsVisible())
            {
                const int v = ReadLeadingInt(p->GetText());
                if (v > nMax)
                    nMax = v;
            }
        }
        // Stops at INT_MAX, where adding one would overflow.
        const int nNumber = nMax < INT_MAX ? nMax + 1 : INT_MAX;
        char text[16];
        std::snprintf(text, sizeof text, "%d", nNumber);
        pObject->SetText(text);
        m_nMaxNodeNumber = nNumber;
    }

    // The element may come from another chain, so its old forward link is cut before it becomes
    // the last.
    pObject->m_pNext = nullptr;
    if (m_pLast)
        m_pLast->SetNext(pObject);
    else
    {
        pObject->m_pPrev = nullptr;
        m_pFirst = pObject;
    }
    m_pLast = pObject;
    ++m_nObjectCount;

    if (pObject->GetType() == Theme)
        m_bHasThemeFrame = true;
    // Comes last, when the element has its number and its place in the chain.
    pObject->CreateCells();
    return m_nObjectCount;
}

void COlvoPage::AppendChain(COlvoObject* pFirst)
{
    // Appending relinks each element, so the next one is taken first; an
    // element met twice (a looping chain) is not appended again.
    std::unordered_set<const COlvoObject*> seen;
    COlvoObject* p = pFirst;
    // The insert fails for an element already seen, which ends the loop.
    while (p && seen.size() < static_cast<size_t>(MaxChain) && seen.insert(p).second)
    {
        COlvoObject* pNext = p->GetNext();
        AppendObject(p);
        p = pNext;
    }
}

// Works in two steps: the family links first, then the drawing chain. The family step also runs
// for an element that is not in the chain. The element's own parent and sibling pointers keep
// their old values, and its children stay attached to it.
void COlvoPage::RemoveObject(COlvoObject* pObject)
{
    if (!pObject)
        return;
    if (COlvoObject* pParent = pObject->GetParent())
    {
        COlvoObject* pElder = pObject->GetElder();
        COlvoObject* pYounger = pObject->GetYounger();
        if (pElder)
        {
            pElder->m_pYounger = pYounger;
            // Each family link exists twice, as a pointer and as a stored number. Both must change
            // together, because LinkObjects rebuilds the pointers from the numbers.
            pElder->m_ObjectData.YoungerID = COlvoObject::GetIDOf(pYounger);
        }
        else if (pParent->GetChild() == pObject)
        {
            pParent->m_pChild = pYounger;
            pParent->m_ObjectData.ChildID = COlvoObject::GetIDOf(pYounger);
        }
        if (pYounger)
        {
            pYounger->m_pElder = pElder;
            pYounger->m_ObjectData.ElderID = COlvoObject::GetIDOf(pElder);
        }
    }

    COlvoObject* pPrev = pObject->GetPrev();
    COlvoObject* pNext = pObject->GetNext();
    // An element is in the chain if it is the first or if its predecessor points back at it. For
    // any other, the steps below would spoil the count and the neighbours' links.
    const bool bLinked = pObject == m_pFirst || (pPrev && pPrev->GetNext() == pObject);
    if (!bLinked)
        return;
    if (pPrev)
        pPrev->m_pNext = pNext;
    if (pNext)
        pNext->m_pPrev = pPrev;
    if (m_pFirst == pObject)
        m_pFirst = pNext;
    if (m_pLast == pObject)
        m_pLast = pPrev;
    // The focus must not stay on an element that has left the page.
    if (m_pFocus == pObject)
        m_pFocus = nullptr;
    pObject->m_pPrev = pObject->m_pNext = nullptr;
    if (m_nObjectCount > 0)
        --m_nObjectCount;
}

// Deleted and invisible elements are found as well. The search is linear, so repeated lookups over
// a large page add up.
COlvoObject* COlvoPage::FindObjectById(DWORD dwId) const
{
    if (dwId == 0)
        return nullptr;
    int n = 0;
    for (COlvoObject* p = m_pFirst; p && n < MaxChain; p = p->GetNext(), ++n)
        if (p->GetID() == dwId)
            return p;
    return nullptr;
}

COlvoObject* COlvoPage::AddChildCard(COlvoObject* pParent)
{
    if (!pParent)
        return nullptr;
    // A first child can open a new level. With a level count of 3, a childless parent at level 3
    // raises it to 4.
    if (!pParent->GetChild() && pParent->GetLevel() >= m_record.LevelCount)
        m_record.LevelCount = pParent->GetLevel() + 1;
    auto* pCard = new COlvoObject(Card, pParent->m_pStyleTable, pParent->m_nCardChars, pParent->m_nCardLines,
                                  pParent->m_nHandleSize);
    // The card joins the page first, so that it has its number before it is linked into the
    // family, whose links are also kept as numbers.
    AppendObject(pCard);
    pParent->AppendChild(pCard, true);
    return pCard;
}

// The list must name each element that is to stay: one left out drops from the chain without being
// freed. Nulls and repeats are ignored, so b, null, a, b gives b, a; a repeat would otherwise make
// the chain loop. An empty list leaves the page as it was.
void COlvoPage::ReorderObjects(const std::vector<COlvoObject*>& objects)
{
    std::vector<COlvoObject*> order;
    order.reserve(objects.size());
    std::unordered_set<const COlvoObject*> seen;
    for (COlvoObject* p : objects)
        if (p && seen.insert(p).second)
            order.push_back(p);
    if (order.empty())
        return;
    for (size_t i = 0; i < order.size(); ++i)
    {
        order[i]->m_pPrev = i > 0 ? order[i - 1] : nullptr;
        // Both links of each element are rewritten before SetObjectList walks the chain to find
        // the count and the last element.
        order[i]->m_pNext = i + 1 < order.size() ? order[i + 1] : nullptr;
    }
    SetObjectList(order.front());
}

int COlvoPage::UpdateOverviewFlags(bool bKeep)
{
    const int nLevels = m_pFirst ? m_pFirst->GetMaxLevel() : 0;
    m_record.LevelCount = nLevels;
    // An undo or redo passes true, so the restored page numbers and levels stand.
    if (bKeep)
        return nLevels;
    int n = 0;
    for (COlvoObject* p = m_pFirst; p && n < MaxChain; p = p->GetNext(), ++n)
    {
        if (!p->IsVisible() || p->GetType() == Theme || p->GetType() == Note)
            continue;
        p->SetSaucerPageNo(-1);
        // An element without a parent is put at the highest level found, whatever its own depth of
        // children.
        if (!p->GetParent())
            p->SetLevel(nLevels);
    }
    return nLevels;
}

bool COlvoPage::HasPageView() const
{
    int n = 0;
    for (COlvoObject* p = m_pFirst; p && n < MaxChain; p = p->GetNext(), ++n)
        if (p->GetType() == PageView)
            return true;
    return false;
}

int COlvoPage::GetVisibleObjectCount() const
{
    int nCount = 0;
    int n = 0;
    for (COlvoObject* p = m_pFirst; p && n < MaxChain; p = p->GetNext(), ++n)
        if (p->IsVisible())
            ++nCount;
    return nCount;
}

bool COlvoPage::DeselectAll()
{
    bool bAny = false;
    int n = 0;
    for (COlvoObject* p = m_pFirst; p && n < MaxChain; p = p->GetNext(), ++n)
    {
        if (p->IsSelected())
            bAny = true;
        // Called for unselected elements too; the answer tells whether there was a selection to
        // drop.
        p->SetSelect(false);
    }
    return bAny;
}

COlvoObject* COlvoPage::HitTest(POINT pt, const HitTestOptions& options, COlvoObject* pStart, bool bAlt)
{
    if (!m_pFirst)
        return nullptr;
    HitPass pass{options, ZoomOf(*this), GetCurrentLayer(), 0, pt};
    // Here pStart only asks for the exact pass, which still covers the whole chain. It lets a
    // precise hit on a lower element win over a near miss on a higher one.
    if (!bAlt && pStart)
    {
        if (COlvoObject* p = pass.Run(m_pLast))
            return p;
    }
    // The first element's handle size serves for the whole page.
    pass.nTolerance = m_pFirst->m_nHandleSize;
    // The start element and those above it are left out. With a, b and c stacked under the point,
    // starting at c gives b, then a, then null; the search does not wrap round to the top.
    return pass.Run(bAlt && pStart ? pStart->GetPrev() : m_pLast);
}

COlvoObject* COlvoPage::HitTestLine(POINT pt)
{
    const int nZoom = ZoomOf(*this);
    int n = 0;
    // Unlike HitTest, this ignores the layer, protection and selection. Half the handle size is
    // the tolerance, so a size of 6 allows 3.
    for (COlvoObject* p = m_pLast; p && n < MaxChain; p = p->GetPrev(), ++n)
        if (p->GetType() == FactorLine && p->IsVisible() && p->HitTest(nZoom, pt.x, pt.y, p->m_nHandleSize / 2))
            return p;
    return nullptr;
}

COlvoObject* COlvoPage::FindFirstViewMapObject(bool bDocumentView) const
{
    int n = 0;
    for (COlvoObject* p = m_pFirst; p && n < MaxChain; p = p->GetNext(), ++n)
        if (p->GetType() == Theme && p->IsVisible() && !(bDocumentView && p->IsHiddenOnDoc()))
            return p;
    return nullptr;
}

COlvoObject* COlvoPage::FindFirstOverviewObject(bool bDocumentView) const
{
    int n = 0;
    for (COlvoObject* p = m_pFirst; p && n < MaxChain; p = p->GetNext(), ++n)
        if (p->GetType() == Note && p->IsVisible() && !(bDocumentView && p->IsHiddenOnDoc()))
            return p;
    return nullptr;
}

// True when the outermost selected elements share one parent and none is a theme frame or a note.
// Elements at the top of the page share the null parent and so count as one group. Nothing
// selected gives false.
bool COlvoPage::IsSingleGroupSelected() const
{
    bool bAny = false;
    const COlvoObject* pParent = nullptr;
    int n = 0;
    for (COlvoObject* p = m_pFirst; p && n < MaxChain; p = p->GetNext(), ++n)
    {
        if (!IsSelectionTop(*p))
            continue;
        if (p->GetType() == Theme || p->GetType() == Note)
            return false;
        // A null parent is a valid value, so bAny, not pParent, marks the first element.
        if (!bAny)
            pParent = p->GetParent();
        else if (p->GetParent() != pParent)
            return false;
        bAny = true;
    }
    return bAny;
}

// Checks first and changes afterwards: until the shared parent is confirmed, nothing on the page
// is touched. GroupSelection itself does not look for theme frames or notes; IsSingleGroupSelected
// does.
COlvoObject* COlvoPage::GroupSelection()
{
    std::vector<COlvoObject*> selected;
    int n = 0;
    for (COlvoObject* p = m_pFirst; p && n < MaxChain; p = p->GetNext(), ++n)
        if (IsSelectionTop(*p))
            selected.push_back(p);
    if (selected.empty())
        return nullptr;
    COlvoObject* pParent = selected.front()->GetParent();
    for (const COlvoObject* p : selected)
        if (p->GetParent() != pParent)
            return nullptr;

    n = 0;
    // Elements inside a selected container move with it and lose their own selection. The
    // outermost container stays selected, so the test also holds for deeper ones whose nearer
    // container has just been deselected.
    for (COlvoObject* p = m_pFirst; p && n < MaxChain; p = p->GetNext(), ++n)
        if (p->IsSelected() && p->IsInSelectedContainer())
            p->SetSelect(false);

    // Each element keeps its place on the page, inside the old island or
    // not, and the old island keeps its corner.
    const CRect rcParent = pParent ? pParent->GetRect(100, true, false, true, true) : CRect();
    std::vector<CRect> places;
    places.reserve(selected.size());
    for (COlvoObject* p : selected)
    {
        // Measured before the element is detached, because joining the new island and fitting its
        // frame can move it. The places are put back further down.
        places.push_back(p->GetRect(100, true, false, true, true));
        if (pParent)
            p->DetachFromParent();
    }

    COlvoObject* pFirstSelected = selected.front();
    auto* pCard = new COlvoObject(Card, pFirstSelected->m_pStyleTable, pFirstSelected->m_nCardChars,
                                  pFirstSelected->m_nCardLines, pFirstSelected->m_nHandleSize);
    // The card needs its number before the family links are made. It joins at the end of the chain
    // and so is drawn above the elements it will hold.
    AppendObject(pCard);
    pCard->SetChild(pFirstSelected);
    // Chain order becomes family order: of a, b and c, a is the first child, b follows a and c
    // follows b.
    for (size_t i = 1; i < selected.size(); ++i)
        selected[i - 1]->SetYounger(selected[i]);

    if (pParent)
        pParent->AppendChild(pCard, false);
    // Levels depend on where the card hangs, so this must follow the attaching; the level count
    // and the grouping level below read the result.
    pCard->UpdateSiblingLevels();
    m_record.LevelCount = m_pFirst->GetMaxLevel();
    pCard->SetGroupingLevel(pCard->GetLevel());
    pCard->FitIslandFrame(false);
    for (size_t i = 0; i < selected.size(); ++i)
        selected[i]->MoveTo(places[i].left, places[i].top);
    // Moving the elements back leaves the first fit out of date, so the frame is fitted again
    // around their final places.
    pCard->FitIslandFrame(false);
    if (pParent)
    {
        // The old island can be fitted only when the new one has its final size. Fitting may shift
        // its corner, which the move then restores.
        pParent->FitIslandFrame(true);
        pParent->MoveTo(rcParent.left, rcParent.top);
    }
    return pCard;
}

// Each call walks the whole chain to gather the relations. For many elements GetSelectionExtent is
// the cheaper way, since it gathers them once.
CRect COlvoPage::GetObjectExtent(COlvoObject* pObject, bool bWithChildren)
{
    if (!pObject)
        return CRect(0, 0, 0, 0);
    return ExtentOf(CRelations(m_pFirst), *pObject, bWithChildren, 0);
}

CRect COlvoPage::GetSelectionExtent(bool bWithChildren)
{
    const CRelations relations(m_pFirst);
    std::unordered_set<const COlvoObject*> ancestors;
    CRect rc(0, 0, 0, 0);
    int n = 0;
    for (COlvoObject* p = m_pFirst; p && n < MaxChain; p = p->GetNext(), ++n)
    {
        if (!p->IsSelected())
            continue;
        Unite(rc, ExtentOf(relations, *p, bWithChildren, 0));
        if (!bWithChildren)
            continue;
        // The islands around it refit when it changes.
        int d = 0;
        // The climb ends at an ancestor already taken in, since those above it were added with it.
        // Of two selected siblings, the second stops at once at their common parent. Ancestors are
        // measured without their children, which would take in unaffected branches.
        for (COlvoObject* a = p->GetParent(); a && d < MaxDepth && ancestors.insert(a).second; a = a->GetParent(), ++d)
            Unite(rc, ExtentOf(relations, *a, false, 0));
    }
    return rc;
}
