/*
 * Lays the cards of the one selected island out in a fixed pattern of row blocks, as a single undo
 * step. The command number picks the pattern from a constant table, and it fits when its card
 * count equals that of the island's arrangeable members. Arranging measures the widest card once
 * and then places the blocks in turn, carrying the index of the next card and the y position from
 * block to block.
 */
#include "views/editing/CardArrangements.h"

#include "document/OlvoDoc.h"
#include "model/element/OlvoObject.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

namespace
{

// No menu offers more; a damaged chain longer than this is cut.
constexpr size_t kMaxMembers = 1 << 16;
// A size read from a file is taken as at most this, so that the sums of a
// row stay far inside an int.
constexpr long long kMaxSize = 1 << 20;

// A rectangle with its sides the wrong way round counts as 0 wide or tall, so it never pulls the
// next card back.
int Clamped(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, 0, kMaxSize));
}

// A coordinate a damaged file's rectangles could carry past an int.
int Coord(long long v)
{
    // Half the int range leaves room to add a card size and the gap to a result without overflow.
    return static_cast<int>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2));
}

CRect CardRectAt100(COlvoObject& e)
{
    return e.GetRect(100, true, false, true, false);
}

// The island the arrangement works on: the one selected element, the
// current one, heading an open island.
COlvoObject* ArrangedIsland(const CEditContext& c)
{
    COlvoObject* p = c.sel.pCurrent;
    if (c.pPage == nullptr || c.sel.nSelectCount != 1 || p == nullptr || !p->IsSelected() || p->IsDeleted())
        return nullptr;
    return p->IsIsland() ? p : nullptr;
}

CCardArrangement Make(UINT nCommand, int nCards, std::initializer_list<CCardArrangementStep> steps)
{
    CCardArrangement a;
    a.nCommand = nCommand;
    a.nCards = nCards;
    for (const CCardArrangementStep& s : steps)
        a.steps[a.nSteps++] = s;
    return a;
}

} // namespace

// In each entry columns times rows, summed over the steps, gives the card count, so ArrangeCards
// leaves no card over. A later block is shifted by as many half cells as it has fewer columns than
// the first, which centres it: 33116 puts 4 cards, then 3 shifted by 1, then 2 shifted by 2, 9 in
// all.
const std::vector<CCardArrangement>& GetCardArrangements()
{
    // Half cells: 1 is (W+6)/2, 2 is W+6, 3 is (3W+18)/2.
    static const std::vector<CCardArrangement> table = {
        Make(33075, 2, {{0, 2, 1}}),
        Make(33076, 2, {{0, 1, 2}}),
        Make(33077, 3, {{0, 2, 1}, {1, 1, 1}}),
        Make(33078, 3, {{0, 3, 1}}),
        Make(33079, 3, {{0, 1, 3}}),
        Make(33080, 4, {{0, 2, 2}}),
        Make(33081, 4, {{0, 3, 1}, {2, 1, 1}}),
        Make(33082, 4, {{0, 4, 1}}),
        Make(33083, 4, {{0, 1, 4}}),
        Make(33084, 5, {{0, 3, 1}, {1, 2, 1}}),
        Make(33085, 5, {{0, 2, 2}, {1, 1, 1}}),
        Make(33086, 5, {{0, 4, 1}, {3, 1, 1}}),
        Make(33087, 6, {{0, 3, 2}}),
        Make(33088, 6, {{0, 2, 3}}),
        Make(33089, 6, {{0, 4, 1}, {2, 2, 1}}),
        Make(33091, 7, {{0, 3, 2}, {2, 1, 1}}),
        Make(33092, 7, {{0, 3, 1}, {1, 2, 2}}),
        Make(33093, 7, {{0, 4, 1}, {1, 3, 1}}),
        Make(33094, 7, {{0, 2, 3}, {1, 1, 1}}),
        Make(33111, 8, {{0, 3, 2}, {1, 2, 1}}),
        Make(33112, 8, {{0, 4, 2}}),
        Make(33113, 8, {{0, 2, 4}}),
        Make(33114, 9, {{0, 3, 3}}),
        Make(33115, 9, {{0, 3, 1}, {1, 2, 3}}),
        Make(33116, 9, {{0, 4, 1}, {1, 3, 1}, {2, 2, 1}}),
        Make(33125, 9, {{0, 5, 1}, {1, 4, 1}}),
        Make(33117, 9, {{0, 2, 4}, {1, 1, 1}}),
        Make(33120, 10, {{0, 3, 3}, {2, 1, 1}}),
        Make(33119, 10, {{0, 3, 2}, {1, 2, 2}}),
        Make(33121, 10, {{0, 4, 2}, {2, 2, 1}}),
        Make(33122, 10, {{0, 4, 1}, {1, 3, 2}}),
        Make(33124, 10, {{0, 5, 2}}),
        Make(33123, 10, {{0, 2, 5}}),
    };
    return table;
}

// The pointer leads into the static table, so it stays valid and is not the caller's to delete.
const CCardArrangement* FindCardArrangement(UINT nCommand)
{
    for (const CCardArrangement& a : GetCardArrangements())
    {
        if (a.nCommand == nCommand)
            return &a;
    }
    return nullptr;
}

int ArrangementOffset(const CCardArrangementStep& step, int W)
{
    // Multiplied before halving, so rounding happens once: with W 101 a cell is 107, and 3 half
    // cells give 160, not 3 * 53 = 159.
    return step.nHalfCells * (W + kCardArrangeGap) / 2;
}

std::vector<COlvoObject*> VisibleIslandMembers(const COlvoObject& island)
{
    std::vector<COlvoObject*> members;
    std::unordered_set<const COlvoObject*> seen;
    // The insert into seen ends the walk when a damaged sibling chain runs back into itself;
    // hidden members count toward the limit too.
    for (COlvoObject* p = island.GetChild(); p != nullptr && seen.size() < kMaxMembers && seen.insert(p).second;
         p = p->GetYounger())
    {
        if (p->IsVisible())
            members.push_back(p);
    }
    return members;
}

int CountArrangeableCards(const COlvoObject& island)
{
    const std::vector<COlvoObject*> members = VisibleIslandMembers(island);
    for (const COlvoObject* p : members)
    {
        if (p->IsIsland())
            return 0;
    }
    return static_cast<int>(members.size());
}

int GetMaxCardSize(const std::vector<COlvoObject*>& cards)
{
    int W = 0;
    for (COlvoObject* p : cards)
        W = std::max(W, Clamped(CardRectAt100(*p).Width()));
    return W;
}

// With W 100, pos (10, 20), 3 columns and 1 row, cards 40, 60 and 50 tall go to x 10, 116 and 222,
// and pos.y becomes 20 + 60 + 6 = 86. pos.x is left as it was, so every row starts at the same
// edge.
size_t LayoutCards(const std::vector<COlvoObject*>& cards, size_t nFirst, int W, CPoint& pos, int nColumns, int nRows)
{
    size_t i = nFirst;
    for (int r = 0; r < nRows && i < cards.size(); ++r)
    {
        long long x = pos.x;
        int nRowHeight = 0;
        for (int col = 0; col < nColumns && i < cards.size(); ++col, ++i)
        {
            COlvoObject* p = cards[i];
            nRowHeight = std::max(nRowHeight, Clamped(CardRectAt100(*p).Height()));
            p->MoveTo(Coord(x), pos.y);
            x += W + kCardArrangeGap;
        }
        pos.y = Coord(static_cast<long long>(pos.y) + nRowHeight + kCardArrangeGap);
    }
    return i;
}

bool CanArrangeCards(const CEditContext& c, UINT nCommand)
{
    const CCardArrangement* pArrangement = FindCardArrangement(nCommand);
    const COlvoObject* pIsland = ArrangedIsland(c);
    return pArrangement != nullptr && pIsland != nullptr && CountArrangeableCards(*pIsland) == pArrangement->nCards;
}

bool ArrangeCards(CEditContext& c, CEditFeedback& f, UINT nCommand)
{
    if (!CanArrangeCards(c, nCommand))
        return false;
    const CCardArrangement& a = *FindCardArrangement(nCommand);
    COlvoObject& island = *ArrangedIsland(c);
    CUndoStep undo(c, kUndoArrangeCards);
    f.Repaint(&island);
    island.InvalidateBounds();
    // Taken before a card moves: the outline follows the cards, and the island is put back to this
    // corner at the end.
    const CPoint corner = CardRectAt100(island).TopLeft();
    const std::vector<COlvoObject*> cards = VisibleIslandMembers(island);
    const int W = GetMaxCardSize(cards);
    // The outline follows the cards again.
    island.SetAutoPlaced(true);
    CPoint pos = corner;
    size_t nNext = 0;
    for (int i = 0; i < a.nSteps; ++i)
    {
        // x starts afresh from the corner for each block, while pos.y and nNext run on: with 33077
        // and W 100 the third card stands 53 right of the corner.
        pos.x = Coord(static_cast<long long>(corner.x) + ArrangementOffset(a.steps[i], W));
        nNext = LayoutCards(cards, nNext, W, pos, a.steps[i].nColumns, a.steps[i].nRows);
    }
    island.InvalidateBounds();
    island.MoveTo(corner.x, corner.y);
    island.InvalidateBounds();
    undo.Keep();
    f.Repaint(&island);
    f.RepaintAll();
    f.Changed();
    return true;
}
