// The layout commands: alignment, spacing and packing, centring on the
// paper, same size and stacking order, in exact page units.
#include "views/editing/LayoutCommands.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "tests/views/editing/EditingTestSupport.h"

#include <string>

// This file's own names, apart from those of the files built with it.
namespace layout_commands_test
{

namespace
{

using namespace LayoutCommand;

class LayoutCommands : public EditingTest
{
protected:
    COlvoObject* Box(int x, int y, int cx, int cy) { return Add(ElementKind::Rectangle, CRect(x, y, x + cx, y + cy)); }
    bool Run(UINT nCommand, COlvoObject* pCurrent = nullptr)
    {
        CEditContext c = Context(pCurrent);
        CEditFeedback f;
        const bool bDone = RunLayoutCommand(c, f, nCommand);
        EXPECT_EQ(f.HasChanged(), bDone);
        return bDone;
    }
    static CPoint At(COlvoObject* p) { return Rect100(p).TopLeft(); }
    // The paper's printable width and height from tenths of a millimetre.
    void SetPaper(LONG nWidth, LONG nHeight)
    {
        FormData& form = Page().GetForm()->Form;
        form.Width = nWidth;
        form.Height = nHeight;
        form.Margin = RECT{0, 0, 0, 0};
    }
};

TEST_F(LayoutCommands, AlignAgainstTheCurrentElement)
{
    struct Case
    {
        UINT nCommand;
        CPoint a, b; // where the two others end
    };
    // The reference is 101 wide and 41 high at (0, 0); the others are 50 x
    // 20 at (300, 100) and 151 x 61 at (400, 200): the wider one's centring
    // offset truncates toward zero, -25 not -26.
    const Case cases[] = {
        {AlignLeft, {0, 100}, {0, 200}},
        {AlignRight, {51, 100}, {-50, 200}},
        {AlignTop, {300, 0}, {400, 0}},
        {AlignBottom, {300, 21}, {400, -20}},
        {AlignCentresHorz, {25, 100}, {-25, 200}},
        {AlignCentresVert, {300, 10}, {400, -10}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nCommand);
        m_doc = std::make_unique<COlvoDoc>();
        m_doc->m_bAutoDelete = FALSE;
        COlvoObject* pRef = Box(0, 0, 101, 41);
        COlvoObject* pA = Box(300, 100, 50, 20);
        COlvoObject* pB = Box(400, 200, 151, 61);
        Select({pRef, pA, pB});
        ASSERT_TRUE(Run(c.nCommand, pRef));
        EXPECT_EQ(At(pRef), CPoint(0, 0));
        EXPECT_EQ(At(pA), c.a);
        EXPECT_EQ(At(pB), c.b);
        ASSERT_EQ(UndoCount(), 1u);
        EXPECT_EQ(U(Doc().GetUndoNames().back()), "移動");
    }
}

TEST_F(LayoutCommands, IslandMemberAsCurrentAlignsToItsSelectedIsland)
{
    COlvoObject* pIsland = AddIsland(CRect(100, 100, 160, 130), {CRect(0, 40, 40, 60)});
    COlvoObject* pMember = pIsland->GetChild();
    COlvoObject* pBox = Box(400, 300, 50, 20);
    Select({pIsland, pMember, pBox});
    const CRect island = Rect100(pIsland);
    const CRect member = Rect100(pMember);
    CEditContext c = Context(pMember);
    EXPECT_EQ(GetAlignReference(c), island);
    CEditFeedback f;
    ASSERT_TRUE(AlignCommand(c, f, AlignLeft));
    EXPECT_EQ(Rect100(pIsland), island);
    EXPECT_EQ(Rect100(pMember), member);
    EXPECT_EQ(At(pBox).x, island.left);
}

TEST_F(LayoutCommands, EvenSpacing)
{
    struct Case
    {
        const char* name;
        std::vector<CRect> boxes; // in page order
        std::vector<int> lefts;   // where they end
    };
    const Case cases[] = {
        // Span 0..241, widths 120: (241 - 120) / 2 = 60, the last one ends
        // a unit short.
        {"plain", {{0, 0, 50, 10}, {100, 0, 130, 10}, {201, 0, 241, 10}}, {0, 110, 200}},
        // Order by left edge, not page order.
        {"sorted", {{201, 0, 241, 10}, {0, 0, 50, 10}, {100, 0, 130, 10}}, {200, 0, 110}},
        // Widths 300 in a span of 151: (151 - 300) / 2 = -74, overlapping.
        {"negative gap", {{0, 0, 100, 10}, {51, 0, 151, 10}, {10, 0, 110, 10}}, {0, 52, 26}},
        // Equal lefts keep page order: the second placed after the first.
        {"tie", {{0, 0, 40, 10}, {0, 20, 30, 30}, {200, 0, 260, 10}}, {0, 105, 200}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_doc = std::make_unique<COlvoDoc>();
        m_doc->m_bAutoDelete = FALSE;
        std::vector<COlvoObject*> elements;
        for (const CRect& rc : c.boxes)
        {
            elements.push_back(Add(ElementKind::Rectangle, rc));
            elements.back()->SetSelect(true);
        }
        ASSERT_TRUE(Run(SpaceAcross));
        for (size_t i = 0; i < elements.size(); ++i)
        {
            EXPECT_EQ(Rect100(elements[i]).left, c.lefts[i]) << i;
            EXPECT_EQ(Rect100(elements[i]).top, c.boxes[i].top) << i;
        }
    }
}

TEST_F(LayoutCommands, VerticalSpacingAndPacking)
{
    COlvoObject* pA = Box(5, 0, 10, 50);
    COlvoObject* pB = Box(7, 100, 10, 30);
    COlvoObject* pC = Box(9, 61, 10, 20);
    Select({pA, pB, pC});
    // Span 0..130, heights 100: gap 15; sorted A, C, B.
    ASSERT_TRUE(Run(SpaceDown));
    EXPECT_EQ(At(pA), CPoint(5, 0));
    EXPECT_EQ(At(pC), CPoint(9, 65));
    EXPECT_EQ(At(pB), CPoint(7, 100));
    // Packed: each starts where the one before ends.
    ASSERT_TRUE(Run(PackDown));
    EXPECT_EQ(At(pA), CPoint(5, 0));
    EXPECT_EQ(At(pC), CPoint(9, 50));
    EXPECT_EQ(At(pB), CPoint(7, 70));
    ASSERT_TRUE(Run(PackAcross));
    EXPECT_EQ(At(pA).x, 5);
    // Sorted by left: A (5), B (7), C (9).
    EXPECT_EQ(At(pB).x, 15);
    EXPECT_EQ(At(pC).x, 25);
    EXPECT_EQ(UndoCount(), 3u);
}

TEST_F(LayoutCommands, CentreOnThePaper)
{
    struct Case
    {
        const char* name;
        UINT nCommand;
        LONG nHorzGap; // tenths; a negative value: no partitions
        CPoint at;
    };
    // 591 tenths are 200 units, 1182 are 400, 59 are 19.
    const Case cases[] = {
        {"horizontal", CentreHorz, -1, {49, 7}},
        {"vertical", CentreVert, -1, {3, 79}},
        {"both", CentreBoth, -1, {49, 79}},
        // Two sections across: (400 - 19) / 2 = 190 wide, the block centred
        // in the first; down (400 - 19) / 2 = 190 as well.
        {"partitioned", CentreBoth, 59, {44, 74}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_doc = std::make_unique<COlvoDoc>();
        m_doc->m_bAutoDelete = FALSE;
        if (c.nHorzGap < 0)
            SetPaper(591, 591);
        else
        {
            SetPaper(1182, 1182);
            Page().SetHorzPartition(1, c.nHorzGap);
            Page().SetVertPartition(1, c.nHorzGap);
            Page().SetPartitioned(true);
        }
        // A block 101 x 41 made of two boxes.
        COlvoObject* pA = Box(3, 7, 50, 41);
        COlvoObject* pB = Box(54, 17, 50, 20);
        Select({pA, pB});
        ASSERT_TRUE(Run(c.nCommand));
        EXPECT_EQ(At(pA), c.at);
        EXPECT_EQ(At(pB), c.at + CSize(51, 10));
        // Centred already: nothing to do, no step.
        EXPECT_FALSE(Run(c.nCommand));
        EXPECT_EQ(UndoCount(), 1u);
    }
}

TEST_F(LayoutCommands, CentringMovesWhatAFactorLineOwns)
{
    SetPaper(591, 591);
    COlvoObject* pLine = Add(ElementKind::FactorLine, CRect(0, 0, 101, 41));
    COlvoObject* pLabel = Box(10, 50, 20, 10);
    pLabel->SetOwner(pLine);
    COlvoObject* pSub = Add(ElementKind::FactorLine, CRect(20, 20, 60, 30));
    pSub->SetOwner(pLine);
    COlvoObject* pSubLabel = Box(30, 70, 20, 10);
    pSubLabel->SetOwner(pSub);
    // Selected with the line, the label still moves once.
    Select({pLine, pLabel});
    const CPoint line = At(pLine);
    const CPoint sub = At(pSub);
    ASSERT_TRUE(Run(CentreBoth));
    const CSize move = At(pLine) - line;
    EXPECT_NE(move, CSize(0, 0));
    EXPECT_EQ(At(pSub), sub + move);
    EXPECT_EQ(At(pLabel), CPoint(10, 50) + move);
    EXPECT_EQ(At(pSubLabel), CPoint(30, 70) + move);
}

TEST_F(LayoutCommands, CentringAFrameMovesTheFramesAroundIt)
{
    SetPaper(1182, 1182); // 400 x 400
    COlvoObject* pBox = Box(0, 0, 20, 20);
    COlvoObject* pFrame = Add(ElementKind::Grid, CRect(100, 100, 190, 160));
    COlvoObject* pRight = Add(ElementKind::Grid, CRect(0, 0, 90, 60));
    pFrame->PutObjectInGridCell(5, pRight);
    ASSERT_EQ(pFrame->GetGridCellObject(5), pRight);
    ASSERT_NE(pRight->GetParent(), nullptr);
    const CRect frame = Rect100(pFrame);
    const CRect right = Rect100(pRight);
    // Only the frame beside: its cell's parent is not selected.
    pRight->SetSelect(true);
    EXPECT_FALSE(CanRunLayoutCommand(Context(), CentreBoth));
    EXPECT_FALSE(Run(CentreBoth));
    pRight->SetSelect(false);

    Select({pBox, pFrame});
    CRect block = Rect100(pBox);
    block.UnionRect(&block, &frame);
    block.UnionRect(&block, &right);
    ASSERT_TRUE(Run(CentreHorz));
    const int dx = (400 - block.Width()) / 2 - block.left;
    EXPECT_EQ(At(pBox), CPoint(dx, 0));
    EXPECT_EQ(Rect100(pFrame).TopLeft(), frame.TopLeft() + CSize(dx, 0));
    EXPECT_EQ(Rect100(pRight).TopLeft(), right.TopLeft() + CSize(dx, 0));
}

TEST_F(LayoutCommands, SameSize)
{
    COlvoObject* pRef = Box(0, 0, 120, 70);
    COlvoObject* pA = Box(200, 0, 30, 20);
    COlvoObject* pB = Box(300, 0, 40, 25);
    COlvoObject* pCard = Add(ElementKind::Card, CRect(400, 0, 440, 30));
    Select({pRef, pA, pB, pCard});
    const CRect card = Rect100(pCard);
    const CSize ref = Rect100(pRef).Size();
    ASSERT_TRUE(Run(SameWidth, pRef));
    EXPECT_EQ(Rect100(pA).Width(), ref.cx);
    EXPECT_EQ(Rect100(pA).Height(), 20);
    ASSERT_TRUE(Run(SameSize, pRef));
    EXPECT_EQ(Rect100(pB).Size(), ref);
    EXPECT_EQ(Rect100(pA).Size(), ref);
    // A card keeps its size.
    EXPECT_EQ(Rect100(pCard), card);
    EXPECT_EQ(Rect100(pRef).Size(), ref);
    // Every size equal already: no step.
    EXPECT_FALSE(Run(SameHeight, pRef));
    ASSERT_EQ(UndoCount(), 2u);
    EXPECT_EQ(U(Doc().GetUndoNames().front()), "変形");
}

TEST_F(LayoutCommands, StackingOrder)
{
    struct Case
    {
        UINT nCommand;
        std::string selected; // letters of the selected elements
        std::string order;    // the page order after, "" for no change
    };
    const Case cases[] = {
        {BringToFront, "bd", "acebd"}, {BringToFront, "e", ""},       {BringToFront, "de", ""},
        {SendToBack, "bd", "bdace"},   {SendToBack, "a", ""},         {BringForward, "b", "acbde"},
        {BringForward, "bc", "adbce"}, {BringForward, "ac", "badce"}, {BringForward, "de", ""},
        {SendBackward, "d", "abdce"},  {SendBackward, "cd", "acdbe"}, {SendBackward, "bd", "badce"},
        {SendBackward, "a", ""},       {SendBackward, "ab", ""},      {SendBackward, "e", "abced"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nCommand) + " " + c.selected);
        m_doc = std::make_unique<COlvoDoc>();
        m_doc->m_bAutoDelete = FALSE;
        std::vector<COlvoObject*> elements;
        for (int i = 0; i < 5; ++i)
            elements.push_back(Box(i * 10, 0, 30, 30));
        for (char ch : c.selected)
            elements[static_cast<size_t>(ch - 'a')]->SetSelect(true);
        const bool bDone = Run(c.nCommand);
        EXPECT_EQ(bDone, !c.order.empty());
        std::string order;
        for (COlvoObject* p : PageOrder())
            order += static_cast<char>('a' + (std::find(elements.begin(), elements.end(), p) - elements.begin()));
        EXPECT_EQ(order, c.order.empty() ? "abcde" : c.order);
        EXPECT_EQ(UndoCount(), bDone ? 1u : 0u);
        if (bDone)
        {
            EXPECT_EQ(Doc().GetUndoNames().back(), CString(LoadProgramString(GetLayoutUndoName(c.nCommand))));
        }
    }
}

TEST_F(LayoutCommands, StackingKeepsACombinationTogether)
{
    COlvoObject* pA = Box(0, 0, 30, 30);
    COlvoObject* pB = Box(10, 0, 30, 30);
    COlvoObject* pC = Box(20, 0, 30, 30);
    COlvoObject* pD = Box(30, 0, 30, 30);
    // a heads a combination with c; b stays between them on the page.
    pA->SetCombineNext(pC);
    pA->SetSelect(true);
    ASSERT_TRUE(Run(BringToFront));
    EXPECT_EQ(PageOrder(), (std::vector<COlvoObject*>{pB, pD, pA, pC}));
    ASSERT_TRUE(Run(SendToBack));
    EXPECT_EQ(PageOrder(), (std::vector<COlvoObject*>{pA, pC, pB, pD}));
}

TEST_F(LayoutCommands, RefusedRulesLeaveNoStep)
{
    COlvoObject* pA = Box(0, 0, 30, 30);
    COlvoObject* pB = Box(100, 50, 30, 30);
    // Nothing selected: every command refuses.
    for (UINT n : {AlignLeft, SpaceAcross, PackDown, CentreBoth, SameSize, BringToFront, SendBackward})
    {
        EXPECT_FALSE(CanRunLayoutCommand(Context(), n)) << n;
        EXPECT_FALSE(Run(n)) << n;
    }
    // Two elements: no even spacing (no gap count of zero), but packing.
    Select({pA, pB});
    EXPECT_FALSE(CanRunLayoutCommand(Context(), SpaceAcross));
    EXPECT_FALSE(Run(SpaceAcross));
    EXPECT_FALSE(Run(SpaceDown));
    // Every element selected: no stacking order.
    EXPECT_FALSE(Run(BringForward));
    // The same width already.
    EXPECT_FALSE(Run(SameWidth, pA));
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_EQ(At(pB), CPoint(100, 50));
    // Aligned already: nothing moves, no step.
    ASSERT_TRUE(Run(AlignTop, pA));
    EXPECT_FALSE(Run(AlignTop, pA));
    EXPECT_EQ(UndoCount(), 1u);
}

} // namespace

} // namespace layout_commands_test
