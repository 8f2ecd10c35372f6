#include "foundation/textlayout/TextMeasure.h"
#include "foundation/textlayout/FontContext.h"
#include "tests/support/Japanese.h"
#include "tests/support/TextFixture.h"

#include <gtest/gtest.h>
#include <memory>

// This file's own names, apart from those of the files built with it.
namespace text_measure_test
{

namespace
{

struct TextMeasureTest : ::testing::Test
{
    TextCanvas canvas{10, 10};
    CDC& dc = canvas.dc;

    std::unique_ptr<CFontContext> Context(StyleData s, int escapement = 0, bool noLatin = false)
    {
        return std::make_unique<CFontContext>(&dc, &s, 100, false, noLatin, escapement, 1);
    }
};

} // namespace

TEST_F(TextMeasureTest, MeasureTextRunsTabsAndLines)
{
    auto c = Context(TestStyle());
    EXPECT_EQ(MeasureText(&dc, c.get(), "AB\tC", false), CSize(50, 20)); // the tab stops at 40
    EXPECT_EQ(MeasureText(&dc, c.get(), "a\r\nb", true), CSize(10, 40));
    EXPECT_EQ(MeasureText(&dc, c.get(), "a\r\nb", false), CSize(20, 20));
    EXPECT_EQ(MeasureText(&dc, c.get(), "a\n\rb\n\nc", true), CSize(10, 80)); // LF CR is one break, LF LF two
    EXPECT_EQ(MeasureText(&dc, c.get(), "", true), CSize(0, 0));
    EXPECT_EQ(MeasureText(&dc, c.get(), nullptr, true), CSize(0, 0));
    EXPECT_EQ(MeasureText(&dc, c.get(), J("あいA").GetString(), false), CSize(50, 20));
    // A lead byte at the very end stands alone.
    EXPECT_EQ(MeasureText(&dc, c.get(), "A\x82", false).cx, 20);

    StyleData spaced = TestStyle();
    spaced.FontSpace = 3;
    spaced.Effect = 0x04;
    spaced.ShadowDepth = 1;
    auto s = Context(spaced);
    // Spacing between characters and at a font switch; the shadow adds height.
    EXPECT_EQ(MeasureText(&dc, s.get(), J("AあB").GetString(), false), CSize(46, 22));
    // With spacing, a tab at the start of a line stays where it is.
    EXPECT_EQ(MeasureText(&dc, s.get(), "\tA", false).cx, 10);

    auto v = Context(TestStyle(), 2700);
    EXPECT_EQ(MeasureText(&dc, v.get(), "AB\nC", true), CSize(40, 20));
}

TEST_F(TextMeasureTest, RunsAndLinesInTheCurrentFont)
{
    auto c = Context(TestStyle());
    CFont* pOld = dc.SelectObject(c->m_pMainFont);
    EXPECT_EQ(MeasureRun(&dc, "", 0, 2, 0).cx, -2);
    EXPECT_EQ(MeasureRun(&dc, "AB", 2, 2, 0), CSize(22, 20));
    EXPECT_EQ(MeasureRun(&dc, "A\tB", 3, 0, 25).cx, 35);
    EXPECT_EQ(MeasureTextExtent(&dc, "A\tB", 3, 0).cx, 50);
    EXPECT_EQ(MeasureTextLines(&dc, CString("AB\r\nABC\nA"), 0), CSize(30, 60));
    EXPECT_EQ(MeasureTextLines(&dc, CString(), 0), CSize(0, 0));
    dc.SelectObject(pOld);
}

TEST_F(TextMeasureTest, WrappedTextSizes)
{
    auto c = Context(TestStyle());
    EXPECT_EQ(MeasureWrappedText(&dc, c.get(), "", 50), CSize(0, 20));
    EXPECT_EQ(MeasureWrappedText(&dc, c.get(), "AA BB CC", 50), CSize(50, 40));
    EXPECT_EQ(MeasureWrappedText(&dc, c.get(), "AAAA BBB", 50), CSize(50, 40));
    EXPECT_EQ(MeasureWrappedText(&dc, c.get(), J("あいうえ").GetString(), 50), CSize(40, 40));
    EXPECT_EQ(MeasureWrappedText(&dc, c.get(), "AB\nC", 50), CSize(20, 40));
    // The last line's last character counts in its width.
    EXPECT_EQ(MeasureWrappedText(&dc, c.get(), "ABC", 50), CSize(30, 20));
    EXPECT_EQ(MeasureWrappedText(&dc, c.get(), "A\nBCD", 50), CSize(30, 40));
    EXPECT_EQ(MeasureWrappedText(&dc, c.get(), J("あい").GetString(), 50), CSize(40, 20));
    // A word longer than the line moves to a line of its own and breaks there.
    EXPECT_EQ(MeasureWrappedText(&dc, c.get(), "A BBBBBBB", 50), CSize(50, 60));
    // Narrower than the widest character: one character per row, rows not bytes.
    EXPECT_EQ(MeasureWrappedText(&dc, c.get(), J("あいう").GetString(), 5), CSize(20, 60));
    EXPECT_EQ(MeasureWrappedText(&dc, c.get(), "A\n\nB", 5), CSize(20, 60));

    // A Latin letter wider than the box while the box holds the main font's
    // widest character gets a line of its own instead of looping.
    StyleData wide = TestStyle(nullptr, "Arial");
    wide.FontSize = 400; // 60 units: Liberation's W is wider than the test face's characters
    auto w = Context(wide);
    TEXTMETRIC tm{};
    CFont* pOld = dc.SelectObject(w->m_pMainFont);
    dc.GetTextMetrics(&tm);
    dc.SelectObject(pOld);
    CSize size = MeasureWrappedText(&dc, w.get(), "WWW", tm.tmMaxCharWidth);
    EXPECT_EQ(size.cy, 3 * w->m_nLineHeight);

    // A damaged record's large negative letter spacing: the characters run
    // back over each other and all stand on one line, rather than an empty
    // line being started for ever.
    StyleData squeezed = TestStyle();
    squeezed.FontSpace = -32767;
    auto q = Context(squeezed);
    EXPECT_EQ(MeasureWrappedText(&dc, q.get(), "ABCDEFGHIJ", 144).cy, q->m_nLineHeight);
}

TEST_F(TextMeasureTest, FindsCharactersAndCountsLines)
{
    auto c = Context(TestStyle());
    CString text = J("表\nA") + "\f";
    // 表 is 0x95 0x5C: its trail byte is no backslash.
    EXPECT_EQ(FindFirstOfChars(text, c.get(), "\\\n", 0), 2);
    EXPECT_EQ(FindFirstOfChars(text, c.get(), "\\", 0), -1);
    EXPECT_EQ(FindFirstOfChars(text, c.get(), "\n\f", 3), 4);
    EXPECT_EQ(CountTextLines(c.get(), text.GetString()), 3);
    EXPECT_EQ(CountTextLines(c.get(), ""), 1);
}

TEST_F(TextMeasureTest, LineBreakPositions)
{
    struct Case
    {
        const char* line;
        bool ok;
        const char* copy;
    } cases[] = {
        {"あいうえ", true, "あいう"}, // before the overflowing double-byte character
        {"ab cd", true, "ab "},       // after the last space
        {"abｶcd", true, "abｶ"},       // after half-width katakana before a Latin letter
        {"あabc", true, "あ"},        // after a double-byte character
        {"abcd", true, "abc"},        // no place: right before the overflowing letter
        {"あ", false, ""},
        {"", false, ""},
        {"日A", true, "日"}, // 日 ends in 0xFA, a lead-byte value: still one character
    };
    for (const Case& k : cases)
    {
        CString copy("unchanged");
        CString line = J(k.line);
        EXPECT_EQ(FindLineBreak(copy, line, nullptr), k.ok) << k.line;
        if (k.ok)
        {
            EXPECT_EQ(U(copy), k.copy) << k.line;
        }
    }
}

TEST_F(TextMeasureTest, CountsWrappedLines)
{
    auto c = Context(TestStyle());
    EXPECT_EQ(CountWrappedLines(&dc, c.get(), "", 50), 0);
    EXPECT_EQ(CountWrappedLines(&dc, c.get(), "AA BB CC", 50), 2);
    EXPECT_EQ(CountWrappedLines(&dc, c.get(), J("あいうえお").GetString(), 50), 3);
    EXPECT_EQ(CountWrappedLines(&dc, c.get(), "A\nB", 50), 2);
    EXPECT_EQ(CountWrappedLines(&dc, c.get(), "A\n", 50), 2);
    EXPECT_EQ(CountWrappedLines(&dc, c.get(), "AB", 5), 0); // holds no character
    auto v = Context(TestStyle(), 2700);
    EXPECT_EQ(CountWrappedLines(&dc, v.get(), J("あいうえお").GetString(), 50), 3);
}

TEST_F(TextMeasureTest, WrapsToWidths)
{
    auto c = Context(TestStyle());
    EXPECT_EQ(WrapTextToWidth(&dc, c.get(), "ABCDE", 25, '|'), CString("AB|CD|E"));
    EXPECT_EQ(WrapTextToWidth(&dc, c.get(), "AB\r\nC\rD", 25, '|'), CString("AB\nC\nD"));
    EXPECT_EQ(U(WrapTextToWidth(&dc, c.get(), J("あいう").GetString(), 5, '|')), "あ|い|う");
    CFont* pOld = dc.SelectObject(c->m_pMainFont);
    EXPECT_EQ(WrapTextToWidthInDC(&dc, "ABC\tD", -1, 0, 40), CString("ABC\tD"));
    EXPECT_EQ(WrapTextToWidthInDC(&dc, "ABCDE", 30, 0, 40), CString("ABC\nDE"));
    EXPECT_EQ(WrapTextToWidthInDC(&dc, "AB\tC", 40, 0, 40), CString("AB\t\nC"));
    dc.SelectObject(pOld);
}

TEST_F(TextMeasureTest, WrapsByColumns)
{
    struct Case
    {
        const char* text;
        int columns, limit, align;
        bool pad;
        const char* out;
    } cases[] = {
        {"abc\tdef", 4, 9, 0, true, "abc \ndef "},
        {"hello world", 8, 9, 0, false, "hello\nworld"},
        {"hello world", 8, 1, 0, false, "hello"},
        {"abあい", 3, 9, 0, false, "ab\nあ\nい"},
        {"ab", 4, 9, 2, true, "  ab"},
        {"a\r\nb\n\nc", 4, 9, 0, false, "a\nb\nc"},
        {"a\nb\nc", 4, 2, 0, false, "a\nb"},
        {"あいう", 1, 9, 0, false, "あ\nい\nう"},
        {"あいう", 0, 9, 0, true, "あ\nい\nう"},
        {"aあ", 1, 9, 0, true, "a\nあ"},
        {"漢字 abc", 4, 9, 0, false, "漢字\nabc"},
        {"abcdef", 4, 9, 0, false, "abcd\nef"},
        {"", 4, 9, 0, true, "    "},
    };
    for (const Case& k : cases)
        EXPECT_EQ(U(WrapTextByColumns(J(k.text).GetString(), k.columns, k.limit, nullptr, k.align, k.pad)), k.out)
            << k.text << " / " << k.columns << " columns, " << k.limit << " lines";
}

TEST_F(TextMeasureTest, FitsFontSizes)
{
    StyleData s = TestStyle();
    s.FontSize = 999;
    // 20 units high fits sizes up to 139 (139 x 3 / 20 = 20): the multiple of 5 below is 135.
    EXPECT_EQ(FitFontSizeToRect(&dc, "AB", &s, 40, 20, 100, 0), 135);
    EXPECT_EQ(s.FontSize, 999);
    EXPECT_EQ(FitFontSizeToRect(&dc, "", &s, 0, 0, 100, 0), 80);
    // Nothing fits: the smallest size, never below it.
    EXPECT_EQ(FitFontSizeToRect(&dc, "AB", &s, 1, 1, 100, 0), 5);
    // Vertical text fits its length into the height.
    EXPECT_EQ(FitFontSizeToRect(&dc, "AB", &s, 20, 40, 100, 2700), 135);
}

} // namespace text_measure_test
