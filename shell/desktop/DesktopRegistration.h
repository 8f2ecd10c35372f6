// The program's place on the desktop: its menu entry, its file types and
// their icons, written into the user's data folder when missing or stale.
//
// The files are those `cmake --install` puts under share/ (shell/desktop/
// data), carried in the program so a program run from its build folder
// registers itself too; only the menu entry's Exec line differs, naming the
// program that runs. After a change the desktop's caches are rebuilt with
// update-mime-database and update-desktop-database when they are installed.
#pragma once

#include "framework/core/String.h"

#include <string>
#include <string_view>
#include <vector>

// Registers the program at pszProgram (its full path). False, with what
// failed in *pFailure, when a file could not be written.
bool RegisterDesktopIntegration(const char* pszProgram, CString* pFailure);
// The same; *pbWritten tells whether anything had to be written or rebuilt.
bool RegisterDesktopIntegration(const char* pszProgram, CString* pFailure, bool* pbWritten);

// Start-up's registration: on failure, unless the user turned the notice
// off ("IgnoreRegisterFailed"), shows the registration notice saying what
// failed; its check box becomes that setting.
void RegisterDesktopAtStartup(const char* pszProgram);

// One file of the registration: its place below the XDG data folder and
// its bytes.
struct CDesktopFile
{
    std::string m_strPath;
    std::string m_bytes;
};

// The files for the program at pszProgram (code page 932). False, with the
// reason in *pFailure, when the path cannot stand in a menu entry.
bool MakeDesktopFiles(const char* pszProgram, std::vector<CDesktopFile>& files, CString* pFailure);

// A UTF-8 program path as the menu entry's Exec line wants it: quoted
// whole, with the entry's escapes. False for a path holding a control
// character, which no entry can carry.
bool QuoteDesktopExec(std::string_view program, std::string& quoted);
