// The card arrangements: every arrangement's top-left corners for cards of
// mixed sizes against a pattern written per card, the island's corner kept,
// one undo step, hidden members left out, and the rule each action re-tests.
#include "views/editing/CardArrangements.h"
#include "tests/views/editing/EditingTestSupport.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace card_arrangements_test
{

namespace
{

// Characters and lines of the cards: widths and heights differ.
const CSize kCardText[10] = {{10, 2}, {14, 4}, {8, 1}, {13, 3}, {10, 2}, {7, 1}, {9, 5}, {11, 2}, {12, 3}, {10, 1}};

// Where each card of an arrangement goes: rows separated by '/', each card
// by the half cells (of W + 6) its left edge lies right of the first card's.
struct Expected
{
    UINT nCommand;
    const char* pszPattern;
};
// The order of the entries carries no meaning, since the tests look each one up by its command.
// Each pattern begins with 0, its first card. In "0 2/1" the second card stands one full cell
// right of the first, and the third half a cell in on the next row, centred under the two.
const Expected kExpected[] = {
    {33075, "0 2"},
    {33076, "0/0"},
    {33077, "0 2/1"},
    {33078, "0 2 4"},
    {33079, "0/0/0"},
    {33080, "0 2/0 2"},
    {33081, "0 2 4/2"},
    {33082, "0 2 4 6"},
    {33083, "0/0/0/0"},
    {33084, "0 2 4/1 3"},
    {33085, "0 2/0 2/1"},
    {33086, "0 2 4 6/3"},
    {33087, "0 2 4/0 2 4"},
    {33088, "0 2/0 2/0 2"},
    {33089, "0 2 4 6/2 4"},
    {33091, "0 2 4/0 2 4/2"},
    {33092, "0 2 4/1 3/1 3"},
    {33093, "0 2 4 6/1 3 5"},
    {33094, "0 2/0 2/0 2/1"},
    {33111, "0 2 4/0 2 4/1 3"},
    {33112, "0 2 4 6/0 2 4 6"},
    {33113, "0 2/0 2/0 2/0 2"},
    {33114, "0 2 4/0 2 4/0 2 4"},
    {33115, "0 2 4/1 3/1 3/1 3"},
    {33116, "0 2 4 6/1 3 5/2 4"},
    {33125, "0 2 4 6 8/1 3 5 7"},
    {33117, "0 2/0 2/0 2/0 2/1"},
    {33120, "0 2 4/0 2 4/0 2 4/2"},
    {33119, "0 2 4/0 2 4/1 3/1 3"},
    {33121, "0 2 4 6/0 2 4 6/2 4"},
    {33122, "0 2 4 6/1 3 5/1 3 5"},
    {33124, "0 2 4 6 8/0 2 4 6 8"},
    {33123, "0 2/0 2/0 2/0 2/0 2"},
};

// Splits at '/' and reads the whole numbers of each piece, so "0 2/1" gives {{0, 2}, {1}}. The
// sizes of the rows add up to the number of cards, which the tests rely on.
std::vector<std::vector<int>> ParsePattern(const std::string& pattern)
{
    std::vector<std::vector<int>> rows;
    std::istringstream lines(pattern);
    std::string row;
    while (std::getline(lines, row, '/'))
    {
        std::istringstream cells(row);
        rows.emplace_back();
        for (int n = 0; cells >> n;)
            rows.back().push_back(n);
    }
    return rows;
}

// Positions are read through Card() before and after a command, with the same GetRect arguments
// each time, so that two rectangles can be compared directly.
class CardArrangements : public EditingTest
{
protected:
    // A heading card at (400, 300) with cards of the sizes of kCardText.
    COlvoObject* AddSizedIsland(int nCards)
    {
        // The heading is not one of the nCards. kCardText has ten entries, as many as the largest
        // pattern has cards, so nCards must not exceed ten.
        COlvoObject* pHead = Add(ElementKind::Card, CRect(400, 300, 420, 320));
        for (int i = 0; i < nCards; ++i)
        {
            COlvoObject* pCard = Doc().AddChildCard(pHead);
            pCard->SetCardSizeAndMinimum(kCardText[i].cx, kCardText[i].cy);
            pCard->InvalidateBounds();
        }
        // Runs once all the cards have their sizes, so that the starting layout is made from the
        // final ones.
        pHead->ArrangeChildren();
        pHead->InvalidateBounds();
        return pHead;
    }
    static std::vector<COlvoObject*> Children(COlvoObject* pHead)
    {
        std::vector<COlvoObject*> out;
        // Sibling order, eldest first. The tests match the n-th card here with the n-th number of
        // a pattern; hidden members are not filtered out.
        for (COlvoObject* p = pHead->GetChild(); p != nullptr; p = p->GetYounger())
            out.push_back(p);
        return out;
    }
    static CRect Card(COlvoObject* p) { return p->GetRect(100, true, false, true, false); }
    static CPoint IslandCorner(COlvoObject* pHead)
    {
        // Bounds worked out before the cards moved must not be what the corner is compared with.
        pHead->InvalidateBounds();
        return pHead->GetRect(100, true, false, true, false).TopLeft();
    }
    // The old document goes first and its undo writers finish before the next one is made. Undo
    // steps then count from zero again, and element pointers taken earlier are no longer valid.
    void Fresh()
    {
        m_doc.reset();
        CUndoStore::WaitForWriters();
        m_doc = std::make_unique<COlvoDoc>();
        // The unique_ptr owns the document; with this flag set, MFC would delete it itself when
        // its last view closes.
        m_doc->m_bAutoDelete = FALSE;
    }
    bool Arrange(COlvoObject* pHead, UINT nCommand, CEditFeedback& f)
    {
        // The selection is set before the context is made, so that the context describes the
        // island as selected.
        pHead->SetSelect(true);
        CEditContext c = Context(pHead);
        return ArrangeCards(c, f, nCommand);
    }
};

TEST_F(CardArrangements, TheTableHoldsThirtyThreeCommandsOnceEachWithTheirCardCounts)
{
    // Equal sizes, every command found and none listed twice together mean that the two tables
    // hold the same commands.
    ASSERT_EQ(GetCardArrangements().size(), std::size(kExpected));
    std::set<UINT> seen;
    for (const Expected& e : kExpected)
    {
        const CCardArrangement* a = FindCardArrangement(e.nCommand);
        ASSERT_NE(a, nullptr) << e.nCommand;
        EXPECT_TRUE(seen.insert(e.nCommand).second);
        int nCards = 0;
        for (const std::vector<int>& row : ParsePattern(e.pszPattern))
            nCards += static_cast<int>(row.size());
        EXPECT_EQ(a->nCards, nCards) << e.nCommand;
    }
    // 33090 lies in a gap between the numbers of the table, so a lookup that took a plain range of
    // commands would fail here.
    EXPECT_EQ(FindCardArrangement(33090), nullptr);
    EXPECT_EQ(FindCardArrangement(32909), nullptr);
}

TEST_F(CardArrangements, EveryArrangementPlacesEachCardAndKeepsTheIslandsCorner)
{
    for (const Expected& e : kExpected)
    {
        SCOPED_TRACE("command " + std::to_string(e.nCommand));
        Fresh();
        const std::vector<std::vector<int>> rows = ParsePattern(e.pszPattern);
        int nCards = 0;
        for (const std::vector<int>& row : rows)
            nCards += static_cast<int>(row.size());
        COlvoObject* pHead = AddSizedIsland(nCards);
        const std::vector<COlvoObject*> cards = Children(pHead);
        // The widest card sets the cell width for the whole arrangement, not only for its own
        // column.
        int W = 0;
        std::vector<CSize> sizes;
        for (COlvoObject* p : cards)
        {
            sizes.push_back(Card(p).Size());
            W = std::max(W, sizes.back().cx);
        }
        // Taken before the command. The first card may move inside the island, but this corner may
        // not.
        const CPoint corner = IslandCorner(pHead);

        CEditFeedback f;
        ASSERT_TRUE(Arrange(pHead, e.nCommand, f));
        EXPECT_TRUE(f.HasChanged());
        EXPECT_EQ(IslandCorner(pHead), corner);
        ASSERT_EQ(UndoCount(), 1u);
        EXPECT_EQ(U(Doc().GetUndoNames().front()), "移動");

        // Sizes stay; each card sits where its row and half cell say, the
        // first card at the origin of the pattern.
        const CPoint origin = Card(cards[0]).TopLeft();
        size_t i = 0;
        int y = origin.y;
        for (const std::vector<int>& row : rows)
        {
            int nRowHeight = 0;
            for (int nHalves : row)
            {
                SCOPED_TRACE("card " + std::to_string(i));
                const CRect rc = Card(cards[i]);
                EXPECT_EQ(rc.Size(), sizes[i]);
                // Multiplies before halving. With W = 101 a cell is 107: one half cell gives 53
                // and three give 321 / 2 = 160, while three times 53 would give only 159.
                EXPECT_EQ(rc.TopLeft(), CPoint(origin.x + nHalves * (W + 6) / 2, y));
                nRowHeight = std::max(nRowHeight, sizes[i].cy);
                ++i;
            }
            // Each row is as high as its own tallest card. With heights 40 and 60 in a row, the
            // next row starts 66 lower.
            y += nRowHeight + 6;
        }
    }
}

TEST_F(CardArrangements, HalfCellsRoundTowardZeroForAnOddCellWidth)
{
    // The fifth card of "横４枚×縦２枚に並べる(&3)" stands at (3W+18)/2, the
    // third of "横２枚×縦２枚に並べる(&1)" at (W+6)/2; with W odd both halve
    // an odd number.
    COlvoObject* pHead = AddSizedIsland(5);
    const std::vector<COlvoObject*> cards = Children(pHead);
    const int W = GetMaxCardSize(cards);
    // With an even W nothing would be rounded and the checks below would prove nothing.
    ASSERT_EQ(W % 2, 1) << "the card texts should give an odd widest width";
    CEditFeedback f;
    ASSERT_TRUE(Arrange(pHead, 33086, f));
    EXPECT_EQ(Card(cards[4]).left - Card(cards[0]).left, (3 * W + 18) / 2);
    // The odd remainder is already taken off here, so the expected value divides evenly: for W =
    // 101, 320 / 2 = 160, the same as 321 / 2 cut off.
    EXPECT_EQ(ArrangementOffset({3, 1, 1}, W), (3 * W + 17) / 2);
    EXPECT_EQ(ArrangementOffset({1, 1, 1}, W), (W + 5) / 2);
    EXPECT_EQ(ArrangementOffset({2, 1, 1}, W), W + 6);
}

TEST_F(CardArrangements, OneUndoStepRestoresEveryCard)
{
    COlvoObject* pHead = AddSizedIsland(7);
    // Keyed by ID, because the elements are looked up afresh after the undo and the old pointers
    // are not used again.
    std::map<DWORD, CRect> before;
    for (COlvoObject* p : Children(pHead))
        before[p->GetID()] = Card(p);
    const DWORD nHead = pHead->GetID();
    const CPoint corner = IslandCorner(pHead);
    CEditFeedback f;
    ASSERT_TRUE(Arrange(pHead, 33092, f));
    // Makes sure the last card really moved; otherwise the comparison after the undo could pass
    // without anything restored.
    ASSERT_NE(Card(Children(pHead)[6]).TopLeft(), before[Children(pHead)[6]->GetID()].TopLeft());

    int nResult;
    // ResultPosted means the undo is not finished yet, so the loop waits for the writers and asks
    // again until another result comes.
    while ((nResult = Doc().Undo()) == CUndoStore::ResultPosted)
        CUndoStore::WaitForWriters();
    ASSERT_EQ(nResult, CUndoStore::ResultDone);
    COlvoObject* pRestored = Page().FindObjectById(nHead);
    ASSERT_NE(pRestored, nullptr);
    const std::vector<COlvoObject*> cards = Children(pRestored);
    ASSERT_EQ(cards.size(), 7u);
    for (COlvoObject* p : cards)
        EXPECT_EQ(Card(p), before.at(p->GetID()));
    EXPECT_EQ(IslandCorner(pRestored), corner);
}

TEST_F(CardArrangements, HiddenMembersNeitherWidenTheCellsNorTakeAPlace)
{
    // Four members, the second hidden and the widest: three visible cards
    // go three across in cells as wide as the widest visible one.
    COlvoObject* pHead = AddSizedIsland(4);
    std::vector<COlvoObject*> cards = Children(pHead);
    // Made far wider than the others, so that counting it would visibly widen the cells.
    cards[1]->SetCardSizeAndMinimum(40, 2);
    cards[1]->SetStatusBits(ObjectData::StatusHidden, true);
    pHead->InvalidateBounds();
    const CRect rcHidden = Card(cards[1]);
    const std::vector<COlvoObject*> shown = {cards[0], cards[2], cards[3]};
    const int W = GetMaxCardSize(shown);
    ASSERT_LT(W, rcHidden.Width());
    EXPECT_EQ(VisibleIslandMembers(*pHead), shown);
    EXPECT_EQ(CountArrangeableCards(*pHead), 3);

    CEditFeedback f;
    // 33078 takes three cards. The island has four members, so this succeeds only if the hidden
    // one is left out of the count.
    ASSERT_TRUE(Arrange(pHead, 33078, f));
    const CPoint origin = Card(shown[0]).TopLeft();
    EXPECT_EQ(Card(shown[1]).TopLeft(), CPoint(origin.x + W + 6, origin.y));
    EXPECT_EQ(Card(shown[2]).TopLeft(), CPoint(origin.x + 2 * (W + 6), origin.y));
    EXPECT_EQ(Card(cards[1]), rcHidden);
}

TEST_F(CardArrangements, LayoutStopsAtTheEndOfTheCards)
{
    COlvoObject* pHead = AddSizedIsland(2);
    const std::vector<COlvoObject*> cards = Children(pHead);
    const int nHeight = std::max(Card(cards[0]).Height(), Card(cards[1]).Height());
    // Passed by reference: LayoutCards moves it down past each row it lays, ready for the next
    // call, and leaves x at the left edge.
    CPoint pos(100, 200);
    // Three by two asked of two cards: one row, then the end.
    EXPECT_EQ(LayoutCards(cards, 0, 50, pos, 3, 2), 2u);
    EXPECT_EQ(pos, CPoint(100, 200 + nHeight + 6));
    EXPECT_EQ(Card(cards[0]).TopLeft(), CPoint(100, 200));
    // The width passed is 50 without the gap: 100 + 50 + 6 = 156.
    EXPECT_EQ(Card(cards[1]).TopLeft(), CPoint(156, 200));
    // Starting at the end places nothing and returns 2 again, which shows the result is the index
    // of the next card, not the number placed.
    EXPECT_EQ(LayoutCards(cards, 2, 50, pos, 1, 1), 2u);
}

TEST_F(CardArrangements, TheRuleAsksForOneIslandOfTheArrangementsSize)
{
    struct Case
    {
        const char* name;
        UINT nCommand;
        bool bSecondSelected;
        bool bNestedIsland;
        bool bSelectHead;
        bool bAllowed;
    };
    // The flags stand in the order of the fields above. Each refused case departs from the first,
    // allowed one in a single respect.
    const Case cases[] = {
        {"three cards, a three-card arrangement", 33078, false, false, true, true},
        {"three cards, a four-card arrangement", 33080, false, false, true, false},
        {"three cards, a two-card arrangement", 33075, false, false, true, false},
        {"a member heads an open island", 33078, false, true, true, false},
        {"two elements selected", 33078, true, false, true, false},
        {"the island not selected", 33078, false, false, false, false},
        {"not an arrangement", 32909, false, false, true, false},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        Fresh();
        COlvoObject* pHead = AddSizedIsland(3);
        COlvoObject* pOther = Add(ElementKind::Rectangle, CRect(0, 0, 20, 20));
        if (k.bNestedIsland)
            Doc().AddChildCard(Children(pHead)[1]);
        pHead->InvalidateBounds();
        // Recorded after the nested card is added, so that only the command itself could make a
        // difference.
        std::vector<CRect> before;
        for (COlvoObject* p : Children(pHead))
            before.push_back(Card(p));
        if (k.bSelectHead)
            pHead->SetSelect(true);
        if (k.bSecondSelected)
            pOther->SetSelect(true);
        CEditContext c = Context(pHead);
        EXPECT_EQ(CanArrangeCards(c, k.nCommand), k.bAllowed);
        CEditFeedback f;
        // Called even when CanArrangeCards said no: the action has to refuse by itself, with no
        // undo step, no reported change and no card moved.
        EXPECT_EQ(ArrangeCards(c, f, k.nCommand), k.bAllowed);
        EXPECT_EQ(UndoCount(), k.bAllowed ? 1u : 0u);
        if (!k.bAllowed)
        {
            EXPECT_FALSE(f.HasChanged());
            std::vector<CRect> after;
            for (COlvoObject* p : Children(pHead))
                after.push_back(Card(p));
            EXPECT_EQ(after, before);
        }
    }
}

} // namespace

} // namespace card_arrangements_test
