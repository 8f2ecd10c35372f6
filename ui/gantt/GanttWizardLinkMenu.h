// What the wizard's link page and the Gantt task page share about task
// links: entries "%2d:\t%s" with one tab stop at the width of "00: " in the
// default GUI font, and the tabbed menu of candidates that drops below an
// add button ("<-") and releases it.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"
#include "framework/win/ListBox.h"

#include <utility>
#include <vector>

class CButton;
class CTabbedMenu;
class CWnd;

// "%2d:\t%s".
CString FormatGanttLinkEntry(int nNumber, const char* pszName);
// The width of "00: " in the default GUI font, in pixels.
int GetGanttLinkTabStop();

// A list of link entries that draws each entry's tab at the link tab stop.
class CGanttLinkList : public CListBox
{
public:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
};

class CGanttLinkMenu
{
public:
    // The items (command id, text) below the button's bottom-left corner, in
    // the order given; the chosen id or 0. The button is released unless
    // nothing was chosen and the left button is down over it (the click
    // that follows releases it).
    UINT Track(CWnd* pOwner, CButton* pButton, const std::vector<std::pair<UINT, CString>>& items);
    // WM_MEASUREITEM and WM_DRAWITEM while the menu is open; true when taken.
    bool OnOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

private:
    CTabbedMenu* m_pMenu = nullptr;
};
