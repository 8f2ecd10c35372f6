// Fresh memory brought in ahead of its first writes.
#include "framework/os/MemoryPages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace memory_pages_test
{

// The pages of [p, p + n) that are present.
size_t PresentPages(char* p, size_t n)
{
    const auto nPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> present((n + nPage - 1) / nPage);
    if (mincore(p, n, present.data()) != 0)
        return 0;
    size_t nPresent = 0;
    for (unsigned char c : present)
        nPresent += c & 1;
    return nPresent;
}

// The whole pages inside the range come in, its contents and the bytes
// around it stay as they were, and ranges with no whole page are let be.
TEST(MemoryPagesTest, BringsInTheWholePagesInsideAndKeepsTheirBytes)
{
    const auto nPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t nPages = 16;
    auto* p =
        static_cast<char*>(mmap(nullptr, nPages * nPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(p, MAP_FAILED);
    for (size_t i = 0; i < nPages; i += 4)
        p[i * nPage + 7] = static_cast<char>(i + 1);
    ASSERT_EQ(PresentPages(p, nPages * nPage), nPages / 4);

    // From inside the first page to inside the last: pages 1 to 14 come
    // in, the last, only partly inside, does not.
    PrefaultForWrite(p + 100, nPages * nPage - 200);
    if (madvise(p, nPage, MADV_POPULATE_WRITE) != 0) // page 0 is present already
        GTEST_SKIP() << "this kernel brings pages in only as they are written";
    EXPECT_EQ(PresentPages(p, nPages * nPage), nPages - 1);
    EXPECT_EQ(PresentPages(p + (nPages - 1) * nPage, nPage), 0u) << "a page only partly inside is left out";

    for (const auto& [pAt, n] : {std::pair<char*, size_t>{nullptr, 1 << 20},
                                 {p + (nPages - 1) * nPage + 1, 10},
                                 {p + (nPages - 1) * nPage, 0},
                                 {p + (nPages - 1) * nPage + 1, SIZE_MAX}})
        PrefaultForWrite(pAt, n);
    EXPECT_EQ(PresentPages(p + (nPages - 1) * nPage, nPage), 0u);
    // Read last: a read of an absent page brings one in.
    for (size_t i = 0; i < nPages; ++i)
        EXPECT_EQ(p[i * nPage + 7], i % 4 == 0 ? static_cast<char>(i + 1) : '\0') << i;
    munmap(p, nPages * nPage);
}

} // namespace memory_pages_test
