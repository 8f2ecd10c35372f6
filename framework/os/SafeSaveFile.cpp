#include "framework/os/SafeSaveFile.h"

#include "framework/core/CodePage.h"
#include "framework/os/Sleep.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

IMPLEMENT_DYNAMIC(CSafeSaveFile, CFile)

namespace
{

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;
// Starting over because a link appeared where the file was, more often than
// this, is someone playing with the name.
constexpr int kMaxRestarts = 16;
constexpr int kMaxNameAttempts = 64;
constexpr DWORD kLockPollMs = 10;
// The part of the file's name kept in the new file's name, so a file left by
// a crash says whose it was; short enough that the whole name fits.
constexpr size_t kNameStem = 64;
constexpr size_t kRandomLength = 12;
// How long a new file may stand empty before its writer has locked it.
constexpr time_t kFreshSeconds = 60;

// Owns a file descriptor.
class CFd
{
public:
    explicit CFd(int fd = -1) : m_fd(fd) {}
    ~CFd() { Reset(); }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void Reset(int fd = -1)
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = fd;
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Whether the kernel would follow this link for us in its folder: not when
// the folder is sticky and open to everyone and the link is neither ours nor
// the folder owner's.
bool MayFollow(int hFolder, const struct stat& link)
{
    struct stat folder;
    if (fstat(hFolder, &folder) != 0)
        return false;
    const bool bShared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !bShared || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

// Puts the components of a path in front of those still to walk (the stack's
// top is the next one); empty components and "." go.
void PushComponents(const std::string& path, std::vector<std::string>& pending)
{
    std::vector<std::string> parts;
    for (size_t at = 0; at <= path.size();)
    {
        const size_t slash = std::min(path.find('/', at), path.size());
        std::string part = path.substr(at, slash - at);
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
        at = slash + 1;
    }
    pending.insert(pending.end(), parts.rbegin(), parts.rend());
}

// Walks the path to the file a save must replace, one component at a time
// and never letting the kernel follow a link, so every link on the way, in
// the folders as well as at the end, passes the rule of MayFollow. Gives the
// file's folder (opened for reading) and its name there: 0 or an errno;
// EINVAL for something that is no plain file.
int OpenTargetFolder(const std::string& path, int& hFolder, std::string& name)
{
    if (path.empty())
        return ENOENT;
    if (path.size() >= PATH_MAX)
        return ENAMETOOLONG;
    if (path.back() == '/')
        return EISDIR;
    CFd folder(open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0)
        return errno;
    std::vector<std::string> pending;
    PushComponents(path, pending);
    if (pending.empty())
        return EISDIR;
    for (int hops = 0;;)
    {
        const std::string part = std::move(pending.back());
        pending.pop_back();
        const bool bLast = pending.empty();
        if (bLast && part == "..")
            return EISDIR;
        struct stat st;
        if (fstatat(folder.Get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        {
            if (errno == ENOENT && bLast)
            {
                name = part; // a new file
                break;
            }
            return errno;
        }
        if (S_ISLNK(st.st_mode))
        {
            if (++hops > kMaxLinks)
                return ELOOP;
            if (!MayFollow(folder.Get(), st))
                return EACCES;
            char target[PATH_MAX];
            const ssize_t n = readlinkat(folder.Get(), part.c_str(), target, sizeof target);
            if (n < 0)
                return errno;
            if (n == 0)
                return ENOENT;
            if (static_cast<size_t>(n) >= sizeof target)
                return ENAMETOOLONG;
            const std::string link(target, static_cast<size_t>(n));
            if (bLast && link.back() == '/')
                return EISDIR;
            if (link[0] == '/')
            {
                folder.Reset(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (folder.Get() < 0)
                    return errno;
            }
            PushComponents(link, pending);
            if (pending.empty())
                return EISDIR;
            continue;
        }
        if (bLast)
        {
            if (S_ISDIR(st.st_mode))
                return EISDIR;
            // Not even opened: opening a device may do something.
            if (!S_ISREG(st.st_mode))
                return EINVAL;
            name = part;
            break;
        }
        if (!S_ISDIR(st.st_mode))
            return ENOTDIR;
        const int next = openat(folder.Get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
        {
            // A link put there since we looked: look again.
            if ((errno == ELOOP || errno == ENOTDIR) && ++hops <= kMaxLinks)
            {
                pending.push_back(part);
                continue;
            }
            return errno;
        }
        folder.Reset(next);
    }
    hFolder = openat(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return hFolder < 0 ? errno : 0;
}

// The first bytes of a UTF-8 name, not cut inside a character.
std::string Stem(const std::string& name)
{
    if (name.size() <= kNameStem)
        return name;
    size_t n = kNameStem;
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
        --n;
    return name.substr(0, n);
}

std::string RandomText(size_t length)
{
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[32];
    if (length > sizeof bytes)
        length = sizeof bytes;
    if (getrandom(bytes, length, GRND_NONBLOCK) != static_cast<ssize_t>(length))
    {
        // No entropy yet (very early in boot): the exclusive create keeps the
        // name safe, this only keeps it hard to guess.
        static std::atomic<uint64_t> counter{0};
        uint64_t x = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                     (static_cast<uint64_t>(getpid()) << 32) ^ counter.fetch_add(0x9E3779B97F4A7C15ull);
        for (size_t i = 0; i < length; ++i)
        {
            x += 0x9E3779B97F4A7C15ull;
            uint64_t z = x;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            bytes[i] = static_cast<unsigned char>(z ^ (z >> 31));
        }
    }
    std::string text(length, '\0');
    for (size_t i = 0; i < length; ++i)
        text[i] = kAlphabet[bytes[i] % (sizeof kAlphabet - 1)];
    return text;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string TemporaryPrefix(const std::string& strTargetName)
{
    return "." + Stem(strTargetName) + ".~";
}

bool IsTemporaryOf(const std::string& name, const std::string& prefix)
{
    if (name.size() != prefix.size() + kRandomLength || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Opens a save's new file and takes its lock when its writer is gone: only
// our own plain files, and only when no one holds the writer's lock; an
// empty one whose writer may not have taken the lock yet is left alone while
// it is young. -1 otherwise. The lock is held while the descriptor is open.
int OpenIfAbandoned(int hFolder, const std::string& name, int nLock, struct stat& st)
{
    CFd file(openat(hFolder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0 || fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
        return -1;
    if (st.st_size == 0 && std::time(nullptr) - st.st_mtime < kFreshSeconds)
        return -1;
    // Shared is enough to see an exclusive holder, and open for reading is
    // enough to take it on every file system that keeps locks.
    if (flock(file.Get(), nLock | LOCK_NB) != 0)
        return -1; // alive, or no locks here to tell by
    const int fd = file.Get();
    file.Release();
    return fd;
}

// Removes a save's new file when its writer is gone; true when it went.
bool RemoveIfAbandoned(int hFolder, const std::string& name)
{
    struct stat st;
    const CFd file(OpenIfAbandoned(hFolder, name, LOCK_SH, st));
    if (file.Get() < 0)
        return false;
    struct stat now;
    return fstatat(hFolder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, st) &&
           unlinkat(hFolder, name.c_str(), 0) == 0;
}

// Whether the name is that of a save's new file (".NAME.~" and the random
// letters); the shortened name of the file saved in pStem.
bool IsTemporaryName(const std::string& name, std::string* pStem)
{
    constexpr size_t nMarks = 3; // the leading "." and the ".~"
    if (name.size() <= nMarks + kRandomLength || name[0] != '.')
        return false;
    const std::string stem = name.substr(1, name.size() - nMarks - kRandomLength);
    if (stem.empty() || !IsTemporaryOf(name, TemporaryPrefix(stem)) || stem.find('/') != std::string::npos)
        return false;
    if (pStem != nullptr)
        *pStem = stem;
    return true;
}

void SweepAbandoned(int hFolder, const std::string& strTargetName)
{
    const std::string prefix = TemporaryPrefix(strTargetName);
    std::vector<std::string> names;
    {
        const int hList = openat(hFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* dir = hList >= 0 ? fdopendir(hList) : nullptr;
        if (dir == nullptr)
        {
            if (hList >= 0)
                close(hList);
            return;
        }
        while (const dirent* e = readdir(dir))
        {
            if (IsTemporaryOf(e->d_name, prefix))
                names.emplace_back(e->d_name);
        }
        closedir(dir);
    }
    for (const std::string& name : names)
        RemoveIfAbandoned(hFolder, name);
}

// The caller learns why a save failed from its own exception, if it passed
// one, under the name it asked for.
void PassToCaller(CFileException* e, CFileException* pError, const CString& strFileName)
{
    if (pError != nullptr)
    {
        pError->m_cause = e->m_cause;
        pError->m_lOsError = e->m_lOsError;
        pError->m_strFileName = strFileName;
    }
    e->Delete();
}

} // namespace

CSafeSaveFile::CSafeSaveFile() = default;

CSafeSaveFile::~CSafeSaveFile()
{
    Abort();
}

bool CSafeSaveFile::Open(const char*, UINT, CFileException*)
{
    AfxThrowNotSupportedException();
}

void CSafeSaveFile::Fail(int nCause, int nErrno) const
{
    AfxThrowFileException(nCause, nErrno, m_strFileName);
}

bool CSafeSaveFile::Begin(const char* lpszFileName, CFileException* pError, DWORD dwLockWait)
{
    Abort();
    m_strFileName = lpszFileName;
    try
    {
        Start(Cp932ToUtf8(lpszFileName != nullptr ? lpszFileName : ""),
              std::chrono::steady_clock::now() + std::chrono::milliseconds(dwLockWait));
        CreateTemporary();
    }
    catch (CFileException* e)
    {
        Abort();
        PassToCaller(e, pError, m_strFileName);
        return false;
    }
    return true;
}

void CSafeSaveFile::Start(const std::string& strPath, Deadline deadline, bool bSweep)
{
    for (int restarts = 0;; ++restarts)
    {
        if (const int err = OpenTargetFolder(strPath, m_hFolder, m_strTargetName))
            Fail(err == EINVAL ? static_cast<int>(CFileException::accessDenied)
                               : CFileException::OsErrorToException(err),
                 err);
        if (LockTarget(deadline))
        {
            if (bSweep)
                SweepAbandoned(m_hFolder, m_strTargetName);
            return;
        }
        Release();
        // The name changed while we looked at it: a save by someone else
        // replaced the file (expected while we wait) or a link appeared.
        if (restarts >= kMaxRestarts && std::chrono::steady_clock::now() >= deadline)
            Fail(CFileException::lockViolation, EWOULDBLOCK);
    }
}

bool CSafeSaveFile::LockTarget(Deadline deadline)
{
    // Opening for writing asks the system whether we may write the file
    // (permissions, access lists, read-only mounts, immutable files), and a
    // lock taken this way holds on network file systems too. Non-blocking,
    // so a FIFO put at the name cannot hold us up.
    const int fd =
        openat(m_hFolder, m_strTargetName.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
    {
        const int err = errno;
        if (err == ENOENT)
            return true; // a new file
        if (err == ELOOP)
            return false; // a link appeared since we followed the links
        if (err == ENXIO || err == EISDIR)
            Fail(CFileException::accessDenied, err);
        // The folder was searched already: a refusal here is the file's own.
        if (err == EACCES || err == EPERM || err == EROFS)
            Fail(CFileException::readOnly, err);
        Fail(CFileException::OsErrorToException(err), err);
    }
    struct stat st;
    if (fstat(fd, &st) != 0)
    {
        const int err = errno;
        close(fd);
        Fail(CFileException::OsErrorToException(err), err);
    }
    // No write permission bit at all is the read-only mark, for root too.
    if (!S_ISREG(st.st_mode))
    {
        close(fd);
        Fail(CFileException::accessDenied, EINVAL);
    }
    if ((st.st_mode & 0222) == 0)
    {
        close(fd);
        Fail(CFileException::readOnly, EACCES);
    }
    while (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        const int err = errno;
        if (err == EINTR)
            continue;
        if (err == EWOULDBLOCK)
        {
            if (std::chrono::steady_clock::now() >= deadline)
            {
                close(fd);
                Fail(CFileException::lockViolation, err);
            }
            Sleep(kLockPollMs);
            continue;
        }
        if (err == ENOLCK || err == EOPNOTSUPP || err == EINVAL)
            break; // no locks here: the save is whole all the same
        close(fd);
        Fail(CFileException::OsErrorToException(err), err);
    }
    // A save that held the lock before us has replaced the file we locked.
    struct stat now;
    if (fstatat(m_hFolder, m_strTargetName.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(now, st))
    {
        close(fd);
        return false;
    }
    m_hLock = fd;
    m_targetMode = st.st_mode;
    m_targetUid = st.st_uid;
    m_targetGid = st.st_gid;
    return true;
}

std::string CSafeSaveFile::NewTemporaryName(const std::string& strTargetName, int)
{
    return TemporaryPrefix(strTargetName) + RandomText(kRandomLength);
}

void CSafeSaveFile::CreateTemporary()
{
    const bool bNewFile = m_hLock < 0;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt)
    {
        if (attempt >= kMaxNameAttempts)
            Fail(CFileException::accessDenied, EEXIST);
        const std::string name = NewTemporaryName(m_strTargetName, attempt);
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
            Fail(CFileException::badPath, EINVAL);
        // Exclusive: never an existing file, never through a link. While it
        // is written only we may read it; it gets the old file's mode below.
        fd =
            openat(m_hFolder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, bNewFile ? 0666 : 0600);
        if (fd >= 0)
        {
            m_strTempName = name;
            m_hFile = fd;
            // Held until the file is renamed or removed, and released by the
            // system when we die: what tells a sweep a writer is alive.
            while (flock(fd, LOCK_EX) != 0 && errno == EINTR)
            {
            }
            m_hTempLock = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        }
        else if (errno == EACCES || errno == EPERM || errno == EROFS)
            Fail(CFileException::readOnlyFolder, errno);
        else if (errno != EEXIST && errno != EINTR)
            Fail(CFileException::OsErrorToException(errno), errno);
    }
    struct stat st;
    if (fstat(fd, &st) != 0)
        Fail(CFileException::OsErrorToException(errno), errno);
    m_tempDev = st.st_dev;
    m_tempIno = st.st_ino;
    if (bNewFile)
        return;
    // Owner and group as before where we may set them (root may; others may
    // keep the group when they belong to it); not being able to is no error.
    [[maybe_unused]] const bool bOwned =
        fchown(fd, m_targetUid, m_targetGid) == 0 || fchown(fd, static_cast<uid_t>(-1), m_targetGid) == 0;
    if (fchmod(fd, m_targetMode & 0777) != 0)
        Fail(CFileException::OsErrorToException(errno), errno);
}

bool CSafeSaveFile::TemporaryIsOurs() const
{
    struct stat st;
    return fstatat(m_hFolder, m_strTempName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == m_tempDev &&
           st.st_ino == m_tempIno;
}

void CSafeSaveFile::Commit()
{
    if (m_hFile == hFileNull || m_hFolder < 0)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    try
    {
        // The bytes reach the disk before the name does, so that after a
        // crash the file is the old one or the new one, never a hole.
        if (fsync(m_hFile) != 0 && errno != EINVAL)
            Fail(CFileException::OsErrorToException(errno), errno);
        const int fd = m_hFile;
        m_hFile = hFileNull;
        // Network file systems report failed writes here.
        if (close(fd) != 0 && errno != EINTR)
            Fail(CFileException::OsErrorToException(errno), errno);
        // Only what we wrote is put in place, even if the name was swapped.
        if (!TemporaryIsOurs())
            Fail(CFileException::accessDenied, EEXIST);
        if (renameat(m_hFolder, m_strTempName.c_str(), m_hFolder, m_strTargetName.c_str()) != 0)
            Fail(CFileException::OsErrorToException(errno), errno);
        m_strTempName.clear();
    }
    catch (CException*)
    {
        Abort();
        throw;
    }
    const int err = fsync(m_hFolder) != 0 && errno != EINVAL ? errno : 0;
    Release();
    CFileException::ThrowOsError(err, m_strFileName);
}

void CSafeSaveFile::Close()
{
    if (m_hFile == hFileNull && m_hFolder < 0)
        return;
    Commit();
}

void CSafeSaveFile::Abort()
{
    if (m_hFile != hFileNull)
        close(m_hFile);
    m_hFile = hFileNull;
    if (!m_strTempName.empty() && m_hFolder >= 0 && TemporaryIsOurs())
        unlinkat(m_hFolder, m_strTempName.c_str(), 0);
    m_strTempName.clear();
    Release();
}

void CSafeSaveFile::Release()
{
    if (m_hFolder >= 0)
        close(m_hFolder);
    if (m_hLock >= 0)
        close(m_hLock);
    if (m_hTempLock >= 0)
        close(m_hTempLock);
    m_hFolder = -1;
    m_hLock = -1;
    m_hTempLock = -1;
    m_bCloseOnDelete = false;
}

void CSafeSaveFile::SweepAbandonedSaves(const char* lpszFileName)
{
    int hFolder = -1;
    std::string name;
    if (lpszFileName == nullptr || OpenTargetFolder(Cp932ToUtf8(lpszFileName), hFolder, name) != 0)
        return;
    SweepAbandoned(hFolder, name);
    close(hFolder);
}

bool SaveFileBytes(const char* lpszFileName, const void* pData, size_t nSize, CFileException* pError)
{
    CSafeSaveFile file;
    if (!file.Begin(lpszFileName, pError))
        return false;
    try
    {
        const BYTE* p = static_cast<const BYTE*>(pData);
        // Write takes a UINT count: large files go in parts.
        constexpr size_t kPart = 0x40000000;
        for (size_t done = 0; done < nSize;)
        {
            const size_t n = std::min(nSize - done, kPart);
            file.Write(p + done, static_cast<UINT>(n));
            done += n;
        }
        file.Commit();
    }
    catch (CFileException* e)
    {
        file.Abort();
        PassToCaller(e, pError, lpszFileName);
        return false;
    }
    return true;
}

namespace
{

// The file of the folder a save's new file was made for: the shortened name
// is the whole name when the name was short enough to keep whole, else the
// one file of the folder it is the beginning of.
std::string TargetOf(const std::string& stem, const std::vector<std::string>& names)
{
    // A name was cut only when longer than the stem's room, and a cut loses
    // at most the three bytes of a character.
    if (stem.size() + 3 < kNameStem)
        return stem;
    std::string found;
    for (const std::string& name : names)
    {
        if (Stem(name) != stem || IsTemporaryName(name, nullptr))
            continue;
        if (!found.empty())
            return std::string(); // two files fit: which one is not known
        found = name;
    }
    return found;
}

std::string FolderPart(const std::string& path, std::string* pName)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
    {
        *pName = path;
        return ".";
    }
    *pName = path.substr(slash + 1);
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::vector<CSafeSaveFile::Abandoned> CSafeSaveFile::FindAbandonedSaves(const char* lpszFolder, size_t nMaxNames)
{
    std::vector<Abandoned> found;
    if (lpszFolder == nullptr || *lpszFolder == '\0')
        return found;
    const std::string folder = Cp932ToUtf8(lpszFolder);
    const CFd hFolder(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (hFolder.Get() < 0)
        return found;
    std::vector<std::string> names;
    {
        const int hList = openat(hFolder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* dir = hList >= 0 ? fdopendir(hList) : nullptr;
        if (dir == nullptr)
        {
            if (hList >= 0)
                close(hList);
            return found;
        }
        while (const dirent* e = readdir(dir))
        {
            if (names.size() >= nMaxNames)
                break;
            names.emplace_back(e->d_name);
        }
        closedir(dir);
    }
    const std::string prefix = folder == "/" ? std::string() : folder;
    for (const std::string& name : names)
    {
        std::string stem;
        if (!IsTemporaryName(name, &stem))
            continue;
        struct stat st;
        const CFd file(OpenIfAbandoned(hFolder.Get(), name, LOCK_SH, st));
        if (file.Get() < 0)
            continue;
        bool bLossless = true;
        Abandoned item;
        item.strPath = NameFromUtf8(prefix + "/" + name, &bLossless);
        const std::string target = TargetOf(stem, names);
        if (!target.empty())
            item.strTarget = NameFromUtf8(prefix + "/" + target, &bLossless);
        if (bLossless)
            found.push_back(item);
    }
    return found;
}

bool CSafeSaveFile::RemoveAbandonedSave(const char* lpszPath)
{
    if (lpszPath == nullptr)
        return false;
    std::string name;
    const std::string folder = FolderPart(Cp932ToUtf8(lpszPath), &name);
    if (!IsTemporaryName(name, nullptr))
        return false;
    const CFd hFolder(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return hFolder.Get() >= 0 && RemoveIfAbandoned(hFolder.Get(), name);
}

bool CSafeSaveFile::CompleteAbandonedSave(const char* lpszPath, const char* lpszFileName, CFileException* pError)
{
    CSafeSaveFile save;
    save.m_strFileName = lpszFileName;
    try
    {
        if (lpszPath == nullptr || lpszFileName == nullptr)
            AfxThrowFileException(CFileException::badPath, EINVAL, lpszFileName);
        std::string name;
        FolderPart(Cp932ToUtf8(lpszPath), &name);
        // The old file's lock first, as every save takes it, and no sweep:
        // the file to put in place is one such a sweep would take.
        save.Start(Cp932ToUtf8(lpszFileName),
                   std::chrono::steady_clock::now() + std::chrono::milliseconds(kDefaultLockWait), false);
        // Only a new file of a save of this very file, found in its folder.
        if (!IsTemporaryOf(name, TemporaryPrefix(save.m_strTargetName)))
            save.Fail(CFileException::badPath, EINVAL);
        struct stat st;
        const CFd file(OpenIfAbandoned(save.m_hFolder, name, LOCK_EX, st));
        if (file.Get() < 0)
            save.Fail(CFileException::sharingViolation, EBUSY);
        if (fsync(file.Get()) != 0 && errno != EINVAL)
            save.Fail(CFileException::OsErrorToException(errno), errno);
        struct stat now;
        if (fstatat(save.m_hFolder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(now, st))
            save.Fail(CFileException::sharingViolation, EBUSY);
        if (renameat(save.m_hFolder, name.c_str(), save.m_hFolder, save.m_strTargetName.c_str()) != 0)
            save.Fail(CFileException::OsErrorToException(errno), errno);
        fsync(save.m_hFolder);
        save.Release();
    }
    catch (CFileException* e)
    {
        save.Release();
        PassToCaller(e, pError, lpszFileName);
        return false;
    }
    return true;
}
