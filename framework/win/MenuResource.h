// Menu resources built in code: each module lists its menus as templates,
// one row per item in the order of the platform's menu resource: a popup row
// (MF_POPUP) is followed by its items, and the last row of each level carries
// MF_END. Texts are code page 932 with "&" mnemonics and, after a tab, the
// key text; a separator row is MF_SEPARATOR with no text. Tables are searched
// in the order they were added, as the string tables are.
//
//     {MF_POPUP, 0, "File(&F)"},
//         {0, ID_FILE_NEW, "New(&N)\tCtrl+N"},
//         {MF_SEPARATOR, 0, nullptr},
//         {MF_END, ID_APP_EXIT, "Exit(&X)"},
//     {MF_POPUP | MF_END, 0, "Help(&H)"},
//         {MF_END, ID_APP_ABOUT, "About(&A)..."},
#pragma once

#include "framework/core/Types.h"
#include "framework/win/Menu.h"
#include "framework/win/WinDefs.h"

#include <cstddef>
#include <string>
#include <vector>

struct MENUTEMPLATEITEM
{
    UINT nFlags; // MF_POPUP, MF_SEPARATOR, MF_END, MF_GRAYED, MF_CHECKED, MF_MENUBARBREAK, ...
    UINT nID;
    const char* pszText;
};

struct CMenuResource
{
    UINT nID;            // the menu's number, or 0 for a menu known by name
    const char* pszName; // the menu's name, or null
    const MENUTEMPLATEITEM* pItems;
    std::size_t nCount;
};

class CMenuResourceTable
{
public:
    CMenuResourceTable(const CMenuResource* pMenus, std::size_t nCount);
    template <std::size_t N> explicit CMenuResourceTable(const CMenuResource (&menus)[N]) : CMenuResourceTable(menus, N)
    {
    }
    // lpszName: a number made into a name (its low word) or a name compared
    // without regard to ASCII case.
    const CMenuResource* Find(LPCSTR lpszName) const;

private:
    std::vector<CMenuResource> m_menus;
};

// The table must stay alive until it is removed.
void AfxAddMenuResourceTable(const CMenuResourceTable* pTable);
void AfxRemoveMenuResourceTable(const CMenuResourceTable* pTable);
// For the module-state guard: first for a call, then back (TableChain.h).
int AfxPutMenuResourceTableFirst(const CMenuResourceTable* pTable);
void AfxRestoreMenuResourceTable(const CMenuResourceTable* pTable, int nIndex);

// A new menu from the first table that has the resource; null when none has.
HMENU AfxLoadMenu(UINT nIDResource);
HMENU AfxLoadMenu(LPCSTR lpszResourceName);
// A new menu from template rows; null when the rows do not nest properly.
HMENU LoadMenuIndirect(const MENUTEMPLATEITEM* pItems, std::size_t nCount);
