#include "framework/os/FileCopy.h"

#include "tests/support/SaveChecks.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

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
    std::string big(300000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    scratch.WriteFile("a", big);
    scratch.WriteFile("b", std::string("old"));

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

TEST(FileCopy, MoveAcrossFileSystemsRemovesTheSourceOnlyAfterAWholeCopy)
{
    CScratchFolder scratch;
    struct stat here
    {
    };
    struct stat shm
    {
    };
    ASSERT_EQ(stat(scratch.Root().c_str(), &here), 0);
    ASSERT_EQ(stat("/dev/shm", &shm), 0) << "the test needs /dev/shm";
    ASSERT_NE(here.st_dev, shm.st_dev) << "the scratch folder must lie on another file system than /dev/shm";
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
    fs::remove_all(other);
}

} // namespace

} // namespace file_copy_test
