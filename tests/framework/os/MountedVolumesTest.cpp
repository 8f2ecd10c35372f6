#include "framework/os/MountedVolumes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace mounted_volumes_test
{

std::vector<std::string> Lines(const std::vector<CMountedVolume>& volumes)
{
    std::vector<std::string> lines;
    for (const CMountedVolume& v : volumes)
        lines.push_back(v.strRoot + "|" + v.strFileSystem + "|" + v.strSource + "|" +
                        (v.bKeepCase ? "case" : "nocase"));
    return lines;
}

// The kernel's table as written: escaped names, optional fields before the
// separator, a volume mounted over another, a bind mount of a part of one,
// mount points that name no place, and lines that are no entries at all.
TEST(MountedVolumesTest, ParsesTheKernelsTable)
{
    const std::string table = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                              "30 22 8:17 / /media/my\\040stick rw master:3 shared:9 - vfat /dev/sdb1 rw\n"
                              "31 22 0:5 / /mnt/x rw - ext4 /dev/sdc1 rw\n"
                              "32 22 0:6 / /mnt/x rw - iso9660 /dev/sr0 ro\n"
                              "33 22 8:1 /etc/hosts /etc/hosts rw - ext4 /dev/sda1 rw\n"
                              "34 22 0:44 /@home /home rw - btrfs /dev/sda3 rw\n"
                              "36 22 0:8 / relative rw - ext4 /dev/sdd1 rw\n"
                              "37 22 0:9 / /cut\\000here rw - ext4 /dev/sde1 rw\n"
                              "garbage\n"
                              "35 22 0:7 / /broken rw\n";
    EXPECT_EQ(Lines(ParseMountTable(table, nullptr)),
              (std::vector<std::string>{"/|ext4|/dev/sda1|case", "/media/my stick|vfat|/dev/sdb1|nocase",
                                        "/mnt/x|iso9660|/dev/sr0|case", "/home|btrfs|/dev/sda3|case"}));
}

// A table that never ends is read to its bound and listed in part.
TEST(MountedVolumesTest, BoundsAHugeTable)
{
    std::string table;
    for (size_t i = 0; i < kMaxMountedVolumes + 10; ++i)
        table += "1 1 0:1 / /m" + std::to_string(i) + " rw - ext4 /dev/x rw\n";
    EXPECT_EQ(ParseMountTable(table, nullptr).size(), kMaxMountedVolumes);
}

// The process's own table names the root.
TEST(MountedVolumesTest, ProcessTableNamesTheRoot)
{
    SetMountTableForTests(nullptr, nullptr);
    bool bRoot = false;
    for (const CMountedVolume& volume : ListMountedVolumes())
        bRoot = bRoot || volume.strRoot == "/";
    EXPECT_TRUE(bRoot);
}

} // namespace mounted_volumes_test
