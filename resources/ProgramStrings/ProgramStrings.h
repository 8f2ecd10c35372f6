// The program's own string table and the one way the program reads its
// texts. Kept apart from the program's other resources (menus, key tables,
// pictures), which belong to the window layer, so that the layers below it
// read the same texts the same way.
#pragma once

#include "framework/core/ResourceStrings.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

const CStringTable& ProgramStringTable();

// Puts the program's table and then Tamble's into the resource chain (once;
// later calls change nothing).
void RegisterProgramStringTables();

// The text of a program string: the resource chain that CString::LoadString
// reads, with the program's table and Tamble's registered first, so the
// program's text wins where both tables use the number. Empty when no table
// has it. Code that means Tamble's text of a shared number reads it through
// Tamble's loaders instead.
CString LoadProgramString(UINT nID);
