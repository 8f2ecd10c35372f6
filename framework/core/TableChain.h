// The resource chains (strings, dialog templates, menus) are lists of a
// module's tables searched in order; a module's entry puts its own tables
// first for the call and back where they stood afterwards.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// Moves the table to the front (adding it when absent); answers where it
// stood, -1 when it was absent.
template <class T> int TableChainPutFirst(std::vector<const T*>& tables, const T* pTable)
{
    const auto it = std::find(tables.begin(), tables.end(), pTable);
    const int nIndex = it == tables.end() ? -1 : static_cast<int>(it - tables.begin());
    if (it != tables.end())
        tables.erase(it);
    tables.insert(tables.begin(), pTable);
    return nIndex;
}

// Puts the table back at that place, or takes it out for -1.
template <class T> void TableChainPutBack(std::vector<const T*>& tables, const T* pTable, int nIndex)
{
    std::erase(tables, pTable);
    if (nIndex >= 0)
        tables.insert(tables.begin() + std::min<std::size_t>(static_cast<std::size_t>(nIndex), tables.size()), pTable);
}
