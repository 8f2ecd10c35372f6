/*
 * Finds the folder entries whose names match a wildcard mask and reports their attributes, times
 * and size in find records. FindFile splits a pattern into folder and mask, and Search reads the
 * whole folder at once, keeping names in m_arena and offsets into it in m_matches. FindNextFile
 * then reads one entry's status through the still open m_dirFd and fills m_pFoundInfo, from which
 * the getters answer, so they have nothing to give before its first call. ListNativeFile shares
 * the matching and status steps but spreads the status reads over threads and passes records to a
 * callback in runs.
 */
#include "framework/core/FileFind.h"

#include "framework/core/CodePage.h"
#include "framework/core/LastError.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

// Folds ASCII letters only, whatever the locale.
char FoldCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The index of the character after the one at i: a code page 932 character
// (one or two bytes) or a UTF-8 sequence.
int NextUtf8Index(const char* psz, int n, int i)
{
    const auto lead = static_cast<unsigned char>(psz[i]);
    const int len = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // For E3 81 82 this ends at i + 3; for E3 41 it stops at i + 1, so the 41 is still seen as a
    // character of its own.
    int next = i + 1;
    // Continuation bytes only: a broken sequence counts byte by byte.
    while (next < i + len && next < n && (static_cast<unsigned char>(psz[next]) & 0xC0) == 0x80)
        ++next;
    return next;
}

// n and p walk the name and the pattern by whole characters; starP is the last "*" met and starN
// the place in the name where its retry begins. With "a.b.c" and "*.c", the first "." matches but
// "b" is not "c", so the star takes more until the second "." and the "c" fit.
bool MatchWildcards(const char* pszName, int nName, const char* pszPattern, int nPattern, bool bUtf8)
{
    const auto step = bUtf8 ? NextUtf8Index : NextCharIndex;
    // Greedy matching with one point to return to after the last "*": linear
    // in practice, quadratic at worst, never exponential.
    int n = 0;
    int p = 0;
    int starP = -1;
    int starN = 0;
    while (n < nName)
    {
        if (p < nPattern && pszPattern[p] == '*')
        {
            starP = p++;
            starN = n;
            continue;
        }
        const int nextN = step(pszName, nName, n);
        if (p < nPattern)
        {
            const int nextP = step(pszPattern, nPattern, p);
            if (pszPattern[p] == '?' && nextP == p + 1)
            {
                n = nextN;
                p = nextP;
                continue;
            }
            // Characters of different byte lengths cannot be equal. Case is folded for single-byte
            // ones only; longer ones must agree byte for byte.
            if (nextP - p == nextN - n)
            {
                bool bSame = true;
                for (int i = 0; i < nextN - n && bSame; ++i)
                    bSame = nextN - n == 1 ? FoldCase(pszName[n]) == FoldCase(pszPattern[p])
                                           : pszName[n + i] == pszPattern[p + i];
                if (bSame)
                {
                    n = nextN;
                    p = nextP;
                    continue;
                }
            }
        }
        if (starP < 0)
            return false;
        // The last "*" swallows one more character and the pattern starts again just after it.
        // Earlier stars need no retry.
        p = starP + 1;
        starN = step(pszName, nName, starN);
        n = starN;
    }
    // Stars left over at the end of the name match nothing, so "abc" fits "abc**".
    while (p < nPattern && pszPattern[p] == '*')
        ++p;
    return p == nPattern;
}

bool MatchesPattern(const char* pszName, int nName, const char* pszPattern, int nPattern, bool bUtf8)
{
    // "readme" fails "*.*" here for want of a dot, then passes below against the "*" that is left
    // once ".*" is cut off.
    if (MatchWildcards(pszName, nName, pszPattern, nPattern, bUtf8))
        return true;
    // "name.*" also finds "name": the platform's reading, by which "*.*" is
    // every name.
    return nPattern >= 2 && pszPattern[nPattern - 2] == '.' && pszPattern[nPattern - 1] == '*' &&
           std::memchr(pszName, '.', static_cast<size_t>(nName)) == nullptr &&
           MatchWildcards(pszName, nName, pszPattern, nPattern - 2, bUtf8);
}

// Index of the last "/" or "\" that is a character of its own, -1 for none.
int LastSeparator(const char* psz, int n)
{
    // Stepping by characters matters because a code page 932 trail byte can have the value of "\";
    // a plain search backwards would split such a character.
    int last = -1;
    for (int i = 0; i < n; i = NextCharIndex(psz, n, i))
    {
        if (psz[i] == '/' || psz[i] == '\\')
            last = i;
    }
    return last;
}

// The folder as the file system names it: "\" separators become "/".
std::string NativeFolder(const CString& strFolder)
{
    std::string s = strFolder.Str();
    const int n = static_cast<int>(s.size());
    for (int i = 0; i < n; i = NextCharIndex(s.c_str(), n, i))
    {
        if (s[static_cast<size_t>(i)] == '\\')
            s[static_cast<size_t>(i)] = '/';
    }
    return Cp932ToUtf8(s.empty() ? std::string("/") : s);
}

// The process's effective user and groups, read once so that a whole listing can be judged without
// asking the system again for each entry.
struct WriteRights
{
    uid_t uid = 0;
    std::vector<gid_t> groups;

    WriteRights() : uid(geteuid())
    {
        // The effective group goes in by itself because getgroups need not include it.
        groups.push_back(getegid());
        const int n = getgroups(0, nullptr);
        if (n > 0)
        {
            std::vector<gid_t> more(static_cast<size_t>(n));
            const int got = getgroups(n, more.data());
            if (got > 0)
                groups.insert(groups.end(), more.begin(), more.begin() + got);
        }
    }

    // As access(W_OK) judges by the mode bits.
    bool CanWrite(uid_t owner, gid_t group, unsigned mode) const
    {
        if (uid == 0)
            return true;
        // Only the first class that fits decides: with mode 0466 the owner cannot write, although
        // the group and others can.
        if (owner == uid)
            return (mode & S_IWUSR) != 0;
        if (std::find(groups.begin(), groups.end(), group) != groups.end())
            return (mode & S_IWGRP) != 0;
        return (mode & S_IWOTH) != 0;
    }
};

} // namespace

// A matched entry's status as its record gives it.
void CFileFind::ReadStatus(int dirFd, const char* pszNative, const void* pRights, Match& m)
{
    // pRights must point to a WriteRights; the cast cannot check it.
    const auto& rights = *static_cast<const WriteRights*>(pRights);
    struct statx st
    {
    };
    // Links are followed, so the status is that of the target. The name is taken relative to
    // dirFd, which must therefore stay open until the last status is read.
    if (statx(dirFd, pszNative, AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
    {
        // Gone since the folder was read, or a link to nothing.
        m.dwAttributes = FILE_ATTRIBUTE_SYSTEM;
        return;
    }
    DWORD attributes = 0;
    if (S_ISDIR(st.stx_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    else if (S_ISREG(st.stx_mode))
        attributes |= FILE_ATTRIBUTE_ARCHIVE;
    else
        attributes |= FILE_ATTRIBUTE_SYSTEM;
    // Hidden goes by the leading dot alone, so "." and ".." carry it too.
    if (pszNative[0] == '.')
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    if (!rights.CanWrite(st.stx_uid, st.stx_gid, st.stx_mode))
        attributes |= FILE_ATTRIBUTE_READONLY;
    m.dwAttributes = attributes;
    // Not every file system records a birth time; the time of the last write stands in for it.
    const statx_timestamp& birth = (st.stx_mask & STATX_BTIME) != 0 ? st.stx_btime : st.stx_mtime;
    m.ftCreation = FileTimeFromUnix(birth.tv_sec, birth.tv_nsec);
    m.ftAccess = FileTimeFromUnix(st.stx_atime.tv_sec, st.stx_atime.tv_nsec);
    m.ftWrite = FileTimeFromUnix(st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec);
    m.nSize = S_ISREG(st.stx_mode) ? st.stx_size : 0;
}

namespace
{

// Such a name is stored without conversion, which also spares it a second copy in the arena.
bool IsPlainAsciiName(const char* psz, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        if (static_cast<unsigned char>(psz[i]) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

// Both strings are taken as code page 932, unlike the UTF-8 matching done in a search. A null on
// either side matches nothing.
bool MatchesFindPattern(const char* pszName, const char* pszPattern)
{
    if (pszName == nullptr || pszPattern == nullptr)
        return false;
    return MatchesPattern(pszName, static_cast<int>(std::strlen(pszName)), pszPattern,
                          static_cast<int>(std::strlen(pszPattern)), false);
}

// Counts in steps of 100 nanoseconds, so 250 ns adds 2. Unix time 0 becomes 116444736000000000,
// and a time before 1601 gives a zero FILETIME.
FILETIME FileTimeFromUnix(long long nSeconds, long nNanoseconds)
{
    constexpr long long kEpochDifference = 11644473600LL; // 1601 to 1970, in seconds
    FILETIME ft{0, 0};
    const long long seconds = nSeconds + kEpochDifference;
    if (seconds < 0 || nNanoseconds < 0)
        return ft;
    const ULONGLONG t = static_cast<ULONGLONG>(seconds) * 10000000ULL + static_cast<ULONGLONG>(nNanoseconds / 100);
    ft.dwLowDateTime = static_cast<DWORD>(t & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(t >> 32);
    return ft;
}

CFileFind::CFileFind() = default;

CFileFind::~CFileFind()
{
    Close();
}

CString CFileFind::RootOfPattern(const char* pszPattern, bool* pbOk)
{
    if (pbOk != nullptr)
        *pbOk = true;
    CString strFull(pszPattern);
    if (strFull.IsEmpty() || strFull[0] != '/')
    {
        char buf[4096];
        bool bLossless = false;
        CString strCurrent;
        if (getcwd(buf, sizeof buf) != nullptr)
            strCurrent = NameFromUtf8(buf, &bLossless);
        // Still false when getcwd failed, so this one test covers both that and a folder name that
        // could not be converted.
        if (!bLossless)
        {
            if (pbOk != nullptr)
                *pbOk = false;
            return CString();
        }
        // The top folder is already "/" and must not get a second one.
        if (strCurrent.GetLength() > 1)
            strCurrent += '/';
        strFull = strCurrent + strFull;
    }
    const int nSep = LastSeparator(strFull, strFull.GetLength());
    return nSep < 0 ? strFull : strFull.Left(nSep);
}

// A null name searches for every entry, and the second argument is ignored. Success fills no
// record yet: the first entry comes with the first FindNextFile.
BOOL CFileFind::FindFile(const char* pszName, DWORD)
{
    Close();
    const CString strPattern = pszName != nullptr ? CString(pszName) : CString("*.*");
    bool bOk = false;
    m_strRoot = RootOfPattern(strPattern, &bOk);
    if (!bOk)
    {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    // Without a separator this is -1, and Mid(0) takes the whole pattern as the mask.
    const int nSep = LastSeparator(strPattern, strPattern.GetLength());
    // The folder and the mask as the file system names them, so that a name
    // is matched before anything is made of it.
    return Search(NativeFolder(m_strRoot), Cp932ToUtf8(strPattern.Mid(nSep + 1).Str()));
}

// Appends the name to the arena and records in m where it lies. Offsets are kept rather than
// pointers because the arena moves as it grows. A rejected name leaves the arena as it was.
bool CFileFind::MatchEntry(const char* pszNative, const std::string& strMask, bool bKeepForeignNames,
                           std::string& arena, Match& m)
{
    const size_t nNative = std::strlen(pszNative);
    // A "\" in a name would read as a separator in every path we form.
    if (!MatchesPattern(pszNative, static_cast<int>(nNative), strMask.data(), static_cast<int>(strMask.size()), true) ||
        std::memchr(pszNative, '\\', nNative) != nullptr)
        return false;
    m = Match();
    m.nNative = static_cast<uint32_t>(arena.size());
    if (IsPlainAsciiName(pszNative, nNative))
    {
        // The name must leave room for the terminating zero in the record's cFileName.
        if (nNative >= MAX_PATH)
            return false;
        // The terminator is copied too, since ReadStatus passes the stored name on as a C string.
        // One copy serves both as native name and as record name.
        arena.append(pszNative, nNative + 1);
        m.nName = m.nNative;
        m.nNameLength = static_cast<uint16_t>(nNative);
        return true;
    }
    bool bLossless = false;
    CString strName = Utf8ToCp932(std::string_view(pszNative, nNative), &bLossless);
    // A name code page 932 cannot hold: here, one of this process's own
    // codes for its characters; for another process, the name as it is,
    // which that process converts.
    if (!bLossless && bKeepForeignNames)
        m.bNativeName = true;
    else if (!bLossless)
        strName = NameFromUtf8(std::string_view(pszNative, nNative), &bLossless);
    if ((!bLossless && !m.bNativeName) || strName.GetLength() >= MAX_PATH)
        return false;
    // The file system needs the native bytes for the status read, and the record gets the
    // converted name, so both are kept.
    arena.append(pszNative, nNative + 1);
    if (m.bNativeName)
    {
        m.nName = m.nNative;
        m.nNameLength = static_cast<uint16_t>(nNative);
    }
    else
    {
        m.nName = static_cast<uint32_t>(arena.size());
        m.nNameLength = static_cast<uint16_t>(strName.GetLength());
        arena.append(strName.GetString(), static_cast<size_t>(strName.GetLength()) + 1);
    }
    return true;
}

namespace
{

// The folder of a search, open, and a second descriptor of it to read it by.
int OpenSearchFolder(const std::string& strFolder, DIR** ppDir)
{
    *ppDir = nullptr;
    const int dirFd = open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
    {
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
        return -1;
    }
    // closedir also closes the descriptor behind the DIR. Reading through a duplicate leaves dirFd
    // open for the status reads; on success the caller has to close both.
    const int dupFd = fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    *ppDir = dupFd >= 0 ? fdopendir(dupFd) : nullptr;
    if (*ppDir == nullptr)
    {
        // Taken before the closes, which may change errno.
        const DWORD dwError = ErrorFromErrno(errno);
        if (dupFd >= 0)
            close(dupFd);
        close(dirFd);
        SetLastError(dwError);
        return -1;
    }
    return dirFd;
}

} // namespace

// Adds to m_arena and m_matches without emptying them, so it relies on FindFile having called
// Close first.
BOOL CFileFind::Search(const std::string& strFolder, const std::string& strMask)
{
    DIR* dir = nullptr;
    m_dirFd = OpenSearchFolder(strFolder, &dir);
    if (m_dirFd < 0)
    {
        // Carried over Close so that the caller sees why the folder could not be opened.
        const DWORD dwError = GetLastError();
        Close();
        SetLastError(dwError);
        return FALSE;
    }
    bool bTooMany = false;
    // Matches keep the order in which the folder gives them; nothing sorts them.
    while (const dirent* entry = readdir(dir))
    {
        // The names' offsets are 32 bits wide.
        if (m_arena.size() > 0x7FFFFFFFu)
        {
            bTooMany = true;
            break;
        }
        Match match;
        if (MatchEntry(entry->d_name, strMask, false, m_arena, match))
            m_matches.push_back(match);
    }
    closedir(dir);
    if (bTooMany)
    {
        Close();
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    if (m_matches.empty())
    {
        Close();
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // Any value but 0 marks the search as open for FindNextFile.
    m_hContext = 1;
    m_pNextInfo = std::make_unique<WIN32_FIND_DATAA>();
    return TRUE;
}

// Needs ReadStatus to have filled m first; before that the attributes, times and size are not the
// entry's own.
void CFileFind::WriteRecord(const std::string& arena, const Match& m, WIN32_FIND_DATAA& record)
{
    // Also supplies the name's terminator, as the copy below takes only the characters.
    std::memset(&record, 0, sizeof record);
    std::memcpy(record.cFileName, arena.data() + m.nName, m.nNameLength);
    if (m.bNativeName)
        record.dwReserved0 = kNativeNameRecord;
    record.dwFileAttributes = m.dwAttributes;
    record.ftCreationTime = m.ftCreation;
    record.ftLastAccessTime = m.ftAccess;
    record.ftLastWriteTime = m.ftWrite;
    // A size of 5368709120 bytes is split into high 1 and low 1073741824.
    record.nFileSizeHigh = static_cast<DWORD>(m.nSize >> 32);
    record.nFileSizeLow = static_cast<DWORD>(m.nSize & 0xFFFFFFFFu);
}

// Returns FALSE already for the last entry, although its record is filled. Three matches give
// TRUE, TRUE, FALSE, so a caller's loop must handle the record before it tests the result. A
// further call sets ERROR_NO_MORE_FILES and leaves the record alone.
BOOL CFileFind::FindNextFile()
{
    if (m_hContext == 0 || m_nNext >= m_matches.size())
    {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    if (!m_pFoundInfo)
        m_pFoundInfo = std::make_unique<WIN32_FIND_DATAA>();
    Match& m = m_matches[m_nNext];
    const WriteRights rights;
    // Read only now, so the status is current at this call, and an entry deleted since FindFile is
    // still reported, with the system attribute alone.
    ReadStatus(m_dirFd, m_arena.data() + m.nNative, &rights, m);
    WriteRecord(m_arena, m, *m_pFoundInfo);
    ++m_nNext;
    m_bGotLast = m_nNext == m_matches.size();
    return m_bGotLast ? FALSE : TRUE;
}

// Takes an absolute UTF-8 pattern and returns the number of records, or 0 with the last error set.
// store receives the index of the first record, the records and their count. Workers call it at
// the same time and in no fixed order, so it must stand concurrent calls and place records by
// index.
size_t CFileFind::ListNativeFile(const std::string& strPattern, int nThreads, size_t nMax,
                                 const std::function<bool(size_t, const WIN32_FIND_DATAA*, size_t)>& store)
{
    const size_t nSep = strPattern.find_last_of("/\\");
    if (strPattern.empty() || strPattern[0] != '/' || nSep == std::string::npos)
    {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    // In UTF-8 every "\" is one: no trail byte looks like it.
    std::string folder = strPattern.substr(0, nSep);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    const std::string strMask = strPattern.substr(nSep + 1);
    DIR* dir = nullptr;
    const int dirFd = OpenSearchFolder(folder.empty() ? std::string("/") : folder, &dir);
    if (dirFd < 0)
        return 0;

    // The status reads are most of the work: workers take the names in runs
    // while the folder is still being read.
    struct MatchBatch
    {
        size_t nFirst = 0; // the index of the first one's record
        std::string arena;
        std::vector<Match> matches;
    };
    constexpr size_t kBatch = 256;
    const WriteRights rights;
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<MatchBatch> queue;
    bool bAllRead = false;
    // The first store's failure, as the platform's code.
    std::atomic<DWORD> dwStoreError{0};
    auto work = [&] {
        // Reused for each run; hand is called at kBatch matches at the latest, so a run always
        // fits.
        std::vector<WIN32_FIND_DATAA> records(kBatch);
        for (;;)
        {
            MatchBatch batch;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The end of the folder alone does not stop a worker: runs still queued are taken
                // first, and it leaves only when the queue is empty.
                ready.wait(lock, [&] { return !queue.empty() || bAllRead; });
                if (queue.empty())
                    return;
                batch = std::move(queue.front());
                queue.pop_front();
            }
            const size_t n = batch.matches.size();
            for (size_t i = 0; i < n; ++i)
            {
                Match& m = batch.matches[i];
                ReadStatus(dirFd, batch.arena.data() + m.nNative, &rights, m);
                WriteRecord(batch.arena, m, records[i]);
            }
            // After a failure the remaining runs are still taken from the queue but no longer
            // stored.
            if (dwStoreError == 0 && !store(batch.nFirst, records.data(), n))
            {
                // The exchange succeeds only while the code is 0, so a later failure cannot
                // replace the first. The reason is read from errno as store left it.
                DWORD dwNone = 0;
                dwStoreError.compare_exchange_strong(dwNone, errno != 0 ? ErrorFromErrno(errno) : ERROR_GEN_FAILURE);
            }
        }
    };
    // A worker more for each run until there are nThreads: a small folder
    // starts one.
    std::vector<std::thread> workers;
    size_t nCount = 0;
    DWORD dwError = 0;
    MatchBatch batch;
    auto hand = [&] {
        // Fixed here, in reading order, so indexes do not depend on which worker is faster: 600
        // matches make runs starting at 0, 256 and 512.
        batch.nFirst = nCount;
        nCount += batch.matches.size();
        {
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back(std::move(batch));
        }
        ready.notify_one();
        batch = MatchBatch();
        // The first run always starts a worker, even with nThreads at 0 or below, so the queue
        // never lacks a taker.
        if (workers.size() < static_cast<size_t>(std::max(nThreads, 1)))
            workers.emplace_back(work);
    };
    while (const dirent* entry = readdir(dir))
    {
        if (dwStoreError != 0)
            break;
        Match match;
        if (!MatchEntry(entry->d_name, strMask, true, batch.arena, match))
            continue;
        // A match beyond nMax fails the whole listing instead of shortening it. Runs stored by
        // then stay stored, though the result is 0.
        if (nCount + batch.matches.size() >= nMax)
        {
            dwError = ERROR_NOT_ENOUGH_MEMORY;
            break;
        }
        batch.matches.push_back(match);
        if (batch.matches.size() == kBatch)
            hand();
    }
    // The last run is usually shorter than kBatch.
    if (dwError == 0 && !batch.matches.empty())
        hand();
    {
        // Set under the lock, or a worker between its test and its wait could miss the wake-up and
        // the join would hang.
        std::lock_guard<std::mutex> lock(mutex);
        bAllRead = true;
    }
    ready.notify_all();
    // Workers use dirFd and this function's locals, so they must end before the closes and the
    // return.
    for (std::thread& t : workers)
        t.join();
    closedir(dir);
    close(dirFd);
    if (dwError == 0)
        dwError = dwStoreError;
    if (dwError == 0 && nCount == 0)
        dwError = ERROR_FILE_NOT_FOUND;
    if (dwError == 0)
        return nCount;
    SetLastError(dwError);
    return 0;
}

// Resetting to -1 makes a second call do nothing, so that a descriptor number reused elsewhere is
// not closed.
void CFileFind::CloseContext()
{
    if (m_dirFd >= 0)
        close(m_dirFd);
    m_dirFd = -1;
}

// Can be called repeatedly. The arena and the matches must go together, as the offsets mean
// nothing without it. m_strRoot stays, so GetRoot still answers afterwards.
void CFileFind::Close()
{
    CloseContext();
    m_hContext = 0;
    m_bGotLast = FALSE;
    m_pFoundInfo.reset();
    m_pNextInfo.reset();
    m_arena.clear();
    m_matches.clear();
    m_nNext = 0;
}

CString CFileFind::GetFileName() const
{
    return m_pFoundInfo ? CString(m_pFoundInfo->cFileName) : CString();
}

// The root has no slash at its end, and an empty one gives "/name".
CString CFileFind::GetFilePath() const
{
    return m_strRoot + "/" + GetFileName();
}

// Cuts at the last dot only: "a.tar.gz" gives "a.tar", and ".profile" gives an empty title.
CString CFileFind::GetFileTitle() const
{
    const CString strName = GetFileName();
    const int nDot = strName.ReverseFind('.');
    return nDot < 0 ? strName : strName.Left(nDot);
}

CString CFileFind::GetFileURL() const
{
    return "file://" + GetFilePath();
}

CString CFileFind::GetRoot() const
{
    return m_strRoot;
}

// On FALSE the caller's time is left untouched; the two getters below do the same.
BOOL CFileFind::GetCreationTime(FILETIME* pTime) const
{
    if (!m_pFoundInfo || pTime == nullptr)
        return FALSE;
    *pTime = m_pFoundInfo->ftCreationTime;
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(FILETIME* pTime) const
{
    if (!m_pFoundInfo || pTime == nullptr)
        return FALSE;
    *pTime = m_pFoundInfo->ftLastAccessTime;
    return TRUE;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* pTime) const
{
    if (!m_pFoundInfo || pTime == nullptr)
        return FALSE;
    *pTime = m_pFoundInfo->ftLastWriteTime;
    return TRUE;
}

ULONGLONG CFileFind::GetLength() const
{
    if (!m_pFoundInfo)
        return 0;
    return (static_cast<ULONGLONG>(m_pFoundInfo->nFileSizeHigh) << 32) | m_pFoundInfo->nFileSizeLow;
}

BOOL CFileFind::MatchesMask(DWORD dwMask) const
{
    // One shared bit is enough, and a mask of 0 matches nothing.
    return m_pFoundInfo && (m_pFoundInfo->dwFileAttributes & dwMask) != 0 ? TRUE : FALSE;
}

// Searches do not drop "." and "..", so a caller that descends into folders has to skip them by
// this test.
BOOL CFileFind::IsDots() const
{
    const CString strName = GetFileName();
    return IsDirectory() && (strName == "." || strName == "..") ? TRUE : FALSE;
}
