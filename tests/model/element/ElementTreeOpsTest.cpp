/*
 * Exercises the operations that change a tree of cards: appending, detaching, duplicating, and
 * opening or closing islands. Each test makes its cards through one fixture, which owns them,
 * links them as parent, child and siblings, runs an operation and then checks three things that
 * must agree: the pointers, the ID fields in the records and the rectangles. Rectangles that an
 * operation will change are taken beforehand, as the expected places are worked out from them.
 * Tests that link with the plain setters call the frame fitting themselves before they read a
 * width.
 */
#include "ElementTestSupport.h"
#include "tests/support/GuiApp.h"
#include "tests/support/TextFixture.h"

#include <memory>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace element_tree_ops_test
{

namespace
{

using namespace ElementKind;

// Cards of 20 x 4 characters in the bundled test face (200 x 80 text).
class TreeOpsTest : public ElementTest
{
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        EnsureGuiApp();
    }

    // The caller chooses the ID because the tests compare it with the ID fields of the neighbours.
    // The rectangle is written after the size call, so the record holds it exactly as passed. The
    // returned pointer stays valid while more cards are made: the vector moves its unique_ptrs,
    // not the cards.
    COlvoObject* MakeCard(DWORD id, RECT rc = {0, 0, 0, 0})
    {
        auto e = std::make_unique<COlvoObject>();
        e->SetKind(Card);
        e->m_pStyleTable = &styles;
        e->m_ObjectData.DiagramStyle = TestStyle();
        e->m_ObjectData.Property.Card.TitleStyle = TestStyle();
        e->SetCardSizeAndMinimum(20, 4);
        e->m_ObjectData.Rect = rc;
        e->SetID(id);
        owned.push_back(std::move(e));
        return owned.back().get();
    }

    // One fixed set of flags, so that rectangles taken before and after an operation can be
    // compared directly.
    static CRect PageRect(COlvoObject* e) { return e->GetRect(100, true, false, true, true); }

    std::vector<std::unique_ptr<COlvoObject>> owned;
};

TEST_F(TreeOpsTest, FirstChildTurnsTheCardIntoAnIslandWhereTheCardStood)
{
    COlvoObject* card = MakeCard(1, {300, 100, 300, 100});
    COlvoObject* child = MakeCard(2, {0, 0, 0, 0});
    // Taken before the append, which replaces the card's rectangle by that of the island.
    const CRect R = PageRect(card);
    card->AppendChild(child, false);

    EXPECT_EQ(card->GetChild(), child);
    EXPECT_EQ(Copy(card->m_ObjectData.ChildID), 2u);
    EXPECT_EQ(Copy(child->m_ObjectData.ParentID), 1u);
    ASSERT_TRUE(card->IsIsland());
    // Levels were brought up to date: one generation below the top.
    EXPECT_EQ(card->GetLevel(), 1);
    EXPECT_EQ(child->GetLevel(), 0);
    // The island is centred on the card it was, with the same top.
    const CRect I = PageRect(card);
    EXPECT_EQ(I.top, R.top);
    // An island wider than the card makes the difference negative and moves the left edge out: for
    // a card 200 wide and an island 220 wide, (200 - 220) / 2 = -10.
    EXPECT_EQ(I.left, R.left + (R.Width() - I.Width()) / 2);
}

TEST_F(TreeOpsTest, AnIslandReshapedByHandDoesNotMoveTheCard)
{
    COlvoObject* card = MakeCard(1, {300, 100, 300, 100});
    COlvoObject* child = MakeCard(2, {0, 0, 0, 0});
    COlvoObject* grandchild = MakeCard(3, {0, 0, 0, 0});
    child->SetChild(grandchild);
    // The child is an island itself by now, and its flag is set before the append. With that, the
    // card's corner stays at 300, 100, where the test above has the card give way to a centred
    // island.
    child->m_ObjectData.Moved = 1;
    const RECT before = card->m_ObjectData.Rect;
    card->AppendChild(child, false);
    EXPECT_EQ(card->GetChild(), child);
    // Only the heading card's own size changed (FitIslandFrame), not its corner.
    EXPECT_EQ(card->m_ObjectData.Rect.left, before.left);
    EXPECT_EQ(card->m_ObjectData.Rect.top, before.top);
}

TEST_F(TreeOpsTest, FurtherChildrenJoinTheSiblingsCentredUnderTheIsland)
{
    COlvoObject* card = MakeCard(1, {0, 0, 0, 0});
    COlvoObject* a = MakeCard(2, {10, 20, 10, 20});
    COlvoObject* b = MakeCard(3, {400, 400, 400, 400});
    COlvoObject* c = MakeCard(4, {500, 500, 500, 500});
    card->AppendChild(a, false);
    // The card is an island since the first append. Its frame is taken before b joins, because b
    // is placed under the bottom edge as it was then.
    const CRect R = card->GetRect(100, false, false, true, true);
    card->AppendChild(b, true);
    EXPECT_EQ(a->GetYounger(), b);
    EXPECT_EQ(b->GetElder(), a);
    EXPECT_EQ(Copy(a->m_ObjectData.YoungerID), 3u);
    EXPECT_EQ(Copy(b->m_ObjectData.ElderID), 2u);
    EXPECT_EQ(b->GetParent(), card);
    const CRect rb = PageRect(b);
    // The 400, 400 in b's record is overwritten: with true as second argument the new child is
    // placed by the frame.
    EXPECT_EQ(rb.left, R.left + (R.Width() - rb.Width()) / 2);
    EXPECT_EQ(rb.top, R.bottom);

    // Without centring the element keeps its record.
    card->AppendChild(c, false);
    EXPECT_EQ(b->GetYounger(), c);
    EXPECT_RECT(c->m_ObjectData.Rect, 500, 500, 500, 500);
}

TEST_F(TreeOpsTest, DetachKeepsThePagePositionAndRefitsTheIsland)
{
    COlvoObject* card = MakeCard(1, {0, 0, 0, 0});
    COlvoObject* a = MakeCard(2, {10, 20, 10, 20});
    COlvoObject* b = MakeCard(3, {600, 200, 600, 200});
    card->SetChild(a);
    a->SetYounger(b);
    // The setters above only made the links, so the frame is fitted here, before its width is
    // read. b, far to the right at 600, is what makes it wide.
    card->FitIslandFrame(false);
    const int before = card->m_ObjectData.Rect.right - card->m_ObjectData.Rect.left;
    const CRect r = PageRect(b);

    EXPECT_TRUE(b->DetachFromParent());
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(Copy(b->m_ObjectData.ParentID), 0u);
    EXPECT_EQ(a->GetYounger(), nullptr);
    // The element has left its island, so its record must now give the same page position without
    // the island's origin.
    EXPECT_EQ(Str(PageRect(b)), Str(r));
    EXPECT_TRUE(::IsRectEmpty(&b->m_rcDisplayPosition));
    // Still an island, fitted again to its narrower frame.
    EXPECT_TRUE(card->IsIsland());
    const CRect F = card->GetIslandRect(100, false, true);
    // The terms add up to one more than the frame: a frame 250 wide gives a record 251 wide.
    EXPECT_EQ(card->m_ObjectData.Rect.right - card->m_ObjectData.Rect.left, F.Width() + 2 + 1 - 2);
    EXPECT_LT(F.Width(), before);

    // With no parent left there is nothing to detach, and the call reports that.
    EXPECT_FALSE(b->DetachFromParent());
}

TEST_F(TreeOpsTest, DetachingTheLastChildPutsTheCardBesideIt)
{
    COlvoObject* card = MakeCard(1, {100, 100, 100, 100});
    COlvoObject* a = MakeCard(2, {10, 20, 10, 20});
    card->SetChild(a);
    // The frame, the child's rectangle and its margin are all measured while the card is still an
    // island, since the card's new place is computed from them.
    const CRect P = card->GetRect(100, false, false, true, true);
    const CRect r = PageRect(a);
    const CSize m = a->GetFrameMargin(100);

    EXPECT_TRUE(a->DetachFromParent());
    EXPECT_EQ(card->GetChild(), nullptr);
    EXPECT_FALSE(card->IsIsland());
    const CRect moved = PageRect(card);
    EXPECT_EQ(moved.left, P.left + m.cx + 6);
    // With a frame at 100, 100, a margin of 4 by 4 and a child 80 high, the card would go to left
    // 100 + 4 + 6 = 110 and top 100 + 4 - 40 - 12 = 52.
    EXPECT_EQ(moved.top, P.top + m.cy - r.Height() / 2 - 12);
    EXPECT_EQ(Str(PageRect(a)), Str(r));
}

TEST_F(TreeOpsTest, DuplicateIntoTakesTheCopyOutOfTheTree)
{
    COlvoObject* card = MakeCard(1, {0, 0, 0, 0});
    COlvoObject* a = MakeCard(2, {10, 20, 10, 20});
    COlvoObject* b = MakeCard(3, {10, 200, 10, 200});
    card->SetChild(a);
    a->SetYounger(b);
    a->SetSelect(true);

    std::vector<COlvoObject*> arr;
    // The copy goes to index 2 of an empty vector, which grows to three entries, and the result is
    // the next free index. The last argument leaves the source selected.
    EXPECT_EQ(a->DuplicateInto(arr, 2, false), 3);
    ASSERT_EQ(arr.size(), 3u);
    // The vector holds plain pointers, so the test takes over the copy.
    std::unique_ptr<COlvoObject> copy(arr[2]);
    EXPECT_EQ(Copy(copy->m_ObjectData.ParentID), 0u);
    EXPECT_EQ(Copy(copy->m_ObjectData.ElderID), 0u);
    EXPECT_EQ(Copy(copy->m_ObjectData.YoungerID), 0u);
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_FALSE(copy->IsSelected());
    EXPECT_TRUE(a->IsSelected());
    // The copy is a top-level card now; the source keeps its place.
    EXPECT_EQ(copy->GetLevel(), 0);
    EXPECT_EQ(a->GetParent(), card);
    EXPECT_EQ(a->GetYounger(), b);
}

// --- opening and closing islands ---

TEST_F(TreeOpsTest, ClosingAnIslandRefitsTheIslandsAbove)
{
    // top > middle > two leaves side by side: closed, middle is one card,
    // so top's island and its heading get narrower.
    COlvoObject* top = MakeCard(1, {0, 0, 0, 0});
    COlvoObject* middle = MakeCard(2, {0, 100, 0, 100});
    COlvoObject* left = MakeCard(3, {0, 200, 0, 200});
    COlvoObject* right = MakeCard(4, {600, 200, 600, 200});
    top->SetChild(middle);
    middle->SetChild(left);
    left->SetYounger(right);
    // Only middle is fitted directly, yet the width is read from top: the argument true carries
    // the fit to the islands above.
    middle->FitIslandFrame(true);
    const int wide = top->m_ObjectData.Rect.right - top->m_ObjectData.Rect.left;
    for (COlvoObject* e : {top, middle, left})
        e->m_rcDisplayPosition = {1, 1, 5, 5};

    // The second argument leaves the descendants alone, so left still counts as expanded although
    // it has no children.
    middle->SetOpen(false, false);
    EXPECT_FALSE(middle->IsIslandExpanded());
    EXPECT_TRUE(left->IsIslandExpanded());
    const int narrow = top->m_ObjectData.Rect.right - top->m_ObjectData.Rect.left;
    EXPECT_LT(narrow, wide);
    // The stale cached rectangles were dropped on the way.
    for (COlvoObject* e : {top, middle, left})
        EXPECT_NE(Str(e->m_rcDisplayPosition), Str(CRect(1, 1, 5, 5)));

    // Opening again gives the same width as before.
    middle->SetOpen(true, false);
    EXPECT_EQ(top->m_ObjectData.Rect.right - top->m_ObjectData.Rect.left, wide);
}

TEST_F(TreeOpsTest, SetOpenWithSubtreeReachesEveryDescendant)
{
    COlvoObject* top = MakeCard(1);
    COlvoObject* middle = MakeCard(2, {0, 100, 0, 100});
    COlvoObject* leaf = MakeCard(3, {0, 200, 0, 200});
    COlvoObject* sibling = MakeCard(4, {300, 100, 300, 100});
    top->SetChild(middle);
    middle->SetYounger(sibling);
    middle->SetChild(leaf);

    // The sibling is reached through middle's younger link, not through a child link of top.
    top->SetOpen(false, true);
    for (COlvoObject* e : {top, middle, leaf, sibling})
        EXPECT_FALSE(e->IsIslandExpanded());
    top->SetOpen(true, true);
    for (COlvoObject* e : {top, middle, leaf, sibling})
        EXPECT_TRUE(e->IsIslandExpanded());
    // Opened from the leaves up: every island's heading fits its island.
    const CRect F = middle->GetIslandRect(100, false, true);
    EXPECT_EQ(middle->m_ObjectData.Rect.right - middle->m_ObjectData.Rect.left, F.Width() + 2 + 1 - 2);
}

TEST_F(TreeOpsTest, OpenToLevelOpensTheLevelsAboveIt)
{
    COlvoObject* top = MakeCard(1);
    COlvoObject* middle = MakeCard(2, {0, 100, 0, 100});
    COlvoObject* leaf = MakeCard(3, {0, 200, 0, 200});
    COlvoObject* below = MakeCard(4, {0, 300, 0, 300});
    top->SetChild(middle);
    middle->SetChild(leaf);
    leaf->SetChild(below);

    struct Case
    {
        int level;
        bool open[4];
    };
    // Level n opens the first n generations, counted from top: for 2, top and middle open while
    // leaf and below stay closed. Level 0 opens all of them.
    const Case cases[] = {
        {1, {true, false, false, false}},
        {2, {true, true, false, false}},
        {3, {true, true, true, false}},
        {0, {true, true, true, true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        // Everything is closed first, so the open islands come from this call and not from the
        // case before.
        top->SetOpen(false, true);
        top->OpenToLevel(c.level, 0);
        const COlvoObject* all[] = {top, middle, leaf, below};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(all[i]->IsIslandExpanded(), c.open[i]) << i;
    }
    // The island opened last is fitted to its children.
    top->SetOpen(false, true);
    top->OpenToLevel(2, 0);
    const CRect F = top->GetIslandRect(100, false, true);
    EXPECT_EQ(top->m_ObjectData.Rect.right - top->m_ObjectData.Rect.left, F.Width() + 2 + 1 - 2);
}

} // namespace

} // namespace element_tree_ops_test
