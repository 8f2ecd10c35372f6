// The rich-text frame (kind 30): its frame, then the box's text.
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "model/render/ShapePainter.h"
#include "model/richtext/RichTextBox.h"

#include "foundation/device/DeviceKind.h"
#include "framework/gdi/Dc.h"

namespace
{

void PaintRichTextFrame(const ElementPaint& p)
{
    COlvoObject& e = p.element;
    if (p.pDC == nullptr)
        return;
    const int nMode = GetDrawMode(p.dwFlags);
    CRichTextBox* pBox = GetRichTextBox(e);
    // While the box is edited at another zoom its window lies over the
    // frame: only a plain rectangle of the frame's size is drawn beneath.
    if (nMode != DrawModeThumbnail && pBox != nullptr && pBox->GetZoom() != p.nZoom && pBox->GetSafeHwnd() != nullptr &&
        pBox->IsWindowVisible())
    {
        CShapePainter sp(&e, p.nZoom, p.pDC, true, 0, 0);
        const CRect rc = e.GetRect(100, true, false, false, true);
        const int x = rc.left * p.nZoom / 100;
        const int y = rc.top * p.nZoom / 100;
        p.pDC->Rectangle(x, y, x + rc.Width(), y + rc.Height());
        return;
    }
    e.DrawShapeWithStyle(p.pDC, e.GetRect(100, true, false, false, true), p.scaled, true, false, p.nZoom, p.dwFlags,
                         p.pBackDC);
    if (p.bContents && nMode != DrawModeThumbnail && pBox != nullptr)
    {
        if (IsDisplayDC(p.pDC) && !p.pDC->IsPrinting())
        {
            // The edit window follows the frame where it is drawn now.
            e.UpdateLayout(false);
            pBox->SetBackgroundColor(p.scaled.Style.Background);
        }
        pBox->Draw(p.pDC, p.nZoom, p.dwFlags);
    }
}

} // namespace

void RegisterRichTextPainter()
{
    SetKindPainter(ElementKind::RichTextBox, PaintRichTextFrame);
}
