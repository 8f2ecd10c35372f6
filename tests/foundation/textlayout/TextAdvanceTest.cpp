// Measuring, wrapping and breaking text with each character measured once
// gives what measuring every growing prefix gave. The former prefix code is
// kept here as the oracle and run over random faces, sizes, widths, letter
// spacings, escapements and mixed Japanese and Latin texts.
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextMeasure.h"
#include "framework/core/Exceptions.h"
#include "framework/gdi/DcSelection.h"
#include "tests/support/TextFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace text_advance_test
{

namespace
{

// ---- the former code -------------------------------------------------------

bool OldIsVertical(const CFontContext* c)
{
    // Any slant other than 0 and 1800 counts as vertical, so 450 does too and gets its width and
    // height swapped like 900 and 2700.
    return c->m_nEscapement != 0 && c->m_nEscapement != 1800;
}

int OldCharLength(const char* s, int i, int n, const CFont* pFont)
{
    // A lead byte takes its trail byte only when one follows. As the last byte of the text it
    // counts as a character of length 1, so stepping by this length cannot pass n.
    return IsLeadByteForFont(static_cast<BYTE>(s[i]), pFont) && i + 1 < n ? 2 : 1;
}

// Gathers characters of one font in run and measures them together. A tab, a font change or, in
// multi-line mode, a line end adds the run's extent to x, where the next run starts. The widest
// line and the number of line ends then give the size.
CSize OldMeasureText(CDC* pDC, const CFontContext* pContext, const char* pszText, bool bMultiLine)
{
    if (pszText == nullptr || *pszText == '\0')
        return CSize(0, 0);
    const CFontContext& c = *pContext;
    CDCSelection keep(pDC, c.m_pMainFont);
    int spacing = c.m_nLetterSpacing;
    // At least 1, since the tab stops below divide by it.
    int tab = std::max(1, c.m_nTabWidth);
    int n = static_cast<int>(std::strlen(pszText));
    std::string run;
    bool latin = false;
    int x = 0, widest = 0, lines = 0;
    // Measures with whichever font is selected at the moment of the call, so a run has to be added
    // to x before SelectObject changes the font.
    auto extent = [&] { return MeasureTextExtent(pDC, run.data(), static_cast<int>(run.size()), spacing).cx; };
    for (int i = 0; i < n; ++i)
    {
        auto b = static_cast<BYTE>(pszText[i]);
        if (b == '\t')
        {
            x += extent();
            run.clear();
            // Moves to the next multiple of tab strictly beyond x: with tab 40, x = 39 goes to 40,
            // but x = 40 goes on to 80.
            x = ((x + tab) / tab) * tab;
        }
        else if (b >= 0x80)
        {
            if (latin)
            {
                x += extent() + spacing;
                run.clear();
                pDC->SelectObject(c.m_pMainFont);
                latin = false;
            }
            run += static_cast<char>(b);
            // The trail byte is taken whatever its value, so a line end or tab byte right after a
            // lead byte belongs to the character and is not handled as a control.
            if (IsLeadByteForFont(b, c.m_pMainFont) && i + 1 < n)
                run += pszText[++i];
        }
        else if (b == '\r' || b == '\n' || b == '\f')
        {
            // In single-line mode a line end is skipped without closing the run, so the characters
            // on both sides of it are measured together.
            if (!bMultiLine)
                continue;
            x += extent();
            run.clear();
            widest = std::max(widest, x);
            ++lines;
            x = 0;
            // CR LF and LF CR each count as one line end. Reading i + 1 is in bounds even at the
            // last byte, where it finds the terminating null.
            if ((b == '\r' && pszText[i + 1] == '\n') || (b == '\n' && pszText[i + 1] == '\r'))
                ++i;
        }
        else if (b < 0x20)
            continue;
        else
        {
            if (!latin)
            {
                // Spacing is added at each change of font even if the run is empty. A text that
                // begins with a Latin character therefore starts one spacing along.
                x += extent() + spacing;
                run.clear();
                // Without a Latin font the main font stays selected, but the flag is still set, so
                // runs are split and spacing is added at the same places.
                if (c.HasLatinFont())
                    pDC->SelectObject(c.m_pLatinFont);
                latin = true;
            }
            run += static_cast<char>(b);
        }
    }
    // x also stands alone, so a last run with a negative extent cannot make the line shorter than
    // where that run starts. As widest begins at 0, the result is not negative.
    widest = std::max({widest, x, x + extent()});
    // lines counts line ends, so a text of two lines has lines = 1 and gets two line heights. The
    // shadow depth is added once, not per line.
    int height = (lines + 1) * c.m_nLineHeight + c.m_nShadowDepth;
    return OldIsVertical(pContext) ? CSize(height, widest) : CSize(widest, height);
}

// Undoes the swap for vertical writing and gives the length in the direction of the text. Line
// ends in s add nothing, as it is measured in single-line mode.
int OldAlong(CDC* pDC, const CFontContext* pContext, const std::string& s)
{
    CSize sz = OldMeasureText(pDC, pContext, s.c_str(), false);
    return OldIsVertical(pContext) ? sz.cy : sz.cx;
}

// Breaks between any two characters, without FindLineBreak. Each step measures the current line
// with the next character added, and lineStart marks where that line begins in out.
CString OldWrapTextToWidth(CDC* pDC, const CFontContext* pContext, const char* pszText, int nWidth, char chBreak)
{
    auto measure = [&](const CString& s) { return OldAlong(pDC, pContext, s.Str()); };
    const CFont* pFont = pContext->m_pMainFont;
    CString out;
    int n = pszText != nullptr ? static_cast<int>(std::strlen(pszText)) : 0;
    int lineStart = 0;
    for (int i = 0; i < n;)
    {
        char b = pszText[i];
        if (b == '\r' || b == '\n')
        {
            // Line ends of the text become '\n' whatever chBreak is, so chBreak marks just the
            // added breaks. CR LF gives one '\n', while LF CR gives two.
            out += '\n';
            i += (b == '\r' && i + 1 < n && pszText[i + 1] == '\n') ? 2 : 1;
            lineStart = out.GetLength();
            continue;
        }
        int len = OldCharLength(pszText, i, n, pFont);
        CString grown = out.Mid(lineStart) + CString(pszText + i, len);
        // An empty line accepts its first character however wide it is; otherwise a break would
        // leave an empty line before each character that is too wide.
        if (measure(grown) > nWidth && out.GetLength() > lineStart)
        {
            out += chBreak;
            lineStart = out.GetLength();
        }
        out += CString(pszText + i, len);
        i += len;
        // A character too wide even alone is followed by a break at once, unless the text or the
        // paragraph ends there. With nWidth 5 and characters 10 wide, "AB" becomes A, break, B
        // with no break at the end.
        if (out.GetLength() - lineStart == len && measure(out.Mid(lineStart)) > nWidth && i < n && pszText[i] != '\r' &&
            pszText[i] != '\n')
        {
            out += chBreak;
            lineStart = out.GetLength();
        }
    }
    return out;
}

// Grows line by one character per turn and keeps in copy the last state that fitted. Gives 0 for
// null or empty text, and also when a line cannot be divided to fit.
int OldCountWrappedLines(CDC* pDC, const CFontContext* pContext, const char* pszText, int nWidth)
{
    int n = pszText != nullptr ? static_cast<int>(std::strlen(pszText)) : 0;
    if (n == 0)
        return 0;
    const CFont* font = pContext->m_pMainFont;
    int pos = 0;
    int count = 0;
    CString line, copy;
    while (true)
    {
        int r = 2; // 0 a character, 1 LF, 2 the end
        while (pos < n)
        {
            auto b = static_cast<BYTE>(pszText[pos]);
            if (b == '\n')
            {
                ++pos;
                r = 1;
                break;
            }
            // Control characters other than tab and LF are passed over, so a lone CR does not end
            // a line here.
            if (b >= 0x20 || b == '\t')
            {
                int len = OldCharLength(pszText, pos, n, font);
                line += CString(pszText + pos, len);
                pos += len;
                r = 0;
                break;
            }
            ++pos;
        }
        // Both LF and the end of the text close a line, even an empty one: "A\n" counts as 2.
        if (r != 0)
        {
            ++count;
            line.Empty();
            if (r == 2)
                break;
            continue;
        }
        if (OldAlong(pDC, pContext, line.IsEmpty() ? " " : line.Str()) <= nWidth)
        {
            copy = line;
            continue;
        }
        // A line of at most two bytes that is still too wide gives 0 for the whole text, dropping
        // the lines counted so far.
        if (line.GetLength() <= 2)
            return 0;
        ++count;
        // The line was counted just before, so when no break is found the result still includes
        // it, but nothing of the text after it.
        if (!FindLineBreak(copy, line, font))
            break;
        if (copy.IsEmpty())
            return 0;
        // What copy holds now is the head of the line; the remainder is carried over unmeasured
        // and is first measured together with the next character.
        line = line.Mid(copy.GetLength());
        copy = line;
    }
    return count;
}

// One line as handed out by the block breaker: its paragraph counted from 1, whether it opens that
// paragraph, its bytes and its measured length.
struct Line
{
    int paragraph;
    bool first;
    std::string text;
    int along;

    bool operator==(const Line& o) const
    {
        return paragraph == o.paragraph && first == o.first && text == o.text && along == o.along;
    }
};

// The text block's former line loop; a line beyond nStopAfter lines stops it.
BlockLinesEnd OldBlockLines(CDC* pMem, const CFontContext* c100, const char* pszText, int nWidth, int nLastParagraph,
                            int nStopAfter, std::vector<Line>& out)
{
    auto along = [&](const std::string& s) { return OldAlong(pMem, c100, s); };
    int paragraph = 1;
    bool firstOfParagraph = true;
    std::string line, copy;
    const char* p = pszText;
    int n = static_cast<int>(std::strlen(pszText));
    int i = 0;
    // Refuses the line once nStopAfter lines are stored, so 0 stops at the very first one. The
    // flag is cleared after storing, which leaves it set for just the first line of a paragraph.
    auto emitLine = [&](const std::string& text) -> bool {
        if (static_cast<int>(out.size()) >= nStopAfter)
            return false;
        out.push_back({paragraph, firstOfParagraph, text, along(text)});
        firstOfParagraph = false;
        return true;
    };
    while (true)
    {
        // The end of the text closes a paragraph like LF does, so even an empty text hands out one
        // empty line.
        bool endOfParagraph = i >= n || p[i] == '\n';
        if (endOfParagraph)
        {
            if (!emitLine(line))
                return BlockLinesEnd::Stopped;
            line.clear();
            copy.clear();
            // Reaching nLastParagraph ends the loop as Whole, even when more text follows.
            if (i >= n || paragraph >= nLastParagraph)
                return BlockLinesEnd::Whole;
            ++i;
            ++paragraph;
            firstOfParagraph = true;
            continue;
        }
        auto b = static_cast<BYTE>(p[i]);
        if (b < 0x20 && b != '\t')
        {
            ++i;
            continue;
        }
        int len = IsLeadByteForFont(b, c100->m_pMainFont) && i + 1 < n ? 2 : 1;
        line.append(p + i, static_cast<size_t>(len));
        i += len;
        if (along(line) <= nWidth)
        {
            copy = line;
            continue;
        }
        CString cut(copy.c_str(), static_cast<int>(copy.size()));
        CString over(line.c_str(), static_cast<int>(line.size()));
        if (!FindLineBreak(cut, over, c100->m_pMainFont))
            return BlockLinesEnd::NoBreak;
        std::string head = cut.Str();
        // With no head to cut, the first whole character is taken although it is too wide. This
        // makes the rest shorter, so the loop moves on.
        if (head.empty())
            head = line.substr(
                0, IsLeadByteForFont(static_cast<BYTE>(line[0]), c100->m_pMainFont) && line.size() > 1 ? 2 : 1);
        std::string rest = line.substr(head.size());
        if (!emitLine(head))
            return BlockLinesEnd::Stopped;
        line = rest;
        // The rest may itself be too wide; copy is then empty, since no part of the line is known
        // to fit.
        copy = along(line) <= nWidth ? line : std::string();
    }
}

// ---- random cases ------------------------------------------------------------

const char kGothic[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";    // ＭＳ ゴシック
const char kPMincho[] = "\x82\x6c\x82\x72 \x82\x6f\x96\xbe\x92\xa9";           // ＭＳ Ｐ明朝
const char kVertical[] = "@\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"; // @ＭＳ ゴシック

struct Case
{
    StyleData style;
    int escapement;
    bool noLatin;
    std::string text;
    int width;

    std::string Describe() const
    {
        std::string s = "face " + std::string(style.Japan.Name) + " / " + style.AlNum.Name + ", size " +
                        std::to_string(style.FontSize) + ", ratio " + std::to_string(style.FontWidth) + ", spacing " +
                        std::to_string(style.FontSpace) + ", effect " + std::to_string(style.Effect) + ", escapement " +
                        std::to_string(escapement) + ", width " + std::to_string(width) + ", text bytes";
        // Read as unsigned char so that bytes from 0x80 up print as positive numbers, 0x82 as 130.
        for (unsigned char b : text)
            s += " " + std::to_string(b);
        return s;
    }
};

// Joins 0 to 39 random pieces, so the text may be empty. Line ends, tabs and other controls are
// mixed in with one-byte and two-byte characters.
std::string RandomText(std::mt19937& rng)
{
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    static const char* const kPieces[] = {
        "\x82\xa0", // あ
        "\x8a\xbf", // 漢
        "\x81\x40", // full-width space
        "\x81\x42", // 。
        "\x82\x60", // Ａ
        "\xb1",     // half-width ｱ
        "\xdf",     // half-width ﾟ
        " ",
        " ",
        "\t",
        "\n",
        "\r",
        "\r\n",
        "\f",
        "\x01",
        "-",
        ".",
        "W",
        "i",
        "m",
        "0",
        "Tivane",
        "AV",
        "To",
        "\x83\x41\x83\x43", // アイ
    };
    std::string s;
    const int pieces = pick(40);
    for (int k = 0; k < pieces; ++k)
    {
        if (pick(12) == 0)
            s += static_cast<char>(0x20 + pick(0x5f)); // any printable byte
        else
            s += kPieces[pick(static_cast<int>(std::size(kPieces)))];
    }
    if (pick(8) == 0)
        s += '\x82'; // a lead byte ending the text
    // The + 1 allows insertion at the very end and keeps pick's argument at least 1 for an empty
    // text. The place may fall inside a two-byte character, which changes how the bytes after it
    // pair up.
    if (pick(10) == 0)
        s.insert(static_cast<size_t>(pick(static_cast<int>(s.size()) + 1)), "\x82\n"); // a line end as trail byte
    return s;
}

Case RandomCase(std::mt19937& rng)
{
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const char* faces[] = {TestFontFace(), kGothic, kPMincho, "Arial", "Times New Roman", "DejaVu Sans"};
    Case c{};
    const char* japan = faces[pick(static_cast<int>(std::size(faces)))];
    const char* latin = pick(3) == 0 ? japan : faces[pick(static_cast<int>(std::size(faces)))];
    // 0 is listed twice to come up twice as often as each other angle.
    c.escapement = std::vector<int>{0, 0, 900, 1800, 2700, 450}[static_cast<size_t>(pick(6))];
    // Replaces the main face after the Latin one was chosen, so the Latin font keeps a face
    // without the @.
    if (c.escapement == 900 && pick(2) == 0)
        japan = kVertical;
    c.style = TestStyle(japan, latin);
    c.style.FontSize = static_cast<SHORT>(40 + pick(400));
    c.style.FontWidth = pick(3) == 0 ? static_cast<SHORT>(40 + pick(200)) : 0;
    // Half the cases have no spacing; the others range from -20 to 39, so characters are also
    // drawn closer together.
    c.style.FontSpace = static_cast<SHORT>(pick(2) == 0 ? 0 : pick(60) - 20);
    c.style.Effect = static_cast<DWORD>(pick(4)); // bold, italic
    c.noLatin = pick(5) == 0;
    c.text = RandomText(rng);
    // One case in twelve has a width from -29 to 0, where no line with a positive length fits.
    c.width = pick(12) == 0 ? -pick(30) : pick(400);
    return c;
}

struct TextAdvanceTest : ::testing::Test
{
    TextCanvas canvas{10, 10};
    // Bound to the canvas's own context, so canvas has to be declared before it.
    CDC& dc = canvas.dc;

    // Null where the size gives no font.
    std::unique_ptr<CFontContext> Context(Case& k)
    {
        try
        {
            return std::make_unique<CFontContext>(&dc, &k.style, 100, false, k.noLatin, k.escapement, 1);
        }
        catch (CUserException* e)
        {
            // The exception is thrown as a pointer, so the handler has to release it with Delete.
            e->Delete();
            return nullptr;
        }
    }
};

} // namespace

TEST_F(TextAdvanceTest, MeasuresAndWrapsAsEveryPrefixWasMeasured)
{
    // A fixed seed repeats the same cases from run to run, so a failing round can be reproduced.
    std::mt19937 rng(4501);
    int broken = 0;
    for (int round = 0; round < 600; ++round)
    {
        Case k = RandomCase(rng);
        SCOPED_TRACE(k.Describe());
        std::unique_ptr<CFontContext> c = Context(k);
        if (!c)
            continue;
        const char* text = k.text.c_str();
        for (bool multi : {false, true})
            ASSERT_EQ(MeasureText(&dc, c.get(), text, multi), OldMeasureText(&dc, c.get(), text, multi)) << multi;
        for (char chBreak : {'\n', '\x0c'})
            ASSERT_EQ(WrapTextToWidth(&dc, c.get(), text, k.width, chBreak),
                      OldWrapTextToWidth(&dc, c.get(), text, k.width, chBreak));
        const int lines = CountWrappedLines(&dc, c.get(), text, k.width);
        ASSERT_EQ(lines, OldCountWrappedLines(&dc, c.get(), text, k.width));
        broken += lines > 1 ? 1 : 0;

        // Text blocks lie along or across the page only.
        if (k.escapement % 900 != 0)
            continue;
        const int lastParagraph = std::uniform_int_distribution<int>(1, 6)(rng);
        const int stopAfter = std::uniform_int_distribution<int>(0, 12)(rng);
        std::vector<Line> got, want;
        const BlockLinesEnd end = BreakBlockLines(&dc, c.get(), text, k.width, lastParagraph,
                                                  [&](int paragraph, bool first, const std::string& s, int along) {
                                                      // Stops on the same condition as emitLine in
                                                      // OldBlockLines, so both loops end after the same
                                                      // number of lines.
                                                      if (static_cast<int>(got.size()) >= stopAfter)
                                                          return false;
                                                      got.push_back({paragraph, first, s, along});
                                                      return true;
                                                  });
        ASSERT_EQ(end, OldBlockLines(&dc, c.get(), text, k.width, lastParagraph, stopAfter, want));
        // Has to hold before the loop, which indexes want by the size of got.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_TRUE(got[i] == want[i]) << "line " << i << ": " << got[i].text << " / " << want[i].text;
    }
    EXPECT_GT(broken, 100); // the widths break lines often enough to test breaking
}

TEST_F(TextAdvanceTest, AnAdvanceGrowsAsTheWholeTextIsMeasured)
{
    // One advance reused across texts and cleared between them keeps no
    // state but its widths: every prefix along a text matches.
    std::mt19937 rng(4502);
    for (int round = 0; round < 100; ++round)
    {
        Case k = RandomCase(rng);
        SCOPED_TRACE(k.Describe());
        std::unique_ptr<CFontContext> c = Context(k);
        if (!c)
            continue;
        CTextAdvance advance(&dc, c.get());
        const std::string& s = k.text;
        const int n = static_cast<int>(s.size());
        std::string prefix;
        for (int i = 0; i < n;)
        {
            // Steps by whole characters, so Add is not handed half of a two-byte one, except for a
            // lead byte that ends the text.
            const int len =
                IsLeadByteForFont(static_cast<BYTE>(s[static_cast<size_t>(i)]), c->m_pMainFont) && i + 1 < n ? 2 : 1;
            advance.Add(s.data() + i, len);
            prefix.append(s, static_cast<size_t>(i), static_cast<size_t>(len));
            i += len;
            ASSERT_EQ(advance.Along(), OldAlong(&dc, c.get(), prefix)) << "after " << i << " bytes";
        }
        advance.Clear();
        EXPECT_EQ(advance.Along(), 0);
    }
}

} // namespace text_advance_test
