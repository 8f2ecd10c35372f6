#include "framework/core/FileBytes.h"
#include "framework/core/CodePage.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace file_bytes_test
{

namespace fs = std::filesystem;

TEST(FileBytesTest, ReadsAndDeletesByStoredName)
{
    CScratchFolder scratch;
    // The stored name is code page 932; the file system's is UTF-8.
    const fs::path native = scratch.Root() / "背景.bin";
    std::ofstream(native, std::ios::binary) << std::string("\x00\x01picture", 9);
    const CString stored = Utf8ToCp932(native.string());
    ASSERT_NE(std::string(stored.GetString()), native.string());

    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadFileBytes(stored, bytes, 100));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("\x00\x01picture", 9));

    // Larger than allowed: nothing, not a prefix.
    EXPECT_FALSE(ReadFileBytes(stored, bytes, 8));
    EXPECT_TRUE(bytes.empty());

    EXPECT_TRUE(DeleteFile(stored));
    EXPECT_FALSE(fs::exists(native));
    EXPECT_FALSE(DeleteFile(stored));
    EXPECT_FALSE(ReadFileBytes(stored, bytes, 100));
}

TEST(FileBytesTest, EmptyFileAndFolder)
{
    CScratchFolder scratch;
    const fs::path empty = scratch.Root() / "empty";
    std::ofstream(empty).close();
    std::vector<BYTE> bytes{1, 2};
    EXPECT_TRUE(ReadFileBytes(empty.c_str(), bytes, 10));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(ReadFileBytes(scratch.Root().c_str(), bytes, 10));
}

} // namespace file_bytes_test
