/*
 * Runs the number-to-text and text-to-number functions over tables of inputs and expected results.
 * Japanese expectations are written in UTF-8, so J turns an input into the text the functions take
 * and U turns a result back before the comparison. The checks in the table loops are non-fatal: a
 * failing row prints its input and the loop goes on.
 */
#include "foundation/text/Numbering.h"

#include "tests/support/Japanese.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace numbering_test
{

TEST(FormatOrdinal, WritesEveryStyle)
{
    struct Case
    {
        int value;
        int style;
        const char* expected; // UTF-8
    };
    // Styles 5 to 8 count in letters and have no zero digit: 52 is 1 x 26 + 26, hence "az", and
    // 703 is 1 x 676 + 1 x 26 + 1, hence "aaa". Style 4 leaves out a one before ten, hundred and
    // thousand, so 1100 takes two characters while 2000 keeps its two.
    const Case cases[] = {
        {14, 0, "14"},         {-3, 0, "-3"},       {14, 1, "１４"},        {10, 1, "１０"},
        {1005, 1, "１００５"}, {0, 1, "０"},        {14, 2, "xiv"},         {4, 2, "iv"},
        {9, 2, "ix"},          {88, 2, "lxxxviii"}, {3999, 2, "mmmcmxcix"}, {1994, 3, "MCMXCIV"},
        {2444, 3, "MMCDXLIV"}, {14, 4, "十四"},     {1000, 4, "千"},        {1100, 4, "千百"},
        {1010, 4, "千十"},     {105, 4, "百五"},    {2000, 4, "二千"},      {20, 4, "二十"},
        {3040, 4, "三千四十"}, {11, 4, "十一"},     {121, 4, "百二十一"},   {9999, 4, "九千九百九十九"},
        {0, 4, "０"},          {1, 5, "a"},         {14, 5, "n"},           {26, 5, "z"},
        {27, 5, "aa"},         {52, 5, "az"},       {53, 5, "ba"},          {702, 5, "zz"},
        {703, 5, "aaa"},       {14, 6, "N"},        {702, 6, "ZZ"},         {14, 7, "ｎ"},
        {27, 7, "ａａ"},       {14, 8, "Ｎ"},       {26, 8, "Ｚ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U(FormatOrdinal(c.value, c.style)), c.expected) << c.value << " in style " << c.style;
}

TEST(FormatOrdinal, GivesEmptyTextOutsideWhatAStyleCanShow)
{
    // Unknown styles come first, then values a style has no sign for: Roman numerals and letters
    // have no zero, and 10000 is past styles 3 and 4. Negative numbers are refused too, though
    // style 0 writes them.
    const struct
    {
        int value;
        int style;
    } cases[] = {{14, 9}, {14, -1}, {0, 2}, {10000, 3}, {10000, 4}, {0, 5}, {0, 8}, {-1, 1}, {-5, 4}, {-5, 6}};
    for (const auto& c : cases)
        EXPECT_TRUE(FormatOrdinal(c.value, c.style).IsEmpty()) << c.value << " in style " << c.style;
}

TEST(FormatOrdinal, ReturnsLongOrdinalsWhole)
{
    // These outgrow the 8-byte buffers that page and heading numbers were
    // once written into.
    EXPECT_EQ(FormatOrdinal(88, 2).GetLength(), 8);
    // Seven characters of two bytes, as GetLength counts bytes.
    EXPECT_EQ(FormatOrdinal(7777, 4).GetLength(), 14);
    EXPECT_EQ(FormatOrdinal(3888, 3), CString("MMMDCCCLXXXVIII"));
}

// One bad character empties the whole result; no leading part is kept. A sign may stand only in
// front, and a second point is refused even when the two differ in width.
TEST(ToHalfWidthNumber, ConvertsFullWidthAndRefusesAnythingElse)
{
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"－１２．５", "-12.5"},
        {"＋７", "+7"},
        {"12.5", "12.5"},
        {"-.5", "-.5"},
        {"１2３", "123"},
        {"1-2", ""},
        {"1.2.3", ""},
        {"1．2.3", ""},
        {"12a", ""},
        {"１２円", ""},
        {" 12", ""},
        {"", ""},
        {"--1", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U(ToHalfWidthNumber(J(c.text))), c.expected) << c.text;
    EXPECT_TRUE(ToHalfWidthNumber(nullptr).IsEmpty());
}

// Unlike ToHalfWidthNumber, this stops at the first character that does not belong and keeps what
// it has. A sign does not belong, so "-4" gives 0.
TEST(ParseNumberText, ReadsTheLeadingNumberInEitherWidth)
{
    const struct
    {
        const char* text;
        double expected;
    } cases[] = {
        {"１２．５cm", 12.5}, {"abc", 0}, {"42", 42}, {"3。25", 3.25}, {"1.5kg", 1.5},
        {"１0.0５", 10.05},   {"7.", 7},  {"", 0},    {"-4", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseNumberText(J(c.text)), c.expected) << c.text;
}

// Only the characters are looked at, not their order, so true does not promise a readable number:
// "" and "..." pass.
TEST(IsNumericText, AcceptsOnlyDigitsAndPoints)
{
    EXPECT_TRUE(IsNumericText(""));
    EXPECT_TRUE(IsNumericText("12.5"));
    EXPECT_TRUE(IsNumericText("..."));
    EXPECT_FALSE(IsNumericText("1,2"));
    EXPECT_FALSE(IsNumericText("-1"));
    EXPECT_FALSE(IsNumericText(J("１")));
}

// With scale 10, "210.25" gives 210 x 10 + 25 = 2125. Results too large for an int stop at
// INT_MAX.
TEST(ParseScaledDecimal, AddsTheDigitsAfterThePointUnscaled)
{
    EXPECT_EQ(ParseScaledDecimal("210.5", 10), 2105);
    EXPECT_EQ(ParseScaledDecimal("210.25", 10), 2125);
    EXPECT_EQ(ParseScaledDecimal("297", 10), 2970);
    EXPECT_EQ(ParseScaledDecimal("", 10), 0);
    EXPECT_EQ(ParseScaledDecimal("99999999999", 10), INT_MAX);
}

TEST(ParseDecimalPair, ReadsTheSecondAndFourthFieldOfAPaperText)
{
    const struct
    {
        const char* text;
        int x;
        int y;
    } cases[] = {
        {"Ａ０縦 840 x 1188 mm", 8400, 11880},
        {"A4 210 x 297 mm", 2100, 2970},
        {"B5 182.5 x 257 mm", 1825, 2570},
        {"A4", 0, 0},
        {"", 0, 0},
        // The fourth field counts only when a blank ends it.
        {"A4 210 x 297", 2100, 0},
        {"A4 210", 2100, 0},
    };
    for (const auto& c : cases)
    {
        const CPoint pair = ParseDecimalPair(J(c.text), 10);
        EXPECT_EQ(pair.x, c.x) << c.text;
        EXPECT_EQ(pair.y, c.y) << c.text;
    }
}

TEST(FormatStageLabel, FillsTheStageNumber)
{
    EXPECT_EQ(U(FormatStageLabel(3)), "第3段階");
}

// The kilobytes are cut, not rounded. In the exact form the digits after the point are the bytes
// left over: 5000 is 4 x 1024 + 904, hence "4.904KB", and 1025 leaves 1, hence "1.1KB".
TEST(FormatFileSize, WritesBytesAndKilobytes)
{
    const struct
    {
        ULONGLONG size;
        bool exact;
        const char* expected;
    } cases[] = {
        {0, false, "0B"},
        {1023, true, "1023B"},
        {1024, false, "1KB"},
        {5000, false, "4KB"},
        {5000, true, "4.904KB(5,000B)"},
        {1025, true, "1.1KB(1,025B)"},
        {1023999, false, "999KB"},
        {2000000, false, "1,953KB"},
        {1048576000, false, "1,024,000KB"},
        {4294967295u, false, "4,194,303KB"},
        // Large exact sizes keep the kilobyte text and give every byte group
        // its comma.
        {1000000, true, "976.576KB(1,000,000B)"},
        {2000000, true, "1,953KB(2,000,000B)"},
        {4294967295u, true, "4,194,303KB(4,294,967,295B)"},
        // A folder's total passes 4 GiB.
        {5368709120ull, true, "5,242,880KB(5,368,709,120B)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U(FormatFileSize(c.size, c.exact)), c.expected) << c.size << (c.exact ? " exact" : "");
}

} // namespace numbering_test
