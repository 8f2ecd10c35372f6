// The platform C library's pseudo-random sequence: a linear congruential
// generator (seed × 214013 + 2531011, the high 15 bits of the low word
// returned), starting from seed 1 on every thread. Code that draws from it
// without seeding makes the same choices on every run, as the original did;
// glibc's rand() has another sequence.
#pragma once

// 0..32767. Per thread, as the platform keeps it.
int PlatformRand();
void PlatformSRand(unsigned int nSeed);

inline constexpr int PLATFORM_RAND_MAX = 0x7FFF;
