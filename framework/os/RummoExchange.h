// The exchange with the file-enumeration helper (the program Rummo), both
// sides. A client connects to the helper's socket "= Rummo Program =" in the
// user's runtime folder and sends a request (a pattern, in UTF-8, since the
// two processes' codes for characters code page 932 lacks differ); the
// helper lists it
// and answers with a reply naming one shared-memory block that holds every
// find record of the answer (count x 320 bytes); the client copies the block
// and says done, and the helper removes the block. Quit ends the helper.
//
// Every message is a fixed header (magic, type, body length; little-endian
// 32-bit words) and a body bounded by its type; anything else closes the
// connection. Both sides check the other's user (SO_PEERCRED) and drop a
// stranger unread; the folder is the user's alone (0700), the socket and the
// blocks are made 0600, a block exclusively.
#pragma once

#include "framework/core/FileFind.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

constexpr const char kRummoName[] = "= Rummo Program =";
constexpr size_t kRummoMaxPattern = MAX_PATH - 1; // bytes of code page 932
// A request carries the pattern in UTF-8, at most three bytes for each of
// code page 932.
constexpr size_t kRummoMaxRequest = 3 * kRummoMaxPattern;
constexpr DWORD kRummoMaxCount = 1048576;
constexpr size_t kRummoMaxBlockName = 128;
// How long the helper waits for a client's done, and a client for a reply.
constexpr int kRummoDoneTimeoutMs = 10000;
constexpr int kRummoReplyTimeoutMs = 30000;

enum class RummoMessageType : DWORD
{
    Request = 1,
    Reply = 2,
    Done = 3,
    Quit = 4,
};

struct RummoMessage
{
    RummoMessageType type = RummoMessageType::Done;
    std::string body;
};

struct RummoReply
{
    BOOL bStatus = FALSE;
    DWORD dwError = 0;
    DWORD dwCount = 0;
    std::string strBlock; // empty for a count of 0
};

// Reads one whole message, waiting at most nTimeoutMs for each part (< 0:
// without limit). False when the connection ended, timed out or carried
// something that is no message; *pdwError then says which (the platform's
// codes).
bool ReadRummoMessage(int fd, int nTimeoutMs, RummoMessage& message, DWORD* pdwError = nullptr);
bool WriteRummoMessage(int fd, RummoMessageType type, const std::string& body = std::string());
// A request's pattern (UTF-8, as the file system names it): 1 to
// kRummoMaxRequest bytes, no zero byte.
bool DecodeRummoRequest(const RummoMessage& message, std::string& strPattern);
std::string EncodeRummoReply(const RummoReply& reply);
bool DecodeRummoReply(const RummoMessage& message, RummoReply& reply);

// The folder of the socket: $XDG_RUNTIME_DIR when it is an absolute path to a
// folder of this user that no one else may enter, else the user's private
// folder (framework/os/InstanceFolder.h). Empty when neither is safe.
std::string GetRummoFolder();
std::string GetRummoSocketPath(); // empty when there is no folder

// Whether the other end of a connected local socket runs as this user.
bool IsPeerThisUser(int fd);
// A connection to the helper's socket, checked to be this user's; -1 with
// errno set otherwise.
int ConnectRummoSocket(const std::string& strPath);

// The blocks of a helper: "/tivane-<user id>-<helper pid>-= Rummo Program =%08d".
std::string RummoBlockName(pid_t helper, DWORD dwRequest);
// Makes a block of nSize bytes exclusively (mode 0600) under the first free
// name from *pdwRequest on (a taken name skips on), advancing *pdwRequest past
// it. The open descriptor, or -1 with errno set.
int CreateRummoBlock(DWORD* pdwRequest, size_t nSize, std::string& strName);
// Copies the records of an open block: it must be this user's, a plain
// object of no one else's access and exactly dwCount records long. A record
// whose name has no zero within its 260 bytes, is empty or holds a "/", or
// that has the system bit, is dropped. A record marked kNativeNameRecord
// has its UTF-8 name converted with this process's name table (dropped when
// that fails or gives 260 bytes or more). False with *pdwError set when the
// block is refused.
bool CopyRummoBlock(int fd, DWORD dwCount, std::vector<WIN32_FIND_DATAA>& records, DWORD* pdwError);
// Removes this user's blocks whose helper no longer runs.
void RemoveDeadRummoBlocks();

// A client's connection, one per process, opened at its first request; a
// request at a time (the others wait). When no helper answers, the program
// at strHelper (an absolute path) is started, once under a lock, and
// waited for at most 2 s.
class CRummoClient
{
public:
    static CRummoClient& Instance();
    void SetHelperProgram(const std::string& strHelper);
    // The records of the pattern. FALSE with the last error set when nothing
    // matched or the exchange failed; never a part of a listing.
    BOOL Request(const CString& strPattern, std::vector<WIN32_FIND_DATAA>& records);
    // Connects now (starting the helper when needed).
    BOOL Open();
    // Lets go of the connection (the helper ends when its last client has).
    void Close();
    // Keeps a list done with for a later request to copy into: a large
    // folder's records then go to memory already in place (one list kept,
    // the largest).
    void KeepSpareRecords(std::vector<WIN32_FIND_DATAA>&& records);

private:
    bool ConnectLocked();
    BOOL RequestLocked(const CString& strPattern, std::vector<WIN32_FIND_DATAA>& records, bool* pbRetry);
    void DropLocked();

    std::mutex m_mutex;
    int m_fd = -1;
    std::vector<WIN32_FIND_DATAA> m_spare;
    std::string m_strHelper;
};
