/*
 * Checks where an element keeps its text and how it is read back: from the fixed record field,
 * from a separate data block, or through another element it borrows from. Tests write through
 * SetText or straight into the record, then compare what the getters return with the raw storage.
 * Lengths around the field's limit and double-byte characters placed across it check that a cut
 * leaves no half character. Step names, id labels, table text and the parsing of predecessor lists
 * follow.
 */
#include "ElementTestSupport.h"

#include <climits>
#include <cstring>
#include <memory>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace element_text_test
{

namespace
{

class ElementTextTest : public ElementTest
{
};

// A text of 255 bytes fits the 256-byte field with its terminator. One byte more moves it to a
// data block of 257 bytes, terminator included, and clears the whole field; a short text later
// releases the block.
TEST_F(ElementTextTest, TextFrameMovesLongTextToItsDataBlock)
{
    COlvoObject frame(ElementKind::TextBox, &styles);
    const std::string t255(255, 'a');
    frame.SetText(t255.c_str());
    EXPECT_EQ(Copy(std::string(frame.m_ObjectData.Text)), t255);
    EXPECT_EQ(frame.m_pInherentData, nullptr);
    EXPECT_EQ(Copy(frame.m_ObjectData.InherentDataSize), 0u);
    EXPECT_EQ(frame.GetText(), t255);

    const std::string t256(256, 'b');
    frame.SetText(t256.c_str());
    ASSERT_NE(frame.m_pInherentData, nullptr);
    EXPECT_EQ(Copy(frame.m_ObjectData.InherentDataSize), 257u);
    const char zero[ObjectData::TextSize] = {};
    EXPECT_EQ(Copy(std::memcmp(frame.m_ObjectData.Text, zero, sizeof(zero))), 0);
    EXPECT_EQ(frame.GetText(), t256);
    EXPECT_TRUE(frame.HasText());

    // Its own block handed back changes nothing, not even the measured
    // text size that a fit would write.
    const LONG kUnmeasured = -7;
    frame.m_ObjectData.Property.TextBox.Width = kUnmeasured;
    const BYTE* pBlock = frame.m_pInherentData;
    // The argument points into the block that SetText would replace, so freeing before copying
    // would read released memory. The -7 shows that the call ends before any fit.
    frame.SetText(frame.GetText());
    EXPECT_EQ(frame.m_pInherentData, pBlock);
    EXPECT_EQ(Copy(frame.m_ObjectData.Property.TextBox.Width), kUnmeasured);

    frame.SetText("short");
    EXPECT_EQ(frame.m_pInherentData, nullptr);
    EXPECT_EQ(Copy(frame.m_ObjectData.InherentDataSize), 0u);
    EXPECT_STREQ(frame.GetText(), "short");
    EXPECT_GT(Copy(frame.m_ObjectData.Property.TextBox.Width), 0);

    frame.SetText("");
    EXPECT_FALSE(frame.HasText());
}

// At most 255 bytes are kept, fewer if the cut would part a pair. After 254 single bytes the lead
// byte 0x82 would be number 255 and is dropped, leaving 254; after 253 the pair ends at 255 and
// stays.
TEST_F(ElementTextTest, RecordTextIsCutWithoutSplittingCharacters)
{
    struct Row
    {
        const char* name;
        int kind;
        std::string text;
        size_t kept;
    } rows[] = {
        {"card, 300 single bytes", ElementKind::Card, std::string(300, 'x'), 255},
        {"card, lead byte at 255", ElementKind::Card, std::string(254, 'x') + "\x82\xa0" + "yy", 254},
        {"card, pair ending at 255", ElementKind::Card, std::string(253, 'x') + "\x82\xa0" + "yy", 255},
        {"theme, lead byte at 255", ElementKind::Theme, std::string(254, 'x') + "\x88\x9f", 254},
        {"rectangle, fits", ElementKind::Rectangle, "label", 5},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        COlvoObject e(r.kind, &styles);
        // Filled with 'z' so that the loop below can tell a cleared tail from bytes left
        // unwritten.
        std::memset(e.m_ObjectData.Text, 'z', sizeof(e.m_ObjectData.Text));
        e.SetText(r.text.c_str());
        EXPECT_EQ(std::string(e.GetText()), r.text.substr(0, r.kept));
        for (size_t i = r.kept; i < sizeof(e.m_ObjectData.Text); ++i)
            ASSERT_EQ(Copy(e.m_ObjectData.Text[i]), '\0') << i;
    }
}

// A field full to its last byte has no terminator, so reading has to stop at 256. Setting the same
// 256 bytes must not be skipped as no change: it cuts the text to 255.
TEST_F(ElementTextTest, StoredFieldWithoutTerminatorIsReadBounded)
{
    COlvoObject card(ElementKind::Card, &styles);
    std::memset(card.m_ObjectData.Text, 'q', sizeof(card.m_ObjectData.Text));
    EXPECT_EQ(std::string(card.GetText()), std::string(256, 'q'));
    // The same bytes set again still get their terminator.
    const std::string same(256, 'q');
    card.SetText(same.c_str());
    EXPECT_EQ(std::string(card.GetText()), std::string(255, 'q'));
}

// GetText(true) drops single control bytes but steps over double-byte characters as pairs, so a
// trail byte of 0x0a stays. A lead byte at the end has no partner and must not pull the scan past
// the terminator.
TEST_F(ElementTextTest, PrintableTextDropsControlCharacters)
{
    struct Row
    {
        const char* name;
        const char* text;
        const char* printable;
    } rows[] = {
        {"CR LF", "A\r\nB", "AB"},
        {"tab and bell", "\tx\ay", "xy"},
        {"double-byte kept whole", "\x82\xa0\nz", "\x82\xa0z"},
        {"trail byte below 0x20 stays",
         "\x81\x0a"
         "C",
         "\x81\x0a"
         "C"},
        {"lead byte at the end", "a\x81", "a\x81"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        COlvoObject e(ElementKind::TextBox, &styles);
        e.SetText(r.text);
        EXPECT_STREQ(e.GetText(true), r.printable);
        EXPECT_STREQ(e.GetText(false), r.text);
    }
}

// Reads and writes follow m_pBorrowed through middle to source, so the borrower's own field stays
// empty. An empty step name is looked up along the same chain.
TEST_F(ElementTextTest, BorrowingElementUsesItsSourcesText)
{
    COlvoObject source(ElementKind::Card, &styles);
    COlvoObject middle(ElementKind::Card, &styles);
    COlvoObject borrower(ElementKind::Card, &styles);
    middle.m_pBorrowed = &source;
    borrower.m_pBorrowed = &middle;
    source.SetText("original");
    EXPECT_STREQ(borrower.GetText(), "original");

    services.calls.clear();
    borrower.SetText("changed");
    EXPECT_STREQ(Copy(source.m_ObjectData.Text), "changed");
    EXPECT_STREQ(Copy(borrower.m_ObjectData.Text), "");

    borrower.m_ObjectData.Property.OperationCard.Name[0] = '\0';
    source.SetStepName("step");
    EXPECT_STREQ(borrower.GetStepName(), "step");

    // A damaged file can make the chain a loop; reading still ends.
    source.m_pBorrowed = &borrower;
    borrower.GetText();
    // Opens the loop before borrower is destroyed, as source outlives it.
    source.m_pBorrowed = nullptr;
}

// The step name precedes the text with one blank, which is left out when there is no name. The
// name field has 32 bytes: 31 are kept at most, 30 if the 31st would be a lone lead byte.
TEST_F(ElementTextTest, StepNames)
{
    COlvoObject card(ElementKind::WorkCard, &styles);
    card.SetText("body");
    EXPECT_STREQ(card.GetStepNameAndText(), "body");

    card.SetStepName("Weld");
    EXPECT_STREQ(card.GetStepName(), "Weld");
    EXPECT_STREQ(card.GetStepNameAndText(), "Weld body");

    struct Row
    {
        const char* name;
        std::string text;
        size_t kept;
    } rows[] = {
        {"40 bytes", std::string(40, 's'), 31},
        {"lead byte at 30", std::string(30, 's') + "\x82\xa0", 30},
        {"exactly 31", std::string(31, 's'), 31},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        std::memset(card.m_ObjectData.Property.OperationCard.Name, 'z', 32);
        card.SetStepName(r.text.c_str());
        EXPECT_EQ(std::string(card.GetStepName()), r.text.substr(0, r.kept));
        EXPECT_EQ(Copy(card.m_ObjectData.Property.OperationCard.Name[31]), '\0');
    }

    // A stored name filling all 32 bytes is read with a terminator.
    std::memset(card.m_ObjectData.Property.OperationCard.Name, 'n', 32);
    EXPECT_EQ(std::string(card.GetStepName()), std::string(32, 'n'));
}

// GetIdLabel pads the number to four digits with zeros and keeps a long text whole. FormatIdLabel
// takes width and fill from the caller and stops at 255 bytes.
TEST_F(ElementTextTest, IdLabels)
{
    COlvoObject card(ElementKind::Card, &styles);
    card.SetID(7);
    card.SetText("abc");
    EXPECT_STREQ(card.GetIdLabel(), "0007: abc");
    card.SetID(123456);
    EXPECT_STREQ(card.GetIdLabel(), "123456: abc");

    // A text frame's long text is written whole in the status-bar label.
    COlvoObject frame(ElementKind::TextBox, &styles);
    frame.SetID(3);
    const std::string t400(400, 'q');
    frame.SetText(t400.c_str());
    EXPECT_EQ(std::string(frame.GetIdLabel()), "0003: " + t400);

    // For id 1 the prefix "1: " takes 3 bytes, leaving 252 for text. After 251 single bytes a lead
    // byte would be the last one, so it is dropped; after 250 the pair just fits. A width of 1000
    // is cut so that number, colon and blank still fit: 252 zeros and 3 more bytes.
    struct Row
    {
        const char* name;
        DWORD id;
        int width;
        char fill;
        std::string text;
        std::string expected;
    } rows[] = {
        {"zero-filled to six", 42, 6, '0', "abc", "000042: abc"},
        {"no width", 42, 0, ' ', "abc", "42: abc"},
        {"width below the digits", 12345, 3, '0', "abc", "12345: abc"},
        {"blank-filled", 5, 4, ' ', "", "   5: "},
        {"cut at 255 bytes", 1, 0, ' ', std::string(400, 'x'), "1: " + std::string(252, 'x')},
        {"lead byte at the cut", 1, 0, ' ', std::string(251, 'x') + "\x82\xa0", "1: " + std::string(251, 'x')},
        {"pair ending at the cut", 1, 0, ' ', std::string(250, 'x') + "\x82\xa0",
         "1: " + std::string(250, 'x') + "\x82\xa0"},
        {"width beyond the buffer", 9, 1000, '0', "abc", std::string(252, '0') + "9: "},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        COlvoObject e(ElementKind::TextBox, &styles);
        e.SetID(r.id);
        e.SetText(r.text.c_str());
        const std::string label = e.FormatIdLabel(r.width, r.fill);
        EXPECT_EQ(label, r.expected.substr(0, COlvoObject::IdLabelSize - 1));
        EXPECT_LE(label.size(), static_cast<size_t>(COlvoObject::IdLabelSize - 1));
    }
}

// Provides a table of 2 by 2 cells. The base SetUp must run first, since it fills the style table
// and installs the services; the counts must be set before CreateCells.
class TableTextTest : public ElementTextTest
{
protected:
    void SetUp() override
    {
        ElementTextTest::SetUp();
        table = std::make_unique<COlvoObject>(ElementKind::Table, &styles);
        table->m_ObjectData.Property.TableSheet.ColCount = 2;
        table->m_ObjectData.Property.TableSheet.RowCount = 2;
        table->CreateCells();
    }
    COlvoObject& Cell(int i) { return *table->GetTableCell(i); }

    std::unique_ptr<COlvoObject> table;
};

// Cells are joined row by row, without a line feed after the last. CR and LF inside a cell are
// dropped, so they cannot pass for a row break, and an empty cell still leaves its tab.
TEST_F(TableTextTest, TableTextJoinsCellsByTabAndLineFeed)
{
    const char* texts[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i)
        Cell(i).SetText(texts[i]);
    EXPECT_STREQ(table->GetTableText(), "a\tb\nc\td");

    Cell(1).SetText("x\r\ny");
    Cell(2).SetText("");
    EXPECT_STREQ(table->GetTableText(), "a\txy\n\td");

    COlvoObject rect(ElementKind::Rectangle, &styles);
    EXPECT_STREQ(rect.GetTableText(), "");
}

TEST_F(TableTextTest, CellsByInputType)
{
    // A typed cell keeps at most 255 bytes in the record.
    COlvoObject& typed = Cell(0);
    typed.SetAutoExpandRaw(1);
    const std::string t300(300, 't');
    typed.SetText(t300.c_str());
    EXPECT_EQ(typed.m_pInherentData, nullptr);
    EXPECT_EQ(std::string(typed.GetText()), std::string(255, 't'));

    // A plain cell is written like a frame but read from the record.
    COlvoObject& plain = Cell(1);
    plain.SetText(t300.c_str());
    EXPECT_EQ(Copy(plain.m_ObjectData.InherentDataSize), 301u);
    // The 300 bytes went to the data block, 301 with the terminator, so reading the record gives
    // nothing.
    EXPECT_STREQ(plain.GetText(), "");
    plain.SetText("p");
    EXPECT_STREQ(plain.GetText(), "p");

    // A sum cell shows its computed sum, whatever its record holds.
    COlvoObject& sum = Cell(3);
    sum.SetText("stored");
    sum.m_ObjectData.Property.TextBox.VertSum.Calc = TRUE;
    sum.m_strText = "12.5";
    EXPECT_STREQ(sum.GetText(), "12.5");
    // Each cell contributes what its own GetText returns: 255 letters, "p", nothing for the
    // untouched cell 2, and the computed sum.
    EXPECT_EQ(std::string(table->GetTableText()), std::string(255, 't') + "\tp\n\t12.5");
}

// Outer blanks and those between items are skipped, and a character that is not part of a number
// yields 0, a double-byte one a single 0. So "3, 5" gives 3, 0, 5, and in "12,+3,-4" the signs
// belong to their numbers. Values beyond int stop at its limits, and null gives an empty list.
TEST(PredecessorNumbersTest, EachNumberIsReadWithItsOwnLength)
{
    struct Row
    {
        const char* name;
        const char* text;
        std::vector<int> numbers;
    } rows[] = {
        {"empty", "", {}},
        {"blanks only", "   ", {}},
        {"one", "3", {3}},
        {"list with a separator", "3, 5", {3, 0, 5}},
        {"leading zero", "05", {5}},
        {"plus sign", "+5", {5}},
        {"two digits", "12", {12}},
        {"signs and separators", "12,+3,-4", {12, 0, 3, 0, -4}},
        {"sign without digits", "+", {0}},
        {"letters", "ab", {0, 0}},
        {"double-byte separator",
         "1\x81\x41"
         "2",
         {1, 0, 2}},
        {"blanks around", "  7  ", {7}},
        {"too large saturates", "99999999999", {INT_MAX}},
        {"too small saturates", "-99999999999", {INT_MIN}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(COlvoObject::ParsePredecessorNumbers(r.text), r.numbers);
    }
    EXPECT_TRUE(COlvoObject::ParsePredecessorNumbers(nullptr).empty());
}

} // namespace

} // namespace element_text_test
