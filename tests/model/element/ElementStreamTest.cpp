// The element stream against streams written from the documented layout
// (tests/fixtures/element-stream, made by make_streams.py there), the
// readings that change what was stored, and damaged streams.
#include "ElementTestSupport.h"
#include "PictureTestSupport.h"

#include "foundation/calendar/Holiday.h"
#include "foundation/records/ZeroRunBlock.h"
#include "model/element/GifAnimation.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/GuiApp.h"
#include "tests/support/TextFixture.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace element_stream_test
{

namespace
{

// A missing file is reported with EXPECT, since ASSERT cannot be used in a function that returns a
// value. The caller then gets an empty vector, so a test that needs the bytes has to stop on that
// itself.
std::vector<BYTE> ReadFixture(const std::string& name)
{
    const auto path = std::filesystem::path(TIVANE_FIXTURES) / "element-stream" / name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads four bytes from offset without a bounds check, so callers first assert that the stream is
// long enough.
DWORD ReadLE32(const std::vector<BYTE>& bytes, size_t offset)
{
    // The top byte is cast before its shift because a BYTE promotes to int, and a value of 0x80 or
    // more shifted by 24 would run into the sign bit.
    return static_cast<DWORD>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                              static_cast<DWORD>(bytes[offset + 3]) << 24);
}

// Takes the element by non-const reference because storing can change it: a picture's own record
// has NotCompress set after a packed store, as a test below checks.
std::vector<BYTE> Store(COlvoObject& e, BOOL bPack)
{
    return StoreToBytes([&](CArchive& ar) { e.Serialize(ar, bPack); });
}

class ElementStreamTest : public ElementTest
{
protected:
    // A blank element as the page's reader makes one, read from bytes that
    // must hold exactly one element.
    std::unique_ptr<COlvoObject> Load(const std::vector<BYTE>& bytes, BOOL bPack)
    {
        // The kind -1 is only a placeholder. The real type arrives with the record, which is why
        // the same blank element serves for cards, tables, grids and charts.
        auto e = std::make_unique<COlvoObject>(-1, &styles);
        LoadFromBytes(bytes, [&](CArchive& ar) {
            e->Serialize(ar, bPack);
            // One more byte is asked for while the archive is still open. Getting 0 back proves
            // that the reader consumed exactly what the writer produced, so an element that reads
            // too little fails here even when its fields look right.
            BYTE extra = 0;
            EXPECT_EQ(0u, ar.Read(&extra, 1)) << "bytes left after the element";
        });
        return e;
    }

    // Reading must fail; the half-read element is deleted as the caller does.
    // Returns the exception's class name.
    std::string LoadFails(const std::vector<BYTE>& bytes, BOOL bPack)
    {
        // The element is made outside the lambda so that it outlives the exception. Its destructor
        // then runs on return with whatever the reader had filled in, which makes each damaged
        // stream a test of that cleanup too.
        auto e = std::make_unique<COlvoObject>(-1, &styles);
        auto ex =
            CatchException<CException>([&] { LoadFromBytes(bytes, [&](CArchive& ar) { e->Serialize(ar, bPack); }); });
        if (!ex)
            return "nothing";
        // The two classes tell apart how a reading failed: in the tests below, raw streams that
        // are too short and impossible counts end as "archive", while an oversized packed block
        // ends as "file".
        if (dynamic_cast<CArchiveException*>(ex.get()))
            return "archive";
        if (dynamic_cast<CFileException*>(ex.get()))
            return "file";
        return "other";
    }

    // Builds a table in memory whose rows all get the same widths. The list must hold at least
    // nCols values, as it is indexed without a check; the heights stay as CreateCells leaves them.
    std::unique_ptr<COlvoObject> MakeTable(int nRows, int nCols, std::initializer_list<LONG> widths)
    {
        auto t = std::make_unique<COlvoObject>(ElementKind::Table, &styles);
        t->SetID(3);
        // The row and column counts go into the record before CreateCells, so that the entries
        // filled in below exist for the whole nRows x nCols block.
        auto& ts = t->m_ObjectData.Property.TableSheet;
        ts.RowCount = nRows;
        ts.ColCount = nCols;
        t->CreateCells();
        TableCellEntry* p = t->GetTableEntries();
        for (int j = 0; j < nRows; ++j)
            for (int k = 0; k < nCols; ++k)
                p[j * nCols + k].WidthShare = widths.begin()[k];
        return t;
    }
};

// --- golden streams ---

struct Golden
{
    // Must contain a dot, because the test's name is made by replacing it.
    const char* file;
    BOOL bPack;
};

// googletest finds this by argument-dependent lookup, so it has to stay in Golden's namespace.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const Golden& g, std::ostream* os)
{
    *os << g.file;
}

class ElementStreamGoldenTest : public ElementStreamTest, public ::testing::WithParamInterface<Golden>
{
};

// Loading and storing again must give the same bytes, which covers every field of the record,
// including those no other test looks at. It works only for fixtures holding nothing that reading
// would alter, such as shares in thousandths.
TEST_P(ElementStreamGoldenTest, ReadsAndWritesBackByteForByte)
{
    const std::vector<BYTE> golden = ReadFixture(GetParam().file);
    // Stops on a missing fixture, which would otherwise reach Load as an empty stream and fail
    // there with a less telling exception.
    ASSERT_FALSE(golden.empty());
    auto e = Load(golden, GetParam().bPack);
    EXPECT_EQ(golden, Store(*e, GetParam().bPack));
}

INSTANTIATE_TEST_SUITE_P(Streams, ElementStreamGoldenTest,
                         ::testing::Values(Golden{"card.raw", FALSE}, Golden{"card.packed", TRUE},
                                           Golden{"table2x3.raw", FALSE}, Golden{"table2x3.packed", TRUE},
                                           Golden{"grid3x3.raw", FALSE}, Golden{"grid3x3.packed", TRUE},
                                           Golden{"chart.raw", FALSE}, Golden{"chart.packed", TRUE}),
                         [](const auto& info) {
                             // Test names may not contain a dot, so "card.raw" becomes "card_raw".
                             // The name has to stay unique within the suite.
                             std::string name = info.param.file;
                             name[name.find('.')] = '_';
                             return name;
                         });

TEST_F(ElementStreamTest, PackedAndRawGoldenStreamsReadTheSameElement)
{
    for (const char* name : {"card", "table2x3", "grid3x3", "chart"})
    {
        SCOPED_TRACE(name);
        auto raw = Load(ReadFixture(std::string(name) + ".raw"), FALSE);
        auto packed = Load(ReadFixture(std::string(name) + ".packed"), TRUE);
        // Both elements are stored raw for the comparison, so a difference can come only from what
        // was read, not from the packing.
        EXPECT_EQ(Store(*raw, FALSE), Store(*packed, FALSE));
    }
}

TEST_F(ElementStreamTest, CardKeepsItsRecordAndMemo)
{
    auto e = Load(ReadFixture("card.packed"), TRUE);
    EXPECT_EQ(ElementKind::Card, e->GetType());
    EXPECT_EQ(5u, e->GetID());
    EXPECT_STREQ("card", e->m_ObjectData.Text);
    EXPECT_RECT(Copy(e->m_ObjectData.Rect), 10, 20, 110, 70);
    EXPECT_EQ(0x80FFFFu, e->GetBackground());
    ASSERT_EQ(8u, Copy(e->m_ObjectData.MemoBuffSize));
    ASSERT_NE(nullptr, e->m_hMemo);
    // Compared by length, as the memo has zero bytes inside it and a string comparison would stop
    // after "memo".
    EXPECT_EQ(0, std::memcmp(e->m_hMemo, "memo\0\0\1\0", 8));
    EXPECT_EQ(nullptr, e->m_pInherentData);
}

TEST_F(ElementStreamTest, TableCellsAreParentedChainedAndFocused)
{
    auto t = Load(ReadFixture("table2x3.raw"), FALSE);
    ASSERT_EQ(6, t->GetTableEntryCount());
    const TableCellEntry* p = t->GetTableEntries();
    // Shares count in ten-thousandths: 3334 is about a third of the width for three columns, and
    // 5000 is half the height for two rows.
    EXPECT_EQ(3334, Copy(p[0].WidthShare));
    EXPECT_EQ(5000, Copy(p[5].HeightShare));
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        COlvoObject* c = t->GetTableCell(i);
        ASSERT_NE(nullptr, c);
        EXPECT_EQ(ElementKind::TextBox, c->GetType());
        EXPECT_EQ(("c" + std::to_string(i)), c->m_ObjectData.Text);
        EXPECT_EQ(t.get(), c->GetParent());
        EXPECT_EQ(7u, Copy(c->m_ObjectData.ParentID));
        // The chain runs through the cells row by row and does not break at a row's end: cell 3,
        // the first of the second row, has cell 2 before it. Only the first and last cells have an
        // open end.
        EXPECT_EQ(i > 0 ? t->GetTableCell(i - 1) : nullptr, c->GetPrev());
        EXPECT_EQ(i < 5 ? t->GetTableCell(i + 1) : nullptr, c->GetNext());
        EXPECT_EQ(&styles, c->m_pStyleTable);
    }
    // Current cell 4 of three columns.
    EXPECT_EQ(1, t->m_nFocusCol);
    // Cells are counted row by row, so 4 / 3 gives row 1 and 4 % 3 gives column 1.
    EXPECT_EQ(1, t->m_nFocusRow);
    // The whole list is compared, so the reader must make these two calls, in this order, and no
    // other recorded call.
    EXPECT_EQ((std::vector<std::string>{"RemoveEmptyRowsAndColumns(27,0)", "RecalcTableSums(27,0)"}), services.calls);
}

TEST_F(ElementStreamTest, GridCellsAreChainedBothWays)
{
    auto g = Load(ReadFixture("grid3x3.packed"), TRUE);
    ASSERT_NE(nullptr, g->m_pKindData);
    // Nine cells at four bytes each.
    EXPECT_EQ(36, g->m_nKindDataSize);
    for (int i = 0; i < COlvoObject::GridCellCount; ++i)
    {
        SCOPED_TRACE(i);
        COlvoObject* c = g->GetGridCell(i);
        ASSERT_NE(nullptr, c);
        EXPECT_EQ(g.get(), c->GetParent());
        EXPECT_EQ(i > 0 ? g->GetGridCell(i - 1) : nullptr, c->GetPrev());
        EXPECT_EQ(i < 8 ? g->GetGridCell(i + 1) : nullptr, c->GetNext());
    }
    // Index 4 is the middle of the 3 x 3 grid, row 1 and column 1.
    EXPECT_STREQ("theme", g->GetGridCell(4)->m_ObjectData.Text);
    EXPECT_EQ(COlvoObject::GridCentreBackground, g->GetGridCell(4)->GetBackground());
}

TEST_F(ElementStreamTest, ChartReadsItsHolidayRulesInOrder)
{
    auto c = Load(ReadFixture("chart.packed"), TRUE);
    // Has to hold before the cast below: m_pKindData carries cells for a grid and a calendar for a
    // chart, and the pointer does not say which.
    ASSERT_TRUE(c->IsGanttChart());
    auto* cal = static_cast<CHolidayCalendar*>(c->m_pKindData);
    ASSERT_NE(nullptr, cal);
    ASSERT_EQ(3, cal->GetCount());
    EXPECT_EQ(CHoliday::kindFixed, cal->GetAt(0)->m_Kind);
    EXPECT_EQ(1, cal->GetAt(0)->m_Day);
    EXPECT_EQ(CHoliday::kindWeekday, cal->GetAt(1)->m_Kind);
    EXPECT_EQ(2, cal->GetAt(1)->m_Day);
    EXPECT_EQ(1, cal->GetAt(1)->m_Weekday);
    EXPECT_EQ(CHoliday::kindAuto, cal->GetAt(2)->m_Kind);
    EXPECT_EQ(3, cal->GetAt(2)->m_Month);
    EXPECT_EQ(2, c->GetTableEntryCount());
    // No current cell.
    EXPECT_EQ(-1, c->m_nFocusCol);
}

// --- what reading changes ---

TEST_F(ElementStreamTest, OlderTablesSharesInThousandthsAreScaled)
{
    struct Case
    {
        const char* name;
        std::initializer_list<LONG> widths;
        LONG height;
        LONG wantFirstWidth;
        LONG wantHeight;
    };
    // The widths of one row decide for both directions. 300 + 300 + 400 = 1000 is still taken as
    // thousandths, so every share is multiplied by 10; at 1001 nothing is scaled, not even the
    // heights, although 500 + 500 also makes 1000. Summing both rows would give 2000 and miss the
    // first case.
    const Case cases[] = {
        {"adds up to 1000", {300, 300, 400}, 500, 3000, 5000},
        {"below 1000", {300, 300, 399}, 500, 3000, 5000},
        {"adds up to 1001", {300, 300, 401}, 500, 300, 500},
        {"ten-thousandths", {3334, 3333, 3333}, 5000, 3334, 5000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto t = MakeTable(2, 3, c.widths);
        for (int i = 0; i < 6; ++i)
            t->GetTableEntries()[i].HeightShare = c.height;
        for (BOOL bPack : {FALSE, TRUE})
        {
            auto r = Load(Store(*t, bPack), bPack);
            const TableCellEntry* p = r->GetTableEntries();
            EXPECT_EQ(c.wantFirstWidth, Copy(p[0].WidthShare));
            // Entry 3 starts the second row, which shows that the scaling goes past the row that
            // was added up.
            EXPECT_EQ(c.wantFirstWidth, Copy(p[3].WidthShare));
            EXPECT_EQ(c.wantHeight, Copy(p[5].HeightShare));
        }
    }
}

TEST_F(ElementStreamTest, CellPointerWordsAreWrittenAsZero)
{
    auto t = MakeTable(1, 2, {5000, 5000});
    // Values that could never be mistaken for a cleared word. If storing copied them out, the same
    // table would give different bytes from one run to the next.
    t->GetTableEntries()[0].CellSlot = 0x12345678;
    t->GetTableEntries()[1].CellSlot = 0xFFFFFFFF;
    const std::vector<BYTE> bytes = Store(*t, FALSE);
    // Two entries of 12 bytes follow the record, each beginning with its CellSlot word. The check
    // keeps ReadLE32 inside the buffer.
    ASSERT_GE(bytes.size(), sizeof(ObjectData) + 24);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(0u, ReadLE32(bytes, sizeof(ObjectData) + 12 * i)) << i;
}

TEST_F(ElementStreamTest, RichTextFrameGoesThroughTheRichTextCode)
{
    COlvoObject f(ElementKind::RichTextBox, &styles);
    // CLR_NONE is 0xFFFFFFFF. Reading turns it into plain white, 0xFFFFFF, for both backgrounds,
    // so this frame would not survive a byte-for-byte comparison.
    f.SetBackground(CLR_NONE);
    f.SetDocumentBackground(CLR_NONE);
    f.m_hMemo = new BYTE[3]{1, 2, 3};
    f.m_ObjectData.MemoBuffSize = 3;
    // A stand-in for the box: one DWORD.
    services.serializeRichText = [](COlvoObject&, CArchive& ar) {
        // The same function serves both directions and must read exactly the four bytes it wrote,
        // or Load's check for leftover bytes fails.
        DWORD dw = 0xC0FFEE;
        if (ar.IsStoring())
            ar << dw;
        else
        {
            ar >> dw;
            EXPECT_EQ(0xC0FFEEu, dw);
        }
        return true;
    };
    for (BOOL bPack : {FALSE, TRUE})
    {
        SCOPED_TRACE(bPack);
        auto r = Load(Store(f, bPack), bPack);
        EXPECT_EQ(0xFFFFFFu, r->GetBackground());
        EXPECT_EQ(0xFFFFFFu, r->GetDocumentBackground());
        ASSERT_NE(nullptr, r->m_hMemo);
        // The memo coming back whole, with nothing left in the stream, shows that the frame's own
        // data and the box's data did not run into each other.
        EXPECT_EQ(3, r->m_hMemo[2]);
    }
}

TEST_F(ElementStreamTest, RichTextFrameWithoutRichTextCodeFailsInsteadOfLosingItsPlace)
{
    COlvoObject f(ElementKind::RichTextBox, &styles);
    // Storing has to throw when nothing can write the box. A stream that silently left it out
    // would put every later element at the wrong offset.
    EXPECT_EQ(CArchiveException::generic, ArchiveCause([&] { Store(f, FALSE); }));
    // The record alone, as a stream written elsewhere would start.
    const std::vector<BYTE> bytes = StoreToBytes([&](CArchive& ar) { ar.Write(&f.m_ObjectData, sizeof(ObjectData)); });
    EXPECT_EQ("archive", LoadFails(bytes, FALSE));
}

// Another program may store a figure's text without its size; the reader
// measures it (10 x 20 per character in the test face), and keeps a stored
// size as it is.
TEST_F(ElementStreamTest, FigureTextStoredWithoutItsSizeIsMeasured)
{
    // Comes before any element is read, as the reader measures text for these cases.
    EnsureGuiApp();
    // A width or height that is zero or negative counts as not stored. "abc" measures 3 x 10 = 30
    // wide and 20 high; the line's -3 becomes 2 x 10 = 20. The 77 x 33 case differs from its
    // measured 30 x 20, so it would show a reader that always measures.
    struct Case
    {
        const char* name;
        int kind;
        const char* text;
        LONG width, height;
        LONG readWidth, readHeight;
    } cases[] = {
        {"rectangle, no size", ElementKind::Rectangle, "abc", 0, 0, 30, 20},
        {"ellipse, no height", ElementKind::Ellipse, "abcd", 40, 0, 40, 20},
        {"line, negative width", ElementKind::Line, "ab", -3, 20, 20, 20},
        {"rectangle, stored size kept", ElementKind::Rectangle, "abc", 77, 33, 77, 33},
        {"rectangle without text", ElementKind::Rectangle, "", 0, 0, 0, 0},
        {"QR code, whose text is its data", ElementKind::QRCode, "abc", 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        COlvoObject e(c.kind, &styles);
        e.m_ObjectData.DiagramStyle = TestStyle();
        e.m_ObjectData.DocumentStyle = TestStyle();
        e.m_ObjectData.Rect = RECT{0, 0, 100, 60};
        std::strcpy(e.m_ObjectData.Text, c.text);
        e.m_ObjectData.Property.Figure.TextWidth = c.width;
        e.m_ObjectData.Property.Figure.TextHeight = c.height;
        auto read = Load(Store(e, FALSE), FALSE);
        EXPECT_EQ(Copy(read->m_ObjectData.Property.Figure.TextWidth), c.readWidth);
        EXPECT_EQ(Copy(read->m_ObjectData.Property.Figure.TextHeight), c.readHeight);
        // The text rectangle is derived from these sizes, so a negative width that got through
        // would turn it inside out.
        const CRect text = read->GetTextRect(100);
        EXPECT_GE(text.Width(), 0);
        EXPECT_GE(text.Height(), 0);
    }
}

TEST_F(ElementStreamTest, MemoIsReadOnlyWhenItHasASize)
{
    COlvoObject e(ElementKind::Rectangle, &styles);
    auto none = Load(Store(e, TRUE), TRUE);
    EXPECT_EQ(nullptr, none->m_hMemo);

    // One 7 and then 299 zeros, so nearly the whole memo is a single run of zeros in the packed
    // form.
    const BYTE memo[300] = {7};
    e.m_hMemo = new BYTE[sizeof memo];
    std::memcpy(e.m_hMemo, memo, sizeof memo);
    e.m_ObjectData.MemoBuffSize = sizeof memo;
    for (BOOL bPack : {FALSE, TRUE})
    {
        auto r = Load(Store(e, bPack), bPack);
        // Has to stop here on a wrong size, since the comparison below reads 300 bytes from the
        // loaded memo.
        ASSERT_EQ(sizeof memo, Copy(r->m_ObjectData.MemoBuffSize));
        EXPECT_EQ(0, std::memcmp(memo, r->m_hMemo, sizeof memo)) << bPack;
    }
}

TEST_F(ElementStreamTest, ChartWithoutHolidaysGetsAnEmptyCalendarOfItsOwn)
{
    auto t = MakeTable(1, 1, {10000});
    t->m_ObjectData.Property.TableSheet.GanttChart = 1;
    auto r = Load(Store(*t, TRUE), TRUE);
    // A stored count of 0 still gives the chart a calendar object, so code that casts m_pKindData
    // finds an empty list and not a null pointer.
    ASSERT_NE(nullptr, r->m_pKindData);
    EXPECT_EQ(0, static_cast<CHolidayCalendar*>(r->m_pKindData)->GetCount());
    EXPECT_EQ(0, Copy(r->m_ObjectData.Property.TableSheet.HolidayCount));
}

TEST_F(ElementStreamTest, ChartStoresTheCountOfItsCalendar)
{
    auto t = MakeTable(1, 1, {10000});
    t->m_ObjectData.Property.TableSheet.GanttChart = 1;
    // Deliberately wrong: the calendar holds one rule. Storing must write 1, or the reader would
    // look for four more rules in bytes that belong to something else.
    t->m_ObjectData.Property.TableSheet.HolidayCount = 5;
    auto* cal = new CHolidayCalendar();
    cal->Add(new CHoliday("a", 5, 3, -1));
    t->m_pKindData = cal;
    auto r = Load(Store(*t, FALSE), FALSE);
    EXPECT_EQ(1, Copy(r->m_ObjectData.Property.TableSheet.HolidayCount));
    EXPECT_EQ(1, static_cast<CHolidayCalendar*>(r->m_pKindData)->GetCount());
}

TEST_F(ElementStreamTest, PictureBytesAreStoredRawEvenWhenPacked)
{
    COlvoObject p(ElementKind::PictureBox, &styles);
    // A GIF header followed by zeros, which packing would squeeze.
    std::vector<BYTE> gif(64, 0);
    std::memcpy(gif.data(), "GIF89a", 6);
    p.m_pInherentData = new BYTE[gif.size()];
    std::memcpy(p.m_pInherentData, gif.data(), gif.size());
    p.m_ObjectData.InherentDataSize = static_cast<DWORD>(gif.size());
    const std::vector<BYTE> bytes = Store(p, TRUE);
    // The store marks the record itself, so the reader learns from NotCompress that the picture's
    // block is not packed even though the record is.
    EXPECT_EQ(1, Copy(p.m_ObjectData.NotCompress));

    services.calls.clear();
    auto r = Load(bytes, TRUE);
    EXPECT_EQ(1, Copy(r->m_ObjectData.NotCompress));
    ASSERT_NE(nullptr, r->m_pInherentData);
    EXPECT_EQ(0, std::memcmp(gif.data(), r->m_pInherentData, gif.size()));
    EXPECT_EQ(3, Copy(r->m_ObjectData.Property.PictureBox.Type));
    // The read picture gets its decoded state at once; these bytes hold no
    // frame.
    ASSERT_NE(nullptr, r->GetGifAnimation());
    EXPECT_EQ(0, r->GetGifAnimation()->GetFrameCount());
    // The raw bytes stand right after the packed record.
    const size_t n = bytes.size();
    // Keeps the subtraction of unsigned sizes below from wrapping round.
    ASSERT_GT(n, gif.size());
    EXPECT_EQ(0, std::memcmp(gif.data(), bytes.data() + n - gif.size(), gif.size()));
}

TEST_F(ElementStreamTest, PictureFramesRoundTripByteForByte)
{
    const std::vector<BYTE> gif = ThreeFrameGif();
    for (BOOL bPack : {FALSE, TRUE})
    {
        SCOPED_TRACE(bPack ? "packed" : "raw");
        // A transparent colour (bit 31) makes a mask the record must not carry.
        auto p = MakePicture({10, 20, 90, 80}, gif, 0x80FFFFFF);
        const std::vector<BYTE> first = Store(*p, bPack);
        auto r = Load(first, bPack);
        ASSERT_NE(nullptr, r->GetGifAnimation());
        EXPECT_EQ(3, r->GetGifAnimation()->GetFrameCount());
        // Storing the reread picture must give the first bytes again, so decoding the frames may
        // not leave a trace in the record or the picture data.
        EXPECT_EQ(first, Store(*r, bPack));
    }
}

TEST_F(ElementStreamTest, FileIconPictureTravelsWithItsHeader)
{
    COlvoObject icon(ElementKind::FileIcon, &styles);
    // A negative brush is the mark that a picture follows the record; the last check of this test
    // sets it to 0.
    icon.SetFigureBrush(-1);
    // The bits contain a zero, so they come back whole only if the stored length is used.
    icon.m_pFileIconPicture = std::make_unique<FileIconPicture>(FileIconPicture{8, 2540, 1270, {1, 2, 3, 0, 5}});
    const std::vector<BYTE> bytes = Store(icon, FALSE);
    // The header is four 32-bit values: the map mode, the two extents and the length of the bits
    // at offset 12. The 5 bytes follow directly, without padding.
    ASSERT_EQ(sizeof(ObjectData) + 16 + 5, bytes.size());
    EXPECT_EQ(8u, ReadLE32(bytes, sizeof(ObjectData)));
    EXPECT_EQ(5u, ReadLE32(bytes, sizeof(ObjectData) + 12));

    // Reading into an element that already has a picture replaces it.
    auto r = std::make_unique<COlvoObject>(-1, &styles);
    r->m_pFileIconPicture = std::make_unique<FileIconPicture>(FileIconPicture{1, 1, 1, {9}});
    // Load always starts from a blank element, so the stream is read directly into the prepared
    // one here.
    LoadFromBytes(bytes, [&](CArchive& ar) { r->Serialize(ar, FALSE); });
    ASSERT_NE(nullptr, r->m_pFileIconPicture);
    EXPECT_EQ(8, r->m_pFileIconPicture->nMapMode);
    EXPECT_EQ(2540, r->m_pFileIconPicture->nExtentX);
    EXPECT_EQ(1270, r->m_pFileIconPicture->nExtentY);
    EXPECT_EQ((std::vector<BYTE>{1, 2, 3, 0, 5}), r->m_pFileIconPicture->bits);

    // With a non-negative brush there is no picture in the stream.
    icon.SetFigureBrush(0);
    // The icon still holds its picture at this point; the brush alone decides whether it is
    // written.
    EXPECT_EQ(sizeof(ObjectData), Store(icon, FALSE).size());
}

TEST_F(ElementStreamTest, GridWithoutCellsIsStoredWithBlankOnesAndReadWithoutCells)
{
    COlvoObject g(ElementKind::Grid, &styles);
    g.FreeKindData();
    // The reader has to step over the blank cells that were stored, which Load's check for
    // leftover bytes confirms, and still leave the grid without any.
    auto r = Load(Store(g, TRUE), TRUE);
    EXPECT_EQ(nullptr, r->m_pKindData);
    // A grid read this way must still be able to get its nine cells later; index 8 is the last of
    // them.
    r->CreateCells();
    EXPECT_NE(nullptr, r->GetGridCell(8));
}

// --- damaged streams ---

TEST_F(ElementStreamTest, EveryTruncationOfAGoldenStreamFails)
{
    for (const Golden& g : {Golden{"table2x3.packed", TRUE}, Golden{"chart.packed", TRUE}, Golden{"card.packed", TRUE},
                            Golden{"grid3x3.packed", TRUE}})
    {
        const std::vector<BYTE> full = ReadFixture(g.file);
        // Every proper prefix is tried, from no bytes at all to one byte short. The complete
        // stream is left out because it must load.
        for (size_t n = 0; n < full.size(); ++n)
        {
            SCOPED_TRACE(std::string(g.file) + " cut at " + std::to_string(n));
            // Any failure will do, as a cut packed stream can fail in the unpacking or in the
            // archive, depending on where it ends.
            EXPECT_NE("nothing", LoadFails(std::vector<BYTE>(full.begin(), full.begin() + n), g.bPack));
        }
    }
    // Raw streams cut inside the record, a block and a nested cell.
    const std::vector<BYTE> raw = ReadFixture("table2x3.raw");
    // A record takes 2344 bytes and the six entries 6 x 12 = 72. The cuts fall at nothing, one
    // byte short of the record, one byte short of the entries, 100 bytes into the fourth cell and
    // one byte short of the end.
    for (size_t n : {size_t{0}, size_t{2343}, size_t{2344 + 71}, size_t{2344 + 72 + 2344 * 3 + 100}, raw.size() - 1})
    {
        SCOPED_TRACE(n);
        EXPECT_EQ("archive", LoadFails(std::vector<BYTE>(raw.begin(), raw.begin() + n), FALSE));
    }
}

TEST_F(ElementStreamTest, SizesAndCountsTheStreamCannotHoldFailBeforeAllocating)
{
    struct Case
    {
        const char* name;
        std::function<void(ObjectData&)> damage;
        BOOL bPack;
        const char* want;
    };
    // An oversized block of data fails as "archive" when raw and as "file" when packed. Counts
    // that do not fit the table's block, or a bad number of holidays, fail as "archive" in both
    // forms.
    const Case cases[] = {
        {"inherent data of 2 GB, raw", [](ObjectData& d) { d.InherentDataSize = 0x7FFFFFF0; }, FALSE, "archive"},
        {"inherent data of 2 GB, packed", [](ObjectData& d) { d.InherentDataSize = 0x7FFFFFF0; }, TRUE, "file"},
        {"inherent data of 4 GB, packed", [](ObjectData& d) { d.InherentDataSize = 0xFFFFFFFF; }, TRUE, "file"},
        {"memo of 4 GB, raw", [](ObjectData& d) { d.MemoBuffSize = 0xFFFFFFFF; }, FALSE, "archive"},
        {"memo of 2 GB, packed", [](ObjectData& d) { d.MemoBuffSize = 0x7FFFFFF0; }, TRUE, "file"},
        {"table rows x columns past its block",
         [](ObjectData& d) {
             // 0x10000 x 0x10000 is 2 to the 32nd, which wraps to 0 in 32 bits and would seem to
             // fit a block of any size.
             d.Type = ElementKind::Table;
             d.Property.TableSheet.RowCount = 0x10000;
             d.Property.TableSheet.ColCount = 0x10000;
             d.InherentDataSize = 12;
         },
         FALSE, "archive"},
        {"table whose rows x columns x 12 overflows",
         [](ObjectData& d) {
             // In 32 bits this product wraps to exactly 1, and 1 x 12 equals the stored block
             // size. The check therefore needs wider arithmetic or a division to see the mismatch.
             d.Type = ElementKind::Table;
             d.Property.TableSheet.RowCount = 0x7FFFFFFF;
             d.Property.TableSheet.ColCount = 0x7FFFFFFF;
             d.InherentDataSize = 12;
         },
         TRUE, "archive"},
        {"table block not whole entries",
         [](ObjectData& d) {
             // One entry needs 12 bytes, so 13 leaves one that belongs to no entry.
             d.Type = ElementKind::Table;
             d.Property.TableSheet.RowCount = 1;
             d.Property.TableSheet.ColCount = 1;
             d.InherentDataSize = 13;
         },
         FALSE, "archive"},
        {"table with negative rows",
         [](ObjectData& d) {
             // The two signs cancel: -2 x -1 = 2 entries, and 2 x 12 = 24 matches the block. Only
             // a check of each count by itself catches this.
             d.Type = ElementKind::Table;
             d.Property.TableSheet.RowCount = -2;
             d.Property.TableSheet.ColCount = -1;
             d.InherentDataSize = 24;
         },
         FALSE, "archive"},
        {"32767 holidays",
         [](ObjectData& d) {
             d.Type = ElementKind::Table;
             d.Property.TableSheet.GanttChart = 1;
             d.Property.TableSheet.HolidayCount = 32767;
         },
         FALSE, "archive"},
        {"negative holiday count",
         [](ObjectData& d) {
             d.Type = ElementKind::Table;
             d.Property.TableSheet.GanttChart = 1;
             d.Property.TableSheet.HolidayCount = -3;
         },
         TRUE, "archive"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ObjectData d{};
        d.Type = ElementKind::Rectangle;
        // Runs after the default type is set, so a case may turn the rectangle into a table.
        c.damage(d);
        // The record, then a few bytes of whatever follows.
        std::vector<BYTE> bytes = StoreToBytes([&](CArchive& ar) {
            if (c.bPack)
                WriteZeroRunBlock(ar, &d, sizeof d);
            else
                ar.Write(&d, sizeof d);
            // Gives the reader 40 bytes to go on with, the unnamed ones being zero. The stream
            // does not end at the record, so a size has to be held against what really remains.
            const BYTE tail[40] = {0x10, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4};
            ar.Write(tail, sizeof tail);
        });
        EXPECT_EQ(c.want, LoadFails(bytes, c.bPack));
    }
}

// Fields that feed the element's 32-bit geometry, damaged far past any page,
// are held to the page's range; the values real documents use stay.
TEST_F(ElementStreamTest, FarOutGeometryFieldsAreHeldToThePageRange)
{
    constexpr LONG kMax = 1000000;
    ObjectData d{};
    d.Type = ElementKind::Sector;
    d.Rect = RECT{0, 0, 100, 60};
    d.DiagramStyle.Shadow = 1;
    d.DiagramStyle.Depth = 0x7FFFFFF0;
    d.DiagramStyle.Shape = 0x7FFFFFFF;
    // INT_MIN has no positive counterpart in 32 bits, so it also catches a limit that works by
    // negating the value.
    d.DocumentStyle.ShadowDepth = INT_MIN;
    d.Property.Figure.Start = POINT{INT_MAX, -5};
    d.Property.Figure.End = POINT{7, INT_MIN};
    d.Property.Figure.Width = INT_MAX;
    // Starts from the damaged record and replaces each of its far-out fields, so the type, the box
    // and the shadow flag stay the same in both.
    ObjectData ordinary = d;
    ordinary.DiagramStyle.Depth = 4;
    ordinary.DiagramStyle.Shape = 3;
    ordinary.DocumentStyle.ShadowDepth = -2;
    ordinary.Property.Figure.Start = POINT{100, 30};
    ordinary.Property.Figure.End = POINT{50, 0};
    ordinary.Property.Figure.Width = 600;

    for (BOOL bPack : {FALSE, TRUE})
    {
        SCOPED_TRACE(bPack);
        auto e = Load(StoreToBytes([&](CArchive& ar) {
                          if (bPack)
                              WriteZeroRunBlock(ar, &d, sizeof d);
                          else
                              ar.Write(&d, sizeof d);
                      }),
                      bPack);
        const ObjectData& h = e->m_ObjectData;
        EXPECT_EQ(kMax, Copy(h.DiagramStyle.Depth));
        EXPECT_EQ(kMax, Copy(h.DiagramStyle.Shape));
        EXPECT_EQ(-kMax, Copy(h.DocumentStyle.ShadowDepth));
        EXPECT_EQ(kMax, Copy(h.Property.Figure.Start.x));
        EXPECT_EQ(-5, Copy(h.Property.Figure.Start.y));
        EXPECT_EQ(-kMax, Copy(h.Property.Figure.End.y));
        // Width counts in tenths, so its limit is ten times that of the other fields.
        EXPECT_EQ(10 * kMax, Copy(h.Property.Figure.Width));
        // The shadow and the corners take more than the box has: nothing
        // is left inside, rather than a wrapped-round box.
        const CRect inner = e->GetInnerRect();
        EXPECT_LT(inner.right, inner.left);
        EXPECT_LT(inner.bottom, inner.top);

        auto kept = Load(StoreToBytes([&](CArchive& ar) { ar.Write(&ordinary, sizeof ordinary); }), FALSE);
        // The whole record is compared, so holding the fields to their range may not touch any
        // value that already lies inside it.
        EXPECT_EQ(0, std::memcmp(&kept->m_ObjectData, &ordinary, sizeof ordinary));
    }
}

TEST_F(ElementStreamTest, FarOutPointsOfAShapeAreHeldSoThatItStillMoves)
{
    // Points of a shape are stored in tenths, so the page range of 1000000 becomes 10000000 here.
    constexpr LONG kTenths = 10 * 1000000;
    ObjectData d{};
    d.Type = ElementKind::Polyline;
    d.Rect = RECT{0, 0, 100, 100};
    const POINT points[] = {{INT_MAX, 20}, {30, INT_MIN}, {500, 600}};
    d.InherentDataSize = sizeof points;
    auto e = Load(StoreToBytes([&](CArchive& ar) {
                      ar.Write(&d, sizeof d);
                      ar.Write(points, sizeof points);
                  }),
                  FALSE);
    // Moving by 10 and -10 adds 100 and -100 tenths: the ordinary point goes from (500, 600) to
    // (600, 500). A point left at INT_MAX would overflow on this addition, while the held one ends
    // at 10000100.
    e->OffsetBy(10, -10);
    const auto* p = reinterpret_cast<const POINT*>(e->m_pInherentData);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(kTenths + 100, p[0].x);
    EXPECT_EQ(-kTenths - 100, p[1].y);
    EXPECT_EQ(600, p[2].x);
    EXPECT_EQ(500, p[2].y);
}

TEST_F(ElementStreamTest, FileIconLengthPastTheStreamFails)
{
    ObjectData d{};
    d.Type = ElementKind::FileIcon;
    d.Property.Figure.Brush = -1;
    const std::vector<BYTE> bytes = StoreToBytes([&](CArchive& ar) {
        ar.Write(&d, sizeof d);
        // The length claims nearly 4 GB with only four bytes behind it. Adding the 16 bytes of the
        // header to it in 32 bits would wrap to 0, so such a sum must not be used for the check.
        ar << LONG{8} << LONG{1} << LONG{1} << DWORD{0xFFFFFFF0};
        ar << DWORD{0};
    });
    EXPECT_EQ("archive", LoadFails(bytes, FALSE));
}

TEST_F(ElementStreamTest, TablesNestedPastTheBoundFail)
{
    // Each table's only cell is the next table.
    const auto nested = [](int nDepth) {
        // Writing the tables one after another is enough to nest them: each has a single cell, and
        // the next record in the stream is read as that cell. The text box closes the chain, so
        // the stream is complete at any depth and a failure can come only from the bound.
        return StoreToBytes([&](CArchive& ar) {
            for (int i = 0; i < nDepth; ++i)
            {
                ObjectData d{};
                d.Type = ElementKind::Table;
                d.Property.TableSheet.RowCount = 1;
                d.Property.TableSheet.ColCount = 1;
                d.InherentDataSize = 12;
                WriteZeroRunBlock(ar, &d, sizeof d);
                const TableCellEntry entry{0, 10000, 10000};
                WriteZeroRunBlock(ar, &entry, sizeof entry);
            }
            ObjectData cell{};
            cell.Type = ElementKind::TextBox;
            WriteZeroRunBlock(ar, &cell, sizeof cell);
        });
    };
    // Seven tables with the text box inside the last are the deepest stream that still loads; one
    // more table is refused.
    auto ok = Load(nested(7), TRUE);
    EXPECT_EQ(ElementKind::Table, ok->GetTableCell(0)->GetType());
    EXPECT_EQ("archive", LoadFails(nested(8), TRUE));
    // Far past the bound the result must be the same exception, and not a recursion that goes as
    // deep as the stream asks.
    EXPECT_EQ("archive", LoadFails(nested(200), TRUE));
}

} // namespace

} // namespace element_stream_test
