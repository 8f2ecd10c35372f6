// The elements of a page: numbering shared by the pages of a document,
// junction numbers, removal repairing the island's sibling links, hit tests
// (exact pass, Alt cycling, the elements a pass skips, combinations),
// grouping a selection into an island, levels and redraw extents.
#include "document/OlvoDoc.h"
#include "framework/win/Keys.h"
#include "model/render/ElementPaint.h"
#include "tests/model/element/ElementTestSupport.h"
#include "tests/support/GuiApp.h"
#include "tests/support/TextFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace page_elements_test
{

using namespace ElementKind;

namespace
{

// Builds elements by hand against one shared style table, puts them on pages and checks the links,
// numbers and rectangles that result. The factories return loose elements; a page takes ownership
// when one is appended, and removal hands it back to the test. Pages made with a null counter
// number their elements from 1 on their own, while the pages of a document draw on the document's
// counter. Tests about islands append the elements first, link them next and measure last, because
// linking a child moves cards. Most rectangles are compared as strings so that a failure prints
// its coordinates.
class PageElementsTest : public ElementTest
{
protected:
    // The base fixture has to run first, since it provides the style table that the loop rewrites.
    // A card's size depends on its style, so a level style with another font or width would change
    // the rectangles the grouping tests compare.
    void SetUp() override
    {
        ElementTest::SetUp();
        EnsureGuiApp();
        // Every named style draws like the cards made here, so the level
        // styles that grouping applies leave their sizes alone.
        for (int i = 0; i < styles.GetCount(); ++i)
        {
            // The entry is edited in place through the pointer, so the table keeps its count and
            // its order.
            StyleEntry* entry = styles.GetAt(i);
            char name[sizeof entry->Name];
            // The name is put aside before the whole style is overwritten and copied back
            // afterwards; without this the entries would lose the names that styles are looked up
            // by.
            std::memcpy(name, entry->Name, sizeof name);
            // The cast limits the assignment to the StyleData part of the entry. What StyleEntry
            // adds beyond that part stays as it was.
            static_cast<StyleData&>(*entry) = CardStyle();
            std::memcpy(entry->Name, name, sizeof name);
        }
    }

    // Starts from the test face, which fixes the character size, and then sets shape, line width
    // and background, so that a card's measures do not depend on other defaults.
    static StyleData CardStyle()
    {
        StyleData s = TestStyle();
        s.Shape = StyleData::ShapeRectangle;
        s.Width = 1;
        s.Background = RGB(255, 255, 255);
        return s;
    }

    // A card of 20 x 4 characters of the test face (200 x 80 text) with its
    // top-left corner at (x, y); the caller appends it to a page.
    COlvoObject* NewCard(int x = 0, int y = 0)
    {
        // The kind is set before the card's own properties are filled in, and the size is asked
        // for only after both styles are in place, because it is counted in characters of those
        // styles.
        auto* e = new COlvoObject();
        e->SetKind(Card);
        e->m_pStyleTable = &styles;
        e->m_ObjectData.DiagramStyle = CardStyle();
        e->m_ObjectData.Property.Card.TitleStyle = CardStyle();
        e->SetCardSizeAndMinimum(20, 4);
        // Both corners are the same point, so the rectangle carries the position alone. The extent
        // comes from the 20 x 4 characters set on the line before.
        e->m_ObjectData.Rect = RECT{x, y, x, y};
        e->SetHandleSize(COlvoObject::DefaultHandleSize);
        return e;
    }

    // Leaves style and rectangle as the constructor makes them. This is enough for tests about
    // numbers, finders and flags; tests about geometry use NewCard or NewLine, or set the
    // rectangle themselves.
    COlvoObject* NewOfKind(int nKind) { return new COlvoObject(nKind, &styles); }

    // A straight line from a to b (page coordinates at 100).
    COlvoObject* NewLine(POINT a, POINT b, int nKind = Line)
    {
        // The style is filled in field by field rather than taken from CardStyle, for a line has
        // no card title or character size to prepare.
        auto* e = new COlvoObject();
        e->SetKind(nKind);
        e->m_pStyleTable = &styles;
        e->m_ObjectData.DiagramStyle.Width = 1;
        e->m_ObjectData.DiagramStyle.Foreground = RGB(0, 0, 0);
        e->m_ObjectData.DiagramStyle.Background = CLR_NONE;
        // The rectangle holds the two end points as given: a is left and top, b is right and
        // bottom. It is not put in order, so a line drawn leftwards or upwards has a right or
        // bottom smaller than its left or top.
        e->m_ObjectData.Rect = RECT{a.x, a.y, b.x, b.y};
        e->SetHandleSize(COlvoObject::DefaultHandleSize);
        return e;
    }

    // Fixes one set of flags and 100 percent, so that rectangles taken before and after an
    // operation can be compared. Tests that need the extent rules or another zoom call GetRect
    // themselves with other arguments.
    static CRect PageRect(COlvoObject* e) { return e->GetRect(100, true, false, true, true); }

    // The chain of the page, first to last, checked against the back links.
    static std::vector<COlvoObject*> Chain(const COlvoPage& page)
    {
        std::vector<COlvoObject*> v;
        COlvoObject* prev = nullptr;
        // The bound of 1000 ends the walk if a wrong link turns the chain into a ring; the tests
        // then fail on the result instead of hanging.
        for (COlvoObject* p = page.GetFirstObject(); p && v.size() < 1000; p = p->GetNext())
        {
            // Comparing the back link at each step finds an element that was linked forwards only,
            // which a plain walk would not show.
            EXPECT_EQ(p->GetPrev(), prev);
            v.push_back(p);
            prev = p;
        }
        // After the walk prev is the last element reached, or null for an empty page, so this
        // covers the page's tail pointer in both cases.
        EXPECT_EQ(page.GetLastObject(), prev);
        return v;
    }
};

// Checks that the counter belongs to the document while the chains and counts belong to the pages.
TEST_F(PageElementsTest, NumbersAreSharedByThePagesOfADocument)
{
    COlvoDoc doc;
    ASSERT_GE(doc.GetPageCount(), 2);
    COlvoPage* p0 = doc.GetPage(0);
    COlvoPage* p1 = doc.GetPage(1);
    std::vector<COlvoObject*> made;
    for (int i = 0; i < 6; ++i)
    {
        COlvoObject* e = NewCard();
        COlvoPage* page = i % 2 == 0 ? p0 : p1;
        // The return value is the page's new element count, not the number given. For i = 4 the
        // first page already holds two cards, so 4 / 2 + 1 = 3 is returned while the card gets
        // number 5.
        EXPECT_EQ(page->AppendObject(e), i / 2 + 1);
        made.push_back(e);
    }
    for (size_t i = 0; i < made.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(made[i]->GetID(), static_cast<DWORD>(i + 1));
        EXPECT_EQ(doc.FindObjectById(made[i]->GetID()), made[i]);
    }
    EXPECT_EQ(doc.GetMaxObjectId(), 6u);
    // The cards went to the two pages in turn, so the first page holds the numbers 1, 3 and 5,
    // with gaps that belong to the other page.
    EXPECT_EQ(Chain(*p0), (std::vector<COlvoObject*>{made[0], made[2], made[4]}));
    EXPECT_EQ(p0->FindObjectById(2), nullptr) << "number 2 lives on the second page";
    EXPECT_EQ(p1->FindObjectById(2), made[1]);
    // 0 stands for no element, and 7 has not been given out yet; both must come back as null.
    EXPECT_EQ(doc.FindObjectById(0), nullptr);
    EXPECT_EQ(doc.FindObjectById(7), nullptr);

    // The document's current page: AddObject and the counts.
    doc.GetPageList().SetCurrent(1);
    // The second page holds three cards, so the fourth makes the count 4. Its number is 7, the
    // next one in the whole document.
    EXPECT_EQ(doc.AddObject(NewCard()), 4);
    EXPECT_EQ(doc.GetLastObject()->GetID(), 7u);
    EXPECT_EQ(doc.GetObjectCount(), 4);
    EXPECT_EQ(doc.GetPageObjectCount(0), 3);
    EXPECT_EQ(doc.GetFirstObjectOf(0), made[0]);

    // A chain loaded elsewhere raises the counter; new numbers go on above it.
    COlvoObject* loaded = NewCard();
    // The preset number raises the counter to 40 although the card is on no page. Appending it
    // then numbers it anew as 41, so a number set before appending does not survive.
    loaded->SetID(40);
    doc.UpdateMaxObjectId(loaded);
    EXPECT_EQ(doc.GetMaxObjectId(), 40u);
    p0->AppendObject(loaded);
    EXPECT_EQ(loaded->GetID(), 41u);
}

// The item is created while the icon still has the preset number 900. The card takes 1, the icon
// then becomes 2, and the item has to be told, or it could no longer be matched to its element.
TEST_F(PageElementsTest, AnEmbeddedItemFollowsItsElementsNumber)
{
    COlvoDoc doc;
    COlvoObject* icon = NewOfKind(FileIcon);
    icon->SetID(900);
    COlvoCntrItem* item = doc.CreateContainerItem(icon);
    ASSERT_NE(item, nullptr);
    doc.GetPage(0)->AppendObject(NewCard());
    doc.AddObject(icon);
    EXPECT_EQ(icon->GetID(), 2u);
    EXPECT_EQ(item->GetItemNumber(), 2u);
}

// With no counter passed in, each page counts for itself, so the same number can occur on both: a
// reaches 2 while b is still at 1.
TEST_F(PageElementsTest, APageWithoutADocumentNumbersOnItsOwn)
{
    COlvoPage a(nullptr, nullptr, nullptr);
    COlvoPage b(nullptr, nullptr, nullptr);
    a.AppendObject(NewCard());
    EXPECT_EQ(a.AppendObject(NewCard()), 2);
    b.AppendObject(NewCard());
    EXPECT_EQ(a.GetLastObject()->GetID(), 2u);
    EXPECT_EQ(b.GetLastObject()->GetID(), 1u);

    // A theme frame marks the page.
    EXPECT_FALSE(a.HasThemeFrame());
    a.AppendObject(NewOfKind(Theme));
    EXPECT_TRUE(a.HasThemeFrame());
}

// Appending a junction point writes its text: one more than the highest number among the visible
// junction points of the page.
TEST_F(PageElementsTest, AJunctionPointTakesTheNextNumberShown)
{
    struct Row
    {
        const char* name;
        std::vector<const char*> texts;
        const char* expected;
    };
    // Text that does not start with a number, such as "x", counts for nothing. "12b" counts as 12
    // and " 4" as 4, which makes 13 the next. A number beyond int is held at the largest int, and
    // the next one stays there instead of wrapping round.
    const Row rows[] = {
        {"3, 7 and no number", {"3", "7", "x"}, "8"},
        {"none yet", {}, "1"},
        {"leading digits count", {"12b", " 4"}, "13"},
        {"past the int range", {"99999999999"}, "2147483647"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        COlvoPage page(nullptr, nullptr, nullptr);
        for (const char* t : row.texts)
        {
            COlvoObject* j = NewOfKind(JunctionPoint);
            page.AppendObject(j);
            // The text is set after appending, because appending would replace it with the next
            // number.
            j->SetText(t);
        }
        // A hidden junction point shows nothing.
        COlvoObject* hidden = NewOfKind(JunctionPoint);
        // Were the hidden point counted, its 50 would make the result 51 in the first three rows.
        page.AppendObject(hidden);
        hidden->SetText("50");
        hidden->SetStatusBits(ObjectData::StatusHidden, true);

        COlvoObject* j = NewOfKind(JunctionPoint);
        page.AppendObject(j);
        EXPECT_STREQ(j->GetText(), row.expected);
        // The new point is itself on the page by now, so the highest number equals the text it was
        // just given.
        EXPECT_EQ(std::to_string(page.GetMaxNodeNumber()), row.expected);
    }
}

// Takes the elements out from the front, then from the end, then as the sole one left, so that the
// first and last pointers of the page are each moved and finally cleared.
TEST_F(PageElementsTest, RemovingKeepsTheChainAndItsCount)
{
    COlvoPage page(nullptr, nullptr, nullptr);
    COlvoObject* a = NewCard();
    COlvoObject* b = NewCard();
    COlvoObject* c = NewCard();
    // A lone element is a valid chain of one; the other two are appended behind it.
    page.AppendChain(a);
    page.AppendObject(b);
    page.AppendObject(c);
    ASSERT_EQ(page.GetObjectCount(), 3);

    page.RemoveObject(a);
    EXPECT_EQ(page.GetObjectCount(), 2);
    EXPECT_EQ(Chain(page), (std::vector<COlvoObject*>{b, c}));
    // A removed element must not keep its link into the page, or appending it as a chain elsewhere
    // would drag the rest of this page along.
    EXPECT_EQ(a->GetNext(), nullptr);
    // Not on the page any more: a second removal changes nothing.
    page.RemoveObject(a);
    EXPECT_EQ(page.GetObjectCount(), 2);

    page.RemoveObject(c);
    EXPECT_EQ(Chain(page), (std::vector<COlvoObject*>{b}));
    page.RemoveObject(b);
    EXPECT_EQ(page.GetObjectCount(), 0);
    EXPECT_EQ(page.GetFirstObject(), nullptr);
    EXPECT_EQ(page.GetLastObject(), nullptr);
    // The page owns nothing now.
    delete a;
    delete b;
    delete c;
}

// The chain arrives linked and with number 70 used twice. Both are overwritten: the card already
// there has 1, and the chain gets 2, 3 and 4 in its order.
TEST_F(PageElementsTest, AppendChainNumbersEachElement)
{
    COlvoPage page(nullptr, nullptr, nullptr);
    COlvoObject* a = NewCard();
    COlvoObject* b = NewCard();
    COlvoObject* c = NewCard();
    a->SetNext(b);
    b->SetNext(c);
    a->SetID(70);
    b->SetID(70);
    page.AppendObject(NewCard());
    page.AppendChain(a);
    EXPECT_EQ(page.GetObjectCount(), 4);
    EXPECT_EQ(a->GetID(), 2u);
    EXPECT_EQ(b->GetID(), 3u);
    EXPECT_EQ(c->GetID(), 4u);
    EXPECT_EQ(Chain(page).size(), 4u);
}

// The parameter is the position of the removed child, counted from 0. One body serves the three
// positions because what must remain is the same in each: two siblings linked to each other, with
// the parent pointing at the first.
class RemoveChildTest : public PageElementsTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(RemoveChildTest, SiblingLinksAreRepaired)
{
    COlvoPage page(nullptr, nullptr, nullptr);
    COlvoObject* parent = NewCard(300, 100);
    page.AppendObject(parent);
    std::vector<COlvoObject*> kids;
    for (int i = 0; i < 3; ++i)
    {
        kids.push_back(NewCard());
        page.AppendObject(kids.back());
        parent->AppendChild(kids.back(), true);
    }
    const int gone = GetParam();
    page.RemoveObject(kids[static_cast<size_t>(gone)]);
    // The expected survivors in order. With gone = 1 these are the first and third child, which
    // must now be neighbours; with gone = 0 the parent must point at the former second child.
    std::vector<COlvoObject*> left = kids;
    left.erase(left.begin() + gone);

    EXPECT_EQ(page.GetObjectCount(), 3);
    EXPECT_EQ(parent->GetChild(), left[0]);
    // Each link exists twice, as a pointer and as a stored number. Both are checked, since a
    // number left behind would name the removed card once the page is saved.
    EXPECT_EQ(Copy(parent->m_ObjectData.ChildID), left[0]->GetID());
    EXPECT_EQ(left[0]->GetElder(), nullptr);
    EXPECT_EQ(Copy(left[0]->m_ObjectData.ElderID), 0u);
    EXPECT_EQ(left[0]->GetYounger(), left[1]);
    EXPECT_EQ(Copy(left[0]->m_ObjectData.YoungerID), left[1]->GetID());
    EXPECT_EQ(left[1]->GetElder(), left[0]);
    EXPECT_EQ(Copy(left[1]->m_ObjectData.ElderID), left[0]->GetID());
    EXPECT_EQ(left[1]->GetYounger(), nullptr);
    EXPECT_EQ(Copy(left[1]->m_ObjectData.YoungerID), 0u);
    // Removal only detaches the card, so the test has to free it. The parent and the two others
    // still belong to the page.
    delete kids[static_cast<size_t>(gone)];
}

// Turns the position into a readable suffix. GoogleTest requires these names to be unique and free
// of blanks, and the array must have an entry for each value instantiated below.
std::string PositionName(const ::testing::TestParamInfo<int>& info)
{
    static const char* const names[] = {"FirstChild", "MiddleChild", "LastChild"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Positions, RemoveChildTest, ::testing::Values(0, 1, 2), PositionName);

// Three cards lie exactly on each other, so the answer depends on chain order alone. The last one
// appended is on top.
TEST_F(PageElementsTest, AltClicksCycleDownThroughStackedCards)
{
    COlvoPage page(nullptr, nullptr, nullptr);
    page.SetPercentage(200);
    COlvoObject* c[3];
    for (COlvoObject*& e : c)
    {
        e = NewCard(100, 100);
        page.AppendObject(e);
    }
    // The point is taken at 200 percent, as the page is set; a point measured at 100 percent would
    // lie elsewhere.
    const CPoint pt = c[0]->GetRect(200, true, false, true, true).CenterPoint();
    HitTestOptions o;
    // With Alt the search goes on below the start element: none gives the top card, then c[1],
    // then c[0]. Below the lowest there is nothing, so the answer is null and the next click
    // starts from the top again.
    EXPECT_EQ(page.HitTest(pt, o, nullptr, true), c[2]);
    EXPECT_EQ(page.HitTest(pt, o, c[2], true), c[1]);
    EXPECT_EQ(page.HitTest(pt, o, c[1], true), c[0]);
    EXPECT_EQ(page.HitTest(pt, o, c[0], true), nullptr);
    // Without Alt the start element does not change where the search starts.
    EXPECT_EQ(page.HitTest(pt, o, c[0], false), c[2]);

    // Through the document, on its current page (Alt is up: the keyboard
    // is Qt's here, which no test can press).
    COlvoDoc doc;
    COlvoObject* d[3];
    for (COlvoObject*& e : d)
    {
        e = NewCard(100, 100);
        doc.AddObject(e);
    }
    doc.GetCurrentPage()->SetPercentage(200);
    // The state's high bit means pressed, which makes the value negative. The document reads the
    // key itself, so this has to hold for the next line to expect the top card.
    ASSERT_GE(GetKeyState(VK_MENU), 0);
    EXPECT_EQ(doc.HitTest(pt, FALSE, 0, FALSE, FALSE, FALSE, d[0]), d[2]);
    EXPECT_EQ(doc.HitTest(CPoint(5000, 5000), FALSE, 0, FALSE, FALSE, FALSE, nullptr), nullptr);
}

// Two cards lie on the same place and only the upper one is changed. If the pass skips it, the
// lower one answers, which shows that the search goes on rather than giving up.
TEST_F(PageElementsTest, AHitTestPassesOverWhatItMustNotHit)
{
    struct Row
    {
        const char* name;
        std::function<void(COlvoObject&)> change;
        HitTestOptions options;
        bool topHit;
    };
    // In this mode the content protection decides and the ordinary protection does not, as the
    // rows with contentMode show.
    HitTestOptions contentMode;
    contentMode.nProtectMode = 1;
    HitTestOptions includeProtected;
    includeProtected.bIncludeProtected = true;
    const Row rows[] = {
        {"plain", [](COlvoObject&) {}, {}, true},
        {"hidden", [](COlvoObject& e) { e.SetStatusBits(ObjectData::StatusHidden, true); }, {}, false},
        {"deleted", [](COlvoObject& e) { e.SetDeleted(true); }, {}, false},
        {"other layer", [](COlvoObject& e) { e.m_ObjectData.LayerNo = 1; }, {}, false},
        {"protected", [](COlvoObject& e) { e.SetProtected(true); }, {}, false},
        {"protected, included", [](COlvoObject& e) { e.SetProtected(true); }, includeProtected, true},
        {"protected, content mode", [](COlvoObject& e) { e.SetProtected(true); }, contentMode, true},
        {"content protected, content mode", [](COlvoObject& e) { e.SetContentProtected(true); }, contentMode, false},
        {"content protected", [](COlvoObject& e) { e.SetContentProtected(true); }, {}, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        COlvoPage page(nullptr, nullptr, nullptr);
        page.SetPercentage(100);
        COlvoObject* low = NewCard(100, 100);
        COlvoObject* top = NewCard(100, 100);
        page.AppendObject(low);
        page.AppendObject(top);
        row.change(*top);
        const CPoint pt = PageRect(low).CenterPoint();
        EXPECT_EQ(page.HitTest(pt, row.options, nullptr, false), row.topHit ? top : low);
    }

    // The current layer decides.
    COlvoPage page(nullptr, nullptr, nullptr);
    // The card is put on layer 2 while the page is on another, so the same point finds nothing
    // until the page's current layer changes.
    COlvoObject* e = NewCard(100, 100);
    e->m_ObjectData.LayerNo = 2;
    page.AppendObject(e);
    const CPoint pt = PageRect(e).CenterPoint();
    EXPECT_EQ(page.HitTest(pt, {}, nullptr, false), nullptr);
    page.SetCurrentLayer(2);
    EXPECT_EQ(page.HitTest(pt, {}, nullptr, false), e);
    // An empty page answers none.
    COlvoPage empty(nullptr, nullptr, nullptr);
    EXPECT_EQ(empty.HitTest(pt, {}, nullptr, false), nullptr);
}

// The tolerant pass accepts points near an edge, so a card lying higher can win over the one that
// is really under the pointer. The test places two cards where the two passes disagree.
TEST_F(PageElementsTest, AStartElementAsksForAnExactPassFirst)
{
    COlvoPage page(nullptr, nullptr, nullptr);
    COlvoObject* low = NewCard(100, 100);
    page.AppendObject(low);
    const CRect a = PageRect(low);
    // The upper card begins 4 pixels right of the lower one's edge.
    COlvoObject* high = NewCard(0, 100);
    page.AppendObject(high);
    high->MoveTo(a.right + 4, a.top);
    // The point lies 2 pixels inside the lower card and 6 pixels left of the upper one.
    const CPoint pt(a.right - 2, a.CenterPoint().y);
    // These two conditions carry the test: the point has to be within the handle size of the upper
    // card, yet outside it when no tolerance is given. If the handle size changed much, the
    // distances above would need to change too.
    ASSERT_TRUE(high->HitTest(100, pt.x, pt.y, COlvoObject::DefaultHandleSize));
    ASSERT_FALSE(high->HitTest(100, pt.x, pt.y, 0));

    // The handle-size pass alone reaches the upper card first.
    EXPECT_EQ(page.HitTest(pt, {}, nullptr, false), high);
    // With a start element the exact pass finds the card under the point.
    EXPECT_EQ(page.HitTest(pt, {}, high, false), low);
    // Outside both, only the tolerant pass hits.
    EXPECT_EQ(page.HitTest(CPoint(a.left - 4, pt.y), {}, high, false), low);
}

// The member stands 500 pixels from the head, so a point in it cannot touch the head itself. The
// head is returned through the combination, unless bSingle asks for the element actually hit.
TEST_F(PageElementsTest, ACombinationIsHitAsItsHead)
{
    COlvoPage page(nullptr, nullptr, nullptr);
    COlvoObject* head = NewCard(100, 100);
    COlvoObject* member = NewCard(600, 100);
    page.AppendObject(head);
    page.AppendObject(member);
    head->SetCombineNext(member);
    const CPoint onMember = member->GetRect(100, true, false, false, true).CenterPoint();
    HitTestOptions single;
    single.bSingle = true;
    EXPECT_EQ(page.HitTest(onMember, {}, nullptr, false), head);
    EXPECT_EQ(page.HitTest(onMember, single, nullptr, false), member);
    // The head carries the protection of the whole combination.
    head->SetProtected(true);
    EXPECT_EQ(page.HitTest(onMember, single, nullptr, false), nullptr);
}

// The lines run level at y = 50 and y = 80. A point 2 pixels below the factor line still hits it,
// one at 65 is 15 away from both, and one exactly on the plain line finds nothing because of its
// kind.
TEST_F(PageElementsTest, HitTestLineFindsOnlyFactorLines)
{
    RegisterKindPainters();
    COlvoPage page(nullptr, nullptr, nullptr);
    page.SetPercentage(100);
    COlvoObject* factor = NewLine({20, 50}, {220, 50}, FactorLine);
    COlvoObject* plain = NewLine({20, 80}, {220, 80});
    page.AppendObject(factor);
    page.AppendObject(plain);
    EXPECT_EQ(page.HitTestLine(CPoint(120, 52)), factor);
    EXPECT_EQ(page.HitTestLine(CPoint(120, 65)), nullptr);
    EXPECT_EQ(page.HitTestLine(CPoint(120, 80)), nullptr);
    factor->SetStatusBits(ObjectData::StatusHidden, true);
    EXPECT_EQ(page.HitTestLine(CPoint(120, 50)), nullptr);
}

// Follows a grouping inside an island: the new card takes over the selected children, becomes a
// child of their old parent and the positions are put right afterwards.
TEST_F(PageElementsTest, GroupingCardsOfOneIslandMakesThemAnIsland)
{
    COlvoPage page(nullptr, nullptr, nullptr);
    COlvoObject* outer = NewCard(300, 100);
    page.AppendObject(outer);
    COlvoObject* other = NewCard();
    page.AppendObject(other);
    // This child is not selected. It shows that the old island keeps what was not grouped and that
    // the new card takes its place behind it.
    outer->AppendChild(other, true);
    std::vector<COlvoObject*> kids;
    for (int i = 0; i < 3; ++i)
    {
        kids.push_back(NewCard());
        page.AppendObject(kids.back());
        outer->AppendChild(kids.back(), true);
    }
    // Levels are computed once before grouping, since the new card's level follows from them.
    page.UpdateOverviewFlags(false);
    for (COlvoObject* k : kids)
        k->SetSelect(true);
    // Measured after the last AppendChild, because adding a child arranges the island again and
    // moves cards already in it.
    std::vector<CRect> before;
    for (COlvoObject* k : kids)
        before.push_back(PageRect(k));
    const CPoint corner = PageRect(outer).TopLeft();
    EXPECT_TRUE(page.IsSingleGroupSelected());

    COlvoObject* card = page.GroupSelection();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->GetType(), Card);
    EXPECT_EQ(page.GetLastObject(), card);
    // The outer card, the other child and the three selected ones used the numbers 1 to 5.
    EXPECT_EQ(card->GetID(), 6u);
    EXPECT_EQ(card->GetParent(), outer);
    EXPECT_EQ(card->GetChild(), kids[0]);
    EXPECT_EQ(kids[0]->GetYounger(), kids[1]);
    EXPECT_EQ(kids[1]->GetYounger(), kids[2]);
    EXPECT_EQ(kids[2]->GetYounger(), nullptr);
    // The cards are put back where they stood; the old island then goes
    // back to its corner, taking them along as one.
    const CPoint shift = PageRect(kids[0]).TopLeft() - before[0].TopLeft();
    for (size_t i = 0; i < kids.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(kids[i]->GetParent(), card);
        EXPECT_EQ(Copy(kids[i]->m_ObjectData.ParentID), card->GetID());
        CRect expected = before[i];
        expected.OffsetRect(shift);
        EXPECT_EQ(Str(PageRect(kids[i])), Str(expected));
    }
    EXPECT_TRUE(PageRect(card).PtInRect(PageRect(kids[0]).CenterPoint()));
    // The old island keeps its other child and its corner.
    EXPECT_EQ(outer->GetChild(), other);
    EXPECT_EQ(other->GetYounger(), card);
    EXPECT_EQ(PageRect(outer).TopLeft(), corner);
    EXPECT_EQ(card->GetGroupingLevel(), card->GetLevel());
    // Two levels of nesting now: the outer card over the new one, and the new one over the three.
    EXPECT_EQ(page.GetLevelCount(), 2);
}

// Without an island around them there is no corner to return to, so here the cards may not shift
// by even one pixel.
TEST_F(PageElementsTest, GroupingTopCardsKeepsThemWhereTheyStand)
{
    COlvoPage page(nullptr, nullptr, nullptr);
    COlvoObject* a = NewCard(100, 100);
    COlvoObject* b = NewCard(100, 400);
    page.AppendObject(a);
    page.AppendObject(b);
    page.UpdateOverviewFlags(false);
    a->SetSelect(true);
    b->SetSelect(true);
    const CRect ra = PageRect(a), rb = PageRect(b);
    COlvoObject* card = page.GroupSelection();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->GetParent(), nullptr);
    EXPECT_EQ(card->GetChild(), a);
    EXPECT_EQ(a->GetYounger(), b);
    EXPECT_EQ(Str(PageRect(a)), Str(ra));
    EXPECT_EQ(Str(PageRect(b)), Str(rb));
}

// The selected cards have different parents, so no single island could take the new card. The
// refusal must come before anything is changed: parents, count and selection are as before.
TEST_F(PageElementsTest, GroupingCardsOfDifferentIslandsDoesNothing)
{
    COlvoPage page(nullptr, nullptr, nullptr);
    COlvoObject* islands[2];
    COlvoObject* kids[2];
    for (int i = 0; i < 2; ++i)
    {
        islands[i] = NewCard(100 + 600 * i, 100);
        kids[i] = NewCard();
        page.AppendObject(islands[i]);
        page.AppendObject(kids[i]);
        islands[i]->AppendChild(kids[i], true);
        kids[i]->SetSelect(true);
    }
    EXPECT_FALSE(page.IsSingleGroupSelected());
    EXPECT_EQ(page.GroupSelection(), nullptr);
    EXPECT_EQ(page.GetObjectCount(), 4);
    EXPECT_EQ(kids[0]->GetParent(), islands[0]);
    EXPECT_EQ(kids[1]->GetParent(), islands[1]);
    EXPECT_TRUE(kids[1]->IsSelected());

    // A theme frame in the selection is not a group; nothing selected neither.
    COlvoPage other(nullptr, nullptr, nullptr);
    EXPECT_FALSE(other.IsSingleGroupSelected());
    EXPECT_EQ(other.GroupSelection(), nullptr);
    COlvoObject* theme = NewOfKind(Theme);
    other.AppendObject(theme);
    theme->SetSelect(true);
    EXPECT_FALSE(other.IsSingleGroupSelected());
}

// Starts from a lone card, which counts as level 0. The first child raises the count to 1; the
// second becomes its younger sibling and adds no level. Without a parent nothing is made.
TEST_F(PageElementsTest, AddChildCardRaisesTheLevelCount)
{
    COlvoPage page(nullptr, nullptr, nullptr);
    COlvoObject* parent = NewCard(100, 100);
    page.AppendObject(parent);
    ASSERT_EQ(page.GetLevelCount(), 0);
    COlvoObject* first = page.AddChildCard(parent);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(page.GetLevelCount(), 1);
    EXPECT_EQ(first->GetType(), Card);
    EXPECT_EQ(first->GetID(), 2u);
    EXPECT_EQ(first->m_pStyleTable, &styles);
    COlvoObject* second = page.AddChildCard(parent);
    EXPECT_EQ(parent->GetChild(), first);
    EXPECT_EQ(first->GetYounger(), second);
    EXPECT_EQ(page.GetObjectCount(), 3);
    EXPECT_EQ(page.AddChildCard(nullptr), nullptr);
}

TEST_F(PageElementsTest, ReorderObjectsInstallsTheNewOrder)
{
    COlvoDoc doc;
    std::vector<COlvoObject*> v;
    for (int i = 0; i < 3; ++i)
    {
        v.push_back(NewCard());
        doc.GetPage(1)->AppendObject(v.back());
    }
    // The list holds the same three cards in another order. Chain also checks the back links,
    // which have to be rebuilt along with the forward ones.
    doc.ReorderObjectsOf(1, {v[2], v[0], v[1]});
    EXPECT_EQ(Chain(*doc.GetPage(1)), (std::vector<COlvoObject*>{v[2], v[0], v[1]}));
    EXPECT_EQ(doc.GetPage(1)->GetObjectCount(), 3);
    // The current page is the first one.
    doc.ReorderObjects({});
    EXPECT_EQ(doc.GetObjectCount(), 0);
}

// The flag tells whether outline numbers are in use. With true the stored numbers and the level
// set by hand stay; with false the cards' numbers are cleared and their levels computed anew.
TEST_F(PageElementsTest, LevelsAndOutlineNumbers)
{
    COlvoPage page(nullptr, nullptr, nullptr);
    COlvoObject* island = NewCard(100, 100);
    COlvoObject* child = NewCard();
    COlvoObject* lone = NewCard(600, 100);
    COlvoObject* theme = NewOfKind(Theme);
    COlvoObject* note = NewOfKind(Note);
    for (COlvoObject* e : {island, child, lone, theme, note})
    {
        page.AppendObject(e);
        e->SetSaucerPageNo(4);
    }
    island->AppendChild(child, true);
    lone->SetLevel(0);

    EXPECT_EQ(page.UpdateOverviewFlags(true), 1);
    EXPECT_EQ(page.GetLevelCount(), 1);
    // The stored value is one more than the number set, 5 for 4, which leaves 0 to mean that there
    // is none.
    EXPECT_EQ(Copy(lone->m_ObjectData.SaucerPageNo), 5);
    EXPECT_EQ(lone->GetLevel(), 0);

    COlvoDoc doc;
    EXPECT_EQ(doc.UpdateOverviewFlags(FALSE), 0);
    EXPECT_EQ(page.UpdateOverviewFlags(false), 1);
    for (COlvoObject* e : {island, child, lone})
        EXPECT_EQ(Copy(e->m_ObjectData.SaucerPageNo), 0);
    EXPECT_EQ(Copy(theme->m_ObjectData.SaucerPageNo), 5);
    EXPECT_EQ(Copy(note->m_ObjectData.SaucerPageNo), 5);
    // A card without a parent takes the top level even when it has no children, so the lone card
    // rises from 0 to 1 and stands level with the island.
    EXPECT_EQ(lone->GetLevel(), 1);
    EXPECT_EQ(island->GetLevel(), 1);
    EXPECT_EQ(child->GetLevel(), 0);
}

TEST_F(PageElementsTest, ExtentsTakeInLinkedLinesByTheirWidth)
{
    struct Row
    {
        const char* name;
        SHORT width;
        int grow;
    };
    // Half of the line's width is added on each side: 6 gives 3. The value 0x8000 marks a double
    // line and is negative as a SHORT, so it has to be recognised before any halving; it grows by
    // 1.
    const Row rows[] = {{"hairline", 0, 0}, {"double", static_cast<SHORT>(0x8000), 1}, {"six", 6, 3}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        COlvoPage page(nullptr, nullptr, nullptr);
        COlvoObject* a = NewCard(100, 100);
        COlvoObject* b = NewCard(600, 300);
        COlvoObject* lone = NewCard(100, 600);
        COlvoObject* line = NewLine({0, 0}, {10, 10});
        for (COlvoObject* e : {a, b, lone, line})
            page.AppendObject(e);
        line->SetLinkFrom(a, 0);
        line->SetLinkTo(b, 0);
        line->m_ObjectData.DiagramStyle.Width = row.width;
        // The line was made with placeholder ends; this moves them to the two cards. The expected
        // rectangle below would be wrong without it.
        line->RecalcLinkLine();

        CRect expected = a->GetRect(100, true, false, false, true);
        // The extent joins the card and its line, but not the card at the other end, and is
        // widened after joining.
        expected.UnionRect(&expected, line->GetRect(100, true, false, false, true));
        expected.InflateRect(row.grow, row.grow);
        EXPECT_EQ(Str(page.GetObjectExtent(a, false)), Str(expected));
        // Nothing is linked to it: no extent, not its own rectangle.
        EXPECT_TRUE(page.GetObjectExtent(lone, true).IsRectNull());
    }
}

// The line hangs on the child, not on the island, so the island's extent is empty until children
// are included. A rectangle is taken to lie within another when their intersection equals it.
TEST_F(PageElementsTest, ExtentsOfChildrenOwnersAndTheSelection)
{
    COlvoDoc doc;
    COlvoObject* island = NewCard(100, 100);
    COlvoObject* child = NewCard();
    COlvoObject* target = NewCard(900, 100);
    COlvoObject* line = NewLine({0, 0}, {10, 10});
    COlvoObject* frame = NewOfKind(TextBox);
    for (COlvoObject* e : {island, child, target, line, frame})
        doc.AddObject(e);
    island->AppendChild(child, true);
    line->SetLinkFrom(child, 0);
    line->SetLinkTo(target, 0);
    line->RecalcLinkLine();
    frame->m_ObjectData.Rect = RECT{50, 700, 150, 750};
    frame->SetOwner(target);

    EXPECT_TRUE(doc.GetObjectExtent(island, FALSE).IsRectNull());
    const CRect withChildren = doc.GetObjectExtent(island, TRUE);
    CRect lineRect = line->GetRect(100, true, false, false, true);
    CRect both;
    EXPECT_TRUE(both.IntersectRect(&withChildren, &lineRect));
    EXPECT_EQ(Str(both), Str(lineRect));

    // An owned element's extent takes in its owner.
    const CRect owned = doc.GetObjectExtent(frame, FALSE);
    EXPECT_TRUE(both.IntersectRect(&owned, target->GetRect(100, true, false, false, true)));

    EXPECT_TRUE(doc.GetSelectionExtent(TRUE).IsRectNull());
    child->SetSelect(true);
    const CRect sel = doc.GetSelectionExtent(FALSE);
    EXPECT_EQ(Str(sel), Str(doc.GetObjectExtent(child, FALSE)));
    EXPECT_FALSE(sel.IsRectEmpty());

    // With children, the islands around a selected element add theirs.
    COlvoObject* far = NewCard(100, 1500);
    COlvoObject* headLine = NewLine({0, 0}, {10, 10});
    doc.AddObject(far);
    doc.AddObject(headLine);
    headLine->SetLinkFrom(island, 0);
    headLine->SetLinkTo(far, 0);
    headLine->RecalcLinkLine();
    EXPECT_EQ(Str(doc.GetSelectionExtent(FALSE)), Str(sel));
    CRect expected = sel;
    // The island contributes the extent of its own lines, taken without children. The child's part
    // is already in sel.
    expected.UnionRect(&expected, doc.GetObjectExtent(island, FALSE));
    EXPECT_EQ(Str(doc.GetSelectionExtent(TRUE)), Str(expected));
    // Makes sure the comparison above means something: had the island's line added nothing, both
    // calls would have agreed anyway.
    EXPECT_GT(expected.bottom, sel.bottom);
}

// Two ways of hiding are kept apart: an element hidden on the document is passed over only when
// the finder is told to, while one with the hidden status is not found even with FALSE.
TEST_F(PageElementsTest, FindersCountsAndDeselection)
{
    COlvoDoc doc;
    COlvoObject* hiddenTheme = NewOfKind(Theme);
    COlvoObject* theme = NewOfKind(Theme);
    COlvoObject* note = NewOfKind(Note);
    COlvoObject* card = NewCard();
    for (COlvoObject* e : {hiddenTheme, theme, note, card})
        doc.AddObject(e);
    hiddenTheme->SetHideOnDoc(1);
    EXPECT_EQ(doc.FindFirstViewMapObject(FALSE), hiddenTheme);
    EXPECT_EQ(doc.FindFirstViewMapObject(TRUE), theme);
    EXPECT_EQ(doc.FindFirstOverviewObject(TRUE), note);
    note->SetStatusBits(ObjectData::StatusHidden, true);
    EXPECT_EQ(doc.FindFirstOverviewObject(FALSE), nullptr);
    // The count for a given page leaves out the note with the hidden status, whereas the current
    // page's count below includes it. The theme hidden on the document is in both.
    EXPECT_EQ(doc.GetPageObjectCount(0), 3);
    EXPECT_EQ(doc.GetObjectCount(), 4);

    EXPECT_FALSE(doc.GetCurrentPage()->HasPageView());
    doc.AddObject(NewOfKind(PageView));
    EXPECT_TRUE(doc.GetCurrentPage()->HasPageView());

    // The result tells whether anything was selected, so a caller can skip redrawing when it is
    // false.
    EXPECT_FALSE(doc.DeselectAll());
    card->SetSelect(true);
    EXPECT_TRUE(doc.DeselectAll());
    EXPECT_FALSE(card->IsSelected());
}

} // namespace

} // namespace page_elements_test
