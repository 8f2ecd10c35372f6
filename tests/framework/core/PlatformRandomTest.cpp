// The pseudo-random sequence matches the platform's from its start seed and
// after a reseed, and each thread has its own.
#include "framework/core/PlatformRandom.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace platform_random_test
{

TEST(PlatformRandomTest, SequenceFromTheStartSeedAndAfterReseeding)
{
    // The platform's first values from seed 1, and from seed 12345.
    std::thread([] {
        const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
        for (int v : expected)
            EXPECT_EQ(PlatformRand(), v);
    }).join();
    PlatformSRand(12345);
    const int seeded[] = {7584, 19164, 25795, 22125};
    for (int v : seeded)
        EXPECT_EQ(PlatformRand(), v);
    PlatformSRand(1);
    EXPECT_EQ(PlatformRand(), 41);
}

TEST(PlatformRandomTest, EachThreadHasItsOwnSequence)
{
    PlatformSRand(1);
    PlatformRand();
    int nOther = -1;
    std::thread([&nOther] { nOther = PlatformRand(); }).join();
    EXPECT_EQ(nOther, 41);
    EXPECT_EQ(PlatformRand(), 18467);
}

} // namespace platform_random_test
