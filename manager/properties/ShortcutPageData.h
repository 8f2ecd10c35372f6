// What a shortcut's property page shows and edits; the caller fills it from
// the shortcut file and saves it after OK.
#pragma once

#include "framework/core/String.h"
#include "framework/gdi/Icon.h"

struct ShortcutInfo;

struct ShortcutPageData
{
    CString m_strName;
    CString m_strType;
    CString m_strLocation;
    CString m_strTargetPath;
    CString m_strIconFile; // empty: the default icon
    int m_nIconIndex = 0;
};

// The record of a shortcut file as read: its file title as the name, its
// target's folder as the location, the target and the icon location; the
// type text is the caller's.
ShortcutPageData ShortcutPageDataOf(const char* pszShortcutPath, const ShortcutInfo& info, const char* pszType);

// What the page edits, back into the shortcut's contents, whose description
// and arguments stay as they were.
void ApplyShortcutPageData(const ShortcutPageData& data, ShortcutInfo& info);

// A new large icon of the record's icon file and index; null when the icon
// file is empty or holds no such icon.
HICON LoadShortcutIcon(const ShortcutPageData& data);
