#include "framework/win/Menu.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/GdiObjectData.h"
#include "framework/win/MenuResource.h"
#include "framework/win/WndPrivate.h"

#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QPixmap>

#include <algorithm>
#include <cstring>
#include <unordered_set>

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace
{

std::unordered_set<const MenuData*> g_menus;

MenuData* Valid(HMENU hMenu)
{
    return hMenu != nullptr && g_menus.count(hMenu) != 0 ? hMenu : nullptr;
}

// An item by position, or by command searched depth first through popups.
struct Found
{
    MenuData* pMenu = nullptr;
    int nPos = -1;
    MenuItemData* Item() const { return pMenu != nullptr ? &pMenu->items[static_cast<size_t>(nPos)] : nullptr; }
};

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
            continue;
        }
        if (!(item.fType & MFT_SEPARATOR) && item.wID == nID)
            return Found{pMenu, static_cast<int>(i)};
    }
    return Found{};
}

Found FindItem(HMENU hMenu, UINT uItem, bool bByPosition)
{
    MenuData* pMenu = Valid(hMenu);
    if (pMenu == nullptr)
        return Found{};
    if (bByPosition)
    {
        if (uItem >= pMenu->items.size())
            return Found{};
        return Found{pMenu, static_cast<int>(uItem)};
    }
    return FindByCommand(pMenu, uItem);
}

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
    if (uFlags & (MF_GRAYED | MF_DISABLED))
        item.fState |= MFS_GRAYED;
    if (uFlags & MF_CHECKED)
        item.fState |= MFS_CHECKED;
    if (uFlags & MF_DEFAULT)
        item.fState |= MFS_DEFAULT;
    if (uFlags & MF_POPUP)
        item.hSubMenu = reinterpret_cast<HMENU>(uIDNewItem);
    else
        item.wID = static_cast<UINT>(uIDNewItem);
    if (!(uFlags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && lpNewItem != nullptr)
        item.text = lpNewItem;
    return item;
}

void DestroyTree(MenuData* pMenu)
{
    g_menus.erase(pMenu);
    for (MenuItemData& item : pMenu->items)
    {
        if (MenuData* pSub = Valid(item.hSubMenu))
            DestroyTree(pSub);
    }
    if (pMenu->pAttached != nullptr)
        pMenu->pAttached->m_hMenu = nullptr;
    delete pMenu;
}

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

HMENU CreatePopupMenu()
{
    return CreateMenu();
}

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
    return item.hSubMenu != nullptr ? static_cast<UINT>(-1) : item.wID;
}

HMENU GetSubMenu(HMENU hMenu, int nPos)
{
    MenuData* pMenu = Valid(hMenu);
    if (pMenu == nullptr || nPos < 0 || static_cast<size_t>(nPos) >= pMenu->items.size())
        return nullptr;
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
    if (lpString == nullptr || cchMax <= 0)
        return text.GetLength();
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
    HMENU hSub = f.Item()->hSubMenu;
    f.pMenu->items.erase(f.pMenu->items.begin() + f.nPos);
    Touch(f.pMenu);
    if (hSub != nullptr)
        DestroyMenu(hSub);
    return TRUE;
}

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

BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable)
{
    const Found f = FindItem(hMenu, uIDEnableItem, (uEnable & MF_BYPOSITION) != 0);
    MenuItemData* pItem = f.Item();
    if (pItem == nullptr)
        return -1;
    const UINT previous = pItem->fState & MFS_GRAYED;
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
            if (nPos < 0)
                return FALSE;
        }
    }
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
        if ((item.fState & MFS_GRAYED) && !(gmdiFlags & GMDI_USEDISABLED))
            return static_cast<UINT>(-1);
        if (item.hSubMenu != nullptr && (gmdiFlags & GMDI_GOINTOPOPUPS))
        {
            const UINT sub = GetMenuDefaultItem(item.hSubMenu, fByPos, gmdiFlags);
            if (sub != static_cast<UINT>(-1))
                return sub;
        }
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
    if (mask & (MIIM_TYPE | MIIM_STRING))
    {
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

static void ApplyItemInfo(MenuItemData& item, LPCMENUITEMINFO lpmii)
{
    const UINT mask = lpmii->fMask;
    if (mask & (MIIM_TYPE | MIIM_FTYPE))
        item.fType = lpmii->fType;
    if (mask & MIIM_STATE)
        item.fState = lpmii->fState;
    if (mask & MIIM_ID)
        item.wID = lpmii->wID;
    if (mask & MIIM_SUBMENU)
        item.hSubMenu = lpmii->hSubMenu;
    if (mask & MIIM_CHECKMARKS)
    {
        item.hbmpChecked = lpmii->hbmpChecked;
        item.hbmpUnchecked = lpmii->hbmpUnchecked;
    }
    if (mask & MIIM_DATA)
        item.dwItemData = lpmii->dwItemData;
    if (mask & MIIM_BITMAP)
        item.hbmpItem = lpmii->hbmpItem;
    if ((mask & MIIM_STRING) || ((mask & MIIM_TYPE) && !(lpmii->fType & (MFT_SEPARATOR | MFT_BITMAP))))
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
// showing menus through Qt

void AfxFillQMenu(QMenu* pQMenu, HMENU hMenu, const AfxMenuHooks& hooks)
{
    pQMenu->clear();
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
        const MenuItemData& item = pMenu->items[i];
        if (item.fType & MFT_SEPARATOR)
        {
            pQMenu->addSeparator();
            continue;
        }
        QAction* pAction = nullptr;
        if (Valid(item.hSubMenu) != nullptr)
        {
            AfxMenuHooks subHooks = hooks;
            subHooks.bTopLevel = false;
            QMenu* pSub = AfxBuildQMenu(item.hSubMenu, static_cast<UINT>(i), subHooks, pQMenu);
            pSub->setTitle(ToQString(item.text));
            pAction = pQMenu->addMenu(pSub);
        }
        else
        {
            pAction = pQMenu->addAction(ToQString(item.text));
            pAction->setData(QVariant::fromValue(item.wID));
        }
        pAction->setEnabled(!(item.fState & MFS_GRAYED));
        const bool bChecked = (item.fState & MFS_CHECKED) != 0;
        const HBITMAP hMark = bChecked ? item.hbmpChecked : item.hbmpUnchecked;
        if (hMark != nullptr || item.hbmpItem != nullptr)
        {
            const QImage image = BitmapImage(hMark != nullptr ? hMark : item.hbmpItem);
            if (!image.isNull())
                pAction->setIcon(QIcon(QPixmap::fromImage(image)));
        }
        if (bChecked && hMark == nullptr)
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
        if (item.fState & MFS_DEFAULT)
        {
            QFont font = pAction->font();
            font.setBold(true);
            pAction->setFont(font);
        }
        if (hooks.pNotify != nullptr && !hooks.bNoNotify)
        {
            CWnd* pNotify = hooks.pNotify;
            const UINT nID = Valid(item.hSubMenu) != nullptr ? static_cast<UINT>(i) : item.wID;
            const UINT nFlags = (Valid(item.hSubMenu) != nullptr ? MF_POPUP : 0) | (item.fState & MFS_GRAYED) |
                                (bChecked ? MF_CHECKED : 0) | MF_HILITE;
            QObject::connect(pAction, &QAction::hovered, pAction, [pNotify, nID, nFlags, hMenu]() {
                if (AfxIsLiveWindow(pNotify))
                    ::SendMessage(pNotify, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(nID), static_cast<WORD>(nFlags)),
                                  reinterpret_cast<LPARAM>(hMenu));
            });
        }
    }
}

QMenu* AfxBuildQMenu(HMENU hMenu, UINT nIndex, const AfxMenuHooks& hooks, QWidget* pParent)
{
    auto* pQMenu = new QMenu(pParent);
    QObject::connect(pQMenu, &QMenu::aboutToShow, pQMenu, [pQMenu, hMenu, nIndex, hooks]() {
        if (!IsMenu(hMenu))
            return;
        if (hooks.pNotify != nullptr && !hooks.bNoNotify && AfxIsLiveWindow(hooks.pNotify))
            ::SendMessage(hooks.pNotify, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu),
                          MAKELPARAM(static_cast<WORD>(nIndex), 0));
        AfxFillQMenu(pQMenu, hMenu, hooks);
    });
    AfxFillQMenu(pQMenu, hMenu, hooks);
    return pQMenu;
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, LPCRECT)
{
    if (!IsMenu(hMenu) || QApplication::instance() == nullptr)
        return FALSE;
    AfxMenuHooks hooks;
    hooks.pNotify = AfxIsLiveWindow(hWnd) ? hWnd : nullptr;
    hooks.bNoNotify = (uFlags & TPM_NONOTIFY) != 0;
    std::unique_ptr<QMenu> pQMenu(AfxBuildQMenu(hMenu, 0, hooks, hWnd != nullptr ? hWnd->GetWidget() : nullptr));
    QPoint at(x, y);
    const QSize size = pQMenu->sizeHint();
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
    if (pChosen == nullptr)
        pChosen = pReturned;
    UINT nCmd = 0;
    if (pChosen != nullptr && pChosen->menu() == nullptr && pChosen->data().isValid())
        nCmd = pChosen->data().toUInt();
    if (hooks.pNotify != nullptr && !hooks.bNoNotify && AfxIsLiveWindow(hooks.pNotify))
        ::SendMessage(hooks.pNotify, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    if (uFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(nCmd);
    if (nCmd == 0)
        return FALSE;
    if (AfxIsLiveWindow(hWnd))
        ::PostMessage(hWnd, WM_COMMAND, nCmd, 0);
    return TRUE;
}

// ---------------------------------------------------------------------------
// CMenu

CMenu::~CMenu()
{
    if (m_hMenu != nullptr)
        DestroyMenu();
}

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
    return Attach(AfxLoadMenu(nIDResource));
}

BOOL CMenu::LoadMenu(LPCSTR lpszResourceName)
{
    return Attach(AfxLoadMenu(lpszResourceName));
}

BOOL CMenu::DestroyMenu()
{
    MenuData* pMenu = Valid(m_hMenu);
    if (pMenu == nullptr)
    {
        m_hMenu = nullptr;
        return FALSE;
    }
    // A wrapper handed out by FromHandle is kept by the menu itself.
    if (pMenu->pWrapper.get() == this)
        return ::DestroyMenu(m_hMenu);
    HMENU hMenu = Detach();
    return ::DestroyMenu(hMenu);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem)
{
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
    return ::GetMenuDefaultItem(m_hMenu, fByPos, gmdiFlags);
}
BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked)
{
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
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd != nullptr ? pWnd->m_hWnd : nullptr, lpRect);
}
