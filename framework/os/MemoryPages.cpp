#include "framework/os/MemoryPages.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace
{

// The large page transparent huge pages give on x86-64 and arm64 with
// 4 KiB pages; only advice, so a machine without it loses nothing.
constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

// [first, last) of the whole pages of size nPage inside [begin, end).
bool WholePages(std::uintptr_t begin, std::uintptr_t end, std::uintptr_t nPage, std::uintptr_t& first,
                std::uintptr_t& last)
{
    first = (begin + nPage - 1) / nPage * nPage;
    last = end / nPage * nPage;
    return first < last;
}

} // namespace

void PrefaultForWrite(void* p, std::size_t n)
{
    static const long nPageSize = sysconf(_SC_PAGESIZE);
    const auto begin = reinterpret_cast<std::uintptr_t>(p);
    if (p == nullptr || nPageSize <= 0 || begin > UINTPTR_MAX - kLargePage || n > UINTPTR_MAX - kLargePage - begin)
        return;
    std::uintptr_t first = 0, last = 0;
    if (WholePages(begin, begin + n, kLargePage, first, last))
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    if (WholePages(begin, begin + n, static_cast<std::uintptr_t>(nPageSize), first, last))
        madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}
