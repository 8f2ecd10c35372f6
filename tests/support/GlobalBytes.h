// Test helper: the bytes of a global memory block, as the clipboard hands
// them over.
#pragma once

#include "framework/win/GlobalMemory.h"

#include <vector>

inline std::vector<BYTE> BytesOf(HANDLE h)
{
    const auto* p = static_cast<const BYTE*>(GlobalLock(h));
    std::vector<BYTE> bytes(p, p + GlobalSize(h));
    GlobalUnlock(h);
    return bytes;
}
