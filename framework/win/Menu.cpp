/*
 * Keeps Win32 menus as in-memory MenuData trees and shows them on screen as QMenu popups. A handle
 * is the MenuData pointer itself, and it counts as valid while it stands in g_menus. The menu
 * functions edit the tree, and a popup made by AfxBuildQMenu is filled from it again when it is
 * about to show, after its owner has had WM_INITMENUPOPUP, so changes made in that handler appear.
 * g_loop holds the one running menu loop, begun by TrackPopupMenu or by the first menu bar title
 * to open, and decides when the owner hears that the loop is over. CMenu is a thin owner of a
 * handle over the same functions, and a window's system menu is an ordinary menu kept in a map by
 * window.
 */
#include "framework/win/Menu.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/GdiObjectData.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/MenuResource.h"
#include "framework/win/OwnerDraw.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/WndPrivate.h"

#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_set>

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace
{

// The live menus, entered by CreateMenu and taken out by DestroyTree. Membership is tested by
// address alone, so a handle already destroyed can be checked without being read.
std::unordered_set<const MenuData*> g_menus;

// Gives null for a null, unknown or destroyed handle. Code that sends a message has to ask again
// afterwards, because the handler may have destroyed the menu.
MenuData* Valid(HMENU hMenu)
{
    return hMenu != nullptr && g_menus.count(hMenu) != 0 ? hMenu : nullptr;
}

// An item by position, or by command searched depth first through popups.
struct Found
{
    MenuData* pMenu = nullptr;
    int nPos = -1;
    // Points into the menu's vector, so the pointer holds only until an item is inserted there or
    // erased. With pMenu null nothing was found and nPos is not read.
    MenuItemData* Item() const { return pMenu != nullptr ? &pMenu->items[static_cast<size_t>(nPos)] : nullptr; }
};

// Walks the items in order and enters a popup as soon as it meets it; the popup item itself is not
// compared, and separators are passed over. The first match wins, and the menu returned is the one
// that holds it. With the items [popup {10, 20}, 20], a search for 20 gives position 1 in the
// popup, not position 1 in the outer menu.
Found FindByCommand(MenuData* pMenu, UINT nID)
{
    for (size_t i = 0; i < pMenu->items.size(); ++i)
    {
        MenuItemData& item = pMenu->items[i];
        if (item.hSubMenu != nullptr)
        {
            if (MenuData* pSub = Valid(item.hSubMenu))
            {
                Found f = FindByCommand(pSub, nID);
                if (f.pMenu != nullptr)
                    return f;
            }
            // Also taken when the popup's handle is no longer valid: such an item is skipped, not
            // matched by its id.
            continue;
        }
        if (!(item.fType & MFT_SEPARATOR) && item.wID == nID)
            return Found{pMenu, static_cast<int>(i)};
    }
    return Found{};
}

// By position the search stays in hMenu, by command it may end in a popup below. Callers therefore
// edit and Touch f.pMenu, not the menu they were given.
Found FindItem(HMENU hMenu, UINT uItem, bool bByPosition)
{
    MenuData* pMenu = Valid(hMenu);
    if (pMenu == nullptr)
        return Found{};
    if (bByPosition)
    {
        // uItem is unsigned, so a caller's -1 arrives as a huge number and is turned away here.
        if (uItem >= pMenu->items.size())
            return Found{};
        return Found{pMenu, static_cast<int>(uItem)};
    }
    return FindByCommand(pMenu, uItem);
}

// Marks a menu as changed. The count moves for the menu that holds the item only, not for the
// menus above it.
void Touch(MenuData* pMenu)
{
    ++pMenu->revision;
}

// The item a set of MF_ flags describes (type, state, id or popup, text).
MenuItemData ItemFromFlags(UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    MenuItemData item;
    if (uFlags & MF_SEPARATOR)
        item.fType |= MFT_SEPARATOR;
    // lpNewItem changes its meaning with the type: a bitmap handle here, the owner's item data for
    // MF_OWNERDRAW, and a text only when neither of these nor MF_SEPARATOR is set.
    if (uFlags & MF_BITMAP)
    {
        item.fType |= MFT_BITMAP;
        item.hbmpItem = reinterpret_cast<HBITMAP>(const_cast<char*>(lpNewItem));
    }
    if (uFlags & MF_OWNERDRAW)
    {
        item.fType |= MFT_OWNERDRAW;
        item.dwItemData = reinterpret_cast<ULONG_PTR>(lpNewItem);
    }
    if (uFlags & MF_MENUBARBREAK)
        item.fType |= MFT_MENUBARBREAK;
    if (uFlags & MF_MENUBREAK)
        item.fType |= MFT_MENUBREAK;
    if (uFlags & MF_RIGHTJUSTIFY)
        item.fType |= MFT_RIGHTJUSTIFY;
    // Either flag sets the whole of MFS_GRAYED, while EnableMenuItem sets the two bits one by one.
    if (uFlags & (MF_GRAYED | MF_DISABLED))
        item.fState |= MFS_GRAYED;
    if (uFlags & MF_CHECKED)
        item.fState |= MFS_CHECKED;
    if (uFlags & MF_DEFAULT)
        item.fState |= MFS_DEFAULT;
    // The same argument is a popup's handle with MF_POPUP and a command id without it; a popup's
    // wID keeps its default.
    if (uFlags & MF_POPUP)
        item.hSubMenu = reinterpret_cast<HMENU>(uIDNewItem);
    else
        item.wID = static_cast<UINT>(uIDNewItem);
    if (!(uFlags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && lpNewItem != nullptr)
        item.text = lpNewItem;
    return item;
}

// Deletes a menu and the popups below it. The menu leaves g_menus before its items are walked, so
// a popup listed under two items is deleted once: the second time Valid gives null.
void DestroyTree(MenuData* pMenu)
{
    g_menus.erase(pMenu);
    for (MenuItemData& item : pMenu->items)
    {
        if (MenuData* pSub = Valid(item.hSubMenu))
            DestroyTree(pSub);
    }
    // An attached CMenu outlives the menu. Clearing its handle keeps it from going on with a
    // pointer to freed memory.
    if (pMenu->pAttached != nullptr)
        pMenu->pAttached->m_hMenu = nullptr;
    // The wrapper made by FromHandle dies with this delete. Its destructor calls
    // CMenu::DestroyMenu, which finds the handle already out of g_menus and goes no further;
    // erasing later would delete the menu twice.
    delete pMenu;
}

// A null image means there is no bitmap behind the handle; FillQMenu then sets no icon.
QImage BitmapImage(HBITMAP hBitmap)
{
    BitmapData* pData = BitmapOf(hBitmap);
    return pData != nullptr ? pData->m_image : QImage();
}

} // namespace

// ---------------------------------------------------------------------------
// the platform's functions

HMENU CreateMenu()
{
    auto* pMenu = new MenuData;
    g_menus.insert(pMenu);
    return pMenu;
}

// Bars and popups are the same kind of object here. What makes a menu a popup is its use, as an
// item's hSubMenu or in TrackPopupMenu.
HMENU CreatePopupMenu()
{
    return CreateMenu();
}

// Does not look for a parent: a popup destroyed directly stays listed as an item of the menu
// above, with a handle that Valid turns away.
BOOL DestroyMenu(HMENU hMenu)
{
    MenuData* pMenu = Valid(hMenu);
    if (pMenu == nullptr)
        return FALSE;
    DestroyTree(pMenu);
    return TRUE;
}

BOOL IsMenu(HMENU hMenu)
{
    return Valid(hMenu) != nullptr;
}

// Returns -1 for an invalid handle, so that 0 can mean an empty menu.
int GetMenuItemCount(HMENU hMenu)
{
    MenuData* pMenu = Valid(hMenu);
    return pMenu != nullptr ? static_cast<int>(pMenu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU hMenu, int nPos)
{
    MenuData* pMenu = Valid(hMenu);
    if (pMenu == nullptr || nPos < 0 || static_cast<size_t>(nPos) >= pMenu->items.size())
        return static_cast<UINT>(-1);
    const MenuItemData& item = pMenu->items[static_cast<size_t>(nPos)];
    // A popup gives -1 just as a bad position does; GetSubMenu tells the two apart.
    return item.hSubMenu != nullptr ? static_cast<UINT>(-1) : item.wID;
}

HMENU GetSubMenu(HMENU hMenu, int nPos)
{
    MenuData* pMenu = Valid(hMenu);
    if (pMenu == nullptr || nPos < 0 || static_cast<size_t>(nPos) >= pMenu->items.size())
        return nullptr;
    // Null for an ordinary item and for a popup that has been destroyed, so a caller gets either a
    // live menu or nothing.
    return Valid(pMenu->items[static_cast<size_t>(nPos)].hSubMenu);
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags)
{
    const Found f = FindItem(hMenu, uId, (uFlags & MF_BYPOSITION) != 0);
    const MenuItemData* pItem = f.Item();
    if (pItem == nullptr)
        return static_cast<UINT>(-1);
    UINT state = pItem->fType & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW | MFT_MENUBARBREAK | MFT_MENUBREAK);
    state |= pItem->fState & (MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT);
    // For a popup the item count takes the bits from 8 up, so flags above the low byte, such as
    // MFS_DEFAULT, are dropped to make room. A plain popup of 5 items gives 0x0510: 0x10 for
    // MF_POPUP and 5 << 8.
    if (MenuData* pSub = Valid(pItem->hSubMenu))
        state = (state & 0xFF) | MF_POPUP | (static_cast<UINT>(pSub->items.size()) << 8);
    return state;
}

int GetMenuString(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags)
{
    const Found f = FindItem(hMenu, uIDItem, (flags & MF_BYPOSITION) != 0);
    const MenuItemData* pItem = f.Item();
    if (pItem == nullptr)
        return 0;
    const CString& text = pItem->text;
    // Without a buffer the full length is returned, terminator not counted. CMenu::GetMenuString
    // for a CString sizes its buffer this way.
    if (lpString == nullptr || cchMax <= 0)
        return text.GetLength();
    // Advances by whole characters, so that a double-byte character is not cut in half. If
    // NextCharIndex steps 0, 2, 4 and cchMax is 4, n stops at 2 because 4 > 3, and two bytes and
    // the terminator are written.
    int n = 0;
    while (n < text.GetLength())
    {
        const int next = NextCharIndex(text, text.GetLength(), n);
        if (next > cchMax - 1)
            break;
        n = next;
    }
    std::memcpy(lpString, text.GetString(), static_cast<size_t>(n));
    lpString[n] = '\0';
    return n;
}

BOOL InsertMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    MenuData* pMenu = Valid(hMenu);
    if (pMenu == nullptr)
        return FALSE;
    // By command the new item goes in front of the one found, inside whichever popup holds that
    // one. An id that is not found appends to hMenu itself.
    MenuData* pTarget = pMenu;
    size_t pos = pMenu->items.size();
    if (uFlags & MF_BYPOSITION)
    {
        // Beyond the end (0xFFFFFFFF included) appends.
        if (uPosition < pMenu->items.size())
            pos = uPosition;
    }
    else
    {
        const Found f = FindByCommand(pMenu, uPosition);
        if (f.pMenu != nullptr)
        {
            pTarget = f.pMenu;
            pos = static_cast<size_t>(f.nPos);
        }
    }
    pTarget->items.insert(pTarget->items.begin() + static_cast<std::ptrdiff_t>(pos),
                          ItemFromFlags(uFlags, uIDNewItem, lpNewItem));
    Touch(pTarget);
    return TRUE;
}

// -1 as a UINT lies beyond the item count, which InsertMenu takes as the end. MF_BYPOSITION has to
// be added, or the -1 would be looked up as a command id.
BOOL AppendMenu(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    return InsertMenu(hMenu, static_cast<UINT>(-1), uFlags | MF_BYPOSITION, uIDNewItem, lpNewItem);
}

BOOL ModifyMenu(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    const Found f = FindItem(hMnu, uPosition, (uFlags & MF_BYPOSITION) != 0);
    MenuItemData* pItem = f.Item();
    if (pItem == nullptr)
        return FALSE;
    // Built from the flags alone, so a state not passed again, such as a check mark or
    // MFS_DEFAULT, is lost. Carried over are the check-mark bitmaps and, unless the new item is
    // owner-drawn, the item data.
    MenuItemData item = ItemFromFlags(uFlags, uIDNewItem, lpNewItem);
    // A popup that is replaced is destroyed, as the platform does.
    if (pItem->hSubMenu != nullptr && pItem->hSubMenu != item.hSubMenu)
        DestroyMenu(pItem->hSubMenu);
    item.hbmpChecked = pItem->hbmpChecked;
    item.hbmpUnchecked = pItem->hbmpUnchecked;
    item.dwItemData = (item.fType & MFT_OWNERDRAW) ? item.dwItemData : pItem->dwItemData;
    *pItem = item;
    Touch(f.pMenu);
    return TRUE;
}

// A popup taken out this way stays alive and is the caller's to destroy or to put elsewhere;
// DeleteMenu destroys it.
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    const Found f = FindItem(hMenu, uPosition, (uFlags & MF_BYPOSITION) != 0);
    if (f.pMenu == nullptr)
        return FALSE;
    f.pMenu->items.erase(f.pMenu->items.begin() + f.nPos);
    Touch(f.pMenu);
    return TRUE;
}

BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    const Found f = FindItem(hMenu, uPosition, (uFlags & MF_BYPOSITION) != 0);
    if (f.pMenu == nullptr)
        return FALSE;
    // Read before the erase, which destroys the item that stores it. The popup itself goes last,
    // when this item no longer refers to it.
    HMENU hSub = f.Item()->hSubMenu;
    f.pMenu->items.erase(f.pMenu->items.begin() + f.nPos);
    Touch(f.pMenu);
    if (hSub != nullptr)
        DestroyMenu(hSub);
    return TRUE;
}

// Returns the check bit as it was, 0 or MFS_CHECKED, or -1 when the item is not found.
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck)
{
    const Found f = FindItem(hMenu, uIDCheckItem, (uCheck & MF_BYPOSITION) != 0);
    MenuItemData* pItem = f.Item();
    if (pItem == nullptr)
        return static_cast<DWORD>(-1);
    const DWORD previous = pItem->fState & MFS_CHECKED;
    if (uCheck & MF_CHECKED)
        pItem->fState |= MFS_CHECKED;
    else
        pItem->fState &= ~MFS_CHECKED;
    // A plain check state ends the indeterminate one, so AfxSetMenuItemIndeterminate has to be
    // called after this function, not before.
    pItem->bIndeterminate = false;
    Touch(f.pMenu);
    return previous;
}

BOOL CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags)
{
    MenuData* pMenu = Valid(hmenu);
    if (pMenu == nullptr)
        return FALSE;
    if (flags & MF_BYPOSITION)
    {
        // The range must lie inside the menu and check inside the range, or nothing changes. With
        // first 2, last 4 and check 3, items 2 and 4 lose their check and item 3 gets it.
        if (first > last || last >= pMenu->items.size() || check < first || check > last)
            return FALSE;
        for (UINT i = first; i <= last; ++i)
        {
            MenuItemData& item = pMenu->items[i];
            if (i == check)
            {
                item.fState |= MFS_CHECKED;
                item.fType |= MFT_RADIOCHECK;
            }
            else
            {
                // MFT_RADIOCHECK is left on an item that loses its check; FillQMenu looks at it
                // only for checked items.
                item.fState &= ~MFS_CHECKED;
            }
            item.bIndeterminate = false;
        }
        Touch(pMenu);
        return TRUE;
    }
    // By command: the range is taken in the menu that holds the checked item.
    const Found f = FindByCommand(pMenu, check);
    if (f.pMenu == nullptr)
        return FALSE;
    for (MenuItemData& item : f.pMenu->items)
    {
        // Popups in this menu are not entered, and ids outside the range keep their state. The ids
        // need not stand together: for 100 to 102 with check 101, the items 100 and 102 are
        // cleared wherever they are in this menu.
        if (item.hSubMenu != nullptr || (item.fType & MFT_SEPARATOR) || item.wID < first || item.wID > last)
            continue;
        if (item.wID == check)
        {
            item.fState |= MFS_CHECKED;
            item.fType |= MFT_RADIOCHECK;
        }
        else
        {
            item.fState &= ~MFS_CHECKED;
        }
        item.bIndeterminate = false;
    }
    Touch(f.pMenu);
    return TRUE;
}

// Returns the former gray and disabled bits, so 0 means the item was enabled; -1 means it was not
// found.
BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable)
{
    const Found f = FindItem(hMenu, uIDEnableItem, (uEnable & MF_BYPOSITION) != 0);
    MenuItemData* pItem = f.Item();
    if (pItem == nullptr)
        return -1;
    const UINT previous = pItem->fState & MFS_GRAYED;
    // Both bits are cleared first, so MF_ENABLED, which is 0, needs no case of its own.
    pItem->fState &= ~MFS_GRAYED;
    if (uEnable & MF_GRAYED)
        pItem->fState |= MF_GRAYED;
    if (uEnable & MF_DISABLED)
        pItem->fState |= MF_DISABLED;
    Touch(f.pMenu);
    return static_cast<BOOL>(previous);
}

BOOL SetMenuDefaultItem(HMENU hMenu, UINT uItem, UINT fByPos)
{
    MenuData* pMenu = Valid(hMenu);
    if (pMenu == nullptr)
        return FALSE;
    int nPos = -1;
    // With -1 the default is taken away: nPos stays -1, no index equals it in the last loop, and
    // the items all lose MFS_DEFAULT.
    if (uItem != static_cast<UINT>(-1))
    {
        if (fByPos)
        {
            if (uItem >= pMenu->items.size())
                return FALSE;
            nPos = static_cast<int>(uItem);
        }
        else
        {
            // Only the menu's own items, not its popups'.
            for (size_t i = 0; i < pMenu->items.size(); ++i)
            {
                if (pMenu->items[i].hSubMenu == nullptr && pMenu->items[i].wID == uItem)
                {
                    nPos = static_cast<int>(i);
                    break;
                }
            }
            // Left before anything is changed, so an unknown id keeps the default the menu had.
            if (nPos < 0)
                return FALSE;
        }
    }
    // Sets and clears in one pass, which leaves at most one default item in the menu.
    for (size_t i = 0; i < pMenu->items.size(); ++i)
    {
        if (static_cast<int>(i) == nPos)
            pMenu->items[i].fState |= MFS_DEFAULT;
        else
            pMenu->items[i].fState &= ~MFS_DEFAULT;
    }
    Touch(pMenu);
    return TRUE;
}

UINT GetMenuDefaultItem(HMENU hMenu, UINT fByPos, UINT gmdiFlags)
{
    MenuData* pMenu = Valid(hMenu);
    if (pMenu == nullptr)
        return static_cast<UINT>(-1);
    for (size_t i = 0; i < pMenu->items.size(); ++i)
    {
        const MenuItemData& item = pMenu->items[i];
        if (!(item.fState & MFS_DEFAULT))
            continue;
        // A grayed default counts as no default unless the caller accepts it; the search ends here
        // and does not go on to later items.
        if ((item.fState & MFS_GRAYED) && !(gmdiFlags & GMDI_USEDISABLED))
            return static_cast<UINT>(-1);
        // The popup's own default comes first, and the popup item is the answer only if there is
        // none inside. By position, a result from inside is a position in that popup, not in
        // hMenu.
        if (item.hSubMenu != nullptr && (gmdiFlags & GMDI_GOINTOPOPUPS))
        {
            const UINT sub = GetMenuDefaultItem(item.hSubMenu, fByPos, gmdiFlags);
            if (sub != static_cast<UINT>(-1))
                return sub;
        }
        // By command a popup has no id to give, so the answer is -1 even though a default exists.
        return fByPos ? static_cast<UINT>(i) : (item.hSubMenu != nullptr ? static_cast<UINT>(-1) : item.wID);
    }
    return static_cast<UINT>(-1);
}

BOOL SetMenuItemBitmaps(HMENU hMenu, UINT uPosition, UINT uFlags, HBITMAP hBitmapUnchecked, HBITMAP hBitmapChecked)
{
    const Found f = FindItem(hMenu, uPosition, (uFlags & MF_BYPOSITION) != 0);
    MenuItemData* pItem = f.Item();
    if (pItem == nullptr)
        return FALSE;
    // The handles are read again when a popup is filled, so the bitmaps have to stay usable for as
    // long as the item names them.
    pItem->hbmpUnchecked = hBitmapUnchecked;
    pItem->hbmpChecked = hBitmapChecked;
    Touch(f.pMenu);
    return TRUE;
}

BOOL GetMenuItemInfo(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFO lpmii)
{
    const Found f = FindItem(hmenu, item, fByPosition != FALSE);
    const MenuItemData* pItem = f.Item();
    if (pItem == nullptr || lpmii == nullptr)
        return FALSE;
    const UINT mask = lpmii->fMask;
    if (mask & (MIIM_TYPE | MIIM_FTYPE))
        lpmii->fType = pItem->fType;
    if (mask & MIIM_STATE)
        lpmii->fState = pItem->fState;
    if (mask & MIIM_ID)
        lpmii->wID = pItem->wID;
    if (mask & MIIM_SUBMENU)
        lpmii->hSubMenu = pItem->hSubMenu;
    if (mask & MIIM_CHECKMARKS)
    {
        lpmii->hbmpChecked = pItem->hbmpChecked;
        lpmii->hbmpUnchecked = pItem->hbmpUnchecked;
    }
    if (mask & MIIM_DATA)
        lpmii->dwItemData = pItem->dwItemData;
    if (mask & MIIM_BITMAP)
        lpmii->hbmpItem = pItem->hbmpItem;
    // A bitmap item's type data is its bitmap, not a text.
    if ((mask & MIIM_TYPE) && (pItem->fType & MFT_BITMAP))
    {
        lpmii->dwTypeData = reinterpret_cast<LPSTR>(pItem->hbmpItem);
        lpmii->cch = 0;
    }
    else if (mask & (MIIM_TYPE | MIIM_STRING))
    {
        // A caller can ask twice: first without a buffer for the length, then with a buffer and
        // cch one larger for the terminator. On return cch is the number of bytes copied,
        // terminator not counted.
        if (lpmii->dwTypeData != nullptr && lpmii->cch > 0)
        {
            const int n = GetMenuString(hmenu, item, lpmii->dwTypeData, static_cast<int>(lpmii->cch),
                                        fByPosition ? MF_BYPOSITION : MF_BYCOMMAND);
            lpmii->cch = static_cast<UINT>(n);
        }
        else
        {
            lpmii->cch = static_cast<UINT>(pItem->text.GetLength());
        }
    }
    return TRUE;
}

// Serves changed and new items alike: what fMask leaves out keeps the old value in SetMenuItemInfo
// and the default in InsertMenuItem.
static void ApplyItemInfo(MenuItemData& item, LPCMENUITEMINFO lpmii)
{
    const UINT mask = lpmii->fMask;
    if (mask & MIIM_TYPE)
    {
        // The type comes with its data: a string's text, a bitmap item's
        // bitmap; owner-drawn items and separators keep neither.
        item.fType = lpmii->fType;
        item.text.Empty();
        if (lpmii->fType & MFT_BITMAP)
            item.hbmpItem = reinterpret_cast<HBITMAP>(lpmii->dwTypeData);
        else
        {
            item.hbmpItem = nullptr;
            if (!(lpmii->fType & (MFT_SEPARATOR | MFT_OWNERDRAW)) && lpmii->dwTypeData != nullptr)
                item.text = lpmii->dwTypeData;
        }
    }
    else if (mask & MIIM_FTYPE)
        item.fType = lpmii->fType;
    if (mask & MIIM_STATE)
        item.fState = lpmii->fState;
    if (mask & MIIM_ID)
        item.wID = lpmii->wID;
    // The popup replaced here stays alive and is the caller's to destroy, whereas ModifyMenu
    // destroys it.
    if (mask & MIIM_SUBMENU)
        item.hSubMenu = lpmii->hSubMenu;
    if (mask & MIIM_CHECKMARKS)
    {
        item.hbmpChecked = lpmii->hbmpChecked;
        item.hbmpUnchecked = lpmii->hbmpUnchecked;
    }
    if (mask & MIIM_DATA)
        item.dwItemData = lpmii->dwItemData;
    // Comes after the type, so a bitmap given with MIIM_BITMAP wins over what MIIM_TYPE set or
    // cleared.
    if (mask & MIIM_BITMAP)
        item.hbmpItem = lpmii->hbmpItem;
    // With MIIM_TYPE the text has been settled above, so MIIM_STRING counts only without it.
    if ((mask & MIIM_STRING) && !(mask & MIIM_TYPE))
        item.text = lpmii->dwTypeData;
}

BOOL SetMenuItemInfo(HMENU hmenu, UINT item, BOOL fByPositon, LPCMENUITEMINFO lpmii)
{
    const Found f = FindItem(hmenu, item, fByPositon != FALSE);
    MenuItemData* pItem = f.Item();
    if (pItem == nullptr || lpmii == nullptr)
        return FALSE;
    ApplyItemInfo(*pItem, lpmii);
    Touch(f.pMenu);
    return TRUE;
}

BOOL InsertMenuItem(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFO lpmi)
{
    MenuData* pMenu = Valid(hmenu);
    if (pMenu == nullptr || lpmi == nullptr)
        return FALSE;
    // Placed as in InsertMenu: before the item found, in the popup that holds it, or at the end of
    // hmenu.
    MenuData* pTarget = pMenu;
    size_t pos = pMenu->items.size();
    if (fByPosition)
    {
        if (item < pMenu->items.size())
            pos = item;
    }
    else
    {
        const Found f = FindByCommand(pMenu, item);
        if (f.pMenu != nullptr)
        {
            pTarget = f.pMenu;
            pos = static_cast<size_t>(f.nPos);
        }
    }
    MenuItemData data;
    ApplyItemInfo(data, lpmi);
    pTarget->items.insert(pTarget->items.begin() + static_cast<std::ptrdiff_t>(pos), data);
    Touch(pTarget);
    return TRUE;
}

// Takes a position, not an id. The mark is kept beside fState, so MFS_CHECKED stays as it was.
void AfxSetMenuItemIndeterminate(HMENU hMenu, UINT nPos, bool bIndeterminate)
{
    const Found f = FindItem(hMenu, nPos, true);
    if (MenuItemData* pItem = f.Item())
    {
        pItem->bIndeterminate = bIndeterminate;
        Touch(f.pMenu);
    }
}

// ---------------------------------------------------------------------------
// the menu loop

namespace
{

// One menu loop at a time, as on the platform: its owner, whether it came
// from TrackPopupMenu, whether it runs, and whether its end is being looked
// for (a menu bar's popup closed).
struct MenuLoop
{
    // May be null while a loop runs, when there is no live window to send to. It is not cleared
    // when the window dies, so it is checked with AfxIsLiveWindow before a message goes to it.
    CWnd* pOwner = nullptr;
    bool bTrackPopup = false;
    bool bActive = false;
    // Set when a bar title's popup hides and cleared when another one opens; a zero timer in
    // hideEvent acts on it in between.
    bool bEnding = false;
};
MenuLoop g_loop;

bool OwnerAlive()
{
    return g_loop.pOwner != nullptr && AfxIsLiveWindow(g_loop.pOwner);
}

void BeginLoop(CWnd* pOwner, bool bTrackPopup, HMENU hMenuInit)
{
    // The state is complete before the first message, so AfxInMenuLoop already answers true inside
    // the handlers. The owner is checked again before WM_INITMENU because the WM_ENTERMENULOOP
    // handler may destroy it.
    g_loop.pOwner = pOwner;
    g_loop.bTrackPopup = bTrackPopup;
    g_loop.bActive = true;
    g_loop.bEnding = false;
    if (!OwnerAlive())
        return;
    ::SendMessage(pOwner, WM_ENTERMENULOOP, bTrackPopup ? TRUE : FALSE, 0);
    if (OwnerAlive())
        ::SendMessage(pOwner, WM_INITMENU, reinterpret_cast<WPARAM>(hMenuInit), 0);
}

void EndLoop()
{
    if (!g_loop.bActive)
        return;
    // Copied out because g_loop is cleared before the messages are sent. A handler that opens a
    // menu then finds no loop in its way, and a second EndLoop sends nothing.
    CWnd* pOwner = g_loop.pOwner;
    const bool bTrackPopup = g_loop.bTrackPopup;
    g_loop = MenuLoop{};
    // The WM_MENUSELECT that follows carries the flags 0xFFFF and no menu, the platform's sign
    // that the menu has closed; WM_EXITMENULOOP comes after it.
    if (pOwner == nullptr || !AfxIsLiveWindow(pOwner))
        return;
    ::SendMessage(pOwner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    if (AfxIsLiveWindow(pOwner))
        ::SendMessage(pOwner, WM_EXITMENULOOP, bTrackPopup ? TRUE : FALSE, 0);
}

// Closes every menu popup on screen, innermost first.
void CloseOpenPopups()
{
    // Closing the active popup makes the one around it active, so the loop works outwards. The
    // bound keeps it from running on if a popup does not close or a handler keeps opening new
    // ones.
    for (int guard = 0; guard < 64; ++guard)
    {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (pMenu == nullptr)
            return;
        pMenu->close();
    }
}

// Like a search by position but with a signed index, so -1 gives null. PaintOwnerItem needs the
// check because the menu may have changed since its popup was filled.
MenuItemData* ItemAt(HMENU hMenu, int nPos)
{
    MenuData* pMenu = Valid(hMenu);
    if (pMenu == nullptr || nPos < 0 || static_cast<size_t>(nPos) >= pMenu->items.size())
        return nullptr;
    return &pMenu->items[static_cast<size_t>(nPos)];
}

// FillQMenu leaves these on the actions: the item's position, whether it is owner-drawn, and its
// measured size. The style and the hovered handler know only the QAction and find their way back
// to the item through them.
constexpr char kPosProperty[] = "afxMenuPos";
constexpr char kOwnerDrawProperty[] = "afxOwnerDraw";
constexpr char kSizeProperty[] = "afxOwnerSize";

// A popup of a menu. It keeps the menu it shows, so that owner-drawn items
// reach their owner and keys without a mnemonic become WM_MENUCHAR.
class CMenuPopup : public QMenu
{
public:
    CMenuPopup(HMENU hMenu, UINT nIndex, const AfxMenuHooks& hooks, QWidget* pParent)
        : QMenu(pParent), m_hMenu(hMenu), m_nIndex(nIndex), m_hooks(hooks)
    {
    }

    // May outlive the menu, so it is looked up through Valid at each use.
    HMENU m_hMenu;
    UINT m_nIndex;
    AfxMenuHooks m_hooks;
    mutable const QAction* m_pStyled = nullptr; // the item whose size the style is asked

    // Read from the menu itself, where AfxGetSystemMenu puts the mark; a menu destroyed meanwhile
    // answers false.
    bool IsSystemMenu() const
    {
        const MenuData* pMenu = Valid(m_hMenu);
        return pMenu != nullptr && pMenu->pSysMenuOf != nullptr;
    }
    // Tells whether the owner wants the loop's messages. Measuring and drawing do not ask this,
    // since owner-drawn items need their owner even with TPM_NONOTIFY.
    bool Notifies() const
    {
        return m_hooks.pNotify != nullptr && !m_hooks.bNoNotify && AfxIsLiveWindow(m_hooks.pNotify);
    }

    void PaintOwnerItem(QPainter* pPainter, const QStyleOptionMenuItem& option, const QAction* pAction) const;

protected:
    // QMenu prepares the option just before it asks the style to size or draw an item, and the
    // option does not name its action. Noting the action here tells CMenuItemStyle which item is
    // meant.
    void initStyleOption(QStyleOptionMenuItem* pOption, const QAction* pAction) const override
    {
        QMenu::initStyleOption(pOption, pAction);
        m_pStyled = pAction;
    }
    void keyPressEvent(QKeyEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;

private:
    bool HasMnemonic(QChar ch) const;
};

// Owner-drawn items take the size their owner measured and are painted by
// the owner; everything else is the application style's.
class CMenuItemStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* pOption, const QWidget* pWidget) const override
    {
        // Owner-drawn items fill their whole rectangles: the items lie
        // inside the style's frame, which would lie under them otherwise.
        if (metric == PM_MenuPanelWidth)
            return std::max(1, QProxyStyle::pixelMetric(metric, pOption, pWidget));
        return QProxyStyle::pixelMetric(metric, pOption, pWidget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* pOption, const QSize& size,
                           const QWidget* pWidget) const override
    {
        // The size comes from the property FillQMenu stored, so no message is sent during layout.
        // An item that is not owner-drawn falls through to the application style.
        if (type == CT_MenuItem)
        {
            const auto* pPopup = dynamic_cast<const CMenuPopup*>(pWidget);
            if (pPopup != nullptr && pPopup->m_pStyled != nullptr &&
                pPopup->m_pStyled->property(kOwnerDrawProperty).toBool())
            {
                const QSize measured = pPopup->m_pStyled->property(kSizeProperty).toSize();
                // Qt drops an item of no width from the layout.
                return {std::max(1, measured.width()), std::max(1, measured.height())};
            }
        }
        return QProxyStyle::sizeFromContents(type, pOption, size, pWidget);
    }

    void drawControl(ControlElement element, const QStyleOption* pOption, QPainter* pPainter,
                     const QWidget* pWidget) const override
    {
        if (element == CE_MenuItem)
        {
            const auto* pPopup = dynamic_cast<const CMenuPopup*>(pWidget);
            const auto* pItem = qstyleoption_cast<const QStyleOptionMenuItem*>(pOption);
            if (pPopup != nullptr && pItem != nullptr)
            {
                const QAction* pAction = pPopup->m_pStyled;
                // The noted action is used only if its rectangle is the one being drawn; otherwise
                // the action under the middle of that rectangle is taken. The cast is there
                // because actionGeometry asks for a non-const pointer.
                if (pAction == nullptr || pPopup->actionGeometry(const_cast<QAction*>(pAction)) != pOption->rect)
                    pAction = pPopup->actionAt(pOption->rect.center());
                if (pAction != nullptr && pAction->property(kOwnerDrawProperty).toBool())
                {
                    pPopup->PaintOwnerItem(pPainter, *pItem, pAction);
                    return;
                }
            }
        }
        QProxyStyle::drawControl(element, pOption, pPainter, pWidget);
    }
};

QStyle* MenuItemStyle()
{
    // One style serves all the popups. setStyle takes no ownership, so the application object is
    // made the parent, and the QPointer turns null when that object deletes the style.
    static QPointer<CMenuItemStyle> s_pStyle;
    if (s_pStyle.isNull())
    {
        s_pStyle = new CMenuItemStyle;
        s_pStyle->setParent(QApplication::instance());
    }
    return s_pStyle.data();
}

void CMenuPopup::PaintOwnerItem(QPainter* pPainter, const QStyleOptionMenuItem& option, const QAction* pAction) const
{
    const MenuItemData* pItem = ItemAt(m_hMenu, pAction->property(kPosProperty).toInt());
    const QRect rect = option.rect;
    // Nothing is drawn for an item the menu no longer has, nor for a rectangle that is empty or
    // over 16384 pixels a side, since an image of that size is created below.
    if (pItem == nullptr || rect.isEmpty() || rect.width() > 0x4000 || rect.height() > 0x4000)
        return;
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_MENU;
    di.itemID = pItem->wID;
    di.itemAction = ODA_DRAWENTIRE;
    if (option.state & QStyle::State_Selected)
        di.itemState |= ODS_SELECTED;
    if (pItem->fState & MF_GRAYED)
        di.itemState |= ODS_GRAYED;
    if (pItem->fState & MF_DISABLED)
        di.itemState |= ODS_DISABLED;
    if (pItem->fState & MFS_CHECKED)
        di.itemState |= ODS_CHECKED;
    if (pItem->fState & MFS_DEFAULT)
        di.itemState |= ODS_DEFAULT;
    // The platform names the menu where a control would name its window.
    di.hwndItem = reinterpret_cast<HWND>(m_hMenu);
    di.itemData = pItem->dwItemData;
    // Worked out before the message: the owner may edit the menu in its handler, and pItem may
    // then dangle.
    const bool bPopup = Valid(pItem->hSubMenu) != nullptr;
    const COLORREF menu = GetSysColor(COLOR_MENU);
    // The owner draws into an image of the item's size, which is then copied to the popup. The
    // fill gives the parts it leaves alone the menu's color.
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(QColor(GetRValue(menu), GetGValue(menu), GetBValue(menu)));
    // bNoNotify is not asked here: without WM_DRAWITEM the item would stay blank.
    if (m_hooks.pNotify != nullptr && AfxIsLiveWindow(m_hooks.pNotify))
    {
        CDC dc;
        dc.CreateForImage(&image);
        // Lets the owner draw in the popup's coordinates, where rcItem is given. For an item at
        // (1, 40) the origin becomes (-1, -40), so its top left corner falls on pixel (0, 0) of
        // the image.
        dc.SetViewportOrg(-rect.left(), -rect.top());
        di.hDC = &dc;
        // The right and bottom of a QRect are the last pixels inside, those of a RECT lie one past
        // them. A width of 100 from 0 has right() 99 and needs 100 here.
        di.rcItem = {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
        ::SendMessage(m_hooks.pNotify, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&di));
    }
    pPainter->drawImage(rect.topLeft(), image);
    if (bPopup)
    {
        // The system adds the submenu arrow over what the owner drew.
        const COLORREF text = GetSysColor((di.itemState & ODS_SELECTED) ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        // The arrow is a triangle 4 pixels wide and 8 high. In an item 100 wide from 0, right() is
        // 99, so its base stands at 91 and its tip at 95.
        const int cx = rect.right() - 8;
        const int cy = rect.center().y();
        const QPolygon arrow({QPoint(cx, cy - 4), QPoint(cx + 4, cy), QPoint(cx, cy + 4)});
        pPainter->save();
        pPainter->setPen(Qt::NoPen);
        pPainter->setBrush(QColor(GetRValue(text), GetGValue(text), GetBValue(text)));
        pPainter->drawPolygon(arrow);
        pPainter->restore();
    }
}

bool CMenuPopup::HasMnemonic(QChar ch) const
{
    const QChar upper = ch.toUpper();
    for (const QAction* pAction : actions())
    {
        if (pAction->isSeparator() || !pAction->isVisible())
            continue;
        // A submenu's text is its QMenu's title. Owner-drawn items are filled with no text, so
        // they match no key here and their letters reach the owner as WM_MENUCHAR.
        const QString text = pAction->menu() != nullptr ? pAction->menu()->title() : pAction->text();
        // A single & marks the letter after it, and && is a plain ampersand skipped as a pair: in
        // "A&&B &Copy" only the C counts. The bound leaves out a lone & at the very end.
        for (qsizetype i = 0; i + 1 < text.size(); ++i)
        {
            if (text[i] != u'&')
                continue;
            if (text[i + 1] == u'&')
            {
                ++i;
                continue;
            }
            if (text[i + 1].toUpper() == upper)
                return true;
        }
    }
    return false;
}

void CMenuPopup::keyPressEvent(QKeyEvent* pEvent)
{
    const QString text = pEvent->text();
    const bool bChar = text.size() == 1 && text[0].isPrint() && !text[0].isSpace() &&
                       !(pEvent->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    // Qt handles navigation keys, control combinations and letters that a visible item answers to.
    // What is left goes to the owner, if it is alive.
    if (!bChar || HasMnemonic(text[0]) || m_hooks.pNotify == nullptr || !AfxIsLiveWindow(m_hooks.pNotify))
    {
        QMenu::keyPressEvent(pEvent);
        return;
    }
    const CString bytes = FromQString(text);
    WORD ch = 0;
    // Packs up to two bytes, the first one highest: the byte 0x41 gives 0x0041, and the bytes 0x83
    // 0x54 give 0x8354.
    for (int i = 0; i < bytes.GetLength() && i < 2; ++i)
        ch = static_cast<WORD>((ch << 8) | static_cast<BYTE>(bytes[i]));
    const WORD flags = static_cast<WORD>(MF_POPUP | (IsSystemMenu() ? MF_SYSMENU : 0));
    const LRESULT r =
        ::SendMessage(m_hooks.pNotify, WM_MENUCHAR, MAKEWPARAM(ch, flags), reinterpret_cast<LPARAM>(m_hMenu));
    // FillQMenu adds one action for an item, separators included and in order, so an item position
    // in the low word of the answer is also an index into this list. The high word says what to do
    // with it.
    const QList<QAction*> list = actions();
    const int nPos = LOWORD(r);
    QAction* pTarget = nPos < list.size() ? list[nPos] : nullptr;
    switch (HIWORD(r))
    {
    case MNC_EXECUTE:
        if (pTarget != nullptr && pTarget->isEnabled() && !pTarget->isSeparator())
        {
            setActiveAction(pTarget);
            // A Return key made up here takes the same path as a real one, so a command is
            // triggered and a submenu opens.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QMenu::keyPressEvent(&enter);
        }
        break;
    case MNC_SELECT:
        if (pTarget != nullptr && !pTarget->isSeparator())
            setActiveAction(pTarget);
        break;
    case MNC_CLOSE:
        CloseOpenPopups();
        break;
    // MNC_IGNORE, which is 0, lands here, and so does the answer of an owner that returns 0 for
    // the message.
    default:
        MessageBeep(0);
        break;
    }
}

void CMenuPopup::hideEvent(QHideEvent* pEvent)
{
    QMenu::hideEvent(pEvent);
    if (Notifies())
        ::SendMessage(m_hooks.pNotify, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(m_hMenu),
                      MAKELPARAM(0, static_cast<WORD>(IsSystemMenu() ? MF_SYSMENU : 0)));
    // Only a popup directly under a bar title may end the loop from here. TrackPopupMenu ends its
    // own after exec returns, and a nested popup closes while the loop goes on.
    if (m_hooks.bTopLevel && g_loop.bActive && !g_loop.bTrackPopup && !g_loop.bEnding)
    {
        // Moving from one title to the next hides one popup and shows the
        // other: the loop ends only when no popup came back.
        g_loop.bEnding = true;
        // The timer fires once control is back in the event loop; if another title opened
        // meanwhile, its aboutToShow has cleared bEnding. Nothing is captured, so the popup may be
        // gone by then.
        QTimer::singleShot(0, []() {
            if (!g_loop.bActive || !g_loop.bEnding)
                return;
            if (qobject_cast<QMenu*>(QApplication::activePopupWidget()) == nullptr)
                EndLoop();
            else
                g_loop.bEnding = false;
        });
    }
}

// The item's state as WM_MENUSELECT gives it.
UINT SelectFlags(const MenuItemData& item)
{
    // MF_HILITE is set outright: the flags are for the moment the item becomes the highlighted
    // one, whatever its stored state says.
    UINT nFlags = MF_HILITE | (item.fState & (MFS_GRAYED | MFS_CHECKED));
    if (Valid(item.hSubMenu) != nullptr)
        nFlags |= MF_POPUP;
    nFlags |= item.fType & (MFT_OWNERDRAW | MFT_BITMAP);
    return nFlags;
}

// Measures an owner-drawn item; the system adds the check-mark width.
QSize MeasureOwnerItem(const AfxMenuHooks& hooks, const MenuItemData& item)
{
    // The sizes start at 0 and stay 0 without a live owner. They are unsigned, so a negative size
    // from the owner arrives as a huge number and is cut to the limit. With a check mark 15 pixels
    // wide, a measured 50 becomes 65.
    MEASUREITEMSTRUCT mi{ODT_MENU, 0, item.wID, 0, 0, item.dwItemData};
    if (hooks.pNotify != nullptr && AfxIsLiveWindow(hooks.pNotify))
        ::SendMessage(hooks.pNotify, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mi));
    const int cx = static_cast<int>(std::min<UINT>(mi.itemWidth, 0x2000)) + GetSystemMetrics(SM_CXMENUCHECK);
    const int cy = static_cast<int>(std::min<UINT>(mi.itemHeight, 0x1000));
    return {cx, cy};
}

} // namespace

namespace
{

// bMeasure: owner-drawn items are measured only for a popup about to
// show, once each time, as on the platform.
void FillQMenu(QMenu* pQMenu, HMENU hMenu, const AfxMenuHooks& hooks, bool bMeasure)
{
    pQMenu->clear();
    // clear() removes the actions, but submenus and groups are children of the popup and would
    // pile up with each fill. They go by deleteLater because deleting one now would change the
    // list being walked.
    for (QObject* pChild : pQMenu->children())
    {
        // Submenus and groups of the previous fill.
        if (qobject_cast<QMenu*>(pChild) != nullptr || qobject_cast<QActionGroup*>(pChild) != nullptr)
            pChild->deleteLater();
    }
    MenuData* pMenu = Valid(hMenu);
    if (pMenu == nullptr)
        return;
    for (size_t i = 0; i < pMenu->items.size(); ++i)
    {
        // A copy, because measuring sends a message whose handler may edit the menu and move its
        // items.
        const MenuItemData item = pMenu->items[i];
        const bool bOwnerDraw = (item.fType & MFT_OWNERDRAW) != 0;
        QAction* pAction = nullptr;
        if (item.fType & MFT_SEPARATOR)
        {
            pAction = pQMenu->addSeparator();
        }
        else if (Valid(item.hSubMenu) != nullptr)
        {
            AfxMenuHooks subHooks = hooks;
            // Closing a nested popup must not end the bar's loop, nor opening one highlight a
            // title again.
            subHooks.bTopLevel = false;
            // The submenu is built and filled at once with its own popups, unmeasured; it is
            // filled again when it opens.
            QMenu* pSub = AfxBuildQMenu(item.hSubMenu, static_cast<UINT>(i), subHooks, pQMenu);
            if (!bOwnerDraw)
                pSub->setTitle(ToQString(item.text));
            pAction = pQMenu->addMenu(pSub);
        }
        else
        {
            // An item whose popup has been destroyed ends up here too, as a plain action.
            pAction = pQMenu->addAction(bOwnerDraw ? QString() : ToQString(item.text));
            // TrackPopupMenu reads the id back from the chosen action. A submenu's action carries
            // none.
            pAction->setData(QVariant::fromValue(item.wID));
        }
        pAction->setProperty(kPosProperty, static_cast<int>(i));
        if (bOwnerDraw)
        {
            pAction->setProperty(kOwnerDrawProperty, true);
            pAction->setProperty(kSizeProperty, bMeasure ? MeasureOwnerItem(hooks, item) : QSize(1, 1));
        }
        // Placed after the owner-drawn properties, since a separator can be owner-drawn as well,
        // and before the states and messages that concern choosable items.
        if (item.fType & MFT_SEPARATOR)
            continue;
        pAction->setEnabled(!(item.fState & MFS_GRAYED));
        const bool bChecked = (item.fState & MFS_CHECKED) != 0;
        // The bitmap for the current check state goes first and the item's own bitmap stands in
        // when there is none. Qt's check mark is used only for a checked item without a mark
        // bitmap.
        const HBITMAP hMark = bChecked ? item.hbmpChecked : item.hbmpUnchecked;
        if (!bOwnerDraw && (hMark != nullptr || item.hbmpItem != nullptr))
        {
            const QImage image = BitmapImage(hMark != nullptr ? hMark : item.hbmpItem);
            if (!image.isNull())
                pAction->setIcon(QIcon(QPixmap::fromImage(image)));
        }
        if (!bOwnerDraw && bChecked && hMark == nullptr)
        {
            pAction->setCheckable(true);
            pAction->setChecked(true);
            if (item.fType & MFT_RADIOCHECK)
            {
                // An exclusive group is what makes Qt draw the dot.
                auto* pGroup = new QActionGroup(pQMenu);
                pGroup->setExclusive(true);
                pGroup->addAction(pAction);
            }
        }
        if (!bOwnerDraw && (item.fState & MFS_DEFAULT))
        {
            QFont font = pAction->font();
            font.setBold(true);
            pAction->setFont(font);
        }
        if (hooks.pNotify != nullptr && !hooks.bNoNotify)
        {
            CWnd* pNotify = hooks.pNotify;
            // WM_MENUSELECT names a popup by its position and a command by its id. Id and flags
            // are fixed at this fill, and the next showing fills again.
            const UINT nID = Valid(item.hSubMenu) != nullptr ? static_cast<UINT>(i) : item.wID;
            const UINT nFlags = SelectFlags(item);
            // Captures plain values, because hooks and item are gone when the signal comes. With
            // the action as context, the connection ends with it at the next clear().
            QObject::connect(pAction, &QAction::hovered, pAction, [pNotify, nID, nFlags, hMenu]() {
                if (AfxIsLiveWindow(pNotify))
                    ::SendMessage(pNotify, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(nID), static_cast<WORD>(nFlags)),
                                  reinterpret_cast<LPARAM>(hMenu));
            });
        }
    }
}

} // namespace

// Measures owner-drawn items, so it sends messages to the owner; meant for a popup about to show.
void AfxFillQMenu(QMenu* pQMenu, HMENU hMenu, const AfxMenuHooks& hooks)
{
    FillQMenu(pQMenu, hMenu, hooks, true);
}

QMenu* AfxBuildQMenu(HMENU hMenu, UINT nIndex, const AfxMenuHooks& hooks, QWidget* pParent)
{
    auto* pQMenu = new CMenuPopup(hMenu, nIndex, hooks, pParent);
    pQMenu->setStyle(MenuItemStyle());
    // The order matters: the loop begins, the title is highlighted, the owner gets
    // WM_INITMENUPOPUP, and the fill comes last so that it shows what the handler made of the
    // items.
    QObject::connect(pQMenu, &QMenu::aboutToShow, pQMenu, [pQMenu, hMenu, nIndex, hooks]() {
        if (!IsMenu(hMenu))
            return;
        CWnd* pNotify = hooks.pNotify;
        const bool bNotify = pNotify != nullptr && !hooks.bNoNotify && AfxIsLiveWindow(pNotify);
        if (hooks.bTopLevel && bNotify)
        {
            // A title of the menu bar opens: the bar's loop begins with the
            // first one, and the title is highlighted before its popup opens.
            if (!g_loop.bActive)
                BeginLoop(pNotify, false, hooks.hMenuBar);
            // Takes back the end that the previous title's popup asked for when it hid.
            g_loop.bEnding = false;
            if (AfxIsLiveWindow(pNotify))
                ::SendMessage(pNotify, WM_MENUSELECT,
                              MAKEWPARAM(static_cast<WORD>(nIndex), static_cast<WORD>(MF_POPUP | MF_HILITE)),
                              reinterpret_cast<LPARAM>(hooks.hMenuBar));
        }
        // Asked again because the handlers of the messages above may have destroyed the owner.
        if (bNotify && AfxIsLiveWindow(pNotify))
            ::SendMessage(pNotify, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu),
                          MAKELPARAM(static_cast<WORD>(nIndex), pQMenu->IsSystemMenu() ? 1 : 0));
        // If the handler destroyed the menu, this only empties the popup.
        AfxFillQMenu(pQMenu, hMenu, hooks);
    });
    // The highlighted item reads MFS_HILITE, as on the platform.
    QObject::connect(pQMenu, &QMenu::hovered, pQMenu, [hMenu](QAction* pAction) {
        MenuData* pMenu = Valid(hMenu);
        if (pMenu == nullptr)
            return;
        const int nPos = pAction != nullptr ? pAction->property(kPosProperty).toInt() : -1;
        // Highlighting does not Touch the menu, so its revision stays the same while the mouse
        // moves over it.
        for (size_t i = 0; i < pMenu->items.size(); ++i)
        {
            if (static_cast<int>(i) == nPos)
                pMenu->items[i].fState |= MFS_HILITE;
            else
                pMenu->items[i].fState &= ~MFS_HILITE;
        }
    });
    // Without this the last highlighted item would still read MFS_HILITE after the popup has
    // closed.
    QObject::connect(pQMenu, &QMenu::aboutToHide, pQMenu, [hMenu]() {
        if (MenuData* pMenu = Valid(hMenu))
        {
            for (MenuItemData& item : pMenu->items)
                item.fState &= ~MFS_HILITE;
        }
    });
    // Filled now as well, so that sizeHint has items to go by before the first showing.
    FillQMenu(pQMenu, hMenu, hooks, false);
    return pQMenu;
}

// Returns when the popup has closed. With TPM_RETURNCMD the result is the chosen id, or 0 for
// none. Otherwise it is TRUE if a command was chosen, and the command is posted, so the owner
// handles it after this function has returned.
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, LPCRECT)
{
    if (!IsMenu(hMenu) || QApplication::instance() == nullptr)
        return FALSE;
    if (g_loop.bActive)
    {
        // One loop at a time; a loop whose popups are all gone is over.
        if (qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr)
            return FALSE;
        EndLoop();
    }
    AfxMenuHooks hooks;
    hooks.pNotify = AfxIsLiveWindow(hWnd) ? hWnd : nullptr;
    hooks.bNoNotify = (uFlags & TPM_NONOTIFY) != 0;
    CWnd* pSysOwner = Valid(hMenu)->pSysMenuOf;
    if (pSysOwner != nullptr && AfxIsLiveWindow(pSysOwner))
        AfxGetSystemMenu(pSysOwner, FALSE); // brings its states up to date
    if (hooks.pNotify != nullptr && !hooks.bNoNotify)
        BeginLoop(hooks.pNotify, true, hMenu);
    else
    {
        // No messages, but WM_CANCELMODE to the owner still ends it.
        g_loop.bActive = true;
        g_loop.bTrackPopup = true;
        g_loop.pOwner = hooks.pNotify;
    }
    std::unique_ptr<QMenu> pQMenu(AfxBuildQMenu(hMenu, 0, hooks, hWnd != nullptr ? hWnd->GetWidget() : nullptr));
    QPoint at(x, y);
    const QSize size = pQMenu->sizeHint();
    // Without these flags x is the left edge. A popup 200 wide asked for at x 500 opens at 400
    // when centered and at 300 when right-aligned.
    if (uFlags & TPM_CENTERALIGN)
        at.rx() -= size.width() / 2;
    else if (uFlags & TPM_RIGHTALIGN)
        at.rx() -= size.width();
    if (uFlags & TPM_VCENTERALIGN)
        at.ry() -= size.height() / 2;
    else if (uFlags & TPM_BOTTOMALIGN)
        at.ry() -= size.height();
    // The top menu hears of a choice in any of its submenus.
    QAction* pChosen = nullptr;
    QObject::connect(pQMenu.get(), &QMenu::triggered, pQMenu.get(),
                     [&pChosen](QAction* pAction) { pChosen = pAction; });
    QAction* pReturned = pQMenu->exec(at);
    // Used when triggered reported nothing; exec then says what was chosen, or null if the popup
    // was dismissed.
    if (pChosen == nullptr)
        pChosen = pReturned;
    UINT nCmd = 0;
    if (pChosen != nullptr && pChosen->menu() == nullptr && pChosen->data().isValid())
        nCmd = pChosen->data().toUInt();
    // The id has been read out above because pChosen belongs to the popup, or to one of its
    // submenus, and goes with it here.
    pQMenu.reset();
    // The same test as at the start: an owner that heard the loop begin hears it end, and in the
    // other case the state is simply dropped.
    if (hooks.pNotify != nullptr && !hooks.bNoNotify)
        EndLoop();
    else
        g_loop = MenuLoop{};
    if (uFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(nCmd);
    if (nCmd == 0)
        return FALSE;
    if (AfxIsLiveWindow(hWnd))
    {
        // A choice from a window's system menu is a system command and carries the point the menu
        // was asked for at.
        if (pSysOwner != nullptr)
            ::PostMessage(hWnd, WM_SYSCOMMAND, nCmd, AfxPackPoint(x, y));
        else
            ::PostMessage(hWnd, WM_COMMAND, nCmd, 0);
    }
    return TRUE;
}

// Only closes the popups. The loop ends afterwards, in TrackPopupMenu or by the timer in
// hideEvent, so AfxInMenuLoop may still answer true right after this call.
BOOL EndMenu()
{
    if (!g_loop.bActive)
        return FALSE;
    CloseOpenPopups();
    return TRUE;
}

// Acts for the window that owns the running loop only, so another window being cancelled leaves
// the menu open.
void AfxCancelMenus(CWnd* pWnd)
{
    if (g_loop.bActive && pWnd != nullptr && g_loop.pOwner == pWnd)
        CloseOpenPopups();
}

bool AfxInMenuLoop()
{
    return g_loop.bActive;
}

// ---------------------------------------------------------------------------
// system menus

namespace
{

// Keeps a window's menu between requests, so that the program's changes to it last. The key is the
// window's address, so the entry has to go, through AfxDestroySystemMenu, before the window does.
std::map<const CWnd*, HMENU> g_systemMenus;

// Greys what the window's state does not allow, as the system does each
// time the menu is asked for.
void UpdateSystemMenu(CWnd* pWnd, HMENU hMenu)
{
    const DWORD style = pWnd->GetStyle();
    const bool bMax = pWnd->IsZoomed() != FALSE;
    const bool bMin = pWnd->IsIconic() != FALSE;
    const auto enable = [hMenu](UINT nID, bool bOn) {
        ::EnableMenuItem(hMenu, nID, MF_BYCOMMAND | (bOn ? MF_ENABLED : MF_GRAYED));
    };
    // A maximized window with all these styles keeps Restore and Minimize, while Move, Size and
    // Maximize are gray. A minimized one keeps Restore, Move and Maximize.
    enable(SC_RESTORE, bMax || bMin);
    enable(SC_MOVE, !bMax);
    enable(SC_SIZE, !bMax && !bMin && (style & WS_THICKFRAME) != 0);
    enable(SC_MINIMIZE, !bMin && (style & WS_MINIMIZEBOX) != 0);
    enable(SC_MAXIMIZE, !bMax && (style & WS_MAXIMIZEBOX) != 0);
    ::SetMenuDefaultItem(hMenu, SC_CLOSE, FALSE);
}

} // namespace

HMENU AfxGetSystemMenu(CWnd* pWnd, BOOL bRevert)
{
    if (pWnd == nullptr || !AfxIsLiveWindow(pWnd))
        return nullptr;
    auto it = g_systemMenus.find(pWnd);
    // Reverting throws the edited menu away and goes on to make a standard one, whose handle is
    // returned. A handle to the old menu is invalid from here.
    if (bRevert && it != g_systemMenus.end())
    {
        ::DestroyMenu(it->second);
        g_systemMenus.erase(it);
        it = g_systemMenus.end();
    }
    if (it == g_systemMenus.end())
    {
        HMENU hMenu = ::CreatePopupMenu();
        // A child window gets other shortcut texts and an entry for the next window. The literals
        // below are split where a hex digit such as C or E follows an escape, which would
        // otherwise be read as part of that escape.
        const bool bChild = (pWnd->GetStyle() & WS_CHILD) != 0;
        ::AppendMenu(hMenu, MF_STRING, SC_RESTORE,
                     "\x8c\xb3\x82\xcc\x83T\x83"
                     "C\x83Y\x82\xc9\x96\xdf\x82\xb7(&R)");              // 元のサイズに戻す
        ::AppendMenu(hMenu, MF_STRING, SC_MOVE, "\x88\xda\x93\xae(&M)"); // 移動
        ::AppendMenu(hMenu, MF_STRING, SC_SIZE,
                     "\x83T\x83"
                     "C\x83Y\x95\xcf\x8dX(&S)");                                     // サイズ変更
        ::AppendMenu(hMenu, MF_STRING, SC_MINIMIZE, "\x8d\xc5\x8f\xac\x89\xbb(&N)"); // 最小化
        ::AppendMenu(hMenu, MF_STRING, SC_MAXIMIZE, "\x8d\xc5\x91\xe5\x89\xbb(&X)"); // 最大化
        ::AppendMenu(hMenu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenu(hMenu, MF_STRING, SC_CLOSE,
                     bChild ? "\x95\xc2\x82\xb6\x82\xe9(&C)\tCtrl+F4"
                            : "\x95\xc2\x82\xb6\x82\xe9(&C)\tAlt+F4"); // 閉じる
        if (bChild)
        {
            ::AppendMenu(hMenu, MF_SEPARATOR, 0, nullptr);
            ::AppendMenu(hMenu, MF_STRING, SC_NEXTWINDOW,
                         "\x8e\x9f\x82\xcc\x83"
                         "E\x83"
                         "B\x83\x93\x83h\x83"
                         "E(&T)\tCtrl+F6"); // 次のウィンドウ
        }
        // With this mark TrackPopupMenu posts WM_SYSCOMMAND instead of WM_COMMAND, and the popup
        // messages say that the menu is a system menu.
        Valid(hMenu)->pSysMenuOf = pWnd;
        it = g_systemMenus.emplace(pWnd, hMenu).first;
    }
    // Done for a menu that already existed too; TrackPopupMenu calls this function for that effect
    // alone.
    UpdateSystemMenu(pWnd, it->second);
    return it->second;
}

// Does nothing for a window that has no entry, which is the case when its system menu was not
// asked for.
void AfxDestroySystemMenu(CWnd* pWnd)
{
    const auto it = g_systemMenus.find(pWnd);
    if (it == g_systemMenus.end())
        return;
    ::DestroyMenu(it->second);
    g_systemMenus.erase(it);
}

// ---------------------------------------------------------------------------
// CMenu

CMenu::~CMenu()
{
    // A CMenu that still holds its menu takes the menu with it. Call Detach first if the menu has
    // to live on, for instance as another menu's popup.
    if (m_hMenu != nullptr)
        DestroyMenu();
}

// An attached CMenu comes first, so the program gets its own object back. Otherwise a wrapper is
// made once and kept in the menu: later calls give the same pointer, which dies with the menu and
// must not be deleted by the caller.
CMenu* CMenu::FromHandle(HMENU hMenu)
{
    MenuData* pMenu = Valid(hMenu);
    if (pMenu == nullptr)
        return nullptr;
    if (pMenu->pAttached != nullptr)
        return pMenu->pAttached;
    if (!pMenu->pWrapper)
    {
        pMenu->pWrapper = std::make_unique<CMenu>();
        // The wrapper does not own the handle: it never destroys it.
        pMenu->pWrapper->m_hMenu = hMenu;
    }
    return pMenu->pWrapper.get();
}

// Fails for an invalid handle and for an object that already holds one, so a held handle is not
// overwritten. The pointer back to this object lets FromHandle find it and DestroyTree clear it.
BOOL CMenu::Attach(HMENU hNewMenu)
{
    MenuData* pMenu = Valid(hNewMenu);
    if (pMenu == nullptr || m_hMenu != nullptr)
        return FALSE;
    m_hMenu = hNewMenu;
    pMenu->pAttached = this;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU hMenu = m_hMenu;
    // A wrapper holds a handle without being the attached object, so the link is cleared only if
    // it points here.
    if (MenuData* pMenu = Valid(hMenu); pMenu != nullptr && pMenu->pAttached == this)
        pMenu->pAttached = nullptr;
    m_hMenu = nullptr;
    return hMenu;
}

BOOL CMenu::CreateMenu()
{
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu()
{
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    // A handle that is not a live menu is refused by Attach, and the load then returns FALSE.
    return Attach(AfxLoadMenu(nIDResource));
}

BOOL CMenu::LoadMenu(LPCSTR lpszResourceName)
{
    return Attach(AfxLoadMenu(lpszResourceName));
}

BOOL CMenu::DestroyMenu()
{
    // For a wrapper, the ::DestroyMenu below deletes this very object along with the menu, so no
    // member may be touched after that call.
    MenuData* pMenu = Valid(m_hMenu);
    if (pMenu == nullptr)
    {
        m_hMenu = nullptr;
        return FALSE;
    }
    // A wrapper handed out by FromHandle is kept by the menu itself.
    if (pMenu->pWrapper.get() == this)
        return ::DestroyMenu(m_hMenu);
    // Detached first, so m_hMenu is already null when the menu goes.
    HMENU hMenu = Detach();
    return ::DestroyMenu(hMenu);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem)
{
    // The leading :: is needed here and in the methods below: inside the class the bare name would
    // find the method itself. An object without a menu passes null, which the function turns away.
    return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem)
{
    return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem)
{
    return ::ModifyMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck);
}
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}
BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos)
{
    return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos);
}
UINT CMenu::GetDefaultItem(UINT gmdiFlags, BOOL fByPos)
{
    // The flags and fByPos change places on the way. Both are integers, so a mix-up would still
    // compile.
    return ::GetMenuDefaultItem(m_hMenu, fByPos, gmdiFlags);
}
BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked)
{
    // A null bitmap leaves that state without a mark of its own, and FillQMenu falls back on the
    // item's bitmap or Qt's check.
    return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags,
                                pBmpUnchecked != nullptr ? static_cast<HBITMAP>(pBmpUnchecked->m_hObject) : nullptr,
                                pBmpChecked != nullptr ? static_cast<HBITMAP>(pBmpChecked->m_hObject) : nullptr);
}
int CMenu::GetMenuItemCount() const
{
    return ::GetMenuItemCount(m_hMenu);
}
UINT CMenu::GetMenuItemID(int nPos) const
{
    return ::GetMenuItemID(m_hMenu, nPos);
}
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    return ::GetMenuState(m_hMenu, nID, nFlags);
}
int CMenu::GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const
{
    return ::GetMenuString(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // The first call only measures, and the second copies with one byte more for the terminator.
    // If the item is not found both give 0 and rString ends up empty.
    const int n = ::GetMenuString(m_hMenu, nIDItem, nullptr, 0, nFlags);
    char* buf = rString.GetBuffer(n + 1);
    const int got = ::GetMenuString(m_hMenu, nIDItem, buf, n + 1, nFlags);
    rString.ReleaseBuffer(got);
    return got;
}
BOOL CMenu::GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos)
{
    return ::GetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}
BOOL CMenu::SetMenuItemInfo(UINT uItem, LPCMENUITEMINFO lpMenuItemInfo, BOOL fByPos)
{
    return ::SetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}
BOOL CMenu::InsertMenuItem(UINT uItem, LPCMENUITEMINFO lpMenuItemInfo, BOOL fByPos)
{
    return ::InsertMenuItem(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}
CMenu* CMenu::GetSubMenu(int nPos) const
{
    // Null when the position holds no live popup. The object belongs to the popup or to whoever
    // attached it, not to the caller.
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd != nullptr ? pWnd->m_hWnd : nullptr, lpRect);
}
