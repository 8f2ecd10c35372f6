#include "foundation/files/Manifest.h"

#include "foundation/files/PlatformVersion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <system_error>

// This file's own names, apart from those of the files built with it.
namespace manifest_test
{

namespace
{
TEST(Manifest, AbsentOnTheLaterPlatformGenerationEvenWithTheFile)
{
    ASSERT_TRUE(IsWindowsVistaOrLater()); // the generation this build answers as

    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    ASSERT_FALSE(ec);
    const std::filesystem::path manifest = exe.string() + ".manifest";
    const bool made = !std::filesystem::exists(manifest);
    if (made)
        std::ofstream(manifest) << "<assembly/>\n";
    ASSERT_TRUE(std::filesystem::exists(manifest));
    EXPECT_FALSE(IsManifestPresent());
    if (made)
        std::filesystem::remove(manifest, ec);
    EXPECT_FALSE(IsManifestPresent());
}
} // namespace

} // namespace manifest_test
