/*
 * Turns CFile's exceptions into plain results: ReadFileBytes yields either the complete contents
 * or an empty vector, and DeleteFile answers TRUE or FALSE.
 */
#include "framework/core/FileBytes.h"

#include "framework/core/Exceptions.h"
#include "framework/core/File.h"

#include <limits>

bool ReadFileBytes(const char* lpszFileName, std::vector<BYTE>& bytes, ULONGLONG nMaxBytes)
{
    bytes.clear();
    CFile file;
    if (!file.Open(lpszFileName, CFile::modeRead | CFile::shareDenyWrite))
        return false;
    bool bOk = false;
    try
    {
        const ULONGLONG nLength = file.GetLength();
        // The second test keeps the cast to UINT below from cutting the length.
        if (nLength <= nMaxBytes && nLength <= std::numeric_limits<UINT>::max())
        {
            bytes.resize(static_cast<size_t>(nLength));
            // A file that shrank after GetLength gives a smaller count and so counts as failed.
            bOk = file.Read(bytes.data(), static_cast<UINT>(nLength)) == nLength;
        }
    }
    catch (CException* e)
    {
        e->Delete();
        bOk = false;
    }
    file.Abort();
    if (!bOk)
        bytes.clear();
    return bOk;
}

BOOL DeleteFile(const char* lpszFileName)
{
    try
    {
        CFile::Remove(lpszFileName);
        return TRUE;
    }
    catch (CException* e)
    {
        e->Delete();
        return FALSE;
    }
}
