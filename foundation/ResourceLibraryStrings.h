// Texts of the resource library's own string table. The same id can mean
// another text in the program's table, so these reads never go through the
// resource chain: the resource library registers its table here when it is
// loaded.
#pragma once

#include "framework/core/ResourceStrings.h"
#include "framework/core/String.h"

// Sets the table that LoadResString reads (null: none). The table must stay
// alive while it is set.
void SetResourceLibraryStringTable(const CStringTable* pTable);

// The entry of the resource library's table, cut to 255 bytes (never inside
// a double-byte character); empty when the id or the table is missing.
CString LoadResString(UINT nID);
