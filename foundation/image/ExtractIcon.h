// The shell's icon extraction over the files this system reads icons from:
// ".ico" files and the program's icon libraries (IconFile.h). The file is
// read as data, by the name given (code page 932), at most kMaxIconFileBytes;
// no module is loaded and no search path is walked. Programs and libraries
// of other systems hold no icons here.
#pragma once

#include "framework/core/Types.h"
#include "framework/gdi/Icon.h"

// The sizes ExtractIconEx gives its large and small icons.
constexpr int kLargeIconSize = 32;
constexpr int kSmallIconSize = 16;

// nIconIndex (UINT)-1: the number of icons in the file, as a handle value
// (null for none). Otherwise a new large icon of that index, or null. The
// instance handle is not used.
HICON ExtractIcon(void* hInst, LPCSTR lpszExeFileName, UINT nIconIndex);

// Up to nIcons icons from nIconIndex on, into the arrays given (either may be
// null), large and small; the number of icons made. nIconIndex -1 with both
// arrays null: the number of icons in the file. The caller destroys them.
UINT ExtractIconEx(LPCSTR lpszFile, int nIconIndex, HICON* phiconLarge, HICON* phiconSmall, UINT nIcons);
