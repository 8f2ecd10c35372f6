#include "framework/os/FileHold.h"

#include "framework/core/CodePage.h"
#include "framework/os/InstanceFolder.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// In the user's private folder: nobody else can make or read it.
constexpr char kLockFileName[] = "documents.lock";

// A plain file that can be opened for reading (a fifo would block the
// open, a folder is no document).
bool IsReadablePlainFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    const bool bPlain = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    return bPlain;
}

// The lock file's byte for a canonical path (FNV-1a, kept positive).
off_t LockOffset(const std::string& canonical)
{
    uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : canonical)
    {
        h ^= c;
        h *= 1099511628211ull;
    }
    return static_cast<off_t>(h & 0x3FFFFFFFFFFFFFFFull);
}

int OpenLockFile()
{
    const CString root = CInstanceFolder::GetUserRoot();
    if (root.IsEmpty())
        return -1;
    const std::string path = Cp932ToUtf8(root.Str()) + "/" + kLockFileName;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0)
        return -1;
    struct stat st
    {
    };
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
    {
        close(fd);
        return -1;
    }
    return fd;
}

// An open-file-description lock of one byte: each open of the lock file
// has its own, so two holders in one process conflict as two processes do.
int LockByte(int fd, off_t offset, short type)
{
    struct flock fl
    {
    };
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    int rc;
    do
        rc = fcntl(fd, F_OFD_SETLK, &fl);
    while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

} // namespace

std::string CanonicalFilePath(const char* pszPath)
{
    if (pszPath == nullptr || *pszPath == '\0')
        return std::string();
    char* resolved = realpath(Cp932ToUtf8(pszPath).c_str(), nullptr);
    if (resolved == nullptr)
        return std::string();
    std::string canonical(resolved);
    std::free(resolved);
    return canonical;
}

bool CFileHold::Hold(const char* pszPath)
{
    Release();
    const std::string canonical = CanonicalFilePath(pszPath);
    if (canonical.empty() || !IsReadablePlainFile(canonical))
        return false;
    const int fd = OpenLockFile();
    if (fd < 0)
        return false;
    if (LockByte(fd, LockOffset(canonical), F_RDLCK) != 0)
    {
        close(fd);
        return false;
    }
    m_fd = fd;
    m_canonical = canonical;
    return true;
}

void CFileHold::Release()
{
    if (m_fd >= 0)
        close(m_fd); // also lets the lock go
    m_fd = -1;
    m_canonical.clear();
}

FileExclusiveResult TestFileExclusive(const char* pszPath)
{
    const std::string canonical = CanonicalFilePath(pszPath);
    if (canonical.empty() || !IsReadablePlainFile(canonical))
        return FileExclusiveFailed;
    const int fd = OpenLockFile();
    if (fd < 0)
        return FileExclusiveFree; // nobody can hold what has no lock file
    const int err = LockByte(fd, LockOffset(canonical), F_WRLCK);
    close(fd);
    if (err == 0)
        return FileExclusiveFree;
    return err == EAGAIN || err == EACCES ? FileExclusiveHeld : FileExclusiveFree;
}
