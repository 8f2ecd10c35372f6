/*
 * Measures text and breaks it into lines, taking a lead byte with its trail byte as one character
 * and asking the device context for widths. CTextAdvance keeps the running length of a line;
 * MeasureText, CountWrappedLines, BreakBlockLines and WrapTextToWidth feed it characters and read
 * Along() against the width. FindLineBreak picks the cut for the two block routines, which then
 * clear the advance and feed it the carried rest. MeasureWrappedText measures whole font runs
 * through MeasureRun instead, and WrapTextByColumns counts bytes without a device context.
 * FitFontSizeToRect calls MeasureText at trial sizes.
 */
#include "foundation/textlayout/TextMeasure.h"

#include "foundation/text/JapaneseText.h"
#include "foundation/textlayout/FontContext.h"
#include "framework/core/CodePage.h"
#include "framework/core/Exceptions.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Each escapement other than 0 and 1800 counts as a column direction, which makes MeasureText swap
// width and height.
bool IsVertical(const CFontContext* c)
{
    return c->m_nEscapement != 0 && c->m_nEscapement != 1800;
}

// Byte classes of a text by walking it: 0 single, 1 lead, 2 trail.
std::vector<int> ByteClasses(const char* s, int n, const CFont* pFont)
{
    std::vector<int> k(static_cast<size_t>(n), 0);
    // The walk must start at the first byte: in double-byte code pages a trail byte can have the
    // value of an ASCII or lead byte, so a byte looked at alone cannot be classed. A lead byte at
    // the very end has no partner and stays 0.
    for (int i = 0; i < n; ++i)
        if (IsLeadByteForFont(static_cast<BYTE>(s[i]), pFont) && i + 1 < n)
        {
            k[static_cast<size_t>(i)] = 1;
            k[static_cast<size_t>(++i)] = 2;
        }
    return k;
}

// Gives 2 only when the trail byte also lies inside n, so a caller stepping by the result never
// passes the end; a cut-off lead byte counts as one single byte.
int CharLength(const char* s, int i, int n, const CFont* pFont)
{
    return IsLeadByteForFont(static_cast<BYTE>(s[i]), pFont) && i + 1 < n ? 2 : 1;
}

} // namespace

// Adds one spacing behind each character and takes the last one off at the end: two characters of
// 10 with spacing 2 sum to 24 and give 22. Widths come from the font selected at the time of the
// call, so the caller selects it first. With nothing to measure the result is -nSpacing, which is
// why MeasureWrappedText treats the empty run apart.
CSize MeasureRun(CDC* pDC, const char* pch, int nLength, int nSpacing, int nTabWidth)
{
    int x = 0, cy = 0;
    CFont* pFont = pDC->GetCurrentFont();
    for (int i = 0; i < nLength;)
    {
        // A tab width of 0 must not reach the division, so the tab is then measured like any other
        // character.
        if (pch[i] == '\t' && nTabWidth != 0)
        {
            // Moves to the next stop strictly beyond x: with stops every 40, 39 goes to 40 and 40
            // goes to 80.
            x = (x / nTabWidth + 1) * nTabWidth;
            ++i;
            continue;
        }
        int len = CharLength(pch, i, nLength, pFont);
        CSize s = pDC->GetTextExtent(pch + i, len);
        x += s.cx + nSpacing;
        cy = std::max<int>(cy, s.cy);
        i += len;
    }
    return CSize(x - nSpacing, cy);
}

CSize MeasureTextExtent(CDC* pDC, const char* pch, int nLength, int nSpacing)
{
    // Tab stops stand four widths of "h" apart in the selected font.
    return MeasureRun(pDC, pch, nLength, nSpacing, 4 * pDC->GetTextExtent("h", 1).cx);
}

CSize MeasureTextLines(CDC* pDC, const CString& text, int nSpacing)
{
    if (text.IsEmpty())
        return CSize(0, 0);
    std::string s = text.Str();
    // Dropping the CR of each CR LF leaves LF as the only separator to search for. A CR without LF
    // stays in its line and is measured with it.
    for (size_t p; (p = s.find("\r\n")) != std::string::npos;)
        s.erase(p, 1);
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    int widest = 0, lines = 0;
    size_t start = 0;
    while (true)
    {
        size_t end = s.find('\n', start);
        size_t stop = end == std::string::npos ? s.size() : end;
        widest = std::max<int>(widest,
                               MeasureTextExtent(pDC, s.data() + start, static_cast<int>(stop - start), nSpacing).cx);
        ++lines;
        // The check comes after the line is counted, so text ending in LF has an empty last line:
        // "a\n" is two lines high.
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return CSize(widest, static_cast<int>(tm.tmHeight) * lines);
}

// The tab width is raised to at least 1 because Add divides by it.
CTextAdvance::CTextAdvance(CDC* pDC, const CFontContext* pContext)
    : m_pDC(pDC), m_pContext(pContext), m_keep(pDC), m_nSpacing(pContext->m_nLetterSpacing),
      m_nTab(std::max(1, pContext->m_nTabWidth))
{
}

// Only the line's position and state are reset. The cached widths and the selected font stay, so
// measuring line after line with one object asks the device context once for each distinct
// character.
void CTextAdvance::Clear()
{
    m_nX = m_nRun = m_nWidest = 0;
    m_nLines = 1;
    m_bLatin = m_bAny = false;
}

// Looks the width up by the character's bytes and measures only on the first request. Single bytes
// index an array; pairs are keyed as lead * 256 + trail, so bytes 0x82 0xA0 become 0x82A0.
int CTextAdvance::CharWidth(const char* pch, int nBytes, bool bLatin)
{
    // The first byte tells the run, so the bytes alone are the key.
    const auto first = static_cast<BYTE>(pch[0]);
    int* pWidth = nullptr;
    if (nBytes == 1)
    {
        pWidth = &m_single[first];
        if (m_singleKnown[first])
            return *pWidth;
        m_singleKnown[first] = true;
    }
    else
    {
        auto [it, added] = m_pairs.try_emplace(static_cast<unsigned>(first) << 8 | static_cast<BYTE>(pch[1]), 0);
        if (!added)
            return it->second;
        pWidth = &it->second;
    }
    // Without a Latin font of its own, Latin runs are measured in the main font.
    CFont* font = bLatin && m_pContext->HasLatinFont() ? m_pContext->m_pLatinFont : m_pContext->m_pMainFont;
    // The font is selected only when a new character needs measuring and the last selection was
    // another one. Code that selects its own font on the same device context while the advance is
    // in use would make later widths wrong, since m_pSelected would no longer match.
    if (font != m_pSelected)
    {
        m_keep.Select(font);
        m_pSelected = font;
    }
    *pWidth = m_pDC->GetTextExtent(pch, nBytes).cx;
    return *pWidth;
}

// Folds the finished run into m_nX, with one letter spacing for the join, before characters of the
// other font start a new run.
void CTextAdvance::EndRun(bool bLatin)
{
    m_nX += Extent() + m_nSpacing;
    m_nRun = 0;
    m_bLatin = bLatin;
}

// Tabs move to a stop, bytes from 0x80 go to the main font's run, printable ASCII goes to the
// Latin run, and control bytes other than line ends add nothing. The state lasts between calls, so
// a line may be fed one character at a time, but a lead byte and its trail byte must come in the
// same call.
void CTextAdvance::Add(const char* pch, int nLength, bool bLineEnds)
{
    if (nLength > 0)
        m_bAny = true;
    const CFont* main = m_pContext->m_pMainFont;
    for (int i = 0; i < nLength; ++i)
    {
        auto b = static_cast<BYTE>(pch[i]);
        if (b == '\t')
        {
            m_nX += Extent();
            m_nRun = 0;
            // The run is folded in first because stops count from the line's start. The next stop
            // is strictly beyond: with a tab of 40, 39 gives 40 and 40 gives 80.
            m_nX = ((m_nX + m_nTab) / m_nTab) * m_nTab;
        }
        else if (b >= 0x80)
        {
            if (m_bLatin)
                EndRun(false);
            const int len = IsLeadByteForFont(b, main) && i + 1 < nLength ? 2 : 1;
            m_nRun += CharWidth(pch + i, len, false) + m_nSpacing;
            i += len - 1;
        }
        else if (b == '\r' || b == '\n' || b == '\f')
        {
            // When line ends are not asked for they add no width and no line, so the text measures
            // as one line.
            if (!bLineEnds)
                continue;
            m_nX += Extent();
            m_nRun = 0;
            m_nWidest = std::max(m_nWidest, m_nX);
            ++m_nLines;
            m_nX = 0;
            // CR LF and LF CR count as one break, while two equal bytes in a row count as two.
            if (i + 1 < nLength && ((b == '\r' && pch[i + 1] == '\n') || (b == '\n' && pch[i + 1] == '\r')))
                ++i;
        }
        else if (b >= 0x20)
        {
            if (!m_bLatin)
                EndRun(true);
            m_nRun += CharWidth(pch + i, 1, true) + m_nSpacing;
        }
    }
}

// m_nX stands in the maximum by itself so that an Extent() below zero cannot pull the result under
// the position already reached. Until Add has been given a byte the length is 0.
int CTextAdvance::Along() const
{
    return m_bAny ? std::max({m_nWidest, m_nX, m_nX + Extent()}) : 0;
}

CSize MeasureText(CDC* pDC, const CFontContext* pContext, const char* pszText, bool bMultiLine)
{
    if (pszText == nullptr || *pszText == '\0')
        return CSize(0, 0);
    CTextAdvance advance(pDC, pContext);
    advance.Add(pszText, static_cast<int>(std::strlen(pszText)), bMultiLine);
    const int widest = advance.Along();
    // Without bMultiLine the count stays 1. Three lines of 20 with a shadow depth of 2 give 62.
    const int height = advance.Lines() * pContext->m_nLineHeight + pContext->m_nShadowDepth;
    // Columns stack sideways, so for vertical text the stacked line heights become the width and
    // the longest line becomes the height.
    return IsVertical(pContext) ? CSize(height, widest) : CSize(widest, height);
}

// Each turn of the main loop either reads one more character, while the line has room, or closes a
// line. The variable run holds the text of the current font, sum the width of the earlier runs on
// the same line, and ended tells that LF or the text's end closes the line. Empty text still takes
// one line height.
CSize MeasureWrappedText(CDC* pDC, const CFontContext* pContext, const char* pszText, int nWidth)
{
    const CFontContext& c = *pContext;
    if (pszText == nullptr || *pszText == '\0')
        return CSize(0, c.m_nLineHeight);
    CDCSelection keep(pDC, c.m_pMainFont);
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    int n = static_cast<int>(std::strlen(pszText));
    if (nWidth < tm.tmMaxCharWidth)
    {
        // One character per row: count characters and empty lines, not bytes.
        int rows = 0;
        bool lineEmpty = true;
        for (int i = 0; i < n; ++i)
        {
            auto b = static_cast<BYTE>(pszText[i]);
            if (b == '\n')
            {
                // An LF adds a row only when nothing stood before it on its line, since each
                // character has already counted its own: "a\n\nb" gives 3 rows.
                if (lineEmpty)
                    ++rows;
                lineEmpty = true;
            }
            else if (b >= 0x20 || b == '\t')
            {
                ++rows;
                lineEmpty = false;
                if (IsLeadByteForFont(b, c.m_pMainFont) && i + 1 < n)
                    ++i;
            }
        }
        return CSize(tm.tmMaxCharWidth, std::max(1, rows) * static_cast<int>(tm.tmHeight));
    }

    const int spacing = c.m_nLetterSpacing, tab = c.m_nTabWidth;
    std::string run;
    bool latin = false, ended = false;
    int lastLen = 0; // bytes of the last character added to the run
    int sum = 0, last = 0, widest = 0, height = 0;
    int pos = 0;
    // The wrapping relies on an empty run measuring nothing and runs never
    // shrinking as characters join them; a large negative letter spacing
    // (a damaged record's) would otherwise keep a line from ever starting.
    auto width = [&](const std::string& s) {
        if (s.empty())
            return 0;
        return std::max<int>(0, MeasureRun(pDC, s.data(), static_cast<int>(s.size()), spacing, tab).cx);
    };
    while (true)
    {
        int w = width(run);
        if (sum + w <= nWidth && !ended)
        {
            last = w;
            // Read the next character into the run.
            while (pos < n)
            {
                auto b = static_cast<BYTE>(pszText[pos]);
                if (b == '\n')
                {
                    ++pos;
                    ended = true;
                    break;
                }
                if (b >= 0x80)
                {
                    // The order matters: w was measured with the Latin font, so it goes into sum
                    // and the run is emptied before the main font is selected, as width() uses
                    // whatever font is current.
                    if (latin)
                    {
                        sum += w;
                        run.clear();
                        pDC->SelectObject(c.m_pMainFont);
                        latin = false;
                    }
                    lastLen = CharLength(pszText, pos, n, c.m_pMainFont);
                    run.append(pszText + pos, static_cast<size_t>(lastLen));
                    pos += lastLen;
                    break;
                }
                if (b == '\t' || b >= 0x20)
                {
                    if (!latin)
                    {
                        sum += w;
                        run.clear();
                        // Without a Latin font the main font stays selected, but the run is still
                        // split, because the latin flag decides below whether a line may break at
                        // spaces.
                        if (c.HasLatinFont())
                            pDC->SelectObject(c.m_pLatinFont);
                        latin = true;
                    }
                    run += static_cast<char>(b);
                    lastLen = 1;
                    ++pos;
                    break;
                }
                ++pos; // CR and other controls
            }
            // The text's end ends the line with its last character, which
            // fits: it counts in the line's width.
            if (!ended && pos >= n)
            {
                const int wRun = width(run);
                if (sum + wRun <= nWidth)
                {
                    last = wRun;
                    ended = true;
                }
            }
            continue;
        }
        bool overflow = !ended;
        if (overflow && static_cast<int>(run.size()) == lastLen && sum == 0)
        {
            // A character wider than the box alone: it gets a line of its own.
            widest = std::max(widest, w);
            height += c.m_nLineHeight;
            run.clear();
            if (pos >= n)
                break;
            continue;
        }
        if (overflow && latin && (run.back() == ' ' || run.back() == '\t'))
        {
            // The overflowing space ends the line and is dropped.
            run.pop_back();
            widest = std::max(widest, sum + width(run));
            height += c.m_nLineHeight;
            run.clear();
            sum = 0;
            continue;
        }
        if (overflow && latin)
        {
            // The search starts at the last character read, which is no blank here, and goes
            // backwards. The line closes behind the blank and the rest moves down: if the "d" of
            // "ab cd" overflows, "ab " is counted and "cd" starts the next line. A plain byte
            // search will do because a Latin run holds no double-byte characters.
            size_t space = run.find_last_of(" \t", run.size() - static_cast<size_t>(lastLen));
            if (space != std::string::npos)
            {
                widest = std::max(widest, sum + width(run.substr(0, space + 1)));
                height += c.m_nLineHeight;
                run.erase(0, space + 1);
                sum = 0;
                continue;
            }
            // A Latin word without a blank that follows other text on the line moves down whole.
            // The run is kept, and with sum at 0 it is tried again on a line of its own.
            if (sum > 0)
            {
                widest = std::max(widest, sum);
                height += c.m_nLineHeight;
                sum = 0;
                continue;
            }
        }
        widest = std::max(widest, sum + last);
        height += c.m_nLineHeight;
        sum = 0;
        // On overflow only the character that did not fit goes on to the next line: if five
        // letters fit, "abcdef" leaves "f" in the run. A line closed by LF or the text's end
        // carries nothing over.
        if (overflow)
            run.erase(0, run.size() - static_cast<size_t>(lastLen));
        else
        {
            run.clear();
            ended = false;
            if (pos >= n)
                break;
        }
    }
    return CSize(widest + c.m_nOverhang, height);
}

int FindFirstOfChars(const CString& text, const CFontContext* pContext, const char* pszChars, int nStart)
{
    const char* s = text.GetString();
    int n = text.GetLength();
    // The walk starts at 0 even for a later nStart, so that a trail byte is not taken for a
    // character of its own.
    for (int i = 0; i < n;)
    {
        int len = CharLength(s, i, n, pContext->m_pMainFont);
        // Only single-byte characters can match, so a trail byte equal to a searched character is
        // passed over. The zero byte is excluded because strchr would find it at the end of
        // pszChars.
        if (i >= nStart && len == 1 && s[i] != '\0' && std::strchr(pszChars, s[i]) != nullptr)
            return i;
        i += len;
    }
    return -1;
}

// Counts LF and FF, so CR LF is one break and a CR alone is none, unlike in CTextAdvance::Add.
// Null and empty text count as one line.
int CountTextLines(const CFontContext* pContext, const char* pszText)
{
    int lines = 1;
    int n = pszText != nullptr ? static_cast<int>(std::strlen(pszText)) : 0;
    for (int i = 0; i < n;)
    {
        int len = CharLength(pszText, i, n, pContext->m_pMainFont);
        if (len == 1 && (pszText[i] == '\n' || pszText[i] == '\f'))
            ++lines;
        i += len;
    }
    return lines;
}

// Expects a line whose last character has just passed the width, and puts the part to keep into
// copy. After a double-byte last character the cut falls right before it. After a single-byte one
// the search runs backwards from that character itself, so an overflowing blank stays on the line:
// "ab cde" gives "ab ", and "ab " gives all of it.
bool FindLineBreak(CString& copy, const CString& line, const CFont* pMainFont)
{
    int n = line.GetLength();
    if (n == 0)
        return false;
    const char* s = line.GetString();
    std::vector<int> cls = ByteClasses(s, n, pMainFont);
    int p = n - 1;
    int k = cls[static_cast<size_t>(p)] == 2 ? 2 : 0;
    // A double-byte character alone on the line has nothing before it to cut, and start would fall
    // below 0.
    if (k == 2 && n < 3)
        return false;
    int start = p - k;
    for (int i = start; i >= 0; --i)
    {
        auto b = static_cast<BYTE>(s[i]);
        bool brk = cls[static_cast<size_t>(i)] == 2 || b <= 0x20 || (k == 0 && b >= 0x80) ||
                   (k == 2 && !IsLeadByteForFont(b, pMainFont));
        if (brk)
        {
            copy = line.Left(i + 1);
            return true;
        }
    }
    // With no place to break, everything before the last character is kept: "abcde" gives "abcd".
    // For a single character copy comes back empty with a true result, so callers must check for
    // that to make progress.
    copy = line.Left(std::max(0, start));
    return true;
}

namespace
{

// The bytes of one line of the text block's collection rules (lead bytes
// with their trail byte, tabs and printable bytes; LF or the end closes it).
struct LineReader
{
    const char* s;
    int n;
    const CFont* font;
    int pos = 0;
    int last = 0; // where the last character read starts

    enum Result
    {
        Char,
        LineFeed,
        End
    };
    // Appends the next character, or consumes the LF that ends the line.
    Result Next(CString& line)
    {
        while (pos < n)
        {
            auto b = static_cast<BYTE>(s[pos]);
            if (b == '\n')
            {
                ++pos;
                return LineFeed;
            }
            if (b >= 0x20 || b == '\t')
            {
                int len = CharLength(s, pos, n, font);
                line += CString(s + pos, len);
                last = pos;
                pos += len;
                return Char;
            }
            // Control bytes other than tab and LF are passed over, so CR LF ends the line once and
            // a CR alone does not end it.
            ++pos;
        }
        return End;
    }
};

} // namespace

// Feeds the advance character by character and cuts whenever the width is passed. With characters
// of 10 and a width of 50, "ab cdef" overflows at "e"; "ab " is counted, "cde" is carried on, and
// the text's end counts "cdef", giving 2. The result is 0 for empty text and also when the box is
// too narrow for the text.
int CountWrappedLines(CDC* pDC, const CFontContext* pContext, const char* pszText, int nWidth)
{
    int n = pszText != nullptr ? static_cast<int>(std::strlen(pszText)) : 0;
    if (n == 0)
        return 0;
    CTextAdvance advance(pDC, pContext);
    LineReader reader{pszText, n, pContext->m_pMainFont};
    int count = 0;
    CString line, copy;
    while (true)
    {
        LineReader::Result r = reader.Next(line);
        if (r != LineReader::Char)
        {
            ++count; // a line ended by LF or by the text's end
            line.Empty();
            advance.Clear();
            if (r == LineReader::End)
                break;
            continue;
        }
        advance.Add(pszText + reader.last, reader.pos - reader.last);
        if (advance.Along() <= nWidth)
            continue;
        // At most two bytes already pass the width, so the box is reported as too narrow instead
        // of being cut further.
        if (line.GetLength() <= 2)
            return 0;
        ++count;
        if (!FindLineBreak(copy, line, pContext->m_pMainFont))
            break;
        if (copy.IsEmpty())
            return 0; // no progress possible: the box holds no character
        line = line.Mid(copy.GetLength());
        // The carried rest is measured afresh, because tab stops, font runs and letter spacing
        // depend on where the line begins.
        advance.Clear();
        advance.Add(line.GetString(), line.GetLength());
    }
    return count;
}

// Hands each finished line to the callback with its paragraph number from 1, whether it opens the
// paragraph, its bytes and its width; a false answer ends the walk with Stopped. NoBreak means
// FindLineBreak found nothing to cut, as with a double-byte character wider than the box. The text
// must not be null; empty text gives one empty line.
BlockLinesEnd BreakBlockLines(CDC* pDC, const CFontContext* pContext, const char* pszText, int nWidth,
                              int nLastParagraph, const std::function<bool(int, bool, const std::string&, int)>& line)
{
    const CFont* main = pContext->m_pMainFont;
    CTextAdvance advance(pDC, pContext);
    int paragraph = 1;
    bool first = true;
    std::string current;
    const char* p = pszText;
    const int n = static_cast<int>(std::strlen(pszText));
    int i = 0;
    while (true)
    {
        if (i >= n || p[i] == '\n')
        {
            if (!line(paragraph, first, current, advance.Along()))
                return BlockLinesEnd::Stopped;
            current.clear();
            advance.Clear();
            // The limit is tested after the paragraph's last line is delivered, so the first
            // paragraph is handed over even when nLastParagraph is below 1.
            if (i >= n || paragraph >= nLastParagraph)
                return BlockLinesEnd::Whole;
            ++i;
            ++paragraph;
            first = true;
            continue;
        }
        auto b = static_cast<BYTE>(p[i]);
        if (b < 0x20 && b != '\t')
        {
            ++i;
            continue;
        }
        const int len = CharLength(p, i, n, main);
        current.append(p + i, static_cast<size_t>(len));
        advance.Add(p + i, len);
        i += len;
        if (advance.Along() <= nWidth)
            continue;
        CString cut;
        if (!FindLineBreak(cut, CString(current.c_str(), static_cast<int>(current.size())), main))
            return BlockLinesEnd::NoBreak;
        std::string head = cut.Str();
        if (head.empty()) // no place to break before: the first character stands alone
            head = current.substr(
                0, static_cast<size_t>(CharLength(current.c_str(), 0, static_cast<int>(current.size()), main)));
        // The advance still holds the overflowing character, so the head is measured again by
        // itself to give the callback its own width.
        advance.Clear();
        advance.Add(head);
        if (!line(paragraph, first, head, advance.Along()))
            return BlockLinesEnd::Stopped;
        first = false;
        // The rest opens the next line of the same paragraph and must be fed again before more
        // characters join it.
        current.erase(0, head.size());
        advance.Clear();
        advance.Add(current);
    }
}

namespace
{

// Where the next character would pass the width, measured by an advance
// (Clear, Add, Along) over the line so far.
template <class Advance>
CString WrapByPrefix(const char* pszText, int nWidth, char chBreak, const CFont* pFont, Advance& advance)
{
    std::string out;
    int n = pszText != nullptr ? static_cast<int>(std::strlen(pszText)) : 0;
    int lineBytes = 0;
    for (int i = 0; i < n;)
    {
        char b = pszText[i];
        if (b == '\r' || b == '\n')
        {
            // CR, LF and CR LF each come out as one LF, whatever chBreak is.
            out += '\n';
            i += (b == '\r' && i + 1 < n && pszText[i + 1] == '\n') ? 2 : 1;
            lineBytes = 0;
            advance.Clear();
            continue;
        }
        int len = CharLength(pszText, i, n, pFont);
        advance.Add(pszText + i, len);
        // Lines are cut between characters, not at words: with characters of 10 and a width of 25,
        // "abc" becomes "ab", a break and "c". Requiring lineBytes above 0 keeps a character that
        // is too wide from getting an empty line before it.
        if (advance.Along() > nWidth && lineBytes > 0)
        {
            out += chBreak;
            lineBytes = 0;
            advance.Clear();
            advance.Add(pszText + i, len);
        }
        out.append(pszText + i, static_cast<size_t>(len));
        lineBytes += len;
        i += len;
        // No break is added at the text's end or before a line end, as that would produce an
        // additional empty line.
        if (lineBytes == len && advance.Along() > nWidth && i < n && pszText[i] != '\r' && pszText[i] != '\n')
        {
            // A character wider than the line stands alone.
            out += chBreak;
            lineBytes = 0;
            advance.Clear();
        }
    }
    return CString(out.data(), static_cast<int>(out.size()));
}

// MeasureRun over the whole line at each step.
struct RunPrefix
{
    CDC* pDC;
    int nSpacing;
    int nTabWidth;
    std::string line;

    void Clear() { line.clear(); }
    void Add(const char* pch, int nLength) { line.append(pch, static_cast<size_t>(nLength)); }
    int Along() const { return MeasureRun(pDC, line.data(), static_cast<int>(line.size()), nSpacing, nTabWidth).cx; }
};

} // namespace

// chBreak marks only the breaks made here, while those of the text become LF, so a caller passing
// another character can tell the two apart.
CString WrapTextToWidth(CDC* pDC, const CFontContext* pContext, const char* pszText, int nWidth, char chBreak)
{
    CTextAdvance advance(pDC, pContext);
    return WrapByPrefix(pszText, nWidth, chBreak, pContext->m_pMainFont, advance);
}

CString WrapTextToWidthInDC(CDC* pDC, const char* pszText, int nWidth, int nSpacing, int nTabWidth)
{
    // A negative width means no wrapping: the text is returned with its own line ends unconverted.
    if (nWidth < 0)
        return CString(pszText);
    RunPrefix advance{pDC, nSpacing, nTabWidth, {}};
    return WrapByPrefix(pszText, nWidth, '\n', pDC->GetCurrentFont(), advance);
}

// One byte is one column, so a double-byte character takes two. A full line is cut at its last
// blank or behind its last double-byte character, and the part after the cut is put back into the
// input to be read again. At most nLineLimit lines are returned, joined by LF, and the text beyond
// them is dropped.
CString WrapTextByColumns(const char* pszText, int nColumns, int nLineLimit, const CFont* pFont, int nAlign, bool bPad)
{
    if (nLineLimit <= 0 || pszText == nullptr)
        return CString();
    const int cols = std::max(1, nColumns);
    std::string input = pszText;
    std::vector<std::string> lines;
    std::string line;
    int col = 0;
    bool stopped = false;
    auto emitLine = [&] {
        std::string l = line;
        // Alignment 0 pads behind the text and 2 in front of it; other values add no padding. It
        // relies on col matching the line's length when the line is closed.
        if (bPad && col < cols)
        {
            if (nAlign == 0)
                l.append(static_cast<size_t>(cols - col), ' ');
            else if (nAlign == 2)
                l.insert(0, static_cast<size_t>(cols - col), ' ');
        }
        lines.push_back(l);
        line.clear();
        col = 0;
        if (static_cast<int>(lines.size()) >= nLineLimit)
            stopped = true;
    };
    size_t i = 0;
    while (i < input.size() && !stopped)
    {
        auto b = static_cast<BYTE>(input[i]);
        if (IsLeadByteForFont(b, pFont) && i + 1 < input.size())
        {
            // A double-byte character is not split: with 10 columns and 9 used, the line closes
            // first, while with 8 used it still fits. The test for col above 0 lets a one-column
            // width take the character anyway instead of producing empty lines.
            if (col + 1 >= cols && col > 0)
            {
                emitLine();
                if (stopped)
                    break;
            }
            line.append(input, i, 2);
            col += 2;
            i += 2;
        }
        else if (b == '\t')
        {
            // A tab that falls at the start of a line made by wrapping is dropped; after a line
            // end in the text, or at the text's start, it indents.
            bool wrapped = col == 0 && !lines.empty() && i > 0 && input[i - 1] != '\r' && input[i - 1] != '\n';
            if (!wrapped)
            {
                // Stops stand every 4 columns but end at the line's width: with 10 columns, 5 goes
                // to 8 and 8 goes to 10.
                int to = std::min(cols, (col / 4 + 1) * 4);
                while (col < to)
                {
                    line += ' ';
                    ++col;
                }
            }
            ++i;
        }
        else if (b == '\r' || b == '\n')
        {
            emitLine();
            ++i;
            if (i < input.size() && input[i] == '\n')
                ++i;
            continue;
        }
        else if (b < 0x20)
        {
            ++i;
            continue;
        }
        else
        {
            line += static_cast<char>(b);
            ++col;
            ++i;
        }
        if (col >= cols && i < input.size())
        {
            auto next = static_cast<BYTE>(input[i]);
            // The text's own line end closes the full line on the next turn; closing it here too
            // would add an empty line.
            if (next == '\r' || next == '\n')
                continue;
            if (IsLeadByteForFont(next, pFont))
            {
                emitLine();
                continue;
            }
            // A blank right after a full line serves as the break and is swallowed.
            if (next == ' ')
            {
                ++i;
                emitLine();
                continue;
            }
            std::vector<int> cls = ByteClasses(line.data(), static_cast<int>(line.size()), pFont);
            // With 5 columns, "ab cdef" fills up at "ab cd"; the cut at the blank leaves "ab", and
            // "cd" goes back in front of "ef". The loop stops above 0, so a leading blank is no
            // cut and the line cannot become empty. When no cut is found, the full line is emitted
            // and the word is split.
            for (int p = static_cast<int>(line.size()) - 1; p > 0; --p)
            {
                if (cls[static_cast<size_t>(p)] == 2)
                {
                    // Cut behind the double-byte character; the rest goes back.
                    input.insert(i, line.substr(static_cast<size_t>(p + 1)));
                    line.erase(static_cast<size_t>(p + 1));
                    break;
                }
                if (line[static_cast<size_t>(p)] == ' ' && cls[static_cast<size_t>(p)] == 0)
                {
                    input.insert(i, line.substr(static_cast<size_t>(p + 1)));
                    line.erase(static_cast<size_t>(p));
                    break;
                }
            }
            // The cut may have shortened the line, and emitLine pads from col.
            col = static_cast<int>(line.size());
            emitLine();
        }
    }
    if (!stopped)
        emitLine();
    std::string out;
    for (size_t k = 0; k < lines.size(); ++k)
    {
        if (k > 0)
            out += '\n';
        out += lines[k];
    }
    return CString(out);
}

// Searches upwards in steps of 20 from size 10 until the text no longer fits, then in steps of 5
// from the last size that did. If 10 and 30 fit and 50 does not, it tries 30, 35, 40 and 45, and
// returns 45 if all of them fit. When 10 is already too large the result is 5, untried; empty text
// gives 80.
int FitFontSizeToRect(CDC* pDC, const char* pszText, StyleData* pStyle, int nWidth, int nHeight, int nZoom,
                      int nEscapement)
{
    if (pszText == nullptr || *pszText == '\0')
        return 80;
    // Each trial writes its size into the caller's style, so the original is kept here and put
    // back after the search.
    const SHORT saved = pStyle->FontSize;
    auto fits = [&](int size) {
        pStyle->FontSize = static_cast<SHORT>(size);
        try
        {
            CFontContext c(pDC, pStyle, nZoom, false, false, nEscapement, 1);
            CSize s = MeasureText(pDC, &c, pszText, true);
            return s.cx <= nWidth && s.cy <= nHeight;
        }
        catch (CUserException* e)
        {
            e->Delete(); // too small to have a height: fits
            return true;
        }
    };
    constexpr int kLargest = 32767;
    int f = 10;
    // The bound is tested before each trial so that f, even after its last step of 20, still fits
    // the SHORT field it is stored in.
    while (f <= kLargest - 20 && fits(f))
        f += 20;
    int result;
    if (f == 10)
        result = 5;
    else if (f > kLargest - 20)
        result = f - 20;
    else
    {
        int g = f - 20;
        // The first g is the size the coarse search has just accepted, so the finer search starts
        // from one that fits, and g - 5 is the last that did.
        while (g < f && fits(g))
            g += 5;
        result = g - 5;
    }
    pStyle->FontSize = saved;
    return result;
}
