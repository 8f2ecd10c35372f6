/*
 * Narrows an archive's stored element count to the int that array loading uses, and defines the
 * runtime class data of the typed arrays.
 */
#include "framework/core/Array.h"

#include <limits>

int ReadArrayCount(CArchive& ar)
{
    const DWORD_PTR nCount = ar.ReadCount();
    // Tested before the cast, since a count of 0x80000000 would turn into a negative int.
    if (nCount > static_cast<DWORD_PTR>(std::numeric_limits<int>::max()))
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    return static_cast<int>(nCount);
}

IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
