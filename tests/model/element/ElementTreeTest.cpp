/*
 * Covers the links of an element and what follows from them: parent, child and sibling chains,
 * combinations, owners, line ends, selection, and the levels that choose a card's styles. Most
 * tests lay out a small page whose IDs follow from the index, call the setters, then compare the
 * pointers with the ID fields of the records. Level tests add a style table with recognisable
 * sizes and colours, so a value tells which style it came from. The later ones build the same page
 * twice in different ways and compare the records byte for byte, which needs the same order of
 * elements in both.
 */
#include "tests/model/element/ElementTestSupport.h"

#include "model/element/IslandFits.h"
#include "model/element/LevelStyles.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace element_tree_test
{

namespace
{

using namespace ElementKind;

// A page list of blank elements of the given kinds, IDs 1, 2, ...
class Page
{
public:
    // The elements are added in the order of the list, so page[i] has the ID i + 1. Expected IDs
    // in the tests rest on this: page[1] is 2u.
    explicit Page(std::initializer_list<int> kinds)
    {
        for (int k : kinds)
            Add(k);
    }
    COlvoObject& Add(int nKind)
    {
        auto p = std::make_unique<COlvoObject>();
        // The kind is written straight into the record. No style table is attached here; tests
        // that need styles attach one.
        p->m_ObjectData.Type = nKind;
        p->SetID(static_cast<DWORD>(m_items.size() + 1));
        // Linked before the push, while back() is still the previous element. The call sets the
        // way back too, so lookups can walk the page in both directions.
        if (!m_items.empty())
            m_items.back()->SetNext(p.get());
        m_items.push_back(std::move(p));
        // The elements live on the heap, so references handed out earlier survive when the vector
        // grows.
        return *m_items.back();
    }
    // The index is not checked; the tests stay within the kinds they listed or added.
    COlvoObject& operator[](size_t i) { return *m_items[i]; }

private:
    std::vector<std::unique_ptr<COlvoObject>> m_items;
};

// child becomes the last child of parent.
void Adopt(COlvoObject& parent, COlvoObject& child)
{
    if (!parent.GetChild())
    {
        parent.SetChild(&child);
        return;
    }
    // Walks to the end of the sibling chain, which must therefore end. The parent need not be set
    // separately, because a new younger sibling takes it over from its elder.
    COlvoObject* last = parent.GetChild();
    while (last->GetYounger())
        last = last->GetYounger();
    last->SetYounger(&child);
}

TEST(ElementTreeTest, TreeSettersKeepPointersAndIdsInStep)
{
    Page page{Card, Card, Card, Card};
    COlvoObject &top = page[0], &a = page[1], &b = page[2], &c = page[3];

    top.SetChild(&a);
    EXPECT_EQ(top.GetChild(), &a);
    EXPECT_EQ(Copy(top.m_ObjectData.ChildID), 2u);
    EXPECT_EQ(a.GetParent(), &top);
    EXPECT_EQ(Copy(a.m_ObjectData.ParentID), 1u);

    // A new younger sibling takes over the parent of its elder.
    a.SetYounger(&b);
    // The records hold IDs, not indices: b is page[2], so its ID is 3.
    EXPECT_EQ(Copy(a.m_ObjectData.YoungerID), 3u);
    EXPECT_EQ(b.GetElder(), &a);
    EXPECT_EQ(Copy(b.m_ObjectData.ElderID), 2u);
    EXPECT_EQ(b.GetParent(), &top);
    EXPECT_EQ(Copy(b.m_ObjectData.ParentID), 1u);

    // And a new elder the parent of its younger.
    c.SetParent(&top);
    c.SetElder(&b);
    EXPECT_EQ(Copy(c.m_ObjectData.ElderID), 3u);
    EXPECT_EQ(b.GetYounger(), &c);
    EXPECT_EQ(Copy(b.m_ObjectData.YoungerID), 4u);

    // Null clears both sides and the ID fields.
    c.SetElder(nullptr);
    EXPECT_EQ(c.GetElder(), nullptr);
    EXPECT_EQ(Copy(c.m_ObjectData.ElderID), 0u);
    EXPECT_EQ(b.GetYounger(), nullptr);
    EXPECT_EQ(Copy(b.m_ObjectData.YoungerID), 0u);
    // The same kind of link, cut from the other end: above the younger one let go of its elder,
    // here the elder lets go of its younger. Both ways clear the pointer and the ID on each side.
    a.SetYounger(nullptr);
    EXPECT_EQ(b.GetElder(), nullptr);
    EXPECT_EQ(Copy(b.m_ObjectData.ElderID), 0u);
    EXPECT_EQ(Copy(a.m_ObjectData.YoungerID), 0u);
    top.SetChild(nullptr);
    EXPECT_EQ(top.GetChild(), nullptr);
    EXPECT_EQ(Copy(top.m_ObjectData.ChildID), 0u);
    EXPECT_EQ(a.GetParent(), nullptr);
    EXPECT_EQ(Copy(a.m_ObjectData.ParentID), 0u);

    EXPECT_EQ(page[0].GetNext(), &page[1]);
    EXPECT_EQ(page[1].GetPrev(), &page[0]);
    c.SetSaucerPageNo(4);
    // The record holds one more than the number passed, so 4 is stored as 5.
    EXPECT_EQ(Copy(c.m_ObjectData.SaucerPageNo), 5);
}

TEST(ElementTreeTest, RootAncestryAndCombinationWalks)
{
    Page page{Card, Card, Card, Rectangle, Ellipse, Line};
    COlvoObject &top = page[0], &mid = page[1], &leaf = page[2];
    top.SetChild(&mid);
    mid.SetChild(&leaf);
    EXPECT_EQ(leaf.GetRoot(), &top);
    EXPECT_TRUE(top.IsAncestorOf(&leaf));
    EXPECT_TRUE(mid.IsAncestorOf(&leaf));
    EXPECT_FALSE(leaf.IsAncestorOf(&top));
    EXPECT_FALSE(top.IsAncestorOf(&top));
    EXPECT_FALSE(top.IsAncestorOf(nullptr));

    COlvoObject &head = page[3], &second = page[4], &third = page[5];
    // Linking returns the head of the whole chain, not the element called: second also answers
    // with head.
    EXPECT_EQ(head.SetCombineNext(&second), &head);
    EXPECT_EQ(second.SetCombineNext(&third), &head);
    EXPECT_EQ(third.GetCombineHead(), &head);
    EXPECT_EQ(head.GetCombineFirst(), &head);
    EXPECT_EQ(third.GetCombineFirst(), &head);
    EXPECT_EQ(head.GetCombineLast(), &third);
    // The element itself is not counted: head has second and third after it, second has just
    // third.
    EXPECT_EQ(head.GetCombinedCountAfter(), 2);
    EXPECT_EQ(second.GetCombinedCountAfter(), 1);
    EXPECT_EQ(Copy(head.m_ObjectData.CombineNextID), 5u);
    EXPECT_EQ(Copy(second.m_ObjectData.CombineNextID), 6u);

    // The root of a member is found through its head.
    head.SetParent(&top);
    // third has no parent of its own. The walk goes to head, from there to top, and so ends at the
    // same root as leaf.
    EXPECT_EQ(third.GetRoot(), &top);
    EXPECT_TRUE(third.IsSameRoot(&leaf));
    EXPECT_FALSE(third.IsSameRoot(nullptr));

    // A member answering alone hides its combination links unless asked alone.
    second.SetSingleSelect(1);
    EXPECT_EQ(second.GetCombineHead(false), nullptr);
    EXPECT_EQ(second.GetCombineNext(false), nullptr);
    EXPECT_EQ(second.GetCombineHead(true), &head);
    EXPECT_EQ(second.GetCombineNext(true), &third);
    // While it answers alone, it is also the last of its own chain, although third still follows
    // it in the record.
    EXPECT_EQ(second.GetCombineLast(), &second);
}

TEST(ElementTreeTest, CuttingACombinationAfterItsSecondMember)
{
    Page page{Rectangle, Ellipse, Ellipse};
    page[0].SetCombineNext(&page[1]);
    page[1].SetCombineNext(&page[2]);
    EXPECT_EQ(page[2].GetCombinePrev(), &page[1]);

    // With null the result is the member cut off, not the head. The second call finds nothing to
    // cut and returns null.
    EXPECT_EQ(page[1].SetCombineNext(nullptr), &page[2]);
    EXPECT_EQ(page[2].GetCombinePrev(), nullptr);
    EXPECT_EQ(Copy(page[1].m_ObjectData.CombineNextID), 0u);
    EXPECT_EQ(page[1].GetCombineNext(true), nullptr);
    EXPECT_EQ(page[1].SetCombineNext(nullptr), nullptr);
}

TEST(ElementTreeTest, CombiningClearsLinksAndTheRectanglesPointEditMode)
{
    Page page{Card, Card, Line, Rectangle, Rectangle};
    COlvoObject& line = page[2];
    line.SetLinkFrom(&page[0], 2);
    line.SetLinkTo(&page[1], 4);
    COlvoObject& rect = page[3];
    rect.SetPointEditMode(true, true);
    page[4].SetPointEditMode(true, true);
    // Makes sure the bit was set, as the check that it was cleared would otherwise prove nothing.
    ASSERT_EQ(Copy(rect.m_ObjectData.Property.Figure.EditMode & 2u), 2u);

    // Joining clears both ends of the line, pointers and IDs, and the edit mode bit of the
    // rectangle it joins.
    rect.SetCombineNext(&line);
    EXPECT_EQ(line.GetLinkFromObject(), nullptr);
    EXPECT_EQ(line.GetLinkToObject(), nullptr);
    EXPECT_EQ(line.GetLinkFromID(), 0u);
    EXPECT_EQ(line.GetLinkToID(), 0u);
    EXPECT_EQ(Copy(rect.m_ObjectData.Property.Figure.EditMode & 2u), 0u);

    line.SetCombineNext(&page[4]);
    // The line is no rectangle: the member after it keeps its mode.
    EXPECT_EQ(Copy(page[4].m_ObjectData.Property.Figure.EditMode & 2u), 2u);

    // On a card the link ID words are its size fields; they survive.
    COlvoObject& card = page[0];
    // Both values are other than zero, so clearing link IDs on a card would show.
    card.m_ObjectData.Property.Card.MinimumCharCount = 20;
    card.m_ObjectData.Property.Card.Reserved0[0] = 7;
    card.SetCombineNext(&page[1]);
    EXPECT_EQ(Copy(card.m_ObjectData.Property.Card.MinimumCharCount), 20);
    EXPECT_EQ(Copy(card.m_ObjectData.Property.Card.Reserved0[0]), 7);
}

TEST(ElementTreeTest, SelectionAndSelectedContainers)
{
    // Three chains on one page: parents 0 > 1 > 2, owners 3 > 4 > 5, and the grid 6 as a child of
    // card 0.
    Page page{Card, Card, TextBox, FactorLine, FactorLine, TextBox, Grid};
    page[0].SetChild(&page[1]);
    page[1].SetChild(&page[2]);
    page[4].SetOwner(&page[3]);
    page[5].SetOwner(&page[4]);
    page[6].SetParent(&page[0]);

    page[0].SetSelect(true);
    EXPECT_TRUE(page[0].IsSelected());
    EXPECT_EQ(Copy(page[0].m_ObjectData.Select), 1);
    // The selected card is two parents up, so the walk goes past the direct parent. The next check
    // shows that an element's own selection does not count.
    EXPECT_TRUE(page[2].IsInSelectedContainer());
    EXPECT_FALSE(page[0].IsInSelectedContainer());
    EXPECT_FALSE(page[6].IsInSelectedContainer()); // a 3x3 grid never is

    // Under a factor line the owner chain counts, not the parent chain.
    page[5].SetParent(&page[0]);
    EXPECT_FALSE(page[5].IsInSelectedContainer());
    page[3].SetSelect(true);
    // The selected factor line is the owner of page[5]'s owner, so this chain is walked to its end
    // as well.
    EXPECT_TRUE(page[5].IsInSelectedContainer());

    page[0].SetSingleSelect(1);
    // Deselecting also takes back the flag for answering alone, set just before.
    page[0].SetSelect(false);
    EXPECT_FALSE(page[0].IsSelected());
    EXPECT_EQ(page[0].IsSingleSelect(), 0);
    EXPECT_FALSE(page[2].IsInSelectedContainer());
}

using ElementTreeStyleTest = ElementTest;

TEST_F(ElementTreeStyleTest, SwitchingSelectionOffDeselectsCells)
{
    COlvoObject grid(Grid, &styles);
    grid.CreateCells();
    COlvoObject table(Table, &styles);
    table.CreateCells();
    // The last cell of the grid and the first of the table must exist before the loops below use
    // them without asking.
    ASSERT_NE(grid.GetGridCell(8), nullptr);
    ASSERT_NE(table.GetTableCell(0), nullptr);
    for (int i = 0; i < COlvoObject::GridCellCount; ++i)
        grid.GetGridCell(i)->SetSelect(true);
    table.GetTableCell(0)->SetSelect(true);

    grid.SetSelect(true);
    // Selecting the grid leaves the selection of its cells as it was; only switching it off
    // reaches them.
    EXPECT_TRUE(grid.GetGridCell(4)->IsSelected());
    grid.SetSelect(false);
    // The table itself was never selected, but switching it off still deselects its cell.
    table.SetSelect(false);
    for (int i = 0; i < COlvoObject::GridCellCount; ++i)
        EXPECT_FALSE(grid.GetGridCell(i)->IsSelected()) << "cell " << i;
    EXPECT_FALSE(table.GetTableCell(0)->IsSelected());
}

// Gives each field listed a different distance from n, so a value tells both the source and the
// field. With n = 1000 the width is 1002 and the last field 1014; with n = 100 the font size is
// 108. Fields not listed stay zero.
StyleData StyleMarked(int n)
{
    StyleData s{};
    s.Shape = n;
    s.Style = n + 1;
    s.Width = static_cast<SHORT>(n + 2);
    s.Foreground = n + 3;
    s.Background = n + 4;
    s.Shadow = n + 5;
    s.Depth = n + 6;
    s.TransparentRate = n + 7;
    s.FontSize = static_cast<SHORT>(n + 8);
    s.TextColor = n + 9;
    s.FontSpace = n + 10;
    s.AlignHorz = n + 11;
    s.AlignVert = n + 12;
    s.GridMode = n + 13;
    s.HideOnDoc = n + 14;
    return s;
}

TEST(ElementTreeMergeTest, MergeRestoresEachChangedGroup)
{
    const struct
    {
        const char* name;
        DWORD modified;
        int savedShape; // 0 keeps the target's outline form
        // Which values come from the saved style: outline form, pen and line colour; background,
        // shadow, depth and transparency; font; alignment; grid. The first two share one bit of
        // the mask but have their own flags, because the outline can stay behind while the fill is
        // restored.
        bool shape, fill, font, align, grid;
    } rows[] = {
        {"nothing changed", 0, 100, false, false, false, false, false},
        {"shape group", 0x1, 100, true, true, false, false, false},
        {"shape group without outline", 0x1, 0, false, true, false, false, false},
        {"font group", 0x2, 100, false, false, true, false, false},
        {"alignment group", 0x4, 100, false, false, false, true, false},
        {"grid group", 0x8, 100, false, false, false, false, true},
        {"all", 0xF, 100, true, true, true, true, true},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        StyleData saved = StyleMarked(r.savedShape);
        saved.Modified = r.modified;
        StyleData target = StyleMarked(1000);
        // Bits outside the four groups, so the last check shows that the saved mask replaces the
        // target's and is not merged into it.
        target.Modified = 0x30;
        // For the row without outline the saved form is 0: shape, style, width and line colour
        // stay at 1000 to 1003, while the background becomes 0 + 4.
        COlvoObject::MergeModifiedStyleGroups(target, saved);
        const int s = r.shape ? r.savedShape : 1000;
        const int f = r.fill ? r.savedShape : 1000;
        EXPECT_EQ(target.Shape, s);
        EXPECT_EQ(target.Style, s + 1);
        EXPECT_EQ(target.Width, s + 2);
        EXPECT_EQ(static_cast<int>(target.Foreground), s + 3);
        EXPECT_EQ(static_cast<int>(target.Background), f + 4);
        EXPECT_EQ(target.Shadow, f + 5);
        EXPECT_EQ(target.Depth, f + 6);
        EXPECT_EQ(target.TransparentRate, f + 7);
        const int t = r.font ? r.savedShape : 1000;
        EXPECT_EQ(target.FontSize, t + 8);
        EXPECT_EQ(static_cast<int>(target.TextColor), t + 9);
        EXPECT_EQ(target.FontSpace, t + 10);
        const int a = r.align ? r.savedShape : 1000;
        EXPECT_EQ(target.AlignHorz, a + 11);
        EXPECT_EQ(target.AlignVert, a + 12);
        const int g = r.grid ? r.savedShape : 1000;
        EXPECT_EQ(target.GridMode, g + 13);
        EXPECT_EQ(target.HideOnDoc, g + 14);
        // The mask is taken over even where no group is: in the first row it goes from 0x30 to 0.
        EXPECT_EQ(target.Modified, r.modified);
    }
}

TEST_F(ElementTreeStyleTest, OwnerOfAFactorLineSelectsItsRoleStyle)
{
    COlvoObject backbone(FactorLine, &styles);
    COlvoObject bone(FactorLine, &styles);
    backbone.SetID(10);
    // The user made the bone's text bigger by hand: it stays.
    bone.m_ObjectData.DiagramStyle.FontSize = 77;
    bone.m_ObjectData.DiagramStyle.Modified = StyleData::ModifiedFont;
    // Changed without its bit in the mask, so it is not kept: after the owner is set it is 0
    // again, while the font size, whose bit is set, stays 77.
    bone.m_ObjectData.DiagramStyle.Foreground = 0x123456;

    bone.SetOwner(&backbone);
    EXPECT_EQ(bone.GetOwner(), &backbone);
    EXPECT_EQ(bone.GetOwnerID(), 10u);
    EXPECT_EQ(Copy(bone.m_ObjectData.DiagramStyle.FontSize), 77);
    EXPECT_EQ(Copy(bone.m_ObjectData.DiagramStyle.Modified), StyleData::ModifiedFont);
    EXPECT_EQ(Copy(std::string(bone.m_ObjectData.DiagramStyle.Name)), std::string(OlvoLoadString(40330)));
    EXPECT_EQ(Copy(bone.m_ObjectData.DiagramStyle.Foreground), 0u);
    // The document style had no bit set, so the role's style fills it completely, font size
    // included.
    EXPECT_EQ(Copy(bone.m_ObjectData.DocumentStyle.FontSize), MarkOf(40330));

    // Without an owner it is the backbone; that style is absent here, so the
    // table's first entry stands in.
    bone.SetOwner(nullptr);
    EXPECT_EQ(bone.GetOwnerID(), 0u);
    // The hand-made size outlives a second change of role, while the unmarked document style
    // follows to the first entry.
    EXPECT_EQ(Copy(bone.m_ObjectData.DiagramStyle.FontSize), 77);
    EXPECT_EQ(Copy(bone.m_ObjectData.DocumentStyle.FontSize), 1);
}

TEST(ElementTreeOwnerTest, GridTakesItsOwnersGroupingLevel)
{
    Page page{Card, Grid, Ellipse};
    page[0].m_ObjectData.GroupingLevel = 3;
    page[1].SetOwner(&page[0]);
    EXPECT_EQ(page[1].GetGroupingLevel(), 3);
    page[1].SetOwner(nullptr);
    // Without an owner the grid falls back to 0 and does not keep the 3 it had taken.
    EXPECT_EQ(page[1].GetGroupingLevel(), 0);
    // Other kinds keep theirs.
    page[2].m_ObjectData.GroupingLevel = 5;
    page[2].SetOwner(&page[0]);
    EXPECT_EQ(page[2].GetGroupingLevel(), 5);
}

TEST(ElementTreeLinkTest, LinkEndsOnlyForLinkableLines)
{
    const struct
    {
        const char* name;
        int kind;
        bool linkable;
    } rows[] = {{"line", Line, true},
                {"connecting line", ConnectLine, true},
                {"cause symbol", CauseEffect, true},
                {"correlation", Correlation, true},
                {"ripple", Ripple, true},
                {"factor line", FactorLine, false},
                {"card", Card, false},
                {"ellipse", Ellipse, false}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        Page page{Card, r.kind};
        COlvoObject& e = page[1];
        // A copy of the whole record, so that for the kinds without link ends a write to any of
        // its fields is noticed, not just to the link fields.
        const ObjectData before = e.m_ObjectData;
        e.SetLinkFrom(&page[0], 3);
        e.SetLinkTo(&page[0], 5);
        e.SetLinkFromAuto(1);
        e.SetLinkToAuto(1);
        if (!r.linkable)
        {
            // The pointer is checked besides the record, as it is kept outside it.
            EXPECT_EQ(e.GetLinkFromObject(), nullptr);
            EXPECT_EQ(Copy(std::memcmp(&before, &e.m_ObjectData, sizeof(ObjectData))), 0);
            continue;
        }
        EXPECT_EQ(e.GetLinkFromObject(), &page[0]);
        EXPECT_EQ(e.GetLinkToObject(), &page[0]);
        EXPECT_EQ(e.GetLinkFromID(), 1u);
        EXPECT_EQ(e.GetLinkToID(), 1u);
        EXPECT_EQ(e.GetLinkFromPos(), 3);
        EXPECT_EQ(e.GetLinkToPos(), 5);
        EXPECT_EQ(e.GetLinkFromAuto(), 1);
        EXPECT_EQ(Copy(e.m_ObjectData.Property.Figure.LinkToAuto), 1);
        e.SetLinkToObject(nullptr);
        EXPECT_EQ(e.GetLinkToID(), 0u);
        // Releasing the object clears its ID but leaves the position, here 5, as it was.
        EXPECT_EQ(e.GetLinkToPos(), 5);
    }
}

TEST(ElementTreeLinkTest, AutomaticPositionMakesTheLineStraight)
{
    Page page{Card, ConnectLine};
    COlvoObject& line = page[1];
    // Starts from a type other than 0, so that the reset shows. Linking at the ordinary position 4
    // keeps it, and the automatic position brings it back to 0.
    line.SetLinkType(1, false);
    line.SetLinkFrom(&page[0], 4);
    EXPECT_EQ(line.GetLinkType(), 1);
    line.SetLinkFrom(&page[0], FigureProperty::LinkPosAuto);
    EXPECT_EQ(line.GetLinkType(), 0);
    line.SetLinkType(2, false);
    line.SetLinkTo(&page[0], FigureProperty::LinkPosAuto);
    EXPECT_EQ(line.GetLinkType(), 0);
    EXPECT_EQ(line.GetLinkToPos(), FigureProperty::LinkPosAuto);
}

TEST(ElementTreeLinkTest, RouteTypeResetsAutomaticEndsAndTypeThreeIsSolid)
{
    const struct
    {
        const char* name;
        int kind;
        int type;
        bool resetAuto;
        // What must be in the record afterwards. A position of 15 is the automatic one here and
        // becomes 0 when it is reset, and a pen style of 0 is solid. The symbol keeps all three
        // even with type 3 and the reset asked for, because it just stores the type.
        int fromPos, toPos, penStyle;
    } rows[] = {
        {"route keeps automatic ends", ConnectLine, 1, false, 15, 15, 2},
        {"route resets automatic ends", ConnectLine, 1, true, 0, 0, 2},
        {"type 3 is solid", Line, 3, true, 0, 0, 0},
        {"straight keeps them", Line, 0, true, 15, 15, 2},
        {"symbol only stores the type", CauseEffect, 3, true, 15, 15, 2},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        Page page{r.kind};
        COlvoObject& e = page[0];
        // Written directly: the setter for a link end would also straighten the line when given
        // the automatic position, and the row would then no longer start from these values alone.
        e.m_ObjectData.Property.Figure.LinkFromPos = 15;
        e.m_ObjectData.Property.Figure.LinkToPos = 15;
        e.SetPenStyle(2);
        e.SetLinkType(r.type, r.resetAuto);
        EXPECT_EQ(e.GetLinkType(), r.type);
        EXPECT_EQ(e.GetLinkFromPos(), r.fromPos);
        EXPECT_EQ(e.GetLinkToPos(), r.toPos);
        EXPECT_EQ(e.GetPenStyle(), r.penStyle);
    }
}

TEST(ElementTreeLinkTest, DetachLinksToReleasesEveryLineOfThePage)
{
    // The card stands between its lines, so the search has to go both ways along the page. The
    // last card is there for a link that must not be touched.
    Page page{ConnectLine, Card, Line, ConnectLine, Card};
    COlvoObject& card = page[1];
    page[0].SetLinkTo(&card, 2);
    page[2].SetLinkFrom(&card, 1);
    page[3].SetLinkFrom(&page[4], 1);
    page[3].SetLinkTo(&card, 1);
    // Set after the links are made, so a type of 0 later on shows that the line was released.
    for (int i : {0, 2, 3})
        page[i].SetLinkType(1, false);
    page[3].SetSelect(true);

    // With true the selected line is passed over; the call without an argument further down
    // releases it too.
    card.DetachLinksTo(true);
    EXPECT_EQ(page[0].GetLinkToObject(), nullptr);
    EXPECT_EQ(page[0].GetLinkToID(), 0u);
    EXPECT_EQ(page[0].GetLinkType(), 0);
    EXPECT_EQ(page[2].GetLinkFromObject(), nullptr);
    EXPECT_EQ(page[2].GetLinkType(), 0);
    EXPECT_EQ(page[3].GetLinkToObject(), &card); // selected: left alone
    EXPECT_EQ(page[3].GetLinkType(), 1);

    card.DetachLinksTo();
    EXPECT_EQ(page[3].GetLinkToObject(), nullptr);
    // Just the end that led to this card is let go; the other end of the same line still holds
    // page[4].
    EXPECT_EQ(page[3].GetLinkFromObject(), &page[4]);
    EXPECT_EQ(page[3].GetLinkType(), 0);
}

// Gives e the point list pts (tenths of a unit).
TEST(ElementTreeLinkTest, StraighteningARoutedLineDropsItsBendPoints)
{
    const struct
    {
        const char* name;
        bool inIsland;
        // The first and last points, divided by ten towards zero: 105 gives 10, 207 gives 20, 999
        // gives 99 and -55 gives -5. In the island its origin 100, 200 is taken off, so 10 becomes
        // -90 and -5 becomes -205. The corners are not put in order: the bottom may lie above the
        // top.
        RECT expected;
    } rows[] = {{"top level", false, {10, 20, 99, -5}}, {"in an island", true, {-90, -180, -1, -205}}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        Page page{Card, ConnectLine};
        page[0].m_ObjectData.Rect = RECT{100, 200, 300, 260};
        COlvoObject& line = page[1];
        if (r.inIsland)
            line.SetParent(&page[0]);
        line.SetLinkType(1, false);
        SetPoints(line, {{105, 207}, {500, 207}, {999, -55}});
        // Set so that the test can see it cleared together with the points.
        line.m_ObjectData.Moved = 1;
        // The automatic position makes the line straight, and through that the points are dropped;
        // no call here asks for it directly.
        line.SetLinkFrom(&page[0], FigureProperty::LinkPosAuto);
        EXPECT_EQ(line.GetLinkType(), 0);
        EXPECT_EQ(Copy(line.m_ObjectData.InherentDataSize), 0u);
        EXPECT_EQ(line.m_pInherentData, nullptr);
        EXPECT_EQ(Copy(line.m_ObjectData.Moved), 0);
        const RECT& rc = line.m_ObjectData.Rect;
        EXPECT_EQ(rc.left, r.expected.left);
        EXPECT_EQ(rc.top, r.expected.top);
        EXPECT_EQ(rc.right, r.expected.right);
        EXPECT_EQ(rc.bottom, r.expected.bottom);
    }

    // A straight line, or one without points, keeps its rectangle.
    Page page{ConnectLine, ConnectLine};
    page[0].m_ObjectData.Rect = RECT{1, 2, 3, 4};
    SetPoints(page[0], {{105, 207}, {999, -55}});
    page[0].SetLinkType(0, false);
    // Two points take 16 bytes, and all are still there: the line was straight already, so setting
    // type 0 again changes nothing.
    EXPECT_EQ(Copy(page[0].m_ObjectData.InherentDataSize), 16u);
    EXPECT_EQ(Copy(page[0].m_ObjectData.Rect.left), 1);
    page[1].SetLinkType(1, false);
    page[1].m_ObjectData.Rect = RECT{1, 2, 3, 4};
    // This is a real change from 1 to 0, but without points there is nothing to compute a
    // rectangle from, so the old one stays.
    page[1].SetLinkType(0, false);
    EXPECT_EQ(Copy(page[1].m_ObjectData.Rect.right), 3);
}

TEST(ElementTreeLinkTest, ReleasingAnEndOfABentLineMovesItByItsOrigin)
{
    Page page{Card, Card, ConnectLine, ConnectLine};
    page[0].m_ObjectData.Rect = RECT{100, 200, 300, 260};
    for (int i : {2, 3})
    {
        page[i].SetParent(&page[0]);
        page[i].m_ObjectData.Rect = RECT{5, 6, 7, 8};
    }
    // Only this line gets points. The other has the same parent and rectangle but none, and serves
    // as the comparison.
    SetPoints(page[2], {{0, 0}, {10, 10}});
    COlvoObject &bent = page[2], &straight = page[3];

    bent.SetLinkFrom(&page[1], 1);
    bent.SetLinkTo(&page[1], 2);
    straight.SetLinkFrom(&page[1], 1);
    // Making the links moves nothing; the shift comes with the release.
    EXPECT_EQ(Copy(bent.m_ObjectData.Rect.left), 5);
    bent.SetLinkFromObject(nullptr);
    // The origin of the parent, 100, 200, is added once: left 5 + 100 = 105, bottom 8 + 200 = 208.
    EXPECT_EQ(Copy(bent.m_ObjectData.Rect.left), 105);
    EXPECT_EQ(Copy(bent.m_ObjectData.Rect.bottom), 208);
    // Linking to null counts as a release too. The origin is added a second time, for the second
    // end: left 105 + 100 = 205, top 6 + 200 + 200 = 406.
    bent.SetLinkTo(nullptr, 3);
    EXPECT_EQ(Copy(bent.m_ObjectData.Rect.left), 205);
    EXPECT_EQ(Copy(bent.m_ObjectData.Rect.top), 406);
    // Already released: nothing moves.
    bent.SetLinkFromObject(nullptr);
    EXPECT_EQ(Copy(bent.m_ObjectData.Rect.left), 205);
    // A line without points keeps its rectangle even when a linked end is released.
    straight.SetLinkFromObject(nullptr);
    EXPECT_EQ(Copy(straight.m_ObjectData.Rect.left), 5);
}

TEST(ElementTreeIslandTest, RemovingAChildUnlinksItAndKeepsItsPlace)
{
    Page page{Card, Rectangle, Rectangle, Rectangle, Rectangle};
    COlvoObject& island = page[0];
    island.m_ObjectData.Rect = RECT{100, 200, 400, 300};
    for (int i = 1; i <= 3; ++i)
    {
        Adopt(island, page[i]);
        page[i].m_ObjectData.Rect = RECT{10 * i, 10, 10 * i + 40, 30};
    }

    // An element that is no child of this island is refused, and so is null.
    EXPECT_FALSE(island.RemoveChild(&page[4]));
    EXPECT_FALSE(island.RemoveChild(nullptr));

    // A middle child: its siblings join.
    const CRect before = page[2].GetRect(100, true, false, true, true);
    EXPECT_TRUE(island.RemoveChild(&page[2]));
    EXPECT_EQ(page[1].GetYounger(), &page[3]);
    EXPECT_EQ(Copy(page[1].m_ObjectData.YoungerID), 4u);
    EXPECT_EQ(page[3].GetElder(), &page[1]);
    EXPECT_EQ(Copy(page[3].m_ObjectData.ElderID), 2u);
    EXPECT_EQ(page[2].GetParent(), nullptr);
    EXPECT_EQ(page[2].GetElder(), nullptr);
    EXPECT_EQ(page[2].GetYounger(), nullptr);
    EXPECT_EQ(Copy(page[2].m_ObjectData.ParentID), 0u);
    EXPECT_EQ(Copy(page[2].m_ObjectData.ElderID), 0u);
    EXPECT_EQ(Copy(page[2].m_ObjectData.YoungerID), 0u);
    EXPECT_EQ(page[2].GetRect(100, true, false, true, true), before);
    // The record now holds the page position: 20 + 100 from the left and 10 + 200 from the top,
    // with the island's origin added as the parent is gone.
    EXPECT_EQ(Copy(page[2].m_ObjectData.Rect.left), 120);
    EXPECT_EQ(Copy(page[2].m_ObjectData.Rect.top), 210);

    // The first child: the next one takes its place.
    EXPECT_TRUE(island.RemoveChild(&page[1]));
    EXPECT_EQ(island.GetChild(), &page[3]);
    EXPECT_EQ(Copy(island.m_ObjectData.ChildID), 4u);
    EXPECT_EQ(page[3].GetElder(), nullptr);
    EXPECT_EQ(Copy(page[3].m_ObjectData.ElderID), 0u);
    EXPECT_TRUE(island.RemoveChild(&page[3]));
    EXPECT_EQ(island.GetChild(), nullptr);
    EXPECT_EQ(Copy(island.m_ObjectData.ChildID), 0u);
    // Already removed and without a parent, so it is refused like a stranger.
    EXPECT_FALSE(island.RemoveChild(&page[3]));
}

TEST(ElementTreeCopyTest, DuplicatingACombinationCopiesEveryMemberAtItsPagePosition)
{
    Page page{Card, Rectangle, Ellipse, Rectangle};
    page[0].m_ObjectData.Rect = RECT{100, 200, 400, 300};
    COlvoObject &head = page[1], &second = page[2], &third = page[3];
    // Only the head gets the parent. The other members lie in the island through it, and their
    // rectangles count from the same origin.
    head.SetParent(&page[0]);
    head.SetCombineNext(&second);
    second.SetCombineNext(&third);
    head.m_ObjectData.Rect = RECT{10, 10, 50, 40};
    second.m_ObjectData.Rect = RECT{60, 10, 90, 40};
    third.m_ObjectData.Rect = RECT{5, 50, 45, 70};
    for (int i = 1; i <= 3; ++i)
        page[i].SetSelect(true);

    // One entry stands before the copies, so writing must start at index 1. Three members then
    // give 4 as the next free index.
    std::vector<COlvoObject*> copies(1, nullptr);
    EXPECT_EQ(head.DuplicateCombination(copies, 1, true), 4);
    ASSERT_EQ(copies.size(), 4u);
    // Takes over the copies, which the vector holds as plain pointers, and leaves out the entry in
    // front of them.
    std::vector<std::unique_ptr<COlvoObject>> owned(copies.begin() + 1, copies.end());
    // The last argument hands the selection on: the source loses it and its copy has it. With
    // false further down it is the other way round.
    EXPECT_FALSE(head.IsSelected());
    EXPECT_TRUE(owned[0]->IsSelected());
    EXPECT_EQ(Copy(owned[0]->m_ObjectData.CombineNextID), 3u); // re-linked by ID
    // The head's copy keeps its record as it was. The other members get the origin 100, 200 added:
    // 60, 10 becomes 160, 210 and 5, 50 becomes 105, 250.
    EXPECT_EQ(Copy(owned[0]->m_ObjectData.Rect.left), 10);
    const RECT expected[] = {{160, 210, 190, 240}, {105, 250, 145, 270}};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE("member " + std::to_string(i + 2));
        const RECT& rc = owned[i + 1]->m_ObjectData.Rect;
        EXPECT_EQ(rc.left, expected[i].left);
        EXPECT_EQ(rc.top, expected[i].top);
        EXPECT_EQ(rc.right, expected[i].right);
        EXPECT_EQ(rc.bottom, expected[i].bottom);
        EXPECT_EQ(owned[i + 1]->GetType(), page[i + 2].GetType());
    }

    // A member answering alone is copied alone.
    second.SetSingleSelect(1);
    std::vector<COlvoObject*> single;
    EXPECT_EQ(second.DuplicateCombination(single, 0, false), 1);
    ASSERT_EQ(single.size(), 1u);
    std::unique_ptr<COlvoObject> copy(single[0]);
    EXPECT_TRUE(second.IsSelected());
    EXPECT_FALSE(copy->IsSelected());
    EXPECT_EQ(copy->IsSingleSelect(), 1);
    // The link to third is not taken along, so the copy belongs to no combination, even when asked
    // alone.
    EXPECT_EQ(Copy(copy->m_ObjectData.CombineNextID), 0u);
    EXPECT_EQ(copy->GetCombineHead(true), nullptr);

    // Deselecting the source clears its flag, but the copy is still of the
    // member alone.
    std::vector<COlvoObject*> again;
    EXPECT_EQ(second.DuplicateCombination(again, 0, true), 1);
    ASSERT_EQ(again.size(), 1u);
    std::unique_ptr<COlvoObject> copy2(again[0]);
    EXPECT_EQ(second.IsSingleSelect(), 0);
    EXPECT_EQ(copy2->IsSingleSelect(), 1);
}

// top -> a -> b -> c (three generations) and a lone card; levels count from
// the leaves up.
TEST(ElementTreeLevelTest, LevelsCountFromTheDeepestTopLevelIsland)
{
    Page page{Card, Card, Card, Card, Card, Card, Ellipse};
    page[0].SetChild(&page[1]);
    page[1].SetChild(&page[2]);
    page[2].SetChild(&page[3]);
    page[4].SetChild(&page[5]);
    // The search runs along the page from the element called. From page[1] on, the first top-level
    // card is page[4], whose island is one generation deep.
    EXPECT_EQ(page[0].GetMaxLevel(), 3);
    EXPECT_EQ(page[4].GetMaxLevel(), 1);
    EXPECT_EQ(page[1].GetMaxLevel(), 1); // cards with a parent do not count

    // Called on the deepest card, yet the whole page is brought up to date.
    page[3].UpdateSiblingLevels();
    // Every top-level element starts at the largest depth, 3, and each generation below has one
    // less. So page[4] gets 3, although its own island has a depth of 1, and its child gets 2.
    const int expected[] = {3, 2, 1, 0, 3, 2, 3};
    // The grouping level follows the level except for cards without children, which get 0: page[5]
    // has level 2 but grouping level 0. The ellipse keeps its 3.
    const int grouping[] = {3, 2, 1, 0, 3, 0, 3};
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE("element " + std::to_string(i));
        EXPECT_EQ(page[i].GetLevel(), expected[i]);
        EXPECT_EQ(page[i].GetGroupingLevel(), grouping[i]);
    }

    // A removed island does not count.
    page[0].m_ObjectData.Status |= ObjectData::StatusRemoved;
    // Without the first island the one at page[4] is the deepest left.
    EXPECT_EQ(page[0].GetMaxLevel(), 1);
}

TEST(ElementTreeLevelTest, ADamagedTreeThatLoopsStillEnds)
{
    Page page{Card, Card, Card};
    page[0].SetChild(&page[1]);
    page[1].SetChild(&page[2]);
    // The members are written directly, as the setters would also change the links on the other
    // side and so repair what is meant to be damaged.
    page[2].m_pChild = &page[1]; // a cycle under the top card
    page[2].m_pYounger = &page[2];
    // No exact depth is asked for, since a loop has none. What counts is that each of the three
    // walks returns and that the level agrees with the depth found.
    EXPECT_GT(page[0].GetMaxLevel(), 0);
    page[0].UpdateSiblingLevels();
    page[0].SetGroupingLevel(4);
    EXPECT_EQ(page[0].GetLevel(), page[0].GetMaxLevel());
}

TEST(ElementTreeLevelTest, GroupingLevelOnlyForIslands)
{
    Page page{Card, Card, Card, Card};
    page[0].SetChild(&page[1]);
    page[1].SetYounger(&page[2]);
    page[2].SetChild(&page[3]);
    // Each generation below gets one less: 5 for the top, 4 for its child with children of its
    // own. Cards without children get 0 whatever their depth.
    page[0].SetGroupingLevel(5);
    EXPECT_EQ(page[0].GetGroupingLevel(), 5);
    EXPECT_EQ(page[1].GetGroupingLevel(), 0); // no children
    EXPECT_EQ(page[2].GetGroupingLevel(), 4);
    EXPECT_EQ(page[3].GetGroupingLevel(), 0);
}

// Numbered styles "Level%d" 1-4 of sizes 9, 10, 11, 12 and named styles for
// cards in islands and top-level cards.
class ElementLevelStyleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table knows the name of its default style and the pattern for the numbered ones. The
        // default stands second on purpose: a size of 1 means that the first entry was used, and 2
        // the default.
        table = CStyleTable(0, "Standard", "Level%d");
        Add("first", 1, 0, 0);
        Add("Standard", 2, 0, 0);
        Add(OlvoLoadString(40011), 3, 1, 0x11);
        Add(OlvoLoadString(40212), 4, 1, 0x22);
        for (int i = 1; i <= 4; ++i)
            Add(("Level" + std::to_string(i)).c_str(), 8 + i, 1, 0x100 * i);
    }
    // Size, outline and line colour are the values that tell the entries apart; the rest are the
    // same for all of them. The text colour is 0, so a coloured text can only come from an
    // extrapolated style.
    StyleEntry* Add(const char* name, int size, int shape, COLORREF fore)
    {
        return table.AddStyle(FALSE, name, "", "", size, 0, 0, 0, 0, 0, 0, 0, shape, 3, 2, fore, 0, 0, 0, 0, FALSE);
    }
    // Gives the card this table before it is used. The name hides the kind of the same name inside
    // these tests, which is why they write ElementKind::Card.
    COlvoObject& Card(Page& page, int i)
    {
        page[i].m_pStyleTable = &table;
        return page[i];
    }
    CStyleTable table;
};

TEST_F(ElementLevelStyleTest, LevelStylesPickNumberedAndExtrapolatedStyles)
{
    const struct
    {
        int level;
        int size;
        COLORREF colour;
        // Past the last numbered style the size goes on by the step between the last two: 12 + (12
        // - 11) = 13 for level 5, and one more for each further level. Levels of 0 and below take
        // the style for top-level cards, of size 4.
        bool extrapolated;
    } rows[] = {{1, 9, 0x100, false},     {4, 12, 0x400, false}, {5, 13, 255, true},  {6, 14, 255 * 65536, true},
                {7, 15, 128 * 256, true}, {8, 16, 0, true},      {0, 4, 0x22, false}, {-2, 4, 0x22, false}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE("level " + std::to_string(r.level));
        Page page{ElementKind::Card};
        COlvoObject& card = Card(page, 0);
        card.SetLevel(r.level);
        EXPECT_EQ(card.GetLevel(), r.level);
        const StyleData& doc = card.m_ObjectData.DocumentStyle;
        EXPECT_EQ(doc.FontSize, r.size);
        // Numbered styles leave the text at 0; an extrapolated one colours the text like the line
        // and marks the font as changed.
        EXPECT_EQ(doc.TextColor, r.extrapolated ? r.colour : 0u);
        EXPECT_EQ(doc.Foreground, r.colour);
        EXPECT_EQ((doc.Modified & StyleData::ModifiedFont) != 0, r.extrapolated);
        // A card without a parent takes the level style as its title.
        EXPECT_EQ(Copy(card.m_ObjectData.Property.Card.TitleStyle.FontSize), r.size);
        // Its diagram style is the default style.
        EXPECT_EQ(Copy(card.m_ObjectData.DiagramStyle.FontSize), 2);
    }
}

TEST_F(ElementLevelStyleTest, ExtrapolationWithoutTheStyleBelowHasNoStep)
{
    // The table has eight entries with the numbered ones last, so the last but one is the third
    // level. It has to go before any level is set.
    table.RemoveAt(table.GetCount() - 2); // Level3
    Page page{ElementKind::Card};
    COlvoObject& card = Card(page, 0);
    card.SetLevel(3);
    // The style below stands in: size 10 of the second level plus its step over the first, 10 - 9
    // = 1.
    EXPECT_EQ(Copy(card.m_ObjectData.DocumentStyle.FontSize), 10 + 1);
    // Over level 4, whose lower neighbour is gone: no step.
    card.SetLevel(6);
    EXPECT_EQ(Copy(card.m_ObjectData.DocumentStyle.FontSize), 12);
    EXPECT_EQ(Copy(card.m_ObjectData.DocumentStyle.Foreground), 255u * 65536);

    CStyleTable empty(0, "Standard", "Level%d");
    empty.AddStyle(FALSE, "only", "", "", 42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FALSE);
    card.m_pStyleTable = &empty;
    // The extrapolated level before left the font marked as changed, and a marked font is kept.
    // Without this line the size would stay 12 and not come from the new table.
    card.m_ObjectData.DocumentStyle.Modified = 0;
    card.SetLevel(2);
    EXPECT_EQ(Copy(card.m_ObjectData.DocumentStyle.FontSize), 42);
}

TEST_F(ElementLevelStyleTest, CardStylesInsideAnIsland)
{
    // The default style has no outline: cards take the level style's.
    table.GetAt(1)->Shape = 0;
    Page page{ElementKind::Card, ElementKind::Card, ElementKind::Card};
    COlvoObject& top = Card(page, 0);
    COlvoObject& leaf = Card(page, 1);
    COlvoObject& inner = Card(page, 2);
    top.SetChild(&leaf);
    leaf.SetYounger(&inner);
    // A size that no style of the table has, so an overwritten title would show.
    leaf.m_ObjectData.Property.Card.TitleStyle.FontSize = 55;
    leaf.m_ObjectData.DiagramStyle.Modified = StyleData::ModifiedAlign;
    leaf.m_ObjectData.DiagramStyle.AlignHorz = 2;

    // Called on the top alone: the two children are set from here with one level less, which is 0.
    top.SetLevel(1);
    EXPECT_EQ(Copy(top.m_ObjectData.Property.Card.TitleStyle.FontSize), 9);
    // The form stays 0, as the default style has it, while line style, width and colour come from
    // the first level.
    EXPECT_EQ(Copy(top.m_ObjectData.DiagramStyle.Shape), 0);
    EXPECT_EQ(Copy(top.m_ObjectData.DiagramStyle.Style), 3);
    EXPECT_EQ(Copy(top.m_ObjectData.DiagramStyle.Width), 2);
    EXPECT_EQ(Copy(top.m_ObjectData.DiagramStyle.Foreground), 0x100u);
    EXPECT_EQ(top.GetGroupingLevel(), 1);

    // Level 0 in an island: the island card style; its title is untouched,
    // its outline is one unit wide and its own alignment stays.
    EXPECT_EQ(leaf.GetLevel(), 0);
    EXPECT_EQ(Copy(leaf.m_ObjectData.DocumentStyle.FontSize), 3);
    EXPECT_EQ(Copy(leaf.m_ObjectData.Property.Card.TitleStyle.FontSize), 55);
    EXPECT_EQ(Copy(leaf.m_ObjectData.DiagramStyle.Width), 1);
    EXPECT_EQ(Copy(leaf.m_ObjectData.DiagramStyle.Foreground), 0x11u);
    EXPECT_EQ(Copy(leaf.m_ObjectData.DiagramStyle.AlignHorz), 2);
    EXPECT_EQ(Copy(leaf.m_ObjectData.DiagramStyle.Modified), StyleData::ModifiedAlign);
    EXPECT_EQ(leaf.GetGroupingLevel(), 0);
    EXPECT_EQ(inner.GetLevel(), 0);
}

TEST_F(ElementLevelStyleTest, HandChangedDocumentFontKeepsAllButTheName)
{
    Page page{ElementKind::Card};
    COlvoObject& card = Card(page, 0);
    card.m_ObjectData.DocumentStyle.FontSize = 99;
    card.m_ObjectData.DocumentStyle.Modified = StyleData::ModifiedFont;
    card.SetLevel(2);
    EXPECT_EQ(Copy(card.m_ObjectData.DocumentStyle.FontSize), 99);
    // The name follows the level although the font is kept, so it tells the style chosen last and
    // not where the font came from.
    EXPECT_EQ(Copy(std::string(card.m_ObjectData.DocumentStyle.Name)), "Level2");
    // An extrapolated style replaces it whole.
    card.SetLevel(5);
    // 12 for the fourth level and one step of 1, in place of the 99 made by hand.
    EXPECT_EQ(Copy(card.m_ObjectData.DocumentStyle.FontSize), 13);
}

// Islands assembled bottom up as a conversion builds them: each card takes
// its children once their islands are complete, on a page that also holds
// an island and loose cards. Assembled, every record, link and frame ends as
// plain appends leave them: levels passed over while a card waited, frames
// measured below a card that moved since.
class ElementAssemblyTest : public ElementLevelStyleTest
{
protected:
    // Node 0 is the root; each other node's parent comes before it.
    struct Built
    {
        Page page{};
        // Where node 0 stands on the page. Three loose cards and an island of two come first, so
        // node i is at nFirstNode + i.
        size_t nFirstNode = 0;
    };
    void Build(Built& b, const std::vector<int>& parents, bool bAssemble)
    {
        Page& page = b.page;
        // Loose cards whose styles a pass history changes: a hand-changed
        // font, and flagged frames without shapes of their own.
        const size_t nLoose = 3;
        for (size_t i = 0; i < nLoose; ++i)
            Card(page, page.Add(ElementKind::Card).GetID() - 1);
        // An island there before.
        COlvoObject& head = Card(page, page.Add(ElementKind::Card).GetID() - 1);
        COlvoObject& member = Card(page, page.Add(ElementKind::Card).GetID() - 1);
        head.SetChild(&member);
        member.SetRect(CRect(0, 30, 40, 50));
        head.SetRect(CRect(0, 0, 40, 20));
        // Adds the root and remembers its index. The loop below adds the other nodes in order
        // right behind it, which the sums with nFirstNode need.
        b.nFirstNode = page.Add(ElementKind::Card).GetID() - 1;
        for (size_t i = 1; i < parents.size(); ++i)
            page.Add(ElementKind::Card);
        std::vector<std::vector<size_t>> kids(parents.size());
        for (size_t i = 0; i < parents.size(); ++i)
        {
            // Texts whose size follows the font a level gives.
            COlvoObject& e = Card(page, b.nFirstNode + i);
            // Widths of 30 to 60 and texts of two lengths, so that the frames of the islands
            // differ and one measured at the wrong time shows.
            e.SetRect(CRect(0, 0, 30 + static_cast<int>(i % 4) * 10, 20));
            e.SetText(("node " + std::to_string(i) + (i % 3 == 1 ? " with a longer text" : "")).c_str());
            if (i > 0)
                kids[parents[i]].push_back(i);
        }
        auto keepFont = [](COlvoObject& e) {
            e.m_ObjectData.DocumentStyle.FontSize = 99;
            e.m_ObjectData.DocumentStyle.Modified = StyleData::ModifiedFont;
        };
        // A frame marked as changed but with form 0 takes on an outline and then holds it. Which
        // one it ends with depends on the order in which levels reach the card, and this is what
        // the two builds must agree on.
        auto keepFirstShape = [](StyleData& s) {
            s.Modified = StyleData::ModifiedFrame;
            s.Shape = 0;
        };
        keepFont(page[0]);
        keepFirstShape(page[1].m_ObjectData.Property.Card.TitleStyle);
        keepFirstShape(page[2].m_ObjectData.DiagramStyle);
        // Some nodes wait with the same histories.
        for (size_t i = 1; i < parents.size(); ++i)
        {
            COlvoObject& e = page[b.nFirstNode + i];
            if (i % 5 == 1)
                keepFont(e);
            if (i % 5 == 2)
                keepFirstShape(e.m_ObjectData.Property.Card.TitleStyle);
        }
        // Parents before children, worked out with a stack of its own. The children are pushed in
        // reverse so that they come off in their order. With children 1 and 2 under 0, and 3 under
        // 1, the result is 0, 1, 3, 2.
        std::vector<size_t> preorder;
        std::vector<size_t> stack{0};
        while (!stack.empty())
        {
            const size_t i = stack.back();
            stack.pop_back();
            preorder.push_back(i);
            for (auto it = kids[i].rbegin(); it != kids[i].rend(); ++it)
                stack.push_back(*it);
        }
        // Both builds run with the first two objects; the third is what the comparison is about.
        // All three end when this function returns, the last one made first, so the page is
        // finished before the caller looks at it.
        CDeferIslandFits defer;
        CShareLevelStyles styles;
        // An optional, so that it can be left out and still lives to the end of the function, not
        // just to the end of the if.
        std::optional<CAssembleIslands> assemble;
        if (bAssemble)
            assemble.emplace();
        // Read backwards, every node comes after all its descendants. For the order 0, 1, 3, 2
        // card 1 takes 3 first, and 0 takes 1 and 2 last, when the islands below are complete.
        for (auto it = preorder.rbegin(); it != preorder.rend(); ++it)
            for (size_t k : kids[*it])
                page[b.nFirstNode + *it].AppendChild(&page[b.nFirstNode + k], true);
    }
    void ExpectSame(const std::vector<int>& parents)
    {
        Built plain;
        Built assembled;
        Build(plain, parents, false);
        Build(assembled, parents, true);
        const size_t n = assembled.nFirstNode + parents.size();
        // The two pages have different addresses, so links are compared by the position of their
        // target on its own page. Null, or a target that is not on the page, gives -1.
        auto indexOf = [&](Built& b, const COlvoObject* p) {
            for (size_t i = 0; i < n; ++i)
                if (&b.page[i] == p)
                    return static_cast<int>(i);
            return -1;
        };
        for (size_t i = 0; i < n; ++i)
        {
            SCOPED_TRACE("element " + std::to_string(i));
            COlvoObject& a = assembled.page[i];
            COlvoObject& e = plain.page[i];
            // The whole record is compared, IDs included. That works because both pages are filled
            // in the same order.
            EXPECT_EQ(std::memcmp(&a.m_ObjectData, &e.m_ObjectData, sizeof a.m_ObjectData), 0)
                << "level " << a.GetLevel() << " against " << e.GetLevel() << ", font "
                << a.m_ObjectData.DocumentStyle.FontSize << " against " << e.m_ObjectData.DocumentStyle.FontSize;
            EXPECT_EQ(indexOf(assembled, a.GetParent()), indexOf(plain, e.GetParent()));
            EXPECT_EQ(indexOf(assembled, a.GetYounger()), indexOf(plain, e.GetYounger()));
            // Drops the bounds kept from building, so that both rectangles are measured anew from
            // the finished records and not read from what a pass left behind.
            a.InvalidateBounds();
            e.InvalidateBounds();
            EXPECT_EQ(a.GetRect(100, true, false, true, true), e.GetRect(100, true, false, true, true));
        }
    }
};

TEST_F(ElementAssemblyTest, AssembledIslandsEndAsPlainAppendsLeaveThem)
{
    // Twelve cards in a row, so the levels go well past the four numbered styles into the
    // extrapolated ones.
    std::vector<int> chain{-1};
    for (int i = 1; i < 12; ++i)
        chain.push_back(i - 1);
    std::vector<int> mixed{-1, 0, 1, 1, 0, 4, 5, 5, 4, 0, 9, 10, 11, 12, 9, 2, 3};
    // A short chain joined below a deeper one: its levels drop on the way.
    std::vector<int> uneven{-1, 0, 1, 2, 3, 4, 5, 0, 7, 8};
    // The table is built anew for each round, because the loop body changes its outlines and may
    // take out an entry.
    for (const bool bGap : {false, true})
    {
        // Without a numbered style between two others, an extrapolated level
        // comes before a numbered one.
        SetUp();
        // Each level its own outline, so that a frame that keeps the first
        // one it is given shows which it was.
        for (int i = 1; i <= 4; ++i)
            table.GetAt(table.GetCount() - 5 + i)->Shape = static_cast<SHORT>(4 + i);
        // The third level goes, after the outlines are set: their indices count back from the end
        // of the full table and would no longer fit.
        if (bGap)
            table.RemoveAt(table.GetCount() - 2);
        const std::pair<const char*, const std::vector<int>*> trees[] = {
            {"chain", &chain}, {"mixed", &mixed}, {"uneven", &uneven}};
        for (const auto& [label, pParents] : trees)
        {
            SCOPED_TRACE(std::string(bGap ? "gap, " : "") + label);
            ExpectSame(*pParents);
        }
    }
}

TEST(ElementTreeLevelTest, ALoopAmongManySiblingsStillEnds)
{
    // Forty children of one card, the last leading back to an earlier one:
    // among the first few kept in place, or among those past them.
    for (const size_t nBack : {3u, 35u})
    {
        SCOPED_TRACE("back to child " + std::to_string(nBack));
        Page page{Card};
        // Done before the loop is closed, since appending walks to the end of the sibling chain.
        // Child 1 is page[1], so the numbers match.
        for (int i = 0; i < 40; ++i)
            Adopt(page[0], page.Add(Card));
        // Set directly on the last child, so that the earlier one keeps its own elder and the
        // chain is wrong in one direction only.
        page[40].m_pYounger = &page[nBack];
        page[0].UpdateSiblingLevels();
        // The card has one generation below it, however often the walk could go round among the
        // siblings.
        EXPECT_EQ(page[0].GetLevel(), 1);
        for (size_t i = 1; i <= 40; ++i)
            EXPECT_EQ(page[i].GetLevel(), 0) << "child " << i;
    }
}

TEST_F(ElementLevelStyleTest, OnePassOverIslandsOfTwoTablesStylesEachAsItsOwnTable)
{
    // Islands alternate between two tables whose numbered styles differ;
    // the deepest reaches past the numbered styles of both.
    CStyleTable other(0, "Standard", "Level%d");
    // Sizes from 70 up, which the fixture's table never has, so a style from the wrong table is
    // seen at once.
    other.AddStyle(FALSE, "Standard", "", "", 70, 0, 0, 0, 0, 0, 0, 0, 0, 3, 2, 0x7, 0, 0, 0, 0, FALSE);
    for (int i = 1; i <= 2; ++i)
        other.AddStyle(FALSE, ("Level" + std::to_string(i)).c_str(), "", "", 70 + 5 * i, 0, 0, 0, 0, 0, 0, 0, 1, 3, 2,
                       0x70 * i, 0, 0, 0, 0, FALSE);
    // The generations below each top, which are 16 cards and, with the six tops, 22 in all. The
    // greatest depth, 6, becomes the level of every top, so both tables have to extrapolate, one
    // past 4 and the other past 2.
    const int depths[] = {6, 1, 3, 2, 4, 0};
    // Returns the number of cards; the page starts with the first island's top.
    auto build = [&](Page& page) {
        // The first top is already on the page when this is called, so the count starts with it.
        size_t nSize = 1;
        COlvoObject* pTop = &page[0];
        for (size_t k = 0; k < std::size(depths); ++k)
        {
            // The whole island takes the table of its top, so neighbouring islands never share
            // one.
            pTop->m_pStyleTable = k % 2 == 0 ? &table : &other;
            COlvoObject* pParent = pTop;
            for (int d = 0; d < depths[k]; ++d, ++nSize)
            {
                COlvoObject& child = page.Add(ElementKind::Card);
                child.m_pStyleTable = pTop->m_pStyleTable;
                Adopt(*pParent, child);
                pParent = &child;
            }
            if (k + 1 < std::size(depths))
            {
                pTop = &page.Add(ElementKind::Card);
                ++nSize;
            }
        }
        return nSize;
    };
    // Built by the same steps, so the IDs and links in the two sets of records are equal and a
    // difference can only come from the styles.
    Page together{ElementKind::Card};
    Page alone{ElementKind::Card};
    const size_t nCount = build(together);
    build(alone);
    together[0].UpdateSiblingLevels();
    const int nLevel = alone[0].GetMaxLevel();
    // Here each island gets the common level in a call of its own, which gives the pass over all
    // of them something to be measured against.
    for (size_t i = 0; i < nCount; ++i)
        if (alone[i].GetParent() == nullptr)
            alone[i].SetLevel(nLevel);
    for (size_t i = 0; i < nCount; ++i)
    {
        SCOPED_TRACE("card " + std::to_string(i));
        EXPECT_EQ(std::memcmp(&together[i].m_ObjectData, &alone[i].m_ObjectData, sizeof(ObjectData)), 0);
    }
}

TEST(ElementTreeLookupTest, OwnedElementsAreFoundOnBothSides)
{
    Page page{WorkCard, ManHours, JunctionPoint, TextBox, WorkCard, ConnectLine};
    COlvoObject& junction = page[2];
    page[0].SetOwner(&junction);
    page[1].SetOwner(&junction);
    page[4].SetOwner(&junction);
    // Two work cards have the same owner, one on each side of it. When the later one is hidden
    // below, the search goes on to the earlier one.
    EXPECT_EQ(junction.FindWorkCard(), &page[4]); // the later side first
    EXPECT_EQ(junction.FindManHours(), &page[1]);
    EXPECT_EQ(junction.FindOwnedTextFrame(), nullptr);
    page[4].m_ObjectData.Status |= ObjectData::StatusHidden;
    EXPECT_EQ(junction.FindWorkCard(), &page[0]);
    page[3].SetOwner(&junction);
    EXPECT_EQ(junction.FindOwnedTextFrame(), &page[3]);
    // The search looks for elements that name this one as their owner; the work card is owned but
    // owns nothing.
    EXPECT_EQ(page[0].FindOwnedOfKind(WorkCard), nullptr);

    EXPECT_TRUE(junction.HasNoIncomingLine());
    page[5].SetLinkFrom(&junction, 1);
    // A line that starts here is not incoming. The one that ends here counts until it is removed.
    EXPECT_TRUE(junction.HasNoIncomingLine());
    page[5].SetLinkTo(&junction, 1);
    EXPECT_FALSE(junction.HasNoIncomingLine());
    page[5].m_ObjectData.Status |= ObjectData::StatusRemoved;
    EXPECT_TRUE(junction.HasNoIncomingLine());
    EXPECT_FALSE(page[0].HasNoIncomingLine()); // not a junction point
}

TEST(ElementTreeLookupTest, FilledIslandIsTheTopmostWithFillOrShadow)
{
    Page page{Card, Card, Card, Card};
    page[0].SetChild(&page[1]);
    page[1].SetChild(&page[2]);
    // Takes the fill from all of them, so that each hit below comes from the one value set just
    // before it.
    for (int i = 0; i < 4; ++i)
        page[i].m_ObjectData.Property.Card.TitleStyle.Background = CLR_NONE;
    EXPECT_EQ(page[2].FindFilledIsland(nullptr), nullptr);
    EXPECT_EQ(page[3].FindFilledIsland(nullptr), nullptr); // neither island nor child

    page[1].m_ObjectData.Property.Card.TitleStyle.Shadow = 2;
    // A shadow is enough without a fill. The search starts at a card without children and goes up
    // through its parents.
    EXPECT_EQ(page[2].FindFilledIsland(nullptr), &page[1]);
    page[0].m_ObjectData.Property.Card.TitleStyle.Background = 0xFFFFFF;
    // Now two islands qualify, and the one further up wins over the nearer one.
    EXPECT_EQ(page[2].FindFilledIsland(nullptr), &page[0]);
    EXPECT_EQ(page[0].FindFilledIsland(nullptr), &page[0]);
    // A closed island is no island.
    page[0].m_ObjectData.Status |= ObjectData::StatusIslandClosed;
    EXPECT_EQ(page[2].FindFilledIsland(nullptr), &page[1]);
}

} // namespace

} // namespace element_tree_test
