#include "foundation/records/ZeroRunBlock.h"

#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"

#include <cstring>
#include <vector>

void WriteZeroRunBlock(CArchive& ar, const void* pData, int nLength)
{
    if (nLength <= 0 || pData == nullptr)
    {
        ar << static_cast<DWORD>(0);
        return;
    }
    const BYTE* src = static_cast<const BYTE*>(pData);
    std::vector<BYTE> coded;
    coded.reserve(static_cast<size_t>(nLength) * 2);
    int zeros = 0;
    for (int i = 0; i < nLength; i++)
    {
        if (src[i] == 0)
        {
            if (zeros == 0)
                coded.push_back(0);
            if (++zeros == 256)
            {
                coded.push_back(0xFF);
                zeros = 0;
            }
        }
        else
        {
            if (zeros != 0)
            {
                coded.push_back(static_cast<BYTE>(zeros - 1));
                zeros = 0;
            }
            coded.push_back(src[i]);
        }
    }
    if (zeros != 0)
        coded.push_back(static_cast<BYTE>(zeros - 1));

    ar << static_cast<DWORD>(coded.size());
    ar.Write(coded.data(), static_cast<UINT>(coded.size()));
}

void ReadZeroRunBlock(CArchive& ar, void* pData, int nLength)
{
    LONG nCoded = 0;
    ar >> nCoded;
    const long long maxCoded = nLength > 0 ? 2LL * nLength : 0;
    if (nCoded < 0 || nCoded > maxCoded)
        AfxThrowFileException(CFileException::generic, -1);

    std::vector<BYTE> coded(static_cast<size_t>(nCoded));
    if (nCoded > 0 && ar.Read(coded.data(), static_cast<UINT>(nCoded)) != static_cast<UINT>(nCoded))
        AfxThrowFileException(CFileException::generic, -1);

    BYTE* dst = static_cast<BYTE*>(pData);
    long long count = 0;
    for (size_t i = 0; i < coded.size(); i++)
    {
        if (coded[i] != 0)
        {
            if (count + 1 > nLength)
            {
                count++; // overshoot: the block is longer than expected
                break;
            }
            dst[count++] = coded[i];
        }
        else
        {
            if (i + 1 >= coded.size())
                break; // marker without its length byte
            const int run = coded[++i] + 1;
            if (count + run > nLength)
            {
                count += run;
                break;
            }
            std::memset(dst + count, 0, static_cast<size_t>(run));
            count += run;
        }
    }
    if (count != nLength)
        AfxThrowFileException(CFileException::generic, -1);
}
