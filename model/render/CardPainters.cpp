// Cards (kind 2): the frame with its rounded corners, the pile of cards or
// the shadow beneath it, the inner line of a double frame, and the text laid
// on the card's grid of characters and lines.
#include "foundation/device/DeviceKind.h"
#include "foundation/device/DisplayColor.h"
#include "foundation/draw/LineStyle.h"
#include "foundation/draw/StyleShape.h"
#include "foundation/draw/StyledOutline.h"
#include "foundation/draw/ToolGeometry.h"
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextDraw.h"
#include "foundation/textlayout/TextMeasure.h"
#include "framework/core/Exceptions.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Wnd.h"
#include "model/element/OlvoObject.h"
#include "model/render/CardStyle.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "model/render/FontContextHold.h"
#include "model/render/ScaledStyle.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// A card never shows more lines than a page could hold; a damaged record
// cannot make the layout loop for long.
constexpr int kMaxCardLines = 1000;
// Upper bound for the columns per line in DrawCard, so a damaged grid cannot hand the wrapping an
// absurd width.
constexpr int kMaxCardChars = 10000;
// More pile steps than this cannot be told apart.
constexpr int kMaxCardPileSteps = 256;

// Same value as GDI's PS_NULL; DrawCard puts it in the outline record when the frame has no
// colour.
constexpr int kPenNull = 5;

// Cuts at each '\n' and drops one '\r' before it, so "a\r\nb\n" gives "a" and "b". Empty text
// still gives one empty line, and whatever lies beyond kMaxCardLines is dropped.
std::vector<std::string> SplitLines(const CString& text)
{
    std::vector<std::string> lines;
    const char* p = text.GetString();
    const char* end = p + text.GetLength();
    // The test is <= because p equals end after a closing line break or for empty text; that pass
    // adds an empty last line.
    while (p <= end && static_cast<int>(lines.size()) < kMaxCardLines)
    {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* stop = lf != nullptr ? lf : end;
        std::string line(p, stop);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        if (lf == nullptr)
            break;
        p = lf + 1;
    }
    // A closing line break adds no line.
    if (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    return lines;
}

void PaintCard(const ElementPaint& p)
{
    p.element.DrawCard(p.pDC, true, p.nZoom, p.dwFlags, p.bContents, p.pBackDC, nullptr, nullptr);
}

} // namespace

// Works on a copy, so the element's own style stays as it is. Sketch mode replaces the look before
// the colours are mapped, so the replaced colours go through the mapping too. bThemeFrame matters
// in sketch mode only.
CardStyle AdjustCardStyle(const StyleData& style, int nZoom, DWORD dwFlags, CDC* pDC, bool bThemeFrame, bool bThinCard)
{
    CardStyle c;
    c.style = style;
    StyleData& s = c.style;
    const int zoom = CardZoomValue(nZoom);
    const int mode = GetDrawMode(dwFlags);
    if (mode == DrawModeSketch)
    {
        // DrawCard passes this on as a GDI pen style, where 2 is PS_DOT. With no background and no
        // shadow, only a thin dotted frame is left.
        s.Style = 2;
        c.nPenWidth = 1;
        s.Foreground = 0;
        s.Background = CLR_NONE;
        s.Shadow = 0;
        c.nInnerWidth = 0;
        if (bThemeFrame && s.Shape == StyleData::ShapeNone)
            s.Shape = StyleData::ShapeRectangle;
    }
    else
    {
        c.nPenWidth = PenWidthForCode(s.Width, zoom);
        // The division drops fractions: below 100 % the inner width is 0 and DrawCard leaves the
        // inner line out, while 250 % gives 2.
        if (static_cast<WORD>(s.Width) == WidthCodeDouble)
            c.nInnerWidth = zoom / 100;
    }
    MapScaledStyleColors(s, dwFlags, pDC);
    // Comes after the widths are worked out because it overrides them; DrawCard sets bThinCard for
    // a card without a child.
    if (mode == 5 && bThinCard)
    {
        c.nPenWidth = 1;
        c.nInnerWidth = 0;
    }
    // Only the two text colours turn monochrome here; frame and fill keep the colours mapped
    // above.
    if ((dwFlags & 0xFF & DrawFlag::ClippedFigureText) != 0)
    {
        s.TextColor = MapDisplayColor(pDC, s.TextColor, DrawModeMonochrome);
        s.BackColor = MapDisplayColor(pDC, s.BackColor, DrawModeMonochrome);
    }
    // From here on Width holds a pen width and no longer a width code. It is capped to fit a
    // SHORT, while nPenWidth keeps the full value.
    s.Width = static_cast<SHORT>(std::min(c.nPenWidth, 0x7FFF));
    return c;
}

// The one shared instance is built on the first call and lives until the program ends, so the
// reference may be kept.
const LabelValue& LabelValue::Empty()
{
    static const LabelValue empty;
    return empty;
}

// Gives the line a share of the row by its length, not by measuring the font: 5 characters of 20
// in a row 200 wide get 50. Centred, that strip starts 75 in; alignment 3 keeps the whole row.
void COlvoObject::DrawCardLine(CDC* pDC, CFontContext* pContext, const char* pszLine, const RECT& rc, int nCharsPerLine,
                               int nAlign)
{
    if (pDC == nullptr || pContext == nullptr || pszLine == nullptr || *pszLine == '\0')
        return;
    const int box = rc.right - rc.left;
    // Counts bytes, so a multi-byte character takes as many columns as it has bytes.
    const int len = static_cast<int>(std::strlen(pszLine));
    // A line longer than the grid (a damaged count) takes the whole width.
    const int width = std::min(box, MulDiv(box, len, std::max(nCharsPerLine, 1)));
    CRect r(rc);
    switch (nAlign)
    {
    case 1:
        r.left += (box - width) / 2;
        r.right = r.left + width;
        break;
    case 2:
        r.left = r.right - width;
        break;
    case 3:
        break;
    default:
        r.right = r.left + width;
        break;
    }
    DrawTextAligned(pDC, pContext, r, pszLine, 0, r.left);
    DrawTextDecorations(pDC, pContext, r.left, r.top + pContext->m_nAscent, r.Width(), r.Width(), 0);
}

// Paints from back to front: pile or shadow, body, inner line, text, memo mark. A pPen or pBrush
// from the caller replaces the card's own frame or fill. Without bAtPosition the frame's top left
// corner moves to the origin.
void COlvoObject::DrawCard(CDC* pDC, bool bAtPosition, int nZoom, DWORD dwFlags, bool bDrawText, CDC* pOther,
                           CPen* pPen, CBrush* pBrush)
{
    if (pDC == nullptr)
        return;
    const int zoom = CardZoomValue(nZoom);
    const bool bThin = GetChild() == nullptr;
    const CardStyle c = AdjustCardStyle(*GetStyle(), zoom, dwFlags, pDC, false, bThin);
    const StyleData& s = c.style;

    // The text grid at 100, widened by a quarter of the frame margin and 2.
    CRect text = GetCardRect(true);
    if (bAtPosition && zoom > 0 && m_pEditWnd != nullptr && m_pEditWnd->GetSafeHwnd() != nullptr &&
        m_pEditWnd->GetParent() != nullptr)
    {
        // A card being typed into grows with its entry: it is drawn around
        // the entry where the entry lies.
        CRect rc;
        m_pEditWnd->GetWindowRect(&rc);
        m_pEditWnd->GetParent()->ScreenToClient(&rc);
        rc.OffsetRect(pDC->GetWindowOrg());
        // Taken back to 100 % because ScaleRect applies the zoom again below; at 200 %, a left
        // edge of 300 becomes 150. The zoom > 0 test above guards these divisions.
        text = CRect(rc.left * 100 / zoom, rc.top * 100 / zoom, rc.right * 100 / zoom, rc.bottom * 100 / zoom);
    }
    // Must come before the inflating, which would shrink a rectangle with swapped edges.
    text.NormalizeRect();
    const CSize margin = GetFrameMargin(100);
    CRect frame = text;
    frame.InflateRect(margin.cx / 4 + 2, margin.cy / 4 + 2);
    if (!bAtPosition)
    {
        // Frame and text move by the same amount, so the text keeps its place inside the frame.
        const CPoint shift(-frame.left, -frame.top);
        frame.OffsetRect(shift);
        text.OffsetRect(shift);
    }
    const CRect body = ScaleRect(frame, zoom);
    // Twice the margin at this zoom, since RoundRect takes the full width and height of the corner
    // ellipse: a margin of 10 at 100 % gives 20.
    const int cornerW = margin.cx * zoom / 50;
    const int cornerH = margin.cy * zoom / 50;

    const COLORREF line = MapDisplayColor(pDC, s.Foreground, dwFlags);
    LOGPEN style{static_cast<UINT>(line == CLR_NONE ? kPenNull : s.Style), POINT{c.nPenWidth, 0},
                 line == CLR_NONE ? 0 : line};
    // Declared before sel and so destroyed after it; a GDI brush must not be deleted while a DC
    // still holds it.
    CBrush fill;
    if (pBrush == nullptr && s.Background != CLR_NONE)
        fill.CreateSolidBrush(s.Background);

    CDCSelection sel(pDC);
    auto selectBody = [&] {
        if (pBrush != nullptr)
            sel.Select(pBrush);
        else if (s.Background != CLR_NONE)
            sel.Select(&fill);
        else
            sel.SelectStock(NULL_BRUSH);
    };

    if (m_nThicknessCount != 0)
    {
        // Cards beneath: the deepest first, each next one a step nearer.
        int n = std::min(GetLeafRowCount(), kMaxCardPileSteps);
        // A small zoom thins the pile: 10 cards at 50 % show as 5, and a single one vanishes.
        if (zoom < 100)
            n = n * zoom / 100;
        const int w = std::max(1, zoom / 100);
        CPen black(PS_SOLID, w, RGB(0, 0, 0));
        sel.Select(&black);
        selectBody();
        // With n = 3 and w = 1 the offsets are 6, 4 and 2, so each card covers part of the one
        // beneath and the body, drawn later at 0, covers them all.
        for (int i = n; i >= 1; --i)
        {
            CRect r = body;
            r.OffsetRect(2 * i * w, 2 * i * w);
            pDC->RoundRect(&r, CPoint(cornerW, cornerH));
        }
    }
    else if (s.Shadow != 0)
    {
        const int depth = ScaleBounded(s.Depth, zoom);
        if (depth >= 1)
        {
            CRect shadow = body;
            shadow.OffsetRect(depth, depth);
            const COLORREF grey = GetGrayShade(s.Shadow);
            // A metafile has no pixels to read back, so the shadow is one solid shape here.
            if ((dwFlags & DrawFlag::ClipboardMetafile) != 0)
            {
                CBrush solid(grey);
                sel.SelectStock(NULL_PEN);
                sel.Select(&solid);
                pDC->RoundRect(&shadow, CPoint(cornerW, cornerH));
                // Takes the brush out of the DC before it goes out of scope.
                sel.Restore();
            }
            else
            {
                // The caller's DC comes first, then the target itself unless it is a printer;
                // otherwise the pointer stays null.
                CDC* pReadBack = pOther;
                if (pReadBack == nullptr && !IsPrinterDC(pDC))
                    pReadBack = pDC;
                DrawSoftShadow(pDC, shadow, cornerW, cornerH, depth, grey, pReadBack);
            }
        }
    }

    // Selected again because the pile or the shadow may have left another brush in the DC.
    selectBody();
    if (pPen != nullptr)
    {
        sel.Select(pPen);
        DrawStyledRoundRectR(pDC, body, cornerW, cornerH, nullptr);
    }
    else
        DrawStyledRoundRectR(pDC, body, cornerW, cornerH, &style);
    // Drawn over the same outline in the DC's background colour, which splits the frame into two
    // lines. The hollow brush keeps the body's fill.
    if (c.nInnerWidth > 0 && pPen == nullptr && line != CLR_NONE)
    {
        LOGPEN inner{PS_SOLID, POINT{c.nInnerWidth, 0}, pDC->GetBkColor()};
        sel.SelectStock(NULL_BRUSH);
        DrawStyledRoundRectR(pDC, body, cornerW, cornerH, &inner);
    }
    sel.Restore();

    // Leaves out the memo mark as well as the text.
    if (!bDrawText)
        return;
    const char* pszText = GetText();
    if (pszText != nullptr && *pszText != '\0')
    {
        try
        {
            const CFontContextHold context(GetFontContextEx(pDC, zoom, dwFlags));
            CFontContext* pContext = context.get();
            if (pContext != nullptr)
            {
                const CRect area = ScaleRect(text, zoom);
                COLORREF color = MapDisplayColor(pDC, s.TextColor, dwFlags);
                // Text without a colour is black on an unfilled card, otherwise the inverse of the
                // fill: 0x800000 gives 0x7FFFFF. The mask clears the high byte, leaving a plain
                // RGB value.
                if (s.TextColor == CLR_NONE)
                    color = s.Background == CLR_NONE ? RGB(0, 0, 0) : (~s.Background & 0xFFFFFF);
                const CSize grid = GetCardCharLineCount();
                const int chars = std::clamp(static_cast<int>(grid.cx), 1, kMaxCardChars);
                // The lower bound of 1 also protects the division for pitch.
                const int lines = std::clamp(static_cast<int>(grid.cy), 1, kMaxCardLines);
                const std::vector<std::string> wrapped =
                    SplitLines(WrapTextByColumns(pszText, chars, lines, pContext->m_pMainFont, s.AlignHorz, false));
                const int count = std::min(static_cast<int>(wrapped.size()), lines);
                const int pitch = area.Height() / lines;
                int y = area.top;
                int step = pitch;
                // For 3 lines in an area 200 high with 10 grid lines, pitch is 20: centred text
                // starts at 70, bottom text at 140, and spread text has rows at 0, 90 and 180.
                switch (s.AlignVert)
                {
                case 1:
                    y = area.top + (area.Height() - count * pitch) / 2;
                    break;
                case 2:
                    y = area.bottom - count * pitch;
                    break;
                case 3:
                    // Spread: first line at the top, last at the bottom.
                    if (count > 1)
                        step = (area.Height() - pitch) / (count - 1);
                    else
                        y = area.top + (area.Height() - pitch) / 2;
                    break;
                default:
                    break;
                }
                const COLORREF oldColor = pDC->SetTextColor(color);
                // DrawCardLine is given the top left of each row, so the alignment has to match.
                const UINT oldAlign = pDC->SetTextAlign(TA_TOP | TA_LEFT);
                for (int i = 0; i < count; ++i)
                {
                    const CRect row(area.left, y, area.right, y + pitch);
                    // An empty line draws nothing, but y still advances, so blank lines keep their
                    // room.
                    DrawCardLine(pDC, pContext, wrapped[static_cast<size_t>(i)].c_str(), row, chars, s.AlignHorz);
                    y += step;
                }
                pDC->SetTextAlign(oldAlign);
                pDC->SetTextColor(oldColor);
            }
        }
        catch (CException* e)
        {
            // A card whose font cannot be made keeps its frame.
            e->Delete();
        }
    }
    // Also reached when the text is empty or its font failed.
    DrawMemoMark(pDC, zoom, &body);
}

// PaintCard is local to this file, so this registration is what makes it reachable for painting by
// kind.
void RegisterCardPainters()
{
    SetKindPainter(ElementKind::Card, PaintCard);
}
