/*
 * Checks the record GetFileStatus fills in, using real files and folders made for the purpose. One
 * test compares attribute, size, full name and times for several kinds of entry; the other covers
 * a relative path and the calls that must return false. Each test owns its scratch folder, so
 * neither depends on what the other left behind.
 */
#include "foundation/files/FileStatus.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// This file's own names, apart from those of the files built with it.
namespace file_status_test
{

namespace fs = std::filesystem;

namespace
{

TEST(FileStatus, AttributesSizeAndFullName)
{
    CScratchFolder scratch;
    std::ofstream(scratch.Root() / "plain.txt") << "1234";
    std::ofstream(scratch.Root() / ".hidden") << "1";
    std::ofstream(scratch.Root() / "locked.txt") << "12";
    fs::permissions(scratch.Root() / "locked.txt", fs::perms::owner_read);
    fs::create_directory(scratch.Root() / "folder");
    const struct
    {
        const char* name;
        BYTE attribute;
        ULONGLONG size;
    } cases[] = {
        {"plain.txt", CFileStatus::normal, 4},
        {".hidden", CFileStatus::hidden, 1},
        {"locked.txt", CFileStatus::readOnly, 2},
        {"folder", CFileStatus::directory, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CFileStatus status;
        ASSERT_TRUE(GetFileStatus(scratch.Path(c.name), status));
        EXPECT_EQ(status.m_attribute, c.attribute);
        EXPECT_EQ(status.m_size, c.size);
        EXPECT_STREQ(status.m_szFullName, scratch.Path(c.name));
        EXPECT_GT(status.m_mtime.GetTime(), 0);
        EXPECT_LE(status.m_ctime, status.m_mtime);
    }
}

TEST(FileStatus, RelativePathsBecomeAbsoluteAndFailuresLeaveTheRecord)
{
    CScratchFolder scratch;
    std::ofstream(scratch.Root() / "a.txt") << "x";
    const fs::path old = fs::current_path();
    fs::current_path(scratch.Root());
    CFileStatus status;
    const bool ok = GetFileStatus("a.txt", status);
    // The current folder belongs to the whole process, so it is put back before ASSERT_TRUE, which
    // would leave the test early on failure.
    fs::current_path(old);
    ASSERT_TRUE(ok);
    EXPECT_STREQ(status.m_szFullName, scratch.Path("a.txt"));

    CFileStatus untouched;
    // 77 is a marker: the four failing calls share this record, and one check at the end shows
    // that none of them wrote m_size.
    untouched.m_size = 77;
    EXPECT_FALSE(GetFileStatus(scratch.Path("missing"), untouched));
    EXPECT_FALSE(GetFileStatus("", untouched));
    EXPECT_FALSE(GetFileStatus(nullptr, untouched));
    // A path whose full form would not fit the record's 260 bytes.
    std::string deep = scratch.Root().string();
    // Folders are made one level at a time because create_directory makes no parents. The deepest
    // path does exist, so its length is what the call has to refuse.
    while (deep.size() < MAX_PATH)
    {
        deep += "/dddddddddddddddddddddddddddddd";
        fs::create_directory(deep);
    }
    EXPECT_FALSE(GetFileStatus(CString(deep), untouched));
    EXPECT_EQ(untouched.m_size, 77u);
}

} // namespace

} // namespace file_status_test
