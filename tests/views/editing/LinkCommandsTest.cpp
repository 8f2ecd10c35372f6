// The link commands: where the new element lands in each of the eight
// directions for new elements narrower and wider than the current one, the
// connecting line between them, the selection and the one undo step.
#include "views/editing/LinkCommands.h"
#include "tests/views/editing/EditingTestSupport.h"

#include <string>

// This file's own names, apart from those of the files built with it.
namespace link_commands_test
{

namespace
{

// Runs the link commands on a small document and compares the results with fixed numbers. The
// tests take the placement and the button mapping by themselves first, then whole commands, their
// undo and their refusals. A command gets its new elements through a callback, so the fixture
// supplies one that makes plain shapes of a known size and can record which tools were asked for.
// Tests that loop over whole commands start each case with an empty document, because page order
// and undo count are checked as absolute values.
class LinkCommands : public EditingTest
{
protected:
    // Makes elements the way the view makes them for a tool: a rectangle of
    // the given size for any shape tool, a connecting line for the line.
    CToolElementMaker Maker(CSize size, std::vector<UINT>* pAsked = nullptr)
    {
        // The size and the pointer are captured by value, so the list behind pAsked must outlive
        // the returned maker. With a null pointer nothing is recorded.
        return [this, size, pAsked](UINT nTool) -> COlvoObject* {
            if (pAsked != nullptr)
                pAsked->push_back(nTool);
            // Only the line's tool is told apart; any other number gives a rectangle.
            const int nKind = nTool == kLinkLineTool ? ElementKind::ConnectLine : ElementKind::Rectangle;
            auto* p = new COlvoObject(nKind, &Doc().GetStyleTable(), 20, 4, 8);
            p->SetRect(nTool == kLinkLineTool ? CRect(0, 0, 40, 40) : CRect(0, 0, size.cx, size.cy));
            return p;
        };
    }
    static CRect Body(COlvoObject* p) { return p->GetRect(100, true, false, true, false); }
    // A new empty document for the next case of a table.
    void Fresh()
    {
        // The old document goes first, then pending undo writers finish, and only then is the next
        // one made. Element pointers from the case before are dead after this.
        m_doc.reset();
        CUndoStore::WaitForWriters();
        m_doc = std::make_unique<COlvoDoc>();
        // The unique_ptr owns the document, so it must not delete itself when its last view goes.
        m_doc->m_bAutoDelete = FALSE;
    }
};

// P is 200..300 x 100..160 (100 x 60).
const CRect kFrom(200, 100, 300, 160);

// Directions run row by row around the element, leaving out the middle: 0 to 2 above, 3 left, 4
// right, 5 to 7 below. The gap is 32 units: direction 0 with 40 x 20 gives 200 - 32 - 40 = 128 and
// 100 - 32 - 20 = 48. A corner may be negative, as 100 - 32 - 75 = -7 shows; it is not clamped to
// the page.
TEST_F(LinkCommands, CornerOfEachDirectionForNarrowerAndWiderElements)
{
    struct Case
    {
        int nDirection;
        CSize size;
        CPoint expected;
    };
    // Narrower 40 x 20: centred offsets (100-40)/2 = 30, (60-20)/2 = 20.
    // Wider 131 x 75: (100-131)/2 = -15 and (60-75)/2 = -7, rounded toward
    // zero, not down.
    const Case cases[] = {
        {0, {40, 20}, {128, 48}},  {1, {40, 20}, {230, 48}},  {2, {40, 20}, {332, 48}},   {3, {40, 20}, {128, 120}},
        {4, {40, 20}, {332, 120}}, {5, {40, 20}, {128, 192}}, {6, {40, 20}, {230, 192}},  {7, {40, 20}, {332, 192}},
        {0, {131, 75}, {37, -7}},  {1, {131, 75}, {185, -7}}, {2, {131, 75}, {332, -7}},  {3, {131, 75}, {37, 93}},
        {4, {131, 75}, {332, 93}}, {5, {131, 75}, {37, 192}}, {6, {131, 75}, {185, 192}}, {7, {131, 75}, {332, 192}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("direction " + std::to_string(c.nDirection) + " width " + std::to_string(c.size.cx));
        EXPECT_EQ(LinkedElementCorner(kFrom, c.size, c.nDirection), c.expected);
    }
}

TEST_F(LinkCommands, PaletteButtonsNameTheirDirections)
{
    // The command numbers do not follow the directions: 33110 is 5 but 33108 is 6, so the
    // direction cannot be had by subtraction. 33105 and 33107 lie inside the range and still give
    // -1.
    const std::pair<UINT, int> buttons[] = {{33101, 0}, {33102, 1}, {33103, 2}, {33104, 3},  {33106, 4},
                                            {33110, 5}, {33108, 6}, {33109, 7}, {33105, -1}, {33107, -1}};
    for (const auto& [nCommand, nDirection] : buttons)
        EXPECT_EQ(LinkDirectionOfCommand(nCommand), nDirection) << nCommand;
}

TEST_F(LinkCommands, EveryDirectionPlacesLinksAndSelectsTheNewElement)
{
    struct Case
    {
        int nDirection;
        CSize size;
        int nArrowMode;
    };
    // The wider size is used for 1, 3, 4 and 6, the directions that centre on one axis, where its
    // offset is negative. Each arrow mode from 0 to 3 occurs twice.
    const Case cases[] = {{0, {40, 20}, 0},  {1, {131, 75}, 1}, {2, {40, 20}, 2},  {3, {131, 75}, 3},
                          {4, {131, 75}, 0}, {5, {40, 20}, 1},  {6, {131, 75}, 2}, {7, {40, 20}, 3}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE("direction " + std::to_string(k.nDirection));
        Fresh();
        COlvoObject* pFrom = Add(ElementKind::Rectangle, kFrom);
        // An unrelated element after the source shows that new elements go to the end of the page,
        // not right behind the source.
        COlvoObject* pOther = Add(ElementKind::Ellipse, CRect(600, 600, 640, 640));
        Select({pFrom});
        CEditContext c = Context(pFrom);
        ASSERT_TRUE(CanCreateLinkedElement(c));
        CEditFeedback f;
        std::vector<UINT> asked;
        const CLinkedElement made = CreateLinkedElement(c, f, k.nDirection, 32785, k.nArrowMode, Maker(k.size, &asked));
        ASSERT_NE(made.pElement, nullptr);
        ASSERT_NE(made.pLine, nullptr);
        // The shape is asked for before the line, each exactly once.
        EXPECT_EQ(asked, (std::vector<UINT>{32785, kLinkLineTool}));

        // The table test above fixes this function's numbers, so here it can serve as the expected
        // value. Direction 6 with 131 x 75 gives the corner (185, 192).
        const CPoint corner = LinkedElementCorner(kFrom, k.size, k.nDirection);
        EXPECT_EQ(Body(made.pElement), CRect(corner, k.size));
        EXPECT_EQ(Body(pFrom), kFrom);
        // The page holds the new element, then the line, after the others.
        EXPECT_EQ(PageOrder(), (std::vector<COlvoObject*>{pFrom, pOther, made.pElement, made.pLine}));
        // Each end is held both as a pointer and as an ID, and the two must agree.
        EXPECT_EQ(made.pLine->GetLinkFromObject(), pFrom);
        EXPECT_EQ(made.pLine->GetLinkFromID(), pFrom->GetID());
        EXPECT_EQ(made.pLine->GetLinkFromPos(), 0);
        EXPECT_EQ(made.pLine->GetLinkToObject(), made.pElement);
        EXPECT_EQ(made.pLine->GetLinkToID(), made.pElement->GetID());
        EXPECT_EQ(made.pLine->GetLinkToPos(), 0);
        // The line carries the arrow mode in its figure width.
        EXPECT_EQ(made.pLine->GetFigureWidth(), k.nArrowMode);

        // The new element alone is selected and current.
        EXPECT_FALSE(pFrom->IsSelected());
        EXPECT_FALSE(made.pLine->IsSelected());
        EXPECT_TRUE(made.pElement->IsSelected());
        EXPECT_TRUE(f.HasCurrentChanged());
        EXPECT_EQ(f.GetCurrent(), made.pElement);
        EXPECT_TRUE(f.HasSelectionChanged());
        EXPECT_TRUE(f.HasChanged());
        // The context was built before the call with the source as current, so the command has to
        // update it in place.
        EXPECT_EQ(c.sel.nSelectCount, 1);
        EXPECT_EQ(c.sel.pCurrent, made.pElement);

        ASSERT_EQ(UndoCount(), 1u);
        EXPECT_EQ(U(Doc().GetUndoNames().front()), "追加");
    }
}

TEST_F(LinkCommands, OneUndoStepTakesBothElementsAway)
{
    COlvoObject* pFrom = Add(ElementKind::Rectangle, kFrom);
    // Kept by value, so that the check after the undo does not rest on the old pointer.
    const DWORD nFrom = pFrom->GetID();
    Select({pFrom});
    CEditContext c = Context(pFrom);
    CEditFeedback f;
    ASSERT_NE(CreateLinkedElement(c, f, 4, 32785, 2, Maker({40, 20})).pElement, nullptr);
    ASSERT_EQ(PageOrder().size(), 3u);

    int nResult;
    // A posted result means the undo has not been carried out yet: wait for the writers and ask
    // again until another result comes.
    while ((nResult = Doc().Undo()) == CUndoStore::ResultPosted)
        CUndoStore::WaitForWriters();
    ASSERT_EQ(nResult, CUndoStore::ResultDone);
    const std::vector<COlvoObject*> left = PageOrder();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->GetID(), nFrom);
    EXPECT_EQ(Body(left[0]), kFrom);
}

TEST_F(LinkCommands, WithoutOneSelectedElementNothingIsMade)
{
    struct Case
    {
        const char* name;
        int nSelected;
    };
    for (const Case& k : {Case{"none", 0}, Case{"two", 2}})
    {
        SCOPED_TRACE(k.name);
        Fresh();
        COlvoObject* a = Add(ElementKind::Rectangle, kFrom);
        COlvoObject* b = Add(ElementKind::Rectangle, CRect(400, 100, 440, 140));
        if (k.nSelected == 2)
            Select({a, b});
        // The first element is passed as current in both cases, so with nothing selected a current
        // element alone is not enough.
        CEditContext c = Context(a);
        EXPECT_FALSE(CanCreateLinkedElement(c));
        CEditFeedback f;
        std::vector<UINT> asked;
        const CLinkedElement made = CreateLinkedElement(c, f, 4, 32785, 0, Maker({40, 20}, &asked));
        EXPECT_EQ(made.pElement, nullptr);
        // The refusal comes before the maker is called, so there is no element to dispose of.
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(PageOrder().size(), 2u);
        EXPECT_EQ(UndoCount(), 0u);
        EXPECT_FALSE(f.HasChanged());
    }
}

TEST_F(LinkCommands, AnElementThatCannotBeMadeLeavesNoStep)
{
    COlvoObject* pFrom = Add(ElementKind::Rectangle, kFrom);
    Select({pFrom});
    CEditContext c = Context(pFrom);
    CEditFeedback f;
    // The line's tool makes nothing.
    const CToolElementMaker shapesOnly = [this](UINT nTool) -> COlvoObject* {
        // The shape can be made but its line cannot, so the command must give up the whole pair:
        // no lone shape on the page, the source still selected and no undo step.
        if (nTool == kLinkLineTool)
            return nullptr;
        auto* p = new COlvoObject(ElementKind::Rectangle, &Doc().GetStyleTable(), 20, 4, 8);
        p->SetRect(CRect(0, 0, 10, 10));
        return p;
    };
    EXPECT_EQ(CreateLinkedElement(c, f, 1, 32785, 0, shapesOnly).pElement, nullptr);
    EXPECT_EQ(PageOrder(), std::vector<COlvoObject*>{pFrom});
    EXPECT_TRUE(pFrom->IsSelected());
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_FALSE(f.HasChanged());
}

} // namespace

} // namespace link_commands_test
