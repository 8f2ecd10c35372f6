// File attributes the program reads and changes.
#pragma once

#include "framework/core/Types.h"

// Makes a regular file that its owner may not write writable again (the
// read-only mark); anything else is left as it is.
void ClearReadOnlyMark(const char* pszPath);

// A regular file's length; false for anything else (a folder, a pipe, a
// device) or a file that cannot be reached.
bool RegularFileLength(const char* pszPath, ULONGLONG& nLength);
