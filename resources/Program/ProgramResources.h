// The program's own resources. Its string table is the first of the
// resource chain that CString::LoadString reads, with Tamble's table behind
// it; code that means a text of Tamble's table reads it through Tamble's
// loaders instead, as the same id can name another text here.
#pragma once

#include "resources/ResourceModule.h"

const CStringTable& ProgramStringTable();
const CResourceModule& ProgramResources();

// Puts the program's table and then Tamble's into the resource chain (once;
// later calls change nothing).
void RegisterProgramStringTables();

// What start-up registers: the string tables as above, then the program's
// menus and key tables.
void RegisterProgramResources();
