// Compound files (structured storage) and the two OLE summary property sets.
//
// A compound file is a tree of storages holding streams. CRootStorage opens
// or creates one; CStorage is any storage of the tree (the root or a
// sub-storage); CStorageStream is a stream as a CFile, so a CArchive runs
// over it. libgsf reads and writes the container; the tree is kept in memory
// as far as it was changed, and what the caller did not touch is copied from
// the old file when saving, byte for byte (embedded objects, streams of
// other programs).
//
// Changes stay in memory until CRootStorage::Commit, which writes a whole new
// compound file beside the old one and renames it over (the safe save), so a
// failed or interrupted save never damages the file.
//
//     CRootStorage root;
//     CFileException fe;
//     if (!root.Open(path, CRootStorage::modeReadWrite, &fe)) { report fe; }
//     CStorageStream stream;
//     if (stream.CreateStream(root, "Contents", &fe)) { CArchive ar(&stream, CArchive::store); ... }
//     root.Commit();   // throws CFileException
//
// Names (of files, storages and streams) are code-page-932 byte strings.
// Entry names are compared without regard to case, as the format does, and
// hold at most 31 characters.
//
// Everything read from a file is treated as hostile: sizes are bounded by
// the file's real size, the depth of the tree by kMaxDepth, and a property
// set whose counts or offsets run past its stream is refused, not trusted.
// A damaged file fails as endOfFile: a root that cannot be read though it
// begins as a compound file, and an entry the file lists but that cannot be
// read whole (a file cut short). Such an entry stays in the tree: opening it
// fails, and a Commit that would have to copy it fails rather than drop it. libgsf's own log of what
// it found wrong is kept off the terminal.
#pragma once

#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct GUID
{
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];

    bool operator==(const GUID& other) const;
    bool operator!=(const GUID& other) const { return !(*this == other); }
};
using CLSID = GUID;
using FMTID = GUID;

extern const GUID GUID_NULL;
extern const FMTID FMTID_SummaryInformation;    // {F29F85E0-4FF9-1068-AB91-08002B27B3D9}
extern const FMTID FMTID_DocSummaryInformation; // {D5CDD502-2E9C-101B-9397-08002B2CF9AE}

// The streams that hold the two sets.
extern const char* const kSummaryInformationStream;    // "\005SummaryInformation"
extern const char* const kDocSummaryInformationStream; // "\005DocumentSummaryInformation"

// Whether the file is a compound file (by its signature and a header libgsf
// accepts). False for a missing or unreadable file.
bool StgIsStorageFile(const char* lpszFileName);

class CRootStorage;
class CStorageStream;
struct StorageNode;

// One entry of a storage, as List gives it.
struct StorageEntry
{
    CString strName;
    bool bStorage = false;
    ULONGLONG nSize = 0; // streams only
};

class CStorage
{
public:
    // Deepest nesting of storages opened or created below the root.
    static constexpr int kMaxDepth = 32;
    // Longest entry name, in UTF-16 units as the format counts them.
    static constexpr int kMaxNameLength = 31;

    CStorage(const CStorage&) = delete;
    CStorage& operator=(const CStorage&) = delete;

    // The entries in the order the file lists them (new ones last).
    std::vector<StorageEntry> List();
    bool HasStream(const char* lpszName);
    bool HasStorage(const char* lpszName);

    // A sub-storage, owned by this storage and valid until it (or an
    // ancestor) is destroyed or the root is closed. Open gives null when
    // there is none (or the file's tree is deeper than kMaxDepth); Create
    // gives the existing one when there is one, and throws CFileException:
    // accessDenied on a read-only (or closed) root or when a stream has the
    // name, badPath for a bad name or past kMaxDepth.
    CStorage* OpenStorage(const char* lpszName);
    CStorage* CreateStorage(const char* lpszName);

    // Removes a stream or sub-storage with all it holds; false when there is
    // none. Throws CFileException (accessDenied) on a read-only root.
    bool DestroyElement(const char* lpszName);

    // A whole stream at once. Read gives false when there is no such stream
    // (or it cannot be read); Write creates or replaces the stream and throws
    // CFileException as CreateStorage does.
    bool ReadStream(const char* lpszName, std::vector<BYTE>& bytes);
    void WriteStream(const char* lpszName, const void* pData, size_t nSize);

    // The storage's class id (GUID_NULL when it has none).
    CLSID GetClassId();
    void SetClassId(const CLSID& clsid);

    CString GetName() const;
    CRootStorage* GetRoot() const { return m_pRoot; }

protected:
    CStorage(CRootStorage* pRoot, StorageNode* pNode) : m_pRoot(pRoot), m_pNode(pNode) {}
    ~CStorage() = default;

    CRootStorage* m_pRoot;
    StorageNode* m_pNode;

    friend class CRootStorage;
    friend class CStorageStream;
    friend struct StorageNode;
};

class CRootStorage : public CStorage
{
public:
    enum OpenMode : UINT
    {
        modeRead = CFile::modeRead,
        modeReadWrite = CFile::modeReadWrite,
    };

    CRootStorage();
    // Uncommitted changes are dropped.
    ~CRootStorage();

    // Opens a compound file; false with pError filled when the file is
    // missing (fileNotFound), no compound file (invalidFile), a compound
    // file by its signature that cannot be read as one, cut short say
    // (endOfFile: damaged), or cannot be read. The file stays open until Close, so the parts not
    // touched can be copied at Commit. Read-only roots refuse every change.
    bool Open(const char* lpszFileName, UINT nMode = modeRead, CFileException* pError = nullptr);
    // Starts a new, empty compound file for the path; nothing is written
    // until Commit (an existing file stays as it is until then).
    bool Create(const char* lpszFileName, CFileException* pError = nullptr);
    // Opens a compound file held in memory, read-only (the bytes are copied).
    bool OpenMemory(const void* pData, size_t nSize, CFileException* pError = nullptr);

    // Writes the whole tree to a new file beside the old one and renames it
    // over the old one, keeping its mode. Throws CFileException; the old file
    // is untouched then. Commit on a read-only root throws accessDenied.
    void Commit();
    // The whole compound file as Commit would write it.
    std::vector<BYTE> SaveToMemory();

    // Drops the tree and closes the file (uncommitted changes are lost).
    void Close();

    bool IsOpen() const;
    bool IsReadOnly() const { return m_bReadOnly; }
    CString GetFilePath() const { return m_strFileName; }

    struct Impl;

private:
    std::unique_ptr<Impl> m_pImpl;
    std::unique_ptr<StorageNode> m_pTree;
    CString m_strFileName;
    bool m_bReadOnly = true;

    friend class CStorage;
    friend class CStorageStream;
    friend struct StorageNode;
};

// A stream of a storage as a file. Reading starts from the stream's bytes;
// writes change the storage's copy at once (seen by the next open of the
// stream) and reach the disk with the root's Commit. The stream stays usable
// when the entry is destroyed meanwhile, but then writes go nowhere.
class CStorageStream : public CFile
{
    DECLARE_DYNAMIC(CStorageStream)
public:
    CStorageStream();
    ~CStorageStream() override;

    // Opens an existing stream. nOpenFlags: modeRead, modeWrite or
    // modeReadWrite (writing needs a read-write root), plus modeCreate to
    // create the stream when absent (emptying it unless modeNoTruncate).
    // False with pError filled: fileNotFound (no such stream), endOfFile
    // (the file lists it but it cannot be read whole: a damaged file),
    // accessDenied, badPath.
    bool OpenStream(CStorage& storage, const char* lpszName, UINT nOpenFlags = modeRead,
                    CFileException* pError = nullptr);
    // Creates (or empties) the stream and opens it read-write.
    bool CreateStream(CStorage& storage, const char* lpszName, CFileException* pError = nullptr);

    // Streams are not opened by path.
    bool Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG dwNewLen) override;
    ULONGLONG GetPosition() const override { return m_nPosition; }
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }

    bool IsOpen() const { return m_pData != nullptr; }
    // Room for nBytes in all, so a stream written whole grows in one step.
    void Reserve(size_t nBytes);

private:
    std::shared_ptr<std::vector<BYTE>> m_pData;
    size_t m_nPosition = 0;
    bool m_bWritable = false;
};

// One property set (one section) of string properties, as the summary sets
// hold them. Properties of other types read from a file are kept as they
// were and written back unchanged.
class CPropertySet
{
public:
    // Property ids of the two sets.
    enum : DWORD
    {
        PID_CODEPAGE = 1,
        // SummaryInformation
        PIDSI_TITLE = 2,
        PIDSI_SUBJECT = 3,
        PIDSI_AUTHOR = 4,
        PIDSI_KEYWORDS = 5,
        PIDSI_COMMENTS = 6,
        // DocumentSummaryInformation
        PIDDSI_CATEGORY = 2,
        PIDDSI_MANAGER = 14,
        PIDDSI_COMPANY = 15,
    };
    static constexpr WORD kCodePage932 = 932;
    // Longest string property kept, in bytes.
    static constexpr size_t kMaxString = 64 * 1024;

    explicit CPropertySet(const FMTID& fmtid);

    const FMTID& GetFormatId() const { return m_fmtid; }
    // The stream a set is kept in: the names above for the two summary sets,
    // otherwise empty.
    CString GetStreamName() const;

    // Parses a property-set stream. False, and the set left empty, when the
    // bytes are no property set, hold no section of this set's id, or any
    // count, offset or size runs past them.
    bool Parse(const BYTE* pData, size_t nSize);
    // The stream bytes: one section, code page 932 and the string properties
    // as VT_LPSTR, then the kept properties of other types.
    std::vector<BYTE> Serialize() const;

    // Reads the set's stream from the storage; false when absent or damaged.
    bool Load(CStorage& storage);
    // Writes the set's stream into the storage (created or replaced).
    void Save(CStorage& storage) const;

    bool HasProperty(DWORD nId) const;
    // A string property's text in code page 932; empty when absent or not a
    // string.
    CString GetString(DWORD nId) const;
    void SetString(DWORD nId, const CString& strValue);
    void RemoveProperty(DWORD nId);
    void RemoveAll();
    // The code page the strings were read with (932 for a new set).
    WORD GetCodePage() const { return m_nCodePage; }

private:
    struct Property
    {
        bool bRaw = false;          // another type, kept as stored
        CString strValue;           // strings, in code page 932
        std::vector<BYTE> rawBytes; // other types: the value as stored, type word included
    };
    // A section of another set in the same stream (the user-defined
    // properties beside the document summary), carried through unchanged.
    struct OtherSection
    {
        FMTID fmtid;
        std::vector<BYTE> bytes;
    };

    bool ParseStream(const BYTE* pData, size_t nSize);
    bool ParseSection(const BYTE* pSection, size_t nSize);

    FMTID m_fmtid;
    CLSID m_clsid{};
    DWORD m_nSystemId = 0x00020006;
    WORD m_nCodePage = kCodePage932;
    std::map<DWORD, Property> m_properties;
    std::vector<OtherSection> m_otherSections;
};
