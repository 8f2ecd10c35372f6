// The text output and measurement of CDC (declared in Dc.h).
#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/FontFace.h"
#include "framework/gdi/FontMap.h"
#include "framework/gdi/RealFont.h"
#include "framework/gdi/SysColor.h"

#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <strings.h>
#include <vector>

namespace
{

// Realises the selected font on first use and keeps it in the FontData, so later calls for that
// font answer the same object. With no font selected the stock SYSTEM_FONT stands in. The lock
// covers both the test and the assignment, so two threads cannot realise one font twice; the
// returned shared pointer stays valid after the lock is dropped.
std::shared_ptr<const CRealFont> RealFontOf(const CDCState& st)
{
    FontData* f = FontOf(st.font.Get());
    if (f == nullptr)
        f = FontOf(::GetStockObject(SYSTEM_FONT));
    std::lock_guard<std::mutex> guard(f->m_realiseLock);
    if (f->m_pReal == nullptr)
        f->m_pReal = CRealFont::Get(f->m_lf);
    return f->m_pReal;
}

// Turns a count argument into a byte length: a negative count means "up to the terminator", a null
// string counts as empty whatever n says. For "abc", -1 gives 3 and 2 gives 2.
int Length(LPCSTR s, int n)
{
    if (s == nullptr)
        return 0;
    return n < 0 ? static_cast<int>(std::strlen(s)) : n;
}

// One character of a code-page-932 byte string: its code and byte count.
// A lead byte without its trail byte stands alone.
struct Char
{
    UINT code;
    int bytes;
};

Char NextChar(const unsigned char* s, int i, int n)
{
    // The caller guarantees i < n. The trail byte is looked at only when it lies inside the
    // string, and a zero there is taken as an end, so the lead byte is then answered alone with a
    // count of 1.
    if (IsDBCSLeadByte(s[i]) && i + 1 < n && s[i + 1] != 0)
        return Char{static_cast<UINT>(s[i]) << 8 | s[i + 1], 2};
    return Char{s[i], 1};
}

// Walks the string's characters, handing each with the pen's position
// along the line in logical units, and answers the pen's advance: the
// characters' widths and the extra spacing, or the caller's advances (which
// can add up beyond the integer range).
template <class Visit>
long long WalkChars(const CRealFont& font, const CDCState& st, const unsigned char* s, int n, const int* lpDx,
                    Visit visit)
{
    // The pen is kept in 64 bits because the caller's advances may sum past an int; ClampedWidth
    // brings the total back into range afterwards.
    long long pen = 0;
    for (int i = 0; i < n;)
    {
        const Char c = NextChar(s, i, n);
        visit(c.code, pen);
        // lpDx holds one entry per byte, not per character, so a double-byte character takes the
        // sum of its two entries: advances {6, 6} move the pen 12. The state's extra spacing is
        // added only when the widths come from the font.
        if (lpDx != nullptr)
            pen += c.bytes == 2 ? static_cast<long long>(lpDx[i]) + lpDx[i + 1] : lpDx[i];
        else
            pen += font.CharWidth(c.code) + st.textCharacterExtra;
        i += c.bytes;
    }
    return pen;
}

// Measures with the same walk that draws, given a visitor that does nothing, so a measured width
// and the pen's final place cannot differ.
long long DcTextAdvance(const CRealFont& font, const CDCState& st, const unsigned char* s, int n, const int* lpDx)
{
    return WalkChars(font, st, s, n, lpDx, [](UINT, long long) {});
}

// Clamps to half the int range rather than the whole, which leaves room to negate the width for
// right alignment or add it to a moderate coordinate without overflow.
int ClampedWidth(long long pen)
{
    return static_cast<int>(
        std::clamp<long long>(pen, std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2));
}

// The same mapping as CDCState::MapX, but unrounded, so that the text's origin keeps its fraction
// of a pixel. With a window extent of 1000 and a viewport extent of 96, x = 100 gives 9.6 where
// MapX gives 10.
double ExactMapX(const CDCState& st, int x)
{
    if (!st.IsScaled())
        return x - st.windowOrg.x + st.viewportOrg.x;
    return static_cast<double>(x - st.windowOrg.x) * st.viewportExt.cx / st.windowExt.cx + st.viewportOrg.x;
}
double ExactMapY(const CDCState& st, int y)
{
    if (!st.IsScaled())
        return y - st.windowOrg.y + st.viewportOrg.y;
    return static_cast<double>(y - st.windowOrg.y) * st.viewportExt.cy / st.windowExt.cy + st.viewportOrg.y;
}

} // namespace

// Needs only an attached handle, as the other measuring methods do; the methods that draw test
// m_device instead.
BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const
{
    if (lpMetrics == nullptr || m_hDC == nullptr)
        return FALSE;
    *lpMetrics = RealFontOf(m_st)->Metrics();
    return TRUE;
}

// The two ways of asking count differently: a null buffer answers the size needed with the
// terminator, a copy answers the characters copied without it. For "Arial" that is 6 and 5; a
// buffer of 4 receives "Ari" and the answer is 3.
int CDC::GetTextFace(int nCount, LPSTR lpszFacename) const
{
    FontData* f = FontOf(m_st.font.Get());
    const char* name = f != nullptr ? f->m_lf.lfFaceName : "";
    // Bounded to the field's size less one, so a face name that fills lfFaceName without a
    // terminator is not read past its end.
    int len = static_cast<int>(strnlen(name, LF_FACESIZE - 1));
    if (lpszFacename == nullptr)
        return len + 1;
    if (nCount <= 0)
        return 0;
    int n = std::min(len, nCount - 1);
    std::memcpy(lpszFacename, name, static_cast<size_t>(n));
    lpszFacename[n] = '\0';
    return n;
}

int CDC::GetTextFace(CString& rString) const
{
    // LF_FACESIZE bytes hold any name the other overload can copy, as it stops at LF_FACESIZE - 1
    // characters and adds the terminator.
    char buf[LF_FACESIZE] = {};
    int n = GetTextFace(LF_FACESIZE, buf);
    rString = buf;
    return n;
}

// A null or empty string still has the height of a line; only its width is 0. Tabs and line breaks
// get no special treatment here, they are measured as characters.
CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const
{
    if (m_hDC == nullptr)
        return CSize(0, 0);
    // What every context's OutputText measures, the font realised once.
    auto font = RealFontOf(m_st);
    const int w = ClampedWidth(DcTextAdvance(*font, m_st, reinterpret_cast<const unsigned char*>(lpszString),
                                             Length(lpszString, nCount), nullptr));
    return CSize(w, font->Metrics().tmHeight);
}

CSize CDC::GetTabbedTextExtent(LPCSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions) const
{
    if (m_hDC == nullptr)
        return CSize(0, 0);
    // The const_cast is tenable because TabbedText with bDraw false only writes textAlign back
    // with the value it had. Measuring starts at 0 with the tab origin at 0.
    return const_cast<CDC*>(this)->TabbedText(0, 0, lpszString, Length(lpszString, nCount), nTabPositions,
                                              lpnTabStopPositions, 0, false);
}

// The buffer must hold nLastChar - nFirstChar + 1 entries, the first belonging to nFirstChar. The
// widths are the font's own, without the context's extra character spacing.
BOOL CDC::GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const
{
    if (lpBuffer == nullptr || nLastChar < nFirstChar || m_hDC == nullptr)
        return FALSE;
    auto font = RealFontOf(m_st);
    for (UINT c = nFirstChar; c <= nLastChar; ++c)
        lpBuffer[c - nFirstChar] = font->CharWidth(c);
    return TRUE;
}

BOOL CDC::TextOut(int x, int y, LPCSTR lpszString, int nCount)
{
    if (!m_device)
        return FALSE;
    OutputText(x, y, 0, nullptr, lpszString, Length(lpszString, nCount), nullptr, true);
    return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount, LPINT lpDxWidths)
{
    if (!m_device)
        return FALSE;
    // The rectangle is filled before the text goes on top of it, and it is filled even when there
    // is no text, so an empty string with ETO_OPAQUE serves as a plain fill in the background
    // colour.
    if ((nOptions & ETO_OPAQUE) && lpRect != nullptr)
    {
        CBrush bk(m_st.bkColor);
        FillDeviceRegion(CRegionData(m_st.MapRect(*lpRect)), bk.m_hObject, 0);
    }
    if (lpszString != nullptr && nCount > 0)
        OutputText(x, y, nOptions, lpRect, lpszString, static_cast<int>(nCount), lpDxWidths, true);
    return TRUE;
}

// Measures the string and, when bDraw is set, draws it on the device: background box, then glyphs
// or outlines with their decorations, then the current position. The other drawing and measuring
// methods rely on both uses sharing one width. The answer is the clamped advance in logical units,
// the same with or without drawing; a null string counts as empty.
int CDC::OutputText(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, int nCount, const int* lpDx,
                    bool bDraw)
{
    auto font = RealFontOf(m_st);
    const TEXTMETRIC& tm = font->Metrics();
    auto* s = reinterpret_cast<const unsigned char*>(lpszString);
    int n = lpszString != nullptr ? nCount : 0;
    int width = ClampedWidth(DcTextAdvance(*font, m_st, s, n, lpDx));
    // A measuring call ends before anything is drawn or the state is touched, and so does a
    // drawing call without a device.
    if (!bDraw || !m_device)
        return width;

    UINT align = m_st.textAlign;
    POINT ref{x, y};
    // With TA_UPDATECP the caller's x and y are ignored and the text starts at the current
    // position, which is moved on at the end.
    if (align & TA_UPDATECP)
        ref = m_st.curPos;
    int u0 = 0;
    // TA_CENTER contains the bit of TA_RIGHT, so it has to be compared as a whole and tested
    // first; otherwise centred text would be taken for right-aligned. TA_BASELINE and TA_BOTTOM
    // below are related in the same way.
    if ((align & TA_CENTER) == TA_CENTER)
        u0 = -width / 2;
    else if (align & TA_RIGHT)
        u0 = -width;
    // vb is how far the baseline lies below the reference point: nothing for baseline alignment,
    // the ascent when the point marks the top, minus the descent when it marks the bottom.
    int vb = 0;
    if ((align & TA_BASELINE) == TA_BASELINE)
        vb = 0;
    else if (align & TA_BOTTOM)
        vb = -tm.tmDescent;
    else
        vb = tm.tmAscent;

    // Line coordinates (along the baseline, y downwards) to device pixels:
    // turned by the escapement (anticlockwise on the page), then scaled.
    double theta = font->LogFont().lfEscapement * std::numbers::pi / 1800.0;
    double c = std::cos(theta), sn = std::sin(theta);
    // At multiples of 90 degrees (900 tenths) the cosine or sine comes out as a tiny fraction
    // instead of 0. Rounding makes the matrix exact, so upright and quarter-turned text stays
    // parallel to the pixel grid.
    if (font->LogFont().lfEscapement % 900 == 0)
    {
        c = std::round(c);
        sn = std::round(sn);
    }
    // Only the size of the scale is used, so an axis that runs the other way moves the reference
    // point but does not mirror the letters. The factors apply from left to right: alignment
    // shift, turn, then scale and move to the device point. At 90 degrees c is 0 and sn is 1, and
    // a point 10 along the line lands 10 up the page.
    double sx = std::abs(m_st.ScaleX()), sy = std::abs(m_st.ScaleY());
    QTransform toDevice = QTransform::fromTranslate(u0, vb) * QTransform(c, -sn, sn, c, 0, 0) *
                          QTransform(sx, 0, 0, sy, ExactMapX(m_st, ref.x), ExactMapY(m_st, ref.y));

    // A copy of the state only to clip it.
    std::optional<CDCState> clipped;
    if ((nOptions & ETO_CLIPPED) && lpRect != nullptr)
    {
        clipped.emplace(m_st);
        CRegionData box(m_st.MapRect(*lpRect));
        // The rectangle can only narrow a clip region that is already set, and the context's own
        // clip stays as it was because the change is made in the copy.
        clipped->clip = m_st.hasClip ? m_st.clip.Intersect(box) : box;
        clipped->hasClip = true;
    }
    const CDCState& st = clipped ? *clipped : m_st;
    if (m_bBounds)
    {
        // The line's box, a character wider each way: overhangs, italics
        // and decorations stay within it.
        const int nPad = std::max(tm.tmHeight, tm.tmMaxCharWidth) + 1;
        const QRect box =
            toDevice.mapRect(QRectF(-nPad, -tm.tmAscent - nPad, width + 2.0 * nPad, tm.tmHeight + 2.0 * nPad))
                .toAlignedRect();
        // QRect::right() and bottom() name the last pixel inside, while a RECT ends one past it,
        // hence left plus width and top plus height.
        AddBounds(RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()}, st);
    }
    // With ETO_OPAQUE this box is left out, since ExtTextOut has filled the caller's rectangle
    // instead. A zero or negative advance has no box to fill.
    if (m_st.bkMode == OPAQUE && !(nOptions & ETO_OPAQUE) && width > 0)
    {
        // The box passes through the same transform as the letters, so it turns with the
        // escapement. It is drawn without antialiasing, which keeps its edge from blending with
        // what lies beneath.
        CDeviceText bk;
        bk.path.addRect(QRectF(0, -tm.tmAscent, width, tm.tmHeight));
        bk.path = toDevice.map(bk.path);
        bk.color = m_st.bkColor;
        bk.antialias = false;
        m_device->DrawText(bk, st);
    }
    CDeviceText text;
    text.color = m_st.textColor;
    // On screen the choice depends on the size in device pixels, so the em size is multiplied by
    // the vertical scale first.
    text.antialias = m_bShownOnScreen ? font->IsAntialiasedOnScreen(font->EmSize() * sy) : font->IsAntialiased();
    text.shown = m_bShownOnScreen;
    // Devices with pixels blend kept glyph masks; the rest take outlines.
    const bool bGlyphs = m_device->KeepsTextAsText() || m_device->Pixels(st) != nullptr;
    if (bGlyphs)
        text.glyphs.reserve(static_cast<size_t>(std::max(n, 0)));
    // A character for which CharGlyph answers false adds nothing to the list, but the walk still
    // advances by its width, so the characters after it keep their places.
    WalkChars(*font, m_st, s, n, lpDx, [&](UINT code, long long pen) {
        const double at = static_cast<double>(pen);
        if (!bGlyphs)
            font->AddCharOutline(code, at, toDevice, text.path);
        else if (CDeviceGlyph g; font->CharGlyph(code, at, toDevice, g))
            text.glyphs.push_back(g);
    });
    // The third argument is one device pixel expressed in logical units: at a scale of 0.25 it is
    // 4. The floor of 1e-6 avoids dividing by zero. Decorations go into the path even when the
    // characters are glyphs, so both parts can be filled in one CDeviceText.
    font->AddDecorations(0, width, 1.0 / std::max(1e-6, std::min(sx, sy)), toDevice, text.path);
    // Set only on outlines there are: an empty path would be allocated for it.
    if (!text.path.isEmpty())
        text.path.setFillRule(Qt::WindingFill);
    m_device->DrawText(text, st);

    if (align & TA_UPDATECP)
    {
        // The current position moves to where the next string should join: forward by the width
        // for left-aligned text, back by it for right-aligned text, and not at all for centred
        // text. The move follows the escapement: at 900, a width of 100 takes 100 off y and leaves
        // x.
        int end = (align & TA_CENTER) == TA_CENTER ? 0 : ((align & TA_RIGHT) ? -width : width);
        m_st.curPos.x = CDCState::Saturate(m_st.curPos.x + std::llround(end * c));
        m_st.curPos.y = CDCState::Saturate(m_st.curPos.y - std::llround(end * sn));
    }
    return width;
}

CSize CDC::TabbedTextOut(int x, int y, LPCSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions,
                         int nTabOrigin)
{
    if (!m_device)
        return CSize(0, 0);
    return TabbedText(x, y, lpszString, Length(lpszString, nCount), nTabPositions, lpnTabStopPositions, nTabOrigin,
                      true);
}

// Splits the string at tabs, puts each piece at pos through OutputText and then moves pos to the
// next stop. The answer is the distance from x to the final position with the height of one line.
// With x and the tab origin 0 and stops every 40, "A\tB" with an A 10 wide puts the B at 40.
CSize CDC::TabbedText(int x, int y, LPCSTR lpszString, int nCount, int nTabPositions, const int* lpnTabStopPositions,
                      int nTabOrigin, bool bDraw)
{
    const TEXTMETRIC& tm = RealFontOf(m_st)->Metrics();
    // At least 1, so the default step of 8 average characters cannot become a zero divisor.
    int ave = std::max<int>(1, tm.tmAveCharWidth);
    int pos = x;
    int start = 0;
    int n = lpszString != nullptr ? nCount : 0;
    // Finds the first stop strictly beyond at, measured from nTabOrigin. With evenly spaced stops
    // every 40 from 0, position 39 goes to 40 and position 40 goes to 80, so a tab on a stop still
    // moves on.
    auto next = [&](int at) {
        if (nTabPositions <= 0 || lpnTabStopPositions == nullptr || (nTabPositions == 1 && lpnTabStopPositions[0] <= 0))
        {
            int step = nTabPositions == 1 && lpnTabStopPositions != nullptr && lpnTabStopPositions[0] > 0
                           ? lpnTabStopPositions[0]
                           : 8 * ave;
            return nTabOrigin + ((at - nTabOrigin) / step + 1) * step;
        }
        if (nTabPositions == 1)
        {
            int step = lpnTabStopPositions[0];
            return nTabOrigin + ((at - nTabOrigin) / step + 1) * step;
        }
        // A list of stops is searched in its given order, so it must ascend by absolute value for
        // the nearest one to be found. Past the last stop a tab advances one average character
        // width.
        for (int k = 0; k < nTabPositions; ++k)
            if (nTabOrigin + std::abs(lpnTabStopPositions[k]) > at)
                return nTabOrigin + std::abs(lpnTabStopPositions[k]);
        return at + ave;
    };
    UINT saved = m_st.textAlign;
    // With TA_UPDATECP left on, OutputText would take the current position instead of pos and the
    // tab stops would have no effect. The caller's alignment is put back after the loop.
    if (bDraw)
        m_st.textAlign &= ~TA_UPDATECP;
    // The loop runs one past the last byte so that the end of the string closes the final piece
    // just as a tab closes the others. Two tabs in a row give an empty piece of width 0 and a
    // second jump.
    for (int i = 0; i <= n; ++i)
    {
        if (i < n && lpszString[i] != '\t')
        {
            if (IsDBCSLeadByte(static_cast<BYTE>(lpszString[i])) && i + 1 < n)
                ++i;
            continue;
        }
        pos += OutputText(pos, y, 0, nullptr, lpszString + start, i - start, nullptr, bDraw);
        if (i < n)
            pos = next(pos);
        start = i + 1;
    }
    m_st.textAlign = saved;
    return CSize(pos - x, tm.tmHeight);
}

// Works in stages: prefix characters are taken out, the text is cut into lines, long lines are
// shortened if asked, and then the rectangle is either sized or drawn into. The answer is the
// text's height in logical units, or 0 without a rectangle or handle.
int CDC::DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    if (lpRect == nullptr || m_hDC == nullptr)
        return 0;
    int n = Length(lpszString, nCount);
    const TEXTMETRIC& tm = RealFontOf(m_st)->Metrics();
    // With DT_TABSTOP the second byte is the tab size in characters, not flags.
    int tabChars = (nFormat & DT_TABSTOP) ? static_cast<int>((nFormat >> 8) & 0xFF) : 8;
    // The tab size has to be read before its byte is cleared, and cleared before the flags are
    // tested: a tab size of 4 sets the same bit as DT_CALCRECT and would otherwise stop the text
    // from being drawn.
    if (nFormat & DT_TABSTOP)
        nFormat &= ~0xFF00u;
    // A tab size of 0 counts as one character. The width is thus positive, and TabbedText takes
    // the single stop as an even step.
    int tabWidth = std::max(1, tabChars) * std::max<int>(1, tm.tmAveCharWidth);
    int lineHeight = tm.tmHeight + ((nFormat & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);

    // Prefix characters: "&x" underlines x, "&&" is one "&".
    std::string text;
    std::vector<int> underlined; // byte offsets into text
    for (int i = 0; i < n; ++i)
    {
        char ch = lpszString[i];
        if (!(nFormat & DT_NOPREFIX) && ch == '&' && i + 1 < n)
        {
            ++i;
            // The offset is noted before the character is appended, so it points at the character
            // itself in the prefix-free text. "&File" gives "File" with offset 0, "A&&B" gives
            // "A&B" with none, and a lone "&" at the very end is kept as it is.
            if (lpszString[i] != '&')
                underlined.push_back(static_cast<int>(text.size()));
            ch = lpszString[i];
        }
        text += ch;
        if (IsDBCSLeadByte(static_cast<BYTE>(ch)) && i + 1 < n)
            text += lpszString[++i];
    }

    // Uses the drawing routines with bDraw false, so a line chosen by its measured width has that
    // width when drawn. The range is in bytes and must start and end between characters.
    auto measure = [&](const std::string& s, int from, int to) -> int {
        if (!(nFormat & DT_EXPANDTABS))
            return OutputText(0, 0, 0, nullptr, s.data() + from, to - from, nullptr, false);
        int tabs[1] = {tabWidth};
        return TabbedText(0, 0, s.data() + from, to - from, 1, tabs, 0, false).cx;
    };

    // Lines as byte ranges of the text.
    struct Line
    {
        int from, to;
    };
    std::vector<Line> lines;
    int width = lpRect->right - lpRect->left;
    auto isBreakByte = [](char ch) { return ch == '\r' || ch == '\n'; };
    int len = static_cast<int>(text.size());
    // On a single line the break characters are removed, not turned into spaces: "A\r\nB" becomes
    // "AB".
    if (nFormat & DT_SINGLELINE)
    {
        std::string flat;
        for (char ch : text)
            if (!isBreakByte(ch))
                flat += ch;
        text = flat;
        lines.push_back(Line{0, static_cast<int>(text.size())});
    }
    else
    {
        int i = 0;
        // The test includes i == len so that an empty text still gives one empty line, which has a
        // height.
        while (i <= len)
        {
            int end = i;
            while (end < len && !isBreakByte(text[static_cast<size_t>(end)]))
                end += IsDBCSLeadByte(static_cast<BYTE>(text[static_cast<size_t>(end)])) && end + 1 < len ? 2 : 1;
            if (!(nFormat & DT_WORDBREAK))
                lines.push_back(Line{i, end});
            else
            {
                // Breaks fall after spaces and on either side of double-byte characters.
                int lineStart = i;
                while (true)
                {
                    // fit is the offset just after the last break point whose text fits, or -1
                    // while there is none. With words 30 wide, a space of 10 and a width of 50,
                    // "aaa bbb" sets fit to 4 after the space; the end would need 70, so the first
                    // line is "aaa" and the next begins at "bbb".
                    int fit = -1, k = lineStart;
                    while (k < end)
                    {
                        bool dbcs = IsDBCSLeadByte(static_cast<BYTE>(text[static_cast<size_t>(k)])) && k + 1 < end;
                        int next = k + (dbcs ? 2 : 1);
                        int trimmed = next;
                        // Spaces before a break point are not measured, so a word that just fits
                        // is not pushed to the next line by the space after it.
                        while (trimmed > lineStart && text[static_cast<size_t>(trimmed - 1)] == ' ')
                            --trimmed;
                        bool breakable = next == end || text[static_cast<size_t>(k)] == ' ' || dbcs ||
                                         IsDBCSLeadByte(static_cast<BYTE>(text[static_cast<size_t>(next)]));
                        if (breakable)
                        {
                            // The first break point is accepted even when it is too wide. Each
                            // line therefore takes at least one word or double-byte character, the
                            // loop moves on, and a word wider than the rectangle sticks out
                            // instead of repeating for ever.
                            if (measure(text, lineStart, trimmed) > width && fit >= 0)
                                break;
                            fit = next;
                        }
                        k = next;
                    }
                    // The rest fits, or the paragraph is empty and so has no break point at all;
                    // either way it becomes the last line, with any trailing spaces kept.
                    if (fit < 0 || fit >= end)
                    {
                        lines.push_back(Line{lineStart, end});
                        break;
                    }
                    int stop = fit;
                    while (stop > lineStart && text[static_cast<size_t>(stop - 1)] == ' ')
                        --stop;
                    lines.push_back(Line{lineStart, stop});
                    lineStart = fit;
                    // Spaces at a break belong to neither line: they are cut from the end of the
                    // one above and skipped here. If nothing but spaces remains, no further line
                    // is added.
                    while (lineStart < end && text[static_cast<size_t>(lineStart)] == ' ')
                        ++lineStart;
                    if (lineStart >= end)
                        break;
                }
            }
            if (end >= len)
                break;
            // A "\r\n" pair counts as one break, a lone '\r' or '\n' as one each.
            i = end +
                (end + 1 < len && text[static_cast<size_t>(end)] == '\r' && text[static_cast<size_t>(end + 1)] == '\n'
                     ? 2
                     : 1);
            // A break at the very end opens an empty last line, so "A\n" is two lines high.
            if (i >= len)
            {
                lines.push_back(Line{len, len});
                break;
            }
        }
    }

    // Ellipsis: characters are dropped from the end until the line and "..." fit.
    std::vector<std::string> shown;
    for (const Line& l : lines)
    {
        std::string s = text.substr(static_cast<size_t>(l.from), static_cast<size_t>(l.to - l.from));
        if ((nFormat & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) &&
            measure(s, 0, static_cast<int>(s.size())) > width)
        {
            // The starts of whole characters are collected first, so that shortening cannot leave
            // half of a double-byte character before the dots.
            std::vector<int> starts;
            for (int k = 0; k < static_cast<int>(s.size());)
            {
                starts.push_back(k);
                k += IsDBCSLeadByte(static_cast<BYTE>(s[static_cast<size_t>(k)])) && k + 1 < static_cast<int>(s.size())
                         ? 2
                         : 1;
            }
            std::string cut = "...";
            // Tries the longest beginning first and takes the first that fits together with the
            // dots. With characters 10 wide, "..." 15 and a width of 50, "abcdef" becomes
            // "abc...", 45 wide. If even the bare dots are too wide, they are shown anyway.
            for (int k = static_cast<int>(starts.size()); k >= 0; --k)
            {
                std::string t =
                    s.substr(0, k < static_cast<int>(starts.size()) ? starts[static_cast<size_t>(k)] : s.size()) +
                    "...";
                if (measure(t, 0, static_cast<int>(t.size())) <= width)
                {
                    cut = t;
                    break;
                }
            }
            s = cut;
        }
        shown.push_back(s);
    }

    int textHeight = static_cast<int>(shown.size()) * lineHeight;
    // Only right and bottom are rewritten and nothing is drawn. The lines were already broken and
    // shortened to the width passed in, so right may end up on either side of where it was.
    if (nFormat & DT_CALCRECT)
    {
        int widest = 0;
        for (const std::string& s : shown)
            widest = std::max(widest, measure(s, 0, static_cast<int>(s.size())));
        lpRect->right = lpRect->left + widest;
        lpRect->bottom = lpRect->top + textHeight;
        return textHeight;
    }

    int top = lpRect->top;
    // Vertical placement applies to single-line text only. In a rectangle 50 high, a line of 16
    // that is centred starts 17 below the top.
    if (nFormat & DT_SINGLELINE)
    {
        if (nFormat & DT_VCENTER)
            top = lpRect->top + (lpRect->bottom - lpRect->top - lineHeight) / 2;
        else if (nFormat & DT_BOTTOM)
            top = lpRect->bottom - lineHeight;
    }
    UINT savedAlign = m_st.textAlign;
    // The positions below are left and top edges, so the context's own alignment must not apply;
    // this also switches TA_UPDATECP off. The saved value is put back after the last line.
    m_st.textAlign = TA_LEFT | TA_TOP;
    UINT clip = (nFormat & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    int y = top;
    for (size_t k = 0; k < shown.size(); ++k)
    {
        const std::string& s = shown[k];
        int w = measure(s, 0, static_cast<int>(s.size()));
        int x = lpRect->left;
        if (nFormat & DT_CENTER)
            x = lpRect->left + (width - w) / 2;
        else if (nFormat & DT_RIGHT)
            x = lpRect->right - w;
        if (nFormat & DT_EXPANDTABS)
        {
            // TabbedText takes no clip rectangle, so the rectangle is put into the context's clip
            // for this line and taken out again by RestoreDC. The save and the restore depend on
            // the same test and so stay paired.
            if (clip != 0)
            {
                SaveDC();
                IntersectClipRect(lpRect);
            }
            int tabs[1] = {tabWidth};
            // The tab origin is the line's own x, which gives the same distances between stops as
            // measure found from 0.
            TabbedText(x, y, s.data(), static_cast<int>(s.size()), 1, tabs, x, true);
            if (clip != 0)
                RestoreDC(-1);
        }
        else
            OutputText(x, y, clip, lpRect, s.data(), static_cast<int>(s.size()), nullptr, true);
        if (k < lines.size())
        {
            int offset = lines[k].from; // the line's place in the prefix-free text
            // Offsets refer to the whole text, so each is checked against this line's range and
            // the length of the string shown, then turned into a place within the line.
            for (int u : underlined)
                if (u >= offset && u < lines[k].to && u - offset < static_cast<int>(s.size()))
                {
                    int ux = x + measure(s, 0, u - offset);
                    // Reads the whole character, so a double-byte one gets a bar under its full
                    // width.
                    Char ch = NextChar(reinterpret_cast<const unsigned char*>(s.data()), u - offset,
                                       static_cast<int>(s.size()));
                    int uw = measure(s, u - offset, u - offset + ch.bytes);
                    // Text is aligned to its top, so the baseline lies at y + tmAscent; the bar
                    // starts one logical unit below it and is one unit thick. It is mapped to the
                    // device because FillDeviceRegion takes device units.
                    RECT bar{ux, y + tm.tmAscent + 1, ux + uw, y + tm.tmAscent + 2};
                    CBrush ink(m_st.textColor);
                    FillDeviceRegion(CRegionData(m_st.MapRect(bar)), ink.m_hObject, 0);
                }
        }
        y += lineHeight;
    }
    m_st.textAlign = savedAlign;
    // For placed text the answer reaches from the rectangle's top to the bottom of the text: the
    // line of 16 centred in 50 answers 17 + 16 = 33.
    if (nFormat & (DT_VCENTER | DT_BOTTOM))
        return top - lpRect->top + textHeight;
    return textHeight;
}

// Draws a string, or lets a callback draw it, in the brush's colour or the system's gray text
// colour when no brush data is found. The text colour it changes is put back before it returns.
BOOL CDC::GrayString(CBrush* pBrush, BOOL (*lpfnOutput)(HDC, LPARAM, int), LPARAM lpData, int nCount, int x, int y, int,
                     int)
{
    if (!m_device)
        return FALSE;
    COLORREF gray = GetSysColor(COLOR_GRAYTEXT);
    if (pBrush != nullptr)
        if (BrushData* b = BrushOf(pBrush->m_hObject))
            gray = b->m_color;
    COLORREF saved = SetTextColor(gray);
    BOOL ok = TRUE;
    if (lpfnOutput == nullptr)
    {
        auto text = reinterpret_cast<LPCSTR>(lpData);
        // A count of 0 means "up to the terminator" here, while TextOut gives that meaning only to
        // a negative count, so it is worked out first.
        ok = TextOut(x, y, text, nCount == 0 ? Length(text, -1) : nCount);
    }
    else
    {
        // The callback gets no coordinates; the viewport origin is shifted by x and y so that what
        // it draws at 0, 0 lands in place. The earlier origin is restored afterwards, whatever the
        // callback answers.
        CPoint org = OffsetViewportOrg(x, y);
        ok = lpfnOutput(this, lpData, nCount);
        SetViewportOrg(org);
    }
    SetTextColor(saved);
    return ok;
}

// ---- handle functions -------------------------------------------------------

BOOL TextOut(HDC hdc, int x, int y, LPCSTR lpString, int nCount)
{
    return hdc != nullptr ? hdc->TextOut(x, y, lpString, nCount) : FALSE;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT nOptions, const RECT* lpRect, LPCSTR lpString, UINT nCount, const INT* lpDx)
{
    // The const_cast only satisfies the member's signature; the advances are passed on to
    // OutputText as const and are not written.
    return hdc != nullptr ? hdc->ExtTextOut(x, y, nOptions, lpRect, lpString, nCount, const_cast<INT*>(lpDx)) : FALSE;
}

int DrawText(HDC hdc, LPCSTR lpString, int nCount, LPRECT lpRect, UINT nFormat)
{
    return hdc != nullptr ? hdc->DrawText(lpString, nCount, lpRect, nFormat) : 0;
}

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR lpString, int nCount, LPSIZE lpSize)
{
    // A negative count is refused here, although the member function would take it as "up to the
    // terminator".
    if (hdc == nullptr || lpSize == nullptr || nCount < 0)
        return FALSE;
    *lpSize = hdc->GetTextExtent(lpString, nCount);
    return TRUE;
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC lptm)
{
    return hdc != nullptr ? hdc->GetTextMetrics(lptm) : FALSE;
}

int GetTextFace(HDC hdc, int nCount, LPSTR lpFaceName)
{
    return hdc != nullptr ? hdc->GetTextFace(nCount, lpFaceName) : 0;
}

// Calls lpProc for each known face that passes the character set and name filters, and answers the
// last value it returned, or 1 when no face matched.
int EnumFontFamiliesEx(HDC hdc, LPLOGFONT lpLogfont, FONTENUMPROC lpProc, LPARAM lParam, DWORD)
{
    if (hdc == nullptr || lpLogfont == nullptr || lpProc == nullptr)
        return 0;
    int result = 1;
    for (const CEnumFace& f : EnumerableFaces())
    {
        // DEFAULT_CHARSET lets every character set through, and an empty face name below lets
        // every name through; names are compared without regard to case.
        if (lpLogfont->lfCharSet != DEFAULT_CHARSET && lpLogfont->lfCharSet != f.charSet)
            continue;
        if (lpLogfont->lfFaceName[0] != '\0' && strncasecmp(lpLogfont->lfFaceName, f.faceName, LF_FACESIZE) != 0)
            continue;
        ENUMLOGFONTEX elf{};
        elf.elfLogFont.lfHeight = 16;
        elf.elfLogFont.lfWeight = FW_NORMAL;
        elf.elfLogFont.lfCharSet = f.charSet;
        elf.elfLogFont.lfOutPrecision = 3; // OUT_STROKE_PRECIS, as the platform reports TrueType faces
        elf.elfLogFont.lfClipPrecision = 2;
        elf.elfLogFont.lfQuality = 1;
        elf.elfLogFont.lfPitchAndFamily = f.pitchAndFamily;
        std::memcpy(elf.elfLogFont.lfFaceName, f.faceName, LF_FACESIZE);
        std::memcpy(elf.elfFullName, f.faceName, LF_FACESIZE);
        std::strcpy(reinterpret_cast<char*>(elf.elfStyle), "Regular");
        std::strcpy(reinterpret_cast<char*>(elf.elfScript),
                    f.charSet == SHIFTJIS_CHARSET ? "\x93\xfa\x96\x7b\x8c\xea" : "Western");
        // The face is described, not measured: realising every installed
        // face to measure it was most of the cost of listing fonts, and
        // the program's callers read only the names, character sets and
        // pitch of scalable faces.
        NEWTEXTMETRICEX ntm{};
        ntm.ntmTm.tmHeight = elf.elfLogFont.lfHeight;
        ntm.ntmTm.tmWeight = elf.elfLogFont.lfWeight;
        ntm.ntmTm.tmCharSet = f.charSet;
        // TMPF_FIXED_PITCH means the opposite of its name: the bit is set for faces of variable
        // pitch. It is therefore left out when the face is FIXED_PITCH. The high four bits carry
        // the family over unchanged.
        ntm.ntmTm.tmPitchAndFamily =
            static_cast<BYTE>((f.pitchAndFamily & 0xF0) | TMPF_VECTOR | TMPF_TRUETYPE |
                              ((f.pitchAndFamily & 0x03) == FIXED_PITCH ? 0 : TMPF_FIXED_PITCH));
        ntm.ntmTm.ntmSizeEM = 2048;
        result = lpProc(&elf.elfLogFont, &ntm.ntmTm, TRUETYPE_FONTTYPE, lParam);
        // A callback that answers 0 ends the listing, and that 0 is passed on to the caller.
        if (result == 0)
            break;
    }
    return result;
}

int AddFontResourceEx(LPCSTR lpszFilename, DWORD, void*)
{
    if (lpszFilename == nullptr)
        return 0;
    std::string path = lpszFilename;
    if (!AddFontFile(path))
        return 0;
    CRealFont::ReleaseKept();
    // The answer is 1 or 0, according to whether the face at index 0 opens after the file has been
    // added; it is not a count of the faces in the file.
    return CFontFace::Open(path, 0) != nullptr ? 1 : 0;
}
