// The element's memory image: its layout for each kind, sizes that agree
// with the bytes written, round trips, and images that lie about their
// sizes, as a program putting bytes on the clipboard could make them.
#include "ElementTestSupport.h"
#include "PictureTestSupport.h"

#include "model/element/GifAnimation.h"

#include "foundation/calendar/Holiday.h"
#include "foundation/files/TempFiles.h"
#include "framework/core/Exceptions.h"
#include "framework/os/InstanceFolder.h"
#include "tests/support/ArchiveBytes.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace element_memory_test
{

namespace
{

// Fixture for the round-trip tests. Save and Load do their own size checks, so a test that calls
// them also proves that the promised size, the bytes written and the bytes read agree. Two fake
// services take the place of the rich-text layer, and a test can replace them for itself.
class ElementMemoryTest : public ElementTest
{
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        // Wraps the element's Text in a minimal RTF group, so the length is known beforehand:
        // "abc" becomes 7 + 3 + 1 = 11 bytes.
        services.saveRichTextToMemory = [](COlvoObject& e, std::vector<BYTE>& rtf) {
            const std::string text = "{\\rtf1 " + std::string(e.m_ObjectData.Text) + "}";
            rtf.assign(text.begin(), text.end());
            return true;
        };
        // Keeps the bytes it is given, so a test can see exactly which part of the image was
        // passed on as rich text.
        services.loadRichTextFromMemory = [this](COlvoObject&, const BYTE* p, size_t n, CWnd*) {
            loadedRtf.assign(reinterpret_cast<const char*>(p), n);
            return true;
        };
    }

    // Returns the element's image after checking that SaveToMemory reports the size
    // GetSaveToMemorySize promised and leaves the 64 bytes behind it alone.
    std::vector<BYTE> Save(COlvoObject& e)
    {
        // The size has to be asked for first, because SaveToMemory gets a bare pointer and no
        // length.
        const size_t n = e.GetSaveToMemorySize();
        // A guard zone after the image shows a write past its promised size.
        std::vector<BYTE> bytes(n + 64, 0xCD);
        EXPECT_EQ(n, e.SaveToMemory(bytes.data()));
        for (size_t i = n; i < bytes.size(); ++i)
            EXPECT_EQ(0xCD, bytes[i]) << "written past the size at " << i;
        // The guard zone is cut off so that images can be compared byte for byte and loaded with
        // their true length.
        bytes.resize(n);
        return bytes;
    }

    // Starts from an element without a kind, so everything the result knows comes from the image.
    // The returned count must cover the whole image; bytes left unread fail the test.
    std::unique_ptr<COlvoObject> Load(const std::vector<BYTE>& bytes)
    {
        auto e = std::make_unique<COlvoObject>();
        EXPECT_EQ(bytes.size(), e->LoadFromMemory(bytes.data(), bytes.size(), nullptr));
        return e;
    }

    // Loading must fail; returns the exception's class name.
    std::string LoadFails(const std::vector<BYTE>& bytes)
    {
        // Declared outside the lambda, so the element outlives the exception and is destroyed half
        // loaded. The destructor must cope with that state too.
        auto e = std::make_unique<COlvoObject>();
        auto ex = CatchException<CException>([&] { e->LoadFromMemory(bytes.data(), bytes.size(), nullptr); });
        if (!ex)
            return "nothing";
        // The two classes are siblings below CException. The tests use the difference: "archive"
        // for an image whose contents do not add up, "file" for a refused path.
        if (dynamic_cast<CArchiveException*>(ex.get()))
            return "archive";
        if (dynamic_cast<CFileException*>(ex.get()))
            return "file";
        return "other";
    }

    // Builds a table with its cells. The counts go into the record before CreateCells is called,
    // so that the cells match them: 2 rows and 3 columns give 6 cells.
    std::unique_ptr<COlvoObject> MakeTable(int nRows, int nCols)
    {
        auto t = std::make_unique<COlvoObject>(ElementKind::Table, &styles);
        t->SetID(3);
        auto& ts = t->m_ObjectData.Property.TableSheet;
        ts.RowCount = nRows;
        ts.ColCount = nCols;
        t->CreateCells();
        return t;
    }

    // Holds the bytes of the latest rich-text load. It remains empty until the fake loader runs.
    std::string loadedRtf;
};

// Replaces the element's data block. Pointer and size are changed together, because the size in
// the record is what tells how far the block reaches. The element takes over the new[] memory, and
// the old block is released first.
void SetBlock(COlvoObject& e, const std::string& bytes)
{
    delete[] e.m_pInherentData;
    e.m_pInherentData = new BYTE[bytes.size()];
    std::memcpy(e.m_pInherentData, bytes.data(), bytes.size());
    e.m_ObjectData.InherentDataSize = static_cast<DWORD>(bytes.size());
}

// Does the same for the memo. The text's length is stored without a terminating NUL, so "memo"
// takes 4 bytes and must be compared by length.
void SetMemo(COlvoObject& e, const std::string& memo)
{
    delete[] e.m_hMemo;
    e.m_hMemo = new BYTE[memo.size()];
    std::memcpy(e.m_hMemo, memo.data(), memo.size());
    e.m_ObjectData.MemoBuffSize = static_cast<DWORD>(memo.size());
}

// Compares the size of each kind with a sum worked out by hand from the record size and what
// follows it. A change to the layout has to be made in these sums as well.
TEST_F(ElementMemoryTest, SizeAgreesWithTheBytesWrittenForEveryKind)
{
    using namespace ElementKind;
    struct Case
    {
        const char* name;
        // A factory rather than a finished element, so each one is built inside the loop under its
        // own trace name.
        std::function<std::unique_ptr<COlvoObject>()> make;
        size_t expected;
    };
    const size_t R = sizeof(ObjectData);
    const std::vector<Case> cases = {
        {"plain card", [&] { return std::make_unique<COlvoObject>(Card, &styles); }, R},
        {"card with memo",
         [&] {
             auto e = std::make_unique<COlvoObject>(Card, &styles);
             SetMemo(*e, std::string(33, 'm'));
             return e;
         },
         R + 33},
        {"text frame with a data block and memo",
         [&] {
             auto e = std::make_unique<COlvoObject>(TextBox, &styles);
             SetBlock(*e, std::string(300, 't'));
             SetMemo(*e, "memo");
             return e;
         },
         R + 300 + 4},
        {"record promising a block it has not",
         [&] {
             // Both sizes are set while no memory is attached. The image must count what is really
             // there, so the expected size is the bare record.
             auto e = std::make_unique<COlvoObject>(Rectangle, &styles);
             e->m_ObjectData.InherentDataSize = 1000;
             e->m_ObjectData.MemoBuffSize = 1000;
             return e;
         },
         R},
        {"rich-text frame",
         [&] {
             // The kind is assigned after construction, so the constructor does not see a
             // rich-text frame. The image is then 4 + 11 = 15 bytes longer than the record.
             auto e = std::make_unique<COlvoObject>(-1, &styles);
             e->m_ObjectData.Type = RichTextBox;
             std::strcpy(e->m_ObjectData.Text, "abc");
             return e;
         },
         R + 4 + std::strlen("{\\rtf1 abc}")},
        {"file icon", [&] { return std::make_unique<COlvoObject>(FileIcon, &styles); }, R + 260},
        {"animated picture",
         [&] {
             return MakePicture({0, 0, 40, 40}, ThreeFrameGif());
         },
         R + ThreeFrameGif().size()},
        {"3x3 grid without cells yet", [&] { return std::make_unique<COlvoObject>(Grid, &styles); }, R * 10},
        {"3x3 grid",
         [&] {
             auto g = std::make_unique<COlvoObject>(Grid, &styles);
             g->CreateCells();
             // Cell 4 is the middle one of cells 0 to 8. The sum is one record for the grid, nine
             // for its cells and 6 bytes for the cell's block. The case above expects the same ten
             // records even before the cells exist.
             SetBlock(*g->GetGridCell(4), "centre");
             return g;
         },
         R * 10 + 6},
        {"2x3 table", [&] { return MakeTable(2, 3); }, R + 6 * sizeof(TableCellEntry) + 6 * R},
        {"chart with holidays",
         [&] {
             // A chart is a table with GanttChart set and a calendar in m_pKindData. Each holiday
             // adds 13 bytes and its name; in UTF-8 "元日" is 6 bytes long and so adds 19.
             auto t = MakeTable(1, 1);
             t->m_ObjectData.Property.TableSheet.GanttChart = 1;
             auto* cal = new CHolidayCalendar();
             cal->Add(new CHoliday("元日", 1, 1, -1));
             cal->Add(new CHoliday("成人の日", 1, 2, 1));
             t->m_pKindData = cal;
             return t;
         },
         R + sizeof(TableCellEntry) + R + (13 + std::strlen("元日")) + (13 + std::strlen("成人の日"))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = c.make();
        // Saving an icon also asks a service to store its file. The fake reports success without
        // writing one, since this test is about the size alone.
        if (c.name == std::string("file icon"))
            services.storeOleItemFile = [](COlvoObject&, const CString&) { return true; };
        // Save asks for the size again, so this also shows that asking once does not change the
        // answer.
        EXPECT_EQ(c.expected, e->GetSaveToMemorySize());
        EXPECT_EQ(c.expected, Save(*e).size());
    }
}

// The loaded picture must own a separate animation, decoded from the GIF bytes in the image, and
// must not share the source's object. Saving it again has to give the same bytes.
TEST_F(ElementMemoryTest, PastedPictureDecodesItsOwnFrames)
{
    auto p = MakePicture({0, 0, 40, 40}, ThreeFrameGif());
    const std::vector<BYTE> bytes = Save(*p);
    auto r = Load(bytes);
    ASSERT_TRUE(r->IsPictureBox(true));
    ASSERT_NE(nullptr, r->GetGifAnimation());
    EXPECT_NE(p->GetGifAnimation(), r->GetGifAnimation());
    EXPECT_EQ(3, r->GetGifAnimation()->GetFrameCount());
    EXPECT_EQ(bytes, Save(*r));
}

// The cell slots in a table's image are cleared, and the cells follow them as full records.
// Loading has to rebuild the slots, the parent links and the order of the cells from that.
TEST_F(ElementMemoryTest, TableImageHoldsZeroedSlotsThenItsCells)
{
    auto t = MakeTable(2, 3);
    for (int i = 0; i < 6; ++i)
        std::snprintf(t->GetTableCell(i)->m_ObjectData.Text, 8, "c%d", i);
    const std::vector<BYTE> bytes = Save(*t);
    const size_t R = sizeof(ObjectData);
    // The 72 bytes are 6 slots of 12. The literal pins the size of TableCellEntry, which a sum
    // written with sizeof would not notice changing.
    ASSERT_EQ(R + 72 + 6 * R, bytes.size());
    for (int i = 0; i < 6; ++i)
    {
        // Starts at 1 so that a zero can come only from the image.
        DWORD slot = 1;
        std::memcpy(&slot, &bytes[R + i * sizeof(TableCellEntry)], sizeof slot);
        EXPECT_EQ(0u, slot) << "cell slot " << i;
    }
    // The table keeps its own slots.
    auto r = Load(bytes);
    ASSERT_TRUE(r->IsTable(true));
    ASSERT_EQ(6, r->GetTableEntryCount());
    for (int i = 0; i < 6; ++i)
    {
        COlvoObject* c = r->GetTableCell(i);
        ASSERT_NE(nullptr, c);
        EXPECT_EQ(("c" + std::to_string(i)), std::string(c->m_ObjectData.Text));
        EXPECT_EQ(r.get(), c->GetParent());
        // The cells form a chain in index order: cell 0 has no predecessor, and cell 5 points back
        // to cell 4.
        EXPECT_EQ(i > 0 ? r->GetTableCell(i - 1) : nullptr, c->GetPrev());
        EXPECT_EQ(20, c->m_nCardChars);
        EXPECT_EQ(4, c->m_nCardLines);
    }
    // The fake services log their calls as text. This one must be in the log, at whatever
    // position.
    EXPECT_NE(services.calls.end(), std::find(services.calls.begin(), services.calls.end(), "UpdateLayout(27,0)"));
    // Written again, the read table gives the same image.
    EXPECT_EQ(bytes, Save(*r));
}

// A block that belongs to a cell, not to the grid itself, must travel along with that cell.
TEST_F(ElementMemoryTest, GridCentreWithALongTextSurvives)
{
    auto g = std::make_unique<COlvoObject>(ElementKind::Grid, &styles);
    g->CreateCells();
    ASSERT_NE(nullptr, g->GetGridCell(4));
    const std::string text(300, 'x');
    SetBlock(*g->GetGridCell(4), text);
    // The image is a temporary that is gone after this statement, so whatever is read from the
    // result below must be the element's own copy.
    auto r = Load(Save(*g));
    ASSERT_NE(nullptr, r->GetGridCell(4));
    const COlvoObject& centre = *r->GetGridCell(4);
    ASSERT_EQ(300u, centre.m_ObjectData.InherentDataSize);
    // The block has no terminating NUL, so the length is given explicitly.
    EXPECT_EQ(text, std::string(reinterpret_cast<const char*>(centre.m_pInherentData), 300));
    for (int i = 0; i < COlvoObject::GridCellCount; ++i)
        EXPECT_EQ(r.get(), r->GetGridCell(i)->GetParent());
}

// The three holidays differ in their constructor values, including one with two zeros, so a field
// dropped or swapped on the way shows up in the comparison.
TEST_F(ElementMemoryTest, HolidayRulesOfEveryKindComeBack)
{
    auto t = MakeTable(1, 1);
    t->m_ObjectData.Property.TableSheet.GanttChart = 1;
    auto* cal = new CHolidayCalendar();
    cal->Add(new CHoliday("元日", 1, 1, -1));
    cal->Add(new CHoliday("成人の日", 1, 2, 1));
    cal->Add(new CHoliday("春分の日", 0, 0, -1));
    t->m_pKindData = cal;
    auto r = Load(Save(*t));
    ASSERT_TRUE(r->IsGanttChart());
    // The cast is valid only because the element is a chart, which is why IsGanttChart is asserted
    // first.
    auto* got = static_cast<CHolidayCalendar*>(r->m_pKindData);
    ASSERT_NE(nullptr, got);
    ASSERT_EQ(3, got->GetCount());
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(cal->GetAt(i)->m_Kind, got->GetAt(i)->m_Kind);
        EXPECT_EQ(cal->GetAt(i)->m_Month, got->GetAt(i)->m_Month);
        EXPECT_EQ(cal->GetAt(i)->m_Day, got->GetAt(i)->m_Day);
        EXPECT_STREQ(cal->GetAt(i)->m_Name.GetString(), got->GetAt(i)->m_Name.GetString());
    }
}

// A frame with both rich text and a memo shows that the reader finds where the first ends and the
// second begins.
TEST_F(ElementMemoryTest, RichTextAndMemoTravelThroughTheServices)
{
    auto e = std::make_unique<COlvoObject>(-1, &styles);
    e->m_ObjectData.Type = ElementKind::RichTextBox;
    std::strcpy(e->m_ObjectData.Text, "abc");
    SetMemo(*e, "note");
    auto r = Load(Save(*e));
    // The loader received the 11 bytes of RTF and none of the 4 extra bytes that the image holds
    // for a rich-text frame.
    EXPECT_EQ("{\\rtf1 abc}", loadedRtf);
    ASSERT_EQ(4u, r->m_ObjectData.MemoBuffSize);
    EXPECT_EQ(0, std::memcmp("note", r->m_hMemo, 4));

    // Without the rich-text layer the frame cannot be written or read.
    const std::vector<BYTE> bytes = Save(*e);
    // The image was saved just before, while the service still existed; without it there would be
    // nothing to load here.
    services.saveRichTextToMemory = nullptr;
    services.loadRichTextFromMemory = nullptr;
    EXPECT_EQ("archive", LoadFails(bytes));
    // Even the size cannot be told, because it depends on the length of the RTF that the service
    // would produce.
    auto ex = CatchException<CArchiveException>([&] { e->GetSaveToMemorySize(); });
    EXPECT_TRUE(ex);
}

// An icon's image carries a path instead of the item's contents, so loading means opening a file
// named by the image. The test fixes the path that is written and then the paths that are refused.
TEST_F(ElementMemoryTest, FileIconFileIsNamedByIdAndFollowedOnlyInsideOurFolders)
{
    const CString folder = GetTempFolder();
    ASSERT_FALSE(folder.IsEmpty());
    std::vector<std::string> stored;
    // Writes a real file, so the path in the image leads to something on disk when it is loaded
    // and checked.
    services.storeOleItemFile = [&](COlvoObject&, const CString& path) {
        stored.push_back(path.GetString());
        std::ofstream(path.GetString()) << "item";
        return true;
    };
    std::vector<std::string> loaded;
    services.loadOleItemFile = [&](COlvoObject&, const CString& path, CWnd*) {
        loaded.push_back(path.GetString());
        return true;
    };
    auto icon = std::make_unique<COlvoObject>(ElementKind::FileIcon, &styles);
    icon->SetID(0xAB12);
    const std::vector<BYTE> first = Save(*icon);
    const std::vector<BYTE> second = Save(*icon);
    ASSERT_EQ(2u, stored.size());
    EXPECT_EQ(stored[0], stored[1]) << "the same element overwrites its file";
    // The id is written as eight upper-case hex digits: 0xAB12 gives "0000AB12". The folder
    // already ends in a separator.
    EXPECT_EQ(std::string(folder.GetString()) + "FileIcon0000AB12.tmp", stored[0]);
    EXPECT_EQ(first, second);

    auto r = Load(first);
    ASSERT_EQ(1u, loaded.size());
    EXPECT_EQ(stored[0], loaded[0]);

    // Another path put into the field is never followed.
    const std::string root = CInstanceFolder::GetUserRoot().GetString();
    // The file name is right and the file exists, but it lies one level too high.
    const std::string planted = root + "/FileIcon0000AB12.tmp";
    const std::string link = std::string(folder.GetString()) + "FileIcon0000AB13.tmp";
    std::ofstream(planted) << "x";
    ASSERT_EQ(0, symlink("/etc/passwd", link.c_str()));
    struct Row
    {
        const char* name;
        std::string path;
    };
    // Each row breaks one condition. The ".." row leaves the folder and comes back to the very
    // same file: with root "/r" and folder "/r/i/" it reads "/r/i/../i/FileIcon0000AB12.tmp".
    const std::vector<Row> rows = {
        {"outside the private folder", "/etc/passwd"},
        {"directly in the root", planted},
        {"through ..",
         std::string(folder.GetString()) + "../" + folder.Mid(root.size() + 1).GetString() + "FileIcon0000AB12.tmp"},
        {"another name", std::string(folder.GetString()) + "Olvo0001.undo"},
        {"a link", link},
        {"a relative path", "FileIcon0000AB12.tmp"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(IsPastableOleItemPath(row.path.c_str()));
        std::vector<BYTE> bytes = first;
        ASSERT_LT(row.path.size(), 260u);
        // The 260-byte path field follows the record. It is cleared first so that no tail of the
        // old path remains behind a shorter one; a path below 260 bytes also leaves a NUL.
        std::memset(&bytes[sizeof(ObjectData)], 0, 260);
        std::memcpy(&bytes[sizeof(ObjectData)], row.path.data(), row.path.size());
        EXPECT_EQ("file", LoadFails(bytes));
    }
    // Still the one load from before the loop: the refused paths did not reach the service.
    EXPECT_EQ(1u, loaded.size());
    // The genuine path is accepted, so the refusals above were not due to the function rejecting
    // everything.
    EXPECT_TRUE(IsPastableOleItemPath(stored[0].c_str()));
    std::filesystem::remove(planted);
    // Removes the link itself, not the file it points to.
    std::filesystem::remove(link);
    std::filesystem::remove(stored[0]);
}

// The source image has slots, cells, a holiday and a memo, so the cuts and false counts touch each
// of these parts.
TEST_F(ElementMemoryTest, DamagedImagesFailWithoutCrashing)
{
    auto t = MakeTable(2, 2);
    t->m_ObjectData.Property.TableSheet.GanttChart = 1;
    auto* cal = new CHolidayCalendar();
    cal->Add(new CHoliday("元日", 1, 1, -1));
    t->m_pKindData = cal;
    SetMemo(*t, "memo");
    const std::vector<BYTE> whole = Save(*t);
    // Every cut of a good image is too short for what its records promise.
    for (size_t n = 0; n < whole.size(); n += (n < sizeof(ObjectData) ? 97 : 13))
    {
        // The first cut is at 0, an empty image. Inside the first record the step is 97 bytes, and
        // after it 13, where the parts are smaller.
        SCOPED_TRACE(n);
        EXPECT_EQ("archive", LoadFails(std::vector<BYTE>(whole.begin(), whole.begin() + static_cast<long>(n))));
    }

    // Returns a copy of the good image with one thing changed in its first record. The record is
    // copied out and back, because a byte buffer need not be aligned for ObjectData.
    auto lie = [&](auto&& change) {
        std::vector<BYTE> bytes = whole;
        ObjectData d;
        std::memcpy(&d, bytes.data(), sizeof d);
        change(d);
        std::memcpy(bytes.data(), &d, sizeof d);
        return bytes;
    };
    struct Row
    {
        const char* name;
        std::vector<BYTE> bytes;
    };
    // The values are picked to upset size sums. 0xFFFFFFF0 plus the record size wraps round to a
    // small number in 32 bits, and 1000 x 1000 claims a million cells where the block holds four.
    const std::vector<Row> rows = {
        {"huge block", lie([](ObjectData& d) { d.InherentDataSize = 0xFFFFFFF0u; })},
        {"huge memo", lie([](ObjectData& d) { d.MemoBuffSize = 0x7FFFFFFFu; })},
        {"rows and columns not the block's", lie([](ObjectData& d) {
             d.Property.TableSheet.RowCount = 1000;
             d.Property.TableSheet.ColCount = 1000;
         })},
        {"negative columns", lie([](ObjectData& d) { d.Property.TableSheet.ColCount = -2; })},
        {"table without a block", lie([](ObjectData& d) { d.InherentDataSize = 0; })},
        {"many holidays", lie([](ObjectData& d) { d.Property.TableSheet.HolidayCount = 32000; })},
        {"negative holidays", lie([](ObjectData& d) { d.Property.TableSheet.HolidayCount = -1; })},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ("archive", LoadFails(row.bytes));
    }

    // A holiday name without its NUL.
    std::vector<BYTE> open = whole;
    // One byte short, a length that the stepped cuts above may miss.
    open.pop_back();
    EXPECT_EQ("archive", LoadFails(open));
}

// Lengths read from an image are limited to 1000000 either way, so later sums with page
// coordinates stay within int. Values inside the range, such as the top margin of 2, are kept.
TEST_F(ElementMemoryTest, FarOutShadowAndCornerAreHeldToThePageRange)
{
    COlvoObject e(ElementKind::TextBox, &styles);
    e.m_ObjectData.Rect = RECT{0, 0, 100, 60};
    std::vector<BYTE> bytes = Save(e);
    ObjectData d;
    std::memcpy(&d, bytes.data(), sizeof d);
    d.DiagramStyle.Shadow = 1;
    d.DiagramStyle.Depth = 0x7FFFFFF0;
    d.DiagramStyle.Shape = 0x7FFFFFFF;
    d.Property.TextBox.Margin = RECT{INT_MIN, 2, 3, INT_MAX};
    std::memcpy(bytes.data(), &d, sizeof d);

    auto loaded = Load(bytes);
    const ObjectData& h = loaded->m_ObjectData;
    EXPECT_EQ(1000000, Copy(h.DiagramStyle.Depth));
    EXPECT_EQ(1000000, Copy(h.DiagramStyle.Shape));
    EXPECT_EQ(-1000000, Copy(h.Property.TextBox.Margin.left));
    EXPECT_EQ(2, Copy(h.Property.TextBox.Margin.top));
    EXPECT_EQ(1000000, Copy(h.Property.TextBox.Margin.bottom));
    // The inner rectangle comes out inverted rather than empty, so code that takes its width must
    // expect a negative number.
    const CRect inner = loaded->GetInnerRect();
    EXPECT_LT(inner.right, inner.left);
}

TEST_F(ElementMemoryTest, TablesNestedBeyondTheBoundAreRefused)
{
    // A table whose single cell is a table, and so on.
    std::vector<BYTE> image;
    ObjectData d;
    // Clears padding and unused fields too, so the image has the same bytes on each run.
    std::memset(&d, 0, sizeof d);
    d.Type = ElementKind::Table;
    d.Property.TableSheet.RowCount = 1;
    d.Property.TableSheet.ColCount = 1;
    d.InherentDataSize = sizeof(TableCellEntry);
    TableCellEntry entry;
    std::memset(&entry, 0, sizeof entry);
    for (int i = 0; i < 50; ++i)
    {
        // A table's record is followed by its slots and then its cells. With one cell, the next
        // record in the image is that cell, which makes 50 tables deep from a flat loop.
        image.insert(image.end(), reinterpret_cast<BYTE*>(&d), reinterpret_cast<BYTE*>(&d) + sizeof d);
        image.insert(image.end(), reinterpret_cast<BYTE*>(&entry), reinterpret_cast<BYTE*>(&entry) + sizeof entry);
    }
    EXPECT_EQ("archive", LoadFails(image));
}

} // namespace

} // namespace element_memory_test
