// A list of names held as fixed 64-byte records (a zero-terminated code page
// 932 text, the rest zero), stored as a count and the records, each raw or
// zero-run coded. A page keeps one.
#pragma once

#include "framework/core/ModuleApi.h"
#include "framework/core/Types.h"

#include <memory>
#include <vector>

class CArchive;

struct NameRecord
{
    char Name[64];

    void Clear();
    // Keeps at most 63 bytes, never half of a double-byte character.
    void Set(const char* pszText);
};
static_assert(sizeof(NameRecord) == 64);

// Writes or reads one record; after reading, everything after the first zero
// byte is cleared, and a record without any zero byte keeps 63 bytes.
void SerializeNameRecord(NameRecord& record, CArchive& ar, BOOL bPack);

class TIVANE_MODULE_API CNameList
{
public:
    CNameList(int nCount = 0, const NameRecord* pRecords = nullptr);
    virtual ~CNameList();
    CNameList(const CNameList&) = delete;
    CNameList& operator=(const CNameList&) = delete;

    int GetCount() const { return static_cast<int>(m_Names.size()); }
    // The name at the index; an empty text outside the list.
    const char* GetAt(int nIndex) const;
    void RemoveAll();
    void AddName(const char* pszText);
    void AddRecord(const NameRecord& record);
    // A list being read keeps the names read before a failure, which is passed on.
    void Serialize(CArchive& ar, BOOL bPack);

private:
    std::vector<std::unique_ptr<NameRecord>> m_Names;
};
