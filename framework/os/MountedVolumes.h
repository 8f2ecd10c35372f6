// The mounted volumes a person would call drives: the root always, and every
// ready volume of a real file system (no proc, sysfs, tmpfs and the like),
// in the mount table's order, each with what kind of drive it is.
#pragma once

#include <string>
#include <vector>

struct CMountedVolume
{
    enum Kind
    {
        kFixed,
        kRemovable,
        kRemote,
        kOptical
    };
    std::string strRoot;        // UTF-8, the mount point
    std::string strDisplayName; // UTF-8, empty when the volume has no label
    std::string strFileSystem;  // "ext4", "vfat", "iso9660", ...
    Kind kind = kFixed;
    bool bKeepCase = true; // names keep their case (not on FAT volumes)
};

std::vector<CMountedVolume> ListMountedVolumes();
