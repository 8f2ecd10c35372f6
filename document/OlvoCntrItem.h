// COlvoCntrItem: an object embedded in a document. There is nothing here to
// run it, so it is kept as it was stored (its number, which is its element's
// number, its draw aspect and the whole sub-storage holding its data) and
// written back unchanged; its element shows its picture.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"
#include "framework/storage/Storage.h"

#include <map>
#include <memory>
#include <vector>

class CArchive;
class COlvoObject;

// A storage's streams and sub-storages, copied into memory.
struct StoredStorage
{
    CLSID clsid = GUID_NULL;
    std::map<CString, std::vector<BYTE>> streams;
    std::map<CString, std::unique_ptr<StoredStorage>> storages;

    // Copies the storage's whole tree; every stream's bytes count against
    // nBudget, and a tree larger than it throws CFileException (the file is
    // taken as damaged rather than read without limit).
    void CopyFrom(CStorage& storage, ULONGLONG& nBudget);
    // Writes the tree into the (new, empty) storage.
    void WriteTo(CStorage& storage) const;
};

class COlvoCntrItem
{
public:
    // Draw aspects as stored.
    enum : DWORD
    {
        DrawAspectContent = 1,
        DrawAspectIcon = 4,
    };

    COlvoCntrItem() = default;
    COlvoCntrItem(const COlvoCntrItem&) = delete;
    COlvoCntrItem& operator=(const COlvoCntrItem&) = delete;

    DWORD GetItemNumber() const { return m_dwItemNumber; }
    void SetItemNumber(DWORD dwNumber) { m_dwItemNumber = dwNumber; }
    COlvoObject* GetElement() const { return m_pElement; }
    void SetElement(COlvoObject* pElement) { m_pElement = pElement; }
    DWORD GetDrawAspect() const { return m_dwDrawAspect; }
    void SetDrawAspect(DWORD dwAspect) { m_dwDrawAspect = dwAspect; }
    StoredStorage& GetStorage() { return m_storage; }
    const StoredStorage& GetStorage() const { return m_storage; }

    // The name of the item's sub-storage in the document's root storage.
    CString GetStorageName() const;

    // The item's entry in the document stream: its number and draw aspect.
    // Its data travels in its sub-storage, not here.
    void Serialize(CArchive& ar);

private:
    DWORD m_dwItemNumber = 0;
    DWORD m_dwDrawAspect = DrawAspectContent;
    COlvoObject* m_pElement = nullptr;
    StoredStorage m_storage;
};
