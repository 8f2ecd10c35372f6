/*
 * Sorts the abandoned saves found in a set of folders into those worth offering back, which are
 * returned, and the rest, which are deleted. SweepLeftoverSaves gathers the candidates, and
 * IsWorkLeftover judges each by its file type, its caption and its time against the target's.
 */
#include "shell/LeftoverSweep.h"

#include "document/DocumentProbe.h"
#include "foundation/files/Paths.h"
#include "framework/core/CodePage.h"
#include "framework/os/SafeSaveFile.h"

#include <algorithm>
#include <sys/stat.h>

namespace
{

bool IsNewer(const struct timespec& a, const struct timespec& b)
{
    // Nanoseconds count only when the seconds tie. Equal times are not newer, so such a save is
    // swept.
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

} // namespace

bool IsWorkLeftover(const LeftoverSave& leftover)
{
    struct stat own = {};
    // lstat judges a symbolic link as itself, so a link is no work, whatever it points to.
    if (lstat(Cp932ToUtf8(leftover.strPath.Str()).c_str(), &own) != 0 || !S_ISREG(own.st_mode) ||
        !ReadDocumentCaption(leftover.strPath, nullptr))
        return false;
    if (leftover.strTarget.IsEmpty())
        return true;
    struct stat target = {};
    // A file that cannot be looked at cannot be shown to be newer: the
    // save is kept rather than guessed away.
    if (stat(Cp932ToUtf8(leftover.strTarget.Str()).c_str(), &target) != 0)
        return true;
    return IsNewer(own.st_mtim, target.st_mtim);
}

std::vector<LeftoverSave> SweepLeftoverSaves(const std::vector<CString>& folders, const char* pszOnlyOf)
{
    const CString strOnly = pszOnlyOf != nullptr ? ExtractFileName(pszOnlyOf) : CString();
    std::vector<LeftoverSave> kept;
    std::vector<CString> seen;
    for (const CString& strFolder : folders)
    {
        if (strFolder.IsEmpty() || std::find(seen.begin(), seen.end(), strFolder) != seen.end())
            continue;
        seen.push_back(strFolder);
        for (const CSafeSaveFile::Abandoned& found : CSafeSaveFile::FindAbandonedSaves(strFolder))
        {
            const LeftoverSave leftover{found.strPath, found.strTarget};
            // A save whose target is unknown has an empty name here, so with a filter set it is
            // neither removed nor returned.
            if (!strOnly.IsEmpty() && ExtractFileName(found.strTarget) != strOnly)
                continue;
            if (IsWorkLeftover(leftover))
                kept.push_back(leftover);
            else
                CSafeSaveFile::RemoveAbandonedSave(leftover.strPath);
        }
    }
    return kept;
}

CString LeftoverFolderOf(const CString& strPath)
{
    // "/a/b.tvx" gives "/a", "/b.tvx" gives "/" and "b.tvx" gives ".".
    const int n = strPath.ReverseFind('/');
    if (n < 0)
        return strPath.IsEmpty() ? CString() : CString(".");
    return n == 0 ? CString("/") : CString(strPath.Left(n));
}
