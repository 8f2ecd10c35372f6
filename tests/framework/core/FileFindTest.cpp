/*
 * Checks wildcard matching, the cutting of a search pattern down to its folder, and folder listing
 * through CFileFind, both entry by entry and in bulk from several threads. The fixture fills one
 * folder with ordinary and awkward entries; its ListAll walks a search and gathers the records
 * into a map by name, so the order in which the system returns them does not matter. Files are
 * made under UTF-8 names, while the finder reports code page 932 names. Failures are read back
 * through the last error, which is kept per thread.
 */
#include "framework/core/FileFind.h"
#include "framework/core/CodePage.h"
#include "framework/core/LastError.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace file_find_test
{

namespace fs = std::filesystem;

namespace
{

// "表" in code page 932: its trail byte is "\".
constexpr const char kHyo932[] = "\x95\x5C";

TEST(FileFind, PlatformWildcards)
{
    // "*.*" takes names without a dot, and "readme.*" takes a bare "readme", but "readmex" fails
    // because something other than a dot follows the stem. "?" needs a character to stand for, so
    // "a?" rejects "a". Letter case is ignored.
    const struct
    {
        const char* name;
        const char* pattern;
        bool expected;
    } cases[] = {
        {"noextension", "*.*", true},
        {"a.b", "*.*", true},
        {".", "*.*", true},
        {"..", "*.*", true},
        {"readme", "readme.*", true},
        {"readme.txt", "readme.*", true},
        {"readmex", "readme.*", false},
        {"a.tvx", "*.TVX", true},
        {"a.tvx.bak", "*.tvx", false},
        {"a", "a?", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " ~ " + c.pattern);
        EXPECT_EQ(MatchesFindPattern(c.name, c.pattern), c.expected);
    }
}

TEST(FileFind, RootIsCutAtTheLastRealSeparator)
{
    // The root is what stands before the last "/" or "\". A "\" byte that is the second half of a
    // double-byte character does not count: for "/tmp/x" followed by 95 5C and "*.*" the cut falls
    // after "/tmp", not inside the character.
    const struct
    {
        std::string pattern;
        std::string root;
    } cases[] = {
        {"/*.*", ""},
        {"/tmp/a/*.tvx", "/tmp/a"},
        {"/tmp/a\\b\\*.*", "/tmp/a\\b"},
        {std::string("/tmp/x") + kHyo932 + "*.*", "/tmp"},
        {std::string("/tmp/") + kHyo932 + "/*.*", std::string("/tmp/") + kHyo932},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(std::string(CFileFind::RootOfPattern(c.pattern.c_str()).GetString()), c.root);
    }
}

// The attribute test expects exactly the entries made in SetUp, plus "." and "..", so an entry
// added here must be added to its map too.
class FileFindFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = m_scratch.Root() / "list";
        fs::create_directory(m_root);
        std::ofstream(m_root / "a.txt") << "hello";
        fs::create_directory(m_root / "sub");
        Touch(m_root / ".hidden");
        // A fatal failure in SetUp keeps the test body from running, so no test sees a folder
        // without its pipe.
        ASSERT_EQ(mkfifo((m_root / "fifo").c_str(), 0600), 0);
        // The target comes first, then the link. "nothing" is never created, so following the link
        // fails while the link itself exists.
        fs::create_symlink(m_root / "nothing", m_root / "dangling");
        Touch(m_root / "\xE8\xA1\xA8.tvx");     // 表.tvx
        Touch(m_root / "\xF0\x9F\x98\x80.tvx"); // no code page 932 form
        Touch(m_root / "locked.txt");
        chmod((m_root / "locked.txt").c_str(), 0444);
    }

    CString Folder() const { return CString(m_root.c_str()); }

    // Every name the finder lists, with its attributes.
    std::map<std::string, DWORD> ListAll(const char* pszPattern)
    {
        std::map<std::string, DWORD> found;
        CFileFind finder;
        // FindNextFile returns whether more entries follow, not whether it loaded one. The record
        // must therefore be handled even when it returns false, or the last entry would be lost.
        BOOL bMore = finder.FindFile(pszPattern);
        while (bMore)
        {
            bMore = finder.FindNextFile();
            DWORD attributes = 0;
            // Asks for one bit at a time, from 0x1 up to 0x800, and joins those that match. A
            // folder that is also hidden comes out with both bits set.
            for (DWORD bit = 1; bit < 0x1000; bit <<= 1)
                attributes |= finder.MatchesMask(bit) ? bit : 0;
            found[finder.GetFileName().GetString()] = attributes;
            EXPECT_EQ(finder.GetFilePath(), Folder() + "/" + finder.GetFileName());
            // The listed path names the entry itself.
            struct stat st
            {
            };
            // The name goes back to UTF-8 to reach the disk. lstat looks at the entry itself; stat
            // would follow the dangling link and fail.
            EXPECT_EQ(lstat(Cp932ToUtf8(finder.GetFilePath().Str()).c_str(), &st), 0)
                << finder.GetFilePath().GetString();
        }
        return found;
    }

    CScratchFolder m_scratch;
    fs::path m_root;
};

TEST_F(FileFindFolder, ListsEveryEntryWithItsAttributes)
{
    // Mode 0444 does not stop a root user from writing, so the expected read-only bit comes from
    // asking access() instead of from the mode.
    const DWORD locked = access((m_root / "locked.txt").c_str(), W_OK) == 0 ? 0 : FILE_ATTRIBUTE_READONLY;
    const std::string hyo = std::string(kHyo932) + ".tvx";
    const std::map<std::string, DWORD> expected = {
        {".", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN},
        {"..", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN},
        {"a.txt", FILE_ATTRIBUTE_ARCHIVE},
        {"sub", FILE_ATTRIBUTE_DIRECTORY},
        {".hidden", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN},
        {"fifo", FILE_ATTRIBUTE_SYSTEM},
        {"dangling", FILE_ATTRIBUTE_SYSTEM},
        {hyo, FILE_ATTRIBUTE_ARCHIVE},
        // A name code page 932 cannot hold lists with this process's code.
        {NameFromUtf8("\xF0\x9F\x98\x80.tvx").GetString(), FILE_ATTRIBUTE_ARCHIVE},
        {"locked.txt", FILE_ATTRIBUTE_ARCHIVE | locked},
    };
    EXPECT_EQ(ListAll(Folder() + "/*.*"), expected);
    // The same through "\" and through the current folder.
    EXPECT_EQ(ListAll(Folder() + "\\*"), expected);
    // A null pattern lists the working folder, which belongs to the whole process. ListAll still
    // expects full paths below Folder() from that search.
    ASSERT_EQ(chdir(m_root.c_str()), 0);
    EXPECT_EQ(ListAll(nullptr), expected);
}

TEST_F(FileFindFolder, RecordHoldsSizeAndTimes)
{
    struct stat st
    {
    };
    ASSERT_EQ(stat((m_root / "a.txt").c_str(), &st), 0);
    CFileFind finder;
    // A pattern without wildcards also ignores letter case, and the name comes back as it is on
    // disk, "a.txt".
    ASSERT_TRUE(finder.FindFile(Folder() + "/A.TXT"));
    EXPECT_FALSE(finder.FindNextFile()); // the only one, so the last
    EXPECT_EQ(finder.GetFileName(), "a.txt");
    EXPECT_EQ(finder.GetFileTitle(), "a");
    EXPECT_EQ(finder.GetLength(), 5u);
    FILETIME written{}, accessed{};
    ASSERT_TRUE(finder.GetLastWriteTime(&written));
    ASSERT_TRUE(finder.GetLastAccessTime(&accessed));
    // FILETIME counts steps of 100 nanoseconds, so the expected value passes through a conversion
    // too and is not compared as raw nanoseconds.
    const FILETIME wantWritten = FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    EXPECT_EQ(written.dwLowDateTime, wantWritten.dwLowDateTime);
    EXPECT_EQ(written.dwHighDateTime, wantWritten.dwHighDateTime);
    const FILETIME wantAccessed = FileTimeFromUnix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    EXPECT_EQ(accessed.dwLowDateTime, wantAccessed.dwLowDateTime);
    // A step past the last keeps failing.
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_EQ(finder.GetFileName(), "a.txt");
}

TEST_F(FileFindFolder, FailuresSetTheLastError)
{
    CFileFind finder;
    // Clears any earlier code, so the one read below must come from this search.
    SetLastError(0);
    EXPECT_FALSE(finder.FindFile(Folder() + "/*.none"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(finder.FindFile(Folder() + "/missing/*.*"));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // After a failed FindFile there is no current entry: stepping fails and the name is empty.
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_EQ(finder.GetFileName(), "");
}

// The helper's listing hands its records on in runs from several threads:
// every record comes once, at its own index, and the bounds hold.
TEST(FileFind, HelperListingHandsEachRecordOnceWithinItsBounds)
{
    CScratchFolder scratch;
    const fs::path folder = scratch.Root() / "many";
    fs::create_directory(folder);
    // Runs are a few hundred names: this crosses several, the last one short.
    constexpr size_t kFiles = 1500;
    for (size_t i = 0; i < kFiles; ++i)
        close(open((folder / ("f" + std::to_string(i))).c_str(), O_CREAT | O_WRONLY, 0600));
    const std::string pattern = folder.string() + "/*.*";

    std::mutex mutex;
    std::vector<WIN32_FIND_DATAA> records;
    std::vector<int> stored;
    // Runs on several threads, so both vectors are touched only under the lock. nFirst is the
    // place of p[0] in the whole listing. An index beyond the prepared space returns false instead
    // of writing there.
    auto store = [&](size_t nFirst, const WIN32_FIND_DATAA* p, size_t n) {
        std::lock_guard<std::mutex> lock(mutex);
        for (size_t i = 0; i < n; ++i)
        {
            if (nFirst + i >= records.size())
                return false;
            records[nFirst + i] = p[i];
            ++stored[nFirst + i];
        }
        return true;
    };
    // "." and ".." are listed as well, so 1500 files give 1502 records. Each counter must end at
    // 1: 0 would be a lost record, 2 a repeated one.
    records.assign(kFiles + 2, WIN32_FIND_DATAA{});
    stored.assign(kFiles + 2, 0);
    ASSERT_EQ(CFileFind::ListNativeFile(pattern, 4, kFiles + 2, store), kFiles + 2);
    EXPECT_EQ(std::count(stored.begin(), stored.end(), 1), static_cast<long>(kFiles + 2));
    std::set<std::string> names;
    for (const WIN32_FIND_DATAA& r : records)
    {
        names.insert(r.cFileName);
        EXPECT_EQ(r.dwFileAttributes & ~FILE_ATTRIBUTE_HIDDEN,
                  std::string(r.cFileName)[0] == '.' ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE)
            << r.cFileName;
    }
    // The counters show that each slot was filled once; this shows that no name fills two slots.
    EXPECT_EQ(names.size(), kFiles + 2);
    EXPECT_EQ(names.count("f0") + names.count("f1499") + names.count(".."), 3u);

    // One match more than allowed, and a store that fails, fail the whole.
    SetLastError(0);
    EXPECT_EQ(CFileFind::ListNativeFile(pattern, 4, kFiles + 1, store), 0u);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    auto full = [](size_t, const WIN32_FIND_DATAA*, size_t) {
        // The listing turns the errno left by the store into the last error, so it has to be set
        // before returning false.
        errno = ENOSPC;
        return false;
    };
    EXPECT_EQ(CFileFind::ListNativeFile(pattern, 4, kFiles + 2, full), 0u);
    EXPECT_EQ(GetLastError(), ErrorFromErrno(ENOSPC));
    EXPECT_EQ(CFileFind::ListNativeFile(folder.string() + "/*.none", 4, kFiles + 2, store), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(FileFind, RootFolderGivesAnEmptyRoot)
{
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile("/*.*"));
    EXPECT_EQ(finder.GetRoot(), "");
    finder.FindNextFile();
    EXPECT_EQ(finder.GetFilePath(), "/" + finder.GetFileName());
}

TEST(FileFind, LastErrorBelongsToItsThread)
{
    SetLastError(ERROR_ACCESS_DENIED);
    DWORD dwOther = 1;
    // The join comes before both checks: dwOther has been written by then, and the other thread
    // has already set its own error.
    std::thread([&] {
        dwOther = GetLastError();
        SetLastError(ERROR_INVALID_NAME);
    }).join();
    EXPECT_EQ(dwOther, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

} // namespace

} // namespace file_find_test
