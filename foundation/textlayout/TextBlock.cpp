/*
 * Draws a text into a rectangle and works out where its paragraphs end, for upright text and for
 * text turned by 90, 180 or 270 degrees. Layout places the lines at 100 % with a copy of the
 * caller's font context made for that zoom, so line breaks do not depend on the drawing zoom.
 * PrepareFrame first reduces the direction to a line length and a stack length. Layout then passes
 * each line to a callback: DrawBlock's scales and draws it with the caller's own context, while
 * GetParagraphEndPosition's only notes how far the stack has come.
 */
#include "foundation/textlayout/TextBlock.h"

#include "foundation/device/DeviceKind.h"
#include "foundation/draw/ToolGeometry.h"
#include "foundation/text/Numbering.h"
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextDraw.h"
#include "foundation/textlayout/TextMeasure.h"
#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr COLORREF kNoBlockColor = static_cast<COLORREF>(-1);
constexpr long long kUnit = 10000; // positions are held in 1/10000 of a unit

// The block's frame: lines stack along y (escapements 0 and 1800) or
// columns along x (900 and 2700); "reversed" stacks from the bottom or
// right edge.
struct Frame
{
    bool vertical = false;
    bool reversed = false;
    int lineLength = 0;  // available along a line, label column taken off
    int stackLength = 0; // across the lines
    int labelColumn = 0;
    std::vector<CString> labels; // per paragraph, from paragraph 1
};

// One line as Layout passes it on, measured at 100 % along the frame's own axes. The receiver
// turns it into device coordinates and applies the zoom.
struct PlacedLine
{
    int paragraph = 0; // from 1
    bool first = false;
    std::string text;
    long long offset = 0; // along the stack, 1/10000 units, from the stack's start
    int start = 0;        // along the line, from the text area's start
    int extent = 0;
    long long pitch = 0; // to the next line
};

// Tells whether the requested paragraphs were all placed, a line found no more room across the
// stack, or the line breaker ended in some other way.
enum class LayoutEnd
{
    Whole,
    BoxEnded,
    NoBreak
};

CString BuildLabel(const TextNumbering& t, int number)
{
    return FormatListLabel(t.pszText, t.nType, number);
}

// Counts line feeds plus one, so "a\nb" has two paragraphs and so has "a\n", whose last one is
// empty.
int CountParagraphs(const char* text)
{
    int n = 1;
    for (const char* p = text; *p != '\0'; ++p)
        if (*p == '\n')
            ++n;
    return n;
}

// Lays the text out at 100 %, calling place for every line of the
// paragraphs up to nLastParagraph (from 1). bAtFirst tells whether the box
// ended at the very first line position.
LayoutEnd Layout(CDC* pMem, const CFontContext* c100, const char* pszText, const Frame& f, int alongAlign,
                 int stackAlign, int nLastParagraph, const std::function<void(const PlacedLine&)>& place,
                 bool* pAtFirst)
{
    const int lh = c100->m_nLineHeight;
    int m = CountWrappedLines(pMem, c100, pszText, f.lineLength);
    // Without a line count, one line per character is assumed, limited to the lines that fit: 7
    // characters in a stack of 100 with line height 30 give 3. The figure serves the alignment
    // only; the lines themselves come from BreakBlockLines.
    if (m == 0)
    {
        int chars = 0;
        for (const char* p = pszText; *p != '\0'; ++p)
        {
            ++chars;
            if (IsLeadByteForFont(static_cast<BYTE>(*p), c100->m_pMainFont) && p[1] != '\0')
                ++p;
        }
        m = std::min(chars, lh > 0 ? f.stackLength / lh : 0);
    }
    long long pitch = lh * kUnit;
    long long pos = 0;
    // Only spare room is distributed; a fuller text starts at 0. Five lines of 20 in a stack of
    // 110 leave 10 units, so alignment 3 adds 2.5 to each of the four steps. The offsets become 0,
    // 22, 45, 67 and 90, and the last line ends exactly at 110, which whole-unit steps would miss.
    if (static_cast<long long>(m) * lh < f.stackLength)
    {
        long long spare = (f.stackLength - static_cast<long long>(m) * lh) * kUnit;
        int a = stackAlign;
        // Swaps 0 and 2 and keeps 1. Where lines stack from the bottom, a wish for the top (0)
        // becomes 2, which puts all the spare room before the first line.
        if (f.reversed && a != 3)
            a = 2 - a; // alignment codes name the device's frame
        if (a == 1)
            pos = spare / 2;
        else if (a == 2)
            pos = spare;
        else if (a == 3)
        {
            // A single line has no gap to widen, so it is centred; this also keeps m - 1 from
            // being a zero divisor.
            if (m < 2)
                pos = spare / 2;
            else
                pitch += spare / (m - 1);
        }
    }
    if (pAtFirst != nullptr)
        *pAtFirst = false;
    const long long firstPos = pos;

    auto emitLine = [&](int paragraph, bool first, const std::string& text, int u) -> bool {
        // The whole line must fit, not just its start. Returning false tells BreakBlockLines to
        // stop.
        if (pos / kUnit + lh > f.stackLength)
        {
            // A position still at its starting value means that no line was placed. DrawBlock uses
            // this to recognise a box lower than one line.
            if (pAtFirst != nullptr)
                *pAtFirst = pos == firstPos;
            return false;
        }
        PlacedLine pl;
        pl.paragraph = paragraph;
        pl.first = first;
        pl.text = text;
        pl.offset = pos;
        pl.pitch = pitch;
        // Alignment 3 claims the full line length, so the drawing callback gets a rectangle as
        // long as the line. Otherwise a text of 60 in a line of 100 starts at 20 when centred and
        // at 40 with alignment 2.
        if (alongAlign == 3)
        {
            pl.start = 0;
            pl.extent = f.lineLength;
        }
        else
        {
            pl.extent = u;
            pl.start = alongAlign == 1 ? (f.lineLength - u) / 2 : (alongAlign == 2 ? f.lineLength - u : 0);
        }
        place(pl);
        pos += pitch;
        return true;
    };
    switch (BreakBlockLines(pMem, c100, pszText, f.lineLength, nLastParagraph, emitLine))
    {
    case BlockLinesEnd::Whole:
        return LayoutEnd::Whole;
    case BlockLinesEnd::Stopped:
        return LayoutEnd::BoxEnded;
    default:
        return LayoutEnd::NoBreak;
    }
}

bool PrepareFrame(CDC* pMem, const CFontContext* c100, const RECT& r, const char* pszText,
                  const TextNumbering* pNumbering, Frame& f)
{
    int esc = c100->m_nEscapement;
    f.vertical = esc == 900 || esc == 2700;
    f.reversed = esc == 1800 || esc == 2700;
    int width = r.right - r.left, height = r.bottom - r.top;
    if (pNumbering != nullptr && pNumbering->pszText != nullptr && pNumbering->pszText[0] != '\0')
    {
        // The selection has to last until the space below is measured, so that the labels and the
        // gap use the same font.
        CDCSelection sel(pMem, c100->m_pMainFont);
        int widest = 0;
        int paragraphs = CountParagraphs(pszText);
        // Every paragraph is measured, including those that nFirst and nLast leave out, so the
        // text keeps the same indent whichever part of it is drawn.
        for (int k = 1; k <= paragraphs; ++k)
        {
            CString label = BuildLabel(*pNumbering, k);
            widest = std::max<int>(widest, MeasureTextExtent(pMem, label.GetString(), label.GetLength(), 0).cx);
            f.labels.push_back(label);
        }
        // Half a space separates label and text: a widest label of 24 and a space of 8 give a
        // column of 28.
        f.labelColumn = widest + MeasureTextExtent(pMem, " ", 1, 0).cx / 2;
    }
    f.lineLength = (f.vertical ? height : width) - f.labelColumn;
    f.stackLength = f.vertical ? width : height;
    return true;
}

// Returns true when the layout ran to its end, and also when there is nothing to draw. nFirst and
// nLast count paragraphs from 0, Layout from 1, hence the + 1 on both. bRetry permits one nested
// call for a box that is too low; that call passes false, so it cannot nest again, and the outer
// result stays false.
bool DrawBlock(CDC* pDC, const CFontContext* pContext, const RECT& rect, const char* pszText, int ah, int av,
               const TextNumbering* pNumbering, COLORREF textColor, COLORREF backColor, int nZoom, int nFirst,
               int nLast, bool bRetry)
{
    if (pszText == nullptr || *pszText == '\0' || rect.right <= rect.left || rect.bottom <= rect.top)
        return true;
    bool metafile = IsMetafileDC(pDC);
    int saved = metafile ? pDC->SaveDC() : 0;
    UINT oldAlign = pDC->SetTextAlign(TA_LEFT);
    int oldMode = pDC->SetBkMode(backColor == kNoBlockColor ? TRANSPARENT : OPAQUE);
    COLORREF oldText = pDC->SetTextColor(textColor);
    // Without a block colour the current one is set again, which changes nothing but still yields
    // the value to restore at the end.
    COLORREF oldBack = pDC->SetBkColor(backColor == kNoBlockColor ? pDC->GetBkColor() : backColor);

    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    std::unique_ptr<CFontContext> c100;
    try
    {
        // The copy throws when its height comes out as 0. The target's settings are already
        // changed by then, so the handler puts them back before passing the exception on.
        c100 = std::make_unique<CFontContext>(pContext, 100);
    }
    catch (...)
    {
        pDC->SetBkColor(oldBack);
        pDC->SetTextColor(oldText);
        pDC->SetBkMode(oldMode);
        pDC->SetTextAlign(oldAlign);
        if (metafile)
            pDC->RestoreDC(saved);
        throw;
    }
    Frame f;
    PrepareFrame(&mem, c100.get(), rect, pszText, pNumbering, f);
    const int esc = pContext->m_nEscapement;
    const int lh = c100->m_nLineHeight;
    const int z = nZoom;

    auto place = [&](const PlacedLine& pl) {
        // Paragraphs before nFirst are laid out but not drawn, so the later ones keep the place
        // they have in the full text.
        if (pl.paragraph < nFirst + 1)
            return;
        int off = static_cast<int>(pl.offset / kUnit);
        RECT r100;
        if (!f.vertical)
        {
            // At 1800 the reading starts on the right, so the label column lies there and the left
            // edge stays. Lines then climb from the bottom: with bottom 100, line height 20 and
            // offset 20, the top is 60.
            int areaLeft = esc == 1800 ? rect.left : rect.left + f.labelColumn;
            int top = esc == 1800 ? rect.bottom - off - lh : rect.top + off;
            r100 = RECT{areaLeft + pl.start, top, areaLeft + pl.start + pl.extent + 1, top + lh};
        }
        else
        {
            // At 2700 text reads downwards, so the labels take the top and columns run from the
            // right edge. At 900 it reads upwards, with the labels at the bottom.
            int areaTop = esc == 2700 ? rect.top + f.labelColumn : rect.top;
            int left = esc == 2700 ? rect.right - off - lh : rect.left + off;
            r100 = RECT{left, areaTop + pl.start, left + lh, areaTop + pl.start + pl.extent + 1};
        }
        // The finished rectangle is scaled as a whole, so rounding in one line does not shift the
        // lines after it.
        CRect r = ScaleRect(r100, z);
        if (pl.first && !f.labels.empty() && pl.paragraph - 1 < static_cast<int>(f.labels.size()))
        {
            const CString& label = f.labels[static_cast<size_t>(pl.paragraph - 1)];
            CDCSelection sel(pDC, pContext->m_pMainFont);
            // With TA_LEFT, TextOut expects the upper left corner of the text in its own frame,
            // and that corner turns with the escapement: lower right at 1800, lower left at 900,
            // upper right at 2700.
            if (!f.vertical)
                pDC->TextOut(esc == 1800 ? z * rect.right / 100 : z * rect.left / 100, esc == 1800 ? r.bottom : r.top,
                             label);
            else
                pDC->TextOut(esc == 2700 ? r.right : r.left, esc == 2700 ? z * rect.top / 100 : z * rect.bottom / 100,
                             label);
        }
        // The edge at which reading begins: right at 1800, bottom at 900, top at 2700, otherwise
        // left.
        int origin = !f.vertical ? (esc == 1800 ? r.right : r.left) : (esc == 900 ? r.bottom : r.top);
        DrawTextAligned(pDC, pContext, r, pl.text.c_str(), z * lh / 100, origin);
        int asc = pContext->m_nAscent, half = pContext->m_nLineHeight / 2;
        if (!f.vertical)
        {
            // At 1800 the text stands on its head, so ascent and half height are measured from the
            // lower edge.
            int ul = esc == 1800 ? r.bottom - asc : r.top + asc;
            int so = esc == 1800 ? r.bottom - half : r.top + half;
            DrawUnderline(pDC, r.left, ul, r.right, ul, pContext->m_pUnderline);
            DrawStrikeOut(pDC, r.left, so, r.right, so, pContext->m_pStrikeOut);
        }
        else
        {
            DrawUnderline(pDC, r.left + asc, r.top, r.left + asc, r.bottom, pContext->m_pUnderline);
            DrawStrikeOut(pDC, r.left + half, r.top, r.left + half, r.bottom, pContext->m_pStrikeOut);
        }
    };
    // The caller's alignments refer to the rectangle. With columns, the vertical one acts along
    // the line and the horizontal one across the stack.
    int alongAlign = f.vertical ? av : ah, stackAlign = f.vertical ? ah : av;
    bool atFirst = false;
    LayoutEnd end = Layout(&mem, c100.get(), pszText, f, alongAlign, stackAlign, nLast + 1, place, &atFirst);
    bool whole = end == LayoutEnd::Whole;

    if (end == LayoutEnd::BoxEnded && atFirst && bRetry)
    {
        // A box lower than one line: draw the first line into a box of one
        // line height, clipped to the real box. Not when even the first
        // character is longer than the line (that cannot succeed).
        std::string firstChar(
            pszText, IsLeadByteForFont(static_cast<BYTE>(pszText[0]), c100->m_pMainFont) && pszText[1] != '\0' ? 2 : 1);
        CSize fs = MeasureText(&mem, c100.get(), firstChar.c_str(), false);
        if ((f.vertical ? fs.cy : fs.cx) <= f.lineLength)
        {
            // IntersectClipRect can only narrow the clip region, so the state is saved to give
            // later drawing the former region back.
            int keep = pDC->SaveDC();
            CRect box = ScaleRect(rect, z);
            pDC->IntersectClipRect(&box);
            // The box grows away from the edge where the stack begins, so the first line lands
            // where it would in the real box. At 1800 with bottom 50 and line height 20, the top
            // becomes 30.
            RECT bigger = rect;
            if (!f.vertical)
            {
                if (esc == 1800)
                    bigger.top = bigger.bottom - lh;
                else
                    bigger.bottom = bigger.top + lh;
            }
            else if (esc == 2700)
                bigger.left = bigger.right - lh;
            else
                bigger.right = bigger.left + lh;
            DrawBlock(pDC, pContext, bigger, pszText, ah, av, pNumbering, textColor, backColor, nZoom, nFirst, nLast,
                      false);
            pDC->RestoreDC(keep);
        }
    }

    pDC->SetBkColor(oldBack);
    pDC->SetTextColor(oldText);
    pDC->SetBkMode(oldMode);
    pDC->SetTextAlign(oldAlign);
    if (metafile)
        pDC->RestoreDC(saved);
    return whole;
}

} // namespace

// The name does not decide the direction: this function and DrawTextBlockVertical both go to
// DrawBlock, which reads the escapement from the context.
bool DrawTextBlockHorizontal(CDC* pDC, const CFontContext* pContext, const RECT& rect, const char* pszText,
                             int nAlignHorz, int nAlignVert, int, const TextNumbering* pNumbering, COLORREF textColor,
                             COLORREF backColor, int nZoom, int nFirst, int nLast)
{
    return DrawBlock(pDC, pContext, rect, pszText, nAlignHorz, nAlignVert, pNumbering, textColor, backColor, nZoom,
                     nFirst, nLast, true);
}

bool DrawTextBlockVertical(CDC* pDC, const CFontContext* pContext, const RECT& rect, const char* pszText,
                           int nAlignHorz, int nAlignVert, int, const TextNumbering* pNumbering, COLORREF textColor,
                           COLORREF backColor, int nZoom, int nFirst, int nLast)
{
    return DrawBlock(pDC, pContext, rect, pszText, nAlignHorz, nAlignVert, pNumbering, textColor, backColor, nZoom,
                     nFirst, nLast, true);
}

// Lays the text out as drawing does and returns a coordinate at 100 %, on the y axis for lines and
// on the x axis for columns. nParagraph counts from 0. An empty rectangle or another escapement
// gives -1, an empty text 0.
int GetParagraphEndPosition(const CFontContext* pContext, const RECT& rect, const char* pszText, int nParagraph,
                            int nAlignHorz, int nAlignVert, int, const TextNumbering* pNumbering, int)
{
    int esc = pContext->m_nEscapement;
    if (rect.right <= rect.left || rect.bottom <= rect.top || (esc != 0 && esc != 900 && esc != 1800 && esc != 2700))
        return -1;
    if (pszText == nullptr || *pszText == '\0')
        return 0;
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CFontContext c100(pContext, 100);
    Frame f;
    PrepareFrame(&mem, &c100, rect, pszText, pNumbering, f);
    long long reached = 0;
    // Each line overwrites the value, so the last one placed decides. It marks where a following
    // line would start: three lines of 20 from offset 0 leave 60, and with no line placed it stays
    // 0.
    auto place = [&](const PlacedLine& pl) { reached = pl.offset + pl.pitch; };
    int alongAlign = f.vertical ? nAlignVert : nAlignHorz, stackAlign = f.vertical ? nAlignHorz : nAlignVert;
    Layout(&mem, &c100, pszText, f, alongAlign, stackAlign, nParagraph + 1, place, nullptr);
    int end = static_cast<int>(reached / kUnit);
    // The distance counts from the edge where the stack begins, so at 1800 a bottom of 200 and a
    // distance of 60 give 140.
    switch (esc)
    {
    case 1800:
        return rect.bottom - end;
    case 900:
        return rect.left + end;
    case 2700:
        return rect.right - end;
    default:
        return rect.top + end;
    }
}
