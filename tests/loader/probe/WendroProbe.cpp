// Opens the loader library exactly as the program does and reads one
// ".dvp" file's title through it; prints the title and the file the code
// came from. The loader test runs it from elsewhere with a search path
// that names a library of the same name.
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "loader/binding/WendroLibrary.h"

#include <cstdio>
#include <dlfcn.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    CWendroLibrary library;
    if (!library.Load())
        return 3;
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(library.m_pfnGetFileInfo), &info) == 0 || info.dli_fname == nullptr)
        return 4;
    char title[256] = {};
    char owner[256] = {};
    try
    {
        CFile file(argv[1], CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        if (!library.m_pfnGetFileInfo(&ar, title, owner))
            return 5;
    }
    catch (CException* e)
    {
        e->Delete();
        return 6;
    }
    std::printf("title=%s\nmodule=%s\n", title, info.dli_fname);
    return 0;
}
