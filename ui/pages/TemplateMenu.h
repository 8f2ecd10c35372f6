// The menu of template names that a page's template button drops: the
// names with command ids 1, 2, ... in list order, tracked below the button's
// bottom-left corner. While it is open each highlighted template is shown
// at once (the preview gets its 1-based number); closed without a choice,
// the preview gets 0 so the page can put its values back. The page hands
// the menu's owner-draw and highlight messages to OnOwnerMessage.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <functional>
#include <vector>

class CButton;
class CTabbedMenu;
class CWnd;

class CTemplateMenu
{
public:
    // The chosen number, 0 when none; the button is released afterwards,
    // except when nothing was chosen and the left button is still down over
    // it (the click that follows releases it).
    UINT Track(CWnd* pOwner, CButton* pButton, const std::vector<CString>& names, std::function<void(UINT)> preview);
    // WM_MEASUREITEM, WM_DRAWITEM and WM_MENUSELECT while the menu is open;
    // true when taken.
    bool OnOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

private:
    CTabbedMenu* m_pMenu = nullptr;
    std::function<void(UINT)> m_preview;
};

// Whether the left mouse button is down with the pointer over the window.
bool IsLeftButtonDownOver(CWnd* pWnd);
