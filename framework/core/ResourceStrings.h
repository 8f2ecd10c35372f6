// String tables and the process-wide resource chain that CString::LoadString
// reads. Each module (the program, Tamble, each wizard library) owns one table
// of id -> code-page-932 text and registers it; a lookup searches the tables
// in the order they were registered, as the platform searched the program's
// own resources before those of its extension libraries. Code that must read
// one particular module's text (the same id means different texts in
// different modules) asks that table directly with Lookup.
#pragma once

#include "framework/core/ModuleApi.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <cstddef>
#include <unordered_map>

struct CStringTableEntry
{
    UINT nID;
    const char* pszText; // code page 932 bytes
};

class TIVANE_MODULE_API CStringTable
{
public:
    // When an id appears twice, the first entry wins.
    CStringTable(const CStringTableEntry* pEntries, std::size_t nCount);
    template <std::size_t N> explicit CStringTable(const CStringTableEntry (&entries)[N]) : CStringTable(entries, N) {}

    // Sets rString and returns true when the table has the id; otherwise
    // leaves rString alone and returns false.
    bool Lookup(UINT nID, CString& rString) const;
    int GetCount() const { return static_cast<int>(m_strings.size()); }

private:
    std::unordered_map<UINT, CString> m_strings;
};

// Adds a table at the end of the chain (a table already in it stays where it
// is). The table must stay alive until it is removed.
void AfxAddResourceTable(const CStringTable* pTable);
void AfxRemoveResourceTable(const CStringTable* pTable);
// Moves the table to the front of the chain (adding it when absent) and
// answers where it stood (-1: absent); AfxRestoreResourceTable puts it back
// there, or takes it out for -1. The module-state guard reads a module's own
// texts first while its entry runs.
int AfxPutResourceTableFirst(const CStringTable* pTable);
void AfxRestoreResourceTable(const CStringTable* pTable, int nIndex);
// Searches the chain in registration order.
bool AfxLoadResourceString(UINT nID, CString& rString);
