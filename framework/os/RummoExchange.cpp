/*
 * Exchanges folder searches with a helper process over a Unix socket, while the found records
 * travel in a shared memory block. CRummoClient connects, starting the helper if none answers,
 * sends a pattern, and reads a reply that names the block. It then copies and checks the records,
 * removes the block's name and sends Done. Messages have a 12-byte header of magic, type and body
 * length, and both directions use the same read and write functions. One mutex guards the client's
 * connection, helper path and spare buffer, so requests run one at a time.
 */
#include "framework/os/RummoExchange.h"

#include "framework/core/CodePage.h"
#include "framework/core/LastError.h"
#include "framework/os/InstanceFolder.h"
#include "framework/os/ProcessStart.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <poll.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace
{

constexpr DWORD kMagic = 0x4F4D5552; // "RUMO"
constexpr size_t kHeaderSize = 12;
constexpr size_t kReplyFixed = 16; // status, error, count, name length

// Appends the lowest byte first whatever the machine's own byte order, so kMagic goes out as 52 55
// 4D 4F, the letters "RUMO". GetWord reads the same order back.
void PutWord(std::string& s, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

DWORD GetWord(const char* p)
{
    DWORD v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<BYTE>(p[i]);
    return v;
}

// The largest body a message of the type may have; 0 for an unknown type.
size_t MaxBody(DWORD type, bool* pbKnown)
{
    *pbKnown = true;
    switch (static_cast<RummoMessageType>(type))
    {
    case RummoMessageType::Request:
        return kRummoMaxRequest;
    case RummoMessageType::Reply:
        return kReplyFixed + kRummoMaxBlockName;
    case RummoMessageType::Done:
    case RummoMessageType::Quit:
        return 0;
    }
    *pbKnown = false;
    return 0;
}

// Reads exactly n bytes, each wait at most nTimeoutMs.
bool ReadExactly(int fd, char* p, size_t n, int nTimeoutMs, DWORD* pdwError)
{
    // The timeout starts anew for each piece received, so a message arriving in pieces may take
    // longer than nTimeoutMs in total. A closed connection gives ERROR_BROKEN_PIPE, which
    // RequestLocked relies on to decide whether to try again.
    while (n > 0)
    {
        pollfd pfd{fd, POLLIN, 0};
        const int r = poll(&pfd, 1, nTimeoutMs);
        if (r < 0 && errno == EINTR)
            continue;
        if (r == 0)
        {
            *pdwError = ERROR_SEM_TIMEOUT;
            return false;
        }
        if (r < 0)
        {
            *pdwError = ErrorFromErrno(errno);
            return false;
        }
        const ssize_t got = recv(fd, p, n, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            *pdwError = got == 0 ? ERROR_BROKEN_PIPE : ErrorFromErrno(errno);
            return false;
        }
        p += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

std::string UserPrefix()
{
    return "/tivane-" + std::to_string(geteuid()) + "-";
}

bool ProcessRuns(pid_t pid)
{
    // Signal 0 only tests for the process. EPERM also means that it exists, but belongs to someone
    // else.
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

// Whether a copied record may be handed on; a name in the helper's own form
// is converted here, in place.
bool KeepRummoRecord(WIN32_FIND_DATAA& record)
{
    const void* end = std::memchr(record.cFileName, '\0', sizeof record.cFileName);
    // A name without a terminating zero gets length 0 and is refused below like an empty one, so
    // later steps never read past the field.
    const size_t nName = end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - record.cFileName) : 0;
    if (nName == 0 || std::memchr(record.cFileName, '/', nName) != nullptr ||
        (record.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) != 0)
        return false;
    if (record.dwReserved0 != kNativeNameRecord)
        return true;
    // A name code page 932 cannot hold, as the file system has it: it takes
    // this process's codes for its characters.
    bool bLossless = false;
    const CString strName = NameFromUtf8(std::string_view(record.cFileName, nName), &bLossless);
    if (!bLossless || strName.GetLength() >= MAX_PATH || std::memchr(record.cFileName, '\\', nName) != nullptr)
        return false;
    // Clearing the whole field first removes the rest of a longer old name and supplies the
    // terminating zero; the length check above left room for it.
    std::memset(record.cFileName, 0, sizeof record.cFileName);
    std::memcpy(record.cFileName, strName.GetString(), static_cast<size_t>(strName.GetLength()));
    record.dwReserved0 = 0;
    return true;
}

} // namespace

// Reads the header, checks it, then reads the body. On false the stream may stand in the middle of
// a message, so the connection cannot be used for another one.
bool ReadRummoMessage(int fd, int nTimeoutMs, RummoMessage& message, DWORD* pdwError)
{
    DWORD dwIgnored = 0;
    if (pdwError == nullptr)
        pdwError = &dwIgnored;
    char header[kHeaderSize];
    if (!ReadExactly(fd, header, sizeof header, nTimeoutMs, pdwError))
        return false;
    const DWORD type = GetWord(header + 4);
    const DWORD length = GetWord(header + 8);
    bool bKnown = false;
    const size_t nMax = MaxBody(type, &bKnown);
    // Checked before the body is allocated, so a wrong length cannot ask for more memory than the
    // type allows. A Done message with length 1 is refused, for example, because its maximum is 0.
    if (GetWord(header) != kMagic || !bKnown || length > nMax)
    {
        *pdwError = ERROR_INVALID_DATA;
        return false;
    }
    message.type = static_cast<RummoMessageType>(type);
    message.body.assign(length, '\0');
    return length == 0 || ReadExactly(fd, message.body.data(), length, nTimeoutMs, pdwError);
}

bool WriteRummoMessage(int fd, RummoMessageType type, const std::string& body)
{
    std::string s;
    PutWord(s, kMagic);
    PutWord(s, static_cast<DWORD>(type));
    PutWord(s, static_cast<DWORD>(body.size()));
    s += body;
    const char* p = s.data();
    size_t n = s.size();
    while (n > 0)
    {
        // A peer that has gone must give an error here; without MSG_NOSIGNAL the write would raise
        // SIGPIPE, which ends the process by default.
        const ssize_t sent = send(fd, p, n, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        p += sent;
        n -= static_cast<size_t>(sent);
    }
    return true;
}

bool DecodeRummoRequest(const RummoMessage& message, std::string& strPattern)
{
    // A zero byte inside the pattern is refused, since code treating it as a C string would see
    // only the part before it.
    if (message.type != RummoMessageType::Request || message.body.empty() || message.body.size() > kRummoMaxRequest ||
        message.body.find('\0') != std::string::npos)
        return false;
    strPattern = message.body;
    return true;
}

// The four words lie at offsets 0, 4, 8 and 12, and the block name follows at 16 without a
// terminating zero. A 30-byte name thus makes a 46-byte body. DecodeRummoReply depends on this
// layout.
std::string EncodeRummoReply(const RummoReply& reply)
{
    std::string s;
    PutWord(s, static_cast<DWORD>(reply.bStatus));
    PutWord(s, reply.dwError);
    PutWord(s, reply.dwCount);
    PutWord(s, static_cast<DWORD>(reply.strBlock.size()));
    s += reply.strBlock;
    return s;
}

// Fills reply as it goes, so its contents mean nothing when the result is false.
bool DecodeRummoReply(const RummoMessage& message, RummoReply& reply)
{
    const std::string& b = message.body;
    if (message.type != RummoMessageType::Reply || b.size() < kReplyFixed)
        return false;
    reply.bStatus = GetWord(b.data()) != 0 ? TRUE : FALSE;
    reply.dwError = GetWord(b.data() + 4);
    reply.dwCount = GetWord(b.data() + 8);
    const DWORD nName = GetWord(b.data() + 12);
    // The stated name length must match the rest of the body exactly; neither missing nor trailing
    // bytes are accepted.
    if (nName != b.size() - kReplyFixed || nName > kRummoMaxBlockName || reply.dwCount > kRummoMaxCount)
        return false;
    reply.strBlock = b.substr(kReplyFixed);
    // A block is named for a successful answer with records, and only then;
    // its name is one of this user's, one path element long.
    const bool bNeedsBlock = reply.bStatus && reply.dwCount > 0;
    if (bNeedsBlock != !reply.strBlock.empty())
        return false;
    // The search for a second '/' starts at 1 because the prefix itself begins with one.
    if (bNeedsBlock &&
        (reply.strBlock.rfind(UserPrefix(), 0) != 0 || reply.strBlock.find('/', 1) != std::string::npos ||
         reply.strBlock.find('\0') != std::string::npos))
        return false;
    return true;
}

std::string GetRummoFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
    {
        struct stat st
        {
        };
        // lstat refuses a symbolic link in the folder's place. The mask demands that group and
        // others have no rights: mode 0700 passes, while 0750 leaves 050 and falls back to the
        // user root.
        if (lstat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0)
            return runtime;
    }
    const CString strRoot = CInstanceFolder::GetUserRoot();
    return strRoot.IsEmpty() ? std::string() : Cp932ToUtf8(strRoot.GetString());
}

std::string GetRummoSocketPath()
{
    const std::string folder = GetRummoFolder();
    if (folder.empty())
        return std::string();
    const std::string path = folder + "/" + kRummoName;
    // The strict comparison keeps a place for the terminating zero. A path too long for a socket
    // address gives "", which callers treat like a missing folder.
    return path.size() < sizeof(sockaddr_un::sun_path) ? path : std::string();
}

// Asks the kernel who is at the other end, so the answer does not depend on anything the peer
// sends.
bool IsPeerThisUser(int fd)
{
    ucred cred{};
    socklen_t n = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &n) == 0 && n == sizeof cred && cred.uid == geteuid();
}

// Returns a connected socket the caller must close, or -1 with errno set. The peer's user is
// checked before the socket is handed out, so no request is sent to another user's process.
int ConnectRummoSocket(const std::string& strPath)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (strPath.empty() || strPath.size() >= sizeof addr.sun_path)
    {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(addr.sun_path, strPath.c_str(), strPath.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
    {
        // close may change errno, so the reason for the failure is saved across it.
        const int e = errno;
        close(fd);
        errno = e;
        return -1;
    }
    if (!IsPeerThisUser(fd))
    {
        close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

// User 1000, helper 4321 and request 7 give "/tivane-1000-4321-", then kRummoName, then
// "00000007". RemoveDeadRummoBlocks reads the process id back out of this form, so the two must
// change together.
std::string RummoBlockName(pid_t helper, DWORD dwRequest)
{
    char number[32];
    std::snprintf(number, sizeof number, "%08u", static_cast<unsigned>(dwRequest));
    return UserPrefix() + std::to_string(helper) + "-" + kRummoName + number;
}

// Returns a descriptor the caller must close, with the block's name in strName. The request number
// advances on each try, failed ones included, so a name already taken is not tried again at once.
int CreateRummoBlock(DWORD* pdwRequest, size_t nSize, std::string& strName)
{
    // Bounded, so that a folder full of planted names cannot hold us.
    for (int nTries = 0; nTries < 1000; ++nTries)
    {
        strName = RummoBlockName(getpid(), (*pdwRequest)++);
        // O_EXCL makes an existing name fail with EEXIST, so a block made by someone else is never
        // opened as a new one.
        const int fd = shm_open(strName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // The umask may have taken bits from the mode given at creation, so it is set again. A new
        // block is empty until ftruncate gives it its size, which CopyRummoBlock compares with the
        // record count.
        if (fchmod(fd, 0600) != 0 || ftruncate(fd, static_cast<off_t>(nSize)) != 0)
        {
            const int e = errno;
            shm_unlink(strName.c_str());
            close(fd);
            errno = e;
            return -1;
        }
        return fd;
    }
    errno = EEXIST;
    return -1;
}

bool CopyRummoBlock(int fd, DWORD dwCount, std::vector<WIN32_FIND_DATAA>& records, DWORD* pdwError)
{
    records.clear();
    struct stat st
    {
    };
    // The size must be exactly the count times the record size, computed in 64 bits so that the
    // product cannot wrap. Owner, file type and mode are taken from the open descriptor, so they
    // describe the very block that is read.
    if (fstat(fd, &st) != 0 || st.st_uid != geteuid() || !S_ISREG(st.st_mode) || (st.st_mode & 077) != 0 ||
        dwCount == 0 || dwCount > kRummoMaxCount ||
        static_cast<unsigned long long>(st.st_size) !=
            static_cast<unsigned long long>(dwCount) * sizeof(WIN32_FIND_DATAA))
    {
        *pdwError = ERROR_INVALID_DATA;
        return false;
    }
    // One copy, read from the block in runs small enough to stay in the
    // cache (no page of it mapped here); each record is checked in the copy,
    // which the helper can no longer change.
    records.reserve(dwCount);
    WIN32_FIND_DATAA run[128];
    for (DWORD dwDone = 0; dwDone < dwCount;)
    {
        // 300 records are read in runs of 128, 128 and 44. An interrupted read leaves dwDone as it
        // was and repeats the same run.
        const DWORD dwRun = std::min<DWORD>(dwCount - dwDone, static_cast<DWORD>(std::size(run)));
        const size_t nBytes = dwRun * sizeof(WIN32_FIND_DATAA);
        const ssize_t nRead = pread(fd, run, nBytes, static_cast<off_t>(dwDone) * sizeof(WIN32_FIND_DATAA));
        if (nRead < 0 && errno == EINTR)
            continue;
        // Shortened since it was checked: refused whole.
        if (nRead != static_cast<ssize_t>(nBytes))
        {
            records.clear();
            *pdwError = nRead < 0 ? ErrorFromErrno(errno) : ERROR_INVALID_DATA;
            return false;
        }
        for (DWORD i = 0; i < dwRun; ++i)
        {
            if (KeepRummoRecord(run[i]))
                records.push_back(run[i]);
        }
        dwDone += dwRun;
    }
    // Refused records are left out without an error, so records may hold fewer than dwCount
    // entries, or none.
    return true;
}

// Clears up blocks whose helper ended before they were removed. Linux shows shared memory objects
// as files in /dev/shm, which is why their names can be listed here.
void RemoveDeadRummoBlocks()
{
    DIR* dir = opendir("/dev/shm");
    if (dir == nullptr)
        return;
    // Folder entries lack the leading '/' of a shared memory name; it is put back for shm_unlink.
    const std::string prefix = UserPrefix().substr(1);
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name.rfind(prefix, 0) != 0)
            continue;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        // The number must be followed by "-" and directly by kRummoName; other names with this
        // user's prefix are left alone.
        if (end == nullptr || std::strncmp(end, "-", 1) != 0 || std::strstr(end, kRummoName) != end + 1)
            continue;
        if (!ProcessRuns(static_cast<pid_t>(pid)))
            shm_unlink(("/" + name).c_str());
    }
    closedir(dir);
}

CRummoClient& CRummoClient::Instance()
{
    // Never destroyed: finders that outlive the statics still give their
    // lists back at exit.
    static CRummoClient* s_pClient = new CRummoClient;
    return *s_pClient;
}

// Takes effect the next time a helper has to be started; a connection already open stays in use.
void CRummoClient::SetHelperProgram(const std::string& strHelper)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_strHelper = strHelper;
}

BOOL CRummoClient::Open()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return ConnectLocked() ? TRUE : FALSE;
}

// Waits for a request under way, since Request holds the mutex for its whole exchange. A later
// request connects again.
void CRummoClient::Close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    DropLocked();
}

void CRummoClient::KeepSpareRecords(std::vector<WIN32_FIND_DATAA>&& records)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only a larger buffer replaces the spare one; otherwise the caller's vector is left as it
    // was. RequestLocked takes the spare for a big answer to save an allocation.
    if (records.capacity() > m_spare.capacity())
        m_spare = std::move(records);
}

// The caller must hold m_mutex, as for the other methods ending in Locked. Calling it without a
// connection does nothing.
void CRummoClient::DropLocked()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

// Returns true with m_fd open, or false with the last error set. It tries the open connection,
// then a running helper, and only then starts one.
bool CRummoClient::ConnectLocked()
{
    if (m_fd >= 0)
        return true;
    const std::string path = GetRummoSocketPath();
    if (path.empty())
    {
        SetLastError(ERROR_ACCESS_DENIED);
        std::fprintf(stderr, "Tivane: no private runtime folder for the folder helper\n");
        return false;
    }
    m_fd = ConnectRummoSocket(path);
    if (m_fd >= 0)
        return true;
    // None answers: one client starts the helper while the others wait.
    const std::string lockPath = path + ".start";
    // O_CLOEXEC matters for the lock as well: an flock lasts while any copy of the descriptor is
    // open, so a helper inheriting it would keep other clients waiting. If the file cannot be
    // opened, the start goes on without the lock.
    const int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd >= 0)
        flock(lockFd, LOCK_EX);
    // Another client may have started the helper while this one waited for the lock, so a second
    // try comes before starting one.
    m_fd = ConnectRummoSocket(path);
    int nStartError = 0;
    if (m_fd < 0)
    {
        CStartedProcess helper;
        if (m_strHelper.empty() || m_strHelper[0] != '/' || !helper.Start(m_strHelper, {}))
            nStartError = m_strHelper.empty() ? ENOENT : errno;
        else
        {
            // The helper is meant to run on after this call; a background thread reaps it when it
            // ends.
            helper.Release();
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            // The new helper needs time to open its socket, so the connection is tried every 5 ms
            // for up to two seconds.
            while (m_fd < 0 && std::chrono::steady_clock::now() < until)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                m_fd = ConnectRummoSocket(path);
            }
            nStartError = m_fd < 0 ? ETIMEDOUT : 0;
        }
    }
    // Closing gives up the lock, only now that the helper answers or the attempt has failed, so
    // the next client in line finds a running helper on its second try.
    if (lockFd >= 0)
        close(lockFd);
    if (m_fd >= 0)
        return true;
    SetLastError(ErrorFromErrno(nStartError));
    std::fprintf(stderr, "Tivane: the folder helper %s did not start: %s\n",
                 m_strHelper.empty() ? "(none)" : m_strHelper.c_str(), std::strerror(nStartError));
    return false;
}

BOOL CRummoClient::Request(const CString& strPattern, std::vector<WIN32_FIND_DATAA>& records)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    records.clear();
    if (strPattern.IsEmpty() || static_cast<size_t>(strPattern.GetLength()) > kRummoMaxPattern)
    {
        SetLastError(ERROR_BAD_ARGUMENTS);
        return FALSE;
    }
    // A request no helper has answered yet may go again to a new one (the
    // old one may have ended just as we connected); one with an answer never.
    bool bRetry = false;
    // The helper is another process: it is sent the pattern as the file
    // system names it, since this process's codes for characters code page
    // 932 lacks mean nothing there.
    const BOOL bOk = RequestLocked(strPattern, records, &bRetry);
    if (bOk || !bRetry)
        return bOk;
    // Tried once more at most: the flag set by this second call is not looked at.
    return RequestLocked(strPattern, records, &bRetry);
}

// Runs one exchange on the connection: request, reply, copy of the block, Done. *pbRetry becomes
// true only when the request could not be sent or the connection closed before a full reply came.
BOOL CRummoClient::RequestLocked(const CString& strPattern, std::vector<WIN32_FIND_DATAA>& records, bool* pbRetry)
{
    *pbRetry = false;
    if (!ConnectLocked())
        return FALSE;
    DWORD dwError = 0;
    RummoMessage message;
    if (!WriteRummoMessage(m_fd, RummoMessageType::Request, Cp932ToUtf8(strPattern.Str())))
    {
        // Part of the message may have gone out, and anything sent after it would be misread, so
        // the connection is given up.
        DropLocked();
        *pbRetry = true;
        SetLastError(ERROR_BROKEN_PIPE);
        return FALSE;
    }
    RummoReply reply;
    if (!ReadRummoMessage(m_fd, kRummoReplyTimeoutMs, message, &dwError) || !DecodeRummoReply(message, reply))
    {
        // After a timeout the reply could still arrive and be taken for the answer to the next
        // request; a new connection rules that out.
        DropLocked();
        *pbRetry = dwError == ERROR_BROKEN_PIPE;
        // A reply that arrived whole but did not decode leaves dwError at 0 and is reported as
        // invalid data.
        SetLastError(dwError != 0 ? dwError : ERROR_INVALID_DATA);
        return FALSE;
    }
    // An answer without records names no block, so there is nothing to copy or remove and no Done
    // is sent. The connection stays open for the next request.
    if (!reply.bStatus || reply.dwCount == 0)
    {
        SetLastError(reply.dwError != 0 ? reply.dwError : ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // The buffers are swapped only if the caller's is too small and the spare is large enough.
    // CopyRummoBlock clears the contents but keeps the capacity.
    if (records.capacity() < reply.dwCount && m_spare.capacity() >= reply.dwCount)
        records.swap(m_spare);
    const int blockFd = shm_open(reply.strBlock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0);
    bool bCopied = false;
    if (blockFd < 0)
        dwError = ErrorFromErrno(errno);
    else
    {
        bCopied = CopyRummoBlock(blockFd, reply.dwCount, records, &dwError);
        close(blockFd);
        // Ours to remove too, so that no block outlives a helper that dies
        // before it hears done.
        if (bCopied)
            shm_unlink(reply.strBlock.c_str());
    }
    // Sent after a failed copy too. If sending fails only the connection is dropped: records
    // already copied remain a valid result.
    if (!WriteRummoMessage(m_fd, RummoMessageType::Done))
        DropLocked();
    if (!bCopied)
    {
        records.clear();
        SetLastError(dwError);
        return FALSE;
    }
    // Every record was refused in copying, which the caller sees as a search that found nothing.
    if (records.empty())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}
