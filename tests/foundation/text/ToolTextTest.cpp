#include "foundation/text/ToolText.h"

#include "tests/support/TextTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

// This file's own names, apart from those of the files built with it.
namespace tool_text_test
{

namespace
{
// "漢a字" in code page 932: two double-byte characters around an ASCII one.
const char kMixed[] = "\x8A\xBF"
                      "a"
                      "\x8E\x9A";

TEST(ToolTextTest, CountsDoubleByteCharactersAsOne)
{
    struct Case
    {
        const char* text;
        int chars;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {kMixed, 3},
        {"\x82\xA0\x82\xA2", 2}, // two hiragana
        {"\xB1\xB2", 2},         // half-width katakana are single bytes
        {"ab\x82", 3},           // a lead byte cut off at the end stands alone
        {"\x81\x0A"
         "x",
         2}, // a lead byte takes whatever byte follows
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CountCharsForFontSz(c.text), c.chars);
        EXPECT_EQ(CountCharsForFont(CString(c.text)), c.chars);
    }
    EXPECT_EQ(CountCharsForFontSz(nullptr), 0);
    // Code page 1252 has no lead bytes.
    EXPECT_EQ(CountCharsForFontSz(kMixed, 1252), 5);
}

TEST(ToolTextTest, ByteKindsFollowTheCharacters)
{
    struct Case
    {
        const char* text;
        int pos;
        int kind;
    };
    const Case cases[] = {
        {kMixed, 0, 1},
        {kMixed, 1, 2},
        {kMixed, 2, 0},
        {kMixed, 3, 1},
        {kMixed, 4, 2},
        {kMixed, 5, -1},
        {kMixed, -1, -1},
        {"", 0, -1},
        // 0x8A is a trail byte here, not a lead byte: the walk decides.
        {"\x8A\x8A\x8A\x8A", 1, 2},
        {"\x8A\x8A\x8A\x8A", 2, 1},
        // A control byte after a lead byte reports as single.
        {"\x81\x0A"
         "x",
         1, 0},
        {"\x81\x0A"
         "x",
         2, 0},
        {"ab\x82", 2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::string(c.text)) << " pos " << c.pos);
        EXPECT_EQ(GetDBCSByteKindSz(c.text, c.pos), c.kind);
        EXPECT_EQ(GetDBCSByteKind(CString(c.text), c.pos), c.kind);
    }
    EXPECT_EQ(GetDBCSByteKindSz(kMixed, 0, 1252), 0);
}

TEST(ToolTextTest, InsertStringAtFrontNeedsRoom)
{
    char buffer[8] = "cd";
    EXPECT_TRUE(InsertStringAtFront(buffer, sizeof buffer, "ab"));
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_TRUE(InsertStringAtFront(buffer, sizeof buffer, ""));
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_TRUE(InsertStringAtFront(buffer, sizeof buffer, "xyz"));
    EXPECT_STREQ(buffer, "xyzabcd"); // exactly full
    EXPECT_FALSE(InsertStringAtFront(buffer, sizeof buffer, "!"));
    EXPECT_STREQ(buffer, "xyzabcd");

    char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_FALSE(InsertStringAtFront(unterminated, sizeof unterminated, ""));
}

TEST(ToolTextTest, IsSpecialTextByteIsAlwaysFalse)
{
    for (int b = 0; b < 256; ++b)
        EXPECT_FALSE(IsSpecialTextByte(static_cast<BYTE>(b))) << b;
}

// Every byte is 10 units wide, as in a fixed-pitch font.
int TenPerByte(const char*, int nLength)
{
    return 10 * nLength;
}

TEST(ToolTextTest, AbbreviateTextReturnsFittingTextItself)
{
    const char* text = "abcdef";
    EXPECT_EQ(AbbreviateText(text, 60, 0, TenPerByte), text);
    EXPECT_EQ(AbbreviateText(text, 70, 10, TenPerByte), text);
    const char* empty = "";
    EXPECT_EQ(AbbreviateText(empty, 0, 5, TenPerByte), empty);
}

TEST(ToolTextTest, AbbreviateTextCutsToFitWithEllipsis)
{
    struct Case
    {
        const char* text;
        int width, margin;
        const char* expected;
    };
    const Case cases[] = {
        {"abcdefgh", 79, 0, "abcd..."}, // 4 bytes + "..." = 70
        {"abcdefgh", 70, 0, "abcd..."},
        {"abcdefgh", 69, 0, "abc..."},
        {"abcdefgh", 79, 15, "abc..."},
        {"abcdefgh", 5, 0, "a..."}, // never less than one character
        // A double-byte character is dropped whole, never split.
        {kMixed, 49, 0,
         "\x8A\xBF"
         "..."}, // "漢a" + "..." would be 60
        {"\x8A\xBF"
         "a"
         "\x8E\x9A"
         "bcd",
         79, 0,
         "\x8A\xBF"
         "a..."},
        {"\x8A\xBF\x8E\x9A", 20, 0,
         "\x8A\xBF"
         "..."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.text << " in " << c.width << " margin " << c.margin);
        EXPECT_STREQ(AbbreviateText(c.text, c.width, c.margin, TenPerByte), c.expected);
    }
}

TEST(ToolTextTest, AbbreviateTextBufferHoldsLongTextsPerThread)
{
    const std::string longText(5000, 'x');
    const char* shortened = AbbreviateText(longText.c_str(), 40000, 0, TenPerByte);
    EXPECT_EQ(std::strlen(shortened), 3997u + 3);

    std::string other;
    std::thread([&] { other = AbbreviateText("abcdefgh", 50, 0, TenPerByte); }).join();
    EXPECT_EQ(other, "ab...");
    EXPECT_EQ(std::strlen(shortened), 4000u); // untouched by the other thread
}

TEST(ToolTextTest, AbbreviateTextMeasuresInTheContextsFont)
{
    // The bundled test face: single bytes half the height wide, double-byte
    // characters the full height.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    const LOGFONT small = TestLogFont(20), large = TestLogFont(40);
    CFont smallFont, largeFont;
    ASSERT_TRUE(smallFont.CreateFontIndirect(&small));
    ASSERT_TRUE(largeFont.CreateFontIndirect(&large));
    CFont* pOld = dc.SelectObject(&smallFont);
    ASSERT_EQ(dc.GetTextExtent("a", 1).cx, 10);

    const char* text = "abcdefgh";
    EXPECT_EQ(AbbreviateText(&dc, text, 80, 0), text);
    EXPECT_STREQ(AbbreviateText(&dc, text, 79, 0), "abcd...");
    EXPECT_STREQ(AbbreviateText(&dc, text, 79, 10), "abc...");
    EXPECT_STREQ(AbbreviateText(&dc, kMixed, 49, 0), "\x8A\xBF"
                                                     "...");

    dc.SelectObject(&largeFont);
    EXPECT_STREQ(AbbreviateText(&dc, text, 159, 0), "abcd...");
    EXPECT_EQ(AbbreviateText(&dc, text, 160, 0), text);
    dc.SelectObject(pOld);

    EXPECT_EQ(AbbreviateText(nullptr, text, 10, 0), text);
}

TEST(ToolTextTest, FormatTenths)
{
    struct Case
    {
        int tenths;
        const char* text;
    };
    const Case cases[] = {
        {125, "12.5"},
        {120, "12"},
        {0, "0"},
        {5, "0.5"},
        {-15, "-1.5"},
        {-5, "-0.5"},
        {-20, "-2"},
        {2147483647, "214748364.7"},
        {-2147483647 - 1, "-214748364.8"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tenths);
        EXPECT_STREQ(FormatTenths(c.tenths), c.text);
    }
}
} // namespace

} // namespace tool_text_test
