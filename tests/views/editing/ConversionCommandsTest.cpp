// The diagram conversions: the commands' rules, the tree check, the tree's
// placement, the bones of a cause-and-effect diagram, islands built back,
// round trips between the three, a long chain, a damaged owner cycle, and a
// result saved in a new document and read back.
#include "views/editing/ConversionCommands.h"
#include "tests/support/ScratchFolder.h"
#include "tests/views/editing/EditingTestSupport.h"

#include "framework/core/MulDiv.h"
#include "model/settings/PageRecord.h"
#include "resources/Program/CommandIds.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace conversion_commands_test
{

namespace
{

// Gives the page an area of w by h units with no margins, so the tests can name its edges as plain
// numbers. The form keeps its size in another unit, hence the factor 254/86; adding 85 before the
// division rounds up. For w = 1000 that gives 2954, which a truncating conversion back turns into
// 1000 again, where 2953 would give 999.
void SetPrintable(COlvoPage& page, int w, int h)
{
    FormData& f = page.GetForm()->Form;
    f.Margin = {0, 0, 0, 0};
    auto tenths = [](int units) { return static_cast<LONG>((static_cast<long long>(units) * 254 + 85) / 86); };
    f.Width = tenths(w);
    f.Height = tenths(h);
}

// The rectangle an element covers on the page now. The bounds are invalidated first, since a test
// may ask right after a text, size or link was changed.
CRect R(COlvoObject* p)
{
    p->InvalidateBounds();
    return p->GetRect(100, true, false, true, false);
}

// The structure a result shows, as text: "root(a(b) c)".
using ChildrenOf = std::function<std::vector<COlvoObject*>(COlvoObject*)>;
// Writes a node's text, then its children in brackets, parted by blanks, each by the same rule; a
// node without children is its text alone. It recurses once per level and keeps no record of
// visited nodes, so the kids function must describe a finite tree of modest depth. The order of
// kids shows in the text, so a comparison of outlines checks sibling order too.
std::string Outline(COlvoObject* p, const ChildrenOf& kids, const std::function<std::string(COlvoObject*)>& text)
{
    std::string s = text(p);
    const std::vector<COlvoObject*> list = kids(p);
    if (list.empty())
        return s;
    s += "(";
    for (size_t i = 0; i < list.size(); ++i)
        s += (i ? " " : "") + Outline(list[i], kids, text);
    return s + ")";
}

// The fixture for these tests. The helpers draw a source diagram on the current page, NewPage
// makes an empty page current for the result, and Convert runs between the two. That order
// matters: elements added after NewPage land on the result's page. The outline helpers turn a
// result back into text, so that one string compares structure, order and texts.
class ConversionCommands : public EditingTest
{
protected:
    // Many tests leave out the rectangle, so that their elements lie on top of each other. The
    // expected structures then rest on links and family relations and not on positions.
    COlvoObject* Frame(const char* pszText, CRect rc = CRect(0, 0, 40, 20))
    {
        COlvoObject* p = Add(ElementKind::TextBox, rc);
        p->SetText(J(pszText));
        return p;
    }
    COlvoObject* Card(const char* pszText, CRect rc = CRect(0, 0, 40, 20))
    {
        COlvoObject* p = Add(ElementKind::Card, rc);
        p->SetText(J(pszText));
        return p;
    }
    // A further call with the same parent adds the card behind the earlier ones, so the order of
    // the calls is the sibling order the outlines expect.
    COlvoObject* Child(COlvoObject* pParent, const char* pszText)
    {
        COlvoObject* p = Doc().AddChildCard(pParent);
        p->SetText(J(pszText));
        return p;
    }
    // The line leaves pFrom at position 6 and enters pTo at position 5, the same two positions a
    // converted tree's lines are checked for. With a null pTo the far end stays unattached, which
    // gives the line without an end that the tree check has to accept.
    COlvoObject* Link(COlvoObject* pFrom, COlvoObject* pTo)
    {
        COlvoObject* p = Add(ElementKind::ConnectLine, CRect(0, 0, 10, 10));
        p->SetLinkFrom(pFrom, 6);
        if (pTo != nullptr)
            p->SetLinkTo(pTo, 5);
        return p;
    }
    // A bone owned by pOwner with its label.
    COlvoObject* Bone(COlvoObject* pOwner, const char* pszLabel)
    {
        COlvoObject* p = Add(ElementKind::FactorLine, CRect(0, 0, 100, 0));
        // Ownership carries the structure of a cause-and-effect diagram: a sub-bone is owned by
        // the bone it hangs on, and a label by the bone it names. Both are thus owned elements of
        // the same line and are told apart by kind alone. A null label leaves the bone without
        // one.
        p->SetOwner(pOwner);
        if (pszLabel != nullptr)
        {
            COlvoObject* pLabel = Add(ElementKind::TextBox, CRect(0, 0, 30, 12));
            pLabel->SetOwner(p);
            pLabel->SetText(J(pszLabel));
        }
        return p;
    }

    // A new page at the end made current: the result goes there.
    int NewPage(int w = 1000, int h = 600)
    {
        // The page count before the insertion is also the index of the new last page. The page
        // must be selected before SetPrintable, which is handed the current page, and before a
        // conversion, which writes to it. The index is returned for tests that use the page as a
        // source later.
        const int n = Doc().GetPageCount();
        Doc().InsertPage(n, "result");
        Doc().SelectPage(n);
        SetPrintable(Page(), w, h);
        return n;
    }

    // Runs a conversion from the element on page nSource into the current
    // page; answers the new elements.
    std::vector<COlvoObject*> Convert(int nSource, COlvoObject* pSource, DiagramConversion conv,
                                      CConversionSettings settings = {})
    {
        // The source page is fetched by index, because by now the current page is the one for the
        // result. A failed source check is reported but doesn't stop the conversion. The target is
        // kept in the fixture so that a test can still ask it for the current element afterwards;
        // the next call replaces it, so such a question must come before another Convert.
        COlvoPage& source = *Doc().GetPage(nSource);
        EXPECT_TRUE(IsConvertibleSource(source, *pSource, conv));
        m_target = std::make_unique<CConversionTarget>(Doc());
        BuildConversion(Doc(), source, *pSource, conv, settings, *m_target);
        return m_target->Created();
    }

    // Keeps the order of the list. The tests lean on this: the first text box made is a tree's
    // root, the first factor line is the spine, and the bones after it follow in the order they
    // were made.
    static std::vector<COlvoObject*> OfKind(const std::vector<COlvoObject*>& list, int nKind)
    {
        std::vector<COlvoObject*> out;
        for (COlvoObject* p : list)
            if (p->GetType() == nKind)
                out.push_back(p);
        return out;
    }
    static std::string Text(COlvoObject* p) { return U(CString(p->GetText(true))); }

    // The tree the new lines draw, from the root frame.
    static std::string TreeOutline(COlvoObject* pRoot, const std::vector<COlvoObject*>& made)
    {
        // Only lines among the new elements count, so links already on the page can't slip into
        // the outline. Children come in the order their lines were made. Both ends of such a line
        // must be attached, since the far end is taken as a child without a check.
        const std::vector<COlvoObject*> lines = OfKind(made, ElementKind::ConnectLine);
        return Outline(
            pRoot,
            [&](COlvoObject* p) {
                std::vector<COlvoObject*> kids;
                for (COlvoObject* l : lines)
                    if (l->GetLinkFromObject() == p)
                        kids.push_back(l->GetLinkToObject());
                return kids;
            },
            Text);
    }
    static std::string IslandOutline(COlvoObject* pRoot)
    {
        return Outline(
            pRoot,
            [](COlvoObject* p) {
                std::vector<COlvoObject*> kids;
                // An island's children form a linked list: the parent knows the first, and each
                // one leads to its next younger sibling until null. A list that loops would keep
                // this walk going for good.
                for (COlvoObject* c = p->GetChild(); c != nullptr; c = c->GetYounger())
                    kids.push_back(c);
                return kids;
            },
            Text);
    }
    // The bones from a line, by the labels they own.
    static std::string BoneOutline(COlvoObject* pLine, const std::vector<COlvoObject*>& made)
    {
        // Takes the first text box the bone owns, or a question mark when there is none, so that a
        // missing label shows up in the outline instead of passing for an empty one.
        auto label = [&](COlvoObject* l) -> std::string {
            for (COlvoObject* p : made)
                if (p->GetOwner() == l && p->GetType() == ElementKind::TextBox)
                    return Text(p);
            return "?";
        };
        // The line without an owner is written as "spine" whatever it carries, since its name
        // stands in the theme frame. Sub-bones are found by owner and kind; the kind keeps the
        // labels, which have the same owner, out of the list of children.
        return Outline(
            pLine,
            [&](COlvoObject* l) {
                std::vector<COlvoObject*> kids;
                for (COlvoObject* p : made)
                    if (p->GetOwner() == l && p->GetType() == ElementKind::FactorLine)
                        kids.push_back(p);
                return kids;
            },
            [&](COlvoObject* l) { return l->GetOwner() == nullptr ? std::string("spine") : label(l); });
    }

    std::unique_ptr<CConversionTarget> m_target;
};

// ---- rules and the tree check

TEST_F(ConversionCommands, RulesFollowTheOneSelectedElement)
{
    // All sources stand on one page, so a case must not be swayed by its neighbours. Two lines end
    // at b, one from a and one from the junction point, yet a still counts as a tree root: going
    // out from a, b is reached just once. The junction point has an outgoing line as well and is
    // refused all the same.
    COlvoObject* pHead = AddIsland(CRect(0, 0, 40, 20), {CRect(0, 30, 40, 50)});
    COlvoObject* pLoose = Card("loose", CRect(200, 0, 240, 20));
    COlvoObject* pTheme = Add(ElementKind::Theme, CRect(300, 0, 340, 20));
    COlvoObject* a = Frame("a", CRect(0, 200, 40, 220));
    COlvoObject* b = Frame("b", CRect(100, 200, 140, 220));
    Link(a, b);
    COlvoObject* pJunction = Add(ElementKind::JunctionPoint, CRect(0, 300, 10, 310));
    Link(pJunction, b);
    COlvoObject* pSpine = Add(ElementKind::FactorLine, CRect(0, 400, 300, 400));

    struct Case
    {
        // One flag covers two conversions, as those with the same source kind share their rule.
        // The loose card is refused here although IsConvertibleSource accepts a card without
        // children, as the tests with the card "alone" show: the command's rule is the stricter of
        // the two.
        const char* label;
        std::vector<COlvoObject*> sel;
        bool bIsland, bTree, bFishbone;
    };
    const Case cases[] = {
        {"island heading", {pHead}, true, false, false},
        {"theme frame", {pTheme}, true, false, false},
        {"loose card", {pLoose}, false, false, false},
        {"tree root", {a}, false, true, false},
        {"tree leaf", {b}, false, false, false},
        {"junction point", {pJunction}, false, false, false},
        {"factor line", {pSpine}, false, false, true},
        {"two elements", {pHead, a}, false, false, false},
        {"nothing", {}, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The selection left by the previous case is dropped first, or "nothing" and the
        // single-element cases would be judged with too many elements selected. The context is
        // taken once the new selection stands.
        Page().DeselectAll();
        for (COlvoObject* p : c.sel)
            p->SetSelect(true);
        CEditContext ctx = Context();
        EXPECT_EQ(CanConvertDiagram(ctx, DiagramConversion::IslandToTree), c.bIsland);
        EXPECT_EQ(CanConvertDiagram(ctx, DiagramConversion::IslandToCauseEffect), c.bIsland);
        EXPECT_EQ(CanConvertDiagram(ctx, DiagramConversion::TreeToIslands), c.bTree);
        EXPECT_EQ(CanConvertDiagram(ctx, DiagramConversion::TreeToCauseEffect), c.bTree);
        EXPECT_EQ(CanConvertDiagram(ctx, DiagramConversion::CauseEffectToIslands), c.bFishbone);
        EXPECT_EQ(CanConvertDiagram(ctx, DiagramConversion::CauseEffectToTree), c.bFishbone);
    }
    // The commands' table.
    const std::pair<UINT, DiagramConversion> ids[] = {
        {ID_CONVERT_ISLAND_TO_TREE, DiagramConversion::IslandToTree},
        {ID_CONVERT_ISLAND_TO_FISHBONE, DiagramConversion::IslandToCauseEffect},
        {ID_CONVERT_TREE_TO_ISLAND, DiagramConversion::TreeToIslands},
        {ID_CONVERT_TREE_TO_FISHBONE, DiagramConversion::TreeToCauseEffect},
        {ID_CONVERT_FISHBONE_TO_ISLAND, DiagramConversion::CauseEffectToIslands},
        {ID_CONVERT_FISHBONE_TO_TREE, DiagramConversion::CauseEffectToTree},
    };
    for (const auto& [nID, expected] : ids)
    {
        // The variable starts with a definite value, so a lookup that answers true without setting
        // it fails in the rows that expect another conversion.
        DiagramConversion conv = DiagramConversion::TreeToIslands;
        ASSERT_TRUE(ConversionOfCommand(nID, conv));
        EXPECT_EQ(conv, expected);
    }
    DiagramConversion conv = DiagramConversion::TreeToIslands;
    EXPECT_FALSE(ConversionOfCommand(ID_CONVERT_ISLAND_TO_TREE - 3, conv));
    EXPECT_EQ(ConversionDialog(DiagramConversion::IslandToTree), 871u);
    EXPECT_EQ(ConversionDialog(DiagramConversion::TreeToCauseEffect), 949u);
    EXPECT_EQ(ConversionDialog(DiagramConversion::CauseEffectToIslands), 853u);
    EXPECT_EQ(ConversionSuffix(DiagramConversion::CauseEffectToTree), kSuffixTree);
}

TEST_F(ConversionCommands, TreeCheckRefusesCyclesAndTwoPaths)
{
    // Each edge is a pair of frame numbers, from and to, with -1 for a line whose far end is
    // loose. Frame 0 is the one asked about. What makes a tree is that no frame is reached twice:
    // in "two paths" frame 3 is reached through 1 and again through 2, and in the cycle frame 0 is
    // reached from 2.
    struct Case
    {
        const char* label;
        std::vector<std::pair<int, int>> edges;
        bool bTree;
    };
    const Case cases[] = {
        {"a tree", {{0, 1}, {0, 2}, {2, 3}}, true},
        {"two lines to one element", {{0, 1}, {0, 1}}, false},
        {"two paths", {{0, 1}, {0, 2}, {1, 3}, {2, 3}}, false},
        {"a cycle back to the root", {{0, 1}, {1, 2}, {2, 0}}, false},
        {"a line without an end", {{0, 1}, {0, -1}}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A fresh page per case, because lines left from the case before would join in the check.
        // Frames that no edge names stay on the page and don't matter.
        NewPage();
        std::vector<COlvoObject*> f;
        for (int i = 0; i < 4; ++i)
            f.push_back(Frame("n", CRect(i * 60, 0, i * 60 + 40, 20)));
        for (auto [from, to] : c.edges)
            Link(f[from], to < 0 ? nullptr : f[to]);
        // The two conversions from a tree must agree, since they walk the same lines.
        EXPECT_EQ(IsConvertibleSource(Page(), *f[0], DiagramConversion::TreeToIslands), c.bTree);
        EXPECT_EQ(IsConvertibleSource(Page(), *f[0], DiagramConversion::TreeToCauseEffect), c.bTree);
    }
}

TEST_F(ConversionCommands, DamagedOwnerCycleAndSiblingLoopAreRefused)
{
    COlvoObject* a = Add(ElementKind::FactorLine, CRect(0, 0, 100, 0));
    COlvoObject* b = Bone(a, "b");
    // Closes the ring: b is owned by a and now a by b, so going down from a through the owned
    // bones leads back to a. The source check has to notice this itself, as a walk that trusts the
    // owners would find no end.
    a->SetOwner(b);
    EXPECT_FALSE(IsConvertibleSource(Page(), *a, DiagramConversion::CauseEffectToTree));
    EXPECT_FALSE(IsConvertibleSource(Page(), *a, DiagramConversion::CauseEffectToIslands));

    COlvoObject* pHead = Card("head");
    COlvoObject* c1 = Child(pHead, "1");
    COlvoObject* c2 = Child(pHead, "2");
    ASSERT_EQ(c1->GetYounger(), c2);
    // The younger-sibling list now runs 1, 2, 1, 2 and has no null to stop at.
    c2->SetYounger(c1);
    EXPECT_FALSE(IsConvertibleSource(Page(), *pHead, DiagramConversion::IslandToTree));
    EXPECT_FALSE(IsConvertibleSource(Page(), *pHead, DiagramConversion::IslandToCauseEffect));
    // With the list mended, the same heading is accepted, which shows that the loop was the reason
    // for the refusal and not something else about the card.
    c2->SetYounger(nullptr);
    EXPECT_TRUE(IsConvertibleSource(Page(), *pHead, DiagramConversion::IslandToTree));
}

// ---- to a tree

TEST_F(ConversionCommands, IslandBecomesTreePlacedColumnByColumn)
{
    COlvoObject* pHead = Card("root");
    COlvoObject* a = Child(pHead, "a");
    Child(a, "a1");
    Child(a, "a2");
    Child(pHead, "b");
    NewPage();
    // Five cards give five frames, and four lines, one for each frame but the root. Unlike a
    // result made of islands, the new tree is left selected, lines included, with its root as the
    // current element.
    const std::vector<COlvoObject*> made = Convert(0, pHead, DiagramConversion::IslandToTree);
    const std::vector<COlvoObject*> frames = OfKind(made, ElementKind::TextBox);
    const std::vector<COlvoObject*> lines = OfKind(made, ElementKind::ConnectLine);
    ASSERT_EQ(frames.size(), 5u);
    ASSERT_EQ(lines.size(), 4u);
    COlvoObject* pRoot = frames[0];
    EXPECT_EQ(m_target->GetCurrent(), pRoot);
    EXPECT_EQ(TreeOutline(pRoot, made), "root(a(a1 a2) b)");
    for (COlvoObject* p : made)
        EXPECT_TRUE(p->IsSelected());
    for (COlvoObject* l : lines)
    {
        EXPECT_EQ(l->GetLinkType(), 1);
        EXPECT_EQ(l->GetLinkFromPos(), 6);
        EXPECT_EQ(l->GetLinkToPos(), 5);
    }
    for (COlvoObject* p : frames)
        EXPECT_EQ(p->GetAutoExpand(), 10u);

    // Columns: each level right of the widest frame of the level before.
    std::map<std::string, COlvoObject*> by;
    // The frames are looked up by text from here on, so the texts in this tree have to differ.
    for (COlvoObject* p : frames)
        by[Text(p)] = p;
    // A column's left edge is the sum of the widest frames of the levels before it plus a gap of
    // 16 per level. With a root 30 wide and a wider child of 25, level one starts at 46 and level
    // two at 46 + 25 + 16 = 87.
    const int w0 = R(by["root"]).Width();
    const int w1 = std::max(R(by["a"]).Width(), R(by["b"]).Width());
    EXPECT_EQ(R(by["root"]).left, 0);
    EXPECT_EQ(R(by["a"]).left, w0 + 16);
    EXPECT_EQ(R(by["b"]).left, w0 + 16);
    EXPECT_EQ(R(by["a1"]).left, w0 + 16 + w1 + 16);
    // Rows: leaves stacked 4 apart, each parent centred on its subtree.
    const int h = R(by["a1"]).Height();
    EXPECT_EQ(R(by["a1"]).top, 0);
    EXPECT_EQ(R(by["a2"]).top, h + 4);
    // The height of a's subtree, its two leaves and the gap between them. With frames 20 high it
    // is 44: a1 is at 0, a2 at 24 and a, centred, at 12. Then b starts at 48, the whole is 68 high
    // and the root sits at 24.
    const int hA = 2 * h + 4;
    EXPECT_EQ(R(by["a"]).top, (hA - R(by["a"]).Height()) / 2);
    EXPECT_EQ(R(by["b"]).top, hA + 4);
    const int total = hA + 4 + h;
    EXPECT_EQ(R(by["root"]).top, (total - R(by["root"]).Height()) / 2);
    // The source is untouched.
    EXPECT_EQ(Doc().GetPageObjectCount(0), 5);
}

TEST_F(ConversionCommands, EmptyIslandAndTreeBelowExistingElements)
{
    COlvoObject* pHead = Card("alone");
    NewPage();
    // A heading without children is a valid source and gives the root frame alone, with no line,
    // in the corner of the empty page.
    std::vector<COlvoObject*> made = Convert(0, pHead, DiagramConversion::IslandToTree);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(R(made[0]).TopLeft(), CPoint(0, 0));

    // A page that holds elements: the tree starts 16 below the lowest.
    NewPage();
    // The lowest bottom edge decides, not that of the element added last: 300 from the first
    // rectangle against 120 from the second, so the tree starts at 300 + 16 = 316. Its left edge
    // stays 0 wherever the others stand.
    Add(ElementKind::Rectangle, CRect(500, 100, 600, 300));
    Add(ElementKind::Rectangle, CRect(0, 50, 20, 120));
    made = Convert(0, pHead, DiagramConversion::IslandToTree);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(R(made[0]).TopLeft(), CPoint(0, 316));
}

TEST_F(ConversionCommands, UniformSizeGivesEachLevelItsWidestWidth)
{
    COlvoObject* pHead = Card("root");
    Child(pHead, "x");
    Child(pHead, "a much longer text");
    Child(pHead, "mid text");
    NewPage();
    CConversionSettings settings;
    settings.bUniform = true;
    const std::vector<COlvoObject*> frames =
        OfKind(Convert(0, pHead, DiagramConversion::IslandToTree, settings), ElementKind::TextBox);
    ASSERT_EQ(frames.size(), 4u);
    // The second child has the longest text, so its frame sets the width for its siblings. The
    // loop starts at 1 because the root is on a level of its own. Uniform frames also have an
    // auto-expand value of 0, where the frames of the plain conversion have 10.
    const int w = R(frames[2]).Width();
    for (size_t i = 1; i < frames.size(); ++i)
    {
        EXPECT_EQ(R(frames[i]).Width(), w) << Text(frames[i]);
        EXPECT_EQ(frames[i]->GetAutoExpand(), 0u);
    }
    // Equal widths alone would also hold if all frames had collapsed, so the common width must at
    // least exceed the height of a frame.
    EXPECT_GT(w, R(frames[1]).Height());
}

TEST_F(ConversionCommands, ThemeFrameTakesOpenIslandsForATreeAndEveryCardForBones)
{
    COlvoObject* pTheme = Add(ElementKind::Theme, CRect(0, 0, 100, 30));
    pTheme->SetText(J("theme"));
    COlvoObject* pOpen = Card("open", CRect(0, 100, 40, 120));
    Child(pOpen, "o1");
    Card("loose", CRect(200, 100, 240, 120));
    COlvoObject* pClosed = Card("closed", CRect(300, 100, 340, 120));
    Child(pClosed, "c1");
    // Closed only after its child was added. It is the case that parts the two conversions: the
    // tree leaves the closed island out, while the bones show it together with the child inside
    // it.
    pClosed->SetOpen(false, false);

    NewPage();
    std::vector<COlvoObject*> made = Convert(0, pTheme, DiagramConversion::IslandToTree);
    // The loose card is missing here because it heads no island. For the bones below it becomes a
    // main bone without sub-bones.
    EXPECT_EQ(TreeOutline(OfKind(made, ElementKind::TextBox)[0], made), "theme(open(o1))");

    NewPage();
    made = Convert(0, pTheme, DiagramConversion::IslandToCauseEffect);
    COlvoObject* pSpine = OfKind(made, ElementKind::FactorLine)[0];
    EXPECT_EQ(BoneOutline(pSpine, made), "spine(open(o1) loose closed(c1))");
}

TEST_F(ConversionCommands, WrappedNodeTextsBreakAtTheColumnsAndLoseTrailingBlanks)
{
    // Each of these characters takes two columns, so a wrap of 4 puts two on a line and the seven
    // fill four lines, the last holding one. The three blanks at the end are dropped before they
    // can lengthen the last line or add another. A wrap of 0 leaves the text unbroken but drops
    // them too.
    COlvoObject* pHead = Card("品質管理の向上   ");
    NewPage();
    CConversionSettings settings;
    settings.nWrap = 4;
    const std::vector<COlvoObject*> made = Convert(0, pHead, DiagramConversion::IslandToTree, settings);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(U(CString(made[0]->GetText(false))), "品質\n管理\nの向\n上");
    EXPECT_EQ(U(ConversionNodeText(*pHead, 0)), "品質管理の向上");
    // The frame fits the four lines.
    NewPage();
    const std::vector<COlvoObject*> single = Convert(0, pHead, DiagramConversion::IslandToTree);
    // The second conversion is the same card without a wrap. Comparing with it avoids fixed sizes,
    // which would depend on the font: four lines must be more than twice as high as one, and
    // narrower.
    EXPECT_GT(R(made[0]).Height(), 2 * R(single[0]).Height());
    EXPECT_LT(R(made[0]).Width(), R(single[0]).Width());
}

// ---- to cause-and-effect

TEST_F(ConversionCommands, MainBonesAlternateAndTheirLabelsTouchThePrintableEdge)
{
    COlvoObject* pHead = Card("theme");
    for (const char* psz : {"one", "two", "three", "four"})
        Child(pHead, psz);
    NewPage(1000, 600);
    const std::vector<COlvoObject*> made = Convert(0, pHead, DiagramConversion::IslandToCauseEffect);
    const std::vector<COlvoObject*> themes = OfKind(made, ElementKind::Theme);
    const std::vector<COlvoObject*> bones = OfKind(made, ElementKind::FactorLine);
    ASSERT_EQ(themes.size(), 1u);
    ASSERT_EQ(bones.size(), 5u);
    COlvoObject* pTheme = themes[0];
    EXPECT_EQ(Text(pTheme), "theme");
    EXPECT_EQ(pTheme->GetTextDirection(), 1);
    const CRect rcTheme = R(pTheme);
    // The theme frame ends at the right edge of the area, and the spine begins at its left side,
    // halfway down the 600 units.
    const int X = 1000 - rcTheme.Width();
    EXPECT_EQ(rcTheme.left, X);
    EXPECT_EQ(rcTheme.top, 300 - rcTheme.Height() / 2);

    COlvoObject* pSpine = bones[0];
    EXPECT_EQ(pSpine->GetOwner(), nullptr);
    // A line's stored rectangle is a start point and an end point, left/top to right/bottom, and
    // isn't normalized. The spine runs from the theme to the left edge, so its left is greater
    // than its right. The bones below are read in the same way.
    EXPECT_EQ(CRect(pSpine->m_ObjectData.Rect), CRect(X, 300, 0, 300));
    EXPECT_EQ(pSpine->GetFigureWidth(), 1);
    EXPECT_EQ(pSpine->GetFigureBrush(), 2);

    // Four main bones divide the spine into five equal parts, so that none starts at the theme or
    // at the tail. With X = 950 the distance is 190 and the bones start at 760, 570, 380 and 190,
    // the first child nearest to the theme.
    const int s = X / 5;
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        COlvoObject* pBone = bones[i + 1];
        EXPECT_EQ(pBone->GetOwner(), pSpine);
        const CRect rc(pBone->m_ObjectData.Rect);
        EXPECT_EQ(rc.TopLeft(), CPoint(X - s * (i + 1), 300));
        COlvoObject* pLabel = nullptr;
        // The owner is enough to find the label here, because these bones have no sub-bones and so
        // own nothing else.
        for (COlvoObject* p : made)
            if (p->GetOwner() == pBone)
                pLabel = p;
        ASSERT_NE(pLabel, nullptr);
        const CRect rcLabel = R(pLabel);
        if (i % 2 == 0)
        {
            // Above: the label's top on the printable area's top edge.
            EXPECT_LT(rc.bottom, 300);
            EXPECT_EQ(rcLabel.top, 0);
            EXPECT_EQ(rc.bottom, rcLabel.bottom);
        }
        else
        {
            EXPECT_GT(rc.bottom, 300);
            EXPECT_EQ(rcLabel.bottom, 600);
            EXPECT_EQ(rc.bottom, rcLabel.top);
        }
        // Slanted by tan(pi/8) toward the spine's tail.
        const int f = 300 - rcLabel.Height();
        EXPECT_EQ(rc.right, X - s * (i + 1) - static_cast<int>(0.41421356237309503 * f));
        EXPECT_EQ(rcLabel.left, rc.right - rcLabel.Width() / 2);
    }
}

TEST_F(ConversionCommands, EmptyIslandGivesThemeAndSpineOnly)
{
    COlvoObject* pHead = Card("alone");
    NewPage();
    const std::vector<COlvoObject*> made = Convert(0, pHead, DiagramConversion::IslandToCauseEffect);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->GetType(), ElementKind::Theme);
    EXPECT_EQ(made[1]->GetType(), ElementKind::FactorLine);
}

TEST_F(ConversionCommands, SubBonesAreSignedAndSpacedAlongTheirBone)
{
    NewPage(1000, 600);
    // The bones are added one at a time to a target made by hand, so that lengths of either sign
    // can be passed, with results that show how length and direction combine.
    CConversionTarget target(Doc());
    COlvoObject* pSpine = target.Create(ElementKind::FactorLine);
    pSpine->SetBounds(800, 300, 0, 300);
    // A bone slanted upwards (negative length passed on) and one to the left.
    COlvoObject* pUp = AddFactorBone(target, pSpine, J("up"), 400, 300, 600, 0, true);
    const CRect up(pUp->m_ObjectData.Rect);
    EXPECT_EQ(up.top, 300);
    EXPECT_LT(up.bottom, 300);
    COlvoObject* pLeft = AddFactorBone(target, pUp, J("left"), 300, 200, -100, 3, false);
    const CRect left(pLeft->m_ObjectData.Rect);
    // half = -50: a bone "to the left" with a negative length runs right.
    EXPECT_EQ(left, CRect(300, 200, 350, 200));
    // The mirrored call: direction 2 with a positive length ends at the same point as direction 3
    // with a negative one, half of 100 to the right of the start. The sign and the direction must
    // therefore be changed together or not at all.
    COlvoObject* pRight = AddFactorBone(target, pUp, J("right"), 300, 200, 100, 2, false);
    EXPECT_EQ(CRect(pRight->m_ObjectData.Rect), CRect(300, 200, 350, 200));
    // A bone below with a negative length ends above its start.
    COlvoObject* pDown = AddFactorBone(target, pUp, J("d"), 300, 200, -200, 1, false);
    EXPECT_LT(CRect(pDown->m_ObjectData.Rect).bottom, 200);

    // Sub-bones of a main bone: spaced evenly along it, to the right
    // first, each as long as half the main bones' spacing.
    COlvoObject* pHead = Card("t", CRect(0, 0, 40, 20));
    for (const char* psz : {"a", "b", "c"})
        Child(pHead, psz);
    // The first child is "a" in both calls, since a new card for "a" doesn't change the order of
    // the head's own children.
    Child(pHead->GetChild(), "a1");
    Child(pHead->GetChild(), "a2");
    // The cards were drawn on the page that already holds the bones above, so its index is asked
    // for instead of taking page 0.
    const int nSource = Doc().GetCurrentPageIndex();
    NewPage(1000, 600);
    const std::vector<COlvoObject*> made = Convert(nSource, pHead, DiagramConversion::IslandToCauseEffect);
    const std::vector<COlvoObject*> bones = OfKind(made, ElementKind::FactorLine);
    ASSERT_EQ(bones.size(), 6u);
    EXPECT_EQ(BoneOutline(bones[0], made), "spine(a(a1 a2) b c)");
    // The bones come depth first: the spine, a, then a's sub-bones a1 and a2 before b. With that
    // order the indexes 1 to 3 are the bone and its two sub-bones.
    const CRect a(bones[1]->m_ObjectData.Rect);
    const CRect a1(bones[2]->m_ObjectData.Rect);
    const CRect a2(bones[3]->m_ObjectData.Rect);
    const int X = R(OfKind(made, ElementKind::Theme)[0]).left;
    const int dy = a.bottom - a.top;
    ASSERT_LT(dy, 0);
    // Two sub-bones divide their bone into three parts. The bone goes up, so dy and the step are
    // negative: for dy = -280 the step is -93, and the sub-bones start at 207 and 114 when the
    // spine is at 300. The start must also lie on the slanted bone, so the same share of its width
    // is added to the left edge.
    const int step = dy / 3;
    EXPECT_EQ(a1.top, a.top + step);
    EXPECT_EQ(a2.top, a.top + 2 * step);
    EXPECT_EQ(a1.left, a.left + MulDiv(a.right - a.left, step, dy));
    EXPECT_EQ(a1.top, a1.bottom);
    // Three main bones stand X / 4 apart, and a sub-bone is half as long as that. With X = 960 a1
    // runs 120 to the right and a2 120 to the left; the opposite signs keep neighbours on
    // different sides of the bone.
    EXPECT_EQ(a1.right - a1.left, (X / 4) / 2);
    EXPECT_EQ(a2.right - a2.left, -((X / 4) / 2));
}

// ---- to islands, and round trips

TEST_F(ConversionCommands, TreeBecomesIslandAtTheOrigin)
{
    COlvoObject* r = Frame("r");
    COlvoObject* a = Frame("a");
    COlvoObject* b = Frame("b");
    COlvoObject* c = Frame("c");
    Link(r, a);
    // This line leads nowhere and gives no card, so four cards are made. It stands between two
    // real lines to show that the walk goes on past it.
    Link(r, nullptr);
    Link(r, b);
    Link(b, c);
    NewPage();
    const std::vector<COlvoObject*> made = Convert(0, r, DiagramConversion::TreeToIslands);
    ASSERT_EQ(made.size(), 4u);
    COlvoObject* pRoot = made[0];
    EXPECT_EQ(IslandOutline(pRoot), "r(a b(c))");
    EXPECT_EQ(pRoot->GetKind(), ElementKind::Island);
    pRoot->InvalidateBounds();
    EXPECT_EQ(pRoot->GetRect(100, true, false, true, false).TopLeft(), CPoint(0, 0));
    // An island result is neither selected nor made current, in contrast to a tree.
    for (COlvoObject* p : made)
        EXPECT_FALSE(p->IsSelected());
    EXPECT_EQ(m_target->GetCurrent(), nullptr);
}

// Every made element's record, frame, place in the island tree and text,
// in page order, folded into one number: a change anywhere shows.
uint64_t IslandPageDigest(COlvoPage& page)
{
    std::vector<COlvoObject*> all;
    ForEachPageElement(&page, [&](COlvoObject* p) { all.push_back(p); });
    // Each byte is xored in and the sum multiplied, so the result depends on the order of the
    // bytes as well as their values; the unsigned arithmetic just wraps. The expected digests in
    // the test belong to this start value, this factor and this order of folding, and none can
    // change without new digests.
    uint64_t h = 1469598103934665603ULL;
    auto fold = [&](const void* pData, size_t n) {
        for (size_t i = 0; i < n; ++i)
            h = (h ^ static_cast<const unsigned char*>(pData)[i]) * 1099511628211ULL;
    };
    // Elements are named by their place in page order, with -1 for null. Folding the pointers
    // themselves would give another digest in every run.
    auto indexOf = [&](const COlvoObject* p) {
        const auto it = std::find(all.begin(), all.end(), p);
        return p == nullptr ? -1 : static_cast<int>(it - all.begin());
    };
    for (COlvoObject* p : all)
    {
        // The record goes in byte by byte, so a change to its layout alters the digest even when
        // the placement is the same.
        fold(&p->m_ObjectData, sizeof p->m_ObjectData);
        p->InvalidateBounds();
        const CRect rc = p->GetRect(100, true, false, true, false);
        fold(&rc, sizeof rc);
        const int links[] = {indexOf(p->GetParent()), indexOf(p->GetChild()), indexOf(p->GetYounger())};
        fold(links, sizeof links);
        const std::string text = U(CString(p->GetText(true)));
        fold(text.data(), text.size());
    }
    return h;
}

// A deep chain (past the depth the arrangement nests and past the numbered
// level styles) and a wide tree, converted onto a page that already holds an
// island and a loose card: every record, frame and link as before the
// conversion was made linear.
TEST_F(ConversionCommands, TreeToIslandsResultIsUnchangedForDeepAndWideTrees)
{
    struct Case
    {
        const char* label;
        std::vector<int> parents; // each node's parent, -1 for the root
        uint64_t digest;
    };
    std::vector<int> chain{-1};
    for (int i = 1; i < 90; ++i)
        chain.push_back(i - 1);
    // Node 0 gets forty children, and every fifth of them gets three of its own. The child made at
    // i = 10 is node 17 with children 18 to 20; the extra entry is then given parent 20, the last
    // node added, which makes one branch a level deeper. In total there are 66 nodes.
    std::vector<int> wide{-1};
    for (int i = 0; i < 40; ++i)
    {
        const int nKid = static_cast<int>(wide.size());
        wide.push_back(0);
        if (i % 5 == 0)
            for (int k = 0; k < 3; ++k)
                wide.push_back(nKid);
        if (i == 10)
            wide.push_back(static_cast<int>(wide.size()) - 1);
    }
    const Case cases[] = {
        {"deep chain", chain, 0x7f64ef1732f4657fULL},
        {"wide tree", wide, 0xe209681b69f518edULL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        NewPage();
        const int nSource = Doc().GetCurrentPageIndex();
        std::vector<COlvoObject*> nodes;
        for (size_t i = 0; i < c.parents.size(); ++i)
        {
            nodes.push_back(Frame(std::to_string(i).c_str(), CRect(0, 0, 40, 20)));
            // A parent must stand before its children in the list, since its frame has to exist
            // when the line is drawn.
            if (c.parents[i] >= 0)
                Link(nodes[c.parents[i]], nodes.back());
        }
        NewPage();
        COlvoObject* pHead = AddIsland(CRect(0, 0, 40, 20), {CRect(0, 30, 40, 50), CRect(50, 30, 90, 50)});
        pHead->SetText(J("old"));
        Card("loose", CRect(300, 0, 340, 20));
        const std::vector<COlvoObject*> made = Convert(nSource, nodes[0], DiagramConversion::TreeToIslands);
        ASSERT_EQ(made.size(), c.parents.size());
        // The digest is printed in hex on a failure, in the notation of the table. It tells only
        // that something differs; the test with the rows below shows which element it is.
        EXPECT_EQ(IslandPageDigest(Page()), c.digest) << std::hex << IslandPageDigest(Page());
    }
}

// One element of a page as a conversion leaves it: its place in the island
// tree (as page-order indexes), levels, stored rectangle and the rectangle
// it covers on the page (an island's frame with its heading).
struct IslandRow
{
    // Levels count upwards from the deepest card: a child is one below its parent, and the
    // top-level elements share the level of the deepest tree on the page. The old island and the
    // loose card are thus at 69 next to the chain but at 1 next to the fan.
    int nParent;
    int nLevel;
    int nGrouping;
    LONG l, t, r, b;
    LONG fl, ft, fr, fb;
    // The comparison takes in all members, so one added later is compared as well.
    bool operator==(const IslandRow&) const = default;
};

// Prints a row in the form it has in the expected table, so the two can be set side by side when a
// comparison fails.
std::ostream& operator<<(std::ostream& os, const IslandRow& w)
{
    return os << "{" << w.nParent << ", " << w.nLevel << ", " << w.nGrouping << ", " << w.l << ", " << w.t << ", "
              << w.r << ", " << w.b << ", " << w.fl << ", " << w.ft << ", " << w.fr << ", " << w.fb << "}";
}

std::vector<IslandRow> IslandRows(COlvoPage& page)
{
    std::vector<COlvoObject*> all;
    ForEachPageElement(&page, [&](COlvoObject* p) { all.push_back(p); });
    std::vector<IslandRow> rows;
    for (COlvoObject* p : all)
    {
        // The parent is turned into an index in page order, which stays the same from run to run.
        // The null test comes separately, because searching for null would give the end of the
        // list and not -1.
        const auto it = std::find(all.begin(), all.end(), p->GetParent());
        const int nParent = p->GetParent() == nullptr ? -1 : static_cast<int>(it - all.begin());
        const RECT& rc = p->m_ObjectData.Rect;
        p->InvalidateBounds();
        const CRect f = p->GetRect(100, true, false, true, false);
        rows.push_back({nParent, p->GetLevel(), p->m_ObjectData.GroupingLevel, rc.left, rc.top, rc.right, rc.bottom,
                        f.left, f.top, f.right, f.bottom});
    }
    return rows;
}

// A chain deeper than the arrangement nests, a wide fan, and islands nested
// in islands beside loose cards, converted onto a page that already holds an
// island: every element where it was, at the level it was, framed as it was.
TEST_F(ConversionCommands, TreeToIslandsPlacesEveryElementAsBefore)
{
    struct Case
    {
        const char* label;
        std::vector<int> parents; // each node's parent, -1 for the root
        std::vector<IslandRow> rows;
    };
    // Seventy nodes, one inside the other. In the expected rows a frame lies 6 inside its parent's
    // on the left, right and bottom: the outermost spans 0 to 953, the next 6 to 947, and the
    // last, 69 levels in, 414 to 539.
    std::vector<int> chain{-1};
    for (int i = 1; i < 70; ++i)
        chain.push_back(i - 1);
    // Twelve cards under one heading fill rows of three. Their frames start at 6, 137 and 268
    // across, and at 22, 81, 140 and 199 down.
    std::vector<int> fan{-1};
    for (int i = 0; i < 12; ++i)
        fan.push_back(0);
    // The last two nodes belong to parents far back in the list, 1 and 7, so the numbering isn't
    // the page order. The result puts siblings together: the children of node 1, which are 2, 3
    // and 18, are rows 9 to 11. The deepest path is 0, 10, 11, 12, 14, so the root has level 4.
    const std::vector<int> nested{-1, 0, 1, 1, 2, 2, 0, 6, 6, 6, 0, 10, 11, 11, 12, 0, 15, 15, 1, 7};
    // The existing island and loose card come first, then the result in
    // page order.
    const Case cases[] = {
        {"chain",
         chain,
         {
             {-1, 69, 69, 5, 25, 22, 38, -6, 8, 183, 91},
             {0, 68, 0, -2, 8, 38, 28, 0, 30, 125, 83},
             {0, 68, 0, 50, 10, 90, 30, 52, 32, 177, 85},
             {-1, 69, 0, 305, 5, 345, 25, 300, 0, 429, 57},
             {-1, 69, 69, 6, 241, 142, 473, 0, 0, 953, 17653},
             {4, 68, 68, 6, 925, 900, 1841, 6, 241, 947, 17647},
             {5, 67, 67, 6, 235, 138, 461, 12, 1166, 941, 17641},
             {6, 66, 66, 6, 232, 136, 455, 18, 1401, 935, 17635},
             {7, 65, 65, 6, 885, 861, 1761, 24, 1633, 929, 17629},
             {8, 64, 64, 6, 225, 133, 441, 30, 2518, 923, 17623},
             {9, 63, 63, 6, 222, 131, 435, 36, 2743, 917, 17617},
             {10, 62, 62, 6, 849, 825, 1689, 42, 2965, 911, 17611},
             {11, 61, 61, 6, 216, 127, 423, 48, 3814, 905, 17605},
             {12, 60, 60, 6, 212, 125, 415, 54, 4030, 899, 17599},
             {13, 59, 59, 6, 809, 785, 1609, 60, 4242, 893, 17593},
             {14, 58, 58, 6, 206, 236, 403, 66, 5051, 887, 17587},
             {15, 57, 57, 6, 202, 232, 395, 72, 5257, 881, 17581},
             {16, 56, 56, 6, 773, 748, 1537, 78, 5459, 875, 17575},
             {17, 55, 55, 6, 196, 226, 383, 84, 6232, 869, 17569},
             {18, 54, 54, 6, 192, 222, 375, 90, 6428, 863, 17563},
             {19, 53, 53, 6, 733, 710, 1457, 96, 6620, 857, 17557},
             {20, 52, 52, 6, 186, 214, 363, 102, 7353, 851, 17551},
             {21, 51, 51, 6, 184, 210, 359, 108, 7539, 845, 17545},
             {22, 50, 50, 6, 693, 672, 1377, 114, 7723, 839, 17539},
             {23, 49, 49, 6, 177, 202, 345, 120, 8416, 833, 17533},
             {24, 48, 48, 6, 174, 198, 339, 126, 8593, 827, 17527},
             {25, 47, 47, 6, 653, 636, 1297, 132, 8767, 821, 17521},
             {26, 46, 46, 6, 167, 192, 325, 138, 9420, 815, 17515},
             {27, 45, 45, 6, 164, 188, 319, 144, 9587, 809, 17509},
             {28, 44, 44, 6, 617, 597, 1225, 150, 9751, 803, 17503},
             {29, 43, 43, 6, 157, 180, 305, 156, 10368, 797, 17497},
             {30, 42, 42, 6, 154, 176, 299, 162, 10525, 791, 17491},
             {31, 41, 41, 6, 577, 560, 1145, 168, 10679, 785, 17485},
             {32, 40, 40, 6, 148, 168, 287, 174, 11256, 779, 17479},
             {33, 39, 39, 6, 145, 164, 281, 180, 11404, 773, 17473},
             {34, 38, 38, 6, 537, 588, 1065, 186, 11549, 767, 17467},
             {35, 37, 37, 6, 138, 158, 267, 192, 12086, 761, 17461},
             {36, 36, 36, 6, 135, 154, 261, 198, 12224, 755, 17455},
             {37, 35, 35, 6, 497, 544, 985, 204, 12359, 749, 17449},
             {38, 34, 34, 6, 129, 146, 249, 210, 12856, 743, 17443},
             {39, 33, 33, 6, 125, 142, 241, 216, 12985, 737, 17437},
             {40, 32, 32, 6, 461, 500, 913, 222, 13110, 731, 17431},
             {41, 31, 31, 6, 119, 134, 229, 228, 13571, 725, 17425},
             {42, 30, 30, 6, 115, 130, 221, 234, 13690, 719, 17419},
             {43, 29, 29, 6, 421, 459, 833, 240, 13805, 713, 17413},
             {44, 28, 28, 6, 109, 124, 209, 246, 14226, 707, 17407},
             {45, 27, 27, 6, 106, 120, 203, 252, 14335, 701, 17401},
             {46, 26, 26, 6, 385, 439, 761, 258, 14441, 695, 17395},
             {47, 25, 25, 6, 99, 112, 189, 264, 14826, 689, 17389},
             {48, 24, 24, 6, 96, 108, 183, 270, 14925, 683, 17383},
             {49, 23, 23, 6, 345, 394, 681, 276, 15021, 677, 17377},
             {50, 22, 22, 6, 90, 100, 171, 282, 15366, 671, 17371},
             {51, 21, 21, 6, 86, 96, 163, 288, 15456, 665, 17365},
             {52, 20, 20, 6, 234, 374, 459, 294, 15542, 659, 17359},
             {53, 19, 19, 6, 80, 90, 151, 300, 15776, 653, 17353},
             {54, 18, 18, 6, 76, 86, 143, 306, 15856, 647, 17347},
             {55, 17, 17, 6, 204, 324, 399, 312, 15932, 641, 17341},
             {56, 16, 16, 6, 70, 78, 131, 318, 16136, 635, 17335},
             {57, 15, 15, 6, 68, 74, 127, 324, 16206, 629, 17329},
             {58, 14, 14, 6, 174, 292, 339, 330, 16274, 623, 17323},
             {59, 13, 13, 6, 60, 66, 111, 336, 16448, 617, 17317},
             {60, 12, 12, 6, 58, 62, 107, 342, 16508, 611, 17311},
             {61, 11, 11, 6, 144, 238, 279, 348, 16566, 605, 17305},
             {62, 10, 10, 6, 51, 56, 93, 354, 16710, 599, 17299},
             {63, 9, 9, 6, 48, 52, 87, 360, 16761, 593, 17293},
             {64, 8, 8, 6, 114, 191, 219, 366, 16809, 587, 17287},
             {65, 7, 7, 6, 41, 44, 73, 372, 16923, 581, 17281},
             {66, 6, 6, 6, 38, 40, 67, 378, 16964, 575, 17275},
             {67, 5, 5, 6, 61, 185, 113, 384, 17002, 569, 17269},
             {68, 4, 4, 27, 36, 53, 58, 390, 17063, 563, 17263},
             {69, 3, 3, 0, 29, 22, 49, 396, 17094, 557, 17257},
             {70, 2, 2, 0, 41, 131, 73, 402, 17123, 551, 17251},
             {71, 1, 1, 0, 20, 16, 33, 408, 17164, 545, 17245},
             {72, 0, 0, 0, 0, 0, 0, 414, 17186, 539, 17239},
         }},
        {"fan",
         fan,
         {
             {-1, 1, 1, 5, 25, 22, 38, -6, 8, 183, 91},
             {0, 0, 0, -2, 8, 38, 28, 0, 30, 125, 83},
             {0, 0, 0, 50, 10, 90, 30, 52, 32, 177, 85},
             {-1, 1, 0, 305, 5, 345, 25, 300, 0, 429, 57},
             {-1, 1, 1, 6, 22, 14, 35, 0, 0, 399, 258},
             {4, 0, 0, 3, 3, 3, 3, 6, 22, 131, 75},
             {4, 0, 0, 134, 3, 134, 3, 137, 22, 262, 75},
             {4, 0, 0, 265, 3, 265, 3, 268, 22, 393, 75},
             {4, 0, 0, 3, 62, 3, 62, 6, 81, 131, 134},
             {4, 0, 0, 134, 62, 134, 62, 137, 81, 262, 134},
             {4, 0, 0, 265, 62, 265, 62, 268, 81, 393, 134},
             {4, 0, 0, 3, 121, 3, 121, 6, 140, 131, 193},
             {4, 0, 0, 134, 121, 134, 121, 137, 140, 262, 193},
             {4, 0, 0, 265, 121, 265, 121, 268, 140, 393, 193},
             {4, 0, 0, 3, 180, 3, 180, 6, 199, 131, 252},
             {4, 0, 0, 134, 180, 134, 180, 137, 199, 262, 252},
             {4, 0, 0, 265, 180, 265, 180, 268, 199, 393, 252},
         }},
        {"nested",
         nested,
         {
             {-1, 4, 4, 5, 25, 22, 38, -6, 8, 183, 91},      {0, 3, 0, -2, 8, 38, 28, 0, 30, 125, 83},
             {0, 3, 0, 50, 10, 90, 30, 52, 32, 177, 85},     {-1, 4, 0, 305, 5, 345, 25, 300, 0, 429, 57},
             {-1, 4, 4, 6, 31, 19, 53, 0, 0, 459, 522},      {4, 3, 3, 173, 288, 396, 308, 173, 290, 453, 468},
             {4, 3, 3, 6, 29, 17, 49, 6, 31, 155, 284},      {4, 3, 3, 6, 308, 165, 348, 6, 290, 167, 516},
             {4, 3, 3, 161, 29, 183, 49, 161, 31, 429, 119}, {5, 2, 2, 6, 25, 15, 41, 179, 319, 447, 403},
             {5, 2, 0, 9, 93, 9, 93, 185, 409, 310, 462},    {5, 2, 0, 140, 93, 140, 93, 316, 409, 441, 462},
             {9, 1, 0, 3, 3, 3, 3, 185, 344, 310, 397},      {9, 1, 0, 134, 3, 134, 3, 316, 344, 441, 397},
             {6, 2, 2, 6, 41, 128, 73, 12, 60, 149, 160},    {6, 2, 0, 9, 109, 9, 109, 18, 166, 143, 219},
             {6, 2, 0, 9, 168, 9, 168, 18, 225, 143, 278},   {14, 1, 0, 3, 3, 3, 3, 18, 101, 143, 154},
             {7, 2, 2, 6, 25, 24, 41, 12, 339, 161, 510},    {18, 1, 1, 6, 22, 22, 35, 18, 364, 155, 445},
             {18, 1, 0, 9, 90, 9, 90, 24, 451, 149, 504},    {19, 0, 0, 3, 3, 3, 3, 24, 386, 149, 439},
             {8, 2, 0, 3, 3, 3, 3, 167, 60, 292, 113},       {8, 2, 0, 134, 3, 134, 3, 298, 60, 423, 113},
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        NewPage();
        const int nSource = Doc().GetCurrentPageIndex();
        std::vector<COlvoObject*> nodes;
        for (size_t i = 0; i < c.parents.size(); ++i)
        {
            // Texts of a few lengths give cards and headings of a few sizes.
            std::string text = std::to_string(i);
            if (i % 3 == 1)
                text += " a longer text of the node";
            nodes.push_back(Frame(text.c_str(), CRect(0, 0, 40, 20)));
            if (c.parents[i] >= 0)
                Link(nodes[c.parents[i]], nodes.back());
        }
        NewPage();
        COlvoObject* pHead = AddIsland(CRect(0, 0, 40, 20), {CRect(0, 30, 40, 50), CRect(50, 30, 90, 50)});
        pHead->SetText(J("old"));
        Card("loose", CRect(300, 0, 340, 20));
        const std::vector<COlvoObject*> made = Convert(nSource, nodes[0], DiagramConversion::TreeToIslands);
        ASSERT_EQ(made.size(), c.parents.size());
        const std::vector<IslandRow> rows = IslandRows(Page());
        // The counts must agree before the rows are compared by index. The expected rows cover the
        // four elements that were on the page as well, because the conversion also changes their
        // levels.
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i], c.rows[i]) << "element " << i;
    }
}

TEST_F(ConversionCommands, RoundTripsKeepTheStructureAndTexts)
{
    COlvoObject* pHead = Card("root");
    COlvoObject* a = Child(pHead, "a");
    Child(a, "a1");
    Child(a, "a2");
    COlvoObject* b = Child(pHead, "b");
    Child(b, "b1");
    const std::string expected = "root(a(a1 a2) b(b1))";

    // Islands -> cause-and-effect -> islands: the spine's own structure.
    NewPage();
    std::vector<COlvoObject*> made = Convert(0, pHead, DiagramConversion::IslandToCauseEffect);
    COlvoObject* pSpine = OfKind(made, ElementKind::FactorLine)[0];
    EXPECT_EQ(BoneOutline(pSpine, made), "spine(a(a1 a2) b(b1))");
    // The index is kept because this page is the source twice, once for the islands and once for
    // the tree. The second use also shows that the first conversion left it as it was.
    const int nFishbone = Doc().GetCurrentPageIndex();
    NewPage();
    made = Convert(nFishbone, pSpine, DiagramConversion::CauseEffectToIslands);
    // The spine has no label: the page's theme frame names the root.
    EXPECT_EQ(IslandOutline(made[0]), expected);

    // Cause-and-effect -> tree -> cause-and-effect -> islands.
    NewPage();
    made = Convert(nFishbone, pSpine, DiagramConversion::CauseEffectToTree);
    COlvoObject* pTreeRoot = OfKind(made, ElementKind::TextBox)[0];
    EXPECT_EQ(TreeOutline(pTreeRoot, made), expected);
    const int nTree = Doc().GetCurrentPageIndex();
    NewPage();
    made = Convert(nTree, pTreeRoot, DiagramConversion::TreeToCauseEffect);
    // The spine now belongs to the new diagram, no longer to the page at nFishbone, so what
    // follows takes its source page from nSecond.
    pSpine = OfKind(made, ElementKind::FactorLine)[0];
    EXPECT_EQ(BoneOutline(pSpine, made), "spine(a(a1 a2) b(b1))");
    EXPECT_EQ(Text(OfKind(made, ElementKind::Theme)[0]), "root");

    // A bone with its label converts from that bone, labels without text
    // give empty cards.
    const int nSecond = Doc().GetCurrentPageIndex();
    COlvoObject* pBoneA = nullptr;
    // Finds the first bone directly on the spine, which is a. The owner test passes over a1 and
    // a2, which hang on a, and the kind test passes over labels.
    for (COlvoObject* p : made)
        if (p->GetOwner() == pSpine && p->GetType() == ElementKind::FactorLine && pBoneA == nullptr)
            pBoneA = p;
    ASSERT_NE(pBoneA, nullptr);
    NewPage();
    // Starting from a bone converts only what hangs on it, and the root takes the bone's own
    // label. The theme frame on the page would name the spine, not this bone.
    made = Convert(nSecond, pBoneA, DiagramConversion::CauseEffectToIslands);
    EXPECT_EQ(IslandOutline(made[0]), "a(a1 a2)");
    EXPECT_EQ(U(ConversionSourceText(Doc(), *Doc().GetPage(nSecond), *pBoneA, DiagramConversion::CauseEffectToIslands)),
              "a");
}

TEST_F(ConversionCommands, FactorLineWithoutLabelOrThemeIsNamedAfterTheTitle)
{
    Doc().SetTitle("Title");
    COlvoObject* pSpine = Add(ElementKind::FactorLine, CRect(0, 0, 300, 0));
    Bone(pSpine, nullptr);
    NewPage();
    const std::vector<COlvoObject*> made = Convert(0, pSpine, DiagramConversion::CauseEffectToIslands);
    ASSERT_EQ(made.size(), 2u);
    // The brackets are there because the root has one child, and they are empty because that
    // child's bone has no label. A root without children would read "Title" alone.
    EXPECT_EQ(IslandOutline(made[0]), "Title()");
    EXPECT_EQ(Text(made[1]), "");
}

TEST_F(ConversionCommands, TenThousandNodeChainConverts)
{
    // The chain is as deep as it is long, so a step that recursed once per node would need ten
    // thousand nested calls. For that reason the result is checked by its count and not by an
    // outline, which does recurse.
    constexpr int kCount = 10000;
    std::vector<COlvoObject*> chain;
    for (int i = 0; i < kCount; ++i)
        chain.push_back(Frame("n"));
    for (int i = 0; i + 1 < kCount; ++i)
        Link(chain[i], chain[i + 1]);
    NewPage();
    ASSERT_TRUE(IsConvertibleSource(*Doc().GetPage(0), *chain[0], DiagramConversion::TreeToCauseEffect));
    const std::vector<COlvoObject*> made = Convert(0, chain[0], DiagramConversion::TreeToCauseEffect);
    // Theme, spine, and a bone and its label per node below the root.
    EXPECT_EQ(made.size(), 2u + 2u * (kCount - 1));

    // A closed chain is refused.
    Doc().SelectPage(0);
    Link(chain.back(), chain[0]);
    EXPECT_FALSE(IsConvertibleSource(Page(), *chain[0], DiagramConversion::TreeToIslands));
}

TEST_F(ConversionCommands, ConversionToNewDocumentSavesAndReopens)
{
    COlvoObject* pHead = Card("root");
    Child(pHead, "a");
    Child(Child(pHead, "b"), "b1");
    CScratchFolder folder;
    const auto path = folder.Root() / "tree.tvx";
    {
        COlvoDoc target;
        // The document is a local variable, so it must not delete itself when it closes. The same
        // goes for the one opened below.
        target.m_bAutoDelete = FALSE;
        ASSERT_TRUE(target.OnNewDocument());
        // The target belongs to another document than the source. The block ends both before the
        // file is opened, so what is read back can come only from the file.
        CConversionTarget t(target);
        BuildConversion(Doc(), Page(), *pHead, DiagramConversion::IslandToTree, {}, t);
        ASSERT_TRUE(target.OnSaveDocument(path.c_str()));
    }
    COlvoDoc back;
    back.m_bAutoDelete = FALSE;
    ASSERT_TRUE(back.OnOpenDocument(path.c_str()));
    std::vector<COlvoObject*> all;
    ForEachPageElement(back.GetCurrentPage(), [&](COlvoObject* p) { all.push_back(p); });
    const std::vector<COlvoObject*> frames = OfKind(all, ElementKind::TextBox);
    ASSERT_EQ(frames.size(), 4u);
    ASSERT_EQ(OfKind(all, ElementKind::ConnectLine).size(), 3u);
    // The root is still the first text box and the lines still join the same frames, so page order
    // and links have survived the file.
    EXPECT_EQ(TreeOutline(frames[0], all), "root(a b(b1))");
    // Waits for the undo store's writers before the documents and the scratch folder go out of
    // scope.
    CUndoStore::WaitForWriters();
}

} // namespace

} // namespace conversion_commands_test
