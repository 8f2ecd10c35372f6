// The folder links of the folder window: shortcut files to folders in one
// root below the per-user data folder, and the five fields a link's wizard
// and property sheet carry, with their form as a shortcut.
#pragma once

#include "foundation/files/Shortcut.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

// The per-user data folder followed by "/Folder"; made when it does not
// exist. Empty when there is no data folder.
CString GetFolderLinkRoot();

// A new folder of its own for a link: the root and the tick count in eight
// lower-case hexadecimal digits; a name already taken (the count restarts
// when the machine does) takes the next free number. Not made here. Empty
// when there is no root or no free name near the count.
CString MakeAutomaticFolderLinkTarget();

// The colour a link has none of, as the wizard gives it.
constexpr COLORREF kNoFolderLinkColor = 0xFFFFFFFF;

// "0x%08X" of the colour: upper-case hexadecimal, blue in the third byte
// from the right.
CString FolderLinkColorText(COLORREF clr);
// The text read as an unsigned number, "0x" marking hexadecimal and a
// leading "0" octal, as the colour text has always been read.
COLORREF FolderLinkColorValue(const char* pszText);

// A link as its property sheet holds it: the colour as its text (empty for
// none), no icon as an empty icon file with index 0.
struct FolderLinkFields
{
    CString m_strName;
    CString m_strTarget;
    CString m_strIconFile;
    int m_nIconIndex = 0;
    CString m_strColor;
};

// Description: the name; target: the folder; icon location: the icon file
// and index; arguments: the colour text.
ShortcutInfo FolderLinkToShortcut(const FolderLinkFields& link);
FolderLinkFields FolderLinkFromShortcut(const ShortcutInfo& info);
