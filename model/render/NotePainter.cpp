// A note: up to eight labelled items kept in its record and data block,
// drawn in two columns (names and texts) inside its frame, in the diagram
// and in the document views.
#include "foundation/text/JapaneseText.h"
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextDraw.h"
#include "foundation/textlayout/TextMeasure.h"
#include "framework/core/Exceptions.h"
#include "framework/gdi/Dc.h"
#include "model/element/OlvoObject.h"
#include "model/render/ElementPaint.h"
#include "model/render/FontContextHold.h"
#include "model/render/NoteText.h"
#include "model/render/ScaledStyle.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace ElementKind;

namespace
{

// Each name has a fixed slot of 32 bytes in the record's Text field, so item 3's name starts at
// byte 96.
constexpr int kNameSlot = 32;
// The column gap between names and texts, in units at 100 %.
constexpr int kColumnGap = 4;

// Bits 31-30 hold item 0's position, down to bits 17-16 for item 7.
int PositionShift(int i)
{
    return 30 - 2 * i;
}

// Splits at line feeds and strips blanks, tabs and carriage returns from each line's end: "a
// \r\n\nb" gives "a", "" and "b". The answer has at least one line, even for an empty text, and a
// final feed adds an empty one.
std::vector<std::string> SplitLines(const CString& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (const char* p = text.GetString(); *p != '\0'; ++p)
    {
        if (*p == '\n')
        {
            lines.push_back(line);
            line.clear();
        }
        else
            line += *p;
    }
    lines.push_back(line);
    for (std::string& l : lines)
    {
        size_t end = l.size();
        while (end > 0 && (l[end - 1] == ' ' || l[end - 1] == '\t' || l[end - 1] == '\r'))
            --end;
        l.resize(end);
    }
    return lines;
}

// One column: each line measured and placed with the measuring context at
// 100 %, then (for the diagram) its rectangle scaled and drawn with the
// context at the zoom.
void DrawColumn(CDC* pDC, CDC* pMeasureDC, const CFontContext* pMeasure, const CFontContext* pDraw, const CRect& column,
                const CString& text, int nAlign, int nZoom)
{
    // Advances in units at 100 %. The zoom is applied afresh to each line's rectangle, so rounding
    // does not add up down the column.
    int top = column.top;
    for (const std::string& line : SplitLines(text))
    {
        // The lines that BuildDataInfoText pads the heading with come through here: they take up
        // height but are neither measured nor drawn.
        if (line.empty())
        {
            top += pMeasure->m_nLineHeight;
            continue;
        }
        const CSize size = MeasureText(pMeasureDC, pMeasure, line.c_str(), false);
        int left = column.left;
        int right = column.right;
        switch (nAlign)
        {
        case 0:
            right = left + size.cx;
            break;
        case 1:
            left = column.left + (column.right - size.cx - column.left) / 2;
            right = left + size.cx;
            break;
        case 2:
            left = column.right - size.cx;
            break;
        default:
            break;
        }
        CRect r;
        r.left = nZoom * left / 100;
        // The width is scaled by itself, so it does not vary with the line's position. At 150 %,
        // 15 to 48 becomes 22 to 71, while scaling the right edge directly would give 72.
        r.right = r.left + (right - left) * nZoom / 100;
        r.top = nZoom * top / 100;
        r.bottom = r.top + nZoom * size.cy / 100;
        CSize drawn;
        DrawTextInRect(&drawn, pDC, pDraw, r, line.c_str(), nAlign, 0, false);
        // Moves on by the height measured at 100 %, not by the drawn size, which may differ with
        // the zoom.
        top += size.cy;
    }
}

void PaintNote(const ElementPaint& p)
{
    p.element.DrawNote(p.pDC, p.nZoom, p.dwFlags, p.bContents, p.pBackDC);
}

} // namespace

void RegisterNotePainters()
{
    SetKindPainter(Note, PaintNote);
}

// The arrays must hold eight entries. Without a data block the texts are left as they were, so
// callers pass in empty strings. pPositions may be null.
int COlvoObject::GetDataInfoItems(char shown[8], CString names[8], CString texts[8], int* pPositions)
{
    // Bits 0 to 7 are the shown flags and bits 16 to 31 the positions: 0x40000005 shows items 0
    // and 2 and gives item 0 position 1.
    const DWORD word = static_cast<DWORD>(m_ObjectData.Property.TextBox.ListPercentage);
    for (int i = 0; i < NoteItemCount; ++i)
    {
        const char* slot = m_ObjectData.Text + kNameSlot * i;
        // A name that fills its slot has no terminator, so the search stops at the slot's end.
        names[i] = CString(slot, static_cast<int>(strnlen(slot, kNameSlot)));
        shown[i] = (word >> i) & 1 ? 1 : 0;
        if (pPositions != nullptr)
            pPositions[i] = static_cast<int>((word >> PositionShift(i)) & 3);
    }
    if (m_pInherentData != nullptr && m_ObjectData.InherentDataSize > 0)
    {
        // A damaged block may lack its terminators: each text ends at the
        // block's end at the latest.
        const char* p = reinterpret_cast<const char*>(m_pInherentData);
        const char* end = p + m_ObjectData.InherentDataSize;
        for (int i = 0; i < NoteItemCount; ++i)
        {
            const size_t n = p < end ? strnlen(p, static_cast<size_t>(end - p)) : 0;
            texts[i] = CString(p, static_cast<int>(n));
            // Steps over the terminator but not past the block. From the four bytes "ab", 0, "c"
            // item 0 gets "ab", item 1 gets "c" and the remaining items get empty texts.
            p = std::min(end, p + n + 1);
        }
    }
    return NoteItemCount;
}

// The counterpart of GetDataInfoItems. It replaces everything stored: with a null pPositions all
// positions become 0 rather than keeping their old values. Other kinds are turned away, since
// their own block and text would be overwritten.
void COlvoObject::SetDataInfoItems(const char shown[8], const CString names[8], const CString texts[8],
                                   const int* pPositions)
{
    if (GetKind() != Note)
        return;
    // Each text takes its length plus a terminator, so "ab" and seven empty texts need 10 bytes.
    size_t bytes = 0;
    for (int i = 0; i < NoteItemCount; ++i)
        bytes += static_cast<size_t>(texts[i].GetLength()) + 1;
    auto* pBlock = new BYTE[bytes];
    BYTE* q = pBlock;
    for (int i = 0; i < NoteItemCount; ++i)
    {
        const size_t n = static_cast<size_t>(texts[i].GetLength());
        std::memcpy(q, texts[i].GetString(), n);
        q[n] = 0;
        q += n + 1;
    }
    // The old block goes only once the new one is filled, so a failed allocation leaves the note
    // unchanged. Pointer and size must change together, because reading relies on the size as its
    // bound.
    delete[] m_pInherentData;
    m_pInherentData = pBlock;
    m_ObjectData.InherentDataSize = static_cast<DWORD>(bytes);

    std::memset(m_ObjectData.Text, 0, sizeof m_ObjectData.Text);
    DWORD word = 0;
    for (int i = 0; i < NoteItemCount; ++i)
    {
        CopyStringTruncated(m_ObjectData.Text + kNameSlot * i, names[i].GetString(), kNameSlot - 1);
        if (shown[i])
            word |= DWORD{1} << i;
        // The mask keeps a position out of its neighbours' bits: 5 would be stored as 1.
        if (pPositions != nullptr)
            word |= (static_cast<DWORD>(pPositions[i]) & 3) << PositionShift(i);
    }
    m_ObjectData.Property.TextBox.ListPercentage = static_cast<LONG>(word);
}

// With StatusTextLocked set, not even the frame is drawn. bText false draws the frame alone.
void COlvoObject::DrawNote(CDC* pDC, int nZoom, DWORD dwFlags, bool bText, CDC* pBackDC)
{
    if (TestStatusBits(ObjectData::StatusTextLocked) || pDC == nullptr)
        return;
    const StyleShapeData copy = MakeScaledStyle(*GetStyle(false), nZoom, dwFlags, pDC);
    const CRect r = GetRect(100, true, false, false, true);
    DrawShapeWithStyle(pDC, r, copy, true, false, nZoom, dwFlags, pBackDC);
    if (!bText)
        return;
    // The inner rectangle stays at 100 %. DrawNoteText scales each line itself, so scaling here
    // would apply the zoom twice.
    const RECT margin = GetTextMargin();
    const CRect inner(r.left + margin.left, r.top + margin.top, r.right - margin.right, r.bottom - margin.bottom);
    DrawNoteText(pDC, *GetStyle(false), inner, nZoom, dwFlags);
}

// Expects rc at 100 %, whatever nZoom is.
void COlvoObject::DrawNoteText(CDC* pDC, const StyleData& style, const RECT& rc, int nZoom, DWORD dwFlags)
{
    if (pDC == nullptr)
        return;
    char shown[NoteItemCount] = {};
    CString names[NoteItemCount], texts[NoteItemCount], heading, body;
    GetDataInfoItems(shown, names, texts, nullptr);
    if (BuildDataInfoText(shown, names, texts, heading, body) == 0)
        return;
    // Laid out at 100 % on the screen, so the lines break alike at every
    // zoom and on every device.
    CDC mem;
    if (!mem.CreateCompatibleDC(nullptr))
        return;
    try
    {
        // P measures at 100 % and Q draws at the zoom. Both holds end with the try block, before
        // the memory DC that P was obtained for is deleted.
        const CFontContextHold P(GetFontContext(&mem, 100, dwFlags, true));
        const CFontContextHold Q(GetFontContext(pDC, nZoom, dwFlags, true));
        if (P.get() != nullptr && Q.get() != nullptr)
        {
            // The columns are as wide as their measured contents; rc.right does not limit them,
            // and the style's alignment works within w2. With rc.left 10 and w1 40, the texts
            // start at 54.
            const int w1 = MeasureText(&mem, P.get(), heading.GetString(), true).cx;
            const int w2 = MeasureText(&mem, P.get(), body.GetString(), true).cx;
            const int oldMode = pDC->SetBkMode(TRANSPARENT);
            DrawColumn(pDC, &mem, P.get(), Q.get(), CRect(rc.left, rc.top, rc.left + w1, rc.bottom), heading, 3, nZoom);
            const int left = rc.left + w1 + kColumnGap;
            DrawColumn(pDC, &mem, P.get(), Q.get(), CRect(left, rc.top, left + w2, rc.bottom), body, style.AlignHorz,
                       nZoom);
            pDC->SetBkMode(oldMode);
        }
    }
    catch (CException* e)
    {
        // A failure leaves the note without some or all of its text and is not passed on to the
        // caller.
        e->Delete();
    }
    mem.DeleteDC();
}

// Unlike DrawNoteText, takes rc in the DC's own units: the zoom enters through the font context
// alone, which both measures and draws.
void COlvoObject::DrawDataInfo(CDC* pDC, const RECT& rc, int nZoom, DWORD dwFlags)
{
    if (pDC == nullptr)
        return;
    char shown[NoteItemCount] = {};
    CString names[NoteItemCount], texts[NoteItemCount], heading, body;
    GetDataInfoItems(shown, names, texts, nullptr);
    if (BuildDataInfoText(shown, names, texts, heading, body) == 0)
        return;
    try
    {
        const CFontContextHold context(GetFontContext(pDC, nZoom, dwFlags, true));
        if (context.get() == nullptr)
            return;
        const int w1 = MeasureText(pDC, context.get(), heading.GetString(), true).cx;
        const int w2 = MeasureText(pDC, context.get(), body.GetString(), true).cx;
        const int oldMode = pDC->SetBkMode(TRANSPARENT);
        // Laid out as measured: no scaling of the rectangles.
        DrawColumn(pDC, pDC, context.get(), context.get(), CRect(rc.left, rc.top, rc.left + w1, rc.bottom), heading, 3,
                   100);
        const int left = rc.left + w1 + kColumnGap;
        DrawColumn(pDC, pDC, context.get(), context.get(), CRect(left, rc.top, left + w2, rc.bottom), body,
                   GetDocumentStyle()->AlignHorz, 100);
        pDC->SetBkMode(oldMode);
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

// The extent that DrawDataInfo fills, so the width sum here and the column layout there must
// change together. With no item shown the width still includes the gap.
CSize COlvoObject::MeasureDataInfo(CDC* pDC, int nZoom)
{
    if (pDC == nullptr)
        return CSize(0, 0);
    char shown[NoteItemCount] = {};
    CString names[NoteItemCount], texts[NoteItemCount], heading, body;
    GetDataInfoItems(shown, names, texts, nullptr);
    BuildDataInfoText(shown, names, texts, heading, body);
    try
    {
        const CFontContextHold context(GetFontContext(pDC, nZoom, 0, true));
        if (context.get() == nullptr)
            return CSize(0, 0);
        const CSize s1 = MeasureText(pDC, context.get(), heading.GetString(), true);
        const CSize s2 = MeasureText(pDC, context.get(), body.GetString(), true);
        return CSize(s1.cx + s2.cx + kColumnGap, std::max(s1.cy, s2.cy));
    }
    catch (CException* e)
    {
        e->Delete();
    }
    return CSize(0, 0);
}
