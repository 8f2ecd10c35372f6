/*
 * Advances a per-thread seed with wrapping unsigned arithmetic and returns its bits 16 to 30.
 */
#include "framework/core/PlatformRandom.h"

namespace
{
thread_local unsigned int t_nSeed = 1;
}

int PlatformRand()
{
    t_nSeed = t_nSeed * 214013u + 2531011u;
    return static_cast<int>((t_nSeed >> 16) & 0x7FFFu);
}

void PlatformSRand(unsigned int nSeed)
{
    t_nSeed = nSeed;
}
