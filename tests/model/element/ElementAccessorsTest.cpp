/*
 * Checks the element accessors that do more than read or write a field: they filter by element
 * kind, by table cell, by open island or by combination. Most tests build bare elements on the
 * stack, set the type and links directly, and compare the accessor with the raw field to tell a
 * refused write from a hidden value. Others check conversions, such as the list format's control
 * byte, the picture flag bits and the colour count. Elements are linked by plain pointers here, so
 * a test sets up just the links its accessor follows.
 */
#include "foundation/device/DisplayColor.h"
#include "tests/model/element/ElementTestSupport.h"

#include <cstring>

// This file's own names, apart from those of the files built with it.
namespace element_accessors_test
{

namespace
{

COlvoObject* MakeCellOf(COlvoObject& table, COlvoObject& cell)
{
    table.m_ObjectData.Type = ElementKind::Table;
    cell.m_ObjectData.Type = ElementKind::TextBox;
    // Only the link from cell to table is set; the table does not list the cell. That is enough
    // for the accessors tested here.
    cell.m_pParent = &table;
    return &cell;
}

TEST(ElementAccessorsTest, AutoExpandInATableCellKeepsOnlyItsThreeValues)
{
    COlvoObject table, cell;
    MakeCellOf(table, cell);
    // The raw setter skips the filter. The cell then holds 5, which the filtered getter reports as
    // 0.
    cell.SetAutoExpandRaw(5);
    EXPECT_EQ(cell.GetAutoExpand(), 0u);
    // The write is refused because the current value 5 is not an allowed one, so the raw value
    // stays 5.
    cell.SetAutoExpand(1);
    EXPECT_EQ(cell.GetAutoExpandRaw(), 5u);
    cell.SetAutoExpandRaw(7);
    EXPECT_EQ(cell.GetAutoExpand(), 7u);
    cell.SetAutoExpand(3); // an allowed current value lets any value in
    EXPECT_EQ(cell.GetAutoExpandRaw(), 3u);

    COlvoObject frame;
    frame.m_ObjectData.Type = ElementKind::TextBox;
    // Outside a table there is no filter, and 5 is both stored and reported.
    frame.SetAutoExpand(5);
    EXPECT_EQ(frame.GetAutoExpand(), 5u);

    frame.m_ObjectData.Property.TextBox.HorzSum.Calc = TRUE;
    frame.m_ObjectData.Property.TextBox.VertSum.Calc = TRUE;
    // Zero leaves the sums alone; the value 8 below switches off both the horizontal and the
    // vertical sum.
    frame.SetAutoExpandResetSums(0);
    EXPECT_EQ(Copy(frame.m_ObjectData.Property.TextBox.HorzSum.Calc), TRUE);
    frame.SetAutoExpandResetSums(8);
    EXPECT_EQ(frame.GetAutoExpandRaw(), 8u);
    EXPECT_EQ(Copy(frame.m_ObjectData.Property.TextBox.HorzSum.Calc), FALSE);
    EXPECT_EQ(Copy(frame.m_ObjectData.Property.TextBox.VertSum.Calc), FALSE);
}

TEST(ElementAccessorsTest, ListFormatShowsAndStoresTheControlByte)
{
    COlvoObject frame;
    frame.m_ObjectData.Type = ElementKind::TextBox;
    char* field = frame.m_ObjectData.Property.TextBox.ListFormat;
    // The control byte is the type plus one: 2 reads back as "#" with type 1, and type 3 is stored
    // as 4.
    std::memcpy(field, "\x02. ", 3);
    CString text;
    int type = -7;
    ASSERT_TRUE(frame.GetListFormat(text, type));
    EXPECT_EQ(text, CString("#. "));
    EXPECT_EQ(type, 1);

    frame.SetListFormat("#)", 3);
    EXPECT_EQ(field[0], 4);
    EXPECT_EQ(field[1], ')');
    // Byte 2 still held the space of the earlier format, so this catches a setter that writes the
    // new text without clearing the rest of the 32 bytes.
    for (int i = 2; i < 32; ++i)
        EXPECT_EQ(field[i], 0) << i;

    // The last control byte gives the type; none leaves it.
    std::memcpy(field, "\x01-\x05", 4);
    // Each control byte shows as "#", and the second one, 5, decides the type: 5 - 1 = 4.
    ASSERT_TRUE(frame.GetListFormat(text, type));
    EXPECT_EQ(text, CString("#-#"));
    EXPECT_EQ(type, 4);
    frame.SetListFormat("abc", 0);
    // The text has no "#" and so no control byte is stored. Presetting 9 shows that the getter
    // leaves the caller's value alone.
    type = 9;
    ASSERT_TRUE(frame.GetListFormat(text, type));
    EXPECT_EQ(type, 9);

    COlvoObject card;
    card.m_ObjectData.Type = ElementKind::Card;
    EXPECT_FALSE(card.GetListFormat(text, type));
}

TEST(ElementAccessorsTest, ListFormatNeverSplitsADoubleByteCharacter)
{
    struct Case
    {
        const char* name;
        std::string input;
        int storedBytes;
    };
    const std::string kanji = "\x88\x9f"; // one double-byte character
    const Case cases[] = {
        {"lead byte at byte 32", std::string(31, 'a') + kanji, 31},
        {"character fills the field", std::string(30, 'a') + kanji, 32},
        {"longer than the field", std::string(40, 'b'), 32},
        {"mark in a trail byte position", kanji + "#", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        COlvoObject frame;
        frame.m_ObjectData.Type = ElementKind::TextBox;
        // A known value in another field must survive, so a write that ran past the format into it
        // would show up.
        frame.m_ObjectData.Property.TextBox.ListPercentage = 0x5A5A5A5A;
        frame.SetListFormat(c.input.c_str(), 1);
        const char* field = frame.m_ObjectData.Property.TextBox.ListFormat;
        // A format may fill all 32 bytes and then has no terminator, so the length search is
        // bounded. With 31 letters the two-byte character would need byte 33 and is dropped; with
        // 30 it just fits.
        const int stored = static_cast<int>(strnlen(field, 32));
        EXPECT_EQ(stored, c.storedBytes);
        EXPECT_EQ(Copy(frame.m_ObjectData.Property.TextBox.ListPercentage), 0x5A5A5A5A);
        // Only the last case starts with the double-byte character. Its "#" is at index 2 and
        // becomes type 1 + 1 = 2.
        if (c.storedBytes > 0 && c.input.size() >= 2 && c.input.substr(0, 2) == kanji)
        {
            EXPECT_EQ(field[2], 2); // the mark after the character is converted
        }
    }
}

TEST(ElementAccessorsTest, PictureFlagsBelongToPictureFrames)
{
    COlvoObject picture, frame;
    picture.m_ObjectData.Type = ElementKind::PictureBox;
    frame.m_ObjectData.Type = ElementKind::TextBox;
    // The three bits 0x7000 belong to the picture: they are cleared from the caller's flags and
    // then set from the Tile word. An untiled, unflipped picture therefore turns 0x7007 into
    // 0x0007.
    EXPECT_EQ(picture.AddPictureDrawFlags(0x7007), 0x0007u);
    picture.SetPictureTiled(true);
    picture.SetPictureFlippedVert(true);
    // Tiling is bit 1 and the vertical flip bit 4, together 5. Moved up by twelve bits that is
    // 0x5000, which replaces the caller's 0x2000 and keeps its 1.
    EXPECT_EQ(Copy(picture.m_ObjectData.Property.PictureBox.Tile), 5u);
    EXPECT_EQ(picture.AddPictureDrawFlags(0x2001), 0x5001u);
    picture.SetPictureTiled(false);
    picture.SetPictureFlippedHorz(true);
    EXPECT_TRUE(picture.IsPictureFlippedHorz());
    // The horizontal flip is bit 2; with the vertical flip still set the word is 6, giving 0x6000.
    EXPECT_EQ(picture.AddPictureDrawFlags(0), 0x6000u);

    frame.SetPictureTiled(true); // the same word is a frame's AutoExpand
    EXPECT_EQ(frame.GetAutoExpandRaw(), 0u);
    // The word now holds the bit that means tiled in a picture, and the getter must still say no
    // for a text frame.
    frame.SetAutoExpandRaw(1);
    EXPECT_FALSE(frame.IsPictureTiled());
}

TEST(ElementAccessorsTest, KindGuardedFields)
{
    struct Case
    {
        int kind;
        bool fontType;  // keeps a label font type and edit mode
        bool direction; // keeps a text direction
        bool margin;    // shows its text margin
    };
    const Case cases[] = {
        {1, false, true, true},   {2, false, false, false}, {4, false, false, true}, {5, true, true, false},
        {11, true, true, false},  {24, true, true, false},  {25, true, true, false}, {36, true, true, false},
        {10, false, true, false}, {15, false, true, true},  {30, false, true, true}, {16, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        COlvoObject o;
        o.m_ObjectData.Type = c.kind;
        o.SetFigureFontType(3);
        EXPECT_EQ(o.GetFigureFontType(), c.fontType ? 3 : 0);
        // The raw field is checked too: for other kinds the setter stores nothing, so the getter
        // is not merely hiding a value.
        EXPECT_EQ(Copy(o.m_ObjectData.Property.Figure.FontType), c.fontType ? 3 : 0);
        o.SetEditMode(1);
        EXPECT_EQ(o.GetEditMode(), c.fontType ? 1u : 0u);
        EXPECT_EQ(o.HasEditMode(), c.fontType);
        o.m_ObjectData.Property.Figure.EditMode = 0;

        o.SetTextDirection(2);
        EXPECT_EQ(o.GetTextDirection(), c.direction ? 2 : 0);

        // The margin is stored for each kind in the table, as the raw check below shows; only the
        // filtered getter reports zeros. The sum 1 + 2 + 3 + 4 = 10 tests all four sides at once.
        o.SetTextMargin(RECT{1, 2, 3, 4});
        const RECT m = o.GetTextMargin();
        EXPECT_EQ(m.left + m.top + m.right + m.bottom, c.margin ? 10 : 0);
        EXPECT_EQ(o.GetTextMarginRaw().bottom, 4);
    }
    // An island reports no direction either.
    COlvoObject island, child;
    island.m_ObjectData.Type = ElementKind::Card;
    island.m_pChild = &child;
    // The field is written directly, so the 0 comes from the getter's test for an island and not
    // from a refused write.
    island.m_ObjectData.Property.Figure.TextDirection = 1;
    EXPECT_EQ(island.GetTextDirection(), 0);
    // A bent line turns no text.
    COlvoObject bent;
    bent.m_ObjectData.Type = ElementKind::ConnectLine;
    BYTE points[8] = {};
    bent.m_pInherentData = points;
    bent.m_ObjectData.InherentDataSize = 8;
    // With the mode set in the field, the false result must come from the attached point data.
    bent.m_ObjectData.Property.Figure.EditMode = 1;
    EXPECT_FALSE(bent.HasEditMode());
    // The points are a local array, so the element lets go of them before either goes out of
    // scope.
    bent.m_pInherentData = nullptr;
    bent.m_ObjectData.InherentDataSize = 0;
}

TEST(ElementAccessorsTest, IslandsReadTheirTitleStyle)
{
    COlvoObject island, child;
    island.m_ObjectData.Type = ElementKind::Card;
    island.m_pChild = &child;
    island.m_ObjectData.DiagramStyle.Background = 0x111111;
    island.m_ObjectData.Property.Card.TitleStyle.Background = 0x222222;
    EXPECT_EQ(island.GetFillColor(0), 0x222222u);
    // This getter with true reads the element's own style even while the island is open and
    // GetFillColor reads the title style.
    EXPECT_EQ(island.GetStyleBackground(true), 0x111111u);
    island.SetStatusBits(ObjectData::StatusIslandClosed, true);
    EXPECT_EQ(island.GetFillColor(0), 0x111111u);

    COlvoObject shape;
    shape.m_ObjectData.Type = ElementKind::Rectangle;
    shape.SetFillColors(1, 2, 3);
    // Packs three colours into one number, so a swapped pair would show as 213 or 132. An index
    // past 2 gives CLR_NONE.
    EXPECT_EQ(shape.GetFillColor(0) * 100 + shape.GetFillColor(1) * 10 + shape.GetFillColor(2), 123u);
    EXPECT_EQ(shape.GetFillColor(3), CLR_NONE);
    shape.SetBackgroundNone();
    EXPECT_TRUE(shape.IsBackgroundNone());
}

TEST(ElementAccessorsTest, InheritedBackgroundComesFromTheNearestFilledCard)
{
    COlvoObject outer, inner, frame, element;
    outer.m_ObjectData.Type = inner.m_ObjectData.Type = ElementKind::Card;
    frame.m_ObjectData.Type = ElementKind::Theme;
    frame.m_ObjectData.Property.Card.TitleStyle.Background = 0x000001; // not a card
    outer.m_ObjectData.Property.Card.TitleStyle.Background = 0x306090;
    inner.m_ObjectData.Property.Card.TitleStyle.Background = CLR_NONE;
    inner.m_pParent = &outer;
    frame.m_pParent = &inner;
    element.m_pParent = &frame;
    // The search climbs from the element: the frame is no card, the inner card has no fill, so the
    // outer card decides.
    EXPECT_EQ(element.GetInheritedBackground(0), 0x306090u);
    EXPECT_EQ(element.GetInheritedBackground(2), ColorToGray(0x306090, false));
    // This mode gives white although a filled card is found; with no filled card, mode 0 gives
    // white as well.
    EXPECT_EQ(element.GetInheritedBackground(0x1E), 0xFFFFFFu);
    outer.m_ObjectData.Property.Card.TitleStyle.Background = CLR_NONE;
    EXPECT_EQ(element.GetInheritedBackground(0), 0xFFFFFFu);
}

TEST(ElementAccessorsTest, RuleLinesFollowTheAlignmentAcrossTheLines)
{
    COlvoObject frame;
    frame.m_ObjectData.Type = ElementKind::TextBox;
    EXPECT_FALSE(frame.ShowsRuleLines());
    frame.SetRuleLine(1);
    // A rule line is set, yet with this alignment none is shown. The horizontal alignment set
    // further down does not matter while the vertical one is 2.
    frame.m_ObjectData.DiagramStyle.AlignVert = 1;
    EXPECT_FALSE(frame.ShowsRuleLines());
    frame.m_ObjectData.DiagramStyle.AlignVert = 2;
    EXPECT_TRUE(frame.ShowsRuleLines());
    frame.m_ObjectData.DiagramStyle.AlignHorz = 3;
    EXPECT_TRUE(frame.ShowsRuleLines());

    frame.SetRuleLineColor(0x00102030);
    // A COLORREF keeps red in its lowest byte, so 0x00102030 has red 0x30 and blue 0x10.
    EXPECT_EQ(Copy(frame.m_ObjectData.Property.TextBox.RuleLineColorR), 0x30);
    EXPECT_EQ(Copy(frame.m_ObjectData.Property.TextBox.RuleLineColorB), 0x10);
    EXPECT_EQ(frame.GetRuleLineColor(), 0x00102030u);
}

TEST(ElementAccessorsTest, TransparencyAndShadowLookAlongTheCombination)
{
    COlvoObject head, member;
    Combine(head, member);
    member.m_ObjectData.DiagramStyle.Shadow = 1;
    EXPECT_TRUE(head.HasShadow());
    // With true the question is about this element alone, and only the member has a shadow.
    EXPECT_FALSE(head.HasShadow(true));
    EXPECT_FALSE(head.HasTransparency());
    head.SetTransparentRate(40);
    EXPECT_TRUE(head.HasTransparency(true));
    EXPECT_EQ(head.GetTransparentRate(), 40);
}

TEST(ElementAccessorsTest, CornersColoursAndCounts)
{
    COlvoObject round;
    round.m_ObjectData.Type = ElementKind::RoundRect;
    round.SetRoundCorner(1, 7, 9);
    int x = 0, y = 0;
    EXPECT_EQ(round.GetRoundCorner(x, y), 1);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);
    EXPECT_EQ(round.GetColorCount(), 1);
    EXPECT_FALSE(round.HasSubColors());
    round.SetColorCount(3);
    // The field counts the colours beyond the first, so three colours are stored as 2 and clearing
    // the sub-colours reads as 1.
    EXPECT_EQ(Copy(round.m_ObjectData.Property.Figure.SubColorCount), 2);
    EXPECT_TRUE(round.HasSubColors());
    round.ClearSubColors();
    EXPECT_EQ(round.GetColorCount(), 1);
    round.SetGradationPos(4, 5);
    EXPECT_EQ(round.GetGradationPosX() * 10 + round.GetGradationPosY(), 45);
}

} // namespace

} // namespace element_accessors_test
