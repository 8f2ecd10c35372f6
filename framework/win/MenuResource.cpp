/*
 * Finds a menu template by number or name and builds a menu from its rows. AfxLoadMenu asks the
 * registered tables in turn under g_mutex and stops at the first match; LoadMenuIndirect then
 * turns the rows found into a menu through the recursive BuildLevel. The functions that add,
 * remove, put first and restore a table change the same list under the same mutex.
 */
#include "framework/win/MenuResource.h"

#include "framework/core/String.h"
#include "framework/core/TableChain.h"
#include "framework/win/Menu.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace
{

std::mutex g_mutex;
std::vector<const CMenuResourceTable*> g_tables;

bool IsNumberName(LPCSTR lpsz)
{
    // A value below 0x10000 is a number carried in the pointer, so it must not be read as text.
    return (reinterpret_cast<UINT_PTR>(lpsz) >> 16) == 0;
}

// Builds the rows of one level into hMenu; false when they run out early.
bool BuildLevel(HMENU hMenu, const MENUTEMPLATEITEM* pItems, std::size_t nCount, std::size_t& i)
{
    while (i < nCount)
    {
        // i is shared with the nested calls, so after a popup this level goes on at the row behind
        // the popup's last item.
        const MENUTEMPLATEITEM& row = pItems[i++];
        const UINT flags = row.nFlags & ~(MF_END | MF_POPUP);
        if (row.nFlags & MF_POPUP)
        {
            HMENU hSub = CreatePopupMenu();
            if (!BuildLevel(hSub, pItems, nCount, i))
            {
                // hSub is not attached to hMenu yet, so destroying hMenu would not reach it.
                DestroyMenu(hSub);
                return false;
            }
            AppendMenu(hMenu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(hSub), row.pszText);
        }
        else if (row.nFlags & MF_SEPARATOR)
        {
            AppendMenu(hMenu, MF_SEPARATOR, 0, nullptr);
        }
        else
        {
            AppendMenu(hMenu, flags, row.nID, row.pszText);
        }
        // row is still the popup's own row here, although i has moved past its items. In the
        // header's example the File popup returns with i at 4, and the Help row, which has MF_END
        // itself, closes the top level.
        if (row.nFlags & MF_END)
            return true;
    }
    return false;
}

} // namespace

// Copies the entries but not the names and rows they point to, which must outlive the table.
CMenuResourceTable::CMenuResourceTable(const CMenuResource* pMenus, std::size_t nCount)
    : m_menus(pMenus, pMenus + nCount)
{
}

const CMenuResource* CMenuResourceTable::Find(LPCSTR lpszName) const
{
    if (lpszName == nullptr)
        return nullptr;
    if (IsNumberName(lpszName))
    {
        const UINT nID = static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpszName));
        for (const CMenuResource& menu : m_menus)
        {
            if (menu.nID == nID && menu.nID != 0)
                return &menu;
        }
        return nullptr;
    }
    // "#123" is looked up as number 123. The mask keeps the value below 0x10000, so the nested
    // call ends in the number branch, or at the null test for "#0".
    if (lpszName[0] == '#')
        return Find(reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(std::strtoul(lpszName + 1, nullptr, 10) & 0xFFFF)));
    for (const CMenuResource& menu : m_menus)
    {
        if (menu.pszName != nullptr && CString(menu.pszName).CompareNoCase(lpszName) == 0)
            return &menu;
    }
    return nullptr;
}

void AfxAddMenuResourceTable(const CMenuResourceTable* pTable)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Adding a table again leaves it at its old place in the search order.
    if (pTable != nullptr && std::find(g_tables.begin(), g_tables.end(), pTable) == g_tables.end())
        g_tables.push_back(pTable);
}

int AfxPutMenuResourceTableFirst(const CMenuResourceTable* pTable)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return pTable != nullptr ? TableChainPutFirst(g_tables, pTable) : -1;
}

void AfxRestoreMenuResourceTable(const CMenuResourceTable* pTable, int nIndex)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (pTable != nullptr)
        TableChainPutBack(g_tables, pTable, nIndex);
}

void AfxRemoveMenuResourceTable(const CMenuResourceTable* pTable)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_tables.erase(std::remove(g_tables.begin(), g_tables.end(), pTable), g_tables.end());
}

HMENU LoadMenuIndirect(const MENUTEMPLATEITEM* pItems, std::size_t nCount)
{
    HMENU hMenu = CreateMenu();
    std::size_t i = 0;
    // No rows give an empty menu; BuildLevel would report failure here, since it meets no MF_END.
    if (nCount == 0)
        return hMenu;
    if (!BuildLevel(hMenu, pItems, nCount, i))
    {
        DestroyMenu(hMenu);
        return nullptr;
    }
    return hMenu;
}

HMENU AfxLoadMenu(LPCSTR lpszResourceName)
{
    const CMenuResource* pFound = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (const CMenuResourceTable* pTable : g_tables)
        {
            pFound = pTable->Find(lpszResourceName);
            if (pFound != nullptr)
                break;
        }
    }
    return pFound != nullptr ? LoadMenuIndirect(pFound->pItems, pFound->nCount) : nullptr;
}

HMENU AfxLoadMenu(UINT nIDResource)
{
    // Number 0 becomes a null name, which Find answers with null, so no menu is loaded.
    return AfxLoadMenu(reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(nIDResource & 0xFFFF)));
}
