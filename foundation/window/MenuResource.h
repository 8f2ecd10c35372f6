// Menus assembled from menu resources: a resource's first popup inserted
// into (or appended to) another menu, optionally split into two columns.
#pragma once

#include "framework/core/Types.h"
#include "framework/win/Menu.h"

// With bBreak, the source's first popup starts a second column at its item
// (n + 1) / 2 of n. Then the source's first item (its text, at most 255
// bytes, and its popup) becomes a popup item of the menu at the position.
void InsertSubMenuItems(CMenu* pMenu, UINT nPosition, CMenu* pSource, BOOL bBreak);
void AppendSubMenuItems(CMenu* pMenu, CMenu* pSource, BOOL bBreak);
// Loads the menu resource (from the resource chain), inserts its first popup
// and lets go of the rest of it: the popup now belongs to the menu.
void InsertMenuResource(CMenu* pMenu, UINT nPosition, LPCSTR lpszResourceName, BOOL bBreak);
void InsertMenuResourceById(CMenu* pMenu, UINT nPosition, UINT nIDResource, BOOL bBreak);
