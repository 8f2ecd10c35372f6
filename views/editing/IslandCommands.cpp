/*
 * Groups cards into islands, dissolves islands, takes members out, adds cards and lays a page out
 * again. The commands share one path: they ask the matching Can function, open an undo step,
 * change the elements, call Keep and report the change; a return before Keep drops the step. The
 * page layout runs in a fixed order, because rows need the islands' arranged sizes and single
 * cards need to know how far down the rows reached; arrow diagrams come last. Their stage works
 * from a graph read once from the page, which is checked for cycles before it moves a junction.
 */
#include "views/editing/IslandCommands.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/draw/ToolGeometry.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "model/settings/PageRecord.h"
#include "model/settings/ProgramSettings.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{

// The gaps a page layout keeps free at the right ends of finished rows.
constexpr int kMaxGaps = 16;
// Room around each island and card.
constexpr int kSpacing = 6;
// A size read from a file is taken as at most this, so that the rows'
// sums stay far inside an int.
constexpr int kMaxSize = 1 << 20;

// The subtraction is done in 64 bits, so that coordinates far apart cannot overflow an int. A
// reversed pair counts as 0: a = 50, b = 20 gives 0, not -30.
int SizeOf(LONG a, LONG b)
{
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(b) - a, 0, kMaxSize));
}

// Children of an element in sibling order; a damaged tree that loops ends.
std::vector<COlvoObject*> ChildrenOf(const COlvoObject& e)
{
    // The answer is a copy of the sibling chain, so a caller may detach children while it goes
    // through them. The walk ends at the first sibling met twice, or at kMaxPageWalk children.
    std::vector<COlvoObject*> children;
    std::unordered_set<const COlvoObject*> seen;
    for (COlvoObject* c = e.GetChild();
         c != nullptr && seen.insert(c).second && static_cast<int>(children.size()) < kMaxPageWalk; c = c->GetYounger())
        children.push_back(c);
    return children;
}

// Every descendant, depth first, each once.
template <class F> void ForEachDescendant(COlvoObject& root, F&& f)
{
    // The stack is filled in reverse so that the first child is popped first and the order is that
    // of a recursive walk. The root counts as seen from the start: f is not called for it, even if
    // a damaged tree leads back to it.
    std::vector<COlvoObject*> stack = ChildrenOf(root);
    std::reverse(stack.begin(), stack.end());
    std::unordered_set<const COlvoObject*> seen{&root};
    while (!stack.empty())
    {
        COlvoObject* p = stack.back();
        stack.pop_back();
        if (!seen.insert(p).second)
            continue;
        // f runs before the children are read, so the walk goes on with whatever children the
        // element has after f.
        f(p);
        std::vector<COlvoObject*> children = ChildrenOf(*p);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
}

bool IsSelectable(const COlvoObject& e, bool bIgnoreProtection)
{
    return e.IsVisible() && (bIgnoreProtection || !e.IsProtected());
}

CRect IslandRectAt100(COlvoObject& e)
{
    return e.GetRect(100, true, false, true, false);
}

} // namespace

// Each length is converted and cut to a whole number before the margins are subtracted, so the
// result can differ from converting the difference. A width of 2100 gives 711 and two margins of
// 100 give 33 each, which leaves 645; converting 1900 at once would give 643. Margins larger than
// the form give 0, not a negative size.
CSize PrintableSize(COlvoPage& page)
{
    // A page without a form of its own is measured by its form block.
    const PageModeData* pForm = page.GetForm();
    if (pForm == nullptr)
        pForm = &page.GetFormBlock();
    const FormData& f = pForm->Form;
    auto units = [](LONG nTenths) { return static_cast<long long>(nTenths) * 86 / 254; };
    const long long w = units(f.Width) - units(f.Margin.left) - units(f.Margin.right);
    const long long h = units(f.Height) - units(f.Margin.top) - units(f.Margin.bottom);
    return CSize(static_cast<int>(std::clamp<long long>(w, 0, 1 << 24)),
                 static_cast<int>(std::clamp<long long>(h, 0, 1 << 24)));
}

namespace
{

// An element the layout may move.
struct CLayoutFilter
{
    // Held by reference: the options must outlive the filter.
    const CIslandLayout& o;
    bool operator()(const COlvoObject& e) const
    {
        if (!IsSelectable(e, o.bIgnoreProtection))
            return false;
        // In the wizard's layout, elements that were on the page before stay where they are.
        if (o.bWizard && !e.IsWizardNew())
            return false;
        return !o.bSelectedOnly || e.IsSelected();
    }
};

// Shifts by the distance between the island rectangle's corner and the target, because the
// rectangle that has to land on (x, y) is that of the whole island. The bounds are dropped before
// a later measurement.
void MoveIslandTo(COlvoObject& island, int x, int y)
{
    const CRect r = island.GetIslandRect(100, true, false);
    island.OffsetBy(x - r.left, y - r.top);
    island.InvalidateBounds();
}

// ---- the arrow diagram

// The junction points and the arrows between them: for each junction the
// visible connecting lines that start there and end at a junction point,
// in page order.
class CArrowGraph
{
public:
    // Reads the page in two passes: the first numbers the elements in page order and picks a work
    // card for each owner, the second collects the arrows. The graph is a snapshot that holds
    // plain pointers, so links changed later do not show in it.
    explicit CArrowGraph(COlvoPage& page)
    {
        // Work cards by owner, as the owner finds them: the first after it
        // in page order, else the nearest before it.
        std::unordered_map<const COlvoObject*, size_t> index;
        std::unordered_map<const COlvoObject*, std::vector<std::pair<size_t, COlvoObject*>>> cards;
        ForEachPageElement(&page, [&](COlvoObject* p) {
            index.emplace(p, index.size());
            if (p->GetOwner() != nullptr && p->GetKind() == ElementKind::WorkCard && p->IsVisible())
                cards[p->GetOwner()].emplace_back(index.size() - 1, p);
        });
        for (auto& [pOwner, list] : cards)
        {
            auto at = index.find(pOwner);
            // An owner that the page walk did not meet has no position to compare with, so its
            // cards are left out.
            if (at == index.end())
                continue;
            COlvoObject* pBefore = nullptr;
            COlvoObject* pAfter = nullptr;
            for (const auto& [i, pCard] : list)
            {
                // The list is in ascending page order, so the last card written to pBefore is the
                // nearest one before the owner, while pAfter keeps the first one found. With the
                // owner at 5 and cards at 2, 4, 8 and 9 the card at 8 is taken; without 8 and 9 it
                // is the one at 4.
                if (i < at->second)
                    pBefore = pCard;
                else if (i > at->second && pAfter == nullptr)
                    pAfter = pCard;
            }
            m_workCards[pOwner] = pAfter != nullptr ? pAfter : pBefore;
        }
        ForEachPageElement(&page, [&](COlvoObject* p) {
            // Lines of any kind that IsLine(false) accepts count here, not just connecting lines.
            // A junction that another sort of line ends at is therefore no start, although that
            // line is not among the arrows followed below.
            if (p->IsLine(false) && p->IsVisible() && p->GetLinkToObject() != nullptr)
                m_targets.insert(p->GetLinkToObject());
            if (p->GetType() != ElementKind::ConnectLine || !p->IsVisible())
                return;
            COlvoObject* pFrom = p->GetLinkFromObject();
            COlvoObject* pTo = p->GetLinkToObject();
            // The start of the line is not checked to be a junction. Such an entry does no harm to
            // a walk that begins at a junction, because the walk moves on to arrow ends alone, and
            // those are checked here.
            if (pFrom != nullptr && pTo != nullptr && pTo->IsJunctionPoint())
                m_out[pFrom].push_back(p);
        });
    }
    const std::vector<COlvoObject*>& Out(COlvoObject* pJunction) const
    {
        // One shared empty list, so that a reference can be returned for a junction without arrows
        // too.
        static const std::vector<COlvoObject*> none;
        auto it = m_out.find(pJunction);
        return it != m_out.end() ? it->second : none;
    }
    COlvoObject* WorkCardOf(const COlvoObject* pLine) const
    {
        auto it = m_workCards.find(pLine);
        return it != m_workCards.end() ? it->second : nullptr;
    }
    // No visible line ends at it.
    bool IsStart(COlvoObject* pJunction) const { return m_targets.count(pJunction) == 0; }

    // Whether a cycle can be reached from one of the starts.
    bool HasCycleFrom(const std::vector<COlvoObject*>& starts) const
    {
        // 1: on the current path, 2: finished.
        std::unordered_map<const COlvoObject*, int> state;
        // A node on the current path and the index of its next arrow. The explicit stack takes the
        // place of recursion, so a long chain of arrows cannot exhaust the call stack.
        struct Frame
        {
            COlvoObject* pNode;
            size_t nNext;
        };
        std::vector<Frame> stack;
        for (COlvoObject* pStart : starts)
        {
            // Already finished by way of an earlier start; what it leads to has been searched.
            if (state[pStart] != 0)
                continue;
            state[pStart] = 1;
            stack.push_back({pStart, 0});
            while (!stack.empty())
            {
                Frame& top = stack.back();
                const std::vector<COlvoObject*>& out = Out(top.pNode);
                if (top.nNext == out.size())
                {
                    state[top.pNode] = 2;
                    stack.pop_back();
                    continue;
                }
                // The index advances before the target is pushed, so the frame goes on with the
                // following arrow when it comes to the top again. After the push, top may refer to
                // moved storage and must not be used; the loop fetches it anew.
                COlvoObject* pTo = out[top.nNext++]->GetLinkToObject();
                int& s = state[pTo];
                // Only a node still on the path closes a cycle: in A to B to C to A, A is still 1
                // when C reaches it. Where A leads to B and C and both lead to D, D is already 2
                // at the second arrival, which is no cycle.
                if (s == 1)
                    return true;
                if (s == 0)
                {
                    s = 1;
                    stack.push_back({pTo, 0});
                }
            }
        }
        return false;
    }

    // Lays out what the starts reach, each junction once. Walking every path
    // would place a junction again for each path to it, the last time along
    // its greatest path (arrows compared in page order). The starts are
    // taken last first and each junction's arrows last first, so the first
    // visit of a junction is that last one; later visits are skipped.
    void Layout(const std::vector<COlvoObject*>& starts, int x, int y) const
    {
        std::unordered_set<const COlvoObject*> placed;
        // Coordinates are kept in 64 bits while they add up along a path and are clamped just when
        // an element is placed.
        struct Visit
        {
            COlvoObject* pNode;
            long long x;
            long long y;
        };
        std::vector<Visit> stack;
        for (auto it = starts.rbegin(); it != starts.rend(); ++it)
        {
            stack.push_back({*it, x, y});
            while (!stack.empty())
            {
                const Visit v = stack.back();
                stack.pop_back();
                if (!placed.insert(v.pNode).second)
                    continue;
                const int vx = Clamp(v.x);
                // The junction is 16 high and starts 24 down, so its centre lies 32 below the
                // row's top, level with the centre of a 64-high work card in the same row.
                v.pNode->SetBounds(vx, Clamp(v.y + 24), 16, 16);
                const std::vector<COlvoObject*>& out = Out(v.pNode);
                // Pushed in page order, so the last arrow is walked first.
                for (size_t i = 0; i < out.size(); ++i)
                {
                    // The first arrow stays in the junction's row and each further one goes 96
                    // lower, which is a card's 64 and 32 of room. Across, a column is 128 wide:
                    // junction 0 to 16, card 40 to 104, next junction at 128, with 24 free on both
                    // sides of the card.
                    const long long ly = v.y + 96 * static_cast<long long>(i);
                    if (COlvoObject* pCard = WorkCardOf(out[i]))
                    {
                        pCard->SetBounds(Clamp(v.x + 40), Clamp(ly), 64, 64);
                        pCard->SetAlignment(1, 1);
                    }
                    stack.push_back({out[i]->GetLinkToObject(), v.x + 128, ly});
                }
            }
        }
    }

private:
    // The limit leaves room in an int for the sizes that are added to a position.
    static int Clamp(long long v) { return static_cast<int>(std::clamp<long long>(v, -(1 << 28), 1 << 28)); }

    std::unordered_map<const COlvoObject*, std::vector<COlvoObject*>> m_out;
    std::unordered_set<const COlvoObject*> m_targets;
    std::unordered_map<const COlvoObject*, COlvoObject*> m_workCards;
};

void ReportCycle(CEditFeedback* pFeedback)
{
    if (pFeedback == nullptr)
        return;
    pFeedback->Beep();
    pFeedback->Message(kMsgArrowCycle, MB_ICONEXCLAMATION);
}

// Step 7 of the page layout: every arrow diagram from its starts, then the
// connecting lines with work cards routed again.
void LayoutArrowDiagrams(COlvoPage& page, const CIslandLayout& o, CEditFeedback* pFeedback)
{
    const CArrowGraph graph(page);
    const CLayoutFilter take{o};
    std::vector<COlvoObject*> starts;
    ForEachPageElement(&page, [&](COlvoObject* p) {
        // Junctions that a visible line ends at are reached through the arrows, not listed. A
        // closed loop that no start leads to is neither moved nor reported.
        if (p->IsJunctionPoint() && take(*p) && graph.IsStart(p))
            starts.push_back(p);
    });
    // Checked before the first junction moves, so a cycle leaves the diagrams as they were.
    // Islands and single cards have been placed by then and keep their new places.
    if (graph.HasCycleFrom(starts))
    {
        ReportCycle(pFeedback);
        return;
    }
    graph.Layout(starts, 0, 0);
    ForEachPageElement(&page, [&](COlvoObject* p) {
        if (p->GetType() != ElementKind::ConnectLine || graph.WorkCardOf(p) == nullptr)
            return;
        if (o.bWizard && !p->IsWizardNew())
            return;
        // Runs after Layout, because the route has to follow the junctions' new places. The link
        // type is set first so that the line is calculated with it.
        p->SetLinkType(2, true);
        p->RecalcLinkLine();
    });
}

// Step 4: the wizard's new elements on a circle.
void LayoutCircle(COlvoPage& page, CSize size)
{
    std::vector<COlvoObject*> tops;
    ForEachPageElement(&page, [&](COlvoObject* p) {
        if (!p->IsDeleted() && p->GetParent() == nullptr && p->IsWizardNew())
            tops.push_back(p);
    });
    // Without elements the step below would divide by zero.
    if (tops.empty())
        return;
    const int nCount = static_cast<int>(tops.size());
    const double step = 2 * M_PI / nCount;
    const int radius = std::min(size.cx, size.cy) / 3;
    for (int i = 0; i < nCount; ++i)
    {
        COlvoObject* p = tops[static_cast<size_t>(i)];
        // An island is closed before it is measured, so that the circle places it by its closed
        // size.
        if (p->GetChild() != nullptr)
            p->SetOpen(false, true);
        // The angle falls as i grows, which goes clockwise on a page whose y runs downwards, and
        // the last element ends at the top. With four elements they stand right, bottom, left and
        // top. Half the element's size is subtracted below, so its centre lies on the circle.
        const double angle = (nCount - 1 - i) * step + M_PI;
        const CRect r = IslandRectAt100(*p);
        p->MoveTo(static_cast<int>(radius * std::sin(angle)) + size.cx / 2 - r.Width() / 2,
                  static_cast<int>(radius * std::cos(angle)) + size.cy / 2 - r.Height() / 2);
    }
}

// Deleted elements do not count against it, and a page without elements answers true.
bool EveryElementWizardNew(COlvoPage& page)
{
    bool bAll = true;
    ForEachPageElement(&page, [&](COlvoObject* p) { bAll = bAll && (p->IsDeleted() || p->IsWizardNew()); });
    return bAll;
}

// Steps 5: islands in rows; answers the y below the last row and the
// highest level.
struct CRowLayout
{
    int W;
    int H;
    const CIslandLayout& o;
    // The top of the row being filled. The caller sets it below the theme and the note, and its
    // value after Run becomes the upper limit for the single cards.
    int y;
    int nLevel = 0;

    void Run(COlvoPage& page)
    {
        const CLayoutFilter take{o};
        int x = 0;
        int shift = 0;
        int rowHeight = 0;
        // The free right ends of finished rows: left edge, top and row height. Later islands in
        // page order may fill them, so page order and reading order can differ.
        int gx[kMaxGaps];
        int gy[kMaxGaps];
        int gh[kMaxGaps];
        int nGaps = 0;
        ForEachPageElement(&page, [&](COlvoObject* p) {
            if (!p->IsIslandCard() || p->GetParent() != nullptr || !take(*p))
                return;
            nLevel = std::max(nLevel, p->GetLevel());
            p->InvalidateBounds();
            const CRect r = p->GetIslandRect(100, true, false);
            const int w = SizeOf(r.left, r.right) + kSpacing;
            const int h = SizeOf(r.top, r.bottom) + kSpacing;
            int nGap = 0;
            // Takes the oldest gap that is wide and high enough. With W = 645 and widths of 300,
            // 300 and 100, spacing included, the third island does not fit after 600 and opens a
            // new row, leaving a gap at 600. A later island of width 40 goes there if it is no
            // higher than that row, and the gap then starts at 640.
            while (nGap < nGaps && !(gx[nGap] + w <= shift + W && gh[nGap] >= h))
                ++nGap;
            if (nGap < nGaps)
            {
                MoveIslandTo(*p, gx[nGap], gy[nGap]);
                gx[nGap] += w;
            }
            else
            {
                if (x + w > shift + W)
                {
                    // Once all the places are taken, the ends of further rows stay empty.
                    if (nGaps < kMaxGaps)
                    {
                        gx[nGaps] = x;
                        gy[nGaps] = y;
                        gh[nGaps] = rowHeight;
                        ++nGaps;
                    }
                    y += rowHeight;
                    // Rows that would start below the page all start at H instead, and from there
                    // they reach nHorzSpace beyond the page on both sides: x begins at -shift and
                    // the limit is shift + W.
                    if (y > H)
                    {
                        y = H;
                        shift = o.nHorzSpace;
                        x = -shift;
                    }
                    else
                        x = 0;
                    rowHeight = 0;
                }
                // An island wider than the row is placed all the same, at the row's start; the
                // next one then wraps.
                MoveIslandTo(*p, x, y);
                x += w;
                rowHeight = std::max(rowHeight, h);
            }
            if (o.bSnap)
            {
                // The grid applies to the body's corner, and the whole island is shifted by the
                // same amount. The row's x is not corrected for this shift.
                const CRect body = p->GetBodyRect(100, true);
                p->OffsetBy(SnapToGrid(body.left, o.nGridUnit, o.nSnapStep) - body.left,
                            SnapToGrid(body.top, o.nGridUnit, o.nSnapStep) - body.top);
            }
            p->InvalidateBounds();
        });
    }
};

// Step 6: single cards from the bottom right, leftwards and upwards.
void LayoutSingleCards(COlvoPage& page, int W, int H, int islandsY, const CIslandLayout& o)
{
    const CLayoutFilter take{o};
    // x is the left end of the space still free in the row and y is the row's bottom edge, so
    // cards of different heights stand on one line.
    int x = W;
    int y = H;
    int rowHeight = 0;
    int overflowY = H - 16;
    auto newRow = [&](int nextX) {
        x = nextX;
        y -= rowHeight + kSpacing;
        // A row that would reach up to the islands goes back near the page's bottom, 16 higher
        // each time, so that such rows do not cover each other exactly. With H = 900, islandsY =
        // 850 and a row 60 high, y would be 834; it becomes 884, and the next time 868.
        if (y <= islandsY)
        {
            y = overflowY;
            overflowY -= 16;
        }
        rowHeight = 0;
    };
    ForEachPageElement(&page, [&](COlvoObject* p) {
        if (p->GetType() != ElementKind::Card || p->GetChild() != nullptr || p->GetParent() != nullptr || !take(*p))
            return;
        const CRect r = IslandRectAt100(*p);
        const int w = SizeOf(r.left, r.right);
        const int h = SizeOf(r.top, r.bottom);
        x -= w;
        // The card that does not fit becomes the first of the new row, with its right edge at W.
        // It is positioned before its height is counted, since newRow clears rowHeight.
        if (x < 0)
            newRow(W - w);
        p->MoveTo(x, y - h);
        rowHeight = std::max(rowHeight, h);
        x -= kSpacing;
        if (x < 0)
            newRow(W);
    });
}

} // namespace

// ---- group

bool CanGroupIsland(const CEditContext& c)
{
    return c.pPage != nullptr && c.sel.nSelectCount > 0 && c.pPage->IsSingleGroupSelected();
}

bool GroupIsland(CEditContext& c, CEditFeedback& f)
{
    if (!CanGroupIsland(c))
        return false;
    CUndoStep undo(c, kUndoGroup);
    // Compared again after grouping: an unchanged count means that no element was added or
    // removed, and then repainting the card is enough.
    const int nCount = c.pPage->GetObjectCount();
    COlvoObject* pCard = c.pPage->GroupSelection();
    // A declined grouping leaves nothing behind, its undo step neither.
    if (pCard == nullptr)
        return false;
    undo.Keep();
    c.pPage->DeselectAll();
    // The links of the grouped elements are calculated again for the places they have now, at any
    // depth below the card.
    ForEachDescendant(*pCard, [](COlvoObject* p) {
        if (p->IsLinkableLine() && p->IsVisible())
            p->RecalcLinkLine();
    });
    if (c.pPage->GetObjectCount() == nCount)
        f.Repaint(pCard);
    else
        f.RepaintAll();
    pCard->SetSelect(true);
    c.Refresh();
    f.SelectionChanged();
    f.CurrentChanged(pCard);
    // The heading opens for editing at once unless the card's content is protected and protection
    // is being respected.
    if (c.bIgnoreProtection || !pCard->IsContentProtected())
        f.EditHeading(pCard);
    f.Changed();
    return true;
}

// ---- ungroup

bool CanUngroupIsland(const CEditContext& c)
{
    const COlvoObject* p = OnlySelected(c);
    return p != nullptr && p->IsIsland();
}

bool UngroupIsland(CEditContext& c, CEditFeedback& f)
{
    if (!CanUngroupIsland(c))
        return false;
    COlvoObject& card = *OnlySelected(c);
    CUndoStep undo(c, kUndoUngroup);
    const int nCount = c.pPage != nullptr ? c.pPage->GetObjectCount() : 0;
    f.Repaint(&card);
    // Measured while the card still has its children, because the heading's rectangle is needed
    // after the island is gone.
    const CRect T = card.GetIslandTitleRect(100, false);
    // Goes through a copy, since detaching a child changes the sibling links. Each child is
    // repainted at its old place first, and its link is calculated once it stands alone.
    for (COlvoObject* pChild : ChildrenOf(card))
    {
        f.Repaint(pChild);
        pChild->DetachFromParent();
        if (pChild->IsLinkableLine())
            pChild->RecalcLinkLine();
    }
    card.SetChild(nullptr);
    // The old bounds belong to the island; PlaceOnFormerHeading needs the size of the plain card.
    card.InvalidateBounds();
    PlaceOnFormerHeading(card, T);
    card.ClearTitleBackground();
    if (c.pPage != nullptr && c.pPage->GetObjectCount() != nCount)
        f.RepaintAll();
    else
        f.Repaint(&card);
    undo.Keep();
    c.Refresh();
    f.SelectionChanged();
    f.Changed();
    return true;
}

// ---- take out of the island

bool CanTakeOutOfIsland(const CEditContext& c, const COlvoObject* pEdited)
{
    if (c.pPage == nullptr || c.sel.nSelectCount == 0)
        return false;
    // One selected element that is at top level, or is the one being edited, refuses the command
    // for the whole selection.
    bool bOk = true;
    ForEachPageElement(c.pPage, [&](COlvoObject* p) {
        if (p->IsSelected() && !p->IsDeleted() && (p->GetParent() == nullptr || p == pEdited))
            bOk = false;
    });
    return bOk;
}

bool TakeOutOfIsland(CEditContext& c, CEditFeedback& f, const COlvoObject* pEdited)
{
    if (!CanTakeOutOfIsland(c, pEdited))
        return false;
    CUndoStep undo(c, kUndoTakeOut);
    const int nCount = c.pPage->GetObjectCount();
    // Collected before the first change, because detaching alters the tree that the page walk
    // follows.
    std::vector<COlvoObject*> taken;
    ForEachPageElement(c.pPage, [&](COlvoObject* p) {
        if (p->IsSelected() && !p->IsDeleted() && p->GetParent() != nullptr)
            taken.push_back(p);
    });
    for (COlvoObject* p : taken)
    {
        COlvoObject* pParent = p->GetParent();
        // An earlier one of them may have carried it out already.
        if (pParent == nullptr)
            continue;
        const CRect T = pParent->GetIslandTitleRect(100, false);
        f.Repaint(pParent);
        p->DetachFromParent();
        // A parent that has lost its last child is a plain card again and takes the place of its
        // former heading. A parent with children left keeps its title background.
        if (pParent->GetChild() == nullptr)
        {
            PlaceOnFormerHeading(*pParent, T);
            f.Repaint(pParent);
            pParent->ClearTitleBackground();
        }
        f.Repaint(p);
    }
    if (c.pPage->GetObjectCount() != nCount)
        f.RepaintAll();
    undo.Keep();
    c.Refresh();
    f.Changed();
    return true;
}

// ---- add a card

bool CanAddIslandCard(const CEditContext& c)
{
    // A closed island is refused, as is a card that is no island.
    const COlvoObject* p = OnlySelected(c);
    return p != nullptr && p->IsCard() && p->IsIslandExpanded();
}

bool AddIslandCard(CEditContext& c, CEditFeedback& f, UINT nUndoName)
{
    if (!CanAddIslandCard(c))
        return false;
    CUndoStep undo(c, nUndoName);
    if (c.pPage->AddChildCard(OnlySelected(c)) == nullptr)
        return false;
    undo.Keep();
    f.RepaintAll();
    f.Changed();
    return true;
}

// ---- layout

CIslandLayout CIslandLayout::FromContext(const CEditContext& c)
{
    // The options not set here, such as bWizard, bCircle and bSelectedOnly, keep their defaults
    // for the caller to change.
    CIslandLayout o;
    o.bIgnoreProtection = c.bIgnoreProtection;
    o.nHorzSpace = GetProgramSettings().WorkSpace.DiagramHorzSpace;
    o.bSnap = c.bSnap;
    o.nGridUnit = c.nGridUnit;
    o.nSnapStep = c.nSnapStep;
    return o;
}

void ArrangeIsland(COlvoObject& island)
{
    island.InvalidateBounds();
    const CRect old = island.GetRect(100, true, false, true, false);
    island.ArrangeChildren();
    island.InvalidateBounds();
    const CRect now = island.GetRect(100, true, false, true, false);
    // Keeps the horizontal centre, and dy keeps the top edge. An island from 100 to 300 that is
    // now 100 to 200 gets dx = (300 + 100 - 200 - 100) / 2 + 0 = 50, so it lies from 150 to 250,
    // still centred on 200.
    const int dx = (old.right + now.left - now.right - old.left) / 2 + old.left - now.left;
    const int dy = old.top - now.top;
    island.OffsetBy(dx, dy);
    island.InvalidateBounds();
}

// False means that a cycle was found and nothing was moved. The junction is taken as the start
// even if lines end at it; its top comes to lie at y + 24.
bool LayoutArrowDiagram(COlvoPage& page, COlvoObject& junction, int x, int y, CEditFeedback* pFeedback)
{
    const CArrowGraph graph(page);
    if (graph.HasCycleFrom({&junction}))
    {
        ReportCycle(pFeedback);
        return false;
    }
    graph.Layout({&junction}, x, y);
    return true;
}

int RearrangeIslands(COlvoPage& page, const CIslandLayout& o, CEditFeedback* pFeedback)
{
    const CSize size = PrintableSize(page);
    const int W = size.cx;
    const int H = size.cy;
    const CLayoutFilter take{o};
    int y = 0;
    // The theme goes to the middle of the top edge and the note to the right corner, and the rows
    // start below the lower of the two. The wizard's layout skips both and starts at 0.
    if (!o.bWizard)
    {
        COlvoObject* pTheme = page.FindFirstViewMapObject(false);
        if (pTheme != nullptr && take(*pTheme))
        {
            const CRect r = IslandRectAt100(*pTheme);
            pTheme->MoveTo((W - r.Width()) / 2, 0);
            y = IslandRectAt100(*pTheme).bottom + kSpacing;
        }
        COlvoObject* pNote = page.FindFirstOverviewObject(false);
        if (pNote != nullptr && take(*pNote))
        {
            const CRect r = IslandRectAt100(*pNote);
            pNote->MoveTo(W - r.Width(), 0);
            y = std::max(y, static_cast<int>(IslandRectAt100(*pNote).bottom) + kSpacing);
        }
    }
    // Children are arranged before the rows are made, because that settles the islands' sizes.
    ForEachPageElement(&page, [&](COlvoObject* p) {
        if (p->IsIsland() && p->GetParent() == nullptr && take(*p))
            p->ArrangeChildren();
    });
    // The circle is used only when it would have the page to itself; with older elements present
    // the wizard's cards go into rows.
    if (o.bWizard && o.bCircle && EveryElementWizardNew(page))
    {
        LayoutCircle(page, size);
        return 0;
    }
    CRowLayout rows{W, H, o, y};
    rows.Run(page);
    LayoutSingleCards(page, W, H, rows.y, o);
    if (!o.bSelectedOnly)
        LayoutArrowDiagrams(page, o, pFeedback);
    return rows.nLevel;
}

// ---- the rearrange command

bool CanRearrangeIslands(const CEditContext& c)
{
    // Without a selection the command means the whole page, otherwise the one selected island.
    if (c.pPage == nullptr)
        return false;
    if (c.sel.nSelectCount == 0)
        return true;
    const COlvoObject* p = OnlySelected(c);
    return p != nullptr && p->IsIsland();
}

bool RearrangeIslandsCommand(CEditContext& c, CEditFeedback& f, const CIslandLayout& layout)
{
    if (!CanRearrangeIslands(c))
        return false;
    CUndoStep undo(c, kUndoRearrange);
    if (c.sel.nSelectCount == 0)
    {
        RearrangeIslands(*c.pPage, layout, &f);
        f.RepaintAll();
    }
    else
    {
        std::vector<COlvoObject*> islands;
        ForEachPageElement(c.pPage, [&](COlvoObject* p) {
            if (p->IsSelected() && IsSelectable(*p, c.bIgnoreProtection) && p->IsIsland())
                islands.push_back(p);
        });
        // A selected island that is hidden or protected is filtered out above; the command then
        // ends without an undo step.
        if (islands.empty())
            return false;
        // A zoom that is not positive counts as 100, which also keeps the division below defined.
        // The division rounds up, so the margin does not fall short of 16 pixels: 22 at zoom 75, 8
        // at zoom 200.
        const int nZoom = c.nZoom > 0 ? c.nZoom : 100;
        // 16 pixels at the zoom, in page units.
        const int nWiden = (16 * 100 + nZoom - 1) / nZoom;
        for (COlvoObject* p : islands)
        {
            // Arranging a nested island can change the outline of those around it, so the
            // repainted area is the top ancestor's rectangle before and after, joined and widened.
            COlvoObject* pTop = TopAncestor(p);
            pTop->InvalidateBounds();
            CRect rc = IslandRectAt100(*pTop);
            pTop->SetAutoPlaced(true);
            ArrangeIsland(*p);
            rc.UnionRect(rc, IslandRectAt100(*pTop));
            rc.InflateRect(nWiden, nWiden);
            f.Repaint(rc);
        }
    }
    undo.Keep();
    f.Changed();
    return true;
}

// Centres the card on the heading across and lets their bottom edges meet. With T from 100 to 300
// and its bottom at 50, a card 120 wide and 40 high goes to x = 100 + (200 - 120) / 2 = 140 and y
// = 50 - 40 = 10.
void PlaceOnFormerHeading(COlvoObject& card, const CRect& T)
{
    const CRect r = card.GetRect(100, true, false, true, true);
    card.MoveTo(T.left + (T.right + r.left - r.right - T.left) / 2, r.top + T.bottom - r.bottom);
}
