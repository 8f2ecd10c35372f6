// The temporary folder and temporary file names.
//
// The temporary folder is this instance's own folder inside the user's
// private temporary folder (see framework/os/InstanceFolder.h), so files of
// other running instances are never seen, named alike or deleted here. A
// pattern in the temporary folder also reaches the folders of instances that
// have ended, which is how their stale files are cleared.
#pragma once

#include "framework/core/String.h"

// The temporary folder with a trailing "/"; formed once, then returned as it
// was. Empty when no safe private folder can be made (tried again on the
// next call); every function below then does nothing.
CString GetTempFolder();

// A free name "%s%s%08lX.tmp" (temporary folder, prefix, counter): the
// counter starts at the tick count and rises by one while a file of that name
// exists. The name is taken by creating the file, empty and readable by the
// user alone (0600), so no later call hands it out again; the caller writes
// over it or deletes it. Empty without a temporary folder, when the name
// would be too long or when the file cannot be created.
CString MakeTempFileName(const char* pszPrefix);

// Takes a name by creating its file, empty and readable by the user alone
// (0600), only when no file has it: 1 created, 0 the name is taken, -1 any
// other failure (a name of MAX_PATH bytes or more included).
int CreatePrivateFile(const CString& strName);

// Takes a name by creating a folder there, open to the user alone (0700):
// 1 created; 0 the name is taken (by a folder, a file or a link alike, none
// of which is used); -1 any other failure, a name of MAX_PATH bytes or more
// included, or when what was made is not, opened without following links,
// a folder of this user (it is then removed when empty).
int CreatePrivateFolder(const CString& strName);

// Removes every file that matches a pattern of a folder and a name with the
// wildcards "*" and "?" (a final ".*" also matches names without a point);
// the folder ends at the last "/" or "\" and must be absolute (a pattern
// without one does nothing, so a name built on an empty folder never reaches
// the current folder). Files that cannot be removed, and folders, are skipped
// silently. Names match case-sensitively.
void DeleteMatchingFiles(const char* pszPattern);

// DeleteMatchingFiles of "%s%s*.%s" (temporary folder, prefix, extension).
void DeleteTempFiles(const char* pszPrefix, const char* pszExtension);

// The same files of this instance's folder alone: those of ended instances
// stay where they are.
void DeleteInstanceTempFiles(const char* pszPrefix, const char* pszExtension);
