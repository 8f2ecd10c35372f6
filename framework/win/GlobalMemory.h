// Movable memory blocks as the clipboard and drag-and-drop hand them over:
// a handle that is locked to reach its bytes. Blocks are always zeroed when
// allocated (the platform does it only with GMEM_ZEROINIT), so nothing of an
// earlier use can leak onto the clipboard.
#pragma once

#include "framework/core/Types.h"
#include "framework/win/WinDefs.h"

#include <cstddef>

using HGLOBAL = HANDLE;
using SIZE_T = std::size_t;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_SHARE = GMEM_DDESHARE;

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
// Null on success, as the platform returns; the handle itself on failure.
HGLOBAL GlobalFree(HGLOBAL hMem);
LPVOID GlobalLock(HGLOBAL hMem);
BOOL GlobalUnlock(HGLOBAL hMem);
SIZE_T GlobalSize(HGLOBAL hMem);
// A new block holding a copy of the bytes.
HGLOBAL AfxGlobalFromBytes(const void* pData, SIZE_T nBytes);
