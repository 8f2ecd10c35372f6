// The selection summary the editing commands' update rules read.
#include "tests/views/editing/EditingTestSupport.h"

// This file's own names, apart from those of the files built with it.
namespace selection_summary_test
{

namespace
{

class SelectionSummary : public EditingTest
{
};

TEST_F(SelectionSummary, EmptyPageAndNoSelection)
{
    // A null page is accepted and gives an empty summary. The common animation is -1 then, since 0
    // is an effect value elements can have.
    CSelectionSummary s = CSelectionSummary::Of(nullptr, false);
    EXPECT_EQ(s.nSelectCount, 0);
    EXPECT_EQ(s.nCommonAnimation, -1);
    Add(ElementKind::Rectangle, CRect(0, 0, 10, 10));
    s = CSelectionSummary::Of(&Page(), false);
    EXPECT_EQ(s.nSelectCount, 0);
    EXPECT_EQ(s.pCurrent, nullptr);
    // The flags that speak of the whole selection are false when nothing is selected, not true for
    // want of a counterexample.
    EXPECT_FALSE(s.bAllIslandHeads);
    EXPECT_FALSE(s.bAllPlainFigures);
}

TEST_F(SelectionSummary, CountsTopLevelAndResizable)
{
    COlvoObject* pIsland = AddIsland(CRect(0, 0, 100, 40), {CRect(10, 50, 60, 70), CRect(70, 50, 120, 70)});
    COlvoObject* pCard = pIsland->GetChild();
    COlvoObject* pRect = Add(ElementKind::Rectangle, CRect(200, 0, 260, 30));
    COlvoObject* pTheme = Add(ElementKind::Theme, CRect(300, 0, 400, 30));
    Select({pIsland, pCard, pRect, pTheme});
    const CSelectionSummary s = CSelectionSummary::Of(&Page(), false);
    EXPECT_EQ(s.nSelectCount, 4);
    // The card lies inside its selected island.
    EXPECT_EQ(s.nTopSelectCount, 3);
    // Cards, islands and themes keep their size.
    EXPECT_EQ(s.nResizableSelectCount, 1);
    EXPECT_TRUE(s.bThemeSelected);
    EXPECT_TRUE(s.bFrameSelected);
    EXPECT_FALSE(s.bLineSelected);
    EXPECT_FALSE(s.bAllIslandHeads);
    EXPECT_FALSE(s.bSingleCard);
    EXPECT_FALSE(s.bAllPlainFigures);
    // The last selected element in page order is current unless one is given.
    EXPECT_EQ(s.pCurrent, pTheme);
    EXPECT_EQ(CSelectionSummary::Of(&Page(), false, pRect).pCurrent, pRect);
    // One no longer on the page is never touched: the last selected stands.
    auto* pGone = reinterpret_cast<COlvoObject*>(alignof(COlvoObject));
    // The pointer is not null but leads to no object, so the summary may compare it with the
    // page's elements and must not read through it.
    EXPECT_EQ(CSelectionSummary::Of(&Page(), false, pGone).pCurrent, pTheme);
}

TEST_F(SelectionSummary, KindFlags)
{
    struct Case
    {
        std::vector<int> kinds;
        bool bSingleCard, bAllText, bLine, bBracket, bPlain;
    };
    // Text boxes count as plain figures, but a text box with a rich one is neither all text nor
    // all plain. A line sets its flag even when mixed with a rectangle, while the single-card flag
    // fails at a second card.
    const Case cases[] = {
        {{ElementKind::Card}, true, false, false, false, false},
        {{ElementKind::Card, ElementKind::Card}, false, false, false, false, false},
        {{ElementKind::TextBox, ElementKind::TextBox}, false, true, false, false, true},
        {{ElementKind::TextBox, ElementKind::RichTextBox}, false, false, false, false, false},
        {{ElementKind::Line, ElementKind::Rectangle}, false, false, true, false, true},
        {{ElementKind::Bezier}, false, false, true, false, true},
        {{ElementKind::VertBrace, ElementKind::Ellipse}, false, false, false, true, true},
        {{ElementKind::Note}, false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "first kind " << c.kinds.front() << ", " << c.kinds.size() << " kinds");
        // Each row starts on a new document, so that elements of the row before can't enter the
        // summary.
        m_doc = std::make_unique<COlvoDoc>();
        // The smart pointer owns the document, which must therefore not delete itself as well.
        m_doc->m_bAutoDelete = FALSE;
        // Elements are 40 wide and set 50 apart, so none overlaps the next.
        int x = 0;
        for (int nKind : c.kinds)
        {
            Add(nKind, CRect(x, 0, x + 40, 30))->SetSelect(true);
            x += 50;
        }
        const CSelectionSummary s = CSelectionSummary::Of(&Page(), false);
        EXPECT_EQ(s.nSelectCount, static_cast<int>(c.kinds.size()));
        EXPECT_EQ(s.bSingleCard, c.bSingleCard);
        EXPECT_EQ(s.bAllTextFrames, c.bAllText);
        EXPECT_EQ(s.bLineSelected, c.bLine);
        EXPECT_EQ(s.bBracketSelected, c.bBracket);
        EXPECT_EQ(s.bAllPlainFigures, c.bPlain);
    }
}

TEST_F(SelectionSummary, IslandHeadsAnimationDeletedAndProtected)
{
    COlvoObject* pA = AddIsland(CRect(0, 0, 100, 40), {CRect(10, 50, 60, 70)});
    COlvoObject* pB = AddIsland(CRect(200, 0, 300, 40), {CRect(210, 50, 260, 70)});
    pB->SetOpen(false, false);
    Select({pA, pB});
    pA->SetAnimationEffect(3);
    pB->SetAnimationEffect(3);
    CSelectionSummary s = CSelectionSummary::Of(&Page(), false);
    // Open or closed, both head islands.
    EXPECT_TRUE(s.bAllIslandHeads);
    EXPECT_EQ(s.nCommonAnimation, 3);
    pB->SetAnimationEffect(4);
    // Different effects, 3 and 4, give the same -1 as an empty selection; a caller that needs to
    // tell them apart must look at the count.
    EXPECT_EQ(CSelectionSummary::Of(&Page(), false).nCommonAnimation, -1);

    COlvoObject* pGone = Add(ElementKind::Rectangle, CRect(0, 100, 10, 110));
    pGone->SetSelect(true);
    pGone->SetDeleted(true);
    COlvoObject* pLocked = Add(ElementKind::Rectangle, CRect(0, 200, 10, 210));
    pLocked->SetSelect(true);
    pLocked->SetProtected(true);
    s = CSelectionSummary::Of(&Page(), false);
    // Both new rectangles have their selected flag set, but neither counts: one is deleted and the
    // other protected. Ignoring protection then adds the second one, which makes three, ends the
    // island-heads flag and becomes current as the last on the page.
    EXPECT_EQ(s.nSelectCount, 2);
    EXPECT_TRUE(s.bAllIslandHeads);
    s = CSelectionSummary::Of(&Page(), true);
    EXPECT_EQ(s.nSelectCount, 3);
    EXPECT_FALSE(s.bAllIslandHeads);
    EXPECT_EQ(s.pCurrent, pLocked);
}

TEST_F(SelectionSummary, UndoStepIsDroppedUnlessKept)
{
    CEditContext c = Context();
    {
        // The step is recorded as soon as the object is made and taken off again when it goes out
        // of scope, unless Keep was called. A command that ends early so leaves no empty step
        // behind.
        CUndoStep step(c, 40241);
        EXPECT_TRUE(step.IsRecorded());
        EXPECT_EQ(UndoCount(), 1u);
    }
    EXPECT_EQ(UndoCount(), 0u);
    {
        CUndoStep step(c, 40241);
        step.Keep();
    }
    ASSERT_EQ(UndoCount(), 1u);
    // The step's name comes from the command number given to the constructor.
    EXPECT_EQ(U(Doc().GetUndoNames().back()), "移動");
}

} // namespace

} // namespace selection_summary_test
