// The framework's file finder over opendir and fstatat, with the platform's
// find record. Only the enumeration helper lists folders with it directly;
// everything else lists through the helper (foundation/files/FileFindEx.h).
//
// Where this keeps the platform: wildcards as the platform reads them ("*.*"
// matches every name, a name without an extension too), "." and ".." listed
// like any entry, the 320-byte record with its attribute bits and FILETIMEs.
// Where it knowingly differs: the record describes a POSIX entry: 0x10 a
// folder, 0x20 a plain file, 0x02 a name that starts with a dot, 0x01 one
// this user may not write, and 0x04 (the system bit, which callers drop)
// anything else (a FIFO, socket or device, a link to nothing). The creation
// time is the birth time where the file system keeps one, else the write
// time. Names are code page 932; a character that code page lacks takes a
// code of the process's name table (framework/core/CodePage.h), which gives
// the real name back when the name is opened. A name of 260 bytes or more
// (so converted) is left out, since no path of ours could name it again.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    char cFileName[MAX_PATH];
    char cAlternateFileName[14];
    BYTE padding[2];
};
#pragma pack(pop)
static_assert(sizeof(FILETIME) == 8);
static_assert(sizeof(WIN32_FIND_DATAA) == 320);
static_assert(offsetof(WIN32_FIND_DATAA, ftCreationTime) == 4);
static_assert(offsetof(WIN32_FIND_DATAA, ftLastAccessTime) == 12);
static_assert(offsetof(WIN32_FIND_DATAA, ftLastWriteTime) == 20);
static_assert(offsetof(WIN32_FIND_DATAA, nFileSizeHigh) == 28);
static_assert(offsetof(WIN32_FIND_DATAA, nFileSizeLow) == 32);
static_assert(offsetof(WIN32_FIND_DATAA, cFileName) == 44);
static_assert(offsetof(WIN32_FIND_DATAA, cAlternateFileName) == 304);

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x100;
constexpr DWORD FILE_ATTRIBUTE_COMPRESSED = 0x800;

// dwReserved0 of a record whose name is the file system's own (UTF-8), not
// code page 932: the helper's record of a name that code page cannot hold,
// which only the receiving process can give codes of its own name table.
constexpr DWORD kNativeNameRecord = 0x38465455; // "UTF8"

// Whether the name matches the pattern: "*" any run of characters, "?" one
// character, letters compared without regard to ASCII case, double-byte
// characters matched whole; a pattern ending in ".*" also matches the name
// without that extension, so "*.*" matches every name.
bool MatchesFindPattern(const char* pszName, const char* pszPattern);

// The FILETIME (100 ns since 1601, UTC) of a time in seconds and nanoseconds
// since 1970; 0 for times before 1601.
FILETIME FileTimeFromUnix(long long nSeconds, long nNanoseconds);

class CFileFind
{
public:
    CFileFind();
    virtual ~CFileFind();
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // Starts a search of the pattern (a folder, a separator and a file-name
    // pattern; null for "*.*" of the current folder). TRUE when something
    // matches; FALSE with the last error set otherwise (ERROR_FILE_NOT_FOUND
    // when the folder is there but nothing matches).
    virtual BOOL FindFile(const char* pszName = nullptr, DWORD dwUnused = 0);
    // Makes the next match the current one. FALSE when it is the last one
    // (which is still current and readable), and when no search is open.
    virtual BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    CString GetFilePath() const; // the root, "/" and the name
    virtual CString GetFileTitle() const;
    CString GetFileURL() const;
    CString GetRoot() const;
    BOOL GetCreationTime(FILETIME* pTime) const;
    BOOL GetLastAccessTime(FILETIME* pTime) const;
    BOOL GetLastWriteTime(FILETIME* pTime) const;
    ULONGLONG GetLength() const;
    BOOL MatchesMask(DWORD dwMask) const;
    BOOL IsDots() const;
    BOOL IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
    BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
    BOOL IsCompressed() const { return MatchesMask(FILE_ATTRIBUTE_COMPRESSED); }
    BOOL IsSystem() const { return MatchesMask(FILE_ATTRIBUTE_SYSTEM); }
    BOOL IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
    BOOL IsTemporary() const { return MatchesMask(FILE_ATTRIBUTE_TEMPORARY); }
    BOOL IsNormal() const { return MatchesMask(FILE_ATTRIBUTE_NORMAL); }
    BOOL IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }

    // The helper's listing: an absolute pattern as the file system names it
    // (UTF-8), cut at its last "/" or "\". A matched name that code page 932
    // cannot hold is kept as it is, and its record is marked
    // kNativeNameRecord, for the receiving process to convert. The status of
    // the names is read by up to nThreads threads while the folder is still
    // being read; each thread hands its records on in runs, as
    // store(index of the run's first record, records, count), called from
    // several threads at once. A name gone since the folder was read gets
    // the system bit, so that no caller takes it. The number of records; 0
    // with the last error set when nothing matched, more than nMax did or
    // store failed.
    static size_t ListNativeFile(const std::string& strPattern, int nThreads, size_t nMax,
                                 const std::function<bool(size_t, const WIN32_FIND_DATAA*, size_t)>& store);

    // The root a pattern gives: its full path cut at the later of its last
    // "/" and "\" (a trail byte 0x5C is no separator); "" for a pattern in
    // "/". Empty with *pbOk false when the current folder cannot be read.
    static CString RootOfPattern(const char* pszPattern, bool* pbOk = nullptr);

protected:
    virtual void CloseContext();

    std::unique_ptr<WIN32_FIND_DATAA> m_pFoundInfo; // the current record
    std::unique_ptr<WIN32_FIND_DATAA> m_pNextInfo;
    // Nonzero while a search is open.
    std::intptr_t m_hContext = 0;
    BOOL m_bGotLast = FALSE;
    CString m_strRoot;

private:
    // A matched entry: its name as the file system holds it and as listed
    // (code page 932, or the same bytes when bNativeName), zero-ended in
    // m_arena, and its status once read.
    struct Match
    {
        uint32_t nNative = 0;
        uint32_t nName = 0;
        uint16_t nNameLength = 0;
        bool bNativeName = false;
        DWORD dwAttributes = 0;
        FILETIME ftCreation{0, 0};
        FILETIME ftAccess{0, 0};
        FILETIME ftWrite{0, 0};
        ULONGLONG nSize = 0;
    };
    BOOL Search(const std::string& strFolder, const std::string& strMask);
    // Whether a folder entry matches the mask and can be listed; if so, m
    // holds its names, appended to arena.
    static bool MatchEntry(const char* pszNative, const std::string& strMask, bool bKeepForeignNames,
                           std::string& arena, Match& m);
    // pRights: the user's write rights (FileFind.cpp).
    static void ReadStatus(int dirFd, const char* pszNative, const void* pRights, Match& m);
    static void WriteRecord(const std::string& arena, const Match& m, WIN32_FIND_DATAA& record);

    // The direct search's folder (open) and matched names, read at once; the
    // names are matched before anything else is made of them.
    int m_dirFd = -1;
    std::string m_arena;
    std::vector<Match> m_matches;
    size_t m_nNext = 0;
};
