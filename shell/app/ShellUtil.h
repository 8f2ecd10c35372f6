// Small routines of the application that other parts call.
#pragma once

#include "framework/core/String.h"

// Warns when the temporary folder's volume has less than 100 MB free.
void ShowLowDiskWarning();
// Whether the wizard module (a shared library) lies in the program folder.
bool IsWizardDllPresent(const char* pszName);
// Starts a program and waits (at most 60 s) until it takes input.
bool StartProgramWaitIdle(const char* pszCommandLine);
// Forgets the saved bar state of one bar layout.
void DeleteBarState(const char* pszLayout);
// GET of a path on the product's web host; the text read, "" on failure.
CString HttpGet(const char* pszPath);
