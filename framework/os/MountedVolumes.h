// The process's mount table (/proc/self/mountinfo), read as text only: no
// volume is touched, so a dead network mount cannot hold a caller up. Which
// of the volumes are drives, and of what kind, is the folder manager's
// question (GetDriveInfo); this lists them all in the table's order.
#pragma once

#include <string>
#include <vector>

struct CMountedVolume
{
    std::string strRoot;       // UTF-8, the mount point
    std::string strSource;     // the device or remote name ("/dev/sdb1", "//server/share", "host:/export")
    std::string strFileSystem; // "ext4", "vfat", "iso9660", ...
    std::string strLabel;      // UTF-8, empty when the volume has no label
    bool bKeepCase = true;     // names keep their case (not on FAT volumes)
};

// A table larger than this is read up to it; more entries are left out.
constexpr size_t kMaxMountTableBytes = 1 << 20;
constexpr size_t kMaxMountedVolumes = 1024;

std::vector<CMountedVolume> ListMountedVolumes();
// Parses a table in the kernel's mountinfo format (labels looked up in
// pszLabelFolder, a folder of links named after labels as /dev/disk/by-label).
std::vector<CMountedVolume> ParseMountTable(const std::string& strTable, const char* pszLabelFolder);

// Tests read a table (and a label folder) of their own; null restores the
// process's own.
void SetMountTableForTests(const char* pszTable, const char* pszLabelFolder);
