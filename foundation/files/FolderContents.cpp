/*
 * Fills a FolderContentCounts by one of two passes over a folder, both listed through the finder
 * in use. The full pass asks once for every name and classifies each entry itself; the quick pass
 * lets the finder match one name pattern per type and then opens the links alone. Both resolve a
 * link's target through CounterFor, which ties a path to the counter to raise.
 */
#include "foundation/files/FolderContents.h"

#include "foundation/files/FileStatus.h"
#include "foundation/files/FileTypes.h"
#include "foundation/files/FolderFinder.h"
#include "foundation/files/Paths.h"
#include "foundation/files/Shortcut.h"

namespace
{

constexpr UINT IDS_EXT_TVX = 40057;
constexpr UINT IDS_EXT_DVP = 40058;
constexpr UINT IDS_EXT_DVT = 40059;
constexpr UINT IDS_EXT_LNK = 40260;
constexpr UINT IDS_EXT_OLV = 40594;

// The counter of a document file's type; null for other files.
int* CounterFor(const char* pszPath, FolderContentCounts& counts)
{
    if (IsTvxFile(pszPath))
        return &counts.m_nTvxFiles;
    if (IsOlvFile(pszPath))
        return &counts.m_nOlvFiles;
    if (IsDvpFile(pszPath))
        return &counts.m_nDvpFiles;
    if (IsDvtFile(pszPath))
        return &counts.m_nDvtFiles;
    return nullptr;
}

void Count(int* pCounter)
{
    // Null is CounterFor's answer for a file of no counted type, which passes uncounted.
    if (pCounter != nullptr)
        ++*pCounter;
}

CString ExtensionPattern(UINT nID)
{
    CString strExtension;
    // Without its text the pattern would match other files.
    if (!strExtension.LoadString(nID) || strExtension.IsEmpty())
        return CString();
    return "*." + strExtension;
}

} // namespace

// The callbacks capture locals by reference, so this relies on FindFiles making all its calls
// before it returns.
ULONGLONG CountFolderContents(const char* pszFolder, FolderContentCounts& counts, bool bFull)
{
    counts = FolderContentCounts();
    CFolderFinder& finder = GetFolderFinder();
    if (bFull)
    {
        ULONGLONG total = 0;
        finder.FindFiles(pszFolder, "*", [&](const FoundFile& found) {
            if (found.m_bDirectory)
            {
                ++counts.m_nFolders;
                return;
            }
            CString strPath = JoinPath(pszFolder, found.m_strName);
            ULONGLONG size = found.m_nSize;
            ShortcutInfo link;
            if (ReadShortcut(strPath, link))
            {
                if (IsDirectoryPath(link.m_strTargetPath))
                {
                    ++counts.m_nFolders;
                    return;
                }
                // From here on, path and size are the target's: a 1 KB link to a 50 KB tvx file
                // adds one to m_nTvxFiles and 50 KB to the total. A target whose status cannot be
                // read adds 0 bytes but still counts by its extension.
                strPath = link.m_strTargetPath;
                CFileStatus status;
                size = GetFileStatus(strPath, status) ? status.m_size : 0;
            }
            Count(CounterFor(strPath, counts));
            total += size;
        });
        return total;
    }

    const struct
    {
        UINT nID;
        int* pCounter;
    } types[] = {
        {IDS_EXT_TVX, &counts.m_nTvxFiles},
        {IDS_EXT_OLV, &counts.m_nOlvFiles},
        {IDS_EXT_DVP, &counts.m_nDvpFiles},
        {IDS_EXT_DVT, &counts.m_nDvtFiles},
    };
    for (const auto& type : types)
    {
        const CString strPattern = ExtensionPattern(type.nID);
        // A type without its extension text stays at 0; the other types are still counted.
        if (strPattern.IsEmpty())
            continue;
        finder.FindFiles(pszFolder, strPattern, [&](const FoundFile& found) {
            if (!found.m_bDirectory)
                ++*type.pCounter;
        });
    }
    const CString strLinks = ExtensionPattern(IDS_EXT_LNK);
    if (strLinks.IsEmpty())
        return 0;
    finder.FindFiles(pszFolder, strLinks, [&](const FoundFile& found) {
        ShortcutInfo link;
        // ReadShortcut must come before the folder test, since it fills in the target that the
        // test looks at.
        if (!found.m_bDirectory && ReadShortcut(JoinPath(pszFolder, found.m_strName), link) &&
            !IsDirectoryPath(link.m_strTargetPath))
            Count(CounterFor(link.m_strTargetPath, counts));
    });
    return 0;
}
