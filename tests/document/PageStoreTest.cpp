// The stored form of a page and of the page list: a page of cards, lines, a
// combination, a 3x3 grid with a satellite and a junction point goes through
// an archive and back with its records and links, the older format's
// conversions, the link pass on damaged numbers, and damaged streams that
// must fail without leaving a half-built chain or leaking.
#include "document/OlvoPageList.h"
#include "tests/model/element/ElementTestSupport.h"
#include "tests/support/ArchiveBytes.h"

#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <vector>

// Every allocation of the test program is counted, so a failed load can be
// shown to give back all it took.
namespace
{
// Holds the number of blocks handed out and not yet freed. Its absolute value means little, since
// the test framework allocates as well; a test takes one reading before a load and another after
// it, and the two must be equal. It is atomic so that allocations on several threads do not lose a
// count.
std::atomic<long long> g_nLiveAllocations{0};
}

void* operator new(size_t n)
{
    // malloc may answer a request for zero bytes with a null pointer, which operator new must not
    // return on success, so a request for 0 asks for 1.
    void* p = std::malloc(n != 0 ? n : 1);
    if (p == nullptr)
        throw std::bad_alloc();
    // Counted only once the memory is there: a failed allocation throws before this and leaves the
    // count as it was.
    ++g_nLiveAllocations;
    return p;
}

void* operator new[](size_t n)
{
    // Forwards instead of calling malloc itself, so an array is counted once and its block can be
    // given back through any of the delete forms below, which all end in the same free.
    return operator new(n);
}

void operator delete(void* p) noexcept
{
    // Deleting a null pointer is allowed and does nothing. It has to return before the decrement,
    // because no allocation was counted for it and the balance would drop by one.
    if (p == nullptr)
        return;
    --g_nLiveAllocations;
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    operator delete(p);
}

void operator delete(void* p, size_t) noexcept
{
    // The size is not needed, as free finds it from the block. Forwarding keeps the decrement in
    // one place.
    operator delete(p);
}

void operator delete[](void* p, size_t) noexcept
{
    operator delete(p);
}

// This file's own names, apart from those of the files built with it.
namespace page_store_test
{

namespace
{

// Raw page stream offsets.
constexpr size_t kRecord = sizeof(PageRecord);
// Byte positions of the view-mode records inside a stored page. They hold only for a raw stream of
// a single page, where the record is written first, so an offset in PageRecord is also an offset
// in the stream; a packed stream has no such fixed places.
constexpr size_t kModeA = offsetof(PageRecord, ModeA);
constexpr size_t kModeB = offsetof(PageRecord, ModeB);

// Copies the bytes out instead of casting the pointer, because a field in the stream need not be
// aligned for T. Nothing checks the range: the caller must make sure that nOffset plus the size of
// T stays within the vector.
template <class T> T ReadAt(const std::vector<BYTE>& bytes, size_t nOffset)
{
    T v{};
    std::memcpy(&v, bytes.data() + nOffset, sizeof v);
    return v;
}

// The type T decides how many bytes are replaced, so a caller must name or cast to the width of
// the stored field. Writing a DWORD over a WORD field would also change the two bytes after it.
template <class T> void WriteAt(std::vector<BYTE>& bytes, size_t nOffset, T v)
{
    std::memcpy(bytes.data() + nOffset, &v, sizeof v);
}

// Storing and loading go through the same Serialize; the direction lies in the archive. The page
// is not const because a store also updates it: the record's TextCount is filled in from the text
// list.
std::vector<BYTE> StorePage(COlvoPage& page, int nVersion, BOOL bPack)
{
    return StoreToBytes([&](CArchive& ar) { page.Serialize(ar, nVersion, bPack); });
}

// An exception from Serialize passes through to the caller, which is what the tests on damaged
// streams catch.
void LoadPage(COlvoPage& page, const std::vector<BYTE>& bytes, int nVersion, BOOL bPack)
{
    LoadFromBytes(bytes, [&](CArchive& ar) { page.Serialize(ar, nVersion, bPack); });
}

// Lists the elements in chain order by following the next pointers. Children, combination members
// and satellite grids stand in this chain as elements of their own, while the cells of a grid are
// reached only through the grid.
std::vector<COlvoObject*> Chain(const COlvoPage& page)
{
    std::vector<COlvoObject*> v;
    for (COlvoObject* p = page.GetFirstObject(); p != nullptr; p = p->GetNext())
        v.push_back(p);
    return v;
}

// Returns the first element in chain order that carries the number, or null when there is none. A
// caller that goes on to use the result relies on the element being there.
COlvoObject* ById(const COlvoPage& page, DWORD dwId)
{
    for (COlvoObject* p : Chain(page))
        if (p->GetID() == dwId)
            return p;
    return nullptr;
}

// Builds elements by hand and gives them to pages, so that each test can set links either through
// the setters or as bare numbers in the element's record.
class PageStoreTest : public ElementTest
{
protected:
    // The numbers follow the chain order of BuildFullPage. None is 0, because 0 in a link field
    // stands for no element.
    enum : DWORD
    {
        IdIsland = 1,
        IdFirstChild = 2,
        IdSecondChild = 3,
        IdCard = 4,
        IdLine = 5,
        IdHead = 6,
        IdMember = 7,
        IdGrid = 8,
        IdSatellite = 9,
        IdJunction = 10
    };

    // Returns an element that nothing owns yet; the caller passes it on to a page with Install.
    // The number is set before the cells are made, the reverse of the order that
    // CellsAreWrittenWithTheNumberTheirGridTookLater sets up on purpose.
    COlvoObject* Make(int nKind, DWORD dwId)
    {
        auto* p = new COlvoObject(nKind, &styles);
        p->SetID(dwId);
        // What joining a page gives a grid.
        p->CreateCells();
        return p;
    }

    // Hands the elements to the page as its chain, in the given order.
    static void Install(COlvoPage& page, const std::vector<COlvoObject*>& elements)
    {
        // Starts at 1 because each step links the element before it; with an empty or one-element
        // list nothing is linked. The last element's next pointer is not written, so it must still
        // be null.
        for (size_t i = 1; i < elements.size(); ++i)
            elements[i - 1]->SetNext(elements[i]);
        // Comes after the linking, since the page walks the chain at this point to count its
        // elements and read the junction numbers. An element linked on later is not counted until
        // the list is set again.
        page.SetObjectList(elements.empty() ? nullptr : elements.front());
    }

    // A page with an island of three cards, a card, a line from the island to
    // the card, a combination, a 3x3 grid with a satellite grid in a cell and
    // a junction point; a background picture, names, orders and texts.
    void BuildFullPage(COlvoPage& page)
    {
        COlvoObject* island = Make(ElementKind::Card, IdIsland);
        COlvoObject* first = Make(ElementKind::Card, IdFirstChild);
        COlvoObject* second = Make(ElementKind::Card, IdSecondChild);
        // The island points only at its first child; the second one hangs on the first as its
        // younger sibling and still has the island as its parent.
        island->SetChild(first);
        first->SetYounger(second);
        island->SetText("島");
        COlvoObject* card = Make(ElementKind::Card, IdCard);
        card->SetRect(RECT{300, 10, 400, 60});
        COlvoObject* line = Make(ElementKind::Line, IdLine);
        line->SetLinkFrom(island, 3);
        line->SetLinkTo(card, 5);
        COlvoObject* head = Make(ElementKind::Rectangle, IdHead);
        COlvoObject* member = Make(ElementKind::Ellipse, IdMember);
        head->SetCombineNext(member);
        // The flag is put on the head on purpose. Linking gathers the protection of the members
        // into the head and clears theirs, so a flag on the member would make the element
        // comparison after a load fail.
        head->m_ObjectData.Protect = ObjectData::ProtectSelect;
        COlvoObject* grid = Make(ElementKind::Grid, IdGrid);
        grid->SetRect(RECT{100, 200, 160, 240});
        COlvoObject* satellite = Make(ElementKind::Grid, IdSatellite);
        // The satellite's parent becomes the cell, not the grid, while its owner is the grid. It
        // still needs its own place in the chain below to be stored as an element.
        grid->PutObjectInGridCell(1, satellite);
        COlvoObject* junction = Make(ElementKind::JunctionPoint, IdJunction);
        // The only junction point on the page, so the page's highest node number is 7. The text
        // has to be set before Install, which is when the number is read.
        junction->SetText("7");
        Install(page, {island, first, second, card, line, head, member, grid, satellite, junction});

        page.SetName("ページ1");
        page.SetTheme("テーマ");
        page.SetViewMode(PageRecord::ViewDocument);
        page.GetRecord().ModeA.Form.Width = 2100;
        page.GetRecord().ModeB.Form.Background = 3;
        // Index 1 belongs to ModeB. The picture is eight bytes long and the only one on the page,
        // so in a raw stream it fills the bytes from kRecord to kRecord + 7 and the element count
        // follows at kRecord + 8. The offsets in the damage tests depend on this length.
        page.SetBackgroundImage(1, {'B', 'M', 0, 0, 0, 0, 0, 7});
        page.GetNameList().AddName("名前");
        // Each number in both orders belongs to an element of the page, so a load has no entry to
        // drop and the orders can be compared whole.
        page.GetDocumentOrder() = {IdIsland, IdCard, IdLine};
        page.GetPresentationOrder() = {IdCard, IdIsland};
        // Each text takes a block of 256 bytes at the end of the stream, so these two make up its
        // last 512 bytes.
        page.GetTextList() = {"一", "two"};
    }
};

TEST_F(PageStoreTest, PageRoundTripsWithRecordsAndLinks)
{
    for (BOOL bPack : {FALSE, TRUE})
    {
        SCOPED_TRACE(bPack ? "packed" : "raw");
        COlvoPage source(nullptr, nullptr, nullptr);
        BuildFullPage(source);
        EXPECT_EQ(source.GetMaxNodeNumber(), 7);
        const std::vector<BYTE> bytes = StorePage(source, 2, bPack);
        // BuildFullPage never sets this count; the store has just taken it from the two texts.
        // Without that the comparison of the whole records below would differ here.
        EXPECT_EQ(source.GetRecord().TextCount, 2);

        COlvoPage page(nullptr, nullptr, nullptr);
        LoadPage(page, bytes, 2, bPack);
        EXPECT_EQ(0, std::memcmp(&page.GetRecord(), &source.GetRecord(), sizeof(PageRecord)));
        const std::vector<COlvoObject*> before = Chain(source);
        const std::vector<COlvoObject*> after = Chain(page);
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(page.GetObjectCount(), 10);
        EXPECT_EQ(page.GetLastObject(), after.back());
        for (size_t i = 0; i < after.size(); ++i)
        {
            SCOPED_TRACE(i);
            // Compares the whole record byte for byte, link numbers included. The pointers are not
            // part of this and are checked one by one below.
            EXPECT_EQ(0, std::memcmp(&after[i]->m_ObjectData, &before[i]->m_ObjectData, sizeof(ObjectData)));
        }

        COlvoObject* island = ById(page, IdIsland);
        COlvoObject* first = ById(page, IdFirstChild);
        COlvoObject* second = ById(page, IdSecondChild);
        EXPECT_EQ(island->GetChild(), first);
        EXPECT_EQ(first->GetParent(), island);
        EXPECT_EQ(second->GetParent(), island);
        EXPECT_EQ(first->GetYounger(), second);
        EXPECT_EQ(second->GetElder(), first);
        COlvoObject* line = ById(page, IdLine);
        EXPECT_EQ(line->GetLinkFromObject(), island);
        EXPECT_EQ(line->GetLinkToObject(), ById(page, IdCard));
        COlvoObject* head = ById(page, IdHead);
        EXPECT_EQ(head->GetCombineNext(), ById(page, IdMember));
        EXPECT_EQ(ById(page, IdMember)->GetCombineHead(), head);
        // A head has no head of its own: null here means the element either starts a combination
        // or is in none.
        EXPECT_EQ(head->GetCombineHead(), nullptr);
        COlvoObject* grid = ById(page, IdGrid);
        COlvoObject* satellite = ById(page, IdSatellite);
        ASSERT_NE(grid->GetGridCell(1), nullptr);
        EXPECT_EQ(grid->GetGridCell(1)->GetChild(), satellite);
        // Parent and owner differ for an element in a cell: the parent is the cell, which is not
        // in the page's chain, and the owner is the grid around it.
        EXPECT_EQ(satellite->GetParent(), grid->GetGridCell(1));
        EXPECT_EQ(satellite->GetOwner(), grid);
        EXPECT_EQ(grid->GetGridCellObject(1), satellite);

        EXPECT_EQ(page.GetMaxNodeNumber(), 7);
        EXPECT_FALSE(page.HasThemeFrame());
        EXPECT_EQ(page.GetBackgroundImage(1), source.GetBackgroundImage(1));
        EXPECT_TRUE(page.GetBackgroundImage(0).empty());
        EXPECT_EQ(page.GetNameList().GetCount(), 1);
        EXPECT_STREQ(page.GetNameList().GetAt(0), "名前");
        EXPECT_EQ(page.GetDocumentOrder(), source.GetDocumentOrder());
        EXPECT_EQ(page.GetPresentationOrder(), source.GetPresentationOrder());
        EXPECT_EQ(page.GetTextList(), source.GetTextList());

        // Storing the loaded page again must give the same bytes, which also catches a change made
        // by the load in something the checks above do not look at.
        EXPECT_EQ(StorePage(page, 2, bPack), bytes);
    }
}

TEST_F(PageStoreTest, CellsAreWrittenWithTheNumberTheirGridTookLater)
{
    // A grid makes its cells when it is made and takes its number when it
    // joins a page: its first save already writes that number in its cells.
    COlvoPage source(nullptr, nullptr, nullptr);
    // Does without Make, because Make sets the number first. Here the cells exist before the grid
    // has its number, so they cannot have taken it when they were made.
    auto* grid = new COlvoObject(ElementKind::Grid, &styles);
    grid->CreateCells();
    grid->SetID(IdGrid);
    Install(source, {grid});
    const std::vector<BYTE> bytes = StorePage(source, 2, FALSE);

    COlvoPage page(nullptr, nullptr, nullptr);
    LoadPage(page, bytes, 2, FALSE);
    ASSERT_NE(page.GetFirstObject()->GetGridCell(0), nullptr);
    // The source's cells were never told the number by the test, so a ParentID of 8 here shows
    // that the grid's number reached them on the way through the store.
    EXPECT_EQ(page.GetFirstObject()->GetGridCell(0)->m_ObjectData.ParentID, static_cast<DWORD>(IdGrid));
    EXPECT_EQ(StorePage(page, 2, FALSE), bytes);
}

TEST_F(PageStoreTest, RecordAndTextsAreStoredInPlace)
{
    COlvoPage page(nullptr, nullptr, nullptr);
    BuildFullPage(page);
    // The picture's address slot is written as zero whatever memory holds.
    page.GetRecord().ModeB.Form.BackgroundData = 0xDEADBEEF;
    const std::vector<BYTE> bytes = StorePage(page, 2, FALSE);
    EXPECT_EQ(ReadAt<LONG>(bytes, 0), PageRecord::RecordSize);
    EXPECT_EQ(ReadAt<WORD>(bytes, offsetof(PageRecord, TextCount)), 2);
    EXPECT_EQ(ReadAt<DWORD>(bytes, kModeB + offsetof(FormData, BackgroundSize)), 8u);
    EXPECT_EQ(ReadAt<DWORD>(bytes, kModeB + offsetof(FormData, BackgroundData)), 0u);
    // ModeA has no picture, so ModeB's bytes come straight after the record.
    EXPECT_EQ(bytes[kRecord], 'B');
    // The last two blocks are the texts, zero-filled.
    const size_t nLast = bytes.size() - 256;
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[nLast]), "two");
    EXPECT_EQ(bytes.back(), 0);

    // A page without texts stores the count 0 and no blocks.
    COlvoPage empty(nullptr, nullptr, nullptr);
    const std::vector<BYTE> bare = StorePage(empty, 2, FALSE);
    EXPECT_EQ(ReadAt<WORD>(bare, offsetof(PageRecord, TextCount)), 0);
    // Record, element count, node number, name count, order counts.
    EXPECT_EQ(bare.size(), kRecord + 16);
}

TEST_F(PageStoreTest, VersionOneConvertsFormsAndDropsPresentationOrder)
{
    COlvoPage page(nullptr, nullptr, nullptr);
    Install(page, {Make(ElementKind::Card, 1), Make(ElementKind::Card, 4)});
    PageModeData& a = page.GetRecord().ModeA;
    a.Form.Width = 2100;
    // Not a multiple of ten, so the loss shows: version 1 divides by ten and cuts toward zero,
    // giving -297, and loading multiplies back to -2970. In the margins 99 becomes 9 and then 90,
    // and 515 becomes 51 and then 510.
    a.Form.Height = -2975;
    a.Form.Margin = RECT{105, 200, 99, 515};
    a.Form.OriginalMargin = RECT{10, 20, 30, 40};
    a.Form.HedaerPos = 9;
    a.Form.FooterPos = 8;
    a.Form.Background = 2;
    a.HorzPartition = 30u << 16 | 3;
    page.GetDocumentOrder() = {1, 4};
    page.GetPresentationOrder() = {4};

    const std::vector<BYTE> v2 = StorePage(page, 2, FALSE);
    const std::vector<BYTE> v1 = StorePage(page, 1, FALSE);
    // The same page, without the one presentation entry.
    ASSERT_EQ(v1.size() + 2, v2.size());
    // Counted from the end: without texts the stream closes with the two order counts and then the
    // entries, here two words for the document order. Everything before the counts has the same
    // length in both versions, so the offset serves for v2 as well.
    const size_t nCounts = v1.size() - 2 * sizeof(WORD) - sizeof(DWORD);
    // The low word is the document order's count, 2, and the high word the presentation order's,
    // 1. Version 1 writes 0 in the high word and leaves out the entry, which accounts for the two
    // bytes.
    EXPECT_EQ(ReadAt<DWORD>(v2, nCounts), 0x00010002u);
    EXPECT_EQ(ReadAt<DWORD>(v1, nCounts), 0x00000002u);

    const size_t f = kModeA + offsetof(PageModeData, Form);
    EXPECT_EQ(ReadAt<LONG>(v1, f + offsetof(FormData, Width)), 210);
    EXPECT_EQ(ReadAt<LONG>(v1, f + offsetof(FormData, Height)), -297);
    EXPECT_EQ(ReadAt<LONG>(v1, f + offsetof(FormData, Margin) + 4), 20);
    EXPECT_EQ(ReadAt<LONG>(v1, f + offsetof(FormData, Margin) + 8), 9);
    EXPECT_EQ(ReadAt<SHORT>(v1, f + offsetof(FormData, HedaerPos)), 0);
    // Version 1 carries the background value in the footer field and writes 0 in the header and
    // background fields. The distances 9 and 8 are therefore not stored at all, and a load has to
    // fill them from something else.
    EXPECT_EQ(ReadAt<SHORT>(v1, f + offsetof(FormData, FooterPos)), 2);
    EXPECT_EQ(ReadAt<SHORT>(v1, f + offsetof(FormData, Background)), 0);
    // Only the partition count in the low word is kept. The line width of 30 in the high word is
    // gone and the load below cannot bring it back.
    EXPECT_EQ(ReadAt<DWORD>(v1, kModeA + offsetof(PageModeData, HorzPartition)), 3u);
    // Memory keeps the current format.
    EXPECT_EQ(a.Form.Width, 2100);
    // The conversion for the store must not touch the page itself; otherwise saving in the old
    // format would change the document that is still open.
    EXPECT_EQ(a.Form.Background, 2);
    EXPECT_EQ(a.HorzPartition, 30u << 16 | 3);

    COlvoPage loaded(nullptr, nullptr, nullptr);
    LoadPage(loaded, v1, 1, FALSE);
    const FormData& r = loaded.GetRecord().ModeA.Form;
    EXPECT_EQ(r.Width, 2100);
    EXPECT_EQ(r.Height, -2970);
    EXPECT_EQ(r.Margin.top, 200);
    EXPECT_EQ(r.Margin.right, 90);
    EXPECT_EQ(r.Margin.bottom, 510);
    EXPECT_EQ(r.OriginalMargin.bottom, 40);
    // Read back from the footer field, which then gets its own value.
    EXPECT_EQ(r.Background, 2);
    // The header and footer distances come from the low bytes of the margins.
    EXPECT_EQ(r.HedaerPos, 200);
    // The bottom margin is 510 after the load, which does not fit in one byte: 510 is 256 + 254,
    // so the footer distance becomes 254. The top margin of 200 fits and is taken as it is.
    EXPECT_EQ(r.FooterPos, 510 & 0xFF);
    EXPECT_EQ(loaded.GetRecord().ModeA.HorzPartition, 3u);
    EXPECT_EQ(loaded.GetDocumentOrder(), (std::vector<WORD>{1, 4}));
    EXPECT_TRUE(loaded.GetPresentationOrder().empty());
}

TEST(PageFormConversionTest, UpAndDownAreInverseOnWholeMillimetres)
{
    PageModeData m{};
    m.Form.Width = 2970;
    m.Form.OriginalHeight = 2100;
    m.Form.Background = 1;
    m.VertPartition = 7u << 16 | 2;
    PageModeData down = m;
    // Works in place, so the test converts a copy and keeps m as it was.
    COlvoPage::ConvertFormDown(down);
    EXPECT_EQ(down.Form.Width, 297);
    EXPECT_EQ(down.Form.OriginalHeight, 210);
    EXPECT_EQ(down.Form.FooterPos, 1);
    EXPECT_EQ(down.VertPartition, 2u);
    COlvoPage::ConvertFormUp(down);
    EXPECT_EQ(down.Form.Width, 2970);
    EXPECT_EQ(down.Form.OriginalHeight, 2100);
    EXPECT_EQ(down.Form.Background, 1);
    // The width 7 was dropped on the way down, so going up finds 0 to scale. The pair is an
    // inverse for lengths in whole millimetres and for the background, but not for partition
    // widths.
    EXPECT_EQ(down.VertPartition, 2u);

    // Up scales the partition line width too.
    PageModeData old{};
    old.HorzPartition = 3u << 16 | 4;
    COlvoPage::ConvertFormUp(old);
    EXPECT_EQ(old.HorzPartition, 30u << 16 | 4);
}

TEST_F(PageStoreTest, PresentationEntriesOfMissingElementsAreDropped)
{
    COlvoPage page(nullptr, nullptr, nullptr);
    Install(page, {Make(ElementKind::Card, 1), Make(ElementKind::Theme, 2)});
    page.GetDocumentOrder() = {9, 1};
    page.GetPresentationOrder() = {2, 9, 0, 1};
    COlvoPage loaded(nullptr, nullptr, nullptr);
    LoadPage(loaded, StorePage(page, 2, TRUE), 2, TRUE);
    // The document order keeps the 9 although no element has that number. Only the presentation
    // order is filtered, losing both 9 and 0, and the entries that stay keep their order.
    EXPECT_EQ(loaded.GetDocumentOrder(), (std::vector<WORD>{9, 1}));
    EXPECT_EQ(loaded.GetPresentationOrder(), (std::vector<WORD>{2, 1}));
    // The frame is noticed from the Theme element in the loaded chain.
    EXPECT_TRUE(loaded.HasThemeFrame());
}

TEST_F(PageStoreTest, LineEndsNamingNoElementAreCleared)
{
    COlvoPage page(nullptr, nullptr, nullptr);
    COlvoObject* card = Make(ElementKind::Card, 1);
    COlvoObject* line = Make(ElementKind::Line, 2);
    // Writes the numbers straight into the records without setting any pointer, so the load has
    // nothing but the numbers to link by. 42, 77 and 78 belong to no element, and a number that
    // finds nothing must be set to 0 along with its pointer.
    line->m_ObjectData.Property.Figure.LinkFromID = 42;
    line->m_ObjectData.Property.Figure.LinkToID = 1;
    COlvoObject* orphan = Make(ElementKind::Card, 3);
    orphan->m_ObjectData.ParentID = 77;
    orphan->m_ObjectData.OwnerID = 78;
    Install(page, {card, line, orphan});
    COlvoPage loaded(nullptr, nullptr, nullptr);
    LoadPage(loaded, StorePage(page, 2, FALSE), 2, FALSE);
    COlvoObject* l = ById(loaded, 2);
    EXPECT_EQ(l->GetLinkFromObject(), nullptr);
    EXPECT_EQ(l->GetLinkFromID(), 0u);
    EXPECT_EQ(l->GetLinkToObject(), ById(loaded, 1));
    COlvoObject* o = ById(loaded, 3);
    EXPECT_EQ(o->GetParent(), nullptr);
    EXPECT_EQ(o->m_ObjectData.ParentID, 0u);
    EXPECT_EQ(o->GetOwner(), nullptr);
    EXPECT_EQ(o->GetOwnerID(), 0u);
}

TEST_F(PageStoreTest, LineAcrossParentsOfOneIslandIsDetached)
{
    COlvoPage page(nullptr, nullptr, nullptr);
    COlvoObject* island = Make(ElementKind::Card, 1);
    COlvoObject* child = Make(ElementKind::Card, 2);
    COlvoObject* line = Make(ElementKind::Line, 3);
    island->SetChild(child);
    child->SetYounger(line);
    // From a sibling (same parent) to the island's own card (another parent,
    // same root).
    line->m_ObjectData.Property.Figure.LinkFromID = 2;
    line->m_ObjectData.Property.Figure.LinkToID = 1;
    Install(page, {island, child, line});
    const RECT rcIsland = island->m_ObjectData.Rect;
    // Links the page directly, without storing and loading it first. The end at the sibling stays
    // because line and sibling share a parent; the end at the island is taken off, since the
    // island is the parent itself and stands one level higher.
    page.LinkObjects();
    EXPECT_EQ(line->GetLinkFromObject(), child);
    EXPECT_EQ(line->GetLinkToObject(), nullptr);
    EXPECT_EQ(line->GetLinkToID(), 0u);
    // Taking the line off must not move or resize the island.
    EXPECT_EQ(Str(island->m_ObjectData.Rect), Str(rcIsland));
}

TEST_F(PageStoreTest, CombineChainsTakeTheHeadsProtection)
{
    COlvoPage page(nullptr, nullptr, nullptr);
    // The middle of a chain comes before its head, and a chain whose last
    // member names its head again (as converted older files do).
    COlvoObject* middle = Make(ElementKind::Rectangle, 2);
    COlvoObject* last = Make(ElementKind::Rectangle, 3);
    COlvoObject* head = Make(ElementKind::Rectangle, 1);
    // Gives the chain 1, 2, 3, although the elements stand in the page as 2, 3, 1. Linking
    // therefore meets the middle before anything has named it, and must still end with 1 as the
    // head of both others.
    middle->m_ObjectData.CombineNextID = 3;
    head->m_ObjectData.CombineNextID = 2;
    last->m_ObjectData.Protect = ObjectData::ProtectContent;
    middle->m_ObjectData.Protect = ObjectData::ProtectSelect;
    COlvoObject* loopHead = Make(ElementKind::Ellipse, 10);
    COlvoObject* loopMember = Make(ElementKind::Ellipse, 11);
    loopHead->m_ObjectData.CombineNextID = 11;
    loopMember->m_ObjectData.CombineNextID = 10;
    COlvoObject* dangling = Make(ElementKind::Ellipse, 20);
    dangling->m_ObjectData.CombineNextID = 99;
    Install(page, {middle, last, head, loopHead, loopMember, dangling});
    page.LinkObjects();

    EXPECT_EQ(head->GetCombineNext(), middle);
    EXPECT_EQ(middle->GetCombineNext(), last);
    EXPECT_EQ(middle->GetCombineHead(), head);
    EXPECT_EQ(last->GetCombineHead(), head);
    EXPECT_EQ(head->GetCombineHead(), nullptr);
    // The flags are joined, not replaced: select from the middle and content from the last both
    // reach the head, and the members are left with none.
    EXPECT_EQ(head->m_ObjectData.Protect, ObjectData::ProtectSelect | ObjectData::ProtectContent);
    EXPECT_EQ(middle->m_ObjectData.Protect, 0u);
    EXPECT_EQ(last->m_ObjectData.Protect, 0u);

    EXPECT_EQ(loopHead->GetCombineNext(), loopMember);
    // 11 names 10, which already heads this combination. Following it would close a ring that a
    // walk along the combination never leaves, so the link is dropped and its number cleared.
    EXPECT_EQ(loopMember->GetCombineNext(), nullptr);
    EXPECT_EQ(loopMember->m_ObjectData.CombineNextID, 0u);
    EXPECT_EQ(loopHead->GetCombineHead(), nullptr);
    EXPECT_EQ(dangling->GetCombineNext(), nullptr);
    EXPECT_EQ(dangling->m_ObjectData.CombineNextID, 0u);
}

TEST_F(PageStoreTest, NumbersLinkTheFirstElementCarryingThemInChainOrder)
{
    // Numbers drawn from a small range, so that many repeat and many name
    // nothing; every link goes to the first element with its number, and the
    // combinations are those a walk of the chain for each number builds.
    for (unsigned round = 0; round < 60; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        // Seeded with the round, so two calls in the same round give two chains with the same
        // numbers. Two are needed because linking changes the elements: one goes through
        // LinkObjects, the other through the plain walk below.
        auto build = [&] {
            std::mt19937 rng(round);
            const size_t n = 1 + rng() % 120;
            const DWORD nRange = 1 + static_cast<DWORD>(rng() % (2 * n));
            // Gives 0 up to and including nRange. With nRange up to twice the number of elements,
            // some rounds are full of repeats and others full of numbers that nobody carries; 0
            // turns up both as a missing link and as an element's own number.
            auto number = [&] { return static_cast<DWORD>(rng() % (nRange + 1)); };
            std::vector<COlvoObject*> chain;
            for (size_t i = 0; i < n; ++i)
            {
                COlvoObject* e = Make(rng() % 2 ? ElementKind::Card : ElementKind::Rectangle, number());
                ObjectData& d = e->m_ObjectData;
                d.ParentID = number();
                d.ChildID = number();
                d.ElderID = number();
                d.YoungerID = number();
                d.OwnerID = number();
                d.CombineNextID = rng() % 3 == 0 ? number() : 0;
                chain.push_back(e);
            }
            return chain;
        };
        const std::vector<COlvoObject*> chain = build();
        const std::vector<COlvoObject*> walked = build();
        // Copies taken before LinkObjects, which sets the numbers it cannot resolve to 0. The
        // checks at the end need to know what each element asked for.
        std::vector<ObjectData> before;
        for (COlvoObject* e : chain)
            before.push_back(e->m_ObjectData);
        // The expected result of a link: the position of the first element with that number, or
        // the chain's length when there is none. The number 0 always gives the length, even if an
        // element carries 0 itself.
        auto first = [&](DWORD dwId) -> size_t {
            size_t i = 0;
            while (i < chain.size() && (dwId == 0 || chain[i]->GetID() != dwId))
                ++i;
            return i;
        };
        COlvoPage page(nullptr, nullptr, nullptr);
        Install(page, chain);
        page.LinkObjects();
        // The combination pass as a walk for each number did it.
        COlvoPage walkedPage(nullptr, nullptr, nullptr);
        // LinkObjects is not called for this page. The loop below builds its combinations with a
        // slow but plain search, which serves as the expected result.
        Install(walkedPage, walked);
        // An element may be taken into a combination only while it belongs to none, or while it is
        // the head of its own.
        auto isCandidate = [](const COlvoObject* p) {
            return p->GetCombineHead(true) == nullptr || p->GetCombineHead(true) == p;
        };
        for (COlvoObject* e : walked)
        {
            if (!isCandidate(e) || e->GetCombinePrev() != nullptr || e->m_ObjectData.CombineNextID == 0)
                continue;
            std::vector<const COlvoObject*> inChain{e};
            // Stops when the number is 0 or the element already has a successor. The second case
            // joins pieces: with elements 2, 3, 1 and links 1 to 2 to 3, the walk from 2 links 3;
            // later the walk from 1 links 2 and ends there, because 2 already leads on.
            for (COlvoObject* c = e; c->m_ObjectData.CombineNextID != 0 && c->GetCombineNext(true) == nullptr;)
            {
                COlvoObject* pNext = nullptr;
                for (COlvoObject* p : walked)
                    if (p->GetID() == c->m_ObjectData.CombineNextID && isCandidate(p) &&
                        p->GetCombinePrev() == nullptr && std::find(inChain.begin(), inChain.end(), p) == inChain.end())
                    {
                        pNext = p;
                        break;
                    }
                if (pNext == nullptr)
                {
                    c->m_ObjectData.CombineNextID = 0;
                    break;
                }
                c->SetCombineNext(pNext);
                inChain.push_back(pNext);
                c = pNext;
            }
        }

        // A null pointer is not found and gives the length of the chain, the same value that first
        // gives for no element, so a missing link and a found one go through the same comparison.
        auto at = [&](const std::vector<COlvoObject*>& in, const COlvoObject* p) {
            return static_cast<size_t>(std::find(in.begin(), in.end(), p) - in.begin());
        };
        for (size_t i = 0; i < chain.size(); ++i)
        {
            SCOPED_TRACE("element " + std::to_string(i));
            const COlvoObject* e = chain[i];
            const ObjectData& was = before[i];
            EXPECT_EQ(at(chain, e->GetParent()), first(was.ParentID));
            EXPECT_EQ(at(chain, e->GetChild()), first(was.ChildID));
            EXPECT_EQ(at(chain, e->GetElder()), first(was.ElderID));
            EXPECT_EQ(at(chain, e->GetYounger()), first(was.YoungerID));
            EXPECT_EQ(at(chain, e->GetOwner()), first(was.OwnerID));
            EXPECT_EQ(e->m_ObjectData.ParentID, first(was.ParentID) < chain.size() ? was.ParentID : 0u);
            EXPECT_EQ(e->m_ObjectData.OwnerID, first(was.OwnerID) < chain.size() ? was.OwnerID : 0u);
            // Compares positions, since the two chains are made of different objects and their
            // pointers can never be equal.
            EXPECT_EQ(at(chain, e->GetCombineNext(true)), at(walked, walked[i]->GetCombineNext(true)));
            EXPECT_EQ(e->m_ObjectData.CombineNextID, walked[i]->m_ObjectData.CombineNextID);
        }
    }
}

TEST_F(PageStoreTest, ChainInstallCountsAndNumbersJunctionPoints)
{
    COlvoPage page(nullptr, nullptr, nullptr);
    // Set before the chain is installed: installing hands the page's kind on to the elements,
    // which is why the card shows 3 below.
    page.SetPageKind(3);
    COlvoObject* j1 = Make(ElementKind::JunctionPoint, 1);
    j1->SetText("12");
    COlvoObject* j2 = Make(ElementKind::JunctionPoint, 2);
    // Text that is not a number must not disturb the highest node number, which stays at the 12 of
    // the first junction point.
    j2->SetText("x");
    COlvoObject* card = Make(ElementKind::Card, 3);
    card->SetText("99");
    COlvoObject* j3 = Make(ElementKind::JunctionPoint, 4);
    // Too large for a LONG. The result has to stop at the largest LONG and not wrap round to a
    // small or negative value.
    j3->SetText("99999999999999");
    Install(page, {j1, j2, card});
    EXPECT_EQ(page.GetObjectCount(), 3);
    EXPECT_EQ(page.GetFirstObject(), j1);
    EXPECT_EQ(page.GetLastObject(), card);
    // Only junction points count, and only upwards.
    EXPECT_EQ(page.GetMaxNodeNumber(), 12);
    EXPECT_EQ(card->m_nThicknessCount, 3);
    // Linking the element on does not tell the page about it. Setting the list again from the same
    // first element makes the page walk the chain anew, and the count goes from 3 to 4.
    card->SetNext(j3);
    page.SetObjectList(j1);
    EXPECT_EQ(page.GetObjectCount(), 4);
    EXPECT_EQ(page.GetMaxNodeNumber(), std::numeric_limits<LONG>::max());
}

TEST_F(PageStoreTest, SnapshotFormHoldsFormPartitionsAndFlag)
{
    COlvoPage page(nullptr, nullptr, nullptr);
    page.SetViewMode(PageRecord::ViewDocumentSecond);
    page.GetRecord().ModeC.Form.Width = 1234;
    page.SetHorzPartition(4, 2);
    page.SetVertPartition(1, 3);
    page.SetPartitioned(true);
    const BYTE* p = page.SnapshotForm();
    EXPECT_EQ(0, std::memcmp(p, &page.GetRecord().ModeC.Form, sizeof(FormData)));
    SHORT words[4];
    // Four 16-bit values from byte 492 to 499: horizontal count and width, then vertical count and
    // width. The flag takes the four bytes from 500, which makes 504 bytes that a reader may use.
    // They are copied out, so the buffer's alignment does not matter.
    std::memcpy(words, p + 492, sizeof words);
    EXPECT_EQ(words[0], 4);
    EXPECT_EQ(words[1], 2);
    EXPECT_EQ(words[2], 1);
    EXPECT_EQ(words[3], 3);
    LONG flag = 0;
    std::memcpy(&flag, p + 500, sizeof flag);
    EXPECT_EQ(flag, 1);
    // One shared buffer: the next page's call overwrites it.
    COlvoPage other(nullptr, nullptr, nullptr);
    EXPECT_EQ(other.SnapshotForm(), p);
    // Read through the old pointer p: the width 1234 of the first page has been replaced by the
    // blank page's 0. A caller who wants to keep a snapshot must copy it before the next call.
    EXPECT_EQ(ReadAt<LONG>(std::vector<BYTE>(p, p + 504), offsetof(FormData, Width)), 0);
}

TEST_F(PageStoreTest, FixedTextFieldsStayTerminated)
{
    COlvoPage page(nullptr, nullptr, nullptr);
    page.GetTextList() = {"t"};
    std::vector<BYTE> bytes = StorePage(page, 2, FALSE);
    // The name filled to its end with a double-byte character across the
    // last byte; the paper name and the text block without a terminator.
    std::memset(&bytes[offsetof(PageRecord, Name)], 'a', 256);
    // With these two bytes all 256 are used and no terminator is left. Ending the text at byte 255
    // would leave the first half of the character behind, so both halves go and 254 letters
    // remain.
    bytes[offsetof(PageRecord, Name) + 254] = static_cast<BYTE>(0x82);
    bytes[offsetof(PageRecord, Name) + 255] = static_cast<BYTE>(0xA0);
    std::memset(&bytes[kModeA + offsetof(FormData, Name)], 'p', 32);
    // The only text is the last block of the stream. Filled with 256 letters it has no terminator,
    // and the load keeps 255 of them; in the same way the paper name of 32 bytes keeps 31.
    std::memset(&bytes[bytes.size() - 256], 'z', 256);
    COlvoPage loaded(nullptr, nullptr, nullptr);
    LoadPage(loaded, bytes, 2, FALSE);
    EXPECT_EQ(std::strlen(loaded.GetName()), 254u);
    EXPECT_EQ(std::strlen(loaded.GetRecord().ModeA.Form.Name), 31u);
    ASSERT_EQ(loaded.GetTextList().size(), 1u);
    EXPECT_EQ(loaded.GetTextList()[0], std::string(255, 'z'));
}

// A damaged page: the load throws, the page keeps the elements it had.
class DamagedPageTest : public PageStoreTest
{
protected:
    // Loads damaged bytes into a page that already has an element and checks the state after the
    // failure. The damage may be met before or after the new chain takes over, so either chain is
    // accepted, but not a mixture or part of one.
    void ExpectRejected(const std::vector<BYTE>& bytes, BOOL bPack)
    {
        COlvoPage page(nullptr, nullptr, nullptr);
        COlvoObject* keep = Make(ElementKind::Card, 500);
        Install(page, {keep});
        bool bThrown = false;
        try
        {
            LoadPage(page, bytes, 2, bPack);
        }
        catch (CException* e)
        {
            // Only these three kinds count as a proper refusal. Another framework exception is
            // released too, but leaves the flag false and fails the test. These exceptions are
            // caught by pointer, so the handler has to delete them.
            bThrown = e->IsKindOf(RUNTIME_CLASS(CArchiveException)) || e->IsKindOf(RUNTIME_CLASS(CUserException)) ||
                      e->IsKindOf(RUNTIME_CLASS(CFileException));
            e->Delete();
        }
        EXPECT_TRUE(bThrown);
        const std::vector<COlvoObject*> chain = Chain(page);
        // The streams used here hold ten elements, so a single one has to be the element from
        // before the load. For any other length the page's own count must agree with the chain.
        if (chain.size() == 1)
            EXPECT_EQ(chain[0], keep);
        else
            EXPECT_EQ(page.GetObjectCount(), static_cast<int>(chain.size())); // the new chain is whole
    }
};

TEST_F(DamagedPageTest, TruncatedStreamsThrowAndLeakNothing)
{
    for (BOOL bPack : {FALSE, TRUE})
    {
        COlvoPage source(nullptr, nullptr, nullptr);
        BuildFullPage(source);
        const std::vector<BYTE> bytes = StorePage(source, 2, bPack);
        // A complete load first, so that caches filled once do not count.
        {
            COlvoPage warm(nullptr, nullptr, nullptr);
            LoadPage(warm, bytes, 2, bPack);
        }
        struct Cut
        {
            std::string name;
            size_t nAt;
        };
        const size_t n = bytes.size();
        std::vector<Cut> cuts;
        // The raw layout is known, so the cuts can be named: after the record come eight bytes of
        // picture, the element count at kRecord + 8 and the first element at kRecord + 12. From
        // the end, the two texts take 512 bytes, and the byte before them is the last of the
        // presentation order.
        if (!bPack)
            cuts = {
                {"nothing", 0},
                {"inside the record", 1500},
                {"inside the picture", kRecord + 3},
                {"inside the element count", kRecord + 8 + 2},
                {"inside the first element", kRecord + 12 + 100},
                {"inside the grid cells", n * 3 / 4},
                {"inside the presentation order", n - 2 * 256 - 1},
                {"inside the last text", n - 100},
            };
        else
            for (size_t k : {0, 1, 3, 7, 10, 13, 16, 19})
                cuts.push_back({std::to_string(k) + "/20 of the stream", n * k / 20});
        cuts.push_back({"one byte short", n - 1});
        for (const Cut& cut : cuts)
        {
            SCOPED_TRACE((bPack ? "packed, " : "raw, ") + cut.name);
            // Made before the first reading is taken, so that its own buffer is already in the
            // count.
            const std::vector<BYTE> part(bytes.begin(), bytes.begin() + static_cast<long>(cut.nAt));
            const long long nBefore = g_nLiveAllocations.load();
            const size_t nElementsBefore = COlvoObject::GetPooledCount(); // elements have memory of their own
            {
                // The inner block destroys the page and the caught exception before the second
                // reading; while they live, their memory would look like a loss.
                COlvoPage page(nullptr, nullptr, nullptr);
                auto e = CatchException<CException>([&] { LoadPage(page, part, 2, bPack); });
                EXPECT_NE(e, nullptr);
            }
            EXPECT_EQ(g_nLiveAllocations.load(), nBefore);
            EXPECT_EQ(COlvoObject::GetPooledCount(), nElementsBefore);
            // Loads the same bytes once more into a page with an element of its own. This stays
            // outside the two readings, as it allocates for its own purposes.
            ExpectRejected(part, bPack);
        }
    }
}

TEST_F(DamagedPageTest, CountsBeyondTheStreamAreRefused)
{
    COlvoPage source(nullptr, nullptr, nullptr);
    BuildFullPage(source);
    const std::vector<BYTE> good = StorePage(source, 2, FALSE);
    struct Row
    {
        const char* name;
        size_t nOffset;
        DWORD dwValue;
        bool bWord;
    };
    const size_t nPicture = kModeB + offsetof(FormData, BackgroundSize);
    // The 8 is the length of the picture from BuildFullPage, which lies between the record and the
    // count.
    const size_t nElementCount = kRecord + 8;
    // Next to absurdly large values stand moderate ones that are just as impossible: a picture as
    // long as the whole stream cannot fit, because the record before it has used part of those
    // bytes.
    const Row rows[] = {
        {"record size", 0, 3000, false},
        {"picture size", nPicture, 0x7FFFFFFF, false},
        {"picture size past the end", nPicture, static_cast<DWORD>(good.size()), false},
        {"element count", nElementCount, 0xFFFFFFFF, false},
        {"element count past the end", nElementCount, 2000, false},
        {"text count", offsetof(PageRecord, TextCount), 0xFFFF, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Each row starts again from the undamaged bytes, so only one field is wrong at a time.
        std::vector<BYTE> bytes = good;
        if (row.bWord)
            WriteAt(bytes, row.nOffset, static_cast<WORD>(row.dwValue));
        else
            WriteAt(bytes, row.nOffset, row.dwValue);
        ExpectRejected(bytes, FALSE);
    }

    // A wrong size zeroes the record; a bad picture zeroes its view mode.
    std::vector<BYTE> bytes = good;
    WriteAt<LONG>(bytes, 0, 3000);
    COlvoPage page(nullptr, nullptr, nullptr);
    page.SetName("old");
    EXPECT_NE(CatchException<CUserException>([&] { LoadPage(page, bytes, 2, FALSE); }), nullptr);
    // The old name is gone as well: the page keeps neither its previous record nor the rejected
    // one.
    EXPECT_EQ(page.GetRecord().Size, 0);
    EXPECT_STREQ(page.GetName(), "");
    bytes = good;
    WriteAt<DWORD>(bytes, nPicture, 0x7FFFFFFF);
    COlvoPage other(nullptr, nullptr, nullptr);
    EXPECT_NE(CatchException<CUserException>([&] { LoadPage(other, bytes, 2, FALSE); }), nullptr);
    // The record itself was read in full before the picture failed, so the name and ModeA stay.
    // Only ModeB, whose picture was refused, is cleared, and with it the background value 3.
    EXPECT_STREQ(other.GetName(), "ページ1");
    EXPECT_EQ(other.GetRecord().ModeB.Form.BackgroundSize, 0u);
    EXPECT_EQ(other.GetRecord().ModeB.Form.Background, 0);
    EXPECT_EQ(other.GetRecord().ModeA.Form.Width, 2100);
}

TEST_F(PageStoreTest, StopFlagEndsAPageLoad)
{
    COlvoPage source(nullptr, nullptr, nullptr);
    BuildFullPage(source);
    const std::vector<BYTE> bytes = StorePage(source, 2, FALSE);
    // The page is given the address of this flag, so the flag has to outlive it. It is already set
    // when the load begins, and the load must end with an exception and leave the old element in
    // place.
    const BYTE stop = 1;
    COlvoPage page(nullptr, nullptr, &stop);
    COlvoObject* keep = Make(ElementKind::Card, 500);
    Install(page, {keep});
    EXPECT_NE(CatchException<CUserException>([&] { LoadPage(page, bytes, 2, FALSE); }), nullptr);
    EXPECT_EQ(page.GetFirstObject(), keep);
    EXPECT_EQ(page.GetObjectCount(), 1);
}

TEST_F(PageStoreTest, PageListRenumbersPagesAndTakesTheCurrentIndex)
{
    DWORD dwMaxId = 0;
    COlvoPageList list;
    list.Init(nullptr, &dwMaxId, 3);
    // The list starts with pages 1, 2 and 3. After the removal and the new page their ids are 2, 3
    // and 4, so the ids 1 to 3 found after loading show that the pages were numbered afresh.
    list.RemovePage(0);
    list.AddPage()->SetName("last");
    list.SetCurrent(2);
    EXPECT_EQ(list.GetPage(0)->GetPageId(), 2);
    Install(*list.GetPage(1), {Make(ElementKind::Card, 1)});
    const std::vector<BYTE> bytes = StoreToBytes([&](CArchive& ar) { list.Serialize(ar, 2, TRUE); });

    COlvoPageList loaded;
    loaded.Init(nullptr, &dwMaxId, 5);
    LoadFromBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar, 2, TRUE); });
    ASSERT_EQ(loaded.GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(loaded.GetPage(i)->GetPageId(), i + 1);
    EXPECT_STREQ(loaded.GetPage(2)->GetName(), "last");
    EXPECT_EQ(loaded.GetPage(1)->GetObjectCount(), 1);
    EXPECT_EQ(loaded.GetCurrent(), 2);
    EXPECT_EQ(loaded.FindPageIndexById(3), 2);
    // The next new page continues the numbering.
    EXPECT_EQ(loaded.AddPage()->GetPageId(), 4);

    // A current index outside the list is ignored.
    std::vector<BYTE> bad = bytes;
    // The current index is the last four bytes of the stream. 7 lies outside the three pages, and
    // the load neither fails nor takes it over: the pages are read and the current index stays 0.
    WriteAt<LONG>(bad, bad.size() - 4, 7);
    COlvoPageList other;
    other.Init(nullptr, &dwMaxId, 1);
    other.SetCurrent(0);
    LoadFromBytes(bad, [&](CArchive& ar) { other.Serialize(ar, 2, TRUE); });
    EXPECT_EQ(other.GetCount(), 3);
    EXPECT_EQ(other.GetCurrent(), 0);
}

TEST_F(PageStoreTest, PageListLoadEndsAtTheStopFlagAndRefusesDamage)
{
    DWORD dwMaxId = 0;
    COlvoPageList list;
    list.Init(nullptr, &dwMaxId, 2);
    const std::vector<BYTE> bytes = StoreToBytes([&](CArchive& ar) { list.Serialize(ar, 2, FALSE); });

    COlvoPageList stopped;
    stopped.Init(nullptr, &dwMaxId, 4);
    stopped.Stop();
    // Unlike the load of a single page, a stopped list load returns without an exception. The four
    // pages from Init are gone and none has been read.
    LoadFromBytes(bytes, [&](CArchive& ar) { stopped.Serialize(ar, 2, FALSE); });
    EXPECT_EQ(stopped.GetCount(), 0);

    struct Row
    {
        const char* name;
        LONG nCount;
    };
    const Row rows[] = {{"negative", -1}, {"beyond the stream", 3}, {"huge", 0x7FFFFFFF}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::vector<BYTE> bad = bytes;
        // The page count is the first value in a list's stream. The stream holds two pages, so
        // already a count of 3 asks for a page that is not there.
        WriteAt<LONG>(bad, 0, row.nCount);
        COlvoPageList damaged;
        damaged.Init(nullptr, &dwMaxId, 1);
        auto e = CatchException<CException>(
            [&] { LoadFromBytes(bad, [&](CArchive& ar) { damaged.Serialize(ar, 2, FALSE); }); });
        EXPECT_NE(e, nullptr);
        // Pages read before the damage was met may remain in the list, but never more than the two
        // that the stream holds.
        EXPECT_LE(damaged.GetCount(), 2);
    }
}

} // namespace

} // namespace page_store_test
