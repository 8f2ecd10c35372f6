#include "foundation/files/TempFiles.h"
#include "framework/os/InstanceFolder.h"
#include "tests/support/OtherInstance.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace temp_files_test
{

namespace fs = std::filesystem;

namespace
{

// The temporary folder is formed once per process, so one scratch folder
// serves every test of this file.
CScratchFolder* g_scratch = nullptr;

// The private folder goes under the cache folder, which the scratch folder
// does not redirect by itself.
void PointCacheInto(const CScratchFolder& scratch)
{
    setenv("XDG_CACHE_HOME", (scratch.Root() / "cache").c_str(), 1);
}

class ScratchEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (const char* old = std::getenv("XDG_CACHE_HOME"))
            m_saved = old;
        g_scratch = new CScratchFolder;
        PointCacheInto(*g_scratch);
    }
    void TearDown() override
    {
        delete g_scratch;
        g_scratch = nullptr;
        if (m_saved)
            setenv("XDG_CACHE_HOME", m_saved->c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
    }

private:
    std::optional<std::string> m_saved;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ScratchEnvironment);

fs::path UserRoot()
{
    return g_scratch->Root() / "cache" / "Tivane";
}

// A reserved name: an empty regular file only the user can read and write.
void ExpectReserved(const CString& name)
{
    struct stat st
    {
    };
    ASSERT_EQ(lstat(name, &st), 0) << name.Str();
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name.Str();
    EXPECT_EQ(st.st_size, 0) << name.Str();
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name.Str();
}

TEST(TempFiles, FolderIsThisInstancesOwnInsideThePrivateFolder)
{
    const CString folder = GetTempFolder();
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_EQ(folder.Right(1), "/");
    const fs::path path(folder.Str());
    EXPECT_EQ(path.parent_path().parent_path(), UserRoot());
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_TRUE(CInstanceFolder::IsHeld(folder.Left(folder.GetLength() - 1)));
    struct stat st
    {
    };
    ASSERT_EQ(stat(UserRoot().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(GetTempFolder(), folder);
}

TEST(TempFiles, AFolderRemovedUnderTheProgramIsMadeAgain)
{
    const CString folder = GetTempFolder();
    ASSERT_FALSE(folder.IsEmpty());
    fs::remove_all(UserRoot());
    const CString again = GetTempFolder();
    ASSERT_FALSE(again.IsEmpty());
    EXPECT_TRUE(fs::is_directory(again.Str()));
    EXPECT_TRUE(CInstanceFolder::IsHeld(again.Left(again.GetLength() - 1)));
    const CString name = MakeTempFileName("Olvo");
    ASSERT_FALSE(name.IsEmpty());
    ExpectReserved(name);
    EXPECT_EQ(GetTempFolder(), again);
}

TEST(TempFiles, UnsafePrivateFolderGivesNoTemporaryFolder)
{
    // A fresh process, so that no temporary folder has been formed yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool ok = true;
            {
                CScratchFolder scratch;
                PointCacheInto(scratch);
                const fs::path root = scratch.Root() / "cache" / "Tivane";
                fs::create_directories(root);
                chmod(root.c_str(), 0777);
                // A stray file in the current folder that an empty temporary
                // folder must not turn into a victim.
                const fs::path cwd = scratch.Root() / "cwd";
                fs::create_directory(cwd);
                Touch(cwd / "Olvo1.undo");
                ok = chdir(cwd.c_str()) == 0;
                ok = ok && GetTempFolder().IsEmpty() && MakeTempFileName("Olvo").IsEmpty();
                DeleteTempFiles("Olvo", "undo");
                DeleteMatchingFiles(GetTempFolder() + "Olvo*.undo");
                ok = ok && fs::exists(cwd / "Olvo1.undo");
                // Once the folder is safe again, it is found.
                chmod(root.c_str(), 0700);
                ok = ok && !GetTempFolder().IsEmpty();
            }
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(TempFiles, TempFileNamesFollowThePatternAndSkipTakenNames)
{
    const std::string folder = GetTempFolder().Str();
    const CString first = MakeTempFileName("Olvo");
    ASSERT_EQ(first.Left(static_cast<int>(folder.size())).Str(), folder);
    const std::string name = first.Mid(static_cast<int>(folder.size())).Str();
    ASSERT_EQ(name.size(), 16u) << name;
    EXPECT_EQ(name.substr(0, 4), "Olvo");
    EXPECT_EQ(name.substr(4).find_first_not_of("0123456789ABCDEF"), 8u) << name;
    EXPECT_EQ(name.substr(12), ".tmp");
    ExpectReserved(first);

    // The name is taken from then on, even though nothing has been written.
    const CString second = MakeTempFileName("Olvo");
    EXPECT_NE(second, first);
    ExpectReserved(second);

    // Take the next names in a row: the counter walks past all of them.
    const unsigned long start = std::stoul(second.Mid(second.GetLength() - 12, 8).Str(), nullptr, 16);
    // Some are files, some dangling symbolic links that must not be followed.
    const fs::path outside = g_scratch->Root() / "outside";
    for (unsigned long n = start; n < start + 2000; ++n)
    {
        char name[32];
        std::snprintf(name, sizeof name, "Back%08lX.tmp", n);
        if (n % 2 == 0)
            Touch(fs::path(folder) / name);
        else
            fs::create_symlink(outside / name, fs::path(folder) / name);
    }
    // The tick count has not gone back since, so it starts among the taken
    // names and has to walk past them.
    const CString third = MakeTempFileName("Back");
    ExpectReserved(third);
    EXPECT_GE(std::stoul(third.Mid(third.GetLength() - 12, 8).Str(), nullptr, 16), start + 2000);
    EXPECT_FALSE(fs::exists(outside));
    DeleteTempFiles("Back", "tmp");
    DeleteTempFiles("Olvo", "tmp");
    EXPECT_FALSE(fs::exists(first.Str()));
}

// A private folder is made new and for the user alone, whatever the umask;
// a name already held by anything, a dangling link above all, is only
// reported as taken and never followed.
TEST(TempFiles, PrivateFoldersAreNewAndTheUsersAlone)
{
    const fs::path folder = fs::path(GetTempFolder().Str());
    ASSERT_FALSE(folder.empty());
    const fs::path outside = g_scratch->Root() / "outside-folder";
    fs::create_directory(folder / "Dir");
    Touch(folder / "File");
    fs::create_symlink(outside, folder / "Dangling");
    fs::create_directory(outside.string() + "-there");
    fs::create_directory_symlink(outside.string() + "-there", folder / "ToFolder");

    const mode_t oldMask = umask(0022);
    const struct
    {
        const char* name;
        int nResult;
    } cases[] = {
        {"New", 1},      {"Dir", 0},      {"File", 0},
        {"Dangling", 0}, {"ToFolder", 0}, {"Missing/New", -1}, // the folder above it does not exist
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path path = folder / c.name;
        EXPECT_EQ(CreatePrivateFolder(CString(path.c_str())), c.nResult);
        struct stat st
        {
        };
        if (c.nResult == 1)
        {
            ASSERT_EQ(lstat(path.c_str(), &st), 0);
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            EXPECT_EQ(st.st_mode & 0777, 0700u);
            EXPECT_EQ(st.st_uid, geteuid());
        }
    }
    // A second time the name is taken.
    EXPECT_EQ(CreatePrivateFolder(CString((folder / "New").c_str())), 0);
    // A umask that leaves the user out is overruled.
    umask(0277);
    EXPECT_EQ(CreatePrivateFolder(CString((folder / "Masked").c_str())), 1);
    umask(oldMask);
    struct stat st
    {
    };
    ASSERT_EQ(lstat((folder / "Masked").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Nothing was made through the links.
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_TRUE(fs::is_empty(outside.string() + "-there"));
    EXPECT_EQ(CreatePrivateFolder(CString(std::string(MAX_PATH, 'a').c_str())), -1);
    EXPECT_EQ(CreatePrivateFolder(CString()), -1);

    for (const char* name : {"Dir", "File", "Dangling", "ToFolder", "New", "Masked"})
        fs::remove(folder / name);
}

TEST(TempFiles, DeleteMatchingFilesWildcards)
{
    const fs::path dir = g_scratch->Root() / "match";
    fs::create_directory(dir);
    const char* files[] = {"afx1.tmp",   "afx2.TMP", "afx.tmp",          "xafx3.tmp", "Olvo",
                           "Olvo1.undo", "Olvo2",    "\xE8\xA1\xA8.tmp", "ab.tmp"};
    struct Case
    {
        const char* pattern;
        std::vector<std::string> gone;
    } cases[] = {
        {"afx*.tmp", {"afx1.tmp", "afx.tmp"}},
        {"Olvo*.*", {"Olvo", "Olvo1.undo", "Olvo2"}},
        {"Olvo?", {"Olvo2"}},
        {"?.tmp", {"\xE8\xA1\xA8.tmp"}}, // a double-byte character is one character
        {"*.tmp", {"afx1.tmp", "afx.tmp", "xafx3.tmp", "\xE8\xA1\xA8.tmp", "ab.tmp"}},
        {"a*b.tmp", {"ab.tmp"}},
        {"nothing*", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pattern);
        for (const char* f : files)
            Touch(dir / f);
        fs::create_directory(dir / "afxdir.tmp"); // folders are never removed
        // Both separators end the folder part.
        const char sep = (&c - cases) % 2 ? '/' : '\\';
        DeleteMatchingFiles(CString(dir.string().c_str()) + sep + c.pattern);
        for (const char* f : files)
        {
            const bool bGone = std::find(c.gone.begin(), c.gone.end(), f) != c.gone.end();
            EXPECT_EQ(fs::exists(dir / f), !bGone) << f;
        }
        EXPECT_TRUE(fs::is_directory(dir / "afxdir.tmp"));
    }
}

TEST(TempFiles, StaleFilesGoButThoseOfARunningInstanceStay)
{
    const CString own = GetTempFolder();
    ASSERT_FALSE(own.IsEmpty());
    const CString root(UserRoot().string());

    // A second instance runs in a child process: its folder holds an undo
    // snapshot of the same name as ours and a file that no pattern names.
    COtherInstance other(root, {"Olvo0001.undo", "afx1.tmp"});
    ASSERT_FALSE(other.Folder().empty());
    const fs::path running = other.Folder();

    // A crashed instance left its folder behind, unlocked.
    const fs::path crashed = UserRoot() / "instance-crashd";
    fs::create_directory(crashed);
    Touch(crashed / "Olvo0001.undo");
    Touch(crashed / "FileIcon00000001.tmp");
    const fs::path empty = UserRoot() / "instance-empty1";
    fs::create_directory(empty);

    Touch(fs::path(own.Str()) / "Olvo0001.undo");
    Touch(fs::path(own.Str()) / "Olvo0002.undo");

    DeleteTempFiles("Olvo", "undo");
    EXPECT_FALSE(fs::exists(fs::path(own.Str()) / "Olvo0001.undo"));
    EXPECT_FALSE(fs::exists(fs::path(own.Str()) / "Olvo0002.undo"));
    EXPECT_TRUE(fs::exists(running / "Olvo0001.undo")) << "a running instance's file";
    EXPECT_FALSE(fs::exists(crashed / "Olvo0001.undo"));
    EXPECT_TRUE(fs::exists(crashed / "FileIcon00000001.tmp")) << "not named by the pattern";
    EXPECT_FALSE(fs::exists(empty)) << "an emptied stale folder goes";
    EXPECT_TRUE(fs::is_directory(own.Str()));

    // The same through a pattern written with a backslash.
    DeleteMatchingFiles(own + "\\afx*.tmp");
    EXPECT_TRUE(fs::exists(running / "afx1.tmp"));

    // A pattern in any other folder never reaches the instance folders.
    DeleteMatchingFiles(CString((g_scratch->Root() / "FileIcon*.tmp").c_str()));
    EXPECT_TRUE(fs::exists(crashed / "FileIcon00000001.tmp"));

    // Once the other instance has ended, its files are stale too.
    ASSERT_EQ(other.End(), 0);
    DeleteTempFiles("Olvo", "undo");
    EXPECT_FALSE(fs::exists(running / "Olvo0001.undo"));
    EXPECT_TRUE(fs::exists(running / "afx1.tmp"));
    DeleteMatchingFiles(own + "afx*.tmp");
    EXPECT_FALSE(fs::exists(running)) << "emptied, so removed";
    DeleteTempFiles("FileIcon", "tmp");
    EXPECT_FALSE(fs::exists(crashed));
}

} // namespace

} // namespace temp_files_test
