// What the library hands to its callers lives on the C heap, which the
// library and every caller share, and goes back only through the library's
// own free operations.
#pragma once

#include <cstddef>

// Zero-filled; throws CMemoryException when the heap is exhausted.
void* DorvAllocZeroed(size_t nCount, size_t nSize);
void DorvFree(void* p);

template <class T> T* DorvAllocArray(size_t nCount)
{
    return static_cast<T*>(DorvAllocZeroed(nCount, sizeof(T)));
}
