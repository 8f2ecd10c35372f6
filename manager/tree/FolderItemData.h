// The folder tree's item kinds, which are the image indices of the icon
// cache (CShellIconCache), and the record a file-system item carries. The
// tree, the file list and the main frame's drive list share them.
#pragma once

#include "framework/core/String.h"

enum FolderItemKind
{
    kKindNone = -1,
    kKindDesktop = 0,
    kKindMyComputer = 1,
    kKindNetwork = 3,
    kKindFloppy = 5,
    kKindFixedDrive = 7,
    kKindCdRom = 9,
    kKindRamDisk = 11,
    kKindRemovable = 13,
    kKindNetworkDrive = 15,
    kKindFolder = 17,
    kKindOpenFolder = 19,
    kKindMyDocuments = 20,
    kKindRecycleEmpty = 22,
    kKindRecycleFull = 23,
    kKindEntireNetwork = 24,
    kKindNetworkType = 25,
    kKindDomain = 26,
    kKindServer = 27,
    kKindBriefcase = 28
};

inline bool IsDriveKind(int nKind)
{
    return nKind >= kKindFloppy && nKind <= kKindNetworkDrive;
}

struct FolderItemData
{
    CString Path;         // the folder, or the drive's mount point
    CString Comment;      // a drive's type text, else empty
    BYTE CasePreserved{}; // 0: names are shown lower-cased after their first character
};
