// The free space of a folder's volume, against what df says of it.
#include "framework/os/FreeSpace.h"

#include "tests/support/RunCommand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace free_space_test
{

TEST(FreeSpaceTest, AgreesWithDfAndFailsForAMissingFolder)
{
    const std::string folder = std::filesystem::temp_directory_path().string();
    ULONGLONG nFree = 0;
    ASSERT_TRUE(GetFolderFreeSpace(folder.c_str(), &nFree));
    std::string out;
    ASSERT_TRUE(RunCommand("df --output=avail -B1 '" + folder + "' | tail -1", out));
    const long long nDf = std::stoll(out);
    // Others write meanwhile: within 64 MiB.
    EXPECT_LT(std::llabs(static_cast<long long>(nFree) - nDf), 64LL << 20) << nFree << " " << nDf;

    ULONGLONG nKept = 12345;
    EXPECT_FALSE(GetFolderFreeSpace("/nonexistent/folder", &nKept));
    EXPECT_EQ(nKept, 12345u);
    EXPECT_FALSE(GetFolderFreeSpace("", &nKept));
    EXPECT_FALSE(GetFolderFreeSpace(nullptr, &nKept));
}

} // namespace free_space_test
