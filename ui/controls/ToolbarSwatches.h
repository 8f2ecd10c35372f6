// The images of the bar buttons that show the current colour or fill
// pattern: a colour bar under the button's icon, a framed strip of the
// pattern under it, or the whole image a framed sample of the pattern. Any bar with the toolbar's two image calls
// serves: GetButtonBitmap(id) gives a new copy of the button's image on the button face (null when no button has the
// command) and SetButtonBitmap(id, bitmap) puts one back and repaints; the bar's window is the context to paint with.
#pragma once

#include "framework/gdi/GdiObject.h"
#include "framework/win/Wnd.h"

#include <functional>
#include <memory>

// The colour that draws no colour: a neutral, sunken bar.
constexpr COLORREF kNoSwatchColor = static_cast<COLORREF>(-1);

// The bottom three rows of an image of that size: the colour, or for
// kNoSwatchColor the button face framed sunken.
void PaintButtonColorBar(CDC* pDC, CSize size, COLORREF color);
// The whole image a rectangle filled with the pattern in black on white,
// framed by the context's pen.
void PaintButtonPattern(CDC* pDC, CSize size, UINT nPattern);
// The bottom rows of the image a framed strip of the pattern in black on
// white, three rows of pattern inside the context's pen.
void PaintButtonLineSample(CDC* pDC, CSize size, UINT nPattern);
// Paints into the bitmap through a memory context like the window's.
void PaintIntoBitmap(CWnd* pWnd, CBitmap& bitmap, const std::function<void(CDC*, CSize)>& paint);

// Paints on a copy of the button's image and puts it back; nothing when no
// button has the command.
template <class TToolBar>
void RepaintToolbarButtonImage(TToolBar* pToolBar, UINT nID, const std::function<void(CDC*, CSize)>& paint)
{
    std::unique_ptr<CBitmap> pBitmap(pToolBar->GetButtonBitmap(nID));
    if (pBitmap == nullptr)
        return;
    PaintIntoBitmap(pToolBar, *pBitmap, paint);
    pToolBar->SetButtonBitmap(nID, pBitmap.get());
}

template <class TToolBar> void SetToolbarButtonColor(TToolBar* pToolBar, UINT nID, COLORREF color)
{
    RepaintToolbarButtonImage(pToolBar, nID, [color](CDC* pDC, CSize size) { PaintButtonColorBar(pDC, size, color); });
}

template <class TToolBar> void SetToolbarButtonLine(TToolBar* pToolBar, UINT nID, UINT nValue)
{
    RepaintToolbarButtonImage(pToolBar, nID,
                              [nValue](CDC* pDC, CSize size) { PaintButtonLineSample(pDC, size, nValue); });
}

template <class TToolBar> void SetToolbarButtonPattern(TToolBar* pToolBar, UINT nID, UINT nPattern)
{
    RepaintToolbarButtonImage(pToolBar, nID,
                              [nPattern](CDC* pDC, CSize size) { PaintButtonPattern(pDC, size, nPattern); });
}
