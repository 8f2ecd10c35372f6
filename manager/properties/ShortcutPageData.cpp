/*
 * Carries a shortcut's contents into the record its property page edits and back again, and loads
 * the icon the record names.
 */
#include "manager/properties/ShortcutPageData.h"

#include "foundation/files/Paths.h"
#include "foundation/files/Shortcut.h"
#include "foundation/image/ExtractIcon.h"

ShortcutPageData ShortcutPageDataOf(const char* pszShortcutPath, const ShortcutInfo& info, const char* pszType)
{
    ShortcutPageData data;
    data.m_strName = ExtractFileTitle(pszShortcutPath);
    data.m_strType = pszType != nullptr ? pszType : "";
    const char* pszTarget = info.m_strTargetPath.GetString();
    // "/docs/a" gives "/docs", "/a" gives "/", and a target without a separator leaves the
    // location empty.
    if (const char* pLast = FindLastSeparator(pszTarget))
        // A target at the root level keeps the root.
        data.m_strLocation = CString(pszTarget, static_cast<int>(pLast - pszTarget) + (pLast == pszTarget ? 1 : 0));
    data.m_strTargetPath = info.m_strTargetPath;
    data.m_strIconFile = info.m_strIconFile;
    data.m_nIconIndex = info.m_nIconIndex;
    return data;
}

// Name, type and location are not written back, so editing them in the record does not change the
// shortcut.
void ApplyShortcutPageData(const ShortcutPageData& data, ShortcutInfo& info)
{
    info.m_strTargetPath = data.m_strTargetPath;
    info.m_strIconFile = data.m_strIconFile;
    info.m_nIconIndex = data.m_nIconIndex;
}

HICON LoadShortcutIcon(const ShortcutPageData& data)
{
    // A negative index names no icon here (ExtractIcon reads -1 as a count).
    if (data.m_strIconFile.IsEmpty() || data.m_nIconIndex < 0)
        return nullptr;
    // The caller owns the icon and has to free it with DestroyIcon.
    return ExtractIcon(nullptr, data.m_strIconFile, static_cast<UINT>(data.m_nIconIndex));
}
