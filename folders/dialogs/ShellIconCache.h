// CShellIconCache: the folder manager's icons. Two image lists (32 x 32 and
// 16 x 16) hold each icon at the same index, with, for the icons added as a
// pair, the icon with the shortcut arrow (icon 29 of the system-style
// library) right after it. Construction adds the fixed icons in one order,
// so that their indices are the folder views' item kinds: 0 desktop,
// 1 my computer, 3 network, 5 floppy, 7 hard disk, 9 CD, 11 memory disk,
// 13 removable, 15 network drive, 17 folder, 19 open folder, 20 my
// documents, 22 and 23 the recycle bin empty and full, 24 entire network,
// 25 network, 26 domain, 27 server, 28 briefcase, then the program's icons
// 129, 870, the other family's document and 398 as pairs from 30 on.
//
// There is no shell class registry here: the special folders take their
// fallback icons and Tamble's names. A fixed icon that no library gives
// still takes its place (an empty image), so the kinds stay where they are.
#pragma once

#include "framework/core/String.h"
#include "framework/gdi/Icon.h"
#include "framework/win/ImageList.h"

#include <map>
#include <string>

class CShellIconCache
{
public:
    enum Folder
    {
        Desktop,
        MyComputer,
        Network,
        MyDocuments,
        EntireNetwork,
        RecycleBin,
        Briefcase,
        FolderCount
    };

    CShellIconCache();
    ~CShellIconCache();
    CShellIconCache(const CShellIconCache&) = delete;
    CShellIconCache& operator=(const CShellIconCache&) = delete;

    // The image index of icon nIndex of the file, added (with its shortcut
    // twin at the next index when bOverlay) on first use and remembered by
    // file and index; -1 when the file has no such icon (not remembered).
    int GetIcon(LPCSTR lpszFile, int nIndex, BOOL bOverlay);
    // A new icon of image i of the large list (the caller destroys it).
    HICON ExtractIcon(int i);

    const CString& GetDisplayName(Folder folder) const { return m_names[folder]; }
    CImageList& GetLargeImageList() { return m_large; }
    CImageList& GetSmallImageList() { return m_small; }

    // The file paths of the libraries the cache reads.
    static CString SystemIconFile();
    static CString OptionalIconFile(); // "Dazo.dll", which need not exist

private:
    // Adds the icons, and their overlaid twins for a pair; the first index.
    int AddIcons(HICON hLarge, HICON hSmall, bool bPair);
    void AddImage(CImageList& list, HICON hIcon, HICON hOverlay, int side, bool bOverlaid);
    // Icon b of the optional library when given and it has it, else icon a
    // of the system-style one, else its icon 39, else an empty place.
    int AddFallback(int a, int b, bool bPair);
    int AddFileIcon(const CString& file, int nIndex, bool bPair);
    int AddProgramIcon(UINT nID);

    CImageList m_large;
    CImageList m_small;
    CString m_names[FolderCount];
    std::map<std::string, int> m_map;
    HICON m_hOverlayLarge = nullptr;
    HICON m_hOverlaySmall = nullptr;
    // Whether icons go in over the window colour, keyed by that colour,
    // rather than with their own masks. Some of the platform's versions
    // needed it; here the icons' own masks are exact.
    bool m_bMaskedAdd = false;
};
