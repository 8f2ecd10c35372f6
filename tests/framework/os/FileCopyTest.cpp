/*
 * Checks copying and moving of files and folders on a real file system, mostly inside a scratch
 * folder that each test makes for itself. Each operation is tried both where it succeeds and where
 * it must fail, and a failure has to leave the source and whatever already stood at the target as
 * they were. Tree and Names turn a folder into a sorted list, so that one comparison shows missing
 * entries as well as stray ones. Where a test checks errno, it clears it first, so a value left by
 * an earlier call cannot pass for the right one.
 */
#include "framework/os/FileCopy.h"

#include "tests/support/SaveChecks.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace file_copy_test
{

namespace fs = std::filesystem;

namespace
{

using SaveChecks::ReadAll;

TEST(FileCopy, CopiesWholeAndFailsWithoutTouchingAnything)
{
    CScratchFolder scratch;
    // Large enough that a copy made in small blocks needs several rounds. Since 7 and 256 share no
    // factor, i * 7 runs through all 256 byte values, NUL included, before repeating, so a copy
    // that stops at a NUL or alters some bytes is noticed.
    std::string big(300000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    scratch.WriteFile("a", big);
    scratch.WriteFile("b", std::string("old"));

    // The last argument decides what happens when the target exists: TRUE refuses with EEXIST and
    // keeps the old contents, FALSE replaces them.
    EXPECT_TRUE(CopyFile(scratch.Path("a"), scratch.Path("c"), TRUE));
    EXPECT_EQ(ReadAll(scratch.Root() / "c"), big);

    errno = 0;
    EXPECT_FALSE(CopyFile(scratch.Path("a"), scratch.Path("b"), TRUE));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadAll(scratch.Root() / "b"), "old");
    EXPECT_TRUE(CopyFile(scratch.Path("a"), scratch.Path("b"), FALSE));
    EXPECT_EQ(ReadAll(scratch.Root() / "b"), big);

    // A missing source or a folder as source leaves no target behind.
    EXPECT_FALSE(CopyFile(scratch.Path("missing"), scratch.Path("d"), FALSE));
    fs::create_directory(scratch.Root() / "folder");
    EXPECT_FALSE(CopyFile(scratch.Path("folder"), scratch.Path("d"), FALSE));
    EXPECT_FALSE(fs::exists(scratch.Root() / "d"));
}

// A plain rename cannot cross file systems, so this move has to copy and then delete. Comparing
// device numbers first makes sure the test really takes that path.
TEST(FileCopy, MoveAcrossFileSystemsRemovesTheSourceOnlyAfterAWholeCopy)
{
    CScratchFolder scratch;
    // The word struct is needed because stat is also the name of the function called below.
    struct stat here
    {
    };
    struct stat shm
    {
    };
    ASSERT_EQ(stat(scratch.Root().c_str(), &here), 0);
    ASSERT_EQ(stat("/dev/shm", &shm), 0) << "the test needs /dev/shm";
    ASSERT_NE(here.st_dev, shm.st_dev) << "the scratch folder must lie on another file system than /dev/shm";
    // mkdtemp writes the folder's real name over the X's, so this must be a writable array, and
    // the path is taken from it only afterwards.
    char pattern[] = "/dev/shm/tivane-move-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path other = pattern;

    scratch.WriteFile("doc.tvx", std::string("contents"));
    EXPECT_TRUE(MoveFileReplacing(scratch.Path("doc.tvx"), (other / "doc.tvx").c_str()));
    EXPECT_EQ(ReadAll(other / "doc.tvx"), "contents");
    EXPECT_FALSE(fs::exists(scratch.Root() / "doc.tvx"));

    // A target that cannot be written (a folder of that name) keeps the
    // source where it was.
    scratch.WriteFile("kept.tvx", std::string("kept"));
    fs::create_directory(other / "kept.tvx");
    EXPECT_FALSE(MoveFileReplacing(scratch.Path("kept.tvx"), (other / "kept.tvx").c_str()));
    EXPECT_EQ(ReadAll(scratch.Root() / "kept.tvx"), "kept");
    EXPECT_TRUE(fs::is_directory(other / "kept.tvx"));
    // This folder lies outside the scratch folder, so the test has to remove it itself.
    fs::remove_all(other);
}

// What the folder holds, relative names with their contents ("/" for a
// folder), and whatever else lies beside it.
std::vector<std::pair<std::string, std::string>> Tree(const fs::path& root)
{
    std::vector<std::pair<std::string, std::string>> tree;
    // The iterator does not enter folders reached through links by default, so a link leading back
    // up cannot make this walk endless.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
    {
        const std::string name = fs::relative(it->path(), root).string();
        tree.emplace_back(name, it->is_directory() ? std::string("/") : ReadAll(it->path()));
    }
    // Directory order is unspecified; sorting makes the result comparable with a fixed list.
    std::sort(tree.begin(), tree.end());
    return tree;
}

// Lists direct entries only, hidden ones included, so a temporary copy left beside the target
// would show up.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileCopy, AFolderIsCopiedWholeWithFilesItsLinksPointTo)
{
    CScratchFolder scratch;
    const fs::path from = scratch.Root() / "from";
    fs::create_directories(from / "sub" / "deeper");
    scratch.WriteFile("from/ar@up.iop", std::string("up"));
    scratch.WriteFile("from/sub/b.iop", std::string(70000, 'b'));
    scratch.WriteFile("from/sub/deeper/c", std::string("c"));
    scratch.WriteFile("outside.iop", std::string("linked"));
    fs::create_symlink(scratch.Root() / "outside.iop", from / "linked.iop");
    // A folder reached through a link is not entered: this one would lead
    // round and round.
    fs::create_directory_symlink(scratch.Root(), from / "up");
    fs::create_symlink(scratch.Root() / "missing", from / "dangling");
    // Opening a pipe for reading waits until someone writes to it, so a copy that treated it as a
    // file would hang. Like the dangling link, it is left out of the copy without making the whole
    // copy fail.
    ASSERT_EQ(mkfifo((from / "pipe").c_str(), 0600), 0);

    // The folder "data" does not exist yet, so CopyFolder has to make the parent as well.
    const fs::path to = scratch.Root() / "data" / "Parts";
    ASSERT_TRUE(CopyFolder(scratch.Path("from"), to.c_str()));
    EXPECT_EQ(Tree(to), (std::vector<std::pair<std::string, std::string>>{{"ar@up.iop", "up"},
                                                                          {"linked.iop", "linked"},
                                                                          {"sub", "/"},
                                                                          {"sub/b.iop", std::string(70000, 'b')},
                                                                          {"sub/deeper", "/"},
                                                                          {"sub/deeper/c", "c"}}));
    EXPECT_FALSE(fs::is_symlink(to / "linked.iop"));
    // Nothing else was left beside it.
    EXPECT_EQ(Names(scratch.Root() / "data"), std::vector<std::string>{"Parts"});
}

TEST(FileCopy, AFolderCopyThatCannotFinishLeavesNothingNew)
{
    CScratchFolder scratch;
    fs::create_directory(scratch.Root() / "from");
    scratch.WriteFile("from/a.iop", std::string("a"));
    fs::create_directory(scratch.Root() / "out");

    // The name is taken: what is there stays as it was.
    fs::create_directory(scratch.Root() / "out" / "taken");
    scratch.WriteFile("out/taken/kept", std::string("kept"));
    errno = 0;
    EXPECT_FALSE(CopyFolder(scratch.Path("from"), scratch.Path("out/taken")));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(Tree(scratch.Root() / "out" / "taken"),
              (std::vector<std::pair<std::string, std::string>>{{"kept", "kept"}}));

    // A file or a missing folder is no folder to copy.
    errno = 0;
    EXPECT_FALSE(CopyFolder(scratch.Path("from/a.iop"), scratch.Path("out/file")));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_FALSE(CopyFolder(scratch.Path("missing"), scratch.Path("out/missing")));

    // Deeper than the bound: stopped part-way, and the half-made copy goes.
    fs::path deep = scratch.Root() / "from";
    // Nests one folder more than the bound allows below "from", just enough to be refused with
    // ELOOP.
    for (int i = 0; i < kMaxFolderCopyDepth + 1; ++i)
        deep /= "d";
    fs::create_directories(deep);
    errno = 0;
    EXPECT_FALSE(CopyFolder(scratch.Path("from"), scratch.Path("out/deep")));
    EXPECT_EQ(errno, ELOOP);
    // Covers all the failed copies above at once: none of their targets, nor any half-made copy,
    // may remain beside "taken".
    EXPECT_EQ(Names(scratch.Root() / "out"), std::vector<std::string>{"taken"});
}

} // namespace

} // namespace file_copy_test
