// Shortcut (".lnk") files as the folder manager and the open and drop code
// use them, over our own reader and writer of the format (ShellLink.h).
#pragma once

#include "framework/core/String.h"

// What a shortcut holds for the program.
struct ShortcutInfo
{
    CString m_strDescription;
    CString m_strTargetPath;
    CString m_strIconFile;
    int m_nIconIndex = 0;
    CString m_strArguments;
};

// True when the file is a shortcut whose target path could be read. The
// target is stored; the description, icon location (file and index) and
// arguments are stored each when the link holds it, and a field the link
// does not hold keeps its value. Texts are cut to MAX_PATH - 1 bytes (never
// inside a double-byte character), as the platform's buffers cut them; a
// target longer than that is refused, since a cut path names another file.
// A damaged or foreign file gives false and leaves the record untouched.
bool ReadShortcut(const char* pszPath, ShortcutInfo& info);

// Writes a shortcut to the target (Unicode texts; the description, icon
// location and arguments only when not empty), replacing any file of that
// name safely. False when the target is empty or longer than MAX_PATH - 1
// bytes, or the file could not be saved; errno is the failure's error code
// on return, or 0 after success.
bool CreateShortcut(const char* pszPath, const ShortcutInfo& info);

// Whether the file is a shortcut (ReadShortcut) to a tvx, olv, dvp or dvt file.
bool IsShortcutToDocument(const char* pszPath);
