// The slide show's context menu as it opens: radio marks for the
// magnification steps and the pen items, and on the pen popups' own items
// the image of the current colour and width.
#include "foundation/window/RuntimeMenus.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Menu.h"
#include "resources/Program/SlideShowResources.h"
#include "ui/bars/DialogToolBar.h"
#include "views/presentation/SlideShowWnd.h"

namespace
{

constexpr UINT kPenCommands[] = {ID_PEN_BLACK,  ID_PEN_RED,  ID_PEN_WHITE,  ID_PEN_BLUE, ID_PEN_GREEN,
                                 ID_PEN_YELLOW, ID_PEN_THIN, ID_PEN_MEDIUM, ID_PEN_THICK};

// The item stays a plain string with its text and shows its check as the
// radio dot (or the check bitmaps it is given).
void UseCheckBitmaps(CMenu* pMenu, UINT nID)
{
    CString text;
    if (pMenu->GetMenuState(nID, MF_BYCOMMAND) == static_cast<UINT>(-1))
        return;
    pMenu->GetMenuString(nID, text, MF_BYCOMMAND);
    MENUITEMINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_STRING;
    info.fType = MFT_STRING | MFT_RADIOCHECK;
    info.dwTypeData = text.GetBuffer();
    pMenu->SetMenuItemInfo(nID, &info, FALSE);
    text.ReleaseBuffer();
}

// The image on the item of the popup that holds the command (none clears it).
void SetPopupImage(CMenu* pMenu, UINT nIDInPopup, const CBitmap* pImage)
{
    int nPosition = -1;
    CMenu* pHolder = FindMenuItem(pMenu, nIDInPopup, &nPosition);
    if (pHolder == nullptr || nPosition < 0)
        return;
    pHolder->SetMenuItemBitmaps(static_cast<UINT>(nPosition), MF_BYPOSITION, pImage, pImage);
}

} // namespace

void CSlideShowWnd::OnInitMenu(CMenu* pMenu)
{
    if (pMenu == nullptr || pMenu->GetSafeHmenu() == nullptr)
        return;
    SetMenuRadioBitmaps(pMenu, ID_MAGNIFY_50, ID_MAGNIFY_200);
    for (UINT nID : kPenCommands)
        UseCheckBitmaps(pMenu, nID);

    std::unique_ptr<CBitmap> pColorImage;
    const UINT nColor = PenColorCommand(m_logPen.lopnColor);
    if (nColor != 0 && m_commandImage)
    {
        if (HBITMAP hImage = m_commandImage(nColor))
        {
            pColorImage = std::make_unique<CBitmap>();
            pColorImage->Attach(hImage);
        }
    }
    std::unique_ptr<CBitmap> pWidthImage;
    const UINT nWidth = PenWidthCommand(m_logPen.lopnWidth.x);
    if (nWidth != 0 && m_pToolBar != nullptr && m_pToolBar->GetSafeHwnd() != nullptr)
        pWidthImage.reset(m_pToolBar->GetButtonBitmap(nWidth));
    SetPopupImage(pMenu, ID_PEN_BLACK, pColorImage.get());
    SetPopupImage(pMenu, ID_PEN_THIN, pWidthImage.get());
    // The context menu is made anew each time it opens: the images handed
    // to the one before are no longer shown.
    m_pColorMenuImage = std::move(pColorImage);
    m_pWidthMenuImage = std::move(pWidthImage);

    if (nWidth != 0)
        pMenu->CheckMenuRadioItem(ID_PEN_THIN, ID_PEN_THICK, nWidth, MF_BYCOMMAND);
}
