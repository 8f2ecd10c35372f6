// The program's own resources. Its string table is the first of the
// resource chain that CString::LoadString reads, with Tamble's table behind
// it; code that means a text of Tamble's table reads it through Tamble's
// loaders instead, as the same id can name another text here.
#pragma once

#include "resources/ProgramStrings/ProgramStrings.h"
#include "resources/ResourceModule.h"

const CResourceModule& ProgramResources();

// What start-up registers: the string tables (RegisterProgramStringTables),
// then the program's menus, key tables and toolbars.
void RegisterProgramResources();
