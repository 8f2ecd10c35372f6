// Entry point of Tivanex. This build holds the foundation libraries: it
// reports plainly what it is rather than pretending to open anything.
#include "TivaneVersion.h"

#include <cstdio>

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    std::printf("Tivanex %s\n", TIVANE_VERSION);
    std::printf("This build holds the foundation libraries and their tests; it has no diagram editor.\n");
    return 0;
}
