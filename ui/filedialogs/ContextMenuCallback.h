// CContextMenuCallback: what the file list's context menu asks of the one
// object registered with SetupContextMenuHandler (the open dialog while it
// exists) for a document of the program: the items it adds, carrying one out,
// and the verb or help text of an item. The newest registration wins; null
// withdraws it.
#pragma once

#include "framework/core/Types.h"
#include "framework/win/WinDefs.h"

class CMenu;

// What the menu hands over when one of the added items is chosen. lpVerb
// holds the item's offset from the first id (MAKEINTRESOURCE) or a text verb.
struct CMINVOKECOMMANDINFO
{
    DWORD cbSize = sizeof(CMINVOKECOMMANDINFO);
    DWORD fMask = 0;
    HWND hwnd = nullptr;
    LPCSTR lpVerb = nullptr;
    LPCSTR lpParameters = nullptr;
    LPCSTR lpDirectory = nullptr;
    int nShow = 0;
};
using LPCMINVOKECOMMANDINFO = CMINVOKECOMMANDINFO*;

// Kinds of GetCommandString: verbs and help texts, code page 932 or UTF-16
// (the buffer then holds WCHARs and its size counts them).
constexpr UINT GCS_VERBA = 0;
constexpr UINT GCS_HELPTEXTA = 1;
constexpr UINT GCS_VERBW = 4;
constexpr UINT GCS_HELPTEXTW = 5;

class CContextMenuCallback
{
public:
    virtual ~CContextMenuCallback() = default;
    // Adds items at nIndex with ids from idCmdFirst; the number added.
    virtual UINT QueryContextMenu(CMenu* pMenu, UINT nIndex, UINT idCmdFirst, UINT idCmdLast, UINT uFlags);
    // TRUE when the item was carried out.
    virtual BOOL InvokeCommand(LPCMINVOKECOMMANDINFO pInfo);
    // The item's verb or help text into the buffer (cchMax units).
    virtual BOOL GetCommandString(UINT_PTR idCmd, UINT uType, LPSTR pszName, UINT cchMax);
};

// Registers the callback (null: none) and returns it.
CContextMenuCallback* SetupContextMenuHandler(CContextMenuCallback* pCallback);
CContextMenuCallback* GetContextMenuHandler();
