// Test helpers: run a storing function into memory and get the bytes, load
// from given bytes, and see which archive error a step raises.
#pragma once

#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"

#include <functional>
#include <utility>
#include <vector>

inline std::vector<BYTE> StoreToBytes(const std::function<void(CArchive&)>& store)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        store(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

inline void LoadFromBytes(const std::vector<BYTE>& bytes, const std::function<void(CArchive&)>& load)
{
    CMemFile file;
    if (!bytes.empty())
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    load(ar);
}

// The cause of the archive exception f raises; -1 when it raises none.
template <class F> int ArchiveCause(F&& f)
{
    auto e = CatchException<CArchiveException>(std::forward<F>(f));
    return e ? e->m_cause : -1;
}
