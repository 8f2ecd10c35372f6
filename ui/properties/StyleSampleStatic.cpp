/*
 * Paints a text sample on white from a private copy of a style block. The setters store the style
 * and direction and ask for a repaint, and the painting then works on a second copy that it adapts
 * to the direction and box size. That copy feeds a font context, which is used for measuring and
 * drawing and released at the end.
 */
#include "ui/properties/StyleSampleStatic.h"

#include "foundation/text/JapaneseText.h"
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextDraw.h"
#include "foundation/textlayout/TextMeasure.h"
#include "framework/core/Color.h"
#include "framework/core/Exceptions.h"
#include "framework/win/PaintDc.h"
#include "resources/Tamble/Tamble.h"

namespace
{

constexpr BYTE kShiftJisCharSet = 128;

// Only an empty name is replaced, and the character set changes with it so that the two match.
void PutDefaultFace(FontRecord& font)
{
    if (font.Name[0] != '\0')
        return;
    CopyStringTruncated(font.Name, GetDefaultNormalFont().GetString(), sizeof(font.Name) - 1);
    font.CharSet = kShiftJisCharSet;
}

// Turned text: the vertical face for 1 and 4 (downwards) and 5 (upwards).
int EscapementOf(int nDirection)
{
    // Angles are in tenths of a degree, counterclockwise: 900 turns the text to run upwards, 2700
    // downwards.
    switch (nDirection)
    {
    case 5:
        return 900;
    case 1:
    case 4:
        return 2700;
    default:
        return 0;
    }
}

} // namespace

CStyleSampleStatic::CStyleSampleStatic() : m_style{}
{
    // The zeroed block would mean black here; CLR_NONE stands for no colour, and OnPaint then
    // leaves the white ground.
    m_style.BackColor = CLR_NONE;
    m_style.Background = CLR_NONE;
}

CStyleSampleStatic::~CStyleSampleStatic() = default;

void CStyleSampleStatic::SetStyle(const StyleData& style)
{
    m_style = style;
    PutDefaultFace(m_style.Japan);
    PutDefaultFace(m_style.AlNum);
    if (GetSafeHwnd())
        Invalidate();
}

void CStyleSampleStatic::SetDirection(int nDirection)
{
    m_nDirection = nDirection;
    if (GetSafeHwnd())
        Invalidate();
}

QWidget* CStyleSampleStatic::CreateWidget(QWidget* pParentWidget)
{
    return CWnd::CreateWidget(pParentWidget);
}

LRESULT CStyleSampleStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base class stores the new text first, so the repaint reads it.
    const LRESULT r = CStatic::DefWindowProc(message, wParam, lParam);
    if (message == WM_SETTEXT && GetSafeHwnd())
        Invalidate();
    return r;
}

void CStyleSampleStatic::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
    rc.DeflateRect(1, 1);
    if (rc.IsRectEmpty())
        return;
    CString text;
    GetWindowText(text);

    StyleData style = m_style;
    const int nEscapement = EscapementOf(m_nDirection);
    // A leading @ selects the vertical form of a face; a name that already has one is left alone.
    if (nEscapement != 0 && style.Japan.Name[0] != '@')
    {
        const CString face = "@" + CString(style.Japan.Name, style.Japan.GetNameLength());
        CopyStringTruncated(style.Japan.Name, face.GetString(), sizeof(style.Japan.Name) - 1);
    }
    // Size 0 asks for a fitted size. It is set in the local copy, so m_style keeps its 0 and each
    // paint fits anew.
    if (style.FontSize == 0)
        style.FontSize = static_cast<SHORT>(
            FitFontSizeToRect(&dc, text.GetString(), &style, rc.Width(), rc.Height(), 100, nEscapement));

    CFontContext* pContext = nullptr;
    try
    {
        pContext = ShareFontContext(new CFontContext(&dc, &style, 100, false, false, nEscapement, 1));
    }
    catch (CUserException* e)
    {
        // Without a font context the box stays white; nothing has been saved on the DC yet.
        e->Delete();
        return;
    }
    const int nSaved = dc.SaveDC();
    dc.IntersectClipRect(&rc);
    if (style.Background != CLR_NONE)
        dc.FillSolidRect(&rc, style.Background);
    const CSize size = MeasureText(&dc, pContext, text.GetString(), true);
    // Text wider than the box gets a rectangle widened equally on both sides: 140 in a box of 100
    // adds 20 left and right. The clip set earlier still cuts it at the box.
    if (size.cx > rc.Width())
    {
        const int grow = (size.cx - rc.Width()) / 2;
        rc.InflateRect(grow, 0);
    }
    CSize used;
    DrawTextInRect(&used, &dc, pContext, rc, text.GetString(), style.AlignHorz, style.AlignVert, true);
    dc.RestoreDC(nSaved);
    ReleaseFontContext(pContext);
}
