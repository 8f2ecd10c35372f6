// What killed processes of this user left beside the files they were
// saving: a save's new file (see CSafeSaveFile) whose writer died before
// its rename. Most are nothing (a half-written file, or one the file was
// saved over since) and are swept; but one killed between its last write
// and its rename holds the whole new save, newer than the file it was to
// replace, and is work to be offered back, never deleted unasked. A running
// process's files and other users' files are never touched.
#pragma once

#include "framework/core/String.h"

#include <vector>

struct LeftoverSave
{
    CString strPath;
    // The file the save was to replace; "" when its name cannot be told.
    CString strTarget;
};

// Whether an abandoned save holds work: a whole document (compound file
// whose "Contents" starts with the document magic) written after the file
// it was to replace, or with that file gone or unknown.
bool IsWorkLeftover(const LeftoverSave& leftover);

// Looks once at each folder: the abandoned saves that hold no work are
// removed, those that do are kept and returned in folder order. With a file
// named, only the saves of a file of that name are looked at.
std::vector<LeftoverSave> SweepLeftoverSaves(const std::vector<CString>& folders, const char* pszOnlyOf = nullptr);

// The folder part of a path ("." for a bare name), for the callers that
// collect the folders to sweep.
CString LeftoverFolderOf(const CString& strPath);
