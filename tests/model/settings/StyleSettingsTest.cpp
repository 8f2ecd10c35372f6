/*
 * Checks how the application's style table passes through the program profile and which built-in
 * styles complete it. The fixture gives each test a newly opened profile and a default table.
 * Tests fill a CStyleTable, store it with WriteStyleTable or change single profile keys, then call
 * ReadStyleTable and compare names, fields or whole entries. Flags and F reduce the seven lock
 * values of an entry to one number, so a row of expectations needs one column for them.
 */
#include "resources/Tamble/Tamble.h"
#include "tests/model/settings/SettingsFixture.h"

#include <cstring>

// This file's own names, apart from those of the files built with it.
namespace style_settings_test
{

namespace
{

using StyleSettingsTest = SettingsTest;

constexpr COLORREF kNone = 0xFFFFFFFF;

// The lock flags 1 to 7 of an entry as a bit set (bit n for flag n).
int Flags(const StyleEntry& e)
{
    // The order carries the numbering: element n - 1 is flag n, so FillRequired in fifth place is
    // flag 5. Moving an element changes what the F(n) expectations below mean.
    const LONG flags[] = {e.ReservedLock, e.LockShape,  e.LockLineStyle,   e.LockFill,
                          e.FillRequired, e.LockShadow, e.NoSpecialEffects};
    int bits = 0;
    // Any nonzero value counts as set, and bit 0 stays clear because the numbering starts at 1.
    for (int n = 1; n <= 7; n++)
        bits |= flags[n - 1] ? 1 << n : 0;
    return bits;
}

// Builds the expected side of Flags: F(5) | F(7) is 32 + 128 = 160.
constexpr int F(int n)
{
    return 1 << n;
}

std::string Name(const StyleEntry& e)
{
    return std::string(e.Name, static_cast<size_t>(e.GetNameLength()));
}

// With no styles stored, reading yields the built-in ones alone: 5 in named, 10 numbered stages
// and 23 in after make the 38. The row numbers of the next test rest on this order.
TEST_F(StyleSettingsTest, TheBuiltInStylesComeInOrderWithTambleNames)
{
    ReadStyleTable(GetAppStyleTable());
    const CStyleTable& table = GetAppStyleTable();
    ASSERT_EQ(table.GetCount(), 38);
    EXPECT_EQ(table.GetDefaultName(), OlvoLoadString(40011));
    EXPECT_EQ(table.GetNumberedFormat(), OlvoLoadString(40014));
    const UINT named[] = {40090, 40011, 40212, 40009, 40010};
    const UINT after[] = {40158, 40159, 40112, 40113, 40092, 40109, 40108, 40106, 40205, 40107, 40096, 40329,
                          40330, 40160, 40161, 40093, 40514, 40515, 40518, 40517, 40519, 40520, 40139};
    std::vector<std::string> expected;
    for (UINT id : named)
        expected.push_back(OlvoLoadString(id).Str());
    for (int n = 1; n <= 10; n++)
    {
        CString stage;
        stage.Format(OlvoLoadString(40014), n);
        expected.push_back(stage.Str());
    }
    for (UINT id : after)
        expected.push_back(OlvoLoadString(id).Str());
    for (int i = 0; i < 38; i++)
    {
        SCOPED_TRACE(i + 1);
        // If a resource string were empty, both sides could be empty and still match, so that is
        // ruled out first.
        EXPECT_FALSE(expected[static_cast<size_t>(i)].empty());
        EXPECT_EQ(Name(*table.GetAt(i)), expected[static_cast<size_t>(i)]);
    }
}

// Needs no stored table, as AddBuiltInStyles fills an empty one directly. Rows count from 1 in the
// order of the previous test, so row 6 is the first numbered stage and row 20 the style named by
// string 40092.
TEST_F(StyleSettingsTest, BuiltInStylesCarryTheirValues)
{
    CStyleTable table(0, OlvoLoadString(40011), OlvoLoadString(40014));
    AddBuiltInStyles(table);
    ASSERT_EQ(table.GetCount(), 38);
    const std::string normal = GetDefaultNormalFont().Str();
    const std::string fixed = GetDefaultFixedFont().Str();
    const struct
    {
        int row;
        const std::string& face;
        int size;
        COLORREF text;
        COLORREF back;
        int shape;
        int lineWidth;
        COLORREF line;
        COLORREF fill;
        int doc;
        int flags;
    } rows[] = {
        {1, normal, 80, 0, kNone, 0, 1, 0, kNone, 1, 0},
        {2, fixed, 80, 0, kNone, 0, 1, 0, 0xFFFFFF, 0, F(5) | F(7)},
        {4, normal, 220, 0, kNone, 1, 1, 0, 0xFFFFFF, 0, F(7)},
        {6, normal, 80, 0x0000FF, kNone, 0, 3, 0x0000FF, kNone, 0, F(1) | F(2) | F(3) | F(7)},
        {9, normal, 140, 0, kNone, 0, 3, 0, kNone, 0, F(1) | F(2) | F(3) | F(7)},
        {15, normal, 260, 0xFF0000, kNone, 0, 3, 0xFF0000, kNone, 0, F(1) | F(2) | F(3) | F(7)},
        {17, normal, 80, 0, 0xFFFFFF, 8, 1, 0, 0, 1, F(2)},
        {18, normal, 80, 0, kNone, 1, 1, 0, 0xFFFFFF, 0, F(7)},
        {20, normal, 80, 0xFF0000, kNone, 0, 1, 0, kNone, 1, F(5) | F(7)},
        {23, normal, 80, 0, kNone, 1, 3, 0, kNone, 1, F(2) | F(4) | F(6)},
        {33, normal, 80, 0, kNone, 0, 0, 0x0000FF, 0xFFFFFF, 0, F(7)},
        {38, normal, 110, 0, 0xFFFFFF, 1, 1, 0, 0xFFFFFF, 0, F(7)},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.row);
        const StyleEntry& e = *table.GetAt(r.row - 1);
        EXPECT_EQ(std::string(e.Japan.Name), r.face);
        EXPECT_EQ(std::string(e.AlNum.Name), r.face);
        EXPECT_EQ(e.Japan.CharSet, 128);
        EXPECT_EQ(e.AlNum.CharSet, 128);
        EXPECT_EQ(e.FontSize, r.size);
        EXPECT_EQ(e.TextColor, r.text);
        EXPECT_EQ(e.BackColor, r.back);
        EXPECT_EQ(e.Shape, r.shape);
        EXPECT_EQ(e.Width, r.lineWidth);
        EXPECT_EQ(e.Foreground, r.line);
        EXPECT_EQ(e.Background, r.fill);
        EXPECT_EQ(e.HideOnDoc, r.doc);
        EXPECT_EQ(Flags(e), r.flags);
        EXPECT_EQ(e.UserDefine, 0);
        EXPECT_EQ(e.Depth, 4);
        EXPECT_EQ(e.StrikeOut, 0);
    }
    EXPECT_EQ(table.GetAt(16)->Style, 8); // 波及する
    EXPECT_EQ(table.GetAt(16)->Effect, 16u);
    EXPECT_EQ(table.GetAt(24)->Shadow, 2); // クリティカル作業
}

// A stored style wins over the built-in one of its name, except in two lock values: FillRequired
// is cleared before writing, yet it and NoSpecialEffects read as 1, as in row 2 of the built-in
// styles.
TEST_F(StyleSettingsTest, AStoredStyleOfABuiltInNameKeepsItsValues)
{
    const CString card = OlvoLoadString(40011);
    const CString hyperlink = OlvoLoadString(40092);
    CStyleTable stored(0, card, OlvoLoadString(40014));
    StyleEntry* pCard = stored.AddStyle(TRUE, card, "J", "L", 150, 0x0000FF, 0x00FF00, 3, 1, 1, 2, 2, 5, 4, 2, 0x111111,
                                        kNone, 1, 7, 2, 1);
    pCard->FillRequired = 0;
    stored.AddStyle(FALSE, hyperlink, "J", "J", 80, 0, kNone, 0, 0, 0, 0, 0, 0, 0, 1, 0, kNone, 0, 4, 0, 0);
    const StyleEntry storedCard = *stored.GetAt(0);
    WriteStyleTable(stored);

    CStyleTable& table = GetAppStyleTable();
    ReadStyleTable(table);
    ASSERT_EQ(table.GetCount(), 38); // the two stored styles and 36 added
    StyleEntry expected = storedCard;
    expected.FillRequired = 1;
    expected.NoSpecialEffects = 1;
    EXPECT_EQ(std::memcmp(table.GetAt(0), &expected, sizeof(StyleEntry)), 0);
    EXPECT_EQ(Flags(*table.GetAt(0)), F(5) | F(7));
    // A stored hyperlink style keeps its hidden-in-the-document value.
    EXPECT_EQ(Name(*table.GetAt(1)), hyperlink.Str());
    // The built-in style has 1 here (row 20 above), so 0 shows that the stored value was kept.
    EXPECT_EQ(table.GetAt(1)->HideOnDoc, 0);
    // Index 2 holds the first built-in style that was not stored: missing ones follow the stored
    // ones in built-in order.
    EXPECT_EQ(Name(*table.GetAt(2)), OlvoLoadString(40090).Str());
}

TEST_F(StyleSettingsTest, AStoredStyleWithoutANameDropsTheStoredTable)
{
    CStyleTable stored(0, "", "");
    stored.AddStyle(TRUE, "First", "J", "J", 80, 0, kNone, 0, 0, 0, 0, 0, 0, 0, 1, 0, kNone, 0, 4, 0, 0);
    stored.AddStyle(TRUE, "Second", "J", "J", 80, 0, kNone, 0, 0, 0, 0, 0, 0, 0, 1, 0, kNone, 0, 4, 0, 0);
    WriteStyleTable(stored);
    // Count now promises a third style that was never written, so its name reads as empty. That
    // one nameless style discards the two good ones as well.
    WriteProfileInt("StyleTable", "Count", 3);
    ReadStyleTable(GetAppStyleTable());
    EXPECT_EQ(GetAppStyleTable().GetCount(), 38);
    EXPECT_EQ(GetAppStyleTable().Find("First"), nullptr);

    // Sections count from 0, so this blanks the name of Second. First is still whole in the
    // profile but must go too.
    WriteProfileString("StyleTable\\Style - 1", LoadStringList(40099)[0], "");
    WriteProfileInt("StyleTable", "Count", 2);
    ReadStyleTable(GetAppStyleTable());
    EXPECT_EQ(GetAppStyleTable().Find("First"), nullptr);
    EXPECT_EQ(GetAppStyleTable().GetCount(), 38);
}

// Entry 1 has no name and is skipped, so A and C become Style - 0 and Style - 1 under a Count of
// 2.
TEST_F(StyleSettingsTest, TheTableIsWrittenWithoutGaps)
{
    CStyleTable table(3, "", "");
    table.GetAt(0)->SetName("A");
    table.GetAt(2)->SetName("C");
    table.GetAt(2)->FontSize = -5;
    // As a SHORT this is -32768. The profile must show the unsigned text 32768, and reading must
    // restore the same 16 bits.
    table.GetAt(2)->Width = static_cast<SHORT>(0x8000);
    WriteStyleTable(table);
    // Without this, the checks could be answered from what the process still holds instead of from
    // the file.
    Reopen();
    EXPECT_EQ(GetProfileInt("StyleTable", "Count", 0), 2u);
    const CString nameKey = LoadStringList(40099)[0];
    EXPECT_EQ(GetProfileString("StyleTable\\Style - 1", nameKey), "C");
    EXPECT_EQ(GetProfileString("StyleTable\\Style - 1", LoadStringList(40099)[14]), "32768");
    CStyleTable read;
    ReadStyleTable(read);
    const StyleEntry* pC = read.Find("C");
    ASSERT_NE(pC, nullptr);
    EXPECT_EQ(pC->FontSize, -5);
    EXPECT_EQ(static_cast<WORD>(pC->Width), 0x8000);
}

TEST_F(StyleSettingsTest, FontBlocksUseNineKeysAndHoldBytes)
{
    FontRecord font;
    // Clears the bytes behind the short name and any padding, since the memcmp below compares
    // those too.
    std::memset(&font, 0, sizeof(font));
    std::strcpy(font.Name, "Face");
    font.CharSet = 128;
    font.PitchAndFamily = 49;
    font.Reserved[2] = 255;
    WriteStyleFont("S", "L", font);
    for (const char* key : {"L", "LCharSet", "LOutPrecision", "LClipPrecision", "LQuality", "LPitchAndFamily",
                            "LReserved[0]", "LReserved[1]", "LReserved[2]"})
    {
        SCOPED_TRACE(key);
        EXPECT_TRUE(ProfileKeyExists("S", key));
    }
    FontRecord read;
    ReadStyleFont("S", "L", read);
    EXPECT_EQ(std::memcmp(&read, &font, sizeof(font)), 0);

    // Numbers outside a byte are clamped, 300 to 255 and -2 to 0, and a face name of 50 characters
    // is cut to 31.
    WriteProfileInt("S", "LCharSet", 300);
    WriteProfileInt("S", "LQuality", -2);
    WriteProfileString("S", "L", std::string(50, 'n').c_str());
    ReadStyleFont("S", "L", read);
    EXPECT_EQ(read.CharSet, 255);
    EXPECT_EQ(read.Quality, 0);
    EXPECT_EQ(std::string(read.Name), std::string(31, 'n'));
}

// The first call takes its name from string 40009. The second finds that name in the table and
// returns null instead of adding a duplicate.
TEST_F(StyleSettingsTest, AddStyleFromResourceNamesTheStyleFromTamble)
{
    CStyleTable table(0, "", "");
    StyleEntry* pEntry =
        AddStyleFromResource(table, TRUE, 40009, "J", "J", 90, 0, kNone, 0, 0, 0, 1, 1, 1, 0, 1, 0, kNone, 0, 4, 0, 1);
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(Name(*pEntry), OlvoLoadString(40009).Str());
    EXPECT_EQ(pEntry->UserDefine, TRUE);
    EXPECT_EQ(
        AddStyleFromResource(table, TRUE, 40009, "J", "J", 90, 0, kNone, 0, 0, 0, 1, 1, 1, 0, 1, 0, kNone, 0, 4, 0, 1),
        nullptr);
}

} // namespace

} // namespace style_settings_test
