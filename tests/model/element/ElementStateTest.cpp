/*
 * Checks the record's byte layout and the state an element derives from it: status bits,
 * visibility, style flags, animation and height. The layout matters because blocks for different
 * kinds share the same bytes, and code may write through one and read through another. Removal is
 * asked of the whole combination unless a member is singly selected, and visibility depends on the
 * islands above as well as on the element's own bits. Elements are linked by raw pointers, some of
 * which are cleared by hand at the end of a test.
 */
#include "tests/model/element/ElementTestSupport.h"

#include <cstddef>
#include <cstring>

// This file's own names, apart from those of the files built with it.
namespace element_state_test
{

namespace
{

using ElementRemovalTest = ElementTest;

TEST(ObjectDataTest, NestedBlocksLandAtTheirRecordOffsets)
{
    // Zeroed first, so a byte that reads as expected can only come from the write just before it.
    ObjectData d{};
    auto* bytes = reinterpret_cast<const BYTE*>(&d);
    // The property block starts at byte 1052, so the title style's name lies 30 bytes into the
    // card block.
    d.Property.Card.TitleStyle.Name[0] = 'T';
    EXPECT_EQ(bytes[1082], 'T');
    d.Property.TableSheet.CurrentCell = -1;
    EXPECT_EQ(bytes[1052 + 146], 0xFF);
    EXPECT_EQ(bytes[1052 + 147], 0xFF);
    d.Animation.Interval = 0x1234;
    // The low byte comes first: 0x1234 puts 0x34 at 2098 and 0x12 at 2099.
    EXPECT_EQ(bytes[2098], 0x34);
    EXPECT_EQ(bytes[2099], 0x12);
    d.Property.Figure.Angle = 1.0;
    double angle;
    // Copied out byte by byte, as a double read through a cast BYTE pointer would need the right
    // alignment and break the aliasing rules.
    std::memcpy(&angle, bytes + 1052 + 76, 8);
    EXPECT_EQ(angle, 1.0);
    // The overlaps other code relies on.
    EXPECT_EQ(offsetof(FigureProperty, EditMode), offsetof(TextBoxProperty, Margin));
    EXPECT_EQ(offsetof(FigureProperty, Width), offsetof(TextBoxProperty, Margin) + 4);
    EXPECT_EQ(offsetof(FigureProperty, SubColor0), offsetof(TextBoxProperty, AutoExpand));
    EXPECT_EQ(offsetof(FigureProperty, SubColor0), offsetof(PictureBoxProperty, Tile));
    EXPECT_EQ(offsetof(CardProperty, Expand), offsetof(FigureProperty, LinkToAuto));
    EXPECT_EQ(offsetof(FigureProperty, TextDirection), offsetof(TextBoxProperty, Direction));
}

TEST(ObjectDataTest, HidingEffectsByVariant)
{
    // effect, the smallest hiding variant (-1 never, 0 only variant 1).
    const struct
    {
        int effect;
        int firstHiding;
        bool onlyOne;
    } rows[] = {{1, 1, true},  {6, 1, true},   {7, 1, true},   {2, 8, false},  {3, 4, false},
                {5, 4, false}, {9, 4, false},  {4, 2, false},  {10, 2, false}, {11, 2, false},
                {8, 3, false}, {12, 1, false}, {0, -1, false}, {13, -1, false}};
    for (const auto& r : rows)
        for (int v = 0; v <= 20; ++v)
        {
            SCOPED_TRACE("effect " + std::to_string(r.effect) + " variant " + std::to_string(v));
            // Two patterns: some effects hide with variant 1 alone, the others from a smallest
            // variant upward. Effect 3 shows variants 0 to 3 and hides from 4 on. Effects 0 and
            // 13, at either end of the table, do not hide at all.
            const bool expected = r.firstHiding >= 0 && (r.onlyOne ? v == 1 : v >= r.firstHiding);
            EXPECT_EQ(IsHidingAnimation(r.effect, v), expected);
        }
}

TEST(ElementStateTest, StatusBitsAndTheRemovedFlagOfCombinations)
{
    COlvoObject head, member;
    head.SetStatusBits(ObjectData::StatusHidden | ObjectData::StatusCollapsed, true);
    EXPECT_TRUE(head.TestStatusBits(ObjectData::StatusHidden | ObjectData::StatusCollapsed));
    // TestStatusBits asks for all the bits given, so one set bit out of two is not enough.
    EXPECT_FALSE(head.TestStatusBits(ObjectData::StatusHidden | ObjectData::StatusRemoved));
    head.SetStatusBits(ObjectData::StatusHidden, false);
    EXPECT_EQ(Copy(head.m_ObjectData.Status), ObjectData::StatusCollapsed);

    Combine(head, member);
    head.SetDeleted(true);
    EXPECT_TRUE(member.IsDeleted());
    // Removal is not copied to the members. IsDeleted looks it up through the combination, so
    // clearing the head's bit later restores the member without touching it.
    EXPECT_FALSE(member.TestStatusBits(ObjectData::StatusRemoved));
    member.SetSingleSelect(1);
    EXPECT_FALSE(member.IsDeleted());
    // Singly selected, the member answers as an element on its own, neither removed nor the tail
    // of anything.
    EXPECT_TRUE(member.IsCombineTail() == false);
    member.SetSingleSelect(0);
    EXPECT_TRUE(member.IsCombineTail());
    EXPECT_FALSE(head.IsCombineTail());
    head.SetDeleted(false);
    EXPECT_FALSE(member.IsDeleted());

    head.SetTextEditable(false);
    EXPECT_TRUE(head.TestStatusBits(ObjectData::StatusTextLocked));
    EXPECT_FALSE(head.IsTextEditable());
    head.SetTextEditable(true);
    EXPECT_TRUE(head.IsTextEditable());
}

TEST_F(ElementRemovalTest, RemovingDetachesTheLinesFirst)
{
    // A card and a line from it, in one page's list.
    COlvoObject card(ElementKind::Card, &styles);
    COlvoObject line(ElementKind::ConnectLine, &styles);
    // The line has to stand in the same page list as the card, because that list is how removal
    // finds the lines linked to it. A line left linked would keep pointing at a removed card.
    card.m_pNext = &line;
    line.m_pPrev = &card;
    line.SetLinkFromObject(&card);
    card.SetDeleted(true);
    EXPECT_TRUE(card.IsDeleted());
    EXPECT_EQ(line.m_pLinkFrom, nullptr);
    card.SetDeleted(false);
    EXPECT_FALSE(card.IsDeleted());
    // Unlinked by hand so that neither local refers to the other when they go out of scope.
    card.m_pNext = nullptr;
    line.m_pPrev = nullptr;
}

TEST(ElementStateTest, VisibilityFollowsTheIslandsAbove)
{
    COlvoObject grand, parent, card;
    grand.m_ObjectData.Type = parent.m_ObjectData.Type = card.m_ObjectData.Type = ElementKind::Card;
    grand.m_pChild = &parent;
    parent.m_pParent = &grand;
    parent.m_pChild = &card;
    card.m_pParent = &parent;
    EXPECT_TRUE(card.IsVisible());
    grand.SetStatusBits(ObjectData::StatusIslandClosed, true);
    // The closed island is two levels up, so the walk must go past the parent. The island itself
    // stays visible, since closing it hides what lies under it.
    EXPECT_FALSE(card.IsVisible());
    EXPECT_TRUE(grand.IsVisible());
    grand.SetStatusBits(ObjectData::StatusIslandClosed, false);
    card.SetStatusBits(ObjectData::StatusHidden, true);
    EXPECT_FALSE(card.IsVisible());
    card.SetStatusBits(ObjectData::StatusHidden, false);
    parent.SetStatusBits(ObjectData::StatusRemoved, true);
    EXPECT_TRUE(card.IsVisible()); // only the element's own removal counts
    card.SetStatusBits(ObjectData::StatusRemoved, true);
    EXPECT_FALSE(card.IsVisible());
}

// Only a closed island hides what lies under it; a theme frame heading an
// imported outline, or any other element above, never does.
TEST(ElementStateTest, AnAncestorThatIsNoIslandHidesNothing)
{
    struct AncestorCase
    {
        LONG nKind;
        bool bClosedBit;
        bool bVisible;
    };
    const AncestorCase cases[] = {
        {ElementKind::Card, false, true},     {ElementKind::Card, true, false}, {ElementKind::Theme, false, true},
        {ElementKind::Theme, true, true},     {ElementKind::Note, false, true}, {ElementKind::Table, false, true},
        {ElementKind::Rectangle, true, true},
    };
    for (const AncestorCase& c : cases)
    {
        SCOPED_TRACE(c.nKind);
        SCOPED_TRACE(c.bClosedBit);
        COlvoObject top, middle, card;
        top.m_ObjectData.Type = c.nKind;
        middle.m_ObjectData.Type = card.m_ObjectData.Type = ElementKind::Card;
        top.m_pChild = &middle;
        middle.m_pParent = &top;
        middle.m_pChild = &card;
        card.m_pParent = &middle;
        // The closed bit is set on whatever kind stands on top. It counts for the card, which is
        // an island through its child, and is ignored on a theme or a rectangle.
        top.SetStatusBits(ObjectData::StatusIslandClosed, c.bClosedBit);
        EXPECT_EQ(card.IsVisible(), c.bVisible);
        EXPECT_EQ(middle.IsVisible(), c.bVisible);
    }
}

TEST(ElementStateTest, StyleFlagsMarkTheGridGroupChanged)
{
    COlvoObject o;
    o.SetHideOnDoc(1);
    EXPECT_TRUE(o.IsHiddenOnDoc());
    EXPECT_EQ(Copy(o.m_ObjectData.DiagramStyle.Modified), StyleData::ModifiedGrid);
    // The value 2 is an explicit "not hidden", so testing the field for non-zero would give the
    // wrong answer.
    o.SetHideOnDoc(2);
    EXPECT_FALSE(o.IsHiddenOnDoc());
    // Cleared so that the next check proves SetGridMode sets the bit itself and does not inherit
    // it from the call before.
    o.m_ObjectData.DiagramStyle.Modified = 0;
    o.SetGridMode(3);
    EXPECT_EQ(o.GetGridMode(), 3);
    EXPECT_EQ(Copy(o.m_ObjectData.DiagramStyle.Modified), StyleData::ModifiedGrid);
}

TEST(ElementStateTest, IdAndAnimation)
{
    COlvoObject o;
    o.SetID(42);
    EXPECT_EQ(o.GetID(), 42u);
    EXPECT_EQ(COlvoObject::GetIDOf(&o), 42u);
    EXPECT_EQ(COlvoObject::GetIDOf(nullptr), 0u);

    o.m_ObjectData.Animation.Config = 9;
    // Choosing an effect resets the variant, here from 9 to 0, because a variant has meaning for
    // one effect alone. Had 9 survived, effect 2 would count as hiding, which it does from variant
    // 8 on.
    o.SetAnimationEffect(2);
    EXPECT_EQ(o.GetAnimationEffect(), 2);
    EXPECT_EQ(o.GetAnimationConfig(), 0);
    EXPECT_TRUE(o.HasAnimation());
    EXPECT_FALSE(o.IsAnimationHiding());
    o.m_ObjectData.Animation.Config = 8;
    EXPECT_TRUE(o.IsAnimationHiding());
    o.m_ObjectData.Animation.Auto = 1;
    o.m_ObjectData.Animation.Interval = 300;
    o.m_ObjectData.Animation.Motion = 4;
    EXPECT_TRUE(o.IsAnimationAuto());
    EXPECT_EQ(o.GetAnimationInterval(), 300);
    EXPECT_EQ(o.GetAnimationMotion(), 4);

    o.m_ObjectData.Animation.Property = 1;
    // The stored property is not enough; the kind must support it too, which the rich text box set
    // next does.
    EXPECT_FALSE(o.HasAnimationProperty());
    o.m_ObjectData.Type = ElementKind::RichTextBox;
    EXPECT_TRUE(o.HasAnimationProperty());
    // Judged alone: a combined frame still has it.
    COlvoObject head;
    Combine(head, o);
    EXPECT_TRUE(o.HasAnimationProperty());
    head.m_pCombineNext = nullptr;
    o.m_pCombineHead = o.m_pCombinePrev = nullptr;
}

TEST(ElementStateTest, HeightInTenthsByFamily)
{
    COlvoObject symbol, rect, frame;
    symbol.m_ObjectData.Type = ElementKind::CauseEffect;
    // Symbols and rectangles keep their height in the figure's width word, in tenths and without
    // loss.
    symbol.SetHeightTenths(640);
    EXPECT_EQ(Copy(symbol.m_ObjectData.Property.Figure.Width), 640);
    EXPECT_EQ(symbol.GetHeightTenths(), 640);
    rect.m_ObjectData.Type = ElementKind::Rectangle;
    rect.SetHeightTenths(200);
    EXPECT_EQ(Copy(rect.m_ObjectData.Property.Figure.Width), 200);
    frame.m_ObjectData.Type = ElementKind::TextBox;
    frame.m_ObjectData.Rect = RECT{0, 10, 50, 10};
    // A frame has no such word, so the height moves the bottom edge: -59 / 10 is -5, and 10 - 5 is
    // 5. Reading back gives -50, the odd 9 tenths being lost. A negative height puts the bottom
    // above the top.
    frame.SetHeightTenths(-59); // truncated toward zero
    EXPECT_EQ(Copy(frame.m_ObjectData.Rect.bottom), 5);
    EXPECT_EQ(frame.GetHeightTenths(), -50);
}

} // namespace

} // namespace element_state_test
