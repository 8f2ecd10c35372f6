// Entry point of Tivanex. Until the editor's windows exist it reports plainly
// what it is rather than pretending to open anything.
#include <cstdio>

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    std::printf("Tivanex %s\n", TIVANE_VERSION);
    std::printf("The diagram editor is not built yet: this build holds the foundation libraries and their tests.\n");
    return 0;
}
