#include "loader/binding/DvpFileInfoHook.h"

#include "foundation/files/DocumentInfo.h"
#include "loader/binding/WendroLibrary.h"

namespace
{

// False when the library is not there or refuses the file; the archive
// exceptions of a damaged file pass through to the reader's caller, after
// the library has been freed.
bool ReadDvpFileInfo(CArchive& ar, char* pszTitle, char* pszAuthor)
{
    CWendroLibrary library;
    if (!library.Load())
        return false;
    return library.m_pfnGetFileInfo(&ar, pszTitle, pszAuthor) != FALSE;
}

} // namespace

void InstallDvpFileInfoReader()
{
    SetDvpFileInfoReader(&ReadDvpFileInfo);
}
