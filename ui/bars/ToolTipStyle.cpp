/*
 * Restyles a tooltip once, with the tooltip's own background colour serving as the mark that it
 * has been done.
 */
#include "ui/bars/ToolTipStyle.h"

#include "framework/gdi/GdiObject.h"
#include "framework/win/ToolTipCtrl.h"

std::unique_ptr<CFont> RestyleToolTipOnce(CToolTipCtrl* pTip)
{
    if (pTip == nullptr || pTip->GetTipBkColor() == kToolTipColor)
        return nullptr;
    std::unique_ptr<CFont> pNew;
    LOGFONT lf{};
    CFont* pFont = pTip->GetFont();
    if (pFont == nullptr)
        pFont = static_cast<CFont*>(CGdiObject::FromHandle(GetStockObject(DEFAULT_GUI_FONT)));
    if (pFont != nullptr && pFont->GetLogFont(&lf))
    {
        // A height of -12 becomes -11 and one of 12 becomes 11.
        lf.lfWeight = FW_NORMAL;
        // One step smaller, whichever way the height is given.
        lf.lfHeight += lf.lfHeight < 0 ? 1 : -1;
        pNew = std::make_unique<CFont>();
        if (pNew->CreateFontIndirect(&lf))
            pTip->SetFont(pNew.get());
        else
            pNew.reset();
    }
    // Set even when no font could be made, so a later call returns at once.
    pTip->SetTipBkColor(kToolTipColor);
    return pNew;
}
