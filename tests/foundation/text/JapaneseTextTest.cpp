/*
 * Tests the text helpers for Japanese in Shift-JIS: folding to half width, searching, truncating,
 * lowering case, charset and font queries, and date texts. Most cases are tables run through one
 * loop. J turns the readable literals of this source into the Shift-JIS bytes the helpers work on,
 * and U turns results back for comparison and messages. Where single bytes matter the tables spell
 * them in hex, because a trail byte can equal an ASCII character such as a backslash or the letter
 * A.
 */
#include "foundation/text/JapaneseText.h"

#include "framework/gdi/Dc.h"
#include "tests/support/Japanese.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace japanese_text_test
{

TEST(ToHalfWidthText, FoldsFullWidthCharacters)
{
    // Voiced katakana split in two, as ガ becomes ｶ and ﾞ. Small ヮ, ヵ and ヶ fold to the large
    // letter, ヰ and ヱ to ｲ and ｴ, while hiragana, kanji and signs such as ○ stay as they are.
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"ガッコウ", "ｶﾞｯｺｳ"},
        {"ＡＢＣ１２３ａｂｃ", "ABC123abc"},
        {"ひらがな", "ひらがな"},
        {"漢字 abc", "漢字 abc"},
        {"パピプペポ", "ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"},
        {"ヴァイオリン", "ｳﾞｧｲｵﾘﾝ"},
        {"ァィゥェォッャュョ", "ｧｨｩｪｫｯｬｭｮ"},
        {"ヮヰヱヲンヵヶ", "ﾜｲｴｦﾝｶｹ"},
        {"ダヂヅデド", "ﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞ"},
        {"　、。，．・：；？！゛゜", " ､｡,.･:;?!ﾞﾟ"},
        {"＾＿ー／｜（）［］｛｝「」", "^_ｰ/|()[]{}｢｣"},
        {"＋－＝＜＞＄％＃＆＊＠", "+-=<>$%#&*@"},
        {"○×", "○×"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U(ToHalfWidthText(J(c.text))), c.expected) << c.text;

    // Signs whose half-width forms are easiest to name by their bytes:
    // ￣ ‘ ′ ″ ￥ become ~ ` ' " and 0x5C.
    EXPECT_EQ(ToHalfWidthText("\x81\x50\x81\x65\x81\x8C\x81\x8D\x81\x8F"), CString("~`'\"\x5C"));
    // A null text gives an empty string.
    EXPECT_TRUE(ToHalfWidthText(nullptr).IsEmpty());
}

TEST(ToHalfWidthText, MapsEveryKatakanaToHalfWidthBytes)
{
    // With lead byte 0x83 these trail bytes span the full-width katakana, ァ to ヶ.
    for (int trail = 0x40; trail <= 0x96; ++trail)
    {
        const char text[3] = {'\x83', static_cast<char>(trail), '\0'};
        const CString half = ToHalfWidthText(text);
        // Shift-JIS skips 0x7F as a trail byte, so the pair must come back unchanged.
        if (trail == 0x7F) // not a character
        {
            EXPECT_EQ(half, CString(text)) << trail;
            continue;
        }
        // One byte for a plain letter, two when a sound mark is split off.
        ASSERT_GE(half.GetLength(), 1) << std::hex << trail;
        ASSERT_LE(half.GetLength(), 2) << std::hex << trail;
        for (int i = 0; i < half.GetLength(); ++i)
        {
            // char may be signed, which would make these bytes negative, so they are compared as
            // BYTE. The range runs from ｦ to ﾟ.
            const BYTE b = static_cast<BYTE>(half[i]);
            EXPECT_TRUE(b >= 0xA6 && b <= 0xDF) << std::hex << trail;
        }
    }
}

TEST(FindTextPosition, FindsTheFirstMatchAtACharacterBoundary)
{
    // Positions count bytes, but a match may start only where a character starts. In 83 83 41 83
    // 41 the first character is 83 83, so the 83 41 at offset 1 is no match and the one at offset
    // 3 is.
    const struct
    {
        const char* pattern;
        const char* text;
        int position; // -1: not found
    } cases[] = {
        {"ABC", "xxABCxx", 2},
        {"x", "x", 0},
        {"c", "abc", 2},
        {"abcd", "abc", -1},
        {"", "abc", 0},
        {"b", "abcb", 1},
        // 表 is 0x95 0x5C: its trail byte is a backslash.
        {"\\", "\x95\x5C", -1},
        {"\\", "\x95\x5C\\", 2},
        {"\x5C"
         "A",
         "\x95\x5C"
         "A",
         -1},
        // ア is 0x83 0x41: its trail byte is "A".
        {"A", "\x83\x41", -1},
        {"A",
         "\x83\x41"
         "A",
         2},
        {"\x83\x41", "x\x83\x41y", 1},
        // A pattern that starts with a lead byte may not start on a trail byte.
        {"\x83\x41", "\x83\x83\x41", -1},
        {"\x83\x41", "\x83\x83\x41\x83\x41", 3},
        // う is 0x82 0xA4, whose trail byte is the half-width comma.
        {"\xA4", "\x8E\x76\x82\xA4", -1},
        {"\xA4", "\x8E\x76\x82\xA4\xA4", 4},
        // A lead byte matches a one-byte pattern only first or standing
        // alone at the end.
        {"\x83", "a\x83\x41", -1},
        {"\x83", "\x83\x41", 0},
        {"\x83", "ab\x83", 2},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(FindTextPosition(c.pattern, c.text), c.position) << U(c.pattern) << " in " << U(c.text);
        EXPECT_EQ(FindInText(c.pattern, c.text), c.position >= 0) << U(c.pattern) << " in " << U(c.text);
    }
    // The two hiragana in front take two bytes each, hence 4.
    EXPECT_EQ(FindTextPosition(J("漢字"), J("この漢字は")), 4);
    // A null pattern or text counts as not found, unlike an empty pattern, which matches at 0.
    EXPECT_EQ(FindTextPosition(nullptr, "abc"), -1);
    EXPECT_EQ(FindTextPosition("a", nullptr), -1);
    EXPECT_FALSE(FindInText(nullptr, "abc"));
}

TEST(ContainsText, IgnoresWidthAndCaseUnlessAsked)
{
    // The first flag makes width count, the second case. Against full-width lower-case text, "ABC"
    // matches only with both off, while "abc" still matches when case alone counts.
    const CString fullWidth = J("ａｂｃ");
    EXPECT_TRUE(ContainsText("ABC", fullWidth, false, false));
    EXPECT_FALSE(ContainsText("ABC", fullWidth, true, false));
    EXPECT_FALSE(ContainsText("ABC", fullWidth, false, true));
    EXPECT_TRUE(ContainsText("abc", fullWidth, false, true));
    EXPECT_TRUE(ContainsText("ABC", "xabcx", true, false));
    // Folding works on voiced letters too, where one full-width character equals two half-width
    // ones.
    EXPECT_TRUE(ContainsText(J("ｶﾞｯｺｳ"), J("ガッコウ"), false, false));
}

TEST(CopyStringTruncated, NeverSplitsADoubleByteCharacter)
{
    const CString text = J("漢字");
    // The text is two characters of two bytes. A limit of 3 would split the second, so 2 bytes are
    // copied; code page 437 has no double-byte characters, so there all 3 are.
    const struct
    {
        int limit;
        UINT codePage;
        int copied;
    } cases[] = {{3, 932, 2}, {4, 932, 4}, {1, 932, 0}, {0, 932, 0}, {10, 932, 4}, {3, 437, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit << " code page " << c.codePage);
        char out[16];
        // The fill tells bytes the call cleared from bytes it never touched.
        std::memset(out, 'X', sizeof out);
        EXPECT_EQ(CopyStringTruncated(out, text, c.limit, c.codePage), c.copied);
        EXPECT_EQ(std::memcmp(out, text.GetString(), static_cast<size_t>(c.copied)), 0);
        // The limit plus one byte is cleared, and nothing beyond it is touched.
        for (int i = c.copied; i <= c.limit; ++i)
            EXPECT_EQ(out[i], '\0') << "at " << i;
        EXPECT_EQ(out[c.limit + 1], 'X');
    }
}

TEST(LowerCaseAfterFirst, KeepsAnAsciiFirstLetterAndEveryTrailByte)
{
    // Whatever the first character is, it stays, and lowering begins after it: in 一ABC all three
    // letters change. The literals are split after hex escapes because a following A, B or C would
    // be read as another hex digit.
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"ABC", "Abc"},
        {"\x88\xEA"
         "ABC",
         "\x88\xEA"
         "abc"}, // 一ABC
        {"\xB1"
         "BC",
         "\xB1"
         "bc"}, // ｱBC
        {"X\x83\x41"
         "A",
         "X\x83\x41"
         "a"}, // Xア A: the trail byte 0x41 stays
        {"", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(U(c.text));
        char buffer[32];
        std::strcpy(buffer, c.text);
        EXPECT_STREQ(LowerCaseAfterFirst(buffer), c.expected);
    }
}

TEST(Charsets, KnowTheDoubleByteSetsAndTheirCodePages)
{
    // Here -1 means that the character set names no code page.
    const struct
    {
        int charset;
        bool farEast;
        int codePage;
    } cases[] = {{0, false, 437},  {128, true, 932}, {129, true, 949}, {134, true, 936},
                 {136, true, 950}, {1, false, -1},   {161, false, -1}, {255, false, -1}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(IsFarEastCharset(c.charset), c.farEast) << c.charset;
        EXPECT_EQ(CharsetToCodePage(c.charset), c.codePage) << c.charset;
    }
}

namespace
{
// Only the character set varies between the fonts, so a differing result can come from nothing
// else.
LOGFONT LogFontOfCharset(BYTE charset)
{
    LOGFONT lf{};
    lf.lfHeight = 20;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = charset;
    return lf;
}

// The character sets the font tests go through, with their code pages.
const struct FontCharsetCase
{
    BYTE charset;
    int codePage;
    bool farEast;
} kFontCharsets[] = {
    {ANSI_CHARSET, 437, false},
    {DEFAULT_CHARSET, -1, false},
    {SYMBOL_CHARSET, -1, false},
    {SHIFTJIS_CHARSET, 932, true},
    {129, 949, true},
    {134, 936, true},
    {136, 950, true},
    {161, -1, false},
};
} // namespace

TEST(FontCharsets, GiveTheCodePageAndFarEastTestOfTheFont)
{
    for (const FontCharsetCase& c : kFontCharsets)
    {
        SCOPED_TRACE(testing::Message() << "charset " << int(c.charset));
        const LOGFONT lf = LogFontOfCharset(c.charset);
        EXPECT_EQ(IsFarEastFont(&lf), c.farEast);
        CFont font;
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        EXPECT_EQ(GetFontCodePage(font), c.codePage);

        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        // The old font is put back before the new one is destroyed, since a GDI object must not be
        // deleted while a context holds it.
        CFont* pOld = dc.SelectObject(&font);
        EXPECT_EQ(GetDCCodePage(&dc), c.codePage);
        dc.SelectObject(pOld);
    }
    // A missing font is not far-eastern, although its code page below is the Japanese 932.
    EXPECT_FALSE(IsFarEastFont(nullptr));
    // No font, or a handle of another kind: the system code page.
    EXPECT_EQ(GetFontCodePage(nullptr), 932);
    // The pen is a valid GDI object but no font, and gets the same answer as null.
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    EXPECT_EQ(GetFontCodePage(pen), 932);
    EXPECT_EQ(GetDCCodePage(nullptr), 932);
    // A fresh context holds the stock system font, a Shift-JIS one.
    CDC fresh;
    fresh.CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetDCCodePage(&fresh), 932);
}

TEST(FontCharsets, LeadBytesFollowTheCodePageOfTheFont)
{
    // The byte alone does not decide: 0xA0 is a character of its own in Shift-JIS but leads a pair
    // in Hangul. Values such as 0x80 and 0x81 pin the edge of the lead range.
    const struct
    {
        BYTE charset;
        BYTE b;
        bool lead;
    } cases[] = {
        {SHIFTJIS_CHARSET, 0x82, true},
        {SHIFTJIS_CHARSET, 0xE0, true},
        {SHIFTJIS_CHARSET, 0xA0, false}, // half-width katakana range
        {SHIFTJIS_CHARSET, 'A', false},
        {SHIFTJIS_CHARSET, 0x80, false},
        {SHIFTJIS_CHARSET, 0x81, true},
        {129, 0xA0, true}, // Hangul leads from 0x81 to 0xFE
        {129, 0x80, false},
        {129, 0x81, true},
        {134, 0x81, true}, // so does Simplified Chinese
        {136, 0xFE, true},
        {ANSI_CHARSET, 0x82, false},
        // DEFAULT_CHARSET names no code page, so it has no lead bytes.
        {DEFAULT_CHARSET, 0x82, false},
        {DEFAULT_CHARSET, 0xE0, false},
        {SYMBOL_CHARSET, 0x82, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "charset " << int(c.charset) << " byte 0x" << std::hex << int(c.b));
        const LOGFONT lf = LogFontOfCharset(c.charset);
        CFont font;
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        EXPECT_EQ(IsLeadByteForFont(c.b, &font), c.lead);

        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CFont* pOld = dc.SelectObject(&font);
        EXPECT_EQ(IsLeadByteForDC(c.b, &dc), c.lead);
        dc.SelectObject(pOld);
    }
    // No font or context: the system code page.
    EXPECT_TRUE(IsLeadByteForFont(0x82, nullptr));
    EXPECT_FALSE(IsLeadByteForFont(0xA0, nullptr));
    // A font object that was never created counts as no font.
    const CFont empty;
    EXPECT_TRUE(IsLeadByteForFont(0x82, &empty));
    EXPECT_TRUE(IsLeadByteForDC(0x82, nullptr));
}

TEST(LocalizeDateTimeText, NamesMorningAfternoonAndWeekdayInJapanese)
{
    // The digit in front of 曜日 counts from Sunday as 0, so 3 gives 水. The morning and afternoon
    // marks are found in either case.
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"05/04/01 AM 09:30 (0曜日)", "05/04/01 午前 09:30 (日曜日)"},
        {"05/04/01 pm 03:30 (3曜日)", "05/04/01 午後 03:30 (水曜日)"},
        {"6曜日", "土曜日"},
        {"am PM", "午前 午後"},
        // Only a digit 0 to 6 names a weekday.
        {"7曜日", "7曜日"},
        {"日曜日", "日曜日"},
        {"曜日", "曜日"},
    };
    for (const auto& c : cases)
    {
        CString text = J(c.text);
        EXPECT_EQ(U(LocalizeDateTimeText(text)), c.expected) << c.text;
    }
}

TEST(FormatDataInfoValue, GivesTodayAuthorOrPlace)
{
    const CString author = J("山田");
    const CString place = J("東京");
    // Starting with text shows that a kind without a value clears the string instead of leaving
    // it.
    CString value = "old";
    FormatDataInfoValue(DATAINFO_NONE, value, author, place);
    EXPECT_TRUE(value.IsEmpty());
    FormatDataInfoValue(DATAINFO_AUTHOR, value, author, place);
    EXPECT_EQ(value, author);
    FormatDataInfoValue(DATAINFO_PLACE, value, author, place);
    EXPECT_EQ(value, place);
    // An unknown kind also gives an empty text.
    FormatDataInfoValue(9, value, author, place);
    EXPECT_TRUE(value.IsEmpty());

    const char* formats[3] = {"%d/%d/%d", "%d.%d.%d", "%d年%d月%d日"};
    // The kind minus one picks the format, so the three date kinds have to be 1 to 3 in the order
    // of the table.
    for (int kind = DATAINFO_DATE_SLASH; kind <= DATAINFO_DATE_KANJI; ++kind)
    {
        SCOPED_TRACE(formats[kind - 1]);
        // Asked around the call, so a midnight in between cannot fail it.
        auto today = [&] {
            const std::time_t now = std::time(nullptr);
            std::tm tm{};
            localtime_r(&now, &tm);
            char text[64];
            // tm counts years from 1900 and months from 0.
            std::snprintf(text, sizeof text, formats[kind - 1], tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
            return std::string(text);
        };
        const std::string before = today();
        FormatDataInfoValue(kind, value, author, place);
        const std::string after = today();
        EXPECT_TRUE(U(value) == before || U(value) == after) << U(value);
    }
}

TEST(ParseDateText, ReadsYearMonthDayAndRefusesDatesThatDoNotExist)
{
    // A missing or unreadable month or day becomes 1, a fourth part is ignored, and a two-digit
    // year gets 2000 added, so 99 is 2099. The day is checked against its month, leap years
    // included: February 29 passes in 2004 but not in 2005. Years 1899 and 10000 are refused, as
    // is a number too large for an int.
    const struct
    {
        const char* text;
        bool valid;
        int year, month, day;
    } cases[] = {
        {"2005/3/5", true, 2005, 3, 5},
        {"05", true, 2005, 1, 1},
        {"2005/3", true, 2005, 3, 1},
        {"2005/3/", true, 2005, 3, 1},
        {"2005-12-31", true, 2005, 12, 31},
        {"99/1/2", true, 2099, 1, 2},
        {"2004/2/29", true, 2004, 2, 29},
        {"2005/3/5/7", true, 2005, 3, 5},
        {"2005/3/x", true, 2005, 3, 1},
        {"1899/1/1", false, 0, 0, 0},
        {"2005/13/1", false, 0, 0, 0},
        {"2005/0/1", false, 0, 0, 0},
        {"2005/1/32", false, 0, 0, 0},
        {"2005/2/30", false, 0, 0, 0},
        {"2005/2/29", false, 0, 0, 0},
        {"2005/4/31", false, 0, 0, 0},
        {"10000/1/1", false, 0, 0, 0},
        {"99999999999999/1/1", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        // Taken before the call as the lower bound for the current time that a refused text
        // yields.
        const COleDateTime before = COleDateTime::GetCurrentTime();
        // An old date with a time of day, so a call that left it alone, or kept its hours, would
        // fail the comparisons below.
        COleDateTime date(1990, 6, 6, 6, 6, 6);
        EXPECT_EQ(ParseDateText(J(c.text), date), c.valid) << c.text;
        // The status stays valid even for a refused text, so only the return value tells the two
        // apart.
        EXPECT_EQ(date.GetStatus(), COleDateTime::valid) << c.text;
        if (c.valid)
        {
            EXPECT_EQ(date, COleDateTime(c.year, c.month, c.day, 0, 0, 0)) << c.text;
        }
        else
        {
            // A refused text leaves the current date and time.
            EXPECT_GE(date, before) << c.text;
            EXPECT_LE(date, COleDateTime::GetCurrentTime()) << c.text;
        }
    }
}

} // namespace japanese_text_test
