// A stand-in libAmbrel.so placed where a search by bare name would find it
// (the current directory, LD_LIBRARY_PATH). Loading it ends the process at
// once with a code of its own, so a test that ran to its end never had it
// loaded.
#include <unistd.h>

extern "C"
{
    __attribute__((constructor)) static void DecoyLoaded()
    {
        _exit(77);
    }

    void* GetDataTable(int, int)
    {
        return nullptr;
    }
}
