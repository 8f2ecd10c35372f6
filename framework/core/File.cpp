/*
 * Reads and writes disk files through a POSIX descriptor in CFile and offers the same calls over a
 * block of memory in CMemFile. Names come in code page 932 and are converted for the system call,
 * while m_strFileName keeps the given form for error texts. Open reports failure by its result and
 * an optional error object; the reading, writing and positioning calls of CFile throw, also when
 * no file is open. CMemFile works with a position, a file size and a buffer size: the file size
 * never exceeds the buffer size, but the position may lie beyond both.
 */
#include "framework/core/File.h"

#include "framework/core/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

namespace
{
// The one place where a stored (code page 932) file name becomes the bytes the
// file system expects.
std::string NativePath(const char* lpszFileName)
{
    // A null name is replaced by an empty one, so the conversion is never given a null pointer.
    return Cp932ToUtf8(lpszFileName != nullptr ? lpszFileName : "");
}
} // namespace

// Returns a descriptor that the caller must close, or -1 with the reason in errno. The type is
// checked on the open descriptor and not by name beforehand, so the file examined is the file
// returned. pStat is written only on success.
int OpenPlainFileForReading(const std::string& nativePath, struct stat* pStat)
{
    int fd;
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer, O_NOCTTY keeps a
    // terminal from becoming the controlling one, and O_CLOEXEC closes the descriptor when another
    // program is executed. A signal only interrupts the attempt, so it is repeated.
    do
        fd = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    // Zeroed because the error branch looks at st_mode even when fstat has failed.
    struct stat st = {};
    // Once the file is known to be regular, F_SETFL takes O_NONBLOCK off again, so the caller gets
    // an ordinary descriptor.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, O_RDONLY) != 0)
    {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        // Set after close, which may change errno itself.
        errno = err;
        return -1;
    }
    if (pStat != nullptr)
        *pStat = st;
    return fd;
}

CFile::CFile() = default;

// No name is known for a descriptor handed in like this, so error texts use the general word for a
// file.
CFile::CFile(int hFile) : m_hFile(hFile) {}

CFile::CFile(const char* lpszFileName, UINT nOpenFlags)
{
    // The local object only carries the details out of Open; what is thrown is a new heap object,
    // as catchers expect to delete it. Open leaves no descriptor behind on failure, so nothing is
    // lost when the destructor does not run.
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile()
{
    // A failed close goes unnoticed here. Code that must know whether its data was accepted calls
    // Close first.
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        ::close(m_hFile);
}

bool CFile::Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // An object that already holds a file lets go of it first, even if the new open then fails.
    if (m_hFile != hFileNull)
        Abort();
    m_strFileName = lpszFileName;

    int flags = O_CLOEXEC;
    switch (nOpenFlags & 3)
    {
    case modeRead:
        flags |= O_RDONLY;
        break;
    case modeWrite:
        flags |= O_WRONLY;
        break;
    case modeReadWrite:
        flags |= O_RDWR;
        break;
    default:
        if (pError != nullptr)
        {
            pError->m_cause = CFileException::generic;
            pError->m_lOsError = EINVAL;
            pError->m_strFileName = lpszFileName;
        }
        return false;
    }
    // modeNoTruncate counts only together with modeCreate: the pair keeps the content of an
    // existing file, modeCreate alone empties it.
    if (nOpenFlags & modeCreate)
    {
        flags |= O_CREAT;
        if (!(nOpenFlags & modeNoTruncate))
            flags |= O_TRUNC;
    }

    const std::string path = NativePath(lpszFileName);
    int fd;
    // Pure reading accepts regular files only. Opening for writing, or with modeCreate, refuses
    // folders but lets devices and pipes through.
    if ((flags & O_ACCMODE) == O_RDONLY && (flags & O_CREAT) == 0)
        fd = OpenPlainFileForReading(path);
    else
    {
        do
            fd = ::open(path.c_str(), flags, 0666);
        while (fd < 0 && errno == EINTR);
        if (fd >= 0)
        {
            // open() succeeds on a folder; a folder is no file here.
            struct stat st;
            if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
            {
                ::close(fd);
                fd = -1;
                errno = EISDIR;
            }
        }
    }
    if (fd < 0)
    {
        // Saved at once, before other calls can overwrite errno.
        const int err = errno;
        if (pError != nullptr)
        {
            pError->m_cause = CFileException::OsErrorToException(err);
            pError->m_lOsError = err;
            pError->m_strFileName = lpszFileName;
        }
        return false;
    }
    m_hFile = fd;
    m_bCloseOnDelete = true;
    return true;
}

// Repeats until nCount bytes have arrived or the file ends, so a short count means the end was
// reached: if read delivers 60 of 100 bytes and then 0, the result is 60.
UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    UINT nRead = 0;
    auto* p = static_cast<char*>(lpBuf);
    while (nRead < nCount)
    {
        // Limited to SSIZE_MAX because the system call returns its count as a signed number.
        const ssize_t n = ::read(m_hFile, p + nRead, std::min<size_t>(nCount - nRead, SSIZE_MAX));
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            CFileException::ThrowOsError(errno, m_strFileName);
        }
        if (n == 0)
            break;
        nRead += static_cast<UINT>(n);
    }
    return nRead;
}

// Returns only when all bytes have been accepted. If it throws, an earlier part may already be in
// the file and the position has moved with it.
void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    UINT nWritten = 0;
    const auto* p = static_cast<const char*>(lpBuf);
    while (nWritten < nCount)
    {
        const ssize_t n = ::write(m_hFile, p + nWritten, std::min<size_t>(nCount - nWritten, SSIZE_MAX));
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            CFileException::ThrowOsError(errno, m_strFileName);
        }
        // Without progress the loop would never end, so a count of 0 is treated as a full disk.
        if (n == 0)
            AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
        nWritten += static_cast<UINT>(n);
    }
}

// Positions beyond the end are allowed and do not lengthen the file until something is written
// there.
ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    int whence;
    switch (nFrom)
    {
    case begin:
        whence = SEEK_SET;
        break;
    case current:
        whence = SEEK_CUR;
        break;
    case end:
        whence = SEEK_END;
        break;
    default:
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    }
    const off_t pos = ::lseek(m_hFile, static_cast<off_t>(lOff), whence);
    if (pos < 0)
    {
        // OsErrorToException would turn EINVAL into generic, hence the separate test below.
        const int err = errno;
        // A position before the start is the framework's bad seek.
        AfxThrowFileException(err == EINVAL ? static_cast<int>(CFileException::badSeek)
                                            : CFileException::OsErrorToException(err),
                              err, m_strFileName);
    }
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const
{
    struct stat st;
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    if (::fstat(m_hFile, &st) != 0)
        CFileException::ThrowOsError(errno, m_strFileName);
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    // Tested before the cast, since a larger value does not fit into off_t.
    if (dwNewLen > static_cast<ULONGLONG>(std::numeric_limits<off_t>::max()))
        AfxThrowFileException(CFileException::diskFull, EFBIG, m_strFileName);
    int rc;
    do
        rc = ::ftruncate(m_hFile, static_cast<off_t>(dwNewLen));
    while (rc != 0 && errno == EINTR);
    if (rc != 0)
        CFileException::ThrowOsError(errno, m_strFileName);
}

ULONGLONG CFile::GetPosition() const
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    const off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
    if (pos < 0)
        CFileException::ThrowOsError(errno, m_strFileName);
    return static_cast<ULONGLONG>(pos);
}

void CFile::Flush()
{
    if (m_hFile == hFileNull)
        return;
    // Writes go straight to the descriptor; what is left is getting them to
    // the disk. Pipes and terminals cannot sync, which is no failure.
    if (::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS)
        CFileException::ThrowOsError(errno, m_strFileName);
}

// The object is reset before the error is thrown, so after a failed Close it counts as closed and
// the destructor does not close the number again. EINTR is neither reported nor retried: the
// descriptor may already be released and its number in use elsewhere.
void CFile::Close()
{
    int err = 0;
    if (m_hFile != hFileNull && ::close(m_hFile) != 0 && errno != EINTR)
        err = errno;
    m_hFile = hFileNull;
    m_bCloseOnDelete = false;
    CFileException::ThrowOsError(err, m_strFileName);
}

// Close without the error report, fit for cleaning up after another failure.
void CFile::Abort()
{
    if (m_hFile != hFileNull)
        ::close(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = false;
}

CString CFile::GetFileName() const
{
    // Walk by characters: a trail byte of code page 932 may equal '\'.
    const char* s = m_strFileName.GetString();
    const int len = m_strFileName.GetLength();
    int start = 0;
    // For "dir/a.txt" the separator at index 3 sets start to 4, which leaves "a.txt". A name
    // ending in a separator gives an empty result.
    for (int i = 0; i < len; i = NextCharIndex(s, len, i))
    {
        if (s[i] == '/' || s[i] == '\\')
            start = i + 1;
    }
    return m_strFileName.Mid(start);
}

void CFile::Remove(const char* lpszFileName)
{
    if (::unlink(NativePath(lpszFileName).c_str()) != 0)
        CFileException::ThrowOsError(errno, lpszFileName);
}

// An existing file under the new name is replaced. Errors are reported with the old name,
// whichever of the two caused them.
void CFile::Rename(const char* lpszOldName, const char* lpszNewName)
{
    if (::rename(NativePath(lpszOldName).c_str(), NativePath(lpszNewName).c_str()) != 0)
        CFileException::ThrowOsError(errno, lpszOldName);
}

// ---------------------------------------------------------------------------

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(nGrowBytes)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    if (m_lpBuffer != nullptr && m_bAutoDelete)
        Free(m_lpBuffer);
    m_lpBuffer = nullptr;
}

// The buffer remains the caller's, so Close and the destructor leave it alone. With nGrowBytes 0
// it counts as full of data; otherwise the file starts empty and the buffer is room for writing.
// With a grow step the memory must suit Realloc, which may move it.
void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    if (m_lpBuffer != nullptr && m_bAutoDelete)
        Free(m_lpBuffer);
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    m_nBufferSize = lpBuffer != nullptr ? nBufferSize : 0;
    m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
    m_lpBuffer = lpBuffer;
    m_bAutoDelete = false;
}

// Passes the buffer to the caller, who must release it in the way that matches Alloc. The length
// has to be fetched beforehand, as it is reset here.
BYTE* CMemFile::Detach()
{
    BYTE* lpBuffer = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nFileSize = 0;
    m_nBufferSize = 0;
    m_nPosition = 0;
    m_bAutoDelete = true;
    return lpBuffer;
}

bool CMemFile::Open(const char*, UINT, CFileException*)
{
    AfxThrowNotSupportedException();
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    // This test also keeps the subtraction below from wrapping when the position lies past the
    // end.
    if (nCount == 0 || m_nPosition >= m_nFileSize)
        return 0;
    const size_t n = std::min<size_t>(nCount, m_nFileSize - m_nPosition);
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    if (m_nPosition > std::numeric_limits<size_t>::max() - nCount)
        AfxThrowMemoryException();
    // Growing comes first, so if it throws, content, size and position are unchanged. With size
    // 10, position 15 and 5 bytes to write, bytes 10 to 14 are zeroed, the data fills 15 to 19 and
    // the size becomes 20.
    const size_t newEnd = m_nPosition + nCount;
    if (newEnd > m_nBufferSize)
        GrowFile(newEnd);
    // A gap left by a seek past the end reads as zeros.
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = newEnd;
    if (m_nPosition > m_nFileSize)
        m_nFileSize = m_nPosition;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG base;
    switch (nFrom)
    {
    case begin:
        base = 0;
        break;
    case current:
        base = static_cast<LONGLONG>(m_nPosition);
        break;
    case end:
        base = static_cast<LONGLONG>(m_nFileSize);
        break;
    default:
        AfxThrowFileException(CFileException::badSeek);
    }
    // The upper limit is tested by subtraction because adding first could overflow. base is not
    // negative, so a negative offset cannot overflow the sum.
    if ((lOff < 0 && base + lOff < 0) || (lOff > 0 && base > std::numeric_limits<LONGLONG>::max() - lOff))
        AfxThrowFileException(CFileException::badSeek);
    const LONGLONG pos = base + lOff;
    if (static_cast<ULONGLONG>(pos) > std::numeric_limits<size_t>::max())
        AfxThrowFileException(CFileException::badSeek);
    m_nPosition = static_cast<size_t>(pos);
    return m_nPosition;
}

// Added bytes read as zeros. Shortening keeps the buffer at its size and pulls the position back
// to the new end, which CFile::SetLength does not do.
void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    if (dwNewLen > std::numeric_limits<size_t>::max())
        AfxThrowMemoryException();
    const auto len = static_cast<size_t>(dwNewLen);
    if (len > m_nBufferSize)
        GrowFile(len);
    if (len > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, len - m_nFileSize);
    if (len < m_nPosition)
        m_nPosition = len;
    m_nFileSize = len;
}

// The object stays usable: a later write allocates a new buffer, provided the grow step is not 0.
void CMemFile::Close()
{
    if (m_lpBuffer != nullptr && m_bAutoDelete)
        Free(m_lpBuffer);
    // Memory allocated after this is ours again.
    m_bAutoDelete = true;
    m_lpBuffer = nullptr;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    m_nPosition = 0;
}

// Alloc, Realloc and Free must work on the same heap; replacing one means replacing all three.
BYTE* CMemFile::Alloc(size_t nBytes)
{
    return static_cast<BYTE*>(std::malloc(nBytes));
}

BYTE* CMemFile::Realloc(BYTE* lpMem, size_t nBytes)
{
    return static_cast<BYTE*>(std::realloc(lpMem, nBytes));
}

void CMemFile::Free(BYTE* lpMem)
{
    std::free(lpMem);
}

void CMemFile::GrowFile(size_t dwNewLen)
{
    if (dwNewLen <= m_nBufferSize)
        return;
    // A fixed (attached, no grow step) buffer cannot grow.
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException();
    size_t newSize = m_nBufferSize;
    // Rounds up to whole steps: from 1024 bytes with a step of 1024, a need of 2500 gives (1476 +
    // 1023) / 1024 = 2 steps and a new size of 3072.
    const size_t steps = (dwNewLen - newSize + m_nGrowBytes - 1) / m_nGrowBytes;
    if (steps > (std::numeric_limits<size_t>::max() - newSize) / m_nGrowBytes)
        AfxThrowMemoryException();
    newSize += steps * m_nGrowBytes;
    // The result goes into a local first, because a failed realloc leaves the old block valid and
    // m_lpBuffer must keep pointing to it.
    BYTE* p = m_lpBuffer == nullptr ? Alloc(newSize) : Realloc(m_lpBuffer, newSize);
    if (p == nullptr)
        AfxThrowMemoryException();
    m_lpBuffer = p;
    m_nBufferSize = newSize;
}
