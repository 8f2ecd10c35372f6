/*
 * Draws a small task table into a caller's device context: a frame, a header of text-width
 * columns, then equal bands for a total row and the tasks. Widths are measured first with the font
 * that will draw them, and the name column gives way when space runs short. The header is then
 * laid out left to right, each cell handing the next its start, and the positions kept from that
 * pass place the row texts. The blank variant feeds empty names through the same path.
 */
#include "model/render/GanttTableSample.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiDefs.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace
{

enum : UINT
{
    IDS_ID = 40439,
    IDS_NAME = 40433,
    IDS_PERSON = 40444,
    IDS_TERM = 40436,
    IDS_START = 40434,
    IDS_END = 40435,
    IDS_PREDECESSOR = 40510,
    IDS_PROGRESS = 40438,
    IDS_DATE = 40493,
    IDS_TOTAL = 40437,
};

CString SampleText(UINT nID)
{
    CString s;
    s.LoadString(nID);
    return s;
}

int SampleTextWidth(CDC* pDC, const CString& s)
{
    return pDC->GetTextExtent(s).cx;
}

// LineTo leaves out its end point, so the line ends at rc.right - 1; given the inner rectangle, it
// stays inside the frame.
void HorzLine(CDC* pDC, const RECT& rc, int y)
{
    pDC->MoveTo(rc.left, y);
    pDC->LineTo(rc.right, y);
}

// One header cell: the text centred at its top and the line closing it.
// Returns where the next cell starts.
int HeaderCell(CDC* pDC, const RECT& inner, int left, int width, const CString& text)
{
    // A cell takes its text width plus 3. With left 10 and width 20, the text gets 10 to 32, the
    // line stands at 31 and the next cell starts at 33. The line runs to inner.bottom, so it also
    // divides the rows below.
    RECT rc{left, inner.top, left + width + 2, inner.bottom};
    pDC->DrawText(text, &rc, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    pDC->MoveTo(left + width + 1, inner.top);
    pDC->LineTo(left + width + 1, inner.bottom);
    return left + width + 3;
}

struct Column
{
    int left = 0;
    int width = 0;
};

void CellText(CDC* pDC, const Column& col, int top, int bottom, const CString& text, UINT nAlign)
{
    RECT rc{col.left, top, col.left + col.width + 2, bottom};
    pDC->DrawText(text, &rc, nAlign | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

CString Number(int n)
{
    // The longest 32-bit value, -2147483648, needs 12 characters with its terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", n);
    return CString(buf);
}

} // namespace

void DrawGanttTable(CDC* pDC, const RECT& rect, const std::vector<CString>& names, const std::vector<WORD>* pDurations,
                    const GanttTableColumns& columns)
{
    pDC->Rectangle(&rect);
    const RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    // Selected before any measuring, because text extents and metrics depend on the current font.
    CGdiObject* pOldFont = pDC->SelectStockObject(DEFAULT_GUI_FONT);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);

    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    const int cyText = tm.tmHeight;
    const int nNames = static_cast<int>(names.size());

    const CString strId = SampleText(IDS_ID);
    const CString strName = SampleText(IDS_NAME);
    const CString strDate = SampleText(IDS_DATE);
    // Walked twice, once to subtract widths and once to draw, so both passes agree on which
    // columns are shown and in what order.
    const std::array<std::pair<bool, UINT>, 6> optional{{{columns.bPerson, IDS_PERSON},
                                                         {columns.bTerm, IDS_TERM},
                                                         {columns.bStart, IDS_START},
                                                         {columns.bEnd, IDS_END},
                                                         {columns.bPredecessor, IDS_PREDECESSOR},
                                                         {columns.bProgress, IDS_PROGRESS}}};

    int cxName = SampleTextWidth(pDC, strName);
    for (const CString& name : names)
        cxName = std::max(cxName, SampleTextWidth(pDC, name));
    const int cxId = SampleTextWidth(pDC, nNames > 9 ? CString("99") : strId);

    int cxLeft = (inner.right - inner.left) - (cxId + 3);
    for (const auto& [bShown, nID] : optional)
    {
        if (bShown)
            cxLeft -= SampleTextWidth(pDC, SampleText(nID)) + 3;
    }
    const int cxDate = SampleTextWidth(pDC, strDate);
    // The date column gets whatever the others leave, but at least its caption if the name column
    // can yield enough. With cxLeft 100, cxName 80 and cxDate 30, 20 is less than 33, so the name
    // shrinks to 67; its cell takes 70 and 30 remain.
    if (cxLeft - cxName < cxDate + 3)
        cxName = std::max(0, cxLeft - cxDate - 3);

    Column id{inner.left, cxId};
    int x = HeaderCell(pDC, inner, inner.left, cxId, strId);
    Column name{x, cxName};
    x = HeaderCell(pDC, inner, x, cxName, strName);
    Column term;
    for (const auto& [bShown, nID] : optional)
    {
        if (!bShown)
            continue;
        const CString text = SampleText(nID);
        const int cx = SampleTextWidth(pDC, text);
        if (nID == IDS_TERM)
            term = Column{x, cx};
        x = HeaderCell(pDC, inner, x, cx, text);
    }
    const int yHeader = inner.top + cyText + 2;
    RECT rcDate{x, inner.top, inner.right, yHeader};
    pDC->DrawText(strDate, &rcDate, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    HorzLine(pDC, inner, yHeader);

    const int cyRows = inner.bottom - yHeader;
    // Band 0 is the total row, band k is task k. Multiplying before dividing keeps rounding from
    // piling up, so the last band ends exactly at inner.bottom: with yHeader 20, 100 pixels and
    // two tasks, the ends are 53, 86 and 120.
    auto bandEnd = [&](int k) { return yHeader + cyRows * (k + 1) / (nNames + 1); };
    // Bands lower than the text get only their dividing lines.
    if (cyRows / (nNames + 1) >= cyText)
    {
        CellText(pDC, id, yHeader, bandEnd(0), "0", DT_RIGHT);
        CellText(pDC, name, yHeader, bandEnd(0), SampleText(IDS_TOTAL), DT_LEFT);
        for (int k = 1; k <= nNames; ++k)
        {
            const int top = bandEnd(k - 1);
            const int bottom = bandEnd(k);
            HorzLine(pDC, inner, top);
            CellText(pDC, id, top, bottom, Number(k), DT_RIGHT);
            CellText(pDC, name, top, bottom, names[static_cast<size_t>(k - 1)], DT_LEFT);
            // The list may be shorter than the names; tasks beyond its end keep an empty term
            // cell.
            if (pDurations != nullptr && columns.bTerm && k <= static_cast<int>(pDurations->size()))
                CellText(pDC, term, top, bottom, Number((*pDurations)[static_cast<size_t>(k - 1)]), DT_RIGHT);
        }
    }
    else
    {
        for (int k = 1; k <= nNames; ++k)
            HorzLine(pDC, inner, bandEnd(k - 1));
    }

    // The caller gets its background mode and font back.
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOldFont);
}

void DrawGanttTableBlank(CDC* pDC, const RECT& rect, int nRows, const GanttTableColumns& columns)
{
    // Clamped before the cast, since a negative count would turn into a huge size_t.
    DrawGanttTable(pDC, rect, std::vector<CString>(static_cast<size_t>(std::max(0, nRows))), nullptr, columns);
}
