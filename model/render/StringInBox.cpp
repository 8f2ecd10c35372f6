// A given text in an element's text area, with the element's font,
// alignment, text direction and list format: the text of work cards,
// man-hours labels, theme frames and the text-wise appearance effects.
#include "foundation/draw/OutlineRects.h"
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextBlock.h"
#include "foundation/textlayout/TextDraw.h"
#include "framework/core/Exceptions.h"
#include "model/element/OlvoObject.h"
#include "model/render/FontContextHold.h"
#include "model/render/ScaledStyle.h"

namespace
{

} // namespace

BYTE COlvoObject::DrawStringInBox(CDC* pDC, const char* pszText, int nZoom, DWORD dwFlags, int nFirst, int nLast)
{
    if (pszText == nullptr || *pszText == '\0')
        return TRUE;
    if (pDC == nullptr)
        return FALSE;
    BYTE bResult = FALSE;
    try
    {
        const CFontContextHold context(GetFontContext(pDC, nZoom, dwFlags, true));
        if (context.get() == nullptr)
            return FALSE;
        const CRect r = GetRect(100, true, false, false, true);
        const StyleData& own = *GetStyle();
        // The frame's colours of the mode; the inner rectangle is measured
        // with the frame's own width code, at 100.
        StyleShapeData copy = MakeScaledStyle(own, nZoom, dwFlags, pDC);
        const WORD code = static_cast<WORD>(own.Width);
        copy.Style.Width = static_cast<SHORT>(code == WidthCodeDouble ? 3 : own.Width);
        copy.Style.BackColor = CLR_NONE;
        RECT text = r;
        const RECT margin = GetTextMargin();
        ::GetInnerRect(text, copy.Style, &margin, true, 100);

        CString format;
        int nNumberType = 0;
        TextNumbering numbering{};
        const TextNumbering* pNumbering = nullptr;
        if (GetListFormat(format, nNumberType) && !format.IsEmpty())
        {
            numbering = TextNumbering{format.GetString(), nNumberType};
            pNumbering = &numbering;
        }
        const int nDirection = GetTextDirection();
        switch (TextDirectionToEscapement(nDirection))
        {
        case 0:
        case 1800:
            bResult =
                DrawTextBlockHorizontal(pDC, context.get(), text, pszText, copy.Style.AlignHorz, copy.Style.AlignVert,
                                        nDirection, pNumbering, copy.Style.TextColor, CLR_NONE, nZoom, nFirst, nLast);
            break;
        case 900:
        case 2700:
            bResult =
                DrawTextBlockVertical(pDC, context.get(), text, pszText, copy.Style.AlignHorz, copy.Style.AlignVert,
                                      nDirection, pNumbering, copy.Style.TextColor, CLR_NONE, nZoom, nFirst, nLast);
            break;
        default:
            break;
        }
    }
    catch (CException* e)
    {
        e->Delete();
    }
    return bResult;
}
