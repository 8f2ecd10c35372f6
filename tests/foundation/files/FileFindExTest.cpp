/*
 * Lists real folders through CFileFindEx and its helper process, and compares the results with
 * stat, file contents and known counts. A request goes over a Unix socket in XDG_RUNTIME_DIR; the
 * records come back in a shared-memory block, which CopyRummoBlock checks and copies. The fixture
 * gives each test a runtime folder of its own, hence a helper of its own, and expects that helper
 * to end once its last client lets go. Some tests use the socket and block functions directly, or
 * fork, kill the helper and plant blocks, to see that a listing is never partial or someone
 * else's.
 */
#include "foundation/files/FileFindEx.h"
#include "foundation/files/Paths.h"
#include "framework/core/CodePage.h"
#include "framework/core/LastError.h"
#include "framework/os/RummoExchange.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace file_find_ex_test
{

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{

// A record as the platform describes the entry, made here from stat alone.
WIN32_FIND_DATAA RecordFromStat(const fs::path& path, const std::string& name932)
{
    // Zeroed first, as the name is copied in below without a terminator and the high half of the
    // size is never set.
    WIN32_FIND_DATAA r{};
    struct statx st
    {
    };
    EXPECT_EQ(statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st), 0);
    auto filetime = [](const statx_timestamp& t) {
        // FILETIME counts 100 ns steps from 1601, and 11644473600 is the seconds from there to
        // 1970. A time of 1 s and 250 ns gives 11644473601 * 10000000 + 2 = 116444736010000002,
        // then split into low and high 32 bits.
        const unsigned long long v =
            (static_cast<unsigned long long>(t.tv_sec) + 11644473600ULL) * 10000000ULL + t.tv_nsec / 100;
        return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
    };
    // A directory gets 0x10 and all else 0x20; a leading dot adds 0x02, so "." and ".." count as
    // hidden too; 0x01 means this process may not write the entry.
    r.dwFileAttributes = (S_ISDIR(st.stx_mode) ? 0x10 : 0x20) | (name932[0] == '.' ? 0x02 : 0) |
                         (access(path.c_str(), W_OK) == 0 ? 0 : 0x01);
    // Not every file system records a birth time; the returned mask tells, and the last write time
    // stands in when it is missing.
    r.ftCreationTime = filetime((st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_mtime);
    r.ftLastAccessTime = filetime(st.stx_atime);
    r.ftLastWriteTime = filetime(st.stx_mtime);
    // Directories keep a length of 0, although stat reports a size for them.
    if (S_ISREG(st.stx_mode))
        r.nFileSizeLow = static_cast<DWORD>(st.stx_size);
    std::memcpy(r.cFileName, name932.data(), name932.size());
    return r;
}

// The helper's process id, asked of a connection of our own.
pid_t HelperPid()
{
    const int fd = ConnectRummoSocket(GetRummoSocketPath());
    if (fd < 0)
        return -1;
    ucred cred{};
    socklen_t n = sizeof cred;
    getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &n);
    close(fd);
    return cred.pid;
}

// Only ever a helper's own id: never 0 or -1, which name groups.
void KillHelper(pid_t pid)
{
    // A failed ASSERT returns from this function only: no signal is sent, but the caller goes on.
    ASSERT_GT(pid, 1);
    ASSERT_NE(pid, getpid());
    kill(pid, SIGKILL);
}

// Signal 0 delivers nothing and only tests whether the process can be signalled. A process that
// has ended but is not yet reaped still counts as running.
bool Runs(pid_t pid)
{
    return pid > 0 && kill(pid, 0) == 0;
}

// Polls every 10 ms against a steady clock, so a change of the wall clock cannot stretch or cut
// the limit. The last check decides, so a process that ends during the final sleep still counts as
// gone.
bool WaitGone(pid_t pid, std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (Runs(pid) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    return !Runs(pid);
}

// This user's blocks left in the shared-memory folder.
std::vector<std::string> Blocks()
{
    std::vector<std::string> found;
    // The closing dash keeps users apart: the prefix for id 100 does not match a block of id 1000.
    const std::string prefix = "tivane-" + std::to_string(geteuid()) + "-";
    for (const auto& entry : fs::directory_iterator("/dev/shm"))
    {
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path().filename().string());
    }
    return found;
}

// Every name the finder lists, in order.
std::vector<std::string> Names(const CString& strPattern, DWORD* pdwError = nullptr)
{
    std::vector<std::string> names;
    CFileFindEx finder;
    // Cleared so that the value read after FindFile belongs to that call and not to an earlier
    // one.
    SetLastError(0);
    BOOL bMore = finder.FindFile(strPattern);
    if (pdwError != nullptr)
        *pdwError = GetLastError();
    // FindNextFile loads a record and tells whether another follows it. The name is therefore
    // taken after the call, and the last record is still kept when the call returns FALSE.
    while (bMore)
    {
        bMore = finder.FindNextFile();
        names.push_back(finder.GetFileName().GetString());
    }
    return names;
}

// Points XDG_RUNTIME_DIR at a fresh folder for each test, so the socket and helper used are not
// those of the user's session or of another test.
class FileFindExTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_runtime = m_scratch.Root() / "runtime";
        fs::create_directory(m_runtime);
        // The mode is set explicitly, as create_directory leaves it to the umask and a runtime
        // folder is meant for its owner alone.
        chmod(m_runtime.c_str(), 0700);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_savedRuntime = old != nullptr ? old : "";
        // Has to be set before the first listing or HelperPid call, since the socket path lies in
        // this folder.
        setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
        m_folder = m_scratch.Root() / "list";
        fs::create_directory(m_folder);
    }
    void TearDown() override
    {
        // Asked before CloseHelper, as the helper may be gone afterwards. When none can be reached
        // the id is -1, which WaitGone takes as gone at once.
        const pid_t helper = HelperPid();
        CFileFindEx::CloseHelper();
        // The helper ends with its last client; none is left here.
        EXPECT_TRUE(WaitGone(helper, 3s));
        // An empty saved value stands for a variable that was not set, so it is removed rather
        // than set to nothing.
        if (m_savedRuntime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", m_savedRuntime.c_str(), 1);
    }
    CString Folder() const { return CString(m_folder.c_str()); }

    CScratchFolder m_scratch;
    fs::path m_runtime;
    fs::path m_folder;
    std::string m_savedRuntime;
};

TEST_F(FileFindExTest, RecordsThroughTheHelperAreThoseOfStat)
{
    std::ofstream(m_folder / "a.txt") << "hello";
    fs::create_directory(m_folder / "sub");
    std::ofstream(m_folder / ".hidden") << "";
    std::ofstream(m_folder / "\xE8\xA1\xA8.tvx") << "x"; // 表.tvx
    // The FIFO is left out of the expected names on purpose: if it were listed, the lookup in the
    // loop would stop the test.
    ASSERT_EQ(mkfifo((m_folder / "fifo").c_str(), 0600), 0);
    // Keys are the names as listed, in code page 932; values are the paths on disk, in UTF-8. The
    // second byte of 95 5C equals a backslash, so this entry also shows that the name is not cut
    // there.
    const std::map<std::string, fs::path> expected = {
        {".", m_folder / "."},     {"..", m_folder / ".."},           {"a.txt", m_folder / "a.txt"},
        {"sub", m_folder / "sub"}, {".hidden", m_folder / ".hidden"}, {"\x95\x5C.tvx", m_folder / "\xE8\xA1\xA8.tvx"},
    };
    CFileFindEx finder;
    ASSERT_TRUE(finder.FindFile(Folder() + "/*.*"));
    std::map<std::string, bool> seen;
    BOOL bMore = TRUE;
    while (bMore)
    {
        bMore = finder.FindNextFile();
        const std::string name = finder.GetFileName().GetString();
        SCOPED_TRACE(name);
        ASSERT_EQ(expected.count(name), 1u);
        seen[name] = true;
        const WIN32_FIND_DATAA want = RecordFromStat(expected.at(name), name);
        FILETIME created{}, accessed{}, written{};
        finder.GetCreationTime(&created);
        finder.GetLastAccessTime(&accessed);
        finder.GetLastWriteTime(&written);
        EXPECT_EQ(std::memcmp(&created, &want.ftCreationTime, 8), 0);
        EXPECT_EQ(std::memcmp(&accessed, &want.ftLastAccessTime, 8), 0);
        EXPECT_EQ(std::memcmp(&written, &want.ftLastWriteTime, 8), 0);
        // Each bit is asked alone. RecordFromStat never sets 0x04, so the finder must answer no to
        // it for every listed entry.
        for (DWORD bit : {0x01u, 0x02u, 0x04u, 0x10u, 0x20u})
            EXPECT_EQ(finder.MatchesMask(bit) != FALSE, (want.dwFileAttributes & bit) != 0) << bit;
        EXPECT_EQ(finder.GetLength(), want.nFileSizeLow);
        EXPECT_EQ(finder.GetFilePath(), Folder() + "/" + name.c_str());
    }
    // Each name seen was already found among the expected ones, so equal sizes mean that none is
    // missing.
    EXPECT_EQ(seen.size(), expected.size());
    // Past the last record nothing more is read.
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_FALSE(finder.FindNextFile());
}

TEST_F(FileFindExTest, NamesOutsideTheCodePageListAndOpenTheRealFile)
{
    // A folder whose own name code page 932 lacks a character of, holding
    // names of such characters beside a plain one.
    const fs::path folder = m_folder / "dossier-\xC3\xA9t\xC3\xA9"; // dossier-été
    fs::create_directory(folder);
    // Each file holds a different single word, so reading it back through a listed name proves
    // which file that name opens. The words have no spaces, because the stream read stops at one.
    const std::map<std::string, std::string> files = {
        {"caf\xC3\xA9.tvx", "cafe"},                                 // café.tvx
        {"\xED\x9A\x8C\xEC\x9D\x98\xF0\x9F\x98\x80.tvx", "meeting"}, // 회의😀.tvx
        {"plain.tvx", "plain"},
    };
    for (const auto& [name, content] : files)
        std::ofstream(folder / name) << content;
    // This process takes its codes for the characters in another order than
    // the helper meets them, so that the two tables differ.
    NameFromUtf8("\xF0\x9F\x98\x80\xEC\x9D\x98\xED\x9A\x8C\xC3\xA9"); // 😀의회é
    // Converted after the call above; otherwise the é of the folder name would be the first
    // character to get a code here.
    const CString strFolder = NameFromUtf8(folder.string());

    // Turns the real names into this process's codes and compares whole maps, so a missing file,
    // an extra one and a name that opens the wrong file all show.
    auto check = [&](const std::map<std::string, std::string>& listed) {
        std::map<std::string, std::string> want;
        for (const auto& [name, content] : files)
            want[NameFromUtf8(name).GetString()] = content;
        EXPECT_EQ(listed, want);
    };
    // Through the helper, by name and by wildcard of such a character.
    {
        std::map<std::string, std::string> listed;
        CFileFindEx finder;
        // This pattern leaves out "." and "..", so each listed path is a file that can be read.
        ASSERT_TRUE(finder.FindFile(strFolder + "/*.tvx"));
        for (BOOL bMore = TRUE; bMore;)
        {
            bMore = finder.FindNextFile();
            // The listed path opens the file it names.
            std::ifstream in(Cp932ToUtf8(finder.GetFilePath().Str()));
            std::string content;
            in >> content;
            listed[finder.GetFileName().GetString()] = content;
        }
        check(listed);
        EXPECT_EQ(Names(strFolder + "/" + NameFromUtf8("\xED\x9A\x8C*")),
                  std::vector<std::string>{NameFromUtf8("\xED\x9A\x8C\xEC\x9D\x98\xF0\x9F\x98\x80.tvx").GetString()});
    }
    // The program's folder finders, the helper's and the direct one.
    CHelperFolderFinder helper;
    CDirectFolderFinder direct;
    // Both finders run the same callback on the same folder and must agree. The pattern "*.*" also
    // covers "." and "..", so check fails if either finder hands those on.
    for (CFolderFinder* pFinder : std::vector<CFolderFinder*>{&helper, &direct})
    {
        SCOPED_TRACE(pFinder == &helper ? "helper" : "direct");
        std::map<std::string, std::string> listed;
        ASSERT_TRUE(pFinder->FindFiles(strFolder, "*.*", [&](const FoundFile& found) {
            std::ifstream in(Cp932ToUtf8(JoinPath(strFolder, found.m_strName).Str()));
            std::string content;
            in >> content;
            listed[found.m_strName.GetString()] = content;
        }));
        check(listed);
    }
}

TEST_F(FileFindExTest, TheCopyKeepsWholeNamesAndConvertsTheHelpersOwnForm)
{
    struct Case
    {
        const char* what;
        std::string name; // the record's 260 name bytes, zero-padded
        DWORD dwAttributes;
        // Goes into dwReserved0: kNativeNameRecord says that the name bytes are UTF-8, and 0 that
        // they are code page 932.
        DWORD dwMark;
        const char* kept; // UTF-8 of the name kept, null when dropped
    };
    // A name must end within its 260 bytes, so 260 x's are dropped. The byte 5C is kept in the 932
    // name, where it is the second half of a character, but dropped in UTF-8, where it can only be
    // a real backslash. The lone C3 starts a two-byte character that never ends.
    const Case cases[] = {
        {"plain", "a.txt", 0x20, 0, "a.txt"},
        {"code page 932", "\x95\x5C.tvx", 0x20, 0, "\xE8\xA1\xA8.tvx"},
        {"no zero", std::string(MAX_PATH, 'x'), 0x20, 0, nullptr},
        {"empty", "", 0x20, 0, nullptr},
        {"a slash", "a/b", 0x20, 0, nullptr},
        {"the system bit", "fifo", 0x04, 0, nullptr},
        {"the helper's form", "caf\xC3\xA9.tvx", 0x20, kNativeNameRecord, "caf\xC3\xA9.tvx"},
        {"broken UTF-8", "caf\xC3", 0x20, kNativeNameRecord, nullptr},
        {"a backslash in UTF-8", "a\\\xC3\xA9", 0x20, kNativeNameRecord, nullptr},
    };
    std::vector<WIN32_FIND_DATAA> block;
    for (const Case& c : cases)
    {
        WIN32_FIND_DATAA r{};
        // The copy is cut at the size of the field, so the longest name fills it and leaves no
        // zero.
        std::memcpy(r.cFileName, c.name.data(), std::min(c.name.size(), sizeof r.cFileName));
        r.dwFileAttributes = c.dwAttributes;
        r.dwReserved0 = c.dwMark;
        // Carries the case's index through the copy: the block's size before the push is 0 for the
        // first case, 1 for the second, and so on. Records that survive can thus be matched to
        // their cases even when others between them are dropped.
        r.nFileSizeLow = static_cast<DWORD>(block.size());
        block.push_back(r);
    }
    // An anonymous memory file plays the part of the helper's block. Its mode must be 0600, as
    // CopyRummoBlock refuses a block that others can read.
    const int fd = memfd_create("block", MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(fchmod(fd, 0600), 0);
    const size_t nBytes = block.size() * sizeof(WIN32_FIND_DATAA);
    ASSERT_EQ(write(fd, block.data(), nBytes), static_cast<ssize_t>(nBytes));
    std::vector<WIN32_FIND_DATAA> records;
    DWORD dwError = 0;
    // Succeeds although several records are bad: such a record is left out by itself and does not
    // fail the block.
    ASSERT_TRUE(CopyRummoBlock(fd, static_cast<DWORD>(block.size()), records, &dwError));
    close(fd);
    std::map<DWORD, std::string> kept;
    for (const WIN32_FIND_DATAA& r : records)
    {
        // The mark is cleared in every copied record, so code that reads them meets one form of
        // name only.
        EXPECT_EQ(r.dwReserved0, 0u) << r.cFileName;
        kept[r.nFileSizeLow] = Cp932ToUtf8(r.cFileName);
    }
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].what);
        const auto it = kept.find(static_cast<DWORD>(i));
        if (cases[i].kept == nullptr)
            EXPECT_EQ(it, kept.end());
        else
        {
            ASSERT_NE(it, kept.end());
            EXPECT_EQ(it->second, cases[i].kept);
        }
    }
}

TEST_F(FileFindExTest, EdgesOfThePattern)
{
    ASSERT_EQ(mkfifo((m_folder / "fifo").c_str(), 0600), 0);
    DWORD dwError = 0;
    // A FIFO is never handed out, even named exactly.
    EXPECT_TRUE(Names(Folder() + "/fifo", &dwError).empty());
    EXPECT_EQ(dwError, ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(Names(Folder() + "/missing/*.*", &dwError).empty());
    EXPECT_EQ(dwError, ERROR_PATH_NOT_FOUND);
    // 260 bytes are refused before anything is sent; 259 go.
    const CString str259 = Folder() + "/" + CString('a', 259 - Folder().GetLength() - 1);
    EXPECT_TRUE(Names(str259 + "b", &dwError).empty());
    EXPECT_EQ(dwError, ERROR_BAD_ARGUMENTS);
    EXPECT_TRUE(Names(str259, &dwError).empty());
    EXPECT_EQ(dwError, ERROR_FILE_NOT_FOUND);
    // The root folder: an empty root, paths "/name".
    CFileFindEx finder;
    ASSERT_TRUE(finder.FindFile("/*.*"));
    EXPECT_EQ(finder.GetRoot(), "");
    finder.FindNextFile();
    EXPECT_EQ(finder.GetFilePath(), "/" + finder.GetFileName());
    // The current folder, when no pattern is given.
    std::ofstream(m_folder / "only") << "";
    ASSERT_EQ(chdir(m_folder.c_str()), 0);
    // The same finder is used again with its root listing unfinished, so a new FindFile must drop
    // what was left of the old one.
    ASSERT_TRUE(finder.FindFile());
    std::vector<std::string> names;
    for (BOOL bMore = TRUE; bMore;)
    {
        bMore = finder.FindNextFile();
        names.push_back(finder.GetFilePath().GetString());
    }
    // Folder order is not fixed, so the paths are sorted. The FIFO made at the start lies in this
    // folder too and must not appear.
    std::sort(names.begin(), names.end());
    const std::string base = m_folder.string() + "/";
    EXPECT_EQ(names, (std::vector<std::string>{base + ".", base + "..", base + "only"}));
}

TEST_F(FileFindExTest, ProcessesAndThreadsNeverGetEachOthersAnswers)
{
    // Each thread of each process lists a folder of its own.
    for (int p = 0; p < 2; ++p)
    {
        for (int t = 0; t < 8; ++t)
        {
            const fs::path folder = m_folder / ("p" + std::to_string(p) + "t" + std::to_string(t));
            fs::create_directory(folder);
            // Folder t gets t + 1 files, each named after its process and thread, so a foreign
            // answer shows by its count or by its prefix.
            for (int f = 0; f <= t; ++f)
                std::ofstream(folder / (std::to_string(p) + "-" + std::to_string(t) + "-" + std::to_string(f)));
        }
    }
    // Returns the number of wrong listings instead of using EXPECT, since a failure noted in the
    // forked child would not reach the parent's results; the child passes it on as its exit
    // status.
    auto run = [&](int p) {
        std::atomic<int> nWrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
        {
            // The thread number is copied because the loop goes on changing it; the other captures
            // outlive the threads, which are joined before run returns.
            threads.emplace_back([&, t] {
                const CString strPattern =
                    Folder() + "/p" + std::to_string(p).c_str() + "t" + std::to_string(t).c_str() + "/*";
                for (int i = 0; i < 125; ++i)
                {
                    const std::vector<std::string> names = Names(strPattern);
                    const std::string prefix = std::to_string(p) + "-" + std::to_string(t) + "-";
                    int nOwn = 0;
                    for (const std::string& name : names)
                        nOwn += name.rfind(prefix, 0) == 0 ? 1 : 0;
                    // The t + 1 own files plus "." and ".." make t + 3 names: thread 7 must see 10
                    // names, 8 of them with its prefix.
                    if (names.size() != static_cast<size_t>(t + 3) || nOwn != t + 1)
                        ++nWrong;
                }
            });
        }
        for (std::thread& t : threads)
            t.join();
        return nWrong.load();
    };
    // Forked before run starts any thread, as the child gets a copy of the calling thread only.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        CFileFindEx::CloseHelper(); // the parent's connection is not ours
        // Leaves without the fixture's teardown, which belongs to the parent alone.
        _exit(run(1) == 0 ? 0 : 1);
    }
    EXPECT_EQ(run(0), 0);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(FileFindExTest, AnotherUserIsClosedUnread)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to become another user";
    std::ofstream(m_folder / "secret") << "";
    // This listing also brings the helper up, so that its socket exists when the mode is changed
    // below.
    ASSERT_FALSE(Names(Folder() + "/*").empty());
    // Opened up so that the stranger can reach the socket at all.
    chmod(m_scratch.Root().c_str(), 0755);
    chmod(m_runtime.c_str(), 0755);
    chmod((m_runtime / kRummoName).c_str(), 0666);
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The exit status tells the parent what happened: 2 means the user could not be changed, 3 no
    // connection, 1 an answer or another error, and 0 that the helper closed the connection as it
    // should.
    if (child == 0)
    {
        // The group goes first, because after setuid the process no longer has the right to change
        // it.
        if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
            _exit(2);
        const std::string path = m_runtime / kRummoName;
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, path.c_str());
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            _exit(3);
        WriteRummoMessage(fd, RummoMessageType::Request, (Folder() + "/*").Str());
        RummoMessage reply;
        DWORD dwError = 0;
        // Closed without an answer.
        _exit(!ReadRummoMessage(fd, 5000, reply, &dwError) && dwError == ERROR_BROKEN_PIPE ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The helper goes on serving its own user.
    EXPECT_EQ(Names(Folder() + "/secret"), std::vector<std::string>{"secret"});
}

TEST_F(FileFindExTest, PlantedAndForeignBlocksAreRefused)
{
    std::ofstream(m_folder / "real") << "";
    // Starts the helper, whose process id is part of the block names built below.
    ASSERT_EQ(Names(Folder() + "/real").size(), 1u);
    const pid_t helper = HelperPid();
    // Names the helper will reach next, taken first with a planted record.
    std::vector<std::string> planted;
    for (DWORD n = 1; n < 40; ++n)
    {
        const std::string name = RummoBlockName(helper, n);
        // O_EXCL fails on a name already in use, so a block of the helper's own is skipped and not
        // overwritten.
        const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            continue;
        // Looks like a good record, with a plain name, a normal attribute and the size of a
        // one-record answer, so its contents alone give no ground to refuse it.
        WIN32_FIND_DATAA fake{};
        std::strcpy(fake.cFileName, "planted");
        fake.dwFileAttributes = 0x20;
        EXPECT_EQ(write(fd, &fake, sizeof fake), static_cast<ssize_t>(sizeof fake));
        close(fd);
        planted.push_back(name);
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Names(Folder() + "/real"), std::vector<std::string>{"real"});
    for (const std::string& name : planted)
        shm_unlink(name.c_str());

    // A block of the wrong size or owner, or open to others, is not read.
    std::vector<WIN32_FIND_DATAA> records;
    DWORD dwError = 0;
    DWORD dwNext = 1000;
    std::string name;
    const int fd = CreateRummoBlock(&dwNext, 2 * sizeof(WIN32_FIND_DATAA), name);
    ASSERT_GE(fd, 0);
    // The block has room for two records, so a count of three does not fit its size.
    EXPECT_FALSE(CopyRummoBlock(fd, 3, records, &dwError));
    EXPECT_EQ(dwError, ERROR_INVALID_DATA);
    // Passes when the copy succeeds or when no records come back; a refusal that still hands out
    // records fails.
    EXPECT_TRUE(CopyRummoBlock(fd, 2, records, &dwError) || records.empty());
    fchmod(fd, 0644);
    EXPECT_FALSE(CopyRummoBlock(fd, 2, records, &dwError));
    // The mode is put right again, so that the foreign owner is the only reason left for the next
    // refusal.
    fchmod(fd, 0600);
    // Only root can give a file to another user, so this part is passed over for anyone else.
    if (geteuid() == 0)
    {
        const passwd* nobody = getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        ASSERT_EQ(fchown(fd, nobody->pw_uid, nobody->pw_gid), 0);
        EXPECT_FALSE(CopyRummoBlock(fd, 2, records, &dwError));
    }
    close(fd);
    shm_unlink(name.c_str());
}

TEST_F(FileFindExTest, AKilledHelperNeverGivesAPartAndLeavesNoBlock)
{
    // So many files make the listing long enough for a kill to land in the middle of it. With "."
    // and ".." it has 100002 names.
    for (int i = 0; i < 100000; ++i)
    {
        const int fd = open((m_folder / ("f" + std::to_string(i))).c_str(), O_CREAT | O_WRONLY, 0600);
        close(fd);
    }
    const CString strAll = Folder() + "/*";
    ASSERT_EQ(Names(strAll).size(), 100002u);
    // Killed before it reads the next request: a new helper answers it.
    pid_t helper = HelperPid();
    KillHelper(helper);
    ASSERT_TRUE(WaitGone(helper, 2s));
    EXPECT_EQ(Names(strAll).size(), 100002u);
    EXPECT_NE(HelperPid(), helper);
    // Killed amid the listing: all or nothing.
    for (int delayMs : {0, 5, 20, 60})
    {
        // The helper of the round before was killed, so a short listing first makes sure that one
        // is running and has an id to aim at.
        ASSERT_EQ(Names(Folder() + "/f1").size(), 1u);
        helper = HelperPid();
        ASSERT_GT(helper, 1);
        std::thread killer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            KillHelper(helper);
        });
        DWORD dwError = 0;
        // Zero names means the listing failed as a whole. All 100002 means it was finished before
        // the kill or answered by a new helper.
        const size_t n = Names(strAll, &dwError).size();
        // Joined before the next round, as the thread reads the helper's id by reference.
        killer.join();
        EXPECT_TRUE(n == 0 || n == 100002u) << n << " at " << delayMs << " ms";
        WaitGone(helper, 2s);
    }
    // Killed after its reply, before the done: the block is the client's to
    // remove, and a new helper removes any a dead one left.
    ASSERT_EQ(Names(Folder() + "/f1").size(), 1u);
    helper = HelperPid();
    // A connection made by hand can stop halfway, which CFileFindEx would not do: it reads the
    // reply, then neither confirms it nor removes the block.
    const int fd = ConnectRummoSocket(GetRummoSocketPath());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WriteRummoMessage(fd, RummoMessageType::Request, strAll.Str()));
    RummoMessage message;
    ASSERT_TRUE(ReadRummoMessage(fd, 30000, message));
    KillHelper(helper);
    close(fd);
    ASSERT_TRUE(WaitGone(helper, 2s));
    // Brings up a new helper, which has to clear away the dead one's block before the check below.
    EXPECT_EQ(Names(strAll).size(), 100002u);
    // The helper's id stands between dashes in a block's name, so only blocks of the killed helper
    // count here.
    for (const std::string& block : Blocks())
        EXPECT_EQ(block.find("-" + std::to_string(helper) + "-"), std::string::npos) << block;
}

TEST_F(FileFindExTest, HelperLivesAsLongAsItsClients)
{
    std::ofstream(m_folder / "x") << "";
    // Two clients starting at once make one helper.
    int pipes[2];
    ASSERT_EQ(pipe(pipes), 0);
    // Drops the parent's connection before the forks; held open, it would keep the helper alive
    // after both children are gone.
    CFileFindEx::CloseHelper();
    std::vector<pid_t> children;
    for (int i = 0; i < 2; ++i)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            CFileFindEx::CloseHelper();
            const bool bOk = Names(Folder() + "/x").size() == 1;
            const pid_t helper = HelperPid();
            // A write this small to a pipe is never split, so the two ids arrive whole, in
            // whichever order the children get there.
            if (write(pipes[1], &helper, sizeof helper) != sizeof helper)
                _exit(2);
            // Stays a client a moment, then one ends normally, one is killed.
            std::this_thread::sleep_for(300ms);
            if (i == 1)
                raise(SIGKILL);
            _exit(bOk ? 0 : 1);
        }
        children.push_back(child);
    }
    pid_t helpers[2] = {0, 0};
    ASSERT_EQ(read(pipes[0], &helpers[0], sizeof(pid_t)), static_cast<ssize_t>(sizeof(pid_t)));
    ASSERT_EQ(read(pipes[0], &helpers[1], sizeof(pid_t)), static_cast<ssize_t>(sizeof(pid_t)));
    close(pipes[0]);
    close(pipes[1]);
    // Equal ids show that the child that came second joined the first one's helper and did not
    // start another.
    EXPECT_EQ(helpers[0], helpers[1]);
    // Waits for both children, the one that exits and the one that is killed, so that no client is
    // left when the helper's time to end is measured.
    for (pid_t child : children)
        waitpid(child, nullptr, 0);
    // Its last client gone, the helper ends within 2 s.
    EXPECT_TRUE(WaitGone(helpers[0], 2s));
}

} // namespace

} // namespace file_find_ex_test
