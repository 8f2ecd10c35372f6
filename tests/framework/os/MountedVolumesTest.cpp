#include "framework/os/MountedVolumes.h"

#include <gtest/gtest.h>

#include <algorithm>

// This file's own names, apart from those of the files built with it.
namespace mounted_volumes_test
{

// The root is a drive wherever it lives, and the kernel's own file systems
// never show as drives.
TEST(MountedVolumesTest, ListsTheRootAndNoPseudoFileSystem)
{
    const std::vector<CMountedVolume> volumes = ListMountedVolumes();
    EXPECT_TRUE(std::any_of(volumes.begin(), volumes.end(), [](const CMountedVolume& v) { return v.strRoot == "/"; }));
    for (const CMountedVolume& volume : volumes)
    {
        if (volume.strRoot == "/")
            continue;
        for (const char* pszPseudo : {"proc", "sysfs", "tmpfs", "devpts", "cgroup2", "overlay"})
            EXPECT_NE(volume.strFileSystem, pszPseudo) << volume.strRoot;
        EXPECT_EQ(volume.bKeepCase, !(volume.strFileSystem == "vfat" || volume.strFileSystem == "exfat"))
            << volume.strRoot;
    }
}

} // namespace mounted_volumes_test
