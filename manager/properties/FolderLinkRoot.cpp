#include "manager/properties/FolderLinkRoot.h"

#include "foundation/files/Paths.h"
#include "framework/os/TickCount.h"

#include <cstdlib>
#include <cstring>

namespace
{

// How many numbers after the tick count are tried before giving up.
constexpr DWORD kFolderLinkNameTries = 4096;

} // namespace

CString GetFolderLinkRoot()
{
    // The data folder is formed once per process; so is this below it.
    const CString strRoot = GetAppDataFilePath("Folder");
    if (!strRoot.IsEmpty() && !IsDirectoryPath(strRoot))
        CreateFolders(strRoot);
    return strRoot;
}

CString MakeAutomaticFolderLinkTarget()
{
    const CString strRoot = GetFolderLinkRoot();
    if (strRoot.IsEmpty())
        return CString();
    const DWORD dwTick = GetTickCount();
    for (DWORD i = 0; i < kFolderLinkNameTries; ++i)
    {
        CString strName;
        strName.Format("%08x", static_cast<unsigned>(dwTick + i));
        const CString strPath = JoinPath(strRoot, strName);
        if (!strPath.IsEmpty() && !FileExists(strPath))
            return strPath;
    }
    return CString();
}

CString FolderLinkColorText(COLORREF clr)
{
    CString text;
    text.Format("0x%08X", static_cast<unsigned>(clr));
    return text;
}

COLORREF FolderLinkColorValue(const char* pszText)
{
    const char* psz = pszText != nullptr ? pszText : "";
    const unsigned long value = std::strtoul(psz, nullptr, 0);
    // Past 32 bits the number saturates, as a 32-bit conversion's does; a
    // negated one wraps as it always did.
    if (value > 0xFFFFFFFFul && std::strchr(psz, '-') == nullptr)
        return 0xFFFFFFFF;
    return static_cast<COLORREF>(value);
}

ShortcutInfo FolderLinkToShortcut(const FolderLinkFields& link)
{
    ShortcutInfo info;
    info.m_strDescription = link.m_strName;
    info.m_strTargetPath = link.m_strTarget;
    info.m_strIconFile = link.m_strIconFile;
    info.m_nIconIndex = link.m_nIconIndex;
    info.m_strArguments = link.m_strColor;
    return info;
}

FolderLinkFields FolderLinkFromShortcut(const ShortcutInfo& info)
{
    FolderLinkFields link;
    link.m_strName = info.m_strDescription;
    link.m_strTarget = info.m_strTargetPath;
    link.m_strIconFile = info.m_strIconFile;
    link.m_nIconIndex = info.m_strIconFile.IsEmpty() ? 0 : info.m_nIconIndex;
    link.m_strColor = info.m_strArguments;
    return link;
}
