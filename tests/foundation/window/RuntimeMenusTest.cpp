/*
 * Checks the helpers that change menus while the program runs: filling a page list, mapping
 * colours to commands and back, finding the menu around a command, marking the zoom and default
 * items, and greying submenus. Apart from the colour mapping, which needs no menu, each test
 * builds its own small CMenu, calls one helper on it, and reads the result back by text,
 * identifier and state bits. The tests share no state, so their order does not matter.
 */
#include "foundation/window/RuntimeMenus.h"
#include "framework/win/Wnd.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <string>

// This file's own names, apart from those of the files built with it.
namespace runtime_menus_test
{

namespace
{

// Replaces whatever names held, so one array can serve two fills of different length. The names
// count from 1 while array and menu positions count from 0: index 9 holds ページ10.
void Pages(CStringArray& names, int n)
{
    names.RemoveAll();
    for (int i = 0; i < n; ++i)
    {
        CString name;
        name.Format("%s%d", J("ページ").GetString(), i + 1);
        names.Add(name);
    }
}

std::string ItemText(CMenu& menu, int nPos)
{
    CString text;
    menu.GetMenuString(static_cast<UINT>(nPos), text, MF_BYPOSITION);
    return U(text);
}

TEST(PageMenuTest, PagesGetDigitsThenLettersThenNoMnemonicAndStayBelowSystemCommands)
{
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 33500, "Page list...");
    CStringArray names;
    Pages(names, 40);
    // The list goes in front of the two items already there, so 40 pages make 42 items. The third
    // argument is a zero-based index: 10 marks ページ11.
    FillPageMenu(&menu, names, 10);
    ASSERT_EQ(menu.GetMenuItemCount(), 42);
    EXPECT_EQ(ItemText(menu, 0), "(&1)ページ1");
    EXPECT_EQ(ItemText(menu, 8), "(&9)ページ9");
    EXPECT_EQ(ItemText(menu, 9), "(&A)ページ10");
    // Nine digits and 26 letters cover 35 pages, so index 34 is the last with a mnemonic.
    EXPECT_EQ(ItemText(menu, 34), "(&Z)ページ35");
    EXPECT_EQ(ItemText(menu, 35), "ページ36"); // no letter after Z
    EXPECT_EQ(ItemText(menu, 39), "ページ40");
    for (int i = 0; i < 40; ++i)
    {
        const UINT nID = menu.GetMenuItemID(i);
        EXPECT_EQ(nID, kPageMenuFirstCommand + static_cast<UINT>(i)) << i;
        // System commands start at 0xF000, and a page identifier in that range could be taken for
        // one of them.
        EXPECT_LT(nID, 0xF000u) << i;
    }
    EXPECT_NE(menu.GetMenuState(10, MF_BYPOSITION) & MF_CHECKED, 0u);
    EXPECT_EQ(menu.GetMenuState(0, MF_BYPOSITION) & MF_CHECKED, 0u);
    EXPECT_NE(menu.GetMenuState(40, MF_BYPOSITION) & MF_SEPARATOR, 0u);

    // Filling again replaces the list and keeps what follows it.
    Pages(names, 2);
    FillPageMenu(&menu, names, 1);
    ASSERT_EQ(menu.GetMenuItemCount(), 4);
    EXPECT_EQ(ItemText(menu, 1), "(&2)ページ2");
    EXPECT_NE(menu.GetMenuState(1, MF_BYPOSITION) & MF_CHECKED, 0u);
    // Two pages and the separator take positions 0 to 2, which leaves the page list command at 3.
    EXPECT_EQ(menu.GetMenuItemID(3), 33500u);
}

TEST(ColorCommandTest, CommandsAndColoursMapBothWays)
{
    EXPECT_EQ(CommandForColor(0x808080), 33142u);
    // COLORREF is laid out as 0x00BBGGRR, so 0x81 is the blue byte. The colour gets 33297, which
    // maps back to -1 and not to a colour.
    EXPECT_EQ(CommandForColor(0x818080), 33297u); // blue one higher
    EXPECT_EQ(ColorForCommand(33297), static_cast<COLORREF>(-1));
    EXPECT_EQ(ColorForCommand(33144), 0x0000FFu); // red
    // The round trip would fail if two of these 16 commands shared a colour, as the way back can
    // name just one of them.
    for (UINT id = 33135; id <= 33150; ++id)
        EXPECT_EQ(CommandForColor(ColorForCommand(id)), id) << id;
}

TEST(FindMenuItemTest, FindsTheMenuHoldingThePopupOfTheCommand)
{
    // top: [0] item 1, [1] popup A: ([0] item 2, [1] popup B: ([0] item 3))
    CMenu top;
    top.CreateMenu();
    HMENU a = CreatePopupMenu();
    HMENU b = CreatePopupMenu();
    AppendMenu(b, MF_STRING, 3, "three");
    AppendMenu(a, MF_STRING, 2, "two");
    AppendMenu(a, MF_POPUP, reinterpret_cast<UINT_PTR>(b), "B");
    top.AppendMenu(MF_STRING, 1, "one");
    top.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(a), "A");

    // 99 is no position in these menus, so the first check proves that the position is written
    // even for an item of the top menu itself.
    int pos = 99;
    EXPECT_EQ(FindMenuItem(&top, 1, &pos), &top);
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(FindMenuItem(&top, 2, &pos), &top);
    // Item 2 lies in popup A, so the answer is the menu that holds A and A's place in it, not A
    // and the place of item 2.
    EXPECT_EQ(pos, 1);
    // Two levels down: the first-level popup and the second-level popup's place in it.
    EXPECT_EQ(FindMenuItem(&top, 3, &pos), CMenu::FromHandle(a));
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(FindMenuItem(&top, 4, &pos), nullptr);
    EXPECT_EQ(pos, -1);
}

TEST(ZoomMenuTest, TheZoomCommandIsRadioChecked)
{
    CMenu menu;
    menu.CreatePopupMenu();
    const UINT ids[] = {32806, 32807, 32808, 32809, 32811, 32812, 32813, 32814, 32815, 32816, 32817, 32818};
    for (UINT id : ids)
        menu.AppendMenu(MF_STRING, id, "z");
    // Returns the last checked item, or 0 for none. 32818 stands last in the menu, so if its check
    // stayed on when 200 follows 125, it would be returned in place of 32812.
    auto checked = [&menu]() {
        UINT found = 0;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
        {
            if (menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED)
                found = menu.GetMenuItemID(i);
        }
        return found;
    };
    UpdateZoomMenuItems(&menu, 0, 125, 0);
    EXPECT_EQ(checked(), 32818u);
    UpdateZoomMenuItems(&menu, 0, 200, 0);
    EXPECT_EQ(checked(), 32812u);
    UpdateZoomMenuItems(&menu, 2, 100, 0);
    EXPECT_EQ(checked(), 32817u);
    UpdateZoomMenuItems(nullptr, 1, 100, 0); // nothing happens
}

TEST(PopupUpdateTest, ASubmenuWithOnlyGreyedItemsIsGreyed)
{
    CMenu menu;
    menu.CreatePopupMenu();
    HMENU greyed = CreatePopupMenu();
    AppendMenu(greyed, MF_STRING | MF_GRAYED, 1, "a");
    AppendMenu(greyed, MF_SEPARATOR, 0, nullptr);
    HMENU live = CreatePopupMenu();
    AppendMenu(live, MF_STRING, 2, "b");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(greyed), "greyed");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(live), "live");
    UpdatePopupMenuItems(&menu);
    EXPECT_NE(menu.GetMenuState(0, MF_BYPOSITION) & MF_GRAYED, 0u);
    EXPECT_EQ(menu.GetMenuState(1, MF_BYPOSITION) & MF_GRAYED, 0u);
}

// For a popup, GetMenuState gives the item count in the high byte. Counts of 8, 12 and 15 give
// 0x0800, 0x0C00 and 0x0F00, which all contain the MF_SEPARATOR bit 0x0800. If inner were taken
// for a separator, outer would seem to hold nothing choosable and be greyed.
TEST(PopupUpdateTest, ASubmenuHoldingALargeSubmenuStaysChoosable)
{
    // The inner popup's item count shares its state's bits with a separator's.
    for (int nItems : {8, 12, 15})
    {
        CMenu menu;
        menu.CreatePopupMenu();
        HMENU inner = CreatePopupMenu();
        for (int i = 0; i < nItems; ++i)
            AppendMenu(inner, MF_STRING, static_cast<UINT_PTR>(10 + i), "item");
        HMENU outer = CreatePopupMenu();
        AppendMenu(outer, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), "inner");
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(outer), "outer");
        UpdatePopupMenuItems(&menu);
        EXPECT_EQ(menu.GetMenuState(0, MF_BYPOSITION) & MF_GRAYED, 0u) << nItems << " items";
        EXPECT_EQ(GetMenuState(outer, 0, MF_BYPOSITION) & MF_GRAYED, 0u) << nItems << " items";
    }
}

TEST(DefaultItemTest, MakeMenuItemDefaultAddsTheDefaultState)
{
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 1, "a");
    menu.AppendMenu(MF_STRING, 2, "b");
    MakeMenuItemDefault(&menu, 2, FALSE);
    EXPECT_EQ(menu.GetDefaultItem(0), 2u);
    MakeMenuItemDefault(&menu, 7, FALSE); // missing: nothing
    EXPECT_EQ(menu.GetDefaultItem(0), 2u);
}

} // namespace

} // namespace runtime_menus_test
