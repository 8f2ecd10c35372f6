/*
 * Creates and releases the handle of a loaded document; zero-filling lets a partly filled handle
 * be released at any point.
 */
#include "loader/wendro/DorvLoadedFile.h"

#include "loader/wendro/DorvHeap.h"

DorvLoadedFile* NewDorvLoadedFile()
{
    return DorvAllocArray<DorvLoadedFile>(1);
}

void FreeDorvLoadedFile(DorvLoadedFile* pFile)
{
    if (pFile == nullptr)
        return;
    // Entries go before the arrays that hold their addresses.
    for (LONG i = 0; i < pFile->Capacity; ++i)
    {
        if (pFile->Elements != nullptr)
            DorvFree(pFile->Elements[i]);
        if (pFile->ExtraBlocks != nullptr)
            DorvFree(pFile->ExtraBlocks[i]);
    }
    DorvFree(pFile->Elements);
    DorvFree(pFile->ExtraBlocks);
    DorvFree(pFile->CardRecords);
    DorvFree(pFile->ObjectRecords);
    DorvFree(pFile->LabelBlock);
    DorvFree(pFile);
}
