// The application's profile: the framework's GetProfileInt / GetProfileString /
// WriteProfileInt / WriteProfileString over QSettings. SetProfileName plays the
// part of SetRegistryKey plus the application name: the profile is the INI
// file "<company>/<application>.ini" under the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config), one INI section per profile section.
// Section, key and text values are code page 932 byte strings here and
// Unicode in the file.
//
// Kept: a missing key or section gives the default; integers are written as
// signed decimal text and read as the framework reads profile integers
// (blanks, a sign, decimal or "0x" hexadecimal digits, 32-bit arithmetic; a
// value without digits is 0); a null value deletes the key and a null key the
// whole section; the empty section name means the application's own key.
//
// Differs: names are matched with their letter case, as INI files under
// QSettings are. Writes are not visible to other processes key by key: each
// write outside a CProfileWriteBatch is stored at once, and a batch stores all
// its writes together when the outermost batch ends. Every store goes through
// QSettings' lock file and a temporary file renamed over the old one, so the
// file is always the old one or the new one, whole, and two processes storing
// at once take turns (each merges its own changes into what the other left);
// a lock left by a writer that died is taken over.
// Reads see the file as it was at the last store or when the profile was
// opened.
#pragma once

#include "framework/core/ModuleApi.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

// Names the profile (company key and application name, code page 932) and
// opens it afresh; pending writes of a profile open before are stored first.
// A "/" in a name is taken as "_", so a name never leaves its folder.
void SetProfileName(LPCSTR lpszCompany, LPCSTR lpszAppName);
// Stores pending writes and closes the profile; the next call opens it again
// (from the names last set).
void CloseProfile();
// The INI file of the profile (code page 932); empty when no name is set or
// there is no home folder (every read then gives its default and every write
// fails).
CString GetProfileFilePath();

TIVANE_MODULE_API UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
// The text of the key; lpszDefault (null = empty) when the key is missing.
CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = nullptr);
TIVANE_MODULE_API BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
// lpszEntry null: deletes the section; lpszValue null: deletes the key.
BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
// Deletes the section with every section below it ("name\sub..."); FALSE
// when the profile could not be written.
BOOL DeleteProfileTree(LPCSTR lpszSection);
// Whether the key exists.
bool ProfileKeyExists(LPCSTR lpszSection, LPCSTR lpszEntry);

// Stores pending writes now; FALSE when the file could not be written (the
// writes stay pending for the next store).
BOOL FlushProfile();

// Removes the temporary files ("<file>.XXXXXX") that stores of the profile
// killed part way left beside it. Every store writes its temporary file
// while holding the profile's lock file, so the sweep runs only while it can
// take that lock itself: a store under way elsewhere keeps its file. Only
// this user's plain files go.
void SweepAbandonedProfileWrites();

// Collects every profile write made while it lives into one store, made when
// the outermost batch ends. Batches nest.
class CProfileWriteBatch
{
public:
    CProfileWriteBatch();
    ~CProfileWriteBatch();
    CProfileWriteBatch(const CProfileWriteBatch&) = delete;
    CProfileWriteBatch& operator=(const CProfileWriteBatch&) = delete;
};

// The profile integer conversion of a text (see above).
int ParseProfileInt(const char* psz);
