// Menus built at run time: the page list, the Send To menu, the zoom submenu,
// the colour commands, popup menus kept in step with the command updates,
// and the menu of a right-button drop.
#pragma once

#include "framework/core/Array.h"
#include "framework/core/Types.h"
#include "framework/win/Menu.h"

class CBitmap;
class CWnd;

// The page list's commands: the first page's command and the number of pages
// that get one. They stay below the system commands (0xF000 and up).
constexpr UINT kPageMenuFirstCommand = 0xEC00;
constexpr int kPageMenuMaxPages = 0xF000 - 0xEC00;

// Lists the pages before the menu's first separator: "(&1)name" to
// "(&9)name", then "(&A)name" to "(&Z)name", then the names alone; the
// current page is checked with the radio mark. A list made before is
// replaced.
void FillPageMenu(CMenu* pMenu, const CStringArray& pageNames, int nCurrentPage);

// The sixteen colour commands (33135-33150) and their colours.
COLORREF ColorForCommand(UINT nID);   // (COLORREF)-1 for another id
UINT CommandForColor(COLORREF color); // 33297 (no colour) when none has it

// Replaces the menu's items with the Send To items (menu resource 543).
void BuildSendToMenu(CMenu* pMenu, BOOL bExcludeMail);
// The zoom submenu's texts and radio check (fit mode 1 narrower side, 2 whole
// page, 0 the percentage); nothing for a null menu.
void UpdateZoomMenuItems(CMenu* pMenu, int nFitMode, int nPercent, UINT nFitTextID);
// The radio dot as the checked mark of every item with an id in the range.
void SetMenuRadioBitmaps(CMenu* pMenu, UINT nFirstID, UINT nLastID);
// The bitmap SetMenuRadioBitmaps uses (the main frame's); without one the
// items get the menu's own radio mark.
void SetRadioDotBitmap(CBitmap* pBitmap);
void MakeMenuItemDefault(CMenu* pMenu, UINT nItem, BOOL bByPosition);
// Runs the command updates of every submenu (WM_INITMENUPOPUP to the main
// window) and greys a submenu's item when nothing in it can be chosen.
void UpdatePopupMenuItems(CMenu* pMenu);
// Where a command lies: null when nowhere; the menu itself (position -1)
// when it is one of its items; else the menu holding the popup that contains
// it, with that popup's position.
CMenu* FindMenuItem(CMenu* pMenu, UINT nID, int* pnPosition);
// The action after a right-button drop: 2 move, 1 copy, 4 shortcut, 0 none.
int ShowDropActionMenu(CWnd* pWnd, int x, int y);
