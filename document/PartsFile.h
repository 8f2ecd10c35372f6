// Parts files (".iop"): a small group of elements kept in a file of its own
// in the "Parts" folder of the per-user data folder. A 128-byte header, then
// the element records: for version 3 and above each element as its stream
// writes it, every member of a combination directly after its head; below 3
// the older products' records, read through the loader library.
//
// Every byte of a parts file is outside input: the name is cut at a whole
// character, and a header whose size is not positive or whose count is below
// one or more than the bytes left can hold is refused before anything is
// read or allocated for it.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"
#include "loader/binding/WendroLibrary.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

class CFile;
class CFileException;
class COlvoObject;
class CStyleTable;

#pragma pack(push, 1)
struct PartsFileHeader
{
    static constexpr WORD MarkerValue = 0x04F0;
    static constexpr SHORT CurrentVersion = 3;
    static constexpr int NameSize = 64;

    char Name[NameSize]; // zero-terminated, at most 63 bytes
    WORD Marker;         // written as MarkerValue, never checked
    SHORT Count;         // element records that follow
    SHORT Width;         // at 100 %
    SHORT Height;
    SHORT Version;
    BYTE Reserved[54];
};
#pragma pack(pop)

static_assert(sizeof(PartsFileHeader) == 128);
static_assert(offsetof(PartsFileHeader, Marker) == 64);
static_assert(offsetof(PartsFileHeader, Count) == 66);
static_assert(offsetof(PartsFileHeader, Width) == 68);
static_assert(offsetof(PartsFileHeader, Height) == 70);
static_assert(offsetof(PartsFileHeader, Version) == 72);

// The size of one record of the older products' parts files.
inline constexpr ULONGLONG kOldPartsRecordSize = 1422;

// The "Parts" folder of the per-user data folder, "Parts.cfg" beside it, and
// a file of that folder. Empty when the data folder cannot be found.
CString GetPartsFolderPath();
CString GetPartsConfigPath();
CString GetPartsFilePath(const char* pszFileName);

// The header's part name, ending inside its 64 bytes and cut at a whole
// character (at most 63 bytes) when the file left no terminator.
CString GetPartsName(const PartsFileHeader& header);
// Stores the name, cut to 63 bytes at a whole character, and clears the rest.
void SetPartsName(PartsFileHeader& header, const char* pszName);
// A new header: name, marker, count, size and the current version.
PartsFileHeader MakePartsHeader(const char* pszName, int nCount, int nWidth, int nHeight);

// Reads the first 128 bytes of the file; false when it cannot be opened or is
// shorter.
bool ReadPartsHeader(const char* pszPath, PartsFileHeader& header);
// Whether the header can stand for elements in nBytesLeft bytes after it:
// width and height above 0, a count from 1 to what those bytes can hold.
bool IsUsablePartsHeader(const PartsFileHeader& header, ULONGLONG nBytesLeft);

// The elements of a part, chained in file order (each after the previous one
// with SetNext); deletes them unless released.
class CPartsChain
{
public:
    CPartsChain() = default;
    ~CPartsChain() { Clear(); }
    CPartsChain(CPartsChain&& other) noexcept;
    CPartsChain& operator=(CPartsChain&& other) noexcept;
    CPartsChain(const CPartsChain&) = delete;
    CPartsChain& operator=(const CPartsChain&) = delete;

    void Append(COlvoObject* pObject);
    void Clear();
    // The elements in order; the chain no longer owns them.
    std::vector<COlvoObject*> Release();

    COlvoObject* GetFirst() const { return m_objects.empty() ? nullptr : m_objects.front(); }
    const std::vector<COlvoObject*>& GetObjects() const { return m_objects; }
    bool IsEmpty() const { return m_objects.empty(); }

private:
    std::vector<COlvoObject*> m_objects;
};

enum class PartsReadResult
{
    Read,       // the elements are in the chain
    CannotOpen, // the file could not be opened or its header read
    BadHeader,  // the header stands for no elements the file could hold
    Damaged,    // a record could not be read
    NoLoader,   // an older part, and the loader library is missing
    Stopped     // the stop flag was raised meanwhile
};

// Reads parts files. Holds the loader library from the first older part on,
// for as long as the reader lives; reads may come from several threads.
class CPartsReader
{
public:
    CPartsReader() = default;
    CPartsReader(const CPartsReader&) = delete;
    CPartsReader& operator=(const CPartsReader&) = delete;

    // The header goes to pHeader (when given) whenever it was read, the
    // elements to the chain only on Read; every other result leaves the
    // chain empty. pStop is tested between elements; pStyles, when given,
    // becomes every element's style table.
    PartsReadResult Read(const char* pszPath, CPartsChain& chain, PartsFileHeader* pHeader = nullptr,
                         const std::atomic<bool>* pStop = nullptr, CStyleTable* pStyles = nullptr);
    // The same from a file open for reading at its start.
    PartsReadResult Read(CFile& file, CPartsChain& chain, PartsFileHeader* pHeader = nullptr,
                         const std::atomic<bool>* pStop = nullptr, CStyleTable* pStyles = nullptr);

    bool HasLoader() const;

private:
    PartsReadResult ReadOld(CFile& file, const PartsFileHeader& header, CPartsChain& chain,
                            const std::atomic<bool>* pStop);

    mutable std::mutex m_mutex;
    CWendroLibrary m_library;
};

// Writes a whole parts file: the header, then each element as its stream
// writes it, in order. Throws the file's or the archive's exception.
void WritePartsElements(CFile& file, const PartsFileHeader& header, const std::vector<COlvoObject*>& objects);

// The elements a user part is made of: the selected elements of the chain
// from pFirst on whose ancestors are not selected, in chain order, with the
// element count (each with the members combined after it) and the union of
// their rectangles at 100 % with their combinations.
struct UserPartSelection
{
    std::vector<COlvoObject*> tops;
    int nCount = 0;
    CRect rcUnion;
};
UserPartSelection CollectUserPartSelection(COlvoObject* pFirst);

// Writes the selection as a part: moved so that the union's top-left corner
// is the origin, every element deselected, the tops without a parent; the
// elements themselves end as they were. Throws as WritePartsElements.
void WriteUserPartElements(CFile& file, const char* pszName, UserPartSelection& selection);

enum class UserPartResult
{
    Written,
    NothingSelected,
    NoFreeName, // all 65,536 names are taken
    Failed      // the file could not be written; nothing is left under its name
};

// A free "USR@%04X.iop" name in the folder: the low 16 bits of the tick
// count, counted up past names that exist. Empty after 65,536 taken names.
CString MakeUserPartFileName(const char* pszFolder, DWORD dwTick);

// Makes a user part in the Parts folder from the selection of the chain at
// pFirst: the file is written beside its name and renamed into place, so a
// failure leaves no part behind. The file name (without folder) goes to
// strFileName; a failure fills pError when given.
UserPartResult WriteUserPart(COlvoObject* pFirst, const char* pszName, CString& strFileName,
                             CFileException* pError = nullptr);
