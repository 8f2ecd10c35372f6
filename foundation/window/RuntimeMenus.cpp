/*
 * Builds and updates menus at run time: the page list, the send-to menu, the zoom marks, colour
 * commands, greyed popups and the drop menu. Tables tie command ids to colours and zoom
 * percentages, so the menu code and the handlers can translate one into the other. Radio marks use
 * a shared bitmap set through SetRadioDotBitmap, and the system's own radio mark until there is
 * one; the bitmap should therefore be set before the menus are marked. Most functions do nothing
 * when the menu or its handle is null.
 */
#include "foundation/window/RuntimeMenus.h"

#include "framework/gdi/GdiObject.h"
#include "framework/win/CommandIds.h"
#include "framework/win/MenuResource.h"
#include "framework/win/WinApp.h"

namespace
{

struct ColorCommand
{
    UINT nID;
    COLORREF color;
};

constexpr COLORREF Rgb(int r, int g, int b)
{
    // A COLORREF keeps red in the lowest byte: (128, 0, 0) gives 128, and (0, 128, 0) gives 32768.
    return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}

// Searched in both directions. No id and no colour occurs twice, so a colour turned into a command
// and back stays the same.
const ColorCommand kColors[] = {
    {33135, Rgb(0, 0, 0)},       {33136, Rgb(128, 0, 0)},   {33137, Rgb(0, 128, 0)},   {33138, Rgb(128, 128, 0)},
    {33139, Rgb(0, 0, 128)},     {33140, Rgb(128, 0, 128)}, {33141, Rgb(0, 128, 128)}, {33142, Rgb(128, 128, 128)},
    {33143, Rgb(192, 192, 192)}, {33144, Rgb(255, 0, 0)},   {33145, Rgb(0, 255, 0)},   {33146, Rgb(255, 255, 0)},
    {33147, Rgb(0, 0, 255)},     {33148, Rgb(255, 0, 255)}, {33149, Rgb(0, 255, 255)}, {33150, Rgb(255, 255, 255)},
};
constexpr UINT kNoColorCommand = 33297;

struct ZoomCommand
{
    UINT nID;
    int nPercent;
};
const ZoomCommand kZooms[] = {{32806, 25},  {32807, 50},  {32808, 75},  {32809, 100}, {32811, 150},
                              {32812, 200}, {32813, 400}, {32814, 600}, {32815, 800}};
// The first and the last zoom id bound the radio group; every zoom command has to lie between them
// to be unchecked with the others.
constexpr UINT kZoomFirst = 32806;
constexpr UINT kZoomNarrower = 32816;
constexpr UINT kZoomWholePage = 32817;
constexpr UINT kZoomOther = 32818;

constexpr UINT kSendToMenu = 543;
constexpr UINT kSendToBriefcase = 33302;
constexpr UINT kDropMenu = 821;
constexpr UINT kRuntimeDropMove = 33411;
constexpr UINT kDropCopy = 33412;
constexpr UINT kDropShortcut = 33413;

// Borrowed, not owned: the bitmap has to live as long as menus marked with it, since a menu item
// keeps only the handle.
CBitmap* g_pRadioDot = nullptr;

// Whether the briefcase can be offered. It lives in the platform's registry,
// which does not exist here, so it never can.
bool BriefcaseAvailable()
{
    return false;
}

// Gives one item (by position or command) the radio dot as its checked mark.
void SetRadioMark(HMENU hMenu, UINT nItem, UINT nFlags)
{
    if (g_pRadioDot != nullptr && g_pRadioDot->m_hObject != nullptr)
    {
        ::SetMenuItemBitmaps(hMenu, nItem, nFlags, nullptr, static_cast<HBITMAP>(g_pRadioDot->m_hObject));
        return;
    }
    MENUITEMINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    // Reads the type first so that setting it back keeps the item's other flags.
    if (!::GetMenuItemInfo(hMenu, nItem, (nFlags & MF_BYPOSITION) != 0, &info))
        return;
    info.fType |= MFT_RADIOCHECK;
    ::SetMenuItemInfo(hMenu, nItem, (nFlags & MF_BYPOSITION) != 0, &info);
}

} // namespace

void SetRadioDotBitmap(CBitmap* pBitmap)
{
    g_pRadioDot = pBitmap;
}

void FillPageMenu(CMenu* pMenu, const CStringArray& pageNames, int nCurrentPage)
{
    if (pMenu == nullptr || pMenu->m_hMenu == nullptr)
        return;
    // The list made before goes, up to the first separator.
    const int nItems = pMenu->GetMenuItemCount();
    // A list made earlier is recognised by the first page command at the top; without it nothing
    // is deleted.
    if (nItems > 0 && pMenu->GetMenuItemID(0) == kPageMenuFirstCommand)
    {
        for (int i = 0; i < nItems; ++i)
        {
            if (pMenu->GetMenuItemCount() == 0 || IsMenuSeparatorState(pMenu->GetMenuState(0, MF_BYPOSITION)))
                break;
            // Deletes position 0 each time, because the following items move up.
            pMenu->DeleteMenu(0, MF_BYPOSITION);
        }
    }
    // Pages go before the first separator (an item with id 0).
    int nInsert = 0;
    const int nCount = pMenu->GetMenuItemCount();
    // Popups report an id of -1, not 0, so they are passed over like ordinary items.
    while (nInsert < nCount && pMenu->GetMenuItemID(nInsert) != 0)
        ++nInsert;
    const int nPages = std::min(static_cast<int>(pageNames.GetSize()), kPageMenuMaxPages);
    for (int i = 0; i < nPages; ++i)
    {
        CString text;
        // The first nine pages get the digits 1 to 9, the next 26 the letters: index 9 gets A and
        // index 34 gets Z.
        if (i < 9)
            text.Format("(&%d)%s", i + 1, pageNames[i].GetString());
        else if (i < 9 + 26)
            text.Format("(&%c)%s", 'A' + (i - 9), pageNames[i].GetString());
        else
            text = pageNames[i]; // no letter is left for it
        // Page commands are consecutive, so a command minus kPageMenuFirstCommand is the index of
        // its page.
        pMenu->InsertMenu(static_cast<UINT>(nInsert + i), MF_BYPOSITION | MF_STRING, kPageMenuFirstCommand + i, text);
        SetRadioMark(pMenu->m_hMenu, static_cast<UINT>(nInsert + i), MF_BYPOSITION);
    }
    // An index outside the inserted pages leaves every page unchecked.
    if (nCurrentPage >= 0 && nCurrentPage < nPages)
        pMenu->CheckMenuItem(static_cast<UINT>(nInsert + nCurrentPage), MF_BYPOSITION | MF_CHECKED);
}

COLORREF ColorForCommand(UINT nID)
{
    for (const ColorCommand& c : kColors)
    {
        if (c.nID == nID)
            return c.color;
    }
    // No table colour has this value, so it clearly means that the id is no colour command.
    return static_cast<COLORREF>(-1);
}

UINT CommandForColor(COLORREF color)
{
    for (const ColorCommand& c : kColors)
    {
        if (c.color == color)
            return c.nID;
    }
    return kNoColorCommand;
}

void BuildSendToMenu(CMenu* pMenu, BOOL bExcludeMail)
{
    if (pMenu == nullptr || pMenu->m_hMenu == nullptr)
        return;
    CMenu source;
    const bool bLoaded = source.LoadMenu(kSendToMenu) != FALSE;
    // Emptied even if the load failed, so no old entries remain.
    while (pMenu->GetMenuItemCount() > 0)
        pMenu->DeleteMenu(0, MF_BYPOSITION);
    if (!bLoaded)
        return;
    CMenu* pPopup = source.GetSubMenu(0);
    if (pPopup == nullptr)
        return;
    const bool bBriefcase = BriefcaseAvailable();
    const int n = pPopup->GetMenuItemCount();
    for (int i = 0; i < n; ++i)
    {
        const UINT nID = pPopup->GetMenuItemID(i);
        if ((nID == kSendToBriefcase && !bBriefcase) || (nID == ID_FILE_SEND_MAIL && bExcludeMail))
            continue;
        CString text;
        pPopup->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        // Only the id and the text are carried over, so the items do not depend on the source
        // menu, which goes when this function returns.
        pMenu->AppendMenu(MF_STRING | MF_USECHECKBITMAPS, nID, text);
    }
}

void UpdateZoomMenuItems(CMenu* pMenu, int nFitMode, int nPercent, UINT nFitTextID)
{
    if (pMenu == nullptr || pMenu->m_hMenu == nullptr)
        return;
    // Holds unless a fit mode or a listed percentage replaces it: 75 picks 32808, while 110 is not
    // in the table and stays here. A fit mode wins over the percentage.
    UINT nCheck = kZoomOther;
    if (nFitMode == 1)
        nCheck = kZoomNarrower;
    else if (nFitMode == 2)
        nCheck = kZoomWholePage;
    else
    {
        for (const ZoomCommand& z : kZooms)
        {
            if (z.nPercent == nPercent)
                nCheck = z.nID;
        }
    }
    CString text;
    // If the text cannot be loaded, the item keeps the one it has.
    if (text.LoadString(nFitTextID))
    {
        MENUITEMINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_STRING;
        info.dwTypeData = const_cast<LPSTR>(text.GetString());
        pMenu->SetMenuItemInfo(kZoomNarrower, &info, FALSE);
    }
    // Checks one command and clears the rest of the range; the marks are set after it.
    pMenu->CheckMenuRadioItem(kZoomFirst, kZoomOther, nCheck, MF_BYCOMMAND);
    SetMenuRadioBitmaps(pMenu, kZoomFirst, kZoomOther);
}

void SetMenuRadioBitmaps(CMenu* pMenu, UINT nFirstID, UINT nLastID)
{
    if (pMenu == nullptr || pMenu->m_hMenu == nullptr)
        return;
    for (UINT nID = nFirstID; nID <= nLastID; ++nID)
    {
        // Ids in the range that the menu lacks are skipped, so gaps do no harm.
        if (pMenu->GetMenuState(nID, MF_BYCOMMAND) != static_cast<UINT>(-1))
            SetRadioMark(pMenu->m_hMenu, nID, MF_BYCOMMAND);
        // Ends the loop at the largest id, where the increment would wrap to 0 and never pass
        // nLastID.
        if (nID == static_cast<UINT>(-1))
            break;
    }
}

void MakeMenuItemDefault(CMenu* pMenu, UINT nItem, BOOL bByPosition)
{
    if (pMenu == nullptr || pMenu->m_hMenu == nullptr)
        return;
    MENUITEMINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE;
    if (!pMenu->GetMenuItemInfo(nItem, &info, bByPosition))
        return;
    // Added to the state just read, so a checked or greyed item stays so.
    info.fState |= MFS_DEFAULT;
    pMenu->SetMenuItemInfo(nItem, &info, bByPosition);
}

void UpdatePopupMenuItems(CMenu* pMenu)
{
    if (pMenu == nullptr || pMenu->m_hMenu == nullptr)
        return;
    CWnd* pMain = AfxGetMainWnd();
    const int n = pMenu->GetMenuItemCount();
    for (int i = 0; i < n; ++i)
    {
        CMenu* pSub = pMenu->GetSubMenu(i);
        if (pSub == nullptr)
            continue;
        // Gives the main window its chance to enable or grey the items before their states are
        // read below.
        if (pMain != nullptr)
            ::SendMessage(pMain, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pSub->m_hMenu), i);
        // Inner popups come first: one that ends up greyed no longer counts as a choice, so
        // greying can pass upwards through several levels.
        UpdatePopupMenuItems(pSub);
        // A popup with nothing to choose is greyed.
        bool bChoosable = false;
        const int nSub = pSub->GetMenuItemCount();
        for (int j = 0; j < nSub && !bChoosable; ++j)
        {
            const UINT state = pSub->GetMenuState(static_cast<UINT>(j), MF_BYPOSITION);
            bChoosable = !IsMenuSeparatorState(state) && !(state & (MF_GRAYED | MF_DISABLED));
        }
        pMenu->EnableMenuItem(static_cast<UINT>(i), MF_BYPOSITION | (bChoosable ? MF_ENABLED : MF_GRAYED));
    }
}

namespace
{

// Searches depth first. A position of -1 means the command is a direct item of the returned menu;
// the caller one level up turns that into itself and the popup's position. If popup A holds popup
// B at 3, and B the command, the call on A returns A and 3, and outer levels pass that on
// unchanged.
CMenu* FindIn(CMenu* pMenu, UINT nID, int& nPosition)
{
    const int n = pMenu->GetMenuItemCount();
    for (int i = 0; i < n; ++i)
    {
        if (CMenu* pSub = pMenu->GetSubMenu(i))
        {
            int nInner = -1;
            CMenu* pFound = FindIn(pSub, nID, nInner);
            if (pFound == nullptr)
                continue;
            // The command is an item of this popup: this menu holds the popup.
            if (pFound == pSub && nInner == -1)
            {
                nPosition = i;
                return pMenu;
            }
            nPosition = nInner;
            return pFound;
        }
        if (pMenu->GetMenuItemID(i) == nID &&
            !IsMenuSeparatorState(pMenu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION)))
        {
            nPosition = -1;
            return pMenu;
        }
    }
    return nullptr;
}

} // namespace

CMenu* FindMenuItem(CMenu* pMenu, UINT nID, int* pnPosition)
{
    int nPosition = -1;
    CMenu* pFound = pMenu != nullptr && pMenu->m_hMenu != nullptr ? FindIn(pMenu, nID, nPosition) : nullptr;
    // -1 stands both for nothing found and for a direct item of pMenu; the returned pointer tells
    // them apart.
    if (pnPosition != nullptr)
        *pnPosition = pFound != nullptr ? nPosition : -1;
    return pFound;
}

int ShowDropActionMenu(CWnd* pWnd, int x, int y)
{
    CMenu menu;
    if (!menu.LoadMenu(kDropMenu))
        return 0;
    MakeMenuItemDefault(&menu, kRuntimeDropMove, FALSE);
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr)
        return 0;
    // The chosen command is returned instead of being sent to the window; closing the menu without
    // a choice gives 0.
    const UINT nCmd = static_cast<UINT>(pPopup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y, pWnd));
    switch (nCmd)
    {
    case kRuntimeDropMove:
        return 2;
    case kDropCopy:
        return 1;
    case kDropShortcut:
        return 4;
    default:
        return 0;
    }
}
