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

bool IsVertical(const CFontContext* c)
{
    return c->m_nEscapement != 0 && c->m_nEscapement != 1800;
}

// Byte classes of a text by walking it: 0 single, 1 lead, 2 trail.
std::vector<int> ByteClasses(const char* s, int n, const CFont* pFont)
{
    std::vector<int> k(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i)
        if (IsLeadByteForFont(static_cast<BYTE>(s[i]), pFont) && i + 1 < n)
        {
            k[static_cast<size_t>(i)] = 1;
            k[static_cast<size_t>(++i)] = 2;
        }
    return k;
}

int CharLength(const char* s, int i, int n, const CFont* pFont)
{
    return IsLeadByteForFont(static_cast<BYTE>(s[i]), pFont) && i + 1 < n ? 2 : 1;
}

} // namespace

CSize MeasureRun(CDC* pDC, const char* pch, int nLength, int nSpacing, int nTabWidth)
{
    int x = 0, cy = 0;
    CFont* pFont = pDC->GetCurrentFont();
    for (int i = 0; i < nLength;)
    {
        if (pch[i] == '\t' && nTabWidth != 0)
        {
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
    return MeasureRun(pDC, pch, nLength, nSpacing, 4 * pDC->GetTextExtent("h", 1).cx);
}

CSize MeasureTextLines(CDC* pDC, const CString& text, int nSpacing)
{
    if (text.IsEmpty())
        return CSize(0, 0);
    std::string s = text.Str();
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
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return CSize(widest, static_cast<int>(tm.tmHeight) * lines);
}

CSize MeasureText(CDC* pDC, const CFontContext* pContext, const char* pszText, bool bMultiLine)
{
    if (pszText == nullptr || *pszText == '\0')
        return CSize(0, 0);
    const CFontContext& c = *pContext;
    CDCSelection keep(pDC, c.m_pMainFont);
    int spacing = c.m_nLetterSpacing;
    int tab = std::max(1, c.m_nTabWidth);
    int n = static_cast<int>(std::strlen(pszText));
    std::string run;
    bool latin = false;
    int x = 0, widest = 0, lines = 0;
    auto extent = [&] { return MeasureTextExtent(pDC, run.data(), static_cast<int>(run.size()), spacing).cx; };
    for (int i = 0; i < n; ++i)
    {
        auto b = static_cast<BYTE>(pszText[i]);
        if (b == '\t')
        {
            x += extent();
            run.clear();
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
            if (IsLeadByteForFont(b, c.m_pMainFont) && i + 1 < n)
                run += pszText[++i];
        }
        else if (b == '\r' || b == '\n' || b == '\f')
        {
            if (!bMultiLine)
                continue;
            x += extent();
            run.clear();
            widest = std::max(widest, x);
            ++lines;
            x = 0;
            if ((b == '\r' && pszText[i + 1] == '\n') || (b == '\n' && pszText[i + 1] == '\r'))
                ++i;
        }
        else if (b < 0x20)
            continue;
        else
        {
            if (!latin)
            {
                x += extent() + spacing;
                run.clear();
                if (c.HasLatinFont())
                    pDC->SelectObject(c.m_pLatinFont);
                latin = true;
            }
            run += static_cast<char>(b);
        }
    }
    widest = std::max({widest, x, x + extent()});
    int height = (lines + 1) * c.m_nLineHeight + c.m_nShadowDepth;
    return IsVertical(pContext) ? CSize(height, widest) : CSize(widest, height);
}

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
    auto width = [&](const std::string& s) {
        return MeasureRun(pDC, s.data(), static_cast<int>(s.size()), spacing, tab).cx;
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
            size_t space = run.find_last_of(" \t", run.size() - static_cast<size_t>(lastLen));
            if (space != std::string::npos)
            {
                widest = std::max(widest, sum + width(run.substr(0, space + 1)));
                height += c.m_nLineHeight;
                run.erase(0, space + 1);
                sum = 0;
                continue;
            }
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
    for (int i = 0; i < n;)
    {
        int len = CharLength(s, i, n, pContext->m_pMainFont);
        if (i >= nStart && len == 1 && s[i] != '\0' && std::strchr(pszChars, s[i]) != nullptr)
            return i;
        i += len;
    }
    return -1;
}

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

bool FindLineBreak(CString& copy, const CString& line, const CFont* pMainFont)
{
    int n = line.GetLength();
    if (n == 0)
        return false;
    const char* s = line.GetString();
    std::vector<int> cls = ByteClasses(s, n, pMainFont);
    int p = n - 1;
    int k = cls[static_cast<size_t>(p)] == 2 ? 2 : 0;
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
                pos += len;
                return Char;
            }
            ++pos;
        }
        return End;
    }
};

} // namespace

int CountWrappedLines(CDC* pDC, const CFontContext* pContext, const char* pszText, int nWidth)
{
    int n = pszText != nullptr ? static_cast<int>(std::strlen(pszText)) : 0;
    if (n == 0)
        return 0;
    auto along = [&](const CString& s) {
        CSize sz = MeasureText(pDC, pContext, s.IsEmpty() ? " " : s.GetString(), false);
        return IsVertical(pContext) ? sz.cy : sz.cx;
    };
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
            if (r == LineReader::End)
                break;
            continue;
        }
        if (along(line) <= nWidth)
        {
            copy = line;
            continue;
        }
        if (line.GetLength() <= 2)
            return 0;
        ++count;
        if (!FindLineBreak(copy, line, pContext->m_pMainFont))
            break;
        if (copy.IsEmpty())
            return 0; // no progress possible: the box holds no character
        line = line.Mid(copy.GetLength());
        copy = line;
    }
    return count;
}

namespace
{

template <class Measure>
CString WrapByPrefix(const char* pszText, int nWidth, char chBreak, const CFont* pFont, Measure measure)
{
    CString out;
    int n = pszText != nullptr ? static_cast<int>(std::strlen(pszText)) : 0;
    int lineStart = 0; // in out
    for (int i = 0; i < n;)
    {
        char b = pszText[i];
        if (b == '\r' || b == '\n')
        {
            out += '\n';
            i += (b == '\r' && i + 1 < n && pszText[i + 1] == '\n') ? 2 : 1;
            lineStart = out.GetLength();
            continue;
        }
        int len = CharLength(pszText, i, n, pFont);
        CString grown = out.Mid(lineStart) + CString(pszText + i, len);
        if (measure(grown) > nWidth && out.GetLength() > lineStart)
        {
            out += chBreak;
            lineStart = out.GetLength();
        }
        out += CString(pszText + i, len);
        i += len;
        if (out.GetLength() - lineStart == len && measure(out.Mid(lineStart)) > nWidth && i < n && pszText[i] != '\r' &&
            pszText[i] != '\n')
        {
            // A character wider than the line stands alone.
            out += chBreak;
            lineStart = out.GetLength();
        }
    }
    return out;
}

} // namespace

CString WrapTextToWidth(CDC* pDC, const CFontContext* pContext, const char* pszText, int nWidth, char chBreak)
{
    return WrapByPrefix(pszText, nWidth, chBreak, pContext->m_pMainFont, [&](const CString& s) {
        CSize sz = MeasureText(pDC, pContext, s.GetString(), false);
        return IsVertical(pContext) ? sz.cy : sz.cx;
    });
}

CString WrapTextToWidthInDC(CDC* pDC, const char* pszText, int nWidth, int nSpacing, int nTabWidth)
{
    if (nWidth < 0)
        return CString(pszText);
    return WrapByPrefix(pszText, nWidth, '\n', pDC->GetCurrentFont(), [&](const CString& s) {
        return MeasureRun(pDC, s.GetString(), s.GetLength(), nSpacing, nTabWidth).cx;
    });
}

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
            bool wrapped = col == 0 && !lines.empty() && i > 0 && input[i - 1] != '\r' && input[i - 1] != '\n';
            if (!wrapped)
            {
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
            if (next == '\r' || next == '\n')
                continue;
            if (IsLeadByteForFont(next, pFont))
            {
                emitLine();
                continue;
            }
            if (next == ' ')
            {
                ++i;
                emitLine();
                continue;
            }
            std::vector<int> cls = ByteClasses(line.data(), static_cast<int>(line.size()), pFont);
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

int FitFontSizeToRect(CDC* pDC, const char* pszText, StyleData* pStyle, int nWidth, int nHeight, int nZoom,
                      int nEscapement)
{
    if (pszText == nullptr || *pszText == '\0')
        return 80;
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
        while (g < f && fits(g))
            g += 5;
        result = g - 5;
    }
    pStyle->FontSize = saved;
    return result;
}
