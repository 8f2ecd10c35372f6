// The program's place on the desktop: its menu entry, its file types and
// their icons, written into the user's data folder when missing or stale.
#pragma once

#include "framework/core/String.h"

// Registers the program at pszProgram (its full path). False, with what
// failed in *pFailure, when a file could not be written.
bool RegisterDesktopIntegration(const char* pszProgram, CString* pFailure);

// Start-up's registration: on failure, unless the user turned the notice
// off ("IgnoreRegisterFailed"), shows the registration notice saying what
// failed.
void RegisterDesktopAtStartup(const char* pszProgram);
