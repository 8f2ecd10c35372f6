// File attributes the program reads and changes.
#pragma once

#include "framework/core/Types.h"

// Makes a regular file (code page 932 path) that its owner may not write
// writable again (the read-only mark); anything else is left as it is.
void ClearReadOnlyMark(const char* pszPath);

// The read-only mark of a file or folder (code page 932 path): set, no one
// may write it; cleared, its owner may again. Links are followed. False when
// it cannot be read or changed.
bool SetReadOnlyMark(const char* pszPath, bool bReadOnly);

// A regular file's length; false for anything else (a folder, a pipe, a
// device) or a file that cannot be reached.
bool RegularFileLength(const char* pszPath, ULONGLONG& nLength);
