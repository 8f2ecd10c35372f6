/*
 * Moves the first popup of one menu into another, either from a menu already in memory or from a
 * menu resource loaded for the purpose. The insert and append entry points share one helper, which
 * may first split the popup into two columns. The helper hands over the popup's handle, not a
 * copy, so source and target hold the same popup until the source item is removed; the resource
 * path does that before it destroys what is left.
 */
#include "foundation/window/MenuResource.h"

#include "framework/win/MenuResource.h"

namespace
{

constexpr int kMaxItemText = 256;

// The source's first item as a popup item, at the position or at the end.
void PlaceFirstPopup(CMenu* pMenu, UINT nPosition, bool bAppend, CMenu* pSource, BOOL bBreak)
{
    if (pMenu == nullptr || pSource == nullptr || pSource->GetMenuItemCount() <= 0)
        return;
    CMenu* pPopup = pSource->GetSubMenu(0);
    if (pPopup == nullptr)
        return;
    if (bBreak)
    {
        const int n = pPopup->GetMenuItemCount();
        // Rounding up makes the first column the longer one: 5 items break at index 3, giving 3
        // and 2. A single item gives index 1, which is not below 1, so it gets no break.
        const UINT nBreakAt = static_cast<UINT>((n + 1) / 2);
        if (static_cast<int>(nBreakAt) < n)
        {
            MENUITEMINFO info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_FTYPE;
            // The type is read first because setting it replaces all its flags; the break is added
            // to those the item already has.
            pPopup->GetMenuItemInfo(nBreakAt, &info, TRUE);
            info.fType |= MFT_MENUBARBREAK;
            pPopup->SetMenuItemInfo(nBreakAt, &info, TRUE);
        }
    }
    char text[kMaxItemText] = {};
    pSource->GetMenuString(0, text, kMaxItemText, MF_BYPOSITION);
    const auto hPopup = reinterpret_cast<UINT_PTR>(pPopup->m_hMenu);
    if (bAppend)
        pMenu->AppendMenu(MF_POPUP | MF_STRING, hPopup, text);
    else
        pMenu->InsertMenu(nPosition, MF_BYPOSITION | MF_POPUP | MF_STRING, hPopup, text);
}

} // namespace

void InsertSubMenuItems(CMenu* pMenu, UINT nPosition, CMenu* pSource, BOOL bBreak)
{
    PlaceFirstPopup(pMenu, nPosition, false, pSource, bBreak);
}

void AppendSubMenuItems(CMenu* pMenu, CMenu* pSource, BOOL bBreak)
{
    PlaceFirstPopup(pMenu, 0, true, pSource, bBreak);
}

void InsertMenuResource(CMenu* pMenu, UINT nPosition, LPCSTR lpszResourceName, BOOL bBreak)
{
    HMENU hLoaded = AfxLoadMenu(lpszResourceName);
    if (hLoaded == nullptr)
        return;
    CMenu source;
    source.Attach(hLoaded);
    InsertSubMenuItems(pMenu, nPosition, &source, bBreak);
    // The popup moved to the menu; the rest of the resource goes.
    if (pMenu != nullptr && source.GetSubMenu(0) != nullptr &&
        pMenu->GetMenuState(0, MF_BYPOSITION) != static_cast<UINT>(-1))
        source.RemoveMenu(0, MF_BYPOSITION);
    // Destroying a menu also destroys the popups still attached to it, so this has to come after
    // the removal above.
    source.DestroyMenu();
}

void InsertMenuResourceById(CMenu* pMenu, UINT nPosition, UINT nIDResource, BOOL bBreak)
{
    InsertMenuResource(pMenu, nPosition, reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(nIDResource & 0xFFFF)), bBreak);
}
