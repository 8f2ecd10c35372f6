// The Window menu's list of document windows as the menu bar keeps it:
// every item after the menu's last separator is replaced by one item per
// visible child window, "&1 title", "&2 title", ..., in the order of the
// windows' child ids, the command being the id and the active window
// checked.
#pragma once

#include "framework/core/String.h"
#include "framework/win/Menu.h"

#include <span>
#include <vector>

class CMDIFrameWnd;

struct CWindowListEntry
{
    UINT nID;         // the child window's id, its command in the list
    CString strTitle; // code page 932
    bool bVisible;
    bool bActive;
};

void FillWindowList(HMENU hWindowMenu, std::span<const CWindowListEntry> children);

// The frame's MDI children as the list takes them.
std::vector<CWindowListEntry> CollectWindowListEntries(CMDIFrameWnd* pFrame);
