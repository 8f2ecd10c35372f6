/*
 * Keeps heap blocks behind opaque handles, with a set of live blocks that tells a valid handle
 * from a stale or foreign one. One mutex guards the set and the lock counts; allocation adds a
 * block, freeing removes it, and the other calls look the handle up first.
 */
#include "framework/win/GlobalMemory.h"

#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace
{

struct GlobalBlock
{
    std::vector<BYTE> bytes;
    int nLocks = 0;
};

std::mutex g_globalMemoryMutex;
std::unordered_set<const GlobalBlock*> g_blocks;

// The caller must hold the mutex. The pointer is only compared with the set, not dereferenced, so
// an unknown handle yields null.
GlobalBlock* ValidGlobalBlock(HGLOBAL hMem)
{
    auto* pBlock = static_cast<GlobalBlock*>(hMem);
    return pBlock != nullptr && g_blocks.count(pBlock) != 0 ? pBlock : nullptr;
}

} // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T dwBytes)
{
    auto* pBlock = new GlobalBlock;
    pBlock->bytes.assign(dwBytes, 0);
    std::lock_guard<std::mutex> lock(g_globalMemoryMutex);
    g_blocks.insert(pBlock);
    return pBlock;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT)
{
    std::lock_guard<std::mutex> lock(g_globalMemoryMutex);
    GlobalBlock* pBlock = ValidGlobalBlock(hMem);
    if (pBlock == nullptr || pBlock->nLocks > 0)
        return nullptr;
    // The handle names the block, not its bytes, so it survives a resize that moves them; a locked
    // block is refused because its caller holds their address.
    pBlock->bytes.resize(dwBytes, 0);
    return pBlock;
}

HGLOBAL GlobalFree(HGLOBAL hMem)
{
    std::lock_guard<std::mutex> lock(g_globalMemoryMutex);
    GlobalBlock* pBlock = ValidGlobalBlock(hMem);
    if (pBlock == nullptr)
        return hMem;
    g_blocks.erase(pBlock);
    delete pBlock;
    return nullptr;
}

LPVOID GlobalLock(HGLOBAL hMem)
{
    std::lock_guard<std::mutex> lock(g_globalMemoryMutex);
    GlobalBlock* pBlock = ValidGlobalBlock(hMem);
    if (pBlock == nullptr)
        return nullptr;
    ++pBlock->nLocks;
    // A zero-sized block still has an address to lock.
    if (pBlock->bytes.empty())
        pBlock->bytes.reserve(1);
    return pBlock->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL hMem)
{
    std::lock_guard<std::mutex> lock(g_globalMemoryMutex);
    GlobalBlock* pBlock = ValidGlobalBlock(hMem);
    if (pBlock == nullptr || pBlock->nLocks == 0)
        return FALSE;
    // TRUE means locks remain: after two locks the first unlock gives TRUE, the second FALSE.
    return --pBlock->nLocks > 0;
}

SIZE_T GlobalSize(HGLOBAL hMem)
{
    std::lock_guard<std::mutex> lock(g_globalMemoryMutex);
    GlobalBlock* pBlock = ValidGlobalBlock(hMem);
    return pBlock != nullptr ? pBlock->bytes.size() : 0;
}

HGLOBAL AfxGlobalFromBytes(const void* pData, SIZE_T nBytes)
{
    // The mutex is not recursive, so it must not be held here: the calls below take it themselves.
    HGLOBAL h = GlobalAlloc(GHND, nBytes);
    if (nBytes > 0 && pData != nullptr)
    {
        std::memcpy(GlobalLock(h), pData, nBytes);
        GlobalUnlock(h);
    }
    return h;
}
