// Delete, duplicate, the drop commands' move and copy, relating a dragged
// line and the undo names, over a document in memory.
#include "views/editing/DeleteDuplicateCommands.h"

#include "framework/core/Geometry.h"
#include "tests/views/editing/EditingTestSupport.h"

#include <functional>
#include <set>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace delete_duplicate_commands_test
{

namespace
{

// Runs the edit commands for duplicating, deleting, moving and copying against a document in
// memory, then reads the page's elements, their links and the undo names back. A typical test adds
// elements to the current page, selects some, builds an edit context from that state, runs one
// command with a feedback object and checks what became of both. Copies and moves between pages
// are also called directly, without a context, where their returned elements are the point. The
// fixture adds the views the tests compare: the page's elements with or without deleted ones, the
// body rectangle, and undo names read once pending writers have finished.
class DeleteDuplicateCommands : public EditingTest
{
protected:
    // An element of the kind appended to a page other than the current one.
    COlvoObject* AddTo(COlvoPage* pPage, int nKind, const CRect& rect)
    {
        // Nothing here frees the element: it is handed to the page by raw pointer, and the caller
        // gets the same pointer back to select or inspect it.
        auto* p = new COlvoObject(nKind, &Doc().GetStyleTable(), 20, 4, 8);
        p->SetRect(rect);
        pPage->AppendObject(p);
        return p;
    }
    std::vector<std::string> Names(const std::vector<CString>& names)
    {
        std::vector<std::string> out;
        for (const CString& s : names)
            out.push_back(U(s));
        return out;
    }
    std::vector<std::string> UndoNames()
    {
        // Undo steps may still be in a writer's hands when a command returns, so the list is read
        // after the wait; without it a test could see a step too few.
        CUndoStore::WaitForWriters();
        return Names(Doc().GetUndoNames());
    }
    static std::vector<COlvoObject*> Chain(COlvoPage* pPage)
    {
        // Includes elements marked deleted, so its size tells whether something was really taken
        // off the page or merely hidden.
        std::vector<COlvoObject*> out;
        ForEachPageElement(pPage, [&out](COlvoObject* p) { out.push_back(p); });
        return out;
    }
    static std::vector<COlvoObject*> Visible(COlvoPage* pPage)
    {
        // The same walk as Chain without the deleted elements: the page as a user would see it. A
        // test that compares both sizes can tell a delete from a removal.
        std::vector<COlvoObject*> out;
        ForEachPageElement(pPage, [&out](COlvoObject* p) {
            if (!p->IsDeleted())
                out.push_back(p);
        });
        return out;
    }
    // One fixed set of flags at zoom 100, so that rectangles taken before and after a command are
    // measured alike and differ just by the movement.
    static CRect Body(COlvoObject* p) { return p->GetRect(100, true, false, false, false); }
};

// ---------------------------------------------------------------------------
// duplicate

TEST_F(DeleteDuplicateCommands, DuplicateOnPageLandsSixteenAwayEvenOnASnappingGrid)
{
    // The first and third cases start off a step of 8, so a snapped copy would show. A left edge
    // of 103 moved by 16 gives 119, which snapping would pull to 112 or 120. At the origin 16 is
    // itself on the grid, so that case checks the plain offset.
    struct Case
    {
        const char* what;
        int kind;
        CRect rect;
    } cases[] = {
        {"rectangle off the grid", ElementKind::Rectangle, {103, 107, 161, 139}},
        {"ellipse at the origin", ElementKind::Ellipse, {0, 0, 40, 30}},
        {"text frame", ElementKind::TextBox, {250, 13, 330, 45}},
    };
    // Counts the undo steps expected so far, as the cases share one document and its undo list
    // keeps growing.
    size_t nSteps = 0;
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        // The case before left its copy selected; it must not be duplicated again along with the
        // new source.
        Doc().DeselectAll();
        COlvoObject* pSource = Add(k.kind, k.rect);
        const CRect before = Body(pSource);
        Select({pSource});
        CEditContext c = Context(pSource);
        // Snapping is switched on with a step of 8 on purpose: the offset has to hold in spite of
        // it.
        c.bSnap = true;
        c.nGridUnit = 1;
        c.nSnapStep = 8;
        CEditFeedback f;
        ASSERT_TRUE(CanDuplicateOnPage(c));
        ASSERT_TRUE(DuplicateOnPage(c, f));
        // The source was the last element until now, so the last one is the copy if anything was
        // appended. The ASSERT_NE below stops the test before the source could be compared with
        // itself.
        COlvoObject* pCopy = Page().GetLastObject();
        ASSERT_NE(pCopy, pSource);
        CRect expected = before;
        expected.OffsetRect(kDuplicateOffset, kDuplicateOffset);
        EXPECT_EQ(Body(pCopy), expected);
        EXPECT_EQ(Body(pSource), before);
        EXPECT_TRUE(pCopy->IsSelected());
        EXPECT_FALSE(pSource->IsSelected());
        EXPECT_NE(pCopy->GetID(), pSource->GetID());
        EXPECT_TRUE(f.HasChanged());
        EXPECT_TRUE(f.HasSelectionChanged());
        const std::vector<std::string> names = UndoNames();
        // One step for each duplicate: 1, 2, then 3 names. This also shows that adding and
        // selecting the elements leaves no step of its own.
        ASSERT_EQ(names.size(), ++nSteps);
        EXPECT_EQ(names.front(), "複製");
    }
}

TEST_F(DeleteDuplicateCommands, IslandCopiesRelinkInnerLinesAndOuterOnesArriveUnattached)
{
    COlvoObject* pIsland = AddIsland(CRect(100, 100, 200, 130), {CRect(100, 150, 150, 180), CRect(170, 150, 220, 180)});
    COlvoObject* pA = pIsland->GetChild();
    COlvoObject* pB = pA->GetYounger();
    COlvoObject* pOutside = Add(ElementKind::Card, CRect(400, 100, 450, 130));
    // Both ends lie on cards of the island, so both have a copy to be linked to.
    COlvoObject* pInner = Add(ElementKind::ConnectLine, CRect(150, 165, 170, 165));
    pInner->SetLinkFrom(pA, 0);
    pInner->SetLinkTo(pB, 0);
    // One end is on an island card and the other on a card left out of the selection, so just one
    // end can find a copy.
    COlvoObject* pOuter = Add(ElementKind::ConnectLine, CRect(220, 165, 400, 115));
    pOuter->SetLinkFrom(pB, 0);
    pOuter->SetLinkTo(pOutside, 0);
    // The two cards are not selected themselves; they come along as children of the island. That
    // makes the five copies counted below: island, two cards, two lines.
    Select({pIsland, pInner, pOuter});

    // The result maps a source's ID to its copy, which lets the checks below pair them without
    // relying on page order.
    const std::map<DWORD, COlvoObject*> copies = CopyElementsToPage(&Page(), &Page(), true);
    ASSERT_EQ(copies.size(), 5u);
    COlvoObject* pIslandCopy = copies.at(pIsland->GetID());
    COlvoObject* pACopy = copies.at(pA->GetID());
    COlvoObject* pBCopy = copies.at(pB->GetID());
    COlvoObject* pInnerCopy = copies.at(pInner->GetID());
    COlvoObject* pOuterCopy = copies.at(pOuter->GetID());
    EXPECT_EQ(pIslandCopy->GetChild(), pACopy);
    EXPECT_EQ(pACopy->GetYounger(), pBCopy);
    EXPECT_EQ(pBCopy->GetParent(), pIslandCopy);
    // The tree is held twice, as pointers and as IDs in the element's data. Both have to name the
    // copy, or the ID would still lead to the source island.
    EXPECT_EQ(pBCopy->m_ObjectData.ParentID, pIslandCopy->GetID());
    EXPECT_EQ(pInnerCopy->GetLinkFromObject(), pACopy);
    EXPECT_EQ(pInnerCopy->GetLinkToObject(), pBCopy);
    EXPECT_EQ(pInnerCopy->GetLinkToID(), pBCopy->GetID());
    EXPECT_EQ(pOuterCopy->GetLinkFromObject(), pBCopy);
    EXPECT_EQ(pOuterCopy->GetLinkToObject(), nullptr);
    // The ID must be cleared with the pointer: a leftover one would name the outside card although
    // the line is not attached to it.
    EXPECT_EQ(pOuterCopy->GetLinkToID(), 0u);
    // The sources keep their links.
    EXPECT_EQ(pOuter->GetLinkToObject(), pOutside);
    // Source and copies share a page here, so a copy that kept its source's ID would be met twice;
    // insert then returns false in second.
    std::set<DWORD> ids;
    for (COlvoObject* p : Chain(&Page()))
        EXPECT_TRUE(ids.insert(p->GetID()).second) << p->GetID();
}

TEST_F(DeleteDuplicateCommands, DuplicateToFollowingPagesLeavesOutThemesWhereOneIsAndManHours)
{
    COlvoPage* pSecond = Doc().InsertPage(1, "b");
    COlvoPage* pThird = Doc().InsertPage(2, "c");
    // Gives the third page a theme frame of its own, while the second has none. The same selection
    // must therefore give a different result on the two pages.
    AddTo(pThird, ElementKind::Theme, CRect(0, 0, 200, 40));
    COlvoObject* pTheme = Add(ElementKind::Theme, CRect(0, 0, 200, 40));
    COlvoObject* pCard = Add(ElementKind::Card, CRect(50, 100, 120, 140));
    COlvoObject* pHours = Add(ElementKind::ManHours, CRect(50, 200, 90, 220));
    Select({pTheme, pCard, pHours});
    CEditContext c = Context();
    ASSERT_EQ(c.nPage, 0);
    EXPECT_FALSE(CanDuplicateOnPage(c)) << "a theme frame is selected";
    EXPECT_TRUE(CanDuplicateToNextPage(c));
    ASSERT_TRUE(CanDuplicateToFollowingPages(c));
    CEditFeedback f;
    ASSERT_TRUE(DuplicateToFollowingPages(c, f));
    const std::vector<COlvoObject*> second = Chain(pSecond);
    // Three elements were selected and two arrive: the theme frame and the card. The man-hours
    // element is left behind.
    ASSERT_EQ(second.size(), 2u);
    EXPECT_TRUE(second[0]->IsTheme());
    EXPECT_TRUE(second[1]->IsCard());
    EXPECT_TRUE(pSecond->HasThemeFrame());
    // The third page already has its theme frame.
    const std::vector<COlvoObject*> third = Chain(pThird);
    // Its own theme frame comes first and the card is the one arrival; a second theme frame would
    // make three.
    ASSERT_EQ(third.size(), 2u);
    EXPECT_TRUE(third[1]->IsCard());
    for (COlvoObject* p : {second[0], second[1], third[1]})
        EXPECT_FALSE(p->IsSelected());
    // The selection stays with the sources on the current page instead of following the copies.
    EXPECT_TRUE(pCard->IsSelected());
    // Both pages were filled by one command, so a single undo step covers them.
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"複製"});
}

TEST_F(DeleteDuplicateCommands, RulesOfDuplicateAndDelete)
{
    COlvoPage* pSecond = Doc().InsertPage(1, "b");
    COlvoObject* pCard = Add(ElementKind::Card, CRect(0, 0, 50, 30));
    COlvoObject* pTheme = Add(ElementKind::Theme, CRect(0, 100, 200, 140));
    COlvoObject* pTable = Add(ElementKind::Table, CRect(300, 0, 400, 60));
    COlvoObject* pFactor = Add(ElementKind::FactorLine, CRect(0, 300, 200, 300));
    COlvoObject* pLabel = Add(ElementKind::TextBox, CRect(20, 280, 80, 298));
    // The owner is what sets this label apart from a free text box: alone it can be duplicated but
    // not deleted, while together with its line it can be both.
    pLabel->SetOwner(pFactor);
    struct Case
    {
        const char* what;
        std::vector<COlvoObject*> selected;
        // The expected answers, in the order the four rules are asked in the loop below.
        bool bOnPage, bNext, bFollowing, bDelete;
    } cases[] = {
        {"nothing", {}, false, false, false, false},
        {"a card", {pCard}, true, true, true, true},
        {"a theme frame: not on its own page", {pTheme}, false, true, true, true},
        {"a factor line's own label alone", {pLabel}, true, true, true, false},
        {"the label with its line", {pLabel, pFactor}, true, true, true, true},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        Doc().DeselectAll();
        for (COlvoObject* p : k.selected)
            p->SetSelect(true);
        const CEditContext c = Context();
        EXPECT_EQ(CanDuplicateOnPage(c), k.bOnPage);
        EXPECT_EQ(CanDuplicateToNextPage(c), k.bNext);
        EXPECT_EQ(CanDuplicateToFollowingPages(c), k.bFollowing);
        EXPECT_EQ(CanDeleteSelection(c), k.bDelete);
    }
    // Selected table cells keep delete and duplicate off.
    Doc().DeselectAll();
    pTable->SetSelect(true);
    // Selecting the table element and a cell inside it are separate steps; the cell selection is
    // what the two checks below are about.
    pTable->SelectCellAt(0, 0, true);
    EXPECT_FALSE(CanDeleteSelection(Context()));
    EXPECT_FALSE(CanDuplicateOnPage(Context()));
    // A theme frame goes to the next page only when that page has none.
    Doc().DeselectAll();
    pTheme->SetSelect(true);
    // The theme frame could go to the next page in the table above; the single change since then
    // is that this page now holds one.
    AddTo(pSecond, ElementKind::Theme, CRect(0, 0, 100, 40));
    EXPECT_FALSE(CanDuplicateToNextPage(Context()));
    // On the last page nothing goes to following pages.
    Doc().SelectPage(Doc().GetPageCount() - 1);
    Add(ElementKind::Card, CRect(0, 0, 50, 30))->SetSelect(true);
    EXPECT_FALSE(CanDuplicateToNextPage(Context()));
    EXPECT_FALSE(CanDuplicateToFollowingPages(Context()));
}

TEST_F(DeleteDuplicateCommands, ActionsThatFindNothingToDoLeaveNoUndoStep)
{
    // On the last page the two duplicates to other pages fail for want of a target, although a
    // card that could be copied is selected.
    const int nLast = Doc().GetPageCount() - 1;
    Doc().SelectPage(nLast);
    COlvoObject* pCard = Add(ElementKind::Card, CRect(0, 0, 50, 30));
    COlvoObject* pTheme = Add(ElementKind::Theme, CRect(0, 100, 200, 140));
    struct Case
    {
        const char* what;
        std::vector<COlvoObject*> selected;
        std::function<bool(CEditContext&, CEditFeedback&)> action;
    } cases[] = {
        {"delete with nothing selected", {}, DeleteSelection},
        {"duplicate with nothing selected", {}, DuplicateOnPage},
        {"duplicate a theme frame on its page", {pTheme}, DuplicateOnPage},
        {"duplicate to the next page from the last", {pCard}, DuplicateToNextPage},
        {"duplicate to following pages from the last", {pCard}, DuplicateToFollowingPages},
        {"move by nothing",
         {pCard},
         [](CEditContext& c, CEditFeedback& f) {
             // No offset and no card to drop into: neither place nor parent would change.
             return MoveHere(c, f, CDropInfo{-1, CSize(0, 0), nullptr});
         }},
        {"copy with nothing selected",
         {},
         [](CEditContext& c, CEditFeedback& f) {
             // The offset is not zero, so the empty selection is what stops this copy.
             return CopyHere(c, f, CDropInfo{-1, CSize(5, 5), nullptr});
         }},
        {"move a theme frame into a card",
         {pTheme},
         [pCard](CEditContext& c, CEditFeedback& f) {
             // With a zero offset the new parent would be the one change, and a theme frame does
             // not take one.
             return MoveHere(c, f, CDropInfo{-1, CSize(0, 0), pCard});
         }},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        Doc().DeselectAll();
        for (COlvoObject* p : k.selected)
            p->SetSelect(true);
        CEditContext c = Context();
        CEditFeedback f;
        EXPECT_FALSE(k.action(c, f));
        EXPECT_FALSE(f.HasChanged());
        // The list is never cleared between cases, so a step left by an earlier case would show
        // here as well.
        EXPECT_TRUE(UndoNames().empty());
        // The card and the theme frame. Deleted elements are counted too, so a stray copy would
        // show even if it had been marked deleted again.
        EXPECT_EQ(Chain(&Page()).size(), 2u);
    }
}

// ---------------------------------------------------------------------------
// delete

TEST_F(DeleteDuplicateCommands, DeletingTheLastCardOfAnIslandTurnsItsHeadingBackIntoACard)
{
    // An island with a single card, so that deleting this card leaves it empty.
    COlvoObject* pIsland = AddIsland(CRect(100, 100, 220, 140), {CRect(110, 160, 170, 190)});
    COlvoObject* pCard = pIsland->GetChild();
    COlvoObject* pOther = Add(ElementKind::Card, CRect(400, 100, 460, 130));
    COlvoObject* pLine = Add(ElementKind::ConnectLine, CRect(170, 175, 400, 115));
    pLine->SetLinkFrom(pCard, 0);
    pLine->SetLinkTo(pOther, 0);
    // Taken before the delete, because afterwards the element is no island and has no heading to
    // compare with.
    const CRect T = pIsland->GetIslandTitleRect(100, false);
    Select({pCard});

    CEditContext c = Context(pCard);
    CEditFeedback f;
    ASSERT_TRUE(DeleteSelection(c, f));
    EXPECT_TRUE(pCard->IsDeleted());
    EXPECT_FALSE(pCard->IsSelected());
    EXPECT_EQ(pCard->GetParent(), nullptr);
    EXPECT_EQ(pIsland->GetChild(), nullptr);
    EXPECT_FALSE(pIsland->IsIslandCard());
    EXPECT_FALSE(pIsland->IsDeleted());
    // Centred on the former heading, its bottom on the heading's bottom.
    const CRect r = pIsland->GetRect(100, true, false, true, true);
    // Both lines state the same centring, first by edges and then by widths. With a heading from
    // 100 to 220 and a card 50 wide, the left edge is 100 + (120 - 50) / 2 = 135. An odd
    // difference loses its half to integer division.
    EXPECT_EQ(r.left, T.left + (T.right + r.left - r.right - T.left) / 2);
    EXPECT_EQ(r.left, T.left + (T.Width() - r.Width()) / 2);
    EXPECT_EQ(r.bottom, T.bottom);
    // The line lets go of the deleted card and keeps its other end.
    EXPECT_EQ(pLine->GetLinkFromObject(), nullptr);
    EXPECT_EQ(pLine->GetLinkToObject(), pOther);
    // Deleted elements stay in the list for undo.
    EXPECT_EQ(Chain(&Page()).size(), 4u);
    EXPECT_TRUE(f.HasSelectionChanged());
    EXPECT_TRUE(f.HasCurrentChanged());
    // The deleted card was the context's current element. The feedback has to report the change
    // and give null, or the caller would go on working with a deleted element.
    EXPECT_EQ(f.GetCurrent(), nullptr);
    EXPECT_TRUE(f.IsRepaintAll());
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"削除"});
}

TEST_F(DeleteDuplicateCommands, DeletingAnIslandTakesItsCardsAndAFactorLineWhatItOwns)
{
    COlvoObject* pIsland = AddIsland(CRect(0, 0, 100, 30), {CRect(0, 50, 40, 70), CRect(50, 50, 90, 70)});
    COlvoObject* pA = pIsland->GetChild();
    COlvoObject* pB = pA->GetYounger();
    COlvoObject* pFactor = Add(ElementKind::FactorLine, CRect(0, 300, 200, 300));
    COlvoObject* pLabel = Add(ElementKind::TextBox, CRect(20, 280, 80, 298));
    pLabel->SetOwner(pFactor);
    COlvoObject* pKept = Add(ElementKind::Rectangle, CRect(500, 0, 540, 40));
    COlvoObject* pTheme = Add(ElementKind::Theme, CRect(0, 400, 200, 440));
    // Makes sure the page knows of its theme frame first; otherwise the check after the delete
    // would pass without proving anything.
    ASSERT_TRUE(Page().HasThemeFrame());
    // The island is selected together with one of its own cards, so that card is reached twice.
    // The other card and the label are not selected and have to follow from the island and the
    // factor line.
    Select({pIsland, pA, pFactor, pTheme});
    CEditContext c = Context();
    CEditFeedback f;
    ASSERT_TRUE(DeleteSelection(c, f));
    for (COlvoObject* p : {pIsland, pA, pB, pFactor, pLabel, pTheme})
        EXPECT_TRUE(p->IsDeleted());
    EXPECT_FALSE(pKept->IsDeleted());
    EXPECT_EQ(Visible(&Page()), std::vector<COlvoObject*>{pKept});
    EXPECT_FALSE(Page().HasThemeFrame());
    // The island was deleted whole: its cards keep their tree for undo.
    EXPECT_EQ(pA->GetParent(), pIsland);
}

// ---------------------------------------------------------------------------
// moves and copies of the drop menu

TEST_F(DeleteDuplicateCommands, MoveToAnotherPageTakesEachElementOnceAndKeepsItsTree)
{
    COlvoPage* pSource = &Page();
    COlvoPage* pTarget = Doc().InsertPage(1, "b");
    COlvoObject* pIsland = AddIsland(CRect(100, 100, 200, 130), {CRect(100, 150, 150, 180), CRect(170, 150, 220, 180)});
    COlvoObject* pA = pIsland->GetChild();
    COlvoObject* pB = pA->GetYounger();
    COlvoObject* pStays = Add(ElementKind::Card, CRect(400, 100, 450, 130));
    COlvoObject* pInner = Add(ElementKind::ConnectLine, CRect(150, 165, 170, 165));
    pInner->SetLinkFrom(pA, 0);
    pInner->SetLinkTo(pB, 0);
    // Runs from a card that moves to one that stays, so it cannot keep both ends on one page.
    COlvoObject* pHalf = Add(ElementKind::ConnectLine, CRect(220, 165, 400, 115));
    pHalf->SetLinkFrom(pB, 0);
    pHalf->SetLinkTo(pStays, 0);
    COlvoObject* pLoose = Add(ElementKind::Rectangle, CRect(0, 400, 50, 450));
    Select({pIsland, pInner, pHalf, pLoose});
    const CRect looseBefore = Body(pLoose);
    // The drop goes to the page of the context, so the target page must be current before the
    // context is built. The selection stays behind on the source page.
    Doc().SelectPage(1);

    CEditContext c = Context();
    ASSERT_EQ(c.pPage, pTarget);
    CEditFeedback f;
    // The 0 is the index of the page the elements come from; the context stands on page 1.
    ASSERT_TRUE(MoveHere(c, f, CDropInfo{0, CSize(10, 20), nullptr}));
    // The line held by an element that stays stays with it, let go of.
    EXPECT_EQ(Chain(pSource), (std::vector<COlvoObject*>{pStays, pHalf}));
    EXPECT_EQ(pHalf->GetLinkFromObject(), nullptr);
    EXPECT_EQ(pHalf->GetLinkFromID(), 0u);
    EXPECT_EQ(pHalf->GetLinkToObject(), pStays);
    // The elements arrive in their page order, with the ones that stayed left out, and the
    // island's cards follow it without having been selected.
    EXPECT_EQ(Chain(pTarget), (std::vector<COlvoObject*>{pIsland, pA, pB, pInner, pLoose}));
    EXPECT_EQ(pTarget->GetObjectCount(), 5);
    EXPECT_EQ(pSource->GetObjectCount(), 2);
    EXPECT_EQ(pIsland->GetChild(), pA);
    EXPECT_EQ(pA->GetYounger(), pB);
    EXPECT_EQ(pB->GetParent(), pIsland);
    // Links are held as pointers and as IDs; after a move both must still name the same elements,
    // since these were moved and not copied.
    EXPECT_EQ(pB->m_ObjectData.ParentID, pIsland->GetID());
    EXPECT_EQ(pIsland->m_ObjectData.ChildID, pA->GetID());
    EXPECT_EQ(pInner->GetLinkFromID(), pA->GetID());
    EXPECT_EQ(pInner->GetLinkToID(), pB->GetID());
    CRect expected = looseBefore;
    expected.OffsetRect(10, 20);
    EXPECT_EQ(Body(pLoose), expected);
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"移動"});
}

TEST_F(DeleteDuplicateCommands, MoveToAnotherPageOfManyNestedElementsIsComplete)
{
    // A chain of islands nested deep and a wide flat selection: each
    // element leaves once, in page order.
    COlvoPage* pSource = &Page();
    COlvoPage* pTarget = Doc().InsertPage(1, "b");
    constexpr int kDepth = 40;
    constexpr int kWide = 3000;
    COlvoObject* pTop = Add(ElementKind::Card, CRect(0, 0, 40, 20));
    // The card the next one is hung under; after the loop it is the deepest of the chain.
    COlvoObject* pUp = pTop;
    for (int i = 0; i < kDepth; ++i)
    {
        // Linked by hand: laying out nested islands is not what is tested.
        COlvoObject* pCard = Add(ElementKind::Card, CRect(0, 30 + i, 40, 50 + i));
        // Both directions are set, as the move goes down by the child and GetRoot climbs by the
        // parent.
        pCard->SetParent(pUp);
        pUp->SetChild(pCard);
        pUp = pCard;
    }
    for (int i = 0; i < kWide; ++i)
        Add(ElementKind::Rectangle, CRect(i, 500, i + 10, 510))->SetSelect(true);
    // Just the top of the chain is selected: the 40 cards below it have to be found through the
    // tree.
    pTop->SetSelect(true);
    const std::vector<COlvoObject*> before = Chain(pSource);
    // 1 + 40 + 3000 = 3041 elements. An assert, because the comparisons below mean little if the
    // page was not built as intended.
    ASSERT_EQ(before.size(), static_cast<size_t>(1 + kDepth + kWide));

    const std::vector<COlvoObject*> moved = MoveElementsToPage(pSource, pTarget);
    // The returned list has to match the former page order exactly, so an element that is missing,
    // repeated or out of place fails here.
    EXPECT_EQ(moved, before);
    EXPECT_EQ(Chain(pTarget), before);
    EXPECT_EQ(pSource->GetObjectCount(), 0);
    EXPECT_EQ(pSource->GetFirstObject(), nullptr);
    // Climbs 40 parents from the deepest card, which shows that the nesting came through the move
    // unbroken.
    EXPECT_EQ(pUp->GetRoot(), pTop);
    std::set<DWORD> ids;
    for (COlvoObject* p : moved)
        ids.insert(p->GetID());
    EXPECT_EQ(ids.size(), moved.size());
}

TEST_F(DeleteDuplicateCommands, CopyHereIntoACardMakesTheCopyItsChild)
{
    COlvoObject* pTarget = Add(ElementKind::Card, CRect(300, 100, 400, 160));
    COlvoObject* pCard = Add(ElementKind::Card, CRect(100, 100, 200, 160));
    Select({pCard});
    CEditContext c = Context(pCard);
    CEditFeedback f;
    // An offset of 200 takes the card from 100 to 300, onto the target card, which is also named
    // as the element to drop into.
    ASSERT_TRUE(CopyHere(c, f, CDropInfo{0, CSize(200, 0), pTarget}));
    COlvoObject* pCopy = Page().GetLastObject();
    EXPECT_EQ(pCopy->GetParent(), pTarget);
    EXPECT_EQ(pTarget->GetChild(), pCopy);
    // The copy alone gets the parent; the source stays free.
    EXPECT_EQ(pCard->GetParent(), nullptr);
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"コピー"});
}

// ---------------------------------------------------------------------------
// relate positions and undo names

TEST_F(DeleteDuplicateCommands, RelateCommandsTakeTheirPositions)
{
    // Indexed by the command's distance from 32939: the first gives 15, the second 0, the last,
    // 32948, gives 10. The order is irregular, so a position cannot be worked out from the number
    // by subtraction.
    const std::vector<int> positions = {15, 0, 5, 3, 6, 4, 7, 8, 9, 10};
    for (UINT n = 0; n < positions.size(); ++n)
        EXPECT_EQ(RelatePositionOf(32939 + n), positions[n]) << 32939 + n;
    // The nearest numbers outside the range on either side. They give -1 because 0 is a real
    // position.
    EXPECT_EQ(RelatePositionOf(32938), -1);
    EXPECT_EQ(RelatePositionOf(32949), -1);
    EXPECT_EQ(RelatePositionOf(32950), -1);
}

TEST_F(DeleteDuplicateCommands, UndoAndRedoListTheirStepsNewestFirst)
{
    COlvoObject* pCard = Add(ElementKind::Card, CRect(0, 0, 50, 30));
    Select({pCard});
    CEditContext c = Context(pCard);
    CEditFeedback f;
    ASSERT_TRUE(DuplicateOnPage(c, f));
    // The duplicate moved the selection to the copy. The context is brought up to date before the
    // next command, so that the delete works on the copy and not on the state from before.
    c.Refresh();
    ASSERT_TRUE(DeleteSelection(c, f));
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"削除", "複製"}));
    EXPECT_TRUE(Names(Doc().GetRedoNames()).empty());
    // Undo comes back while a writer runs; here nobody posts it again.
    int nResult;
    // ResultPosted means the undo has not been done yet. The loop waits for the writers and asks
    // again until the result is something else, which the assert below then checks.
    while ((nResult = Doc().Undo()) == CUndoStore::ResultPosted)
        CUndoStore::WaitForWriters();
    ASSERT_EQ(nResult, CUndoStore::ResultDone);
    // The undone delete leaves the undo list and appears in the redo list, while the older
    // duplicate remains to be undone.
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"複製"});
    EXPECT_EQ(Names(Doc().GetRedoNames()), std::vector<std::string>{"削除"});
    // The copy is back after the undo of its delete.
    EXPECT_EQ(Visible(Doc().GetCurrentPage()).size(), 2u);
}

} // namespace

} // namespace delete_duplicate_commands_test
