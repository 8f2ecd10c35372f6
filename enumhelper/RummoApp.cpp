/*
 * Runs a per-user background process that lists files for its clients over a Unix socket and hands
 * the records back in shared memory. Run owns the loop: Listen claims the socket, poll watches it
 * together with the accepted clients, Serve answers a request, and MayEnd or a Quit message ends
 * the process through Shutdown. m_clients holds the accepted descriptors, and an empty list is
 * what starts the checks for ending. Listen and MayEnd take the same file lock, so that a starting
 * helper and an ending one do not change the socket path at the same time.
 */
#include "enumhelper/RummoApp.h"

#include "framework/core/FileFind.h"
#include "framework/core/LastError.h"
#include "framework/os/RummoExchange.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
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

// How long a helper that no client has reached waits for its first.
constexpr int kFirstClientMs = 10000;

// The lock under which a helper takes over the socket or gives it up.
class CSocketLock
{
public:
    // The lock file is left on disk after use: were it deleted, two helpers could each lock a
    // different file under the same name.
    explicit CSocketLock(const std::string& strPath)
        : m_fd(open((strPath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        if (m_fd >= 0)
            flock(m_fd, LOCK_EX);
    }
    ~CSocketLock()
    {
        // Closing the only descriptor also releases the flock, so the lock lasts exactly as long
        // as the object's scope.
        if (m_fd >= 0)
            close(m_fd);
    }
    CSocketLock(const CSocketLock&) = delete;
    CSocketLock& operator=(const CSocketLock&) = delete;

private:
    int m_fd;
};

} // namespace

bool CRummoApp::Listen()
{
    CSocketLock lock(m_strPath);
    // A helper that answers serves already; a socket nobody answers at is a
    // dead helper's, and replaced.
    const int existing = ConnectRummoSocket(m_strPath);
    if (existing >= 0)
    {
        close(existing);
        return false;
    }
    unlink(m_strPath.c_str());
    // Non-blocking, so that accept4 returns at once when no client waits; otherwise MayEnd would
    // hang while holding the lock.
    m_listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listenFd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, m_strPath.c_str(), m_strPath.size() + 1);
    // bind creates the socket file with the mode the mask leaves: 0777 without 0177 is 0600, so
    // other users have no access even before the chmod. The mask belongs to the whole process and
    // is put back at once.
    const mode_t oldMask = umask(0177);
    const int bound = bind(m_listenFd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    umask(oldMask);
    struct stat st
    {
    };
    if (bound != 0 || chmod(m_strPath.c_str(), 0600) != 0 || listen(m_listenFd, 64) != 0 ||
        lstat(m_strPath.c_str(), &st) != 0)
    {
        close(m_listenFd);
        m_listenFd = -1;
        return false;
    }
    // Kept so that Shutdown can tell this socket file from one that another helper has since made
    // at the same path.
    m_socketInode = st.st_ino;
    return true;
}

// Takes one last look at the backlog under the lock. A client of this user found there joins
// m_clients and the loop goes on; otherwise the socket is given up before a new helper can get
// past its own lock in Listen.
bool CRummoApp::MayEnd()
{
    CSocketLock lock(m_strPath);
    const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0)
    {
        if (IsPeerThisUser(fd))
        {
            m_clients.push_back(fd);
            return false;
        }
        close(fd);
    }
    Shutdown();
    return true;
}

void CRummoApp::Shutdown()
{
    // The socket goes only while it is still ours.
    struct stat st
    {
    };
    if (m_listenFd >= 0 && lstat(m_strPath.c_str(), &st) == 0 && st.st_ino == m_socketInode)
        unlink(m_strPath.c_str());
    if (m_listenFd >= 0)
        close(m_listenFd);
    m_listenFd = -1;
    for (int fd : m_clients)
        close(fd);
    m_clients.clear();
}

// Sends one reply for the pattern: either an error code, or a record count with the name of the
// block holding the records. The block's name lives until the client's Done, a failed read or the
// timeout, and is then unlinked here.
bool CRummoApp::Serve(int fd, const std::string& strPattern)
{
    RummoReply reply;
    std::string strBlock;
    // The block is made first and each run of records written to it as its
    // status has been read; through the descriptor, since mapping a large
    // block's pages one by one costs more than the copy.
    constexpr size_t kRecord = sizeof(WIN32_FIND_DATAA);
    const int blockFd = CreateRummoBlock(&m_dwNextBlock, 0, strBlock);
    if (blockFd < 0)
        reply.dwError = ErrorFromErrno(errno);
    else
    {
        // Writes a run at the place its first index gives, so runs may arrive in any order: 50
        // records from index 100 fill the bytes from 100 * kRecord up to 150 * kRecord. Short
        // writes are continued, and a write of zero bytes counts as failure so that the loop
        // cannot spin.
        auto store = [blockFd](size_t nFirst, const WIN32_FIND_DATAA* pRecords, size_t nCount) {
            const char* p = reinterpret_cast<const char*>(pRecords);
            size_t nLeft = nCount * kRecord;
            off_t offset = static_cast<off_t>(nFirst * kRecord);
            while (nLeft > 0)
            {
                const ssize_t nWritten = pwrite(blockFd, p, nLeft, offset);
                if (nWritten < 0 && errno == EINTR)
                    continue;
                if (nWritten <= 0)
                    return false;
                p += nWritten;
                nLeft -= static_cast<size_t>(nWritten);
                offset += nWritten;
            }
            return true;
        };
        // hardware_concurrency may return 0 when the number is not known, hence the lower bound of
        // 1.
        const int nThreads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        const size_t nCount = CFileFind::ListNativeFile(strPattern, nThreads, kRummoMaxCount, store);
        if (nCount == 0)
            reply.dwError = GetLastError();
        // Every run written, the block is exactly the records long.
        else if (ftruncate(blockFd, static_cast<off_t>(nCount * kRecord)) != 0)
            reply.dwError = ErrorFromErrno(errno);
        else
        {
            reply.bStatus = TRUE;
            reply.dwCount = static_cast<DWORD>(nCount);
            reply.strBlock = strBlock;
        }
        close(blockFd);
    }
    // Clearing the name after the unlink also skips the wait for Done and the second unlink below.
    // The client still gets the error reply and is kept if that could be written.
    if (!reply.bStatus && !strBlock.empty())
    {
        shm_unlink(strBlock.c_str());
        strBlock.clear();
    }
    bool bKeep = WriteRummoMessage(fd, RummoMessageType::Reply, EncodeRummoReply(reply));
    if (bKeep && !strBlock.empty())
    {
        RummoMessage done;
        bKeep = ReadRummoMessage(fd, kRummoDoneTimeoutMs, done) && done.type == RummoMessageType::Done;
    }
    if (!strBlock.empty())
        shm_unlink(strBlock.c_str());
    return bKeep;
}

int CRummoApp::Run()
{
    // Writing to a client that has gone then fails with an error instead of killing the process.
    signal(SIGPIPE, SIG_IGN);
    m_strPath = GetRummoSocketPath();
    if (m_strPath.empty())
        return 1;
    if (!Listen())
        return 0;
    RemoveDeadRummoBlocks();
    bool bHadClient = false;
    const auto started = std::chrono::steady_clock::now();
    for (;;)
    {
        if (m_clients.empty())
        {
            if (bHadClient && MayEnd())
                return 0;
            if (!bHadClient && std::chrono::steady_clock::now() - started > std::chrono::milliseconds(kFirstClientMs))
            {
                if (MayEnd())
                    return 0;
            }
        }
        std::vector<pollfd> fds;
        fds.push_back({m_listenFd, POLLIN, 0});
        for (int fd : m_clients)
            fds.push_back({fd, POLLIN, 0});
        // The 500 ms timeout brings an idle loop round to the first-client check, which therefore
        // fires at most about half a second late.
        if (poll(fds.data(), fds.size(), 500) < 0 && errno != EINTR)
            return 1;
        if ((fds[0].revents & POLLIN) != 0)
        {
            const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            // A stranger is dropped unread.
            if (fd >= 0 && !IsPeerThisUser(fd))
                close(fd);
            else if (fd >= 0)
            {
                m_clients.push_back(fd);
                bHadClient = true;
            }
        }
        // Walks the snapshot taken before poll, so erasing from m_clients is harmless here, and a
        // client accepted just above waits for the next round. A hang-up also sets revents, though
        // only POLLIN was asked for.
        for (size_t i = 1; i < fds.size(); ++i)
        {
            if (fds[i].revents == 0)
                continue;
            const int fd = fds[i].fd;
            RummoMessage message;
            std::string strPattern;
            bool bKeep = ReadRummoMessage(fd, 2000, message);
            if (bKeep && message.type == RummoMessageType::Quit)
            {
                Shutdown();
                return 0;
            }
            // The order matters: strPattern is filled by the decoding before Serve uses it, and a
            // failure at any step drops the client.
            bKeep = bKeep && DecodeRummoRequest(message, strPattern) && Serve(fd, strPattern);
            if (!bKeep)
            {
                close(fd);
                m_clients.erase(std::find(m_clients.begin(), m_clients.end(), fd));
            }
        }
    }
}
