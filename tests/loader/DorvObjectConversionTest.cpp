/*
 * Builds old object records in memory and checks what the loader turns them into: element kind,
 * box, style, figure properties, inherent data block and links to cards. Most tests hand their
 * records to Converted, which validates and converts them directly, owns the results and releases
 * them when the test ends. ExpectLoaded and the parts file test go through whole files instead, so
 * the refusal of damaged records and the parts path are covered as well. Records normally start
 * from Object(), because one without a font has its colours and point count replaced before
 * conversion.
 */
#include "loader/wendro/DorvObjectConversion.h"

#include "loader/wendro/DorvHeap.h"
#include "loader/wendro/DorvLoadedFile.h"
#include "loader/wendro/WendroLoader.h"
#include "model/element/ObjectData.h"
#include "model/settings/DocumentSettings.h"
#include "model/settings/PageRecord.h"
#include "tests/loader/DorvFixtures.h"
#include "tests/support/ArchiveBytes.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace dorv_object_conversion_test
{

namespace
{

// An object whose font is present, so that normalisation leaves its colours.
DorvObjectRecord Object(SHORT nKind, SHORT nId = 0)
{
    DorvObjectRecord r = DorvSampleObject(nKind, nId);
    DorvSetText(r.Font.FaceName, "Face");
    r.Font.CharSet = 128;
    r.FontSize = 12;
    return r;
}

DorvObjectRecord Continuation(const DorvBytes& data)
{
    // The continuation is laid over an object record because both take the same slot in the record
    // array. Data beyond the area is cut, and a shorter piece leaves zeros behind it, which end a
    // text.
    auto r = DorvZeroRecord<DorvObjectRecord>();
    r.Kind = DorvObjectRecord::KindContinuation;
    auto& more = reinterpret_cast<DorvContinuationRecord&>(r);
    if (!data.empty())
        std::memcpy(more.Data, data.data(), std::min(data.size(), sizeof more.Data));
    return r;
}

void SetPoints(DorvObjectRecord& r, const std::vector<std::pair<SHORT, SHORT>>& points)
{
    // X[2] carries the point count, and Data holds 16-bit x and y pairs, four bytes a point, so
    // point 2 starts at byte 8. The list is not compared with the size of Data; callers keep it
    // short.
    r.X[2] = static_cast<LONG>(points.size());
    for (size_t i = 0; i < points.size(); ++i)
    {
        std::memcpy(r.Data + 4 * i, &points[i].first, 2);
        std::memcpy(r.Data + 4 * i + 2, &points[i].second, 2);
    }
}

// Object records converted as LoadObject (or, for bDocument false, LoadParts)
// does; released at the end.
class Converted
{
public:
    // Both vectors are taken by value, as the conversion writes into the cards (TakenByObject) and
    // the tests read that back through Cards().
    explicit Converted(std::vector<DorvObjectRecord> records, std::vector<DorvCardRecord> cards = {},
                       bool bDocument = true, int nVersion = 3)
        : m_records(std::move(records)), m_cards(std::move(cards))
    {
        // ASSERT_TRUE cannot be used in a constructor, so a failed validation is only recorded and
        // the conversion still runs.
        EXPECT_TRUE(ValidateDorvObjectRecords(m_records.data(), m_records.size()));
        // One slot for each record is the upper bound: continuation and label records give no
        // element, so the count returned can be smaller.
        m_ppObjects = DorvAllocArray<ObjectData*>(m_records.size());
        m_ppBlocks = DorvAllocArray<void*>(m_records.size());
        DorvObjectConversion conversion;
        conversion.nVersion = nVersion;
        conversion.bDocument = bDocument;
        conversion.pCards = m_cards.data();
        conversion.nCardCount = static_cast<LONG>(m_cards.size());
        // Receives the label block when the records contain one; the block belongs to this object
        // and is freed apart from the elements.
        conversion.ppLabelBlock = &m_pLabels;
        m_nCount = ConvertDorvObjects(m_records.data(), m_records.size(), conversion, m_ppObjects, m_ppBlocks);
    }
    ~Converted()
    {
        Wendro::FreeParts(m_nCount, m_ppObjects, m_ppBlocks);
        DorvFree(m_pLabels);
    }
    Converted(const Converted&) = delete;
    Converted& operator=(const Converted&) = delete;

    int Count() const { return m_nCount; }
    // Neither index is checked, so the tests assert Count() first. Block() is null for an element
    // without inherent data.
    const ObjectData& operator[](int i) const { return *m_ppObjects[i]; }
    const BYTE* Block(int i) const { return static_cast<const BYTE*>(m_ppBlocks[i]); }
    const std::vector<DorvCardRecord>& Cards() const { return m_cards; }
    const char* Labels() const { return m_pLabels; }

private:
    std::vector<DorvObjectRecord> m_records;
    std::vector<DorvCardRecord> m_cards;
    ObjectData** m_ppObjects = nullptr;
    void** m_ppBlocks = nullptr;
    char* m_pLabels = nullptr;
    int m_nCount = 0;
};

void ExpectRect(const RECT& rc, LONG l, LONG t, LONG r, LONG b)
{
    EXPECT_EQ(rc.left, l);
    EXPECT_EQ(rc.top, t);
    EXPECT_EQ(rc.right, r);
    EXPECT_EQ(rc.bottom, b);
}

TEST(DorvObjectConversionTest, GeometryByKind)
{
    // The ellipse's corners come unsorted. Its box takes the smaller x and y and the larger x, but
    // the bottom repeats the top, and the height goes into Width times ten: (80 - 50) × 10 = 300.
    auto ellipse = Object(4);
    ellipse.X[0] = 100;
    ellipse.X[1] = 40;
    ellipse.Y[0] = 50;
    ellipse.Y[1] = 80;
    auto relation = Object(1);
    relation.X[0] = relation.Y[0] = 0;
    relation.X[1] = 10;
    relation.Y[1] = 20;
    relation.X[3] = 30;
    relation.Y[3] = 41; // halves truncate: 15, 20
    // A line runs from its start to its end, so its points must not be sorted like the ellipse's.
    // The fill pattern splits into two bytes: the low 3 becomes Width, the high 2 becomes Brush.
    auto line = Object(6);
    line.X[0] = 90;
    line.Y[0] = 80;
    line.X[1] = 10;
    line.Y[1] = 5;
    line.FillPattern = 0x0203;
    // X[3] packs two signed 16-bit numbers, the low word 0xFFFB being -5 and the high word 9. As
    // with the ellipse, the height of 30 is stored as Width 300 and the bottom equals the top.
    auto round = Object(7);
    round.X[1] = 20;
    round.Y[1] = 30;
    round.X[2] = 77;
    round.X[3] = static_cast<LONG>(0x0009FFFB); // (-5, 9)
    // The arc's box is sorted and keeps its real bottom, while the start and end points are taken
    // over unchanged from X[2], Y[2] and X[3], Y[3].
    auto arc = Object(14);
    arc.X[0] = 50;
    arc.X[1] = 10;
    arc.Y[0] = 5;
    arc.Y[1] = 60;
    arc.X[2] = 1;
    arc.Y[2] = 2;
    arc.X[3] = 3;
    arc.Y[3] = 4;
    Converted c({ellipse, relation, line, round, arc});
    ASSERT_EQ(c.Count(), 5);
    {
        SCOPED_TRACE("ellipse");
        EXPECT_EQ(c[0].Type, ElementKind::Ellipse);
        ExpectRect(c[0].Rect, 40, 50, 100, 50);
        EXPECT_EQ(c[0].Property.Figure.Width, 300);
    }
    {
        SCOPED_TRACE("relation symbol");
        EXPECT_EQ(c[1].Type, ElementKind::Opposition);
        ExpectRect(c[1].Rect, 15, 20, 25, 40);
        EXPECT_EQ(c[1].Property.Figure.Width, 508); // sqrt(30² + 41²) × 10 = 508.03, truncated
    }
    {
        SCOPED_TRACE("plain line");
        ExpectRect(c[2].Rect, 90, 80, 10, 5);
        EXPECT_EQ(c[2].Property.Figure.Width, 3);
        EXPECT_EQ(c[2].Property.Figure.Brush, 2);
    }
    {
        SCOPED_TRACE("rounded rectangle");
        ExpectRect(c[3].Rect, 0, 0, 20, 0);
        EXPECT_EQ(c[3].Property.Figure.Width, 300);
        EXPECT_EQ(c[3].Property.Figure.Start.x, -5);
        EXPECT_EQ(c[3].Property.Figure.Start.y, 9);
        EXPECT_EQ(c[3].Property.Figure.End.x, 77);
    }
    {
        SCOPED_TRACE("arc");
        ExpectRect(c[4].Rect, 10, 5, 50, 60);
        EXPECT_EQ(c[4].Property.Figure.Start.x, 1);
        EXPECT_EQ(c[4].Property.Figure.Start.y, 2);
        EXPECT_EQ(c[4].Property.Figure.End.x, 3);
        EXPECT_EQ(c[4].Property.Figure.End.y, 4);
    }
}

TEST(DorvObjectConversionTest, RelationSymbolWidthInDocumentsAndPartsAlike)
{
    for (bool bDocument : {true, false})
    {
        SCOPED_TRACE(bDocument ? "document" : "parts");
        auto relation = Object(0);
        relation.X[3] = 30;
        relation.Y[3] = 40;
        Converted c({relation}, {}, bDocument);
        ASSERT_EQ(c.Count(), 1);
        EXPECT_EQ(c[0].Property.Figure.Width, 500);
    }
}

TEST(DorvObjectConversionTest, FullTextFrameContinuesOverRecords)
{
    // With Text filled to its last byte there is no terminator in it, and the string goes on in
    // Data and then in the continuation records.
    auto text = Object(10);
    std::memset(text.Text, 'a', sizeof text.Text);
    DorvSetText(reinterpret_cast<char(&)[1024]>(text.Data), "bbb");
    const std::string third(1420, 'd'); // fills its record, no terminator
    Converted c({text, Continuation({'c', 'c', 0}), Continuation(DorvBytes(third.begin(), third.end())), Object(5)});
    ASSERT_EQ(c.Count(), 2);
    // Text that outgrew the field moves whole to the inherent block, 256 + 3 + 2 + 1420 characters
    // and a terminator, and Text itself is left empty.
    EXPECT_STREQ(c[0].Text, "");
    const std::string want = std::string(256, 'a') + "bbb" + "cc" + third;
    ASSERT_EQ(c[0].InherentDataSize, want.size() + 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.Block(0))), want);
    EXPECT_EQ(c[1].Type, ElementKind::Rectangle); // right after the continuations
}

TEST(DorvObjectConversionTest, PictureTakesItsBytesFromContinuationRecords)
{
    auto picture = Object(11);
    // For a picture FillColor holds the length in bytes. A continuation supplies 1382 bytes to a
    // picture, though it holds 1420 characters of text, so 3000 is made up of 1382, 1382 and 236
    // bytes.
    picture.FillColor = 3000;
    DorvBytes first(1420, 0x11);
    const DWORD key = 0x9AC6CDD7;
    // The picture has to begin with the key that opens a placeable metafile, as the test expects
    // the metafile type; the filler alone would not say so.
    std::memcpy(first.data(), &key, sizeof key);
    Converted c(
        {picture, Continuation(first), Continuation(DorvBytes(1420, 0x22)), Continuation(DorvBytes(1420, 0x33))});
    ASSERT_EQ(c.Count(), 1);
    EXPECT_EQ(c[0].InherentDataSize, 3000u);
    EXPECT_EQ(c[0].Property.PictureBox.Type, PictureBoxProperty::ImageMetafile);
    const BYTE* p = c.Block(0);
    EXPECT_EQ(p[1381], 0x11);
    EXPECT_EQ(p[1382], 0x22);
    EXPECT_EQ(p[2763], 0x22);
    EXPECT_EQ(p[2764], 0x33);
    EXPECT_EQ(p[2999], 0x33);
}

// A document or parts file with these records is refused (null, a count of
// 0) or read.
void ExpectLoaded(const std::vector<DorvObjectRecord>& records, bool bLoaded)
{
    // The validator, the document loader and the parts loader have to agree on the same records.
    EXPECT_EQ(ValidateDorvObjectRecords(records.data(), records.size()), bLoaded);
    DocumentSettings settings;
    PageRecord page{};
    const DorvBytes document = DorvDocumentBytes(
        {DorvRecordBytes(DorvSampleDocumentBlock(3)), DorvCardBlockBytes({}), DorvObjectBlockBytes(records)});
    LoadFromBytes(document, [&](CArchive& ar) {
        DorvLoadedFile* pFile = Wendro::LoadFile(&ar, &settings, nullptr, &page, nullptr);
        EXPECT_EQ(pFile != nullptr, bLoaded);
        Wendro::FreeFile(pFile);
    });
    CMemFile parts;
    const DorvBytes bytes = DorvPartsBytes(records, static_cast<SHORT>(records.size()));
    parts.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    parts.SeekToBegin();
    ObjectData** ppObjects = nullptr;
    void** ppBlocks = nullptr;
    const int nCount = Wendro::LoadParts(&parts, &ppObjects, &ppBlocks);
    // Success is told by a positive count, so the accepted cases must contain at least one record
    // that gives an element.
    EXPECT_EQ(nCount > 0, bLoaded);
    Wendro::FreeParts(nCount, ppObjects, ppBlocks);
}

// A picture longer than its continuation records reads as zero past them, up
// to a bound; a point count outside the point area is damage only where it
// is used, on a record whose font is present (without one it is zeroed).
TEST(DorvObjectConversionTest, LengthsBeyondTheRecords)
{
    auto picture = Object(11);
    picture.FillColor = 3000;
    auto huge = Object(11);
    // One byte past the bound, which is 16 × 1,048,576 = 16,777,216 bytes and itself still
    // accepted.
    huge.FillColor = (16u << 20) + 1;
    auto bound = Object(11);
    bound.FillColor = 16u << 20;
    auto polygon = Object(8);
    polygon.X[2] = 257;
    auto negative = Object(9);
    negative.X[2] = -1;
    auto line = Object(19);
    line.X[2] = 100000;
    auto fontless = [](DorvObjectRecord r) {
        std::memset(&r.Font, 0, sizeof r.Font);
        return r;
    };
    struct LengthCase
    {
        const char* name;
        std::vector<DorvObjectRecord> records;
        bool bLoaded;
    };
    const LengthCase cases[] = {
        {"picture over one continuation", {picture, Continuation(DorvBytes(1420, 0x22))}, true},
        {"picture with none", {picture}, true},
        {"picture at the bound", {bound}, true},
        {"picture over the bound", {huge, Continuation({})}, false},
        {"257 points", {polygon}, false},
        {"negative point count", {negative}, false},
        {"connecting line of 100000 points", {line}, false},
        {"257 points without a font", {fontless(polygon)}, true},
        {"negative point count without a font", {fontless(negative)}, true},
        {"connecting line of 100000 points without a font", {fontless(line)}, true},
    };
    for (const LengthCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectLoaded(c.records, c.bLoaded);
    }

    // Acceptance alone does not show what was read: the single continuation fills bytes 0 to 1381,
    // and the rest up to 3000 must be zero, not leftover memory.
    Converted short1({picture, Continuation(DorvBytes(1420, 0x22))});
    ASSERT_EQ(short1.Count(), 1);
    ASSERT_EQ(short1[0].InherentDataSize, 3000u);
    EXPECT_EQ(short1.Block(0)[1381], 0x22);
    EXPECT_EQ(short1.Block(0)[1382], 0x00);
    EXPECT_EQ(short1.Block(0)[2999], 0x00);
    Converted points({fontless(polygon), fontless(line)});
    ASSERT_EQ(points.Count(), 2);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(points[i].InherentDataSize, 0u) << i;
        EXPECT_EQ(points.Block(i), nullptr) << i;
    }
}

TEST(DorvObjectConversionTest, WorkCardSplitsItsText)
{
    struct WorkCase
    {
        const char* name;
        const char* text;
        const char* first;
        LONG volume;
    };
    // The first line becomes the element's text, and the number opening the second line becomes
    // StepVolume times ten, 12 giving 120. Either line ending works, leading blanks are skipped, a
    // third line is ignored, and a missing number gives 0.
    const WorkCase cases[] = {
        {"second line", "Design\r\n  12", "Design", 120},
        {"line feed only", "Build\n7\nmore", "Build", 70},
        {"single line", "Test", "Test", 0},
        {"no digits", "Ship\r\n  x", "Ship", 0},
    };
    for (const WorkCase& w : cases)
    {
        SCOPED_TRACE(w.name);
        auto card = Object(23);
        DorvSetText(card.Text, w.text);
        card.Margins[0] = 1;
        card.Margins[3] = 4;
        card.TextWidth = 80;
        card.Gradation = 1;
        Converted c({card});
        ASSERT_EQ(c.Count(), 1);
        EXPECT_EQ(c[0].Type, ElementKind::WorkCard);
        EXPECT_STREQ(c[0].Text, w.first);
        const OperationCardProperty& op = c[0].Property.OperationCard;
        EXPECT_EQ(op.StepVolume, w.volume);
        EXPECT_EQ(op.Direction, 1);
        EXPECT_EQ(op.Margin.left, 1);
        EXPECT_EQ(op.Margin.bottom, 4);
        EXPECT_EQ(op.Width, 80);
    }
}

TEST(DorvObjectConversionTest, MissingFontGetsTheDefaultAndItsColours)
{
    struct FontCase
    {
        const char* name;
        WORD pattern;
        COLORREF fill;
        COLORREF wantBackground;
        COLORREF wantLine;
        LONG wantBrush;
    };
    // Without a font the pattern code chooses the colours. The line takes the fill colour, except
    // that code 0 with a white fill gives black; the background is the fill for code 7, none (-1)
    // for code 8 and white for codes 0 and 3. The brush is 4 for code 3 and 1 for the others here.
    const FontCase cases[] = {
        {"code 0, white fill", 0, 0xFFFFFF, 0xFFFFFF, 0, 1},
        {"code 0, coloured fill", 0, 0x123456, 0xFFFFFF, 0x123456, 1},
        {"code 7", 7, 0x123456, 0x123456, 0x123456, 1},
        {"code 8", 8, 0x123456, static_cast<COLORREF>(-1), 0x123456, 1},
        {"code 3", 3, 0x123456, 0xFFFFFF, 0x123456, 4},
    };
    for (const FontCase& f : cases)
    {
        SCOPED_TRACE(f.name);
        auto rect = DorvSampleObject(5, 0); // face name empty
        rect.FillPattern = f.pattern;
        rect.FillColor = f.fill;
        rect.X[2] = 9;
        Converted c({rect});
        ASSERT_EQ(c.Count(), 1);
        const StyleData& style = c[0].DiagramStyle;
        EXPECT_STREQ(style.Japan.Name, "\x82\x6C\x82\x72\x20\x82\x6F\x96\xBE\x92\xA9"); // ＭＳ Ｐ明朝
        EXPECT_EQ(style.Japan.CharSet, 128);
        EXPECT_EQ(style.Japan.PitchAndFamily, 16);
        EXPECT_EQ(style.FontSize, 800);
        EXPECT_EQ(style.TextColor, 0u);
        EXPECT_EQ(style.BackColor, 0xFFFFFFu);
        EXPECT_EQ(style.Foreground, f.wantLine);
        EXPECT_EQ(style.Background, f.wantBackground);
        EXPECT_EQ(c[0].Property.Figure.Brush, f.wantBrush);
        EXPECT_EQ(style.Width, 1); // line width 0 plus 1
    }
}

TEST(DorvObjectConversionTest, StyleFieldsOfAFigure)
{
    auto rect = Object(5, 9);
    rect.Bold = 1;
    rect.Underline = 1;
    rect.TextColor = 0x0000AA;
    rect.TextBackColor = 0x00BB00;
    rect.AlignHorz = 2;
    rect.AlignVert = 1;
    rect.LineColor = 0xCC0000;
    rect.LineStyle = 3;
    rect.LineWidth = -1; // no line
    rect.FillColor = 0x010203;
    rect.Shape[0] = 4;
    rect.TextWidth = 70;
    // The gradation bytes are sign and magnitude: bit 0x80 is the sign and the rest the value, so
    // 0x85 is -5. Read as a signed byte it would be -123.
    rect.GradationX = 0x85;
    rect.GradationY = 0x05;
    rect.Gradation = 6;
    rect.FillColorCount = 1;
    rect.ExtraFill1 = 0x111111;
    rect.ExtraFill2 = 0x222222;
    rect.NoSelect = 1;
    rect.Protected = 1;
    rect.Moved = 1;
    rect.OwnerId = 12;
    rect.Group = 0x8005;
    Converted c({rect});
    ASSERT_EQ(c.Count(), 1);
    const ObjectData& e = c[0];
    // Id 9 comes out as 0x4009 and owner 12 as 0x400C: plain ids gain bit 0x4000, while the group
    // value 0x8005 passes unchanged.
    EXPECT_EQ(e.ID, 0x4009u);
    EXPECT_EQ(e.OwnerID, 0x400Cu);
    EXPECT_EQ(e.CombineNextID, 0x8005u);
    EXPECT_EQ(e.Moved, 1);
    EXPECT_EQ(e.Protect, ObjectData::ProtectSelect | ObjectData::ProtectContent);
    const StyleData& style = e.DiagramStyle;
    EXPECT_STREQ(style.Name, "\x95\x57\x8F\x80"); // 標準
    EXPECT_STREQ(style.Japan.Name, "Face");
    EXPECT_STREQ(style.AlNum.Name, "Face");
    EXPECT_EQ(style.FontSize, 120);
    EXPECT_EQ(style.Effect, 1u);
    EXPECT_EQ(style.Underline, 1);
    EXPECT_EQ(style.TextColor, 0x0000AAu);
    EXPECT_EQ(style.BackColor, 0x00BB00u);
    EXPECT_EQ(style.AlignHorz, 2);
    EXPECT_EQ(style.AlignVert, 1);
    EXPECT_EQ(style.Foreground, static_cast<COLORREF>(-1)); // the line went with width -1
    EXPECT_EQ(style.Shape, 4);
    EXPECT_EQ(style.Style, 3);
    EXPECT_EQ(style.Width, 1);
    EXPECT_EQ(style.Depth, 4);
    EXPECT_EQ(style.Background, 0x010203u);
    EXPECT_EQ(style.Modified, 1u);
    EXPECT_EQ(style.HideOnDoc, 1); // no card reference
    const FigureProperty& figure = e.Property.Figure;
    EXPECT_EQ(figure.TextWidth, 70);
    EXPECT_EQ(figure.GradationPosX, -5);
    EXPECT_EQ(figure.GradationPosY, 5);
    EXPECT_EQ(figure.GradationEffect, 6);
    EXPECT_EQ(figure.SubColorCount, 1);
    EXPECT_EQ(figure.SubColor0, 0x111111u);
    EXPECT_EQ(figure.SubColor1, 0x222222u);
    EXPECT_EQ(figure.Brush, 1);
    // memcmp compares padding as well, so the document style has to match the diagram style byte
    // for byte, not just field by field.
    EXPECT_EQ(std::memcmp(&e.DocumentStyle, &e.DiagramStyle, sizeof e.DiagramStyle), 0);
}

TEST(DorvObjectConversionTest, IdsOutlineDataAndLinks)
{
    auto a = Object(5, 0);
    a.OutlineCardId = 3;
    auto line = Object(6, 2);
    // A link end packs a mark and an id: bit 0x4000 sets LinkFromPos to 1 and is removed, leaving
    // id 7. In 0x8003 that bit is clear, so the position is 0, and bit 0x8000 stays, matching the
    // ids made from an index.
    line.Margins[0] = static_cast<SHORT>(0x4000 | 7); // start mark
    line.Margins[1] = static_cast<SHORT>(0x8003);
    line.FillColorCount = 2;
    // Windows marks vertical fonts with a leading @. In a document the mark is stripped from the
    // name and FontType 2 records it instead.
    DorvSetText(line.Font.FaceName, "@Vertical");
    std::vector<DorvCardRecord> cards{DorvSampleCard(1, 2, "x"), DorvSampleCard(3, 2, "y")};
    cards[1].InOutline = 1;
    cards[1].OutlineSequence = 4;
    cards[1].OutlineLine = 5;
    DorvSetText(cards[1].Creator, "creator");
    Converted c({a, line}, cards);
    ASSERT_EQ(c.Count(), 2);
    EXPECT_EQ(c[0].ID, 0x8000u); // its index with bit 0x8000
    EXPECT_EQ(c[0].Documented, 1);
    EXPECT_EQ(c[0].DocumentSeqNo, 4);
    EXPECT_EQ(c[0].DocumentLine, 5);
    EXPECT_STREQ(c[0].Creater, "creator");
    EXPECT_EQ(c[0].DiagramStyle.HideOnDoc, 0);
    // The conversion marks the card in the array it was given. OutlineCardId 3 is matched with the
    // card's Id, not its place, so the second card is taken and the first stays clear.
    EXPECT_EQ(c.Cards()[1].TakenByObject, 1);
    EXPECT_EQ(c.Cards()[0].TakenByObject, 0);

    const FigureProperty& figure = c[1].Property.Figure;
    EXPECT_EQ(c[1].ID, 0x4002u);
    EXPECT_EQ(figure.LinkFromID, 7u);
    EXPECT_EQ(figure.LinkFromPos, 1); // the start mark
    EXPECT_EQ(figure.LinkToID, 0x8003u);
    EXPECT_EQ(figure.LinkToPos, 0);
    EXPECT_EQ(figure.LinkType, 2);
    EXPECT_STREQ(c[1].DiagramStyle.Japan.Name, "Vertical");
    EXPECT_EQ(figure.FontType, 2);
}

TEST(DorvObjectConversionTest, PointLists)
{
    auto polygon = Object(8);
    SetPoints(polygon, {{10, 20}, {-5, 40}, {30, 1}});
    // With this marker the expected box comes from the points, x from -5 to 30 and y from 1 to 40,
    // instead of from the corners in X and Y.
    polygon.X[3] = DorvObjectRecord::PolygonMarker;
    auto polyline = Object(9);
    SetPoints(polyline, {{1, 2}, {3, 4}});
    auto line = Object(6);
    SetPoints(line, {{7, 8}});
    Converted c({polygon, polyline, line});
    ASSERT_EQ(c.Count(), 3);
    {
        SCOPED_TRACE("polygon with the marker: box of its points, points times ten");
        ExpectRect(c[0].Rect, -5, 1, 30, 40);
        ASSERT_EQ(c[0].InherentDataSize, 3 * sizeof(POINT));
        const POINT* p = reinterpret_cast<const POINT*>(c.Block(0));
        EXPECT_EQ(p[0].x, 100);
        EXPECT_EQ(p[0].y, 200);
        EXPECT_EQ(p[1].x, -50);
        EXPECT_EQ(p[2].y, 10);
    }
    {
        SCOPED_TRACE("polyline: copied");
        ASSERT_EQ(c[1].InherentDataSize, 2 * sizeof(POINT));
        const POINT* p = reinterpret_cast<const POINT*>(c.Block(1));
        EXPECT_EQ(p[1].x, 3);
        EXPECT_EQ(p[1].y, 4);
    }
    {
        SCOPED_TRACE("line: times ten");
        ASSERT_EQ(c[2].InherentDataSize, sizeof(POINT));
        const POINT* p = reinterpret_cast<const POINT*>(c.Block(2));
        EXPECT_EQ(p[0].x, 70);
        EXPECT_EQ(p[0].y, 80);
    }
}

TEST(DorvObjectConversionTest, LabelRecordIsKeptAndNegativeKindsGiveNothing)
{
    auto labels = DorvZeroRecord<DorvObjectRecord>();
    labels.Kind = DorvObjectRecord::KindLabels;
    auto& l = reinterpret_cast<DorvLabelRecord&>(labels);
    // The copied lengths include the terminator. Labels lie at fixed places, the second at byte
    // 36, so the block has to be kept whole, gaps included.
    std::memcpy(l.LabelBlock, "when", 5);
    std::memcpy(l.LabelBlock + 36, "who", 4);
    auto other = DorvZeroRecord<DorvObjectRecord>();
    other.Kind = -2;
    // The continuation follows records that gave no element, so it has nothing to join and is
    // dropped; only the rectangle counts.
    Converted c({labels, other, Continuation({'x', 0}), Object(5)});
    ASSERT_EQ(c.Count(), 1);
    ASSERT_NE(c.Labels(), nullptr);
    EXPECT_STREQ(c.Labels(), "when");
    EXPECT_STREQ(c.Labels() + 36, "who");
}

// Parts files: continuation records fold into the element before them, the
// elements lie at 0..count-1, and the document-only steps do not run.
TEST(DorvObjectConversionTest, PartsFileLoadsWithoutGapsOrDocumentSteps)
{
    auto text = Object(10, 4);
    std::memset(text.Text, 't', sizeof text.Text);
    auto line = Object(6, 5);
    DorvSetText(line.Font.FaceName, "@Vertical");
    line.Margins[0] = static_cast<SHORT>(0x8003);
    const std::vector<DorvObjectRecord> records{text, Continuation({'u', 0}), Continuation({'v', 0}), line};
    CMemFile file;
    const DorvBytes bytes = DorvPartsBytes(records, 4);
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    ObjectData** ppObjects = nullptr;
    void** ppBlocks = nullptr;
    const int nCount = Wendro::LoadParts(&file, &ppObjects, &ppBlocks);
    ASSERT_EQ(nCount, 2);
    EXPECT_EQ(ppObjects[0]->Type, ElementKind::TextBox);
    // Data is all zero here, so the text goes straight from its 256 characters to the "u" and "v"
    // of the continuations.
    EXPECT_EQ(std::string(static_cast<const char*>(ppBlocks[0])), std::string(256, 't') + "uv");
    EXPECT_EQ(ppObjects[1]->Type, ElementKind::Line);
    for (int i = 0; i < nCount; ++i)
    {
        SCOPED_TRACE(i);
        // The records' ids 4 and 5 do not survive in a parts file; a document would turn them into
        // 0x4004 and 0x4005.
        EXPECT_EQ(ppObjects[i]->ID, 0u);
        EXPECT_EQ(ppObjects[i]->DiagramStyle.HideOnDoc, 0);
        EXPECT_EQ(ppObjects[i]->DiagramStyle.Modified, 0u);
    }
    // Stripping the @ is a document-only step, so the name keeps it and FontType stays 0, while
    // link ends are decoded in both.
    EXPECT_STREQ(ppObjects[1]->DiagramStyle.Japan.Name, "@Vertical");
    EXPECT_EQ(ppObjects[1]->Property.Figure.FontType, 0);
    EXPECT_EQ(ppObjects[1]->Property.Figure.LinkFromID, 0x8003u);
    EXPECT_EQ(ppBlocks[1], nullptr);
    Wendro::FreeParts(nCount, ppObjects, ppBlocks);
}

TEST(DorvObjectConversionTest, OlderVersionsSetTheTextBackgroundOrVerticalAlignment)
{
    auto text = Object(10);
    text.TextBackColor = 0x123456;
    auto rect = Object(5);
    rect.AlignVert = 2;
    // Version 2 overrides two stored settings: the text frame's background becomes white whatever
    // the record says, and the rectangle's vertical alignment 2 becomes 3. With version 3 both are
    // taken as stored.
    for (int nVersion : {2, 3})
    {
        SCOPED_TRACE(nVersion);
        Converted c({text, rect}, {}, true, nVersion);
        ASSERT_EQ(c.Count(), 2);
        EXPECT_EQ(c[0].DiagramStyle.BackColor, nVersion < 3 ? 0xFFFFFFu : 0x123456u);
        EXPECT_EQ(c[0].DiagramStyle.Background, c[0].DiagramStyle.BackColor); // text frames fill with it
        EXPECT_EQ(c[1].DiagramStyle.AlignVert, nVersion < 3 ? 3 : 2);
    }
}

} // namespace

} // namespace dorv_object_conversion_test
