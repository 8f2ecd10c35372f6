// The texts of the work-breakdown elements: a work card's title above and
// its man-hours below, and a man-hours label's lines from the middle of its
// text area down. The entry draws their frames.
#include "foundation/device/ColorUtil.h"
#include "foundation/draw/OutlineRects.h"
#include "foundation/text/ToolText.h"
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextBlock.h"
#include "framework/core/Exceptions.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "model/render/FontContextHold.h"
#include "model/render/ScaledStyle.h"

#include <cstdio>
#include <string>

using namespace ElementKind;

namespace
{

// Puts the record's rectangle back however the drawing ends.
class CRectRestore
{
public:
    // The copy is taken here, so the guard has to be constructed before the first change to the
    // element's rectangle.
    explicit CRectRestore(COlvoObject& e) : m_e(e), m_rc(e.m_ObjectData.Rect) {}
    ~CRectRestore() { m_e.m_ObjectData.Rect = m_rc; }
    CRectRestore(const CRectRestore&) = delete;
    CRectRestore& operator=(const CRectRestore&) = delete;

private:
    COlvoObject& m_e;
    RECT m_rc;
};

// Arguments that the format does not use are ignored, so "%d" may leave b to d at 0. Output longer
// than 95 characters is cut to fit the buffer.
std::string Format(const char* pszFormat, int a, int b = 0, int c = 0, int d = 0)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, pszFormat, a, b, c, d);
    return buffer;
}

// Tenths with one decimal always, the sign written once: -5 is "-0.5".
std::string TenthsWithDecimal(int nTenths)
{
    std::string text = FormatTenths(nTenths);
    // A remainder takes the sign of the dividend, so -20 gives 0 and gets the suffix, while -5
    // gives -5 and does not.
    if (nTenths % 10 == 0)
        text += ".0";
    return text;
}

void PaintWorkCard(const ElementPaint& p)
{
    p.element.DrawWorkCard(p.pDC, p.nZoom, p.dwFlags);
}

void PaintManHours(const ElementPaint& p)
{
    p.element.DrawManHoursLabel(p.pDC, p.nZoom, p.dwFlags);
}

} // namespace

void RegisterWorkCardPainters()
{
    SetKindPainter(WorkCard, PaintWorkCard);
    SetKindPainter(ManHours, PaintManHours);
}

// DrawStringInBox reads rectangle, alignment, spacing and colour from the element itself, so each
// text is placed by changing those in the record and then drawing. The guard restores the
// rectangle; spacing and colour are put back by hand.
void COlvoObject::DrawWorkCard(CDC* pDC, int nZoom, DWORD dwFlags)
{
    if (pDC == nullptr)
        return;
    CRectRestore restoreRect(*this);
    StyleData& style = *GetStyle();
    const LONG fontSpace = style.FontSpace;
    const OperationCardProperty& op = m_ObjectData.Property.OperationCard;

    if ((dwFlags & DrawFlag::WorkCardNumber) && op.OperationID != 0)
    {
        style.FontSpace = 0;
        SetAlignment(0, 0);
        const COLORREF text = style.TextColor;
        style.TextColor = GetGrayColor();
        DrawStringInBox(pDC, Format("%d", op.OperationID).c_str(), nZoom, dwFlags, 0, 32767);
        style.TextColor = text;
        style.FontSpace = fontSpace;
    }

    RECT& rc = m_ObjectData.Rect;
    // A copy is needed because rc refers to the live record, which changes below. For a height of
    // 101, half is 50: the title gets 50 units and the hours the remaining 51.
    const RECT whole = rc;
    const LONG half = (whole.bottom - whole.top) / 2;
    rc.bottom = whole.top + half;
    SetAlignment(1, 2);
    const std::string title = GetText(false) != nullptr ? GetText(false) : "";
    DrawStringInBox(pDC, title.c_str(), nZoom, dwFlags, 0, 32767);

    const int v = op.StepVolume;
    const int m = op.StepMargin;
    std::string hours;
    // Both low bits of Complete show volume and margin with a decimal, bit 0 alone shows whole
    // units, and otherwise only the volume appears. A volume of 25 and a margin of 7 with bit 0
    // alone give "2 ( 0 )", since integer division drops the tenths.
    if ((op.Complete & 3) == 3)
        hours = TenthsWithDecimal(v) + " ( " + TenthsWithDecimal(m) + " )";
    else if (op.Complete & 1)
        hours = Format("%d ( %d )", v / 10, m / 10);
    else
        hours = FormatTenths(v);
    if ((dwFlags & DrawFlag::WorkCardPerson) && op.Name[0] != '\0')
    {
        hours += "\r\n";
        // The name may fill its array without a closing zero, so its length is bounded by the
        // array's size.
        hours += std::string(op.Name, strnlen(op.Name, sizeof op.Name));
    }

    rc.top = whole.top + half;
    rc.bottom = whole.bottom;
    style.FontSpace = 0;
    SetAlignment(1, 1);
    DrawStringInBox(pDC, hours.c_str(), nZoom, dwFlags, 0, 32767);
    style.FontSpace = fontSpace;
}

// Draws each line of the text in a strip of its own, all of height L, by moving one rectangle
// down. An empty text or a missing font context draws nothing.
void COlvoObject::DrawManHoursLabel(CDC* pDC, int nZoom, DWORD dwFlags)
{
    const std::string text = GetText(false) != nullptr ? GetText(false) : "";
    if (pDC == nullptr || text.empty())
        return;
    try
    {
        const CFontContextHold context(GetFontContext(pDC, nZoom, dwFlags, true));
        if (context.get() == nullptr)
            return;
        const CRect R = GetRect(100, true, false, false, true);
        const int L = R.Height() / 2 - 3;
        const StyleData& own = *GetStyle();
        StyleShapeData copy = MakeScaledStyle(own, nZoom, dwFlags, pDC);
        copy.Style.Width = static_cast<SHORT>(static_cast<WORD>(own.Width) == WidthCodeDouble ? 3 : own.Width);
        copy.Style.BackColor = CLR_NONE;
        RECT T = R;
        const RECT margin = GetTextMargin();
        ::GetInnerRect(T, copy.Style, &margin, true, 100);
        // The top must be computed from the old bottom before that is replaced. With an outer
        // height of 40 and a text area from 0 to 40, L is 17: the first strip is 3 to 20 and the
        // next 22 to 39.
        T.top = T.top + (T.bottom - T.top) / 2 - L;
        T.bottom = T.top + L;
        // Every line whole, however long.
        size_t start = 0;
        // The test includes the text's size, so a text ending in a line feed yields a last empty
        // line; start then passes the size and the loop ends.
        while (start <= text.size())
        {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, end - start);
            DrawTextBlockHorizontal(pDC, context.get(), T, line.c_str(), copy.Style.AlignHorz, copy.Style.AlignVert, 0,
                                    nullptr, copy.Style.TextColor, CLR_NONE, nZoom, 0, 32767);
            T.top += L + 2;
            T.bottom += L + 2;
            start = end + 1;
        }
    }
    catch (CException* e)
    {
        e->Delete();
    }
}
