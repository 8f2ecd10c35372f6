/*
 * Holds id-to-text tables and searches a process-wide list of them in order, the first table with
 * the id winning. The list stores bare pointers it does not own, and one mutex is held through
 * each change and search. Putting a table first and restoring it form a pair: the index returned
 * by the first call is handed to the second.
 */
#include "framework/core/ResourceStrings.h"

#include "framework/core/TableChain.h"

#include <algorithm>
#include <mutex>
#include <vector>

CStringTable::CStringTable(const CStringTableEntry* pEntries, std::size_t nCount)
{
    m_strings.reserve(nCount);
    // emplace does nothing for an id already present, which is what makes the first entry win.
    for (std::size_t i = 0; i < nCount; ++i)
        m_strings.emplace(pEntries[i].nID, CString(pEntries[i].pszText));
}

bool CStringTable::Lookup(UINT nID, CString& rString) const
{
    const auto it = m_strings.find(nID);
    if (it == m_strings.end())
        return false;
    rString = it->second;
    return true;
}

namespace
{

struct ResourceChain
{
    std::mutex mutex;
    std::vector<const CStringTable*> tables;
};

// Built on first use and never destroyed: modules register and remove their
// tables from their own static initialisers and destructors, whose order
// against this library's is not fixed.
ResourceChain& Chain()
{
    static ResourceChain* chain = new ResourceChain;
    return *chain;
}

} // namespace

void AfxAddResourceTable(const CStringTable* pTable)
{
    if (!pTable)
        return;
    ResourceChain& chain = Chain();
    std::lock_guard lock(chain.mutex);
    if (std::find(chain.tables.begin(), chain.tables.end(), pTable) == chain.tables.end())
        chain.tables.push_back(pTable);
}

void AfxRemoveResourceTable(const CStringTable* pTable)
{
    ResourceChain& chain = Chain();
    std::lock_guard lock(chain.mutex);
    // A table that is not in the chain matches nothing, so removing it twice does no harm.
    std::erase(chain.tables, pTable);
}

int AfxPutResourceTableFirst(const CStringTable* pTable)
{
    if (!pTable)
        return -1;
    ResourceChain& chain = Chain();
    std::lock_guard lock(chain.mutex);
    return TableChainPutFirst(chain.tables, pTable);
}

void AfxRestoreResourceTable(const CStringTable* pTable, int nIndex)
{
    if (!pTable)
        return;
    ResourceChain& chain = Chain();
    std::lock_guard lock(chain.mutex);
    TableChainPutBack(chain.tables, pTable, nIndex);
}

bool AfxLoadResourceString(UINT nID, CString& rString)
{
    ResourceChain& chain = Chain();
    std::lock_guard lock(chain.mutex);
    for (const CStringTable* pTable : chain.tables)
    {
        // Lookup writes rString only on a hit, so a miss in all tables leaves the caller's string
        // as it was.
        if (pTable->Lookup(nID, rString))
            return true;
    }
    return false;
}
