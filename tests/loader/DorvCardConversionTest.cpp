/*
 * Builds small documents in memory, loads them through the loader's public calls and checks the
 * elements that come out. Figure and Card make single records, which a test then adjusts.
 * LoadedDocument writes the document block, the cards and the objects as bytes, runs LoadFile and
 * then LoadObject on them, and gives access to the elements until it is destroyed. The
 * expectations share one numbering: figure n becomes ID 0x4000 + n, the theme becomes 0x4000
 * itself, and other cards keep their own IDs. Figures stand before cards in the element array.
 */
#include "loader/wendro/DorvCardConversion.h"

#include "loader/wendro/DorvLoadedFile.h"
#include "loader/wendro/WendroLoader.h"
#include "model/element/ObjectData.h"
#include "model/settings/DocumentSettings.h"
#include "model/settings/PageRecord.h"
#include "tests/loader/DorvFixtures.h"
#include "tests/support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace dorv_card_conversion_test
{

namespace
{

// The names are spelled as Shift-JIS bytes, so the comparisons do not depend on the character set
// the compiler assumes for the source.
constexpr char kCardName[] = "\x83\x4A\x81\x5B\x83\x68"; // カード
constexpr char kNoteName[] = "\x92\x8D\x8B\x4C";         // 注記

// Gives a figure a font name and size on top of the sample record. Tests set Group, Margins or
// OutlineCardId on the returned copy.
DorvObjectRecord Figure(SHORT nKind, SHORT nId)
{
    DorvObjectRecord r = DorvSampleObject(nKind, nId);
    DorvSetText(r.Font.FaceName, "Face");
    r.FontSize = 10;
    return r;
}

DorvCardRecord Card(SHORT nId, SHORT nType, const std::string& text, std::vector<SHORT> children = {})
{
    DorvCardRecord card = DorvSampleCard(nId, nType, text);
    // Children beyond ChildCount are dropped, and slots the list does not reach keep what
    // DorvSampleCard put there.
    for (size_t i = 0; i < children.size() && i < DorvCardRecord::ChildCount; ++i)
        card.Children[i] = children[i];
    return card;
}

// A whole document through LoadFile and LoadObject, as the caller runs them.
class LoadedDocument
{
public:
    LoadedDocument(const std::vector<DorvCardRecord>& cards, const std::vector<DorvObjectRecord>& objects,
                   const DorvDocumentBlock& block = DorvSampleDocumentBlock(DorvDocumentBlock::LayoutDiagram))
    {
        const DorvBytes bytes =
            DorvDocumentBytes({DorvRecordBytes(block), DorvCardBlockBytes(cards), DorvObjectBlockBytes(objects)});
        LoadFromBytes(bytes,
                      [&](CArchive& ar) { m_pFile = Wendro::LoadFile(&ar, &m_settings, nullptr, &m_page, nullptr); });
        // The fatal ASSERT macros return from the function and cannot be used in a constructor.
        // After a failed load the count stays 0, so the test's own ASSERT on Count stops it before
        // it touches an element.
        EXPECT_NE(m_pFile, nullptr);
        if (m_pFile != nullptr)
            m_nCount = Wendro::LoadObject(m_pFile, &m_ppObjects, &m_ppBlocks);
    }
    ~LoadedDocument() { Wendro::FreeFile(m_pFile); }
    // The destructor frees m_pFile, so a copy would free the same file a second time.
    LoadedDocument(const LoadedDocument&) = delete;
    LoadedDocument& operator=(const LoadedDocument&) = delete;

    int Count() const { return m_nCount; }
    const ObjectData& operator[](int i) const { return *m_ppObjects[i]; }
    // Takes the same index as operator[]: Block(1) is the data that belongs to element 1.
    const char* Block(int i) const { return static_cast<const char*>(m_ppBlocks[i]); }
    // The element of an ID; fails the test when there is none.
    const ObjectData& ById(DWORD id) const
    {
        for (int i = 0; i < m_nCount; ++i)
        {
            if (m_ppObjects[i]->ID == id)
                return *m_ppObjects[i];
        }
        // ADD_FAILURE does not leave the function and a reference has to be returned, so element 0
        // stands in. That needs at least one element, which is why tests assert Count before they
        // call this.
        ADD_FAILURE() << "no element " << id;
        return *m_ppObjects[0];
    }

private:
    DocumentSettings m_settings;
    PageRecord m_page{};
    DorvLoadedFile* m_pFile = nullptr;
    ObjectData** m_ppObjects = nullptr;
    void** m_ppBlocks = nullptr;
    int m_nCount = 0;
};

// Bit 15 of Group marks a member and the remaining bits name the group: 5 is the head and 0x8005 a
// member of group 5. A member points to the next member and the last one points back to the head,
// so 2 leads to 3 and 3 to 1. The loner stands between the two members in the file to show that
// the chain steps over other groups.
TEST(DorvCardConversionTest, CombinationGroupsChainToTheirHead)
{
    auto head = Figure(5, 1);
    head.Group = 5;
    auto first = Figure(5, 2);
    first.Group = 0x8005;
    auto loner = Figure(5, 4);
    loner.Group = 0x8009; // a member without a head
    auto second = Figure(5, 3);
    second.Group = 0x8005;
    LoadedDocument doc({}, {head, first, loner, second});
    ASSERT_EQ(doc.Count(), 4);
    EXPECT_EQ(doc.ById(0x4001).CombineNextID, 0u);
    EXPECT_EQ(doc.ById(0x4002).CombineNextID, 0x4003u);
    EXPECT_EQ(doc.ById(0x4003).CombineNextID, 0x4001u);
    EXPECT_EQ(doc.ById(0x4004).CombineNextID, 0u);
}

TEST(DorvCardConversionTest, CardFieldByField)
{
    DorvCardRecord card = Card(12, DorvCardRecord::TypeCard, "card text");
    card.Level = 2;
    card.GroupLevel = 3;
    card.NoSelect = 1;
    card.RefersToPage = 1;
    // The index counts from 0 and the element's page number from 1, so 1 is expected back as 2.
    // RefersToPage is set along with it.
    card.PageIndex = 1; // the second page
    DorvSetText(card.Hyperlink, std::string(300, 'h'));
    card.Left = 100;
    card.Top = 200;
    card.Width = 80;
    card.Height = 40;
    DorvSetText(card.StyleName, "Nobody"); // not among the styles
    // Two values share a byte here. 0x32 is expected back as Shape 2 and Shadow 3, and 0x21 below
    // as Style 1 and Width 3, one more than its high digit.
    card.FrameShadow = 0x32;
    card.LineStyleWidth = 0x21;
    card.InOutline = 1;
    card.OutlineSequence = 6;
    card.Closed = 1;
    card.Collapsed = 1;
    card.TitleAlign = 1;
    DorvSetText(card.Creator, "me");
    card.OutlineLine = 8;
    card.TitleFrameShape = 3;
    card.TitleLineColor = 0x00ABCDEF;
    card.TitleLineWidth = 2;
    card.TitleShadow = 1;
    card.OutlineTop = 44;
    card.CardWidth = 20;
    card.CardHeight = 5;
    LoadedDocument doc({card}, {});
    ASSERT_EQ(doc.Count(), 1);
    const ObjectData& e = doc[0];
    EXPECT_EQ(e.ID, 12u);
    EXPECT_EQ(e.Type, ElementKind::Card);
    EXPECT_STREQ(e.Text, "card text");
    EXPECT_EQ(e.Protect, DWORD{ObjectData::ProtectSelect});
    EXPECT_EQ(e.Level, 2);
    EXPECT_EQ(e.GroupingLevel, 3);
    EXPECT_EQ(e.SaucerPageNo, 2);
    EXPECT_EQ(e.Rect.left, 100);
    EXPECT_EQ(e.Rect.top, 200);
    // The record holds a position and a size, the element holds edges: 100 + 80 gives 180 and 200
    // + 40 gives 240.
    EXPECT_EQ(e.Rect.right, 180);
    EXPECT_EQ(e.Rect.bottom, 240);
    EXPECT_EQ(e.Documented, 1);
    EXPECT_EQ(e.DocumentSeqNo, 6);
    EXPECT_EQ(e.DocumentLine, 8);
    EXPECT_EQ(e.DocumentDispPos.top, 44);
    EXPECT_STREQ(e.Creater, "me");
    // 300 characters were put in; 255 are expected back, ending in a terminator.
    EXPECT_EQ(std::string(e.HyperLink), std::string(255, 'h'));
    // Closed gives StatusIslandClosed, and Collapsed gives 0x20 together with StatusCollapsed. The
    // bits stay on this card because it has no parent; OutlineTreeFromChildLists covers the case
    // where they move up.
    EXPECT_EQ(e.Status, DWORD{ObjectData::StatusIslandClosed | 0x20 | ObjectData::StatusCollapsed});
    // The card's width in characters sets both the count and its minimum, and its height in lines
    // does the same for the line counts.
    EXPECT_EQ(e.Property.Card.CharCount, 20);
    EXPECT_EQ(e.Property.Card.MinimumCharCount, 20);
    EXPECT_EQ(e.Property.Card.LineCount, 5);
    EXPECT_EQ(e.Property.Card.MinimumLineCount, 5);

    // The diagram style is the document's first (カードデータ), under the name カード.
    const StyleData& style = e.DiagramStyle;
    EXPECT_STREQ(style.Name, kCardName);
    EXPECT_STREQ(style.Japan.Name, "JFace0");
    // Element font sizes are ten times those of the document: 9 becomes 90.
    EXPECT_EQ(style.FontSize, 90);
    EXPECT_EQ(style.Effect, 0x3u);
    EXPECT_EQ(style.Shape, 2);
    EXPECT_EQ(style.Shadow, 3);
    EXPECT_EQ(style.Style, 1);
    EXPECT_EQ(style.Width, 3);
    EXPECT_EQ(style.Depth, 4);
    EXPECT_EQ(style.Background, 0xFFFFFFu);
    // An unknown title style falls back to the first entry as カード.
    const StyleData& title = e.Property.Card.TitleStyle;
    EXPECT_STREQ(title.Name, kCardName);
    EXPECT_STREQ(title.AlNum.Name, "AFace0");
    // The unary plus passes a copied value. EXPECT_EQ takes its arguments by reference and would
    // otherwise bind to the field itself.
    EXPECT_EQ(+title.Shape, 3);
    // A TitleLineWidth of 2 is expected as -1, while 1 gives 2 in TitleStyleOfAKnownName, so the
    // value is mapped and not copied.
    EXPECT_EQ(+title.Width, -1);
    EXPECT_EQ(+title.Foreground, 0x00ABCDEFu);
    EXPECT_EQ(+title.Background, static_cast<COLORREF>(-1));
    EXPECT_EQ(+title.Shadow, 1);
    EXPECT_EQ(+title.AlignHorz, 1);
    EXPECT_EQ(+title.Modified, 1u);
}

TEST(DorvCardConversionTest, TitleStyleOfAKnownName)
{
    auto block = DorvSampleDocumentBlock(DorvDocumentBlock::LayoutDiagram);
    // The card has to name the style in the same bytes as the block for the lookup to find entry
    // 4. That entry shows in the results as the face JFace4 and the size (9 + 4) * 10 = 130.
    DorvSetText(block.Styles[4].Name, "Title\x82\x52"); // Title３
    DorvCardRecord card = Card(1, DorvCardRecord::TypeCard, "c");
    DorvSetText(card.StyleName, "Title\x82\x52");
    card.TitleLineWidth = 1;
    LoadedDocument doc({card}, {}, block);
    ASSERT_EQ(doc.Count(), 1);
    const StyleData& title = doc[0].Property.Card.TitleStyle;
    EXPECT_STREQ(title.Name, "Title3"); // the digit made half-width
    EXPECT_STREQ(title.Japan.Name, "JFace4");
    EXPECT_EQ(+title.FontSize, 130);
    EXPECT_EQ(+title.Width, 2);
    // The document style is the title style as the document's style filled
    // it, before the title frame's own fields.
    EXPECT_STREQ(doc[0].DocumentStyle.Name, "Title3");
    EXPECT_STREQ(doc[0].DocumentStyle.Japan.Name, "JFace4");
    // The title style has width 2 by now. A 0 here shows that the copy was taken before the
    // frame's line width was applied.
    EXPECT_EQ(doc[0].DocumentStyle.Width, 0);
}

// Checks that the theme takes its text from the document's caption and not from its own card, and
// that a note packs four labels and four values. The loop runs the same cards twice, without and
// with a label record among the objects, and only the expected labels differ.
TEST(DorvCardConversionTest, ThemeAndNote)
{
    DorvCardRecord theme = Card(1, DorvCardRecord::TypeTheme, "ignored");
    DorvCardRecord note = Card(2, DorvCardRecord::TypeDocumentInfo, "");
    DorvSetText(note.Items[0], "2024");
    DorvSetText(note.Items[1], "here");
    DorvSetText(note.Items[3], std::string(70, 'w')); // runs into its neighbour's width
    note.ItemOn[0] = 1;
    note.ItemOn[1] = 0;
    note.ItemOn[2] = 1;
    note.ItemOn[3] = 1;
    for (bool bLabels : {false, true})
    {
        SCOPED_TRACE(bLabels ? "label record" : "library labels");
        std::vector<DorvObjectRecord> objects;
        if (bLabels)
        {
            auto labels = DorvZeroRecord<DorvObjectRecord>();
            labels.Kind = DorvObjectRecord::KindLabels;
            // A label record travels in the object list under its own Kind, so it is filled
            // through a cast of an object record. It yields no element: the count below is 2 in
            // both rounds.
            auto& l = reinterpret_cast<DorvLabelRecord&>(labels);
            // Labels start 12 bytes apart in the record, and the lengths passed to memcpy include
            // the terminator.
            std::memcpy(l.LabelBlock, "When", 5);
            std::memcpy(l.LabelBlock + 12, "Where", 6);
            std::memcpy(l.LabelBlock + 24, "From", 5);
            std::memset(l.LabelBlock + 36, 'x', 108); // no terminator in the block
            objects.push_back(labels);
        }
        LoadedDocument doc({theme, note}, objects);
        ASSERT_EQ(doc.Count(), 2);
        EXPECT_EQ(doc[0].ID, 0x4000u);
        EXPECT_EQ(doc[0].Type, ElementKind::Theme);
        EXPECT_STREQ(doc[0].Text, "The caption");
        EXPECT_STREQ(doc[0].Property.TextBox.ListFormat, "step-name");

        const ObjectData& e = doc[1];
        EXPECT_EQ(e.Type, ElementKind::Note);
        EXPECT_STREQ(e.DiagramStyle.Name, kNoteName);
        const char* want[4] = {"\x8D\xEC\x90\xAC\x93\xFA", "\x8F\xEA\x81\x40\x8F\x8A", "\x8F\xEE\x95\xF1\x8C\xB9",
                               "\x8D\xEC\x90\xAC\x8E\xD2"}; // 作成日 場　所 情報源 作成者
        // Labels sit 32 bytes apart in the element's text, so the unterminated fourth one is
        // expected cut to 31 characters and a terminator.
        const std::string longLabel(31, 'x');
        const char* wantFromRecord[4] = {"When", "Where", "From", longLabel.c_str()};
        for (int i = 0; i < 4; ++i)
            EXPECT_STREQ(e.Text + 32 * i, bLabels ? wantFromRecord[i] : want[i]) << i;
        // The values follow one another, each with its terminator. The empty third item leaves
        // just its terminator, and "here" is stored although its item is switched off. Of the 70
        // characters written to the last item, 61 are expected.
        const std::string values = std::string("2024") + '\0' + "here" + '\0' + '\0' + std::string(61, 'w') + '\0';
        // The string is 5 + 5 + 1 + 62 = 73 bytes long. Without the four terminators that is 69,
        // and the expected size is 9 more, 78.
        ASSERT_EQ(e.InherentDataSize, values.size() - 4 + 9);
        EXPECT_EQ(std::string(doc.Block(1), values.size()), values);
        // The note shows the items whose bits are set: those switched on.
        DWORD shown = 0;
        std::memcpy(&shown, e.Property.Bytes + 92, sizeof shown);
        // Items 0, 2 and 3 are on, which gives 1 + 4 + 8 = 13, or 0xD.
        EXPECT_EQ(shown, 0xDu);
    }
}

// Four cards drop out: one of type 0, two with a skip flag, and card 4, which a figure names in
// OutlineCardId. What remains is the figure, ID 0x4009, followed by the last card.
TEST(DorvCardConversionTest, RecordsThatAreNotConverted)
{
    DorvCardRecord skipped = Card(2, DorvCardRecord::TypeCard, "skip");
    skipped.Skip = 1;
    DorvCardRecord skipped2 = Card(3, DorvCardRecord::TypeCard, "skip2");
    skipped2.Skip2 = 1;
    DorvCardRecord taken = Card(4, DorvCardRecord::TypeCard, "taken");
    auto figure = Figure(5, 9);
    figure.OutlineCardId = 4;
    LoadedDocument doc({Card(1, 0, "empty"), skipped, skipped2, taken, Card(6, DorvCardRecord::TypeCard, "kept")},
                       {figure});
    ASSERT_EQ(doc.Count(), 2);
    EXPECT_EQ(doc[0].ID, 0x4009u);
    EXPECT_STREQ(doc[1].Text, "kept");
}

// Types other than theme, card and note become elements of their own kind,
// in the outline like any card.
TEST(DorvCardConversionTest, EveryNonZeroTypeIsConverted)
{
    const SHORT types[] = {3, 7, 39, 200, -5};
    // The child list must match the IDs given out in the loop below, 10 + i, or the ParentID
    // checks fail.
    std::vector<DorvCardRecord> cards{Card(1, DorvCardRecord::TypeCard, "parent", {10, 11, 12, 13, 14})};
    for (size_t i = 0; i < std::size(types); ++i)
        cards.push_back(Card(static_cast<SHORT>(10 + i), types[i], "type " + std::to_string(types[i])));
    LoadedDocument doc(cards, {});
    ASSERT_EQ(doc.Count(), 1 + static_cast<int>(std::size(types)));
    for (size_t i = 0; i < std::size(types); ++i)
    {
        const ObjectData& e = doc[static_cast<int>(i) + 1];
        SCOPED_TRACE(e.Text);
        EXPECT_EQ(e.Type, types[i]);
        EXPECT_EQ(e.ID, 10u + i);
        EXPECT_EQ(e.ParentID, 1u);
        EXPECT_EQ(("type " + std::to_string(types[i])), e.Text);
    }
}

// A theme over two cards over one card: three levels; status bits move up.
TEST(DorvCardConversionTest, OutlineTreeFromChildLists)
{
    // The theme's record has ID 1 but its element has 0x4000, so its children must point to 0x4000
    // as their parent.
    DorvCardRecord theme = Card(1, DorvCardRecord::TypeTheme, "", {2, 3});
    // The zero ends the list. Card 4 after it is never attached and keeps ParentID 0.
    DorvCardRecord a = Card(2, DorvCardRecord::TypeCard, "a", {7, 0, 4});
    DorvCardRecord b = Card(3, DorvCardRecord::TypeCard, "b");
    b.Collapsed = 1;
    DorvCardRecord c = Card(4, DorvCardRecord::TypeCard, "c");
    DorvCardRecord d = Card(7, DorvCardRecord::TypeCard, "d");
    d.Closed = 1;
    LoadedDocument doc({theme, a, b, c, d}, {});
    ASSERT_EQ(doc.Count(), 5);
    const ObjectData& t = doc.ById(0x4000);
    EXPECT_EQ(t.ChildID, 2u);
    EXPECT_EQ(doc.ById(2).ParentID, 0x4000u);
    EXPECT_EQ(doc.ById(2).YoungerID, 3u);
    EXPECT_EQ(doc.ById(3).ElderID, 2u);
    EXPECT_EQ(doc.ById(3).ParentID, 0x4000u);
    // The collapsed bits of b went to the theme.
    EXPECT_EQ(doc.ById(3).Status, 0u);
    EXPECT_EQ(t.Status, DWORD{0x20 | ObjectData::StatusCollapsed});
    // 7, 0, 4: only 7 is read.
    EXPECT_EQ(doc.ById(2).ChildID, 7u);
    EXPECT_EQ(doc.ById(7).ParentID, 2u);
    EXPECT_EQ(doc.ById(7).YoungerID, 0u);
    EXPECT_EQ(doc.ById(4).ParentID, 0u);
    // The closed bit of d moved to its parent a, just as the collapsed bits of b moved to the
    // theme.
    EXPECT_EQ(doc.ById(7).Status, 0u);
    EXPECT_EQ(doc.ById(2).Status, DWORD{ObjectData::StatusIslandClosed});
}

// Child lists from the file may loop or share children: each element keeps
// one parent and the tree stays a tree.
TEST(DorvCardConversionTest, OutlineRefusesCyclesAndChildrenClaimedTwice)
{
    // Cards 1, 2 and 3 form a chain. Card 3 then names its own ancestor and itself, and both are
    // refused. Card 4 comes after card 3 has a parent, so its list fails at the first entry, and
    // card 5, though free, stays without a parent.
    DorvCardRecord a = Card(1, DorvCardRecord::TypeCard, "a", {2});
    DorvCardRecord b = Card(2, DorvCardRecord::TypeCard, "b", {3});
    DorvCardRecord c = Card(3, DorvCardRecord::TypeCard, "c", {1, 3});    // back to a, and itself
    DorvCardRecord d = Card(4, DorvCardRecord::TypeCard, "d", {3, 5, 2}); // c and b are taken
    DorvCardRecord e = Card(5, DorvCardRecord::TypeCard, "e", {5});       // itself
    LoadedDocument doc({a, b, c, d, e}, {});
    ASSERT_EQ(doc.Count(), 5);
    EXPECT_EQ(doc.ById(1).ParentID, 0u);
    EXPECT_EQ(doc.ById(2).ParentID, 1u);
    EXPECT_EQ(doc.ById(3).ParentID, 2u);
    EXPECT_EQ(doc.ById(3).ChildID, 0u);
    EXPECT_EQ(doc.ById(4).ChildID, 0u); // its first child was taken: no children
    EXPECT_EQ(doc.ById(5).ParentID, 0u);
    EXPECT_EQ(doc.ById(5).ChildID, 0u);
    // Every parent chain ends.
    for (int i = 0; i < doc.Count(); ++i)
    {
        DWORD id = doc[i].ParentID;
        int steps = 0;
        // The step limit turns a loop into a failed check: a chain that has not ended after Count
        // steps leaves id non-zero instead of running forever.
        while (id != 0 && steps++ < doc.Count())
            id = doc.ById(id).ParentID;
        EXPECT_EQ(id, 0u) << i;
    }
}

// A line keeps its two link values in Margins[0] and Margins[1]. Bit 15 marks a figure, so 0x8003
// becomes 0x4003 and 0x8001 becomes 0x4001. 0x7FFF stands for the first card element, and a plain
// number such as 12 is a card's ID and stays. The casts are there because values from 0x8000 up do
// not fit a positive SHORT.
TEST(DorvCardConversionTest, LineLinksTakeTheElementIdForm)
{
    auto line = Figure(20, 1); // a factor line keeps its link values through normalisation
    line.Margins[0] = static_cast<SHORT>(0x8003);
    line.Margins[1] = 0x7FFF;
    auto connect = Figure(19, 2);
    connect.Margins[0] = 12; // a card's ID stays
    connect.Margins[1] = static_cast<SHORT>(0x8000 | 1);
    auto rect = Figure(5, 3);
    rect.Margins[0] = static_cast<SHORT>(0x8003); // not a line: margins, not links
    LoadedDocument doc({Card(1, DorvCardRecord::TypeTheme, ""), Card(12, DorvCardRecord::TypeCard, "x")},
                       {line, connect, rect});
    ASSERT_EQ(doc.Count(), 5);
    EXPECT_EQ(doc[0].Property.Figure.LinkFromID, 0x4003u);
    EXPECT_EQ(doc[0].Property.Figure.LinkToID, 0x4000u); // the first card element, the theme
    EXPECT_EQ(doc[1].Property.Figure.LinkFromID, 12u);
    EXPECT_EQ(doc[1].Property.Figure.LinkToID, 0x4001u);

    // With no card element, 0x7FFF names nothing.
    LoadedDocument noCards({}, {line});
    ASSERT_EQ(noCards.Count(), 1);
    EXPECT_EQ(noCards[0].Property.Figure.LinkToID, 0u);
}

} // namespace

} // namespace dorv_card_conversion_test
