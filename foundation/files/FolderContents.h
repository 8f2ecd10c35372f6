// Counting a folder's documents by type, for the folder manager's list.
#pragma once

#include "framework/core/Types.h"

struct FolderContentCounts
{
    int m_nFolders = 0;
    int m_nTvxFiles = 0;
    int m_nOlvFiles = 0;
    int m_nDvpFiles = 0;
    int m_nDvtFiles = 0;
};

// Counts through the file finder (FolderFinder.h).
// Full mode: every entry is visited. A folder counts as a folder. A file
// that is a shortcut stands for its target: a target that is an existing
// folder counts as a folder and nothing else. Any other file (or target)
// counts under its extension when it is tvx, olv, dvp or dvt, and its size is
// added to the total whatever its type. Returns the total.
// Quick mode: the tvx, olv, dvp and dvt files (not folders) are counted by
// extension, then every readable shortcut whose target is not a folder under
// its target's extension; folders are not counted and the result is 0.
ULONGLONG CountFolderContents(const char* pszFolder, FolderContentCounts& counts, bool bFull);
