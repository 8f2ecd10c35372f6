// Pages and the page list: the view-mode record each mode uses and what its
// accessors read and write, bar slots, whole-character cuts of the text
// fields, page ids and insertion next to a page with a background picture.
#include "document/OlvoPageList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace page_list_test
{

namespace
{

TEST(PageTest, EachViewModeUsesItsRecord)
{
    COlvoPage page(nullptr, nullptr, nullptr);
    PageRecord& r = page.GetRecord();
    EXPECT_EQ(r.Size, PageRecord::RecordSize);
    struct Row
    {
        int mode;
        PageModeData* expected;
    };
    const Row rows[] = {{0, &r.ModeA}, {3, &r.ModeA}, {1, &r.ModeB}, {2, &r.ModeC}, {4, nullptr}, {-1, nullptr}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mode);
        page.SetViewMode(row.mode);
        EXPECT_EQ(page.GetForm(), row.expected);
    }
    // Without a record the accessors do nothing.
    page.SetPercentage(150);
    EXPECT_EQ(page.GetPercentage(), 0);
    EXPECT_EQ(r.ModeA.Percentage, 0);
}

TEST(PageTest, GridAndPartitionsLiveInTheirWords)
{
    COlvoPage page(nullptr, nullptr, nullptr);
    page.SetViewMode(PageRecord::ViewDocument);
    page.SetGrid(1, 0, PageModeData::GridLines, 3, 0x123456);
    // The millimetre step goes into the high word and keeps the fixed one.
    page.SetGrid(1, 1, PageModeData::GridDots, 9, 0x654321);
    const PageModeData& b = page.GetRecord().ModeB;
    EXPECT_EQ(b.GridMode, 0x00010001u);
    EXPECT_EQ(b.GridStep, 0x00090003u);
    int unit = -1, type = -1, step = -1;
    COLORREF color = 0;
    EXPECT_EQ(page.GetGrid(&unit, &type, &step, &color), 1);
    EXPECT_EQ(unit, 1);
    EXPECT_EQ(type, PageModeData::GridDots);
    EXPECT_EQ(step, 9);
    EXPECT_EQ(color, 0x654321u);
    page.SetGrid(0, 0, PageModeData::GridDots, 2, 0);
    EXPECT_EQ(page.GetGrid(nullptr, nullptr, &step, nullptr), 0);
    EXPECT_EQ(step, 2);

    page.SetHorzPartition(3, 20);
    page.SetVertPartition(2, 5);
    page.SetPartitioned(true);
    EXPECT_EQ(b.HorzPartition, 0x00140003u);
    EXPECT_EQ(page.GetHorzPartition(), 3);
    EXPECT_EQ(page.GetHorzPartitionWidth(), 20);
    EXPECT_EQ(page.GetVertPartition(), 2);
    EXPECT_EQ(page.GetVertPartitionWidth(), 5);
    EXPECT_TRUE(page.IsPartitioned());
    EXPECT_EQ(b.Reserved[0], 1);
    // The other records are untouched.
    EXPECT_EQ(page.GetRecord().ModeA.HorzPartition, 0u);
}

TEST(PageTest, BarSlotsFillInOrderAndRunOut)
{
    COlvoPage page(nullptr, nullptr, nullptr);
    for (int i = 0; i < PageRecord::BarSlotCount; ++i)
        EXPECT_EQ(page.AddBarId(100 + static_cast<DWORD>(i)), i);
    EXPECT_EQ(page.AddBarId(999), -1);
    page.RemoveBarId(105);
    EXPECT_EQ(page.GetRecord().BarIds[5], 0u);
    EXPECT_EQ(page.AddBarId(999), 5);
}

TEST(PageTest, TextFieldsAreCutAtAWholeCharacter)
{
    COlvoPage page(nullptr, nullptr, nullptr);
    // 254 ASCII bytes, then a double-byte character that does not fit whole.
    std::string name(254, 'a');
    name += "\x82\xa0\x82\xa0";
    page.SetName(name.c_str());
    EXPECT_EQ(std::strlen(page.GetName()), 254u);
    std::string step(40, 'b');
    page.SetStepName(step.c_str());
    EXPECT_EQ(std::string(page.GetStepName()), std::string(31, 'b'));
    page.SetTheme(nullptr);
    EXPECT_STREQ(page.GetTheme(), "");
}

TEST(PageListTest, IdsCurrentPageAndInsertion)
{
    COlvoPageList list;
    DWORD maxId = 0;
    list.Init(nullptr, &maxId, 4);
    ASSERT_EQ(list.GetCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list.GetPage(i)->GetPageId(), i + 1);
    EXPECT_EQ(list.GetPage(4), nullptr);
    list.SetCurrent(9);
    EXPECT_EQ(list.GetCurrent(), 0);
    list.SetCurrent(2);
    EXPECT_EQ(list.GetCurrent(), 2);

    // The inserted page takes the current page's forms, its picture copied.
    COlvoPage* pCurrent = list.GetPage(2);
    pCurrent->GetRecord().ModeA.Form.Width = 2100;
    pCurrent->GetRecord().Headings[3].Indent = 7;
    pCurrent->SetBackgroundImage(0, {1, 2, 3});
    COlvoPage* pNew = list.InsertPage(3);
    EXPECT_EQ(pNew->GetPageId(), 5);
    EXPECT_EQ(list.GetPage(3), pNew);
    EXPECT_EQ(pNew->GetRecord().ModeA.Form.Width, 2100);
    EXPECT_EQ(pNew->GetRecord().Headings[3].Indent, 7);
    EXPECT_EQ(pNew->GetBackgroundImage(0), (std::vector<BYTE>{1, 2, 3}));
    EXPECT_EQ(pNew->GetRecord().ModeA.Form.BackgroundSize, 3u);
    // Removing either page leaves the other's picture.
    std::unique_ptr<COlvoPage> taken = list.RemovePage(2);
    taken.reset();
    EXPECT_EQ(list.GetPage(2)->GetBackgroundImage(0), (std::vector<BYTE>{1, 2, 3}));

    // A page id that two pages carry names neither.
    list.GetPage(0)->SetPageId(9);
    list.GetPage(1)->SetPageId(9);
    list.SetCurrent(3);
    EXPECT_EQ(list.FindPageIndexById(9), -1);
    list.SetCurrent(1);
    EXPECT_EQ(list.FindPageIndexById(9), 1);
    // Ids 1, 2, 5, 4 after the removal; the pages keep theirs.
    EXPECT_EQ(list.FindPageIndexById(4), 3);
    EXPECT_EQ(list.FindPageIndexById(77), -1);

    // SetPage hands back the page it replaced.
    COlvoPage* pOld = list.GetPage(0);
    std::unique_ptr<COlvoPage> back = list.SetPage(0, std::make_unique<COlvoPage>(nullptr, &maxId, nullptr));
    EXPECT_EQ(back.get(), pOld);
    EXPECT_EQ(list.SetPage(7, std::make_unique<COlvoPage>(nullptr, &maxId, nullptr)), nullptr);
}

TEST(PageListTest, InsertingIntoAnEmptyListGivesABlankRecord)
{
    COlvoPageList list;
    list.Init(nullptr, nullptr, 0);
    COlvoPage* p = list.InsertPage(0);
    ASSERT_NE(p, nullptr);
    PageRecord blank;
    std::memset(&blank, 0, sizeof blank);
    blank.Size = PageRecord::RecordSize;
    blank.PageId = 1;
    EXPECT_EQ(std::memcmp(&blank, &p->GetRecord(), sizeof blank), 0);
}

} // namespace

} // namespace page_list_test
