#include "document/OlvoCntrItem.h"

#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"

void StoredStorage::CopyFrom(CStorage& storage, ULONGLONG& nBudget)
{
    clsid = storage.GetClassId();
    for (const StorageEntry& entry : storage.List())
    {
        if (entry.bStorage)
        {
            // Null past the storage layer's depth bound: that branch is not
            // carried, as the layer would not write it either.
            CStorage* pSub = storage.OpenStorage(entry.strName);
            if (pSub == nullptr)
                continue;
            auto pCopy = std::make_unique<StoredStorage>();
            pCopy->CopyFrom(*pSub, nBudget);
            storages[entry.strName] = std::move(pCopy);
            continue;
        }
        if (entry.nSize > nBudget)
            AfxThrowFileException(CFileException::invalidFile);
        std::vector<BYTE> bytes;
        if (!storage.ReadStream(entry.strName, bytes))
            AfxThrowFileException(CFileException::invalidFile);
        if (bytes.size() > nBudget)
            AfxThrowFileException(CFileException::invalidFile);
        nBudget -= bytes.size();
        streams[entry.strName] = std::move(bytes);
    }
}

void StoredStorage::WriteTo(CStorage& storage) const
{
    if (clsid != GUID_NULL)
        storage.SetClassId(clsid);
    for (const auto& [name, bytes] : streams)
        storage.WriteStream(name, bytes.data(), bytes.size());
    for (const auto& [name, pSub] : storages)
    {
        CStorage* pTarget = storage.CreateStorage(name);
        pSub->WriteTo(*pTarget);
    }
}

CString COlvoCntrItem::GetStorageName() const
{
    CString name;
    name.Format("Embedding %lu", static_cast<unsigned long>(m_dwItemNumber));
    return name;
}

void COlvoCntrItem::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_dwItemNumber << m_dwDrawAspect;
    else
        ar >> m_dwItemNumber >> m_dwDrawAspect;
}
