#include "framework/os/FileHold.h"

#include "framework/core/CodePage.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A plain file opened for reading; -1 for anything else (a fifo would block
// the open, a folder is no document).
int OpenPlainFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st
    {
    };
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool CFileHold::Hold(const char* pszPath)
{
    Release();
    if (pszPath == nullptr || *pszPath == '\0')
        return false;
    const std::string path = Cp932ToUtf8(pszPath);
    const int fd = OpenPlainFile(path);
    if (fd < 0)
        return false;
    int rc;
    do
        rc = flock(fd, LOCK_SH | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0)
    {
        close(fd);
        return false;
    }
    m_fd = fd;
    m_nativePath = path;
    return true;
}

void CFileHold::Release()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_nativePath.clear();
}

FileExclusiveResult TestFileExclusive(const char* pszPath)
{
    if (pszPath == nullptr || *pszPath == '\0')
        return FileExclusiveFailed;
    const int fd = OpenPlainFile(Cp932ToUtf8(pszPath));
    if (fd < 0)
        return FileExclusiveFailed;
    int rc;
    do
        rc = flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    const int err = errno;
    close(fd); // also drops the lock just taken
    if (rc == 0)
        return FileExclusiveFree;
    return err == EWOULDBLOCK ? FileExclusiveHeld : FileExclusiveFailed;
}
