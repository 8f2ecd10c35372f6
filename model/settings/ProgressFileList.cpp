/*
 * Keeps the recovery list in the profile itself, with no copy in memory: each call reads or writes
 * the stored keys directly. A slot from 1 to MaxProgressFiles counts as taken when its path is not
 * empty, and listing, adding and removing rest on that test. Adding and removing also adjust the
 * stored count, which the functions that read entries do not consult.
 */
#include "model/settings/ProgressFileList.h"

#include "framework/os/Profile.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"

#include <algorithm>

namespace
{

constexpr UINT IDS_SECTION_PROGRESS_FILE = 40200;
constexpr UINT IDS_KEY_PROGRESS_FILE = 40201;
constexpr UINT IDS_KEY_PROGRESS_TEMP = 40202;
constexpr char kCount[] = "Count";

CString Key(UINT nFormatId, int n)
{
    CString key;
    key.Format(LoadProgramString(nFormatId), n);
    return key;
}

bool InRange(int n)
{
    return n >= 1 && n <= MaxProgressFiles;
}

} // namespace

CString GetProgressFilePath(int n)
{
    if (!InRange(n))
        return CString();
    return GetProfileString(LoadProgramString(IDS_SECTION_PROGRESS_FILE), Key(IDS_KEY_PROGRESS_FILE, n), "");
}

CString GetProgressFileTemp(int n)
{
    // A temp value left without a path is treated as absent, so both getters agree on which slots
    // are empty.
    if (!InRange(n) || GetProgressFilePath(n).IsEmpty())
        return CString();
    return GetProfileString(LoadProgramString(IDS_SECTION_PROGRESS_FILE), Key(IDS_KEY_PROGRESS_TEMP, n), "");
}

std::vector<ProgressFileEntry> ReadProgressFileEntries()
{
    std::vector<ProgressFileEntry> entries;
    for (int n = 1; n <= MaxProgressFiles; ++n)
    {
        ProgressFileEntry entry;
        entry.strFile = GetProgressFilePath(n);
        if (entry.strFile.IsEmpty())
            continue;
        entry.nIndex = n;
        entry.strTemp = GetProgressFileTemp(n);
        entries.push_back(entry);
    }
    return entries;
}

void WriteProgressFileEntry(int n, const char* pszFile, const char* pszTemp)
{
    if (!InRange(n))
        return;
    const CString section = LoadProgramString(IDS_SECTION_PROGRESS_FILE);
    WriteProfileString(section, Key(IDS_KEY_PROGRESS_FILE, n), pszFile != nullptr ? pszFile : "");
    WriteProfileString(section, Key(IDS_KEY_PROGRESS_TEMP, n), pszTemp != nullptr ? pszTemp : "");
}

int AddProgressFileEntry(const char* pszFile, const char* pszTemp)
{
    // The lowest hole is filled first: with entries at 1 and 3 the new one goes to 2, and a count
    // of 2 becomes 3.
    for (int n = 1; n <= MaxProgressFiles; ++n)
    {
        if (!GetProgressFilePath(n).IsEmpty())
            continue;
        WriteProgressFileEntry(n, pszFile, pszTemp);
        const CString section = LoadProgramString(IDS_SECTION_PROGRESS_FILE);
        WriteProfileInt(section, kCount, std::min(GetProgressFileCount() + 1, MaxProgressFiles));
        return n;
    }
    return 0;
}

void RemoveProgressFileEntry(int n)
{
    if (!InRange(n))
        return;
    const CString section = LoadProgramString(IDS_SECTION_PROGRESS_FILE);
    // Must be read before the keys are deleted; afterwards the path would be empty and the count
    // would not drop. Removing an empty slot leaves the count alone.
    const bool bHeld = !GetProgressFilePath(n).IsEmpty();
    WriteProfileString(section, Key(IDS_KEY_PROGRESS_FILE, n), nullptr);
    WriteProfileString(section, Key(IDS_KEY_PROGRESS_TEMP, n), nullptr);
    if (bHeld)
        WriteProfileInt(section, kCount, std::max(GetProgressFileCount() - 1, 0));
}
