/*
 * Draws text through a device context: letter by letter in an upright, turned or column direction,
 * or along a line segment. The rectangle path measures the text, paints background, shadow and
 * edge copies, cuts it into lines, places each line by its alignment and hands it to the letter
 * loop, which spreads spare room between characters. Underlines and strike-outs follow each line.
 * Shadow and edge copies are recursive calls with a reduced colour set, so the font context is
 * only read. The line functions compute baselines, so baseline text alignment must be set in the
 * context before they run.
 */
#include "foundation/textlayout/TextDraw.h"

#include "foundation/device/DeviceKind.h"
#include "foundation/draw/LineStyle.h"
#include "foundation/draw/ToolGeometry.h"
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextMeasure.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Marks a colour as absent: an effect whose colour has this value is skipped, and a decoration
// given it falls back to its own colour.
constexpr COLORREF kNone = static_cast<COLORREF>(-1);

// Sorts escapements into two layouts, so any angle other than 0 and 1800 is treated as a column.
bool IsVerticalEscapement(int esc)
{
    return esc != 0 && esc != 1800;
}

// The colours one pass of the effect drawing uses; copies for shadows and
// edges get their own, so a shared context is never written to.
struct Colors
{
    COLORREF text, back, edge1, edge2, shadow;
};

Colors ColorsOf(const CFontContext* c)
{
    return Colors{c->m_TextColor, c->m_BackColor, c->m_EdgeColor1, c->m_EdgeColor2, c->m_ShadowColor};
}

// Decorations drawn in the pass's text colour (a shadow's underline is a shadow too).
struct DecorationColor
{
    COLORREF color;
};

// The smallest unit the letter loop places: one character of one or two bytes, or a tab. The latin
// flag selects the font, which is why mixed text cannot be measured in a single call for one font.
struct Piece
{
    std::string bytes;
    bool tab = false;
    bool latin = false;
};

// Splits a line so that a double-byte character stays whole. Control bytes other than tab produce
// no piece, so they neither take a gap nor count as characters.
std::vector<Piece> Pieces(const CFontContext* c, const std::string& line)
{
    std::vector<Piece> out;
    int n = static_cast<int>(line.size());
    for (int i = 0; i < n;)
    {
        auto b = static_cast<BYTE>(line[static_cast<size_t>(i)]);
        Piece p;
        if (b == '\t')
        {
            p.tab = true;
            p.bytes = "\t";
            ++i;
        }
        else if (b < 0x20)
        {
            ++i;
            continue;
        }
        else
        {
            // A lead byte at the very end of the line has no partner and becomes a one-byte piece,
            // which keeps the read inside the string.
            int len = IsLeadByteForFont(b, c->m_pMainFont) && i + 1 < n ? 2 : 1;
            p.bytes = line.substr(static_cast<size_t>(i), static_cast<size_t>(len));
            p.latin = b < 0x80;
            i += len;
        }
        out.push_back(p);
    }
    return out;
}

// Spread of a spare over gaps: the share after each character (1-based count).
struct Spread
{
    int each = 0;
    int rest = 0; // signed remainder
    int step = 0;
    int k = 1;

    Spread(int spare, int gaps)
    {
        // With one character or none there is no gap; all shares stay 0 and the division is
        // avoided.
        if (gaps <= 0)
            return;
        each = spare / gaps;
        rest = spare - gaps * each;
        if (rest != 0)
            step = (gaps * 100) / std::abs(rest);
    }
    // Must be called with counts rising by one from 1, because k moves on only when its position
    // is hit. The remainder is smaller than the number of gaps, so step is at least 100 and no two
    // extra units fall on the same count.
    int ShareAfter(int count)
    {
        int share = each;
        if (rest != 0 && k <= std::abs(rest) && count == (k * step) / 100)
        {
            share += rest > 0 ? 1 : -1;
            ++k;
        }
        return share;
    }
};

// Length in the writing direction, which is the height of the measured size for columns and the
// width for lines.
int MeasureAlong(CDC* pDC, const CFontContext* c, const std::string& s)
{
    CSize sz = MeasureText(pDC, c, s.c_str(), true);
    return IsVerticalEscapement(c->m_nEscapement) ? sz.cy : sz.cx;
}

// Letter-by-letter drawing along x (horizontal) or y (vertical).
void DrawRuns(CDC* pDC, const CFontContext* c, const RECT& r, const char* pszText, int nLineStep, int nTabOrigin,
              bool vertical)
{
    if (pszText == nullptr)
        return;
    CDCSelection keep(pDC, c->m_pMainFont);
    int esc = c->m_nEscapement;
    int dir, along, across, extent;
    if (!vertical)
    {
        // Turned text starts at the right edge and runs left, so dir is -1 and each advance is
        // subtracted. Columns at 900 likewise start at the bottom and run up, while 2700 starts at
        // the top with the right edge as its reference.
        bool turned = esc == 1800;
        dir = turned ? -1 : 1;
        along = turned ? r.right : r.left;
        across = turned ? r.bottom : r.top;
        if (turned && (pDC->GetTextAlign() & TA_BASELINE) == TA_BASELINE)
        {
            // On a baseline the turned line takes the cell an upright line
            // on r.top would have: its baseline moves up by ascent - descent.
            across = r.top - c->m_nAscent + (c->m_nLineHeight - c->m_nAscent);
        }
        extent = r.right - r.left;
    }
    else
    {
        bool up = esc == 900;
        dir = up ? -1 : 1;
        along = up ? r.bottom : r.top;
        across = up ? r.left : r.right;
        extent = r.bottom - r.top;
    }
    const int start = along;
    // The tab formula divides by this width, so it is kept at 1 or more.
    const int t = std::max(1, c->m_nTabWidth);
    const int o = nTabOrigin;
    std::string text = pszText;
    size_t lineStart = 0;
    int lineIndex = 0;
    // The comparison includes the end of the text, so a text ending in a line feed still gets its
    // empty last line.
    while (lineStart <= text.size())
    {
        size_t lf = text.find('\n', lineStart);
        std::string line = text.substr(lineStart, lf == std::string::npos ? std::string::npos : lf - lineStart);
        int pos = start;
        // Callers pass single lines; further ones go one step on.
        int base = across + lineIndex * nLineStep * (vertical ? (esc == 900 ? 1 : -1) : (esc == 1800 ? -1 : 1));
        std::vector<Piece> pieces = Pieces(c, line);
        int d = MeasureAlong(pDC, c, line);
        // In the piece's font, which the caller has selected.
        auto drawChar = [&](const Piece& p, int at) {
            if (vertical)
                pDC->TextOut(base, at, p.bytes.data(), static_cast<int>(p.bytes.size()));
            else
                pDC->TextOut(at, base, p.bytes.data(), static_cast<int>(p.bytes.size()));
        };
        int chars = 0;
        for (const Piece& p : pieces)
            chars += p.tab ? 0 : 1;
        // A lone character has no gap to take the spare, so it is centred: with an extent of 100
        // and a width of 20 it starts 40 units in.
        if (pieces.size() == 1 && !pieces[0].tab)
        {
            pDC->SelectObject(pieces[0].latin && c->HasLatinFont() ? c->m_pLatinFont : c->m_pMainFont);
            drawChar(pieces[0], pos + dir * (extent - d) / 2);
        }
        else
        {
            // Up to the first tab the spare comes from the whole line's length. Text longer than
            // the extent gives a negative spare and is squeezed.
            Spread spread(extent - d, chars - 1);
            int count = 0;
            for (size_t i = 0; i < pieces.size(); ++i)
            {
                const Piece& p = pieces[i];
                if (p.tab)
                {
                    // Moves to the next stop in the writing direction, counted from the origin.
                    // With t = 50, o = 10 and pos = 75 running right, (50 + 65) / 50 is 2 and the
                    // stop is 110. A position already on a stop, such as 60, also moves on to 110.
                    pos = o + t * ((t * dir + pos - o) / t);
                    // The rest of the line spreads its own spare over its own gaps.
                    std::string rest;
                    int restChars = 0;
                    for (size_t k = i + 1; k < pieces.size() && !pieces[k].tab; ++k)
                    {
                        rest += pieces[k].bytes;
                        ++restChars;
                    }
                    // Measures only up to the next tab, since that tab starts a new spread.
                    // Running right with o = 10, extent = 300, pos = 110 and a width of 160, the
                    // spare is 40; five characters then get 10 units per gap.
                    int restWidth = MeasureAlong(pDC, c, rest);
                    spread = Spread(o + extent - pos - restWidth, restChars - 1);
                    count = 0;
                    continue;
                }
                ++count;
                // The last character is placed from the far edge, not from the summed advances, so
                // rounding cannot leave the edge ragged. A line with a single character besides
                // tabs is exempt, otherwise that character would jump from its tab stop to the
                // edge.
                bool last = i + 1 == pieces.size() && chars > 1;
                CFont* f = p.latin && c->HasLatinFont() ? c->m_pLatinFont : c->m_pMainFont;
                // Selected before measuring, because the extent depends on the current font.
                // Columns use cx too, as GDI measures the run as if it had no escapement.
                pDC->SelectObject(f);
                int w = pDC->GetTextExtent(p.bytes.data(), static_cast<int>(p.bytes.size())).cx;
                int at = pos;
                if (last)
                {
                    if (!vertical)
                        at = esc == 1800 ? r.left + w + c->m_nOverhang / 2 : r.right - (w + c->m_nOverhang / 2);
                    else
                        at = esc == 900 ? r.top + w + c->m_nOverhang / 2 : r.bottom - (w + c->m_nOverhang / 2) - 1;
                }
                drawChar(p, at);
                pos += (c->m_nLetterSpacing + w + spread.ShareAfter(count)) * dir;
            }
        }
        if (lf == std::string::npos)
            break;
        lineStart = lf + 1;
        ++lineIndex;
    }
}

// Here y is the baseline. Alignment 3 covers the whole box, the others only the text: a text of 80
// centred in a box of 200 starts at x + 60. The strike-out lies half an ascent above the baseline.
void DrawDecorationsColored(CDC* pDC, const CFontContext* c, int x, int y, int box, int text, int a, COLORREF color)
{
    int start = a == 1 ? x + (box - text) / 2 : (a == 2 ? x + box - text : x);
    int length = a == 3 ? box : text;
    if (c->m_pUnderline != nullptr)
        DrawLineByStyleCode(pDC, start, y, start + length, y, c->m_pUnderline->Code,
                            color != kNone ? color : c->m_pUnderline->Color, c->m_pUnderline->Zoom);
    if (c->m_pStrikeOut != nullptr)
        DrawStrikeOutLine(pDC, start, y - c->m_nAscent / 2, start + length, y - c->m_nAscent / 2, c->m_pStrikeOut->Code,
                          color != kNone ? color : c->m_pStrikeOut->Color, c->m_pStrikeOut->Zoom);
}

// Column counterpart: the underline runs down the left edge of the cell and the strike-out through
// its middle, both over the length the caller placed.
void DrawColumnDecorations(CDC* pDC, const CFontContext* c, int cellLeft, int top, int bottom, COLORREF color)
{
    if (c->m_pUnderline != nullptr)
        DrawLineByStyleCode(pDC, cellLeft, top, cellLeft, bottom, c->m_pUnderline->Code,
                            color != kNone ? color : c->m_pUnderline->Color, c->m_pUnderline->Zoom);
    if (c->m_pStrikeOut != nullptr)
        DrawStrikeOutLine(pDC, cellLeft + c->m_nLineHeight / 2, top, cellLeft + c->m_nLineHeight / 2, bottom,
                          c->m_pStrikeOut->Code, color != kNone ? color : c->m_pStrikeOut->Color,
                          c->m_pStrikeOut->Zoom);
}

// The lines (or columns) of a text cut at LF and form feed; a CR before the
// cut is dropped.
struct CutLine
{
    std::string text;
    bool formFeed = false;
    bool last = false;
};

// Gives one entry more than there are cuts, so even an empty text yields one line and callers can
// index the first entry. "a\r\nb\fc" becomes "a", "b" with the form feed flag, and "c" as the
// last.
std::vector<CutLine> CutLines(const CFontContext* c, const char* pszText)
{
    std::vector<CutLine> out;
    CString text(pszText);
    int from = 0;
    while (true)
    {
        int at = FindFirstOfChars(text, c, "\n\f", from);
        CutLine l;
        int end = at < 0 ? text.GetLength() : at;
        l.text = text.Mid(from, end - from).Str();
        // Only a CR directly before a cut is removed here; one at the end of the text stays and is
        // dropped by DrawTextLine.
        if (at >= 0 && !l.text.empty() && l.text.back() == '\r')
            l.text.pop_back();
        l.formFeed = at >= 0 && text.GetAt(at) == '\f';
        l.last = at < 0;
        out.push_back(l);
        if (at < 0)
            break;
        from = at + 1;
    }
    return out;
}

// Pitches of distributed lines: p each, the remainder one unit per gap after
// lines k0, k0 + s, ... (counted from 0).
std::vector<int> DistributedPitches(int n, int space, int lineHeight)
{
    std::vector<int> pitch(static_cast<size_t>(std::max(0, n - 1)), 0);
    if (n < 2)
        return pitch;
    int p = (space - lineHeight) / (n - 1);
    int q = space - (n - 1) * p - lineHeight;
    for (int& v : pitch)
        v = p;
    if (q > 0 && q <= n - 1)
    {
        int k0 = (n - 1) / (q + 1), s = std::max(1, (n - 1) / q);
        for (int j = 0, k = k0; j < q && k < n - 1; ++j, k += s)
            ++pitch[static_cast<size_t>(k)];
    }
    return pitch;
}

// Places lines from top to bottom and returns the distance from y to the last baseline. Baselines
// advance only between lines, so the result is not one pitch too far.
int LinesHorizontal(CDC* pDC, const CFontContext* c, int x, int y, int w, int h, const char* pszText, int ah, int av,
                    COLORREF decoColor)
{
    std::vector<CutLine> lines = CutLines(c, pszText);
    // A single line is centred vertically whatever alignment was asked for, which also means the
    // distributed case below has at least two lines.
    int n = static_cast<int>(lines.size());
    if (n == 1)
        av = 1;
    int lh = c->m_nLineHeight;
    int baseline = y + c->m_nAscent + 1;
    std::vector<int> pitch;
    if (av == 3)
        pitch = DistributedPitches(n, h, lh);
    else if (av == 1)
        baseline += (h - n * lh) / 2;
    else if (av == 2)
        baseline += h - n * lh;
    for (int i = 0; i < n; ++i)
    {
        const CutLine& l = lines[static_cast<size_t>(i)];
        int extent, start;
        int u = MeasureText(pDC, c, l.text.c_str(), true).cx;
        // Justified lines and lines ended by a form feed take the full width. The last line is
        // capped at the box width, so an overlong one is squeezed: measured 230 in a box of 200,
        // it is drawn over 200. Other lines keep their measured width.
        if (ah == 3 || (l.formFeed && !l.last))
            extent = w;
        else
            extent = l.last ? std::min(u, w) : u;
        start = ah == 1 ? x + (w - extent) / 2 : (ah == 2 ? x + w - extent : x);
        if (l.formFeed || ah == 3)
            start = x;
        DrawTextLine(pDC, nullptr, c, start, baseline, extent, ah == 3 || l.formFeed ? 3 : ah, l.text.c_str());
        // Gets the box edge x and not start, because the decoration function applies the alignment
        // itself.
        DrawDecorationsColored(pDC, c, x, baseline, w, std::min(u, w), ah, decoColor);
        if (i + 1 < n)
            baseline += av == 3 ? pitch[static_cast<size_t>(i)] : lh;
    }
    return baseline - y;
}

// Column version of LinesHorizontal with the roles of the alignments exchanged: the horizontal one
// places the columns, the vertical one the text inside each column. Returns the distance from x to
// the last column's position.
int LinesVertical(CDC* pDC, const CFontContext* c, int x, int y, int w, int h, const char* pszText, int ah, int av,
                  COLORREF decoColor)
{
    std::vector<CutLine> lines = CutLines(c, pszText);
    int n = static_cast<int>(lines.size());
    // A single column is centred across the width, regardless of the requested alignment.
    if (n == 1)
        ah = 1;
    int lh = c->m_nLineHeight, asc = c->m_nAscent;
    bool up = c->m_nEscapement == 900;
    std::vector<int> pitch;
    int offset = 0;
    if (ah == 3)
        pitch = DistributedPitches(n, w, lh);
    else if (ah == 1)
        offset = (w - n * lh) / 2;
    else if (ah == 2)
        offset = w - n * lh;
    // Cells of the columns: 900 fills from the left, 2700 from the right.
    int cell = up ? x + offset : (ah == 3 ? x + w - lh : x + offset + (n - 1) * lh);
    // With x = 0, a width of 100 and three centred columns of 20, offset is 20. At 900 the cells
    // are 20, 40, 60; at 2700 they start at 60 and go 60, 40, 20.
    int position = 0;
    for (int i = 0; i < n; ++i)
    {
        const CutLine& l = lines[static_cast<size_t>(i)];
        int u = MeasureText(pDC, c, l.text.c_str(), true).cy;
        int extent = (av == 3 || (l.formFeed && !l.last)) ? h : (l.last ? std::min(u, h) : u);
        int start = av == 1 ? y + (h - extent) / 2 : (av == 2 ? y + h - extent : y);
        // The column position is the baseline that the letters start from
        // (900) or lies a line height left of it (2700).
        position = up ? cell + asc : cell - asc;
        DrawTextLine(pDC, nullptr, c, position, start, extent, av == 3 || l.formFeed ? 3 : av, l.text.c_str());
        DrawColumnDecorations(pDC, c, cell, start, start + extent, decoColor);
        if (i + 1 < n)
        {
            int step = ah == 3 ? pitch[static_cast<size_t>(i)] : lh;
            cell += up ? step : -step;
        }
    }
    return position - x;
}

// Paints from back to front: background, shadow, edges, then the text itself, so each layer covers
// the one before. The copies for shadow and edges come back into this function with their own
// background and shadow switched off, which ends the recursion. The result combines the measured
// length with the offset of the last line or column.
CSize Effects(CDC* pDC, const CFontContext* c, const Colors& colors, int x, int y, int w, int h, const char* pszText,
              int ah, int av, bool bMultiLine, COLORREF decoColor)
{
    if (pszText == nullptr || *pszText == '\0')
        return CSize(0, 0);
    // Without a text colour the inverse of the background is used, for example 0x00FFFF on
    // 0xFF0000, and black when there is no background either.
    COLORREF text = colors.text != kNone ? colors.text : (colors.back != kNone ? colors.back ^ 0xFFFFFF : 0);
    COLORREF oldText = pDC->SetTextColor(text);
    CDCSelection keep(pDC, c->m_pMainFont);
    CSize size;
    if (IsMetafileDC(pDC))
    {
        // For a metafile the size is taken from a memory context compatible with the screen. The
        // font selection is declared after that context, so it ends while the context still
        // exists.
        CDC mem;
        mem.CreateCompatibleDC(nullptr);
        CDCSelection memKeep(&mem, c->m_pMainFont);
        size = MeasureText(&mem, c, pszText, bMultiLine);
    }
    else
        size = MeasureText(pDC, c, pszText, bMultiLine);

    if (colors.back != kNone)
    {
        // The filled box follows the measured text and not the whole rectangle: a text of 80
        // centred in 200 starts at x + 60. It grows to the right and down by the shadow depth so
        // that the shadow also lies on the background.
        int bx = ah == 1 ? x + (w - size.cx) / 2 : (ah == 2 ? x + w - size.cx : x);
        int by = av == 1 ? y + (h - size.cy) / 2 : (av == 2 ? y + h - size.cy : y);
        int extra = colors.shadow != kNone ? c->m_nShadowDepth : 0;
        RECT box{bx, by, bx + size.cx + extra, by + size.cy + extra};
        pDC->FillSolidRect(&box, colors.back);
    }
    if (colors.shadow != kNone)
    {
        int d = c->m_nShadowDepth;
        // The edges are kept but recoloured, so the shadow has the outline of the thickened
        // letters and not just of the bare text.
        Colors copy{colors.shadow, kNone, colors.edge1 != kNone ? colors.shadow : kNone,
                    colors.edge2 != kNone ? colors.shadow : kNone, kNone};
        Effects(pDC, c, copy, x + d, y + d, w, h, pszText, ah, av, bMultiLine, colors.shadow);
        pDC->SetTextColor(text);
    }
    if (colors.edge1 != kNone)
    {
        int t = c->m_nEdgeWidth;
        auto copyAt = [&](int dx, int dy, COLORREF color) {
            Colors copy{color, kNone, kNone, kNone, kNone};
            Effects(pDC, c, copy, x + dx, y + dy, w, h, pszText, ah, av, bMultiLine, color);
        };
        // Two different edge colours give a relief: the first is stamped at offsets up and to the
        // left, the second down and to the right. The second loop comes later, so its colour wins
        // where the copies overlap.
        if (colors.edge1 != colors.edge2)
        {
            for (int k = 0; k <= t; ++k)
            {
                copyAt(-t + k, -t, colors.edge1);
                copyAt(-t + k, 0, colors.edge1);
                copyAt(-t, -t + k, colors.edge1);
                copyAt(0, -t + k, colors.edge1);
            }
            for (int k = 0; k <= t; ++k)
            {
                copyAt(k, 0, colors.edge2);
                copyAt(k, t, colors.edge2);
                copyAt(0, k, colors.edge2);
                copyAt(t, k, colors.edge2);
            }
        }
        else
            for (int k = 0; k <= 2 * t; ++k)
            {
                // One colour gives an even outline: the copies walk the four sides of a square
                // with offsets from -t to t. An edge width of 2 costs 20 copies, each a full
                // layout of the text.
                copyAt(-t + k, -t, colors.edge1);
                copyAt(-t + k, t, colors.edge1);
                copyAt(-t, -t + k, colors.edge1);
                copyAt(t, -t + k, colors.edge1);
            }
        pDC->SetTextColor(text);
    }
    pDC->SetBkMode(TRANSPARENT);
    // The y and column positions computed by the line functions are baselines, and the turned case
    // in DrawRuns reads this alignment back from the context.
    pDC->SetTextAlign(TA_BASELINE);
    CSize result;
    if (!IsVerticalEscapement(c->m_nEscapement))
        result = CSize(size.cx, LinesHorizontal(pDC, c, x, y, w, h, pszText, ah, av, decoColor));
    else
        result = CSize(LinesVertical(pDC, c, x, y, w, h, pszText, ah, av, decoColor), size.cy);
    pDC->SetTextColor(oldText);
    return result;
}

} // namespace

// Directions outside the listed ones, including 0 and 2, give upright text.
int TextDirectionToEscapement(int nDirection)
{
    switch (nDirection)
    {
    case 1:
    case 4:
        return 2700;
    case 3:
    case 6:
        return 1800;
    case 5:
        return 900;
    default:
        return 0;
    }
}

// Not the same question as IsVerticalEscapement: direction 2 counts as vertical here although its
// escapement is 0, while 4 and 5 do not although they give 2700 and 900.
bool IsVerticalTextDirection(int nDirection)
{
    return nDirection >= 1 && nDirection <= 3;
}

// Picks the layout from the context's escapement. The text is spread over the full rectangle, so
// the caller must already have sized it to the wanted length; the text alignment is taken as the
// context has it.
void DrawTextAligned(CDC* pDC, const CFontContext* pContext, const RECT& rect, const char* pszLine, int nLineStep,
                     int nTabOrigin)
{
    int oldMode = pDC->SetBkMode(TRANSPARENT);
    if (IsVerticalEscapement(pContext->m_nEscapement))
        DrawTextRunsVertical(pDC, pContext, rect, pszLine, nLineStep, nTabOrigin);
    else
        DrawTextRunsHorizontal(pDC, pContext, rect, pszLine, nLineStep, nTabOrigin);
    pDC->SetBkMode(oldMode);
}

void DrawTextRunsHorizontal(CDC* pDC, const CFontContext* pContext, const RECT& rect, const char* pszText,
                            int nLineStep, int nTabOrigin)
{
    DrawRuns(pDC, pContext, rect, pszText, nLineStep, nTabOrigin, false);
}

void DrawTextRunsVertical(CDC* pDC, const CFontContext* pContext, const RECT& rect, const char* pszText, int nLineStep,
                          int nTabOrigin)
{
    DrawRuns(pDC, pContext, rect, pszText, nLineStep, nTabOrigin, true);
}

// Draws each stretch between tabs with one call, without spreading letters or switching to the
// Latin font.
void TextOutTabbed(CDC* pDC, int x, int y, const char* pszText, int nTabWidth, int nTabOrigin)
{
    if (pszText == nullptr)
        return;
    int t = std::max(1, nTabWidth);
    const char* p = pszText;
    while (true)
    {
        const char* tab = std::strchr(p, '\t');
        int len = tab != nullptr ? static_cast<int>(tab - p) : static_cast<int>(std::strlen(p));
        pDC->TextOut(x, y, p, len);
        if (tab == nullptr)
            break;
        x += pDC->GetTextExtent(p, len).cx;
        // Same stop rule as in DrawRuns for text running right: with a width of 50 and origin 10,
        // an x of 75 goes to 110.
        x = nTabOrigin + t * ((x + t - nTabOrigin) / t);
        p = tab + 1;
    }
}

// Draws one line over nExtent along the writing direction. With alignment 3, or when the text is
// longer than the extent, it starts at the given position and the letter loop stretches or
// squeezes it to fit. The second context parameter is ignored.
void DrawTextLine(CDC* pDC, CDC*, const CFontContext* pContext, int x, int y, int nExtent, int nAlign,
                  const char* pszText)
{
    std::string text = pszText != nullptr ? pszText : "";
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    CSize size = MeasureText(pDC, pContext, text.c_str(), true);
    bool vertical = IsVerticalEscapement(pContext->m_nEscapement);
    int length = vertical ? size.cy : size.cx;
    int start = vertical ? y : x;
    if (nAlign != 3 && length <= nExtent)
        start += nAlign == 1 ? (nExtent - length) / 2 : (nAlign == 2 ? nExtent - length : 0);
    // Metafiles get whole stretches of text in the main font and not one record per letter, so the
    // extent affects only the starting point there.
    if (IsMetafileDC(pDC))
    {
        CDCSelection keep(pDC, pContext->m_pMainFont);
        if (vertical)
            TextOutTabbed(pDC, x, start, text.c_str(), pContext->m_nTabWidth, start);
        else
            TextOutTabbed(pDC, start, y, text.c_str(), pContext->m_nTabWidth, start);
        return;
    }
    // The measured cross size matters for turned text and 2700 columns, because DrawRuns takes the
    // bottom or right edge as their reference.
    RECT r = vertical ? RECT{x, start, x + size.cx, start + nExtent} : RECT{start, y, start + nExtent, y + size.cy};
    DrawTextAligned(pDC, pContext, r, text.c_str(), pContext->m_nLineHeight, start);
}

CSize* DrawTextInRect(CSize* pSize, CDC* pDC, const CFontContext* pContext, const RECT& rect, const char* pszText,
                      int nAlignHorz, int nAlignVert, bool bMultiLine)
{
    return DrawTextEffects(pSize, pDC, pContext, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                           pszText, nAlignHorz, nAlignVert, bMultiLine);
}

// Writes through pSize without a check, so it must point to a valid size; the same pointer is
// returned. Passing no decoration colour lets underline and strike-out keep their own.
CSize* DrawTextEffects(CSize* pSize, CDC* pDC, const CFontContext* pContext, int x, int y, int nWidth, int nHeight,
                       const char* pszText, int nAlignHorz, int nAlignVert, bool bMultiLine)
{
    *pSize = Effects(pDC, pContext, ColorsOf(pContext), x, y, nWidth, nHeight, pszText, nAlignHorz, nAlignVert,
                     bMultiLine, kNone);
    return pSize;
}

// Lays out lines without effects, in whatever text colour the context has. Unlike DrawTextEffects
// it does not set baseline alignment, so the caller has to do that first.
int DrawTextLinesHorizontal(CDC* pDC, CDC*, const CFontContext* pContext, int x, int y, int nWidth, int nHeight,
                            const char* pszText, int nAlignHorz, int nAlignVert)
{
    return LinesHorizontal(pDC, pContext, x, y, nWidth, nHeight, pszText, nAlignHorz, nAlignVert, kNone);
}

int DrawTextLinesVertical(CDC* pDC, CDC*, const CFontContext* pContext, int x, int y, int nWidth, int nHeight,
                          const char* pszText, int nAlignHorz, int nAlignVert)
{
    return LinesVertical(pDC, pContext, x, y, nWidth, nHeight, pszText, nAlignHorz, nAlignVert, kNone);
}

void DrawTextDecorations(CDC* pDC, const CFontContext* pContext, int x, int y, int nBoxWidth, int nTextWidth,
                         int nAlign)
{
    DrawDecorationsColored(pDC, pContext, x, y, nBoxWidth, nTextWidth, nAlign, kNone);
}

void DrawUnderline(CDC* pDC, int x1, int y1, int x2, int y2, const TextDecoration* pDecoration)
{
    if (pDecoration != nullptr)
        DrawLineByStyleCode(pDC, x1, y1, x2, y2, pDecoration->Code, pDecoration->Color, pDecoration->Zoom);
}

// The low byte of nCode chooses the line kind, with unknown values falling back to kind 0; bits
// 0x100 and 0x200 each add a further line at a larger offset.
void DrawLineByStyleCode(CDC* pDC, int x1, int y1, int x2, int y2, int nCode, COLORREF color, int nZoom)
{
    UINT kind;
    switch (nCode & 0xFF)
    {
    case 2:
        kind = 1;
        break;
    case 3:
        kind = 2;
        break;
    case 4:
        kind = 3;
        break;
    case 5:
        kind = 4;
        break;
    case 9:
        kind = LS_WAVE;
        break;
    default:
        kind = 0;
        break;
    }
    // Integer division makes the width grow in steps: zoom 100 gives 0, raised to 1, and zoom 400
    // gives 2, or 1 for a wave.
    int width = std::max(1, kind == LS_WAVE ? nZoom / 100 / 3 : nZoom / 100 / 2);
    if (kind == LS_WAVE)
    {
        ++y1; // the wave sits one unit lower
        ++y2;
    }
    auto line = [&](int dy) {
        LOGPEN style{kind, POINT{width, 0}, color};
        ResetDashPhase(pDC);
        DrawStyledLine(pDC, x1, y1 + dy, x2, y2 + dy, &style);
        FlushPendingPolygons(pDC);
    };
    line(0);
    if (nCode & 0x100)
        line(width);
    // At zoom 400 the width is 2, so this line lies 4 units from the first, or 8 on a printer.
    // With both bits set, three lines are drawn.
    if (nCode & 0x200)
        line(IsPrinterDC(pDC) ? 4 * width : 2 * width);
}

void DrawStrikeOut(CDC* pDC, int x1, int y1, int x2, int y2, const TextDecoration* pDecoration)
{
    if (pDecoration != nullptr)
        DrawStrikeOutLine(pDC, x1, y1, x2, y2, pDecoration->Code, pDecoration->Color, pDecoration->Zoom);
}

void DrawStrikeOutLine(CDC* pDC, int x1, int y1, int x2, int y2, int nCode, COLORREF color, int nZoom)
{
    int f = std::max(1, nZoom / 300);
    LOGBRUSH lb{BS_SOLID, color, 0};
    // The flat end cap takes effect only on a geometric pen. The pen is declared before its
    // selection, so the selection ends first and the pen is not destroyed while still in use.
    CPen pen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, f, &lb);
    CDCSelection sel(pDC, &pen);
    // Runs after the pen is made, so a printer gets a wider gap but the same thickness: at zoom
    // 600 the pen is 2 wide and the double lines lie 2 units to each side, 4 on a printer.
    if (IsPrinterDC(pDC))
        f *= 2;
    if (nCode == 1)
    {
        pDC->MoveTo(x1, y1);
        pDC->LineTo(x2, y2);
    }
    else if (y1 == y2)
    {
        pDC->MoveTo(x1, y1 - f);
        pDC->LineTo(x2, y2 - f);
        pDC->MoveTo(x1, y1 + f);
        pDC->LineTo(x2, y2 + f);
    }
    else
    {
        pDC->MoveTo(x1 - f, y1);
        pDC->LineTo(x2 - f, y2);
        pDC->MoveTo(x1 + f, y1);
        pDC->LineTo(x2 + f, y2);
    }
}

namespace
{

// Draws text centred across a segment: k = 0 anchors it at one end, 2 at the other, and other
// values at the midpoint. Shadow and edges are copies of the call with a shifted segment and only
// a text colour, so the recursion goes one level deep.
void AlongLine(CDC* pDC, const CFontContext* c, const Colors& colors, int x1, int y1, int x2, int y2,
               const char* pszText, int k)
{
    double theta = GetAngle(x2 - x1, y2 - y1);
    double sn = std::sin(theta), cs = std::cos(theta);
    // Taking the minimum plus half the distance gives the same midpoint whichever end comes first.
    int mx = std::min(x1, x2) + std::abs(x2 - x1) / 2, my = std::min(y1, y2) + std::abs(y2 - y1) / 2;
    CDCSelection keep(pDC, c->m_pMainFont);
    COLORREF text = colors.text != kNone ? colors.text : (colors.back != kNone ? colors.back ^ 0xFFFFFF : 0);

    // Lines of the text, at most 128 bytes each, controls other than tab dropped.
    std::vector<std::string> lines(1);
    const char* p = pszText != nullptr ? pszText : "";
    int n = static_cast<int>(std::strlen(p));
    for (int i = 0; i < n;)
    {
        auto b = static_cast<BYTE>(p[i]);
        if (b == '\n')
        {
            lines.emplace_back();
            ++i;
            continue;
        }
        if (b < 0x20 && b != '\t')
        {
            ++i;
            continue;
        }
        int len = IsLeadByteForFont(b, c->m_pMainFont) && i + 1 < n ? 2 : 1;
        // The length test counts the whole character, so a double-byte character moves to the new
        // line and is never split at the 128-byte limit.
        if (static_cast<int>(lines.back().size()) + len > 128)
            lines.emplace_back();
        lines.back().append(p + i, static_cast<size_t>(len));
        i += len;
    }

    if (colors.back != kNone)
    {
        int widest = 0, tall = 0;
        for (const std::string& l : lines)
        {
            CSize s = MeasureRun(pDC, l.data(), static_cast<int>(l.size()), c->m_nLetterSpacing, c->m_nTabWidth);
            widest = std::max<int>(widest, s.cx);
            tall = std::max<int>(tall, s.cy);
        }
        double len = widest + 2;
        double ux = sn, uy = cs; // unit along the segment
        double ax, ay;
        if ((k == 0 && c->m_nDirection == 1) || (k == 2 && c->m_nDirection != 1))
            ax = x1, ay = y1;
        else if ((k == 0 && c->m_nDirection != 1) || (k == 2 && c->m_nDirection == 1))
            ax = x2 - ux * len, ay = y2 - uy * len;
        else
            ax = mx - ux * len / 2, ay = my - uy * len / 2;
        // Half the text height at right angles to the segment. For a horizontal segment and a
        // height of 20, the box reaches 10 units above and 10 below it.
        double hx = -cs * tall / 2.0, hy = sn * tall / 2.0;
        auto poly = [&](int off) {
            POINT pts[4] = {{static_cast<LONG>(ax + hx) + off, static_cast<LONG>(ay + hy) + off},
                            {static_cast<LONG>(ax + ux * len + hx) + off, static_cast<LONG>(ay + uy * len + hy) + off},
                            {static_cast<LONG>(ax + ux * len - hx) + off, static_cast<LONG>(ay + uy * len - hy) + off},
                            {static_cast<LONG>(ax - hx) + off, static_cast<LONG>(ay - hy) + off}};
            CBrush brush(colors.back);
            CDCSelection sel(pDC, &brush);
            // The null pen keeps the polygon free of an outline in the pen's colour.
            sel.SelectStock(NULL_PEN);
            pDC->Polygon(pts, 4);
        };
        poly(0);
        if (colors.shadow != kNone)
            poly(c->m_nShadowDepth);
    }
    if (colors.shadow != kNone)
    {
        int d = c->m_nShadowDepth;
        Colors copy{colors.shadow, kNone, kNone, kNone, kNone};
        AlongLine(pDC, c, copy, x1 + d, y1 + d, x2 + d, y2 + d, pszText, k);
    }
    if (colors.edge1 != kNone)
    {
        int t = c->m_nEdgeWidth;
        bool relief = colors.edge1 != colors.edge2;
        // Fills the whole square of offsets and not only its rim: a width of 1 gives 8 copies, a
        // width of 2 gives 24. In relief the upper-left quadrant takes the first colour, the
        // lower-right the second, and the other two are left out.
        for (int dy = -t; dy <= t; ++dy)
            for (int dx = -t; dx <= t; ++dx)
            {
                if (dx == 0 && dy == 0)
                    continue;
                COLORREF col;
                if (!relief)
                    col = colors.edge1;
                else if (dx <= 0 && dy <= 0)
                    col = colors.edge1;
                else if (dx >= 0 && dy >= 0)
                    col = colors.edge2;
                else
                    continue;
                Colors copy{col, kNone, kNone, kNone, kNone};
                AlongLine(pDC, c, copy, x1 + dx, y1 + dy, x2 + dx, y2 + dy, pszText, k);
            }
    }
    COLORREF oldColor = pDC->SetTextColor(text);
    int oldMode = pDC->SetBkMode(TRANSPARENT);
    UINT align;
    int axp, ayp;
    if (k == 0)
    {
        // A negative direction swaps the ends, so the anchor and the alignment still belong to the
        // same end of the text.
        align = TA_LEFT | TA_TOP;
        axp = c->m_nDirection >= 0 ? x1 : x2;
        ayp = c->m_nDirection >= 0 ? y1 : y2;
    }
    else if (k == 2)
    {
        align = TA_RIGHT | TA_TOP;
        axp = c->m_nDirection >= 0 ? x2 : x1;
        ayp = c->m_nDirection >= 0 ? y2 : y1;
    }
    else
    {
        align = TA_CENTER | TA_TOP;
        axp = mx;
        ayp = my;
    }
    UINT oldAlign = pDC->SetTextAlign(align);
    int count = static_cast<int>(lines.size());
    double d = c->m_nDirection * c->m_nLineHeight;
    double sx = -d * cs, sy = d * sn;
    for (int i = 0; i < count; ++i)
    {
        // The half count centres the stack on the segment, as the text hangs from its top. For a
        // horizontal segment at y = 100, direction 1 and a line height of 20, one line starts at
        // 90 and two start at 80 and 100.
        double f = i - count / 2.0;
        int lx = static_cast<int>(axp + sx * f), ly = static_cast<int>(ayp + sy * f);
        TextOutTabbed(pDC, lx, ly, lines[static_cast<size_t>(i)].c_str(), c->m_nTabWidth, lx);
    }
    pDC->SetTextAlign(oldAlign);
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldColor);
}

} // namespace

void DrawTextAlongLine(CDC* pDC, const CFontContext* pContext, int x1, int y1, int x2, int y2, const char* pszText,
                       int nPosition, int)
{
    AlongLine(pDC, pContext, ColorsOf(pContext), x1, y1, x2, y2, pszText, nPosition);
}

// The rectangle is in unzoomed units: the shape painter receives the zoom separately, while the
// text needs the rectangle scaled first. The font context is used as it is, so it has to match
// nZoom. The shape is painted first so that the text lies on top.
void DrawFilledTextBox(CDC* pDC, const CFontContext* pContext, const RECT& rect, const char* pszText,
                       const StyleShapeData& style, int nZoom)
{
    PaintStyleShape(pDC, rect, style, false, nZoom, nullptr, false);
    CSize size;
    DrawTextInRect(&size, pDC, pContext, ScaleRect(rect, nZoom), pszText, style.Style.AlignHorz, style.Style.AlignVert,
                   true);
}
