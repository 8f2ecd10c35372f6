// The order of the outline: children by their places with a repeated place
// mended, renumbering, and the page's document order kept in step with its
// elements.
#include "tests/views/outline/OutlineHarness.h"

// This file's own names, apart from those of the files built with it.
namespace outline_order_test
{

namespace
{

class OutlineViewOrder : public OutlineHarness
{
protected:
    // A top-level card with one child per place, texts "c1", "c2", ...
    COlvoObject* Family(const std::vector<LONG>& places, std::vector<COlvoObject*>& children)
    {
        COlvoObject* pHead = Card("head");
        for (size_t i = 0; i < places.size(); ++i)
        {
            COlvoObject* c = Child(pHead, ("c" + std::to_string(i + 1)).c_str());
            c->m_ObjectData.DocumentSeqNo = places[i];
            children.push_back(c);
        }
        return pHead;
    }
    static std::vector<LONG> Places(const std::vector<COlvoObject*>& children)
    {
        std::vector<LONG> out;
        for (COlvoObject* c : children)
            out.push_back(c->m_ObjectData.DocumentSeqNo);
        return out;
    }
};

TEST_F(OutlineViewOrder, ChildrenFollowTheirPlacesAndAreRenumberedByThePaint)
{
    struct Case
    {
        std::vector<LONG> places;
        std::vector<std::string> painted; // after the head
        std::vector<LONG> renumbered;
    };
    const Case cases[] = {
        // A repeated place: the child the numbered scan passes over follows
        // the numbered part at once, nothing is left out.
        {{3, 2, 2}, {"c2", "c1", "c3"}, {2, 1, 3}},
        // Gaps close; unnumbered children follow in sibling order.
        {{1, 3, 0, 0}, {"c1", "c2", "c3", "c4"}, {1, 2, 3, 4}},
        {{0, 0, 0}, {"c1", "c2", "c3"}, {1, 2, 3}},
        {{2, 1}, {"c2", "c1"}, {2, 1}},
        {{2, 2, 2}, {"c1", "c2", "c3"}, {1, 2, 3}},
        // A huge stored place costs nothing and keeps its order.
        {{0x7FFFFFFF, 1}, {"c2", "c1"}, {2, 1}},
        {{5, 0, 3}, {"c3", "c1", "c2"}, {2, 3, 1}},
    };
    OpenOutline();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.places));
        std::vector<COlvoObject*> children;
        COlvoObject* pHead = Family(c.places, children);
        const Outline::ChildOrder order = Outline::GetChildOrder(*pHead);
        std::vector<std::string> walked;
        for (COlvoObject* p : order.children)
            walked.push_back(U(p->GetText(false)));
        EXPECT_EQ(walked, c.painted);
        Outline::Renumber(order.children);
        EXPECT_EQ(Places(children), c.renumbered);
        // The renumbered places give the same order again.
        EXPECT_EQ(Outline::GetChildOrder(*pHead).children, order.children);
    }
}

TEST_F(OutlineViewOrder, APaintDrawsARepeatedPlaceAndRenumbersAtOnce)
{
    OpenOutline();
    std::vector<COlvoObject*> children;
    Family({3, 2, 2}, children);
    Paint();
    EXPECT_EQ(Painted(), (std::vector<std::string>{"head", "c2", "c1", "c3"}));
    EXPECT_EQ(Places(children), (std::vector<LONG>{2, 1, 3}));
    Repaint();
    EXPECT_EQ(Painted(), (std::vector<std::string>{"head", "c2", "c1", "c3"}));
}

TEST_F(OutlineViewOrder, TheWritersWalkShowsAnyShownChildAndLeavesHiddenOnesOut)
{
    OpenOutline();
    std::vector<COlvoObject*> children;
    COlvoObject* pHead = Family({2, 1, 0}, children);
    children[2]->m_ObjectData.DiagramStyle.HideOnDoc = 1;
    const Outline::ChildOrder order = Outline::GetChildOrder(*pHead, Outline::ChildKind::Shown);
    EXPECT_EQ(order.children, (std::vector<COlvoObject*>{children[1], children[0]}));
    EXPECT_EQ(order.nVisited, 2u);
    EXPECT_EQ(order.nHighestNumber, 2);
    // A collapsed paragraph shows no children.
    pHead->m_ObjectData.Status |= ObjectData::StatusCollapsed;
    EXPECT_TRUE(Outline::GetChildOrder(*pHead).children.empty());
}

TEST_F(OutlineViewOrder, TheDocumentOrderFollowsThePagesElements)
{
    CDocumentView& view = OpenOutline();
    COlvoObject* a = Card("a");
    COlvoObject* b = Card("b");
    COlvoObject* c = Card("c");
    Paint();
    COlvoPage& page = *m_doc->GetCurrentPage();
    auto ids = [](std::initializer_list<COlvoObject*> list) {
        std::vector<WORD> out;
        for (COlvoObject* p : list)
            out.push_back(static_cast<WORD>(p->GetID()));
        return out;
    };
    EXPECT_EQ(page.GetDocumentOrder(), ids({a, b, c}));
    EXPECT_EQ(Painted(), (std::vector<std::string>{"a", "b", "c"}));

    // A hidden card leaves the order; a deleted one leaves it at the next
    // paint; a new one joins at the end; an id without an element goes.
    b->m_ObjectData.DiagramStyle.HideOnDoc = 1;
    page.GetDocumentOrder().push_back(0x7777);
    m_doc->RemoveObject(a);
    delete a;
    COlvoObject* d = Card("d");
    Paint();
    EXPECT_EQ(page.GetDocumentOrder(), ids({c, d}));
    EXPECT_EQ(Painted(), (std::vector<std::string>{"c", "d"}));
    (void)view;
}

TEST_F(OutlineViewOrder, HeadingNumbersFollowTheLevelsFormat)
{
    HeadingFormat formats[Outline::kHeadingLevels]{};
    std::strcpy(formats[0].Format, J("第#章"));
    formats[0].Type = NUMBERING_KANJI;
    std::strcpy(formats[1].Format, "#.");
    formats[1].Type = NUMBERING_ROMAN_UPPER;
    std::strcpy(formats[2].Format, "no number");
    // A format filling its whole field without an end.
    std::memset(formats[3].Format, 'x', sizeof(formats[3].Format));
    struct Case
    {
        int depth;
        int counter;
        std::string text;
    };
    const Case cases[] = {
        {0, 3, "第三章 "}, {1, 14, "XIV. "}, {2, 1, "no number "}, {3, 1, std::string(32, 'x') + " "},
        {4, 1, ""},        {10, 1, ""},      {-1, 1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.depth);
        EXPECT_EQ(U(Outline::HeadingNumber(formats, c.depth, c.counter)), c.text);
    }
}

} // namespace

} // namespace outline_order_test
