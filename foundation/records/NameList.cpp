/*
 * Keeps names as separately allocated fixed records and moves them to and from an archive. Text
 * enters through Set, which cuts only between characters, or as a finished record, which is copied
 * up to its first zero byte. Both zero the unused tail, so equal names store equal bytes.
 * Serialize handles the count and leaves the form of each record to SerializeNameRecord. The
 * archive holds no sign of bPack, so a reader must pass the value the writer used.
 */
#include "foundation/records/NameList.h"

#include "foundation/records/ZeroRunBlock.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/String.h"

#include <cstring>

void NameRecord::Clear()
{
    std::memset(Name, 0, sizeof(Name));
}

void NameRecord::Set(const char* pszText)
{
    Clear();
    if (pszText == nullptr)
        return;
    const int len = static_cast<int>(std::strlen(pszText));
    int keep = 0;
    while (keep < len)
    {
        // next is the end of the character at keep. With keep at 62, a double-byte character ends
        // at 64, past 63, so the text stops at 62 bytes.
        const int next = NextCharIndex(pszText, len, keep);
        if (next > static_cast<int>(sizeof(Name)) - 1)
            break;
        keep = next;
    }
    std::memcpy(Name, pszText, static_cast<size_t>(keep));
}

void SerializeNameRecord(NameRecord& record, CArchive& ar, BOOL bPack)
{
    if (ar.IsStoring())
    {
        if (bPack)
            WriteZeroRunBlock(ar, record.Name, sizeof(record.Name));
        else
            ar.Write(record.Name, sizeof(record.Name));
        return;
    }
    if (bPack)
        ReadZeroRunBlock(ar, record.Name, sizeof(record.Name));
    else if (ar.Read(record.Name, sizeof(record.Name)) != sizeof(record.Name))
        AfxThrowArchiveException(CArchiveException::endOfFile);

    // The stream may hold anything behind the first zero. With no zero found, used is 63 and the
    // memset clears one byte, the terminator.
    const void* end = std::memchr(record.Name, 0, sizeof(record.Name));
    const size_t used =
        end ? static_cast<size_t>(static_cast<const char*>(end) - record.Name) : sizeof(record.Name) - 1;
    std::memset(record.Name + used, 0, sizeof(record.Name) - used);
}

CNameList::CNameList(int nCount, const NameRecord* pRecords)
{
    for (int i = 0; pRecords != nullptr && i < nCount; i++)
        AddRecord(pRecords[i]);
}

CNameList::~CNameList() = default;

const char* CNameList::GetAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return "";
    return m_Names[static_cast<size_t>(nIndex)]->Name;
}

void CNameList::RemoveAll()
{
    m_Names.clear();
}

void CNameList::AddName(const char* pszText)
{
    auto record = std::make_unique<NameRecord>();
    record->Set(pszText);
    m_Names.push_back(std::move(record));
}

void CNameList::AddRecord(const NameRecord& record)
{
    auto copy = std::make_unique<NameRecord>();
    copy->Clear();
    // The limit of 63 leaves the last byte zero even when the source record has no terminator.
    std::memcpy(copy->Name, record.Name, strnlen(record.Name, sizeof(copy->Name) - 1));
    m_Names.push_back(std::move(copy));
}

void CNameList::Serialize(CArchive& ar, BOOL bPack)
{
    if (ar.IsStoring())
    {
        ar << static_cast<DWORD>(m_Names.size());
        for (auto& name : m_Names)
            SerializeNameRecord(*name, ar, bPack);
        return;
    }
    RemoveAll();
    DWORD count = 0;
    ar >> count;
    // The count only drives the loop and reserves no memory, so a damaged count fails when the
    // stream runs out.
    for (DWORD i = 0; i < count; i++)
    {
        auto record = std::make_unique<NameRecord>();
        record->Clear();
        SerializeNameRecord(*record, ar, bPack); // on failure the record is freed here
        m_Names.push_back(std::move(record));
    }
}
