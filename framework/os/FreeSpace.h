// The free space of a folder's volume, as the platform's free-space query
// gave it: the bytes available to this user (not those kept for root).
#pragma once

#include "framework/core/Types.h"

// pszFolder is a path in code page 932. False when the volume cannot be
// asked (a missing folder, say); *pnFreeBytes is then left alone.
bool GetFolderFreeSpace(const char* pszFolder, ULONGLONG* pnFreeBytes);
