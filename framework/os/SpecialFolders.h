// Where the user's and the program's folders are on this system. Every path
// is returned as code-page-932 bytes without a trailing separator, and is
// empty when it cannot be found or cannot be written in code page 932 (a
// path with '?' in place of a character would name another file).
#pragma once

#include "framework/core/String.h"

#include <string>

// The user's home folder ($HOME when it is an absolute path, else the
// password database's) and an XDG base folder ($<pszEnvName> when it is an
// absolute path, else pszHomeRelative under the home folder), as native
// bytes without a trailing separator; empty when there is no home folder.
std::string GetHomeFolderNative();
std::string GetXdgBaseFolderNative(const char* pszEnvName, const char* pszHomeRelative);

// The XDG data folder: $XDG_DATA_HOME when it is an absolute path, else
// ~/.local/share (the home folder from $HOME, else the password database).
CString GetXdgDataHome();

// The user folder that stands in for a value of the platform's per-user
// "Shell Folders" list: "Desktop" and "Personal" are the XDG desktop and
// documents folders, "AppData" the XDG data folder. Any other name has no
// counterpart here and gives an empty text, as a missing value did.
CString GetUserShellFolder(const char* pszValueName);

// The full path of the running program.
CString GetExecutablePath();

// The full path of a shared library of this process, looked up by its file
// name ("libTamble.so"); empty when no library of that name is loaded.
CString GetLoadedModulePath(const char* pszFileName);
