// The print settings' profile values and the n-up grid.
#include "ui/print/PrintSettings.h"

#include "framework/os/Profile.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>

// This file's own names, apart from those of the files built with it.
namespace print_settings_test
{

namespace
{

// m_scratch is built before SetUp and destroyed after TearDown, so the profile is opened and
// closed while the scratch folder exists.
class PackedPrintTest : public ::testing::Test
{
protected:
    void SetUp() override { SetProfileName("TivaneTest", "PackedPrint"); }
    void TearDown() override { CloseProfile(); }
    CScratchFolder m_scratch;
};

TEST_F(PackedPrintTest, MissingProfileGivesTheDefaultsAndAClearedRecord)
{
    PrintSettings s;
    // Fills the record with a byte that matches none of the expected values, so a field that
    // ClearPrintSettings skips would show. The cast to void* marks writing over a class object as
    // intended.
    std::memset(static_cast<void*>(&s), 0x5a, sizeof s);
    // One call both clears the record and loads the profile: the values with a key get their
    // defaults, and the other fields checked here come out as zero or null.
    ClearPrintSettings(s);
    EXPECT_EQ(s.Layout, 1301);
    EXPECT_EQ(s.Memo, 0);
    EXPECT_EQ(s.PrintHeaderFooter, 1);
    EXPECT_EQ(s.Separator, 1305);
    EXPECT_EQ(s.Orientation, 2);
    EXPECT_EQ(s.MarginLeft, 20);
    EXPECT_EQ(s.MarginTop, 20);
    EXPECT_EQ(s.MarginRight, 20);
    EXPECT_EQ(s.MarginBottom, 20);
    EXPECT_EQ(s.nupEnabled, 0);
    EXPECT_EQ(s.document, nullptr);
    EXPECT_EQ(s.pageForm, nullptr);
    EXPECT_EQ(s.sheetHeader.Text[0], '\0');
    EXPECT_EQ(s.copies, 0);
}

TEST_F(PackedPrintTest, WrittenValuesRoundTripThroughTheFile)
{
    PrintSettings s;
    ClearPrintSettings(s);
    // Each stored value differs from its default, so a key that was not written would read back
    // wrong. The four margins also differ from each other, which would show two of them swapped,
    // and 0 and 999 are the smallest and largest margins taken.
    s.Layout = 1303;
    s.Memo = 1;
    s.PrintHeaderFooter = 0;
    s.Separator = 1309;
    s.Orientation = 1;
    s.MarginLeft = 0;
    s.MarginTop = 999;
    s.MarginRight = 7;
    s.MarginBottom = 35;
    s.nupEnabled = 1;
    s.printPercent = 250;
    ASSERT_TRUE(WritePackedPrint(s));
    CloseProfile(); // read back from the file, not from memory
    // Reads one key directly, which fixes the section and key name in the file and not only that
    // writing and reading agree.
    EXPECT_EQ(GetProfileInt("PackedPrint", "Separator", 0), 1309u);

    PrintSettings r;
    ClearPrintSettings(r);
    EXPECT_EQ(r.Layout, 1303);
    EXPECT_EQ(r.Memo, 1);
    EXPECT_EQ(r.PrintHeaderFooter, 0);
    EXPECT_EQ(r.Separator, 1309);
    EXPECT_EQ(r.Orientation, 1);
    EXPECT_EQ(r.MarginLeft, 0);
    EXPECT_EQ(r.MarginTop, 999);
    EXPECT_EQ(r.MarginRight, 7);
    EXPECT_EQ(r.MarginBottom, 35);
    // Neither the switch nor the percentage is kept.
    EXPECT_EQ(r.nupEnabled, 0);
    EXPECT_EQ(r.printPercent, 0);
}

// Values edited in the file by hand or by another program: each one out of
// its range reads as that key's default, the others are kept.
TEST_F(PackedPrintTest, HostileValuesReadAsTheirDefaults)
{
    struct Case
    {
        const char* key;
        const char* text;
        int want;
    };
    // Layouts run from 1301 to 1303 and separators from 1305 to 1309, and the rows try the number
    // on either side. "0x516" is read as hexadecimal: 5 × 256 + 22 = 1302. "text" reads as 0,
    // which is a valid margin, so it gives 0 and not the default of 20. 2147483648 is one more
    // than a 32-bit int holds and falls back to 20.
    const Case cases[] = {
        {"Layout", "1300", 1301},
        {"Layout", "1304", 1301},
        {"Layout", "0x516", 1302},
        {"Memo", "2", 0},
        {"Memo", "-1", 0},
        {"PrintHeaderFooter", "7", 1},
        {"Separator", "1304", 1305},
        {"Separator", "1310", 1305},
        {"Separator", "1307", 1307},
        {"Orientation", "0", 2},
        {"Orientation", "3", 2},
        {"Orientation", "1", 1},
        {"MarginLeft", "-1", 20},
        {"MarginTop", "1000", 20},
        {"MarginRight", "2147483648", 20},
        {"MarginBottom", "text", 0},
        {"MarginLeft", "999", 999},
        {"MarginTop", " 5", 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        // A null key removes the whole section, so each row is read with its own key alone in the
        // profile.
        ASSERT_TRUE(WriteProfileString("PackedPrint", nullptr, nullptr));
        ASSERT_TRUE(WriteProfileString("PackedPrint", c.key, c.text));
        PrintSettings s;
        ClearPrintSettings(s);
        // The last branch takes any name not listed, so a row for a new key needs a branch of its
        // own or it would be compared with MarginBottom.
        const int got = std::strcmp(c.key, "Layout") == 0              ? s.Layout
                        : std::strcmp(c.key, "Memo") == 0              ? s.Memo
                        : std::strcmp(c.key, "PrintHeaderFooter") == 0 ? s.PrintHeaderFooter
                        : std::strcmp(c.key, "Separator") == 0         ? s.Separator
                        : std::strcmp(c.key, "Orientation") == 0       ? s.Orientation
                        : std::strcmp(c.key, "MarginLeft") == 0        ? s.MarginLeft
                        : std::strcmp(c.key, "MarginTop") == 0         ? s.MarginTop
                        : std::strcmp(c.key, "MarginRight") == 0       ? s.MarginRight
                                                                       : s.MarginBottom;
        EXPECT_EQ(got, c.want);
    }
}

TEST(NupGridTest, TableOfLayouts)
{
    struct Case
    {
        int layout;
        bool memo;
        int orientation;
        NupGrid want;
    };
    // In each row the grid is rotated exactly when the paper's orientation differs from the one
    // asked for. Layout 1303 in portrait puts 4 by 2 pages on a turned sheet. With the memo column
    // part of the cells hold no page: layout 1302 has 2 by 2 cells for 2 pages, and 1303 has 2 by
    // 3 cells for 3.
    const Case cases[] = {
        {1301, false, 1, {2, 1, true, 2, 2}},  {1301, false, 2, {1, 2, true, 2, 1}},
        {1302, false, 1, {2, 2, false, 4, 1}}, {1302, false, 2, {2, 2, false, 4, 2}},
        {1303, false, 1, {4, 2, true, 8, 2}},  {1303, false, 2, {2, 4, true, 8, 1}},
        {1301, true, 1, {1, 1, true, 1, 2}},   {1301, true, 2, {1, 1, true, 1, 1}},
        {1302, true, 1, {2, 2, false, 2, 1}},  {1302, true, 2, {2, 2, false, 2, 2}},
        {1303, true, 1, {2, 3, false, 3, 1}},  {1303, true, 2, {2, 3, true, 3, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.layout << " memo " << c.memo << " orientation " << c.orientation);
        const NupGrid g = GetNupGrid(c.layout, c.memo, c.orientation);
        EXPECT_EQ(g.columns, c.want.columns);
        EXPECT_EQ(g.rows, c.want.rows);
        EXPECT_EQ(g.rotated, c.want.rotated);
        EXPECT_EQ(g.pagesPerSheet, c.want.pagesPerSheet);
        EXPECT_EQ(g.paperOrientation, c.want.paperOrientation);
    }
}

TEST(NupGridTest, OffGivesOneCellInTheRememberedOrientation)
{
    PrintSettings s{};
    s.Layout = 1303;
    s.Orientation = 1;
    // Left over from an earlier n-up print, so the first call has to reset them and cannot pass by
    // leaving them alone.
    s.columns = 4;
    s.rows = 2;
    s.rotated = 1;
    ApplyNupGrid(s, 2);
    EXPECT_EQ(s.columns, 1);
    EXPECT_EQ(s.rows, 1);
    EXPECT_EQ(s.rotated, 0);
    // While n-up is off the orientation comes from the argument, 2, and not from s.Orientation,
    // which is 1.
    EXPECT_EQ(s.paperOrientation, 2);
    // With the switch on, the same call gives the table's row for layout 1303, no memo column and
    // orientation 1: 4 by 2, rotated, on paper orientation 2.
    s.nupEnabled = 1;
    ApplyNupGrid(s, 2);
    EXPECT_EQ(s.columns, 4);
    EXPECT_EQ(s.rows, 2);
    EXPECT_EQ(s.rotated, 1);
    EXPECT_EQ(s.paperOrientation, 2);
}

TEST(SheetInfoTest, BlockRoundTrips)
{
    PrintSettings s{};
    PageInfoData info{};
    std::strcpy(info.Header.Text, "&p/&o");
    std::strcpy(info.Footer.Text, "&a");
    info.PageType = 3;
    info.FixedPos = 1;
    SetSheetInfo(s, info);
    const PageInfoData back = GetSheetInfo(s);
    // Compares the whole record, including the bytes after each text's end. These match because
    // info started zeroed and the block is carried over whole.
    EXPECT_EQ(std::memcmp(&back, &info, sizeof info), 0);
    // Stops the build if the record changes size, since the block is handled as raw bytes.
    static_assert(sizeof(PageInfoData) == 364);
}

} // namespace

} // namespace print_settings_test
