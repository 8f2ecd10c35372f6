// The viewer module's own string table (code page 932), generated from
// GlimraStrings.txt. The module's entries put it first in the process's
// chain while they run.
#pragma once

#include "framework/core/ResourceStrings.h"
#include "framework/core/String.h"

const CStringTable& GlimraStringTable();

constexpr UINT IDS_GLIMRA_APP_TITLE = 57344;

// The text of the id in the viewer's own table; empty when it has none.
inline CString GlimraString(UINT nID)
{
    CString str;
    GlimraStringTable().Lookup(nID, str);
    return str;
}
