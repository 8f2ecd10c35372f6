// Texts of the resource library's string table.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

// The text of string nID of the resource library (never the program's own
// table, where some ids name other texts), at most 255 bytes; empty when the
// id does not exist.
CString LoadResString(UINT nID);
