// File attributes the program changes.
#pragma once

// Makes a regular file that its owner may not write writable again (the
// read-only mark); anything else is left as it is.
void ClearReadOnlyMark(const char* pszPath);
