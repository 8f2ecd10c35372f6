// Copying and moving a file whole. The copy is written through the one safe
// save, so the new file is either absent, the old one, or the whole copy;
// a move across file systems deletes its source only after a whole copy.
// Names are code page 932, as for CFile.
#pragma once

#include "framework/core/Types.h"

// FALSE, errno set, when the source cannot be read, the new file cannot be
// saved, or bFailIfExists is set and the new name exists (EEXIST).
BOOL CopyFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
// Moves (renames) the file, replacing a file of the new name; across file
// systems a copy followed by the source's removal.
BOOL MoveFileReplacing(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);
