/*
 * Compacts an array of words in place and formats a single int.
 */
#include "foundation/records/SmallUtil.h"

void RemoveWordValue(WORD* pArray, int* pCount, int nValue)
{
    if (pArray == nullptr || pCount == nullptr || *pCount <= 0)
        return;
    const int nCount = *pCount;
    int nKept = 0;
    for (int i = 0; i < nCount; ++i)
    {
        // nKept never passes i, so the write lands on an entry already read.
        if (pArray[i] != nValue)
            pArray[nKept++] = pArray[i];
    }
    for (int i = nKept; i < nCount; ++i)
        pArray[i] = 0;
    *pCount = nKept;
}

CString FormatInt(int nValue, const char* pszFormat)
{
    CString s;
    s.Format(pszFormat, nValue);
    return s;
}
