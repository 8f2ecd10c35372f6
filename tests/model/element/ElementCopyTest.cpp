#include "tests/model/element/ElementTestSupport.h"

#include "foundation/calendar/Holiday.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace element_copy_test
{

namespace
{

using namespace ElementKind;

class ElementCopyTest : public ElementTest
{
protected:
    // A bare element of a kind, without the defaults construction brings.
    static std::unique_ptr<COlvoObject> Bare(int nKind, DWORD dwID)
    {
        auto e = std::make_unique<COlvoObject>();
        e->SetKind(nKind);
        e->SetID(dwID);
        return e;
    }

    std::unique_ptr<COlvoObject> MakeTable(int nCols, int nRows)
    {
        auto table = std::make_unique<COlvoObject>(Table, &styles);
        table->SetID(40);
        table->m_ObjectData.Property.TableSheet.ColCount = nCols;
        table->m_ObjectData.Property.TableSheet.RowCount = nRows;
        table->CreateCells();
        for (int i = 0; i < nCols * nRows; ++i)
            table->GetTableCell(i)->SetText(("cell " + std::to_string(i)).c_str());
        return table;
    }

    std::unique_ptr<COlvoObject> MakeGrid()
    {
        auto grid = std::make_unique<COlvoObject>(Grid, &styles);
        grid->SetID(50);
        std::strcpy(grid->m_ObjectData.Text, "idea");
        grid->CreateCells();
        grid->GetGridCell(0)->SetText("north-west");
        return grid;
    }

    static void SetKindBytes(COlvoObject& e, const char* pszBytes)
    {
        e.FreeKindData();
        e.m_nKindDataSize = static_cast<int>(std::strlen(pszBytes)) + 1;
        e.m_pKindData = new BYTE[e.m_nKindDataSize];
        std::memcpy(e.m_pKindData, pszBytes, e.m_nKindDataSize);
    }
    static std::string KindBytes(const COlvoObject& e)
    {
        return e.m_pKindData ? std::string(static_cast<const char*>(e.m_pKindData)) : std::string("(none)");
    }
};

// Cells are chained among themselves in order and belong to their table or grid.
void ExpectOwnedChain(const std::vector<COlvoObject*>& cells, const COlvoObject& owner)
{
    for (size_t i = 0; i < cells.size(); ++i)
    {
        SCOPED_TRACE("cell " + std::to_string(i));
        ASSERT_NE(cells[i], nullptr);
        EXPECT_EQ(cells[i]->m_pParent, &owner);
        EXPECT_EQ(Copy(cells[i]->m_ObjectData.ParentID), owner.GetID());
        EXPECT_EQ(cells[i]->m_pPrev, i ? cells[i - 1] : nullptr);
        EXPECT_EQ(cells[i]->m_pNext, i + 1 < cells.size() ? cells[i + 1] : nullptr);
    }
}

std::vector<COlvoObject*> TableCells(const COlvoObject& table)
{
    std::vector<COlvoObject*> cells;
    for (int i = 0; i < table.GetTableEntryCount(); ++i)
        cells.push_back(table.GetTableCell(i));
    return cells;
}

std::vector<COlvoObject*> GridCells(const COlvoObject& grid)
{
    std::vector<COlvoObject*> cells;
    for (int i = 0; i < COlvoObject::GridCellCount; ++i)
        cells.push_back(grid.GetGridCell(i));
    return cells;
}

TEST_F(ElementCopyTest, CopyOfATableOwnsNewCellsWithTheSameTexts)
{
    auto table = MakeTable(2, 3);
    auto copy = std::make_unique<COlvoObject>(table.get());

    ASSERT_EQ(copy->GetTableEntryCount(), 6);
    EXPECT_NE(copy->m_pInherentData, table->m_pInherentData);
    EXPECT_EQ(std::memcmp(copy->m_pInherentData, table->m_pInherentData, 72), 0);
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE("cell " + std::to_string(i));
        EXPECT_NE(copy->GetTableCell(i), table->GetTableCell(i));
        EXPECT_STREQ(copy->GetTableCell(i)->GetText(), ("cell " + std::to_string(i)).c_str());
        EXPECT_EQ(copy->GetTableCell(i)->GetID(), 0xFFFFFFFFu);
    }
    ExpectOwnedChain(TableCells(*copy), *copy);

    // The copy lives on alone: changing or losing the source leaves it be.
    table->GetTableCell(0)->SetText("changed");
    EXPECT_STREQ(copy->GetTableCell(0)->GetText(), "cell 0");
    table.reset();
    EXPECT_STREQ(copy->GetTableCell(5)->GetText(), "cell 5");
}

TEST_F(ElementCopyTest, CopyOfAGridOwnsNineNewCellsEvenWhenCombined)
{
    for (const bool bCombined : {false, true})
    {
        SCOPED_TRACE(bCombined ? "combined" : "alone");
        auto grid = MakeGrid();
        COlvoObject other(Rectangle, &styles);
        if (bCombined)
            Combine(*grid, other);
        auto copy = std::make_unique<COlvoObject>(grid.get());

        ASSERT_NE(copy->m_pKindData, grid->m_pKindData);
        EXPECT_EQ(copy->m_nKindDataSize, 36);
        const std::vector<COlvoObject*> cells = GridCells(*copy);
        for (int i = 0; i < COlvoObject::GridCellCount; ++i)
        {
            SCOPED_TRACE("cell " + std::to_string(i));
            ASSERT_NE(cells[i], nullptr);
            EXPECT_NE(cells[i], grid->GetGridCell(i));
            EXPECT_EQ(cells[i]->GetID(), 0xFFFFFFFFu);
            EXPECT_STREQ(cells[i]->GetText(), grid->GetGridCell(i)->GetText());
        }
        ExpectOwnedChain(cells, *copy);
        EXPECT_STREQ(cells[4]->GetText(), "idea");
        EXPECT_EQ(Copy(cells[4]->m_ObjectData.DiagramStyle.Background), COlvoObject::GridCentreBackground);
        grid.reset();
        EXPECT_STREQ(copy->GetGridCell(0)->GetText(), "north-west");
    }
}

TEST_F(ElementCopyTest, CopyOfAChartHasItsOwnCalendarWithTheSameRules)
{
    auto chart = MakeTable(1, 1);
    chart->m_ObjectData.Property.TableSheet.GanttChart = 1;
    auto* calendar = new CHolidayCalendar();
    calendar->Add(new CHoliday("元日", 1, 1, -1));
    calendar->Add(new CHoliday("成人の日", 1, 2, 1));
    calendar->Add(new CHoliday("春分の日", 3, 0, -1));
    chart->m_pKindData = calendar;

    auto copy = std::make_unique<COlvoObject>(chart.get());
    ASSERT_NE(copy->m_pKindData, nullptr);
    ASSERT_NE(copy->m_pKindData, chart->m_pKindData);
    const auto* copied = static_cast<const CHolidayCalendar*>(copy->m_pKindData);
    ASSERT_EQ(copied->GetCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE("rule " + std::to_string(i));
        const CHoliday& a = *calendar->GetAt(i);
        const CHoliday& b = *copied->GetAt(i);
        EXPECT_NE(&a, &b);
        EXPECT_EQ(a.m_Name, b.m_Name);
        EXPECT_EQ(a.m_Kind, b.m_Kind);
        EXPECT_EQ(a.m_Month, b.m_Month);
        EXPECT_EQ(a.m_Day, b.m_Day);
        EXPECT_EQ(a.m_Weekday, b.m_Weekday);
    }
    // Each element frees its own calendar.
    chart.reset();
    EXPECT_EQ(copied->GetCount(), 3);
}

TEST_F(ElementCopyTest, MemoAndFileIconPictureAreCopiedNotShared)
{
    auto icon = Bare(FileIcon, 3);
    icon->m_ObjectData.MemoBuffSize = 6;
    icon->m_hMemo = new BYTE[6]{'m', 'e', 'm', 'o', 0, 9};
    icon->m_pFileIconPicture = std::make_unique<FileIconPicture>(FileIconPicture{8, 100, 50, {1, 2, 3}});

    auto copy = std::make_unique<COlvoObject>(icon.get());
    ASSERT_NE(copy->m_hMemo, nullptr);
    EXPECT_NE(copy->m_hMemo, icon->m_hMemo);
    EXPECT_EQ(Copy(copy->m_ObjectData.MemoBuffSize), 6u);
    EXPECT_EQ(std::memcmp(copy->m_hMemo, icon->m_hMemo, 6), 0);
    ASSERT_NE(copy->m_pFileIconPicture, nullptr);
    EXPECT_NE(copy->m_pFileIconPicture.get(), icon->m_pFileIconPicture.get());
    EXPECT_EQ(copy->m_pFileIconPicture->nMapMode, 8);
    EXPECT_EQ(copy->m_pFileIconPicture->nExtentX, 100);
    EXPECT_EQ(copy->m_pFileIconPicture->nExtentY, 50);
    EXPECT_EQ(copy->m_pFileIconPicture->bits, (std::vector<BYTE>{1, 2, 3}));
    icon.reset();
    EXPECT_EQ(copy->m_pFileIconPicture->bits.size(), 3u);

    // A memo size without a block is not carried over.
    auto empty = Bare(Card, 4);
    empty->m_ObjectData.MemoBuffSize = 100;
    COlvoObject fromEmpty(empty.get());
    EXPECT_EQ(fromEmpty.m_hMemo, nullptr);
    EXPECT_EQ(Copy(fromEmpty.m_ObjectData.MemoBuffSize), 0u);
}

TEST_F(ElementCopyTest, KindDataIsCopiedAsBytesExceptAPicturesWhichItsCodeRebuilds)
{
    struct Case
    {
        const char* name;
        int kind;
        LONG pictureType;
        bool copied;
    };
    const Case cases[] = {
        {"polygon cache", Polygon, 0, true},
        {"metafile picture", PictureBox, PictureBoxProperty::ImageMetafile, true},
        {"bitmap picture", PictureBox, PictureBoxProperty::ImageBmp, false},
        {"GIF picture", PictureBox, PictureBoxProperty::ImageGif, false},
        {"PNG picture", PictureBox, PictureBoxProperty::ImagePng, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = Bare(c.kind, 9);
        e->m_ObjectData.Property.PictureBox.Type = c.pictureType;
        SetKindBytes(*e, "kind");
        COlvoObject copy(e.get());
        if (c.copied)
        {
            EXPECT_NE(copy.m_pKindData, e->m_pKindData);
            EXPECT_EQ(KindBytes(copy), "kind");
            EXPECT_EQ(copy.m_nKindDataSize, 5);
        }
        else
        {
            EXPECT_EQ(copy.m_pKindData, nullptr);
            EXPECT_EQ(copy.m_nKindDataSize, 0);
        }
    }
}

TEST_F(ElementCopyTest, CopyStartsLinkedLikeTheSourceButKeepsItsOwnBorrowing)
{
    auto a = Bare(Card, 1);
    auto b = Bare(Card, 2);
    auto c = Bare(Card, 3);
    auto line = Bare(Line, 4);
    a->SetNext(b.get());
    a->SetChild(c.get());
    line->m_pLinkFrom = a.get();
    line->m_pLinkTo = b.get();
    line->m_pOwner = c.get();
    line->m_pBorrowed = a.get();
    line->m_rcDisplayPosition = RECT{1, 2, 3, 4};
    line->m_nHandleSize = 6;
    line->m_nFocusCol = 2;
    SetPoints(*line, {{10, 20}, {30, 40}});

    COlvoObject copy(line.get());
    EXPECT_EQ(std::memcmp(&copy.m_ObjectData, &line->m_ObjectData, sizeof(ObjectData)), 0);
    EXPECT_EQ(copy.m_pLinkFrom, a.get());
    EXPECT_EQ(copy.m_pLinkTo, b.get());
    EXPECT_EQ(copy.m_pOwner, c.get());
    EXPECT_EQ(copy.m_pBorrowed, nullptr);
    EXPECT_RECT(copy.m_rcDisplayPosition, 1, 2, 3, 4);
    EXPECT_EQ(copy.m_nHandleSize, 6);
    EXPECT_EQ(copy.m_nFocusCol, 2);
    EXPECT_NE(copy.m_pInherentData, line->m_pInherentData);
    EXPECT_EQ(copy.GetPoint(1), line->GetPoint(1));

    COlvoObject cell(nullptr);
    cell.CopyFrom(*a);
    EXPECT_EQ(cell.m_pNext, b.get());
    EXPECT_EQ(cell.m_pChild, c.get());

    // Copying over an element frees what it held and keeps its borrowing.
    auto table = MakeTable(2, 2);
    table->m_pBorrowed = a.get();
    table->m_pAttachedGrid = b.get();
    table->CopyFrom(*line);
    EXPECT_EQ(table->GetType(), Line);
    EXPECT_TRUE(table->m_tableCells.empty());
    EXPECT_EQ(table->GetPointCount(), 2);
    EXPECT_EQ(table->m_pBorrowed, a.get());
    EXPECT_EQ(table->m_pAttachedGrid, b.get());
    table->CopyFrom(*table); // copying itself changes nothing
    EXPECT_EQ(table->GetPointCount(), 2);
}

TEST_F(ElementCopyTest, CloneWithBorrowingShowsTheSameTextAsItsSource)
{
    auto x = Bare(Card, 5);
    auto a = Bare(Card, 6);
    a->m_ObjectData.BorrowedObjectID = 5;
    a->m_pBorrowed = x.get();

    std::unique_ptr<COlvoObject> fromBorrower(a->Clone(true, true));
    EXPECT_EQ(Copy(fromBorrower->m_ObjectData.BorrowedObjectID), 5u);
    EXPECT_EQ(fromBorrower->m_pBorrowed, x.get());

    std::unique_ptr<COlvoObject> fromOwner(x->Clone(false, true));
    EXPECT_EQ(Copy(fromOwner->m_ObjectData.BorrowedObjectID), 5u);
    EXPECT_EQ(fromOwner->m_pBorrowed, x.get());

    // Without borrowing the record says what it said, and the copy has no
    // live pointer of its own yet.
    std::unique_ptr<COlvoObject> plain(a->Clone(false, false));
    EXPECT_EQ(Copy(plain->m_ObjectData.BorrowedObjectID), 5u);
    EXPECT_EQ(plain->m_pBorrowed, nullptr);
    std::unique_ptr<COlvoObject> plainOwner(x->Clone(false, false));
    EXPECT_EQ(Copy(plainOwner->m_ObjectData.BorrowedObjectID), 0u);
}

// A page list: an outside card O, an island I with children C1 and C2, a line
// L between them, a combination R1 + R2 and a note N owned by O.
class CloneListTest : public ElementCopyTest
{
protected:
    void SetUp() override
    {
        ElementCopyTest::SetUp();
        for (auto [kind, id] : {std::pair{Card, 1},
                                {Card, 2},
                                {Card, 3},
                                {Card, 4},
                                {Line, 5},
                                {Rectangle, 6},
                                {Rectangle, 7},
                                {Note, 8}})
            page.push_back(Bare(kind, static_cast<DWORD>(id)));
        for (size_t i = 0; i + 1 < page.size(); ++i)
            page[i]->SetNext(page[i + 1].get());
        I().SetChild(&C1());
        C1().SetYounger(&C2());
        page[4]->m_pLinkFrom = &C1();
        page[4]->m_pLinkTo = &C2();
        page[5]->SetCombineNext(page[6].get());
        page[7]->SetOwner(page[0].get());
    }
    void TearDown() override
    {
        for (COlvoObject* p = first; p;)
            delete std::exchange(p, p->m_pNext);
        ElementCopyTest::TearDown();
    }
    COlvoObject& I() { return *page[1]; }
    COlvoObject& C1() { return *page[2]; }
    COlvoObject& C2() { return *page[3]; }
    // The copies from the first on, in list order.
    std::vector<COlvoObject*> Copies()
    {
        std::vector<COlvoObject*> v;
        for (COlvoObject* p = first; p && v.size() < 100; p = p->m_pNext)
            v.push_back(p);
        return v;
    }

    std::vector<std::unique_ptr<COlvoObject>> page;
    COlvoObject* first = nullptr;
};

TEST_F(CloneListTest, RelinkedCopiesOfAnIslandKeepTheirLinksAmongTheCopies)
{
    first = I().CloneList(true, true);
    const std::vector<COlvoObject*> c = Copies();
    ASSERT_EQ(c.size(), 7u);
    for (size_t i = 0; i < c.size(); ++i)
    {
        SCOPED_TRACE("copy " + std::to_string(i));
        EXPECT_EQ(c[i]->GetID(), static_cast<DWORD>(i + 2));
        EXPECT_EQ(c[i]->m_pPrev, i ? c[i - 1] : nullptr);
    }
    COlvoObject& i = *c[0];
    COlvoObject& c1 = *c[1];
    COlvoObject& c2 = *c[2];
    EXPECT_EQ(i.m_pChild, &c1);
    EXPECT_EQ(i.m_pParent, nullptr);
    EXPECT_EQ(c1.m_pParent, &i);
    EXPECT_EQ(c2.m_pParent, &i);
    EXPECT_EQ(c1.m_pYounger, &c2);
    EXPECT_EQ(c2.m_pElder, &c1);
    EXPECT_EQ(Copy(c2.m_ObjectData.ElderID), 3u);
    EXPECT_TRUE(i.IsIsland());
    // Link ends are not re-pointed.
    EXPECT_EQ(c[3]->m_pLinkFrom, &C1());
    EXPECT_EQ(c[3]->m_pLinkTo, &C2());
    // The combination is among the copies.
    EXPECT_EQ(c[4]->m_pCombineNext, c[5]);
    EXPECT_EQ(c[5]->m_pCombineHead, c[4]);
    EXPECT_EQ(c[5]->m_pCombinePrev, c[4]);
    // The owner was not copied: the copy has none.
    EXPECT_EQ(c[6]->m_pOwner, nullptr);
    EXPECT_EQ(Copy(c[6]->m_ObjectData.OwnerID), 0u);

    // The sources are untouched.
    EXPECT_EQ(I().m_pChild, &C1());
    EXPECT_EQ(C1().m_pParent, &I());
    EXPECT_EQ(C2().m_pElder, &C1());
    EXPECT_EQ(page[6]->m_pCombinePrev, page[5].get());
    EXPECT_EQ(page[7]->m_pOwner, page[0].get());
    EXPECT_EQ(I().m_pPrev, page[0].get());
}

TEST_F(CloneListTest, WithoutRelinkingTheCopiesStillPointAtTheSources)
{
    first = I().CloneList(false, false);
    const std::vector<COlvoObject*> c = Copies();
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[0]->m_pPrev, nullptr);
    EXPECT_EQ(c[0]->m_pChild, &C1());
    EXPECT_EQ(c[1]->m_pParent, &I());
    EXPECT_EQ(c[5]->m_pCombineHead, page[5].get());
    EXPECT_EQ(c[6]->m_pOwner, page[0].get());
}

TEST_F(CloneListTest, ALoopedListIsCopiedOnce)
{
    page.back()->m_pNext = page[0].get();
    first = I().CloneList(false, true);
    EXPECT_EQ(Copies().size(), 8u);
    page.back()->m_pNext = nullptr;
}

TEST_F(ElementCopyTest, FindByIDAnswersTheFirstMatchFromTheElementOn)
{
    auto a = Bare(Card, 0);
    auto b = Bare(Card, 5);
    auto c = Bare(Card, 5);
    a->SetNext(b.get());
    b->SetNext(c.get());
    EXPECT_EQ(a->FindByID(0), nullptr);
    EXPECT_EQ(a->FindByID(5), b.get());
    EXPECT_EQ(c->FindByID(5), c.get());
    EXPECT_EQ(b->FindByID(7), nullptr);
}

TEST_F(ElementCopyTest, NestedBackupsRestoreOnceAtTheOutermostRestore)
{
    auto prev = Bare(Card, 1);
    auto e = Bare(Rectangle, 2);
    auto next = Bare(Card, 3);
    prev->SetNext(e.get());
    e->SetNext(next.get());
    e->m_ObjectData.Rect = RECT{0, 0, 50, 50};

    e->SaveBackup(false);
    e->SaveBackup(false);
    e->m_ObjectData.Rect = RECT{5, 5, 9, 9};
    e->m_pNext = nullptr;
    services.calls.clear();

    e->RestoreBackup();
    EXPECT_RECT(e->m_ObjectData.Rect, 5, 5, 9, 9);
    EXPECT_NE(e->m_pBackup, nullptr);
    EXPECT_TRUE(services.calls.empty());

    e->RestoreBackup();
    EXPECT_RECT(e->m_ObjectData.Rect, 0, 0, 50, 50);
    EXPECT_EQ(e->m_pNext, next.get());
    EXPECT_EQ(e->m_pPrev, prev.get());
    EXPECT_EQ(e->m_pBackup, nullptr);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"UpdateLayout(10,1)"}));

    // One restore too many finds nothing to undo, and the next pair works.
    e->RestoreBackup();
    EXPECT_EQ(e->m_nBackupDepth, 0);
    e->SaveBackup(true);
    e->m_ObjectData.Rect = RECT{};
    e->RestoreBackup();
    EXPECT_RECT(e->m_ObjectData.Rect, 0, 0, 50, 50);
}

TEST_F(ElementCopyTest, BackupCoversLaterCombinedMembersAndChildren)
{
    auto island = Bare(Card, 1);
    auto child = Bare(Card, 2);
    auto before = Bare(Rectangle, 3);
    auto member = Bare(Rectangle, 4);
    island->SetChild(child.get());
    Combine(*before, *island);
    Combine(*island, *member);
    for (COlvoObject* p : {island.get(), child.get(), before.get(), member.get()})
        p->m_ObjectData.Rect = RECT{1, 1, 2, 2};

    island->SaveBackup(false);
    for (COlvoObject* p : {island.get(), child.get(), before.get(), member.get()})
        p->m_ObjectData.Rect = RECT{7, 7, 8, 8};
    EXPECT_EQ(before->m_pBackup, nullptr); // earlier members are not backed up
    island->RestoreBackup();
    EXPECT_RECT(island->m_ObjectData.Rect, 1, 1, 2, 2);
    EXPECT_RECT(child->m_ObjectData.Rect, 1, 1, 2, 2);
    EXPECT_RECT(member->m_ObjectData.Rect, 1, 1, 2, 2);
    EXPECT_RECT(before->m_ObjectData.Rect, 7, 7, 8, 8);
    for (COlvoObject* p : {island.get(), child.get(), member.get()})
    {
        EXPECT_EQ(p->m_pBackup, nullptr);
        EXPECT_EQ(p->m_nBackupDepth, 0);
    }
}

TEST_F(ElementCopyTest, ADamagedTreeWhoseLinksLoopIsBackedUpAndRestoredOnce)
{
    auto island = Bare(Card, 1);
    auto child = Bare(Card, 2);
    island->m_pChild = child.get();
    child->m_pChild = island.get(); // a child that holds its own island
    child->m_pYounger = child.get();
    island->m_ObjectData.Rect = child->m_ObjectData.Rect = RECT{1, 1, 2, 2};

    island->SaveBackup(true);
    island->m_ObjectData.Rect = child->m_ObjectData.Rect = RECT{};
    island->RestoreBackup();
    for (COlvoObject* p : {island.get(), child.get()})
    {
        EXPECT_RECT(p->m_ObjectData.Rect, 1, 1, 2, 2);
        EXPECT_EQ(p->m_pBackup, nullptr);
        EXPECT_EQ(p->m_nBackupDepth, 0);
    }
}

TEST_F(ElementCopyTest, ShallowAndDeepBackupsOfAPolyline)
{
    for (const bool bDeep : {false, true})
    {
        SCOPED_TRACE(bDeep ? "deep" : "shallow");
        auto line = Bare(Polyline, 1);
        SetPoints(*line, {{0, 0}, {1000, 500}});
        line->RecalcRectFromPoints();
        SetKindBytes(*line, "cache");
        line->m_ObjectData.MemoBuffSize = 2;
        line->m_hMemo = new BYTE[2]{'a', 0};
        void* pKind = line->m_pKindData;

        line->SaveBackup(bDeep);
        auto* pts = reinterpret_cast<POINT*>(line->m_pInherentData);
        pts[1].x = 20; // scaled in place, as a preview does
        SetPoints(*line, {{0, 0}, {20, 500}, {3000, 3000}});
        std::strcpy(static_cast<char*>(line->m_pKindData), "CACHE");
        line->m_hMemo[0] = 'b';
        line->RestoreBackup();

        EXPECT_EQ(line->GetPointCount(), 2);
        EXPECT_EQ(line->GetPoint(1), CPoint(100, 50));
        EXPECT_RECT(line->m_ObjectData.Rect, 0, 0, 100, 50);
        EXPECT_EQ(line->m_hMemo[0], 'a');
        if (bDeep)
        {
            // Everything came back, the kind data as a copy.
            EXPECT_EQ(KindBytes(*line), "cache");
        }
        else
        {
            // The element kept its own kind data throughout.
            EXPECT_EQ(line->m_pKindData, pKind);
            EXPECT_EQ(KindBytes(*line), "CACHE");
        }
    }
}

TEST_F(ElementCopyTest, ABentLineThatLostItsPointsGetsThemBack)
{
    auto line = Bare(Line, 1);
    SetPoints(*line, {{0, 0}, {100, 100}});
    line->SaveBackup(false);
    line->ClearPoints();
    ASSERT_FALSE(line->IsBentLine(true));
    line->RestoreBackup();
    EXPECT_EQ(line->GetPointCount(), 2);
}

TEST_F(ElementCopyTest, ShallowAndDeepBackupsOfATable)
{
    for (const bool bDeep : {false, true})
    {
        SCOPED_TRACE(bDeep ? "deep" : "shallow");
        auto table = MakeTable(2, 2);
        table->m_ObjectData.Property.TableSheet.GanttChart = 1;
        auto* calendar = new CHolidayCalendar();
        calendar->Add(new CHoliday("元日", 1, 1, -1));
        table->m_pKindData = calendar;
        table->m_ObjectData.Rect = RECT{0, 0, 200, 100};
        COlvoObject* pCell = table->GetTableCell(3);
        const BYTE* pBlock = table->m_pInherentData;

        table->SaveBackup(bDeep);
        table->m_ObjectData.Rect = RECT{0, 0, 20, 10};
        pCell->SetText("edited");
        table->GetTableEntries()[0].WidthShare = 1;
        calendar->Add(new CHoliday("added", 5, 5, -1));
        table->RestoreBackup();

        EXPECT_RECT(table->m_ObjectData.Rect, 0, 0, 200, 100);
        // The chart keeps its calendar as it is now.
        EXPECT_EQ(table->m_pKindData, calendar);
        EXPECT_EQ(calendar->GetCount(), 2);
        ASSERT_EQ(table->GetTableEntryCount(), 4);
        if (bDeep)
        {
            // New cells, copied from the backup (the old ones' memory may be reused).
            EXPECT_STREQ(table->GetTableCell(3)->GetText(), "cell 3");
            EXPECT_EQ(table->GetTableEntries()[0].WidthShare, 5000);
            ExpectOwnedChain(TableCells(*table), *table);
        }
        else
        {
            EXPECT_EQ(table->GetTableCell(3), pCell);
            EXPECT_EQ(table->m_pInherentData, pBlock);
            EXPECT_STREQ(pCell->GetText(), "edited");
            EXPECT_EQ(table->GetTableEntries()[0].WidthShare, 1);
        }
    }
}

TEST_F(ElementCopyTest, DeepBackupOfAGridKeepsItsCells)
{
    auto grid = MakeGrid();
    COlvoObject* pCell = grid->GetGridCell(0);
    grid->m_ObjectData.Rect = RECT{0, 0, 90, 90};
    grid->SaveBackup(true);
    pCell->SetText("edited");
    grid->m_ObjectData.Rect = RECT{};
    grid->RestoreBackup();
    EXPECT_RECT(grid->m_ObjectData.Rect, 0, 0, 90, 90);
    EXPECT_EQ(grid->GetGridCell(0), pCell);
    EXPECT_STREQ(pCell->GetText(), "edited");
}

TEST_F(ElementCopyTest, BackupsOfTheFileIconPicture)
{
    for (const bool bDeep : {false, true})
    {
        SCOPED_TRACE(bDeep ? "deep" : "shallow");
        auto icon = Bare(FileIcon, 1);
        icon->m_pFileIconPicture = std::make_unique<FileIconPicture>(FileIconPicture{8, 1, 1, {1}});
        FileIconPicture* pPicture = icon->m_pFileIconPicture.get();
        icon->SaveBackup(bDeep);
        pPicture->bits = {2};
        icon->RestoreBackup();
        ASSERT_NE(icon->m_pFileIconPicture, nullptr);
        EXPECT_EQ(icon->m_pFileIconPicture->bits, (std::vector<BYTE>{static_cast<BYTE>(bDeep ? 1 : 2)}));
        if (!bDeep)
        {
            EXPECT_EQ(icon->m_pFileIconPicture.get(), pPicture);
        }
    }
}

TEST_F(ElementCopyTest, AnElementDestroyedWithABackupFreesIt)
{
    auto table = MakeTable(2, 2);
    table->SaveBackup(true);
    ASSERT_NE(table->m_pBackup, nullptr);
    EXPECT_EQ(table->m_pBackup->GetTableEntryCount(), 4);
    table.reset(); // the leak checker watches the backup and its cells
}

} // namespace

} // namespace element_copy_test
