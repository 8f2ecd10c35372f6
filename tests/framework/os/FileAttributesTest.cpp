// The read-only mark set and cleared on paths in code page 932, as the
// program names them: a Japanese folder name must reach the file system.
#include "framework/os/FileAttributes.h"
#include "framework/core/CodePage.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace file_attributes_test
{

namespace fs = std::filesystem;

bool OwnerMayWrite(const fs::path& path)
{
    return (fs::status(path).permissions() & fs::perms::owner_write) != fs::perms::none;
}

TEST(FileAttributesTest, MarksReachFilesInJapaneseFolders)
{
    CScratchFolder scratch;
    const fs::path folder = scratch.Root() / "部品";
    fs::create_directories(folder);
    const fs::path file = folder / "設定.ini";
    std::ofstream(file) << "x";
    const std::string strPath = Utf8ToCp932((folder.string() + "/設定.ini").c_str()).GetString();

    ASSERT_TRUE(SetReadOnlyMark(strPath.c_str(), true));
    EXPECT_FALSE(OwnerMayWrite(file));
    ClearReadOnlyMark(strPath.c_str());
    EXPECT_TRUE(OwnerMayWrite(file));
    ASSERT_TRUE(SetReadOnlyMark(strPath.c_str(), true));
    ASSERT_TRUE(SetReadOnlyMark(strPath.c_str(), false));
    EXPECT_TRUE(OwnerMayWrite(file));
    // A missing file is no failure of the clearing, and nothing is made.
    ClearReadOnlyMark((strPath + "x").c_str());
    EXPECT_FALSE(fs::exists(file.string() + "x"));
}

} // namespace file_attributes_test
