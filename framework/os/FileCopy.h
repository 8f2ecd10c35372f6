// Copying and moving a file whole, and copying a folder whole. The copy is
// written through the one safe save, so the new file is either absent, the
// old one, or the whole copy; a move across file systems deletes its source
// only after a whole copy.
// Names are code page 932, as for CFile.
#pragma once

#include "framework/core/Types.h"

// FALSE, errno set, when the source cannot be read, the new file cannot be
// saved, or bFailIfExists is set and the new name exists (EEXIST).
BOOL CopyFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
// Moves (renames) the file, replacing a file of the new name; across file
// systems a copy followed by the source's removal.
BOOL MoveFileReplacing(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);
// Copies a folder with its files and the folders in it to a new folder of
// the given name, which appears whole or not at all: the copy is built under
// a fresh name beside it and renamed into place. Links are followed to
// files, never into folders; names code page 932 cannot hold are left out.
// FALSE, errno set, when the new name exists (EEXIST), the source is no
// folder, holds more than kMaxFolderCopyEntries entries (E2BIG) or deeper
// than kMaxFolderCopyDepth levels (ELOOP), or a copy fails; nothing new is
// left behind then.
constexpr int kMaxFolderCopyEntries = 10000;
constexpr int kMaxFolderCopyDepth = 16;
BOOL CopyFolder(LPCSTR lpExistingFolder, LPCSTR lpNewFolder);
