/*
 * Checks how FillWindowList writes the child windows into a popup menu, by turning the menu into a
 * list of strings. The same menu is filled three times, so each fill has to deal with what the one
 * before left.
 */
#include "ui/bars/MenuBarWindowList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace menu_bar_window_list_test
{

namespace
{

// Gives "-" for a separator, otherwise the item's text with " *" added when it is checked.
std::vector<std::string> Texts(const CMenu& menu)
{
    std::vector<std::string> out;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
    {
        CString text;
        menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        const UINT state = menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
        out.push_back((state & MF_SEPARATOR) ? "-"
                                             : std::string(text.GetString()) + ((state & MF_CHECKED) ? " *" : ""));
    }
    return out;
}

TEST(MenuBarWindowListTest, VisibleChildrenFollowTheLastSeparatorInIdOrderWithTheActiveOneChecked)
{
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 1, "&Cascade");
    menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
    menu.AppendMenu(MF_STRING, 2, "&Arrange");
    menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
    // No child below has this id, so the entry must disappear in the first fill.
    menu.AppendMenu(MF_STRING, 0xFF07, "&1 Gone");
    // Sorted by id, the visible ones are 0x0010, 0xFF00 and 0xFF02, numbered 1 to 3; the hidden
    // 0xFF01 uses up no number.
    const CWindowListEntry children[] = {
        {0xFF02, "Beta", true, false},
        {0xFF00, "Alpha", true, true},
        {0xFF01, "Hidden", false, false},
        {0x0010, "Low", true, false},
    };
    FillWindowList(menu.m_hMenu, children);
    const std::vector<std::string> expected = {"&Cascade", "-", "&Arrange", "-", "&1 Low", "&2 Alpha *", "&3 Beta"};
    EXPECT_EQ(Texts(menu), expected);
    // Position 5, counted from 0, is Alpha: the item carries the child's own id.
    EXPECT_EQ(menu.GetMenuItemID(5), 0xFF00u);

    // Filled again, the list is replaced, not added to; no children, no list.
    FillWindowList(menu.m_hMenu, children);
    EXPECT_EQ(Texts(menu), expected);
    FillWindowList(menu.m_hMenu, {});
    // The last separator stays even when nothing follows it.
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"&Cascade", "-", "&Arrange", "-"}));
}

} // namespace

} // namespace menu_bar_window_list_test
