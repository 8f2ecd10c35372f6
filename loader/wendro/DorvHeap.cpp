#include "loader/wendro/DorvHeap.h"

#include "framework/core/Exceptions.h"

#include <cstdlib>

void* DorvAllocZeroed(size_t nCount, size_t nSize)
{
    // calloc refuses a product that overflows; one byte keeps a zero count
    // distinct from a failure.
    void* p = std::calloc(nCount == 0 ? 1 : nCount, nSize == 0 ? 1 : nSize);
    if (p == nullptr)
        AfxThrowMemoryException();
    return p;
}

void DorvFree(void* p)
{
    std::free(p);
}
