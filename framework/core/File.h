// CFile: the framework's binary file over a POSIX file descriptor.
// Kept: the open flags and their values, Open returning false and filling an
// optional CFileException, the throwing constructor, and file exceptions with
// the framework's causes for every failure. Differs: the share flags are
// accepted and ignored (POSIX has no share modes), modeNoInherit is implied
// (descriptors are always close-on-exec), typeText/typeBinary are the same,
// and the path is kept as given rather than made absolute.
// File names are code-page-932 byte strings; they become native path bytes
// only inside this class.
#pragma once

#include "framework/core/Exceptions.h"
#include "framework/core/ModuleApi.h"
#include "framework/core/Object.h"
#include "framework/core/String.h"

#include <string>
#include <sys/stat.h>

class TIVANE_MODULE_API CFile : public CObject
{
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000
    };
    enum SeekPosition : UINT
    {
        begin = 0,
        current = 1,
        end = 2
    };
    static constexpr int hFileNull = -1;

    CFile();
    // Wraps an open descriptor. As in the framework, destroying the object
    // leaves it open; Close() closes it.
    explicit CFile(int hFile);
    // Opens or throws CFileException.
    CFile(const char* lpszFileName, UINT nOpenFlags);
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual bool Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);

    // Returns the bytes read, fewer than asked only at the end of the file.
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    // Returns the new position; a position before the start throws badSeek.
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual ULONGLONG GetPosition() const;
    virtual void Flush();
    // Close throws on failure; Abort closes and never throws.
    virtual void Close();
    virtual void Abort();

    virtual CString GetFilePath() const { return m_strFileName; }
    // The last component of the path ("/" or "\" separated).
    virtual CString GetFileName() const;
    virtual void SetFilePath(const char* lpszNewName) { m_strFileName = lpszNewName; }

    static void Remove(const char* lpszFileName);
    static void Rename(const char* lpszOldName, const char* lpszNewName);

    int m_hFile = hFileNull;

protected:
    bool m_bCloseOnDelete = false;
    CString m_strFileName;
};

// Opens a plain file for reading by its system (UTF-8) name and returns its
// descriptor, close-on-exec, with blocking reads; -1 with errno set otherwise
// (EISDIR for a folder, EINVAL for a pipe, device or socket). The type is
// checked on the opened file, so a pipe put at the name neither blocks the
// open nor is read. pStat, when given, receives the file's status.
int OpenPlainFileForReading(const std::string& nativePath, struct stat* pStat = nullptr);

// A file in memory. The buffer grows by m_nGrowBytes (rounded up to whole
// steps) through Alloc/Realloc/Free, which use malloc/realloc/free as the
// framework does, so an attached buffer must come from malloc when it may grow.
// Attach with nGrowBytes 0 makes the buffer's contents the file (fixed size:
// writing past it throws CMemoryException); with nGrowBytes > 0 the buffer is
// scratch space and the file starts empty. A gap left by seeking past the end
// and writing reads as zeros.
class CMemFile : public CFile
{
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Gives the buffer to the caller (to free with free()) and empties the file.
    BYTE* Detach();

    // A memory file is not opened by name.
    bool Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetLength() const override { return m_nFileSize; }
    void SetLength(ULONGLONG dwNewLen) override;
    ULONGLONG GetPosition() const override { return m_nPosition; }
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }

protected:
    virtual BYTE* Alloc(size_t nBytes);
    virtual BYTE* Realloc(BYTE* lpMem, size_t nBytes);
    virtual void Free(BYTE* lpMem);
    virtual void GrowFile(size_t dwNewLen);

    UINT m_nGrowBytes;
    size_t m_nPosition = 0;
    size_t m_nBufferSize = 0;
    size_t m_nFileSize = 0;
    BYTE* m_lpBuffer = nullptr;
    bool m_bAutoDelete = true;
};
