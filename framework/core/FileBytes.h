// Whole files by their stored (code page 932) names, for callers that need
// no file object: the name is turned into the system's the same way CFile
// does.
#pragma once

#include "framework/core/Types.h"

#include <vector>

// The whole file, when it can be read and holds at most nMaxBytes.
bool ReadFileBytes(const char* lpszFileName, std::vector<BYTE>& bytes, ULONGLONG nMaxBytes);
// Deletes the file; FALSE when it could not (it never throws).
BOOL DeleteFile(const char* lpszFileName);
