// Small routines of the application that other parts call. The printer
// routines (framework/win/AppPrinter.h) and the bitmap brush (foundation/
// draw/BitmapBrush.h) live lower down, since the views and bars use them
// too; they come with this header.
#pragma once

#include "foundation/draw/BitmapBrush.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"
#include "framework/storage/Storage.h"
#include "framework/win/AppPrinter.h"

#include <string>
#include <vector>

// Warns when the temporary folder's volume has less than 100 MB free.
void ShowLowDiskWarning();
// The warning for a folder whose free bytes are *pnFreeBytes (null: the
// volume could not be asked, so nothing is shown). True when it was shown.
bool ShowLowDiskWarningFor(const char* pszFolder, const ULONGLONG* pnFreeBytes);

// Whether the wizard module ("Grouvel.dll" names libGrouvel.so) lies in the
// program folder.
bool IsWizardDllPresent(const char* pszName);

// Starts a program and waits (at most 60 s) until it takes input. The text
// is the program alone (a full path, or a name looked up on PATH), never
// split into arguments; the overload takes them as a list. A process has no
// "idle for input" here: it counts as ready when it still runs after a short
// wait or has ended with status 0 by then.
bool StartProgramWaitIdle(const char* pszCommandLine);
bool StartProgramWaitIdle(const char* pszProgram, const std::vector<CString>& args);

// Forgets the saved bar state of one bar layout: "%s-Bar%d" for every bar
// that "%s-Summary" counts, then "%s-Summary", each with its sub-keys.
void DeleteBarState(const char* pszLayout);
// Deletes one section of the profile with the sections below it.
void DeleteAppRegistryTree(const char* pszKey);

// GET of a path on the product's web host (string 40559: an "https://" or
// "http://" address, or a host name reached over http). The lines of a 200
// answer joined by "\n"; "" for any other answer or failure. Reading stops
// at kHttpMaxBytes, keeping what was read; an answer not whole within
// kHttpTimeoutMs is a failure; certificates are checked and redirects
// followed only on the same host.
constexpr int kHttpTimeoutMs = 15000;
constexpr long long kHttpMaxBytes = 1 << 20;
CString HttpGet(const char* pszPath);
// The same on a given address with given limits.
CString HttpGetFrom(const char* pszBase, const char* pszPath, int nTimeoutMs = kHttpTimeoutMs,
                    long long nMaxBytes = kHttpMaxBytes);
// Puts another address in place of string 40559 (tests); null gives the
// string back.
void SetHttpGetHost(const char* pszBase);
// The address HttpGet asks: the one put in place, else string 40559.
CString GetHttpGetHost();

// Appends the items of a "\n"-separated string of the program's table.
void LoadStringList(std::vector<CString>& items, UINT nID);

// The document class's identifier and its text
// "{EE9F1E3C-9A68-4B61-B526-AFB2767FC1C0}".
const CLSID& GetDocumentClassId();
CString GetDocumentClassIdText();
