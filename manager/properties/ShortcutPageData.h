// What a shortcut's property page shows and edits; the caller fills it from
// the shortcut file and saves it after OK.
#pragma once

#include "framework/core/String.h"

struct ShortcutPageData
{
    CString m_strName;
    CString m_strType;
    CString m_strLocation;
    CString m_strTargetPath;
    CString m_strIconFile; // empty: the default icon
    int m_nIconIndex = 0;
};
