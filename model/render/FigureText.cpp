// A figure's own text: inside its text rectangle, or along the axis of a
// line or relation symbol whose text runs with it.
#include "foundation/device/DisplayColor.h"
#include "foundation/draw/ToolGeometry.h"
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextDraw.h"
#include "framework/core/Exceptions.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"
#include "framework/gdi/GdiObject.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "model/render/FontContextHold.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>

using namespace ElementKind;

namespace
{

// Saturates instead of wrapping: 3000000000 becomes 2147483647, so a far-off point stays on its
// own side.
int ClampToInt(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// A copy: the element's text buffer is shared with other callers.
std::string TextOf(COlvoObject& e)
{
    // A null buffer counts as empty text, so callers need to test just for empty().
    const char* p = e.GetText(false);
    return p != nullptr ? p : "";
}

bool IsTextLeftOut(int nKind, DWORD dwFlags)
{
    return (nKind == FileIcon && (dwFlags & DrawFlag::NoFileIconText)) ||
           (nKind == MacroButton && (dwFlags & DrawFlag::NoMacroButtonText));
}

// Fits the method to the step table's signature. The scaled style is not handed on, because the
// text code reads the element's own style and scales by the zoom itself.
void PaintFigureText(const ElementPaint& p)
{
    p.element.DrawFigureText(p.pDC, p.nZoom, p.dwFlags);
}

} // namespace

void RegisterFigureText()
{
    SetPaintStep(PaintStep::FigureText, PaintFigureText);
}

// Draws the text along the axis or inside the figure, and in one case a second time, clipped to
// the figure's outline. The colour worked out here serves only to detect that case; the drawing
// methods get the flags and not this colour. In monochrome it becomes 0, so the second pass never
// happens there.
void COlvoObject::DrawFigureText(CDC* pDC, int nZoom, DWORD dwFlags)
{
    // Nothing to draw takes neither a font nor a region.
    if (pDC == nullptr || IsTextLeftOut(GetKind(), dwFlags) || TextOf(*this).empty())
        return;
    const int mode = GetDrawMode(dwFlags);
    COLORREF text = GetStyle()->TextColor;
    if (mode == DrawModeMonochrome)
        text = 0;
    else if (mode == DrawModeGray || mode == DrawModeDragPreview)
        text = MapDisplayColor(pDC, text, dwFlags);
    std::unique_ptr<CRgn> pOutline;
    if (text == CLR_NONE && (dwFlags & DrawFlag::ClippedFigureText))
        pOutline.reset(CreateOutlineRegion(nZoom, 0, false));

    const bool bOnAxis = HasEditMode();
    // Kept as one callable so that both passes take the same route.
    auto draw = [&] {
        if (bOnAxis)
            DrawTextOnAxis(pDC, nZoom, dwFlags);
        else
            DrawTextInFigure(pDC, nZoom, dwFlags);
    };
    draw();
    if (pOutline)
    {
        // The saved state ends the clip with this block. With the window origin at (100, 50), a
        // region starting at (300, 90) is moved to (200, 40).
        CSavedDC saved(pDC);
        // The clip region is in device units.
        pOutline->OffsetRgn(-pDC->GetWindowOrg());
        pDC->SelectClipRgn(pOutline.get());
        draw();
    }
}

void COlvoObject::DrawTextInFigure(CDC* pDC, int nZoom, DWORD dwFlags)
{
    const int nKind = GetKind();
    if (pDC == nullptr || IsTextLeftOut(nKind, dwFlags))
        return;
    const std::string text = TextOf(*this);
    if (text.empty())
        return;
    try
    {
        const CFontContextHold context(GetFontContext(pDC, nZoom, dwFlags, true));
        if (context.get() == nullptr)
            return;
        const StyleData& style = *GetStyle();
        CRect rc = GetTextRect(nZoom);
        // Alignment 3 swaps the text rectangle for the whole figure, separately for each
        // direction. A figure from 100 to 160 vertically gives 101 to 158; one from 40 to 200
        // horizontally gives 42 to 200. The other direction keeps what GetTextRect answered.
        if (style.AlignVert == 3 || style.AlignHorz == 3)
        {
            const CRect whole = GetRect(nZoom, true, false, true, true);
            if (style.AlignVert == 3)
            {
                rc.top = whole.top + 1;
                rc.bottom = whole.bottom - 2;
            }
            if (style.AlignHorz == 3)
            {
                rc.left = whole.left + 2;
                rc.right = whole.right;
            }
        }
        const int oldMode = pDC->SetBkMode(TRANSPARENT);
        {
            // The inner block ends the saved state before the background mode is put back. That
            // state was saved with TRANSPARENT already set, so restoring it after
            // SetBkMode(oldMode) would bring TRANSPARENT back.
            std::unique_ptr<CSavedDC> clip;
            if (nKind == MacroButton)
            {
                clip = std::make_unique<CSavedDC>(pDC);
                CRect button = GetRect(nZoom, true, false, false, true);
                button.OffsetRect(-pDC->GetWindowOrg());
                // Deflated after the shift to device units, so the margin is 3 pixels at every
                // zoom: 100 to 180 with the window origin at 20 becomes 80 to 160, then 83 to 157.
                button.DeflateRect(3, 3);
                CRgn rgn;
                rgn.CreateRectRgnIndirect(&button);
                pDC->SelectClipRgn(&rgn);
            }
            CSize size;
            DrawTextInRect(&size, pDC, context.get(), rc, text.c_str(), style.AlignHorz, style.AlignVert, true);
        }
        pDC->SetBkMode(oldMode);
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

// Finds the axis at 100 in wide numbers, shortens it by the line ends and applies the zoom last.
// The font context comes from the memory DC, while the letters go to pDC.
void COlvoObject::DrawTextOnAxis(CDC* pDC, int nZoom, DWORD dwFlags)
{
    if (pDC == nullptr || IsTextLeftOut(GetKind(), dwFlags))
        return;
    const std::string text = TextOf(*this);
    if (text.empty())
        return;
    // Measured on the screen, not the target: a printer or a recording
    // would lay the letters out differently.
    CDC mem;
    if (!mem.CreateCompatibleDC(nullptr))
        return;
    try
    {
        const CFontContextHold context(GetFontContext(&mem, nZoom, dwFlags, true));
        if (context.get() != nullptr)
        {
            // Wide arithmetic: a damaged record's ends may lie anywhere.
            const RECT& r = m_ObjectData.Rect;
            long long x1 = r.left, y1 = r.top, x2 = r.right, y2 = r.bottom;
            if (IsParentRelative())
            {
                const CPoint offset = GetOriginOffset();
                x1 += offset.x;
                y1 += offset.y;
                x2 += offset.x;
                y2 += offset.y;
            }
            const double a = ::GetAngle(ClampToInt(x2 - x1), ClampToInt(y2 - y1));
            if (IsLine(true))
            {
                // The text sits between the line ends, not under them.
                const int size = GetLineEndSize(100);
                // The sine goes with x and the cosine with y, so the angle counts from the y axis.
                // The size is taken at 100 because the ends are zoomed later. Bit 1 shortens the
                // start and bit 2 the finish: with size 8 and both bits, a level line from 0 to
                // 100 leaves 8 to 92.
                const auto dx = static_cast<long long>(size * std::sin(a));
                const auto dy = static_cast<long long>(size * std::cos(a));
                const int ends = m_ObjectData.Property.Figure.Width;
                if (ends & 1)
                {
                    x1 += dx;
                    y1 += dy;
                }
                if (ends & 2)
                {
                    x2 -= dx;
                    y2 -= dy;
                }
            }
            auto zoomed = [nZoom](long long v) { return ClampToInt(v * nZoom / 100); };
            const StyleData& style = *GetStyle();
            DrawTextAlongLine(pDC, context.get(), zoomed(x1), zoomed(y1), zoomed(x2), zoomed(y2), text.c_str(),
                              style.AlignHorz, style.AlignVert);
        }
    }
    catch (CException* e)
    {
        e->Delete();
    }
    // The hold inside the try block has given the font context back by now, also after an
    // exception, so the context does not outlast the DC it was made for.
    mem.DeleteDC();
}
