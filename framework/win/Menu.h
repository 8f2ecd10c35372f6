// Menus: the platform's menu model (items by position or by command, popups,
// separators, check and radio marks, greyed items, default item, check-mark
// and item bitmaps, column breaks, item data) kept in our own structures, and
// shown through Qt (QMenu, QMenuBar) only while they are on screen. CMenu
// wraps a menu handle as the framework does; FromHandle gives the CMenu
// attached to a handle, or a wrapper the menu itself keeps.
//
// Kept from the platform: a command lookup (MF_BYCOMMAND) searches the
// popups too, depth first in position order; GetMenuItemID of a popup is -1;
// GetMenuState of a popup has its item count in the high byte; destroying a
// menu destroys its popups, removing an item does not; CheckMenuItem and
// EnableMenuItem return the previous state or -1 (0xFFFFFFFF) when the item
// is missing; TrackPopupMenu sends WM_INITMENUPOPUP before a popup opens and
// returns the chosen command with TPM_RETURNCMD (else posts WM_COMMAND).
// Texts are code page 932 with "&" mnemonics and a tab before the key text.
//
// The menu loop tells the owner window, in the platform's order:
// WM_ENTERMENULOOP, WM_INITMENU (the menu bar, or the tracked popup),
// WM_INITMENUPOPUP before each popup opens, WM_MENUSELECT as items are
// highlighted, WM_UNINITMENUPOPUP as each popup closes, WM_MENUSELECT with
// flags 0xFFFF and no menu, WM_EXITMENULOOP, then the chosen command.
// Owner-drawn items (MFT_OWNERDRAW) are measured (WM_MEASUREITEM) each time
// their popup opens and drawn (WM_DRAWITEM) by the owner window, ODT_MENU,
// with the menu handle as the item's window; a key that is no item's
// mnemonic asks the owner with WM_MENUCHAR. WM_CANCELMODE reaching the
// owner ends the menu. Commands of a window's system menu arrive as
// WM_SYSCOMMAND.
#pragma once

#include "framework/core/Object.h"
#include "framework/core/String.h"
#include "framework/gdi/GdiDefs.h"
#include "framework/win/WinDefs.h"

#include <memory>
#include <vector>

class CBitmap;
class CWnd;
class QMenu;
class QWidget;

// Flags of AppendMenu, InsertMenu, ModifyMenu and the state functions
constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_DELETE = 0x0200;
constexpr UINT MF_REMOVE = 0x1000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_USECHECKBITMAPS = 0x0200;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_UNHILITE = 0x0000;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_SYSMENU = 0x2000;
constexpr UINT MF_HELP = 0x4000;
constexpr UINT MF_RIGHTJUSTIFY = 0x4000;
constexpr UINT MF_MOUSESELECT = 0x8000;
// The last item of a level in a menu template
constexpr UINT MF_END = 0x0080;

// Whether a GetMenuState result is a separator's. A popup's state holds its
// item count in the high byte, over the separator bit, so it never is one;
// nor is a missing item's (-1).
constexpr bool IsMenuSeparatorState(UINT state)
{
    return (state & (MF_POPUP | MF_SEPARATOR)) == MF_SEPARATOR;
}

constexpr UINT MFT_STRING = MF_STRING;
constexpr UINT MFT_BITMAP = MF_BITMAP;
constexpr UINT MFT_MENUBARBREAK = MF_MENUBARBREAK;
constexpr UINT MFT_MENUBREAK = MF_MENUBREAK;
constexpr UINT MFT_OWNERDRAW = MF_OWNERDRAW;
constexpr UINT MFT_RADIOCHECK = 0x0200;
constexpr UINT MFT_SEPARATOR = MF_SEPARATOR;
constexpr UINT MFT_RIGHTORDER = 0x2000;
constexpr UINT MFT_RIGHTJUSTIFY = MF_RIGHTJUSTIFY;
constexpr UINT MFS_GRAYED = 0x0003;
constexpr UINT MFS_DISABLED = MFS_GRAYED;
constexpr UINT MFS_CHECKED = MF_CHECKED;
constexpr UINT MFS_HILITE = MF_HILITE;
constexpr UINT MFS_ENABLED = MF_ENABLED;
constexpr UINT MFS_UNCHECKED = MF_UNCHECKED;
constexpr UINT MFS_UNHILITE = MF_UNHILITE;
constexpr UINT MFS_DEFAULT = MF_DEFAULT;

constexpr UINT MIIM_STATE = 0x0001;
constexpr UINT MIIM_ID = 0x0002;
constexpr UINT MIIM_SUBMENU = 0x0004;
constexpr UINT MIIM_CHECKMARKS = 0x0008;
constexpr UINT MIIM_TYPE = 0x0010;
constexpr UINT MIIM_DATA = 0x0020;
constexpr UINT MIIM_STRING = 0x0040;
constexpr UINT MIIM_BITMAP = 0x0080;
constexpr UINT MIIM_FTYPE = 0x0100;

// TrackPopupMenu
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// GetMenuDefaultItem
constexpr UINT GMDI_USEDISABLED = 0x0001;
constexpr UINT GMDI_GOINTOPOPUPS = 0x0002;

struct MENUITEMINFO
{
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPSTR dwTypeData;
    UINT cch;
    HBITMAP hbmpItem;
};
using LPMENUITEMINFO = MENUITEMINFO*;
using LPCMENUITEMINFO = const MENUITEMINFO*;

struct MenuItemData
{
    UINT fType = MFT_STRING;
    UINT fState = MFS_ENABLED;
    UINT wID = 0;
    HMENU hSubMenu = nullptr;
    CString text;
    HBITMAP hbmpChecked = nullptr;
    HBITMAP hbmpUnchecked = nullptr;
    HBITMAP hbmpItem = nullptr;
    ULONG_PTR dwItemData = 0;
    bool bIndeterminate = false; // a three-state check shown as "partly"
};

class CMenu;

struct MenuData
{
    std::vector<MenuItemData> items;
    CMenu* pAttached = nullptr;      // the CMenu that owns the handle
    std::unique_ptr<CMenu> pWrapper; // FromHandle's wrapper otherwise
    unsigned revision = 0;           // bumped on every change
    CWnd* pSysMenuOf = nullptr;      // the window whose system menu this is
};

// WM_MENUCHAR answers (high word; the low word is the item's position)
constexpr UINT MNC_IGNORE = 0;
constexpr UINT MNC_CLOSE = 1;
constexpr UINT MNC_EXECUTE = 2;
constexpr UINT MNC_SELECT = 3;

// ---- the platform's menu functions
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU hMenu);
BOOL IsMenu(HMENU hMenu);
int GetMenuItemCount(HMENU hMenu);
UINT GetMenuItemID(HMENU hMenu, int nPos);
HMENU GetSubMenu(HMENU hMenu, int nPos);
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
int GetMenuString(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags);
BOOL AppendMenu(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL InsertMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL ModifyMenu(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
BOOL CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags);
BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
BOOL SetMenuDefaultItem(HMENU hMenu, UINT uItem, UINT fByPos);
UINT GetMenuDefaultItem(HMENU hMenu, UINT fByPos, UINT gmdiFlags);
BOOL SetMenuItemBitmaps(HMENU hMenu, UINT uPosition, UINT uFlags, HBITMAP hBitmapUnchecked, HBITMAP hBitmapChecked);
BOOL GetMenuItemInfo(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFO lpmii);
BOOL SetMenuItemInfo(HMENU hmenu, UINT item, BOOL fByPositon, LPCMENUITEMINFO lpmii);
BOOL InsertMenuItem(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFO lpmi);
// The chosen command with TPM_RETURNCMD (0 when none); otherwise TRUE when a
// command was chosen and posted to the window as WM_COMMAND.
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, LPCRECT prcRect);

// Ends the menu loop that runs now, whoever owns it.
BOOL EndMenu();
// Ends the menu loop whose owner is the window (WM_CANCELMODE's default).
void AfxCancelMenus(CWnd* pWnd);
// A menu loop runs now.
bool AfxInMenuLoop();
// The window's system menu, made with the items its style allows the
// first time it is asked for (bRevert makes it again); it goes with the
// window (AfxDestroySystemMenu).
HMENU AfxGetSystemMenu(CWnd* pWnd, BOOL bRevert);
void AfxDestroySystemMenu(CWnd* pWnd);

// Three-state check of a menu item: 2 shows the "partly" mark.
void AfxSetMenuItemIndeterminate(HMENU hMenu, UINT nPos, bool bIndeterminate);

class CMenu : public CObject
{
    DECLARE_DYNCREATE(CMenu)
public:
    CMenu() = default;
    ~CMenu() override; // destroys an attached menu
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;

    static CMenu* FromHandle(HMENU hMenu);
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    BOOL Attach(HMENU hNewMenu);
    HMENU Detach();

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // A menu resource of the chain (MenuResource.h) by number or name.
    BOOL LoadMenu(UINT nIDResource);
    BOOL LoadMenu(LPCSTR lpszResourceName);
    BOOL DestroyMenu();

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);
    UINT GetDefaultItem(UINT gmdiFlags, BOOL fByPos = FALSE);
    BOOL SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked);
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    BOOL GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE);
    BOOL SetMenuItemInfo(UINT uItem, LPCMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE);
    BOOL InsertMenuItem(UINT uItem, LPCMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE);
    CMenu* GetSubMenu(int nPos) const;
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
};

// A QMenu showing a menu, filled again from the model each time it opens
// (after WM_INITMENUPOPUP to pNotify, unless bNoNotify); choosing an item
// calls onCommand with its id. The caller owns the QMenu.
struct AfxMenuHooks
{
    CWnd* pNotify = nullptr;
    bool bNoNotify = false;
    bool bTopLevel = false;   // popups of a menu bar: index counts in the bar
    HMENU hMenuBar = nullptr; // the bar's menu (WM_INITMENU of its loop)
};
QMenu* AfxBuildQMenu(HMENU hMenu, UINT nIndex, const AfxMenuHooks& hooks, QWidget* pParent);
// Refills a QMenu built by AfxBuildQMenu from the menu's current items.
void AfxFillQMenu(QMenu* pMenu, HMENU hMenu, const AfxMenuHooks& hooks);
