// What kind of drive a mounted volume is, and the name the tree shows for
// it: the one classification of volumes for the folder tree and the main
// frame's drive list. A drive is named after its mount point where a drive
// letter stood.
#pragma once

#include "framework/os/MountedVolumes.h"
#include "manager/tree/FolderItemData.h"

// nKind: kKindFloppy, kKindRemovable, kKindFixedDrive, kKindCdRom,
// kKindRamDisk, kKindNetworkDrive, or kKindNone for a mount of the system's
// own (false then). False too when the medium could not be read; the kind
// and a name are given all the same. Floppies and removable media are not
// touched.
BOOL GetDriveInfo(const CMountedVolume& volume, int& nKind, CString& strName, CString& strTypeText,
                  BYTE& bCasePreserved);
// The mount point as the tree keeps a drive's path (code page 932, ending
// in "/"); false for one code page 932 and the name table cannot hold.
bool DriveRootPath(const CMountedVolume& volume, CString& strRoot);
